// Finding a system far off the picture from the keyboard: Ctrl+F, three
// letters, Enter, and the map is centred on it with the selection ring.
#include "tests/e2e/session.h"

#include <cmath>

namespace e2e {
namespace {

const QColor SelectYellow(255, 255, 0);

class FindTest : public StarMapSession {};

TEST_F(FindTest, CtrlFThreeLettersAndEnterCentreAFarSystem)
{
    writeMap(1); // "Far 0", far left of the start view
    launch();
    const QPoint middle = picture.topLeft() + QPoint(int(std::floor(std::nearbyint(mapTwips.width() / 2) / 15)),
                                                     int(std::floor(std::nearbyint(mapTwips.height() / 2) / 15)));
    const auto starInMiddle = [&](const QImage& img) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (sameColor(img.pixel(middle + QPoint(dx, dy)), DefaultStar) &&
                    ringAround(img, middle + QPoint(dx, dy), SelectYellow))
                    return true;
        return false;
    };
    ASSERT_TRUE(waitScreen([&](const QImage& img) { return !starInMiddle(img); }));

    desk.key("ctrl+f");
    desk.type("far");
    desk.key("Return");
    EXPECT_TRUE(waitScreen(starInMiddle)) << "no selected star at " << ::testing::PrintToString(middle);
    // The start view's stars have gone off the picture with the pan.
    EXPECT_FALSE(anyNear(shot, starAt(Gamma), 0, [](QRgb p) { return sameColor(p, DefaultStar); }));
}

} // namespace
} // namespace e2e
