// The main window on a small map, driven with real Qt events.
#include "app/frmmain.h"
#include "interact/mappanel.h"
#include "tools/mapmaker.h"
#include "tests/fixtures/recordingprogress.h"
#include "tests/fixtures/tempdir.h"
#include "tests/fixtures/printing.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A 1280 x 960 screen, in twips.
const QSizeF Screen{19200, 14400};

// The source x of a system `mapX` map units from the centre on Screen.
double sourceX(int mapX) { return mapX * 6e17 / Screen.width(); }

// Four systems: Alpha and Beta in constellation 10, Gamma in 11 (both region 1),
// Delta in 20 (region 2); links Alpha-Beta, Beta-Gamma, Gamma-Delta. Map
// units chosen so that at zoom 1 and no offset the stars sit at known places:
// 30 px apart on a row through the middle.
// `extraRows` more Alpha->Beta rows make region 1's reload long enough to yield.
// `alphaAlone` puts Alpha in constellation 99 while its jump rows still leave
// constellation 10, so no jump leaves Alpha's constellation.
void makeMap(const std::string& path, int extraRows = 0, bool alphaAlone = false)
{
    mapmaker::FixtureMap map(path);
    map.addRegion(1, "Region One");
    map.addRegion(2, "Region Two");
    map.addConstellation(10, 1, "Ten");
    map.addConstellation(11, 1, "Eleven");
    map.addConstellation(20, 2, "Twenty");
    map.addConstellation(99, 1, "Ninety-Nine");
    map.addSystem(1, 1, alphaAlone ? 99 : 10, "Alpha", sourceX(-900), 0, 1, 0.45);
    map.addSystem(2, 1, 10, "Beta", sourceX(-450), 0, 2, -1);
    map.addSystem(3, 1, 11, "Gamma", sourceX(450), 0, 3, 0.5);
    map.addSystem(4, 2, 20, "Delta", sourceX(900), 0, 4, 1);
    map.addJump(1, 10, 1, 2, 10, 1);
    map.addJump(1, 10, 2, 1, 10, 1);
    map.addLink(2, 3);
    map.addLink(3, 4);
    std::vector<mapmaker::JumpRow> rows(size_t(extraRows), mapmaker::JumpRow{1, 10, 1, 2, 10, 1});
    map.addJumps(rows);
}

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override { open(0); }

    void open(int extraRows, bool alphaAlone = false)
    {
        frm.reset();
        data = std::make_unique<MapData>(progress, Screen);
        makeMap(dir.file("mapdata.mdb"), extraRows, alphaAlone);
        data->OpenMapData(dir.file("mapdata.mdb"));
        const int dx[] = {-900, -450, 450, 900};
        for (size_t i = 0; i < 4; ++i) {
            ASSERT_EQ(data->SolarSystems()[i].mapX, dx[i]);
            ASSERT_EQ(data->SolarSystems()[i].mapY, 0);
        }
        frm = std::make_unique<frmMain>(*data, loads, [] {});
        window = &frm->mapPanel();
        c = &window->controls();
        window->popupMenu = [this](QMenu*) {
            ++menus;
            menuCaption = c->popMnuSystemSelect->text();
            if (chooseSelect)
                c->popMnuSystemSelect->trigger();
        };
        frm->resize(800, 500);
        frm->show();
        window->view() = ViewState{1, 0, 0};
        window->RedrawMap(false);
    }

    // Where a system was drawn at the last redraw, twips and pixels.
    int32_t screenX(int i) const { return window->positions().x(size_t(i)); }
    int32_t screenY(int i) const { return window->positions().y(size_t(i)); }
    QPoint starPx(int i) const { return {screenX(i) / 15, screenY(i) / 15}; }

    void mouse(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPointF px, QWidget* w = nullptr)
    {
        w = w ? w : c->picMap;
        QMouseEvent e(type, px, w->mapToGlobal(px), button, held, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    void move(QPointF px, Qt::MouseButtons held = Qt::NoButton) { mouse(QEvent::MouseMove, Qt::NoButton, held, px); }

    Colour pixel(QPoint px) const { return c->picMap->image().pixel(px); }

    TempDir dir;
    RecordingProgress progress;
    LoadRunner loads;
    std::unique_ptr<MapData> data;
    std::unique_ptr<frmMain> frm;
    MapPanel* window = nullptr;       // the map's panel of frm, which the tests drive
    const MapControls* c = nullptr;   // its controls
    int menus = 0;
    QString menuCaption;
    bool chooseSelect = false;
};

} // namespace

TEST_F(MainWindowTest, StartsWithSystemZeroSelectedAndHovered)
{
    EXPECT_EQ(c->shpSelect->Tag, "0");
    EXPECT_EQ(c->shpOver->Tag, "0");
    EXPECT_EQ(c->lblDisplaySelect->Caption(),
              "::[ Alpha ]::\r\nSecurity: 0.45\r\nTen constellation\r\nRegion One region");
    // Once the window is active, the keys go to the map without a click.
    frm->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frm.get()));
    EXPECT_TRUE(c->picMap->hasFocus());
}

TEST_F(MainWindowTest, HoverRingsTheNearestStar)
{
    move(starPx(2) + QPoint(2, 1));
    EXPECT_EQ(c->shpOver->Tag, "2");
    EXPECT_EQ(c->lblDisplayOver->Caption(),
              "::[ Gamma ]::\r\nSecurity: 0.5\r\nEleven constellation\r\nRegion One region");
    EXPECT_EQ(c->shpOver->Left(), screenX(2) - 30);
    EXPECT_EQ(c->shpOver->Top(), screenY(2) - 30);
    // Halfway between Beta (1) and Gamma (2): the lower index wins.
    window->picMap_MouseMove(0, 0, float((screenX(1) + screenX(2)) / 2.0), float(screenY(1)));
    EXPECT_EQ(c->shpOver->Tag, "1");
    // Far from every star: system 0.
    window->picMap_MouseMove(0, 0, 0, 1e7f);
    EXPECT_EQ(c->shpOver->Tag, "0");
    // Over a panel, the map does not hover.
    move(starPx(3));
    EXPECT_EQ(c->shpOver->Tag, "3");
    mouse(QEvent::MouseMove, Qt::NoButton, Qt::NoButton, QPointF(2, 2), c->lblDisplayOver);
    EXPECT_EQ(c->shpOver->Tag, "3");
}

TEST_F(MainWindowTest, DragPansWithStarsOnlyAndReleaseBringsJumpsBack)
{
    const QPoint a = starPx(0), b = starPx(1);
    const QPoint mid((a.x() + b.x()) / 2, a.y());
    const Colour systemJump(51, 51, 51);
    ASSERT_EQ(pixel(mid), systemJump);
    mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPointF(100, 100));
    move(QPointF(110, 105), Qt::LeftButton);
    // 10 px = 150 twips at zoom 1.
    EXPECT_EQ(window->view().offsetX, 150);
    EXPECT_EQ(window->view().offsetY, 75);
    EXPECT_EQ(pixel(mid + QPoint(10, 5)), Colour(0, 0, 0)); // no jumps during the drag
    EXPECT_EQ(pixel(starPx(0)), Colour(170, 170, 221));
    mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, QPointF(110, 105));
    EXPECT_EQ(pixel(mid + QPoint(10, 5)), systemJump);
    // The selection marker follows its star; the hover marker waits for the pointer.
    EXPECT_EQ(c->shpSelect->Left(), screenX(0) - 30);
}

TEST_F(MainWindowTest, PanRoundingAndTheSlowDragAtHighZoom)
{
    window->view() = ViewState{6, 0, 0};
    window->picMap_MouseDown(1, 0, 0, 0);
    window->picMap_MouseMove(1, 0, 15, 21); // 15/6 = 2.5 -> 2, 21/6 = 3.5 -> 4
    EXPECT_EQ(window->view().offsetX, 2);
    EXPECT_EQ(window->view().offsetY, 4);
    window->view() = ViewState{40, 0, 0};
    window->picMap_MouseMove(1, 0, 30, 36); // 15/40 and 15/40: lost
    EXPECT_EQ(window->view().offsetX, 0);
    EXPECT_EQ(window->view().offsetY, 0);
    EXPECT_EQ(window->anchorX(), 30);
    EXPECT_EQ(window->anchorY(), 36);
    // A zoom of 0 cannot pan, but the anchor still moves and nothing is reported.
    window->view() = ViewState{0, 7, 7};
    window->picMap_MouseMove(1, 0, 300, 300);
    EXPECT_EQ(window->view().offsetX, 7);
    EXPECT_EQ(window->anchorX(), 300);
}

TEST_F(MainWindowTest, ZoomGestureAndTheMenuItDisarms)
{
    window->view() = ViewState{0.25, 0, 0};
    mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPointF(100, 100));
    mouse(QEvent::MouseButtonPress, Qt::RightButton, Qt::LeftButton | Qt::RightButton, QPointF(100, 100));
    move(QPointF(100, 120), Qt::LeftButton | Qt::RightButton);
    EXPECT_DOUBLE_EQ(window->view().zoom, 0.28125);
    move(QPointF(130, 120), Qt::LeftButton | Qt::RightButton); // sideways zooms out
    EXPECT_DOUBLE_EQ(window->view().zoom, 0.25);
    EXPECT_FALSE(window->menuArmed());
    mouse(QEvent::MouseButtonRelease, Qt::RightButton, Qt::LeftButton, QPointF(130, 120));
    EXPECT_EQ(menus, 0);
    mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, QPointF(130, 120));

    // Right press while left is held, released without moving: the menu opens.
    mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPointF(100, 100));
    mouse(QEvent::MouseButtonPress, Qt::RightButton, Qt::LeftButton | Qt::RightButton, QPointF(100, 100));
    mouse(QEvent::MouseButtonRelease, Qt::RightButton, Qt::LeftButton, QPointF(100, 100));
    EXPECT_EQ(menus, 1);
    mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, QPointF(100, 100));

    // A negative zoom is reset by the next gesture step.
    window->view().zoom = -0.05;
    mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPointF(100, 100));
    move(QPointF(100, 90), Qt::LeftButton | Qt::RightButton);
    EXPECT_DOUBLE_EQ(window->view().zoom, 0.01);
}

TEST_F(MainWindowTest, KeypadMinusMirrorsTheMap)
{
    window->view() = ViewState{0.25, 0, 0};
    window->RedrawMap(false);
    const int centre = int(c->picMap->width() * 15 / 2);
    EXPECT_LT(screenX(0), centre);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(c->picMap, Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_NEAR(window->view().zoom, -0.05, 1e-12);
    EXPECT_GT(screenX(0), centre);
    // A key without a step still redraws: the picture follows a changed view.
    window->view() = ViewState{1, 0, 0};
    QTest::keyClick(c->picMap, Qt::Key_Q);
    EXPECT_EQ(pixel(starPx(0)), Colour(170, 170, 221));
}

TEST_F(MainWindowTest, RightReleaseOpensTheMenuWhoseSelectItemSelects)
{
    move(starPx(3));
    chooseSelect = true;
    mouse(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, starPx(3));
    mouse(QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, starPx(3));
    EXPECT_EQ(menus, 1);
    EXPECT_EQ(menuCaption, "Select Delta");
    EXPECT_EQ(c->popMnuSystemAddWp->text(), "Waypoint at Delta");
    EXPECT_TRUE(c->popMnuSystemAddWp->isEnabled());
    EXPECT_EQ(c->shpSelect->Tag, "3");
    // Left and middle releases open nothing.
    mouse(QEvent::MouseButtonPress, Qt::MiddleButton, Qt::MiddleButton, starPx(3));
    mouse(QEvent::MouseButtonRelease, Qt::MiddleButton, Qt::NoButton, starPx(3));
    EXPECT_EQ(menus, 1);
}

TEST_F(MainWindowTest, DoubleClickSelectsAndTheReleaseDrawsTheNewScope)
{
    c->optJumpDisplay[2]->click(); // Selected Constellation: Alpha's, jumps leaving 10
    EXPECT_EQ(data->Jumps.size(), 3u);  // Alpha->Beta, Beta->Alpha and Beta->Gamma
    move(starPx(3));
    mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, starPx(3));
    mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, starPx(3));
    mouse(QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, starPx(3));
    EXPECT_EQ(c->shpSelect->Tag, "3");
    ASSERT_EQ(data->Jumps.size(), 1u); // Delta->Gamma only
    mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, starPx(3));
    const QPoint between((starPx(2).x() + starPx(3).x()) / 2, starPx(3).y());
    EXPECT_EQ(pixel(between), Colour(0, 0, 102));
    EXPECT_EQ(pixel((starPx(0) + starPx(1)) / 2), Colour(0, 0, 0));
}

TEST_F(MainWindowTest, ScopeReloadsOnlyOnAChangeOfConstellation)
{
    c->optJumpDisplay[1]->click(); // Selected Region
    const size_t regionOne = data->Jumps.size();
    EXPECT_EQ(regionOne, 5u); // every row leaving region 1
    data->Jumps.clear();      // a reload would fill it again
    window->SelectSystem(1);  // Beta: same constellation as Alpha
    EXPECT_TRUE(data->Jumps.empty());
    window->SelectSystem(2); // Gamma: another constellation of the same region
    EXPECT_EQ(data->Jumps.size(), regionOne);
    c->optJumpDisplay[0]->click(); // All
    EXPECT_EQ(data->Jumps.size(), 6u);
    data->Jumps.clear();
    window->SelectSystem(3); // under "All" nothing reloads
    EXPECT_TRUE(data->Jumps.empty());
}

TEST_F(MainWindowTest, ARegionWithNoJumpsLeavingItDrawsNone)
{
    open(0, true); // Alpha alone in a constellation no jump leaves
    c->optJumpDisplay[2]->click();
    window->SelectSystem(1);
    window->SelectSystem(0);
    EXPECT_TRUE(data->Jumps.empty());
    window->RedrawMap(false);
    EXPECT_EQ(pixel((starPx(0) + starPx(1)) / 2), Colour(0, 0, 0));
}

TEST_F(MainWindowTest, AReloadAskedForDuringAReloadRunsAfterItNewestWinning)
{
    open(600); // region 1 now has over 600 rows: its reload yields
    int yieldsSeen = 0;
    progress.onYield = [&] {
        if (++yieldsSeen == 1) {
            // The user clicks twice while the region loads.
            c->optJumpDisplay[0]->click();
            c->optJumpDisplay[2]->click();
            EXPECT_TRUE(loads.busy());
        }
    };
    c->optJumpDisplay[1]->click();
    EXPECT_FALSE(loads.busy());
    // The last choice, Alpha's constellation: every row leaving constellation 10.
    EXPECT_EQ(data->Jumps.size(), 603u);
    for (const Jump& j : data->Jumps)
        EXPECT_LE(j.fromSystem, 1);
    EXPECT_TRUE(c->optJumpDisplay[2]->isChecked());
}

TEST_F(MainWindowTest, PanelsFollowALeftDragOnly)
{
    AutoSizeLabel* panel = c->lblDisplaySelect;
    const double left = panel->Left(), top = panel->Top();
    mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPointF(5, 5), panel);
    mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPointF(25, 15), panel);
    EXPECT_EQ(panel->Left(), left + 300);
    EXPECT_EQ(panel->Top(), top + 150);
    mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton | Qt::RightButton, QPointF(45, 15), panel);
    EXPECT_EQ(panel->Left(), left + 300);
    mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, QPointF(45, 15), panel);
}
