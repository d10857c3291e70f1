// The audio-mix tab's selection page: the conference's online endpoints (each row carries its
// endpoint's place in the list it was built from), the search, the check boxes and select-all,
// and the confirmation that adds the checked endpoints to the custom list or the running mix.
#include <algorithm>
#include <string>
#include <vector>

#include "app/GbkField.h"
#include "app/HZPYSearch.h"
#include "duilib/ControlUI.h"
#include "duilib/ListUI.h"
#include "duilib/OptionUI.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/TouchListUI.h"
#include "protocol/qvxrecordutil.h"
#include "serverclient/urlconfctrlif.h"
#include "ui/media/MediaEntryKeys.h"
#include "ui/media/ConfMixLogic.h"
#include "ui/media/MediaListEdit.h"
#include "ui/media/ConfMixServices.h"
#include "uiframe/AppFrame.h"
#include "uiframe/ControlFunctions.h"
#include "win32/codepage.h"

namespace {

constexpr wchar_t kImgSel[] = L"res\\list\\item_sel.png";
constexpr wchar_t kImgNormal[] = L"res\\list\\item_normal.png";

DuiLib::COptionUI* AsOption(DuiLib::CControlUI* c) {
    return c != nullptr ? static_cast<DuiLib::COptionUI*>(c->GetInterface(L"Option")) : nullptr;
}

}  // namespace

// ---- the endpoint rows ------------------------------------------------------------------------

void CConfMixLogic::FetchConfMts(bool bFollowTicks) {
    CUrlConfCtrlIF* server = m_services.ServerConfCtrl();
    m_pConfMt = server != nullptr ? server->GetConfMtSnapshot()
                                  : std::make_shared<const std::vector<TUrlMtInfo>>();
    // A tick stays with its endpoint while the conference lists it.
    if (bFollowTicks) (void)m_ticks.SetSource(*m_pConfMt);
}

bool CConfMixLogic::IsCheckedMt(const TUrlMtInfo& mt) const {
    return m_ticks.IsTicked(mt);
}

void CConfMixLogic::BindSelRow(DuiLib::CControlUI* row, int entry) {
    const std::vector<TUrlMtInfo>& source = m_bSearching ? m_vecSearchMt : *m_pConfMt;
    if (entry < 0 || static_cast<size_t>(entry) >= m_vecSelRows.size()) return;
    const size_t index = m_vecSelRows[static_cast<size_t>(entry)];
    if (index >= source.size()) return;
    const TUrlMtInfo& mt = source[index];
    AppFrame::SetControlText(PickerMtName(mt), GetPaintManager(), ConfMixName(nmCmConfDovName),
                             row);
    row->SetTag(index);  // its place when bound; a tick finds the endpoint by its key
    row->SetUserData(MtEntryKey(mt));
    ShowRowChecked(GetPaintManager(), row, ConfMixName(nmCmBtnConfDovSel), IsCheckedMt(mt));
}

void CConfMixLogic::ShowSelRows() {
    DuiLib::CTouchListUI* list = SelList();
    if (list == nullptr) return;
    if (m_pSelRows == nullptr)
        m_pSelRows = MakePickerRows(
            ConfMixName(nmCmConfDovListItem),
            [this](DuiLib::CControlUI* row, int entry) { BindSelRow(row, entry); },
            [this](int entry) {
                const std::vector<TUrlMtInfo>& source = m_bSearching ? m_vecSearchMt : *m_pConfMt;
                const size_t index = m_vecSelRows[static_cast<size_t>(entry)];
                return index < source.size() ? PickerKey(source[index]) : std::string();
            });
    const int n = static_cast<int>(m_vecSelRows.size());
    const DuiLib::EmBoundKeep keep = m_selPlace.Next(
        AppFrame::GetControlText(GetPaintManager(), ConfMixName(nmCmEdtMixSearch)), *m_pSelRows, n);
    m_ticks.ShowEntriesAt(m_bSearching ? m_vecSearchMt : *m_pConfMt, m_vecSelRows);
    list->SetBoundRows(m_pSelRows.get(), n, keep);
    ShowTicks();
}

void CConfMixLogic::UpdateSelMtList() {
    if (!InConf()) return;
    FetchConfMts();
    m_vecSelRows.clear();
    for (size_t i = 0; i < m_pConfMt->size(); ++i)
        if ((*m_pConfMt)[i].wOnline != 0) m_vecSelRows.push_back(i);
    ShowSelRows();
}

void CConfMixLogic::ClearSelMtList() {
    m_vecSelRows.clear();
    DuiLib::CTouchListUI* list = SelList();
    if (list == nullptr) return;
    list->RemoveAll();
    m_bSelAll = false;
    SetSelAllText(false);
}

void CConfMixLogic::ListSearchResults(const std::wstring& text) {
    // The endpoints' texts are prepared once per fetch, the text once per keystroke.
    ListOnlineMatches(text, *m_pConfMt, m_searchKeys, m_vecSearchMt, m_vecSelRows);
    ShowSelRows();
}

void CConfMixLogic::ClearSearch() {
    m_bSearching = false;
    m_vecSearchMt.clear();
    AppFrame::SetControlText(L"", GetPaintManager(), ConfMixName(nmCmEdtMixSearch));
}

// ---- refresh, open, search --------------------------------------------------------------------

bool CConfMixLogic::OnRefreshDovLstNotify(DuiLib::WPARAM /*wParam*/, DuiLib::LPARAM /*lParam*/,
                                          bool& /*bHandled*/) {
    if (!InConf()) return true;
    if (!m_selRowsDue.SeenElseDue(GetPaintManager())) {
        // A hidden picker's rows are made when it is seen again; the mix list follows the
        // endpoints at once. The rows held so far name places in the list read before: none
        // is drawn again from the new one.
        m_vecSelRows.clear();
        m_vecSearchMt.clear();
        FetchConfMts(false);
        RefreshMixList();
        return true;
    }
    RefreshSelRows();
    return true;
}

void CConfMixLogic::RefreshSelRows() {
    m_selRowsDue.Clear();
    DuiLib::CControlUI* edit = Find(nmCmEdtMixSearch);
    if (edit == nullptr) {
        UpdateSelMtList();
        RefreshMixList();
        return;
    }
    m_vecSearchMt.clear();
    const std::wstring text = edit->GetText();
    if (!text.empty()) {
        m_bSearching = true;
        if (SelList() == nullptr) {
            UpdateSelMtList();
            RefreshMixList();
            return;
        }
        FetchConfMts();
        ListSearchResults(text);
    } else {
        m_bSearching = false;
        UpdateSelMtList();
    }
    // An endpoint that left the conference loses its row.
    RefreshMixList();
}

bool CConfMixLogic::OnBtnAddMix(DuiLib::TNotifyUI& /*msg*/) {
    ClearSearch();
    // A new choice.
    m_ticks.DropAll();
    m_selRowsDue.Clear();
    UpdateSelMtList();
    RefreshMixList();
    AppFrame::SetControlVisible(true, GetPaintManager(), ConfMixName(nmCmPageMixSelConfList));
    return true;
}

bool CConfMixLogic::OnMixSearchEditChange(DuiLib::TNotifyUI& /*msg*/) {
    DuiLib::CControlUI* edit = Find(nmCmEdtMixSearch);
    if (edit == nullptr) return false;
    m_vecSearchMt.clear();
    const std::wstring text = edit->GetText();
    if (text.empty()) {
        m_bSearching = false;
        UpdateSelMtList();
        return false;
    }
    // A search typed or cleared keeps the ticks; the rows in view follow it.
    m_bSearching = true;
    // From the endpoints already fetched.
    ListSearchResults(text);
    return false;
}

// ---- checking ---------------------------------------------------------------------------------

bool CConfMixLogic::OnCheckMixConfItem(DuiLib::TNotifyUI& msg) {
    DuiLib::CControlUI* row = msg.pSender != nullptr ? msg.pSender->GetParent() : nullptr;
    DuiLib::CControlUI* owner = row != nullptr ? row->GetParent() : nullptr;
    if (owner == nullptr || owner->GetName() != ConfMixName(nmCmMixDovConfList)) return false;
    DuiLib::COptionUI* box = AsOption(msg.pSender);
    const std::vector<TUrlMtInfo>& source = m_bSearching ? m_vecSearchMt : *m_pConfMt;
    if (box == nullptr) return true;
    // The endpoint by the key its row was bound with, among the endpoints of now.
    const TUrlMtInfo* found = EntryOfCheckedRow(source, *row, *box, MtEntryKey, m_services);
    if (found == nullptr) return true;
    const TUrlMtInfo mt = *found;
    if (box->IsSelected()) {
        if (auto* list = static_cast<DuiLib::CTouchListUI*>(owner->GetInterface(L"TouchList")))
            list->SelectItem(-1);
        row->SetBkImage(kImgSel);
    } else {
        row->SetBkImage(kImgNormal);
    }
    (void)m_ticks.SetTicked(mt, box->IsSelected());
    ShowTicks();
    return true;
}

bool CConfMixLogic::OnBtnMixSelAll(DuiLib::TNotifyUI& /*msg*/) {
    DuiLib::CTouchListUI* list = SelList();
    if (list == nullptr) return false;
    PressSelAllTicks(GetPaintManager(), list, ConfMixName(nmCmBtnMixSelAll),
                     ConfMixName(nmCmBtnMixSelOK), m_ticks, m_bSelAll);
    return true;
}

bool CConfMixLogic::OnBtnMixSelCancel(DuiLib::TNotifyUI& /*msg*/) {
    AppFrame::SetControlVisible(false, GetPaintManager(), ConfMixName(nmCmPageMixSelConfList));
    m_bSelAll = false;
    SetSelAllText(false);
    return true;
}

// ---- confirm ----------------------------------------------------------------------------------

bool CConfMixLogic::OnBtnMixSelRoomOK(DuiLib::TNotifyUI& /*msg*/) {
    // The rooms ticked in view; a tick the search hides is not added.
    const std::vector<TUrlMtInfo> checked = m_ticks.TicksInView();
    if (checked.empty()) {
        m_services.ShowMessageBox(L"请选择要添加的会场");
        return false;
    }
    const TUrlMixInfo mix = ServerMixInfo();
    m_vecMixSel.clear();
    AppFrame::SetControlVisible(false, GetPaintManager(), ConfMixName(nmCmPageMixSelConfList));
    if (mix.wMode != 0) {
        const size_t n = std::min<size_t>(mix.wMemberNum, URL_MAX_MEMBERS);
        for (const TUrlMtInfo& mt : checked) {
            const std::string_view id = QvxFieldText(mt.achMtId);
            bool bMember = false;
            for (size_t i = 0; i < n && !bMember; ++i)
                bMember = QvxFieldText(mix.aachMtId[i]).substr(0, 48) == id;
            if (!bMember) m_vecMixSel.emplace_back(id);
        }
        if (!m_vecMixSel.empty()) SendMixMembers(true);
        return true;
    }
    for (const TUrlMtInfo& mt : checked) {
        std::string id(QvxFieldText(mt.achMtId));
        if (std::find(m_vecMixMember.begin(), m_vecMixMember.end(), id) == m_vecMixMember.end())
            m_vecMixMember.push_back(std::move(id));
    }
    UpdateMixLst(m_vecMixMember);
    return true;
}
