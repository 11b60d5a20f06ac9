// The route in the main window: the system menu's waypoint item, the route on
// the map picture, and the routing graph's independence of the jump scope.
#include "app/frmmain.h"
#include "interact/mappanel.h"
#include "tools/mapmaker.h"
#include "view/routedrawing.h"
#include "tests/fixtures/recordingprogress.h"
#include "tests/fixtures/tempdir.h"
#include "tests/fixtures/printing.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A 1280 x 960 screen, in twips.
const QSizeF Screen{19200, 14400};
const Colour Route = PictureBox::ToQRgb(RouteColor);

double sourceX(int mapX) { return mapX * 6e17 / Screen.width(); }

// Alpha, Beta, Gamma, Delta on a row through the middle (Beta to Gamma twice
// as far as the others), linked in that order; Alpha and Beta in constellation
// 10, Gamma in 11, Delta in 20 of another region.
void makeMap(const std::string& path)
{
    mapmaker::FixtureMap map(path);
    map.addRegion(1, "Region One");
    map.addRegion(2, "Region Two");
    map.addConstellation(10, 1, "Ten");
    map.addConstellation(11, 1, "Eleven");
    map.addConstellation(20, 2, "Twenty");
    map.addSystem(1, 1, 10, "Alpha", sourceX(-900), 0, 1, 0.45);
    map.addSystem(2, 1, 10, "Beta", sourceX(-450), 0, 2, -1);
    map.addSystem(3, 1, 11, "Gamma", sourceX(450), 0, 3, 0.5);
    map.addSystem(4, 2, 20, "Delta", sourceX(900), 0, 4, 1);
    map.addLink(1, 2);
    map.addLink(2, 3);
    map.addLink(3, 4);
}

class RouteWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        makeMap(dir.file("mapdata.mdb"));
        data = std::make_unique<MapData>(progress, Screen);
        data->OpenMapData(dir.file("mapdata.mdb"));
        frm = std::make_unique<frmMain>(*data, loads, [] {});
        map = &frm->mapPanel();
        c = &map->controls();
        // The menu chooses "Waypoint at <name>" at once.
        map->popupMenu = [this](QMenu*) { c->popMnuSystemAddWp->trigger(); };
        frm->resize(800, 500);
        frm->show();
        map->view() = ViewState{1, 0, 0};
        map->RedrawMap(false);
    }

    QPoint starPx(int i) const
    {
        return {map->positions().x(size_t(i)) / 15, map->positions().y(size_t(i)) / 15};
    }
    Colour pixel(QPoint px) const { return c->picMap->image().pixel(px); }

    void mouse(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPointF px)
    {
        QMouseEvent e(type, px, c->picMap->mapToGlobal(px), button, held, Qt::NoModifier);
        QApplication::sendEvent(c->picMap, &e);
    }
    // Hover a star and release the right button on it: its system menu.
    void rightClick(int star)
    {
        mouse(QEvent::MouseMove, Qt::NoButton, Qt::NoButton, starPx(star));
        mouse(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, starPx(star));
        mouse(QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, starPx(star));
    }
    // The picture a redraw gives with nothing drawn under the stars.
    QImage plainPicture()
    {
        const MapOverlays saved = map->overlays;
        map->overlays = {};
        map->RedrawMap(false);
        QImage plain = c->picMap->image().copy();
        map->overlays = saved;
        map->RedrawMap(false);
        return plain;
    }
    int routePixelsNear(QPoint p, int radius) const
    {
        int n = 0;
        for (int y = p.y() - radius; y <= p.y() + radius; ++y)
            for (int x = p.x() - radius; x <= p.x() + radius; ++x)
                n += pixel({x, y}) == Route;
        return n;
    }

    TempDir dir;
    RecordingProgress progress;
    LoadRunner loads;
    std::unique_ptr<MapData> data;
    std::unique_ptr<frmMain> frm;
    MapPanel* map = nullptr;
    const MapControls* c = nullptr;
};

} // namespace

TEST_F(RouteWindowTest, WithoutWaypointsTheMapIsThePlainOne)
{
    EXPECT_EQ(frm->routePanel().controls().lvRoute->rowCount(), 0);
    EXPECT_EQ(c->picMap->image(), plainPicture());
    // Waypoints added and cleared again leave nothing behind.
    frm->routePanel().AddWaypoint(0);
    frm->routePanel().AddWaypoint(3);
    EXPECT_NE(c->picMap->image(), plainPicture());
    QTest::mouseClick(frm->routePanel().controls().cmdWaypointClear, Qt::LeftButton);
    EXPECT_EQ(c->picMap->image(), plainPicture());
}

TEST_F(RouteWindowTest, TheMenuItemAppendsWaypointsAndTheRouteIsDrawnUnderTheStars)
{
    const RouteControls& r = frm->routePanel().controls();
    EXPECT_TRUE(c->popMnuSystemAddWp->isEnabled());
    const Colour star = pixel(starPx(2));
    const Colour jump = pixel((starPx(1) + starPx(2)) / 2);

    rightClick(1);
    EXPECT_EQ(c->popMnuSystemAddWp->text(), "Waypoint at Beta");
    ASSERT_EQ(r.lstWaypoints->count(), 1);
    EXPECT_EQ(r.lstWaypoints->item(0)->text(), "Beta");
    // One waypoint: its ring, no line yet.
    EXPECT_GT(routePixelsNear(starPx(1), 3), 0);
    EXPECT_NE(pixel((starPx(1) + starPx(2)) / 2), Route);
    // The menu selects nothing.
    EXPECT_EQ(map->selectedSystem(), 0);

    rightClick(3);
    ASSERT_EQ(r.lstWaypoints->count(), 2);
    EXPECT_EQ(r.lvRoute->rowCount(), 3);
    EXPECT_EQ(r.lblRoute->text(), "2 jumps");
    // The line runs Beta - Gamma - Delta over the jumps, the stars stay on top,
    // and nothing is drawn towards Alpha.
    EXPECT_EQ(pixel((starPx(1) + starPx(2)) / 2), Route);
    EXPECT_NE(jump, Route);
    EXPECT_EQ(pixel((starPx(2) + starPx(3)) / 2), Route);
    EXPECT_EQ(pixel(starPx(2)), star);
    EXPECT_NE(pixel((starPx(0) + starPx(1)) / 2), Route);

    // A right release on a route row opens that system's menu, whose item
    // appends it again from the list itself.
    QWidget* rows = r.lvRoute->viewport();
    const QPoint gammaRow = r.lvRoute->rowRect(1).center();
    for (auto [type, held] : {std::pair{QEvent::MouseButtonPress, Qt::RightButton}, {QEvent::MouseButtonRelease, Qt::NoButton}}) {
        QMouseEvent e(type, gammaRow, rows->mapToGlobal(gammaRow), Qt::RightButton, held, Qt::NoModifier);
        QApplication::sendEvent(rows, &e);
    }
    EXPECT_EQ(c->popMnuSystemAddWp->text(), "Waypoint at Gamma");
    ASSERT_EQ(r.lstWaypoints->count(), 3);
    EXPECT_EQ(r.lvRoute->rowCount(), 4);
    EXPECT_EQ(r.lblRoute->text(), "3 jumps");

    // A drag redraws stars only, the route still under them.
    const QPoint grab = starPx(0) + QPoint(0, 40);
    mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, grab);
    mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, grab + QPoint(10, 5));
    EXPECT_EQ(pixel((starPx(1) + starPx(2)) / 2), Route);
    EXPECT_EQ(pixel(starPx(2)), star);
    mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, grab + QPoint(10, 5));
}

TEST_F(RouteWindowTest, TheRouteUsesTheWholeNetworkWhateverTheJumpScope)
{
    // Under "Selected Constellation" only the jumps leaving Alpha's
    // constellation are loaded, and Gamma - Delta is not among them.
    QTest::mouseClick(c->optJumpDisplay[2], Qt::LeftButton);
    ASSERT_LT(data->Jumps.size(), 6u);
    for (QCheckBox* type : c->chkJumpTypeDisplay)
        type->setChecked(false);
    frm->routePanel().AddWaypoint(0);
    frm->routePanel().AddWaypoint(3);
    EXPECT_EQ(frm->routePanel().controls().lblRoute->text(), "3 jumps");
}

TEST_F(RouteWindowTest, TheRouteListGrowsWithTheWindowAsTheSearchListDoes)
{
    const RouteControls& r = frm->routePanel().controls();
    auto searchList = [this] { return frm->searchPanel().controls().lvSearch->geometry(); };
    const QRect list = r.lvRoute->geometry(), label = r.lblRoute->geometry(), search = searchList();
    const std::vector<QWidget*> fixed = {r.optRoutePrefer[0]->parentWidget(), r.lstWaypoints->parentWidget(),
                                         r.lstAvoid->parentWidget(), r.cmdAvoidSelected, r.lstWaypoints};
    std::vector<QRect> before;
    for (QWidget* w : fixed)
        before.push_back(w->geometry());
    // The label sits just under the list, inside the tab control.
    EXPECT_EQ(label.top(), list.bottom() + 1 + 2);
    EXPECT_LT(label.bottom(), r.lvRoute->parentWidget()->height());

    frm->resize(frm->width() + 40, frm->height() + 120);
    QApplication::processEvents();
    const int grown = searchList().height() - search.height();
    EXPECT_GT(grown, 100);
    EXPECT_EQ(r.lvRoute->geometry(), list.adjusted(0, 0, 0, grown));
    EXPECT_EQ(r.lblRoute->geometry(), label.translated(0, grown));
    for (size_t i = 0; i < fixed.size(); ++i)
        EXPECT_EQ(fixed[i]->geometry(), before[i]) << i;
}

namespace {

// Every control of the Route tab inside the tab and clear of the others, at
// the test window's size and at a small one, with the frames' own children
// checked inside each frame.
TEST_F(RouteWindowTest, TheRouteTabsControlsDoNotOverlap)
{
    const RouteControls& r = frm->routePanel().controls();
    for (QSize size : {QSize(800, 500), QSize(640, 480), QSize(1280, 900)}) {
        frm->resize(size);
        QApplication::processEvents();
        for (QWidget* parent : {r.page, r.lstWaypoints->parentWidget(), r.lstAvoid->parentWidget()}) {
            std::vector<QWidget*> kids;
            for (QObject* o : parent->children())
                if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow() && w->isVisibleTo(parent))
                    kids.push_back(w);
            for (size_t i = 0; i < kids.size(); ++i) {
                const QRect a = kids[i]->geometry();
                if (a.isEmpty())
                    continue;
                EXPECT_TRUE(parent->rect().contains(a)) << kids[i]->metaObject()->className() << " "
                                                         << a.x() << "," << a.y() << " at " << size.width();
                for (size_t j = i + 1; j < kids.size(); ++j) {
                    const QRect b = kids[j]->geometry();
                    EXPECT_FALSE(!b.isEmpty() && a.intersects(b))
                        << kids[i]->metaObject()->className() << " '" << kids[i]->property("text").toString().toStdString()
                        << "' and " << kids[j]->metaObject()->className() << " '"
                        << kids[j]->property("text").toString().toStdString() << "' at " << size.width();
                }
            }
        }
    }
}

} // namespace
