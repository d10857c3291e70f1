// The console's server session and the server settings page seen on a real X server (Xvfb, the
// console with the SDL backend, xdotool's clicks). The simulated terminal reports the fake
// conference server (own process) as its server and the console logs in to it; then:
//   - the server restarts (with conferences it had none of before), and the join page opened
//     afterwards lists them without a new terminal login (the first refused request logs the
//     console in again);
//   - the server settings page's own "返 回" takes the operator back to the settings menu.
// Each screen is saved as PNG beside the build (server_session_xvfb_*.png). Skipped, with the
// reason, where Xvfb or xdotool cannot run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "tests/app/xvfb_util.h"
#include "tests/serverclient/serverclient_test_util.h"

#if defined(ZEL_BINARY_DIR) && defined(ZEL_PEERS_DIR)

namespace {

using namespace xvfbtest;

// Design places (skin/mainmenu.xml, sysconfig.xml, regservice.xml, attendmeet.xml and the
// conference item of subcontrol.xml; the pages sit below the title bar's 79 pixels).
constexpr int kTitle = 79;
constexpr int kServerSessionXvfbMenuRowY = 1200 - 279 + 64;
constexpr int kAttendX = 256 + 100;
constexpr int kServerSessionXvfbSysCfgX = 1688 + 100;
constexpr int kTitleBackX = 84;
constexpr int kTitleBackY = 38;
constexpr int kRegServiceX = 160 + 544 + 240;
constexpr int kEntryBottomRowY = kTitle + 96 + 360 + 64 + 180;
// The server settings page's bottom row: "修 改" and "返 回", 200 wide, ending 120 from the right.
constexpr int kRegRowTop = kTitle + 1121 - 40 - 72;
constexpr int kRegBackLeft = 1920 - 120 - 200;
constexpr int kRegFixLeft = kRegBackLeft - 32 - 200;
// The join page's first conference item (below its search row).
constexpr int kFirstItemTop = kTitle + 30 + 64 + 24;

// The settings menu's entry tiles.
bool MenuShown(const Frame& f) {
    return TitleBackShown(f) &&
           CountPixels(f, 160, kTitle + 96, 1760, kTitle + 456,
                       [](uint32_t p) { return NearColour(p, 0x24364C); }) > 3 * 480 * 360 / 8;
}
// The server settings page: its bottom buttons in their colours, the menu's tiles gone.
bool RegServiceShown(const Frame& f) {
    const int area = 180 * 50 / 4;
    return !MenuShown(f) &&
           CountPixels(f, kRegFixLeft + 10, kRegRowTop + 10, kRegFixLeft + 190, kRegRowTop + 60,
                       [](uint32_t p) { return NearColour(p, 0x2E7BD6); }) > area / 2 &&
           CountPixels(f, kRegBackLeft + 10, kRegRowTop + 10, kRegBackLeft + 190, kRegRowTop + 60,
                       [](uint32_t p) { return NearColour(p, 0x3C5A7A); }) > area / 2;
}
// The join page with at least one conference item: its band and its name in white.
bool ConferenceListed(const Frame& f) {
    return CountPixels(f, 100, kFirstItemTop + 4, 1700, kFirstItemTop + 90,
                       [](uint32_t p) { return NearColour(p, 0x22364D); }) > 1600 * 86 / 4 / 2 &&
           CountPixels(f, 100, kFirstItemTop + 12, 900, kFirstItemTop + 84, NearWhite) > 20;
}

class ServerSessionOnXvfb : public ConsoleOnXvfb {
protected:
    explicit ServerSessionOnXvfb(const std::string& ip)
        : ConsoleOnXvfb(ip, "server_session_xvfb_") {}

    void SetUp() override {
        server = std::make_unique<urltest::FakeServer>();
        terminalExtraArgs = {"--cloud-server", server->Addr()};
        ConsoleOnXvfb::SetUp();
    }
    void TearDown() override {
        ConsoleOnXvfb::TearDown();
        server.reset();
    }
    // Starts the console logged in to the terminal and waits for its server login.
    void StartLoggedIn(Child& console) {
        ASSERT_NO_FATAL_FAILURE(StartLoggedInToMenu(console, "console", "menu"));
        for (int i = 0; i < 300 && server->Requests("/api/v1/system/login").empty(); ++i)
            usleep(100 * 1000);  // the server's log is read, no timer waited for
        ASSERT_FALSE(server->Requests("/api/v1/system/login").empty()) << "no server login";
    }

    std::unique_ptr<urltest::FakeServer> server;
};

class ServerRestartOnXvfb : public ServerSessionOnXvfb {
protected:
    ServerRestartOnXvfb() : ServerSessionOnXvfb("127.0.43.152") {}
};

TEST_F(ServerRestartOnXvfb, TheJoinPageListsTheRestartedServersConferences) {
    Child console;
    ASSERT_NO_FATAL_FAILURE(StartLoggedIn(console));
    // Back with its conferences: the console had none to list before.
    server->Restart({"--demo"});
    ASSERT_TRUE(ClickUntil(kAttendX, kServerSessionXvfbMenuRowY, ConferenceListed))
        << "no conference listed; saved as " << Shot("join");
    Shot("join");
    // One new server login, no new terminal login.
    EXPECT_EQ(server->Requests("/api/v1/system/login").size(), 1u);
    std::string line;
    EXPECT_FALSE(terminal.WaitFor("LOGIN ", line, 200, &terminalSeen)) << line;
    console.Stop();
}

class RegServiceBackOnXvfb : public ServerSessionOnXvfb {
protected:
    RegServiceBackOnXvfb() : ServerSessionOnXvfb("127.0.43.153") {}
};

TEST_F(RegServiceBackOnXvfb, TheBottomBackLeavesThePageInViewMode) {
    Child console;
    ASSERT_NO_FATAL_FAILURE(StartLoggedIn(console));
    ASSERT_TRUE(ClickUntil(kServerSessionXvfbSysCfgX, kServerSessionXvfbMenuRowY, MenuShown))
        << "no settings menu; saved as " << Shot("menu");
    ASSERT_TRUE(ClickUntil(kRegServiceX, kEntryBottomRowY, RegServiceShown))
        << "no server settings; saved as " << Shot("regservice");
    Shot("regservice");
    ASSERT_TRUE(ClickUntil(kRegBackLeft + 100, kRegRowTop + 36, MenuShown))
        << "still on the server settings; saved as " << Shot("back");
    Shot("back");
    // The menu's title is back with it: the title bar's back now leads home.
    ASSERT_TRUE(ClickUntil(kTitleBackX, kTitleBackY, MenuBarAtItsPlace))
        << "not home; saved as " << Shot("home");
    Shot("home");
    console.Stop();
}

}  // namespace

#endif
