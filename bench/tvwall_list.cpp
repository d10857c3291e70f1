// The TV wall's source picker on the conference control panel, on the page test bench with the
// shipped skin and the picker open: one rebuild of its list (UpdateDovLst and ShowSourceList,
// what a room notice does) over a conference of 1,024 online rooms with GBK (Chinese) names,
// beside the least work the same job needs in the same loop, a std::sort of the ready keys; and
// one search keystroke over those rooms, beside a plain byte-substring scan of the same names.
// Counters: each form's and its floor's time, their ratio, the form against a 16.7 ms frame, and
// the rows the list made.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/HZPYSearch.h"
#include "bench/beside_floor.h"
#include "duilib/TabLayoutUI.h"
#include "duilib/TouchListUI.h"
#include "protocol/qvxrecordutil.h"
#include "session/uirecords.h"
#include "tests/ui/pagebench/BenchFakes.h"
#include "tests/ui/pagebench/PageBench.h"
#include "ui/room/TvWallLogic.h"
#include "uiframe/ControlFunctions.h"
#include "win32/codepage.h"

namespace {

constexpr int kRooms = 1024;
constexpr wchar_t kPanel[] = L"ConfCtrlDlg";

std::vector<TDovInfo> Rooms() {
    const wchar_t* const family[] = {L"张", L"李", L"王", L"赵", L"陈", L"刘", L"杨", L"黄"};
    const wchar_t* const given[] = {L"会议室", L"大厅", L"北楼", L"南楼", L"分会场", L"指挥中心"};
    std::vector<TDovInfo> rooms;
    for (int i = 0; i < kRooms; ++i) {
        TDovInfo d{};
        d.m_wEpID = static_cast<uint16_t>(i + 1);
        d.m_emEpType = static_cast<EmWQEndpointType>(1);
        d.m_bOnline = 1;
        d.m_wSpeakerNum = 1;
        QvxSetText(d.m_achRoomName, win32::WideToGbk(std::wstring(family[i % 8]) +
                                                     given[(i / 8) % 6] + std::to_wstring(i)));
        rooms.push_back(d);
    }
    return rooms;
}

// The panel with the TV wall in front and its picker shown, in a conference of kRooms rooms.
struct TWall {
    pagebench::CPageBench bench;
    TWQDovConfStatus status{};

    TWall() {
        bench.AttachFakes();
        status.emState = static_cast<EmCALLSTATE>(2);
        status.m_emCallType = emCallType_Conf;
        bench.Fakes().conf.Set("GetDovConfStatus", static_cast<const TWQDovConfStatus*>(&status));
        TQemConfInfo conf;
        conf.m_emCallType = status.m_emCallType;
        conf.m_wConfID = 7;
        conf.m_vecDovList = Rooms();
        bench.Fakes().qem.Set("GetConfInfo", conf);
        bench.Fakes().qem.Set("GetBrdMxrList", std::vector<TBrdMxrResNtfy>{});
        bench.Open(kPanel);
        auto* tabs = static_cast<DuiLib::CTabLayoutUI*>(
            bench.Find(kPanel, L"ConfCtrlSlideTab")->GetInterface(L"TabLayout"));
        tabs->SelectItem(12);
        AppFrame::SetControlVisible(true, bench.Pm(kPanel), L"PageSelConfList");
        bench.Pump();
    }
    CTvWallLogic& Page() { return *CTvWallLogic::GetInstance(); }
    int MadeRows() {
        DuiLib::CControlUI* c = bench.Find(kPanel, L"ConfList");
        return static_cast<DuiLib::CTouchListUI*>(c->GetInterface(L"TouchList"))->GetCount();
    }
};

std::vector<std::wstring> Keys(const std::vector<TTvWallSrcItem>& items) {
    std::vector<std::wstring> keys;
    for (const TTvWallSrcItem& item : items) keys.push_back(GetPinyinInitials(item.achName));
    return keys;
}

void PickerRebuildBesideSort(benchmark::State& state) {
    TWall wall;
    wall.Page().UpdateDovLst();
    const std::vector<std::wstring> keys = Keys(wall.Page().GetAllSources());
    bench::TimeBesideFloor(
        state, "rebuild",
        [&] {
            wall.Page().UpdateDovLst();
            wall.Page().ShowSourceList();
        },
        [&] {
            std::vector<std::wstring> sorted = keys;
            std::sort(sorted.begin(), sorted.end());
            benchmark::DoNotOptimize(sorted.data());
        });
    state.counters["rows"] = static_cast<double>(wall.Page().GetShownSources().size());
    state.counters["made_rows"] = static_cast<double>(wall.MadeRows());
    if (wall.Page().GetShownSources().empty() || wall.MadeRows() == 0)
        state.SkipWithError("the picker listed no source or made no row");
}
BENCHMARK(PickerRebuildBesideSort)->Unit(benchmark::kMillisecond);

void PickerSearchKeystrokeBesideSubstring(benchmark::State& state) {
    TWall wall;
    wall.Page().UpdateDovLst();
    wall.Page().ShowSourceList();
    std::vector<std::string> names;
    for (const TTvWallSrcItem& item : wall.Page().GetAllSources()) names.emplace_back(item.achName);
    const std::wstring text = L"会议";
    const std::string gbk = win32::WideToGbk(text);
    DuiLib::CControlUI* edit = wall.bench.Find(kPanel, L"ConfListSearch");
    DuiLib::TNotifyUI msg;
    msg.pSender = edit;
    bench::TimeBesideFloor(
        state, "search", [&] { (void)wall.Page().OnSearchEditChange(msg); },
        [&] {
            size_t hits = 0;
            for (const std::string& name : names) hits += name.find(gbk) != std::string::npos;
            benchmark::DoNotOptimize(hits);
        },
        [&] { edit->SetText(text); });
    state.counters["matches"] = static_cast<double>(wall.Page().GetShownSources().size());
    state.counters["made_rows"] = static_cast<double>(wall.MadeRows());
    if (wall.Page().GetShownSources().empty() || wall.MadeRows() == 0)
        state.SkipWithError("the search found nothing or made no row");
}
BENCHMARK(PickerSearchKeystrokeBesideSubstring)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
