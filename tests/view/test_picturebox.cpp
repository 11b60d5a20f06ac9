// The picture box repaints only what a drawing call changed.
#include "toolkit/picturebox.h"
#include "tests/fixtures/printing.h"

#include <QPaintEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Keeps the rectangle of every paint event the widget receives.
class PaintRecorder : public QObject {
public:
    std::vector<QRect> rects;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            rects.push_back(static_cast<QPaintEvent*>(e)->rect());
        // Returning false lets the widget still receive and handle each paint event, so the
        // recorder only watches.
        return false;
    }
};

struct RepaintCase {
    const char* what;
    std::function<void(PictureBox&)> draw; // twips; 15 to a pixel
    QRect repainted;                       // pixels
};

TEST(PictureBoxRepaint, OnlyTheChangedRectangle)
{
    // For the line, 5 * 15 + 14 = 89 twips is still pixel 5, so the ends are pixels (40, 30) and
    // (5, 5), giving a 36 x 26 rectangle. The leaving line runs from pixel -20 to 200, clipped to
    // columns 0 to 99 and rows 10 to 12. A point at -15 twips is pixel -1, off the picture, so it
    // repaints nothing.
    const std::vector<RepaintCase> cases = {
        {"a point", [](PictureBox& p) { p.PSet(10 * 15 + 7, 20 * 15, 0xffffff); }, QRect(10, 20, 1, 1)},
        {"a line, either way round", [](PictureBox& p) { p.Line(40 * 15, 30 * 15, 5 * 15, 5 * 15 + 14, 0xff); },
         QRect(5, 5, 36, 26)},
        {"a line leaving the picture", [](PictureBox& p) { p.Line(-300, 10 * 15, 200 * 15, 12 * 15, 0xff); },
         QRect(0, 10, 100, 3)},
        {"a point outside", [](PictureBox& p) { p.PSet(-15, 5, 0xff); }, QRect()},
        {"clearing", [](PictureBox& p) { p.Cls(); }, QRect(0, 0, 100, 80)},
    };
    PictureBox pic;
    pic.resize(100, 80);
    pic.setBackColor(0);
    pic.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pic));
    ASSERT_EQ(pic.image().size(), QSize(100, 80)) << "the cases assume one device pixel per pixel";
    PaintRecorder recorder;
    pic.installEventFilter(&recorder);
    for (const RepaintCase& c : cases) {
        // Paint events still queued from showing or from the last case are flushed here, so the
        // recorder holds only what this case's drawing asks for.
        QCoreApplication::processEvents();
        recorder.rects.clear();
        c.draw(pic);
        QCoreApplication::processEvents();
        // A null rectangle marks a case that must cause no paint event at all.
        if (c.repainted.isNull()) {
            EXPECT_TRUE(recorder.rects.empty()) << c.what;
            continue;
        }
        // All of a drawing call's change must arrive as one paint event, not one per pixel.
        ASSERT_EQ(recorder.rects.size(), 1u) << c.what;
        EXPECT_EQ(recorder.rects[0], c.repainted) << c.what;
    }
    // What is drawn goes into the image the widget shows.
    pic.PSet(3 * 15, 4 * 15, 0x00ff00);
    EXPECT_EQ(Colour(pic.image().pixel(3, 4)), Colour(0, 255, 0));
}

} // namespace
