// What the displays and air-conditioner tabs ask of the rest of the console: the room devices
// of the terminal facade (null without a session: the page skips the call) and the conference
// message log for the terminal's refusals.
#pragma once

#include <string>

#include "app/PageServices.h"

class CZelCenterCtrlIF;

class ICenterMonitorServices : public IPageServices {
public:
    virtual CZelCenterCtrlIF* GetCenterCtrlIF() = 0;
    // Puts the text at the top of the conference message log, the log window left closed.
    virtual void AddMsg(const std::wstring& text) = 0;
};

class CCenterMonitorServices : public CPageServices<ICenterMonitorServices> {
public:
    CZelCenterCtrlIF* GetCenterCtrlIF() override;
    void AddMsg(const std::wstring& text) override;
};
