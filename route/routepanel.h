#pragma once
// The Route tab of the main window: the preference, the waypoints, the avoid
// list, the route's list and the label under it. The main window creates the
// controls and hands them over; the panel wires their handlers over the
// route plan and tells when the route changed, so the map can be redrawn.
#include "data/mapdata.h"
#include "route/routelist.h"
#include "route/routeplan.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QObject>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QUndoStack>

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
    // The tab page itself: Ctrl+Z and Ctrl+Shift+Z act while it shows.
    QWidget* page = nullptr;
    QPushButton* cmdRouteCopy = nullptr;
    QPushButton* cmdRouteSave = nullptr;
    QLabel* lblRouteSummary = nullptr;
    // A menu of "Open…" and "Save…" for waypoint files.
    QToolButton* cmdWaypointFile = nullptr;
    QSpinBox* spnReach = nullptr;
    QCheckBox* chkReachShow = nullptr;
    QLabel* lblReach = nullptr;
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
    QUndoStack& undoStack() { return m_undo; }

    // The systems to mark as within reach: empty unless "Show" is ticked.
    const std::vector<int32_t>& reach() const { return m_reach; }
    // The map's selection changed: the reach follows it.
    void SelectionChanged();

    // Asks for a file name to open (save false) or save; empty for none.
    // Tests replace it; the default is the toolkit's file dialog.
    std::function<QString(bool save, const QString& caption, const QString& filter, const QString& name)> askFile;

    // Puts rows of the route on the clipboard: the selected one, or all when
    // none is selected.
    void CopyRoute(bool selectedOnly);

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

    // The plan as a whole, for undo.
    struct Snapshot {
        std::vector<int32_t> waypoints, avoided;
        RoutePreference preference = RoutePreference::Shortest;
        int waypointRow = -1, avoidRow = -1;
    };
    class Change;
    Snapshot snapshot() const;
    void restore(const Snapshot& s);
    // The plan changed from `before`: shows it and records the change for undo.
    void record(Snapshot before, int waypointRow, int avoidRow, const QString& what);

    void cmdRouteCopy_Click();
    void cmdRouteSave_Click();
    void mnuWaypointOpen_Click();
    void mnuWaypointSave_Click();
    // Searches the reach again; `notify`: send routeChanged when the marks change.
    void updateReach(bool notify);

    const std::vector<SolarSystem>& m_systems;
    RoutePlan m_plan;
    RouteControls m_c;
    std::function<int32_t()> m_selectedSystem;
    std::function<void(int32_t)> m_selectSystem;
    std::function<void(int32_t)> m_showSystemMenu;
    QUndoStack m_undo;
    std::vector<int32_t> m_reach;
};
