#pragma once
// Waypoint files: the waypoints, the avoid list and the preference as a small
// JSON document of system identifiers and names, so a plan can be kept and
// opened again, also on another map.
#include "data/mapdata.h"
#include "route/routesearch.h"

#include <cstdint>
#include <string>
#include <vector>

struct WaypointPlan {
    std::vector<int32_t> waypoints; // indices into the catalogue
    std::vector<int32_t> avoided;
    RoutePreference preference = RoutePreference::Shortest;
};

// The document for a plan: {"starmapWaypoints": 1, "preference": "Shortest",
// "waypoints": [{"id": ..., "name": ...}, ...], "avoid": [...]}.
std::string WaypointFileText(const std::vector<SolarSystem>& systems, const WaypointPlan& plan);

// Reads a document. A system is kept when the map has its identifier under
// the same name; the others are left out and their names (as the file gives
// them) listed in `missing`. A document that is not a waypoint file gives
// false, `error` says why, and `plan` is not touched.
bool ReadWaypointFile(const std::string& bytes, const std::vector<SolarSystem>& systems, WaypointPlan& plan,
                      std::vector<std::string>& missing, std::string& error);
