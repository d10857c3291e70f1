// The shell's services: what the main frame, the main menu and the reconnect box ask of the
// facades, the window manager, the message box and the UI event bus (IMainFrameServices), and
// CMainFrameServices, the console's answer: windows by name from the window manager, the session
// and the conference controllers from the terminal facade, the server conference's chair from
// the server facade, the console's message box and UI event bus, and the platform's end for
// quitting. The logic factory hands one CMainFrameServices to each of the three logic objects
// when it makes them (ZEL_PROVIDE_PAGE); tests hand them fakes or derive from it to record.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "protocol/qvxrecords.h"
#include "serverclient/urlconfrecords.h"
#include "session/uirecords.h"

namespace DuiLib {
class CControlUI;
}
class CZelConfCtrlIF;
class CQemConfCtrlIF;
class CUrlConfCtrlIF;
class CCommonInterface;
class CCurlInterface;

// What the shell's windows (the main frame, the main menu and its shortcut bar, the reconnect
// box) use of the rest of the console.
class IMainFrameServices {
public:
    virtual ~IMainFrameServices() = default;
    // Desktop mode ("pcversion" of "system.xml").
    virtual bool IsDesktopMode() = 0;
    // The two facades themselves, for the main menu's shortcut bar, which reads many of their
    // controllers; null without them.
    virtual CCommonInterface* GetFacade() { return nullptr; }
    virtual CCurlInterface* GetServerFacade() { return nullptr; }

    // Windows of the window index by name (nothing happens for an unknown one).
    virtual void ShowWindow(std::wstring_view name, bool bShow) = 0;
    virtual bool IsWindowVisible(std::wstring_view name) = 0;
    virtual void SlideWindowLeft(std::wstring_view name, bool bIn) = 0;
    virtual void SlideWindowBottom(std::wstring_view name, bool bIn) = 0;
    virtual void SlideWindowScreenLeft(std::wstring_view name, bool bIn) = 0;
    virtual void ResetWindowPos(std::wstring_view name) = 0;
    virtual void DoCase(std::wstring_view window, std::wstring_view caseName) = 0;
    // Runs the window modally without owner; true for result 1.
    virtual bool DoModal(std::wstring_view name) = 0;
    // A control of another window; null when the window or the control is missing.
    virtual DuiLib::CControlUI* FindControl(std::wstring_view window,
                                            std::wstring_view control) = 0;

    // The terminal session through the facade.
    virtual bool HasSession() = 0;
    // Starts the facade's connect worker: 0 when started.
    virtual uint32_t Connect(uint32_t dwIp, const std::wstring& user,
                             const std::wstring& password) = 0;
    virtual bool IsConnected() = 0;
    virtual void Disconnect() = 0;
    virtual void ConnectNubo(uint32_t dwIp, uint32_t dwPort) = 0;
    virtual void WantExit() = 0;
    virtual void ExitNoReconnect() = 0;
    // The user of the session's login record (8-bit text).
    virtual std::string GetLoginUserName() = 0;
    // Takes the tablet's login user as the facade's (the facade's password is wiped).
    virtual void SetFacadeLoginUser(const std::string& user) = 0;
    // The session's login address, host order; 0 without one.
    virtual uint32_t GetLoginIP() = 0;
    virtual void SetDataConf(bool bOn) = 0;
    virtual bool IsDataConf() = 0;

    // The conference controllers; false (nothing written) without them.
    virtual int32_t GetConfState() = 0;
    virtual bool GetConfInfo(TQemConfInfo& out) = 0;
    virtual bool IsChair() = 0;
    virtual bool GetQalReason(TWQQalReasonInd& out) = 0;
    virtual bool GetJoinConfReq(TWqConfEpInfo& out) = 0;
    virtual void ReplyJoinConf(const TWqConfEpInfo& info) = 0;
    virtual bool GetDovInfo(TWQDovInfo& out) = 0;
    virtual bool GetSelfInspectionInfo(TWQSelfInspectionInfo& out) = 0;
    // The server conference's chair terminal; false without the server conference controller.
    virtual bool GetChairManMt(TUrlMtInfo& out) = 0;
    // Logged in to the conference management server.
    virtual bool IsServerLogin() = 0;
    virtual void RefreshConfUI() = 0;

    // The conference controllers themselves, for the main menu: the room's call, the
    // multipoint conference and the server conference, by default those of the two facades.
    // Null while missing.
    virtual CZelConfCtrlIF* GetZelConfCtrlIF();
    virtual CQemConfCtrlIF* GetQemConfCtrlIF();
    virtual CUrlConfCtrlIF* GetUrlConfCtrlIF();

    // The modal box; true for OK.
    virtual bool ShowMessageBox(const std::wstring& text, bool bShowCancel) = 0;
    // Closes the open box when it shows that text (as Cancel would); nothing otherwise.
    virtual void CloseMessageBox(const std::wstring& text);
    virtual void PostToAllWindows(uint32_t msg, uintptr_t wParam, intptr_t lParam) = 0;
    // Stops the platform and ends the process with status 0; returns only in tests.
    virtual void Quit() = 0;
};

class CMainFrameServices : public IMainFrameServices {
public:
    // The console's two facades, as they are when the logic factory makes the first shell logic
    // (start-up has made both by then).
    CMainFrameServices();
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
