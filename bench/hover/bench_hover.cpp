// The hover step of a pointer move over the map (hit test, marker move, both
// panel captions) against a bare scan for the nearest point over the same
// packed int32 position arrays, in the same run.
#include "app/frmmain.h"
#include "bench/common/quietprogress.h"
#include "tools/mapmaker.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <random>

namespace {

// Returns the index of the point nearest (x, y) among those strictly closer than within; when none
// is, it returns 0, so its result only feeds the sink and is never compared with the hover.
int32_t bareNearest(const ScreenPositions& at, double x, double y, double within)
{
    // Squared distances spare a square root, and starting the best at within squared means a point
    // at exactly within or farther never wins.
    double best = within * within;
    int32_t index = 0;
    const int32_t* xs = at.xs();
    const int32_t* ys = at.ys();
    const size_t n = at.size();
    for (size_t i = 0; i < n; ++i) {
        // A pointer at (107, 95) against a star at (100, 100) gives dx 7, dy -5 and d 74.
        const double dx = xs[i] - x, dy = ys[i] - y;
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
    const QSizeF screen{19200, 14400};
    // A map of n systems spread over map units -9000..9000 across, ten to a
    // constellation and a hundred to a region.
    QTemporaryDir dir;
    // dir is declared before data and window, so the directory and its file outlive both and go
    // only when the function returns.
    const std::string path = dir.filePath(QStringLiteral("mapdata.mdb")).toStdString();
    {
        std::mt19937 rng(7);
        std::uniform_int_distribution<int> coord(-9000, 9000);
        mapmaker::FixtureMap map(path);
        const std::string last = std::to_string(n - 1);
        // SQLite divides integers as integers: at n 5000, last / 100 is 49 and last / 10 is 499,
        // so regions 0 to 49 and constellations 0 to 499, constellation i in region i / 10.
        map.exec("WITH RECURSIVE k(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM k WHERE i < " + last +
                 " / 100) INSERT INTO regions SELECT i, 'Region ' || i FROM k");
        map.exec("WITH RECURSIVE k(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM k WHERE i < " + last +
                 " / 10) INSERT INTO constellations SELECT i, i / 10, 'Constellation ' || i FROM k");
        std::vector<mapmaker::SystemRow> rows(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            // The integer product truncates toward zero, so y spans -5400 to 5400.
            const int mapX = coord(rng), mapY = coord(rng) * 6 / 10;
            // 6e17 / 19200 is 3.125e13, so mapX 9000 stores x 2.8125e17; security runs from -1.0
            // at i 0 through 0 at i 1000 to 1.0 at i 2000.
            rows[size_t(i)] = {.id = i + 1, .regionID = i / 100, .constellationID = i / 10,
                               .name = "System " + std::to_string(i), .x = mapX * 6e17 / screen.width(),
                               .z = mapY * 6e17 / screen.height(), .luminosity = 0,
                               .security = (i % 2001 - 1000) / 1000.0};
        }
        map.addSystems(rows);
    }
    QuietProgress progress;
    MapData data(progress, screen);
    data.OpenMapData(path);
    LoadRunner loads;
    frmMain window(data, loads, [] {});
    MapPanel& panel = window.mapPanel();
    window.resize(1600 + 200, 1000);
    window.show();
    panel.view() = ViewState{1.5, 0, 0};
    panel.RedrawMap(false);
    // The search radius is the picture's width in twips, pixels times 15: 1600 pixels give 24000.
    const double width = panel.controls().picMap->width() * 15.0;
    const ScreenPositions& at = panel.positions();

    // Pointer positions on stars spread over the map, so the hovered star
    // and its caption change on every move.
    std::mt19937 rng(7);
    std::vector<std::pair<float, float>> points;
    for (int i = 0; i < 256; ++i) {
        const size_t s = rng() % size_t(n);
        // Each pointer sits 7 twips right of a star and 5 less in y, near it but not on it.
        points.emplace_back(float(at.x(s) + 7), float(at.y(s) - 5));
    }

    using clock = std::chrono::steady_clock;
    double pathNs = 0, floorNs = 0;
    size_t k = 0;
    int64_t sink = 0;
    for (auto _ : state) {
        const auto [x, y] = points[k++ % points.size()];
        const auto t0 = clock::now();
        panel.picMap_MouseMove(0, 0, x, y);
        const auto t1 = clock::now();
        // Summing into sink keeps the scan from being dropped as unused.
        sink += bareNearest(at, x, y, width);
        const auto t2 = clock::now();
        pathNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        floorNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
        // Only the mouse move counts as the iteration's time; the scan is totalled apart for the
        // counters.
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
    // A platform the caller set wins; otherwise the offscreen one lets the window be made without
    // a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
