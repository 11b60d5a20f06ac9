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
