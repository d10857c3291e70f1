/*
 * Sorts the selected rows into a deletion plan and returns it without carrying it out. A group row
 * brings in its whole subtree, while an entry row is sorted by the browsed group and by a mark
 * kept in the entry's call rate field.
 */
#include "ui/addrbook/AddrBookDeletion.h"

#include <algorithm>

uint16_t GroupOnlyMark(const CAddrEntry& entry) {
    return entry.Data().wCallRate;
}

void SetGroupOnlyMark(CAddrEntry& entry, uint16_t mark) {
    // The whole record is copied and set back, so the other fields keep their values.
    TAddrEntryData data = entry.Data();
    data.wCallRate = mark;
    entry.SetEntryData(data);
}

void CollectAddrGroup(CAddrBook& book, uint32_t dwGroup, std::vector<uint32_t>& out) {
    if (!book.IsAddrMultiSetEntryValid(dwGroup)) return;
    // The output doubles as the visited list: if 3 holds 5 and 5 holds 3, the second visit to 3
    // ends here.
    if (std::find(out.begin(), out.end(), dwGroup) != out.end()) return;
    out.push_back(dwGroup);
    std::vector<uint32_t> lower(std::max<uint32_t>(book.GetGroupCapacity(), kAddrMaxGroups), 0);
    const int32_t n = book.FindLowGroupOfGroupByIndex(dwGroup, lower.data());
    for (int32_t i = 0; i < std::min<int32_t>(n, static_cast<int32_t>(kAddrMaxGroups)); ++i)
        CollectAddrGroup(book, lower[static_cast<size_t>(i)], out);
}

TAddrDeletion PlanAddrDeletion(CAddrBook* pBook, int32_t nBrowsed,
                               const std::vector<TAddrItem>& vecRows) {
    TAddrDeletion plan;
    plan.nBrowsed = nBrowsed;
    for (const TAddrItem& row : vecRows) {
        if (row.IsGroup()) {
            if (pBook != nullptr && row.m_tGroupInfo.m_nGroupIdx >= 0)
                CollectAddrGroup(*pBook, static_cast<uint32_t>(row.m_tGroupInfo.m_nGroupIdx),
                                 plan.vecGroups);
            continue;
        }
        const TAddrEntryInfo& e = row.m_tEntryInfo;
        if (e.m_nEntryIdx < 0) continue;
        const auto index = static_cast<uint32_t>(e.m_nEntryIdx);
        // At -1 the index is taken without asking the book, so a null book still works.
        if (nBrowsed == -1) {
            if (e.m_nGroupIdx == -1) plan.vecEntries.push_back(index);
            continue;
        }
        // Below here the mark decides, and it can only be read from a valid entry.
        if (e.m_nGroupIdx == -1 || pBook == nullptr || !pBook->IsAddrEntryValid(index)) continue;
        CAddrEntry entry;
        // The index was checked just above.
        (void)pBook->GetAddrEntry(&entry, index);
        if (GroupOnlyMark(entry) == 1)
            plan.vecEntries.push_back(index);
        else
            plan.vecRemoved.push_back(index);
    }
    return plan;
}
