/*
 * Keeps address entries and groups of entries in two fixed-capacity tables, addressed by slot
 * index and walked in key order, and a separate list of relations that places groups under other
 * groups. Groups refer to entries by index only, and relations refer to groups the same way, so
 * deletion has to clear those references before a slot is freed. Most failures store a code in the
 * last error and return an invalid index, FALSE or 0. The hierarchy calls depend on each group
 * having at most one upper group and on there being no cycle, both of which are enforced when a
 * relation is added. Free functions at the end check typed addresses, masks and numbers without
 * touching the book.
 */
#include "session/addrbook.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/bexlog.h"
#include "session/netorder.h"

namespace {

// Relation indexes are kept in network order.
uint32_t SwapNet32(uint32_t v) {
    return NetSwap32(v);
}

// Marks an unused relation slot. Both halves are ADDR_INVALID_INDEX, and the slots past the
// relation count are filled with it.
constexpr TMultiLevel kFreeRelation = {ADDR_INVALID_INDEX, ADDR_INVALID_INDEX};

// Model lines go to the screen output only.
#define ADDR_PRINT(...) BexPrintf(1, 0, __VA_ARGS__)

// Walks the records of a table in key order and copies those the test accepts.
template <class TRecord, class Test>
uint32_t CopyMatches(const TAddrTable<TRecord>& table, uint32_t dwFrom, TRecord* out,
                     uint32_t dwMax, Test test) {
    uint32_t n = 0;
    for (uint32_t pos = dwFrom; pos < table.GetUsedNum() && n < dwMax; ++pos) {
        const TRecord& rec = table.Slot(table.IndexAt(pos));
        // The first refusal ends the walk instead of being skipped, so a test may only be used
        // where its matches form one unbroken run starting at dwFrom. A test for scattered matches
        // needs a full scan, as the address and number searches below do.
        if (!test(rec)) {
            break;
        }
        out[n++] = rec;
    }
    return n;
}

// Texts of the name fields equal a text exactly when their first strlen + 1 bytes (at most
// the field) equal it: the matching records stand together in key order from the first
// place not below that prefix.
template <class TRecord>
uint32_t CopyByNamePrefix(const TAddrTable<TRecord>& table, const char* pszName, TRecord* out,
                          uint32_t dwMax) {
    const size_t len = std::strlen(pszName);
    // A text one character longer than ADDR_MAX_NAME_LEN can still match a name field filled to
    // its last byte without a terminator; anything longer cannot match, and would also overrun the
    // prefix buffer.
    if (len > ADDR_MAX_NAME_LEN + 1) {
        return 0;
    }
    // Comparing the terminator too makes this an exact match: "Bob" is compared over 4 bytes, so
    // "Bobby" differs at the fourth. For a text that fills the field there is no terminator to
    // compare, and the minimum stops at the field's end.
    const size_t cmpLen = std::min(len + 1, ADDR_MAX_NAME_LEN + 1);
    uint8_t prefix[ADDR_MAX_NAME_LEN + 2] = {};
    std::memcpy(prefix, pszName, len);
    const uint32_t dwFrom = table.LowerBound(prefix, cmpLen);
    return CopyMatches(table, dwFrom, out, dwMax, [&](const TRecord& rec) {
        return std::memcmp(rec.KeyBytes(), prefix, cmpLen) == 0;
    });
}

}  // namespace

// The entry limit may be lower than the entry table's capacity, because it is capped at
// ADDR_MAX_ENTRY_LIMIT. Code that hands out entry slots must therefore respect both numbers.
CAddrBook::CAddrBook(uint32_t dwEntryCapacity, uint32_t dwGroupCapacity)
    : m_tEntryTable(dwEntryCapacity),
      m_tGroupTable(dwGroupCapacity),
      m_dwEntryLimit(std::min(dwEntryCapacity, ADDR_MAX_ENTRY_LIMIT)),
      m_dwAddrGroupTotalSize(dwGroupCapacity) {
    // The relation slots scanned are the first group-capacity ones; the table has at least
    // that many, whatever the entry limit.
    m_atMultiLevel.assign(std::max(m_dwEntryLimit, m_dwAddrGroupTotalSize), kFreeRelation);
}

CAddrBook::CAddrBook(const CAddrBook& other)
    : m_tEntryTable(other.m_tEntryTable),
      m_tGroupTable(other.m_tGroupTable),
      m_dwEntryLimit(other.m_dwEntryLimit),
      m_dwAddrGroupTotalSize(other.m_dwAddrGroupTotalSize),
      m_dwLastError(other.m_dwLastError) {
    if (other.m_atMultiLevel.empty()) {
        ADDR_PRINT("CAddrBook copy construction pointer is NULL!\n");
        return;
    }
    // The copy first gets a full set of free slots and then only the relations in use, so whatever
    // stands behind the source's relation count is not carried over.
    m_atMultiLevel.assign(other.m_atMultiLevel.size(), kFreeRelation);
    const uint32_t n = std::min<uint32_t>(other.m_wRelationNum, other.m_atMultiLevel.size());
    std::copy(other.m_atMultiLevel.begin(), other.m_atMultiLevel.begin() + n,
              m_atMultiLevel.begin());
    m_wRelationNum = other.m_wRelationNum;
}

CAddrBook::~CAddrBook() {
    m_wRelationNum = 0;
}

// Lets a caller record the reason and return in one statement. The methods here do not reset the
// code on success, so it is meaningful only right after a call that reported failure.
uint32_t CAddrBook::FailIndex(uint32_t dwCode) {
    m_dwLastError = dwCode;
    return ADDR_INVALID_INDEX;
}

win32::BOOL CAddrBook::FailBool(uint32_t dwCode) {
    m_dwLastError = dwCode;
    return FALSE;
}

bool CAddrBook::IsGroupInUse(uint32_t dwGroup) const {
    // The range test comes first, so the table is not asked about an index past the group
    // capacity. Relation code relies on this for indexes that come out of the relation list.
    return dwGroup < m_dwAddrGroupTotalSize && m_tGroupTable.IsInUse(dwGroup);
}

// ---- reading records -----------------------------------------------------------------------

uint32_t CAddrBook::GetAddrEntry(CAddrEntry* pcEntry, uint32_t dwIndex) {
    if (dwIndex > m_dwEntryLimit || dwIndex >= m_tEntryTable.GetCapacity()) {
        return FailIndex(ADDR_ERR_RANGE);
    }
    if (pcEntry == nullptr) {
        return FailIndex(ADDR_ERR_ARG);
    }
    if (!m_tEntryTable.GetAt(pcEntry, dwIndex)) {
        return FailIndex(m_tEntryTable.GetErrCode());
    }
    return dwIndex;
}

uint32_t CAddrBook::GetAddrMultiSetEntry(CAddrMultiSetEntry* pcGroup, uint32_t dwIndex) {
    if (dwIndex > m_dwAddrGroupTotalSize || dwIndex >= m_tGroupTable.GetCapacity()) {
        return FailIndex(ADDR_ERR_RANGE);
    }
    if (pcGroup == nullptr) {
        return FailIndex(ADDR_ERR_ARG);
    }
    if (!m_tGroupTable.GetAt(pcGroup, dwIndex)) {
        return FailIndex(m_tGroupTable.GetErrCode());
    }
    return dwIndex;
}

uint32_t CAddrBook::GetFirstAddrEntry(CAddrEntry* pcEntry) {
    if (!m_tEntryTable.GetFirst(pcEntry)) {
        return FailIndex(m_tEntryTable.GetErrCode());
    }
    // The index is read from the record itself, not from the table. This works because adding a
    // record writes its slot number into it before it is stored.
    return pcEntry->GetEntryIndex();
}

uint32_t CAddrBook::GetFirstAddrMultiSetEntry(CAddrMultiSetEntry* pcGroup) {
    if (!m_tGroupTable.GetFirst(pcGroup)) {
        return FailIndex(m_tGroupTable.GetErrCode());
    }
    return pcGroup->GetGroupIndex();
}

uint32_t CAddrBook::GetNextAddrEntry(uint32_t dwIndex, CAddrEntry* pcEntries, uint32_t dwCount) {
    if (dwIndex > m_dwEntryLimit) {
        m_dwLastError = ADDR_ERR_RANGE;
        return 0;
    }
    if (pcEntries == nullptr) {
        m_dwLastError = ADDR_ERR_ARG;
        return 0;
    }
    // An index that is not in use returns 0 without setting an error, so the caller cannot tell it
    // from the end of the list by the result.
    if (!m_tEntryTable.IsInUse(dwIndex)) {
        return 0;
    }
    // Copying starts one place after the given entry in key order, not at the next slot number. A
    // caller pages through the book by passing the index of the last record it received.
    return CopyMatches(m_tEntryTable, m_tEntryTable.PositionOf(dwIndex) + 1, pcEntries, dwCount,
                       [](const CAddrEntry&) { return true; });
}

uint32_t CAddrBook::GetNextAddrMultiSetEntry(uint32_t dwIndex, CAddrMultiSetEntry* pcGroups,
                                             uint32_t dwCount) {
    if (dwIndex > m_dwAddrGroupTotalSize) {
        m_dwLastError = ADDR_ERR_RANGE;
        return 0;
    }
    if (pcGroups == nullptr) {
        m_dwLastError = ADDR_ERR_ARG;
        return 0;
    }
    if (!m_tGroupTable.IsInUse(dwIndex)) {
        return 0;
    }
    return CopyMatches(m_tGroupTable, m_tGroupTable.PositionOf(dwIndex) + 1, pcGroups, dwCount,
                       [](const CAddrMultiSetEntry&) { return true; });
}

uint32_t CAddrBook::GetAddrEntryByName(const char* pszName, CAddrEntry* pcEntries, uint32_t dwMax) {
    // Asking for no records is answered before the pointers are checked, so a null output area
    // with a maximum of 0 is no error.
    if (dwMax == 0) {
        return 0;
    }
    if (pszName == nullptr || pcEntries == nullptr) {
        m_dwLastError = ADDR_ERR_ARG;
        return 0;
    }
    return CopyByNamePrefix(m_tEntryTable, pszName, pcEntries, dwMax);
}

uint32_t CAddrBook::GetAddrEntryByIP(const char* pszIp, CAddrEntry* pcEntries, uint32_t dwMax) {
    if (dwMax == 0) {
        return 0;
    }
    if (pszIp == nullptr || pcEntries == nullptr) {
        m_dwLastError = ADDR_ERR_ARG;
        return 0;
    }
    // The text is converted once and the numbers are compared, so the spelling of the stored
    // address plays no part.
    const uint32_t dwIp = AddrTextToIp(pszIp);
    uint32_t n = 0;
    // Entries with one address can stand anywhere in key order, so the whole table is scanned
    // until dwMax matches are found. The results still come out in key order.
    for (uint32_t pos = 0; pos < m_tEntryTable.GetUsedNum() && n < dwMax; ++pos) {
        const CAddrEntry& rec = m_tEntryTable.Slot(m_tEntryTable.IndexAt(pos));
        if (rec.GetIpAddr() == dwIp) {
            pcEntries[n++] = rec;
        }
    }
    return n;
}

uint32_t CAddrBook::GetAddrEntryByE164(const char* pszE164, CAddrEntry* pcEntries, uint32_t dwMax) {
    if (dwMax == 0) {
        return 0;
    }
    if (pszE164 == nullptr || pcEntries == nullptr) {
        m_dwLastError = ADDR_ERR_ARG;
        return 0;
    }
    const size_t len = std::strlen(pszE164);
    if (len > ADDR_MAX_E164_LEN + 1) {
        return 0;
    }
    uint32_t n = 0;
    for (uint32_t pos = 0; pos < m_tEntryTable.GetUsedNum() && n < dwMax; ++pos) {
        const CAddrEntry& rec = m_tEntryTable.Slot(m_tEntryTable.IndexAt(pos));
        const char* e164 = rec.Data().achE164;
        // The stored number may fill its field without a terminator, hence the bounded length.
        // Equal lengths are required before the bytes are compared, so "12" does not match "123",
        // and the comparison stays inside the field.
        if (strnlen(e164, ADDR_MAX_E164_LEN + 1) == len && std::memcmp(e164, pszE164, len) == 0) {
            pcEntries[n++] = rec;
        }
    }
    return n;
}

uint32_t CAddrBook::GetAddrMultiSetEntryByName(const char* pszName, CAddrMultiSetEntry* pcGroups,
                                               uint32_t dwMax) {
    if (dwMax == 0) {
        return 0;
    }
    if (pszName == nullptr || pcGroups == nullptr) {
        m_dwLastError = ADDR_ERR_ARG;
        return 0;
    }
    return CopyByNamePrefix(m_tGroupTable, pszName, pcGroups, dwMax);
}

win32::BOOL CAddrBook::IsAddrEntryValid(uint32_t dwIndex) {
    // The three failures have distinct codes: an index past the limit is a range error, a table
    // that was not created an argument error, and a free slot not found.
    if (dwIndex >= m_dwEntryLimit) {
        return FailBool(ADDR_ERR_RANGE);
    }
    if (!m_tEntryTable.IsCreated()) {
        return FailBool(ADDR_ERR_ARG);
    }
    if (!m_tEntryTable.IsInUse(dwIndex)) {
        return FailBool(ADDR_ERR_NOTFOUND);
    }
    return TRUE;
}

win32::BOOL CAddrBook::IsAddrMultiSetEntryValid(uint32_t dwIndex) {
    if (dwIndex >= m_dwAddrGroupTotalSize) {
        ADDR_PRINT(
            "[IsAddrMultiSetEntryValid]dwAddrMultiSetEntryIndex:%u, "
            "m_dwAddrGroupTotalSize:%u!\n",
            dwIndex, m_dwAddrGroupTotalSize);
        return FailBool(ADDR_ERR_RANGE);
    }
    if (!m_tGroupTable.IsCreated() || !m_tGroupTable.IsInUse(dwIndex)) {
        ADDR_PRINT("[IsAddrMultiSetEntryValid]dwAddrMultiSetEntryIndex:%u!\n", dwIndex);
        return FailBool(m_tGroupTable.IsCreated() ? ADDR_ERR_NOTFOUND : ADDR_ERR_ARG);
    }
    return TRUE;
}

uint32_t CAddrBook::FindAddrEntry(TAddrEntryData tData) {
    if (!m_tEntryTable.IsCreated()) {
        return FailIndex(ADDR_ERR_ARG);
    }
    // The bytes of the data structure, from its start, are handed over as the search key, so its
    // layout has to agree with the key layout of the stored records.
    const uint32_t dwIndex = m_tEntryTable.FindByKey(reinterpret_cast<const uint8_t*>(&tData));
    if (dwIndex == ADDR_INVALID_INDEX) {
        return FailIndex(ADDR_ERR_NOTFOUND);
    }
    return dwIndex;
}

// ---- changing records ----------------------------------------------------------------------

uint32_t CAddrBook::AddAddrEntry(const TAddrEntryData& tData, uint32_t dwIndex) {
    // ADDR_INVALID_INDEX asks for a free slot to be chosen; any other value requests that very
    // slot, and an occupied one is refused rather than overwritten.
    if (dwIndex != ADDR_INVALID_INDEX && m_tEntryTable.IsInUse(dwIndex)) {
        return FailIndex(ADDR_ERR_EXIST);
    }
    CAddrEntry cEntry;
    cEntry.SetEntryData(tData);
    cEntry.SetEntryIndex(dwIndex);
    if (!cEntry.HasContent()) {
        return FailIndex(ADDR_ERR_ARG);
    }
    // The smaller of table capacity and entry limit counts. With 100 slots and a limit of 80, the
    // 81st entry is refused here with a range error, and a requested index of 80 is refused below.
    const uint32_t dwCapacity = std::min(m_tEntryTable.GetCapacity(), m_dwEntryLimit);
    if (m_tEntryTable.GetUsedNum() >= dwCapacity) {
        return FailIndex(ADDR_ERR_RANGE);
    }
    if (dwIndex == ADDR_INVALID_INDEX) {
        dwIndex = m_tEntryTable.FirstFreeSlot();
        // The table knows nothing of the entry limit, so the free slot it offers may lie beyond it
        // and has to be checked again.
        if (dwIndex == ADDR_INVALID_INDEX || dwIndex >= m_dwEntryLimit) {
            return FailIndex(ADDR_ERR_NOFREE);
        }
    } else if (dwIndex >= dwCapacity) {
        return FailIndex(ADDR_ERR_RANGE);
    }
    // The record was built with the requested index, which may have been ADDR_INVALID_INDEX; the
    // final slot number must be in it before it is stored, since readers return the index from the
    // record.
    cEntry.SetEntryIndex(dwIndex);
    if (m_tEntryTable.SetAt(cEntry, dwIndex, TRUE) == ADDR_INVALID_INDEX) {
        return FailIndex(m_tEntryTable.GetErrCode());
    }
    // Insert receives only the slot number, so the record must already stand in that slot. If
    // storing failed, this line is not reached and the index is not inserted.
    m_tEntryTable.Insert(dwIndex);
    return dwIndex;
}

uint32_t CAddrBook::AddAddrMultiSetEntry(const TAddrGroupData& tData, uint32_t dwIndex) {
    if (dwIndex != ADDR_INVALID_INDEX && m_tGroupTable.IsInUse(dwIndex)) {
        return FailIndex(ADDR_ERR_EXIST);
    }
    CAddrMultiSetEntry cGroup;
    cGroup.SetGroupData(tData);
    if (!cGroup.HasContent()) {
        return FailIndex(ADDR_ERR_ARG);
    }
    const uint32_t dwCapacity = std::min(m_tGroupTable.GetCapacity(), m_dwAddrGroupTotalSize);
    if (m_tGroupTable.GetUsedNum() >= dwCapacity) {
        return FailIndex(ADDR_ERR_RANGE);
    }
    if (dwIndex == ADDR_INVALID_INDEX) {
        dwIndex = m_tGroupTable.FirstFreeSlot();
        if (dwIndex == ADDR_INVALID_INDEX) {
            return FailIndex(ADDR_ERR_NOFREE);
        }
    } else if (dwIndex >= dwCapacity) {
        return FailIndex(ADDR_ERR_RANGE);
    }
    // Set only now, when the slot is settled; DelAddrEntry later reports affected groups by this
    // stored index.
    cGroup.SetGroupIndex(dwIndex);
    if (m_tGroupTable.SetAt(cGroup, dwIndex, TRUE) == ADDR_INVALID_INDEX) {
        return FailIndex(m_tGroupTable.GetErrCode());
    }
    m_tGroupTable.Insert(dwIndex);
    return dwIndex;
}

win32::BOOL CAddrBook::ModifyAddrEntry(uint32_t dwIndex, const TAddrEntryData& tData) {
    // ADDR_INVALID_INDEX is let through the range test on purpose of the first condition and is
    // left to the in-use test, so it is not reported as a range error.
    if (dwIndex != ADDR_INVALID_INDEX && dwIndex > m_dwEntryLimit) {
        return FailBool(ADDR_ERR_RANGE);
    }
    if (!m_tEntryTable.IsInUse(dwIndex)) {
        return FailBool(ADDR_ERR_NOTFOUND);
    }
    // Working on a copy keeps the fields that the new data does not cover, such as the index, and
    // leaves the stored record unchanged until SetAt receives the new one.
    CAddrEntry cEntry = m_tEntryTable.Slot(dwIndex);
    cEntry.SetEntryData(tData);
    if (m_tEntryTable.SetAt(cEntry, dwIndex, TRUE) == ADDR_INVALID_INDEX) {
        return FailBool(m_tEntryTable.GetErrCode());
    }
    return TRUE;
}

win32::BOOL CAddrBook::ModifyAddrMultiSetEntry(uint32_t dwIndex, const TAddrGroupData& tData,
                                               uint32_t dwEntryNum, const uint32_t* pdwEntries) {
    if (dwIndex != ADDR_INVALID_INDEX && dwIndex > m_dwAddrGroupTotalSize) {
        return FailBool(ADDR_ERR_RANGE);
    }
    if (!m_tGroupTable.IsInUse(dwIndex)) {
        return FailBool(ADDR_ERR_NOTFOUND);
    }
    CAddrMultiSetEntry cGroup = m_tGroupTable.Slot(dwIndex);
    cGroup.SetGroupData(tData);
    // The member list is replaced as a whole by the given one, not merged with the old members.
    cGroup.SetMembers(dwEntryNum, pdwEntries);
    if (m_tGroupTable.SetAt(cGroup, dwIndex, TRUE) == ADDR_INVALID_INDEX) {
        return FailBool(m_tGroupTable.GetErrCode());
    }
    return TRUE;
}

win32::BOOL CAddrBook::DelAddrEntry(uint32_t dwIndex, uint32_t* pdwGroups, uint16_t* pwGroupNum) {
    if (dwIndex > m_dwEntryLimit) {
        return FailBool(ADDR_ERR_RANGE);
    }
    if (!m_tEntryTable.IsInUse(dwIndex)) {
        return FailBool(ADDR_ERR_NOTFOUND);
    }
    uint16_t wGroups = 0;
    // The entry is taken out of the groups before its slot is freed. Otherwise a group would keep
    // the index and, once the slot is reused, appear to contain a different entry.
    for (uint32_t pos = 0; pos < m_tGroupTable.GetUsedNum(); ++pos) {
        CAddrMultiSetEntry& group = m_tGroupTable.Slot(m_tGroupTable.IndexAt(pos));
        const int slot = group.FindMember(dwIndex);
        if (slot < 0) {
            continue;
        }
        group.RemoveMemberAt(static_cast<uint32_t>(slot));
        // The caller's array is written without a size check, so it needs room for every group
        // that may contain the entry; the group capacity is enough. Without an array the reported
        // count is 0, even if groups were changed.
        if (pdwGroups != nullptr) {
            pdwGroups[wGroups] = group.GetGroupIndex();
        }
        ++wGroups;
    }
    if (pwGroupNum != nullptr) {
        *pwGroupNum = pdwGroups != nullptr ? wGroups : 0;
    }
    m_tEntryTable.Remove(dwIndex);
    return TRUE;
}

win32::BOOL CAddrBook::DelAddrMultiSetEntry(uint32_t dwIndex) {
    if (dwIndex > m_dwAddrGroupTotalSize) {
        return FALSE;
    }
    if (!m_tGroupTable.IsInUse(dwIndex)) {
        return FailBool(ADDR_ERR_NOTFOUND);
    }
    // Relations must go while the group is still in use, because ClearGroupRelation refuses a free
    // group. In the opposite order they would stay behind and attach to whichever group next takes
    // the slot.
    ClearGroupRelation(dwIndex);
    m_tGroupTable.Remove(dwIndex);
    return TRUE;
}

uint32_t CAddrBook::AddEntryToMultiSet(uint32_t dwGroupIndex, uint32_t dwEntryIndex) {
    if (dwGroupIndex >= m_dwAddrGroupTotalSize || dwEntryIndex >= m_dwEntryLimit) {
        return FailIndex(ADDR_ERR_RANGE);
    }
    if (!m_tGroupTable.IsInUse(dwGroupIndex) || !m_tEntryTable.IsInUse(dwEntryIndex)) {
        return FailIndex(ADDR_ERR_NOTFOUND);
    }
    CAddrMultiSetEntry& group = m_tGroupTable.Slot(dwGroupIndex);
    // An entry can be added to a group only once; a repeat fails with ADDR_ERR_EXIST and leaves
    // the member list as it is.
    if (group.FindMember(dwEntryIndex) >= 0) {
        return FailIndex(ADDR_ERR_EXIST);
    }
    if (!group.AppendMember(dwEntryIndex)) {
        return FailIndex(ADDR_ERR_RANGE);
    }
    return dwEntryIndex;
}

win32::BOOL CAddrBook::DelEntryFromMultiSet(uint32_t dwGroupIndex, uint32_t dwEntryIndex) {
    if (dwGroupIndex >= m_dwAddrGroupTotalSize || dwEntryIndex >= m_dwEntryLimit) {
        return FailBool(ADDR_ERR_RANGE);
    }
    if (!m_tGroupTable.IsInUse(dwGroupIndex)) {
        return FailBool(ADDR_ERR_NOTFOUND);
    }
    CAddrMultiSetEntry& group = m_tGroupTable.Slot(dwGroupIndex);
    // The entry itself is not required to be in use; what counts is whether the group lists it.
    // Only the membership is removed, and the entry stays in the book.
    const int slot = group.FindMember(dwEntryIndex);
    if (slot < 0) {
        return FailBool(ADDR_ERR_NOTFOUND);
    }
    group.RemoveMemberAt(static_cast<uint32_t>(slot));
    return TRUE;
}

win32::BOOL CAddrBook::ClearAll() {
    // Each deletion removes the record at position 0 and moves another there, so the loop ends
    // when the table is empty. A failed deletion has to return, or the same record would be tried
    // for ever.
    while (m_tEntryTable.GetUsedNum() > 0) {
        if (!DelAddrEntry(m_tEntryTable.IndexAt(0))) {
            return FALSE;
        }
    }
    while (m_tGroupTable.GetUsedNum() > 0) {
        if (!DelAddrMultiSetEntry(m_tGroupTable.IndexAt(0))) {
            return FALSE;
        }
    }
    std::fill(m_atMultiLevel.begin(), m_atMultiLevel.end(), kFreeRelation);
    m_wRelationNum = 0;
    return TRUE;
}

// ---- the group hierarchy -------------------------------------------------------------------
// The relation slots are kept packed: the relations stand in the first relation-count slots,
// in the order they were stored, and every removal moves the later ones up.

void CAddrBook::RemoveRelationAt(uint32_t dwSlot, uint32_t dwUsed) {
    // With 4 relations in use and slot 1 removed, slots 2 and 3 move to 1 and 2 and slot 3 becomes
    // free. The caller must pass a slot below dwUsed. Copying forwards is correct for this overlap
    // because the target lies before the source.
    std::copy(m_atMultiLevel.begin() + dwSlot + 1, m_atMultiLevel.begin() + dwUsed,
              m_atMultiLevel.begin() + dwSlot);
    m_atMultiLevel[dwUsed - 1] = kFreeRelation;
    if (m_wRelationNum > 0) {
        --m_wRelationNum;
    }
}

win32::BOOL CAddrBook::AddGroupToGroup(uint32_t dwLowGroup, uint32_t dwUpGroup) {
    if (m_atMultiLevel.empty()) {
        ADDR_PRINT("[AddGroupToGroup]MultiLevelTable is null, cont add Group.%u to Group.%u!\n",
                   dwLowGroup, dwUpGroup);
        return FALSE;
    }
    if (!IsGroupInUse(dwLowGroup) || !IsGroupInUse(dwUpGroup) || dwLowGroup == dwUpGroup) {
        ADDR_PRINT("[AddGroupToGroup]index is invalid, Group.%u, UpGroup.%u\n", dwLowGroup,
                   dwUpGroup);
        return FailBool(ADDR_ERR_NOTFOUND);
    }
    // This keeps the hierarchy free of cycles. If group 2 is under 1 and 3 under 2, putting 1
    // under 3 is refused, because 1 is already found on the way up from 3.
    if (IsUpLevelGroup(dwUpGroup, dwLowGroup)) {
        ADDR_PRINT("[AddGroupToGroup]Group.%u is Group.%u's up level group, cant add!\n",
                   dwLowGroup, dwUpGroup);
        return FailBool(ADDR_ERR_EXIST);
    }
    const uint32_t dwNetLow = SwapNet32(dwLowGroup);
    const uint32_t dwNetUp = SwapNet32(dwUpGroup);
    for (uint32_t i = 0; i < m_wRelationNum;) {
        const TMultiLevel& rel = m_atMultiLevel[i];
        if (rel.dwLowGroup == dwNetLow && rel.dwUpGroup == dwNetUp) {
            ADDR_PRINT("[AddGroupToGroup]Group.%u has been Group.%u's low group!\n", dwLowGroup,
                       dwUpGroup);
            return TRUE;
        }
        if (rel.dwLowGroup == dwNetLow) {
            // A group has one upper group: the old relation goes.
            RemoveRelationAt(i, m_wRelationNum);
            // The index is not advanced, because the removal moved the next relation into this
            // slot; stepping on would skip it.
            continue;
        }
        ++i;
    }
    // There is one slot per group. Since a group has at most one upper group and cycles are
    // refused, n groups need no more than n - 1 relations.
    const uint32_t dwSlots = std::min<uint32_t>(m_dwAddrGroupTotalSize, m_atMultiLevel.size());
    if (m_wRelationNum >= dwSlots) {
        ADDR_PRINT("[AddGroupToGroup] no Free Position to add Group.%u to Group.%u\n", dwLowGroup,
                   dwUpGroup);
        return FailBool(ADDR_ERR_NOFREE);
    }
    // Relations are packed, so the slot at the relation count is the first free one and appending
    // there keeps them so.
    m_atMultiLevel[m_wRelationNum] = {dwNetLow, dwNetUp};
    ++m_wRelationNum;
    return TRUE;
}

win32::BOOL CAddrBook::DeleteGroupFromGroup(uint32_t dwLowGroup, uint32_t dwUpGroup) {
    if (m_atMultiLevel.empty()) {
        ADDR_PRINT("[DeleteGroupFromGroup]MultiLevelTable is null, del Group.%u from Group.%u!\n",
                   dwLowGroup, dwUpGroup);
        return FALSE;
    }
    // Unlike adding, this only prints a line and carries on, so a relation can still be removed
    // when one of its groups is no longer in use.
    if (!IsGroupInUse(dwLowGroup) || !IsGroupInUse(dwUpGroup)) {
        ADDR_PRINT("[DeleteGroupFromGroup]index is invalid, Group.%u, UpGroup.%u\n", dwLowGroup,
                   dwUpGroup);
    }
    const uint32_t dwNetLow = SwapNet32(dwLowGroup);
    const uint32_t dwNetUp = SwapNet32(dwUpGroup);
    for (uint32_t i = 0; i < m_wRelationNum; ++i) {
        if (m_atMultiLevel[i].dwLowGroup == dwNetLow && m_atMultiLevel[i].dwUpGroup == dwNetUp) {
            RemoveRelationAt(i, m_wRelationNum);
            return TRUE;
        }
    }
    ADDR_PRINT("[DeleteGroupFromGroup]not find Group.%u in Group.%u\n", dwLowGroup, dwUpGroup);
    return FailBool(ADDR_ERR_NOTFOUND);
}

void CAddrBook::ClearGroupRelation(uint32_t dwGroup) {
    if (m_atMultiLevel.empty()) {
        ADDR_PRINT("[ClearGroupRelation]MultiLevelTable is null, cont clear Group.%u Relation!\n",
                   dwGroup);
        return;
    }
    if (!IsGroupInUse(dwGroup)) {
        ADDR_PRINT("[ClearGroupRelation]Group index.%u is invalid!\n", dwGroup);
        return;
    }
    const uint32_t dwNet = SwapNet32(dwGroup);
    for (uint32_t i = 0; i < m_wRelationNum;) {
        // The group is dropped both as lower and as upper group. With 2 under 1 and 3 under 2,
        // clearing 2 removes both relations; 3 then has no upper group and is not moved under 1.
        if (m_atMultiLevel[i].dwLowGroup == dwNet || m_atMultiLevel[i].dwUpGroup == dwNet) {
            RemoveRelationAt(i, m_wRelationNum);
        } else {
            ++i;
        }
    }
}

int32_t CAddrBook::FindUpGroupOfGroupByIndex(uint32_t dwGroup) {
    if (m_atMultiLevel.empty()) {
        ADDR_PRINT(
            "[FindUpGroupOfGroupByIndex]MultiLevelTable is null, cont find Group.%u's up "
            "Group!\n",
            dwGroup);
        return -1;
    }
    if (!IsGroupInUse(dwGroup)) {
        ADDR_PRINT("[FindUpGroupOfGroupByIndex]Group Index.%u iS illegal!\n", dwGroup);
        return -1;
    }
    const uint32_t dwNet = SwapNet32(dwGroup);
    for (uint32_t i = 0; i < m_wRelationNum; ++i) {
        if (m_atMultiLevel[i].dwLowGroup != dwNet) {
            continue;
        }
        const uint32_t dwUp = SwapNet32(m_atMultiLevel[i].dwUpGroup);
        // An upper group that is no longer in use is passed over, so the result is either a usable
        // group or -1. Callers must test for a negative value before using it as an index.
        if (IsGroupInUse(dwUp)) {
            return static_cast<int32_t>(dwUp);
        }
    }
    return -1;
}

win32::BOOL CAddrBook::IsUpLevelGroup(uint32_t dwGroup, uint32_t dwCandidate) {
    // Tells whether dwCandidate stands above dwGroup at any distance. The walk starts at the upper
    // group, so in a hierarchy without cycles a group is not above itself.
    if (!IsGroupInUse(dwGroup) || !IsGroupInUse(dwCandidate)) {
        ADDR_PRINT("[IsUpLevelGroup]Group index is illegal!\n");
        return FALSE;
    }
    // The hierarchy has no cycle, so a walk upwards ends within the group count; the bound
    // keeps a damaged table from looping.
    int32_t up = FindUpGroupOfGroupByIndex(dwGroup);
    for (uint32_t steps = 0; up >= 0 && steps <= m_dwAddrGroupTotalSize; ++steps) {
        if (static_cast<uint32_t>(up) == dwCandidate) {
            return TRUE;
        }
        up = FindUpGroupOfGroupByIndex(static_cast<uint32_t>(up));
    }
    return FALSE;
}

int32_t CAddrBook::FindLowGroupOfGroupByIndex(uint32_t dwUpGroup, uint32_t* pdwGroups) {
    if (!IsGroupInUse(dwUpGroup)) {
        ADDR_PRINT("[FindLowGroupOfGroupByIndex]UpGroup index.%u is invalid!\n", dwUpGroup);
        return -1;
    }
    if (pdwGroups == nullptr) {
        return -1;
    }
    // The whole area is filled, so the caller must provide room for the full group capacity,
    // however few groups are found. Unused places hold ADDR_INVALID_INDEX.
    std::fill(pdwGroups, pdwGroups + m_dwAddrGroupTotalSize, ADDR_INVALID_INDEX);
    const uint32_t dwNet = SwapNet32(dwUpGroup);
    int32_t n = 0;
    for (uint32_t i = 0; i < m_wRelationNum; ++i) {
        const uint32_t dwLow = SwapNet32(m_atMultiLevel[i].dwLowGroup);
        // Only direct lower groups are listed, in the order their relations were stored. Deeper
        // levels are reached by calling this again for each result, as CollectEntries does.
        if (m_atMultiLevel[i].dwUpGroup == dwNet && dwLow < m_dwAddrGroupTotalSize) {
            pdwGroups[n++] = dwLow;
        }
    }
    return n;
}

uint32_t CAddrBook::FindLevelOneGroup(uint32_t* pdwGroups) {
    if (m_atMultiLevel.empty()) {
        ADDR_PRINT("[FindLevelOneGroup]MultiLevelTable is null, cont FindLevelOneGroup!\n");
        return 0;
    }
    if (pdwGroups == nullptr) {
        return 0;
    }
    std::fill(pdwGroups, pdwGroups + m_dwAddrGroupTotalSize, ADDR_INVALID_INDEX);
    uint32_t n = 0;
    for (uint32_t pos = 0; pos < m_tGroupTable.GetUsedNum(); ++pos) {
        const uint32_t dwGroup = m_tGroupTable.IndexAt(pos);
        const uint32_t dwNet = SwapNet32(dwGroup);
        bool bLower = false;
        for (uint32_t i = 0; i < m_wRelationNum && !bLower; ++i) {
            // A group that is the lower half of any relation is not on the top level. Groups
            // without relations count as top level, and the result follows the key order of the
            // group table.
            bLower = m_atMultiLevel[i].dwLowGroup == dwNet;
        }
        if (!bLower && n < m_dwAddrGroupTotalSize) {
            pdwGroups[n++] = dwGroup;
        }
    }
    return n;
}

uint32_t CAddrBook::CollectEntries(uint32_t dwGroup, std::vector<uint32_t>& out,
                                   std::vector<uint8_t>& seen, uint32_t depth) {
    const CAddrMultiSetEntry& group = m_tGroupTable.Slot(dwGroup);
    const uint32_t n = group.GetEntryNum();
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t dwEntry = group.GetEntryIndex(i);
        // An entry may belong to several groups of the branch; the mark lets it into the result
        // once, at its first occurrence. Indexes beyond the mark array are dropped.
        if (dwEntry < seen.size() && !seen[dwEntry]) {
            seen[dwEntry] = 1;
            out.push_back(dwEntry);
        }
    }
    // Intact relations cannot nest deeper than the number of groups, so this bound stops the
    // recursion only when a damaged list contains a cycle.
    if (depth > m_dwAddrGroupTotalSize) {
        return static_cast<uint32_t>(out.size());
    }
    // Each level needs its own list, because the recursive call below would overwrite a shared one
    // while this loop is still reading it.
    std::vector<uint32_t> lower(m_dwAddrGroupTotalSize, ADDR_INVALID_INDEX);
    const int32_t nLower = FindLowGroupOfGroupByIndex(dwGroup, lower.data());
    for (int32_t i = 0; i < nLower; ++i) {
        if (IsGroupInUse(lower[i])) {
            CollectEntries(lower[i], out, seen, depth + 1);
        }
    }
    return static_cast<uint32_t>(out.size());
}

uint32_t CAddrBook::GetGroupAllEntrySet(uint32_t dwGroup, uint32_t* pdwEntries) {
    if (!IsGroupInUse(dwGroup) || pdwEntries == nullptr) {
        ADDR_PRINT("[GetGroupAllEntrySet] Group indext.%u is invalid!\n", dwGroup);
        return 0;
    }
    std::vector<uint32_t> out;
    // One mark per slot of the table, not per entry in use, since the marks are addressed by entry
    // index and indexes may have gaps.
    std::vector<uint8_t> seen(m_tEntryTable.GetCapacity(), 0);
    CollectEntries(dwGroup, out, seen, 0);
    // The caller's area holds as many indexes as entries are in use.
    const uint32_t n = std::min<uint32_t>(out.size(), m_tEntryTable.GetUsedNum());
    std::copy(out.begin(), out.begin() + n, pdwEntries);
    return n;
}

// ---- checks of typed addresses -------------------------------------------------------------

win32::BOOL IsValidIpString(const char* pszIp) {
    if (pszIp == nullptr) {
        return FALSE;
    }
    const size_t len = std::strlen(pszIp);
    if (len < 7 || len > 15 || std::strstr(pszIp, "..") != nullptr || pszIp[0] == '0' ||
        pszIp[0] == '.' || pszIp[len - 1] == '.' || std::strncmp(pszIp, "255", 3) == 0) {
        return FALSE;
    }
    int dots = 0;
    int digits = 0;
    int value = 0;
    for (size_t i = 0; i <= len; ++i) {
        const char c = pszIp[i];
        if (c == '.' || c == '\0') {
            if (digits == 0 || value > 255) {
                return FALSE;
            }
            if (c == '.') {
                ++dots;
            }
            digits = 0;
            value = 0;
        } else if (c >= '0' && c <= '9') {
            // Limiting a part to three digits keeps the value at 999 or less, so it cannot
            // overflow before it is compared with 255.
            if (++digits > 3) {
                return FALSE;
            }
            value = value * 10 + (c - '0');
        } else {
            return FALSE;
        }
    }
    // Each part has been checked by now, but not their number: "1.2.3.4.5" passes the loop with 4
    // dots and is refused here.
    return dots == 3 ? TRUE : FALSE;
}

win32::BOOL IsValidNetMask(uint32_t dwMask) {
    // Both values would pass the bit test below, so they are refused separately.
    if (dwMask == 0 || dwMask == 0xFFFFFFFF) {
        return FALSE;
    }
    // Ones then zeros: the inverted mask plus one is a power of two.
    const uint32_t inv = ~dwMask;
    // For 0xFFFFFF00 the inverse is 0xFF, and 0xFF & 0x100 is 0, so it is accepted. For 0xFF00FF00
    // the inverse is 0x00FF00FF, and with 0x00FF0100 it leaves 0x00FF0000, so the gap in the ones
    // is detected.
    return (inv & (inv + 1)) == 0 ? TRUE : FALSE;
}

win32::BOOL IsValidE164String(const char* pszE164) {
    if (pszE164 == nullptr || pszE164[0] == '\0') {
        return FALSE;
    }
    // The leading run of permitted characters must cover the whole text. Besides digits, the star
    // and the comma are permitted; a plus sign or a space is not.
    return std::strspn(pszE164, "0123456789*,") == std::strlen(pszE164) ? TRUE : FALSE;
}

win32::BOOL CheckUnicastIp(uint32_t dwIp, char* pszMsg, uint32_t dwLanguage, uint32_t dwMsgSize) {
    // The address is expected with its first part in the top byte: 0xE0000001 gives 224, which is
    // refused.
    const uint32_t first = dwIp >> 24;
    if (first == 127) {
        // Loopback addresses are refused without a message, so a caller that shows pszMsg should
        // give it a defined content beforehand.
        return FALSE;
    }
    if (first >= 1 && first <= 223) {
        return TRUE;
    }
    // The text is optional and written only for a first part of 0 or above 223; language 0 selects
    // Chinese and any other value English. A short buffer cuts the text but still ends it with a
    // zero.
    if (pszMsg != nullptr && dwMsgSize > 0) {
        if (dwLanguage == 0) {
            std::snprintf(pszMsg, dwMsgSize,
                          "IP 地址无效：%u 不是一个有效项，请指定一个介于 1 和 223 之间的数值",
                          first);
        } else {
            std::snprintf(pszMsg, dwMsgSize,
                          "%u is not a valid entry. Please specify a value between 1 and 223.",
                          first);
        }
    }
    return FALSE;
}

win32::BOOL IsValidHostIp(uint32_t dwIp, uint32_t dwMask) {
    const uint32_t first = dwIp >> 24;
    if (first < 1 || first > 223 || first == 127) {
        return FALSE;
    }
    // The bits outside the mask must not all be zero, since that names the network itself. With
    // mask 0xFFFFFF00, 0xC0A80105 leaves 5 and is accepted, while 0xC0A80100 leaves 0 and is
    // refused.
    return (dwIp & ~dwMask) != 0 ? TRUE : FALSE;
}
