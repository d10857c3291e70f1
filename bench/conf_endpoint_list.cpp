// The conference control panel's rebuild of its endpoint list: UpdateShowList over 192 endpoints
// of a server conference (half online, Chinese aliases), headless, beside the least work the
// same job needs in the same loop: a stable sort of 192 kept keys and 192 bare rows made and
// added to a list. Counters: the rebuild's and the floor's time, their ratio, and the rebuild
// against a 16.7 ms frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "app/CommonInterface.h"
#include "bench/conf_endpoints.h"
#include "app/CurlInterface.h"
#include "app/HZPYSearch.h"
#include "app/LogicRegistry.h"
#include "tests/app/shell_logic_util.h"
#include "app/UIDataMgr.h"
#include "duilib/ListUI.h"
#include "duilib/PaintManagerUI.h"
#include "protocol/qvxrecordutil.h"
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

void UpdateShowListBesideFloor(benchmark::State& state) {
    DuiLib::CPaintManagerUI::SetResourcePath(
        win32::Utf8ToWide(std::string(ZEL_SOURCE_DIR) + "/skin/"));
    CUIDataMgr::GetInstance()->m_bPcVersion = 0;
    AppFrame::InitAppFrame(nullptr);
    RegisterLogics();
    apptest::ShellSlot().Provide();  // the shell without services leaves the windows alone
    static pagebench::TBenchFakes fakes;
    fakes.WireSlots({});
    CCommonInterface::GetInstance()->AttachSession(&fakes.session);
    CCurlInterface::GetInstance()->AttachSession(&fakes.server);
    static TWQDovConfStatus status{};
    status.emState = em_CALL_CONNECTED;
    status.m_emCallType = emCallType_Conf;
    fakes.conf.Set("GetDovConfStatus", static_cast<const TWQDovConfStatus*>(&status));
    const std::vector<TUrlMtInfo> mts = BenchConfEndpoints(kEndpoints);
    fakes.serverConf.Set("GetConfMtList", mts);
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
    // The floor's list and keys, kept.
    DuiLib::CListUI floorList;
    std::vector<std::wstring> keys;
    for (const TUrlMtInfo& mt : mts) keys.push_back(GetPinyinInitials(QvxFieldText(mt.achAlias)));

    double rebuild = 0;
    double floor = 0;
    for (auto _ : state) {
        auto start = SteadyClock::now();
        panel->UpdateShowList();
        rebuild += Ns(start);
        fakes.serverConf.ClearCalls();

        start = SteadyClock::now();
        std::vector<size_t> order(keys.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return keys[a] < keys[b]; });
        floorList.RemoveAll();
        for (size_t i : order) {
            auto* row = new DuiLib::CListContainerElementUI();
            row->SetUserDataPtr(const_cast<TUrlMtInfo*>(&mts[i]));
            floorList.Add(row);
        }
        benchmark::DoNotOptimize(floorList.GetCount());
        floor += Ns(start);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["rebuild_us"] = rebuild / n / 1000.0;
    state.counters["floor_us"] = floor / n / 1000.0;
    state.counters["ratio"] = floor > 0 ? rebuild / floor : 0.0;
    state.counters["of_frame"] = rebuild / n / kFrameNs;
    state.counters["rows"] = static_cast<double>(panel->GetShowList().size());
}
BENCHMARK(UpdateShowListBesideFloor)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
