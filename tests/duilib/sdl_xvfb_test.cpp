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

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "duilib/DisplayChoice.h"
#include "duilib/EditUI.h"
#include "duilib/SdlDisplay.h"
#include "kit2_support.h"
#include "tests/common/child_process.h"
#include "win32/messages.h"

extern char** environ;

namespace {

using zel_test::Child;

bool Executable(const char* path) {
    return access(path, X_OK) == 0;
}

TEST(SdlXvfbTest, DemoOnXvfbTakesAnInjectedClickAndShowsIt) {
    if (!Executable("/usr/bin/Xvfb") || !Executable("/usr/bin/xdotool"))
        GTEST_SKIP() << "Xvfb or xdotool is not installed (Debian xvfb, xdotool)";
    Child xvfb;
    // -displayfd 3: the server picks a free display number and writes it there when ready.
    ASSERT_TRUE(xvfb.Start(
        {"/usr/bin/Xvfb", "-displayfd", "3", "-screen", "0", "1280x800x24", "-nolisten", "tcp"}, {},
        3));
    std::string number;
    if (!xvfb.ReadLine(number, 10000) || number.empty())
        GTEST_SKIP() << "Xvfb could not start here";
    std::string display = "DISPLAY=:" + number;

    std::string shot = testing::TempDir() + "kitdemo_" + std::to_string(getpid()) + ".png";
    Child demo;
    ASSERT_TRUE(demo.Start({KITDEMO_PATH, "--display=sdl", "--screen=800x600", "--shot=" + shot},
                           {display}));
    std::string line, seen;
    ASSERT_TRUE(demo.WaitFor("display ", line, 10000, &seen)) << seen;
    ASSERT_EQ(line, "display sdl") << seen;
    ASSERT_TRUE(demo.WaitFor("ready ", line, 10000, &seen)) << seen;
    int x = 0, y = 0;
    ASSERT_EQ(std::sscanf(line.c_str(), "ready %d %d", &x, &y), 2);

    // NOTE: on a fresh Xvfb the first press now and then never reaches the new window (X
    // delivers the motion but not the button); the click is repeated until the demo reports it,
    // each time a pixel further right, since "mousemove --sync" waits for a motion.
    bool clicked = false;
    for (int attempt = 0; attempt < 5 && !clicked; ++attempt) {
        // SDL may replace its X window once it draws the first time: the newest one counts.
        Child search;
        ASSERT_TRUE(search.Start(
            {"/usr/bin/xdotool", "search", "--sync", "--onlyvisible", "--name", "^zel$"},
            {display}));
        std::string window, id;
        while (search.ReadLine(id, 10000)) window = id;
        search.Finish(5000);
        ASSERT_FALSE(window.empty());
        Child move;
        ASSERT_TRUE(move.Start({"/usr/bin/xdotool", "mousemove", "--sync", "--window", window,
                                std::to_string(x + attempt), std::to_string(y)},
                               {display}));
        move.Finish(10000);
        Child click;
        ASSERT_TRUE(click.Start({"/usr/bin/xdotool", "click", "1"}, {display}));
        click.Finish(10000);
        clicked = demo.WaitFor("notify click BtnHello", line, 2000, &seen);
    }
    ASSERT_TRUE(clicked) << seen;
    ASSERT_TRUE(demo.WaitFor("shot", line, 10000, &seen)) << seen;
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
