// The discussion tab on the SDL display for its screen tests under Xvfb: the console's start
// window "zel" and the conference control panel, the room chairing a multipoint conference of
// nine rooms with Chinese names (the terminal's controllers are the page test bench's recording
// fakes); eight of them are the members of a running discussion, room 3 the speaker. The panel
// shows its discussion page; with the argument "select" the selection page is opened and two
// rooms are checked. It prints "READY" once the page is drawn.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "tests/common/notify.h"
#include "tests/common/page_demo.h"
#include "app/CommonInterface.h"
#include "app/CurlInterface.h"
#include "app/LogicRegistry.h"
#include "app/ZelMsgManager.h"
#include "duilib/DisplayChoice.h"
#include "duilib/OptionUI.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/SlideTabLayoutUI.h"
#include "duilib/TouchListUI.h"
#include "protocol/qvxrecordutil.h"
#include "protocol/uimsgid.h"
#include "tests/ui/pagebench/BenchFakes.h"
#include "uiframe/AppFrame.h"
#include "uiframe/AppWindow.h"
#include "uiframe/MsgManager.h"
#include "win32/display.h"
#include "win32/window.h"

namespace {

constexpr wchar_t kPanel[] = L"ConfCtrlDlg";
bool g_bSelect = false;

using pagedemo::Post;
using pagedemo::Wm;

// The demo's steps, one a tick of 100 ms.
win32::LRESULT WatchProc(win32::HWND hwnd, win32::UINT msg, win32::WPARAM wParam,
                         win32::LPARAM lParam) {
    if (msg != win32::WM_TIMER) return win32::DefWindowProc(hwnd, msg, wParam, lParam);
    static int s_nTick = 0;
    DuiLib::CPaintManagerUI& pm = Wm()->GetWindow(kPanel)->GetPaintManager();
    switch (++s_nTick) {
        case 1:
            pagedemo::ShowPanelTab(pm, 10);
            Post(UI_REFRESH_DOV_LIST);
            break;
        case 4:
            if (g_bSelect) {
                zel_test::NotifyMayRemove(pm, pm.FindControl(L"BtnAdd"), L"click");
            } else {
                Post(UI_SPEAKER_NTY, 7, 3);
            }
            break;
        case 6:
            if (g_bSelect) {
                pagedemo::CheckRows(pm, L"OnlinDovConfList", {0, 2});
            }
            break;
        case 12:
            pagedemo::Ready(hwnd);
            break;
        default:
            break;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    g_bSelect = argc > 1 && std::strcmp(argv[1], "select") == 0;
    std::unique_ptr<win32::DisplayBackend> display = pagedemo::Open("audmix_demo");
    if (display == nullptr) return 1;
    pagedemo::UseConsolePages();

    static pagebench::TBenchFakes fakes;
    pagedemo::AttachFakesInCall(fakes);
    TQemConfInfo conf;
    conf.m_emCallType = emCallType_Conf;
    conf.m_wConfID = 7;
    conf.m_wSpeaker = 0xFFFF;
    std::strcpy(conf.m_achConfName, "Board");
    // "第n会议室" in GBK.
    for (uint16_t id = 1; id <= 9; ++id) {
        TDovInfo dov{};
        dov.m_wEpID = id;
        dov.m_emEpType = static_cast<EmWQEndpointType>(1);
        dov.m_bOnline = 1;
        dov.m_wSpeakerNum = 1;
        const std::string name = "\xB5\xDA" + std::to_string(id) + "\xBB\xE1\xD2\xE9\xCA\xD2";
        QvxSetText(dov.m_achRoomName, name.c_str());
        conf.m_vecDovList.push_back(dov);
    }
    for (uint16_t& id : conf.m_tAuxMixList.m_awList) id = 0xFFFF;
    for (uint16_t i = 0; i < 8; ++i) conf.m_tAuxMixList.m_awList[i] = static_cast<uint16_t>(i + 1);
    conf.m_bDiscussStart = 1;
    fakes.qem.Set("GetConfInfo", conf);

    if (!pagedemo::ShowOverStart("audmix_demo", kPanel)) return 1;
    Post(UI_AUD_MIX_UPDATE_NTY);

    pagedemo::StartWatch(&WatchProc, 100);

    return pagedemo::Loop();
}
