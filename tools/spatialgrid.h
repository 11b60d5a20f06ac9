#pragma once
// Points on the map, and a uniform grid over them for nearest-neighbour look-ups.
#include <algorithm>
#include <cstddef>
#include <span>
#include <vector>

namespace mapmaker {

struct Point {
    double x = 0, z = 0;
};

inline double dist2(Point a, Point b)
{
    const double dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz;
}

class SpatialGrid {
public:
    // A square grid over -halfWidth..halfWidth on both axes, sized so a cell
    // holds about `perCell` of the points.
    SpatialGrid(std::span<const Point> points, double halfWidth, double perCell);

    double cellSize() const { return m_cellSize; }

    // Calls f(index, point) for every point in the 3x3 cells around p.
    template <class F>
    void forNear(Point p, F&& f) const
    {
        const int cx = cellOf(p.x), cz = cellOf(p.z);
        for (int z = std::max(0, cz - 1); z <= std::min(m_dim - 1, cz + 1); ++z)
            for (int x = std::max(0, cx - 1); x <= std::min(m_dim - 1, cx + 1); ++x) {
                const size_t c = index(x, z);
                for (size_t k = m_start[c]; k < m_start[c + 1]; ++k)
                    f(m_items[k], m_points[k]);
            }
    }

private:
    int cellOf(double v) const { return std::clamp(int((v + m_halfWidth) / m_cellSize), 0, m_dim - 1); }
    size_t index(int x, int z) const { return size_t(z) * size_t(m_dim) + size_t(x); }

    double m_halfWidth;
    int m_dim = 1;
    double m_cellSize = 1;
    // Points of cell c are m_items[m_start[c] .. m_start[c + 1]).
    std::vector<size_t> m_start;
    std::vector<int> m_items;
    // The points again, in the order of m_items: a look-up reads them in a row.
    std::vector<Point> m_points;
};

} // namespace mapmaker
