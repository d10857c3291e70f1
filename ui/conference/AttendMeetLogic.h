// CAttendMeetLogic: the join page, the child window "AttendMeetDlg" of the main frame (layout
// "AttendMeetLayout"). It lists the conference server's ongoing and booked conferences in one
// list sorted by name, narrowed by kind ("ComboShowEx"), by a search text or by initial letter;
// a tap unfolds a conference's details and its join button asks the server to bring the room
// in. The room's entry into the conference (the terminal's conference state) slides the page
// away. A conference that asks for its password opens the prompt "PasswordBoxDlg".
//
// The list (AttendMeetList.cpp) and the join (AttendMeetJoin.cpp) are one logic; its names are
// the rows of kAttendMeetNames, its services IAttendMeetServices (AttendMeetServices.h).
//
// The server client's conference record carries no kind: the page keeps, beside each
// conference it shows, which of the server's lists it came from (TShowConf).
//
// Timers: the 10,000 ms list refresh while the server login lasts, a win32 thread timer whose
// id lives in g_nAttendMeetTimer (0 while stopped); it is killed before it is started again.
//
// UI thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/PageNames.h"
#include "duilib/TouchListUI.h"
#include "serverclient/urlconfrecords.h"
#include "uiframe/NotifyUIImpl.h"
#include "uiframe/Singleton.h"
#include "win32/types.h"

class IAttendMeetServices;

enum EmAttendMeetName : uint8_t {
    nmAttendMeetDlg,
    nmAttendMeetLayout,
    nmComboShowEx,
    nmComboItem,
    nmAttendRefresh,
    nmBtnCancelJoin,
    nmAttendSearch,
    nmMeetListIndex,
    nmConfList,
    nmConfListItem,
    nmConfShowName,
    nmConfName,
    nmConfShowState,
    nmConfShowTime,
    nmConfTime,
    nmConfCreator,
    nmConfID,
    nmConfEncrypt,
    nmConfPara,
    nmConfResolution,
    nmBtnConfCall,
    nmCaseCalling,
    nmCaseNotCall,
    nmCaseListSel,
    nmCaseItemShowInfo,
    nmCaseListNoSel,
    nmCaseItemShowLabel,
    nmAttendMeetCount
};

inline constexpr TPageName kAttendMeetNames[] = {
    {nmAttendMeetDlg, EmPageNameKind::window, L"AttendMeetDlg"},
    {nmAttendMeetLayout, EmPageNameKind::control, L"AttendMeetLayout", L"Container"},
    {nmComboShowEx, EmPageNameKind::control, L"ComboShowEx", L"Combo"},
    {nmComboItem, EmPageNameKind::templ, L"ComboItem"},
    {nmAttendRefresh, EmPageNameKind::control, L"BtnRefresh", L"Button"},
    {nmBtnCancelJoin, EmPageNameKind::control, L"BtnCancelJoin", L"Button"},
    {nmAttendSearch, EmPageNameKind::control, L"EdtSearch", L"Edit"},
    {nmMeetListIndex, EmPageNameKind::control, L"MeetListIndex", L"LetterIndex"},
    {nmConfList, EmPageNameKind::control, L"ConfList", L"TouchList"},
    {nmConfListItem, EmPageNameKind::templ, L"ConfListItem"},
    {nmConfShowName, EmPageNameKind::control, L"ConfShowName", L"Label", L"ConfListItem"},
    {nmConfName, EmPageNameKind::control, L"ConfName", L"Label", L"ConfListItem"},
    {nmConfShowState, EmPageNameKind::control, L"ConfShowState", L"Label", L"ConfListItem"},
    {nmConfShowTime, EmPageNameKind::control, L"ConfShowTime", L"Label", L"ConfListItem"},
    {nmConfTime, EmPageNameKind::control, L"ConfTime", L"Label", L"ConfListItem"},
    {nmConfCreator, EmPageNameKind::control, L"ConfCreator", L"Label", L"ConfListItem"},
    {nmConfID, EmPageNameKind::control, L"ConfID", L"Label", L"ConfListItem"},
    {nmConfEncrypt, EmPageNameKind::control, L"ConfEncrypt", L"Label", L"ConfListItem"},
    {nmConfPara, EmPageNameKind::control, L"ConfPara", L"Label", L"ConfListItem"},
    {nmConfResolution, EmPageNameKind::control, L"ConfResolution", L"Label", L"ConfListItem"},
    {nmBtnConfCall, EmPageNameKind::control, L"BtnConfCall", L"Button", L"ConfListItem"},
    {nmCaseCalling, EmPageNameKind::uicase, L"caseCalling"},
    {nmCaseNotCall, EmPageNameKind::uicase, L"caseNotCall"},
    {nmCaseListSel, EmPageNameKind::uicase, L"caseListSel"},
    {nmCaseItemShowInfo, EmPageNameKind::uicase, L"caseItemShowInfo"},
    {nmCaseListNoSel, EmPageNameKind::uicase, L"caseListNoSel"},
    {nmCaseItemShowLabel, EmPageNameKind::uicase, L"caseItemShowLabel"},
};
static_assert(IsPageNameTable(kAttendMeetNames, nmAttendMeetCount));

constexpr std::wstring_view AttendMeetName(EmAttendMeetName id) {
    return PageName(kAttendMeetNames, id);
}

// The conference password prompt (its own page), opened modally by this one.
inline constexpr std::wstring_view kPasswordBoxDlg = L"PasswordBoxDlg";

inline constexpr uint32_t kAttendMeetRefreshMs = 10000;

// The list-refresh timer's id; 0 while it is stopped.
extern win32::UINT_PTR g_nAttendMeetTimer;
void AttendMeetTimerProc(win32::HWND hWnd, win32::UINT uMsg, win32::UINT_PTR id,
                         win32::DWORD dwTime);
// Resolution labels by code (filled by every construction of the logic; a present code keeps
// its label).
extern std::map<int32_t, std::wstring> g_mapResolutionName;
// The conference that asks for a password, and the requests since the last join was sent;
// read by the password prompt (it shows its wrong-password line above 1).
extern std::wstring g_strPasswordConfName;
extern int32_t g_nPasswordReqCount;

// One conference of the list with the server list it came from (1 booked, 0 ongoing).
struct TShowConf {
    TUrlConfInfo tInfo;
    int32_t nKind;
};

// What a conference's item keeps to find it again when it is acted on (its join button): its
// list and its number (app/EntryKey.h).
std::wstring ShowConfKey(const TShowConf& conf);

// The time text of a conference item from its start and end texts.
std::wstring AttendMeetTimeText(const char* szStart, const char* szEnd);

class CAttendMeetLogic : public AppFrame::CNotifyUIImpl,
                         public AutoUIFactory::Singleton<CAttendMeetLogic> {
    APPFRAME_DECLARE_MSG_MAP()
public:
    // The services are not owned and outlive the logic.
    explicit CAttendMeetLogic(IAttendMeetServices& services);

    // Rebuilds "ConfList" from the server's lists (or the last search hits).
    void UpdateConfList();

    bool OnCreate(DuiLib::TNotifyUI& msg);
    bool OnInit(DuiLib::TNotifyUI& msg);
    bool OnConfItemClick(DuiLib::TNotifyUI& msg);
    bool OnComboShowEx(DuiLib::TNotifyUI& msg);
    bool OnBtnRefresh(DuiLib::TNotifyUI& msg);
    bool OnBtnConfCall(DuiLib::TNotifyUI& msg);
    bool OnBtnCancelJoin(DuiLib::TNotifyUI& msg);
    bool OnSearchEditChange(DuiLib::TNotifyUI& msg);
    bool OnLetterIndex(DuiLib::TNotifyUI& msg);
    bool OnDisconnect(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnHungupConfInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnConfStateNotify(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnRefreshConfList(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnJoinConfNotify(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnCloudLoginInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnFreshSingleConfInfoNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnEnterPasswordReq(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);

    // Asks the server for both lists (the timer's work).
    // bPeriodic: the page's timer asks, not the operator.
    void RequestLists(bool bPeriodic = false);

    int32_t GetSelConfIndex() const { return m_nSelConfIndex; }
    int32_t GetShowConfType() const { return m_nShowConfType; }
    const std::vector<TShowConf>& GetShowConf() const { return m_vecShowConf; }
    const std::vector<TShowConf>& GetSearchConf() const { return m_vecSearchConf; }
    const TUrlConfInfo& GetJoinConf() const { return m_tJoinConf; }
    // The list position the letter n (0 "#", 1 to 26 "A" to "Z") scrolls to.
    int LetterRow(int n) const;

private:
    void SetItemTexts(DuiLib::CControlUI* item, const TShowConf& conf);
    // The conferences the list shows (those passing the kind filter), in list order.
    std::vector<const TShowConf*> Shown() const;

    IAttendMeetServices& m_services;
    int32_t m_nSelConfIndex = -1;
    // What "ConfList" keeps at a rebuild: its place while the kind filter and search text stay.
    DuiLib::CBoundPlace m_confPlace;
    int32_t m_nShowConfType = -1;
    std::vector<TShowConf> m_vecShowConf;
    std::vector<TShowConf> m_vecSearchConf;
    std::vector<TUrlConfInfo> m_vecOrderConf;
    std::vector<TUrlConfInfo> m_vecStartConf;
    TUrlConfInfo m_tJoinConf{};
    // This page's own join waits for the server's answer (the call page joins rooms too).
    bool m_bJoinPending = false;
};
