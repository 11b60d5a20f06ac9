#pragma once
// The Route tab of the main window: the preference, the waypoints, the avoid
// list, the route's list and the label under it. The main window creates the
// controls and hands them over; the panel wires their handlers over the
// route plan and tells when the route changed, so the map can be redrawn.
#include "data/mapdata.h"
#include "route/routelist.h"
#include "route/routeplan.h"

#include <QLabel>
#include <QListWidget>
#include <QObject>
#include <QPushButton>
#include <QRadioButton>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

struct RouteControls {
    // Shortest (0), Safer (1), Less secure (2): one group, Shortest on.
    std::array<QRadioButton*, 3> optRoutePrefer{};
    QListWidget* lstWaypoints = nullptr;
    QPushButton* cmdWaypointUp = nullptr;
    QPushButton* cmdWaypointDown = nullptr;
    QPushButton* cmdWaypointRemove = nullptr;
    QPushButton* cmdWaypointClear = nullptr;
    RouteListView* lvRoute = nullptr;
    QLabel* lblRoute = nullptr;
    QPushButton* cmdAvoidSelected = nullptr;
    QListWidget* lstAvoid = nullptr;
    QPushButton* cmdAvoidRemove = nullptr;
};

class RoutePanel : public QObject {
    Q_OBJECT
public:
    // `jumps` is the full jump network, read once here into the routing graph;
    // `systems` must outlive the panel. selectedSystem tells the map's
    // selection (for "Avoid selected"); selectSystem and showSystemMenu
    // receive a catalogue index when a route row is double-clicked or the
    // right button is released over it.
    RoutePanel(const std::vector<SolarSystem>& systems, const std::vector<Jump>& jumps, RouteControls controls,
               std::function<int32_t()> selectedSystem, std::function<void(int32_t)> selectSystem,
               std::function<void(int32_t)> showSystemMenu, QObject* parent = nullptr);

    // Appends a waypoint, as the system menu's "Waypoint at <name>" does.
    void AddWaypoint(int32_t system);

    const RoutePlan& plan() const { return m_plan; }
    const RouteControls& controls() const { return m_c; }

signals:
    // The waypoints, the avoid list or the preference changed, and with them
    // possibly the route.
    void routeChanged();

private:
    void optRoutePrefer_Click(int index);
    void cmdWaypointUp_Click();
    void cmdWaypointDown_Click();
    void cmdWaypointRemove_Click();
    void cmdWaypointClear_Click();
    void cmdAvoidSelected_Click();
    void cmdAvoidRemove_Click();
    void lvRoute_DblClick(int row);
    void lvRoute_MouseUp(Qt::MouseButton button, int row);
    // The catalogue index of a route row's system; false for no such row.
    bool rowSystem(int row, int32_t& index) const;
    // Shows the plan in the controls; the lists select the given rows (-1 none).
    void showPlan(int waypointRow, int avoidRow);
    // showPlan, then routeChanged.
    void changed(int waypointRow, int avoidRow);

    const std::vector<SolarSystem>& m_systems;
    RoutePlan m_plan;
    RouteControls m_c;
    std::function<int32_t()> m_selectedSystem;
    std::function<void(int32_t)> m_selectSystem;
    std::function<void(int32_t)> m_showSystemMenu;
};
