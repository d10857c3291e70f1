// The terminal's view of the roll call: its state (roller, list, called room, notices), the
// attendance of each room, the results of its roll-call operations, and the default roller
// taken from the conference's chair.
#include <algorithm>
#include <cstring>
#include <string>

#include "app/GbkField.h"
#include "duilib/ControlUI.h"
#include "duilib/ListUI.h"
#include "duilib/PaintManagerUI.h"
#include "protocol/qvxrecordutil.h"
#include "session/zelconfctrlif.h"
#include "ui/media/ConfRollLogic.h"
#include "ui/media/ConfRollServices.h"
#include "uiframe/AppFrame.h"
#include "uiframe/ControlFunctions.h"

namespace {

// Marks a missing endpoint id: no roller, no called room, or a row known only to the server.
constexpr uint16_t kNoEp = 0xFFFF;
// Upper bound for the counts read from the terminal's records, so a larger count does not lead
// past their arrays.
constexpr size_t kMaxIds = 64;

}  // namespace

void CConfRollLogic::SetRoller(const TDovInfo& room) {
    // Copies the record, so the caller may pass a pointer into a conference record that lives only
    // for its own call.
    m_tRoller = room;
    m_tRoller.m_achRoomName[sizeof m_tRoller.m_achRoomName - 1] = '\0';
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    AppFrame::SetControlText(GbkFieldText(m_tRoller.m_achRoomName), pm,
                             ConfRollName(nmCrLbRollerName));
    // Starting needs a roller, so the start box becomes usable once one is set.
    AppFrame::SetControlEnabled(true, pm, ConfRollName(nmCrCheckStartConfroll));
}

// The conference's chair becomes the roller while none is known.
void CConfRollLogic::TakeChairAsRoller() {
    // A roller already known is kept, so a chair notification does not replace the user's choice.
    if (m_tRoller.m_wEpID != kNoEp) return;
    TQemConfInfo conf;
    if (!GetConf(conf)) return;
    const std::string chair(QvxFieldText(conf.m_tChairAlias.m_abyAlias));
    if (chair.empty()) return;
    // The chair is known by alias only: the name gives an endpoint id and the id gives the room.
    // If no room is found the roller stays unset, and a later notification tries again.
    const TDovInfo* room = conf.FindDovByEpID(conf.FindEpIDByName(chair.c_str()));
    if (room == nullptr) return;
    SetRoller(*room);
    // The picker is closed, as the roller has just been settled without it.
    AppFrame::SetControlVisible(false, GetPaintManager(), ConfRollName(nmCrPageRollSelConfList));
}

bool CConfRollLogic::OnChairNty(DuiLib::WPARAM /*wParam*/, DuiLib::LPARAM /*lParam*/,
                                bool& /*bHandled*/) {
    TakeChairAsRoller();
    return false;
}

bool CConfRollLogic::OnRollStateNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled) {
    // Without a session the record stays as it was.
    (void)m_services.GetRollCallInfo(m_tRollCallInfo);
    TQemConfInfo conf;
    // Outside a conference the ids cannot be turned into rooms, so the rows are left as they are.
    if (!GetConf(conf)) {
        UpdateRollBtnState(true);
        return false;
    }
    const TWqRollCallList& list = m_tRollCallInfo.m_atRollCallMemList;
    if (list.m_wRollCaller == kNoEp) {
        // Only a stopped roll call forgets the roller, which then lets the chair take the place.
        // While one runs, a missing caller id leaves the known roller alone.
        if (m_tRollCallInfo.m_bStart == 0) m_tRoller = TDovInfo();
        TakeChairAsRoller();
    } else if (const TDovInfo* room = conf.FindDovByEpID(list.m_wRollCaller)) {
        SetRoller(*room);
    }

    // The list is rebuilt from nothing, so the call index is found again below and stays -1 if the
    // called room is not among the rows.
    m_nCallIndex = -1;
    m_vecRollList.clear();
    const size_t n = std::min<size_t>(list.m_wNum, kMaxIds);
    for (size_t i = 0; i < n; ++i) {
        const TDovInfo* room = conf.FindDovByEpID(list.m_awList[i]);
        if (room == nullptr) continue;
        TRollListItem item;
        item.m_wEpID = list.m_awList[i];
        const std::string_view name = QvxFieldText(room->m_achRoomName);
        // Cuts the name to the field less one byte; the item's zeroed array keeps the terminator.
        std::memcpy(item.m_achName, name.data(), std::min(name.size(), sizeof item.m_achName - 1));
        item.m_bOnline = room->m_bOnline != 0 ? 1 : 0;
        m_vecRollList.push_back(item);
        // The index counts rows kept, not entries read. With ids 7, 9 and 12, where 9 has no room
        // and 12 is called, the rows are 7 and 12 and the index is 1, not 2.
        if (list.m_wCallTarget != kNoEp && list.m_wCallTarget == item.m_wEpID)
            m_nCallIndex = static_cast<int32_t>(m_vecRollList.size()) - 1;
    }

    const std::wstring notice = RollNoticeText(static_cast<uint32_t>(m_tRollCallInfo.m_emRet));
    if (!notice.empty()) AddLog(notice);
    // Follows the terminal's state without an event, so this update does not start or stop a roll
    // call itself.
    SetStartChecked(m_tRollCallInfo.m_bStart != 0);
    if (m_tRollCallInfo.m_bStart != 0) {
        UpdateRollBtnState(false);
        AppFrame::SetControlEnabled(false, GetPaintManager(), ConfRollName(nmCrBtnAddRoller));
    } else {
        AppFrame::SetControlEnabled(true, GetPaintManager(), ConfRollName(nmCrBtnAddRoller));
    }
    // Comes after the rebuild, because it fills the attendance of the new items, which start at 0,
    // and then draws them.
    OnRolleeAttendStateNty(wParam, lParam, bHandled);

    DuiLib::CListUI* rows = RollList();
    if (m_nSelIndex != -1 && rows != nullptr) {
        DuiLib::CControlUI* row = rows->GetItemAt(m_nSelIndex);
        // The redraw made new rows, so if the selected row is also the called one its call
        // controls are shown at once, before the timer selects it again.
        if (row != nullptr && m_nSelIndex == m_nCallIndex) {
            if (DuiLib::CControlUI* c = InRow(row, nmCrBtnSelect)) c->SetVisible(false);
            if (DuiLib::CControlUI* c = InRow(row, nmCrRollCtrl)) c->SetVisible(true);
            if (DuiLib::CControlUI* c = InRow(row, nmCrCtrlPos)) c->SetVisible(false);
        }
        StartReselect();
    }
    return false;
}

bool CConfRollLogic::OnRolleeAttendStateNty(DuiLib::WPARAM /*wParam*/, DuiLib::LPARAM /*lParam*/,
                                            bool& /*bHandled*/) {
    TWqRollCallPresentStateMsg states;
    if (CZelConfCtrlIF* zel = m_services.ZelConfCtrl()) zel->GetRollCallPresentState(states);
    // Only the valid entries are read, and never more than the record holds.
    const size_t valid = std::min<size_t>(states.m_wValidNum, kMaxIds);
    // With no valid entries the rows keep the attendance they already had.
    if (valid != 0) {
        for (size_t i = 0; i < m_vecRollList.size(); ++i) {
            TRollListItem& item = m_vecRollList[i];
            // A row the terminal does not know (no endpoint id) matches no entry.
            if (item.m_wEpID == kNoEp) continue;
            const TWqRollCallPresentStateEpInfo* entry = nullptr;
            // The terminal's entries usually stand in list order, so the same place is tried
            // first. If a room was skipped the places differ: for ids 7, 9 and 12 without 9, row 1
            // holds 12 and entry 1 holds 9, so the scan below finds entry 2.
            if (i < valid && states.m_atEpState[i].m_wEpID == item.m_wEpID) {
                entry = &states.m_atEpState[i];
            } else {
                for (size_t k = 0; k < valid && entry == nullptr; ++k)
                    if (states.m_atEpState[k].m_wEpID == item.m_wEpID)
                        entry = &states.m_atEpState[k];
            }
            // A room without an entry keeps its state; it is not set back to none.
            if (entry == nullptr) continue;
            item.m_nState = entry->m_wEpState == em_RollCallPresentState_Ok       ? 1
                            : entry->m_wEpState == em_RollCallPresentState_Absent ? 2
                                                                                  : 0;
        }
    }
    ShowRollList(m_vecRollList);
    if (RollList() != nullptr && m_nSelIndex != -1) StartReselect();
    return false;
}

bool CConfRollLogic::OnRollStateInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam,
                                    bool& /*bHandled*/) {
    const std::wstring text = RollResultText(static_cast<uint32_t>(lParam));
    if (!text.empty()) AddLog(text);
    // The box follows wParam and not the result code, so it shows the reported state even when the
    // code has no text.
    SetStartChecked(wParam != 0);
    return false;
}

bool CConfRollLogic::OnRollNextInd(DuiLib::WPARAM /*wParam*/, DuiLib::LPARAM lParam,
                                   bool& /*bHandled*/) {
    const std::wstring text = RollResultText(static_cast<uint32_t>(lParam));
    if (!text.empty()) AddLog(text);
    return false;
}

bool CConfRollLogic::OnRollLstFixedInd(DuiLib::WPARAM wParam, DuiLib::LPARAM /*lParam*/,
                                       bool& /*bHandled*/) {
    // This message carries its result in wParam, unlike the two above, which use lParam.
    const std::wstring text = RollResultText(static_cast<uint32_t>(wParam));
    if (!text.empty()) AddLog(text);
    return false;
}
