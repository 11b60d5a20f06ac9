/*
 * Runs StarMapApp::Main against map databases built in a temporary folder and checks the windows,
 * the loaded data, the mouse cursor and the messages shown. The fixture swaps the message box for
 * a hook that appends each message to a vector, so a test can count and read what the user would
 * have seen. makeMap writes a two-system map joined by one link. The tests cover a normal start, a
 * map without jumps, failed starts and their message details, and closing the window during a jump
 * reload.
 */
#include "toolkit/application.h"
#include "app/frmmain.h"
#include "app/startup.h"
#include "view/colors.h"
#include "tests/fixtures/printing.h"
#include "tests/fixtures/tempdir.h"
#include "tools/mapmaker.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

struct Message {
    QString text, title, details;
};

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The hook captures this fixture, and every call becomes one Message, so a test can check
        // that exactly one message appeared.
        app::SetMsgBoxHook([this](const QString& t, const QString& ti, const QString& d) {
            messages.push_back({t, ti, d});
        });
    }
    // An empty hook replaces the one that captured this fixture, so no later message is written
    // into a destroyed vector.
    void TearDown() override { app::SetMsgBoxHook({}); }

    void makeMap(const std::string& path)
    {
        mapmaker::FixtureMap map(path);
        map.addRegion(1, "Region One");
        map.addConstellation(10, 1, "Const Ten");
        map.addConstellation(11, 1, "Const Eleven");
        map.addSystem(1, 1, 10, "Alpha", 1e17, 1e17, 3, 0.5);
        map.addSystem(2, 1, 11, "Beta", -1e17, 2e17, 9, -0.2);
        // The start test expects two Jumps from this single link.
        map.addLink(1, 2);
    }

    TempDir dir;
    std::vector<Message> messages;
};

} // namespace

TEST_F(StartupTest, StartsAndShowsTheMainWindow)
{
    makeMap(dir.file("mapdata.mdb"));
    StarMapApp program;
    ASSERT_TRUE(program.Main(dir.file("mapdata.mdb")));
    // A successful start must show no message at all.
    EXPECT_TRUE(messages.empty());
    frmMain* main = program.mainWindow();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(main->windowTitle(), "Main");
    EXPECT_FALSE(program.loading().isVisible());
    EXPECT_EQ(program.loading().lblSpash->text(), "Loading...");
    EXPECT_EQ(app::CurrentMousePointer(), app::Default);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(program.data().SolarSystems().size(), 2u);
    EXPECT_EQ(program.data().Jumps.size(), 2u);
    // Colour::fromBgr reads JumpColors[0] as blue-green-red, and 51 in each channel reads the same
    // in either byte order; the next check keeps the top byte zero.
    EXPECT_EQ(Colour::fromBgr(JumpColors[0]), Colour(51, 51, 51));
    EXPECT_EQ(JumpColors[0] >> 24, 0u);
    const ViewState& view = main->mapPanel().view();
    // These are the map panel's view values right after a start.
    EXPECT_DOUBLE_EQ(view.zoom, 0.25);
    EXPECT_EQ(view.offsetX, 2540);
    EXPECT_EQ(view.offsetY, -1000);

    // Closing the main window ends the program through ShutDown.
    main->close();
    // Both database handles must be released by the time close returns.
    EXPECT_FALSE(program.data().MapDatabase);
    EXPECT_FALSE(program.data().SystemRecordset);
}

TEST_F(StartupTest, AMapWithNoJumpsOpensWithoutThem)
{
    {
        // The inner braces destroy the FixtureMap before Main opens the same file.
        mapmaker::FixtureMap map(dir.file("mapdata.mdb"));
        map.addRegion(1, "Region One");
        map.addConstellation(10, 1, "Const Ten");
        map.addSystem(1, 1, 10, "Alpha", 1e17, 1e17, 3, 0.5);
        map.addSystem(2, 1, 10, "Beta", -1e17, 2e17, 9, -0.2);
    }
    StarMapApp program;
    ASSERT_TRUE(program.Main(dir.file("mapdata.mdb")));
    EXPECT_TRUE(messages.empty());
    ASSERT_NE(program.mainWindow(), nullptr);
    EXPECT_TRUE(program.mainWindow()->isVisible());
    EXPECT_TRUE(program.data().Jumps.empty());
    EXPECT_EQ(program.data().SolarSystems().size(), 2u);
    program.mainWindow()->close();
}

TEST_F(StartupTest, AFailedStartShowsOneMessageAndReleasesEverything)
{
    // No mapdata.mdb at all.
    StarMapApp program;
    // No fixture map is written, so the file is missing and Main returns false.
    EXPECT_FALSE(program.Main(dir.file("mapdata.mdb")));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Recordset failed to open");
    EXPECT_EQ(messages[0].title, "Star Map");
    EXPECT_FALSE(messages[0].details.isEmpty());
    EXPECT_EQ(program.mainWindow(), nullptr);
    EXPECT_FALSE(program.loading().isVisible());
    EXPECT_FALSE(program.data().MapDatabase);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// Whichever way the map file was named, the message's details give its full path.
TEST_F(StartupTest, TheFailureDetailsNameTheMapFileInFull)
{
    // 4096 bytes of 'x' make a file that exists but is not a database.
    std::ofstream(dir.file("bad.mdb"), std::ios::binary) << std::string(4096, 'x');
    const std::string relative = "no-such-folder-here/../missing map.mdb";
    // The ".." cancels the folder name even though that folder does not exist, so the expected
    // full path is the current folder joined with "missing map.mdb".
    const std::string relativeFull = (std::filesystem::current_path() / "missing map.mdb").string();
    for (const auto& [given, full] : {std::pair{dir.file("missing.mdb"), dir.file("missing.mdb")},
                                      {dir.file("bad.mdb"), dir.file("bad.mdb")}, {relative, relativeFull}}) {
        messages.clear();
        StarMapApp program;
        EXPECT_FALSE(program.Main(given));
        ASSERT_EQ(messages.size(), 1u) << given;
        EXPECT_EQ(messages[0].text, "Recordset failed to open");
        EXPECT_TRUE(messages[0].details.contains(QString::fromStdString(full))) << messages[0].details.toStdString();
    }
}

TEST_F(StartupTest, ClosingTheWindowDuringAJumpReloadEndsCleanly)
{
    {
        mapmaker::FixtureMap map(dir.file("mapdata.mdb"));
        map.addRegion(1, "R");
        map.addConstellation(10, 1, "C");
        map.addSystem(1, 1, 10, "Alpha", 0, 0, 0, 0);
        map.addSystem(2, 1, 10, "Beta", 1e17, 0, 0, 0);
        // With 3000 identical rows, a full reload must yield before it finishes; the check below
        // expects the first yield at position 250.
        map.addJumps(std::vector<mapmaker::JumpRow>(3000, mapmaker::JumpRow{1, 10, 1, 2, 10, 1}));
    }
    StarMapApp program;
    ASSERT_TRUE(program.Main(dir.file("mapdata.mdb")));
    frmMain* main = program.mainWindow();
    // The close arrives while "All" reloads: at the reload's first yield.
    QTimer::singleShot(0, main, [main] { main->close(); });
    main->mapPanel().controls().optJumpDisplay[0]->click();
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(program.loads().busy());
    // After the close, the load runner is idle and marked as ending.
    EXPECT_TRUE(program.loads().ending());
    EXPECT_FALSE(main->isVisible());
    EXPECT_FALSE(program.loading().isVisible());
    // The reload stopped where the close reached it, at its first yield.
    ASSERT_TRUE(program.data().JumpRecordset);
    EXPECT_EQ(program.data().JumpRecordset->AbsolutePosition(), 250);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}
