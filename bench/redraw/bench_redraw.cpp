// The map redraw against the least work any redraw has to do: clear the
// image, project the systems, set the pixels of one-pixel lines and of the
// stars. Both run alternately in the same loop; `ratio` is path / floor.
#include "interact/wheelzoom.h"
#include "view/colors.h"
#include "view/mapdrawing.h"
#include "view/marks.h"
#include "view/names.h"
#include "view/routedrawing.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <limits>
#include <new>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {
// Counts calls to the global operator new below; relaxed ordering is enough, as only totals are
// read.
std::atomic<long> allocations{0};
}
// Replaces the global operator new to count allocations; a zero-byte request asks malloc for one
// byte, and a failed one throws std::bad_alloc.
void* operator new(std::size_t n)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
// Both deletes free what the replaced new got from malloc.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr int PicW = 1600, PicH = 1000;
// Zoom 0.25 with no offset, the view makeMap sizes its grid for.
const ViewState View{0.25, 0, 0};
const std::array<uint32_t, 3> JumpColours{0x0000ff, 0x00ff00, 0xff0000};

// The path fills positions and the floor its own floorX and floorY, so neither reads the other's
// projection.
struct Map {
    std::vector<SolarSystem> systems;
    std::vector<Jump> jumps;
    ScreenPositions positions; // the path's projection
    std::vector<int32_t> floorX, floorY; // the floor's projection
};

// Systems on a jittered grid covering the picture (a little beyond its edges)
// in row order; links to neighbours right, below and diagonally below, each
// stored both ways like the jump table. Same sizes give the same map.
Map makeMap(int systems, int jumps)
{
    Map m;
    // Seeding from both sizes gives each size pair its own fixed map.
    std::mt19937_64 rng(uint64_t(systems) * 7919 + uint64_t(jumps));
    // The column count makes the grid's shape match the picture: 5000 systems give sqrt(8000),
    // about 89.4, so 89 columns and (5000 + 88) / 89 = 57 rows.
    const int cols = int(std::lround(std::sqrt(systems * double(PicW) / PicH)));
    const int rows = (systems + cols - 1) / cols;
    // Map units across the picture at the view's zoom, plus 4 % beyond each side.
    const double spanX = PicW * 15 / View.zoom * 1.04, spanY = PicH * 15 / View.zoom * 1.04;
    const double stepX = spanX / cols, stepY = spanY / rows;
    std::uniform_real_distribution<double> jitter(-0.35, 0.35);
    m.systems.resize(size_t(systems));
    for (int k = 0; k < systems; ++k) {
        SolarSystem& s = m.systems[size_t(k)];
        s.solarsystemID = 30000000 + k;
        // A jitter of at most 0.35 of a step keeps each system inside its own cell; subtracting
        // half the span centres the grid on 0.
        s.mapX = int32_t(std::lround((k % cols + 0.5 + jitter(rng)) * stepX - spanX / 2));
        s.mapY = int32_t(std::lround((k / cols + 0.5 + jitter(rng)) * stepY - spanY / 2));
        // Luminosity runs 0 to 29.99 in steps of 0.01 and security -1 to 1 in steps of 0.001.
        s.luminosity = double(rng() % 3000) / 100.0;
        s.security = double(int(rng() % 2001) - 1000) / 1000.0;
    }
    std::vector<std::pair<int32_t, int32_t>> candidates;
    // Each candidate joins k to a later neighbour in row order: right, below, below-right and
    // below-left, kept only while that neighbour exists and the sideways step stays inside the
    // row.
    for (int k = 0; k < systems; ++k) {
        const int c = k % cols;
        const int below = k + cols;
        if (c + 1 < cols && k + 1 < systems) candidates.emplace_back(k, k + 1);
        if (below < systems) candidates.emplace_back(k, below);
        if (c + 1 < cols && below + 1 < systems) candidates.emplace_back(k, below + 1);
        if (c > 0 && below - 1 < systems) candidates.emplace_back(k, below - 1);
    }
    // Shuffling then truncating picks jumps / 2 random pairs; sorting puts them back in system
    // order, so the jump list runs from low to high systems.
    std::shuffle(candidates.begin(), candidates.end(), rng);
    candidates.resize(std::min(candidates.size(), size_t(jumps / 2)));
    std::sort(candidates.begin(), candidates.end());
    for (const auto& [a, b] : candidates) {
        // About 85 % of the links are system jumps, 10 % constellation jumps and 5 % region jumps.
        const uint64_t r = rng() % 100;
        const int32_t type = r < 85 ? SystemJump : r < 95 ? ConstellationJump : RegionJump;
        // Each link goes in both directions with one type, so 7000 pairs give the 14000 jumps of
        // the smallest size.
        m.jumps.push_back({a, b, type});
        m.jumps.push_back({b, a, type});
    }
    return m;
}

// ---- The floor: the same pixels, written the plainest way. ----

inline int32_t roundSaturated(double v)
{
    // Only NaN is unequal to itself; it becomes 0.
    if (v != v)
        return 0;
    // Clamping into the int32 range keeps the conversion below defined for huge values.
    v = std::clamp(v, double(std::numeric_limits<int32_t>::min()), double(std::numeric_limits<int32_t>::max()));
    return int32_t((v + 6755399441055744.0) - 6755399441055744.0);
}

// Floors t * scale to a pixel: the int64 cast truncates toward zero, so a negative fraction steps
// down one; t -7 at 1/15 gives d -0.467, i 0 and pixel -1.
inline int pixelOf(int32_t t, double scale)
{
    const double d = double(t) * scale;
    const auto i = int64_t(d);
    return int(d < double(i) ? i - 1 : i);
}

// stride counts pixels, not bytes.
struct Raster {
    QRgb* bits;
    int64_t stride;
    int w, h;
};

inline void line(const Raster& r, int x1, int y1, int x2, int y2, QRgb c)
{
    // A line with both ends beyond the same edge cannot touch the picture; lines that cross an
    // edge are clipped pixel by pixel below.
    if ((x1 < 0 && x2 < 0) || (x1 >= r.w && x2 >= r.w) || (y1 < 0 && y2 < 0) || (y1 >= r.h && y2 >= r.h))
        return;
    const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
    const int sx = x2 >= x1 ? 1 : -1, sy = y2 >= y1 ? 1 : -1;
    int x = x1, y = y1;
    // Each step moves one pixel along the longer axis and the error term decides the shorter, both
    // ends drawn: from (0,0) to (4,2) it sets (0,0), (1,1), (2,1), (3,2) and (4,2).
    if (dx >= dy) {
        int e = 2 * dy - dx;
        for (int i = 0; i <= dx; ++i) {
            // The unsigned casts reject negative and too-large coordinates in one test each.
            if (unsigned(x) < unsigned(r.w) && unsigned(y) < unsigned(r.h))
                r.bits[y * r.stride + x] = c;
            if (e >= 0) { y += sy; e -= 2 * dx; }
            e += 2 * dy;
            x += sx;
        }
    } else {
        int e = 2 * dx - dy;
        for (int i = 0; i <= dy; ++i) {
            if (unsigned(x) < unsigned(r.w) && unsigned(y) < unsigned(r.h))
                r.bits[y * r.stride + x] = c;
            if (e >= 0) { x += sx; e -= 2 * dy; }
            e += 2 * dx;
            y += sy;
        }
    }
}

// Clears to black, projects every system, then draws the jumps and the stars, so a star overwrites
// any line through its pixel.
void floorRender(QImage& img, double scale, Map& m, bool skipJumps, const ViewState& view = View)
{
    // Format_RGB32 has 4 bytes per pixel, so bytesPerLine / 4 is the stride in pixels.
    const Raster r{reinterpret_cast<QRgb*>(img.bits()), img.bytesPerLine() / 4, img.width(), img.height()};
    std::fill_n(r.bits, r.stride * r.h, qRgb(0, 0, 0));
    const double zoom = view.zoom;
    // Redraw compares this picture with RenderMap's pixel for pixel, so the float half-size and
    // the rounding of cy, not cx, before the per-system sums decide whether they match.
    const double cx = double(float(PicW * 15) / 2) + view.offsetX * zoom;
    const double cy = roundSaturated(double(float(PicH * 15) / 2) + view.offsetY * zoom);
    const size_t n = m.systems.size();
    m.floorX.resize(n);
    m.floorY.resize(n);
    int32_t* xs = m.floorX.data();
    int32_t* ys = m.floorY.data();
    for (size_t i = 0; i < n; ++i) {
        xs[i] = roundSaturated(cx + m.systems[i].mapX * zoom);
        ys[i] = roundSaturated(m.systems[i].mapY * zoom + cy);
    }
    if (!skipJumps) {
        const QRgb colour[3] = {PictureBox::ToQRgb(JumpColours[0]), PictureBox::ToQRgb(JumpColours[1]),
                                PictureBox::ToQRgb(JumpColours[2])};
        for (const Jump& j : m.jumps) {
            // fromSystem and toSystem are indices into systems, as makeMap stores them.
            const size_t a = size_t(j.fromSystem), b = size_t(j.toSystem);
            line(r, pixelOf(xs[a], scale), pixelOf(ys[a], scale), pixelOf(xs[b], scale), pixelOf(ys[b], scale),
                 colour[j.jumpType]);
        }
    }
    const QRgb star = PictureBox::ToQRgb(DefaultStarColor);
    for (size_t i = 0; i < n; ++i) {
        const int x = pixelOf(xs[i], scale), y = pixelOf(ys[i], scale);
        if (unsigned(x) < unsigned(r.w) && unsigned(y) < unsigned(r.h))
            r.bits[y * r.stride + x] = star;
    }
}

// ---- The benchmark ----

struct Size {
    int systems, jumps;
};
// The last only for the names: a million systems.
constexpr Size Sizes[] = {{5000, 14000}, {32000, 100000}, {200000, 600000}, {1000000, 3000000}};

// One map per size, built on first use and kept for the run; every benchmark shares it, and
// nameSystems adds names to it in place.
Map& mapOf(int index)
{
    static Map maps[std::size(Sizes)];
    Map& m = maps[index];
    if (m.systems.empty())
        m = makeMap(Sizes[index].systems, Sizes[index].jumps);
    return m;
}

// Times RenderMap against floorRender on the same map and view, alternating in one loop.
void Redraw(benchmark::State& state)
{
    const int index = int(state.range(0));
    const bool skipJumps = state.range(1) != 0;
    Map& m = mapOf(index);
    PictureBox pic;
    pic.resize(PicW, PicH);
    pic.setBackColor(0);
    pic.Cls();
    const MapDisplay display;

    // Both draw the same picture, so the floor does neither more nor less.
    RenderMap(pic, m.systems, m.positions, m.jumps, JumpColours, View, display, skipJumps);
    // The floor draws into an image the size of the picture in device pixels, scaled by
    // devicePixelsPerTwip.
    QImage floorImage(pic.image().size(), QImage::Format_RGB32);
    floorRender(floorImage, pic.devicePixelsPerTwip(), m, skipJumps);
    // Checked once before timing: a floor that drew other pixels would not measure the same work.
    if (floorImage != pic.image()) {
        state.SkipWithError("the floor draws a different picture");
        return;
    }

    using Clock = std::chrono::steady_clock;
    double pathSeconds = 0, floorSeconds = 0;
    long allocs = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        floorRender(floorImage, pic.devicePixelsPerTwip(), m, skipJumps);
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();
        // Only allocations made during RenderMap are counted; the global counter also takes any
        // other thread's allocations in that window.
        const long before = allocations.load(std::memory_order_relaxed);
        RenderMap(pic, m.systems, m.positions, m.jumps, JumpColours, View, display, skipJumps);
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        allocs += allocations.load(std::memory_order_relaxed) - before;
        const double path = std::chrono::duration<double>(t2 - t1).count();
        pathSeconds += path;
        floorSeconds += std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(path);
    }
    const double n = double(state.iterations());
    state.counters["path_ms"] = pathSeconds / n * 1e3;
    state.counters["floor_ms"] = floorSeconds / n * 1e3;
    state.counters["ratio"] = pathSeconds / floorSeconds;
    // Allocations per redraw.
    state.counters["allocs"] = double(allocs) / n;
    state.counters["systems"] = double(m.systems.size());
    state.counters["jumps"] = double(m.jumps.size());
    state.SetLabel(skipJumps ? "stars only" : "jumps + stars");
}

// Size indices 0 to 2, that is 5000 to 200000 systems.
BENCHMARK(Redraw)
    ->ArgNames({"size", "skipJumps"})
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

// ---- A wheel step: the zoom about the pointer, then one full redraw. ----

void WheelStep(benchmark::State& state)
{
    // The wheel zoom and the redraw together are the timed path; the floor then draws the view the
    // zoom produced.
    const int index = int(state.range(0));
    Map& m = mapOf(index);
    PictureBox pic;
    pic.resize(PicW, PicH);
    pic.setBackColor(0);
    pic.Cls();
    const MapDisplay display;
    QImage floorImage(pic.image().size(), QImage::Format_RGB32);
    // In and out by turns about a point off the middle, so the view stays near the start.
    const float x = PicW * 15 * 0.3f, y = PicH * 15 * 0.7f;
    // The pointer sits at 7200, 10500 twips; the zoom changes this copy, leaving View for the
    // other benchmarks.
    ViewState view = View;

    using Clock = std::chrono::steady_clock;
    double pathSeconds = 0, floorSeconds = 0;
    long allocs = 0;
    // The notch flips sign each iteration, so each zoom in is followed by a zoom out about the
    // same point.
    int notch = 1;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const long before = allocations.load(std::memory_order_relaxed);
        // A false return stops the benchmark with an error.
        if (!nav::ZoomAtPointer(view, notch, x, y, float(PicW * 15), float(PicH * 15))) {
            state.SkipWithError("the wheel step was abandoned");
            return;
        }
        RenderMap(pic, m.systems, m.positions, m.jumps, JumpColours, view, display, false);
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();
        allocs += allocations.load(std::memory_order_relaxed) - before;
        floorRender(floorImage, pic.devicePixelsPerTwip(), m, false, view);
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        notch = -notch;
        const double path = std::chrono::duration<double>(t1 - t0).count();
        pathSeconds += path;
        floorSeconds += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(path);
    }
    // Compared once after the loop, so only the last iteration's pictures are checked.
    if (floorImage != pic.image()) {
        state.SkipWithError("the floor draws a different picture");
        return;
    }
    const double n = double(state.iterations());
    state.counters["path_ms"] = pathSeconds / n * 1e3;
    state.counters["floor_ms"] = floorSeconds / n * 1e3;
    state.counters["ratio"] = pathSeconds / floorSeconds;
    state.counters["allocs"] = double(allocs) / n;
    state.counters["systems"] = double(m.systems.size());
    state.SetLabel("wheel notch + full redraw");
}

// Only size index 2, 200000 systems.
BENCHMARK(WheelStep)->ArgNames({"size"})->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

// ---- Names: the full redraw with names on against the same redraw without them. ----

// Names of 3 to 12 characters, letters, digits and a dash, like a catalogue's.
void nameSystems(Map& m)
{
    // Names are made once per map; a named first system means an earlier benchmark named it.
    if (!m.systems.empty() && !m.systems[0].name.empty())
        return;
    std::mt19937 rng(uint32_t(m.systems.size()));
    const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-";
    for (SolarSystem& s : m.systems) {
        // Names are 3 to 12 characters; the first comes from the first 26 characters of letters,
        // the rest from all 63, the terminator left out.
        const size_t n = 3 + rng() % 10;
        s.name.resize(n);
        for (size_t k = 0; k < n; ++k)
            s.name[k] = letters[k == 0 ? rng() % 26 : rng() % (sizeof(letters) - 1)];
    }
}

// CPU seconds of the calling thread alone.
double threadCpu()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void RedrawWithNames(benchmark::State& state)
{
    const int index = int(state.range(0));
    Map& m = mapOf(index);
    nameSystems(m);
    PictureBox pic;
    pic.resize(PicW, PicH);
    pic.setBackColor(0);
    pic.Cls();
    const MapDisplay display;
    NameLabels labels;
    // The selection and the hovered star near the middle, as while looking around.
    const auto selected = int32_t(m.systems.size() / 2), hovered = int32_t(m.systems.size() / 3);
    const auto withNames = [&] {
        RenderMap(pic, m.systems, m.positions, m.jumps, JumpColours, View, display, false);
        DrawNames(pic, labels, m.systems, m.positions, display.starDisplay, selected, hovered);
    };
    withNames(); // the glyphs are made once, at the first drawing
    // With no label placed the names would cost nothing and the ratio would tell nothing.
    if (labels.boxes().empty()) {
        state.SkipWithError("no name was placed");
        return;
    }

    using Clock = std::chrono::steady_clock;
    double pathSeconds = 0, floorSeconds = 0, renderCpu = 0, namesCpu = 0;
    long allocs = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        // The floor is the same redraw without names.
        RenderMap(pic, m.systems, m.positions, m.jumps, JumpColours, View, display, false);
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();
        const long before = allocations.load(std::memory_order_relaxed);
        const double c1 = threadCpu();
        // Reading the thread's CPU clock between the redraw and the names splits the path's cost
        // between them.
        RenderMap(pic, m.systems, m.positions, m.jumps, JumpColours, View, display, false);
        const double c2 = threadCpu();
        DrawNames(pic, labels, m.systems, m.positions, display.starDisplay, selected, hovered);
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        renderCpu += c2 - c1;
        namesCpu += threadCpu() - c2;
        allocs += allocations.load(std::memory_order_relaxed) - before;
        const double path = std::chrono::duration<double>(t2 - t1).count();
        pathSeconds += path;
        floorSeconds += std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(path);
    }
    const double n = double(state.iterations());
    state.counters["path_ms"] = pathSeconds / n * 1e3;
    state.counters["floor_ms"] = floorSeconds / n * 1e3;
    state.counters["ratio"] = pathSeconds / floorSeconds;
    state.counters["allocs"] = double(allocs) / n;
    // CPU time of the calling thread: the names alone against the redraw under them.
    state.counters["names_cpu_ms"] = namesCpu / n * 1e3;
    state.counters["render_cpu_ms"] = renderCpu / n * 1e3;
    state.counters["systems"] = double(m.systems.size());
    // The number of labels the last drawing placed.
    state.counters["names"] = double(labels.boxes().size());
    state.SetLabel("names on / off");
}

// Size indices 1 to 3: 32000 to a million systems.
BENCHMARK(RedrawWithNames)
    ->ArgNames({"size"})
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

// ---- Marks: the full redraw with rings over the stars against the same redraw without them. ----

// Times the full redraw with `rings` as a mark layer (as the window adds its
// layers) against the same redraw without it; the counters give both.
void timeRings(benchmark::State& state, Map& m, const std::vector<int32_t>& marked,
               std::function<void(PictureBox&, const ScreenPositions&)> rings, const char* label)
{
    PictureBox pic;
    pic.resize(PicW, PicH);
    pic.setBackColor(0);
    pic.Cls();
    const MapDisplay display;
    // The rings are the one mark layer; without holds no overlays.
    MapOverlays withMarks;
    withMarks.marks.push_back(std::move(rings));
    const MapOverlays without;

    using Clock = std::chrono::steady_clock;
    double pathSeconds = 0, floorSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        RenderMap(pic, m.systems, m.positions, m.jumps, JumpColours, View, display, false, without);
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();
        RenderMap(pic, m.systems, m.positions, m.jumps, JumpColours, View, display, false, withMarks);
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        const double path = std::chrono::duration<double>(t2 - t1).count();
        pathSeconds += path;
        floorSeconds += std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(path);
    }
    const double n = double(state.iterations());
    state.counters["path_ms"] = pathSeconds / n * 1e3;
    state.counters["floor_ms"] = floorSeconds / n * 1e3;
    state.counters["ratio"] = pathSeconds / floorSeconds;
    state.counters["systems"] = double(m.systems.size());
    // The count is only reported; the rings draw from whatever their function captured.
    state.counters["marked"] = double(marked.size());
    state.SetLabel(label);
}

void RedrawWithMarks(benchmark::State& state)
{
    Map& m = mapOf(int(state.range(0)));
    // 10k systems spread over the catalogue, as a find or search might mark.
    std::vector<int32_t> marked;
    // At 200000 systems every 20th is marked, 10000 in all; the maximum with 1 keeps the step
    // above zero for maps under 10000 systems.
    const size_t every = std::max<size_t>(1, m.systems.size() / 10000);
    for (size_t i = 0; i < m.systems.size(); i += every)
        marked.push_back(int32_t(i));
    // The function holds marked by reference, which lives until timeRings returns.
    timeRings(
        state, m, marked, [&marked](PictureBox& p, const ScreenPositions& at) { DrawMarks(p, marked, at); },
        "marks on / off");
}

BENCHMARK(RedrawWithMarks)->ArgNames({"size"})->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

// ---- Reach marks: the full redraw with the rings of a reach against the same redraw without them. ----

// The systems within `depth` jumps of `from`, `from` left out: a plain
// breadth-first search over the map's jump list.
std::vector<int32_t> reachOf(const Map& m, int32_t from, int depth)
{
    // Adjacency from the jump list; since makeMap stores each link both ways, the search can cross
    // it either way.
    std::vector<std::vector<int32_t>> next(m.systems.size());
    for (const Jump& j : m.jumps)
        next[size_t(j.fromSystem)].push_back(j.toSystem);
    // -1 marks a system not reached yet.
    std::vector<int> hops(m.systems.size(), -1);
    std::vector<int32_t> queue{from};
    hops[size_t(from)] = 0;
    for (size_t head = 0; head < queue.size(); ++head) {
        const int32_t u = queue[head];
        // Systems at the full depth are kept but not expanded, so nothing farther is reached.
        if (hops[size_t(u)] == depth)
            continue;
        for (int32_t v : next[size_t(u)])
            if (hops[size_t(v)] < 0) {
                hops[size_t(v)] = hops[size_t(u)] + 1;
                queue.push_back(v);
            }
    }
    // The queue holds systems in order of hops, and its first entry is from itself, which is
    // dropped.
    queue.erase(queue.begin());
    return queue;
}

void RedrawWithReach(benchmark::State& state)
{
    Map& m = mapOf(int(state.range(0)));
    // The system in the middle of the grid, 50 jumps.
    const std::vector<int32_t> reach = reachOf(m, int32_t(m.systems.size() / 2), 50);
    timeRings(
        state, m, reach,
        [&reach](PictureBox& p, const ScreenPositions& at) { DrawReach(p, reach, at.xs(), at.ys()); },
        "reach marks on / off");
}

// Size indices 2 and 3: 200000 and a million systems.
BENCHMARK(RedrawWithReach)
    ->ArgNames({"size"})
    ->Arg(2)
    ->Arg(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

} // namespace

int main(int argc, char** argv)
{
    // Set unconditionally, so the offscreen platform is used even when the environment names
    // another.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
