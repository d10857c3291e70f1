// What the conference control panel asks of the rest of the console, and the console's answer:
// the room's conference state and the controllers of the terminal facade that run the room's
// conference, the server facade's conference controller, and the current page name of the UI
// data. A controller the facade does not have answers null; the panel then skips that call.
#pragma once

#include <string>

#include "app/PageServices.h"
#include "protocol/qvxrecords.h"
#include "session/uirecords.h"

class CQemConfCtrlIF;
class CZelConfCtrlIF;
class CUrlConfCtrlIF;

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

    // ---- the server facade ----
    // The server client's conference controller, or null.
    virtual CUrlConfCtrlIF* ServerConfCtrl() = 0;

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
    CUrlConfCtrlIF* ServerConfCtrl() override;
    std::wstring GetCurPageName() override;
    void SetCurPageName(const std::wstring& name) override;
};
