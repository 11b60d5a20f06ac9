// The command line: a map file named on it, and a named file that is missing.
#include "tests/e2e/session.h"

#include <filesystem>

namespace e2e {
namespace {

using CommandLineTest = StarMapSession;

TEST_F(CommandLineTest, OpensTheNamedMapAndNamesAMissingOneInFull)
{
    // The map under another name in a subfolder, and no mapdata.mdb beside the program.
    writeMap();
    std::filesystem::create_directories(dir / "maps");
    std::filesystem::rename(dir / "mapdata.mdb", dir / "maps" / "own map.mdb");

    app.start({STARMAP_EXE, "maps/own map.mdb"}, dir, desk.environment(), dir / "starmap.log");
    ASSERT_TRUE(waitFor([&] { return (mainWindow = desk.viewableWindow("Main")) != 0 || !app.running(); }, 30s));
    ASSERT_NE(mainWindow, 0u) << "starmap ended at start: " << programOutput();
    EXPECT_TRUE(waitScreen([&](const QImage&) { return mapLaidOut(); })) << "the named map's stars did not show";
    EXPECT_EQ(closeMain(), 0);
    app.stop();

    // A missing file: the start-up message, its full path in the output, status 1.
    app.start({STARMAP_EXE, "gone.mdb"}, dir, desk.environment(), dir / "starmap.log");
    unsigned long box = 0;
    ASSERT_TRUE(waitFor([&] { return (box = desk.viewableWindow("Star Map")) != 0 || !app.running(); }, 30s));
    ASSERT_NE(box, 0u) << "no message box; output: " << programOutput();
    const std::string full = (std::filesystem::canonical(dir) / "gone.mdb").string();
    EXPECT_NE(programOutput().find("Map file: " + full), std::string::npos) << programOutput();
    const QRect r = desk.clientRect(box);
    ASSERT_TRUE(waitScreen([&](const QImage& img) { return img.pixel(r.center()) != qRgb(0, 0, 0); }));
    desk.key("Return");
    EXPECT_EQ(app.waitExit(10s), 1) << "output: " << programOutput();
    EXPECT_FALSE(std::filesystem::exists(dir / "gone.mdb"));
}

} // namespace
} // namespace e2e
