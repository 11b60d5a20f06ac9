/*
 * Checks how MapData::OpenMapData reads solar systems from a fixture database: their names, their
 * scaling to a 19200 by 14400 twip screen, their "k"-prefixed keys, and the calls it makes to a
 * RecordingProgress. Each failing database must make OpenMapData throw RuntimeError and leave the
 * progress not busy. Tests that build their own MapData call CloseMapData before the next case.
 */
#include "toolkit/error.h"
#include "data/mapdata.h"
#include "tests/fixtures/printing.h"
#include "tests/fixtures/recordingprogress.h"
#include "tests/fixtures/tempdir.h"
#include "tools/mapmaker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace {

// Coordinates are divided by this after multiplying by the screen size.
constexpr double D = 6e17;
// A 1280 x 960 screen, in twips.
const QSizeF Screen{19200, 14400};

class CatalogueTest : public ::testing::Test {
protected:
    // Every test in this fixture writes and opens this single file.
    std::string path() const { return dir.file("mapdata.mdb"); }

    // A map of n systems in one constellation, ids 1..n.
    void makeMap(int n)
    {
        mapmaker::FixtureMap map(path());
        map.addRegion(1, "Region One");
        map.addConstellation(10, 1, "Const Ten");
        std::vector<mapmaker::SystemRow> rows;
        for (int i = 1; i <= n; ++i)
            rows.push_back({.id = i, .regionID = 1, .constellationID = 10, .name = "Sys" + std::to_string(i),
                            .x = 0.0, .z = 0.0, .luminosity = 1.0, .security = 0.5});
        map.addSystems(rows);
    }

    TempDir dir;
    RecordingProgress progress;
    // This is declared after progress, which it takes by reference, so progress is constructed
    // first.
    MapData data{progress, Screen};
};

} // namespace

TEST_F(CatalogueTest, OneRowLoadsEntryZero)
{
    makeMap(1);
    data.OpenMapData(path());
    ASSERT_EQ(data.SolarSystems().size(), 1u);
    EXPECT_EQ(data.SolarSystems()[0].name, "Sys1") << testing::PrintToString(data.SolarSystems()[0]);
    EXPECT_EQ(data.SolarSystems()[0].constellationName, "Const Ten");
    EXPECT_EQ(data.SolarSystems()[0].regionName, "Region One");
    // One row sets max to 1 and value to 0, and produces no update, since the first update comes
    // only at row index 250.
    EXPECT_EQ(progress.max, 1);
    EXPECT_EQ(progress.value, 0);
    EXPECT_TRUE(progress.updates.empty());
    EXPECT_FALSE(progress.busy);
    EXPECT_EQ(progress.label.toStdString(), "Loading Solar Systems Coordinates...");
}

TEST_F(CatalogueTest, ProgressEvery251Rows)
{
    struct Case { int rows; std::vector<int32_t> updates; };
    // Updates fall every 251 rows: 250 rows give none, 251 give one at 250, and 753 give 250, 501
    // (250 + 251) and 752 (501 + 251).
    for (const Case& c : {Case{250, {}}, Case{251, {250}}, Case{753, {250, 501, 752}}}) {
        RecordingProgress p;
        MapData d(p, Screen);
        makeMap(c.rows);
        d.OpenMapData(path());
        EXPECT_EQ(p.updates, c.updates) << c.rows;
        // One yield after the label, then one per update.
        EXPECT_EQ(std::count(p.calls.begin(), p.calls.end(), "yield"), 1 + long(c.updates.size())) << c.rows;
        const auto label = std::find(p.calls.begin(), p.calls.end(), "label Loading Solar Systems Coordinates...");
        ASSERT_NE(label, p.calls.end());
        // The label is set after the panel is shown and before the value is reset; the yield comes
        // before max is set to the row count.
        EXPECT_EQ(*(label - 1), "visible 1");
        EXPECT_EQ(*(label + 1), "value 0");
        EXPECT_EQ(*(label + 2), "yield");
        EXPECT_EQ(*(label + 3), "max " + std::to_string(c.rows));
        // The open file is closed before the next case's makeMap rewrites it.
        d.CloseMapData();
    }
}

TEST_F(CatalogueTest, CoordinatesScaleToTheScreenRoundingHalfToEven)
{
    const double W = Screen.width(), H = Screen.height();
    {
        mapmaker::FixtureMap map(path());
        map.addRegion(1, "R");
        map.addConstellation(10, 1, "C");
        auto sys = [&](int id, double x, double z) { map.addSystem(id, 1, 10, "S" + std::to_string(id), x, z, 0, 0); };
        // Exact halves once projected: only rounding halves to even gives 2 and 4.
        ASSERT_EQ(2.5 * D / W * W / D, 2.5);
        ASSERT_EQ(4.5 * D / H * H / D, 4.5);
        sys(1, 2.5 * D / W, 4.5 * D / H);
        // The x value projects to -2.5, which rounds to -2 rather than -3; a z of -D scales to -H,
        // that is -14400.
        sys(2, -2.5 * D / W, -D);
        // -D / 2 projects to -W / 2, that is -9600.
        sys(3, -D / 2, 0);
        // Id 142 is the fourth row, so its key must map to index 3.
        sys(142, D / 2, D / 2);
    }
    data.OpenMapData(path());
    const auto& s = data.SolarSystems();
    EXPECT_EQ(s[0].mapX, 2);
    EXPECT_EQ(s[0].mapY, 4);
    EXPECT_EQ(s[1].mapX, -2);
    EXPECT_EQ(s[1].mapY, -H);
    EXPECT_EQ(s[2].mapX, -W / 2);
    EXPECT_EQ(s[3].mapX, W / 2);
    EXPECT_EQ(s[3].mapY, H / 2);
    EXPECT_EQ(data.SystemKeys.Item("k142"), 3);
    // Keys are exactly "k" followed by the id, with no space and no suffix.
    EXPECT_FALSE(data.SystemKeys.Contains("142k"));
    EXPECT_FALSE(data.SystemKeys.Contains("k 142"));
}

TEST_F(CatalogueTest, MoreThan32767SystemsLoad)
{
    // 33000 rows pass 32767, the largest 16-bit signed value, so indices and ids above it are
    // exercised.
    makeMap(33000);
    data.OpenMapData(path());
    ASSERT_EQ(data.SolarSystems().size(), 33000u);
    EXPECT_EQ(data.SolarSystems()[32999].solarsystemID, 33000);
    EXPECT_EQ(data.LookupSystemIndex("k33000"), 32999);
}

TEST_F(CatalogueTest, StartFailures)
{
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
    };
    // Each case builds a faulty file that must make the open throw RuntimeError.
    const std::vector<Case> cases = {
        {"no file", [](const std::string&) {}},
        {"not a database",
         [](const std::string& p) { std::ofstream(p) << std::string(4096, 'x'); }},
        {"no saved queries",
         [](const std::string& p) {
             mapmaker::FixtureMap m(p);
             // Removes the saved view that the star load reads from.
             m.exec("DROP VIEW qry_LoadStarArray");
         }},
        {"empty star query", [](const std::string& p) { mapmaker::FixtureMap m(p); }},
        {"null name",
         [](const std::string& p) {
             mapmaker::FixtureMap m(p);
             m.addRegion(1, "R");
             m.addConstellation(10, 1, "C");
             m.addSystem(1, 1, 10, std::nullopt, 0, 0, 0, 0);
         }},
        {"null coordinate",
         [](const std::string& p) {
             mapmaker::FixtureMap m(p);
             m.addRegion(1, "R");
             m.addConstellation(10, 1, "C");
             // The x coordinate is stored as Null.
             m.addSystem({.id = 1, .regionID = 1, .constellationID = 10, .name = "A", .x = std::nullopt});
         }},
        {"repeated id",
         [](const std::string& p) {
             mapmaker::FixtureMap m(p);
             m.addRegion(1, "R");
             m.addConstellation(10, 1, "C");
             m.addSystem(1, 1, 10, "A", 0, 0, 0, 0);
             m.exec("DROP VIEW qry_LoadStarArray");
             // UNION ALL returns each system twice, so id 1 appears in two rows.
             m.exec("CREATE VIEW qry_LoadStarArray AS SELECT solarsystemID, x, z, name AS \"solarsystems.name\", "
                    "constellationID, 'C' AS \"constellations.name\", regionID, 'R' AS \"regions.name\", luminosity, "
                    "security FROM solarsystems UNION ALL SELECT solarsystemID, x, z, name, constellationID, 'C', "
                    "regionID, 'R', luminosity, security FROM solarsystems");
         }},
        {"jump to a missing system",
         [](const std::string& p) {
             mapmaker::FixtureMap m(p);
             m.addRegion(1, "R");
             m.addConstellation(10, 1, "C");
             m.addSystem(1, 1, 10, "A", 0, 0, 0, 0);
             // The jump points to system 99, which the catalogue does not have.
             m.addJump(1, 10, 1, 99, 10, 1);
         }},
    };
    for (const Case& c : cases) {
        // A fresh folder for each case keeps one case's file from reaching the next.
        TempDir d;
        c.make(d.file("mapdata.mdb"));
        RecordingProgress p;
        MapData m(p, Screen);
        EXPECT_THROW(m.OpenMapData(d.file("mapdata.mdb")), RuntimeError) << c.what;
        EXPECT_FALSE(p.busy) << c.what;
        // CloseMapData is also called after an open that threw.
        m.CloseMapData();
    }
}
