#include "ui/conference/CreateConfServices.h"

#include <cstring>

#include "app/CommonInterface.h"
#include "app/CurlInterface.h"
#include "app/UIDataMgr.h"
#include "serverclient/urlconfctrlif.h"
#include "ui/conference/TemplateDlgLogic.h"

namespace {

CUrlConfTempIF* TempServer() {
    CCurlInterface* server = CCurlInterface::GetInstance();
    return server != nullptr ? server->GetConfTempIF() : nullptr;
}

}  // namespace

void CCreateConfServices::GetDovInfo(TWQDovInfo& out) {
    std::memset(&out, 0, sizeof out);
    // Without the record the room's fields stay empty (cleared above).
    (void)CCommonInterface::GetInstance()->GetDovInfo(out);
}

std::string CCreateConfServices::GetCloudUserName() {
    return CCommonInterface::GetInstance()->GetCloudPlatUserName();
}

void CCreateConfServices::GetConfStatus(TWQDovConfStatus& out) {
    CCommonInterface::GetInstance()->GetConfStatus(out);
}

int32_t CCreateConfServices::GetCallState() {
    return CUIDataMgr::GetInstance()->m_nCallState;
}

void CCreateConfServices::SetCallState(int32_t nState) {
    CUIDataMgr::GetInstance()->m_nCallState = nState;
}

std::wstring CCreateConfServices::GetCurBackName() {
    return CUIDataMgr::GetInstance()->GetCurBackName();
}

void CCreateConfServices::SetCurBackName(const std::wstring& name) {
    CUIDataMgr::GetInstance()->SetCurBackName(name);
}

bool CCreateConfServices::HasTempServer() {
    return TempServer() != nullptr;
}

void CCreateConfServices::CreatConf(const TUrlPersonTemp& tTemp, uint32_t dwDuration) {
    // The server answers a creation with nothing; one that cannot be posted starts no conference.
    if (CUrlConfTempIF* temp = TempServer()) (void)temp->CreatConf(tTemp, dwDuration);
}

void CCreateConfServices::CreatePersonTemp(const TUrlPersonTemp& tTemp) {
    // UI_MODIFY_TEMP_NTY answers the page; a request that cannot be posted changes nothing.
    if (CUrlConfTempIF* temp = TempServer()) (void)temp->CreatePersonTemp(tTemp);
}

void CCreateConfServices::ModifyPersonTemp(const TUrlPersonTemp& tTemp) {
    // UI_MODIFY_TEMP_NTY answers the page; a request that cannot be posted changes nothing.
    if (CUrlConfTempIF* temp = TempServer()) (void)temp->ModifyPersonTemp(tTemp);
}

void CCreateConfServices::RequestPubTemps() {
    // The list arrives as a notice; a read that cannot be posted leaves the page's list as is.
    if (CUrlConfTempIF* temp = TempServer()) (void)temp->GetConfTemp();
}

void CCreateConfServices::RequestPersonTemps() {
    // The list arrives as a notice; a read that cannot be posted leaves the page's list as is.
    if (CUrlConfTempIF* temp = TempServer()) (void)temp->GetPersonTemp();
}

void CCreateConfServices::RequestStartConfs() {
    CUrlConfCtrlIF* conf = CCurlInterface::GetInstance()->GetConfCtrlIF();
    // The list arrives as a notice; a read that cannot be posted leaves the page waiting for
    // its time-out.
    if (conf != nullptr) (void)conf->GetStartConfList();
}

std::vector<TUrlConfInfo> CCreateConfServices::GetStartConfs() {
    CUrlConfCtrlIF* conf = CCurlInterface::GetInstance()->GetConfCtrlIF();
    return conf != nullptr ? conf->GetStartConfs() : std::vector<TUrlConfInfo>{};
}

std::vector<TUrlPersonTemp> CCreateConfServices::GetPersonTempList() {
    CUrlConfTempIF* temp = TempServer();
    return temp != nullptr ? temp->GetPersonTempList() : std::vector<TUrlPersonTemp>{};
}

std::vector<TAddrItem> CCreateConfServices::GetLocalAddrList() {
    return CCommonInterface::GetInstance()->GetLocalAddrList();
}

void CCreateConfServices::GetTerminalList(std::vector<TUrlTerminal>& out) {
    out.clear();
    CCurlInterface* server = CCurlInterface::GetInstance();
    if (CUrlAddrCtrlIF* addr = server != nullptr ? server->GetAddrCtrlIF() : nullptr)
        addr->GetTerminalList(out);
}

TUrlPubTemp CCreateConfServices::GetDefaultTemp() {
    const CTemplateDlgLogic* picker = CTemplateDlgLogic::GetInstance();
    return picker != nullptr ? picker->GetDefaultTemp() : MakeDefaultPubTemp();
}

void CCreateConfServices::SetPickerPubSel(int nIndex) {
    if (CTemplateDlgLogic* picker = CTemplateDlgLogic::GetInstance())
        picker->SetPubSelIndex(nIndex);
}
