#include "view/colors.h"
#include "tests/fixtures/printing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

struct ColourCase {
    int32_t scheme;
    double value;
    Colour expected;
};

constexpr double Inf = std::numeric_limits<double>::infinity();
const double NaN = std::numeric_limits<double>::quiet_NaN();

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
    EXPECT_EQ(DefaultStarColor, 14527146u);
}

} // namespace
