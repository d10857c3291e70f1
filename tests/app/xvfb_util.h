// Shared by the console's screen tests under Xvfb: children started in the build folder, the
// Xvfb screen read from its framebuffer file, pixels counted in design coordinates and saved
// as PNG.
#pragma once

#include <arpa/inet.h>
#include <cairo.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <cstdlib>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/ConfIni.h"
#include "tests/common/child_process.h"
#include "tests/common/xvfb_server.h"
#include "tests/win32/test_util.h"

#ifdef ZEL_BINARY_DIR

namespace xvfbtest {

namespace fs = std::filesystem;

// A child process started in the build folder.
class Child : public zel_test::Child {
public:
    bool Start(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
               int outFd = 1, const char* workDir = ZEL_BINARY_DIR) {
        return zel_test::Child::Start(args, extraEnv, outFd, workDir);
    }

    // Runs a short command to its end; its output lines are returned.
    static std::vector<std::string> Run(const std::vector<std::string>& args,
                                        const std::string& display) {
        Child c;
        std::vector<std::string> lines;
        if (!c.Start(args, {display})) return lines;
        std::string line;
        while (c.ReadLine(line, zel_test::kDeadlineMs)) lines.push_back(line);
        c.Stop();
        return lines;
    }
};

// The Xvfb screen: half the 1920 by 1200 design screen, so the console's window is scaled by
// one half and every design coordinate below is halved.
constexpr int kScreenW = 960;
constexpr int kScreenH = 600;

// One frame of Xvfb's screen (XWD file written by -fbdir), as 0xRRGGBB pixels.
struct Frame {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

inline uint32_t Be32(const std::vector<unsigned char>& b, size_t field) {
    const unsigned char* p = &b[field * 4];
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

inline bool ReadFrame(const std::filesystem::path& file, Frame& frame) {
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)),
                                 std::istreambuf_iterator<char>());
    if (b.size() < 100) return false;
    uint32_t headerSize = Be32(b, 0), width = Be32(b, 4), height = Be32(b, 5),
             byteOrder = Be32(b, 7), bpp = Be32(b, 11), stride = Be32(b, 12), ncolors = Be32(b, 19);
    size_t start = headerSize + size_t{ncolors} * 12;
    if (bpp != 32 || b.size() < start + size_t{stride} * height) return false;
    frame.width = static_cast<int>(width);
    frame.height = static_cast<int>(height);
    frame.pixels.resize(size_t{width} * height);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const unsigned char* p = &b[start + size_t{y} * stride + x * 4];
            frame.pixels[size_t{y} * width + x] =
                byteOrder == 0 ? (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0]
                               : (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
        }
    return true;
}

inline bool SavePng(const Frame& frame, const std::string& path) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, frame.width, frame.height);
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
            reinterpret_cast<uint32_t*>(data + y * stride)[x] = frame.At(x, y);
    cairo_surface_mark_dirty(s);
    bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    return ok;
}

// Pixels in a design-screen rectangle (halved onto the Xvfb screen) that pass the test.
inline int CountPixels(const Frame& f, int left, int top, int right, int bottom,
                       const std::function<bool(uint32_t)>& pass) {
    int n = 0;
    for (int y = top / 2; y < bottom / 2 && y < f.height; ++y)
        for (int x = left / 2; x < right / 2 && x < f.width; ++x) n += pass(f.At(x, y)) ? 1 : 0;
    return n;
}

// The main frame's "返回" at the left of the title bar: shown over every page, never over the
// overview (whose screen rows have the colour of many pages' tiles and rows).
inline bool TitleBackShown(const Frame& f) {
    return CountPixels(f, 24, 14, 144, 62, [](uint32_t p) { return p == 0x2E7BD6; }) > 600;
}

// Centres of the login controls on the design screen, from skin/zel.xml: the title bar is 79
// high, the page's two stretching spacers share what the title, the 48 gap and the 640 card
// leave, the card is 640 wide in the middle with a 48,40 inset and 20 between its children.
constexpr int kCardTop = 79 + (1121 - 80 - 48 - 640) / 2 + 80 + 48;
constexpr int kContentTop = kCardTop + 40;
constexpr int kEdIpY = kContentTop + 36 + 20 + 28;
constexpr int kEdUserY = kEdIpY + 28 + 20 + 36 + 20 + 28;
constexpr int kEdPasswordY = kEdUserY + 28 + 20 + 36 + 20 + 28;
constexpr int kBtnLoginY = kEdPasswordY + 28 + 20 + 40 + 20 + 32;
constexpr int kCentreX = 960;

// The main menu's bar at its place at the bottom of the screen: its top edge at 1200 - 279 = 921
// (design), the bar's blue right below that edge with the button texts in it, none of it right
// above (the overview's background there).
constexpr int kMenuTop = 1200 - 279;
inline bool MenuBarAtItsPlace(const Frame& f) {
    auto blue = [](uint32_t p) { return p == 0x0F4C81; };
    auto white = [](uint32_t p) { return p == 0xFFFFFF; };
    return CountPixels(f, 0, kMenuTop + 2, 1920, kMenuTop + 22, blue) > 960 * 10 * 9 / 10 &&
           CountPixels(f, 0, kMenuTop - 40, 1920, kMenuTop - 2, blue) == 0 &&
           CountPixels(f, 0, kMenuTop, 1920, 1200, white) > 100;
}

// A colour within 10 of another in each channel (text and edges are smoothed).
inline bool NearColour(uint32_t p, uint32_t colour) {
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((p >> shift) & 0xFF) -
                     static_cast<int>((colour >> shift) & 0xFF)) > 10)
            return false;
    return true;
}
// White or nearly (white text's inner pixels).
inline bool NearWhite(uint32_t p) {
    return ((p >> 16) & 0xFF) > 230 && ((p >> 8) & 0xFF) > 230 && (p & 0xFF) > 230;
}

// A colour at half brightness, as the dimmed screen behind a message box shows it.
inline bool Dimmed(uint32_t p, uint32_t original) {
    for (int shift : {0, 8, 16}) {
        int half = static_cast<int>((original >> shift) & 0xFF) / 2;
        int got = static_cast<int>((p >> shift) & 0xFF);
        if (got < half - 2 || got > half + 2) return false;
    }
    return true;
}

// A message box's 640 by 360 box stands in the middle of the screen; the screen around it is
// dimmed: the login card's top edge above the box and the title bar at half their brightness.
inline bool DimmedAroundTheBox(const Frame& f) {
    return CountPixels(f, 700, kCardTop + 2, 1220, kCardTop + 30,
                       [](uint32_t p) { return Dimmed(p, 0x24364C); }) > 260 * 14 * 9 / 10 &&
           CountPixels(f, 600, 4, 1000, 76, [](uint32_t p) { return Dimmed(p, 0x0F4C81); }) >
               200 * 36 * 9 / 10;
}

// Starts Xvfb on a free display with its framebuffer file in fbDir; display becomes
// "DISPLAY=:<n>", or stays empty when Xvfb could not start here. False when it was not run.
// A command line on the simulated terminal's control port (its "--control-port"), at its
// loopback address ip: true when the terminal acknowledged it.
inline bool TerminalControlCommand(const std::string& ip, int port, const std::string& command) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, ip.c_str(), &addr.sin_addr);
    bool ok = fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    const std::string text = command + "\n";
    ok =
        ok && send(fd, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
    std::string answer;
    char c = 0;
    while (ok && recv(fd, &c, 1, 0) == 1 && c != '\n') answer += c;
    if (fd >= 0) close(fd);
    return ok && answer.rfind("OK", 0) == 0;
}

inline bool StartXvfb(Child& xvfb, const fs::path& fbDir, std::string& display) {
    std::string number;
    const bool started =
        zel_test::StartXvfb(xvfb, kScreenW, kScreenH, number, {"-fbdir", fbDir.string()});
    display = number.empty() ? std::string() : "DISPLAY=:" + number;
    return started;
}

// A test on its own Xvfb screen: the screen started in a folder of the test, its frames read
// and saved as PNG in the build folder.
class XvfbScreenTest : public ::testing::Test {
protected:
    // The prefix of the saved screens' names.
    explicit XvfbScreenTest(std::string shotPrefix) : shotPrefix(std::move(shotPrefix)) {}

    // The folder of the test (named from dirPrefix) and Xvfb; skips where Xvfb (or xdotool, when
    // the test types and clicks) cannot run.
    void StartScreen(const std::string& dirPrefix, bool withXdotool = true) {
        if (access("/usr/bin/Xvfb", X_OK) != 0 ||
            (withXdotool && access("/usr/bin/xdotool", X_OK) != 0))
            GTEST_SKIP() << "Xvfb or xdotool is not installed (Debian xvfb, xdotool)";
        std::string pattern = (fs::temp_directory_path() / (dirPrefix + "-XXXXXX")).string();
        dir = mkdtemp(pattern.data());
        fs::create_directories(dir / "fb");
        ASSERT_TRUE(StartXvfb(xvfb, dir / "fb", display));
        if (display.empty()) GTEST_SKIP() << "Xvfb could not start here";
    }
    void TearDown() override {
        xvfb.Stop();
        if (!dir.empty()) fs::remove_all(dir);
    }

    // Reads the screen into frame until done holds for it; false when it did not in time.
    bool WaitForFrame(const std::function<bool(const Frame&)>& done,
                      int timeoutMs = zel_test::kDeadlineMs) {
        auto deadline = std::chrono::steady_clock::now() + zel_test::ScaledWait(timeoutMs);
        while (std::chrono::steady_clock::now() < deadline) {
            if (ReadFrame(dir / "fb" / "Xvfb_screen0", frame) && frame.width == kScreenW &&
                done(frame))
                return true;
            poll(nullptr, 0, 20);
        }
        return false;
    }

    // Saves the last frame read as <build folder>/<prefix><name>.png; returns the path.
    std::string Shot(const std::string& name) {
        std::string path = std::string(ZEL_BINARY_DIR) + "/" + shotPrefix + name + ".png";
        EXPECT_TRUE(SavePng(frame, path));
        return path;
    }

    fs::path dir;
    Child xvfb;
    std::string display, shotPrefix;
    Frame frame;
};

// A rectangle in design pixels, as a demo prints a place: "RECT <name> <left> <top> <right>
// <bottom>".
struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int CenterX() const { return (left + right) / 2; }
    int CenterY() const { return (top + bottom) / 2; }
    int Area() const { return (right - left) * (bottom - top); }
};

// Pixels in a design-screen rectangle (halved onto the Xvfb screen) that pass the test.
inline int CountPixels(const Frame& f, const Rect& r, const std::function<bool(uint32_t)>& pass) {
    return CountPixels(f, r.left, r.top, r.right, r.bottom, pass);
}

// A screen test of a demo program (a page demo, the date picker's): the program started on the
// test's screen, the places it prints before "READY" kept by name, the program ended with the
// test.
class DemoOnXvfb : public XvfbScreenTest {
protected:
    explicit DemoOnXvfb(std::string shotPrefix) : XvfbScreenTest(std::move(shotPrefix)) {}

    void TearDown() override {
        demo.Stop();
        XvfbScreenTest::TearDown();
    }

    // Starts the demo (argv[0] the program) on the screen and reads its output up to "READY",
    // the places it prints kept in rects.
    void StartDemo(const std::vector<std::string>& argv) {
        ASSERT_TRUE(demo.Start(argv, {display}));
        std::string line;
        while (demo.ReadLine(line, zel_test::kDeadlineMs) && line != "READY") {
            std::istringstream in(line);
            std::string word, name;
            Rect r;
            if (in >> word >> name >> r.left >> r.top >> r.right >> r.bottom && word == "RECT")
                rects[name] = r;
        }
        ASSERT_EQ(line, "READY") << demo.Output();
    }

    Child demo;
    std::map<std::string, Rect> rects;
};

class ConsoleOnXvfb : public XvfbScreenTest {
protected:
    // The terminal's address and the prefix of the saved screens' names.
    ConsoleOnXvfb(std::string terminalIp, std::string shotPrefix)
        : XvfbScreenTest(std::move(shotPrefix)), terminalIp(std::move(terminalIp)) {}

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SetUpScreen());
        if (IsSkipped()) return;
        std::vector<std::string> args = {
            "/usr/bin/python3", std::string(ZEL_PEERS_DIR) + "/simterminal.py",
            "--host",           terminalIp,
            "--port",           "60002",
            "--user",           "admin",
            "--password",       "admin123"};
        args.insert(args.end(), terminalExtraArgs.begin(), terminalExtraArgs.end());
        ASSERT_TRUE(terminal.Start(args, {}));
        std::string line;
        ASSERT_TRUE(terminal.WaitFor("LISTENING", line, zel_test::kDeadlineMs, &terminalSeen))
            << terminalSeen;
    }
    // Xvfb, the folder of the test and the private copy of the program; skips where Xvfb or
    // xdotool cannot run.
    void SetUpScreen() {
        ASSERT_NO_FATAL_FAILURE(StartScreen("zel-loginx"));
        if (IsSkipped()) return;
        // A private copy of the program: its name keys the single-instance lock and socket.
        program = dir / ("zelxvfb" + std::to_string(getpid()));
        fs::copy_file(fs::path(ZEL_BINARY_DIR) / "zel", program);
    }
    void TearDown() override {
        terminal.Stop();
        XvfbScreenTest::TearDown();
    }

    // The console's settings in the folder home of the test as an earlier login to the terminal
    // with both boxes checked left them: the console started there logs in by itself.
    void RememberLogin(const std::string& home) {
        fs::create_directories(dir / home);
        win32_test::ScopedEnv xdg("XDG_CONFIG_HOME", (dir / home).string());
        ASSERT_TRUE(WriteConfLoginInfo(std::wstring(terminalIp.begin(), terminalIp.end()), L"admin",
                                       L"admin123", TConfLoginChecks{true, true}));
    }

    // Starts a console (own config and runtime folders) and waits for its window's login page.
    // It runs in the build folder (its "system.xml" and skin) unless given another folder.
    void StartConsole(Child& console, const std::string& name, bool waitForCard = true,
                      const fs::path& workDir = ZEL_BINARY_DIR) {
        fs::path home = dir / name;
        fs::create_directories(home);
        std::vector<std::string> args = {program.string(), "--display=sdl"};
        args.insert(args.end(), consoleExtraArgs.begin(), consoleExtraArgs.end());
        ASSERT_TRUE(console.Start(args,
                                  {display, "XDG_RUNTIME_DIR=" + home.string(),
                                   "XDG_CONFIG_HOME=" + home.string(), "HOME=" + home.string()},
                                  1, workDir.c_str()));
        // NOTE: on a loaded machine the console's window may take longer than one search waits.
        std::vector<std::string> windows;
        for (int attempt = 0; attempt < 3 && windows.empty(); ++attempt)
            windows = Child::Run(
                {"/usr/bin/xdotool", "search", "--sync", "--onlyvisible", "--name", "^zel$"},
                display);
        ASSERT_FALSE(windows.empty());
        window = windows.back();
        if (!waitForCard) return;
        // The login card is drawn.
        ASSERT_TRUE(WaitForFrame(
            [](const Frame& f) { return f.At(kCentreX / 2, kCardTop / 2 + 4) == 0x24364C; }));
    }

    // Starts a console in the folder home that logs in by itself (the login remembered there)
    // and waits for the terminal to see it log in and for the main menu's bar; the screen is
    // saved as <shot> when the bar does not come.
    void StartLoggedInToMenu(Child& console, const std::string& home = "console",
                             const std::string& shot = "menu") {
        ASSERT_NO_FATAL_FAILURE(RememberLogin(home));
        ASSERT_NO_FATAL_FAILURE(StartConsole(console, home, false));
        std::string line;
        ASSERT_TRUE(terminal.WaitFor("LOGIN ", line, zel_test::kDeadlineMs, &terminalSeen))
            << terminalSeen;
        ASSERT_TRUE(WaitForFrame(MenuBarAtItsPlace)) << "no menu bar; saved as " << Shot(shot);
    }

    // How long a click's answer may take before the click counts as lost: 10 s on an idle
    // machine, longer in proportion to the load per core (a loaded machine answers late, and a
    // second click would undo a toggle that the first one started).
    static int ClickAgainMs() {
        double load = 0;
        std::ifstream("/proc/loadavg") >> load;
        const double cores = std::max(1u, std::thread::hardware_concurrency());
        return static_cast<int>(10000 * std::clamp(load / cores, 1.0, 6.0));
    }
    // Clicks until the screen shows what done looks for (a press now and then gets lost on a
    // fresh window): up to three times, a pixel further each time. A click is repeated only
    // after a while that a loaded machine's slowest answer does not reach.
    bool ClickUntil(int designX, int designY, const std::function<bool(const Frame&)>& done) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            Click(designX, designY, attempt);
            if (WaitForFrame(done, ClickAgainMs())) return true;
        }
        return false;
    }

    // Clicks until the screen shows what done looks for and saves it as <name>.png; when it
    // never does, the test fails with what is missing and where the screen was saved.
    bool ClickTo(int designX, int designY, const std::function<bool(const Frame&)>& done,
                 const std::string& name, const std::string& missing) {
        const bool shown = ClickUntil(designX, designY, done);
        const std::string path = Shot(name);
        EXPECT_TRUE(shown) << missing << "; saved as " << path;
        return shown;
    }

    void Click(int designX, int designY, int nudge = 0) {
        // SDL may replace its X window once it draws: the newest one counts.
        std::vector<std::string> windows = Child::Run(
            {"/usr/bin/xdotool", "search", "--sync", "--onlyvisible", "--name", "^zel$"}, display);
        if (!windows.empty()) window = windows.back();
        Child::Run({"/usr/bin/xdotool", "mousemove", "--sync", "--window", window,
                    std::to_string(designX / 2 + nudge), std::to_string(designY / 2)},
                   display);
        Child::Run({"/usr/bin/xdotool", "click", "1"}, display);
    }

    // Clicks an edit and types into it until its text shows (dark pixels inside its box).
    // NOTE: on a fresh Xvfb the first press now and then never reaches a new window, so the
    // click is repeated, a pixel further each time, until the typed text is there.
    void TypeInto(int designY, const std::string& text) {
        auto typed = [designY](const Frame& f) {
            return CountPixels(f, 700, designY - 20, 1220, designY + 20, [](uint32_t p) {
                       return ((p >> 16) & 0xFF) < 0x80 && ((p >> 8) & 0xFF) < 0x80;
                   }) > 10;
        };
        for (int attempt = 0; attempt < 5; ++attempt) {
            Click(kCentreX, designY, attempt);
            Child::Run({"/usr/bin/xdotool", "type", "--delay", "20", text}, display);
            if (WaitForFrame(typed, ClickAgainMs())) return;
        }
        FAIL() << "the text typed into the edit at " << designY << " never showed";
    }

    void FillAndLogin(const std::string& password) {
        TypeInto(kEdIpY, terminalIp);
        TypeInto(kEdUserY, "admin");
        TypeInto(kEdPasswordY, password);
        Click(kCentreX, kBtnLoginY);
    }

    fs::path program;
    Child terminal;
    // More arguments of the simulated terminal (a --script of knobs), set before SetUp.
    std::vector<std::string> terminalExtraArgs;
    // More options of the consoles started (a terminal FTP port), set before StartConsole.
    std::vector<std::string> consoleExtraArgs;
    std::string window, terminalSeen;
    std::string terminalIp;
};

}  // namespace xvfbtest

#endif  // ZEL_BINARY_DIR
