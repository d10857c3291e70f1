// The entry editor of the call page: a new entry, a change of the one selected entry, and the
// deletion of the selected entries, all as requests to the terminal; the list follows the
// book's notices.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/GbkField.h"
#include "app/UIUtility.h"
#include "duilib/OptionUI.h"
#include "duilib/PaintManagerUI.h"
#include "session/addrbook.h"
#include "session/addrentry.h"
#include "ui/addrbook/AddrBookDeletion.h"
#include "ui/addrbook/AddrBookLogic.h"
#include "ui/addrbook/AddrBookRows.h"
#include "ui/addrbook/AddrBookServices.h"
#include "uiframe/ControlFunctions.h"
#include "win32/codepage.h"

using addrfield::Field;

namespace {

// The terminal types an entry may have.
constexpr uint8_t kTerRoom = 0;
constexpr uint8_t kTerMonitor = 1;
constexpr uint8_t kTerOrdinary = 2;

bool IsOptionOn(DuiLib::CPaintManagerUI* pm, std::wstring_view name) {
    auto* option = static_cast<DuiLib::COptionUI*>(AppFrame::FindControl(pm, name));
    return option != nullptr && option->IsSelected();
}

void SetOption(DuiLib::CPaintManagerUI* pm, std::wstring_view name, bool bOn) {
    if (auto* option = static_cast<DuiLib::COptionUI*>(AppFrame::FindControl(pm, name)))
        option->SelectedNoMsg(bOn);
}

// The editor's fields as they go into the entry: texts in GBK, cut to the entry's fields on a
// character boundary.
struct TEditFields {
    std::wstring strName;  // as typed, for the character check
    std::string strNameGbk;
    std::string strE164;
    std::string strIp;
    uint8_t byTerType = kTerRoom;
};

// The entry's data with the editor's fields written over it.
void WriteFields(const TEditFields& f, TAddrEntryData& d) {
    // The field keeps the whole characters that fit.
    (void)SetGbkField(d.achEntryName, f.strName);
    addrfield::Put(d.achE164, f.strE164);
    d.byTerType = f.byTerType;
}

CAddrEntry MakeEntry(const CAddrEntry& base, const TEditFields& f) {
    CAddrEntry entry = base;
    TAddrEntryData d{};
    entry.GetEntryData(&d);
    WriteFields(f, d);
    d.dwIpAddr = 0;
    entry.SetEntryData(d);
    // The editor checked the address; a text it did not take leaves no address.
    if (!f.strIp.empty()) (void)entry.SetIPAddr(f.strIp.c_str());
    return entry;
}

bool InBook(CAddrBook& book, const std::string& text,
            uint32_t (CAddrBook::*find)(const char*, CAddrEntry*, uint32_t)) {
    if (text.empty()) return false;
    CAddrEntry found;
    return (book.*find)(text.c_str(), &found, 1) > 0;
}

}  // namespace

bool CAddrBookLogic::OnBtnCreate(DuiLib::TNotifyUI& /*msg*/) {
    m_nEditType = 1;
    DoCase(kCaseNewAddr);
    AppFrame::SetControlVisible(true, GetPaintManager(), kPageEditAddr);
    return true;
}

bool CAddrBookLogic::OnBtnModify(DuiLib::TNotifyUI& /*msg*/) {
    // The one tick the list shows: a room the search hides is not opened.
    const std::optional<TAddrItem> tick = m_pAddrList != nullptr ? OneShownTick() : std::nullopt;
    if (!tick) return false;
    if (tick->IsGroup()) {
        m_services.ShowMessageBox(kAddrGroupModifyInMgr);
        return true;
    }
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    const TAddrEntryInfo& e = tick->m_tEntryInfo;
    DoCase(kCaseModifyAddr);
    AppFrame::SetControlText(GbkFieldText(e.m_achName), pm, kEditName);
    AppFrame::SetControlText(GbkFieldText(e.m_achE164), pm, kEditE164);
    AppFrame::SetControlText(GbkFieldText(e.m_achIp), pm, kEditIp);
    // The options show the entry's own type (a telepresence room has neither).
    SetOption(pm, kOpMonitorTer, e.m_byTerType == kTerMonitor);
    SetOption(pm, kOpOrdinaryTer, e.m_byTerType == kTerOrdinary);
    m_nEditType = 2;
    AppFrame::SetControlVisible(true, pm, kPageEditAddr);
    return true;
}

bool CAddrBookLogic::OnBtnAddrOK(DuiLib::TNotifyUI& /*msg*/) {
    if (!SaveEditEntry()) return false;
    m_nEditType = 0;
    AppFrame::SetControlVisible(false, GetPaintManager(), kPageEditAddr);
    return true;
}

// The editing page's cancel routine: here it only hides the editor.
bool CAddrBookLogic::OnBtnAddrCancle(DuiLib::TNotifyUI& /*msg*/) {
    AppFrame::SetControlVisible(false, GetPaintManager(), kPageEditAddr);
    return true;
}

bool CAddrBookLogic::SaveEditEntry() {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    uint8_t type = kTerRoom;
    if (IsOptionOn(pm, kOpMonitorTer))
        type = kTerMonitor;
    else if (IsOptionOn(pm, kOpOrdinaryTer))
        type = kTerOrdinary;
    return SaveEntry(AppFrame::GetControlText(pm, kEditName),
                     AppFrame::GetControlText(pm, kEditE164), AppFrame::GetControlText(pm, kEditIp),
                     type);
}

bool CAddrBookLogic::SaveEntry(const std::wstring& strName, const std::wstring& strE164,
                               const std::wstring& strIp, uint8_t byTerType) {
    auto refuse = [this](const std::wstring& text) {
        m_services.ShowMessageBox(text);
        return false;
    };
    TEditFields f;
    f.strName = strName;
    f.strE164 = win32::WideToGbk(strE164);
    f.strIp = win32::WideToGbk(strIp);
    f.byTerType = byTerType;
    // The name and the E164 as the entry stores them: the checks compare what would be kept.
    {
        TAddrEntryData d{};
        WriteFields(f, d);
        f.strNameGbk = Field(d.achEntryName);
        f.strE164 = Field(d.achE164);
    }

    if (f.byTerType == kTerMonitor) {
        if (f.strIp.empty()) return refuse(kAddrMonitorNeedIp);
        if (f.strName.empty() && f.strE164.empty()) return refuse(kAddrMonitorNeedNameOrNumber);
    } else {
        if (f.strName.empty()) return refuse(kAddrNeedName);
        if (f.strE164.empty() && f.strIp.empty()) return refuse(kAddrNeedNumberOrIp);
    }
    if (!f.strName.empty() && !IsValidNameText(f.strName)) return refuse(kAddrBadName);
    if (!f.strE164.empty() && !IsValidE164String(f.strE164.c_str())) return refuse(kAddrBadE164);
    if (!f.strIp.empty() && !IsValidIpString(f.strIp.c_str())) return refuse(kAddrBadIp);

    if (m_nEditType != 1 && m_nEditType != 2) return true;
    // One copy of the model for the whole save: nothing changes it while the handler runs.
    std::unique_ptr<CAddrBook> book = m_services.CopyAddrBook();
    const bool monitor = f.byTerType == kTerMonitor;
    if (m_nEditType == 1) {
        if (book != nullptr) {
            if (InBook(*book, f.strNameGbk, &CAddrBook::GetAddrEntryByName))
                return refuse(kAddrNameExists);
            if (InBook(*book, f.strE164, &CAddrBook::GetAddrEntryByE164))
                return refuse(kAddrE164Exists);
            if (!monitor && InBook(*book, f.strIp, &CAddrBook::GetAddrEntryByIP))
                return refuse(kAddrIpExists);
            if (book->GetAddrEntryNum() >= kAddrBookMaxEntries) return refuse(kAddrBookFull);
        }
        // The book's notice redraws the list.
        if (m_services.AddEntry(MakeEntry(CAddrEntry(), f)) != 0) return refuse(kAddrSaveNotSent);
        // Made while a group is browsed (its rows or a search among them): the entry joins
        // that group once the terminal reports it.
        if (m_tCurGroup.m_nGroupIdx != -1)
            m_vecNewInGroup.push_back({f.strNameGbk, f.strE164, m_tCurGroup.m_nGroupIdx});
        return true;
    }

    // The ticks may have changed under the editor: it changes the one ticked room in view only.
    const std::optional<TAddrItem> tick = m_pAddrList != nullptr ? OneShownTick() : std::nullopt;
    if (!tick) return refuse(kAddrModifyOneRoom);
    if (tick->IsGroup()) return refuse(kAddrGroupModifyInMgr);
    const TAddrEntryInfo& row = tick->m_tEntryInfo;
    const bool nameChanged = f.strNameGbk != Field(row.m_achName);
    const bool e164Changed = f.strE164 != Field(row.m_achE164);
    const bool ipChanged = f.strIp != Field(row.m_achIp);
    if (book != nullptr) {
        if (nameChanged && InBook(*book, f.strNameGbk, &CAddrBook::GetAddrEntryByName))
            return refuse(kAddrNameExists);
        if (e164Changed && InBook(*book, f.strE164, &CAddrBook::GetAddrEntryByE164))
            return refuse(kAddrE164Exists);
        if (ipChanged && !monitor && InBook(*book, f.strIp, &CAddrBook::GetAddrEntryByIP))
            return refuse(kAddrIpExistsOnModify);
    }
    if (!nameChanged && !e164Changed && !ipChanged && f.byTerType == row.m_byTerType) return true;
    // Without the book (no address-book controller) nothing can be sent.
    if (book == nullptr || row.m_nEntryIdx < 0) return refuse(kAddrSaveNotSent);
    CAddrEntry stored;
    // The index was checked against this copy of the book.
    (void)book->GetAddrEntry(&stored, static_cast<uint32_t>(row.m_nEntryIdx));
    // The book's notice redraws the list.
    if (m_services.ModifyEntry(MakeEntry(stored, f)) != 0) return refuse(kAddrSaveNotSent);
    return true;
}

bool CAddrBookLogic::OnBtnDelete(DuiLib::TNotifyUI& /*msg*/) {
    // Only ticks in view are deleted: with none, there is nothing to ask about.
    if (m_ticked.CountInView() == 0) return true;
    if (m_services.ShowMessageBox(kAddrAskDelete, true)) DeleteSelectedEntries();
    return true;
}

void CAddrBookLogic::DeleteSelectedEntries() {
    // The ticks in view, with the editor's meaning: at the top level an entry leaves the book
    // and a group is deleted; in a group an entry leaves the group.
    // Each tick as the list shows its row: the row's level tells a deletion from the book from a
    // removal from the group.
    const std::vector<TAddrItem> rows = TickedRowsInView(m_ticked, m_vecShowItem);
    std::unique_ptr<CAddrBook> book = m_services.CopyAddrBook();
    SendAddrDeletion(m_services, PlanAddrDeletion(book.get(), m_tCurGroup.m_nGroupIdx, rows));
    // The rows go when the book reports the deletions; the ticks in view go now, those the
    // list hides stay.
    m_ticked.DropInView();
    ShowSelCount();
    UpdateAddrList();
    DoCase(kCaseAddrCannotModify);
}

bool CAddrBookLogic::OnAddEntryNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam,
                                   bool& /*bHandled*/) {
    // lParam is the bus's copy of the new entry's data; only this editor's creations are placed.
    const auto* data = reinterpret_cast<const TAddrEntryData*>(lParam);
    if (data == nullptr) return true;
    auto it = std::find_if(
        m_vecNewInGroup.begin(), m_vecNewInGroup.end(), [data](const TNewEntryInGroup& p) {
            return p.strName == Field(data->achEntryName) && p.strE164 == Field(data->achE164);
        });
    if (it == m_vecNewInGroup.end()) return true;
    const int32_t group = it->nGroupIdx;
    m_vecNewInGroup.erase(it);
    // The book's notice redraws the group's rows; an addition that cannot be sent is not made.
    (void)m_services.AddEntryToGroup(static_cast<uint32_t>(group), static_cast<uint32_t>(wParam));
    return true;
}
