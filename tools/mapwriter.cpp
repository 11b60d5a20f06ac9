#include "tools/mapwriter.h"

#include "tools/interrupted.h"
#include "tools/mapschema.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <utility>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace mapmaker {

namespace {

// Jump rows per batch insert; 6 parameters each stays far below SQLite's limit.
constexpr size_t JumpBatch = 64;

std::string batchInsertJump()
{
    std::string sql = "INSERT INTO jumps VALUES (?,?,?,?,?,?)";
    for (size_t i = 1; i < JumpBatch; ++i)
        sql += ",(?,?,?,?,?,?)";
    return sql;
}

void bindText(sqlite3_stmt* st, int i, std::string_view text)
{
    // The text outlives the step, so SQLite need not copy it.
    sqlite3_bind_text64(st, i, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

// Every parameter is bound again for the next row, so the bindings need no clearing.
void stepRow(sqlite3* db, sqlite3_stmt* st)
{
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    if (rc != SQLITE_DONE)
        throw std::runtime_error(std::string("insert failed: ") + sqlite3_errmsg(db));
}

// Holds off the interrupt signals for a scope, so that a file made in it
// is always known to the handlers that remove it.
class SignalsHeld {
public:
    SignalsHeld()
    {
        sigset_t set;
        sigemptyset(&set);
        for (int sig : {SIGINT, SIGTERM, SIGHUP})
            sigaddset(&set, sig);
        pthread_sigmask(SIG_BLOCK, &set, &m_old);
    }
    ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &m_old, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t m_old;
};

// A new file beside the target, under a name nothing had: made with O_EXCL,
// so a file of the user's that happens to bear such a name is never touched.
std::string createTemporary(const std::string& path, bool& claimed)
{
    std::random_device rd;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".part-%08x", unsigned(rd()));
        std::string name = path + suffix;
        const SignalsHeld held;
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            claimed = InterruptedCleanup::claim(name);
            return name;
        }
        if (errno != EEXIST)
            throw std::runtime_error("cannot create " + name + ": " + std::strerror(errno));
    }
    throw std::runtime_error("cannot create a temporary file beside " + path + ": every name tried was taken");
}

} // namespace

MapWriter::MapWriter(std::string path) : m_path(std::move(path)), m_temporary(createTemporary(m_path, m_claimed))
{
    try {
        // The file exists and is empty, which SQLite takes as a new database.
        sqlite3* raw = nullptr;
        const int rc = sqlite3_open_v2(m_temporary.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        m_db.reset(raw);
        if (rc != SQLITE_OK)
            throw std::runtime_error("cannot create " + m_temporary + ": " +
                                     (raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc)));
        // One transaction into a file nobody reads yet: no journal, no syncs.
        execOrThrow(m_db.get(), "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA locking_mode=EXCLUSIVE; "
                                "PRAGMA cache_size=-65536; BEGIN");
        createSchema(m_db.get());
        m_region = prepare(m_db.get(), InsertRegion);
        m_constellation = prepare(m_db.get(), InsertConstellation);
        m_system = prepare(m_db.get(), InsertSystem);
        m_jump = prepare(m_db.get(), InsertJump);
        m_jumpBatch = prepare(m_db.get(), batchInsertJump().c_str());
        m_pendingJumps.reserve(JumpBatch);
    } catch (...) {
        finalizeStatements();
        m_db.reset();
        removeTemporary();
        throw;
    }
}

MapWriter::~MapWriter()
{
    if (!m_db)
        return;
    finalizeStatements();
    m_db.reset();
    removeTemporary();
}

void MapWriter::removeTemporary()
{
    // Only the file this writer made: with the journal off SQLite adds none beside it.
    std::error_code ec;
    std::filesystem::remove(m_temporary, ec);
    releaseCleanup();
}

void MapWriter::releaseCleanup()
{
    if (m_claimed)
        InterruptedCleanup::release();
    m_claimed = false;
}

void MapWriter::finalizeStatements()
{
    for (SqliteStmt* st : {&m_region, &m_constellation, &m_system, &m_jump, &m_jumpBatch})
        st->reset();
}

void MapWriter::addRegion(int64_t id, std::string_view name)
{
    sqlite3_stmt* st = m_region.get();
    sqlite3_bind_int64(st, 1, id);
    bindText(st, 2, name);
    stepRow(m_db.get(), st);
}

void MapWriter::addConstellation(int64_t id, int64_t regionID, std::string_view name)
{
    sqlite3_stmt* st = m_constellation.get();
    sqlite3_bind_int64(st, 1, id);
    sqlite3_bind_int64(st, 2, regionID);
    bindText(st, 3, name);
    stepRow(m_db.get(), st);
}

void MapWriter::addSystem(const SystemPlace& place, std::string_view name, double x, double z, double luminosity,
                          double security)
{
    sqlite3_stmt* st = m_system.get();
    sqlite3_bind_int64(st, 1, place.system);
    sqlite3_bind_int64(st, 2, place.region);
    sqlite3_bind_int64(st, 3, place.constellation);
    bindText(st, 4, name);
    sqlite3_bind_double(st, 5, x);
    sqlite3_bind_double(st, 6, z);
    sqlite3_bind_double(st, 7, luminosity);
    sqlite3_bind_double(st, 8, security);
    stepRow(m_db.get(), st);
}

void MapWriter::addJump(const SystemPlace& from, const SystemPlace& to)
{
    m_pendingJumps.push_back({from.region, from.constellation, from.system, to.system, to.constellation, to.region});
    if (m_pendingJumps.size() == JumpBatch)
        flushJumps();
}

void MapWriter::flushJumps()
{
    // A full batch in one statement; the few left at the end one by one.
    const bool full = m_pendingJumps.size() == JumpBatch;
    sqlite3_stmt* st = full ? m_jumpBatch.get() : m_jump.get();
    int i = 1;
    for (const std::array<int64_t, 6>& row : m_pendingJumps) {
        for (int64_t v : row)
            sqlite3_bind_int64(st, i++, v);
        if (!full) {
            stepRow(m_db.get(), st);
            i = 1;
        }
    }
    if (full)
        stepRow(m_db.get(), st);
    m_pendingJumps.clear();
}

void MapWriter::addLink(const SystemPlace& a, const SystemPlace& b)
{
    addJump(a, b);
    addJump(b, a);
}

void MapWriter::commit()
{
    if (!m_db)
        throw std::logic_error("MapWriter used after commit(): " + m_path);
    try {
        flushJumps();
        execOrThrow(m_db.get(), "COMMIT");
        finalizeStatements();
        closeOrThrow(std::move(m_db), m_temporary);
    } catch (...) {
        finalizeStatements();
        m_db.reset();
        removeTemporary();
        throw;
    }
    // A journal left from an earlier writer of the target would be replayed
    // into the new file; the rename itself replaces the file in one step.
    removeSideFiles(m_path);
    std::error_code ec;
    std::filesystem::rename(m_temporary, m_path, ec);
    if (ec) {
        removeTemporary();
        throw std::runtime_error("cannot rename " + m_temporary + " to " + m_path + ": " + ec.message());
    }
    releaseCleanup();
}

} // namespace mapmaker
