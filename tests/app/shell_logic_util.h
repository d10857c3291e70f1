// The shell's logic objects (the main frame, the main menu, the reconnect box and the login page)
// for windows that a test, a demo or a benchmark builds through the window manager, with
// services it chooses.
//
// The logic factory hands each of them the console's services when a window first binds its
// class; a harness makes them beforehand instead (PendingPageLogic), so that the windows take
// these. CShellServicesSlot is the services they get: it passes every call on to the services
// the test sets, and before that (or after Set(nullptr)) does nothing and answers as a console
// without a session, so that the windows may start before the test hands over its services and
// a program that gives none runs its shell without touching the facades.
//
//   apptest::ShellSlot().Provide();        // after the logic factory is started
//   apptest::ShellSlot().Set(&services);   // from now on the shell asks these
//   apptest::ShellSlot().Set(nullptr);     // before the services go
//
// The login page asks LoginSlot() in the same way (LoginSlot().Set(&loginServices)).
//
// UI thread only.
#pragma once

#include <string>
#include <utility>
#include <string_view>

#include "app/LogicRegistry.h"
#include "app/LoginLogic.h"
#include "app/MainFrameLogic.h"
#include "app/MainMenuLogic.h"
#include "app/ReconnectLogic.h"
#include "session/zelerrors.h"

namespace apptest {

// The login page's services in a harness: every call goes on to the services the test sets; before
// that (or after Set(nullptr)) a login does not start and no box shows.
class CLoginServicesSlot : public ILoginServices {
public:
    // Where the calls go from now on; not owned; null for none.
    void Set(ILoginServices* target) { m_pTarget = target; }

    uint32_t Connect(uint32_t dwIp, const std::wstring& user,
                     const std::wstring& password) override {
        return m_pTarget != nullptr ? m_pTarget->Connect(dwIp, user, password)
                                    : kLoginErrConnectFailed;
    }
    bool GetLoginResult(TLoginRet& ret) override {
        return m_pTarget != nullptr && m_pTarget->GetLoginResult(ret);
    }
    std::string GetLoginUser() override {
        return m_pTarget != nullptr ? m_pTarget->GetLoginUser() : std::string();
    }
    bool SetSelfInspection(bool bOn) override {
        return m_pTarget != nullptr && m_pTarget->SetSelfInspection(bOn);
    }
    void ShowMessageBox(const std::wstring& text) override {
        if (m_pTarget != nullptr) m_pTarget->ShowMessageBox(text);
    }
    bool IsMessageBoxVisible() override {
        return m_pTarget != nullptr && m_pTarget->IsMessageBoxVisible();
    }
    void PostToAllWindows(uint32_t msg, uintptr_t wParam, intptr_t lParam) override {
        if (m_pTarget != nullptr) m_pTarget->PostToAllWindows(msg, wParam, lParam);
    }
    void ShowWindow(std::wstring_view name, bool bShow) override {
        if (m_pTarget != nullptr) m_pTarget->ShowWindow(name, bShow);
    }
    bool IsDesktopMode() override { return m_pTarget != nullptr && m_pTarget->IsDesktopMode(); }

private:
    ILoginServices* m_pTarget = nullptr;
};

// The login page's slot of the process (ShellSlot().Provide() hands it to the login page).
inline CLoginServicesSlot& LoginSlot() {
    static CLoginServicesSlot s_slot;
    return s_slot;
}

class CShellServicesSlot : public IMainFrameServices {
public:
    CShellServicesSlot() = default;
    CShellServicesSlot(const CShellServicesSlot&) = delete;
    CShellServicesSlot& operator=(const CShellServicesSlot&) = delete;
    // Objects that no window took are deleted.
    ~CShellServicesSlot() override = default;

    // Makes the three logic objects with this slot and the login page with LoginSlot(), for the
    // next windows of their classes.
    void Provide() {
        Withdraw();
        PendingPageLogic<CMainFrameLogic>() = new CMainFrameLogic(*this);
        PendingPageLogic<CMainMenuLogic>() = new CMainMenuLogic(*this);
        PendingPageLogic<CReconnectLogic>() = new CReconnectLogic(*this);
        PendingPageLogic<CLoginLogic>() = new CLoginLogic(LoginSlot());
    }
    // Deletes the objects that no window took.
    static void Withdraw() {
        delete std::exchange(PendingPageLogic<CMainFrameLogic>(), nullptr);
        delete std::exchange(PendingPageLogic<CMainMenuLogic>(), nullptr);
        delete std::exchange(PendingPageLogic<CReconnectLogic>(), nullptr);
        delete std::exchange(PendingPageLogic<CLoginLogic>(), nullptr);
    }
    // Where the calls go from now on; not owned; null for none.
    void Set(IMainFrameServices* target) { m_pTarget = target; }

    bool IsDesktopMode() override { return m_pTarget != nullptr && m_pTarget->IsDesktopMode(); }
    CCommonInterface* GetFacade() override {
        return m_pTarget != nullptr ? m_pTarget->GetFacade() : nullptr;
    }
    CCurlInterface* GetServerFacade() override {
        return m_pTarget != nullptr ? m_pTarget->GetServerFacade() : nullptr;
    }
    void ShowWindow(std::wstring_view name, bool bShow) override {
        if (m_pTarget != nullptr) m_pTarget->ShowWindow(name, bShow);
    }
    bool IsWindowVisible(std::wstring_view name) override {
        return m_pTarget != nullptr && m_pTarget->IsWindowVisible(name);
    }
    void SlideWindowLeft(std::wstring_view name, bool bIn) override {
        if (m_pTarget != nullptr) m_pTarget->SlideWindowLeft(name, bIn);
    }
    void SlideWindowBottom(std::wstring_view name, bool bIn) override {
        if (m_pTarget != nullptr) m_pTarget->SlideWindowBottom(name, bIn);
    }
    void SlideWindowScreenLeft(std::wstring_view name, bool bIn) override {
        if (m_pTarget != nullptr) m_pTarget->SlideWindowScreenLeft(name, bIn);
    }
    void ResetWindowPos(std::wstring_view name) override {
        if (m_pTarget != nullptr) m_pTarget->ResetWindowPos(name);
    }
    void DoCase(std::wstring_view window, std::wstring_view caseName) override {
        if (m_pTarget != nullptr) m_pTarget->DoCase(window, caseName);
    }
    bool DoModal(std::wstring_view name) override {
        return m_pTarget != nullptr && m_pTarget->DoModal(name);
    }
    DuiLib::CControlUI* FindControl(std::wstring_view window, std::wstring_view control) override {
        return m_pTarget != nullptr ? m_pTarget->FindControl(window, control) : nullptr;
    }
    bool HasSession() override { return m_pTarget != nullptr && m_pTarget->HasSession(); }
    uint32_t Connect(uint32_t dwIp, const std::wstring& user,
                     const std::wstring& password) override {
        return m_pTarget != nullptr ? m_pTarget->Connect(dwIp, user, password) : ZEL_ERR_NO_SESSION;
    }
    bool IsConnected() override { return m_pTarget != nullptr && m_pTarget->IsConnected(); }
    void Disconnect() override {
        if (m_pTarget != nullptr) m_pTarget->Disconnect();
    }
    void ConnectNubo(uint32_t dwIp, uint32_t dwPort) override {
        if (m_pTarget != nullptr) m_pTarget->ConnectNubo(dwIp, dwPort);
    }
    void WantExit() override {
        if (m_pTarget != nullptr) m_pTarget->WantExit();
    }
    void ExitNoReconnect() override {
        if (m_pTarget != nullptr) m_pTarget->ExitNoReconnect();
    }
    std::string GetLoginUserName() override {
        return m_pTarget != nullptr ? m_pTarget->GetLoginUserName() : std::string();
    }
    void SetFacadeLoginUser(const std::string& user) override {
        if (m_pTarget != nullptr) m_pTarget->SetFacadeLoginUser(user);
    }
    uint32_t GetLoginIP() override { return m_pTarget != nullptr ? m_pTarget->GetLoginIP() : 0; }
    void SetDataConf(bool bOn) override {
        if (m_pTarget != nullptr) m_pTarget->SetDataConf(bOn);
    }
    bool IsDataConf() override { return m_pTarget != nullptr && m_pTarget->IsDataConf(); }
    int32_t GetConfState() override { return m_pTarget != nullptr ? m_pTarget->GetConfState() : 0; }
    bool GetConfInfo(TQemConfInfo& out) override {
        return m_pTarget != nullptr && m_pTarget->GetConfInfo(out);
    }
    bool IsChair() override { return m_pTarget != nullptr && m_pTarget->IsChair(); }
    bool GetQalReason(TWQQalReasonInd& out) override {
        return m_pTarget != nullptr && m_pTarget->GetQalReason(out);
    }
    bool GetJoinConfReq(TWqConfEpInfo& out) override {
        return m_pTarget != nullptr && m_pTarget->GetJoinConfReq(out);
    }
    void ReplyJoinConf(const TWqConfEpInfo& info) override {
        if (m_pTarget != nullptr) m_pTarget->ReplyJoinConf(info);
    }
    bool GetDovInfo(TWQDovInfo& out) override {
        return m_pTarget != nullptr && m_pTarget->GetDovInfo(out);
    }
    bool GetSelfInspectionInfo(TWQSelfInspectionInfo& out) override {
        return m_pTarget != nullptr && m_pTarget->GetSelfInspectionInfo(out);
    }
    bool GetChairManMt(TUrlMtInfo& out) override {
        return m_pTarget != nullptr && m_pTarget->GetChairManMt(out);
    }
    bool IsServerLogin() override { return m_pTarget != nullptr && m_pTarget->IsServerLogin(); }
    void RefreshConfUI() override {
        if (m_pTarget != nullptr) m_pTarget->RefreshConfUI();
    }
    CZelConfCtrlIF* GetZelConfCtrlIF() override {
        return m_pTarget != nullptr ? m_pTarget->GetZelConfCtrlIF() : nullptr;
    }
    CQemConfCtrlIF* GetQemConfCtrlIF() override {
        return m_pTarget != nullptr ? m_pTarget->GetQemConfCtrlIF() : nullptr;
    }
    CUrlConfCtrlIF* GetUrlConfCtrlIF() override {
        return m_pTarget != nullptr ? m_pTarget->GetUrlConfCtrlIF() : nullptr;
    }
    bool ShowMessageBox(const std::wstring& text, bool bShowCancel) override {
        return m_pTarget != nullptr && m_pTarget->ShowMessageBox(text, bShowCancel);
    }
    void CloseMessageBox(const std::wstring& text) override {
        if (m_pTarget != nullptr) m_pTarget->CloseMessageBox(text);
    }
    void PostToAllWindows(uint32_t msg, uintptr_t wParam, intptr_t lParam) override {
        if (m_pTarget != nullptr) m_pTarget->PostToAllWindows(msg, wParam, lParam);
    }
    void Quit() override {
        if (m_pTarget != nullptr) m_pTarget->Quit();
    }

private:
    IMainFrameServices* m_pTarget = nullptr;
};

// The slot of the process (its harness provides it once per start of the logic factory).
inline CShellServicesSlot& ShellSlot() {
    static CShellServicesSlot s_slot;
    return s_slot;
}

}  // namespace apptest
