// The join page's join: the request, the calling state, its outcomes and the password request.
#include <cstring>

#include "app/EntryKey.h"
#include "app/UIMsgDef.h"
#include "duilib/ControlUI.h"
#include "duilib/PaintManagerUI.h"
#include "ui/conference/AttendMeetLogic.h"
#include "ui/conference/AttendMeetServices.h"
#include "win32/codepage.h"

std::wstring g_strPasswordConfName;
int32_t g_nPasswordReqCount = 0;

namespace {

constexpr wchar_t kClosedConf[] = L"免打扰会议不可主动加入";
constexpr wchar_t kJoinFailed[] = L"加入会议失败！";
constexpr wchar_t kConfGone[] = L"该会议已不存在";
constexpr int32_t kCallConnected = 2;

}  // namespace

bool CAttendMeetLogic::OnBtnConfCall(DuiLib::TNotifyUI& msg) {
    DuiLib::CControlUI* item = msg.pSender != nullptr ? msg.pSender->GetParent() : nullptr;
    // The button may sit deeper in its item's layout: the item is its nearest list element.
    while (item != nullptr && item->GetInterface(L"ListContainerElement") == nullptr)
        item = item->GetParent();
    if (item == nullptr) return false;
    // The conference by the key its item keeps, among the conferences listed now.
    const TShowConf* conf = FindEntryByKey(m_vecShowConf, item->GetUserData(), ShowConfKey);
    if (conf == nullptr) {
        m_services.ShowMessageBox(kConfGone);
        return true;
    }
    if (conf->tInfo.wClosedConf != 0) {
        m_services.ShowMessageBox(kClosedConf);
        return true;
    }
    m_tJoinConf = conf->tInfo;
    TUrlJoinMt mt;
    std::memset(&mt, 0, sizeof mt);
    std::memcpy(mt.achConfId, m_tJoinConf.achConfId, sizeof mt.achConfId - 1);
    const std::string account = m_services.GetCloudUserName();
    std::memcpy(mt.achAccount, account.data(), std::min(account.size(), sizeof mt.achAccount - 1));
    mt.byAccountType = 5;
    mt.wBitrate = m_services.GetCallRate();
    mt.byProtocol = 1;
    mt.byForcedCall = 1;
    GetPaintManager()->DoCase(AttendMeetName(nmCaseCalling));
    m_bJoinPending = true;
    // A new join starts the password requests afresh: the prompt's wrong-password line belongs
    // to a second request of the same join.
    g_nPasswordReqCount = 0;
    m_services.JoinConf({mt});
    return true;
}

bool CAttendMeetLogic::OnBtnCancelJoin(DuiLib::TNotifyUI& /*msg*/) {
    m_bJoinPending = false;
    GetPaintManager()->DoCase(AttendMeetName(nmCaseNotCall));
    return true;
}

bool CAttendMeetLogic::OnJoinConfNotify(DuiLib::WPARAM wParam, DuiLib::LPARAM /*lParam*/,
                                        bool& /*bHandled*/) {
    if (wParam != 0) return true;
    // The call page joins rooms through the server too: its refusals are its own.
    if (!m_bJoinPending) return false;
    m_bJoinPending = false;
    GetPaintManager()->DoCase(AttendMeetName(nmCaseNotCall));
    m_services.ShowMessageBox(kJoinFailed);
    return true;
}

bool CAttendMeetLogic::OnHungupConfInd(DuiLib::WPARAM /*wParam*/, DuiLib::LPARAM /*lParam*/,
                                       bool& /*bHandled*/) {
    m_bJoinPending = false;
    GetPaintManager()->DoCase(AttendMeetName(nmCaseNotCall));
    return false;
}

bool CAttendMeetLogic::OnConfStateNotify(DuiLib::WPARAM /*wParam*/, DuiLib::LPARAM /*lParam*/,
                                         bool& /*bHandled*/) {
    TWQDovConfStatus status{};
    m_services.GetConfStatus(status);
    if (status.emState != kCallConnected) return false;
    if (m_services.GetCurBackName() != AttendMeetName(nmAttendMeetDlg)) return false;
    m_bJoinPending = false;
    GetPaintManager()->DoCase(AttendMeetName(nmCaseNotCall));
    m_services.DoCase(L"zel", L"caseShowDovManage");
    m_services.SlideWindowLeft(AttendMeetName(nmAttendMeetDlg), false);
    m_services.SetCurBackName(L"");
    return false;
}

bool CAttendMeetLogic::OnEnterPasswordReq(DuiLib::WPARAM /*wParam*/, DuiLib::LPARAM /*lParam*/,
                                          bool& /*bHandled*/) {
    ++g_nPasswordReqCount;
    if (m_services.IsWindowVisible(kPasswordBoxDlg)) {
        m_services.PostToAllWindows(UI_WINDOW_UPDATE_NTY, 0, 0);
        return true;
    }
    if (m_services.IsWindowVisible(AttendMeetName(nmAttendMeetDlg)))
        m_services.ShowWindow(AttendMeetName(nmAttendMeetDlg), false);
    g_strPasswordConfName = win32::GbkToWide(
        {m_tJoinConf.achName, strnlen(m_tJoinConf.achName, sizeof m_tJoinConf.achName)});
    m_services.DoModal(kPasswordBoxDlg, L"");
    return true;
}
