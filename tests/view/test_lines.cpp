// Jumps are drawn with PictureBox::LinePx; these pin down which pixels it sets.
#include "tests/view/line_reference.h"
#include "toolkit/picturebox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using linereference::blank;
// inked() treats exactly the pixels equal to this opaque value as drawn.
constexpr QRgb Ink = 0xffff8000;

// A set makes the counting and membership checks independent of scan order.
std::set<std::pair<int, int>> inked(const QImage& img)
{
    std::set<std::pair<int, int>> px;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) == Ink)
                px.insert({x, y});
    return px;
}

// Steps the 64-bit reference line over its whole length and keeps only the points inside w × h,
// which gives the expected clipped picture.
QImage reference(int w, int h, int64_t x1, int64_t y1, int64_t x2, int64_t y2)
{
    QImage img = blank(w, h);
    linereference::bresenham(x1, y1, x2, y2, [&](int64_t x, int64_t y) {
        if (x >= 0 && x < w && y >= 0 && y < h)
            img.setPixel(int(x), int(y), Ink);
    });
    return img;
}

struct Segment {
    const char* what;
    int x1, y1, x2, y2;
};

// The segments cover every octant in both directions. They also include a single point, and a 4 ×
// 2 line whose error term ties exactly halfway, so the tie rule is pinned by the comparison with
// the reference.
const Segment segments[] = {
    {"horizontal", 3, 5, 30, 5},      {"horizontal backwards", 30, 7, 3, 7},
    {"vertical", 4, 2, 4, 25},        {"vertical upwards", 6, 25, 6, 2},
    {"diagonal", 2, 2, 22, 22},       {"diagonal up-left", 22, 22, 2, 2},
    {"anti-diagonal", 2, 22, 22, 2},  {"anti-diagonal down-left", 22, 2, 2, 22},
    {"shallow", 1, 3, 38, 14},        {"steep backwards", 30, 28, 21, 1},
    {"two-to-one tie", 0, 0, 4, 2},   {"single point", 9, 9, 9, 9},
    {"two pixels", 12, 12, 13, 13},
};

class LineShape : public ::testing::TestWithParam<Segment> {};

TEST_P(LineShape, OnePixelWideWithBothEnds)
{
    const Segment& s = GetParam();
    QImage img = blank(40, 30);
    PictureBox::LinePx(img, s.x1, s.y1, s.x2, s.y2, Ink);
    const auto px = inked(img);
    const int adx = std::abs(s.x2 - s.x1), ady = std::abs(s.y2 - s.y1);
    // For example, "shallow" has adx 37 and ady 11, so it should set 38 pixels.
    EXPECT_EQ(px.size(), size_t(std::max(adx, ady) + 1));
    EXPECT_TRUE(px.count({s.x1, s.y1}));
    EXPECT_TRUE(px.count({s.x2, s.y2}));
    // Exactly one pixel on each row or column along the longer axis, none outside the box.
    std::set<int> along;
    for (const auto& [x, y] : px) {
        // One entry per pixel along the longer axis: if two pixels shared a column (or a row), the
        // set would be smaller than the pixel count.
        along.insert(adx >= ady ? x : y);
        EXPECT_GE(x, std::min(s.x1, s.x2));
        EXPECT_LE(x, std::max(s.x1, s.x2));
        EXPECT_GE(y, std::min(s.y1, s.y2));
        EXPECT_LE(y, std::max(s.y1, s.y2));
    }
    EXPECT_EQ(along.size(), px.size());
    EXPECT_TRUE(img == reference(40, 30, s.x1, s.y1, s.x2, s.y2));
}

INSTANTIATE_TEST_SUITE_P(Shapes, LineShape, ::testing::ValuesIn(segments), [](const auto& test) {
    std::string name;
    for (const char* p = test.param.what; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
});

TEST(Lines, MatchReferenceOnRandomSegments)
{
    // A fixed seed makes every failing segment repeatable.
    std::mt19937 rng(20240601);
    std::uniform_int_distribution<int> x(0, 63), y(0, 47);
    for (int n = 0; n < 3000; ++n) {
        const int x1 = x(rng), y1 = y(rng), x2 = x(rng), y2 = y(rng);
        QImage img = blank(64, 48);
        PictureBox::LinePx(img, x1, y1, x2, y2, Ink);
        ASSERT_TRUE(img == reference(64, 48, x1, y1, x2, y2)) << x1 << "," << y1 << " - " << x2 << "," << y2;
    }
}

TEST(Lines, ClippedEqualsCroppedFromABigPicture)
{
    // The small picture sits at (200, 200) inside the big one, which holds every end.
    std::mt19937 rng(7);
    // Shifted by 200, these ranges stay within 0..463 and 0..447, so the big picture never clips.
    // Any difference in the small one therefore comes from clipping.
    std::uniform_int_distribution<int> x(-200, 263), y(-200, 247);
    for (int n = 0; n < 3000; ++n) {
        const int x1 = x(rng), y1 = y(rng), x2 = x(rng), y2 = y(rng);
        QImage small = blank(64, 48);
        PictureBox::LinePx(small, x1, y1, x2, y2, Ink);
        QImage big = blank(464, 448);
        PictureBox::LinePx(big, x1 + 200, y1 + 200, x2 + 200, y2 + 200, Ink);
        // The uncropped result is checked against the reference first, so a mismatch in the crop
        // can only come from clipping.
        ASSERT_TRUE(big == reference(464, 448, x1 + 200, y1 + 200, x2 + 200, y2 + 200));
        ASSERT_TRUE(small == big.copy(200, 200, 64, 48)) << x1 << "," << y1 << " - " << x2 << "," << y2;
    }
}

TEST(Lines, FarEndsShowTheCrossingPart)
{
    // Lines through a point of the picture with both ends up to 2^31 away;
    // stepping them whole would take minutes.
    std::mt19937_64 rng(11);
    // Far ends stay within ±2^30, so the mirrored end 2c - a is at most 2^30 + 126 and still fits
    // in an int.
    std::uniform_int_distribution<int64_t> far(-(int64_t(1) << 30), int64_t(1) << 30);
    std::uniform_int_distribution<int> px(0, 63), py(0, 47);
    constexpr int Min = std::numeric_limits<int>::min(), Max = std::numeric_limits<int>::max();
    std::vector<std::array<int64_t, 4>> lines = {
        {Min, 20, Max, 20}, {Max, 21, Min, 21}, {30, Min, 30, Max}, {31, Max, 31, Min},
        {Min, Min, Max, Max}, {Max, Max, Min, Min}, {Min + 1, Max, Max, Min + 1}, {Min, 47, Max, 0},
    };
    for (int n = 0; n < 2000; ++n) {
        // A far end and its mirror image through a pixel: the line goes through that pixel.
        const int64_t ax = far(rng), ay = far(rng), cx = px(rng), cy = py(rng);
        // The midpoint of the two ends is the pixel (cx, cy), so each of these lines crosses the
        // picture.
        lines.push_back({ax, ay, 2 * cx - ax, 2 * cy - ay});
    }
    for (const auto& l : lines) {
        QImage img = blank(64, 48);
        PictureBox::LinePx(img, int(l[0]), int(l[1]), int(l[2]), int(l[3]), Ink);
        QImage expected = blank(64, 48);
        linereference::crossing(l[0], l[1], l[2], l[3], 64, 48,
                                [&](int64_t x, int64_t y) { expected.setPixel(int(x), int(y), Ink); });
        // A line that misses the picture would make the comparison pass trivially.
        ASSERT_FALSE(inked(expected).empty());
        ASSERT_TRUE(img == expected) << l[0] << "," << l[1] << " - " << l[2] << "," << l[3];
    }
}

TEST(Lines, AgreeWithTheClosedFormNearThePicture)
{
    // Cross-checks the two references, so a fault in one of them shows.
    std::mt19937 rng(3);
    // The ends range past every side of the picture, so both references must clip.
    std::uniform_int_distribution<int> x(-80, 140), y(-80, 130);
    for (int n = 0; n < 2000; ++n) {
        const int x1 = x(rng), y1 = y(rng), x2 = x(rng), y2 = y(rng);
        QImage expected = blank(64, 48);
        linereference::crossing(x1, y1, x2, y2, 64, 48,
                                [&](int64_t px, int64_t py) { expected.setPixel(int(px), int(py), Ink); });
        ASSERT_TRUE(expected == reference(64, 48, x1, y1, x2, y2));
    }
}

} // namespace
