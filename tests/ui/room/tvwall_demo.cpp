// The far-end camera and the TV wall on the SDL display, for their screen tests under Xvfb: the
// console's start window "zel" and the conference control panel over the page test bench's
// recording fakes. The argument chooses what is shown:
//   camera  a point-to-point call: the camera layer with three far-end sources;
//   wall    a multipoint conference: the TV-wall tab with a plan of 8 channels in 4 columns
//           (channel 2 plays a three-screen room's middle screen, 5 is four-picture, 6
//           unregistered, 7 invalid);
//   picker  the same, with the source picker opened on channel 0;
//   volume  the same, with the volume panel of channel 2;
//   finger  the picker over forty three-screen rooms, for a finger's screen test of its list
//           (tests/common/finger_demo.h).
// It prints "READY" once the page is drawn.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "app/CommonInterface.h"
#include "app/CurlInterface.h"
#include "app/LogicRegistry.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/SlideTabLayoutUI.h"
#include "duilib/TouchListUI.h"
#include "protocol/qvxrecordutil.h"
#include "protocol/uimsgid.h"
#include "tests/common/finger_demo.h"
#include "tests/common/notify.h"
#include "tests/common/page_demo.h"
#include "tests/ui/pagebench/BenchFakes.h"
#include "ui/room/TvWallLogic.h"
#include "uiframe/AppFrame.h"
#include "uiframe/AppWindow.h"
#include "uiframe/MsgManager.h"
#include "win32/display.h"
#include "win32/window.h"

namespace {

constexpr wchar_t kPanel[] = L"ConfCtrlDlg";
std::string g_strMode;
TVidFeccInfo g_tSources;
TTvWallPlan g_atPlan;

using pagedemo::Wm;

// Records travel by address: posted to the panel's window itself.
void PostToPanel(uint32_t msg, const void* pRecord) {
    win32::PostMessage(Wm()->GetWindow(kPanel)->GetHWND(), msg,
                       reinterpret_cast<win32::WPARAM>(pRecord), 0);
}

void MakeSources() {
    g_tSources.m_wEpID = 2;
    g_tSources.m_bAllowFecc = 1;
    g_tSources.m_byVidno = 1;
    g_tSources.m_tVidSourceInfo.m_byNum = 3;
    const char* names[3] = {"Main camera", "Document", "PC"};
    for (int i = 0; i < 3; ++i) {
        TVidAliasInfo& v = g_tSources.m_tVidSourceInfo.m_atVidInfo[i];
        v.m_byIndex = static_cast<uint8_t>(i);
        std::memcpy(v.m_abyAlias, names[i], std::strlen(names[i]));
    }
}

void MakePlan() {
    g_atPlan = TTvWallPlan{};
    g_atPlan[0].m_wNum = 8;
    g_atPlan[0].m_byCol = 4;
    g_atPlan[0].m_byRow = 2;
    for (int ch = 0; ch < 8; ++ch) {
        TWqPvkPlanUnit& u = g_atPlan[static_cast<size_t>(ch / 4)].m_atUnits[ch % 4];
        u.m_byReged = ch == 6 ? 0 : 1;
        u.m_byValid = ch == 7 ? 0 : 1;
        u.m_byChanIndex = static_cast<uint8_t>(ch + 1);
        u.m_byVol = 15;
        QvxSetText(u.m_achAlias, "Decoder");
    }
    TWqPvkPlanUnit& two = g_atPlan[0].m_atUnits[2];
    two.m_atPlayInfo[0].m_wDstID = 3;
    two.m_atPlayInfo[0].m_wScreenNum = 1;
    QvxSetText(two.m_atPlayInfo[0].m_achAlias, "Board room");
    TWqPvkPlanUnit& five = g_atPlan[1].m_atUnits[1];
    five.m_byMxr = 1;
    five.m_atPlayInfo[0].m_wDstID = 1;
    QvxSetText(five.m_atPlayInfo[0].m_achAlias, "Alpha");
    five.m_atPlayInfo[3].m_wDstID = 4;
    QvxSetText(five.m_atPlayInfo[3].m_achAlias, "Delta");
}

DuiLib::CControlUI* WallRow(DuiLib::CPaintManagerUI& pm, int i) {
    DuiLib::CControlUI* c = pm.FindControl(L"TvWallList");
    auto* list =
        c != nullptr ? static_cast<DuiLib::CTouchListUI*>(c->GetInterface(L"TouchList")) : nullptr;
    return list != nullptr && i < list->GetCount() ? list->GetItemAt(i) : nullptr;
}

// The demo's steps, one a tick of 100 ms.
win32::LRESULT WatchProc(win32::HWND hwnd, win32::UINT msg, win32::WPARAM wParam,
                         win32::LPARAM lParam) {
    if (msg != win32::WM_TIMER) return win32::DefWindowProc(hwnd, msg, wParam, lParam);
    static int s_nTick = 0;
    DuiLib::CPaintManagerUI& pm = Wm()->GetWindow(kPanel)->GetPaintManager();
    const bool bCamera = g_strMode == "camera";
    switch (++s_nTick) {
        case 1:
            if (bCamera) {
                if (DuiLib::CControlUI* layout = pm.FindControl(L"ConfroomCramerLayout"))
                    layout->SetVisible(true);
                PostToPanel(UI_H323_VIDEO_SOURCE_NTY, &g_tSources);
                break;
            }
            pagedemo::ShowPanelTab(pm, 12);
            PostToPanel(UI_PVK_PLAN_NTY, g_atPlan.data());
            break;
        case 6:
            if (g_strMode == "picker" || g_strMode == "finger") {
                if (DuiLib::CControlUI* row = WallRow(pm, 0))
                    zel_test::NotifyMayRemove(pm, row, L"itemclick");
            } else if (g_strMode == "volume") {
                if (DuiLib::CControlUI* row = WallRow(pm, 2))
                    zel_test::NotifyMayRemove(pm, pm.FindSubControlByName(row, L"BtnSetVoice"),
                                              L"click");
            }
            break;
        case 14:
            pagedemo::Ready(hwnd);
            if (g_strMode == "finger") {
                static fingerdemo::CFingerWatch watch(
                    pm, L"ConfList",
                    {{"name", L"AddrEntryName"}, {"button", L"BtnShowScreenOption"}});
            }
            break;
        default:
            break;
    }
    return 0;
}

TDovInfo Room(uint16_t id, const char* name, uint16_t screens) {
    TDovInfo dov{};
    dov.m_wEpID = id;
    dov.m_emEpType = static_cast<EmWQEndpointType>(1);
    dov.m_bOnline = 1;
    dov.m_wSpeakerNum = screens;
    QvxSetText(dov.m_achRoomName, name);
    return dov;
}

}  // namespace

int main(int argc, char** argv) {
    g_strMode = argc > 1 ? argv[1] : "wall";
    std::unique_ptr<win32::DisplayBackend> display = pagedemo::Open("tvwall_demo");
    if (display == nullptr) return 1;
    pagedemo::UseConsolePages();

    static pagebench::TBenchFakes fakes;
    TWQDovConfStatus& status = pagedemo::AttachFakesInCall(fakes);
    const bool bCamera = g_strMode == "camera";
    status.m_emCallType = bCamera ? emCallType_P2P : emCallType_Conf;
    TQemConfInfo conf;
    conf.m_emCallType = status.m_emCallType;
    conf.m_wConfID = 7;
    conf.m_wSpeaker = 0xFFFF;
    std::strcpy(conf.m_achConfName, "Board");
    conf.m_vecDovList = {Room(1, "Alpha", 1), Room(2, "Bravo", 1), Room(3, "Board room", 3),
                         Room(4, "Delta", 1), Room(5, "Echo", 1),  Room(6, "Zulu", 1)};
    if (g_strMode == "finger") {
        conf.m_vecDovList.clear();
        for (uint16_t i = 1; i <= 40; ++i)
            conf.m_vecDovList.push_back(Room(i, ("Room " + std::to_string(i)).c_str(), 3));
    }
    fakes.qem.Set("GetConfInfo", conf);
    TBrdMxrResNtfy mix{};
    mix.m_wConfID = 7;
    mix.m_emStat = static_cast<EmBrdMxrStat>(2);
    mix.m_tEqpInfo.m_byEqpID = 1;
    QvxSetText(mix.m_tEqpInfo.m_szEqpAlias, "Video mix");
    fakes.qem.Set("GetBrdMxrList", std::vector<TBrdMxrResNtfy>{mix});
    fakes.qem.Set("GetFeccVidSrc", TConfEpID{1, 2});
    MakeSources();
    MakePlan();

    if (!pagedemo::ShowOverStart("tvwall_demo", kPanel)) return 1;
    pagedemo::StartWatch(&WatchProc, 100);
    return pagedemo::Loop();
}
