// The hover index must answer exactly what the linear hit test answers, for
// any map and any pointer position, including ties and far-off pointers.
#include "interact/hoverindex.h"
#include "interact/navigation.h"
#include "view/viewstate.h"
#include "view/raster.h"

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

struct Positions {
    std::vector<int32_t> xs, ys;
    void add(int64_t x, int64_t y)
    {
        xs.push_back(int32_t(x));
        ys.push_back(int32_t(y));
    }
    ScreenPositions packed() const
    {
        ScreenPositions v;
        v.resize(xs.size());
        for (size_t i = 0; i < xs.size(); ++i)
            v.set(i, xs[i], ys[i]);
        return v;
    }
};

// Checks one pointer against the scan over the same positions, and the scan
// against the program's own hit test over whole records.
void expectSame(const std::vector<HoverIndex>& indexes, const Positions& p, const ScreenPositions& systems,
                double x, double y, double within, const std::string& what)
{
    const int32_t scan = HoverIndex::Scan(p.xs, p.ys, x, y, within);
    ASSERT_EQ(scan, nav::NearestSystem(systems, x, y, within)) << what << " at " << x << ", " << y;
    for (size_t k = 0; k < indexes.size(); ++k)
        ASSERT_EQ(indexes[k].Nearest(x, y, within), scan)
            << what << " at " << x << ", " << y << " within " << within << " of " << p.xs.size()
            << " systems, index " << k;
}

struct MapKind {
    const char* what;
    std::function<void(std::mt19937_64&, Positions&, int)> make;
};

int64_t uniform(std::mt19937_64& rng, int64_t lo, int64_t hi)
{
    return std::uniform_int_distribution<int64_t>(lo, hi)(rng);
}

const MapKind Kinds[] = {
    {"on the picture and a little beyond",
     [](std::mt19937_64& rng, Positions& p, int n) {
         for (int i = 0; i < n; ++i)
             p.add(uniform(rng, -2000, int64_t(PicW) + 2000), uniform(rng, -2000, int64_t(PicH) + 2000));
     }},
    {"zoomed in: most far off the picture",
     [](std::mt19937_64& rng, Positions& p, int n) {
         for (int i = 0; i < n; ++i)
             p.add(uniform(rng, -3000000, 3000000), uniform(rng, -2000000, 2000000));
     }},
    {"clusters with repeated positions",
     [](std::mt19937_64& rng, Positions& p, int n) {
         for (int i = 0; i < n; ++i) {
             const int64_t c = int64_t(rng() % 4);
             p.add(c * 7000 + uniform(rng, 0, 40), c * 3000 + uniform(rng, 0, 40));
         }
     }},
    {"a coarse lattice: many equally near",
     [](std::mt19937_64& rng, Positions& p, int n) {
         for (int i = 0; i < n; ++i)
             p.add(uniform(rng, -5, 30) * 800, uniform(rng, -5, 20) * 800);
     }},
    {"near the 32-bit limits",
     [](std::mt19937_64& rng, Positions& p, int n) {
         const int64_t edge[] = {Lo, Lo + 1, Hi - 1, Hi, 0, 12000};
         for (int i = 0; i < n; ++i) {
             if (rng() % 2)
                 p.add(edge[rng() % 6], edge[rng() % 6]);
             else
                 p.add(uniform(rng, Lo, Hi), uniform(rng, Lo, Hi));
         }
     }},
    {"all on one row",
     [](std::mt19937_64& rng, Positions& p, int n) {
         for (int i = 0; i < n; ++i)
             p.add(uniform(rng, -100, 30000), 7000);
     }},
};

} // namespace

TEST(HoverIndex, AnswersAsTheScanOnRandomMaps)
{
    std::mt19937_64 rng(20261213);
    // Indexes rebuilt for every map, as after each projection: sorted by one
    // thread, and in slices by two and by three workers.
    std::vector<HoverIndex> indexes(3);
    WorkerPool two(2), three(3);
    const double withins[] = {PicW, 900, PicW * 3, 0, -5, std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN()};
    const double inf = std::numeric_limits<double>::infinity();
    for (const MapKind& kind : Kinds) {
        for (const int n : {0, 1, 2, 7, 60, 500, 4000}) {
            Positions p;
            kind.make(rng, p, n);
            const auto systems = p.packed();
            indexes[0].Build(p.xs, p.ys, PicW, PicH);
            indexes[1].Build(p.xs, p.ys, PicW, PicH, &two);
            indexes[2].Build(p.xs, p.ys, PicW, PicH, &three);
            ASSERT_EQ(indexes[2].size(), size_t(n));
            const std::string what = std::string(kind.what) + ", " + std::to_string(n) + " systems";

            std::vector<std::pair<double, double>> pointers;
            for (int k = 0; k < 150; ++k) {
                // Mostly on the picture as the pointer reports it (single precision), some off it.
                pointers.emplace_back(double(float(double(uniform(rng, 0, int64_t(PicW))) + 0.25 * double(rng() % 4))),
                                      double(float(uniform(rng, 0, int64_t(PicH)))));
                pointers.emplace_back(double(uniform(rng, -200000, 200000)) + 0.5,
                                      double(uniform(rng, -200000, 200000)));
            }
            for (size_t i = 0; i < p.xs.size() && i < 40; ++i) {
                // On a system, and half-way between two: exact ties.
                const size_t j = size_t(rng() % p.xs.size());
                pointers.emplace_back(p.xs[i], p.ys[i]);
                pointers.emplace_back((double(p.xs[i]) + p.xs[j]) / 2, (double(p.ys[i]) + p.ys[j]) / 2);
                pointers.emplace_back(p.xs[i] + 400.0, p.ys[i]);
            }
            for (const auto& far : {std::pair{3e9, 1e3}, {-3e9, -3e9}, {1e18, 0.0}, {1e300, 1e300},
                                    {inf, 0.0}, {0.0, -inf}, {std::nan(""), 5.0}, {double(Lo), double(Hi)}})
                pointers.push_back(far);

            for (const auto& [x, y] : pointers)
                for (const double within : withins)
                    expectSame(indexes, p, systems, x, y, within, what);
        }
    }
}

TEST(HoverIndex, LowestIndexWinsATieAcrossCells)
{
    // Two systems equally near the pointer in opposite directions, whatever
    // cells they fall in, beside a crowd that makes the cells small.
    Positions p;
    p.add(11000, 7000); // 0: far, the answer when none is near
    p.add(4000, 5000);  // 1: 300 left of the pointer
    for (int i = 0; i < 200; ++i)
        p.add(4300 + 600 + i * 37 % 900, 5000 + 600 + i * 53 % 900); // a crowd farther off
    p.add(4300 + 300, 5000); // 202: 300 right of the pointer
    HoverIndex index;
    index.Build(p.xs, p.ys, PicW, PicH);
    EXPECT_EQ(index.Nearest(4300, 5000, PicW), 1);
    EXPECT_EQ(index.Nearest(4301, 5000, PicW), 202);
    // Nothing within 300: system 0, though it is farther still.
    EXPECT_EQ(index.Nearest(4300, 5000, 300), 0);
    EXPECT_EQ(index.Nearest(4300, 5000, 300.0001), 1);
}

TEST(HoverIndex, RebuildForgetsThePreviousMap)
{
    HoverIndex index;
    EXPECT_EQ(index.Nearest(10, 10, PicW), 0); // never built: no systems
    Positions big;
    for (int i = 0; i < 1000; ++i)
        big.add(i * 20, i * 10);
    index.Build(big.xs, big.ys, PicW, PicH);
    EXPECT_EQ(index.Nearest(9990, 4995, PicW), 499); // half-way between 499 and 500
    Positions small;
    small.add(100, 100);
    small.add(9000, 5000);
    index.Build(small.xs, small.ys, PicW, PicH);
    EXPECT_EQ(index.size(), 2u);
    EXPECT_EQ(index.Nearest(9990, 4995, PicW), 1);
    index.Build({}, {}, PicW, PicH);
    EXPECT_EQ(index.Nearest(9990, 4995, PicW), 0);
}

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
