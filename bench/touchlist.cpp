// The touch list's placement and finger scrolling, each beside the kit's tile layout doing
// the same with the same items in the same run: SetPos of 5,000 items with packed and with
// automatic placement, and one finger-scroll step of a window (scroll, layout, paint). The
// counter "ratio" is the touch list's time over the tile layout's.
//
// Bound rows (a page's 5,000 entries held as data, rows made only for the view), with rows of
// twelve controls like the address book's: one rebuild of the list shown and painted, made one
// row per entry ("perentry_us", the mean), with bound rows ("bound_us") and the floor
// ("floor_us": the texts of the bound list's rows on the screen set and the screen painted, the
// rows kept where they are), each of these two its least time; "ratio" is bound over floor, a
// little above 1 (1.00 to 1.03): the bound rows add only their bookkeeping to the painting. The
// heap the list holds per entry either way ("perentry_bytes", "bound_bytes": bytes in use after a
// fill less before, over 5,000).
//
// Every side is timed on the thread's processor clock: the work is the UI thread's alone, and a
// loaded machine that takes the processor away in the middle of one side (the wall clock gave
// the floor twice the bound rows' time in some runs) does not stretch it.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "bench/thread_cpu.h"
#include "duilib/ButtonUI.h"
#include "duilib/CheckBoxUI.h"
#include "duilib/HorizontalLayoutUI.h"
#include "duilib/LabelUI.h"
#include "duilib/ListUI.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/TileLayoutUI.h"
#include "duilib/TouchListUI.h"
#include "duilib/WindowWnd.h"
#include "win32/win32.h"

using namespace DuiLib;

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

// Times one call on the thread's processor clock, in nanoseconds.
template <typename F>
double TimeNs(F&& f) {
    const double start = benchcpu::ThreadCpuNs();
    f();
    return benchcpu::ThreadCpuNs() - start;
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

// A row as the address book draws one: twelve controls, four of them texts.
CControlUI* MakeBookRow() {
    auto* row = new CListContainerElementUI;
    row->SetFixedHeight(72);
    auto* line = new CHorizontalLayoutUI;
    row->Add(line);
    line->Add(new CControlUI);
    line->Add(new CControlUI);
    line->Add(new CLabelUI);
    auto* info = new CHorizontalLayoutUI;
    line->Add(info);
    for (int i = 0; i < 3; ++i) info->Add(new CLabelUI);
    row->Add(new CCheckBoxUI);
    row->Add(new CButtonUI);
    row->Add(new CButtonUI);
    return row;
}

struct TBookEntry {
    std::wstring name, e164, ip;
};

std::vector<TBookEntry> BookEntries() {
    std::vector<TBookEntry> entries;
    for (int i = 0; i < kItems; ++i)
        entries.push_back(
            {L"\u4f1a\u8bae\u5ba4 " + std::to_wstring(i), L"0571" + std::to_wstring(100000 + i),
             L"10.0." + std::to_wstring(i / 250) + L"." + std::to_wstring(i % 250 + 1)});
    return entries;
}

void BindBookRow(CControlUI* row, const TBookEntry& e) {
    auto* line = static_cast<CContainerUI*>(static_cast<CContainerUI*>(row)->GetItemAt(0));
    line->GetItemAt(2)->SetText(e.name);
    auto* info = static_cast<CContainerUI*>(line->GetItemAt(3));
    info->GetItemAt(0)->SetText(e.name);
    info->GetItemAt(1)->SetText(e.e164);
    info->GetItemAt(2)->SetText(e.ip);
}

// Every row made and added, as the pages did.
void FillPerEntry(CTouchListUI& list, const std::vector<TBookEntry>& entries) {
    list.RemoveAll();
    for (const TBookEntry& e : entries) {
        CControlUI* row = MakeBookRow();
        list.Add(row);
        BindBookRow(row, e);
    }
}

size_t HeapInUse() {
    return mallinfo2().uordblks;
}

void BM_RebuildOf5000Entries(benchmark::State& state) {
    const std::vector<TBookEntry> entries = BookEntries();
    CRowBinder binder(
        MakeBookRow,
        [&entries](CControlUI* row, int n) { BindBookRow(row, entries[static_cast<size_t>(n)]); },
        [](int n) { return std::to_string(n); });
    auto* perEntry = new CTouchListUI;
    auto* bound = new CTouchListUI;
    BenchWindow perEntryWindow(perEntry), boundWindow(bound);
    for (BenchWindow* w : {&perEntryWindow, &boundWindow})
        w->Create(nullptr, L"bench", win32::WS_POPUP | win32::WS_VISIBLE, 0, 0, 0, 800, 600);
    bound->SetBoundRows(&binder, kItems);
    boundWindow.pm.PaintPending();
    // The bound rows and the floor take about the same time (painting the screen is nearly all
    // of either), so the floor works on the bound list's own rows in its own window (another
    // window's surface and controls alone made a tenth of a difference either way), each side
    // is timed kRounds times an iteration, taking turns, and each side's least time counts: what
    // the machine adds to a timing only lengthens it.
    constexpr int kRounds = 20;
    double perEntryNs = 0;
    double boundNs = std::numeric_limits<double>::max(), floorNs = boundNs;
    for (auto _ : state) {
        perEntryNs += TimeNs([&] {
            FillPerEntry(*perEntry, entries);
            perEntryWindow.pm.PaintPending();
        });
        for (int round = 0; round < kRounds; ++round) {
            boundNs = std::min(boundNs, TimeNs([&] {
                                   bound->SetBoundRows(&binder, kItems);
                                   boundWindow.pm.PaintPending();
                               }));
            floorNs =
                std::min(floorNs, TimeNs([&] {
                             for (int i = 0; i < bound->GetCount(); ++i)
                                 BindBookRow(bound->GetItemAt(i), entries[static_cast<size_t>(i)]);
                             bound->Invalidate();
                             boundWindow.pm.PaintPending();
                         }));
        }
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["perentry_us"] = perEntryNs / n / 1000.0;
    state.counters["bound_us"] = boundNs / 1000.0;
    state.counters["floor_us"] = floorNs / 1000.0;
    state.counters["ratio"] = floorNs > 0 ? boundNs / floorNs : 0.0;
    state.counters["bound_rows"] = bound->GetCount();
    if (bound->GetCount() == 0 || perEntry->GetCount() != kItems)
        state.SkipWithError("the bound list made no row, or the other did not list every entry");
    for (BenchWindow* w : {&perEntryWindow, &boundWindow}) win32::DestroyWindow(w->GetHWND());
    win32::PumpUntilIdle();
}

void BM_HeapPerEntry(benchmark::State& state) {
    const std::vector<TBookEntry> entries = BookEntries();
    CRowBinder binder(
        MakeBookRow,
        [&entries](CControlUI* row, int n) { BindBookRow(row, entries[static_cast<size_t>(n)]); },
        [](int n) { return std::to_string(n); });
    double perEntryBytes = 0, boundBytes = 0;
    for (auto _ : state) {
        {
            auto* list = new CTouchListUI;
            BenchWindow w(list);
            w.Create(nullptr, L"bench", win32::WS_POPUP | win32::WS_VISIBLE, 0, 0, 0, 800, 600);
            const size_t before = HeapInUse();
            FillPerEntry(*list, entries);
            w.pm.PaintPending();
            perEntryBytes += static_cast<double>(HeapInUse() - before) / kItems;
            win32::DestroyWindow(w.GetHWND());
            win32::PumpUntilIdle();
        }
        {
            auto* list = new CTouchListUI;
            BenchWindow w(list);
            w.Create(nullptr, L"bench", win32::WS_POPUP | win32::WS_VISIBLE, 0, 0, 0, 800, 600);
            const size_t before = HeapInUse();
            list->SetBoundRows(&binder, kItems);
            w.pm.PaintPending();
            boundBytes += static_cast<double>(HeapInUse() - before) / kItems;
            win32::DestroyWindow(w.GetHWND());
            win32::PumpUntilIdle();
        }
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["perentry_bytes"] = perEntryBytes / n;
    state.counters["bound_bytes"] = boundBytes / n;
}

}  // namespace

BENCHMARK(BM_RebuildOf5000Entries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeapPerEntry)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SetPosPacked)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SetPosAutomatic)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FingerScrollStep)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
