// The poll tab: its map, the interval presets, the shortcut check box, the resets and the helpers
// the other two files share.
#include "ui/media/ConfPollLogic.h"

#include <climits>
#include <cstring>
#include <string>

#include "app/GbkField.h"
#include "app/LogicRegistry.h"
#include "app/MainMenuLogic.h"
#include "app/PageLinks.h"
#include "app/UIMsgDef.h"
#include "duilib/ButtonUI.h"
#include "duilib/ComboUI.h"
#include "duilib/ControlUI.h"
#include "duilib/ListUI.h"
#include "duilib/OptionUI.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/TouchListUI.h"
#include "protocol/qvxrecordutil.h"
#include "protocol/uimsgid.h"
#include "serverclient/urlconfctrlif.h"
#include "session/qemconfctrlif.h"
#include "ui/media/ConfPollServices.h"
#include "uiframe/AppFrame.h"
#include "uiframe/ControlFunctions.h"

// Connects the poll tab's notifications and window messages to their handlers, and holds the
// helpers through which those handlers reach the services, the conference record and the controls.
// The endpoint refresh and the chairman change share one handler, since both mean making the
// candidates again. The interval has no member of its own: a preset writes it to the edit, and the
// start code reads it back from there. A disconnect and the end of a conference both go through
// ResetState, which empties the data, and then redraw the rows themselves.
ZEL_PROVIDE_PAGE(CConfPollLogic, CConfPollServices)

namespace {

constexpr int32_t kCallConnected = 2;  // em_CALL_CONNECTED
constexpr win32::WPARAM kShortCutPoll = 8;
// The entry after the three presets at 0 to 2. OnCloudRefreshPoll selects the same positions by
// number, so a new preset must be added in both places.
constexpr int kComboCustom = 3;

}  // namespace

int PollIntervalOf(std::wstring_view text) {
    long long value = 0;
    for (wchar_t c : text) {
        // Parsing ends at the first character that is not a digit: "30s" gives 30, while "-5" and
        // " 30" give 0.
        if (c < L'0' || c > L'9') break;
        value = value * 10 + (c - L'0');
        // Tested after each digit, so value is never above INT_MAX when it is multiplied and the
        // long long cannot overflow. "99999999999" comes back as INT_MAX, which the callers' range
        // check refuses.
        if (value > INT_MAX) return INT_MAX;
    }
    return static_cast<int>(value);
}

std::wstring PollFailReason(uint32_t result) {
    // The result code is the index, so the order is fixed: 3 gives the text for insufficient
    // resources. Each text brings its own colon because it is appended directly to the caller's
    // message.
    static const wchar_t* const kReasons[] = {
        L"",
        L":未知错误",
        L":无有效轮询会场",
        L":资源不足",
        L":带宽资源不足",
        L":适配资源不足",
        L":无主席权限",
        L":主席不在线",
        L":服务器忙",
    };
    return result < std::size(kReasons) ? kReasons[result] : L"";
}

APPFRAME_BEGIN_MSG_MAP(CConfPollLogic)
MSG_NOTIFY(L"click", ConfPollName(nmCpBtnCheckConfPoll), OnBtnCheckConfPoll)
MSG_NOTIFY(L"click", ConfPollName(nmCpBtnCheckPause), OnBtnCheckPause)
MSG_NOTIFY(L"selectchanged", ConfPollName(nmCpCheckConfPollShortCut), OnCheckConfPollShortCut)
MSG_NOTIFY(L"itemselect", ConfPollName(nmCpPollList), OnPollListClick)
MSG_NOTIFY(L"itemselect", ConfPollName(nmCpComboPollTime), OnComboPollTime)
MSG_NOTIFY(L"click", ConfPollName(nmCpBtnPSelOK), OnBtnPSelRoomOK)
MSG_NOTIFY(L"click", ConfPollName(nmCpBtnPSelAll), OnBtnPSelAll)
MSG_NOTIFY(L"click", ConfPollName(nmCpBtnPSelCancel), OnBtnPSelCancel)
MSG_NOTIFY(L"selectchanged", ConfPollName(nmCpBtnConfDovSel), OnCheckPConfItem)
MSG_NOTIFY(L"textchanged", ConfPollName(nmCpEdtPSearch), OnSearchEditChange)
MSG_NOTIFY(L"click", ConfPollName(nmCpBtnAddPoll), OnBtnAddPoll)
MSG_NOTIFY(L"click", ConfPollName(nmCpBtnTop), OnBtnPollTop)
MSG_NOTIFY(L"click", ConfPollName(nmCpBtnUp), OnBtnPollUp)
MSG_NOTIFY(L"click", ConfPollName(nmCpBtnDown), OnBtnPollDown)
MSG_NOTIFY(L"click", ConfPollName(nmCpBtnBottom), OnBtnPollBottom)
MSG_NOTIFY(L"click", ConfPollName(nmCpBtnDel), OnBtnPollDel)
MSG_WNDMSG(UI_POLL_PAUSE_IND, OnPollPauseInd)
MSG_WNDMSG(UI_POLL_LIST_IND, OnPollListInd)
MSG_WNDMSG(UI_POLL_LIST_NTY, OnPollListNty)
MSG_WNDMSG(UI_DISCONNECT, OnDisconnect)
MSG_WNDMSG(UI_REFRESH_DOV_LIST, OnRefreshDovLstNotify)
MSG_WNDMSG(UI_FRESH_CONF_CHAIRMAN_NTY, OnRefreshDovLstNotify)
MSG_WNDMSG(UI_CONF_STATE_NTY, OnConfStateNotify)
MSG_WNDMSG(UI_START_POLL_RSP, OnStartPollRsp)
MSG_WNDMSG(UI_SHORTCUT_POLL, OnShortCutPoll)
MSG_WNDMSG(UI_CLOUD_REFRESH_POLL, OnCloudRefreshPoll)
MSG_WNDMSG(UI_CLOUD_START_POLL_RSP, OnCloudStartPollRes)
APPFRAME_END_MSG_MAP()

// ---- helpers ----------------------------------------------------------------------------------

bool CConfPollLogic::InConf() {
    // Zeroed first, so a status the service leaves unfilled reads as 0 and not as connected.
    TWQDovConfStatus status{};
    m_services.GetConfStatus(status);
    return static_cast<int32_t>(status.emState) == kCallConnected;
}

// False means no conference, and conf is then untouched. True does not promise a filled record:
// without a controller conf keeps what the caller passed in.
bool CConfPollLogic::GetConf(TQemConfInfo& conf) {
    if (!InConf()) return false;
    // A copy of the controller's record: it always answers 0.
    if (CQemConfCtrlIF* qem = m_services.QemConfCtrl()) (void)qem->GetConfInfo(conf);
    return true;
}

TUrlPollInfo CConfPollLogic::ServerPoll() {
    TUrlPollInfo poll{};
    if (CUrlConfCtrlIF* url = m_services.ServerConfCtrl()) url->GetPollInfo(&poll);
    // The id may fill its array to the last byte; ending it here lets ShowCloudPollList compare it
    // with strcmp.
    poll.achCurMtId[sizeof poll.achCurMtId - 1] = '\0';
    return poll;
}

TUrlMtInfo CConfPollLogic::ChairMt() {
    TUrlMtInfo chair{};
    if (CUrlConfCtrlIF* url = m_services.ServerConfCtrl()) url->GetChairManMt(&chair);
    chair.achMtId[sizeof chair.achMtId - 1] = '\0';
    return chair;
}

TUrlMtListSnapshot CConfPollLogic::ServerMtList() {
    if (CUrlConfCtrlIF* url = m_services.ServerConfCtrl()) return url->GetConfMtSnapshot();
    // Without a controller the caller still gets a pointer to an empty list, so it can dereference
    // the result and loop over nothing.
    return std::make_shared<const std::vector<TUrlMtInfo>>();
}

TUrlConfMtId CConfPollLogic::ConfMtId(const TQemConfInfo& conf) {
    TUrlConfMtId id{};
    const std::string_view e164 = QvxFieldText(conf.m_achConfE164);
    // At most size - 1 bytes are copied into the zeroed id, so it stays terminated; a longer
    // number is cut.
    std::memcpy(id.achConfId, e164.data(), std::min(e164.size(), sizeof id.achConfId - 1));
    return id;
}

void CConfPollLogic::AddLog(const std::wstring& text) {
    CallPageLink(PageLinks().AddMsg, text, false);
}

DuiLib::CControlUI* CConfPollLogic::Find(EmConfPollName name) {
    return AppFrame::FindControl(GetPaintManager(), ConfPollName(name));
}

DuiLib::CListUI* CConfPollLogic::PollList() {
    DuiLib::CControlUI* c = Find(nmCpPollList);
    // The class in the cast must match the name given to GetInterface. Callers have to expect
    // null, both for a control that is not found and for one that is not a list.
    return c != nullptr ? static_cast<DuiLib::CListUI*>(c->GetInterface(L"List")) : nullptr;
}

DuiLib::CTouchListUI* CConfPollLogic::CandidateList() {
    DuiLib::CControlUI* c = Find(nmCpPollDovConfList);
    return c != nullptr ? static_cast<DuiLib::CTouchListUI*>(c->GetInterface(L"TouchList"))
                        : nullptr;
}

void CConfPollLogic::ShowTicks() {
    ShowPickerTicks(GetPaintManager(), ConfPollName(nmCpBtnPSelAll), ConfPollName(nmCpBtnPSelOK),
                    m_ticks, m_bSelectAll);
}

void CConfPollLogic::SetSelAllText(bool bUnselect) {
    ShowSelAllCaption(GetPaintManager(), ConfPollName(nmCpBtnPSelAll), bUnselect);
}

void CConfPollLogic::SetButtonImages(EmConfPollName button, const wchar_t* normal,
                                     const wchar_t* pushed) {
    DuiLib::CControlUI* c = Find(button);
    if (c == nullptr) return;
    c->SetAttribute(L"normalimage", normal);
    c->SetAttribute(L"pushedimage", pushed);
}

// Read from the edit on each call, so it is the text of that moment. An empty edit gives 0, which
// is below kPollIntervalMin and is refused by the callers.
int CConfPollLogic::ReadInterval() {
    return PollIntervalOf(
        AppFrame::GetControlText(GetPaintManager(), ConfPollName(nmCpEdtPollInterval)));
}

// ---- presets and shortcut ---------------------------------------------------------------------

bool CConfPollLogic::OnCheckConfPollShortCut(DuiLib::TNotifyUI& msg) {
    auto* box = msg.pSender != nullptr
                    ? static_cast<DuiLib::COptionUI*>(msg.pSender->GetInterface(L"Option"))
                    : nullptr;
    // A sender that is not an option box is reported as unchecked (0).
    m_services.PostToAllWindows(UI_SHORTCUT_NTY, kShortCutPoll,
                                box != nullptr && box->IsSelected() ? 1 : 0);
    return true;
}

bool CConfPollLogic::OnComboPollTime(DuiLib::TNotifyUI& msg) {
    static const wchar_t* const kPresets[] = {L"15", L"30", L"60"};
    const auto index = static_cast<int>(msg.wParam);
    // The bound also protects kPresets, which has kComboCustom entries. An index of -1 writes
    // nothing and hides the edit below.
    if (index >= 0 && index < kComboCustom)
        AppFrame::SetControlText(kPresets[index], GetPaintManager(),
                                 ConfPollName(nmCpEdtPollInterval));
    // A preset's text goes into the edit although the edit is then hidden, because ReadInterval
    // takes the interval from there. Changing to custom leaves the last preset as the starting
    // text.
    const bool bCustom = index == kComboCustom;
    AppFrame::SetControlVisible(bCustom, GetPaintManager(), ConfPollName(nmCpEdtPollInterval));
    AppFrame::SetControlVisible(bCustom, GetPaintManager(), ConfPollName(nmCpLabelPollInterval));
    return true;
}

// The pause button is the main menu's: the menu reads the server's poll state and pauses or
// resumes it.
bool CConfPollLogic::OnBtnCheckPause(DuiLib::TNotifyUI& msg) {
    if (CMainMenuLogic* menu = CMainMenuLogic::GetInstance()) return menu->OnBtnPollPause(msg);
    return true;
}

// ---- resets -----------------------------------------------------------------------------------

void CConfPollLogic::ResetState() {
    // Clears the data and the search text but removes no rows; the callers redraw the lists
    // afterwards.
    m_bSelectAll = false;
    m_dwPollListFlag = 0;
    m_bListModified = false;
    m_bSearching = false;
    m_nSelIndex = -1;
    // Together with the flag of 0 this lets the first acknowledgment of the next exchange supply a
    // new flag.
    m_bFirstAck = true;
    AppFrame::SetControlText(L"", GetPaintManager(), ConfPollName(nmCpEdtPSearch));
    m_vecDovPollList.clear();
    m_vecSendPollList.clear();
    m_vecCandidateMt.clear();
    (void)m_ticks.SetSource({});
    m_vecSearchMt.clear();
    m_vecCloudPollMt.clear();
    m_vecPollMt.clear();
}

bool CConfPollLogic::OnDisconnect(DuiLib::WPARAM /*wParam*/, DuiLib::LPARAM /*lParam*/,
                                  bool& /*bHandled*/) {
    ResetState();
    // The candidate vectors are empty by now, but their rows stay on screen until removed here.
    if (DuiLib::CTouchListUI* list = CandidateList()) list->RemoveAll();
    m_bSelectAll = false;
    SetSelAllText(false);
    ShowDovPollList(m_vecDovPollList);
    m_nSelIndex = -1;
    return false;
}

bool CConfPollLogic::OnConfStateNotify(DuiLib::WPARAM /*wParam*/, DuiLib::LPARAM /*lParam*/,
                                       bool& /*bHandled*/) {
    // A state notice that still finds the conference connected must not wipe the user's lists.
    if (InConf()) return false;
    ResetState();
    // With no conference this removes the rows and adds none.
    ShowDovPollList(m_vecDovPollList);
    m_nSelIndex = -1;
    return false;
}
