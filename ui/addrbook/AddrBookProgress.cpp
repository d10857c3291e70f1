// The call page's progress: the notice, the call watchdog, and the outcomes that end a call
// (the conference state, the hang-up reason, the server's join answer).
#include "app/MainFrameLogic.h"
#include "app/PageLinks.h"
#include "app/UIDataMgr.h"
#include "app/WindowNames.h"
#include "duilib/ControlUI.h"
#include "duilib/PaintManagerUI.h"
#include "serverclient/urlevents.h"
#include "serverclient/urlpressnotices.h"
#include "ui/addrbook/AddrBookLogic.h"
#include "ui/addrbook/AddrBookServices.h"
#include "uiframe/ControlFunctions.h"

namespace {

struct TReasonText {
    uint32_t dwReason;
    const wchar_t* szText;
};

// The end of a call by its reason (EmDovCallReason); any reason not listed is a failure.
constexpr TReasonText kReasonTexts[] = {
    {0, L""},
    {1, L""},
    {2, L"对端不在线"},
    {12, L"对端不在线"},
    {3, L"已达到会场最大接入数"},
    {4, L"对端不存在"},
    {5, L"对端忙"},
    {6, L"本地原因"},
    {9, L"对端拒绝"},
    {10, L"会议结束：对端挂断"},
    {13, L"会议结束"},
    {14, L"接入模块掉线"},
    {15, L"会议已存在"},
    {18, L"秘钥错误"},
};
constexpr wchar_t kReasonOther[] = L"呼叫失败";
constexpr uint32_t kReasonPeerHungUp = 10;

}  // namespace

std::wstring AddrCallReasonText(uint32_t dwReason) {
    for (const TReasonText& r : kReasonTexts)
        if (r.dwReason == dwReason) return r.szText;
    return kReasonOther;
}

void CAddrBookLogic::HideNotice() {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    AppFrame::SetControlVisible(false, pm, kPageNotice);
    AppFrame::SetControlText(kAddrCalling, pm, kLabelTip);
}

void CAddrBookLogic::StartCallProgress(unsigned uWatchdogMs) {
    AppFrame::SetControlVisible(true, GetPaintManager(), kPageNotice);
    CUIDataMgr::GetInstance()->m_nCallState = 1;
    if (uWatchdogMs == 0) return;
    KillCallTimer();  // a running watchdog starts again
    g_nCallTimerID = win32::SetTimer(nullptr, 0, uWatchdogMs, AddrBookTimerProc);
}

void CAddrBookLogic::OnCallTimeout() {
    DuiLib::CControlUI* tip = AppFrame::FindControl(GetPaintManager(), kLabelTip);
    if (tip != nullptr && tip->IsVisible()) tip->SetText(kAddrCallTimeout);
    CallPageLink(PageLinks().AddMsg, std::wstring(kAddrCallTimeout), false);
}

bool CAddrBookLogic::OnShowErrorMessage(DuiLib::WPARAM wParam, DuiLib::LPARAM /*lParam*/,
                                        bool& /*bHandled*/) {
    // Another press's failure, or no temporary conference awaited: the panel logs it.
    if (wParam != ev_Url_CreatConf || !m_bAwaitsTempConf || g_nCallTimerID == 0) return false;
    KillCallTimer();
    // The panel logs the failure's words; the notice shows them.
    DuiLib::CControlUI* tip = AppFrame::FindControl(GetPaintManager(), kLabelTip);
    if (tip != nullptr && tip->IsVisible()) tip->SetText(UrlPressFailureText(ev_Url_CreatConf));
    return false;
}

void CAddrBookLogic::LeaveForOverview() {
    m_services.DoCase(kWndZel, kCaseShowDovManage);
    CUIDataMgr::GetInstance()->SetCurBackName(L"");
}

bool CAddrBookLogic::OnBtnNoticeBack(DuiLib::TNotifyUI& /*msg*/) {
    HideNotice();
    if (!m_ticked.Ticks().empty()) ClearSelection();
    return true;
}

bool CAddrBookLogic::OnJoinConfNotify(DuiLib::WPARAM wParam, DuiLib::LPARAM /*lParam*/,
                                      bool& /*bHandled*/) {
    CUIDataMgr* data = CUIDataMgr::GetInstance();
    if (data->GetCurBackName() != kAddrWnd) return false;
    HideNotice();
    if (wParam != 0) {
        m_services.SlideWindowLeft(kAddrWnd, false);
        if (!m_ticked.Ticks().empty()) ClearSelection();
        if (data->GetCurBackName() == kAddrWnd) LeaveForOverview();
    } else {
        CallPageLink(PageLinks().AddMsg, std::wstring(kAddrJoinFailed), false);
    }
    return true;
}

bool CAddrBookLogic::OnConfStateNotify(DuiLib::WPARAM /*wParam*/, DuiLib::LPARAM /*lParam*/,
                                       bool& /*bHandled*/) {
    TWQDovConfStatus status{};
    m_services.GetConfStatus(status);
    if (status.emState != em_CALL_CONNECTED) return false;
    m_services.GetConfStatus(status);
    if (status.emState == em_CALL_CALLING) return true;
    CUIDataMgr* data = CUIDataMgr::GetInstance();
    if (data->m_nCallState == 1) {
        HideNotice();
        m_services.SlideWindowLeft(kAddrWnd, false);
        if (!m_ticked.Ticks().empty()) ClearSelection();
        if (data->GetCurBackName() == kAddrWnd) LeaveForOverview();
        if (data->GetCurBackName() == kWndInviteDovDlg) {
            LeaveForOverview();
            m_services.UpdateTitleTabs(kWndInviteDovDlg, false);
        }
        data->m_nCallState = 2;
        KillCallTimer();
    } else if (data->m_nCallState == 0) {
        HideNotice();
        if (data->GetCurBackName() == kAddrWnd) {
            m_services.SlideWindowLeft(kAddrWnd, false);
            LeaveForOverview();
        }
    }
    return true;
}

bool CAddrBookLogic::OnHungupConfInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam,
                                     bool& /*bHandled*/) {
    if (m_bReplacingCall) {
        // The end of the call a temporary server conference replaces: the page keeps waiting.
        m_bReplacingCall = 0;
        return true;
    }
    const auto reason = static_cast<uint32_t>(wParam);
    std::wstring text = AddrCallReasonText(reason);
    // The bus's copy of the status as it was when the call ended; read here, never kept.
    TWQDovConfStatus ended{};
    if (lParam != 0) ended = *reinterpret_cast<const TWQDovConfStatus*>(lParam);
    if (ended.emState == em_CALL_CONNECTED && !text.empty()) {
        if (ended.m_emCallType == emCallType_Conf && reason == kReasonPeerHungUp)
            text = kAddrPeerHungUp;
        CallPageLink(PageLinks().AddMsg, std::wstring(text), false);
    } else if (!text.empty()) {
        CallPageLink(PageLinks().AddMsg, std::wstring(kAddrCallFailedPrefix + text), false);
    }
    CUIDataMgr::GetInstance()->m_nCallState = 0;
    DuiLib::CControlUI* tip = AppFrame::FindControl(GetPaintManager(), kLabelTip);
    if (tip != nullptr && tip->IsVisible() && !text.empty()) tip->SetText(text);
    KillCallTimer();
    return true;
}
