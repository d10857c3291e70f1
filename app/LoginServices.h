// CLoginServices: the login page's services as the running console has them. The connection,
// the login result and the user come from the terminal facade; windows by name from the window
// manager; the console's mode from CUIDataMgr; the message box and the UI event bus are the
// console's own. Tests derive from it to record the box or the posts instead.
#pragma once

#include "app/LoginLogic.h"

class CCommonInterface;

class CLoginServices : public ILoginServices {
public:
    // Over the process's terminal facade (what the logic factory hands the page).
    CLoginServices();
    // The facade is not owned and outlives this object; null answers as a facade without a
    // session does.
    explicit CLoginServices(CCommonInterface* pFacade) : m_pFacade(pFacade) {}

    uint32_t Connect(uint32_t dwIp, const std::wstring& user,
                     const std::wstring& password) override;
    bool GetLoginResult(TLoginRet& ret) override;
    std::string GetLoginUser() override;
    // Asks the terminal through the facade's room-centre interface; true when posted.
    bool SetSelfInspection(bool bOn) override;
    void ShowMessageBox(const std::wstring& text) override;
    // True while "MessageBoxDlg" exists and is visible.
    bool IsMessageBoxVisible() override;
    void PostToAllWindows(uint32_t msg, uintptr_t wParam, intptr_t lParam) override;
    // Nothing without a window manager.
    void ShowWindow(std::wstring_view name, bool bShow) override;
    bool IsDesktopMode() override;

private:
    CCommonInterface* m_pFacade;
};
