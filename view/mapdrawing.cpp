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
void plotStars(QImage& img, const std::vector<SolarSystem>& systems, double scale, ColourOf colourOf)
{
    const unsigned w = unsigned(img.width()), h = unsigned(img.height());
    const qsizetype stride = img.bytesPerLine() / qsizetype(sizeof(QRgb));
    QRgb* bits = reinterpret_cast<QRgb*>(img.bits());
    for (const SolarSystem& s : systems) {
        const int x = toDevice(s.screenX, scale), y = toDevice(s.screenY, scale);
        if (unsigned(x) < w && unsigned(y) < h)
            bits[qsizetype(y) * stride + x] = colourOf(s);
    }
}

void drawJumps(PictureBox& pic, const std::vector<SolarSystem>& systems, const std::vector<Jump>& jumps,
               const std::array<uint32_t, 3>& jumpColors, const std::array<bool, 3>& shown)
{
    QImage& img = pic.image();
    const double scale = pic.devicePixelsPerTwip();
    const std::array<QRgb, 3> colour{PictureBox::ToQRgb(jumpColors[0]), PictureBox::ToQRgb(jumpColors[1]),
                                     PictureBox::ToQRgb(jumpColors[2])};
    const SolarSystem* sys = systems.data();
    for (const Jump& j : jumps) {
        const auto type = static_cast<uint32_t>(j.jumpType);
        if (type >= 3 || !shown[type])
            continue;
        const SolarSystem& a = sys[j.fromSystem];
        const SolarSystem& b = sys[j.toSystem];
        PictureBox::LinePx(img, toDevice(a.screenX, scale), toDevice(a.screenY, scale), toDevice(b.screenX, scale),
                           toDevice(b.screenY, scale), colour[type]);
    }
}

void drawSystems(PictureBox& pic, const std::vector<SolarSystem>& systems, int starDisplay)
{
    QImage& img = pic.image();
    const double scale = pic.devicePixelsPerTwip();
    switch (starDisplay) {
    case 1:
        plotStars(img, systems, scale,
                  [](const SolarSystem& s) { return PictureBox::ToQRgb(StarColor(s.luminosity, 0)); });
        break;
    case 2:
        plotStars(img, systems, scale,
                  [](const SolarSystem& s) { return PictureBox::ToQRgb(StarColor(s.security, 1)); });
        break;
    default: {
        const QRgb c = PictureBox::ToQRgb(DefaultStarColor);
        plotStars(img, systems, scale, [c](const SolarSystem&) { return c; });
        break;
    }
    }
}

} // namespace

void DrawJumps(PictureBox& pic, const std::vector<SolarSystem>& systems, const std::vector<Jump>& jumps,
               const std::array<uint32_t, 3>& jumpColors, const std::array<bool, 3>& shown)
{
    drawJumps(pic, systems, jumps, jumpColors, shown);
    pic.changed();
}

void DrawSystems(PictureBox& pic, const std::vector<SolarSystem>& systems, int starDisplay)
{
    drawSystems(pic, systems, starDisplay);
    pic.changed();
}

void RenderMap(PictureBox& pic, std::vector<SolarSystem>& systems, const std::vector<Jump>& jumps,
               const std::array<uint32_t, 3>& jumpColors, const ViewState& view, const MapDisplay& display,
               bool skipJumps)
{
    pic.Cls();
    ProjectSystems(systems, view, float(TwipsWidth(&pic)), float(TwipsHeight(&pic)));
    if (!skipJumps)
        drawJumps(pic, systems, jumps, jumpColors, display.jumpTypeShown);
    drawSystems(pic, systems, display.starDisplay);
    pic.changed();
}
