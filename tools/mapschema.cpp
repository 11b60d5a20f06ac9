/*
 * Creates the map file's tables and views and wraps the SQLite calls that map writers repeat,
 * turning any failed call into std::runtime_error carrying SQLite's message. A caller opens a
 * fresh file with openNew, builds the tables with createSchema, prepares inserts with prepare,
 * runs each bound row with stepDone and ends with closeOrThrow. File removal ignores errors, so a
 * missing file is not a failure.
 */
#include "tools/mapschema.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace mapmaker {

namespace {

// The viewer looks columns up by these exact names, dots included, so they
// are double-quoted aliases rather than whatever SQLite would derive.
constexpr const char* Schema = R"sql(
CREATE TABLE regions        (regionID INTEGER PRIMARY KEY, name TEXT);
CREATE TABLE constellations (constellationID INTEGER PRIMARY KEY, regionID INTEGER, name TEXT);
CREATE TABLE solarsystems   (solarsystemID INTEGER PRIMARY KEY, regionID INTEGER,
                             constellationID INTEGER, name TEXT, x REAL, z REAL,
                             luminosity REAL, security REAL);
CREATE TABLE jumps          (fromRegionID INTEGER, fromConstellationID INTEGER,
                             fromSolarSystemID INTEGER, toSolarSystemID INTEGER,
                             toConstellationID INTEGER, toRegionID INTEGER);
CREATE VIEW qry_LoadStarArray AS
SELECT solarsystems.solarsystemID    AS "solarsystemID",
       solarsystems.x                AS "x",
       solarsystems.z                AS "z",
       solarsystems.name             AS "solarsystems.name",
       solarsystems.constellationID  AS "constellationID",
       constellations.name           AS "constellations.name",
       solarsystems.regionID         AS "regionID",
       regions.name                  AS "regions.name",
       solarsystems.luminosity       AS "luminosity",
       solarsystems.security         AS "security"
FROM solarsystems
LEFT JOIN constellations ON constellations.constellationID = solarsystems.constellationID
LEFT JOIN regions ON regions.regionID = solarsystems.regionID
ORDER BY solarsystems.solarsystemID;
CREATE VIEW qry_SearchList AS
SELECT solarsystems.solarsystemID    AS "solarsystemID",
       solarsystems.name             AS "solarsystems.name",
       solarsystems.security         AS "security",
       constellations.name           AS "constellations.name",
       regions.name                  AS "regions.name"
FROM solarsystems
LEFT JOIN constellations ON constellations.constellationID = solarsystems.constellationID
LEFT JOIN regions ON regions.regionID = solarsystems.regionID
ORDER BY solarsystems.solarsystemID;
)sql";

// With a null db only `what` is thrown; otherwise SQLite's latest message for that connection is
// appended after a colon.
[[noreturn]] void fail(sqlite3* db, const std::string& what)
{
    throw std::runtime_error(what + (db ? std::string(": ") + sqlite3_errmsg(db) : std::string()));
}

} // namespace

void createSchema(sqlite3* db)
{
    execOrThrow(db, "SAVEPOINT create_schema");
    try {
        execOrThrow(db, Schema);
    } catch (...) {
        // ROLLBACK TO undoes whatever part of Schema already ran, and RELEASE then drops the
        // savepoint. The result is ignored so that the original exception is the one rethrown.
        sqlite3_exec(db, "ROLLBACK TO create_schema; RELEASE create_schema", nullptr, nullptr, nullptr);
        throw;
    }
    execOrThrow(db, "RELEASE create_schema");
}

void removeSideFiles(const std::string& path)
{
    std::error_code ec;
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        std::filesystem::remove(path + suffix, ec);
}

void removeDatabaseFiles(const std::string& path)
{
    std::error_code ec;
    std::filesystem::remove(path, ec);
    removeSideFiles(path);
}

SqliteDb openNew(const std::string& path)
{
    // The side files go too, so no old journal or WAL sits beside the new file.
    removeDatabaseFiles(path);
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // The handle is wrapped before rc is checked, so a connection SQLite hands back even on
    // failure is owned when the throw below leaves.
    SqliteDb db(raw);
    // raw can still be null here, and then only sqlite3_errstr can describe rc.
    if (rc != SQLITE_OK)
        throw std::runtime_error("cannot create " + path + ": " + (raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc)));
    return db;
}

void execOrThrow(sqlite3* db, const char* sql)
{
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        // err may be null, shown as "?". The failing SQL text is added so the message names the
        // statement.
        const std::string msg = std::string("SQL failed: ") + (err ? err : "?") + " in: " + sql;
        // msg already holds a copy of err, so it is freed before the throw.
        sqlite3_free(err);
        throw std::runtime_error(msg);
    }
}

SqliteStmt prepare(sqlite3* db, const char* sql)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
        // On failure st is normally null, and finalizing null does nothing.
        sqlite3_finalize(st);
        fail(db, std::string("cannot prepare ") + sql);
    }
    return SqliteStmt(st);
}

void stepDone(sqlite3* db, sqlite3_stmt* st)
{
    const int rc = sqlite3_step(st);
    // Resetting and clearing before rc is checked leaves the statement reusable even after a
    // failed row. Any parameter the next row does not bind becomes NULL.
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    if (rc != SQLITE_DONE)
        fail(db, "insert failed");
}

// After a successful close, release only drops ownership of the closed handle. On failure db still
// owns it when the exception leaves.
void closeOrThrow(SqliteDb db, const std::string& path)
{
    // A plain close reports a failure to write the last pages; close_v2 in
    // the handle's deleter would hide it.
    if (sqlite3_close(db.get()) != SQLITE_OK)
        throw std::runtime_error("cannot close " + path + ": " + sqlite3_errmsg(db.get()));
    (void)db.release();
}

} // namespace mapmaker
