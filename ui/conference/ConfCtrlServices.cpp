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

CUrlConfCtrlIF* CConfCtrlServices::ServerConfCtrl() {
    return CCurlInterface::GetInstance()->GetConfCtrlIF();
}

std::wstring CConfCtrlServices::GetCurPageName() {
    return CUIDataMgr::GetInstance()->GetCurBackName();
}

void CConfCtrlServices::SetCurPageName(const std::wstring& name) {
    CUIDataMgr::GetInstance()->SetCurBackName(name);
}
