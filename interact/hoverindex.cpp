#include "interact/hoverindex.h"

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

    // Rings of blocks around the pointer's: a ring's side is no nearer than
    // its block in the pointer's row or column, and the sides only move away
    // as the rings grow.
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
