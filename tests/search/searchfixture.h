#pragma once
// Shared pieces of the search tests: a small map and a numbered one in a
// temporary folder, and a list column's texts.
#include "data/database.h"
#include "data/mapdata.h"
#include "tests/fixtures/tempdir.h"
#include "tools/mapmaker.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace searchtest {

// A temporary map file, removed with its folder.
class TempMap {
public:
    TempMap() : m_path(m_dir.file("mapdata.mdb")) {}
    const std::string& path() const { return m_path; }

private:
    TempDir m_dir;
    std::string m_path;
};

// The small map most tests search:
//   regions 1 Aridia, 2 Black Rise, 3 Kor'Azor;
//   constellations 10 Abcon (1), 20 Kimotoro (2), 30 Zaragon (3);
//   systems (id name security constellation):
//     1 Alpha 0.45 10, 2 Ka'rel -0.5 20, 3 Abcde 1 20, 4 Vel Tarin 0.9 30,
//     5 Velar 0.1 30, 6 xABCx -0.05 10, 7 <Null> 0.3 10, 8 Aridian Star 0.7 20,
//     9 Nowhere <Null> in constellation 99 (missing) of region 1.
inline void writeSmallMap(const std::string& path)
{
    mapmaker::FixtureMap m(path);
    m.addRegion(1, "Aridia");
    m.addRegion(2, "Black Rise");
    m.addRegion(3, "Kor'Azor");
    m.addConstellation(10, 1, "Abcon");
    m.addConstellation(20, 2, "Kimotoro");
    m.addConstellation(30, 3, "Zaragon");
    m.addSystem(1, 1, 10, "Alpha", 0, 0, 1, 0.45);
    m.addSystem(2, 2, 20, "Ka'rel", 0, 0, 1, -0.5);
    m.addSystem(3, 2, 20, "Abcde", 0, 0, 1, 1);
    m.addSystem(4, 3, 30, "Vel Tarin", 0, 0, 1, 0.9);
    m.addSystem(5, 3, 30, "Velar", 0, 0, 1, 0.1);
    m.addSystem(6, 1, 10, "xABCx", 0, 0, 1, -0.05);
    m.addSystem(7, 1, 10, std::nullopt, 0, 0, 1, 0.3);
    m.addSystem(8, 2, 20, "Aridian Star", 0, 0, 1, 0.7);
    m.addSystem(mapmaker::SystemRow{.id = 9, .regionID = 1, .constellationID = 99, .name = "Nowhere",
                                    .security = std::nullopt});
    m.close();
}

// `count` systems "Sys00000", "Sys00001"... with ids from 1, one region and
// constellation; `extraSql` runs last (e.g. to replace a view).
inline void writeNumberedMap(const std::string& path, int count, const std::string& extraSql = {})
{
    mapmaker::FixtureMap m(path);
    m.addRegion(1, "Region");
    m.addConstellation(1, 1, "Constellation");
    std::vector<mapmaker::SystemRow> rows;
    for (int i = 0; i < count; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "Sys%05d", i);
        rows.push_back({.id = i + 1, .regionID = 1, .constellationID = 1, .name = name, .security = 0.5});
    }
    m.addSystems(rows);
    if (!extraSql.empty())
        m.exec(extraSql);
    m.close();
}

// Texts of one list column, top to bottom.
template <class Model>
std::vector<std::string> columnTexts(const Model& model, int column)
{
    std::vector<std::string> out;
    for (int r = 0; r < model.rowCount(); ++r)
        out.emplace_back(model.text(r, column));
    return out;
}

} // namespace searchtest
