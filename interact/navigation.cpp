#include "interact/navigation.h"

#include "interact/hoverindex.h"

#include "toolkit/convert.h"
#include "toolkit/error.h"

#include <cmath>
#include <limits>

namespace nav {

int32_t NearestSystem(const ScreenPositions& positions, double x, double y, double within)
{
    return HoverIndex::Scan({positions.xs(), positions.size()}, {positions.ys(), positions.size()}, x, y, within);
}

int32_t PanOffset(int32_t offset, double delta, double zoom)
{
    if (zoom == 0 || std::isnan(zoom))
        throw RuntimeError("Division by zero");
    // Outside 32 bits the step fails, and the caller leaves the offset as it was.
    return conv::ToInt32(double(offset) + delta / zoom);
}

namespace {

// A zoom step whose result is not finite is abandoned: the map could never
// come back from it.
double keepFinite(double before, double after) { return std::isfinite(after) ? after : before; }

} // namespace

double ZoomGestureStep(double zoom, double dy)
{
    double next = dy > 0 ? zoom * 1.125 : zoom / 1.125;
    if (next < 0)
        next = 0.01;
    // Repeated division would also underflow to 0, which no later step leaves.
    if (next == 0 && zoom != 0)
        return zoom;
    return keepFinite(zoom, next);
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
    case KeypadPlus: view.zoom = keepFinite(view.zoom, view.zoom + 0.1); break;
    case KeypadMinus: view.zoom = keepFinite(view.zoom, view.zoom - 0.1); break;
    default: break;
    }
}

} // namespace nav
