// Start-up and its failures: the loading window, the main window's first
// picture, and the message for a map that cannot be read.
#include "tests/e2e/session.h"

#include "tools/mapmaker.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <chrono>

#include <fstream>
#include <functional>
#include <iterator>

namespace e2e {
namespace {

using StartupTest = StarMapSession;

TEST_F(StartupTest, LoadingWindowThenTheMapAsProjectedForTheScreenAndPicture)
{
    // Enough far-off systems that the loading window stays up a while.
    writeMap(60000);
    startProgram();
    QRect loading;
    ASSERT_TRUE(waitFor(
        [&] {
            if (const unsigned long w = desk.viewableWindow("Loading"))
                loading = desk.clientRect(w);
            mainWindow = desk.viewableWindow("Main");
            return mainWindow != 0 || !app.running();
        },
        60s, 2ms));
    ASSERT_NE(mainWindow, 0u) << "starmap ended at start: " << programOutput();
    EXPECT_FALSE(loading.isNull()) << "the loading window never showed";
    if (!loading.isNull()) {
        EXPECT_EQ(loading, QRect((Desktop::ScreenWidth - 512) / 2, (Desktop::ScreenHeight - 256) / 2, 512, 256))
            << "the borderless loading window is not centred";
    }

    // The window manager frames the window after the program's first layout;
    // the picture is then laid out again for the outer size, frame included.
    EXPECT_TRUE(waitScreen([&](const QImage&) { return mapLaidOut(); }))
        << "picture " << picture.width() << "x" << picture.height() << " for outer " << outerSize().width() << "x"
        << outerSize().height();
    EXPECT_EQ(desk.viewableWindow("Loading"), 0u) << "the loading window stayed after start-up";
    EXPECT_EQ(client.size(), QSize(632, 471));

    // Every star at its projected pixel (Alpha's is under the selection
    // ring), lines under them in their type's colour.
    for (int i = Beta; i < int(Stars.size()); ++i)
        EXPECT_TRUE(sameColor(pixel(starAt(StarIndex(i))), DefaultStar)) << Stars[size_t(i)].name;
    EXPECT_TRUE(sameColor(pixel(along(Alpha, Beta, 0.5)), SystemJumpColor));
    EXPECT_TRUE(sameColor(pixel(along(Alpha, Delta, 0.5)), RegionJumpColor));
    EXPECT_TRUE(anyNear(shot, along(Beta, Gamma, 0.5), 1,
                        [](QRgb p) { return sameColor(p, ConstellationJumpColor); }));
    EXPECT_TRUE(anyNear(shot, along(Delta, Epsilon, 0.5), 1, [](QRgb p) { return sameColor(p, SystemJumpColor); }));
    // The first system is the selection from the start.
    EXPECT_TRUE(ringAround(shot, starAt(Alpha), QColor(255, 255, 0)));
    // Nothing is hovered before the pointer moves: no hover ring anywhere.
    int hoverRing = 0;
    for (int y = picture.top(); y <= picture.bottom(); ++y)
        for (int x = picture.left(); x <= picture.right(); ++x)
            hoverRing += sameColor(shot.pixel(x, y), QColor(128, 255, 255));
    EXPECT_EQ(hoverRing, 0);

    EXPECT_EQ(closeMain(), 0);
}

// A name of a million characters with line breaks in it, on the system that
// both panels show at start: the program starts and shows the map as with a
// short name, and its time to the first picture is recorded.
TEST_F(StartupTest, AMillionCharacterNameStartsLikeAShortOne)
{
    writeMap();
    {
        std::string name(1'000'000, 'n');
        for (size_t i = 50; i < name.size(); i += 1000)
            name[i] = '\n';
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir / "mapdata.mdb").c_str(), &db), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "UPDATE solarsystems SET name = ? WHERE solarsystemID = 1", -1, &st, nullptr),
                  SQLITE_OK);
        sqlite3_bind_text(st, 1, name.data(), int(name.size()), SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
    const auto start = std::chrono::steady_clock::now();
    launch();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    RecordProperty("start_ms", int(ms.count()));
    EXPECT_TRUE(ringAround(shot, starAt(Alpha), QColor(255, 255, 0)));
    EXPECT_EQ(closeMain(), 0);
}

// Clicks the first push button of a dialog: the first lit edge on a line
// through the button row, which sits at the dialog's bottom.
void clickFirstButton(Desktop& desk, const QImage& shot, const QRect& box)
{
    const int y = box.bottom() - 20;
    const QRgb background = shot.pixel(box.left() + 2, y);
    for (int x = box.left() + 2; x < box.right(); ++x) {
        if (std::abs(qGray(shot.pixel(x, y)) - qGray(background)) > 24) {
            desk.mouseMove({x + 8, y});
            desk.click(1);
            return;
        }
    }
    ADD_FAILURE() << "no button found in the dialog";
}

TEST_F(StartupTest, UnreadableMapSaysRecordsetFailedToOpenAndEndsWithStatus1)
{
    struct Case {
        const char* what;
        std::function<void()> make;
        bool clickOk; // else Return, which the default OK button takes
    };
    const std::filesystem::path file = dir / "mapdata.mdb";
    const std::string garbage(4096, 'x');
    const std::vector<Case> cases = {
        {"missing", [] {}, false},
        {"not a database", [&] { std::ofstream(file, std::ios::binary) << garbage; }, true},
        {"a database without the map's tables",
         [&] {
             mapmaker::FixtureMap map(file.string());
             map.exec("DROP VIEW qry_LoadStarArray");
         },
         false},
        // Opening a FIFO would wait for a writer that never comes.
        {"a FIFO", [&] { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); }, false},
        {"a folder", [&] { std::filesystem::create_directory(file); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(file);
        c.make();
        startProgram();
        unsigned long box = 0;
        bool mainShown = false;
        ASSERT_TRUE(waitFor(
            [&] {
                mainShown = mainShown || desk.viewableWindow("Main") != 0;
                box = desk.viewableWindow("Star Map");
                return box != 0 || !app.running();
            },
            30s));
        ASSERT_NE(box, 0u) << "no message box; output: " << programOutput();
        EXPECT_FALSE(mainShown);
        EXPECT_NE(programOutput().find("start-up failed"), std::string::npos) << programOutput();

        const QRect r = desk.clientRect(box);
        ASSERT_TRUE(waitScreen([&](const QImage& img) { return img.pixel(r.center()) != qRgb(0, 0, 0); }));
        if (c.clickOk)
            clickFirstButton(desk, shot, r);
        else
            desk.key("Return");
        EXPECT_EQ(app.waitExit(10s), 1) << "output: " << programOutput();
        app.stop();

        // The viewer only reads its map: a missing one is not created, a bad one not changed.
        if (std::string(c.what) == "missing") {
            EXPECT_FALSE(std::filesystem::exists(file));
        }
        if (c.clickOk) {
            std::ifstream in(file, std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), garbage);
        }
    }
}

} // namespace
} // namespace e2e
