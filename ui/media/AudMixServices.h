// What the discussion tab asks of the rest of the console, and the console's answer: the room's
// conference state, the terminal's multipoint conference controller (conference record,
// discussion, voice activation, speaker), the roll call's state and the message trace. A
// controller the facade does not have answers null; the tab then logs the command as refused.
#pragma once

#include <string>

#include "app/PageServices.h"
#include "protocol/qvxrecords.h"

class CQemConfCtrlIF;

class IAudMixServices : public IPageServices {
public:
    // The room's conference state (idle without a session).
    virtual void GetConfStatus(TWQDovConfStatus& out) = 0;
    // The multipoint conference controller, or null.
    virtual CQemConfCtrlIF* QemConfCtrl() = 0;
    // The roll call of the conference; false (and out untouched) without a session.
    virtual bool GetRollCallInfo(TWqConfRollCallInfo& out) = 0;
    // One line of the console's message trace.
    virtual void Trace(const std::string& line) = 0;
};

class CAudMixServices : public CPageServices<IAudMixServices> {
public:
    void GetConfStatus(TWQDovConfStatus& out) override;
    CQemConfCtrlIF* QemConfCtrl() override;
    bool GetRollCallInfo(TWqConfRollCallInfo& out) override;
    void Trace(const std::string& line) override;
};
