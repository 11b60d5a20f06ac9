#include "view/raster.h"

#include "toolkit/picturebox.h"
#include "view/colors.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

// ---- WorkerPool ----

WorkerPool::WorkerPool(unsigned workers)
{
    if (workers == 0)
        workers = std::max(1u, std::thread::hardware_concurrency());
    m_size = workers;
    for (unsigned part = 1; part < workers; ++part)
        m_threads.emplace_back([this, part] { serve(part); });
}

WorkerPool::~WorkerPool()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    for (std::thread& t : m_threads)
        t.join();
}

void WorkerPool::run(Call call, void* task)
{
    if (m_threads.empty()) {
        call(task, 0);
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        m_call = call;
        m_task = task;
        m_pending = unsigned(m_threads.size());
        ++m_generation;
    }
    m_wake.notify_all();
    call(task, 0);
    std::unique_lock lock(m_mutex);
    m_done.wait(lock, [this] { return m_pending == 0; });
}

void WorkerPool::serve(unsigned part)
{
    uint64_t seen = 0;
    for (;;) {
        Call call;
        void* task;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [&] { return m_stop || m_generation != seen; });
            if (m_stop)
                return;
            seen = m_generation;
            call = m_call;
            task = m_task;
        }
        call(task, part);
        bool last;
        {
            std::lock_guard lock(m_mutex);
            last = --m_pending == 0;
        }
        if (last)
            m_done.notify_one();
    }
}

// ---- Star colours ----

std::vector<QRgb> StarColours(std::span<const double> values, int32_t scheme)
{
    std::vector<QRgb> out(values.size());
    for (size_t i = 0; i < values.size(); ++i)
        out[i] = PictureBox::ToQRgb(StarColor(values[i], scheme));
    return out;
}

// ---- BandRaster ----

namespace {

// The device pixel of a twip position, the same as PictureBox::toDevice
// (floor of t times the scale) without a library call per point.
inline int32_t toDevice(int32_t t, double scale)
{
    const double d = double(t) * scale;
    const auto i = static_cast<int64_t>(d);
    return static_cast<int32_t>(d < double(i) ? i - 1 : i);
}

// The part'th of `parts` nearly equal slices of 0..n.
inline std::pair<size_t, size_t> slice(size_t n, unsigned part, unsigned parts)
{
    return {n * part / parts, n * (part + 1) / parts};
}

// The density's tally of one pixel: 16 bits each for the sums of blue, green
// and red from the bottom, the count above them. Counting stops at 64 stars,
// where the pixel is white whatever their colours, so a sum never exceeds
// 63 * 255 and never reaches the next field.
constexpr int CountShift = 48;
constexpr uint64_t OneStar = uint64_t(1) << CountShift;
constexpr uint32_t WhiteCount = 64;
constexpr uint64_t Full = uint64_t(WhiteCount) << CountShift;

inline uint64_t tallyOf(QRgb c)
{
    return OneStar | uint64_t(qBlue(c)) | uint64_t(qGreen(c)) << 16 | uint64_t(qRed(c)) << 32;
}

// Rounded to the nearest, halves to even, within 0..255.
inline int densityComponent(double v)
{
    constexpr double Shift = 6755399441055744.0; // 1.5 * 2^52: adding it rounds to an integer
    const double r = (v + Shift) - Shift;
    return r <= 0 ? 0 : r >= 255 ? 255 : int(r);
}

// How far towards white a pixel under `count` stars goes, by count below 64.
const std::array<double, WhiteCount>& whiteShares()
{
    static const std::array<double, WhiteCount> shares = [] {
        std::array<double, WhiteCount> t{};
        for (uint32_t c = 1; c < WhiteCount; ++c)
            t[c] = std::min(1.0, std::log2(double(c)) / 6.0);
        return t;
    }();
    return shares;
}

// One component of a pixel under `count` stars (1..63) whose values sum to `sum`.
inline int blendComponent(uint32_t sum, uint32_t count, double share)
{
    const double average = double(sum) / double(count);
    return densityComponent(average + (255.0 - average) * share);
}

inline QRgb tallyColour(uint64_t tally, const std::array<double, WhiteCount>& shares)
{
    const auto count = uint32_t(tally >> CountShift);
    if (count >= WhiteCount)
        return qRgb(255, 255, 255);
    const double t = shares[count];
    return qRgb(blendComponent(uint32_t(tally >> 32) & 0xffff, count, t),
                blendComponent(uint32_t(tally >> 16) & 0xffff, count, t),
                blendComponent(uint32_t(tally) & 0xffff, count, t));
}

// One band of the picture for the density's colour pass.
struct Strip {
    unsigned w, rows, top; // its size and first row
    QRgb* px;              // its first pixel
    qsizetype stride;      // pixels per image line
    bool fill;             // pixels under no star take the background
    QRgb background;
};

// Calls visit(cell, star) for every star on the band, in order, where cell
// indexes the band's pixels as the picture does, line by line. The visits
// read what they write, so the cells of stars a few ahead are fetched while
// one waits for its own.
template <class At, class T, class Visit>
void forStarsOnBand(const At& at, size_t n, const Strip& band, const T* cells, Visit&& visit)
{
    constexpr size_t Ahead = 16;
    constexpr size_t Outside = SIZE_MAX;
    std::array<size_t, Ahead> ahead;
    const auto cellOfStar = [&](size_t i) {
        const auto d = at(i);
        const unsigned x = unsigned(d.x), y = unsigned(d.y) - band.top;
        const size_t k = y < band.rows && x < band.w ? size_t(y) * size_t(band.stride) + x : Outside;
        __builtin_prefetch(cells + (k == Outside ? 0 : k), 1);
        return k;
    };
    for (size_t i = 0; i < std::min(n, Ahead); ++i)
        ahead[i] = cellOfStar(i);
    for (size_t i = 0; i < n; ++i) {
        const size_t k = ahead[i % Ahead];
        if (i + Ahead < n)
            ahead[i % Ahead] = cellOfStar(i + Ahead);
        if (k != Outside)
            visit(k, i);
    }
}

// Stars all of one colour: a pixel's colour follows from its count alone, one
// byte a pixel, looked up in a table made per picture. The counts are zero
// again when this returns.
template <class At>
void countStars(const At& at, size_t n, uint8_t* counts, const Strip& band, QRgb colour)
{
    forStarsOnBand(at, n, band, counts, [counts](size_t k, size_t) {
        uint8_t& c = counts[k];
        c = uint8_t(c + (c < WhiteCount));
    });
    std::array<QRgb, WhiteCount + 1> byCount;
    const auto& shares = whiteShares();
    const uint64_t one = tallyOf(colour) & ~(OneStar * 0xffff);
    byCount[0] = band.background;
    for (uint32_t c = 1; c <= WhiteCount; ++c)
        byCount[c] = tallyColour(uint64_t(c) << CountShift | one * c, shares);
    for (unsigned y = 0; y < band.rows; ++y) {
        uint8_t* row = counts + size_t(y) * size_t(band.stride);
        QRgb* out = band.px + qsizetype(y) * band.stride;
        if (band.fill)
            for (unsigned x = 0; x < band.w; ++x)
                out[x] = byCount[row[x]];
        else
            for (unsigned x = 0; x < band.w; ++x)
                if (row[x] != 0)
                    out[x] = byCount[row[x]];
        std::fill_n(row, band.w, uint8_t(0));
    }
}

// Stars of many colours, in one walk over the band's stars with a count per
// pixel. The first star's colour goes straight into the picture, which is
// all a lone star needs. The second turns the pixel into sums of red, green
// and blue in ten bits each, enough for four stars; the fifth moves the sums
// to 16 bits each in the band's list of crowded pixels and leaves its place
// in the list in the picture; from the 64th on the pixel is white whatever
// the rest. A last look at the counts colours the crowded pixels and leaves
// every count zero.
constexpr uint32_t InPicture = 4;

inline uint32_t cellOf(QRgb c) { return uint32_t(qBlue(c)) | uint32_t(qGreen(c)) << 10 | uint32_t(qRed(c)) << 20; }

inline uint64_t sumsOf(uint32_t cell)
{
    return uint64_t(cell & 0x3ff) | uint64_t(cell >> 10 & 0x3ff) << 16 | uint64_t(cell >> 20 & 0x3ff) << 32;
}

// A component by its sum, for two, three and four stars: any ten bits index
// each row, so a pixel of one star may look too and be left as it is.
using SmallCrowds = std::array<std::array<uint8_t, 1024>, InPicture - 1>;

const SmallCrowds& smallCrowds()
{
    static const SmallCrowds table = [] {
        SmallCrowds t{};
        const auto& shares = whiteShares();
        for (uint32_t count = 2; count <= InPicture; ++count)
            for (uint32_t sum = 0; sum <= count * 255; ++sum)
                t[count - 2][sum] = uint8_t(blendComponent(sum, count, shares[count]));
        return t;
    }();
    return table;
}

// A star on the picture as a worker lists it: its pixel's index, by the
// picture's lines, above its colour's 24 bits.
constexpr int StarCellShift = 24;

inline uint64_t listedStar(size_t cell, QRgb colour) { return uint64_t(cell) << StarCellShift | (colour & 0xffffff); }

// The stars of the lists on a band, whose pixels' indices start at `first`;
// of each list the first `used` many.
void sumStars(std::span<const std::vector<uint64_t>> lists, std::span<const size_t> used, size_t first,
              uint8_t* counts, const Strip& band, std::vector<uint64_t>& crowds)
{
    crowds.clear();
    QRgb* px = band.px;
    const size_t cells = size_t(band.rows) * size_t(band.stride);
    constexpr size_t Ahead = 16;
    for (size_t l = 0; l < lists.size(); ++l) {
        const uint64_t* s = lists[l].data();
        const size_t n = used[l];
        for (size_t i = 0; i < n; ++i) {
            // The visits read what they write: the count and pixel of a
            // star a few ahead are fetched while this one waits for its own.
            if (i + Ahead < n) {
                const size_t ahead = std::min(size_t(s[i + Ahead] >> StarCellShift) - first, cells - 1);
                __builtin_prefetch(counts + ahead, 1);
                __builtin_prefetch(px + ahead, 1);
            }
            const size_t k = size_t(s[i] >> StarCellShift) - first;
            if (k >= cells)
                continue;
            const QRgb colour = QRgb(s[i]) | 0xff000000;
            uint8_t& c = counts[k];
            const uint32_t before = c;
            c = uint8_t(before + (before < WhiteCount));
            if (before < InPicture) {
                // Without branches: which of the first stars this is
                // follows no pattern.
                const uint32_t old = px[k];
                const uint32_t sums = before == 0 ? 0 : before == 1 ? cellOf(old) : old;
                px[k] = sums + (before == 0 ? colour : cellOf(colour));
            } else if (before == InPicture) {
                crowds.push_back(sumsOf(px[k]) + sumsOf(cellOf(colour)));
                px[k] = uint32_t(crowds.size() - 1);
            } else if (before < WhiteCount) {
                crowds[px[k]] += sumsOf(cellOf(colour));
            }
        }
    }
    const auto& shares = whiteShares();
    const SmallCrowds& small = smallCrowds();
    for (unsigned y = 0; y < band.rows; ++y) {
        uint8_t* row = counts + size_t(y) * size_t(band.stride);
        QRgb* out = px + qsizetype(y) * band.stride;
        for (unsigned x0 = 0; x0 < band.w; x0 += 8) {
            // Eight counts at a time: most are of lone stars or none, which
            // are done already.
            const unsigned x1 = std::min(band.w, x0 + 8);
            uint64_t eight = 0;
            std::memcpy(&eight, row + x0, x1 - x0);
            if ((eight & 0xfefefefefefefefe) == 0)
                continue;
            for (unsigned x = x0; x < x1; ++x) {
                const uint32_t c = row[x];
                const uint32_t cell = out[x];
                if (c > InPicture) {
                    out[x] = c == WhiteCount ? qRgb(255, 255, 255)
                                             : tallyColour(uint64_t(c) << CountShift | crowds[cell], shares);
                    continue;
                }
                const auto& t = small[c < 2 ? 0 : c - 2];
                const QRgb mixed = qRgb(t[cell >> 20 & 0x3ff], t[cell >> 10 & 0x3ff], t[cell & 0x3ff]);
                out[x] = c < 2 ? cell : mixed;
            }
        }
        std::fill_n(row, band.w, uint8_t(0));
    }
}

} // namespace

void BandRaster::Draw(QImage& img, const RasterScene& scene)
{
    const int w = img.width(), h = img.height();
    if (w <= 0 || h <= 0 || img.depth() != 32)
        return;
    const size_t n = std::min(scene.xs.size(), scene.ys.size());
    const size_t m = scene.jumps.size();
    const bool stars = !scene.starColours.empty();
    const bool density = stars && scene.density;
    const bool manyColours = density && scene.starColours.size() > 1;
    // More bands than rows would leave some empty. Stars alone are one band:
    // every band reads every position, so a second would only share the
    // writes. The density's tally and its colours are work enough to share.
    const unsigned bands = m == 0 && !density ? 1u : std::min(m_pool.size(), unsigned(h));
    const qsizetype stride = img.bytesPerLine() / qsizetype(sizeof(QRgb));
    if (density) {
        // Counts by the picture's lines: a star's count and pixel share an index.
        m_counts.resize(size_t(h) * size_t(stride));
        m_crowds.resize(bands);
    }

    // Taken once here: bits() may copy a shared image, which no worker may do.
    uchar* bits = img.bits();
    const qsizetype bytesPerLine = img.bytesPerLine();
    const QImage::Format format = img.format();
    auto bandTop = [h, bands](unsigned b) { return int(int64_t(h) * b / bands); };

    const double scale = scene.scale;
    // Device pixels of every system for the jumps, split by index; x and y
    // side by side, so a jump's end costs one cache line. Stars alone (a drag
    // step) work them out in each band instead: cheaper than a pass of its own.
    const bool lines = m > 0;
    if (lines)
        m_dev.resize(n);
    DevicePoint* dev = m_dev.data();
    if (lines)
        m_pool.Run([&](unsigned part) {
            const auto [s0, s1] = slice(n, part, m_pool.size());
            for (size_t i = s0; i < s1; ++i)
                dev[i] = {toDevice(scene.xs[i], scale), toDevice(scene.ys[i], scale)};
        });
    const int32_t* sx = scene.xs.data();
    const int32_t* sy = scene.ys.data();
    auto at = [&](size_t i) {
        return lines ? dev[i] : DevicePoint{toDevice(sx[i], scale), toDevice(sy[i], scale)};
    };

    // Stars of many colours by density: each worker lists its share of the
    // stars on the picture, so no position is worked out twice.
    const unsigned parts = m_pool.size();
    if (manyColours) {
        m_starLists.resize(parts);
        m_starListUsed.resize(parts);
        const size_t coloured = std::min(n, scene.starColours.size());
        m_pool.Run([&](unsigned part) {
            const QRgb* colours = scene.starColours.data();
            std::vector<uint64_t>& list = m_starLists[part];
            const auto [s0, s1] = slice(coloured, part, parts);
            if (list.size() < s1 - s0)
                list.resize(s1 - s0);
            uint64_t* out = list.data();
            const uint64_t* const begin = out;
            const unsigned uw = unsigned(w), uh = unsigned(h);
            const size_t lineCells = size_t(stride);
            // Everything the loop reads in locals: its stores could
            // otherwise alias them and have them read again every star.
            const auto listAll = [=](auto&& pointAt) {
                uint64_t* o = out;
                for (size_t i = s0; i < s1; ++i) {
                    const DevicePoint d = pointAt(i);
                    const unsigned x = unsigned(d.x), y = unsigned(d.y);
                    if (x < uw && y < uh)
                        *o++ = listedStar(size_t(y) * lineCells + x, colours[i]);
                }
                return o;
            };
            if (lines)
                out = listAll([dv = static_cast<const DevicePoint*>(dev)](size_t i) { return dv[i]; });
            else
                out = listAll([xs = sx, ys = sy, sc = scale](size_t i) {
                    return DevicePoint{toDevice(xs[i], sc), toDevice(ys[i], sc)};
                });
            m_starListUsed[part] = size_t(out - begin);
        });
    }

    // Each band: its rows cleared, its part of every line in order, then its stars.
    auto draw = [&](unsigned part) {
        for (unsigned b = part; b < bands; b += m_pool.size()) {
            const int top = bandTop(b), rows = bandTop(b + 1) - top;
            // The band as an image of its own over the same pixels: a line
            // drawn into it, shifted up by `top`, sets exactly the pixels the
            // whole line sets within these rows.
            QImage band(bits + qsizetype(top) * bytesPerLine, w, rows, bytesPerLine, format);
            auto* px = reinterpret_cast<QRgb*>(bits + qsizetype(top) * bytesPerLine);
            if (scene.clear && !(density && m == 0 && !manyColours))
                for (int y = 0; y < rows; ++y)
                    std::fill_n(px + qsizetype(y) * stride, w, scene.background);
            const Jump* jumps = scene.jumps.data();
            const int bottom = top + rows;
            for (size_t k = 0; k < m; ++k) {
                // Hidden types, ends that are no system and lines wholly
                // beside the band are left out.
                const Jump& j = jumps[k];
                const auto type = static_cast<uint32_t>(j.jumpType);
                if (type >= 3 || !scene.jumpShown[type] || uint64_t(uint32_t(j.fromSystem)) >= n ||
                    uint64_t(uint32_t(j.toSystem)) >= n)
                    continue;
                const DevicePoint a = dev[j.fromSystem], e = dev[j.toSystem];
                if ((a.y < top && e.y < top) || (a.y >= bottom && e.y >= bottom) || (a.x < 0 && e.x < 0) ||
                    (a.x >= w && e.x >= w))
                    continue;
                PictureBox::LinePx(band, a.x, a.y - top, e.x, e.y - top, scene.jumpColours[type]);
            }
            if (!stars)
                continue;
            if (density) {
                // Each pixel's stars counted and their colours summed, in
                // any order: the sums are the same, so is the picture.
                const size_t first = size_t(top) * size_t(stride);
                // With nothing drawn under stars of one colour the colour
                // pass fills the background itself (stars of many colours
                // sum into a cleared band); otherwise what is there shows
                // through where no star falls.
                const bool fill = scene.clear && m == 0;
                const Strip strip{unsigned(w), unsigned(rows), unsigned(top), px, stride, fill, scene.background};
                if (scene.starColours.size() == 1)
                    countStars(at, n, m_counts.data() + first, strip, scene.starColours[0]);
                else
                    sumStars(m_starLists, m_starListUsed, first, m_counts.data() + first, strip, m_crowds[b]);
                continue;
            }
            // Unsigned differences: a position above the band wraps to a
            // large row, so one comparison per axis keeps it out.
            const unsigned uw = unsigned(w), urows = unsigned(rows), utop = unsigned(top);
            const QRgb* colours = scene.starColours.data();
            if (scene.starColours.size() == 1) {
                const QRgb c = colours[0];
                for (size_t i = 0; i < n; ++i) {
                    const DevicePoint d = at(i);
                    const unsigned x = unsigned(d.x), y = unsigned(d.y) - utop;
                    if (x < uw && y < urows)
                        px[qsizetype(y) * stride + x] = c;
                }
            } else {
                const size_t coloured = std::min(n, scene.starColours.size());
                for (size_t i = 0; i < coloured; ++i) {
                    const DevicePoint d = at(i);
                    const unsigned x = unsigned(d.x), y = unsigned(d.y) - utop;
                    if (x < uw && y < urows)
                        px[qsizetype(y) * stride + x] = colours[i];
                }
            }
        }
    };
    if (bands == 1)
        draw(0);
    else
        m_pool.Run(draw);
}
