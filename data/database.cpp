#include "data/database.h"

#include "data/sqlitehandles.h"
#include "data/sqliteuri.h"
#include "data/statement.h"
#include "toolkit/error.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <system_error>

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

// Checks that the path names a regular file before SQLite opens it: opening a
// FIFO would wait for a writer, and a device or a folder is no map. The check
// opens without blocking. Returns whether the database is in WAL journal mode.
bool checkMapFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        throw RuntimeError("Cannot open " + path + ": " + std::generic_category().message(errno));
    struct CloseFile {
        int fd;
        ~CloseFile() { ::close(fd); }
    } closeFile{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        throw RuntimeError("Cannot open " + path + ": " + std::generic_category().message(errno));
    if (!S_ISREG(st.st_mode))
        throw RuntimeError("Cannot open " + path + ": not a regular file");
    // The header names the journal mode: 2 in the format bytes is WAL.
    unsigned char header[20] = {};
    const ssize_t n = ::pread(fd, header, sizeof header, 0);
    return n == ssize_t(sizeof header) && std::memcmp(header, "SQLite format 3", 16) == 0 &&
           (header[18] == 2 || header[19] == 2);
}

// The path as a URI that tells SQLite the file will not change, so that it
// reads a WAL map without making the -wal and -shm files beside it (which it
// could not remove again, nor make in a read-only folder).
std::string immutableUri(const std::string& path) { return SqliteFileUri(path) + "?immutable=1"; }

// SQLite's own file layer takes paths of at most 512 bytes, far below what
// the system allows. This layer is the same one with room for any path the
// system opens; it is used for the paths that need it.
const char* longPathVfs()
{
    static const std::string name = [] {
        sqlite3_vfs* base = sqlite3_vfs_find(nullptr);
        if (!base)
            return std::string();
        static sqlite3_vfs wide = *base;
        wide.zName = "starmap-long-paths";
        wide.mxPathname = std::max(base->mxPathname, PATH_MAX);
        wide.pNext = nullptr;
        if (sqlite3_vfs_register(&wide, 0) != SQLITE_OK)
            return std::string();
        return std::string(wide.zName);
    }();
    return name.empty() ? nullptr : name.c_str();
}

// Whether a path, made absolute as SQLite makes it, is too long for its own file layer.
bool needsLongPaths(const std::string& path)
{
    sqlite3_vfs* base = sqlite3_vfs_find(nullptr);
    if (!base)
        return false;
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(path, ec);
    return (ec ? path.size() : full.native().size()) + 8 >= size_t(base->mxPathname);
}

} // namespace

struct Database::Connection {
    SqliteDb db;
};

Database::Database(std::unique_ptr<Connection> connection) : m_connection(std::move(connection)) {}

std::unique_ptr<Database> Database::Open(const std::string& path, std::chrono::milliseconds lockedWait)
{
    // A WAL map with no writer's log beside it is read as it stands. With a
    // log there (a writer at work), SQLite reads it the usual way, so the
    // writer's committed rows are seen.
    std::error_code noLog;
    const bool asItStands = checkMapFile(path) && !std::filesystem::exists(path + "-wal", noLog);
    const std::string name = asItStands ? immutableUri(path) : path;
    const int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | (asItStands ? SQLITE_OPEN_URI : 0);
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(name.c_str(), &raw, flags, needsLongPaths(path) ? longPathVfs() : nullptr);
    SqliteDb db(raw);
    if (rc != SQLITE_OK)
        throw RuntimeError("Cannot open " + path + ": " + (db ? sqlite3_errmsg(db.get()) : sqlite3_errstr(rc)));
    // A writer's lock is waited out for a while before a read fails.
    sqlite3_busy_timeout(db.get(), int(std::clamp<std::chrono::milliseconds::rep>(lockedWait.count(), 0, INT_MAX)));
    for (int args : {2, 3}) {
        if (sqlite3_create_function(db.get(), "like", args, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                    likeFunction, nullptr, nullptr) != SQLITE_OK)
            fail(db.get(), "Cannot install Like");
    }
    return std::unique_ptr<Database>(new Database(std::make_unique<Connection>(Connection{std::move(db)})));
}

Database::~Database() = default;

void Database::Close() { m_connection.reset(); }

std::unique_ptr<Recordset> Database::OpenRecordset(std::string_view statement)
{
    if (!m_connection)
        throw RuntimeError("Database is closed");
    sqlite3* const db = m_connection->db.get();
    const std::string text = sql::AdaptStatement(statement);
    sqlite3_stmt* raw = nullptr;
    const int prepared = sqlite3_prepare_v2(db, text.c_str(), int(text.size()), &raw, nullptr);
    const SqliteStmt st(raw);
    if (prepared != SQLITE_OK || !st)
        fail(db, "Statement failed [" + std::string(statement) + "]");

    std::unique_ptr<Recordset> rs(new Recordset());
    const int cols = sqlite3_column_count(st.get());
    rs->m_names.reserve(size_t(cols));
    for (int c = 0; c < cols; ++c)
        rs->m_names.emplace_back(sqlite3_column_name(st.get(), c));

    Recordset::Cell* out = nullptr;
    Recordset::Cell* chunkEnd = nullptr;
    int rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        for (int c = 0; c < cols; ++c) {
            if (out == chunkEnd) {
                rs->m_chunks.push_back(std::make_unique_for_overwrite<Recordset::Cell[]>(Recordset::ChunkCells));
                out = rs->m_chunks.back().get();
                chunkEnd = out + Recordset::ChunkCells;
            }
            Recordset::Cell& cell = *out++;
            // One column lookup per cell; the value is read at once, on this thread.
            sqlite3_value* v = sqlite3_column_value(st.get(), c);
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
        fail(db, "Reading failed [" + std::string(statement) + "]");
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
