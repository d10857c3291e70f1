/*
 * Answers the settings page by forwarding its calls to the console's singletons, and keeps no data
 * between calls. Config() and Diag() fetch the terminal's interfaces afresh for each request, so
 * an interface that appears or goes away between two calls is noticed. Where such an interface is
 * null, setters report ZEL_ERR_NO_SESSION and record getters hand back a value-initialised record,
 * so the page needs no null checks of its own. FTP settings, account data, window state and the
 * message log are forwarded in the same direct way.
 */
#include "ui/settings/LocalRoomCfgServices.h"

#include "app/CommonInterface.h"
#include "app/CurlInterface.h"
#include "app/MessageBox.h"
#include "app/PageLinks.h"
#include "app/UIDataMgr.h"
#include "protocol/msgprint.h"
#include "session/ftpctrl.h"
#include "session/zelcenterctrlif.h"
#include "session/zelconfigif.h"
#include "session/zelerrors.h"
#include "session/zelportdiagctrlif.h"
#include "uiframe/AppFrame.h"
#include "win32/securezero.h"

namespace {
constexpr int32_t kCallConnected = 2;

// Dereferences the instance unchecked, so the facade must exist before the page makes a call.
CCommonInterface& Facade() {
    return *CCommonInterface::GetInstance();
}

CZelConfigIF* Config() {
    return Facade().GetConfigIF();
}

CZelPortDiagCtrlIF* Diag() {
    return Facade().GetPortDiagCtrlIF();
}
}  // namespace

void CLocalRoomCfgServices::GetFtpInfo(TWQFtpInfo& tOut) {
    CTerminalFtpServices().GetFtpInfo(tOut);
}

void CLocalRoomCfgServices::SetFtp(const TWQFtpInfo& tInfo) {
    CTerminalFtpServices().SetFtp(tInfo);
}

uint32_t CLocalRoomCfgServices::GetLoginIP() {
    return CTerminalFtpServices().GetLoginIP();
}

bool CLocalRoomCfgServices::IsInConference() {
    // Starts zeroed: if the facade fills nothing in, the state is 0 rather than 2 and the answer
    // is false.
    TWQDovConfStatus status{};
    Facade().GetConfStatus(status);
    return static_cast<int32_t>(status.emState) == kCallConnected;
}

bool CLocalRoomCfgServices::GetDovInfo(TWQDovInfo& out) {
    CZelConfigIF* config = Config();
    // On false, out keeps whatever the caller had in it.
    if (config == nullptr) return false;
    out = config->GetDovInfo();
    return true;
}

uint16_t CLocalRoomCfgServices::SetDovInfo(const TWQDovInfo& info, int32_t nSyn) {
    return Facade().SetDovInfo(info, static_cast<EmWqIpNameNatSyn>(nSyn));
}

uint16_t CLocalRoomCfgServices::SetDovInfoFromAccount(const TWQDovInfo& info) {
    CZelConfigIF* config = Config();
    // Goes straight to the config interface with both extra arguments 0, unlike SetDovInfo(),
    // which goes through the facade with the caller's nSyn.
    return config != nullptr ? config->SetDovInfo(info, 0, static_cast<EmWqIpNameNatSyn>(0))
                             : ZEL_ERR_NO_SESSION;
}

TWQEthnetInfo CLocalRoomCfgServices::GetEthnetInfo() {
    CZelConfigIF* config = Config();
    return config != nullptr ? config->GetEthnetInfo() : TWQEthnetInfo{};
}

uint16_t CLocalRoomCfgServices::SetEthnet(const TWQEthnetInfo& info, int32_t nSyn) {
    CZelConfigIF* config = Config();
    return config != nullptr ? config->SetEthnet(info, static_cast<EmWqIpNameNatSyn>(nSyn))
                             : ZEL_ERR_NO_SESSION;
}

TWQNatCfg CLocalRoomCfgServices::GetNatCfg() {
    CZelConfigIF* config = Config();
    return config != nullptr ? config->GetNatCfg() : TWQNatCfg{};
}

uint16_t CLocalRoomCfgServices::SetNat(const TWQNatCfg& cfg, int32_t nSyn) {
    CZelConfigIF* config = Config();
    return config != nullptr ? config->SetNat(cfg, static_cast<EmWqIpNameNatSyn>(nSyn))
                             : ZEL_ERR_NO_SESSION;
}

uint32_t CLocalRoomCfgServices::GetVidCutLine() {
    CZelConfigIF* config = Config();
    return config != nullptr ? config->GetVidCutLine() : ZEL_ERR_NO_SESSION;
}

uint16_t CLocalRoomCfgServices::SetVidCutLine(uint32_t bOn) {
    CZelConfigIF* config = Config();
    return config != nullptr ? config->SetVidCutLine(bOn) : ZEL_ERR_NO_SESSION;
}

bool CLocalRoomCfgServices::IsCloudServerEnabled() {
    CZelConfigIF* config = Config();
    return config != nullptr && config->GetCloudPlatServerCfg().m_bEnable != 0;
}

std::string CLocalRoomCfgServices::GetCloudUserName() {
    CZelConfigIF* config = Config();
    if (config == nullptr) return {};
    const TWQCloudPlatServerCfg& cfg = config->GetCloudPlatServerCfg();
    // The length is bounded by the array, so a name that fills it without a terminator is still
    // read correctly.
    return std::string(cfg.m_achUsrName, strnlen(cfg.m_achUsrName, sizeof cfg.m_achUsrName));
}

TWQLogoInfo CLocalRoomCfgServices::GetLogoInfo() {
    CZelPortDiagCtrlIF* diag = Diag();
    return diag != nullptr ? diag->GetLogoInfo() : TWQLogoInfo{};
}

TWQBannerInfo CLocalRoomCfgServices::GetBannerInfo() {
    CZelPortDiagCtrlIF* diag = Diag();
    return diag != nullptr ? diag->GetBannerInfo() : TWQBannerInfo{};
}

uint16_t CLocalRoomCfgServices::ShowLogo(const TWQLogo& logo) {
    return Facade().ShowLogo(logo);
}

uint16_t CLocalRoomCfgServices::ShowBanner(const TWQBanner& banner) {
    return Facade().ShowBanner(banner);
}

void CLocalRoomCfgServices::GetSelfInspectionInfo(TWQSelfInspectionInfo& out) {
    // Without a center interface out stays untouched, so the caller should initialise it first.
    if (CZelCenterCtrlIF* center = Facade().GetCenterCtrlIF()) center->GetSelfInspectionInfo(out);
}

void CLocalRoomCfgServices::GetAccountInfo(const std::string& strUser) {
    // UI_SET_ACCOUNT_INFO answers the page; a lost read leaves the fields as they are.
    if (CUrlAddrCtrlIF* addr = CCurlInterface::GetInstance()->GetAddrCtrlIF())
        (void)addr->GetAccountInfo(strUser.c_str());
}

TUrlAccountInfo CLocalRoomCfgServices::GetAccountInfoData() {
    CUrlAddrCtrlIF* addr = CCurlInterface::GetInstance()->GetAddrCtrlIF();
    return addr != nullptr ? addr->GetAccountInfoData() : TUrlAccountInfo{};
}

bool CLocalRoomCfgServices::IsDesktopMode() {
    return CUIDataMgr::GetInstance()->m_bPcVersion != 0;
}

bool CLocalRoomCfgServices::IsMainWindowAtLeft() {
    // The leading :: picks the free function; without it the name would resolve to this member and
    // call itself.
    return ::IsMainWindowAtLeft();
}

void CLocalRoomCfgServices::ShowSelfInspectionBox() {
    ::ShowSelfInspectionBox();
}

DuiLib::CControlUI* CLocalRoomCfgServices::CreateControl(std::wstring_view templateName) {
    AppFrame::IControlFactory* factory = AppFrame::IControlFactory::GetInstance();
    return factory != nullptr ? factory->CreateControl(templateName) : nullptr;
}

std::wstring CLocalRoomCfgServices::GetProgramDir() {
    return GetModuleDir();
}

std::unique_ptr<CFtpCtrl> CLocalRoomCfgServices::NewFtpClient() {
    // The caller owns the client, and its life ends with the returned pointer.
    return std::make_unique<CFtpCtrl>();
}

void CLocalRoomCfgServices::AddMsg(const std::wstring& text) {
    CallPageLink(PageLinks().AddMsg, text, false);
}

void CLocalRoomCfgServices::Trace(const std::string& line) {
    // The line is passed as an argument to "%s", so a percent sign in it, as in a file name, is
    // printed and not read as a format.
    if (CMsgPrint* print = CMsgPrint::GetInstance()) print->PrintMsg(0, 6, "%s", line.c_str());
}
