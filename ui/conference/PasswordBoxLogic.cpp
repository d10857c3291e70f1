/*
 * Runs the password prompt from its message map: notifications of its own window and buttons, and
 * messages sent round the console, each reach one handler. The handlers that change the page do so
 * through RefreshLabels or Close. The labels come from two globals that are read on init and again
 * on each update notice, so they must be written before either arrives.
 */
#include "ui/conference/PasswordBoxLogic.h"

#include "app/LogicRegistry.h"
#include "app/PageHandlers.h"
#include "app/UIMsgDef.h"
#include "app/UIUtility.h"
#include "protocol/qvxrecordutil.h"
#include "protocol/uimsgid.h"
#include "ui/conference/AttendMeetLogic.h"
#include "ui/conference/PasswordBoxServices.h"
#include "uiframe/ControlFunctions.h"

ZEL_PROVIDE_PAGE(CPasswordBoxLogic, CPasswordBoxServices)

namespace {

// The hang-up of the whole call: no conference, no endpoint.
constexpr uint16_t kNoConf = 0xFFFF;
constexpr uint16_t kNoEndpoint = 0xFFFF;

}  // namespace

APPFRAME_BEGIN_MSG_MAP(CPasswordBoxLogic)
MSG_NOTIFY(L"windowcreate", PasswordBoxName(nmPasswordBoxLayout), OnCreate)
MSG_NOTIFY(L"windowinit", PasswordBoxName(nmPasswordBoxLayout), OnInit)
MSG_NOTIFY(L"windowdestroy", PasswordBoxName(nmPasswordBoxLayout), OnDestroy)
MSG_NOTIFY(L"click", PasswordBoxName(nmPasswordBtnCancel), OnBtnCancel)
MSG_NOTIFY(L"click", PasswordBoxName(nmPasswordBtnOk), OnBtnOk)
MSG_WNDMSG(UI_DISCONNECT, OnDisconnect)
MSG_WNDMSG(UI_QAL_GRAB_LOGIN, OnQalGrabLogin)
MSG_WNDMSG(UI_REFRESH_DOV_LIST, OnConfStateNty)
MSG_WNDMSG(UI_WINDOW_UPDATE_NTY, OnWindowUpdateNty)
APPFRAME_END_MSG_MAP()

void CPasswordBoxLogic::RefreshLabels() {
    AppFrame::SetControlText(g_strPasswordConfName, GetPaintManager(),
                             PasswordBoxName(nmLebConfName));
    // A count of 1 hides the line and 2 shows it. The call is made in both cases, so the layout's
    // initial state does not matter.
    AppFrame::SetControlVisible(g_nPasswordReqCount > 1, GetPaintManager(),
                                PasswordBoxName(nmLebPassWordError));
}

// Drops the window manager's answer, which is false for a window that is not open, so a second
// closing path, such as a lost link after Cancel, does no harm.
void CPasswordBoxLogic::Close() {
    m_services.CloseWindow(PasswordBoxName(nmPasswordBoxDlg), kPasswordBoxResult);
}

bool CPasswordBoxLogic::OnCreate(DuiLib::TNotifyUI&) {
    return PageOnCreate(GetPaintManager(), m_services);
}

bool CPasswordBoxLogic::OnInit(DuiLib::TNotifyUI&) {
    RefreshLabels();
    return true;
}

bool CPasswordBoxLogic::OnDestroy(DuiLib::TNotifyUI&) {
    return PageOnDestroy(GetPaintManager(), m_services);
}

bool CPasswordBoxLogic::OnBtnCancel(DuiLib::TNotifyUI&) {
    // The call's notices close the pages; a hang-up that cannot be sent leaves the call.
    (void)m_services.HangupDov(kNoConf, kNoEndpoint);
    Close();
    return true;
}

bool CPasswordBoxLogic::OnBtnOk(DuiLib::TNotifyUI&) {
    return PageDoNothing();
}

bool CPasswordBoxLogic::OnDisconnect(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    Close();
    return false;
}

bool CPasswordBoxLogic::OnQalGrabLogin(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    // Both tests are needed: outside desktop mode a takeover leaves the prompt alone, and a prompt
    // that is not visible is not closed.
    if (m_services.IsPcVersion() && m_services.IsWindowVisible(PasswordBoxName(nmPasswordBoxDlg)))
        Close();
    return true;
}

bool CPasswordBoxLogic::OnConfStateNty(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    const std::string own = DottedIpText(m_services.GetLoginIP());
    // The local snapshot shares ownership of the list, so the loop stays valid even if the server
    // client takes up a new list meanwhile.
    const TUrlMtListSnapshot mts = m_services.GetConfMtList();
    for (const TUrlMtInfo& mt : *mts) {
        // 15 characters hold the longest dotted address, four groups of three digits and three
        // dots. An endpoint with this address that is listed but offline keeps the prompt open.
        if (QvxFieldText(mt.achIp).substr(0, 15) == own && mt.wOnline != 0) {
            Close();
            break;
        }
    }
    return true;
}

bool CPasswordBoxLogic::OnWindowUpdateNty(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    RefreshLabels();
    return true;
}
