// The poll tab's list editing: the candidate page (the server's endpoints less the chair's, a
// search, check boxes and select all), adding the checked rooms, and moving and deleting rows of
// the poll list. Nothing here is sent: the list goes to the server with a start.
#include <algorithm>
#include <cstring>
#include <string>

#include "app/GbkField.h"
#include "duilib/ControlUI.h"
#include "duilib/ListUI.h"
#include "duilib/OptionUI.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/TouchListUI.h"
#include "ui/media/ConfPollLogic.h"
#include "ui/media/ConfPollServices.h"
#include "ui/media/MediaListEdit.h"
#include "uiframe/AppFrame.h"
#include "uiframe/ControlFunctions.h"
#include "win32/codepage.h"

namespace {

constexpr wchar_t kImgSel[] = L"res\\list\\item_sel.png";
constexpr wchar_t kImgNormal[] = L"res\\list\\item_normal.png";
constexpr wchar_t kImgDisabled[] = L"res\\list\\item_disabled.png";

// Both ids must end in a zero, since strcmp reads up to it. Records kept by FetchCandidates meet
// this through MtWithEndedTexts.
bool SameMt(const TUrlMtInfo& a, const TUrlMtInfo& b) {
    return std::strcmp(a.achMtId, b.achMtId) == 0;
}

const wchar_t* RowColor(const TUrlMtInfo& mt) {
    return mt.wOnline == 0 ? kPollOfflineColor : L"";
}

}  // namespace

// ---- rows -------------------------------------------------------------------------------------

DuiLib::CControlUI* CConfPollLogic::AddPollRow(DuiLib::CListUI* list, const std::wstring& name,
                                               int number) {
    AppFrame::IControlFactory* factory = AppFrame::IControlFactory::GetInstance();
    DuiLib::CControlUI* row =
        factory != nullptr ? factory->CreateControl(ConfPollName(nmCpPolListItem)) : nullptr;
    if (row == nullptr) return nullptr;
    AppFrame::SetControlText(name, GetPaintManager(), ConfPollName(nmCpLbPollName), row);
    AppFrame::SetControlText(std::to_wstring(number), GetPaintManager(),
                             ConfPollName(nmCpLbPollNum), row);
    // The list owns the row only once Add has accepted it. A refused row is deleted here, so the
    // caller gets either a row that is in the list or null.
    if (!list->Add(row)) {
        delete row;
        return nullptr;
    }
    return row;
}

void CConfPollLogic::BindCandidateRow(DuiLib::CControlUI* row, int entry) {
    const std::vector<TUrlMtInfo>& from = m_bSearching ? m_vecSearchMt : m_vecCandidateMt;
    // The entry is a place in whichever vector is shown now, so one outside it is left unbound.
    // With 3 search matches, entry 3 is already out of range.
    if (entry < 0 || static_cast<size_t>(entry) >= from.size()) return;
    const TUrlMtInfo& mt = from[static_cast<size_t>(entry)];
    AppFrame::SetControlText(PickerMtName(mt), GetPaintManager(), ConfPollName(nmCpConfDovName),
                             row);
    if (mt.wOnline == 0 && GetPaintManager() != nullptr)
        GetPaintManager()->DoCase(ConfPollName(nmCpCaseListDisabled), row);
    ShowRowChecked(GetPaintManager(), row, ConfPollName(nmCpBtnConfDovSel), m_ticks.IsTicked(mt));
}

void CConfPollLogic::ShowCandidates() {
    DuiLib::CTouchListUI* list = CandidateList();
    if (list == nullptr) return;
    // The provider is made once and kept. Its callbacks read m_bSearching each time they run, so
    // the same provider serves the full list and the search matches.
    if (m_pCandidateRows == nullptr)
        m_pCandidateRows = MakePickerRows(
            ConfPollName(nmCpConfDovListItem),
            [this](DuiLib::CControlUI* row, int entry) { BindCandidateRow(row, entry); },
            [this](int entry) {
                const std::vector<TUrlMtInfo>& shown =
                    m_bSearching ? m_vecSearchMt : m_vecCandidateMt;
                return PickerKey(shown[static_cast<size_t>(entry)]);
            });
    const std::vector<TUrlMtInfo>& shown = m_bSearching ? m_vecSearchMt : m_vecCandidateMt;
    DuiLib::CControlUI* edit = Find(nmCpEdtPSearch);
    const int n = static_cast<int>(shown.size());
    const DuiLib::EmBoundKeep keep = m_candidatePlace.Next(
        edit != nullptr ? edit->GetText() : std::wstring(), *m_pCandidateRows, n);
    // The ticks are told which endpoints are in view before the rows are bound. Confirming depends
    // on this as well, because OnBtnPSelRoomOK takes only the ticks in view.
    m_ticks.ShowEntries(shown);
    list->SetBoundRows(m_pCandidateRows.get(), n, keep);
    ShowTicks();
}

void CConfPollLogic::ShowPollMtList(const std::vector<TUrlMtInfo>& list) {
    DuiLib::CListUI* rows = PollList();
    if (rows == nullptr) return;
    rows->RemoveAll();
    // Outside a conference the page shows an empty list: the rows are already removed, while the
    // vector passed in stays as it is.
    if (!InConf()) return;
    int number = 1;
    for (const TUrlMtInfo& mt : list) {
        if (DuiLib::CControlUI* row = AddPollRow(rows, GbkFieldText(mt.achAlias), number))
            row->SetAttribute(L"bkcolor", RowColor(mt));
        // Counted even when no row could be made, so a number is always the room's place in the
        // list. If the second of three rooms gets no row, the others still show 1 and 3.
        ++number;
    }
    // The redraw removed the row that was selected, so the buttons go off with it. OnPollListClick
    // can turn them on again.
    EnablePollMoveBtns(false);
}

void CConfPollLogic::EnablePollMoveBtns(bool bEnable) {
    for (EmConfPollName name : {nmCpBtnTop, nmCpBtnUp, nmCpBtnDown, nmCpBtnBottom, nmCpBtnDel})
        AppFrame::SetControlEnabled(bEnable, GetPaintManager(), ConfPollName(name));
}

// ---- candidates -------------------------------------------------------------------------------

bool CConfPollLogic::OnBtnAddPoll(DuiLib::TNotifyUI& /*msg*/) {
    // A new choice.
    m_ticks.DropAll();
    // The ticks have to be dropped before this call, because it binds the rows and each row takes
    // its check mark from m_ticks.
    RefreshCandidates();
    m_bSearching = false;
    AppFrame::SetControlText(L"", GetPaintManager(), ConfPollName(nmCpEdtPSearch));
    AppFrame::SetControlVisible(true, GetPaintManager(), ConfPollName(nmCpPagePollSelConfList));
    return true;
}

bool CConfPollLogic::OnRefreshDovLstNotify(DuiLib::WPARAM /*wParam*/, DuiLib::LPARAM /*lParam*/,
                                           bool& /*bHandled*/) {
    if (!InConf()) return false;
    // A hidden picker's rows are made when it is seen again.
    if (m_candidatesDue.SeenElseDue(GetPaintManager())) RefreshCandidates();
    return false;
}

void CConfPollLogic::RefreshCandidates() {
    if (!InConf()) return;
    m_candidatesDue.Clear();
    // The search's matches come from every endpoint, the chair's too; the full list leaves the
    // chair out (UpdateConfMtList).
    if (DuiLib::CControlUI* edit = Find(nmCpEdtPSearch);
        edit != nullptr && !edit->GetText().empty())
        FetchCandidates(false);
    DuiLib::TNotifyUI none{};
    // Reuses the edit handler, which reads the field and not its message, so an empty one will do.
    // With text it searches the endpoints just fetched; without text it goes on to
    // UpdateConfMtList, which fetches for itself. Either way there is one fetch per refresh.
    // Without a search field nothing is listed.
    OnSearchEditChange(none);
}

void CConfPollLogic::FetchCandidates(bool bDropChair) {
    const TUrlMtListSnapshot mts = ServerMtList();
    const TUrlMtInfo chair = bDropChair ? ChairMt() : TUrlMtInfo{};
    m_vecCandidateMt.clear();
    for (const TUrlMtInfo& mt : *mts) {
        // The texts are compared and shown as C strings.
        const TUrlMtInfo& kept = m_vecCandidateMt.emplace_back(MtWithEndedTexts(mt));
        // The stored copy is compared, not the server's record, because SameMt needs an ended id.
        // The chair is therefore added first and taken off again; the reference is dead after that
        // and is not used.
        if (bDropChair && SameMt(kept, chair)) m_vecCandidateMt.pop_back();
    }
    // A tick stays with its endpoint while the list holds it.
    (void)m_ticks.SetSource(m_vecCandidateMt);
}

bool CConfPollLogic::OnSearchEditChange(DuiLib::TNotifyUI& /*msg*/) {
    DuiLib::CControlUI* edit = Find(nmCpEdtPSearch);
    if (edit == nullptr) return true;
    m_vecSearchMt.clear();
    const std::wstring text = edit->GetText();
    if (text.empty()) {
        // Must be cleared before the update, since ShowCandidates and the row callbacks choose
        // their vector by this flag. Left set, they would show m_vecSearchMt, which has just been
        // emptied.
        m_bSearching = false;
        UpdateConfMtList();
        return true;
    }
    // A search typed or cleared keeps the ticks; the rows in view follow it.
    m_bSearching = true;
    // The endpoints' texts are prepared once per fetch, the text once per keystroke.
    ListMatches(text, m_vecCandidateMt, m_searchKeys, m_vecSearchMt);
    ShowCandidates();
    return true;
}

void CConfPollLogic::UpdateConfMtList() {
    if (!InConf()) return;
    // Without the list control there are no rows to make, but the endpoints are still fetched,
    // here with the chair among them.
    if (CandidateList() == nullptr) {
        FetchCandidates(false);
        return;
    }
    FetchCandidates(true);
    ShowCandidates();
}

bool CConfPollLogic::OnCheckPConfItem(DuiLib::TNotifyUI& msg) {
    DuiLib::CControlUI* row = msg.pSender != nullptr ? msg.pSender->GetParent() : nullptr;
    DuiLib::CControlUI* owner = row != nullptr ? row->GetParent() : nullptr;
    // The sender must sit directly in a row, and the row directly in the candidate list. A box
    // from elsewhere is answered with false.
    if (owner == nullptr || owner->GetName() != ConfPollName(nmCpPollDovConfList)) return false;
    auto* box = static_cast<DuiLib::COptionUI*>(msg.pSender->GetInterface(L"Option"));
    auto* list = static_cast<DuiLib::CTouchListUI*>(owner->GetInterface(L"TouchList"));
    if (box == nullptr || list == nullptr) return true;
    const std::vector<TUrlMtInfo>& from = m_bSearching ? m_vecSearchMt : m_vecCandidateMt;
    // The entry indexes the vector that ShowCandidates bound, so the choice by m_bSearching above
    // has to match the one made there. A row without a valid entry is ignored.
    const int index = list->GetEntryOfRow(row);
    if (index < 0 || index >= static_cast<int>(from.size())) return true;
    const TUrlMtInfo& mt = from[static_cast<size_t>(index)];
    if (box->IsSelected()) {
        list->SelectItem(-1);
        row->SetBkImage(kImgSel);
    } else {
        // An unticked row gets back the picture that fits its endpoint, so an offline one does not
        // end up looking like an online one.
        row->SetBkImage(mt.wOnline == 0 ? kImgDisabled : kImgNormal);
    }
    (void)m_ticks.SetTicked(mt, box->IsSelected());
    ShowTicks();
    return true;
}

bool CConfPollLogic::OnBtnPSelAll(DuiLib::TNotifyUI& /*msg*/) {
    DuiLib::CTouchListUI* list = CandidateList();
    if (list == nullptr) return true;
    PressSelAllTicks(GetPaintManager(), list, ConfPollName(nmCpBtnPSelAll),
                     ConfPollName(nmCpBtnPSelOK), m_ticks, m_bSelectAll);
    return true;
}

// The ticks are left alone here; OnBtnAddPoll drops them when the page is next opened.
bool CConfPollLogic::OnBtnPSelCancel(DuiLib::TNotifyUI& /*msg*/) {
    AppFrame::SetControlVisible(false, GetPaintManager(), ConfPollName(nmCpPagePollSelConfList));
    m_bSelectAll = false;
    SetSelAllText(false);
    m_bSearching = false;
    AppFrame::SetControlText(L"", GetPaintManager(), ConfPollName(nmCpEdtPSearch));
    return true;
}

bool CConfPollLogic::OnBtnPSelRoomOK(DuiLib::TNotifyUI& /*msg*/) {
    // The rooms ticked in view; a tick the search hides is not added.
    const std::vector<TUrlMtInfo> checked = m_ticks.TicksInView();
    if (checked.empty()) {
        m_services.ShowMessageBox(L"请选择要添加的会场");
        return true;
    }
    m_bListModified = true;
    const TUrlMtInfo chair = ChairMt();
    for (const TUrlMtInfo& mt : checked) {
        // Looks through the growing list, so a room ticked twice under one id would still be added
        // once. New rooms go to the end and those already listed keep their places.
        const bool bListed = std::any_of(m_vecPollMt.begin(), m_vecPollMt.end(),
                                         [&](const TUrlMtInfo& p) { return SameMt(p, mt); });
        // The chair can be among the ticked rooms, because a refresh during a search fetches the
        // endpoints with the chair included.
        if (bListed || SameMt(mt, chair)) continue;
        m_vecPollMt.push_back(mt);
    }
    ShowPollMtList(m_vecPollMt);
    AppFrame::SetControlVisible(false, GetPaintManager(), ConfPollName(nmCpPagePollSelConfList));
    // The list can be empty, as it is outside a conference, so the count is checked before the
    // last row is picked.
    if (DuiLib::CListUI* list = PollList(); list != nullptr && list->GetCount() > 0)
        list->SelectItem(list->GetCount() - 1);
    m_bSearching = false;
    AppFrame::SetControlText(L"", GetPaintManager(), ConfPollName(nmCpEdtPSearch));
    return true;
}

// ---- the poll list ----------------------------------------------------------------------------

bool CConfPollLogic::OnPollListClick(DuiLib::TNotifyUI& msg) {
    m_nSelIndex = static_cast<int32_t>(msg.wParam);
    // The buttons, delete included, work only while the server reports poll state 0. In any other
    // state a click still records the selected row but leaves them off.
    EnablePollMoveBtns(ServerPoll().wState == 0);
    return true;
}

// Both indexes must lie inside the list; MovePollSel calls this only with a target that is not
// negative. The target is the room's final place, counted after the erase: with A B C D, moving 0
// to 3 leaves B C D and then gives B C D A.
void CConfPollLogic::MovePoll(int to, bool bRedraw) {
    const int from = m_nSelIndex;
    m_bListModified = true;
    TUrlMtInfo moved = m_vecPollMt[static_cast<size_t>(from)];
    m_vecPollMt.erase(m_vecPollMt.begin() + from);
    m_vecPollMt.insert(m_vecPollMt.begin() + to, moved);
    RefreshPollListAfterMove(from, to, bRedraw);
}

// Top and bottom redraw the list; up and down swap the two rows' names and colours, their
// numbers staying in place.
void CConfPollLogic::RefreshPollListAfterMove(int oldIndex, int newIndex, bool bRedraw) {
    DuiLib::CListUI* list = PollList();
    // Rewriting two rows is enough only when the places are neighbours. Sending row 1 of five to
    // the bottom changes rows 1 to 4, so that case needs the full redraw.
    if (bRedraw) {
        m_nSelIndex = newIndex;
        ShowPollMtList(m_vecPollMt);
    } else {
        if (list == nullptr) return;
        DuiLib::CControlUI* oldRow = list->GetItemAt(oldIndex);
        DuiLib::CControlUI* newRow = list->GetItemAt(newIndex);
        if (oldRow == nullptr || newRow == nullptr) return;
        // The vector already has its new order, so each row takes the colour of the room now at
        // its place. The names are swapped between the controls instead.
        oldRow->SetAttribute(L"bkcolor", RowColor(m_vecPollMt[static_cast<size_t>(oldIndex)]));
        m_nSelIndex = newIndex;
        newRow->SetAttribute(L"bkcolor", RowColor(m_vecPollMt[static_cast<size_t>(newIndex)]));
        DuiLib::CPaintManagerUI* pm = GetPaintManager();
        DuiLib::CControlUI* oldName =
            pm != nullptr ? pm->FindSubControlByName(oldRow, ConfPollName(nmCpLbPollName))
                          : nullptr;
        DuiLib::CControlUI* newName =
            pm != nullptr ? pm->FindSubControlByName(newRow, ConfPollName(nmCpLbPollName))
                          : nullptr;
        if (oldName != nullptr && newName != nullptr) {
            const std::wstring text = oldName->GetText();
            oldName->SetText(newName->GetText());
            newName->SetText(text);
        }
    }
    // The selection follows the moved room, so pressing the same button again moves that room on.
    if (list != nullptr) list->SelectItem(m_nSelIndex);
}

bool CConfPollLogic::MovePollSel(EmListMove move) {
    const int to = ListMoveTarget(move, m_nSelIndex, static_cast<int>(m_vecPollMt.size()));
    // A negative target means there is nothing to move: the list, its modified flag and the
    // selection stay as they were.
    if (to >= 0) MovePoll(to, move == EmListMove::top || move == EmListMove::bottom);
    return true;
}

bool CConfPollLogic::OnBtnPollTop(DuiLib::TNotifyUI& /*msg*/) {
    return MovePollSel(EmListMove::top);
}

bool CConfPollLogic::OnBtnPollUp(DuiLib::TNotifyUI& /*msg*/) {
    return MovePollSel(EmListMove::up);
}

bool CConfPollLogic::OnBtnPollDown(DuiLib::TNotifyUI& /*msg*/) {
    return MovePollSel(EmListMove::down);
}

bool CConfPollLogic::OnBtnPollBottom(DuiLib::TNotifyUI& /*msg*/) {
    return MovePollSel(EmListMove::bottom);
}

bool CConfPollLogic::OnBtnPollDel(DuiLib::TNotifyUI& /*msg*/) {
    // The index is -1 after a deletion and may lie past the end of a list that has changed, so it
    // is checked before the user is asked.
    if (m_nSelIndex < 0 || m_nSelIndex >= static_cast<int>(m_vecPollMt.size())) return true;
    if (!m_services.ShowMessageBox(L"是否确认删除", true)) return true;
    m_bListModified = true;
    m_vecPollMt.erase(m_vecPollMt.begin() + m_nSelIndex);
    ShowPollMtList(m_vecPollMt);
    // No room is selected now. Without this, a second press would delete the room that moved up
    // into the freed place: deleting 1 from A B C leaves C at 1.
    m_nSelIndex = -1;
    return true;
}
