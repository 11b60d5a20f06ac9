/*
 * Builds map databases in SQLite for the viewer. Every file gets one schema of four tables and two
 * views. FixtureMap opens a fresh file and adds rows one call at a time through insert statements
 * it prepares on first use and caches. generateMap is a seeded generator: layOut builds the
 * region, constellation and system hierarchy with positions, security and luminosity; connect
 * joins the systems into a spanning tree and then adds short extra links; write fills a ".part"
 * file in one transaction and renames it over the target. The generator's random streams are all
 * derived from the one seed, so the same seed and system count give the same map.
 */
#include "tools/mapmaker.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <unordered_set>
#include <utility>
#include <vector>

namespace mapmaker {

namespace {

// The viewer looks columns up by these exact names, dots included, so they
// are double-quoted aliases rather than whatever SQLite would derive.
constexpr const char* kSchema = R"sql(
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

// Always throws; when a handle is given, SQLite's last error text for it is appended to the
// message.
[[noreturn]] void fail(sqlite3* db, std::string_view what) {
    std::string msg(what);
    if (db) {
        msg += ": ";
        msg += sqlite3_errmsg(db);
    }
    throw std::runtime_error(msg);
}

// sqlite3_exec runs every statement in the string, so a whole script such as kSchema goes through
// one call. The error text is copied into the message before sqlite3_free releases it, and the
// failing SQL is quoted in full.
void execOrThrow(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::string msg = std::string("SQL failed: ") + (err ? err : "?") + " in: " + sql;
        sqlite3_free(err);
        throw std::runtime_error(msg);
    }
}

// Removes the database and the side files SQLite may leave next to it. Errors, including a file
// that does not exist, go into ec and are ignored.
void removeDatabaseFiles(const std::string& path) {
    std::error_code ec;
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        std::filesystem::remove(path + suffix, ec);
}

// Deletes whatever is at the path first, so the database always starts empty. sqlite3_open_v2 can
// hand back a handle even when it fails, so that handle is closed before throwing; a null handle
// means SQLite could not allocate one.
sqlite3* openNew(const std::string& path) {
    removeDatabaseFiles(path);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        std::string msg = "cannot create " + path + ": " +
                          (db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        throw std::runtime_error(msg);
    }
    return db;
}

// Length -1 makes SQLite read up to the terminating NUL. Only the first statement in sql is
// compiled.
sqlite3_stmt* prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
        fail(db, std::string("cannot prepare ") + sql);
    return st;
}

// Each overload turns an empty optional into SQL NULL, so an unknown column stays NULL in the
// file.
void bindOrNull(sqlite3_stmt* st, int i, const std::optional<int64_t>& v) {
    if (v) sqlite3_bind_int64(st, i, *v);
    else sqlite3_bind_null(st, i);
}
void bindOrNull(sqlite3_stmt* st, int i, const std::optional<double>& v) {
    if (v) sqlite3_bind_double(st, i, *v);
    else sqlite3_bind_null(st, i);
}
void bindOrNull(sqlite3_stmt* st, int i, const std::optional<std::string>& v) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the optional may be a temporary that dies
    // before the statement is stepped.
    if (v) sqlite3_bind_text(st, i, v->data(), static_cast<int>(v->size()), SQLITE_TRANSIENT);
    else sqlite3_bind_null(st, i);
}

// Reset and clear_bindings run before the result is checked, so the statement is reusable even
// after a failure. Any parameter the next row leaves unbound is then NULL and not the previous
// row's value.
void stepDone(sqlite3* db, sqlite3_stmt* st) {
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    if (rc != SQLITE_DONE) fail(db, "insert failed");
}

// The inserts give no column list, so the ?N order must match the column order in kSchema.
constexpr const char* kInsertRegion = "INSERT INTO regions VALUES (?1, ?2)";
constexpr const char* kInsertConstellation = "INSERT INTO constellations VALUES (?1, ?2, ?3)";
constexpr const char* kInsertSystem =
    "INSERT INTO solarsystems VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)";
constexpr const char* kInsertJump = "INSERT INTO jumps VALUES (?1, ?2, ?3, ?4, ?5, ?6)";

}  // namespace

// On a failed script the savepoint is rolled back and released, so no half-built schema stays and
// the caller's transaction is left usable.
void createSchema(sqlite3* db) {
    // A savepoint so this nests inside a caller's transaction or stands alone.
    execOrThrow(db, "SAVEPOINT create_schema");
    try {
        execOrThrow(db, kSchema);
    } catch (...) {
        sqlite3_exec(db, "ROLLBACK TO create_schema; RELEASE create_schema", nullptr, nullptr,
                     nullptr);
        throw;
    }
    execOrThrow(db, "RELEASE create_schema");
}

// ---------------------------------------------------------------- FixtureMap

FixtureMap::FixtureMap(const std::string& path) : path_(path) {
    db_ = openNew(path);
    try {
        // Test data: durability buys nothing, and single inserts stay fast.
        execOrThrow(db_, "PRAGMA synchronous=OFF; PRAGMA journal_mode=MEMORY");
        createSchema(db_);
    } catch (...) {
        sqlite3_close(db_);
        db_ = nullptr;
        throw;
    }
}

// A destructor must not throw, so a close failure is swallowed here; call close() directly to see
// it.
FixtureMap::~FixtureMap() {
    try {
        close();
    } catch (...) {
    }
}

// Safe to call twice, since db_ is null after the first call. The five cached statements are
// finalized first, because sqlite3_close refuses to close a handle that still has live statements.
// db_ is cleared before the throw, and sqlite3_close_v2 hands the handle to SQLite to free once it
// can.
void FixtureMap::close() {
    if (!db_) return;
    for (sqlite3_stmt** st : {&region_, &constellation_, &system_, &jump_, &link_}) {
        sqlite3_finalize(*st);
        *st = nullptr;
    }
    const int rc = sqlite3_close(db_);
    sqlite3* db = db_;
    db_ = nullptr;
    if (rc != SQLITE_OK) {
        sqlite3_close_v2(db);
        throw std::runtime_error("cannot close " + path_);
    }
}

// slot refers to one of the member pointers that close() finalizes. The statement is prepared on
// first use and reused after that, with stepDone resetting it between rows.
sqlite3_stmt* FixtureMap::statement(sqlite3_stmt*& slot, const char* sql) {
    if (!db_) throw std::logic_error("FixtureMap used after close(): " + path_);
    if (!slot) slot = prepare(db_, sql);
    return slot;
}

// A savepoint rather than BEGIN, so calls nest inside each other or inside a transaction opened
// through exec(). If work throws, every row it added is rolled back before the exception goes on.
void FixtureMap::inTransaction(const std::function<void()>& work) {
    if (!db_) throw std::logic_error("FixtureMap used after close(): " + path_);
    execOrThrow(db_, "SAVEPOINT fixture");
    try {
        work();
    } catch (...) {
        sqlite3_exec(db_, "ROLLBACK TO fixture; RELEASE fixture", nullptr, nullptr, nullptr);
        throw;
    }
    execOrThrow(db_, "RELEASE fixture");
}

void FixtureMap::exec(const std::string& sql) {
    if (!db_) throw std::logic_error("FixtureMap used after close(): " + path_);
    execOrThrow(db_, sql.c_str());
}

// Outside a transaction each insert commits on its own; addSystems and addJumps group many rows
// into one.
void FixtureMap::addRegion(int64_t id, std::optional<std::string> name) {
    sqlite3_stmt* st = statement(region_, kInsertRegion);
    sqlite3_bind_int64(st, 1, id);
    bindOrNull(st, 2, name);
    stepDone(db_, st);
}

void FixtureMap::addConstellation(int64_t id, std::optional<int64_t> regionID,
                                  std::optional<std::string> name) {
    sqlite3_stmt* st = statement(constellation_, kInsertConstellation);
    sqlite3_bind_int64(st, 1, id);
    bindOrNull(st, 2, regionID);
    bindOrNull(st, 3, name);
    stepDone(db_, st);
}

// Binds in schema column order: id, region, constellation, name, x, z, luminosity, security.
void FixtureMap::insertSystem(const SystemRow& row) {
    sqlite3_stmt* st = statement(system_, kInsertSystem);
    sqlite3_bind_int64(st, 1, row.id);
    bindOrNull(st, 2, row.regionID);
    bindOrNull(st, 3, row.constellationID);
    bindOrNull(st, 4, row.name);
    bindOrNull(st, 5, row.x);
    bindOrNull(st, 6, row.z);
    bindOrNull(st, 7, row.luminosity);
    bindOrNull(st, 8, row.security);
    stepDone(db_, st);
}

void FixtureMap::insertJump(const JumpRow& row) {
    sqlite3_stmt* st = statement(jump_, kInsertJump);
    bindOrNull(st, 1, row.fromRegionID);
    bindOrNull(st, 2, row.fromConstellationID);
    bindOrNull(st, 3, row.fromSolarSystemID);
    bindOrNull(st, 4, row.toSolarSystemID);
    bindOrNull(st, 5, row.toConstellationID);
    bindOrNull(st, 6, row.toRegionID);
    stepDone(db_, st);
}

void FixtureMap::addSystem(const SystemRow& row) { insertSystem(row); }

void FixtureMap::addSystem(int64_t id, std::optional<int64_t> regionID,
                           std::optional<int64_t> constellationID,
                           std::optional<std::string> name, double x, double z,
                           double luminosity, double security) {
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

void FixtureMap::addJump(std::optional<int64_t> fromRegionID,
                         std::optional<int64_t> fromConstellationID,
                         std::optional<int64_t> fromSolarSystemID,
                         std::optional<int64_t> toSolarSystemID,
                         std::optional<int64_t> toConstellationID,
                         std::optional<int64_t> toRegionID) {
    // The six ids go in the same order as the jumps columns, from-region through to-region.
    insertJump({fromRegionID, fromConstellationID, fromSolarSystemID, toSolarSystemID,
                toConstellationID, toRegionID});
}

// The region and constellation of each end are looked up from solarsystems, so both systems should
// be added first. A scalar subquery that finds no row yields NULL, so an unknown id leaves those
// four columns NULL. ?1 and ?2 are each reused in several places and bound once per row.
void FixtureMap::addLink(int64_t systemA, int64_t systemB) {
    sqlite3_stmt* st = statement(link_, R"sql(
        INSERT INTO jumps VALUES (
            (SELECT regionID FROM solarsystems WHERE solarsystemID = ?1),
            (SELECT constellationID FROM solarsystems WHERE solarsystemID = ?1),
            ?1, ?2,
            (SELECT constellationID FROM solarsystems WHERE solarsystemID = ?2),
            (SELECT regionID FROM solarsystems WHERE solarsystemID = ?2)))sql");
    inTransaction([&] {
        // Both directions go in one savepoint, so either both rows exist or neither does. For
        // example, addLink(5, 7) inserts 5→7 and then 7→5.
        for (auto [from, to] : {std::pair{systemA, systemB}, std::pair{systemB, systemA}}) {
            sqlite3_bind_int64(st, 1, from);
            sqlite3_bind_int64(st, 2, to);
            stepDone(db_, st);
        }
    });
}

// One savepoint for the whole span is faster than one commit per row, and it is all or nothing.
void FixtureMap::addSystems(std::span<const SystemRow> rows) {
    inTransaction([&] {
        for (const SystemRow& r : rows) insertSystem(r);
    });
}

void FixtureMap::addJumps(std::span<const JumpRow> rows) {
    inTransaction([&] {
        for (const JumpRow& r : rows) insertJump(r);
    });
}

// ---------------------------------------------------------------- generator

namespace {

// splitmix64: tiny, and unlike the std distributions its output is the same
// with every compiler and library, which the seed promise depends on.
// Only + - * / and sqrt are used on doubles below, for the same reason.
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    uint64_t next() {
        // Every call advances state_ by one fixed step, so equal seeds give equal sequences.
        uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // The top 53 bits scaled by 2^-53 give a double that is an exact multiple of 2^-53 and below
    // 1.
    double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }  // [0, 1)
    double uniform(double lo, double hi) { return lo + (hi - lo) * uniform(); }
    // Expects lo <= hi. The span hi-lo+1 is taken modulo, so between(8, 15) is 8 + next() % 8.
    int between(int lo, int hi) {  // inclusive
        return lo + static_cast<int>(next() % static_cast<uint64_t>(hi - lo + 1));
    }
    bool chance(double p) { return uniform() < p; }
    template <class T>
    void shuffle(std::vector<T>& v) {
        // Fisher–Yates from the back: slot i-1 swaps with one of slots 0..i-1.
        for (size_t i = v.size(); i > 1; --i)
            std::swap(v[i - 1], v[next() % i]);
    }

private:
    uint64_t state_;
};

struct Point {
    double x = 0, z = 0;
};

// Squared distance; callers only compare distances, so the square root is never needed.
double dist2(Point a, Point b) {
    const double dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz;
}

// Rejection sampling: points from the square outside the unit circle are drawn again, which leaves
// the kept points uniform over the disk. About π/4 of the draws are kept.
Point inDisk(Rng& rng, Point centre, double radius) {
    for (;;) {
        const double u = rng.uniform(-1, 1), v = rng.uniform(-1, 1);
        if (u * u + v * v <= 1) return {centre.x + u * radius, centre.z + v * radius};
    }
}

// Best-candidate sampling: points spread out inside the disk instead of
// clumping, which keeps stars of a constellation from sitting on each other.
std::vector<Point> spreadInDisk(Rng& rng, Point centre, double radius, int count,
                                int candidates) {
    std::vector<Point> pts;
    pts.reserve(count);
    for (int i = 0; i < count; ++i) {
        // The first point takes this single draw, because the candidate loop below is skipped
        // while pts is empty.
        Point best = inDisk(rng, centre, radius);
        double bestD = -1;
        for (int c = 0; c < candidates && !pts.empty(); ++c) {
            // Candidate 0 reuses the draw above, so a request of 12 candidates costs 12 draws and
            // not 13.
            const Point p = c == 0 ? best : inDisk(rng, centre, radius);
            double d = INFINITY;
            for (const Point& q : pts) d = std::min(d, dist2(p, q));
            // bestD starts at -1, so the first candidate is always taken. After that, the
            // candidate whose nearest placed point is farthest away wins.
            if (d > bestD) {
                bestD = d;
                best = p;
            }
        }
        pts.push_back(best);
    }
    return pts;
}

// Splits `total` into groups of lo..hi (only a total below lo gives a smaller one).
std::vector<int> splitIntoGroups(int total, int lo, int hi, Rng& rng) {
    // For example, total 20 with lo 8 and hi 15: 20 > 15, so a size is drawn, say 14; that would
    // leave 6, which is below 8, so k becomes 12; the 8 left fit in one group, giving {12, 8}. A
    // total of 5 gives {5}, and 0 gives no groups.
    std::vector<int> sizes;
    int left = total;
    while (left > 0) {
        int k = left <= hi ? left : rng.between(lo, hi);
        if (left - k > 0 && left - k < lo) k = left - lo;
        sizes.push_back(k);
        left -= k;
    }
    return sizes;
}

// Prim's algorithm over a handful of points; returns index pairs.
std::vector<std::pair<int, int>> spanningTree(const std::vector<Point>& pts) {
    // O(n²). After each vertex is added, only the distances from that new vertex are relaxed. The
    // nearest outside vertex joins next, with ties going to the lower index. Edges are (parent,
    // child) indices into pts.
    const int n = static_cast<int>(pts.size());
    std::vector<std::pair<int, int>> edges;
    if (n < 2) return edges;
    std::vector<double> best(n, INFINITY);
    std::vector<int> parent(n, -1);
    std::vector<char> in(n, 0);
    int cur = 0;
    in[0] = 1;
    for (int added = 1; added < n; ++added) {
        int next = -1;
        for (int i = 0; i < n; ++i) {
            if (in[i]) continue;
            const double d = dist2(pts[cur], pts[i]);
            if (d < best[i]) {
                best[i] = d;
                parent[i] = cur;
            }
            if (next < 0 || best[i] < best[next]) next = i;
        }
        in[next] = 1;
        edges.emplace_back(parent[next], next);
        cur = next;
    }
    return edges;
}

class NameMaker {
public:
    explicit NameMaker(uint64_t seed) : rng_(seed) {}

    // Unique among every name this maker has handed out.
    std::string unique(int minSyllables, int maxSyllables) {
        // Every 20 failed attempts the syllable limit grows by one. From attempt 100 the attempt
        // number is appended, as in "Tavo 100", so clashes soon stop.
        for (int attempt = 0;; ++attempt) {
            std::string name = make(minSyllables, maxSyllables + attempt / 20);
            if (attempt >= 100) name += " " + std::to_string(attempt);
            if (used_.insert(name).second) return name;
        }
    }

private:
    std::string syllable(bool afterVowel) {
        static constexpr const char* onsets[] = {
            "b", "d", "f", "g", "h", "j", "k", "l", "m", "n", "p", "r", "s", "t", "v",
            "z", "th", "sh", "kr", "tr", "dr", "st", "vr", "gr", "br", "ch", "qu", "y"};
        static constexpr const char* nuclei[] = {"a", "e", "i", "o", "u", "a", "e",
                                                 "o", "a", "i", "ae", "ai", "ei", "ou"};
        static constexpr const char* codas[] = {"n", "r", "l", "s", "th", "k", "m",
                                                "x", "nd", "rn", "sk", "v"};
        // A syllable is an optional onset, one nucleus and, three times in ten, a coda.
        std::string s;
        // A vowel after a vowel reads badly ("Bii"), so those always get an onset.
        if (afterVowel || rng_.chance(0.8)) s += onsets[rng_.next() % std::size(onsets)];
        s += nuclei[rng_.next() % std::size(nuclei)];
        if (rng_.chance(0.3)) s += codas[rng_.next() % std::size(codas)];
        return s;
    }

    std::string word(int syllables) {
        std::string w;
        for (int i = 0; i < syllables; ++i)
            w += syllable(!w.empty() && isVowel(w.back()));
        // Capitalises by shifting the first character; every table entry starts with a lowercase
        // ASCII letter.
        w[0] = static_cast<char>(w[0] - 'a' + 'A');
        return w;
    }

    // Only lowercase letters count, and y counts as a vowel here.
    static bool isVowel(char c) { return std::string_view("aeiouy").find(c) != std::string_view::npos; }

    std::string make(int minSyllables, int maxSyllables) {
        // Short names are commoner, as on real charts.
        const int n = rng_.chance(0.6) ? minSyllables : rng_.between(minSyllables, maxSyllables);
        const double roll = rng_.uniform();
        if (roll < 0.015) {  // "Ka'rel": the search has to cope with quotes
            std::string head = word(1);
            while (!head.empty() && !isVowel(head.back())) head.pop_back();
            if (head.empty()) head = "Ka";
            std::string tail = word(std::max(1, n - 1));
            // Lowercases the first letter so the part after the quote reads as one word, e.g.
            // "Ka'rel".
            tail[0] = static_cast<char>(tail[0] - 'A' + 'a');
            return head + "'" + tail;
        }
        if (roll < 0.03)  // two words, e.g. "Vel Tarin"
            return word(std::max(1, n - 1)) + " " + word(rng_.between(1, 2));
        return word(n);
    }

    Rng rng_;
    std::unordered_set<std::string> used_;
};

// firstConstellation and constellations give a contiguous index range into Map::constellations.
// Constellation's firstSystem and systems do the same into Map::systems. connect depends on these
// ranges being contiguous.
struct Region {
    std::string name;
    Point centre;
    double security = 0;
    int firstConstellation = 0, constellations = 0;
};

struct Constellation {
    std::string name;
    int region = 0;
    Point centre;
    double security = 0;
    int firstSystem = 0, systems = 0;
};

struct System {
    std::string name;
    int constellation = 0, region = 0;
    Point pos;
    double luminosity = 0, security = 0;
};

// Ids in the style of a real map: a distinct range per kind.
constexpr int64_t kRegionBase = 10000001, kConstellationBase = 20000001,
                  kSystemBase = 30000001;
constexpr double kMapHalfWidth = 5e17;  // the viewer divides by 6e17

// For example, roundTo(0.123456, 1e-4) gives about 0.1235.
double roundTo(double v, double step) { return std::round(v / step) * step; }

struct Map {
    std::vector<Region> regions;
    std::vector<Constellation> constellations;
    std::vector<System> systems;
    // write stores each link as two jump rows, one per direction.
    std::vector<std::pair<int, int>> links;  // system indices, each link once
};

void layOut(Map& m, int systemCount, uint64_t seed) {
    // Separate streams for shape, placement and properties, so the draws made for one never shift
    // the sequence seen by another.
    Rng shape(seed ^ 0x5157ULL), place(seed ^ 0x9a7e5ULL), props(seed ^ 0x3c0ffeeULL);
    NameMaker names(seed ^ 0xa11ceULL);

    // Hierarchy: systems in constellations of 8-15, constellations in regions of 6-12.
    const std::vector<int> perConstellation = splitIntoGroups(systemCount, 8, 15, shape);
    const std::vector<int> perRegion =
        splitIntoGroups(static_cast<int>(perConstellation.size()), 6, 12, shape);

    // Region centres on a jittered grid over a square; cells left over become gaps.
    const int nRegions = static_cast<int>(perRegion.size());
    // For example, 5 regions give a 3×3 grid. Each cell is 2/3 wide, and 4 of the 9 cells stay
    // empty.
    const int grid = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(nRegions))));
    const double cell = 2.0 / grid;  // in a unit square -1..1, scaled at the end
    std::vector<int> cells(static_cast<size_t>(grid) * grid);
    for (size_t i = 0; i < cells.size(); ++i) cells[i] = static_cast<int>(i);
    place.shuffle(cells);

    int nextConstellation = 0, nextSystem = 0;
    for (int r = 0; r < nRegions; ++r) {
        Region reg;
        reg.name = names.unique(2, 3);
        const int cx = cells[r] % grid, cz = cells[r] / grid;
        // The jitter keeps each centre within the middle half of its cell.
        reg.centre = {-1 + (cx + 0.5 + place.uniform(-0.25, 0.25)) * cell,
                      -1 + (cz + 0.5 + place.uniform(-0.25, 0.25)) * cell};
        reg.firstConstellation = nextConstellation;
        reg.constellations = perRegion[r];

        const double regionRadius = 0.5 * cell;
        const std::vector<Point> centres =
            spreadInDisk(place, reg.centre, regionRadius, reg.constellations, 12);
        // Leave visible gaps between constellations.
        const double constellationRadius =
            0.7 * regionRadius / std::sqrt(static_cast<double>(reg.constellations));
        for (int c = 0; c < reg.constellations; ++c) {
            Constellation con;
            con.name = names.unique(2, 3);
            con.region = r;
            con.centre = centres[c];
            con.firstSystem = nextSystem;
            // Systems are pushed in constellation order, so nextSystem stays equal to
            // m.systems.size() and each constellation's system range is contiguous.
            con.systems = perConstellation[nextConstellation];
            for (const Point& p : spreadInDisk(place, con.centre, constellationRadius,
                                                con.systems, 8)) {
                System sys;
                sys.name = names.unique(2, 3);
                sys.constellation = nextConstellation;
                sys.region = r;
                sys.pos = p;
                m.systems.push_back(std::move(sys));
            }
            nextSystem += con.systems;
            m.constellations.push_back(std::move(con));
            ++nextConstellation;
        }
        m.regions.push_back(std::move(reg));
    }

    // Scale so the farthest star sits exactly at the map's edge, whatever the count.
    double far = 0;
    // The largest absolute coordinate on either axis, so the whole square fits and not only a
    // circle.
    for (const System& s : m.systems) far = std::max({far, std::abs(s.pos.x), std::abs(s.pos.z)});
    const double scale = far > 0 ? kMapHalfWidth / far : 1;
    auto fit = [&](Point p) {
        // Coordinates become whole numbers; the clamp keeps rounding from passing the edge.
        return Point{std::clamp(std::round(p.x * scale), -kMapHalfWidth, kMapHalfWidth),
                     std::clamp(std::round(p.z * scale), -kMapHalfWidth, kMapHalfWidth)};
    };
    for (Region& r : m.regions) r.centre = fit(r.centre);
    for (Constellation& c : m.constellations) c.centre = fit(c.centre);
    for (System& s : m.systems) s.pos = fit(s.pos);

    // Security: high in the middle, falling to lawless at the rim, varying by
    // region, constellation and system. Clamping yields exact +-1.0; values
    // near zero are snapped to exactly 0.0.
    for (Region& r : m.regions) {
        // Distance from the map's middle as a fraction of the half-width; a corner gives about
        // 1.414.
        const double d = std::sqrt(dist2(r.centre, {})) / kMapHalfWidth;  // 0..~1.4
        // For example, a region at the middle gets 1.1 ± 0.35, and one at d = 1 gets -0.6 ± 0.35,
        // which the clamp below pulls up to at least -1.
        r.security = 1.1 - 1.7 * d + props.uniform(-0.35, 0.35);
    }
    for (Constellation& c : m.constellations)
        c.security = m.regions[c.region].security + props.uniform(-0.3, 0.3);
    for (System& s : m.systems) {
        double sec = m.constellations[s.constellation].security + props.uniform(-0.25, 0.25);
        sec = roundTo(std::clamp(sec, -1.0, 1.0), 1e-4);
        // For example, 0.00734 rounds to 0.0073 and is then set to 0.0.
        if (std::abs(sec) < 0.01) sec = 0.0;
        s.security = sec;
        // Mostly dim, a long tail of bright ones.
        const double u = props.uniform();
        // Squaring u favours small values, giving 0.05 to 22.05; 4% of systems get 8 to 60 more.
        double lum = 0.05 + 22 * u * u;
        if (props.chance(0.04)) lum += props.uniform(8, 60);
        s.luminosity = roundTo(lum, 1e-4);
    }
}

// Uniform grid over the points for nearest-neighbour look-ups.
class SpatialGrid {
public:
    // A counting sort into cells. start_[c]..start_[c+1] is the range of items_ that holds the
    // systems in cell c. For example, 300 systems at 3 per cell give a 10×10 grid; no systems
    // still gives one cell.
    SpatialGrid(const std::vector<System>& systems, double perCell) {
        const int n = static_cast<int>(systems.size());
        const double side = 2 * kMapHalfWidth;
        dim_ = std::max(1, static_cast<int>(std::sqrt(n / perCell)));
        cellSize_ = side / dim_;
        start_.assign(static_cast<size_t>(dim_) * dim_ + 1, 0);
        std::vector<int> cellOf(n);
        for (int i = 0; i < n; ++i) {
            cellOf[i] = index(cellX(systems[i].pos.x), cellX(systems[i].pos.z));
            // Counting into slot c+1 turns the running sum below into each cell's start offset.
            ++start_[cellOf[i] + 1];
        }
        for (size_t c = 1; c < start_.size(); ++c) start_[c] += start_[c - 1];
        items_.resize(n);
        // Write cursors start at each cell's offset and advance as systems are placed.
        std::vector<int> fill(start_.begin(), start_.end() - 1);
        for (int i = 0; i < n; ++i) items_[fill[cellOf[i]]++] = i;
    }

    double cellSize() const { return cellSize_; }

    // Calls f(index) for every point in the 3x3 cells around p.
    template <class F>
    void forNear(Point p, F&& f) const {
        const int cx = cellX(p.x), cz = cellX(p.z);
        for (int z = std::max(0, cz - 1); z <= std::min(dim_ - 1, cz + 1); ++z)
            for (int x = std::max(0, cx - 1); x <= std::min(dim_ - 1, cx + 1); ++x) {
                const int c = index(x, z);
                for (int k = start_[c]; k < start_[c + 1]; ++k) f(items_[k]);
            }
    }

private:
    int cellX(double v) const {
        // The clamp puts a coordinate exactly at +kMapHalfWidth into the last cell and not past
        // it.
        return std::clamp(static_cast<int>((v + kMapHalfWidth) / cellSize_), 0, dim_ - 1);
    }
    int index(int x, int z) const { return z * dim_ + x; }

    int dim_ = 1;
    double cellSize_ = 1;
    std::vector<int> start_, items_;
};

void connect(Map& m, uint64_t seed) {
    Rng rng(seed ^ 0x11e4ULL);
    const int n = static_cast<int>(m.systems.size());
    std::vector<std::vector<int>> adj(n);
    // A linear scan, since a system's adjacency list is short.
    auto linked = [&](int a, int b) {
        return std::find(adj[a].begin(), adj[a].end(), b) != adj[a].end();
    };
    auto link = [&](int a, int b) {
        adj[a].push_back(b);
        adj[b].push_back(a);
        m.links.emplace_back(a, b);
    };
    // Brute force over all pairs of the two ranges. It returns the closest system indices, or the
    // first of each range if both are empty.
    auto closestPair = [&](int firstA, int countA, int firstB, int countB) {
        std::pair<int, int> best{firstA, firstB};
        double bestD = INFINITY;
        for (int a = firstA; a < firstA + countA; ++a)
            for (int b = firstB; b < firstB + countB; ++b) {
                const double d = dist2(m.systems[a].pos, m.systems[b].pos);
                if (d < bestD) {
                    bestD = d;
                    best = {a, b};
                }
            }
        return best;
    };

    // A spanning tree built level by level: inside each constellation, between
    // the constellations of a region, between regions. Every system is reachable.
    for (const Constellation& c : m.constellations) {
        std::vector<Point> pts;
        for (int s = c.firstSystem; s < c.firstSystem + c.systems; ++s)
            pts.push_back(m.systems[s].pos);
        // Tree indices are local to pts, so each one is shifted by the constellation's first
        // system.
        for (auto [a, b] : spanningTree(pts)) link(c.firstSystem + a, c.firstSystem + b);
    }
    for (const Region& r : m.regions) {
        std::vector<Point> pts;
        for (int c = r.firstConstellation; c < r.firstConstellation + r.constellations; ++c)
            pts.push_back(m.constellations[c].centre);
        for (auto [a, b] : spanningTree(pts)) {
            const Constellation& ca = m.constellations[r.firstConstellation + a];
            const Constellation& cb = m.constellations[r.firstConstellation + b];
            // Each edge between constellation centres is made by the closest pair of their
            // systems.
            auto [sa, sb] = closestPair(ca.firstSystem, ca.systems, cb.firstSystem, cb.systems);
            link(sa, sb);
        }
    }
    {
        std::vector<Point> pts;
        for (const Region& r : m.regions) pts.push_back(r.centre);
        auto span = [&](const Region& r) {
            const Constellation& first = m.constellations[r.firstConstellation];
            const Constellation& last =
                m.constellations[r.firstConstellation + r.constellations - 1];
            // Returns the first system and the count of systems in the region. This depends on a
            // region's constellations, and their systems, being contiguous.
            return std::pair{first.firstSystem, last.firstSystem + last.systems - first.firstSystem};
        };
        for (auto [a, b] : spanningTree(pts)) {
            auto [fa, na] = span(m.regions[a]);
            auto [fb, nb] = span(m.regions[b]);
            auto [sa, sb] = closestPair(fa, na, fb, nb);
            link(sa, sb);
        }
    }

    // Extra short links make loops, so routes have alternatives: visit systems
    // in random order and join each to its nearest not-yet-linked neighbour.
    const int wantedExtra = static_cast<int>(0.4 * n + 0.5);
    constexpr size_t kMaxDegree = 6;
    SpatialGrid grid(m.systems, 3.0);
    // Extra links are at most 1.5 cells long, which the 3×3 search around each system mostly
    // covers.
    const double maxLen2 = 2.25 * grid.cellSize() * grid.cellSize();
    std::vector<int> order(n);
    for (int i = 0; i < n; ++i) order[i] = i;
    rng.shuffle(order);
    int extra = 0;
    // A second pass over the same order lets a system gain another link when the first pass
    // stopped short of the target.
    for (int pass = 0; pass < 2 && extra < wantedExtra; ++pass) {
        for (int s : order) {
            if (extra >= wantedExtra) break;
            // The cap applies only to extra links; a system whose tree links already reach six
            // gets none.
            if (adj[s].size() >= kMaxDegree) continue;
            int best = -1;
            double bestD = maxLen2;
            grid.forNear(m.systems[s].pos, [&](int t) {
                // Skipping t == s keeps self-loops out, and the linked check below keeps any link
                // from being added twice.
                if (t == s || adj[t].size() >= kMaxDegree) return;
                const double d = dist2(m.systems[s].pos, m.systems[t].pos);
                if (d < bestD && !linked(s, t)) {
                    bestD = d;
                    best = t;
                }
            });
            if (best >= 0) {
                link(s, best);
                ++extra;
            }
        }
    }
}

void write(const Map& m, const std::string& path) {
    // Build beside the target and rename, so a failed run leaves no half file.
    const std::string tmp = path + ".part";
    // The journal and syncing are off, since a failed run deletes the file anyway.
    sqlite3* db = openNew(tmp);
    // Holds every statement prepared so far, so the catch block finalizes exactly those before
    // closing the handle.
    std::vector<sqlite3_stmt*> statements;
    try {
        execOrThrow(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN");
        createSchema(db);
        // emplace_back returns a reference to the new element, so each handle is recorded before
        // it is first used.
        sqlite3_stmt* reg = statements.emplace_back(prepare(db, kInsertRegion));
        sqlite3_stmt* con = statements.emplace_back(prepare(db, kInsertConstellation));
        sqlite3_stmt* sys = statements.emplace_back(prepare(db, kInsertSystem));
        sqlite3_stmt* jump = statements.emplace_back(prepare(db, kInsertJump));
        for (size_t i = 0; i < m.regions.size(); ++i) {
            // Ids are the vector index plus the kind's base; region 0 becomes 10000001.
            sqlite3_bind_int64(reg, 1, kRegionBase + static_cast<int64_t>(i));
            // SQLITE_STATIC is enough here, because the strings in m outlive the step, and
            // stepDone clears the binding before the next row.
            sqlite3_bind_text(reg, 2, m.regions[i].name.c_str(), -1, SQLITE_STATIC);
            stepDone(db, reg);
        }
        for (size_t i = 0; i < m.constellations.size(); ++i) {
            const Constellation& c = m.constellations[i];
            sqlite3_bind_int64(con, 1, kConstellationBase + static_cast<int64_t>(i));
            sqlite3_bind_int64(con, 2, kRegionBase + c.region);
            sqlite3_bind_text(con, 3, c.name.c_str(), -1, SQLITE_STATIC);
            stepDone(db, con);
        }
        for (size_t i = 0; i < m.systems.size(); ++i) {
            const System& s = m.systems[i];
            sqlite3_bind_int64(sys, 1, kSystemBase + static_cast<int64_t>(i));
            sqlite3_bind_int64(sys, 2, kRegionBase + s.region);
            sqlite3_bind_int64(sys, 3, kConstellationBase + s.constellation);
            sqlite3_bind_text(sys, 4, s.name.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_double(sys, 5, s.pos.x);
            sqlite3_bind_double(sys, 6, s.pos.z);
            sqlite3_bind_double(sys, 7, s.luminosity);
            sqlite3_bind_double(sys, 8, s.security);
            stepDone(db, sys);
        }
        auto insertJump = [&](int from, int to) {
            const System& a = m.systems[from];
            const System& b = m.systems[to];
            sqlite3_bind_int64(jump, 1, kRegionBase + a.region);
            sqlite3_bind_int64(jump, 2, kConstellationBase + a.constellation);
            sqlite3_bind_int64(jump, 3, kSystemBase + from);
            sqlite3_bind_int64(jump, 4, kSystemBase + to);
            sqlite3_bind_int64(jump, 5, kConstellationBase + b.constellation);
            sqlite3_bind_int64(jump, 6, kRegionBase + b.region);
            stepDone(db, jump);
        };
        // Each link is written as two jump rows, one per direction.
        for (auto [a, b] : m.links) {
            insertJump(a, b);
            insertJump(b, a);
        }
        execOrThrow(db, "COMMIT");
    } catch (...) {
        for (sqlite3_stmt* st : statements) sqlite3_finalize(st);
        sqlite3_close(db);
        removeDatabaseFiles(tmp);
        throw;
    }
    for (sqlite3_stmt* st : statements) sqlite3_finalize(st);
    if (sqlite3_close(db) != SQLITE_OK) {
        sqlite3_close_v2(db);
        removeDatabaseFiles(tmp);
        throw std::runtime_error("cannot close " + tmp);
    }
    // The target and its side files are removed first; std::filesystem::rename throws
    // filesystem_error if the move fails.
    removeDatabaseFiles(path);
    std::filesystem::rename(tmp, path);
}

}  // namespace

// Needs at least one system. The fourth value returned is the number of jump rows, two per link.
GenerateSummary generateMap(const std::string& path, const GenerateOptions& options) {
    if (options.systems < 1)
        throw std::invalid_argument("a map needs at least one system, not " +
                                    std::to_string(options.systems));
    Map m;
    // layOut pushes exactly options.systems systems, so this reserve avoids any reallocation.
    m.systems.reserve(options.systems);
    layOut(m, options.systems, options.seed);
    connect(m, options.seed);
    write(m, path);
    return {static_cast<int64_t>(m.systems.size()), static_cast<int64_t>(m.constellations.size()),
            static_cast<int64_t>(m.regions.size()), 2 * static_cast<int64_t>(m.links.size())};
}

}  // namespace mapmaker
