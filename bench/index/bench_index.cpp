// The hover index on the map maker's maps: a query against a bare nearest
// scan over the same packed int32 positions, and the index's rebuild after a
// projection against a bare projection pass into packed arrays. Path and
// floor run alternately in the same loop; `ratio` is path / floor.
#include "bench/common/makermap.h"
#include "interact/hoverindex.h"
#include "view/raster.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <random>

namespace {

constexpr double PicW = 1600 * 15, PicH = 1000 * 15; // twips
const ViewState Views[] = {{0.25, 2540, -1000}, {1.0, 2540, -1000}, {4.0, 2540, -1000}};

struct Projected {
    const makermap::Map* map = nullptr;
    std::vector<int32_t> xs, ys;
};

// One map per size and one projection per view for the whole run.
Projected& projected(int systems, int view)
{
    static std::map<int, makermap::Map> maps;
    static std::map<std::pair<int, int>, Projected> cache;
    auto [it, fresh] = cache.try_emplace({systems, view});
    Projected& p = it->second;
    if (fresh) {
        auto m = maps.find(systems);
        if (m == maps.end())
            m = maps.emplace(systems, makermap::Load(systems)).first;
        makermap::Project(m->second.systems, Views[view], float(PicW), float(PicH), p.xs, p.ys);
        p.map = &m->second;
    }
    return p;
}

// The floor: the plainest scan for the nearest point over packed positions.
int32_t bareNearest(const std::vector<int32_t>& xs, const std::vector<int32_t>& ys, double x, double y,
                    double within)
{
    double best = within * within;
    int32_t index = 0;
    const size_t n = xs.size();
    for (size_t i = 0; i < n; ++i) {
        const double dx = xs[i] - x, dy = ys[i] - y;
        const double d = dx * dx + dy * dy;
        if (d < best) {
            best = d;
            index = int32_t(i);
        }
    }
    return index;
}

void HoverQuery(benchmark::State& state)
{
    const int n = int(state.range(0)), view = int(state.range(1));
    Projected& p = projected(n, view);
    HoverIndex index;
    index.Build(p.xs, p.ys, PicW, PicH);

    // Pointers beside stars on the picture and anywhere on it, as single-precision twips.
    std::mt19937 rng(11);
    std::vector<std::pair<float, float>> pointers;
    for (size_t i = 0; pointers.size() < 128 && i < 100000; ++i) {
        const size_t k = rng() % p.xs.size();
        if (p.xs[k] >= 0 && p.xs[k] < PicW && p.ys[k] >= 0 && p.ys[k] < PicH)
            pointers.emplace_back(float(p.xs[k] + 7), float(p.ys[k] - 5));
    }
    while (pointers.size() < 256)
        pointers.emplace_back(float(rng() % 24000), float(rng() % 15000));
    for (const auto& [x, y] : pointers)
        if (index.Nearest(x, y, PicW) != HoverIndex::Scan(p.xs, p.ys, x, y, PicW)) {
            state.SkipWithError("the index and the scan disagree");
            return;
        }

    using Clock = std::chrono::steady_clock;
    double pathNs = 0, floorNs = 0;
    int64_t sink = 0;
    size_t k = 0;
    for (auto _ : state) {
        const auto [x, y] = pointers[k++ % pointers.size()];
        const auto t0 = Clock::now();
        sink += index.Nearest(x, y, PicW);
        const auto t1 = Clock::now();
        sink += bareNearest(p.xs, p.ys, x, y, PicW);
        const auto t2 = Clock::now();
        pathNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        floorNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    benchmark::DoNotOptimize(sink);
    const double iters = double(state.iterations());
    state.counters["query_us"] = pathNs / iters / 1000;
    state.counters["scan_us"] = floorNs / iters / 1000;
    state.counters["ratio"] = pathNs / floorNs;
    size_t onPicture = 0;
    for (size_t i = 0; i < p.xs.size(); ++i)
        onPicture += p.xs[i] >= 0 && p.xs[i] < PicW && p.ys[i] >= 0 && p.ys[i] < PicH;
    state.counters["on_picture"] = double(onPicture);
}

// The bare projection into packed arrays, rounding as the program does.
void bareProject(const std::vector<SolarSystem>& s, const ViewState& v, std::vector<int32_t>& xs,
                 std::vector<int32_t>& ys)
{
    const double cx = double(float(PicW) / 2) + double(v.offsetX) * v.zoom;
    const double cy = std::nearbyint(double(float(PicH) / 2) + double(v.offsetY) * v.zoom);
    auto round = [](double d) {
        d = std::clamp(d, -2147483648.0, 2147483647.0);
        return int32_t((d + 6755399441055744.0) - 6755399441055744.0);
    };
    for (size_t i = 0; i < s.size(); ++i) {
        xs[i] = round(cx + double(s[i].mapX) * v.zoom);
        ys[i] = round(double(s[i].mapY) * v.zoom + cy);
    }
}

void HoverBuild(benchmark::State& state)
{
    const int n = int(state.range(0)), view = int(state.range(1));
    Projected& p = projected(n, view);
    HoverIndex index;
    std::vector<int32_t> xs(p.xs.size()), ys(p.ys.size());
    // One thread, or a worker per core sorting a slice each.
    WorkerPool cores;
    WorkerPool* pool = state.range(2) ? &cores : nullptr;
    index.Build(p.xs, p.ys, PicW, PicH, pool);

    using Clock = std::chrono::steady_clock;
    double pathNs = 0, floorNs = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        bareProject(p.map->systems, Views[view], xs, ys);
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();
        index.Build(p.xs, p.ys, PicW, PicH, pool);
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        floorNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        pathNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t2 - t1).count());
    }
    const double iters = double(state.iterations());
    state.counters["build_ms"] = pathNs / iters / 1e6;
    state.counters["project_ms"] = floorNs / iters / 1e6;
    state.counters["ratio"] = pathNs / floorNs;
    state.counters["workers"] = pool ? pool->size() : 1;
}

} // namespace

BENCHMARK(HoverQuery)
    ->ArgNames({"systems", "view"})
    ->ArgsProduct({{200000, 1000000}, {0, 1, 2}})
    ->UseManualTime()
    // The timer counts only the query, so a fixed count keeps the scans beside it affordable.
    ->Iterations(3000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(HoverBuild)
    ->ArgNames({"systems", "view", "pool"})
    ->ArgsProduct({{200000, 1000000}, {0, 1, 2}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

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
