/*
 * Drives the panoramic camera page: choosing a camera, switching it on or off, moving it while a
 * button is held, and the shortcut check. Commands go through the configuration interface, and the
 * page is brought into line when the terminal's notices arrive as window messages. The handlers
 * share the last camera record, m_tPanCamInfo, and the current camera m_nCurCam, where -1 means
 * none. Checks that merely show reported state are set without a notification, so that a notice is
 * not sent back as a command. The service methods at the end connect the page to the console.
 */
#include "ui/room/PanCamLogic.h"

#include <cwchar>
#include <iterator>
#include <map>

#include "app/CommonInterface.h"
#include "app/LogicRegistry.h"
#include "app/PageHandlers.h"
#include "app/PageLinks.h"
#include "app/UIMsgDef.h"
#include "duilib/ComboUI.h"
#include "duilib/ControlUI.h"
#include "duilib/EditUI.h"
#include "duilib/OptionUI.h"
#include "duilib/PaintManagerUI.h"
#include "platform/bexlog.h"
#include "protocol/msgprint.h"
#include "protocol/uimsgid.h"
#include "session/uirecords.h"
#include "session/zelcenterctrlif.h"
#include "session/zelconfigif.h"
#include "ui/room/PanCamServices.h"
#include "uiframe/AppFrame.h"
#include "uiframe/ControlFunctions.h"
#include "win32/codepage.h"

ZEL_PROVIDE_PAGE(CPanCamLogic, CPanCamServices)

namespace {

// The press-and-hold buttons, and "btnFocusAuto", in the order EnablePanCamButtons walks them.
constexpr EmPanCamName kCamButtons[] = {
    nmPcBtnCamUp,       nmPcBtnCamDown,   nmPcBtnCamLeft,    nmPcBtnCamRight,  nmPcBtnViewPlus,
    nmPcBtnViewMinus,   nmPcBtnFocusPlus, nmPcBtnFocusMinus, nmPcBtnFocusAuto, nmPcBtnBrightPlus,
    nmPcBtnBrightMinus, nmPcBtnPosSet,    nmPcBtnSaveSet};

// The brightness values the terminal takes for "brighter" and "darker".
constexpr auto kBrightUp = static_cast<EmPanCamBright>(2);
constexpr auto kBrightDown = static_cast<EmPanCamBright>(3);

}  // namespace

// The hold buttons start on "buttondown" and stop on both "click" and "mouseleave". Both are
// needed: a pointer dragged off the button before release gives no click, and without the second
// entry the camera would go on moving. A stop can therefore be sent with no start before it.
APPFRAME_BEGIN_MSG_MAP(CPanCamLogic)
MSG_NOTIFY(L"buttondown", PanCamName(nmPcBtnCamUp), OnBtnCamUpDown)
MSG_NOTIFY(L"buttondown", PanCamName(nmPcBtnCamRight), OnCamRightDown)
MSG_NOTIFY(L"buttondown", PanCamName(nmPcBtnCamLeft), OnBtnCamLeftDown)
MSG_NOTIFY(L"buttondown", PanCamName(nmPcBtnCamDown), OnBtnCamDownDown)
MSG_NOTIFY(L"buttondown", PanCamName(nmPcBtnViewPlus), OnBtnViewPlusDown)
MSG_NOTIFY(L"buttondown", PanCamName(nmPcBtnViewMinus), OnBtnViewMinusDown)
MSG_NOTIFY(L"buttondown", PanCamName(nmPcBtnFocusPlus), OnBtnFocusPlusDown)
MSG_NOTIFY(L"buttondown", PanCamName(nmPcBtnFocusMinus), OnBtnFocusMinusDown)
MSG_NOTIFY(L"buttondown", PanCamName(nmPcBtnBrightPlus), OnBtnBrightPlusDown)
MSG_NOTIFY(L"buttondown", PanCamName(nmPcBtnBrightMinus), OnBtnBrightMinusDown)
MSG_NOTIFY(L"click", PanCamName(nmPcBtnCamUp), OnBtnCamUp)
MSG_NOTIFY(L"mouseleave", PanCamName(nmPcBtnCamUp), OnBtnCamUp)
MSG_NOTIFY(L"click", PanCamName(nmPcBtnCamRight), OnCamRight)
MSG_NOTIFY(L"mouseleave", PanCamName(nmPcBtnCamRight), OnCamRight)
MSG_NOTIFY(L"click", PanCamName(nmPcBtnCamLeft), OnBtnCamLeft)
MSG_NOTIFY(L"mouseleave", PanCamName(nmPcBtnCamLeft), OnBtnCamLeft)
MSG_NOTIFY(L"click", PanCamName(nmPcBtnCamDown), OnBtnCamDown)
MSG_NOTIFY(L"mouseleave", PanCamName(nmPcBtnCamDown), OnBtnCamDown)
MSG_NOTIFY(L"click", PanCamName(nmPcBtnViewPlus), OnBtnViewPlus)
MSG_NOTIFY(L"mouseleave", PanCamName(nmPcBtnViewPlus), OnBtnViewPlus)
MSG_NOTIFY(L"click", PanCamName(nmPcBtnViewMinus), OnBtnViewMinus)
MSG_NOTIFY(L"mouseleave", PanCamName(nmPcBtnViewMinus), OnBtnViewMinus)
MSG_NOTIFY(L"click", PanCamName(nmPcBtnFocusPlus), OnBtnFocusPlus)
MSG_NOTIFY(L"mouseleave", PanCamName(nmPcBtnFocusPlus), OnBtnFocusPlus)
MSG_NOTIFY(L"click", PanCamName(nmPcBtnFocusMinus), OnBtnFocusMinus)
MSG_NOTIFY(L"mouseleave", PanCamName(nmPcBtnFocusMinus), OnBtnFocusMinus)
MSG_NOTIFY(L"click", PanCamName(nmPcBtnBrightPlus), OnBtnBrightPlus)
MSG_NOTIFY(L"mouseleave", PanCamName(nmPcBtnBrightPlus), OnBtnBrightPlus)
MSG_NOTIFY(L"click", PanCamName(nmPcBtnBrightMinus), OnBtnBrightMinus)
MSG_NOTIFY(L"mouseleave", PanCamName(nmPcBtnBrightMinus), OnBtnBrightMinus)
MSG_NOTIFY(L"click", PanCamName(nmPcBtnFocusAuto), OnBtnFocusAuto)
MSG_NOTIFY(L"mouseleave", PanCamName(nmPcBtnFocusAuto), OnBtnFocusAuto)
MSG_NOTIFY(L"itemselect", PanCamName(nmPcComboCamSel), OnComboCamSel)
MSG_NOTIFY(L"selectchanged", PanCamName(nmPcCheckStartCam), OnCheckStartCam)
MSG_NOTIFY(L"selectchanged", PanCamName(nmPcCheckCamShortCut), OnCheckCamShortCut)
MSG_WNDMSG(UI_PAN_CAM_LIST_NTY, OnPanCamLstNotify)
MSG_WNDMSG(UI_PAN_CAM_SELECT_IND, OnSelSelCamInd)
MSG_WNDMSG(UI_PAN_CAM_START_IND, OnPanCamStartInd)
MSG_WNDMSG(UI_SET_SHORTCUT_CHECK, OnSetShortCheck)
MSG_WNDMSG(UI_DISCONNECT, OnDisconnect)
MSG_NOTIFY(L"click", PanCamName(nmPcBtnPosSet), OnBtnImplePosSet)
MSG_NOTIFY(L"click", PanCamName(nmPcBtnSaveSet), OnBtnSavePosSet)
MSG_NOTIFY(L"click", PanCamName(nmPcBtnCamListLeft), OnBtnCamListLeft)
MSG_NOTIFY(L"click", PanCamName(nmPcBtnCamListRight), OnBtnCamListRight)
MSG_NOTIFY(L"itemselect", PanCamName(nmPcTouchListItem), OnPresetListItemSelected)
MSG_NOTIFY(L"click", PanCamName(nmPcBtnSetPresetName), OnBtnSetPresetName)
MSG_NOTIFY(L"click", PanCamName(nmPcBtnPresetAdd), OnBtnPresetAdd)
MSG_NOTIFY(L"click", PanCamName(nmPcBtnSet), OnBtnSavePanPresetNameSet)
MSG_NOTIFY(L"click", PanCamName(nmPcBtnCancle), OnBtnCancelPanSet)
MSG_NOTIFY(L"click", PanCamName(nmPcBtnPresetOk), OnBtnPresetOk)
MSG_NOTIFY(L"click", PanCamName(nmPcBtnPresetDel), OnBtnPresetDel)
MSG_NOTIFY(L"click", PanCamName(nmPcBtnPresetCancel), BtnPresetCancel)
MSG_WNDMSG(UI_PAN_CAM_PRESET_SAVE_NTY, OnPanCamPresetSaveNotify)
MSG_WNDMSG(UI_PAN_CAM_PRESET_IMPLE_NTY, OnPanCamPresetImpleNotify)
MSG_WNDMSG(UI_PAN_CAM_PRESET_DELETE_NTY, OnPanCamPresetDeleteNotify)
MSG_WNDMSG(UI_PAN_CAM_PRESET_NAME_IND, OnPanCamSavePresetNameInd)
MSG_WNDMSG(UI_PAN_CAM_DOWNLOAD_PROGRESS, OnDownloadProgress)
MSG_WNDMSG(UI_SET_ZV_FTP_RSP, OnSetZvFtpRsp)
MSG_WNDMSG(DuiLib::UI_EDIT_SET_FOCUS, OnEditSetFocus)
APPFRAME_END_MSG_MAP()

CPanCamLogic::CPanCamLogic(IPanCamServices& services) : m_services(services) {
    // Lets other pages ask for the current camera. The cast turns -1 into 255, so a caller sees
    // 255 when no camera is selected. The lambda holds this, hence the reset in the destructor.
    PageLinks().GetPanCamSelId = [this] { return static_cast<uint8_t>(m_nCurCam); };
}

// The link is cleared first, so that no other page can reach this object through it while the
// transfer is being closed.
CPanCamLogic::~CPanCamLogic() {
    PageLinks().GetPanCamSelId = nullptr;
    m_ftpCtrl.Close();  // joins a running transfer's worker before the page goes
}

bool CPanCamLogic::OnEditSetFocus(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    return PageOnEditSetFocus(m_services);
}

void CPanCamLogic::Log(const std::wstring& text) {
    m_services.AddMsg(text);
}

// SelectedNoMsg raises no "selectchanged", so showing the terminal's state does not run the
// check's own handler. A missing control, or one that is not an option, is passed over.
void CPanCamLogic::SetSilently(EmPanCamName emName, bool bSelected) {
    DuiLib::CControlUI* pControl = AppFrame::FindControl(GetPaintManager(), PanCamName(emName));
    auto* pOption = pControl != nullptr
                        ? static_cast<DuiLib::COptionUI*>(pControl->GetInterface(L"Option"))
                        : nullptr;
    if (pOption != nullptr && pOption->IsSelected() != bSelected) pOption->SelectedNoMsg(bSelected);
}

// Covers the whole kCamButtons list, which includes the two preset buttons nmPcBtnPosSet and
// nmPcBtnSaveSet, so moving and presets are enabled and disabled together.
void CPanCamLogic::EnablePanCamButtons(bool bEnable) {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    for (EmPanCamName emButton : kCamButtons)
        AppFrame::SetControlEnabled(bEnable, pm, PanCamName(emButton));
}

// One document camera marked as used is enough. Without a session the answer is false, and the
// page is laid out as if there were none.
bool CPanCamLogic::HasDocCamera() {
    CZelCenterCtrlIF* pCenter = m_services.GetCenterCtrlIF();
    if (pCenter == nullptr) return false;
    std::map<uint8_t, TCentreDCamCfg> mapCams;
    pCenter->GetDCamMap(mapCams);
    for (const auto& [id, cfg] : mapCams)
        if (cfg.bDCamUsed != 0) return true;
    return false;
}

// The number comes from the terminal, so it is capped at kPcMaxCams before it bounds a loop or a
// range check. Use this method and not byPanCamNum itself.
int CPanCamLogic::CamCount() const {
    return m_tPanCamInfo.byPanCamNum > kPcMaxCams ? kPcMaxCams : m_tPanCamInfo.byPanCamNum;
}

// ---- camera configuration ----

void CPanCamLogic::RefillCombo() {
    // Rebuilds the rows from the current count, so m_tPanCamInfo and m_nCurCam must be up to date
    // before the call.
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    DuiLib::CControlUI* p = AppFrame::FindControl(pm, PanCamName(nmPcComboCamSel));
    auto* pCombo =
        p != nullptr ? static_cast<DuiLib::CComboUI*>(p->GetInterface(L"Combo")) : nullptr;
    if (pCombo == nullptr) return;
    pCombo->RemoveAll();
    AppFrame::IControlFactory* pFactory = AppFrame::IControlFactory::GetInstance();
    // Indexes start at 0 but the text counts from 1: the row at index 0 is given the number 1.
    // Without a factory the loop does not run and the combo stays empty.
    for (int i = 0; i < CamCount() && pFactory != nullptr; ++i) {
        DuiLib::CControlUI* pItem = pFactory->CreateControl(PanCamName(nmPcComboItem));
        if (pItem == nullptr) break;
        wchar_t text[32];
        std::swprintf(text, std::size(text), kPcCamItem, i + 1);
        AppFrame::SetControlText(text, pm, PanCamName(nmPcItemText), pItem);
        // The item carries the text as well as its label, because a DuiLib combo takes its own
        // text from the selected item.
        pItem->SetText(text);
        // A refused item still belongs to this code and is deleted; the rows already added stay.
        if (!pCombo->Add(pItem)) {
            delete pItem;
            break;
        }
    }
    // Should this raise "itemselect", the index equals m_nCurCam and OnComboCamSel sends no
    // request for it.
    pCombo->SelectItem(m_nCurCam);
}

// wParam is the index of the current camera. The record is fetched before the index is checked,
// because the check needs the new count.
bool CPanCamLogic::OnPanCamLstNotify(DuiLib::WPARAM wParam, DuiLib::LPARAM, bool&) {
    const bool bDocCam = HasDocCamera();
    if (CZelConfigIF* pConfig = m_services.GetConfigIF()) m_tPanCamInfo = pConfig->GetPanCamInfo();
    // Set even when the index is refused below, since the camera count is known from here on;
    // OnSetShortCheck waits for this.
    m_bPanCamReported = true;
    const int nCam = static_cast<int>(wParam);
    const int nCount = CamCount();
    // With two cameras 0 and 1 pass, while 2 leaves the selection and the page as they were. Index
    // 0 passes even with a count of 0, which lets a report of no cameras reach the branch that
    // clears the page.
    if (nCam != 0 && (nCam < 0 || nCam >= nCount)) return false;
    m_nCurCam = nCam;
    m_nSelCam = nCam;
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    const bool bOpen = m_tPanCamInfo.bPanCamOpen != 0;
    if (nCount > 0) {
        if (!AppFrame::IsOptionSelected(pm, PanCamName(nmPcOptionFullCam)))
            AppFrame::SetControlVisible(true, pm, PanCamName(nmPcOptionFullCam));
        AppFrame::SetControlEnabled(bOpen, pm, PanCamName(nmPcComboCamSel));
        AppFrame::SetControlEnabled(true, pm, PanCamName(nmPcCheckStartCam));
        AppFrame::SetControlEnabled(true, pm, PanCamName(nmPcCheckCamShortCut));
        // Set without a notification: the terminal has just told this state, and it must not
        // return as an open or close command.
        SetSilently(nmPcCheckStartCam, bOpen);
        AppFrame::SetControlVisible(true, pm, PanCamName(nmPcCamera));
        AppFrame::SetControlVisible(true, pm, PanCamName(nmPcCtlCam));
        // With both kinds of camera a page case arranges the two tabs; with panoramic cameras
        // alone, their tab is simply selected.
        if (bDocCam) {
            pm->DoCase(PanCamName(nmPcCaseHaveFullCamera));
        } else {
            AppFrame::SetOptionSelected(true, pm, PanCamName(nmPcOptionFullCam));
        }
        RefillCombo();
        EnablePanCamButtons(bOpen && m_nCurCam != -1);
        RefreshSnapshots();
        return false;
    }
    // Unlike the start check below, this one is cleared with its notification, so
    // OnCheckCamShortCut runs and tells the other windows that the shortcut is gone.
    AppFrame::SetOptionSelected(false, pm, PanCamName(nmPcCheckCamShortCut));
    SetSilently(nmPcCheckStartCam, false);
    AppFrame::SetControlEnabled(false, pm, PanCamName(nmPcComboCamSel));
    AppFrame::SetControlEnabled(false, pm, PanCamName(nmPcCheckStartCam));
    AppFrame::SetControlEnabled(false, pm, PanCamName(nmPcCheckCamShortCut));
    EnablePanCamButtons(false);
    AppFrame::SetControlVisible(false, pm, PanCamName(nmPcOptionFullCam));
    if (bDocCam) {
        AppFrame::SetOptionSelected(true, pm, PanCamName(nmPcOptionFileCam));
        pm->DoCase(PanCamName(nmPcCaseNoFullCamera));
    } else {
        AppFrame::SetControlVisible(false, pm, PanCamName(nmPcCamera));
        AppFrame::SetControlVisible(false, pm, PanCamName(nmPcCtlCam));
        // The camera tab has just been hidden. If it was the selected one, the operator is moved
        // to "Switch", or the window would stay on a tab that can no longer be seen.
        if (AppFrame::IsOptionSelected(pm, PanCamName(nmPcCamera)))
            AppFrame::SetOptionSelected(true, pm, PanCamName(nmPcSwitch));
    }
    return false;
}

// ---- choosing, switching on and off ----

bool CPanCamLogic::OnComboCamSel(DuiLib::TNotifyUI& msg) {
    const int nCam = static_cast<int>(msg.wParam);
    // A negative index means no row and is ignored, and choosing the current camera again sends
    // nothing. A new choice is taken over at once, before the terminal answers; OnSelSelCamInd
    // then confirms it or resets it to -1.
    if (nCam != m_nCurCam && nCam >= 0) {
        m_nCurCam = nCam;
        // The terminal's notice updates the page; a lost request changes nothing.
        if (CZelConfigIF* pConfig = m_services.GetConfigIF())
            (void)pConfig->SelectPanCam(static_cast<uint8_t>(nCam));
    }
    m_nSelCam = m_nCurCam;
    return true;
}

// A nonzero wParam means the selection succeeded, with the camera index in lParam. On failure
// nothing counts as selected, and the operator has to choose again.
bool CPanCamLogic::OnSelSelCamInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool&) {
    if (wParam != 0) {
        m_nCurCam = static_cast<int>(lParam);
        m_nSelCam = m_nCurCam;
        EnablePanCamButtons(true);
        return false;
    }
    m_nCurCam = -1;
    m_nSelCam = -1;
    EnablePanCamButtons(false);
    Log(kPcSelectFailed);
    DuiLib::CControlUI* p = AppFrame::FindControl(GetPaintManager(), PanCamName(nmPcComboCamSel));
    auto* pCombo =
        p != nullptr ? static_cast<DuiLib::CComboUI*>(p->GetInterface(L"Combo")) : nullptr;
    // m_nCurCam is already -1 at this point, so an "itemselect" raised by clearing the combo is
    // ignored by OnComboCamSel.
    if (pCombo != nullptr) pCombo->SelectItem(-1);
    return false;
}

bool CPanCamLogic::OnCheckStartCam(DuiLib::TNotifyUI&) {
    const bool bOn = AppFrame::IsOptionSelected(GetPaintManager(), PanCamName(nmPcCheckStartCam));
    // Sends only a real change. If the record says open and the check is on, there is nothing to
    // ask for, which also stops a check that was just set to the reported state from causing a
    // command.
    if (bOn == (m_tPanCamInfo.bPanCamOpen != 0)) return true;
    // The terminal's notice updates the page; a lost request changes nothing.
    if (CZelConfigIF* pConfig = m_services.GetConfigIF())
        (void)pConfig->SetPanCamOpen(static_cast<uint8_t>(m_nCurCam), bOn ? 1 : 0);
    return true;
}

// The state is read from the session and not deduced from the message; without a session it counts
// as closed. lParam tells only whether the request succeeded.
bool CPanCamLogic::OnPanCamStartInd(DuiLib::WPARAM, DuiLib::LPARAM lParam, bool&) {
    CZelConfigIF* pConfig = m_services.GetConfigIF();
    m_tPanCamInfo.bPanCamOpen = pConfig != nullptr && pConfig->GetPanCamOpen() != 0 ? 1 : 0;
    const bool bOpen = m_tPanCamInfo.bPanCamOpen != 0;
    // After a failure the state is still the old one, so it shows what was attempted: a camera
    // still open means that closing failed, and a closed one that opening failed.
    if (lParam == 0) Log(bOpen ? kPcCloseFailed : kPcOpenFailed);
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    AppFrame::SetControlEnabled(bOpen, pm, PanCamName(nmPcComboCamSel));
    // Puts the check back to the real state after a refused request, without sending another one.
    SetSilently(nmPcCheckStartCam, bOpen);
    EnablePanCamButtons(bOpen && m_nCurCam != -1);
    return false;
}

// ---- press and hold ----

void CPanCamLogic::SendMove(DuiLib::TNotifyUI& msg, EmZvAction emAction) {
    CZelConfigIF* pConfig = m_services.GetConfigIF();
    if (pConfig == nullptr || msg.pSender == nullptr) return;
    // The sender's name selects the command, so one method serves the whole set of hold buttons,
    // for start and stop alike. The names differ, so at most one of the tests below matches, and
    // any other sender does nothing.
    const std::wstring& strName = msg.pSender->GetName();
    auto is = [&](EmPanCamName emName) { return strName == PanCamName(emName); };
    // A camera move that cannot be sent is simply not made; the button can be pressed again.
    if (is(nmPcBtnCamUp)) (void)pConfig->PanCamPT(emUP, emAction);
    if (is(nmPcBtnCamDown)) (void)pConfig->PanCamPT(emDown, emAction);
    if (is(nmPcBtnCamLeft)) (void)pConfig->PanCamPT(emLeft, emAction);
    if (is(nmPcBtnCamRight)) (void)pConfig->PanCamPT(emRight, emAction);
    if (is(nmPcBtnViewPlus)) (void)pConfig->PanCamZoom(emWide, emAction);
    if (is(nmPcBtnViewMinus)) (void)pConfig->PanCamZoom(emTele, emAction);
    if (is(nmPcBtnFocusPlus)) (void)pConfig->PanCamFocus(emNear, emAction);
    if (is(nmPcBtnFocusMinus)) (void)pConfig->PanCamFocus(emFar, emAction);
    if (is(nmPcBtnBrightPlus)) (void)pConfig->PanCamBackLight(kBrightUp, emAction);
    if (is(nmPcBtnBrightMinus)) (void)pConfig->PanCamBackLight(kBrightDown, emAction);
}

// Writes the two handlers of one hold button: the first sends the start, the second the stop of
// the same movement. The button itself is not an argument, since SendMove reads it from the
// message; the pairing with a button is made in the message map.
#define ZEL_PANCAM_MOVE(Down, Up)                     \
    bool CPanCamLogic::Down(DuiLib::TNotifyUI& msg) { \
        SendMove(msg, emZvStart);                     \
        return true;                                  \
    }                                                 \
    bool CPanCamLogic::Up(DuiLib::TNotifyUI& msg) {   \
        SendMove(msg, emZvStop);                      \
        return true;                                  \
    }
ZEL_PANCAM_MOVE(OnBtnCamUpDown, OnBtnCamUp)
ZEL_PANCAM_MOVE(OnCamRightDown, OnCamRight)
ZEL_PANCAM_MOVE(OnBtnCamLeftDown, OnBtnCamLeft)
ZEL_PANCAM_MOVE(OnBtnCamDownDown, OnBtnCamDown)
ZEL_PANCAM_MOVE(OnBtnViewPlusDown, OnBtnViewPlus)
ZEL_PANCAM_MOVE(OnBtnViewMinusDown, OnBtnViewMinus)
ZEL_PANCAM_MOVE(OnBtnFocusPlusDown, OnBtnFocusPlus)
ZEL_PANCAM_MOVE(OnBtnFocusMinusDown, OnBtnFocusMinus)
ZEL_PANCAM_MOVE(OnBtnBrightPlusDown, OnBtnBrightPlus)
ZEL_PANCAM_MOVE(OnBtnBrightMinusDown, OnBtnBrightMinus)
#undef ZEL_PANCAM_MOVE

bool CPanCamLogic::OnBtnFocusAuto(DuiLib::TNotifyUI&) {
    // A camera move that cannot be sent is simply not made; the button can be pressed again.
    if (CZelConfigIF* pConfig = m_services.GetConfigIF()) (void)pConfig->PanCamAutoFocus();
    return true;
}

// ---- shortcut ----

bool CPanCamLogic::OnCheckCamShortCut(DuiLib::TNotifyUI&) {
    const bool bOn =
        AppFrame::IsOptionSelected(GetPaintManager(), PanCamName(nmPcCheckCamShortCut));
    // Switching off also reloads the camera record from the session; without a session the old
    // record stays.
    if (!bOn) {
        if (CZelConfigIF* pConfig = m_services.GetConfigIF())
            m_tPanCamInfo = pConfig->GetPanCamInfo();
    }
    // The new state travels in lParam, 1 for on and 0 for off, and goes to all windows because the
    // shortcut is shown outside this page.
    m_services.PostToAllWindows(UI_SHORTCUT_NTY, 0, bOn ? 1 : 0);
    return true;
}

// Acts only on wParam 0. With cameras present the check is set without a notification, so no
// UI_SHORTCUT_NTY goes out from here; with none, the windows are told that the shortcut is off.
bool CPanCamLogic::OnSetShortCheck(DuiLib::WPARAM wParam, DuiLib::LPARAM, bool&) {
    if (wParam != 0) return false;
    // The menu asks at start-up, before the terminal told its cameras: the operator's shortcut
    // stays until the terminal reports none.
    if (!m_bPanCamReported) return false;
    if (CamCount() > 0) {
        SetSilently(nmPcCheckCamShortCut, true);
        return false;
    }
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    // Both branches end in a UI_SHORTCUT_NTY with 0. A selected check sends it through its own
    // handler when cleared; one already clear would raise no change, so the message is posted
    // directly.
    if (AppFrame::IsOptionSelected(pm, PanCamName(nmPcCheckCamShortCut))) {
        AppFrame::SetOptionSelected(false, pm, PanCamName(nmPcCheckCamShortCut));  // posts it
    } else {
        m_services.PostToAllWindows(UI_SHORTCUT_NTY, 0, 0);
    }
    return false;
}

// ---- link loss ----

bool CPanCamLogic::OnDisconnect(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    // From here GetPanCamSelId answers 255, and a later start notice leaves the move buttons
    // disabled until a camera is selected again.
    m_nCurCam = -1;
    m_wPage = 0;
    m_nSelItem = -1;
    m_nPresetMode = 2;
    m_nSavedPreset = -1;
    // Closed before the flags are cleared: Close joins the running worker, so no transfer is still
    // under way when the flags say that there is none.
    m_ftpCtrl.Close();
    m_bTransferRunning = false;
    m_bFtpOpening = false;
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    // Matches m_wPage being 0 again: there is no earlier page of presets to go back to, while
    // going forward is allowed.
    AppFrame::SetControlEnabled(false, pm, PanCamName(nmPcBtnCamListLeft));
    AppFrame::SetControlEnabled(true, pm, PanCamName(nmPcBtnCamListRight));
    // Both preset panels are hidden, so that a list or a name left from the lost session cannot be
    // acted on.
    AppFrame::SetControlVisible(false, pm, PanCamName(nmPcPagePresetList));
    AppFrame::SetControlVisible(false, pm, PanCamName(nmPcPageNameSet));
    return false;
}

// ---- the console's services ----

CZelConfigIF* CPanCamServices::GetConfigIF() {
    // The result can be null, and the handlers above test it at each use; fetch it again for each
    // command and do not store it.
    return CCommonInterface::GetInstance()->GetConfigIF();
}

CZelCenterCtrlIF* CPanCamServices::GetCenterCtrlIF() {
    return CCommonInterface::GetInstance()->GetCenterCtrlIF();
}

// Only em_CALL_CONNECTED counts as being in a conference; any other call state gives false.
bool CPanCamServices::IsInConf() {
    TWQDovConfStatus tStatus{};
    CCommonInterface::GetInstance()->GetConfStatus(tStatus);
    return tStatus.emState == em_CALL_CONNECTED;
}

// A nonzero result from GetScreenInfo means failure and is turned into emPic_Invalid, so callers
// test for that value and need no separate error code.
EMPosPic CPanCamServices::GetScreenPic(uint8_t byScreen) {
    TScreenPosInfo tScreen{};
    if (CCommonInterface::GetInstance()->GetScreenInfo(byScreen, tScreen) != 0)
        return emPic_Invalid;
    return tScreen.m_emPosPic;
}

std::wstring CPanCamServices::GetModuleDir() {
    // The leading :: is essential: it names the free function, while without it the method would
    // call itself without end.
    return ::GetModuleDir();
}

// Errors go to BexPrintf and other lines to the message printer, where a line is dropped if there
// is no instance. The text is passed as an argument of "%s", so a percent sign in it is not read
// as a format.
void CPanCamServices::Trace(const std::wstring& text, bool bError) {
    const std::string line = win32::WideToUtf8(text);
    if (bError) {
        BexPrintf(1, 0, "%s", line.c_str());
    } else if (CMsgPrint* print = CMsgPrint::GetInstance()) {
        print->PrintMsg(0, 6, "%s", line.c_str());
    }
}

// Reaches the message log through a page link, so this page does not depend on the class that
// shows the log.
void CPanCamServices::AddMsg(const std::wstring& text) {
    CallPageLink(PageLinks().AddMsg, text, false);
}
