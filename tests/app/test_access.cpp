// The window by keyboard alone and through a screen reader's eyes, on a small
// map: the Ctrl shortcuts, the lists' keys, accessible names, descriptions and
// the events that make them read, and the high-contrast colours.
#include "app/frmmain.h"
#include "interact/mappanel.h"
#include "interact/viewpanel.h"
#include "route/routepanel.h"
#include "search/searchpanel.h"
#include "tests/fixtures/printing.h"
#include "tests/fixtures/recordingprogress.h"
#include "tests/fixtures/tempdir.h"
#include "tools/mapmaker.h"
#include "view/colors.h"

#include <QAccessible>
#include <QApplication>
#include <QTest>

#include <QAbstractSpinBox>
#include <gtest/gtest.h>

#include <vector>

namespace {

// A 1280 x 960 screen, in twips.
const QSizeF Screen{19200, 14400};

// Turns a distance in map units from the centre into the source x handed to addSystem, scaling by
// 6e17 over the screen's width in twips; for -900 that is -900 × 6e17 / 19200 = -2.8125e16.
double sourceX(int mapX) { return mapX * 6e17 / Screen.width(); }

// The announcements made while a recorder lives.
struct EventRecorder {
    // One announcement: the object it concerns and its kind, the two things count filters on.
    struct Event {
        QObject* object;
        QAccessible::Event type;
    };
    // Static, so the callback given to WatchAnnouncements can append to it without capturing
    // anything; the one list is shared by every recorder, so a test keeps a single recorder alive
    // at a time.
    static inline std::vector<Event> events;
    EventRecorder()
    {
        // Cleared first, so counts see only the announcements made after this recorder was built.
        events.clear();
        // Each announcement is stored with its object and its type.
        WatchAnnouncements([](QAccessibleEvent* e) { events.push_back({e->object(), e->type()}); });
    }
    // Ends the watch when the recorder goes out of scope, so a local recorder covers exactly the
    // rest of its test.
    ~EventRecorder() { WatchAnnouncements(nullptr); }
    static int count(QObject* o, QAccessible::Event type)
    {
        // Each matching event adds 1; for example, two DescriptionChanged events on picMap and one
        // on another widget give 2 for picMap.
        int n = 0;
        for (const Event& e : events)
            n += e.object == o && e.type == type;
        return n;
    }
};

QString accessibleText(QObject* o, QAccessible::Text t)
{
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(o);
    // A widget with no accessible interface reads as an empty string, so the name checks fail on
    // it rather than dereferencing null.
    return a ? a->text(t) : QString();
}

// Four systems in a row through the middle, 450 map units apart, Alpha and
// Beta in constellation 10, Gamma and Delta in 11; linked in a chain.
class AccessTest : public ::testing::Test {
protected:
    // The inner braces end the FixtureMap's life before MapData opens the same file.
    void SetUp() override
    {
        {
            mapmaker::FixtureMap file(dir.file("mapdata.mdb"));
            file.addRegion(1, "Region One");
            file.addConstellation(10, 1, "Ten");
            file.addConstellation(11, 1, "Eleven");
            const char* names[] = {"Alpha", "Beta", "Gamma", "Delta"};
            const double security[] = {-0.5, -0.2, 0.1, 0.4};
            for (int i = 0; i < 4; ++i)
                file.addSystem(i + 1, 1, i < 2 ? 10 : 11, names[i], sourceX(-900 + 450 * i), 0, 1, security[i]);
            file.addLink(1, 2);
            file.addLink(2, 3);
            file.addLink(3, 4);
        }
        // Sized to the same Screen that sourceX divides by, so the map units above land where the
        // tests expect.
        data = std::make_unique<MapData>(progress, Screen);
        data->OpenMapData(dir.file("mapdata.mdb"));
        frm = std::make_unique<frmMain>(*data, loads, [] {});
        map = &frm->mapPanel();
        c = &map->controls();
        v = &frm->viewPanel().controls();
        // When a menu is to open, records how many have opened, the position menuPosition gives at
        // that moment, and the select item's caption.
        map->popupMenu = [this](QMenu*) {
            ++menus;
            menuAt = map->menuPosition();
            menuCaption = c->popMnuSystemSelect->text();
        };
        // Counts each request for a file name and answers with an empty string.
        frm->viewPanel().chooseFile = [this] {
            ++saveDialogs;
            return QString();
        };
        frm->resize(800, 500);
        frm->show();
        QApplication::setActiveWindow(frm.get());
        // ctrl sends keys to QApplication::focusWidget, which needs an active window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(frm.get()));
        // Zoom 1 with no offset, then a redraw, so positions() holds the stars' places for that
        // view.
        map->view() = ViewState{1, 0, 0};
        map->RedrawMap(false);
    }

    QPointF screenPos(int index) const
    {
        const ScreenPositions& p = map->positions();
        // Positions are in twips; the tests divide by 15 to get pixels, and a tolerance of 15 is
        // one pixel.
        return {double(p.x(size_t(index))), double(p.y(size_t(index)))};
    }
    // The picture's size in pixels times 15 gives twips, halved for the middle; a 600 px wide map
    // gives x 4500.
    QPointF pictureCentre() const { return {c->picMap->width() * 15 / 2.0, c->picMap->height() * 15 / 2.0}; }

    void ctrl(int key, Qt::KeyboardModifiers more = Qt::NoModifier)
    {
        // Goes to whichever widget has the focus, with Ctrl plus any extra modifiers.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::ControlModifier | more);
    }

    TempDir dir;
    RecordingProgress progress;
    LoadRunner loads;
    std::unique_ptr<MapData> data;
    std::unique_ptr<frmMain> frm;
    MapPanel* map = nullptr;
    const MapControls* c = nullptr;
    const ViewControls* v = nullptr;
    int menus = 0;
    std::optional<QPoint> menuAt;
    QString menuCaption;
    int saveDialogs = 0;
};

// ---- Shortcuts ----

TEST_F(AccessTest, ZoomKeysStepAboutTheMiddleOfThePicture)
{
    // With Gamma in the middle, a zoom about the picture's centre should leave Gamma where it is.
    frm->viewPanel().CentreOn(2);
    const QPointF gamma = screenPos(2);
    ASSERT_NEAR(gamma.x(), pictureCentre().x(), 15);
    struct Case {
        int key;
        Qt::KeyboardModifiers more;
        double zoom;
    };
    // From zoom 1: in with "=", with "+", out twice with "-".
    const Case cases[] = {{Qt::Key_Equal, Qt::NoModifier, 1.25},
                          {Qt::Key_Plus, Qt::NoModifier, 1.5625},
                          {Qt::Key_Minus, Qt::NoModifier, 1.25},
                          {Qt::Key_Minus, Qt::NoModifier, 1.0}};
    // Each step multiplies or divides the zoom by 1.25: 1 × 1.25 = 1.25, × 1.25 = 1.5625, then /
    // 1.25 twice back to 1.
    for (const Case& k : cases) {
        ctrl(k.key, k.more);
        EXPECT_DOUBLE_EQ(map->view().zoom, k.zoom) << k.key;
        // The star in the middle stays there, within a pixel.
        EXPECT_NEAR(screenPos(2).x(), gamma.x(), 15) << k.key;
        EXPECT_NEAR(screenPos(2).y(), gamma.y(), 15) << k.key;
    }
}

TEST_F(AccessTest, FitCentreAndSaveKeys)
{
    // An offset of 90000 at zoom 1 pushes the stars away from the middle, so the fit has work to
    // do.
    map->view() = ViewState{1, 90000, 90000};
    map->RedrawMap(false);
    // After Ctrl+0 every star lies within the picture's width, and on the centre row, since all
    // four have y 0.
    ctrl(Qt::Key_0);
    for (int i = 0; i < 4; ++i) {
        EXPECT_GE(screenPos(i).x(), 0) << i;
        EXPECT_LT(screenPos(i).x(), c->picMap->width() * 15) << i;
        EXPECT_NEAR(screenPos(i).y(), pictureCentre().y(), 15) << i;
    }
    map->SelectSystem(3);
    // Delta is selected and then moved 300 twips off the centre, so Ctrl+E has a distance to undo
    // without touching the zoom.
    map->view().offsetX += 300;
    map->RedrawMap(false);
    const double zoom = map->view().zoom;
    ctrl(Qt::Key_E);
    EXPECT_NEAR(screenPos(3).x(), pictureCentre().x(), 15);
    EXPECT_EQ(map->view().zoom, zoom);
    ctrl(Qt::Key_S);
    EXPECT_EQ(saveDialogs, 1);
    // Without Ctrl the letters and digits are not shortcuts.
    QTest::keyClick(c->picMap, Qt::Key_S);
    QTest::keyClick(c->picMap, Qt::Key_0);
    EXPECT_EQ(saveDialogs, 1);
    EXPECT_EQ(map->view().zoom, zoom);
}

TEST_F(AccessTest, ButtonTooltipsNameTheirShortcuts)
{
    // The shortcut follows the caption in brackets; the save caption keeps its ellipsis before
    // them.
    EXPECT_EQ(v->cmdFitMap->toolTip(), QStringLiteral("Fit map (Ctrl+0)"));
    EXPECT_EQ(v->cmdCentreSelection->toolTip(), QStringLiteral("Centre selection (Ctrl+E)"));
    EXPECT_EQ(v->cmdSavePicture->toolTip(), QStringLiteral("Save picture\u2026 (Ctrl+S)"));
}

// ---- List keys ----

class ListKeysTest : public AccessTest {
protected:
    void SetUp() override
    {
        AccessTest::SetUp();
        // "*" matches every name, so all four systems are listed.
        frm->searchPanel().controls().txtFilter->setText(QStringLiteral("*"));
        frm->searchPanel().RunSearch();
        ASSERT_EQ(search()->model()->rowCount(), 4);
        RoutePanel& route = frm->routePanel();
        route.AddWaypoint(0);
        // A route from Alpha to Delta runs the whole chain, giving four rows.
        route.AddWaypoint(3);
        ASSERT_EQ(routeList()->rowCount(), 4);
    }
    SearchListView* search() const { return frm->searchPanel().controls().lvSearch; }
    RouteListView* routeList() const { return frm->routePanel().controls().lvRoute; }
    // The search row showing a system's name.
    QModelIndex searchRow(const char* name) const
    {
        // Rows are found by the name in column 0 rather than assumed to be in a given order; no
        // match gives an invalid index.
        QAbstractItemModel* m = search()->model();
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->index(r, 0).data().toString() == QLatin1String(name))
                return m->index(r, 0);
        return {};
    }
    // Makes a row current without selecting it, as Ctrl+arrows do.
    static void makeCurrent(QAbstractItemView* view, const QModelIndex& index)
    {
        // Focus comes first so the key clicks reach this view; NoUpdate moves the current row
        // without selecting it.
        view->setFocus();
        view->clearSelection();
        view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    }
};

TEST_F(ListKeysTest, EnterOnARowDoesWhatADoubleClickDoes)
{
    makeCurrent(search(), searchRow("Gamma"));
    QTest::keyClick(search(), Qt::Key_Return);
    EXPECT_EQ(map->selectedSystem(), 2);
    makeCurrent(search(), searchRow("Beta"));
    // The keypad's Enter carries KeypadModifier; it must act like Return.
    QTest::keyClick(search(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(map->selectedSystem(), 1);

    makeCurrent(routeList(), routeList()->model()->index(3, 0));
    QTest::keyClick(routeList(), Qt::Key_Return);
    // Route row 3 is Delta, the last system of Alpha → Delta; Enter selects it without opening a
    // menu.
    EXPECT_EQ(map->selectedSystem(), 3);
    EXPECT_EQ(menus, 0);
}

TEST_F(ListKeysTest, SpaceSelectsTheCurrentRow)
{
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(search()),
                                    static_cast<QAbstractItemView*>(routeList())}) {
        const QModelIndex row = view->model()->index(2, 0);
        makeCurrent(view, row);
        // Checked first, so the selection seen afterwards can only come from Space.
        ASSERT_FALSE(view->selectionModel()->isRowSelected(2, {}));
        QTest::keyClick(view, Qt::Key_Space);
        EXPECT_TRUE(view->selectionModel()->isRowSelected(2, {})) << view->objectName().toStdString();
    }
    // System 0, Alpha, is the selection from the start and stays so.
    EXPECT_EQ(map->selectedSystem(), 0); // selecting a row is not selecting the system
}

TEST_F(ListKeysTest, MenuKeysOpenTheRowsMenuAtTheRow)
{
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
    };
    // The Menu key and Shift+F10 must behave alike.
    const Case keys[] = {{Qt::Key_Menu, Qt::NoModifier}, {Qt::Key_F10, Qt::ShiftModifier}};
    for (const Case& k : keys) {
        makeCurrent(search(), searchRow("Delta"));
        QTest::keyClick(search(), k.key, k.mods);
        EXPECT_EQ(menuCaption, QStringLiteral("Select Delta")) << k.key;
        const QRect row = search()->visualRect(searchRow("Delta"));
        ASSERT_TRUE(menuAt.has_value());
        // The menu opens at the row's bottom-left corner, mapped from the viewport to global
        // coordinates.
        EXPECT_EQ(*menuAt, search()->viewport()->mapToGlobal(row.bottomLeft()));

        const QModelIndex second = routeList()->model()->index(1, 0);
        makeCurrent(routeList(), second);
        QTest::keyClick(routeList(), k.key, k.mods);
        // Route row 1 is Beta, the second system from Alpha.
        EXPECT_EQ(menuCaption, QStringLiteral("Select Beta")) << k.key;
        ASSERT_TRUE(menuAt.has_value());
        EXPECT_EQ(*menuAt, routeList()->viewport()->mapToGlobal(routeList()->visualRect(second).bottomLeft()));
    }
    // Two keys on two lists make four menus.
    EXPECT_EQ(menus, 4);
    // Once closed, a menu opened by the pointer opens at the pointer again.
    EXPECT_FALSE(map->menuPosition().has_value());
    // F10 alone and a list with no current row open nothing.
    QTest::keyClick(search(), Qt::Key_F10);
    // F10 without Shift, and then a list with no current row, must leave the count at four.
    search()->setCurrentIndex({});
    QTest::keyClick(search(), Qt::Key_Menu);
    EXPECT_EQ(menus, 4);
}

// ---- Screen readers ----

TEST_F(AccessTest, EveryControlThatTakesTheFocusHasAName)
{
    const QList<QWidget*> widgets = frm->findChildren<QWidget*>();
    int checked = 0;
    for (QWidget* w : widgets) {
        // Widgets that never take the focus, and top-level windows, are skipped.
        if (w->focusPolicy() == Qt::NoFocus || w->isWindow())
            continue;
        // A spin box's text field is read through the spin box itself.
        if (qobject_cast<QAbstractSpinBox*>(w->parentWidget()))
            w = w->parentWidget();
        ++checked;
        EXPECT_FALSE(accessibleText(w, QAccessible::Name).trimmed().isEmpty())
            << w->metaObject()->className() << " " << w->objectName().toStdString();
    }
    // More than 30 checked shows the loop really walked the window's controls.
    EXPECT_GT(checked, 30);
}

TEST_F(AccessTest, NamesAndDescriptionsSayWhatCaptionsDoNot)
{
    struct Case {
        QWidget* widget;
        const char* name;
        const char* describes; // a part of the description
    };
    // Alpha is in the description because system 0 is selected from the start, and both lists read
    // 0 rows because nothing has been searched or routed yet; an empty part, as for the search
    // text, is always contained, so only its name is checked.
    const Case cases[] = {
        {c->picMap, "Star map", "Selected: ::[ Alpha ]::"},
        {frm->findChild<QWidget*>(QStringLiteral("picSecurityColorLegend")), "Security colours",
         "green for 1 at the left, blue for 0 in the middle, red for -1 at the right"},
        {frm->findChild<QWidget*>(QStringLiteral("picJumpColorLegend")), "Jump colours",
         "dark grey for system jumps, dark green for constellation jumps, dark blue for region jumps"},
        {frm->searchPanel().controls().lvSearch, "Search results", "found by the search: 0 rows"},
        {frm->routePanel().controls().lvRoute, "Route", "The systems of the route, in order: 0 rows"},
        {frm->searchPanel().controls().txtFilter, "Search text", ""},
    };
    for (const Case& k : cases) {
        ASSERT_NE(k.widget, nullptr) << k.name;
        EXPECT_EQ(accessibleText(k.widget, QAccessible::Name), QLatin1String(k.name));
        EXPECT_TRUE(accessibleText(k.widget, QAccessible::Description).contains(QLatin1String(k.describes)))
            << k.name << ": " << accessibleText(k.widget, QAccessible::Description).toStdString();
    }
}

TEST_F(AccessTest, TheMapDescribesTheSelectionThenTheHoverAndASelectionIsAnnounced)
{
    EventRecorder recorder;
    // Hover over Gamma: the description follows without an announcement.
    const QPointF gamma = screenPos(2);
    // Star positions are in twips; dividing by 15 gives the pixel the mouse is moved to.
    QTest::mouseMove(c->picMap, QPoint(int(gamma.x() / 15), int(gamma.y() / 15)));
    const QString hovered = accessibleText(c->picMap, QAccessible::Description);
    EXPECT_EQ(hovered, QStringLiteral("Selected: ::[ Alpha ]::\nSecurity: -0.5\nTen constellation\nRegion One region\n"
                                      "Hovered: ::[ Gamma ]::\nSecurity: 0.1\nEleven constellation\nRegion One region"));
    // Hovering changes the description, yet no DescriptionChanged is raised for it.
    EXPECT_EQ(EventRecorder::count(c->picMap, QAccessible::DescriptionChanged), 0);
    // A double click selects it: announced once, and read as the selection.
    QTest::mouseDClick(c->picMap, Qt::LeftButton, {}, QPoint(int(gamma.x() / 15), int(gamma.y() / 15)));
    EXPECT_EQ(EventRecorder::count(c->picMap, QAccessible::DescriptionChanged), 1);
    EXPECT_TRUE(accessibleText(c->picMap, QAccessible::Description).startsWith(QStringLiteral("Selected: ::[ Gamma ]::")));
    // So is each change of the route, and the route list counts its rows.
    frm->routePanel().AddWaypoint(1);
    frm->routePanel().AddWaypoint(3);
    // The selection gave one; each of the two waypoints adds one, making 3.
    EXPECT_EQ(EventRecorder::count(c->picMap, QAccessible::DescriptionChanged), 3);
    const QString route = accessibleText(frm->routePanel().controls().lvRoute, QAccessible::Description);
    // From Beta to Delta the route is Beta, Gamma and Delta: 3 rows.
    EXPECT_TRUE(route.endsWith(QStringLiteral(": 3 rows"))) << route.toStdString();
}

TEST_F(AccessTest, ListDescriptionsCountTheirRows)
{
    SearchListView* list = frm->searchPanel().controls().lvSearch;
    // All four names contain an "a", so all four rows are found.
    frm->searchPanel().controls().txtFilter->setText(QStringLiteral("*a"));
    frm->searchPanel().RunSearch();
    EXPECT_TRUE(accessibleText(list, QAccessible::Description).endsWith(QStringLiteral(": 4 rows")));
    frm->searchPanel().controls().txtFilter->setText(QStringLiteral("G*"));
    frm->searchPanel().RunSearch();
    // Only Gamma has a G; a count of 1 reads "row", not "rows".
    EXPECT_TRUE(accessibleText(list, QAccessible::Description).endsWith(QStringLiteral(": 1 row")))
        << accessibleText(list, QAccessible::Description).toStdString();
}

// ---- High contrast ----

TEST_F(AccessTest, HighContrastRecoloursJumpsStarsAndLegendsAndClearedIsTodaysPicture)
{
    c->optStarDisplay[2]->click();
    // copy() takes a deep copy, so this snapshot is unaffected when the picture is redrawn.
    const QImage before = c->picMap->image().copy();
    QWidget* jumpLegend = frm->findChild<QWidget*>(QStringLiteral("picJumpColorLegend"));
    PictureBox* securityLegend = frm->findChild<PictureBox*>(QStringLiteral("picSecurityColorLegend"));
    const QImage legendBefore = securityLegend->image().copy();
    ASSERT_FALSE(v->chkHighContrast->isChecked());

    v->chkHighContrast->click();
    const QImage& on = c->picMap->image();
    // Alpha-Beta is a jump within a constellation, Beta-Gamma one between two.
    const auto between = [&](int a, int b) {
        // The midpoint between two linked stars lies on the jump line drawn between them.
        const QPointF m = (screenPos(a) + screenPos(b)) / 2;
        return Colour(on.pixel(int(m.x() / 15), int(m.y() / 15)));
    };
    EXPECT_EQ(between(0, 1), Colour::fromBgr(HighContrastJumpColors[0]));
    // Index 0 is the colour for a jump within a constellation, index 1 for one between
    // constellations.
    EXPECT_EQ(between(1, 2), Colour::fromBgr(HighContrastJumpColors[1]));
    const QPointF delta = screenPos(3);
    EXPECT_EQ(Colour(on.pixel(int(delta.x() / 15), int(delta.y() / 15))),
              Colour::fromBgr(HighContrastSecurityColor(0.4)));
    EXPECT_EQ(Colour(securityLegend->image().pixel(0, 0)), Colour(253, 231, 37));
    EXPECT_TRUE(accessibleText(jumpLegend, QAccessible::Description).contains(QStringLiteral("bluish green")));

    v->chkHighContrast->click();
    // Switching off gives back exactly the earlier picture and legend, and all three jump-legend
    // lines regain their normal colours.
    EXPECT_EQ(c->picMap->image(), before);
    EXPECT_EQ(securityLegend->image(), legendBefore);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(frm->findChild<LineControl*>(QStringLiteral("lnJumpColorLegend(%1)").arg(i))->BorderColor(),
                  JumpColors[i]);
}

} // namespace
