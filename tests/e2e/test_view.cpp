// Exploring the map: the wheel over a star, "Fit map" after a long pan,
// names beside the stars, and the density picture of a big map.
#include "tests/e2e/session.h"
#include "tools/mapmaker.h"

#include <cmath>
#include <random>
#include <set>

namespace e2e {
namespace {

const QColor HoverCyan(128, 255, 255);
const QColor SelectYellow(255, 255, 0);

// The View frame on the Display tab, and its controls in it (twips).
constexpr std::array<int, 2> ViewFrame{60, 4020};
constexpr std::array<int, 2> FitMapButton{120, 270};
constexpr std::array<int, 2> NamesCheck{120, 1665};
constexpr std::array<int, 2> DensityCheck{1215, 1665};

class ViewTest : public StarMapSession {
protected:
    // The default-coloured star pixels of the picture, left of `fromX` skipped
    // (the information panels may hide stars there).
    std::vector<QPoint> starPixels(const QImage& img, int fromX = 0) const
    {
        std::vector<QPoint> out;
        for (int y = picture.top(); y <= picture.bottom(); ++y)
            for (int x = picture.left() + fromX; x <= picture.right(); ++x)
                if (sameColor(img.pixel(x, y), DefaultStar))
                    out.emplace_back(x, y);
        return out;
    }
    // Pixels in the star colour in a box right of a star, where a name goes.
    int nameBeside(const QImage& img, QPoint star) const
    {
        int lit = 0;
        for (int y = star.y() - 7; y <= star.y() + 7; ++y)
            for (int x = star.x() + 3; x <= star.x() + 60; ++x)
                lit += sameColor(img.pixel(x, y), DefaultStar);
        return lit;
    }
};

TEST_F(ViewTest, AWheelNotchOverAStarKeepsItUnderThePointer)
{
    writeMap();
    launch();
    const QPoint gamma = starAt(Gamma), epsilon = starAt(Epsilon);
    auto starNear = [](const QImage& img, QPoint p, int radius) {
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx)
                if (sameColor(img.pixel(p + QPoint(dx, dy)), DefaultStar))
                    return true;
        return false;
    };
    // A small move off the star puts the hover ring on where Gamma is now:
    // the wheel keeps the point under the pointer to within a pixel.
    auto gammaStaysAt = [&](QPoint where) {
        desk.mouseMove(where + QPoint(3, -2));
        return waitScreen([&](const QImage& img) {
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (ringAround(img, where + QPoint(dx, dy), HoverCyan))
                        return true;
            return false;
        });
    };

    // Wheel up over Gamma: 1.25 times closer about the pointer. Epsilon moves
    // away from Gamma by that factor; Gamma stays.
    desk.mouseMove(gamma);
    desk.click(4);
    const QPoint moved = (QPointF(gamma) + QPointF(epsilon - gamma) * 1.25).toPoint();
    EXPECT_TRUE(waitScreen([&](const QImage& img) { return starNear(img, moved, 2) && !starNear(img, epsilon, 0); }))
        << "Epsilon should have moved from " << ::testing::PrintToString(epsilon) << " to about "
        << ::testing::PrintToString(moved);
    EXPECT_TRUE(gammaStaysAt(gamma)) << "Gamma left the pointer";

    // Wheel down over Gamma undoes it.
    desk.mouseMove(gamma);
    desk.click(5);
    EXPECT_TRUE(waitScreen([&](const QImage& img) { return starNear(img, epsilon, 1) && !starNear(img, moved, 0); }))
        << "wheel down did not bring the view back";
    EXPECT_TRUE(gammaStaysAt(gamma)) << "Gamma left the pointer";
    EXPECT_EQ(closeMain(), 0);
}

TEST_F(ViewTest, FitMapBringsEveryStarIntoViewAfterALongPan)
{
    writeMap();
    launch();
    // Wide and low: the fitted stars stand clear of the panels on the left.
    desk.resizeClient(mainWindow, 1200, 560);
    ASSERT_TRUE(waitScreen([&](const QImage&) { return mapLaidOut() && client.size() == QSize(1200, 560); }));

    // Drag the map far away, in several strokes.
    for (int stroke = 0; stroke < 4; ++stroke) {
        const QPoint from = picture.topLeft() + QPoint(picture.width() - 20, picture.height() - 20);
        desk.mouseMove(from);
        desk.mouseDown(1);
        desk.mouseMove(from - QPoint(300, 200));
        desk.mouseMove(picture.topLeft() + QPoint(20, 20));
        desk.mouseUp(1);
    }
    ASSERT_TRUE(waitScreen([&](const QImage& img) { return starPixels(img).empty(); }))
        << "the stars should be off the picture after the pan";

    desk.mouseMove(tabControlPoint({ViewFrame, FitMapButton}, {40, 10}));
    desk.click(1);
    // Every star, Alpha inside its selection ring in its own colour.
    std::vector<QPoint> stars;
    EXPECT_TRUE(waitScreen([&](const QImage& img) {
        stars = starPixels(img, 200);
        return stars.size() == Stars.size();
    })) << "stars in view after Fit map: "
        << stars.size();
    bool ringed = false;
    for (const QPoint& star : stars)
        ringed = ringed || ringAround(shot, star, SelectYellow);
    EXPECT_TRUE(ringed) << "no selection ring in view";
    int left = picture.right(), right = 0, top = picture.bottom(), bottom = 0;
    for (const QPoint& s : stars) {
        left = std::min(left, s.x()), right = std::max(right, s.x());
        top = std::min(top, s.y()), bottom = std::max(bottom, s.y());
    }
    // Inside with a margin, and as large as the picture allows on one axis.
    EXPECT_GE(top - picture.top(), picture.height() * 0.03);
    EXPECT_GE(picture.bottom() - bottom, picture.height() * 0.03);
    EXPECT_GE(bottom - top, picture.height() * 0.8);
    EXPECT_EQ(closeMain(), 0);
}

TEST_F(ViewTest, TickingNamesShowsTextBesideAStar)
{
    writeMap();
    launch();
    // Out of the way of the stars looked at.
    desk.mouseMove(starAt(Alpha));
    ASSERT_TRUE(waitScreen([&](const QImage& img) { return sameColor(img.pixel(starAt(Epsilon)), DefaultStar); }));
    EXPECT_EQ(nameBeside(shot, starAt(Epsilon)), 0);
    EXPECT_EQ(nameBeside(shot, starAt(Gamma)), 0);

    desk.mouseMove(tabControlPoint({ViewFrame, NamesCheck}, {8, 8}));
    desk.click(1);
    EXPECT_TRUE(waitScreen([&](const QImage& img) {
        return nameBeside(img, starAt(Epsilon)) > 15 && nameBeside(img, starAt(Gamma)) > 15;
    })) << "no names beside Gamma and Epsilon";

    desk.click(1);
    EXPECT_TRUE(waitScreen([&](const QImage& img) {
        return nameBeside(img, starAt(Epsilon)) == 0 && nameBeside(img, starAt(Gamma)) == 0;
    })) << "the names stayed after clearing Names";
    EXPECT_EQ(closeMain(), 0);
}

// The brightness levels of the default star colour in the picture: pixels on
// the way from R170 G170 B221 to white, told apart by their red.
size_t starLevels(const QImage& img, const QRect& picture)
{
    std::set<int> reds;
    for (int y = picture.top(); y <= picture.bottom(); ++y)
        for (int x = picture.left(); x <= picture.right(); ++x) {
            const QRgb p = img.pixel(x, y);
            const int r = qRed(p), g = qGreen(p), b = qBlue(p);
            if (r == g && r >= 170 && std::abs(b - (221 + (r - 170) * 34.0 / 85.0)) <= 1.0)
                reds.insert(r);
        }
    return reds.size();
}

// 200,000 systems in a dense core and a wide halo: at "Fit map" with
// "Density" ticked the picture shows how crowded each pixel is in many
// levels of brightness; cleared, the few of the plain picture.
TEST_F(ViewTest, DensityShowsHowCrowdedABigMapIs)
{
    {
        mapmaker::FixtureMap map((dir / "mapdata.mdb").string());
        map.addRegion(1, "Aurora");
        map.addConstellation(10, 1, "Cygna");
        std::vector<mapmaker::SystemRow> rows(200000);
        std::mt19937 rng(22);
        std::normal_distribution<double> core(0, 300), wide(0, 1500);
        const double toX = 6e17 / (Desktop::ScreenWidth * 15.0), toZ = 6e17 / (Desktop::ScreenHeight * 15.0);
        for (size_t i = 0; i < rows.size(); ++i) {
            const bool inCore = i % 2 == 0;
            auto& r = rows[i];
            r.id = int64_t(i) + 1;
            r.regionID = 1;
            r.constellationID = 10;
            r.name = "S" + std::to_string(i);
            // Around Beta's place, where the start view shows them.
            r.x = (Stars[Beta].mapX + 3000 + (inCore ? core(rng) : wide(rng))) * toX;
            r.z = (Stars[Beta].mapY + 3000 + (inCore ? core(rng) : wide(rng))) * toZ;
            r.luminosity = 5;
            r.security = 0;
        }
        rows[0].x = Stars[Beta].mapX * toX; // the first star where the start-up check looks
        rows[0].z = Stars[Beta].mapY * toZ;
        map.addSystems(rows);
        map.close();
    }
    launch();
    desk.mouseMove(tabControlPoint({ViewFrame, FitMapButton}, {40, 10}));
    desk.click(1);
    size_t levels = 0;
    // The plain picture: one colour for every star, however many share a pixel.
    EXPECT_TRUE(waitScreen([&](const QImage& img) {
        levels = starLevels(img, picture);
        return levels >= 1 && levels <= 2;
    }, 20s)) << "levels without Density: " << levels;
    const size_t plainLevels = levels;

    desk.mouseMove(tabControlPoint({ViewFrame, DensityCheck}, {8, 8}));
    desk.click(1);
    EXPECT_TRUE(waitScreen([&](const QImage& img) { return (levels = starLevels(img, picture)) >= 30; }, 20s))
        << "levels with Density: " << levels;

    desk.click(1);
    EXPECT_TRUE(waitScreen([&](const QImage& img) { return (levels = starLevels(img, picture)) == plainLevels; },
                           20s))
        << "levels after clearing Density: " << levels;
    EXPECT_EQ(closeMain(), 0) << programOutput();
}

} // namespace
} // namespace e2e
