#pragma once
// The map picture: jumps as one-pixel lines, stars as points, redrawn whole
// into the picture box's image each time.
#include "data/mapdata.h"
#include "toolkit/picturebox.h"
#include "view/screenpositions.h"
#include "view/viewstate.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

struct MapDisplay {
    int starDisplay = 0;                           // 0 Default, 1 Luminosity, 2 Security Level
    std::array<bool, 3> jumpTypeShown{true, true, true}; // by JumpType
};

// Additions drawn into the map picture at fixed places of each redraw: the
// route goes over the jumps and under the stars, names go over the stars.
// Each is optional; with none set the picture is the plain map.
struct MapOverlays {
    // After the jumps (also on stars-only redraws), before the stars.
    std::function<void(PictureBox&, const ScreenPositions&)> underStars;
    // After the stars; `skipJumps` tells a stars-only redraw (a drag step).
    std::function<void(PictureBox&, const ScreenPositions&, bool skipJumps)> overStars;
};

// Every jump of a shown type, in order, as a solid line in its type's colour
// between the screen positions (twips) of its two systems; clipped at the
// picture's edges. Jump indices must be valid positions.
void DrawJumps(PictureBox& pic, const ScreenPositions& positions, const std::vector<Jump>& jumps,
               const std::array<uint32_t, 3>& jumpColors, const std::array<bool, 3>& shown);

// Every star, in order, as one point at its screen position, coloured by the
// star display: default, luminosity or security. `positions` holds one
// position per system.
void DrawSystems(PictureBox& pic, const std::vector<SolarSystem>& systems, const ScreenPositions& positions,
                 int starDisplay);

// The whole map: clears the picture, projects the systems for its size into
// `positions`, draws the jumps (unless skipJumps) and then the stars on top.
// Allocates nothing once `positions` has the catalogue's size.
void RenderMap(PictureBox& pic, const std::vector<SolarSystem>& systems, ScreenPositions& positions,
               const std::vector<Jump>& jumps, const std::array<uint32_t, 3>& jumpColors, const ViewState& view,
               const MapDisplay& display, bool skipJumps, const MapOverlays& overlays = {});
