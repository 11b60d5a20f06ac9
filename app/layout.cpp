#include "app/layout.h"

#include <algorithm>

MainLayout ComputeMainLayout(float outerWidth, float outerHeight, float tabWidth, float filterTop, float filterHeight)
{
    // Each step reads what the steps before it set, as the controls would.
    auto size = [](float v) { return std::max(v, 0.0f); };
    MainLayout l;
    l.mapTop = 30;
    l.mapLeft = 15;
    l.mapHeight = size(outerHeight - 450);
    l.mapWidth = size(outerWidth - tabWidth - 140);
    l.tabHeight = l.mapHeight;
    l.tabLeft = l.mapWidth + 30;
    l.listHeight = size(l.tabHeight - (filterHeight + filterTop + 120));
    return l;
}

RouteTabLayout ComputeRouteTabLayout(float tabHeight, float listTop, float labelHeight)
{
    // 30 twips between the list and the label; the reach count's bottom is 75
    // above the tab's.
    const float labelRow = std::max(labelHeight, RouteLabelRow);
    const float below = 30 + labelRow + 15 + RouteSummaryHeight + 15 + RouteReachRow + 15 + RouteReachCountHeight;
    RouteTabLayout l;
    l.listHeight = std::max(tabHeight - (listTop + below + 75), 0.0f);
    l.labelTop = listTop + l.listHeight + 30;
    l.summaryTop = l.labelTop + labelRow + 15;
    l.reachTop = l.summaryTop + RouteSummaryHeight + 15;
    l.reachCountTop = l.reachTop + RouteReachRow + 15;
    return l;
}
