/*
 * Tests RouteSearch over a RouteGraph: Find joins one pair of systems under a RoutePreference
 * while keeping out of listed systems, and Reach lists the systems within a given number of jumps.
 * Fixture cases pin exact paths on the routefixture map, and a tie test pins the lower-indexed
 * neighbour however the jumps are ordered or oriented. A random test checks that every path found
 * is a real walk and compares its cost with a plain Dijkstra over (costly systems entered, jumps).
 * Find takes one low-security flag per system, built here by lowOf from HighSecurityFrom, writes
 * into the caller's path vector and returns whether a route was found.
 */
#include "route/routesearch.h"
#include "tests/route/routefixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <queue>
#include <random>
#include <tuple>
#include <vector>

namespace {

using namespace routefixture;
using Path = std::vector<int32_t>;

// One flag per system index: 1 when its security is below HighSecurityFrom.
std::vector<uint8_t> lowOf(const std::vector<SolarSystem>& systems)
{
    std::vector<uint8_t> low;
    for (const SolarSystem& s : systems)
        low.push_back(s.security < HighSecurityFrom ? 1 : 0);
    return low;
}

class FixtureSearch : public ::testing::Test {
protected:
    Path find(int32_t from, int32_t to, RoutePreference p, const std::vector<int32_t>& avoided = {})
    {
        // The stale 99 means the expected empty paths only match if Find clears the vector when it
        // finds nothing.
        Path path{99};
        const bool found = search.Find(from, to, p, low, avoided, path);
        EXPECT_EQ(found, !path.empty());
        return path;
    }
    std::vector<SolarSystem> systems = routefixture::systems();
    // Declared before search, which is constructed from it.
    RouteGraph graph{jumps(), int32_t(systems.size())};
    std::vector<uint8_t> low = lowOf(systems);
    RouteSearch search{graph};
};

TEST_F(FixtureSearch, EachPreferenceAndAvoidList)
{
    const RoutePreference Sh = RoutePreference::Shortest, Sa = RoutePreference::Safer,
                          Ls = RoutePreference::LessSecure;
    const struct {
        int32_t from, to;
        RoutePreference preference;
        std::vector<int32_t> avoided;
        Path expected;
    } cases[] = {
        {S, T, Sh, {}, {S, X, Y, T}},
        {S, T, Sa, {}, {S, H1, H2, H3, T}},
        {S, T, Ls, {}, {S, L1, L2, L3, L4, T}},
        {T, S, Sa, {}, {T, H3, H2, H1, S}},
        // An avoided system forces a detour: the next fewest jumps...
        {S, T, Sh, {Y}, {S, H1, H2, H3, T}},
        {S, T, Sh, {Y, H2}, {S, L1, L2, L3, L4, T}},
        // ...or the next safest: one low system beats four.
        {S, T, Sa, {H2}, {S, X, Y, T}},
        {S, T, Ls, {L3}, {S, X, Y, T}},
        // Nothing left, an unreachable end, an avoided end.
        {S, T, Sh, {Y, H2, L3}, {}},
        {S, Z, Sh, {}, {}},
        {Z, S, Sa, {}, {}},
        {S, T, Sa, {T}, {}},
        {S, T, Sh, {S}, {}},
        // A system to itself is zero jumps, even an isolated one.
        {Z, Z, Sa, {}, {Z}},
        {S, S, Sh, {}, {S}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << "->" << c.to << " preference " << int(c.preference));
        EXPECT_EQ(find(c.from, c.to, c.preference, c.avoided), c.expected);
    }
}

// 12 and -1 lie outside the graph's indices, and either end out of range gives an empty path.
TEST_F(FixtureSearch, IndexOutsideTheGraphFindsNothing)
{
    EXPECT_EQ(find(S, 12, RoutePreference::Shortest), Path{});
    EXPECT_EQ(find(-1, T, RoutePreference::Safer), Path{});
}

// With an empty flag vector instead of one flag per system, Safer returns the fewest-jumps S X Y T
// rather than S H1 H2 H3 T.
TEST_F(FixtureSearch, SecurityFlagsMissingFallsBackToFewestJumps)
{
    Path path;
    ASSERT_TRUE(search.Find(S, T, RoutePreference::Safer, {}, {}, path));
    EXPECT_EQ(path, (Path{S, X, Y, T}));
}

// Among routes of equal cost the lower-indexed neighbour wins, whatever order
// the jumps came in; repeated searches on the same buffers agree.
TEST(RouteSearchTies, SameRouteWhateverTheJumpOrder)
{
    // Two equal ways 0 -> 3: through 1 or through 2; all systems high.
    std::vector<Jump> jumps{{0, 1, SystemJump}, {0, 2, SystemJump}, {1, 3, SystemJump}, {2, 3, SystemJump}};
    // With no low system every preference costs both ways the same, so only the tie rule decides.
    const std::vector<uint8_t> low(4, 0);
    // A fixed seed keeps each round reproducible.
    std::mt19937 rng(3);
    for (int round = 0; round < 8; ++round) {
        std::shuffle(jumps.begin(), jumps.end(), rng);
        // Randomly swapping ends checks that a jump joins its systems both ways.
        for (Jump& j : jumps)
            if (rng() % 2)
                std::swap(j.fromSystem, j.toSystem);
        const RouteGraph g(jumps, 4);
        RouteSearch search(g);
        for (auto p : {RoutePreference::Shortest, RoutePreference::Safer, RoutePreference::LessSecure}) {
            // Searching twice on the same object checks that state left by one call does not
            // change the next result.
            for (int again = 0; again < 2; ++again) {
                Path path;
                ASSERT_TRUE(search.Find(0, 3, p, low, {}, path));
                EXPECT_EQ(path, (Path{0, 1, 3}));
                ASSERT_TRUE(search.Find(3, 0, p, low, {}, path));
                // Going back, 3 again picks 1 over 2, so the rule is the lower neighbour index and
                // not the reverse of the forward path.
                EXPECT_EQ(path, (Path{3, 1, 0}));
            }
        }
    }
}

// The cost (systems of the avoided class entered, jumps) by a plain Dijkstra
// over pairs, for comparing with what the search returns.
std::vector<std::pair<int, int>> referenceCosts(const RouteGraph& g, int32_t from, const std::vector<uint8_t>& costly,
                                                const std::vector<uint8_t>& avoided)
{
    // 2^29 marks unreached; adding 1 per jump cannot overflow an int on these small maps.
    const int inf = 1 << 29;
    // Pairs compare lexicographically: fewer costly systems first, then fewer jumps. The start
    // costs {0, 0} even when it is costly, since only entered systems count.
    std::vector<std::pair<int, int>> best(size_t(g.systemCount()), {inf, inf});
    using Item = std::tuple<int, int, int32_t>;
    std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
    best[size_t(from)] = {0, 0};
    open.emplace(0, 0, from);
    while (!open.empty()) {
        const auto [k, d, u] = open.top();
        open.pop();
        // Queue entries whose pair no longer equals the best are stale and skipped, so each system
        // expands only at its final cost.
        if (std::pair(k, d) != best[size_t(u)])
            continue;
        for (int32_t v : g.Neighbours(u)) {
            // Avoided systems are never entered; the start is not checked here, so the caller
            // skips avoided starts.
            if (avoided[size_t(v)])
                continue;
            const std::pair<int, int> c{k + costly[size_t(v)], d + 1};
            if (c < best[size_t(v)]) {
                best[size_t(v)] = c;
                open.emplace(c.first, c.second, v);
            }
        }
    }
    return best;
}

// Random sparse maps: every route found is a walk along jumps that enters no
// avoided system, and its cost equals the best cost; where the reference finds
// no route, neither does the search.
TEST(RouteSearchRandom, RoutesAreValidAndCheapest)
{
    std::mt19937 rng(11);
    for (int map = 0; map < 30; ++map) {
        // Between 5 and 44 systems, with n to 3n - 1 jumps whose ends are random, so self-jumps,
        // duplicates and islands all occur.
        const int n = 5 + int(rng() % 40);
        std::vector<Jump> jumps;
        const int links = n + int(rng() % unsigned(2 * n));
        for (int i = 0; i < links; ++i)
            jumps.push_back({int32_t(rng() % unsigned(n)), int32_t(rng() % unsigned(n)), SystemJump});
        std::vector<uint8_t> low(static_cast<size_t>(n)), avoidedFlag(static_cast<size_t>(n));
        std::vector<int32_t> avoided;
        for (int i = 0; i < n; ++i) {
            // About one system in three is low, and about one in ten is avoided.
            low[size_t(i)] = rng() % 3 == 0;
            if (rng() % 10 == 0) {
                avoidedFlag[size_t(i)] = 1;
                avoided.push_back(i);
            }
        }
        const RouteGraph g(jumps, n);
        RouteSearch search(g);
        for (auto p : {RoutePreference::Shortest, RoutePreference::Safer, RoutePreference::LessSecure}) {
            // Shortest costs nothing, so the reference reduces to jump counts; Safer charges low
            // systems and LessSecure charges the others.
            std::vector<uint8_t> costly(size_t(n), 0);
            for (int i = 0; i < n; ++i)
                if (p == RoutePreference::Safer)
                    costly[size_t(i)] = low[size_t(i)];
                else if (p == RoutePreference::LessSecure)
                    costly[size_t(i)] = !low[size_t(i)];
            for (int32_t from = 0; from < n; ++from) {
                if (avoidedFlag[size_t(from)])
                    continue;
                const auto best = referenceCosts(g, from, costly, avoidedFlag);
                for (int32_t to = 0; to < n; ++to) {
                    SCOPED_TRACE(testing::Message() << "map " << map << " preference " << int(p) << " " << from
                                                    << "->" << to);
                    Path path;
                    const bool found = search.Find(from, to, p, low, avoided, path);
                    // A route exists when the end is not avoided and the reference reached it;
                    // from == to is reachable with the path {from}.
                    const bool reachable = !avoidedFlag[size_t(to)] && best[size_t(to)].second < (1 << 29);
                    ASSERT_EQ(found, reachable);
                    if (!found)
                        continue;
                    ASSERT_EQ(path.front(), from);
                    ASSERT_EQ(path.back(), to);
                    int entered = 0;
                    for (size_t i = 1; i < path.size(); ++i) {
                        const auto nb = g.Neighbours(path[i - 1]);
                        // The binary search relies on Neighbours returning its indices in
                        // ascending order.
                        ASSERT_TRUE(std::binary_search(nb.begin(), nb.end(), path[i]));
                        ASSERT_FALSE(avoidedFlag[size_t(path[i])]);
                        entered += costly[size_t(path[i])];
                    }
                    const std::pair<int, int> cost{entered, int(path.size()) - 1};
                    // Only jumps are compared for Shortest; the other preferences must match the
                    // fewest costly systems and, among those, the fewest jumps.
                    if (p == RoutePreference::Shortest)
                        EXPECT_EQ(cost.second, best[size_t(to)].second);
                    else
                        EXPECT_EQ(cost, best[size_t(to)]);
                }
            }
        }
    }
}

} // namespace

namespace {

// The reach on the fixture map: S's neighbours X, H1, L1 at 1 jump, and so on;
// Z has no jumps.
TEST(RouteReach, DepthsAvoidedSystemsAndUnreachableParts)
{
    using namespace routefixture;
    const RouteGraph graph(jumps(), int32_t(systems().size()));
    RouteSearch search(graph);
    const struct {
        const char* what;
        int32_t from, jumps;
        std::vector<int32_t> avoided;
        std::vector<int32_t> reached; // sorted
    } cases[] = {
        {"depth 0", S, 0, {}, {}},
        {"depth 1", S, 1, {}, {X, H1, L1}},
        {"depth 2", S, 2, {}, {X, Y, H1, H2, L1, L2}},
        {"everything joined", S, 50, {}, {X, Y, T, H1, H2, H3, L1, L2, L3, L4}},
        {"an island", Z, 5, {}, {}},
        {"an avoided system cuts the reach", S, 50, {X, H1}, {L1, L2, L3, L4, T, H3, H2, Y}},
        {"avoided and cut off", S, 50, {X, H1, L1}, {}},
        {"an avoided start", S, 3, {S}, {}},
        {"unknown start", 99, 3, {}, {}},
    };
    // One vector is reused across cases, so Reach must replace its contents rather than append to
    // them.
    std::vector<int32_t> reached;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        search.Reach(c.from, c.jumps, c.avoided, reached);
        std::vector<int32_t> sorted = reached, expected = c.reached;
        std::sort(sorted.begin(), sorted.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(sorted, expected);
        // The start never appears in the result, even when it is reachable again through a cycle.
        EXPECT_EQ(std::find(reached.begin(), reached.end(), c.from), reached.end());
    }
    // Nearest first: the 1-jump systems lead.
    search.Reach(S, 3, {}, reached);
    ASSERT_GE(reached.size(), 3u);
    // Only the first three are compared, as a set, because the order within one depth is not
    // fixed.
    std::vector<int32_t> first(reached.begin(), reached.begin() + 3);
    std::sort(first.begin(), first.end());
    EXPECT_EQ(first, (std::vector<int32_t>{X, H1, L1}));
}

} // namespace
