// The real window by keyboard and through a screen reader: the zoom keys as
// the keyboard layout sends them (Plus is shifted), and the map's description
// read over the accessibility bus (AT-SPI) before and after a selection.
#include "tests/e2e/session.h"

#include <fstream>
#include <sstream>

namespace e2e {
namespace {

class AccessibilityTest : public StarMapSession {
protected:
    void TearDown() override
    {
        StarMapSession::TearDown();
        bus.stop();
    }
    // Starts a session bus of its own; the program and the reader meet there.
    bool startBus()
    {
        const auto log = dir / "bus.address";
        bus.start({"dbus-daemon", "--session", "--nofork", "--print-address=1"}, dir, desk.environment(), log);
        std::string address;
        waitFor([&] {
            std::ifstream in(log);
            std::getline(in, address);
            return !address.empty();
        }, 10s);
        if (address.empty())
            return false;
        busEnvironment = {"DBUS_SESSION_BUS_ADDRESS=" + address, "QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1",
                          "QT_ACCESSIBILITY=1", "NO_AT_BRIDGE=0"};
        return true;
    }
    // The map's description as the reader gets it ("" when it finds no map).
    std::string mapDescription()
    {
        std::vector<std::string> env = desk.environment();
        env.insert(env.end(), busEnvironment.begin(), busEnvironment.end());
        const auto out = run({ATSPI_PYTHON, ATSPI_DESCRIBE, "Star Map", "Star map", "10"}, env, 20s);
        return out ? *out : std::string();
    }

    Process bus;
    std::vector<std::string> busEnvironment;
};

TEST_F(AccessibilityTest, AScreenReaderReadsTheNewSelectionFromTheMap)
{
    ASSERT_TRUE(startBus()) << "no session bus";
    writeMap();
    extraEnvironment = busEnvironment;
    launch();
    const std::string before = mapDescription();
    ASSERT_EQ(before.rfind("Selected: ::[ Alpha ]::", 0), 0u) << "read: " << before;

    desk.mouseMove(starAt(Gamma));
    desk.click(1, 2);
    std::string after;
    EXPECT_TRUE(waitFor([&] {
        after = mapDescription();
        return after.rfind("Selected: ::[ Gamma ]::", 0) == 0;
    }, 20s, 200ms)) << "read: " << after;
    // The hovered star's text follows the selected one's.
    EXPECT_NE(after.find("\nHovered: ::[ Gamma ]::"), std::string::npos) << after;
}

TEST_F(AccessibilityTest, CtrlPlusAndCtrlEqualsZoomInAndCtrlMinusBack)
{
    writeMap();
    launch();
    const QRect inside = picture.adjusted(0, 0, -picture.width() / 2, 0); // right of the panels
    const auto map = [&](const QImage& img) { return img.copy(inside); };
    const QImage start = map(shot);
    // "ctrl+plus" is typed with Shift on this layout, as on most. The pointer
    // stays still, so only the zoom changes the picture.
    for (const char* zoomIn : {"ctrl+plus", "ctrl+equal"}) {
        desk.key(zoomIn);
        EXPECT_TRUE(waitScreen([&](const QImage& img) { return map(img) != start; })) << zoomIn << " did not zoom";
        desk.key("ctrl+minus");
        EXPECT_TRUE(waitScreen([&](const QImage& img) { return map(img) == start; }))
            << "ctrl+minus after " << zoomIn << " did not give the first picture back";
    }
}

} // namespace
} // namespace e2e
