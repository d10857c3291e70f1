// What the create-conference page asks of the rest of the console, and the console's answer:
// the terminal facade (the room's own record, its account on the conference server, its call
// state, the local address book's rows), the server client (conference creation, personal
// templates, the template lists, the terminal directory), the console-wide call state and back
// page of CUIDataMgr, and the template picker (its default template and its public marker).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/PageServices.h"
#include "protocol/qvxrecords.h"
#include "serverclient/urlconfrecords.h"
#include "serverclient/urlctrlif.h"
#include "serverclient/urltemprecords.h"
#include "session/uirecords.h"

class ICreateConfServices : public IPageServices {
public:
    // The room's own record; all zero without the configuration controller.
    virtual void GetDovInfo(TWQDovInfo& out) = 0;
    // The room's account on the conference server (GBK); empty without the configuration.
    virtual std::string GetCloudUserName() = 0;
    virtual void GetConfStatus(TWQDovConfStatus& out) = 0;
    virtual int32_t GetCallState() = 0;
    virtual void SetCallState(int32_t nState) = 0;
    virtual std::wstring GetCurBackName() = 0;
    virtual void SetCurBackName(const std::wstring& name) = 0;

    // ---- server client's templates; each does nothing without its template interface ----
    virtual bool HasTempServer() = 0;
    virtual void CreatConf(const TUrlPersonTemp& tTemp, uint32_t dwDuration) = 0;
    virtual void CreatePersonTemp(const TUrlPersonTemp& tTemp) = 0;
    virtual void ModifyPersonTemp(const TUrlPersonTemp& tTemp) = 0;
    // Ask for the public (personal) list; its rows arrive with the list's UI id.
    virtual void RequestPubTemps() = 0;
    virtual void RequestPersonTemps() = 0;
    virtual std::vector<TUrlPersonTemp> GetPersonTempList() = 0;

    // ---- the server's ongoing conferences ----
    // Ask for the list; UI_REFRESH_CONF_LIST tells when it changed. Nothing without the
    // server client's conference interface.
    virtual void RequestStartConfs() = 0;
    // The list as the server client keeps it; empty without the interface.
    virtual std::vector<TUrlConfInfo> GetStartConfs() = 0;

    // ---- rooms ----
    // The local address book's rows as the terminal facade keeps them.
    virtual std::vector<TAddrItem> GetLocalAddrList() = 0;
    // The server's terminal directory; empty without the directory interface.
    virtual void GetTerminalList(std::vector<TUrlTerminal>& out) = 0;

    // ---- the template picker ----
    virtual TUrlPubTemp GetDefaultTemp() = 0;
    // Puts the picker's public marker index (its next list shows the marker from the names).
    virtual void SetPickerPubSel(int nIndex) = 0;
};

class CCreateConfServices : public CPageServices<ICreateConfServices> {
public:
    void GetDovInfo(TWQDovInfo& out) override;
    std::string GetCloudUserName() override;
    void GetConfStatus(TWQDovConfStatus& out) override;
    int32_t GetCallState() override;
    void SetCallState(int32_t nState) override;
    std::wstring GetCurBackName() override;
    void SetCurBackName(const std::wstring& name) override;
    bool HasTempServer() override;
    void CreatConf(const TUrlPersonTemp& tTemp, uint32_t dwDuration) override;
    void CreatePersonTemp(const TUrlPersonTemp& tTemp) override;
    void ModifyPersonTemp(const TUrlPersonTemp& tTemp) override;
    void RequestPubTemps() override;
    void RequestPersonTemps() override;
    std::vector<TUrlPersonTemp> GetPersonTempList() override;
    void RequestStartConfs() override;
    std::vector<TUrlConfInfo> GetStartConfs() override;
    std::vector<TAddrItem> GetLocalAddrList() override;
    void GetTerminalList(std::vector<TUrlTerminal>& out) override;
    TUrlPubTemp GetDefaultTemp() override;
    void SetPickerPubSel(int nIndex) override;
};
