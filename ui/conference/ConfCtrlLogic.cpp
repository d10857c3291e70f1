/*
 * Drives the conference control panel: it routes control notifications and posted window messages
 * to handlers and keeps the panel in step with the room's call. A state notice makes
 * OnConfStateNty read the call state and go to the ended, point-to-point or multipoint branch. The
 * multipoint branch starts a repeating timer whose ticks call RefreshServerConf, and the server's
 * replies return as messages through the same map. The timer ids are globals because the timer
 * callbacks are free functions that look the panel up again on each tick. OnConfEnded and
 * OnDisconnect stop the refresh timer and reset the shared conference state.
 */
#include "ui/conference/ConfCtrlLogic.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "app/LogicRegistry.h"
#include "app/PageHandlers.h"
#include "app/PageLinks.h"
#include "app/UIMsgDef.h"
#include "duilib/ComboUI.h"
#include "duilib/ControlUI.h"
#include "duilib/EditUI.h"
#include "duilib/OptionUI.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/TouchListUI.h"
#include "protocol/qvxrecordutil.h"
#include "protocol/uimsgid.h"
#include "serverclient/urlconfctrlif.h"
#include "session/qemconfctrlif.h"
#include "session/zelconfctrlif.h"
#include "ui/conference/ConfCtrlServices.h"
#include "uiframe/AppFrame.h"
#include "uiframe/ControlFunctions.h"
#include "win32/codepage.h"
#include "win32/window.h"

ZEL_PROVIDE_PAGE(CConfCtrlLogic, CConfCtrlServices)

win32::UINT_PTR g_nSelOwnRoomTimer = 0;
// These timers belong to no window, so Windows picks their ids and the callbacks can only tell
// them apart by comparing with these variables. Zero means that no such timer is running.
win32::UINT_PTR g_nConfRefreshTimer = 0;
// While this is non-zero the nmCheckDovDual box is waiting to be enabled again, so whoever stops
// the timer early must enable the box as well.
win32::UINT_PTR g_nDualCheckTimer = 0;

namespace {

constexpr int32_t kCallConnected = 2;  // em_CALL_CONNECTED
constexpr int32_t kCallP2P = 1;        // emCallType_P2P
constexpr int32_t kProtocolH323 = 1;   // emWqH323
// The one endpoint type for which OnP2PConf shows the nmTabSeatMotive tab.
constexpr uint32_t kSeatEndpointType = 4;
// The far end's camera source: source 0 of the call, or none.
constexpr uint32_t kFeccSourceFirst = 0;
constexpr uint32_t kFeccSourceNone = 0xFFFFFFFF;

// The filter combo's items; their indexes are the filter values 0 to 3.
constexpr std::array<const wchar_t*, 4> kShowFilterTexts = {L"全  部", L"在  线", L"不在线",
                                                            L"发言会场"};

// The main menu reaches the panel through its links; the panel's object exists once its window
// (or a tab logic's) made it.
[[maybe_unused]] const bool g_linkedConfCtrl = [] {
    // The instance is looked up at each call and not captured, so a link used before the panel
    // exists does nothing and no stale pointer is kept.
    PageLinks().UpdateConfCtrlShowList = [] {
        if (CConfCtrlLogic* panel = CConfCtrlLogic::GetInstance()) panel->UpdateShowList();
    };
    PageLinks().UpdateConfCtrlTabs = [] {
        if (CConfCtrlLogic* panel = CConfCtrlLogic::GetInstance()) panel->UpdateTabs();
    };
    // The value itself is unused; initialising the variable is what runs the lambda and installs
    // the links at program start.
    return true;
}();

// Copies the number's bytes into the endpoint id, with the assertion guarding the equal sizes.
// Both constants passed in have four equal bytes (0 gives 00 00 00 00, 0xFFFFFFFF gives FF FF FF
// FF), so byte order does not matter for them.
TConfEpID FeccSource(uint32_t dwSource) {
    TConfEpID src{};
    static_assert(sizeof src == sizeof dwSource);
    std::memcpy(&src, &dwSource, sizeof src);
    return src;
}

}  // namespace

// Some handlers serve two entries, for example OnConfStateNty, OnVgaInfoNotify,
// OnRefreshDovLstNotify and OnBtnListMainPath, so a change to one of them affects both sources.
// The selectchanged entries also react when code selects an option through SelectOption, not only
// when the operator clicks.
APPFRAME_BEGIN_MSG_MAP(CConfCtrlLogic)
MSG_NOTIFY(L"windowcreate", ConfCtrlName(nmConfCtrlLayout), OnCreate)
MSG_NOTIFY(L"windowinit", ConfCtrlName(nmConfCtrlLayout), OnInit)
MSG_NOTIFY(L"selectchanged", ConfCtrlName(nmTabConfDov), OnTabConfDov)
MSG_NOTIFY(L"selectchanged", ConfCtrlName(nmTabVidMix), OnTabVideoMix)
MSG_NOTIFY(L"selectchanged", ConfCtrlName(nmTabConfMix), OnTabConfMix)
MSG_NOTIFY(L"selectchanged", ConfCtrlName(nmTabConfPoll), OnTabConfPoll)
MSG_NOTIFY(L"selectchanged", ConfCtrlName(nmTabConfDual), OnTabConfDual)
MSG_NOTIFY(L"selectchanged", ConfCtrlName(nmTabMixMotive), OnTabMixMotive)
MSG_NOTIFY(L"selectchanged", ConfCtrlName(nmTabPip), OnTabPIP)
MSG_NOTIFY(L"selectchanged", ConfCtrlName(nmTabSeatMotive), OnTabSeatMotive)
MSG_NOTIFY(L"selectchanged", ConfCtrlName(nmTabFeccCam), OnTabFeccCam)
MSG_NOTIFY(L"selectchanged", ConfCtrlName(nmTabConfInfo), OnTabConfInfo)
MSG_NOTIFY(L"selectchanged", ConfCtrlName(nmTabConfVideo), OnTabConfVideo)
MSG_NOTIFY(L"click", ConfCtrlName(nmBtnSet), OnBtnVedioItemSel)
MSG_NOTIFY(L"itemselect", ConfCtrlName(nmVedioSourceList), OnVedioItemSel)
MSG_NOTIFY(L"click", ConfCtrlName(nmBtnGoLeft), OnBtnGoLeft)
MSG_NOTIFY(L"click", ConfCtrlName(nmBtnGoRight), OnBtnGoRight)
MSG_NOTIFY(L"click", ConfCtrlName(nmBtnSetCtrl), OnBtnSetCtrl)
MSG_NOTIFY(L"click", ConfCtrlName(nmBtnSetSpeaker), OnBtnSetSpeaker)
MSG_NOTIFY(L"click", ConfCtrlName(nmBtnSetDual), OnBtnSetDual)
MSG_NOTIFY(L"click", ConfCtrlName(nmBtnSetQuiet), OnBtnSetQuiet)
MSG_NOTIFY(L"click", ConfCtrlName(nmBtnSetMute), OnBtnSetMute)
MSG_NOTIFY(L"click", ConfCtrlName(nmBtnHungupDov), OnBtnHungupDov)
MSG_NOTIFY(L"click", ConfCtrlName(nmBtnSelectPlay), OnBtnSelectPlay)
MSG_NOTIFY(L"click", ConfCtrlName(nmBtnCancelSelView), OnBtnCancelSelView)
MSG_NOTIFY(L"itemclick", ConfCtrlName(nmConfDovListItem), OnConfDovItemClick)
MSG_NOTIFY(L"selectchanged", ConfCtrlName(nmBtnConfDovSel), OnCheckConfDovItem)
MSG_NOTIFY(L"textchanged", ConfCtrlName(nmConfCtrlEdtSearch), OnSearchEditChange)
MSG_NOTIFY(L"itemselect", ConfCtrlName(nmComboConfCtrlShowEx), OnComboShowEx)
MSG_NOTIFY(L"click", ConfCtrlName(nmListBtnSetCam), OnBtnItemSetCam)
MSG_NOTIFY(L"click", ConfCtrlName(nmListBtnSetDual), OnBtnItemSetDual)
MSG_NOTIFY(L"click", ConfCtrlName(nmListBtnSetSpeaker), OnBtnItemSetSpeaker)
MSG_NOTIFY(L"click", ConfCtrlName(nmListBtnSelectPlay), OnBtnItemSelectPlay)
MSG_NOTIFY(L"click", ConfCtrlName(nmListBtnSetQuiet), OnBtnItemSetQuiet)
MSG_NOTIFY(L"click", ConfCtrlName(nmListBtnSetMute), OnBtnItemSetMute)
MSG_NOTIFY(L"click", ConfCtrlName(nmListBtnHangUp), OnBtnItemHangUp)
MSG_NOTIFY(L"click", ConfCtrlName(nmBtnConfCall), OnBtnItemCall)
MSG_NOTIFY(L"click", ConfCtrlName(nmBtnListMainPath), OnBtnListMainPath)
MSG_NOTIFY(L"click", ConfCtrlName(nmTxtMainPath), OnBtnListMainPath)
MSG_NOTIFY(L"selectchanged", ConfCtrlName(nmCheckStartVideo), OnBtnCheckStartVideo)
MSG_NOTIFY(L"click", ConfCtrlName(nmBtnCheckPauseVideo), OnBtnCheckPauseVideo)
MSG_NOTIFY(L"selectchanged", ConfCtrlName(nmCheckDovDual), OnCheckLocalDovDual)
MSG_NOTIFY(L"selectchanged", ConfCtrlName(nmCheckDualShotCut), OnCheckDualShotCut)
MSG_NOTIFY(L"selectchanged", ConfCtrlName(nmCheckVoiceArouse), OnCheckPTPVoiceArouse)
MSG_NOTIFY(L"selectchanged", ConfCtrlName(nmCheckVSShortCut), OnCheckVSShortCut)
MSG_NOTIFY(L"selectchanged", ConfCtrlName(nmCheckSAShortCut), OnCheckSAShortCut)
MSG_NOTIFY(L"selectchanged", ConfCtrlName(nmCheckPIP), OnCheckPIP)
MSG_NOTIFY(L"selectchanged", ConfCtrlName(nmCheckPIPShortCut), OnCheckPIPShortCut)
MSG_NOTIFY(L"selectchanged", ConfCtrlName(nmCheckSeatArouse), OnCheckPTPSeatArouse)
MSG_WNDMSG(UI_SET_MUTE_DOV_RSP, OnSetMuteDovRsp)
MSG_WNDMSG(UI_SET_QUIET_DOV_RSP, OnSetQuietDovRsp)
MSG_WNDMSG(UI_PIP_IND, OnPIPInd)
MSG_WNDMSG(UI_PIP_NTY, OnPIPNty)
MSG_WNDMSG(UI_DOV_DUAL_RSP, OnDovDualRsp)
MSG_WNDMSG(UI_RECV_DUAL_NTY, OnRecvDualNty)
MSG_WNDMSG(UI_DUAL_OFFLINE_NTY, OnDualOffLineNotify)
MSG_WNDMSG(UI_SRC_OFFLINE_NTY, OnSrcOffLineNotify)
MSG_WNDMSG(UI_DUAL_RCV_INTERRUPT_NTY, OnDualRcvInterruptNotify)
MSG_WNDMSG(UI_DOV_DUAL_NTY, OnDovDualNty)
MSG_WNDMSG(UI_CONF_STATE_NTY, OnConfStateNty)
MSG_WNDMSG(UI_REFRESH_DOV_LIST, OnRefreshDovLstNotify)
MSG_WNDMSG(UI_REFRESH_INSPECTION_LIST, OnRefreshDovLstNotify)
MSG_WNDMSG(UI_SET_TAB_SHOW, OnSetTabShow)
MSG_WNDMSG(UI_SET_SHORTCUT_CHECK, OnSetShortCheck)
MSG_WNDMSG(UI_DISCONNECT, OnDisconnect)
MSG_NOTIFY(L"letterindexclk", ConfCtrlName(nmConfDovListIndex), OnLetterIndex)
MSG_WNDMSG(UI_SPEAKER_NTY, OnSpeakerNty)
MSG_WNDMSG(UI_SPEAKER_IND, OnSpeakerInd)
MSG_WNDMSG(UI_ITEM_DUAL_IND, OnItemDualInd)
MSG_WNDMSG(UI_ITEM_DUAL_NTY, OnItemDualNty)
MSG_WNDMSG(UI_ITEM_SEL_VIEW_NTY, OnItemSelViewNty)
MSG_WNDMSG(UI_CALL_OFF_DOV_IND, OnCallOffDovInd)
MSG_WNDMSG(UI_ZV_AUX_IND, OnZvAuxInd)
MSG_WNDMSG(UI_CHAIR_CONF_INFO_NTY, OnConfStateNty)
MSG_WNDMSG(UI_SHORTCUT_QUIET_ALL, OnShortCutQuiteAll)
MSG_WNDMSG(UI_SHORTCUT_MUTE_ALL, OnShortCutMuteAll)
MSG_WNDMSG(UI_SHORTCUT_VOICE_ACT, OnShortCutVoiceAct)
MSG_WNDMSG(UI_VID_SRC_NTY, OnVidSrcNty)
MSG_WNDMSG(UI_VGA_INFO_NTY, OnVgaInfoNotify)
MSG_WNDMSG(UI_CONF_VGA_INFO_NTY, OnVgaInfoNotify)
MSG_WNDMSG(UI_SEL_DUAL_PORT_IND, OnSelDualPortInd)
MSG_WNDMSG(UI_CLOUD_SEL_VIEW_STATE_NTY, OnCloudSelViewStateNotify)
MSG_WNDMSG(UI_FRESH_CONF_INFO_NTY, OnFreshConfInfoNty)
MSG_WNDMSG(UI_FRESH_CONF_CHAIRMAN_NTY, OnFreshConfChairManNty)
MSG_WNDMSG(UI_FRESH_CONF_SPOKESMAN_NTY, OnFreshConfSpokenManNty)
MSG_WNDMSG(UI_FRESH_CONF_MTS_NTY, OnFreshConfMtsNty)
MSG_WNDMSG(UI_FRESH_CONF_MT_STATE_NTY, OnFreshConfMtStateNty)
MSG_WNDMSG(UI_FRESH_CONF_VIDEO_NTY, OnFreshConfVideoNty)
MSG_WNDMSG(UI_START_CONF_VIDEO_RSP, OnStartConfVideoReq)
MSG_WNDMSG(UI_FRESH_CONF_VAD_NTY, OnFreshConfVadNty)
MSG_WNDMSG(UI_CHANGE_CONF_VAD_RSP, OnChangeConfVadReq)
MSG_WNDMSG(UI_SPOKESMAN_NTY, OnSpokesManNotify)
MSG_WNDMSG(UI_DUAL_MODE_NTY, OnDualModeNotify)
MSG_WNDMSG(UI_SHOW_ERROR_MESSAGE, OnShowErrorMessgge)
MSG_WNDMSG(UI_CONF_SWITCH_INFO_NTY, OnConfSwitchInfoNty)
MSG_WNDMSG(DuiLib::UI_EDIT_SET_FOCUS, OnEditSetFocus)
MSG_WNDMSG(UI_SEL_DEFAULT_DUAL_PORT_IND, OnSelDefaultDualPortInd)
// The chair's discussion and roll-call tabs (after the map's own entries, so that theirs keep
// their places).
MSG_NOTIFY(L"selectchanged", ConfCtrlName(nmTabAudMix), OnTabAudMix)
MSG_NOTIFY(L"selectchanged", ConfCtrlName(nmTabConfRoll), OnTabConfRoll)
APPFRAME_END_MSG_MAP()

CConfCtrlLogic::CConfCtrlLogic(IConfCtrlServices& services)
    : m_services(services), m_pConfMt(std::make_shared<const std::vector<TUrlMtInfo>>()) {}

CConfCtrlLogic::~CConfCtrlLogic() = default;

// ---- small helpers -------------------------------------------------------------------------

void CConfCtrlLogic::StopTimer(win32::UINT_PTR& id) {
    // The window is null because the timers were made without one. The id is taken by reference
    // and zeroed afterwards, so a second stop does nothing and a late tick no longer matches the
    // global.
    if (id != 0) win32::KillTimer(nullptr, id);
    id = 0;
}

// Restarting begins the interval anew, so repeated state notices never leave two refresh timers
// running.
void CConfCtrlLogic::RestartRefreshTimer() {
    // The old timer must go first: SetTimer without a window makes a new timer at each call, and
    // overwriting the id would leave the old one ticking with no way to stop it.
    StopTimer(g_nConfRefreshTimer);
    // Ticks are delivered through the message loop of the calling thread, so the refresh runs
    // there and not on a thread of its own. A failed SetTimer returns 0, which reads as no timer.
    g_nConfRefreshTimer = win32::SetTimer(nullptr, 0, kConfRefreshMs, &ConfCtrlTimerProc);
}

// Does nothing while the panel has no paint manager, so state handlers may run before the window
// is built.
void CConfCtrlLogic::DoCase(EmConfCtrlName caseName) {
    if (DuiLib::CPaintManagerUI* pm = GetPaintManager()) pm->DoCase(ConfCtrlName(caseName));
}

bool CConfCtrlLogic::IsOptionSelected(EmConfCtrlName option) {
    return AppFrame::IsOptionSelected(GetPaintManager(), ConfCtrlName(option));
}

// Selects as a click would, so the option's selectchanged handler runs too. A missing control, or
// one that is not an option, is ignored because GetInterface is asked before the cast.
void CConfCtrlLogic::SelectOption(EmConfCtrlName option) {
    auto* control = AppFrame::FindControl(GetPaintManager(), ConfCtrlName(option));
    if (auto* box = control != nullptr
                        ? static_cast<DuiLib::COptionUI*>(control->GetInterface(L"Option"))
                        : nullptr)
        box->Selected(true);
}

// For showing a state that already holds. Going through Selected instead would run the box's
// selectchanged handler, and for nmCheckStartVideo that would send a recording request to the
// server.
void CConfCtrlLogic::SetCheckSilently(EmConfCtrlName box, bool bChecked) {
    auto* control = AppFrame::FindControl(GetPaintManager(), ConfCtrlName(box));
    if (auto* option = control != nullptr
                           ? static_cast<DuiLib::COptionUI*>(control->GetInterface(L"Option"))
                           : nullptr)
        option->SelectedNoMsg(bChecked);
}

void CConfCtrlLogic::SetControlVisible(EmConfCtrlName control, bool bVisible) {
    AppFrame::SetControlVisible(bVisible, GetPaintManager(), ConfCtrlName(control));
}

void CConfCtrlLogic::SetControlEnabled(EmConfCtrlName control, bool bEnabled) {
    AppFrame::SetControlEnabled(bEnabled, GetPaintManager(), ConfCtrlName(control));
}

void CConfCtrlLogic::SelectComboItem(EmConfCtrlName combo, int index) {
    auto* control = AppFrame::FindControl(GetPaintManager(), ConfCtrlName(combo));
    if (auto* box = control != nullptr
                        ? static_cast<DuiLib::CComboUI*>(control->GetInterface(L"Combo"))
                        : nullptr)
        box->SelectItem(index);
}

// The status is filled in for the caller in either case, but the conference record is read only
// while the call is connected. Otherwise the caller gets a default record and must not take it for
// a running conference.
TQemConfInfo CConfCtrlLogic::FetchConfInfo(TWQDovConfStatus& status) {
    m_services.GetConfStatus(status);
    TQemConfInfo conf;
    if (static_cast<int32_t>(status.emState) != kCallConnected) return conf;
    // A copy of the controller's record: it always answers 0.
    if (CQemConfCtrlIF* qem = m_services.QemConfCtrl()) (void)qem->GetConfInfo(conf);
    return conf;
}

// ---- creation ------------------------------------------------------------------------------

bool CConfCtrlLogic::OnCreate(DuiLib::TNotifyUI& msg) {
    const bool bResult = PageOnCreate(GetPaintManager(), m_services);
    // The list is looked up once and its pointer kept. It is null when the control is missing or
    // is no touch list.
    auto* list = AppFrame::FindControl(GetPaintManager(), ConfCtrlName(nmConfDovList));
    m_pConfDovList = list != nullptr
                         ? static_cast<DuiLib::CTouchListUI*>(list->GetInterface(L"TouchList"))
                         : nullptr;
    (void)msg;
    // The answer is that of PageOnCreate alone; a list that was not found does not change it.
    return bResult;
}

// Fills the filter combo, then draws the page from the current state, so that the panel is
// complete before the first notice arrives.
bool CConfCtrlLogic::OnInit(DuiLib::TNotifyUI& /*msg*/) {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    auto* control = AppFrame::FindControl(pm, ConfCtrlName(nmComboConfCtrlShowEx));
    auto* combo = control != nullptr
                      ? static_cast<DuiLib::CComboUI*>(control->GetInterface(L"Combo"))
                      : nullptr;
    AppFrame::IControlFactory* factory = AppFrame::IControlFactory::GetInstance();
    if (combo != nullptr && factory != nullptr) {
        for (const wchar_t* text : kShowFilterTexts) {
            DuiLib::CControlUI* item = factory->CreateControl(ConfCtrlName(nmComboItem));
            // Stopping here, rather than going on to the next text, keeps index and filter value
            // equal. If the second item were skipped, L"不在线" would land on index 1 instead of 2
            // and the combo would filter wrongly.
            if (item == nullptr) break;
            if (!combo->Add(item)) {
                // The combo owns an item only once Add has accepted it, so a refused one has to be
                // deleted here.
                delete item;
                break;
            }
            item->SetText(text);
            AppFrame::SetControlText(text, pm, ConfCtrlName(nmItemText), item);
        }
    }
    CallPageLink(PageLinks().InitMixStyleList);
    CallPageLink(PageLinks().UpdateDiscussLst);
    m_bInited = true;
    // A value of -1 means that no tab is waiting to be shown.
    if (m_nPendingTab != -1) ShowTab(m_nPendingTab);
    UpdateDovLst();
    UpdateShowList();
    bool bHandled = false;
    // Called directly to draw the recording page; the handler ignores its arguments and reads the
    // recorder's state itself.
    OnFreshConfVideoNty(0, 0, bHandled);
    return true;
}

// ---- the room's conference -----------------------------------------------------------------

bool CConfCtrlLogic::OnConfStateNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool&) {
    // The state is read afresh instead of being taken from the message, since two different
    // messages lead here. The parameters matter only to the multipoint branch.
    TWQDovConfStatus status{};
    m_services.GetConfStatus(status);
    // Every state other than connected counts as ended, so OnConfEnded can run several times in a
    // row and has to stand being repeated.
    if (static_cast<int32_t>(status.emState) != kCallConnected) {
        OnConfEnded();
        return true;
    }
    TQemConfInfo conf;
    // A copy of the controller's record: it always answers 0.
    if (CQemConfCtrlIF* qem = m_services.QemConfCtrl()) (void)qem->GetConfInfo(conf);
    // Set for both kinds of call first; OnMultipointConf replaces it with nmCaseMultyFeccCam
    // later, so this order must stay.
    DoCase(nmCaseP2PFeccCam);
    CZelConfCtrlIF* zel = m_services.ZelConfCtrl();
    // Without the controller the type is 0, which differs from kSeatEndpointType and so hides the
    // seat tab.
    const uint32_t dwEndpointType =
        zel != nullptr ? static_cast<uint32_t>(zel->GetEndPointType()) : 0;
    if (static_cast<int32_t>(conf.m_emCallType) == kCallP2P) {
        bool bReturnEarly = false;
        OnP2PConf(conf, dwEndpointType, bReturnEarly);
        // The operator's present tab fits a point-to-point call, so it stays and UpdateTabs is
        // skipped.
        if (bReturnEarly) return true;
    } else {
        OnMultipointConf(conf, wParam, lParam);
    }
    UpdateTabs();
    return true;
}

// Sets up the page for a two-party call. It sets bReturnEarly only when the selected tab may stay;
// in the other cases the caller goes on to UpdateTabs.
void CConfCtrlLogic::OnP2PConf(const TQemConfInfo& conf, uint32_t dwEndpointType,
                               bool& bReturnEarly) {
    TWQDovConfStatus status{};
    m_services.GetConfStatus(status);
    // An H.323 call must first get the far camera's source; its camera layout and case appear only
    // when that request returns 0.
    if (static_cast<int32_t>(status.m_emConfProtocal) == kProtocolH323) {
        CQemConfCtrlIF* qem = m_services.QemConfCtrl();
        const TConfEpID src = FeccSource(kFeccSourceFirst);
        if (qem != nullptr && qem->SelectFeccVidSrc(&src) == 0) {
            SetControlVisible(nmConfroomCramerLayout, true);
            AppFrame::SetControlText(win32::GbkToWide(QvxFieldText(conf.m_achConfName)),
                                     GetPaintManager(), ConfCtrlName(nmLabConfName));
            DoCase(nmCaseP2P323ConfCtrl);
        } else {
            // Also reached when there is no controller at all. The page then falls back to the
            // plain point-to-point case, so the other controls still work.
            m_services.ShowMessageBox(L"会场远摇失败");
            DoCase(nmCaseP2PConfCtrl);
        }
    } else {
        DoCase(nmCaseP2PConfCtrl);
    }
    DuiLib::CControlUI* seat =
        AppFrame::FindControl(GetPaintManager(), ConfCtrlName(nmTabSeatMotive));
    // The flag is still false here, so the caller updates the tabs.
    if (seat == nullptr) return;
    // Visibility is set before the test below, which asks for it. With endpoint type 3, for
    // example, a selected seat tab is hidden, no longer counts, and the page moves to
    // nmTabConfDual unless nmTabPip or nmTabConfDual is selected.
    seat->SetVisible(dwEndpointType == kSeatEndpointType);
    if ((seat->IsVisible() && IsOptionSelected(nmTabSeatMotive)) || IsOptionSelected(nmTabPip) ||
        IsOptionSelected(nmTabConfDual)) {
        bReturnEarly = true;
        return;
    }
    SelectOption(nmTabConfDual);
}

void CConfCtrlLogic::OnMultipointConf(const TQemConfInfo& conf, DuiLib::WPARAM wParam,
                                      DuiLib::LPARAM lParam) {
    CUrlConfCtrlIF* server = m_services.ServerConfCtrl();
    // Done ahead of RefreshServerConf, so that the clearing cannot touch what the new round of
    // reads brings in.
    if (wParam == 1 && server != nullptr) server->ClearConfData(false);
    RestartRefreshTimer();
    // The first round is asked for at once; waiting for the timer would leave the page without
    // server data for a whole interval.
    RefreshServerConf();
    DoCase(nmCaseMultyFeccCam);
    bool bHandled = false;
    // The wParam is passed on and decides what happens there: 0 asks the server for the chairman,
    // while 1 compares the chair's IP with the login IP and sets m_bCtrlPower from the result.
    OnFreshConfChairManNty(wParam, lParam, bHandled);
    UpdateDovLst();
    UpdateShowList();
    if (server != nullptr) {
        TUrlConfIdText text{};
        QvxSetText(text.achConfId, QvxFieldText(conf.m_achConfE164).substr(0, 48));
        // The chairman arrives as a notice; a lost read keeps the label as it is. The room's
        // state asks, not the operator: a read like the round's.
        const CUrlPeriodicReads reads(server);
        (void)server->GetConfChairMan(text);
    }
    // A selected far-camera tab is given up for the room list; any other selection stays.
    if (IsOptionSelected(nmTabFeccCam)) SelectOption(nmTabConfDov);
}

// Brings the panel back to its state without a conference. It runs on every notice of a call that
// is not connected, so each step must also work when there is nothing left to reset.
void CConfCtrlLogic::OnConfEnded() {
    StopTimer(g_nConfRefreshTimer);
    if (CUrlConfCtrlIF* server = m_services.ServerConfCtrl()) server->ClearConfData(true);
    DoCase(nmCaseHavenotCtrlpower);
    m_bCtrlPower = false;
    BlankConfInfoLabels();
    m_tConfInfo.Reset();
    // The shared list is constant and is replaced, not emptied, so code still holding the old
    // pointer goes on reading an unchanged list.
    m_pConfMt = std::make_shared<const std::vector<TUrlMtInfo>>();
    m_ticks.DropAll();
    m_tGroupDov = TDovInfo{};
    // Must follow the reset of m_tGroupDov, so that the path is not drawn from the group that was
    // open before.
    UpdateGroupPath();
    m_bSearching = false;
    AppFrame::SetControlText(L"", GetPaintManager(), ConfCtrlName(nmConfCtrlEdtSearch));

    const std::wstring page = m_services.GetCurPageName();
    const std::wstring_view panel = ConfCtrlName(nmConfCtrlDlg);
    const std::wstring_view tvWall = ConfCtrlName(nmTvWallChildDlg);
    // The panel is closed only if it is visible and it or the TV wall is the current page. An
    // operator working on another page is not moved away from it.
    if (m_services.IsWindowVisible(panel) && (page == panel || page == tvWall)) {
        // The TV wall is a child window, so the windows are told to hide their children before the
        // panel itself goes.
        if (page == tvWall) m_services.PostToAllWindows(UI_HIDE_CHILD_WINDOW_NTY, 0, 0);
        m_services.ShowWindow(panel, false);
        m_services.DoCase(ConfCtrlName(nmZel), ConfCtrlName(nmCaseShowDovManage));
        m_services.SetCurPageName(L"");
    }

    if (AppFrame::FindControl(GetPaintManager(), ConfCtrlName(nmCheckDovDual)) != nullptr) {
        CZelConfCtrlIF* zel = m_services.ZelConfCtrl();
        // Shows what the controller reports for dual; without a controller the box is ticked.
        SetCheckSilently(nmCheckDovDual, zel == nullptr || zel->IsDual() != 0);
    }
    // The stopped timer would have enabled the box again. Without doing it here, the box would
    // stay disabled after the call.
    if (g_nDualCheckTimer != 0) {
        StopTimer(g_nDualCheckTimer);
        SetControlEnabled(nmCheckDovDual, true);
    }
    if (CQemConfCtrlIF* qem = m_services.QemConfCtrl()) {
        // Gives up the camera source that OnP2PConf may have selected.
        const TConfEpID none = FeccSource(kFeccSourceNone);
        // The terminal's notice updates the page; a lost post changes nothing here.
        (void)qem->SelectFeccVidSrc(&none);
    }
    SetControlVisible(nmConfroomCramerLayout, false);
}

// Sends one round of reads for the current conference. It is called by the timer and once directly
// when a multipoint state notice arrives.
void CConfCtrlLogic::RefreshServerConf() {
    // Comes first because the conference number used below is taken from m_tConfInfo; it runs even
    // when there is no server client.
    KeepConfRecord();
    CUrlConfCtrlIF* server = m_services.ServerConfCtrl();
    if (server == nullptr) return;
    // At most 48 characters are used, and a longer number loses its tail. This is a view into
    // m_tConfInfo, so that record must not change before the last use below.
    const std::string_view e164 = QvxFieldText(m_tConfInfo.m_achConfE164).substr(0, 48);
    TUrlConfMtId id{};
    QvxSetText(id.achConfId, e164);
    // The same number goes into two request types, because the chairman and speaker reads take a
    // TUrlConfIdText and the others a TUrlConfMtId.
    TUrlConfIdText text{};
    QvxSetText(text.achConfId, e164);
    // A round whose reads still wait is not followed by another: the operator's requests go
    // ahead of them, and a slow server would only pile them up.
    if (server->PeriodicReadsWaiting(std::string(e164))) return;
    // The replies come back as UI ids to this panel and the tab pages; a read of a kind that
    // still waits in the server client is dropped there.
    const CUrlPeriodicReads reads(server);
    (void)server->GetConfInfo(id);
    (void)server->GetConfMts(id);
    (void)server->GetConfInspections(id);
    (void)server->GetConfMonitors(id);
    (void)server->GetConfMtMxrs(id);
    (void)server->GetConfMixInfo(id);
    (void)server->GetConfVadInfo(id);
    (void)server->GetConfChairMan(text);
    (void)server->GetConfSpeaker(text);
    (void)server->GetConfPoll(id);
    (void)server->GetConfVideoList(id);
}

// Goes further than OnConfEnded: besides the conference data it resets the selection, the search,
// the video source list, the tabs and the filter, so nothing carries over to the next connection.
bool CConfCtrlLogic::OnDisconnect(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    StopTimer(g_nConfRefreshTimer);
    StopTimer(g_nSelOwnRoomTimer);
    BlankConfInfoLabels();
    m_nSelItem = -1;
    m_bSearching = false;
    m_vecSearchMt.clear();
    m_vecShowMt.clear();
    m_pConfMt = std::make_shared<const std::vector<TUrlMtInfo>>();
    m_ticks.DropAll();
    m_tGroupDov = TDovInfo{};
    m_vecVgaInfo.clear();
    m_emDefaultType = static_cast<EmVgaType>(1);
    m_emCurrentType = static_cast<EmVgaType>(1);
    m_bSrcListBuilt = false;
    m_bSwitchingSrc = false;
    m_bCtrlPower = false;
    m_bHoldRefresh = false;
    m_bRefreshPending = false;
    m_tConfSwInfo = WQConfSwInfo{};
    m_vecTabs.clear();

    DoCase(nmCaseHavenotCtrlpower);
    // Has to come after the lists are cleared, so that the rooms shown are redrawn from empty
    // data.
    UpdateShowList();
    UpdateGroupPath();

    // Index 0 is the first filter text, L"全  部", which shows all rooms.
    SelectComboItem(nmComboConfCtrlShowEx, 0);
    SetCheckSilently(nmCheckPIP, false);
    // Unlike in OnConfEnded, the box is cleared without asking the controller.
    SetCheckSilently(nmCheckDovDual, false);
    SetCheckSilently(nmCheckVoiceArouse, false);
    if (g_nDualCheckTimer != 0) {
        // As the timer will not fire any more, the box it was to enable is enabled here.
        StopTimer(g_nDualCheckTimer);
        SetControlEnabled(nmCheckDovDual, true);
    }
    AppFrame::SetControlText(L"", GetPaintManager(), ConfCtrlName(nmConfCtrlEdtSearch));
    SelectComboItem(nmComboVoice, 0);

    if (CUrlConfCtrlIF* server = m_services.ServerConfCtrl()) server->ClearConfData(true);
    // Comes last because it runs the tab's own handler, which then finds the state already reset.
    SelectOption(nmTabConfDov);
    return true;
}

bool CConfCtrlLogic::OnSpeakerInd(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    return PageDoNothing();
}

bool CConfCtrlLogic::OnEditSetFocus(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    return PageOnEditSetFocus(m_services);
}

// ---- timers --------------------------------------------------------------------------------

void CConfCtrlLogic::OnSelOwnRoomTimer() {
    // The delay has already ended and its timer is gone when this runs, so the message appears
    // once for each timer started.
    m_services.ShowMessageBox(L"会场选看设置失败：不可以选看本会场");
}

void CConfCtrlLogic::OnDualCheckTimer() {
    SetControlEnabled(nmCheckDovDual, true);
}

// Serves two timers: the refresh repeats until stopped, the own-room one fires once. KillTimer
// does not remove ticks already queued, so a late tick can still arrive; its id then matches
// neither variable and it is ignored.
void ConfCtrlTimerProc(win32::HWND, win32::UINT, win32::UINT_PTR idEvent, win32::DWORD) {
    CConfCtrlLogic* panel = CConfCtrlLogic::GetInstance();
    if (idEvent == g_nConfRefreshTimer) {
        if (panel != nullptr) panel->RefreshServerConf();
    } else if (idEvent == g_nSelOwnRoomTimer) {
        // Windows timers repeat, so this one is killed and its id zeroed before the panel is
        // called. Otherwise it could fire again while the message box is open.
        win32::KillTimer(nullptr, g_nSelOwnRoomTimer);
        g_nSelOwnRoomTimer = 0;
        if (panel != nullptr) panel->OnSelOwnRoomTimer();
    }
}

void DualCheckTimerProc(win32::HWND, win32::UINT, win32::UINT_PTR idEvent, win32::DWORD) {
    // Drops a tick that was still queued when the timer was stopped.
    if (idEvent != g_nDualCheckTimer) return;
    win32::KillTimer(nullptr, g_nDualCheckTimer);
    g_nDualCheckTimer = 0;
    // The timer is ended even when the panel no longer exists; only enabling the box needs the
    // panel.
    if (CConfCtrlLogic* panel = CConfCtrlLogic::GetInstance()) panel->OnDualCheckTimer();
}
