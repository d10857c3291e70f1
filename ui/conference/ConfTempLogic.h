// CConfTempLogic: the template call page, the child window "ConfTempDlg" of the main frame
// (layout "ConfTempLayout"). It lists the conference templates that the conference server
// registered with the room's registrar (the registrar's server aliases, as the terminal session
// keeps them), sorted by their pinyin initials, searchable and reachable by initial letter, and
// starts a template's conference with one touch: the terminal calls the template's alias, the
// notice "正在呼叫.." covers the page until the room is in the conference (the page slides
// away), the call ends with its reason, or 35 seconds pass.
//
// The list (ConfTempList.cpp) and the start (ConfTempStart.cpp) are one logic; its names are
// the rows of kConfTempNames, its services IConfTempServices (ConfTempServices.h).
//
// Timers: two win32 thread timers, the 8,000 ms refresh lock and the 35,000 ms start time-out,
// whose ids live in g_nConfTempRefreshTimer and g_nConfTempCallTimer (0 while stopped); one
// callback (ConfTempTimerProc) tells them apart. A timer is killed before it is started again.
//
// UI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/PageNames.h"
#include "protocol/qvxrecords.h"
#include "uiframe/NotifyUIImpl.h"
#include "uiframe/Singleton.h"
#include "win32/types.h"

class IConfTempServices;

enum EmConfTempName : uint8_t {
    nmConfTempDlg,
    nmConfTempLayout,
    nmConfTempList,
    nmConfTempListItem,
    nmConfTempName,
    nmBtnTmpCall,
    nmConfTempSearch,
    nmListIndex,
    nmConfTempRefresh,
    nmConfTempNotice,
    nmConfTempTip,
    nmConfTempNoticeBack,
    nmConfTempCount
};

inline constexpr TPageName kConfTempNames[] = {
    {nmConfTempDlg, EmPageNameKind::window, L"ConfTempDlg"},
    {nmConfTempLayout, EmPageNameKind::control, L"ConfTempLayout", L"Container"},
    {nmConfTempList, EmPageNameKind::control, L"ConfTempList", L"TouchList"},
    {nmConfTempListItem, EmPageNameKind::templ, L"ConfTempListItem"},
    {nmConfTempName, EmPageNameKind::control, L"ConfTempName", L"Label", L"ConfTempListItem"},
    {nmBtnTmpCall, EmPageNameKind::control, L"BtnTmpCall", L"Button", L"ConfTempListItem"},
    {nmConfTempSearch, EmPageNameKind::control, L"EdtSearch", L"Edit"},
    {nmListIndex, EmPageNameKind::control, L"ListIndex", L"LetterIndex"},
    {nmConfTempRefresh, EmPageNameKind::control, L"BtnRefresh", L"Button"},
    {nmConfTempNotice, EmPageNameKind::control, L"PageNotice", L"Container"},
    {nmConfTempTip, EmPageNameKind::control, L"LabelTip", L"Label", {}, L"PageNotice"},
    {nmConfTempNoticeBack, EmPageNameKind::control, L"BtnNoticeBack", L"Button", {}, L"PageNotice"},
};
static_assert(IsPageNameTable(kConfTempNames, nmConfTempCount));

constexpr std::wstring_view ConfTempName(EmConfTempName id) {
    return PageName(kConfTempNames, id);
}

inline constexpr uint32_t kConfTempRefreshLockMs = 8000;
inline constexpr uint32_t kConfTempStartTimeoutMs = 35000;

// The timers' ids; 0 while the timer is stopped.
extern win32::UINT_PTR g_nConfTempRefreshTimer;
extern win32::UINT_PTR g_nConfTempCallTimer;
void ConfTempTimerProc(win32::HWND hWnd, win32::UINT uMsg, win32::UINT_PTR id, win32::DWORD dwTime);

// The text on the notice for a call-end reason (an EmDovCallReason value); empty for 0 and 1.
std::wstring ConfTempHangupText(win32::WPARAM reason);

// What a template's call button keeps to find the template again when pressed: its alias (the
// template's id on the terminal) with its type (app/EntryKey.h).
std::wstring TempAliasKey(const TWQAlias& alias);

class CConfTempLogic : public AppFrame::CNotifyUIImpl,
                       public AutoUIFactory::Singleton<CConfTempLogic> {
    APPFRAME_DECLARE_MSG_MAP()
public:
    // The services are not owned and outlive the logic.
    explicit CConfTempLogic(IConfTempServices& services) : m_services(services) {}

    // Rebuilds the shown list from the whole list or the search hits, sorted by key.
    void UpdateTempList();
    // The 35,000 ms time-out of a start (its timer already stopped).
    void OnStartConfTimeout();

    bool OnCreate(DuiLib::TNotifyUI& msg);
    bool OnInit(DuiLib::TNotifyUI& msg);
    bool OnConfTempItemClick(DuiLib::TNotifyUI& msg);
    bool OnBtnRefresh(DuiLib::TNotifyUI& msg);
    bool OnBtnTmpCall(DuiLib::TNotifyUI& msg);
    bool OnBtnNoticeBack(DuiLib::TNotifyUI& msg);
    bool OnSearchEditChange(DuiLib::TNotifyUI& msg);
    bool OnLetterIndex(DuiLib::TNotifyUI& msg);
    bool OnRefreshConftempLst(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnDisconnect(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnConfStateNotify(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnHungupConfInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnEditSetFocus(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);

    // The refresh lock ran out: the button is usable again.
    void OnRefreshLockEnd();

    const std::vector<TWQAlias>& GetConfTemp() const { return m_vecConfTemp; }
    const std::vector<TWQAlias>& GetSearchTemp() const { return m_vecSearchTemp; }
    const std::vector<TWQAlias>& GetShowTemp() const { return m_vecShowTemp; }
    // The keys of m_vecShowTemp, element by element.
    const std::vector<std::wstring>& GetShowKeys() const { return m_vecShowKeys; }
    // The row the letter n (0 "#", 1 to 26 "A" to "Z") leads to in the shown list.
    int LetterRow(int n) const;

private:
    void StartTimer(win32::UINT_PTR& id, uint32_t ms);

    IConfTempServices& m_services;
    std::vector<TWQAlias> m_vecConfTemp;
    std::vector<TWQAlias> m_vecSearchTemp;
    std::vector<TWQAlias> m_vecShowTemp;
    std::vector<std::wstring> m_vecShowKeys;
};
