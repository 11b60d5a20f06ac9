#pragma once
// Route searches over a RouteGraph. The buffers are sized once for the graph
// and reused: a search touches only the systems it reaches, so a near route on
// a big map costs little and no search allocates after the first of its size.
#include "route/routegraph.h"

#include <cstdint>
#include <span>
#include <vector>

enum class RoutePreference { Shortest, Safer, LessSecure };

// A security below this is low: Safer avoids entering such systems, Less
// secure avoids entering the others.
constexpr double HighSecurityFrom = 0.45;

class RouteSearch {
public:
    explicit RouteSearch(const RouteGraph& graph);

    // The route from `from` to `to`, both ends included, into `path` (which is
    // replaced). Shortest takes the fewest jumps. Safer and Less secure take the
    // fewest systems entered of the avoided class, then the fewest jumps; `low`
    // holds 1 for each system with low security (indexed by system; without a
    // value for every system the search falls back to Shortest). Systems in
    // `avoided` are never entered; an avoided end gives no route. Among routes
    // of equal cost the one found first, looking at neighbours in index order,
    // is taken, so the same question gets the same route every time.
    // Returns false, leaving `path` empty, when there is no route.
    bool Find(int32_t from, int32_t to, RoutePreference preference, std::span<const uint8_t> low,
              std::span<const int32_t> avoided, std::vector<int32_t>& path);

    // Every system within `maxJumps` jumps of `from`, `from` itself left out,
    // never entering a system in `avoided`, into `reached` (replaced), nearest
    // first. An avoided or unknown `from` reaches nothing. A breadth-first
    // search that stops at that depth, so a small reach on a big map is cheap.
    void Reach(int32_t from, int32_t maxJumps, std::span<const int32_t> avoided, std::vector<int32_t>& reached);

    const RouteGraph& graph() const { return m_graph; }

private:
    bool breadthFirst(int32_t from, int32_t to);
    bool fewestEntered(int32_t from, int32_t to, const uint8_t* low, uint8_t avoidedClass);
    // Starts a search: a fresh mark for "reached", the avoided systems marked.
    void begin(std::span<const int32_t> avoided);

    // What a search knows of one system, together so that reaching it touches
    // one place in memory. mark == m_stamp once the system is reached (or
    // avoided) in this search; a new search moves the stamp on instead of
    // clearing the array.
    struct Visit {
        uint32_t mark;
        int32_t parent;
        int32_t jumps;
    };

    const RouteGraph& m_graph;
    std::vector<Visit> m_visit;
    std::vector<int32_t> m_queue;
    std::vector<int32_t> m_entering; // systems of the avoided class reached, for the next round
    std::vector<int32_t> m_seeds;
    uint32_t m_stamp = 0;
};
