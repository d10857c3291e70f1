// The management page's global list: the rooms registered with the terminal, their refresh
// with its lock, the search, the letter jump, the highlight and the checks on tab 1, and the
// load of the checked rooms into the local book, one entry per confirmation.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "app/HZPYSearch.h"
#include "app/RecordOrder.h"
#include "duilib/ControlUI.h"
#include "duilib/OptionUI.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/TouchListUI.h"
#include "session/addrbook.h"
#include "ui/addrbook/AddrBookRows.h"
#include "ui/addrbook/AddrEditLogic.h"
#include "ui/addrbook/AddrEditServices.h"
#include "uiframe/ControlFunctions.h"
#include "win32/codepage.h"

namespace {

constexpr std::wstring_view N(EmAddrEditName id) {
    return AddrEditName(id);
}

template <size_t N>
std::string Text(const char (&ach)[N]) {
    return std::string(ach, strnlen(ach, N));
}

}  // namespace

void CAddrEditLogic::UpdateGlobalList() {
    if (m_pOnlineAddrList == nullptr) return;
    m_vecShownGlobal = GetText(nmAeEdtSearch2).empty() ? m_vecGlobalRows : m_vecGlobalSearch;
    std::stable_sort(m_vecShownGlobal.begin(), m_vecShownGlobal.end(), CompareAddrItem);
    m_pOnlineAddrList->RemoveAll();
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    for (TAddrItem& item : m_vecShownGlobal) {
        DuiLib::CControlUI* row = AddRow(m_pOnlineAddrList, item);
        if (row == nullptr) break;
        if (!item.IsGroup()) DoCase(nmAeCaseAddrOnlineItem, row);
        if (item.m_tEntryInfo.m_dwEndpointType == 1) DoCase(nmAeCaseSipItem, row);
        const bool checked =
            std::any_of(m_vecCheckedGlobal.begin(), m_vecCheckedGlobal.end(),
                        [&item](const TAddrItem& r) { return IsSameAddrRow(r, item); });
        if (checked) {
            if (auto* sel = static_cast<DuiLib::COptionUI*>(
                    AppFrame::FindControl(pm, N(nmAeBtnAddrSel), row)))
                sel->SelectedNoMsg(true);
            row->SetBkImage(kAeSelImage);
        }
    }
}

void CAddrEditLogic::UpdateGlobalCheckDisplay() {
    if (m_vecCheckedGlobal.empty()) {
        DoCase(nmAeCaseGlobalDovNoSel);
        SetText(nmAeLabOnlineSelCount, L"");
    } else {
        DoCase(nmAeCaseGlobalDovHasSel);
        SetText(nmAeLabOnlineSelCount, L"(" + std::to_wstring(m_vecCheckedGlobal.size()) + L")");
    }
}

bool CAddrEditLogic::OnRefreshAddr(DuiLib::TNotifyUI& /*msg*/) {
    return RefreshGlobal();
}

bool CAddrEditLogic::RefreshGlobal() {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    AppFrame::SetControlEnabled(false, pm, N(nmAeBtnRefresh));
    if (g_nAddrRefreshTimer != 0) win32::KillTimer(nullptr, g_nAddrRefreshTimer);
    g_nAddrRefreshTimer = win32::SetTimer(nullptr, 0, kAeRefreshLockMs, AddrEditTimerProc);
    const bool sent = m_services.ReqRegInfo() == 0;
    if (!GetText(nmAeEdtSearch).empty()) SetText(nmAeEdtSearch, L"");
    if (!GetText(nmAeEdtSearch2).empty()) SetText(nmAeEdtSearch2, L"");
    return sent;
}

bool CAddrEditLogic::UpdateGlobalAddrBook(DuiLib::WPARAM /*wParam*/, DuiLib::LPARAM /*lParam*/,
                                          bool& /*bHandled*/) {
    AppFrame::SetControlEnabled(true, GetPaintManager(), N(nmAeBtnRefresh));
    // The lock ends with the answer; the id goes back to 0, so that no later timer given the
    // same id is taken for it.
    if (g_nAddrRefreshTimer != 0) {
        win32::KillTimer(nullptr, g_nAddrRefreshTimer);
        g_nAddrRefreshTimer = 0;
    }
    m_vecGlobalRows = m_services.GetGlobalAddrList();
    // A search text stays in force: its results follow the new list.
    if (!GetText(nmAeEdtSearch2).empty()) {
        DuiLib::TNotifyUI again;
        OnOnlineSearchEditChange(again);
        return true;
    }
    UpdateGlobalList();
    return true;
}

void CAddrEditLogic::OnRefreshTimeout() {
    AppFrame::SetControlEnabled(true, GetPaintManager(), N(nmAeBtnRefresh));
    m_services.EmptyGlobalAddrList();
    m_vecGlobalRows = m_services.GetGlobalAddrList();
    m_vecGlobalSearch.clear();
    UpdateGlobalList();
}

bool CAddrEditLogic::OnOnlineSearchEditChange(DuiLib::TNotifyUI& /*msg*/) {
    const std::wstring text = GetText(nmAeEdtSearch2);
    if (text.empty()) {
        UpdateGlobalList();
        return false;
    }
    m_vecGlobalSearch.clear();
    const std::string search = win32::WideToGbk(text);
    for (const TAddrItem& row : m_vecGlobalRows)
        if (AddrRowMatches(row, search)) m_vecGlobalSearch.push_back(row);
    UpdateGlobalList();
    return true;
}

bool CAddrEditLogic::OnLetterIndex2(DuiLib::TNotifyUI& msg) {
    if (m_pOnlineAddrList == nullptr) return false;
    // The rows keyed by the initials of their keys (the E164 keys of unnamed rooms stay digits).
    std::vector<TAddrItem> keyed = m_vecShownGlobal;
    for (TAddrItem& row : keyed)
        row.m_strIndexKey = GetPinyinInitials(win32::WideToGbk(row.m_strIndexKey));
    m_pOnlineAddrList->ScrollToItem(AddrLetterPosition(keyed, static_cast<int>(msg.wParam)));
    return true;
}

bool CAddrEditLogic::OnGlobalItemClick(DuiLib::CControlUI* pRow) {
    TAddrItem* item = ItemOf(pRow);
    if (item == nullptr || !m_vecCheckedGlobal.empty()) return true;
    if (!item->IsGroup()) DoCase(nmAeCaseItemShowLabel, pRow);
    const int index = m_pOnlineAddrList->GetItemIndex(pRow);
    if (m_nSelGlobal == -1) {
        DoCase(nmAeCaseListSel, pRow);
        m_nSelGlobal = index;
    } else if (m_nSelGlobal == index) {
        DoCase(nmAeCaseListNoSel, pRow);
        m_nSelGlobal = -1;
    } else {
        if (DuiLib::CControlUI* prev = m_pOnlineAddrList->GetItemAt(m_nSelGlobal)) {
            DoCase(nmAeCaseListNoSel, prev);
            DoCase(nmAeCaseItemShowLabel, prev);
        }
        DoCase(nmAeCaseListSel, pRow);
        m_nSelGlobal = index;
    }
    return true;
}

bool CAddrEditLogic::OnGlobalLabel(DuiLib::CControlUI* pRow) {
    TAddrItem* item = ItemOf(pRow);
    if (item == nullptr || item->IsGroup() || !m_vecCheckedGlobal.empty()) return true;
    DoCase(nmAeCaseItemShowInfo, pRow);
    const int index = m_pOnlineAddrList->GetItemIndex(pRow);
    if (m_nSelGlobal == -1) {
        m_nSelGlobal = index;
    } else if (m_nSelGlobal != index) {
        if (DuiLib::CControlUI* prev = m_pOnlineAddrList->GetItemAt(m_nSelGlobal)) {
            DoCase(nmAeCaseListNoSel, prev);
            DoCase(nmAeCaseItemShowLabel, prev);
        }
        m_nSelGlobal = index;
    }
    return true;
}

bool CAddrEditLogic::OnGlobalCheck(DuiLib::CControlUI* pRow, bool bChecked) {
    TAddrItem* item = ItemOf(pRow);
    if (item == nullptr) return true;
    if (bChecked) {
        if (m_nSelGlobal != -1) {
            if (DuiLib::CControlUI* prev = m_pOnlineAddrList->GetItemAt(m_nSelGlobal))
                DoCase(nmAeCaseListNoSel, prev);
            m_nSelGlobal = -1;
        }
        pRow->SetBkImage(kAeSelImage);
        m_vecCheckedGlobal.push_back(*item);
    } else {
        pRow->SetBkImage(kAeNormalImage);
        auto it = std::find_if(m_vecCheckedGlobal.begin(), m_vecCheckedGlobal.end(),
                               [item](const TAddrItem& r) { return IsSameAddrRow(r, *item); });
        if (it != m_vecCheckedGlobal.end()) m_vecCheckedGlobal.erase(it);
    }
    UpdateGlobalCheckDisplay();
    return true;
}

bool CAddrEditLogic::OnBtnOnlineAllSel(DuiLib::TNotifyUI& /*msg*/) {
    m_vecCheckedGlobal = m_vecShownGlobal;
    UpdateGlobalList();
    UpdateGlobalCheckDisplay();
    return true;
}

bool CAddrEditLogic::OnBtnOnlineDovIsSel(DuiLib::TNotifyUI& /*msg*/) {
    if (!m_vecCheckedGlobal.empty()) {
        m_vecCheckedGlobal.clear();
        UpdateGlobalCheckDisplay();
        UpdateGlobalList();
    }
    return true;
}

bool CAddrEditLogic::OnBtnLoadToLocal(DuiLib::TNotifyUI& /*msg*/) {
    if (!m_vecCheckedGlobal.empty()) {
        m_nLoadIndex = 0;
        m_bLoading = 0;
        LoadStep();
    }
    return true;
}

void CAddrEditLogic::EndLoad() {
    m_nLoadIndex = 0;
    m_bLoading = 0;
}

void CAddrEditLogic::LoadStep() {
    // One copy of the book serves the rows skipped in a row.
    std::unique_ptr<CAddrBook> book = m_services.CopyAddrBook();
    while (m_nLoadIndex < m_vecCheckedGlobal.size()) {
        const TAddrEntryInfo row = m_vecCheckedGlobal[m_nLoadIndex].m_tEntryInfo;
        if (book != nullptr && book->GetAddrEntryNum() >= kAeMaxEntries) {
            m_services.ShowMessageBox(kAeEntryLimit);
            EndLoad();  // the rows not yet handled stay checked
            return;
        }
        CAddrEntry entry;
        entry.SetEntryName(Text(row.m_achName).c_str());
        entry.SetE164(Text(row.m_achE164).c_str());
        entry.SetIPAddr(Text(row.m_achIp).c_str());
        const bool present =
            book != nullptr && book->FindAddrEntry(entry.Data()) != ADDR_INVALID_INDEX;
        ++m_nLoadIndex;
        if (!present) {
            m_bLoading = 1;
            // The book's notice loads the next entry; one that cannot be sent ends the loading.
            (void)m_services.AddEntry(entry);
            break;
        }
    }
    if (m_nLoadIndex >= m_vecCheckedGlobal.size()) {
        // The last checked row was handled: the next book notice reloads the local lists.
        EndLoad();
        m_vecCheckedGlobal.clear();
        UpdateGlobalList();
        UpdateGlobalCheckDisplay();
    }
}
