// The main window for the keyboard and for screen readers: the Ctrl
// shortcuts, the lists' keys, and the names, descriptions and announcements
// that screen readers read.
#include "app/frmmain.h"

#include "toolkit/handler.h"

#include <QShortcut>

#include <optional>

void frmMain::createShortcuts()
{
    // All with Ctrl, anywhere in the window: no key of the map changes meaning.
    const auto shortcut = [this](QKeySequence keys, std::function<void()> run) {
        auto* s = new QShortcut(keys, this);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, [run = std::move(run)] { app::RunHandler(run); });
        return s;
    };
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_S), [this] { m_viewPanel->SavePictureAs(); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_0), [this] { m_viewPanel->FitMap(); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_E), [this] { m_viewPanel->CentreOn(m_map->selectedSystem()); });
    // Plus needs Shift on most layouts; Ctrl+= is the same key without it.
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Plus), [this] { m_viewPanel->ZoomAtCentre(1); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Equal), [this] { m_viewPanel->ZoomAtCentre(1); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus), [this] { m_viewPanel->ZoomAtCentre(-1); });
}

void frmMain::connectListKeys()
{
    // The keys stand for the mouse: Enter for a double click, the menu keys
    // for a right-button release, with the menu put beside the row.
    const auto menuAt = [this](const QPoint& at, const std::function<void()>& release) {
        m_map->setMenuPosition(at);
        release();
        m_map->setMenuPosition(std::nullopt);
    };
    new ListKeys(
        lvSearch, [this](int) { emit lvSearch->dblClick(); },
        [this, menuAt](int, const QPoint& at) { menuAt(at, [this] { emit lvSearch->mouseUp(Qt::RightButton); }); });
    RouteListView* route = m_routeControls.lvRoute;
    new ListKeys(
        route, [route](int row) { emit route->dblClick(row); },
        [route, menuAt](int row, const QPoint& at) { menuAt(at, [route, row] { emit route->mouseUp(Qt::RightButton, row); }); });
}

void frmMain::connectAccessibility()
{
    // Controls whose caption does not say it all get a name and a description.
    picMap->setAccessibleName(QStringLiteral("Star map"));
    SetLiveAccessibleDescription(picMap, [this] { return m_map->accessibleDescription(); });
    picSecurityColorLegend->setAccessibleName(QStringLiteral("Security colours"));
    picJumpColorLegend->setAccessibleName(QStringLiteral("Jump colours"));
    txtFilter->setAccessibleName(QStringLiteral("Search text"));
    lvSearch->setAccessibleName(QStringLiteral("Search results"));
    m_routeControls.lvRoute->setAccessibleName(QStringLiteral("Route"));
    m_routeControls.lstWaypoints->setAccessibleName(QStringLiteral("Waypoints"));
    m_routeControls.lstAvoid->setAccessibleName(QStringLiteral("Avoided systems"));
    m_routeControls.spnReach->setAccessibleName(QStringLiteral("Reach within jumps"));
    shpSelect->setAccessibleName(QStringLiteral("Selection ring"));
    shpOver->setAccessibleName(QStringLiteral("Hover ring"));
    describeLists();

    // A new selection is read out (a new route too: see createRoutePanel).
    connect(m_map, &MapPanel::systemSelected, this, [this] { AnnounceDescription(picMap); });
    QAbstractItemModel* results = lvSearch->model();
    connect(results, &QAbstractItemModel::modelReset, this, [this] { describeLists(); });
    connect(results, &QAbstractItemModel::layoutChanged, this, [this] { describeLists(); });
    connect(results, &QAbstractItemModel::rowsInserted, this, [this] { describeLists(); });
    connect(results, &QAbstractItemModel::rowsRemoved, this, [this] { describeLists(); });
}

void frmMain::describeLegends(bool highContrast)
{
    picSecurityColorLegend->setAccessibleDescription(
        highContrast ? QStringLiteral("Star colours by security level: yellow for 1 at the left, green for 0 in the "
                                      "middle, dark blue for -1 at the right")
                     : QStringLiteral("Star colours by security level: green for 1 at the left, blue for 0 in the "
                                      "middle, red for -1 at the right"));
    picJumpColorLegend->setAccessibleDescription(
        highContrast ? QStringLiteral("Jump colours: blue for system jumps, bluish green for constellation jumps, "
                                      "reddish purple for region jumps")
                     : QStringLiteral("Jump colours: dark grey for system jumps, dark green for constellation jumps, "
                                      "dark blue for region jumps"));
}

void frmMain::describeLists()
{
    const auto rows = [](qsizetype n) { return n == 1 ? QStringLiteral("1 row") : QStringLiteral("%1 rows").arg(n); };
    const QString search = QStringLiteral("Systems, constellations or regions found by the search: ") +
                           rows(lvSearch->model()->rowCount());
    if (lvSearch->accessibleDescription() != search)
        lvSearch->setAccessibleDescription(search);
    RouteListView* route = m_routeControls.lvRoute;
    const QString path = QStringLiteral("The systems of the route, in order: ") + rows(route->rowCount());
    if (route->accessibleDescription() != path)
        route->setAccessibleDescription(path);
}
