#pragma once
// A small map database built row by row, for tests: any value can be Null,
// and every add lands in the file at once.
#include "data/sqlitehandles.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace mapmaker {

// Every field holds a plain value unless set to std::nullopt, which stores Null.
struct SystemRow {
    int64_t id = 0;
    std::optional<int64_t> regionID = 0;
    std::optional<int64_t> constellationID = 0;
    std::optional<std::string> name = std::string();
    std::optional<double> x = 0.0;
    std::optional<double> z = 0.0;
    std::optional<double> luminosity = 0.0;
    std::optional<double> security = 0.0;
};

// One row of the jumps table, i.e. one direction of a link; unset ids are Null.
struct JumpRow {
    std::optional<int64_t> fromRegionID = std::nullopt;
    std::optional<int64_t> fromConstellationID = std::nullopt;
    std::optional<int64_t> fromSolarSystemID = std::nullopt;
    std::optional<int64_t> toSolarSystemID = std::nullopt;
    std::optional<int64_t> toConstellationID = std::nullopt;
    std::optional<int64_t> toRegionID = std::nullopt;
};

// The constructor replaces any file at `path` and creates the schema. Each
// add is committed at once, so another connection can read the rows before
// close() or the destructor runs. Failures throw std::runtime_error.
class FixtureMap {
public:
    explicit FixtureMap(const std::string& path);
    ~FixtureMap();
    FixtureMap(const FixtureMap&) = delete;
    FixtureMap& operator=(const FixtureMap&) = delete;

    void addRegion(int64_t id, std::optional<std::string> name);
    void addConstellation(int64_t id, std::optional<int64_t> regionID, std::optional<std::string> name);
    void addSystem(const SystemRow& row);
    void addSystem(int64_t id, std::optional<int64_t> regionID, std::optional<int64_t> constellationID,
                   std::optional<std::string> name, double x, double z, double luminosity, double security);
    void addJump(const JumpRow& row);
    void addJump(std::optional<int64_t> fromRegionID, std::optional<int64_t> fromConstellationID,
                 std::optional<int64_t> fromSolarSystemID, std::optional<int64_t> toSolarSystemID,
                 std::optional<int64_t> toConstellationID, std::optional<int64_t> toRegionID);
    // Two jump rows, a->b and b->a, with region and constellation ids taken
    // from the systems already added (Null where a system is missing).
    void addLink(int64_t systemA, int64_t systemB);

    // Bulk inserts, each in one transaction: thousands of rows in milliseconds.
    void addSystems(std::span<const SystemRow> rows);
    void addJumps(std::span<const JumpRow> rows);

    // Runs any SQL, e.g. to replace a view for an odd case.
    void exec(const std::string& sql);

    const std::string& path() const { return m_path; }
    // Finalises statements and closes the file; further calls throw.
    void close();

private:
    sqlite3* database() const;
    sqlite3_stmt* statement(SqliteStmt& slot, const char* sql);
    // Runs `work` as one transaction: all of it lands, or none of it.
    void inTransaction(const std::function<void()>& work);
    void insertSystem(const SystemRow& row);
    void insertJump(const JumpRow& row);

    std::string m_path;
    SqliteDb m_db;
    SqliteStmt m_region, m_constellation, m_system, m_jump, m_link;
};

} // namespace mapmaker
