// The route as text that leaves the program, and waypoint files.
#include "route/routeexport.h"
#include "route/routefile.h"
#include "tests/fixtures/tempdir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

// Opens in binary mode so the bytes come back exactly as written, with no line-ending translation,
// for byte-for-byte comparison.
std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A comma, a quote and a non-ASCII letter in the names; a tab and a line break too.
std::vector<SolarSystem> catalogue()
{
    // Each entry carries an identifier, which the CSV ID column and the waypoint file use
    // alongside the name.
    auto sys = [](int32_t id, const char* name, double sec, const char* con, const char* reg) {
        SolarSystem s;
        s.solarsystemID = id;
        s.name = name;
        s.security = sec;
        s.constellationName = con;
        s.regionName = reg;
        return s;
    };
    return {sys(30000142, "Ørsted, North", 0.9, "Say \"hi\"", "Home"),
            sys(7, "Plain", -0.25, "C\tTab", "Two\nLines")};
}

// The first field indexes the catalogue above, so row 0 is the 30000142 entry and row 1 the entry
// with identifier 7; the other fields are the texts shown.
const std::vector<RouteRow> Rows{{0, "1", "Ørsted, North", "0.9", "Say \"hi\"", "Home"},
                                 {1, "2", "Plain", "-0.25", "C\tTab", "Two\nLines"}};

TEST(RouteExport, TabTextAndCsvHoldEveryRowExactly)
{
    // In tab text a tab or line break inside a field becomes a space, so every row stays on one
    // line; commas and quotes pass through.
    EXPECT_EQ(RouteTabText(Rows), "#\tSystem\tSecurity\tConstellation\tRegion\n"
                                  "1\tØrsted, North\t0.9\tSay \"hi\"\tHome\n"
                                  "2\tPlain\t-0.25\tC Tab\tTwo Lines\n");
    // In CSV a field with a comma, quote or line break is quoted with its inner quotes doubled, a
    // lone tab is not, and every line ends in CR LF.
    EXPECT_EQ(RouteCsv(Rows), "#,System,Security,Constellation,Region\r\n"
                              "1,\"Ørsted, North\",0.9,\"Say \"\"hi\"\"\",Home\r\n"
                              "2,Plain,-0.25,C\tTab,\"Two\nLines\"\r\n");
    const std::vector<SolarSystem> systems = catalogue();
    // Given the catalogue, an ID column is added, looked up through each row's index.
    EXPECT_EQ(RouteCsv(Rows, &systems), "#,System,Security,Constellation,Region,ID\r\n"
                                        "1,\"Ørsted, North\",0.9,\"Say \"\"hi\"\"\",Home,30000142\r\n"
                                        "2,Plain,-0.25,C\tTab,\"Two\nLines\",7\r\n");
    // No rows still yields the header line.
    EXPECT_EQ(RouteTabText({}), "#\tSystem\tSecurity\tConstellation\tRegion\n");
}

TEST(RouteExport, AFailedWriteLeavesTheOldFileByteForByte)
{
    TempDir dir;
    const std::string path = dir.file("route.csv");
    const std::string old = "old,contents\r\n\xff\x00tail";
    std::ofstream(path, std::ios::binary) << old;
    std::string error;
    ASSERT_TRUE(WriteFileWhole(dir.file("fresh.csv"), "a,b\r\n", error)) << error;
    EXPECT_EQ(readAll(dir.file("fresh.csv")), "a,b\r\n");

    // A file size limit makes the write fail part way, as a full disk would.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default; with it ignored,
    // the write fails with EFBIG instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // 4096 bytes against the 100000 written, so the write stops part way.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = WriteFileWhole(path, std::string(100000, 'x'), error);
    // The limit and the handler are restored before any check, so the rest of the run writes
    // normally.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    EXPECT_FALSE(error.empty());
    // The failed write never truncated or replaced the target.
    EXPECT_EQ(readAll(path), old);

    // A folder where the file should be.
    EXPECT_FALSE(WriteFileWhole(dir.path().string(), "x", error));
    // Nothing left beside the files.
    size_t files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path()))
        ++files;
    // The two entries are route.csv and fresh.csv, so the failed writes left no extra file in the
    // folder.
    EXPECT_EQ(files, 2u);
}

TEST(WaypointFile, RoundTripAndAnotherMap)
{
    const std::vector<SolarSystem> systems = catalogue();
    // Waypoint indices may repeat, and their order, the avoided list and the preference must all
    // survive the round trip.
    const WaypointPlan plan{{1, 0, 1}, {0}, RoutePreference::LessSecure};
    const std::string text = WaypointFileText(systems, plan);

    WaypointPlan read;
    // Starts with an entry, to show that reading replaces the list rather than appending to it.
    std::vector<std::string> missing{"stale"};
    std::string error;
    ASSERT_TRUE(ReadWaypointFile(text, systems, read, missing, error)) << error;
    EXPECT_EQ(read.waypoints, plan.waypoints);
    EXPECT_EQ(read.avoided, plan.avoided);
    EXPECT_EQ(read.preference, RoutePreference::LessSecure);
    EXPECT_TRUE(missing.empty());

    // Another map: the first system renamed, the second's identifier gone,
    // and a new system that takes its old place in the catalogue.
    std::vector<SolarSystem> other = catalogue();
    other[0].name = "Orsted";
    other[1].solarsystemID = 8;
    // The catalogue is now Plain id 9, Orsted id 30000142, Plain id 8, so no entry matches both a
    // saved identifier and its name.
    other.insert(other.begin(), other[1]);
    other[0].solarsystemID = 9;
    ASSERT_TRUE(ReadWaypointFile(text, other, read, missing, error)) << error;
    EXPECT_TRUE(read.waypoints.empty());
    EXPECT_TRUE(read.avoided.empty());
    // Missing names follow the file: waypoints 1, 0, 1, then avoided 0, with repeats kept.
    EXPECT_EQ(missing, (std::vector<std::string>{"Plain", "Ørsted, North", "Plain", "Ørsted, North"}));
    // Found by identifier wherever the system now sits in the catalogue.
    other[2].name = "Plain";
    other[2].solarsystemID = 7;
    ASSERT_TRUE(ReadWaypointFile(text, other, read, missing, error)) << error;
    // Plain with identifier 7 now sits at index 2, so both Plain waypoints map there, while Ørsted
    // is still missing.
    EXPECT_EQ(read.waypoints, (std::vector<int32_t>{2, 2}));
}

TEST(WaypointFile, DamagedDocumentsChangeNothing)
{
    const std::vector<SolarSystem> systems = catalogue();
    // Each document fails a different check: not JSON, not an object, the marker missing or 2, an
    // unknown preference, an id that is a string, fractional, too large or not an object, the
    // avoid key missing, or text cut short.
    const char* damaged[] = {
        "",
        "not json",
        "[1, 2]",
        R"({"waypoints": [], "avoid": [], "preference": "Shortest"})",
        R"({"starmapWaypoints": 2, "waypoints": [], "avoid": [], "preference": "Shortest"})",
        R"({"starmapWaypoints": 1, "waypoints": [], "avoid": [], "preference": "Fastest"})",
        R"({"starmapWaypoints": 1, "waypoints": [{"id": "7", "name": "Plain"}], "avoid": [], "preference": "Safer"})",
        R"({"starmapWaypoints": 1, "waypoints": [{"id": 7.5, "name": "Plain"}], "avoid": [], "preference": "Safer"})",
        R"({"starmapWaypoints": 1, "waypoints": [{"id": 1e300, "name": "Plain"}], "avoid": [], "preference": "Safer"})",
        R"({"starmapWaypoints": 1, "waypoints": [7], "avoid": [], "preference": "Safer"})",
        R"({"starmapWaypoints": 1, "waypoints": [], "preference": "Safer"})",
        R"({"starmapWaypoints": 1, "waypoints": [{"id": 7, "name": "Plain"}], "avoid": [)",
    };
    for (const char* doc : damaged) {
        SCOPED_TRACE(doc);
        // Non-empty starting values show that a failed read leaves the plan as it was.
        WaypointPlan read{{1}, {1}, RoutePreference::Safer};
        std::vector<std::string> missing;
        std::string error;
        EXPECT_FALSE(ReadWaypointFile(doc, systems, read, missing, error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(read.waypoints, (std::vector<int32_t>{1}));
        EXPECT_EQ(read.avoided, (std::vector<int32_t>{1}));
    }
}

} // namespace
