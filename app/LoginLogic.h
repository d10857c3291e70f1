// CLoginLogic: the login page of the start window "zel". Its controls live in the main frame
// layout inside "PageLogin"; this logic checks the address, user and password, starts the
// connection through the terminal facade and reports the outcome. The main frame's logic fills
// the fields at start, handles the two check boxes and writes "conf.ini" after a success.
//
// Page states: idle (edits shown, "BtnLogin" enabled), connecting ("BtnLogin" disabled after
// the facade accepted Connect), logged in ("PageLogin" hidden, edits hidden). Connecting ends
// with UI_CONNECT_RSP or UI_DOV_LOGIN_TIMEOUT; logged in ends with UI_DISCONNECT.
//
// What the page needs of the facade, the message box and the event bus goes through the
// ILoginServices the logic factory hands it (CLoginServices, app/LoginServices.h), so that the
// page runs (and is tested) without a terminal. UI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "protocol/qvxrecords.h"
#include "uiframe/NotifyUIImpl.h"
#include "uiframe/Singleton.h"

// Texts of the page's boxes.
inline constexpr wchar_t kLoginBadAddress[] = L"服务器地址非法";
inline constexpr wchar_t kLoginEmptyUser[] = L"用户名不能为空";
inline constexpr wchar_t kLoginEmptyPassword[] = L"密码不能为空";
inline constexpr wchar_t kLoginTimeout[] = L"连接超时";
inline constexpr wchar_t kLoginGrabbed[] = L"其他客户端抢登";
inline constexpr char kLoginSuperAdmin[] = "Superadmin";

// Login error codes of UI_CONNECT_RSP.
inline constexpr uint32_t kLoginErrBadPassword = 27514;
inline constexpr uint32_t kLoginErrBadPasswordTries = 27515;
inline constexpr uint32_t kLoginErrUserLimit = 27516;
inline constexpr uint32_t kLoginErrAlreadyLoggedIn = 27517;
inline constexpr uint32_t kLoginErrPreparing = 27518;
inline constexpr uint32_t kLoginErrLocked = 27519;
inline constexpr uint32_t kLoginErrConnectFailed = 27547;

// The dotted IPv4 text the terminal address must be: 7 to 15 characters of digits and dots
// with exactly three dots, no "..", not starting with "0", "255" or a dot, not ending with a
// dot, each part at most three digits and at most 255.
bool IsValidIpString(std::string_view text);

// The address the page connects to, in host byte order, and what is wrong with the input.
enum class EmLoginInputFault { none, address, user, password };
struct TLoginInputCheck {
    EmLoginInputFault emFault = EmLoginInputFault::none;
    uint32_t dwIp = 0;             // valid when emFault is none
    std::wstring_view strText;     // the box text of the fault, empty when none
    std::wstring_view strControl;  // the edit to focus on the fault
};
// Checks in the page's order: address, then user, then password. A password of nullptr stands
// for a page without the password edit (then it is not checked). Texts are taken as typed.
TLoginInputCheck CheckLoginInput(std::wstring_view strIp, std::wstring_view strUser,
                                 const std::wstring* pPassword);

// The box text of a refused login: errorCode of UI_CONNECT_RSP, the user the facade stored for
// the connection (8-bit text) and the last login result of the session.
std::wstring LoginResultText(uint32_t errorCode, std::string_view user, const TLoginRet& ret);

// What the page uses of the rest of the console.
class ILoginServices {
public:
    virtual ~ILoginServices() = default;
    // Starts the facade's connect worker: 0 when started, an error code otherwise.
    virtual uint32_t Connect(uint32_t dwIp, const std::wstring& user,
                             const std::wstring& password) = 0;
    // The session's last login result; false (nothing written) without a session.
    virtual bool GetLoginResult(TLoginRet& ret) = 0;
    // The user the facade stored for the connection, as 8-bit text.
    virtual std::string GetLoginUser() = 0;
    // Asks the room-centre interface for the self-inspection state; false without it.
    virtual bool SetSelfInspection(bool bOn) = 0;
    // The modal box with OK only.
    virtual void ShowMessageBox(const std::wstring& text) = 0;
    // True while "MessageBoxDlg" is visible.
    virtual bool IsMessageBoxVisible() = 0;
    // Posts the message to every window registered with the event bus.
    virtual void PostToAllWindows(uint32_t msg, uintptr_t wParam, intptr_t lParam) = 0;
    // Shows or hides a window of the window index by name.
    virtual void ShowWindow(std::wstring_view name, bool bShow) = 0;
    // Desktop mode ("pcversion" of "system.xml").
    virtual bool IsDesktopMode() = 0;
};

class CLoginLogic : public AppFrame::CNotifyUIImpl, public AutoUIFactory::Singleton<CLoginLogic> {
    APPFRAME_DECLARE_MSG_MAP()

public:
    // The services are not owned and outlive the logic.
    explicit CLoginLogic(ILoginServices& services) : m_services(services) {}

    // Reads the system name from "conf.ini" into "lbSysName".
    void ReadSysName();

    bool OnBtnLogin(DuiLib::TNotifyUI& msg);
    bool OnEdUserNameTextChange(DuiLib::TNotifyUI& msg);
    bool OnConnectInsRsp(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnConnectRsp(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnDovLoginTimeOut(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnQalGrabLogin(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnDisconnect(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    // Enter on a focused check box of the page starts the login, as in the edits (it does not
    // toggle the box).
    DuiLib::LRESULT PreMessageHandler(const win32::MSG* pMsg) override;

private:
    void ShowEdits(bool bShow);
    void FocusEdit(std::wstring_view name);

    ILoginServices& m_services;
};
