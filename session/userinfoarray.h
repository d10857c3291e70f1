// A growable array of user records: the console's copy of the terminal's user table,
// kept by the user controller, the facade and the user page.
//
// The array distinguishes the allocated size (slots) from the count (slots in use).
// Slots made by SetSize and slots freed by RemoveAt are all zero; the spare slots that
// growth adds are empty records (actor 2).
#pragma once

#include <vector>

#include "session/userfullinfo.h"

class CUserInfoArray {
public:
    // Growth step used when the array's own is 0 or less.
    static constexpr int kDefaultGrowBy = 5;

    explicit CUserInfoArray(int nSize = 5, int nGrowBy = 5);
    // The copy holds the source's records in use and nothing more: its size and its
    // count are the source's count, its growth step the source's.
    CUserInfoArray(const CUserInfoArray& other);
    CUserInfoArray& operator=(const CUserInfoArray& other);
    ~CUserInfoArray() = default;

    // Drops every record and allocates nSize zeroed slots (none for 0 or less); the
    // actor of these slots is 0 too. The count is kept but never exceeds the size.
    void SetSize(int nSize);

    // Copies n records after the last one in use, growing first when they do not
    // fit (to the next multiple of the growth step above the count, and at least to
    // twice the size), and returns the index of the last appended record; -1 when nothing can be
    // appended (no records, n of 0 or less, or a count that would overflow).
    // `records` may point into this array.
    int Append(const CUserFullInfo* records, int n);

    // Removes n records from `index` (n cut to the end of the records in use), moves
    // the later ones down, zero-fills the freed slots and returns the number removed;
    // -1 for an index outside 0 .. count-1.
    int RemoveAt(int index, int n = 1);

    // Frees every slot; size and count 0.
    void RemoveAll();

    // Index of the first record whose name equals `name` (CUserFullInfo::IsEqualName),
    // -1 when none does.
    int FindByName(const char* name) const;

    int GetCount() const { return m_nCount; }
    int GetSize() const { return m_nSize; }
    int GetGrowBy() const { return m_nGrowBy; }
    void SetGrowBy(int nGrowBy) { m_nGrowBy = nGrowBy; }

    // The record at `index`, null outside 0 .. count-1.
    CUserFullInfo* GetAt(int index);
    const CUserFullInfo* GetAt(int index) const;

private:
    // The slots; always m_nSize of them.
    std::vector<CUserFullInfo> m_atUser;
    int m_nSize = 0;
    int m_nCount = 0;
    int m_nGrowBy = kDefaultGrowBy;
};
