#pragma once
// System names beside their stars on the map picture: placed in order of
// priority where they fit, on a coarse occupancy grid, and drawn in a small
// font in each star's own colour.
#include "data/mapdata.h"
#include "toolkit/picturebox.h"
#include "view/screenpositions.h"

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

// A placed name: its system and its box in device pixels of the picture's image.
struct NameBox {
    int32_t system = 0;
    int left = 0, top = 0, width = 0, height = 0;
};

// The small font's glyphs as sets of pixels, made once per code point and size.
class NameFont;

class NameLabels {
public:
    NameLabels();
    ~NameLabels();
    NameLabels(const NameLabels&) = delete;
    NameLabels& operator=(const NameLabels&) = delete;

    // The font's size in logical pixels; the image's device pixel ratio scales it.
    static constexpr int FontPixels = 10;

    // Chooses the names to show on an image of imageWidth x imageHeight device
    // pixels, `screen` holding the projected position (twips) of every system
    // (devicePixelsPerTwip converts them, as for the stars): the selected
    // system, then the hovered one, then every other by index. A name goes to
    // the right of its star, or else to its left, vertically centred on it; it
    // is shown only when its star is on the picture, its box lies wholly inside
    // the image and it overlaps no name placed before it. An index outside the
    // systems (-1 for none) has no priority. Reuses its storage between calls.
    const std::vector<NameBox>& Place(const std::vector<SolarSystem>& systems, const ScreenPositions& screen,
                                      double devicePixelsPerTwip, int imageWidth, int imageHeight, int32_t selected,
                                      int32_t hovered);

    // Draws the placed names into the image, each in its star's colour by the
    // star display (0 default, 1 luminosity, 2 security), clipped to its box.
    void Draw(QImage& img, const std::vector<SolarSystem>& systems, int starDisplay);

    const std::vector<NameBox>& boxes() const { return m_boxes; }

    // The width in device pixels a name takes, for the current font size.
    int TextWidth(std::string_view name);

private:
    std::unique_ptr<NameFont> m_font;
    std::vector<NameBox> m_boxes;
    std::vector<uint8_t> m_grid; // one byte per cell: taken or not
};

// Places and draws the names on the picture box's image (after the map is drawn).
void DrawNames(PictureBox& pic, NameLabels& labels, const std::vector<SolarSystem>& systems, const ScreenPositions& screen,
               int starDisplay, int32_t selected, int32_t hovered);
