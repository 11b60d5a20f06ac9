#pragma once
// Number conversions shared by every part of the program.
// Floating point to integer rounds to the nearest integer, halves to even;
// an integer that does not fit its width is an OverflowError.
#include <cstdint>
#include <string>
#include <string_view>

namespace conv {

// Nearest integer as a double, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
double RoundHalfEven(double v);

// Round half to even into 32 / 16 bits; NaN or out of range throws OverflowError.
int32_t ToInt32(double v);
int16_t ToInt16(double v);

// Same rounding, but out-of-range results stick at the nearest 32-bit limit.
int32_t ToInt32Saturated(double v);

// Integer addition that throws OverflowError when the 32-bit result would wrap.
int32_t AddInt32(int32_t a, int32_t b);

// Text to number: leading blanks are skipped, the longest leading decimal number
// is read ("12abc" -> 12); a text with no number gives 0.
double TextToNumber(std::string_view text);

// The general conversion of a double to text: shortest form with at most 15
// significant digits, no trailing zeros, "0.5" not ".5", "-1" not "-1.0", with
// the decimal separator of the user's regional settings (the C locale's).
std::string DoubleToText(double v);
// The same text, appended to `out` (no allocation of its own).
void AppendDoubleText(double v, std::string& out);

// Decimal text of an integer, '-' for negatives, no blanks.
std::string IntToText(int64_t v);

} // namespace conv
