#pragma once

// Small read-side helpers for checking map databases in tests.

#include "data/sqlitehandles.h"
#include "tests/fixtures/tempdir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace testhelp {

// A map file's path in a fresh folder of its own; the folder goes, with the
// file and whatever journal or part file the tools left beside it, when done.
class TempPath {
public:
    explicit TempPath(const std::string& stem) : m_path(m_dir.file(stem + ".mdb")) {}
    TempPath(const TempPath&) = delete;
    TempPath& operator=(const TempPath&) = delete;
    const std::string& str() const { return m_path; }
    operator const std::string&() const { return m_path; }

private:
    TempDir m_dir;
    std::string m_path;
};

using Cell = std::optional<std::string>;  // nullopt for Null
using Row = std::vector<Cell>;

class Db {
public:
    explicit Db(const std::string& path) {
        sqlite3* db = nullptr;
        const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        m_db.reset(db);
        if (rc != SQLITE_OK)
            throw std::runtime_error("cannot open " + path + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
    }
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    // Runs `sql` and calls f(stmt) per row.
    template <class F>
    void each(const std::string& sql, F&& f) const {
        const SqliteStmt st = prepare(sql);
        int rc;
        while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) f(st.get());
        if (rc != SQLITE_DONE) throw std::runtime_error("step failed: " + sql);
    }

    // Every row as text; %.17g keeps every bit of a double, so equal text means equal values.
    std::vector<Row> rows(const std::string& sql) const {
        std::vector<Row> out;
        each(sql, [&](sqlite3_stmt* st) {
            Row row;
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                switch (sqlite3_column_type(st, i)) {
                case SQLITE_NULL: row.emplace_back(); break;
                case SQLITE_FLOAT: {
                    char buf[40];
                    std::snprintf(buf, sizeof buf, "%.17g", sqlite3_column_double(st, i));
                    row.emplace_back(buf);
                    break;
                }
                default:
                    row.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
                }
            }
            out.push_back(std::move(row));
        });
        return out;
    }

    int64_t count(const std::string& sql) const {
        int64_t n = 0;
        each(sql, [&](sqlite3_stmt* st) { n = sqlite3_column_int64(st, 0); });
        return n;
    }

    std::vector<std::string> columnNames(const std::string& sql) const {
        const SqliteStmt st = prepare(sql);
        std::vector<std::string> names;
        for (int i = 0; i < sqlite3_column_count(st.get()); ++i) names.emplace_back(sqlite3_column_name(st.get(), i));
        return names;
    }

private:
    SqliteStmt prepare(const std::string& sql) const {
        sqlite3_stmt* st = nullptr;
        const int rc = sqlite3_prepare_v2(m_db.get(), sql.c_str(), -1, &st, nullptr);
        SqliteStmt owned(st);
        if (rc != SQLITE_OK)
            throw std::runtime_error("cannot prepare " + sql + ": " + sqlite3_errmsg(m_db.get()));
        return owned;
    }
    SqliteDb m_db;
};

}  // namespace testhelp
