#pragma once
// The map's raster on every core: the picture is cut into horizontal bands,
// one per worker, and each worker draws every jump and star clipped to its
// band, in order. The lines are the toolkit's own (PictureBox::LinePx), whose
// pixels do not depend on where a line is clipped, so the picture is the one
// a single core draws, bit for bit. The caller's thread takes a band itself
// and every worker has finished when a call returns.
#include "data/mapdata.h"

#include <QImage>

#include <array>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <span>
#include <thread>
#include <type_traits>
#include <vector>

// A few persistent threads that run one task in parts: the caller runs part 0
// and waits for the rest. Not for use from two threads at once.
class WorkerPool {
public:
    // 0 workers: one per hardware thread. One worker runs everything inline.
    explicit WorkerPool(unsigned workers = 0);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    unsigned size() const { return m_size; }

    // Calls task(part) for every part in 0..size()-1, each on its own worker.
    // The task must not throw.
    template <class Task>
    void Run(Task&& task)
    {
        using T = std::remove_reference_t<Task>;
        run([](void* t, unsigned part) { (*static_cast<T*>(t))(part); }, const_cast<void*>(static_cast<const void*>(&task)));
    }

private:
    using Call = void (*)(void*, unsigned);
    void run(Call call, void* task);
    void serve(unsigned part);

    unsigned m_size = 1;
    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_wake, m_done;
    Call m_call = nullptr;
    void* m_task = nullptr;
    uint64_t m_generation = 0;
    unsigned m_pending = 0;
    bool m_stop = false;
};

// What one redraw puts on the picture, on plain arrays.
struct RasterScene {
    std::span<const int32_t> xs, ys; // screen positions, twips
    double scale = 1.0 / 15.0;       // device pixels per twip (PictureBox::devicePixelsPerTwip), below 1

    bool clear = false; // fill the picture with the background first
    QRgb background = 0xff000000;

    // Every jump of a shown type, in order, in its type's colour; ends that
    // are no valid system index leave the jump out.
    std::span<const Jump> jumps;
    std::array<QRgb, 3> jumpColours{};
    std::array<bool, 3> jumpShown{true, true, true};

    // Then every star, in order: empty draws none, a single colour is every
    // star's, otherwise one colour per system (systems past the last colour
    // are not drawn).
    std::span<const QRgb> starColours;

    // Stars by how many fall on each device pixel: a pixel shows the average
    // colour of its stars blended towards white by min(1, log2(count) / 6),
    // so one star looks as without it and 64 or more are white. Each
    // component is rounded to the nearest, halves to even.
    bool density = false;
};

// The colour of every star by one of its values, as StarColor gives it for
// the scheme, ready to draw.
std::vector<QRgb> StarColours(std::span<const double> values, int32_t scheme);

class BandRaster {
public:
    explicit BandRaster(unsigned workers = 0) : m_pool(workers) {}

    unsigned workers() const { return m_pool.size(); }

    // Draws the scene into the image (32-bit pixels) in bands. The device
    // pixel of a position is floor(twips * scale), as the picture box has it.
    // Keeps its scratch arrays: a redraw of the same size does not allocate.
    void Draw(QImage& img, const RasterScene& scene);

private:
    struct DevicePoint {
        int32_t x, y;
    };
    WorkerPool m_pool;
    std::vector<DevicePoint> m_dev; // device pixels of every system
    // The density's tallies: stars per device pixel, by the picture's
    // lines, all zero between draws; per band the sums of its pixels under
    // more stars than the picture's own pixel holds.
    std::vector<uint8_t> m_counts;
    std::vector<std::vector<uint64_t>> m_crowds;
    // Stars of many colours on the picture, by the worker that found them.
    std::vector<std::vector<uint64_t>> m_starLists;
    std::vector<size_t> m_starListUsed;
};
