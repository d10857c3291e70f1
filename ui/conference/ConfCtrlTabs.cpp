// The conference control panel: the tab strip over "ConfCtrlSlideTab".
// TODO: the strip's visibility rules and paging (UpdateTabs, the arrows, the switch notice) land
// with the tab strip's own page issue; here each tab shows its page, and a tab request made
// before "windowinit" waits for it.
#include "app/UIMsgDef.h"
#include "duilib/SlideTabLayoutUI.h"
#include "ui/conference/ConfCtrlLogic.h"
#include "ui/conference/ConfCtrlServices.h"
#include "uiframe/ControlFunctions.h"

namespace {

// The pages of "ConfCtrlSlideTab" by tab.
enum EmConfCtrlPage : int {
    pgConfDov = 0,
    pgConfMix = 1,
    pgVidMix = 2,
    pgConfPoll = 3,
    pgMixMotive = 4,
    pgConfDual = 5,
    pgPip = 6,
    pgSeatMotive = 7,
    pgConfVideo = 8,
    pgConfInfo = 9,
};

// The option a UI_SET_TAB_SHOW type brings to the front.
bool TabOfType(int nType, EmConfCtrlName& option) {
    switch (nType) {
        case 3:
            option = nmTabConfDual;
            return true;
        case 4:
            option = nmTabMixMotive;
            return true;
        case 5:
            option = nmTabSeatMotive;
            return true;
        case 6:
            option = nmTabPip;
            return true;
        case 7:
            option = nmTabVidMix;
            return true;
        case 8:
            option = nmTabConfPoll;
            return true;
        case 9:
            option = nmTabConfMix;
            return true;
        case 10:
            option = nmTabAudMix;
            return true;
        case 11:
            option = nmTabConfRoll;
            return true;
        case 12:
            option = nmTabTvWall;
            return true;
        default:
            return false;
    }
}

}  // namespace

bool CConfCtrlLogic::SelectTabPage(int nPage, bool bHideTvWall) {
    auto* control = AppFrame::FindControl(GetPaintManager(), ConfCtrlName(nmConfCtrlSlideTab));
    if (auto* tabs = control != nullptr ? static_cast<DuiLib::CSlideTabLayoutUI*>(
                                              control->GetInterface(L"SlideTabLayout"))
                                        : nullptr)
        (void)tabs->SelectItem(nPage);
    if (bHideTvWall && m_services.GetCurPageName() == ConfCtrlName(nmTvWallChildDlg))
        m_services.PostToAllWindows(UI_HIDE_CHILD_WINDOW_NTY, 0, 0);
    return true;
}

bool CConfCtrlLogic::OnTabConfDov(DuiLib::TNotifyUI&) {
    return SelectTabPage(pgConfDov, true);
}

bool CConfCtrlLogic::OnTabConfMix(DuiLib::TNotifyUI&) {
    return SelectTabPage(pgConfMix, true);
}

bool CConfCtrlLogic::OnTabVideoMix(DuiLib::TNotifyUI&) {
    return SelectTabPage(pgVidMix, true);
}

bool CConfCtrlLogic::OnTabConfPoll(DuiLib::TNotifyUI&) {
    return SelectTabPage(pgConfPoll, true);
}

bool CConfCtrlLogic::OnTabMixMotive(DuiLib::TNotifyUI&) {
    return SelectTabPage(pgMixMotive, true);
}

bool CConfCtrlLogic::OnTabConfDual(DuiLib::TNotifyUI&) {
    return SelectTabPage(pgConfDual, true);
}

bool CConfCtrlLogic::OnTabPIP(DuiLib::TNotifyUI&) {
    return SelectTabPage(pgPip, true);
}

bool CConfCtrlLogic::OnTabSeatMotive(DuiLib::TNotifyUI&) {
    return SelectTabPage(pgSeatMotive, true);
}

bool CConfCtrlLogic::OnTabConfVideo(DuiLib::TNotifyUI&) {
    return SelectTabPage(pgConfVideo, false);
}

bool CConfCtrlLogic::OnTabConfInfo(DuiLib::TNotifyUI&) {
    return SelectTabPage(pgConfInfo, false);
}

bool CConfCtrlLogic::OnTabFeccCam(DuiLib::TNotifyUI&) {
    SelectTabPage(pgConfDov, false);
    SetControlVisible(nmConfroomCramerLayout, true);
    DoCase(nmCaseP2PFeccCam);
    return true;
}

bool CConfCtrlLogic::OnBtnGoLeft(DuiLib::TNotifyUI&) {
    return true;
}

bool CConfCtrlLogic::OnBtnGoRight(DuiLib::TNotifyUI&) {
    return true;
}

bool CConfCtrlLogic::OnSetTabShow(DuiLib::WPARAM wParam, DuiLib::LPARAM, bool&) {
    if (!m_bInited) {
        m_nPendingTab = static_cast<int32_t>(wParam);
    } else {
        ShowTab(static_cast<int>(wParam));
    }
    return true;
}

bool CConfCtrlLogic::OnConfSwitchInfoNty(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    return true;
}

void CConfCtrlLogic::UpdateTabs() {}

void CConfCtrlLogic::ShowTab(int nType) {
    EmConfCtrlName option{};
    const bool bKnown = TabOfType(nType, option);
    // With chair rights only the server conference's own functions are brought up.
    if (m_bCtrlPower && (!bKnown || nType > 9)) return;
    if (bKnown) SelectOption(option);
}
