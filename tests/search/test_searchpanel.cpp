// The Search tab's handlers with real widgets and Qt events, on small maps.
#include "toolkit/application.h"
#include "toolkit/error.h"
#include "tests/fixtures/recordingprogress.h"
#include "tests/search/searchfixture.h"
#include "search/searchpanel.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gmock/gmock.h>

using searchtest::columnTexts;
using searchtest::TempMap;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

namespace {

// Recorded text for setting the loading label; tests count it to see how many fills have begun.
const std::string Label = "label Loading Search result...";

// Each test gets a small map database, real widgets in one window, and a panel whose selection and
// menu callbacks and message boxes are recorded instead of acted on.
class SearchPanelTest : public testing::Test {
protected:
    void SetUp() override
    {
        searchtest::writeSmallMap(m_map.path());
        m_data.MapDatabase = Database::Open(m_map.path());
        // System 5 is missing from the catalogue; system n sits at index 10 n.
        for (int id : {1, 2, 3, 4, 6, 7, 8, 9})
            m_data.SystemKeys.Add(KeyCollection::SystemKey(id), id * 10);

        // The layout and every widget are parented to m_window, so the window owns them; each
        // radio button is stored into the controls through the reference.
        auto* layout = new QVBoxLayout(&m_window);
        for (QRadioButton*& o : m_controls.optSearchFilter)
            layout->addWidget(o = new QRadioButton(&m_window));
        layout->addWidget(m_controls.txtFilter = new QLineEdit(&m_window));
        layout->addWidget(m_controls.cmdSearch = new QPushButton(QStringLiteral("Search"), &m_window));
        layout->addWidget(m_controls.lvSearch = new SearchListView(&m_window));
        // Checked here so a search that gives no option searches the first kind of name.
        m_controls.optSearchFilter[0]->setChecked(true);
        m_window.resize(400, 500);
        // The first callback records indices into m_selected (double click) and the second into
        // m_menus (right release); tests compare them with the index that SetUp gave the system,
        // e.g. 20 for k2.
        m_panel = std::make_unique<SearchPanel>(
            m_data, m_loads, m_controls, [this](int32_t i) { m_selected.push_back(i); },
            [this](int32_t i) { m_menus.push_back(i); }, nullptr);
        // Message boxes only record their text; TearDown removes the hook because the lambda
        // captures this, which is gone after the test.
        app::SetMsgBoxHook([this](const QString& text, const QString&, const QString&) {
            m_messages.push_back(text.toStdString());
        });
    }
    void TearDown() override { app::SetMsgBoxHook({}); }

    // Points the map data at another file; the fixture's own map stays written.
    void useMap(const std::string& path) { m_data.MapDatabase = Database::Open(path); }

    // Progress calls are cleared first so each test sees only this search's calls; RunSearch is
    // called directly, so its errors reach the test as exceptions rather than as message boxes.
    void search(const QString& text, int option = 0)
    {
        m_controls.optSearchFilter[size_t(option)]->setChecked(true);
        m_controls.txtFilter->setText(text);
        m_progress.calls.clear();
        m_panel->RunSearch();
    }

    SearchListModel& list() { return *m_controls.lvSearch->listModel(); }
    std::vector<std::string> keys()
    {
        std::vector<std::string> out;
        for (int r = 0; r < list().rowCount(); ++r)
            out.emplace_back(list().key(r));
        return out;
    }
    // Row of a key in the current display order, or -1 if it is not shown.
    int rowOf(std::string_view key)
    {
        for (int r = 0; r < list().rowCount(); ++r)
            if (list().key(r) == key)
                return r;
        return -1;
    }
    // Centre of the row's first cell in viewport coordinates, the space mouse events on the
    // viewport use.
    QPoint rowCentre(int row) { return m_controls.lvSearch->visualRect(list().index(row, 0)).center(); }
    // Focus and mouse tests need the window shown and active before events are sent.
    void showWindow()
    {
        m_window.show();
        m_window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
    }
    // sectionViewportPosition already allows for header scrolling, so the click lands mid-section.
    void clickHeader(int column)
    {
        QHeaderView* h = m_controls.lvSearch->header();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 2));
    }

    // Members are built in this order: m_progress before m_data, which takes it, and m_panel is
    // destroyed before the widgets and data it was given.
    TempMap m_map;
    RecordingProgress m_progress;
    MapData m_data{m_progress, QSizeF{15360, 11520}};
    LoadRunner m_loads;
    QWidget m_window;
    SearchControls m_controls;
    std::unique_ptr<SearchPanel> m_panel;
    std::vector<int32_t> m_selected, m_menus;
    std::vector<std::string> m_messages;
};

} // namespace

// Option 0 searches system names, 1 constellation names, 2 region names, ignoring case and
// matching anywhere: "abc" finds Abcde and xABCx as systems but Abcon as a constellation.
TEST_F(SearchPanelTest, CheckedOptionChoosesTheNameSearched)
{
    struct Case {
        int option;
        QString text;
        std::vector<std::string> keys;
    };
    const std::vector<Case> cases = {
        {0, "abc", {"k3", "k6"}},
        {1, "abc", {"k1", "k6", "k7"}},
        {2, "kor'a", {"k4", "k5"}},
        {0, "kor'a", {}},
    };
    for (const Case& c : cases) {
        search(c.text, c.option);
        EXPECT_EQ(keys(), c.keys) << c.text.toStdString() << " option " << c.option;
    }
}

// Empty text with option 2 returns every row in key order; k9's Null security and constellation
// show as empty text, as does k7's empty name.
TEST_F(SearchPanelTest, RowsShowTheFourColumnsWithNullAsEmpty)
{
    search("", 2);
    ASSERT_EQ(list().rowCount(), 9);
    const std::vector<std::vector<std::string>> expected = {
        {"Alpha", "0.45", "Abcon", "Aridia"},         {"Ka'rel", "-0.5", "Kimotoro", "Black Rise"},
        {"Abcde", "1", "Kimotoro", "Black Rise"},     {"Vel Tarin", "0.9", "Zaragon", "Kor'Azor"},
        {"Velar", "0.1", "Zaragon", "Kor'Azor"},      {"xABCx", "-0.05", "Abcon", "Aridia"},
        {"", "0.3", "Abcon", "Aridia"},               {"Aridian Star", "0.7", "Kimotoro", "Black Rise"},
        {"Nowhere", "", "", "Aridia"},
    };
    for (int r = 0; r < 9; ++r) {
        EXPECT_EQ(list().key(r), "k" + std::to_string(r + 1));
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(list().data(list().index(r, c), Qt::DisplayRole).toString().toStdString(),
                      expected[size_t(r)][size_t(c)])
                << "row " << r << " column " << c;
    }
}

// The table shows the progress bar only above 500 rows and a yield at each step: 753 rows yield
// three times, at values 250, 501 and 752, while 250 rows never yield.
TEST_F(SearchPanelTest, LoadingWindowAndProgressFollowTheRowCount)
{
    struct Case {
        int rows;
        std::vector<std::string> calls; // setBusy calls left out
    };
    const std::vector<Case> cases = {
        {0, {}},
        {250, {"visible 0", Label, "value 0", "max 250", "visible 0"}},
        {251, {"visible 0", Label, "value 0", "max 251", "value 250", "yield", "visible 0"}},
        {500, {"visible 0", Label, "value 0", "max 500", "value 250", "yield", "visible 0"}},
        {501, {"visible 1", Label, "value 0", "max 501", "value 250", "yield", "visible 0"}},
        {753,
         {"visible 1", Label, "value 0", "max 753", "value 250", "yield", "value 501", "yield", "value 752", "yield",
          "visible 0"}},
    };
    for (const Case& c : cases) {
        // A fresh map per case holds exactly c.rows systems matching "sys".
        TempMap map;
        searchtest::writeNumberedMap(map.path(), c.rows);
        useMap(map.path());
        bool hiddenDuringFill = true;
        // Stays true only if the view was hidden at every yield; with no yield it stays true.
        m_progress.onYield = [&] { hiddenDuringFill = hiddenDuringFill && m_controls.lvSearch->isHidden(); };
        search("sys");
        EXPECT_EQ(m_progress.withoutBusy(), c.calls) << c.rows << " rows";
        // Even zero rows record the busy calls, so the first call is always checked.
        ASSERT_FALSE(m_progress.calls.empty());
        EXPECT_EQ(m_progress.calls.front(), "busy 1") << c.rows << " rows";
        EXPECT_FALSE(m_progress.busy) << c.rows << " rows";
        EXPECT_TRUE(hiddenDuringFill) << c.rows << " rows";
        EXPECT_FALSE(m_controls.lvSearch->isHidden()) << c.rows << " rows";
        EXPECT_EQ(list().rowCount(), c.rows);
    }
}

// The duplicate key must fail the fill, leave the state usable and reach RunSearch's caller.
TEST_F(SearchPanelTest, ErrorMidFillPutsEverythingBackAndReachesTheCaller)
{
    // A result whose last row repeats the first system's key, after one yield.
    TempMap map;
    // The view appends system 1 again, so its key k1 comes back as the 301st row and AddRow
    // refuses it.
    searchtest::writeNumberedMap(map.path(), 300, R"sql(
        DROP VIEW qry_SearchList;
        CREATE VIEW qry_SearchList AS
        SELECT solarsystemID AS "solarsystemID", name AS "solarsystems.name", security AS "security",
               'C' AS "constellations.name", 'R' AS "regions.name" FROM solarsystems
        UNION ALL
        SELECT solarsystemID, name, security, 'C', 'R' FROM solarsystems WHERE solarsystemID = 1;)sql");
    useMap(map.path());

    m_controls.txtFilter->setText("sys");
    try {
        m_panel->RunSearch();
        FAIL() << "no error";
    } catch (const RuntimeError& e) {
        EXPECT_THAT(e.what(), testing::HasSubstr("k1"));
    }
    // After the failure busy is off, the view is shown, the progress bar was hidden last and the
    // 300 rows read before the repeat remain.
    EXPECT_FALSE(m_progress.busy);
    EXPECT_FALSE(m_controls.lvSearch->isHidden());
    EXPECT_EQ(m_progress.withoutBusy().back(), "visible 0");
    EXPECT_EQ(list().rowCount(), 300);
    EXPECT_FALSE(m_loads.busy());

    // From the button the error is shown and the next search runs normally.
    m_controls.cmdSearch->click();
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_THAT(m_messages[0], testing::HasSubstr("k1"));
    // Matches the ten names Sys0001x; the message count staying at one shows this search raised no
    // error.
    m_controls.txtFilter->setText("sys0001");
    m_controls.cmdSearch->click();
    EXPECT_EQ(list().rowCount(), 10);
    EXPECT_EQ(m_messages.size(), 1u);
}

// Clicking headers re-sorts the shown rows as text and reports the key and order through the view.
TEST_F(SearchPanelTest, HeaderClicksSortAsText)
{
    showWindow();
    // Option 2 with empty text lists all nine rows.
    search("", 2);
    // Query order until the first header click.
    EXPECT_THAT(keys(), ElementsAre("k1", "k2", "k3", "k4", "k5", "k6", "k7", "k8", "k9"));

    struct Step {
        int column;
        int key, order;
        std::vector<std::string> texts; // of the clicked column, top to bottom
    };
    const std::vector<Step> steps = {
        // The list starts sorted by column 0 ascending, so its first click turns it round.
        {0, 0, 1, {"xABCx", "Velar", "Vel Tarin", "Nowhere", "Ka'rel", "Aridian Star", "Alpha", "Abcde", ""}},
        {0, 0, 0, {"", "Abcde", "Alpha", "Aridian Star", "Ka'rel", "Nowhere", "Vel Tarin", "Velar", "xABCx"}},
        // Security as text: "-0.05" before "-0.5", the Null security first.
        {1, 1, 0, {"", "-0.05", "-0.5", "0.1", "0.3", "0.45", "0.7", "0.9", "1"}},
        {1, 1, 1, {"1", "0.9", "0.7", "0.45", "0.3", "0.1", "-0.5", "-0.05", ""}},
        // Another column after a descending one starts ascending.
        {3, 3, 0,
         {"Aridia", "Aridia", "Aridia", "Aridia", "Black Rise", "Black Rise", "Black Rise", "Kor'Azor", "Kor'Azor"}},
    };
    for (const Step& s : steps) {
        // Order 0 is ascending and 1 descending, as SortOrder reports them.
        clickHeader(s.column);
        EXPECT_EQ(m_controls.lvSearch->SortKey(), s.key) << "click " << s.column;
        EXPECT_EQ(m_controls.lvSearch->SortOrder(), s.order) << "click " << s.column;
        EXPECT_EQ(columnTexts(list(), s.column), s.texts) << "click " << s.column;
    }
    // Equal regions keep the previous (security descending) order.
    EXPECT_THAT(keys(), ElementsAre("k1", "k7", "k6", "k9", "k3", "k8", "k2", "k4", "k5"));
}

// The second search's rows come out in the descending order set by the earlier click, with no new
// click.
TEST_F(SearchPanelTest, NewSearchKeepsTheSort)
{
    showWindow();
    search("", 0);
    clickHeader(0); // column 0 descending
    search("a", 0);
    EXPECT_EQ(columnTexts(list(), 0),
              (std::vector<std::string>{"xABCx", "Velar", "Vel Tarin", "Ka'rel", "Aridian Star", "Alpha", "Abcde"}));
}

// Enter and keypad Enter each run a search; returnPressed never firing shows the panel consumes
// the key before the line edit acts on it.
TEST_F(SearchPanelTest, EnterSearchesAndIsSwallowedOtherKeysType)
{
    showWindow();
    QLineEdit* txt = m_controls.txtFilter;
    txt->setFocus();
    txt->setText("abc");
    QSignalSpy returnPressed(txt, &QLineEdit::returnPressed);
    QTest::keyClick(txt, Qt::Key_Return);
    EXPECT_THAT(keys(), ElementsAre("k3", "k6"));
    txt->setText("vel");
    QTest::keyClick(txt, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_THAT(keys(), ElementsAre("k4", "k5"));
    EXPECT_EQ(returnPressed.count(), 0);

    // Typing alone runs no search: no progress calls and the previous rows stay.
    m_progress.calls.clear();
    QTest::keyClicks(txt, "ar");
    EXPECT_EQ(txt->text(), QStringLiteral("velar"));
    EXPECT_THAT(m_progress.calls, IsEmpty());
    EXPECT_THAT(keys(), ElementsAre("k4", "k5"));
}

// Focus by Tab and by click both select the whole filter text.
TEST_F(SearchPanelTest, FocusSelectsTheWholeFilterByTabAndByClick)
{
    showWindow();
    QLineEdit* txt = m_controls.txtFilter;
    txt->setText("Kimotoro");
    QWidget::setTabOrder(m_controls.cmdSearch, txt);

    m_controls.cmdSearch->setFocus();
    QTest::keyClick(m_controls.cmdSearch, Qt::Key_Tab);
    ASSERT_TRUE(txt->hasFocus());
    // Lets pending events run, so a selection made after the focus event is in place before the
    // check.
    QTest::qWait(0);
    EXPECT_EQ(txt->selectedText().toStdString(), txt->text().toStdString());

    m_controls.cmdSearch->setFocus();
    ASSERT_FALSE(txt->hasFocus());
    QTest::mousePress(txt, Qt::LeftButton, {}, QPoint(txt->width() / 2, txt->height() / 2));
    ASSERT_TRUE(txt->hasFocus());
    QTest::qWait(0);
    // The release comes after the press and a turn of the event loop, and the selection must
    // survive it.
    QTest::mouseRelease(txt, Qt::LeftButton, {}, QPoint(txt->width() / 2, txt->height() / 2));
    EXPECT_EQ(txt->selectedText().toStdString(), txt->text().toStdString());
}

TEST_F(SearchPanelTest, DoubleClickAndRightReleaseUseTheSelectedRow)
{
    showWindow();
    search("", 2);
    QWidget* rows = m_controls.lvSearch->viewport();
    // A point below the last row, asserted to hit no row.
    const QPoint below(20, rows->height() - 5);
    ASSERT_FALSE(m_controls.lvSearch->indexAt(below).isValid());

    // Nothing selected: nothing happens.
    QTest::mouseDClick(rows, Qt::LeftButton, {}, below);
    QTest::mouseRelease(rows, Qt::RightButton, {}, rowCentre(rowOf("k3")));
    EXPECT_THAT(m_selected, IsEmpty());
    EXPECT_THAT(m_menus, IsEmpty());

    // Double click on a row selects it and goes to its system.
    QTest::mouseDClick(rows, Qt::LeftButton, {}, rowCentre(rowOf("k2")));
    // k2 is system 2, which SetUp put at index 20.
    EXPECT_THAT(m_selected, ElementsAre(20));
    // The right release works on the selected row, wherever the pointer is;
    // left and middle releases do nothing.
    QTest::mouseRelease(rows, Qt::RightButton, {}, rowCentre(rowOf("k3")));
    QTest::mouseRelease(rows, Qt::LeftButton, {}, rowCentre(rowOf("k3")));
    QTest::mouseRelease(rows, Qt::MiddleButton, {}, rowCentre(rowOf("k3")));
    EXPECT_THAT(m_menus, ElementsAre(20));
    // A double click in the empty part still means the selected row.
    QTest::mouseDClick(rows, Qt::LeftButton, {}, below);
    EXPECT_THAT(m_selected, ElementsAre(20, 20));

    // A system missing from the catalogue: nothing.
    m_controls.lvSearch->setCurrentIndex(list().index(rowOf("k5"), 0));
    m_selected.clear();
    m_menus.clear();
    QTest::mouseRelease(rows, Qt::RightButton, {}, rowCentre(rowOf("k5")));
    QTest::mouseDClick(rows, Qt::LeftButton, {}, below);
    EXPECT_THAT(m_selected, IsEmpty());
    EXPECT_THAT(m_menus, IsEmpty());
    EXPECT_THAT(m_messages, IsEmpty());
}

// Requests made while a fill yields are put off; only the newest runs, once the fill ends.
TEST_F(SearchPanelTest, SearchAskedForDuringAFillRunsAfterIt)
{
    TempMap map;
    searchtest::writeNumberedMap(map.path(), 600);
    useMap(map.path());
    int labelsAtRequest = -1;
    m_progress.onYield = [&] {
        // Cleared first so this request handler runs only once.
        m_progress.onYield = nullptr;
        // Two requests while the first fill runs: only the newest runs, after it.
        m_controls.txtFilter->setText("sys0001");
        m_controls.cmdSearch->click();
        m_controls.txtFilter->setText("sys0000");
        QTest::keyClick(m_controls.txtFilter, Qt::Key_Return);
        labelsAtRequest = int(std::count(m_progress.calls.begin(), m_progress.calls.end(), Label));
    };
    m_controls.txtFilter->setText("sys");
    m_controls.cmdSearch->click();

    // One label at request time means no second fill began inside the yield.
    EXPECT_EQ(labelsAtRequest, 1);
    const std::vector<std::string> calls = m_progress.withoutBusy();
    EXPECT_THAT(calls, ElementsAreArray<std::string>({"visible 1", Label, "value 0", "max 600", "value 250", "yield",
                                                      "value 501", "yield", "visible 0", "visible 0", Label,
                                                      "value 0", "max 10", "visible 0"}));
    // The rows of the last request, "sys0000", not those of the earlier "sys0001".
    EXPECT_THAT(columnTexts(list(), 0), ElementsAre("Sys00000", "Sys00001", "Sys00002", "Sys00003", "Sys00004",
                                                    "Sys00005", "Sys00006", "Sys00007", "Sys00008", "Sys00009"));
    EXPECT_FALSE(m_loads.busy());
    EXPECT_THAT(m_messages, IsEmpty());
}

// A search spends most of its time in the statement, which reads the whole
// result: the hourglass comes before it, and goes again when it fails.
TEST_F(SearchPanelTest, TheHourglassShowsWhileTheStatementRuns)
{
    // Dropping the view makes the statement fail; only the busy on and off calls are recorded and
    // no rows appear.
    TempMap map;
    searchtest::writeNumberedMap(map.path(), 3, "DROP VIEW qry_SearchList;");
    useMap(map.path());
    m_progress.calls.clear();
    m_controls.txtFilter->setText("sys");
    EXPECT_THROW(m_panel->RunSearch(), RuntimeError);
    EXPECT_EQ(m_progress.calls, (std::vector<std::string>{"busy 1", "busy 0"}));
    EXPECT_EQ(list().rowCount(), 0);
}
