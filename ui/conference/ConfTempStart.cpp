// The template call page's one-touch start: the call of a template's alias, the notice, and the
// outcomes (the room in the conference, the call's end, the 35 s time-out).
#include <cstring>

#include "app/EntryKey.h"
#include "duilib/ControlUI.h"
#include "duilib/ListUI.h"
#include "ui/conference/ConfStartNotice.h"
#include "ui/conference/ConfTempLogic.h"
#include "ui/conference/ConfTempServices.h"
#include "uiframe/ControlFunctions.h"
#include "win32/window.h"

namespace {

constexpr wchar_t kInConf[] = L"已经在会议中";
constexpr wchar_t kRoomOffline[] = L"开启会议失败：本地会场不在线";
constexpr wchar_t kStartFailed[] = L"模板会议开启失败，请稍后再试";
constexpr wchar_t kTempGone[] = L"该模板已不存在";
// The emState value that refuses a new start in OnBtnTmpCall and completes a pending one in
// OnConfStateNotify.
constexpr int32_t kCallConnected = 2;

// Selects the list row that holds the control.
void SelectRowOf(DuiLib::CControlUI* control) {
    // Climbs from the control itself through its parents; the first one that offers the ListItem
    // interface is the row, and the climb ends there even if that row has no owner list.
    for (DuiLib::CControlUI* c = control; c != nullptr; c = c->GetParent()) {
        auto* item = static_cast<DuiLib::IListItemUI*>(c->GetInterface(L"ListItem"));
        if (item == nullptr) continue;
        if (DuiLib::IListOwnerUI* owner = item->GetOwner()) owner->SelectItem(item->GetIndex());
        return;
    }
}

}  // namespace

// The empty text for 0 and 1 makes OnHungupConfInd leave the tip unchanged. Codes without a case
// of their own, such as 7, 8 or 11, get the general failure text.
std::wstring ConfTempHangupText(win32::WPARAM reason) {
    switch (reason) {
        case 0:
        case 1:
            return {};
        case 2:
        case 12:
            return L"对端不在线";
        case 3:
            return L"已达到会场最大接入数";
        case 4:
            return L"对端不存在";
        case 5:
            return L"对端忙";
        case 6:
            return L"本地原因";
        case 9:
            return L"对端拒绝";
        case 10:
            return L"会议结束：对端挂断";
        case 13:
            return L"会议结束";
        case 14:
            return L"接入模块掉线";
        case 15:
            return L"会议已存在";
        default:
            return L"呼叫失败";
    }
}

bool CConfTempLogic::OnBtnTmpCall(DuiLib::TNotifyUI& msg) {
    if (msg.pSender == nullptr) return false;
    // The template by the key its button keeps, among the templates listed now.
    const TWQAlias* pAlias =
        FindEntryByKey(m_vecShowTemp, msg.pSender->GetUserData(), TempAliasKey);
    if (pAlias == nullptr) {
        m_services.ShowMessageBox(kTempGone);
        return true;
    }
    // Works on a copy because pAlias points into m_vecShowTemp, and a rebuild of the shown list
    // would leave it dangling. Only the type and the alias bytes are filled, the two fields
    // MakeCall reads.
    TWQAlias alias{};
    alias.m_byType = pAlias->m_byType;
    std::memcpy(alias.m_abyAlias, pAlias->m_abyAlias, sizeof alias.m_abyAlias);
    SelectRowOf(msg.pSender);

    TWQDovConfStatus status{};
    m_services.GetConfStatus(status);
    if (status.emState == kCallConnected) {
        m_services.AddMsg(kInConf);
        return false;
    }
    TWQDovInfo room{};
    m_services.GetDovInfo(room);
    // GetDovInfo leaves the record zeroed when none can be had, so an empty name also stops the
    // start in that case.
    if (room.m_achRoomName[0] == '\0') {
        m_services.ShowMessageBox(kRoomOffline);
        return false;
    }
    if (m_services.MakeCall(alias) == 0) {
        // State 1 is what lets OnConfStateNotify treat a later connection as the outcome of this
        // start; it is set only once the call was accepted with 0.
        m_services.SetCallState(1);
        AppFrame::SetControlVisible(true, GetPaintManager(), ConfTempName(nmConfTempNotice));
        StartTimer(g_nConfTempCallTimer, kConfTempStartTimeoutMs);
    }
    return true;
}

bool CConfTempLogic::OnBtnNoticeBack(DuiLib::TNotifyUI& /*msg*/) {
    // The leading :: selects the free function; without it the name would resolve to this member.
    return ::OnBtnNoticeBack(GetPaintManager());
}

bool CConfTempLogic::OnConfStateNotify(DuiLib::WPARAM /*wParam*/, DuiLib::LPARAM /*lParam*/,
                                       bool& /*bHandled*/) {
    TWQDovConfStatus status{};
    m_services.GetConfStatus(status);
    if (status.emState != kCallConnected) return false;
    const int32_t nCallState = m_services.GetCallState();
    // 1 is the state set by OnBtnTmpCall and 2 the one set below, so a repeated notice passes
    // again, but then finds the timer id already 0 and skips the kill.
    if (nCallState != 1 && nCallState != 2) return false;
    AppFrame::SetControlVisible(false, GetPaintManager(), ConfTempName(nmConfTempNotice));
    m_services.SlideWindowLeft(ConfTempName(nmConfTempDlg), false);
    m_services.SetCallState(2);
    if (g_nConfTempCallTimer != 0) {
        // Left running, the timer would report a failed start for a conference the room has
        // already joined.
        win32::KillTimer(nullptr, g_nConfTempCallTimer);
        g_nConfTempCallTimer = 0;
    }
    // Opens the management case only while this page is the one to go back to; clearing the name
    // keeps a repeated notice from switching again.
    if (m_services.GetCurBackName() == ConfTempName(nmConfTempDlg)) {
        m_services.DoCase(L"zel", L"caseShowDovManage");
        m_services.SetCurBackName(L"");
    }
    return false;
}

bool CConfTempLogic::OnHungupConfInd(DuiLib::WPARAM wParam, DuiLib::LPARAM /*lParam*/,
                                     bool& /*bHandled*/) {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    const std::wstring text = ConfTempHangupText(wParam);
    DuiLib::CControlUI* tip = AppFrame::FindControl(pm, ConfTempName(nmConfTempTip));
    // The reason is written only while the tip is on screen: reason 5 then shows "对端忙", while
    // reason 0 changes nothing. The notice is not hidden here, so the operator can read the text.
    if (tip != nullptr && tip->IsVisible() && !text.empty()) tip->SetText(text);
    // Stopped whatever the reason, since the time-out would otherwise overwrite the text just
    // shown with the general start failure.
    if (g_nConfTempCallTimer != 0) {
        win32::KillTimer(nullptr, g_nConfTempCallTimer);
        g_nConfTempCallTimer = 0;
    }
    return true;
}

void CConfTempLogic::OnStartConfTimeout() {
    DuiLib::CControlUI* tip = AppFrame::FindControl(GetPaintManager(), ConfTempName(nmConfTempTip));
    if (tip != nullptr && tip->IsVisible()) tip->SetText(kStartFailed);
    // Logged even when the tip is missing or hidden, so the failed start still leaves a message.
    m_services.AddMsg(kStartFailed);
}
