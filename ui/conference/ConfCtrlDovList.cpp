// The conference control panel: the endpoint list of the server conference. Rows are rebuilt
// whole from the server client's list (filtered, searched, sorted by the pinyin initials of the
// aliases) without copying an endpoint: m_vecShowMt points into the shared list the rows were
// made from, which the page keeps until the next rebuild, and each row's user data points at
// its endpoint there, which the handlers copy. Only the rows in view are made (the touch list
// binds them as they scroll in). Checked rows survive a rebuild by record equality, the
// highlight by its endpoint.
#include <algorithm>
#include <cstring>
#include <numeric>

#include "app/HZPYSearch.h"
#include "app/PinyinList.h"
#include "app/UIUtility.h"
#include "duilib/ListUI.h"
#include "duilib/OptionUI.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/TouchListUI.h"
#include "platform/bexlog.h"
#include "protocol/qvxrecordutil.h"
#include "serverclient/urlconfctrlif.h"
#include "session/qemconfctrlif.h"
#include "ui/conference/ConfCtrlLogic.h"
#include "ui/conference/ConfCtrlServices.h"
#include "uiframe/AppFrame.h"
#include "uiframe/ControlFunctions.h"
#include "win32/codepage.h"
#include "uiframe/TemplateRowBinder.h"

namespace {

constexpr int32_t kCallConnected = 2;  // em_CALL_CONNECTED
constexpr uint8_t kLogDetail = 200;
// Endpoint types: 1 this kind of terminal, 7 and 8 groups of endpoints.
constexpr uint16_t kTypePlain = 1;
constexpr uint16_t kTypeGroupA = 7;
constexpr uint16_t kTypeGroupB = 8;
constexpr int32_t kFilterCount = 4;

constexpr wchar_t kImgDisabled[] = L"res\\list\\item_disabled.png";
constexpr wchar_t kImgNormal[] = L"res\\list\\item_normal.png";
constexpr wchar_t kImgSel[] = L"res\\list\\item_sel.png";
// The same image as kImgSel; the list and the state notice write it in this form.
constexpr wchar_t kImgSelSlash[] = L"res/list/item_sel.png";

bool SameMtId(const TUrlMtInfo& a, const TUrlMtInfo& b) {
    return QvxFieldText(a.achMtId) == QvxFieldText(b.achMtId);
}

// The row's name: the alias, else the E164 text, else the IP text.
std::wstring RowName(const TUrlMtInfo& mt) {
    for (std::string_view text :
         {QvxFieldText(mt.achAlias), QvxFieldText(mt.achE164), QvxFieldText(mt.achIp)})
        if (!text.empty()) return win32::GbkToWide(text);
    return {};
}

}  // namespace

// ---- helpers shared with the actions ---------------------------------------------------------

bool CConfCtrlLogic::IsInConf() {
    TWQDovConfStatus status{};
    m_services.GetConfStatus(status);
    return static_cast<int32_t>(status.emState) == kCallConnected;
}

TUrlMtInfo CConfCtrlLogic::SpeakerMt() {
    TUrlMtInfo mt{};
    if (CUrlConfCtrlIF* server = m_services.ServerConfCtrl()) server->GetSpeakerMt(&mt);
    return mt;
}

TUrlMtInfo CConfCtrlLogic::ChairMt() {
    TUrlMtInfo mt{};
    if (CUrlConfCtrlIF* server = m_services.ServerConfCtrl()) server->GetChairManMt(&mt);
    return mt;
}

TUrlMtListSnapshot CConfCtrlLogic::ServerMtList() {
    if (CUrlConfCtrlIF* server = m_services.ServerConfCtrl()) return server->GetConfMtSnapshot();
    return std::make_shared<const std::vector<TUrlMtInfo>>();
}

DuiLib::CControlUI* CConfCtrlLogic::OwnRow(DuiLib::CControlUI* control) {
    for (DuiLib::CControlUI* c = control; c != nullptr; c = c->GetParent()) {
        auto* element = dynamic_cast<DuiLib::CListContainerElementUI*>(c);
        if (element == nullptr) continue;
        // A row's list is its element's owner.
        auto* list = dynamic_cast<DuiLib::CTouchListUI*>(element->GetOwner());
        return list != nullptr && list == m_pConfDovList ? element : nullptr;
    }
    return nullptr;
}

bool CConfCtrlLogic::RowMt(DuiLib::CControlUI* row, TUrlMtInfo& out) {
    if (row == nullptr || row->GetUserDataPtr() == nullptr) return false;
    out = *static_cast<const TUrlMtInfo*>(row->GetUserDataPtr());
    return true;
}

DuiLib::CControlUI* CConfCtrlLogic::RowAt(int nIndex) {
    if (m_pConfDovList == nullptr || nIndex < 0) return nullptr;
    return m_pConfDovList->GetRowOfEntry(nIndex);
}

void CConfCtrlLogic::DoRowCase(DuiLib::CControlUI* row, EmConfCtrlName caseName) {
    if (row != nullptr && GetPaintManager() != nullptr)
        GetPaintManager()->DoCase(ConfCtrlName(caseName), row);
}

void CConfCtrlLogic::SetRowBkImage(DuiLib::CControlUI* row, std::wstring_view image) {
    if (row != nullptr) row->SetBkImage(image);
}

// ---- fetching, filtering, drawing ------------------------------------------------------------

void CConfCtrlLogic::UpdateDovLst() {
    if (!IsInConf()) {
        m_tConfInfo.Reset();
        BexLog(kLogDetail, "[CConfCtrlLogic::UpdateDovLst] not in a conference, list kept\n");
        return;
    }
    KeepConfRecord();
    const std::string strLoginIp = DottedIpText(m_services.GetLoginIP());
    m_pConfMt = ServerMtList();
    m_tLocalInspection = TUrlInspection{};
    for (const TUrlMtInfo& mt : *m_pConfMt) {
        if (QvxFieldText(mt.achIp) != strLoginIp) continue;
        m_tLocalMt = mt;
        if (CUrlConfCtrlIF* server = m_services.ServerConfCtrl()) {
            for (const TUrlInspection& view : server->GetInspectionList()) {
                if (QvxFieldText(view.achDstMtId) == QvxFieldText(mt.achMtId)) {
                    m_tLocalInspection = view;
                    break;
                }
            }
        }
        break;
    }
}

void CConfCtrlLogic::KeepConfRecord() {
    m_tConfInfo = TQemConfInfo{};
    CQemConfCtrlIF* qem = m_services.QemConfCtrl();
    if (qem == nullptr || !IsInConf()) return;
    qem->ReadConfInfo([this](const TQemConfInfo& conf) {
        std::memcpy(m_tConfInfo.m_achConfE164, conf.m_achConfE164, sizeof conf.m_achConfE164);
        m_tConfInfo.m_emCallType = conf.m_emCallType;
    });
}

void CConfCtrlLogic::FilterShowList(std::vector<const TUrlMtInfo*>& vecMts) {
    switch (m_nShowFilter) {
        case 1:
            std::erase_if(vecMts, [](const TUrlMtInfo* mt) { return mt->wOnline == 0; });
            break;
        case 2:
            std::erase_if(vecMts, [](const TUrlMtInfo* mt) { return mt->wOnline != 0; });
            break;
        case 3: {
            // No speaker (an empty mt_id) keeps no endpoint.
            const TUrlMtInfo speaker = SpeakerMt();
            const std::string_view id = QvxFieldText(speaker.achMtId);
            std::erase_if(vecMts, [&](const TUrlMtInfo* mt) {
                return id.empty() || QvxFieldText(mt->achMtId) != id;
            });
            break;
        }
        default:
            break;
    }
}

std::vector<TUrlMtInfo> CConfCtrlLogic::GetShowList() const {
    std::vector<TUrlMtInfo> out;
    out.reserve(m_vecShowMt.size());
    for (const TUrlMtInfo* mt : m_vecShowMt) out.push_back(*mt);
    return out;
}

void CConfCtrlLogic::DrawRow(DuiLib::CControlUI* row, const TUrlMtInfo& mt, int nIndex,
                             const TUrlMtInfo& speaker) {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    AppFrame::SetControlText(RowName(mt), pm, ConfCtrlName(nmConfDovName), row);
    // What a press on the row's role and toggle buttons asks, from what the row shows: the
    // speaker mark, the quiet and mute marks, the dual stream's caption.
    auto meaning = [&](EmConfCtrlName button, bool bOn) {
        if (DuiLib::CControlUI* c = AppFrame::FindControl(pm, ConfCtrlName(button), row))
            c->SetPressMeaning(AskMeaning(bOn, mt));
    };
    meaning(nmListBtnSetSpeaker, !SameMtId(mt, speaker));
    meaning(nmListBtnSetQuiet, mt.wSilence == 0);
    meaning(nmListBtnSetMute, mt.wMute == 0);
    meaning(nmListBtnSetDual, mt.wDual == 0);
    if (mt.wType == kTypeGroupA || mt.wType == kTypeGroupB) {
        DoRowCase(row, nmCaseParentItem);
        DoRowCase(row, nmCaseListNoSel);
        if (mt.wOnline == 0) SetRowBkImage(row, kImgDisabled);
    } else {
        if (mt.wType != kTypePlain) DoRowCase(row, nmCaseOrdinary);
        if (mt.wOnline != 0) {
            AppFrame::SetControlVisible(SameMtId(mt, speaker), pm, ConfCtrlName(nmImgSpeaker), row);
            AppFrame::SetControlVisible(mt.wSilence != 0, pm, ConfCtrlName(nmImgQuiet), row);
            DoRowCase(row, mt.wSilence != 0 ? nmCaseQuiet : nmCaseSetQuiet);
            AppFrame::SetControlVisible(mt.wMute != 0, pm, ConfCtrlName(nmImgMute), row);
            DoRowCase(row, mt.wMute != 0 ? nmCaseMute : nmCaseSetMute);
            DoRowCase(row, mt.wDual != 0 ? nmCaseCancelDual : nmCaseDual);
            const bool bWatched =
                QvxFieldText(mt.achMtId) == QvxFieldText(m_tLocalInspection.achSrcMtId);
            DoRowCase(row, bWatched ? nmCaseCancelSelectPlay : nmCaseSelectPlay);
            DoRowCase(row, nIndex == m_nSelItem && m_bCtrlPower ? nmCaseListSel : nmCaseListNoSel);
        } else {
            DoRowCase(row, nmCaseListNoSel);
            DoRowCase(row, nmCaseListDisabled);
            if (nIndex == m_nSelItem) m_nSelItem = -1;
        }
    }
    // Without the control rights the row offers no action on the endpoint.
    if (!m_bCtrlPower) DoRowCase(row, nmCaseHavenotCtrlpower);
    // The page mirrors its own checks silently: the row may have shown another endpoint.
    DuiLib::CControlUI* c = AppFrame::FindControl(pm, ConfCtrlName(nmBtnConfDovSel), row);
    auto* box =
        c != nullptr ? static_cast<DuiLib::COptionUI*>(c->GetInterface(L"Option")) : nullptr;
    const bool bChecked = m_ticks.IsTicked(mt);
    if (bChecked) SetRowBkImage(row, kImgSelSlash);
    if (box != nullptr) box->SelectedNoMsg(bChecked);
}

void CConfCtrlLogic::SortShowList() {
    const size_t n = m_vecShowMt.size();
    std::vector<std::string>& aliases = m_tShowOrder.vecAliases;
    bool bSame = aliases.size() == n;
    for (size_t i = 0; bSame && i < n; ++i)
        bSame = aliases[i] == QvxFieldText(m_vecShowMt[i]->achAlias);
    if (!bSame) {
        // The keys are computed once per sort of new names; the rows keep them for the letter
        // index. Equal keys keep the server's order.
        aliases.resize(n);
        std::vector<std::wstring> keys(n);
        for (size_t i = 0; i < n; ++i) {
            aliases[i].assign(QvxFieldText(m_vecShowMt[i]->achAlias));
            keys[i] = GetPinyinInitials(aliases[i]);
        }
        std::vector<size_t>& order = m_tShowOrder.vecOrder;
        order.resize(n);
        std::iota(order.begin(), order.end(), size_t{0});
        std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            const int cmp = keys[a].compare(keys[b]);
            return cmp != 0 ? cmp < 0 : a < b;
        });
        m_vecShowKeys.resize(n);
        for (size_t i = 0; i < n; ++i) m_vecShowKeys[i] = std::move(keys[order[i]]);
    }
    m_vecSortScratch.resize(n);
    for (size_t i = 0; i < n; ++i) m_vecSortScratch[i] = m_vecShowMt[m_tShowOrder.vecOrder[i]];
    m_vecShowMt.swap(m_vecSortScratch);
}

void CConfCtrlLogic::ShowFoundMts(const std::vector<TUrlMtInfo>& vecList) {
    // The look-up of the found ids is made when the search found others, not at each notice.
    bool bSameFound = m_vecFoundIds.size() == m_vecSearchMt.size();
    for (size_t i = 0; bSameFound && i < m_vecSearchMt.size(); ++i)
        bSameFound = m_vecFoundIds[i] == QvxFieldText(m_vecSearchMt[i].achMtId);
    if (!bSameFound) {
        m_vecFoundIds.clear();
        m_mapFoundAt.clear();
        for (const TUrlMtInfo& found : m_vecSearchMt) {
            m_vecFoundIds.emplace_back(QvxFieldText(found.achMtId));
            m_mapFoundAt.try_emplace(m_vecFoundIds.back(), m_vecFoundIds.size() - 1);
        }
    }
    // Each found endpoint as the list holds it (the last of an id), in the order found.
    m_vecSortScratch.assign(m_vecSearchMt.size(), nullptr);
    for (const TUrlMtInfo& mt : vecList) {
        const auto it = m_mapFoundAt.find(QvxFieldText(mt.achMtId));
        if (it != m_mapFoundAt.end()) m_vecSortScratch[it->second] = &mt;
    }
    for (const TUrlMtInfo* mt : m_vecSortScratch)
        if (mt != nullptr) m_vecShowMt.push_back(mt);
}

void CConfCtrlLogic::UpdateShowList() {
    BexLog(kLogDetail, "[CConfCtrlLogic::UpdateShowList() ... ]\n");
    if (m_bHoldRefresh) {
        m_bRefreshPending = true;
        return;
    }
    // The highlight stays with its endpoint, wherever the rebuild puts it.
    std::string highlighted;
    if (m_nSelItem >= 0 && static_cast<size_t>(m_nSelItem) < m_vecShowMt.size())
        highlighted = QvxFieldText(m_vecShowMt[static_cast<size_t>(m_nSelItem)]->achMtId);
    // The rows point into the list they are made from, which the page keeps until the next
    // rebuild: no endpoint is copied, and the row buffers are kept and reused.
    m_pConfMt = ServerMtList();
    m_pShownList = m_pConfMt;
    m_vecPinnedLists.clear();
    m_vecShowMt.clear();
    if (m_bSearching) {
        ShowFoundMts(*m_pShownList);
    } else {
        for (const TUrlMtInfo& mt : *m_pShownList) m_vecShowMt.push_back(&mt);
    }
    FilterShowList(m_vecShowMt);
    if (m_nSelItem >= 0) {
        auto it = std::find_if(m_vecShowMt.begin(), m_vecShowMt.end(), [&](const TUrlMtInfo* mt) {
            return QvxFieldText(mt->achMtId) == highlighted;
        });
        m_nSelItem = highlighted.empty() || it == m_vecShowMt.end()
                         ? -1
                         : static_cast<int32_t>(it - m_vecShowMt.begin());
    }
    if (m_pConfDovList == nullptr) {
        // The buttons under the list follow the checks in view.
        UpdateCtrlButtons();
        return;
    }

    SortShowList();

    // The shared source's name: that of the last shown endpoint that shares.
    std::wstring shared = L"无";
    for (const TUrlMtInfo* shown : m_vecShowMt) {
        const TUrlMtInfo& mt = *shown;
        if (mt.wDual != 1) continue;
        shared = L"未知";
        for (std::string_view part :
             {QvxFieldText(mt.achAlias), QvxFieldText(mt.achIp), QvxFieldText(mt.achE164)})
            if (!part.empty()) {
                shared = win32::GbkToWide(part);
                break;
            }
    }
    AppFrame::SetControlText(shared, GetPaintManager(), ConfCtrlName(nmLbConfShare));

    // What drawing every row did for the endpoints out of view too: a highlighted endpoint that
    // went offline loses the highlight (the ticks follow their endpoints in UpdateCtrlButtons).
    if (m_nSelItem >= 0 && static_cast<size_t>(m_nSelItem) < m_vecShowMt.size()) {
        const TUrlMtInfo& sel = *m_vecShowMt[static_cast<size_t>(m_nSelItem)];
        if (sel.wType != kTypeGroupA && sel.wType != kTypeGroupB && sel.wOnline == 0)
            m_nSelItem = -1;
    }

    // Rows are made for the endpoints in view only, from the template, and given its look again
    // before they show another endpoint.
    if (m_pDovRows == nullptr)
        m_pDovRows = std::make_unique<AppFrame::CTemplateRowBinder>(
            ConfCtrlName(nmConfDovListItem),
            [this](DuiLib::CControlUI* row, int entry) {
                if (entry < 0 || static_cast<size_t>(entry) >= m_vecShowMt.size()) return;
                const TUrlMtInfo* mt = m_vecShowMt[static_cast<size_t>(entry)];
                DrawRow(row, *mt, entry, m_tRowSpeaker);
                row->SetUserDataPtr(const_cast<TUrlMtInfo*>(mt));
            },
            [this](int entry) { return m_ticks.RowKey(*m_vecShowMt[static_cast<size_t>(entry)]); });
    m_tRowSpeaker = SpeakerMt();
    // A rebuild for a notice keeps the operator's place (the same filter, the same search); the
    // list compares the endpoints by their keys for the rest.
    std::wstring choice = std::to_wstring(m_bSearching) + L'|' + std::to_wstring(m_nShowFilter);
    if (m_bSearching)
        for (const TUrlMtInfo& mt : m_vecSearchMt)
            (choice += L'|') += win32::GbkToWide(QvxFieldText(mt.achMtId));
    const int nShown = static_cast<int>(m_vecShowMt.size());
    m_pConfDovList->SetBoundRows(m_pDovRows.get(), nShown,
                                 m_dovPlace.Next(std::move(choice), *m_pDovRows, nShown));
    // A search, a filter or a notice may have taken checked rows out of view or brought them
    // back: the buttons under the list act on those in view.
    UpdateCtrlButtons();
    BexLog(kLogDetail, "[CConfCtrlLogic::UpdateShowList() Over ]\n");
}

void CConfCtrlLogic::UpdateGroupPath() {
    if (m_tGroupDov.m_wEpID == 0xFFFF) {
        SetControlVisible(nmLayoutGroupPath1, false);
        return;
    }
    SetControlVisible(nmLayoutGroupPath1, true);
    AppFrame::SetControlText(win32::GbkToWide(QvxFieldText(m_tGroupDov.m_achRoomName)),
                             GetPaintManager(), ConfCtrlName(nmTxtGroupPath1));
}

// ---- the operator's notifications --------------------------------------------------------------

bool CConfCtrlLogic::OnComboShowEx(DuiLib::TNotifyUI& msg) {
    const auto index = static_cast<int32_t>(msg.wParam);
    if (index >= 0 && index < kFilterCount) m_nShowFilter = index;
    UpdateDovLst();
    UpdateShowList();
    return true;
}

bool CConfCtrlLogic::OnSearchEditChange(DuiLib::TNotifyUI& msg) {
    const std::wstring text =
        AppFrame::GetControlText(GetPaintManager(), ConfCtrlName(nmConfCtrlEdtSearch));
    if (text.empty()) {
        m_bSearching = false;
        UpdateShowList();
        return false;
    }
    m_bSearching = true;
    m_vecSearchMt.clear();
    const std::string search = win32::WideToGbk(text);
    for (const TUrlMtInfo& mt : *m_pConfMt) {
        if (IsMatch(search, QvxFieldText(mt.achAlias)) ||
            IsMatch(search, QvxFieldText(mt.achE164)) || IsMatch(search, QvxFieldText(mt.achIp)))
            m_vecSearchMt.push_back(mt);
    }
    if (msg.lParam != 1) UpdateShowList();
    return true;
}

bool CConfCtrlLogic::OnLetterIndex(DuiLib::TNotifyUI& msg) {
    if (m_pConfDovList == nullptr) return false;
    const size_t row = FindLetterIndexRow(m_vecShowKeys, static_cast<int>(msg.wParam));
    m_pConfDovList->ScrollToItem(static_cast<int>(row));
    return true;
}

bool CConfCtrlLogic::OnConfDovItemClick(DuiLib::TNotifyUI& msg) {
    DuiLib::CControlUI* row = OwnRow(msg.pSender);
    if (row == nullptr || row != msg.pSender) return false;
    TUrlMtInfo mt{};
    if (!RowMt(row, mt) || mt.wOnline == 0 || !m_ticks.Ticks().empty() || !m_bCtrlPower)
        return true;
    const int index = m_pConfDovList->GetEntryOfRow(row);
    if (m_nSelItem == index) {
        DoRowCase(row, nmCaseListNoSel);
        m_nSelItem = -1;
        return true;
    }
    if (m_nSelItem != -1) DoRowCase(RowAt(m_nSelItem), nmCaseListNoSel);
    DoRowCase(row, nmCaseListSel);
    m_nSelItem = index;
    return true;
}

bool CConfCtrlLogic::OnCheckConfDovItem(DuiLib::TNotifyUI& msg) {
    DuiLib::CControlUI* row = OwnRow(msg.pSender);
    TUrlMtInfo mt{};
    if (row == nullptr || !RowMt(row, mt)) return false;
    const bool bChecked =
        AppFrame::IsOptionSelected(GetPaintManager(), ConfCtrlName(nmBtnConfDovSel), row);
    if (bChecked) {
        if (m_nSelItem != -1) {
            DoRowCase(RowAt(m_nSelItem), nmCaseListNoSel);
            m_nSelItem = -1;
        }
        SetRowBkImage(row, mt.wOnline != 0 ? kImgSel : kImgDisabled);
    } else {
        SetRowBkImage(row, mt.wOnline != 0 ? kImgNormal : kImgDisabled);
    }
    (void)m_ticks.SetTicked(mt, bChecked);
    UpdateCtrlButtons();
    return true;
}

bool CConfCtrlLogic::OnBtnListMainPath(DuiLib::TNotifyUI& /*msg*/) {
    m_tGroupDov = TDovInfo{};
    m_bSearching = false;
    AppFrame::SetControlText(L"", GetPaintManager(), ConfCtrlName(nmConfCtrlEdtSearch));
    UpdateShowList();
    UpdateGroupPath();
    return true;
}

// ---- the server's notifications ----------------------------------------------------------------

bool CConfCtrlLogic::OnRefreshDovLstNotify(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    if (!IsInConf()) return true;
    UpdateDovLst();
    UpdateShowList();
    UpdateCtrlButtons();
    return true;
}

bool CConfCtrlLogic::OnItemSelViewNty(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    TWQSelViewNtfy notice{};
    CQemConfCtrlIF* qem = m_services.QemConfCtrl();
    if (qem == nullptr || qem->GetSelViewNtfy(notice) != 0) return true;
    if (notice.m_atSelView[0].m_wScreenIndx == 3) {
        UpdateDovLst();
        UpdateShowList();
    }
    return true;
}

bool CConfCtrlLogic::OnFreshConfMtStateNty(DuiLib::WPARAM wParam, DuiLib::LPARAM, bool&) {
    const TUrlMtListSnapshot list = ServerMtList();
    // An index outside the client's list names no endpoint.
    if (wParam >= list->size()) return true;
    const TUrlMtInfo& fresh = (*list)[wParam];
    for (size_t i = 0; i < m_vecShowMt.size(); ++i) {
        if (!(*m_vecShowMt[i] == fresh)) continue;
        // The row points at the fresh endpoint, whose list stays until the next rebuild.
        m_vecPinnedLists.push_back(list);
        m_vecShowMt[i] = &fresh;
        DuiLib::CControlUI* row = RowAt(static_cast<int>(i));
        if (row == nullptr) break;
        row->SetUserDataPtr(const_cast<TUrlMtInfo*>(&fresh));
        if (fresh.wOnline != 0) {
            if (static_cast<int32_t>(i) == m_nSelItem && m_bCtrlPower) {
                DoRowCase(row, nmCaseListSel);
            } else {
                DoRowCase(row, nmCaseListNoSel);
                if (m_ticks.IsTicked(fresh)) SetRowBkImage(row, kImgSelSlash);
            }
        }
        break;
    }
    return true;
}

bool CConfCtrlLogic::OnSetMuteDovRsp(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled) {
    // One body for mute and quiet.
    return OnSetQuietDovRsp(wParam, lParam, bHandled);
}

bool CConfCtrlLogic::OnSetQuietDovRsp(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    UpdateDovLst();
    return true;
}

bool CConfCtrlLogic::OnSpeakerNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled) {
    // One body for the speaker and the dual source.
    return OnItemDualNty(wParam, lParam, bHandled);
}

bool CConfCtrlLogic::OnItemDualNty(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    UpdateDovLst();
    UpdateShowList();
    return true;
}
