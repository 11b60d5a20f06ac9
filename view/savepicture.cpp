/*
 * Saves the map picture as a PNG file. SavePicture copies the box's image, paints each overlay
 * that is shown and is a direct child of the box onto the copy at its position, then writes the
 * copy through a save file with WritePng. Any failure cancels the save file and returns a message
 * naming the path.
 */
#include "view/savepicture.h"

#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>

QString WritePng(const QImage& picture, QFileDevice& file)
{
    QImageWriter writer(&file, "png");
    // The image writer knows only that its device refused the bytes; the
    // device knows why.
    const bool written = writer.write(picture) && file.flush();
    // The device's error is checked before the writer's result, so its specific reason wins over
    // the writer's generic one.
    if (file.error() != QFileDevice::NoError)
        return file.errorString();
    if (!written)
        return writer.errorString();
    return {};
}

QString SavePicture(const PictureBox& pic, const QString& path, const std::vector<const QWidget*>& overlays)
{
    // A copy, so the overlays never reach the image the box shows.
    QImage picture = pic.image();
    if (!overlays.empty()) {
        QPainter p(&picture);
        for (const QWidget* w : overlays)
            if (w && w->isVisibleTo(&pic) && w->parentWidget() == &pic)
                const_cast<QWidget*>(w)->render(&p, w->pos(), QRegion(), QWidget::DrawChildren);
    }
    const QString shown = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    // Written beside the target and renamed over it only once complete.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("Could not write %1: %2").arg(shown, file.errorString());
    const QString why = WritePng(picture, file);
    if (!why.isEmpty()) {
        // Discards the partial file, leaving any file already at the path as it was.
        file.cancelWriting();
        return QStringLiteral("Could not write %1: %2").arg(shown, why);
    }
    if (!file.commit())
        return QStringLiteral("Could not write %1: %2").arg(shown, file.errorString());
    return {};
}
