// The roll-call tab: its map, drawing the roll list, the deferred reselection on the list's kit
// timer, the button states, the shortcut check box, the resets and the shared helpers.
#include "ui/media/ConfRollLogic.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "app/GbkField.h"
#include "app/LogicRegistry.h"
#include "app/PageHandlers.h"
#include "app/PageLinks.h"
#include "app/UIMsgDef.h"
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
#include "ui/media/ConfRollServices.h"
#include "uiframe/AppFrame.h"
#include "uiframe/ControlFunctions.h"

// Binds the roll-call tab's control notifications and window messages to handlers and redraws the
// roll list from m_vecRollList. A redraw deletes the rows and with them the kit's selection, so
// ShowRollList arms a short timer and OnTimerRollList puts back m_nSelIndex once the current
// handler has returned. Which buttons and row controls can be used follows from m_nRollState,
// m_nCallIndex and each row's online flag. OnDisconnect returns this shared state to its starting
// values, and OnConfStateNty runs the same reset when the conference is no longer connected. The
// two text functions at the end turn result codes into log lines, with an empty string meaning
// there is nothing to log.
ZEL_PROVIDE_PAGE(CConfRollLogic, CConfRollServices)

namespace {

// Compared with the status record's emState after a cast to int32_t; any other state counts as not
// being in a conference.
constexpr int32_t kCallConnected = 2;  // em_CALL_CONNECTED
constexpr win32::WPARAM kShortCutRoll = 11;
constexpr wchar_t kAttendImage[] = L"res/confctrl/confroll/attend.png";
constexpr wchar_t kAbsentImage[] = L"res/confctrl/confroll/absent.png";
// Colour in the kit's ARGB notation: FF is full opacity and 40546C the red, green and blue parts.
constexpr wchar_t kOfflineColor[] = L"#FF40546C";
// Caption of the roller label while no roller is chosen; OnDisconnect puts it back.
constexpr wchar_t kNoRoller[] = L"点名人";

}  // namespace

// Entries pair an event type with a control name. The controls inside a roll row or a candidate
// row carry the same name in every row, so one entry serves all rows and the handler has to work
// out which row sent the event.
APPFRAME_BEGIN_MSG_MAP(CConfRollLogic)
MSG_NOTIFY(L"selectchanged", ConfRollName(nmCrCheckStartConfroll), OnCheckConfRoll)
MSG_NOTIFY(L"selectchanged", ConfRollName(nmCrCheckConfrollShortCut), OnCheckConfRollShortCut)
MSG_NOTIFY(L"itemselect", ConfRollName(nmCrRollList), OnRollItemClicked)
MSG_NOTIFY(L"timer", ConfRollName(nmCrRollList), OnTimerRollList)
MSG_NOTIFY(L"click", ConfRollName(nmCrBtnSelect), OnBtnItemSelect)
MSG_NOTIFY(L"click", ConfRollName(nmCrBtnAttend), OnBtnAttend)
MSG_NOTIFY(L"click", ConfRollName(nmCrBtnAbsent), OnBtnAbsent)
MSG_NOTIFY(L"click", ConfRollName(nmCrBtnSetLeftSpeaker), OnBtnSetLeftSpeaker)
MSG_NOTIFY(L"click", ConfRollName(nmCrBtnSetCenterSpeaker), OnBtnSetCenterSpeaker)
MSG_NOTIFY(L"click", ConfRollName(nmCrBtnSetRightSpeaker), OnBtnSetRightSpeaker)
MSG_NOTIFY(L"click", ConfRollName(nmCrBtnRollPSelOK), OnBtnRollSelRoomOK)
MSG_NOTIFY(L"click", ConfRollName(nmCrBtnRollPSelAll), OnBtnRollSelAll)
MSG_NOTIFY(L"click", ConfRollName(nmCrBtnRollPSelCancel), OnBtnRollSelCancel)
MSG_NOTIFY(L"selectchanged", ConfRollName(nmCrBtnConfDovSel), OnCheckConfItem)
MSG_NOTIFY(L"textchanged", ConfRollName(nmCrEdtRollPSearch), OnRollSearchEditChange)
MSG_NOTIFY(L"click", ConfRollName(nmCrBtnAddRoller), OnBtnAddRoller)
MSG_NOTIFY(L"click", ConfRollName(nmCrBtnRollAdd), OnBtnAdd)
MSG_NOTIFY(L"click", ConfRollName(nmCrBtnRollTop), OnBtnRollTop)
MSG_NOTIFY(L"click", ConfRollName(nmCrBtnRollUp), OnBtnRollUp)
MSG_NOTIFY(L"click", ConfRollName(nmCrBtnRollDown), OnBtnRollDown)
MSG_NOTIFY(L"click", ConfRollName(nmCrBtnRollBottom), OnBtnRollBottom)
MSG_NOTIFY(L"click", ConfRollName(nmCrBtnRollDel), OnBtnRollDel)
MSG_NOTIFY(L"click", ConfRollName(nmCrBtnPreConf), OnBtnRollPre)
MSG_NOTIFY(L"click", ConfRollName(nmCrBtnNextConf), OnBtnRollNext)
MSG_WNDMSG(UI_ROLL_NEXT_IND, OnRollNextInd)
MSG_WNDMSG(UI_ROLL_STATE_IND, OnRollStateInd)
MSG_WNDMSG(UI_ROLL_STATE_NTY, OnRollStateNty)
MSG_WNDMSG(UI_ROLLEE_ATTEND_STATE_NTY, OnRolleeAttendStateNty)
MSG_WNDMSG(UI_DISCONNECT, OnDisconnect)
MSG_WNDMSG(UI_REFRESH_DOV_LIST, OnRefreshDovLstNotify)
MSG_WNDMSG(UI_ROLL_LIST_FIXED_IND, OnRollLstFixedInd)
MSG_WNDMSG(UI_SHORTCUT_ROLL, OnShortCutRoll)
MSG_WNDMSG(UI_CHAIR_CONF_INFO_NTY, OnChairNty)
MSG_WNDMSG(UI_CONF_STATE_NTY, OnConfStateNty)
MSG_WNDMSG(UI_FRESH_CONF_CHAIRMAN_NTY, OnFreshConfChairManNty)
APPFRAME_END_MSG_MAP()

CConfRollLogic::CConfRollLogic(IConfRollServices& services) : m_services(services) {
    // The main menu draws its roll-call shortcut from the start box.
    PageLinks().IsConfRollStarted = [] {
        // The tab is looked up at each call instead of being captured, so the link holds no
        // pointer to it. Without an instance, or before the tab has a paint manager, the answer is
        // false.
        CConfRollLogic* tab = CConfRollLogic::GetInstance();
        return tab != nullptr && tab->GetPaintManager() != nullptr &&
               AppFrame::IsOptionSelected(tab->GetPaintManager(),
                                          ConfRollName(nmCrCheckStartConfroll));
    };
}

// ---- helpers ----------------------------------------------------------------------------------

bool CConfRollLogic::InConf() {
    // The state is asked for at each call and not cached, so a handler sees the conference as it
    // is at that moment. The record is zeroed first and then filled by the service.
    TWQDovConfStatus status{};
    m_services.GetConfStatus(status);
    return static_cast<int32_t>(status.emState) == kCallConnected;
}

// True means that the conference is connected, not that conf was filled: without a conference
// controller conf keeps what the caller passed in. Callers therefore pass a freshly constructed
// record and still check what they look up in it.
bool CConfRollLogic::GetConf(TQemConfInfo& conf) {
    if (!InConf()) return false;
    // A copy of the controller's record: it always answers 0.
    if (CQemConfCtrlIF* qem = m_services.QemConfCtrl()) (void)qem->GetConfInfo(conf);
    return true;
}

// Builds the pair of conference id and endpoint id used to address an endpoint. With the default
// empty mtId only the conference part is set.
TUrlConfMtId CConfRollLogic::ConfMtId(const TQemConfInfo& conf, const char* mtId) {
    TUrlConfMtId id{};
    const std::string_view e164 = QvxFieldText(conf.m_achConfE164);
    // Copies at most one byte less than the field holds. The zeroed record supplies the
    // terminator, so an id that is too long is cut and still ends in zero.
    std::memcpy(id.achConfId, e164.data(), std::min(e164.size(), sizeof id.achConfId - 1));
    // strncpy adds no terminator when the source fills the count; the last byte is left out of the
    // count and stays zero from the initialisation.
    std::strncpy(id.achMtId, mtId, sizeof id.achMtId - 1);
    return id;
}

// Without a server controller the result is an all-zero record, so an empty achMtId means that no
// chair is known.
TUrlMtInfo CConfRollLogic::ChairMt() {
    TUrlMtInfo chair{};
    if (CUrlConfCtrlIF* url = m_services.ServerConfCtrl()) url->GetChairManMt(&chair);
    // The controller fills the fixed-size fields; forcing the last byte to zero lets callers read
    // both as C strings whatever came back.
    chair.achMtId[sizeof chair.achMtId - 1] = '\0';
    chair.achAlias[sizeof chair.achAlias - 1] = '\0';
    return chair;
}

void CConfRollLogic::AddLog(const std::wstring& text) {
    CallPageLink(PageLinks().AddMsg, text, false);
}

DuiLib::CControlUI* CConfRollLogic::Find(EmConfRollName name) {
    return AppFrame::FindControl(GetPaintManager(), ConfRollName(name));
}

// Looks only below the given row, because a search over the whole window would find the first
// row's control of that name. A null row gives null, so callers need just one check.
DuiLib::CControlUI* CConfRollLogic::InRow(DuiLib::CControlUI* row, EmConfRollName name) {
    return row != nullptr && GetPaintManager() != nullptr
               ? GetPaintManager()->FindSubControlByName(row, ConfRollName(name))
               : nullptr;
}

// GetInterface answers null when the control is not a list, so a skin with another control under
// this name is treated like one without it.
DuiLib::CListUI* CConfRollLogic::RollList() {
    DuiLib::CControlUI* c = Find(nmCrRollList);
    return c != nullptr ? static_cast<DuiLib::CListUI*>(c->GetInterface(L"List")) : nullptr;
}

DuiLib::CTouchListUI* CConfRollLogic::CandidateList() {
    DuiLib::CControlUI* c = Find(nmCrRollDovConfList);
    return c != nullptr ? static_cast<DuiLib::CTouchListUI*>(c->GetInterface(L"TouchList"))
                        : nullptr;
}

// Mirrors a state: no "selectchanged".
void CConfRollLogic::SetStartChecked(bool bChecked) {
    DuiLib::CControlUI* c = Find(nmCrCheckStartConfroll);
    auto* box =
        c != nullptr ? static_cast<DuiLib::COptionUI*>(c->GetInterface(L"Option")) : nullptr;
    // A plain Selected would raise "selectchanged" and so enter OnCheckConfRoll as if the user had
    // clicked. The comparison leaves a box that is already right untouched.
    if (box != nullptr && box->IsSelected() != bChecked) box->SelectedNoMsg(bChecked);
}

void CConfRollLogic::ShowTicks() {
    ShowPickerTicks(GetPaintManager(), ConfRollName(nmCrBtnRollPSelAll),
                    ConfRollName(nmCrBtnRollPSelOK), m_ticks, m_bSelectAll);
}

void CConfRollLogic::SetSelAllText(bool bUnselect) {
    ShowSelAllCaption(GetPaintManager(), ConfRollName(nmCrBtnRollPSelAll), bUnselect);
}

// ---- drawing ----------------------------------------------------------------------------------

void CConfRollLogic::ShowRollList(const std::vector<TRollListItem>& list) {
    // Rebuilds all rows from the given items. Row order follows the vector, which is why the
    // selection and call indexes can be used for both.
    DuiLib::CListUI* rows = RollList();
    if (rows == nullptr) return;
    // Emptied before the conference check, so that outside a conference the list ends up blank
    // rather than showing old rooms.
    rows->RemoveAll();
    if (!InConf()) return;
    AppFrame::IControlFactory* factory = AppFrame::IControlFactory::GetInstance();
    for (const TRollListItem& item : list) {
        DuiLib::CControlUI* row =
            factory != nullptr ? factory->CreateControl(ConfRollName(nmCrRollistItem)) : nullptr;
        if (row == nullptr) continue;
        // Passing the row limits the name lookup to it, which works before the row has been added
        // to the list.
        AppFrame::SetControlText(GbkFieldText(item.m_achName), GetPaintManager(),
                                 ConfRollName(nmCrLbRollName), row);
        // State 1 shows the attended image and 2 the absent one; any other value clears the image.
        if (DuiLib::CControlUI* icon = InRow(row, nmCrLbStateIcon))
            icon->SetBkImage(item.m_nState == 1   ? kAttendImage
                             : item.m_nState == 2 ? kAbsentImage
                                                  : L"");
        if (item.m_bOnline == 0) row->SetAttribute(L"bkcolor", kOfflineColor);
        // The list owns a row once Add succeeds. When Add refuses it, the row still belongs to
        // this function and is deleted here.
        if (!rows->Add(row)) delete row;
    }
    // The new rows carry no selection; it is restored by the timer and not here, after the handler
    // that caused the redraw is done.
    StartReselect();
}

// Arms the timer with a 1 ms period. It would repeat, so OnTimerRollList kills it on its first
// tick.
void CConfRollLogic::StartReselect() {
    DuiLib::CControlUI* list = Find(nmCrRollList);
    // Without the timer the list is not reselected; nothing else depends on it.
    if (list != nullptr && GetPaintManager() != nullptr)
        (void)GetPaintManager()->SetTimer(list, kRollReselectTimer, 1);
}

bool CConfRollLogic::OnTimerRollList(DuiLib::TNotifyUI& msg) {
    // Ticks of other timers on the same list are left alone.
    if (msg.wParam != kRollReselectTimer) return true;
    DuiLib::CListUI* list = RollList();
    if (list == nullptr) return true;
    // A timer already gone needs no killing.
    (void)GetPaintManager()->KillTimer(list, kRollReselectTimer);
    // With -1 no row was chosen, and the tick has only ended the timer.
    if (m_nSelIndex != -1) {
        // A row already selected is selected again, so that its controls are redrawn.
        if (list->GetCurSel() == m_nSelIndex) (void)list->SelectItem(-1);
        (void)list->SelectItem(m_nSelIndex);
    }
    return true;
}

// Editing the list and stepping through it exclude each other. With bEnable true, kRollStopped
// enables the five move and delete buttons and disables previous and next, while kRollRunning does
// the reverse. With bEnable false all seven are disabled whatever the state.
void CConfRollLogic::UpdateRollBtnState(bool bEnable) {
    const bool bStopped = m_nRollState == kRollStopped;
    for (EmConfRollName name :
         {nmCrBtnRollTop, nmCrBtnRollUp, nmCrBtnRollDown, nmCrBtnRollBottom, nmCrBtnRollDel})
        AppFrame::SetControlEnabled(bStopped && bEnable, GetPaintManager(), ConfRollName(name));
    for (EmConfRollName name : {nmCrBtnPreConf, nmCrBtnNextConf})
        AppFrame::SetControlEnabled(!bStopped && bEnable, GetPaintManager(), ConfRollName(name));
}

// The flag and the caption are reset together with the rows; otherwise the button would offer to
// unselect rows that are gone.
void CConfRollLogic::ClearRollDovList() {
    if (DuiLib::CTouchListUI* list = CandidateList()) list->RemoveAll();
    m_bSelectAll = false;
    SetSelAllText(false);
}

// "BtnSelect" on an online row that is not called, "RollCtrl" on the called row, while a roll
// call runs; "ctrlpos" otherwise.
void CConfRollLogic::ShowCalledControls(DuiLib::CControlUI* row, int index) {
    // An index outside the list counts as offline, so a row without a matching item gets neither
    // the call button nor the call controls.
    const bool bOnline = index >= 0 && index < static_cast<int>(m_vecRollList.size()) &&
                         m_vecRollList[static_cast<size_t>(index)].m_bOnline != 0;
    const bool bRunning = m_nRollState != kRollStopped;
    // When both indexes are -1 this is true, but bOnline is then false, so the row still falls
    // through to "ctrlpos".
    const bool bCalled = index == m_nCallIndex;
    const bool bSelect = bRunning && bOnline && !bCalled;
    const bool bCtrl = bRunning && bOnline && bCalled;
    // Exactly one of the three is shown. While running with m_nCallIndex 2, online row 2 shows
    // "RollCtrl", online row 3 shows "BtnSelect" and an offline row 4 shows "ctrlpos".
    if (DuiLib::CControlUI* c = InRow(row, nmCrBtnSelect)) c->SetVisible(bSelect);
    if (DuiLib::CControlUI* c = InRow(row, nmCrRollCtrl)) c->SetVisible(bCtrl);
    if (DuiLib::CControlUI* c = InRow(row, nmCrCtrlPos)) c->SetVisible(!bSelect && !bCtrl);
}

// ---- shortcut, speakers -----------------------------------------------------------------------

bool CConfRollLogic::OnCheckConfRollShortCut(DuiLib::TNotifyUI& msg) {
    auto* box = msg.pSender != nullptr
                    ? static_cast<DuiLib::COptionUI*>(msg.pSender->GetInterface(L"Option"))
                    : nullptr;
    // Tells the program's windows about the box: wParam names the shortcut and lParam is 1 when it
    // is checked, 0 when it is not or when the sender is no option.
    m_services.PostToAllWindows(UI_SHORTCUT_NTY, kShortCutRoll,
                                box != nullptr && box->IsSelected() ? 1 : 0);
    return true;
}

bool CConfRollLogic::OnBtnSetLeftSpeaker(DuiLib::TNotifyUI& /*msg*/) {
    return PageDoNothing();
}

bool CConfRollLogic::OnBtnSetCenterSpeaker(DuiLib::TNotifyUI& /*msg*/) {
    return PageDoNothing();
}

bool CConfRollLogic::OnBtnSetRightSpeaker(DuiLib::TNotifyUI& /*msg*/) {
    return PageDoNothing();
}

// ---- resets -----------------------------------------------------------------------------------

bool CConfRollLogic::OnDisconnect(DuiLib::WPARAM /*wParam*/, DuiLib::LPARAM /*lParam*/,
                                  bool& /*bHandled*/) {
    // Cleared first, so that a reselection tick still pending, or the one armed by the redraw
    // below, finds nothing to select.
    m_nSelIndex = -1;
    // False disables all seven buttons whatever the roll state is, so it does not matter that
    // m_nRollState is reset only at the end.
    UpdateRollBtnState(false);
    m_bSelectAll = false;
    m_nSelPageMode = 0;
    m_bSearching = false;
    m_nCallIndex = -1;
    AppFrame::SetControlText(L"", GetPaintManager(), ConfRollName(nmCrEdtRollPSearch));
    // Must come before ShowRollList, which would otherwise draw the old rooms again if the status
    // still reads connected.
    m_vecRollList.clear();
    ClearRollDovList();
    ShowRollList(m_vecRollList);
    AppFrame::SetControlVisible(false, GetPaintManager(), ConfRollName(nmCrPageRollSelConfList));
    m_tRollCallInfo = TWqConfRollCallInfo();
    m_tRoller = TDovInfo();
    // Clears the box without an event, so the reset does not pass through OnCheckConfRoll as a
    // request to stop.
    SetStartChecked(false);
    // OnRollStateNty disables this button while a roll call runs; without this line it would stay
    // disabled after a disconnect in the middle of one.
    AppFrame::SetControlEnabled(true, GetPaintManager(), ConfRollName(nmCrBtnAddRoller));
    AppFrame::SetControlText(kNoRoller, GetPaintManager(), ConfRollName(nmCrLbRollerName));
    // ClearRollDovList has already removed the candidate rows, so the endpoint lists and row
    // places behind them can be dropped.
    m_vecCandidateMt.clear();
    (void)m_ticks.SetSource({});
    m_vecSearchMt.clear();
    m_vecRollRows.clear();
    m_tRollerMt = TUrlMtInfo{};
    // The mix ended with the conference; a remembered id would make the first call of the next
    // conference remove a room that is not in its mix.
    m_strMixedMtId.clear();
    m_nRollState = kRollStopped;
    return true;
}

// Runs on each conference state change. When connected it only puts the roll-type combo on its
// first entry; otherwise it does the full reset, which may run repeatedly because it just sets
// starting values again.
bool CConfRollLogic::OnConfStateNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled) {
    if (InConf()) {
        DuiLib::CControlUI* c = Find(nmCrComboRollType);
        if (auto* combo =
                c != nullptr ? static_cast<DuiLib::CComboUI*>(c->GetInterface(L"Combo")) : nullptr)
            combo->SelectItem(0);
        return false;
    }
    OnDisconnect(wParam, lParam, bHandled);
    return false;
}

// ---- results ----------------------------------------------------------------------------------

std::wstring RollResultText(uint32_t result) {
    // The hundreds tell the operation: 1xx for starting or ending the roll call, 2xx for updating
    // the list and 3xx for calling the next room. The same cause can thus appear under several
    // codes, as 106, 202 and 302 do for an operation not made on the top-level QAL.
    switch (result) {
        case 101:
            return L"资源不足，开启点名失败";
        case 102:
            return L"讨论已开启，开启点名失败，请关闭讨论";
        case 103:
            return L"混音已开启，开启点名失败，请关闭混音";
        case 104:
            return L"重复开启点名，当前已是点名模式";
        case 105:
            return L"点名开启失败，申请地址错误，不能开启点名";
        case 106:
            return L"当前操作的不是顶级QAL，操作无效";
        case 107:
            return L"上调点名者音频或PUT点名者音频失败,不能开启点名";
        case 108:
            return L"终止点名";
        case 201:
            return L"更新点名列表点名列表满";
        case 202:
            return L"更新点名列表，当前操作的不是顶级QAL，操作无效";
        case 203:
            return L"更新点名列表, 无效会场";
        case 204:
            return L"更新点名列表, 会场不在线";
        case 205:
            return L"更新点名列表出错，不能开启点名";
        case 301:
            return L"点名下一个时，尚未开启点名模式，操作无效";
        case 302:
            return L"点名下一个时，当前操作的不是顶级QAL，操作无效";
        case 303:
            return L"点名下一个时，点名者发生了变化，终止点名";
        case 304:
            return L"点名下一个时，会场错误，终止点名";
        case 305:
            return L"上调被名者音频或PUT被名者音频失败，退出点名";
        case 306:
            return L"系统异常";
        // Unlisted values, 0 among them, give an empty text, which the callers test before they
        // log.
        default:
            return L"";
    }
}

std::wstring RollNoticeText(uint32_t notice) {
    // Separate from the result codes because the value arrives inside the state record: 403 gives
    // a text here and none in RollResultText, and 103 the other way round.
    switch (notice) {
        case 401:
            return L"出错，终止点名";
        case 402:
            return L"点名混音出错，终止点名";
        case 403:
            return L"点名者掉线，终止点名";
        case 404:
            return L"被点者掉线";
        case 405:
            return L"被点名者重新连接成功";
        case 406:
            return L"主席掉线后重新上线，点名状态同步";
        default:
            return L"";
    }
}
