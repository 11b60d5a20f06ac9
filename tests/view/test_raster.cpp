// The banded raster must give the single-core picture bit for bit, however
// the bands cut the lines and points.
#include "view/colors.h"
#include "view/mapdrawing.h"
#include "view/raster.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>

namespace {

// The 32-bit extremes, used as twip positions whose differences do not fit in int32.
constexpr int32_t Lo = std::numeric_limits<int32_t>::min(), Hi = std::numeric_limits<int32_t>::max();
// One colour for each jump type 0 to 2, the types makeScene gives random jumps.
const std::array<uint32_t, 3> Colours{0x0000ff, 0x00ff00, 0xff0000};

// xs and ys are what a RasterScene takes, and positions is the same data in the form the one-core
// drawing takes; pack must run after the last add so both agree.
struct Scene {
    std::vector<SolarSystem> systems;
    std::vector<Jump> jumps;
    std::vector<int32_t> xs, ys; // screen positions, twips, by system
    ScreenPositions positions;   // the same, as the one-core drawing takes them

    // Values are narrowed to int32, so callers pass twips within that range. Luminosity cycles 0
    // to 30 and security steps by 0.01 from -1 to 1; for example, system 150 gets 150 % 201 - 100
    // = 50, so 0.5. Returns the new index.
    int32_t add(int64_t x, int64_t y)
    {
        SolarSystem s;
        xs.push_back(int32_t(x));
        ys.push_back(int32_t(y));
        s.luminosity = double(systems.size() % 31);
        s.security = double(int(systems.size() % 201) - 100) / 100.0;
        systems.push_back(s);
        return int32_t(systems.size() - 1);
    }
    // Each link adds two new systems, so its jump shares no end with any other jump.
    void link(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int32_t type = SystemJump)
    {
        const int32_t a = add(x1, y1), b = add(x2, y2);
        jumps.push_back({a, b, type});
    }
    // Without this, positions stays shorter than xs and the one-core drawing misses the systems
    // added since.
    void pack()
    {
        positions.resize(xs.size());
        for (size_t i = 0; i < xs.size(); ++i)
            positions.set(i, xs[i], ys[i]);
    }
    // The positions the last projection wrote, back into xs and ys.
    void unpack()
    {
        // RenderMap overwrites positions with its projection; copying them back lets the bands
        // draw from the very same twips.
        xs.assign(positions.xs(), positions.xs() + positions.size());
        ys.assign(positions.ys(), positions.ys() + positions.size());
    }
};

// Twips of the middle of device pixel p at 15 twips a pixel.
int64_t mid(int64_t p) { return p * 15 + 7; }

// Random systems and jumps over and around a w x h picture, with the cases
// where bands could part ways with one core: lines along and across every
// row a band may start on, points on those rows, lines far off the picture
// and lines between points near the 32-bit limits.
Scene makeScene(int systems, int jumps, int w, int h, uint64_t seed)
{
    Scene s;
    std::mt19937_64 rng(seed);
    // The interval is inclusive, and every draw shares one rng, so a seed always yields the same
    // scene.
    auto in = [&](int64_t lo, int64_t hi) { return std::uniform_int_distribution<int64_t>(lo, hi)(rng); };
    // Systems spread a quarter of the picture past every edge; for w = 40 that is -150 to 750
    // twips, pixels -10 to 50.
    for (int i = 0; i < systems; ++i)
        s.add(in(-w * 15 / 4, w * 15 * 5 / 4), in(-h * 15 / 4, h * 15 * 5 / 4));
    // Ends come from the random systems only, so a jump may join a system to itself; systems must
    // be above zero for the modulo.
    for (int i = 0; i < jumps; ++i)
        s.jumps.push_back({int32_t(rng() % uint64_t(systems)), int32_t(rng() % uint64_t(systems)),
                           int32_t(rng() % 3)});
    for (int parts = 2; parts <= 5; ++parts)
        for (int b = 1; b < parts; ++b) {
            // For example, h = 131 and parts = 3 give rows 43 and 87; for h = 1 every row is 0, so
            // row - 1 lies above the picture.
            const int64_t row = int64_t(h) * b / parts;
            // The rows on either side catch a band border off by one in either direction.
            for (const int64_t y : {row - 1, row, row + 1}) {
                s.link(mid(-3), mid(y), mid(w + 3), mid(y), int32_t(b % 3));   // along a border
                s.link(mid(w / 3), mid(y), mid(w / 3 + 1), mid(y));            // short, on it
                s.add(mid(in(0, w - 1)), mid(y));                              // a star on it
            }
            // Thirteen rows tall, so the line crosses the border with several pixels in the rows
            // of each band.
            s.link(mid(in(0, w - 1)), mid(row - 7), mid(in(0, w - 1)), mid(row + 6)); // steep across
            s.link(mid(0), mid(row - 1), mid(w - 1), mid(row));                       // shallow across
            // The same shallow line drawn in the other direction, since the pixels a line picks
            // can depend on which end it starts from.
            s.link(mid(w - 1), mid(row), mid(0), mid(row - 1));                       // the same, backwards
        }
    // Lines wholly off the picture must leave every band untouched.
    s.link(mid(-50), mid(-5), mid(w + 50), mid(-9));              // above the picture
    s.link(mid(w + 2), mid(-40), mid(w + 9), mid(h + 40));        // right of it
    // From these far ends the differences overflow int32, so both drawings' clipping is put to the
    // test.
    s.link(Lo, Lo, Hi, Hi);                                       // far ends, across
    s.link(Lo, mid(h / 2), Hi, mid(h / 2 + 1));
    s.link(mid(w / 2), Hi, mid(w / 2 + 3), Lo, ConstellationJump);
    s.link(Hi, Lo, Lo + 1, Hi - 7, RegionJump);
    // Stars far outside, which no band may draw.
    s.add(Lo, Lo);
    s.add(Hi, Hi);
    s.pack();
    return s;
}

QImage blank(QSize size, QRgb c)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

struct Case {
    const char* what;
    int systems, jumps, w, h;
};

// Eight workers on three rows leave some with no rows; one pixel and one row are the smallest
// pictures.
const Case Cases[] = {
    {"tiny", 20, 30, 40, 30},
    {"odd size", 500, 1500, 257, 131},
    {"fewer rows than bands", 200, 600, 640, 3},
    {"one pixel", 50, 100, 1, 1},
    {"one row", 100, 300, 300, 1},
    {"a window", 20000, 30000, 1000, 700},
};

} // namespace

TEST(BandRaster, SameAsOneCore)
{
    for (const Case& c : Cases) {
        // A fixed seed per case; for "tiny" it is 20 * 31 + 30 = 650.
        const Scene s = makeScene(c.systems, c.jumps, c.w, c.h, uint64_t(c.systems) * 31 + uint64_t(c.h));
        PictureBox pic;
        pic.resize(c.w, c.h);
        pic.setBackColor(0x203040);
        const QRgb back = PictureBox::ToQRgb(0x203040);
        const std::array<QRgb, 3> jumpColours{PictureBox::ToQRgb(Colours[0]), PictureBox::ToQRgb(Colours[1]),
                                              PictureBox::ToQRgb(Colours[2])};
        std::vector<double> luminosity, security;
        for (const SolarSystem& sys : s.systems) {
            luminosity.push_back(sys.luminosity);
            security.push_back(sys.security);
        }
        const QRgb defaultStar = PictureBox::ToQRgb(DefaultStarColor);
        // By display: 0 uses the one default colour, 1 colours from luminosity and 2 from
        // security, each the list that must reproduce DrawSystems for that display.
        const std::vector<QRgb> starsBy[3] = {{defaultStar}, StarColours(luminosity, 0), StarColours(security, 1)};
        // Display 1 hides types 0 and 2 and display 2 hides type 1, so hidden jumps are checked
        // too.
        const std::array<bool, 3> shownCases[] = {{true, true, true}, {false, true, false}, {true, false, true}};

        // A worker count of 0 is passed as it is; the label prints raster.workers(), the count the
        // raster reports.
        for (const unsigned workers : {1u, 2u, 3u, 5u, 8u, 0u}) {
            BandRaster raster(workers);
            // Each star display once, each with other jump types hidden.
            for (int display = 0; display < 3; ++display) {
                {
                    const auto& shown = shownCases[display];
                    const std::string what = std::string(c.what) + ", " + std::to_string(raster.workers()) +
                                             " workers, display " + std::to_string(display) + ", shown " +
                                             std::to_string(shown[0]) + std::to_string(shown[1]) +
                                             std::to_string(shown[2]);
                    // One core: clear, jumps, stars.
                    pic.Cls();
                    ASSERT_EQ(pic.image().size(), QSize(c.w, c.h));
                    DrawJumps(pic, s.positions, s.jumps, Colours, shown);
                    // Copied before the stars are drawn, so the first banded pass can be checked
                    // against jumps alone.
                    const QImage jumpsOnly = pic.image().copy();
                    DrawSystems(pic, s.systems, s.positions, display);

                    // Bands, jumps alone onto a clear picture, then the whole scene onto a dirty one.
                    RasterScene scene;
                    scene.xs = s.xs;
                    scene.ys = s.ys;
                    // Taken from the picture so the bands turn twips into device pixels exactly as
                    // it does.
                    scene.scale = pic.devicePixelsPerTwip();
                    scene.jumps = s.jumps;
                    scene.jumpColours = jumpColours;
                    scene.jumpShown = shown;
                    // With clear left false the bands draw onto this image as it stands, so it
                    // starts as the cleared picture's background.
                    QImage banded = blank(pic.image().size(), back);
                    raster.Draw(banded, scene);
                    ASSERT_TRUE(banded == jumpsOnly) << what << ": jumps";

                    scene.clear = true;
                    scene.background = back;
                    scene.starColours = starsBy[display];
                    // Filled with a colour the scene never uses, so any pixel the banded clear
                    // misses shows up in the comparison.
                    banded = blank(pic.image().size(), qRgb(1, 2, 3));
                    raster.Draw(banded, scene);
                    ASSERT_TRUE(banded == pic.image()) << what << ": jumps and stars";
                }
            }
        }
    }
}

TEST(BandRaster, WholeRedrawAsRenderMap)
{
    // A projected map: the bands draw from the positions the projection wrote.
    Scene s = makeScene(3000, 9000, 320, 200, 99);
    // Map coordinates are a quarter of the twips, so RenderMap's projection produces positions of
    // its own, unlike the test above.
    for (size_t i = 0; i < s.systems.size(); ++i) {
        s.systems[i].mapX = s.xs[i] / 4;
        s.systems[i].mapY = s.ys[i] / 4;
    }
    PictureBox pic;
    pic.resize(320, 200);
    pic.setBackColor(0);
    const ViewState view{0.5, 100, -300};
    BandRaster raster(2);
    for (const bool skipJumps : {false, true}) {
        RenderMap(pic, s.systems, s.positions, s.jumps, Colours, view, MapDisplay{}, skipJumps);
        s.unpack();
        RasterScene scene;
        scene.xs = s.xs;
        scene.ys = s.ys;
        scene.scale = pic.devicePixelsPerTwip();
        scene.clear = true;
        scene.background = PictureBox::ToQRgb(0);
        // With skipJumps the scene gets no jumps, so the bands draw stars alone as RenderMap does.
        if (!skipJumps)
            scene.jumps = s.jumps;
        scene.jumpColours = {PictureBox::ToQRgb(Colours[0]), PictureBox::ToQRgb(Colours[1]),
                             PictureBox::ToQRgb(Colours[2])};
        const QRgb star = PictureBox::ToQRgb(DefaultStarColor);
        // The span points at a local that lives through this iteration's Draw.
        scene.starColours = std::span<const QRgb>(&star, 1);
        QImage banded = blank(pic.image().size(), qRgb(9, 9, 9));
        raster.Draw(banded, scene);
        EXPECT_TRUE(banded == pic.image()) << "skipJumps " << skipJumps;
    }
}

TEST(BandRaster, InvalidJumpEndsAreLeftOut)
{
    Scene s;
    s.link(mid(2), mid(2), mid(30), mid(20));
    // End 7 does not exist: only systems 0 and 1 do.
    s.jumps.push_back({0, 7, SystemJump});
    s.jumps.push_back({-1, 1, RegionJump});
    s.jumps.push_back({0, 1, 5}); // no such type
    s.pack();
    QImage expected = blank(QSize(40, 30), 0xff000000);
    // The only jump with valid ends and type, drawn as one line in the type-0 colour.
    PictureBox::LinePx(expected, 2, 2, 30, 20, 0xffff0000);
    RasterScene scene;
    scene.xs = s.xs;
    scene.ys = s.ys;
    scene.jumps = s.jumps;
    scene.jumpColours = {0xffff0000, 0xff00ff00, 0xff0000ff};
    QImage banded = blank(QSize(40, 30), 0xff000000);
    BandRaster(2).Draw(banded, scene);
    EXPECT_TRUE(banded == expected);
}

TEST(MapRaster, RenderMapOnEveryCoreDrawsTheOneCorePictureWithItsOverlays)
{
    Scene s = makeScene(4000, 12000, 300, 190, 5);
    for (size_t i = 0; i < s.systems.size(); ++i) {
        s.systems[i].mapX = s.xs[i] / 3;
        s.systems[i].mapY = s.ys[i] / 3;
    }
    // Overlays that cross jumps and stars: the order of the passes shows.
    MapOverlays overlays;
    // Lines in fixed device pixels that cross jumps and stars, so drawing them at another point in
    // the passes would change the picture.
    overlays.underStars = [](PictureBox& pic, const ScreenPositions&) {
        for (int y = 0; y < pic.image().height(); y += 3)
            PictureBox::LinePx(pic.image(), 0, y, pic.image().width() - 1, y / 2, 0xff804020);
    };
    // The colour depends on skipJumps, so an overlay handed the wrong flag gives different pixels.
    overlays.overStars = [](PictureBox& pic, const ScreenPositions& at, bool skipJumps) {
        for (size_t i = 0; i < at.size(); i += 7)
            pic.PSet(at.x(i), at.y(i), skipJumps ? 0x00ffff : 0xff00ff);
    };
    PictureBox one, bands;
    for (PictureBox* pic : {&one, &bands}) {
        pic->resize(300, 190);
        pic->setBackColor(0x102030);
    }
    MapRaster raster(2);
    // Each render writes its own projection, so one cannot feed the other its positions.
    ScreenPositions atOne, atBands;
    const ViewState view{0.75, -40, 90};
    for (const bool withOverlays : {false, true})
        for (const bool skipJumps : {false, true})
            for (int display = 0; display < 3; ++display) {
                MapDisplay d;
                d.starDisplay = display;
                // Display 1 hides type 0 and display 2 hides type 2, so visibility changes with
                // the star display.
                d.jumpTypeShown = {display != 1, true, display != 2};
                const MapOverlays& o = withOverlays ? overlays : MapOverlays{};
                RenderMap(one, s.systems, atOne, s.jumps, Colours, view, d, skipJumps, o);
                RenderMap(bands, s.systems, atBands, s.jumps, Colours, view, d, skipJumps, o, &raster);
                EXPECT_TRUE(one.image() == bands.image())
                    << "overlays " << withOverlays << ", skipJumps " << skipJumps << ", display " << display;
            }
}

TEST(PictureBox, APendingDrawingRunsOnceWhenThePictureIsRead)
{
    PictureBox pic;
    pic.resize(20, 10);
    pic.setBackColor(0);
    pic.Cls();
    const uint64_t cleared = pic.clsCount();
    int drawn = 0;
    auto drawing = [&](uint32_t colour) {
        return [&pic, &drawn, colour] {
            ++drawn;
            pic.Cls();
            pic.PSet(15 * 3, 15 * 4, colour);
        };
    };
    // Ten redraws queued: each counts as drawn, only the last one is.
    for (uint32_t k = 1; k <= 10; ++k)
        pic.setPendingDrawing(drawing(k * 0x10));
    // Each queued drawing counts as one clear when it is queued, though none has run yet.
    EXPECT_EQ(pic.clsCount(), cleared + 10);
    EXPECT_TRUE(pic.drawingPending());
    EXPECT_EQ(drawn, 0);
    // Reading the image runs the last queued drawing, colour 10 * 0x10 = 0xa0; its own Cls does
    // not raise the count again.
    EXPECT_EQ(pic.image().pixel(3, 4), PictureBox::ToQRgb(0xa0));
    EXPECT_EQ(drawn, 1);
    EXPECT_EQ(pic.clsCount(), cleared + 10);
    EXPECT_FALSE(pic.drawingPending());
    // Drawing straight onto the picture comes after the pending drawing, not under it.
    pic.setPendingDrawing(drawing(0x20));
    // Drawing straight onto the picture first runs the pending drawing, so its Cls comes before
    // this point and leaves it standing.
    pic.PSet(15 * 5, 15 * 5, 0xffffff);
    EXPECT_EQ(drawn, 2);
    EXPECT_EQ(pic.image().pixel(3, 4), PictureBox::ToQRgb(0x20));
    EXPECT_EQ(pic.image().pixel(5, 5), PictureBox::ToQRgb(0xffffff));
}
