// What the far-end camera page asks of the rest of the console, and the console's answer: the
// terminal's conference controller (null without a session: the page skips the call), the
// server client's conference controller (null without one), and the room's call state.
#pragma once

#include "app/PageServices.h"

class CQemConfCtrlIF;
class CUrlConfCtrlIF;
struct TWQDovConfStatus;

class ICameraControlServices : public IPageServices {
public:
    virtual CQemConfCtrlIF* QemConfCtrl() = 0;
    virtual CUrlConfCtrlIF* ServerConfCtrl() = 0;
    virtual void GetConfStatus(TWQDovConfStatus& out) = 0;
};

class CCameraControlServices : public CPageServices<ICameraControlServices> {
public:
    CQemConfCtrlIF* QemConfCtrl() override;
    CUrlConfCtrlIF* ServerConfCtrl() override;
    void GetConfStatus(TWQDovConfStatus& out) override;
};
