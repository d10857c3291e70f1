// The audio-mix tab on the SDL display for its screen tests under Xvfb: the console's start
// window "zel" and the conference control panel, the room in a multipoint conference of the
// server whose five endpoints have Chinese names, one of them offline (the facades' controllers
// are the page test bench's recording fakes). The server runs a custom mix whose second id has
// no endpoint: the list shows the numbers 1, 3 and 4, the offline member in its own colour. With
// the argument "select" the selection page is opened and two endpoints are checked. It prints
// "READY" once the page is drawn.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/common/notify.h"
#include "tests/common/page_demo.h"
#include "app/CommonInterface.h"
#include "app/CurlInterface.h"
#include "app/LogicRegistry.h"
#include "app/ZelMsgManager.h"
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
            pagedemo::ShowPanelTab(pm, 1);
            Post(UI_REFRESH_DOV_LIST);
            break;
        case 3:
            Post(UI_CLOUD_CONF_MIX_NTY);
            break;
        case 5:
            if (g_bSelect) zel_test::NotifyMayRemove(pm, pm.FindControl(L"BtnAddMix"), L"click");
            break;
        case 7:
            if (g_bSelect) {
                pagedemo::CheckRows(pm, L"MixDovConfList", {0, 2});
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

TUrlMtInfo Mt(const char* id, const std::string& alias, uint16_t online) {
    TUrlMtInfo mt;
    QvxZeroRecord(mt);
    QvxSetText(mt.achMtId, id);
    QvxSetText(mt.achAlias, alias);
    mt.wOnline = online;
    return mt;
}

}  // namespace

int main(int argc, char** argv) {
    g_bSelect = argc > 1 && std::strcmp(argv[1], "select") == 0;
    std::unique_ptr<win32::DisplayBackend> display = pagedemo::Open("confmix_demo");
    if (display == nullptr) return 1;
    pagedemo::UseConsolePages();

    static pagebench::TBenchFakes fakes;
    pagedemo::AttachFakesInCall(fakes);
    TQemConfInfo conf;
    conf.m_emCallType = emCallType_Conf;
    conf.m_wConfID = 7;
    std::strcpy(conf.m_achConfName, "Board");
    std::strcpy(conf.m_achConfE164, "0512051");
    fakes.qem.Set("GetConfInfo", conf);

    // "第n会议室" in GBK; the third offline.
    std::vector<TUrlMtInfo> mts;
    for (int n = 1; n <= 5; ++n) {
        const std::string id = "mt-" + std::to_string(n);
        mts.push_back(Mt(id.c_str(), "\xB5\xDA" + std::to_string(n) + "\xBB\xE1\xD2\xE9\xCA\xD2",
                         n == 3 ? 0 : 1));
    }
    fakes.serverConf.Set("GetConfMtList", mts);
    TUrlMixInfo mix;
    mix.Clear();
    mix.wMode = 2;
    const char* ids[] = {"mt-1", "mt-gone", "mt-3", "mt-4"};
    for (size_t i = 0; i < 4; ++i) QvxSetText(mix.aachMtId[i], ids[i]);
    mix.wMemberNum = 4;
    fakes.serverConf.Set("GetMixInfo", mix);

    if (!pagedemo::ShowOverStart("confmix_demo", kPanel)) return 1;

    pagedemo::StartWatch(&WatchProc, 100);

    return pagedemo::Loop();
}
