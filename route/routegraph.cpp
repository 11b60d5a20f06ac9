#include "route/routegraph.h"

#include <algorithm>

RouteGraph::RouteGraph(const std::vector<Jump>& jumps, int32_t systemCount)
{
    const size_t n = size_t(std::max<int32_t>(systemCount, 0));
    auto valid = [n](const Jump& j) {
        return j.fromSystem != j.toSystem && size_t(uint32_t(j.fromSystem)) < n && size_t(uint32_t(j.toSystem)) < n;
    };
    // Degrees, then prefix sums, then a second pass that places each end.
    std::vector<int64_t> offsets(n + 1, 0);
    for (const Jump& j : jumps) {
        if (!valid(j))
            continue;
        ++offsets[size_t(j.fromSystem) + 1];
        ++offsets[size_t(j.toSystem) + 1];
    }
    for (size_t i = 0; i < n; ++i)
        offsets[i + 1] += offsets[i];
    std::vector<int32_t> edges(static_cast<size_t>(offsets[n]));
    std::vector<int64_t> fill(offsets.begin(), offsets.end() - 1);
    for (const Jump& j : jumps) {
        if (!valid(j))
            continue;
        edges[size_t(fill[size_t(j.fromSystem)]++)] = j.toSystem;
        edges[size_t(fill[size_t(j.toSystem)]++)] = j.fromSystem;
    }
    fill = {};
    // The jump table holds each link once per direction, so most neighbours
    // come twice; sorting and compacting also fixes the order the searches
    // look at neighbours in, which makes their choice among equal routes fixed.
    m_offsets.assign(n + 1, 0);
    int64_t out = 0;
    for (size_t i = 0; i < n; ++i) {
        auto first = edges.begin() + offsets[i], last = edges.begin() + offsets[i + 1];
        std::sort(first, last);
        last = std::unique(first, last);
        for (auto it = first; it != last; ++it)
            edges[size_t(out++)] = *it;
        m_offsets[i + 1] = out;
    }
    edges.resize(size_t(out));
    edges.shrink_to_fit();
    m_edges = std::move(edges);
}
