#include "app/frmmain.h"

#include "toolkit/handler.h"
#include "view/colors.h"
#include "view/legend.h"
#include "toolkit/twips.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QHeaderView>

namespace {

constexpr uint32_t Black = 0;
constexpr uint32_t Cyan = 255 * 256 + 255 * 65536;
constexpr uint32_t HoverOutline = 128 + 255 * 256 + 255 * 65536;
constexpr uint32_t Yellow = 255 + 255 * 256;
constexpr uint32_t White = 0xFFFFFF;

uint32_t FromQColor(const QColor& c) { return uint32_t(c.red()) + 256u * c.green() + 65536u * c.blue(); }

QFont smallFont()
{
    QFont f(QStringLiteral("Small Fonts"));
    f.setPointSizeF(6.75);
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
    for (int i = 0; i < 3; ++i) {
        opts[i] = place(new QRadioButton(QString::fromUtf8(captions[i]), frame), rects[i][0], rects[i][1], rects[i][2],
                        rects[i][3]);
        group->addButton(opts[i], i);
    }
    opts[0]->setChecked(true);
    return opts;
}

} // namespace

frmMain::frmMain(MapData& data, LoadRunner& loads, std::function<void()> onUnload, QWidget* parent)
    : QWidget(parent), m_data(data), m_loads(loads), m_onUnload(std::move(onUnload))
{
    setWindowTitle(QStringLiteral("Main"));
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
    // The controls were sized for an 8-point dialog font.
    QFont dialogFont = font();
    dialogFont.setPointSizeF(8);
    setFont(dialogFont);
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
    lblSecurityColorLegend->setFont(smallFont());

    auto* jumps = place(new QGroupBox(QStringLiteral("Jumps"), display), 60, 1680, 2355, 2295);
    frmMapDisplaySetting[1] = jumps;
    optJumpDisplay = optionGroup(jumps, {"All", "Selected Region", "Selected Constellation"},
                                 {{{120, 240, 2115, 255}, {120, 540, 2115, 255}, {120, 840, 2115, 255}}});
    const std::array<const char*, 3> jumpTypes = {"System Jumps", "Constellation Jumps", "Region Jumps"};
    for (int i = 0; i < 3; ++i) {
        chkJumpTypeDisplay[i] = place(new QCheckBox(QString::fromUtf8(jumpTypes[i]), jumps), 120, 1260 + 300 * i, 1815, 195);
        chkJumpTypeDisplay[i]->setChecked(true);
    }
    picJumpColorLegend = place(new QWidget(jumps), 1860, 1260, 435, 855);
    picJumpColorLegend->setAutoFillBackground(true);
    QPalette black = picJumpColorLegend->palette();
    black.setColor(QPalette::Window, Qt::black);
    picJumpColorLegend->setPalette(black);
    for (int i = 0; i < 3; ++i)
        lnJumpColorLegend[i] = new LineControl(picJumpColorLegend, -30, 390, 120 + 270 * i, 2, White);

    // Search tab.
    frmSrchOption = place(new QGroupBox(QStringLiteral("Filter by"), search), 60, 360, 2355, 1635);
    optSearchFilter = optionGroup(frmSrchOption, {"Solar systems", "Constellations", "Regions"},
                                  {{{120, 240, 2175, 315}, {120, 540, 2175, 315}, {120, 840, 2175, 315}}});
    txtFilter = place(new QLineEdit(frmSrchOption), 120, 1200, 1455, 285);
    cmdSearch = place(new QPushButton(QStringLiteral("Search"), frmSrchOption), 1650, 1200, 615, 285);
    cmdSearch->setFont(smallFont());
    lvSearch = place(new SearchListView(search), 60, 2040, 2355, 4905);

    // The system menu, only ever opened as a pop-up.
    popMnuSystem = new QMenu(QStringLiteral("popMnuSystem"), this);
    popMnuSystemSelect = popMnuSystem->addAction(QStringLiteral("Select"));
    popMnuSystemAddWp = popMnuSystem->addAction(QStringLiteral("Waypoint"));
    popMnuSystemAddWp->setEnabled(false);

    for (QWidget* w : std::initializer_list<QWidget*>{
             optStarDisplay[0], optStarDisplay[1], optStarDisplay[2], optJumpDisplay[0],
             optJumpDisplay[1], optJumpDisplay[2], chkJumpTypeDisplay[0], chkJumpTypeDisplay[1],
             chkJumpTypeDisplay[2], optSearchFilter[0], optSearchFilter[1], optSearchFilter[2], cmdSearch})
        FitCaption(w);

    // Keyboard focus order; the map comes first so its keys work at once.
    const std::vector<QWidget*> order = {picMap,           ssTabProperty->tabBar(), optStarDisplay[0],
                                         optStarDisplay[1], optStarDisplay[2],      lvSearch,
                                         optSearchFilter[0], optSearchFilter[1],    optSearchFilter[2],
                                         optJumpDisplay[0], optJumpDisplay[1],      optJumpDisplay[2],
                                         chkJumpTypeDisplay[0], chkJumpTypeDisplay[1], chkJumpTypeDisplay[2],
                                         txtFilter,         cmdSearch};
    for (size_t i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);
    picMap->setFocus();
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
}

void frmMain::createViewFrame()
{
    // In the free space under the Jumps frame; the controls of the tabs stay where they are.
    QWidget* display = ssTabProperty->page(0);
    QGroupBox* frame = frmViewSetting = place(new QGroupBox(QStringLiteral("View"), display), 60, 4020, 2355, 2055);
    ViewControls& v = m_viewControls;
    v.cmdFitMap = place(new QPushButton(QStringLiteral("Fit map"), frame), 120, 300, 2115, 315);
    v.cmdCentreSelection = place(new QPushButton(QStringLiteral("Centre selection"), frame), 120, 660, 2115, 315);
    v.chkFollowSelection = place(new QCheckBox(QStringLiteral("Follow selection"), frame), 120, 1050, 2115, 255);
    v.chkNames = place(new QCheckBox(QStringLiteral("Names"), frame), 120, 1350, 2115, 255);
    v.cmdSavePicture = place(new QPushButton(QStringLiteral("Save picture\u2026"), frame), 120, 1650, 2115, 315);
    for (QWidget* w : std::initializer_list<QWidget*>{v.cmdFitMap, v.cmdCentreSelection, v.chkFollowSelection,
                                                      v.chkNames, v.cmdSavePicture})
        FitCaption(w);
    m_viewPanel = new ViewPanel(m_data, *m_map, v, this);
}

void frmMain::Form_Load() { DrawLegends(); }

void frmMain::DrawLegends()
{
    for (size_t i = 0; i < chkJumpTypeDisplay.size(); ++i)
        lnJumpColorLegend[i]->setBorderColor(JumpColors.at(i));
    DrawSecurityLegend(*picSecurityColorLegend);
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
    const QRect filter = frmSrchOption->geometry();
    const MainLayout l = ComputeMainLayout(float(outer.width()), float(outer.height()),
                                           float(twips::FromPixel(ssTabProperty->width())),
                                           float(twips::FromPixel(filter.top())),
                                           float(twips::FromPixel(filter.height())));
    SetTwipsGeometry(picMap, l.mapLeft, l.mapTop, l.mapWidth, l.mapHeight);
    const QRect tab = ssTabProperty->geometry();
    SetTwipsGeometry(ssTabProperty, l.tabLeft, twips::FromPixel(tab.top()), twips::FromPixel(tab.width()), l.tabHeight);
    const QRect list = lvSearch->geometry();
    SetTwipsGeometry(lvSearch, twips::FromPixel(list.left()), twips::FromPixel(list.top()),
                     twips::FromPixel(list.width()), l.listHeight);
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
