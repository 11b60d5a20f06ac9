#include "route/routesearch.h"

#include <algorithm>

RouteSearch::RouteSearch(const RouteGraph& graph)
    : m_graph(graph), m_visit(size_t(graph.systemCount()), Visit{0, -1, 0})
{
    // Every system enters a search's queue at most once, so it never grows.
    m_queue.resize(size_t(graph.systemCount()));
}

void RouteSearch::begin(std::span<const int32_t> avoided)
{
    if (++m_stamp == 0) {
        // After 4 billion searches the stamps wrap: start the marks afresh.
        for (Visit& v : m_visit)
            v.mark = 0;
        m_stamp = 1;
    }
    const size_t n = m_visit.size();
    for (int32_t a : avoided)
        if (size_t(uint32_t(a)) < n)
            m_visit[size_t(a)].mark = m_stamp;
    m_entering.clear();
    m_seeds.clear();
}

bool RouteSearch::Find(int32_t from, int32_t to, RoutePreference preference, std::span<const uint8_t> low,
                       std::span<const int32_t> avoided, std::vector<int32_t>& path)
{
    path.clear();
    const size_t n = m_visit.size();
    if (size_t(uint32_t(from)) >= n || size_t(uint32_t(to)) >= n)
        return false;
    if (std::find(avoided.begin(), avoided.end(), from) != avoided.end() ||
        std::find(avoided.begin(), avoided.end(), to) != avoided.end())
        return false;
    if (from == to) {
        path.push_back(from);
        return true;
    }
    begin(avoided);
    bool found;
    if (preference == RoutePreference::Shortest || low.size() < n)
        found = breadthFirst(from, to);
    else
        found = fewestEntered(from, to, low.data(), preference == RoutePreference::Safer ? 1 : 0);
    if (!found)
        return false;
    for (int32_t s = to; s != from; s = m_visit[size_t(s)].parent)
        path.push_back(s);
    path.push_back(from);
    std::reverse(path.begin(), path.end());
    return true;
}

bool RouteSearch::breadthFirst(int32_t from, int32_t to)
{
    const int64_t* offsets = m_graph.offsets().data();
    const int32_t* edges = m_graph.edges().data();
    Visit* visit = m_visit.data();
    int32_t* queue = m_queue.data();
    const uint32_t stamp = m_stamp;
    size_t head = 0, tail = 0;
    visit[from].mark = stamp;
    queue[tail++] = from;
    while (head < tail) {
        const int32_t u = queue[head++];
        for (int64_t e = offsets[u], end = offsets[u + 1]; e < end; ++e) {
            const int32_t v = edges[e];
            if (visit[v].mark == stamp)
                continue;
            visit[v].mark = stamp;
            visit[v].parent = u;
            if (v == to)
                return true;
            queue[tail++] = v;
        }
    }
    return false;
}

// Rounds by the count of avoided-class systems entered: round k spreads breadth
// first from the systems reached with k such entries, and every system of the
// avoided class it touches waits, with its jump count, for round k+1. Within a
// round the waiting systems and the round's own queue are both in jump order,
// so taking the smaller of their heads visits systems in order of the pair
// (entries, jumps); the first time a system is reached is therefore its best.
bool RouteSearch::fewestEntered(int32_t from, int32_t to, const uint8_t* low, uint8_t avoidedClass)
{
    const int64_t* offsets = m_graph.offsets().data();
    const int32_t* edges = m_graph.edges().data();
    Visit* visit = m_visit.data();
    int32_t* queue = m_queue.data();
    const uint32_t stamp = m_stamp;

    visit[from].mark = stamp;
    visit[from].jumps = 0;
    m_seeds.push_back(from);
    while (!m_seeds.empty()) {
        size_t head = 0, tail = 0, seed = 0;
        const size_t seeds = m_seeds.size();
        const int32_t* waiting = m_seeds.data();
        while (seed < seeds || head < tail) {
            int32_t u;
            if (head < tail && (seed == seeds || visit[queue[head]].jumps <= visit[waiting[seed]].jumps))
                u = queue[head++];
            else
                u = waiting[seed++];
            const int32_t next = visit[u].jumps + 1;
            for (int64_t e = offsets[u], end = offsets[u + 1]; e < end; ++e) {
                const int32_t v = edges[e];
                if (visit[v].mark == stamp)
                    continue;
                visit[v] = {stamp, u, next};
                if (v == to)
                    return true;
                if ((low[v] != 0) == (avoidedClass != 0))
                    m_entering.push_back(v);
                else
                    queue[tail++] = v;
            }
        }
        std::swap(m_seeds, m_entering);
        m_entering.clear();
    }
    return false;
}

void RouteSearch::Reach(int32_t from, int32_t maxJumps, std::span<const int32_t> avoided,
                        std::vector<int32_t>& reached)
{
    reached.clear();
    if (size_t(uint32_t(from)) >= m_visit.size() || maxJumps <= 0 ||
        std::find(avoided.begin(), avoided.end(), from) != avoided.end())
        return;
    begin(avoided);
    const int64_t* offsets = m_graph.offsets().data();
    const int32_t* edges = m_graph.edges().data();
    Visit* visit = m_visit.data();
    const uint32_t stamp = m_stamp;
    visit[from].mark = stamp;
    // The reached systems are the queue itself: each depth's systems follow
    // the one before, and the last depth is not expanded.
    reached.push_back(from);
    size_t head = 0;
    for (int32_t depth = 0; depth < maxJumps && head < reached.size(); ++depth) {
        const size_t end = reached.size();
        for (; head < end; ++head) {
            const int32_t u = reached[head];
            for (int64_t e = offsets[u]; e < offsets[u + 1]; ++e) {
                const int32_t v = edges[e];
                if (visit[v].mark == stamp)
                    continue;
                visit[v].mark = stamp;
                reached.push_back(v);
            }
        }
    }
    reached.erase(reached.begin());
}
