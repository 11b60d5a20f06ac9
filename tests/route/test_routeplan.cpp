/*
 * Tests RoutePlan, which holds an ordered waypoint list, an avoid list and a preference, and from
 * them derives a joined route, its table rows, a label such as "3 jumps" or "No route from T to
 * Z", and a security summary. Each test changes the plan through its public calls and then reads
 * Rows, LabelText, SummaryText or Route, so the route must follow every change without a separate
 * recompute call. The fixture builds the plan from the routefixture map, and names() reduces the
 * rows to system names so that whole routes compare in one line. The last test reads LegsSearched
 * to check which legs each change searches again, and checks every result against a freshly built
 * plan.
 */
#include "route/routeplan.h"
#include "tests/route/routefixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include <string>
#include <vector>

namespace {

using namespace routefixture;

class Plan : public ::testing::Test {
protected:
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (const RouteRow& r : plan.Rows())
            out.push_back(r.name);
        return out;
    }
    // Clears first, so each call replaces the whole waypoint list; every add, repeated systems
    // included, must return true.
    void setWaypoints(std::initializer_list<int32_t> w)
    {
        plan.ClearWaypoints();
        for (int32_t s : w)
            ASSERT_TRUE(plan.AddWaypoint(s));
    }

    // Declared before plan so that it is built first, because members initialise in declaration
    // order and plan is constructed from it.
    std::vector<SolarSystem> systems = routefixture::systems();
    RoutePlan plan{systems, jumps()};
};

using Names = std::vector<std::string>;

TEST_F(Plan, StartsEmptyWithShortest)
{
    EXPECT_EQ(plan.Preference(), RoutePreference::Shortest);
    EXPECT_TRUE(plan.Waypoints().empty());
    EXPECT_EQ(plan.LabelText(), "");
    EXPECT_TRUE(plan.Rows().empty());
    // One waypoint is not a route yet.
    ASSERT_TRUE(plan.AddWaypoint(S));
    EXPECT_EQ(plan.LabelText(), "");
    EXPECT_TRUE(plan.Rows().empty());
    // A lone waypoint gives status None, which is distinct from NoRoute, so the label stays empty
    // rather than naming a failed pair.
    EXPECT_EQ(plan.Route().status, RouteResult::None);
}

TEST_F(Plan, RowsCarryTheSystemsTexts)
{
    setWaypoints({L1, L3});
    const auto rows = plan.Rows();
    ASSERT_EQ(rows.size(), 3u);
    // L2 was never a waypoint but still gets a row, so rows cover every system passed through;
    // "0.4499" shows that the security text keeps more than two decimals.
    const struct {
        int32_t system;
        const char *number, *name, *security, *constellation;
    } expected[] = {{L1, "1", "L1", "0.1", "C-L1"}, {L2, "2", "L2", "0.4499", "C-L2"}, {L3, "3", "L3", "-0.5", "C-L3"}};
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].system, expected[i].system);
        EXPECT_EQ(rows[i].number, expected[i].number);
        EXPECT_EQ(rows[i].name, expected[i].name);
        EXPECT_EQ(rows[i].security, expected[i].security);
        EXPECT_EQ(rows[i].constellation, expected[i].constellation);
        EXPECT_EQ(rows[i].region, "Home");
    }
    // Three rows give "2 jumps": the jump count is the row count minus one.
    EXPECT_EQ(plan.LabelText(), "2 jumps");
}

TEST_F(Plan, PreferenceChangesTheRoute)
{
    setWaypoints({S, T});
    EXPECT_EQ(names(), (Names{"S", "X", "Y", "T"}));
    EXPECT_EQ(plan.LabelText(), "3 jumps");
    plan.SetPreference(RoutePreference::Safer);
    EXPECT_EQ(names(), (Names{"S", "H1", "H2", "H3", "T"}));
    EXPECT_EQ(plan.LabelText(), "4 jumps");
    plan.SetPreference(RoutePreference::LessSecure);
    EXPECT_EQ(names(), (Names{"S", "L1", "L2", "L3", "L4", "T"}));
    EXPECT_EQ(plan.LabelText(), "5 jumps");
}

TEST_F(Plan, ThreeWaypointsInOrderEachListedOnce)
{
    setWaypoints({S, H2, L3});
    // S to H2 takes 2 jumps through H1, and H2 to L3 takes 4 through H3, T and L4, so the total is
    // 6; H2 ends one leg and starts the next but appears once.
    EXPECT_EQ(names(), (Names{"S", "H1", "H2", "H3", "T", "L4", "L3"}));
    EXPECT_EQ(plan.Route().jumps, 6);
    EXPECT_EQ(plan.LabelText(), "6 jumps");
}

TEST_F(Plan, RepeatedWaypointAddsNothing)
{
    // Every repeated add succeeds, yet the route matches plain {S, T}, so back-to-back repeats add
    // no row and no jump.
    setWaypoints({S, S, T, T});
    EXPECT_EQ(names(), (Names{"S", "X", "Y", "T"}));
    EXPECT_EQ(plan.LabelText(), "3 jumps");
    setWaypoints({Z, Z});
    EXPECT_EQ(names(), (Names{"Z"}));
    // Two equal waypoints already make a route of 0 jumps, unlike the single waypoint in the first
    // test, whose label is empty.
    EXPECT_EQ(plan.LabelText(), "0 jumps");
    // Not in a row: a round trip.
    setWaypoints({X, Y, X});
    EXPECT_EQ(names(), (Names{"X", "Y", "X"}));
}

TEST_F(Plan, FirstPairThatCannotBeJoined)
{
    // S to T joins but T to Z does not; the label names that first failing pair in waypoint order,
    // and no partial rows are shown.
    setWaypoints({S, T, Z, H1});
    EXPECT_EQ(plan.Route().status, RouteResult::NoRoute);
    EXPECT_EQ(plan.LabelText(), "No route from T to Z");
    EXPECT_TRUE(plan.Rows().empty());
    // Cut off by the avoid list.
    setWaypoints({S, T});
    ASSERT_TRUE(plan.AddAvoided(Y));
    ASSERT_TRUE(plan.AddAvoided(H2));
    ASSERT_TRUE(plan.AddAvoided(L4));
    EXPECT_EQ(plan.LabelText(), "No route from S to T");
    // Removal is by position in the avoid list: index 1 is H2, and Y and L4 keep their order.
    ASSERT_TRUE(plan.RemoveAvoided(1));
    EXPECT_EQ(plan.Avoided(), (std::vector<int32_t>{Y, L4}));
    EXPECT_EQ(names(), (Names{"S", "H1", "H2", "H3", "T"}));
}

TEST_F(Plan, AvoidList)
{
    setWaypoints({S, T});
    ASSERT_TRUE(plan.AddAvoided(X));
    EXPECT_FALSE(plan.AddAvoided(X));
    // 12 and -1 are rejected as not a system index of the map, and the list stays as it was.
    EXPECT_FALSE(plan.AddAvoided(12));
    EXPECT_FALSE(plan.AddAvoided(-1));
    EXPECT_EQ(plan.Avoided(), (std::vector<int32_t>{X}));
    EXPECT_EQ(names(), (Names{"S", "H1", "H2", "H3", "T"}));
    // An avoided waypoint is named, the first of them in waypoint order.
    ASSERT_TRUE(plan.AddAvoided(T));
    ASSERT_TRUE(plan.AddAvoided(S));
    // S was avoided after T, yet S is named, because the check walks the waypoints in order rather
    // than the avoid list.
    EXPECT_EQ(plan.Route().status, RouteResult::WaypointAvoided);
    EXPECT_EQ(plan.LabelText(), "S is avoided");
    EXPECT_TRUE(plan.Rows().empty());
    // Index 2 of {X, T, S} removes S; after that the list has two entries, so index 2 fails.
    ASSERT_TRUE(plan.RemoveAvoided(2));
    EXPECT_EQ(plan.LabelText(), "T is avoided");
    EXPECT_FALSE(plan.RemoveAvoided(2));
    ASSERT_TRUE(plan.RemoveAvoided(1));
    ASSERT_TRUE(plan.RemoveAvoided(0));
    EXPECT_EQ(plan.LabelText(), "3 jumps");
}

TEST_F(Plan, ReorderAndRemove)
{
    setWaypoints({S, T, H2});
    EXPECT_EQ(plan.LabelText(), "5 jumps"); // S X Y T, then T H3 H2
    // Moving row 2 up swaps it with row 1; moving row 0 down swaps it with row 1.
    ASSERT_TRUE(plan.MoveUp(2));
    EXPECT_EQ(plan.Waypoints(), (std::vector<int32_t>{S, H2, T}));
    EXPECT_EQ(names(), (Names{"S", "H1", "H2", "H3", "T"}));
    ASSERT_TRUE(plan.MoveDown(0));
    EXPECT_EQ(plan.Waypoints(), (std::vector<int32_t>{H2, S, T}));
    // H2 to S takes 2 jumps through H1 and S to T takes 3, so the route has six rows.
    EXPECT_EQ(names(), (Names{"H2", "H1", "S", "X", "Y", "T"}));
    // Nowhere to move, no such row: nothing changes.
    EXPECT_FALSE(plan.MoveUp(0));
    EXPECT_FALSE(plan.MoveDown(2));
    EXPECT_FALSE(plan.MoveUp(3));
    EXPECT_FALSE(plan.RemoveWaypoint(3));
    EXPECT_EQ(plan.Waypoints(), (std::vector<int32_t>{H2, S, T}));
    ASSERT_TRUE(plan.RemoveWaypoint(1));
    EXPECT_EQ(names(), (Names{"H2", "H3", "T"}));
    ASSERT_TRUE(plan.RemoveWaypoint(0));
    // One waypoint is left, so as in the first test the label is empty again.
    EXPECT_EQ(plan.LabelText(), "");
    EXPECT_FALSE(plan.AddWaypoint(12));
    plan.ClearWaypoints();
    EXPECT_TRUE(plan.Waypoints().empty());
    EXPECT_TRUE(plan.Route().systems.empty());
}

TEST_F(Plan, RowsFarOutOfRangeChangeNothing)
{
    setWaypoints({S, T, H2});
    ASSERT_TRUE(plan.AddAvoided(Z));
    // Values at and near SIZE_MAX, where index + 1 wraps to 0 or 1, must be rejected like plain
    // out-of-range rows and leave both lists unchanged.
    for (size_t row : {size_t(3), size_t(4), SIZE_MAX, SIZE_MAX - 1, SIZE_MAX / 2 + 1}) {
        SCOPED_TRACE(row);
        EXPECT_FALSE(plan.MoveUp(row));
        EXPECT_FALSE(plan.MoveDown(row));
        EXPECT_FALSE(plan.RemoveWaypoint(row));
        EXPECT_FALSE(plan.RemoveAvoided(row));
    }
    EXPECT_EQ(plan.Waypoints(), (std::vector<int32_t>{S, T, H2}));
    EXPECT_EQ(plan.Avoided(), (std::vector<int32_t>{Z}));
    // The label is still 5 jumps because Z lies on none of the legs.
    EXPECT_EQ(plan.LabelText(), "5 jumps");
}

TEST_F(Plan, LabelAndSummary)
{
    // {L1, L3} traces the summary: L1 0.1, L2 0.4499 and L3 -0.5 give a lowest of -0.5 and 3
    // systems below, so the start counts and 0.4499 is below; {S, H1} shows that 0.45 itself is
    // not below.
    const struct {
        std::vector<int32_t> waypoints;
        const char *label, *summary;
    } cases[] = {
        {{S, X}, "1 jump", "lowest security 0.3, 1 systems below 0.45"},
        {{S, H1}, "1 jump", "lowest security 0.45, 0 systems below 0.45"},
        {{S, T}, "3 jumps", "lowest security 0.3, 1 systems below 0.45"},
        {{L1, L3}, "2 jumps", "lowest security -0.5, 3 systems below 0.45"},
        {{Z, Z}, "0 jumps", "lowest security 0.5, 0 systems below 0.45"},
        {{S}, "", ""},
        {{S, Z}, "No route from S to Z", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        plan.ClearWaypoints();
        for (int32_t w : c.waypoints)
            ASSERT_TRUE(plan.AddWaypoint(w));
        EXPECT_EQ(plan.LabelText(), c.label);
        EXPECT_EQ(plan.SummaryText(), c.summary);
    }
    setWaypoints({S, T});
    ASSERT_TRUE(plan.AddAvoided(T));
    EXPECT_EQ(plan.LabelText(), "T is avoided");
    // The summary is empty whenever the label reports something other than a jump count.
    EXPECT_EQ(plan.SummaryText(), "");
}

// Each change searches only the legs whose ends it changed and that were not
// searched before, or every leg when the avoid list or the preference
// changed; the route is always the one a fresh plan finds for the same plan.
TEST_F(Plan, AChangeSearchesOnlyTheLegsItTouches)
{
    // setWaypoints searches all five legs up front, so each step's count starts from a fully
    // searched plan.
    setWaypoints({S, T, H2, L3, X, Y});
    std::vector<int32_t> beforeClear;
    const struct {
        const char* change;
        std::function<bool()> apply;
        // The expected growth of LegsSearched during the step.
        int64_t searched;
    } steps[] = {
        {"add", [&] { return plan.AddWaypoint(L1); }, 1},
        {"up in the middle", [&] { return plan.MoveUp(3); }, 3},
        {"down again: the legs are known", [&] { return plan.MoveDown(2); }, 0},
        {"down the first", [&] { return plan.MoveDown(0); }, 2},
        {"up the last", [&] { return plan.MoveUp(6); }, 2},
        {"remove in the middle", [&] { return plan.RemoveWaypoint(2); }, 1},
        {"remove the first", [&] { return plan.RemoveWaypoint(0); }, 0},
        {"remove the last", [&] { return plan.RemoveWaypoint(plan.Waypoints().size() - 1); }, 0},
        {"clear", [&] { beforeClear = plan.Waypoints(); plan.ClearWaypoints(); return true; }, 0},
        {"back from clear", [&] { plan.SetState(beforeClear, {}, plan.Preference()); return true; }, 0},
        {"avoid", [&] { return plan.AddAvoided(H3); }, 3},
        {"preference", [&] { plan.SetPreference(RoutePreference::Safer); return true; }, 3},
        {"stop avoiding", [&] { return plan.RemoveAvoided(0); }, 3},
        {"nowhere to move", [&] { return !plan.MoveUp(0); }, 0},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.change);
        const int64_t before = plan.LegsSearched();
        // Traced counts: the first move up turns the list into S T L3 H2 X Y L1, giving three new
        // legs; "down the first" searches T to S even though S to T is known, so a reversed leg
        // counts as new; the last three steps search all 3 legs of S L3 X L1.
        ASSERT_TRUE(step.apply());
        EXPECT_EQ(plan.LegsSearched() - before, step.searched);

        // The fresh plan sets the preference, then the avoided systems, then the waypoints, so the
        // incremental result must match a plan built in one go.
        RoutePlan fresh{systems, jumps()};
        fresh.SetPreference(plan.Preference());
        for (int32_t a : plan.Avoided())
            fresh.AddAvoided(a);
        for (int32_t w : plan.Waypoints())
            fresh.AddWaypoint(w);
        EXPECT_EQ(plan.Route().systems, fresh.Route().systems);
        EXPECT_EQ(plan.Route().status, fresh.Route().status);
    }
    // A leg that cannot be joined stops the search there; the legs after it
    // wait until they are needed.
    setWaypoints({S, Z, T, H2, L3});
    const int64_t before = plan.LegsSearched();
    ASSERT_TRUE(plan.RemoveWaypoint(1));
    EXPECT_EQ(plan.LabelText(), "10 jumps"); // Safer: S H1 H2 H3 T, T H3 H2, H2 H3 T L4 L3
    // These are S to T, T to H2 and H2 to L3; if the legs after the failing one had been searched
    // at setWaypoints, only S to T would be new.
    EXPECT_EQ(plan.LegsSearched() - before, 3);
}

} // namespace
