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

#include "tests/common/console_screen.h"
#include "tests/ui/settings/server_console_xvfb.h"

#if defined(ZEL_BINARY_DIR) && defined(ZEL_PEERS_DIR)

namespace {

using namespace xvfbtest;
using namespace console_screen;

// Design places (skin/regservice.xml, attendmeet.xml and the conference item of subcontrol.xml;
// the pages sit below the title bar).
// The server settings page's bottom row: "修 改" and "返 回", 200 wide, ending 120 from the right.
constexpr int kRegRowTop = kTitle + 1121 - 40 - 72;
constexpr int kRegBackLeft = 1920 - 120 - 200;
constexpr int kRegFixLeft = kRegBackLeft - 32 - 200;
// The join page's first conference item (below its search row).
constexpr int kFirstItemTop = kTitle + 30 + 64 + 24;

// The server settings page: its bottom buttons in their colours, the menu's tiles gone.
bool RegServiceShown(const Frame& f) {
    const int area = 180 * 50 / 4;
    return !SettingsMenuShown(f) &&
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

class ServerSessionOnXvfb : public settingstest::ServerConsoleOnXvfb {
protected:
    explicit ServerSessionOnXvfb(const std::string& ip)
        : ServerConsoleOnXvfb(ip, "server_session_xvfb_") {}
};

class ServerRestartOnXvfb : public ServerSessionOnXvfb {
protected:
    ServerRestartOnXvfb() : ServerSessionOnXvfb("127.0.43.152") {}
};

TEST_F(ServerRestartOnXvfb, TheJoinPageListsTheRestartedServersConferences) {
    Child console;
    ASSERT_NO_FATAL_FAILURE(StartLoggedInToServer(console, "menu"));
    // Back with its conferences: the console had none to list before.
    server->Restart({"--demo"});
    ASSERT_TRUE(ClickTo(kAttendX, kMenuRowY, ConferenceListed, "join", "no conference listed"));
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
    ASSERT_NO_FATAL_FAILURE(StartLoggedInToServer(console, "menu"));
    ASSERT_TRUE(ClickTo(kSysCfgX, kMenuRowY, SettingsMenuShown, "menu", "no settings menu"));
    ASSERT_TRUE(ClickTo(kRegServiceX, kEntryBottomRowY, RegServiceShown, "regservice",
                        "no server settings"));
    ASSERT_TRUE(ClickTo(kRegBackLeft + 100, kRegRowTop + 36, SettingsMenuShown, "back",
                        "still on the server settings"));
    // The menu's title is back with it: the title bar's back now leads home.
    ASSERT_TRUE(ClickTo(kTitleBackX, kTitleBackY, MenuBarAtItsPlace, "home", "not home"));
    console.Stop();
}

}  // namespace

#endif
