/*
 * Answers the password prompt from the process's window manager, terminal facade, UI data and
 * server client, looked up at each call so that no pointer is kept.
 */
#include "ui/conference/PasswordBoxServices.h"

#include "app/CommonInterface.h"
#include "app/CurlInterface.h"
#include "app/UIDataMgr.h"
#include "serverclient/urlconfctrlif.h"
#include "session/qemconfctrlif.h"
#include "uiframe/AppFrame.h"

bool CPasswordBoxServices::CloseWindow(std::wstring_view name, uint32_t dwResult) {
    AppFrame::IWindowManager* windows = AppFrame::IWindowManager::GetInstance();
    return windows != nullptr && windows->CloseWindow(name, dwResult);
}

bool CPasswordBoxServices::HangupDov(uint16_t wConfId, uint16_t wEpId) {
    CQemConfCtrlIF* qem = CCommonInterface::GetInstance()->GetQemConfCtrlIF();
    if (qem == nullptr) return false;
    const TConfEpID ep{wConfId, wEpId};
    // The terminal's notice updates the page; a lost post changes nothing here.
    (void)qem->HangupDov(&ep);
    // True says only that a controller was there to ask, not that the request went out.
    return true;
}

uint32_t CPasswordBoxServices::GetLoginIP() {
    uint32_t ip = 0;
    // A failed read is set back to 0, the value for no session.
    if (CCommonInterface::GetInstance()->GetLoginIP(ip) != 0) ip = 0;
    return ip;
}

bool CPasswordBoxServices::IsPcVersion() {
    return CUIDataMgr::GetInstance()->m_bPcVersion != 0;
}

TUrlMtListSnapshot CPasswordBoxServices::GetConfMtList() {
    if (CUrlConfCtrlIF* server = CCurlInterface::GetInstance()->GetConfCtrlIF())
        return server->GetConfMtSnapshot();
    // The prompt dereferences the result without a test, so this must be an empty list and not a
    // null pointer.
    return std::make_shared<const std::vector<TUrlMtInfo>>();
}
