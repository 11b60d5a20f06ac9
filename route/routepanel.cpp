#include "route/routepanel.h"

#include "toolkit/handler.h"

#include <algorithm>

namespace {

void fillNames(QListWidget* list, const std::vector<SolarSystem>& systems, const std::vector<int32_t>& entries,
               int selectRow)
{
    list->clear();
    for (int32_t s : entries)
        list->addItem(QString::fromStdString(systems[size_t(s)].name));
    if (selectRow >= 0 && selectRow < list->count())
        list->setCurrentRow(selectRow);
}

} // namespace

RoutePanel::RoutePanel(const std::vector<SolarSystem>& systems, const std::vector<Jump>& jumps,
                       RouteControls controls, std::function<int32_t()> selectedSystem,
                       std::function<void(int32_t)> selectSystem, std::function<void(int32_t)> showSystemMenu,
                       QObject* parent)
    : QObject(parent), m_systems(systems), m_plan(systems, jumps), m_c(controls),
      m_selectedSystem(std::move(selectedSystem)), m_selectSystem(std::move(selectSystem)),
      m_showSystemMenu(std::move(showSystemMenu))
{
    for (int i = 0; i < 3; ++i)
        connect(m_c.optRoutePrefer[size_t(i)], &QRadioButton::clicked, this,
                [this, i] { app::RunHandler([this, i] { optRoutePrefer_Click(i); }); });
    auto on = [this](QPushButton* button, void (RoutePanel::*handler)()) {
        connect(button, &QPushButton::clicked, this, [this, handler] { app::RunHandler([this, handler] { (this->*handler)(); }); });
    };
    on(m_c.cmdWaypointUp, &RoutePanel::cmdWaypointUp_Click);
    on(m_c.cmdWaypointDown, &RoutePanel::cmdWaypointDown_Click);
    on(m_c.cmdWaypointRemove, &RoutePanel::cmdWaypointRemove_Click);
    on(m_c.cmdWaypointClear, &RoutePanel::cmdWaypointClear_Click);
    on(m_c.cmdAvoidSelected, &RoutePanel::cmdAvoidSelected_Click);
    on(m_c.cmdAvoidRemove, &RoutePanel::cmdAvoidRemove_Click);
    connect(m_c.lvRoute, &RouteListView::dblClick, this,
            [this](int row) { app::RunHandler([this, row] { lvRoute_DblClick(row); }); });
    connect(m_c.lvRoute, &RouteListView::mouseUp, this,
            [this](Qt::MouseButton b, int row) { app::RunHandler([this, b, row] { lvRoute_MouseUp(b, row); }); });
    showPlan(-1, -1);
}

void RoutePanel::AddWaypoint(int32_t system)
{
    if (m_plan.AddWaypoint(system))
        changed(m_c.lstWaypoints->currentRow(), m_c.lstAvoid->currentRow());
}

void RoutePanel::optRoutePrefer_Click(int index)
{
    const auto preference = RoutePreference(index);
    if (preference == m_plan.Preference())
        return;
    m_plan.SetPreference(preference);
    changed(m_c.lstWaypoints->currentRow(), m_c.lstAvoid->currentRow());
}

void RoutePanel::cmdWaypointUp_Click()
{
    // The moved waypoint stays selected, so repeated clicks keep moving it.
    const int row = m_c.lstWaypoints->currentRow();
    if (row >= 0 && m_plan.MoveUp(size_t(row)))
        changed(row - 1, m_c.lstAvoid->currentRow());
}

void RoutePanel::cmdWaypointDown_Click()
{
    const int row = m_c.lstWaypoints->currentRow();
    if (row >= 0 && m_plan.MoveDown(size_t(row)))
        changed(row + 1, m_c.lstAvoid->currentRow());
}

void RoutePanel::cmdWaypointRemove_Click()
{
    // The next waypoint takes the removed one's place in the selection.
    const int row = m_c.lstWaypoints->currentRow();
    if (row >= 0 && m_plan.RemoveWaypoint(size_t(row)))
        changed(std::min(row, int(m_plan.Waypoints().size()) - 1), m_c.lstAvoid->currentRow());
}

void RoutePanel::cmdWaypointClear_Click()
{
    if (m_plan.Waypoints().empty())
        return;
    m_plan.ClearWaypoints();
    changed(-1, m_c.lstAvoid->currentRow());
}

void RoutePanel::cmdAvoidSelected_Click()
{
    if (m_selectedSystem && m_plan.AddAvoided(m_selectedSystem()))
        changed(m_c.lstWaypoints->currentRow(), m_c.lstAvoid->currentRow());
}

void RoutePanel::cmdAvoidRemove_Click()
{
    const int row = m_c.lstAvoid->currentRow();
    if (row >= 0 && m_plan.RemoveAvoided(size_t(row)))
        changed(m_c.lstWaypoints->currentRow(), std::min(row, int(m_plan.Avoided().size()) - 1));
}

bool RoutePanel::rowSystem(int row, int32_t& index) const
{
    const std::vector<int32_t>& route = m_plan.Route().systems;
    if (row < 0 || size_t(row) >= route.size())
        return false;
    index = route[size_t(row)];
    return true;
}

void RoutePanel::lvRoute_DblClick(int row)
{
    int32_t index;
    if (rowSystem(row, index) && m_selectSystem)
        m_selectSystem(index);
}

void RoutePanel::lvRoute_MouseUp(Qt::MouseButton button, int row)
{
    int32_t index;
    if (button == Qt::RightButton && rowSystem(row, index) && m_showSystemMenu)
        m_showSystemMenu(index);
}

void RoutePanel::showPlan(int waypointRow, int avoidRow)
{
    fillNames(m_c.lstWaypoints, m_systems, m_plan.Waypoints(), waypointRow);
    fillNames(m_c.lstAvoid, m_systems, m_plan.Avoided(), avoidRow);
    m_c.lvRoute->setRows(m_plan.Rows());
    m_c.lblRoute->setText(QString::fromStdString(m_plan.LabelText()));
}

void RoutePanel::changed(int waypointRow, int avoidRow)
{
    showPlan(waypointRow, avoidRow);
    emit routeChanged();
}
