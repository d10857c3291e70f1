// The create-conference page's frame: its opening and reset, the checks of the name and the
// duration, the start on the server with its notice and time-out, and the outcome.
#include <algorithm>
#include <cstring>
#include <cwctype>

#include "app/GbkField.h"
#include "app/LogicRegistry.h"
#include "app/PageHandlers.h"
#include "app/PageLinks.h"
#include "app/UIDataMgr.h"
#include "app/UIUtility.h"
#include "app/UIMsgDef.h"
#include "duilib/ComboUI.h"
#include "duilib/ControlUI.h"
#include "duilib/EditUI.h"
#include "duilib/OptionUI.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/TouchListUI.h"
#include "protocol/qvxrecordutil.h"
#include "protocol/uimsgid.h"
#include "serverclient/urlevents.h"
#include "session/netorder.h"
#include "ui/conference/ConfStartNotice.h"
#include "ui/conference/CreateConfLogic.h"
#include "ui/conference/CreateConfServices.h"
#include "uiframe/AppFrame.h"
#include "uiframe/ControlFunctions.h"
#include "win32/codepage.h"
#include "win32/window.h"

// Takes the page from opening to the outcome of a start. InitPage returns form, conference record
// and member list to the default public template; the call button then checks name and duration,
// sends a copy of the record and arms a time-out. A nonzero g_nCreateConfTimer means that a start
// is waiting: the connected state, the ongoing list, a refused creation and the time-out each
// consult it and set it to 0 when they end the wait. m_bQuiet is raised while code changes the
// duration controls, so that their handlers do not take the change for the operator's.
ZEL_PROVIDE_PAGE(CCreateConfLogic, CCreateConfServices)

win32::UINT_PTR g_nCreateConfTimer = 0;

namespace {

constexpr wchar_t kNoName[] = L"请输入模板名称";
constexpr wchar_t kBadName[] =
    L"会议名称仅支持汉字、英文字母、数字、特殊字符'_' '-' '@' '.' '(' ')' '#'，不支持其他特殊符号";
constexpr wchar_t kTooLong[] = L"自定义会议时长不能超过24小时";
constexpr wchar_t kZeroDuration[] = L"会议时长不能为0";
constexpr wchar_t kStartFailed[] = L"模板会议开启失败，请稍后再试";
constexpr wchar_t kDefaultLabel[] = L"默认(2M 1080P)";
constexpr int32_t kCallConnected = 2;
// Position 3 in the list OnInit fills is four hours. It has to agree with entry 3 of
// ReadDuration's table (240) and with the 240 minutes BuildConfFromPublicTemp writes.
constexpr int kDefaultTimeItem = 3;
// The last position, after the six fixed durations: ReadDuration uses a smaller index directly in
// its six-entry table, so an added duration moves this value too.
constexpr int kCustomTimeItem = 6;
// Counted in GBK bytes, not characters: a room name of 18 Chinese characters already reaches it.
constexpr size_t kRoomNameKept = 36;

// The main frame and the main menu reach the page through their links; the page's object
// exists once its window made it.
[[maybe_unused]] const bool g_linkedCreateConf = [] {
    // Set during static initialization, so the instance is looked up at each call instead of being
    // captured here. Without a page the call does nothing.
    PageLinks().InitCreateConfPage = [] {
        if (CCreateConfLogic* page = CCreateConfLogic::GetInstance()) page->InitPage();
    };
    PageLinks().ResetTempSel = [] {
        if (CCreateConfLogic* page = CCreateConfLogic::GetInstance()) page->ResetTempSel();
    };
    return true;
}();

// Replaces the combo's items with one per text, in the order given; the other methods rely on
// these positions. Nothing happens when the combo or the control factory is missing.
void FillCombo(DuiLib::CPaintManagerUI* pm, DuiLib::CComboUI* combo,
               std::initializer_list<const wchar_t*> texts) {
    AppFrame::IControlFactory* factory = AppFrame::IControlFactory::GetInstance();
    if (combo == nullptr || factory == nullptr) return;
    combo->RemoveAll();
    for (const wchar_t* text : texts) {
        DuiLib::CControlUI* item = factory->CreateControl(CreateConfName(nmCcComboItem));
        if (item == nullptr) continue;
        item->SetText(text);
        AppFrame::SetControlText(text, pm, CreateConfName(nmCcComboItemText), item);
        // The combo owns an item only once Add accepts it; a refused one is still ours and would
        // leak.
        if (!combo->Add(item)) delete item;
    }
}

// The leading decimal digits of the text; a text without digits reads as 0. Values beyond
// any duration are held at 10,000.
uint32_t LeadingNumber(std::wstring_view text) {
    uint32_t n = 0;
    for (wchar_t ch : text) {
        if (ch < L'0' || ch > L'9') break;
        n = n * 10 + static_cast<uint32_t>(ch - L'0');
        // Stopping here also keeps the sum from overflowing: n is at most 10,000 before a further
        // digit, so it never passes 100,009. "12ab" gives 12, and "99999" gives 10000, which
        // ReadDuration refuses as too long.
        if (n > 10000) return 10000;
    }
    return n;
}

}  // namespace

void CreateConfTimerProc(win32::HWND /*hWnd*/, win32::UINT /*uMsg*/, win32::UINT_PTR id,
                         win32::DWORD /*dwTime*/) {
    // A timer message already queued can still arrive after KillTimer. Comparing the id drops one
    // that belongs to an ended or replaced start, which would otherwise report a failure for the
    // current one.
    if (id == 0 || id != g_nCreateConfTimer) return;
    // A Windows timer repeats until killed. It is stopped and forgotten before the page is told,
    // so one start times out once at most.
    win32::KillTimer(nullptr, id);
    g_nCreateConfTimer = 0;
    if (CCreateConfLogic* page = CCreateConfLogic::GetInstance()) page->OnStartTimeout();
}

// The length is tested on the GBK bytes while the result is wide. A name of 35 bytes still gets
// the suffix, one of 36 is used alone.
std::wstring DefaultConfName(std::string_view roomNameGbk) {
    const std::wstring room = win32::GbkToWide(roomNameGbk);
    return roomNameGbk.size() >= kRoomNameKept ? room : room + L"的会议";
}

std::wstring ConfNameRefusal(std::wstring_view name) {
    static constexpr std::wstring_view kForbidden =
        L" `~!$^&*%+=|{},:;'\\[]<>/?"
        L"\uFF01\u2026\u2014\u3010\u3011\u2018\uFF1B\uFF1A\u201D\u201C"
        L"\u3002\uFF0C\u3001\uFF1F\uFFE5\uFF04\uFF06";
    static_assert(kForbidden.size() == 42);  // the 45 stored entries, repeats counted once
    // An empty name has its own message, so it is tested before the characters. An empty result
    // means that the name is accepted.
    if (name.empty()) return kNoName;
    if (name.find_first_of(kForbidden) != std::wstring_view::npos) return kBadName;
    return {};
}

APPFRAME_BEGIN_MSG_MAP(CCreateConfLogic)
MSG_NOTIFY(L"windowcreate", CreateConfName(nmCreateConfLayout), OnCreate)
MSG_NOTIFY(L"windowinit", CreateConfName(nmCreateConfLayout), OnInit)
MSG_NOTIFY(L"click", CreateConfName(nmCcBlankCtrl), OnBlankCtrlClick)
MSG_NOTIFY(L"click", CreateConfName(nmCcBtnSaveTemp), OnBtnSaveTemp)
MSG_NOTIFY(L"click", CreateConfName(nmCcBtnCall), OnBtnCall)
MSG_NOTIFY(L"click", CreateConfName(nmCcBtnCancelModify), OnBtnCancelModify)
MSG_NOTIFY(L"click", CreateConfName(nmCcBtnOKModify), OnBtnOKModify)
MSG_NOTIFY(L"click", CreateConfName(nmCcBtnAddMember), OnBtnAddMember)
MSG_NOTIFY(L"click", CreateConfName(nmCcBtnSelAll), OnBtnCreatConfSelAll)
MSG_NOTIFY(L"click", CreateConfName(nmCcBtnCancelAdd), OnBtnCancelAdd)
MSG_NOTIFY(L"click", CreateConfName(nmCcBtnOKAdd), OnBtnOKAdd)
MSG_NOTIFY(L"click", CreateConfName(nmCcBtnNoticeBack), OnBtnNoticeBack)
MSG_NOTIFY(L"itemdown", CreateConfName(nmCcAddrListItem), OnAddrItemClick)
MSG_NOTIFY(L"click", CreateConfName(nmCcImgAddrLabel), OnBtnAddrLabel)
MSG_NOTIFY(L"selectchanged", CreateConfName(nmCcBtnAddrSel), OnCheckAddrItem)
MSG_NOTIFY(L"selectchanged", CreateConfName(nmCcBtnTempSel), OnBtnTempSel)
MSG_NOTIFY(L"selectchanged", CreateConfName(nmCcCheckSelectRoom), OnCheckSelectRoom)
MSG_NOTIFY(L"itemselect", CreateConfName(nmCcComboTime), OnComboTime)
MSG_NOTIFY(L"textchanged", CreateConfName(nmCcEdtSearch), OnSearchEditChange)
MSG_WNDMSG(DuiLib::UI_EDIT_SET_FOCUS, OnEditSetFocus)
MSG_WNDMSG(UI_CONF_STATE_NTY, OnConfStateNotify)
MSG_WNDMSG(UI_DISCONNECT, OnDisconnect)
MSG_WNDMSG(UI_UPDATE_LOCAL_ADDRBOOK, UpdateLocalAddrBook)
MSG_WNDMSG(UI_DOV_INFO_NTY, OnDovInfoNotify)
// Added after the page's own entries: a duration the operator sets replaces the one a personal
// template brought (m_bTempDuration).
MSG_NOTIFY(L"itemselect", CreateConfName(nmCcComboMinute), OnDurationTouched)
MSG_NOTIFY(L"textchanged", CreateConfName(nmCcEditHour), OnDurationTouched)
// A conference started without the room shows up in the server's ongoing list.
MSG_WNDMSG(UI_REFRESH_CONF_LIST, OnRefreshConfList)
// A creation the server did not take ends the start at once, as its time-out would.
MSG_WNDMSG(UI_SHOW_ERROR_MESSAGE, OnShowErrorMessage)
APPFRAME_END_MSG_MAP()

CCreateConfLogic::CCreateConfLogic(ICreateConfServices& services) : m_services(services) {
    m_tPubTemp.Clear();
    m_tPersonTemp.Clear();
    m_tConfTemp.Clear();
    m_tLocalDovItem.Clear();
}

// Gives null when the control is not in the layout or offers no combo interface, so callers test
// the result before using it.
DuiLib::CComboUI* CCreateConfLogic::Combo(EmCreateConfName name) {
    DuiLib::CControlUI* c = AppFrame::FindControl(Pm(), CreateConfName(name));
    return c != nullptr ? static_cast<DuiLib::CComboUI*>(c->GetInterface(L"Combo")) : nullptr;
}

void CCreateConfLogic::DoCase(EmCreateConfName name, DuiLib::CControlUI* pRow) {
    if (DuiLib::CPaintManagerUI* pm = Pm()) pm->DoCase(CreateConfName(name), pRow);
}

// Asks for the room's data at each call, so a changed room name shows up the next time. The length
// is bounded by the field, which may be full without a terminator.
std::wstring CCreateConfLogic::RoomDefaultName() {
    TWQDovInfo room{};
    m_services.GetDovInfo(room);
    return DefaultConfName(
        {room.m_achRoomName, strnlen(room.m_achRoomName, sizeof room.m_achRoomName)});
}

// Shows the size of m_vecMember as it is now, so it has to be called after the list has changed,
// not before.
void CCreateConfLogic::SetMemberCount() {
    AppFrame::SetControlText(std::to_wstring(m_vecMember.size()) + L"个", Pm(),
                             CreateConfName(nmCcLbNumer));
}

bool CCreateConfLogic::OnCreate(DuiLib::TNotifyUI& /*msg*/) {
    m_pAddrList = AppFrame::FindControl(Pm(), CreateConfName(nmCcAddrList));
    return PageOnCreate(Pm(), m_services);
}

bool CCreateConfLogic::OnInit(DuiLib::TNotifyUI& /*msg*/) {
    DuiLib::CPaintManagerUI* pm = Pm();
    // The old value is kept and put back rather than set to false, so that a quiet section inside
    // another does not end the outer one early.
    const bool quiet = std::exchange(m_bQuiet, true);
    FillCombo(pm, Combo(nmCcComboTime),
              {L"1小时", L"2小时", L"3小时", L"4小时", L"6小时", L"8小时", L"自定义"});
    if (DuiLib::CComboUI* time = Combo(nmCcComboTime)) time->SelectItem(kDefaultTimeItem);
    // Position times 15 gives the minutes; ReadDuration and UpdateTempInfo both compute with that.
    FillCombo(pm, Combo(nmCcComboMinute), {L"0分钟", L"15分钟", L"30分钟", L"45分钟"});
    m_bQuiet = quiet;
    AppFrame::SetControlText(kDefaultLabel, pm, CreateConfName(nmCcBtnTempSel));
    AppFrame::SetControlVisible(false, pm, CreateConfName(nmCcPageNotice));
    return true;
}

void CCreateConfLogic::InitPage() {
    DuiLib::CPaintManagerUI* pm = Pm();
    AppFrame::SetControlText(RoomDefaultName(), pm, CreateConfName(nmCcEditName));
    m_nTempType = 0;
    m_tPubTemp = m_services.GetDefaultTemp();
    m_tPersonTemp.Clear();
    // Uses the template stored two lines above. The record gets the room as its first invited
    // member here, and the visible member list gets the same room further down; the two are filled
    // separately.
    BuildConfFromPublicTemp(m_tPubTemp);
    m_services.SetPickerPubSel(0);
    const bool quiet = std::exchange(m_bQuiet, true);
    if (DuiLib::CComboUI* time = Combo(nmCcComboTime)) time->SelectItem(kDefaultTimeItem);
    m_bQuiet = quiet;
    // No personal template is chosen any more, so its duration must not override the combo in
    // ReadDuration.
    m_bTempDuration = false;
    AppFrame::SetControlText(kDefaultLabel, pm, CreateConfName(nmCcBtnTempSel));
    m_vecMember.clear();
    RebuildLocalDovItem();
    m_vecMember.push_back(m_tLocalDovItem);
    SetMemberCount();
    DoCase(nmCcCasePageNormal);
}

// Clearing the option is also how the picker is closed: OnBtnTempSel answers the changed selection
// by sliding the picker out.
void CCreateConfLogic::ResetTempSel() {
    AppFrame::SetOptionSelected(false, Pm(), CreateConfName(nmCcBtnTempSel));
}

bool CCreateConfLogic::OnBlankCtrlClick(DuiLib::TNotifyUI& /*msg*/) {
    ResetTempSel();
    return true;
}

bool CCreateConfLogic::OnComboTime(DuiLib::TNotifyUI& msg) {
    if (!m_bQuiet) m_bTempDuration = false;
    DuiLib::CPaintManagerUI* pm = Pm();
    if (msg.wParam == kCustomTimeItem) {
        // Emptying the hours is the page's own change, so OnDurationTouched must not count it.
        // When UpdateTempInfo selects the custom item the flag is already up and stays up
        // afterwards.
        const bool quiet = std::exchange(m_bQuiet, true);
        AppFrame::SetControlText(L"", pm, CreateConfName(nmCcEditHour));
        m_bQuiet = quiet;
        AppFrame::SetControlVisible(true, pm, CreateConfName(nmCcTimeLayout));
    } else {
        AppFrame::SetControlVisible(false, pm, CreateConfName(nmCcTimeLayout));
    }
    return true;
}

// Any edit by the operator, even one that sets the old value again, drops the personal template's
// duration in favour of what the form shows.
bool CCreateConfLogic::OnDurationTouched(DuiLib::TNotifyUI& /*msg*/) {
    if (!m_bQuiet) m_bTempDuration = false;
    return true;
}

bool CCreateConfLogic::OnEditSetFocus(DuiLib::WPARAM /*wParam*/, DuiLib::LPARAM /*lParam*/,
                                      bool& /*bHandled*/) {
    ResetTempSel();
    return PageOnEditSetFocus(m_services);
}

// The text is handed out even when it is refused; only the result says whether it may be used. The
// refusal has been shown by the time false is returned, so callers just stop.
bool CCreateConfLogic::ReadConfName(std::wstring& name) {
    name = AppFrame::GetControlText(Pm(), CreateConfName(nmCcEditName));
    const std::wstring refusal = ConfNameRefusal(name);
    if (refusal.empty()) return true;
    m_services.ShowConfMessageBox(refusal);
    return false;
}

// Takes the minutes from the first source that applies: the personal template's unshown duration,
// a fixed combo item, or the custom hours and minutes. On a refusal dwMinutes is left untouched
// and false is returned.
bool CCreateConfLogic::ReadDuration(uint32_t& dwMinutes) {
    static constexpr uint32_t kItemMinutes[] = {60, 120, 180, 240, 360, 480};
    DuiLib::CPaintManagerUI* pm = Pm();
    if (m_bTempDuration && m_nTempType == 1) {
        // The form could not show the personal template's duration and was left alone.
        dwMinutes = m_tPersonTemp.wDuration;
        return true;
    }
    DuiLib::CComboUI* time = Combo(nmCcComboTime);
    const int item = time != nullptr ? time->GetCurSel() : -1;
    if (item >= 0 && item < kCustomTimeItem) {
        dwMinutes = kItemMinutes[item];
        return true;
    }
    if (item != kCustomTimeItem) {
        dwMinutes = 0;
        return true;
    }
    const uint32_t hours =
        LeadingNumber(AppFrame::GetControlText(pm, CreateConfName(nmCcEditHour)));
    DuiLib::CComboUI* minuteCombo = Combo(nmCcComboMinute);
    const int minuteItem = minuteCombo != nullptr ? minuteCombo->GetCurSel() : -1;
    // Position 2 gives 30 minutes; position 0 and no selection both give 0.
    const uint32_t minutes = minuteItem >= 1 && minuteItem <= 3 ? 15u * minuteItem : 0u;
    const wchar_t* refusal = nullptr;
    // Exactly 24 hours is allowed: 24 and 0 gives 1440 minutes, while 24 and 15 is refused. One
    // hour and position 2 gives 90.
    if (hours >= 25 || (hours == 24 && minutes > 0))
        refusal = kTooLong;
    else if (hours == 0 && minutes == 0)
        refusal = kZeroDuration;
    if (refusal == nullptr) {
        dwMinutes = hours * 60 + minutes;
        return true;
    }
    m_services.ShowConfMessageBox(refusal);
    DuiLib::CControlUI* c = AppFrame::FindControl(pm, CreateConfName(nmCcEditHour));
    if (auto* hour =
            c != nullptr ? static_cast<DuiLib::CEditUI*>(c->GetInterface(L"Edit")) : nullptr) {
        hour->SetFocus();
        // With the whole text selected, typing replaces the refused hours.
        hour->SetSelAll();
    }
    return false;
}

void CCreateConfLogic::StartTimer() {
    // A start again after "BtnNoticeBack" must not orphan the running time-out.
    if (g_nCreateConfTimer != 0) win32::KillTimer(nullptr, g_nCreateConfTimer);
    // Without a window SetTimer ignores the 0 passed as id and returns a new one. That value is
    // needed to kill the timer and to recognise its messages.
    g_nCreateConfTimer =
        win32::SetTimer(nullptr, 0, kCreateConfStartTimeoutMs, &CreateConfTimerProc);
}

// Name and duration are both checked before the record or the call state changes, so a refused
// press leaves any earlier start as it was.
bool CCreateConfLogic::OnBtnCall(DuiLib::TNotifyUI& /*msg*/) {
    std::wstring name;
    if (!ReadConfName(name)) return false;
    uint32_t dwDuration = 0;
    if (!ReadDuration(dwDuration)) return false;
    // The record's field may hold a shortened GBK form of the name. ServerCopy is therefore given
    // the full wide text as well.
    SetGbkField(m_tConfTemp.tHead.achName, name);
    const bool bWithoutRoom = !InvitesTheRoom(m_tConfTemp);
    if (bWithoutRoom && !StartedWithoutRoom(name).empty()) {
        // That conference runs already: a second one would only be a copy the room is not in
        // either. The list is asked again, so that one ended meanwhile is forgotten.
        m_services.RequestStartConfs();
        ShowStartedWithoutRoom();
        return true;
    }
    // A name left from an earlier start must not be matched against lists that arrive during this
    // one.
    m_strStartWithoutRoom.clear();
    if (m_services.HasTempServer()) {
        // The server takes every text in UTF-8; the page keeps its record in GBK.
        m_services.CreatConf(ServerCopy(m_tConfTemp, name), dwDuration);
        if (bWithoutRoom) {
            // The server will not bring the room in: the conference is looked for in its
            // ongoing list instead, read after the creation.
            m_strStartWithoutRoom = name;
            // The ids known before the creation are noted so that OnRefreshConfList can tell the
            // new conference from an older one of the same name.
            m_vecConfsBeforeStart.clear();
            for (const TUrlConfInfo& conf : m_services.GetStartConfs())
                m_vecConfsBeforeStart.emplace_back(QvxFieldText(conf.achConfId));
            m_services.RequestStartConfs();
        }
    }
    // State 1 marks a start from this side. OnConfStateNotify looks for it when the room is
    // connected, moves it on to 2 and stops the time-out.
    m_services.SetCallState(1);
    // The label may still show the failure or the started-without-room text of an earlier start.
    AppFrame::SetControlText(kNoticeCalling, Pm(), CreateConfName(nmCcLabelTip));
    AppFrame::SetControlVisible(true, Pm(), CreateConfName(nmCcPageNotice));
    StartTimer();
    return true;
}

// The room counts as invited when a member's account equals its cloud user name, its E.164 number
// or its first IP address in dotted form. OnBtnCall uses the answer to decide whether to await the
// room's own connection or the ongoing list.
bool CCreateConfLogic::InvitesTheRoom(const TUrlPersonTemp& tConf) {
    TWQDovInfo room{};
    m_services.GetDovInfo(room);
    std::vector<std::string> ids{m_services.GetCloudUserName(),
                                 std::string(QvxFieldText(room.m_achE164))};
    if (room.m_adwIP[0] != 0) ids.push_back(DottedIpText(NetSwap32(room.m_adwIP[0])));
    // An identity the room lacks is an empty string, and would match a member whose account is
    // empty.
    std::erase_if(ids, [](const std::string& id) { return id.empty(); });
    // The count comes with the template, so it is held to the size of the array.
    const uint16_t wCount = std::min(tConf.wInviteMemberNum, URL_TEMP_MAX_MEMBERS);
    for (uint16_t i = 0; i < wCount; ++i) {
        const std::string_view account = QvxFieldText(tConf.atInviteMember[i].achAccount);
        if (std::find(ids.begin(), ids.end(), account) != ids.end()) return true;
    }
    return false;
}

std::string CCreateConfLogic::StartedWithoutRoom(const std::wstring& name) {
    // The record holds until a list read lacks the conference (OnRefreshConfList): the server
    // client's copy of the list is emptied whenever the room's own conference state says "none",
    // which says nothing of a conference the room is not in.
    for (const auto& [id, started] : m_vecStartedWithoutRoom)
        if (started == name) return id;
    return {};
}

void CCreateConfLogic::ShowStartedWithoutRoom() {
    AppFrame::SetControlText(kCreateConfStartedWithoutRoom, Pm(), CreateConfName(nmCcLabelTip));
    AppFrame::SetControlVisible(true, Pm(), CreateConfName(nmCcPageNotice));
}

bool CCreateConfLogic::OnRefreshConfList(DuiLib::WPARAM /*wParam*/, DuiLib::LPARAM /*lParam*/,
                                         bool& /*bHandled*/) {
    const std::vector<TUrlConfInfo> confs = m_services.GetStartConfs();
    auto listed = [&confs](std::string_view id) {
        return std::any_of(confs.begin(), confs.end(), [id](const TUrlConfInfo& conf) {
            return QvxFieldText(conf.achConfId) == id;
        });
    };
    // Conferences that ended are started again as any other.
    std::erase_if(m_vecStartedWithoutRoom,
                  [&listed](const auto& started) { return !listed(started.first); });
    // The timer is tested as well as the name because a connected room stops the timer without
    // clearing the name.
    if (m_strStartWithoutRoom.empty() || g_nCreateConfTimer == 0) return false;
    for (const TUrlConfInfo& conf : confs) {
        const std::string id(QvxFieldText(conf.achConfId));
        // Both tests are needed. If A was listed before the start and now A and B carry the name,
        // A is passed over by its id and B is taken as the new conference.
        if (win32::GbkToWide(QvxFieldText(conf.achName)) != m_strStartWithoutRoom ||
            std::find(m_vecConfsBeforeStart.begin(), m_vecConfsBeforeStart.end(), id) !=
                m_vecConfsBeforeStart.end())
            continue;
        // The server started it; the room will not enter it by itself.
        win32::KillTimer(nullptr, g_nCreateConfTimer);
        g_nCreateConfTimer = 0;
        m_vecStartedWithoutRoom.emplace_back(id, m_strStartWithoutRoom);
        m_strStartWithoutRoom.clear();
        DuiLib::CControlUI* notice = AppFrame::FindControl(Pm(), CreateConfName(nmCcPageNotice));
        // If the operator has already closed the notice it is not opened again; the conference is
        // remembered all the same.
        if (notice != nullptr && notice->IsVisible()) ShowStartedWithoutRoom();
        break;
    }
    // The join page reads the same list.
    return false;
}

// Reached from the timer and from a refused creation, each of which has stopped the timer first.
// The text changes only while the label is visible, so a closed notice stays closed.
void CCreateConfLogic::OnStartTimeout() {
    m_strStartWithoutRoom.clear();
    DuiLib::CControlUI* tip = AppFrame::FindControl(Pm(), CreateConfName(nmCcLabelTip));
    if (tip != nullptr && tip->IsVisible()) tip->SetText(kStartFailed);
}

bool CCreateConfLogic::OnShowErrorMessage(DuiLib::WPARAM wParam, DuiLib::LPARAM /*lParam*/,
                                          bool& /*bHandled*/) {
    // Another press's failure, or no start of this page waiting: the panel logs it.
    if (wParam != ev_Url_CreatConf || g_nCreateConfTimer == 0) return false;
    win32::KillTimer(nullptr, g_nCreateConfTimer);
    g_nCreateConfTimer = 0;
    OnStartTimeout();
    return false;
}

bool CCreateConfLogic::OnBtnNoticeBack(DuiLib::TNotifyUI& /*msg*/) {
    return ::OnBtnNoticeBack(Pm());
}

bool CCreateConfLogic::OnConfStateNotify(DuiLib::WPARAM /*wParam*/, DuiLib::LPARAM /*lParam*/,
                                         bool& /*bHandled*/) {
    TWQDovConfStatus status{};
    m_services.GetConfStatus(status);
    if (status.emState != kCallConnected) return false;
    const std::wstring self(CreateConfName(nmCreateConfDlg));
    auto leave = [this, &self] {
        AppFrame::SetControlVisible(false, Pm(), CreateConfName(nmCcPageNotice));
        m_services.SlideWindowLeft(self, false);
        // The return target is cleared only when it names this page; one set by another page
        // stays.
        if (m_services.GetCurBackName() == self) {
            m_services.DoCase(L"zel", L"caseShowDovManage");
            m_services.SetCurBackName(L"");
        }
    };
    ResetTempSel();
    leave();
    const int32_t nCallState = m_services.GetCallState();
    if (nCallState == 1 || nCallState == 2) {
        m_services.SetCallState(2);
        if (g_nCreateConfTimer != 0) {
            win32::KillTimer(nullptr, g_nCreateConfTimer);
            g_nCreateConfTimer = 0;
        }
        leave();
    }
    return true;
}

bool CCreateConfLogic::OnDisconnect(DuiLib::WPARAM /*wParam*/, DuiLib::LPARAM /*lParam*/,
                                    bool& /*bHandled*/) {
    DuiLib::CPaintManagerUI* pm = Pm();
    ResetTempSel();
    DoCase(nmCcCasePageNormal);
    m_bShowSelOnly = 0;
    m_bSearching = 0;
    m_nInfoItemIndex = -1;
    // The rows and the two address vectors are emptied together, so that no row is left pointing
    // at an entry that is gone.
    if (auto* list = m_pAddrList != nullptr ? static_cast<DuiLib::CContainerUI*>(
                                                  m_pAddrList->GetInterface(L"Container"))
                                            : nullptr)
        list->RemoveAll();
    m_vecSearchAddr.clear();
    m_vecShowAddr.clear();
    AppFrame::SetControlVisible(false, pm, CreateConfName(nmCcPageNotice));
    AppFrame::SetControlText(kNoticeCalling, pm, CreateConfName(nmCcLabelTip));
    return true;
}

bool CCreateConfLogic::OnDovInfoNotify(DuiLib::WPARAM /*wParam*/, DuiLib::LPARAM /*lParam*/,
                                       bool& /*bHandled*/) {
    AppFrame::SetControlText(RoomDefaultName(), Pm(), CreateConfName(nmCcEditName));
    return false;
}
