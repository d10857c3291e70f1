// IAddrEditServices: what the address-book management page asks of the rest of the console
// beyond what every page asks (IPageServices): the terminal facade's row caches, a copy of the
// address-book model, the address-book controller's requests, the registered rooms' request
// and the conference message log. CAddrEditServices is the running console's. UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/PageServices.h"
#include "session/addrbook.h"
#include "session/addrentry.h"
#include "session/uirecords.h"
#include "ui/addrbook/AddrEditLogic.h"

class IAddrEditServices : public IPageServices {
public:
    // ---- the facade's row caches ----
    // The local book's rows: every entry and every group, as the facade keeps them (read in
    // place, on this thread, until the facade's next rebuild).
    virtual const std::vector<TAddrItem>& GetLocalAddrList() = 0;
    // A group's rows: its member entries, then the groups directly below it.
    virtual void GetAddrItemList(int32_t nGroup, std::vector<TAddrItem>& out) = 0;
    // The registered rooms' rows; EmptyGlobalAddrList empties the facade's cache.
    virtual std::vector<TAddrItem> GetGlobalAddrList() = 0;
    virtual void EmptyGlobalAddrList() = 0;

    // ---- the address-book controller ----
    // A copy of the controller's model; null without the controller.
    virtual std::unique_ptr<CAddrBook> CopyAddrBook() = 0;
    // The controller's model itself, to read on this thread (the controller changes it here,
    // between the page's handlers); null without the controller.
    virtual CAddrBook* AddrBook() = 0;
    // Holds the facade's local rows while the page adds entries one after another (see
    // CCommonInterface::HoldLocalAddrBook); the release rebuilds them once.
    virtual void HoldLocalAddrList(bool bHold) = 0;
    // Releases the hold once the notices being handled now have come in (see
    // CCommonInterface::ReleaseLocalAddrBookLater).
    virtual void ReleaseLocalAddrListLater() = 0;
    // Requests: 0 when sent; a missing controller answers ZEL_ERR_NO_SESSION.
    virtual uint16_t AddEntry(const CAddrEntry& cEntry) = 0;
    virtual uint16_t ModifyEntry(const CAddrEntry& cEntry) = 0;
    virtual uint16_t DelEntry(uint32_t dwIndex) = 0;
    virtual uint16_t DelEntries(std::vector<uint32_t> vecIndexes) = 0;
    virtual uint16_t AddGroup(const CAddrMultiSetEntry& cGroup) = 0;
    virtual uint16_t ModifyGroup(const CAddrMultiSetEntry& cGroup) = 0;
    virtual uint16_t DelGroup(uint32_t dwIndex) = 0;
    virtual uint16_t DelGroups(std::vector<uint32_t> vecIndexes) = 0;
    virtual uint16_t AddEntryToGroup(const TAddrGroupMembers& tMembers) = 0;
    virtual uint16_t DelEntryFromGroup(const TAddrGroupMembers& tMembers) = 0;
    virtual uint16_t AddGroupToGroup(uint32_t dwLowGroup, uint32_t dwUpGroup) = 0;
    virtual uint16_t DelGroupFromGroup(uint32_t dwLowGroup, uint32_t dwUpGroup) = 0;

    // ---- the terminal's configuration ----
    // Asks for the rooms registered with the terminal; 0 when sent.
    virtual uint16_t ReqRegInfo() = 0;

    // ---- the conference message log ----
    virtual void AddLogMsg(const std::wstring& text) = 0;
};

// The console's: the facades looked up at each call.
class CAddrEditServices : public CPageServices<IAddrEditServices> {
public:
    const std::vector<TAddrItem>& GetLocalAddrList() override;
    void GetAddrItemList(int32_t nGroup, std::vector<TAddrItem>& out) override;
    std::vector<TAddrItem> GetGlobalAddrList() override;
    void EmptyGlobalAddrList() override;
    std::unique_ptr<CAddrBook> CopyAddrBook() override;
    CAddrBook* AddrBook() override;
    void HoldLocalAddrList(bool bHold) override;
    void ReleaseLocalAddrListLater() override;
    uint16_t AddEntry(const CAddrEntry& cEntry) override;
    uint16_t ModifyEntry(const CAddrEntry& cEntry) override;
    uint16_t DelEntry(uint32_t dwIndex) override;
    uint16_t DelEntries(std::vector<uint32_t> vecIndexes) override;
    uint16_t AddGroup(const CAddrMultiSetEntry& cGroup) override;
    uint16_t ModifyGroup(const CAddrMultiSetEntry& cGroup) override;
    uint16_t DelGroup(uint32_t dwIndex) override;
    uint16_t DelGroups(std::vector<uint32_t> vecIndexes) override;
    uint16_t AddEntryToGroup(const TAddrGroupMembers& tMembers) override;
    uint16_t DelEntryFromGroup(const TAddrGroupMembers& tMembers) override;
    uint16_t AddGroupToGroup(uint32_t dwLowGroup, uint32_t dwUpGroup) override;
    uint16_t DelGroupFromGroup(uint32_t dwLowGroup, uint32_t dwUpGroup) override;
    uint16_t ReqRegInfo() override;
    void AddLogMsg(const std::wstring& text) override;
};
