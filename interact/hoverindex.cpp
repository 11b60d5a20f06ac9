#include "interact/hoverindex.h"

#include "view/raster.h"
#include "view/screenpositions.h"
#include "view/viewstate.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

// A cell is passed over only when it is farther than the best distance by more
// than the rounding of any computed distance could hide (a few parts in 1e16),
// so a system as near as the best, which may hold a lower index, is always seen.
constexpr double PruneMargin = 1 + 1e-9;

} // namespace

// The best system so far, compared as nav::NearestSystem compares: a
// candidate's root is taken only when its square may be nearer.
struct HoverIndex::Best {
    double x, y;
    double d;       // distance of the best, or `within` before any
    double sqLimit; // squares above this cannot be as near as d
    double pruneSq; // cells whose nearest point lies beyond this hold no candidate
    int32_t index = 0;
    bool found = false;

    Best(double px, double py, double within)
        : x(px), y(py), d(within), sqLimit(within * within * (1 + 1e-12)),
          pruneSq(within * within * PruneMargin)
    {
    }

    void consider(int32_t x1, int32_t y1, int32_t i)
    {
        const double dx = double(x1) - x, dy = double(y1) - y;
        const double sq = dx * dx + dy * dy;
        if (sq <= sqLimit) {
            const double root = std::sqrt(sq);
            if (root < d || (found && root == d && i < index)) {
                d = root;
                sqLimit = sq * (1 + 1e-12);
                pruneSq = sq * PruneMargin;
                index = i;
                found = true;
            }
        }
    }
    bool beyond(double gapX, double gapY) const { return gapX * gapX + gapY * gapY > pruneSq; }
};

int32_t HoverIndex::Scan(std::span<const int32_t> xs, std::span<const int32_t> ys, double x, double y,
                         double within)
{
    // Compare squared distances and take the root only for a candidate that
    // may be nearer; the result is the same as comparing the roots.
    double best = within;
    double bestSq = within * within * (1 + 1e-12);
    int32_t bestIndex = 0;
    const size_t n = std::min(xs.size(), ys.size());
    const int32_t* px = xs.data();
    const int32_t* py = ys.data();
    for (size_t i = 0; i < n; ++i) {
        const double dx = double(px[i]) - x, dy = double(py[i]) - y;
        const double sq = dx * dx + dy * dy;
        if (sq <= bestSq) {
            const double d = std::sqrt(sq);
            if (d < best) {
                best = d;
                bestSq = sq;
                bestIndex = int32_t(i);
            }
        }
    }
    return bestIndex;
}

void HoverIndex::Build(std::span<const int32_t> xs, std::span<const int32_t> ys, double pictureWidth,
                       double pictureHeight, WorkerPool* pool)
{
    const size_t n = std::min(xs.size(), ys.size());
    const int32_t* px = xs.data();
    const int32_t* py = ys.data();
    m_xs = px;
    m_ys = py;
    if (pool && pool->size() > MaxParts)
        pool = nullptr;
    const unsigned parts = pool ? pool->size() : 1;
    // Every pass takes the systems in as many slices as there are workers.
    auto slice = [n, parts](unsigned part) { return std::pair{n * part / parts, n * (part + 1) / parts}; };
    auto inParts = [&](auto&& task) {
        if (pool)
            pool->Run(task);
        else
            task(0u);
    };

    // The focus: where a pointer on the picture finds its nearest system
    // within the picture's width. A few twips more keep its edge strictly
    // beyond that reach.
    auto extent = [](double v) { return v > 0 && v < 1e10 ? int64_t(std::ceil(v)) : int64_t(0); };
    const int64_t w = extent(pictureWidth), h = extent(pictureHeight);
    const int64_t reach = w + 16;
    const int64_t fx0 = -reach, fx1 = w + reach, fy0 = -reach, fy1 = h + reach;

    // The grid spans the positions inside the focus.
    struct Span {
        int64_t minX = std::numeric_limits<int64_t>::max(), maxX = std::numeric_limits<int64_t>::min();
        int64_t minY = std::numeric_limits<int64_t>::max(), maxY = std::numeric_limits<int64_t>::min();
        size_t inside = 0;
    };
    std::array<Span, MaxParts> spans{};
    inParts([&](unsigned part) {
        Span sp;
        const auto [i0, i1] = slice(part);
        for (size_t i = i0; i < i1; ++i) {
            const int64_t x = px[i], y = py[i];
            if (x >= fx0 && x <= fx1 && y >= fy0 && y <= fy1) {
                sp.minX = std::min(sp.minX, x);
                sp.maxX = std::max(sp.maxX, x);
                sp.minY = std::min(sp.minY, y);
                sp.maxY = std::max(sp.maxY, y);
                ++sp.inside;
            }
        }
        spans[part] = sp;
    });
    Span all;
    for (unsigned p = 0; p < parts; ++p) {
        all.minX = std::min(all.minX, spans[p].minX);
        all.maxX = std::max(all.maxX, spans[p].maxX);
        all.minY = std::min(all.minY, spans[p].minY);
        all.maxY = std::max(all.maxY, spans[p].maxY);
        all.inside += spans[p].inside;
    }
    m_cols = m_rows = 0;
    m_shift = 0;
    m_x0 = m_y0 = 0;
    if (all.inside > 0) {
        // Square cells of a power of two, the fewest giving at most one cell
        // per four positions: a shift finds the cell, the counts stay in the
        // cache while sorting, and a pointer's neighbourhood holds a handful
        // of systems.
        const uint64_t spanX = uint64_t(all.maxX - all.minX), spanY = uint64_t(all.maxY - all.minY);
        int shift = 0;
        while ((spanX >> shift) >= (uint64_t(1) << 31) || (spanY >> shift) >= (uint64_t(1) << 31))
            ++shift;
        while (((spanX >> shift) + 1) * ((spanY >> shift) + 1) > all.inside / 4 + 1)
            ++shift;
        m_shift = shift;
        m_x0 = all.minX;
        m_y0 = all.minY;
        m_cols = int64_t(spanX >> shift) + 1;
        m_rows = int64_t(spanY >> shift) + 1;
    }

    // Counting sort by cell; the overflow list is the bucket after the last
    // cell. Each worker counts and places its own slice; within a bucket the
    // slices follow each other, so every bucket keeps the systems in index order.
    const size_t cells = size_t(m_cols * m_rows), buckets = cells + 1;
    m_start.resize(buckets + 1);
    m_cursors.assign(buckets * parts, 0);
    m_entries.resize(n);
    const uint64_t cols = uint64_t(m_cols), rows = uint64_t(m_rows);
    // The cell is worked out twice, once to count and once to place: cheaper
    // than storing it and reading it back.
    const int64_t x0 = m_x0, y0 = m_y0;
    const int shift = m_shift;
    auto cellOf = [=](size_t i) {
        const uint64_t cx = uint64_t(int64_t(px[i]) - x0) >> shift;
        const uint64_t cy = uint64_t(int64_t(py[i]) - y0) >> shift;
        return cx < cols && cy < rows ? uint32_t(cy * cols + cx) : uint32_t(cells);
    };
    inParts([&](unsigned part) {
        uint32_t* count = m_cursors.data() + buckets * part;
        const auto [i0, i1] = slice(part);
        for (size_t i = i0; i < i1; ++i)
            ++count[cellOf(i)];
    });
    uint32_t running = 0;
    for (size_t b = 0; b < buckets; ++b) {
        m_start[b] = running;
        for (unsigned p = 0; p < parts; ++p) {
            uint32_t& c = m_cursors[buckets * p + b];
            const uint32_t k = c;
            c = running;
            running += k;
        }
    }
    m_start[buckets] = running;
    inParts([&](unsigned part) {
        uint32_t* cursor = m_cursors.data() + buckets * part;
        int32_t* entries = m_entries.data();
        const auto [i0, i1] = slice(part);
        for (size_t i = i0; i < i1; ++i)
            entries[cursor[cellOf(i)]++] = int32_t(i);
    });
}

void HoverIndex::scanCell(size_t cell, Best& best) const
{
    const int32_t* e = m_entries.data();
    for (uint32_t k = m_start[cell], end = m_start[cell + 1]; k < end; ++k)
        best.consider(m_xs[e[k]], m_ys[e[k]], e[k]);
}

int32_t HoverIndex::Nearest(double x, double y, double within) const
{
    // No finite distance is below a within that is not positive, nor is any
    // distance from an infinite or undefined point: system 0, as the scan says.
    if (!(within > 0) || !std::isfinite(x) || !std::isfinite(y))
        return 0;
    Best best(x, y, within);

    if (m_cols > 0) {
        const int64_t size = int64_t(1) << m_shift;
        auto cellOf = [size](double v, int64_t origin, int64_t count) {
            const double c = std::floor((v - double(origin)) / double(size));
            return c < 0 ? int64_t(0) : c >= double(count) ? count - 1 : int64_t(c);
        };
        // How far (x, y) is from the nearest position a column or row can hold.
        auto gap = [size](double v, int64_t origin, int64_t i) {
            const int64_t lo = origin + i * size, hi = lo + size - 1;
            return std::max({0.0, double(lo) - v, v - double(hi)});
        };
        auto gapX = [&](int64_t i) { return gap(x, m_x0, i); };
        auto gapY = [&](int64_t j) { return gap(y, m_y0, j); };
        auto scan = [&](int64_t i, int64_t j) { scanCell(size_t(j * m_cols + i), best); };

        // Rings of cells around the pointer's cell (or the nearest cell to a
        // pointer off the grid). A side of a ring is no nearer than its cell
        // in the pointer's row or column, and sides only move away as the
        // rings grow, so once every side is beyond the best, so is the rest.
        const int64_t cx = cellOf(x, m_x0, m_cols), cy = cellOf(y, m_y0, m_rows);
        const double gx = gapX(cx), gy = gapY(cy);
        scan(cx, cy);
        for (int64_t r = 1;; ++r) {
            bool open = false;
            const int64_t i0 = std::max<int64_t>(0, cx - r), i1 = std::min(m_cols - 1, cx + r);
            for (const int64_t j : {cy - r, cy + r}) {
                if (j < 0 || j >= m_rows)
                    continue;
                const double g = gapY(j);
                if (best.beyond(gx, g))
                    continue;
                open = true;
                for (int64_t i = i0; i <= i1; ++i)
                    if (!best.beyond(gapX(i), g))
                        scan(i, j);
            }
            const int64_t j0 = std::max<int64_t>(0, cy - r + 1), j1 = std::min(m_rows - 1, cy + r - 1);
            for (const int64_t i : {cx - r, cx + r}) {
                if (i < 0 || i >= m_cols)
                    continue;
                const double g = gapX(i);
                if (best.beyond(g, gy))
                    continue;
                open = true;
                for (int64_t j = j0; j <= j1; ++j)
                    if (!best.beyond(g, gapY(j)))
                        scan(i, j);
            }
            if (!open)
                break;
        }
    }

    // The overflow list lies outside the grid's cells; it is read only when
    // the best could lie out there.
    const size_t overflow = size_t(m_cols * m_rows);
    if (m_start[overflow + 1] > m_start[overflow]) {
        double out = 0;
        if (m_cols > 0) {
            const int64_t size = int64_t(1) << m_shift;
            const double left = x - double(m_x0 - 1), right = double(m_x0 + m_cols * size) - x;
            const double top = y - double(m_y0 - 1), bottom = double(m_y0 + m_rows * size) - y;
            out = std::max(0.0, std::min({left, right, top, bottom}));
        }
        if (!best.beyond(out, 0))
            scanCell(overflow, best);
    }
    return best.index;
}

// ---- MapHoverIndex ----

void MapHoverIndex::Build(std::span<const int32_t> mapXs, std::span<const int32_t> mapYs)
{
    const size_t n = std::min(mapXs.size(), mapYs.size());
    m_cols = m_rows = 0;
    m_shift = 0;
    m_x0 = m_y0 = 0;
    m_entries.resize(n);
    if (n == 0) {
        m_start.assign(1, 0);
        return;
    }
    const auto [minX, maxX] = std::minmax_element(mapXs.begin(), mapXs.begin() + ptrdiff_t(n));
    const auto [minY, maxY] = std::minmax_element(mapYs.begin(), mapYs.begin() + ptrdiff_t(n));
    const uint64_t spanX = uint64_t(int64_t(*maxX) - *minX), spanY = uint64_t(int64_t(*maxY) - *minY);
    int shift = 0;
    while (((spanX >> shift) + 1) * ((spanY >> shift) + 1) > n / 4 + 1)
        ++shift;
    m_shift = shift;
    m_x0 = *minX;
    m_y0 = *minY;
    m_cols = int64_t(spanX >> shift) + 1;
    m_rows = int64_t(spanY >> shift) + 1;
    const size_t blocks = size_t(m_cols * m_rows);
    std::vector<uint32_t> cell(n);
    m_start.assign(blocks + 1, 0);
    for (size_t i = 0; i < n; ++i) {
        const uint64_t cx = uint64_t(int64_t(mapXs[i]) - m_x0) >> shift;
        const uint64_t cy = uint64_t(int64_t(mapYs[i]) - m_y0) >> shift;
        cell[i] = uint32_t(cy * uint64_t(m_cols) + cx);
        ++m_start[cell[i] + 1];
    }
    for (size_t b = 0; b < blocks; ++b)
        m_start[b + 1] += m_start[b];
    std::vector<uint32_t> cursor(m_start.begin(), m_start.end() - 1);
    for (size_t i = 0; i < n; ++i)
        m_entries[cursor[cell[i]]++] = int32_t(i);
}

namespace {

// The screen span [lo, hi] (twips) of the count blocks along one axis, and
// how far a pointer coordinate v is from each.
struct Axis {
    int64_t origin, size, count;
    double v;
    bool increasing; // screen positions grow with the block number
    const Projection* projection;
    bool horizontal;

    int32_t project(double m) const { return horizontal ? projection->x(m) : projection->y(m); }

    std::pair<int32_t, int32_t> span(int64_t i) const
    {
        const double lo = double(origin + i * size), hi = double(origin + i * size + size - 1);
        const int32_t a = project(lo), b = project(hi);
        return {std::min(a, b), std::max(a, b)};
    }
    double gap(int64_t i) const
    {
        const auto [lo, hi] = span(i);
        return std::max({0.0, double(lo) - v, v - double(hi)});
    }
    // The block nearest to v on screen. The gaps fall and then rise along the
    // blocks (plateaus included), so the blocks on either side of this one
    // only get farther.
    int64_t nearest() const
    {
        // In screen order k: the first block whose far edge reaches v.
        auto at = [&](int64_t k) { return increasing ? k : count - 1 - k; };
        int64_t lo = 0, hi = count;
        while (lo < hi) {
            const int64_t mid = lo + (hi - lo) / 2;
            if (double(span(at(mid)).second) >= v)
                hi = mid;
            else
                lo = mid + 1;
        }
        if (lo == count)
            return at(count - 1);
        if (lo > 0 && gap(at(lo - 1)) < gap(at(lo)))
            return at(lo - 1);
        return at(lo);
    }
};

} // namespace

int32_t MapHoverIndex::Nearest(const ScreenPositions& at, const Projection& p, double x, double y,
                               double within) const
{
    if (!(within > 0) || !std::isfinite(x) || !std::isfinite(y))
        return 0;
    if (m_cols == 0 || at.size() != m_entries.size() || !std::isfinite(p.zoom))
        return HoverIndex::Scan({at.xs(), at.size()}, {at.ys(), at.size()}, x, y, within);

    HoverIndex::Best best(x, y, within);
    const int32_t* xs = at.xs();
    const int32_t* ys = at.ys();
    const int32_t* e = m_entries.data();
    const int64_t size = int64_t(1) << m_shift;
    const Axis ax{m_x0, size, m_cols, x, p.zoom >= 0, &p, true};
    const Axis ay{m_y0, size, m_rows, y, p.zoom >= 0, &p, false};
    auto scan = [&](int64_t i, int64_t j) {
        const size_t b = size_t(j * m_cols + i);
        for (uint32_t k = m_start[b], end = m_start[b + 1]; k < end; ++k)
            best.consider(xs[e[k]], ys[e[k]], e[k]);
    };

    // Rings of blocks around the pointer's, as HoverIndex::Nearest walks its
    // cells: a ring's side is no nearer than its block in the pointer's row or
    // column, and the sides only move away as the rings grow.
    const int64_t cx = ax.nearest(), cy = ay.nearest();
    const double gx = ax.gap(cx), gy = ay.gap(cy);
    scan(cx, cy);
    for (int64_t r = 1;; ++r) {
        bool open = false;
        const int64_t i0 = std::max<int64_t>(0, cx - r), i1 = std::min(m_cols - 1, cx + r);
        for (const int64_t j : {cy - r, cy + r}) {
            if (j < 0 || j >= m_rows)
                continue;
            const double g = ay.gap(j);
            if (best.beyond(gx, g))
                continue;
            open = true;
            for (int64_t i = i0; i <= i1; ++i)
                if (!best.beyond(ax.gap(i), g))
                    scan(i, j);
        }
        const int64_t j0 = std::max<int64_t>(0, cy - r + 1), j1 = std::min(m_rows - 1, cy + r - 1);
        for (const int64_t i : {cx - r, cx + r}) {
            if (i < 0 || i >= m_cols)
                continue;
            const double g = ax.gap(i);
            if (best.beyond(g, gy))
                continue;
            open = true;
            for (int64_t j = j0; j <= j1; ++j)
                if (!best.beyond(g, ay.gap(j)))
                    scan(i, j);
        }
        if (!open)
            break;
    }
    return best.index;
}
