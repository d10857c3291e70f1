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

#include "tests/app/xvfb_util.h"
#include "tests/common/free_port.h"
#include "tests/serverclient/serverclient_test_util.h"

#if defined(ZEL_BINARY_DIR) && defined(ZEL_PEERS_DIR)

namespace {

using namespace xvfbtest;

// Design places (skin/mainmenu.xml, sysconfig.xml, userdefined.xml, confmsg.xml and the message
// row of subcontrol.xml; the pages sit below the title bar's 79 pixels).
constexpr int kSettingsLogsXvfbTitle = 79;
constexpr int kSettingsLogsXvfbMenuRowY = 1200 - 279 + 64;
constexpr int kMsgX = 1456 + 100;
constexpr int kSettingsLogsXvfbSysCfgX = 1688 + 100;
constexpr int kSettingsLogsXvfbTitleBackX = 84;
constexpr int kSettingsLogsXvfbTitleBackY = 38;
constexpr int kSettingsLogsXvfbEntryBottomRowY = kSettingsLogsXvfbTitle + 96 + 360 + 64 + 180;
constexpr int kUserDefinedX = 160 + 2 * 544 + 240;
// The custom page's log row: the sixth row (the lock policy is hidden for "admin").
constexpr int kDownloadX = 120 + 300 + 20 + 120;
constexpr int kDownloadY = kSettingsLogsXvfbTitle + 48 + 5 * 72 + 31;
// The notice panel and its state text (font 28, centred).
constexpr int kNoticeLeft = 560, kNoticeTop = kSettingsLogsXvfbTitle + 300, kNoticeRight = 1360;
constexpr int kTipTop = kNoticeTop + 40 + 96 + 20, kTipBottom = kTipTop + 48;
// The message log's first row (newest) and its text.
constexpr int kSettingsLogsXvfbRowsTop = kSettingsLogsXvfbTitle + 40 + 58;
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

// The main menu's entry tiles.
bool SettingsLogsXvfbMenuShown(const Frame& f) {
    auto tile = [](uint32_t p) { return NearColour(p, 0x24364C); };
    return TitleBackShown(f) && CountPixels(f, 160, kSettingsLogsXvfbTitle + 96, 1760,
                                            kSettingsLogsXvfbTitle + 456, tile) > 3 * 480 * 360 / 8;
}
// The log's first row: its band with a text of eight characters of 26 pixels ("登录云服务器成功").
bool LoginLogged(const Frame& f) {
    const int width = TextWidth(f, kRowLeft, kSettingsLogsXvfbRowsTop + 10, kRowRight,
                                kSettingsLogsXvfbRowsTop + 74);
    return CountPixels(f, 80, kSettingsLogsXvfbRowsTop, 1840, kSettingsLogsXvfbRowsTop + 78,
                       [](uint32_t p) { return NearColour(p, 0x22364D); }) > 1760 * 78 / 4 / 2 &&
           width > 6 * 26 && width < 10 * 26;
}
// The custom page's time row is drawn (white digits).
bool CustomPageShown(const Frame& f) {
    return !SettingsLogsXvfbMenuShown(f) &&
           CountPixels(f, 420, kSettingsLogsXvfbTitle + 48 + 144, 1000,
                       kSettingsLogsXvfbTitle + 48 + 206, NearWhite) > 20;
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

class SettingsLogsOnXvfb : public ConsoleOnXvfb {
protected:
    SettingsLogsOnXvfb() : ConsoleOnXvfb("127.0.43.151", "settings_logs_xvfb_") {}

    void SetUp() override {
        server = std::make_unique<urltest::FakeServer>();
        if (server->Addr().empty()) return;
        // The terminal's FTP service on a port of its own, with two log files.
        ftpPort = std::to_string(testcommon::FreePort());
        script = fs::temp_directory_path() / ("zel-logsx-" + std::to_string(getpid()) + ".cmds");
        std::ofstream(script) << "diag-ftp-port " << ftpPort << "\n"
                              << "diag-logs qvxlog.txt:20000,qvxlog_1.txt:8000\n";
        terminalExtraArgs = {"--script", script.string(), "--cloud-server", server->Addr()};
        consoleExtraArgs = {"--terminal-ftp-port", ftpPort};
        ConsoleOnXvfb::SetUp();
    }
    void TearDown() override {
        ConsoleOnXvfb::TearDown();
        server.reset();
        std::error_code ec;
        fs::remove(script, ec);
    }

    std::unique_ptr<urltest::FakeServer> server;
    std::string ftpPort;
    fs::path script;
};

TEST_F(SettingsLogsOnXvfb, TheServerLoginInTheLogAndALogDownloadDone) {
    Child console;
    ASSERT_NO_FATAL_FAILURE(StartLoggedInToMenu(console, "console", "mainmenu"));
    std::string line;

    // The terminal reports its server; the console logs in to it, and the log says so.
    for (int i = 0; i < 200 && server->Requests("/api/v1/system/login").empty(); ++i)
        usleep(100 * 1000);  // the server's log is read, no timer waited for
    ASSERT_FALSE(server->Requests("/api/v1/system/login").empty()) << "no server login";
    ASSERT_TRUE(ClickUntil(kMsgX, kSettingsLogsXvfbMenuRowY, LoginLogged))
        << "no login line in the log; saved as " << Shot("log");
    Shot("log");

    // Back home, the settings menu, the custom page and its log download.
    ASSERT_TRUE(
        ClickUntil(kSettingsLogsXvfbTitleBackX, kSettingsLogsXvfbTitleBackY, MenuBarAtItsPlace))
        << "not home again; saved as " << Shot("home");
    ASSERT_TRUE(
        ClickUntil(kSettingsLogsXvfbSysCfgX, kSettingsLogsXvfbMenuRowY, SettingsLogsXvfbMenuShown))
        << "no settings menu; saved as " << Shot("menu");
    ASSERT_TRUE(ClickUntil(kUserDefinedX, kSettingsLogsXvfbEntryBottomRowY, CustomPageShown))
        << "no custom settings; saved as " << Shot("custom");
    ASSERT_TRUE(ClickUntil(kDownloadX, kDownloadY, NoticeShown))
        << "no notice panel; saved as " << Shot("notice");
    ASSERT_TRUE(WaitForFrame(DownloadDone, zel_test::kDeadlineMs))
        << "the download is not done; saved as " << Shot("download");
    Shot("download");
    console.Stop();
}

}  // namespace

#endif
