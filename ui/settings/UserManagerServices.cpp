/*
 * Carries the user page's requests to the facade singleton and the session interfaces behind it.
 * The user controller and the configuration interface are fetched again on every call and tested
 * for null, so no pointer is kept between calls.
 */
#include "ui/settings/UserManagerServices.h"

#include <cstring>

#include "app/CommonInterface.h"
#include "app/PageLinks.h"
#include "app/WindowNames.h"
#include "session/zelconfigif.h"
#include "session/zelerrors.h"
#include "session/zeluserctrlif.h"

namespace {
CCommonInterface& Facade() {
    return *CCommonInterface::GetInstance();
}

CZelUserCtrlIF* Users() {
    return Facade().GetUserCtrlIF();
}
}  // namespace

// Goes through the facade's own table because AddUser looks for duplicate names there.
void CUserManagerServices::ReloadUserList(CUserInfoArray& out) {
    (void)Facade().GetUserList(Facade().m_tUserList);  // without a session the table stays
    out = Facade().m_tUserList;
}

// A name filling the whole field has no terminating zero, so strnlen stops at the field's size.
std::string CUserManagerServices::GetLoginUserName() {
    return std::string(Facade().m_achUserName,
                       strnlen(Facade().m_achUserName, sizeof Facade().m_achUserName));
}

uint16_t CUserManagerServices::AddUser(CUserFullInfo& user) {
    return Facade().AddUser(&user);
}

// Without a controller the caller gets an error code, not the 0 that means sent.
uint16_t CUserManagerServices::ChangePWD(CUserFullInfo& user) {
    CZelUserCtrlIF* users = Users();
    return users != nullptr ? users->ChangePWD(&user) : ZEL_ERR_NO_SESSION;
}

uint16_t CUserManagerServices::DelUser(CUserFullInfo& user) {
    CZelUserCtrlIF* users = Users();
    return users != nullptr ? users->DelUser(&user) : ZEL_ERR_NO_SESSION;
}

// A missing controller also gives false, so callers cannot tell it from a wrong password.
bool CUserManagerServices::IsUserPassword(const std::string& name, const std::string& digest) {
    CZelUserCtrlIF* users = Users();
    return users != nullptr && users->IsUserPassword(name.c_str(), digest.c_str());
}

TWqPasswordUpdateInfo CUserManagerServices::GetPasswordUpdateInfo() {
    CZelConfigIF* config = Facade().GetConfigIF();
    // Callers cannot tell these zeros from a real all-zero setting.
    return config != nullptr ? config->GetPasswordUpdateInfo() : TWqPasswordUpdateInfo{};
}

void CUserManagerServices::SetPasswordUpdateInfo(const TWqPasswordUpdateInfo& info) {
    // The terminal's notice updates the page; a setting that cannot be sent changes nothing.
    if (CZelConfigIF* config = Facade().GetConfigIF()) (void)config->SetPasswordUpdateInfo(info);
}

void CUserManagerServices::LeavePage() {
    (void)LeaveAsTitleBack(kWndUserManagerDlg);
}

void CUserManagerServices::AddMsg(const std::wstring& text) {
    CallPageLink(PageLinks().AddMsg, text, false);
}
