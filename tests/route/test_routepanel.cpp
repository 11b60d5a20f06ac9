// The Route tab's panel, driven through its widgets on the small route map.
#include "route/routepanel.h"
#include "tests/route/routefixture.h"
#include "route/routeexport.h"
#include "tests/fixtures/tempdir.h"
#include "toolkit/application.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace routefixture;
using Names = std::vector<std::string>;

// Builds each control that RouteControls names as a child of form, which owns and deletes them;
// the panel is built last, once every control in c exists.
class RoutePanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form.resize(400, 600);
        // Index 0 is Shortest, 1 Safer and 2 Less secure, as the route cases below bear out;
        // Shortest starts checked.
        for (int i = 0; i < 3; ++i)
            c.optRoutePrefer[size_t(i)] = new QRadioButton(&form);
        c.optRoutePrefer[0]->setChecked(true);
        c.lstWaypoints = new QListWidget(&form);
        c.cmdWaypointUp = new QPushButton(&form);
        c.cmdWaypointDown = new QPushButton(&form);
        c.cmdWaypointRemove = new QPushButton(&form);
        c.cmdWaypointClear = new QPushButton(&form);
        c.lvRoute = new RouteListView(&form);
        // A real size gives the rows rectangles, so the mouse helpers below land on them.
        c.lvRoute->setGeometry(0, 0, 400, 300);
        c.lblRoute = new QLabel(&form);
        c.cmdAvoidSelected = new QPushButton(&form);
        c.lstAvoid = new QListWidget(&form);
        c.cmdAvoidRemove = new QPushButton(&form);
        c.page = &form;
        c.cmdRouteCopy = new QPushButton(&form);
        c.cmdRouteSave = new QPushButton(&form);
        c.lblRouteSummary = new QLabel(&form);
        c.cmdWaypointFile = new QToolButton(&form);
        c.spnReach = new QSpinBox(&form);
        c.chkReachShow = new QCheckBox(&form);
        c.lblReach = new QLabel(&form);
        // The three callbacks stand in for the map: the current selection is read from
        // mapSelection, and each select or menu request is recorded.
        panel = std::make_unique<RoutePanel>(
            systems, jumps(), c, [this] { return mapSelection; }, [this](int32_t i) { selected.push_back(i); },
            [this](int32_t i) { menus.push_back(i); });
        // Counts routeChanged, which fires once for each add and for each preference click.
        QObject::connect(panel.get(), &RoutePanel::routeChanged, [this] { ++changes; });
        // The file dialog is replaced, so every question gets answer, whatever path the test has
        // put there.
        panel->askFile = [this](bool, const QString&, const QString&, const QString&) { return answer; };
        // Message boxes become entries in messages; TearDown clears the hook so it cannot outlive
        // this fixture.
        app::SetMsgBoxHook([this](const QString& text, const QString&, const QString&) {
            messages.push_back(text.toStdString());
        });
        // Shown so the form can become the active window that the undo and redo shortcuts need.
        form.show();
    }
    void TearDown() override { app::SetMsgBoxHook({}); }
    // The waypoint file menu's item with this caption.
    void fileMenu(const QString& caption)
    {
        // Triggers every action in the menu whose text equals caption; with none, nothing happens.
        for (QAction* a : c.cmdWaypointFile->menu()->actions())
            if (a->text() == caption)
                a->trigger();
    }
    // A snapshot of what the panel shows, compared step by step in the undo test; PrintTo makes a
    // failing comparison readable.
    struct State {
        Names waypoints, avoided;
        int preference;
        std::string label;
        bool operator==(const State&) const = default;
        friend void PrintTo(const State& st, std::ostream* os)
        {
            auto list = [os](const Names& n) {
                for (const std::string& s : n)
                    *os << s << " ";
            };
            *os << "waypoints ";
            list(st.waypoints);
            *os << "avoided ";
            list(st.avoided);
            *os << "preference " << st.preference << " label \"" << st.label << "\"";
        }
    };
    State state() const
    {
        // Finds the index of the first checked preference button.
        int pref = 0;
        while (!c.optRoutePrefer[size_t(pref)]->isChecked())
            ++pref;
        return {listNames(c.lstWaypoints), listNames(c.lstAvoid), pref, label()};
    }

    // The route list's "System" column, and the waypoint and avoid lists, as shown.
    Names routeNames() const
    {
        Names out;
        // Column 1 holds the system name; column 0 is the row number.
        for (int r = 0; r < c.lvRoute->rowCount(); ++r)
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
    // Each AddWaypoint call is a separate change and a separate undo step.
    void add(std::initializer_list<int32_t> waypoints)
    {
        for (int32_t w : waypoints)
            panel->AddWaypoint(w);
    }
    // A mouse event at the middle of a route row.
    void onRow(QEvent::Type type, Qt::MouseButton button, int row)
    {
        // rowRect is in viewport coordinates, which matches where mouseAt sends the event.
        const QPoint at = c.lvRoute->rowRect(row).center();
        mouseAt(type, button, at);
    }
    void mouseAt(QEvent::Type type, Qt::MouseButton button, QPoint at)
    {
        QWidget* vp = c.lvRoute->viewport();
        // A release reports no button still held, while a press or double click reports the button
        // itself, as a real mouse does.
        QMouseEvent e(type, at, vp->mapToGlobal(at), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button), Qt::NoModifier);
        QApplication::sendEvent(vp, &e);
    }

    // A copy for each test; WaypointFilesOpenSaveAndDamage edits it after the panel is built and
    // expects the panel to see the edits.
    std::vector<SolarSystem> systems = routefixture::systems();
    QWidget form;
    RouteControls c;
    std::unique_ptr<RoutePanel> panel;
    // Starts on S; the tests set it before Avoid Selected or a reach check reads it.
    int32_t mapSelection = S;
    std::vector<int32_t> selected, menus;
    int changes = 0;
    QString answer; // the file dialog's answer
    std::vector<std::string> messages;
};

} // namespace

TEST_F(RoutePanelTest, WaypointsListTheRouteAndThePreferenceButtonsChangeIt)
{
    EXPECT_TRUE(c.optRoutePrefer[0]->isChecked());
    EXPECT_EQ(label(), "");
    // A single waypoint is no route yet, so the list and the label both stay empty.
    add({S});
    EXPECT_EQ(listNames(c.lstWaypoints), (Names{"S"}));
    EXPECT_EQ(c.lvRoute->rowCount(), 0);
    EXPECT_EQ(label(), "");
    add({T});
    // Both adds are counted; S to T by Shortest goes through X and Y, 3 jumps.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(routeNames(), (Names{"S", "X", "Y", "T"}));
    EXPECT_EQ(label(), "3 jumps");
    // Every column of a row: number, name, security as the program writes doubles, constellation, region.
    EXPECT_EQ(c.lvRoute->headerText(0), "#");
    // Row 1 is X: number 2, security 0.3, the constellation C-X that the fixture builds, and
    // region Home.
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
    // Each click reroutes at once: Safer goes through H1, H2 and H3, Less secure through L1 to L4,
    // and the last click returns to Shortest.
    for (const auto& k : cases) {
        QTest::mouseClick(c.optRoutePrefer[size_t(k.option)], Qt::LeftButton);
        EXPECT_EQ(routeNames(), k.route) << k.option;
        EXPECT_EQ(label(), k.label) << k.option;
    }
    // Two adds plus three preference clicks make 5 changes.
    EXPECT_EQ(changes, 5);
}

TEST_F(RoutePanelTest, UpDownRemoveAndClearActOnTheSelectedWaypoint)
{
    add({S, T, L2});
    // S to T is 3 jumps by X and Y, and T to L2 is 3 more through L4 and L3, 6 in all.
    EXPECT_EQ(routeNames(), (Names{"S", "X", "Y", "T", "L4", "L3", "L2"}));
    EXPECT_EQ(label(), "6 jumps");
    // Without a selected waypoint the buttons do nothing.
    const int before = changes;
    for (QPushButton* b : {c.cmdWaypointUp, c.cmdWaypointDown, c.cmdWaypointRemove})
        QTest::mouseClick(b, Qt::LeftButton);
    // No row is current in the waypoint list, so none of the three buttons acted.
    EXPECT_EQ(changes, before);
    EXPECT_EQ(listNames(c.lstWaypoints), (Names{"S", "T", "L2"}));

    // L2 moved up twice stays selected: L2 S T.
    c.lstWaypoints->setCurrentRow(2);
    QTest::mouseClick(c.cmdWaypointUp, Qt::LeftButton);
    QTest::mouseClick(c.cmdWaypointUp, Qt::LeftButton);
    EXPECT_EQ(listNames(c.lstWaypoints), (Names{"L2", "S", "T"}));
    // The selection follows L2 to the top, so a third Up has nothing to do.
    EXPECT_EQ(c.lstWaypoints->currentRow(), 0);
    QTest::mouseClick(c.cmdWaypointUp, Qt::LeftButton); // already first
    EXPECT_EQ(listNames(c.lstWaypoints), (Names{"L2", "S", "T"}));
    // L2 to S takes 2 jumps via L1, then S to T takes 3 via X and Y.
    EXPECT_EQ(routeNames(), (Names{"L2", "L1", "S", "X", "Y", "T"}));
    // Down: S L2 T.
    QTest::mouseClick(c.cmdWaypointDown, Qt::LeftButton);
    EXPECT_EQ(listNames(c.lstWaypoints), (Names{"S", "L2", "T"}));
    // Down swaps L2 with S; the legs are now S to L2 via L1, then L2 to T via L3 and L4.
    EXPECT_EQ(routeNames(), (Names{"S", "L1", "L2", "L3", "L4", "T"}));
    // Remove L2: the waypoint after it takes the selection.
    QTest::mouseClick(c.cmdWaypointRemove, Qt::LeftButton);
    EXPECT_EQ(listNames(c.lstWaypoints), (Names{"S", "T"}));
    // Removing L2 from row 1 leaves T in that row, and T is now selected.
    EXPECT_EQ(c.lstWaypoints->currentRow(), 1);
    EXPECT_EQ(routeNames(), (Names{"S", "X", "Y", "T"}));
    QTest::mouseClick(c.cmdWaypointClear, Qt::LeftButton);
    EXPECT_TRUE(listNames(c.lstWaypoints).empty());
    // Clear empties the waypoints, the route and the label.
    EXPECT_EQ(c.lvRoute->rowCount(), 0);
    EXPECT_EQ(label(), "");
}

TEST_F(RoutePanelTest, AvoidSelectedDetoursAndReportsAvoidedOrUnreachableEnds)
{
    add({S, T});
    mapSelection = X;
    QTest::mouseClick(c.cmdAvoidSelected, Qt::LeftButton);
    // The second click finds X already on the list and adds nothing.
    QTest::mouseClick(c.cmdAvoidSelected, Qt::LeftButton); // already avoided: listed once
    EXPECT_EQ(listNames(c.lstAvoid), (Names{"X"}));
    // With X avoided, Shortest takes the next shortest way, the 4 jumps through H1 to H3.
    EXPECT_EQ(routeNames(), (Names{"S", "H1", "H2", "H3", "T"}));
    EXPECT_EQ(label(), "4 jumps");

    mapSelection = T;
    QTest::mouseClick(c.cmdAvoidSelected, Qt::LeftButton);
    EXPECT_EQ(listNames(c.lstAvoid), (Names{"X", "T"}));
    // An avoided end gives no route, and the label names that end.
    EXPECT_EQ(label(), "T is avoided");
    EXPECT_EQ(c.lvRoute->rowCount(), 0);
    // Remove acts on the selected avoided system only.
    QTest::mouseClick(c.cmdAvoidRemove, Qt::LeftButton);
    // No avoided row is current, so Remove does nothing.
    EXPECT_EQ(listNames(c.lstAvoid), (Names{"X", "T"}));
    c.lstAvoid->setCurrentRow(1);
    QTest::mouseClick(c.cmdAvoidRemove, Qt::LeftButton);
    EXPECT_EQ(listNames(c.lstAvoid), (Names{"X"}));
    // With T back and X still avoided, the 4-jump route returns.
    EXPECT_EQ(label(), "4 jumps");

    add({Z});
    // Z has no jumps, so the last leg fails and the label names both of its ends.
    EXPECT_EQ(label(), "No route from T to Z");
    EXPECT_EQ(c.lvRoute->rowCount(), 0);
}

TEST_F(RoutePanelTest, RowsSelectOnDoubleClickAndOpenTheMenuOnARightRelease)
{
    add({S, T});
    onRow(QEvent::MouseButtonDblClick, Qt::LeftButton, 2);
    // Row 2 of S X Y T is Y, and a double click passes its system index to the select callback.
    EXPECT_EQ(selected, (std::vector<int32_t>{Y}));
    onRow(QEvent::MouseButtonPress, Qt::RightButton, 1);
    onRow(QEvent::MouseButtonRelease, Qt::RightButton, 1);
    // The menu opens on the right release over row 1, with X's index.
    EXPECT_EQ(menus, (std::vector<int32_t>{X}));
    // A left release opens nothing; neither does a right release below the rows.
    onRow(QEvent::MouseButtonRelease, Qt::LeftButton, 3);
    // 3 pixels above the bottom of the viewport is below every row, so neither event reaches a
    // system.
    mouseAt(QEvent::MouseButtonRelease, Qt::RightButton, QPoint(20, c.lvRoute->viewport()->height() - 3));
    mouseAt(QEvent::MouseButtonDblClick, Qt::LeftButton, QPoint(20, c.lvRoute->viewport()->height() - 3));
    EXPECT_EQ(menus, (std::vector<int32_t>{X}));
    EXPECT_EQ(selected, (std::vector<int32_t>{Y}));
}

TEST_F(RoutePanelTest, UndoAndRedoEveryChangeClearIncluded)
{
    mapSelection = X;
    // Ten changes of every kind; with mapSelection at X, the avoid step adds X.
    const struct {
        const char* change;
        std::function<void()> act;
    } steps[] = {
        {"add", [&] { add({S}); }},
        {"add", [&] { add({T}); }},
        {"add", [&] { add({L2}); }},
        {"up", [&] { c.lstWaypoints->setCurrentRow(2); QTest::mouseClick(c.cmdWaypointUp, Qt::LeftButton); }},
        {"down", [&] { c.lstWaypoints->setCurrentRow(0); QTest::mouseClick(c.cmdWaypointDown, Qt::LeftButton); }},
        {"avoid", [&] { QTest::mouseClick(c.cmdAvoidSelected, Qt::LeftButton); }},
        {"prefer", [&] { QTest::mouseClick(c.optRoutePrefer[2], Qt::LeftButton); }},
        {"remove", [&] { c.lstWaypoints->setCurrentRow(1); QTest::mouseClick(c.cmdWaypointRemove, Qt::LeftButton); }},
        {"stop avoiding", [&] { c.lstAvoid->setCurrentRow(0); QTest::mouseClick(c.cmdAvoidRemove, Qt::LeftButton); }},
        {"clear", [&] { QTest::mouseClick(c.cmdWaypointClear, Qt::LeftButton); }},
    };
    std::vector<State> states{state()};
    for (const auto& step : steps) {
        step.act();
        states.push_back(state());
        // Each step must change what is shown, or its undo could not be told apart.
        EXPECT_NE(states.back(), states[states.size() - 2]) << step.change << " changed nothing";
    }
    // Shortcuts go to the active window, so the test waits for the form to become it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // Back to the start with Ctrl+Z, then forward again with Ctrl+Shift+Z.
    for (size_t i = states.size() - 1; i-- > 0;) {
        QTest::keyClick(&form, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(state(), states[i]) << "undo " << steps[i].change;
        // The panel's plan keeps pace with the list that is shown.
        EXPECT_EQ(panel->plan().Waypoints().size(), states[i].waypoints.size());
    }
    // An undo with an empty history leaves the first state in place.
    QTest::keyClick(&form, Qt::Key_Z, Qt::ControlModifier); // nothing more to undo
    EXPECT_EQ(state(), states.front());
    for (size_t i = 1; i < states.size(); ++i) {
        QTest::keyClick(&form, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(state(), states[i]) << "redo " << steps[i - 1].change;
    }
    // A new change after an undo drops what could be redone.
    panel->undoStack().undo();
    add({Y});
    EXPECT_FALSE(panel->undoStack().canRedo());
}

TEST_F(RoutePanelTest, CopyAndSaveTheRoute)
{
    // Both buttons stay disabled until there is a route.
    EXPECT_FALSE(c.cmdRouteCopy->isEnabled());
    EXPECT_FALSE(c.cmdRouteSave->isEnabled());
    add({S, X});
    // One jump is written in the singular.
    EXPECT_EQ(label(), "1 jump");
    // Only X is below 0.45 (S at 1.0 is not), and 0.3 is the lowest.
    EXPECT_EQ(c.lblRouteSummary->text().toStdString(), "lowest security 0.3, 1 systems below 0.45");
    ASSERT_TRUE(c.cmdRouteCopy->isEnabled());
    ASSERT_TRUE(c.cmdRouteSave->isEnabled());

    QTest::mouseClick(c.cmdRouteCopy, Qt::LeftButton);
    // Copy puts the tab text on the clipboard as plain text and the CSV under text/csv; 1.0 is
    // written as 1.
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    EXPECT_EQ(mime->text().toStdString(),
              "#\tSystem\tSecurity\tConstellation\tRegion\n1\tS\t1\tC-S\tHome\n2\tX\t0.3\tC-X\tHome\n");
    EXPECT_EQ(mime->data(QStringLiteral("text/csv")).toStdString(),
              "#,System,Security,Constellation,Region\r\n1,S,1,C-S,Home\r\n2,X,0.3,C-X,Home\r\n");
    // Ctrl+C in the list: the selected row only.
    c.lvRoute->setFocus();
    c.lvRoute->setCurrentRow(1);
    QTest::keyClick(c.lvRoute, Qt::Key_C, Qt::ControlModifier);
    // Only the current row is copied, and it keeps its route number 2.
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(),
              "#\tSystem\tSecurity\tConstellation\tRegion\n2\tX\t0.3\tC-X\tHome\n");

    TempDir dir;
    answer = QString::fromStdString(dir.file("route.csv"));
    QTest::mouseClick(c.cmdRouteSave, Qt::LeftButton);
    std::ifstream in(dir.file("route.csv"), std::ios::binary);
    std::stringstream saved;
    saved << in.rdbuf();
    // The saved file is CSV with the ID column, and the fixture systems carry identifier 0.
    EXPECT_EQ(saved.str(), "#,System,Security,Constellation,Region,ID\r\n1,S,1,C-S,Home,0\r\n2,X,0.3,C-X,Home,0\r\n");
    EXPECT_TRUE(messages.empty());
    // A folder cannot be replaced by the route: a message, not a silent loss.
    answer = QString::fromStdString(dir.path().string());
    QTest::mouseClick(c.cmdRouteSave, Qt::LeftButton);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("could not be saved"), std::string::npos) << messages[0];
}

TEST_F(RoutePanelTest, WaypointFilesOpenSaveAndDamage)
{
    // Distinct identifiers 100 to 111, so the saved plan can be matched back by identifier and
    // name.
    for (size_t i = 0; i < systems.size(); ++i)
        systems[i].solarsystemID = int32_t(100 + i);
    add({S, T, L2});
    mapSelection = X;
    QTest::mouseClick(c.cmdAvoidSelected, Qt::LeftButton);
    QTest::mouseClick(c.optRoutePrefer[1], Qt::LeftButton);
    // Waypoints S, T and L2, X avoided, Safer: the state the file must bring back.
    const State saved = state();
    TempDir dir;
    answer = QString::fromStdString(dir.file("plan.json"));
    fileMenu(QStringLiteral("Save…"));
    QTest::mouseClick(c.cmdWaypointClear, Qt::LeftButton);
    QTest::mouseClick(c.optRoutePrefer[0], Qt::LeftButton);
    // Clearing and going back to Shortest makes the state differ before the file is opened.
    ASSERT_NE(state(), saved);
    fileMenu(QStringLiteral("Open…"));
    EXPECT_EQ(state(), saved);
    EXPECT_TRUE(messages.empty());
    // Opening is one change to undo.
    panel->undoStack().undo();
    // Undoing the open returns to the cleared plan that came just before it.
    EXPECT_TRUE(state().waypoints.empty());
    panel->undoStack().redo();

    // A damaged file: a message, and the plan stays.
    std::ofstream(dir.file("bad.json")) << R"({"starmapWaypoints": 1, "waypoints": [{"id": 100)";
    answer = QString::fromStdString(dir.file("bad.json"));
    fileMenu(QStringLiteral("Open…"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("could not be opened"), std::string::npos) << messages[0];
    EXPECT_EQ(state(), saved);
    // A folder, or a FIFO that would never end: refused before reading.
    ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
    for (const std::string& notFile : {dir.path().string(), dir.file("fifo")}) {
        answer = QString::fromStdString(notFile);
        fileMenu(QStringLiteral("Open…"));
        EXPECT_NE(messages.back().find("not a regular file"), std::string::npos) << messages.back();
    }
    EXPECT_EQ(state(), saved);
    // Drops the two refusal messages so that the next one lands at index 1.
    messages.resize(1);

    // Made on another map: the systems found are kept, the others named once.
    systems[size_t(T)].name = "T renamed";
    // T's name and L2's identifier no longer match the file, so neither is found; S still matches,
    // and X is not named.
    systems[size_t(L2)].solarsystemID = 999;
    answer = QString::fromStdString(dir.file("plan.json"));
    fileMenu(QStringLiteral("Open…"));
    EXPECT_EQ(listNames(c.lstWaypoints), (Names{"S"}));
    ASSERT_EQ(messages.size(), 2u);
    // The missing systems are listed in the order the file holds them.
    EXPECT_EQ(messages[1], "Not on this map, left out: T, L2");
}

TEST_F(RoutePanelTest, ReachFollowsTheSelectionTheSpinAndTheAvoidList)
{
    EXPECT_EQ(c.spnReach->value(), 5);
    EXPECT_FALSE(c.chkReachShow->isChecked());
    // The reach stays empty until Show is checked, whatever the spin says.
    EXPECT_TRUE(panel->reach().empty());
    c.spnReach->setValue(1);
    EXPECT_TRUE(panel->reach().empty());
    c.chkReachShow->setChecked(true);
    // Within 1 jump of S lie X, H1 and L1.
    EXPECT_EQ(c.lblReach->text().toStdString(), "3 systems within 1 jumps");
    c.spnReach->setValue(2);
    // Within 2 adds Y, H2 and L2, six in all; S itself is not counted.
    EXPECT_EQ(c.lblReach->text().toStdString(), "6 systems within 2 jumps");
    mapSelection = Z;
    panel->SelectionChanged();
    // Z has no jumps, so nothing is within reach.
    EXPECT_EQ(c.lblReach->text().toStdString(), "0 systems within 2 jumps");
    mapSelection = X;
    panel->SelectionChanged();
    EXPECT_EQ(c.lblReach->text().toStdString(), "5 systems within 2 jumps"); // S Y, then H1 L1 T
    QTest::mouseClick(c.cmdAvoidSelected, Qt::LeftButton);                  // X itself avoided
    // Avoiding X updates the reach at once, with no selection change needed.
    EXPECT_EQ(c.lblReach->text().toStdString(), "0 systems within 2 jumps");
    c.chkReachShow->setChecked(false);
    EXPECT_TRUE(panel->reach().empty());
    // Unchecking clears both the reach and its label.
    EXPECT_EQ(c.lblReach->text().toStdString(), "");
}
