#include "toolkit/error.h"
#include "interact/infotext.h"
#include "interact/navigation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {
ScreenPositions at(std::initializer_list<std::pair<int, int>> points)
{
    ScreenPositions v;
    v.resize(points.size());
    size_t i = 0;
    for (auto [x, y] : points)
        v.set(i++, x, y);
    return v;
}
} // namespace

TEST(Hover, NearestWithLowestIndexOnATieAndSystemZeroWhenFar)
{
    const auto systems = at({{5000, 5000}, {1000, 1000}, {1200, 1000}, {1100, 1100}});
    // 1 and 2 are both 100 away from (1100, 1000); 3 is 100 away too: index 1 wins.
    EXPECT_EQ(nav::NearestSystem(systems, 1100, 1000, 3495), 1);
    EXPECT_EQ(nav::NearestSystem(systems, 1190, 1000, 3495), 2);
    EXPECT_EQ(nav::NearestSystem(systems, 4990, 5000, 3495), 0);
    // Nothing nearer than the map's width: system 0, even if it is farther.
    EXPECT_EQ(nav::NearestSystem(systems, 1100, 20000, 3495), 0);
    // Exactly the width away is not nearer.
    EXPECT_EQ(nav::NearestSystem(at({{0, 0}, {3495, 0}}), 0, 10000, 100000), 0);
    EXPECT_EQ(nav::NearestSystem(at({{99999, 0}, {3495, 0}}), 0, 0, 3495), 0);
    EXPECT_EQ(nav::NearestSystem(at({{99999, 0}, {3494, 0}}), 0, 0, 3495), 1);
}

TEST(Pan, RoundsHalfToEvenAndLosesSlowMovement)
{
    struct Case { int32_t offset; double delta; double zoom; int32_t out; };
    for (const Case c : {Case{0, 2.5, 1, 2}, {0, 3.5, 1, 4}, {10, -2.5, 1, 8}, {2540, 15, 40, 2540},
                         {2540, 30, 40, 2541}, {2540, 15, 0.25, 2600}, {0, 15, -0.25, -60}})
        EXPECT_EQ(nav::PanOffset(c.offset, c.delta, c.zoom), c.out) << c.delta << " at " << c.zoom;
    EXPECT_THROW(nav::PanOffset(0, 15, 0), RuntimeError);
}

TEST(Pan, AResultOutside32BitsFailsSoTheOffsetStays)
{
    constexpr int32_t Max = std::numeric_limits<int32_t>::max(), Min = std::numeric_limits<int32_t>::min();
    // Just inside either limit is a result; one beyond is an error, never a clamp.
    EXPECT_EQ(nav::PanOffset(Max - 1000, 1000, 1), Max);
    EXPECT_EQ(nav::PanOffset(Min + 1000, -1000, 1), Min);
    EXPECT_THROW(nav::PanOffset(Max - 1000, 1001, 1), OverflowError);
    EXPECT_THROW(nav::PanOffset(Min + 1000, -1001, 1), OverflowError);
    EXPECT_THROW(nav::PanOffset(0, 15, 1e-9), OverflowError);
}

TEST(ZoomGesture, OneFactorPerStepAndNoNegativeZoom)
{
    EXPECT_DOUBLE_EQ(nav::ZoomGestureStep(0.25, 1), 0.28125);
    EXPECT_DOUBLE_EQ(nav::ZoomGestureStep(0.25, 300), 0.28125); // however far
    EXPECT_DOUBLE_EQ(nav::ZoomGestureStep(0.28125, -1), 0.25);
    EXPECT_DOUBLE_EQ(nav::ZoomGestureStep(0.28125, 0), 0.25); // sideways zooms out
    EXPECT_DOUBLE_EQ(nav::ZoomGestureStep(-0.05, 1), 0.01);
    EXPECT_DOUBLE_EQ(nav::ZoomGestureStep(-0.05, -1), 0.01);
}

TEST(ZoomGesture, AStepThatIsNotFiniteOrUnderflowsIsAbandoned)
{
    constexpr double Max = std::numeric_limits<double>::max(), Tiny = std::numeric_limits<double>::denorm_min();
    EXPECT_EQ(nav::ZoomGestureStep(Max, 1), Max);
    EXPECT_EQ(nav::ZoomGestureStep(-Max, 1), 0.01); // a negative result is still 0.01
    EXPECT_EQ(nav::ZoomGestureStep(Tiny, -1), Tiny);
    EXPECT_EQ(nav::ZoomGestureStep(0, 1), 0); // a zoom of 0 stays 0, as it always did
    // Some 6,000 steps down from the start reach the largest zoom and stay there;
    // as many back up give a usable zoom again.
    double zoom = 0.25;
    for (int i = 0; i < 7000; ++i)
        zoom = nav::ZoomGestureStep(zoom, 1);
    EXPECT_TRUE(std::isfinite(zoom));
    EXPECT_GT(zoom, Max / 1.125);
    for (int i = 0; i < 6030; ++i)
        zoom = nav::ZoomGestureStep(zoom, -1);
    EXPECT_GT(zoom, 0);
    EXPECT_LT(zoom, 1e3);
}

TEST(KeySteps, ArrowsAndKeypad)
{
    ViewState v;
    nav::KeyStep(nav::Right, v);
    EXPECT_EQ(v.offsetX, 3540);
    nav::KeyStep(nav::Left, v);
    nav::KeyStep(nav::Left, v);
    EXPECT_EQ(v.offsetX, 1540);
    nav::KeyStep(nav::Up, v);
    EXPECT_EQ(v.offsetY, -2000);
    nav::KeyStep(nav::Down, v);
    EXPECT_EQ(v.offsetY, -1000);
    nav::KeyStep('A', v);
    EXPECT_EQ(v.offsetX, 1540);
    // Keypad minus three times from 0.25 passes 0.15 and about 0.05 to about -0.05.
    for (int i = 0; i < 3; ++i)
        nav::KeyStep(nav::KeypadMinus, v);
    EXPECT_NEAR(v.zoom, -0.05, 1e-12);
    nav::KeyStep(nav::KeypadPlus, v);
    EXPECT_NEAR(v.zoom, 0.05, 1e-12);
    ViewState edge{1, std::numeric_limits<int32_t>::max() - 10, 0};
    nav::KeyStep(nav::Right, edge);
    EXPECT_EQ(edge.offsetX, std::numeric_limits<int32_t>::max());
}

TEST(InfoText, FourLinesAlways)
{
    SolarSystem s;
    s.name = "Alpha";
    s.security = 0.45;
    s.constellationName = "Bravo";
    s.regionName = "Charlie";
    EXPECT_EQ(InfoText(s), "::[ Alpha ]::\r\nSecurity: 0.45\r\nBravo constellation\r\nCharlie region");
    s.name.clear();
    s.security = -1;
    EXPECT_EQ(InfoText(s), "::[  ]::\r\nSecurity: -1\r\nBravo constellation\r\nCharlie region");
}
