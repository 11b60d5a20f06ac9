#include "view/colors.h"

#include <cmath>

namespace {

// Rounded to the nearest, halves to even, and held within 0..255; NaN is 0.
// Adding and taking away 1.5 * 2^52 leaves the nearest integer under the
// default rounding, without a library call in the per-star path (the sum is
// not folded away without fast-math).
inline uint32_t component(double c)
{
    if (!(c > 0.5))
        return 0;
    if (c > 254.5)
        return 255;
    constexpr double Shift = 6755399441055744.0;
    return uint32_t((c + Shift) - Shift);
}

inline uint32_t rgb(double r, double g, double b)
{
    return component(r) + 256u * component(g) + 65536u * component(b);
}

} // namespace

uint32_t StarColor(double value, int32_t scheme)
{
    switch (scheme) {
    case 0: {
        const double step = 110.0 / 20.0;
        return rgb(step * value + 100, step * value + 100, step * value + 140);
    }
    case 1:
        return rgb(256 - (value + 1) * 128, (value + 1) * 128, 256 - std::abs(value) * 256);
    default:
        return DefaultStarColor;
    }
}

uint32_t HighContrastSecurityColor(double security)
{
    // viridis at 0.3, 0.4, ..., 1.0.
    static constexpr double Stops[8][3] = {{53, 95, 141},  {42, 120, 142}, {33, 145, 140}, {34, 168, 132},
                                           {68, 191, 112}, {122, 209, 81}, {189, 223, 38}, {253, 231, 37}};
    const double v = security >= -1 ? (security <= 1 ? security : 1) : -1; // NaN fails both: -1
    const double at = (v + 1) / 2 * 7; // 0..7 along the stops
    const int i = at >= 7 ? 6 : int(at);
    const double f = at - i;
    const auto mix = [&](int c) { return Stops[i][c] + (Stops[i + 1][c] - Stops[i][c]) * f; };
    return rgb(mix(0), mix(1), mix(2));
}
