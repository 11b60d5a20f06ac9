#include "route/routeplan.h"
#include "tests/route/routefixture.h"

#include <gtest/gtest.h>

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
    void setWaypoints(std::initializer_list<int32_t> w)
    {
        plan.ClearWaypoints();
        for (int32_t s : w)
            ASSERT_TRUE(plan.AddWaypoint(s));
    }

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
    EXPECT_EQ(plan.Route().status, RouteResult::None);
}

TEST_F(Plan, RowsCarryTheSystemsTexts)
{
    setWaypoints({L1, L3});
    const auto rows = plan.Rows();
    ASSERT_EQ(rows.size(), 3u);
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
    EXPECT_EQ(names(), (Names{"S", "H1", "H2", "H3", "T", "L4", "L3"}));
    EXPECT_EQ(plan.Route().jumps, 6);
    EXPECT_EQ(plan.LabelText(), "6 jumps");
}

TEST_F(Plan, RepeatedWaypointAddsNothing)
{
    setWaypoints({S, S, T, T});
    EXPECT_EQ(names(), (Names{"S", "X", "Y", "T"}));
    EXPECT_EQ(plan.LabelText(), "3 jumps");
    setWaypoints({Z, Z});
    EXPECT_EQ(names(), (Names{"Z"}));
    EXPECT_EQ(plan.LabelText(), "0 jumps");
    // Not in a row: a round trip.
    setWaypoints({X, Y, X});
    EXPECT_EQ(names(), (Names{"X", "Y", "X"}));
}

TEST_F(Plan, FirstPairThatCannotBeJoined)
{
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
    ASSERT_TRUE(plan.RemoveAvoided(1));
    EXPECT_EQ(plan.Avoided(), (std::vector<int32_t>{Y, L4}));
    EXPECT_EQ(names(), (Names{"S", "H1", "H2", "H3", "T"}));
}

TEST_F(Plan, AvoidList)
{
    setWaypoints({S, T});
    ASSERT_TRUE(plan.AddAvoided(X));
    EXPECT_FALSE(plan.AddAvoided(X));
    EXPECT_FALSE(plan.AddAvoided(12));
    EXPECT_FALSE(plan.AddAvoided(-1));
    EXPECT_EQ(plan.Avoided(), (std::vector<int32_t>{X}));
    EXPECT_EQ(names(), (Names{"S", "H1", "H2", "H3", "T"}));
    // An avoided waypoint is named, the first of them in waypoint order.
    ASSERT_TRUE(plan.AddAvoided(T));
    ASSERT_TRUE(plan.AddAvoided(S));
    EXPECT_EQ(plan.Route().status, RouteResult::WaypointAvoided);
    EXPECT_EQ(plan.LabelText(), "S is avoided");
    EXPECT_TRUE(plan.Rows().empty());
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
    ASSERT_TRUE(plan.MoveUp(2));
    EXPECT_EQ(plan.Waypoints(), (std::vector<int32_t>{S, H2, T}));
    EXPECT_EQ(names(), (Names{"S", "H1", "H2", "H3", "T"}));
    ASSERT_TRUE(plan.MoveDown(0));
    EXPECT_EQ(plan.Waypoints(), (std::vector<int32_t>{H2, S, T}));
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
    EXPECT_EQ(plan.LabelText(), "");
    EXPECT_FALSE(plan.AddWaypoint(12));
    plan.ClearWaypoints();
    EXPECT_TRUE(plan.Waypoints().empty());
    EXPECT_TRUE(plan.Route().systems.empty());
}

} // namespace
