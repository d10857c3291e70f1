// The conference control panel's rebuild of its endpoint list: UpdateShowList over 192 endpoints
// of a server conference (half online, Chinese aliases), headless, beside the least work the
// same job needs in the same loop: a stable sort of 192 kept keys and as many bare rows as the
// page makes (those in view, "rows"; the page binds rows to the entries in view only) made and
// added to a list. Counters: the rebuild's and the floor's time and allocations, their ratios,
// and the rebuild against a 16.7 ms frame. A rebuild that lists fewer than the 192 endpoints or
// makes no row fails the benchmark.
//
// The server client's list reaches the panel shared, as the console's server client hands it
// out (no copy per read). The rebuild keeps and reuses its list-sized buffers: the two modes
// this benchmark used to show (0.2 ms or 2-4 ms a run) were the C library's heap, which gave
// the memory of the rebuild's transient list copies (184 KB each here) back to the system when
// they lay at the top of the heap and took it again, page by page, at the next rebuild.
//
// The rows come from the control factory, which builds them from the template it read once.
// In the same loop the rebuild runs again with every row parsed from the template's document
// (the factory's former way): "parsed_us", "parsed_allocs" and "parsed_ratio" (parsed against
// kept, time).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/CommonInterface.h"
#include "bench/alloc_counter.h"
#include "bench/conf_endpoints.h"
#include "app/CurlInterface.h"
#include "app/HZPYSearch.h"
#include "app/LogicRegistry.h"
#include "tests/app/shell_logic_util.h"
#include "app/UIDataMgr.h"
#include "duilib/DialogBuilder.h"
#include "duilib/ListUI.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/TouchListUI.h"
#include "protocol/qvxrecordutil.h"
#include "tests/common/page_demo.h"
#include "tests/ui/pagebench/BenchFakes.h"
#include "ui/conference/ConfCtrlLogic.h"
#include "uiframe/AppFrame.h"
#include "uiframe/AppWindow.h"
#include "win32/codepage.h"
#include "win32/pump.h"

namespace {

using SteadyClock = std::chrono::steady_clock;
constexpr int kEndpoints = 192;
constexpr double kFrameNs = 16.7e6;

double Ns(SteadyClock::time_point start) {
    return static_cast<double>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(SteadyClock::now() - start).count());
}

// Stands in for the console's control factory: hands over to it, or, while bParse is set,
// parses every row from the template's element of "subcontrol.xml".
class CSwitchFactory : public AppFrame::IControlFactory {
public:
    explicit CSwitchFactory(AppFrame::IControlFactory* kept) : m_pKept(kept) {}
    DuiLib::CControlUI* CreateControl(std::wstring_view name) override {
        if (!bParse) return m_pKept->CreateControl(name);
        DuiLib::CMarkupNode node =
            AppFrame::IDocManager::GetInstance()->GetNode(AppFrame::kSubControlXml, name);
        if (!node.IsValid()) return nullptr;
        DuiLib::CDialogBuilder builder;
        return builder.Parse(node);
    }
    bool bParse = false;

private:
    AppFrame::IControlFactory* m_pKept;
};

// The server client's conference controller with its endpoint list shared, as the console's
// hands it out.
class CSharedListConf : public pagebench::FakeUrlConfCtrlIF {
public:
    TUrlMtListSnapshot GetConfMtSnapshot() override { return m_pList; }
    TUrlMtListSnapshot m_pList;
};

void UpdateShowListBesideFloor(benchmark::State& state) {
    DuiLib::CPaintManagerUI::SetResourcePath(
        win32::Utf8ToWide(std::string(ZEL_SOURCE_DIR) + "/skin/"));
    CUIDataMgr::GetInstance()->m_bPcVersion = 0;
    AppFrame::InitAppFrame(nullptr);
    // Made after the console's factory, so it is the one the pages reach (for the process).
    static CSwitchFactory* factory = new CSwitchFactory(AppFrame::IControlFactory::GetInstance());
    RegisterLogics();
    apptest::ShellSlot().Provide();  // the shell without services leaves the windows alone
    static pagebench::TBenchFakes fakes;
    pagedemo::AttachFakesInCall(fakes);
    const std::vector<TUrlMtInfo> mts = BenchConfEndpoints(kEndpoints);
    static CSharedListConf shared;
    shared.m_pList = std::make_shared<const std::vector<TUrlMtInfo>>(mts);
    shared.Set("GetConfMtList", mts);
    fakes.server.Set("GetConfCtrlIF", static_cast<CUrlConfCtrlIF*>(&shared));
    CCurlInterface::GetInstance()->AttachSession(&fakes.server);
    AppFrame::IWindowManager* wm = AppFrame::IWindowManager::GetInstance();
    wm->ShowWindow(L"zel", true);
    win32::PumpUntilIdle();
    wm->ShowWindow(L"ConfCtrlDlg", true);
    win32::PumpUntilIdle();
    CConfCtrlLogic* panel = CConfCtrlLogic::GetInstance();
    AppFrame::CAppWindow* window = wm->GetWindow(L"ConfCtrlDlg");
    if (panel == nullptr || window == nullptr) {
        state.SkipWithError("ConfCtrlDlg cannot be built");
        return;
    }
    // The floor's list and keys, kept; it makes as many rows as the page's list holds after a
    // rebuild (the entries in view).
    DuiLib::CControlUI* found = window->GetPaintManager().FindControl(ConfCtrlName(nmConfDovList));
    auto* pageList = found != nullptr
                         ? static_cast<DuiLib::CTouchListUI*>(found->GetInterface(L"TouchList"))
                         : nullptr;
    panel->UpdateShowList();
    const size_t rows = pageList != nullptr ? static_cast<size_t>(pageList->GetCount()) : 0;
    if (rows == 0 || panel->GetShowList().size() != mts.size()) {
        state.SkipWithError("the rebuild made no row or did not list every endpoint");
        return;
    }
    DuiLib::CListUI floorList;
    std::vector<std::wstring> keys;
    for (const TUrlMtInfo& mt : mts) keys.push_back(GetPinyinInitials(QvxFieldText(mt.achAlias)));

    double rebuild = 0;
    double floor = 0;
    double parsed = 0;
    uint64_t rebuildAllocs = 0;
    uint64_t floorAllocs = 0;
    uint64_t parsedAllocs = 0;
    for (auto _ : state) {
        uint64_t allocs = benchalloc::Allocations();
        auto start = SteadyClock::now();
        panel->UpdateShowList();
        rebuild += Ns(start);
        rebuildAllocs += benchalloc::Allocations() - allocs;
        shared.ClearCalls();

        factory->bParse = true;
        allocs = benchalloc::Allocations();
        start = SteadyClock::now();
        panel->UpdateShowList();
        parsed += Ns(start);
        parsedAllocs += benchalloc::Allocations() - allocs;
        factory->bParse = false;
        shared.ClearCalls();

        allocs = benchalloc::Allocations();
        start = SteadyClock::now();
        std::vector<size_t> order(keys.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return keys[a] < keys[b]; });
        floorList.RemoveAll();
        for (size_t r = 0; r < rows; ++r) {
            auto* row = new DuiLib::CListContainerElementUI();
            row->SetUserDataPtr(const_cast<TUrlMtInfo*>(&mts[order[r]]));
            floorList.Add(row);
        }
        benchmark::DoNotOptimize(floorList.GetCount());
        floor += Ns(start);
        floorAllocs += benchalloc::Allocations() - allocs;
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["rebuild_us"] = rebuild / n / 1000.0;
    state.counters["floor_us"] = floor / n / 1000.0;
    state.counters["ratio"] = floor > 0 ? rebuild / floor : 0.0;
    state.counters["of_frame"] = rebuild / n / kFrameNs;
    state.counters["allocs"] = static_cast<double>(rebuildAllocs) / n;
    state.counters["floor_allocs"] = static_cast<double>(floorAllocs) / n;
    state.counters["allocs_ratio"] =
        floorAllocs > 0 ? static_cast<double>(rebuildAllocs) / static_cast<double>(floorAllocs)
                        : 0.0;
    state.counters["parsed_us"] = parsed / n / 1000.0;
    state.counters["parsed_allocs"] = static_cast<double>(parsedAllocs) / n;
    state.counters["parsed_ratio"] = rebuild > 0 ? parsed / rebuild : 0.0;
    state.counters["entries"] = static_cast<double>(panel->GetShowList().size());
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(UpdateShowListBesideFloor)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
