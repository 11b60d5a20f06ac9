// The two loads against the least work SQLite itself needs to hand over the
// same rows: the catalogue (open, star query, LoadSolarSystems) and the jumps
// (jump table, LoadJumps with the catalogue already in memory). Path and
// floor run alternately in the same loop; `ratio` is path / floor, and
// `read_ms` is the part of the path spent reading the result set.
#include "data/mapdata.h"
#include "tools/mapmaker.h"
#include "bench/common/quietprogress.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int Sizes[] = {5000, 32000, 200000, 1000000};

// One generated map per size for the whole process, removed at exit.
class Maps {
public:
    // Each generated file is removed when the process ends; the error code lets a file that cannot
    // be removed pass instead of throwing from the destructor.
    ~Maps()
    {
        for (const auto& [n, path] : m_paths) {
            std::error_code ec;
            std::filesystem::remove(path, ec);
        }
    }
    // Generates the map on the first request for a size and reuses the file after that; the
    // process id in the name keeps two runs at once from sharing a file.
    const std::string& path(int systems)
    {
        auto it = m_paths.find(systems);
        if (it != m_paths.end())
            return it->second;
        const auto file = std::filesystem::temp_directory_path() /
                          ("bench_load_" + std::to_string(QCoreApplication::applicationPid()) + "_" + std::to_string(systems) + ".db");
        mapmaker::generateMap(file.string(), {.systems = systems, .seed = 7});
        // The returned reference stays valid for the whole run, as std::map nodes do not move when
        // others are added.
        return m_paths.emplace(systems, file.string()).first->second;
    }

private:
    std::map<int, std::string> m_paths;
};

// A function-local static, so maps are made on demand and the destructor runs at exit, after every
// benchmark.
Maps& maps()
{
    static Maps m;
    return m;
}

// ---- The floors: bare SQLite, every column copied out ----

struct StarRow {
    // The fields follow the column order of qry_LoadStarArray, read by position 0 to 9 in
    // floorCatalogue.
    int64_t id;
    double x, z;
    std::string name;
    int64_t constellationID;
    std::string constellationName;
    int64_t regionID;
    std::string regionName;
    double luminosity, security;
};

struct JumpRow {
    int64_t fromRegion, fromConstellation, fromSystem, toSystem, toConstellation, toRegion;
};

// Owns one prepared statement: the constructor throws with SQLite's message when preparing fails,
// and the destructor finalizes it.
class Statement {
public:
    Statement(sqlite3* db, const char* sql)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_st, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(m_st); }
    sqlite3_stmt* get() const { return m_st; }

private:
    sqlite3_stmt* m_st = nullptr;
};

sqlite3* openReadOnly(const std::string& path)
{
    sqlite3* db = nullptr;
    // SQLite can hand back a handle even when opening fails, so it is closed before throwing.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        throw std::runtime_error("cannot open " + path);
    }
    return db;
}

std::string text(sqlite3_stmt* st, int c)
{
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
    // A NULL column gives an empty string; the byte count, not a terminator, sets the length.
    return std::string(t ? t : "", size_t(sqlite3_column_bytes(st, c)));
}

std::vector<StarRow> floorCatalogue(sqlite3* db)
{
    std::vector<StarRow> rows;
    Statement q(db, "SELECT * FROM qry_LoadStarArray");
    sqlite3_stmt* st = q.get();
    // Stepping stops at the first result that is not a row, which ends the loop after the last
    // row.
    while (sqlite3_step(st) == SQLITE_ROW) {
        rows.push_back({sqlite3_column_int64(st, 0), sqlite3_column_double(st, 1), sqlite3_column_double(st, 2),
                        text(st, 3), sqlite3_column_int64(st, 4), text(st, 5), sqlite3_column_int64(st, 6),
                        text(st, 7), sqlite3_column_double(st, 8), sqlite3_column_double(st, 9)});
    }
    return rows;
}

std::vector<JumpRow> floorJumps(sqlite3* db)
{
    std::vector<JumpRow> rows;
    Statement q(db, "SELECT * FROM jumps");
    sqlite3_stmt* st = q.get();
    while (sqlite3_step(st) == SQLITE_ROW) {
        rows.push_back({sqlite3_column_int64(st, 0), sqlite3_column_int64(st, 1), sqlite3_column_int64(st, 2),
                        sqlite3_column_int64(st, 3), sqlite3_column_int64(st, 4), sqlite3_column_int64(st, 5)});
    }
    return rows;
}

// ---- The benchmarks ----

using Clock = std::chrono::steady_clock;
// The screen the catalogue is scaled to, in twips.
const QSizeF Screen{19200, 12000};
double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// Turns the totals into milliseconds per iteration; ratio is taken from the totals, so the
// iteration count cancels out.
void report(benchmark::State& state, double pathSeconds, double floorSeconds, double readSeconds, size_t rows)
{
    const double n = double(state.iterations());
    state.counters["read_ms"] = readSeconds / n * 1e3;
    state.counters["path_ms"] = pathSeconds / n * 1e3;
    state.counters["floor_ms"] = floorSeconds / n * 1e3;
    state.counters["ratio"] = pathSeconds / floorSeconds;
    state.counters["rows"] = double(rows);
}

// Floor and path read the same file each iteration; the floor's time covers open and read but not
// close, the path's covers open, query and LoadSolarSystems but not CloseMapData.
void Catalogue(benchmark::State& state)
{
    const std::string& path = maps().path(int(state.range(0)));
    QuietProgress progress;
    double pathSeconds = 0, floorSeconds = 0, readSeconds = 0;
    size_t rows = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        sqlite3* db = openReadOnly(path);
        std::vector<StarRow> floorRows = floorCatalogue(db);
        benchmark::DoNotOptimize(floorRows.data());
        auto t1 = Clock::now();
        sqlite3_close(db);
        // Freeing the floor's rows outside the timed parts keeps the path from running while they
        // are still held.
        floorRows = {};

        // Each load fills a fresh MapData, as start-up does.
        auto data = std::make_unique<MapData>(progress, Screen);
        const auto t2 = Clock::now();
        data->MapDatabase = Database::Open(path);
        data->SystemRecordset = data->MapDatabase->OpenRecordset("SELECT * FROM qry_LoadStarArray");
        const auto tRead = Clock::now();
        data->LoadSolarSystems();
        benchmark::DoNotOptimize(data->SolarSystems().data());
        const auto t3 = Clock::now();
        // read_ms counts from t2 to tRead: opening the database and its star recordset.
        readSeconds += seconds(t2, tRead);
        rows = data->SolarSystems().size();
        // A load counts only if it found systems and every system got a key.
        if (rows == 0 || data->SystemKeys.Count() != rows) {
            state.SkipWithError("the catalogue did not load");
            break;
        }
        data->CloseMapData();
        data.reset();

        // Added only after the check, so a failed iteration leaves the totals untouched.
        floorSeconds += seconds(t0, t1);
        pathSeconds += seconds(t2, t3);
        state.SetIterationTime(seconds(t2, t3));
    }
    if (!state.error_occurred())
        report(state, pathSeconds, floorSeconds, readSeconds, rows);
}

// The catalogue is loaded once before the loop, and the floor reuses one connection across
// iterations.
void LoadJumps(benchmark::State& state)
{
    const std::string& path = maps().path(int(state.range(0)));
    QuietProgress progress;
    MapData data(progress, Screen);
    data.MapDatabase = Database::Open(path);
    data.SystemRecordset = data.MapDatabase->OpenRecordset("SELECT * FROM qry_LoadStarArray");
    data.LoadSolarSystems();
    sqlite3* db = openReadOnly(path);

    double pathSeconds = 0, floorSeconds = 0, readSeconds = 0;
    size_t rows = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        std::vector<JumpRow> floorRows = floorJumps(db);
        benchmark::DoNotOptimize(floorRows.data());
        auto t1 = Clock::now();
        // Kept before the rows are freed, for the check against the path's count below.
        const size_t floorCount = floorRows.size();
        floorRows = {};

        // Each iteration starts from no recordset and no jumps, cleared outside the timed part.
        data.JumpRecordset.reset();
        data.Jumps = {};
        const auto t2 = Clock::now();
        data.JumpRecordset = data.MapDatabase->OpenRecordset("SELECT * FROM jumps");
        const auto tRead = Clock::now();
        data.LoadJumps();
        benchmark::DoNotOptimize(data.Jumps.data());
        const auto t3 = Clock::now();
        rows = data.Jumps.size();
        if (rows == 0 || rows != floorCount) {
            state.SkipWithError("the jumps did not load");
            break;
        }

        floorSeconds += seconds(t0, t1);
        pathSeconds += seconds(t2, t3);
        readSeconds += seconds(t2, tRead);
        state.SetIterationTime(seconds(t2, t3));
    }
    // Reached whether the loop ends normally or at a failed check.
    sqlite3_close(db);
    data.CloseMapData();
    if (!state.error_occurred())
        report(state, pathSeconds, floorSeconds, readSeconds, rows);
}

void sizes(benchmark::internal::Benchmark* b)
{
    b->ArgName("systems");
    for (int n : Sizes)
        b->Arg(n);
    // Manual time in milliseconds, each size run for at least two seconds of it.
    b->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
}

BENCHMARK(Catalogue)->Apply(sizes);
BENCHMARK(LoadJumps)->Apply(sizes);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
