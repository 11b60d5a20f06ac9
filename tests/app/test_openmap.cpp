// Opening another map while the program runs: through the dialog, the button,
// Ctrl+O and drops; what a good map replaces, what a failure leaves alone,
// two CSV tables imported and opened, and what the start-up failure says.
#include "app/frmmain.h"
#include "app/openmap.h"
#include "app/startup.h"
#include "data/mapfile.h"
#include "data/sqlitehandles.h"
#include "tests/fixtures/tempdir.h"
#include "toolkit/application.h"
#include "tools/mapmaker.h"

#include <QApplication>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <cstring>

#include <unistd.h>

namespace {

// One message box as the hook receives it: its text, title and details, kept so a test can check
// what would have been shown.
struct Message {
    QString text, title, details;
};

// Map One: Alpha, Beta (region 1) and Gamma, Delta (region 2), linked in a row.
void makeMapOne(const std::string& path)
{
    // One FixtureMap builds the whole file, and it goes out of scope when the function returns;
    // elsewhere the fixtures are scoped in braces for the same end before the file is read.
    mapmaker::FixtureMap map(path);
    map.addRegion(1, "Region One");
    map.addRegion(2, "Region Two");
    map.addConstellation(10, 1, "Ten");
    map.addConstellation(20, 2, "Twenty");
    map.addSystem(1, 1, 10, "Alpha", -2e17, 0, 1, 0.4);
    map.addSystem(2, 1, 10, "Beta", -1e17, 1e17, 2, -0.5);
    map.addSystem(3, 2, 20, "Gamma", 1e17, 0, 3, 0.9);
    map.addSystem(4, 2, 20, "Delta", 2e17, -1e17, 4, 0.1);
    // Three links in a row; each counts as a jump both ways, so loading every jump of this map
    // gives six.
    map.addLink(1, 2);
    map.addLink(2, 3);
    map.addLink(3, 4);
}

// Map Two: three systems, Xi and Omicron in region 7, Pi in region 8; Xi-Omicron-Pi.
void makeMapTwo(const std::string& path)
{
    mapmaker::FixtureMap map(path);
    map.addRegion(7, "Seven");
    map.addRegion(8, "Eight");
    map.addConstellation(70, 7, "Seventy");
    map.addConstellation(80, 8, "Eighty");
    map.addSystem(100, 7, 70, "Xi", 0, 0, 5, 1);
    map.addSystem(200, 7, 70, "Omicron", 1e17, 2e17, 6, 0);
    map.addSystem(300, 8, 80, "Pi", 3e17, 1e17, 7, -1);
    // Two links, so four jumps when every jump is loaded, as the later tests expect after opening
    // this map.
    map.addLink(100, 200);
    map.addLink(200, 300);
}

// The names in the order the data holds them, so a comparison also checks the order the systems
// were loaded in.
std::vector<std::string> namesOf(const MapData& data)
{
    std::vector<std::string> names;
    for (const SolarSystem& s : data.SolarSystems())
        names.push_back(s.name);
    return names;
}

// Only the names of the directory's immediate entries; comparing two such sets before and after an
// open shows whether anything was created beside the maps.
std::set<std::string> filesIn(const std::filesystem::path& dir)
{
    std::set<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        files.insert(e.path().filename().string());
    return files;
}

// Written in binary mode so bytes such as NULs, a byte-order mark or bare newlines reach the file
// exactly as given.
void writeText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Another program's connection that holds the map locked while it writes.
class LockingWriter {
public:
    // Opens a second, independent connection to the file and starts an exclusive transaction on
    // it, so the lock lasts until this object is destroyed.
    explicit LockingWriter(const std::string& path)
    {
        sqlite3* raw = nullptr;
        sqlite3_open(path.c_str(), &raw);
        // The raw handle is handed to SqliteDb, which owns it from here on.
        m_db.reset(raw);
        exec("BEGIN EXCLUSIVE");
    }
    // Committing the empty transaction releases the exclusive lock.
    ~LockingWriter() { exec("COMMIT"); }
    // ASSERT_EQ inside a void helper returns only from exec: a failed statement marks the test
    // failed, but the caller carries on.
    void exec(const char* sql) { ASSERT_EQ(sqlite3_exec(m_db.get(), sql, nullptr, nullptr, nullptr), SQLITE_OK); }

private:
    SqliteDb m_db;
};

// Everything a failed open must leave as it was.
struct Shown {
    std::vector<std::string> systems;
    // The count of loaded jumps, which depends on the jump scope that is chosen.
    size_t jumps = 0;
    double zoom = 0;
    int32_t offsetX = 0, offsetY = 0;
    int32_t selected = 0;
    std::vector<int32_t> waypoints;
    int searchRows = 0;
    // Whether the "Selected Region" jump scope (optJumpDisplay[1]) is checked.
    bool regionScope = false;
    QImage picture;
    // The defaulted comparison covers every member, the picture included, so a failed open that
    // changes a single pixel or a single waypoint breaks the equality.
    bool operator==(const Shown&) const = default;
};

class OpenMapTest : public ::testing::Test {
protected:
    // The hook is installed before Main, so every message box from start-up onwards is recorded in
    // messages.
    void SetUp() override
    {
        app::SetMsgBoxHook([this](const QString& t, const QString& ti, const QString& d) {
            messages.push_back({t, ti, d});
        });
        makeMapOne(dir.file("one.mdb"));
        makeMapTwo(dir.file("two.mdb"));
        // Starts the program on Map One; a failed ASSERT here stops the test before its body runs.
        ASSERT_TRUE(program.Main(dir.file("one.mdb")));
        main = program.mainWindow();
        main->resize(900, 600);
        // Lets the resize take effect before the test reads sizes or pictures.
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // Clearing the hook keeps later code from calling a lambda that captured this fixture
        // after it is gone.
        app::SetMsgBoxHook({});
        program.ShutDown();
    }

    // Moves away from the start: a view of its own, Gamma selected under the
    // "Selected Region" scope, two waypoints, a filled search list.
    void useTheMap()
    {
        MapPanel& map = main->mapPanel();
        // Picks the "Selected Region" scope, which limits the loaded jumps to those leaving the
        // selected system's region.
        map.controls().optJumpDisplay[1]->click();
        map.controls().optStarDisplay[2]->click();
        // Sets the view directly; it is applied only by the RedrawMap call below.
        map.view() = ViewState{0.5, 100, 200};
        // Index 2 is Gamma, the third system loaded.
        map.SelectSystem(2);
        // Waypoints at Alpha (0) and Delta (3): the route must cross all four linked systems,
        // which the assertion below checks.
        main->routePanel().AddWaypoint(0);
        main->routePanel().AddWaypoint(3);
        // The wildcard matches every name containing "a", and all four of Map One's names do.
        main->searchPanel().controls().txtFilter->setText(QStringLiteral("*a*"));
        main->searchPanel().RunSearch();
        map.RedrawMap(false);
        ASSERT_EQ(main->routePanel().plan().Route().systems.size(), 4u);
        ASSERT_GT(main->searchPanel().controls().lvSearch->listModel()->rowCount(), 0);
    }

    // A snapshot of everything a failed open must leave untouched, read from the data, the map
    // panel, the route panel and the search panel.
    Shown shown()
    {
        MapPanel& map = main->mapPanel();
        return {namesOf(program.data()),
                program.data().Jumps.size(),
                map.view().zoom,
                map.view().offsetX,
                map.view().offsetY,
                map.selectedSystem(),
                main->routePanel().plan().Waypoints(),
                main->searchPanel().controls().lvSearch->listModel()->rowCount(),
                map.controls().optJumpDisplay[1]->isChecked(),
                map.controls().picMap->image().copy()};
    }

    // Members are destroyed in reverse order, so program goes first, while messages and the map
    // files in dir still exist.
    TempDir dir;
    std::vector<Message> messages;
    StarMapApp program;
    // Not owned; it points into program.
    frmMain* main = nullptr;
};

} // namespace

TEST_F(OpenMapTest, AGoodMapReplacesTheShownOneAtTheStartView)
{
    useTheMap();
    // Counts the mapReplaced signals sent during this test only.
    QSignalSpy replaced(main, &frmMain::mapReplaced);
    const std::set<std::string> before = filesIn(dir.path());
    // Stands in for the file dialog, so the button opens Map Two without asking.
    program.opener()->chooseMapFile = [this] { return QString::fromStdString(dir.file("two.mdb")); };
    main->viewPanel().controls().cmdOpenMap->click();

    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(replaced.count(), 1);
    EXPECT_EQ(namesOf(program.data()), (std::vector<std::string>{"Xi", "Omicron", "Pi"}));
    MapPanel& map = main->mapPanel();
    // The start view of a freshly opened map: zoom 0.25 with offsets 2540 and -1000.
    EXPECT_EQ(map.view().zoom, 0.25);
    EXPECT_EQ(map.view().offsetX, 2540);
    EXPECT_EQ(map.view().offsetY, -1000);
    // Index 0 is the new map's first system, Xi, which the select panel then names.
    EXPECT_EQ(map.selectedSystem(), 0);
    EXPECT_EQ(map.hoveredSystem(), 0);
    EXPECT_EQ(map.positions().size(), 3u);
    EXPECT_TRUE(map.controls().lblDisplaySelect->Caption().contains(QStringLiteral("Xi")));
    // Options stay as the user left them; the lists made on the old map are gone.
    EXPECT_TRUE(map.controls().optStarDisplay[2]->isChecked());
    EXPECT_TRUE(map.controls().optJumpDisplay[1]->isChecked());
    EXPECT_EQ(main->searchPanel().controls().txtFilter->text(), "*a*");
    EXPECT_EQ(main->searchPanel().controls().lvSearch->listModel()->rowCount(), 0);
    EXPECT_TRUE(main->routePanel().plan().Waypoints().empty());
    EXPECT_EQ(main->routePanel().controls().lstWaypoints->count(), 0);
    // The scope's jumps are those leaving Xi's region: Xi-Omicron both ways, Omicron-Pi.
    EXPECT_EQ(program.data().Jumps.size(), 3u);
    // The routing graph is the new map's whole network, not the scope's.
    main->routePanel().AddWaypoint(0);
    main->routePanel().AddWaypoint(2);
    // Although only region-scope jumps are loaded, the route from Xi to Pi passes through Omicron,
    // which shows the router uses the full set of links.
    EXPECT_EQ(main->routePanel().plan().Route().systems, (std::vector<int32_t>{0, 1, 2}));
    // A search runs on the new map.
    main->searchPanel().controls().txtFilter->setText(QStringLiteral("*o*"));
    main->searchPanel().RunSearch();
    // Of Xi, Omicron and Pi, only Omicron contains an "o".
    EXPECT_EQ(main->searchPanel().controls().lvSearch->listModel()->rowCount(), 1); // Omicron
    // Read-only: nothing was made beside either map.
    EXPECT_EQ(filesIn(dir.path()), before);
    EXPECT_FALSE(program.loading().isVisible());
    EXPECT_EQ(app::CurrentMousePointer(), app::Default);
    EXPECT_EQ(main->windowTitle(), "Main");
}

TEST_F(OpenMapTest, EachKindOfFailureLeavesEverythingAsItWas)
{
    writeText(dir.file("systems.csv"), "id,name,x,y\n1,Alpha,0,0\n");
    // The length argument keeps the embedded NUL byte, where the plain literal constructor would
    // stop at it; the literal holds 11 bytes.
    writeText(dir.file("junk.mdb"), std::string("\x01\x02garbage\x00\xff", 11) + std::string(5000, 'z'));
    {
        mapmaker::FixtureMap other(dir.file("other.mdb"));
        // A full fixture database that lacks the systems table.
        other.exec("DROP TABLE solarsystems");
    }
    {
        // A map whose catalogue has a Null coordinate: it fails half-way through its load.
        mapmaker::FixtureMap broken(dir.file("broken.mdb"));
        broken.addRegion(1, "R");
        broken.addConstellation(1, 1, "C");
        broken.addSystem(1, 1, 1, "Fine", 0, 0, 0, 0);
        // A null x coordinate on the second system: the first one loads and the read fails
        // part-way through.
        broken.addSystem({2, 1, 1, "Bad", std::nullopt, 0.0, 0.0, 0.0});
    }
    // A valid map that fails only because a LockingWriter holds it during its open.
    makeMapTwo(dir.file("locked.mdb"));
    // A directory with a map's name, for the "not a regular file" case.
    std::filesystem::create_directory(dir.file("folder.mdb"));
    useTheMap();
    const Shown before = shown();
    const std::set<std::string> files = filesIn(dir.path());

    const struct {
        const char* file;
        const char* reason;
    } cases[] = {
        {"missing.mdb", "no such file"},
        {"folder.mdb", "not a regular file"},
        {"systems.csv", "a CSV file: convert it with starmap-import"},
        {"junk.mdb", "not an SQLite file"},
        {"other.mdb", "not a map database (no table 'solarsystems')"},
        {"broken.mdb", "Null"},
        {"locked.mdb", "locked by another program"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        messages.clear();
        // A new spy for each case, so a count of zero refers to this case alone.
        QSignalSpy replaced(main, &frmMain::mapReplaced);
        const std::string path = dir.file(c.file);
        {
            // The writer lives only inside this block, so the lock is released right after the
            // open and does not reach later cases or the reload at the end.
            std::unique_ptr<LockingWriter> writer;
            if (std::string_view(c.file) == "locked.mdb")
                writer = std::make_unique<LockingWriter>(path);
            program.opener()->OpenMap(path);
        }
        // Each failure must give exactly one message naming both the path and its reason.
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_TRUE(messages[0].text.contains(QString::fromStdString(path))) << messages[0].text.toStdString();
        EXPECT_TRUE(messages[0].text.contains(QLatin1String(c.reason))) << messages[0].text.toStdString();
        EXPECT_EQ(messages[0].title, "Star Map");
        EXPECT_EQ(replaced.count(), 0);
        EXPECT_TRUE(shown() == before);
        EXPECT_FALSE(program.loading().isVisible());
        EXPECT_EQ(app::CurrentMousePointer(), app::Default);
    }
    // No failed open may leave files behind, such as journals or partial imports.
    EXPECT_EQ(filesIn(dir.path()), files);
    // The shown map still works: its jumps reload from its own database.
    main->mapPanel().controls().optJumpDisplay[0]->click();
    // Picking the first jump option reloads from one.mdb and finds its three links both ways, 6
    // jumps, which shows the old database is still usable.
    EXPECT_EQ(program.data().Jumps.size(), 6u);
}

// An open asked for while a jump reload reads its rows waits for it, then
// replaces the map; the reload's jumps do not outlive their map.
TEST_F(OpenMapTest, AnOpenDuringAJumpReloadRunsAfterIt)
{
    {
        mapmaker::FixtureMap busy(dir.file("busy.mdb"));
        busy.addRegion(1, "R");
        busy.addConstellation(10, 1, "C");
        busy.addSystem(1, 1, 10, "Alpha", 0, 0, 0, 0);
        busy.addSystem(2, 1, 10, "Beta", 1e17, 0, 0, 0);
        // 3000 identical jump rows, so reading them takes long enough for the event loop to run in
        // the middle.
        busy.addJumps(std::vector<mapmaker::JumpRow>(3000, mapmaker::JumpRow{1, 10, 1, 2, 10, 1}));
    }
    program.opener()->OpenMap(dir.file("busy.mdb"));
    // This open completes before returning, as the jump count shows right after it.
    ASSERT_EQ(program.data().Jumps.size(), 3000u);
    bool wasBusy = false;
    // A zero-delay timer fires only when the event loop runs, which happens during the jump reload
    // started by the click below; wasBusy records that it fired mid-reload.
    QTimer::singleShot(0, main, [&] {
        wasBusy = program.loads().busy();
        program.opener()->OpenMap(dir.file("two.mdb"));
    });
    main->mapPanel().controls().optJumpDisplay[0]->click();
    EXPECT_TRUE(wasBusy);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(namesOf(program.data()), (std::vector<std::string>{"Xi", "Omicron", "Pi"}));
    // Two.mdb's two links both ways; none of the 3000 jumps read from busy.mdb survive the
    // replacement.
    EXPECT_EQ(program.data().Jumps.size(), 4u);
    EXPECT_FALSE(program.loads().busy());
}

TEST_F(OpenMapTest, CtrlOAndADropOpenAMap)
{
    program.opener()->chooseMapFile = [this] { return QString::fromStdString(dir.file("two.mdb")); };
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    QTest::keyClick(main, Qt::Key_O, Qt::ControlModifier);
    // Ctrl+O went through chooseMapFile, so Map Two's three systems are now shown.
    EXPECT_EQ(program.data().SolarSystems().size(), 3u);

    auto mime = std::make_unique<QMimeData>();
    mime->setUrls({QUrl::fromLocalFile(QString::fromStdString(dir.file("one.mdb")))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(main, &enter);
    // Accepting the drag-enter is what allows a drop to follow.
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(main, &drop);
    // The map opens once the drop has returned.
    EXPECT_EQ(program.data().SolarSystems().size(), 3u);
    // Running the event loop here lets the deferred open happen.
    QTest::qWait(50);
    EXPECT_EQ(namesOf(program.data()), (std::vector<std::string>{"Alpha", "Beta", "Gamma", "Delta"}));
    EXPECT_TRUE(messages.empty());
}

TEST_F(OpenMapTest, TwoDroppedTablesAreImportedAndOpened)
{
    // Links first, semicolons and a different letter case: told apart by their headers.
    writeText(dir.file("links.csv"), "From;TO\n1;2\n2;3\n");
    // The systems file starts with the UTF-8 byte-order mark, uses commas and has an extra region
    // column.
    writeText(dir.file("stars.csv"), "\xEF\xBB\xBFid,name,x,y,region\n1,Red,0,0,North\n2,Green,10,5,North\n3,Blue,20,0,South\n");
    QString offered;
    // Receives the systems table's path and returns where the imported database should be written.
    program.opener()->chooseImportTarget = [&](const QString& systems) {
        offered = systems;
        return QString::fromStdString(dir.file("made.mdb"));
    };
    program.opener()->OpenDropped({QString::fromStdString(dir.file("links.csv")),
                                   QString::fromStdString(dir.file("stars.csv"))});
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages[0].text.toStdString());
    // The systems table is recognised by its header even though it was dropped second.
    EXPECT_EQ(offered.toStdString(), dir.file("stars.csv"));
    EXPECT_TRUE(std::filesystem::exists(dir.file("made.mdb")));
    EXPECT_EQ(namesOf(program.data()), (std::vector<std::string>{"Red", "Green", "Blue"}));
    // Two links, each a jump both ways.
    EXPECT_EQ(program.data().Jumps.size(), 4u);
    EXPECT_FALSE(program.loading().isVisible());
}

TEST_F(OpenMapTest, DropsThatCannotBeOpenedSayWhy)
{
    writeText(dir.file("stars.csv"), "id,name,x,y\n1,Red,0,0\n");
    writeText(dir.file("links.csv"), "from,to\n1,2\n");
    writeText(dir.file("bad.csv"), "id,name,x,y\n1,Red,zero,0\n");
    useTheMap();
    const Shown before = shown();
    bool asked = false;
    program.opener()->chooseImportTarget = [&](const QString&) {
        asked = true;
        return QString::fromStdString(dir.file("made.mdb"));
    };
    const struct {
        std::vector<const char*> files;
        const char* says;
        bool asks;
    } cases[] = {
        {{"stars.csv"}, "the table of links (columns from, to) is missing", false},
        {{"links.csv"}, "the table of systems (columns id, name, x, y) is missing", false},
        {{"stars.csv", "stars.csv"}, "are tables of systems", false},
        {{"stars.csv", "links.csv", "one.mdb"}, "Drop one map file", false},
        // The importer's own words, with the file, line and column of the fault.
        {{"bad.csv", "links.csv"}, "bad.csv:2:", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        messages.clear();
        asked = false;
        QStringList files;
        for (const char* f : c.files)
            files.push_back(QString::fromStdString(dir.file(f)));
        program.opener()->OpenDropped(files);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_TRUE(messages[0].text.contains(QLatin1String(c.says))) << messages[0].text.toStdString();
        // Only the last case reaches the importer, and the target is asked for before the rows are
        // read, so its fault comes after the question.
        EXPECT_EQ(asked, c.asks);
        EXPECT_TRUE(shown() == before);
    }
    // The import that failed after asking left no database behind.
    EXPECT_FALSE(std::filesystem::exists(dir.file("made.mdb")));
}

// ---- Plain logic ---------------------------------------------------------------

TEST(MapFileFault, NamesWhatIsWrongInPlainWords)
{
    TempDir dir;
    makeMapOne(dir.file("map.mdb"));
    {
        mapmaker::FixtureMap other(dir.file("other.mdb"));
        other.exec("DROP TABLE solarsystems");
    }
    writeText(dir.file("empty.mdb"), "");
    writeText(dir.file("tabs.txt"), "id\tname\tx\ty\n1\tA\t0\t0\n");
    writeText(dir.file("text.mdb"), "just some words\nwithout a separator\n");
    std::string damaged(4096, '\0');
    // Copies "SQLite format 3" and its terminating NUL, 16 bytes, to the start of 4096 zero bytes.
    std::memcpy(damaged.data(), "SQLite format 3", 16);
    writeText(dir.file("damaged.mdb"), damaged);
    const struct {
        const char* file;
        const char* says;
    } cases[] = {
        {"map.mdb", ""},
        {"missing.mdb", "no such file"},
        {"empty.mdb", "an empty file"},
        {"tabs.txt", "a CSV file: convert it with starmap-import"},
        {"text.mdb", "not an SQLite file"},
        {"other.mdb", "not a map database (no table 'solarsystems')"},
    };
    // An empty string means the file opens as a map.
    for (const auto& c : cases)
        EXPECT_EQ(mapfile::DescribeFault(dir.file(c.file)), c.says) << c.file;
    // Only a non-empty description is required for the damaged file.
    EXPECT_NE(mapfile::DescribeFault(dir.file("damaged.mdb")), "");
    {
        LockingWriter writer(dir.file("map.mdb"));
        EXPECT_EQ(mapfile::DescribeFault(dir.file("map.mdb")), "locked by another program");
    }
    // Describing the faults created nothing, not even missing.mdb.
    EXPECT_EQ(filesIn(dir.path()), (std::set<std::string>{"map.mdb", "other.mdb", "empty.mdb", "tabs.txt",
                                                            "text.mdb", "damaged.mdb"}));
}

TEST(StartupFailure, DetailsSayWhatIsWrongWithTheFile)
{
    TempDir dir;
    // A CSV table under the start-up map's name, so Main fails.
    writeText(dir.file("mapdata.mdb"), "id,name,x,y\n1,A,0,0\n");
    std::vector<Message> messages;
    app::SetMsgBoxHook([&](const QString& t, const QString& ti, const QString& d) { messages.push_back({t, ti, d}); });
    {
        // The scope destroys the program before the hook is cleared.
        StarMapApp program;
        EXPECT_FALSE(program.Main(dir.file("mapdata.mdb")));
    }
    app::SetMsgBoxHook({});
    ASSERT_EQ(messages.size(), 1u);
    // The message text is fixed; the path and the reason are in the details, on the first line.
    EXPECT_EQ(messages[0].text, "Recordset failed to open");
    EXPECT_TRUE(messages[0].details.startsWith(
        QString::fromStdString(dir.file("mapdata.mdb") + ": a CSV file: convert it with starmap-import\n")))
        << messages[0].details.toStdString();
}

// ---- Memory ----------------------------------------------------------------------

namespace {

// The process's resident size in bytes.
size_t residentBytes()
{
    // statm gives the sizes in pages, total first and then resident; multiplying by the page size
    // gives bytes. This only works on Linux.
    std::ifstream statm("/proc/self/statm");
    size_t total = 0, resident = 0;
    statm >> total >> resident;
    return resident * size_t(sysconf(_SC_PAGESIZE));
}

} // namespace

// Each open lets go of the map it replaces: twenty opens in a row, a small
// and a large map in turn, end where the second one did.
TEST(OpenMapMemory, TwentyOpensEndWhereTheSecondDid)
{
    TempDir dir;
    mapmaker::generateMap(dir.file("small.mdb"), {5000, 1});
    mapmaker::generateMap(dir.file("large.mdb"), {200000, 2});
    std::vector<Message> messages;
    app::SetMsgBoxHook([&](const QString& t, const QString& ti, const QString& d) { messages.push_back({t, ti, d}); });
    StarMapApp program;
    ASSERT_TRUE(program.Main(dir.file("small.mdb")));
    frmMain* main = program.mainWindow();
    // Names and a search list are built per map too.
    main->viewPanel().controls().chkNames->click();
    size_t afterSecond = 0;
    // Odd opens load the large map and even opens the small one, so the second and the twentieth
    // both end on the small map and can be compared.
    for (int open = 1; open <= 20; ++open) {
        const bool large = open % 2 == 1;
        program.opener()->OpenMap(dir.file(large ? "large.mdb" : "small.mdb"));
        main->searchPanel().controls().txtFilter->setText(QStringLiteral("*a*"));
        main->searchPanel().RunSearch();
        QApplication::processEvents();
        (void)main->mapPanel().controls().picMap->image();
        ASSERT_EQ(program.data().SolarSystems().size(), large ? 200000u : 5000u);
        if (open == 2)
            afterSecond = residentBytes();
    }
    const size_t afterTwentieth = residentBytes();
    std::cout << "resident after the 2nd open: " << afterSecond / 1024 << " KiB, after the 20th: "
              << afterTwentieth / 1024 << " KiB\n";
    app::SetMsgBoxHook({});
    EXPECT_TRUE(messages.empty());
    // Allows 10 percent growth over the second open; more than that suggests replaced maps are not
    // being freed.
    EXPECT_LE(double(afterTwentieth), 1.10 * double(afterSecond))
        << "resident after the 2nd open " << afterSecond / 1024 << " KiB, after the 20th " << afterTwentieth / 1024
        << " KiB";
    program.ShutDown();
}
