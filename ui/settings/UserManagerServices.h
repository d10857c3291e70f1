// CUserManagerServices: the user management page's services as the running console has them:
// the user controller and the facade's user table and login data, the configuration
// controller's password age, the message log through the page links; each looked up at the call.
#pragma once

#include "ui/settings/UserManagerLogic.h"

class CUserManagerServices : public CPageServices<IUserManagerServices> {
public:
    void ReloadUserList(CUserInfoArray& out) override;
    std::string GetLoginUserName() override;
    uint16_t AddUser(CUserFullInfo& user) override;
    uint16_t ChangePWD(CUserFullInfo& user) override;
    uint16_t DelUser(CUserFullInfo& user) override;
    bool IsUserPassword(const std::string& name, const std::string& digest) override;
    TWqPasswordUpdateInfo GetPasswordUpdateInfo() override;
    void SetPasswordUpdateInfo(const TWqPasswordUpdateInfo& info) override;
    void LeavePage() override;
    void AddMsg(const std::wstring& text) override;
};
