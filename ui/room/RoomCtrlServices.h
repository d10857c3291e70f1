// What the room audio and video page asks of the rest of the console, and the console's answer:
// the terminal's controllers through the facade (null without a session: the page then skips the
// call), the room's conference state, and the conference message log (left closed).
#pragma once

#include <string>

#include "app/PageServices.h"

class CZelCenterCtrlIF;
class CZelConfCtrlIF;
class CZelConfigIF;
class CZelPortDiagCtrlIF;

class IRoomCtrlServices : public IPageServices {
public:
    virtual CZelConfCtrlIF* GetConfCtrlIF() = 0;
    virtual CZelConfigIF* GetConfigIF() = 0;
    virtual CZelCenterCtrlIF* GetCenterCtrlIF() = 0;
    virtual CZelPortDiagCtrlIF* GetPortDiagCtrlIF() = 0;
    // The room takes part in a conference (its state is "connected").
    virtual bool IsInConf() = 0;
    // Puts the text at the top of the conference message log, the log window left closed.
    virtual void AddMsg(const std::wstring& text) = 0;
};

class CRoomCtrlServices : public CPageServices<IRoomCtrlServices> {
public:
    CZelConfCtrlIF* GetConfCtrlIF() override;
    CZelConfigIF* GetConfigIF() override;
    CZelCenterCtrlIF* GetCenterCtrlIF() override;
    CZelPortDiagCtrlIF* GetPortDiagCtrlIF() override;
    bool IsInConf() override;
    void AddMsg(const std::wstring& text) override;
};
