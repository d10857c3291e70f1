// The endpoint pickers of the panel's media tabs over a 192-endpoint server conference (half
// online, Chinese aliases), headless, each beside the least work the same job needs in the same
// loop without controls: the audio-mix, poll and roll-call selection pages opened (the endpoints
// fetched, one row per online endpoint) and the composition's room picker rebuilt by the
// endpoint-list refresh; then one search keystroke in each (the rows rebuilt from the endpoints
// that match). Counters: the page's and the floor's time, their ratio, and the page against a
// 16.7 ms frame.
#include <benchmark/benchmark.h>

#include <array>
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
#include "duilib/ContainerUI.h"
#include "duilib/EditUI.h"
#include "duilib/PaintManagerUI.h"
#include "protocol/qvxrecordutil.h"
#include "serverclient/urlconfctrlif.h"
#include "tests/common/notify.h"
#include "tests/common/page_demo.h"
#include "tests/ui/pagebench/BenchFakes.h"
#include "protocol/uimsgid.h"
#include "ui/media/ConfMixLogic.h"
#include "ui/media/VideoMixLogic.h"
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
    pagedemo::AttachFakesInCall(fakes);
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

// One picker of a media tab: how it is filled from the server's endpoints (a button that opens
// it, or the endpoint-list refresh for the composition's picker, which keeps its page) and its
// search box.
struct TPicker {
    const wchar_t* open;  // the button that opens and fills it; null: the list refresh
    const wchar_t* search;
    const wchar_t* list;  // its rows
    bool bOnlineOnly;     // offline endpoints get no row (the poll shows them, disabled)
};
constexpr TPicker kMixPicker{L"BtnAddMix", L"EdtMixSearch", L"MixDovConfList", true};
constexpr TPicker kPollPicker{L"BtnAddPoll", L"EdtPSearch", L"PollDovConfList", false};
constexpr TPicker kRollPicker{L"BtnRollAdd", L"EdtRollPSearch", L"RollDovConfList", true};
constexpr TPicker kVidMixPicker{nullptr, L"EdtVidMixSearch", L"VidMixDovConfList", true};

void Fill(const TPanel& panel, const TPicker& picker) {
    if (picker.open != nullptr) {
        zel_test::NotifyMayRemove(*panel.pm, panel.pm->FindControl(picker.open), L"click");
        return;
    }
    bool handled = false;
    (void)CVideoMixLogic::GetInstance()->MessageHandler(UI_REFRESH_DOV_LIST, 0, 0, handled);
}

// The rows the picker shows (the counter "rows", to see that the page did the whole job).
double Rows(const TPanel& panel, const TPicker& picker) {
    DuiLib::CControlUI* c = panel.pm->FindControl(picker.list);
    auto* list =
        c != nullptr ? static_cast<DuiLib::CContainerUI*>(c->GetInterface(L"Container")) : nullptr;
    return list != nullptr ? static_cast<double>(list->GetCount()) : -1.0;
}

void Report(benchmark::State& state, double page, double floor) {
    const auto n = static_cast<double>(state.iterations());
    state.counters["page_us"] = page / n / 1000.0;
    state.counters["floor_us"] = floor / n / 1000.0;
    state.counters["ratio"] = floor > 0 ? page / floor : 0.0;
    state.counters["of_frame"] = page / n / kFrameNs;
}

// The picker filled with one row per endpoint it offers, beside the endpoints fetched and the
// offered ones picked out.
void PickerFillBesideFloor(benchmark::State& state, TPicker picker) {
    const TPanel panel = OpenPanel();
    if (panel.pm == nullptr) {
        state.SkipWithError("ConfCtrlDlg cannot be built");
        return;
    }
    double page = 0;
    double floor = 0;
    for (auto _ : state) {
        auto start = SteadyClock::now();
        Fill(panel, picker);
        page += Ns(start);
        panel.fakes->serverConf.ClearCalls();

        start = SteadyClock::now();
        const std::vector<TUrlMtInfo> mts = Fetch(*panel.fakes);
        std::vector<size_t> rows;
        for (size_t i = 0; i < mts.size(); ++i)
            if (!picker.bOnlineOnly || mts[i].wOnline != 0) rows.push_back(i);
        benchmark::DoNotOptimize(rows.data());
        floor += Ns(start);
        panel.fakes->serverConf.ClearCalls();
    }
    state.counters["rows"] = Rows(panel, picker);
    Report(state, page, floor);
}
BENCHMARK_CAPTURE(PickerFillBesideFloor, Mix, kMixPicker)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PickerFillBesideFloor, Poll, kPollPicker)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PickerFillBesideFloor, Roll, kRollPicker)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PickerFillBesideFloor, VidMix, kVidMixPicker)->Unit(benchmark::kMillisecond);

// One search keystroke in the open picker (the rows rebuilt from the endpoints that match),
// beside the same filter over the endpoints without controls.
void PickerKeystrokeBesideFloor(benchmark::State& state, TPicker picker) {
    const TPanel panel = OpenPanel();
    if (panel.pm == nullptr) {
        state.SkipWithError("ConfCtrlDlg cannot be built");
        return;
    }
    Fill(panel, picker);
    DuiLib::CControlUI* edit = panel.pm->FindControl(picker.search);
    if (edit == nullptr) {
        state.SkipWithError("no search box");
        return;
    }
    const std::vector<TUrlMtInfo> mts = Fetch(*panel.fakes);
    // Each picker matches the alias, the E164 and the IP text.
    std::vector<std::array<std::wstring, 3>> fields;
    for (const TUrlMtInfo& mt : mts)
        fields.push_back({win32::GbkToWide(std::string(QvxFieldText(mt.achAlias))),
                          win32::GbkToWide(std::string(QvxFieldText(mt.achE164))),
                          win32::GbkToWide(std::string(QvxFieldText(mt.achIp)))});
    // One keystroke each way: "z" (the 张 and 赵 rows by their initials) and "zh".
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
            if ((!picker.bOnlineOnly || mts[i].wOnline != 0) &&
                (IsMatch(text, fields[i][0]) || IsMatch(text, fields[i][1]) ||
                 IsMatch(text, fields[i][2])))
                rows.push_back(i);
        benchmark::DoNotOptimize(rows.data());
        floor += Ns(start);
    }
    state.counters["rows"] = Rows(panel, picker);
    edit->SetText(L"");
    Report(state, page, floor);
}
BENCHMARK_CAPTURE(PickerKeystrokeBesideFloor, Mix, kMixPicker)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PickerKeystrokeBesideFloor, Poll, kPollPicker)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PickerKeystrokeBesideFloor, Roll, kRollPicker)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PickerKeystrokeBesideFloor, VidMix, kVidMixPicker)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
