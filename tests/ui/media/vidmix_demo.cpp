// The picture-composition tab on the SDL display for its screen tests under Xvfb: the console's
// start window "zel" and the conference control panel, the room in a multipoint conference whose
// server composition runs (the terminal's and the server's controllers are the page test bench's
// recording fakes). The argument chooses what is shown: "layout N" the channel area of server
// layout N, channel 0 following the speaker, channel 1 a room with a Chinese name, channel 2 the
// content share; "auto" the automatic composition; "style" the style page over layout 8; "menu"
// the channel menu of channel 1 of layout 8. It prints "READY" once the page is drawn.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "app/CommonInterface.h"
#include "app/CurlInterface.h"
#include "app/ZelMsgManager.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/SlideTabLayoutUI.h"
#include "duilib/TileLayoutUI.h"
#include "protocol/qvxrecordutil.h"
#include "protocol/uimsgid.h"
#include "tests/common/page_demo.h"
#include "tests/ui/pagebench/BenchFakes.h"
#include "uiframe/AppFrame.h"
#include "uiframe/AppWindow.h"
#include "win32/window.h"

namespace {

constexpr wchar_t kPanel[] = L"ConfCtrlDlg";
std::string g_strMode;

AppFrame::IWindowManager* Wm() {
    return AppFrame::IWindowManager::GetInstance();
}

void Post(uint32_t msg, uint32_t wParam = 0, uint32_t lParam = 0) {
    const tagMsgParam param{msg, wParam, lParam};
    CZelMsgManager::GetInstance()->PostMsg(&param);
}

// The demo's steps, one a tick of 100 ms.
win32::LRESULT WatchProc(win32::HWND hwnd, win32::UINT msg, win32::WPARAM wParam,
                         win32::LPARAM lParam) {
    if (msg != win32::WM_TIMER) return win32::DefWindowProc(hwnd, msg, wParam, lParam);
    static int s_nTick = 0;
    DuiLib::CPaintManagerUI& pm = Wm()->GetWindow(kPanel)->GetPaintManager();
    switch (++s_nTick) {
        case 1:
            if (DuiLib::CControlUI* pages = pm.FindControl(L"ConfCtrlSlideTab"))
                static_cast<DuiLib::CSlideTabLayoutUI*>(pages->GetInterface(L"SlideTabLayout"))
                    ->SelectItem(2);
            Post(UI_FRESH_CONF_MXRS_NTY);
            break;
        case 8:
            if (g_strMode == "style") pm.SendNotify(pm.FindControl(L"BtnChooseMixStyle"), L"click");
            if (g_strMode == "menu") {
                auto* area = static_cast<DuiLib::CTileLayoutUI*>(
                    pm.FindControl(L"MixCfgList")->GetInterface(L"TileLayout"));
                DuiLib::CControlUI* btn =
                    pm.FindSubControlByName(area->GetItemAt(1), L"BtnVideoMixCfg");
                const DuiLib::RECT rc = btn->GetPos();
                DuiLib::TNotifyUI tap;
                tap.sType = L"click";
                tap.pSender = btn;
                tap.ptMouse = DuiLib::POINT{rc.left, rc.bottom};
                pm.SendNotify(tap);
            }
            break;
        case 14:
            win32::KillTimer(hwnd, 1);
            std::printf("READY\n");
            std::fflush(stdout);
            break;
        default:
            break;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    g_strMode = argc > 1 ? argv[1] : "auto";
    const int layout = g_strMode == "layout" && argc > 2 ? std::atoi(argv[2]) : 8;
    std::unique_ptr<win32::DisplayBackend> display = pagedemo::Open("vidmix_demo");
    if (display == nullptr) return 1;
    pagedemo::UseConsolePages();

    static pagebench::TBenchFakes fakes;
    fakes.WireSlots({});
    CCommonInterface::GetInstance()->AttachSession(&fakes.session);
    CCurlInterface::GetInstance()->AttachSession(&fakes.server);
    static TWQDovConfStatus status{};
    status.emState = em_CALL_CONNECTED;
    status.m_emCallType = emCallType_Conf;
    fakes.conf.Set("GetDovConfStatus", static_cast<const TWQDovConfStatus*>(&status));
    TQemConfInfo conf;
    conf.m_emCallType = emCallType_Conf;
    QvxSetText(conf.m_achConfE164, "0512345");
    fakes.qem.Set("GetConfInfo", conf);

    TUrlMxrInfo mxr{};
    mxr.wMode = g_strMode == "auto" ? 2 : 1;
    mxr.nLayout = g_strMode == "auto" ? 0 : layout;
    mxr.nBroadcast = 1;
    mxr.atMember[0] = TUrlMxrMember{{}, 2, 0};
    mxr.atMember[1] = TUrlMxrMember{{}, 1, 1};
    QvxSetText(mxr.atMember[1].achMtId, "mt-1");
    mxr.atMember[2] = TUrlMxrMember{{}, 7, 2};
    fakes.serverConf.Set("GetMxrsInfo", mxr);
    TUrlMtInfo mt{};
    mt.wOnline = 1;
    QvxSetText(mt.achMtId, "mt-1");
    QvxSetText(mt.achAlias, "\xB5\xDA\xB6\xFE\xBB\xE1\xD2\xE9\xCA\xD2");  // "第二会议室", GBK
    fakes.serverConf.Set("GetConfMtList", std::vector<TUrlMtInfo>{mt});

    if (!Wm()->ShowWindow(L"zel", true) || !Wm()->ShowWindow(kPanel, true)) {
        std::fprintf(stderr, "vidmix_demo: the windows cannot be built\n");
        return 1;
    }
    pagedemo::StartWatch(&WatchProc, 100);
    return pagedemo::Loop();
}
