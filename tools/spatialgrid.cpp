/*
 * Builds the grid as a counting sort. Points are counted per cell, prefix sums turn the counts
 * into start offsets in m_start, and a second pass places each point's index and a copy of the
 * point in its cell's range, keeping input order within each cell.
 */
#include "tools/spatialgrid.h"

#include <cmath>

namespace mapmaker {

SpatialGrid::SpatialGrid(std::span<const Point> points, double halfWidth, double perCell) : m_halfWidth(halfWidth)
{
    const size_t n = points.size();
    // 5000 points at 2 per cell give sqrt(2500) = 50, so 50 x 50 cells.
    m_dim = std::max(1, int(std::sqrt(double(n) / perCell)));
    m_cellSize = 2 * halfWidth / m_dim;
    m_start.assign(size_t(m_dim) * size_t(m_dim) + 1, 0);
    std::vector<size_t> cell(n);
    for (size_t i = 0; i < n; ++i) {
        cell[i] = index(cellOf(points[i].x), cellOf(points[i].z));
        ++m_start[cell[i] + 1];
    }
    for (size_t c = 1; c < m_start.size(); ++c)
        m_start[c] += m_start[c - 1];
    m_items.resize(n);
    std::vector<size_t> fill(m_start.begin(), m_start.end() - 1);
    m_points.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const size_t k = fill[cell[i]]++;
        m_items[k] = int(i);
        m_points[k] = points[i];
    }
}

} // namespace mapmaker
