// What the conference control panel asks of the rest of the console, and the console's answer:
// the room's conference state and the controllers of the terminal facade that run the room's
// conference, the server facade's conference controller, and the current page name of the UI
// data. A controller the facade does not have answers null; the panel then skips that call.
#pragma once

#include <string>
#include <vector>

#include "app/PageServices.h"
#include "protocol/qvxrecords.h"
#include "session/uirecords.h"

class CQemConfCtrlIF;
class CZelConfCtrlIF;
class CZelConfigIF;
class CUrlConfCtrlIF;
struct TUrlUlbInfo;

class IConfCtrlServices : public IPageServices {
public:
    // ---- the terminal facade ----
    // The room's conference state (all zero without a session).
    virtual void GetConfStatus(TWQDovConfStatus& out) = 0;
    // The multipoint conference controller and the conference state controller, or null.
    virtual CQemConfCtrlIF* QemConfCtrl() = 0;
    virtual CZelConfCtrlIF* ZelConfCtrl() = 0;
    // The console's login address (host order), 0 without a session.
    virtual uint32_t GetLoginIP() = 0;
    // One of the room's three screens; false when the facade has no such screen.
    virtual bool GetScreenInfo(uint8_t byScreen, TScreenPosInfo& out) = 0;
    // This room's own configuration (name, E164); a default record without a session.
    virtual TWQDovInfo GetDovInfo() = 0;

    // The configuration controller (the room's presentation inputs), or null.
    virtual CZelConfigIF* ConfigCtrl() = 0;
    // The terminal's model (EmZvModel), 0 without the diagnostics controller.
    virtual uint32_t GetTerminalModel() = 0;
    // The session's link: whether it holds one, closing it (desktop mode), and telling the
    // tablet host that the console leaves (panel mode).
    virtual bool IsConnected() = 0;
    virtual void Disconnect() = 0;
    virtual void WantExit() = 0;
    // The console's login user name (GBK), empty without one.
    virtual std::string GetLoginUserName() = 0;
    // True in desktop mode ("pcversion").
    virtual bool IsPcVersion() = 0;

    // ---- the server facade ----
    // The server client's conference controller, or null.
    virtual CUrlConfCtrlIF* ServerConfCtrl() = 0;
    // The server's recording devices (empty without the address controller).
    virtual std::vector<TUrlUlbInfo> GetUlbList() = 0;

    // ---- UI data ----
    // The page the main frame shows (the main frame's back button returns from it).
    virtual std::wstring GetCurPageName() = 0;
    virtual void SetCurPageName(const std::wstring& name) = 0;
};

class CConfCtrlServices : public CPageServices<IConfCtrlServices> {
public:
    void GetConfStatus(TWQDovConfStatus& out) override;
    CQemConfCtrlIF* QemConfCtrl() override;
    CZelConfCtrlIF* ZelConfCtrl() override;
    uint32_t GetLoginIP() override;
    bool GetScreenInfo(uint8_t byScreen, TScreenPosInfo& out) override;
    TWQDovInfo GetDovInfo() override;
    CZelConfigIF* ConfigCtrl() override;
    uint32_t GetTerminalModel() override;
    bool IsConnected() override;
    void Disconnect() override;
    void WantExit() override;
    std::string GetLoginUserName() override;
    bool IsPcVersion() override;
    CUrlConfCtrlIF* ServerConfCtrl() override;
    std::vector<TUrlUlbInfo> GetUlbList() override;
    std::wstring GetCurPageName() override;
    void SetCurPageName(const std::wstring& name) override;
};
