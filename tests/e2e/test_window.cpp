// The main window as a whole: laid out again when resized or maximized, and
// closed at any time, also in the middle of loading jumps.
#include "tests/e2e/session.h"

#include <cstdlib>

namespace e2e {
namespace {

using WindowTest = StarMapSession;

TEST_F(WindowTest, ResizeAndMaximizeLayOutAgainAndRedraw)
{
    writeMap();
    launch();
    auto jumpsDrawn = [&](const QImage& img) {
        return anyNear(img, along(Alpha, Delta, 0.5), 1, [](QRgb p) { return sameColor(p, RegionJumpColor); });
    };

    desk.resizeClient(mainWindow, 900, 700);
    EXPECT_TRUE(waitScreen([&](const QImage& img) {
        return mapLaidOut() && client.size() == QSize(900, 700) && jumpsDrawn(img);
    }))
        << "picture " << picture.width() << "x" << picture.height() << " in " << client.width() << "x"
        << client.height();

    // Maximizing changes the frame too (openbox drops the borders), and the
    // toolkit may still see the old frame when the new size arrives: allow
    // the picture the old frame's few pixels.
    desk.maximize(mainWindow);
    EXPECT_TRUE(waitScreen([&](const QImage& img) {
        measure();
        const QSize want = expectedPicture(outerSize());
        return client.width() > 1200 && std::abs(picture.width() - want.width()) <= 4 &&
               std::abs(picture.height() - want.height()) <= 30 &&
               sameColor(img.pixel(starAt(Beta)), DefaultStar) && jumpsDrawn(img);
    })) << "picture " << picture.width() << "x" << picture.height() << " in " << client.width() << "x"
        << client.height();
    // The picture grew to the right and down with the window.
    EXPECT_GT(picture.width(), 1000);
    EXPECT_GT(picture.height(), 900);

    EXPECT_EQ(closeMain(), 0);
}

TEST_F(WindowTest, ClosingWhileJumpsReloadEndsTheProgramWithStatus0)
{
    // Enough jump rows that reloading all of them shows the loading window
    // long enough to close the main window under it.
    writeMap(1000, 400000);
    launch();
    const QPoint allJumps = tabControlPoint({{60, 1680}, {120, 240}}, {30, 8});
    const QPoint selectedRegion = tabControlPoint({{60, 1680}, {120, 540}}, {30, 8});

    // Limit the jumps to Alpha's region (few rows), then ask for all again.
    desk.mouseMove(selectedRegion);
    desk.click(1);
    ASSERT_TRUE(waitScreen([&](const QImage& img) {
        return !anyNear(img, along(Delta, Epsilon, 0.5), 1, [](QRgb p) { return sameColor(p, SystemJumpColor); });
    })) << "Selected Region did not reload the jumps";
    desk.mouseMove(allJumps);
    desk.click(1);
    ASSERT_TRUE(waitFor([&] { return desk.viewableWindow("Loading") != 0 || !app.running(); }, 10s, 2ms))
        << "the reload of all jumps showed no loading window";
    ASSERT_TRUE(app.running()) << programOutput();

    EXPECT_EQ(closeMain(), 0) << programOutput();
}

} // namespace
} // namespace e2e
