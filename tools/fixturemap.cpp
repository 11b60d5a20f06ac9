/*
 * Builds a map database for tests from single rows, with every column value optional so Null cases
 * can be stored. Inserts go through prepared statements that are created on first use and kept
 * until close(). Each insert is committed by itself unless it runs inside inTransaction, which
 * wraps a batch in a savepoint so the whole batch lands or none of it does. close() releases the
 * statements before closing the connection, and any later use throws.
 */
#include "tools/fixturemap.h"

#include "tools/mapschema.h"

#include <stdexcept>
#include <utility>

namespace mapmaker {

namespace {

// The three overloads bind a value at parameter i, or Null when it is unset.
void bindOrNull(sqlite3_stmt* st, int i, const std::optional<int64_t>& v)
{
    if (v)
        sqlite3_bind_int64(st, i, *v);
    else
        sqlite3_bind_null(st, i);
}

void bindOrNull(sqlite3_stmt* st, int i, const std::optional<double>& v)
{
    if (v)
        sqlite3_bind_double(st, i, *v);
    else
        sqlite3_bind_null(st, i);
}

void bindOrNull(sqlite3_stmt* st, int i, const std::optional<std::string>& v)
{
    // SQLITE_TRANSIENT makes SQLite copy the text, so the string may go away once the call
    // returns.
    if (v)
        sqlite3_bind_text64(st, i, v->data(), v->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    else
        sqlite3_bind_null(st, i);
}

} // namespace

FixtureMap::FixtureMap(const std::string& path) : m_path(path), m_db(openNew(path))
{
    // Test data: durability buys nothing, and single inserts stay fast.
    execOrThrow(m_db.get(), "PRAGMA synchronous=OFF; PRAGMA journal_mode=MEMORY");
    createSchema(m_db.get());
}

FixtureMap::~FixtureMap()
{
    try {
        // A destructor must not throw, so close failures are dropped here; call close() directly
        // to see them.
        close();
    } catch (...) {
    }
}

void FixtureMap::close()
{
    if (!m_db)
        return;
    // Every prepared statement is released before the connection closes, so none outlives it.
    for (SqliteStmt* st : {&m_region, &m_constellation, &m_system, &m_jump, &m_link})
        st->reset();
    closeOrThrow(std::move(m_db), m_path);
}

sqlite3* FixtureMap::database() const
{
    if (!m_db)
        throw std::logic_error("FixtureMap used after close(): " + m_path);
    return m_db.get();
}

// The statement is prepared once per slot and reused; every insert rebinds each of its parameters,
// so no value carries over from the previous row.
sqlite3_stmt* FixtureMap::statement(SqliteStmt& slot, const char* sql)
{
    sqlite3* db = database();
    if (!slot)
        slot = prepare(db, sql);
    return slot.get();
}

void FixtureMap::inTransaction(const std::function<void()>& work)
{
    sqlite3* db = database();
    // A savepoint also works when a transaction is already open, where it nests inside that
    // transaction.
    execOrThrow(db, "SAVEPOINT fixture");
    try {
        work();
    } catch (...) {
        // On failure the savepoint is rolled back and then released, and errors from that step are
        // ignored, so the original exception is the one rethrown.
        sqlite3_exec(db, "ROLLBACK TO fixture; RELEASE fixture", nullptr, nullptr, nullptr);
        throw;
    }
    execOrThrow(db, "RELEASE fixture");
}

void FixtureMap::exec(const std::string& sql) { execOrThrow(database(), sql.c_str()); }

void FixtureMap::addRegion(int64_t id, std::optional<std::string> name)
{
    sqlite3_stmt* st = statement(m_region, InsertRegion);
    sqlite3_bind_int64(st, 1, id);
    bindOrNull(st, 2, name);
    stepDone(m_db.get(), st);
}

void FixtureMap::addConstellation(int64_t id, std::optional<int64_t> regionID, std::optional<std::string> name)
{
    sqlite3_stmt* st = statement(m_constellation, InsertConstellation);
    sqlite3_bind_int64(st, 1, id);
    bindOrNull(st, 2, regionID);
    bindOrNull(st, 3, name);
    stepDone(m_db.get(), st);
}

void FixtureMap::insertSystem(const SystemRow& row)
{
    sqlite3_stmt* st = statement(m_system, InsertSystem);
    sqlite3_bind_int64(st, 1, row.id);
    bindOrNull(st, 2, row.regionID);
    bindOrNull(st, 3, row.constellationID);
    bindOrNull(st, 4, row.name);
    bindOrNull(st, 5, row.x);
    bindOrNull(st, 6, row.z);
    bindOrNull(st, 7, row.luminosity);
    bindOrNull(st, 8, row.security);
    stepDone(m_db.get(), st);
}

void FixtureMap::insertJump(const JumpRow& row)
{
    sqlite3_stmt* st = statement(m_jump, InsertJump);
    bindOrNull(st, 1, row.fromRegionID);
    bindOrNull(st, 2, row.fromConstellationID);
    bindOrNull(st, 3, row.fromSolarSystemID);
    bindOrNull(st, 4, row.toSolarSystemID);
    bindOrNull(st, 5, row.toConstellationID);
    bindOrNull(st, 6, row.toRegionID);
    stepDone(m_db.get(), st);
}

void FixtureMap::addSystem(const SystemRow& row) { insertSystem(row); }

void FixtureMap::addSystem(int64_t id, std::optional<int64_t> regionID, std::optional<int64_t> constellationID,
                           std::optional<std::string> name, double x, double z, double luminosity, double security)
{
    // This overload always stores coordinates, luminosity and security; use the SystemRow form to
    // store Null in them.
    insertSystem({.id = id,
                  .regionID = regionID,
                  .constellationID = constellationID,
                  .name = std::move(name),
                  .x = x,
                  .z = z,
                  .luminosity = luminosity,
                  .security = security});
}

void FixtureMap::addJump(const JumpRow& row) { insertJump(row); }

void FixtureMap::addJump(std::optional<int64_t> fromRegionID, std::optional<int64_t> fromConstellationID,
                         std::optional<int64_t> fromSolarSystemID, std::optional<int64_t> toSolarSystemID,
                         std::optional<int64_t> toConstellationID, std::optional<int64_t> toRegionID)
{
    insertJump({fromRegionID, fromConstellationID, fromSolarSystemID, toSolarSystemID, toConstellationID, toRegionID});
}

void FixtureMap::addLink(int64_t systemA, int64_t systemB)
{
    // The scalar subqueries give Null when a system id is not in solarsystems yet; the column
    // order follows JumpRow.
    sqlite3_stmt* st = statement(m_link, R"sql(
        INSERT INTO jumps VALUES (
            (SELECT regionID FROM solarsystems WHERE solarsystemID = ?1),
            (SELECT constellationID FROM solarsystems WHERE solarsystemID = ?1),
            ?1, ?2,
            (SELECT constellationID FROM solarsystems WHERE solarsystemID = ?2),
            (SELECT regionID FROM solarsystems WHERE solarsystemID = ?2)))sql");
    // Both directions run in one savepoint: either both rows are stored or neither is.
    inTransaction([&] {
        for (auto [from, to] : {std::pair{systemA, systemB}, std::pair{systemB, systemA}}) {
            sqlite3_bind_int64(st, 1, from);
            sqlite3_bind_int64(st, 2, to);
            stepDone(m_db.get(), st);
        }
    });
}

void FixtureMap::addSystems(std::span<const SystemRow> rows)
{
    inTransaction([&] {
        for (const SystemRow& r : rows)
            insertSystem(r);
    });
}

void FixtureMap::addJumps(std::span<const JumpRow> rows)
{
    inTransaction([&] {
        for (const JumpRow& r : rows)
            insertJump(r);
    });
}

} // namespace mapmaker
