// The console's in-memory address book: entries, groups of up to 192 entries, and the group
// hierarchy (which group belongs to which upper group). The address-book controller owns one
// and changes it on the terminal's notifications; the pages read it and take copies with the
// copy constructor. Records are addressed by their slot index, the same index the terminal
// uses; every failing operation leaves its code in the last error (GetLastError).
//
// The model has no lock: the controller's book is used on the UI thread only, other threads
// work on copies. Storage is allocated at construction; only the copy constructor and
// GetGroupAllEntrySet allocate.
#pragma once

#include <cstdint>
#include <vector>

#include "session/addrentry.h"
#include "session/addrtable.h"
#include "win32/types.h"

// Entries a book holds at the most, whatever capacity it is given.
constexpr uint32_t ADDR_MAX_ENTRY_LIMIT = 5000;

class CAddrBook {
public:
    CAddrBook(uint32_t dwEntryCapacity, uint32_t dwGroupCapacity);
    CAddrBook(const CAddrBook& other);
    CAddrBook& operator=(const CAddrBook&) = delete;
    ~CAddrBook();

    uint32_t GetLastError() const { return m_dwLastError; }
    uint32_t GetEntryLimit() const { return m_dwEntryLimit; }
    uint32_t GetGroupCapacity() const { return m_dwAddrGroupTotalSize; }
    uint32_t GetAddrEntryNum() const { return m_tEntryTable.GetUsedNum(); }
    uint32_t GetAddrMultiSetEntryNum() const { return m_tGroupTable.GetUsedNum(); }
    uint16_t GetRelationNum() const { return m_wRelationNum; }

    // ---- reading records ---------------------------------------------------------------

    // The slot's record (a fresh one for a free slot); the index, or -1.
    uint32_t GetAddrEntry(CAddrEntry* pcEntry, uint32_t dwIndex);
    uint32_t GetAddrMultiSetEntry(CAddrMultiSetEntry* pcGroup, uint32_t dwIndex);
    // The first record in key order; its index, or -1.
    uint32_t GetFirstAddrEntry(CAddrEntry* pcEntry);
    uint32_t GetFirstAddrMultiSetEntry(CAddrMultiSetEntry* pcGroup);
    // Up to dwCount records that follow the index in key order; the number copied.
    uint32_t GetNextAddrEntry(uint32_t dwIndex, CAddrEntry* pcEntries, uint32_t dwCount);
    uint32_t GetNextAddrMultiSetEntry(uint32_t dwIndex, CAddrMultiSetEntry* pcGroups,
                                      uint32_t dwCount);

    // Records whose field equals the text exactly, in key order, at most dwMax.
    uint32_t GetAddrEntryByName(const char* pszName, CAddrEntry* pcEntries, uint32_t dwMax);
    uint32_t GetAddrEntryByIP(const char* pszIp, CAddrEntry* pcEntries, uint32_t dwMax);
    uint32_t GetAddrEntryByE164(const char* pszE164, CAddrEntry* pcEntries, uint32_t dwMax);
    uint32_t GetAddrMultiSetEntryByName(const char* pszName, CAddrMultiSetEntry* pcGroups,
                                        uint32_t dwMax);

    // The place of an entry in key order (0 for the first), or -1 for an index not in use.
    uint32_t GetAddrEntryPlace(uint32_t dwIndex) const {
        return m_tEntryTable.IsInUse(dwIndex) ? m_tEntryTable.PositionOf(dwIndex)
                                              : ADDR_INVALID_INDEX;
    }
    win32::BOOL IsAddrEntryValid(uint32_t dwIndex);
    win32::BOOL IsAddrMultiSetEntryValid(uint32_t dwIndex);
    // The index of the entry whose 138 data bytes are identical, or -1.
    uint32_t FindAddrEntry(TAddrEntryData tData);

    // ---- changing records --------------------------------------------------------------

    // Stores a new entry (ADDR_INVALID_INDEX: in the lowest free slot); the index, or -1.
    uint32_t AddAddrEntry(const TAddrEntryData& tData, uint32_t dwIndex);
    // Stores a new group without members; the index, or -1.
    uint32_t AddAddrMultiSetEntry(const TAddrGroupData& tData, uint32_t dwIndex);
    win32::BOOL ModifyAddrEntry(uint32_t dwIndex, const TAddrEntryData& tData);
    win32::BOOL ModifyAddrMultiSetEntry(uint32_t dwIndex, const TAddrGroupData& tData,
                                        uint32_t dwEntryNum, const uint32_t* pdwEntries);
    // Removes the entry from every group (listing those groups when asked), then itself.
    win32::BOOL DelAddrEntry(uint32_t dwIndex, uint32_t* pdwGroups = nullptr,
                             uint16_t* pwGroupNum = nullptr);
    win32::BOOL DelAddrMultiSetEntry(uint32_t dwIndex);
    // Appends the entry as the group's last member; the entry index, or -1.
    uint32_t AddEntryToMultiSet(uint32_t dwGroupIndex, uint32_t dwEntryIndex);
    win32::BOOL DelEntryFromMultiSet(uint32_t dwGroupIndex, uint32_t dwEntryIndex);
    win32::BOOL ClearAll();

    // ---- the group hierarchy -----------------------------------------------------------

    win32::BOOL AddGroupToGroup(uint32_t dwLowGroup, uint32_t dwUpGroup);
    win32::BOOL DeleteGroupFromGroup(uint32_t dwLowGroup, uint32_t dwUpGroup);
    // Groups that belong to no other, in name order; out holds the group capacity.
    uint32_t FindLevelOneGroup(uint32_t* pdwGroups);
    // The group's upper group, or -1.
    int32_t FindUpGroupOfGroupByIndex(uint32_t dwGroup);
    // The groups directly below; out holds the group capacity. -1 for an invalid group.
    int32_t FindLowGroupOfGroupByIndex(uint32_t dwUpGroup, uint32_t* pdwGroups);
    void ClearGroupRelation(uint32_t dwGroup);
    // The entries of the group and of every group below it, without repeats; out holds
    // as many indexes as entries are in use.
    uint32_t GetGroupAllEntrySet(uint32_t dwGroup, uint32_t* pdwEntries);
    // TRUE when the candidate stands above the group.
    win32::BOOL IsUpLevelGroup(uint32_t dwGroup, uint32_t dwCandidate);

    // The relation slots in use (for the controller's copy to the UI and for tests).
    const TMultiLevel* RelationTable() const {
        return m_atMultiLevel.empty() ? nullptr : m_atMultiLevel.data();
    }

private:
    bool IsGroupInUse(uint32_t dwGroup) const;
    uint32_t FailIndex(uint32_t dwCode);
    win32::BOOL FailBool(uint32_t dwCode);
    // Takes the table's code when a table operation failed.
    void TakeTableError(uint32_t dwCode) { m_dwLastError = dwCode; }
    uint32_t CollectEntries(uint32_t dwGroup, std::vector<uint32_t>& out,
                            std::vector<uint8_t>& seen, uint32_t depth);
    void RemoveRelationAt(uint32_t dwSlot, uint32_t dwUsed);

    TAddrTable<CAddrEntry> m_tEntryTable;
    TAddrTable<CAddrMultiSetEntry> m_tGroupTable;
    uint32_t m_dwEntryLimit;
    uint32_t m_dwAddrGroupTotalSize;
    uint32_t m_dwLastError = ADDR_ERR_NONE;
    std::vector<TMultiLevel> m_atMultiLevel;
    uint16_t m_wRelationNum = 0;
};

// ---- checks of typed addresses (no state) --------------------------------------------------
// Addresses here are u32 in host order, the first number in the high byte.

win32::BOOL IsValidIpString(const char* pszIp);
win32::BOOL IsValidNetMask(uint32_t dwMask);
win32::BOOL IsValidE164String(const char* pszE164);
// Language 0: Chinese message, otherwise English, written into the buffer (when given) within
// its size.
win32::BOOL CheckUnicastIp(uint32_t dwIp, char* pszMsg, uint32_t dwLanguage,
                           uint32_t dwMsgSize = 256);
win32::BOOL IsValidHostIp(uint32_t dwIp, uint32_t dwMask);
