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

#include "tests/common/child_process.h"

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

// A child process started in the build folder.
class Child : public zel_test::Child {
public:
    bool Start(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
               int outFd = 1) {
        return zel_test::Child::Start(args, extraEnv, outFd, ZEL_BINARY_DIR);
    }

    // Runs a short command to its end; its output lines are returned.
    static std::vector<std::string> Run(const std::vector<std::string>& args,
                                        const std::string& display) {
        Child c;
        std::vector<std::string> lines;
        if (!c.Start(args, {display})) return lines;
        std::string line;
        while (c.ReadLine(line, 10000)) lines.push_back(line);
        c.Stop();
        return lines;
    }
};

// The Xvfb screen: half the 1920 by 1200 design screen, so the console's window is scaled by
// one half and every design coordinate below is halved.
constexpr int kScreenW = 960;
constexpr int kScreenH = 600;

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

// One frame of Xvfb's screen (XWD file written by -fbdir), as 0xRRGGBB pixels.
struct Frame {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

uint32_t Be32(const std::vector<unsigned char>& b, size_t field) {
    const unsigned char* p = &b[field * 4];
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

bool ReadFrame(const fs::path& file, Frame& frame) {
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

bool SavePng(const Frame& frame, const std::string& path) {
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
int CountPixels(const Frame& f, int left, int top, int right, int bottom,
                const std::function<bool(uint32_t)>& pass) {
    int n = 0;
    for (int y = top / 2; y < bottom / 2 && y < f.height; ++y)
        for (int x = left / 2; x < right / 2 && x < f.width; ++x) n += pass(f.At(x, y)) ? 1 : 0;
    return n;
}

// Starts Xvfb on a free display with its framebuffer file in fbDir; display becomes
// "DISPLAY=:<n>", or stays empty when Xvfb could not start here. False when it was not run.
bool StartXvfb(Child& xvfb, const fs::path& fbDir, std::string& display) {
    if (!xvfb.Start({"/usr/bin/Xvfb", "-displayfd", "3", "-screen", "0",
                     std::to_string(kScreenW) + "x" + std::to_string(kScreenH) + "x24", "-fbdir",
                     fbDir.string(), "-nolisten", "tcp"},
                    {}, 3))
        return false;
    std::string number;
    display.clear();
    if (xvfb.ReadLine(number, 10000) && !number.empty()) display = "DISPLAY=:" + number;
    return true;
}

class LoginOnXvfb : public ::testing::Test {
protected:
    void SetUp() override {
        if (access("/usr/bin/Xvfb", X_OK) != 0 || access("/usr/bin/xdotool", X_OK) != 0)
            GTEST_SKIP() << "Xvfb or xdotool is not installed (Debian xvfb, xdotool)";
        std::string pattern = (fs::temp_directory_path() / "zel-loginx-XXXXXX").string();
        dir = mkdtemp(pattern.data());
        fs::create_directories(dir / "fb");
        // A private copy of the program: its name keys the single-instance lock and socket.
        program = dir / ("zelxvfb" + std::to_string(getpid()));
        fs::copy_file(fs::path(ZEL_BINARY_DIR) / "zel", program);
        ASSERT_TRUE(StartXvfb(xvfb, dir / "fb", display));
        if (display.empty()) GTEST_SKIP() << "Xvfb could not start here";
        ASSERT_TRUE(terminal.Start(
            {"/usr/bin/python3", std::string(ZEL_PEERS_DIR) + "/simterminal.py", "--host",
             "127.0.0.90", "--port", "60002", "--user", "admin", "--password", "admin123"},
            {}));
        std::string line;
        ASSERT_TRUE(terminal.WaitFor("LISTENING", line, 10000, &terminalSeen)) << terminalSeen;
    }
    void TearDown() override {
        terminal.Stop();
        xvfb.Stop();
        if (!dir.empty()) fs::remove_all(dir);
    }

    // Starts a console (own config and runtime folders) and waits for its window's login page.
    void StartConsole(Child& console, const std::string& name) {
        fs::path home = dir / name;
        fs::create_directories(home);
        ASSERT_TRUE(console.Start({program.string(), "--display=sdl"},
                                  {display, "XDG_RUNTIME_DIR=" + home.string(),
                                   "XDG_CONFIG_HOME=" + home.string(), "HOME=" + home.string()}));
        std::vector<std::string> windows = Child::Run(
            {"/usr/bin/xdotool", "search", "--sync", "--onlyvisible", "--name", "^zel$"}, display);
        ASSERT_FALSE(windows.empty());
        window = windows.back();
        // The login card is drawn.
        ASSERT_TRUE(WaitForFrame(
            [](const Frame& f) { return f.At(kCentreX / 2, kCardTop / 2 + 4) == 0x24364C; }));
    }

    bool WaitForFrame(const std::function<bool(const Frame&)>& done, int timeoutMs = 10000) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < deadline) {
            if (ReadFrame(dir / "fb" / "Xvfb_screen0", frame) && frame.width == kScreenW &&
                done(frame))
                return true;
            poll(nullptr, 0, 20);
        }
        return false;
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
            if (WaitForFrame(typed, 3000)) return;
        }
        FAIL() << "the text typed into the edit at " << designY << " never showed";
    }

    void FillAndLogin(const std::string& password) {
        TypeInto(kEdIpY, "127.0.0.90");
        TypeInto(kEdUserY, "admin");
        TypeInto(kEdPasswordY, password);
        Click(kCentreX, kBtnLoginY);
    }

    std::string Shot(const std::string& name) {
        std::string path = std::string(ZEL_BINARY_DIR) + "/login_xvfb_" + name + ".png";
        EXPECT_TRUE(SavePng(frame, path));
        return path;
    }

    fs::path dir, program;
    Child xvfb, terminal;
    std::string display, window, terminalSeen;
    Frame frame;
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

// The self-inspection box on the SDL display, opened by a harness (selfinspect_box) that logs
// in to the simulated terminal, which reports main sources one and three missing. Sources one
// and three are shown red ("断开"), two and the dual stream green ("连接"); the screen is saved
// as selfinspect_xvfb.png beside the build.
class SelfInspectionOnXvfb : public ::testing::Test {
protected:
    void SetUp() override {
        if (access("/usr/bin/Xvfb", X_OK) != 0) GTEST_SKIP() << "Xvfb is not installed";
        std::string pattern = (fs::temp_directory_path() / "zel-inspectx-XXXXXX").string();
        dir = mkdtemp(pattern.data());
        fs::create_directories(dir / "fb");
        ASSERT_TRUE(StartXvfb(xvfb, dir / "fb", display));
        if (display.empty()) GTEST_SKIP() << "Xvfb could not start here";
        std::ofstream(dir / "script") << "missing 1,3\n";
        ASSERT_TRUE(
            terminal.Start({"/usr/bin/python3", std::string(ZEL_PEERS_DIR) + "/simterminal.py",
                            "--host", "127.0.24.1", "--port", "60002", "--user", "admin",
                            "--password", "admin123", "--script", (dir / "script").string()},
                           {}));
        std::string line;
        ASSERT_TRUE(terminal.WaitFor("LISTENING", line, 10000, &seen)) << seen;
    }
    void TearDown() override {
        terminal.Stop();
        xvfb.Stop();
        if (!dir.empty()) fs::remove_all(dir);
    }

    fs::path dir;
    Child xvfb, terminal;
    std::string display, seen;
};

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
    ASSERT_TRUE(box.Start({SELFINSPECT_BOX, std::string(ZEL_SOURCE_DIR) + "/skin/", "127.0.24.1"},
                          {display, "XDG_RUNTIME_DIR=" + home.string(), "HOME=" + home.string()}));
    std::string line, boxSeen;
    ASSERT_TRUE(box.WaitFor("SHOWN", line, 30000, &boxSeen)) << boxSeen;
    Frame frame;
    auto shown = [&frame](const Frame& f) {
        frame = f;
        return CountPixels(f, 0, 0, 1920, 1200, IsRed) > 40 &&
               CountPixels(f, 0, 0, 1920, 1200, IsGreen) > 40;
    };
    bool ok = false;
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
         !ok && std::chrono::steady_clock::now() < end; poll(nullptr, 0, 20)) {
        Frame f;
        ok = ReadFrame(dir / "fb" / "Xvfb_screen0", f) && f.width == kScreenW && shown(f);
    }
    const std::string png = std::string(ZEL_BINARY_DIR) + "/selfinspect_xvfb.png";
    EXPECT_TRUE(SavePng(frame, png));
    ASSERT_TRUE(ok) << "no red and green labels; the screen is saved as " << png;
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
