// What the screen costs when one small control changes, on a real X server through the SDL
// display (an Xvfb of its own, 1920 by 1200, when DISPLAY is not set), three ways timed in the
// same iteration:
//   changed_us  the console's way: the tip (56 by 56) of a full-screen page of 240 labelled
//               rooms changes its background, the page paints it, the display composes and
//               uploads what changed;
//   floor_us    the least work the same job needs here: that rectangle alone, ready, copied
//               to the SDL window and uploaded;
//   whole_us    the same change with the whole screen composed and uploaded, as every change
//               once was.
// Each iteration checks that the tip shows its new colour on the SDL window. Counters: the
// three times, "ratio" (changed over floor) and "whole_ratio" (whole over changed).
// Run by hand: build/bench/paint_present.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "duilib/ControlUI.h"
#include "duilib/SdlDisplay.h"
#include "tests/common/page_demo.h"
#include "win32/pump.h"
#include "win32/win32.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// An X server for the run when there is no display: Xvfb of the console's screen size.
class OwnXvfb {
public:
    OwnXvfb() {
        const char* display = std::getenv("DISPLAY");
        if (display != nullptr && *display != '\0') return;
        int fds[2];
        if (pipe(fds) != 0) return;
        const std::string fd = std::to_string(fds[1]);
        std::vector<std::string> args{"Xvfb", "-displayfd",   fd,          "-screen",
                                      "0",    "1920x1200x24", "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawnp(&m_pid, "Xvfb", nullptr, nullptr, argv.data(), environ) != 0) m_pid = 0;
        close(fds[1]);
        char number[16] = {};
        ssize_t n = m_pid != 0 ? read(fds[0], number, sizeof number - 1) : 0;
        close(fds[0]);
        if (n > 0) setenv("DISPLAY", (":" + std::string(number, strcspn(number, "\n"))).c_str(), 1);
    }
    ~OwnXvfb() {
        if (m_pid == 0) return;
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
    OwnXvfb(const OwnXvfb&) = delete;
    OwnXvfb& operator=(const OwnXvfb&) = delete;

private:
    pid_t m_pid = 0;
};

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
    // A new X server may still show SDL a desktop of another size for a moment.
    std::unique_ptr<DuiLib::CSdlDisplay> screen;
    for (int attempt = 0; attempt < 50; ++attempt) {
        screen = std::make_unique<DuiLib::CSdlDisplay>();
        if (screen->IsOpen() && screen->GetScale() == 1.0) break;
        screen.reset();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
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
    // The floor's source: the tip's pixels, ready in a surface of the window's format.
    SDL_Surface* target = SDL_GetWindowSurface(window);
    SDL_Surface* ready = SDL_CreateRGBSurfaceWithFormat(0, cx, cy, 32, target->format->format);
    SDL_Rect from{rc.left, rc.top, cx, cy};
    SDL_BlitSurface(target, &from, ready, nullptr);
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
        // The floor: the rectangle alone, ready, copied and uploaded.
        SDL_Rect to{rc.left, rc.top, cx, cy};
        SDL_BlitSurface(ready, nullptr, SDL_GetWindowSurface(window), &to);
        SDL_UpdateWindowSurfaceRects(window, &to, 1);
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
    OwnXvfb xvfb;  // started before any benchmark runs, ended after the last
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
