// The SDL display on a real X server: Xvfb, the kit demo with the SDL backend, a click
// injected with xdotool, the notification on the demo's output and the screenshot it saves.
// Skipped, with the reason, where Xvfb or xdotool cannot run. Every process started is ended.
#include <SDL2/SDL.h>
#include <cairo.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "duilib/DisplayChoice.h"
#include "duilib/EditUI.h"
#include "duilib/SdlDisplay.h"
#include "kit2_support.h"
#include "tests/common/child_process.h"
#include "tests/common/xvfb_server.h"
#include "win32/messages.h"

extern char** environ;

namespace {

using zel_test::Child;

bool Executable(const char* path) {
    return access(path, X_OK) == 0;
}

// An Xvfb server of 1280 by 800 and xdotool commands against it.
class XvfbServer {
public:
    // False, with the reason, when Xvfb or xdotool cannot run here.
    bool Start(std::string* why) {
        if (!Executable("/usr/bin/Xvfb") || !Executable("/usr/bin/xdotool")) {
            *why = "Xvfb or xdotool is not installed (Debian xvfb, xdotool)";
            return false;
        }
        std::string number;
        if (!zel_test::StartXvfb(m_xvfb, 1280, 800, number) || number.empty()) {
            *why = "Xvfb could not start here";
            return false;
        }
        m_display = "DISPLAY=:" + number;
        return true;
    }
    const std::string& Display() const { return m_display; }

    // Runs xdotool (commands may be chained) and waits for it; its output lines.
    std::vector<std::string> Xdo(std::vector<std::string> args) {
        args.insert(args.begin(), "/usr/bin/xdotool");
        Child xdo;
        std::vector<std::string> lines;
        if (!xdo.Start(args, {m_display})) return lines;
        std::string line;
        while (xdo.ReadLine(line, zel_test::kDeadlineMs)) lines.push_back(line);
        xdo.Finish(5000);
        return lines;
    }
    // The newest visible window named "zel" (SDL may replace its X window once it draws).
    // NOTE: while SDL swaps its X window the search may find none; it is asked again.
    std::string SdlWindow() {
        for (int attempt = 0; attempt < 5; ++attempt) {
            auto ids = Xdo({"search", "--sync", "--onlyvisible", "--name", "^zel$"});
            if (!ids.empty()) return ids.back();
        }
        return std::string();
    }

private:
    Child m_xvfb;
    std::string m_display;
};

TEST(SdlXvfbTest, DemoOnXvfbTakesAnInjectedClickAndShowsIt) {
    XvfbServer x11;
    std::string why;
    if (!x11.Start(&why)) GTEST_SKIP() << why;
    const std::string& display = x11.Display();

    std::string shot = testing::TempDir() + "kitdemo_" + std::to_string(getpid()) + ".png";
    Child demo;
    ASSERT_TRUE(demo.Start({KITDEMO_PATH, "--display=sdl", "--screen=800x600", "--shot=" + shot},
                           {display}));
    std::string line, seen;
    ASSERT_TRUE(demo.WaitFor("display ", line, zel_test::kDeadlineMs, &seen)) << seen;
    ASSERT_EQ(line, "display sdl") << seen;
    ASSERT_TRUE(demo.WaitFor("ready ", line, zel_test::kDeadlineMs, &seen)) << seen;
    int x = 0, y = 0;
    ASSERT_EQ(std::sscanf(line.c_str(), "ready %d %d", &x, &y), 2);

    // NOTE: on a fresh Xvfb the first press now and then never reaches the new window (X
    // delivers the motion but not the button); the click is repeated until the demo reports it,
    // each time a pixel further right, since "mousemove --sync" waits for a motion.
    bool clicked = false;
    for (int attempt = 0; attempt < 5 && !clicked; ++attempt) {
        std::string window = x11.SdlWindow();
        ASSERT_FALSE(window.empty());
        x11.Xdo({"mousemove", "--sync", "--window", window, std::to_string(x + attempt),
                 std::to_string(y)});
        x11.Xdo({"click", "1"});
        clicked = demo.WaitFor("notify click BtnHello", line, 2000, &seen);
    }
    ASSERT_TRUE(clicked) << seen;
    ASSERT_TRUE(demo.WaitFor("shot", line, zel_test::kDeadlineMs, &seen)) << seen;
    EXPECT_EQ(line, "shot " + shot);
    demo.Finish(10000);

    // The screenshot is the SDL window: 800 by 600, the button's green under the click point.
    cairo_surface_t* png = cairo_image_surface_create_from_png(shot.c_str());
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(png), 800);
    EXPECT_EQ(cairo_image_surface_get_height(png), 600);
    auto* row = cairo_image_surface_get_data(png) + (y - 15) * cairo_image_surface_get_stride(png);
    uint32_t pixel = reinterpret_cast<uint32_t*>(row)[x] & 0xFFFFFF;
    EXPECT_TRUE(pixel == 0x2E7D32 || pixel == 0x43A047) << std::hex << pixel;  // normal or hot
    cairo_surface_destroy(png);
    unlink(shot.c_str());
}

// The screen the demo saved, read pixel by pixel (RGB).
class Shot {
public:
    explicit Shot(const std::string& path)
        : m_png(cairo_image_surface_create_from_png(path.c_str())) {}
    ~Shot() { cairo_surface_destroy(m_png); }
    Shot(const Shot&) = delete;
    Shot& operator=(const Shot&) = delete;
    bool Ok() const { return cairo_surface_status(m_png) == CAIRO_STATUS_SUCCESS; }
    uint32_t At(int x, int y) const {
        auto* row = cairo_image_surface_get_data(m_png) + y * cairo_image_surface_get_stride(m_png);
        return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF;
    }
    // Pixels in the rectangle that are mostly red (the letter index's letter).
    int RedPixels(int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                uint32_t p = At(x, y);
                int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
                if (r > 150 && g < 100 && b < 100) ++n;
            }
        return n;
    }

private:
    cairo_surface_t* m_png;
};

// The touch page of the demo on Xvfb, driven by xdotool presses, stepped moves and releases.
class TouchPageOnXvfb : public ::testing::Test {
protected:
    struct Place {
        int x = 0, y = 0, cx = 0, cy = 0;
    };

    void SetUp() override {
        std::string why;
        if (!x11.Start(&why)) GTEST_SKIP() << why;
        // Kept in the build folder to be looked at: kitdemo_<page>_<test>-<n>.png and the
        // slide's. Each test has its own names: CTest runs the tests side by side, and a test
        // must not read a screen another one is writing.
        shotBase = "kitdemo_" + Page() + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name();
        shot = shotBase + ".png";
        ASSERT_TRUE(demo.Start({KITDEMO_PATH, "--display=sdl", "--screen=800x600",
                                "--page=" + Page(), "--shot=" + shot},
                               {x11.Display()}));
        std::string line;
        while (places.size() < PlaceCount()) {
            ASSERT_TRUE(demo.WaitFor("at ", line, zel_test::kDeadlineMs, &seen)) << seen;
            char name[64] = {};
            Place p;
            ASSERT_EQ(
                std::sscanf(line.c_str(), "at %63s %d %d %d %d", name, &p.x, &p.y, &p.cx, &p.cy),
                5);
            places[name] = p;
        }
        ASSERT_FALSE(x11.SdlWindow().empty());
        // NOTE: on a fresh Xvfb the first press now and then never reaches the new window;
        // a harmless button is clicked until the demo reports it.
        Place warm = places["BtnWarm"];
        bool clicked = false;
        for (int attempt = 0; attempt < 5 && !clicked; ++attempt) {
            Move(warm.x + 10 + attempt, warm.y + 10);
            x11.Xdo({"click", "1"});
            clicked = demo.WaitFor("notify click BtnWarm", line, 2000, &seen);
        }
        ASSERT_TRUE(clicked) << seen;
    }

    void TearDown() override {
        if (HasFailure()) std::fprintf(stderr, "demo said:\n%s\n", seen.c_str());
    }
    virtual std::string Page() const { return "touch"; }
    virtual size_t PlaceCount() const { return 7; }

    // SDL may replace its X window once it draws: the newest one is looked up each time.
    void Move(int x, int y) {
        window = x11.SdlWindow();
        x11.Xdo({"mousemove", "--sync", "--window", window, std::to_string(x), std::to_string(y)});
    }
    // NOTE: X now and then loses a button of the XTest input to the SDL window; a press and
    // a release are repeated until the demo reports them.
    void Press(int x, int y) {
        std::string line;
        for (int attempt = 0; attempt < 5; ++attempt) {
            Move(x, y);
            x11.Xdo({"mousedown", "1"});
            if (demo.WaitFor("press ", line, 5000, &seen)) return;
            x11.Xdo({"mouseup", "1"});
            demo.WaitFor("release ", line, 500, &seen);
        }
        ADD_FAILURE() << "the press never arrived: " << seen;
    }
    void Release() {
        std::string line;
        for (int attempt = 0; attempt < 5; ++attempt) {
            x11.Xdo({"mouseup", "1"});
            if (demo.WaitFor("release ", line, 5000, &seen)) return;
        }
        ADD_FAILURE() << "the release never arrived: " << seen;
    }
    // Moves the pressed pointer in steps of (dx, dy), each step waiting for the motion.
    void MoveInSteps(int x, int y, int dx, int dy, int steps) {
        std::vector<std::string> args;
        for (int i = 1; i <= steps; ++i)
            for (const std::string& a :
                 {std::string("mousemove"), std::string("--sync"), std::string("--window"), window,
                  std::to_string(x + dx * i), std::to_string(y + dy * i)})
                args.push_back(a);
        x11.Xdo(args);
    }
    // Press at (x, y), move in steps of (dx, dy) and release.
    void Drag(int x, int y, int dx, int dy, int steps) {
        Press(x, y);
        MoveInSteps(x, y, dx, dy, steps);
        Release();
    }
    // Saves the screen (F9) and gives the file's name once it reads whole. The demo numbers
    // its saves; a save answering a press of an earlier call (repeated when its answer was
    // slow) may show the screen before this call, so only a save numbered above every press
    // made before this call counts.
    std::string Snap() {
        const int pressedBefore = m_nF9;
        std::string line;
        const auto deadline =
            std::chrono::steady_clock::now() + zel_test::ScaledWait(zel_test::kDeadlineMs);
        while (std::chrono::steady_clock::now() < deadline) {
            x11.Xdo({"key", "F9"});
            ++m_nF9;
            // NOTE: a key now and then never reaches the window: pressed again after a while.
            const auto again = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (std::chrono::steady_clock::now() < again) {
                if (!demo.WaitFor("shot ", line, 1000, &seen)) continue;
                const std::string file = line.substr(5);
                const size_t dash = file.rfind('-'), dot = file.rfind(".png");
                if (dash == std::string::npos || dot == std::string::npos || dot < dash) continue;
                if (std::atoi(file.substr(dash + 1, dot - dash - 1).c_str()) <= pressedBefore)
                    continue;
                // The demo prints the line after it closed the file; read until it is whole.
                while (!Shot(file).Ok() && std::chrono::steady_clock::now() < deadline)
                    poll(nullptr, 0, 20);
                return file;
            }
        }
        ADD_FAILURE() << "no shot: " << seen;
        return std::string();
    }
    // Saves the screen again until it shows what done looks for (X has moved the pointer
    // before the demo drew the last motion) or the deadline passes; the last save's name.
    std::string SnapUntil(const std::function<bool(const Shot&)>& done) {
        const auto deadline =
            std::chrono::steady_clock::now() + zel_test::ScaledWait(zel_test::kDeadlineMs);
        std::string file;
        do {
            file = Snap();
            Shot s(file);
            if (!s.Ok() || done(s)) break;
        } while (std::chrono::steady_clock::now() < deadline);
        return file;
    }
    // "<base>-<tag>.png", the demo's name of a save.
    std::string ShotName(const std::string& tag) const { return shotBase + "-" + tag + ".png"; }
    static uint32_t RowColour(int i) {  // the demo's colour of touch-list row i
        return 0x80u | static_cast<uint32_t>(i & 0xFF) << 16 |
               static_cast<uint32_t>(((i >> 8) * 64 + 32) & 0xFF) << 8;
    }

    XvfbServer x11;
    Child demo;
    std::string shot, shotBase, seen, window;
    std::map<std::string, Place> places;
    int m_nF9 = 0;  // F9 presses so far
};

TEST_F(TouchPageOnXvfb, AVerticalFingerDragScrollsTheTouchListAndASidewaysOneDoesNot) {
    Place list = places["tlRooms"];
    // Up by 200 in ten steps: the content follows the finger, rows of 40: row 5 on top.
    Drag(list.x + 200, list.y + 400, 0, -20, 10);
    {
        Shot after(SnapUntil(
            [&](const Shot& s) { return s.At(list.x + 250, list.y + 5) == RowColour(5); }));
        ASSERT_TRUE(after.Ok());
        EXPECT_EQ(after.At(list.x + 250, list.y + 5), RowColour(5))
            << std::hex << after.At(list.x + 250, list.y + 5);
        EXPECT_EQ(after.At(list.x + 250, list.y + 45), RowColour(6)) << seen;
    }
    Drag(list.x + 100, list.y + 300, 20, 0, 8);  // sideways only
    Shot sideways(Snap());
    ASSERT_TRUE(sideways.Ok());
    EXPECT_EQ(sideways.At(list.x + 250, list.y + 5), RowColour(5))
        << std::hex << sideways.At(list.x + 250, list.y + 5);
}

TEST_F(TouchPageOnXvfb, ADragBegunOnAPassingButtonScrollsItsSlideableLayout) {
    Place layout = places["vlSlide"];
    Shot before(Snap());
    ASSERT_TRUE(before.Ok());
    EXPECT_EQ(before.At(layout.x + 5, layout.y + 5), 0x2E7D32u);  // the first button
    Drag(layout.x + 60, layout.y + 70, 0, -10, 6);                // up by 60 from the first button
    Shot after(
        SnapUntil([&](const Shot& s) { return s.At(layout.x + 5, layout.y + 5) == 0x6A1B9Au; }));
    ASSERT_TRUE(after.Ok());
    EXPECT_EQ(after.At(layout.x + 5, layout.y + 5), 0x6A1B9Au)
        << std::hex << after.At(layout.x + 5, layout.y + 5);
    // The finger dragged the layout: the button under it heard nothing of the press.
    EXPECT_EQ(seen.find("notify buttondown BtnRow1"), std::string::npos) << seen;
}

TEST_F(TouchPageOnXvfb, PressingAndDraggingAlongTheLetterIndexShowsTheLetterUnderTheFinger) {
    Place index = places["liIndex"];
    // The strip is shorter than 27 rows of 30 pixels: the rows share its height.
    const double rowHeight = std::min(30.0, index.cy / 27.0);
    auto rowTop = [&](int row) { return index.y + static_cast<int>(row * rowHeight); };
    Press(index.x + 20, rowTop(5) + 10);  // row 5, held
    std::string line;
    ASSERT_TRUE(
        demo.WaitFor("notify letterindexclk liIndex 5 0", line, zel_test::kDeadlineMs, &seen))
        << seen;
    {
        Shot pressed(Snap());
        ASSERT_TRUE(pressed.Ok());
        EXPECT_GT(pressed.RedPixels(index.x, rowTop(5), index.x + index.cx, rowTop(6)), 10);
        EXPECT_EQ(pressed.RedPixels(index.x, rowTop(0), index.x + index.cx, rowTop(5)), 0);
    }
    MoveInSteps(index.x + 20, rowTop(5) + 10, 0, (rowTop(10) - rowTop(5)) / 5, 5);  // to row 10
    {
        auto lit = [&](const Shot& s) {
            return s.RedPixels(index.x, rowTop(10), index.x + index.cx, rowTop(11)) > 10;
        };
        Shot dragged(SnapUntil(lit));
        ASSERT_TRUE(dragged.Ok());
        EXPECT_TRUE(lit(dragged));
        EXPECT_EQ(dragged.RedPixels(index.x, rowTop(5), index.x + index.cx, rowTop(6)), 0);
    }
    Release();
    Shot released(Snap());
    ASSERT_TRUE(released.Ok());
    EXPECT_EQ(released.RedPixels(index.x, index.y, index.x + index.cx, index.y + index.cy), 0);
    EXPECT_EQ(seen.find("notify letterindexclk", seen.find("letterindexclk") + 1),
              std::string::npos)
        << "only the press notifies: " << seen;
}

TEST_F(TouchPageOnXvfb, ATabSwitchIsCapturedMidSlideAndAtRest) {
    Place button = places["BtnTab1"], tabs = places["tabPages"];
    Press(button.x + 20, button.y + 20);
    Release();
    std::string line;
    ASSERT_TRUE(demo.WaitFor("notify tabselect tabPages 1 0", line, zel_test::kDeadlineMs, &seen))
        << seen;
    ASSERT_TRUE(demo.WaitFor("shot ", line, zel_test::kDeadlineMs, &seen)) << seen;
    ASSERT_EQ(line, "shot " + ShotName("slide-mid") + " sliding");
    {
        // The old page leaves to the left while the new one enters from the right.
        Shot mid(ShotName("slide-mid"));
        ASSERT_TRUE(mid.Ok());
        EXPECT_EQ(mid.At(tabs.x + 3, tabs.y + 80), 0x1E88E5u)
            << std::hex << mid.At(tabs.x + 3, tabs.y + 80);
        EXPECT_EQ(mid.At(tabs.x + tabs.cx - 3, tabs.y + 80), 0xFB8C00u)
            << std::hex << mid.At(tabs.x + tabs.cx - 3, tabs.y + 80);
    }
    ASSERT_TRUE(demo.WaitFor("shot ", line, zel_test::kDeadlineMs, &seen)) << seen;
    ASSERT_EQ(line, "shot " + ShotName("slide-rest"));
    Shot rest(ShotName("slide-rest"));
    ASSERT_TRUE(rest.Ok());
    EXPECT_EQ(rest.At(tabs.x + 3, tabs.y + 80), 0xFB8C00u);
    EXPECT_EQ(rest.At(tabs.x + tabs.cx - 3, tabs.y + 80), 0xFB8C00u);
}

// The drag page: a row dragged from the left window into the drop box of the right one.
class DragPageOnXvfb : public TouchPageOnXvfb {
protected:
    std::string Page() const override { return "drag"; }
    size_t PlaceCount() const override { return 6; }
    // The channel of a colour blended over another at the drag window's alpha (150).
    static int Blend(uint32_t over, uint32_t under, int shift) {
        int a = static_cast<int>((over >> shift) & 0xFF),
            b = static_cast<int>((under >> shift) & 0xFF);
        return (a * 150 + b * 105) / 255;
    }
    static bool Near(uint32_t got, uint32_t want) {
        for (int shift : {0, 8, 16}) {
            int d =
                static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((want >> shift) & 0xFF);
            if (d > 6 || d < -6) return false;
        }
        return true;
    }
};

TEST_F(DragPageOnXvfb, TheHalfTransparentCopyFollowsIntoTheOtherWindowAndDrops) {
    Place row = places["dragRow"], box = places["dropBox"], item1 = places["dropItem1"];
    int x = row.x + row.cx / 2, y = row.y + row.cy / 2;
    Press(x, y);
    // Across into the right window, then onto the upper half of the second item.
    int tx = box.x + box.cx / 2, ty = item1.y + 10;
    MoveInSteps(x, y, (tx - x) / 8, (ty - y) / 8, 8);
    MoveInSteps(tx, ty, 0, 0, 1);
    std::string line;
    ASSERT_TRUE(demo.WaitFor("notify dragover dropBox", line, zel_test::kDeadlineMs, &seen))
        << seen;
    {
        Shot mid(Snap());
        ASSERT_TRUE(mid.Ok());
        // The gap (green) opened above the second item; left of the 100-pixel copy.
        EXPECT_EQ(mid.At(box.x + 5, item1.y + 20), 0x43A047u)
            << std::hex << mid.At(box.x + 5, item1.y + 20);
        EXPECT_EQ(mid.At(box.x + 5, item1.y + 60), 0x6A1B9Au);  // the item moved down
        // Under the pointer: the blue row at alpha 150 over the gap.
        uint32_t want =
            static_cast<uint32_t>(Blend(0x1E88E5, 0x43A047, 16) << 16 |
                                  Blend(0x1E88E5, 0x43A047, 8) << 8 | Blend(0x1E88E5, 0x43A047, 0));
        uint32_t got = mid.At(tx, ty + 1);
        EXPECT_TRUE(Near(got, want)) << std::hex << got << " want " << want;
    }
    Release();  // the demo prints the notifications before the release itself
    size_t drop = seen.find("notify dragdrop dropBox");
    ASSERT_NE(drop, std::string::npos) << seen;
    size_t done = seen.find("notify dragdone dragRow", drop);
    ASSERT_NE(done, std::string::npos) << seen;
    EXPECT_NE(seen.find("notify dragdone dropBox", done), std::string::npos) << seen;
    EXPECT_EQ(seen.find("dragcancel"), std::string::npos) << seen;

    // Dropped over the area that accepts nothing: cancelled.
    Place empty = places["emptyArea"];
    Press(x, y);
    int ex = empty.x + empty.cx / 2, ey = empty.y + empty.cy / 2;
    MoveInSteps(x, y, (ex - x) / 4, (ey - y) / 4, 4);
    Release();
    EXPECT_NE(seen.find("notify dragcancel dragRow", done), std::string::npos) << seen;
}

TEST_F(DragPageOnXvfb, TheGifChangesFrames) {
    Place gif = places["gifDemo"];
    uint32_t first = 0;
    bool changed = false;
    for (int attempt = 0; attempt < 20 && !changed; ++attempt) {
        Shot shot(Snap());
        ASSERT_TRUE(shot.Ok());
        uint32_t p = shot.At(gif.x + gif.cx / 2, gif.y + gif.cy / 2);
        if (attempt == 0) first = p;
        changed = p != first;
    }
    EXPECT_TRUE(changed) << std::hex << first;
    EXPECT_TRUE(first == 0xFFFF00u || first == 0x0000FFu || first == 0xFF0000u)
        << std::hex << first;
}

TEST(SdlXvfbTest, CommandLineSwitchForcesTheDisplay) {
    using DuiLib::DisplayChoice;
    char prog[] = "zel", sdl[] = "--display=sdl", headless[] = "--display=headless",
         other[] = "--x";
    char* a1[] = {prog, other, nullptr};
    char* a2[] = {prog, sdl, nullptr};
    char* a3[] = {prog, headless, nullptr};
    EXPECT_EQ(DuiLib::ParseDisplaySwitch(2, a1), DisplayChoice::Auto);
    EXPECT_EQ(DuiLib::ParseDisplaySwitch(2, a2), DisplayChoice::Sdl);
    EXPECT_EQ(DuiLib::ParseDisplaySwitch(2, a3), DisplayChoice::Headless);
    auto display = DuiLib::CreateDisplay(DisplayChoice::Headless);
    EXPECT_NE(dynamic_cast<win32::HeadlessDisplay*>(display.get()), nullptr);
}

}  // namespace

using duilib_test::TestWindow;

namespace {

// Text typed on an SDL desktop: the key and the text input of one letter type it once.
class SdlTextInputTest : public duilib_test::ControlsTestBase {
protected:
    SdlTextInputTest() { setenv("SDL_VIDEODRIVER", "dummy", 1); }
};

TEST_F(SdlTextInputTest, LettersTypeOnceAndKeysStillEdit) {
    DuiLib::CSdlDisplay display;
    if (!display.IsOpen()) GTEST_SKIP() << "SDL has no video driver here";
    TestWindow* w = Open(
        L"<Window><VerticalLayout><Edit name=\"ed\" "
        L"height=\"30\"/><Control/></VerticalLayout></Window>");
    auto* ed = static_cast<DuiLib::CEditUI*>(w->Find(L"ed"));
    ed->SetFocus();
    auto key = [&](SDL_Keycode sym, Uint32 type, Uint16 mod = 0) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        display.HandleEvent(e);
    };
    auto text = [&](const char* utf8) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        std::snprintf(e.text.text, sizeof e.text.text, "%s", utf8);
        display.HandleEvent(e);
    };
    key(SDLK_a, SDL_KEYDOWN);
    text("a");
    key(SDLK_a, SDL_KEYUP);
    text("会议");  // committed by the input method
    win32::PumpUntilIdle();
    EXPECT_EQ(ed->GetText(), L"a会议");
    key(SDLK_BACKSPACE, SDL_KEYDOWN);
    key(SDLK_BACKSPACE, SDL_KEYUP);
    win32::PumpUntilIdle();
    EXPECT_EQ(ed->GetText(), L"a会");
    w->log.clear();
    key(SDLK_RETURN, SDL_KEYDOWN);
    win32::PumpUntilIdle();
    EXPECT_EQ(w->Log({L"return"}), std::vector<std::wstring>{L"return:ed"});
}

// A screen larger than the desktop: the window is the screen scaled to fit (the dummy
// driver's desktop is 1024 by 768), and pointer positions are scaled back.
TEST_F(SdlTextInputTest, WindowScaledToTheDesktopScalesThePointerBack) {
    win32::SetScreenSize(2048, 1536);
    {
        DuiLib::CSdlDisplay display;
        if (!display.IsOpen()) {
            win32::SetScreenSize(1920, 1200);
            GTEST_SKIP() << "SDL has no video driver here";
        }
        EXPECT_DOUBLE_EQ(display.GetScale(), 0.5);
        auto* w = new TestWindow(L"layouts/buttons.xml");
        windows.emplace_back(w);
        w->Create(nullptr, L"w", win32::WS_POPUP | win32::WS_VISIBLE, 0, 100, 100, 200, 100);
        win32::PumpUntilIdle();
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = 65;  // screen 130, 150: the button "btn" at client 30, 50
            e.button.y = 75;
            display.HandleEvent(e);
        }
        win32::PumpUntilIdle();
        EXPECT_EQ(w->Log({L"click"}), std::vector<std::wstring>{L"click:btn"});
    }
    win32::SetScreenSize(1920, 1200);
}

}  // namespace
