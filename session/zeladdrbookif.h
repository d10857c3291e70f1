// CZelAddrbookIF: what the pages ask of the address-book controller. Every command returns
// 0 when posted, the driver's post error otherwise, ZEL_CMD_QUEUED (27549) when it waits
// behind an awaited command, ZEL_ERR_LIST_TOO_LONG (27550) for a list over its limit. A
// command never changes the model: the terminal's notice does.
#pragma once

#include <cstdint>
#include <vector>

#include "protocol/qvxdispevent.h"
#include "session/addrbook.h"

class CZelAddrbookIF : public CQvxDispEvent {
public:
    ~CZelAddrbookIF() override = default;

    // The model, owned by the controller; read and changed on the UI thread only.
    [[nodiscard]] virtual CAddrBook* GetAddrBook() = 0;
    [[nodiscard]] virtual uint16_t AddEntry(const CAddrEntry& cEntry) = 0;
    [[nodiscard]] virtual uint16_t ModifyEntry(const CAddrEntry& cEntry) = 0;
    [[nodiscard]] virtual uint16_t DelEntry(uint32_t dwIndex) = 0;
    [[nodiscard]] virtual uint16_t AddGroup(const CAddrMultiSetEntry& cGroup) = 0;
    [[nodiscard]] virtual uint16_t ModifyGroup(const CAddrMultiSetEntry& cGroup) = 0;
    [[nodiscard]] virtual uint16_t DelGroup(uint32_t dwIndex) = 0;
    // Lists of indexes are taken over (the caller's vector is emptied).
    [[nodiscard]] virtual uint16_t DelEntries(std::vector<uint32_t>& vecIndexes) = 0;
    [[nodiscard]] virtual uint16_t DelGroups(std::vector<uint32_t>& vecIndexes) = 0;
    // A 1,076-byte group record already in wire order, sent unchanged.
    [[nodiscard]] virtual uint16_t AddEntryToGroup(const void* pGroupRec) = 0;
    [[nodiscard]] virtual uint16_t DelEntryFromGroup(const void* pGroupRec) = 0;
    [[nodiscard]] virtual uint16_t AddGroupToGroup(uint32_t dwLowGroup, uint32_t dwUpGroup) = 0;
    [[nodiscard]] virtual uint16_t DelGroupFromGroup(uint32_t dwLowGroup, uint32_t dwUpGroup) = 0;
    [[nodiscard]] virtual int32_t GetUIFlag() = 0;
    virtual void SetUIFlag(int32_t nFlag) = 0;
};
