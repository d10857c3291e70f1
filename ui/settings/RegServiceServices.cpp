/*
 * Answers the server settings page by forwarding each request to the object that holds the data or
 * does the work, keeping no state between calls. Settings are read and registered through the
 * terminal facade and its configuration interface, the call and upgrade server addresses and the
 * reboot go through the port diagnosis interface, and login, heartbeat and account reads go
 * through the server client. A missing interface yields a zeroed value, an error code or no
 * action, so the page can call at any stage of a session.
 */
#include "ui/settings/RegServiceServices.h"

#include "app/CommonInterface.h"
#include "app/CurlInterface.h"
#include "app/PageLinks.h"
#include "app/WindowNames.h"
#include "protocol/msgprint.h"
#include "serverclient/urlctrlif.h"
#include "session/zelconfigif.h"
#include "session/zelerrors.h"
#include "session/zelportdiagctrlif.h"
#include "win32/codepage.h"
#include "win32/securezero.h"

namespace {
constexpr int32_t kCallConnected = 2;

// The reference assumes that the singleton exists by the time a service is called; the interfaces
// fetched from it are tested for null where they are used.
CCommonInterface& Facade() {
    return *CCommonInterface::GetInstance();
}

CCurlInterface& Server() {
    return *CCurlInterface::GetInstance();
}
}  // namespace

bool CRegServiceServices::IsInConference() {
    // Starting from zero matters: if the status call fills nothing in, the state stays 0, which
    // differs from kCallConnected and reads as not in a conference.
    TWQDovConfStatus status{};
    Facade().GetConfStatus(status);
    return static_cast<int32_t>(status.emState) == kCallConnected;
}

TWQSipRegistrarCfg CRegServiceServices::GetSipRegCfg() {
    TWQSipRegistrarCfg cfg{};
    (void)Facade().GetSipRegCfg(cfg);  // without the interface the record stays zero
    return cfg;
}

TWQGKCfg CRegServiceServices::GetGkCfg() {
    CZelConfigIF* config = Facade().GetConfigIF();
    return config != nullptr ? config->GetGkCfg() : TWQGKCfg{};
}

uint32_t CRegServiceServices::GetCallServerIp() {
    CZelPortDiagCtrlIF* diag = Facade().GetPortDiagCtrlIF();
    // 0 means no address here and in the two getters below; ShownAddrText turns it into empty
    // text.
    return diag != nullptr ? diag->GetCallServerInfo().dwCallServiceIP : 0;
}

uint32_t CRegServiceServices::GetUpgradeServerIp() {
    CZelPortDiagCtrlIF* diag = Facade().GetPortDiagCtrlIF();
    return diag != nullptr ? diag->GetUpgradeServerInfo().dwSerIP : 0;
}

uint32_t CRegServiceServices::GetDataConfServerIp() {
    CZelConfigIF* config = Facade().GetConfigIF();
    return config != nullptr ? config->GetDataConfInfo().dwSerIP : 0;
}

TWqQtEncryptCfg CRegServiceServices::GetQtEncryptCfg() {
    CZelConfigIF* config = Facade().GetConfigIF();
    return config != nullptr ? config->GetQtEncryptCfg() : TWqQtEncryptCfg{};
}

void CRegServiceServices::GetCloudPlatServerCfg(TWQCloudPlatServerCfg& out) {
    CZelConfigIF* config = Facade().GetConfigIF();
    // Both paths assign out, so without the interface the caller's earlier contents are replaced
    // by an empty record and cannot pass for stored settings.
    out = config != nullptr ? config->GetCloudPlatServerCfg() : TWQCloudPlatServerCfg{};
}

uint16_t CRegServiceServices::RegisterSip(const TWQSipRegistrarCfg& cfg) {
    CZelConfigIF* config = Facade().GetConfigIF();
    // Without the interface nothing is sent and the error code is the caller's only sign of it;
    // RegisterGk and SetCloudPlatServerCfg keep the same rule.
    return config != nullptr ? config->RegisterSip(cfg) : ZEL_ERR_NO_SESSION;
}

uint16_t CRegServiceServices::RegisterGk(const TWQGKCfg& cfg) {
    CZelConfigIF* config = Facade().GetConfigIF();
    return config != nullptr ? config->RegisterGk(cfg) : ZEL_ERR_NO_SESSION;
}

uint16_t CRegServiceServices::SetCloudPlatServerCfg(const TWQCloudPlatServerCfg& cfg) {
    CZelConfigIF* config = Facade().GetConfigIF();
    return config != nullptr ? config->SetCloudPlatServerCfg(cfg) : ZEL_ERR_NO_SESSION;
}

void CRegServiceServices::RebootDov() {
    if (CZelPortDiagCtrlIF* diag = Facade().GetPortDiagCtrlIF())
        (void)diag->RebootDov();  // the terminal goes away or stays; nothing to show
}

// The server client takes UTF-8; the terminal's texts are in its 8-bit code page.
void CRegServiceServices::UserLogin(const std::string& strServer, const std::string& strUser,
                                    const std::string& strPassword) {
    // A named local, unlike the other two converted arguments, so that its buffer can still be
    // reached for wiping after the call.
    std::string password = win32::WideToUtf8(win32::GbkToWide(strPassword));
    // UI_CLOUD_LOGIN_IND answers the page; a login that cannot be posted is not made.
    (void)Server().UserLogin(win32::WideToUtf8(win32::GbkToWide(strServer)),
                             win32::WideToUtf8(win32::GbkToWide(strUser)), password);
    // Has to stay after UserLogin, which reads this buffer; strPassword itself belongs to the
    // caller and is left alone.
    win32::SecureZeroMemory(password.data(), password.size());
}

uint32_t CRegServiceServices::LoginDueInMs() {
    return Server().LoginDueInMs();
}

void CRegServiceServices::Heartbeat() {
    // A lost heartbeat is followed by the next one.
    if (CUrlSysCtrlIF* sys = Server().GetSysCtrlIF()) (void)sys->Heartbeat();
}

void CRegServiceServices::Logout() {
    if (CUrlSysCtrlIF* sys = Server().GetSysCtrlIF()) sys->Logout();
}

void CRegServiceServices::GetAccountInfo(const std::string& strUser) {
    // UI_SET_ACCOUNT_INFO answers the page; a lost read leaves the fields as they are.
    if (CUrlAddrCtrlIF* addr = Server().GetAddrCtrlIF())
        (void)addr->GetAccountInfo(strUser.c_str());
}

void CRegServiceServices::AddMsg(const std::wstring& text) {
    CallPageLink(PageLinks().AddMsg, text, false);
}

void CRegServiceServices::Trace(const std::string& line) {
    // The line goes in as an argument to "%s" and not as the format, so a percent sign in it is
    // printed as it stands.
    if (CMsgPrint* print = CMsgPrint::GetInstance()) print->PrintMsg(0, 6, "%s", line.c_str());
}

void CRegServiceServices::LeavePage() {
    (void)LeaveAsTitleBack(kWndRegServiceDlg);
}
