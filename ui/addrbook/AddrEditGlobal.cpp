// The management page's global list: the rooms registered with the terminal, their refresh
// with its lock, the search, the letter jump, the highlight and the checks on tab 1, and the
// load of the checked rooms into the local book, one entry per confirmation.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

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
#include "uiframe/AppFrame.h"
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
    const std::vector<TAddrItem>& source =
        GetText(nmAeEdtSearch2).empty() ? m_vecGlobalRows : m_vecGlobalSearch;
    std::vector<const TAddrItem*> rows;
    rows.reserve(source.size());
    for (const TAddrItem& row : source) rows.push_back(&row);
    ShowSorted(rows, m_vecShownGlobal, m_vecGlobalRows.capacity());
    ShowAddrRows(m_globalTicked, m_vecShownGlobal);
    // Rows are made for the entries in view only and bound as the list scrolls. A directory
    // that gives the same choice of rooms again keeps the operator's place, and the same rooms
    // keep their highlight and details.
    const int nShown = static_cast<int>(m_vecShownGlobal.size());
    const DuiLib::EmBoundKeep keep =
        m_globalPlace.Next(GetText(nmAeEdtSearch2), *m_pGlobalRows, nShown);
    if (keep != DuiLib::EmBoundKeep::placeAndSelection) {
        m_nSelGlobal = -1;
        m_nHighlightGlobal = -1;
        m_nInfoGlobal = -1;
    }
    m_pOnlineAddrList->SetBoundRows(m_pGlobalRows.get(), nShown, keep);
    // The checks in view may have changed with the rows.
    UpdateGlobalCheckDisplay();
}

void CAddrEditLogic::GlobalRowMade(DuiLib::CControlUI* row) {
    if (!m_strMarkImage.empty()) return;
    if (DuiLib::CControlUI* mark =
            AppFrame::FindControl(GetPaintManager(), N(nmAeImgOnlineMark), row))
        m_strMarkImage = mark->GetBkImage();
}

// A row shows one entry after another: everything an entry sets on it is set for every entry.
void CAddrEditLogic::BindGlobalRow(DuiLib::CControlUI* pRow, int nEntry) {
    if (nEntry < 0 || static_cast<size_t>(nEntry) >= m_vecShownGlobal.size()) return;
    TAddrItem& item = m_vecShownGlobal[static_cast<size_t>(nEntry)];
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    const TAddrEntryInfo& e = item.m_tEntryInfo;
    const bool group = item.IsGroup();
    ShowAddrRowTexts(pm, pRow, item,
                     {N(nmAeAddrShowText), N(nmAeAddrName), N(nmAeAddrE164), N(nmAeAddrIP)});
    SetRowRecord(pRow, &item);
    if (DuiLib::CControlUI* mark = AppFrame::FindControl(pm, N(nmAeImgOnlineMark), pRow))
        mark->SetBkImage(m_strMarkImage);
    if (!group) DoCase(nmAeCaseAddrOnlineItem, pRow);
    if (e.m_dwEndpointType == 1) DoCase(nmAeCaseSipItem, pRow);
    DoCase(nEntry == m_nHighlightGlobal ? nmAeCaseListSel : nmAeCaseListNoSel, pRow);
    DoCase(nEntry == m_nInfoGlobal ? nmAeCaseItemShowInfo : nmAeCaseItemShowLabel, pRow);
    const bool checked = m_globalTicked.IsTicked(item);
    // The page mirrors its own checks: silently, so that no handler runs.
    if (auto* sel =
            static_cast<DuiLib::COptionUI*>(AppFrame::FindControl(pm, N(nmAeBtnAddrSel), pRow)))
        sel->SelectedNoMsg(checked);
    if (checked) pRow->SetBkImage(kAeSelImage);
}

void CAddrEditLogic::RebindGlobalRow(int nEntry) {
    if (nEntry < 0 || m_pOnlineAddrList == nullptr) return;
    if (DuiLib::CControlUI* row = m_pOnlineAddrList->GetRowOfEntry(nEntry))
        BindGlobalRow(row, nEntry);
}

void CAddrEditLogic::UpdateGlobalCheckDisplay() {
    const size_t shown = m_globalTicked.CountInView();
    if (shown == 0) {
        DoCase(nmAeCaseGlobalDovNoSel);
        SetText(nmAeLabOnlineSelCount, L"");
    } else {
        DoCase(nmAeCaseGlobalDovHasSel);
        SetText(nmAeLabOnlineSelCount, L"(" + std::to_wstring(shown) + L")");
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
    // A check stays with its room while the list holds it.
    m_globalTicked.SetSource(m_vecGlobalRows);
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
    m_globalTicked.SetSource(m_vecGlobalRows);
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
    // The search text is prepared once, the rooms' texts when the list changed.
    const CPinyinName::CSearch search(win32::WideToGbk(text));
    m_globalKeys.PrepareFor(m_vecGlobalRows, TAddrSearchTexts{});
    for (size_t i = 0; i < m_vecGlobalRows.size(); ++i)
        if (m_globalKeys.Matches(i, search)) m_vecGlobalSearch.push_back(m_vecGlobalRows[i]);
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
    // Checks in view hold the rows; those the search hides leave them free.
    if (item == nullptr || m_globalTicked.CountInView() != 0) return true;
    const int index = m_pOnlineAddrList->GetEntryOfRow(pRow);
    if (!item->IsGroup() && m_nInfoGlobal == index) m_nInfoGlobal = -1;
    const int prev = m_nSelGlobal;
    if (prev == index) {
        m_nHighlightGlobal = -1;
        m_nSelGlobal = -1;
    } else {
        if (prev != -1 && m_nInfoGlobal == prev) m_nInfoGlobal = -1;
        m_nHighlightGlobal = index;
        m_nSelGlobal = index;
        RebindGlobalRow(prev);
    }
    BindGlobalRow(pRow, index);
    return true;
}

bool CAddrEditLogic::OnGlobalLabel(DuiLib::CControlUI* pRow) {
    TAddrItem* item = ItemOf(pRow);
    if (item == nullptr || item->IsGroup() || m_globalTicked.CountInView() != 0) return true;
    const int index = m_pOnlineAddrList->GetEntryOfRow(pRow);
    const int prevInfo = std::exchange(m_nInfoGlobal, index);
    if (prevInfo != index) RebindGlobalRow(prevInfo);
    const int prev = std::exchange(m_nSelGlobal, index);
    if (prev != -1 && prev != index) {
        if (m_nHighlightGlobal == prev) m_nHighlightGlobal = -1;
        RebindGlobalRow(prev);
    }
    BindGlobalRow(pRow, index);
    return true;
}

bool CAddrEditLogic::OnGlobalCheck(DuiLib::CControlUI* pRow, bool bChecked) {
    TAddrItem* item = ItemOf(pRow);
    if (item == nullptr) return true;
    if (bChecked) {
        // A check ends the highlight (the details stay).
        if (m_nSelGlobal != -1) {
            const int prev = std::exchange(m_nSelGlobal, -1);
            if (m_nHighlightGlobal == prev) m_nHighlightGlobal = -1;
            RebindGlobalRow(prev);
        }
        (void)m_globalTicked.SetTicked(*item, true);
    } else {
        (void)m_globalTicked.SetTicked(*item, false);
    }
    BindGlobalRow(pRow, m_pOnlineAddrList->GetEntryOfRow(pRow));
    UpdateGlobalCheckDisplay();
    return true;
}

bool CAddrEditLogic::OnBtnOnlineAllSel(DuiLib::TNotifyUI& /*msg*/) {
    // The rooms in view are checked; checks the search hides stay.
    for (const TAddrItem& row : m_vecShownGlobal) (void)m_globalTicked.SetTicked(row, true);
    UpdateGlobalList();
    UpdateGlobalCheckDisplay();
    return true;
}

bool CAddrEditLogic::OnBtnOnlineDovIsSel(DuiLib::TNotifyUI& /*msg*/) {
    if (m_globalTicked.CountInView() != 0) {
        m_globalTicked.DropInView();
        UpdateGlobalCheckDisplay();
        UpdateGlobalList();
    }
    return true;
}

bool CAddrEditLogic::OnBtnLoadToLocal(DuiLib::TNotifyUI& /*msg*/) {
    // The checked rooms in view are loaded; a check the search hides waits out of view.
    m_vecLoadGlobal = m_globalTicked.TicksInView();
    if (!m_vecLoadGlobal.empty()) {
        m_nLoadIndex = 0;
        m_bLoading = 0;
        m_bLoadLastDue = false;
        // The book's notices of the load rebuild the local rows once, when it ends.
        m_services.HoldLocalAddrList(true);
        LoadStep();
    }
    return true;
}

void CAddrEditLogic::EndLoad() {
    m_nLoadIndex = 0;
    m_bLoading = 0;
    m_bLoadLastDue = false;
    m_services.HoldLocalAddrList(false);
}

void CAddrEditLogic::LoadLastConfirmed() {
    m_bLoadLastDue = false;
    m_services.ReleaseLocalAddrListLater();
}

bool CAddrEditLogic::IsLoadEntry(const TAddrEntryData& tData) const {
    const TAddrEntryData& sent = m_cLoadEntry.Data();
    return Text(tData.achEntryName) == Text(sent.achEntryName) &&
           Text(tData.achE164) == Text(sent.achE164) && tData.dwIpAddr == sent.dwIpAddr;
}

bool CAddrEditLogic::LoadEntryInBook() {
    CAddrBook* book = m_services.AddrBook();
    return book != nullptr && book->FindAddrEntry(m_cLoadEntry.Data()) != ADDR_INVALID_INDEX;
}

void CAddrEditLogic::LoadStep() {
    // The model is read where it is, the entries this load added among it.
    CAddrBook* book = m_services.AddrBook();
    bool sent = false;
    while (m_nLoadIndex < m_vecLoadGlobal.size()) {
        // A room unchecked while the load runs is not loaded.
        const TAddrItem& item = m_vecLoadGlobal[m_nLoadIndex];
        if (!m_globalTicked.IsTicked(item)) {
            ++m_nLoadIndex;
            continue;
        }
        const TAddrEntryInfo row = item.m_tEntryInfo;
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
            m_cLoadEntry = entry;
            // The book's notice loads the next entry; one that cannot be sent ends the loading.
            sent = m_services.AddEntry(entry) == 0;
            break;
        }
    }
    if (m_nLoadIndex >= m_vecLoadGlobal.size()) {
        // The last checked row was handled: the load ends. An entry just sent keeps the local
        // rows held until its confirmation, so that the lists are reloaded once, with it.
        if (sent) {
            m_nLoadIndex = 0;
            m_bLoading = 0;
            m_bLoadLastDue = true;
        } else {
            EndLoad();
        }
        // The loaded rooms leave the checks; those out of view stay.
        for (const TAddrItem& row : m_vecLoadGlobal) (void)m_globalTicked.SetTicked(row, false);
        m_vecLoadGlobal.clear();
        UpdateGlobalList();
        UpdateGlobalCheckDisplay();
    }
}
