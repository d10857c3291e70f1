// The template call page and the join page on the SDL display for their screen tests under
// Xvfb: the console's start window "zel" with one page shown over it, driven by a logic of the
// page's own whose services hand it a demo world in place of the facades.
//   --page=notice  the template call page with three templates, a start pending: the notice
//   --page=join    the join page with an ongoing and a booked conference, the second unfolded
//   --page=finger  the join page with forty ongoing conferences, none unfolded, for a finger's
//                  screen test of its list (tests/common/finger_demo.h)
// It prints "READY" once the page is drawn at its place.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/common/finger_demo.h"
#include "tests/common/page_demo.h"
#include "app/LogicRegistry.h"
#include "app/ZelMsgManager.h"
#include "duilib/DisplayChoice.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/TouchListUI.h"
#include "protocol/uimsgid.h"
#include "ui/conference/AttendMeetLogic.h"
#include "ui/conference/AttendMeetServices.h"
#include "ui/conference/ConfTempLogic.h"
#include "ui/conference/ConfTempServices.h"
#include "uiframe/AppFrame.h"
#include "uiframe/AppWindow.h"
#include "uiframe/ControlFunctions.h"
#include "win32/display.h"
#include "win32/pump.h"
#include "win32/window.h"

namespace {

using pagedemo::Wm;

// The struct starts zeroed and at most one byte less than the field is copied, so the alias stays
// terminated; a longer text is cut off.
TWQAlias Alias(const char* text) {
    TWQAlias a{};
    a.m_byType = static_cast<EmWqAliasType>(2);
    std::strncpy(a.m_abyAlias, text, sizeof a.m_abyAlias - 1);
    return a;
}

// Stands in for the facades behind the template page. The answers are fixed and the requests do
// nothing, except for the call state, which is kept so that the logic reads back what it last set.
class DemoTempServices : public CPageServices<IConfTempServices> {
public:
    void GetConfStatus(TWQDovConfStatus& out) override { out = TWQDovConfStatus{}; }
    void GetDovInfo(TWQDovInfo& out) override {
        // Cleared first, so every field but the room name reads as zero whatever the caller passed
        // in.
        out = TWQDovInfo{};
        std::strcpy(out.m_achRoomName, "Board");
    }
    uint16_t MakeCall(const TWQAlias&) override { return 0; }
    bool ReqRegInfo() override { return true; }
    // At least three templates are needed: main taps the item at index 2.
    std::vector<TWQAlias> GetQalRegList() override {
        return {Alias("Weekly meeting"), Alias("All hands"), Alias("Team call")};
    }
    void AddMsg(const std::wstring&) override {}
    int32_t GetCallState() override { return m_nState; }
    void SetCallState(int32_t n) override { m_nState = n; }
    std::wstring GetCurBackName() override { return L"ConfTempDlg"; }
    void SetCurBackName(const std::wstring&) override {}
    int32_t m_nState = 0;
};

// Builds one conference from a zeroed record. The copies are unbounded, so each text must fit its
// field with the terminator. An empty end time leaves that field empty, as the ongoing conferences
// have it.
TUrlConfInfo Conf(const char* name, const char* id, const char* start, const char* end) {
    TUrlConfInfo c{};
    std::strcpy(c.achName, name);
    std::strcpy(c.achConfId, id);
    std::strcpy(c.achStartTime, start);
    std::strcpy(c.achEndTime, end);
    std::strcpy(c.tCreator.achName, "Operator");
    c.wBitrate = 2048;
    c.wResolution = 13;
    return c;
}

class DemoJoinServices : public CPageServices<IAttendMeetServices> {
public:
    std::vector<TUrlConfInfo> GetStartConfs() override {
        std::vector<TUrlConfInfo> confs{
            Conf("Weekly meeting", "demo-conf", "2026-12-14T09:00:00+08:00", "")};
        // The flag is part of the loop condition: when it is false the body never runs and the
        // list keeps its single conference. When true, i runs from 2 to 40 and adds 39 to the
        // first, forty in all.
        for (int i = 2; m_bMany && i <= 40; ++i) {
            const std::string n = std::to_string(i);
            // The joined strings are temporaries, but they live until the whole statement ends,
            // and Conf has copied their text by then.
            confs.push_back(Conf(("Meeting " + n).c_str(), ("conf-" + n).c_str(),
                                 "2026-12-14T09:00:00+08:00", ""));
        }
        return confs;
    }
    // Has to be set before the logic refreshes its list, as main does.
    bool m_bMany = false;
    std::vector<TUrlConfInfo> GetOrderConfs() override {
        return {Conf("Board review", "demo-booked", "2026-12-15T14:00:00+08:00",
                     "2026-12-15T15:30:00+08:00")};
    }
    void GetStartConfList() override {}
    void GetOrderConfList() override {}
    void JoinConf(std::vector<TUrlJoinMt>) override {}
    std::string GetCloudUserName() override { return "demo"; }
    uint16_t GetCallRate() override { return 2048; }
    void GetConfStatus(TWQDovConfStatus& out) override { out = TWQDovConfStatus{}; }
    std::wstring GetCurBackName() override { return L"AttendMeetDlg"; }
    void SetCurBackName(const std::wstring&) override {}
    bool DoModal(std::wstring_view, std::wstring_view) override { return false; }
};

// The page's window name and the finger mode are globals because the window procedure is a plain
// function that main cannot hand them to; main sets both before the watch starts.
std::wstring g_strPage;
bool g_bFinger = false;

// On each timer tick, looks whether the page exists and is visible, and does nothing until then.
// Other messages get the default handling.
win32::LRESULT WatchProc(win32::HWND hwnd, win32::UINT msg, win32::WPARAM wParam,
                         win32::LPARAM lParam) {
    if (msg != win32::WM_TIMER) return win32::DefWindowProc(hwnd, msg, wParam, lParam);
    AppFrame::CAppWindow* page = Wm()->GetWindow(g_strPage);
    if (page == nullptr || !Wm()->IsWindowVisible(g_strPage)) return 0;
    pagedemo::Ready(hwnd);
    if (g_bFinger) {
        // Being static, the watch is built on the first tick that gets here and kept until the
        // program exits; a further tick would not build a second one.
        static fingerdemo::CFingerWatch watch(
            page->GetPaintManager(), L"ConfList",
            {{"name", L"ConfShowName"}, {"time", L"ConfShowTime"}});
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "--page=notice";
    std::unique_ptr<win32::DisplayBackend> display = pagedemo::Open("callpages_demo");
    if (display == nullptr) return 1;
    pagedemo::UseConsolePages();
    g_bFinger = mode == "--page=finger";
    // The finger mode shares the join page. Any argument other than the two join modes, a misspelt
    // one included, ends up on the template page.
    g_strPage = mode == "--page=join" || g_bFinger ? L"AttendMeetDlg" : L"ConfTempDlg";
    if (!pagedemo::ShowOverStart("callpages_demo", g_strPage.c_str())) return 1;
    // "windowinit" first: the page's own logic hides the notice there.
    win32::PumpUntilIdle();
    // The window is used without a null check, which relies on the return above when the page
    // could not be shown.
    DuiLib::CPaintManagerUI* pm = &Wm()->GetWindow(g_strPage)->GetPaintManager();
    // Declared ahead of the logics built on them: locals are destroyed in reverse order, so the
    // services outlive the logics.
    DemoTempServices tempServices;
    DemoJoinServices joinServices;
    joinServices.m_bMany = g_bFinger;
    // Only one of the two is filled, but both are declared outside the branches so that the logic
    // lives on while the loop runs.
    std::unique_ptr<CConfTempLogic> temp;
    std::unique_ptr<CAttendMeetLogic> join;
    bool handled = false;
    if (g_strPage == L"ConfTempDlg") {
        temp = std::make_unique<CConfTempLogic>(tempServices);
        temp->SetPaintManager(pm);
        // The refresh has to come before the tap below, which takes its button from a list item.
        temp->OnRefreshConftempLst(0, 0, handled);
        auto* list = static_cast<DuiLib::CTouchListUI*>(
            AppFrame::FindControl(pm, L"ConfTempList")->GetInterface(L"TouchList"));
        DuiLib::TNotifyUI tap;
        tap.sType = L"click";
        tap.pSender = pm->FindSubControlByName(list->GetItemAt(2), L"BtnTmpCall");
        // The handler is called directly with a hand-made notification, so no real click passes
        // through the window. The sender is the call button inside the third item.
        temp->OnBtnTmpCall(tap);
    } else {
        join = std::make_unique<CAttendMeetLogic>(joinServices);
        join->SetPaintManager(pm);
        join->OnRefreshConfList(0, 0, handled);
        auto* list = static_cast<DuiLib::CTouchListUI*>(
            AppFrame::FindControl(pm, L"ConfList")->GetInterface(L"TouchList"));
        DuiLib::TNotifyUI tap;
        tap.sType = L"itemdown";
        tap.pSender = list->GetItemAt(1);
        // In finger mode the notification is built but not sent, so every conference stays folded
        // for the screen test.
        if (!g_bFinger) join->OnConfItemClick(tap);
    }

    // Started last: the watch checks only that the page is visible, not what it holds, so the list
    // must be filled and tapped beforehand.
    pagedemo::StartWatch(&WatchProc);
    return pagedemo::Loop();
}
