#include "view/viewstate.h"

#include "toolkit/convert.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

// conv::ToInt32Saturated without a library call: a value beyond the 32-bit
// range is clamped to its limit (a whole number, so rounding keeps it), and
// adding and taking away 1.5 * 2^52 rounds to the nearest, halves to even, as
// nearbyint does in the default rounding mode.
inline int32_t saturated(double v)
{
    if (v != v)
        return 0;
    constexpr double lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
    const double c = v < lo ? lo : v > hi ? hi : v;
    return static_cast<int32_t>((c + 6755399441055744.0) - 6755399441055744.0);
}

} // namespace

Projection::Projection(const ViewState& v, float width, float height)
    : zoom(v.zoom),
      // The horizontal centre keeps its fraction; the vertical one is a whole twip.
      cx(double(width / 2) + double(v.offsetX) * v.zoom),
      cy(double(conv::ToInt32Saturated(double(height / 2) + double(v.offsetY) * v.zoom)))
{
}

int32_t Projection::x(double mapX) const { return saturated(cx + mapX * zoom); }

int32_t Projection::y(double mapY) const { return saturated(mapY * zoom + cy); }

void ProjectSystems(const std::vector<SolarSystem>& systems, const ViewState& v, float width, float height,
                    ScreenPositions& out)
{
    const Projection p(v, width, height);
    const double zoom = p.zoom, cx = p.cx, cy = p.cy;
    const size_t n = systems.size();
    out.resize(n);
    const SolarSystem* s = systems.data();
    int32_t* xs = out.xs();
    int32_t* ys = out.ys();
    for (size_t i = 0; i < n; ++i) {
        xs[i] = saturated(cx + double(s[i].mapX) * zoom);
        ys[i] = saturated(double(s[i].mapY) * zoom + cy);
    }
}

void ProjectSystems(std::span<const int32_t> mapXs, std::span<const int32_t> mapYs, const ViewState& v,
                    float width, float height, ScreenPositions& out)
{
    const Projection p(v, width, height);
    const double zoom = p.zoom, cx = p.cx, cy = p.cy;
    const size_t n = std::min(mapXs.size(), mapYs.size());
    out.resize(n);
    const int32_t* mx = mapXs.data();
    const int32_t* my = mapYs.data();
    int32_t* xs = out.xs();
    int32_t* ys = out.ys();
    for (size_t i = 0; i < n; ++i) {
        xs[i] = saturated(cx + double(mx[i]) * zoom);
        ys[i] = saturated(double(my[i]) * zoom + cy);
    }
}
