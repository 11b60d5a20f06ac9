#pragma once
// Wheel zoom about the pointer: notches from wheel angle deltas, and the view
// that keeps the map point under the pointer where it is.
#include "view/viewstate.h"

#include <cstdint>

namespace nav {

// One wheel notch is 120 angle units; each notch zooms by this factor.
constexpr int WheelNotch = 120;
constexpr double WheelZoomFactor = 1.25;

// Adds up wheel angle deltas; fine trackpad steps count once they make a
// whole notch, and a turn back takes away what was gathered.
class WheelAccumulator {
public:
    // Adds a delta and returns the whole notches it completes (up positive);
    // the rest is kept for the next delta.
    int Add(int angleDelta);
    void Reset() { m_rest = 0; }
    int rest() const { return m_rest; }

private:
    int m_rest = 0;
};

// Zooms by WheelZoomFactor per notch (positive notches zoom in) about the
// pointer at (x, y), twips on a picture of width x height twips. The new
// offsets are whole map units chosen with the projection's own arithmetic, so
// the map point under the pointer stays under it within a pixel (within half a
// map unit where one unit is wider than that). A zoom of 0, a result that is
// not finite or is 0, or an offset beyond 32 bits leaves the view unchanged and
// returns false.
bool ZoomAtPointer(ViewState& view, int notches, double x, double y, float width, float height);

} // namespace nav
