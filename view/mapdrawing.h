#pragma once
// The map picture: jumps as one-pixel lines, stars as points, redrawn whole
// into the picture box's image each time.
#include "data/mapdata.h"
#include "toolkit/picturebox.h"
#include "view/raster.h"
#include "view/screenpositions.h"
#include "view/viewstate.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

struct MapDisplay {
    int starDisplay = 0;                           // 0 Default, 1 Luminosity, 2 Security Level
    std::array<bool, 3> jumpTypeShown{true, true, true}; // by JumpType
    bool highContrast = false; // security stars in the high-contrast scale
    bool density = false; // stars by how many share a pixel (RasterScene::density)
};

// Additions drawn into the map picture at fixed places of each redraw: the
// route goes over the jumps and under the stars, names go over the stars.
// Each is optional; with none set the picture is the plain map.
struct MapOverlays {
    // After the jumps (also on stars-only redraws), before the stars.
    std::function<void(PictureBox&, const ScreenPositions&)> underStars;
    // After the stars and before `overStars`, in order: rings that mark sets
    // of systems (found ones, reachable ones). Each owner appends its own.
    std::vector<std::function<void(PictureBox&, const ScreenPositions&)>> marks;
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
                 int starDisplay, bool highContrast = false);

// The map's raster on every core (BandRaster, the same picture bit for bit),
// with each star display's colours worked out once per catalogue.
class MapRaster {
public:
    explicit MapRaster(unsigned workers = 0) : m_bands(workers) {}
    BandRaster& bands() { return m_bands; }
    // One colour per system for the luminosity and security displays, one
    // colour for all under the default display.
    std::span<const QRgb> starColours(const std::vector<SolarSystem>& systems, int starDisplay,
                                      bool highContrast = false);
    // Drops the colours kept for a catalogue that is gone: a new one may sit
    // at the same address with the same count.
    void ForgetCatalogue();

private:
    BandRaster m_bands;
    // By display; the last is the high-contrast security display.
    std::array<std::vector<QRgb>, 4> m_colours;
    std::array<const SolarSystem*, 4> m_for{};
    std::array<size_t, 4> m_count{};
};

// Clears the picture and draws the map from the positions of the last
// projection: the jumps (unless skipJumps), the overlay under the stars, the
// stars, the overlay over them. On every core with a raster, else on this one.
void DrawMap(PictureBox& pic, const std::vector<SolarSystem>& systems, const ScreenPositions& positions,
             const std::vector<Jump>& jumps, const std::array<uint32_t, 3>& jumpColors, const MapDisplay& display,
             bool skipJumps, const MapOverlays& overlays = {}, MapRaster* raster = nullptr);

// The projection of every system for the picture's size into `positions`.
void ProjectMap(const PictureBox& pic, const std::vector<SolarSystem>& systems, const ViewState& view,
                ScreenPositions& positions);
// The same from the systems' packed map positions.
void ProjectMap(const PictureBox& pic, std::span<const int32_t> mapXs, std::span<const int32_t> mapYs,
                const ViewState& view, ScreenPositions& positions);

// The whole map: clears the picture, projects the systems for its size into
// `positions`, draws the jumps (unless skipJumps) and then the stars on top.
// Allocates nothing once `positions` has the catalogue's size.
void RenderMap(PictureBox& pic, const std::vector<SolarSystem>& systems, ScreenPositions& positions,
               const std::vector<Jump>& jumps, const std::array<uint32_t, 3>& jumpColors, const ViewState& view,
               const MapDisplay& display, bool skipJumps, const MapOverlays& overlays = {},
               MapRaster* raster = nullptr);
