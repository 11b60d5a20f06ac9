/*
 * Checks that RouteGraph turns a jump list into per-system neighbour lists, both ways, sorted and
 * without repeats, kept as offsets into one edge array.
 */
#include "route/routegraph.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int32_t> neighbours(const RouteGraph& g, int32_t s)
{
    const auto n = g.Neighbours(s);
    return {n.begin(), n.end()};
}

TEST(RouteGraph, EachJumpBothWaysSortedWithoutRepeats)
{
    // 2->0 given once only, 0-1 given both ways and once more, a loop on 3,
    // and jumps naming systems outside the catalogue.
    const std::vector<Jump> jumps{{0, 1, SystemJump}, {1, 0, SystemJump}, {2, 0, RegionJump},
                                  {0, 1, ConstellationJump}, {3, 3, SystemJump}, {0, 4, SystemJump},
                                  {-1, 2, SystemJump}, {1, 2, SystemJump}};
    // Of the eight jumps only 0-1, 0-2 and 1-2 remain: repeats merge, and the loop on 3 and the
    // out-of-range ends are dropped.
    const RouteGraph g(jumps, 4);
    EXPECT_EQ(g.systemCount(), 4);
    EXPECT_EQ(neighbours(g, 0), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(neighbours(g, 1), (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(neighbours(g, 2), (std::vector<int32_t>{0, 1}));
    EXPECT_TRUE(neighbours(g, 3).empty());
    EXPECT_EQ(g.edgeCount(), 6);
    EXPECT_EQ(g.offsets(), (std::vector<int64_t>{0, 2, 4, 6, 6}));
}

TEST(RouteGraph, EmptyCatalogue)
{
    // With zero systems, every jump is out of range.
    const RouteGraph g({{0, 1, SystemJump}}, 0);
    EXPECT_EQ(g.systemCount(), 0);
    EXPECT_EQ(g.edgeCount(), 0);
}

} // namespace
