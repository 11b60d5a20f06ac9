#pragma once
// The Route tab's logic on plain data: the waypoints, the avoid list and the
// preference, and from them the route, its rows and the label under the list.
// Each leg (one waypoint to the next) keeps its result: a change searches only
// the legs it touched, so the results are always current and a long plan stays
// cheap to edit.
#include "data/mapdata.h"
#include "route/routegraph.h"
#include "route/routesearch.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct RouteRow {
    int32_t system = 0; // index into SolarSystems, for selecting the row's system
    std::string number; // "#": 1 for the first waypoint
    std::string name;
    std::string security;
    std::string constellation;
    std::string region;
};

struct RouteResult {
    enum Status { None, Found, WaypointAvoided, NoRoute };
    Status status = None;          // None with fewer than two waypoints
    std::vector<int32_t> systems;  // the route when Found, waypoints included
    int32_t jumps = 0;
    int32_t from = -1, to = -1;    // NoRoute: the first pair that cannot be joined
    int32_t avoided = -1;          // WaypointAvoided: the first avoided waypoint
};

class RoutePlan {
public:
    // The graph is built here from the jumps loaded at start-up (the full
    // network); `systems` must outlive the plan.
    RoutePlan(const std::vector<SolarSystem>& systems, const std::vector<Jump>& jumps);
    // The search keeps a reference to the plan's own graph.
    RoutePlan(const RoutePlan&) = delete;
    RoutePlan& operator=(const RoutePlan&) = delete;

    const std::vector<int32_t>& Waypoints() const { return m_waypoints; }
    // Appends a system; an index outside the catalogue is refused (false).
    bool AddWaypoint(int32_t system);
    // Move the waypoint at `row` one place up / down, or remove it; false (and
    // no change) when there is no such row or nowhere to move.
    bool MoveUp(size_t row);
    bool MoveDown(size_t row);
    bool RemoveWaypoint(size_t row);
    void ClearWaypoints();

    const std::vector<int32_t>& Avoided() const { return m_avoided; }
    // Adds a system to the avoid list; one already there or outside the catalogue is refused.
    bool AddAvoided(int32_t system);
    bool RemoveAvoided(size_t row);

    RoutePreference Preference() const { return m_preference; }
    void SetPreference(RoutePreference preference);

    // The whole plan at once (for undo and for waypoint files); systems outside
    // the catalogue and repeats in the avoid list are left out. Legs whose ends
    // are already known keep their results.
    void SetState(const std::vector<int32_t>& waypoints, const std::vector<int32_t>& avoided,
                  RoutePreference preference);

    const RouteResult& Route() const { return m_route; }
    // One row per system of a found route, none otherwise.
    std::vector<RouteRow> Rows() const;
    // "<n> jumps" ("1 jump"), "No route from <name> to <name>", "<name> is
    // avoided", or empty with fewer than two waypoints.
    std::string LabelText() const;
    // For a found route: "lowest security <s>, <k> systems below 0.45"; empty otherwise.
    std::string SummaryText() const;

    // Leg searches run since the plan was made (waypoint pairs that needed a
    // search; a repeated waypoint needs none).
    int64_t LegsSearched() const { return m_legsSearched; }

    // The systems within `jumps` jumps of `from`, never through an avoided system.
    void Reach(int32_t from, int32_t jumps, std::vector<int32_t>& reached)
    {
        m_search.Reach(from, jumps, m_avoided, reached);
    }

    const RouteGraph& graph() const { return m_graph; }

private:
    // One leg's result, valid while the plan's generation matches.
    struct Leg {
        uint64_t generation = 0;
        bool found = false;
        std::vector<int32_t> path; // from .. to, both included, when found
    };

    void recompute();
    // The avoid list or the preference changed: every leg must be searched again.
    void invalidateLegs() { ++m_generation; }

    const std::vector<SolarSystem>& m_systems;
    RouteGraph m_graph;
    RouteSearch m_search;
    std::vector<uint8_t> m_low; // 1 where security is below HighSecurityFrom
    std::vector<int32_t> m_waypoints;
    std::vector<int32_t> m_avoided;
    RoutePreference m_preference = RoutePreference::Shortest;
    RouteResult m_route;
    // The legs by their ends (from << 32 | to); only the plan's current pairs are kept.
    std::unordered_map<uint64_t, Leg> m_legs;
    // Legs beyond the plan's own kept for undo, at most.
    static constexpr size_t KeptLegs = 1024;
    std::unordered_set<uint64_t> m_pairs; // the current pairs, kept for its storage
    uint64_t m_generation = 1;
    int64_t m_legsSearched = 0;
};
