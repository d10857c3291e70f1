/*
 * Runs the SDL display on SDL's dummy video driver: a window's picture is presented and read back
 * by pixel, and SDL mouse events handed to the display come out as a button click. The fixture
 * sets the driver and a small screen before the test creates the display.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "duilib/SdlDisplay.h"
#include "window_support.h"

using namespace DuiLib;
using duilib_test::TestWindow;

namespace {

class SdlDisplayTest : public duilib_test::WindowTestBase {
protected:
    SdlDisplayTest() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);  // no display needed
        win32::SetScreenSize(400, 300);
    }
    ~SdlDisplayTest() override {
        // Members outlive this body, so the TestWindow object still exists while its handle is
        // destroyed and the queue drained. It is null when the test was skipped.
        if (window != nullptr) win32::DestroyWindow(window->GetHWND());
        win32::PumpUntilIdle();
        win32::SetScreenSize(1920, 1200);
    }
    void Push(SDL_Event e) { display->HandleEvent(e); }
    std::unique_ptr<TestWindow> window;
    std::unique_ptr<CSdlDisplay> display;
};

SDL_Event Button(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}

}  // namespace

TEST_F(SdlDisplayTest, ShowsTheWindowsAndTurnsSdlEventsIntoInput) {
    display = std::make_unique<CSdlDisplay>();
    if (!display->IsOpen()) GTEST_SKIP() << "SDL has no video driver here";
    window = std::make_unique<TestWindow>(L"layouts/buttons.xml");
    window->Create(nullptr, L"w", win32::WS_POPUP | win32::WS_VISIBLE, 0, 100, 100, 200, 100);
    win32::PumpUntilIdle();
    display->Present({window->GetHWND()});
    EXPECT_EQ(display->PixelAt(110, 110), 0xFF0000C0u);  // the button, at the window's place
    EXPECT_EQ(display->PixelAt(50, 50), 0xFF000000u);

    SDL_Event move{};
    // Screen 130, 150 less the window's origin 100, 100 is client 30, 50.
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 130;
    move.motion.y = 150;
    Push(move);
    Push(Button(SDL_MOUSEBUTTONDOWN, 130, 150));
    Push(Button(SDL_MOUSEBUTTONUP, 130, 150));
    win32::PumpUntilIdle();
    EXPECT_EQ(window->Log({L"click"}), (std::vector<std::wstring>{L"click:btn"}));

    // Called before the wait, so the wake-up has to be kept until then; a lost one would hang the
    // test.
    display->Wake();
    display->Wait(win32::INFINITE);  // the wake-up ends the wait
}
