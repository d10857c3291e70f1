// What the TV-wall tab asks of the rest of the console, and the console's answer: the
// terminal's conference controller (null without a session: the page skips the call), the
// room's call state, the play request through the terminal facade, the conference message log
// (left closed), the back-page name the main frame's Back reads, and the message trace.
#pragma once

#include <string>

#include "app/PageServices.h"

class CQemConfCtrlIF;
struct TWQDovConfStatus;
struct TWqPvkPlayReq;

class ITvWallServices : public IPageServices {
public:
    virtual CQemConfCtrlIF* QemConfCtrl() = 0;
    virtual void GetConfStatus(TWQDovConfStatus& out) = 0;
    virtual void StartPvkPlay(const TWqPvkPlayReq& req) = 0;
    // Puts the text at the top of the conference message log, the log window left closed.
    virtual void AddMsg(const std::wstring& text) = 0;
    virtual void SetCurBackName(const std::wstring& name) = 0;
    virtual std::wstring GetCurBackName() = 0;
    // A line of the message trace (UTF-8).
    virtual void Trace(const std::string& text) = 0;
};

class CTvWallServices : public CPageServices<ITvWallServices> {
public:
    CQemConfCtrlIF* QemConfCtrl() override;
    void GetConfStatus(TWQDovConfStatus& out) override;
    void StartPvkPlay(const TWqPvkPlayReq& req) override;
    void AddMsg(const std::wstring& text) override;
    void SetCurBackName(const std::wstring& name) override;
    std::wstring GetCurBackName() override;
    void Trace(const std::string& text) override;
};
