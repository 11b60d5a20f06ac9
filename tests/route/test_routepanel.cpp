// The Route tab's panel, driven through its widgets on the small route map.
#include "route/routepanel.h"
#include "tests/route/routefixture.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace routefixture;
using Names = std::vector<std::string>;

class RoutePanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form.resize(400, 600);
        for (int i = 0; i < 3; ++i)
            c.optRoutePrefer[size_t(i)] = new QRadioButton(&form);
        c.optRoutePrefer[0]->setChecked(true);
        c.lstWaypoints = new QListWidget(&form);
        c.cmdWaypointUp = new QPushButton(&form);
        c.cmdWaypointDown = new QPushButton(&form);
        c.cmdWaypointRemove = new QPushButton(&form);
        c.cmdWaypointClear = new QPushButton(&form);
        c.lvRoute = new RouteListView(&form);
        c.lvRoute->setGeometry(0, 0, 400, 300);
        c.lblRoute = new QLabel(&form);
        c.cmdAvoidSelected = new QPushButton(&form);
        c.lstAvoid = new QListWidget(&form);
        c.cmdAvoidRemove = new QPushButton(&form);
        panel = std::make_unique<RoutePanel>(
            systems, jumps(), c, [this] { return mapSelection; }, [this](int32_t i) { selected.push_back(i); },
            [this](int32_t i) { menus.push_back(i); });
        QObject::connect(panel.get(), &RoutePanel::routeChanged, [this] { ++changes; });
        form.show();
    }

    // The route list's "System" column, and the waypoint and avoid lists, as shown.
    Names routeNames() const
    {
        Names out;
        for (int r = 0; r < c.lvRoute->topLevelItemCount(); ++r)
            out.push_back(c.lvRoute->text(r, 1).toStdString());
        return out;
    }
    static Names listNames(const QListWidget* list)
    {
        Names out;
        for (int r = 0; r < list->count(); ++r)
            out.push_back(list->item(r)->text().toStdString());
        return out;
    }
    std::string label() const { return c.lblRoute->text().toStdString(); }
    void add(std::initializer_list<int32_t> waypoints)
    {
        for (int32_t w : waypoints)
            panel->AddWaypoint(w);
    }
    // A mouse event at the middle of a route row.
    void onRow(QEvent::Type type, Qt::MouseButton button, int row)
    {
        const QPoint at = c.lvRoute->visualItemRect(c.lvRoute->topLevelItem(row)).center();
        mouseAt(type, button, at);
    }
    void mouseAt(QEvent::Type type, Qt::MouseButton button, QPoint at)
    {
        QWidget* vp = c.lvRoute->viewport();
        QMouseEvent e(type, at, vp->mapToGlobal(at), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button), Qt::NoModifier);
        QApplication::sendEvent(vp, &e);
    }

    std::vector<SolarSystem> systems = routefixture::systems();
    QWidget form;
    RouteControls c;
    std::unique_ptr<RoutePanel> panel;
    int32_t mapSelection = S;
    std::vector<int32_t> selected, menus;
    int changes = 0;
};

} // namespace

TEST_F(RoutePanelTest, WaypointsListTheRouteAndThePreferenceButtonsChangeIt)
{
    EXPECT_TRUE(c.optRoutePrefer[0]->isChecked());
    EXPECT_EQ(label(), "");
    add({S});
    EXPECT_EQ(listNames(c.lstWaypoints), (Names{"S"}));
    EXPECT_EQ(c.lvRoute->topLevelItemCount(), 0);
    EXPECT_EQ(label(), "");
    add({T});
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(routeNames(), (Names{"S", "X", "Y", "T"}));
    EXPECT_EQ(label(), "3 jumps");
    // Every column of a row: number, name, security as the program writes doubles, constellation, region.
    EXPECT_EQ(c.lvRoute->headerItem()->text(0), "#");
    const char* second[] = {"2", "X", "0.3", "C-X", "Home"};
    for (int col = 0; col < 5; ++col)
        EXPECT_EQ(c.lvRoute->text(1, col).toStdString(), second[col]) << col;

    const struct {
        int option;
        Names route;
        const char* label;
    } cases[] = {{1, {"S", "H1", "H2", "H3", "T"}, "4 jumps"},
                 {2, {"S", "L1", "L2", "L3", "L4", "T"}, "5 jumps"},
                 {0, {"S", "X", "Y", "T"}, "3 jumps"}};
    for (const auto& k : cases) {
        QTest::mouseClick(c.optRoutePrefer[size_t(k.option)], Qt::LeftButton);
        EXPECT_EQ(routeNames(), k.route) << k.option;
        EXPECT_EQ(label(), k.label) << k.option;
    }
    EXPECT_EQ(changes, 5);
}

TEST_F(RoutePanelTest, UpDownRemoveAndClearActOnTheSelectedWaypoint)
{
    add({S, T, L2});
    EXPECT_EQ(routeNames(), (Names{"S", "X", "Y", "T", "L4", "L3", "L2"}));
    EXPECT_EQ(label(), "6 jumps");
    // Without a selected waypoint the buttons do nothing.
    const int before = changes;
    for (QPushButton* b : {c.cmdWaypointUp, c.cmdWaypointDown, c.cmdWaypointRemove})
        QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_EQ(changes, before);
    EXPECT_EQ(listNames(c.lstWaypoints), (Names{"S", "T", "L2"}));

    // L2 moved up twice stays selected: L2 S T.
    c.lstWaypoints->setCurrentRow(2);
    QTest::mouseClick(c.cmdWaypointUp, Qt::LeftButton);
    QTest::mouseClick(c.cmdWaypointUp, Qt::LeftButton);
    EXPECT_EQ(listNames(c.lstWaypoints), (Names{"L2", "S", "T"}));
    EXPECT_EQ(c.lstWaypoints->currentRow(), 0);
    QTest::mouseClick(c.cmdWaypointUp, Qt::LeftButton); // already first
    EXPECT_EQ(listNames(c.lstWaypoints), (Names{"L2", "S", "T"}));
    EXPECT_EQ(routeNames(), (Names{"L2", "L1", "S", "X", "Y", "T"}));
    // Down: S L2 T.
    QTest::mouseClick(c.cmdWaypointDown, Qt::LeftButton);
    EXPECT_EQ(listNames(c.lstWaypoints), (Names{"S", "L2", "T"}));
    EXPECT_EQ(routeNames(), (Names{"S", "L1", "L2", "L3", "L4", "T"}));
    // Remove L2: the waypoint after it takes the selection.
    QTest::mouseClick(c.cmdWaypointRemove, Qt::LeftButton);
    EXPECT_EQ(listNames(c.lstWaypoints), (Names{"S", "T"}));
    EXPECT_EQ(c.lstWaypoints->currentRow(), 1);
    EXPECT_EQ(routeNames(), (Names{"S", "X", "Y", "T"}));
    QTest::mouseClick(c.cmdWaypointClear, Qt::LeftButton);
    EXPECT_TRUE(listNames(c.lstWaypoints).empty());
    EXPECT_EQ(c.lvRoute->topLevelItemCount(), 0);
    EXPECT_EQ(label(), "");
}

TEST_F(RoutePanelTest, AvoidSelectedDetoursAndReportsAvoidedOrUnreachableEnds)
{
    add({S, T});
    mapSelection = X;
    QTest::mouseClick(c.cmdAvoidSelected, Qt::LeftButton);
    QTest::mouseClick(c.cmdAvoidSelected, Qt::LeftButton); // already avoided: listed once
    EXPECT_EQ(listNames(c.lstAvoid), (Names{"X"}));
    EXPECT_EQ(routeNames(), (Names{"S", "H1", "H2", "H3", "T"}));
    EXPECT_EQ(label(), "4 jumps");

    mapSelection = T;
    QTest::mouseClick(c.cmdAvoidSelected, Qt::LeftButton);
    EXPECT_EQ(listNames(c.lstAvoid), (Names{"X", "T"}));
    EXPECT_EQ(label(), "T is avoided");
    EXPECT_EQ(c.lvRoute->topLevelItemCount(), 0);
    // Remove acts on the selected avoided system only.
    QTest::mouseClick(c.cmdAvoidRemove, Qt::LeftButton);
    EXPECT_EQ(listNames(c.lstAvoid), (Names{"X", "T"}));
    c.lstAvoid->setCurrentRow(1);
    QTest::mouseClick(c.cmdAvoidRemove, Qt::LeftButton);
    EXPECT_EQ(listNames(c.lstAvoid), (Names{"X"}));
    EXPECT_EQ(label(), "4 jumps");

    add({Z});
    EXPECT_EQ(label(), "No route from T to Z");
    EXPECT_EQ(c.lvRoute->topLevelItemCount(), 0);
}

TEST_F(RoutePanelTest, RowsSelectOnDoubleClickAndOpenTheMenuOnARightRelease)
{
    add({S, T});
    onRow(QEvent::MouseButtonDblClick, Qt::LeftButton, 2);
    EXPECT_EQ(selected, (std::vector<int32_t>{Y}));
    onRow(QEvent::MouseButtonPress, Qt::RightButton, 1);
    onRow(QEvent::MouseButtonRelease, Qt::RightButton, 1);
    EXPECT_EQ(menus, (std::vector<int32_t>{X}));
    // A left release opens nothing; neither does a right release below the rows.
    onRow(QEvent::MouseButtonRelease, Qt::LeftButton, 3);
    mouseAt(QEvent::MouseButtonRelease, Qt::RightButton, QPoint(20, c.lvRoute->viewport()->height() - 3));
    mouseAt(QEvent::MouseButtonDblClick, Qt::LeftButton, QPoint(20, c.lvRoute->viewport()->height() - 3));
    EXPECT_EQ(menus, (std::vector<int32_t>{X}));
    EXPECT_EQ(selected, (std::vector<int32_t>{Y}));
}
