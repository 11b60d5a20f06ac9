/*
 * Checks the conv:: number helpers: rounding to integers with ties going to the even neighbour,
 * overflow reported as OverflowError or clamped on request, reading the leading number of a text,
 * and writing a double in at most 15 significant digits with the regional decimal separator.
 */
#include "toolkit/convert.h"
#include "tests/fixtures/commalocale.h"
#include "toolkit/error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(Convert, RoundsHalfToEven)
{
    struct Case { double in; int32_t out; };
    // Only exact halves go to the even side: 2382.5 gives 2382 but 1017.5 gives 1018, and 2.4999
    // is no tie, so it gives 2.
    for (const Case c : {Case{2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {0.5, 0}, {1.5, 2}, {2.4999, 2}, {-0.5, 0},
                         {1017.5, 1018}, {2382.5, 2382}, {1019.5, 1020}})
        EXPECT_EQ(conv::ToInt32(c.in), c.out) << c.in;
}

TEST(Convert, IntegerWidthsOverflow)
{
    EXPECT_EQ(conv::ToInt16(32767.4), 32767);
    EXPECT_EQ(conv::ToInt16(-32768.5), -32768); // halves to even stays in range
    // 32767.5 rounds to the even 32768, one past the Int16 top, so the range is checked after
    // rounding.
    EXPECT_THROW(conv::ToInt16(32767.5), OverflowError);
    EXPECT_THROW(conv::ToInt16(-32769), OverflowError);
    EXPECT_EQ(conv::ToInt32(2147483647.0), 2147483647);
    EXPECT_THROW(conv::ToInt32(2147483647.5), OverflowError);
    // NaN has no integer value and counts as an overflow.
    EXPECT_THROW(conv::ToInt32(std::nan("")), OverflowError);
    EXPECT_THROW(conv::AddInt32(2147483647, 1), OverflowError);
    EXPECT_EQ(conv::AddInt32(-5, 3), -2);
}

TEST(Convert, SaturatesWhereAsked)
{
    EXPECT_EQ(conv::ToInt32Saturated(1e300), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(conv::ToInt32Saturated(-1e300), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(conv::ToInt32Saturated(2.5), 2);
}

TEST(Convert, TextToNumberReadsTheLeadingNumber)
{
    struct Case { const char* in; double out; };
    for (const Case c : {Case{"0", 0}, {"142", 142}, {"  -7", -7}, {"12abc", 12}, {"abc", 0}, {"", 0}, {"2.5", 2.5},
                         {"-0.5e1", -5}})
        EXPECT_DOUBLE_EQ(conv::TextToNumber(c.in), c.out) << c.in;
}

TEST(Convert, DoubleToTextIsShortestUpTo15Digits)
{
    struct Case { double in; const char* out; };
    // Beyond 15 digits 1/3 is cut; very large or small values switch to an upper-case E with a
    // signed two-digit exponent, and -0.0 loses its sign.
    for (const Case c : {Case{0.5, "0.5"}, {-1, "-1"}, {0, "0"}, {-0.0, "0"}, {0.45, "0.45"}, {0.1, "0.1"},
                         {1.0 / 3, "0.333333333333333"}, {-0.25, "-0.25"}, {123456789012345.0, "123456789012345"},
                         {1e20, "1E+20"}, {2.5e-7, "2.5E-07"}})
        EXPECT_EQ(conv::DoubleToText(c.in), c.out) << c.in;
    EXPECT_EQ(conv::IntToText(-5), "-5");
}

TEST(Convert, DoubleToTextUsesTheRegionalDecimalSeparator)
{
    CommaLocale comma;
    std::string why;
    if (!comma.enter(why))
        GTEST_SKIP() << why;
    EXPECT_EQ(conv::DoubleToText(0.45), "0,45");
    EXPECT_EQ(conv::DoubleToText(-1), "-1");
    EXPECT_EQ(conv::DoubleToText(2.5e-7), "2,5E-07");
    std::string appended = "x";
    conv::AppendDoubleText(-0.5, appended);
    EXPECT_EQ(appended, "x-0,5");
}
