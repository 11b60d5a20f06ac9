#include "view/mapdrawing.h"

#include "toolkit/controls.h"
#include "view/colors.h"

namespace {

// The device pixel of a twip position, the same as PictureBox::toDevice
// (floor of t times the box's scale) without a library call per point.
inline int toDevice(int32_t t, double scale)
{
    const double d = double(t) * scale;
    const auto i = static_cast<int64_t>(d);
    return static_cast<int>(d < double(i) ? i - 1 : i);
}

// PictureBox::PSetPx for every star, with the image's bits and size taken once.
template <class ColourOf>
void plotStars(QImage& img, const ScreenPositions& positions, double scale, ColourOf colourOf)
{
    const unsigned w = unsigned(img.width()), h = unsigned(img.height());
    const qsizetype stride = img.bytesPerLine() / qsizetype(sizeof(QRgb));
    QRgb* bits = reinterpret_cast<QRgb*>(img.bits());
    const int32_t* xs = positions.xs();
    const int32_t* ys = positions.ys();
    const size_t n = positions.size();
    for (size_t i = 0; i < n; ++i) {
        const int x = toDevice(xs[i], scale), y = toDevice(ys[i], scale);
        if (unsigned(x) < w && unsigned(y) < h)
            bits[qsizetype(y) * stride + x] = colourOf(i);
    }
}

void drawJumps(PictureBox& pic, const ScreenPositions& positions, const std::vector<Jump>& jumps,
               const std::array<uint32_t, 3>& jumpColors, const std::array<bool, 3>& shown)
{
    QImage& img = pic.image();
    const double scale = pic.devicePixelsPerTwip();
    const std::array<QRgb, 3> colour{PictureBox::ToQRgb(jumpColors[0]), PictureBox::ToQRgb(jumpColors[1]),
                                     PictureBox::ToQRgb(jumpColors[2])};
    const int32_t* xs = positions.xs();
    const int32_t* ys = positions.ys();
    for (const Jump& j : jumps) {
        const auto type = static_cast<uint32_t>(j.jumpType);
        if (type >= 3 || !shown[type])
            continue;
        const size_t a = size_t(j.fromSystem), b = size_t(j.toSystem);
        PictureBox::LinePx(img, toDevice(xs[a], scale), toDevice(ys[a], scale), toDevice(xs[b], scale),
                           toDevice(ys[b], scale), colour[type]);
    }
}

void drawSystems(PictureBox& pic, const std::vector<SolarSystem>& systems, const ScreenPositions& positions,
                 int starDisplay)
{
    QImage& img = pic.image();
    const double scale = pic.devicePixelsPerTwip();
    const SolarSystem* s = systems.data();
    switch (starDisplay) {
    case 1:
        plotStars(img, positions, scale, [s](size_t i) { return PictureBox::ToQRgb(StarColor(s[i].luminosity, 0)); });
        break;
    case 2:
        plotStars(img, positions, scale, [s](size_t i) { return PictureBox::ToQRgb(StarColor(s[i].security, 1)); });
        break;
    default: {
        const QRgb c = PictureBox::ToQRgb(DefaultStarColor);
        plotStars(img, positions, scale, [c](size_t) { return c; });
        break;
    }
    }
}

} // namespace

void DrawJumps(PictureBox& pic, const ScreenPositions& positions, const std::vector<Jump>& jumps,
               const std::array<uint32_t, 3>& jumpColors, const std::array<bool, 3>& shown)
{
    drawJumps(pic, positions, jumps, jumpColors, shown);
    pic.changed();
}

void DrawSystems(PictureBox& pic, const std::vector<SolarSystem>& systems, const ScreenPositions& positions,
                 int starDisplay)
{
    drawSystems(pic, systems, positions, starDisplay);
    pic.changed();
}

void RenderMap(PictureBox& pic, const std::vector<SolarSystem>& systems, ScreenPositions& positions,
               const std::vector<Jump>& jumps, const std::array<uint32_t, 3>& jumpColors, const ViewState& view,
               const MapDisplay& display, bool skipJumps, const MapOverlays& overlays)
{
    pic.Cls();
    ProjectSystems(systems, view, float(TwipsWidth(&pic)), float(TwipsHeight(&pic)), positions);
    if (!skipJumps)
        drawJumps(pic, positions, jumps, jumpColors, display.jumpTypeShown);
    if (overlays.underStars)
        overlays.underStars(pic, positions);
    drawSystems(pic, systems, positions, display.starDisplay);
    if (overlays.overStars)
        overlays.overStars(pic, positions, skipJumps);
    pic.changed();
}
