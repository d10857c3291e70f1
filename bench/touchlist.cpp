// The touch list's placement and finger scrolling, each beside the kit's tile layout doing
// the same with the same items in the same run: SetPos of 5,000 items with packed and with
// automatic placement, and one finger-scroll step of a window (scroll, layout, paint). The
// counter "ratio" is the touch list's time over the tile layout's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "duilib/ListUI.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/TileLayoutUI.h"
#include "duilib/TouchListUI.h"
#include "duilib/WindowWnd.h"
#include "win32/win32.h"

using namespace DuiLib;
using SteadyClock = std::chrono::steady_clock;

namespace {

constexpr int kItems = 5000;
constexpr int kColumns = 3;
const RECT kArea{0, 0, 800, 600};

// Fills a container with rows of fixed size, as the pages fill their grids.
void Fill(CContainerUI& container) {
    for (int i = 0; i < kItems; ++i) {
        auto* row = new CListContainerElementUI;
        row->SetFixedWidth(100 + (i % 3) * 40);
        row->SetFixedHeight(40);
        row->SetBkColor(0xFF000000u | static_cast<DWORD>(i * 2654435761u & 0xFFFFFF));
        container.Add(row);
    }
}

// Times one call, in nanoseconds.
template <typename F>
double TimeNs(F&& f) {
    auto start = SteadyClock::now();
    f();
    return static_cast<double>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(SteadyClock::now() - start).count());
}

void Report(benchmark::State& state, double touchNs, double tileNs) {
    auto n = static_cast<double>(state.iterations());
    state.counters["touch_us"] = touchNs / n / 1000.0;
    state.counters["tile_us"] = tileNs / n / 1000.0;
    state.counters["ratio"] = tileNs > 0 ? touchNs / tileNs : 0.0;
}

void SetPosBeside(benchmark::State& state, bool autoLayout) {
    CTouchListUI list;
    list.SetColumns(kColumns);
    list.SetAutoLayout(autoLayout);
    CTileLayoutUI tile;
    tile.SetColumns(kColumns);
    Fill(list);
    Fill(tile);
    double touchNs = 0, tileNs = 0;
    for (auto _ : state) {
        touchNs += TimeNs([&] { list.SetPos(kArea, false); });
        tileNs += TimeNs([&] { tile.SetPos(kArea, false); });
    }
    Report(state, touchNs, tileNs);
}

void BM_SetPosPacked(benchmark::State& state) {
    SetPosBeside(state, false);
}
void BM_SetPosAutomatic(benchmark::State& state) {
    SetPosBeside(state, true);
}

// A headless kit window whose whole client area is one container.
class BenchWindow : public CWindowWnd {
public:
    explicit BenchWindow(CContainerUI* root) : m_root(root) {}
    CPaintManagerUI pm;

protected:
    const wchar_t* GetWindowClassName() const override { return L"ZelTouchListBench"; }
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override {
        if (uMsg == win32::WM_CREATE) {
            pm.Init(m_hWnd);
            pm.AttachDialog(m_root);
            return 0;
        }
        LRESULT lRes = 0;
        if (pm.MessageHandler(uMsg, wParam, lParam, lRes)) return lRes;
        return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
    }

private:
    CContainerUI* m_root;
};

// One step of a finger drag: the list scrolls by 20 pixels, is laid out and painted.
void BM_FingerScrollStep(benchmark::State& state) {
    auto* list = new CTouchListUI;
    list->SetColumns(kColumns);
    auto* tile = new CTileLayoutUI;
    tile->SetColumns(kColumns);
    Fill(*list);
    Fill(*tile);
    BenchWindow touchWindow(list), tileWindow(tile);
    for (BenchWindow* w : {&touchWindow, &tileWindow}) {
        w->Create(nullptr, L"bench", win32::WS_POPUP | win32::WS_VISIBLE, 0, 0, 0, 800, 600);
        w->pm.PaintPending();
    }
    auto step = [](CContainerUI* c, BenchWindow& w) {
        SIZE pos = c->GetScrollPos();
        int next = pos.cy + 20 > c->GetScrollRange().cy ? 0 : pos.cy + 20;
        c->SetScrollPos(SIZE{pos.cx, next});
        w.pm.PaintPending();
    };
    double touchNs = 0, tileNs = 0;
    for (auto _ : state) {
        touchNs += TimeNs([&] { step(list, touchWindow); });
        tileNs += TimeNs([&] { step(tile, tileWindow); });
    }
    Report(state, touchNs, tileNs);
    for (BenchWindow* w : {&touchWindow, &tileWindow}) win32::DestroyWindow(w->GetHWND());
    win32::PumpUntilIdle();
}

}  // namespace

BENCHMARK(BM_SetPosPacked)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SetPosAutomatic)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FingerScrollStep)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
