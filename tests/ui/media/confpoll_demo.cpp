// The poll and roll-call tabs on the SDL display for their screen tests under Xvfb: the console's
// start window "zel" and the conference control panel, the room chairing a server conference of
// a chair and four rooms with Chinese names (the terminal's and the server's controllers are the
// page test bench's recording fakes). "poll": the poll tab while the server polls three rooms at
// 45 s, the second (offline) being polled. "roll": the roll-call tab with a roller and three
// rooms, the roll call started, the second room called and marked absent. "pollpick" and
// "rollpick": the tab's candidate page open with its first and third rooms ticked.
// "pollfinger" and "rollfinger": the poll tab polling forty rooms, and the roll-call tab with
// forty rooms and the roll call started; "pickfinger": the poll's candidate page of forty rooms;
// each for a finger's screen test of the list (tests/common/finger_demo.h). It prints "READY" once
// the page is drawn.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "app/CommonInterface.h"
#include "app/CurlInterface.h"
#include "app/ZelMsgManager.h"
#include "duilib/ListUI.h"
#include "duilib/OptionUI.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/SlideTabLayoutUI.h"
#include "duilib/TouchListUI.h"
#include "protocol/qvxrecordutil.h"
#include "protocol/uimsgid.h"
#include "tests/common/finger_demo.h"
#include "tests/common/notify.h"
#include "tests/common/page_demo.h"
#include "tests/ui/pagebench/BenchFakes.h"
#include "uiframe/AppFrame.h"
#include "uiframe/AppWindow.h"
#include "win32/display.h"
#include "win32/window.h"

namespace {

constexpr wchar_t kPanel[] = L"ConfCtrlDlg";
bool g_bRoll = false;
bool g_bPick = false;    // the candidate page, not the running tab
bool g_bFinger = false;  // forty rooms, the list watched
constexpr int kFingerRooms = 40;

using pagedemo::Post;
using pagedemo::Wm;

TUrlMtInfo Mt(const char* id, const std::string& alias, uint16_t online) {
    TUrlMtInfo mt{};
    std::strcpy(mt.achMtId, id);
    std::strcpy(mt.achAlias, alias.c_str());
    mt.wOnline = online;
    return mt;
}

void Click(DuiLib::CPaintManagerUI& pm, const wchar_t* name) {
    if (DuiLib::CControlUI* c = pm.FindControl(name)) zel_test::NotifyMayRemove(pm, c, L"click");
}

DuiLib::CListUI* RollList(DuiLib::CPaintManagerUI& pm) {
    return static_cast<DuiLib::CListUI*>(pm.FindControl(L"RollList")->GetInterface(L"List"));
}

// The demo's steps, one a tick of 100 ms.
win32::LRESULT WatchProc(win32::HWND hwnd, win32::UINT msg, win32::WPARAM wParam,
                         win32::LPARAM lParam) {
    if (msg != win32::WM_TIMER) return win32::DefWindowProc(hwnd, msg, wParam, lParam);
    static int s_nTick = 0;
    DuiLib::CPaintManagerUI& pm = Wm()->GetWindow(kPanel)->GetPaintManager();
    switch (++s_nTick) {
        case 1:
            pagedemo::ShowPanelTab(pm, g_bRoll ? 11 : 3);
            if (!g_bRoll && !g_bPick) Post(UI_CLOUD_REFRESH_POLL);
            break;
        case 4:
            if (g_bPick) {
                const wchar_t* list = g_bRoll ? L"RollDovConfList" : L"PollDovConfList";
                Click(pm, g_bRoll ? L"BtnRollAdd" : L"BtnAddPoll");
                pagedemo::CheckRows(pm, list, {0, 2});
            } else if (g_bRoll) {
                Click(pm, L"BtnAddRoller");
                pagedemo::CheckRows(pm, L"RollDovConfList", {0});
                Click(pm, L"BtnRollPSelOK");
                Click(pm, L"BtnRollAdd");
                if (g_bFinger) {
                    for (int i = 1; i <= kFingerRooms; ++i)
                        pagedemo::CheckRows(pm, L"RollDovConfList", {i});
                } else {
                    pagedemo::CheckRows(pm, L"RollDovConfList", {1, 2, 3});
                }
                Click(pm, L"BtnRollPSelOK");
            }
            break;
        case 6:
            if (g_bRoll && !g_bPick) {
                static_cast<DuiLib::COptionUI*>(
                    pm.FindControl(L"CheckStartConfroll")->GetInterface(L"Option"))
                    ->Selected(true, true);
            }
            break;
        case 8:
            if (g_bRoll && !g_bPick && !g_bFinger) {
                (void)RollList(pm)->SelectItem(1);
                Click(pm, L"BtnSelect");
            }
            break;
        case 10:
            if (g_bRoll && !g_bPick && !g_bFinger) {
                zel_test::NotifyMayRemove(
                    pm, pm.FindSubControlByName(RollList(pm)->GetItemAt(1), L"BtnAbsent"),
                    L"click");
            }
            break;
        case 14:
            pagedemo::Ready(hwnd);
            if (g_bFinger && g_bPick) {
                static fingerdemo::CFingerWatch watch(
                    pm, L"PollDovConfList", {{"name", L"ConfDovName"}, {"tick", L"BtnConfDovSel"}});
            } else if (g_bFinger && g_bRoll) {
                static fingerdemo::CFingerWatch watch(
                    pm, L"RollList", {{"name", L"lbRollName"}, {"icon", L"lbicom"}});
            } else if (g_bFinger) {
                static fingerdemo::CFingerWatch watch(
                    pm, L"PollList", {{"name", L"lbPollName"}, {"number", L"lbPollNum"}});
            }
            break;
        default:
            break;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    g_bFinger = mode == "pollfinger" || mode == "rollfinger" || mode == "pickfinger";
    g_bRoll = mode == "roll" || mode == "rollpick" || mode == "rollfinger";
    g_bPick = mode == "pollpick" || mode == "rollpick" || mode == "pickfinger";
    std::unique_ptr<win32::DisplayBackend> display = pagedemo::Open("confpoll_demo");
    if (display == nullptr) return 1;
    pagedemo::UseConsolePages();

    static pagebench::TBenchFakes fakes;
    pagedemo::AttachFakesInCall(fakes);
    TQemConfInfo conf;
    conf.m_emCallType = emCallType_Conf;
    conf.m_wConfID = 7;
    std::strcpy(conf.m_achConfName, "Board");
    std::strcpy(conf.m_achConfE164, "0512520");
    fakes.qem.Set("GetConfInfo", conf);

    // "第n会议室" in GBK; room 0 chairs, room 2 is offline.
    std::vector<TUrlMtInfo> mts;
    const int rooms = g_bFinger ? kFingerRooms : 4;
    for (int i = 0; i <= rooms; ++i) {
        const std::string id = "mt" + std::to_string(i);
        mts.push_back(Mt(id.c_str(), "\xB5\xDA" + std::to_string(i) + "\xBB\xE1\xD2\xE9\xCA\xD2",
                         i == 2 && !g_bFinger ? 0 : 1));
    }
    fakes.serverConf.Set("GetConfMtList", mts);
    fakes.serverConf.Set("GetChairManMt", mts[0]);
    TUrlPollInfo poll{};
    poll.wMode = 11;
    poll.wState = 1;
    poll.wKeepTime = 45;
    std::strcpy(poll.achCurMtId, "mt2");
    fakes.serverConf.Set("GetPollInfo", poll);
    std::vector<std::string> polled{"mt1", "mt2", "mt3"};
    for (int i = 4; g_bFinger && i <= kFingerRooms; ++i) polled.push_back("mt" + std::to_string(i));
    fakes.serverConf.Set("GetPollMemberList", polled);

    if (!pagedemo::ShowOverStart("confpoll_demo", kPanel)) return 1;
    pagedemo::StartWatch(&WatchProc, 100);
    return pagedemo::Loop();
}
