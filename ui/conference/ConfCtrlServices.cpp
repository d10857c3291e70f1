/*
 * Answers the conference panel by forwarding its calls to three singletons: the terminal facade,
 * the server facade and the UI data. The methods keep nothing themselves, so an answer reflects
 * the singleton at the moment of the call. Facade result codes, where zero is success, become
 * booleans or default values here, while controller pointers pass through unchanged, null
 * included.
 */
#include "ui/conference/ConfCtrlServices.h"

#include <cstring>

#include "app/CommonInterface.h"
#include "app/CurlInterface.h"
#include "app/UIDataMgr.h"
#include "serverclient/urlctrlif.h"
#include "session/zelportdiagctrlif.h"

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
    // A nonzero result forces 0, so a value written before a failure can't be taken for a login
    // address.
    if (CCommonInterface::GetInstance()->GetLoginIP(ip) != 0) ip = 0;
    return ip;
}

bool CConfCtrlServices::GetScreenInfo(uint8_t byScreen, TScreenPosInfo& out) {
    // Zero is the facade's success code, so the comparison turns it into true; callers should use
    // out only then.
    return CCommonInterface::GetInstance()->GetScreenInfo(byScreen, out) == 0;
}

TWQDovInfo CConfCtrlServices::GetDovInfo() {
    TWQDovInfo info{};
    // Without the record the room's fields stay empty.
    (void)CCommonInterface::GetInstance()->GetDovInfo(info);
    return info;
}

CZelConfigIF* CConfCtrlServices::ConfigCtrl() {
    return CCommonInterface::GetInstance()->GetConfigIF();
}

uint32_t CConfCtrlServices::GetTerminalModel() {
    CZelPortDiagCtrlIF* diag = CCommonInterface::GetInstance()->GetPortDiagCtrlIF();
    return diag != nullptr ? static_cast<uint32_t>(diag->GetTerminalModel()) : 0;
}

bool CConfCtrlServices::IsConnected() {
    return CCommonInterface::GetInstance()->IsConnected();
}

void CConfCtrlServices::Disconnect() {
    // The link's state notice tells the pages; there is nothing more to do when it fails.
    (void)CCommonInterface::GetInstance()->Disconnect();
}

void CConfCtrlServices::WantExit() {
    // Leaving goes on whether or not the tablet host heard it.
    (void)CCommonInterface::GetInstance()->WantExit();
}

std::string CConfCtrlServices::GetLoginUserName() {
    const char* name = CCommonInterface::GetInstance()->m_achUserName;
    // The length is capped at the array's size, so a name that fills the array without a
    // terminator is not read past its end.
    return std::string(name, strnlen(name, sizeof CCommonInterface::GetInstance()->m_achUserName));
}

bool CConfCtrlServices::IsPcVersion() {
    return CUIDataMgr::GetInstance()->m_bPcVersion != 0;
}

CUrlConfCtrlIF* CConfCtrlServices::ServerConfCtrl() {
    return CCurlInterface::GetInstance()->GetConfCtrlIF();
}

std::vector<TUrlUlbInfo> CConfCtrlServices::GetUlbList() {
    CUrlAddrCtrlIF* addr = CCurlInterface::GetInstance()->GetAddrCtrlIF();
    // A null address controller gives an empty list, so callers can loop over the result without a
    // check.
    return addr != nullptr ? addr->GetUlbList() : std::vector<TUrlUlbInfo>{};
}

std::wstring CConfCtrlServices::GetCurPageName() {
    return CUIDataMgr::GetInstance()->GetCurBackName();
}

void CConfCtrlServices::SetCurPageName(const std::wstring& name) {
    CUIDataMgr::GetInstance()->SetCurBackName(name);
}
