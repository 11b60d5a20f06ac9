/*
 * RoutePlan holds the waypoints, the avoid list and the preference, and keeps the route built from
 * them in m_route. Each mutator checks its input, changes the state, bumps the generation when the
 * avoid list or the preference changed, and then calls recompute. recompute rebuilds the route
 * from the cached legs and searches only legs that are missing or from an older generation. Rows,
 * LabelText and SummaryText only read m_route, so they always reflect the last change.
 */
#include "route/routeplan.h"

#include "toolkit/convert.h"

#include <algorithm>

// m_search is given m_graph, which is declared before it in the class, so the graph already exists
// when the search takes its reference.
RoutePlan::RoutePlan(const std::vector<SolarSystem>& systems, const std::vector<Jump>& jumps)
    : m_systems(systems), m_graph(jumps, int32_t(systems.size())), m_search(m_graph), m_low(systems.size())
{
    // For example, a security of 0.44 gives 1 and a security of 0.45 gives 0. m_low has one entry
    // per system, so Safer and Less secure never fall back to Shortest.
    for (size_t i = 0; i < systems.size(); ++i)
        m_low[i] = systems[i].security < HighSecurityFrom ? 1 : 0;
}

bool RoutePlan::AddWaypoint(int32_t system)
{
    // The cast through uint32_t turns a negative index into a huge one (for example, -1 becomes
    // 4294967295), so this one comparison refuses both negative and too-large values.
    if (size_t(uint32_t(system)) >= m_systems.size())
        return false;
    m_waypoints.push_back(system);
    recompute();
    return true;
}

bool RoutePlan::MoveUp(size_t row)
{
    // Rows are checked against the count before any arithmetic on them, so
    // no row, however large, can wrap into a valid one.
    if (row >= m_waypoints.size() || row == 0)
        return false;
    std::swap(m_waypoints[row - 1], m_waypoints[row]);
    recompute();
    return true;
}

bool RoutePlan::MoveDown(size_t row)
{
    // The second test refuses the last row. With 3 waypoints, row 2 gives 3-2=1 and is refused,
    // while row 1 gives 2 and swaps rows 1 and 2.
    if (row >= m_waypoints.size() || m_waypoints.size() - row < 2)
        return false;
    std::swap(m_waypoints[row], m_waypoints[row + 1]);
    recompute();
    return true;
}

bool RoutePlan::RemoveWaypoint(size_t row)
{
    if (row >= m_waypoints.size())
        return false;
    m_waypoints.erase(m_waypoints.begin() + std::ptrdiff_t(row));
    recompute();
    return true;
}

void RoutePlan::ClearWaypoints()
{
    m_waypoints.clear();
    recompute();
}

bool RoutePlan::AddAvoided(int32_t system)
{
    if (size_t(uint32_t(system)) >= m_systems.size() ||
        std::find(m_avoided.begin(), m_avoided.end(), system) != m_avoided.end())
        return false;
    m_avoided.push_back(system);
    // The generation must be bumped before recompute, so that its erase drops every leg searched
    // under the old avoid list.
    invalidateLegs();
    recompute();
    return true;
}

bool RoutePlan::RemoveAvoided(size_t row)
{
    if (row >= m_avoided.size())
        return false;
    m_avoided.erase(m_avoided.begin() + std::ptrdiff_t(row));
    invalidateLegs();
    recompute();
    return true;
}

void RoutePlan::SetPreference(RoutePreference preference)
{
    m_preference = preference;
    invalidateLegs();
    recompute();
}

void RoutePlan::SetState(const std::vector<int32_t>& waypoints, const std::vector<int32_t>& avoided,
                         RoutePreference preference)
{
    auto valid = [this](int32_t s) { return size_t(uint32_t(s)) < m_systems.size(); };
    m_waypoints.clear();
    for (int32_t w : waypoints)
        if (valid(w))
            m_waypoints.push_back(w);
    std::vector<int32_t> avoid;
    for (int32_t a : avoided)
        if (valid(a) && std::find(avoid.begin(), avoid.end(), a) == avoid.end())
            avoid.push_back(a);
    // A waypoint-only change (an undo, for example) leaves the generation alone, so the legs it
    // still has are reused without a new search.
    if (avoid != m_avoided || preference != m_preference)
        invalidateLegs();
    m_avoided = std::move(avoid);
    m_preference = preference;
    recompute();
}

namespace {
// The key depends on direction: (3,5) and (5,3) are different legs.
uint64_t legKey(int32_t from, int32_t to) { return uint64_t(uint32_t(from)) << 32 | uint32_t(to); }
} // namespace

void RoutePlan::recompute()
{
    // Results of an older avoid list or preference are never valid again.
    // Legs the plan no longer has are kept a while, so that undoing a
    // change (Clear above all) finds them, but never more than a bound.
    m_pairs.clear();
    for (size_t i = 1; i < m_waypoints.size(); ++i)
        m_pairs.insert(legKey(m_waypoints[i - 1], m_waypoints[i]));
    // With 10 pairs, the bound is max(20, 1024) = 1024. Legs outside the current pairs are dropped
    // only once more than 1024 legs are held.
    const bool overBound = m_legs.size() > std::max<size_t>(2 * m_pairs.size(), KeptLegs);
    std::erase_if(m_legs, [this, overBound](const auto& entry) {
        return entry.second.generation != m_generation || (overBound && !m_pairs.contains(entry.first));
    });
    // Reset field by field so the route keeps its storage from one change to the next.
    m_route.status = RouteResult::None;
    m_route.systems.clear();
    m_route.jumps = 0;
    m_route.from = m_route.to = m_route.avoided = -1;
    if (m_waypoints.size() < 2)
        return;
    for (int32_t w : m_waypoints) {
        if (std::find(m_avoided.begin(), m_avoided.end(), w) != m_avoided.end()) {
            m_route.status = RouteResult::WaypointAvoided;
            m_route.avoided = w;
            return;
        }
    }
    m_route.systems.push_back(m_waypoints.front());
    for (size_t i = 1; i < m_waypoints.size(); ++i) {
        const int32_t from = m_waypoints[i - 1], to = m_waypoints[i];
        // The same waypoint twice in a row is a leg of no jumps.
        if (from == to)
            continue;
        // operator[] creates a new entry with generation 0. m_generation starts at 1 and only
        // grows, so a new leg is always searched.
        Leg& leg = m_legs[legKey(from, to)];
        if (leg.generation != m_generation) {
            leg.generation = m_generation;
            leg.found = m_search.Find(from, to, m_preference, m_low, m_avoided, leg.path);
            ++m_legsSearched;
        }
        if (!leg.found) {
            m_route.status = RouteResult::NoRoute;
            m_route.systems.clear();
            m_route.from = from;
            m_route.to = to;
            return;
        }
        // The leg's path starts at `from`, which is already the route's last system. For example,
        // a route of [A,B] plus a leg of [B,C,D] gives [A,B,C,D].
        m_route.systems.insert(m_route.systems.end(), leg.path.begin() + 1, leg.path.end());
    }
    m_route.status = RouteResult::Found;
    // For example, 4 systems give 3 jumps. A repeated waypoint adds no system, so it adds no jump.
    m_route.jumps = int32_t(m_route.systems.size()) - 1;
}

std::vector<RouteRow> RoutePlan::Rows() const
{
    std::vector<RouteRow> rows;
    if (m_route.status != RouteResult::Found)
        return rows;
    rows.reserve(m_route.systems.size());
    int64_t number = 0;
    for (int32_t i : m_route.systems) {
        const SolarSystem& s = m_systems[size_t(i)];
        // The numbers start at 1 and follow the route's order.
        rows.push_back({i, conv::IntToText(++number), s.name, conv::DoubleToText(s.security), s.constellationName,
                        s.regionName});
    }
    return rows;
}

std::string RoutePlan::LabelText() const
{
    switch (m_route.status) {
    case RouteResult::Found:
        return conv::IntToText(m_route.jumps) + (m_route.jumps == 1 ? " jump" : " jumps");
    case RouteResult::NoRoute:
        return "No route from " + m_systems[size_t(m_route.from)].name + " to " + m_systems[size_t(m_route.to)].name;
    case RouteResult::WaypointAvoided:
        return m_systems[size_t(m_route.avoided)].name + " is avoided";
    case RouteResult::None:
        break;
    }
    return {};
}

std::string RoutePlan::SummaryText() const
{
    if (m_route.status != RouteResult::Found || m_route.systems.empty())
        return {};
    double lowest = m_systems[size_t(m_route.systems.front())].security;
    int64_t below = 0;
    for (int32_t i : m_route.systems) {
        const double s = m_systems[size_t(i)].security;
        lowest = std::min(lowest, s);
        // This uses the same test as m_low, so the count agrees with what Safer and Less secure
        // treat as low.
        below += s < HighSecurityFrom ? 1 : 0;
    }
    return "lowest security " + conv::DoubleToText(lowest) + ", " + conv::IntToText(below) + " systems below 0.45";
}
