// The management page's entry and group forms: opening them, their checks and messages, the
// requests they send, and the placing of this form's new entries and groups into the group
// being browsed once the terminal has confirmed them. Also the group member record.
#include <algorithm>
#include <cstring>
#include <cwctype>
#include <memory>
#include <string>
#include <string_view>

#include "app/UIUtility.h"
#include "duilib/ComboUI.h"
#include "duilib/PaintManagerUI.h"
#include "platform/bexos.h"
#include "session/addrbook.h"
#include "session/zelerrors.h"
#include "ui/addrbook/AddrBookRows.h"
#include "ui/addrbook/AddrEditLogic.h"
#include "ui/addrbook/AddrEditServices.h"
#include "uiframe/ControlFunctions.h"
#include "win32/codepage.h"

namespace {

template <size_t N>
std::string_view Field(const char (&ach)[N]) {
    return std::string_view(ach, strnlen(ach, N));
}

constexpr std::wstring_view N(EmAddrEditName id) {
    return AddrEditName(id);
}

std::wstring Trim(std::wstring_view text) {
    size_t first = 0;
    size_t last = text.size();
    while (first < last && std::iswspace(text[first])) ++first;
    while (last > first && std::iswspace(text[last - 1])) --last;
    return std::wstring(text.substr(first, last - first));
}

// True when the controller took the request (sent now, or queued behind an awaited one).
bool Sent(uint16_t wResult) {
    return wResult == 0 || wResult == ZEL_ERR_QUEUED;
}

bool HasEntryNamed(CAddrBook& book, const std::string& name) {
    CAddrEntry found;
    return book.GetAddrEntryByName(name.c_str(), &found, 1) > 0;
}
bool HasEntryNumbered(CAddrBook& book, const std::string& e164) {
    CAddrEntry found;
    return book.GetAddrEntryByE164(e164.c_str(), &found, 1) > 0;
}
bool HasEntryAt(CAddrBook& book, const std::string& ip) {
    CAddrEntry found;
    return book.GetAddrEntryByIP(ip.c_str(), &found, 1) > 0;
}
bool HasGroupNamed(CAddrBook& book, const std::string& name) {
    CAddrMultiSetEntry found;
    return book.GetAddrMultiSetEntryByName(name.c_str(), &found, 1) > 0;
}

// Sets the entry's three texts and its type (an empty text clears its field).
void FillEntry(CAddrEntry& entry, const std::string& name, const std::string& e164,
               const std::string& ip, uint8_t type) {
    entry.SetEntryName(name.c_str());
    entry.SetE164(e164.c_str());
    entry.SetIPAddr(ip.c_str());
    TAddrEntryData data;
    entry.GetEntryData(&data);
    data.byTerType = type;
    entry.SetEntryData(data);
}

}  // namespace

TAddrGroupMembers MakeGroupMembers(uint32_t dwGroup, const std::vector<uint32_t>& vecEntries) {
    TAddrGroupMembers rec;
    std::memset(static_cast<void*>(&rec), 0, sizeof rec);
    rec.dwIndex = BexHtonl(dwGroup);
    const size_t count = std::min(vecEntries.size(), kAeMaxGroupMembers);
    rec.dwEntryNum = BexHtonl(static_cast<uint32_t>(count));
    for (size_t i = 0; i < kAeMaxGroupMembers; ++i)
        rec.adwEntryIndex[i] = i < count ? BexHtonl(vecEntries[i]) : 0xFFFFFFFFu;
    return rec;
}

bool CAddrEditLogic::OnComboMore(DuiLib::TNotifyUI& msg) {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    switch (msg.wParam) {
        // A refresh already running or not sent leaves the list as it is.
        case 0:
            (void)RefreshGlobal();
            break;
        case 1:
            m_nEditMode = 1;
            m_bEditGroup = 0;
            DoCase(nmAeCaseEditEntry);
            AppFrame::SetControlVisible(true, pm, N(nmAePageEditAddr));
            break;
        case 2:
            m_nEditMode = 1;
            m_bEditGroup = 1;
            DoCase(nmAeCaseEditGroup);
            AppFrame::SetControlVisible(true, pm, N(nmAePageEditAddr));
            break;
        default:
            break;
    }
    // The box is a menu of actions: it keeps no choice, so that the same action can be
    // chosen again and the box shows its caption.
    if (auto* more = static_cast<DuiLib::CComboUI*>(AppFrame::FindControl(pm, N(nmAeComboMore))))
        more->SelectItem(-1);
    return true;
}

bool CAddrEditLogic::OnBtnAddrCfg(DuiLib::TNotifyUI& msg) {
    TAddrItem* item = ItemOf(RowOf(msg.pSender));
    if (item == nullptr) return true;
    m_tEditItem = *item;
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    if (item->IsGroup()) {
        m_bEditGroup = 1;
        DoCase(nmAeCaseEditGroup);
        SetText(nmAeEditName, win32::GbkToWide(Field(m_tEditItem.m_tGroupInfo.m_achName)));
    } else {
        const TAddrEntryInfo& e = m_tEditItem.m_tEntryInfo;
        m_bEditGroup = 0;
        DoCase(nmAeCaseEditEntry);
        SetText(nmAeEditName, win32::GbkToWide(Field(e.m_achName)));
        SetText(nmAeEditE164, win32::GbkToWide(Field(e.m_achE164)));
        SetText(nmAeEditIp, win32::GbkToWide(Field(e.m_achIp)));
        if (e.m_byTerType == 1) AppFrame::SetOptionSelected(true, pm, N(nmAeOpMonitorTer));
        if (e.m_byTerType == 2) AppFrame::SetOptionSelected(true, pm, N(nmAeOpOrdinaryTer));
    }
    m_nEditMode = 2;
    AppFrame::SetControlVisible(true, pm, N(nmAePageEditAddr));
    return true;
}

bool CAddrEditLogic::OnBtnCancelAddr(DuiLib::TNotifyUI& /*msg*/) {
    AppFrame::SetControlVisible(false, GetPaintManager(), N(nmAePageEditAddr));
    return true;
}

bool CAddrEditLogic::OnBtnSaveAddr(DuiLib::TNotifyUI& /*msg*/) {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    if (!m_bEditGroup) {
        if (!SaveEntry()) return false;  // the form stays open for a correction
        m_nEditMode = 0;
        AppFrame::SetControlVisible(false, pm, N(nmAePageEditAddr));
        return true;
    }
    // A refused name stays in the form for a correction, as an entry's does.
    if (!SaveGroup()) return false;
    m_nEditMode = 0;
    AppFrame::SetControlVisible(false, pm, N(nmAePageEditAddr));
    return true;
}

bool CAddrEditLogic::SaveEntry() {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    const std::wstring name = GetText(nmAeEditName);
    const std::wstring e164 = GetText(nmAeEditE164);
    const std::wstring ip = GetText(nmAeEditIp);
    uint8_t type = 0;
    if (AppFrame::IsOptionSelected(pm, N(nmAeOpMonitorTer)))
        type = 1;
    else if (AppFrame::IsOptionSelected(pm, N(nmAeOpOrdinaryTer)))
        type = 2;
    auto refuse = [this](const wchar_t* text) {
        m_services.ShowMessageBox(text);
        return false;
    };
    if (type == 1) {
        if (ip.empty()) return refuse(kAeMonitorNoIp);
        if (name.empty() && e164.empty()) return refuse(kAeMonitorNoNameE164);
    } else if (name.empty() && e164.empty() && ip.empty()) {
        return refuse(kAeAllEmpty);
    }
    if (!name.empty()) {
        if (IsValidE164(name)) return refuse(kAeNameAllDigits);
        if (!IsValidNameText(name)) return refuse(kAeNameBadChar);
    }
    const std::string gbkName = win32::WideToGbk(name);
    const std::string gbkE164 = win32::WideToGbk(e164);
    const std::string gbkIp = win32::WideToGbk(ip);
    if (!e164.empty() && !IsValidE164String(gbkE164.c_str())) return refuse(kAeBadE164);
    if (!ip.empty() && !IsValidIpString(gbkIp.c_str())) return refuse(kAeBadIp);

    std::unique_ptr<CAddrBook> book = m_services.CopyAddrBook();
    if (m_nEditMode == 1) {
        if (book != nullptr) {
            if (!gbkName.empty() && HasEntryNamed(*book, gbkName)) return refuse(kAeNameExists);
            if (!gbkE164.empty() && HasEntryNumbered(*book, gbkE164)) return refuse(kAeE164Exists);
            if (type != 1 && !gbkIp.empty() && HasEntryAt(*book, gbkIp)) return refuse(kAeIpExists);
            if (book->GetAddrEntryNum() > kAeMaxEntries - 1) return refuse(kAeEntryLimit);
        }
        CAddrEntry entry;
        FillEntry(entry, gbkName, gbkE164, gbkIp, type);
        if (Sent(m_services.AddEntry(entry))) m_vecPendingEntries.push_back({gbkName, gbkE164});
        return true;
    }
    if (m_tEditItem.IsGroup()) return false;
    const TAddrEntryInfo& old = m_tEditItem.m_tEntryInfo;
    const bool nameChanged = gbkName != Field(old.m_achName);
    const bool e164Changed = gbkE164 != Field(old.m_achE164);
    const bool ipChanged = gbkIp != Field(old.m_achIp);
    if (book != nullptr) {
        if (nameChanged && !gbkName.empty() && HasEntryNamed(*book, gbkName))
            return refuse(kAeNameExists);
        if (e164Changed && !gbkE164.empty() && HasEntryNumbered(*book, gbkE164))
            return refuse(kAeE164Exists);
        if (ipChanged && !gbkIp.empty() && type != 1 && HasEntryAt(*book, gbkIp))
            return refuse(kAeIpExistsModify);
    }
    if (!nameChanged && !e164Changed && !ipChanged && type == old.m_byTerType) return true;
    if (book == nullptr || old.m_nEntryIdx < 0) return true;
    CAddrEntry entry;
    if (book->GetAddrEntry(&entry, static_cast<uint32_t>(old.m_nEntryIdx)) == ADDR_INVALID_INDEX)
        return true;
    FillEntry(entry, gbkName, gbkE164, gbkIp, type);
    // The book's notice redraws the lists; a change that cannot be sent is not made.
    (void)m_services.ModifyEntry(entry);
    return true;
}

bool CAddrEditLogic::SaveGroup() {
    const std::wstring name = Trim(GetText(nmAeEditName));
    if (name.empty()) {
        m_services.ShowMessageBox(kAeGroupNameEmpty);
        return false;
    }
    const std::string gbkName = win32::WideToGbk(name);
    std::unique_ptr<CAddrBook> book = m_services.CopyAddrBook();
    if (book == nullptr) return false;  // no controller: nothing can be created
    if (m_nEditMode == 1) {
        if (m_vecGroupPath.size() > 1) {
            m_services.ShowMessageBox(kAeGroupTooDeep);
            return false;
        }
        if (HasGroupNamed(*book, gbkName)) {
            m_services.ShowMessageBox(kAeGroupExists);
            return false;
        }
        if (book->GetAddrMultiSetEntryNum() >= kAeMaxGroups) {
            m_services.ShowMessageBox(kAeGroupLimit);
            return false;
        }
        CAddrMultiSetEntry group;
        group.SetGroupName(gbkName.c_str());
        if (Sent(m_services.AddGroup(group))) m_vecPendingGroups.push_back(gbkName);
        return true;
    }
    if (!m_tEditItem.IsGroup() || m_tEditItem.m_tGroupInfo.m_nGroupIdx < 0) return false;
    const auto index = static_cast<uint32_t>(m_tEditItem.m_tGroupInfo.m_nGroupIdx);
    CAddrMultiSetEntry group;
    if (!book->IsAddrMultiSetEntryValid(index) ||
        book->GetAddrMultiSetEntry(&group, index) == ADDR_INVALID_INDEX)
        return false;
    if (gbkName == Field(m_tEditItem.m_tGroupInfo.m_achName)) return true;
    if (HasGroupNamed(*book, gbkName)) {
        m_services.ShowMessageBox(kAeGroupExists);
        return false;
    }
    group.SetGroupName(gbkName.c_str());
    // The book's notice redraws the lists; a change that cannot be sent is not made.
    (void)m_services.ModifyGroup(group);
    return true;
}

bool CAddrEditLogic::OnAddEntryNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam,
                                   bool& /*bHandled*/) {
    // lParam is the bus's copy of the new entry's data; only this form's creations are placed.
    const auto* data = reinterpret_cast<const TAddrEntryData*>(lParam);
    if (data == nullptr) return true;
    // A loaded room confirmed: the next one goes, or after the last the rows are released.
    if (m_bLoading && IsLoadEntry(*data))
        LoadStep();
    else if (m_bLoadLastDue && IsLoadEntry(*data))
        LoadLastConfirmed();
    auto it = std::find_if(
        m_vecPendingEntries.begin(), m_vecPendingEntries.end(), [data](const TPendingEntry& p) {
            return p.strName == Field(data->achEntryName) && p.strE164 == Field(data->achE164);
        });
    if (it == m_vecPendingEntries.end()) return true;
    m_vecPendingEntries.erase(it);
    if (m_nCurTab == 0 && m_tCurGroup.m_nGroupIdx != -1) {
        const TAddrGroupMembers rec = MakeGroupMembers(
            static_cast<uint32_t>(m_tCurGroup.m_nGroupIdx), {static_cast<uint32_t>(wParam)});
        // The book's notice redraws the lists; an addition that cannot be sent is not made.
        (void)m_services.AddEntryToGroup(rec);
    }
    return true;
}

bool CAddrEditLogic::OnAddGroupNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam,
                                   bool& /*bHandled*/) {
    const auto* data = reinterpret_cast<const TAddrGroupData*>(lParam);
    if (data == nullptr) return true;
    auto it =
        std::find(m_vecPendingGroups.begin(), m_vecPendingGroups.end(), Field(data->achGroupName));
    if (it == m_vecPendingGroups.end()) return true;
    m_vecPendingGroups.erase(it);
    // The book's notice redraws the lists; an addition that cannot be sent is not made.
    if (m_nCurTab == 0 && m_tCurGroup.m_nGroupIdx != -1)
        (void)m_services.AddGroupToGroup(static_cast<uint32_t>(wParam),
                                         static_cast<uint32_t>(m_tCurGroup.m_nGroupIdx));
    return true;
}
