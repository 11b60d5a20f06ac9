// The density picture: each device pixel under stars shows their average
// colour blended towards white by how many they are.
#include "view/colors.h"
#include "view/mapdrawing.h"
#include "view/raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>

namespace {

constexpr int W = 12, H = 10;

// Stars at the middle of device pixels, with their luminosity and security.
struct Stars {
    std::vector<SolarSystem> systems;
    ScreenPositions at;
    void add(int px, int py, double luminosity, double security)
    {
        SolarSystem s;
        s.luminosity = luminosity;
        s.security = security;
        systems.push_back(s);
        at.resize(systems.size());
        at.set(systems.size() - 1, px * 15 + 7, py * 15 + 7);
    }
};

QImage draw(const Stars& s, const std::vector<Jump>& jumps, int starDisplay, bool density, unsigned workers, int w = W,
            int h = H)
{
    PictureBox pic;
    pic.resize(w, h);
    pic.setBackColor(0);
    MapDisplay d;
    d.starDisplay = starDisplay;
    d.density = density;
    MapRaster raster(workers);
    DrawMap(pic, s.systems, s.at, jumps, JumpColors, d, false, {}, &raster);
    return pic.image().copy();
}

} // namespace

// Stars alternate between two values of each option's scale (luminosity 0
// and 20, security -1 and 1); the colours below are worked out by hand:
// average, then t = log2(count) / 6 of the way to white, halves to even.
TEST(Density, APixelsColourByItsStarsAndTheirColours)
{
    struct Case {
        int display;
        int count;
        QRgb expected;
    };
    const Case cases[] = {
        {0, 1, qRgb(170, 170, 221)},  {0, 2, qRgb(184, 184, 227)},  {0, 3, qRgb(192, 192, 230)},
        {0, 4, qRgb(198, 198, 232)},  {0, 8, qRgb(212, 212, 238)},  {0, 64, qRgb(255, 255, 255)},
        {0, 1000, qRgb(255, 255, 255)},
        {1, 1, qRgb(100, 100, 140)},  {1, 2, qRgb(172, 172, 205)},  {1, 3, qRgb(168, 168, 197)},
        {1, 4, qRgb(188, 188, 215)},  {1, 8, qRgb(205, 205, 225)},  {1, 64, qRgb(255, 255, 255)},
        {1, 1000, qRgb(255, 255, 255)},
        {2, 1, qRgb(255, 0, 0)},      {2, 2, qRgb(149, 149, 42)},   {2, 3, qRgb(192, 130, 67)},
        {2, 4, qRgb(170, 170, 85)},   {2, 8, qRgb(191, 191, 128)},  {2, 64, qRgb(255, 255, 255)},
        {2, 1000, qRgb(255, 255, 255)},
    };
    for (const Case& c : cases) {
        Stars s;
        s.add(1, 1, 3, 0.3); // a lone star elsewhere: as without density
        for (int k = 0; k < c.count; ++k)
            s.add(6, 4, k % 2 ? 20 : 0, k % 2 ? 1 : -1);
        for (const unsigned workers : {1u, 2u}) {
            const QImage img = draw(s, {}, c.display, true, workers);
            const std::string what = "display " + std::to_string(c.display) + ", " + std::to_string(c.count) +
                                     " stars, " + std::to_string(workers) + " workers";
            EXPECT_EQ(img.pixel(6, 4), c.expected) << what;
            const QRgb lone = c.display == 0   ? PictureBox::ToQRgb(DefaultStarColor)
                              : c.display == 1 ? PictureBox::ToQRgb(StarColor(3, 0))
                                               : PictureBox::ToQRgb(StarColor(0.3, 1));
            EXPECT_EQ(img.pixel(1, 1), lone) << what;
            EXPECT_EQ(img.pixel(0, 0), qRgb(0, 0, 0)) << what;
        }
    }
}

// The tally's fields never run into each other: many of the brightest stars
// and one dim one on a pixel.
TEST(Density, ManyBrightStarsStayWhite)
{
    Stars s;
    for (int k = 0; k < 100000; ++k)
        s.add(3, 3, 1e9, 1);
    s.add(3, 3, -1e9, -1);
    for (int display = 0; display < 3; ++display)
        EXPECT_EQ(draw(s, {}, display, true, 2).pixel(3, 3), qRgb(255, 255, 255)) << display;
}

// With every star on a pixel of its own the density picture is the plain one,
// jumps included; with stars crowded it differs only where they share one.
TEST(Density, LoneStarsLookAsWithoutIt)
{
    std::mt19937 rng(4);
    Stars lone, crowded;
    std::vector<Jump> jumps;
    for (int y = 0; y < 40; y += 3)
        for (int x = 0; x < 60; x += 2) {
            const double lum = double(rng() % 40) - 5, sec = double(int(rng() % 21) - 10) / 10;
            lone.add(x, y, lum, sec);
            crowded.add(x, y, lum, sec);
            if (x % 4 == 0)
                crowded.add(x, y, lum + 5, -sec);
        }
    for (int k = 0; k < 200; ++k)
        jumps.push_back({int32_t(rng() % lone.systems.size()), int32_t(rng() % lone.systems.size()), int32_t(k % 3)});
    for (int display = 0; display < 3; ++display) {
        EXPECT_TRUE(draw(lone, jumps, display, true, 2, 64, 48) == draw(lone, jumps, display, false, 1, 64, 48))
            << display;
        std::vector<Jump> none;
        const QImage on = draw(crowded, none, display, true, 2, 64, 48);
        const QImage off = draw(crowded, none, display, false, 1, 64, 48);
        int differ = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x)
                if (on.pixel(x, y) != off.pixel(x, y)) {
                    ++differ;
                    EXPECT_TRUE(x % 4 == 0 && y % 3 == 0) << x << "," << y;
                }
        EXPECT_GT(differ, 100) << display;
    }
}

// Any number of workers and bands gives the one-core picture bit for bit, on
// a crowd over and around the picture with stars far outside it.
TEST(Density, SamePictureForAnyWorkers)
{
    struct Size {
        int w, h;
    };
    for (const Size size : {Size{1, 1}, Size{300, 2}, Size{257, 131}, Size{640, 480}}) {
        std::mt19937 rng(uint32_t(size.w * 7 + size.h));
        Stars s;
        std::uniform_int_distribution<int> x(-20, size.w + 20), y(-20, size.h + 20);
        for (int k = 0; k < 60000; ++k) {
            // Crowds: a tenth of the stars fall on a few pixels.
            const bool crowd = k % 10 == 0;
            s.add(crowd ? size.w / 2 + k % 3 : x(rng), crowd ? size.h / 2 : y(rng), double(rng() % 31),
                  double(int(rng() % 201) - 100) / 100);
        }
        s.systems.emplace_back();
        s.at.resize(s.systems.size());
        s.at.set(s.systems.size() - 1, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
        std::vector<Jump> jumps;
        for (int k = 0; k < 3000; ++k)
            jumps.push_back({int32_t(rng() % s.systems.size()), int32_t(rng() % s.systems.size()), int32_t(k % 3)});
        for (int display = 0; display < 3; ++display) {
            const QImage one = draw(s, jumps, display, true, 1, size.w, size.h);
            for (const unsigned workers : {2u, 3u, 5u, 8u})
                EXPECT_TRUE(draw(s, jumps, display, true, workers, size.w, size.h) == one)
                    << size.w << "x" << size.h << ", display " << display << ", " << workers << " workers";
        }
    }
}

// Every pixel against the rule worked out pixel by pixel, on crowds of every
// size from one star to past white, in random colours, drawn straight by the
// raster: into pictures whose lines are longer than their pixels, cleared
// first or drawn over what is there.
TEST(Density, EveryPixelByTheRule)
{
    struct Case {
        int w, h, lineExtra; // pixels beyond the line's end
        bool clear;
        unsigned workers;
    };
    const Case cases[] = {
        {97, 61, 0, true, 1}, {97, 61, 0, true, 2}, {97, 61, 3, true, 3},
        {97, 61, 5, false, 2}, {40, 7, 1, false, 8}, {1, 1, 2, true, 2},
    };
    for (const Case& c : cases) {
        std::mt19937 rng(uint32_t(c.w * 31 + c.h + c.lineExtra));
        std::vector<int32_t> xs, ys;
        std::vector<QRgb> colours;
        // Each pixel gets its own crowd size, 0 to 70; the stars are shuffled.
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                for (int k = int(rng() % 71) * int(rng() % 3 == 0); k > 0; --k) {
                    xs.push_back(x * 15 + int32_t(rng() % 15));
                    ys.push_back(y * 15 + int32_t(rng() % 15));
                }
        for (size_t i = xs.size(); i > 1; --i) {
            const size_t j = rng() % i;
            std::swap(xs[i - 1], xs[j]);
            std::swap(ys[i - 1], ys[j]);
        }
        for (size_t i = 0; i < xs.size(); ++i)
            colours.push_back(qRgb(int(rng() % 256), int(rng() % 256), int(rng() % 256)));
        xs.push_back(-1); // stars off the picture change nothing
        ys.push_back(3);
        colours.push_back(qRgb(1, 2, 3));

        const QRgb back = qRgb(9, 8, 7), before = qRgb(40, 50, 60);
        const qsizetype bytesPerLine = qsizetype(c.w + c.lineExtra) * 4;
        std::vector<uchar> buffer(size_t(bytesPerLine) * size_t(c.h));
        QImage img(buffer.data(), c.w, c.h, bytesPerLine, QImage::Format_RGB32);
        img.fill(before);
        RasterScene scene;
        scene.xs = xs;
        scene.ys = ys;
        scene.clear = c.clear;
        scene.background = back;
        scene.starColours = colours;
        scene.density = true;
        BandRaster raster(c.workers);
        raster.Draw(img, scene);
        raster.Draw(img, scene); // the tallies start from nothing every time

        std::vector<std::array<uint32_t, 4>> sums(size_t(c.w) * size_t(c.h));
        for (size_t i = 0; i < xs.size(); ++i) {
            if (xs[i] < 0)
                continue;
            auto& s = sums[size_t(ys[i] / 15) * size_t(c.w) + size_t(xs[i] / 15)];
            s[0] += 1;
            s[1] += uint32_t(qRed(colours[i]));
            s[2] += uint32_t(qGreen(colours[i]));
            s[3] += uint32_t(qBlue(colours[i]));
        }
        int wrong = 0;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                const auto& s = sums[size_t(y) * size_t(c.w) + size_t(x)];
                const double t = s[0] ? std::min(1.0, std::log2(double(s[0])) / 6.0) : 0;
                auto component = [&](uint32_t sum) {
                    const double average = double(sum) / double(s[0]);
                    return int(std::clamp(std::nearbyint(average + (255.0 - average) * t), 0.0, 255.0));
                };
                const QRgb expected = s[0] == 0 ? (c.clear ? back : before)
                                                : qRgb(component(s[1]), component(s[2]), component(s[3]));
                if (img.pixel(x, y) != expected && ++wrong < 5)
                    ADD_FAILURE() << c.w << "x" << c.h << ", " << c.workers << " workers, pixel " << x << "," << y
                                  << ", " << s[0] << " stars: " << std::hex << img.pixel(x, y) << " not " << expected;
            }
        EXPECT_EQ(wrong, 0) << c.w << "x" << c.h << ", " << c.workers << " workers";
    }
}
