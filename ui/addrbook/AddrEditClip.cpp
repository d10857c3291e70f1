// The management page's copy, move, paste and delete in the local book. The group-only mark of
// an entry (the last 16-bit field of its data) is set when an entry is moved from the top level
// into a group and cleared when it is moved back; such an entry is deleted from the whole book
// when it is deleted inside a group or with its highlighted group.
#include <algorithm>
#include <memory>
#include <set>
#include <utility>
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

}  // namespace

bool CAddrEditLogic::OnBtnCopy(DuiLib::TNotifyUI& /*msg*/) {
    if (AppFrame::GetControlText(GetPaintManager(), N(nmAeBtnCopy)) == kAeCopyCaption) {
        // The checked rows in view are taken; with none the button is grey.
        std::vector<TAddrItem> rows = ShownChecked();
        if (rows.empty()) return true;
        m_nClipMode = 0;
        m_vecClipboard = std::move(rows);
        DoCase(nmAeCaseAddrPaste);
    } else {
        m_vecClipboard.clear();
        DoCase(nmAeCaseAddrCopy);
    }
    return true;
}

bool CAddrEditLogic::OnBtnCut(DuiLib::TNotifyUI& /*msg*/) {
    if (AppFrame::GetControlText(GetPaintManager(), N(nmAeBtnCut)) == kAeCutCaption) {
        std::vector<TAddrItem> rows = ShownChecked();
        if (rows.empty()) return true;
        m_nClipMode = 1;
        m_vecClipboard = std::move(rows);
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
        DropClipboardChecks();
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
    DropClipboardChecks();
    UpdateCheckDisplay();
}

void CAddrEditLogic::DropClipboardChecks() {
    // The checks the copy or the move took end with the paste; checks it did not take (out of
    // view when it was pressed) stay.
    for (const TAddrItem& row : m_vecClipboard) (void)m_localTicked.SetTicked(row, false);
    m_vecClipboard.clear();
}

bool CAddrEditLogic::OnBtnDelete(DuiLib::TNotifyUI& /*msg*/) {
    // Checked rows in view are deleted; checks the list hides are never deleted unseen.
    if (m_localTicked.CountInView() != 0) {
        if (m_services.ShowMessageBox(kAeAskDelChecked, true)) DeleteCheckedRows();
        return true;
    }
    // Without a check in view, the highlighted row.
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
    const bool checks = m_localTicked.CountInView() != 0;
    AppFrame::SetControlEnabled(checks || !m_tSelItem.IsEmpty(), GetPaintManager(),
                                N(nmAeBtnDelete));
}

void CAddrEditLogic::DeleteCheckedRows() {
    std::unique_ptr<CAddrBook> book = m_services.CopyAddrBook();
    SendAddrDeletion(m_services,
                     PlanAddrDeletion(book.get(), m_tCurGroup.m_nGroupIdx, ShownChecked()));
    DropShownChecked();
    UpdateCheckDisplay();
}

void CAddrEditLogic::DeleteHighlightedGroup(int32_t nGroup) {
    std::unique_ptr<CAddrBook> book = m_services.CopyAddrBook();
    if (book == nullptr || nGroup < 0) return;
    TAddrDeletion plan;
    std::vector<uint32_t>& groups = plan.vecGroups;
    CollectAddrGroup(*book, static_cast<uint32_t>(nGroup), groups);
    if (groups.empty()) return;
    std::vector<uint32_t>& entries = plan.vecEntries;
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
    SendAddrDeletion(m_services, plan);
}
