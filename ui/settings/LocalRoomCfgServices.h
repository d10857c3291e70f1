// CLocalRoomCfgServices: the local room settings page's services as the running console has
// them: the terminal through the terminal facade, the account through the server facade, the
// message log through the page links, the self-inspection box of app/MessageBox.
#pragma once

#include "ui/settings/LocalRoomCfgLogic.h"

class CLocalRoomCfgServices : public CPageServices<ILocalRoomCfgServices> {
public:
    bool IsInConference() override;
    bool GetDovInfo(TWQDovInfo& out) override;
    uint16_t SetDovInfo(const TWQDovInfo& info, int32_t nSyn) override;
    uint16_t SetDovInfoFromAccount(const TWQDovInfo& info) override;
    TWQEthnetInfo GetEthnetInfo() override;
    uint16_t SetEthnet(const TWQEthnetInfo& info, int32_t nSyn) override;
    TWQNatCfg GetNatCfg() override;
    uint16_t SetNat(const TWQNatCfg& cfg, int32_t nSyn) override;
    uint32_t GetVidCutLine() override;
    uint16_t SetVidCutLine(uint32_t bOn) override;
    bool IsCloudServerEnabled() override;
    std::string GetCloudUserName() override;
    TWQLogoInfo GetLogoInfo() override;
    TWQBannerInfo GetBannerInfo() override;
    uint16_t ShowLogo(const TWQLogo& logo) override;
    uint16_t ShowBanner(const TWQBanner& banner) override;
    void GetSelfInspectionInfo(TWQSelfInspectionInfo& out) override;
    void GetAccountInfo(const std::string& strUser) override;
    TUrlAccountInfo GetAccountInfoData() override;
    bool IsDesktopMode() override;
    bool IsMainWindowAtLeft() override;
    void ShowSelfInspectionBox() override;
    DuiLib::CControlUI* CreateControl(std::wstring_view templateName) override;
    std::wstring GetProgramDir() override;
    std::unique_ptr<CFtpCtrl> NewFtpClient() override;
    void AddMsg(const std::wstring& text) override;
    void Trace(const std::string& line) override;
    // The facade is looked up at each call, like every other service here.
    void GetFtpInfo(TWQFtpInfo& tOut) override;
    void SetFtp(const TWQFtpInfo& tInfo) override;
    uint32_t GetLoginIP() override;
};
