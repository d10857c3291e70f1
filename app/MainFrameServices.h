// CMainFrameServices: the frame's services as the running console has them: windows by name
// from the window manager, the session and the conference controllers from the terminal
// facade, the server conference's chair from the server facade, the console's message box and
// UI event bus, and the platform's end for quitting. Tests derive from it to record instead.
#pragma once

#include "app/MainFrameLogic.h"

namespace AppFrame {
class IWindowManager;
}
class CCommonInterface;
class CCurlInterface;

class CMainFrameServices : public IMainFrameServices {
public:
    // Neither facade is owned; null answers as a facade without a session does.
    CMainFrameServices(CCommonInterface* pFacade, CCurlInterface* pServer)
        : m_pFacade(pFacade), m_pServer(pServer) {}

    bool IsDesktopMode() override;
    CCommonInterface* GetFacade() override { return m_pFacade; }
    CCurlInterface* GetServerFacade() override { return m_pServer; }
    void ShowWindow(std::wstring_view name, bool bShow) override;
    bool IsWindowVisible(std::wstring_view name) override;
    void SlideWindowLeft(std::wstring_view name, bool bIn) override;
    void SlideWindowBottom(std::wstring_view name, bool bIn) override;
    void SlideWindowScreenLeft(std::wstring_view name, bool bIn) override;
    void ResetWindowPos(std::wstring_view name) override;
    void DoCase(std::wstring_view window, std::wstring_view caseName) override;
    bool DoModal(std::wstring_view name) override;
    DuiLib::CControlUI* FindControl(std::wstring_view window, std::wstring_view control) override;

    bool HasSession() override;
    uint32_t Connect(uint32_t dwIp, const std::wstring& user,
                     const std::wstring& password) override;
    bool IsConnected() override;
    void Disconnect() override;
    void ConnectNubo(uint32_t dwIp, uint32_t dwPort) override;
    void WantExit() override;
    void ExitNoReconnect() override;
    std::string GetLoginUserName() override;
    void SetFacadeLoginUser(const std::string& user) override;
    uint32_t GetLoginIP() override;
    void SetDataConf(bool bOn) override;
    bool IsDataConf() override;

    int32_t GetConfState() override;
    bool GetConfInfo(TQemConfInfo& out) override;
    bool IsChair() override;
    bool GetQalReason(TWQQalReasonInd& out) override;
    bool GetJoinConfReq(TWqConfEpInfo& out) override;
    void ReplyJoinConf(const TWqConfEpInfo& info) override;
    bool GetDovInfo(TWQDovInfo& out) override;
    bool GetSelfInspectionInfo(TWQSelfInspectionInfo& out) override;
    bool GetChairManMt(TUrlMtInfo& out) override;
    bool IsServerLogin() override;
    void RefreshConfUI() override;

    bool ShowMessageBox(const std::wstring& text, bool bShowCancel) override;
    void PostToAllWindows(uint32_t msg, uintptr_t wParam, intptr_t lParam) override;
    // BexQuit, then the process ends at once with status 0.
    void Quit() override;

private:
    CCommonInterface* m_pFacade;
    CCurlInterface* m_pServer;
};
