// The endpoint pickers of the panel's media tabs over a 192-endpoint server conference (half
// online, Chinese aliases), headless, each beside the least work the same job needs in the same
// loop without controls. The audio-mix tab: its selection page opened (the endpoints fetched, one
// row per online endpoint, the mix list redrawn), and one search keystroke (the rows rebuilt from
// the endpoints that match). Counters: the page's and the floor's time, their ratio, and the
// page against a 16.7 ms frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/CommonInterface.h"
#include "bench/conf_endpoints.h"
#include "app/CurlInterface.h"
#include "app/HZPYSearch.h"
#include "app/LogicRegistry.h"
#include "tests/app/shell_logic_util.h"
#include "app/UIDataMgr.h"
#include "duilib/EditUI.h"
#include "duilib/PaintManagerUI.h"
#include "protocol/qvxrecordutil.h"
#include "serverclient/urlconfctrlif.h"
#include "tests/ui/pagebench/BenchFakes.h"
#include "ui/media/ConfMixLogic.h"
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

struct TPanel {
    DuiLib::CPaintManagerUI* pm = nullptr;
    pagebench::TBenchFakes* fakes = nullptr;
};

// The panel shown on the audio-mix tab, the server's endpoints scripted; null pm when it cannot
// be built.
TPanel OpenPanel() {
    static TPanel panel;
    if (panel.pm != nullptr) return panel;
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
    fakes.serverConf.Set("GetConfMtList", BenchConfEndpoints(kEndpoints));
    AppFrame::IWindowManager* wm = AppFrame::IWindowManager::GetInstance();
    wm->ShowWindow(L"zel", true);
    win32::PumpUntilIdle();
    wm->ShowWindow(L"ConfCtrlDlg", true);
    win32::PumpUntilIdle();
    AppFrame::CAppWindow* window = wm->GetWindow(L"ConfCtrlDlg");
    if (window == nullptr || CConfMixLogic::GetInstance() == nullptr) return panel;
    panel.pm = &window->GetPaintManager();
    panel.fakes = &fakes;
    return panel;
}

// The floor of both: the endpoints copied out of the server client.
std::vector<TUrlMtInfo> Fetch(pagebench::TBenchFakes& fakes) {
    std::vector<TUrlMtInfo> mts;
    static_cast<CUrlConfCtrlIF&>(fakes.serverConf).GetConfMtList(&mts);
    return mts;
}

void MixPickerOpenBesideFloor(benchmark::State& state) {
    const TPanel panel = OpenPanel();
    if (panel.pm == nullptr) {
        state.SkipWithError("ConfCtrlDlg cannot be built");
        return;
    }
    DuiLib::CControlUI* add = panel.pm->FindControl(L"BtnAddMix");
    double page = 0;
    double floor = 0;
    for (auto _ : state) {
        auto start = SteadyClock::now();
        panel.pm->SendNotify(add, L"click");
        page += Ns(start);
        panel.fakes->serverConf.ClearCalls();

        start = SteadyClock::now();
        const std::vector<TUrlMtInfo> mts = Fetch(*panel.fakes);
        std::vector<size_t> rows;
        for (size_t i = 0; i < mts.size(); ++i)
            if (mts[i].wOnline != 0) rows.push_back(i);
        benchmark::DoNotOptimize(rows.data());
        floor += Ns(start);
        panel.fakes->serverConf.ClearCalls();
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["page_us"] = page / n / 1000.0;
    state.counters["floor_us"] = floor / n / 1000.0;
    state.counters["ratio"] = floor > 0 ? page / floor : 0.0;
    state.counters["of_frame"] = page / n / kFrameNs;
}
BENCHMARK(MixPickerOpenBesideFloor)->Unit(benchmark::kMillisecond);

void MixPickerKeystrokeBesideFloor(benchmark::State& state) {
    const TPanel panel = OpenPanel();
    if (panel.pm == nullptr) {
        state.SkipWithError("ConfCtrlDlg cannot be built");
        return;
    }
    panel.pm->SendNotify(panel.pm->FindControl(L"BtnAddMix"), L"click");
    DuiLib::CControlUI* edit = panel.pm->FindControl(L"EdtMixSearch");
    const std::vector<TUrlMtInfo> mts = Fetch(*panel.fakes);
    std::vector<std::wstring> aliases;
    for (const TUrlMtInfo& mt : mts)
        aliases.push_back(win32::GbkToWide(std::string(QvxFieldText(mt.achAlias))));
    // One keystroke each way: "z" (the 张 and 赵 rows by their initials) and back to empty.
    const wchar_t* const texts[] = {L"z", L"zh"};
    size_t k = 0;
    double page = 0;
    double floor = 0;
    for (auto _ : state) {
        const wchar_t* text = texts[k++ % 2];
        auto start = SteadyClock::now();
        edit->SetText(text);
        page += Ns(start);

        start = SteadyClock::now();
        std::vector<size_t> rows;
        for (size_t i = 0; i < mts.size(); ++i)
            if (mts[i].wOnline != 0 && IsMatch(text, aliases[i])) rows.push_back(i);
        benchmark::DoNotOptimize(rows.data());
        floor += Ns(start);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["page_us"] = page / n / 1000.0;
    state.counters["floor_us"] = floor / n / 1000.0;
    state.counters["ratio"] = floor > 0 ? page / floor : 0.0;
    state.counters["of_frame"] = page / n / kFrameNs;
}
BENCHMARK(MixPickerKeystrokeBesideFloor)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
