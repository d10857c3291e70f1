// A fixed table of address-book records with its ordered index: the slots are allocated at
// construction and never grow; the index array lists the slots in use in ascending order of
// their keys (compared as unsigned bytes). Keys of slots in use are unique, so a slot's
// place in the order is found by a binary search on its own key: insertion, removal, the
// walk to the next record and every look-up by key cost O(log n) comparisons (and a move of
// at most n 4-byte indexes), and whether a slot is in use is one flag.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "session/addrentry.h"
#include "win32/types.h"

// Codes of the address-book model.
constexpr uint32_t ADDR_ERR_NONE = 25000;      // nothing failed
constexpr uint32_t ADDR_ERR_NOMEM = 25001;     // no memory for a table
constexpr uint32_t ADDR_ERR_ARG = 25002;       // argument, table or needed text missing
constexpr uint32_t ADDR_ERR_NOTFOUND = 25003;  // index not in use, item sought not there
constexpr uint32_t ADDR_ERR_RANGE = 25004;     // index beyond limit, table or group full
constexpr uint32_t ADDR_ERR_EMPTY = 25005;     // capacity 0, first record of an empty table
constexpr uint32_t ADDR_ERR_NOFREE = 25006;    // no free slot
constexpr uint32_t ADDR_ERR_EXIST = 25008;     // index or key taken, already a member, cycle

// TRecord provides kKeySize, KeyBytes(), Reset(), GetIndex-like accessors through the two
// functions below, HasContent() and IsEmpty().
template <class TRecord>
class TAddrTable {
public:
    explicit TAddrTable(uint32_t dwCapacity) : m_dwCapacity(dwCapacity) {
        if (dwCapacity == 0) {
            m_dwErrCode = ADDR_ERR_EMPTY;
            return;
        }
        m_atRecord.resize(dwCapacity);
        m_adwIndex.assign(dwCapacity, ADDR_INVALID_INDEX);
        m_abInUse.assign(dwCapacity, 0);
    }
    TAddrTable(const TAddrTable&) = default;
    TAddrTable& operator=(const TAddrTable&) = default;
    virtual ~TAddrTable() = default;

    // ---- the table's own operations, in their order ------------------------------------

    virtual win32::BOOL IsCreated() const { return !m_atRecord.empty(); }

    // Stores a record in a slot. With the check, a record whose key is already stored under
    // another index is refused (25008) and nothing is stored. A slot in use keeps its place
    // in the order, moved to where its new key belongs. Returns the index, or
    // ADDR_INVALID_INDEX.
    virtual uint32_t SetAt(const TRecord& tRecord, uint32_t dwIndex, win32::BOOL bCheck) {
        if (!IsCreated()) {
            return Fail(ADDR_ERR_ARG);
        }
        if (dwIndex >= m_dwCapacity) {
            return Fail(ADDR_ERR_RANGE);
        }
        if (bCheck) {
            const uint32_t dwSame = FindByKey(tRecord.KeyBytes());
            if (dwSame != ADDR_INVALID_INDEX && dwSame != dwIndex) {
                return Fail(ADDR_ERR_EXIST);
            }
        }
        const bool bInUse = m_abInUse[dwIndex] != 0;
        const bool bKeyChanged =
            std::memcmp(m_atRecord[dwIndex].KeyBytes(), tRecord.KeyBytes(), TRecord::kKeySize) != 0;
        if (bInUse && bKeyChanged) {
            RemoveFromOrder(dwIndex);
            m_atRecord[dwIndex] = tRecord;
            InsertIntoOrder(dwIndex);
        } else {
            m_atRecord[dwIndex] = tRecord;
        }
        return dwIndex;
    }

    // A copy of the slot, in use or not.
    virtual win32::BOOL GetAt(TRecord* ptRecord, uint32_t dwIndex) const {
        if (!IsCreated() || ptRecord == nullptr) {
            return FailBool(ADDR_ERR_ARG);
        }
        if (dwIndex >= m_dwCapacity) {
            return FailBool(ADDR_ERR_RANGE);
        }
        *ptRecord = m_atRecord[dwIndex];
        return TRUE;
    }

    // Does nothing; kept for the table's interface.
    virtual void Reserved(uint32_t, uint32_t) {}

    // The record of the first index in the order.
    virtual win32::BOOL GetFirst(TRecord* ptRecord) const {
        if (!IsCreated() || ptRecord == nullptr) {
            return FailBool(ADDR_ERR_ARG);
        }
        if (m_dwUsedNum == 0) {
            return FailBool(ADDR_ERR_EMPTY);
        }
        *ptRecord = m_atRecord[m_adwIndex[0]];
        return TRUE;
    }

    // The record that follows the index in the order; FALSE without a code after the last.
    virtual win32::BOOL GetNext(uint32_t dwIndex, TRecord* ptRecord) const {
        if (!IsCreated() || ptRecord == nullptr) {
            return FailBool(ADDR_ERR_ARG);
        }
        if (dwIndex > m_dwCapacity) {
            return FailBool(ADDR_ERR_RANGE);
        }
        if (!IsInUse(dwIndex)) {
            return FailBool(ADDR_ERR_NOTFOUND);
        }
        const uint32_t dwPos = PositionOf(dwIndex) + 1;
        if (dwPos >= m_dwUsedNum) {
            return FALSE;
        }
        *ptRecord = m_atRecord[m_adwIndex[dwPos]];
        return TRUE;
    }

    // ---- helpers of the book -----------------------------------------------------------

    uint32_t GetCapacity() const { return m_dwCapacity; }
    uint32_t GetUsedNum() const { return m_dwUsedNum; }
    uint32_t GetErrCode() const { return m_dwErrCode; }
    void SetErrCode(uint32_t dwCode) const { m_dwErrCode = dwCode; }
    bool IsInUse(uint32_t dwIndex) const {
        return dwIndex < m_abInUse.size() && m_abInUse[dwIndex] != 0;
    }
    // The slot itself (index below the capacity).
    const TRecord& Slot(uint32_t dwIndex) const { return m_atRecord[dwIndex]; }
    TRecord& Slot(uint32_t dwIndex) { return m_atRecord[dwIndex]; }
    // The index at a place of the order (below the used count).
    uint32_t IndexAt(uint32_t dwPos) const { return m_adwIndex[dwPos]; }
    // The place of an index in use in the order.
    uint32_t PositionOf(uint32_t dwIndex) const {
        return LowerBound(m_atRecord[dwIndex].KeyBytes(), TRecord::kKeySize);
    }
    // The first place whose key is not below the given prefix.
    uint32_t LowerBound(const uint8_t* pbyKey, size_t len) const {
        uint32_t lo = 0;
        uint32_t hi = m_dwUsedNum;
        while (lo < hi) {
            const uint32_t mid = lo + (hi - lo) / 2;
            if (std::memcmp(m_atRecord[m_adwIndex[mid]].KeyBytes(), pbyKey, len) < 0) {
                lo = mid + 1;
            } else {
                hi = mid;
            }
        }
        return lo;
    }
    // The index in use whose key equals the given one, ADDR_INVALID_INDEX when none does.
    uint32_t FindByKey(const uint8_t* pbyKey) const {
        const uint32_t dwPos = LowerBound(pbyKey, TRecord::kKeySize);
        if (dwPos < m_dwUsedNum &&
            std::memcmp(m_atRecord[m_adwIndex[dwPos]].KeyBytes(), pbyKey, TRecord::kKeySize) == 0) {
            return m_adwIndex[dwPos];
        }
        return ADDR_INVALID_INDEX;
    }
    // The lowest slot that is free, ADDR_INVALID_INDEX when none is. The search starts at a
    // bound below which every slot is in use, so filling a table costs O(n) in all.
    uint32_t FirstFreeSlot() const {
        auto it = std::find(m_abInUse.begin() + std::min<size_t>(m_dwFreeFrom, m_abInUse.size()),
                            m_abInUse.end(), 0);
        m_dwFreeFrom = static_cast<uint32_t>(it - m_abInUse.begin());
        return it == m_abInUse.end() ? ADDR_INVALID_INDEX
                                     : static_cast<uint32_t>(it - m_abInUse.begin());
    }

    // Puts a stored slot into the order (its key must be unique).
    void Insert(uint32_t dwIndex) {
        if (dwIndex < m_dwCapacity && !IsInUse(dwIndex)) {
            InsertIntoOrder(dwIndex);
        }
    }
    // Takes a slot out of the order and resets it.
    void Remove(uint32_t dwIndex) {
        if (IsInUse(dwIndex)) {
            RemoveFromOrder(dwIndex);
        }
        if (dwIndex < m_dwCapacity) {
            m_atRecord[dwIndex].Reset();
        }
    }

private:
    void InsertIntoOrder(uint32_t dwIndex) {
        const uint32_t dwPos = PositionOf(dwIndex);
        std::copy_backward(m_adwIndex.begin() + dwPos, m_adwIndex.begin() + m_dwUsedNum,
                           m_adwIndex.begin() + m_dwUsedNum + 1);
        m_adwIndex[dwPos] = dwIndex;
        m_abInUse[dwIndex] = 1;
        ++m_dwUsedNum;
    }
    void RemoveFromOrder(uint32_t dwIndex) {
        const uint32_t dwPos = PositionOf(dwIndex);
        std::copy(m_adwIndex.begin() + dwPos + 1, m_adwIndex.begin() + m_dwUsedNum,
                  m_adwIndex.begin() + dwPos);
        --m_dwUsedNum;
        m_adwIndex[m_dwUsedNum] = ADDR_INVALID_INDEX;
        m_abInUse[dwIndex] = 0;
        m_dwFreeFrom = std::min(m_dwFreeFrom, dwIndex);
    }
    uint32_t Fail(uint32_t dwCode) const {
        m_dwErrCode = dwCode;
        return ADDR_INVALID_INDEX;
    }
    win32::BOOL FailBool(uint32_t dwCode) const {
        m_dwErrCode = dwCode;
        return FALSE;
    }

    uint32_t m_dwCapacity = 0;
    uint32_t m_dwUsedNum = 0;
    std::vector<uint32_t> m_adwIndex;   // the slots in use by key, then ADDR_INVALID_INDEX
    std::vector<uint8_t> m_abInUse;     // one flag a slot
    mutable uint32_t m_dwFreeFrom = 0;  // every slot below is in use
    mutable uint32_t m_dwErrCode = ADDR_ERR_NONE;
    std::vector<TRecord> m_atRecord;
};
