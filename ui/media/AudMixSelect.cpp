// The discussion tab: the selection page (candidates, search, check boxes, select all), adding
// and replacing rooms, removing members, the list operation of a running discussion and its
// result.
#include <algorithm>
#include <iterator>

#include "app/GbkField.h"
#include "app/HZPYSearch.h"
#include "app/RecordOrder.h"
#include "duilib/ControlUI.h"
#include "duilib/ListUI.h"
#include "duilib/OptionUI.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/TouchListUI.h"
#include "session/qemconfctrlif.h"
#include "ui/media/MediaEntryKeys.h"
#include "ui/media/AudMixLogic.h"
#include "ui/media/MediaListEdit.h"
#include "ui/media/AudMixServices.h"
#include "uiframe/AppFrame.h"
#include "uiframe/ControlFunctions.h"
#include "win32/codepage.h"

namespace {

constexpr uint16_t kNoEp = 0xFFFF;
constexpr uint32_t kEpTypeServer = 2;    // the conference server
constexpr uint32_t kEpTypeMcu = 5;       // an H.323 MCU
constexpr uint32_t kEpTypeRoom = 1;      // the telepresence room: no case
constexpr uint32_t kEpTypeGateway = 7;   // "caseMonitor"
constexpr uint32_t kEpTypeRecorder = 8;  // "caseStudio"
constexpr wchar_t kImgSel[] = L"res\\list\\item_sel.png";
constexpr wchar_t kImgNormal[] = L"res\\list\\item_normal.png";

bool IsCandidate(const TDovInfo& dov) {
    const auto type = static_cast<uint32_t>(dov.m_emEpType);
    return dov.m_bOnline != 0 && type != kEpTypeServer && type != kEpTypeMcu;
}

// The failure text of one id of a list result; empty for a failure that has none.
const wchar_t* ListOprFailText(EmDisListOprType type, uint32_t ret) {
    if (type == em_DisListOpr_Del) return ret == 7 ? L"删除会议讨论失败" : L"";
    switch (ret) {
        case 1:
            return L"添加会议讨论失败：会场无效";
        case 2:
            return L"添加会议讨论失败：屏数不足";
        case 3:
            return L"添加会议讨论失败：调码流出错";
        case 4:
            return L"添加会议讨论失败：级联间宽带不足";
        case 5:
            return L"添加会议讨论失败：给下级会场分配下传音频通道失败";
        case 6:
            return L"添加会议讨论失败：会议讨论通道不足";
        default:
            return L"添加会议讨论失败";
    }
}

DuiLib::COptionUI* AsOption(DuiLib::CControlUI* c) {
    return c != nullptr ? static_cast<DuiLib::COptionUI*>(c->GetInterface(L"Option")) : nullptr;
}

}  // namespace

// ---- candidates -------------------------------------------------------------------------------

void CAudMixLogic::BindCandidateRow(DuiLib::CControlUI* row, int entry) {
    std::vector<TDovInfo>& shown = m_bSearching ? m_vecSearchResult : m_vecCandidate;
    if (entry < 0 || static_cast<size_t>(entry) >= shown.size()) return;
    TDovInfo& dov = shown[static_cast<size_t>(entry)];
    AppFrame::SetControlText(GbkFieldText(dov.m_achRoomName), GetPaintManager(),
                             AudMixName(nmAmConfDovName), row);
    const auto type = static_cast<uint32_t>(dov.m_emEpType);
    if (type == kEpTypeGateway) {
        DoRowCase(row, nmAmCaseMonitor);
    } else if (type == kEpTypeRecorder) {
        DoRowCase(row, nmAmCaseStudio);
    } else if (type != kEpTypeRoom) {
        DoRowCase(row, nmAmCaseOrdinary);
    }
    row->SetUserData(DovEntryKey(dov));
    ShowRowChecked(GetPaintManager(), row, AudMixName(nmAmBtnConfDovSel), IsCandidateChecked(dov));
}

bool CAudMixLogic::IsCandidateChecked(const TDovInfo& dov) const {
    return m_ticks.IsTicked(dov);
}

namespace {

// A room's key in the list: its endpoint, kind and name.
std::string CandidateKey(const TDovInfo& dov) {
    return std::to_string(dov.m_wEpID) + '\0' +
           std::to_string(static_cast<uint32_t>(dov.m_emEpType)) + '\0' +
           std::string(QvxFieldText(dov.m_achRoomName));
}

}  // namespace

void CAudMixLogic::ShowCandidates(bool bKeepPlace) {
    DuiLib::CTouchListUI* list = CandidateList();
    if (list == nullptr) return;
    if (m_pCandidateRows == nullptr)
        m_pCandidateRows = MakePickerRows(
            AudMixName(nmAmConfDovListItem),
            [this](DuiLib::CControlUI* row, int entry) { BindCandidateRow(row, entry); },
            [this](int entry) {
                const std::vector<TDovInfo>& shown =
                    m_bSearching ? m_vecSearchResult : m_vecCandidate;
                return CandidateKey(shown[static_cast<size_t>(entry)]);
            });
    const int n = static_cast<int>(m_bSearching ? m_vecSearchResult.size() : m_vecCandidate.size());
    std::wstring choice;
    if (m_bSearching)
        if (DuiLib::CControlUI* edit = Find(nmAmEdtConfSearch)) choice = edit->GetText();
    const DuiLib::EmBoundKeep keep = m_candidatePlace.Next(std::move(choice), *m_pCandidateRows, n);
    m_ticks.ShowEntries(m_bSearching ? m_vecSearchResult : m_vecCandidate);
    list->SetBoundRows(m_pCandidateRows.get(), n, bKeepPlace ? keep : DuiLib::EmBoundKeep::nothing);
    ShowTicks();
}

void CAudMixLogic::UpdateSelRoomList() {
    // A new choice: the page opens or is reset.
    m_ticks.DropAll();
    SortDovsByPinyin(m_vecCandidate);
    (void)m_ticks.SetSource(m_vecCandidate);
    ShowCandidates();
}

bool CAudMixLogic::OnRefreshDovList(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled) {
    if (!InConf()) return false;
    // A hidden picker's rows are made when it is seen again.
    if (m_candidatesDue.SeenElseDue(GetPaintManager())) RefreshCandidates();
    // Only the redraw is wanted; the notice itself was handled above.
    (void)RefreshAudMixList(wParam, lParam, bHandled);
    return false;
}

void CAudMixLogic::FetchCandidates() {
    m_candidatesDue.Clear();
    std::vector<TDovInfo> fresh;
    // Read where the terminal session keeps them: only the candidates are copied.
    (void)ReadConf([&](const TQemConfInfo& conf) {
        std::copy_if(conf.m_vecDovList.begin(), conf.m_vecDovList.end(), std::back_inserter(fresh),
                     IsCandidate);
    });
    SortDovsByPinyin(fresh);
    m_vecCandidate = std::move(fresh);
    // A tick stays with its room while the conference lists it.
    (void)m_ticks.SetSource(m_vecCandidate);
}

void CAudMixLogic::RefreshCandidates() {
    // The operator keeps the place, the search and the ticks of the rooms still listed while the
    // rooms change; a tick belongs to its room, never to a row.
    FetchCandidates();
    if (m_bSearching) {
        m_vecSearchResult.clear();
        if (DuiLib::CControlUI* edit = Find(nmAmEdtConfSearch))
            ListMatches(edit->GetText(), m_vecCandidate, m_searchKeys, m_vecSearchResult);
    }
    ShowCandidates(true);
}

// ---- the selection page -----------------------------------------------------------------------

bool CAudMixLogic::OnBtnAddConf(DuiLib::TNotifyUI& /*msg*/) {
    // The rooms a notice left out of date are read now.
    if (m_candidatesDue.Due()) FetchCandidates();
    UpdateSelRoomList();
    m_bReplaceMode = false;
    ResetSearch();
    AppFrame::SetControlVisible(true, GetPaintManager(), AudMixName(nmAmPageDiscSelConfList));
    return true;
}

bool CAudMixLogic::OnBtnChangeConf(DuiLib::TNotifyUI& msg) {
    // The member of the button's own row.
    const int place = RowPlaceOf(msg.pSender);
    if (place < 0) return true;
    if (m_candidatesDue.Due()) FetchCandidates();
    UpdateSelRoomList();
    m_nReplaceIndex = kDiscussPageRows * m_wCurPage + place;
    m_bReplaceMode = true;
    AppFrame::SetControlVisible(true, GetPaintManager(), AudMixName(nmAmPageDiscSelConfList));
    return true;
}

bool CAudMixLogic::OnBtnSelCancel(DuiLib::TNotifyUI& /*msg*/) {
    AppFrame::SetControlVisible(false, GetPaintManager(), AudMixName(nmAmPageDiscSelConfList));
    m_ticks.DropAll();
    ShowTicks();
    return true;
}

bool CAudMixLogic::OnSearchEditChange(DuiLib::TNotifyUI& /*msg*/) {
    DuiLib::CControlUI* edit = Find(nmAmEdtConfSearch);
    if (edit == nullptr) return false;
    m_vecSearchResult.clear();
    const std::wstring text = edit->GetText();
    // A search typed or cleared keeps the ticks; the rows in view follow it.
    if (text.empty()) {
        m_bSearching = false;
        ShowCandidates();
        return false;
    }
    m_bSearching = true;
    // The rooms' names are prepared once per list, the text once per keystroke.
    ListMatches(text, m_vecCandidate, m_searchKeys, m_vecSearchResult);
    ShowCandidates();
    return false;
}

bool CAudMixLogic::OnCheckConfItem(DuiLib::TNotifyUI& msg) {
    DuiLib::CControlUI* row = msg.pSender != nullptr ? msg.pSender->GetParent() : nullptr;
    DuiLib::CControlUI* owner = row != nullptr ? row->GetParent() : nullptr;
    if (owner == nullptr || owner->GetName() != AudMixName(nmAmOnlinDovConfList)) return false;
    DuiLib::COptionUI* box = AsOption(msg.pSender);
    if (box == nullptr) return true;
    // The room by the key its row was bound with, among the rooms shown now.
    const TDovInfo* dov = EntryOfCheckedRow(m_bSearching ? m_vecSearchResult : m_vecCandidate, *row,
                                            *box, DovEntryKey, m_services);
    if (dov == nullptr) return true;
    if (box->IsSelected()) {
        if (auto* list = static_cast<DuiLib::CTouchListUI*>(owner->GetInterface(L"TouchList")))
            list->SelectItem(-1);
        row->SetBkImage(kImgSel);
    } else {
        row->SetBkImage(kImgNormal);
    }
    (void)m_ticks.SetTicked(*dov, box->IsSelected());
    ShowTicks();
    return true;
}

bool CAudMixLogic::OnBtnSelAll(DuiLib::TNotifyUI& /*msg*/) {
    DuiLib::CTouchListUI* list = CandidateList();
    if (list == nullptr) return false;
    PressSelAllTicks(GetPaintManager(), list, AudMixName(nmAmBtnSelAll), AudMixName(nmAmBtnSelOK),
                     m_ticks, m_bSelAll);
    return true;
}

bool CAudMixLogic::OnBtnSelRoomOK(DuiLib::TNotifyUI& /*msg*/) {
    // The rooms ticked in view, in the order they were ticked; a tick the search hides is not
    // taken.
    const std::vector<TDovInfo> checked = m_ticks.TicksInView();
    if (checked.empty()) {
        m_services.ShowMessageBox(m_bReplaceMode ? L"请选择替换的会场" : L"请选择添加的会场");
        return true;
    }
    auto isMember = [this](uint16_t id) {
        return std::any_of(m_vecMember.begin(), m_vecMember.end(),
                           [id](const TDiscussMember& m) { return m.m_wEpId == id; });
    };
    if (m_bReplaceMode) {
        if (checked.size() > 1) {
            m_services.ShowMessageBox(L"替换的会场不能多选");
            return true;
        }
        if (isMember(checked.front().m_wEpID)) {
            m_services.ShowMessageBox(L"要替换的会场已在列表中，请重新选择");
            return true;
        }
    }
    DuiLib::COptionUI* start = AsOption(Find(nmAmCheckStartDicsuss));
    if (start == nullptr) return true;
    const bool bRunning = start->IsSelected();

    if (m_bReplaceMode) {
        if (m_nReplaceIndex >= 0 && m_nReplaceIndex < static_cast<int>(m_vecMember.size())) {
            const TDovInfo& dov = checked.front();
            TDiscussMember& m = m_vecMember[static_cast<size_t>(m_nReplaceIndex)];
            m.m_strName = GbkFieldText(dov.m_achRoomName);
            m.m_wEpId = dov.m_wEpID;
            m.m_bSpeaker = dov.m_bIsSpeaker != 0;
            m.m_wScreenNum = dov.m_wSpeakerNum;
        }
        // A refusal is logged there; the page keeps its list.
        (void)UpdateAudMixLst();
        m_bReplaceMode = false;
        m_nReplaceIndex = -1;
    } else {
        int total = m_nScreenTotal;
        std::vector<const TDovInfo*> added;
        for (const TDovInfo& dov : checked) {
            if (isMember(dov.m_wEpID)) continue;
            added.push_back(&dov);
            total += dov.m_wSpeakerNum;
        }
        if (bRunning) {
            if (!added.empty()) {
                TDiscussListOpr opr{};
                for (const TDovInfo* dov : added) {
                    if (opr.m_wNum >= kDiscussMaxIds) break;
                    opr.m_awEpId[opr.m_wNum++] = dov->m_wEpID;
                }
                opr.m_emOprType = em_DisListOpr_Add;
                TQemConfInfo conf;
                if (!GetConf(conf)) return true;
                opr.m_wConfId = conf.m_wConfID;
                // A refusal is logged there; the page keeps its list.
                (void)SendDiscussListOpr(opr);
            }
        } else {
            for (const TDovInfo* dov : added) {
                TDiscussMember m = MemberOf(*dov, kNoEp);
                m.m_bSpeaker = dov->m_bIsSpeaker != 0;
                m_vecMember.push_back(m);
            }
            // Every room added is sent, those that report no screens too (they change no
            // total, but the terminal would never hear of them). A refusal is logged there; the
            // page keeps its list.
            if (!added.empty()) (void)UpdateAudMixLst();
        }
        if (total > kDiscussMaxScreens)
            m_services.ShowMessageBox(L"超过27个屏的部分，将不会添加到会议讨论");
    }
    AppFrame::SetControlVisible(false, GetPaintManager(), AudMixName(nmAmPageDiscSelConfList));
    m_ticks.DropAll();
    ShowTicks();
    return true;
}

// ---- removing a member ------------------------------------------------------------------------

bool CAudMixLogic::OnBtnDelDisc(DuiLib::TNotifyUI& msg) {
    if (m_bDelPending || msg.pSender == nullptr) return true;
    const auto wEpId = static_cast<uint16_t>(msg.pSender->GetTag());
    // The member of the button's own row.
    const int place = RowPlaceOf(msg.pSender);
    const int pos = place >= 0 ? kDiscussPageRows * m_wCurPage + place : -1;
    DuiLib::COptionUI* start = AsOption(Find(nmAmCheckStartDicsuss));
    if (start == nullptr || wEpId == kNoEp) return true;
    if (start->IsSelected()) {
        TQemConfInfo conf;
        if (!GetConf(conf)) return true;
        TDiscussListOpr opr{};
        opr.m_wConfId = conf.m_wConfID;
        opr.m_wNum = 1;
        opr.m_awEpId[0] = wEpId;
        opr.m_emOprType = em_DisListOpr_Del;
        // Pending only once the removal went out; its result (or a notice) clears it.
        m_bDelPending = SendDiscussListOpr(opr);
        return true;
    }
    if (m_vecMember.empty()) return true;
    if (pos >= 0 && pos < static_cast<int>(m_vecMember.size()))
        m_vecMember.erase(m_vecMember.begin() + pos);
    // Pending only once the list went out; the terminal's notice clears it.
    m_bDelPending = UpdateAudMixLst() && InConf();
    return true;
}

// ---- list operations --------------------------------------------------------------------------

bool CAudMixLogic::SendDiscussListOpr(const TDiscussListOpr& opr) {
    if (!InConf()) return false;
    CQemConfCtrlIF* qem = m_services.QemConfCtrl();
    if (qem == nullptr || qem->AudMixDisListOpr(&opr) != 0) {
        AddLog(L"设置会议讨论失败");
        return false;
    }
    return true;
}

bool CAudMixLogic::OnAudMixDisListOprInd(DuiLib::WPARAM /*wParam*/, DuiLib::LPARAM /*lParam*/,
                                         bool& /*bHandled*/) {
    // The removal (if any) is answered.
    m_bDelPending = false;
    CQemConfCtrlIF* qem = m_services.QemConfCtrl();
    if (qem == nullptr) return true;
    TDiscussListOpr opr{};
    // A copy of the controller's record: it always answers 0.
    (void)qem->GetDiscussList(opr);
    TQemConfInfo conf;
    const bool bInConf = GetConf(conf);
    bool bReported = false;
    // The count comes from the terminal: never more than the record holds.
    const size_t num = std::min<size_t>(opr.m_wNum, kDiscussMaxIds);
    for (size_t i = 0; i < num; ++i) {
        const auto ret = static_cast<uint32_t>(opr.m_aemRet[i]);
        if (ret != 0) {
            if (!bReported) {
                const std::wstring text = ListOprFailText(opr.m_emOprType, ret);
                if (!text.empty()) AddLog(text);
                bReported = true;
            }
            continue;
        }
        // A room the conference no longer lists is skipped; the pages are rebuilt below.
        const TDovInfo* dov = bInConf ? conf.FindDovByEpID(opr.m_awEpId[i]) : nullptr;
        if (dov == nullptr) continue;
        if (opr.m_emOprType == em_DisListOpr_Add) {
            m_vecMember.push_back(MemberOf(*dov, conf.m_wSpeaker));
        } else if (opr.m_emOprType == em_DisListOpr_Del) {
            auto it =
                std::find_if(m_vecMember.begin(), m_vecMember.end(),
                             [&](const TDiscussMember& m) { return m.m_wEpId == dov->m_wEpID; });
            if (it != m_vecMember.end()) m_vecMember.erase(it);
        }
    }
    // Without the tab or a conference there are no pages to rebuild; nothing else follows.
    (void)UpdateDiscussLst();
    return true;
}
