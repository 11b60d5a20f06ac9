/*
 * Checks the window's layout arithmetic in twips: ComputeMainLayout places the map and the tab
 * control from the client size and three fixed measures, and ComputeRouteTabLayout stacks the
 * route tab's list and rows. Both are tested at the design size, when the window grows, and in
 * windows too small, where sizes stop at zero.
 */
#include "app/layout.h"

#include <gtest/gtest.h>

TEST(Layout, DesignExampleAndGrowth)
{
    // The design client area, 9600 × 7470 twips.
    const MainLayout l = ComputeMainLayout(9600, 7470, 2475, 360, 1635);
    EXPECT_EQ(l.mapLeft, 15);
    EXPECT_EQ(l.mapTop, 30);
    EXPECT_EQ(l.mapWidth, 6985);
    EXPECT_EQ(l.mapHeight, 7020);
    EXPECT_EQ(l.tabLeft, 7015);
    EXPECT_EQ(l.tabHeight, 7020);
    EXPECT_EQ(l.listHeight, 4905);
    // The list's bottom stays 75 above the tab control's.
    EXPECT_EQ(2040 + l.listHeight, l.tabHeight - 75);

    // Growing by 1500 × 600 adds exactly that to the map's width and height and to the list's
    // height, and moves the tabs right by 1500.
    const MainLayout wider = ComputeMainLayout(9600 + 1500, 7470 + 600, 2475, 360, 1635);
    EXPECT_EQ(wider.mapWidth, l.mapWidth + 1500);
    EXPECT_EQ(wider.tabLeft, l.tabLeft + 1500);
    EXPECT_EQ(wider.mapHeight, l.mapHeight + 600);
    EXPECT_EQ(wider.listHeight, l.listHeight + 600);
}

TEST(Layout, ASmallWindowGivesZeroNotNegativeSizes)
{
    const MainLayout l = ComputeMainLayout(2000, 2000, 2475, 360, 1635);
    // At 2000 wide the map's width stops at 0 and the tabs sit at 30.
    EXPECT_EQ(l.mapWidth, 0);
    EXPECT_EQ(l.tabLeft, 30);
    EXPECT_EQ(l.mapHeight, 1550);
    EXPECT_EQ(l.listHeight, 0);
    const MainLayout tiny = ComputeMainLayout(100, 100, 2475, 360, 1635);
    EXPECT_EQ(tiny.mapHeight, 0);
    EXPECT_EQ(tiny.tabHeight, 0);
}

TEST(Layout, RouteTabRowsStayUnderTheListAndAboveTheTabsFoot)
{
    // The design window's tab height; the list starts under the Avoid frame.
    const RouteTabLayout l = ComputeRouteTabLayout(7020, 4290, 225);
    EXPECT_EQ(l.labelTop, 4290 + l.listHeight + 30);
    EXPECT_EQ(l.summaryTop, l.labelTop + RouteLabelRow + 15);
    EXPECT_EQ(l.reachTop, l.summaryTop + RouteSummaryHeight + 15);
    EXPECT_EQ(l.reachCountTop, l.reachTop + RouteReachRow + 15);
    // The last row ends 75 twips above the tab's foot.
    EXPECT_EQ(l.reachCountTop + RouteReachCountHeight, 7020 - 75);
    EXPECT_GT(l.listHeight, 1000);

    const RouteTabLayout taller = ComputeRouteTabLayout(7020 + 600, 4290, 225);
    EXPECT_EQ(taller.listHeight, l.listHeight + 600);
    EXPECT_EQ(taller.reachCountTop, l.reachCountTop + 600);
    // A tab too short for the list: the list is 0 high, never negative.
    const RouteTabLayout small = ComputeRouteTabLayout(3000, 4290, 225);
    // A tab 3000 high is shorter than the list's top of 4290, so the list is 0 high and the label
    // sits 30 below that top.
    EXPECT_EQ(small.listHeight, 0);
    EXPECT_EQ(small.labelTop, 4290 + 30);
}
