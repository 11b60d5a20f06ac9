// The route planner from the map: two stars made waypoints through their
// system menus, and the route drawn between them.
#include "tests/e2e/session.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <cstdlib>
#include <string>

namespace e2e {
namespace {

const QColor RouteOrange(255, 128, 0);

class RouteTest : public StarMapSession {
protected:
    // Hovers a star, opens its system menu with the right button and chooses
    // the second item, "Waypoint at <name>".
    void waypointAt(StarIndex s)
    {
        desk.mouseMove(starAt(s) + QPoint(2, 2));
        ASSERT_TRUE(waitScreen([&](const QImage& img) { return hoverRing(img, starAt(s)); }))
            << "no hover ring on " << Stars[size_t(s)].name;
        desk.click(3);
        std::vector<QRect> menus;
        ASSERT_TRUE(waitFor([&] { return !(menus = desk.popups()).empty(); })) << "no menu opened";
        const QRect menu = menus.front();
        // Wait until the menu is painted before choosing from it.
        ASSERT_TRUE(waitScreen([&](const QImage& img) { return img.pixel(menu.center()) != qRgb(0, 0, 0); }));
        desk.mouseMove(menu.topLeft() + QPoint(24, menu.height() * 3 / 4));
        desk.click(1);
        ASSERT_TRUE(waitFor([&] { return desk.popups().empty(); })) << "the menu stayed open";
    }
    // The hover ring's light cyan (R128 G255 B255, blended at its edges) on
    // at least three pixels of its 4 x 4 box.
    bool hoverRing(const QImage& img, QPoint star) const
    {
        int hits = 0;
        for (int dy = -2; dy <= 1; ++dy)
            for (int dx = -2; dx <= 1; ++dx) {
                const QRgb p = img.pixel(star + QPoint(dx, dy));
                hits += qGreen(p) >= 150 && std::abs(qGreen(p) - qBlue(p)) < 30 && qRed(p) < qGreen(p) - 60;
            }
        return hits >= 3;
    }
    bool routeNear(const QImage& img, QPoint p) const
    {
        return anyNear(img, p, 1, [](QRgb px) { return sameColor(px, RouteOrange); });
    }
    // The clipboard's text as another program reads it; empty when xclip fails.
    std::string clipboard()
    {
        QProcess xclip;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), QString::fromStdString(desk.display()));
        xclip.setProcessEnvironment(env);
        xclip.start(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
        if (!xclip.waitForFinished(5000) || xclip.exitCode() != 0)
            return {};
        return xclip.readAllStandardOutput().toStdString();
    }
    // A point on a control of the Route tab's foot: the rows under the route
    // list keep their place above the tab's bottom (1305 twips from it to the
    // label row's top).
    QPoint routeFootPoint(int leftTwips, int topFromLabelTwips, QPoint insidePx) const
    {
        const int labelTop = int(mapTwips.height()) - 1305;
        return tabControlPoint({{leftTwips, labelTop + topFromLabelTwips}}, insidePx);
    }
};

TEST_F(RouteTest, TwoWaypointsFromTheSystemMenuDrawTheRouteBetweenThem)
{
    writeMap();
    launch();
    EXPECT_FALSE(routeNear(shot, along(Beta, Gamma, 0.5)));

    waypointAt(Beta);
    waypointAt(Gamma);
    EXPECT_TRUE(waitScreen([&](const QImage& img) {
        for (double t : {0.25, 0.5, 0.75})
            if (!routeNear(img, along(Beta, Gamma, t)))
                return false;
        return true;
    })) << "the route's colour should run along the line from Beta to Gamma";
    // Only that leg: the jump from Alpha to Delta keeps its own colour.
    EXPECT_FALSE(routeNear(shot, along(Alpha, Delta, 0.5)));

    EXPECT_EQ(closeMain(), 0);
}

TEST_F(RouteTest, CopyPutsTheRowsOnTheClipboardAndUndoBringsAClearedRouteBack)
{
    writeMap();
    launch();
    waypointAt(Beta);
    waypointAt(Gamma);
    ASSERT_TRUE(waitScreen([&](const QImage& img) { return routeNear(img, along(Beta, Gamma, 0.5)); }));

    // The Route tab, the last of three on the tab control's top edge.
    desk.mouseMove(tabControlPoint({}, {140, 10}));
    desk.click(1);
    // "Copy", beside the route's label.
    desk.mouseMove(routeFootPoint(1005, 0, {18, 9}));
    desk.click(1);
    std::string text;
    EXPECT_TRUE(waitFor([&] { return (text = clipboard()).find("Gamma") != std::string::npos; }))
        << "clipboard: " << text;
    EXPECT_EQ(text, "#\tSystem\tSecurity\tConstellation\tRegion\n"
                    "1\tBeta\t0\tCygna\tAurora\n"
                    "2\tGamma\t-1\tLyra\tAurora\n");

    // "Clear" in the Waypoints frame, then Ctrl+Z: the route is drawn again.
    desk.mouseMove(tabControlPoint({{60, 1470}, {1455, 1230}}, {20, 9}));
    desk.click(1);
    EXPECT_TRUE(waitScreen([&](const QImage& img) { return !routeNear(img, along(Beta, Gamma, 0.5)); }))
        << "Clear left the route on the map";
    desk.key("ctrl+z");
    EXPECT_TRUE(waitScreen([&](const QImage& img) { return routeNear(img, along(Beta, Gamma, 0.5)); }))
        << "Ctrl+Z did not bring the route back";

    EXPECT_EQ(closeMain(), 0);
}

} // namespace
} // namespace e2e
