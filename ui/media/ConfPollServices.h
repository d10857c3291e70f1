// What the poll tab asks of the rest of the console, and the console's answer: the room's
// conference state, the terminal's multipoint conference controller (conference record, its
// poll list and state, the pages of a poll list) and conference state controller (the start of
// its poll), the server client's conference controller (poll state, members, endpoints, chair,
// stop) and the server facade's start of a poll. A controller the facade does not have answers
// null; the tab then skips that call.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/PageServices.h"
#include "protocol/qvxrecords.h"

class CQemConfCtrlIF;
class CZelConfCtrlIF;
class CUrlConfCtrlIF;
struct TUrlConfMtId;

class IConfPollServices : public IPageServices {
public:
    // The room's conference state (all zero without a session).
    virtual void GetConfStatus(TWQDovConfStatus& out) = 0;
    // The multipoint conference controller and the conference state controller, or null.
    virtual CQemConfCtrlIF* QemConfCtrl() = 0;
    virtual CZelConfCtrlIF* ZelConfCtrl() = 0;
    // The server client's conference controller, or null.
    virtual CUrlConfCtrlIF* ServerConfCtrl() = 0;
    // The server facade's start of the chairman poll (nothing without the controller).
    virtual void StartConfPoll(const TUrlConfMtId& conf, uint16_t wMode, uint16_t wNum,
                               uint16_t wKeepTime, std::vector<std::string> members) = 0;
};

class CConfPollServices : public CPageServices<IConfPollServices> {
public:
    void GetConfStatus(TWQDovConfStatus& out) override;
    CQemConfCtrlIF* QemConfCtrl() override;
    CZelConfCtrlIF* ZelConfCtrl() override;
    CUrlConfCtrlIF* ServerConfCtrl() override;
    void StartConfPoll(const TUrlConfMtId& conf, uint16_t wMode, uint16_t wNum, uint16_t wKeepTime,
                       std::vector<std::string> members) override;
};
