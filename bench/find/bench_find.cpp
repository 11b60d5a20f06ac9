// One keystroke in the find box (candidates, count and the systems to mark)
// against the least any find has to do: a bare memmem scan of the same folded
// arena for the same text, counting its hits. Both run alternately in the
// same loop; `ratio` is path / floor and `budget_ms` is 1.5 x floor + 1 ms.
// Also: building the index once per map, with the memory it holds.
#include "bench/common/quietprogress.h"
#include "data/mapdata.h"
#include "search/findindex.h"
#include "tools/mapmaker.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <ctime>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// This thread's CPU time: the machine is shared, and a keystroke runs on one
// thread without waiting, so CPU time is what it costs.
double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

struct Map {
    std::vector<SolarSystem> systems;
    FindIndex index;
    std::vector<std::string> texts; // 1, 2, 3 and 6 characters that occur, then one that does not
};

// Generated maps, loaded through the program's catalogue load, one per size.
Map& mapOf(int systems)
{
    static QTemporaryDir dir;
    static std::map<int, std::unique_ptr<Map>> maps;
    auto& m = maps[systems];
    if (m)
        return *m;
    m = std::make_unique<Map>();
    const std::string path = dir.filePath(QStringLiteral("map%1.mdb").arg(systems)).toStdString();
    mapmaker::generateMap(path, {.systems = systems, .seed = 7});
    QuietProgress progress;
    MapData data(progress, {19200, 14400});
    data.OpenMapData(path);
    m->systems = data.SolarSystems();
    data.CloseMapData();
    m->index.Build(m->systems);
    // Pieces of a name from the middle of the catalogue, as typed.
    const std::string& name = m->systems[m->systems.size() / 2].name;
    for (const size_t n : {size_t(1), size_t(2), size_t(3), size_t(6)})
        m->texts.push_back(name.substr(name.size() > n ? 1 : 0, n));
    m->texts.push_back("qxzjvq");
    return *m;
}

size_t floorScan(std::string_view arena, std::string_view needle)
{
    size_t hits = 0;
    const char* p = arena.data();
    const char* const end = arena.data() + arena.size();
    while (size_t(end - p) >= needle.size()) {
        const void* hit = memmem(p, size_t(end - p), needle.data(), needle.size());
        if (!hit)
            break;
        ++hits;
        p = static_cast<const char*>(hit) + needle.size();
    }
    return hits;
}

void Keystroke(benchmark::State& state)
{
    Map& m = mapOf(int(state.range(0)));
    const std::string& text = m.texts.at(size_t(state.range(1)));
    std::string folded;
    FindIndex::Fold(text, folded);
    FindResult result;
    double pathSeconds = 0, floorSeconds = 0;
    size_t floorHits = 0;
    for (auto _ : state) {
        const double t0 = threadSeconds();
        floorHits = floorScan(m.index.arena(), folded);
        benchmark::DoNotOptimize(floorHits);
        const double t1 = threadSeconds();
        m.index.Find(text, result);
        benchmark::DoNotOptimize(result.systems.data());
        const double t2 = threadSeconds();
        const double path = t2 - t1;
        pathSeconds += path;
        floorSeconds += t1 - t0;
        state.SetIterationTime(path);
    }
    const double n = double(state.iterations());
    state.counters["path_ms"] = pathSeconds / n * 1e3;
    state.counters["floor_ms"] = floorSeconds / n * 1e3;
    state.counters["ratio"] = pathSeconds / floorSeconds;
    state.counters["budget_ms"] = 1.5 * floorSeconds / n * 1e3 + 1;
    state.counters["systems_found"] = double(result.systems.size());
    state.counters["floor_hits"] = double(floorHits);
    state.SetLabel("\"" + text + "\"");
}

BENCHMARK(Keystroke)
    ->ArgNames({"systems", "text"})
    ->ArgsProduct({{200000, 1000000}, {0, 1, 2, 3, 4}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5);

void BuildIndex(benchmark::State& state)
{
    Map& m = mapOf(int(state.range(0)));
    FindIndex index;
    for (auto _ : state) {
        index.Build(m.systems);
        benchmark::DoNotOptimize(index.arena().data());
    }
    state.counters["index_MB"] = double(index.memoryBytes()) / 1e6;
    state.counters["names"] = double(index.size());
}

BENCHMARK(BuildIndex)->ArgNames({"systems"})->Arg(200000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
