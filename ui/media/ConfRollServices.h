// What the roll-call tab asks of the rest of the console, and the console's answer: the room's
// conference state, the terminal's multipoint conference controller (conference record) and
// conference state controller (roll-call attendance), the terminal's roll-call record, the
// server client's conference controller (endpoints, chair, voice activation, audio mix) and the
// server facade that sends the chair, speaker, mix and composition requests. A controller the
// facade does not have answers null; the tab then skips that call.
#pragma once

#include "app/PageServices.h"
#include "protocol/qvxrecords.h"

class CQemConfCtrlIF;
class CZelConfCtrlIF;
class CUrlConfCtrlIF;
class CCurlInterface;

class IConfRollServices : public IPageServices {
public:
    // The room's conference state (all zero without a session).
    virtual void GetConfStatus(TWQDovConfStatus& out) = 0;
    // The multipoint conference controller and the conference state controller, or null.
    virtual CQemConfCtrlIF* QemConfCtrl() = 0;
    virtual CZelConfCtrlIF* ZelConfCtrl() = 0;
    // The terminal's roll-call record; false (out untouched) without a session.
    virtual bool GetRollCallInfo(TWqConfRollCallInfo& out) = 0;
    // The server client's conference controller, or null.
    virtual CUrlConfCtrlIF* ServerConfCtrl() = 0;
    // The server facade (its requests send nothing without the controller).
    virtual CCurlInterface& Curl() = 0;
};

class CConfRollServices : public CPageServices<IConfRollServices> {
public:
    void GetConfStatus(TWQDovConfStatus& out) override;
    CQemConfCtrlIF* QemConfCtrl() override;
    CZelConfCtrlIF* ZelConfCtrl() override;
    bool GetRollCallInfo(TWqConfRollCallInfo& out) override;
    CUrlConfCtrlIF* ServerConfCtrl() override;
    CCurlInterface& Curl() override;
};
