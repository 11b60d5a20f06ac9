// Opening another map from the running window: Ctrl+O, the path typed into
// the file dialog, Enter; then a file that is no map, whose message leaves
// the picture as it was.
#include "tests/e2e/session.h"

#include "tools/mapmaker.h"

#include <fstream>

namespace e2e {
namespace {

using OpenMapTest = StarMapSession;

// Waits for a top-level window with this title; 0 if none came.
unsigned long waitWindow(Desktop& desk, const std::string& title)
{
    unsigned long w = 0;
    waitFor([&] { return (w = desk.viewableWindow(title)) != 0; }, 20s);
    return w;
}

// Opens `file` through Ctrl+O and the dialog, typing its full path.
void openThroughDialog(Desktop& desk, const std::filesystem::path& file)
{
    desk.key("ctrl+o");
    const unsigned long dialog = waitWindow(desk, "Open map");
    ASSERT_NE(dialog, 0u) << "no file dialog after Ctrl+O";
    // The dialog starts with its file name field focused.
    desk.type(file.string());
    desk.key("Return");
    ASSERT_TRUE(waitFor([&] { return desk.viewableWindow("Open map") == 0; }, 10s)) << "the dialog stayed";
}

TEST_F(OpenMapTest, CtrlOOpensATypedMapAndANonMapLeavesItsPicture)
{
    writeMap();
    // The second map: Gamma, Delta and Epsilon where the first map has them,
    // without Alpha and Beta; Gamma (its first system) is the selection.
    {
        mapmaker::FixtureMap second((dir / "second.mdb").string());
        second.addRegion(1, "Aurora");
        second.addRegion(2, "Borealis");
        second.addConstellation(11, 1, "Lyra");
        second.addConstellation(20, 2, "Draco");
        // Source coordinates as the shared map's: map units scaled by the screen in twips.
        constexpr double W = Desktop::ScreenWidth * 15.0, H = Desktop::ScreenHeight * 15.0;
        for (const StarIndex s : {Gamma, Delta, Epsilon}) {
            const Star& star = Stars[size_t(s)];
            second.addSystem(star.id, star.region, star.constellation, star.name, star.mapX * 6e17 / W,
                             star.mapY * 6e17 / H, star.luminosity, star.security);
        }
        second.addLink(Stars[Gamma].id, Stars[Delta].id);
    }
    std::ofstream(dir / "notes.txt") << "not a map at all\n";
    launch();
    ASSERT_TRUE(sameColor(pixel(starAt(Beta)), DefaultStar));

    openThroughDialog(desk, dir / "second.mdb");
    EXPECT_TRUE(waitScreen([&](const QImage& img) {
        return sameColor(img.pixel(starAt(Beta)), Background) && ringAround(img, starAt(Gamma), QColor(255, 255, 0));
    })) << "the second map's picture did not show";
    EXPECT_EQ(desk.viewableWindow("Main"), mainWindow);
    const QImage second = shot.copy(picture);

    openThroughDialog(desk, dir / "notes.txt");
    const unsigned long box = waitWindow(desk, "Star Map");
    ASSERT_NE(box, 0u) << "no message for a file that is no map; output: " << programOutput();
    desk.key("Return");
    ASSERT_TRUE(waitFor([&] { return desk.viewableWindow("Star Map") == 0; }, 10s));
    EXPECT_TRUE(waitScreen([&](const QImage& img) { return img.copy(picture) == second; }))
        << "the picture changed after the failed open";
    EXPECT_NE(programOutput().find("notes.txt"), std::string::npos) << programOutput();
    EXPECT_EQ(closeMain(), 0);
}

} // namespace
} // namespace e2e
