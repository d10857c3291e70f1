// The roll-call tab's roller and roll list: the candidate page (online server endpoints, a radio
// group while the roller is picked, a search, select all), confirming the roller or the rooms,
// selecting, moving and deleting rows, and the rows' online state from the server's endpoints.
#include <algorithm>
#include <cstring>
#include <string>

#include "app/GbkField.h"
#include "duilib/ControlUI.h"
#include "duilib/ListUI.h"
#include "duilib/OptionUI.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/TouchListUI.h"
#include "serverclient/urlconfctrlif.h"
#include "ui/media/MediaEntryKeys.h"
#include "ui/media/ConfRollLogic.h"
#include "ui/media/ConfRollServices.h"
#include "ui/media/MediaListEdit.h"
#include "uiframe/AppFrame.h"
#include "uiframe/ControlFunctions.h"
#include "win32/codepage.h"

namespace {

// The first pair of images is the background of a candidate row, ticked or not; the second pair is
// the icon of a roll list row, picked or not.
constexpr wchar_t kImgSel[] = L"res\\list\\item_sel.png";
constexpr wchar_t kImgNormal[] = L"res\\list\\item_normal.png";
constexpr wchar_t kIconSel[] = L"res/confctrl/confroll/icon_sel.png";
constexpr wchar_t kIcon[] = L"res/confctrl/confroll/icon.png";
constexpr wchar_t kOfflineColor[] = L"#FF40546C";
// Text bytes in a roll item's name; the 65th byte of the buffer is for the terminator.
constexpr size_t kNameBytes = 64;

// The first bytes of a GBK text, at most max of them, cut before a character that would not fit.
void CopyGbkName(char (&out)[65], const char* text, size_t size) {
    // Bounded by the field size, because a full field may have no terminator.
    const size_t len = strnlen(text, size);
    size_t n = 0;
    while (n < len) {
        const auto lead = static_cast<unsigned char>(text[n]);
        // A lead byte counts as two bytes only if a second one follows within the text. With 63
        // ASCII bytes and then a two-byte character, n is 63, 63 + 2 exceeds 64, and the cut falls
        // at 63 instead of splitting the character.
        const size_t width = lead >= 0x81 && lead <= 0xFE && n + 1 < len ? 2 : 1;
        if (n + width > kNameBytes) break;
        n += width;
    }
    std::memcpy(out, text, n);
    out[n] = '\0';
}

TRollListItem ItemOf(const TUrlMtInfo& mt) {
    TRollListItem item;
    // Stops one byte short of the field and writes no terminator, so the id ends properly only
    // because the item is expected to start out zeroed.
    std::memcpy(item.m_achMtId, mt.achMtId,
                std::min(strnlen(mt.achMtId, sizeof mt.achMtId), sizeof item.m_achMtId - 1));
    CopyGbkName(item.m_achName, mt.achAlias, sizeof mt.achAlias);
    item.m_bOnline = mt.wOnline != 0 ? 1 : 0;
    return item;
}

DuiLib::COptionUI* AsOption(DuiLib::CControlUI* c) {
    // GetInterface answers null for a control of another class, so callers test the result instead
    // of trusting a bare cast.
    return c != nullptr ? static_cast<DuiLib::COptionUI*>(c->GetInterface(L"Option")) : nullptr;
}

}  // namespace

// ---- the candidate page -----------------------------------------------------------------------

void CConfRollLogic::OpenSelPage(int mode) {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    // Emptied before the rows are built: ShowRollRows reads the search from this edit, and text
    // left from the last visit would filter the new page.
    AppFrame::SetControlText(L"", pm, ConfRollName(nmCrEdtRollPSearch));
    // Mode 1 picks the one roller, 2 picks rooms for the roll list, 0 means no choice is open. It
    // is set before UpdateRollMtList, which ends in ShowRollRows and groups the rows by it.
    m_nSelPageMode = mode;
    m_bSearching = false;
    // A new choice.
    m_ticks.DropAll();
    UpdateRollMtList();
    AppFrame::SetControlVisible(true, pm, ConfRollName(nmCrPageRollSelConfList));
    AppFrame::SetControlVisible(mode == 2, pm, ConfRollName(nmCrBtnRollPSelAll));
    if (mode == 2) SetSelAllText(false);
}

bool CConfRollLogic::OnBtnAddRoller(DuiLib::TNotifyUI& /*msg*/) {
    OpenSelPage(1);
    return true;
}

bool CConfRollLogic::OnBtnAdd(DuiLib::TNotifyUI& /*msg*/) {
    OpenSelPage(2);
    return true;
}

void CConfRollLogic::BindCandidateRow(DuiLib::CControlUI* row, int entry) {
    const std::vector<TUrlMtInfo>& from = m_bSearching ? m_vecSearchMt : m_vecCandidateMt;
    // An entry is a position in m_vecRollRows, which in turn holds a position in the vector chosen
    // above. Both steps are checked, and a row that fails either is left as it was.
    if (entry < 0 || static_cast<size_t>(entry) >= m_vecRollRows.size()) return;
    const size_t index = m_vecRollRows[static_cast<size_t>(entry)];
    if (index >= from.size()) return;
    AppFrame::SetControlText(PickerMtName(from[index]), GetPaintManager(),
                             ConfRollName(nmCrConfDovName), row);
    // A reused row may come from the other kind of list.
    if (DuiLib::COptionUI* box = AsOption(InRow(row, nmCrBtnConfDovSel)))
        box->SetGroup(m_bRollRowsGrouped ? kRollerGroup : L"");
    row->SetTag(index);  // its place when bound; a tick finds the endpoint by its key
    row->SetUserData(MtEntryKey(from[index]));
    ShowRowChecked(GetPaintManager(), row, ConfRollName(nmCrBtnConfDovSel),
                   m_ticks.IsTicked(from[index]));
}

void CConfRollLogic::ShowCandidates(bool bGroup) {
    DuiLib::CTouchListUI* list = CandidateList();
    if (list == nullptr) return;
    // Made once and kept. Both callbacks read the members when they are called, so the same object
    // serves the full list, a search and either mode.
    if (m_pCandidateRows == nullptr)
        m_pCandidateRows = MakePickerRows(
            ConfRollName(nmCrConfDovListItem),
            [this](DuiLib::CControlUI* row, int entry) { BindCandidateRow(row, entry); },
            [this](int entry) {
                const std::vector<TUrlMtInfo>& from =
                    m_bSearching ? m_vecSearchMt : m_vecCandidateMt;
                const size_t index = m_vecRollRows[static_cast<size_t>(entry)];
                return index < from.size() ? PickerKey(from[index]) : std::string();
            });
    m_bRollRowsGrouped = bGroup;
    // The roller's list and the roll list's are other choices.
    std::wstring choice =
        AppFrame::GetControlText(GetPaintManager(), ConfRollName(nmCrEdtRollPSearch));
    // The mode is joined to the search text so that equal texts in the two modes differ: "ab"
    // gives "ab\n1" for the roller and "ab\n0" for the roll list, and the place kept for one is
    // not taken for the other.
    choice += bGroup ? L"\n1" : L"\n0";
    const int n = static_cast<int>(m_vecRollRows.size());
    const DuiLib::EmBoundKeep keep = m_candidatePlace.Next(std::move(choice), *m_pCandidateRows, n);
    // Follows the rows on every change, before they are bound, because OnBtnRollSelRoomOK later
    // takes just the ticks in view.
    m_ticks.ShowEntriesAt(m_bSearching ? m_vecSearchMt : m_vecCandidateMt, m_vecRollRows);
    list->SetBoundRows(m_pCandidateRows.get(), n, keep);
    ShowTicks();
}

TUrlMtListSnapshot CConfRollLogic::ServerMtList() {
    if (CUrlConfCtrlIF* url = m_services.ServerConfCtrl()) return url->GetConfMtSnapshot();
    // An empty list stands in for a missing controller, so callers can dereference the result
    // without a null check.
    return std::make_shared<const std::vector<TUrlMtInfo>>();
}

void CConfRollLogic::UpdateRollMtList() {
    // Outside a conference the candidates, the ticks and the due mark all stay as they are.
    if (!InConf()) return;
    // This fetch settles any refresh that OnRefreshDovLstNotify put off while the page was hidden.
    m_candidatesDue.Clear();
    // Holding the snapshot keeps its endpoints alive while they are copied below.
    const TUrlMtListSnapshot mts = ServerMtList();
    m_vecCandidateMt.clear();
    m_vecCandidateMt.reserve(mts->size());
    // The texts are compared and shown as C strings.
    for (const TUrlMtInfo& mt : *mts) m_vecCandidateMt.push_back(MtWithEndedTexts(mt));
    // A tick stays with its endpoint while the conference lists it; the search stays.
    (void)m_ticks.SetSource(m_vecCandidateMt);
    ShowRollRows();
}

void CConfRollLogic::ShowRollRows() {
    m_vecSearchMt.clear();
    const std::wstring text =
        AppFrame::GetControlText(GetPaintManager(), ConfRollName(nmCrEdtRollPSearch));
    // The flag decides which vector the positions in m_vecRollRows refer to, so flag, vector and
    // rows must change together, as they do here.
    m_bSearching = !text.empty();
    if (m_bSearching) {
        // The endpoints' texts are prepared once per fetch, the text once per keystroke.
        ListOnlineMatches(text, m_vecCandidateMt, m_searchKeys, m_vecSearchMt, m_vecRollRows);
    } else {
        // The rows show every online endpoint.
        m_vecRollRows.clear();
        // With wOnline of 1, 0, 1 the rows become {0, 2}, so entry 1 shows endpoint 2.
        for (size_t i = 0; i < m_vecCandidateMt.size(); ++i)
            if (m_vecCandidateMt[i].wOnline != 0) m_vecRollRows.push_back(i);
    }
    ShowCandidates(m_nSelPageMode == 1);
}

bool CConfRollLogic::OnRollSearchEditChange(DuiLib::TNotifyUI& /*msg*/) {
    if (Find(nmCrEdtRollPSearch) == nullptr) return true;
    // A search typed or cleared keeps the ticks; the rows in view follow it.
    ShowRollRows();
    return true;
}

bool CConfRollLogic::OnCheckConfItem(DuiLib::TNotifyUI& msg) {
    DuiLib::CControlUI* row = msg.pSender != nullptr ? msg.pSender->GetParent() : nullptr;
    DuiLib::CControlUI* owner = row != nullptr ? row->GetParent() : nullptr;
    // Boxes elsewhere can send the same notice; only one whose row sits directly in the candidate
    // list is handled here.
    if (owner == nullptr || owner->GetName() != ConfRollName(nmCrRollDovConfList)) return false;
    DuiLib::COptionUI* box = AsOption(msg.pSender);
    auto* list = static_cast<DuiLib::CTouchListUI*>(owner->GetInterface(L"TouchList"));
    const std::vector<TUrlMtInfo>& from = m_bSearching ? m_vecSearchMt : m_vecCandidateMt;
    if (box == nullptr || list == nullptr) return true;
    // The endpoint by the key its row was bound with, among the endpoints of now.
    const TUrlMtInfo* found = EntryOfCheckedRow(from, *row, *box, MtEntryKey, m_services);
    // The endpoint may have left the list since its row was bound; then no tick changes.
    if (found == nullptr) return true;
    const TUrlMtInfo& mt = *found;
    if (box->IsSelected()) {
        // The old tick is dropped before SetTicked below adds the new one; in the other order the
        // new tick would be lost too.
        if (m_nSelPageMode == 1) {
            // One roller: a tick replaces the one before.
            m_ticks.DropAll();
            // The option group unchecks the other boxes but leaves their row backgrounds, so all
            // are reset before this row is marked.
            for (int i = 0; i < list->GetCount(); ++i) list->GetItemAt(i)->SetBkImage(kImgNormal);
        }
        list->SelectItem(-1);
        row->SetBkImage(kImgSel);
    } else {
        row->SetBkImage(kImgNormal);
    }
    (void)m_ticks.SetTicked(mt, box->IsSelected());
    ShowTicks();
    return true;
}

bool CConfRollLogic::OnBtnRollSelAll(DuiLib::TNotifyUI& /*msg*/) {
    DuiLib::CTouchListUI* list = CandidateList();
    if (list == nullptr) return true;
    PressSelAllTicks(GetPaintManager(), list, ConfRollName(nmCrBtnRollPSelAll),
                     ConfRollName(nmCrBtnRollPSelOK), m_ticks, m_bSelectAll);
    return true;
}

bool CConfRollLogic::OnBtnRollSelCancel(DuiLib::TNotifyUI& /*msg*/) {
    AppFrame::SetControlVisible(false, GetPaintManager(), ConfRollName(nmCrPageRollSelConfList));
    m_bSelectAll = false;
    SetSelAllText(false);
    // Makes a later OK do nothing. The ticks remain until OpenSelPage drops them for the next
    // choice.
    m_nSelPageMode = 0;
    return true;
}

bool CConfRollLogic::OnBtnRollSelRoomOK(DuiLib::TNotifyUI& /*msg*/) {
    // The choice was already confirmed or cancelled, so a repeated OK changes nothing.
    if (m_nSelPageMode == 0) return true;
    // The rooms ticked in view; a tick the search hides is not taken.
    const std::vector<TUrlMtInfo> checked = m_ticks.TicksInView();
    if (checked.empty()) {
        m_services.ShowMessageBox(L"请选择添加的会场");
        return true;
    }
    TQemConfInfo conf;
    // The record's contents are not used; failing to get one ends the step with the page still
    // open.
    if (!GetConf(conf)) return true;
    // Compares ids with strcmp, which needs ended texts on both sides: candidates get theirs from
    // MtWithEndedTexts when fetched.
    auto listed = [this](const char* mtId) {
        return std::any_of(m_vecRollList.begin(), m_vecRollList.end(), [&](const TRollListItem& i) {
            return std::strcmp(i.m_achMtId, mtId) == 0;
        });
    };
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    // The roller must never be in the roll list as well. This branch refuses a room already
    // listed, and the loop further down skips the roller, so the rule holds whichever is chosen
    // first.
    if (m_nSelPageMode == 1) {
        // Mode 1 keeps a single tick, so the first is the choice.
        const TUrlMtInfo& roller = checked.front();
        if (listed(roller.achMtId)) {
            m_services.ShowMessageBox(
                L"此被点名人已被加入到点名列表中，点名人和被点名人必须是不同会场，请重新选择");
            return true;
        }
        m_tRollerMt = roller;
        m_nSelPageMode = 0;
        AppFrame::SetControlText(GbkFieldText(m_tRollerMt.achAlias), pm,
                                 ConfRollName(nmCrLbRollerName));
        // The start box is enabled here, once there is a roller to start with.
        AppFrame::SetControlEnabled(true, pm, ConfRollName(nmCrCheckStartConfroll));
        AppFrame::SetControlVisible(false, pm, ConfRollName(nmCrPageRollSelConfList));
        return true;
    }
    bool bRollerSkipped = false;
    for (const TUrlMtInfo& mt : checked) {
        // Rooms already listed are passed over silently. With A listed and B the roller, ticking
        // A, B and C adds only C and shows one message about B. Since the list grows inside the
        // loop, a room ticked twice is also added once.
        if (listed(mt.achMtId)) continue;
        if (std::strcmp(mt.achMtId, m_tRollerMt.achMtId) == 0) {
            bRollerSkipped = true;
            continue;
        }
        m_vecRollList.push_back(ItemOf(mt));
    }
    if (bRollerSkipped) m_services.ShowMessageBox(L"被点名者中包含已选点名者，已自动去除");
    ShowRollList(m_vecRollList);
    UpdateRollBtnState(false);
    m_nSelIndex = -1;
    AppFrame::SetControlVisible(false, pm, ConfRollName(nmCrPageRollSelConfList));
    m_nSelPageMode = 0;
    return true;
}

// ---- the roll list ----------------------------------------------------------------------------

bool CConfRollLogic::OnRollItemClicked(DuiLib::TNotifyUI& msg) {
    // wParam is the row now picked and lParam the one before; a negative value means none.
    const auto now = static_cast<int>(msg.wParam);
    const auto before = static_cast<int>(msg.lParam);
    m_nSelIndex = now;
    UpdateRollBtnState(true);
    DuiLib::CListUI* list = RollList();
    if (list == nullptr) return true;
    DuiLib::CControlUI* row = now >= 0 ? list->GetItemAt(now) : nullptr;
    if (row == nullptr) return true;
    if (DuiLib::CControlUI* icon = InRow(row, nmCrLbIcom)) icon->SetBkImage(kIconSel);
    // Call controls belong to a running roll and an online room; otherwise the picked row only
    // changes its icon.
    if (m_nRollState != kRollStopped && now < static_cast<int>(m_vecRollList.size()) &&
        m_vecRollList[static_cast<size_t>(now)].m_bOnline != 0)
        ShowCalledControls(row, now);
    // When the same row is clicked again there is nothing to undo, and undoing would reset the
    // icon just set.
    DuiLib::CControlUI* old = before >= 0 && before != now ? list->GetItemAt(before) : nullptr;
    if (old == nullptr) return true;
    if (DuiLib::CControlUI* icon = InRow(old, nmCrLbIcom)) icon->SetBkImage(kIcon);
    if (DuiLib::CControlUI* c = InRow(old, nmCrBtnSelect)) c->SetVisible(false);
    if (DuiLib::CControlUI* c = InRow(old, nmCrRollCtrl)) c->SetVisible(false);
    // nmCrCtrlPos is shown when nmCrRollCtrl is hidden; UpdateRollListState keeps the same pairing
    // for an offline row.
    if (DuiLib::CControlUI* c = InRow(old, nmCrCtrlPos)) c->SetVisible(true);
    return true;
}

void CConfRollLogic::MoveRoll(int to, bool bRedraw) {
    const int from = m_nSelIndex;
    // Both positions must be valid here; MoveRollRow calls only with a target that is not
    // negative. The item is copied because erase destroys it.
    TRollListItem moved = m_vecRollList[static_cast<size_t>(from)];
    m_vecRollList.erase(m_vecRollList.begin() + from);
    // After the erase, to is already the final position. In A B C D, moving 0 to 3 leaves B C D
    // and then gives B C D A; moving 3 to 0 gives D A B C.
    m_vecRollList.insert(m_vecRollList.begin() + to, moved);
    // A move to an end shifts the rows in between, so the whole list is drawn again. The path
    // below only exchanges two rows, which is right just for neighbours.
    if (bRedraw) {
        m_nSelIndex = to;
        ShowRollList(m_vecRollList);
        return;
    }
    DuiLib::CListUI* list = RollList();
    DuiLib::CControlUI* oldRow = list != nullptr ? list->GetItemAt(from) : nullptr;
    DuiLib::CControlUI* newRow = list != nullptr ? list->GetItemAt(to) : nullptr;
    if (oldRow == nullptr || newRow == nullptr) return;
    auto colour = [this](int i) {
        return m_vecRollList[static_cast<size_t>(i)].m_bOnline != 0 ? L"" : kOfflineColor;
    };
    // The vector has already been reordered, so position from now holds the neighbour and gives
    // that room's colour.
    oldRow->SetAttribute(L"bkcolor", colour(from));
    m_nSelIndex = to;
    newRow->SetAttribute(L"bkcolor", colour(to));
    DuiLib::CControlUI* oldName = InRow(oldRow, nmCrLbRollName);
    DuiLib::CControlUI* newName = InRow(newRow, nmCrLbRollName);
    if (oldName == nullptr || newName == nullptr) return;
    // Copied first, since the next line overwrites the text it came from.
    const std::wstring text = oldName->GetText();
    oldName->SetText(newName->GetText());
    newName->SetText(text);
    StartReselect();
}

bool CConfRollLogic::MoveRollRow(EmListMove move) {
    // A negative target means there is no move to make, and the press is simply taken.
    const int to = ListMoveTarget(move, m_nSelIndex, static_cast<int>(m_vecRollList.size()));
    if (to >= 0) MoveRoll(to, move == EmListMove::top || move == EmListMove::bottom);
    return true;
}

bool CConfRollLogic::OnBtnRollTop(DuiLib::TNotifyUI& /*msg*/) {
    return MoveRollRow(EmListMove::top);
}

bool CConfRollLogic::OnBtnRollUp(DuiLib::TNotifyUI& /*msg*/) {
    return MoveRollRow(EmListMove::up);
}

bool CConfRollLogic::OnBtnRollDown(DuiLib::TNotifyUI& /*msg*/) {
    return MoveRollRow(EmListMove::down);
}

bool CConfRollLogic::OnBtnRollBottom(DuiLib::TNotifyUI& /*msg*/) {
    return MoveRollRow(EmListMove::bottom);
}

bool CConfRollLogic::OnBtnRollDel(DuiLib::TNotifyUI& /*msg*/) {
    if (m_nSelIndex < 0 || m_nSelIndex >= static_cast<int>(m_vecRollList.size())) return true;
    // The second argument makes the box a question; without a yes the row stays.
    if (!m_services.ShowMessageBox(L"是否删除会场？", true)) return true;
    m_vecRollList.erase(m_vecRollList.begin() + m_nSelIndex);
    // The index would otherwise name the next room: after deleting row 1 of three, index 1 is the
    // former row 2, and another press would delete that one.
    m_nSelIndex = -1;
    ShowRollList(m_vecRollList);
    UpdateRollBtnState(false);
    return true;
}

// ---- online state from the server -------------------------------------------------------------

bool CConfRollLogic::OnRefreshDovLstNotify(DuiLib::WPARAM /*wParam*/, DuiLib::LPARAM /*lParam*/,
                                           bool& /*bHandled*/) {
    // A hidden picker's rows are made when it is seen again; the roll list follows at once.
    if (m_candidatesDue.SeenElseDue(GetPaintManager())) UpdateRollMtList();
    // Runs whether or not the picker is visible, since the roll list and the roller's background
    // do not depend on it.
    UpdateRollListState();
    return false;
}

void CConfRollLogic::UpdateRollListState() {
    // Outside a conference the last known online states stay.
    if (!InConf()) return;
    // Read where the server client keeps it.
    const TUrlMtListSnapshot mts = ServerMtList();
    auto roller = std::find_if(mts->begin(), mts->end(),
                               [&](const TUrlMtInfo& mt) { return SameMtRecord(mt, m_tRollerMt); });
    // The snapshot's texts may lack terminators; the copy's are ended, as the strcmp against the
    // roller's id in OnBtnRollSelRoomOK needs.
    if (roller != mts->end()) m_tRollerMt = MtWithEndedTexts(*roller);
    if (m_tRollerMt.achE164[0] != '\0')
        AppFrame::SetControlBkColor(m_tRollerMt.wOnline != 0 ? L"" : kOfflineColor,
                                    GetPaintManager(), ConfRollName(nmCrRollerbg));
    for (TRollListItem& item : m_vecRollList) {
        // Offline until found, so a room the server no longer lists turns offline.
        item.m_bOnline = 0;
        auto mt = std::find_if(mts->begin(), mts->end(), [&](const TUrlMtInfo& c) {
            // An empty id matches nothing; otherwise it would take the state and name of the first
            // endpoint whose id is empty too.
            return item.m_achMtId[0] != '\0' && QvxFieldText(c.achMtId) == item.m_achMtId;
        });
        if (mt == mts->end()) continue;
        item.m_bOnline = mt->wOnline != 0 ? 1 : 0;
        CopyGbkName(item.m_achName, mt->achAlias, sizeof mt->achAlias);
    }
    DuiLib::CListUI* list = RollList();
    if (list == nullptr) return;
    for (int i = 0; i < static_cast<int>(m_vecRollList.size()); ++i) {
        DuiLib::CControlUI* row = list->GetItemAt(i);
        // Rows and items share their positions, so once a row is missing the later ones are
        // missing as well.
        if (row == nullptr) return;
        const bool bOnline = m_vecRollList[static_cast<size_t>(i)].m_bOnline != 0;
        row->SetAttribute(L"bkcolor", bOnline ? L"" : kOfflineColor);
        // Only the picked row can be showing call controls, because OnRollItemClicked hides them
        // on the row it leaves.
        if (i != m_nSelIndex) continue;
        if (bOnline) {
            if (DuiLib::CControlUI* c = InRow(row, nmCrBtnSelect)) c->SetVisible(false);
            // Brings the controls back when the picked room comes online during a roll, without
            // another click.
            if (m_nRollState != kRollStopped) ShowCalledControls(row, i);
        } else {
            // An offline room cannot be called, so its controls go even in the middle of a roll.
            if (DuiLib::CControlUI* c = InRow(row, nmCrBtnSelect)) c->SetVisible(false);
            if (DuiLib::CControlUI* c = InRow(row, nmCrRollCtrl)) c->SetVisible(false);
            if (DuiLib::CControlUI* c = InRow(row, nmCrCtrlPos)) c->SetVisible(true);
        }
    }
}
