// The invented map from generateMap: reproducible, connected, and shaped so
// the viewer's assumptions (coordinate scale, two-way jumps) hold.

#include "tests/tools/db_helpers.h"
#include "tools/mapmaker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <stdexcept>
#include <string_view>

namespace {

using testhelp::Db;
using testhelp::TempPath;

// Exercises generateMap by writing maps into temporary SQLite files, reading the tables back
// through the Db helper and checking them. The checks cover seed reproducibility, fixed-seed
// content hashes, counts per constellation and region, hierarchy ids, two-way jumps, connectivity,
// coordinate spread, value ranges and unique names. generateAndLoad copies one file's tables into
// a MapData. reachableFromFirst and linkLength then work on that copy, turning jump ids into
// positions through its indexOf map, while dump and contentHash read a file table by table in a
// fixed order. The DefaultMap fixture builds one 5,000-system map per suite in SetUpTestSuite and
// frees it in TearDownTestSuite, and its tests reach it only through a const reference.
struct MapData {
    struct System {
        int64_t id, region, constellation;
        std::string name;
        double x, z, luminosity, security;
    };
    std::vector<System> systems;
    // Jump rows hold system ids, not positions; this map turns them into positions, and its at()
    // throws if a jump names an id that has no system row.
    std::map<int64_t, size_t> indexOf;               // system id -> position in systems
    std::map<int64_t, int64_t> regionOfConstellation;
    std::set<int64_t> regions;
    // As the link test reads them: from region, from constellation, from system, to system, to
    // constellation, to region.
    std::vector<std::array<int64_t, 6>> jumps;       // columns in table order
    // sqlite3_column_int64 reads a NULL as 0, so without this count a NULL id would pass silently
    // as a zero.
    int nullsInJumps = 0;
    mapmaker::GenerateSummary summary;
};

// Generates `systems` systems from `seed` and copies every table into the returned MapData, so the
// caller reads nothing from the file afterwards.
MapData generateAndLoad(int systems, uint64_t seed) {
    TempPath file("generated");
    MapData m;
    m.summary = mapmaker::generateMap(file, {.systems = systems, .seed = seed});
    Db db(file);
    db.each("SELECT solarsystemID, regionID, constellationID, name, x, z, luminosity, security "
            "FROM solarsystems",
            [&](sqlite3_stmt* st) {
                // The position is taken before push_back, so it is the index the new system is
                // about to get; a repeated id would keep only its later index.
                m.indexOf[sqlite3_column_int64(st, 0)] = m.systems.size();
                m.systems.push_back({sqlite3_column_int64(st, 0), sqlite3_column_int64(st, 1),
                                     sqlite3_column_int64(st, 2),
                                     reinterpret_cast<const char*>(sqlite3_column_text(st, 3)),
                                     sqlite3_column_double(st, 4), sqlite3_column_double(st, 5),
                                     sqlite3_column_double(st, 6), sqlite3_column_double(st, 7)});
            });
    db.each("SELECT constellationID, regionID FROM constellations", [&](sqlite3_stmt* st) {
        m.regionOfConstellation[sqlite3_column_int64(st, 0)] = sqlite3_column_int64(st, 1);
    });
    db.each("SELECT regionID FROM regions",
            [&](sqlite3_stmt* st) { m.regions.insert(sqlite3_column_int64(st, 0)); });
    // SELECT * relies on the jumps table having its six columns in the order the array expects.
    db.each("SELECT * FROM jumps", [&](sqlite3_stmt* st) {
        std::array<int64_t, 6> row{};
        for (size_t i = 0; i < row.size(); ++i) {
            // The type is checked before the value is read, for the NULL reason given on the
            // field.
            m.nullsInJumps += sqlite3_column_type(st, int(i)) == SQLITE_NULL;
            row[i] = sqlite3_column_int64(st, int(i));
        }
        m.jumps.push_back(row);
    });
    return m;
}

// Every table, in a fixed order, as text.
std::vector<testhelp::Row> dump(const std::string& path) {
    Db db(path);
    std::vector<testhelp::Row> all;
    // Every query has an ORDER BY, so equal contents give equal dumps; jumps are ordered by rowid,
    // which makes insertion order part of the comparison.
    for (const char* sql : {"SELECT * FROM regions ORDER BY regionID",
                            "SELECT * FROM constellations ORDER BY constellationID",
                            "SELECT * FROM solarsystems ORDER BY solarsystemID",
                            "SELECT * FROM jumps ORDER BY rowid"}) {
        auto rows = db.rows(sql);
        all.insert(all.end(), rows.begin(), rows.end());
    }
    return all;
}

// Raw bytes, with no newline translation; a missing file yields an empty string.
std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// How many systems a breadth-first walk over the jumps reaches from the first one.
size_t reachableFromFirst(const MapData& m) {
    // An empty map reaches 0 systems, which still equals its size of 0.
    if (m.systems.empty()) return 0;
    std::vector<std::vector<size_t>> adj(m.systems.size());
    // Edges run only from the system column to the destination column, so full reach also depends
    // on the reverse rows being stored.
    for (const auto& j : m.jumps) adj.at(m.indexOf.at(j[2])).push_back(m.indexOf.at(j[3]));
    std::vector<char> seen(m.systems.size(), 0);
    // The queue doubles as the visit list: head walks it, and its final length is the count
    // reached. For three systems with only A->B and B->A, it ends as [A, B] and returns 2, not 3.
    std::vector<size_t> queue{0};
    seen[0] = 1;
    for (size_t head = 0; head < queue.size(); ++head)
        for (size_t next : adj[queue[head]])
            if (!seen[next]) {
                seen[next] = 1;
                queue.push_back(next);
            }
    return queue.size();
}

// Distance in the x/z plane only; MapData loads no third coordinate.
double linkLength(const MapData& m, const std::array<int64_t, 6>& j) {
    const auto& a = m.systems[m.indexOf.at(j[2])];
    const auto& b = m.systems[m.indexOf.at(j[3])];
    return std::hypot(a.x - b.x, a.z - b.z);
}

// dump equality compares table contents, while fileBytes equality also demands an identical file
// layout from the same seed; the seed-43 map need only differ somewhere.
TEST(GenerateMap, SameSeedGivesSameMapAndOtherSeedDoesNot) {
    TempPath a("a"), b("b"), c("c");
    mapmaker::generateMap(a, {.systems = 2000, .seed = 42});
    mapmaker::generateMap(b, {.systems = 2000, .seed = 42});
    mapmaker::generateMap(c, {.systems = 2000, .seed = 43});
    EXPECT_EQ(dump(a), dump(b));
    EXPECT_EQ(fileBytes(a), fileBytes(b));
    EXPECT_NE(dump(a), dump(c));
}

// Every row's text folded into one FNV-1a hash, Nulls told apart from text.
uint64_t contentHash(const std::string& path) {
    // The 64-bit FNV-1a offset basis and prime.
    uint64_t h = 14695981039346656037ULL;
    auto mix = [&](std::string_view text) {
        for (char c : text) h = (h ^ uint8_t(c)) * 1099511628211ULL;
        // A 0xff byte after every cell keeps cell boundaries in the hash, so "ab","c" and "a","bc"
        // fold differently.
        h = (h ^ 0xffU) * 1099511628211ULL;
    };
    for (const testhelp::Row& row : dump(path))
        for (const testhelp::Cell& cell : row) mix(cell ? *cell : std::string_view("\x01NULL"));
    return h;
}

// Maps already handed out must come back the same from their seed, whatever
// the code inside the generator becomes. A change here is a changed map.
TEST(GenerateMap, FixedSeedsKeepTheirMaps) {
    struct Case {
        int systems;
        uint64_t seed;
        uint64_t hash;
    };
    // The hashes are recorded results for each count and seed; a mismatch means the generated
    // content for that pair has changed.
    for (const Case& c : {Case{1, 1, 4461025254649703412ULL}, Case{37, 3, 12494510124988363283ULL},
                          Case{120, 9, 5626549025720029293ULL}, Case{5000, 77, 2487030348903164764ULL}}) {
        TempPath file("golden");
        mapmaker::generateMap(file, {.systems = c.systems, .seed = c.seed});
        EXPECT_EQ(contentHash(file), c.hash)
            << "systems = " << c.systems << ", seed = " << c.seed;
    }
}

TEST(GenerateMap, ReplacesAnExistingFile) {
    TempPath file("existing");
    { std::ofstream(file.str()) << "not a database"; }
    mapmaker::generateMap(file, {.systems = 30, .seed = 1});
    // Thirty rows show the non-database file was replaced by a fresh map.
    EXPECT_EQ(Db(file).count("SELECT COUNT(*) FROM solarsystems"), 30);
}

TEST(GenerateMap, RejectsAMapWithoutSystems) {
    TempPath file("none");
    // A request for zero systems throws before anything is written, so no file appears at the
    // path.
    EXPECT_THROW(mapmaker::generateMap(file, {.systems = 0}), std::invalid_argument);
    EXPECT_FALSE(std::filesystem::exists(file.str()));
}

std::map<int64_t, int> systemsPerConstellation(const MapData& m) {
    // Keys come from the systems table, so a constellation with no systems does not appear here.
    std::map<int64_t, int> n;
    for (const auto& s : m.systems) ++n[s.constellation];
    return n;
}

// Tiny and awkward counts: remainders that do not fill a constellation or region.
TEST(GenerateMap, SmallMapsHaveExactCountAndAreConnected) {
    for (int n : {1, 2, 7, 8, 9, 16, 17, 18, 19, 20, 21, 22, 23, 30, 95, 150}) {
        // Two seeds per count, so one lucky layout cannot pass a count by chance.
        for (uint64_t seed : {5U, 6U}) {
            SCOPED_TRACE("systems = " + std::to_string(n) + ", seed = " + std::to_string(seed));
            const MapData m = generateAndLoad(n, seed);
            ASSERT_EQ(m.systems.size(), static_cast<size_t>(n));
            EXPECT_EQ(reachableFromFirst(m), m.systems.size());
            // The count the summary reports must match the rows the table actually holds.
            EXPECT_EQ(m.summary.jumpRows, static_cast<int64_t>(m.jumps.size()));
            for (const auto& [c, k] : systemsPerConstellation(m)) {
                // Below 8 systems, k >= n with n systems in all means there is exactly one
                // constellation; for n = 7 it must hold all 7. From 8 up, every constellation
                // holds 8 to 15.
                EXPECT_GE(k, std::min(n, 8)) << "constellation " << c;
                EXPECT_LE(k, 15) << "constellation " << c;
            }
            for (const auto& s : m.systems) {
                EXPECT_LE(std::abs(s.x), 5e17);
                EXPECT_LE(std::abs(s.z), 5e17);
            }
        }
    }
}

// One 5,000-system map, the default, shared by the checks below.
class DefaultMap : public testing::Test {
protected:
    // Built once for every DefaultMap test, since generating and loading 5,000 systems is the slow
    // part.
    static void SetUpTestSuite() { map_ = new MapData(generateAndLoad(5000, 1)); }
    static void TearDownTestSuite() {
        delete map_;
        map_ = nullptr;
    }
    static const MapData& m() { return *map_; }

private:
    static inline MapData* map_ = nullptr;
};

TEST_F(DefaultMap, CountsAreAsAsked) {
    EXPECT_EQ(m().systems.size(), 5000u);
    // With each link stored as two rows, 12,000 to 16,000 rows means 1.2 to 1.6 links per system.
    EXPECT_GE(m().jumps.size(), 12000u);
    EXPECT_LE(m().jumps.size(), 16000u);
    EXPECT_EQ(m().summary.systems, 5000);
    EXPECT_EQ(m().summary.constellations, static_cast<int64_t>(m().regionOfConstellation.size()));
    EXPECT_EQ(m().summary.regions, static_cast<int64_t>(m().regions.size()));
    EXPECT_EQ(m().summary.jumpRows, static_cast<int64_t>(m().jumps.size()));

    const std::map<int64_t, int> perConstellation = systemsPerConstellation(m());
    std::map<int64_t, int> perRegion;
    // Counts constellations per region from the constellations table, not systems.
    for (const auto& [c, r] : m().regionOfConstellation) ++perRegion[r];
    // Together with the next test, which finds every system's constellation in the table, equal
    // sizes mean no constellation is left without systems.
    EXPECT_EQ(perConstellation.size(), m().regionOfConstellation.size());
    for (const auto& [c, n] : perConstellation) {
        EXPECT_GE(n, 8) << "constellation " << c;
        EXPECT_LE(n, 15) << "constellation " << c;
    }
    EXPECT_EQ(perRegion.size(), m().regions.size());
    for (const auto& [r, n] : perRegion) {
        EXPECT_GE(n, 6) << "region " << r;
        EXPECT_LE(n, 12) << "region " << r;
    }
}

TEST_F(DefaultMap, SystemsPointAtTheirConstellationAndRegion) {
    for (const auto& s : m().systems) {
        auto it = m().regionOfConstellation.find(s.constellation);
        // ASSERT stops at the first missing constellation, because it->second would then be read
        // past the end.
        ASSERT_NE(it, m().regionOfConstellation.end()) << s.name;
        EXPECT_EQ(it->second, s.region) << s.name;
    }
}

TEST_F(DefaultMap, EveryLinkIsStoredBothWaysWithMatchingIds) {
    EXPECT_EQ(m().nullsInJumps, 0);
    // A multiset keeps duplicate rows apart so they can be counted.
    std::multiset<std::pair<int64_t, int64_t>> rows;
    for (const auto& j : m().jumps) {
        ASSERT_NE(j[2], j[3]) << "jump from a system to itself";
        const auto& from = m().systems[m().indexOf.at(j[2])];
        const auto& to = m().systems[m().indexOf.at(j[3])];
        EXPECT_EQ(j[0], from.region);
        EXPECT_EQ(j[1], from.constellation);
        EXPECT_EQ(j[4], to.constellation);
        EXPECT_EQ(j[5], to.region);
        rows.insert({j[2], j[3]});
    }
    for (const auto& [from, to] : rows) {
        // For rows {1->2, 2->1, 1->2}, count(1,2) is 2 and the first check fails; count of the
        // reverse being exactly 1 gives each row one way back.
        EXPECT_EQ(rows.count({from, to}), 1u) << from << "->" << to << " stored twice";
        EXPECT_EQ(rows.count({to, from}), 1u) << from << "->" << to << " has no way back";
    }
}

TEST_F(DefaultMap, EverySystemIsReachable) {
    EXPECT_EQ(reachableFromFirst(m()), m().systems.size());
}

TEST_F(DefaultMap, CoordinatesFillTheMap) {
    // Starting the bounds at 0 keeps the origin inside them, so a map lying wholly on one side of
    // an axis gets a zero edge and fails the 4e17 floor.
    double minX = 0, maxX = 0, minZ = 0, maxZ = 0;
    for (const auto& s : m().systems) {
        minX = std::min(minX, s.x);
        maxX = std::max(maxX, s.x);
        minZ = std::min(minZ, s.z);
        maxZ = std::max(maxZ, s.z);
    }
    // Within what the viewer divides by, and spread over most of it.
    for (double edge : {-minX, maxX, -minZ, maxZ}) {
        EXPECT_LE(edge, 5e17);
        EXPECT_GE(edge, 4e17);
    }
}

TEST_F(DefaultMap, NeighboursAreNearAndConstellationsCompact) {
    std::vector<double> lengths;
    for (const auto& j : m().jumps) lengths.push_back(linkLength(m(), j));
    // Sorting lets fixed indices give the median and the 99th percentile; with 14,000 rows those
    // are indices 7,000 and 13,860.
    std::sort(lengths.begin(), lengths.end());
    // A typical link spans a tiny part of the 1e18-wide map; random pairs would be ~5e17.
    EXPECT_LT(lengths[lengths.size() / 2], 2e16);
    EXPECT_LT(lengths[lengths.size() * 99 / 100], 1e17);

    // Coordinate sums and counts per constellation give each constellation's centroid in the next
    // loop.
    std::map<int64_t, std::pair<double, double>> sum;
    std::map<int64_t, int> n;
    for (const auto& s : m().systems) {
        sum[s.constellation].first += s.x;
        sum[s.constellation].second += s.z;
        ++n[s.constellation];
    }
    for (const auto& s : m().systems) {
        const auto [sx, sz] = sum[s.constellation];
        const int k = n[s.constellation];
        // Every system must lie within 5e16 of its constellation's centroid.
        EXPECT_LT(std::hypot(s.x - sx / k, s.z - sz / k), 5e16) << s.name;
    }
}

TEST_F(DefaultMap, SecurityAndLuminosityInRange) {
    int top = 0, bottom = 0, zero = 0, bright = 0;
    for (const auto& s : m().systems) {
        EXPECT_GE(s.security, -1.0) << s.name;
        EXPECT_LE(s.security, 1.0) << s.name;
        EXPECT_GE(s.luminosity, 0.0) << s.name;
        // Exact equality counts only values stored at exactly 1, -1 and 0.
        top += s.security == 1.0;
        bottom += s.security == -1.0;
        zero += s.security == 0.0;
        bright += s.luminosity > 30;
    }
    // The exact edge values are where rounding and display code go wrong.
    EXPECT_GT(top, 0);
    EXPECT_GT(bottom, 0);
    EXPECT_GT(zero, 0);
    // Fewer than 500 of the 5,000 systems, under ten percent, may exceed 30.
    EXPECT_LT(bright, 500) << "luminosity should mostly stay within 0..30";
}

TEST_F(DefaultMap, IdsAndNamesAreUnique) {
    std::set<int64_t> ids;
    std::set<std::string> names;
    int apostrophes = 0, blanks = 0;
    for (const auto& s : m().systems) {
        EXPECT_TRUE(ids.insert(s.id).second) << s.id;
        EXPECT_TRUE(names.insert(s.name).second) << s.name;
        EXPECT_FALSE(s.name.empty());
        // The substring from the first non-blank equals the whole name only when the name starts
        // with a non-blank.
        EXPECT_EQ(s.name, s.name.substr(s.name.find_first_not_of(' '))) << "leading blank";
        // Counts names containing an apostrophe and, below, names containing a space.
        apostrophes += s.name.find('\'') != std::string::npos;
        blanks += s.name.find(' ') != std::string::npos;
    }
    // Names the search box must cope with.
    EXPECT_GT(apostrophes, 0);
    EXPECT_GT(blanks, 0);
}

}  // namespace
