/*
 * Ties the Route tab's controls to a route plan. Every edit follows one order: snapshot() before,
 * the plan call, then record(). record() first calls changed() to redraw the lists, route and
 * labels and emit routeChanged. Only then does it take the after snapshot, so both snapshots hold
 * the list selections. Undo and redo go through restore(), which sets the plan's whole state from
 * a snapshot and redraws. Copying, saving and waypoint files read the plan through the export and
 * file helpers.
 */
#include "route/routepanel.h"

#include "route/routeexport.h"
#include "route/routefile.h"
#include "toolkit/application.h"
#include "toolkit/convert.h"
#include "toolkit/handler.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QMimeData>
#include <QShortcut>
#include <QUndoCommand>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

// Rebuilds a list of system names from catalogue indices; a selectRow outside the new list, such
// as -1, leaves no row current.
void fillNames(QListWidget* list, const std::vector<SolarSystem>& systems, const std::vector<int32_t>& entries,
               int selectRow)
{
    list->clear();
    QStringList names;
    names.reserve(qsizetype(entries.size()));
    for (int32_t s : entries)
        names.push_back(QString::fromStdString(systems[size_t(s)].name));
    list->addItems(names);
    if (selectRow >= 0 && selectRow < list->count())
        list->setCurrentRow(selectRow);
}

QString fromUtf8(const std::string& s) { return QString::fromStdString(s); }

} // namespace

// One change of the plan on the undo stack: the plan before and after it. The
// change is already made when it is pushed, so its first redo does nothing.
class RoutePanel::Change : public QUndoCommand {
public:
    Change(RoutePanel& panel, Snapshot before, Snapshot after, const QString& text)
        : QUndoCommand(text), m_panel(panel), m_before(std::move(before)), m_after(std::move(after))
    {
    }
    void undo() override { m_panel.restore(m_before); }
    void redo() override
    {
        // m_done is false only for the call that QUndoStack::push makes at once.
        if (m_done)
            m_panel.restore(m_after);
        m_done = true;
    }

private:
    // Held by reference, so a command must not outlive the panel it restores.
    RoutePanel& m_panel;
    Snapshot m_before, m_after;
    bool m_done = false;
};

RoutePanel::RoutePanel(const std::vector<SolarSystem>& systems, const std::vector<Jump>& jumps,
                       RouteControls controls, std::function<int32_t()> selectedSystem,
                       std::function<void(int32_t)> selectSystem, std::function<void(int32_t)> showSystemMenu,
                       QObject* parent)
    : QObject(parent), m_systems(systems), m_plan(systems, jumps), m_c(controls),
      m_selectedSystem(std::move(selectedSystem)), m_selectSystem(std::move(selectSystem)),
      m_showSystemMenu(std::move(showSystemMenu))
{
    // Every file name is asked for through this member function; an empty result means the dialog
    // was cancelled, and each caller stops there.
    askFile = [](bool save, const QString& caption, const QString& filter, const QString& name) {
        return save ? QFileDialog::getSaveFileName(nullptr, caption, name, filter)
                    : QFileDialog::getOpenFileName(nullptr, caption, QString(), filter);
    };
    // The three preference buttons map their position to RoutePreference(i), the same value
    // showPlan uses to check one of them.
    for (int i = 0; i < 3; ++i)
        connect(m_c.optRoutePrefer[size_t(i)], &QRadioButton::clicked, this,
                [this, i] { app::RunHandler([this, i] { optRoutePrefer_Click(i); }); });
    // A null button is skipped, so the controls may leave any of these out.
    auto on = [this](QPushButton* button, void (RoutePanel::*handler)()) {
        if (button)
            connect(button, &QPushButton::clicked, this,
                    [this, handler] { app::RunHandler([this, handler] { (this->*handler)(); }); });
    };
    on(m_c.cmdWaypointUp, &RoutePanel::cmdWaypointUp_Click);
    on(m_c.cmdWaypointDown, &RoutePanel::cmdWaypointDown_Click);
    on(m_c.cmdWaypointRemove, &RoutePanel::cmdWaypointRemove_Click);
    on(m_c.cmdWaypointClear, &RoutePanel::cmdWaypointClear_Click);
    on(m_c.cmdAvoidSelected, &RoutePanel::cmdAvoidSelected_Click);
    on(m_c.cmdAvoidRemove, &RoutePanel::cmdAvoidRemove_Click);
    on(m_c.cmdRouteCopy, &RoutePanel::cmdRouteCopy_Click);
    on(m_c.cmdRouteSave, &RoutePanel::cmdRouteSave_Click);
    connect(m_c.lvRoute, &RouteListView::dblClick, this,
            [this](int row) { app::RunHandler([this, row] { lvRoute_DblClick(row); }); });
    connect(m_c.lvRoute, &RouteListView::mouseUp, this,
            [this](Qt::MouseButton b, int row) { app::RunHandler([this, b, row] { lvRoute_MouseUp(b, row); }); });
    // Ctrl+C in the list copies only its selected row, while the Copy button copies every row.
    connect(m_c.lvRoute, &RouteListView::copyRequested, this,
            [this] { app::RunHandler([this] { CopyRoute(true); }); });
    if (m_c.page) {
        // The page's shortcuts act only while the Route tab is the one shown.
        auto* undo = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z), m_c.page, nullptr, nullptr, Qt::WindowShortcut);
        auto* redo = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), m_c.page, nullptr, nullptr,
                                   Qt::WindowShortcut);
        // A window shortcut fires anywhere in the window, so each handler tests that the page is
        // visible before acting.
        connect(undo, &QShortcut::activated, this, [this] {
            if (m_c.page->isVisible())
                app::RunHandler([this] { m_undo.undo(); });
        });
        connect(redo, &QShortcut::activated, this, [this] {
            if (m_c.page->isVisible())
                app::RunHandler([this] { m_undo.redo(); });
        });
        // A new map makes a new panel on the same page: its keys must not
        // meet the old panel's there, which would make both ambiguous.
        for (QShortcut* key : {undo, redo})
            connect(this, &QObject::destroyed, key, [key] { delete key; });
    }
    if (m_c.cmdWaypointFile) {
        auto* menu = new QMenu(m_c.cmdWaypointFile);
        connect(menu->addAction(QStringLiteral("Open…")), &QAction::triggered, this,
                [this] { app::RunHandler([this] { mnuWaypointOpen_Click(); }); });
        connect(menu->addAction(QStringLiteral("Save…")), &QAction::triggered, this,
                [this] { app::RunHandler([this] { mnuWaypointSave_Click(); }); });
        m_c.cmdWaypointFile->setMenu(menu);
        // The button is the menu's parent and outlives the panel, so the menu is deleted with the
        // panel instead.
        connect(this, &QObject::destroyed, menu, [menu] { delete menu; });
        m_c.cmdWaypointFile->setPopupMode(QToolButton::InstantPopup);
    }
    if (m_c.spnReach) {
        // Reach is measured as 1 to 50 jumps and starts at 5.
        m_c.spnReach->setRange(1, 50);
        m_c.spnReach->setValue(5);
        connect(m_c.spnReach, &QSpinBox::valueChanged, this,
                [this] { app::RunHandler([this] { updateReach(true); }); });
    }
    if (m_c.chkReachShow) {
        m_c.chkReachShow->setChecked(false);
        connect(m_c.chkReachShow, &QCheckBox::toggled, this,
                [this] { app::RunHandler([this] { updateReach(true); }); });
    }
    // Fills every control from the plan as built, with no row selected in either list.
    showPlan(-1, -1);
}

void RoutePanel::AddWaypoint(int32_t system)
{
    Snapshot before = snapshot();
    if (m_plan.AddWaypoint(system))
        record(std::move(before), m_c.lstWaypoints->currentRow(), m_c.lstAvoid->currentRow(),
               QStringLiteral("Add waypoint"));
}

void RoutePanel::optRoutePrefer_Click(int index)
{
    const auto preference = RoutePreference(index);
    // Clicking the already checked button changes nothing, so no undo step is recorded.
    if (preference == m_plan.Preference())
        return;
    Snapshot before = snapshot();
    m_plan.SetPreference(preference);
    record(std::move(before), m_c.lstWaypoints->currentRow(), m_c.lstAvoid->currentRow(), QStringLiteral("Prefer"));
}

void RoutePanel::cmdWaypointUp_Click()
{
    // The moved waypoint stays selected, so repeated clicks keep moving it.
    const int row = m_c.lstWaypoints->currentRow();
    Snapshot before = snapshot();
    // When MoveUp returns false nothing is recorded, and the snapshot taken before is dropped.
    if (row >= 0 && m_plan.MoveUp(size_t(row)))
        record(std::move(before), row - 1, m_c.lstAvoid->currentRow(), QStringLiteral("Up"));
}

void RoutePanel::cmdWaypointDown_Click()
{
    const int row = m_c.lstWaypoints->currentRow();
    Snapshot before = snapshot();
    if (row >= 0 && m_plan.MoveDown(size_t(row)))
        record(std::move(before), row + 1, m_c.lstAvoid->currentRow(), QStringLiteral("Down"));
}

void RoutePanel::cmdWaypointRemove_Click()
{
    // The next waypoint takes the removed one's place in the selection.
    const int row = m_c.lstWaypoints->currentRow();
    Snapshot before = snapshot();
    // The new row comes from min(row, count - 1). Removing row 2 of three leaves two, and min(2,
    // 1) selects the new last. Removing the only waypoint gives min(0, -1) = -1, so nothing is
    // selected.
    if (row >= 0 && m_plan.RemoveWaypoint(size_t(row)))
        record(std::move(before), std::min(row, int(m_plan.Waypoints().size()) - 1), m_c.lstAvoid->currentRow(),
               QStringLiteral("Remove waypoint"));
}

void RoutePanel::cmdWaypointClear_Click()
{
    // An empty list would otherwise push an undo step that changes nothing.
    if (m_plan.Waypoints().empty())
        return;
    Snapshot before = snapshot();
    m_plan.ClearWaypoints();
    record(std::move(before), -1, m_c.lstAvoid->currentRow(), QStringLiteral("Clear"));
}

void RoutePanel::cmdAvoidSelected_Click()
{
    Snapshot before = snapshot();
    // With no selection callback nothing is avoided; a step is recorded only when AddAvoided
    // reports a change.
    if (m_selectedSystem && m_plan.AddAvoided(m_selectedSystem()))
        record(std::move(before), m_c.lstWaypoints->currentRow(), m_c.lstAvoid->currentRow(),
               QStringLiteral("Avoid"));
}

void RoutePanel::cmdAvoidRemove_Click()
{
    const int row = m_c.lstAvoid->currentRow();
    Snapshot before = snapshot();
    if (row >= 0 && m_plan.RemoveAvoided(size_t(row)))
        record(std::move(before), m_c.lstWaypoints->currentRow(),
               std::min(row, int(m_plan.Avoided().size()) - 1), QStringLiteral("Remove avoided"));
}

bool RoutePanel::rowSystem(int row, int32_t& index) const
{
    // Route rows map one to one onto the route's systems, which is what showPlan filled the list
    // with.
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

void RoutePanel::CopyRoute(bool selectedOnly)
{
    std::vector<RouteRow> rows = m_plan.Rows();
    if (rows.empty())
        return;
    const int selected = selectedOnly ? m_c.lvRoute->selectedRow() : -1;
    // A selection outside the rows, or none, falls back to copying the whole route.
    if (selected >= 0 && size_t(selected) < rows.size())
        rows = {rows[size_t(selected)]};
    // The clipboard takes ownership of the data. Plain tab text and a text/csv form are both
    // offered, and this CSV has no ID column.
    auto* mime = new QMimeData;
    mime->setText(fromUtf8(RouteTabText(rows)));
    mime->setData(QStringLiteral("text/csv"), QByteArray::fromStdString(RouteCsv(rows)));
    QApplication::clipboard()->setMimeData(mime);
}

void RoutePanel::cmdRouteCopy_Click() { CopyRoute(false); }

void RoutePanel::cmdRouteSave_Click()
{
    const std::vector<RouteRow> rows = m_plan.Rows();
    if (rows.empty())
        return;
    const QString path = askFile(true, QStringLiteral("Save route"), QStringLiteral("CSV files (*.csv)"),
                                 QStringLiteral("route.csv"));
    if (path.isEmpty())
        return;
    std::string error;
    // Passing the catalogue adds the ID column to the saved file.
    if (!WriteFileWhole(path.toStdString(), RouteCsv(rows, &m_systems), error))
        app::MsgBox(QStringLiteral("The route could not be saved to %1: %2").arg(path, fromUtf8(error)), app::AppTitle);
}

void RoutePanel::mnuWaypointSave_Click()
{
    const QString path = askFile(true, QStringLiteral("Save waypoints"), QStringLiteral("Waypoint files (*.json)"),
                                 QStringLiteral("waypoints.json"));
    if (path.isEmpty())
        return;
    const WaypointPlan plan{m_plan.Waypoints(), m_plan.Avoided(), m_plan.Preference()};
    std::string error;
    if (!WriteFileWhole(path.toStdString(), WaypointFileText(m_systems, plan), error))
        app::MsgBox(QStringLiteral("The waypoints could not be saved to %1: %2").arg(path, fromUtf8(error)),
                    app::AppTitle);
}

void RoutePanel::mnuWaypointOpen_Click()
{
    const QString path = askFile(false, QStringLiteral("Open waypoints"),
                                 QStringLiteral("Waypoint files (*.json);;All files (*)"), QString());
    if (path.isEmpty())
        return;
    QFile file(path);
    // A waypoint file is small; anything much larger is not one.
    constexpr qint64 MaxBytes = 16 << 20;
    std::string error;
    std::string bytes;
    std::error_code ec;
    // A FIFO would block the window and a folder cannot be read: refuse both at once.
    if (!std::filesystem::is_regular_file(std::filesystem::path(path.toStdString()), ec))
        error = "not a regular file";
    else if (!file.open(QIODevice::ReadOnly))
        error = file.errorString().toStdString();
    else if (file.size() > MaxBytes)
        error = "not a waypoint file (too large)";
    else
        bytes = file.readAll().toStdString();
    WaypointPlan read;
    std::vector<std::string> missing;
    // A false result with an empty error still gets a fixed text, so the test below treats it as a
    // failure.
    if (error.empty() && !ReadWaypointFile(bytes, m_systems, read, missing, error))
        error = error.empty() ? "not a waypoint file" : error;
    // One message covers every failure, from the file system or the document, and the plan is left
    // untouched.
    if (!error.empty()) {
        app::MsgBox(QStringLiteral("The waypoints could not be opened from %1: %2").arg(path, fromUtf8(error)),
                    app::AppTitle);
        return;
    }
    Snapshot before = snapshot();
    // An opened file is one undo step like any edit, and it clears both list selections.
    m_plan.SetState(read.waypoints, read.avoided, read.preference);
    record(std::move(before), -1, -1, QStringLiteral("Open waypoints"));
    // Entries left out are reported after the new plan is shown, by the names the file gave.
    if (!missing.empty()) {
        QStringList names;
        for (const std::string& n : missing)
            names.push_back(fromUtf8(n));
        app::MsgBox(QStringLiteral("Not on this map, left out: %1").arg(names.join(QStringLiteral(", "))),
                    app::AppTitle);
    }
}

RoutePanel::Snapshot RoutePanel::snapshot() const
{
    // The list selections travel with the plan, so undo puts each list's current row back where it
    // was.
    return {m_plan.Waypoints(), m_plan.Avoided(), m_plan.Preference(), m_c.lstWaypoints->currentRow(),
            m_c.lstAvoid->currentRow()};
}

void RoutePanel::restore(const Snapshot& s)
{
    m_plan.SetState(s.waypoints, s.avoided, s.preference);
    // restore goes through changed, so undo and redo also refresh the reach and emit routeChanged.
    changed(s.waypointRow, s.avoidRow);
}

void RoutePanel::record(Snapshot before, int waypointRow, int avoidRow, const QString& what)
{
    // Redrawing comes before the after snapshot, so it holds the rows just chosen, such as row - 1
    // after Up.
    changed(waypointRow, avoidRow);
    Snapshot after = snapshot();
    m_undo.push(new Change(*this, std::move(before), std::move(after), what));
}

void RoutePanel::SelectionChanged()
{
    // The reach is centred on the selected system, so it is redone only while shown.
    if (m_c.chkReachShow && m_c.chkReachShow->isChecked())
        updateReach(true);
}

void RoutePanel::updateReach(bool notify)
{
    const bool show = m_c.chkReachShow && m_c.chkReachShow->isChecked();
    const int32_t within = m_c.spnReach ? int32_t(m_c.spnReach->value()) : 0;
    const bool had = !m_reach.empty();
    // With the box unchecked, m_reach is emptied, so the label and routeChanged listeners see no
    // systems.
    if (show && m_selectedSystem)
        m_plan.Reach(m_selectedSystem(), within, m_reach);
    else
        m_reach.clear();
    if (m_c.lblReach)
        m_c.lblReach->setText(show ? QStringLiteral("%1 systems within %2 jumps")
                                         .arg(fromUtf8(conv::IntToText(int64_t(m_reach.size()))),
                                              fromUtf8(conv::IntToText(within)))
                                   : QString());
    // routeChanged is skipped when the reach was empty and still is, as with the box unchecked and
    // a new selection.
    if (notify && (had || !m_reach.empty()))
        emit routeChanged();
}

void RoutePanel::showPlan(int waypointRow, int avoidRow)
{
    // Undo and waypoint files change the preference too.
    m_c.optRoutePrefer[size_t(m_plan.Preference())]->setChecked(true);
    fillNames(m_c.lstWaypoints, m_systems, m_plan.Waypoints(), waypointRow);
    fillNames(m_c.lstAvoid, m_systems, m_plan.Avoided(), avoidRow);
    // The list copies the route's indices but keeps a pointer to m_systems, which must stay in
    // place while the list shows it.
    m_c.lvRoute->setRoute(m_systems, m_plan.Route().systems);
    m_c.lblRoute->setText(fromUtf8(m_plan.LabelText()));
    // The label shares its row with Copy and Save…: a long "No route from …"
    // is cut there, and its tooltip gives it whole.
    m_c.lblRoute->setToolTip(m_c.lblRoute->text());
    // Copy and Save… are usable only when the search found a route.
    const bool found = m_plan.Route().status == RouteResult::Found;
    if (m_c.lblRouteSummary)
        m_c.lblRouteSummary->setText(fromUtf8(m_plan.SummaryText()));
    if (m_c.cmdRouteCopy)
        m_c.cmdRouteCopy->setEnabled(found);
    if (m_c.cmdRouteSave)
        m_c.cmdRouteSave->setEnabled(found);
}

void RoutePanel::changed(int waypointRow, int avoidRow)
{
    showPlan(waypointRow, avoidRow);
    // The avoid list cuts the reach.
    if (m_c.chkReachShow && m_c.chkReachShow->isChecked())
        updateReach(false);
    // updateReach was told not to notify, so this one signal covers both the plan and the reach.
    emit routeChanged();
}
