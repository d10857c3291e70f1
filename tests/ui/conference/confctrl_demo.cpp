// The conference control panel on the SDL display for its screen test under Xvfb: the console's
// start window "zel" and its main menu, the room in a point-to-point H.323 call (the terminal's
// controllers are the page test bench's recording fakes), the panel created hidden as the main
// frame does; the main menu's conference-control button opens it. It prints where the panel
// stands ("RECT ConfCtrlDlg left top right bottom") and "READY" once it has slid in.
//
// With "multipoint": the room is the chair of a server conference of 30 endpoints (speaker,
// quiet, mute, dual and offline ones among them) with every switch on; once the panel is in,
// the first row is checked; with "multipoint right" the strip is paged to its second page.
// With "multipoint dual" the dual-stream tab shows the room's five inputs, the third one with
// a signal; with "multipoint video" the recording tab shows a recording running for 1 h 2 min
// 3 s; with "multipoint password" the conference password prompt shows over the panel, as on
// a second request; with "multipoint finger" the demo tells a finger's screen test about the
// endpoint list (tests/common/finger_demo.h).
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/common/finger_demo.h"
#include "tests/common/notify.h"
#include "tests/common/page_demo.h"
#include "app/CommonInterface.h"
#include "app/CurlInterface.h"
#include "app/LogicRegistry.h"
#include "app/MainFrameLogic.h"
#include "app/MainFrameServices.h"
#include "tests/app/shell_logic_util.h"
#include "app/ZelMsgManager.h"
#include "duilib/DisplayChoice.h"
#include "duilib/OptionUI.h"
#include "duilib/TouchListUI.h"
#include "duilib/PaintManagerUI.h"
#include "protocol/qvxrecordutil.h"
#include "protocol/uimsgid.h"
#include "tests/ui/pagebench/BenchFakes.h"
#include "ui/conference/AttendMeetLogic.h"
#include "uiframe/AppFrame.h"
#include "uiframe/AppWindow.h"
#include "uiframe/MsgManager.h"
#include "win32/codepage.h"
#include "win32/display.h"
#include "win32/window.h"

namespace {

constexpr wchar_t kPanel[] = L"ConfCtrlDlg";
bool g_bMultipoint = false;
bool g_bRight = false;
std::string g_strTab;

using pagedemo::Post;
using pagedemo::Wm;

// The tab of the "dual", "video" or "password" run, brought up as a tap would.
void ShowTab(DuiLib::CPaintManagerUI& pm) {
    const wchar_t* tab = g_strTab == "dual"    ? L"confdual"
                         : g_strTab == "video" ? L"ConfVideo"
                                               : nullptr;
    if (tab != nullptr)
        if (auto* option =
                static_cast<DuiLib::COptionUI*>(pm.FindControl(tab)->GetInterface(L"Option")))
            option->Selected(true, true);
    if (g_strTab == "dual") {
        Post(UI_VGA_INFO_NTY, 0, 0);
        Post(UI_VID_SRC_NTY, 1, 3);
    } else if (g_strTab == "video") {
        Post(UI_FRESH_CONF_VIDEO_NTY, 0, 0);
    }
}

// Looks every 50 ms whether the panel has reached its place.
win32::LRESULT WatchProc(win32::HWND hwnd, win32::UINT msg, win32::WPARAM wParam,
                         win32::LPARAM lParam) {
    if (msg != win32::WM_TIMER) return win32::DefWindowProc(hwnd, msg, wParam, lParam);
    // On the first tick the conference notice has reached the pages: the operator taps the
    // menu's button.
    static bool s_bClicked = false;
    if (!s_bClicked) {
        s_bClicked = true;
        DuiLib::CPaintManagerUI& pm = Wm()->GetWindow(L"MainMenu")->GetPaintManager();
        if (DuiLib::CControlUI* button = pm.FindControl(L"BtnConfCtrl"))
            zel_test::NotifyMayRemove(pm, button, L"click");
        return 0;
    }
    AppFrame::CAppWindow* panel = Wm()->GetWindow(kPanel);
    if (panel == nullptr || !Wm()->IsWindowVisible(kPanel)) return 0;
    win32::RECT rc{};
    win32::GetWindowRect(panel->GetHWND(), &rc);

    if (rc.left != 0 || rc.top != AppFrame::CAppWindow::HomeTop()) return 0;
    win32::KillTimer(hwnd, 1);
    if (g_bMultipoint) {
        DuiLib::CPaintManagerUI& pm = panel->GetPaintManager();
        if (auto* list = static_cast<DuiLib::CTouchListUI*>(
                pm.FindControl(L"ConfDovList")->GetInterface(L"TouchList"))) {
            DuiLib::CControlUI* box = pm.FindSubControlByName(list->GetItemAt(0), L"BtnConfDovSel");
            if (auto* option = box != nullptr
                                   ? static_cast<DuiLib::COptionUI*>(box->GetInterface(L"Option"))
                                   : nullptr)
                option->Selected(true, true);
        }
        if (g_bRight) zel_test::NotifyMayRemove(pm, pm.FindControl(L"btnGoRight"), L"click");
        ShowTab(pm);
    }
    pagedemo::PrintRect("ConfCtrlDlg", rc);
    std::printf("READY\n");
    std::fflush(stdout);
    if (g_strTab == "finger") {
        static fingerdemo::CFingerWatch watch(
            panel->GetPaintManager(), L"ConfDovList",
            {{"name", L"ConfDovName"}, {"tick", L"BtnConfDovSel"}});
    }
    if (g_strTab == "password") {
        // The join page's second request: the prompt opens modally over the panel.
        g_strPasswordConfName = L"Weekly board";
        g_nPasswordReqCount = 2;
        (void)Wm()->DoModal(L"PasswordBoxDlg", L"");
    }
    return 0;
}

}  // namespace

// The server conference of the multipoint mode: 30 endpoints, the room (127.0.1.5) its chair.
void ScriptMultipoint(pagebench::TBenchFakes& fakes) {
    // The first three have Chinese names (GBK, as the server client keeps them).
    const char* const names[] = {"", "", "", "Board", "Lobby", "Hall A", "Hall B"};
    std::vector<TUrlMtInfo> mts;
    for (int i = 0; i < 30; ++i) {
        TUrlMtInfo mt{};
        const std::string id = std::to_string(100 + i);
        std::string alias = i < 7 ? std::string(names[i]) : "Room " + std::to_string(i);
        if (i < 3) alias = win32::WideToGbk(i == 0 ? L"张三" : i == 1 ? L"李四" : L"王五");
        QvxSetText(mt.achMtId, id);
        QvxSetText(mt.achAlias, alias);
        QvxSetText(mt.achIp, i == 7 ? std::string("127.0.1.5") : "10.3.0." + std::to_string(i + 1));
        mt.wType = 2;
        mt.wOnline = i == 5 || i == 6 || i == 20 ? 0 : 1;
        mt.wSilence = i == 1 || i == 4 ? 1 : 0;
        mt.wMute = i == 2 || i == 4 ? 1 : 0;
        mt.wDual = i == 3 ? 1 : 0;
        mts.push_back(mt);
    }
    fakes.serverConf.Set("GetConfMtList", mts);
    fakes.serverConf.Set("GetSpeakerMt", mts[0]);
    fakes.serverConf.Set("GetChairManMt", mts[7]);
    fakes.session.Set("GetLoginIP", uint32_t{0x7F000105});
    WQConfSwInfo sw{1, 1, 1, 1, 1, 1, 1, 1};
    fakes.conf.Set("GetConfSwInfo", sw);
    // Logged in to the server: the main menu opens the panel of a server conference only then.
    fakes.serverSys.Set("IsLogin", uint8_t{1});
    // The dual-stream tab's inputs, the current one the third; a recording that runs.
    std::vector<TVgaInfo> inputs;
    const char* const aliases[] = {"Camera", "PC 1", "PC 2", "PC 3", "Document"};
    for (int i = 0; i < 5; ++i) {
        TVgaInfo v{};
        v.m_emVgaType = static_cast<EmVgaType>(i);
        QvxSetText(v.m_achAlias, aliases[i]);
        inputs.push_back(v);
    }
    fakes.config.Set("GetVgaInfoList", inputs);
    fakes.config.Set("GetCurrentVgaType", emVgaType002);
    fakes.config.Set("GetDefaultVgaType", emVgaType001);
    TUrlRecorder rec{};
    QvxSetText(rec.achRecId, "rec-1");
    QvxSetText(rec.achVideoName, "Weekly.mp4");
    rec.wState = 1;
    rec.wMainStream = 1;
    rec.wPublishMode = 1;
    rec.dwCurrentProgress = 3723;
    fakes.serverConf.Set("GetRecorderInfo", rec);
}

int main(int argc, char** argv) {
    g_bMultipoint = argc > 1 && std::string(argv[1]) == "multipoint";
    g_bRight = argc > 2 && std::string(argv[2]) == "right";
    if (argc > 2 && !g_bRight) g_strTab = argv[2];
    std::unique_ptr<win32::DisplayBackend> display = pagedemo::Open("confctrl_demo");
    if (display == nullptr) return 1;
    pagedemo::UseConsolePages();

    // The room in a point-to-point H.323 call with "Room Nine"; its far-end camera answers.
    static pagebench::TBenchFakes fakes;
    TWQDovConfStatus& status = pagedemo::AttachFakesInCall(fakes);
    status.m_emCallType = g_bMultipoint ? emCallType_Conf : emCallType_P2P;
    status.m_emConfProtocal = static_cast<EmWqConfProtocol>(1);
    TQemConfInfo conf;
    conf.m_emCallType = g_bMultipoint ? emCallType_Conf : emCallType_P2P;
    std::strcpy(conf.m_achConfName, "Room Nine");
    std::strcpy(conf.m_achConfE164, "0512001");
    if (g_bMultipoint) ScriptMultipoint(fakes);
    fakes.qem.Set("GetConfInfo", conf);
    fakes.qem.Set("SelectFeccVidSrc", uint16_t{0});
    fakes.conf.Set("GetEndPointType", static_cast<EmWQEndpointType>(4));

    static CMainFrameServices frameServices(CCommonInterface::GetInstance(),
                                            CCurlInterface::GetInstance());
    apptest::ShellSlot().Set(&frameServices);
    if (!Wm()->ShowWindow(L"zel", true) || !Wm()->ShowWindow(L"MainMenu", true) ||
        !Wm()->ShowWindow(kPanel, false)) {
        std::fprintf(stderr, "confctrl_demo: the windows cannot be built\n");
        return 1;
    }
    if (g_bMultipoint) Post(UI_CONF_SWITCH_INFO_NTY, 0, 0);
    Post(UI_CONF_STATE_NTY, 1, 0);

    pagedemo::StartWatch(&WatchProc);

    return pagedemo::Loop();
}
