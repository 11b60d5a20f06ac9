#include "interact/wheelzoom.h"
#include "view/viewstate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr float PicW = 3495.0f, PicH = 2535.0f; // the design-size map picture, twips
constexpr int32_t Max = std::numeric_limits<int32_t>::max();

// The screen position of a star at a map position under a view.
std::pair<int32_t, int32_t> project(const ViewState& v, int32_t mapX, int32_t mapY)
{
    std::vector<SolarSystem> s(1);
    s[0].mapX = mapX;
    s[0].mapY = mapY;
    ScreenPositions at;
    ProjectSystems(s, v, PicW, PicH, at);
    return {at.x(0), at.y(0)};
}

} // namespace

TEST(WheelAccumulator, WholeNotchesOnlyAndFineStepsAddUp)
{
    struct Case { std::vector<int> deltas; std::vector<int> notches; int rest; };
    const Case cases[] = {
        {{120}, {1}, 0},
        {{-120}, {-1}, 0},
        {{360}, {3}, 0},
        {{40, 40, 40, 40}, {0, 0, 1, 0}, 40},
        {{-50, -50, -50}, {0, 0, -1}, -30},
        {{60, -60, 60}, {0, 0, 0}, 60},
        {{100, 150}, {0, 2}, 10},
        {{119, 1, -1}, {0, 1, 0}, -1},
    };
    for (const Case& c : cases) {
        nav::WheelAccumulator acc;
        for (size_t i = 0; i < c.deltas.size(); ++i)
            EXPECT_EQ(acc.Add(c.deltas[i]), c.notches[i]) << "step " << i;
        EXPECT_EQ(acc.rest(), c.rest);
    }
    nav::WheelAccumulator huge;
    for (int i = 0; i < 3; ++i)
        EXPECT_GT(huge.Add(std::numeric_limits<int>::max()), 0); // never wraps
}

TEST(WheelZoom, FactorPerNotchUpZoomsIn)
{
    ViewState v{0.25, 0, 0};
    ASSERT_TRUE(nav::ZoomAtPointer(v, 1, PicW / 2, PicH / 2, PicW, PicH));
    EXPECT_DOUBLE_EQ(v.zoom, 0.3125);
    ASSERT_TRUE(nav::ZoomAtPointer(v, -1, PicW / 2, PicH / 2, PicW, PicH));
    EXPECT_DOUBLE_EQ(v.zoom, 0.25);
    ASSERT_TRUE(nav::ZoomAtPointer(v, -2, PicW / 2, PicH / 2, PicW, PicH));
    EXPECT_DOUBLE_EQ(v.zoom, 0.16);
    // A mirrored view (keypad steps below 0) stays on its side of 0.
    ViewState m{-0.2, 0, 0};
    ASSERT_TRUE(nav::ZoomAtPointer(m, -3, 100, 100, PicW, PicH));
    EXPECT_LT(m.zoom, 0);
}

// A star under the pointer stays under it (within a pixel, 15 twips) for
// zooms from far out to close in, pointers all over the picture, both ways.
TEST(WheelZoom, StarUnderThePointerStaysThere)
{
    const ViewState views[] = {{0.25, 2540, -1000}, {0.001, -700000, 3000000}, {2.0, 17, -3}, {12.0, -400, 250},
                               {-0.3, 5000, 5000}, {0.25, Max - 20000000, 0}};
    const std::pair<double, double> pointers[] = {{0, 0},       {PicW - 1, PicH - 1}, {PicW / 2, PicH / 2},
                                                  {123, 2400},  {3400, 17},           {1747.5, 1267.5}};
    const int notchSteps[] = {1, -1, 3, -2};
    for (const ViewState& start : views)
        for (const auto& [px, py] : pointers)
            for (const int notches : notchSteps) {
                // The map point under the pointer, as a whole map position.
                const double cx = double(PicW / 2) + start.offsetX * start.zoom;
                const double cy = std::nearbyint(double(PicH / 2) + start.offsetY * start.zoom);
                const auto mx = int32_t(std::lround((px - cx) / start.zoom));
                const auto my = int32_t(std::lround((py - cy) / start.zoom));
                const auto before = project(start, mx, my);
                ViewState v = start;
                ASSERT_TRUE(nav::ZoomAtPointer(v, notches, before.first, before.second, PicW, PicH));
                const auto after = project(v, mx, my);
                // Offsets are whole map units: where one is wider than two
                // pixels, half a unit is the best there is.
                const double within = std::max(15.0, std::fabs(v.zoom) / 2 + 1);
                SCOPED_TRACE(testing::Message() << "zoom " << start.zoom << " pointer " << px << "," << py
                                                << " notches " << notches);
                EXPECT_LE(std::abs(after.first - before.first), within);
                EXPECT_LE(std::abs(after.second - before.second), within);
                // The fractional point under the pointer too, not only whole positions.
                const double ncx = double(PicW / 2) + v.offsetX * v.zoom;
                const double ncy = std::nearbyint(double(PicH / 2) + v.offsetY * v.zoom);
                EXPECT_LE(std::fabs(ncx + (px - cx) / start.zoom * v.zoom - px), within);
                EXPECT_LE(std::fabs(ncy + (py - cy) / start.zoom * v.zoom - py), within);
            }
}

TEST(WheelZoom, AbandonedStepsLeaveTheViewAsItWas)
{
    struct Case { const char* what; ViewState view; int notches; double x, y; };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {"zoom 0 has no point under the pointer", {0.0, 10, 10}, 1, 100, 100},
        {"zoom not finite", {std::nan(""), 10, 10}, 1, 100, 100},
        {"zoom grows beyond the doubles", {1.5e308, 0, 0}, 1, 100, 100},
        {"zoom shrinks to 0", {5e-324, 0, 0}, -1, 100, 100},
        {"offset beyond 32 bits", {0.001, Max - 1000, 0}, -1, PicW, PicH / 2},
        {"offset far beyond 32 bits", {1e-300, 0, 0}, -1, 0, 0},
        {"pointer not finite", {0.25, 0, 0}, 1, inf, 100},
        {"no notch", {0.25, 0, 0}, 0, 100, 100},
    };
    for (const Case& c : cases) {
        ViewState v = c.view;
        EXPECT_FALSE(nav::ZoomAtPointer(v, c.notches, c.x, c.y, PicW, PicH)) << c.what;
        EXPECT_TRUE(v.zoom == c.view.zoom || (std::isnan(v.zoom) && std::isnan(c.view.zoom))) << c.what;
        EXPECT_EQ(v.offsetX, c.view.offsetX) << c.what;
        EXPECT_EQ(v.offsetY, c.view.offsetY) << c.what;
    }
}
