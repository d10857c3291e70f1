// A two-second finger drag over the call page's 5,000 entries on a real X server through the
// SDL display (an Xvfb of its own, 1920 by 1200, when DISPLAY is not set), beside its floor in
// the same loop. The page is the real one on the page test bench (its layout, row template and
// logic over the bench's fakes).
//
// One iteration is one drag: the finger pressed on the list and moved far enough to drag it
// (untimed), then 120 moves of 4 pixels, a drag of two seconds at 60 moves a second. Each move
// is taken as the console takes it: the pointer's message, the list's scroll, the window's
// layout and paint, the display's compose and upload. After each move the floor does the least
// work the same result needs here: the list scrolled by the same 4 pixels and laid out alone,
// its visible area painted into the window's surface, and that area alone copied to the SDL
// window and uploaded. The direction changes every iteration, so the list stays in its range.
//
// Counters, per move ("step"):
//   step_px       the area the display was asked to present, the largest of the run's steps;
//   list_px       the list's visible area (the goal: step_px at most list_px);
//   ui_us         the UI thread's processor time (thread CPU time) of a step;
//   floor_ui_us   the floor's, and "ratio", ui_us over floor_ui_us (the goal: at most 2);
//   drag_ui_ms    the UI thread's processor time of the whole drag.
// A step that does not move the list's content by the finger's 4 pixels fails the run.
// Run by hand: build/bench/call_page_drag.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/HZPYSearch.h"
#include "bench/own_xvfb.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/SdlDisplay.h"
#include "duilib/TouchListUI.h"
#include "duilib/UIUtils.h"
#include "tests/ui/pagebench/PageBench.h"
#include "ui/addrbook/AddrBookLogic.h"
#include "win32/codepage.h"
#include "win32/input.h"
#include "win32/window.h"

namespace {

constexpr int kEntries = 5000;
constexpr int kSteps = 120;  // two seconds at 60 moves a second
constexpr int kStepPx = 4;

// The display of the console, counting the pixels it is asked to present.
class CCountingDisplay : public DuiLib::CSdlDisplay {
public:
    using CSdlDisplay::Present;
    void Present(const std::vector<win32::HWND>& windows,
                 const std::vector<win32::RECT>& changed) override {
        for (const win32::RECT& r : changed)
            m_nPixels += static_cast<int64_t>(r.right - r.left) * (r.bottom - r.top);
        CSdlDisplay::Present(windows, changed);
    }
    int64_t m_nPixels = 0;
};

double ThreadCpuUs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) / 1e3;
}

// The book: 5,000 rooms with GBK names, E164 numbers and addresses.
std::vector<TAddrItem> Book() {
    std::vector<TAddrItem> rows(kEntries);
    for (int i = 0; i < kEntries; ++i) {
        TAddrEntryInfo& e = rows[static_cast<size_t>(i)].m_tEntryInfo;
        e.m_nEntryIdx = i;
        const std::string name = win32::WideToGbk(L"第" + std::to_wstring(i / 100 + 1) +
                                                  L"楼会议室" + std::to_wstring(i));
        std::snprintf(e.m_achName, sizeof e.m_achName, "%s", name.c_str());
        std::snprintf(e.m_achE164, sizeof e.m_achE164, "0571%06d", 100000 + i);
        std::snprintf(e.m_achIp, sizeof e.m_achIp, "10.1.%d.%d", i / 250, i % 250 + 1);
        rows[static_cast<size_t>(i)].m_strIndexKey = GetPinyinInitials(name);
    }
    return rows;
}

win32::POINT ToScreen(win32::HWND hwnd, int x, int y) {
    win32::POINT pt{x, y};
    win32::ClientToScreen(hwnd, &pt);
    return pt;
}

// The floor's step: the list scrolled and laid out alone, its area painted into the window's
// surface and copied to the SDL window at its place on the screen, and that area uploaded.
void FloorStep(DuiLib::CTouchListUI& list, DuiLib::CPaintManagerUI& pm, SDL_Window* window,
               win32::POINT origin, int dy) {
    const win32::SIZE pos = list.GetScrollPos();
    list.SetScrollPos(win32::SIZE{pos.cx, pos.cy + dy});
    const win32::RECT rc = list.GetPos();
    list.SetPos(rc, false);
    cairo_surface_t* surface = pm.GetBackingSurface();
    cairo_t* cr = cairo_create(surface);
    cairo_rectangle(cr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
    cairo_clip(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    pm.GetRoot()->DoPaint(cr, rc);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
        cairo_image_surface_get_data(surface), cairo_image_surface_get_width(surface),
        cairo_image_surface_get_height(surface), 32, cairo_image_surface_get_stride(surface),
        SDL_PIXELFORMAT_ARGB8888);
    SDL_Rect from{rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top};
    SDL_Rect to{origin.x + rc.left, origin.y + rc.top, from.w, from.h};
    SDL_BlitSurface(source, &from, SDL_GetWindowSurface(window), &to);
    SDL_FreeSurface(source);
    SDL_UpdateWindowSurfaceRects(window, &to, 1);
}

void BM_CallPageDrag(benchmark::State& state) {
    std::unique_ptr<CCountingDisplay> display = bench::OpenScreen<CCountingDisplay>();
    if (display == nullptr) {
        state.SkipWithError("no X display of 1920 by 1200");
        return;
    }
    win32::SetDisplayBackend(display.get());
    {
        pagebench::CPageBench bench;
        bench.AttachFakes();
        bench.Fakes().serverAddr.Set("GetTerminalList", std::vector<TUrlTerminal>{});
        bench.Open(L"AddrBookDlg");
        CAddrBookLogic* page = CAddrBookLogic::GetInstance();
        page->m_vecRootItem = Book();
        page->UpdateAddrList();
        bench.Pump();
        DuiLib::CPaintManagerUI& pm = *bench.Pm(L"AddrBookDlg");
        auto* list = static_cast<DuiLib::CTouchListUI*>(bench.Find(L"AddrBookDlg", L"AddrList"));
        const win32::HWND hwnd = pm.GetPaintWindow();
        list->ScrollToItem(kEntries / 2);  // room to drag either way
        bench.Pump();
        const win32::RECT rc = list->GetPos();
        const win32::POINT origin = ToScreen(hwnd, 0, 0);
        const int64_t listPx = static_cast<int64_t>(rc.right - rc.left) * (rc.bottom - rc.top);
        const int x = (rc.left + rc.right) / 2;
        int64_t maxStepPx = 0, presentedPx = 0;
        double uiUs = 0, floorUs = 0;
        int64_t steps = 0, wrongSteps = 0;
        int turn = 0;
        for (auto _ : state) {
            // Up the list (its content follows the finger up) or down it, by turns.
            const int dir = turn++ % 2 == 0 ? -1 : 1;
            int y = dir < 0 ? rc.bottom - 20 : rc.top + 20;
            win32::InjectMouse(win32::WM_MOUSEMOVE, ToScreen(hwnd, x, y));
            win32::InjectMouse(win32::WM_LBUTTONDOWN, ToScreen(hwnd, x, y));
            y += dir * 12;  // past the drag distance: the list takes the finger
            win32::InjectMouse(win32::WM_MOUSEMOVE, ToScreen(hwnd, x, y));
            bench.Pump();
            for (int i = 0; i < kSteps; ++i) {
                const int before = list->GetScrollPos().cy;
                const int64_t pixels = display->m_nPixels;
                y += dir * kStepPx;
                const double t0 = ThreadCpuUs();
                win32::InjectMouse(win32::WM_MOUSEMOVE, ToScreen(hwnd, x, y));
                pagebench::PumpKit();
                const double t1 = ThreadCpuUs();
                const int64_t stepPx = display->m_nPixels - pixels;
                if (list->GetScrollPos().cy != before - dir * kStepPx) ++wrongSteps;
                FloorStep(*list, pm, display->GetWindow(), origin, -dir * kStepPx);
                const double t2 = ThreadCpuUs();
                pagebench::PumpKit();  // what the floor's scroll left marked, untimed
                uiUs += t1 - t0;
                floorUs += t2 - t1;
                maxStepPx = std::max(maxStepPx, stepPx);
                presentedPx += stepPx;
                ++steps;
            }
            win32::InjectMouse(win32::WM_LBUTTONUP, ToScreen(hwnd, x, y));
            bench.Pump();
        }
        const auto n = static_cast<double>(steps);
        state.counters["step_px"] = static_cast<double>(maxStepPx);
        state.counters["mean_step_px"] = n > 0 ? static_cast<double>(presentedPx) / n : 0;
        state.counters["list_px"] = static_cast<double>(listPx);
        state.counters["ui_us"] = n > 0 ? uiUs / n : 0;
        state.counters["floor_ui_us"] = n > 0 ? floorUs / n : 0;
        state.counters["ratio"] = floorUs > 0 ? uiUs / floorUs : 0;
        state.counters["drag_ui_ms"] = n > 0 ? uiUs / n * kSteps / 1000.0 : 0;
        if (wrongSteps > 0)
            state.SkipWithError("a step did not move the list's content with the finger");
    }
    win32::SetDisplayBackend(nullptr);
}
BENCHMARK(BM_CallPageDrag)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunOnOwnXvfb(argc, argv);
}
