/*
 * Draws the map picture from projected twip positions, either here or through a MapRaster. Here
 * means jumps as pixel lines and stars as single pixels written straight into the image. With a
 * MapRaster, a RasterScene goes to its BandRaster. DrawMap keeps the layering the same on both
 * paths: jumps, the underStars overlay, stars, marks, then overStars, with one changed() at the
 * end. MapRaster caches star colours per display, keyed by the catalogue's data address and size,
 * so ForgetCatalogue must run when a catalogue is replaced.
 */
#include "view/mapdrawing.h"

#include "toolkit/controls.h"
#include "view/colors.h"

namespace {

// The device pixel of a twip position, the same as PictureBox::toDevice
// (floor of t times the box's scale) without a library call per point.
inline int toDevice(int32_t t, double scale)
{
    // A floor done by hand: the cast truncates toward zero, so a negative value with a fraction
    // steps down one. For example, -2.5 truncates to -2, and since -2.5 < -2 the result is -3; 2.5
    // gives 2.
    const double d = double(t) * scale;
    const auto i = static_cast<int64_t>(d);
    return static_cast<int>(d < double(i) ? i - 1 : i);
}

// PictureBox::PSetPx for every star, with the image's bits and size taken once.
template <class ColourOf>
void plotStars(QImage& img, const ScreenPositions& positions, double scale, ColourOf colourOf)
{
    // The unsigned compare below also rejects negative coordinates, since -1 becomes a huge value
    // that fails < w.
    const unsigned w = unsigned(img.width()), h = unsigned(img.height());
    // The stride is counted in pixels from bytesPerLine, so any padding at the end of an image
    // line is respected.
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
        // Types outside 0..2 are skipped; a negative value becomes large after the unsigned cast
        // and fails the same test.
        const auto type = static_cast<uint32_t>(j.jumpType);
        if (type >= 3 || !shown[type])
            continue;
        // The system indices address the positions directly, with no check.
        const size_t a = size_t(j.fromSystem), b = size_t(j.toSystem);
        PictureBox::LinePx(img, toDevice(xs[a], scale), toDevice(ys[a], scale), toDevice(xs[b], scale),
                           toDevice(ys[b], scale), colour[type]);
    }
}

void drawSystems(PictureBox& pic, const std::vector<SolarSystem>& systems, const ScreenPositions& positions,
                 int starDisplay, bool highContrast)
{
    QImage& img = pic.image();
    const double scale = pic.devicePixelsPerTwip();
    const SolarSystem* s = systems.data();
    // 1 colours by luminosity (scheme 0) and 2 by security. Any other value uses one default
    // colour, converted once before the loop.
    switch (starDisplay) {
    case 1:
        plotStars(img, positions, scale, [s](size_t i) { return PictureBox::ToQRgb(StarColor(s[i].luminosity, 0)); });
        break;
    case 2:
        plotStars(img, positions, scale,
                  [s, highContrast](size_t i) { return PictureBox::ToQRgb(SecurityColor(s[i].security, highContrast)); });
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
    // The public wrappers signal the change themselves; DrawMap calls the internal ones so that it
    // signals only once.
    pic.changed();
}

void DrawSystems(PictureBox& pic, const std::vector<SolarSystem>& systems, const ScreenPositions& positions,
                 int starDisplay, bool highContrast)
{
    drawSystems(pic, systems, positions, starDisplay, highContrast);
    pic.changed();
}

std::span<const QRgb> MapRaster::starColours(const std::vector<SolarSystem>& systems, int starDisplay,
                                             bool highContrast)
{
    // Cache slot by display: 0 default, 1 luminosity, 2 security, 3 high-contrast security.
    // starDisplay 2 with highContrast gives 3.
    const size_t d = starDisplay == 1 ? 1 : starDisplay == 2 ? (highContrast ? 3 : 2) : 0;
    std::vector<QRgb>& colours = m_colours[d];
    // The default display needs one colour, set on every call.
    if (d == 0) {
        colours.assign(1, PictureBox::ToQRgb(DefaultStarColor));
    } else if (m_for[d] != systems.data() || m_count[d] != systems.size()) {
        // The catalogue is read-only after its load: its colours stay as they are.
        colours.resize(systems.size());
        for (size_t i = 0; i < systems.size(); ++i)
            colours[i] = PictureBox::ToQRgb(d == 1 ? StarColor(systems[i].luminosity, 0)
                                                   : SecurityColor(systems[i].security, d == 3));
        m_for[d] = systems.data();
        m_count[d] = systems.size();
    }
    // The span views this slot's vector and stays valid until the slot is rebuilt or
    // ForgetCatalogue runs.
    return colours;
}

void MapRaster::ForgetCatalogue()
{
    // Swapping with an empty vector frees the memory, not just the contents.
    for (auto& colours : m_colours)
        std::vector<QRgb>().swap(colours);
    // Clearing the keys forces a rebuild even for a new catalogue at the old address with the same
    // count.
    m_for = {};
    m_count = {};
}

void ProjectMap(const PictureBox& pic, const std::vector<SolarSystem>& systems, const ViewState& view,
                ScreenPositions& positions)
{
    ProjectSystems(systems, view, float(TwipsWidth(&pic)), float(TwipsHeight(&pic)), positions);
}

void ProjectMap(const PictureBox& pic, std::span<const int32_t> mapXs, std::span<const int32_t> mapYs,
                const ViewState& view, ScreenPositions& positions)
{
    ProjectSystems(mapXs, mapYs, view, float(TwipsWidth(&pic)), float(TwipsHeight(&pic)), positions);
}

void DrawMap(PictureBox& pic, const std::vector<SolarSystem>& systems, const ScreenPositions& positions,
             const std::vector<Jump>& jumps, const std::array<uint32_t, 3>& jumpColors, const MapDisplay& display,
             bool skipJumps, const MapOverlays& overlays, MapRaster* raster)
{
    pic.Cls();
    // The density's tally lives in a raster; one core's will do here.
    MapRaster oneCore(1);
    if (!raster && display.density)
        raster = &oneCore;
    if (!raster) {
        if (!skipJumps)
            drawJumps(pic, positions, jumps, jumpColors, display.jumpTypeShown);
        if (overlays.underStars)
            overlays.underStars(pic, positions);
        drawSystems(pic, systems, positions, display.starDisplay, display.highContrast);
    } else {
        RasterScene scene;
        // The scene borrows views of positions, valid only for the passes within this call.
        scene.xs = {positions.xs(), positions.size()};
        scene.ys = {positions.ys(), positions.size()};
        scene.scale = pic.devicePixelsPerTwip();
        if (!skipJumps)
            scene.jumps = jumps;
        for (size_t t = 0; t < 3; ++t)
            scene.jumpColours[t] = PictureBox::ToQRgb(jumpColors[t]);
        scene.jumpShown = display.jumpTypeShown;
        const std::span<const QRgb> stars = raster->starColours(systems, display.starDisplay, display.highContrast);
        // With an overlay, a first pass draws only the jumps, the overlay goes onto the image, and
        // the jumps are then cleared so the second pass adds only the stars. Without an overlay,
        // one pass draws both.
        if (overlays.underStars) {
            // The overlay goes between the jumps and the stars: two passes.
            if (!scene.jumps.empty())
                raster->bands().Draw(pic.image(), scene);
            overlays.underStars(pic, positions);
            scene.jumps = {};
        }
        scene.starColours = stars;
        scene.density = display.density;
        raster->bands().Draw(pic.image(), scene);
    }
    // Marks run in the order they were appended; an empty function is skipped.
    for (const auto& mark : overlays.marks)
        if (mark)
            mark(pic, positions);
    if (overlays.overStars)
        overlays.overStars(pic, positions, skipJumps);
    pic.changed();
}

void RenderMap(PictureBox& pic, const std::vector<SolarSystem>& systems, ScreenPositions& positions,
               const std::vector<Jump>& jumps, const std::array<uint32_t, 3>& jumpColors, const ViewState& view,
               const MapDisplay& display, bool skipJumps, const MapOverlays& overlays, MapRaster* raster)
{
    // The positions are overwritten with a fresh projection for the picture's current size before
    // drawing.
    ProjectMap(pic, systems, view, positions);
    DrawMap(pic, systems, positions, jumps, jumpColors, display, skipJumps, overlays, raster);
}
