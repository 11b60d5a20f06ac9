/*
 * Exercises the read-only map database through fixture maps built with mapmaker::FixtureMap in a
 * temporary folder. It covers moving through a recordset, the errors of empty results, bad names
 * and closed recordsets, Access-style Like patterns on qualified columns, and conversions of
 * Value. It also covers how Database::Open copes with paths that are no regular file, a map in WAL
 * mode, a map locked by a writer, and paths longer than 512 bytes. A Writer holds a separate
 * read-write SQLite connection that plays the part of another program changing the map.
 */
#include "data/database.h"
#include "toolkit/error.h"
#include "tests/fixtures/tempdir.h"
#include "tools/mapmaker.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <thread>

namespace {

// Each test gets a fresh folder holding one region, one constellation and three systems, S1 to S3,
// all with the same trailing 0.5 that the security field later reads back.
class RecordsetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mapmaker::FixtureMap map(dir.file("mapdata.mdb"));
        map.addRegion(1, "Alpha");
        map.addConstellation(10, 1, "Bravo");
        for (int id : {1, 2, 3})
            map.addSystem(id, 1, 10, "S" + std::to_string(id), id * 1.0, 0, 0, 0.5);
        // The fixture's own connection is closed before the tested one opens the file.
        map.close();
        db = Database::Open(dir.file("mapdata.mdb"));
    }
    TempDir dir;
    std::unique_ptr<Database> db;
};

} // namespace

TEST_F(RecordsetTest, MovesAndCounts)
{
    auto rs = db->OpenRecordset("SELECT * FROM qry_LoadStarArray");
    EXPECT_FALSE(rs->EOF_());
    EXPECT_EQ(rs->AbsolutePosition(), 0);
    // RecordCount is read only after MoveLast has visited every row; positions are zero-based, so
    // the last of three rows sits at 2.
    rs->MoveLast();
    EXPECT_EQ(rs->RecordCount(), 3);
    EXPECT_EQ(rs->AbsolutePosition(), 2);
    rs->MoveFirst();
    const int name = rs->fieldIndex("solarsystems.name");
    std::vector<std::string> names;
    while (!rs->EOF_()) {
        names.push_back(rs->field(name).toText());
        rs->MoveNext();
    }
    EXPECT_EQ(names, (std::vector<std::string>{"S1", "S2", "S3"}));
    // Past the last row the position reads -1, and both moving on and reading a field throw.
    EXPECT_EQ(rs->AbsolutePosition(), -1);
    EXPECT_THROW(rs->MoveNext(), RuntimeError);
    EXPECT_THROW(rs->field(name), RuntimeError);
}

TEST_F(RecordsetTest, ErrorsOfAnEmptyResultAndBadNames)
{
    // The fixture adds no jumps, so this result is at its end from the start and cannot be moved
    // in either direction.
    auto rs = db->OpenRecordset("SELECT * FROM jumps");
    EXPECT_TRUE(rs->EOF_());
    EXPECT_THROW(rs->MoveLast(), RuntimeError);
    EXPECT_THROW(rs->MoveFirst(), RuntimeError);
    auto stars = db->OpenRecordset("SELECT * FROM qry_LoadStarArray");
    EXPECT_THROW(stars->fieldIndex("nosuchcolumn"), RuntimeError);
    EXPECT_THROW(db->OpenRecordset("SELECT * FROM nosuchtable"), RuntimeError);
    stars->Close();
    // After Close every call throws, even the end test.
    EXPECT_THROW(stars->EOF_(), RuntimeError);
}

TEST_F(RecordsetTest, QualifiedNamesAndLikeInAStatement)
{
    // The pattern '*s2*' matches the name "S2" regardless of case, and the dotted column name must
    // survive the statement's adaptation.
    auto rs = db->OpenRecordset("SELECT * FROM qry_SearchList WHERE solarsystems.name Like '*s2*'");
    rs->MoveLast();
    EXPECT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(rs->field("solarsystemID").toInt32(), 2);
    EXPECT_EQ(rs->field("security").toText(), "0.5");
}

TEST_F(RecordsetTest, TheFileIsNeverWritten)
{
    // The connection is read-only: even a statement that would write is refused.
    EXPECT_THROW(db->OpenRecordset("DELETE FROM solarsystems"), RuntimeError);
    auto rs = db->OpenRecordset("SELECT * FROM solarsystems");
    rs->MoveLast();
    EXPECT_EQ(rs->RecordCount(), 3);
}

TEST(Database, MissingOrForeignFileFails)
{
    TempDir dir;
    EXPECT_THROW(Database::Open(dir.file("mapdata.mdb")), RuntimeError);
    std::ofstream(dir.file("junk.mdb")) << "this is not a database, just some text that is long enough";
    // Opening a file that is no database succeeds; the failure comes only with the first
    // statement.
    auto db = Database::Open(dir.file("junk.mdb"));
    EXPECT_THROW(db->OpenRecordset("SELECT * FROM qry_LoadStarArray"), RuntimeError);
}

TEST(Value, Conversions)
{
    EXPECT_THROW(Value().toDouble(), RuntimeError);
    EXPECT_THROW(Value().toText(), RuntimeError);
    // Conversion to int32 cuts toward zero, so 2.5 gives 2 and -2.5 gives -2.
    EXPECT_EQ(Value::Real(2.5).toInt32(), 2);
    EXPECT_EQ(Value::Real(-2.5).toInt32(), -2);
    // 2^40 is above the int32 range, which is reported as OverflowError rather than RuntimeError.
    EXPECT_THROW(Value::Integer(int64_t(1) << 40).toInt32(), OverflowError);
    EXPECT_EQ(Value::Text(" 42 ").toInt32(), 42);
    EXPECT_THROW(Value::Text("abc").toDouble(), RuntimeError);
    EXPECT_EQ(Value::Real(-1).toText(), "-1");
    // A null on either side counts as equal, and an integer 3 equals a real 3.0.
    EXPECT_TRUE(Value::EqualOrNull(Value(), Value::Integer(3)));
    EXPECT_TRUE(Value::EqualOrNull(Value::Integer(3), Value::Real(3.0)));
    EXPECT_FALSE(Value::EqualOrNull(Value::Integer(3), Value::Integer(4)));
}

namespace {

// A small map with three systems at `path`, closed again.
void writeMap(const std::string& path)
{
    mapmaker::FixtureMap map(path);
    map.addRegion(1, "Alpha");
    map.addConstellation(10, 1, "Bravo");
    for (int id : {1, 2, 3})
        map.addSystem(id, 1, 10, "S" + std::to_string(id), id * 1.0, 0, 0, 0.5);
}

int64_t countSystems(Database& db)
{
    auto rs = db.OpenRecordset("SELECT * FROM qry_LoadStarArray");
    rs->MoveLast();
    // The count is read after MoveLast, as it is in the recordset tests.
    return rs->RecordCount();
}

std::vector<std::string> filesIn(const std::filesystem::path& dir)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    // Sorted so the comparisons do not depend on the order the directory lists its entries.
    std::sort(names.begin(), names.end());
    return names;
}

// A writer's own connection to the map.
struct Writer {
    // A plain sqlite3_open connection, which can write, unlike the connection Database makes.
    explicit Writer(const std::string& path) { EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK); }
    ~Writer() { sqlite3_close(db); }
    void exec(const char* sql) { ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; }
    sqlite3* db = nullptr;
};

} // namespace

TEST(Database, APathThatIsNoRegularFileFailsAtOnce)
{
    TempDir dir;
    const std::string path = dir.file("mapdata.mdb");
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    const std::vector<Case> cases = {
        {"FIFO", [&] { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }},
        {"folder", [&] { std::filesystem::create_directory(path); }},
        {"device", [&] { std::filesystem::create_symlink("/dev/null", path); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(path);
        c.make();
        // The open runs on its own thread so that one blocked on a FIFO cannot hang the test
        // program.
        auto opening = std::async(std::launch::async, [&]() -> std::string {
            try {
                Database::Open(path);
                return "opened";
            } catch (const RuntimeError& e) {
                return e.what();
            }
        });
        if (opening.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            // Release an open that waits for a FIFO's writer, so the test ends.
            ::close(::open(path.c_str(), O_WRONLY | O_NONBLOCK));
            ADD_FAILURE() << "the open waited";
        }
        const std::string result = opening.get();
        // Every kind of path must fail with the same message, whether or not the open blocked.
        EXPECT_NE(result.find("not a regular file"), std::string::npos) << result;
    }
}

TEST(Database, AMapInWalModeIsReadWithoutWritingBesideIt)
{
    TempDir dir;
    const std::string path = dir.file("mapdata.mdb");
    writeMap(path);
    // The temporary Writer is destroyed at the end of this statement, and the map is left in WAL
    // mode with no other file beside it.
    Writer(path).exec("PRAGMA journal_mode=WAL");
    ASSERT_EQ(filesIn(dir.path()), std::vector<std::string>{"mapdata.mdb"});

    // A folder the program may not write in (root may write anyway; then
    // the file list is what shows the fault).
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_write, std::filesystem::perm_options::remove);
    {
        auto db = Database::Open(path);
        EXPECT_EQ(countSystems(*db), 3);
        // Reading must leave no log or shared-memory file behind, even while the folder cannot be
        // written.
        EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"mapdata.mdb"});
    }
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"mapdata.mdb"});

    // A writer at work keeps its log beside the map: its rows are read too.
    Writer writer(path);
    // With automatic checkpoints off, the inserted row stays in the writer's log instead of being
    // copied into the map, so the count of 4 proves that the log is read.
    writer.exec("PRAGMA wal_autocheckpoint=0");
    writer.exec("INSERT INTO solarsystems VALUES (4, 1, 10, 'S4', 4.0, 0, 0, 0.5)");
    auto db = Database::Open(path);
    EXPECT_EQ(countSystems(*db), 4);
}

TEST(Database, AMapLockedByAWriterIsRetriedForAWhile)
{
    TempDir dir;
    const std::string path = dir.file("mapdata.mdb");
    writeMap(path);
    Writer writer(path);
    writer.exec("BEGIN EXCLUSIVE");

    // Released within the wait: the read goes through.
    auto reading = std::async(std::launch::async, [&] {
        // A wait of 30 seconds easily covers the 300 ms for which the lock is held.
        auto db = Database::Open(path, std::chrono::seconds(30));
        return countSystems(*db);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    writer.exec("COMMIT");
    EXPECT_EQ(reading.get(), 3);

    // Held past the wait: the error comes once the wait is over.
    writer.exec("BEGIN EXCLUSIVE");
    const auto start = std::chrono::steady_clock::now();
    // Open itself succeeds; the lock is met at the first statement, and the error must come no
    // sooner than the 200 ms wait.
    auto db = Database::Open(path, std::chrono::milliseconds(200));
    EXPECT_THROW(countSystems(*db), RuntimeError);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
    writer.exec("COMMIT");
}

// SQLite's own file layer stops at 512 bytes of path; a map deep in folders
// with long names opens all the same, in either journal mode.
TEST(Database, AMapAtAPathOfMoreThan512BytesOpens)
{
    TempDir dir;
    std::filesystem::path deep = dir.path();
    for (const char c : {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j'})
        deep /= std::string(120, c);
    std::filesystem::create_directories(deep);
    for (const bool wal : {false, true}) {
        SCOPED_TRACE(wal ? "WAL" : "rollback journal");
        const std::string shortPath = dir.file(wal ? "wal.mdb" : "plain.mdb");
        writeMap(shortPath);
        if (wal)
            Writer(shortPath).exec("PRAGMA journal_mode=WAL");
        const std::string path = (deep / "mapdata.mdb").string();
        // The map is written at a short path and then moved, so only Database::Open has to cope
        // with the long path.
        std::filesystem::rename(shortPath, path);
        ASSERT_GT(path.size(), 1000u);
        auto db = Database::Open(path);
        EXPECT_EQ(countSystems(*db), 3);
        EXPECT_EQ(filesIn(deep), std::vector<std::string>{"mapdata.mdb"});
    }
}
