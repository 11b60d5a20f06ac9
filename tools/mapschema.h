#pragma once
// The map file's schema, and the few SQLite steps every map writer takes:
// create a fresh file, run SQL, prepare and run an insert. Failures throw
// std::runtime_error carrying SQLite's message.
#include "data/sqlitehandles.h"

#include <string>

namespace mapmaker {

// Coordinates run from -MapHalfWidth to +MapHalfWidth on both axes; the
// viewer divides them by 6e17, so a whole map fits the window at zoom 1.
inline constexpr double MapHalfWidth = 5e17;

// The inserts, one per table, with their columns in table order.
inline constexpr const char* InsertRegion = "INSERT INTO regions VALUES (?1, ?2)";
inline constexpr const char* InsertConstellation = "INSERT INTO constellations VALUES (?1, ?2, ?3)";
inline constexpr const char* InsertSystem = "INSERT INTO solarsystems VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)";
inline constexpr const char* InsertJump = "INSERT INTO jumps VALUES (?1, ?2, ?3, ?4, ?5, ?6)";

// Creates the four tables and the two views the viewer reads, inside a
// savepoint so it nests in a caller's transaction or stands alone.
void createSchema(sqlite3* db);

// Removes `path` and SQLite's side files beside it; missing ones are fine.
void removeDatabaseFiles(const std::string& path);
// Removes only SQLite's side files (journal, WAL), leaving `path` itself.
void removeSideFiles(const std::string& path);

// Replaces any file at `path` with a new, empty database.
SqliteDb openNew(const std::string& path);
void execOrThrow(sqlite3* db, const char* sql);
SqliteStmt prepare(sqlite3* db, const char* sql);
// Runs a bound insert and readies the statement for the next row.
void stepDone(sqlite3* db, sqlite3_stmt* st);
// Closes the connection, throwing if SQLite could not write the file out.
void closeOrThrow(SqliteDb db, const std::string& path);

} // namespace mapmaker
