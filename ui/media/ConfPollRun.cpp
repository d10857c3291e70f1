// The poll tab's start and stop of the server's chairman poll, the server's poll state, the
// terminal's own poll list with the page-by-page exchange that ends in its start, and the
// terminal's results.
#include <algorithm>
#include <cstring>
#include <string>

#include "app/GbkField.h"
#include "duilib/ComboUI.h"
#include "duilib/ControlUI.h"
#include "duilib/ListUI.h"
#include "duilib/OptionUI.h"
#include "duilib/PaintManagerUI.h"
#include "protocol/qvxrecordutil.h"
#include "serverclient/urlconfctrlif.h"
#include "session/qemconfctrlif.h"
#include "session/zelconfctrlif.h"
#include "ui/media/ConfPollLogic.h"
#include "ui/media/ConfPollServices.h"
#include "uiframe/AppFrame.h"
#include "uiframe/ControlFunctions.h"

namespace {

// Runs two polls that share one list control and one interval edit. For the server's poll, a click
// or the shortcut sends a start or a stop depending on the server's state, and the buttons,
// interval and rows change when OnCloudRefreshPoll reads that state again. For the terminal's
// list, SendPollListPage sends a page cut from m_vecSendPollList, OnPollListInd answers each
// acknowledgment with the next page, and once all ids are received it asks for the poll to start.
// m_vecDovPollList keeps the list last read from the controller, to which the send list returns
// after success or failure.
constexpr uint16_t kPollIdle = 0;
constexpr uint16_t kPollRunning = 1;
constexpr uint16_t kPollPaused = 2;
constexpr uint16_t kStopValue = 0;

constexpr wchar_t kBeginImage[] = L"res/confctrl/confpoll/beginpoll.png";
constexpr wchar_t kBeginPushed[] = L"res/confctrl/confpoll/beginpoll_select.png";
constexpr wchar_t kStopImage[] = L"res/confctrl/confpoll/stoppoll.png";
constexpr wchar_t kStopPushed[] = L"res/confctrl/confpoll/stoppoll_select.png";
constexpr wchar_t kPauseImage[] = L"res/confctrl/confpoll/pausepoll.png";
constexpr wchar_t kPausePushed[] = L"res/confctrl/confpoll/pausepoll_select.png";
constexpr wchar_t kRestartImage[] = L"res/confctrl/confpoll/restartpoll.png";
constexpr wchar_t kRestartPushed[] = L"res/confctrl/confpoll/restartpoll_select.png";

}  // namespace

// ---- start and stop ---------------------------------------------------------------------------

void CConfPollLogic::StartOrStopPoll() {
    TQemConfInfo conf;
    if (!GetConf(conf)) return;
    const TUrlPollInfo poll = ServerPoll();
    const TUrlConfMtId id = ConfMtId(conf);
    // Running and paused both lead to a stop. This comes before the checks below, so a poll can be
    // stopped whatever the edit and the list hold.
    if (poll.wState != kPollIdle) {
        // The server's poll notice turns the button; a lost request leaves the poll running.
        if (CUrlConfCtrlIF* url = m_services.ServerConfCtrl())
            (void)url->ChangeConfPoll(id, kStopValue, kServerPollMode);
        return;
    }
    const int interval = ReadInterval();
    // The nearest bound is written into the edit but nothing is started: 3 becomes 5, 8000 becomes
    // 7200, and the user has to press again.
    if (interval < kPollIntervalMin || interval > kPollIntervalMax) {
        m_services.ShowMessageBox(L"轮询间隔范围为5s-7200s");
        AppFrame::SetControlText(interval < kPollIntervalMin ? L"5" : L"7200", GetPaintManager(),
                                 ConfPollName(nmCpEdtPollInterval));
        return;
    }
    if (m_vecPollMt.empty()) {
        m_services.ShowMessageBox(L"请添加轮询终端，再开启轮询");
        return;
    }
    std::vector<std::string> members;
    members.reserve(m_vecPollMt.size());
    // Each id is read up to its terminator, so whatever fills m_vecPollMt must store ended texts,
    // as OnCloudRefreshPoll does with MtWithEndedTexts.
    for (const TUrlMtInfo& mt : m_vecPollMt) members.emplace_back(mt.achMtId);
    // The cast loses nothing, since the interval is at most 7200 here.
    m_services.StartConfPoll(id, kServerPollMode, 0, static_cast<uint16_t>(interval),
                             std::move(members));
}

bool CConfPollLogic::OnBtnCheckConfPoll(DuiLib::TNotifyUI& /*msg*/) {
    StartOrStopPoll();
    return true;
}

bool CConfPollLogic::OnShortCutPoll(DuiLib::WPARAM /*wParam*/, DuiLib::LPARAM /*lParam*/,
                                    bool& /*bHandled*/) {
    StartOrStopPoll();
    return true;
}

// ---- the server's poll state ------------------------------------------------------------------

bool CConfPollLogic::OnCloudRefreshPoll(DuiLib::WPARAM /*wParam*/, DuiLib::LPARAM /*lParam*/,
                                        bool& /*bHandled*/) {
    const TUrlPollInfo poll = ServerPoll();
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    DuiLib::CControlUI* c = Find(nmCpComboPollTime);
    auto* combo =
        c != nullptr ? static_cast<DuiLib::CComboUI*>(c->GetInterface(L"Combo")) : nullptr;
    if (poll.wState != kPollIdle) {
        AppFrame::SetControlText(std::to_wstring(poll.wKeepTime), pm,
                                 ConfPollName(nmCpEdtPollInterval));
        // The positions are those OnComboPollTime expects. A keep time of 45 matches no preset and
        // stays at 3, the custom entry.
        int item = 3;
        if (poll.wKeepTime == 15) item = 0;
        if (poll.wKeepTime == 30) item = 1;
        if (poll.wKeepTime == 60) item = 2;
        if (combo != nullptr) combo->SelectItem(item);
        AppFrame::SetOptionSelected(poll.wMode == kServerPollMode, pm,
                                    ConfPollName(nmCpCheckConfPollVoice));
    } else {
        // The idle default; the text and entry 1 of the combo both stand for 30 seconds and must
        // change together.
        AppFrame::SetControlText(L"30", pm, ConfPollName(nmCpEdtPollInterval));
        if (combo != nullptr) combo->SelectItem(1);
    }
    UpdatePollBtnState(poll);

    std::vector<std::string> members;
    if (CUrlConfCtrlIF* url = m_services.ServerConfCtrl()) members = url->GetPollMemberList();
    // The snapshot is held for the whole loop, which keeps the records behind the iterators alive.
    const TUrlMtListSnapshot mts = ServerMtList();
    m_vecCloudPollMt.clear();
    // The order comes from the server's member list, the details from its endpoints. A member with
    // no matching endpoint is dropped, so the result can be shorter than the member list.
    for (const std::string& member : members) {
        auto it = std::find_if(mts->begin(), mts->end(), [&](const TUrlMtInfo& mt) {
            return member == QvxFieldText(mt.achMtId);
        });
        if (it == mts->end()) continue;
        // The texts are compared and shown as C strings.
        m_vecCloudPollMt.push_back(MtWithEndedTexts(*it));
    }
    // The next start sends m_vecPollMt, so local changes not yet started are replaced by the
    // server's list here.
    m_vecPollMt = m_vecCloudPollMt;
    ShowCloudPollList();
    return true;
}

void CConfPollLogic::UpdatePollBtnState(const TUrlPollInfo& poll) {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    // The images change only when both buttons are found; the enabling below runs in either case.
    if (Find(nmCpBtnCheckPause) != nullptr && Find(nmCpBtnCheckConfPoll) != nullptr) {
        if (poll.wState == kPollRunning || poll.wState == kPollPaused) {
            AppFrame::SetControlVisible(true, pm, ConfPollName(nmCpPauseLayout));
            SetButtonImages(nmCpBtnCheckConfPoll, kStopImage, kStopPushed);
            if (poll.wState == kPollRunning) {
                SetButtonImages(nmCpBtnCheckPause, kPauseImage, kPausePushed);
            } else {
                SetButtonImages(nmCpBtnCheckPause, kRestartImage, kRestartPushed);
            }
        } else if (poll.wState == kPollIdle) {
            AppFrame::SetControlVisible(false, pm, ConfPollName(nmCpPauseLayout));
            SetButtonImages(nmCpBtnCheckConfPoll, kBeginImage, kBeginPushed);
        }
    }
    // A state other than the three known ones leaves the images alone but counts as busy here, so
    // the settings are locked.
    const bool bIdle = poll.wState == kPollIdle;
    for (EmConfPollName name :
         {nmCpBtnAddPoll, nmCpEdtPollInterval, nmCpComboPollTime, nmCpCheckConfPollVoice})
        AppFrame::SetControlEnabled(bIdle, pm, ConfPollName(name));
    AppFrame::SetControlEnabled(!bIdle, pm, ConfPollName(nmCpBtnCheckPause));
    if (bIdle) {
        // Moving needs a chosen row; -1 means there is none.
        if (m_nSelIndex != -1) EnablePollMoveBtns(true);
    } else {
        EnablePollMoveBtns(false);
        // Rooms cannot be added while a poll is active, so a picker left open is closed.
        AppFrame::SetControlVisible(false, pm, ConfPollName(nmCpPagePollSelConfList));
    }
}

void CConfPollLogic::ShowCloudPollList() {
    DuiLib::CListUI* list = PollList();
    if (list == nullptr) return;
    list->RemoveAll();
    const TUrlPollInfo poll = ServerPoll();
    int number = 1;
    for (const TUrlMtInfo& mt : m_vecCloudPollMt) {
        // The number advances even when a row could not be made, so the others keep their place in
        // the poll order.
        DuiLib::CControlUI* row = AddPollRow(list, GbkFieldText(mt.achAlias), number++);
        if (row == nullptr) continue;
        if (mt.wOnline == 0) row->SetAttribute(L"bkcolor", kPollOfflineColor);
        // Set after the offline colour so that it wins when the room being polled is offline. Both
        // ids are ended texts, by ServerPoll and MtWithEndedTexts, as strcmp requires.
        if (std::strcmp(mt.achMtId, poll.achCurMtId) == 0)
            row->SetAttribute(L"bkcolor", kPollCurrentColor);
    }
    // In OnCloudRefreshPoll this runs after UpdatePollBtnState, so the move buttons end up off
    // even if that call had enabled them.
    EnablePollMoveBtns(false);
}

bool CConfPollLogic::OnCloudStartPollRes(DuiLib::WPARAM wParam, DuiLib::LPARAM /*lParam*/,
                                         bool& /*bHandled*/) {
    // Success is not logged.
    if (wParam == 0) AddLog(L"开启会议轮询失败");
    return true;
}

// ---- the terminal's poll list -----------------------------------------------------------------

void CConfPollLogic::ShowDovPollList(const std::vector<uint16_t>& ids) {
    TQemConfInfo conf;
    const bool bInConf = GetConf(conf);
    if (DuiLib::CListUI* list = PollList()) {
        // The old rows go even outside a conference, which is how the resets empty the list.
        list->RemoveAll();
        if (bInConf) {
            for (size_t i = 0; i < ids.size(); ++i) {
                auto dov = std::find_if(conf.m_vecDovList.begin(), conf.m_vecDovList.end(),
                                        [&](const TDovInfo& d) { return d.m_wEpID == ids[i]; });
                // An id without a room gets no row, but the numbers still follow the position in
                // ids: for 5, 9, 7 with 9 unknown the rows read 1 and 3.
                if (dov == conf.m_vecDovList.end()) continue;
                DuiLib::CControlUI* row =
                    AddPollRow(list, GbkFieldText(dov->m_achRoomName), static_cast<int>(i) + 1);
                if (row != nullptr && dov->m_bOnline == 0)
                    row->SetAttribute(L"bkcolor", kPollOfflineColor);
            }
        }
    }
    if (bInConf) EnablePollMoveBtns(false);
}

bool CConfPollLogic::OnPollListNty(DuiLib::WPARAM wParam, DuiLib::LPARAM /*lParam*/,
                                   bool& /*bHandled*/) {
    // Cleared first, so that without a controller the list ends up empty and not stale.
    m_vecDovPollList.clear();
    // A copy of the controller's record: it always answers 0.
    if (CQemConfCtrlIF* qem = m_services.QemConfCtrl()) (void)qem->GetPollList(m_vecDovPollList);
    ShowDovPollList(m_vecDovPollList);
    // While the user has changes pending, the send list is kept; otherwise it follows the
    // terminal.
    if (!m_bListModified) m_vecSendPollList = m_vecDovPollList;
    // The rows were made again, so the old index no longer names the chosen room.
    m_nSelIndex = -1;
    AppFrame::SetControlText(std::to_wstring(static_cast<uint32_t>(wParam)), GetPaintManager(),
                             ConfPollName(nmCpEdtPollInterval));
    return true;
}

// The acknowledgment is the bus's copy, read here and not kept.
bool CConfPollLogic::OnPollListInd(DuiLib::WPARAM /*wParam*/, DuiLib::LPARAM lParam,
                                   bool& /*bHandled*/) {
    if (lParam == 0) return true;
    TWqPollListInd ind{};
    // lParam must point to a whole TWqPollListInd, as its full size is read.
    std::memcpy(&ind, reinterpret_cast<const void*>(lParam), sizeof ind);
    // The first acknowledgment of an exchange supplies the flag that the following pages carry;
    // later ones leave it unchanged.
    if (m_bFirstAck) {
        m_bFirstAck = false;
        m_dwPollListFlag = ind.m_nFlag;
    }
    // A refusal ends the exchange: the pending changes are dropped, the terminal's last list is
    // shown again, and the flag is reset for a new first acknowledgment.
    if (ind.m_wRet != 0) {
        AddLog(L"列表更新失败,请稍后再试");
        m_vecSendPollList = m_vecDovPollList;
        m_bListModified = false;
        ShowDovPollList(m_vecDovPollList);
        m_nSelIndex = -1;
        m_bFirstAck = true;
        m_dwPollListFlag = 0;
        return true;
    }
    const size_t received = ind.m_wCurRcvNum;
    // The count is the total received so far, not that of one page. With 150 ids the pages start
    // at 0, 64 and 128, and acknowledgments of 64 and 128 ask for more while 150 ends the
    // exchange.
    if (received == m_vecSendPollList.size()) {
        m_vecSendPollList = m_vecDovPollList;
        m_bListModified = false;
        m_bFirstAck = true;
        m_dwPollListFlag = 0;
        if (InConf()) {
            CZelConfCtrlIF* zel = m_services.ZelConfCtrl();
            // The terminal now has the whole list, so the poll may start. A missing controller is
            // logged like a request that failed to go out.
            if (zel == nullptr || zel->SetPoll(1) != 0) AddLog(L"保存会议轮询设置请求发送失败");
        } else {
            m_services.ShowMessageBox(L"不在会议中，不可进行此操作");
        }
        return true;
    }
    m_nSelIndex = -1;
    m_bListModified = false;
    // The count received is also the offset of the next page. A count beyond the list's size sends
    // nothing.
    if (received < m_vecSendPollList.size()) SendPollListPage(received);
    return true;
}

void CConfPollLogic::SendPollListPage(size_t from) {
    if (m_vecSendPollList.empty()) {
        m_services.ShowMessageBox(L"请先添加会议轮询列表");
        return;
    }
    TQemConfInfo conf;
    if (!GetConf(conf)) return;
    // Read again for each page, so an edit made between pages goes out with the later ones, and
    // one out of range stops the sending here.
    const int interval = ReadInterval();
    if (interval < kPollIntervalMin || interval > kPollIntervalMax) {
        m_services.ShowMessageBox(L"轮询间隔为 5 ~ 7200 间的整数");
        return;
    }
    // Keeps the unsigned subtraction below from wrapping round.
    if (from >= m_vecSendPollList.size()) return;
    // Zeroed, so the unused places of a short last page hold 0.
    TWqPollListNtfy page{};
    page.m_wConfID = conf.m_wConfID;
    page.m_nFlag = m_dwPollListFlag;
    page.m_wInterval = static_cast<uint16_t>(interval);
    // Capped at what the 16-bit field can hold.
    page.m_wTotalNum = static_cast<uint16_t>(std::min<size_t>(m_vecSendPollList.size(), 0xFFFF));
    // A full page or the rest: with 150 ids and from at 128 this is 22. The page's array must have
    // room for kPollPageIds ids.
    const size_t count = std::min(kPollPageIds, m_vecSendPollList.size() - from);
    page.m_wCurNum = static_cast<uint16_t>(count);
    std::copy_n(m_vecSendPollList.begin() + static_cast<std::ptrdiff_t>(from), count,
                page.m_awList);
    // The terminal's notice updates the page; a lost post changes nothing here.
    if (CQemConfCtrlIF* qem = m_services.QemConfCtrl()) (void)qem->UpdatePollList(&page);
}

// ---- the terminal's results -------------------------------------------------------------------

bool CConfPollLogic::OnStartPollRsp(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam,
                                    bool& /*bHandled*/) {
    const auto result = static_cast<uint32_t>(lParam);
    if (result == 0) return true;
    // wParam tells a start from a stop. Result 3 appends the reason for insufficient resources; a
    // code above 8 leaves the plain message.
    AddLog(std::wstring(wParam != 0 ? L"开启轮询失败" : L"关闭轮询失败") + PollFailReason(result));
    return true;
}

bool CConfPollLogic::OnPollPauseInd(DuiLib::WPARAM wParam, DuiLib::LPARAM /*lParam*/,
                                    bool& /*bHandled*/) {
    const auto result = static_cast<uint32_t>(wParam);
    if (Find(nmCpBtnCheckPause) == nullptr || result == 0) return true;
    AddLog(std::wstring(m_bPauseRequested ? L"暂停轮询失败" : L"恢复轮询失败") +
           PollFailReason(result));
    TWqPollStat stat{};
    stat.m_wConfID = 0xFFFF;
    // Stop is the default, so without a controller the button shows the restart image.
    stat.m_emStat = EmPollStat_Stop;
    // A copy of the controller's record: it always answers 0.
    if (CQemConfCtrlIF* qem = m_services.QemConfCtrl()) (void)qem->GetPollStat(stat);
    // The image follows the state the terminal reports, not the request: after a failed pause of a
    // running poll the button still offers the pause.
    if (stat.m_emStat == EmPollStat_Start) {
        SetButtonImages(nmCpBtnCheckPause, kPauseImage, kPausePushed);
    } else {
        SetButtonImages(nmCpBtnCheckPause, kRestartImage, kRestartPushed);
    }
    return true;
}
