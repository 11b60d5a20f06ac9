/*
 * Converts between doubles, integers and text, rounding halves to even: 2.5 gives 2 and 3.5 gives
 * 4. Integer conversions either throw OverflowError or, in the saturated form, clamp to the int32
 * limits. Text is read from its longest numeric prefix and written with 15 significant digits.
 */
#include "toolkit/convert.h"

#include "toolkit/error.h"

#include <charconv>
#include <cmath>
#include <clocale>
#include <cstdio>
#include <limits>

namespace conv {

double RoundHalfEven(double v)
{
    // nearbyint follows the default rounding mode, which is to-nearest-even.
    return std::nearbyint(v);
}

int32_t ToInt32(double v)
{
    const double r = RoundHalfEven(v);
    // The negated range test also throws for NaN, for which both comparisons are false.
    if (!(r >= std::numeric_limits<int32_t>::min() && r <= std::numeric_limits<int32_t>::max()))
        throw OverflowError();
    return static_cast<int32_t>(r);
}

int16_t ToInt16(double v)
{
    const double r = RoundHalfEven(v);
    if (!(r >= std::numeric_limits<int16_t>::min() && r <= std::numeric_limits<int16_t>::max()))
        throw OverflowError();
    return static_cast<int16_t>(r);
}

int32_t ToInt32Saturated(double v)
{
    // NaN gives 0, and infinities give the nearer limit.
    if (std::isnan(v))
        return 0;
    const double r = RoundHalfEven(v);
    if (r <= std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    if (r >= std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(r);
}

int32_t AddInt32(int32_t a, int32_t b)
{
    int32_t r;
    if (__builtin_add_overflow(a, b, &r))
        throw OverflowError();
    return r;
}

double TextToNumber(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    // Take the longest prefix that still reads as a number.
    std::string s(text.substr(i));
    // Tries ever shorter prefixes: "12abc" fails at lengths 5 to 3 and returns 12 at length 2.
    // Text that does not start with a sign, dot or digit gives 0.
    for (size_t len = s.size(); len > 0; --len) {
        const char c = s[0];
        if (!(c == '-' || c == '+' || c == '.' || (c >= '0' && c <= '9')))
            break;
        double v = 0;
        const char* begin = s.data();
        // from_chars takes no leading plus sign, so it is skipped.
        if (*begin == '+')
            ++begin;
        auto [ptr, ec] = std::from_chars(begin, s.data() + len, v);
        if (ec == std::errc() && ptr == s.data() + len)
            return v;
        // A magnitude beyond double, such as 1e999, throws instead of falling back to a shorter
        // prefix.
        if (ec == std::errc::result_out_of_range)
            throw OverflowError();
    }
    return 0;
}

void AppendDoubleText(double v, std::string& out)
{
    if (v == 0) {
        out += '0'; // also for -0
        return;
    }
    char buf[40];
    if (!std::isfinite(v)) {
        std::snprintf(buf, sizeof buf, "%G", v);
        out += buf;
        return;
    }
    // 15 significant digits, shortest form, exponent letter as printf's %G
    // writes it; only the decimal separator comes from the regional settings.
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
    (void)ec;
    // For example, 0.1 + 0.2 prints as 0.3, and 1e20 as 1E+20.
    for (const char* p = buf; p != end; ++p) {
        if (*p == '.')
            out += localeconv()->decimal_point;
        else
            out += *p == 'e' ? 'E' : *p;
    }
}

std::string DoubleToText(double v)
{
    std::string s;
    AppendDoubleText(v, s);
    return s;
}

std::string IntToText(int64_t v)
{
    char buf[24];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v);
    (void)ec;
    return std::string(buf, ptr);
}

} // namespace conv
