/*
 * Runs the room-control page: system power, lights, curtains, temperature, tabs, system check and
 * restore, with one message map that also routes the camera and matrix events. A click or a
 * changed option sends a command through the centre controller, and the terminal's answer comes
 * back as a window message that confirms or reverts the control. Power and light requests also run
 * on timers whose callbacks receive no object, so file-level variables record the page that owns
 * each timer. Those must be released before the page goes, which the destructor and the disconnect
 * handler do. Corrections made by the page itself use silent selection, so they do not come back
 * as user commands.
 */
#include "ui/room/CenterCtrlLogic.h"

#include <cwchar>
#include <iterator>

#include "app/CommonInterface.h"
#include "app/ConfigureIni.h"
#include "platform/bexlog.h"
#include "win32/codepage.h"
#include "app/LogicRegistry.h"
#include "app/PageHandlers.h"
#include "app/PageLinks.h"
#include "app/UIMsgDef.h"
#include "duilib/ContainerUI.h"
#include "duilib/ControlUI.h"
#include "duilib/OptionUI.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/SlideTabLayoutUI.h"
#include "app/GbkField.h"
#include "protocol/uimsgid.h"
#include "session/zelcenterctrlif.h"
#include "session/zelconfctrlif.h"
#include "ui/room/CenterCtrlServices.h"
#include "ui/room/CenterMonitorLogic.h"
#include "uiframe/AppFrame.h"
#include "uiframe/ControlFunctions.h"
#include "win32/window.h"

ZEL_PROVIDE_PAGE(CCenterCtrlLogic, CCenterCtrlServices)

namespace {

// The power flow's timer: its id and the object that started it, together.
win32::UINT_PTR s_nShutdownTimer = 0;
// Set and cleared together with the timer id. The destructor clears it for its own page, so the
// callback is not left with a pointer to a destroyed object.
CCenterCtrlLogic* s_pShutdownOwner = nullptr;

void CALLBACK_ShutdownTimerProc(win32::HWND, win32::UINT, win32::UINT_PTR id, win32::DWORD) {
    // KillTimer does not remove a timer message that is already queued, so a late tick can still
    // arrive. Comparing the id drops the tick of a timer that has since been stopped or replaced.
    if (id != s_nShutdownTimer || s_pShutdownOwner == nullptr) return;
    s_pShutdownOwner->OnShutdownTick();
}

// Each light group's answer watch: its timer, the object waiting and the state asked for.
struct TLightWatch {
    // Zero means that no watch is running for this light group.
    win32::UINT_PTR nTimer = 0;
    CCenterCtrlLogic* pOwner = nullptr;
    // 1 for on and 0 for off. If the answer is lost, this value stands in for the lParam that the
    // terminal would have sent.
    uint32_t dwAsked = 0;
};
// Indexed by EmLight, as kLightChecks is, so the order of the enum and of both arrays has to stay
// the same.
TLightWatch s_atLightWatch[3];

void CALLBACK_LightTimerProc(win32::HWND, win32::UINT, win32::UINT_PTR id, win32::DWORD) {
    for (int i = 0; i < 3; ++i) {
        // Idle entries hold timer 0, so an id of 0 must not match them. An entry without an owner
        // is skipped as well.
        if (id == 0 || s_atLightWatch[i].nTimer != id || s_atLightWatch[i].pOwner == nullptr)
            continue;
        s_atLightWatch[i].pOwner->OnLightAnswerLost(i);
        return;
    }
}

// Checks, labels, the selection array and the controller's curtain names share one index from 0 to
// 5, so the order here decides which curtain a check moves.
constexpr EmCenterCtrlName kCurtainChecks[6] = {nmCcCurtain1, nmCcCurtain2, nmCcCurtain3,
                                                nmCcCurtain4, nmCcCurtain5, nmCcCurtain6};
constexpr EmCenterCtrlName kCurtainLabels[6] = {nmCcLbCurtain1, nmCcLbCurtain2, nmCcLbCurtain3,
                                                nmCcLbCurtain4, nmCcLbCurtain5, nmCcLbCurtain6};
constexpr EmCenterCtrlName kLightChecks[3] = {nmCcCheckAllLight, nmCcCheckConfLight,
                                              nmCcCheckBgLight};

// Pages of "slidetab".
constexpr int kPageSwitch = 0;
// These numbers are positions handed to the tab layout's SelectItem, so they have to follow the
// order of its pages.
constexpr int kPageMatrix = 5;
constexpr int kPageScreen = 6;
constexpr int kPageMonitor = 7;
constexpr int kPageAircon = 8;
constexpr int kPageCurtain = 9;
constexpr int kPageRecover = 10;

// Takes a single digit: 7 gives "res/centerctrl/7.png". Larger numbers must be split first, as
// ShowTemperature does.
std::wstring DigitImage(uint32_t nDigit) {
    return L"res/centerctrl/" + std::to_wstring(nDigit) + L".png";
}

}  // namespace

// Takes seconds, while the power flow counts in ticks; its callers halve the ticks first.
std::wstring CenterCtrlRemainText(int32_t nSeconds) {
    wchar_t text[32];
    std::swprintf(text, std::size(text), L"剩余 %d秒", nSeconds);
    return text;
}

// The map covers the whole class, including handlers whose bodies stand elsewhere. The shutdown
// button is bound to click and selectchanged, so either notification starts the power flow, and
// the two matrix scene messages share one handler.
APPFRAME_BEGIN_MSG_MAP(CCenterCtrlLogic)
MSG_NOTIFY(L"windowcreate", PageName(kCenterCtrlWindowNames, nmCcCenterCtrlLayout), OnCreate)
MSG_NOTIFY(L"windowinit", CenterCtrlName(nmCcRoomCtrlLayout), OnInit)
MSG_NOTIFY(L"click", CenterCtrlName(nmCcBtnNoticeBack), OnBtnNoticeBack)
MSG_NOTIFY(L"click", CenterCtrlName(nmCcBtnShutdownSys), OnBtnShutdownSys)
MSG_NOTIFY(L"selectchanged", CenterCtrlName(nmCcBtnShutdownSys), OnBtnShutdownSys)
MSG_NOTIFY(L"selectchanged", CenterCtrlName(nmCcCheckAllLight), OnCheckAllLight)
MSG_NOTIFY(L"selectchanged", CenterCtrlName(nmCcCheckConfLight), OnCheckConfLight)
MSG_NOTIFY(L"selectchanged", CenterCtrlName(nmCcCheckBgLight), OnCheckBgLight)
MSG_NOTIFY(L"click", CenterCtrlName(nmCcBtnCurtainUp), OnBtnCuitainUp)
MSG_NOTIFY(L"click", CenterCtrlName(nmCcBtnCurtainDown), OnBtnCuitainDown)
MSG_NOTIFY(L"click", CenterCtrlName(nmCcBtnCurtainStop), OnBtnCuitainStop)
MSG_NOTIFY(L"selectchanged", CenterCtrlName(nmCcOpAll), OnopAll)
MSG_NOTIFY(L"selectchanged", CenterCtrlName(nmCcCurtain1), Oncurtain1)
MSG_NOTIFY(L"selectchanged", CenterCtrlName(nmCcCurtain2), Oncurtain2)
MSG_NOTIFY(L"selectchanged", CenterCtrlName(nmCcCurtain3), Oncurtain3)
MSG_NOTIFY(L"selectchanged", CenterCtrlName(nmCcCurtain4), Oncurtain4)
MSG_NOTIFY(L"selectchanged", CenterCtrlName(nmCcCurtain5), Oncurtain5)
MSG_NOTIFY(L"selectchanged", CenterCtrlName(nmCcCurtain6), Oncurtain6)
MSG_NOTIFY(L"selectchanged", CenterCtrlName(nmCcSwitch), OnTabSwitch)
MSG_NOTIFY(L"selectchanged", CenterCtrlName(nmCcMatrix), OnTabMatrix)
MSG_NOTIFY(L"selectchanged", CenterCtrlName(nmCcScreen), OnTabScreen)
MSG_NOTIFY(L"selectchanged", CenterCtrlName(nmCcMonitor), OnTabMonitor)
MSG_NOTIFY(L"selectchanged", CenterCtrlName(nmCcAircon), OnTabAirCondition)
MSG_NOTIFY(L"selectchanged", CenterCtrlName(nmCcCurtain), OnTabCurtain)
MSG_NOTIFY(L"selectchanged", CenterCtrlName(nmCcRecover), OnTabRecover)
MSG_NOTIFY(L"click", CenterCtrlName(nmCcBtnSystemCheck), OnBtnSystemCheck)
MSG_NOTIFY(L"click", CenterCtrlName(nmCcBtnSystemRecover), OnBtnSystemRecover)
MSG_WNDMSG(UI_DISCONNECT, OnDisconnect)
MSG_WNDMSG(UI_CENTER_POWER_IND, OnCerterPowerInd)
MSG_WNDMSG(UI_ALL_LIGHT_IND, OnAllLightInd)
MSG_WNDMSG(UI_CONF_LIGHT_IND, OnConfLightInd)
MSG_WNDMSG(UI_BG_LIGHT_IND, OnBgLightInd)
MSG_WNDMSG(UI_CENTER_STATE_NTY, OnCenterStateNty)
MSG_WNDMSG(UI_SCH_TEMP_NTY, OnSchTempNty)
MSG_WNDMSG(UI_CURTAIN_STATE_NTY, OnCurtainStateNty)
MSG_WNDMSG(UI_MONITOR_STATE_NTY, OnMonitorStateNty)
MSG_WNDMSG(UI_CONF_SWITCH_INFO_NTY, OnConfSwitchInfoNty)
MSG_NOTIFY(L"itemselect", CenterCtrlName(nmCcComboDCamSel), OnComboDCamSel)
MSG_NOTIFY(L"click", CenterCtrlName(nmCcBtnSnapShot), OnBtnSnapShot)
MSG_NOTIFY(L"click", CenterCtrlName(nmCcBtnAutoFocus), OnBtnAutoFocus)
MSG_NOTIFY(L"click", CenterCtrlName(nmCcBtnAutoWB), OnBtnAutoWB)
MSG_NOTIFY(L"click", CenterCtrlName(nmCcBtnSavePrepose), OnBtnSavePrepose)
MSG_NOTIFY(L"click", CenterCtrlName(nmCcBtnCamPlus), OnBtnCamPlus)
MSG_NOTIFY(L"click", CenterCtrlName(nmCcBtnCamMinus), OnBtnCamMinus)
MSG_NOTIFY(L"buttondown", CenterCtrlName(nmCcBtnCamPlus), OnBtnCamPlusDown)
MSG_NOTIFY(L"buttondown", CenterCtrlName(nmCcBtnCamMinus), OnBtnCamMinusDown)
MSG_NOTIFY(L"selectchanged", CenterCtrlName(nmCcCheckCam), OnCheckCam)
MSG_NOTIFY(L"selectchanged", CenterCtrlName(nmCcPreposeA3), OnOppreposeA3)
MSG_NOTIFY(L"selectchanged", CenterCtrlName(nmCcPreposeA4), OnOppreposeA4)
MSG_NOTIFY(L"selectchanged", CenterCtrlName(nmCcPreposeA5), OnOppreposeA5)
MSG_WNDMSG(UI_DCAM_SELECTED_IND, OnDCamSelectedInd)
MSG_WNDMSG(UI_DCAM_STATE_NTY, OnDCamStateNty)
MSG_WNDMSG(UI_DCAM_POWER_IND, OnDCamPowerInd)
MSG_WNDMSG(UI_DOC_SNAPSHOT_IND, OnDocSnapShotInd)
MSG_WNDMSG(UI_DOC_CAM_PREPOS_SEL_IND, OnDocCamPrePosSelInd)
MSG_WNDMSG(UI_DOC_CAM_TYPE_IND, OnDocCamTypeInd)
MSG_WNDMSG(UI_DCAM_ZOOM_IND, OnDCamZoomInd)
MSG_WNDMSG(UI_DOC_CAM_DOWNLOAD_PROGRESS, OnDownloadProgress)
MSG_WNDMSG(UI_SET_ZV_FTP_RSP, OnSetZvFtpRsp)
MSG_WNDMSG(UI_SELECT_COM_IND, OnSelectComInd)
MSG_NOTIFY(L"click", CenterCtrlName(nmCcBtnEditMatrix1), OnBtnEditMatrix1)
MSG_NOTIFY(L"click", CenterCtrlName(nmCcBtnEditMatrix2), OnBtnEditMatrix2)
MSG_NOTIFY(L"click", CenterCtrlName(nmCcBtnEditMatrix3), OnBtnEditMatrix3)
MSG_NOTIFY(L"click", CenterCtrlName(nmCcBtnEditMatrix4), OnBtnEditMatrix4)
MSG_NOTIFY(L"click", CenterCtrlName(nmCcBtnEditMatrix5), OnBtnEditMatrix5)
MSG_NOTIFY(L"click", CenterCtrlName(nmCcBtnEditMatrix6), OnBtnEditMatrix6)
MSG_NOTIFY(L"click", CenterCtrlName(nmCcBtnApplication1), OnBtnAppliMatrix1)
MSG_NOTIFY(L"click", CenterCtrlName(nmCcBtnApplication2), OnBtnAppliMatrix2)
MSG_NOTIFY(L"click", CenterCtrlName(nmCcBtnApplication3), OnBtnAppliMatrix3)
MSG_NOTIFY(L"click", CenterCtrlName(nmCcBtnApplication4), OnBtnAppliMatrix4)
MSG_NOTIFY(L"click", CenterCtrlName(nmCcBtnApplication5), OnBtnAppliMatrix5)
MSG_NOTIFY(L"click", CenterCtrlName(nmCcBtnApplication6), OnBtnAppliMatrix6)
MSG_NOTIFY(L"click", CenterCtrlName(nmCcBtnMatrixCancle), OnBtnMatrixCancle)
MSG_NOTIFY(L"click", CenterCtrlName(nmCcBtnMatrixOK), OnBtnMatrixOK)
MSG_WNDMSG(UI_MATRIX_SCENE_NTY, OnMatrixSceneNty)
MSG_WNDMSG(UI_SET_MATRIX_SCENE_IND, OnMatrixSceneNty)
MSG_WNDMSG(UI_RQF_MATRIX_CFG_NTY, OnRQFMatrixCfgNty)
APPFRAME_END_MSG_MAP()

CCenterCtrlLogic::CCenterCtrlLogic(ICenterCtrlServices& services) : m_services(services) {}

// The timer records outlive the page, so a callback could reach a destroyed object. Each record is
// released only if this object owns it, because another page object may have started the timer
// since.
CCenterCtrlLogic::~CCenterCtrlLogic() {
    if (s_pShutdownOwner == this) KillPowerTimer();
    for (int i = 0; i < 3; ++i) {
        if (s_atLightWatch[i].pOwner == this) StopLightWatch(static_cast<EmLight>(i));
    }
}

// Zero while no power flow is running.
win32::UINT_PTR CCenterCtrlLogic::GetShutdownTimer() {
    return s_nShutdownTimer;
}

bool CCenterCtrlLogic::OnCreate(DuiLib::TNotifyUI&) {
    return PageOnCreate(GetPaintManager(), m_services);
}

bool CCenterCtrlLogic::OnInit(DuiLib::TNotifyUI&) {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    DuiLib::CControlUI* pList = AppFrame::FindControl(pm, CenterCtrlName(nmCcMonitorList));
    auto* pRows = pList != nullptr
                      ? static_cast<DuiLib::CContainerUI*>(pList->GetInterface(L"Container"))
                      : nullptr;
    if (pRows == nullptr) return false;
    pRows->RemoveAll();
    AppFrame::IControlFactory* pFactory = AppFrame::IControlFactory::GetInstance();
    // Display numbers start at 1: the same number goes into the row's text and into the tag of its
    // check, which tells the displays apart. The loop ends early if a row cannot be created or
    // added.
    for (int i = 1; i <= 3 && pFactory != nullptr; ++i) {
        DuiLib::CControlUI* pRow = pFactory->CreateControl(CenterCtrlName(nmCcScreenItem));
        if (pRow == nullptr) break;
        // A row the list refuses is still owned here and has to be deleted; an accepted one
        // belongs to the list.
        if (!pRows->Add(pRow)) {
            delete pRow;
            break;
        }
        wchar_t text[32];
        std::swprintf(text, std::size(text), L"显示器0%d", i);
        AppFrame::SetControlText(text, pm, CenterCtrlName(nmCcLbScreenLogo), pRow);
        AppFrame::SetControlVisible(false, pm, CenterCtrlName(nmCcLbScreenBanner), pRow);
        if (DuiLib::CControlUI* pCheck =
                AppFrame::FindControl(pm, CenterCtrlName(nmCcCheckScreen), pRow)) {
            pCheck->SetTag(static_cast<DuiLib::UINT_PTR>(i));
        }
    }
    AppFrame::SetControlBkImage(L"res//public//refresh.png", pm, CenterCtrlName(nmCcLbStatePic));
    AppFrame::SetControlVisible(true, pm, CenterCtrlName(nmCcLbProcess));
    AppFrame::SetControlVisible(false, pm, CenterCtrlName(nmCcPageNotice));
    // No curtain is chosen at the start, so the three movement buttons have nothing to act on.
    // RefreshCurtains enables them with the first choice.
    AppFrame::SetControlEnabled(false, pm, CenterCtrlName(nmCcBtnCurtainStop));
    AppFrame::SetControlEnabled(false, pm, CenterCtrlName(nmCcBtnCurtainUp));
    AppFrame::SetControlEnabled(false, pm, CenterCtrlName(nmCcBtnCurtainDown));
    // Comes after the rows are built, since the monitor state and the check rule below are applied
    // to rows that must already exist.
    m_services.UpdateMonitorState();
    ApplyDisplayCheckRule();
    return false;
}

void CCenterCtrlLogic::ApplyDisplayCheckRule() {
    // Without a controller or a display configuration the checks keep their present visibility.
    CZelCenterCtrlIF* pCenter = m_services.GetCenterCtrlIF();
    const TCentreTVCfg* pTv = pCenter != nullptr ? pCenter->GetCentreTVCfg() : nullptr;
    if (pTv == nullptr) return;
    // The model of the first display decides for all rows: with one of these three models the
    // checks are hidden on each row, whatever the other displays are.
    const bool bVisible = pTv[0].emTvModle != emSharp70LCD_LX640A &&
                          pTv[0].emTvModle != emSharp70LX550A &&
                          pTv[0].emTvModle != emSharp70LX565A;
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    DuiLib::CControlUI* pList = AppFrame::FindControl(pm, CenterCtrlName(nmCcMonitorList));
    auto* pRows = pList != nullptr
                      ? static_cast<DuiLib::CContainerUI*>(pList->GetInterface(L"Container"))
                      : nullptr;
    if (pRows == nullptr) return;
    // Bounded by the real row count as well, because OnInit may have stopped before the third row.
    for (int i = 0; i < 3 && i < pRows->GetCount(); ++i) {
        AppFrame::SetControlVisible(bVisible, pm, CenterCtrlName(nmCcCheckScreen),
                                    pRows->GetItemAt(i));
    }
}

bool CCenterCtrlLogic::OnMonitorStateNty(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    ApplyDisplayCheckRule();
    return false;
}

// ---- power ----

bool CCenterCtrlLogic::OnBtnShutdownSys(DuiLib::TNotifyUI&) {
    // Nothing is sent and no timer is touched unless the user agrees.
    if (!m_services.ShowMessageBox(kCcAskShutdown, true)) return true;
    // One button serves both directions, so a toggle is sent. The page learns from lParam of the
    // answer whether the system is starting or stopping.
    if (CZelCenterCtrlIF* pCenter = m_services.GetCenterCtrlIF()) {
        (void)pCenter->SetSchPower(emSchPowerToggle);  // the result comes as UI_CENTER_POWER_IND
    }
    // A second request while one runs: the running timer goes first, so only one ever ticks.
    KillPowerTimer();
    // With a null window the system chooses the id and calls the procedure directly, so the id
    // must be kept to recognise and stop the timer.
    s_nShutdownTimer = win32::SetTimer(nullptr, 0, kCcPowerTickMs, CALLBACK_ShutdownTimerProc);
    // SetTimer returns 0 on failure; then no owner is recorded either, and the two variables still
    // agree.
    s_pShutdownOwner = s_nShutdownTimer != 0 ? this : nullptr;
    // A countdown of 0 tells OnShutdownTick that the answer has not come yet, so the ticks are
    // counted against the waiting limit.
    m_nCountdown = 0;
    m_nTickCount = 0;
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    AppFrame::SetControlText(kCcWait, pm, CenterCtrlName(nmCcLbProcess));
    AppFrame::SetControlText(L"", pm, CenterCtrlName(nmCcLabelTip));
    AppFrame::SetControlVisible(true, pm, CenterCtrlName(nmCcPageNotice));
    return true;
}

bool CCenterCtrlLogic::OnCerterPowerInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool&) {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    AppFrame::SetControlEnabled(true, pm, CenterCtrlName(nmCcBtnShutdownSys));
    // lParam is the power state that was asked for, and wParam tells whether it worked.
    const bool bOn = lParam == emSchPowerOn;
    if (wParam != 0) {
        AppFrame::SetControlText(bOn ? kCcStarting : kCcStopping, pm,
                                 CenterCtrlName(nmCcLbProcess));
        // The countdown is kept in ticks and shown as seconds by halving it: 120 ticks read as 60.
        // Starting and stopping have their own lengths.
        m_nCountdown = bOn ? kCcStartTicks : kCcShutdownTicks;
        AppFrame::SetControlText(CenterCtrlRemainText(m_nCountdown / 2), pm,
                                 CenterCtrlName(nmCcLabelTip));
        // The ticks spent waiting for the answer must not shorten the countdown, so counting
        // starts again.
        m_nTickCount = 0;
    } else {
        // On failure the countdown stays at the 0 set by the request. The timer keeps running, and
        // the waiting branch of OnShutdownTick takes the notice away after its limit, which leaves
        // time to read the text.
        AppFrame::SetControlText(bOn ? kCcStartFailed : kCcStopFailed, pm,
                                 CenterCtrlName(nmCcLbProcess));
    }
    return false;
}

void CCenterCtrlLogic::OnShutdownTick() {
    // Counting phase, after a successful answer. With a countdown of 4, ticks 1 to 4 show 1, 1, 0,
    // 0; tick 5 still shows 0, because the division drops the fraction, and then ends the flow.
    if (m_nCountdown > 0) {
        ++m_nTickCount;
        AppFrame::SetControlText(CenterCtrlRemainText((m_nCountdown - m_nTickCount) / 2),
                                 GetPaintManager(), CenterCtrlName(nmCcLabelTip));
        if (m_nTickCount > m_nCountdown) {
            StopPowerFlow();
            // StopPowerFlow has just set the countdown to 0, so without this return the waiting
            // branch below would run in the same tick and leave the tick count at 1.
            return;
        }
    }
    // Waiting phase: no answer yet, or a failed one. The notice closes by itself once kCcWaitTicks
    // is passed.
    if (m_nCountdown == 0) {
        ++m_nTickCount;
        if (m_nTickCount > kCcWaitTicks) StopPowerFlow();
    }
}

bool CCenterCtrlLogic::OnBtnNoticeBack(DuiLib::TNotifyUI&) {
    // This ends the display only. The power command has already been sent and is not taken back.
    StopPowerFlow();
    return true;
}

void CCenterCtrlLogic::KillPowerTimer() {
    // May be called when no timer runs: the id is then 0 and just the variables are cleared.
    // Callers rely on this and do not test first.
    if (s_nShutdownTimer != 0) win32::KillTimer(nullptr, s_nShutdownTimer);
    s_nShutdownTimer = 0;
    s_pShutdownOwner = nullptr;
}

void CCenterCtrlLogic::StopPowerFlow() {
    KillPowerTimer();
    AppFrame::SetControlVisible(false, GetPaintManager(), CenterCtrlName(nmCcPageNotice));
    // Both counters go back to 0 so that the next request begins in the waiting phase.
    m_nCountdown = 0;
    m_nTickCount = 0;
}

// ---- lights ----

void CCenterCtrlLogic::OnCheckLight(EmLight emLight) {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    const EmCenterCtrlName emCheck = kLightChecks[static_cast<int>(emLight)];
    const bool bSelected = AppFrame::IsOptionSelected(pm, CenterCtrlName(emCheck));
    CZelCenterCtrlIF* pCenter = m_services.GetCenterCtrlIF();
    // Starts zeroed: without a controller the light reads as off. Choosing it then still starts
    // the watch below, and its timeout puts the check back.
    TCentreSchCfg tCfg{};
    if (pCenter != nullptr) pCenter->GetCentreSchCfg(tCfg);
    // The three groups report their state with different types, so they are brought to one number,
    // where 1 means on.
    const uint32_t dwState = emLight == EmLight::all    ? static_cast<uint32_t>(tCfg.emSchLight)
                             : emLight == EmLight::conf ? static_cast<uint32_t>(tCfg.emSchMidLight)
                                                        : static_cast<uint32_t>(tCfg.emSchScrLight);
    // If the check already shows the known state there is nothing to ask for, so a change that
    // only follows the terminal does not return to it as a command.
    if (bSelected == (dwState == 1)) return;
    if (pCenter != nullptr) {
        // The results come back as the light's indication.
        switch (emLight) {
            case EmLight::all:
                (void)pCenter->SetSchLight(bSelected ? emSchLightOn : emSchLightOff);
                break;
            case EmLight::conf:
                (void)pCenter->SetSchMidLight(bSelected ? 1u : 0u);
                break;
            case EmLight::bg:
                (void)pCenter->SetSchScrLight(bSelected ? emSchScrLightOn : emSchScrLightOff);
                break;
        }
    }
    // Locked until the answer or the timeout, so requests for one light group do not overlap.
    AppFrame::SetControlEnabled(false, pm, CenterCtrlName(emCheck));
    // An answer that never comes (the conference lights have no command at all) must not keep
    // the check disabled: the watch gives it back.
    StopLightWatch(emLight);
    TLightWatch& watch = s_atLightWatch[static_cast<int>(emLight)];
    watch.nTimer = win32::SetTimer(nullptr, 0, kCcLightAnswerMs, CALLBACK_LightTimerProc);
    watch.pOwner = watch.nTimer != 0 ? this : nullptr;
    // Kept for OnLightAnswerLost, which needs to know which direction failed.
    watch.dwAsked = bSelected ? 1u : 0u;
}

void CCenterCtrlLogic::StopLightWatch(EmLight emLight) {
    TLightWatch& watch = s_atLightWatch[static_cast<int>(emLight)];
    // Works for an idle entry too, which is just reset. Clearing the id also makes the callback
    // ignore a tick that was already queued.
    if (watch.nTimer != 0) win32::KillTimer(nullptr, watch.nTimer);
    watch = TLightWatch{};
}

void CCenterCtrlLogic::OnLightAnswerLost(int nLight) {
    const auto emLight = static_cast<EmLight>(nLight);
    // Copied before the call below, because OnLightInd starts by stopping the watch, and that
    // clears the entry.
    const uint32_t dwAsked = s_atLightWatch[nLight].dwAsked;
    // A lost answer counts as a failure: the check comes back with the old state.
    OnLightInd(emLight, 0, static_cast<DuiLib::LPARAM>(dwAsked));
}

bool CCenterCtrlLogic::OnCheckAllLight(DuiLib::TNotifyUI&) {
    OnCheckLight(EmLight::all);
    return true;
}
bool CCenterCtrlLogic::OnCheckConfLight(DuiLib::TNotifyUI&) {
    OnCheckLight(EmLight::conf);
    return true;
}
bool CCenterCtrlLogic::OnCheckBgLight(DuiLib::TNotifyUI&) {
    OnCheckLight(EmLight::bg);
    return true;
}

void CCenterCtrlLogic::OnLightInd(EmLight emLight, DuiLib::WPARAM wParam, DuiLib::LPARAM lParam) {
    // The answer ends the watch first, so the timeout cannot report the same request as lost
    // afterwards.
    StopLightWatch(emLight);
    const EmCenterCtrlName emCheck = kLightChecks[static_cast<int>(emLight)];
    AppFrame::SetControlEnabled(true, GetPaintManager(), CenterCtrlName(emCheck));
    // On success the check already shows the requested state and only had to be unlocked.
    if (wParam != 0) return;
    // lParam is the requested state, so its opposite is restored: a failed switch-on (1) clears
    // the check, a failed switch-off (0) sets it. It is done silently, or the correction would run
    // OnCheckLight again.
    SetSilently(emCheck, lParam != 1);
    const bool bOn = lParam == 1;
    // Only these two groups have a failure text; for the conference lights the check goes back
    // without a message.
    if (emLight == EmLight::all) {
        m_services.AddMsg(bOn ? L"开启所有灯光操作失败" : L"关闭所有灯光操作失败");
    } else if (emLight == EmLight::bg) {
        m_services.AddMsg(bOn ? L"开启背景墙灯失败" : L"关闭背景墙灯失败");
    }
}

bool CCenterCtrlLogic::OnAllLightInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool&) {
    OnLightInd(EmLight::all, wParam, lParam);
    return false;
}
bool CCenterCtrlLogic::OnConfLightInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool&) {
    OnLightInd(EmLight::conf, wParam, lParam);
    return false;
}
bool CCenterCtrlLogic::OnBgLightInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool&) {
    OnLightInd(EmLight::bg, wParam, lParam);
    return false;
}

void CCenterCtrlLogic::SetSilently(EmCenterCtrlName emName, bool bSelected) {
    DuiLib::CControlUI* pControl = AppFrame::FindControl(GetPaintManager(), CenterCtrlName(emName));
    auto* pOption = pControl != nullptr
                        ? static_cast<DuiLib::COptionUI*>(pControl->GetInterface(L"Option"))
                        : nullptr;
    // SelectedNoMsg changes the option without raising selectchanged, so its handler does not run.
    // Use this for changes that come from the terminal or the page and not from the user.
    if (pOption != nullptr && pOption->IsSelected() != bSelected) pOption->SelectedNoMsg(bSelected);
}

// ---- state and temperature ----

bool CCenterCtrlLogic::OnCenterStateNty(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    CZelCenterCtrlIF* pCenter = m_services.GetCenterCtrlIF();
    if (pCenter == nullptr) return false;
    TCentreSchCfg tCfg{};
    pCenter->GetCentreSchCfg(tCfg);
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    const bool bPowerOn = tCfg.emSchPower == emSchPowerOn;
    if (bPowerOn) {
        // The digits are redrawn only when the reading differs from the one on show.
        if (tCfg.wSchTem != m_wTemperature) ShowTemperature(tCfg.wSchTem);
    } else {
        HideTemperature();
    }
    // The lights can be operated only while the system has power, so their checks follow the power
    // state.
    for (EmCenterCtrlName emCheck : kLightChecks)
        AppFrame::SetControlEnabled(bPowerOn, pm, CenterCtrlName(emCheck));
    // Set silently, since this is a report from the terminal and must not send a light command
    // back.
    SetSilently(nmCcCheckAllLight, tCfg.emSchLight == 1);
    SetSilently(nmCcCheckBgLight, tCfg.emSchScrLight == 1);
    return false;
}

bool CCenterCtrlLogic::OnSchTempNty(DuiLib::WPARAM wParam, DuiLib::LPARAM, bool&) {
    // The reading is in the low 16 bits of wParam; the cast drops the rest before the comparison.
    const uint32_t wTemperature = static_cast<uint16_t>(wParam);
    if (wTemperature != m_wTemperature) ShowTemperature(wTemperature);
    return false;
}

void CCenterCtrlLogic::ShowTemperature(uint32_t wTemperature) {
    // Stored for both notices, which compare a new reading with it before calling here.
    m_wTemperature = wTemperature;
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    AppFrame::SetControlVisible(false, pm, CenterCtrlName(nmCcLbDegreeNo));
    AppFrame::SetControlVisible(true, pm, CenterCtrlName(nmCcLbPicDecate));
    AppFrame::SetControlVisible(true, pm, CenterCtrlName(nmCcLbPicDegree));
    AppFrame::SetControlVisible(true, pm, CenterCtrlName(nmCcLbDegreeImg));
    // There is one image for tens and one for units: 27 uses 2.png and 7.png, and 5 uses 0.png and
    // 5.png. A value of 100 or more does not fit, so the images are left unchanged.
    if (wTemperature < 100) {
        AppFrame::SetControlBkImage(DigitImage(wTemperature / 10), pm,
                                    CenterCtrlName(nmCcLbPicDecate));
        AppFrame::SetControlBkImage(DigitImage(wTemperature % 10), pm,
                                    CenterCtrlName(nmCcLbPicDegree));
    }
}

void CCenterCtrlLogic::HideTemperature() {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    AppFrame::SetControlVisible(true, pm, CenterCtrlName(nmCcLbDegreeNo));
    AppFrame::SetControlVisible(false, pm, CenterCtrlName(nmCcLbPicDecate));
    AppFrame::SetControlVisible(false, pm, CenterCtrlName(nmCcLbPicDegree));
    AppFrame::SetControlVisible(false, pm, CenterCtrlName(nmCcLbDegreeImg));
    // Forgetting the reading makes the next non-zero one count as new. Without this, the same
    // temperature after a power cycle would be taken as already shown and stay hidden.
    m_wTemperature = 0;
}

// ---- curtains ----

bool CCenterCtrlLogic::OnCurtainStateNty(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    CZelCenterCtrlIF* pCenter = m_services.GetCenterCtrlIF();
    if (pCenter == nullptr) return false;
    TCentreCurInfo tInfo{};
    pCenter->GetCentreCurInfo(tInfo);
    // Stored before the checks are changed, because RefreshCurtains and OnopAll use it as their
    // limit and a changed check may call them.
    m_byCurtainNum = tInfo.byCurNum;
    // Without curtain control the tab disappears together with its companion control, and the
    // checks are not touched.
    if (tInfo.bCurOpen == 0) {
        ShowTab(nmCcCurtain, nmCcCtlCur, false);
        return false;
    }
    ShowTab(nmCcCurtain, nmCcCtlCur, true);
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    for (int i = 0; i < 6; ++i) {
        AppFrame::SetOptionSelected(false, pm, CenterCtrlName(kCurtainChecks[i]));
        // The page has six fixed places. With 4 curtains, places 0 to 3 get their names and can be
        // chosen, while 4 and 5 show "无" and are disabled.
        const bool bPresent = i < tInfo.byCurNum;
        AppFrame::SetControlText(
            bPresent ? GbkFieldText(tInfo.tCenCurName[i].achCurName) : std::wstring(L"无"), pm,
            CenterCtrlName(kCurtainLabels[i]));
        AppFrame::SetControlEnabled(bPresent, pm, CenterCtrlName(kCurtainChecks[i]));
    }
    // Each notice starts with an empty choice, since a mark from the old list could stand for a
    // different curtain in the new one.
    for (uint32_t& b : m_abCurtainSel) b = 0;
    AppFrame::SetOptionSelected(false, pm, CenterCtrlName(nmCcOpAll));
    AppFrame::SetControlEnabled(true, pm, CenterCtrlName(nmCcOpAll));
    return false;
}

void CCenterCtrlLogic::OnCurtainCheck(int nCurtain) {
    // Takes an index from 0 to 5. The array is what SendCurtains hands to the controller, so it
    // has to follow each change of a check.
    m_abCurtainSel[nCurtain] =
        AppFrame::IsOptionSelected(GetPaintManager(), CenterCtrlName(kCurtainChecks[nCurtain])) ? 1
                                                                                                : 0;
    RefreshCurtains();
}

bool CCenterCtrlLogic::Oncurtain1(DuiLib::TNotifyUI&) {
    OnCurtainCheck(0);
    return true;
}
bool CCenterCtrlLogic::Oncurtain2(DuiLib::TNotifyUI&) {
    OnCurtainCheck(1);
    return true;
}
bool CCenterCtrlLogic::Oncurtain3(DuiLib::TNotifyUI&) {
    OnCurtainCheck(2);
    return true;
}
bool CCenterCtrlLogic::Oncurtain4(DuiLib::TNotifyUI&) {
    OnCurtainCheck(3);
    return true;
}
bool CCenterCtrlLogic::Oncurtain5(DuiLib::TNotifyUI&) {
    OnCurtainCheck(4);
    return true;
}
bool CCenterCtrlLogic::Oncurtain6(DuiLib::TNotifyUI&) {
    OnCurtainCheck(5);
    return true;
}

bool CCenterCtrlLogic::OnopAll(DuiLib::TNotifyUI&) {
    const bool bAll = AppFrame::IsOptionSelected(GetPaintManager(), CenterCtrlName(nmCcOpAll));
    // Limited by the curtains present and by the six places on the page, so absent curtains are
    // not marked.
    for (int i = 0; i < m_byCurtainNum && i < 6; ++i) {
        // Silent, so that the checks do not each run OnCurtainCheck; the array is set here and the
        // page is refreshed once after the loop.
        SetSilently(kCurtainChecks[i], bAll);
        m_abCurtainSel[i] = bAll ? 1 : 0;
    }
    RefreshCurtains();
    return true;
}

void CCenterCtrlLogic::RefreshCurtains() {
    int nSelected = 0;
    // Also decides the "all" option below: with 4 curtains, 3 chosen leaves it clear and the
    // fourth sets it. That change has to be silent, because clearing it with a message would run
    // OnopAll and drop the curtains still chosen.
    for (int i = 0; i < m_byCurtainNum && i < 6; ++i) nSelected += m_abCurtainSel[i] != 0 ? 1 : 0;
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    const bool bAny = nSelected > 0;
    // The movement buttons need at least one chosen curtain, since the command acts on the choice.
    AppFrame::SetControlEnabled(bAny, pm, CenterCtrlName(nmCcBtnCurtainStop));
    AppFrame::SetControlEnabled(bAny, pm, CenterCtrlName(nmCcBtnCurtainUp));
    AppFrame::SetControlEnabled(bAny, pm, CenterCtrlName(nmCcBtnCurtainDown));
    // No curtains at all counts as all of them chosen.
    SetSilently(nmCcOpAll, nSelected == m_byCurtainNum);
}

void CCenterCtrlLogic::SendCurtains(EmCurAction emAction) {
    // One command carries the whole selection array and the action, so all chosen curtains are
    // addressed together. Without a controller the press has no effect.
    if (CZelCenterCtrlIF* pCenter = m_services.GetCenterCtrlIF()) {
        (void)pCenter->SetCurtainState(m_abCurtainSel, emAction);  // no result is awaited
    }
}

bool CCenterCtrlLogic::OnBtnCuitainUp(DuiLib::TNotifyUI&) {
    SendCurtains(emCurUp);
    return true;
}
bool CCenterCtrlLogic::OnBtnCuitainDown(DuiLib::TNotifyUI&) {
    SendCurtains(emCurDown);
    return true;
}
bool CCenterCtrlLogic::OnBtnCuitainStop(DuiLib::TNotifyUI&) {
    SendCurtains(emCurStop);
    return true;
}

// ---- tabs ----

void CCenterCtrlLogic::SelectTab(int nPage) {
    DuiLib::CControlUI* pControl =
        AppFrame::FindControl(GetPaintManager(), CenterCtrlName(nmCcSlideTab));
    auto* pTab =
        pControl != nullptr
            ? static_cast<DuiLib::CSlideTabLayoutUI*>(pControl->GetInterface(L"SlideTabLayout"))
            : nullptr;
    // A missing control, or one that is not a slide tab, leaves the page as it is.
    if (pTab != nullptr) pTab->SelectItem(nPage);
}

void CCenterCtrlLogic::ShowTab(EmCenterCtrlName emTab, EmCenterCtrlName emCompanion, bool bShow) {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    // A tab that is about to be hidden must not stay selected, or its page would remain on show
    // without a visible tab. The selection moves to the switch tab first, whose handler brings up
    // page 0.
    if (!bShow && AppFrame::IsOptionSelected(pm, CenterCtrlName(emTab)))
        AppFrame::SetOptionSelected(true, pm, CenterCtrlName(nmCcSwitch));
    AppFrame::SetControlVisible(bShow, pm, CenterCtrlName(emTab));
    AppFrame::SetControlVisible(bShow, pm, CenterCtrlName(emCompanion));
}

bool CCenterCtrlLogic::OnTabSwitch(DuiLib::TNotifyUI&) {
    SelectTab(kPageSwitch);
    return true;
}
bool CCenterCtrlLogic::OnTabMatrix(DuiLib::TNotifyUI&) {
    SelectTab(kPageMatrix);
    return true;
}
bool CCenterCtrlLogic::OnTabScreen(DuiLib::TNotifyUI&) {
    SelectTab(kPageScreen);
    return true;
}
bool CCenterCtrlLogic::OnTabMonitor(DuiLib::TNotifyUI&) {
    SelectTab(kPageMonitor);
    return true;
}
bool CCenterCtrlLogic::OnTabAirCondition(DuiLib::TNotifyUI&) {
    SelectTab(kPageAircon);
    return true;
}
bool CCenterCtrlLogic::OnTabCurtain(DuiLib::TNotifyUI&) {
    SelectTab(kPageCurtain);
    return true;
}
bool CCenterCtrlLogic::OnTabRecover(DuiLib::TNotifyUI&) {
    SelectTab(kPageRecover);
    return true;
}

bool CCenterCtrlLogic::OnConfSwitchInfoNty(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    CZelConfCtrlIF* pConf = m_services.GetConfCtrlIF();
    if (pConf == nullptr) return false;
    WQConfSwInfo tInfo{};
    pConf->GetConfSwInfo(tInfo);
    // The restore tab is offered only while the switch information reports m_bOpsOn; otherwise it
    // is hidden with its companion.
    ShowTab(nmCcRecover, nmCcCtlRec, tInfo.m_bOpsOn != 0);
    return false;
}

// ---- system check and restore ----

bool CCenterCtrlLogic::OnBtnSystemCheck(DuiLib::TNotifyUI&) {
    if (CZelCenterCtrlIF* pCenter = m_services.GetCenterCtrlIF()) {
        (void)pCenter->SetSelfInspection(1);  // other pages show the result
    }
    return true;
}

bool CCenterCtrlLogic::OnBtnSystemRecover(DuiLib::TNotifyUI&) {
    // The restore is sent only after the user agrees.
    if (!m_services.ShowMessageBox(kCcAskRecover, true)) return true;
    if (CZelCenterCtrlIF* pCenter = m_services.GetCenterCtrlIF()) {
        // The terminal's notice updates the page; a lost post changes nothing here.
        (void)pCenter->RestoreVideoTypeDefault();
    }
    return true;
}

// ---- reset ----

bool CCenterCtrlLogic::OnDisconnect(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    // Brings the page back to its state before a session. Answers to open requests can no longer
    // be expected, so waiting states, timers and locks are ended here and not left to their
    // indications.
    m_nTickCount = 0;
    m_nCountdown = 0;
    HideTemperature();
    // Comes with hiding the notice below: the timer would otherwise go on counting for a session
    // that is over.
    KillPowerTimer();
    // The link's state notice after the next login decides the light checks.
    for (EmLight emLight : {EmLight::all, EmLight::conf, EmLight::bg}) StopLightWatch(emLight);
    AppFrame::SetControlVisible(false, GetPaintManager(), CenterCtrlName(nmCcPageNotice));
    // With a count of 0 the curtain loops do nothing until the next curtain notice supplies a new
    // list.
    m_byCurtainNum = 0;
    for (uint32_t& b : m_abCurtainSel) b = 0;
    // The value of kNoPreset: snapshots are refused until a state notice brings the preset of the
    // new session.
    m_nDCamPreset = 3;
    // A power request may have locked this check, and its answer will not come any more. The other
    // camera controls are disabled until a state notice reports a camera that is on.
    AppFrame::SetControlEnabled(true, GetPaintManager(), CenterCtrlName(nmCcCheckCam));
    EnableDCamControls(false);
    // An open request for the FTP server belongs to the old session, so a later answer must not be
    // matched with it.
    m_tFtpOpen.SetPending(false);
    // The next session starts from the first camera, which also replaces kNoDCam if that was set.
    m_byCurDCam = 0;
    return false;
}

// ---- the console's services ----

CZelCenterCtrlIF* CCenterCtrlServices::GetCenterCtrlIF() {
    // The page asks for the interface at each use and tests it for null instead of keeping the
    // pointer.
    return CCommonInterface::GetInstance()->GetCenterCtrlIF();
}

CZelConfigIF* CCenterCtrlServices::GetConfigIF() {
    return CCommonInterface::GetInstance()->GetConfigIF();
}

std::wstring CCenterCtrlServices::ResolveSnapshotFolder() {
    // The section and default folder are fixed here, so the page does not deal with the
    // configuration itself.
    return ResolveConfigureFolder(kSnapshotSection, kSnapshotDefaultDir);
}

void CCenterCtrlServices::PrintScreen(const std::wstring& text) {
    // The text goes in as an argument of a fixed "%s" format, so a percent sign in a message or
    // file name is printed and not read as a format. It is converted to UTF-8 first.
    BexPrintf(1, 0, "%s", win32::WideToUtf8(text).c_str());
}

CZelConfCtrlIF* CCenterCtrlServices::GetConfCtrlIF() {
    return CCommonInterface::GetInstance()->GetConfCtrlIF();
}

void CCenterCtrlServices::AddMsg(const std::wstring& text) {
    CallPageLink(PageLinks().AddMsg, text, false);
}

void CCenterCtrlServices::UpdateMonitorState() {
    // The monitor part is a separate object that may not exist yet; then the request is dropped.
    if (CCenterMonitorLogic* pMonitor = CCenterMonitorLogic::GetInstance())
        pMonitor->UpdateMonitorState();
}
