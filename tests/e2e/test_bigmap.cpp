// A big map under quick keys: presses that arrive together are all handled
// and the picture settles on the last step's, drawn whole.
#include "tests/e2e/session.h"

namespace e2e {
namespace {

class BigMapTest : public StarMapSession {};

TEST_F(BigMapTest, TenArrowPressesAtOnceSettleOnTheLastStepsPicture)
{
    // A million more systems with 2.8 million jump rows among them (as many a
    // system as the map maker makes), far off the view: every redraw projects
    // and rasters all of them; the shared stars show where they are.
    writeMap(1000000, 2800000);
    launch();
    const View start = view;
    auto showsView = [&](const View& v) {
        return [&, v](const QImage& img) {
            const View before = view;
            view = v;
            const bool stars = sameColor(img.pixel(starAt(Beta)), DefaultStar) &&
                               sameColor(img.pixel(starAt(Gamma)), DefaultStar) &&
                               sameColor(img.pixel(starAt(Epsilon)), DefaultStar);
            const bool line = anyNear(img, along(Alpha, Beta, 0.5), 1,
                                      [](QRgb p) { return sameColor(p, SystemJumpColor); }) &&
                              anyNear(img, along(Beta, Gamma, 0.5), 1,
                                      [](QRgb p) { return sameColor(p, ConstellationJumpColor); });
            view = before;
            return stars && line;
        };
    };
    // The pointer rests on a corner of the picture, away from the stars looked at.
    desk.mouseMove(picture.topLeft() + QPoint(picture.width() - 3, picture.height() - 3));

    // Ten presses sent at once; they queue while the first redraws.
    desk.key("Right Right Right Right Right Right Left Right Left Right");
    View last = start;
    last.offsetX += 6000;
    EXPECT_TRUE(waitScreen(showsView(last), 30s)) << "the picture after the ten steps";
    // Nothing of the start view is left: the stars moved by 6000 map units.
    EXPECT_FALSE(sameColor(pixel(starAt(Beta, start)), DefaultStar));
    EXPECT_FALSE(sameColor(pixel(starAt(Epsilon, start)), DefaultStar));
    // The program answers again at once: one more press shows its step.
    desk.key("Left");
    last.offsetX -= 1000;
    EXPECT_TRUE(waitScreen(showsView(last), 30s)) << "the picture after one more step";
    EXPECT_EQ(closeMain(), 0) << programOutput();
}

} // namespace
} // namespace e2e
