#pragma once
// The arithmetic of the map's pointer and key handlers, on plain values.
#include "view/screenpositions.h"
#include "view/viewstate.h"

#include <cstdint>
#include <vector>

namespace nav {

// Key codes the map's key handler acts on.
enum Key : int { Left = 37, Up = 38, Right = 39, Down = 40, KeypadPlus = 107, KeypadMinus = 109 };

// The hover hit test: the index of the system whose projected screen position
// is nearest to (x, y), twips; the lowest index wins a tie; when none is
// nearer than `within` (the map's width), system 0.
int32_t NearestSystem(const ScreenPositions& positions, double x, double y, double within);

// One pan step on one axis: offset + delta / zoom, nearest integer, halves to
// even. A zoom of 0 cannot divide: RuntimeError; a result outside 32 bits:
// OverflowError (the step is skipped and the offset stays).
int32_t PanOffset(int32_t offset, double delta, double zoom);

// One zoom-gesture step for a vertical pointer movement dy: down zooms in by
// 1.125, up or none zooms out; a zoom that ends up negative becomes 0.01. A
// result that is not finite, or a non-zero zoom that would underflow to 0,
// leaves the zoom as it was.
double ZoomGestureStep(double zoom, double dy);

// One key step: arrows move by 1000 map units, keypad plus and minus change
// the zoom by 0.1; other keys change nothing. Offsets hold at the 32-bit
// limits; a zoom step that would not be finite leaves the zoom as it was.
void KeyStep(int keyCode, ViewState& view);

} // namespace nav
