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
#include "ui/media/ConfMixLogic.h"
#include "ui/media/MediaListEdit.h"
#include "ui/media/ConfMixServices.h"
#include "uiframe/AppFrame.h"
#include "uiframe/ControlFunctions.h"

namespace {

constexpr wchar_t kImgSel[] = L"res\\list\\item_sel.png";
constexpr wchar_t kImgNormal[] = L"res\\list\\item_normal.png";

bool SameMt(const TUrlMtInfo& a, const TUrlMtInfo& b) {
    return QvxSameText(a.achMtId, b.achMtId) && QvxSameText(a.achAlias, b.achAlias) &&
           QvxSameText(a.achE164, b.achE164) && QvxSameText(a.achIp, b.achIp);
}

bool Matches(const std::wstring& text, const TUrlMtInfo& mt) {
    return IsMatch(text, GbkFieldText(mt.achAlias)) || IsMatch(text, GbkFieldText(mt.achE164)) ||
           IsMatch(text, GbkFieldText(mt.achIp));
}

DuiLib::COptionUI* AsOption(DuiLib::CControlUI* c) {
    return c != nullptr ? static_cast<DuiLib::COptionUI*>(c->GetInterface(L"Option")) : nullptr;
}

}  // namespace

// ---- the endpoint rows ------------------------------------------------------------------------

void CConfMixLogic::FetchConfMts() {
    m_vecCheckedMt.clear();
    m_vecConfMt.clear();
    if (CUrlConfCtrlIF* server = m_services.ServerConfCtrl()) server->GetConfMtList(&m_vecConfMt);
}

void CConfMixLogic::AddSelRow(DuiLib::CTouchListUI* list, const TUrlMtInfo& mt, size_t index) {
    AppFrame::IControlFactory* factory = AppFrame::IControlFactory::GetInstance();
    DuiLib::CControlUI* row =
        factory != nullptr ? factory->CreateControl(ConfMixName(nmCmConfDovListItem)) : nullptr;
    if (row == nullptr) return;
    if (!list->Add(row)) {
        delete row;
        return;
    }
    AppFrame::SetControlText(GbkFieldText(mt.achAlias), GetPaintManager(),
                             ConfMixName(nmCmConfDovName), row);
    row->SetTag(index);
}

void CConfMixLogic::UpdateSelMtList() {
    if (!InConf()) return;
    FetchConfMts();
    DuiLib::CTouchListUI* list = SelList();
    if (list == nullptr) return;
    list->RemoveAll();
    for (size_t i = 0; i < m_vecConfMt.size(); ++i)
        if (m_vecConfMt[i].wOnline != 0) AddSelRow(list, m_vecConfMt[i], i);
    m_bSelAll = false;
    SetSelAllText(false);
}

void CConfMixLogic::ClearSelMtList() {
    DuiLib::CTouchListUI* list = SelList();
    if (list == nullptr) return;
    list->RemoveAll();
    m_bSelAll = false;
    SetSelAllText(false);
}

void CConfMixLogic::ListSearchResults(const std::wstring& text) {
    DuiLib::CTouchListUI* list = SelList();
    if (list == nullptr) return;
    list->RemoveAll();
    for (const TUrlMtInfo& mt : m_vecConfMt) {
        if (mt.wOnline == 0 || !Matches(text, mt)) continue;
        m_vecSearchMt.push_back(mt);
        AddSelRow(list, mt, m_vecSearchMt.size() - 1);
    }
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
    DuiLib::CControlUI* edit = Find(nmCmEdtMixSearch);
    if (edit == nullptr) {
        UpdateSelMtList();
        RefreshMixList();
        return false;
    }
    m_vecSearchMt.clear();
    const std::wstring text = edit->GetText();
    if (!text.empty()) {
        m_bSearching = true;
        m_bSelAll = false;
        SetSelAllText(false);
        if (SelList() == nullptr) {
            UpdateSelMtList();
            RefreshMixList();
            return false;
        }
        FetchConfMts();
        ListSearchResults(text);
    } else {
        m_bSearching = false;
        UpdateSelMtList();
    }
    // An endpoint that left the conference loses its row.
    RefreshMixList();
    return true;
}

bool CConfMixLogic::OnBtnAddMix(DuiLib::TNotifyUI& /*msg*/) {
    ClearSearch();
    m_bSelAll = false;
    SetSelAllText(false);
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
    m_bSearching = true;
    m_bSelAll = false;
    SetSelAllText(false);
    // From the endpoints already fetched; the checked ones stay checked.
    ListSearchResults(text);
    return false;
}

// ---- checking ---------------------------------------------------------------------------------

bool CConfMixLogic::OnCheckMixConfItem(DuiLib::TNotifyUI& msg) {
    DuiLib::CControlUI* row = msg.pSender != nullptr ? msg.pSender->GetParent() : nullptr;
    DuiLib::CControlUI* owner = row != nullptr ? row->GetParent() : nullptr;
    if (owner == nullptr || owner->GetName() != ConfMixName(nmCmMixDovConfList)) return false;
    DuiLib::COptionUI* box = AsOption(msg.pSender);
    const std::vector<TUrlMtInfo>& source = m_bSearching ? m_vecSearchMt : m_vecConfMt;
    const size_t index = row->GetTag();
    if (box == nullptr || index >= source.size()) return true;
    const TUrlMtInfo mt = source[index];
    if (box->IsSelected()) {
        if (auto* list = static_cast<DuiLib::CTouchListUI*>(owner->GetInterface(L"TouchList")))
            list->SelectItem(-1);
        row->SetBkImage(kImgSel);
        m_vecCheckedMt.push_back(mt);
    } else {
        row->SetBkImage(kImgNormal);
        auto it = std::find_if(m_vecCheckedMt.begin(), m_vecCheckedMt.end(),
                               [&](const TUrlMtInfo& m) { return SameMt(m, mt); });
        if (it != m_vecCheckedMt.end()) m_vecCheckedMt.erase(it);
    }
    DuiLib::CTouchListUI* list = SelList();
    const size_t rows = list != nullptr ? static_cast<size_t>(list->GetCount()) : 0;
    FollowSelAllCaption(GetPaintManager(), ConfMixName(nmCmBtnMixSelAll), m_vecCheckedMt.size(),
                        rows, m_bSelAll);
    return true;
}

bool CConfMixLogic::OnBtnMixSelAll(DuiLib::TNotifyUI& /*msg*/) {
    DuiLib::CTouchListUI* list = SelList();
    if (list == nullptr) return false;
    PressSelAll(GetPaintManager(), list, ConfMixName(nmCmBtnMixSelAll),
                ConfMixName(nmCmBtnConfDovSel), m_bSelAll);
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
    if (m_vecCheckedMt.empty()) {
        m_services.ShowMessageBox(L"请选择要添加的会场");
        return false;
    }
    const TUrlMixInfo mix = ServerMixInfo();
    m_vecMixSel.clear();
    AppFrame::SetControlVisible(false, GetPaintManager(), ConfMixName(nmCmPageMixSelConfList));
    if (mix.wMode != 0) {
        const size_t n = std::min<size_t>(mix.wMemberNum, URL_MAX_MEMBERS);
        for (const TUrlMtInfo& mt : m_vecCheckedMt) {
            const std::string_view id = QvxFieldText(mt.achMtId);
            bool bMember = false;
            for (size_t i = 0; i < n && !bMember; ++i)
                bMember = QvxFieldText(mix.aachMtId[i]).substr(0, 48) == id;
            if (!bMember) m_vecMixSel.emplace_back(id);
        }
        if (!m_vecMixSel.empty()) SendMixMembers(true);
        return true;
    }
    for (const TUrlMtInfo& mt : m_vecCheckedMt) {
        std::string id(QvxFieldText(mt.achMtId));
        if (std::find(m_vecMixMember.begin(), m_vecMixMember.end(), id) == m_vecMixMember.end())
            m_vecMixMember.push_back(std::move(id));
    }
    UpdateMixLst(m_vecMixMember);
    return true;
}
