#pragma once
// The scenarios' shared harness: a desktop of their own, the small map they
// all look at, the real starmap program started on it, and where the map's
// stars, lines, markers and controls must show on the screen.
#include "tests/e2e/desktop.h"
#include "tests/fixtures/tempdir.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

// Readable values in assertion messages.
inline void PrintTo(const QSize& s, std::ostream* os) { *os << s.width() << "x" << s.height(); }
inline void PrintTo(const QPoint& p, std::ostream* os) { *os << "(" << p.x() << "," << p.y() << ")"; }
inline void PrintTo(const QRect& r, std::ostream* os)
{
    *os << r.width() << "x" << r.height() << " at (" << r.x() << "," << r.y() << ")";
}

namespace e2e {

// A system of the shared map. Positions are the program's map units; the
// database holds the source coordinates they come from.
struct Star {
    int64_t id;
    int64_t region;
    int64_t constellation;
    const char* name;
    int32_t mapX, mapY;
    double luminosity, security;
};

// Regions 1 (constellations 10, 11) and 2 (constellation 20). At the start
// view the stars lie right of and below the two panels, inside the picture.
inline constexpr std::array<Star, 5> Stars{{
    {1, 1, 10, "Alpha", -7340, -800, 5, 1.0},
    {2, 1, 10, "Beta", -3740, -800, 10, 0.0},
    {3, 1, 11, "Gamma", -140, 2800, 15, -1.0},
    {4, 2, 20, "Delta", -7340, 6400, 20, 0.5},
    {5, 2, 20, "Epsilon", 1060, 8800, 25, -0.5},
}};
enum StarIndex { Alpha, Beta, Gamma, Delta, Epsilon };

// Links (both directions): Alpha-Beta within constellation 10, Beta-Gamma
// between constellations of region 1, Alpha-Delta between the regions,
// Delta-Epsilon within constellation 20.
inline constexpr std::array<std::array<StarIndex, 2>, 4> Links{{
    {Alpha, Beta}, {Beta, Gamma}, {Alpha, Delta}, {Delta, Epsilon}}};

inline const QColor DefaultStar(170, 170, 221);
inline const QColor SystemJumpColor(51, 51, 51);
inline const QColor ConstellationJumpColor(0, 102, 0);
inline const QColor RegionJumpColor(0, 0, 102);
inline const QColor Background(0, 0, 0);

// The star colour under "Security Level".
QColor securityColor(double security);

struct View {
    double zoom = 0.25;
    int32_t offsetX = 2540;
    int32_t offsetY = -1000;
};

// The map picture's size in twips that the resize handler gives an outer
// window size in pixels (decorations included), and in pixels: the nearest
// whole number of them.
QSizeF pictureTwips(QSize outer);
QSize expectedPicture(QSize outer);

bool sameColor(QRgb pixel, const QColor& c, int tolerance = 0);
// Whether `pixel` looks like text or outline drawn in `c` over black:
// brightest where c is, near nothing where c has nothing.
bool tintedLike(QRgb pixel, const QColor& c);

class StarMapSession : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the shared map as mapdata.mdb into the working folder, with
    // `filler` more systems far outside the view and `fillerJumps` jump rows
    // among them (they make loading slow enough to watch, and nothing else).
    void writeMap(int filler = 0, int fillerJumps = 0);
    // Starts starmap in the working folder.
    void startProgram();
    // Starts it and waits until the main window shows the map laid out for
    // its framed size, with its first star.
    void launch();
    // Measures the picture in the last screenshot and tells whether it has
    // the size the window's outer size gives and shows the first star.
    bool mapLaidOut();
    // The main window's size with the window manager's frame.
    QSize outerSize();
    // Finds the main window's client area and the map picture in it from the
    // screen: the picture starts at the client's (1, 2).
    void measure();

    // Screen positions, from the projection of the current view on the
    // picture's size in twips.
    QPoint starAt(StarIndex s) const;
    QPoint starAt(StarIndex s, const View& v) const;
    // A point of the line between two stars, `t` of the way.
    QPoint along(StarIndex a, StarIndex b, double t) const;
    // A control on the tab control: twips relative to the tab control,
    // as frmMain places it (each position floors to whole pixels).
    QPoint tabControlPoint(std::initializer_list<std::array<int, 2>> nestedTwips, QPoint insidePx) const;

    // Screenshots until `ready` holds for one (kept in `shot`), 5 s at most.
    bool waitScreen(const std::function<bool(const QImage&)>& ready, std::chrono::milliseconds limit = 5s);
    QRgb pixel(QPoint p) const { return shot.pixel(p); }
    // Whether any pixel within `radius` of `p` satisfies `test`.
    bool anyNear(const QImage& img, QPoint p, int radius, const std::function<bool(QRgb)>& test) const;
    // The hover (R128 G255 B255) and selection (yellow) rings: a crisp 4 x 4
    // pixel circle in exactly that colour whose top left is 2 pixels up and
    // left of the star.
    bool ringAround(const QImage& img, QPoint star, const QColor& color) const;

    // Sends the close request to the main window and returns the exit status
    // (nullopt if the program did not end within `limit`).
    std::optional<int> closeMain(std::chrono::milliseconds limit = 10s);
    std::string programOutput() const;

    std::optional<TempDir> tmp; // the working folder, gone after the scenario
    std::filesystem::path dir;  // its path
    Desktop desk;
    Process app;
    unsigned long mainWindow = 0;
    QRect client;  // screen coordinates of the main window's inside
    QRect picture; // screen coordinates of the map picture
    QSizeF mapTwips; // its size in twips, from the window's outer size
    View view;
    QImage shot;
    // More environment for the program, added to the desktop's.
    std::vector<std::string> extraEnvironment;
};

} // namespace e2e
