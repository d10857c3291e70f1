// What the screen costs when one small control changes, on a real X server through the SDL
// display (an Xvfb of its own, 1920 by 1200, when DISPLAY is not set), three ways timed in the
// same iteration:
//   changed_us  the console's way: the tip (56 by 56) of a full-screen page of 240 labelled
//               rooms changes its background, the page paints it, the display composes and
//               uploads what changed;
//   floor_us    the least work the same job needs here: that rectangle alone, ready as an
//               image of the window's format, put to the X window with XPutImage and flushed,
//               without waiting for the server (as the display sends small areas);
//   whole_us    the same change with the whole screen composed and uploaded, as every change
//               once was.
// Each iteration checks that the tip shows its new colour on the SDL window. Counters: the
// three times, "ratio" (changed over floor) and "whole_ratio" (whole over changed).
// Run by hand: build/bench/paint_present.
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench/own_xvfb.h"
#include "duilib/ControlUI.h"
#include "duilib/SdlDisplay.h"
#include "tests/common/page_demo.h"
#include "win32/pump.h"
#include "win32/win32.h"

namespace {

using Clock = std::chrono::steady_clock;

// The page: 240 rooms with their names over a background, and the tip in the title bar.
std::wstring PageLayout() {
    std::wstring xml =
        L"<Window size=\"1920,1200\"><VerticalLayout name=\"root\" bkcolor=\"#FF1B2A3A\">"
        L"<HorizontalLayout height=\"80\" bkcolor=\"#FF0F4C81\">"
        L"<Control/><Control name=\"tip\" width=\"56\" height=\"56\" padding=\"0,12,400,0\" "
        L"bkcolor=\"#FFC00000\"/></HorizontalLayout>"
        L"<TileLayout columns=\"12\" itemsize=\"160,70\" inset=\"0,0,0,0\">";
    for (int i = 0; i < 240; ++i)
        xml += L"<Label text=\"会议室 " + std::to_wstring(i + 1) +
               L"\" bkcolor=\"#FF2E7BD6\" textcolor=\"#FFFFFFFF\" align=\"center\"/>";
    xml += L"</TileLayout></VerticalLayout></Window>";
    return xml;
}

double Us(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::micro>(to - from).count();
}

uint32_t WindowPixel(SDL_Window* window, int x, int y) {
    SDL_Surface* s = SDL_GetWindowSurface(window);
    if (s == nullptr || s->format->BytesPerPixel != 4) return 0;
    return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) +
                                             y * s->pitch)[x] &
           0xFFFFFF;
}

void BM_PresentSmallChange(benchmark::State& state) {
    std::unique_ptr<DuiLib::CSdlDisplay> screen = bench::OpenScreen<DuiLib::CSdlDisplay>();
    if (screen == nullptr) {
        state.SkipWithError("no X display of 1920 by 1200");
        return;
    }
    DuiLib::CSdlDisplay& display = *screen;
    win32::SetDisplayBackend(&display);
    const std::wstring layout = PageLayout();
    pagedemo::CHostWnd page(layout.c_str());
    if (!page.Show("paint_present", 1920, 1200)) {
        win32::SetDisplayBackend(nullptr);
        state.SkipWithError("the page cannot be built");
        return;
    }
    win32::PumpUntilIdle();
    DuiLib::CControlUI* tip = page.m_pm.FindControl(L"tip");
    SDL_Window* window = display.GetWindow();
    const win32::RECT rc = tip->GetPos();
    const int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
    // The floor's source: the tip's pixels, ready in a surface of the window's format, as an
    // image of the X window's visual.
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    XWindowAttributes attrs{};
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11 ||
        XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attrs) == 0) {
        win32::DestroyWindow(page.GetHWND());
        win32::PumpUntilIdle();
        win32::SetDisplayBackend(nullptr);
        state.SkipWithError("the SDL window is no X window");
        return;
    }
    Display* x11 = info.info.x11.display;
    const Window xwindow = info.info.x11.window;
    SDL_Surface* target = SDL_GetWindowSurface(window);
    SDL_Surface* ready = SDL_CreateRGBSurfaceWithFormat(0, cx, cy, 32, target->format->format);
    SDL_Rect from{rc.left, rc.top, cx, cy};
    SDL_BlitSurface(target, &from, ready, nullptr);
    XImage* image = XCreateImage(x11, attrs.visual, static_cast<unsigned>(attrs.depth), ZPixmap, 0,
                                 static_cast<char*>(ready->pixels), static_cast<unsigned>(cx),
                                 static_cast<unsigned>(cy), 32, ready->pitch);
    GC gc = XCreateGC(x11, xwindow, 0, nullptr);
    const std::vector<win32::HWND> windows{page.GetHWND()};
    const uint32_t colours[2] = {0x00C000, 0xC0C000};
    double changedUs = 0, floorUs = 0, wholeUs = 0;
    int turn = 0;
    for (auto _ : state) {
        // The console's way: the control changes, its window paints it, the display shows it.
        auto t0 = Clock::now();
        tip->SetBkColor(0xFF000000 | colours[turn % 2]);
        win32::PumpUntilIdle();
        auto t1 = Clock::now();
        if (WindowPixel(window, rc.left + cx / 2, rc.top + cy / 2) != colours[turn % 2])
            state.SkipWithError("the tip's change is not on the screen");
        ++turn;
        // The floor: the rectangle alone, ready, put to the window and sent.
        XPutImage(x11, xwindow, gc, image, 0, 0, rc.left, rc.top, static_cast<unsigned>(cx),
                  static_cast<unsigned>(cy));
        XFlush(x11);
        auto t2 = Clock::now();
        // The whole screen composed and uploaded after the same change.
        tip->SetBkColor(0xFF000000 | colours[turn % 2]);
        win32::UpdateWindow(page.GetHWND());
        display.Present(windows);
        auto t3 = Clock::now();
        if (WindowPixel(window, rc.left + cx / 2, rc.top + cy / 2) != colours[turn % 2])
            state.SkipWithError("the whole frame lacks the tip's change");
        ++turn;
        win32::PumpUntilIdle();  // what the whole present left marked, untimed
        changedUs += Us(t0, t1);
        floorUs += Us(t1, t2);
        wholeUs += Us(t2, t3);
    }
    XFreeGC(x11, gc);
    image->data = nullptr;  // the surface's, not the image's
    XDestroyImage(image);
    SDL_FreeSurface(ready);
    win32::DestroyWindow(page.GetHWND());
    win32::PumpUntilIdle();
    win32::SetDisplayBackend(nullptr);
    const double n = static_cast<double>(state.iterations());
    state.counters["changed_us"] = changedUs / n;
    state.counters["floor_us"] = floorUs / n;
    state.counters["whole_us"] = wholeUs / n;
    state.counters["ratio"] = floorUs > 0 ? changedUs / floorUs : 0;
    state.counters["whole_ratio"] = changedUs > 0 ? wholeUs / changedUs : 0;
}
BENCHMARK(BM_PresentSmallChange)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunOnOwnXvfb(argc, argv);
}
