// The management page's local list: its source rows (top level, browsed group or search),
// the show filter, the rows' looks, the highlight, the details, the checks and their display,
// select all, the search, the letter jump, the group path and the book's modify and delete
// notices. The row helpers that both lists share are here too.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "app/CommonInterface.h"
#include "app/HZPYSearch.h"
#include "app/RecordOrder.h"
#include "duilib/ButtonUI.h"
#include "duilib/ControlUI.h"
#include "duilib/ListUI.h"
#include "duilib/OptionUI.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/TouchListUI.h"
#include "session/addrbook.h"
#include "ui/addrbook/AddrBookRows.h"
#include "ui/addrbook/AddrEditLogic.h"
#include "ui/addrbook/AddrEditServices.h"
#include "uiframe/AppFrame.h"
#include "uiframe/ControlFunctions.h"
#include "win32/codepage.h"

namespace {

template <size_t N>
std::string_view Field(const char (&ach)[N]) {
    return std::string_view(ach, strnlen(ach, N));
}

std::wstring Wide(std::string_view text) {
    return win32::GbkToWide(text);
}

constexpr std::wstring_view N(EmAddrEditName id) {
    return AddrEditName(id);
}

}  // namespace

bool IsSameAddrRow(const TAddrItem& tA, const TAddrItem& tB) {
    if (tA.IsGroup() != tB.IsGroup()) return false;
    return tA.IsGroup() ? tA.m_tGroupInfo == tB.m_tGroupInfo : tA.m_tEntryInfo == tB.m_tEntryInfo;
}

bool HoldsRow(const std::vector<TAddrItem>& rows, const TAddrItem& row) {
    return std::any_of(rows.begin(), rows.end(),
                       [&row](const TAddrItem& r) { return IsSameAddrRow(r, row); });
}

DuiLib::CControlUI* CAddrEditLogic::RowOf(DuiLib::CControlUI* pControl) const {
    DuiLib::CControlUI* list = m_nCurTab == 1 ? static_cast<DuiLib::CControlUI*>(m_pOnlineAddrList)
                                              : static_cast<DuiLib::CControlUI*>(m_pAddrEditList);
    if (pControl == nullptr || list == nullptr) return nullptr;
    if (IsRowOfList(pControl, list)) return pControl;
    DuiLib::CControlUI* parent = pControl->GetParent();
    return IsRowOfList(parent, list) ? parent : nullptr;
}

TAddrItem* CAddrEditLogic::ItemOf(DuiLib::CControlUI* pRow) {
    return pRow != nullptr ? static_cast<TAddrItem*>(GetRowRecord(pRow)) : nullptr;
}

void CAddrEditLogic::UpdateLocalList() {
    if (m_pAddrEditList == nullptr) return;
    const std::vector<TAddrItem>* source = &m_vecGroupRows;
    if (m_bSearching)
        source = &m_vecLocalSearch;
    else if (m_tCurGroup.m_nGroupIdx == -1)
        source = &m_vecLocalRows;
    std::vector<const TAddrItem*> kept;
    kept.reserve(source->size());
    for (const TAddrItem& row : *source) {
        bool keep = true;
        if (m_nCurTab == 0) {
            switch (m_nShowFilter) {
                case 1:
                    keep = row.IsGroup();
                    break;
                case 2:
                    keep = !row.IsGroup() && row.m_tEntryInfo.m_bOnline != 0;
                    break;
                case 3:
                    keep = !row.IsGroup() && row.m_tEntryInfo.m_bOnline == 0;
                    break;
                default:
                    break;
            }
        }
        if (keep) kept.push_back(&row);
    }
    ShowSorted(kept, m_vecShownLocal, m_vecLocalRows.capacity());
    // The rows shown are the checks' view: at the top level they point into the model's source
    // itself.
    m_localTicked.ShowEntries(kept);

    // Rows are made for the entries in view only and bound as the list scrolls. A notice that
    // gives the same choice of entries again keeps the operator's place, and the same entries
    // keep their highlight and details.
    std::wstring choice = GetText(nmAeEdtSearch);
    for (int32_t n : {m_tCurGroup.m_nGroupIdx, m_nShowFilter}) choice += L'\n' + std::to_wstring(n);
    const int nShown = static_cast<int>(m_vecShownLocal.size());
    const DuiLib::EmBoundKeep keep = m_localPlace.Next(std::move(choice), *m_pLocalRows, nShown);
    if (keep == DuiLib::EmBoundKeep::placeAndSelection && m_nSelLocal >= 0 &&
        static_cast<size_t>(m_nSelLocal) < m_vecShownLocal.size()) {
        m_tSelItem = m_vecShownLocal[static_cast<size_t>(m_nSelLocal)];
    } else if (keep != DuiLib::EmBoundKeep::placeAndSelection) {
        m_nSelLocal = -1;
        m_nHighlightLocal = -1;
        m_nInfoLocal = -1;
        m_tSelItem.Clear();
    }
    m_pAddrEditList->SetBoundRows(m_pLocalRows.get(), nShown, keep);
    // The checks in view may have changed with the rows.
    UpdateCheckDisplay();
}

void CAddrEditLogic::ShowSorted(std::vector<const TAddrItem*>& rows, std::vector<TAddrItem>& shown,
                                size_t nRoom) {
    std::stable_sort(rows.begin(), rows.end(), [](const TAddrItem* a, const TAddrItem* b) {
        return CompareAddrItem(*a, *b);
    });
    shown.clear();
    if (shown.capacity() < rows.size()) shown.reserve(std::max(rows.size(), nRoom));
    for (const TAddrItem* row : rows) shown.push_back(*row);
}

void CAddrEditLogic::LocalRowMade(DuiLib::CControlUI* row) {
    m_mapLocalLook[row] = TLocalLook{};
    if (m_strLabelImage.empty()) {
        if (auto* label = static_cast<DuiLib::CButtonUI*>(
                AppFrame::FindControl(GetPaintManager(), N(nmAeImgAddrLabel), row)))
            m_strLabelImage = label->GetNormalImage();
    }
}

// A row is bound to one entry after another: everything an entry sets on its row is set for
// every entry, starting from the template's look.
void CAddrEditLogic::BindLocalRow(DuiLib::CControlUI* pRow, int nEntry) {
    if (nEntry < 0 || static_cast<size_t>(nEntry) >= m_vecShownLocal.size()) return;
    TAddrItem& item = m_vecShownLocal[static_cast<size_t>(nEntry)];
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    const bool group = item.IsGroup();
    const TAddrEntryInfo& e = item.m_tEntryInfo;
    ShowAddrRowTexts(pm, pRow, item,
                     {N(nmAeAddrShowText), N(nmAeAddrName), N(nmAeAddrE164), N(nmAeAddrIP)});
    SetRowRecord(pRow, &item);
    TLocalLook& look = m_mapLocalLook[pRow];
    if (look.bBound) {
        // What the kind cases below may not set again: the template's look.
        if (auto* label = static_cast<DuiLib::CButtonUI*>(
                AppFrame::FindControl(pm, N(nmAeImgAddrLabel), pRow))) {
            label->SetText(L"");
            label->SetNormalImage(m_strLabelImage);
        }
        AppFrame::SetControlVisible(false, pm, N(nmAeImgTerType), pRow);
    }
    look.bBound = true;
    if (group) {
        DoCase(nmAeCaseEditGroupItem, pRow);
    } else {
        DoCase(nmAeCaseAddrEditItem, pRow);
        if (e.m_byTerType == 1)
            DoCase(nmAeCaseMonitorItem, pRow);
        else if (e.m_byTerType == 2)
            DoCase(nmAeCaseOrdinaryItem, pRow);
    }
    if (look.bInfo != (nEntry == m_nInfoLocal)) ShowLocalInfo(pRow, nEntry, nEntry == m_nInfoLocal);
    if (look.bSel != (nEntry == m_nHighlightLocal))
        ShowLocalSel(pRow, nEntry, nEntry == m_nHighlightLocal);
    const bool checked = m_localTicked.IsTicked(item);
    if (look.bChecked != checked) {
        // The page mirrors its own checks: silently, so that no handler runs.
        if (auto* sel =
                static_cast<DuiLib::COptionUI*>(AppFrame::FindControl(pm, N(nmAeBtnAddrSel), pRow)))
            sel->SelectedNoMsg(checked);
        pRow->SetBkImage(checked ? kAeSelImage : kAeNormalImage);
        look.bChecked = checked;
    }
}

void CAddrEditLogic::ShowLocalInfo(DuiLib::CControlUI* pRow, int nEntry, bool bShowInfo) {
    if (bShowInfo)
        m_nInfoLocal = nEntry;
    else if (m_nInfoLocal == nEntry)
        m_nInfoLocal = -1;
    if (pRow == nullptr) return;
    DoCase(bShowInfo ? nmAeCaseItemShowInfo : nmAeCaseItemShowLabel, pRow);
    m_mapLocalLook[pRow].bInfo = bShowInfo;
}

void CAddrEditLogic::ShowLocalSel(DuiLib::CControlUI* pRow, int nEntry, bool bSel) {
    if (bSel)
        m_nHighlightLocal = nEntry;
    else if (m_nHighlightLocal == nEntry)
        m_nHighlightLocal = -1;
    if (pRow == nullptr) return;
    DoCase(bSel ? nmAeCaseListSel : nmAeCaseListNoSel, pRow);
    m_mapLocalLook[pRow].bSel = bSel;
}

std::vector<TAddrItem> CAddrEditLogic::ShownChecked() const {
    // Each as its row shows it: inside a group an entry is that group's member (a removal from
    // the group, a move out of it), wherever it was ticked.
    return TickedRowsInView(m_localTicked, m_vecShownLocal);
}

void CAddrEditLogic::DropShownChecked() {
    m_localTicked.DropInView();
}

void CAddrEditLogic::UpdateCheckDisplay() {
    const size_t shown = m_localTicked.CountInView();
    if (shown == 0) {
        DoCase(nmAeCaseDovNoSel);
        if (m_vecClipboard.empty()) DoCase(nmAeCaseAddrCannotCopy);
        SetText(nmAeLabSelCount, L"");
    } else {
        DoCase(nmAeCaseAddrCanCopy);
        DoCase(nmAeCaseDovHasSel);
        SetText(nmAeLabSelCount, L"(" + std::to_wstring(shown) + L")");
    }
    ShowDeleteState();
}

void CAddrEditLogic::LoadGroupRows(int32_t nGroup) {
    m_vecGroupRows.clear();
    m_services.GetAddrItemList(nGroup, m_vecGroupRows);
    SetLocalTickSource();
    UpdateLocalList();
}

void CAddrEditLogic::SetLocalTickSource() {
    // At the top level, with no tick on a lower group's row, the top level's rows are the whole
    // source (every entry of the book is listed there): the model reads them where they are,
    // and a book notice copies no row for it. The page gives the source again after every change
    // of those rows.
    const bool bTopOnly = m_tCurGroup.m_nGroupIdx == -1 &&
                          std::all_of(m_localTicked.Ticks().begin(), m_localTicked.Ticks().end(),
                                      [](const TAddrItem& t) { return AddrRowLevel(t) == -1; });
    if (bTopOnly) {
        m_localTicked.SetSharedSource(std::shared_ptr<const std::vector<TAddrItem>>(
            std::shared_ptr<void>(), &m_vecLocalRows));
        return;
    }
    m_localTicked.SetSource(AddrTickSource(m_localTicked, m_vecLocalRows, m_tCurGroup.m_nGroupIdx,
                                           m_vecGroupRows,
                                           [this](int32_t level, std::vector<TAddrItem>& rows) {
                                               if (level != -1)
                                                   m_services.GetAddrItemList(level, rows);
                                           }));
}

bool CAddrEditLogic::OnComboShowEx(DuiLib::TNotifyUI& msg) {
    if (msg.wParam <= 3) {
        m_nShowFilter = static_cast<int32_t>(msg.wParam);
        UpdateLocalList();
    }
    return true;
}

void CAddrEditLogic::ClearSelLocal() {
    m_nSelLocal = -1;
    m_tSelItem.Clear();
    ShowDeleteState();
}

bool CAddrEditLogic::OnAddrItemClick(DuiLib::TNotifyUI& msg) {
    DuiLib::CControlUI* row = RowOf(msg.pSender);
    if (m_nCurTab == 1) return OnGlobalItemClick(row);
    TAddrItem* item = ItemOf(row);
    // Checks in view hold the rows; those the list hides leave them free.
    if (item == nullptr || m_localTicked.CountInView() != 0) return true;
    const int index = m_pAddrEditList->GetEntryOfRow(row);
    if (!item->IsGroup()) ShowLocalInfo(row, index, false);
    if (m_nSelLocal == -1) {
        ShowLocalSel(row, index, true);
        m_nSelLocal = index;
        m_tSelItem = *item;
    } else if (m_nSelLocal == index) {
        ShowLocalSel(row, index, false);
        ClearSelLocal();
    } else {
        DuiLib::CControlUI* prev = m_pAddrEditList->GetRowOfEntry(m_nSelLocal);
        ShowLocalSel(prev, m_nSelLocal, false);
        if (!m_bSelIsGroup) ShowLocalInfo(prev, m_nSelLocal, false);
        ShowLocalSel(row, index, true);
        m_nSelLocal = index;
        m_tSelItem = *item;
    }
    m_bSelIsGroup = item->IsGroup() ? 1 : 0;
    ShowDeleteState();
    return true;
}

bool CAddrEditLogic::OnBtnAddrLabel(DuiLib::TNotifyUI& msg) {
    DuiLib::CControlUI* row = RowOf(msg.pSender);
    if (m_nCurTab == 1) return OnGlobalLabel(row);
    TAddrItem* item = ItemOf(row);
    if (item == nullptr) return true;
    if (item->IsGroup()) {
        // The row's record goes with the rebuild: the group is taken first. The checks stay
        // and wait out of view.
        const TAddrGroupInfo group = item->m_tGroupInfo;
        SetText(nmAeEdtSearch, L"");
        m_tCurGroup = group;
        m_bSearching = 0;
        LoadGroupRows(group.m_nGroupIdx);
        UpdateGroupPath();
        UpdateCheckDisplay();
        return true;
    }
    if (m_localTicked.CountInView() != 0) return true;
    const int index = m_pAddrEditList->GetEntryOfRow(row);
    ShowLocalInfo(row, index, true);
    if (m_nSelLocal == -1) {
        m_nSelLocal = index;
        m_tSelItem = *item;
    } else if (m_nSelLocal != index) {
        DuiLib::CControlUI* prev = m_pAddrEditList->GetRowOfEntry(m_nSelLocal);
        ShowLocalSel(prev, m_nSelLocal, false);
        if (!m_bSelIsGroup) ShowLocalInfo(prev, m_nSelLocal, false);
        m_nSelLocal = index;
        m_tSelItem = *item;
    }
    m_bSelIsGroup = 0;
    ShowDeleteState();
    return true;
}

bool CAddrEditLogic::OnCheckAddrItem(DuiLib::TNotifyUI& msg) {
    DuiLib::CControlUI* row = RowOf(msg.pSender);
    TAddrItem* item = ItemOf(row);
    if (item == nullptr) return true;  // not a row of the shown list
    const bool checked = static_cast<DuiLib::COptionUI*>(msg.pSender)->IsSelected();
    if (m_nCurTab == 1) return OnGlobalCheck(row, checked);
    if (!m_vecClipboard.empty()) {
        m_vecClipboard.clear();
        DoCase(nmAeCaseAddrCopy);
    }
    if (checked) {
        if (m_nSelLocal != -1) {
            ShowLocalSel(m_pAddrEditList->GetRowOfEntry(m_nSelLocal), m_nSelLocal, false);
            ClearSelLocal();
        }
        row->SetBkImage(kAeSelImage);
        m_mapLocalLook[row].bChecked = true;
        (void)m_localTicked.SetTicked(*item, true);
    } else {
        row->SetBkImage(kAeNormalImage);
        m_mapLocalLook[row].bChecked = false;
        (void)m_localTicked.SetTicked(*item, false);
    }
    UpdateCheckDisplay();
    return true;
}

bool CAddrEditLogic::OnBtnSelectAll(DuiLib::TNotifyUI& /*msg*/) {
    if (!m_vecClipboard.empty()) {
        m_vecClipboard.clear();
        DoCase(nmAeCaseAddrCopy);
    }
    // The entry rows in view are checked (at the top level without search and filter, every
    // entry of the book); checks out of view stay.
    for (const TAddrItem& row : m_vecShownLocal)
        if (!row.IsGroup()) (void)m_localTicked.SetTicked(row, true);
    UpdateCheckDisplay();
    UpdateLocalList();
    return true;
}

bool CAddrEditLogic::OnBtnDovIsSel(DuiLib::TNotifyUI& /*msg*/) {
    if (m_localTicked.CountInView() != 0) {
        DropShownChecked();
        UpdateCheckDisplay();
        UpdateLocalList();
    }
    return true;
}

bool CAddrEditLogic::OnSearchEditChange(DuiLib::TNotifyUI& /*msg*/) {
    return RunLocalSearch();
}

bool CAddrEditLogic::RunLocalSearch() {
    const std::wstring text = GetText(nmAeEdtSearch);
    if (text.empty()) {
        m_bSearching = 0;
        UpdateLocalList();
        return false;
    }
    m_bSearching = 1;
    m_vecLocalSearch.clear();
    const std::vector<TAddrItem>& candidates =
        m_tCurGroup.m_nGroupIdx == -1 ? m_vecLocalRows : m_vecGroupRows;
    // The filter compares GBK text: the search text is converted and prepared once, the rows'
    // texts when the list changed.
    const CPinyinName::CSearch search(win32::WideToGbk(text));
    m_localKeys.PrepareFor(candidates, TAddrSearchTexts{});
    for (size_t i = 0; i < candidates.size(); ++i)
        if (m_localKeys.Matches(i, search)) m_vecLocalSearch.push_back(candidates[i]);
    UpdateLocalList();
    return true;
}

bool CAddrEditLogic::OnLetterIndex(DuiLib::TNotifyUI& msg) {
    if (m_pAddrEditList == nullptr) return false;
    m_pAddrEditList->ScrollToItem(
        AddrLetterPosition(m_vecShownLocal, static_cast<int>(msg.wParam)));
    return true;
}

void CAddrEditLogic::UpdateGroupPath() {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    if (m_tCurGroup.m_nGroupIdx == -1) {
        DoCase(nmAeCaseAddrMainPath);
        m_vecGroupPath.clear();
        return;
    }
    m_vecGroupPath.push_back(m_tCurGroup);
    const size_t level = m_vecGroupPath.size();
    if (level > std::size(kAePathButtons)) return;  // groups moved deeper than the path shows
    ShowGroupPathButton(pm, N(kAePathButtons[level - 1]), N(kAePathLayouts[level - 1]),
                        Wide(Field(m_tCurGroup.m_achName)), m_tCurGroup.m_nGroupIdx);
    DoCase(kAePathCases[level - 1]);
}

bool CAddrEditLogic::OnBtnAddrMainPath(DuiLib::TNotifyUI& /*msg*/) {
    if (m_tCurGroup.m_nGroupIdx == -1) return false;
    // The checks stay: those of the top level show again, those of the group wait out of view.
    m_tCurGroup.Clear();
    m_vecGroupPath.clear();
    UpdateLocalList();
    UpdateGroupPath();
    return true;
}

bool CAddrEditLogic::OnBtnGroupPath1(DuiLib::TNotifyUI& msg) {
    if (msg.pSender == nullptr) return false;
    int32_t index = -1;
    try {
        index = std::stoi(msg.pSender->GetUserData());
    } catch (...) {
        return false;  // the button carries no group
    }
    if (index < 0 || index == m_tCurGroup.m_nGroupIdx) return true;
    std::unique_ptr<CAddrBook> book = m_services.CopyAddrBook();
    if (book == nullptr || !book->IsAddrMultiSetEntryValid(static_cast<uint32_t>(index)))
        return true;
    CAddrMultiSetEntry group;
    // The index was checked just above.
    (void)book->GetAddrMultiSetEntry(&group, static_cast<uint32_t>(index));
    m_tCurGroup.Clear();
    m_tCurGroup.m_nGroupIdx = index;
    group.GetGroupName(m_tCurGroup.m_achName, sizeof m_tCurGroup.m_achName);
    m_tCurGroup.m_dwMemberNum = group.GetEntryNum();
    LoadGroupRows(index);
    UpdateLocalList();
    DoCase(nmAeCaseGroupPath1);
    if (m_vecGroupPath.size() > 1) m_vecGroupPath.resize(1);
    return true;
}

bool CAddrEditLogic::OnAddrBookModify(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam,
                                      bool& /*bHandled*/) {
    if (wParam != 1) return true;
    const auto index = static_cast<int32_t>(lParam);
    std::vector<TAddrItem> all = m_localTicked.Ticks();
    auto it = std::find_if(all.begin(), all.end(), [index](const TAddrItem& r) {
        return !r.IsGroup() && r.m_tEntryInfo.m_nEntryIdx == index;
    });
    if (it == all.end() || index < 0) return true;
    std::unique_ptr<CAddrBook> book = m_services.CopyAddrBook();
    if (book == nullptr || !book->IsAddrEntryValid(static_cast<uint32_t>(index))) return true;
    CAddrEntry entry;
    // The index was checked just above.
    (void)book->GetAddrEntry(&entry, static_cast<uint32_t>(index));
    // The changed entry keeps its check and its place among the checks.
    const int32_t group = it->m_tEntryInfo.m_nGroupIdx;
    CCommonInterface::AddrEntryToEntryInfo(entry, it->m_tEntryInfo);
    it->m_tEntryInfo.m_nGroupIdx = group;
    m_localTicked.DropAll();
    for (const TAddrItem& row : all) (void)m_localTicked.SetTicked(row, true);
    return true;
}

bool CAddrEditLogic::OnAddrBookDelete(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam,
                                      bool& /*bHandled*/) {
    if (wParam != 1) return true;
    const auto index = static_cast<int32_t>(lParam);
    const std::vector<TAddrItem>& all = m_localTicked.Ticks();
    auto it = std::find_if(all.begin(), all.end(), [index](const TAddrItem& r) {
        return !r.IsGroup() && r.m_tEntryInfo.m_nEntryIdx == index;
    });
    if (it != all.end()) {
        const TAddrItem gone = *it;
        (void)m_localTicked.SetTicked(gone, false);
    }
    UpdateCheckDisplay();
    return true;
}
