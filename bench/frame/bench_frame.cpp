// The map's interactive paths through the real program on the map maker's
// maps (200k and 1M systems), each beside its floor in the same run:
//  - the hover step (hit test, marker, both panels) against a bare nearest
//    scan over packed int32 positions;
//  - a drag frame (hover step, stars-only redraw, the picture's blit), whose
//    target is absolute: under 16 ms; also with "Density" ticked at the
//    fitted view, where every system is on the picture;
//  - a key press's full redraw shown (projection, raster, blit) against one
//    core's bare work for the same picture: clear, project, lines, points;
// and the resident memory after the map is loaded and shown.
#include "app/frmmain.h"
#include "bench/common/quietprogress.h"
#include "interact/navigation.h"
#include "tools/mapmaker.h"
#include "view/colors.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
double since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// CPU seconds of the whole process, every thread: on a loaded machine the
// wall time also counts the waits for a core.
double processCpu()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Resident memory of this process, MB.
double residentMB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

struct Program {
    QTemporaryDir dir;
    QuietProgress progress;
    std::unique_ptr<MapData> data;
    LoadRunner loads;
    std::unique_ptr<frmMain> window;
    double loadSeconds = 0, rssMB = 0;
};

std::map<int, std::unique_ptr<Program>> programs;

void releasePrograms() { programs.clear(); }

// One program per size for the run, the larger replacing the smaller.
Program& program(int systems)
{
    auto it = programs.find(systems);
    if (it != programs.end())
        return *it->second;
    programs.clear();
    auto p = std::make_unique<Program>();
    const std::string path = p->dir.filePath(QStringLiteral("mapdata.mdb")).toStdString();
    mapmaker::generateMap(path, {.systems = systems, .seed = 7});
    const auto t0 = Clock::now();
    p->data = std::make_unique<MapData>(p->progress, QSizeF(19200, 14400));
    p->data->OpenMapData(path);
    p->window = std::make_unique<frmMain>(*p->data, p->loads, [] {});
    p->window->resize(1600 + 200, 1000);
    p->window->show();
    QApplication::processEvents();
    p->window->mapPanel().RedrawMap(false);
    p->window->mapPanel().controls().picMap->repaint();
    p->loadSeconds = since(t0);
    p->rssMB = residentMB();
    return *programs.emplace(systems, std::move(p)).first->second;
}

int32_t bareNearest(const ScreenPositions& at, double x, double y, double within)
{
    double best = within * within;
    int32_t index = 0;
    const int32_t* xs = at.xs();
    const int32_t* ys = at.ys();
    const size_t n = at.size();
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

// Pointers beside stars on the picture, so the hovered star changes each move.
std::vector<std::pair<float, float>> pointers(const ScreenPositions& at, double w, double h)
{
    std::mt19937 rng(7);
    std::vector<std::pair<float, float>> out;
    for (size_t i = 0; out.size() < 256 && i < 1000000; ++i) {
        const size_t s = rng() % at.size();
        if (at.x(s) >= 0 && at.x(s) < w && at.y(s) >= 0 && at.y(s) < h)
            out.emplace_back(float(at.x(s) + 7), float(at.y(s) - 5));
    }
    while (out.size() < 256)
        out.emplace_back(float(rng() % unsigned(w)), float(rng() % unsigned(h)));
    return out;
}

void HoverStep(benchmark::State& state)
{
    Program& p = program(int(state.range(0)));
    MapPanel& panel = p.window->mapPanel();
    panel.view() = ViewState{0.25, 2540, -1000};
    panel.RedrawMap(false);
    PictureBox& pic = *panel.controls().picMap;
    const double w = pic.width() * 15.0, h = pic.height() * 15.0;
    const ScreenPositions& at = panel.positions();
    const auto points = pointers(at, w, h);
    for (const auto& [x, y] : points) {
        panel.picMap_MouseMove(0, 0, x, y);
        if (panel.hoveredSystem() != nav::NearestSystem(at, x, y, w)) {
            state.SkipWithError("the hover step and the scan disagree");
            return;
        }
    }
    double pathNs = 0, floorNs = 0;
    size_t k = 0;
    int64_t sink = 0;
    for (auto _ : state) {
        const auto [x, y] = points[k++ % points.size()];
        const auto t0 = Clock::now();
        panel.picMap_MouseMove(0, 0, x, y);
        const auto t1 = Clock::now();
        sink += bareNearest(at, x, y, w);
        const auto t2 = Clock::now();
        pathNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        floorNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    benchmark::DoNotOptimize(sink);
    const double iters = double(state.iterations());
    state.counters["path_ms"] = pathNs / iters / 1e6;
    state.counters["scan_ms"] = floorNs / iters / 1e6;
    // The target: path <= 1.5 x scan + 0.1 ms.
    state.counters["target_ms"] = 1.5 * floorNs / iters / 1e6 + 0.1;
    state.counters["ratio"] = pathNs / floorNs;
    state.counters["rss_MB"] = p.rssMB;
    state.counters["load_s"] = p.loadSeconds;
}

// Drags the map back and forth by 30 pixels about the picture's middle, one
// pan per iteration, and reports the frame's wall and CPU time.
void timeDrag(benchmark::State& state, MapPanel& panel)
{
    PictureBox& pic = *panel.controls().picMap;
    const float x0 = float(pic.width() * 15.0 / 2), y0 = float(pic.height() * 15.0 / 2);
    panel.picMap_MouseDown(1, 0, x0, y0);
    int k = 0;
    double seconds = 0;
    double cpu = 0;
    for (auto _ : state) {
        const float x = x0 + float((k++ % 2) ? 450 : -450);
        const auto t0 = Clock::now();
        const double c0 = processCpu();
        panel.picMap_MouseMove(1, 0, x, y0);
        pic.repaint();
        const double s = since(t0);
        cpu += processCpu() - c0;
        seconds += s;
        state.SetIterationTime(s);
    }
    panel.picMap_MouseUp(1, 0, x0, y0);
    state.counters["frame_ms"] = seconds / double(state.iterations()) * 1e3;
    state.counters["frame_cpu_ms"] = cpu / double(state.iterations()) * 1e3;
    state.counters["target_ms"] = 16;
}

void DragFrame(benchmark::State& state)
{
    Program& p = program(int(state.range(0)));
    MapPanel& panel = p.window->mapPanel();
    panel.view() = ViewState{0.25, 2540, -1000};
    panel.RedrawMap(false);
    timeDrag(state, panel);
}

// The same drag with "Density" ticked, from the fitted view, through the
// window's own controls.
void DragFrameDensity(benchmark::State& state)
{
    Program& p = program(int(state.range(0)));
    auto* density = p.window->findChild<QCheckBox*>(QStringLiteral("chkDensity"));
    auto* fit = p.window->findChild<QPushButton*>(QStringLiteral("cmdFitMap"));
    if (!density || !fit) {
        state.SkipWithError("no Density box or Fit map button");
        return;
    }
    MapPanel& panel = p.window->mapPanel();
    density->setChecked(true);
    fit->click();
    panel.controls().picMap->repaint();
    timeDrag(state, panel);
    density->setChecked(false);
}

// One core's bare work for a picture: clear, project, every line, every point.
void bareRedraw(QImage& img, const std::vector<SolarSystem>& systems, const std::vector<Jump>& jumps,
                const ViewState& v, double w, double h, std::vector<int32_t>& px, std::vector<int32_t>& py)
{
    img.fill(0xff000000);
    const double cx = double(float(w) / 2) + double(v.offsetX) * v.zoom;
    const double cy = std::nearbyint(double(float(h) / 2) + double(v.offsetY) * v.zoom);
    const double scale = 1.0 / 15.0;
    for (size_t i = 0; i < systems.size(); ++i) {
        const double sx = std::nearbyint(std::clamp(cx + double(systems[i].mapX) * v.zoom, -2e9, 2e9));
        const double sy = std::nearbyint(std::clamp(double(systems[i].mapY) * v.zoom + cy, -2e9, 2e9));
        px[i] = int32_t(std::floor(sx * scale));
        py[i] = int32_t(std::floor(sy * scale));
    }
    const QRgb colours[3] = {0xff333333, 0xff00ff00, 0xff0000ff};
    for (const Jump& j : jumps)
        PictureBox::LinePx(img, px[size_t(j.fromSystem)], py[size_t(j.fromSystem)], px[size_t(j.toSystem)],
                           py[size_t(j.toSystem)], colours[j.jumpType]);
    const unsigned iw = unsigned(img.width()), ih = unsigned(img.height());
    const qsizetype stride = img.bytesPerLine() / 4;
    auto* bits = reinterpret_cast<QRgb*>(img.bits());
    for (size_t i = 0; i < systems.size(); ++i)
        if (unsigned(px[i]) < iw && unsigned(py[i]) < ih)
            bits[qsizetype(py[i]) * stride + px[i]] = 0xffffffff;
}

void KeyRedraw(benchmark::State& state)
{
    Program& p = program(int(state.range(0)));
    MapPanel& panel = p.window->mapPanel();
    panel.view() = ViewState{0.25, 2540, -1000};
    panel.RedrawMap(false);
    PictureBox& pic = *panel.controls().picMap;
    QImage floorImg(pic.image().size(), QImage::Format_RGB32);
    std::vector<int32_t> px(p.data->SolarSystems().size()), py(px.size());
    int k = 0;
    double pathSeconds = 0, floorSeconds = 0, keySeconds = 0, rasterSeconds = 0;
    for (auto _ : state) {
        const int key = (k++ % 2) ? nav::Right : nav::Left;
        const auto t0 = Clock::now();
        panel.picMap_KeyDown(key, 0);
        keySeconds += since(t0);
        const auto tk = Clock::now();
        pic.flushDrawing();
        rasterSeconds += since(tk);
        pic.repaint();
        const auto t1 = Clock::now();
        bareRedraw(floorImg, p.data->SolarSystems(), p.data->Jumps, panel.view(), pic.width() * 15.0,
                   pic.height() * 15.0, px, py);
        benchmark::ClobberMemory();
        const double path = std::chrono::duration<double>(t1 - t0).count();
        pathSeconds += path;
        floorSeconds += since(t1);
        state.SetIterationTime(path);
    }
    const double iters = double(state.iterations());
    state.counters["path_ms"] = pathSeconds / iters * 1e3;
    state.counters["floor_ms"] = floorSeconds / iters * 1e3;
    state.counters["key_ms"] = keySeconds / iters * 1e3;
    state.counters["raster_ms"] = rasterSeconds / iters * 1e3;
    state.counters["ratio"] = pathSeconds / floorSeconds;
}

// Ten key presses handled before the picture shows: ten projections, one raster.
void TenKeys(benchmark::State& state)
{
    Program& p = program(int(state.range(0)));
    MapPanel& panel = p.window->mapPanel();
    panel.view() = ViewState{0.25, 2540, -1000};
    PictureBox& pic = *panel.controls().picMap;
    int k = 0;
    double seconds = 0;
    for (auto _ : state) {
        const int key = (k++ % 2) ? nav::Right : nav::Left;
        const auto t0 = Clock::now();
        for (int i = 0; i < 10; ++i)
            panel.picMap_KeyDown(key, 0);
        pic.repaint();
        const double s = since(t0);
        seconds += s;
        state.SetIterationTime(s);
    }
    state.counters["ten_ms"] = seconds / double(state.iterations()) * 1e3;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Size by size, so each map is made and loaded once.
    for (const int systems : {200000, 1000000}) {
        benchmark::RegisterBenchmark("HoverStep", HoverStep)->Arg(systems)->ArgName("systems")->UseManualTime()
            ->Iterations(2000)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("DragFrame", DragFrame)->Arg(systems)->ArgName("systems")->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("DragFrameDensity", DragFrameDensity)->Arg(systems)->ArgName("systems")
            ->UseManualTime()->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("KeyRedraw", KeyRedraw)->Arg(systems)->ArgName("systems")->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("TenKeys", TenKeys)->Arg(systems)->ArgName("systems")->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The windows go before the application.
    releasePrograms();
    return 0;
}
