#pragma once
// Where the resize handler puts the map, the tab control and the result list
// for an outer window size. All values in twips, single precision; a size
// that would come out negative is set as 0.
struct MainLayout {
    float mapLeft = 0, mapTop = 0, mapWidth = 0, mapHeight = 0;
    float tabLeft = 0, tabHeight = 0;
    float listHeight = 0;
};

// tabWidth: the tab control's width; filterTop/filterHeight: the "Filter by"
// frame's top and height inside the Search tab.
MainLayout ComputeMainLayout(float outerWidth, float outerHeight, float tabWidth, float filterTop,
                             float filterHeight);

// The Route tab under the same rule as the Search tab: the route list grows
// with the tab control, its bottom keeping the Search list's 75 twips margin
// to the tab's bottom less the rows under it, which stay just under the list:
// the label with "Copy" and "Save…" beside it (RouteLabelRow high), the
// summary (two lines), and the reach's row and its count.
// listTop and labelHeight: the route list's top and the label's height.
constexpr float RouteLabelRow = 285, RouteSummaryHeight = 390, RouteReachRow = 285, RouteReachCountHeight = 225;
struct RouteTabLayout {
    float listHeight = 0;
    float labelTop = 0;
    float summaryTop = 0;
    float reachTop = 0;
    float reachCountTop = 0;
};

RouteTabLayout ComputeRouteTabLayout(float tabHeight, float listTop, float labelHeight);
