/*
 * Runs the display and air conditioner tabs of the room control page: taps become requests to the
 * terminal, and its notices are drawn back into the lists. A selection counts only once the
 * terminal confirms it, so m_nSelMonitor and m_nSelAircon hold the confirmed index, or -1 for
 * none, and the display settings and the wind and temperature steps depend on them. Cached power
 * maps let the check box handlers drop changes that match the known state. The cached records
 * decide the display layout and give the steps their starting values.
 */
#include "ui/room/CenterMonitorLogic.h"

#include <cwchar>
#include <iterator>

#include "app/CommonInterface.h"
#include "app/LogicRegistry.h"
#include "app/PageLinks.h"
#include "app/UIMsgDef.h"
#include "duilib/ContainerUI.h"
#include "duilib/ControlUI.h"
#include "duilib/OptionUI.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/TouchListUI.h"
#include "protocol/uimsgid.h"
#include "session/zelcenterctrlif.h"
#include "ui/room/CenterCtrlLogic.h"
#include "ui/room/CenterMonitorServices.h"
#include "uiframe/AppFrame.h"
#include "uiframe/ControlFunctions.h"

ZEL_PROVIDE_PAGE(CCenterMonitorLogic, CCenterMonitorServices)

namespace {

// szFormat must take exactly one int. The formats used here carry a literal 0 before it, so index
// 2, passed as 3, gives 显示器03.
std::wstring Numbered(const wchar_t* szFormat, int n) {
    wchar_t text[64];
    std::swprintf(text, std::size(text), szFormat, n);
    return text;
}

// Expects one decimal digit: 6 gives res/centerctrl/6.png. UpdateAirconItem calls it once for the
// tens and once for the units.
std::wstring DigitImage(uint32_t nDigit) {
    return L"res/centerctrl/" + std::to_wstring(nDigit) + L".png";
}

// The cast relies on the interface name matching the class, so the two must be changed together. A
// null control gives null, which lets callers pass a FindControl result straight in.
DuiLib::COptionUI* AsOption(DuiLib::CControlUI* pControl) {
    return pControl != nullptr ? static_cast<DuiLib::COptionUI*>(pControl->GetInterface(L"Option"))
                               : nullptr;
}

// The row a check box of a row sits in: its parent's parent.
DuiLib::CControlUI* RowOf(DuiLib::CControlUI* pCheck) {
    // This depends on the row layout: a check box moved one level deeper or higher would yield a
    // control that is no list item, and the power handlers would then not find its row. Null at
    // either step gives null.
    DuiLib::CControlUI* pParent = pCheck != nullptr ? pCheck->GetParent() : nullptr;
    return pParent != nullptr ? pParent->GetParent() : nullptr;
}

}  // namespace

#define CM(id) CenterMonitorName(id)
// Many display settings have a button and an option that share one handler, bound by click and by
// selectchanged. The four air conditioner modes bind both events on the same control, so their
// handlers must bear being run more than once for one choice. The nmCmBtnWetPlus and
// nmCmBtnWetMinus buttons step the temperature, not the humidity mode.
APPFRAME_BEGIN_MSG_MAP(CCenterMonitorLogic)
MSG_NOTIFY(L"windowinit", CM(nmCmRoomCtrlLayout), OnInit)
MSG_NOTIFY(L"itemselect", CM(nmCmMonitorList), OnScreenMonitorItemClick)
MSG_NOTIFY(L"selectchanged", CM(nmCmCheckScreen), OnCheckScreenSel)
MSG_NOTIFY(L"click", CM(nmCmBtnVStandard), OpVStandard)
MSG_NOTIFY(L"selectchanged", CM(nmCmOpVStandard), OpVStandard)
MSG_NOTIFY(L"click", CM(nmCmBtnVTV), OpVTV)
MSG_NOTIFY(L"selectchanged", CM(nmCmOpVTV), OpVTV)
MSG_NOTIFY(L"click", CM(nmCmBtnVUser), OpVUser)
MSG_NOTIFY(L"selectchanged", CM(nmCmOpVUser), OpVUser)
MSG_NOTIFY(L"click", CM(nmCmBtnVPC), OpVPC)
MSG_NOTIFY(L"selectchanged", CM(nmCmOpVPC), OpVPC)
MSG_NOTIFY(L"click", CM(nmCmBtnFS), OnOpFS)
MSG_NOTIFY(L"selectchanged", CM(nmCmOpFS), OnOpFS)
MSG_NOTIFY(L"click", CM(nmCmBtnFView), OnOpFView)
MSG_NOTIFY(L"selectchanged", CM(nmCmOpFView), OnOpFView)
MSG_NOTIFY(L"click", CM(nmCmBtnPTP), OnOpPTP)
MSG_NOTIFY(L"selectchanged", CM(nmCmOpPTP), OnOpPTP)
MSG_NOTIFY(L"click", CM(nmCmBtnStandard), OnOpStandard)
MSG_NOTIFY(L"selectchanged", CM(nmCmOpStandard), OnOpStandard)
MSG_NOTIFY(L"click", CM(nmCmBtnHDMI1), OnOpHDMI1)
MSG_NOTIFY(L"selectchanged", CM(nmCmOpHDMI1), OnOpHDMI1)
MSG_NOTIFY(L"click", CM(nmCmBtnHDMI2), OnOpHDMI2)
MSG_NOTIFY(L"selectchanged", CM(nmCmOpHDMI2), OnOpHDMI2)
MSG_NOTIFY(L"click", CM(nmCmBtnHDMI3), OnOpHDMI3)
MSG_NOTIFY(L"selectchanged", CM(nmCmOpHDMI3), OnOpHDMI3)
MSG_NOTIFY(L"click", CM(nmCmBtnHDMI4), OnOpHDMI4)
MSG_NOTIFY(L"click", CM(nmCmBtnYPbPr), OnOpYPbPr)
MSG_NOTIFY(L"selectchanged", CM(nmCmOpYPbPr), OnOpYPbPr)
MSG_NOTIFY(L"click", CM(nmCmBtnCVBs1), OnOpCVBs1)
MSG_NOTIFY(L"selectchanged", CM(nmCmOpCVBs1), OnOpCVBs1)
MSG_NOTIFY(L"click", CM(nmCmBtnCVBS), OnOpCVBS)
MSG_NOTIFY(L"click", CM(nmCmBtnCVBs2), OnOpCVBs2)
MSG_NOTIFY(L"selectchanged", CM(nmCmOpCVBs2), OnOpCVBs2)
MSG_NOTIFY(L"click", CM(nmCmBtnSPC), OnOpSPC)
MSG_NOTIFY(L"selectchanged", CM(nmCmOpSPC), OnOpSPC)
MSG_NOTIFY(L"click", CM(nmCmBtnVGA), OnOpVGA)
MSG_NOTIFY(L"selectchanged", CM(nmCmOpVGA), OnOpVGA)
MSG_NOTIFY(L"click", CM(nmCmBtnDVI), OnOpDVI)
MSG_NOTIFY(L"click", CM(nmCmBtnAV), OnOpAV)
MSG_NOTIFY(L"click", CM(nmCmBtnSVIDEO), OnOpSVIDEO)
MSG_NOTIFY(L"itemselect", CM(nmCmAirconditionList), OnScreenAirconItemClick)
MSG_NOTIFY(L"selectchanged", CM(nmCmCheckStart), OnCheckAircon)
MSG_NOTIFY(L"click", CM(nmCmOpWind), OnOpWind)
MSG_NOTIFY(L"selectchanged", CM(nmCmOpWind), OnOpWind)
MSG_NOTIFY(L"click", CM(nmCmOpHot), OnOpHot)
MSG_NOTIFY(L"selectchanged", CM(nmCmOpHot), OnOpHot)
MSG_NOTIFY(L"click", CM(nmCmOpCold), OnOpCold)
MSG_NOTIFY(L"selectchanged", CM(nmCmOpCold), OnOpCold)
MSG_NOTIFY(L"click", CM(nmCmOpWet), OnOpWet)
MSG_NOTIFY(L"selectchanged", CM(nmCmOpWet), OnOpWet)
MSG_NOTIFY(L"click", CM(nmCmBtnWetPlus), OnBtnTempPlus)
MSG_NOTIFY(L"click", CM(nmCmBtnWetMinus), OnBtnTempMinus)
MSG_NOTIFY(L"click", CM(nmCmBtnWindPlus), OnBtnWindPlus)
MSG_NOTIFY(L"click", CM(nmCmBtnWindMinus), OnBtnWindMinus)
MSG_NOTIFY(L"click", CM(nmCmBtnWindAuto), OnBtnWindAuto)
MSG_NOTIFY(L"click", CM(nmCmBtnAirAll), OnBtnAirAll)
MSG_WNDMSG(UI_MONITOR_STATE_NTY, OnMonitorStateNty)
MSG_WNDMSG(UI_SELECT_MONITOR_IND, OnSeleteMonitorInd)
MSG_WNDMSG(UI_MONITOR_POWER_IND, OnMonitorPowrInd)
MSG_WNDMSG(UI_AC_STATE_NTY, OnACStateNty)
MSG_WNDMSG(UI_SELECT_AIR_IND, OnSelectAirInd)
MSG_WNDMSG(UI_AIR_POWER_IND, OnAirPowerInd)
MSG_WNDMSG(UI_DISPLAY_SHOW_NTY, OnDisPlayShowNty)
MSG_WNDMSG(UI_DISCONNECT, OnDisconnect)
APPFRAME_END_MSG_MAP()
#undef CM

DuiLib::CTouchListUI* CCenterMonitorLogic::List(EmCenterMonitorName emList) {
    // The control is looked up on each call and not kept, so there is no stale pointer after the
    // layout changes. The result is null if the control is not there or is not a touch list, and
    // callers test for that.
    DuiLib::CControlUI* pControl =
        AppFrame::FindControl(GetPaintManager(), CenterMonitorName(emList));
    return pControl != nullptr
               ? static_cast<DuiLib::CTouchListUI*>(pControl->GetInterface(L"TouchList"))
               : nullptr;
}

// Moves to the nmCmSwitch tab only if emTab is the one selected, so a user on another tab is not
// disturbed. It has to run before emTab is hidden, or the page would stay on a tab that can no
// longer be seen.
void CCenterMonitorLogic::LeaveTab(EmCenterMonitorName emTab) {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    if (AppFrame::IsOptionSelected(pm, CenterMonitorName(emTab)))
        AppFrame::SetOptionSelected(true, pm, CenterMonitorName(nmCmSwitch));
}

void CCenterMonitorLogic::SetRowCheck(EmCenterMonitorName emList, int nRow,
                                      EmCenterMonitorName emCheck, bool bChecked) {
    DuiLib::CTouchListUI* pList = List(emList);
    // The index comes from a terminal message and the list may have fewer rows by then, so a row
    // outside the list is ignored.
    if (pList == nullptr || nRow < 0 || nRow >= pList->GetCount()) return;
    DuiLib::COptionUI* pCheck = AsOption(AppFrame::FindControl(
        GetPaintManager(), CenterMonitorName(emCheck), pList->GetItemAt(nRow)));
    // This draws a state and is no request from the user, hence SelectedNoMsg as in the other
    // places that fill a check box from terminal data.
    if (pCheck != nullptr) pCheck->SelectedNoMsg(bChecked);
}

// ---- displays ----

void CCenterMonitorLogic::UpdateMonitorState() {
    // Redraws the displays from the terminal's table. Without a session or a table it returns
    // early and the page keeps what it last showed.
    CZelCenterCtrlIF* pCenter = m_services.GetCenterCtrlIF();
    const TCentreTVCfg* pTv = pCenter != nullptr ? pCenter->GetCentreTVCfg() : nullptr;
    if (pTv == nullptr) return;
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    if (DuiLib::CTouchListUI* pList = List(nmCmMonitorList)) {
        // Three records are read at most, the size of the cached table; a shorter list limits the
        // loop further.
        for (int i = 0; i < 3 && i < pList->GetCount(); ++i) {
            DuiLib::COptionUI* pCheck = AsOption(
                AppFrame::FindControl(pm, CenterMonitorName(nmCmCheckScreen), pList->GetItemAt(i)));
            if (pCheck == nullptr) continue;
            const bool bOn = pTv[i].emTvPowerMode == emTVPowerON;
            // Only a plain on or off state leaves the box usable; with any other power mode it is
            // disabled and drawn unchecked. This also unlocks the box that OnCheckScreenSel
            // disabled while its request was under way.
            pCheck->SetEnabled(bOn || pTv[i].emTvPowerMode == emTVPowerOFF);
            pCheck->SelectedNoMsg(bOn);
            // OnCheckScreenSel compares the box with this entry, so it must follow what has just
            // been drawn.
            m_mapMonitorPower[static_cast<uint16_t>(i)] = bOn;
        }
    }
    // The first display's model alone chooses the layout for the tab, and only when it differs
    // from the cached one. A notice that only changes power or input therefore does not switch the
    // layout again.
    if (pTv[0].emTvModle != m_atMonitorCfg[0].emTvModle) {
        const EmTVModle emModel = pTv[0].emTvModle;
        if (emModel == emSharp70LX565A) {
            // For this model the tab is hidden whatever m_bMonitorShow says, and it is left first
            // so that the page does not stay on it.
            LeaveTab(nmCmMonitor);
            AppFrame::SetControlVisible(false, pm, CenterMonitorName(nmCmMonitor));
            AppFrame::SetControlVisible(false, pm, CenterMonitorName(nmCmCtlMonitor));
            pm->DoCase(CenterMonitorName(nmCmCaseNormalMonitor));
        } else {
            // A change of model may bring the tab back, but not against the terminal's last word
            // in OnDisPlayShowNty.
            if (m_bMonitorShow) {
                AppFrame::SetControlVisible(true, pm, CenterMonitorName(nmCmMonitor));
                AppFrame::SetControlVisible(true, pm, CenterMonitorName(nmCmCtlMonitor));
            }
            // The range test and the table below rest on the order of the enumerators: from
            // emKangGuan70B17 to emKeShi70GM44A there may be no more than four values, one for
            // each entry of kModelCase. A model inserted between them needs its own entry at the
            // matching place.
            if (emModel >= emKangGuan70B17 && emModel <= emKeShi70GM44A) {
                pm->DoCase(CenterMonitorName(nmCmCaseKGmonitor));
                const EmCenterMonitorName kModelCase[] = {
                    nmCmCaseNotKeShiMonitor, nmCmCaseKeShiMonitor, nmCmCaseKeShi70GH01A,
                    nmCmCaseGM44AMonitor};
                // The offset from the first model is the index: emKangGuan70B17 gives 0 and so
                // nmCmCaseNotKeShiMonitor, the next value gives 1 and so nmCmCaseKeShiMonitor.
                pm->DoCase(CenterMonitorName(kModelCase[emModel - emKangGuan70B17]));
            } else {
                pm->DoCase(CenterMonitorName(nmCmCaseNormalMonitor));
            }
        }
    }
    // The cache is replaced last because the model test above needs the old value; copied earlier,
    // the two models would be equal and the layout would not change.
    for (int i = 0; i < 3; ++i) m_atMonitorCfg[i] = pTv[i];
}

bool CCenterMonitorLogic::OnMonitorStateNty(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    UpdateMonitorState();
    return false;
}

// Updates the caption at once, but only asks for the selection: m_nSelMonitor stays as it is until
// OnSeleteMonitorInd reports success.
bool CCenterMonitorLogic::OnScreenMonitorItemClick(DuiLib::TNotifyUI& msg) {
    DuiLib::CTouchListUI* pList = List(nmCmMonitorList);
    if (pList == nullptr) return false;
    const int nRow = pList->GetCurSel();
    // With this model on the first display the caption is left alone in both branches below.
    const bool bKeepLabel = m_atMonitorCfg[0].emTvModle == emKangGuan70B17;
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    if (nRow < 0) {
        if (!bKeepLabel)
            AppFrame::SetControlText(L"显示器 调节", pm, CenterMonitorName(nmCmLbMonitor));
        return true;
    }
    if (!bKeepLabel)
        AppFrame::SetControlText(Numbered(L"显示器0%d 调节", nRow + 1), pm,
                                 CenterMonitorName(nmCmLbMonitor));
    // The display already confirmed is not asked for again. That also keeps OnSeleteMonitorInd
    // from starting a new request when it puts the old row back.
    if (nRow != m_nSelMonitor) {
        if (CZelCenterCtrlIF* pCenter = m_services.GetCenterCtrlIF()) {
            (void)pCenter->SelectTV(static_cast<uint8_t>(msg.wParam));  // UI_SELECT_MONITOR_IND
        }
    }
    return true;
}

// wParam is the display's index from 0, and a non-zero lParam means the terminal accepted it. From
// then on the picture, display mode and input buttons have a target.
bool CCenterMonitorLogic::OnSeleteMonitorInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool&) {
    const int nIndex = static_cast<int>(wParam);
    if (lParam != 0) {
        m_nSelMonitor = nIndex;
        return false;
    }
    // On failure the list returns to the last confirmed display, or to no row while m_nSelMonitor
    // is still -1. The message counts from 1, so index 0 is reported as 显示器01.
    if (DuiLib::CTouchListUI* pList = List(nmCmMonitorList)) pList->SelectItem(m_nSelMonitor);
    m_services.AddMsg(Numbered(L"显示器0%d选择失败", nIndex + 1));
    return false;
}

// Handles a change of a row's power box: the row is found from the box, selected, and a power
// request is sent if the box differs from the known state.
bool CCenterMonitorLogic::OnCheckScreenSel(DuiLib::TNotifyUI& msg) {
    DuiLib::COptionUI* pCheck = AsOption(msg.pSender);
    DuiLib::CTouchListUI* pList = List(nmCmMonitorList);
    if (pCheck == nullptr || pList == nullptr) return true;
    // Locked against further taps while the request is under way. UpdateMonitorState unlocks it
    // with the new state, OnMonitorPowrInd after a failure.
    pCheck->SetEnabled(false);
    const bool bOn = pCheck->IsSelected();
    const int nRow = pList->GetItemIndex(RowOf(pCheck));
    if (nRow < 0) return true;
    pList->SelectItem(nRow);  // may select the display at the terminal first
    auto it = m_mapMonitorPower.find(static_cast<uint16_t>(nRow));
    // A display without an entry counts as off. An unchecked box with no entry thus sends nothing,
    // while a checked one does.
    if ((it != m_mapMonitorPower.end() && it->second) == bOn) return true;
    m_mapMonitorPower[static_cast<uint16_t>(nRow)] = bOn;
    if (CZelCenterCtrlIF* pCenter = m_services.GetCenterCtrlIF()) {
        // The terminal's notice updates the page; a lost post changes nothing here.
        (void)pCenter->SetTVPowerMode(static_cast<uint8_t>(nRow), bOn ? emTVPowerON : emTVPowerOFF);
    }
    return true;
}

// Both texts report a failure; lParam only tells whether switching on or off had been asked.
// wParam is the display's index from 0.
bool CCenterMonitorLogic::OnMonitorPowrInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool&) {
    const int nIndex = static_cast<int>(wParam);
    DuiLib::CTouchListUI* pList = List(nmCmMonitorList);
    if (pList != nullptr && nIndex >= 0 && nIndex < pList->GetCount()) {
        // The row is passed as the place to search because the rows' check boxes share one name;
        // without it, the box of another row could be found.
        AppFrame::SetControlEnabled(true, GetPaintManager(), CenterMonitorName(nmCmCheckScreen),
                                    pList->GetItemAt(nIndex));
    }
    m_services.AddMsg(
        Numbered(lParam == emTVPowerON ? L"显示器0%d开启失败" : L"显示器0%d关闭失败", nIndex + 1));
    return false;
}

// Guards the three senders below. It tells the user to choose a display when none has been
// confirmed, which is also the state after OnDisconnect.
bool CCenterMonitorLogic::HasMonitor() {
    if (m_nSelMonitor != -1) return true;
    m_services.ShowMessageBox(kCmNoMonitor);
    return false;
}

// The request carries the mode but no display index, unlike the one in SendInput.
void CCenterMonitorLogic::SendPictureMode(EmTVAudVisMode emMode) {
    if (!HasMonitor()) return;
    // The terminal's notice updates the page; a lost post changes nothing here.
    if (CZelCenterCtrlIF* pCenter = m_services.GetCenterCtrlIF())
        (void)pCenter->SetTVAudVisMode(emMode);
    // The cached table has three entries, so an index above 2 is sent for but not cached. The
    // value noted here lasts until UpdateMonitorState copies the terminal's table over it.
    if (m_nSelMonitor >= 0 && m_nSelMonitor < 3)
        m_atMonitorCfg[m_nSelMonitor].emAudVisMode = emMode;
}

void CCenterMonitorLogic::SendDisplayMode(EmTVDisplayMode emMode) {
    if (!HasMonitor()) return;
    // The terminal's notice updates the page; a lost post changes nothing here.
    if (CZelCenterCtrlIF* pCenter = m_services.GetCenterCtrlIF())
        (void)pCenter->SetTVDisMode(emMode);
    if (m_nSelMonitor >= 0 && m_nSelMonitor < 3) m_atMonitorCfg[m_nSelMonitor].emDisMode = emMode;
}

void CCenterMonitorLogic::SendInput(EmTVInputSelect emInput) {
    if (!HasMonitor()) return;
    // The display is named by its index in this request, so the cast relies on HasMonitor having
    // ruled out -1, which would become 255.
    if (CZelCenterCtrlIF* pCenter = m_services.GetCenterCtrlIF()) {
        // The terminal's notice updates the page; a lost post changes nothing here.
        (void)pCenter->SetTVInpSelect(static_cast<uint8_t>(m_nSelMonitor), emInput);
    }
    if (m_nSelMonitor >= 0 && m_nSelMonitor < 3)
        m_atMonitorCfg[m_nSelMonitor].emInpSelect = emInput;
}

// clang-format off
bool CCenterMonitorLogic::OpVStandard(DuiLib::TNotifyUI&) { SendPictureMode(emTVAVStandardMode); return true; }
// These handlers differ only in the value they send and return true even if HasMonitor stopped the
// request.
bool CCenterMonitorLogic::OpVTV(DuiLib::TNotifyUI&) { SendPictureMode(emTVAVMovieMode); return true; }
bool CCenterMonitorLogic::OpVUser(DuiLib::TNotifyUI&) { SendPictureMode(emTVAVUserMode); return true; }
bool CCenterMonitorLogic::OpVPC(DuiLib::TNotifyUI&) { SendPictureMode(emTVAVComputerMode); return true; }
bool CCenterMonitorLogic::OnOpFS(DuiLib::TNotifyUI&) { SendDisplayMode(emTVDisFullScrMode); return true; }
bool CCenterMonitorLogic::OnOpFView(DuiLib::TNotifyUI&) { SendDisplayMode(emTVDisPanoramaMode); return true; }
bool CCenterMonitorLogic::OnOpPTP(DuiLib::TNotifyUI&) { SendDisplayMode(emTVDisPointMode); return true; }
bool CCenterMonitorLogic::OnOpStandard(DuiLib::TNotifyUI&) { SendDisplayMode(emTVDisStandardMode); return true; }
bool CCenterMonitorLogic::OnOpHDMI1(DuiLib::TNotifyUI&) { SendInput(emTVHDMI1); return true; }
bool CCenterMonitorLogic::OnOpHDMI2(DuiLib::TNotifyUI&) { SendInput(emTVHDMI2); return true; }
bool CCenterMonitorLogic::OnOpHDMI3(DuiLib::TNotifyUI&) { SendInput(emTVHDMI3); return true; }
bool CCenterMonitorLogic::OnOpHDMI4(DuiLib::TNotifyUI&) { SendInput(emTVHDMI4); return true; }
bool CCenterMonitorLogic::OnOpYPbPr(DuiLib::TNotifyUI&) { SendInput(emTVYpbPr); return true; }
bool CCenterMonitorLogic::OnOpCVBs1(DuiLib::TNotifyUI&) { SendInput(emTVCVBS1); return true; }
// Sends the same input as OnOpCVBs1: the two buttons belong to different controls but mean one
// connector to the terminal.
bool CCenterMonitorLogic::OnOpCVBS(DuiLib::TNotifyUI&) { SendInput(emTVCVBS1); return true; }
bool CCenterMonitorLogic::OnOpCVBs2(DuiLib::TNotifyUI&) { SendInput(emTVCVBS2); return true; }
bool CCenterMonitorLogic::OnOpSPC(DuiLib::TNotifyUI&) { SendInput(emTVComputer); return true; }
bool CCenterMonitorLogic::OnOpVGA(DuiLib::TNotifyUI&) { SendInput(emTVVGA); return true; }
bool CCenterMonitorLogic::OnOpDVI(DuiLib::TNotifyUI&) { SendInput(emTVDVI); return true; }
bool CCenterMonitorLogic::OnOpAV(DuiLib::TNotifyUI&) { SendInput(emTVAV); return true; }
bool CCenterMonitorLogic::OnOpSVIDEO(DuiLib::TNotifyUI&) { SendInput(emTVS_VIDEO); return true; }
// clang-format on

void CCenterMonitorLogic::ShowMonitorTab(bool bShow) {
    // Only the tab's option is shown or hidden here; UpdateMonitorState also switches
    // nmCmCtlMonitor when the model changes.
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    if (bShow) {
        AppFrame::SetControlVisible(true, pm, CenterMonitorName(nmCmMonitor));
        return;
    }
    LeaveTab(nmCmMonitor);
    AppFrame::SetControlVisible(false, pm, CenterMonitorName(nmCmMonitor));
}

bool CCenterMonitorLogic::OnDisPlayShowNty(DuiLib::WPARAM wParam, DuiLib::LPARAM, bool&) {
    // Only the low byte counts: wParam 1 shows the tab, while 0x100 is cut to 0 and hides it. The
    // flag is kept for OnInit and UpdateMonitorState.
    m_bMonitorShow = static_cast<uint8_t>(wParam) != 0;
    ShowMonitorTab(m_bMonitorShow);
    return false;
}

// A show notice may come before the window's controls exist, so the kept flag is applied once more
// here.
bool CCenterMonitorLogic::OnInit(DuiLib::TNotifyUI&) {
    ShowMonitorTab(m_bMonitorShow);
    return false;
}

// ---- air conditioners ----

bool CCenterMonitorLogic::UpdateAirconItem(DuiLib::CControlUI* pRow, int nRow,
                                           const TCentreACCfg& tCfg) {
    // Fills one row and returns false at the first part that is missing. OnACStateNty then drops a
    // row it has just created, but ignores the result for rows already in the list. Changes made
    // before the failing step are not undone.
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    EmCenterMonitorName emMode;
    switch (tCfg.emACMode) {
        case emCenACBlowIn:
            emMode = nmCmLbWind;
            break;
        case emCenACheat:
            emMode = nmCmLbHot;
            break;
        case emCenAcref:
            emMode = nmCmLbCold;
            break;
        case emCenACdeh:
            emMode = nmCmLbWet;
            break;
        default:
            // An unknown mode ends here, before the row or the power map has been touched.
            return false;
    }
    if (!AppFrame::SetControlTextColor(L"#FFFFFFFF", pm, CenterMonitorName(emMode), pRow))
        return false;
    DuiLib::COptionUI* pCheck =
        AsOption(AppFrame::FindControl(pm, CenterMonitorName(nmCmCheckStart), pRow));
    if (pCheck == nullptr) return false;
    const bool bOn = tCfg.emACPower == emCenACPowerOn;
    pCheck->SelectedNoMsg(bOn);
    // OnCheckAircon compares with this entry, so a box drawn from terminal data must match it.
    m_mapAirconPower[static_cast<uint16_t>(nRow)] = bOn;
    // The temperature is drawn as two pictures: 26 gives 2.png for the tens and 6.png for the
    // units. This works for values up to 99, since 100 would ask for a picture named 10.png.
    if (!AppFrame::SetControlBkImage(DigitImage(tCfg.bySetTemp / 10), pm,
                                     CenterMonitorName(nmCmLbDec), pRow) ||
        !AppFrame::SetControlBkImage(DigitImage(tCfg.bySetTemp % 10), pm,
                                     CenterMonitorName(nmCmLbNum), pRow)) {
        return false;
    }
    DuiLib::CControlUI* pWind = AppFrame::FindControl(pm, CenterMonitorName(nmCmLbAirVolum), pRow);
    if (pWind == nullptr) return false;
    const wchar_t* kWind[] = {L"airvolume_full", L"airvolume1", L"airvolume2",
                              L"airvolume3",     L"airvolume4", L"airvolume_full"};
    // The table has six entries, for levels 0 to 5, and both ends use the full picture. The
    // unsigned cast turns a negative level into a large number, so one test covers both sides; a
    // level out of range keeps the old picture.
    if (static_cast<uint32_t>(tCfg.emACAirVol) <= 5) pWind->SetBkImage(kWind[tCfg.emACAirVol]);
    // Must come after the level picture, because an air conditioner that is off still has a level
    // and would otherwise be drawn as running.
    if (tCfg.emACPower == emCenACPowerOff) pWind->SetBkImage(L"airvolume_off");
    return true;
}

// Takes the whole list from the terminal and redraws it. The low byte of wParam tells whether
// there are air conditioners at all; if it is zero, the tab and its content are hidden.
bool CCenterMonitorLogic::OnACStateNty(DuiLib::WPARAM wParam, DuiLib::LPARAM, bool&) {
    CZelCenterCtrlIF* pCenter = m_services.GetCenterCtrlIF();
    if (pCenter == nullptr) return false;
    // Refilling the vector makes pointers into it stale, so a result of SelectedAircon must not be
    // held across messages.
    pCenter->GetCentreACList(m_vecAircon);
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    const bool bAny = static_cast<uint8_t>(wParam) != 0;
    if (!bAny) LeaveTab(nmCmAircon);
    for (EmCenterMonitorName emName : {nmCmAircon, nmCmAirlayout, nmCmCtlAir})
        AppFrame::SetControlVisible(bAny, pm, CenterMonitorName(emName));
    if (!bAny) return false;
    DuiLib::CTouchListUI* pList = List(nmCmAirconditionList);
    if (pList == nullptr) return false;
    const int nCount = static_cast<int>(m_vecAircon.size());
    // With the same number of rows they are updated in place, which keeps the controls and the
    // list's selection. Only a different number leads to a rebuild.
    if (pList->GetCount() == nCount) {
        for (int i = 0; i < nCount; ++i)
            UpdateAirconItem(pList->GetItemAt(i), i, m_vecAircon[static_cast<size_t>(i)]);
        return false;
    }
    pList->RemoveAll();
    // One column for each air conditioner, so the attribute has to be set again whenever the
    // number changes.
    pList->SetAttribute(L"columns", std::to_wstring(nCount));
    AppFrame::IControlFactory* pFactory = AppFrame::IControlFactory::GetInstance();
    for (int i = 0; i < nCount && pFactory != nullptr; ++i) {
        DuiLib::CControlUI* pRow = pFactory->CreateControl(CenterMonitorName(nmCmAirConListItem));
        if (pRow == nullptr) break;
        if (!pList->Add(pRow)) {
            // A row the list did not accept still belongs to this code and has to be deleted here;
            // an accepted one is left to the list.
            delete pRow;
            continue;
        }
        // The caption uses the place in the terminal's list. The row number handed on below is the
        // new control's place in the list control, since an earlier row may have been dropped.
        AppFrame::SetControlText(Numbered(L"空调0%d", i + 1), pm,
                                 CenterMonitorName(nmCmLbScreenAircon), pRow);
        // A row that does not fill is not kept.
        if (!UpdateAirconItem(pRow, pList->GetCount() - 1, m_vecAircon[static_cast<size_t>(i)]))
            pList->Remove(pRow);
    }
    return false;
}

bool CCenterMonitorLogic::OnScreenAirconItemClick(DuiLib::TNotifyUI& msg) {
    DuiLib::CTouchListUI* pList = List(nmCmAirconditionList);
    if (pList == nullptr) return false;
    const int nRow = pList->GetCurSel();
    // The row already confirmed is not asked for again, and m_nSelAircon changes only when
    // OnSelectAirInd brings the answer.
    if (nRow >= 0 && nRow != m_nSelAircon) {
        if (CZelCenterCtrlIF* pCenter = m_services.GetCenterCtrlIF()) {
            (void)pCenter->SelectAC(static_cast<uint8_t>(msg.wParam));  // UI_SELECT_AIR_IND
        }
    }
    return true;
}

// Works like OnSeleteMonitorInd: wParam is the index from 0, a non-zero lParam means success, and
// a failure puts the list back to the last confirmed row.
bool CCenterMonitorLogic::OnSelectAirInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool&) {
    const int nIndex = static_cast<int>(wParam);
    if (lParam != 0) {
        m_nSelAircon = nIndex;
        return false;
    }
    m_services.AddMsg(Numbered(L"空调0%d选择失败", nIndex + 1));
    if (DuiLib::CTouchListUI* pList = List(nmCmAirconditionList)) pList->SelectItem(m_nSelAircon);
    return false;
}

// Follows the same path as OnCheckScreenSel, except that the box stays enabled while the terminal
// is working.
bool CCenterMonitorLogic::OnCheckAircon(DuiLib::TNotifyUI& msg) {
    DuiLib::COptionUI* pCheck = AsOption(msg.pSender);
    DuiLib::CTouchListUI* pList = List(nmCmAirconditionList);
    if (pCheck == nullptr || pList == nullptr) return true;
    const bool bOn = pCheck->IsSelected();
    const int nRow = pList->GetItemIndex(RowOf(pCheck));
    if (nRow < 0) return true;
    pList->SelectItem(nRow);  // may select the air conditioner at the terminal first
    auto it = m_mapAirconPower.find(static_cast<uint16_t>(nRow));
    // Stops changes that would ask for the state already known; no entry counts as off. A box set
    // back by OnAirPowerInd is one such case once the map agrees with it.
    if ((it != m_mapAirconPower.end() && it->second) == bOn) return true;
    m_mapAirconPower[static_cast<uint16_t>(nRow)] = bOn;
    if (CZelCenterCtrlIF* pCenter = m_services.GetCenterCtrlIF()) {
        // The terminal's notice updates the page; a lost post changes nothing here.
        (void)pCenter->SetACPower(static_cast<uint8_t>(nRow),
                                  bOn ? emCenACPowerOn : emCenACPowerOff);
    }
    return true;
}

// The arguments are the other way round from OnMonitorPowrInd: wParam is the power state that was
// asked for and lParam the index.
bool CCenterMonitorLogic::OnAirPowerInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool&) {
    const bool bAskedOn = wParam == emCenACPowerOn;
    const int nIndex = static_cast<int>(lParam);
    m_services.AddMsg(Numbered(bAskedOn ? L"空调0%d开启失败" : L"空调0%d关闭失败", nIndex + 1));
    SetRowCheck(nmCmAirconditionList, nIndex, nmCmCheckStart, !bAskedOn);
    // OnCheckAircon had noted the requested state in advance, so it is taken back here. Say
    // switching on failed: the entry returns from true to false, and the next tap to switch on
    // differs from it and is sent. Were it still true, that tap would be dropped.
    m_mapAirconPower[static_cast<uint16_t>(nIndex)] = !bAskedOn;
    return false;
}

// The mode handlers send a fixed value and need nothing from the cached record, so they do not go
// through SelectedAircon as the wind and temperature steps do.
bool CCenterMonitorLogic::OnOpWind(DuiLib::TNotifyUI&) {
    // The terminal's notice updates the page; a lost post changes nothing here.
    if (CZelCenterCtrlIF* pCenter = m_services.GetCenterCtrlIF())
        (void)pCenter->SetACMode(emCenACBlowIn);
    return true;
}
bool CCenterMonitorLogic::OnOpHot(DuiLib::TNotifyUI&) {
    // The terminal's notice updates the page; a lost post changes nothing here.
    if (CZelCenterCtrlIF* pCenter = m_services.GetCenterCtrlIF())
        (void)pCenter->SetACMode(emCenACheat);
    return true;
}
bool CCenterMonitorLogic::OnOpCold(DuiLib::TNotifyUI&) {
    // The terminal's notice updates the page; a lost post changes nothing here.
    if (CZelCenterCtrlIF* pCenter = m_services.GetCenterCtrlIF())
        (void)pCenter->SetACMode(emCenAcref);
    return true;
}
bool CCenterMonitorLogic::OnOpWet(DuiLib::TNotifyUI&) {
    // The terminal's notice updates the page; a lost post changes nothing here.
    if (CZelCenterCtrlIF* pCenter = m_services.GetCenterCtrlIF())
        (void)pCenter->SetACMode(emCenACdeh);
    return true;
}
// Sends the automatic level directly, whereas the plus and minus buttons work out a neighbouring
// level in SendWind.
bool CCenterMonitorLogic::OnBtnWindAuto(DuiLib::TNotifyUI&) {
    // The terminal's notice updates the page; a lost post changes nothing here.
    if (CZelCenterCtrlIF* pCenter = m_services.GetCenterCtrlIF())
        (void)pCenter->SetACAirVol(emCenACVolAuto);
    return true;
}
bool CCenterMonitorLogic::OnBtnAirAll(DuiLib::TNotifyUI&) {
    return true;
}

// Returns the cached record of the confirmed air conditioner for the steps below. Without a
// selection the user is told to choose one; an index beyond the present list gives null without a
// message, which can happen when a newer list is shorter.
TCentreACCfg* CCenterMonitorLogic::SelectedAircon() {
    if (m_nSelAircon == -1) {
        m_services.ShowMessageBox(kCmNoAircon);
        return nullptr;
    }
    if (m_nSelAircon < 0 || static_cast<size_t>(m_nSelAircon) >= m_vecAircon.size()) return nullptr;
    return &m_vecAircon[static_cast<size_t>(m_nSelAircon)];
}

// Steps the level by one within 0 to 5. Plus turns 0 into 1 and 4 into 5, and does nothing at 5.
// Minus turns 5 into 4 and 2 into 1, and does nothing at 1; from 0 it also goes to 1, as there is
// no level below.
void CCenterMonitorLogic::SendWind(bool bPlus) {
    TCentreACCfg* pCfg = SelectedAircon();
    if (pCfg == nullptr) return;
    const int nLevel = static_cast<int>(pCfg->emACAirVol);
    int nNext = -1;
    if (bPlus) {
        if (nLevel >= 0 && nLevel <= 4) nNext = nLevel + 1;
    } else {
        if (nLevel >= 2 && nLevel <= 5) nNext = nLevel - 1;
        if (nLevel == 0) nNext = 1;
    }
    // -1 marks that no step is possible. The new level is not written to the record, so two quick
    // taps on plus at level 2 both ask for 3 until a notice brings the new state.
    if (nNext < 0) return;
    // The terminal's notice updates the page; a lost post changes nothing here.
    if (CZelCenterCtrlIF* pCenter = m_services.GetCenterCtrlIF())
        (void)pCenter->SetACAirVol(static_cast<EmCentreACAirVol>(nNext));
}

void CCenterMonitorLogic::SendTemperature(bool bPlus) {
    TCentreACCfg* pCfg = SelectedAircon();
    if (pCfg == nullptr) return;
    // The set temperature stops at 30 going up and at 17 going down; at the limit nothing is sent.
    if (bPlus ? pCfg->bySetTemp == 30 : pCfg->bySetTemp == 17) return;
    // Unlike the wind level, the new value is stored at once, so quick taps add up: from 24, two
    // taps on plus ask for 25 and then 26. The next list from the terminal replaces it.
    pCfg->bySetTemp = static_cast<uint8_t>(pCfg->bySetTemp + (bPlus ? 1 : -1));
    // The terminal's notice updates the page; a lost post changes nothing here.
    if (CZelCenterCtrlIF* pCenter = m_services.GetCenterCtrlIF())
        (void)pCenter->SetACTemp(pCfg->bySetTemp);
}

bool CCenterMonitorLogic::OnBtnWindPlus(DuiLib::TNotifyUI&) {
    SendWind(true);
    return true;
}
bool CCenterMonitorLogic::OnBtnWindMinus(DuiLib::TNotifyUI&) {
    SendWind(false);
    return true;
}
bool CCenterMonitorLogic::OnBtnTempPlus(DuiLib::TNotifyUI&) {
    SendTemperature(true);
    return true;
}
bool CCenterMonitorLogic::OnBtnTempMinus(DuiLib::TNotifyUI&) {
    SendTemperature(false);
    return true;
}

// Forgets both selections, since they were confirmed by a session that is gone. The cached records
// and power maps stay until the next notices overwrite them.
bool CCenterMonitorLogic::OnDisconnect(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    m_nSelMonitor = -1;
    m_nSelAircon = -1;
    if (DuiLib::CTouchListUI* pList = List(nmCmMonitorList)) {
        // m_nSelMonitor is already -1 by now, and OnScreenMonitorItemClick sends no request for a
        // row below 0, so clearing the list asks nothing of the terminal.
        pList->SelectItem(-1);
        AppFrame::SetControlText(L"显示器 调节", GetPaintManager(),
                                 CenterMonitorName(nmCmLbMonitor));
    }
    if (DuiLib::CTouchListUI* pList = List(nmCmAirconditionList)) pList->SelectItem(-1);
    // Back to showing the tab by default. Only the flag changes here; it takes effect at the next
    // OnInit or change of model, unless a show notice comes first.
    m_bMonitorShow = true;
    return false;
}

// ---- the console's services ----

CZelCenterCtrlIF* CCenterMonitorServices::GetCenterCtrlIF() {
    // Fetched anew for each request and not stored, so a handler does not hold a controller from
    // an earlier session. Callers in this file test the result for null.
    return CCommonInterface::GetInstance()->GetCenterCtrlIF();
}

void CCenterMonitorServices::AddMsg(const std::wstring& text) {
    // The text goes through a page link, so this page can report failures without including the
    // class that keeps the message log.
    CallPageLink(PageLinks().AddMsg, text, false);
}
