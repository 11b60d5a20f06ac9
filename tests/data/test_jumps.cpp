#include "toolkit/error.h"
#include "data/mapdata.h"
#include "toolkit/loadrunner.h"
#include "tests/fixtures/printing.h"
#include "tests/fixtures/recordingprogress.h"
#include "tests/fixtures/tempdir.h"
#include "tools/mapmaker.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <sqlite3.h>

namespace {

class JumpsTest : public ::testing::Test {
protected:
    // Systems 1, 2 (constellation 10, region 1), 3 (constellation 11, region 1),
    // 4 (constellation 20, region -5).
    void makeMap(const std::function<void(mapmaker::FixtureMap&)>& jumps)
    {
        mapmaker::FixtureMap map(dir.file("mapdata.mdb"));
        map.addRegion(1, "One");
        map.addRegion(-5, "Minus Five");
        map.addConstellation(10, 1, "Ten");
        map.addConstellation(11, 1, "Eleven");
        map.addConstellation(20, -5, "Twenty");
        map.addSystem(1, 1, 10, "A", 0, 0, 0, 0);
        map.addSystem(2, 1, 10, "B", 0, 0, 0, 0);
        map.addSystem(3, 1, 11, "C", 0, 0, 0, 0);
        map.addSystem(4, -5, 20, "D", 0, 0, 0, 0);
        jumps(map);
    }
    void open() { data.OpenMapData(dir.file("mapdata.mdb")); }

    TempDir dir;
    RecordingProgress progress;
    MapData data{progress, QSizeF{19200, 14400}};
};

using mapmaker::JumpRow;

} // namespace

TEST_F(JumpsTest, ClassifiesByConstellationThenRegionWithNullCountingAsEqual)
{
    makeMap([](mapmaker::FixtureMap& m) {
        m.addJump(1, 10, 1, 2, 10, 1);                      // same constellation: 0
        m.addJump(1, 10, 1, 2, 10, 7);                      // same constellation, regions differ: still 0
        m.addJump(1, 10, 1, 3, 11, 1);                      // another constellation, same region: 1
        m.addJump(1, 11, 3, 4, 20, -5);                     // another region: 2
        m.addJump(1, std::nullopt, 1, 4, 20, -5);           // Null constellation counts as equal: 0
        m.addJump(std::nullopt, 11, 3, 4, 20, -5);          // Null region counts as equal: 1
    });
    open();
    std::vector<int32_t> types;
    for (const Jump& j : data.Jumps)
        types.push_back(j.jumpType);
    EXPECT_EQ(types, (std::vector<int32_t>{0, 0, 1, 2, 0, 1})) << testing::PrintToString(data.Jumps);
    EXPECT_EQ(data.Jumps[3].fromSystem, 2) << testing::PrintToString(data.Jumps[3]);
    EXPECT_EQ(data.Jumps[3].toSystem, 3);
}

TEST_F(JumpsTest, LoadingWindowFromAThousandRows)
{
    for (int rows : {999, 1000}) {
        makeMap([rows](mapmaker::FixtureMap& m) {
            m.addJumps(std::vector<JumpRow>(size_t(rows), JumpRow{1, 10, 1, 2, 10, 1}));
        });
        RecordingProgress p;
        MapData d(p, QSizeF{19200, 14400});
        d.OpenMapData(dir.file("mapdata.mdb"));
        p.calls.clear();
        p.updates.clear();
        d.LoadAllJumps();
        EXPECT_EQ(d.Jumps.size(), size_t(rows));
        const std::vector<std::string> calls = p.withoutBusy(); // the busy pointer is checked below
        EXPECT_EQ(calls.front(), rows >= 1000 ? "visible 1" : "visible 0") << rows;
        EXPECT_EQ(calls.back(), "visible 0") << rows;
        EXPECT_EQ(p.label.toStdString(), "Loading and mapping Jumps...");
        EXPECT_EQ(p.max, rows);
        EXPECT_EQ(p.updates, (std::vector<int32_t>{250, 501, 752})) << rows;
        EXPECT_FALSE(p.busy);
        d.CloseMapData();
    }
}

TEST_F(JumpsTest, ReloadsSelectByTheLeavingEnd)
{
    makeMap([](mapmaker::FixtureMap& m) {
        m.addLink(1, 2);
        m.addLink(2, 3);
        m.addLink(3, 4);
    });
    open();
    ASSERT_EQ(data.Jumps.size(), 6u);
    // Region -5: only the jump leaving D, not the one arriving there.
    data.LoadRegionJumps(-5);
    ASSERT_EQ(data.Jumps.size(), 1u);
    EXPECT_EQ(data.Jumps[0].fromSystem, 3) << testing::PrintToString(data.Jumps[0]);
    EXPECT_EQ(data.Jumps[0].toSystem, 2);
    data.LoadConstellationJumps(11);
    EXPECT_EQ(data.Jumps.size(), 2u);
    data.LoadRegionJumps(1);
    EXPECT_EQ(data.Jumps.size(), 5u);
    // A scope that no jump leaves: no jumps, no error.
    data.LoadConstellationJumps(12345);
    EXPECT_TRUE(data.Jumps.empty());
    EXPECT_FALSE(progress.visible);
    data.LoadAllJumps();
    EXPECT_EQ(data.Jumps.size(), 6u);
}

TEST_F(JumpsTest, AnEndMissingFromTheCatalogueFails)
{
    makeMap([](mapmaker::FixtureMap& m) {
        m.addLink(1, 2);
        m.addJump(JumpRow{1, 10, std::nullopt, 2, 10, 1}); // Null id: the bare key "k"
    });
    EXPECT_THROW(open(), RuntimeError);
}

TEST_F(JumpsTest, ALoadAskedForDuringALoadWaitsForIt)
{
    makeMap([](mapmaker::FixtureMap& m) {
        m.addJumps(std::vector<JumpRow>(300, JumpRow{1, 10, 1, 2, 10, 1}));
        m.addJump(-5, 20, 4, 3, 11, 1);
    });
    open();
    // Loads run through the load runner; one asked for during a yield of
    // another is not run on top of it but after it.
    LoadRunner loads;
    bool refused = false, asked = false;
    progress.onYield = [&] {
        if (asked)
            return;
        asked = true;
        loads.request(LoadRunner::Jumps, [&] { data.LoadRegionJumps(1); });
        refused = loads.pending(LoadRunner::Jumps) && data.JumpRecordset->AbsolutePosition() == 250;
    };
    loads.request(LoadRunner::Jumps, [&] { data.LoadAllJumps(); });
    EXPECT_TRUE(refused);
    EXPECT_EQ(data.Jumps.size(), 300u); // the rows leaving region 1
}

// A reload spends most of its time in the statement, which reads the whole
// result: the hourglass comes before it, and goes again when it fails.
TEST_F(JumpsTest, TheHourglassShowsWhileTheReloadStatementRuns)
{
    makeMap([](mapmaker::FixtureMap& m) { m.addLink(1, 2); });
    open();
    // Another program takes the table away under the open map.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(dir.file("mapdata.mdb").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "DROP TABLE jumps", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);

    for (const auto& reload : std::vector<std::function<void()>>{[&] { data.LoadAllJumps(); },
                                                                 [&] { data.LoadRegionJumps(1); }}) {
        progress.calls.clear();
        EXPECT_THROW(reload(), RuntimeError);
        EXPECT_EQ(progress.calls, (std::vector<std::string>{"busy 1", "busy 0"}));
    }
}
