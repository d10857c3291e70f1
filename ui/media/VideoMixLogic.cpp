// The picture-composition tab: its map, the server conference id of every request, the
// conference state and broadcast availability, the resets at the end of a conference and on a
// disconnect and the shortcut switch.
#include "ui/media/VideoMixLogic.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "app/LogicRegistry.h"
#include "app/PageHandlers.h"
#include "app/PageLinks.h"
#include "app/UIMsgDef.h"
#include "duilib/ComboUI.h"
#include "duilib/ControlUI.h"
#include "duilib/OptionUI.h"
#include "duilib/PaintManagerUI.h"
#include "protocol/qvxrecordutil.h"
#include "protocol/uimsgid.h"
#include "ui/media/VideoMixServices.h"
#include "uiframe/AppFrame.h"
#include "uiframe/ControlFunctions.h"

// Carries the tab's message map, the helpers that send requests and the resets. Requests share one
// path: ConfId asks ConfInfo, which asks InConf, and an empty id stops the send. The end of a
// conference and a link loss meet in ResetState, which clears the members before it redraws what
// depends on them. The server's conference type reaches the broadcast box from two notices, the
// conference state and the refreshed details, and both go through ApplyBroadcastType.
ZEL_PROVIDE_PAGE(CVideoMixLogic, CVideoMixServices)

namespace {

constexpr int32_t kCallConnected = 2;  // em_CALL_CONNECTED
constexpr int32_t kMultipoint = 2;     // emCallType multipoint
constexpr uint16_t kConfTypeNoBroadcast = 1;
// Sent as the wParam of UI_SHORTCUT_NTY to tell the receivers which shortcut was switched.
constexpr win32::WPARAM kShortCutVidMix = 7;

// The panel fills its composition tab's style page when its window initialises.
[[maybe_unused]] const bool g_linkedVideoMix = [] {
    PageLinks().InitMixStyleList = [] {
        if (CVideoMixLogic* tab = CVideoMixLogic::GetInstance()) tab->InitMixStyleList();
    };
    return true;
}();

// Gives null for a missing control as well as for one of another kind, so callers need a single
// check.
DuiLib::COptionUI* AsOption(DuiLib::CControlUI* c) {
    return c != nullptr ? static_cast<DuiLib::COptionUI*>(c->GetInterface(L"Option")) : nullptr;
}

}  // namespace

// The add and select buttons of a channel item share OnBtnVidMixAddDov. Handlers are bound by
// control name, so a name changed in the skin must change in the name table too.
APPFRAME_BEGIN_MSG_MAP(CVideoMixLogic)
MSG_NOTIFY(L"itemselect", VideoMixName(nmVmComboSelMix), OnComboSelMix)
MSG_NOTIFY(L"click", VideoMixName(nmVmBtnChooseMixStyle), OnChooseMixStyle)
MSG_NOTIFY(L"itemclick", VideoMixName(nmVmVideoMixStyleItem), OnVideoMixStyleClick)
MSG_NOTIFY(L"click", VideoMixName(nmVmBtnVidMixStyleOK), OnBtnVidMixStyleOK)
MSG_NOTIFY(L"click", VideoMixName(nmVmBtnVidMixStyleCancle), OnBtnVidMixStyleCancel)
MSG_NOTIFY(L"click", VideoMixName(nmVmBtnVideoMixCfg), OnBtnVideoMixCfg)
MSG_NOTIFY(L"click", VideoMixName(nmVmBtnDeleteAll), OnBtnMxrDeleteAll)
MSG_NOTIFY(L"click", VideoMixName(nmVmBtnSaveMxrCfg), OnBtnSaveMxrCfg)
MSG_NOTIFY(L"click", VideoMixName(nmVmBtnCallMxrCfg), OnBtnCallMxrCfg)
MSG_NOTIFY(L"click", VideoMixName(nmVmBtnUseMxrCfg), OnBtnUseMxrCfg)
MSG_NOTIFY(L"click", VideoMixName(nmVmBtnVidMixAddDov), OnBtnVidMixAddDov)
MSG_NOTIFY(L"click", VideoMixName(nmVmBtnFollowSpeaker), OnBtnFollowSpeaker)
MSG_NOTIFY(L"click", VideoMixName(nmVmBtnFollowDual), OnBtnFollowDual)
MSG_NOTIFY(L"click", VideoMixName(nmVmBtnMixSelDov), OnBtnVidMixAddDov)
MSG_NOTIFY(L"click", VideoMixName(nmVmBtnMixDelete), OnBtnMixDelete)
MSG_NOTIFY(L"click", kVmBtnVidMixSelOK, OnBtnSelRoomOK)
MSG_NOTIFY(L"click", kVmBtnVidMixSelAll, OnBtnSelAll)
MSG_NOTIFY(L"click", kVmBtnVidMixSelCancel, OnBtnSelCancel)
MSG_NOTIFY(L"click", kVmBtnMixShowScreen, OnBtnMixShowScreen)
MSG_NOTIFY(L"click", kVmBtnMixHideScreen, OnBtnMixHideScreen)
MSG_NOTIFY(L"selectchanged", kVmBtnMixRoomSel, OnCheckConfDovItem)
MSG_NOTIFY(L"selectchanged", kVmMixCheckSrceen, OnMixCheckSrceen)
MSG_NOTIFY(L"selectchanged", VideoMixName(nmVmCheckOpenVidMix), OnCheckOpenVidMix)
MSG_NOTIFY(L"selectchanged", VideoMixName(nmVmCheckMixBroadcast), OnCheckMixBroadcast)
MSG_NOTIFY(L"selectchanged", VideoMixName(nmVmCheckVideoMixShortCut), OnCheckVideoMixShortCut)
MSG_NOTIFY(L"letterindexclk", kVmVidMixListIndex, OnLetterIndex)
MSG_NOTIFY(L"textchanged", kVmEdtVidMixSearch, OnSearchEditChange)
MSG_NOTIFY(L"click", kVmVideoMixMenuBut, OnVideoMixMenuClick)
MSG_WNDMSG(UI_REFRESH_DOV_LIST, OnRefreshDovList)
MSG_WNDMSG(UI_CONF_STATE_NTY, OnConfStateNty)
MSG_WNDMSG(UI_DISCONNECT, OnDisconnect)
MSG_WNDMSG(UI_SHORTCUT_VMIX, OnShortCutVMix)
MSG_WNDMSG(UI_FRESH_CONF_MXRS_NTY, OnFreshConfMxrsNty)
MSG_WNDMSG(UI_CHANGE_CONF_MXRS_RSP, OnChangeConfMxrsReq)
MSG_WNDMSG(UI_FRESH_CONF_INFO_NTY, OnFreshConfInfoNty)
MSG_WNDMSG(UI_BRD_MXR_NTY, OnBrdMxrNty)
APPFRAME_END_MSG_MAP()

CVideoMixLogic::CVideoMixLogic(IVideoMixServices& services) : m_services(services) {
    m_tCurMxr.m_tMxrStyle.m_emMxrStyle = static_cast<EMMxrStyle>(0);
}

// ---- helpers ----------------------------------------------------------------------------------

bool CVideoMixLogic::InConf() {
    // Asked from the services on each call and not cached. The record starts zeroed, so a status
    // that was not filled in counts as not connected.
    TWQDovConfStatus status{};
    m_services.GetConfStatus(status);
    return static_cast<int32_t>(status.emState) == kCallConnected;
}

TQemConfInfo CVideoMixLogic::ConfInfo() {
    TQemConfInfo conf;
    // The record is fetched only while connected; the default one returned otherwise leads to an
    // empty id in ConfId, which the senders test for.
    if (InConf()) m_services.GetConfInfo(conf);
    return conf;
}

TUrlConfMtId CVideoMixLogic::ConfId() {
    TUrlConfMtId id{};
    const TQemConfInfo conf = ConfInfo();
    // Cuts the number to kConfIdChars: one of 60 characters is sent as its first 48, a shorter one
    // goes whole.
    QvxSetText(id.achConfId, QvxFieldText(conf.m_achConfE164).substr(0, kConfIdChars));
    return id;
}

TUrlMxrInfo CVideoMixLogic::ReadMxrs() {
    TUrlMxrInfo mxr{};
    m_services.GetMxrsInfo(mxr);
    return mxr;
}

void CVideoMixLogic::SendChange(const TUrlMxrInfo& mxr) {
    const TUrlConfMtId id = ConfId();
    // Outside a conference the address would name no conference: nothing goes out.
    if (id.achConfId[0] == '\0') return;
    m_services.ChangeConfMxrs(id, mxr);
}

void CVideoMixLogic::SendEnd() {
    const TUrlConfMtId id = ConfId();
    // The same stop as in SendChange: without a conference number there is nothing to end.
    if (id.achConfId[0] == '\0') return;
    m_services.EndConfMxrs(id);
}

void CVideoMixLogic::SendStart(TUrlMxrInfo mxr) {
    // The chosen style decides the mode: layout 8 sends the fixed mode with nLayout 8, while
    // layout 0 sends the automatic mode and leaves nLayout as the caller had it. The record is
    // taken by value, so the caller's copy is not altered.
    if (m_tSelStyle.wLayout == 0) {
        mxr.wMode = emMxrModeAuto;
    } else {
        mxr.wMode = emMxrModeFixed;
        mxr.nLayout = m_tSelStyle.wLayout;
    }
    const TUrlConfMtId id = ConfId();
    if (id.achConfId[0] == '\0') return;
    m_services.StartConfMxrs(id, mxr);
}

void CVideoMixLogic::AddLog(const std::wstring& text) {
    CallPageLink(PageLinks().AddMsg, text, false);
}

DuiLib::CControlUI* CVideoMixLogic::Find(EmVideoMixName name) {
    return AppFrame::FindControl(GetPaintManager(), VideoMixName(name));
}

void CVideoMixLogic::DoPageCase(EmVideoMixName name) {
    if (GetPaintManager() != nullptr) GetPaintManager()->DoCase(VideoMixName(name));
}

void CVideoMixLogic::SetChecksSilently(bool bOpen, bool bBroadcast) {
    DuiLib::COptionUI* open = AsOption(Find(nmVmCheckOpenVidMix));
    DuiLib::COptionUI* broadcast = AsOption(Find(nmVmCheckMixBroadcast));
    // Both boxes are changed or neither, so they cannot show a half-applied state.
    if (open == nullptr || broadcast == nullptr) return;
    // Set without a message, because a selectchanged would run the same handlers as a click by the
    // user.
    open->SelectedNoMsg(bOpen);
    broadcast->SelectedNoMsg(bBroadcast);
}

void CVideoMixLogic::ApplyBroadcastType(uint16_t wConfType) {
    // Type 1 disables the box and other values enable it, including the 0 of a record that was not
    // filled in.
    AppFrame::SetControlEnabled(wConfType != kConfTypeNoBroadcast, GetPaintManager(),
                                VideoMixName(nmVmCheckMixBroadcast));
}

void CVideoMixLogic::UpdateBroadcastAvailability(const TQemConfInfo& conf) {
    // For other call types the box keeps the state it had.
    if (static_cast<int32_t>(conf.m_emCallType) != kMultipoint) return;
    if (Find(nmVmCheckMixBroadcast) == nullptr) return;
    TUrlConfInfo server{};
    // Looked up by the full conference number, not the shortened one that ConfId builds for
    // requests.
    m_services.FindStartConf(server, std::string(QvxFieldText(conf.m_achConfE164)));
    ApplyBroadcastType(server.wConfType);
}

// ---- resets -----------------------------------------------------------------------------------

void CVideoMixLogic::ResetState(bool bDisconnect) {
    // Shared by the end of a conference and a link loss. The menu's channel, the picker's
    // endpoints and the redraw of the room list are reset only for a link loss. It does not itself
    // write m_tSelStyle, m_tCurMxr or m_wMaxChnl.
    m_nCurChnl = -1;
    m_nSelMxr = -1;
    if (bDisconnect) m_nMenuChnl = -1;
    m_bAutoMxr = 1;
    m_vecBrdMxr.clear();
    m_vecDov.clear();
    m_vecSelDovScreen.clear();
    if (bDisconnect) {
        // Runs after m_vecDov has been cleared, so the list is redrawn from no rooms; called
        // earlier it would draw the old ones again.
        UpdateDovScreenList();
        m_vecShowMt.clear();
        UpdateShowMtList();
    }
    m_tMxrStyle = TBrdMxrStyle{};
    // Uses the style reset on the line before, so the order matters: the other way round would
    // rebuild the area of the old style.
    RebuildByTermStyle(m_tMxrStyle.m_emMxrStyle);
    DuiLib::CControlUI* combo = Find(nmVmComboSelMix);
    if (auto* c = combo != nullptr ? static_cast<DuiLib::CComboUI*>(combo->GetInterface(L"Combo"))
                                   : nullptr)
        c->RemoveAll();
    AppFrame::SetControlText(kVidMixAutoName, GetPaintManager(),
                             VideoMixName(nmVmBtnChooseMixStyle));
    SetChecksSilently(false, false);
    m_services.SetVidMixOn(0);
}

bool CVideoMixLogic::OnConfStateNty(DuiLib::WPARAM /*wParam*/, DuiLib::LPARAM /*lParam*/,
                                    bool& /*bHandled*/) {
    // Decided by the present state, not by the message's parameters. While connected the tab
    // refreshes its broadcast box and compositor list and leaves the composition as it is.
    if (InConf()) {
        TQemConfInfo conf;
        m_services.GetConfInfo(conf);
        UpdateBroadcastAvailability(conf);
        UpdateBrdMxrList();
        return true;
    }
    ResetState(false);
    // The style page may still be open when the conference ends, so it is closed here; a link loss
    // resets the state but does not touch this page.
    AppFrame::SetControlVisible(false, GetPaintManager(), VideoMixName(nmVmPageVidMixStyle));
    m_services.PostToAllWindows(UI_VID_MIX_STATUS_NTY, 0, 0);
    return true;
}

bool CVideoMixLogic::OnDisconnect(DuiLib::WPARAM /*wParam*/, DuiLib::LPARAM /*lParam*/,
                                  bool& /*bHandled*/) {
    ResetState(true);
    return true;
}

// ---- server conference details ----------------------------------------------------------------

bool CVideoMixLogic::OnFreshConfInfoNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam,
                                        bool& /*bHandled*/) {
    // Outside a conference there is no number to compare with, and the message is reported as not
    // handled.
    if (!InConf()) return false;
    TQemConfInfo conf;
    m_services.GetConfInfo(conf);
    std::vector<TUrlConfInfo> list;
    // wParam chooses the list and lParam is an index into it. With another wParam the list stays
    // empty, so the range check below ends the call.
    if (wParam == 0)
        list = m_services.GetOrderConfs();
    else if (wParam == 1)
        list = m_services.GetStartConfs();
    // The sign is tested before the cast, since a negative value would turn into a huge index.
    // With three conferences, 0 to 2 pass.
    if (lParam < 0 || static_cast<size_t>(lParam) >= list.size()) return true;
    const TUrlConfInfo& server = list[static_cast<size_t>(lParam)];
    // The notice may concern another conference; its type is applied only when it is the one this
    // room is in.
    if (QvxFieldText(server.achConfId) == QvxFieldText(conf.m_achConfE164))
        ApplyBroadcastType(server.wConfType);
    return true;
}

// ---- shortcut switch --------------------------------------------------------------------------

bool CVideoMixLogic::OnCheckVideoMixShortCut(DuiLib::TNotifyUI& msg) {
    DuiLib::COptionUI* box = AsOption(msg.pSender);
    if (box == nullptr) return false;
    // The new state goes out as 1 or 0 to the windows, and the tab keeps no copy of it.
    m_services.PostToAllWindows(UI_SHORTCUT_NTY, kShortCutVidMix, box->IsSelected() ? 1 : 0);
    return true;
}

bool CVideoMixLogic::OnBtnUseMxrCfg(DuiLib::TNotifyUI& /*msg*/) {
    return PageDoNothing();
}
