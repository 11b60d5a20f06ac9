#pragma once
// The map held in memory: the solar system catalogue, its keys, the loaded
// jumps, and the open database with the result sets a load is reading. Start-up
// makes one MapData; the windows reach it by reference. The catalogue is
// written only by its loader and read-only after it.
#include "data/database.h"
#include "data/keys.h"
#include "data/loadprogress.h"

#include <QSizeF>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SolarSystem {
    int32_t solarsystemID = 0;
    int32_t mapX = 0;     // map units, from column x
    int32_t mapY = 0;     // map units, from column z
    std::string name;
    int32_t constellationID = 0;
    std::string constellationName;
    int32_t regionID = 0;
    std::string regionName;
    double luminosity = 0;
    double security = 0;
};

enum JumpType : int32_t { SystemJump = 0, ConstellationJump = 1, RegionJump = 2 };

struct Jump {
    int32_t fromSystem = 0; // index into SolarSystems
    int32_t toSystem = 0;
    int32_t jumpType = SystemJump;
};

class MapData {
public:
    // screenTwips: the screen's width and height in twips; the catalogue's
    // coordinates are scaled so that the map spans about the screen at zoom 1.
    MapData(LoadProgress& progress, QSizeF screenTwips) : m_progress(progress), m_screen(screenTwips) {}

    std::unique_ptr<Database> MapDatabase;
    std::unique_ptr<Recordset> SystemRecordset;
    std::unique_ptr<Recordset> JumpRecordset;

    KeyCollection SystemKeys;
    std::vector<Jump> Jumps;

    // The catalogue, by index; the same order as the star query's rows.
    const std::vector<SolarSystem>& SolarSystems() const { return m_systems; }

    // Opens the database, the star query and the jump table, then loads both.
    void OpenMapData(const std::string& path = "mapdata.mdb");
    // Closes the result sets and the database and releases the keys. Not
    // while a load reads from them: the load runner knows when none runs.
    void CloseMapData();
    // Exchanges the whole map (database, result sets, keys, jumps and
    // catalogue) with another's, so a map loaded on the side takes this one's
    // place at once and the other then holds the map that was shown. The
    // load progress and the screen size stay each one's own.
    void SwapMap(MapData& other) noexcept;

    // Fills the catalogue and SystemKeys from the freshly opened
    // SystemRecordset, then releases it (a load cut short keeps it).
    void LoadSolarSystems();
    // Fills Jumps from the freshly opened JumpRecordset, then releases it
    // likewise; every reload opens its own.
    void LoadJumps();
    void LoadAllJumps();
    void LoadRegionJumps(int32_t regionID);
    void LoadConstellationJumps(int32_t constellationID);

    // The index SystemKeys holds under a key; a missing key is an error.
    int32_t LookupSystemIndex(std::string_view key) const { return SystemKeys.Item(key); }

    // Gives the memory freed by a finished load back to the system.
    static void ReturnFreedMemory();

    LoadProgress& progress() { return m_progress; }
    QSizeF screenTwips() const { return m_screen; }

private:
    void reloadJumps(const std::string& statement);
    // LoadJumps without its own busy pointer, for a caller that holds one.
    void loadJumpRows();
    LoadProgress& m_progress;
    QSizeF m_screen;
    std::vector<SolarSystem> m_systems;
};

// The hourglass for the lifetime of a load, the default pointer after it,
// also when the load fails.
class BusyPointer {
public:
    explicit BusyPointer(LoadProgress& progress) : m_progress(progress) { m_progress.setBusy(true); }
    ~BusyPointer() { m_progress.setBusy(false); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;

private:
    LoadProgress& m_progress;
};
