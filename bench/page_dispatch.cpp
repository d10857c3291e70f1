// One UI id posted through the UI event bus to the 19 page windows of the main frame's page set
// and dispatched to their logics' message maps, the conference control panel binding six logics
// (its own 96-entry map and five tab logics of about ten entries each), headless. Beside it, in
// the same loop, the floor: one std::unordered_map lookup (and the call of what it finds) per
// logic of those windows. The counter "ratio" is the bus's time per id over the floor's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/LogicRegistry.h"
#include "tests/app/shell_logic_util.h"
#include "app/MainFrameLogic.h"
#include "app/UIDataMgr.h"
#include "app/ZelMsgManager.h"
#include "duilib/PaintManagerUI.h"
#include "protocol/uimsgid.h"
#include "uiframe/AppFrame.h"
#include "uiframe/AppWindow.h"
#include "uiframe/MsgManager.h"
#include "uiframe/NotifyUIImpl.h"
#include "win32/codepage.h"
#include "win32/pump.h"
#include "win32/window.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

// A tab logic of the panel: a map of ten UI ids the posted one is not among.
class CStubTabLogic : public AppFrame::CNotifyUIImpl {
    APPFRAME_DECLARE_MSG_MAP()
public:
    bool OnAny(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
        ++m_nCalls;
        return true;
    }
    int m_nCalls = 0;
};

APPFRAME_BEGIN_MSG_MAP(CStubTabLogic)
MSG_WNDMSG(UI_AUD_MIX_UPDATE_NTY, OnAny)
MSG_WNDMSG(UI_AUD_MIX_DIS_LIST_OPR_IND, OnAny)
MSG_WNDMSG(UI_AUD_MIX_VAC_OPR_IND, OnAny)
MSG_WNDMSG(UI_START_AUD_MIX_IND, OnAny)
MSG_WNDMSG(UI_FRESH_CONF_MXRS_NTY, OnAny)
MSG_WNDMSG(UI_CHANGE_CONF_MXRS_RSP, OnAny)
MSG_WNDMSG(UI_CLOUD_REFRESH_POLL, OnAny)
MSG_WNDMSG(UI_CLOUD_START_POLL_RSP, OnAny)
MSG_WNDMSG(UI_CLOUD_CONF_MIX_NTY, OnAny)
MSG_WNDMSG(UI_START_CONF_MIX_RSP, OnAny)
APPFRAME_END_MSG_MAP()

// The id posted: the panel binds it at entry 67 (a handler that does nothing), so its map is
// walked most of the way; the other pages look it up and pass.
constexpr uint32_t kPostedId = UI_SPEAKER_IND;

struct TWorld {
    std::vector<AppFrame::CAppWindow*> pages;
    std::vector<CStubTabLogic*> stubs;
    // The floor's tables: one per logic of the pages, UI id -> handler.
    std::vector<std::unordered_map<uint32_t, std::function<bool()>>> tables;
    int nFloorCalls = 0;
};

void Build(TWorld& world) {
    AppFrame::InitAppFrame(nullptr);
    // The bus, as the console's start makes it.
    if (CZelMsgManager::GetInstance() == nullptr) IZelMsgManager::CreateInstance<CZelMsgManager>();
    RegisterLogics();
    apptest::ShellSlot().Provide();  // the shell without services leaves the windows alone
    AppFrame::IWindowManager* wm = AppFrame::IWindowManager::GetInstance();
    wm->ShowWindow(L"zel", true);
    win32::PumpUntilIdle();
    CZelMsgManager* bus = CZelMsgManager::GetInstance();
    for (const wchar_t* name : kFramePageSet) {
        if (wm->GetWindow(name) == nullptr) wm->ShowWindow(name, false);  // built from the index
        AppFrame::CAppWindow* page = wm->GetWindow(name);
        if (page == nullptr) continue;
        bus->AddWindow(page->GetHWND());  // a page without its logic yet is on the bus too
        if (std::wstring(name) == L"ConfCtrlDlg") {
            for (int i = 0; i < 5; ++i) {
                world.stubs.push_back(new CStubTabLogic);
                page->AddLogic(world.stubs.back());
            }
        }
        world.pages.push_back(page);
    }
    for (AppFrame::CAppWindow* page : world.pages) {
        for (AppFrame::CNotifyUIImpl* logic : page->GetLogics()) {
            std::unordered_map<uint32_t, std::function<bool()>> table;
            for (const AppFrame::TMsgMapEntry* e = logic->GetMessageMap()->pEntries;
                 e->m_pfnHandler != nullptr; ++e) {
                if (e->m_nType == AppFrame::emMsgMapWndMsg && table.count(e->m_dwMsgID) == 0)
                    table.emplace(e->m_dwMsgID, [&world] { return ++world.nFloorCalls > 0; });
            }
            world.tables.push_back(std::move(table));
        }
    }
    win32::PumpUntilIdle();
}

void PostBesideMapLookups(benchmark::State& state) {
    const std::string skin = std::string(ZEL_SOURCE_DIR) + "/skin/";
    DuiLib::CPaintManagerUI::SetResourcePath(win32::Utf8ToWide(skin));
    CUIDataMgr::GetInstance()->m_bPcVersion = 0;  // panel mode: nothing connects
    static TWorld world;
    if (world.pages.empty()) Build(world);
    CZelMsgManager* bus = CZelMsgManager::GetInstance();
    const tagMsgParam param{kPostedId, 0, 0};
    double postNs = 0;
    double floorNs = 0;
    for (auto _ : state) {
        auto t0 = SteadyClock::now();
        bus->PostMsg(&param);
        win32::PumpUntilIdle();
        auto t1 = SteadyClock::now();
        for (auto& table : world.tables) {
            auto it = table.find(kPostedId);
            if (it != table.end()) benchmark::DoNotOptimize(it->second());
        }
        auto t2 = SteadyClock::now();
        postNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        floorNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["windows"] = static_cast<double>(world.pages.size());
    state.counters["logics"] = static_cast<double>(world.tables.size());
    state.counters["post_ns"] = postNs / n;
    state.counters["floor_ns"] = floorNs / n;
    state.counters["ratio"] = floorNs > 0 ? postNs / floorNs : 0.0;
    if (world.pages.empty() || world.tables.empty())
        state.SkipWithError("no page was built to take the message");
}
BENCHMARK(PostBesideMapLookups);

}  // namespace

BENCHMARK_MAIN();
