// The create-conference page's member view: the rooms of the local address book with their
// check boxes, the rooms the server does not know marked, the search, the chosen-only view,
// select all, the row details, and the confirmed choice written into the invitation list.
//
// The view rebuilds "AddrList" once per operator action: the page's own changes of the search
// edit and the chosen-only box notify like taps, and are let pass while m_bQuiet is set.
#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "app/GbkField.h"
#include "app/HZPYSearch.h"
#include "app/RecordOrder.h"
#include "duilib/ControlUI.h"
#include "duilib/LabelUI.h"
#include "duilib/ListUI.h"
#include "duilib/OptionUI.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/TouchListUI.h"
#include "serverclient/urlctrlif.h"
#include "ui/conference/CreateConfLogic.h"
#include "ui/conference/CreateConfServices.h"
#include "uiframe/AppFrame.h"
#include "uiframe/ControlFunctions.h"
#include "win32/codepage.h"
#include "uiframe/TemplateRowBinder.h"

namespace {

// The limit is spelled out in this text as well as held in kCreateConfMaxRooms, so a change of the
// constant needs the text changed too.
constexpr wchar_t kTooMany[] = L"会议最大支持191个会场";
// Values for byAccountType; InviteMemberOf picks one by which of the entry's texts it puts into
// achAccount.
constexpr uint8_t kAccountUser = 1;
constexpr uint8_t kAccountE164 = 5;
constexpr uint8_t kAccountIp = 7;
constexpr uint32_t kSipEndpoint = 1;

// Reads a fixed char array up to its first NUL, or whole when it has none, so a completely filled
// field is not overrun. The view borrows the array and must not outlive the record.
template <size_t N>
std::string_view Field(const char (&ach)[N]) {
    return {ach, strnlen(ach, N)};
}

// Copies at most nMax bytes and at most N - 1, so the last byte stays zero and the text is
// terminated. The memset also clears what an earlier, longer text left behind. With N = 65, nMax =
// 64 and a source of 70 bytes, 64 are copied.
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
    // Both texts must match one terminal exactly. With ("8001", "Hall") in the directory, a book
    // room ("8001", "Hall A") is not known and its row gets the offline look.
    bool Knows(const TAddrEntryInfo& e) const {
        return m_keys.count(Key(Field(e.m_achE164), Field(e.m_achName))) != 0;
    }

private:
    static std::string Key(std::string_view e164, std::string_view name) {
        std::string key(e164);
        // Field cuts a text at its first NUL, so this separator cannot occur inside either part:
        // "12" with "3" and "1" with "23" give different keys.
        key += '\0';
        key += name;
        return key;
    }
    std::unordered_set<std::string> m_keys;
};

// The chosen rooms as the view tells a room chosen (see IsSameAddrEntry): one of them has its
// non-empty name, E164 or IP text.
class CChosen {
public:
    explicit CChosen(const std::vector<TAddrItem>& chosen) {
        for (const TAddrItem& item : chosen) {
            // Groups are never the same as a room in IsSameAddrEntry, so they add no texts here
            // either.
            if (item.IsGroup()) continue;
            const TAddrEntryInfo& e = item.m_tEntryInfo;
            for (auto [set, text] :
                 {std::pair{&m_names, Field(e.m_achName)}, std::pair{&m_e164s, Field(e.m_achE164)},
                  std::pair{&m_ips, Field(e.m_achIp)}})
                if (!text.empty()) set->insert(text);
        }
    }
    // Empty texts were never inserted, so a room without an IP does not match through that blank
    // field. This gives the answer of IsSameAddrEntry against each chosen item, with three lookups
    // in place of a walk through the list for every row.
    bool Holds(const TAddrEntryInfo& e) const {
        return m_names.count(Field(e.m_achName)) != 0 || m_e164s.count(Field(e.m_achE164)) != 0 ||
               m_ips.count(Field(e.m_achIp)) != 0;
    }

private:
    // The sets hold views into the vector given to the constructor. An object of this class must
    // be dropped before that vector changes, which is why UpdateAddrList makes a new one for each
    // rebuild.
    std::unordered_set<std::string_view> m_names;
    std::unordered_set<std::string_view> m_e164s;
    std::unordered_set<std::string_view> m_ips;
};

// Gives null both for a null control and for one that is not an option, so callers test only the
// result.
DuiLib::COptionUI* AsOption(DuiLib::CControlUI* c) {
    return c != nullptr ? static_cast<DuiLib::COptionUI*>(c->GetInterface(L"Option")) : nullptr;
}

// The list row (its element) that holds the control.
DuiLib::CControlUI* RowOf(DuiLib::CControlUI* c) {
    for (; c != nullptr; c = c->GetParent())
        if (c->GetInterface(L"ListItem") != nullptr) return c;
    return nullptr;
}

// A room shown, by its entry and its texts: a book index that another entry takes is another
// room.
std::string RoomKey(const TAddrItem& room) {
    const TAddrEntryInfo& e = room.m_tEntryInfo;
    // The texts follow the index behind NUL separators: index 7 with name "Hall", number "8001"
    // and no IP gives "7", "Hall", "8001" and an empty part. If another room later takes index 7,
    // its key differs and it is not mistaken for the old one.
    std::string id = std::to_string(e.m_nEntryIdx);
    for (std::string_view text : {Field(e.m_achName), Field(e.m_achE164), Field(e.m_achIp)})
        (id += '\0') += text;
    return id;
}

}  // namespace

// One shared non-empty text is enough: "Hall A" and "Hall B" with the same number 8001 are the
// same room. Checking only b for emptiness suffices, since equality then makes a's text non-empty
// too. The relation does not carry over: A may match B by name and B match C by IP while A and C
// share nothing.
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
    // Fields not set below go out as zero.
    std::memset(&m, 0, sizeof m);
    const TAddrEntryInfo& e = item.m_tEntryInfo;
    CopyText(m.achName, Field(e.m_achName), 32);
    // The account text is the first non-empty one of account, E164 and IP, and the type follows
    // that choice. An entry with no account and number "8001" gives "8001" with type 5; one with
    // all three empty gives an empty account with type 7.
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
    // A type stored in the entry wins over the derived one but leaves the account text as chosen
    // above, so the type set by the branch counts only when the entry has none.
    if (e.m_byAccountType != 0) m.byAccountType = e.m_byAccountType;
    m.wProtocol = 1;
    return m;
}

CCreateConfLogic::~CCreateConfLogic() = default;

// Null until the page has its list control, or when that control is not a touch list; each caller
// tests for it.
DuiLib::CTouchListUI* CCreateConfLogic::AddrList() const {
    return m_pAddrList != nullptr
               ? static_cast<DuiLib::CTouchListUI*>(m_pAddrList->GetInterface(L"TouchList"))
               : nullptr;
}

// Shows the size of m_vecSelMember, for example "(3)", and an empty label for no choice. It must
// be called after each change of that vector, as nothing else refreshes the label.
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

// Rebuilds the shown rooms from the current source, then their two flag vectors, and only then
// hands the rows to the list. Binding a row reads all three vectors by the same index, so they
// must be complete and of equal length before SetBoundRows.
void CCreateConfLogic::UpdateAddrList() {
    DuiLib::CTouchListUI* list = AddrList();
    if (list == nullptr) return;
    ++m_nAddrListBuilds;
    DuiLib::CPaintManagerUI* pm = Pm();
    // The edit's text decides, not m_bSearching. A non-empty text shows m_vecSearchAddr, so
    // OnSearchEditChange has to fill that vector before it calls here.
    const bool searching = !AppFrame::GetControlText(pm, CreateConfName(nmCcEdtSearch)).empty();
    const std::vector<TAddrItem>& source = searching        ? m_vecSearchAddr
                                           : m_bShowSelOnly ? m_vecSelMember
                                                            : m_vecLocalAddr;
    // The view lists rooms only.
    m_vecShowAddr.clear();
    m_vecShowAddr.reserve(source.size());
    std::copy_if(source.begin(), source.end(), std::back_inserter(m_vecShowAddr),
                 [](const TAddrItem& item) { return !item.IsGroup(); });
    // Stable, so rooms that CompareAddrItem ranks equal keep the order of their source from one
    // rebuild to the next.
    std::stable_sort(m_vecShowAddr.begin(), m_vecShowAddr.end(), CompareAddrItem);

    std::vector<TUrlTerminal> terminals;
    // Without the directory interface this list comes back empty, and then every shown room counts
    // as unknown to the server.
    m_services.GetTerminalList(terminals);
    const CDirectory directory(terminals);
    const CChosen chosen(m_vecSelMember);
    m_vecShowKnown.resize(m_vecShowAddr.size());
    m_vecShowChosen.resize(m_vecShowAddr.size());
    for (size_t i = 0; i < m_vecShowAddr.size(); ++i) {
        m_vecShowKnown[i] = directory.Knows(m_vecShowAddr[i].m_tEntryInfo) ? 1 : 0;
        m_vecShowChosen[i] = chosen.Holds(m_vecShowAddr[i].m_tEntryInfo) ? 1 : 0;
    }
    // Made once and kept: the callbacks capture this and read m_vecShowAddr when called, so they
    // see the rooms of the latest rebuild. RoomKey lets a room be recognised although its position
    // has changed.
    if (m_pAddrRows == nullptr)
        m_pAddrRows = std::make_unique<AppFrame::CTemplateRowBinder>(
            CreateConfName(nmCcAddrListItem),
            [this](DuiLib::CControlUI* row, int entry) { BindAddrRow(row, entry); },
            [this](int entry) { return RoomKey(m_vecShowAddr[static_cast<size_t>(entry)]); },
            AppFrame::EmRowReset::byBind,
            [this](DuiLib::CControlUI* row) { ReadAddrRowLook(row); });
    // A notice that gives the same choice of rooms again keeps the operator's place; the same
    // rooms keep their opened details too.
    std::wstring choice = AppFrame::GetControlText(pm, CreateConfName(nmCcEdtSearch));
    // The choice is the search text plus the chosen-only flag: "ab" typed with the box off gives
    // "ab", a line feed and "0". Typing further or switching the box therefore makes a different
    // choice.
    choice += L'\n' + std::to_wstring(m_bShowSelOnly);
    const int nShown = static_cast<int>(m_vecShowAddr.size());
    const DuiLib::EmBoundKeep keep = m_addrPlace.Next(std::move(choice), *m_pAddrRows, nShown);
    // m_nInfoItemIndex is a position in the list, so after any other change it could open the
    // details of a different room. It has to be reset before SetBoundRows, because BindAddrRow
    // compares against it.
    if (keep != DuiLib::EmBoundKeep::placeAndSelection) m_nInfoItemIndex = -1;
    list->SetBoundRows(m_pAddrRows.get(), nShown, keep);
    ShowSelCount();
}

// Records the look a row has from the template, which BindAddrRow puts back before it applies a
// room's cases. It must see a row before any case has altered it.
void CCreateConfLogic::ReadAddrRowLook(DuiLib::CControlUI* row) {
    DuiLib::CPaintManagerUI* pm = Pm();
    // Stands before the once-only part below so that the call button is hidden on every row passed
    // in, not just the first.
    AppFrame::SetControlVisible(false, pm, CreateConfName(nmCcBtnAddrCall), row);
    // An empty m_strMarkImage means the look has not been read yet; once it is filled, later rows
    // skip the reading.
    if (m_strMarkImage.empty()) {
        if (DuiLib::CControlUI* mark =
                AppFrame::FindControl(pm, CreateConfName(nmCcImgOnlineMark), row))
            m_strMarkImage = mark->GetBkImage();
        if (DuiLib::CControlUI* type =
                AppFrame::FindControl(pm, CreateConfName(nmCcImgTerType), row))
            m_strTypeImage = type->GetBkImage();
        if (auto* text = static_cast<DuiLib::CLabelUI*>(
                AppFrame::FindControl(pm, CreateConfName(nmCcAddrShowText), row)))
            m_dwShowTextColor = text->GetTextColor();
    }
}

// A row shows one room after another: everything a room sets on it is set for every room,
// from the template's look.
void CCreateConfLogic::BindAddrRow(DuiLib::CControlUI* pRow, int nEntry) {
    // Binding an entry outside the current list leaves the row as it is.
    if (nEntry < 0 || static_cast<size_t>(nEntry) >= m_vecShowAddr.size()) return;
    const size_t i = static_cast<size_t>(nEntry);
    TAddrItem& item = m_vecShowAddr[i];
    DuiLib::CPaintManagerUI* pm = Pm();
    const TAddrEntryInfo& e = item.m_tEntryInfo;
    const std::wstring name = GbkFieldText(e.m_achName);
    const std::wstring e164 = GbkFieldText(e.m_achE164);
    const std::wstring ip = GbkFieldText(e.m_achIp);
    AppFrame::SetControlText(name, pm, CreateConfName(nmCcAddrName), pRow);
    AppFrame::SetControlText(e164, pm, CreateConfName(nmCcAddrE164), pRow);
    AppFrame::SetControlText(ip, pm, CreateConfName(nmCcAddrIP), pRow);
    // The row shows the name, else the number, else the address.
    AppFrame::SetControlText(!name.empty()   ? name
                             : !e164.empty() ? e164
                                             : ip,
                             pm, CreateConfName(nmCcAddrShowText), pRow);
    // The pointer leads into m_vecShowAddr and holds only until the next rebuild refills that
    // vector. Checking boxes changes the flags and m_vecSelMember, not this vector, so the pointer
    // survives that.
    pRow->SetUserDataPtr(&item);

    // What the cases below may leave set from another room: the template's look.
    if (DuiLib::CControlUI* mark =
            AppFrame::FindControl(pm, CreateConfName(nmCcImgOnlineMark), pRow)) {
        // These resets must come before the DoCase calls. Otherwise a row that showed an offline
        // room would keep that look when it is reused for a known one, as no case is run for a
        // known room.
        mark->SetVisible(true);
        mark->SetBkImage(m_strMarkImage);
    }
    if (auto* text = static_cast<DuiLib::CLabelUI*>(
            AppFrame::FindControl(pm, CreateConfName(nmCcAddrShowText), pRow)))
        text->SetTextColor(m_dwShowTextColor);
    if (DuiLib::CControlUI* type =
            AppFrame::FindControl(pm, CreateConfName(nmCcImgTerType), pRow)) {
        type->SetVisible(false);
        type->SetBkImage(m_strTypeImage);
    }

    if (m_vecShowKnown[i] == 0) DoCase(nmCcCaseListOffline, pRow);
    if (e.m_dwEndpointType == kSipEndpoint) DoCase(nmCcCaseSipItem, pRow);
    if (e.m_byTerType == 1)
        DoCase(nmCcCaseMonitorItem, pRow);
    else if (e.m_byTerType == 2)
        DoCase(nmCcCaseOrdinaryItem, pRow);
    // Exactly one of the two cases runs for every room, so a reused row cannot keep another room's
    // opened details.
    DoCase(nEntry == m_nInfoItemIndex ? nmCcCaseItemShowInfo : nmCcCaseItemShowLabel, pRow);
    // Checked silently: the page mirrors its own choice. The room itself stays chosen.
    if (DuiLib::COptionUI* box =
            AsOption(AppFrame::FindControl(pm, CreateConfName(nmCcBtnAddrSel), pRow))) {
        // The flag is used instead of searching m_vecSelMember again, so whoever changes the
        // choice must update m_vecShowChosen as well.
        const bool chosen = m_vecShowChosen[i] != 0;
        box->SelectedNoMsg(chosen);
        // Only a chosen local room is locked; while it is not chosen, its box stays enabled so
        // that it can be added.
        box->SetEnabled(!(chosen && IsSameAddrEntry(item, m_tLocalDovItem)));
    }
}

void CCreateConfLogic::RebindAddrRow(int nEntry) {
    DuiLib::CTouchListUI* list = AddrList();
    if (list == nullptr || nEntry < 0) return;
    // An entry may have no row at the moment. Then nothing is drawn here, and the changed flags
    // take effect when the entry is next bound.
    if (DuiLib::CControlUI* row = list->GetRowOfEntry(nEntry)) BindAddrRow(row, nEntry);
}

bool CCreateConfLogic::OnBtnAddMember(DuiLib::TNotifyUI& /*msg*/) {
    DuiLib::CPaintManagerUI* pm = Pm();
    ResetTempSel();
    DoCase(nmCcCasePageAddMember);
    // The operator works on a copy: OnBtnOKAdd moves it back into m_vecMember, while
    // OnBtnCancelAdd drops it and leaves m_vecMember untouched.
    m_vecSelMember = m_vecMember;
    // Clearing the edit and the box would each notify and rebuild the list; the single rebuild
    // comes at the end. The old value is put back rather than false, so a caller that was already
    // quiet stays quiet.
    const bool quiet = std::exchange(m_bQuiet, true);
    AppFrame::SetControlText(L"", pm, CreateConfName(nmCcEdtSearch));
    m_bSearching = 0;
    if (AppFrame::FindControl(pm, CreateConfName(nmCcCheckSelectRoom)) != nullptr) {
        AppFrame::SetOptionSelected(false, pm, CreateConfName(nmCcCheckSelectRoom));
        m_bShowSelOnly = 0;
    }
    m_bQuiet = quiet;
    // Has to come before UpdateAddrList, which asks m_addrPlace what to keep; with the old state,
    // the same empty search could bring back the earlier place.
    m_addrPlace = {};  // the page opens at the top
    UpdateAddrList();
    return true;
}

bool CCreateConfLogic::OnSearchEditChange(DuiLib::TNotifyUI& /*msg*/) {
    if (m_bQuiet) return true;
    const std::wstring text = AppFrame::GetControlText(Pm(), CreateConfName(nmCcEdtSearch));
    if (text.empty()) {
        // m_vecSearchAddr may keep old results here, since UpdateAddrList does not read it while
        // the edit is empty.
        m_bSearching = 0;
        UpdateAddrList();
        return false;
    }
    m_bSearching = 1;
    m_vecSearchAddr.clear();
    // The search text is prepared once; the rooms' name, E164 and IP keys where they changed.
    // A room matches on any of its non-empty texts.
    const CPinyinName::CSearch search(win32::WideToGbk(text));
    // A search narrows the view it is typed in: the chosen rooms in the chosen-only view,
    // otherwise the whole book. The results are copies, so a later change of the source shows only
    // after the search is run again.
    const std::vector<TAddrItem>& source = m_bShowSelOnly ? m_vecSelMember : m_vecLocalAddr;
    // Keys are prepared for the whole source, groups included, so that position i means the same
    // item here and in the loop below.
    m_searchKeys.PrepareFor(source, [](const TAddrItem& item) {
        const TAddrEntryInfo& e = item.m_tEntryInfo;
        return std::array<std::string_view, 3>{Field(e.m_achName), Field(e.m_achE164),
                                               Field(e.m_achIp)};
    });
    for (size_t i = 0; i < source.size(); ++i)
        if (!source[i].IsGroup() && m_searchKeys.Matches(i, search))
            m_vecSearchAddr.push_back(source[i]);
    UpdateAddrList();
    return true;
}

bool CCreateConfLogic::OnCheckSelectRoom(DuiLib::TNotifyUI& msg) {
    if (m_bQuiet) return true;
    // Switching the view ends a search. Without the quiet flag, clearing the edit would rebuild
    // the list once with the old m_bShowSelOnly and again below.
    const bool quiet = std::exchange(m_bQuiet, true);
    AppFrame::SetControlText(L"", Pm(), CreateConfName(nmCcEdtSearch));
    m_bQuiet = quiet;
    m_bSearching = 0;
    DuiLib::COptionUI* box = AsOption(msg.pSender);
    m_bShowSelOnly = box != nullptr && box->IsSelected() ? 1 : 0;
    UpdateAddrList();
    return true;
}

// Updates the choice, the flag and the count without a rebuild, so a room unchecked in the
// chosen-only view stays listed, unchecked, until the next rebuild.
bool CCreateConfLogic::OnCheckAddrItem(DuiLib::TNotifyUI& msg) {
    DuiLib::CTouchListUI* list = AddrList();
    if (list == nullptr) return false;
    DuiLib::CControlUI* row = RowOf(msg.pSender);
    const int index = row != nullptr ? list->GetEntryOfRow(row) : -1;
    DuiLib::COptionUI* box = AsOption(msg.pSender);
    if (index < 0 || static_cast<size_t>(index) >= m_vecShowAddr.size() || box == nullptr)
        return true;
    // This reference points into m_vecShowAddr, so the push_back and erase on m_vecSelMember below
    // cannot invalidate it.
    const TAddrItem& item = m_vecShowAddr[static_cast<size_t>(index)];
    // The box already has its new state when it notifies, so selected means the room was just
    // added.
    if (box->IsSelected()) {
        m_vecSelMember.push_back(item);
    } else {
        // The chosen item may come from an earlier member list rather than from this view, so it
        // is found by IsSameAddrEntry and not by position or address.
        auto it =
            std::find_if(m_vecSelMember.begin(), m_vecSelMember.end(),
                         [&item](const TAddrItem& sel) { return IsSameAddrEntry(sel, item); });
        if (it != m_vecSelMember.end()) m_vecSelMember.erase(it);
    }
    m_vecShowChosen[static_cast<size_t>(index)] = box->IsSelected() ? 1 : 0;
    ShowSelCount();
    return true;
}

bool CCreateConfLogic::OnBtnCreatConfSelAll(DuiLib::TNotifyUI& /*msg*/) {
    // Each shown room not checked yet is chosen, as a tap on its box would.
    for (size_t i = 0; i < m_vecShowAddr.size(); ++i) {
        // A room that is already chosen is skipped, so pressing the button twice adds nothing the
        // second time. The number of rooms is not limited here; OnBtnOKAdd checks it.
        if (m_vecShowChosen[i] != 0) continue;
        m_vecShowChosen[i] = 1;
        m_vecSelMember.push_back(m_vecShowAddr[i]);
        RebindAddrRow(static_cast<int>(i));
    }
    ShowSelCount();
    return true;
}

bool CCreateConfLogic::OnBtnCancelAdd(DuiLib::TNotifyUI& /*msg*/) {
    m_vecSelMember.clear();
    DoCase(nmCcCasePageNormal);
    SetMemberCount();
    return true;
}

bool CCreateConfLogic::OnBtnOKAdd(DuiLib::TNotifyUI& /*msg*/) {
    // Checked before anything is changed: the page and the choice stay as they are, and the
    // operator can uncheck rooms and confirm again.
    if (m_vecSelMember.size() > kCreateConfMaxRooms) {
        m_services.ShowConfMessageBox(kTooMany);
        return false;
    }
    m_vecMember = std::move(m_vecSelMember);
    // A moved-from vector is valid but its content is unspecified; clearing it makes the choice
    // definitely empty.
    m_vecSelMember.clear();
    DoCase(nmCcCasePageNormal);
    SetMemberCount();
    // The count is held to the size of the template's array, so the loop cannot write past
    // atInviteMember. Slots after wInviteMemberNum keep their old content, so readers must go by
    // the number.
    const size_t count = std::min<size_t>(m_vecMember.size(), URL_TEMP_MAX_MEMBERS);
    m_tConfTemp.wInviteMemberNum = static_cast<uint16_t>(count);
    for (size_t i = 0; i < count; ++i)
        m_tConfTemp.atInviteMember[i] = InviteMemberOf(m_vecMember[i]);
    return true;
}

bool CCreateConfLogic::OnBtnAddrLabel(DuiLib::TNotifyUI& msg) {
    DuiLib::CTouchListUI* list = AddrList();
    DuiLib::CControlUI* row = RowOf(msg.pSender);
    if (list == nullptr || row == nullptr) return true;
    const int r = list->GetEntryOfRow(row);
    if (r < 0) return true;
    // The index changes before either row is bound, since BindAddrRow decides by it. With row 2
    // open and row 5 tapped, it becomes 5, row 2 goes back to its label and row 5 opens. A
    // previous value of -1 is ignored by RebindAddrRow.
    const int previous = std::exchange(m_nInfoItemIndex, r);
    if (previous != r) RebindAddrRow(previous);
    BindAddrRow(row, r);
    return true;
}

bool CCreateConfLogic::OnAddrItemClick(DuiLib::TNotifyUI& msg) {
    DuiLib::CTouchListUI* list = AddrList();
    if (list == nullptr || msg.pSender == nullptr) return true;
    const int r = list->GetEntryOfRow(msg.pSender);
    // A click on a row only closes details that are open on that same row; opening is done by
    // OnBtnAddrLabel.
    if (r < 0 || r != m_nInfoItemIndex) return true;
    m_nInfoItemIndex = -1;
    BindAddrRow(msg.pSender, r);
    return true;
}

bool CCreateConfLogic::UpdateLocalAddrBook(DuiLib::WPARAM /*wParam*/, DuiLib::LPARAM /*lParam*/,
                                           bool& /*bHandled*/) {
    // Only the book is replaced. m_vecSelMember holds copies, so rooms already chosen stay chosen
    // even if the new book lacks them.
    m_vecLocalAddr = m_services.GetLocalAddrList();
    if (m_bSearching != 0) {
        // The search results are copies from the old book, so the search is run again on the new
        // one. The handler does not read its message, so an empty one is enough.
        DuiLib::TNotifyUI again;
        OnSearchEditChange(again);
    } else {
        UpdateAddrList();
    }
    return true;
}
