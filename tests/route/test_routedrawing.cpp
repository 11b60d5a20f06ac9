#include "view/routedrawing.h"
#include "tests/fixtures/printing.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int W = 100, H = 80;
const Colour Route = PictureBox::ToQRgb(RouteColor);
const Colour Back = PictureBox::ToQRgb(0);

// Twips of the middle of a pixel.
int32_t tw(int px) { return px * 15 + 7; }

class RouteDrawing : public ::testing::Test {
protected:
    void SetUp() override
    {
        pic.resize(W, H);
        pic.setBackColor(0);
        pic.Cls();
        ASSERT_EQ(pic.image().size(), QSize(W, H));
        ASSERT_DOUBLE_EQ(pic.devicePixelsPerTwip(), 1.0 / 15.0);
    }
    Colour at(int px, int py) const { return pic.image().pixel(px, py); }
    int count(Colour c) const
    {
        int n = 0;
        for (int py = 0; py < H; ++py)
            for (int px = 0; px < W; ++px)
                n += at(px, py) == c;
        return n;
    }

    PictureBox pic;
    // 0 (10,10) -> 1 (60,10) -> 2 (60,70); 3 far off the picture to the right.
    std::vector<int32_t> x{tw(10), tw(60), tw(60), tw(500)};
    std::vector<int32_t> y{tw(10), tw(10), tw(70), tw(40)};
};

TEST_F(RouteDrawing, TwoPixelLineThroughTheRouteInOrder)
{
    const std::vector<int32_t> route{0, 1, 2};
    DrawRoute(pic, route, {}, x.data(), y.data());
    EXPECT_EQ(RouteColor, 0x0080ffu);
    EXPECT_EQ(Route, Colour(255, 128, 0));
    for (int px = 10; px <= 60; ++px) {
        EXPECT_EQ(at(px, 10), Route) << px;
        EXPECT_EQ(at(px, 11), Route) << px;
    }
    for (int py = 10; py <= 70; ++py) {
        EXPECT_EQ(at(60, py), Route) << py;
        EXPECT_EQ(at(61, py), Route) << py;
    }
    // No line from the last system back to the first.
    EXPECT_EQ(at(35, 40), Back);
    EXPECT_EQ(at(10, 40), Back);
}

TEST_F(RouteDrawing, ClippedAtTheEdges)
{
    const std::vector<int32_t> route{1, 3};
    DrawRoute(pic, route, route, x.data(), y.data());
    // From (60,10) towards (500,40): inside up to the right edge.
    EXPECT_EQ(at(60, 10), Route);
    int onRightEdge = 0;
    for (int py = 0; py < H; ++py)
        onRightEdge += at(W - 1, py) == Route;
    EXPECT_GE(onRightEdge, 2);
}

TEST_F(RouteDrawing, RingRoundEachWaypointOnlyTheStartWideTheEndFilled)
{
    const std::vector<int32_t> none;
    const std::vector<int32_t> waypoints{0, 1, 2};
    DrawRoute(pic, none, waypoints, x.data(), y.data());
    // A ring is the selection marker's outline: for 60 twips the 4 x 4 pixel
    // box from (x - 30, y - 30) twips, i.e. pixels 8..11 round the system at
    // pixel 10; for the start's 120 twips the 8 x 8 box 6..13.
    const struct {
        const char* what;
        int cx, cy, half; // the box is cx - half .. cx + half - 1
        int minRing;
        bool centre;      // the system's own pixel is drawn
    } rings[] = {
        {"start", 10, 10, 4, 16, false},
        {"between", 60, 10, 2, 6, false},
        {"end", 60, 70, 2, 12, true},
    };
    for (const auto& r : rings) {
        SCOPED_TRACE(r.what);
        int ring = 0;
        for (int py = r.cy - r.half; py < r.cy + r.half; ++py)
            for (int px = r.cx - r.half; px < r.cx + r.half; ++px)
                ring += at(px, py) == Route;
        EXPECT_GE(ring, r.minRing);
        EXPECT_EQ(at(r.cx, r.cy) == Route, r.centre);
        EXPECT_EQ(at(r.cx + r.half + 1, r.cy), Back);
        EXPECT_EQ(at(r.cx - r.half - 2, r.cy), Back);
    }
    // Nothing but the three marks was drawn.
    EXPECT_LE(count(Route), 64 + 16 + 16);
    EXPECT_EQ(at(35, 10), Back);
}

TEST_F(RouteDrawing, ReachRingsEachSystemAndIsClipped)
{
    const std::vector<int32_t> reach{0, 2, 3};
    DrawReach(pic, reach, x.data(), y.data());
    // The same ring as a waypoint's between the ends, 3 off the picture.
    PictureBox ref;
    ref.resize(W, H);
    ref.setBackColor(0);
    ref.Cls();
    const std::vector<int32_t> none, between{1, 0, 2, 1};
    DrawRoute(ref, none, between, x.data(), y.data());
    for (auto [cx, cy] : {std::pair{10, 10}, std::pair{60, 70}})
        for (int py = cy - 3; py <= cy + 3; ++py)
            for (int px = cx - 3; px <= cx + 3; ++px)
                EXPECT_EQ(at(px, py), Colour(ref.image().pixel(px, py))) << px << "," << py;
    EXPECT_GE(count(Route), 2 * 6);
    EXPECT_LE(count(Route), 2 * 16);
}

TEST_F(RouteDrawing, StarsDrawnAfterStayOnTop)
{
    const std::vector<int32_t> route{0, 1, 2};
    DrawRoute(pic, route, route, x.data(), y.data());
    const uint32_t star = 0xffffff;
    pic.PSet(tw(30), tw(10), star);
    pic.PSet(tw(60), tw(10), star);
    EXPECT_EQ(at(30, 10), Colour(PictureBox::ToQRgb(star)));
    EXPECT_EQ(at(60, 10), Colour(PictureBox::ToQRgb(star)));
    EXPECT_EQ(at(31, 10), Route);
}

TEST_F(RouteDrawing, NothingToDraw)
{
    DrawRoute(pic, {}, {}, x.data(), y.data());
    const std::vector<int32_t> single{0};
    DrawRoute(pic, single, {}, x.data(), y.data());
    EXPECT_EQ(count(Back), W * H);
}

} // namespace
