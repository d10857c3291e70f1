// IAddrBookServices: what the call page asks of the rest of the console beyond what every page
// asks (IPageServices): the main frame's title, the terminal facade's book, call and
// conference state, and the server facade's directory, conference and creation.
// CAddrBookServices is the running console's. UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/CommonInterface.h"
#include "app/PageServices.h"
#include "serverclient/urlconfrecords.h"
#include "serverclient/urlctrlif.h"
#include "serverclient/urltemprecords.h"
#include "session/addrbook.h"
#include "session/addrentry.h"
#include "session/uirecords.h"
#include "ui/addrbook/AddrBookDeletion.h"
#include "win32/window.h"

class IAddrBookServices : public IPageServices {
public:
    // ---- the main frame ----
    // The frame's page title (its label "StcTitleName" and image "StcTitleImg").
    virtual void SetFrameTitle(std::wstring_view text, std::wstring_view image) = 0;
    // The frame's title tabs of a page.
    virtual void UpdateTitleTabs(std::wstring_view window, bool bShow) = 0;

    // ---- the terminal ----
    // The local book's top-level rows (the facade's cache, copied).
    virtual std::vector<TAddrItem> GetLocalAddrList() = 0;
    // A group's rows: its entries, then its lower groups.
    virtual void GetAddrItemList(int32_t nGroup, std::vector<TAddrItem>& out) = 0;
    // A group's member entries, in member order.
    virtual void GetGroupEntries(int32_t nGroup, std::vector<TAddrEntryInfo>& out) = 0;
    // From a copy of the book's model: an entry (group index -1) or a group (name and member
    // count); false when the book holds none at that index.
    virtual bool GetBookEntry(uint32_t dwIndex, TAddrEntryInfo& out) = 0;
    virtual bool GetBookGroup(uint32_t dwIndex, TAddrGroupInfo& out) = 0;
    // Asks for the terminal's registered rooms; 0 when sent.
    virtual uint16_t ReqRegInfo() = 0;
    virtual void GetConfStatus(TWQDovConfStatus& out) = 0;
    // The conference record while the room is in a conference; false (out untouched) else.
    virtual bool GetConfInfo(TQemConfInfo& out) = 0;
    // The local room; zeroed while the configuration is missing.
    virtual void GetDovInfo(TWQDovInfo& out) = 0;
    // The call server's address; 0 when none is configured or the interface is missing.
    virtual uint32_t GetCallServerIp() = 0;
    // The encryption of the call the conference controller holds right now.
    virtual EmWQEncryptType GetCallEncryptType() = 0;
    virtual uint16_t MakeCallByAddr(const TZvAddr& tAddr) = 0;
    virtual uint16_t StartAdhocConf(const std::vector<TZvAddr>& vecAddr) = 0;
    virtual uint16_t InviteDovList(const TInviteDovListReq& tReq) = 0;
    virtual uint16_t HangUp() = 0;
    // The terminal's media encryption type; its key is wiped at once and kept nowhere.
    virtual EmWQEncryptType GetMediaEncryptType() = 0;
    // The terminal the console is logged in to (host order); 0 without a session.
    virtual uint32_t GetLoginIp() = 0;

    // ---- the terminal's book ----
    // A copy of the book's model; null while the address-book controller is missing.
    virtual std::unique_ptr<CAddrBook> CopyAddrBook() = 0;
    // Requests to the terminal (ZEL_ERR_NO_SESSION, nothing sent, without the controller).
    virtual uint16_t AddEntry(const CAddrEntry& cEntry) = 0;
    virtual uint16_t ModifyEntry(const CAddrEntry& cEntry) = 0;
    virtual uint16_t DelEntry(uint32_t dwIndex) = 0;
    virtual uint16_t DelEntries(std::vector<uint32_t>& vecIndexes) = 0;
    // Puts the entry into the group as well.
    virtual uint16_t AddEntryToGroup(uint32_t dwGroup, uint32_t dwEntry) = 0;
    // Takes the entries out of the group (they stay in the book).
    virtual uint16_t DelEntryFromGroup(const TAddrGroupMembers& tMembers) = 0;
    // Deletes groups (their entries stay in the book).
    virtual uint16_t DelGroup(uint32_t dwIndex) = 0;
    virtual uint16_t DelGroups(std::vector<uint32_t>& vecIndexes) = 0;

    // ---- the conference management server ----
    virtual void GetTerminalList(std::vector<TUrlTerminal>& out) = 0;
    // Asks for the directory (domains, then their terminals) and the recorder list.
    virtual void RequestDirectory() = 0;
    // Asks for the directory alone.
    virtual void RequestDomains() = 0;
    // The server's record of a running conference; out cleared when it lists none.
    virtual void FindStartConf(TUrlConfInfo& out, const std::string& strConfId) = 0;
    virtual void GetConfMtList(std::vector<TUrlMtInfo>& out) = 0;
    virtual uint16_t JoinConf(const std::vector<TUrlJoinMt>& vecMts) = 0;
    virtual uint16_t CreatConf(const TUrlPersonTemp& tTemp, uint32_t dwDuration) = 0;
};

// The console's: the facades looked up at each call (a missing one answers as a facade
// without a session does).
class CAddrBookServices : public CPageServices<IAddrBookServices> {
public:
    void SetFrameTitle(std::wstring_view text, std::wstring_view image) override;
    void UpdateTitleTabs(std::wstring_view window, bool bShow) override;

    std::vector<TAddrItem> GetLocalAddrList() override;
    void GetAddrItemList(int32_t nGroup, std::vector<TAddrItem>& out) override;
    void GetGroupEntries(int32_t nGroup, std::vector<TAddrEntryInfo>& out) override;
    bool GetBookEntry(uint32_t dwIndex, TAddrEntryInfo& out) override;
    bool GetBookGroup(uint32_t dwIndex, TAddrGroupInfo& out) override;
    uint16_t ReqRegInfo() override;
    void GetConfStatus(TWQDovConfStatus& out) override;
    bool GetConfInfo(TQemConfInfo& out) override;
    void GetDovInfo(TWQDovInfo& out) override;
    uint32_t GetCallServerIp() override;
    EmWQEncryptType GetCallEncryptType() override;
    uint16_t MakeCallByAddr(const TZvAddr& tAddr) override;
    uint16_t StartAdhocConf(const std::vector<TZvAddr>& vecAddr) override;
    uint16_t InviteDovList(const TInviteDovListReq& tReq) override;
    uint16_t HangUp() override;
    EmWQEncryptType GetMediaEncryptType() override;
    uint32_t GetLoginIp() override;

    std::unique_ptr<CAddrBook> CopyAddrBook() override;
    uint16_t AddEntry(const CAddrEntry& cEntry) override;
    uint16_t ModifyEntry(const CAddrEntry& cEntry) override;
    uint16_t DelEntry(uint32_t dwIndex) override;
    uint16_t DelEntries(std::vector<uint32_t>& vecIndexes) override;
    uint16_t AddEntryToGroup(uint32_t dwGroup, uint32_t dwEntry) override;
    uint16_t DelEntryFromGroup(const TAddrGroupMembers& tMembers) override;
    uint16_t DelGroup(uint32_t dwIndex) override;
    uint16_t DelGroups(std::vector<uint32_t>& vecIndexes) override;

    void GetTerminalList(std::vector<TUrlTerminal>& out) override;
    void RequestDirectory() override;
    void RequestDomains() override;
    void FindStartConf(TUrlConfInfo& out, const std::string& strConfId) override;
    void GetConfMtList(std::vector<TUrlMtInfo>& out) override;
    uint16_t JoinConf(const std::vector<TUrlJoinMt>& vecMts) override;
    uint16_t CreatConf(const TUrlPersonTemp& tTemp, uint32_t dwDuration) override;
};
