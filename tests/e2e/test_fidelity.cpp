// The window as designed, seen on the screen: sizes from the twips
// arithmetic, crisp marker rings, the black jump legend, the keys that have a
// step and those that have none, and the focus left alone by a panel.
#include "tests/e2e/session.h"

#include <cstdlib>

namespace e2e {
namespace {

const QColor SelectYellow(255, 255, 0);
const QColor HoverOutline(128, 255, 255);

class FidelityTest : public StarMapSession {
protected:
    // Keeps a screenshot for a person to look at, when asked to.
    void keep(const char* name)
    {
        if (const char* dirName = std::getenv("STARMAP_E2E_SHOTS"))
            shot.save(QString::fromLocal8Bit(dirName) + QLatin1Char('/') + QLatin1String(name) + ".png");
    }
    bool starsAt(const QImage& img, const View& v) const
    {
        for (StarIndex s : {Beta, Gamma, Delta, Epsilon})
            if (!sameColor(img.pixel(starAt(s, v)), DefaultStar))
                return false;
        return true;
    }
};

TEST_F(FidelityTest, TheDesignSizedWindowFromTheTwipsArithmetic)
{
    writeMap();
    launch();
    // An outer size of 9600 x 7470 twips: 640 x 498 pixels, frame included.
    const FrameExtents f = desk.frameExtents(mainWindow);
    desk.resizeClient(mainWindow, 640 - f.left - f.right, 498 - f.top - f.bottom);
    ASSERT_TRUE(waitScreen([&](const QImage&) { return outerSize() == QSize(640, 498) && mapLaidOut(); }))
        << "outer " << ::testing::PrintToString(outerSize()) << ", picture " << ::testing::PrintToString(picture);
    keep("design-size");
    // Map 6985 x 7020 twips: 466 x 468 pixels (465.67 is nearer 466); the
    // tab control at 7015 twips, pixel 467 of the client area, right beside it.
    EXPECT_EQ(mapTwips, QSizeF(6985, 7020));
    EXPECT_EQ(picture.size(), QSize(466, 468));
    const int y = client.top() + 100;
    EXPECT_TRUE(sameColor(pixel(QPoint(client.left() + 466, y)), Background)) << "the map's last column";
    EXPECT_FALSE(sameColor(pixel(QPoint(client.left() + 467, y)), Background)) << "the tab control's first";
    // Every star where the projection of 6985 twips puts it, Alpha too: it
    // shows inside its ring, which is exactly yellow and one pixel wide.
    for (StarIndex s : {Alpha, Beta, Gamma, Delta, Epsilon})
        EXPECT_TRUE(sameColor(pixel(starAt(s)), DefaultStar)) << Stars[size_t(s)].name;
    EXPECT_TRUE(ringAround(shot, starAt(Alpha), SelectYellow));

    // The hover ring: R128 G255 B255, crisp, the star inside it.
    desk.mouseMove(starAt(Gamma) + QPoint(2, 2));
    ASSERT_TRUE(waitScreen([&](const QImage& img) { return ringAround(img, starAt(Gamma), HoverOutline); }));
    EXPECT_TRUE(sameColor(pixel(starAt(Gamma)), DefaultStar));
    keep("hover-ring");

    // The jump legend: black, with a 2-pixel line in each jump colour.
    const QPoint legend = tabControlPoint({{60, 1680}, {1860, 1260}}, {0, 0});
    const QColor lines[3] = {SystemJumpColor, ConstellationJumpColor, RegionJumpColor};
    for (int row = 0; row < 57; ++row)
        for (int col = 0; col < 29; ++col) {
            const int line = (row == 7 || row == 8) ? 0 : (row == 25 || row == 26) ? 1 : (row == 43 || row == 44) ? 2 : -1;
            const QColor want = line >= 0 && col <= 26 ? lines[line] : Background;
            ASSERT_TRUE(sameColor(pixel(legend + QPoint(col, row)), want)) << col << "," << row;
        }

    EXPECT_EQ(closeMain(), 0);
}

TEST_F(FidelityTest, OnlyTheNamedKeysStepAndAPanelClickLeavesTheFocus)
{
    writeMap();
    launch();
    desk.mouseMove(starAt(Alpha));
    // Keys without a step: characters whose codes once read as arrows, the
    // lock keys (twice, to leave them as they were), a letter and the main
    // keyboard's plus and minus. Then one Right: the map must have moved by
    // that alone.
    desk.key("apostrophe percent ampersand parenleft parenright Num_Lock Num_Lock Scroll_Lock Scroll_Lock a plus "
             "minus equal KP_Multiply");
    desk.key("Right");
    View right = view;
    right.offsetX += 1000;
    EXPECT_TRUE(waitScreen([&](const QImage& img) { return starsAt(img, right); }))
        << "after the keys without a step and one Right";
    keep("keys");
    view = right;

    // Into the search box, then a click on the selection panel: the next
    // Right goes to the search box, not the map.
    desk.mouseMove(tabControlPoint({}, {82, 10}));
    desk.click(1);
    desk.mouseMove(tabControlPoint({{60, 360}, {120, 1200}}, {40, 9}));
    desk.click(1);
    desk.mouseMove(picture.topLeft() + QPoint(60 / 15 + 8, 1200 / 15 + 5));
    desk.click(1);
    desk.key("Right");
    // A click on the map itself takes the focus there; Down then pans alone.
    desk.mouseMove(picture.topLeft() + QPoint(420, 440));
    desk.click(1);
    desk.key("Down");
    View down = view;
    down.offsetY += 1000;
    EXPECT_TRUE(waitScreen([&](const QImage& img) { return starsAt(img, down); }))
        << "the Right after the panel click reached the map";
    keep("focus");

    EXPECT_EQ(closeMain(), 0);
}

} // namespace
} // namespace e2e
