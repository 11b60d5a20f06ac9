#include "data/database.h"

#include "toolkit/error.h"
#include "data/statement.h"

#include <sqlite3.h>

namespace {

[[noreturn]] void fail(sqlite3* db, const std::string& what)
{
    throw RuntimeError(what + (db ? std::string(": ") + sqlite3_errmsg(db) : std::string()));
}

// like(pattern, text): the program's own pattern language replaces SQLite's.
void likeFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (argc < 2 || sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    auto* pattern = static_cast<sql::LikePattern*>(sqlite3_get_auxdata(ctx, 0));
    if (!pattern) {
        const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
        pattern = new sql::LikePattern(std::string_view(p, size_t(sqlite3_value_bytes(argv[0]))));
        sqlite3_set_auxdata(ctx, 0, pattern, [](void* v) { delete static_cast<sql::LikePattern*>(v); });
        // set_auxdata may have freed it already when it could not keep it.
        pattern = static_cast<sql::LikePattern*>(sqlite3_get_auxdata(ctx, 0));
        if (!pattern) {
            const sql::LikePattern once(std::string_view(p, size_t(sqlite3_value_bytes(argv[0]))));
            const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
            sqlite3_result_int(ctx, once.matches(std::string_view(t, size_t(sqlite3_value_bytes(argv[1])))));
            return;
        }
    }
    const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
    sqlite3_result_int(ctx, pattern->matches(std::string_view(t, size_t(sqlite3_value_bytes(argv[1])))));
}

} // namespace

std::unique_ptr<Database> Database::Open(const std::string& path)
{
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const std::string msg = "Cannot open " + path + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close(db);
        throw RuntimeError(msg);
    }
    std::unique_ptr<Database> result(new Database(db));
    for (int args : {2, 3}) {
        if (sqlite3_create_function(db, "like", args, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, likeFunction,
                                    nullptr, nullptr) != SQLITE_OK)
            fail(db, "Cannot install Like");
    }
    return result;
}

Database::~Database() { Close(); }

void Database::Close()
{
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

std::unique_ptr<Recordset> Database::OpenRecordset(std::string_view statement)
{
    if (!m_db)
        throw RuntimeError("Database is closed");
    const std::string text = sql::AdaptStatement(statement);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(m_db, text.c_str(), int(text.size()), &st, nullptr) != SQLITE_OK || !st) {
        sqlite3_finalize(st);
        fail(m_db, "Statement failed [" + std::string(statement) + "]");
    }
    struct Finalize {
        sqlite3_stmt* s;
        ~Finalize() { sqlite3_finalize(s); }
    } guard{st};

    std::unique_ptr<Recordset> rs(new Recordset());
    const int cols = sqlite3_column_count(st);
    rs->m_names.reserve(size_t(cols));
    for (int c = 0; c < cols; ++c)
        rs->m_names.emplace_back(sqlite3_column_name(st, c));

    Recordset::Cell* out = nullptr;
    Recordset::Cell* chunkEnd = nullptr;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        for (int c = 0; c < cols; ++c) {
            if (out == chunkEnd) {
                rs->m_chunks.push_back(std::make_unique_for_overwrite<Recordset::Cell[]>(Recordset::ChunkCells));
                out = rs->m_chunks.back().get();
                chunkEnd = out + Recordset::ChunkCells;
            }
            Recordset::Cell& cell = *out++;
            // One column lookup per cell; the value is read at once, on this thread.
            sqlite3_value* v = sqlite3_column_value(st, c);
            switch (sqlite3_value_type(v)) {
            case SQLITE_INTEGER:
                cell.type = Value::Type::Integer;
                cell.i = sqlite3_value_int64(v);
                break;
            case SQLITE_FLOAT:
                cell.type = Value::Type::Real;
                cell.d = sqlite3_value_double(v);
                break;
            case SQLITE_NULL:
                cell.type = Value::Type::Null;
                cell.i = 0;
                break;
            default: {
                const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
                const int n = sqlite3_value_bytes(v);
                cell.type = Value::Type::Text;
                cell.s.off = uint32_t(rs->m_text.size());
                cell.s.len = uint32_t(n);
                rs->m_text.append(t, size_t(n));
                break;
            }
            }
        }
        ++rs->m_rows;
    }
    if (rc != SQLITE_DONE)
        fail(m_db, "Reading failed [" + std::string(statement) + "]");
    rs->m_seen = rs->m_rows > 0 ? 1 : 0;
    return rs;
}

void Recordset::notOpen() { throw RuntimeError("Object invalid or no longer set"); }

void Recordset::noCurrentRecord() { throw RuntimeError("No current record"); }

void Recordset::noSuchColumn() { throw RuntimeError("Item not found in this collection"); }

int Recordset::fieldIndex(std::string_view name) const
{
    for (size_t i = 0; i < m_names.size(); ++i)
        if (m_names[i] == name)
            return int(i);
    throw RuntimeError("Item not found in this collection: " + std::string(name));
}

void Recordset::MoveLast()
{
    checkOpen();
    if (m_rows == 0)
        throw RuntimeError("No current record");
    m_pos = m_rows - 1;
    m_seen = m_rows;
}

void Recordset::MoveFirst()
{
    checkOpen();
    if (m_rows == 0)
        throw RuntimeError("No current record");
    m_pos = 0;
}

void Recordset::Close()
{
    m_open = false;
    m_chunks.clear();
    m_chunks.shrink_to_fit();
    m_text = {};
    m_rows = 0;
    m_pos = 0;
}
