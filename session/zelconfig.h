// CZelConfig: the console's copy of the room terminal's configuration. Commands are rows of
// one table (event, destination instance, trace text) and a body packed from their
// arguments; notices are rows of another (what is stored and when, which UI message with
// which parameters, the trace), with code only where a notice needs an algorithm:
// presentation inputs by model, the network-management server list, the quantum-encryption
// changed flag, the cloud-server de-duplication, the panoramic open flag, the room offline.
//
// Passwords (SIP, gatekeeper, cloud) and SNMP community strings are never traced.
// UI messages that carry a pointer point at a member record or at the handler's own copy of
// the notice, valid while the UI handles the message (it is sent synchronously).
//
// UI thread only: commands are called by the pages, handlers by the terminal message driver.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "session/zelconfigif.h"
#include "session/zelctrl.h"
#include "session/zeltablefwd.h"

class CZelConfig : public CZelCtrl<CZelConfigIF> {
public:
    explicit CZelConfig(CDovSession* pSession);
    ~CZelConfig() override = default;

    void OnTimeOut(uint16_t /*wEvent*/) override {}

    [[nodiscard]] uint16_t RegisterSip(const TWQSipRegistrarCfg& tCfg) override;
    [[nodiscard]] uint16_t UnRegisterSip() override;
    [[nodiscard]] const TWQSipRegistrarCfg& GetSipRegCfg() override { return m_tSipCfg; }
    [[nodiscard]] const TWQEthnetInfo& GetEthnetInfo() override { return m_tEthnet; }
    [[nodiscard]] uint16_t RegisterGk(const TWQGKCfg& tCfg) override;
    [[nodiscard]] const TWQGKCfg& GetGkCfg() override { return m_tGkCfg; }
    [[nodiscard]] uint16_t SetEthnet(const TWQEthnetInfo& tInfo, EmWqIpNameNatSyn emSyn) override;
    [[nodiscard]] const TWQDovInfo& GetDovInfo() override { return m_tDovInfo; }
    [[nodiscard]] const std::vector<std::string>& GetExtraList() override { return m_vecExtra; }
    [[nodiscard]] uint16_t SetDovInfo(const TWQDovInfo& tInfo, uint8_t byOrigin,
                                      EmWqIpNameNatSyn emSyn) override;
    [[nodiscard]] uint16_t SetMainRoom(const char* szName) override;
    [[nodiscard]] const char* GetMainRoomName() override { return m_achMainRoom; }
    [[nodiscard]] uint16_t SetSysTime(const TWQTime& tTime) override;
    [[nodiscard]] uint16_t ReqSysTime() override;
    [[nodiscard]] const std::vector<TVgaInfo>& GetVgaInfoList() override { return m_vecVga; }
    [[nodiscard]] const TWQVgaMixInfo& GetVgaMixInfo() override { return m_tVgaMix; }
    [[nodiscard]] uint16_t SelDualInputPort(EmVgaType emType) override;
    [[nodiscard]] uint16_t SetDualInputPortName(const TVgaInfo& tInfo, uint32_t bDefault) override;
    [[nodiscard]] uint16_t SetNat(const TWQNatCfg& tCfg, EmWqIpNameNatSyn emSyn) override;
    [[nodiscard]] const TWQNatCfg& GetNatCfg() override { return m_tNat; }
    [[nodiscard]] uint16_t SetSleepInfo(const TCenDevSleepInfo& tInfo) override;
    [[nodiscard]] const TCenDevSleepInfo& GetSleepInfo() override { return m_tSleep; }
    [[nodiscard]] uint16_t AddNMServer(const TWQNMServerCfg& tCfg) override;
    [[nodiscard]] uint16_t ModifyNMServer(const TWQNMServerCfg& tCfg) override;
    [[nodiscard]] uint16_t DelNMServer(const TWQNMServerCfg& tCfg) override;
    std::vector<TWQNMServerCfg>& GetNMServerList(std::vector<TWQNMServerCfg>& out) override {
        out = m_vecNMServers;
        return out;
    }
    [[nodiscard]] uint16_t ReqRegInfo(EmGetRegInfoType emType) override;
    [[nodiscard]] const std::vector<TAddrEntryInfo>& GetDovRegList() override {
        return m_vecDovReg;
    }
    [[nodiscard]] const std::vector<TWQAlias>& GetQalRegList() override { return m_vecQalReg; }
    [[nodiscard]] uint16_t SetDataServerInfo(uint32_t dwIp) override;
    [[nodiscard]] const TWQDataConfInfo& GetDataConfInfo() override { return m_tDataConf; }
    [[nodiscard]] uint16_t SetVideoInfo(EmWQMtVideoPort emPort, uint8_t byId) override;
    [[nodiscard]] const std::map<uint8_t, EmWQMtVideoPort>& GetVideoPortMap() override {
        return m_mapVideo;
    }
    [[nodiscard]] const TWQVideoInfoTool& GetVideoInfoTool() override { return m_tVideoTool; }
    [[nodiscard]] const TPanCamInfo& GetPanCamInfo() override { return m_tPanCam; }
    [[nodiscard]] uint16_t SetPanCamOpen(uint8_t byCamId, uint32_t bOpen) override;
    [[nodiscard]] uint16_t SelectPanCam(uint8_t byIndex) override;
    [[nodiscard]] uint32_t GetPanCamOpen() override { return m_bPanCamOpen; }
    [[nodiscard]] uint16_t PanCamPT(EmDirection emDir, EmZvAction emAction) override;
    [[nodiscard]] uint16_t PanCamZoom(EmZoom emZoom, EmZvAction emAction) override;
    [[nodiscard]] uint16_t PanCamBackLight(EmPanCamBright emBright, EmZvAction emAction) override;
    [[nodiscard]] uint16_t PanCamFocus(EmFocus emFocus, EmZvAction emAction) override;
    [[nodiscard]] uint16_t PanCamAutoFocus() override;
    [[nodiscard]] uint16_t PanCamSavePreset(uint8_t byId) override;
    [[nodiscard]] uint16_t PanCamPresetMove(uint8_t byId) override;
    [[nodiscard]] uint16_t PanCamPresetDelete(uint8_t byId) override;
    [[nodiscard]] uint16_t SetPanCamName(uint8_t byId, TPanCamName tName) override;
    [[nodiscard]] uint32_t GetVidCutLine() override { return m_bVidCutLine; }
    [[nodiscard]] uint16_t SetVidCutLine(uint32_t bOn) override;
    [[nodiscard]] uint16_t SetQtEncryptInfo(const TWqQtEncryptCfg& tCfg) override;
    [[nodiscard]] const TWqQtEncryptCfg& GetQtEncryptCfg() override { return m_tQtEncrypt; }
    [[nodiscard]] uint16_t SetNtpUsed(uint32_t bUsed) override;
    [[nodiscard]] uint16_t SetPasswordUpdateInfo(TWqPasswordUpdateInfo tInfo) override;
    [[nodiscard]] const TWqPasswordUpdateInfo& GetPasswordUpdateInfo() override {
        return m_tPwdUpdate;
    }
    [[nodiscard]] uint16_t SetSuperadmin(uint8_t byLockNumber, uint32_t dwLockTime) override;
    [[nodiscard]] const TWqSuperUser& GetSuperUser() override { return m_tSuperUser; }
    [[nodiscard]] uint16_t ClearSuperadmin() override;
    [[nodiscard]] uint16_t SetCloudPlatServerCfg(TWQCloudPlatServerCfg tCfg) override;
    [[nodiscard]] const TWQCloudPlatServerCfg& GetCloudPlatServerCfg() override { return m_tCloud; }

    // Beyond the interface, for the facade and the tests.
    EmZvModel GetModel() const { return m_emModel; }
    [[nodiscard]] EmVgaType GetDefaultVgaType() override { return m_emDefaultVga; }
    [[nodiscard]] EmVgaType GetCurrentVgaType() override { return m_emCurrentVga; }
    const TWQTime& GetTime() const { return m_tTime; }
    const TUCSipRegResult& GetGkRegResult() const { return m_tGkResult; }
    // The most servers the list keeps; further current-server notices are dropped.
    static constexpr size_t kMaxNMServers = 64;
    // The most entries each registration list keeps, far above any registrar; further
    // entries are dropped.
    static constexpr size_t kMaxRegEntries = 20000;

private:
    static const zeltable::TCmd s_atCmds[];
    static const zeltable::TNotice<CZelConfig> s_atNotices[];
    friend struct zeltable::TRowCode<CZelConfig>;

    // Sends command row nCmd; the arguments format its trace text.
    template <class... A>
    uint16_t Send(int nCmd, const void* pBody, size_t nLen, A... args);
    uint16_t SendNMServer(int nCmd, const TWQNMServerCfg& t);
    // Every stored text ends inside its field, whatever the terminal sent.
    void TerminateTexts();
    void OnNotice(CMessage* pMsg);
    void OnRegisterFail(CMessage* pMsg);
    void OnRoomOffline(CMessage* pMsg);
    void OnCurrentVgaInfo(CMessage* pMsg);
    void OnNMServer(CMessage* pMsg);
    void OnVideoInfoInd(CMessage* pMsg);
    void OnPanCamCfg(CMessage* pMsg);
    void OnPanCamOpenInd(CMessage* pMsg);
    void OnSnapShot(CMessage* pMsg);
    void OnQtEncryptInd(CMessage* pMsg);
    void OnNtpUsedInd(CMessage* pMsg);
    void OnCloudInd(CMessage* pMsg);
    void OnCloudNty(CMessage* pMsg);
    void OnLinkBreak(CMessage* pMsg);
    // The registration lists (zelconfigreg.cpp).
    void RegRegHandlers();
    void OnRegInfoRsp(CMessage* pMsg);
    void OnRegInfoNty(CMessage* pMsg);
    void OnRegGkInfoNty(CMessage* pMsg);
    void OnRegDovRsp(CMessage* pMsg);
    void OnRegQalRsp(CMessage* pMsg);

    TWQEthnetInfo m_tEthnet{};
    TWQSipRegistrarCfg m_tSipCfg{};
    TWQDovInfo m_tDovInfo{};
    std::vector<std::string> m_vecExtra;
    char m_achMainRoom[65]{};
    TWQGKCfg m_tGkCfg{};
    std::vector<TVgaInfo> m_vecVga;
    EmVgaType m_emDefaultVga = static_cast<EmVgaType>(1);
    EmVgaType m_emCurrentVga = static_cast<EmVgaType>(1);
    TCenDevSleepInfo m_tSleep{};
    TWQNatCfg m_tNat{};
    TWQVgaMixInfo m_tVgaMix{};
    std::vector<TWQNMServerCfg> m_vecNMServers;
    std::vector<TAddrEntryInfo> m_vecGkReg;   // gatekeeper terminals, merged into the rooms
    std::vector<TAddrEntryInfo> m_vecDovReg;  // registered rooms
    std::vector<TWQAlias> m_vecQalReg;        // registered servers' aliases
    TWQDataConfInfo m_tDataConf{};
    std::map<uint8_t, EmWQMtVideoPort> m_mapVideo;
    TPanCamInfo m_tPanCam{};
    uint32_t m_bPanCamOpen = 0;
    uint32_t m_bVidCutLine = 0;
    TWQVideoInfoTool m_tVideoTool{};
    TWqQtEncryptCfg m_tQtEncrypt{};
    TWQTime m_tTime{};
    TWqPasswordUpdateInfo m_tPwdUpdate{};
    TWqSuperUser m_tSuperUser{};
    TUCSipRegResult m_tGkResult{};
    TWQCloudPlatServerCfg m_tCloud{};
    EmZvModel m_emModel = emUnknownZvModel;
};
