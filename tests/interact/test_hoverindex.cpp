// The hover index must answer exactly what the linear hit test answers, for
// any map and any pointer position, including ties and far-off pointers.
#include "interact/hoverindex.h"
#include "interact/navigation.h"
#include "view/viewstate.h"
#include "view/screenpositions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr double PicW = 24000, PicH = 15000; // twips, a 1600 x 1000 picture
constexpr int32_t Lo = std::numeric_limits<int32_t>::min(), Hi = std::numeric_limits<int32_t>::max();

int64_t uniform(std::mt19937_64& rng, int64_t lo, int64_t hi)
{
    return std::uniform_int_distribution<int64_t>(lo, hi)(rng);
}

} // namespace

TEST(MapHoverIndex, AnswersAsTheScanForEveryView)
{
    // Blocks of map units built once; each view projects the same systems and
    // the answer must be the hit test's over those positions, whatever the
    // zoom's sign or size and however the rounding and the 32-bit limits bend
    // the blocks' edges on screen.
    std::mt19937_64 rng(1213);
    const ViewState views[] = {{0.25, 2540, -1000}, {1.0, 0, 0},       {7.5, -3000, 800}, {-0.35, 100, 200},
                               {0, 5, 5},           {1e-7, 0, 0},      {3e4, 2, -1},      {-2e5, 0, 0},
                               {0.05, Hi, Lo},      {1e9, 0, 0}};
    struct Kind {
        const char* what;
        std::function<std::pair<int32_t, int32_t>()> at;
    };
    const Kind kinds[] = {
        {"spread", [&] { return std::pair{int32_t(uniform(rng, -40000, 40000)), int32_t(uniform(rng, -30000, 30000))}; }},
        {"clustered", [&] { return std::pair{int32_t(rng() % 3 * 500 + rng() % 9), int32_t(rng() % 2 * 900 + rng() % 9)}; }},
        {"a lattice", [&] { return std::pair{int32_t(uniform(rng, -6, 6) * 100), int32_t(uniform(rng, -6, 6) * 100)}; }},
        {"near the limits", [&] { return std::pair{int32_t(uniform(rng, Lo, Hi)), int32_t(rng() % 2 ? Lo : Hi)}; }},
    };
    for (const Kind& kind : kinds) {
        for (const int n : {0, 1, 5, 300, 5000}) {
            std::vector<SolarSystem> systems(static_cast<size_t>(n));
            std::vector<int32_t> mapXs, mapYs;
            for (SolarSystem& s : systems) {
                std::tie(s.mapX, s.mapY) = kind.at();
                mapXs.push_back(s.mapX);
                mapYs.push_back(s.mapY);
            }
            MapHoverIndex index;
            index.Build(mapXs, mapYs);
            ASSERT_EQ(index.size(), size_t(n));
            for (const ViewState& view : views) {
                ScreenPositions at;
                ProjectSystems(systems, view, float(PicW), float(PicH), at);
                const Projection p(view, float(PicW), float(PicH));
                std::vector<std::pair<double, double>> pointers;
                for (int k = 0; k < 120; ++k)
                    pointers.emplace_back(double(float(uniform(rng, -3000, int64_t(PicW) + 3000))),
                                          double(float(uniform(rng, -3000, int64_t(PicH) + 3000))));
                for (size_t i = 0; i < at.size() && i < 30; ++i) {
                    const size_t j = size_t(rng() % at.size());
                    pointers.emplace_back(at.x(i), at.y(i));
                    pointers.emplace_back((double(at.x(i)) + at.x(j)) / 2, (double(at.y(i)) + at.y(j)) / 2);
                }
                pointers.emplace_back(1e12, -1e12);
                pointers.emplace_back(std::nan(""), 0);
                for (const auto& [x, y] : pointers)
                    for (const double within : {PicW, 700.0, 0.0})
                        ASSERT_EQ(index.Nearest(at, p, x, y, within), nav::NearestSystem(at, x, y, within))
                            << kind.what << ", " << n << " systems, zoom " << view.zoom << " at " << x << ", "
                            << y << " within " << within;
            }
        }
    }
}
