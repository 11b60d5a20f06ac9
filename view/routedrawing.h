#pragma once
// The planned route on the map picture: drawn after the jumps and before the
// stars, so the stars stay on top.
#include "toolkit/picturebox.h"

#include <cstdint>
#include <span>

// R255 G128 B0 as R + 256*G + 65536*B.
constexpr uint32_t RouteColor = 255 + 256 * 128;

// A line two pixels wide through the screen positions of `route` in order, and
// a ring (the selection marker's 60 x 60 twips circle) around each waypoint,
// all in RouteColor and clipped to the picture. `x` and `y` are the systems'
// screen positions in twips, indexed by system; every index must be valid.
void DrawRoute(PictureBox& pic, std::span<const int32_t> route, std::span<const int32_t> waypoints,
               const int32_t* x, const int32_t* y);
