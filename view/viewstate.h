#pragma once
// Where the map is looked at from, and the projection of map units onto the
// map picture in twips.
#include "data/mapdata.h"
#include "view/screenpositions.h"

#include <cstdint>
#include <vector>

struct ViewState {
    double zoom = 0.25;      // twips per map unit
    int32_t offsetX = 2540;  // map units, the view centre's shift
    int32_t offsetY = -1000;
};

// Writes the screen position of every system into `out` (resized to the
// catalogue): the picture's centre (width and height in twips) shifted by the
// offset, plus the map position, all scaled by the zoom; rounded to the
// nearest twip, halves to even. Positions beyond the 32-bit range stick at its
// limits. One pass; allocates only when the catalogue's size changed.
void ProjectSystems(const std::vector<SolarSystem>& systems, const ViewState& v, float width, float height,
                    ScreenPositions& out);
