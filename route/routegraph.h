#pragma once
// The jump network as a static graph over system indices: for each system the
// offset of its first neighbour, then all neighbours in one array. Built once
// from the start-up jumps; a jump is travelled both ways.
#include "data/mapdata.h"

#include <cstdint>
#include <span>
#include <vector>

class RouteGraph {
public:
    RouteGraph() = default;
    // Every jump in both directions; each system's neighbours sorted by index,
    // repeats and jumps of a system to itself dropped. A jump naming a system
    // outside 0 .. systemCount-1 is left out rather than read out of bounds.
    RouteGraph(const std::vector<Jump>& jumps, int32_t systemCount);

    int32_t systemCount() const { return int32_t(m_offsets.size()) - 1; }
    int64_t edgeCount() const { return int64_t(m_edges.size()); }

    std::span<const int32_t> Neighbours(int32_t system) const
    {
        return {m_edges.data() + m_offsets[size_t(system)], m_edges.data() + m_offsets[size_t(system) + 1]};
    }

    // The raw arrays: neighbours of s are edges()[offsets()[s] .. offsets()[s+1]).
    const std::vector<int64_t>& offsets() const { return m_offsets; }
    const std::vector<int32_t>& edges() const { return m_edges; }

private:
    std::vector<int64_t> m_offsets{0};
    std::vector<int32_t> m_edges;
};
