// The call page on a real X server: Xvfb, the console with the SDL backend, the simulated
// terminal (127.0.44.30) with a generated book of Chinese room names whose calls take six seconds
// to connect (long enough for a loaded machine to draw the notice). The console logs in by itself;
// xdotool presses 呼叫, types a search and presses a row's call button; the notice shows while the
// call connects, then the room overview. Screens saved as PNG beside the build
// (addrbook_xvfb_rows.png, _search.png, _notice.png, _overview.png). Skipped, with the reason,
// where Xvfb or xdotool cannot run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/app/xvfb_util.h"

#ifdef ZEL_BINARY_DIR

namespace fs = std::filesystem;

namespace {

using namespace xvfbtest;

// Design places of the call page (window at y 79, list rows 72 high from y 283).
constexpr int kAddrbookXvfbRowTop = 283;
constexpr int kAddrbookXvfbRowHeight = 72;
constexpr uint32_t kAddrbookXvfbRowBack = 0x24364C;
constexpr uint32_t kNoticeText = 0xFFFFFF;

class AddrBookOnXvfb : public ConsoleOnXvfb {
protected:
    AddrBookOnXvfb() : ConsoleOnXvfb("127.0.44.30", "addrbook_xvfb_") {}

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SetUpScreen());
        if (IsSkipped()) return;
        std::ofstream(dir / "script") << "delay 6000\n";
        ASSERT_TRUE(terminal.Start(
            {"/usr/bin/python3", std::string(ZEL_PEERS_DIR) + "/simterminal.py", "--host",
             terminalIp, "--port", "60002", "--user", "admin", "--password", "admin123", "--room",
             "Board", "--addrbook", "6,2,0", "--script", (dir / "script").string()},
            {}));
        std::string line;
        ASSERT_TRUE(terminal.WaitFor("LISTENING", line, zel_test::kDeadlineMs, &terminalSeen))
            << terminalSeen;
    }

    // Row i's band: the rows' background over most of it and its text at its left (light
    // pixels; offline rows are grey).
    static bool RowDrawn(const Frame& f, int i) {
        const int top = kAddrbookXvfbRowTop + i * kAddrbookXvfbRowHeight;
        return CountPixels(f, 200, top + 4, 1300, top + kAddrbookXvfbRowHeight - 4,
                           [](uint32_t p) { return p == kAddrbookXvfbRowBack; }) > 5000 &&
               CountPixels(f, 60, top + 4, 700, top + kAddrbookXvfbRowHeight - 4, [](uint32_t p) {
                   return ((p >> 16) & 0xFF) > 0x60 && ((p >> 8) & 0xFF) > 0x60;
               }) > 20;
    }
};

TEST_F(AddrBookOnXvfb, RowsSearchCallNoticeAndOverview) {
    Child console;
    ASSERT_NO_FATAL_FAILURE(StartLoggedInToMenu(console, "home"));
    std::string line;

    // 呼叫 on the menu bar: the page slides in with the book's eight rows (groups first).
    EXPECT_TRUE(ClickUntil(132, 1200 - 279 + 64,
                           [](const Frame& f) {
                               for (int i = 0; i < 7; ++i)
                                   if (!RowDrawn(f, i)) return false;
                               return true;
                           }))
        << "no rows; saved as " << Shot("rows");
    Shot("rows");

    // A search by E164: one row left.
    Click(434, 191);
    Child::Run({"/usr/bin/xdotool", "type", "--delay", "30", "0571000001"}, display);
    EXPECT_TRUE(WaitForFrame([](const Frame& f) { return RowDrawn(f, 0) && !RowDrawn(f, 1); }))
        << "the search did not narrow the list; saved as " << Shot("search");
    Shot("search");

    // The row's call button: the notice while the call connects, then the room overview.
    Click(1696, kAddrbookXvfbRowTop + 36);
    ASSERT_TRUE(terminal.WaitFor("CMD ", line, zel_test::kDeadlineMs, &terminalSeen))
        << terminalSeen;
    EXPECT_TRUE(WaitForFrame([](const Frame& f) {
        return CountPixels(f, 760, 412, 1160, 486, [](uint32_t p) { return p == kNoticeText; }) >
                   30 &&
               !RowDrawn(f, 0);
    })) << "no notice; saved as "
        << Shot("notice");
    Shot("notice");
    // The overview: the frame's back button is gone with the page, and so are, once its slide
    // has ended, the page's white search edit and its blue buttons (the overview's own screen
    // rows share the list rows' colour).
    EXPECT_TRUE(WaitForFrame([](const Frame& f) {
        auto blue = [](uint32_t p) { return p == 0x2E7BD6; };
        auto white = [](uint32_t p) { return p == 0xFFFFFF; };
        return CountPixels(f, 24, 12, 144, 64, blue) < 50 &&
               CountPixels(f, 40, 160, 1900, 222, blue) < 50 &&
               CountPixels(f, 230, 170, 640, 212, white) < 100;
    })) << "no overview; saved as "
        << Shot("overview");
    Shot("overview");
    console.Stop();
}

}  // namespace

#endif
