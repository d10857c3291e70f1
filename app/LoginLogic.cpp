/*
 * Runs the login page from typed input to the outcome of the connection. Clicks and Enter end in
 * OnBtnLogin, which checks the fields, disables the button and asks the services to connect. The
 * result arrives later as a window message, and the handlers for it enable the button again and
 * show or hide the edits. The button's enabled state thus marks whether a login is under way, and
 * every path that ends an attempt has to restore it.
 */
#include "app/LoginLogic.h"

#include <cstdio>

#include "app/LogicRegistry.h"
#include "app/LoginServices.h"
#include "app/UIMsgDef.h"
#include "app/ConfIni.h"
#include "app/UIUtility.h"
#include "duilib/ControlUI.h"
#include "duilib/EditUI.h"
#include "protocol/uimsgid.h"
#include "uiframe/ControlFunctions.h"
#include "win32/messages.h"
#include "win32/window.h"

// Runs at static initialisation. The class name must be listed in kLogicClassNames, otherwise
// nothing is recorded for the page.
ZEL_PROVIDE_PAGE(CLoginLogic, CLoginServices)

namespace {

// The message map below repeats some of these names as literals, so renaming a control means
// changing both places.
constexpr std::wstring_view kBtnLogin = L"BtnLogin";
constexpr std::wstring_view kEdIp = L"EdIp";
constexpr std::wstring_view kEdUserName = L"EdUserName";
constexpr std::wstring_view kEdPassword = L"EdPassword";
constexpr std::wstring_view kPageLogin = L"PageLogin";
constexpr std::wstring_view kPageDovManage = L"PageDovManage";
constexpr std::wstring_view kLbSysName = L"lbSysName";
constexpr std::wstring_view kMainMenu = L"MainMenu";

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

bool IsValidIpString(std::string_view text) {
    if (text.size() < 7 || text.size() > 15) return false;
    if (text.front() == '.' || text.front() == '0' || text.back() == '.') return false;
    if (text.starts_with("255")) return false;
    int dots = 0;
    int digits = 0;
    int value = 0;
    for (char c : text) {
        if (c == '.') {
            if (digits == 0) return false;  // ".." (a leading dot is refused above)
            ++dots;
            digits = 0;
            value = 0;
            continue;
        }
        if (!IsDigit(c)) return false;
        // Counting digits refuses a part like "0001", which the value check alone would let
        // through.
        if (++digits > 3) return false;
        value = value * 10 + (c - '0');
        // Checked after each digit: the part "300" goes 3, 30, 300 and is refused at its last
        // digit.
        if (value > 255) return false;
    }
    // No part can be empty here, since leading, doubled and trailing dots are already refused, so
    // three dots mean four parts.
    return dots == 3;
}

TLoginInputCheck CheckLoginInput(std::wstring_view strIp, std::wstring_view strUser,
                                 const std::wstring* pPassword) {
    TLoginInputCheck check;
    // Only ASCII digits and dots can pass, so a character outside ASCII refuses the text just as
    // its ANSI form would.
    std::string ansi;
    // The flag is needed because the cast below keeps only the low byte: U+0131 would become 0x31,
    // the digit "1", and pass as part of an address.
    bool bAscii = true;
    for (wchar_t c : strIp) {
        if (c < 0 || c > 0x7F) bAscii = false;
        ansi.push_back(static_cast<char>(c));
    }
    if (!bAscii || !IsValidIpString(ansi)) {
        check.emFault = EmLoginInputFault::address;
        check.strText = kLoginBadAddress;
        check.strControl = kEdIp;
        return check;
    }
    // Converted only after the text has passed the check. The field is also filled when the user
    // or password is then refused, so callers must look at emFault first.
    check.dwIp = IpTextToHostOrder(strIp);
    if (strUser.empty()) {
        check.emFault = EmLoginInputFault::user;
        check.strText = kLoginEmptyUser;
        check.strControl = kEdUserName;
        return check;
    }
    if (pPassword != nullptr && pPassword->empty()) {
        check.emFault = EmLoginInputFault::password;
        check.strText = kLoginEmptyPassword;
        check.strControl = kEdPassword;
        return check;
    }
    return check;
}

std::wstring LoginResultText(uint32_t errorCode, std::string_view user, const TLoginRet& ret) {
    switch (errorCode) {
        case kLoginErrBadPassword:
            return L"登录失败:用户名或密码错误";
        case kLoginErrBadPasswordTries: {
            if (user == kLoginSuperAdmin) return L"登录失败:用户名或密码错误";
            // The remaining tries as the terminal counts them; a count past the lock reads as 0.
            int left = static_cast<int>(ret.m_byLockNumber) - static_cast<int>(ret.m_byNumber);
            // The subtraction is done in int, so a lock number of 5 with 6 tries counted gives -1
            // and shows 0, while 5 with 3 shows 2.
            if (left < 0) left = 0;
            wchar_t text[128];
            std::swprintf(text, std::size(text),
                          L"登录失败:用户名或密码错误,还有%d次输入机会,否则将会锁定登录", left);
            return text;
        }
        case kLoginErrUserLimit:
            return L"登录失败:达到用户登录上限";
        case kLoginErrAlreadyLoggedIn:
            return L"登录失败:用户已经登录";
        case kLoginErrPreparing:
            return L"登录失败:系统正在准备";
        case kLoginErrLocked:
            return L"登录失败:账号被锁定";
        case kLoginErrConnectFailed:
            return L"登录失败:网络连接失败";
        default:
            return L"登录失败";
    }
}

APPFRAME_BEGIN_MSG_MAP(CLoginLogic)
MSG_NOTIFY(L"click", L"BtnLogin", OnBtnLogin)
MSG_NOTIFY(L"return", L"EdPassword", OnBtnLogin)
MSG_NOTIFY(L"return", L"EdUserName", OnBtnLogin)
MSG_NOTIFY(L"return", L"EdIp", OnBtnLogin)
MSG_NOTIFY(L"textchanged", L"EdUserName", OnEdUserNameTextChange)
MSG_WNDMSG(UI_CONNECT_INS_RSP, OnConnectInsRsp)
MSG_WNDMSG(UI_CONNECT_RSP, OnConnectRsp)
MSG_WNDMSG(UI_DOV_LOGIN_TIMEOUT, OnDovLoginTimeOut)
MSG_WNDMSG(UI_QAL_GRAB_LOGIN, OnQalGrabLogin)
MSG_WNDMSG(UI_DISCONNECT, OnDisconnect)
APPFRAME_END_MSG_MAP()

DuiLib::LRESULT CLoginLogic::PreMessageHandler(const win32::MSG* pMsg) {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    // Only Enter sent to the paint window itself is looked at; a key message for another window is
    // left alone.
    if (pMsg == nullptr || pm == nullptr || pMsg->message != win32::WM_KEYDOWN ||
        pMsg->wParam != win32::VK_RETURN || pMsg->hwnd != pm->GetPaintWindow())
        return 0;
    DuiLib::CControlUI* focus = pm->GetFocus();
    if (focus == nullptr ||
        (focus->GetName() != L"CheckAutoLogin" && focus->GetName() != L"CheckRemPassWord"))
        return 0;
    if (DuiLib::CControlUI* button = AppFrame::FindControl(pm, kBtnLogin)) button->Activate();
    // Returned for Enter on either check box, even when the button was not found.
    return 1;
}

void CLoginLogic::ReadSysName() {
    AppFrame::SetControlText(ReadConfSysName(), GetPaintManager(), kLbSysName);
}

void CLoginLogic::ShowEdits(bool bShow) {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    AppFrame::SetControlVisible(bShow, pm, kEdPassword);
    AppFrame::SetControlVisible(bShow, pm, kEdUserName);
    AppFrame::SetControlVisible(bShow, pm, kEdIp);
}

void CLoginLogic::FocusEdit(std::wstring_view name) {
    DuiLib::CControlUI* edit = AppFrame::FindControl(GetPaintManager(), name);
    if (edit == nullptr) return;
    // Focus is set on whatever control has the name; the selection below applies only if it offers
    // the "Edit" interface.
    edit->SetFocus();
    // The operator retypes the refused field: its whole text is selected.
    if (auto* pEdit = static_cast<DuiLib::CEditUI*>(edit->GetInterface(L"Edit")))
        pEdit->SetSelAll();
}

// Serves both the click and Enter in the edits. Enter is turned into a button activation, and the
// login itself then runs in the nested "click" call. Without a button in the layout, Enter falls
// through and logs in directly.
bool CLoginLogic::OnBtnLogin(DuiLib::TNotifyUI& msg) {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    if (msg.sType == L"return") {
        // The button's activation sends "click" only while it is visible and enabled, which runs
        // this handler again; Enter while a login is under way does nothing.
        if (DuiLib::CControlUI* button = AppFrame::FindControl(pm, kBtnLogin)) {
            button->Activate();
            return true;
        }
    }
    std::wstring strIp = AppFrame::GetControlText(pm, kEdIp);
    std::wstring strUser = AppFrame::GetControlText(pm, kEdUserName);
    std::wstring strPassword;
    const std::wstring* pPassword = nullptr;
    // A null pPassword tells the check that the page has no password edit, which is different from
    // an edit left empty.
    if (AppFrame::FindControl(pm, kEdPassword) != nullptr) {
        strPassword = AppFrame::GetControlText(pm, kEdPassword);
        pPassword = &strPassword;
    }
    TLoginInputCheck check = CheckLoginInput(strIp, strUser, pPassword);
    if (check.emFault != EmLoginInputFault::none) {
        m_services.ShowMessageBox(std::wstring(check.strText));
        FocusEdit(check.strControl);
        return true;
    }
    // Disabled before Connect so that a second click cannot start another attempt. A nonzero
    // result means nothing was started, so the button comes back at once; after 0 it stays
    // disabled until a response, timeout, grab or disconnect message arrives.
    AppFrame::SetControlEnabled(false, pm, kBtnLogin);
    uint32_t result = m_services.Connect(check.dwIp, strUser, strPassword);
    if (result != 0) AppFrame::SetControlEnabled(true, pm, kBtnLogin);
    return true;
}

bool CLoginLogic::OnEdUserNameTextChange(DuiLib::TNotifyUI& /*msg*/) {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    std::wstring strUser = AppFrame::GetControlText(pm, kEdUserName);
    std::wstring strPassword;
    // With "admin" saved, typing "admi" empties the password edit and adding the "n" fills in the
    // saved password. Each change of the user name replaces whatever the password edit held.
    if (strUser == ReadConfUserName()) strPassword = ReadConfPassword();
    AppFrame::SetControlText(strPassword, pm, kEdPassword);
    return true;
}

bool CLoginLogic::OnConnectInsRsp(DuiLib::WPARAM wParam, DuiLib::LPARAM /*lParam*/,
                                  bool& /*bHandled*/) {
    if (wParam != 0) m_services.SetSelfInspection(false);
    return true;
}

bool CLoginLogic::OnConnectRsp(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& /*bHandled*/) {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    // Enabled for both outcomes, so the button is already usable when the page is shown again
    // after a logged-in session.
    AppFrame::SetControlEnabled(true, pm, kBtnLogin);
    if (wParam != 0) {
        AppFrame::SetControlVisible(false, pm, kPageLogin);
        AppFrame::SetControlVisible(true, pm, kPageDovManage);
        m_services.ShowWindow(kMainMenu, true);
        ShowEdits(false);
        return true;
    }
    // Outside desktop mode a refused login ends here, with no box and no change to the edits.
    if (!m_services.IsDesktopMode()) return true;
    ShowEdits(true);
    // Zeroed first because GetLoginResult writes nothing without a session; the remaining tries
    // then read 0 - 0 = 0.
    TLoginRet ret{};
    m_services.GetLoginResult(ret);
    std::wstring text =
        LoginResultText(static_cast<uint32_t>(lParam), m_services.GetLoginUser(), ret);
    m_services.ShowMessageBox(text);
    return true;
}

bool CLoginLogic::OnDovLoginTimeOut(DuiLib::WPARAM /*wParam*/, DuiLib::LPARAM /*lParam*/,
                                    bool& /*bHandled*/) {
    // Comes before the box because the box is modal: the call returns only once the operator
    // closes it.
    AppFrame::SetControlEnabled(true, GetPaintManager(), kBtnLogin);
    m_services.ShowMessageBox(kLoginTimeout);
    return true;
}

bool CLoginLogic::OnQalGrabLogin(DuiLib::WPARAM /*wParam*/, DuiLib::LPARAM /*lParam*/,
                                 bool& /*bHandled*/) {
    // An open box turns into the notice by itself; a second box would stack on it.
    if (m_services.IsDesktopMode() && !m_services.IsMessageBoxVisible())
        m_services.ShowMessageBox(kLoginGrabbed);
    // Sent after the modal box has closed. The lines below reset this page directly, and a
    // UI_DISCONNECT that also reaches it only sets the same state again.
    m_services.PostToAllWindows(UI_DISCONNECT, 0, 0);
    AppFrame::SetControlEnabled(true, GetPaintManager(), kBtnLogin);
    ShowEdits(true);
    return true;
}

// Restores the button and the edits only; which page is visible is not changed here.
bool CLoginLogic::OnDisconnect(DuiLib::WPARAM /*wParam*/, DuiLib::LPARAM /*lParam*/,
                               bool& /*bHandled*/) {
    AppFrame::SetControlEnabled(true, GetPaintManager(), kBtnLogin);
    ShowEdits(true);
    return true;
}
