#include "app/frmmain.h"
#include "app/appicon.h"

#include "toolkit/handler.h"
#include "view/colors.h"
#include "view/legend.h"
#include "view/routedrawing.h"
#include "toolkit/twips.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QHeaderView>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QProxyStyle>
#include <QShortcut>
#include <QTimer>
#include <QUrl>

#include <utility>

namespace {

constexpr uint32_t Black = 0;
constexpr uint32_t Cyan = 255 * 256 + 255 * 65536;
constexpr uint32_t HoverOutline = 128 + 255 * 256 + 255 * 65536;
constexpr uint32_t Yellow = 255 + 255 * 256;
constexpr uint32_t White = 0xFFFFFF;

uint32_t FromQColor(const QColor& c)
{
    return uint32_t(c.red()) + 256u * uint32_t(c.green()) + 65536u * uint32_t(c.blue());
}

// The controls were sized for an 8-point dialog font and a 6.75-point small
// font. Liberation Sans (package fonts-liberation2) has the widths the
// captions were fitted to; every control uses it at one of the two sizes.
constexpr const char* ControlFamily = "Liberation Sans";
constexpr double ControlPoints = 8;
constexpr double SmallPoints = 6.75;

QFont controlFont(double points)
{
    QFont f(QString::fromLatin1(ControlFamily));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(points);
    f.setWeight(QFont::Normal);
    f.setItalic(false);
    f.setUnderline(false);
    f.setStrikeOut(false);
    return f;
}

template <class T>
T* place(T* w, double left, double top, double width, double height)
{
    SetTwipsGeometry(w, left, top, width, height);
    return w;
}

std::array<QRadioButton*, 3> optionGroup(QWidget* frame, const std::array<const char*, 3>& captions,
                                         const std::array<std::array<int, 4>, 3>& rects)
{
    std::array<QRadioButton*, 3> opts{};
    auto* group = new QButtonGroup(frame);
    for (size_t i = 0; i < 3; ++i) {
        opts[i] = place(new QRadioButton(QString::fromUtf8(captions[i]), frame), rects[i][0], rects[i][1], rects[i][2],
                        rects[i][3]);
        opts[i]->setStyle(ButtonStyle());
        group->addButton(opts[i], int(i));
    }
    opts[0]->setChecked(true);
    return opts;
}

// Tabs with little room beside their captions, otherwise the application's
// style: three tabs then share the narrow tab control.
class NarrowTabStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        if (metric == PM_TabBarTabHSpace)
            return 8;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// The View frame's grid columns (twips, in the frame).
constexpr double ViewLeft = 120, ViewRight = 1215, ViewHalf = 1020, ViewWhole = 2115;

} // namespace

frmMain::frmMain(MapData& mapData, LoadRunner& loads, std::function<void()> onUnload, QWidget* parent)
    : QWidget(parent), m_data(mapData), m_loads(loads), m_onUnload(std::move(onUnload))
{
    setWindowTitle(QStringLiteral("Main"));
    setWindowIcon(app::WindowIcon());
    // Client area 9480 x 7065 twips at design time.
    resize(twips::ToPixel(9480), twips::ToPixel(7065));
    createControls();
    connectHandlers();
    createViewFrame();
    Form_Load();
}

frmMain::~frmMain() = default;

void frmMain::createControls()
{
    setFont(controlFont(ControlPoints));
    picMap = place(new PictureBox(this), 750, 900, 3495, 2535);
    picMap->setBackColor(Black);
    picMap->Cls();
    picMap->setFocusPolicy(Qt::StrongFocus);
    lblDisplayOver = new AutoSizeLabel(picMap, 60, 90, Cyan, Black);
    shpOver = new Shape(picMap, 1860, 240, 60, 60, HoverOutline);
    lblDisplaySelect = new AutoSizeLabel(picMap, 60, 1200, Yellow, Black);
    shpSelect = new Shape(picMap, 1830, 1410, 60, 60, Yellow);

    ssTabProperty = place(new TabControl(this), 7020, 60, 2475, 7005);
    QWidget* display = ssTabProperty->addTab(QStringLiteral("Display"));
    QWidget* search = ssTabProperty->addTab(QStringLiteral("Search"));

    // Display tab: how stars are coloured and which jumps are loaded and drawn.
    auto* stars = place(new QGroupBox(QStringLiteral("Stars"), display), 60, 360, 2355, 1275);
    frmMapDisplaySetting[0] = stars;
    optStarDisplay = optionGroup(stars, {"Default", "Luminosity", "Security Level"},
                                 {{{120, 240, 2115, 315}, {120, 540, 1305, 315}, {120, 840, 1335, 315}}});
    picSecurityColorLegend = place(new PictureBox(stars), 1500, 840, 795, 225);
    picSecurityColorLegend->setBackColor(FromQColor(palette().color(QPalette::Button)));
    picSecurityColorLegend->Cls();
    lblSecurityColorLegend =
        place(new ScaleLabel(QStringLiteral("1          0        -1"), stars), 1500, 1080, 795, 165);
    lblSecurityColorLegend->setFont(controlFont(SmallPoints));

    auto* jumps = place(new QGroupBox(QStringLiteral("Jumps"), display), 60, 1680, 2355, 2295);
    frmMapDisplaySetting[1] = jumps;
    optJumpDisplay = optionGroup(jumps, {"All", "Selected Region", "Selected Constellation"},
                                 {{{120, 240, 2115, 255}, {120, 540, 2115, 255}, {120, 840, 2115, 255}}});
    const std::array<const char*, 3> jumpTypes = {"System Jumps", "Constellation Jumps", "Region Jumps"};
    for (size_t i = 0; i < 3; ++i) {
        chkJumpTypeDisplay[i] =
            place(new QCheckBox(QString::fromUtf8(jumpTypes[i]), jumps), 120, 1260 + 300 * double(i), 1815, 195);
        chkJumpTypeDisplay[i]->setStyle(ButtonStyle());
        chkJumpTypeDisplay[i]->setChecked(true);
    }
    picJumpColorLegend = place(new QWidget(jumps), 1860, 1260, 435, 855);
    // Its own black background: the tab page's button-face role would
    // otherwise be inherited and fill it light grey.
    picJumpColorLegend->setAutoFillBackground(true);
    picJumpColorLegend->setBackgroundRole(QPalette::Window);
    QPalette black = picJumpColorLegend->palette();
    black.setColor(QPalette::Window, Qt::black);
    picJumpColorLegend->setPalette(black);
    for (size_t i = 0; i < 3; ++i)
        lnJumpColorLegend[i] = new LineControl(picJumpColorLegend, -30, 390, 120 + 270 * int(i), 2, White);

    // Search tab.
    frmSrchOption = place(new QGroupBox(QStringLiteral("Filter by"), search), 60, 360, 2355, 1635);
    optSearchFilter = optionGroup(frmSrchOption, {"Solar systems", "Constellations", "Regions"},
                                  {{{120, 240, 2175, 315}, {120, 540, 2175, 315}, {120, 840, 2175, 315}}});
    txtFilter = place(new QLineEdit(frmSrchOption), 120, 1200, 1455, 285);
    cmdSearch = place(new QPushButton(QStringLiteral("Search"), frmSrchOption), 1650, 1200, 615, 285);
    cmdSearch->setFont(controlFont(SmallPoints));
    lvSearch = place(new SearchListView(search), 60, 2040, 2355, 4905);

    // The system menu, only ever opened as a pop-up.
    popMnuSystem = new QMenu(QStringLiteral("popMnuSystem"), this);
    popMnuSystemSelect = popMnuSystem->addAction(QStringLiteral("Select"));
    popMnuSystemAddWp = popMnuSystem->addAction(QStringLiteral("Waypoint"));
    popMnuSystemAddWp->setEnabled(false);

    // Picture boxes take the focus like the other controls.
    picSecurityColorLegend->setFocusPolicy(Qt::StrongFocus);
    picJumpColorLegend->setFocusPolicy(Qt::StrongFocus);

    // Keyboard focus order, as the layout numbers it (labels and frames take
    // no focus); the map comes first so its keys work at once.
    const std::vector<QWidget*> order = {picMap,           ssTabProperty->tabBar(), optStarDisplay[0],
                                         optStarDisplay[1], optStarDisplay[2],      lvSearch,
                                         optSearchFilter[0], optSearchFilter[1],    optSearchFilter[2],
                                         optJumpDisplay[0], optJumpDisplay[1],      optJumpDisplay[2],
                                         chkJumpTypeDisplay[0], chkJumpTypeDisplay[1], chkJumpTypeDisplay[2],
                                         picJumpColorLegend, picSecurityColorLegend, txtFilter,
                                         cmdSearch};
    for (size_t i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);
    picMap->setFocus();

    // Every control carries its program name, members of a control array
    // with their index, so tests and tools can find them by it.
    const std::pair<const char*, QObject*> named[] = {
        {"picMap", picMap},
        {"lblDisplayOver", lblDisplayOver},
        {"shpOver", shpOver},
        {"lblDisplaySelect", lblDisplaySelect},
        {"shpSelect", shpSelect},
        {"ssTabProperty", ssTabProperty},
        {"picSecurityColorLegend", picSecurityColorLegend},
        {"lblSecurityColorLegend", lblSecurityColorLegend},
        {"picJumpColorLegend", picJumpColorLegend},
        {"frmSrchOption", frmSrchOption},
        {"txtFilter", txtFilter},
        {"cmdSearch", cmdSearch},
        {"lvSearch", lvSearch},
        {"popMnuSystem", popMnuSystem},
        {"popMnuSystemSelect", popMnuSystemSelect},
        {"popMnuSystemAddWp", popMnuSystemAddWp},
    };
    for (const auto& [name, control] : named)
        control->setObjectName(QLatin1String(name));
    const auto nameArray = [](const char* name, const auto& controls) {
        for (size_t i = 0; i < controls.size(); ++i)
            controls[i]->setObjectName(QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i));
    };
    nameArray("frmMapDisplaySetting", frmMapDisplaySetting);
    nameArray("optStarDisplay", optStarDisplay);
    nameArray("optJumpDisplay", optJumpDisplay);
    nameArray("chkJumpTypeDisplay", chkJumpTypeDisplay);
    nameArray("lnJumpColorLegend", lnJumpColorLegend);
    nameArray("optSearchFilter", optSearchFilter);

    createRouteTab();
}

void frmMain::connectHandlers()
{
    m_map = new MapPanel(m_data, m_loads,
                         MapControls{picMap, lblDisplayOver, shpOver, lblDisplaySelect, shpSelect, optStarDisplay,
                                     optJumpDisplay, chkJumpTypeDisplay, popMnuSystem, popMnuSystemSelect,
                                     popMnuSystemAddWp},
                         this);
    m_search = new SearchPanel(m_data, m_loads, SearchControls{optSearchFilter, txtFilter, cmdSearch, lvSearch},
                               [this](int32_t i) { m_map->SelectSystem(i); },
                               [this](int32_t i) { m_map->ShowSystemMenu(i); }, this);
    connectRouteTab();
}

// ---- Route tab ---------------------------------------------------------------

void frmMain::createRouteTab()
{
    // Three frames stacked like the other tabs' (Prefer, Waypoints, Avoid), then
    // the route list, which alone grows with the window, and its label.
    QWidget* route = ssTabProperty->addTab(QStringLiteral("Route"));
    // Three captions must share the narrow tab control: the tabs keep only a
    // little room beside their text, and the bar shares out the rest.
    // (The style is made after the tab control, so the window deletes it after the bar.)
    auto* tabStyle = new NarrowTabStyle;
    tabStyle->setParent(this);
    ssTabProperty->tabBar()->setStyle(tabStyle);
    RouteControls& c = m_routeControls;

    frmRoute[0] = place(new QGroupBox(QStringLiteral("Prefer"), route), 60, 360, 2355, 1065);
    c.optRoutePrefer = optionGroup(frmRoute[0], {"Shortest", "Safer", "Less secure"},
                                   {{{120, 240, 2115, 255}, {120, 510, 2115, 255}, {120, 780, 2115, 255}}});

    frmRoute[1] = place(new QGroupBox(QStringLiteral("Waypoints"), route), 60, 1470, 2355, 1635);
    c.lstWaypoints = place(new QListWidget(frmRoute[1]), 120, 240, 1260, 1275);
    c.cmdWaypointUp = place(new QPushButton(QStringLiteral("Up"), frmRoute[1]), 1455, 240, 810, 285);
    c.cmdWaypointDown = place(new QPushButton(QStringLiteral("Down"), frmRoute[1]), 1455, 570, 810, 285);
    c.cmdWaypointRemove = place(new QPushButton(QStringLiteral("Remove"), frmRoute[1]), 1455, 900, 810, 285);
    c.cmdWaypointClear = place(new QPushButton(QStringLiteral("Clear"), frmRoute[1]), 1455, 1230, 810, 285);

    frmRoute[2] = place(new QGroupBox(QStringLiteral("Avoid"), route), 60, 3150, 2355, 1095);
    c.cmdAvoidSelected = place(new QPushButton(QStringLiteral("Avoid selected"), frmRoute[2]), 120, 240, 1365, 285);
    c.cmdAvoidRemove = place(new QPushButton(QStringLiteral("Remove"), frmRoute[2]), 120, 570, 1365, 285);
    c.lstAvoid = place(new QListWidget(frmRoute[2]), 1545, 240, 720, 735);

    c.lvRoute = place(new RouteListView(route), 60, 4290, 2355, 2385);
    c.lblRoute = place(new QLabel(route), 60, 6705, 915, 225);
    c.page = route;
    // Under the list: the label with Copy and Save… beside it, the summary,
    // and the reach's row; layoutRouteTab() puts them at the list's foot.
    c.cmdRouteCopy = place(new QPushButton(QStringLiteral("Copy"), route), 1005, 6705, 600, RouteLabelRow);
    c.cmdRouteSave = place(new QPushButton(QStringLiteral("Save…"), route), 1635, 6705, 780, RouteLabelRow);
    c.lblRouteSummary = place(new QLabel(route), 60, 7005, 2355, RouteSummaryHeight);
    c.lblRouteSummary->setWordWrap(true);
    c.lblRouteSummary->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblReachWithin = place(new QLabel(QStringLiteral("Within"), route), 60, 7410, 450, RouteReachRow);
    c.spnReach = place(new QSpinBox(route), 525, 7410, 600, RouteReachRow);
    lblReachWithin->setBuddy(c.spnReach);
    c.chkReachShow = place(new QCheckBox(QStringLiteral("Show"), route), 1215, 7425, 1200, 255);
    c.lblReach = place(new QLabel(route), 60, 7710, 2355, RouteReachCountHeight);
    // Waypoint files from a small menu button in the free end of the
    // Waypoints frame's title row.
    c.cmdWaypointFile = place(new QToolButton(frmRoute[1]), 1455, 0, 810, 225);
    c.cmdWaypointFile->setText(QStringLiteral("File"));
    c.cmdWaypointFile->setToolTip(QStringLiteral("Open or save the waypoints and the avoid list"));

    // The Route tab's controls follow the Search tab's in the focus order.
    const std::vector<QWidget*> order = {cmdSearch,          c.optRoutePrefer[0], c.optRoutePrefer[1],
                                         c.optRoutePrefer[2], c.lstWaypoints,      c.cmdWaypointUp,
                                         c.cmdWaypointDown,   c.cmdWaypointRemove, c.cmdWaypointClear,
                                         c.cmdAvoidSelected,  c.cmdAvoidRemove,    c.lstAvoid,
                                         c.lvRoute,           c.cmdRouteCopy,      c.cmdRouteSave,
                                         c.spnReach,          c.chkReachShow};
    for (size_t i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);
}

void frmMain::connectRouteTab()
{
    // The window is made right after the start-up load, whose jumps are the
    // whole network whatever the jump scope: the routing graph is built from
    // them now, before any reload replaces them.
    createRoutePanel();
    m_map->setWaypointHandler([this](int32_t i) { m_route->AddWaypoint(i); });
    // Nothing is drawn without a waypoint, so the map is then the plain one.
    m_map->overlays.underStars = [this](PictureBox& pic, const ScreenPositions& positions) {
        const RoutePlan& plan = m_route->plan();
        if (plan.Waypoints().empty())
            return;
        DrawRoute(pic, plan.Route().systems, plan.Waypoints(), positions.xs(), positions.ys());
    };
    // The reach's rings, among the other marks over the stars.
    m_map->overlays.marks.push_back([this](PictureBox& pic, const ScreenPositions& positions) {
        DrawReach(pic, m_route->reach(), positions.xs(), positions.ys());
    });
}

void frmMain::createRoutePanel()
{
    m_route = new RoutePanel(m_data.SolarSystems(), m_data.Jumps, m_routeControls,
                             [this] { return m_map->selectedSystem(); },
                             [this](int32_t i) { m_map->SelectSystem(i); },
                             [this](int32_t i) { m_map->ShowSystemMenu(i); }, this);
    connect(m_route, &RoutePanel::routeChanged, this, [this] { m_map->RedrawMap(false); });
    connect(m_map, &MapPanel::systemSelected, m_route, [this] { m_route->SelectionChanged(); });
    // A new route is read out: the map's description tells it.
    connect(m_route, &RoutePanel::routeChanged, this, [this] {
        describeLists();
        AnnounceDescription(picMap);
    });
}

void frmMain::layoutRouteTab(float tabHeight)
{
    const RouteControls& c = m_routeControls;
    const RouteTabLayout l =
        ComputeRouteTabLayout(tabHeight, float(TwipsTop(c.lvRoute)), float(TwipsHeight(c.lblRoute)));
    SetTwipsGeometry(c.lvRoute, TwipsLeft(c.lvRoute), TwipsTop(c.lvRoute), TwipsWidth(c.lvRoute), l.listHeight);
    auto moveTo = [](QWidget* w, float top) { SetTwipsGeometry(w, TwipsLeft(w), top, TwipsWidth(w), TwipsHeight(w)); };
    moveTo(c.lblRoute, l.labelTop);
    moveTo(c.cmdRouteCopy, l.labelTop);
    moveTo(c.cmdRouteSave, l.labelTop);
    moveTo(c.lblRouteSummary, l.summaryTop);
    moveTo(lblReachWithin, l.reachTop);
    moveTo(c.spnReach, l.reachTop);
    // The check box is 255 high in a 285 row: centred on it.
    moveTo(c.chkReachShow, l.reachTop + 15);
    moveTo(c.lblReach, l.reachCountTop);
}

// ---- View frame ------------------------------------------------------------

void frmMain::createViewFrame()
{
    // In the free space under the Jumps frame, down to the foot of the tab; the
    // controls of the tabs stay where they are. A compact grid (twips, in the
    // frame): buttons two to a row with short captions, their full names in
    // the tooltips, then the check boxes, the short ones two to a row.
    //   270   Fit map          | Centre
    //   630   Find…            | Open map…
    //   990   Save picture…
    //   1380  Follow selection
    //   1665  Names            | Density
    //   1950  Mark search results
    //   2235  High contrast
    QWidget* display = ssTabProperty->page(0);
    QGroupBox* frame = frmViewSetting = place(new QGroupBox(QStringLiteral("View"), display), 60, 4020, 2355, 2595);
    ViewControls& v = m_viewControls;
    v.cmdFitMap = place(new QPushButton(QStringLiteral("Fit map"), frame), ViewLeft, 270, ViewHalf, 315);
    v.cmdFitMap->setToolTip(QStringLiteral("Fit map (Ctrl+0)"));
    v.cmdCentreSelection = place(new QPushButton(QStringLiteral("Centre"), frame), ViewRight, 270, ViewHalf, 315);
    v.cmdCentreSelection->setToolTip(QStringLiteral("Centre selection (Ctrl+E)"));
    v.cmdSavePicture = place(new QPushButton(QStringLiteral("Save picture\u2026"), frame), ViewLeft, 990, ViewWhole, 315);
    v.cmdSavePicture->setToolTip(QStringLiteral("Save picture\u2026 (Ctrl+S)"));
    v.chkFollowSelection = place(new QCheckBox(QStringLiteral("Follow selection"), frame), ViewLeft, 1380, ViewWhole, 255);
    v.chkNames = place(new QCheckBox(QStringLiteral("Names"), frame), ViewLeft, 1665, ViewHalf, 255);
    v.cmdFind = place(new QPushButton(QStringLiteral("Find\u2026"), frame), ViewLeft, 630, ViewHalf, 315);
    v.cmdOpenMap = place(new QPushButton(QStringLiteral("Open map\u2026"), frame), ViewRight, 630, ViewHalf, 315);
    v.chkMarkSearch = place(new QCheckBox(QStringLiteral("Mark search results"), frame), ViewLeft, 1950, ViewWhole, 255);
    v.chkHighContrast = place(new QCheckBox(QStringLiteral("High contrast"), frame), ViewLeft, 2235, ViewWhole, 255);
    v.chkDensity = place(new QCheckBox(QStringLiteral("Density"), frame), ViewRight, 1665, ViewHalf, 255);
    v.chkDensity->setToolTip(DensityToolTip);
    const std::pair<const char*, QWidget*> named[] = {
        {"frmViewSetting", frmViewSetting},       {"cmdFitMap", v.cmdFitMap},
        {"cmdCentreSelection", v.cmdCentreSelection}, {"cmdSavePicture", v.cmdSavePicture},
        {"chkFollowSelection", v.chkFollowSelection}, {"chkNames", v.chkNames},
        {"cmdFind", v.cmdFind},                   {"cmdOpenMap", v.cmdOpenMap},
        {"chkMarkSearch", v.chkMarkSearch},
        {"chkHighContrast", v.chkHighContrast},
        {"chkDensity", v.chkDensity},
    };
    for (const auto& [name, control] : named)
        control->setObjectName(QLatin1String(name));
    m_viewPanel = new ViewPanel(m_data, *m_map, v, this);
    m_findPanel = new FindPanel(m_data, *m_map, *m_viewPanel, this, v.cmdFind, v.chkMarkSearch,
                                *lvSearch->listModel(), this);
    // The find index holds the names of the map it was built for.
    connect(this, &frmMain::mapReplaced, m_findPanel, &FindPanel::ForgetIndex);
    connect(this, &frmMain::mapReplaced, m_viewPanel, &ViewPanel::ForgetMap);
    connectOpenMap();
    connect(v.chkHighContrast, &QCheckBox::toggled, this, [this] { DrawLegends(); });
    createShortcuts();
    connectListKeys();
    connectAccessibility();
    // The route as the map draws it: a line only while there are waypoints.
    m_viewPanel->routeOnMap = [this] {
        const RoutePlan& plan = m_route->plan();
        if (plan.Waypoints().empty())
            return ViewPanel::RouteOnMap{};
        return ViewPanel::RouteOnMap{plan.Route().systems, plan.Waypoints()};
    };
}

// -----------------------------------------------------------------------------

void frmMain::Form_Load() { DrawLegends(); }

void frmMain::DrawLegends()
{
    const bool highContrast = m_viewControls.chkHighContrast && m_viewControls.chkHighContrast->isChecked();
    for (size_t i = 0; i < chkJumpTypeDisplay.size(); ++i)
        lnJumpColorLegend[i]->setBorderColor((highContrast ? HighContrastJumpColors : JumpColors).at(i));
    DrawSecurityLegend(*picSecurityColorLegend, highContrast);
    describeLegends(highContrast);
}

QSizeF frmMain::outerSizeTwips() const
{
    const QSize outer = frameGeometry().size();
    return {twips::FromPixel(outer.width()), twips::FromPixel(outer.height())};
}

void frmMain::Form_Resize()
{
    if (isMinimized())
        return;
    m_laidOutFor = frameGeometry().size();
    const QSizeF outer = outerSizeTwips();
    const MainLayout l = ComputeMainLayout(float(outer.width()), float(outer.height()),
                                           float(TwipsWidth(ssTabProperty)), float(TwipsTop(frmSrchOption)),
                                           float(TwipsHeight(frmSrchOption)));
    SetTwipsGeometry(picMap, l.mapLeft, l.mapTop, l.mapWidth, l.mapHeight);
    SetTwipsGeometry(ssTabProperty, l.tabLeft, TwipsTop(ssTabProperty), TwipsWidth(ssTabProperty), l.tabHeight);
    SetTwipsGeometry(lvSearch, TwipsLeft(lvSearch), TwipsTop(lvSearch), TwipsWidth(lvSearch), l.listHeight);
    layoutRouteTab(l.tabHeight);
    m_map->RedrawMap(false);
}

void frmMain::resizeEvent(QResizeEvent*)
{
    app::RunHandler([this] { Form_Resize(); });
}

void frmMain::moveEvent(QMoveEvent*)
{
    // The window manager frames the window after its first layout, and that
    // changes the outer size without a resize of the inside.
    if (!isMinimized() && frameGeometry().size() != m_laidOutFor)
        app::RunHandler([this] { Form_Resize(); });
}

void frmMain::changeEvent(QEvent* e)
{
    // Restoring from the taskbar keeps the size, so no resize event comes.
    if (e->type() == QEvent::WindowStateChange) {
        const auto* s = static_cast<QWindowStateChangeEvent*>(e);
        if ((s->oldState() & Qt::WindowMinimized) && !isMinimized())
            app::RunHandler([this] { Form_Resize(); });
    }
    QWidget::changeEvent(e);
}

void frmMain::closeEvent(QCloseEvent* e)
{
    // Closing never cancels; it ends the program.
    e->accept();
    if (m_onUnload)
        app::RunHandler(m_onUnload);
}

// ---- Opening another map ----------------------------------------------------

void frmMain::connectOpenMap()
{
    // The small font, as the Search button has: the caption then fits its half row.
    m_viewControls.cmdOpenMap->setFont(controlFont(SmallPoints));
    m_viewControls.cmdOpenMap->setToolTip(QStringLiteral("Open map (Ctrl+O)"));
    connect(m_viewControls.cmdOpenMap, &QPushButton::clicked, this, &frmMain::openMapRequested);
    auto* open = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_O), this);
    open->setContext(Qt::WindowShortcut);
    connect(open, &QShortcut::activated, this, &frmMain::openMapRequested);
    setAcceptDrops(true);
}

namespace {

// The local files a drag carries, as full paths; empty when it carries anything else.
QStringList droppedFiles(const QMimeData* mime)
{
    QStringList files;
    if (!mime || !mime->hasUrls())
        return files;
    for (const QUrl& url : mime->urls()) {
        if (!url.isLocalFile())
            return {};
        files.push_back(url.toLocalFile());
    }
    return files;
}

} // namespace

void frmMain::dragEnterEvent(QDragEnterEvent* e)
{
    if (!droppedFiles(e->mimeData()).isEmpty())
        e->acceptProposedAction();
}

void frmMain::dropEvent(QDropEvent* e)
{
    const QStringList files = droppedFiles(e->mimeData());
    if (files.isEmpty())
        return;
    e->acceptProposedAction();
    // The program that dragged waits for the drop to end: the opening, with
    // its loading window and messages, runs once the drop has returned.
    QTimer::singleShot(0, this, [this, files] { emit filesDropped(files); });
}

void frmMain::ReplaceMap(MapData& fresh)
{
    // A drawing still waiting reads the map it was asked for, before it goes.
    picMap->flushDrawing();
    m_data.SwapMap(fresh);
    m_map->ResetForNewMap();
    lvSearch->listModel()->Clear();
    // The routing graph is the new map's whole network; waypoints and
    // avoided systems of the old map mean nothing on it. The plan takes the
    // preference the tab shows.
    delete m_route;
    m_route = nullptr;
    createRoutePanel();
    for (size_t i = 1; i < m_routeControls.optRoutePrefer.size(); ++i)
        if (m_routeControls.optRoutePrefer[i]->isChecked())
            m_routeControls.optRoutePrefer[i]->click();
    emit mapReplaced();
    m_map->RedrawMap(false);
    m_map->ReloadScopedJumps();
}
