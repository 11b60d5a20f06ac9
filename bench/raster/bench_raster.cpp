// The banded raster against the single-core drawing of the same picture on
// the map maker's maps: clear, jumps (unless stars only), stars, from the
// same projection. Path and floor run alternately in the same loop; `ratio`
// is banded / single core.
//
// Density: the density picture on every core against one core's stars-only
// raster of the same picture (the same stars, their colours, at the fitted
// view where every system is on it), in the same loop; `ratio` is density /
// stars only. Each run first checks that one worker and every core draw the
// same density picture.
#include "bench/common/makermap.h"
#include "view/colors.h"
#include "view/fitview.h"
#include "view/mapdrawing.h"
#include "view/raster.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

namespace {

// CPU seconds of the process (every core) or of the calling thread: on a
// loaded machine wall time also counts the time spent waiting for a core.
double cpuSeconds(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

constexpr int PicW = 1600, PicH = 1000;
const ViewState Views[] = {{0.25, 2540, -1000}, {1.0, 2540, -1000}};
const std::array<uint32_t, 3> JumpColours{0x0000ff, 0x00ff00, 0xff0000};

struct Projected {
    makermap::Map map;
    std::vector<int32_t> xs, ys;
    ScreenPositions positions; // the same, as the single-core drawing takes them
};

Projected& projected(int systems, int view)
{
    static std::map<std::pair<int, int>, Projected> cache;
    // One map in memory at a time: at a million systems each is large.
    if (cache.find({systems, view}) == cache.end()) {
        makermap::Map map;
        for (auto& [key, p] : cache)
            if (key.first == systems)
                map = p.map;
        cache.clear();
        if (map.systems.empty())
            map = makermap::Load(systems);
        Projected& p = cache[{systems, view}];
        p.map = std::move(map);
        makermap::Project(p.map.systems, Views[view], float(PicW * 15), float(PicH * 15), p.xs, p.ys);
        p.positions.resize(p.xs.size());
        for (size_t i = 0; i < p.xs.size(); ++i)
            p.positions.set(i, p.xs[i], p.ys[i]);
    }
    return cache[{systems, view}];
}

void Raster(benchmark::State& state)
{
    const int n = int(state.range(0)), view = int(state.range(1));
    const bool skipJumps = state.range(2) != 0;
    Projected& p = projected(n, view);
    PictureBox pic;
    pic.resize(PicW, PicH);
    pic.setBackColor(0);
    pic.Cls();
    const std::array<bool, 3> shown{true, true, true};
    auto single = [&] {
        pic.Cls();
        if (!skipJumps)
            DrawJumps(pic, p.positions, p.map.jumps, JumpColours, shown);
        DrawSystems(pic, p.map.systems, p.positions, 0);
    };

    // One band on the calling thread (the packed layout alone), or a band per core.
    BandRaster raster(state.range(3) ? 0 : 1);
    const QRgb star = PictureBox::ToQRgb(DefaultStarColor);
    RasterScene scene;
    scene.xs = p.xs;
    scene.ys = p.ys;
    scene.scale = pic.devicePixelsPerTwip();
    scene.clear = true;
    scene.background = PictureBox::ToQRgb(0);
    if (!skipJumps)
        scene.jumps = p.map.jumps;
    scene.jumpColours = {PictureBox::ToQRgb(JumpColours[0]), PictureBox::ToQRgb(JumpColours[1]),
                         PictureBox::ToQRgb(JumpColours[2])};
    scene.starColours = std::span<const QRgb>(&star, 1);
    QImage banded(pic.image().size(), QImage::Format_RGB32);

    single();
    raster.Draw(banded, scene);
    if (banded != pic.image()) {
        state.SkipWithError("the bands draw a different picture");
        return;
    }

    using Clock = std::chrono::steady_clock;
    double pathSeconds = 0, floorSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        single();
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();
        raster.Draw(banded, scene);
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        const double path = std::chrono::duration<double>(t2 - t1).count();
        pathSeconds += path;
        floorSeconds += std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(path);
    }
    const double iters = double(state.iterations());
    state.counters["banded_ms"] = pathSeconds / iters * 1e3;
    state.counters["single_ms"] = floorSeconds / iters * 1e3;
    state.counters["ratio"] = pathSeconds / floorSeconds;
    state.counters["workers"] = raster.workers();
    state.counters["jumps"] = double(p.map.jumps.size());
    state.SetLabel(skipJumps ? "stars only" : "jumps + stars");
}

BENCHMARK(Raster)
    ->ArgNames({"systems", "view", "skipJumps", "cores"})
    ->ArgsProduct({{200000, 1000000}, {0, 1}, {0, 1}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

// The fitted view of a map, projected, once per size.
Projected& fitted(int systems)
{
    static std::map<int, Projected> cache;
    if (cache.find(systems) == cache.end()) {
        cache.clear();
        Projected& p = cache[systems];
        p.map = makermap::Load(systems);
        ViewState view{0.25, 2540, -1000};
        static_assert(sizeof(SolarSystem) % sizeof(int32_t) == 0);
        FitView(view, &p.map.systems[0].mapX, &p.map.systems[0].mapY, p.map.systems.size(),
                sizeof(SolarSystem) / sizeof(int32_t), float(PicW * 15), float(PicH * 15));
        makermap::Project(p.map.systems, view, float(PicW * 15), float(PicH * 15), p.xs, p.ys);
    }
    return cache[systems];
}

void Density(benchmark::State& state)
{
    const int n = int(state.range(0)), display = int(state.range(1));
    Projected& p = fitted(n);
    std::vector<double> values;
    for (const SolarSystem& s : p.map.systems)
        values.push_back(display == 2 ? s.security : s.luminosity);
    const QRgb defaultStar = PictureBox::ToQRgb(DefaultStarColor);
    const std::vector<QRgb> colours =
        display == 0 ? std::vector<QRgb>{defaultStar} : StarColours(values, display == 1 ? 0 : 1);

    RasterScene scene;
    scene.xs = p.xs;
    scene.ys = p.ys;
    scene.scale = 1.0 / 15.0;
    scene.clear = true;
    scene.background = PictureBox::ToQRgb(0);
    scene.starColours = colours;
    RasterScene plainScene = scene;
    scene.density = true;

    BandRaster oneCore(1), everyCore(0);
    QImage plain(PicW, PicH, QImage::Format_RGB32), density(PicW, PicH, QImage::Format_RGB32);
    oneCore.Draw(density, scene);
    const QImage oneCoreDensity = density.copy();
    everyCore.Draw(density, scene);
    if (density != oneCoreDensity) {
        state.SkipWithError("the cores draw a different density picture");
        return;
    }

    using Clock = std::chrono::steady_clock;
    double pathSeconds = 0, floorSeconds = 0, pathCpu = 0, pathMainCpu = 0, floorCpu = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const double c0 = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        oneCore.Draw(plain, plainScene);
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();
        const double c1 = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID), m1 = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        everyCore.Draw(density, scene);
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        const double c2 = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID), m2 = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        const double path = std::chrono::duration<double>(t2 - t1).count();
        pathSeconds += path;
        floorSeconds += std::chrono::duration<double>(t1 - t0).count();
        floorCpu += c1 - c0;
        pathCpu += c2 - c1;
        pathMainCpu += m2 - m1;
        state.SetIterationTime(path);
    }
    const double iters = double(state.iterations());
    state.counters["density_ms"] = pathSeconds / iters * 1e3;
    state.counters["stars_ms"] = floorSeconds / iters * 1e3;
    state.counters["ratio"] = pathSeconds / floorSeconds;
    // CPU time: the density's on every core together and on the calling
    // thread alone, against the stars-only raster's; with every core free
    // the wall time lies between the per-core share and the sum.
    state.counters["density_cpu_ms"] = pathCpu / iters * 1e3;
    state.counters["density_main_cpu_ms"] = pathMainCpu / iters * 1e3;
    state.counters["stars_cpu_ms"] = floorCpu / iters * 1e3;
    state.counters["cpu_ratio_per_core"] = pathCpu / everyCore.workers() / floorCpu;
    state.counters["workers"] = everyCore.workers();
    state.SetLabel(display == 0 ? "default" : display == 1 ? "luminosity" : "security");
}

BENCHMARK(Density)
    ->ArgNames({"systems", "display"})
    ->ArgsProduct({{200000, 1000000}, {0, 1, 2}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
