// What the join page asks of the rest of the console, and the console's answer: the server
// client (its cached lists, list requests and the join), the terminal facade (the room's call
// state, its account on the server, its call rate), the back page of CUIDataMgr and the modal
// password prompt.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/PageServices.h"
#include "protocol/qvxrecords.h"
#include "serverclient/urlconfrecords.h"

class CUrlConfCtrlIF;

class IAttendMeetServices : public IPageServices {
public:
    // The server client's cached lists; empty without it.
    virtual std::vector<TUrlConfInfo> GetStartConfs() = 0;
    virtual std::vector<TUrlConfInfo> GetOrderConfs() = 0;
    // Ask the server for fresh lists; nothing without the server client.
    virtual void GetStartConfList() = 0;
    virtual void GetOrderConfList() = 0;
    // The server client's conference controller, for the CUrlPeriodicReads scope of the
    // page's periodic reads (which go behind the operator's requests to the server); null
    // without it.
    virtual CUrlConfCtrlIF* ServerConfCtrl() { return nullptr; }
    virtual void JoinConf(std::vector<TUrlJoinMt> vecMts) = 0;
    // The room's account on the conference server (GBK); empty without the configuration.
    virtual std::string GetCloudUserName() = 0;
    // The terminal's call rate; 0 without the diagnostics controller.
    virtual uint16_t GetCallRate() = 0;
    virtual void GetConfStatus(TWQDovConfStatus& out) = 0;
    virtual std::wstring GetCurBackName() = 0;
    virtual void SetCurBackName(const std::wstring& name) = 0;
    // Runs the named window modally; true when it ended with result 1.
    virtual bool DoModal(std::wstring_view name, std::wstring_view owner) = 0;
};

class CAttendMeetServices : public CPageServices<IAttendMeetServices> {
public:
    std::vector<TUrlConfInfo> GetStartConfs() override;
    std::vector<TUrlConfInfo> GetOrderConfs() override;
    void GetStartConfList() override;
    void GetOrderConfList() override;
    CUrlConfCtrlIF* ServerConfCtrl() override;
    void JoinConf(std::vector<TUrlJoinMt> vecMts) override;
    std::string GetCloudUserName() override;
    uint16_t GetCallRate() override;
    void GetConfStatus(TWQDovConfStatus& out) override;
    std::wstring GetCurBackName() override;
    void SetCurBackName(const std::wstring& name) override;
    bool DoModal(std::wstring_view name, std::wstring_view owner) override;
};
