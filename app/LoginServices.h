// The part of the login page's services that the window framework itself answers: windows by
// name through the window manager and the console's mode from CUIDataMgr. The terminal facade
// derives from it and adds the connection, the login result, the self-inspection request, the
// message box and the event bus.
#pragma once

#include "app/LoginLogic.h"

class CCommonInterface;

class CLoginWindowServices : public ILoginServices {
public:
    // True while "MessageBoxDlg" exists and is visible.
    bool IsMessageBoxVisible() override;
    // Nothing without a window manager.
    void ShowWindow(std::wstring_view name, bool bShow) override;
    bool IsDesktopMode() override;
};

// The connection half through the terminal facade. The message box and the event bus are added
// by the class that binds them (they are not part of this one).
class CLoginFacadeServices : public CLoginWindowServices {
public:
    // The facade is not owned and outlives this object.
    explicit CLoginFacadeServices(CCommonInterface* pFacade) : m_pFacade(pFacade) {}
    uint32_t Connect(uint32_t dwIp, const std::wstring& user,
                     const std::wstring& password) override;
    bool GetLoginResult(TLoginRet& ret) override;
    std::string GetLoginUser() override;
    // TODO: ask the room-centre interface once the facade hands it out; false until then.
    bool SetSelfInspection(bool bOn) override;

private:
    CCommonInterface* m_pFacade;
};

// The whole set as the running console has it: the facade's connection, the console's
// message box and the UI event bus.
class CLoginConsoleServices : public CLoginFacadeServices {
public:
    using CLoginFacadeServices::CLoginFacadeServices;
    void ShowMessageBox(const std::wstring& text) override;
    void PostToAllWindows(uint32_t msg, uintptr_t wParam, intptr_t lParam) override;
};
