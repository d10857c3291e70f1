// The main frame's login: the login page filled from "conf.ini" and the automatic login at
// start (desktop mode), the login's answer, the two check boxes, and the reset of the whole
// console after a logout or a lost link.
#include "app/MainFrameLogic.h"

#include <optional>

#include "app/ConfIni.h"
#include "app/LoginLogic.h"
#include "app/MainFrameLogic_private.h"
#include "app/PageLinks.h"
#include "app/UIDataMgr.h"
#include "app/UIMsgDef.h"
#include "app/VersionText.h"
#include "app/WindowNames.h"
#include "duilib/PaintManagerUI.h"
#include "protocol/uimsgid.h"
#include "uiframe/ControlFunctions.h"
#include "win32/codepage.h"

using namespace mainframe;

// Fills the login page, then branches on nAutoLogin: 0 shows the page and waits for the operator,
// 1 tries the stored login, and another value returns with the edits filled and the page
// visibility untouched. The edits are filled first because OnConnectRsp later reads the address,
// user and password back from them to save the login.
void CMainFrameLogic::InitDesktop() {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    TConfLoginInfo login = ReadConfLoginInfo();
    AppFrame::SetControlText(login.strIp, pm, kEdIp);
    AppFrame::SetControlText(login.strUserName, pm, kEdUserName);
    AppFrame::SetControlText(login.strPassword, pm, kEdPassword);
    AppFrame::SetControlText(ReadConfSysName(), pm, L"lbSysName");
    AppFrame::SetControlText(
        std::wstring(kFrameVersionPrefix) + win32::Utf8ToWide(GetVersionText()), pm, L"version");
    if (login.nAutoLogin == 0) {
        // A stored password means the operator chose to keep it, so the box is ticked to match.
        if (!login.strPassword.empty()) AppFrame::SetOptionSelected(true, pm, kCheckRemPassWord);
        ShowLoginPage();
        return;
    }
    if (login.nAutoLogin != 1) return;
    bool bHaveBoxes = AppFrame::FindControl(pm, kCheckAutoLogin) != nullptr &&
                      AppFrame::FindControl(pm, kCheckRemPassWord) != nullptr;
    if (bHaveBoxes) AppFrame::SetOptionSelected(true, pm, kCheckAutoLogin);
    // A stored login the page itself would refuse is not tried: the operator sees it instead.
    TLoginInputCheck check = CheckLoginInput(login.strIp, login.strUserName, &login.strPassword);
    // Starting from a failure code lets a refused input take the same path as a Connect that did
    // not start: both end on the login page.
    uint32_t result = kLoginErrConnectFailed;
    if (check.emFault == EmLoginInputFault::none)
        result = m_services.Connect(check.dwIp, login.strUserName, login.strPassword);
    if (result != 0) {
        ShowLoginPage();
        return;
    }
    // A result of 0 only says the connect worker has started. The room page is shown ahead of the
    // answer; if that is a failure, OnConnectRsp calls ShowLoginPage, which undoes these four
    // steps.
    AppFrame::SetControlEnabled(false, pm, kBtnLogin);
    AppFrame::SetControlVisible(false, pm, kPageLogin);
    AppFrame::SetControlVisible(true, pm, kPageDovManage);
    m_services.ShowWindow(kWndMainMenu, true);
}

// Also enables the login button, since InitDesktop leaves it disabled while an attempt runs and
// the operator could not try again otherwise.
void CMainFrameLogic::ShowLoginPage() {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    AppFrame::SetControlVisible(true, pm, kPageLogin);
    AppFrame::SetControlVisible(false, pm, kPageDovManage);
    AppFrame::SetControlEnabled(true, pm, kBtnLogin);
    m_services.ShowWindow(kWndMainMenu, false);
}

bool CMainFrameLogic::OnConnectRsp(DuiLib::WPARAM wParam, DuiLib::LPARAM /*lParam*/,
                                   bool& /*bHandled*/) {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    bool bDesktop = CUIDataMgr::GetInstance()->m_bPcVersion != 0;
    // Only 1 counts as success; any other value goes to the failure branch, which in panel mode
    // changes nothing here.
    if (wParam == 1) {
        UpdateDateTime();
        StartClockTimers();
        // NOTE: in panel mode the tablet host made the login; the edits hold nothing of it.
        if (!bDesktop) return true;
        // Stays empty when the page has no auto-login box, so the writer can tell "no choice
        // offered" from "both boxes cleared".
        std::optional<TConfLoginChecks> checks;
        if (AppFrame::FindControl(pm, kCheckAutoLogin) != nullptr) {
            checks = TConfLoginChecks{AppFrame::IsOptionSelected(pm, kCheckAutoLogin),
                                      AppFrame::IsOptionSelected(pm, kCheckRemPassWord)};
        }
        // A settings file that cannot be written only forgets the login for the next start.
        (void)WriteConfLoginInfo(AppFrame::GetControlText(pm, kEdIp),
                                 AppFrame::GetControlText(pm, kEdUserName),
                                 AppFrame::GetControlText(pm, kEdPassword), checks);
        return true;
    }
    if (bDesktop) ShowLoginPage();
    return true;
}

// Keeps one rule together with OnCheckRemPassWord: automatic login needs a remembered password.
// Ticking this box ticks the other; clearing it leaves the other alone.
bool CMainFrameLogic::OnCheckAutoLogin(DuiLib::TNotifyUI& /*msg*/) {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    if (AppFrame::IsOptionSelected(pm, kCheckAutoLogin) &&
        AppFrame::FindControl(pm, kCheckRemPassWord) != nullptr)
        AppFrame::SetOptionSelected(true, pm, kCheckRemPassWord);
    return true;
}

// The other half of the rule: forgetting the password also clears automatic login, while ticking
// this box changes nothing else.
bool CMainFrameLogic::OnCheckRemPassWord(DuiLib::TNotifyUI& /*msg*/) {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    if (!AppFrame::IsOptionSelected(pm, kCheckRemPassWord) &&
        AppFrame::IsOptionSelected(pm, kCheckAutoLogin))
        AppFrame::SetOptionSelected(false, pm, kCheckAutoLogin);
    return true;
}

// Desktop mode only; in panel mode OnDovDisconnectNty does the posting.
bool CMainFrameLogic::OnDisconnect(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    if (CUIDataMgr::GetInstance()->m_bPcVersion != 0)
        m_services.PostToAllWindows(UI_DISCONNECT, 0, 0);
    return true;
}

bool CMainFrameLogic::OnCentreSleepNotify(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    if (CUIDataMgr::GetInstance()->m_bPcVersion != 0 && m_services.IsConnected())
        m_services.Disconnect();
    return true;
}

bool CMainFrameLogic::OnDisconnectClear(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    if (CUIDataMgr::GetInstance()->m_bPcVersion != 0) {
        // The password stays in its edit for the next login unless the settings say not to
        // remember it.
        if (ReadConfRemberPW() == 0) AppFrame::SetControlText(L"", pm, kEdPassword);
        ShowLoginPage();
    } else {
        m_services.ShowWindow(kWndZel, false);
    }
    UpdateTitleTabs({}, false);
    // Hides the whole set directly, because LeaveAllPages returns at once when no page is current.
    for (const wchar_t* page : kFramePageSet) m_services.ShowWindow(page, false);
    m_services.DoCase(kWndZel, kCaseShowDovManage);
    SelectTab(kWndAddrEditDlg, kAddrEditSlideTab, 0);
    SelectTab(kWndInviteDovDlg, kAddrBookLayout, 0);
    SelectTab(kWndAddrBookDlg, kAddrBookLayout, 0);
    StopTip();
    StopClockTimers();
    m_bTabletPage = false;
    // Cleared along with the current page, or FramePageUnder could later bring back a page from
    // the ended session from under the log.
    m_strPrevPage.clear();
    SetCurPage({});
    CallPageLink(PageLinks().SaveShortCutList);
    m_services.DoCase(kWndZel, kCaseNoErr);
    return true;
}
