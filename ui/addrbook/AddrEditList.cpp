// The management page's local list: its source rows (top level, browsed group or search),
// the show filter, the rows' looks, the highlight, the details, the checks and their display,
// select all, the search, the letter jump, the group path and the book's modify and delete
// notices. The row helpers that both lists share are here too.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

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

namespace {

bool HoldsRow(const std::vector<TAddrItem>& rows, const TAddrItem& row) {
    return std::any_of(rows.begin(), rows.end(),
                       [&row](const TAddrItem& r) { return IsSameAddrRow(r, row); });
}

// The text a row shows: the name, else the number, else the address.
std::string_view ShownText(const TAddrEntryInfo& e) {
    std::string_view shown = Field(e.m_achName);
    if (shown.empty()) shown = Field(e.m_achE164);
    if (shown.empty()) shown = Field(e.m_achIp);
    return shown;
}

}  // namespace

// The search of both lists: a group on its name; an entry on its shown text, then on its
// number and its address.
bool AddrRowMatches(const TAddrItem& row, const std::string& search) {
    if (row.IsGroup()) return IsMatch(search, Field(row.m_tGroupInfo.m_achName));
    const TAddrEntryInfo& e = row.m_tEntryInfo;
    if (IsMatch(search, ShownText(e))) return true;
    if (e.m_achE164[0] != '\0' && IsMatch(search, Field(e.m_achE164))) return true;
    return e.m_achIp[0] != '\0' && IsMatch(search, Field(e.m_achIp));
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

DuiLib::CControlUI* CAddrEditLogic::AddRow(DuiLib::CTouchListUI* pList, TAddrItem& tItem) {
    AppFrame::IControlFactory* factory = AppFrame::IControlFactory::GetInstance();
    DuiLib::CControlUI* row =
        factory != nullptr ? factory->CreateControl(N(nmAeAddrListItemTpl)) : nullptr;
    if (row == nullptr) return nullptr;
    if (!pList->Add(row)) {
        delete row;
        return nullptr;
    }
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    if (tItem.IsGroup()) {
        AppFrame::SetControlText(Wide(Field(tItem.m_tGroupInfo.m_achName)), pm, N(nmAeAddrShowText),
                                 row);
    } else {
        const TAddrEntryInfo& e = tItem.m_tEntryInfo;
        AppFrame::SetControlText(Wide(Field(e.m_achName)), pm, N(nmAeAddrName), row);
        AppFrame::SetControlText(Wide(Field(e.m_achE164)), pm, N(nmAeAddrE164), row);
        AppFrame::SetControlText(Wide(Field(e.m_achIp)), pm, N(nmAeAddrIP), row);
        AppFrame::SetControlText(Wide(ShownText(e)), pm, N(nmAeAddrShowText), row);
    }
    SetRowRecord(row, &tItem);
    return row;
}

void CAddrEditLogic::UpdateLocalList() {
    if (m_pAddrEditList == nullptr) return;
    const std::vector<TAddrItem>* source = &m_vecGroupRows;
    if (m_bSearching)
        source = &m_vecLocalSearch;
    else if (m_tCurGroup.m_nGroupIdx == -1)
        source = &m_vecLocalRows;
    m_vecShownLocal.clear();
    m_vecShownLocal.reserve(source->size());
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
        if (keep) m_vecShownLocal.push_back(row);
    }
    std::stable_sort(m_vecShownLocal.begin(), m_vecShownLocal.end(), CompareAddrItem);

    m_pAddrEditList->RemoveAll();
    m_nSelLocal = -1;
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    for (TAddrItem& item : m_vecShownLocal) {
        DuiLib::CControlUI* row = AddRow(m_pAddrEditList, item);
        if (row == nullptr) break;
        if (item.IsGroup()) {
            DoCase(nmAeCaseEditGroupItem, row);
        } else {
            DoCase(nmAeCaseAddrEditItem, row);
            if (item.m_tEntryInfo.m_byTerType == 1)
                DoCase(nmAeCaseMonitorItem, row);
            else if (item.m_tEntryInfo.m_byTerType == 2)
                DoCase(nmAeCaseOrdinaryItem, row);
        }
        if (HoldsRow(m_vecCheckedLocal, item)) {
            // The page mirrors its own checks: silently, so that no handler runs.
            if (auto* sel = static_cast<DuiLib::COptionUI*>(
                    AppFrame::FindControl(pm, N(nmAeBtnAddrSel), row)))
                sel->SelectedNoMsg(true);
            row->SetBkImage(kAeSelImage);
        }
    }
    m_tSelItem.Clear();
}

void CAddrEditLogic::UpdateCheckDisplay() {
    if (m_vecCheckedLocal.empty()) {
        DoCase(nmAeCaseDovNoSel);
        if (m_vecClipboard.empty()) DoCase(nmAeCaseAddrCannotCopy);
        SetText(nmAeLabSelCount, L"");
    } else {
        DoCase(nmAeCaseAddrCanCopy);
        DoCase(nmAeCaseDovHasSel);
        SetText(nmAeLabSelCount, L"(" + std::to_wstring(m_vecCheckedLocal.size()) + L")");
    }
}

void CAddrEditLogic::LoadGroupRows(int32_t nGroup) {
    m_vecGroupRows.clear();
    m_services.GetAddrItemList(nGroup, m_vecGroupRows);
    UpdateLocalList();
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
}

bool CAddrEditLogic::OnAddrItemClick(DuiLib::TNotifyUI& msg) {
    DuiLib::CControlUI* row = RowOf(msg.pSender);
    if (m_nCurTab == 1) return OnGlobalItemClick(row);
    TAddrItem* item = ItemOf(row);
    if (item == nullptr || !m_vecCheckedLocal.empty()) return true;
    if (!item->IsGroup()) DoCase(nmAeCaseItemShowLabel, row);
    const int index = m_pAddrEditList->GetItemIndex(row);
    if (m_nSelLocal == -1) {
        DoCase(nmAeCaseListSel, row);
        m_nSelLocal = index;
        m_tSelItem = *item;
    } else if (m_nSelLocal == index) {
        DoCase(nmAeCaseListNoSel, row);
        ClearSelLocal();
    } else {
        if (DuiLib::CControlUI* prev = m_pAddrEditList->GetItemAt(m_nSelLocal)) {
            DoCase(nmAeCaseListNoSel, prev);
            if (!m_bSelIsGroup) DoCase(nmAeCaseItemShowLabel, prev);
        }
        DoCase(nmAeCaseListSel, row);
        m_nSelLocal = index;
        m_tSelItem = *item;
    }
    m_bSelIsGroup = item->IsGroup() ? 1 : 0;
    return true;
}

bool CAddrEditLogic::OnBtnAddrLabel(DuiLib::TNotifyUI& msg) {
    DuiLib::CControlUI* row = RowOf(msg.pSender);
    if (m_nCurTab == 1) return OnGlobalLabel(row);
    TAddrItem* item = ItemOf(row);
    if (item == nullptr) return true;
    if (item->IsGroup()) {
        // The row's record goes with the rebuild: the group is taken first.
        const TAddrGroupInfo group = item->m_tGroupInfo;
        m_vecCheckedLocal.clear();
        SetText(nmAeEdtSearch, L"");
        m_tCurGroup = group;
        m_bSearching = 0;
        LoadGroupRows(group.m_nGroupIdx);
        UpdateGroupPath();
        UpdateCheckDisplay();
        return true;
    }
    if (!m_vecCheckedLocal.empty()) return true;
    DoCase(nmAeCaseItemShowInfo, row);
    const int index = m_pAddrEditList->GetItemIndex(row);
    if (m_nSelLocal == -1) {
        m_nSelLocal = index;
        m_tSelItem = *item;
    } else if (m_nSelLocal != index) {
        if (DuiLib::CControlUI* prev = m_pAddrEditList->GetItemAt(m_nSelLocal)) {
            DoCase(nmAeCaseListNoSel, prev);
            if (!m_bSelIsGroup) DoCase(nmAeCaseItemShowLabel, prev);
        }
        m_nSelLocal = index;
        m_tSelItem = *item;
    }
    m_bSelIsGroup = 0;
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
            if (DuiLib::CControlUI* prev = m_pAddrEditList->GetItemAt(m_nSelLocal))
                DoCase(nmAeCaseListNoSel, prev);
            ClearSelLocal();
        }
        row->SetBkImage(kAeSelImage);
        m_vecCheckedLocal.push_back(*item);
    } else {
        row->SetBkImage(kAeNormalImage);
        auto it = std::find_if(m_vecCheckedLocal.begin(), m_vecCheckedLocal.end(),
                               [item](const TAddrItem& r) { return IsSameAddrRow(r, *item); });
        if (it != m_vecCheckedLocal.end()) m_vecCheckedLocal.erase(it);
    }
    UpdateCheckDisplay();
    return true;
}

bool CAddrEditLogic::OnBtnSelectAll(DuiLib::TNotifyUI& /*msg*/) {
    if (!m_vecClipboard.empty()) {
        m_vecClipboard.clear();
        DoCase(nmAeCaseAddrCopy);
    }
    m_vecCheckedLocal.clear();
    const bool whole = !m_bSearching && m_tCurGroup.m_nGroupIdx == -1 && m_nShowFilter == 0;
    const std::vector<TAddrItem> all = whole ? m_services.GetLocalAddrList() : m_vecShownLocal;
    for (const TAddrItem& row : all)
        if (!row.IsGroup()) m_vecCheckedLocal.push_back(row);
    UpdateCheckDisplay();
    UpdateLocalList();
    return true;
}

bool CAddrEditLogic::OnBtnDovIsSel(DuiLib::TNotifyUI& /*msg*/) {
    if (!m_vecCheckedLocal.empty()) {
        m_vecCheckedLocal.clear();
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
    // The filter compares GBK text: the search text is converted once.
    const std::string search = win32::WideToGbk(text);
    for (const TAddrItem& row : candidates)
        if (AddrRowMatches(row, search)) m_vecLocalSearch.push_back(row);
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
    m_tCurGroup.Clear();
    m_vecGroupPath.clear();
    if (!m_vecCheckedLocal.empty()) {
        m_vecCheckedLocal.clear();
        UpdateCheckDisplay();
    }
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
    auto it = std::find_if(m_vecCheckedLocal.begin(), m_vecCheckedLocal.end(),
                           [index](const TAddrItem& r) {
                               return !r.IsGroup() && r.m_tEntryInfo.m_nEntryIdx == index;
                           });
    if (it == m_vecCheckedLocal.end() || index < 0) return true;
    std::unique_ptr<CAddrBook> book = m_services.CopyAddrBook();
    if (book == nullptr || !book->IsAddrEntryValid(static_cast<uint32_t>(index))) return true;
    CAddrEntry entry;
    // The index was checked just above.
    (void)book->GetAddrEntry(&entry, static_cast<uint32_t>(index));
    const int32_t group = it->m_tEntryInfo.m_nGroupIdx;
    CCommonInterface::AddrEntryToEntryInfo(entry, it->m_tEntryInfo);
    it->m_tEntryInfo.m_nGroupIdx = group;
    return true;
}

bool CAddrEditLogic::OnAddrBookDelete(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam,
                                      bool& /*bHandled*/) {
    if (wParam != 1) return true;
    const auto index = static_cast<int32_t>(lParam);
    auto it = std::find_if(m_vecCheckedLocal.begin(), m_vecCheckedLocal.end(),
                           [index](const TAddrItem& r) {
                               return !r.IsGroup() && r.m_tEntryInfo.m_nEntryIdx == index;
                           });
    if (it != m_vecCheckedLocal.end()) m_vecCheckedLocal.erase(it);
    if (m_vecCheckedLocal.empty()) {
        DoCase(nmAeCaseDovNoSel);
        SetText(nmAeLabSelCount, L"");
    } else {
        DoCase(nmAeCaseDovHasSel);
        SetText(nmAeLabSelCount, L"(" + std::to_wstring(m_vecCheckedLocal.size()) + L")");
    }
    return true;
}
