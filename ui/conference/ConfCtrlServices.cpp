#include "ui/conference/ConfCtrlServices.h"

#include "app/CommonInterface.h"
#include "app/CurlInterface.h"
#include "app/UIDataMgr.h"

void CConfCtrlServices::GetConfStatus(TWQDovConfStatus& out) {
    CCommonInterface::GetInstance()->GetConfStatus(out);
}

CQemConfCtrlIF* CConfCtrlServices::QemConfCtrl() {
    return CCommonInterface::GetInstance()->GetQemConfCtrlIF();
}

CZelConfCtrlIF* CConfCtrlServices::ZelConfCtrl() {
    return CCommonInterface::GetInstance()->GetConfCtrlIF();
}

uint32_t CConfCtrlServices::GetLoginIP() {
    uint32_t ip = 0;
    if (CCommonInterface::GetInstance()->GetLoginIP(ip) != 0) ip = 0;
    return ip;
}

bool CConfCtrlServices::GetScreenInfo(uint8_t byScreen, TScreenPosInfo& out) {
    return CCommonInterface::GetInstance()->GetScreenInfo(byScreen, out) == 0;
}

TWQDovInfo CConfCtrlServices::GetDovInfo() {
    TWQDovInfo info{};
    (void)CCommonInterface::GetInstance()->GetDovInfo(info);
    return info;
}

CUrlConfCtrlIF* CConfCtrlServices::ServerConfCtrl() {
    return CCurlInterface::GetInstance()->GetConfCtrlIF();
}

std::wstring CConfCtrlServices::GetCurPageName() {
    return CUIDataMgr::GetInstance()->GetCurBackName();
}

void CConfCtrlServices::SetCurPageName(const std::wstring& name) {
    CUIDataMgr::GetInstance()->SetCurBackName(name);
}
