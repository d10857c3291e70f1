// Import from the server's directory into the local book: the directory and its search, the
// ticks of both lists, choosing and unchoosing rooms, and the import itself.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "app/GbkField.h"
#include "app/HZPYSearch.h"
#include "duilib/EditUI.h"
#include "duilib/ListUI.h"
#include "duilib/OptionUI.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/TouchListUI.h"
#include "protocol/uimsgid.h"
#include "session/addrbook.h"
#include "session/addrentry.h"
#include "ui/addrbook/AddrBookLogic.h"
#include "ui/addrbook/AddrBookRows.h"
#include "ui/addrbook/AddrBookServices.h"
#include "uiframe/AppFrame.h"
#include "uiframe/ControlFunctions.h"
#include "win32/codepage.h"
#include "uiframe/TemplateRowBinder.h"

using addrfield::Field;

namespace {

// Imported rooms are ordinary terminals.
constexpr uint8_t kImportTerType = 2;

// Choosing and ticking tell rooms apart by their E164 text alone.
bool SameE164(const TUrlTerminal& a, const TUrlTerminal& b) {
    return Field(a.achE164) == Field(b.achE164);
}

// Appends the room unless the list holds one with its E164.
void AddByE164(std::vector<TUrlTerminal>& list, const TUrlTerminal& t) {
    auto same = [&t](const TUrlTerminal& o) { return SameE164(o, t); };
    if (std::find_if(list.begin(), list.end(), same) == list.end()) list.push_back(t);
}

// Removes the first room of the list with the E164 of t.
void RemoveByE164(std::vector<TUrlTerminal>& list, const TUrlTerminal& t) {
    auto same = [&t](const TUrlTerminal& o) { return SameE164(o, t); };
    auto it = std::find_if(list.begin(), list.end(), same);
    if (it != list.end()) list.erase(it);
}

}  // namespace

bool CAddrBookLogic::OnCloudLoginInd(DuiLib::WPARAM wParam, DuiLib::LPARAM /*lParam*/,
                                     bool& /*bHandled*/) {
    if (wParam != 0) m_services.RequestDirectory();
    return true;
}

bool CAddrBookLogic::OnBtnImport(DuiLib::TNotifyUI& msg) {
    AppFrame::SetControlVisible(true, GetPaintManager(), kPageImportAddr);
    return OnBtnRefrsh(msg);
}

bool CAddrBookLogic::OnBtnRefrsh(DuiLib::TNotifyUI& /*msg*/) {
    m_services.RequestDomains();
    // The lists are drawn at once from the copy the server client holds.
    m_services.PostToAllWindows(UI_CLOUD_REFRESH_ONLINE_ADDR_NTY, 0, 0);
    return true;
}

bool CAddrBookLogic::OnCloudRefrushOnlineAddrNty(DuiLib::WPARAM /*wParam*/,
                                                 DuiLib::LPARAM /*lParam*/, bool& /*bHandled*/) {
    m_services.GetTerminalList(m_vecOnlineAddr);
    // A tick stays with its room while the directory lists it.
    m_onlineTicked.SetSource(m_vecOnlineAddr);
    // A search text in the box stays in force: its results follow the new directory.
    DuiLib::TNotifyUI again;
    if (m_bOnlineSearch != 0)
        OnSearchOnlineEditChange(again);
    else
        UpdateOnlineList();
    UpdateAddrList();  // the online marks follow the directory
    return true;
}

namespace {

// A list of the import page with rows for the rooms in view only: the rows are made from the
// template and bound by the page.
DuiLib::IRowBinder* ImportRows(std::unique_ptr<DuiLib::IRowBinder>& binder,
                               std::function<void(DuiLib::CControlUI*, int)> bind,
                               const std::vector<TUrlTerminal>& rooms,
                               const ticks::CTickedList<TUrlTerminal, std::string>& ticked) {
    if (binder == nullptr)
        binder = std::make_unique<AppFrame::CTemplateRowBinder>(
            kOnlineAddrListItem, std::move(bind),
            [&rooms, &ticked](int i) { return ticked.RowKey(rooms[static_cast<size_t>(i)]); },
            AppFrame::EmRowReset::byBind);
    return binder.get();
}

}  // namespace

void CAddrBookLogic::BindImportRow(DuiLib::CControlUI* pRow, const TUrlTerminal& tRoom,
                                   bool bTicked) {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    AppFrame::SetControlText(GbkFieldText(tRoom.achName), pm, kLbAddrName, pRow);
    // Silently: the page mirrors its own ticks.
    if (auto* tick = static_cast<DuiLib::COptionUI*>(AppFrame::FindControl(pm, kBtnAddrSel, pRow)))
        tick->SelectedNoMsg(bTicked);
}

void CAddrBookLogic::UpdateOnlineList() {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    auto* list = static_cast<DuiLib::CTouchListUI*>(AppFrame::FindControl(pm, kAddrOnlineList));
    if (list == nullptr) return;
    m_vecOnlineShow = m_bOnlineSearch ? m_vecOnlineSearch : m_vecOnlineAddr;
    ShowAddrRows(m_onlineTicked, m_vecOnlineShow);
    AppFrame::SetControlEnabled(m_onlineTicked.CountInView() != 0, pm, kBtnRollAdd);
    DuiLib::IRowBinder* rows = ImportRows(
        m_pOnlineRows,
        [this](DuiLib::CControlUI* row, int i) {
            if (i < 0 || static_cast<size_t>(i) >= m_vecOnlineShow.size()) return;
            const TUrlTerminal& t = m_vecOnlineShow[static_cast<size_t>(i)];
            BindImportRow(row, t, m_onlineTicked.IsTicked(t));
        },
        m_vecOnlineShow, m_onlineTicked);
    // A directory that gives the same choice of rooms again keeps the operator's place.
    std::wstring choice =
        m_bOnlineSearch != 0 ? AppFrame::GetControlText(pm, kEdtSearchOnlineAddr) : std::wstring();
    const int nShown = static_cast<int>(m_vecOnlineShow.size());
    list->SetBoundRows(rows, nShown, m_onlinePlace.Next(std::move(choice), *rows, nShown));
}

void CAddrBookLogic::UpdateImportSelList() {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    auto* list = static_cast<DuiLib::CTouchListUI*>(AppFrame::FindControl(pm, kAddrOnlineSelList));
    if (list == nullptr) return;
    // The chosen rooms are the ticks' source, all in view: a redraw shows the ticks it keeps,
    // the ticks of rooms no longer chosen go.
    m_importTicked.SetSource(m_vecImportSel);
    AppFrame::SetControlEnabled(m_importTicked.CountInView() != 0, pm, kBtnRolldel);
    DuiLib::IRowBinder* rows = ImportRows(
        m_pImportSelRows,
        [this](DuiLib::CControlUI* row, int i) {
            if (i < 0 || static_cast<size_t>(i) >= m_vecImportSel.size()) return;
            const TUrlTerminal& t = m_vecImportSel[static_cast<size_t>(i)];
            BindImportRow(row, t, m_importTicked.IsTicked(t));
        },
        m_vecImportSel, m_importTicked);
    const int nChosen = static_cast<int>(m_vecImportSel.size());
    list->SetBoundRows(rows, nChosen, m_importSelPlace.Next(L"", *rows, nChosen));
    AppFrame::SetControlText(kAddrImportCountPrefix + std::to_wstring(m_vecImportSel.size()), pm,
                             kSelCountLeb);
}

void CAddrBookLogic::UpdateOnlineLists() {
    UpdateOnlineList();
    UpdateImportSelList();
}

bool CAddrBookLogic::OnSearchOnlineEditChange(DuiLib::TNotifyUI& /*msg*/) {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    auto* edit = static_cast<DuiLib::CEditUI*>(AppFrame::FindControl(pm, kEdtSearchOnlineAddr));
    const std::wstring text = edit != nullptr ? edit->GetText() : std::wstring();
    if (text.empty() || text == edit->GetTipValue()) {
        m_bOnlineSearch = 0;
        UpdateOnlineList();
        return true;
    }
    m_bOnlineSearch = 1;
    m_vecOnlineSearch.clear();
    // The search text is prepared once, the rooms' texts when the directory changed.
    const CPinyinName::CSearch search(win32::WideToGbk(text));
    m_onlineKeys.PrepareFor(m_vecOnlineAddr, TAddrSearchTexts{});
    for (size_t i = 0; i < m_vecOnlineAddr.size(); ++i)
        if (m_onlineKeys.Matches(i, search)) m_vecOnlineSearch.push_back(m_vecOnlineAddr[i]);
    UpdateOnlineList();
    return true;
}

bool CAddrBookLogic::OnBtnAddrSel(DuiLib::TNotifyUI& msg) {
    // The tick's row, and the row's list: only the import page's two lists are handled here.
    DuiLib::CControlUI* row = msg.pSender;
    while (row != nullptr && row->GetInterface(L"ListItem") == nullptr) row = row->GetParent();
    if (row == nullptr) return false;
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    DuiLib::CControlUI* online = AppFrame::FindControl(pm, kAddrOnlineList);
    DuiLib::CControlUI* chosen = AppFrame::FindControl(pm, kAddrOnlineSelList);
    std::vector<TUrlTerminal>* rows = nullptr;
    ticks::CTickedList<TUrlTerminal, std::string>* ticked = nullptr;
    DuiLib::CControlUI* list = nullptr;
    std::wstring_view button;
    if (IsRowOfList(row, online)) {
        rows = &m_vecOnlineShow;
        ticked = &m_onlineTicked;
        list = online;
        button = kBtnRollAdd;
    } else if (IsRowOfList(row, chosen)) {
        rows = &m_vecImportSel;
        ticked = &m_importTicked;
        list = chosen;
        button = kBtnRolldel;
    } else {
        return false;
    }
    const int index = static_cast<DuiLib::CTouchListUI*>(list)->GetEntryOfRow(row);
    if (index < 0 || static_cast<size_t>(index) >= rows->size()) return true;
    const TUrlTerminal& t = (*rows)[static_cast<size_t>(index)];
    // The click comes before the option turns: an option not yet on is being ticked.
    auto* tick = static_cast<DuiLib::COptionUI*>(msg.pSender);
    (void)ticked->SetTicked(t, !tick->IsSelected());
    AppFrame::SetControlEnabled(ticked->CountInView() != 0, pm, button);
    return true;
}

bool CAddrBookLogic::OnBtnAddAll(DuiLib::TNotifyUI& /*msg*/) {
    // The rooms in view: under a search, those it shows.
    for (const TUrlTerminal& t : m_vecOnlineShow) AddByE164(m_vecImportSel, t);
    UpdateImportSelList();
    return true;
}

bool CAddrBookLogic::OnBtnAddSel(DuiLib::TNotifyUI& /*msg*/) {
    // The ticks in view; those the search hides wait out of view.
    for (const TUrlTerminal& t : m_onlineTicked.TicksInView()) AddByE164(m_vecImportSel, t);
    UpdateImportSelList();
    return true;
}

bool CAddrBookLogic::OnBtnDelSel(DuiLib::TNotifyUI& /*msg*/) {
    for (const TUrlTerminal& t : m_importTicked.TicksInView()) RemoveByE164(m_vecImportSel, t);
    m_importTicked.DropInView();
    UpdateImportSelList();
    return true;
}

bool CAddrBookLogic::OnBtnDelAll(DuiLib::TNotifyUI& /*msg*/) {
    m_importTicked.DropAll();
    m_vecImportSel.clear();
    UpdateImportSelList();
    return true;
}

namespace {

// The names, E164 numbers and addresses an import must not add again: those of the book, then
// those it has sent itself (two chosen rooms with one of them would make a pair the editors
// forbid; the first one sent wins).
struct TTakenTexts {
    std::unordered_set<std::string> names;
    std::unordered_set<std::string> e164s;
    std::unordered_set<uint32_t> ips;  // as the entries store them; 0 is no address

    void Take(const CAddrEntry& e) {
        TAddrEntryData d{};
        e.GetEntryData(&d);
        if (const std::string_view name = Field(d.achEntryName); !name.empty()) names.emplace(name);
        if (const std::string_view e164 = Field(d.achE164); !e164.empty()) e164s.emplace(e164);
        // The data is packed: the address is copied out before a reference is bound to it.
        if (const uint32_t ip = d.dwIpAddr; ip != 0) ips.insert(ip);
    }
    bool Holds(const CAddrEntry& e) const {
        TAddrEntryData d{};
        e.GetEntryData(&d);
        const std::string name(Field(d.achEntryName));
        const std::string e164(Field(d.achE164));
        const uint32_t ip = d.dwIpAddr;  // copied out of the packed data, as in Take
        return (!name.empty() && names.count(name) != 0) ||
               (!e164.empty() && e164s.count(e164) != 0) || (ip != 0 && ips.count(ip) != 0);
    }
};

// Every entry of the book, read once in key order.
void TakeBook(CAddrBook& book, TTakenTexts& taken) {
    constexpr uint32_t kBatch = 256;
    std::vector<CAddrEntry> batch(kBatch);
    uint32_t index = book.GetFirstAddrEntry(batch.data());
    if (index == ADDR_INVALID_INDEX || book.GetAddrEntryNum() == 0) return;
    taken.Take(batch[0]);
    for (;;) {
        const uint32_t n = book.GetNextAddrEntry(index, batch.data(), kBatch);
        for (uint32_t i = 0; i < n; ++i) taken.Take(batch[i]);
        if (n < kBatch) break;
        index = batch[n - 1].GetEntryIndex();
    }
}

}  // namespace

bool CAddrBookLogic::OnBtnImportOK(DuiLib::TNotifyUI& /*msg*/) {
    // One copy of the model for the whole import, read once: nothing changes it while the
    // handler runs, so the entries this import sends are counted and compared here too.
    std::unique_ptr<CAddrBook> book = m_services.CopyAddrBook();
    if (book != nullptr) {
        TTakenTexts taken;
        TakeBook(*book, taken);
        uint32_t count = book->GetAddrEntryNum();
        for (const TUrlTerminal& t : m_vecImportSel) {
            // The entry as the book would keep it (whole characters within its fields).
            TAddrEntryData d{};
            // The field keeps the whole characters that fit.
            (void)SetGbkField(d.achEntryName, GbkFieldText(t.achName));
            addrfield::Put(d.achE164, Field(t.achE164));
            d.byTerType = kImportTerType;
            if (Field(d.achEntryName).empty() && Field(d.achE164).empty()) continue;
            CAddrEntry entry;
            entry.SetEntryData(d);
            const std::string ip(Field(t.achIp));
            // An address the book does not take leaves the entry without one.
            if (!ip.empty()) (void)entry.SetIPAddr(ip.c_str());
            if (taken.Holds(entry)) continue;
            if (count >= kAddrBookMaxEntries) break;
            // The book's notices redraw the list; an entry that cannot be sent is not imported.
            (void)m_services.AddEntry(entry);
            ++count;
            taken.Take(entry);
        }
    }
    LeaveImport();
    return true;
}

bool CAddrBookLogic::OnBtnImportCancle(DuiLib::TNotifyUI& /*msg*/) {
    LeaveImport();
    return true;
}

void CAddrBookLogic::LeaveImport() {
    m_vecOnlineAddr.clear();
    m_vecOnlineSearch.clear();
    m_vecOnlineShow.clear();
    m_vecImportSel.clear();
    m_onlineTicked.SetSource({});
    m_importTicked.SetSource({});
    UpdateOnlineLists();
    m_bOnlineSearch = 0;
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    AppFrame::SetControlText(L"", pm, kEdtSearchOnlineAddr);
    AppFrame::SetControlVisible(false, pm, kPageImportAddr);
}
