#include "ui/settings/UserDefinedServices.h"

#include <cstring>
#include <new>

#include "app/CalendarLogic.h"
#include "app/CommonInterface.h"
#include "app/ConfigureIni.h"
#include "app/LoginLogic.h"
#include "app/MessageBox.h"
#include "app/PageLinks.h"
#include "app/TerminalFtp.h"
#include "app/UIDataMgr.h"
#include "app/WindowNames.h"
#include "session/zelconfigif.h"
#include "session/zelerrors.h"
#include "session/zelportdiagctrlif.h"
#include "session/zeluserctrlif.h"
#include "uiframe/AppFrame.h"

namespace {

CCommonInterface& Facade() {
    return *CCommonInterface::GetInstance();
}
}  // namespace

uint16_t CUserDefinedServices::GetFtpPort() {
    return GetTerminalFtpPort();
}

uint16_t CUserDefinedServices::NotifySysNameChanged() {
    return Facade().NotifySysNameChanged();
}

TCenDevSleepInfo CUserDefinedServices::GetSleepInfo() {
    CZelConfigIF* config = Facade().GetConfigIF();
    return config != nullptr ? config->GetSleepInfo() : TCenDevSleepInfo{};
}

void CUserDefinedServices::SetSleepInfo(const TCenDevSleepInfo& info) {
    // The terminal's notice updates the page; a setting that cannot be sent changes nothing.
    if (CZelConfigIF* config = Facade().GetConfigIF()) (void)config->SetSleepInfo(info);
}

void CUserDefinedServices::SetNtpUsed(bool bUsed) {
    // The terminal's notice updates the page; a setting that cannot be sent changes nothing.
    if (CZelConfigIF* config = Facade().GetConfigIF()) (void)config->SetNtpUsed(bUsed ? 1 : 0);
}

uint16_t CUserDefinedServices::SetSysTime(const TWQTime& time) {
    CZelConfigIF* config = Facade().GetConfigIF();
    return config != nullptr ? config->SetSysTime(time) : ZEL_ERR_NO_SESSION;
}

void CUserDefinedServices::ReqSysTime() {
    // The time arrives as a notice; a lost read leaves the page's time as it is.
    if (CZelConfigIF* config = Facade().GetConfigIF()) (void)config->ReqSysTime();
}

TWqPasswordUpdateInfo CUserDefinedServices::GetPasswordUpdateInfo() {
    CZelConfigIF* config = Facade().GetConfigIF();
    return config != nullptr ? config->GetPasswordUpdateInfo() : TWqPasswordUpdateInfo{};
}

void CUserDefinedServices::SetPasswordUpdateInfo(const TWqPasswordUpdateInfo& info) {
    // The terminal's notice updates the page; a setting that cannot be sent changes nothing.
    if (CZelConfigIF* config = Facade().GetConfigIF()) (void)config->SetPasswordUpdateInfo(info);
}

TWqSuperUser CUserDefinedServices::GetSuperUser() {
    CZelConfigIF* config = Facade().GetConfigIF();
    return config != nullptr ? config->GetSuperUser() : TWqSuperUser{};
}

void CUserDefinedServices::SetSuperadmin(uint8_t byLockNumber, uint32_t dwLockTime) {
    // The terminal's notice updates the page; a setting that cannot be sent changes nothing.
    if (CZelConfigIF* config = Facade().GetConfigIF())
        (void)config->SetSuperadmin(byLockNumber, dwLockTime);
}

void CUserDefinedServices::ClearSuperadmin() {
    // The terminal's notice updates the page; a setting that cannot be sent changes nothing.
    if (CZelConfigIF* config = Facade().GetConfigIF()) (void)config->ClearSuperadmin();
}

void CUserDefinedServices::ReloadUserList() {
    (void)Facade().GetUserList(Facade().m_tUserList);  // without a session the table stays
}

std::string CUserDefinedServices::GetLoginUserName() {
    return std::string(Facade().m_achUserName,
                       strnlen(Facade().m_achUserName, sizeof Facade().m_achUserName));
}

uint32_t CUserDefinedServices::GetLoginIP() {
    uint32_t ip = 0;
    (void)Facade().GetLoginIP(ip);  // 0 without a session
    return ip;
}

void CUserDefinedServices::GetFtpInfo(TWQFtpInfo& out) {
    out = TWQFtpInfo{};
    // The copy always succeeds; out stays empty without the controller.
    if (CZelPortDiagCtrlIF* diag = Facade().GetPortDiagCtrlIF()) (void)diag->GetFtpInfo(out);
}

void CUserDefinedServices::SetFtp(const TWQFtpInfo& info) {
    // The terminal's notice updates the page; a setting that cannot be sent changes nothing.
    if (CZelPortDiagCtrlIF* diag = Facade().GetPortDiagCtrlIF()) (void)diag->SetFtp(info);
}

bool CUserDefinedServices::IsDesktopMode() {
    return CUIDataMgr::GetInstance()->m_bPcVersion != 0;
}

bool CUserDefinedServices::IsMainWindowAtLeft() {
    return ::IsMainWindowAtLeft();
}

void CUserDefinedServices::LeavePage() {
    (void)LeaveAsTitleBack(kWndUserDefinedDlg);
}

void CUserDefinedServices::AddMsg(const std::wstring& text) {
    CallPageLink(PageLinks().AddMsg, text, false);
}

void CUserDefinedServices::RefreshLoginSysName() {
    if (CLoginLogic* login = CLoginLogic::GetInstance()) login->ReadSysName();
}

void CUserDefinedServices::ShowCalendar(int x, int y, const win32::SYSTEMTIME& date) {
    if (CCalendarLogic* calendar = CCalendarLogic::GetInstance()) calendar->ShowAt(x, y, date);
    if (AppFrame::IWindowManager* wm = AppFrame::IWindowManager::GetInstance())
        wm->ShowWindow(kWndCalendarDlg, true);
}

DuiLib::CControlUI* CUserDefinedServices::CreateControl(std::wstring_view templateName) {
    AppFrame::IControlFactory* factory = AppFrame::IControlFactory::GetInstance();
    return factory != nullptr ? factory->CreateControl(templateName) : nullptr;
}

std::wstring CUserDefinedServices::GetLogFolder() {
    return ResolveConfigureFolder(kLogSection, kLogDefaultDir);
}
