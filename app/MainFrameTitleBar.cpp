// The main frame's title bar: the page title and its image, the address-book title tabs, the
// back, exit and quit buttons, the message tip and the date and time.
#include "app/MainFrameLogic.h"

#include "app/MainFrameLogic_private.h"
#include "app/PageLinks.h"
#include "app/UIDataMgr.h"
#include "app/UIMsgDef.h"
#include "app/WindowNames.h"
#include "duilib/ControlUI.h"
#include "duilib/PaintManagerUI.h"
#include "protocol/msgprint.h"
#include "protocol/uimsgid.h"
#include "uiframe/ControlFunctions.h"
#include "win32/systime.h"

using namespace mainframe;

namespace {

struct TTitleRow {
    std::wstring_view strPage;
    TPageTitle tTitle;
};
// A page is looked up here by its exact window name. The main menu takes its titles from these
// rows too: MenuPageTitle adds two pages of its own and falls back to FramePageTitle for the rest,
// so a changed row shows in both places.
constexpr TTitleRow kTitles[] = {
    {L"ConfMsgDlg", {L"消息提示", L"res/title/imgMessage.png"}},
    {L"RegServiceDlg", {L"服务器设置", L"res/title/imgServer.png"}},
    // The call page keeps the title the menu opened it with when the frame restores it (back
    // from the editor or the message log), not the editor's icon.
    {L"AddrBookDlg", {L"呼叫", L"res/title/imgCall.png"}},
    {L"AddrEditDlg", {L"地址簿管理", L"res/title/imgAddrbook.png"}},
    {L"InviteDovDlg", {L"邀请会场", L"res/title/imgInvite.png"}},
    {L"ConfTempDlg", {L"会议模板", L"res/title/imgConfTemp.png"}},
    {L"ConfCtrlDlg", {L"会议管理", L"res/title/imgConfCtrl.png"}},
    {L"RoomControlDlg", {L"会场管理", L"res/title/imgRoomCtrl.png"}},
    {L"UserManagerDlg", {L"用户管理", L"res/title/imgUserManage.png"}},
    {L"UserDefinedDlg", {L"自定义设置", L"res/title/imgSelfSet.png"}},
    {L"ConfCallCfgDlg", {L"会议呼叫设置", L"res/title/imgConfTemp.png"}},
    {L"LocalRoomCfgDlg", {L"本会场设置", L"res/title/imgRoomCtrl.png"}},
    {L"SrcSelWatchDlg", {L"会议选看", L"res/title/imgSelWatch.png"}},
    {L"CenterControlDlg", {L"中控管理", L"res/title/imgCenterCtrl.png"}},
    {L"SysConfigDlg", {L"系统设置", L"res/title/imgSysCfg.png"}},
};

}  // namespace

// A page without a row gets an empty title, not an error; SetTitle then passes an empty text and
// an empty image name to the title controls.
TPageTitle FramePageTitle(std::wstring_view page) {
    for (const TTitleRow& row : kTitles)
        if (row.strPage == page) return row.tTitle;
    return {};
}

// Month and day are not padded: 2024, 3, 5 gives "2024-3-5". UpdateDateTime passes 16-bit fields,
// so the text stays within 17 characters and fits the buffer.
std::wstring FrameDateText(int year, int month, int day) {
    wchar_t text[32];
    std::swprintf(text, std::size(text), L"%d-%d-%d", year, month, day);
    return text;
}

// Both parts are padded to two digits, on the 24-hour clock that GetLocalTime reports: 9 and 5
// give "09:05".
std::wstring FrameTimeText(int hour, int minute) {
    wchar_t text[16];
    std::swprintf(text, std::size(text), L"%02d:%02d", hour, minute);
    return text;
}

void CMainFrameLogic::SetTitle(std::wstring_view page) {
    TPageTitle title = FramePageTitle(page);
    AppFrame::SetControlText(title.strTitle, GetPaintManager(), kStcTitleName);
    AppFrame::SetControlBkImage(title.strImage, GetPaintManager(), kStcTitleImg);
}

// Captions are set only for the two windows named here; showing the tabs for another window would
// keep the captions of the last one. The left tab is selected on hiding as well as on showing, so
// the tabs start from the left list the next time they appear.
void CMainFrameLogic::UpdateTitleTabs(std::wstring_view window, bool bShow) {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    if (bShow) {
        if (window == kWndAddrEditDlg) {
            AppFrame::SetControlText(L"本地地址簿", pm, kTitleTabLeft);
            AppFrame::SetControlText(L"在线地址簿", pm, kTitleTabRight);
        } else if (window == kWndInviteDovDlg) {
            AppFrame::SetControlText(L"地址簿", pm, kTitleTabLeft);
            AppFrame::SetControlText(L"其它", pm, kTitleTabRight);
        }
    }
    AppFrame::SetOptionSelected(true, pm, kTitleTabLeft);
    AppFrame::SetControlVisible(bShow, pm, kTitleTabLeft);
    AppFrame::SetControlVisible(bShow, pm, kTitleTabRight);
}

// Index 0 is the left tab and 1 the right. The current page decides what the tab switches; on a
// page other than these two, nothing happens.
void CMainFrameLogic::SelectTitleTab(int index) {
    std::wstring cur = CurPage();
    if (cur == kWndAddrEditDlg) {
        SelectTab(kWndAddrEditDlg, kAddrEditSlideTab, index);
        CallPageLink(PageLinks().SetAddrEditCurList, index);
    } else if (cur == kWndInviteDovDlg) {
        // The call page's list layout, in whichever of its windows holds it.
        SelectTab(kWndInviteDovDlg, kAddrBookLayout, index);
        SelectTab(kWndAddrBookDlg, kAddrBookLayout, index);
    }
}

bool CMainFrameLogic::OnTabTitleLeft(DuiLib::TNotifyUI& /*msg*/) {
    SelectTitleTab(0);
    return true;
}

bool CMainFrameLogic::OnTabTitleRight(DuiLib::TNotifyUI& /*msg*/) {
    SelectTitleTab(1);
    return true;
}

// Runs on each tick of the clock timer, through CALLBACK_TimerProc. The date is compared first and
// written only when it differs, while the time is written on every tick.
void CMainFrameLogic::UpdateDateTime() {
    win32::SYSTEMTIME now{};
    win32::GetLocalTime(&now);
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    std::wstring date = FrameDateText(now.wYear, now.wMonth, now.wDay);
    if (AppFrame::GetControlText(pm, L"lbDate") != date)
        AppFrame::SetControlText(date, pm, L"lbDate");
    AppFrame::SetControlText(FrameTimeText(now.wHour, now.wMinute), pm, L"lbTime");
}

// ---- buttons -----------------------------------------------------------------------------

bool CMainFrameLogic::OnBtnQuit(DuiLib::TNotifyUI& /*msg*/) {
    if (!m_services.ShowMessageBox(kFrameQuitQuestion, true)) return true;
    // The main menu installs this link and saves through its live instance, so the call has to
    // come before Quit.
    CallPageLink(PageLinks().SaveShortCutList);
    CMsgPrint::GetInstance()->PrintMsg(0, emPrintUI, "%s", "[CCommonInterface::ShutDownYol]");
    m_services.Quit();
    return true;
}

bool CMainFrameLogic::OnBtnExit(DuiLib::TNotifyUI& /*msg*/) {
    if (m_services.IsDesktopMode()) {
        // The link's loss resets the console (OnDisconnect).
        if (m_services.IsConnected()) m_services.Disconnect();
        return true;
    }
    // The frame is about to slide away, so the menu it covered for a tablet page is shown again
    // and the flag is cleared for the next opening.
    if (m_bTabletPage) {
        m_services.ShowWindow(kWndMainMenu, true);
        m_bTabletPage = false;
    }
    LeaveAllPages();
    m_services.SlideWindowScreenLeft(kWndZel, false);
    m_services.WantExit();
    return true;
}

bool CMainFrameLogic::OnBtnBack(DuiLib::TNotifyUI& /*msg*/) {
    const std::wstring cur = CurPage();
    // A control or settings page opened as a tablet page goes back to the main menu, and the whole
    // frame slides away with it. Opened otherwise, or in desktop mode, the same page takes the
    // ordinary way out through LeaveCurrentPage.
    if (m_bTabletPage && (cur == kWndCenterControlDlg || cur == kWndSysConfigDlg) &&
        !m_services.IsDesktopMode()) {
        m_bTabletPage = false;
        m_services.ShowWindow(kWndMainMenu, true);
        m_services.DoCase(kWndZel, kCaseShowDovManage);
        m_services.ShowWindow(cur, false);
        // No page is current from here on. The name in cur was copied at the top, so hiding the
        // window above did not depend on this.
        SetCurPage({});
        m_services.SlideWindowScreenLeft(kWndZel, false);
        return true;
    }
    // Only the child window is asked to hide; the current page is not changed here.
    if (cur == kWndTvWallChildDlg) {
        m_services.PostToAllWindows(UI_HIDE_CHILD_WINDOW_NTY, 0, 0);
        return true;
    }
    LeaveCurrentPage();
    return true;
}

bool CMainFrameLogic::OnContainerClick(DuiLib::TNotifyUI& /*msg*/) {
    CallPageLink(PageLinks().ClearScreenSel);
    return true;
}

// ---- the message tip ---------------------------------------------------------------------

bool CMainFrameLogic::OnShowMsgNotify(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    // With the message log already open there is nothing to point the operator to, so no tip
    // starts.
    if (CurPage() == kWndConfMsgDlg) return true;
    AppFrame::SetControlEnabled(true, GetPaintManager(), kBtnTipBg);
    // A further message during the blink changes nothing: StartTipTimer returns at once while its
    // timer runs.
    StartTipTimer();
    return true;
}

bool CMainFrameLogic::OnBtnTip(DuiLib::TNotifyUI& /*msg*/) {
    if (IsTipTimerRunning()) StopTip();
    // Has to run while CurPage still names the page beneath; SetCurPage below replaces it with the
    // log.
    KeepPageUnderLog();
    // The log has no title tabs; its back shows the page's again with the list they showed.
    AppFrame::SetControlVisible(false, GetPaintManager(), kTitleTabLeft);
    // Both tabs are hidden directly, not through UpdateTitleTabs, which would also select the left
    // tab and lose the operator's choice.
    AppFrame::SetControlVisible(false, GetPaintManager(), kTitleTabRight);
    SetTitle(kWndConfMsgDlg);
    m_services.DoCase(kWndZel, kCaseShowSubPage);
    SetCurPage(kWndConfMsgDlg);
    m_services.SlideWindowBottom(kWndConfMsgDlg, true);
    return true;
}

// Called on each blink tick. StartTipTimer sets m_bTipDown, so the first tick shows the down
// image, the second the normal one, and so on. The button hidden by StopTip comes back only with
// that first tick, one blink period after the start.
void CMainFrameLogic::ToggleTip() {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    AppFrame::SetControlVisible(true, pm, kBtnTip);
    AppFrame::SetControlBkImage(m_bTipDown ? kFrameTipDown : kFrameTipNormal, pm, kBtnTip);
    m_bTipDown = !m_bTipDown;
}

// The timer has to go along with the button, since the next ToggleTip would make it visible again.
// A tick already queued does no harm: StopTimer zeroes the stored id, so the procedure no longer
// matches it. Calling this with no blink running is fine, as the menu's message button does.
void CMainFrameLogic::StopTip() {
    StopTipTimer();
    AppFrame::SetControlVisible(false, GetPaintManager(), kBtnTip);
    AppFrame::SetControlEnabled(false, GetPaintManager(), kBtnTipBg);
}
