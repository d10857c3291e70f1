// The join page's list: the server's ongoing and booked conferences merged and sorted by name,
// the kind filter, the search, the letter index, unfolding an item, and the refreshes.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string_view>

#include "app/EntryKey.h"
#include "app/HZPYSearch.h"
#include "app/LogicRegistry.h"
#include "app/PageHandlers.h"
#include "app/UIMsgDef.h"
#include "duilib/ComboUI.h"
#include "duilib/ControlUI.h"
#include "duilib/ListUI.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/TouchListUI.h"
#include "protocol/uimsgid.h"
#include "serverclient/urlconfctrlif.h"
#include "ui/conference/AttendMeetLogic.h"
#include "ui/conference/AttendMeetServices.h"
#include "uiframe/AppFrame.h"
#include "uiframe/ControlFunctions.h"
#include "win32/codepage.h"
#include "win32/window.h"

ZEL_PROVIDE_PAGE(CAttendMeetLogic, CAttendMeetServices)

win32::UINT_PTR g_nAttendMeetTimer = 0;
// Filled by the CAttendMeetLogic constructor and read by SetItemTexts, keyed by the conference's
// wResolution code.
std::map<int32_t, std::wstring> g_mapResolutionName;

namespace {

// The length is capped at the field's size, so a field filled to its last byte without a
// terminating NUL is not read past its end. The view points into the field and must not outlive
// the record.
std::string_view Text(const char* field, size_t size) {
    return {field, strnlen(field, size)};
}
template <size_t N>
std::wstring Wide(const char (&field)[N]) {
    // N is deduced from the array itself, so a plain pointer, whose size would be unknown, does
    // not compile here.
    return win32::GbkToWide(Text(field, N));
}

// Null when the control is not found or is not a touch list; callers test for this before touching
// rows.
DuiLib::CTouchListUI* ConfList(DuiLib::CPaintManagerUI* pm) {
    DuiLib::CControlUI* c = AppFrame::FindControl(pm, AttendMeetName(nmConfList));
    return c != nullptr ? static_cast<DuiLib::CTouchListUI*>(c->GetInterface(L"TouchList"))
                        : nullptr;
}

// Both cases are applied with the item as their scope, and they must switch together: one sets the
// selected look, the other chooses between details and label.
void Fold(DuiLib::CPaintManagerUI* pm, DuiLib::CControlUI* item, bool bUnfold) {
    pm->DoCase(AttendMeetName(bUnfold ? nmCaseListSel : nmCaseListNoSel), item);
    pm->DoCase(AttendMeetName(bUnfold ? nmCaseItemShowInfo : nmCaseItemShowLabel), item);
}

// What tells a conference from the others across the server's lists: its list and its number.
std::string ConfKey(const TShowConf& conf) {
    // The kind in front keeps equal numbers from different lists apart: conference 123 gives
    // "0:123" when ongoing and "1:123" when booked.
    return std::to_string(conf.nKind) + ":" +
           std::string(Text(conf.tInfo.achConfId, sizeof conf.tInfo.achConfId));
}

}  // namespace

// Built from the same two parts as ConfKey, but kept as the row's user data. FindEntryByKey
// compares that text with the key of each record, so rows must be stamped with this same function
// or a click finds no conference.
std::wstring ShowConfKey(const TShowConf& conf) {
    return EntryKey(
        {std::to_string(conf.nKind), Text(conf.tInfo.achConfId, sizeof conf.tInfo.achConfId)});
}

// Takes only hours and minutes and converts no time zone. A 25-character start holding
// T09:30:00+08:00 with an empty end gives "09:30"; with a like end holding T11:00:00 it gives
// "09:30-11:00". Both strings must be NUL-terminated.
std::wstring AttendMeetTimeText(const char* szStart, const char* szEnd) {
    unsigned s[6] = {}, e[6] = {};
    // A field the text lacks stays 0.
    (void)std::sscanf(szStart, "%u-%u-%uT%u:%u:%u+08:00", &s[0], &s[1], &s[2], &s[3], &s[4], &s[5]);
    (void)std::sscanf(szEnd, "%u-%u-%uT%u:%u:%u+08:00", &e[0], &e[1], &e[2], &e[3], &e[4], &e[5]);
    const size_t nStart = std::strlen(szStart);
    const size_t nEnd = std::strlen(szEnd);
    wchar_t text[32] = {};
    // A start of 20 characters or fewer, or an end that is present but that short, matches neither
    // branch and leaves the text empty.
    if (nStart > 20 && nEnd == 0) {
        std::swprintf(text, std::size(text), L"%02u:%02u", s[3], s[4]);
    } else if (nStart > 20 && nEnd > 20) {
        std::swprintf(text, std::size(text), L"%02u:%02u-%02u:%02u", s[3], s[4], e[3], e[4]);
    }
    return text;
}

void AttendMeetTimerProc(win32::HWND /*hWnd*/, win32::UINT /*uMsg*/, win32::UINT_PTR id,
                         win32::DWORD /*dwTime*/) {
    // KillTimer does not take back a tick already queued, so a tick from a timer since stopped or
    // replaced is dropped by comparing its id.
    if (id == 0 || id != g_nAttendMeetTimer) return;
    if (CAttendMeetLogic* logic = CAttendMeetLogic::GetInstance()) logic->RequestLists(true);
}

CAttendMeetLogic::CAttendMeetLogic(IAttendMeetServices& services) : m_services(services) {
    const std::pair<int32_t, const wchar_t*> labels[] = {
        {1, L"分辨率:QCIF"},   {2, L"分辨率:CIF"},   {3, L"分辨率:4CIF"},   {12, L"分辨率:720P"},
        {13, L"分辨率:1080P"}, {14, L"分辨率:WCIF"}, {15, L"分辨率:W4CIF"}, {16, L"分辨率:4K"},
    };
    // emplace leaves a code that is already there untouched, so constructing the page again does
    // not disturb the shared map.
    for (const auto& [code, label] : labels) g_mapResolutionName.emplace(code, label);
}

// The handlers for joining, cancelling, hang-up, call state and the password request are defined
// in AttendMeetJoin.cpp, the others here.
APPFRAME_BEGIN_MSG_MAP(CAttendMeetLogic)
MSG_NOTIFY(L"windowcreate", AttendMeetName(nmAttendMeetLayout), OnCreate)
MSG_NOTIFY(L"windowinit", AttendMeetName(nmAttendMeetLayout), OnInit)
MSG_NOTIFY(L"itemdown", AttendMeetName(nmConfListItem), OnConfItemClick)
MSG_NOTIFY(L"itemselect", AttendMeetName(nmComboShowEx), OnComboShowEx)
MSG_NOTIFY(L"click", AttendMeetName(nmAttendRefresh), OnBtnRefresh)
MSG_NOTIFY(L"click", AttendMeetName(nmBtnConfCall), OnBtnConfCall)
MSG_NOTIFY(L"click", AttendMeetName(nmBtnCancelJoin), OnBtnCancelJoin)
MSG_NOTIFY(L"textchanged", AttendMeetName(nmAttendSearch), OnSearchEditChange)
MSG_NOTIFY(L"letterindexclk", AttendMeetName(nmMeetListIndex), OnLetterIndex)
MSG_WNDMSG(UI_DISCONNECT, OnDisconnect)
MSG_WNDMSG(UI_HUNGUP_CONF_IND, OnHungupConfInd)
MSG_WNDMSG(UI_CONF_STATE_NTY, OnConfStateNotify)
MSG_WNDMSG(UI_REFRESH_CONF_LIST, OnRefreshConfList)
MSG_WNDMSG(UI_JOIN_CONF_NTY, OnJoinConfNotify)
MSG_WNDMSG(UI_CLOUD_LOGIN_IND, OnCloudLoginInd)
MSG_WNDMSG(UI_FRESH_CONF_INFO_NTY, OnFreshSingleConfInfoNty)
MSG_WNDMSG(UI_ENTER_PASSWORD_REQ, OnEnterPasswordReq)
APPFRAME_END_MSG_MAP()

void CAttendMeetLogic::RequestLists(bool bPeriodic) {
    // A named local, so that it lives until both requests below have been made; a temporary would
    // end before the first. Requests not made by the timer pass it null.
    const CUrlPeriodicReads reads(bPeriodic ? m_services.ServerConfCtrl() : nullptr);
    m_services.GetStartConfList();
    m_services.GetOrderConfList();
}

void CAttendMeetLogic::SetItemTexts(DuiLib::CControlUI* item, const TShowConf& conf) {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    const TUrlConfInfo& c = conf.tInfo;
    // The item is passed as the scope of the lookup, because every row is created from the same
    // template and repeats the same control names.
    auto set = [&](EmAttendMeetName id, const std::wstring& text) {
        AppFrame::SetControlText(text, pm, AttendMeetName(id), item);
    };
    const std::wstring name = Wide(c.achName);
    set(nmConfShowName, name);
    set(nmConfName, name);
    set(nmConfShowState, conf.nKind == 1 ? L"预约会议" : L"会议中");
    // The fields are copied into strings because AttendMeetTimeText needs a terminating NUL, which
    // a completely filled field lacks. The temporaries last until the call has returned.
    const std::wstring time =
        AttendMeetTimeText(std::string(Text(c.achStartTime, sizeof c.achStartTime)).c_str(),
                           std::string(Text(c.achEndTime, sizeof c.achEndTime)).c_str());
    set(nmConfShowTime, time);
    set(nmConfTime, time);
    set(nmConfCreator, L"发起人:" + Wide(c.tCreator.achName));
    set(nmConfID, L"会议号:" + Wide(c.achConfId));
    set(nmConfEncrypt, c.wEncryptedType == 0   ? L"不加密"
                       : c.wEncryptedType == 2 ? L"AES加密"
                                               : L"传输加密");
    // Room enough for the longest case: 3 characters of label, 11 for a negative 32-bit number, 4
    // for the unit and the NUL make 19.
    wchar_t para[32];
    std::swprintf(para, std::size(para), L"带宽:%dkbps", static_cast<int>(c.wBitrate));
    set(nmConfPara, para);
    // find is used because operator[] would add an empty entry for each unknown code; such a code
    // shows no resolution text.
    const auto label = g_mapResolutionName.find(static_cast<int32_t>(c.wResolution));
    set(nmConfResolution, label != g_mapResolutionName.end() ? label->second : L"");
}

// A rebuild keeps what the operator sees, by the conferences' keys: the list's keyed rows keep
// the row of a conference that stays, wherever it moves (a finger pressed on it, or dragging the
// list, goes on; an unfolded conference stays unfolded), and a view scrolled down keeps the row
// at its top where it was. Another filter or search text starts at the top (CBoundPlace).
void CAttendMeetLogic::UpdateConfList() {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    DuiLib::CTouchListUI* list = ConfList(pm);
    if (list == nullptr) return;
    const std::wstring search = AppFrame::GetControlText(pm, AttendMeetName(nmAttendSearch));
    m_vecOrderConf = m_services.GetOrderConfs();
    m_vecStartConf = m_services.GetStartConfs();
    // With a search text the rows come from the matches OnSearchEditChange gathered before calling
    // here; without one they are merged from both lists.
    if (!search.empty()) {
        m_vecShowConf = m_vecSearchConf;
    } else {
        m_vecShowConf.clear();
        // The second member is nKind: 0 for ongoing, 1 for booked. The filter, the state text and
        // the keys all rely on these values.
        for (const TUrlConfInfo& c : m_vecStartConf) m_vecShowConf.push_back({c, 0});
        for (const TUrlConfInfo& c : m_vecOrderConf) m_vecShowConf.push_back({c, 1});
    }
    // By name, byte by byte as unsigned values.
    std::sort(m_vecShowConf.begin(), m_vecShowConf.end(),
              [](const TShowConf& a, const TShowConf& b) {
                  // The size bounds the comparison for a name without a NUL. LetterRow's binary
                  // search depends on this order.
                  return std::strncmp(a.tInfo.achName, b.tInfo.achName, sizeof a.tInfo.achName) < 0;
              });
    // These pointers lead into m_vecShowConf, so they are taken only after it is filled and
    // sorted, and it must not change while rows are being bound.
    const std::vector<const TShowConf*> shown = Shown();
    AppFrame::IControlFactory* factory = AppFrame::IControlFactory::GetInstance();
    DuiLib::CRowBinder rows(
        [factory]() -> DuiLib::CControlUI* {
            return factory != nullptr ? factory->CreateControl(AttendMeetName(nmConfListItem))
                                      : nullptr;
        },
        [this, &shown](DuiLib::CControlUI* row, int entry) {
            const TShowConf* conf = shown[static_cast<size_t>(entry)];
            SetItemTexts(row, *conf);
            // The tag holds the record as it is now; the join finds it again by its key.
            row->SetTag(reinterpret_cast<win32::UINT_PTR>(conf));
            row->SetUserData(ShowConfKey(*conf));
        },
        [&shown](int entry) { return ConfKey(*shown[static_cast<size_t>(entry)]); });
    // The unfolded conference's row, while the list keeps it.
    DuiLib::CControlUI* unfolded = list->GetItemAt(m_nSelConfIndex);
    // If the list lets go of the unfolded row during the rebuild, the pointer is cleared, so the
    // index lookup below never uses a row that is gone.
    rows.SetRelease([&unfolded](DuiLib::CControlUI* row) {
        if (row == unfolded) unfolded = nullptr;
    });
    const int n = static_cast<int>(shown.size());
    // The place is remembered under filter and search text together: all conferences with the
    // search "abc" give "-1|abc", so changing either one counts as a different view.
    list->SetKeyedRows(rows, n,
                       m_confPlace.Next(std::to_wstring(m_nShowConfType) + L"|" + search, rows, n));
    // The unfolded row may have moved, so its index is read back after the rebuild; -1 means that
    // nothing is unfolded.
    m_nSelConfIndex = unfolded != nullptr ? list->GetItemIndex(unfolded) : -1;
}

bool CAttendMeetLogic::OnCreate(DuiLib::TNotifyUI& /*msg*/) {
    return PageOnCreate(GetPaintManager(), m_services);
}

// Fills the filter box. The order of the texts matters, because OnComboShowEx goes by position:
// all, ongoing, booked.
bool CAttendMeetLogic::OnInit(DuiLib::TNotifyUI& /*msg*/) {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    DuiLib::CControlUI* c = AppFrame::FindControl(pm, AttendMeetName(nmComboShowEx));
    auto* combo =
        c != nullptr ? static_cast<DuiLib::CComboUI*>(c->GetInterface(L"Combo")) : nullptr;
    AppFrame::IControlFactory* factory = AppFrame::IControlFactory::GetInstance();
    if (combo == nullptr || factory == nullptr) return true;
    for (const wchar_t* text : {L"全  部", L"会议中", L"预  约"}) {
        DuiLib::CControlUI* item = factory->CreateControl(AttendMeetName(nmComboItem));
        if (item == nullptr) continue;
        item->SetText(text);
        AppFrame::SetControlText(text, pm, L"ItemText", item);
        // The combo takes over an item it accepts; one it refuses still belongs to this code and
        // is deleted here.
        if (!combo->Add(item)) delete item;
    }
    return true;
}

// Turns the position into the nKind to show, with -1 for both kinds: position 1 gives 0, ongoing.
// An unknown position keeps the current filter, though the list is still rebuilt.
bool CAttendMeetLogic::OnComboShowEx(DuiLib::TNotifyUI& msg) {
    switch (msg.wParam) {
        case 0:
            m_nShowConfType = -1;
            break;
        case 1:
            m_nShowConfType = 0;
            break;
        case 2:
            m_nShowConfType = 1;
            break;
        default:
            break;
    }
    UpdateConfList();
    return true;
}

// The search box is emptied first, because UpdateConfList reads it and would otherwise go on
// showing the matches. The rebuild shows what the services hold at that moment.
bool CAttendMeetLogic::OnBtnRefresh(DuiLib::TNotifyUI& /*msg*/) {
    AppFrame::SetControlText(L"", GetPaintManager(), AttendMeetName(nmAttendSearch));
    RequestLists();
    UpdateConfList();
    return true;
}

// Searches the two lists as UpdateConfList last read them and leaves sorting and filtering to it.
// Old matches may stay when the text is empty, since UpdateConfList then ignores them.
bool CAttendMeetLogic::OnSearchEditChange(DuiLib::TNotifyUI& /*msg*/) {
    const std::wstring search =
        AppFrame::GetControlText(GetPaintManager(), AttendMeetName(nmAttendSearch));
    if (search.empty()) {
        UpdateConfList();
        return true;
    }
    m_vecSearchConf.clear();
    auto probe = [&](const TUrlConfInfo& c, int32_t nKind) {
        const std::wstring id = Wide(c.achConfId);
        // A conference without a name is matched by its number in the name's place; a named one
        // can be found by either.
        const std::wstring text = c.achName[0] != '\0' ? Wide(c.achName) : id;
        if (IsMatch(search, text) || (!id.empty() && IsMatch(search, id)))
            m_vecSearchConf.push_back({c, nKind});
    };
    for (const TUrlConfInfo& c : m_vecStartConf) probe(c, 0);
    for (const TUrlConfInfo& c : m_vecOrderConf) probe(c, 1);
    UpdateConfList();
    return true;
}

// Keeps the order of m_vecShowConf, so a position here is also the row's index in the list. The
// pointers hold only until that vector next changes.
std::vector<const TShowConf*> CAttendMeetLogic::Shown() const {
    std::vector<const TShowConf*> shown;
    for (const TShowConf& c : m_vecShowConf)
        if (m_nShowConfType == -1 || m_nShowConfType == c.nKind) shown.push_back(&c);
    return shown;
}

// Turns a letter number into a row: 1 is 'A' (64 + 1) and 26 is 'Z', while 0 or less means the
// top.
int CAttendMeetLogic::LetterRow(int n) const {
    if (n <= 0) return 0;
    const std::wstring letter(1, static_cast<wchar_t>(64 + n));
    const std::vector<const TShowConf*> shown = Shown();
    // Finds the first name not below the letter. With Alpha, Beta and Delta, n = 3 ('C') gives row
    // 2, Delta.
    const auto at = std::partition_point(shown.begin(), shown.end(), [&letter](const TShowConf* c) {
        return Wide(c->tInfo.achName) < letter;
    });
    // When every name sorts before the letter, the last row is the nearest; an empty list gives 0.
    if (at == shown.end()) return shown.empty() ? 0 : static_cast<int>(shown.size()) - 1;
    return static_cast<int>(at - shown.begin());
}

bool CAttendMeetLogic::OnLetterIndex(DuiLib::TNotifyUI& msg) {
    DuiLib::CTouchListUI* list = ConfList(GetPaintManager());
    if (list == nullptr) return false;
    list->ScrollToItem(LetterRow(static_cast<int>(msg.wParam)));
    return true;
}

// Keeps at most one conference unfolded: a click on the open one folds it, a click on another
// folds the open one first.
bool CAttendMeetLogic::OnConfItemClick(DuiLib::TNotifyUI& msg) {
    DuiLib::CControlUI* sender = msg.pSender;
    if (sender == nullptr || sender->GetInterface(L"ListContainerElement") == nullptr) return false;
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    const int p = static_cast<DuiLib::IListItemUI*>(sender->GetInterface(L"ListItem"))->GetIndex();
    if (m_nSelConfIndex == p) {
        Fold(pm, sender, false);
        m_nSelConfIndex = -1;
        return true;
    }
    DuiLib::CTouchListUI* list = ConfList(pm);
    // The remembered index is checked against the current count before the row is fetched.
    if (m_nSelConfIndex != -1 && list != nullptr && m_nSelConfIndex < list->GetCount())
        Fold(pm, list->GetItemAt(m_nSelConfIndex), false);
    Fold(pm, sender, true);
    m_nSelConfIndex = p;
    return true;
}

bool CAttendMeetLogic::OnRefreshConfList(DuiLib::WPARAM /*wParam*/, DuiLib::LPARAM /*lParam*/,
                                         bool& /*bHandled*/) {
    UpdateConfList();
    return true;
}

// The old timer is stopped before anything else, so a repeated login never leaves two running, and
// a wParam of 0 leaves none.
bool CAttendMeetLogic::OnCloudLoginInd(DuiLib::WPARAM wParam, DuiLib::LPARAM /*lParam*/,
                                       bool& /*bHandled*/) {
    if (g_nAttendMeetTimer != 0) win32::KillTimer(nullptr, g_nAttendMeetTimer);
    g_nAttendMeetTimer = 0;
    if (wParam == 0) return true;
    RequestLists();
    // Without a window the system ignores the id passed in and chooses its own, so the returned
    // value must be kept for KillTimer and for the check in AttendMeetTimerProc.
    g_nAttendMeetTimer = win32::SetTimer(nullptr, 0, kAttendMeetRefreshMs, &AttendMeetTimerProc);
    return true;
}

bool CAttendMeetLogic::OnDisconnect(DuiLib::WPARAM /*wParam*/, DuiLib::LPARAM /*lParam*/,
                                    bool& /*bHandled*/) {
    if (g_nAttendMeetTimer != 0) win32::KillTimer(nullptr, g_nAttendMeetTimer);
    g_nAttendMeetTimer = 0;
    m_nSelConfIndex = -1;
    // The rows go before the records, because their tags point into m_vecShowConf.
    if (DuiLib::CTouchListUI* list = ConfList(GetPaintManager())) list->RemoveAll();
    m_vecShowConf.clear();
    m_vecOrderConf.clear();
    m_vecStartConf.clear();
    return false;
}

// Updates one conference in place, without a rebuild. wParam names the list and runs opposite to
// nKind: here 0 is booked and 1 is ongoing. lParam is the position in that list.
bool CAttendMeetLogic::OnFreshSingleConfInfoNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam,
                                                bool& /*bHandled*/) {
    DuiLib::CTouchListUI* list = ConfList(GetPaintManager());
    if (list == nullptr) return true;
    const std::vector<TUrlConfInfo> from = wParam == 0   ? m_services.GetOrderConfs()
                                           : wParam == 1 ? m_services.GetStartConfs()
                                                         : std::vector<TUrlConfInfo>{};
    const auto at = static_cast<size_t>(lParam);
    // The sign is tested on lParam itself, as the cast has already made a negative value huge. Any
    // other wParam gives an empty list, so every position ends here.
    if (lParam < 0 || at >= from.size()) return true;
    const TUrlConfInfo& fresh = from[at];
    for (int i = 0; i < list->GetCount(); ++i) {
        DuiLib::CControlUI* item = list->GetItemAt(i);
        // The record is looked up by the row's key, so a row whose conference is no longer listed
        // is passed over.
        const TShowConf* shown = FindEntryByKey(m_vecShowConf, item->GetUserData(), ShowConfKey);
        if (shown == nullptr ||
            std::strncmp(shown->tInfo.achConfId, fresh.achConfId, sizeof fresh.achConfId) != 0)
            continue;
        TShowConf* last = nullptr;
        for (TShowConf& c : m_vecShowConf) {
            if (std::strncmp(c.tInfo.achConfId, fresh.achConfId, sizeof fresh.achConfId) != 0)
                continue;
            // Only the details are replaced; nKind stays, so the record remains under its filter.
            // Assigning in place moves no element, which keeps the other rows' tags pointing at
            // their records.
            c.tInfo = fresh;
            last = &c;
        }
        if (last != nullptr) {
            SetItemTexts(item, *last);
            item->SetTag(reinterpret_cast<win32::UINT_PTR>(last));
            item->SetUserData(ShowConfKey(*last));
        }
        return true;
    }
    return true;
}
