#include "ui/conference/AttendMeetServices.h"

#include "app/CommonInterface.h"
#include "app/CurlInterface.h"
#include "app/UIDataMgr.h"
#include "session/zelportdiagctrlif.h"
#include "uiframe/AppFrame.h"

namespace {

CUrlConfCtrlIF* ServerConf() {
    CCurlInterface* server = CCurlInterface::GetInstance();
    return server != nullptr ? server->GetConfCtrlIF() : nullptr;
}

}  // namespace

std::vector<TUrlConfInfo> CAttendMeetServices::GetStartConfs() {
    CUrlConfCtrlIF* conf = ServerConf();
    return conf != nullptr ? conf->GetStartConfs() : std::vector<TUrlConfInfo>{};
}

std::vector<TUrlConfInfo> CAttendMeetServices::GetOrderConfs() {
    CUrlConfCtrlIF* conf = ServerConf();
    return conf != nullptr ? conf->GetOrderConfs() : std::vector<TUrlConfInfo>{};
}

void CAttendMeetServices::GetStartConfList() {
    // The list arrives as a notice; a read that cannot be posted leaves the page's list as is.
    if (CUrlConfCtrlIF* conf = ServerConf()) (void)conf->GetStartConfList();
}

void CAttendMeetServices::GetOrderConfList() {
    // The list arrives as a notice; a read that cannot be posted leaves the page's list as is.
    if (CUrlConfCtrlIF* conf = ServerConf()) (void)conf->GetOrderConfList();
}

CUrlConfCtrlIF* CAttendMeetServices::ServerConfCtrl() {
    return ServerConf();
}

void CAttendMeetServices::JoinConf(std::vector<TUrlJoinMt> vecMts) {
    // The server's notices tell the page whether the terminals joined.
    (void)CCurlInterface::GetInstance()->JoinConf(std::move(vecMts));
}

std::string CAttendMeetServices::GetCloudUserName() {
    return CCommonInterface::GetInstance()->GetCloudPlatUserName();
}

uint16_t CAttendMeetServices::GetCallRate() {
    CZelPortDiagCtrlIF* diag = CCommonInterface::GetInstance()->GetPortDiagCtrlIF();
    return diag != nullptr ? diag->GetCallRate() : 0;
}

void CAttendMeetServices::GetConfStatus(TWQDovConfStatus& out) {
    CCommonInterface::GetInstance()->GetConfStatus(out);
}

std::wstring CAttendMeetServices::GetCurBackName() {
    return CUIDataMgr::GetInstance()->GetCurBackName();
}

void CAttendMeetServices::SetCurBackName(const std::wstring& name) {
    CUIDataMgr::GetInstance()->SetCurBackName(name);
}

bool CAttendMeetServices::DoModal(std::wstring_view name, std::wstring_view owner) {
    AppFrame::IWindowManager* windows = AppFrame::IWindowManager::GetInstance();
    if (windows == nullptr) return false;
    const std::wstring strOwner(owner);
    return windows->DoModal(name, strOwner.c_str());
}
