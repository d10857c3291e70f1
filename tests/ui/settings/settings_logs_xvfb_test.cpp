// The server login and the log download seen on a real X server (Xvfb, the console with the SDL
// backend, xdotool's clicks): the simulated terminal on 127.0.43.151 reports the fake conference
// server (own process) as its server, and the console, logged in to the terminal by itself, logs
// in to it: the main menu's "消息" shows "登录云服务器成功" in the message log. Then the custom
// settings page's "下载日志" fetches the terminal's two log files through its FTP service (opened
// by the page) and the notice panel reads "下载完成". Each screen is saved as PNG beside the
// build (settings_logs_xvfb_*.png). Skipped, with the reason, where Xvfb or xdotool cannot run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "tests/common/console_screen.h"
#include "tests/common/free_port.h"
#include "tests/ui/settings/server_console_xvfb.h"

#if defined(ZEL_BINARY_DIR) && defined(ZEL_PEERS_DIR)

namespace {

using namespace xvfbtest;
using namespace console_screen;

// Design places (skin/userdefined.xml, confmsg.xml and the message row of subcontrol.xml; the
// pages sit below the title bar).
// The custom page's log row: the sixth row (the lock policy is hidden for "admin").
constexpr int kDownloadX = 120 + 300 + 20 + 120;
constexpr int kDownloadY = kTitle + 48 + 5 * 72 + 31;
// The notice panel and its state text (font 28, centred).
constexpr int kNoticeLeft = 560, kNoticeTop = kTitle + 300, kNoticeRight = 1360;
constexpr int kTipTop = kNoticeTop + 40 + 96 + 20, kTipBottom = kTipTop + 48;
// The message log's first row (newest) and its text.
constexpr int kLogRowsTop = kTitle + 40 + 58;
constexpr int kRowLeft = 80 + 16, kRowRight = 1840 - 16 - 400;

// Width in design pixels of the white text inside a band of the screen (0 when none).
int TextWidth(const Frame& f, int left, int top, int right, int bottom) {
    int first = -1, last = -1;
    for (int x = left / 2; x < right / 2; ++x)
        for (int y = top / 2; y < bottom / 2; ++y)
            if (NearWhite(f.At(x, y))) {
                if (first < 0) first = x;
                last = x;
                break;
            }
    return first < 0 ? 0 : (last - first + 1) * 2;
}

// The log's first row: its band with a text of eight characters of 26 pixels ("登录云服务器成功").
bool LoginLogged(const Frame& f) {
    const int width = TextWidth(f, kRowLeft, kLogRowsTop + 10, kRowRight, kLogRowsTop + 74);
    return CountPixels(f, 80, kLogRowsTop, 1840, kLogRowsTop + 78,
                       [](uint32_t p) { return NearColour(p, 0x22364D); }) > 1760 * 78 / 4 / 2 &&
           width > 6 * 26 && width < 10 * 26;
}
// The custom page's time row is drawn (white digits).
bool CustomPageShown(const Frame& f) {
    return !SettingsMenuShown(f) &&
           CountPixels(f, 420, kTitle + 48 + 144, 1000, kTitle + 48 + 206, NearWhite) > 20;
}
bool NoticeShown(const Frame& f) {
    return CountPixels(f, kNoticeLeft, kNoticeTop, kNoticeRight, kNoticeTop + 440,
                       [](uint32_t p) { return NearColour(p, 0x24364C); }) > 800 * 440 / 4 / 2;
}
// The panel's state text is four characters of 28 pixels ("下载完成"), not the eight of
// "正在下载，请稍后".
bool DownloadDone(const Frame& f) {
    const int width = TextWidth(f, kNoticeLeft + 40, kTipTop, kNoticeRight - 40, kTipBottom);
    return NoticeShown(f) && width > 3 * 28 && width < 6 * 28;
}

class SettingsLogsOnXvfb : public settingstest::ServerConsoleOnXvfb {
protected:
    SettingsLogsOnXvfb() : ServerConsoleOnXvfb("127.0.43.151", "settings_logs_xvfb_") {}

    void SetUp() override {
        // The terminal's FTP service on a port of its own, with two log files.
        ftpPort = std::to_string(testcommon::FreePort());
        script = fs::temp_directory_path() / ("zel-logsx-" + std::to_string(getpid()) + ".cmds");
        std::ofstream(script) << "diag-ftp-port " << ftpPort << "\n"
                              << "diag-logs qvxlog.txt:20000,qvxlog_1.txt:8000\n";
        terminalExtraArgs = {"--script", script.string()};
        consoleExtraArgs = {"--terminal-ftp-port", ftpPort};
        ServerConsoleOnXvfb::SetUp();
    }
    void TearDown() override {
        ServerConsoleOnXvfb::TearDown();
        std::error_code ec;
        fs::remove(script, ec);
    }

    std::string ftpPort;
    fs::path script;
};

TEST_F(SettingsLogsOnXvfb, TheServerLoginInTheLogAndALogDownloadDone) {
    Child console;
    // The terminal reports its server; the console logs in to it, and the log says so.
    ASSERT_NO_FATAL_FAILURE(StartLoggedInToServer(console, "mainmenu"));
    ASSERT_TRUE(ClickTo(kMsgX, kMenuRowY, LoginLogged, "log", "no login line in the log"));

    // Back home, the settings menu, the custom page and its log download.
    ASSERT_TRUE(ClickTo(kTitleBackX, kTitleBackY, MenuBarAtItsPlace, "home", "not home again"));
    ASSERT_TRUE(ClickTo(kSysCfgX, kMenuRowY, SettingsMenuShown, "menu", "no settings menu"));
    ASSERT_TRUE(
        ClickTo(kUserDefinedX, kEntryBottomRowY, CustomPageShown, "custom", "no custom settings"));
    ASSERT_TRUE(ClickTo(kDownloadX, kDownloadY, NoticeShown, "notice", "no notice panel"));
    ASSERT_TRUE(WaitForFrame(DownloadDone, zel_test::kDeadlineMs))
        << "the download is not done; saved as " << Shot("download");
    Shot("download");
    console.Stop();
}

}  // namespace

#endif
