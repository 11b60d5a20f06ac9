// One route between a fixed pair of systems on a generated map, for each
// preference, through the route plan (the Route tab's logic) against its
// floor in the same run: a bare breadth-first search over plain adjacency
// arrays of the same graph, with its arrays cleared for every search.
// `ratio` is path / floor.
#include "bench/common/quietprogress.h"
#include "route/routeplan.h"
#include "tools/mapmaker.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// The floor: plain arrays, the parents cleared for every search, a stop as
// soon as the end is reached, and the path walked back.
class BareSearch {
public:
    BareSearch(std::vector<int64_t> offsets, std::vector<int32_t> edges)
        : m_offsets(std::move(offsets)), m_edges(std::move(edges)), m_parent(m_offsets.size() - 1),
          m_queue(m_offsets.size() - 1)
    {
        m_path.reserve(m_parent.size());
    }

    const std::vector<int32_t>& Find(int32_t from, int32_t to)
    {
        m_path.clear();
        std::fill(m_parent.begin(), m_parent.end(), -1);
        size_t head = 0, tail = 0;
        m_parent[size_t(from)] = from;
        m_queue[tail++] = from;
        bool found = from == to;
        while (!found && head < tail) {
            const int32_t u = m_queue[head++];
            for (int64_t e = m_offsets[size_t(u)]; e < m_offsets[size_t(u) + 1]; ++e) {
                const int32_t v = m_edges[size_t(e)];
                if (m_parent[size_t(v)] >= 0)
                    continue;
                m_parent[size_t(v)] = u;
                if (v == to) {
                    found = true;
                    break;
                }
                m_queue[tail++] = v;
            }
        }
        if (found) {
            for (int32_t s = to; s != from; s = m_parent[size_t(s)])
                m_path.push_back(s);
            m_path.push_back(from);
        }
        return m_path;
    }

    // The systems within `depth` jumps of `from`, `from` left out: a plain
    // breadth-first search with its marks cleared each time, stopping at the depth.
    size_t Reach(int32_t from, int32_t depth)
    {
        std::fill(m_parent.begin(), m_parent.end(), -1);
        size_t head = 0, tail = 0;
        m_parent[size_t(from)] = 0; // here: the hops
        m_queue[tail++] = from;
        while (head < tail) {
            const int32_t u = m_queue[head++];
            const int32_t hops = m_parent[size_t(u)];
            if (hops == depth)
                continue;
            for (int64_t e = m_offsets[size_t(u)]; e < m_offsets[size_t(u) + 1]; ++e) {
                const int32_t v = m_edges[size_t(e)];
                if (m_parent[size_t(v)] < 0) {
                    m_parent[size_t(v)] = hops + 1;
                    m_queue[tail++] = v;
                }
            }
        }
        return tail - 1;
    }

    // Hops from `from` to every system reached, -1 elsewhere (for picking the pairs).
    std::vector<int32_t> Hops(int32_t from)
    {
        std::vector<int32_t> hops(m_parent.size(), -1);
        size_t head = 0, tail = 0;
        hops[size_t(from)] = 0;
        m_queue[tail++] = from;
        while (head < tail) {
            const int32_t u = m_queue[head++];
            for (int64_t e = m_offsets[size_t(u)]; e < m_offsets[size_t(u) + 1]; ++e) {
                const int32_t v = m_edges[size_t(e)];
                if (hops[size_t(v)] < 0) {
                    hops[size_t(v)] = hops[size_t(u)] + 1;
                    m_queue[tail++] = v;
                }
            }
        }
        return hops;
    }

private:
    std::vector<int64_t> m_offsets;
    std::vector<int32_t> m_edges;
    std::vector<int32_t> m_parent;
    std::vector<int32_t> m_queue;
    std::vector<int32_t> m_path;
};

// One generated map per size, loaded as start-up loads it, kept for the run.
struct World {
    explicit World(int systems)
    {
        const auto file = std::filesystem::temp_directory_path() /
                          ("bench_route_" + std::to_string(QCoreApplication::applicationPid()) + "_" +
                           std::to_string(systems) + ".db");
        mapmaker::generateMap(file.string(), {.systems = systems, .seed = 7});
        data.OpenMapData(file.string());
        data.CloseMapData();
        std::error_code ec;
        std::filesystem::remove(file, ec);
        plan = std::make_unique<RoutePlan>(data.SolarSystems(), data.Jumps);
        bare = std::make_unique<BareSearch>(plan->graph().offsets(), plan->graph().edges());
        // The far pair: system 0 and the system it reaches last; the near
        // pair: system 0 and the first system five jumps from it.
        const std::vector<int32_t> hops = bare->Hops(0);
        int32_t farthest = 0;
        for (size_t i = 0; i < hops.size(); ++i) {
            if (hops[i] > hops[size_t(farthest)])
                farthest = int32_t(i);
            if (hops[i] == 5 && nearEnd < 0)
                nearEnd = int32_t(i);
        }
        farEnd = farthest;
        // The central system: the nearest to the middle of the map's extent.
        const auto& sys = data.SolarSystems();
        int64_t minX = INT64_MAX, maxX = INT64_MIN, minY = INT64_MAX, maxY = INT64_MIN;
        for (const SolarSystem& s : sys) {
            minX = std::min<int64_t>(minX, s.mapX);
            maxX = std::max<int64_t>(maxX, s.mapX);
            minY = std::min<int64_t>(minY, s.mapY);
            maxY = std::max<int64_t>(maxY, s.mapY);
        }
        const int64_t cx = (minX + maxX) / 2, cy = (minY + maxY) / 2;
        double best = -1;
        for (size_t i = 0; i < sys.size(); ++i) {
            const double dx = double(sys[i].mapX - cx), dy = double(sys[i].mapY - cy), d = dx * dx + dy * dy;
            if (best < 0 || d < best) {
                best = d;
                central = int32_t(i);
            }
        }
        reached = std::count_if(hops.begin(), hops.end(), [](int32_t h) { return h >= 0; });
    }

    QuietProgress progress;
    MapData data{progress, QSizeF{19200, 12000}};
    std::unique_ptr<RoutePlan> plan;
    std::unique_ptr<BareSearch> bare;
    int32_t farEnd = -1, nearEnd = -1, central = 0;
    int64_t reached = 0;
};

World& world(int systems)
{
    static std::map<int, std::unique_ptr<World>> worlds;
    auto& w = worlds[systems];
    if (!w)
        w = std::make_unique<World>(systems);
    return *w;
}

void Route(benchmark::State& state)
{
    World& w = world(int(state.range(0)));
    const bool far = state.range(1) != 0;
    const auto preference = RoutePreference(state.range(2));
    const int32_t from = 0, to = far ? w.farEnd : w.nearEnd;
    if (to < 0) {
        state.SkipWithError("no pair on this map");
        return;
    }
    RoutePlan& plan = *w.plan;
    plan.ClearWaypoints();
    plan.AddWaypoint(from);
    plan.AddWaypoint(to);

    double pathSeconds = 0, floorSeconds = 0;
    size_t floorJumps = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        plan.SetPreference(preference);
        benchmark::DoNotOptimize(plan.Route().systems.data());
        const auto t1 = Clock::now();
        floorJumps = w.bare->Find(from, to).size() - 1;
        const auto t2 = Clock::now();
        pathSeconds += seconds(t0, t1);
        floorSeconds += seconds(t1, t2);
        state.SetIterationTime(seconds(t0, t1));
    }
    if (plan.Route().status != RouteResult::Found) {
        state.SkipWithError("no route found");
        return;
    }
    if (preference == RoutePreference::Shortest && size_t(plan.Route().jumps) != floorJumps) {
        state.SkipWithError("the route is not as short as the floor's");
        return;
    }
    const double n = double(state.iterations());
    state.counters["path_ms"] = pathSeconds / n * 1e3;
    state.counters["floor_ms"] = floorSeconds / n * 1e3;
    state.counters["ratio"] = pathSeconds / floorSeconds;
    state.counters["jumps"] = plan.Route().jumps;
    state.counters["floor_jumps"] = double(floorJumps);
    state.counters["reached"] = double(w.reached);
}

void cases(benchmark::internal::Benchmark* b, int far)
{
    b->ArgNames({"systems", "far", "preference"});
    for (int systems : {200000, 1000000})
        for (int preference : {0, 1, 2})
            b->Args({systems, far, preference});
    b->UseManualTime()->Unit(benchmark::kMillisecond);
}

// Fixed counts: a near route takes microseconds while its floor clears the
// whole map's arrays, so a minimum time on the route alone would run for minutes.
BENCHMARK(Route)->Apply([](benchmark::internal::Benchmark* b) { cases(b, 1); })->Iterations(30);
BENCHMARK(Route)->Apply([](benchmark::internal::Benchmark* b) { cases(b, 0); })->Iterations(2000);

// A long plan edited: 300 waypoints spread over the map, one moved up in each
// iteration, a different one each time so that no leg is known yet. A move
// touches three legs, so the floor is the bare search of those three legs;
// `all_legs_ms` is what searching every leg again costs (a change of
// preference), for comparison.
void RouteEdit(benchmark::State& state)
{
    World& w = world(int(state.range(0)));
    RoutePlan& plan = *w.plan;
    const int32_t n = w.plan->graph().systemCount();
    constexpr int32_t Waypoints = 300;
    plan.ClearWaypoints();
    plan.SetPreference(RoutePreference::Shortest);
    for (int32_t k = 0; k < Waypoints; ++k)
        plan.AddWaypoint(int32_t(int64_t(k) * n / Waypoints));
    if (plan.Route().status != RouteResult::Found) {
        state.SkipWithError("no route found");
        return;
    }

    double pathSeconds = 0, floorSeconds = 0;
    const int64_t searchedBefore = plan.LegsSearched();
    size_t step = 0;
    for (auto _ : state) {
        const size_t row = 2 + (step++ * 37) % size_t(Waypoints - 3);
        const std::vector<int32_t> wp = plan.Waypoints();
        const auto t0 = Clock::now();
        plan.MoveUp(row);
        benchmark::DoNotOptimize(plan.Route().systems.data());
        const auto t1 = Clock::now();
        // The legs the move made: before, across and after the swapped pair.
        for (auto [a, b] : {std::pair{wp[row - 2], wp[row]}, std::pair{wp[row], wp[row - 1]},
                            std::pair{wp[row - 1], wp[row + 1]}})
            benchmark::DoNotOptimize(w.bare->Find(a, b).data());
        const auto t2 = Clock::now();
        pathSeconds += seconds(t0, t1);
        floorSeconds += seconds(t1, t2);
        state.SetIterationTime(seconds(t0, t1));
    }
    const int64_t searched = plan.LegsSearched() - searchedBefore;
    const auto t0 = Clock::now();
    plan.SetPreference(RoutePreference::Shortest);
    const auto t1 = Clock::now();
    const double iterations = double(state.iterations());
    state.counters["path_ms"] = pathSeconds / iterations * 1e3;
    state.counters["floor_ms"] = floorSeconds / iterations * 1e3;
    state.counters["ratio"] = pathSeconds / floorSeconds;
    state.counters["all_legs_ms"] = seconds(t0, t1) * 1e3;
    state.counters["legs_per_edit"] = double(searched) / iterations;
    state.counters["route_systems"] = double(plan.Route().systems.size());
}
BENCHMARK(RouteEdit)->ArgName("systems")->Arg(200000)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

// The reach of the central system within 5, 20 and 50 jumps through the
// route plan (no avoided system) against the bare search stopping at the
// same depth.
void Reach(benchmark::State& state)
{
    World& w = world(int(state.range(0)));
    const auto depth = int32_t(state.range(1));
    RoutePlan& plan = *w.plan;
    std::vector<int32_t> reached;
    double pathSeconds = 0, floorSeconds = 0;
    size_t floorCount = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        plan.Reach(w.central, depth, reached);
        benchmark::DoNotOptimize(reached.data());
        const auto t1 = Clock::now();
        floorCount = w.bare->Reach(w.central, depth);
        const auto t2 = Clock::now();
        pathSeconds += seconds(t0, t1);
        floorSeconds += seconds(t1, t2);
        state.SetIterationTime(seconds(t0, t1));
    }
    if (reached.size() != floorCount) {
        state.SkipWithError("the reach differs from the floor's");
        return;
    }
    const double n = double(state.iterations());
    state.counters["path_ms"] = pathSeconds / n * 1e3;
    state.counters["floor_ms"] = floorSeconds / n * 1e3;
    state.counters["ratio"] = pathSeconds / floorSeconds;
    state.counters["reached"] = double(reached.size());
}
BENCHMARK(Reach)
    ->ArgNames({"systems", "jumps"})
    ->ArgsProduct({{1000000}, {5, 20, 50}})
    ->Iterations(500)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
