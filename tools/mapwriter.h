#pragma once
// Writes a whole map file in one go, for the map maker and the importer.
// Rows go into a temporary file beside the target, in one transaction; only
// commit() puts the file in place, so a failure (or a writer dropped without
// commit) leaves whatever was at the target untouched. One thread at a time
// may use a writer; it may pass from one thread to another.
#include "data/sqlitehandles.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mapmaker {

// The ids that place a system: its own, its constellation's and its region's.
struct SystemPlace {
    int64_t system = 0, constellation = 0, region = 0;
};

class MapWriter {
public:
    // Starts a new temporary file beside `path` ("`path`.part-" and a unique
    // suffix), never replacing a file already there. Throws std::runtime_error.
    explicit MapWriter(std::string path);
    ~MapWriter();
    MapWriter(const MapWriter&) = delete;
    MapWriter& operator=(const MapWriter&) = delete;

    void addRegion(int64_t id, std::string_view name);
    void addConstellation(int64_t id, int64_t regionID, std::string_view name);
    void addSystem(const SystemPlace& place, std::string_view name, double x, double z, double luminosity,
                   double security);
    // Two jump rows, a->b then b->a: the viewer reads each direction as a row.
    void addLink(const SystemPlace& a, const SystemPlace& b);

    // Finishes the file and renames it onto the target, replacing what was there.
    void commit();

    const std::string& path() const { return m_path; }
    const std::string& temporaryPath() const { return m_temporary; }

private:
    void addJump(const SystemPlace& from, const SystemPlace& to);
    void flushJumps();
    void finalizeStatements();
    void removeTemporary();
    void releaseCleanup();

    bool m_claimed = false; // the interrupt handlers know the temporary file
    std::string m_path, m_temporary;
    SqliteDb m_db;
    SqliteStmt m_region, m_constellation, m_system, m_jump, m_jumpBatch;
    // Jump rows go in many to a statement: most of an insert's cost is the
    // statement's, not the row's. The rows and their order are the same.
    std::vector<std::array<int64_t, 6>> m_pendingJumps;
};

} // namespace mapmaker
