// The SDL display on a real X server (Xvfb): what it presents must be what the X window shows,
// for a small change (sent as a plain image, without waiting for the server) and for a large
// one (through SDL), on a screen shown as it is and on one scaled down to the desktop. A small
// change must not wait for the server: it is presented while another client holds the server.
// Skipped, with the reason, where Xvfb cannot run.
// GoogleTest before the X headers, whose macro None clashes with a GoogleTest name.
#include <gtest/gtest.h>
// clang-format off
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
// clang-format on
#include <unistd.h>

#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "duilib/SdlDisplay.h"
#include "tests/common/child_process.h"
#include "tests/common/xvfb_server.h"
#include "window_support.h"

namespace x11_present_xvfb {

using DuiLib::CSdlDisplay;
using duilib_test::TestWindow;

// The page: a background and a small tip; it covers 600 by 500 screen pixels, more than the
// display sends as an image.
constexpr const wchar_t* kPage =
    LR"(<Window size="600,500">
  <HorizontalLayout name="root" bkcolor="#FF204060">
    <Control name="tip" float="true" pos="540,10,580,50" bkcolor="#FFC00000"/>
  </HorizontalLayout></Window>)";

struct TScreen {
    int width, height;  // the console's screen; the X screen is 1280 by 800
    const char* name;
};

class X11Present : public duilib_test::WindowTestBase,
                   public ::testing::WithParamInterface<TScreen> {
protected:
    ~X11Present() override {
        win32::SetDisplayBackend(nullptr);
        if (page != nullptr && page->GetHWND() != nullptr) win32::DestroyWindow(page->GetHWND());
        win32::PumpUntilIdle();
        display.reset();
        if (reader != nullptr) XCloseDisplay(reader);
        win32::SetScreenSize(1920, 1200);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
    }

    // Xvfb, the display on it and the page; false, with the reason, when Xvfb cannot run.
    bool Start(std::string* why) {
        if (access("/usr/bin/Xvfb", X_OK) != 0) {
            *why = "Xvfb is not installed (Debian xvfb)";
            return false;
        }
        std::string number;
        if (!zel_test::StartXvfb(xvfb, 1280, 800, number) || number.empty()) {
            *why = "Xvfb could not start here";
            return false;
        }
        setenv("DISPLAY", (":" + number).c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        win32::SetScreenSize(GetParam().width, GetParam().height);
        display = std::make_unique<CSdlDisplay>();
        reader = XOpenDisplay((":" + number).c_str());
        if (!display->IsOpen() || reader == nullptr) {
            *why = "SDL or Xlib could not open the X display";
            return false;
        }
        win32::SetDisplayBackend(display.get());
        page = std::make_unique<TestWindow>(kPage);
        page->Create(nullptr, L"w", win32::WS_POPUP | win32::WS_VISIBLE, 0, 0, 0, 600, 500);
        win32::PumpUntilIdle();
        return true;
    }

    // The display's own X connection and window.
    SDL_SysWMinfo Info() const {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        EXPECT_EQ(SDL_GetWindowWMInfo(display->GetWindow(), &info), SDL_TRUE);
        return info;
    }

    // The rows of the SDL window's surface (what the display means to show) and of the X
    // window (what the server shows), as RGB.
    std::vector<uint32_t> Surface() const {
        SDL_Surface* s = SDL_GetWindowSurface(display->GetWindow());
        std::vector<uint32_t> out;
        for (int y = 0; y < s->h; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(
                static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
            for (int x = 0; x < s->w; ++x) out.push_back(row[x] & 0xFFFFFF);
        }
        return out;
    }
    std::vector<uint32_t> Shown() {
        const SDL_SysWMinfo info = Info();
        XSync(info.info.x11.display, False);  // everything the display sent is drawn
        SDL_Surface* s = SDL_GetWindowSurface(display->GetWindow());
        std::vector<uint32_t> out;
        XImage* image =
            XGetImage(reader, info.info.x11.window, 0, 0, s->w, s->h, AllPlanes, ZPixmap);
        if (image == nullptr) return out;
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x) out.push_back(XGetPixel(image, x, y) & 0xFFFFFF);
        XDestroyImage(image);
        return out;
    }
    void ExpectShown(const char* step) {
        const std::vector<uint32_t> surface = Surface();
        const std::vector<uint32_t> shown = Shown();
        ASSERT_EQ(shown.size(), surface.size()) << step;
        size_t differ = 0;
        for (size_t i = 0; i < shown.size(); ++i) differ += shown[i] != surface[i] ? 1 : 0;
        EXPECT_EQ(differ, 0u) << "pixels the X window does not show after " << step << " on the "
                              << GetParam().name << " screen";
    }
    uint32_t SurfaceAt(int screenX, int screenY) const {
        const double scale = display->GetScale();
        SDL_Surface* s = SDL_GetWindowSurface(display->GetWindow());
        const int x = static_cast<int>(screenX * scale), y = static_cast<int>(screenY * scale);
        return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) +
                                                 y * s->pitch)[x] &
               0xFFFFFF;
    }

    zel_test::Child xvfb;
    Display* reader = nullptr;  // a second client of the server
    std::unique_ptr<CSdlDisplay> display;
    std::unique_ptr<TestWindow> page;
};

TEST_P(X11Present, TheXWindowShowsEachSmallAndLargeChange) {
    std::string why;
    if (!Start(&why)) GTEST_SKIP() << why;
    ExpectShown("the first present");
    page->Find(L"tip")->SetBkColor(0xFF00C000);
    win32::PumpUntilIdle();
    EXPECT_EQ(SurfaceAt(560, 30), 0x00C000u);
    ExpectShown("the tip's change");
    page->Find(L"root")->SetBkColor(0xFF806040);
    win32::PumpUntilIdle();
    EXPECT_EQ(SurfaceAt(100, 100), 0x806040u);
    ExpectShown("the page's change");
    page->Find(L"tip")->SetBkColor(0xFFC0C000);
    win32::PumpUntilIdle();
    ExpectShown("the tip's second change");
}

// A blink waits for nobody: while another client holds the server, the tip's change is
// presented (the display's requests wait in the connection); the server shows it once free.
TEST_P(X11Present, ASmallChangeIsPresentedWithoutWaitingForTheServer) {
    std::string why;
    if (!Start(&why)) GTEST_SKIP() << why;
    std::mutex lock;
    std::condition_variable changed;
    bool presented = false;
    bool inTime = false;
    XSync(Info().info.x11.display, False);  // the server has taken what the display sent
    XGrabServer(reader);
    XSync(reader, False);
    // Frees the server once the change is presented, or after the deadline when presenting
    // waits for the server (then the test fails rather than hangs).
    std::thread release([&] {
        std::unique_lock<std::mutex> hold(lock);
        inTime = changed.wait_for(hold, zel_test::ScaledWait(zel_test::kDeadlineMs / 4),
                                  [&] { return presented; });
        XUngrabServer(reader);
        XSync(reader, False);
    });
    page->Find(L"tip")->SetBkColor(0xFF00C000);
    win32::PumpUntilIdle();
    {
        std::lock_guard<std::mutex> hold(lock);
        presented = true;
    }
    changed.notify_all();
    release.join();
    EXPECT_TRUE(inTime) << "the present waited for the server";
    ExpectShown("the tip's change while the server was held");
}

INSTANTIATE_TEST_SUITE_P(Screens, X11Present,
                         ::testing::Values(TScreen{1280, 800, "unscaled"},
                                           TScreen{2560, 1600, "scaled"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace x11_present_xvfb
