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
// all in RouteColor and clipped to the picture. The start's ring is twice as
// wide (120 twips) and the end's is filled, so the route's direction shows.
// `x` and `y` are the systems' screen positions in twips, indexed by system;
// every index must be valid.
void DrawRoute(PictureBox& pic, std::span<const int32_t> route, std::span<const int32_t> waypoints,
               const int32_t* x, const int32_t* y);

// A 60 x 60 twips ring in RouteColor round each of `systems` (the reach of a
// system), clipped to the picture. Each ring is stamped from pixels worked out
// once, so a reach of a million systems costs little next to the stars.
void DrawReach(PictureBox& pic, std::span<const int32_t> systems, const int32_t* x, const int32_t* y);
