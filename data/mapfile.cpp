#include "data/mapfile.h"

#include "data/sqlitehandles.h"
#include "data/sqliteuri.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace mapfile {

namespace {

// The first bytes of the file, or an errno when it cannot be read. The file
// is opened without blocking, so a FIFO never waits for a writer.
struct Start {
    int error = 0;
    bool regular = true;
    std::string bytes;
};

Start readStart(const std::string& path)
{
    Start s;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        s.error = errno;
        return s;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        s.regular = false;
    } else {
        s.bytes.resize(4096);
        const ssize_t n = ::pread(fd, s.bytes.data(), s.bytes.size(), 0);
        if (n < 0)
            s.error = errno;
        s.bytes.resize(n > 0 ? size_t(n) : 0);
    }
    ::close(fd);
    return s;
}

// The path as an SQLite URI; `immutable` reads it as it stands, with no lock
// taken and no file made beside it.
std::string uriOf(const std::string& path, bool immutable)
{
    return SqliteFileUri(path) + (immutable ? "?mode=ro&immutable=1" : "?mode=ro");
}

// Asks the database, read-only and without waiting for a writer, whether it
// holds the catalogue table.
std::string probeDatabase(const std::string& path, bool wal)
{
    // A WAL map with no writer's log is read as it stands (as the viewer reads
    // it), so nothing is made beside it; otherwise a writer's lock shows.
    std::error_code ec;
    const bool immutable = wal && !std::filesystem::exists(path + "-wal", ec);
    sqlite3* raw = nullptr;
    const int opened =
        sqlite3_open_v2(uriOf(path, immutable).c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    const SqliteDb db(raw);
    if (opened != SQLITE_OK)
        return "cannot be read: " + std::string(db ? sqlite3_errmsg(db.get()) : sqlite3_errstr(opened));
    sqlite3_busy_timeout(db.get(), 0);
    sqlite3_stmt* st = nullptr;
    const char* sql = "SELECT 1 FROM sqlite_master WHERE type IN ('table', 'view') AND lower(name) = 'solarsystems'";
    int rc = sqlite3_prepare_v2(db.get(), sql, -1, &st, nullptr);
    const SqliteStmt statement(st);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(st);
    switch (rc & 0xff) {
    case SQLITE_ROW: return {};
    case SQLITE_DONE: return "not a map database (no table 'solarsystems')";
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return "locked by another program";
    case SQLITE_NOTADB: return "not an SQLite file";
    case SQLITE_CORRUPT: return "a damaged SQLite file";
    default: return "cannot be read: " + std::string(sqlite3_errmsg(db.get()));
    }
}

} // namespace

bool LooksLikeCsv(const std::string& start)
{
    std::string_view text = start;
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    const auto control = [](char ch) {
        const auto c = static_cast<unsigned char>(ch);
        return (c < 32 && c != '\n' && c != '\r' && c != '\t') || c == 127;
    };
    if (text.empty() || std::any_of(text.begin(), text.end(), control))
        return false;
    const std::string_view first = text.substr(0, text.find_first_of("\r\n"));
    return first.find_first_of(",;\t") != std::string_view::npos;
}

std::string DescribeFault(const std::string& path)
{
    const Start s = readStart(path);
    if (s.error == ENOENT || s.error == ENOTDIR)
        return "no such file";
    if (s.error != 0)
        return "cannot be read: " + std::generic_category().message(s.error);
    if (!s.regular)
        return "not a regular file";
    if (s.bytes.empty())
        return "an empty file";
    static constexpr char Magic[] = "SQLite format 3"; // with its NUL, 16 bytes
    if (s.bytes.size() < sizeof Magic || std::memcmp(s.bytes.data(), Magic, sizeof Magic) != 0)
        return LooksLikeCsv(s.bytes) ? "a CSV file: convert it with starmap-import" : "not an SQLite file";
    const bool wal = s.bytes.size() >= 20 && (s.bytes[18] == 2 || s.bytes[19] == 2);
    return probeDatabase(path, wal);
}

} // namespace mapfile
