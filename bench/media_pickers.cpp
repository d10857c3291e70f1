// The endpoint pickers of the panel's media tabs over a server conference of Chinese-named
// endpoints, headless, each beside the least work the same job needs in the same loop without
// the page: the entries copied out of the client, the offered ones picked out (sorted by their
// pinyin initials where the picker sorts them) and as many bare rows made into a list as the
// picker shows (it makes rows for the entries in view only). Counters: the page's and the floor's
// time, their ratio, the page against a 16.7 ms frame, the rows the page made ("rows") and the
// entries it lists ("entries"). A picker that lists other entries than the floor, or makes no
// row, fails its benchmark.
//
// PickerFillBesideFloor: the audio-mix, poll and roll-call pickers opened on their tabs (the
// endpoints fetched, one entry per online endpoint, every endpoint for the poll) and the
// composition's picker filled by the endpoint-list refresh, over 192 endpoints half online.
//
// PickerKeystrokeBesideFloor: one search keystroke in each of them (the entries rebuilt from the
// endpoints that match), beside the search of the same offered endpoints by their alias, E164
// and IP keys prepared beforehand, as the pickers keep them.
//
// PickerRebuildBesideFloor: each of the five room pickers (discussion, audio mix, poll, roll call,
// composition) open on its tab with every room of a conference of 192 or 1,024 rooms online, and
// one room-list notice (UI_REFRESH_DOV_LIST) to the tab: its rebuild, the list laid out as the
// next paint lays it out and the rows let go of deleted; and the heap the picker keeps per listed
// room ("heap_per_entry_bytes": its rows and its copies of the rooms, over an empty conference).
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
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
#include "bench/page_keystroke.h"
#include "duilib/ContainerUI.h"
#include "duilib/EditUI.h"
#include "duilib/ListUI.h"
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

// The panel shown, the server's endpoints scripted; null pm when it cannot be built.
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

// A picker of a tab: the panel's page, how it is opened and filled, its list and search box, the
// tab's logic, and what it offers.
struct TPicker {
    int tab;
    const wchar_t* open;  // the button that opens and fills it; null: its page is shown, and the
                          // endpoint-list refresh fills it
    const wchar_t* page;
    const wchar_t* list;
    const wchar_t* search;
    AppFrame::CNotifyUIImpl* (*logic)();
    bool bTerminalRooms;  // the terminal's rooms (the discussion), sorted by pinyin; else the
                          // server's endpoints
    bool bOnlineOnly;     // offline endpoints are not offered (the poll shows them, disabled)
};
constexpr TPicker kDiscussPicker{
    10,
    L"BtnAdd",
    L"PageDiscSelConfList",
    L"OnlinDovConfList",
    nullptr,
    []() -> AppFrame::CNotifyUIImpl* { return CAudMixLogic::GetInstance(); },
    true,
    true};
constexpr TPicker kMixPicker{
    1,
    L"BtnAddMix",
    L"PageMixSelConfList",
    L"MixDovConfList",
    L"EdtMixSearch",
    []() -> AppFrame::CNotifyUIImpl* { return CConfMixLogic::GetInstance(); },
    false,
    true};
constexpr TPicker kPollPicker{
    3,
    L"BtnAddPoll",
    L"PagePollSelConfList",
    L"PollDovConfList",
    L"EdtPSearch",
    []() -> AppFrame::CNotifyUIImpl* { return CConfPollLogic::GetInstance(); },
    false,
    false};
constexpr TPicker kRollPicker{
    11,
    L"BtnRollAdd",
    L"PageRollSelConfList",
    L"RollDovConfList",
    L"EdtRollPSearch",
    []() -> AppFrame::CNotifyUIImpl* { return CConfRollLogic::GetInstance(); },
    false,
    true};
constexpr TPicker kVidMixPicker{
    2,
    nullptr,
    L"PageVidMixSelConfList",
    L"VidMixDovConfList",
    L"EdtVidMixSearch",
    []() -> AppFrame::CNotifyUIImpl* { return CVideoMixLogic::GetInstance(); },
    false,
    true};

DuiLib::CTouchListUI* ListOf(const TPanel& panel, const TPicker& picker) {
    DuiLib::CControlUI* c = panel.pm->FindControl(picker.list);
    return c != nullptr ? static_cast<DuiLib::CTouchListUI*>(c->GetInterface(L"TouchList"))
                        : nullptr;
}

// The conference of n rooms, every one online: the server's endpoints and the terminal's record.
void SetRooms(pagebench::TBenchFakes& fakes, std::vector<TUrlMtInfo> mts) {
    TQemConfInfo conf;
    conf.m_wConfID = 7;
    for (const TUrlMtInfo& mt : mts) {
        TDovInfo dov{};
        dov.m_wEpID = static_cast<uint16_t>(conf.m_vecDovList.size() + 1);
        QvxSetText(dov.m_achRoomName, QvxFieldText(mt.achAlias));
        dov.m_wSpeakerNum = 1;
        dov.m_bOnline = mt.wOnline != 0 ? 1 : 0;
        dov.m_emEpType = static_cast<EmWQEndpointType>(1);  // a room
        conf.m_vecDovList.push_back(dov);
    }
    for (uint16_t& id : conf.m_tAuxMixList.m_awList) id = 0xFFFF;
    fakes.serverConf.Set("GetConfMtList", mts);
    fakes.qem.Set("GetConfInfo", conf);
}
void SetAllOnline(pagebench::TBenchFakes& fakes, int n) {
    std::vector<TUrlMtInfo> mts = BenchConfEndpoints(n);
    for (TUrlMtInfo& mt : mts) mt.wOnline = 1;
    SetRooms(fakes, std::move(mts));
}

// The tab in front once its slide has run (real time), and the picker open and laid out.
bool OpenPicker(const TPanel& panel, const TPicker& picker) {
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
    DuiLib::CTouchListUI* list = ListOf(panel, picker);
    if (list == nullptr) return false;
    list->SetPos(list->GetPos(), false);
    return list->IsVisible() && list->GetPos().bottom > list->GetPos().top;
}

void ClosePicker(const TPanel& panel, const TPicker& picker) {
    panel.pm->FindControl(picker.page)->SetVisible(false);
    win32::PumpUntilIdle();
}

// The list laid out as the next paint does it: the rows in view made.
void LayOut(const TPanel& panel, const TPicker& picker) {
    DuiLib::CTouchListUI* list = ListOf(panel, picker);
    list->SetPos(list->GetPos(), false);
}

// The picker's fill: the button that opens it pressed (or the endpoint-list refresh), laid out.
void Fill(const TPanel& panel, const TPicker& picker) {
    if (picker.open != nullptr) {
        zel_test::NotifyMayRemove(*panel.pm, panel.pm->FindControl(picker.open), L"click");
    } else {
        bool handled = false;
        (void)picker.logic()->MessageHandler(UI_REFRESH_DOV_LIST, 0, 0, handled);
    }
    LayOut(panel, picker);
}

// The tab's rebuild on one room-list notice, laid out, and what the notice left to the loop
// done (the rows let go of deleted once the dispatch that removed them returns).
void Rebuild(const TPanel& panel, const TPicker& picker) {
    bool handled = false;
    (void)picker.logic()->MessageHandler(UI_REFRESH_DOV_LIST, 0, 0, handled);
    LayOut(panel, picker);
    win32::PumpUntilIdle();
}

// The least work of a fill or a rebuild: the entries copied out of the client, the offered ones
// picked out (the discussion's sorted by the pinyin initials of their names, all plain rooms
// here), and a bare row for each of the first rows of them made into list, the rows before let
// go of. The entries offered.
size_t FillFloor(pagebench::TBenchFakes& fakes, const TPicker& picker, size_t rows,
                 DuiLib::CListUI& list) {
    std::vector<size_t> offered;
    if (picker.bTerminalRooms) {
        TQemConfInfo conf;
        (void)static_cast<CQemConfCtrlIF&>(fakes.qem).GetConfInfo(conf);
        std::vector<std::wstring> keys(conf.m_vecDovList.size());
        for (size_t i = 0; i < conf.m_vecDovList.size(); ++i) {
            if (conf.m_vecDovList[i].m_bOnline == 0) continue;
            offered.push_back(i);
            keys[i] = GetPinyinInitials(QvxFieldText(conf.m_vecDovList[i].m_achRoomName));
        }
        std::stable_sort(offered.begin(), offered.end(),
                         [&](size_t a, size_t b) { return keys[a] < keys[b]; });
    } else {
        std::vector<TUrlMtInfo> mts;
        static_cast<CUrlConfCtrlIF&>(fakes.serverConf).GetConfMtList(&mts);
        for (size_t i = 0; i < mts.size(); ++i)
            if (!picker.bOnlineOnly || mts[i].wOnline != 0) offered.push_back(i);
    }
    list.RemoveAll();
    for (size_t r = 0; r < rows && r < offered.size(); ++r) {
        auto* row = new DuiLib::CListContainerElementUI();
        row->SetTag(offered[r]);
        list.Add(row);
    }
    return offered.size();
}

void Report(benchmark::State& state, double page, double floor, const TPanel& panel,
            const TPicker& picker, size_t offered) {
    const auto n = static_cast<double>(state.iterations());
    state.counters["page_us"] = page / n / 1000.0;
    state.counters["floor_us"] = floor / n / 1000.0;
    state.counters["ratio"] = floor > 0 ? page / floor : 0.0;
    state.counters["of_frame"] = page / n / kFrameNs;
    DuiLib::CTouchListUI* list = ListOf(panel, picker);
    const int rows = list->GetCount();
    const int entries = list->GetEntryCount();
    state.counters["rows"] = rows;
    state.counters["entries"] = entries;
    if (rows == 0 || static_cast<size_t>(entries) != offered)
        state.SkipWithError("the picker made no row or lists other entries than the floor");
}

// Times job (the page's) beside the floor of a fill in the benchmark's loop, then reports.
template <typename Job>
void FillBesideFloor(benchmark::State& state, const TPanel& panel, const TPicker& picker,
                     Job&& job) {
    job();
    const auto rows = static_cast<size_t>(ListOf(panel, picker)->GetCount());
    DuiLib::CListUI floorList;
    double page = 0;
    double floor = 0;
    size_t offered = 0;
    for (auto _ : state) {
        auto start = SteadyClock::now();
        job();
        page += Ns(start);
        panel.fakes->serverConf.ClearCalls();
        panel.fakes->qem.ClearCalls();

        start = SteadyClock::now();
        offered = FillFloor(*panel.fakes, picker, rows, floorList);
        floor += Ns(start);
    }
    Report(state, page, floor, panel, picker, offered);
}

void PickerFillBesideFloor(benchmark::State& state, TPicker picker) {
    const TPanel panel = OpenPanel();
    if (panel.pm == nullptr) {
        state.SkipWithError("ConfCtrlDlg cannot be built");
        return;
    }
    SetRooms(*panel.fakes, BenchConfEndpoints(kEndpoints));
    if (!OpenPicker(panel, picker)) {
        state.SkipWithError("the picker has no place");
        return;
    }
    FillBesideFloor(state, panel, picker, [&] { Fill(panel, picker); });
    ClosePicker(panel, picker);
}
BENCHMARK_CAPTURE(PickerFillBesideFloor, Mix, kMixPicker)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PickerFillBesideFloor, Poll, kPollPicker)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PickerFillBesideFloor, Roll, kRollPicker)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PickerFillBesideFloor, VidMix, kVidMixPicker)->Unit(benchmark::kMillisecond);

// One search keystroke in the open picker (the entries rebuilt from the endpoints that match),
// beside the search of the offered endpoints by their prepared keys.
void PickerKeystrokeBesideFloor(benchmark::State& state, TPicker picker) {
    const TPanel panel = OpenPanel();
    if (panel.pm == nullptr) {
        state.SkipWithError("ConfCtrlDlg cannot be built");
        return;
    }
    SetRooms(*panel.fakes, BenchConfEndpoints(kEndpoints));
    DuiLib::CControlUI* edit = panel.pm->FindControl(picker.search);
    if (!OpenPicker(panel, picker) || edit == nullptr) {
        state.SkipWithError("the picker or its search box has no place");
        return;
    }
    Fill(panel, picker);
    std::vector<TUrlMtInfo> mts;
    static_cast<CUrlConfCtrlIF&>(panel.fakes->serverConf).GetConfMtList(&mts);
    bench::CPreparedRows keys;
    for (const TUrlMtInfo& mt : mts)
        if (!picker.bOnlineOnly || mt.wOnline != 0)
            keys.Add({QvxFieldText(mt.achAlias), QvxFieldText(mt.achE164), QvxFieldText(mt.achIp)});
    // One keystroke each way: "z" (the 张 and 赵 rows by their initials) and "zh".
    const std::wstring texts[] = {L"z", L"zh"};
    size_t k = 0;
    double page = 0;
    double floor = 0;
    size_t found = 0;
    for (auto _ : state) {
        const std::wstring& text = texts[k++ % 2];
        auto start = SteadyClock::now();
        edit->SetText(text);
        LayOut(panel, picker);
        page += Ns(start);

        start = SteadyClock::now();
        found = keys.Find(text).size();
        floor += Ns(start);
    }
    Report(state, page, floor, panel, picker, found);
    edit->SetText(L"");
    ClosePicker(panel, picker);
}
BENCHMARK_CAPTURE(PickerKeystrokeBesideFloor, Mix, kMixPicker)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PickerKeystrokeBesideFloor, Poll, kPollPicker)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PickerKeystrokeBesideFloor, Roll, kRollPicker)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PickerKeystrokeBesideFloor, VidMix, kVidMixPicker)->Unit(benchmark::kMillisecond);

// ---- one rebuild of an open picker on a room-list notice ----------------------------------------

void PickerRebuildBesideFloor(benchmark::State& state, TPicker picker) {
    const TPanel panel = OpenPanel();
    if (panel.pm == nullptr) {
        state.SkipWithError("ConfCtrlDlg cannot be built");
        return;
    }
    const int rooms = static_cast<int>(state.range(0));
    // The heap the picker keeps for the rooms: after a rebuild of them, over one of none.
    SetAllOnline(*panel.fakes, 0);
    if (!OpenPicker(panel, picker)) {
        state.SkipWithError("the picker has no place");
        return;
    }
    Rebuild(panel, picker);
    const size_t heapEmpty = mallinfo2().uordblks;
    SetAllOnline(*panel.fakes, rooms);
    Rebuild(panel, picker);
    const double heapPerEntry =
        (static_cast<double>(mallinfo2().uordblks) - static_cast<double>(heapEmpty)) / rooms;
    FillBesideFloor(state, panel, picker, [&] { Rebuild(panel, picker); });
    state.counters["heap_per_entry_bytes"] = heapPerEntry;
    ClosePicker(panel, picker);
}
BENCHMARK_CAPTURE(PickerRebuildBesideFloor, Discussion, kDiscussPicker)
    ->Arg(192)
    ->Arg(1024)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PickerRebuildBesideFloor, Mix, kMixPicker)
    ->Arg(192)
    ->Arg(1024)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PickerRebuildBesideFloor, Poll, kPollPicker)
    ->Arg(192)
    ->Arg(1024)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PickerRebuildBesideFloor, Roll, kRollPicker)
    ->Arg(192)
    ->Arg(1024)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PickerRebuildBesideFloor, VidMix, kVidMixPicker)
    ->Arg(192)
    ->Arg(1024)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
