/*
 * Keeps user records in a vector of m_nSize slots, the first m_nCount of them in use, and moves
 * them as raw bytes. Growth, SetSize and RemoveAll replace the storage, so pointers from GetAt do
 * not outlive them. RemoveAt keeps the storage but shifts later records into other slots.
 */
#include "session/userinfoarray.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

namespace {

std::vector<CUserFullInfo> ZeroedSlots(int n) {
    std::vector<CUserFullInfo> slots(n > 0 ? static_cast<size_t>(n) : 0);
    for (CUserFullInfo& slot : slots) {
        // The vector's constructor gave each slot actor 2; this clears it to 0.
        slot.ZeroFill();
    }
    return slots;
}

}  // namespace

CUserInfoArray::CUserInfoArray(int nSize, int nGrowBy) : m_nGrowBy(nGrowBy) {
    SetSize(nSize);
}

CUserInfoArray::CUserInfoArray(const CUserInfoArray& other) {
    *this = other;
}

CUserInfoArray& CUserInfoArray::operator=(const CUserInfoArray& other) {
    // Without this check SetSize would wipe the records before they are copied.
    if (this == &other) {
        return *this;
    }
    m_nGrowBy = other.m_nGrowBy;
    // Set before SetSize, which can only lower it: a source with 3 records in 10 slots gives count
    // 3 and size 3.
    m_nCount = other.m_nCount;
    SetSize(other.m_nCount);
    if (m_nCount > 0) {
        std::memcpy(static_cast<void*>(m_atUser.data()), other.m_atUser.data(),
                    static_cast<size_t>(m_nCount) * sizeof(CUserFullInfo));
    }
    return *this;
}

void CUserInfoArray::SetSize(int nSize) {
    m_nSize = nSize > 0 ? nSize : 0;
    // Records in use are blanked too: with count 4, SetSize(10) leaves 4 zeroed records counted,
    // and SetSize(2) cuts the count to 2.
    m_atUser = ZeroedSlots(m_nSize);
    if (m_nCount > m_nSize) {
        m_nCount = m_nSize;
    }
}

int CUserInfoArray::Append(const CUserFullInfo* records, int n) {
    // Subtracting from INT_MAX tests the sum without overflowing it.
    if (records == nullptr || n <= 0 || n > INT_MAX - m_nCount) {
        return -1;
    }
    const int needed = m_nCount + n;
    if (m_nSize < needed) {
        // At least the growth step, and at least double: appends one at a time stay linear.
        const int64_t growBy = m_nGrowBy > 0 ? m_nGrowBy : kDefaultGrowBy;
        // With step 5, going from 5 full slots to 6 records gives max(10, 10) = 10; from 20 to 21
        // it gives max(25, 40) = 40.
        const int64_t newSize = std::max<int64_t>(growBy * (needed / growBy + 1),
                                                  std::min<int64_t>(2 * int64_t{m_nSize}, INT_MAX));
        if (newSize > INT_MAX) {
            return -1;
        }
        // New slots are empty records (actor 2); the old slots stay readable until
        // the records are copied, since `records` may point into them.
        std::vector<CUserFullInfo> grown(static_cast<size_t>(newSize));
        if (m_nCount > 0) {
            std::memcpy(static_cast<void*>(grown.data()), m_atUser.data(),
                        static_cast<size_t>(m_nCount) * sizeof(CUserFullInfo));
        }
        std::memcpy(static_cast<void*>(&grown[m_nCount]), records,
                    static_cast<size_t>(n) * sizeof(CUserFullInfo));
        // The old slots are freed when grown leaves scope, after the copy from records.
        m_atUser.swap(grown);
        m_nSize = static_cast<int>(newSize);
    } else {
        // memmove allows a source in this array that overlaps the target slots.
        std::memmove(static_cast<void*>(&m_atUser[m_nCount]), records,
                     static_cast<size_t>(n) * sizeof(CUserFullInfo));
    }
    m_nCount = needed;
    return m_nCount - 1;
}

int CUserInfoArray::RemoveAt(int index, int n) {
    if (index < 0 || index >= m_nCount) {
        return -1;
    }
    if (n <= 0) {
        return 0;
    }
    if (n > m_nCount - index) {
        n = m_nCount - index;
    }
    // With count 5, index 1 and n 2, the 2 records in slots 3 and 4 move to 1 and 2; slots 3 and 4
    // are then zeroed.
    const int moved = m_nCount - index - n;
    if (moved > 0) {
        std::memmove(static_cast<void*>(&m_atUser[index]), &m_atUser[index + n],
                     static_cast<size_t>(moved) * sizeof(CUserFullInfo));
    }
    for (int i = m_nCount - n; i < m_nCount; ++i) {
        m_atUser[i].ZeroFill();
    }
    m_nCount -= n;
    return n;
}

void CUserInfoArray::RemoveAll() {
    // Swapping with a temporary releases the memory, which clear() need not do; the growth step is
    // kept for later appends.
    std::vector<CUserFullInfo>().swap(m_atUser);
    m_nSize = 0;
    m_nCount = 0;
}

int CUserInfoArray::FindByName(const char* name) const {
    for (int i = 0; i < m_nCount; ++i) {
        // Only slots in use are searched, and unnamed records never match.
        if (m_atUser[i].IsEqualName(name)) {
            return i;
        }
    }
    return -1;
}

CUserFullInfo* CUserInfoArray::GetAt(int index) {
    return (index >= 0 && index < m_nCount) ? &m_atUser[index] : nullptr;
}

const CUserFullInfo* CUserInfoArray::GetAt(int index) const {
    return (index >= 0 && index < m_nCount) ? &m_atUser[index] : nullptr;
}
