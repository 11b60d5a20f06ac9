#pragma once
// Owning handles for SQLite's connection and statement, so every path out of
// a function releases them. The reader in data/ and the writers in tools/
// share them.
#include <sqlite3.h>

#include <memory>

struct SqliteCloser {
    // close_v2 defers the close until the last statement is finalized, so the
    // order in which handles die never leaks a connection.
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct SqliteFinalizer {
    void operator()(sqlite3_stmt* st) const { sqlite3_finalize(st); }
};

using SqliteDb = std::unique_ptr<sqlite3, SqliteCloser>;
using SqliteStmt = std::unique_ptr<sqlite3_stmt, SqliteFinalizer>;
