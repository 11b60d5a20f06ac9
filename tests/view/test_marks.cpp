// Mark rings on the map picture: where they go, and which stars get none.
#include "view/marks.h"

#include "toolkit/controls.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int W = 40, H = 30;

// The ring the selection marker draws for a star at (x, y) twips, clipped.
void expectRing(QImage& img, int32_t x, int32_t y)
{
    const int left = (x - 30 + 15 * 10) / 15 - 10, top = (y - 30 + 15 * 10) / 15 - 10; // floor for small negatives
    for (const QPoint& p : EllipseOutline(4, 4)) {
        const QPoint at(left + p.x(), top + p.y());
        if (img.rect().contains(at))
            img.setPixel(at, PictureBox::ToQRgb(MarkColor));
    }
}

} // namespace

TEST(Marks, RingsListedStarsInsideThePictureOnly)
{
    PictureBox pic;
    pic.resize(W, H);
    pic.setBackColor(0);
    pic.Cls();
    ScreenPositions at;
    at.resize(5);
    at.set(0, 10 * 15 + 7, 10 * 15 + 7); // in the middle
    at.set(1, 0, 5 * 15);                // on the left edge: its ring is cut
    at.set(2, -1, 20 * 15);              // one twip outside, though its ring would reach in
    at.set(3, W * 15 - 1, H * 15 - 1);   // the last pixel: inside
    at.set(4, 30 * 15, 10 * 15);         // inside, but not listed
    const std::vector<int32_t> listed = {0, 1, 2, 3};

    QImage want = pic.image().copy();
    expectRing(want, at.x(0), at.y(0));
    expectRing(want, at.x(1), at.y(1));
    expectRing(want, at.x(3), at.y(3));
    ASSERT_NE(want, pic.image());

    DrawMarks(pic, listed, at);
    EXPECT_EQ(pic.image(), want);
    // Nothing is drawn for none.
    pic.Cls();
    DrawMarks(pic, {}, at);
    QImage blank = pic.image().copy();
    blank.fill(PictureBox::ToQRgb(0));
    EXPECT_EQ(pic.image(), blank);
}
