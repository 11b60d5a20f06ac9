#include "interact/wheelzoom.h"

#include "toolkit/convert.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace nav {

int WheelAccumulator::Add(int angleDelta)
{
    // Gathered in 64 bits so no run of deltas can wrap.
    const int64_t sum = int64_t(m_rest) + angleDelta;
    const int64_t notches = sum / WheelNotch; // towards zero: a part notch stays
    m_rest = int(sum - notches * WheelNotch);
    return int(std::clamp<int64_t>(notches, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

namespace {

constexpr double Min32 = std::numeric_limits<int32_t>::min(), Max32 = std::numeric_limits<int32_t>::max();

// The whole offset near `exact` whose projected point, by `project`, lands
// nearest to `target`; the neighbours either side are tried because the
// projection rounds. False when that offset does not fit in 32 bits.
template <class Project>
bool nearestOffset(double exact, double target, Project project, int32_t& offset)
{
    // Far beyond 32 bits no neighbour can fit (and adding 1 would no longer count).
    if (!std::isfinite(exact) || std::fabs(exact) > 4.0 * Max32)
        return false;
    double best = 0, bestErr = std::numeric_limits<double>::infinity();
    for (double o = std::floor(exact) - 1; o <= std::floor(exact) + 2; ++o) {
        const double e = std::fabs(project(o) - target);
        if (e < bestErr) {
            bestErr = e;
            best = o;
        }
    }
    if (!std::isfinite(bestErr) || best < Min32 || best > Max32)
        return false;
    offset = int32_t(best);
    return true;
}

} // namespace

bool ZoomAtPointer(ViewState& view, int notches, double x, double y, float width, float height)
{
    const double zoom = view.zoom;
    if (notches == 0 || zoom == 0 || !std::isfinite(zoom) || !std::isfinite(x) || !std::isfinite(y))
        return false;
    double next = zoom;
    for (int i = 0; i < std::abs(notches); ++i) {
        next = notches > 0 ? next * WheelZoomFactor : next / WheelZoomFactor;
        if (!std::isfinite(next) || next == 0)
            return false;
    }
    // The projection's centres: x keeps its fraction, y is a whole twip.
    const double halfW = double(width / 2), halfH = double(height / 2);
    const double cx = halfW + double(view.offsetX) * zoom;
    const double cy = double(conv::ToInt32Saturated(halfH + double(view.offsetY) * zoom));
    // The map point under the pointer now, in fractional map units.
    const double mapX = (x - cx) / zoom, mapY = (y - cy) / zoom;
    if (!std::isfinite(mapX) || !std::isfinite(mapY))
        return false;
    int32_t ox = 0, oy = 0;
    const bool found =
        nearestOffset((x - halfW) / next - mapX, x,
                      [&](double o) { return (halfW + o * next) + mapX * next; }, ox) &&
        nearestOffset((y - halfH) / next - mapY, y,
                      [&](double o) { return mapY * next + double(conv::ToInt32Saturated(halfH + o * next)); }, oy);
    if (!found)
        return false;
    view.zoom = next;
    view.offsetX = ox;
    view.offsetY = oy;
    return true;
}

} // namespace nav
