#include "view/fitview.h"

#include "toolkit/convert.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The share of the picture the map may take; the rest is the margin, half on each side.
constexpr double Fill = 0.9;

// The whole offset that puts the middle of [lo, hi] in the middle of the
// picture: -(lo + hi) / 2, halves to even, held at the 32-bit limits.
int32_t centringOffset(int64_t lo, int64_t hi)
{
    return conv::ToInt32Saturated(-double(lo + hi) / 2);
}

} // namespace

bool FitView(ViewState& view, const int32_t* mapX, const int32_t* mapY, size_t count, size_t stride, float width,
             float height)
{
    if (count == 0 || !(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height))
        return false;
    int64_t minX = mapX[0], maxX = mapX[0], minY = mapY[0], maxY = mapY[0];
    for (size_t i = 1, k = stride; i < count; ++i, k += stride) {
        minX = std::min<int64_t>(minX, mapX[k]);
        maxX = std::max<int64_t>(maxX, mapX[k]);
        minY = std::min<int64_t>(minY, mapY[k]);
        maxY = std::max<int64_t>(maxY, mapY[k]);
    }
    // One more unit than the spread: the offsets are whole units, so the map's
    // middle may sit up to half a unit (and at the 32-bit limits one unit) off
    // the picture's middle, and the one added unit pays for that.
    const double spanX = double(maxX - minX) + 1, spanY = double(maxY - minY) + 1;
    const double w = double(width), h = double(height);
    // Half a unit more again for the whole-twip rounding of the positions.
    double zoom = std::min(Fill * w / (spanX + 1), Fill * h / (spanY + 1));
    if (maxX == minX && maxY == minY) {
        // One point has no size to fit: keep looking as closely as before.
        const double keep = std::isfinite(view.zoom) && view.zoom > 0 ? view.zoom : FitFallbackZoom;
        zoom = std::min(keep, zoom);
    }
    const int32_t offsetX = centringOffset(minX, maxX), offsetY = centringOffset(minY, maxY);
    // The projection holds the vertical centre, offset times zoom, within 32
    // bits before it adds the map position; a map far from the origin is
    // therefore shown no closer than keeps that centre in range.
    if (offsetY != 0)
        zoom = std::min(zoom, (double(std::numeric_limits<int32_t>::max()) - h / 2 - 1) / std::fabs(double(offsetY)));
    if (!(zoom > 0) || !std::isfinite(zoom))
        return false;
    view.zoom = zoom;
    view.offsetX = offsetX;
    view.offsetY = offsetY;
    return true;
}

bool FitView(ViewState& view, const int32_t* mapX, const int32_t* mapY, size_t count, float width, float height)
{
    return FitView(view, mapX, mapY, count, 1, width, height);
}

void CentreView(ViewState& view, int32_t mapX, int32_t mapY, float width, float height)
{
    view.offsetX = conv::ToInt32Saturated(-double(mapX));
    view.offsetY = conv::ToInt32Saturated(-double(mapY));
    if (!std::isfinite(view.zoom))
        return;
    // The same bound as a fit keeps, on both axes: the vertical centre is held
    // within 32 bits, and the horizontal one then stays exact in doubles.
    const double Max = std::numeric_limits<int32_t>::max();
    double limit = std::numeric_limits<double>::infinity();
    if (view.offsetX != 0)
        limit = std::min(limit, (Max - std::fabs(double(width)) / 2 - 1) / std::fabs(double(view.offsetX)));
    if (view.offsetY != 0)
        limit = std::min(limit, (Max - std::fabs(double(height)) / 2 - 1) / std::fabs(double(view.offsetY)));
    if (limit > 0 && std::fabs(view.zoom) > limit)
        view.zoom = std::copysign(limit, view.zoom);
}
