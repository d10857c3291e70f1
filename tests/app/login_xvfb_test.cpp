// The console on a real X server: Xvfb, the console with the SDL backend, the simulated
// terminal on its own loopback address, the login typed and clicked with xdotool: a refused
// login shows its box, an accepted one the main menu. Screens are read from Xvfb's framebuffer
// file and saved as PNG beside the build (login_xvfb_refused.png, login_xvfb_logged_in.png).
// Skipped, with the reason, where Xvfb or xdotool cannot run. Every process started is ended.
#include <cairo.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/app/xvfb_util.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#ifdef ZEL_BINARY_DIR

extern char** environ;
namespace fs = std::filesystem;

namespace {

using namespace xvfbtest;

// The console on Xvfb with the simulated terminal on 127.0.0.90.
class LoginOnXvfb : public ConsoleOnXvfb {
protected:
    LoginOnXvfb() : ConsoleOnXvfb("127.0.0.90", "login_xvfb_") {}
};

// The refusal box: its OK button on the screen's middle, the tip's text drawn above it.
bool RefusalBoxShown(const Frame& f) {
    return CountPixels(f, 860, 690, 1060, 740, [](uint32_t p) { return p == 0x0F6FC6; }) > 500 &&
           CountPixels(f, 680, 460, 1240, 640, [](uint32_t p) { return p == 0xFFFFFF; }) > 100;
}

// Logged in: the login card is gone and the main menu's bar (the title bar's blue, at least
// 60 rows of it below the title bar) is shown with its button texts.
bool LoggedInShown(const Frame& f) {
    auto blue = [](uint32_t p) { return p == 0x0F4C81; };
    auto white = [](uint32_t p) { return p == 0xFFFFFF; };
    return f.At(kCentreX / 2, kCardTop / 2 + 4) != 0x24364C &&
           CountPixels(f, 0, 80, 1920, 1200, blue) > 960 * 30 &&
           CountPixels(f, 0, 80, 1920, 1200, white) > 100;
}

TEST_F(LoginOnXvfb, TypedLoginIsRefusedThenAccepted) {
    std::string line;
    {
        Child console;
        ASSERT_NO_FATAL_FAILURE(StartConsole(console, "refused"));
        // The Chinese title "岫川会场控制台" is drawn: white pixels on the page's background.
        int titleTop = kCardTop - 48 - 80;
        EXPECT_GT(CountPixels(frame, 660, titleTop, 1260, titleTop + 80,
                              [](uint32_t p) { return p == 0xFFFFFF; }),
                  100);
        ASSERT_NO_FATAL_FAILURE(FillAndLogin("wrong"));
        ASSERT_TRUE(terminal.WaitFor("LOGIN ", line, 10000, &terminalSeen)) << terminalSeen;
        EXPECT_EQ(line, "LOGIN admin 2");
        EXPECT_TRUE(WaitForFrame(RefusalBoxShown))
            << "no refusal box; screen saved as " << Shot("refused");
        Shot("refused");
        console.Stop();
    }
    ASSERT_TRUE(terminal.WaitFor("CLOSED", line, 10000, &terminalSeen)) << terminalSeen;
    Child console;
    ASSERT_NO_FATAL_FAILURE(StartConsole(console, "accepted"));
    ASSERT_NO_FATAL_FAILURE(FillAndLogin("admin123"));
    ASSERT_TRUE(terminal.WaitFor("LOGIN ", line, 10000, &terminalSeen)) << terminalSeen;
    EXPECT_EQ(line, "LOGIN admin 0");
    EXPECT_TRUE(WaitForFrame(LoggedInShown))
        << "not logged in on the screen; saved as " << Shot("logged_in");
    Shot("logged_in");
    console.Stop();
}

}  // namespace

#endif  // ZEL_BINARY_DIR
