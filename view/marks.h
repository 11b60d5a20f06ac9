#pragma once
// Rings that mark a set of systems on the map picture (found ones, search
// results), drawn into the picture after the stars so they show at any zoom.
#include "toolkit/picturebox.h"
#include "view/screenpositions.h"

#include <cstdint>
#include <span>

// R255 G0 B255 as R + 256*G + 65536*B.
constexpr uint32_t MarkColor = 255 + 65536 * 255;

// A ring the size of the selection marker (a 60 x 60 twips circle outline,
// placed as the marker is) around each listed system whose star is inside the
// picture; rings of stars near an edge are cut there. One pass over the
// listed systems' screen positions; every index must be valid.
void DrawMarks(PictureBox& pic, std::span<const int32_t> systems, const ScreenPositions& at,
               uint32_t color = MarkColor);
