#include "tests/e2e/session.h"

#include "tools/mapmaker.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

namespace e2e {

namespace {

// The catalogue scales source coordinates by the screen size in twips.
constexpr double CoordinateDivisor = 6e17;
constexpr double ScreenTwipsW = Desktop::ScreenWidth * 15.0;
constexpr double ScreenTwipsH = Desktop::ScreenHeight * 15.0;

double sourceX(const Star& s) { return s.mapX * CoordinateDivisor / ScreenTwipsW; }
double sourceZ(const Star& s) { return s.mapY * CoordinateDivisor / ScreenTwipsH; }

// What the program makes of a source coordinate: nearest map unit, halves to even.
int32_t mapUnits(double source, double screenTwips) { return int32_t(std::nearbyint(source * screenTwips / CoordinateDivisor)); }

int twipsToPixel(double t) { return int(std::floor(t / 15.0)); }

int component(double c) { return int(std::clamp(std::nearbyint(c), 0.0, 255.0)); }

} // namespace

QColor securityColor(double s)
{
    return QColor(component(256 - (s + 1) * 128), component((s + 1) * 128), component(256 - std::abs(s) * 256));
}

QSizeF pictureTwips(QSize outer)
{
    // Map: top 30, left 15 twips; height outer - 450; width outer less the
    // tab control (2475) and 140.
    const float w = std::max(float(outer.width() * 15.0) - 2475 - 140, 0.0f);
    const float h = std::max(float(outer.height() * 15.0) - 450, 0.0f);
    return {w, h};
}

QSize expectedPicture(QSize outer)
{
    const QSizeF t = pictureTwips(outer);
    return {int(std::nearbyint(t.width() / 15)), int(std::nearbyint(t.height() / 15))};
}

bool sameColor(QRgb p, const QColor& c, int tolerance)
{
    return std::abs(qRed(p) - c.red()) <= tolerance && std::abs(qGreen(p) - c.green()) <= tolerance &&
           std::abs(qBlue(p) - c.blue()) <= tolerance;
}

bool tintedLike(QRgb p, const QColor& c)
{
    // Antialiased drawing over black scales the colour down; a channel the
    // colour lacks stays low, the ones it has are clearly lit.
    const std::array<int, 3> px{qRed(p), qGreen(p), qBlue(p)}, col{c.red(), c.green(), c.blue()};
    int lit = 0;
    for (size_t i = 0; i < 3; ++i) {
        if (col[i] < 64 && px[i] > 60)
            return false;
        if (col[i] >= 128 && px[i] >= 90)
            ++lit;
        if (col[i] >= 128 && px[i] < 40)
            return false;
    }
    return lit > 0;
}

void StarMapSession::SetUp()
{
    dir = tmp.emplace("starmap-e2e-").path();
    std::string error;
    switch (desk.start(dir, error)) {
    case Desktop::Started::NoServer:
        GTEST_SKIP() << "Xvfb is not installed: the end-to-end tests need a virtual X server (package xvfb)";
    case Desktop::Started::Failed:
        FAIL() << "the test desktop did not start: " << error;
    case Desktop::Started::Yes:
        break;
    }
}

void StarMapSession::TearDown()
{
    if (HasFailure() && !dir.empty()) {
        // Keep what the screen and the program showed, for the log reader.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::filesystem::path out = std::filesystem::path(E2E_ARTIFACTS) /
                                          (std::string(info->test_suite_name()) + "." + info->name());
        std::error_code ec;
        std::filesystem::create_directories(out, ec);
        if (!shot.isNull())
            shot.save(QString::fromStdString((out / "last-screen.png").string()));
        if (!desk.display().empty())
            desk.screenshot().save(QString::fromStdString((out / "end-screen.png").string()));
        std::filesystem::copy_file(dir / "starmap.log", out / "starmap.log",
                                   std::filesystem::copy_options::overwrite_existing, ec);
        std::cerr << "screens and program output kept in " << out << "\n";
    }
    app.stop();
    tmp.reset();
}

void StarMapSession::writeMap(int filler, int fillerJumps)
{
    mapmaker::FixtureMap map((dir / "mapdata.mdb").string());
    map.addRegion(1, "Aurora");
    map.addRegion(2, "Borealis");
    map.addConstellation(10, 1, "Cygna");
    map.addConstellation(11, 1, "Lyra");
    map.addConstellation(20, 2, "Draco");
    for (const Star& s : Stars)
        map.addSystem(s.id, s.region, s.constellation, s.name, sourceX(s), sourceZ(s), s.luminosity, s.security);
    for (const auto& l : Links)
        map.addLink(Stars[l[0]].id, Stars[l[1]].id);
    if (filler > 0) {
        map.addRegion(3, "Hinterland");
        map.addConstellation(30, 3, "Farside");
        std::vector<mapmaker::SystemRow> rows(static_cast<size_t>(filler));
        for (int i = 0; i < filler; ++i) {
            auto& r = rows[size_t(i)];
            r.id = 100000 + i;
            r.regionID = 3;
            r.constellationID = 30;
            r.name = "Far " + std::to_string(i);
            r.x = -1e18; // far left of anything the tests look at
            r.z = 1e18;
        }
        map.addSystems(rows);
        std::vector<mapmaker::JumpRow> jumps(static_cast<size_t>(fillerJumps));
        for (int i = 0; i < fillerJumps; ++i)
            jumps[size_t(i)] = {3, 30, 100000 + i % filler, 100000 + (i + 1) % filler, 30, 3};
        map.addJumps(jumps);
    }
    map.close();
}

void StarMapSession::startProgram()
{
    std::vector<std::string> env = desk.environment();
    env.insert(env.end(), extraEnvironment.begin(), extraEnvironment.end());
    app.start({STARMAP_EXE}, dir, env, dir / "starmap.log");
}

void StarMapSession::launch()
{
    startProgram();
    ASSERT_TRUE(waitFor([&] { return (mainWindow = desk.viewableWindow("Main")) != 0 || !app.running(); }, 30s))
        << "no main window";
    ASSERT_NE(mainWindow, 0u) << "starmap ended at start: " << programOutput();
    ASSERT_TRUE(waitScreen([&](const QImage&) { return mapLaidOut(); }))
        << "the map did not show its first star in a picture laid out for "
        << ::testing::PrintToString(expectedPicture(outerSize())) << " (measured "
        << ::testing::PrintToString(picture.size()) << ")";
}

QSize StarMapSession::outerSize()
{
    const QRect inside = desk.clientRect(mainWindow);
    const FrameExtents f = desk.frameExtents(mainWindow);
    return {inside.width() + f.left + f.right, inside.height() + f.top + f.bottom};
}

bool StarMapSession::mapLaidOut()
{
    measure();
    return picture.size() == expectedPicture(outerSize()) && sameColor(pixel(starAt(Beta)), DefaultStar);
}

void StarMapSession::measure()
{
    client = desk.clientRect(mainWindow);
    if (shot.isNull())
        shot = desk.screenshot();
    // The picture ends where the window's own background (its top left
    // pixel, outside the picture) shows again; no star or line has that colour.
    const QPoint origin = client.topLeft() + QPoint(1, 2);
    const QRgb window = shot.pixel(client.topLeft());
    auto inside = [&](int x, int y) { return x < shot.width() && y < shot.height() && shot.pixel(x, y) != window; };
    int w = 0, h = 0;
    while (inside(origin.x() + w, origin.y()))
        ++w;
    while (inside(origin.x(), origin.y() + h))
        ++h;
    picture = QRect(origin, QSize(w, h));
    // The picture's twips come from the outer size it was laid out for: the
    // window's own, or, while the toolkit still holds an older frame (just
    // after maximizing), the one the picture's pixels give back: its width is
    // outer - 174.33 rounded, its height outer - 30.
    const QSize outer = outerSize();
    mapTwips = pictureTwips(picture.size() == expectedPicture(outer) ? outer : QSize(w + 174, h + 30));
}

QPoint StarMapSession::starAt(StarIndex s) const { return starAt(s, view); }

QPoint StarMapSession::starAt(StarIndex i, const View& v) const
{
    const Star& s = Stars[size_t(i)];
    const double w = mapTwips.width(), h = mapTwips.height();
    const double cx = w / 2 + v.offsetX * v.zoom;
    const double cy = std::nearbyint(h / 2 + v.offsetY * v.zoom);
    const double x = std::nearbyint(cx + mapUnits(sourceX(s), ScreenTwipsW) * v.zoom);
    const double y = std::nearbyint(mapUnits(sourceZ(s), ScreenTwipsH) * v.zoom + cy);
    return picture.topLeft() + QPoint(twipsToPixel(x), twipsToPixel(y));
}

QPoint StarMapSession::along(StarIndex a, StarIndex b, double t) const
{
    const QPoint p = starAt(a), q = starAt(b);
    return {int(std::lround(p.x() + (q.x() - p.x()) * t)), int(std::lround(p.y() + (q.y() - p.y()) * t))};
}

QPoint StarMapSession::tabControlPoint(std::initializer_list<std::array<int, 2>> nestedTwips, QPoint insidePx) const
{
    // The tab control's left edge is the map's width plus 30 twips; its top
    // is 60 twips down.
    QPoint p(client.left() + twipsToPixel(mapTwips.width() + 30), client.top() + twipsToPixel(60));
    for (const auto& t : nestedTwips)
        p += QPoint(twipsToPixel(t[0]), twipsToPixel(t[1]));
    return p + insidePx;
}

bool StarMapSession::waitScreen(const std::function<bool(const QImage&)>& ready, std::chrono::milliseconds limit)
{
    return waitFor(
        [&] {
            shot = desk.screenshot();
            return ready(shot);
        },
        limit, 20ms);
}

bool StarMapSession::anyNear(const QImage& img, QPoint p, int radius, const std::function<bool(QRgb)>& test) const
{
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
            const QPoint q = p + QPoint(dx, dy);
            if (img.valid(q) && test(img.pixel(q)))
                return true;
        }
    return false;
}

bool StarMapSession::ringAround(const QImage& img, QPoint star, const QColor& color) const
{
    // The marker is 60 x 60 twips placed 30 twips up and left of the star: a
    // crisp one-pixel circle in exactly its colour, 4 x 4 pixels with open
    // corners and an open middle.
    const QPoint corner = star - QPoint(2, 2);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const bool outline = (x == 1 || x == 2) ? (y == 0 || y == 3) : (y == 1 || y == 2);
            const QPoint p = corner + QPoint(x, y);
            if (outline && !(img.valid(p) && sameColor(img.pixel(p), color)))
                return false;
        }
    return true;
}

std::optional<int> StarMapSession::closeMain(std::chrono::milliseconds limit)
{
    desk.requestClose(mainWindow);
    return app.waitExit(limit);
}

std::string StarMapSession::programOutput() const
{
    std::ifstream in(dir / "starmap.log");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace e2e
