#pragma once
// Start-up and shutdown of the program.
#include "app/frmloading.h"
#include "app/openmap.h"
#include "data/mapdata.h"
#include "toolkit/loadrunner.h"

#include <memory>
#include <string>

class frmMain;

class StarMapApp {
public:
    StarMapApp();
    ~StarMapApp();

    // Loads the map from `path` behind the loading window and shows the main
    // window. On failure shows "Recordset failed to open", releases
    // everything and returns false; the program then ends with status 1.
    bool Main(const std::string& path = "mapdata.mdb");

    // Closes the map data and ends the program.
    void ShutDown();

    MapData& data() { return m_data; }
    frmLoading& loading() { return m_loading; }
    frmMain* mainWindow() { return m_main.get(); }

    LoadRunner& loads() { return m_loads; }
    // Opens other maps from the main window; made with it.
    MapOpener* opener() { return m_opener.get(); }

private:
    frmLoading m_loading;
    MapData m_data;
    LoadRunner m_loads;
    std::unique_ptr<frmMain> m_main;
    std::unique_ptr<MapOpener> m_opener;
};
