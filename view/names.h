#pragma once
// System names beside their stars on the map picture: placed in order of
// priority where they fit, on a coarse occupancy grid, and drawn in a small
// font in each star's own colour with a one-pixel dark halo, through the
// toolkit's text shaping (so right-to-left names read right to left).
#include "data/mapdata.h"
#include "toolkit/picturebox.h"
#include "view/screenpositions.h"

#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// A placed name: its system and its box in device pixels of the picture's
// image, the halo included.
struct NameBox {
    int32_t system = 0;
    int left = 0, top = 0, width = 0, height = 0;
};

// What comes first and what no name may cover. Indices outside the systems
// (-1 for none) have no priority.
struct NamePriorities {
    int32_t selected = -1, hovered = -1;
    // Placed after the selected and hovered systems, in this order.
    std::span<const int32_t> waypoints;
    // The route line through these systems' positions, as the map draws it.
    std::span<const int32_t> route;
    // Boxes in device pixels of the image that stay clear (the panels on the map).
    std::span<const QRect> keepClear;
};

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
    // system, then the hovered one, then the waypoints, then every other by
    // luminosity, brightest first, and by index among equals (a luminosity
    // that is no number comes last). A name goes to the right of its star, or
    // else to its left, vertically centred on it; it is shown only when its
    // star is on the picture, its box lies wholly inside the image and it
    // overlaps no name placed before it, no box to keep clear and no part of
    // the route line. Reuses its storage between calls; the brightness order
    // is worked out once per catalogue (same place and size).
    const std::vector<NameBox>& Place(const std::vector<SolarSystem>& systems, const ScreenPositions& screen,
                                      double devicePixelsPerTwip, int imageWidth, int imageHeight,
                                      const NamePriorities& priorities);
    const std::vector<NameBox>& Place(const std::vector<SolarSystem>& systems, const ScreenPositions& screen,
                                      double devicePixelsPerTwip, int imageWidth, int imageHeight, int32_t selected,
                                      int32_t hovered);

    // Draws the placed names into the image, each in its star's colour by the
    // star display (0 default, 1 luminosity, 2 security) over a one-pixel
    // black halo, clipped to its box.
    void Draw(QImage& img, const std::vector<SolarSystem>& systems, int starDisplay, bool highContrast = false);

    const std::vector<NameBox>& boxes() const { return m_boxes; }

    // The width in device pixels of a name's text as shown (text::DisplayName),
    // for the current font size, without the halo.
    int TextWidth(std::string_view name);
    // Drops what is kept of a catalogue (order, widths): a new one may sit at
    // the same address with the same count.
    void ForgetCatalogue();

private:
    void setFont(int pixelSize);
    const std::vector<int32_t>& brightnessOrder(const std::vector<SolarSystem>& systems);

    QFont m_font;
    int m_fontPixels = 0, m_height = 1, m_ascent = 0;
    std::vector<NameBox> m_boxes;
    std::vector<QString> m_texts; // the shown text of each placed name
    std::vector<uint8_t> m_grid;  // one byte per cell: taken or not
    std::vector<uint8_t> m_tried; // by system, while placing: placed by priority already
    // Text widths by system for the font size m_widthsFor; -1 not measured yet.
    std::vector<int32_t> m_widths;
    int m_widthsFor = 0;
    const SolarSystem* m_widthsOf = nullptr;
    // Systems by luminosity, brightest first, for the catalogue at m_orderOf.
    std::vector<int32_t> m_order;
    const SolarSystem* m_orderOf = nullptr;
    QImage m_scratch; // one name's pixels before they go onto the picture
    std::vector<uint8_t> m_lit; // which of them the text lit, framed by unlit ones
};

// Places and draws the names on the picture box's image (after the map is drawn).
// Names take their stars' colours, in the high-contrast scale when that is on.
void DrawNames(PictureBox& pic, NameLabels& labels, const std::vector<SolarSystem>& systems,
               const ScreenPositions& screen, int starDisplay, const NamePriorities& priorities,
               bool highContrast = false);
void DrawNames(PictureBox& pic, NameLabels& labels, const std::vector<SolarSystem>& systems, const ScreenPositions& screen,
               int starDisplay, int32_t selected, int32_t hovered);
