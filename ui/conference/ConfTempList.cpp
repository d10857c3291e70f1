// The template call page's list: where the templates come from, their order, the search, the
// letter index and the refresh.
#include <algorithm>
#include <cstring>
#include <numeric>
#include <string_view>

#include "app/EntryKey.h"
#include "app/HZPYSearch.h"
#include "app/LogicRegistry.h"
#include "app/PageHandlers.h"
#include "app/UIMsgDef.h"
#include "duilib/ControlUI.h"
#include "duilib/EditUI.h"
#include "duilib/TouchListUI.h"
#include "protocol/uimsgid.h"
#include "ui/conference/ConfStartNotice.h"
#include "ui/conference/ConfTempLogic.h"
#include "ui/conference/ConfTempServices.h"
#include "uiframe/AppFrame.h"
#include "uiframe/ControlFunctions.h"
#include "win32/codepage.h"
#include "win32/window.h"

ZEL_PROVIDE_PAGE(CConfTempLogic, CConfTempServices)

win32::UINT_PTR g_nConfTempRefreshTimer = 0;
// The timers have no window, so the system picks their ids and the callback tells them apart by
// these globals. 0 means that the timer is not running.
win32::UINT_PTR g_nConfTempCallTimer = 0;

namespace {

std::string_view AliasText(const TWQAlias& alias) {
    // The length is bounded by the array, so a name that fills it without a terminator is still
    // read correctly. The view points into the alias, which must outlive it.
    return {alias.m_abyAlias, strnlen(alias.m_abyAlias, sizeof alias.m_abyAlias)};
}

DuiLib::CTouchListUI* TempList(DuiLib::CPaintManagerUI* pm) {
    DuiLib::CControlUI* c = AppFrame::FindControl(pm, ConfTempName(nmConfTempList));
    return c != nullptr ? static_cast<DuiLib::CTouchListUI*>(c->GetInterface(L"TouchList"))
                        : nullptr;
}

}  // namespace

std::wstring TempAliasKey(const TWQAlias& alias) {
    // The type is part of the key, so equal names of different types stay apart. Records equal in
    // both share one key.
    return EntryKey({std::to_string(static_cast<int>(alias.m_byType)), AliasText(alias)});
}

void ConfTempTimerProc(win32::HWND /*hWnd*/, win32::UINT /*uMsg*/, win32::UINT_PTR id,
                       win32::DWORD /*dwTime*/) {
    CConfTempLogic* logic = CConfTempLogic::GetInstance();
    // A timer message already queued when its timer was killed can still arrive. Its id then no
    // longer matches a global, and it is ignored.
    if (id != 0 && id == g_nConfTempRefreshTimer) {
        win32::KillTimer(nullptr, id);
        // System timers repeat, so the timer is killed to make it fire once. The global is cleared
        // before the page is called, so that a timer started from the handler would keep its new
        // id.
        g_nConfTempRefreshTimer = 0;
        if (logic != nullptr) logic->OnRefreshLockEnd();
    } else if (id != 0 && id == g_nConfTempCallTimer) {
        win32::KillTimer(nullptr, id);
        g_nConfTempCallTimer = 0;
        if (logic != nullptr) logic->OnStartConfTimeout();
    }
}

APPFRAME_BEGIN_MSG_MAP(CConfTempLogic)
MSG_NOTIFY(L"windowcreate", ConfTempName(nmConfTempLayout), OnCreate)
MSG_NOTIFY(L"windowinit", ConfTempName(nmConfTempLayout), OnInit)
MSG_NOTIFY(L"itemselect", ConfTempName(nmConfTempList), OnConfTempItemClick)
MSG_NOTIFY(L"click", ConfTempName(nmConfTempRefresh), OnBtnRefresh)
MSG_NOTIFY(L"click", ConfTempName(nmBtnTmpCall), OnBtnTmpCall)
MSG_NOTIFY(L"click", ConfTempName(nmConfTempNoticeBack), OnBtnNoticeBack)
MSG_NOTIFY(L"textchanged", ConfTempName(nmConfTempSearch), OnSearchEditChange)
MSG_WNDMSG(UI_REFRESH_CONFTEMP_LIST, OnRefreshConftempLst)
MSG_WNDMSG(UI_DISCONNECT, OnDisconnect)
MSG_WNDMSG(UI_CONF_STATE_NTY, OnConfStateNotify)
MSG_WNDMSG(UI_HUNGUP_CONF_IND, OnHungupConfInd)
MSG_WNDMSG(DuiLib::UI_EDIT_SET_FOCUS, OnEditSetFocus)
MSG_NOTIFY(L"letterindexclk", ConfTempName(nmListIndex), OnLetterIndex)
APPFRAME_END_MSG_MAP()

void CConfTempLogic::StartTimer(win32::UINT_PTR& id, uint32_t ms) {
    // A running timer is stopped first: a second start must not orphan it.
    if (id != 0) win32::KillTimer(nullptr, id);
    // With no window the id argument is ignored and a new id is returned. A failed start returns
    // 0, which reads as not running.
    id = win32::SetTimer(nullptr, 0, ms, &ConfTempTimerProc);
}

void CConfTempLogic::UpdateTempList() {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    // The text in the search box, not the number of matches, picks the source: a search without a
    // match shows an empty list rather than all templates.
    const bool bSearching = !AppFrame::GetControlText(pm, ConfTempName(nmConfTempSearch)).empty();
    const std::vector<TWQAlias>& from = bSearching ? m_vecSearchTemp : m_vecConfTemp;
    // The keys are computed once per rebuild and kept beside the records.
    std::vector<std::wstring> keys;
    keys.reserve(from.size());
    for (const TWQAlias& alias : from) keys.push_back(GetPinyinInitials(AliasText(alias)));
    // Indices are sorted instead of records, so keys and records stay paired. Keys C, A, B give
    // the order 1, 2, 0, and the rows follow it. Records with equal keys come in no particular
    // order, as std::sort is not stable.
    std::vector<size_t> order(from.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::sort(order.begin(), order.end(),
              [&keys](size_t a, size_t b) { return keys[a] < keys[b]; });
    // The rows point into m_vecShowTemp: they go before it changes.
    DuiLib::CTouchListUI* list = TempList(pm);
    if (list != nullptr) list->RemoveAll();
    std::vector<TWQAlias> show;
    std::vector<std::wstring> showKeys;
    show.reserve(order.size());
    showKeys.reserve(order.size());
    for (size_t i : order) {
        show.push_back(from[i]);
        // The keys may be moved out only now, because the sort's comparison reads them.
        showKeys.push_back(std::move(keys[i]));
    }
    m_vecShowTemp = std::move(show);
    // Runs parallel to m_vecShowTemp and stays sorted: LetterRow does its binary search on it.
    m_vecShowKeys = std::move(showKeys);
    if (list == nullptr) return;
    AppFrame::IControlFactory* factory = AppFrame::IControlFactory::GetInstance();
    if (factory == nullptr) return;
    // Iterates by reference because the address of the element itself goes into the button's tag.
    // A copy would leave the tag pointing at a dead local.
    for (TWQAlias& alias : m_vecShowTemp) {
        DuiLib::CControlUI* row = factory->CreateControl(ConfTempName(nmConfTempListItem));
        if (row == nullptr) continue;
        if (!list->Add(row)) {
            delete row;
            continue;
        }
        AppFrame::SetControlText(win32::GbkToWide(AliasText(alias)), pm,
                                 ConfTempName(nmConfTempName), row);
        if (DuiLib::CControlUI* call = AppFrame::FindControl(pm, ConfTempName(nmBtnTmpCall), row)) {
            // The tag holds the record as it is now; the call finds it again by its key.
            call->SetTag(reinterpret_cast<win32::UINT_PTR>(&alias));
            call->SetUserData(TempAliasKey(alias));
        }
    }
}

bool CConfTempLogic::OnCreate(DuiLib::TNotifyUI& /*msg*/) {
    return PageOnCreate(GetPaintManager(), m_services);
}

bool CConfTempLogic::OnInit(DuiLib::TNotifyUI& /*msg*/) {
    AppFrame::SetControlVisible(false, GetPaintManager(), ConfTempName(nmConfTempNotice));
    return true;
}

bool CConfTempLogic::OnConfTempItemClick(DuiLib::TNotifyUI& /*msg*/) {
    return false;
}

bool CConfTempLogic::OnBtnRefresh(DuiLib::TNotifyUI& /*msg*/) {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    // The lists arrive as notices; the refresh is asked for whether or not it goes.
    (void)m_services.ReqRegInfo();
    AppFrame::SetControlEnabled(false, pm, ConfTempName(nmConfTempRefresh));
    // The button stays locked until the new list arrives or this timer runs out, whichever is
    // first, so a lost answer cannot lock it for good.
    StartTimer(g_nConfTempRefreshTimer, kConfTempRefreshLockMs);
    // An empty search box makes the rebuild below take the full list, which still holds the old
    // records until UI_REFRESH_CONFTEMP_LIST comes.
    if (!AppFrame::GetControlText(pm, ConfTempName(nmConfTempSearch)).empty())
        AppFrame::SetControlText(L"", pm, ConfTempName(nmConfTempSearch));
    UpdateTempList();
    return false;
}

void CConfTempLogic::OnRefreshLockEnd() {
    AppFrame::SetControlEnabled(true, GetPaintManager(), ConfTempName(nmConfTempRefresh));
}

bool CConfTempLogic::OnSearchEditChange(DuiLib::TNotifyUI& /*msg*/) {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    if (AppFrame::FindControl(pm, ConfTempName(nmConfTempSearch)) == nullptr) return false;
    const std::wstring search = AppFrame::GetControlText(pm, ConfTempName(nmConfTempSearch));
    // Cleared before the test, so emptying the box also drops the previous matches. They are
    // copies of the records, not references into m_vecConfTemp.
    m_vecSearchTemp.clear();
    if (!search.empty()) {
        for (const TWQAlias& alias : m_vecConfTemp)
            if (IsMatch(search, win32::GbkToWide(AliasText(alias))))
                m_vecSearchTemp.push_back(alias);
    }
    UpdateTempList();
    return false;
}

bool CConfTempLogic::OnRefreshConftempLst(DuiLib::WPARAM /*wParam*/, DuiLib::LPARAM /*lParam*/,
                                          bool& /*bHandled*/) {
    AppFrame::SetControlEnabled(true, GetPaintManager(), ConfTempName(nmConfTempRefresh));
    // The answer ends the lock early, so the timer has nothing left to do. The 0 tells StartTimer
    // that there is none to stop.
    if (g_nConfTempRefreshTimer != 0) {
        win32::KillTimer(nullptr, g_nConfTempRefreshTimer);
        g_nConfTempRefreshTimer = 0;
    }
    m_vecConfTemp = m_services.GetQalRegList();
    UpdateTempList();
    return true;
}

bool CConfTempLogic::OnDisconnect(DuiLib::WPARAM /*wParam*/, DuiLib::LPARAM /*lParam*/,
                                  bool& /*bHandled*/) {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    AppFrame::SetControlText(L"", pm, ConfTempName(nmConfTempSearch));
    AppFrame::SetControlVisible(false, pm, ConfTempName(nmConfTempNotice));
    AppFrame::SetControlText(kNoticeCalling, pm, ConfTempName(nmConfTempTip));
    m_vecConfTemp.clear();
    m_vecSearchTemp.clear();
    m_vecShowTemp.clear();
    AppFrame::SetControlEnabled(true, pm, ConfTempName(nmConfTempRefresh));
    // Both sources are empty by now, so this rebuild removes the rows and empties m_vecShowKeys,
    // after which LetterRow gives 0.
    UpdateTempList();
    return true;
}

bool CConfTempLogic::OnEditSetFocus(DuiLib::WPARAM /*wParam*/, DuiLib::LPARAM /*lParam*/,
                                    bool& /*bHandled*/) {
    return PageOnEditSetFocus(m_services);
}

// Finds the row a letter leads to by binary search, so m_vecShowKeys must be in the order
// UpdateTempList gives it. Index 1 is A (64 + 1) and 26 is Z; 0 and below mean the top of the
// list.
int CConfTempLogic::LetterRow(int n) const {
    if (n <= 0) return 0;
    const std::wstring letter(1, static_cast<wchar_t>(64 + n));
    size_t low = 0;
    size_t high = m_vecShowKeys.size();
    size_t at = 0;
    bool bExact = false;
    while (low < high) {
        const size_t mid = (low + high) / 2;
        // A single letter sorts before longer keys that begin with it. For C in BJ, CD, CS, DL the
        // probes are CS, CD and BJ, and the search ends at row 1, CD.
        const int cmp = letter.compare(m_vecShowKeys[mid]);
        if (cmp == 0) {
            at = mid;
            bExact = true;
            break;
        }
        if (cmp < 0) {
            high = mid;
        } else {
            low = mid + 1;
        }
    }
    // Without an exact hit, low is the first key greater than the letter, so a letter that begins
    // no key leads to the next one that follows it.
    if (!bExact) at = low;
    // A letter after every key leads to the last row, not one past it.
    if (!m_vecShowKeys.empty() && at >= m_vecShowKeys.size()) at = m_vecShowKeys.size() - 1;
    return static_cast<int>(at);
}

bool CConfTempLogic::OnLetterIndex(DuiLib::TNotifyUI& msg) {
    DuiLib::CTouchListUI* list = TempList(GetPaintManager());
    if (list == nullptr) return false;
    list->ScrollToItem(LetterRow(static_cast<int>(msg.wParam)));
    return true;
}
