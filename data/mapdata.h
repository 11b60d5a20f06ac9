#pragma once
// The map held in memory: the solar system catalogue, its keys, the loaded
// jumps, and the open database with its two current result sets. Start-up
// makes one MapData; the windows reach it by reference.
#include "data/database.h"
#include "data/keys.h"
#include "data/loadprogress.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SolarSystem {
    int32_t solarsystemID = 0;
    int32_t mapX = 0;     // map units, from column x
    int32_t mapY = 0;     // map units, from column z
    int32_t screenX = 0;  // twips on the map picture, written by each projection
    int32_t screenY = 0;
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
    explicit MapData(LoadProgress& progress) : m_progress(progress) {}

    // Colours R + 256*G + 65536*B of the three jump types, set at start-up.
    std::array<uint32_t, 3> JumpColors{};

    std::unique_ptr<Database> MapDatabase;
    std::unique_ptr<Recordset> SystemRecordset;
    std::unique_ptr<Recordset> JumpRecordset;

    std::vector<SolarSystem> SolarSystems;
    KeyCollection SystemKeys;
    std::vector<Jump> Jumps;

    // Opens the database, the star query and the jump table, then loads both.
    void OpenMapData(const std::string& path = "mapdata.mdb");
    // Closes the result sets and the database and releases the keys.
    void CloseMapData();

    // Fills SolarSystems and SystemKeys from the freshly opened SystemRecordset.
    void LoadSolarSystems();
    // Fills Jumps from the freshly opened JumpRecordset.
    void LoadJumps();
    void LoadAllJumps();
    void LoadRegionJumps(int32_t regionID);
    void LoadConstellationJumps(int32_t constellationID);

    // The index SystemKeys holds under a key; a missing key is an error.
    int32_t LookupSystemIndex(std::string_view key) const { return SystemKeys.Item(key); }

    LoadProgress& progress() { return m_progress; }

    // True while a load is reading rows (it yields to the event loop then).
    bool isLoading() const { return m_loading; }

private:
    void reloadJumps(const std::string& statement);
    LoadProgress& m_progress;
    bool m_loading = false;
    friend class LoadingScope;
};

// Marks a load as running for its lifetime; a second load started while one
// runs (from a handler during its yield) is refused rather than run on top of it.
class LoadingScope {
public:
    explicit LoadingScope(MapData& data);
    ~LoadingScope();
    LoadingScope(const LoadingScope&) = delete;
    LoadingScope& operator=(const LoadingScope&) = delete;

private:
    MapData& m_data;
};
