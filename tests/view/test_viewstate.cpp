/*
 * Checks that map positions are turned into screen twips correctly for a view, against hand-worked
 * cases on the design-size picture. Each case runs three ways: from a SolarSystem vector, from
 * packed x and y vectors, and one axis at a time through Projection. All three must give the same
 * twips, rounded half to even and held within the int32 range. The output array is resized to the
 * catalogue, and its stale entries are overwritten.
 */
#include "view/viewstate.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>
#include <limits>
#include <vector>

namespace {

constexpr int32_t Max = std::numeric_limits<int32_t>::max();
constexpr int32_t Min = std::numeric_limits<int32_t>::min();

struct ProjectionCase {
    const char* what;
    ViewState view;
    int32_t mapX, mapY;
    int32_t screenX, screenY;
};

// The design-size map picture, 3495 x 2535 twips: with the start-up view the
// centre is cx = 2382.5 (kept as is) and cy = 1017.5, rounded to 1018.
const ProjectionCase projectionCases[] = {
    {"origin", {}, 0, 0, 2382, 1018},
    {"halves up to even", {}, 6, 6, 2384, 1020},
    {"halves down to even", {}, -2, -2, 2382, 1018},
    {"view centre", {}, -2540, 1000, 1748, 1268},
    {"cx keeps its half", {}, 2, 2, 2383, 1018},
    {"x half to even above", {}, 4, -6, 2384, 1016},
    {"x half to even below", {}, -4, 10, 2382, 1020},
    {"far away, negative", {}, -2000000, 3000000, -497618, 751018},
    {"zoom 1, no offset", {1.0, 0, 0}, 10, -20, 1758, 1248},
    {"huge zoom, right and up", {1e12, 0, 0}, 1, -1, Max, Min},
    {"huge zoom, left and down", {1e12, 0, 0}, -1, 1, Min, Max},
    {"huge zoom, centre", {1e12, 0, 0}, 0, 0, 1748, 1268},
    {"centre itself beyond the range", {1e12, 5, 5}, 0, 0, Max, Max},
    {"cy held at the limit before the map is added", {2e6, 2000, 2000}, -2000, -2000, 1748, -1852516353},
};

class Projection : public ::testing::TestWithParam<ProjectionCase> {};

TEST_P(Projection, GivesScreenTwips)
{
    const ProjectionCase& c = GetParam();
    // The case sits at index 1 of three systems, so its result must come from its own slot.
    std::vector<SolarSystem> systems(3);
    systems[1].mapX = c.mapX;
    systems[1].mapY = c.mapY;
    ScreenPositions at;
    ProjectSystems(systems, c.view, 3495.0f, 2535.0f, at);
    ASSERT_EQ(at.size(), 3u);
    // For "halves up to even", six map twips move 1.5 screen twips: x = 2382.5 + 1.5 = 2384, and y
    // = 1018 + 1.5 = 1019.5, which goes to the even 1020.
    EXPECT_EQ(at.x(1), c.screenX);
    EXPECT_EQ(at.y(1), c.screenY);
    // From packed map positions, and one axis at a time: the same twips.
    const std::vector<int32_t> mapXs{0, c.mapX, 0}, mapYs{0, c.mapY, 0};
    ScreenPositions packed;
    ProjectSystems(mapXs, mapYs, c.view, 3495.0f, 2535.0f, packed);
    ASSERT_EQ(packed.size(), 3u);
    EXPECT_EQ(packed.x(1), c.screenX);
    EXPECT_EQ(packed.y(1), c.screenY);
    // The global Projection class is named in full because this test's fixture has the same name.
    const ::Projection axis(c.view, 3495.0f, 2535.0f);
    EXPECT_EQ(axis.x(c.mapX), c.screenX);
    EXPECT_EQ(axis.y(c.mapY), c.screenY);
}

INSTANTIATE_TEST_SUITE_P(DesignPicture, Projection, ::testing::ValuesIn(projectionCases),
                         [](const auto& test) {
                             std::string name;
                             for (const char* p = test.param.what; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

TEST(Projection, WritesEverySystemAndNothingElse)
{
    std::vector<SolarSystem> systems(4);
    for (int i = 0; i < 4; ++i) {
        systems[size_t(i)].mapX = 4 * i;
        systems[size_t(i)].mapY = -4 * i;
        systems[size_t(i)].luminosity = i;
    }
    // Stale positions of a larger catalogue are replaced, and the array shrinks to it.
    ScreenPositions at;
    at.resize(6);
    for (size_t i = 0; i < 6; ++i)
        at.set(i, 99, 99);
    ProjectSystems(systems, ViewState{}, 3495.0f, 2535.0f, at);
    ASSERT_EQ(at.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        // Map x 4i moves 2382.5 by i, so odd sums round up: i = 1 gives 2383.5, which rounds to
        // 2384, and i = 2 gives 2384.5, which rounds to 2384.
        EXPECT_EQ(at.x(size_t(i)), 2382 + i + (i == 1 || i == 3 ? 1 : 0)) << i;
        EXPECT_EQ(at.y(size_t(i)), 1018 - i) << i;
        // Map positions and luminosity come through unchanged; projecting only writes the screen
        // array.
        EXPECT_EQ(systems[size_t(i)].mapX, 4 * i);
        EXPECT_EQ(systems[size_t(i)].luminosity, i);
    }
    std::vector<SolarSystem> none;
    // An empty catalogue empties the array too.
    ProjectSystems(none, ViewState{}, 3495.0f, 2535.0f, at);
    EXPECT_EQ(at.size(), 0u);
}

} // namespace
