#pragma once
// The map maker's map of a given size as the drawing and the hover see it:
// systems at their map positions (as the catalogue load computes them for a
// 19200 x 14400 twip screen) and the jumps with their types, read straight
// from SQLite so that a benchmark does not carry the whole catalogue. One
// file per size for the process, removed at exit.
#include "data/mapdata.h"
#include "toolkit/convert.h"
#include "tools/mapmaker.h"
#include "view/viewstate.h"

#include <QCoreApplication>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace makermap {

struct Map {
    std::vector<SolarSystem> systems; // ids, map positions, luminosity and security only
    std::vector<Jump> jumps;
};

class Files {
public:
    ~Files()
    {
        for (const auto& [n, path] : m_paths) {
            std::error_code ec;
            std::filesystem::remove(path, ec);
        }
    }
    const std::string& path(int systems)
    {
        auto it = m_paths.find(systems);
        if (it != m_paths.end())
            return it->second;
        const auto file = std::filesystem::temp_directory_path() /
                          ("bench_makermap_" + std::to_string(QCoreApplication::applicationPid()) + "_" +
                           std::to_string(systems) + ".db");
        mapmaker::generateMap(file.string(), {.systems = systems, .seed = 7});
        return m_paths.emplace(systems, file.string()).first->second;
    }

private:
    std::map<int, std::string> m_paths;
};

inline Map Load(int systems)
{
    static Files files;
    const std::string& path = files.path(systems);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        throw std::runtime_error("cannot open " + path);
    auto query = [db](const char* sql, auto row) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
        while (sqlite3_step(st) == SQLITE_ROW)
            row(st);
        sqlite3_finalize(st);
    };
    Map m;
    const double W = float(19200), H = float(14400);
    std::vector<int64_t> ids;
    query("SELECT solarsystemID, x, z, luminosity, security FROM solarsystems ORDER BY solarsystemID",
          [&](sqlite3_stmt* st) {
              SolarSystem s;
              ids.push_back(sqlite3_column_int64(st, 0));
              s.solarsystemID = int32_t(ids.back());
              s.mapX = conv::ToInt32(sqlite3_column_double(st, 1) * W / 6e17);
              s.mapY = conv::ToInt32(sqlite3_column_double(st, 2) * H / 6e17);
              s.luminosity = sqlite3_column_double(st, 3);
              s.security = sqlite3_column_double(st, 4);
              m.systems.push_back(std::move(s));
          });
    auto indexOf = [&](int64_t id) {
        const auto it = std::lower_bound(ids.begin(), ids.end(), id);
        if (it == ids.end() || *it != id)
            throw std::runtime_error("a jump to a missing system");
        return int32_t(it - ids.begin());
    };
    query("SELECT fromSolarSystemID, toSolarSystemID, fromConstellationID, toConstellationID, fromRegionID, "
          "toRegionID FROM jumps",
          [&](sqlite3_stmt* st) {
              Jump j;
              j.fromSystem = indexOf(sqlite3_column_int64(st, 0));
              j.toSystem = indexOf(sqlite3_column_int64(st, 1));
              j.jumpType = sqlite3_column_int64(st, 2) == sqlite3_column_int64(st, 3)   ? SystemJump
                           : sqlite3_column_int64(st, 4) == sqlite3_column_int64(st, 5) ? ConstellationJump
                                                                                         : RegionJump;
              m.jumps.push_back(j);
          });
    sqlite3_close(db);
    return m;
}

// The systems projected for a picture (twips) as packed arrays.
inline void Project(const std::vector<SolarSystem>& systems, const ViewState& view, float width, float height,
                    std::vector<int32_t>& xs, std::vector<int32_t>& ys)
{
    ScreenPositions positions;
    ProjectSystems(systems, view, width, height, positions);
    xs.assign(positions.xs(), positions.xs() + positions.size());
    ys.assign(positions.ys(), positions.ys() + positions.size());
}

} // namespace makermap
