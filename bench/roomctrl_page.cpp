// One full frame of the room control window "RoomControlDlg" at 1920 by 1200 (the whole tree
// laid out again and painted into an image of the window's size), headless, beside a memcpy of
// the frame's bytes in the same loop. The counter "ratio" is the frame's time over the copy's.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "app/LogicRegistry.h"
#include "tests/app/shell_logic_util.h"
#include "app/UIDataMgr.h"
#include "duilib/PaintManagerUI.h"
#include "uiframe/AppFrame.h"
#include "uiframe/AppWindow.h"
#include "win32/codepage.h"
#include "win32/pump.h"
#include "win32/window.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

double Ns(SteadyClock::time_point start) {
    return static_cast<double>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(SteadyClock::now() - start).count());
}

void RoomCtrlFrameBesideMemcpy(benchmark::State& state) {
    DuiLib::CPaintManagerUI::SetResourcePath(
        win32::Utf8ToWide(std::string(ZEL_SOURCE_DIR) + "/skin/"));
    CUIDataMgr::GetInstance()->m_bPcVersion = 0;  // panel mode: no settings, nothing connects
    AppFrame::InitAppFrame(nullptr);
    RegisterLogics();
    apptest::ShellSlot().Provide();  // the shell without services leaves the windows alone
    AppFrame::IWindowManager* wm = AppFrame::IWindowManager::GetInstance();
    wm->ShowWindow(L"zel", true);
    win32::PumpUntilIdle();
    wm->ShowWindow(L"RoomControlDlg", true);
    win32::PumpUntilIdle();
    AppFrame::CAppWindow* window = wm->GetWindow(L"RoomControlDlg");
    if (window == nullptr) {
        state.SkipWithError("RoomControlDlg cannot be built");
        return;
    }
    DuiLib::CPaintManagerUI* pm = &window->GetPaintManager();
    win32::RECT rc{};
    win32::GetClientRect(window->GetHWND(), &rc);
    const int width = rc.right - rc.left;
    const int height = rc.bottom - rc.top;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    const size_t bytes =
        static_cast<size_t>(cairo_image_surface_get_stride(surface)) * static_cast<size_t>(height);
    std::vector<unsigned char> copy(bytes);
    double frame = 0;
    double memcopy = 0;
    for (auto _ : state) {
        auto start = SteadyClock::now();
        pm->UpdateLayout(rc, true);
        pm->PaintTo(cr, rc, rc);
        cairo_surface_flush(surface);
        frame += Ns(start);
        start = SteadyClock::now();
        std::memcpy(copy.data(), cairo_image_surface_get_data(surface), bytes);
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
        memcopy += Ns(start);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    const auto n = static_cast<double>(state.iterations());
    state.counters["frame_us"] = frame / n / 1000.0;
    state.counters["memcpy_us"] = memcopy / n / 1000.0;
    state.counters["ratio"] = memcopy > 0 ? frame / memcopy : 0.0;
    state.counters["width"] = width;
    state.counters["height"] = height;
}
BENCHMARK(RoomCtrlFrameBesideMemcpy)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
