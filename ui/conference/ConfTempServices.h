// What the template call page asks of the rest of the console, and the console's answer: the
// terminal facade (the room's call state and own record, the call, the registrar's server
// aliases), the console-wide call state and back page of CUIDataMgr, and the message log.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/PageServices.h"
#include "protocol/qvxrecords.h"

class IConfTempServices : public IPageServices {
public:
    virtual void GetConfStatus(TWQDovConfStatus& out) = 0;
    // The room's own record; all zero without the configuration controller.
    virtual void GetDovInfo(TWQDovInfo& out) = 0;
    // Calls the alias (type 1 an E164 number, 2 an alias); 0 when the call went to the
    // terminal session.
    virtual uint16_t MakeCall(const TWQAlias& alias) = 0;
    // Asks the terminal for the conference server's registrations; false without the
    // configuration controller (nothing sent).
    virtual bool ReqRegInfo() = 0;
    // The session's list of the conference server's registrations.
    virtual std::vector<TWQAlias> GetQalRegList() = 0;
    // Logs a message without showing the log.
    virtual void AddMsg(const std::wstring& text) = 0;
    virtual int32_t GetCallState() = 0;
    virtual void SetCallState(int32_t nState) = 0;
    virtual std::wstring GetCurBackName() = 0;
    virtual void SetCurBackName(const std::wstring& name) = 0;
};

class CConfTempServices : public CPageServices<IConfTempServices> {
public:
    void GetConfStatus(TWQDovConfStatus& out) override;
    void GetDovInfo(TWQDovInfo& out) override;
    uint16_t MakeCall(const TWQAlias& alias) override;
    bool ReqRegInfo() override;
    std::vector<TWQAlias> GetQalRegList() override;
    void AddMsg(const std::wstring& text) override;
    int32_t GetCallState() override;
    void SetCallState(int32_t nState) override;
    std::wstring GetCurBackName() override;
    void SetCurBackName(const std::wstring& name) override;
};
