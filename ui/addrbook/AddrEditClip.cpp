// The management page's copy, move, paste and delete in the local book. The group-only mark of
// an entry (the last 16-bit field of its data) is set when an entry is moved from the top level
// into a group and cleared when it is moved back; such an entry is deleted from the whole book
// when it is deleted inside a group or with its highlighted group.
#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "duilib/ControlUI.h"
#include "session/addrbook.h"
#include "ui/addrbook/AddrEditLogic.h"
#include "ui/addrbook/AddrEditServices.h"
#include "uiframe/ControlFunctions.h"

namespace {

constexpr std::wstring_view N(EmAddrEditName id) {
    return AddrEditName(id);
}

uint16_t GroupOnlyMark(const CAddrEntry& entry) {
    return entry.Data().wCallRate;
}

void SetGroupOnlyMark(CAddrEntry& entry, uint16_t mark) {
    TAddrEntryData data = entry.Data();
    data.wCallRate = mark;
    entry.SetEntryData(data);
}

// The group with every group below it, depth first, each once (a group met again, as a
// relation loop would bring it, is not walked twice).
void CollectGroup(CAddrBook& book, uint32_t dwGroup, std::vector<uint32_t>& out) {
    if (!book.IsAddrMultiSetEntryValid(dwGroup)) return;
    if (std::find(out.begin(), out.end(), dwGroup) != out.end()) return;
    out.push_back(dwGroup);
    std::vector<uint32_t> lower(std::max<uint32_t>(book.GetGroupCapacity(), kAeMaxGroups), 0);
    const int32_t n = book.FindLowGroupOfGroupByIndex(dwGroup, lower.data());
    for (int32_t i = 0; i < std::min<int32_t>(n, static_cast<int32_t>(kAeMaxGroups)); ++i)
        CollectGroup(book, lower[static_cast<size_t>(i)], out);
}

}  // namespace

// Sends deletions of entries in lists the controller takes (at most 512 each); a list of one
// goes as a single deletion.
static void SendEntryDeletions(IAddrEditServices& services, const std::vector<uint32_t>& vecAll) {
    for (size_t first = 0; first < vecAll.size(); first += kAeMaxDelEntries) {
        const size_t n = std::min(kAeMaxDelEntries, vecAll.size() - first);
        // The book's notices redraw the lists; a batch that cannot be sent stays in the book.
        if (n == 1) {
            (void)services.DelEntry(vecAll[first]);
        } else {
            const auto from = vecAll.begin() + static_cast<std::ptrdiff_t>(first);
            (void)services.DelEntries(
                std::vector<uint32_t>(from, from + static_cast<std::ptrdiff_t>(n)));
        }
    }
}

static void SendGroupDeletions(IAddrEditServices& services, const std::vector<uint32_t>& vecAll) {
    for (size_t first = 0; first < vecAll.size(); first += kAeMaxGroups) {
        const size_t n = std::min<size_t>(kAeMaxGroups, vecAll.size() - first);
        // The book's notices redraw the lists; a batch that cannot be sent stays in the book.
        if (n == 1) {
            (void)services.DelGroup(vecAll[first]);
        } else {
            const auto from = vecAll.begin() + static_cast<std::ptrdiff_t>(first);
            (void)services.DelGroups(
                std::vector<uint32_t>(from, from + static_cast<std::ptrdiff_t>(n)));
        }
    }
}

bool CAddrEditLogic::OnBtnCopy(DuiLib::TNotifyUI& /*msg*/) {
    if (AppFrame::GetControlText(GetPaintManager(), N(nmAeBtnCopy)) == kAeCopyCaption) {
        m_nClipMode = 0;
        m_vecClipboard = m_vecCheckedLocal;
        DoCase(nmAeCaseAddrPaste);
    } else {
        m_vecClipboard.clear();
        DoCase(nmAeCaseAddrCopy);
    }
    return true;
}

bool CAddrEditLogic::OnBtnCut(DuiLib::TNotifyUI& /*msg*/) {
    if (AppFrame::GetControlText(GetPaintManager(), N(nmAeBtnCut)) == kAeCutCaption) {
        m_nClipMode = 1;
        m_vecClipboard = m_vecCheckedLocal;
        DoCase(nmAeCaseAddrPaste);
    } else {
        Paste();
        DoCase(nmAeCaseAddrCopy);
    }
    return true;
}

void CAddrEditLogic::Paste() {
    if (m_vecClipboard.empty()) return;
    const int32_t target = m_tCurGroup.m_nGroupIdx;
    const TAddrItem& first = m_vecClipboard.front();
    const int32_t source =
        first.IsGroup() ? first.m_tGroupInfo.m_nParentIdx : first.m_tEntryInfo.m_nGroupIdx;
    if (source == target) {
        m_vecClipboard.clear();
        m_vecCheckedLocal.clear();
        UpdateCheckDisplay();
        UpdateLocalList();
        return;
    }
    std::unique_ptr<CAddrBook> book = m_services.CopyAddrBook();
    size_t room = kAeMaxGroupMembers;
    if (target != -1) {
        CAddrMultiSetEntry group;
        if (book != nullptr && book->IsAddrMultiSetEntryValid(static_cast<uint32_t>(target)) &&
            book->GetAddrMultiSetEntry(&group, static_cast<uint32_t>(target)) != ADDR_INVALID_INDEX)
            room -= std::min<size_t>(group.GetEntryNum(), kAeMaxGroupMembers);
    }
    const bool move = m_nClipMode == 1;
    std::vector<uint32_t> moved;
    for (const TAddrItem& row : m_vecClipboard) {
        if (row.IsGroup()) {
            if (!move) continue;
            const int32_t group = row.m_tGroupInfo.m_nGroupIdx;
            const int32_t parent = row.m_tGroupInfo.m_nParentIdx;
            // The book's notices redraw the lists; a move that cannot be sent is not made.
            if (target == -1 && parent != -1)
                (void)m_services.DelGroupFromGroup(static_cast<uint32_t>(group),
                                                   static_cast<uint32_t>(parent));
            else if (target != -1 && target != group)
                (void)m_services.AddGroupToGroup(static_cast<uint32_t>(group),
                                                 static_cast<uint32_t>(target));
            continue;
        }
        if (moved.size() >= room) {
            m_services.AddLogMsg(kAeGroupFull);
            break;
        }
        const int32_t index = row.m_tEntryInfo.m_nEntryIdx;
        if (index < 0) continue;
        const auto dwIndex = static_cast<uint32_t>(index);
        if (move && book != nullptr && book->IsAddrEntryValid(dwIndex)) {
            CAddrEntry entry;
            // The index was checked just above.
            (void)book->GetAddrEntry(&entry, dwIndex);
            // The book's notice redraws the lists; a change that cannot be sent is not made.
            if (source == -1 && GroupOnlyMark(entry) == 0) {
                SetGroupOnlyMark(entry, 1);
                (void)m_services.ModifyEntry(entry);
            } else if (source != -1 && target == -1 && GroupOnlyMark(entry) == 1) {
                SetGroupOnlyMark(entry, 0);
                (void)m_services.ModifyEntry(entry);
            }
        }
        moved.push_back(dwIndex);
    }
    if (!moved.empty()) {
        // The book's notices redraw the lists; a move that cannot be sent is not made.
        if (move && source != -1)
            (void)m_services.DelEntryFromGroup(
                MakeGroupMembers(static_cast<uint32_t>(source), moved));
        // The book's notices redraw the lists; a move that cannot be sent is not made.
        if (target != -1)
            (void)m_services.AddEntryToGroup(
                MakeGroupMembers(static_cast<uint32_t>(target), moved));
    }
    m_vecClipboard.clear();
    m_vecCheckedLocal.clear();
    UpdateCheckDisplay();
}

bool CAddrEditLogic::OnBtnDelete(DuiLib::TNotifyUI& /*msg*/) {
    if (!m_vecCheckedLocal.empty()) {
        if (m_services.ShowMessageBox(kAeAskDelChecked, true)) DeleteCheckedRows();
        return true;
    }
    if (m_tSelItem.IsEmpty()) return true;
    if (m_tSelItem.IsGroup()) {
        if (m_services.ShowMessageBox(kAeAskDelGroup, true))
            DeleteHighlightedGroup(m_tSelItem.m_tGroupInfo.m_nGroupIdx);
    } else if (m_services.ShowMessageBox(kAeAskDelEntry, true)) {
        // The book's notice redraws the lists; a deletion that cannot be sent is not made.
        (void)m_services.DelEntry(static_cast<uint32_t>(m_tSelItem.m_tEntryInfo.m_nEntryIdx));
    }
    m_tSelItem.Clear();
    ShowDeleteState();
    return true;
}

void CAddrEditLogic::ShowDeleteState() {
    AppFrame::SetControlEnabled(!m_vecCheckedLocal.empty() || !m_tSelItem.IsEmpty(),
                                GetPaintManager(), N(nmAeBtnDelete));
}

void CAddrEditLogic::DeleteCheckedRows() {
    std::unique_ptr<CAddrBook> book = m_services.CopyAddrBook();
    const int32_t browsed = m_tCurGroup.m_nGroupIdx;
    std::vector<uint32_t> groups;
    std::vector<uint32_t> deleted;  // entries deleted from the book
    std::vector<uint32_t> removed;  // entries taken out of the browsed group
    for (const TAddrItem& row : m_vecCheckedLocal) {
        if (row.IsGroup()) {
            if (book != nullptr && row.m_tGroupInfo.m_nGroupIdx >= 0)
                CollectGroup(*book, static_cast<uint32_t>(row.m_tGroupInfo.m_nGroupIdx), groups);
            continue;
        }
        const TAddrEntryInfo& e = row.m_tEntryInfo;
        if (e.m_nEntryIdx < 0) continue;
        const auto index = static_cast<uint32_t>(e.m_nEntryIdx);
        if (browsed == -1) {
            if (e.m_nGroupIdx == -1) deleted.push_back(index);
            continue;
        }
        if (e.m_nGroupIdx == -1 || book == nullptr || !book->IsAddrEntryValid(index)) continue;
        CAddrEntry entry;
        // The index was checked just above.
        (void)book->GetAddrEntry(&entry, index);
        if (GroupOnlyMark(entry) == 1)
            deleted.push_back(index);
        else
            removed.push_back(index);
    }
    // A group holds at most 192 entries: the removals go in records of at most that many.
    for (size_t first = 0; first < removed.size(); first += kAeMaxGroupMembers) {
        const auto from = removed.begin() + static_cast<std::ptrdiff_t>(first);
        const size_t n = std::min(kAeMaxGroupMembers, removed.size() - first);
        // The book's notices redraw the lists; a removal that cannot be sent is not made.
        (void)m_services.DelEntryFromGroup(
            MakeGroupMembers(static_cast<uint32_t>(browsed),
                             std::vector<uint32_t>(from, from + static_cast<std::ptrdiff_t>(n))));
    }
    SendEntryDeletions(m_services, deleted);
    SendGroupDeletions(m_services, groups);
    m_vecCheckedLocal.clear();
    UpdateCheckDisplay();
}

void CAddrEditLogic::DeleteHighlightedGroup(int32_t nGroup) {
    std::unique_ptr<CAddrBook> book = m_services.CopyAddrBook();
    if (book == nullptr || nGroup < 0) return;
    std::vector<uint32_t> groups;
    CollectGroup(*book, static_cast<uint32_t>(nGroup), groups);
    if (groups.empty()) return;
    std::vector<uint32_t> entries;
    std::set<uint32_t> seen;
    for (uint32_t g : groups) {
        CAddrMultiSetEntry group;
        if (book->GetAddrMultiSetEntry(&group, g) == ADDR_INVALID_INDEX) continue;
        const uint32_t n = group.GetEntryNum();
        for (uint32_t i = 0; i < n; ++i) {
            const uint32_t member = group.GetEntryIndex(i);
            if (!book->IsAddrEntryValid(member) || !seen.insert(member).second) continue;
            CAddrEntry entry;
            // The index was checked just above.
            (void)book->GetAddrEntry(&entry, member);
            if (GroupOnlyMark(entry) != 0) entries.push_back(member);
        }
    }
    SendEntryDeletions(m_services, entries);
    SendGroupDeletions(m_services, groups);
}
