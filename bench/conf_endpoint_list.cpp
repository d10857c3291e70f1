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
//
// ListNoticeBesideFloor/N/kind: what the panel does on the UI thread at one endpoint-list notice
// (OnRefreshDovLstNotify) in a conference of N rooms, each notice with a list the server client
// replaced: kind 0, one room's mute turned (as after a press); kind 1, one room left and another
// joined in its place (a new name, as while a conference fills); kind 2, kind 0 while the
// operator's search ("10.4.", every room's address) lists every room. Beside it, the least work the
// same job needs, in the same loop: the new room's sort key made (kind 1) and put in its place
// of the order kept from before, each fresh record put in its place of that order, and the rows
// in view given their endpoint and name again. Counters: the notice's mean and longest time
// ("notice_ms", "longest_ms": the longest stretch of the UI thread at a notice), the floor's,
// their ratio and allocations per notice.
//
// TickedNoticeBesideUnticked/N/kind: the notice with ticked rows beside the same notice without a
// tick (see there).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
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
#include "duilib/LabelUI.h"
#include "duilib/ListUI.h"
#include "duilib/OptionUI.h"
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

// Makes mt a room that joined at that turn: an id and a name never listed before.
void JoinedAt(TUrlMtInfo& mt, size_t turn) {
    QvxSetText(mt.achMtId, "j" + std::to_string(turn));
    QvxSetText(mt.achAlias, win32::WideToGbk(L"新会场" + std::to_wstring(turn) + L"号厅"));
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

// The panel shown in a conference whose server client hands out shared's list, with its
// endpoint list and the control factory; panel null (the benchmark skipped) when it cannot be
// built.
struct TShownPanel {
    CConfCtrlLogic* panel = nullptr;
    CSharedListConf* shared = nullptr;
    CSwitchFactory* factory = nullptr;
    DuiLib::CTouchListUI* list = nullptr;
};

TShownPanel ShownPanel(benchmark::State& state) {
    static CSwitchFactory* factory = nullptr;
    static pagebench::TBenchFakes* fakes = nullptr;
    static CSharedListConf shared;
    AppFrame::IWindowManager* wm = nullptr;
    // Once for the process: the frame, the logics, the fakes and the two windows.
    if (factory == nullptr) {
        DuiLib::CPaintManagerUI::SetResourcePath(
            win32::Utf8ToWide(std::string(ZEL_SOURCE_DIR) + "/skin/"));
        CUIDataMgr::GetInstance()->m_bPcVersion = 0;
        AppFrame::InitAppFrame(nullptr);
        // Made after the console's factory, so it is the one the pages reach.
        factory = new CSwitchFactory(AppFrame::IControlFactory::GetInstance());
        RegisterLogics();
        apptest::ShellSlot().Provide();  // the shell without services leaves the windows alone
        fakes = new pagebench::TBenchFakes();
        pagedemo::AttachFakesInCall(*fakes);
        shared.m_pList = std::make_shared<const std::vector<TUrlMtInfo>>();
        fakes->server.Set("GetConfCtrlIF", static_cast<CUrlConfCtrlIF*>(&shared));
        CCurlInterface::GetInstance()->AttachSession(&fakes->server);
        wm = AppFrame::IWindowManager::GetInstance();
        wm->ShowWindow(L"zel", true);
        win32::PumpUntilIdle();
        wm->ShowWindow(L"ConfCtrlDlg", true);
        win32::PumpUntilIdle();
    }
    wm = AppFrame::IWindowManager::GetInstance();
    CConfCtrlLogic* panel = CConfCtrlLogic::GetInstance();
    AppFrame::CAppWindow* window = wm->GetWindow(L"ConfCtrlDlg");
    if (panel == nullptr || window == nullptr) {
        state.SkipWithError("ConfCtrlDlg cannot be built");
        return {};
    }
    DuiLib::CControlUI* found = window->GetPaintManager().FindControl(ConfCtrlName(nmConfDovList));
    auto* list = found != nullptr
                     ? static_cast<DuiLib::CTouchListUI*>(found->GetInterface(L"TouchList"))
                     : nullptr;
    return {panel, &shared, factory, list};
}

// The operator types text into the panel's search field (or empties it).
void TypeSearch(CConfCtrlLogic* panel, DuiLib::CTouchListUI* pageList, const wchar_t* text) {
    DuiLib::CControlUI* edit =
        pageList != nullptr ? pageList->GetManager()->FindControl(ConfCtrlName(nmConfCtrlEdtSearch))
                            : nullptr;
    if (edit == nullptr) return;
    edit->SetText(text);
    DuiLib::TNotifyUI typed{};
    typed.pSender = edit;
    (void)panel->OnSearchEditChange(typed);
}

void UpdateShowListBesideFloor(benchmark::State& state) {
    const auto [panel, pShared, factory, pageList] = ShownPanel(state);
    if (panel == nullptr) return;
    CSharedListConf& shared = *pShared;
    const std::vector<TUrlMtInfo> mts = BenchConfEndpoints(kEndpoints);
    shared.m_pList = std::make_shared<const std::vector<TUrlMtInfo>>(mts);
    shared.Set("GetConfMtList", mts);
    // The floor's list and keys, kept; it makes as many rows as the page's list holds after a
    // rebuild (the entries in view).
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

void ListNoticeBesideFloor(benchmark::State& state) {
    const auto [panel, pShared, factory, pageList] = ShownPanel(state);
    if (panel == nullptr) return;
    CSharedListConf& shared = *pShared;
    const auto nRooms = static_cast<int>(state.range(0));
    const bool bJoins = state.range(1) == 1;
    const bool bSearch = state.range(1) == 2;
    std::vector<TUrlMtInfo> mts = BenchConfEndpoints(nRooms);
    shared.m_pList = std::make_shared<const std::vector<TUrlMtInfo>>(mts);
    bool bHandled = false;
    (void)panel->OnRefreshDovLstNotify(0, 0, bHandled);
    TypeSearch(panel, pageList, bSearch ? L"10.4." : L"");
    const size_t rows = pageList != nullptr ? static_cast<size_t>(pageList->GetCount()) : 0;
    if (rows == 0 || panel->GetShowList().size() != mts.size()) {
        state.SkipWithError("the notice made no row or did not list every endpoint");
        return;
    }
    // The floor's order (the names stand, so the order of the last sort holds) and its rows in
    // view, kept.
    // The floor's order: (key, place in the list) sorted, kept between notices.
    std::vector<std::pair<std::wstring, size_t>> order;
    for (size_t i = 0; i < mts.size(); ++i)
        order.emplace_back(GetPinyinInitials(QvxFieldText(mts[i].achAlias)), i);
    std::sort(order.begin(), order.end());
    std::vector<const TUrlMtInfo*> placed(order.size());
    DuiLib::CListUI floorList;
    for (size_t r = 0; r < rows; ++r) {
        auto* row = new DuiLib::CListContainerElementUI();
        row->Add(new DuiLib::CLabelUI());
        floorList.Add(row);
    }

    double notice = 0;
    double longest = 0;
    double floor = 0;
    uint64_t noticeAllocs = 0;
    uint64_t floorAllocs = 0;
    size_t turn = 0;
    for (auto _ : state) {
        // The server client's new list (its work, on its own thread): one room's mute turned.
        state.PauseTiming();
        const size_t at = (turn++ * 37) % mts.size();
        TUrlMtInfo& changed = mts[at];
        if (bJoins) {
            JoinedAt(changed, turn);
        } else {
            changed.wMute = changed.wMute != 0 ? 0 : 1;
        }
        shared.m_pList = std::make_shared<const std::vector<TUrlMtInfo>>(mts);
        state.ResumeTiming();

        uint64_t allocs = benchalloc::Allocations();
        auto start = SteadyClock::now();
        (void)panel->OnRefreshDovLstNotify(0, 0, bHandled);
        const double took = Ns(start);
        notice += took;
        longest = std::max(longest, took);
        noticeAllocs += benchalloc::Allocations() - allocs;

        allocs = benchalloc::Allocations();
        start = SteadyClock::now();
        const std::vector<TUrlMtInfo>& fresh = *shared.m_pList;
        if (bJoins) {
            // The room that left out of the order, the one that joined in at its key's place.
            std::wstring key = GetPinyinInitials(QvxFieldText(fresh[at].achAlias));
            order.erase(std::find_if(order.begin(), order.end(),
                                     [&](const auto& o) { return o.second == at; }));
            std::pair<std::wstring, size_t> joined(std::move(key), at);
            order.insert(std::lower_bound(order.begin(), order.end(), joined), std::move(joined));
        }
        for (size_t i = 0; i < order.size(); ++i) placed[i] = &fresh[order[i].second];
        for (size_t r = 0; r < rows; ++r) {
            DuiLib::CControlUI* row = floorList.GetItemAt(static_cast<int>(r));
            row->SetUserDataPtr(const_cast<TUrlMtInfo*>(placed[r]));
            static_cast<DuiLib::CContainerUI*>(row)->GetItemAt(0)->SetText(
                win32::GbkToWide(QvxFieldText(placed[r]->achAlias)));
        }
        benchmark::DoNotOptimize(floorList.GetCount());
        floor += Ns(start);
        floorAllocs += benchalloc::Allocations() - allocs;
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["notice_ms"] = notice / n / 1e6;
    state.counters["longest_ms"] = longest / 1e6;
    state.counters["floor_ms"] = floor / n / 1e6;
    state.counters["ratio"] = floor > 0 ? notice / floor : 0.0;
    state.counters["allocs"] = static_cast<double>(noticeAllocs) / n;
    state.counters["floor_allocs"] = static_cast<double>(floorAllocs) / n;
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(ListNoticeBesideFloor)
    ->ArgsProduct({{1024, 4096}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond);

// TickedNoticeBesideUnticked/N/kind: the same notice (OnRefreshDovLstNotify) in a conference of
// N rooms with the rows in view ticked (by their check boxes) and with no tick, one after the
// other in the same loop: kind 0, one room's mute turned; kind 1, one room left; kind 2, one room
// joined (a new name). Before each measured notice the list is put back as it was, untimed.
// Counters: the ticked notice's mean and longest time ("ticked_ms", "longest_ms"), the
// unticked one's ("plain_ms", "plain_longest_ms"), their ratio ("ratio", ticked against
// unticked) and the ticks held ("ticks").
void TickedNoticeBesideUnticked(benchmark::State& state) {
    const auto [panel, pShared, factory, pageList] = ShownPanel(state);
    if (panel == nullptr || pageList == nullptr) return;
    CSharedListConf& shared = *pShared;
    const auto nRooms = static_cast<int>(state.range(0));
    const int64_t kind = state.range(1);
    const std::vector<TUrlMtInfo> base = BenchConfEndpoints(nRooms);
    bool bHandled = false;
    auto give = [&](const std::vector<TUrlMtInfo>& mts) {
        shared.m_pList = std::make_shared<const std::vector<TUrlMtInfo>>(mts);
        (void)panel->OnRefreshDovLstNotify(0, 0, bHandled);
    };
    give(base);
    TypeSearch(panel, pageList, L"");
    // The check box of every row in view, ticked or cleared as a tap does.
    auto tickInView = [&](bool bTicked) {
        for (int r = 0; r < pageList->GetCount(); ++r) {
            DuiLib::CControlUI* box = pageList->GetManager()->FindSubControlByName(
                pageList->GetItemAt(r), ConfCtrlName(nmBtnConfDovSel));
            auto* option = box != nullptr
                               ? static_cast<DuiLib::COptionUI*>(box->GetInterface(L"Option"))
                               : nullptr;
            if (option != nullptr && option->IsSelected() != bTicked)
                option->Selected(bTicked, true);
        }
        win32::PumpUntilIdle();
    };
    tickInView(true);
    const size_t ticks = panel->GetCheckedList().size();
    if (ticks == 0) {
        state.SkipWithError("no row could be ticked");
        return;
    }
    tickInView(false);

    double ticked = 0;
    double plain = 0;
    double longest = 0;
    double plainLongest = 0;
    size_t turn = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const size_t at = (turn++ * 37) % base.size();
        std::vector<TUrlMtInfo> changed = base;
        if (kind == 0) {
            changed[at].wMute = changed[at].wMute != 0 ? 0 : 1;
        } else if (kind == 1) {
            changed.erase(changed.begin() + static_cast<std::ptrdiff_t>(at));
        } else {
            TUrlMtInfo joined = base[at];
            JoinedAt(joined, turn);
            changed.insert(changed.begin() + static_cast<std::ptrdiff_t>(at), joined);
        }
        for (const bool bTicked : {true, false}) {
            give(base);
            tickInView(bTicked);
            shared.m_pList = std::make_shared<const std::vector<TUrlMtInfo>>(changed);
            state.ResumeTiming();
            const auto start = SteadyClock::now();
            (void)panel->OnRefreshDovLstNotify(0, 0, bHandled);
            const double took = Ns(start);
            state.PauseTiming();
            (bTicked ? ticked : plain) += took;
            double& most = bTicked ? longest : plainLongest;
            most = std::max(most, took);
        }
        state.ResumeTiming();
    }
    give(base);
    tickInView(false);
    const auto n = static_cast<double>(state.iterations());
    state.counters["ticked_ms"] = ticked / n / 1e6;
    state.counters["plain_ms"] = plain / n / 1e6;
    state.counters["ratio"] = plain > 0 ? ticked / plain : 0.0;
    state.counters["longest_ms"] = longest / 1e6;
    state.counters["plain_longest_ms"] = plainLongest / 1e6;
    state.counters["ticks"] = static_cast<double>(ticks);
}
BENCHMARK(TickedNoticeBesideUnticked)
    ->ArgsProduct({{4096}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
