// What the room centre-control page asks of the rest of the console, and the console's answer.
// The room devices and the conference switches come from the terminal facade's controllers
// (null without a session: the page then skips the call); failures go to the conference
// message log without opening it; the displays tab refreshes its rows on request.
#pragma once

#include <string>

#include "app/PageServices.h"

class CZelCenterCtrlIF;
class CZelConfCtrlIF;

class ICenterCtrlServices : public IPageServices {
public:
    virtual CZelCenterCtrlIF* GetCenterCtrlIF() = 0;
    virtual CZelConfCtrlIF* GetConfCtrlIF() = 0;
    // Puts the text at the top of the conference message log, the log window left closed.
    virtual void AddMsg(const std::wstring& text) = 0;
    // The displays tab of the same window reads the display states again.
    virtual void UpdateMonitorState() = 0;
};

class CCenterCtrlServices : public CPageServices<ICenterCtrlServices> {
public:
    CZelCenterCtrlIF* GetCenterCtrlIF() override;
    CZelConfCtrlIF* GetConfCtrlIF() override;
    void AddMsg(const std::wstring& text) override;
    void UpdateMonitorState() override;
};
