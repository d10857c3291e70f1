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

// The refusal box: its OK button on the screen's middle, the tip's text drawn above it, the
// login page around it dimmed.
bool RefusalBoxShown(const Frame& f) {
    return CountPixels(f, 860, 690, 1060, 740, [](uint32_t p) { return p == 0x0F6FC6; }) > 500 &&
           CountPixels(f, 680, 460, 1240, 640, [](uint32_t p) { return p == 0xFFFFFF; }) > 100 &&
           DimmedAroundTheBox(f);
}

// Logged in: the login card is gone and the main menu's bar stands at its place at the bottom.
bool LoggedInShown(const Frame& f) {
    return f.At(kCentreX / 2, kCardTop / 2 + 4) != 0x24364C && MenuBarAtItsPlace(f);
}

TEST_F(LoginOnXvfb, TypedLoginIsRefusedThenAccepted) {
    std::string line;
    {
        Child console;
        ASSERT_NO_FATAL_FAILURE(StartConsole(console, "refused"));
        // The Chinese title "岫川会场控制台" is drawn: white pixels on the page's background (the
        // frame that showed the card may have been read before the title reached the screen).
        const int titleTop = kCardTop - 48 - 80;
        EXPECT_TRUE(WaitForFrame([&](const Frame& f) {
            return CountPixels(f, 660, titleTop, 1260, titleTop + 80,
                               [](uint32_t p) { return p == 0xFFFFFF; }) > 100;
        })) << "no title; screen saved as "
            << Shot("title");
        ASSERT_NO_FATAL_FAILURE(FillAndLogin("wrong"));
        ASSERT_TRUE(terminal.WaitFor("LOGIN ", line, zel_test::kDeadlineMs, &terminalSeen))
            << terminalSeen;
        EXPECT_EQ(line, "LOGIN admin 2");
        EXPECT_TRUE(WaitForFrame(RefusalBoxShown))
            << "no refusal box; screen saved as " << Shot("refused");
        Shot("refused");
        console.Stop();
    }
    ASSERT_TRUE(terminal.WaitFor("CLOSED", line, zel_test::kDeadlineMs, &terminalSeen))
        << terminalSeen;
    Child console;
    ASSERT_NO_FATAL_FAILURE(StartConsole(console, "accepted"));
    ASSERT_NO_FATAL_FAILURE(FillAndLogin("admin123"));
    ASSERT_TRUE(terminal.WaitFor("LOGIN ", line, zel_test::kDeadlineMs, &terminalSeen))
        << terminalSeen;
    EXPECT_EQ(line, "LOGIN admin 0");
    EXPECT_TRUE(WaitForFrame(LoggedInShown))
        << "not logged in on the screen; saved as " << Shot("logged_in");
    Shot("logged_in");
    console.Stop();
}

// The self-inspection box on the SDL display: a harness logs in to the simulated terminal,
// which reports sources 1 and 3 missing, and opens the box with the real skin.
class SelfInspectionOnXvfb : public XvfbScreenTest {
protected:
    SelfInspectionOnXvfb() : XvfbScreenTest("selfinspect_xvfb") {}

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartScreen("zel-inspectx", false));
        if (IsSkipped()) return;
        std::ofstream(dir / "script") << "missing 1,3\n";
        ASSERT_TRUE(
            terminal.Start({"/usr/bin/python3", std::string(ZEL_PEERS_DIR) + "/simterminal.py",
                            "--host", "127.0.24.1", "--port", "60002", "--user", "admin",
                            "--password", "admin123", "--script", (dir / "script").string()},
                           {}));
        std::string line;
        ASSERT_TRUE(terminal.WaitFor("LISTENING", line, zel_test::kDeadlineMs, &seen)) << seen;
    }
    void TearDown() override {
        terminal.Stop();
        XvfbScreenTest::TearDown();
    }

    Child terminal;
    std::string seen;
};

// The last lines of a peer's output, as much as a failure message needs.
std::string Tail(const std::string& text) {
    constexpr size_t kMost = 2000;
    return text.size() <= kMost ? text : text.substr(text.size() - kMost);
}

bool IsRed(uint32_t p) {
    return ((p >> 16) & 0xFF) > 0x90 && ((p >> 8) & 0xFF) < 0x70 && (p & 0xFF) < 0x70;
}
bool IsGreen(uint32_t p) {
    const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    return g > 0x80 && g > r + 0x30 && g > b + 0x30;
}

TEST_F(SelfInspectionOnXvfb, TheBoxShowsSourcesOneAndThreeMissing) {
    Child box;
    const fs::path home = dir / "box";
    fs::create_directories(home);
    ASSERT_TRUE(box.Start({SELFCHECK_BOX, std::string(ZEL_SOURCE_DIR) + "/skin/", "127.0.24.1"},
                          {display, "XDG_RUNTIME_DIR=" + home.string(), "HOME=" + home.string()}));
    std::string line, boxSeen;
    ASSERT_TRUE(box.WaitFor("SHOWN", line, 30000, &boxSeen)) << boxSeen;
    const bool ok = WaitForFrame([](const Frame& f) {
        return CountPixels(f, 0, 0, 1920, 1200, IsRed) > 40 &&
               CountPixels(f, 0, 0, 1920, 1200, IsGreen) > 40;
    });
    // A failing frame is kept under its own name: the retry's passing one does not replace it.
    const std::string png = Shot(ok ? "" : "_failed");
    if (!ok) (void)terminal.WaitForText("\nnever said\n", 500);  // what it said since
    ASSERT_TRUE(ok) << "no red and green labels; the screen is saved as " << png
                    << "\nthe box's program " << (box.WaitForExit(0) == -1 ? "runs" : "has ended")
                    << ", its output:\n"
                    << box.Output() << "\nthe terminal's output (its end):\n"
                    << Tail(terminal.Output());
    // The four labels stand one below the other: the red ones (sources one and three) lie,
    // on average, above the green ones (source two and the dual stream).
    double redY = 0, greenY = 0;
    int reds = 0, greens = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            if (IsRed(frame.At(x, y))) redY += y, ++reds;
            if (IsGreen(frame.At(x, y))) greenY += y, ++greens;
        }
    EXPECT_LT(redY / reds, greenY / greens);
    box.Stop();
}

}  // namespace

#endif  // ZEL_BINARY_DIR
