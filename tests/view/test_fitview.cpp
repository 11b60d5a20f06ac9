#include "view/fitview.h"
#include "view/viewstate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

constexpr int32_t Max = std::numeric_limits<int32_t>::max();
constexpr int32_t Min = std::numeric_limits<int32_t>::min();

struct Points {
    std::vector<int32_t> x, y;
};

// Projects the points with the program's projection and returns their screen positions.
ScreenPositions projected(const Points& p, const ViewState& v, float w, float h)
{
    std::vector<SolarSystem> s(p.x.size());
    for (size_t i = 0; i < s.size(); ++i) {
        s[i].mapX = p.x[i];
        s[i].mapY = p.y[i];
    }
    ScreenPositions at;
    ProjectSystems(s, v, w, h, at);
    return at;
}

Points scattered(int n, int32_t lo, int32_t hi, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int32_t> d(lo, hi);
    Points p;
    for (int i = 0; i < n; ++i) {
        p.x.push_back(d(rng));
        p.y.push_back(d(rng));
    }
    return p;
}

struct FitCase {
    const char* what;
    Points points;
    bool fills; // the spread should take most of the picture on one axis
};

} // namespace

// Every system lands inside the picture, off its edges by the margin, and a
// map with some spread is shown large rather than merely somewhere inside.
TEST(FitView, EverySystemInsideWithAMargin)
{
    const FitCase cases[] = {
        {"scattered", scattered(500, -3000000, 4000000, 1), true},
        {"one system", {{12345}, {-678}}, false},
        {"all at one point", {{-5, -5, -5, -5}, {9, 9, 9, 9}}, false},
        {"all at the lowest corner", {{Min, Min, Min}, {Min, Min, Min}}, false},
        {"all at the highest corner", {{Max, Max}, {Max, Max}}, false},
        {"whole 32-bit range", {{Min, Max, 0}, {Max, Min, 0}}, true},
        {"one unit apart", {{0, 1}, {0, 1}}, true},
        {"a vertical line", {{7, 7, 7}, {-100000, 0, 250000}}, true},
        {"a horizontal line", {{-1, 5000000}, {3, 3}}, true},
        // The projection holds offset times zoom within 32 bits: so far out, a
        // small spread cannot be shown large.
        {"far from the origin", scattered(50, Max - 1000, Max, 2), false},
        {"a thousand units wide", scattered(50, -500, 500, 3), true},
    };
    const std::pair<float, float> pictures[] = {{3495, 2535}, {24000, 15000}, {150, 3000}, {300, 300}};
    const ViewState starts[] = {{}, {0.0, 0, 0}, {1e9, Max, Min}, {-2, 5, 5}};
    for (const FitCase& c : cases)
        for (const auto& [w, h] : pictures)
            for (const ViewState& start : starts) {
                SCOPED_TRACE(testing::Message() << c.what << " on " << w << " x " << h << " from zoom " << start.zoom);
                ViewState v = start;
                ASSERT_TRUE(FitView(v, c.points.x.data(), c.points.y.data(), c.points.x.size(), w, h));
                EXPECT_GT(v.zoom, 0);
                int32_t loX = Max, hiX = Min, loY = Max, hiY = Min;
                const ScreenPositions at = projected(c.points, v, w, h);
                for (size_t i = 0; i < at.size(); ++i) {
                    loX = std::min(loX, at.x(i)), hiX = std::max(hiX, at.x(i));
                    loY = std::min(loY, at.y(i)), hiY = std::max(hiY, at.y(i));
                }
                // About 5 % each side: at least 4 % stays free.
                EXPECT_GE(loX, 0.04 * w);
                EXPECT_LE(hiX, 0.96 * w);
                EXPECT_GE(loY, 0.04 * h);
                EXPECT_LE(hiY, 0.96 * h);
                if (c.fills && c.points.x.size() > 10) {
                    EXPECT_TRUE(hiX - loX >= 0.8 * w || hiY - loY >= 0.8 * h);
                }
            }
}

TEST(FitView, OnePointKeepsAUsableZoom)
{
    const Points one{{100}, {200}};
    ViewState v{0.7, 0, 0};
    ASSERT_TRUE(FitView(v, one.x.data(), one.y.data(), 1, 3495, 2535));
    EXPECT_EQ(v.zoom, 0.7);
    EXPECT_EQ(v.offsetX, -100);
    EXPECT_EQ(v.offsetY, -200);
    v.zoom = -3; // mirrored by keypad steps: the start-up zoom instead
    ASSERT_TRUE(FitView(v, one.x.data(), one.y.data(), 1, 3495, 2535));
    EXPECT_EQ(v.zoom, FitFallbackZoom);
}

TEST(FitView, NothingToFitLeavesTheView)
{
    const Points one{{100}, {200}};
    const ViewState start{0.3, 11, 12};
    for (const auto& [n, w, h] : {std::tuple{size_t(0), 3495.0f, 2535.0f}, {size_t(1), 0.0f, 2535.0f},
                                  {size_t(1), 3495.0f, -15.0f}}) {
        ViewState v = start;
        EXPECT_FALSE(FitView(v, one.x.data(), one.y.data(), n, w, h));
        EXPECT_EQ(v.zoom, start.zoom);
        EXPECT_EQ(v.offsetX, start.offsetX);
        EXPECT_EQ(v.offsetY, start.offsetY);
    }
}

TEST(FitView, ReadsRecordFieldsWithAStride)
{
    std::vector<SolarSystem> systems(3);
    systems[0].mapX = -1000, systems[1].mapX = 3000, systems[2].mapX = 500;
    systems[0].mapY = 40, systems[1].mapY = -40, systems[2].mapY = 2000;
    static_assert(sizeof(SolarSystem) % sizeof(int32_t) == 0);
    ViewState v;
    ASSERT_TRUE(FitView(v, &systems[0].mapX, &systems[0].mapY, systems.size(), sizeof(SolarSystem) / sizeof(int32_t),
                        3495, 2535));
    EXPECT_EQ(v.offsetX, -1000);
    EXPECT_EQ(v.offsetY, -980);
    ScreenPositions at;
    ProjectSystems(systems, v, 3495, 2535, at);
    EXPECT_NEAR(at.x(0), 3495 * 0.05, 3495 * 0.01);
    EXPECT_NEAR(at.x(1), 3495 * 0.95, 3495 * 0.01);
}

TEST(CentreView, PutsThePositionInTheMiddleAndKeepsTheZoom)
{
    for (const auto& [x, y] : {std::pair{0, 0}, {2540, -1000}, {-77777, 123456}, {Max, Max}, {Min + 1, Min + 1}}) {
        ViewState v{0.03125, 99, -99};
        CentreView(v, x, y, 3495, 2535);
        EXPECT_EQ(v.zoom, 0.03125);
        const auto s = projected({{x}, {y}}, v, 3495, 2535);
        EXPECT_NEAR(s.x(0), 3495 / 2.0, 1) << x;
        EXPECT_NEAR(s.y(0), 2535 / 2.0, 1) << y;
    }
    ViewState v{0.25, 0, 0};
    CentreView(v, Min, Min, 3495, 2535); // the offset cannot be 2^31: it holds at the limit
    EXPECT_EQ(v.offsetX, Max);
    EXPECT_EQ(v.offsetY, Max);
}

// Close in (60 wheel notches and beyond, up to the largest zoom a double
// holds), a system at a corner of the map still lands in the middle of the
// picture: the zoom is kept while the centre fits in 32 bits, and lowered
// only as far as it must be otherwise.
TEST(CentreView, CornerSystemsStayOnThePictureAtAnyZoom)
{
    const double wheel60 = 0.25 * std::pow(1.25, 60); // about 1.6e5
    const double zooms[] = {0.25, 30, wheel60, -wheel60, 1e9, 1e300, std::numeric_limits<double>::max()};
    const std::pair<int32_t, int32_t> corners[] = {
        {16000, 12000}, {-16000, -12000}, {16000, -12000}, {-16000, 12000}, // a generated map's corners
        {Max, Max},     {Min, Min},       {Max, Min},      {Min, Max},      // the farthest map units
        {0, 0},         {0, -12000},      {16000, 0},
    };
    const float w = 6895, h = 4230;
    for (const double zoom : zooms) {
        for (const auto& [x, y] : corners) {
            SCOPED_TRACE(::testing::Message() << "zoom " << zoom << " at " << x << ", " << y);
            ViewState v{zoom, 2540, -1000};
            CentreView(v, x, y, w, h);
            const auto s = projected({{x}, {y}}, v, w, h);
            EXPECT_NEAR(s.x(0), w / 2, 1.5);
            EXPECT_NEAR(s.y(0), h / 2, 1.5);
            EXPECT_GT(v.zoom * zoom, 0) << "the zoom keeps its sign";
            const double far = std::max(std::fabs(double(x)), std::fabs(double(y)));
            if (far * std::fabs(zoom) < 2e9)
                EXPECT_EQ(v.zoom, zoom) << "within reach: the zoom is kept";
            else
                EXPECT_GE(std::fabs(v.zoom), 2e9 / far) << "lowered no further than it must be";
        }
    }
}
