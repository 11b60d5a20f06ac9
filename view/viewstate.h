#pragma once
// Where the map is looked at from, and the projection of map units onto the
// map picture in twips.
#include "data/mapdata.h"
#include "view/screenpositions.h"

#include <cstdint>
#include <span>
#include <vector>

struct ViewState {
    double zoom = 0.25;      // twips per map unit
    int32_t offsetX = 2540;  // map units, the view centre's shift
    int32_t offsetY = -1000;
};

// One view's projection onto a picture (width and height in twips), an axis
// at a time: the arithmetic ProjectSystems does for each system. Rounding and
// the 32-bit limits keep it monotonic in the map position, so the screen
// positions of a block of map units lie between those of its edges.
struct Projection {
    double zoom = 0, cx = 0, cy = 0;
    Projection(const ViewState& v, float width, float height);
    // Map units (any whole number, also beyond 32 bits) to screen twips.
    int32_t x(double mapX) const;
    int32_t y(double mapY) const;
};

// Writes the screen position of every system into `out` (resized to the
// catalogue): the picture's centre (width and height in twips) shifted by the
// offset, plus the map position, all scaled by the zoom; rounded to the
// nearest twip, halves to even. Positions beyond the 32-bit range stick at its
// limits. One pass; allocates only when the catalogue's size changed.
void ProjectSystems(const std::vector<SolarSystem>& systems, const ViewState& v, float width, float height,
                    ScreenPositions& out);

// The same from packed map positions (one per system, mapX and mapY apart):
// a pass that reads 8 bytes a system instead of its whole record.
void ProjectSystems(std::span<const int32_t> mapXs, std::span<const int32_t> mapYs, const ViewState& v,
                    float width, float height, ScreenPositions& out);
