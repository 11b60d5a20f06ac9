/*
 * Checks the star colour functions against fixed expectations: StarColor per scheme and value, the
 * default colour, and the high-contrast jump and security colours. Colours are packed with red in
 * the low byte, green next and blue in bits 16 to 23. The high-contrast checks use WCAG relative
 * luminance and contrast against black. They also use the CIE76 difference in CIELAB after a
 * colour-vision matrix is applied in linear RGB, so jump colours stay apart from each other and
 * from the marker colours.
 */
#include "view/colors.h"
#include "tests/fixtures/printing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

namespace {

struct ColourCase {
    int32_t scheme;
    double value;
    Colour expected;
};

constexpr double Inf = std::numeric_limits<double>::infinity();
const double NaN = std::numeric_limits<double>::quiet_NaN();

// Scheme 1 is security and scheme 0 is luminosity; every other scheme gives the default colour.
// For example, security 0 gives {128, 128, 255}. A NaN value gives black under both schemes 0 and
// 1.
const ColourCase colourCases[] = {
    // Security: red over blue to green.
    {1, -1, {255, 0, 0}},
    {1, -0.5, {192, 64, 128}},
    {1, 0, {128, 128, 255}},
    {1, 0.1, {115, 141, 230}},
    {1, 0.5, {64, 192, 128}},
    {1, 1, {0, 255, 0}},
    {1, -0.99609375, {255, 0, 1}},   // 255.5 held at 255, 0.5 to even 0
    {1, -0.98828125, {254, 2, 3}},   // 254.5 and 1.5 to even
    // Security beyond -1..1 stays within 0..255.
    {1, 5, {0, 255, 0}},
    {1, -5, {255, 0, 0}},
    {1, 1e300, {0, 255, 0}},
    {1, -1e300, {255, 0, 0}},
    {1, Inf, {0, 255, 0}},
    {1, NaN, {0, 0, 0}},
    // Luminosity: grey-blue to white.
    {0, 0, {100, 100, 140}},
    {0, 1, {106, 106, 146}},
    {0, 10, {155, 155, 195}},
    {0, 20, {210, 210, 250}},
    {0, 30, {255, 255, 255}},
    {0, -1000, {0, 0, 0}},
    {0, 1e9, {255, 255, 255}},
    {0, -Inf, {0, 0, 0}},
    {0, NaN, {0, 0, 0}},
    // Any other scheme is the default colour, whatever the value.
    {2, 0, {170, 170, 221}},
    {2, 1e300, {170, 170, 221}},
    {2, NaN, {170, 170, 221}},
    {-1, 0.5, {170, 170, 221}},
    {99, -1, {170, 170, 221}},
};

class StarColours : public ::testing::TestWithParam<ColourCase> {};

TEST_P(StarColours, ComponentsRoundedAndHeldInRange)
{
    const ColourCase& c = GetParam();
    EXPECT_EQ(Colour::fromBgr(StarColor(c.value, c.scheme)), c.expected) << "scheme " << c.scheme << ", value " << c.value;
}

INSTANTIATE_TEST_SUITE_P(Table, StarColours, ::testing::ValuesIn(colourCases));

TEST(StarColours, DefaultIsGreyBlue)
{
    EXPECT_EQ(Colour::fromBgr(DefaultStarColor), Colour(170, 170, 221));
    // 221 * 65536 + 170 * 256 + 170 = 14527146, which shows blue is stored in the high byte.
    EXPECT_EQ(DefaultStarColor, 14527146u);
}

// ---- High contrast ----

double linear(uint32_t c8)
{
    // Decodes an 8-bit sRGB component to linear light. For example, 10 gives 0.0392, which is at
    // or below 0.04045, so the linear part c / 12.92 applies.
    const double c = c8 / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

std::array<double, 3> linearRgb(uint32_t bgr)
{
    return {linear(bgr & 0xff), linear((bgr >> 8) & 0xff), linear((bgr >> 16) & 0xff)};
}

// WCAG 2 relative luminance and contrast ratio.
double luminance(uint32_t bgr)
{
    const auto [r, g, b] = linearRgb(bgr);
    // Weights the linear red, green and blue by 0.2126, 0.7152 and 0.0722.
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
}

// Black has luminance 0, so the ratio is (L + 0.05) / 0.05. A ratio of 3:1 therefore needs L to be
// at least 0.1.
double contrastOnBlack(uint32_t bgr) { return (luminance(bgr) + 0.05) / 0.05; }

using Matrix = std::array<std::array<double, 3>, 3>;

// CIELAB (D65) of a linear RGB colour.
std::array<double, 3> lab(const std::array<double, 3>& c)
{
    // Converts linear RGB to XYZ. The values are then normalised by the D65 white point (0.95047,
    // 1, 1.08883), and f takes a cube root above 0.008856 or follows a straight line below it.
    const double x = 0.4124 * c[0] + 0.3576 * c[1] + 0.1805 * c[2];
    const double y = 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
    const double z = 0.0193 * c[0] + 0.1192 * c[1] + 0.9505 * c[2];
    const auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; };
    const double fx = f(x / 0.95047), fy = f(y), fz = f(z / 1.08883);
    return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

// The colour difference (CIE76) between two colours as a viewer with the
// given colour vision sees them.
double seenDifference(uint32_t a, uint32_t b, const Matrix& vision)
{
    // A simulated colour can fall outside the gamut, so each channel is clamped to 0..1 before the
    // conversion to Lab.
    const auto seen = [&](uint32_t bgr) {
        const auto c = linearRgb(bgr);
        std::array<double, 3> out{};
        for (size_t i = 0; i < 3; ++i)
            out[i] = std::clamp(vision[i][0] * c[0] + vision[i][1] * c[1] + vision[i][2] * c[2], 0.0, 1.0);
        return lab(out);
    };
    const auto la = seen(a), lb = seen(b);
    return std::hypot(la[0] - lb[0], la[1] - lb[1], la[2] - lb[2]);
}

TEST(HighContrastColours, JumpsStandOutOnBlack)
{
    for (size_t t = 0; t < 3; ++t)
        EXPECT_GE(contrastOnBlack(HighContrastJumpColors[t]), 3.0) << Colour::fromBgr(HighContrastJumpColors[t]);
}

TEST(HighContrastColours, JumpTypesStayApartForEveryColourVision)
{
    // Full dichromacies simulated in linear RGB (Machado, Oliveira and
    // Fernandes 2009, severity 1), and normal vision.
    const std::pair<const char*, Matrix> visions[] = {
        {"normal", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
        {"protanopia",
         {{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}}},
        {"deuteranopia",
         {{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}}},
        {"tritanopia",
         {{{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}}},
    };
    // The markers drawn over jumps: selection, hover, route, find marks.
    const uint32_t markers[] = {255 + 256 * 255, 128 + 256 * 255 + 65536 * 255, 255 + 256 * 128, 255 + 65536 * 255};
    // Under each vision, every pair of jump types, and every jump type against each marker, must
    // differ by at least 15.
    for (const auto& [name, vision] : visions) {
        for (size_t a = 0; a < 3; ++a) {
            for (size_t b = a + 1; b < 3; ++b)
                EXPECT_GE(seenDifference(HighContrastJumpColors[a], HighContrastJumpColors[b], vision), 15.0)
                    << name << ": jump types " << a << " and " << b;
            for (uint32_t m : markers)
                EXPECT_GE(seenDifference(HighContrastJumpColors[a], m, vision), 15.0)
                    << name << ": jump type " << a << " and marker " << Colour::fromBgr(m);
        }
    }
}

TEST(HighContrastColours, SecurityScaleIsViridisFromDarkBlueToYellow)
{
    // Values past either end clamp to it, and NaN gives the dark blue of -1.
    const std::pair<double, Colour> cases[] = {
        {-1, {53, 95, 141}},   {1, {253, 231, 37}},  {0, {51, 180, 122}}, // half way from 0.6 to 0.7
        {-5, {53, 95, 141}},   {5, {253, 231, 37}},  {-std::numeric_limits<double>::infinity(), {53, 95, 141}},
        {NaN, {53, 95, 141}},  {Inf, {253, 231, 37}},
    };
    for (const auto& [value, colour] : cases)
        EXPECT_EQ(Colour::fromBgr(HighContrastSecurityColor(value)), colour) << value;
    // Sequential: lighter with every tenth up (within whole-unit rounding on
    // the way), and never below 3:1 on black.
    double last = 0, lastTenth = 0;
    // Steps by 0.01 from -1 to 1. Between steps luminance may fall by at most 0.001. At each tenth
    // it must rise by more than 0.005 over the previous tenth; lastTenth starts at 0, so at i = 0
    // luminance only has to exceed 0.005.
    for (int i = 0; i <= 200; ++i) {
        const uint32_t c = HighContrastSecurityColor(-1 + i / 100.0);
        EXPECT_GE(luminance(c), last - 0.001) << i;
        if (i % 10 == 0) {
            EXPECT_GT(luminance(c), lastTenth + 0.005) << i;
            lastTenth = luminance(c);
        }
        EXPECT_GE(contrastOnBlack(c), 3.0) << i;
        last = luminance(c);
    }
}

TEST(HighContrastColours, ClearedIsTodaysScale)
{
    // With the second argument false, SecurityColor must match scheme 1 of StarColor, NaN
    // included.
    for (double v : {-1.0, -0.5, 0.0, 0.1, 1.0, NaN})
        EXPECT_EQ(SecurityColor(v, false), StarColor(v, 1)) << v;
}

} // namespace
