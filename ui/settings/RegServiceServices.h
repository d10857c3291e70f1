// CRegServiceServices: the server settings page's services as the running console has them:
// the terminal through the terminal facade, the conference management server through the
// server facade and the message log through the page links, each looked up at the call.
#pragma once

#include "ui/settings/RegServiceLogic.h"

class CRegServiceServices : public CPageServices<IRegServiceServices> {
public:
    bool IsInConference() override;
    TWQSipRegistrarCfg GetSipRegCfg() override;
    TWQGKCfg GetGkCfg() override;
    uint32_t GetCallServerIp() override;
    uint32_t GetUpgradeServerIp() override;
    uint32_t GetDataConfServerIp() override;
    TWqQtEncryptCfg GetQtEncryptCfg() override;
    void GetCloudPlatServerCfg(TWQCloudPlatServerCfg& out) override;
    uint16_t RegisterSip(const TWQSipRegistrarCfg& cfg) override;
    uint16_t RegisterGk(const TWQGKCfg& cfg) override;
    uint16_t SetCloudPlatServerCfg(const TWQCloudPlatServerCfg& cfg) override;
    void RebootDov() override;

    uint32_t LoginDueInMs() override;
    void UserLogin(const std::string& strServer, const std::string& strUser,
                   const std::string& strPassword) override;
    void Heartbeat() override;
    void Logout() override;
    void GetAccountInfo(const std::string& strUser) override;

    void LeavePage() override;
    void AddMsg(const std::wstring& text) override;
    void Trace(const std::string& line) override;
};
