#pragma once
// Saving the map picture as a PNG file.
#include "toolkit/picturebox.h"

#include <QFileDevice>
#include <QImage>
#include <QString>
#include <QWidget>

#include <vector>

// Writes the picture box's image, one file pixel per image pixel, with the
// given overlays (the rings on the map, say) drawn on top where they are shown,
// to `path` as PNG. The file appears whole or not at all: a file already there
// is replaced only by a complete new one. Returns an empty text on success,
// else what went wrong, with the path.
QString SavePicture(const PictureBox& pic, const QString& path, const std::vector<const QWidget*>& overlays = {});

// Writes an image as PNG to an open file and pushes it out to the device.
// Returns an empty text on success, else why it failed: the device's own
// error (say "No space left on device") where the device gave one.
QString WritePng(const QImage& picture, QFileDevice& file);
