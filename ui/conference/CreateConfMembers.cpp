// The create-conference page's member view: the rooms of the local address book with their
// check boxes, the rooms the server does not know marked, the search, the chosen-only view,
// select all, the row details, and the confirmed choice written into the invitation list.
//
// The view rebuilds "AddrList" once per operator action: the page's own changes of the search
// edit and the chosen-only box notify like taps, and are let pass while m_bQuiet is set.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "app/GbkField.h"
#include "app/HZPYSearch.h"
#include "app/RecordOrder.h"
#include "duilib/ContainerUI.h"
#include "duilib/ControlUI.h"
#include "duilib/ListUI.h"
#include "duilib/OptionUI.h"
#include "duilib/PaintManagerUI.h"
#include "serverclient/urlctrlif.h"
#include "ui/conference/CreateConfLogic.h"
#include "ui/conference/CreateConfServices.h"
#include "uiframe/AppFrame.h"
#include "uiframe/ControlFunctions.h"
#include "win32/codepage.h"

namespace {

constexpr wchar_t kTooMany[] = L"会议最大支持191个会场";
constexpr uint8_t kAccountUser = 1;
constexpr uint8_t kAccountE164 = 5;
constexpr uint8_t kAccountIp = 7;
constexpr uint32_t kSipEndpoint = 1;

template <size_t N>
std::string_view Field(const char (&ach)[N]) {
    return {ach, strnlen(ach, N)};
}

template <size_t N>
void CopyText(char (&dst)[N], std::string_view src, size_t nMax) {
    const size_t n = std::min({N - 1, nMax, src.size()});
    std::memset(dst, 0, N);
    std::memcpy(dst, src.data(), n);
}

// The server's terminal directory as (E164, name) pairs, read once per rebuild.
class CDirectory {
public:
    explicit CDirectory(const std::vector<TUrlTerminal>& terminals) {
        m_keys.reserve(terminals.size());
        for (const TUrlTerminal& t : terminals)
            m_keys.insert(Key(Field(t.achE164), Field(t.achName)));
    }
    bool Knows(const TAddrEntryInfo& e) const {
        return m_keys.count(Key(Field(e.m_achE164), Field(e.m_achName))) != 0;
    }

private:
    static std::string Key(std::string_view e164, std::string_view name) {
        std::string key(e164);
        key += '\0';
        key += name;
        return key;
    }
    std::unordered_set<std::string> m_keys;
};

DuiLib::COptionUI* AsOption(DuiLib::CControlUI* c) {
    return c != nullptr ? static_cast<DuiLib::COptionUI*>(c->GetInterface(L"Option")) : nullptr;
}

// The list row (its element) that holds the control.
DuiLib::CControlUI* RowOf(DuiLib::CControlUI* c) {
    for (; c != nullptr; c = c->GetParent())
        if (c->GetInterface(L"ListItem") != nullptr) return c;
    return nullptr;
}

}  // namespace

bool IsSameAddrEntry(const TAddrItem& tA, const TAddrItem& tB) {
    if (tA.IsGroup() || tB.IsGroup()) return false;
    const TAddrEntryInfo& a = tA.m_tEntryInfo;
    const TAddrEntryInfo& b = tB.m_tEntryInfo;
    if (!Field(b.m_achName).empty() && Field(a.m_achName) == Field(b.m_achName)) return true;
    if (!Field(b.m_achE164).empty() && Field(a.m_achE164) == Field(b.m_achE164)) return true;
    return !Field(b.m_achIp).empty() && Field(a.m_achIp) == Field(b.m_achIp);
}

TUrlInviteMember InviteMemberOf(const TAddrItem& item) {
    TUrlInviteMember m;
    std::memset(&m, 0, sizeof m);
    const TAddrEntryInfo& e = item.m_tEntryInfo;
    CopyText(m.achName, Field(e.m_achName), 32);
    if (!Field(e.m_achAccount).empty()) {
        CopyText(m.achAccount, Field(e.m_achAccount), 64);
        m.byAccountType = kAccountUser;
    } else if (!Field(e.m_achE164).empty()) {
        CopyText(m.achAccount, Field(e.m_achE164), 64);
        m.byAccountType = kAccountE164;
    } else {
        CopyText(m.achAccount, Field(e.m_achIp), 64);
        m.byAccountType = kAccountIp;
    }
    if (e.m_byAccountType != 0) m.byAccountType = e.m_byAccountType;
    m.wProtocol = 1;
    return m;
}

DuiLib::CControlUI* CCreateConfLogic::AddrRow(int index) {
    auto* list = m_pAddrList != nullptr
                     ? static_cast<DuiLib::CContainerUI*>(m_pAddrList->GetInterface(L"Container"))
                     : nullptr;
    return list != nullptr && index >= 0 ? list->GetItemAt(index) : nullptr;
}

void CCreateConfLogic::ShowSelCount() {
    DuiLib::CPaintManagerUI* pm = Pm();
    if (m_vecSelMember.empty()) {
        DoCase(nmCcCaseDovNoSel);
        AppFrame::SetControlText(L"", pm, CreateConfName(nmCcLabSelCount));
    } else {
        DoCase(nmCcCaseDovHasSel);
        AppFrame::SetControlText(L"(" + std::to_wstring(m_vecSelMember.size()) + L")", pm,
                                 CreateConfName(nmCcLabSelCount));
    }
}

void CCreateConfLogic::UpdateAddrList() {
    if (m_pAddrList == nullptr) return;
    auto* list = static_cast<DuiLib::CContainerUI*>(m_pAddrList->GetInterface(L"Container"));
    if (list == nullptr) return;
    ++m_nAddrListBuilds;
    DuiLib::CPaintManagerUI* pm = Pm();
    const bool searching = !AppFrame::GetControlText(pm, CreateConfName(nmCcEdtSearch)).empty();
    m_vecShowAddr = searching ? m_vecSearchAddr : m_bShowSelOnly ? m_vecSelMember : m_vecLocalAddr;
    std::stable_sort(m_vecShowAddr.begin(), m_vecShowAddr.end(), CompareAddrItem);

    list->RemoveAll();
    std::vector<TUrlTerminal> terminals;
    m_services.GetTerminalList(terminals);
    const CDirectory directory(terminals);
    AppFrame::IControlFactory* factory = AppFrame::IControlFactory::GetInstance();
    for (TAddrItem& item : m_vecShowAddr) {
        if (item.IsGroup()) continue;
        DuiLib::CControlUI* row =
            factory != nullptr ? factory->CreateControl(CreateConfName(nmCcAddrListItem)) : nullptr;
        if (row == nullptr) break;
        AppFrame::SetControlVisible(false, pm, CreateConfName(nmCcBtnAddrCall), row);
        const TAddrEntryInfo& e = item.m_tEntryInfo;
        const std::wstring name = GbkFieldText(e.m_achName);
        const std::wstring e164 = GbkFieldText(e.m_achE164);
        const std::wstring ip = GbkFieldText(e.m_achIp);
        AppFrame::SetControlText(name, pm, CreateConfName(nmCcAddrName), row);
        AppFrame::SetControlText(e164, pm, CreateConfName(nmCcAddrE164), row);
        AppFrame::SetControlText(ip, pm, CreateConfName(nmCcAddrIP), row);
        // The row shows the name, else the number, else the address.
        AppFrame::SetControlText(!name.empty()   ? name
                                 : !e164.empty() ? e164
                                                 : ip,
                                 pm, CreateConfName(nmCcAddrShowText), row);
        if (!directory.Knows(e)) DoCase(nmCcCaseListOffline, row);
        if (e.m_dwEndpointType == kSipEndpoint) DoCase(nmCcCaseSipItem, row);
        if (e.m_byTerType == 1)
            DoCase(nmCcCaseMonitorItem, row);
        else if (e.m_byTerType == 2)
            DoCase(nmCcCaseOrdinaryItem, row);
        const bool chosen =
            std::any_of(m_vecSelMember.begin(), m_vecSelMember.end(),
                        [&item](const TAddrItem& sel) { return IsSameAddrEntry(item, sel); });
        if (chosen) {
            // Checked before the row joins the list: no notification.
            DuiLib::COptionUI* box =
                AsOption(AppFrame::FindControl(pm, CreateConfName(nmCcBtnAddrSel), row));
            if (box != nullptr) {
                box->SelectedNoMsg(true);
                if (IsSameAddrEntry(item, m_tLocalDovItem)) box->SetEnabled(false);
            }
        }
        row->SetUserDataPtr(&item);
        if (!list->Add(row)) {
            delete row;
            break;
        }
    }
    ShowSelCount();
}

bool CCreateConfLogic::OnBtnAddMember(DuiLib::TNotifyUI& /*msg*/) {
    DuiLib::CPaintManagerUI* pm = Pm();
    ResetTempSel();
    DoCase(nmCcCasePageAddMember);
    m_vecSelMember = m_vecMember;
    const bool quiet = std::exchange(m_bQuiet, true);
    AppFrame::SetControlText(L"", pm, CreateConfName(nmCcEdtSearch));
    m_bSearching = 0;
    if (AppFrame::FindControl(pm, CreateConfName(nmCcCheckSelectRoom)) != nullptr) {
        AppFrame::SetOptionSelected(false, pm, CreateConfName(nmCcCheckSelectRoom));
        m_bShowSelOnly = 0;
    }
    m_bQuiet = quiet;
    UpdateAddrList();
    return true;
}

bool CCreateConfLogic::OnSearchEditChange(DuiLib::TNotifyUI& /*msg*/) {
    if (m_bQuiet) return true;
    const std::wstring text = AppFrame::GetControlText(Pm(), CreateConfName(nmCcEdtSearch));
    if (text.empty()) {
        m_bSearching = 0;
        UpdateAddrList();
        return false;
    }
    m_bSearching = 1;
    m_vecSearchAddr.clear();
    const std::string search = win32::WideToGbk(text);
    const std::vector<TAddrItem>& source = m_bShowSelOnly ? m_vecSelMember : m_vecLocalAddr;
    for (const TAddrItem& item : source) {
        if (item.IsGroup()) continue;
        const TAddrEntryInfo& e = item.m_tEntryInfo;
        const std::string_view name = Field(e.m_achName);
        const std::string_view e164 = Field(e.m_achE164);
        const std::string_view ip = Field(e.m_achIp);
        const std::string_view first = !name.empty() ? name : !e164.empty() ? e164 : ip;
        bool match = IsMatch(search, first);
        if (!match && (!name.empty() || !e164.empty())) {
            // The name (or the number) failed: the number and the address are tried too.
            match =
                (!e164.empty() && IsMatch(search, e164)) || (!ip.empty() && IsMatch(search, ip));
        }
        if (match) m_vecSearchAddr.push_back(item);
    }
    UpdateAddrList();
    return true;
}

bool CCreateConfLogic::OnCheckSelectRoom(DuiLib::TNotifyUI& msg) {
    if (m_bQuiet) return true;
    const bool quiet = std::exchange(m_bQuiet, true);
    AppFrame::SetControlText(L"", Pm(), CreateConfName(nmCcEdtSearch));
    m_bQuiet = quiet;
    m_bSearching = 0;
    DuiLib::COptionUI* box = AsOption(msg.pSender);
    m_bShowSelOnly = box != nullptr && box->IsSelected() ? 1 : 0;
    UpdateAddrList();
    return true;
}

bool CCreateConfLogic::OnCheckAddrItem(DuiLib::TNotifyUI& msg) {
    if (m_pAddrList == nullptr) return false;
    DuiLib::CControlUI* row = RowOf(msg.pSender);
    const auto* item =
        row != nullptr ? static_cast<const TAddrItem*>(row->GetUserDataPtr()) : nullptr;
    DuiLib::COptionUI* box = AsOption(msg.pSender);
    if (item == nullptr || box == nullptr) return true;
    if (box->IsSelected()) {
        m_vecSelMember.push_back(*item);
    } else {
        auto it =
            std::find_if(m_vecSelMember.begin(), m_vecSelMember.end(),
                         [item](const TAddrItem& sel) { return IsSameAddrEntry(sel, *item); });
        if (it != m_vecSelMember.end()) m_vecSelMember.erase(it);
    }
    ShowSelCount();
    return true;
}

bool CCreateConfLogic::OnBtnCreatConfSelAll(DuiLib::TNotifyUI& /*msg*/) {
    DuiLib::CPaintManagerUI* pm = Pm();
    for (int i = 0; DuiLib::CControlUI* row = AddrRow(i); ++i) {
        // Each box that changes tells OnCheckAddrItem, as a tap would.
        if (DuiLib::COptionUI* box =
                AsOption(AppFrame::FindControl(pm, CreateConfName(nmCcBtnAddrSel), row)))
            box->Selected(true);
    }
    return true;
}

bool CCreateConfLogic::OnBtnCancelAdd(DuiLib::TNotifyUI& /*msg*/) {
    m_vecSelMember.clear();
    DoCase(nmCcCasePageNormal);
    SetMemberCount();
    return true;
}

bool CCreateConfLogic::OnBtnOKAdd(DuiLib::TNotifyUI& /*msg*/) {
    if (m_vecSelMember.size() > kCreateConfMaxRooms) {
        m_services.ShowConfMessageBox(kTooMany);
        return false;
    }
    m_vecMember = std::move(m_vecSelMember);
    m_vecSelMember.clear();
    DoCase(nmCcCasePageNormal);
    SetMemberCount();
    const size_t count = std::min<size_t>(m_vecMember.size(), URL_TEMP_MAX_MEMBERS);
    m_tConfTemp.wInviteMemberNum = static_cast<uint16_t>(count);
    for (size_t i = 0; i < count; ++i)
        m_tConfTemp.atInviteMember[i] = InviteMemberOf(m_vecMember[i]);
    return true;
}

void CCreateConfLogic::MarkOffline(DuiLib::CControlUI* pRow, const TAddrItem& item,
                                   const std::vector<TUrlTerminal>& directory) {
    if (!CDirectory(directory).Knows(item.m_tEntryInfo)) DoCase(nmCcCaseListOffline, pRow);
}

bool CCreateConfLogic::OnBtnAddrLabel(DuiLib::TNotifyUI& msg) {
    DuiLib::CControlUI* row = RowOf(msg.pSender);
    const auto* item =
        row != nullptr ? static_cast<const TAddrItem*>(row->GetUserDataPtr()) : nullptr;
    auto* list = m_pAddrList != nullptr
                     ? static_cast<DuiLib::CContainerUI*>(m_pAddrList->GetInterface(L"Container"))
                     : nullptr;
    if (item == nullptr || item->IsGroup() || list == nullptr) return true;
    const int r = list->GetItemIndex(row);
    if (r < 0) return true;
    DoCase(nmCcCaseItemShowInfo, row);
    if (m_nInfoItemIndex != -1 && m_nInfoItemIndex != r) {
        if (DuiLib::CControlUI* previous = AddrRow(m_nInfoItemIndex)) {
            DoCase(nmCcCaseItemShowLabel, previous);
            if (const auto* p = static_cast<const TAddrItem*>(previous->GetUserDataPtr())) {
                std::vector<TUrlTerminal> terminals;
                m_services.GetTerminalList(terminals);
                MarkOffline(previous, *p, terminals);
            }
        }
    }
    m_nInfoItemIndex = r;
    return true;
}

bool CCreateConfLogic::OnAddrItemClick(DuiLib::TNotifyUI& msg) {
    auto* list = m_pAddrList != nullptr
                     ? static_cast<DuiLib::CContainerUI*>(m_pAddrList->GetInterface(L"Container"))
                     : nullptr;
    if (list == nullptr || msg.pSender == nullptr) return true;
    const int r = list->GetItemIndex(msg.pSender);
    if (r < 0 || r != m_nInfoItemIndex) return true;
    m_nInfoItemIndex = -1;
    DoCase(nmCcCaseItemShowLabel, msg.pSender);
    if (const auto* p = static_cast<const TAddrItem*>(msg.pSender->GetUserDataPtr())) {
        std::vector<TUrlTerminal> terminals;
        m_services.GetTerminalList(terminals);
        MarkOffline(msg.pSender, *p, terminals);
    }
    return true;
}

bool CCreateConfLogic::UpdateLocalAddrBook(DuiLib::WPARAM /*wParam*/, DuiLib::LPARAM /*lParam*/,
                                           bool& /*bHandled*/) {
    m_vecLocalAddr = m_services.GetLocalAddrList();
    if (m_bSearching != 0) {
        DuiLib::TNotifyUI again;
        OnSearchEditChange(again);
    } else {
        UpdateAddrList();
    }
    return true;
}
