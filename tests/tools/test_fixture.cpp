// FixtureMap and the two views the viewer reads, on hand-built maps.

#include "tests/tools/db_helpers.h"
#include "tools/mapmaker.h"

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <vector>

namespace {

using testhelp::Cell;
using testhelp::Db;
using testhelp::Row;
using testhelp::TempPath;

// Names are compared in order and in full, dotted ones included, because the viewer looks columns
// up by these exact strings.
TEST(Views, HaveExactlyTheColumnNamesTheViewerLooksUp) {
    TempPath file("columns");
    // An empty FixtureMap still creates both views; close() comes before the file is opened
    // read-only.
    mapmaker::FixtureMap(file.str()).close();
    const struct {
        const char* view;
        std::vector<std::string> columns;
    } cases[] = {
        {"qry_LoadStarArray",
         {"solarsystemID", "x", "z", "solarsystems.name", "constellationID", "constellations.name",
          "regionID", "regions.name", "luminosity", "security"}},
        {"qry_SearchList",
         {"solarsystemID", "solarsystems.name", "security", "constellations.name",
          "regions.name"}},
    };
    Db db(file);
    for (const auto& c : cases)
        EXPECT_EQ(db.columnNames(std::string("SELECT * FROM ") + c.view), c.columns) << c.view;
}

// A region with two constellations, plus the odd rows a real file can hold.
class SmallMap : public testing::Test {
protected:
    // One region, two constellations and four systems: 102 has no name, 103 and constellation 11
    // hold apostrophes, and 104 points at constellation 99, which has no row, and has no security.
    void SetUp() override {
        mapmaker::FixtureMap map(file);
        map.addRegion(1, "Outer Reach");
        map.addConstellation(10, 1, "Abcdef");
        map.addConstellation(11, 1, "Ka'rel");
        // Out of id order on purpose: the view must sort.
        map.addSystem({.id = 103, .regionID = 1, .constellationID = 11, .name = "Vo'tan",
                       .x = -2e17, .z = 3e17, .luminosity = 4.5, .security = -1.0});
        // Positional form: id, region, constellation, name, x, z, luminosity, security.
        map.addSystem(101, 1, 10, "Tarin", 1e17, -1e17, 12.0, 0.5);
        map.addSystem(102, 1, 10, std::nullopt, 1.5e17, -1.2e17, 3.0, 1.0);
        // Its constellation row is missing; the view must still list it.
        map.addSystem({.id = 104, .regionID = 1, .constellationID = 99, .name = "Lost One",
                       .security = std::nullopt});
        map.addLink(101, 102);
        map.addLink(101, 104);
    }
    TempPath file{"small"};
};

TEST_F(SmallMap, StarArrayListsEverySystemInIdOrderWithNullsKept) {
    const Cell null;
    // Rows come in id order although 103 was added first; doubles print through %.17g, so 1e17
    // reads "1e+17" and 12.0 reads "12". System 104 keeps its row with a Null constellation name.
    const std::vector<Row> expected = {
        {"101", "1e+17", "-1e+17", "Tarin", "10", "Abcdef", "1", "Outer Reach", "12", "0.5"},
        {"102", "1.5e+17", "-1.2e+17", null, "10", "Abcdef", "1", "Outer Reach", "3", "1"},
        {"103", "-2e+17", "3e+17", "Vo'tan", "11", "Ka'rel", "1", "Outer Reach", "4.5", "-1"},
        {"104", "0", "0", "Lost One", "99", null, "1", "Outer Reach", "0", null},
    };
    EXPECT_EQ(Db(file).rows("SELECT * FROM qry_LoadStarArray"), expected);
}

// The viewer filters on the quoted alias. Were the alias not a column, SQLite
// would read the quoted name as a string and quietly match everything or nothing.
TEST_F(SmallMap, SearchListFiltersOnQuotedAliasColumns) {
    // SQLite's LIKE ignores ASCII case, so '%abc%' finds Abcdef; a doubled apostrophe matches one
    // apostrophe; and the Null name of 102 matches no pattern.
    const struct {
        const char* where;
        std::vector<std::string> ids;
    } cases[] = {
        {R"("constellations.name" Like '%abc%')", {"101", "102"}},
        {R"("constellations.name" LIKE '%A''R%')", {"103"}},
        {R"("solarsystems.name" Like '%''%')", {"103"}},
        {R"("solarsystems.name" Like '% %')", {"104"}},
        {R"("regions.name" Like 'outer%')", {"101", "102", "103", "104"}},
        {R"("constellations.name" Like '%xyz%')", {}},
        // LIKE's wildcards are % and _, so a '*' pattern only matches a literal star.
        {R"("constellations.name" Like '*abc*')", {}},
    };
    Db db(file);
    for (const auto& c : cases) {
        std::vector<std::string> ids;
        db.each(std::string("SELECT * FROM qry_SearchList WHERE ") + c.where,
                [&](sqlite3_stmt* st) {
                    // Column 0 is solarsystemID, per the view's column list above.
                    ids.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
                });
        EXPECT_EQ(ids, c.ids) << c.where;
    }
}

TEST_F(SmallMap, AddLinkStoresBothDirectionsWithIdsFromTheSystems) {
    // Each row holds region, constellation and system of the start, then system, constellation and
    // region of the end, copied from the systems: for 104 that is constellation 99, though no such
    // constellation row exists.
    const std::vector<Row> expected = {
        {"1", "10", "101", "102", "10", "1"},
        {"1", "10", "102", "101", "10", "1"},
        {"1", "10", "101", "104", "99", "1"},
        {"1", "99", "104", "101", "10", "1"},
    };
    EXPECT_EQ(Db(file).rows("SELECT * FROM jumps ORDER BY rowid"), expected);
}

TEST(FixtureMap, NullsWhereAsked) {
    TempPath file("nulls");
    {
        // The map is never closed; leaving this scope is enough for its rows to be in the file
        // when Db opens it.
        mapmaker::FixtureMap map(file);
        map.addRegion(1, std::nullopt);
        map.addConstellation(2, std::nullopt, std::nullopt);
        map.addSystem({.id = 3, .regionID = std::nullopt, .constellationID = std::nullopt,
                       .name = std::nullopt, .x = std::nullopt, .z = std::nullopt,
                       .luminosity = std::nullopt, .security = std::nullopt});
        map.addJump(std::nullopt, std::nullopt, 3, 5, std::nullopt, std::nullopt);
        // Fields not named in a JumpRow come out Null, unlike a SystemRow's x, z and luminosity.
        map.addJump({.fromSolarSystemID = 5});
    }
    const Cell null;
    Db db(file);
    EXPECT_EQ(db.rows("SELECT * FROM regions"), (std::vector<Row>{{"1", null}}));
    EXPECT_EQ(db.rows("SELECT * FROM constellations"), (std::vector<Row>{{"2", null, null}}));
    EXPECT_EQ(db.rows("SELECT * FROM solarsystems"),
              (std::vector<Row>{{"3", null, null, null, null, null, null, null}}));
    EXPECT_EQ(db.rows("SELECT * FROM jumps ORDER BY rowid"),
              (std::vector<Row>{{null, null, "3", "5", null, null},
                                {null, null, "5", null, null, null}}));
}

TEST(FixtureMap, ReplacesAnExistingFile) {
    TempPath file("replace");
    { std::ofstream(file.str()) << "not a database at all"; }
    mapmaker::FixtureMap map(file);
    map.addRegion(1, "Only");
    map.close();
    EXPECT_EQ(Db(file).count("SELECT COUNT(*) FROM regions"), 1);
}

TEST(FixtureMap, BulkRowsLandInOneGo) {
    TempPath file("bulk");
    std::vector<mapmaker::SystemRow> systems;
    std::vector<mapmaker::JumpRow> jumps;
    // 3000 systems in one ring of jumps, i to i + 1, with 2999 leading back to 0.
    for (int i = 0; i < 3000; ++i) {
        std::string name = "S";
        name += std::to_string(i);  // GCC 12 -O3 warns falsely on "S" + to_string(i)
        systems.push_back({.id = i, .regionID = 1, .constellationID = 1, .name = name,
                           .x = i * 1e14});
        jumps.push_back({1, 1, i, (i + 1) % 3000, 1, 1});
    }
    mapmaker::FixtureMap map(file);
    map.addSystems(systems);
    map.addJumps(jumps);
    map.close();
    Db db(file);
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM solarsystems"), 3000);
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM jumps"), 3000);
    // Neither region 1 nor constellation 1 has a row, yet the view lists every system.
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM qry_LoadStarArray"), 3000);
}

TEST(FixtureMap, FailedBulkInsertLeavesNoPartialRows) {
    TempPath file("partial");
    mapmaker::FixtureMap map(file);
    // The second id 1 breaks the batch, and none of its rows stay: the count of 1 is system 5
    // alone.
    const std::vector<mapmaker::SystemRow> rows = {{.id = 1}, {.id = 2}, {.id = 1}};
    EXPECT_THROW(map.addSystems(rows), std::runtime_error);
    map.addSystem({.id = 5});  // still usable afterwards
    map.close();
    EXPECT_EQ(Db(file).count("SELECT COUNT(*) FROM solarsystems"), 1);
}

TEST(FixtureMap, ExecCanReshapeAViewAndCloseEndsUse) {
    TempPath file("exec");
    mapmaker::FixtureMap map(file);
    map.addSystem({.id = 7, .name = "Twice"});
    // exec takes several statements in one string; the new view lists each system twice through
    // UNION ALL.
    map.exec(R"(DROP VIEW qry_LoadStarArray;
                CREATE VIEW qry_LoadStarArray AS
                SELECT solarsystemID AS "solarsystemID" FROM solarsystems
                UNION ALL SELECT solarsystemID FROM solarsystems)");
    // Bad SQL throws runtime_error, and the map can still be closed afterwards.
    EXPECT_THROW(map.exec("NOT SQL"), std::runtime_error);
    map.close();
    // After close() any further add throws logic_error, while the file stays readable.
    EXPECT_THROW(map.addRegion(1, "late"), std::logic_error);
    EXPECT_EQ(Db(file).rows("SELECT * FROM qry_LoadStarArray"),
              (std::vector<Row>{{"7"}, {"7"}}));
}

}  // namespace
