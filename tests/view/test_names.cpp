#include "view/colors.h"
#include "view/names.h"
#include "view/routedrawing.h"
#include "view/viewstate.h"
#include "tests/fixtures/printing.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int W = 400, H = 300; // pixels; one device pixel per logical pixel offscreen
constexpr double Scale = 1.0 / 15.0;

// Systems with their names and the screen positions they were projected to.
struct Stars {
    std::vector<SolarSystem> systems;
    ScreenPositions at;

    // A star at the middle of pixel (px, py).
    void add(int px, int py, std::string name, double security = 0)
    {
        SolarSystem s;
        s.name = std::move(name);
        s.security = security;
        systems.push_back(std::move(s));
        at.resize(systems.size());
        at.set(systems.size() - 1, px * 15 + 7, py * 15 + 7);
    }
    int px(size_t i) const { return at.x(i) / 15; }
    int py(size_t i) const { return at.y(i) / 15; }
};

struct StarAt {
    int px, py;
    std::string name;
    double security = 0;
};

Stars stars(const std::vector<StarAt>& list)
{
    Stars s;
    for (const StarAt& a : list)
        s.add(a.px, a.py, a.name, a.security);
    return s;
}

// Many stars closer together than their names are long, with names of many
// lengths, some outside the picture.
Stars crowd(int n, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> x(-40, W + 40), y(-20, H + 20), len(1, 14);
    Stars s;
    for (int i = 0; i < n; ++i) {
        const int px = x(rng), py = y(rng);
        s.add(px, py, std::string(size_t(len(rng)), char('A' + i % 26)) + std::to_string(i), (i % 21 - 10) / 10.0);
    }
    return s;
}

bool overlap(const NameBox& a, const NameBox& b)
{
    return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
           b.top < a.top + a.height;
}

void expectSound(const std::vector<NameBox>& boxes, const Stars& stars)
{
    for (size_t i = 0; i < boxes.size(); ++i) {
        const NameBox& b = boxes[i];
        EXPECT_GE(b.left, 0);
        EXPECT_GE(b.top, 0);
        EXPECT_LE(b.left + b.width, W);
        EXPECT_LE(b.top + b.height, H);
        // Beside its own star: level with it, starting right of it or ending left of it.
        const int sx = stars.px(size_t(b.system)), sy = stars.py(size_t(b.system));
        EXPECT_TRUE(b.top <= sy && sy < b.top + b.height) << b.system;
        EXPECT_TRUE(b.left > sx || b.left + b.width <= sx) << b.system;
        EXPECT_LE(std::abs((b.left > sx ? b.left - sx : sx - (b.left + b.width))), 8) << b.system;
        for (size_t j = 0; j < i; ++j)
            EXPECT_FALSE(overlap(b, boxes[j])) << b.system << " and " << boxes[j].system;
    }
}

bool shown(const std::vector<NameBox>& boxes, int32_t system)
{
    for (const NameBox& b : boxes)
        if (b.system == system)
            return true;
    return false;
}

} // namespace

TEST(Names, NoOverlapNothingOutsideAndSelectedFirst)
{
    NameLabels labels;
    for (const uint32_t seed : {1u, 2u, 3u}) {
        const Stars c = crowd(3000, seed);
        // Every star in the picture with room for its name somewhere, tried as the selection.
        int tried = 0;
        for (int32_t sel = 0; sel < 3000 && tried < 200; sel += 7) {
            const int sx = c.px(size_t(sel)), sy = c.py(size_t(sel)), w = labels.TextWidth(c.systems[size_t(sel)].name);
            const int h = 20; // at most the font's height, kept clear of the edges
            if (sx < w + 10 || sx >= W - w - 10 || sy < h || sy >= H - h)
                continue;
            ++tried;
            const auto& boxes = labels.Place(c.systems, c.at, Scale, W, H, sel, -1);
            ASSERT_FALSE(boxes.empty());
            EXPECT_EQ(boxes.front().system, sel);
            expectSound(boxes, c);
        }
        EXPECT_GT(tried, 50);
    }
}

TEST(Names, PriorityBySelectedHoveredThenIndex)
{
    // Three stars at one place: only one name fits on each side.
    const Stars s = stars({{200, 150, "Alpha"}, {200, 150, "Beta"}, {200, 150, "Gamma"}});
    NameLabels labels;
    const auto order = [&](int32_t sel, int32_t hov) {
        std::vector<int32_t> v;
        for (const NameBox& b : labels.Place(s.systems, s.at, Scale, W, H, sel, hov))
            v.push_back(b.system);
        return v;
    };
    EXPECT_EQ(order(-1, -1), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(order(2, -1), (std::vector<int32_t>{2, 0}));
    EXPECT_EQ(order(2, 1), (std::vector<int32_t>{2, 1}));
    EXPECT_EQ(order(-1, 2), (std::vector<int32_t>{2, 0}));
    EXPECT_EQ(order(1, 1), (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(order(99, -5), (std::vector<int32_t>{0, 1})); // out of range: no priority
    // The first goes right of the star, the second left of it.
    const auto& boxes = labels.Place(s.systems, s.at, Scale, W, H, -1, -1);
    EXPECT_GT(boxes[0].left, 200);
    EXPECT_LE(boxes[1].left + boxes[1].width, 200);
}

TEST(Names, LeftOutWhereTheyDoNotFit)
{
    const Stars s = stars({{-1, 100, "off the left"},
                           {100, H, "below the picture"},
                           {100, 1, "too high"},
                           {W - 3, 100, "at the right"},
                           {2, 200, "at the left"},
                           {150, 150, ""},
                           {200, 250, "fits"}});
    NameLabels labels;
    const auto& boxes = labels.Place(s.systems, s.at, Scale, W, H, 0, 1);
    // A star at the right edge puts its name to its left; one at the left edge to its right.
    EXPECT_FALSE(shown(boxes, 0));
    EXPECT_FALSE(shown(boxes, 1));
    EXPECT_FALSE(shown(boxes, 2));
    EXPECT_TRUE(shown(boxes, 3));
    EXPECT_TRUE(shown(boxes, 4));
    EXPECT_FALSE(shown(boxes, 5));
    EXPECT_TRUE(shown(boxes, 6));
    expectSound(boxes, s);
    // A name longer than the picture is wide never fits.
    const Stars wide = stars({{10, 100, std::string(400, 'W')}});
    EXPECT_TRUE(labels.Place(wide.systems, wide.at, Scale, W, H, 0, 0).empty());
    EXPECT_TRUE(labels.Place(wide.systems, wide.at, Scale, 0, 0, 0, 0).empty());
}

TEST(Names, DrawnInTheStarsColourInsideTheirBoxes)
{
    const Stars s = stars({{50, 50, "Amarr", -1},
                           {300, 50, "Jita", 0.5},
                           {150, 200, "N\xC3\xA4me \xE2\x98\x85", 1},
                           {150, 250, "bad \xC3( \xFF\xFE", 0.2}});
    // Under "Security Level", in the scale the stars use: high contrast too.
    for (const bool highContrast : {false, true}) {
        SCOPED_TRACE(highContrast ? "high contrast" : "plain");
        NameLabels labels;
        PictureBox pic;
        pic.resize(W, H);
        pic.setBackColor(0);
        pic.Cls();
        ASSERT_EQ(pic.image().size(), QSize(W, H));
        DrawNames(pic, labels, s.systems, s.at, 2, NamePriorities{}, highContrast);
        const auto& boxes = labels.boxes();
        ASSERT_EQ(boxes.size(), 4u);
        const QImage& img = pic.image();
        for (const NameBox& b : boxes) {
            const Colour colour = PictureBox::ToQRgb(SecurityColor(s.systems[size_t(b.system)].security, highContrast));
            int lit = 0;
            for (int y = b.top; y < b.top + b.height; ++y)
                for (int x = b.left; x < b.left + b.width; ++x)
                    if (img.pixel(x, y) != qRgb(0, 0, 0)) {
                        EXPECT_EQ(Colour(img.pixel(x, y)), colour) << b.system;
                        ++lit;
                    }
            EXPECT_GT(lit, 10) << b.system;
        }
        // Nothing outside the boxes.
        int outside = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                bool inBox = false;
                for (const NameBox& b : boxes)
                    inBox = inBox || (x >= b.left && x < b.left + b.width && y >= b.top && y < b.top + b.height);
                outside += !inBox && img.pixel(x, y) != qRgb(0, 0, 0);
            }
        EXPECT_EQ(outside, 0);
    }
}

// On a screen with two device pixels to a logical one the names are as large
// to the eye: their boxes twice as high and about twice as wide.
TEST(Names, ScaledForTheDevicePixels)
{
    // The same place in twips, on an image with twice the pixels.
    const Stars one = stars({{100, 100, "Sol"}});
    NameLabels labels;
    const NameBox small = labels.Place(one.systems, one.at, Scale, W, H, 0, -1).at(0);
    const NameBox large = labels.Place(one.systems, one.at, 2 * Scale, 2 * W, 2 * H, 0, -1).at(0);
    EXPECT_NEAR(large.height, 2 * small.height, 2);
    EXPECT_NEAR(large.width, 2 * small.width, small.width / 2 + 2);
    EXPECT_GT(large.left, 200);
}

namespace {

std::vector<int32_t> placedOrder(const std::vector<NameBox>& boxes)
{
    std::vector<int32_t> v;
    for (const NameBox& b : boxes)
        v.push_back(b.system);
    return v;
}

// Stars in a column, each with room for its name.
Stars column(const std::vector<double>& luminosities)
{
    Stars s;
    for (size_t i = 0; i < luminosities.size(); ++i) {
        s.add(100, 20 + int(i) * 20, "Star" + std::to_string(i));
        s.systems.back().luminosity = luminosities[i];
    }
    return s;
}

} // namespace

// After the selected, hovered and waypoint systems, names go by luminosity,
// brightest first, then by index; a luminosity that is no number comes last.
TEST(Names, PlacedByBrightnessAfterThePriorities)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Stars s = column({3, nan, 12.5, 3, -1, 30, 12.5, 0});
    NameLabels labels;
    struct Case {
        int32_t selected, hovered;
        std::vector<int32_t> waypoints, expected;
    };
    const Case cases[] = {
        {-1, -1, {}, {5, 2, 6, 0, 3, 7, 4, 1}},
        {4, -1, {}, {4, 5, 2, 6, 0, 3, 7, 1}},
        {4, 1, {}, {4, 1, 5, 2, 6, 0, 3, 7}},
        {4, 4, {7, 3, 4, 99, -2, 7}, {4, 7, 3, 5, 2, 6, 0, 1}},
        {-1, 6, {1}, {6, 1, 5, 2, 0, 3, 7, 4}},
    };
    for (const Case& c : cases) {
        NamePriorities p;
        p.selected = c.selected;
        p.hovered = c.hovered;
        p.waypoints = c.waypoints;
        EXPECT_EQ(placedOrder(labels.Place(s.systems, s.at, Scale, W, H, p)), c.expected)
            << c.selected << " " << c.hovered;
    }
    // The same catalogue in another vector: its own order, not the last one's.
    const Stars other = column({0, 1, 2});
    EXPECT_EQ(placedOrder(labels.Place(other.systems, other.at, Scale, W, H, NamePriorities{})),
              (std::vector<int32_t>{2, 1, 0}));
}

// In a crowd the brightest names win the places.
TEST(Names, TheBrightestWinACrowdedSpot)
{
    Stars s = stars({{200, 150, "Dim"}, {200, 150, "Bright"}, {200, 150, "Brighter"}, {200, 150, "Dimmer"}});
    const double lum[] = {1, 10, 20, 0};
    for (size_t i = 0; i < 4; ++i)
        s.systems[i].luminosity = lum[i];
    NameLabels labels;
    EXPECT_EQ(placedOrder(labels.Place(s.systems, s.at, Scale, W, H, -1, -1)), (std::vector<int32_t>{2, 1}));
    EXPECT_EQ(placedOrder(labels.Place(s.systems, s.at, Scale, W, H, 3, -1)), (std::vector<int32_t>{3, 2}));
}

// Names keep clear of the route line and of the panels on the map: no box
// (its halo included) over a pixel of either.
TEST(Names, ClearOfTheRouteLineAndThePanels)
{
    const Stars c = crowd(3000, 9);
    // A route that zigzags over the picture and leaves it.
    Stars s = c;
    const std::vector<std::pair<int, int>> corners{{-30, 20}, {120, 280}, {200, 30}, {260, 250}, {390, 10}, {450, 200}};
    std::vector<int32_t> route;
    for (const auto& [x, y] : corners) {
        s.add(x, y, "Way");
        route.push_back(int32_t(s.systems.size() - 1));
    }
    const QRect panels[] = {QRect(5, 5, 120, 40), QRect(250, 180, 100, 70)};
    PictureBox pic;
    pic.resize(W, H);
    pic.setBackColor(0);
    pic.Cls();
    DrawRoute(pic, route, {}, s.at.xs(), s.at.ys());
    const QImage routeOnly = pic.image().copy();
    const QRgb routeColour = PictureBox::ToQRgb(RouteColor);
    const auto overRoute = [&](const NameBox& b) {
        for (int y = b.top; y < b.top + b.height; ++y)
            for (int x = b.left; x < b.left + b.width; ++x)
                if (routeOnly.pixel(x, y) == routeColour)
                    return true;
        return false;
    };
    NameLabels labels;
    // Without being told, names do fall on the line and the panels.
    int crossing = 0, covering = 0;
    for (const NameBox& b : labels.Place(s.systems, s.at, Scale, W, H, -1, -1)) {
        crossing += overRoute(b);
        for (const QRect& r : panels)
            covering += r.intersects(QRect(b.left, b.top, b.width, b.height));
    }
    ASSERT_GT(crossing, 5);
    ASSERT_GT(covering, 5);

    NamePriorities p;
    p.route = route;
    p.keepClear = panels;
    DrawNames(pic, labels, s.systems, s.at, 0, p);
    ASSERT_GT(labels.boxes().size(), 50u);
    for (const NameBox& b : labels.boxes()) {
        EXPECT_FALSE(overRoute(b)) << b.system;
        for (const QRect& r : panels)
            EXPECT_FALSE(r.intersects(QRect(b.left, b.top, b.width, b.height))) << b.system;
    }
    // Nothing drawn inside the panels, not even a halo pixel.
    for (const QRect& r : panels)
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                ASSERT_EQ(pic.image().pixel(x, y), routeOnly.pixel(x, y)) << x << "," << y;
}

// Every lit pixel of a name has a dark ring one pixel wide around it, so a
// name reads over jumps and the route.
TEST(Names, ADarkHaloAroundEveryName)
{
    const Stars s = stars({{50, 50, "Amarr"}, {200, 150, "Jita IV"}});
    const QRgb back = qRgb(0, 102, 0), halo = qRgb(0, 0, 0);
    const QRgb colour = PictureBox::ToQRgb(DefaultStarColor);
    NameLabels labels;
    PictureBox pic;
    pic.resize(W, H);
    pic.setBackColor(0x006600);
    pic.Cls();
    DrawNames(pic, labels, s.systems, s.at, 0, -1, -1);
    ASSERT_EQ(labels.boxes().size(), 2u);
    const QImage& img = pic.image();
    int halos = 0;
    for (int y = 1; y < H - 1; ++y)
        for (int x = 1; x < W - 1; ++x) {
            const QRgb p = img.pixel(x, y);
            halos += p == halo;
            if (p != colour)
                continue;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const QRgb q = img.pixel(x + dx, y + dy);
                    EXPECT_TRUE(q == colour || q == halo) << x + dx << "," << y + dy;
                }
        }
    EXPECT_GT(halos, 40);
    // A halo pixel touches a lit one; the rest of the box is left as it was.
    for (int y = 1; y < H - 1; ++y)
        for (int x = 1; x < W - 1; ++x) {
            if (img.pixel(x, y) != halo)
                continue;
            bool touches = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    touches = touches || img.pixel(x + dx, y + dy) == colour;
            EXPECT_TRUE(touches) << x << "," << y;
        }
    EXPECT_EQ(img.pixel(W - 1, H - 1), back);
}

// Names as shown: line breaks and control characters as spaces, at most 200
// characters then "…"; a name of ten million characters costs no more.
TEST(Names, ShownAsTheirDisplayText)
{
    const std::string huge(10'000'000, 'M');
    const Stars s = stars({{20, 50, "Alpha\nBeta"}, {20, 100, "Alpha Beta"}, {20, 150, "Alpha\x1b" "Beta"},
                           {20, 200, huge}});
    NameLabels labels;
    EXPECT_EQ(labels.TextWidth("Alpha\nBeta"), labels.TextWidth("Alpha Beta"));
    EXPECT_EQ(labels.TextWidth(huge), labels.TextWidth(std::string(200, 'M') + "\xE2\x80\xA6"));
    PictureBox pic;
    pic.resize(W, H);
    pic.setBackColor(0);
    pic.Cls();
    DrawNames(pic, labels, s.systems, s.at, 0, -1, -1);
    ASSERT_EQ(placedOrder(labels.boxes()), (std::vector<int32_t>{0, 1, 2}));
    const auto pixels = [&](const NameBox& b) { return pic.image().copy(b.left, b.top, b.width, b.height); };
    EXPECT_TRUE(pixels(labels.boxes()[0]) == pixels(labels.boxes()[1]));
    EXPECT_TRUE(pixels(labels.boxes()[2]) == pixels(labels.boxes()[1]));
}

// A Hebrew name runs right to left: its first letter is drawn at the right.
TEST(Names, RightToLeftNamesReadRightToLeft)
{
    const std::string alef = "\xD7\x90", bet = "\xD7\x91";
    const Stars s = stars({{20, 50, alef + bet}, {20, 150, bet}, {20, 250, alef}});
    NameLabels labels;
    PictureBox pic;
    pic.resize(W, H);
    pic.setBackColor(0);
    pic.Cls();
    DrawNames(pic, labels, s.systems, s.at, 0, -1, -1);
    ASSERT_EQ(labels.boxes().size(), 3u);
    const NameBox& both = labels.boxes()[0];
    const auto glyph = [&](const NameBox& b, int from, int width) {
        return pic.image().copy(b.left + 1 + from, b.top, width, b.height);
    };
    const int wb = labels.TextWidth(bet), wa = labels.TextWidth(alef);
    ASSERT_GT(std::min(wa, wb), 3);
    EXPECT_NEAR(both.width, wa + wb + 2, 1); // shaped together, advances may round differently
    // Bet at the left (its inner columns; halos may touch), not alef.
    const int inner = std::min(wa, wb) - 2;
    EXPECT_TRUE(glyph(both, 1, inner) == glyph(labels.boxes()[1], 1, inner));
    EXPECT_FALSE(glyph(both, 1, inner) == glyph(labels.boxes()[2], 1, inner));
}
