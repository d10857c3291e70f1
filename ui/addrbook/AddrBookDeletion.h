// Deleting ticked rows of the local book means the same on every page that does it (the call
// page and the address-book editor): at the top level a ticked entry leaves the book; inside a
// group it leaves that group, unless it lives only there (its group-only mark, set when it was
// moved into the group), when it leaves the book; a ticked group is deleted with every group
// below it, and its entries stay in the book. The plan is made from a copy of the book and sent
// through the page's own requests.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "session/addrbook.h"
#include "session/addrentry.h"
#include "session/uirecords.h"
#include "session/zeladdrbook.h"

// The most groups a book holds.
inline constexpr uint32_t kAddrMaxGroups = 64;

// The record that adds entries to a group or takes them out of it: 1,076 bytes, integers in
// network order, unused member places 0xFFFFFFFF.
using TAddrGroupMembers = TAddrGroupRec;
// The record of the group holding the indexes (at most 192 are taken; the rest are dropped).
TAddrGroupMembers MakeGroupMembers(uint32_t dwGroup, const std::vector<uint32_t>& vecEntries);

// The group-only mark of an entry: the last 16-bit field of its data.
uint16_t GroupOnlyMark(const CAddrEntry& entry);
void SetGroupOnlyMark(CAddrEntry& entry, uint16_t mark);
// Appends the group with every group below it, depth first, each once (a group met again, as
// a relation loop would bring it, is not walked twice); nothing for a group the book lacks.
void CollectAddrGroup(CAddrBook& book, uint32_t dwGroup, std::vector<uint32_t>& out);

struct TAddrDeletion {
    int32_t nBrowsed = -1;             // the group the rows were ticked in; -1 the top level
    std::vector<uint32_t> vecEntries;  // entries deleted from the book
    std::vector<uint32_t> vecRemoved;  // entries taken out of the browsed group
    std::vector<uint32_t> vecGroups;   // groups deleted (with those below them)

    bool Empty() const { return vecEntries.empty() && vecRemoved.empty() && vecGroups.empty(); }
};

// What deleting the rows means while nBrowsed is browsed. Without a book copy only the top
// level's entries can be told apart: nothing else is planned.
TAddrDeletion PlanAddrDeletion(CAddrBook* pBook, int32_t nBrowsed,
                               const std::vector<TAddrItem>& vecRows);

// Sends the plan: removals from the group in records of at most 192, deletions of entries in
// lists of at most 512 and of groups in lists of at most 64 (a list of one goes as a single
// deletion). The book's notices redraw the lists; a request that cannot be sent leaves its rows
// in the book.
template <class TRequests>
void SendAddrDeletion(TRequests& requests, const TAddrDeletion& plan) {
    auto batches = [](const std::vector<uint32_t>& all, size_t most, auto&& send) {
        for (size_t first = 0; first < all.size(); first += most) {
            const auto from = all.begin() + static_cast<std::ptrdiff_t>(first);
            const size_t n = std::min(most, all.size() - first);
            std::vector<uint32_t> batch(from, from + static_cast<std::ptrdiff_t>(n));
            send(batch);
        }
    };
    batches(plan.vecRemoved, ADDR_MAX_GROUP_MEMBERS, [&](std::vector<uint32_t>& batch) {
        (void)requests.DelEntryFromGroup(
            MakeGroupMembers(static_cast<uint32_t>(plan.nBrowsed), batch));
    });
    batches(plan.vecEntries, CZelAddrbook::kMaxDelEntries, [&](std::vector<uint32_t>& batch) {
        if (batch.size() == 1)
            (void)requests.DelEntry(batch.front());
        else
            (void)requests.DelEntries(batch);
    });
    batches(plan.vecGroups, kAddrMaxGroups, [&](std::vector<uint32_t>& batch) {
        if (batch.size() == 1)
            (void)requests.DelGroup(batch.front());
        else
            (void)requests.DelGroups(batch);
    });
}
