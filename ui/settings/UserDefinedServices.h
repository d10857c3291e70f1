// CUserDefinedServices: the custom settings page's services as the running console has them:
// the terminal through the terminal facade, the shell's windows, box, message log and login
// page, "configure.ini" for the log folder.
#pragma once

#include "ui/settings/UserDefinedLogic.h"

class CUserDefinedServices : public CPageServices<IUserDefinedServices> {
public:
    uint16_t NotifySysNameChanged() override;
    TCenDevSleepInfo GetSleepInfo() override;
    void SetSleepInfo(const TCenDevSleepInfo& info) override;
    void SetNtpUsed(bool bUsed) override;
    uint16_t SetSysTime(const TWQTime& time) override;
    void ReqSysTime() override;
    TWqPasswordUpdateInfo GetPasswordUpdateInfo() override;
    void SetPasswordUpdateInfo(const TWqPasswordUpdateInfo& info) override;
    TWqSuperUser GetSuperUser() override;
    void SetSuperadmin(uint8_t byLockNumber, uint32_t dwLockTime) override;
    void ClearSuperadmin() override;
    void ReloadUserList() override;
    std::string GetLoginUserName() override;
    uint32_t GetLoginIP() override;
    void GetFtpInfo(TWQFtpInfo& out) override;
    void SetFtp(const TWQFtpInfo& info) override;

    bool IsDesktopMode() override;
    bool IsMainWindowAtLeft() override;
    void LeavePage() override;
    void AddMsg(const std::wstring& text) override;
    void RefreshLoginSysName() override;
    void ShowCalendar(int x, int y, const win32::SYSTEMTIME& date) override;
    DuiLib::CControlUI* CreateControl(std::wstring_view templateName) override;
    std::wstring GetLogFolder() override;
    uint16_t GetFtpPort() override;
};
