// The map under the mouse and the keyboard: hovering, selecting, panning,
// zooming, and the display options that change what is drawn.
#include "tests/e2e/session.h"

namespace e2e {
namespace {

const QColor HoverCyan(128, 255, 255); // the hover ring; its panel's text is (0, 255, 255)
const QColor SelectYellow(255, 255, 0);

class MapTest : public StarMapSession {
protected:
    // The text pixels of a panel: its label's first 150 x 72 pixels, lit in
    // the green channel, which both panel colours have at full strength.
    std::vector<bool> panelText(const QImage& img, int topTwips) const
    {
        const QPoint corner = picture.topLeft() + QPoint(60 / 15, topTwips / 15);
        std::vector<bool> lit;
        for (int y = 0; y < 72; ++y)
            for (int x = 0; x < 150; ++x)
                lit.push_back(qGreen(img.pixel(corner + QPoint(x, y))) > 128);
        return lit;
    }
    // Whether the selection panel shows the same lines as the hover panel:
    // the same text pixels, bar a few at glyph edges that the two colours
    // may round differently.
    bool panelsAgree(const QImage& img) const
    {
        const std::vector<bool> hover = panelText(img, 90), selection = panelText(img, 1200);
        int lit = 0, differ = 0;
        for (size_t i = 0; i < hover.size(); ++i) {
            lit += hover[i] || selection[i];
            differ += hover[i] != selection[i];
        }
        return lit > 100 && differ * 20 <= lit;
    }
};

TEST_F(MapTest, HoverRingsTheNearestStarAndDoubleClickOrItsMenuSelectsIt)
{
    writeMap();
    launch();
    ASSERT_TRUE(ringAround(shot, starAt(Alpha), SelectYellow));

    // A point a few pixels off Gamma is nearer to it than to any other star.
    desk.mouseMove(starAt(Gamma) + QPoint(3, -2));
    ASSERT_TRUE(waitScreen([&](const QImage& img) { return ringAround(img, starAt(Gamma), HoverCyan); }))
        << "no hover ring on Gamma";
    EXPECT_TRUE(ringAround(shot, starAt(Alpha), SelectYellow));
    EXPECT_FALSE(panelsAgree(shot)) << "the panels should show Gamma and Alpha";

    // A double click selects the hovered star: the yellow ring and panel follow.
    desk.click(1, 2);
    ASSERT_TRUE(waitScreen([&](const QImage& img) {
        return ringAround(img, starAt(Gamma), SelectYellow) && !ringAround(img, starAt(Alpha), SelectYellow);
    })) << "the double click did not select Gamma";
    EXPECT_TRUE(panelsAgree(shot)) << "the selection panel should show Gamma, as the hover panel does";

    // Releasing the right button over the map opens the system menu at the
    // pointer; its first item selects the hovered star.
    desk.mouseMove(starAt(Delta) + QPoint(-2, 3));
    ASSERT_TRUE(waitScreen([&](const QImage& img) { return ringAround(img, starAt(Delta), HoverCyan); }));
    EXPECT_FALSE(panelsAgree(shot));
    desk.click(3);
    std::vector<QRect> menus;
    ASSERT_TRUE(waitFor([&] { return !(menus = desk.popups()).empty(); })) << "no menu opened";
    ASSERT_EQ(menus.size(), 1u);
    const QRect menu = menus.front();
    EXPECT_LE((menu.topLeft() - (starAt(Delta) + QPoint(-2, 3))).manhattanLength(), 4) << "the menu is not at the pointer";
    // Two items: "Select <name>" and "Waypoint at <name>", both in dark text.
    ASSERT_TRUE(waitScreen([&](const QImage& img) { return img.pixel(menu.center()) != qRgb(0, 0, 0); }));
    auto darkest = [&](int top, int bottom) {
        int d = 255;
        for (int y = top; y < bottom; ++y)
            for (int x = menu.left() + 3; x <= menu.right() - 3; ++x)
                d = std::min(d, qGray(shot.pixel(x, y)));
        return d;
    };
    const int middle = menu.center().y();
    EXPECT_LT(darkest(menu.top() + 3, middle), 90) << "the first item's text is not dark";
    EXPECT_LT(darkest(middle, menu.bottom() - 3), 90) << "the second item's text is not dark";
    desk.mouseMove(menu.topLeft() + QPoint(24, 12));
    desk.click(1);
    ASSERT_TRUE(waitScreen([&](const QImage& img) {
        return desk.popups().empty() && ringAround(img, starAt(Delta), SelectYellow) &&
               !ringAround(img, starAt(Gamma), SelectYellow);
    })) << "choosing the menu's first item did not select Delta";
    // The pointer rests on the menu's place, so the hover panel still shows Delta.
    EXPECT_TRUE(panelsAgree(shot));

    EXPECT_EQ(closeMain(), 0);
}

TEST_F(MapTest, PanAndZoomMoveTheStarsAndDisplayOptionsChangeWhatIsDrawn)
{
    writeMap();
    launch();
    auto starsAt = [&](const View& v) {
        return [&, v](const QImage& img) {
            return sameColor(img.pixel(starAt(Beta, v)), DefaultStar) &&
                   sameColor(img.pixel(starAt(Epsilon, v)), DefaultStar);
        };
    };
    auto lineAt = [&](StarIndex a, StarIndex b, const QColor& c) {
        return [&, a, b, c](const QImage& img) {
            return anyNear(img, along(a, b, 0.5), 1, [&](QRgb p) { return sameColor(p, c); });
        };
    };

    // Dragging with the left button: the stars follow the pointer at once,
    // alone; the jumps come back on release.
    const QPoint grab = picture.topLeft() + QPoint(400, 60);
    desk.mouseMove(grab);
    desk.mouseDown(1);
    desk.mouseMove(grab - QPoint(20, 15));
    desk.mouseMove(grab - QPoint(40, 30));
    view.offsetX -= 40 * 15 * 4; // twips moved / zoom 0.25
    view.offsetY -= 30 * 15 * 4;
    EXPECT_TRUE(waitScreen([&](const QImage& img) {
        return starsAt(view)(img) && !lineAt(Alpha, Beta, SystemJumpColor)(img);
    })) << "while dragging, the stars should have moved by the pointer's movement, without jumps";
    desk.mouseUp(1);
    EXPECT_TRUE(waitScreen(lineAt(Alpha, Beta, SystemJumpColor))) << "no jumps after the drag";
    EXPECT_TRUE(starsAt(view)(shot));
    // The hover ring stays where it was put while keys move the stars; put it
    // on the selected star, out of the way of the stars looked at.
    desk.mouseMove(starAt(Alpha));

    // Arrow keys pan by 1000 map units; keypad + and - zoom by 0.1.
    desk.key("Right");
    view.offsetX += 1000;
    EXPECT_TRUE(waitScreen(starsAt(view))) << "Right";
    desk.key("Down");
    view.offsetY += 1000;
    EXPECT_TRUE(waitScreen(starsAt(view))) << "Down";
    desk.key("KP_Add");
    view.zoom += 0.1;
    EXPECT_TRUE(waitScreen(starsAt(view))) << "keypad +";
    desk.key("KP_Subtract KP_Subtract");
    view.zoom -= 0.1;
    view.zoom -= 0.1;
    EXPECT_TRUE(waitScreen(starsAt(view))) << "keypad - twice";
    EXPECT_TRUE(lineAt(Beta, Gamma, ConstellationJumpColor)(shot));

    // Both buttons held and the pointer moved down zooms in by 1.125 a step
    // (the number of steps depends on how the moves arrive); releasing them
    // opens no menu, and the jumps are drawn again. (The pointer hovers
    // Epsilon meanwhile; its ring lags a zoom step behind the star.)
    const QPoint empty = picture.topLeft() + QPoint(440, 420);
    desk.mouseMove(empty);
    desk.mouseDown(1);
    desk.mouseDown(3);
    desk.mouseMove(empty + QPoint(0, 5));
    desk.mouseMove(empty + QPoint(0, 10));
    desk.mouseUp(3);
    desk.mouseUp(1);
    const View before = view;
    EXPECT_TRUE(waitScreen([&](const QImage& img) {
        for (int steps = 1; steps <= 2; ++steps) {
            view = before;
            for (int i = 0; i < steps; ++i)
                view.zoom *= 1.125;
            if (starsAt(view)(img) && lineAt(Alpha, Beta, SystemJumpColor)(img))
                return true;
        }
        return false;
    })) << "the zoom gesture did not zoom in";
    EXPECT_TRUE(desk.popups().empty()) << "the zoom gesture opened the menu";

    // "Security Level" colours each star by its security (Alpha is under the
    // selection ring).
    desk.mouseMove(tabControlPoint({{60, 360}, {120, 840}}, {30, 10}));
    desk.click(1);
    EXPECT_TRUE(waitScreen([&](const QImage& img) {
        for (int i = Beta; i < int(Stars.size()); ++i)
            if (!sameColor(img.pixel(starAt(StarIndex(i))), securityColor(Stars[size_t(i)].security)))
                return false;
        return true;
    })) << "Security Level did not recolour the stars";

    // "Selected Constellation" loads only the jumps leaving Alpha's constellation.
    desk.mouseMove(tabControlPoint({{60, 1680}, {120, 840}}, {30, 8}));
    desk.click(1);
    EXPECT_TRUE(waitScreen([&](const QImage& img) {
        return !lineAt(Delta, Epsilon, SystemJumpColor)(img) && lineAt(Alpha, Beta, SystemJumpColor)(img) &&
               lineAt(Beta, Gamma, ConstellationJumpColor)(img) && lineAt(Alpha, Delta, RegionJumpColor)(img);
    })) << "Selected Constellation should leave only the jumps leaving constellation 10";

    // Clearing "System Jumps" hides the jumps within constellations only.
    desk.mouseMove(tabControlPoint({{60, 1680}, {120, 1260}}, {30, 6}));
    desk.click(1);
    EXPECT_TRUE(waitScreen([&](const QImage& img) {
        return !lineAt(Alpha, Beta, SystemJumpColor)(img) && lineAt(Beta, Gamma, ConstellationJumpColor)(img) &&
               lineAt(Alpha, Delta, RegionJumpColor)(img);
    })) << "clearing System Jumps should hide only the jumps within a constellation";

    EXPECT_EQ(closeMain(), 0);
}

} // namespace
} // namespace e2e
