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
    // 30 twips between the list and the label; the label's bottom is 75 above the tab's.
    RouteTabLayout l;
    l.listHeight = std::max(tabHeight - (listTop + 30 + labelHeight + 75), 0.0f);
    l.labelTop = listTop + l.listHeight + 30;
    return l;
}
