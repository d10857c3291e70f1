// The picture-composition tab on the SDL display for its screen tests under Xvfb: the console's
// start window "zel" and the conference control panel, the room in a multipoint conference whose
// server composition runs (the terminal's and the server's controllers are the page test bench's
// recording fakes). The argument chooses what is shown: "layout N" the channel area of server
// layout N, channel 0 following the speaker, channel 1 a room with a Chinese name, channel 2 the
// content share; "auto" the automatic composition; "style" the style page over layout 8; "menu"
// the channel menu of channel 1 of layout 8; "picker" the room picker opened from channel 1 with
// two of its three Chinese-named endpoints checked; "combo" a terminal compositor of the four
// style chosen and the compositor combo open over its channel area. It prints "READY" once the
// page is drawn.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "app/CommonInterface.h"
#include "app/CurlInterface.h"
#include "app/ZelMsgManager.h"
#include "duilib/ComboUI.h"
#include "duilib/OptionUI.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/SlideTabLayoutUI.h"
#include "duilib/TileLayoutUI.h"
#include "duilib/TouchListUI.h"
#include "protocol/qvxrecordutil.h"
#include "protocol/uimsgid.h"
#include "tests/common/notify.h"
#include "tests/common/page_demo.h"
#include "tests/ui/pagebench/BenchFakes.h"
#include "uiframe/AppFrame.h"
#include "uiframe/AppWindow.h"
#include "win32/window.h"

namespace {

constexpr wchar_t kPanel[] = L"ConfCtrlDlg";
std::string g_strMode;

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
            pagedemo::ShowPanelTab(pm, 2);
            Post(UI_FRESH_CONF_MXRS_NTY);
            if (g_strMode == "picker") Post(UI_REFRESH_DOV_LIST);
            if (g_strMode == "combo") Post(UI_BRD_MXR_NTY);
            break;
        case 8:
            if (g_strMode == "style")
                zel_test::NotifyMayRemove(pm, pm.FindControl(L"BtnChooseMixStyle"), L"click");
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
                zel_test::NotifyMayRemove(pm, tap);
            }
            if (g_strMode == "picker") {
                auto* area = static_cast<DuiLib::CTileLayoutUI*>(
                    pm.FindControl(L"MixCfgList")->GetInterface(L"TileLayout"));
                zel_test::NotifyMayRemove(
                    pm, pm.FindSubControlByName(area->GetItemAt(1), L"BtnVidMixAddDov"), L"click");
            }
            if (g_strMode == "combo")
                zel_test::NotifyMayRemove(pm, pm.FindControl(L"ComboSelMix"), L"itemselect", 0, -1);
            break;
        case 10:
            if (g_strMode == "picker") {
                auto* list = static_cast<DuiLib::CTouchListUI*>(
                    pm.FindControl(L"VidMixDovConfList")->GetInterface(L"TouchList"));
                for (int i : {0, 2})
                    static_cast<DuiLib::COptionUI*>(
                        pm.FindSubControlByName(list->GetItemAt(i), L"BtnMixRoomSel")
                            ->GetInterface(L"Option"))
                        ->Selected(true, true);
            }
            if (g_strMode == "combo")
                static_cast<DuiLib::CComboUI*>(
                    pm.FindControl(L"ComboSelMix")->GetInterface(L"Combo"))
                    ->Activate();
            break;
        case 14:
            pagedemo::Ready(hwnd);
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
    pagedemo::AttachFakesInCall(fakes);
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
    std::vector<TUrlMtInfo> mts{mt};
    if (g_strMode == "picker") {
        // "第三会议室" and "北京分会场", GBK.
        for (const char* alias : {"\xB5\xDA\xC8\xFD\xBB\xE1\xD2\xE9\xCA\xD2",
                                  "\xB1\xB1\xBE\xA9\xB7\xD6\xBB\xE1\xB3\xA1"}) {
            QvxSetText(mt.achMtId, std::string("mt-") + std::to_string(mts.size() + 1));
            QvxSetText(mt.achAlias, alias);
            mts.push_back(mt);
        }
    }
    fakes.serverConf.Set("GetConfMtList", mts);
    if (g_strMode == "combo") {
        std::vector<TBrdMxrResNtfy> brd(2);
        brd[0].m_emStat = static_cast<EmBrdMxrStat>(2);
        brd[0].m_tEqpInfo.m_byEqpID = 1;
        QvxSetText(brd[0].m_tEqpInfo.m_szEqpAlias, "\xBA\xCF\xB3\xC9\xC6\xF7\x31");  // "合成器1"
        brd[0].m_tMxrStyle.m_emMxrStyle = wq_MxrStyle_FOUR;
        brd[1].m_emStat = static_cast<EmBrdMxrStat>(1);
        brd[1].m_tEqpInfo.m_byEqpID = 2;
        QvxSetText(brd[1].m_tEqpInfo.m_szEqpAlias, "Mixer-2");
        fakes.qem.Set("GetBrdMxrList", brd);
    }

    if (!pagedemo::ShowOverStart("vidmix_demo", kPanel)) return 1;
    pagedemo::StartWatch(&WatchProc, 100);
    return pagedemo::Loop();
}
