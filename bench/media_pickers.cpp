// The endpoint pickers of the panel's media tabs over a 192-endpoint server conference (half
// online, Chinese aliases), headless, each beside the least work the same job needs in the same
// loop without controls: the audio-mix, poll and roll-call selection pages opened (the endpoints
// fetched, one row per online endpoint) and the composition's room picker rebuilt by the
// endpoint-list refresh; then one search keystroke in each (the rows rebuilt from the endpoints
// that match). Counters: the page's and the floor's time, their ratio, and the page against a
// 16.7 ms frame.
//
// PickerRebuildBesideFloor: each of the five room pickers (discussion, audio mix, poll, roll call,
// composition) open on its tab with every room of a conference of 192 or 1,024 rooms online, and
// one room-list notice (UI_REFRESH_DOV_LIST) to the tab: its rebuild, the list laid out as the
// next paint lays it out and the rows let go of deleted; beside the rooms copied out of the client
// and the offered ones picked out. Counters as above, the rows made ("rows") and the heap the
// picker keeps per listed room
// ("heap_per_entry_bytes": its rows and its copies of the rooms, over an empty conference).
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <array>
#include <chrono>
#include <string>
#include <thread>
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
#include "duilib/SlideTabLayoutUI.h"
#include "duilib/TouchListUI.h"
#include "protocol/qvxrecordutil.h"
#include "serverclient/urlconfctrlif.h"
#include "tests/common/notify.h"
#include "tests/common/page_demo.h"
#include "tests/ui/pagebench/BenchFakes.h"
#include "protocol/uimsgid.h"
#include "ui/media/AudMixLogic.h"
#include "ui/media/ConfMixLogic.h"
#include "ui/media/ConfPollLogic.h"
#include "ui/media/ConfRollLogic.h"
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

// ---- one rebuild of an open picker on a room-list notice ----------------------------------------

// A picker of a tab: the panel's page, how it is opened, its list, the tab's logic, and whether
// it lists the terminal's rooms (the discussion) rather than the server's endpoints.
struct TRebuildPicker {
    int tab;
    const wchar_t* open;  // the button that opens it; null: its page is shown
    const wchar_t* page;
    const wchar_t* list;
    AppFrame::CNotifyUIImpl* (*logic)();
    bool bTerminalRooms;
};
constexpr TRebuildPicker kDiscussRebuild{
    10,
    L"BtnAdd",
    L"PageDiscSelConfList",
    L"OnlinDovConfList",
    []() -> AppFrame::CNotifyUIImpl* { return CAudMixLogic::GetInstance(); },
    true};
constexpr TRebuildPicker kMixRebuild{
    1,
    L"BtnAddMix",
    L"PageMixSelConfList",
    L"MixDovConfList",
    []() -> AppFrame::CNotifyUIImpl* { return CConfMixLogic::GetInstance(); },
    false};
constexpr TRebuildPicker kPollRebuild{
    3,
    L"BtnAddPoll",
    L"PagePollSelConfList",
    L"PollDovConfList",
    []() -> AppFrame::CNotifyUIImpl* { return CConfPollLogic::GetInstance(); },
    false};
constexpr TRebuildPicker kRollRebuild{
    11,
    L"BtnRollAdd",
    L"PageRollSelConfList",
    L"RollDovConfList",
    []() -> AppFrame::CNotifyUIImpl* { return CConfRollLogic::GetInstance(); },
    false};
constexpr TRebuildPicker kVidMixRebuild{
    2,
    nullptr,
    L"PageVidMixSelConfList",
    L"VidMixDovConfList",
    []() -> AppFrame::CNotifyUIImpl* { return CVideoMixLogic::GetInstance(); },
    false};

// The conference of n rooms, every one online: the server's endpoints and the terminal's record.
void SetRooms(pagebench::TBenchFakes& fakes, int n) {
    std::vector<TUrlMtInfo> mts = BenchConfEndpoints(n);
    TQemConfInfo conf;
    conf.m_wConfID = 7;
    for (TUrlMtInfo& mt : mts) {
        mt.wOnline = 1;
        TDovInfo dov{};
        dov.m_wEpID = static_cast<uint16_t>(conf.m_vecDovList.size() + 1);
        QvxSetText(dov.m_achRoomName, QvxFieldText(mt.achAlias));
        dov.m_wSpeakerNum = 1;
        dov.m_bOnline = 1;
        dov.m_emEpType = static_cast<EmWQEndpointType>(1);
        conf.m_vecDovList.push_back(dov);
    }
    for (uint16_t& id : conf.m_tAuxMixList.m_awList) id = 0xFFFF;
    fakes.serverConf.Set("GetConfMtList", mts);
    fakes.qem.Set("GetConfInfo", conf);
}

// The tab in front once its slide has run (real time), and the picker open and laid out.
bool OpenPicker(const TPanel& panel, const TRebuildPicker& picker) {
    pagedemo::ShowPanelTab(*panel.pm, picker.tab);
    auto* slide = static_cast<DuiLib::CSlideTabLayoutUI*>(
        panel.pm->FindControl(L"ConfCtrlSlideTab")->GetInterface(L"SlideTabLayout"));
    const auto end = SteadyClock::now() + std::chrono::seconds(3);
    do {
        win32::PumpUntilIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (slide->IsSliding() && SteadyClock::now() < end);
    if (picker.open != nullptr)
        zel_test::NotifyMayRemove(*panel.pm, panel.pm->FindControl(picker.open), L"click");
    else
        panel.pm->FindControl(picker.page)->SetVisible(true);
    win32::PumpUntilIdle();
    DuiLib::CControlUI* list = panel.pm->FindControl(picker.list);
    if (list == nullptr) return false;
    list->SetPos(list->GetPos(), false);
    return list->IsVisible() && list->GetPos().bottom > list->GetPos().top;
}

// The tab's rebuild on one room-list notice, and the list laid out as the next paint does it.
void Rebuild(const TPanel& panel, const TRebuildPicker& picker) {
    bool handled = false;
    (void)picker.logic()->MessageHandler(UI_REFRESH_DOV_LIST, 0, 0, handled);
    DuiLib::CControlUI* list = panel.pm->FindControl(picker.list);
    list->SetPos(list->GetPos(), false);
}

// The least work of the same job: the rooms copied out of the client, the offered ones picked.
size_t RebuildFloor(pagebench::TBenchFakes& fakes, const TRebuildPicker& picker) {
    std::vector<size_t> rows;
    if (picker.bTerminalRooms) {
        TQemConfInfo conf;
        (void)static_cast<CQemConfCtrlIF&>(fakes.qem).GetConfInfo(conf);
        for (size_t i = 0; i < conf.m_vecDovList.size(); ++i)
            if (conf.m_vecDovList[i].m_bOnline != 0) rows.push_back(i);
    } else {
        const std::vector<TUrlMtInfo> mts = Fetch(fakes);
        for (size_t i = 0; i < mts.size(); ++i)
            if (mts[i].wOnline != 0) rows.push_back(i);
    }
    benchmark::DoNotOptimize(rows.data());
    return rows.size();
}

void PickerRebuildBesideFloor(benchmark::State& state, TRebuildPicker picker) {
    const TPanel panel = OpenPanel();
    if (panel.pm == nullptr) {
        state.SkipWithError("ConfCtrlDlg cannot be built");
        return;
    }
    const int rooms = static_cast<int>(state.range(0));
    // The heap the picker keeps for the rooms: after a rebuild of them, over one of none.
    SetRooms(*panel.fakes, 0);
    if (!OpenPicker(panel, picker)) {
        state.SkipWithError("the picker has no place");
        return;
    }
    Rebuild(panel, picker);
    win32::PumpUntilIdle();
    const size_t heapEmpty = mallinfo2().uordblks;
    SetRooms(*panel.fakes, rooms);
    Rebuild(panel, picker);
    win32::PumpUntilIdle();
    const double heapPerEntry =
        (static_cast<double>(mallinfo2().uordblks) - static_cast<double>(heapEmpty)) / rooms;

    double page = 0;
    double floor = 0;
    for (auto _ : state) {
        auto start = SteadyClock::now();
        Rebuild(panel, picker);
        // Rows let go of are deleted once the dispatch that removed them returns.
        win32::PumpUntilIdle();
        page += Ns(start);
        panel.fakes->serverConf.ClearCalls();
        panel.fakes->qem.ClearCalls();

        start = SteadyClock::now();
        benchmark::DoNotOptimize(RebuildFloor(*panel.fakes, picker));
        floor += Ns(start);
    }
    state.counters["rows"] = Rows(panel, TPicker{nullptr, nullptr, picker.list, true});
    state.counters["heap_per_entry_bytes"] = heapPerEntry;
    Report(state, page, floor);
    // The picker closed for the next one.
    panel.pm->FindControl(picker.page)->SetVisible(false);
    win32::PumpUntilIdle();
}
BENCHMARK_CAPTURE(PickerRebuildBesideFloor, Discussion, kDiscussRebuild)
    ->Arg(192)
    ->Arg(1024)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PickerRebuildBesideFloor, Mix, kMixRebuild)
    ->Arg(192)
    ->Arg(1024)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PickerRebuildBesideFloor, Poll, kPollRebuild)
    ->Arg(192)
    ->Arg(1024)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PickerRebuildBesideFloor, Roll, kRollRebuild)
    ->Arg(192)
    ->Arg(1024)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PickerRebuildBesideFloor, VidMix, kVidMixRebuild)
    ->Arg(192)
    ->Arg(1024)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
