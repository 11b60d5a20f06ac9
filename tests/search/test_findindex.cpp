// Find as you type on plain catalogue data: which names a text finds, in
// which order, and how many systems it counts.
#include "search/findindex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

SolarSystem system(const char* name, int32_t constellation, const char* constellationName, int32_t region,
                   const char* regionName)
{
    SolarSystem s;
    s.name = name;
    s.constellationID = constellation;
    s.constellationName = constellationName;
    s.regionID = region;
    s.regionName = regionName;
    return s;
}

// Accents, case, a name three systems share (one of them in another region,
// where a region has that name too), all three kinds.
const std::vector<SolarSystem>& fixture()
{
    static const std::vector<SolarSystem> s = {
        system("\xC3\x85sgard", 10, "Asgard Reach", 1, "Norden"), // 0 Åsgard
        system("asgard", 10, "Asgard Reach", 1, "Norden"),        // 1
        system("Basalt", 11, "\xC3\x85s", 1, "Norden"),          // 2 in Ås
        system("Asgard", 12, "Outer", 2, "Asgard"),               // 3
        system("Vesta", 12, "Outer", 2, "Asgard"),                // 4
        system("Star*Gate", 13, "Veil", 3, "S\xC3\xBC" "dland"),  // 5 in Südland
    };
    return s;
}

constexpr FindKind S = FindKind::System, C = FindKind::Constellation, R = FindKind::Region;

std::string show(const std::vector<FindCandidate>& list)
{
    std::string out;
    for (const FindCandidate& c : list)
        out += std::string(c.kind == S ? "S" : c.kind == C ? "C" : "R") + std::to_string(c.system) + " ";
    return out;
}

} // namespace

TEST(FindIndex, FindsCandidatesInOrderAndCountsSystems)
{
    struct Case {
        const char* text;
        std::vector<FindCandidate> candidates;
        std::vector<int32_t> systems; // sorted
    };
    const Case cases[] = {
        // Exact (the constellation Ås), then starting with it: the shared name
        // by its bytes (Asgard the system before Asgard the region), then the
        // longer name; then containing it.
        {"as", {{C, 2}, {S, 3}, {R, 3}, {S, 1}, {S, 0}, {C, 0}, {S, 2}}, {0, 1, 2, 3}},
        {"\xC3\x85S", {{C, 2}, {S, 3}, {R, 3}, {S, 1}, {S, 0}, {C, 0}, {S, 2}}, {0, 1, 2, 3}},
        {"ASGARD", {{S, 3}, {R, 3}, {S, 1}, {S, 0}, {C, 0}}, {0, 1, 3}},
        {"gard r", {{C, 0}}, {}},
        {"s\xC3\xBC" "d", {{R, 5}}, {}},
        {"sud", {{R, 5}}, {}},
        {"vesta", {{S, 4}}, {4}},
        // Literal text: no wildcards.
        {"*", {{S, 5}}, {5}},
        {"r*g", {{S, 5}}, {5}},
        {"a?g", {}, {}},
        {"zz", {}, {}},
        {"", {}, {}},
    };
    const FindIndex index(fixture());
    FindResult result;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        index.Find(c.text, result);
        EXPECT_EQ(show(result.candidates), show(c.candidates));
        std::sort(result.systems.begin(), result.systems.end());
        EXPECT_EQ(result.systems, c.systems);
    }
}

TEST(FindIndex, ShowsTwelveButCountsAll)
{
    // Twenty systems of one name: the first twelve by index, all twenty counted.
    std::vector<SolarSystem> systems;
    for (int i = 0; i < 20; ++i)
        systems.push_back(system("Node", 1, "Web", 1, "Net"));
    const FindIndex index(systems);
    FindResult result;
    index.Find("node", result);
    ASSERT_EQ(result.candidates.size(), FindIndex::MaxCandidates);
    for (size_t k = 0; k < result.candidates.size(); ++k)
        EXPECT_EQ(result.candidates[k], (FindCandidate{S, int32_t(k)}));
    EXPECT_EQ(result.systems.size(), 20u);
    // One hit per name however often the text occurs in it.
    index.Find("e", result);
    EXPECT_EQ(result.systems.size(), 20u);
    // Net, then the Nodes, by name; Web falls past the twelfth.
    EXPECT_EQ(show(result.candidates).substr(0, 6), "R0 S0 ");
    EXPECT_EQ(result.candidates.back(), (FindCandidate{S, 10}));
}

TEST(FindIndex, ZeroBytesInNamesDoNotSplitThem)
{
    std::vector<SolarSystem> systems = {system("", 1, "", 1, ""), system("", 2, "", 2, "")};
    systems[0].name = std::string("ab\0cd", 5);
    systems[1].name = "b c";
    const FindIndex index(systems);
    FindResult result;
    index.Find("b c", result);
    EXPECT_EQ(show(result.candidates), "S1 S0 ");
    index.Find(std::string("\0", 1), result);
    EXPECT_EQ(show(result.candidates), "S0 S1 ");
    index.Find("cd", result);
    EXPECT_EQ(show(result.candidates), "S0 ");
}
