#pragma once
// Views chosen for the map: one that shows every system, one centred on a system.
#include "view/viewstate.h"

#include <cstddef>
#include <cstdint>

// The start-up zoom, kept for a map whose systems are all at one point when
// the current zoom is of no use (0, negative or not finite).
constexpr double FitFallbackZoom = 0.25;

// Sets the zoom and offsets so that every map position (mapX[i], mapY[i])
// projects inside a picture of width x height twips with a margin of about 5 %
// on each side. Systems all at one point keep the current zoom (when positive
// and finite, and small enough to hold the point inside) and sit in the
// middle. With no systems or an empty picture the view is left as it is and
// the result is false.
bool FitView(ViewState& view, const int32_t* mapX, const int32_t* mapY, size_t count, float width, float height);

// Puts the map position (mapX, mapY) in the middle of a picture of width x
// height twips, keeping the zoom where it can. The projection holds the
// picture's centre, offset times zoom, within 32 bits; a position too far out
// for that at the current zoom is shown at the closest zoom that still puts it
// in the middle, so the position is always on the picture. Offsets beyond 32
// bits hold at the limits.
void CentreView(ViewState& view, int32_t mapX, int32_t mapY, float width, float height);

// The map positions of SolarSystem-like records, read with a stride (in
// int32_t units) so either packed arrays (stride 1) or the fields of records
// can be passed.
bool FitView(ViewState& view, const int32_t* mapX, const int32_t* mapY, size_t count, size_t stride, float width,
             float height);
