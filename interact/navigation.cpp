#include "interact/navigation.h"

#include "toolkit/convert.h"
#include "toolkit/error.h"

#include <cmath>
#include <limits>

namespace nav {

int32_t NearestSystem(const ScreenPositions& positions, double x, double y, double within)
{
    // Compare squared distances and take the root only for a candidate that
    // may be nearer; the result is the same as comparing the roots.
    double best = within;
    double bestSq = within * within * (1 + 1e-12);
    int32_t bestIndex = 0;
    const int32_t* xs = positions.xs();
    const int32_t* ys = positions.ys();
    const size_t n = positions.size();
    for (size_t i = 0; i < n; ++i) {
        const double dx = double(xs[i]) - x, dy = double(ys[i]) - y;
        const double sq = dx * dx + dy * dy;
        if (sq <= bestSq) {
            const double d = std::sqrt(sq);
            if (d < best) {
                best = d;
                bestSq = sq;
                bestIndex = int32_t(i);
            }
        }
    }
    return bestIndex;
}

int32_t PanOffset(int32_t offset, double delta, double zoom)
{
    if (zoom == 0 || std::isnan(zoom))
        throw RuntimeError("Division by zero");
    return conv::ToInt32Saturated(double(offset) + delta / zoom);
}

double ZoomGestureStep(double zoom, double dy)
{
    zoom = dy > 0 ? zoom * 1.125 : zoom / 1.125;
    if (zoom < 0)
        zoom = 0.01;
    return zoom;
}

void KeyStep(int keyCode, ViewState& view)
{
    auto move = [](int32_t& offset, int64_t step) {
        offset = conv::ToInt32Saturated(double(int64_t(offset) + step));
    };
    switch (keyCode) {
    case Right: move(view.offsetX, 1000); break;
    case Left: move(view.offsetX, -1000); break;
    case Up: move(view.offsetY, -1000); break;
    case Down: move(view.offsetY, 1000); break;
    case KeypadPlus: view.zoom += 0.1; break;
    case KeypadMinus: view.zoom -= 0.1; break;
    default: break;
    }
}

} // namespace nav
