/*
 * Tests map drawing on a 100 × 80 picture. The TinyMap fixture places five systems at pixel
 * centres, joined by four jumps of the three types, and views them one map unit to one twip. Tests
 * render through RenderMap, or call DrawSystems and DrawJumps directly with positions set by hand,
 * and read back single pixels. They check jump and star colours, hidden jump types, flooring of
 * twips to pixels, and clipping of far lines against linereference::crossing. The global operator
 * new is replaced by a counting one, so the test can show that a later render allocates nothing.
 */
#include "view/colors.h"
#include "tests/view/line_reference.h"
#include "view/mapdrawing.h"
#include "tests/fixtures/printing.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <limits>
#include <new>
#include <random>
#include <string>

// Counts every allocation of the program, to show that a redraw makes none.
namespace {
// Atomic, because any thread of the test program may allocate.
std::atomic<long> allocations{0};
}
void* operator new(std::size_t n)
{
    ++allocations;
    // A zero-size request still needs a distinct non-null pointer, and malloc(0) may return null,
    // which would wrongly throw.
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
// The no-throw form too (a stable sort's buffer takes it): a sanitizer's own
// would hand out memory that the replaced delete then frees with free().
void* operator new(std::size_t n, const std::nothrow_t&) noexcept
{
    ++allocations;
    return std::malloc(n ? n : 1);
}
// Every delete form calls free, matching the malloc in both replaced new forms; the size argument
// is ignored.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

// The background colour that setBackColor(0) followed by Cls leaves: opaque black.
constexpr Colour Back = 0xff000000;
// BGR-packed, as PictureBox::ToQRgb reads them: red in the low byte.
constexpr uint32_t Red = 0x0000ff, Green = 0x00ff00, Blue = 0xff0000;
constexpr int W = 100, H = 80;

Colour q(uint32_t rgb) { return PictureBox::ToQRgb(rgb); }

// A 100 x 80 pixel picture with a view that puts map units onto twips one to
// one from the top-left corner; every system sits in the middle of its pixel.
class TinyMap : public ::testing::Test {
protected:
    void SetUp() override
    {
        pic.resize(W, H);
        pic.setBackColor(0);
        pic.Cls();
        ASSERT_EQ(pic.image().size(), QSize(W, H));
        // mapX = px × 15 + 7 puts the system in the middle of the 15-twip span of pixel px; for
        // example, pixel 10 is 157.
        add(10, 10, 0, -1);   // 0
        add(50, 10, 10, -0.5); // 1
        add(50, 40, 20, 0);   // 2
        add(10, 40, 30, 0.5); // 3
        add(80, 70, 1, 1);    // 4, no jumps
        // The jumps form a square 0 → 1 → 2 → 3 → 0, with SystemJump on two sides; system 4 is
        // left unconnected.
        jumps = {{0, 1, SystemJump}, {1, 2, ConstellationJump}, {2, 3, RegionJump}, {3, 0, SystemJump}};
    }
    void add(int px, int py, double luminosity, double security)
    {
        SolarSystem s;
        s.mapX = px * 15 + 7;
        s.mapY = py * 15 + 7;
        s.luminosity = luminosity;
        s.security = security;
        systems.push_back(s);
    }
    void render(const MapDisplay& display = {}, bool skipJumps = false)
    {
        RenderMap(pic, systems, positions, jumps, colours, view, display, skipJumps);
    }
    Colour at(int x, int y) const { return pic.image().pixel(x, y); }

    PictureBox pic;
    std::vector<SolarSystem> systems;
    ScreenPositions positions;
    std::vector<Jump> jumps;
    std::array<uint32_t, 3> colours{Red, Green, Blue};
    // With zoom 1, an offset of minus half the picture makes screen twips equal map units; system
    // 4 stays at 1207.
    ViewState view{1.0, -W * 15 / 2, -H * 15 / 2};
};

TEST_F(TinyMap, JumpsInTheirColoursWithStarsOnTop)
{
    render();
    EXPECT_EQ(positions.x(4), 80 * 15 + 7);
    // Pixel (30, 10) is halfway along jump 0 → 1; colour index 0 belongs to SystemJump.
    EXPECT_EQ(at(30, 10), q(Red));
    EXPECT_EQ(at(50, 25), q(Green));
    EXPECT_EQ(at(30, 40), q(Blue));
    EXPECT_EQ(at(10, 25), q(Red));
    for (const auto& [x, y] : {std::pair{10, 10}, {50, 10}, {50, 40}, {10, 40}, {80, 70}})
        EXPECT_EQ(at(x, y), q(DefaultStarColor)) << x << "," << y;
    // (30, 25) lies inside the square and (30, 11) lies just below its top side: neither may be
    // touched.
    EXPECT_EQ(at(30, 25), Back);
    EXPECT_EQ(at(30, 11), Back);
}

TEST_F(TinyMap, AHiddenJumpTypeIsNotDrawn)
{
    const Colour colourOf[3] = {q(Red), q(Green), q(Blue)};
    for (int hidden = 0; hidden < 3; ++hidden) {
        MapDisplay display;
        display.jumpTypeShown[size_t(hidden)] = false;
        render(display);
        // A pixel in the middle of each jump, by type.
        const std::pair<int, int> middle[3] = {{30, 10}, {50, 25}, {30, 40}};
        for (int t = 0; t < 3; ++t)
            EXPECT_EQ(at(middle[t].first, middle[t].second), t == hidden ? Back : colourOf[t])
                << "hidden " << hidden << ", type " << t;
        // (10, 25) lies on jump 3 → 0, which is also a SystemJump, so it vanishes when type 0 is
        // hidden.
        EXPECT_EQ(at(10, 25), hidden == 0 ? Back : q(Red));
        EXPECT_EQ(at(10, 10), q(DefaultStarColor));
    }
}

TEST_F(TinyMap, SkipJumpsClearsAndDrawsOnlyStars)
{
    render();
    // The second render follows a full one, so the count of exactly 5 star pixels shows that
    // skipJumps clears the old jumps and does not merely draw stars over them.
    render({}, true);
    int stars = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const Colour c = at(x, y);
            EXPECT_TRUE(c == Back || c == q(DefaultStarColor)) << x << "," << y;
            stars += c != Back;
        }
    EXPECT_EQ(stars, 5);
}

struct DisplayCase {
    int starDisplay;
    std::array<uint32_t, 5> colours; // of the five systems
};

constexpr uint32_t rgb(uint32_t r, uint32_t g, uint32_t b) { return r + 256 * g + 65536 * b; }

// Option 1 follows luminosity at 5.5 per unit: 0 gives 100, 1 gives 106 and 10 gives 155, and 30
// stops at white. Option 2 runs from red at security -1 to green at 1.
const DisplayCase displayCases[] = {
    {0, {DefaultStarColor, DefaultStarColor, DefaultStarColor, DefaultStarColor, DefaultStarColor}},
    {1, {rgb(100, 100, 140), rgb(155, 155, 195), rgb(210, 210, 250), rgb(255, 255, 255), rgb(106, 106, 146)}},
    {2, {rgb(255, 0, 0), rgb(192, 64, 128), rgb(128, 128, 255), rgb(64, 192, 128), rgb(0, 255, 0)}},
};

class StarDisplay : public TinyMap, public ::testing::WithParamInterface<DisplayCase> {};

TEST_P(StarDisplay, ColoursEveryStar)
{
    MapDisplay display;
    display.starDisplay = GetParam().starDisplay;
    render(display);
    const std::pair<int, int> where[5] = {{10, 10}, {50, 10}, {50, 40}, {10, 40}, {80, 70}};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(at(where[i].first, where[i].second), q(GetParam().colours[i])) << "system " << i;
}

INSTANTIATE_TEST_SUITE_P(Displays, StarDisplay, ::testing::ValuesIn(displayCases),
                         [](const auto& test) { return "Option" + std::to_string(test.param.starDisplay); });

TEST_F(TinyMap, TwipsBecomePixelsRoundedDown)
{
    // Screen positions set directly: twips -> pixel is floor(t / 15), also below 0.
    const struct {
        int32_t twips;
        int pixel; // -1 or W: not in the picture
    } cases[] = {{-16, -1}, {-1, -1}, {0, 0}, {14, 0}, {15, 1}, {29, 1}, {1499, 99}, {1500, 100}};
    for (const auto& c : cases) {
        pic.Cls();
        std::vector<SolarSystem> one(1);
        ScreenPositions oneAt;
        oneAt.resize(1);
        // 20 × 15 twips puts the star on row 20.
        oneAt.set(0, c.twips, 20 * 15);
        DrawSystems(pic, one, oneAt, 0);
        for (int x = 0; x < W; ++x)
            EXPECT_EQ(at(x, 20), x == c.pixel ? q(DefaultStarColor) : Back) << c.twips << " twips, column " << x;
    }
    // A vertical jump just left of the picture stays out of it.
    pic.Cls();
    ScreenPositions ends;
    ends.resize(2);
    // x = -1 twip floors to column -1, so the whole vertical line must stay out of column 0.
    ends.set(0, -1, 0);
    ends.set(1, -1, H * 15 - 1);
    DrawJumps(pic, ends, {{0, 1, SystemJump}}, colours, {true, true, true});
    for (int y = 0; y < H; ++y)
        EXPECT_EQ(at(0, y), Back) << y;
}

TEST_F(TinyMap, LinesBetweenFarPointsShowTheirCrossing)
{
    // At a huge zoom every jump runs between points far outside the picture;
    // only the part across it is drawn (stepping whole lines would take minutes).
    constexpr int32_t Min = std::numeric_limits<int32_t>::min(), Max = std::numeric_limits<int32_t>::max();
    ScreenPositions far;
    std::vector<Jump> farJumps;
    // Appends two fresh positions and a SystemJump between them, so every jump has its own ends.
    auto link = [&](int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        far.resize(far.size() + 2);
        far.set(far.size() - 2, x1, y1);
        far.set(far.size() - 1, x2, y2);
        farJumps.push_back({int32_t(far.size() - 2), int32_t(far.size() - 1), SystemJump});
    };
    link(Min, 300, Max, 300);
    link(700, Max, 700, Min);
    link(Min, Min, Max, Max);
    std::mt19937 rng(5);
    // Ends are 2^28 to 2^30 twips out on opposite sides, far beyond the picture.
    std::uniform_int_distribution<int32_t> side(1 << 28, 1 << 30);
    for (int n = 0; n < 200; ++n)
        link(-side(rng), -side(rng), side(rng), side(rng));
    DrawJumps(pic, far, farJumps, colours, {true, true, true});

    QImage expected = linereference::blank(W, H);
    // The same floor rule that DrawJumps uses, applied before the reference clips the line.
    auto floorPx = [](int32_t t) { return int64_t(std::floor(double(t) / 15.0)); };
    for (const Jump& j : farJumps) {
        const size_t a = size_t(j.fromSystem), b = size_t(j.toSystem);
        linereference::crossing(floorPx(far.x(a)), floorPx(far.y(a)), floorPx(far.x(b)), floorPx(far.y(b)), W, H,
                                [&](int64_t x, int64_t y) { expected.setPixel(int(x), int(y), q(Red).argb); });
    }
    // The first link runs along 300 twips, that is row 20, so the whole row must be red.
    for (int x = 0; x < W; ++x)
        EXPECT_EQ(at(x, 20), q(Red)) << x;
    EXPECT_TRUE(pic.image() == expected);
}

TEST_F(TinyMap, RedrawDoesNotAllocate)
{
    // The first render may size its buffers; only the renders after it are counted.
    render();
    for (int display = 0; display < 3; ++display)
        for (bool skip : {false, true}) {
            MapDisplay d;
            d.starDisplay = display;
            const long before = allocations.load();
            render(d, skip);
            EXPECT_EQ(allocations.load(), before) << "display " << display << ", skip " << skip;
        }
}

} // namespace
