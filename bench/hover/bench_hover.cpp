// The hover step of a pointer move over the map (hit test, marker move, both
// panel captions) against a bare scan for the nearest point over the same
// systems, in the same run.
#include "app/frmmain.h"
#include "bench/common/quietprogress.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <random>

namespace {

int32_t bareNearest(const std::vector<SolarSystem>& s, double x, double y, double within)
{
    double best = within * within;
    int32_t index = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double dx = s[i].screenX - x, dy = s[i].screenY - y;
        const double d = dx * dx + dy * dy;
        if (d < best) {
            best = d;
            index = int32_t(i);
        }
    }
    return index;
}

void BM_HoverStep(benchmark::State& state)
{
    const int n = int(state.range(0));
    QuietProgress progress(QSizeF{19200, 14400});
    MapData data(progress);
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> coord(-9000, 9000);
    data.SolarSystems.resize(size_t(n));
    for (int i = 0; i < n; ++i) {
        SolarSystem& s = data.SolarSystems[size_t(i)];
        s.mapX = coord(rng);
        s.mapY = coord(rng) * 6 / 10;
        s.name = "System " + std::to_string(i);
        s.constellationName = "Constellation " + std::to_string(i / 10);
        s.regionName = "Region " + std::to_string(i / 100);
        s.security = (i % 2001 - 1000) / 1000.0;
    }
    LoadQueue loads;
    frmMain window(data, loads, [] {});
    window.resize(1600 + 200, 1000);
    window.show();
    window.view = ViewState{1.5, 0, 0};
    window.RedrawMap(false);
    const double width = window.picMap->width() * 15.0;

    // Pointer positions on stars spread over the map, so the hovered star
    // and its caption change on every move.
    std::vector<std::pair<float, float>> points;
    for (int i = 0; i < 256; ++i) {
        const SolarSystem& s = data.SolarSystems[size_t(rng() % size_t(n))];
        points.emplace_back(float(s.screenX + 7), float(s.screenY - 5));
    }

    using clock = std::chrono::steady_clock;
    double pathNs = 0, floorNs = 0;
    size_t k = 0;
    int64_t sink = 0;
    for (auto _ : state) {
        const auto [x, y] = points[k++ % points.size()];
        const auto t0 = clock::now();
        window.picMap_MouseMove(0, 0, x, y);
        const auto t1 = clock::now();
        sink += bareNearest(data.SolarSystems, x, y, width);
        const auto t2 = clock::now();
        pathNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        floorNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    benchmark::DoNotOptimize(sink);
    const double iters = double(state.iterations());
    state.counters["path_us"] = pathNs / iters / 1000;
    state.counters["scan_us"] = floorNs / iters / 1000;
    state.counters["ratio"] = pathNs / floorNs;
    state.counters["fixed_us"] = (pathNs - floorNs) / iters / 1000;
}

} // namespace

BENCHMARK(BM_HoverStep)->Arg(5000)->Arg(32000)->Arg(200000)->UseManualTime()->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
