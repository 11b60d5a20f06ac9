/*
 * Tests the security legend in two ways. DrawSecurityLegendOn is driven with a recording box that
 * keeps every Line call, so the number, place and colour of each line can be checked exactly.
 * DrawSecurityLegend is run on real picture boxes, cleared to white first, so any column it misses
 * stays white and shows. A picture-box subclass reports a chosen device pixel ratio, which checks
 * that fractional ratios leave no gaps. Colours here are packed with red in the low byte, green
 * next and blue above.
 */
#include "view/legend.h"
#include "tests/fixtures/printing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// One recorded Line call; the coordinates are kept exactly as the drawing code passed them.
struct LineCall {
    double x1, y1, x2, y2;
    uint32_t rgb;
};

// Stands in for the picture box and keeps every line drawn, including those
// that fall outside the picture.
struct RecordingBox {
    int w, h;
    std::vector<LineCall> lines;
    int width() const { return w; }
    int height() const { return h; }
    void Line(double x1, double y1, double x2, double y2, uint32_t rgb) { lines.push_back({x1, y1, x2, y2, rgb}); }
};

// Packs red in the low byte, matching the packing that Colour::fromBgr reads; for example, rgb(0,
// 255, 0) is 0x00ff00.
constexpr uint32_t rgb(uint32_t r, uint32_t g, uint32_t b) { return r + 256 * g + 65536 * b; }

Colour pixel(const QImage& img, int x, int y) { return img.pixel(x, y); }

TEST(SecurityLegend, OneLineEvery15TwipsUpToTheWidth)
{
    // The box is 53 wide, so lines fall at 0, 15, ..., 795 twips. That is 54 lines, because the
    // far edge is included, and each line is 15 × 15 = 225 twips high.
    RecordingBox box{53, 15, {}};
    DrawSecurityLegendOn(box);
    ASSERT_EQ(box.lines.size(), 54u);
    for (size_t i = 0; i < box.lines.size(); ++i) {
        const LineCall& l = box.lines[i];
        EXPECT_EQ(l.x1, 15.0 * double(i));
        EXPECT_EQ(l.x2, l.x1);
        EXPECT_EQ(l.y1, 0.0);
        EXPECT_EQ(l.y2, 225.0);
    }
    EXPECT_EQ(box.lines.front().rgb, rgb(0, 255, 0));
    EXPECT_EQ(box.lines[26].rgb, rgb(126, 130, 251)); // x = 390
    EXPECT_EQ(box.lines.back().rgb, rgb(255, 0, 0)); // x = 795
}

TEST(SecurityLegend, RunsFromGreenToRed)
{
    RecordingBox box{53, 15, {}};
    DrawSecurityLegendOn(box);
    for (size_t i = 1; i < box.lines.size(); ++i) {
        const uint32_t prev = box.lines[i - 1].rgb, cur = box.lines[i].rgb;
        EXPECT_GE(cur & 0xff, prev & 0xff) << "red grows, line " << i;
        EXPECT_LE((cur >> 8) & 0xff, (prev >> 8) & 0xff) << "green fades, line " << i;
        // Blue peaks in the middle, where security passes 0.
        if (i <= 26)
            EXPECT_GE(cur >> 16, prev >> 16) << "blue grows, line " << i;
        else
            EXPECT_LE(cur >> 16, prev >> 16) << "blue fades, line " << i;
    }
    // The blue peak is shared by the lines at 390 and 405 twips, on either side of the middle at
    // 397.5.
    EXPECT_EQ(box.lines[26].rgb >> 16, 251u);
    EXPECT_EQ(box.lines[27].rgb >> 16, 251u);
}

TEST(SecurityLegend, AnEmptyBoxGetsOneLineAtItsEdge)
{
    // Even at zero width the loop runs once, which shows that its bound is inclusive.
    RecordingBox box{0, 15, {}};
    DrawSecurityLegendOn(box);
    ASSERT_EQ(box.lines.size(), 1u);
    EXPECT_EQ(box.lines[0].x1, 0.0);
}

TEST(SecurityLegend, FillsTheDesignSizePicture)
{
    PictureBox legend;
    legend.resize(53, 15);
    legend.setBackColor(0xFFFFFF);
    legend.Cls();
    ASSERT_EQ(legend.image().size(), QSize(53, 15));
    DrawSecurityLegend(legend);
    const QImage& img = legend.image();
    for (int y = 0; y < 15; ++y) {
        EXPECT_EQ(pixel(img, 0, y), Colour(0, 255, 0)) << y;
        EXPECT_EQ(pixel(img, 26, y), Colour(126, 130, 251)) << y;
        // The 795-twip line lands past the last column, so column 52 shows the line one step short
        // of pure red.
        EXPECT_EQ(pixel(img, 52, y), Colour(251, 5, 10)) << y;
    }
    // Every column is drawn, top to bottom: none of the white background is left.
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 53; ++x)
            ASSERT_NE(pixel(img, x, y), Colour(255, 255, 255)) << x << "," << y;
}

// A picture box on a screen of a given device pixel ratio.
class ScaledPictureBox : public PictureBox {
public:
    explicit ScaledPictureBox(double ratio) : m_ratio(ratio) {}

protected:
    // Only the two ratio metrics are overridden, so the image backing the box is sized at the
    // chosen ratio. The scaled metric is fixed-point: the ratio times Qt's scale factor.
    int metric(PaintDeviceMetric m) const override
    {
        if (m == PdmDevicePixelRatioScaled)
            return int(m_ratio * devicePixelRatioFScale());
        if (m == PdmDevicePixelRatio)
            return int(std::ceil(m_ratio));
        return PictureBox::metric(m);
    }

private:
    double m_ratio;
};

TEST(SecurityLegend, FillsEveryDeviceColumnAtAnyPixelRatio)
{
    for (const double ratio : {1.0, 1.5, 2.0}) {
        for (const bool highContrast : {false, true}) {
            ScaledPictureBox legend(ratio);
            legend.resize(53, 15);
            legend.setBackColor(0xFFFFFF);
            legend.Cls();
            const QImage& img = legend.image();
            // lround(53 × ratio) gives 53, 80 (79.5 rounded up) and 106 device columns.
            ASSERT_EQ(img.width(), std::lround(53 * ratio)) << ratio;
            DrawSecurityLegend(legend, highContrast);
            // SecurityColor returns a BGR-packed value, so it is converted before being compared
            // with pixels; security 1 is the left end.
            const auto ends = [&](double v) { return Colour::fromBgr(SecurityColor(v, highContrast)); };
            for (int y = 0; y < img.height(); ++y) {
                for (int x = 0; x < img.width(); ++x)
                    ASSERT_NE(pixel(img, x, y), Colour(255, 255, 255))
                        << "ratio " << ratio << ", high contrast " << highContrast << ": gap at " << x << "," << y;
                EXPECT_EQ(pixel(img, 0, y), ends(1)) << ratio;
            }
            // The last column is within a pixel's step of the -1 end.
            const Colour last = pixel(img, img.width() - 1, 0);
            const Colour farEnd = ends(-1);
            // A tolerance of 12 per channel allows the last device column to fall a fraction of a
            // step short of the -1 colour.
            EXPECT_LE(std::abs(qRed(last.argb) - qRed(farEnd.argb)), 12) << ratio;
            EXPECT_LE(std::abs(qGreen(last.argb) - qGreen(farEnd.argb)), 12) << ratio;
        }
    }
}

TEST(SecurityLegend, HighContrastRunsFromYellowToDarkBlue)
{
    RecordingBox box{53, 15, {}};
    DrawSecurityLegendOn(box, true);
    ASSERT_EQ(box.lines.size(), 54u);
    EXPECT_EQ(Colour::fromBgr(box.lines.front().rgb), Colour(253, 231, 37));
    EXPECT_EQ(Colour::fromBgr(box.lines.back().rgb), Colour(53, 95, 141));
}

} // namespace
