#include "route/routeplan.h"

#include "toolkit/convert.h"

#include <algorithm>

RoutePlan::RoutePlan(const std::vector<SolarSystem>& systems, const std::vector<Jump>& jumps)
    : m_systems(systems), m_graph(jumps, int32_t(systems.size())), m_search(m_graph), m_low(systems.size())
{
    for (size_t i = 0; i < systems.size(); ++i)
        m_low[i] = systems[i].security < HighSecurityFrom ? 1 : 0;
}

bool RoutePlan::AddWaypoint(int32_t system)
{
    if (size_t(uint32_t(system)) >= m_systems.size())
        return false;
    m_waypoints.push_back(system);
    recompute();
    return true;
}

bool RoutePlan::MoveUp(size_t row)
{
    if (row == 0 || row >= m_waypoints.size())
        return false;
    std::swap(m_waypoints[row - 1], m_waypoints[row]);
    recompute();
    return true;
}

bool RoutePlan::MoveDown(size_t row)
{
    if (row + 1 >= m_waypoints.size())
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
    recompute();
    return true;
}

bool RoutePlan::RemoveAvoided(size_t row)
{
    if (row >= m_avoided.size())
        return false;
    m_avoided.erase(m_avoided.begin() + std::ptrdiff_t(row));
    recompute();
    return true;
}

void RoutePlan::SetPreference(RoutePreference preference)
{
    m_preference = preference;
    recompute();
}

void RoutePlan::recompute()
{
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
        if (!m_search.Find(from, to, m_preference, m_low, m_avoided, m_leg)) {
            m_route.status = RouteResult::NoRoute;
            m_route.systems.clear();
            m_route.from = from;
            m_route.to = to;
            return;
        }
        m_route.systems.insert(m_route.systems.end(), m_leg.begin() + 1, m_leg.end());
    }
    m_route.status = RouteResult::Found;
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
        rows.push_back({i, conv::IntToText(++number), s.name, conv::DoubleToText(s.security), s.constellationName,
                        s.regionName});
    }
    return rows;
}

std::string RoutePlan::LabelText() const
{
    switch (m_route.status) {
    case RouteResult::Found:
        return conv::IntToText(m_route.jumps) + " jumps";
    case RouteResult::NoRoute:
        return "No route from " + m_systems[size_t(m_route.from)].name + " to " + m_systems[size_t(m_route.to)].name;
    case RouteResult::WaypointAvoided:
        return m_systems[size_t(m_route.avoided)].name + " is avoided";
    case RouteResult::None:
        break;
    }
    return {};
}
