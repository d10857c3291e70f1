// The main frame on a real X server (Xvfb, the console with the SDL backend, the simulated
// terminal on 127.0.28.40, xdotool's clicks): the automatic login with its title bar, clock and
// menu; "BtnExit" back to the login page with the remembered user; a login again and a dropped
// link; "BtnQuit", its box and OK ending the process. Each screen is saved as PNG beside the
// build (mainframe_xvfb_*.png). Skipped, with the reason, where Xvfb or xdotool cannot run.
#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <utility>

#include "app/ConfIni.h"
#include "tests/app/xvfb_util.h"
#include "tests/win32/test_util.h"

#ifdef ZEL_BINARY_DIR

namespace {

using namespace xvfbtest;

// Title-bar controls on the design screen (skin/zel.xml): 24 inset on the right, 16 between
// the controls, the quit and exit buttons 120 wide, the tip 56, the time 100.
constexpr int kTitleY = 40;
constexpr int kBtnQuitX = 1920 - 24 - 60;
constexpr int kBtnExitX = kBtnQuitX - 60 - 16 - 60;
constexpr int kTimeLeft = kBtnExitX - 60 - 16 - 56 - 16 - 100;
// The quit question's OK button: the 640 by 360 box in the middle, its buttons 200 wide.
constexpr int kBoxOkX = 640 + 40 + 20 + 40 + 100;
constexpr int kBoxOkY = 420 + 360 - 32 - 32;

bool White(uint32_t p) {
    return p == 0xFFFFFF;
}

class FrameOnXvfb : public ConsoleOnXvfb {
protected:
    FrameOnXvfb() : ConsoleOnXvfb("127.0.28.40", "mainframe_xvfb_") {}
};

// Logged in: no login card, the clock's digits in the title bar, the menu's bar at its place.
bool LoggedInWithTitleBar(const Frame& f) {
    return f.At(kCentreX / 2, kCardTop / 2 + 4) != 0x24364C &&
           CountPixels(f, kTimeLeft, 10, kTimeLeft + 100, 70, White) > 20 && MenuBarAtItsPlace(f);
}

// The login page: its card drawn and the remembered user's name in its edit.
bool LoginPageWithUser(const Frame& f) {
    return f.At(kCentreX / 2, kCardTop / 2 + 4) == 0x24364C &&
           CountPixels(f, 700, kEdUserY - 20, 1220, kEdUserY + 20, [](uint32_t p) {
               return ((p >> 16) & 0xFF) < 0x80 && ((p >> 8) & 0xFF) < 0x80;
           }) > 10;
}

// The quit question over the frame: OK and Cancel in the box's blue and grey, the login page
// around it dimmed.
bool QuitBoxShown(const Frame& f) {
    return CountPixels(f, 740, 690, 940, 740, [](uint32_t p) { return p == 0x0F6FC6; }) > 500 &&
           CountPixels(f, 980, 690, 1180, 740, [](uint32_t p) { return p == 0x4A5B6E; }) > 500 &&
           DimmedAroundTheBox(f);
}

TEST_F(FrameOnXvfb, AutomaticLoginLogOutLostLinkAndQuit) {
    std::string line;
    ASSERT_NO_FATAL_FAILURE(RememberLogin("console"));
    Child console;
    ASSERT_NO_FATAL_FAILURE(StartConsole(console, "console", false));
    ASSERT_TRUE(terminal.WaitFor("LOGIN ", line, zel_test::kDeadlineMs, &terminalSeen))
        << terminalSeen;
    EXPECT_EQ(line, "LOGIN admin 0");
    EXPECT_TRUE(WaitForFrame(LoggedInWithTitleBar))
        << "no title bar over the overview; saved as " << Shot("auto_login");
    Shot("auto_login");

    // Log out: the login page again, the user and the remembered password filled in.
    Click(kBtnExitX, kTitleY);
    ASSERT_TRUE(terminal.WaitFor("CLOSED", line, zel_test::kDeadlineMs, &terminalSeen))
        << terminalSeen;
    EXPECT_TRUE(WaitForFrame(LoginPageWithUser))
        << "no login page after log-out; saved as " << Shot("logged_out");
    Shot("logged_out");

    // Log in again with what is filled in, then the terminal goes away.
    Click(kCentreX, kBtnLoginY);
    ASSERT_TRUE(terminal.WaitFor("LOGIN ", line, zel_test::kDeadlineMs, &terminalSeen))
        << terminalSeen;
    ASSERT_TRUE(WaitForFrame(LoggedInWithTitleBar)) << Shot("second_login");
    terminal.Stop();  // the terminal goes away: the link drops
    EXPECT_TRUE(WaitForFrame(LoginPageWithUser))
        << "no login page after the lost link; saved as " << Shot("link_lost");
    Shot("link_lost");

    // Quit: the question, then OK ends the process.
    Click(kBtnQuitX, kTitleY);
    EXPECT_TRUE(WaitForFrame(QuitBoxShown)) << "no quit question; saved as " << Shot("quit_box");
    Shot("quit_box");
    Click(kBoxOkX, kBoxOkY);
    EXPECT_EQ(console.WaitForExit(zel_test::kDeadlineMs), 0);
}

// The desktop position of the console's X window ("Position: x,y" of xdotool).
std::pair<int, int> WindowPosition(const std::string& window, const std::string& display,
                                   std::string* seen = nullptr) {
    for (const std::string& line :
         Child::Run({"/usr/bin/xdotool", "getwindowgeometry", window}, display)) {
        if (seen != nullptr) *seen += line + "\n";
        int x = 0, y = 0;
        if (std::sscanf(line.c_str(), " Position: %d,%d", &x, &y) == 2) return {x, y};
    }
    return {-1, -1};
}

// Its own terminal address: CTest runs the tests of a program side by side.
class FrameDragOnXvfb : public ConsoleOnXvfb {
protected:
    FrameDragOnXvfb() : ConsoleOnXvfb("127.0.28.41", "mainframe_xvfb_") {}
};

// A press on the title bar and a drag: the frame covers the whole screen, so the screen itself
// (the SDL window) moves on the desktop and the frame stays whole inside it.
TEST_F(FrameDragOnXvfb, ATitleDragMovesTheScreenAndNotTheFrameInsideIt) {
    std::string line;
    ASSERT_NO_FATAL_FAILURE(RememberLogin("console"));
    Child console;
    ASSERT_NO_FATAL_FAILURE(StartConsole(console, "console", false));
    ASSERT_TRUE(terminal.WaitFor("LOGIN ", line, zel_test::kDeadlineMs, &terminalSeen))
        << terminalSeen;
    ASSERT_TRUE(WaitForFrame(LoggedInWithTitleBar)) << Shot("drag_before");
    const Frame before = frame;
    // SDL may replace its X window once it draws: the newest one counts.
    const std::vector<std::string> windows = Child::Run(
        {"/usr/bin/xdotool", "search", "--sync", "--onlyvisible", "--name", "^zel$"}, display);
    ASSERT_FALSE(windows.empty());
    window = windows.back();
    std::string geometry;
    const auto [x0, y0] = WindowPosition(window, display, &geometry);
    ASSERT_GE(x0, 0) << window << ": " << geometry;
    // Press in the title bar left of its controls and drag by 100, 80 screen pixels, the
    // console held still meanwhile: a busy console handles the press when the pointer is
    // already at the drag's end, and the drag must count from the press all the same.
    Child::Run({"/usr/bin/xdotool", "mousemove", "--sync", "--window", window, "300", "20"},
               display);
    ASSERT_TRUE(console.Pause());
    Child::Run({"/usr/bin/xdotool", "mousedown", "1"}, display);
    for (int step = 1; step <= 4; ++step)
        Child::Run({"/usr/bin/xdotool", "mousemove", "--sync", std::to_string(x0 + 300 + 25 * step),
                    std::to_string(y0 + 20 + 20 * step)},
                   display);
    Child::Run({"/usr/bin/xdotool", "mouseup", "1"}, display);
    console.Resume();
    // The X window moved by the drag ...
    std::pair<int, int> moved{-1, -1};
    const auto deadline = std::chrono::steady_clock::now() + zel_test::ScaledWait(10000);
    while (std::chrono::steady_clock::now() < deadline) {
        moved = WindowPosition(window, display);
        if (moved == std::make_pair(x0 + 100, y0 + 80)) break;
        poll(nullptr, 0, 50);
    }
    EXPECT_EQ(moved, std::make_pair(x0 + 100, y0 + 80));
    // ... and shows the frame as before, whole: its pixels where they were, shifted with it.
    const bool whole = WaitForFrame([&](const Frame& f) {
        for (int y = 0; y + 80 < kScreenH; y += 37)
            for (int x = 0; x + 100 < kScreenW; x += 53) {
                const bool clock = y < 40 && x >= kTimeLeft / 2 && x <= kTimeLeft / 2 + 50;
                if (!clock && f.At(x + 100, y + 80) != before.At(x, y)) return false;
            }
        return true;
    });
    EXPECT_TRUE(whole) << "the frame is not whole in the moved screen; saved as "
                       << Shot("drag_after");
    Shot("drag_after");
}

}  // namespace

#endif  // ZEL_BINARY_DIR
