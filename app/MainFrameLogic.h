// CMainFrameLogic: the frame around every page of the console, the logic of the start window
// "zel" (layout root "MainFrame"), bound before the login page's CLoginLogic.
//
// It owns the title bar (page title and icon, the address-book title tabs, back, exit and quit,
// the message tip, date, time, room name, system name and version), fills the login page from
// "conf.ini" and logs in by itself when a login was remembered, and switches between the login
// page, the room overview and the pages. The pages are windows of their own, created hidden at
// start (the page set) and slid in and out by name; the name of the page shown over the
// overview is CUIDataMgr's current page (empty while the overview shows).
//
// Two modes ("pcversion" of "system.xml"): desktop mode, where the operator logs in to a
// terminal from the login page, and panel mode, where the console runs beside the room's
// tablet host, which shows and hides "zel" by its notices.
//
// Timers: three thread timers of the UI thread sharing one procedure, process-wide (0 while
// stopped): the tip blink (500 ms), the clock (1000 ms, from a successful login to the next
// reset) and the one-shot refresh (2000 ms after a login).
//
// What the frame needs of the facades, the window manager, the message box and the event bus
// goes through the IMainFrameServices the logic factory hands it (app/MainFrameServices.h);
// calls into pages built elsewhere go through the page links (app/PageLinks.h). Its source is
// split along these seams: MainFrameLogic.cpp (the map, start, the conference's notices),
// MainFrameTitleBar.cpp (title bar, tip and clock), MainFrameLogin.cpp (login, automatic login
// and the reset after a logout), MainFramePanel.cpp (panel mode and the tablet host's notices)
// and MainFrameTimers.cpp (the thread timers). UI thread only.
#pragma once

#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "app/MainFrameServices.h"
#include "uiframe/NotifyUIImpl.h"
#include "uiframe/Singleton.h"

// Texts and names of the frame.
inline constexpr wchar_t kFrameQuitQuestion[] = L"是否确定要关闭系统";
inline constexpr wchar_t kFrameJoinQuestion[] = L"是否允许%s加入会议";
inline constexpr wchar_t kFrameDataConfEnded[] = L"数据会议结束";
inline constexpr wchar_t kFrameVersionPrefix[] = L"ZEL-Fz-V";
inline constexpr wchar_t kFrameTipNormal[] = L"res/public/tip_normal.png";
inline constexpr wchar_t kFrameTipDown[] = L"res/public/tip_down.png";
inline constexpr wchar_t kCaseShowSubPage[] = L"caseShowSubPage";
inline constexpr wchar_t kCaseShowDovManage[] = L"caseShowDovManage";
inline constexpr wchar_t kCaseShowConfCtrl[] = L"caseShowConfCtrl";
inline constexpr wchar_t kCaseNoErr[] = L"caseNoErr";
inline constexpr wchar_t kCaseVedioErr[] = L"caseVedioErr";

// Timer intervals.
inline constexpr unsigned kFrameTipBlinkMs = 500;
inline constexpr unsigned kFrameClockMs = 1000;
inline constexpr unsigned kFrameRefreshMs = 2000;

// The 19 windows of the page set, in creation order.
inline constexpr const wchar_t* kFramePageSet[] = {
    L"AddrBookDlg",  L"ConfTempDlg",     L"RegServiceDlg",  L"RoomControlDlg", L"ConfCtrlDlg",
    L"AddrEditDlg",  L"UserManagerDlg",  L"UserDefinedDlg", L"ConfCallCfgDlg", L"ConfMsgDlg",
    L"SysConfigDlg", L"LocalRoomCfgDlg", L"SrcSelWatchDlg", L"CalendarDlg",    L"CenterControlDlg",
    L"DualViewDlg",  L"AttendMeetDlg",   L"CreateConfDlg",  L"TemplateDlg",
};
static_assert(std::size(kFramePageSet) == 19);

// A page's title and title image; both empty for a page without one.
struct TPageTitle {
    std::wstring_view strTitle;
    std::wstring_view strImage;
};
TPageTitle FramePageTitle(std::wstring_view page);

// Which page lies under which (app/MainFramePages.cpp). A page is named as CUIDataMgr's current
// page names it; "InviteDovDlg" is the call page's window in its invite mode.
std::wstring_view FramePageWindow(std::wstring_view page);
// The page that a page was opened over and that comes back when it leaves, empty for the room
// overview: the settings menu under a settings page, the page that opened the address-book
// editor (the call page in either mode, or the settings menu), the conference panel under the
// TV wall's child page, and under the message log the page it was opened over (logPrevPage,
// empty when it was opened over the overview or from the main menu).
std::wstring FramePageUnder(std::wstring_view page, std::wstring_view logPrevPage);
// The windows on screen while cur is the current page: its own first, then each page under it.
std::vector<std::wstring> FramePagesOnScreen(std::wstring_view cur, std::wstring_view logPrevPage);
// Hides every page on screen but keep, the pages under the current page first (the editor with
// its form closed), then any other page of the page set that still shows: a page opened from
// the main menu takes the place of all of them.
void FrameHidePagesBut(IMainFrameServices& services, std::wstring_view keep,
                       std::wstring_view logPrevPage);

// The message-log text of a server reason: code, the room name when the reason names one.
// Empty for a code without text.
std::wstring QalReasonText(uint32_t dwReason, std::wstring_view room);
// True for the reasons that name a room (and are dropped without it).
bool QalReasonNamesRoom(uint32_t dwReason);
// The message-log text of a refused dual-stream view: code (not 0), lParam != 0 for a view of
// the shared screen.
std::wstring DualViewFailText(uint32_t dwCode, bool bView);
// "%d-%d-%d" of the date and "HH:MM" of the time.
std::wstring FrameDateText(int year, int month, int day);
std::wstring FrameTimeText(int hour, int minute);
// The text with its single "%s" replaced by the argument (which is never read as a format).
std::wstring FillRoomText(std::wstring_view pattern, std::wstring_view room);

// Where panel mode finds the tablet host: 127.0.0.1, port 60888 unless a test gives its own.
void SetTabletHostAddress(uint32_t dwIp, uint32_t dwPort);

class CMainFrameLogic : public AppFrame::CNotifyUIImpl,
                        public AutoUIFactory::Singleton<CMainFrameLogic> {
    APPFRAME_DECLARE_MSG_MAP()

public:
    explicit CMainFrameLogic(IMainFrameServices& services) : m_services(services) {}
    ~CMainFrameLogic() override;

    bool OnCreate(DuiLib::TNotifyUI& msg);
    bool OnInit(DuiLib::TNotifyUI& msg);
    bool OnBtnQuit(DuiLib::TNotifyUI& msg);
    bool OnBtnExit(DuiLib::TNotifyUI& msg);
    bool OnBtnBack(DuiLib::TNotifyUI& msg);
    bool OnBtnTip(DuiLib::TNotifyUI& msg);
    bool OnCheckAutoLogin(DuiLib::TNotifyUI& msg);
    bool OnCheckRemPassWord(DuiLib::TNotifyUI& msg);
    bool OnTabTitleLeft(DuiLib::TNotifyUI& msg);
    bool OnTabTitleRight(DuiLib::TNotifyUI& msg);
    bool OnContainerClick(DuiLib::TNotifyUI& msg);
    bool OnShowMsgNotify(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnConnectRsp(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnDisconnect(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnNuboShowCenterCtrlNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnNuboShowSysConfigNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnNuboShowDovManageNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnNuboHomeKeyNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnNuboShowDual(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnCentreSleepNotify(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnQalReasonInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnDovInfoNotify(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnJoinConfReqChair(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnWBConfStateNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnNewConfCallReq(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnNuboLoginInfoNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnDisplayChange(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnDovDisconnectNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnDisconnectClear(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnFreshConfChairManNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnSelfInspectionInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);

    // Shows (with the texts for the window) or hides the two title tabs; selects the left one.
    void UpdateTitleTabs(std::wstring_view window, bool bShow);
    // Stops the tip blinking: hides "BtnTip", disables "BtnTipBg" (also the main menu's
    // message button).
    void StopTip();
    // A page's own back or exit, or the settings menu's showing below the shorter address-book
    // editor over it: while the page is on screen (the current page or one under it) the
    // current page leaves as the title bar's back leaves it. False, with nothing done, when the
    // page is not on the frame's screen.
    bool LeavePage(std::wstring_view page);
    // The message log opens over the current page (the tip, the main menu's message button):
    // its back brings that page up again.
    void KeepPageUnderLog();

    // State, for the tests and the main menu.
    const std::wstring& GetPrevPage() const { return m_strPrevPage; }
    bool IsTabletPage() const { return m_bTabletPage; }
    static bool IsTipTimerRunning();
    static bool IsClockTimerRunning();
    static bool IsRefreshTimerRunning();

private:
    // Creates the page set hidden.
    void CreatePageSet();
    void InitDesktop();
    void InitPanel();
    // The login page in front with what it holds, over no menu.
    void ShowLoginPage();
    void SetTitle(std::wstring_view page);
    void SetCurPage(std::wstring_view page);
    std::wstring CurPage() const;
    void UpdateDateTime();
    void ToggleTip();
    static void StopClockTimers();
    void AddMsg(const std::wstring& text);
    // The title tab's list (0 or 1) in the address-book page that shows.
    void SelectTitleTab(int index);
    // Selects the item of a tab layout of another window (nothing when it is missing).
    void SelectTab(std::wstring_view window, std::wstring_view tab, int index);
    // A tablet host's page over the room overview, without the menu, with its title.
    void ShowTabletPage(std::wstring_view page);

    // Leaving pages (MainFramePages.cpp). The page comes up as the current page with its
    // title, image, title tabs and case when leaving goes; empty: the overview.
    void ComeBackTo(std::wstring_view page, std::wstring_view leaving);
    // Hides the pages of the page set that still show but are not on screen under the current
    // page, the leaving window (which slides out) aside.
    void HideLeftBehind(std::wstring_view leaving);
    // The title bar's back: the current page slides out and the page under it comes up.
    void LeaveCurrentPage();
    // Every page on screen goes and the overview comes up (panel mode's exit).
    void LeaveAllPages();

    // The timers (MainFrameTimers.cpp). The tip's blink starts with the next image tip_down
    // (nothing when it blinks already); the clock and the refresh start again.
    void StartTipTimer();
    static void StopTipTimer();
    void StartClockTimers();
    static void CALLBACK_TimerProc(win32::HWND hwnd, win32::UINT msg, win32::UINT_PTR id,
                                   win32::DWORD time);

    IMainFrameServices& m_services;

    std::wstring m_strPrevPage;
    bool m_bTipDown = true;  // the next tip image is tip_down
    bool m_bTabletPage = false;
};
