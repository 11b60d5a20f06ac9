// Controls placed in twips, and the shape control's circle.
#include "toolkit/controls.h"
#include "tests/fixtures/printing.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

TEST(TwipsGeometry, KeepsTheTwipsAndGivesTheNearestPixelSize)
{
    QWidget parent;
    auto* w = new QWidget(&parent);
    // The map of an outer window of 9600 x 7470: 6985 wide, 7020 high at (15, 30).
    SetTwipsGeometry(w, 15, 30, 6985, 7020);
    EXPECT_EQ(w->geometry(), QRect(1, 2, 466, 468)); // 465.67 -> 466 px, not 465
    EXPECT_EQ(TwipsLeft(w), 15);
    EXPECT_EQ(TwipsTop(w), 30);
    EXPECT_EQ(TwipsWidth(w), 6985);
    EXPECT_EQ(TwipsHeight(w), 7020);
    // The tab control beside it: left 7015 is in pixel 467.
    SetTwipsGeometry(w, 7015, 60, 2475, 7020);
    EXPECT_EQ(w->geometry(), QRect(467, 4, 165, 468));
    EXPECT_EQ(TwipsLeft(w), 7015);
    // Sizes round halves to even; a negative size is 0.
    SetTwipsGeometry(w, 0, 0, 22.5, 37.5);
    EXPECT_EQ(w->size(), QSize(2, 2));
    SetTwipsGeometry(w, 0, 0, -100, 7);
    EXPECT_EQ(w->size(), QSize(0, 0));
    EXPECT_EQ(TwipsWidth(w), -100);
    // Resized by other means, the widget's pixels count.
    SetTwipsGeometry(w, 15, 30, 6985, 7020);
    w->resize(100, 50);
    EXPECT_EQ(TwipsWidth(w), 1500);
    EXPECT_EQ(TwipsHeight(w), 750);
    EXPECT_EQ(TwipsLeft(w), 15);
    auto* plain = new QWidget(&parent);
    plain->setGeometry(3, 4, 10, 20);
    EXPECT_EQ(TwipsLeft(plain), 45);
    EXPECT_EQ(TwipsHeight(plain), 300);
}

TEST(EllipseOutline, TheMarkerCircleIsOnePixelAroundAnOpenMiddle)
{
    // 60 x 60 twips: four pixels, the corners and the middle left open.
    const std::vector<QPoint> ring = EllipseOutline(4, 4);
    const std::vector<QPoint> expected = {{1, 0}, {2, 0}, {0, 1}, {3, 1}, {0, 2}, {3, 2}, {1, 3}, {2, 3}};
    EXPECT_EQ(ring, expected);
    // Larger circles: closed, one pixel thick (no pixel with all four
    // neighbours on the outline), symmetric.
    for (int n : {8, 9, 20}) {
        const std::vector<QPoint> o = EllipseOutline(n, n);
        auto on = [&](int x, int y) { return std::find(o.begin(), o.end(), QPoint(x, y)) != o.end(); };
        for (const QPoint& p : o) {
            EXPECT_TRUE(on(n - 1 - p.x(), p.y()) && on(p.x(), n - 1 - p.y())) << n;
            EXPECT_FALSE(on(p.x() - 1, p.y()) && on(p.x() + 1, p.y()) && on(p.x(), p.y() - 1) &&
                         on(p.x(), p.y() + 1))
                << n;
        }
        EXPECT_TRUE(on(n / 2, 0) && on(0, n / 2) && on(n - 1, n / 2) && on(n / 2, n - 1)) << n;
        EXPECT_FALSE(on(n / 2, n / 2)) << n;
    }
    EXPECT_TRUE(EllipseOutline(0, 0).empty());
}

TEST(Shape, DrawsItsOutlineInTheExactColourAndLeavesTheInsideAlone)
{
    QWidget parent;
    parent.resize(20, 20);
    parent.setAutoFillBackground(true);
    QPalette pal = parent.palette();
    pal.setColor(QPalette::Window, QColor(10, 20, 30));
    parent.setPalette(pal);
    constexpr uint32_t Yellow = 255 + 255 * 256;
    new Shape(&parent, 75, 75, 60, 60, Yellow);
    const QImage img = parent.grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const bool ring = (x == 1 || x == 2) ? (y == 0 || y == 3) : (y == 1 || y == 2);
            EXPECT_EQ(Colour(img.pixel(5 + x, 5 + y)), ring ? Colour(255, 255, 0) : Colour(10, 20, 30)) << x << "," << y;
        }
}

} // namespace
