// CZelConfigIF: the room terminal's configuration as the user interface holds it: the room's
// identity, network, SIP, gatekeeper and NAT registration, main room, time, presentation
// inputs, standby, network-management servers, data-conference server, video sources,
// panoramic cameras, quantum encryption, password policy, lock and cloud server.
//
// Commands return 0 when posted, ZEL_ERR_NO_SESSION without a session, otherwise the
// post's failure code. Getters hand out the last value the terminal reported (zero before
// the first report); the pages read them on the UI thread after the matching UI message.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "protocol/qvxdispevent.h"
#include "protocol/qvxrecords.h"
#include "session/uirecords.h"

class CZelConfigIF : public CQvxDispEvent {
public:
    ~CZelConfigIF() override = default;

    [[nodiscard]] virtual uint16_t RegisterSip(const TWQSipRegistrarCfg& tCfg) = 0;
    [[nodiscard]] virtual uint16_t UnRegisterSip() = 0;
    [[nodiscard]] virtual const TWQSipRegistrarCfg& GetSipRegCfg() = 0;
    [[nodiscard]] virtual const TWQEthnetInfo& GetEthnetInfo() = 0;
    [[nodiscard]] virtual uint16_t RegisterGk(const TWQGKCfg& tCfg) = 0;
    [[nodiscard]] virtual const TWQGKCfg& GetGkCfg() = 0;
    [[nodiscard]] virtual uint16_t SetEthnet(const TWQEthnetInfo& tInfo,
                                             EmWqIpNameNatSyn emSyn) = 0;
    [[nodiscard]] virtual const TWQDovInfo& GetDovInfo() = 0;
    // Nothing fills it: the list stays empty.
    [[nodiscard]] virtual const std::vector<std::string>& GetExtraList() = 0;
    [[nodiscard]] virtual uint16_t SetDovInfo(const TWQDovInfo& tInfo, uint8_t byOrigin,
                                              EmWqIpNameNatSyn emSyn) = 0;
    // At most 64 characters of the name travel.
    [[nodiscard]] virtual uint16_t SetMainRoom(const char* szName) = 0;
    [[nodiscard]] virtual const char* GetMainRoomName() = 0;
    [[nodiscard]] virtual uint16_t SetSysTime(const TWQTime& tTime) = 0;
    [[nodiscard]] virtual uint16_t ReqSysTime() = 0;
    [[nodiscard]] virtual const std::vector<TVgaInfo>& GetVgaInfoList() = 0;
    // The default and the current presentation input, as the input notifications last told.
    [[nodiscard]] virtual EmVgaType GetDefaultVgaType() = 0;
    [[nodiscard]] virtual EmVgaType GetCurrentVgaType() = 0;
    [[nodiscard]] virtual const TWQVgaMixInfo& GetVgaMixInfo() = 0;
    [[nodiscard]] virtual uint16_t SelDualInputPort(EmVgaType emType) = 0;
    [[nodiscard]] virtual uint16_t SetDualInputPortName(const TVgaInfo& tInfo,
                                                        uint32_t bDefault) = 0;
    [[nodiscard]] virtual uint16_t SetNat(const TWQNatCfg& tCfg, EmWqIpNameNatSyn emSyn) = 0;
    [[nodiscard]] virtual const TWQNatCfg& GetNatCfg() = 0;
    [[nodiscard]] virtual uint16_t SetSleepInfo(const TCenDevSleepInfo& tInfo) = 0;
    [[nodiscard]] virtual const TCenDevSleepInfo& GetSleepInfo() = 0;
    [[nodiscard]] virtual uint16_t AddNMServer(const TWQNMServerCfg& tCfg) = 0;
    [[nodiscard]] virtual uint16_t ModifyNMServer(const TWQNMServerCfg& tCfg) = 0;
    [[nodiscard]] virtual uint16_t DelNMServer(const TWQNMServerCfg& tCfg) = 0;
    // Replaces the caller's list with a copy of the stored one and returns it.
    virtual std::vector<TWQNMServerCfg>& GetNMServerList(std::vector<TWQNMServerCfg>& out) = 0;
    // The rooms and servers registered with the terminal's registrar. ReqRegInfo asks for
    // rooms (0; empties the room list first), servers (1; empties the server list) or both
    // (2; empties nothing). The lists fill from the answer's pages;
    // UI_UPDATE_GLOBAL_ADDRBOOK tells that the room list is complete,
    // UI_REFRESH_CONFTEMP_LIST that the server list is.
    [[nodiscard]] virtual uint16_t ReqRegInfo(EmGetRegInfoType emType) = 0;
    [[nodiscard]] virtual const std::vector<TAddrEntryInfo>& GetDovRegList() = 0;
    [[nodiscard]] virtual const std::vector<TWQAlias>& GetQalRegList() = 0;
    [[nodiscard]] virtual uint16_t SetDataServerInfo(uint32_t dwIp) = 0;
    [[nodiscard]] virtual const TWQDataConfInfo& GetDataConfInfo() = 0;
    [[nodiscard]] virtual uint16_t SetVideoInfo(EmWQMtVideoPort emPort, uint8_t byId) = 0;
    [[nodiscard]] virtual const std::map<uint8_t, EmWQMtVideoPort>& GetVideoPortMap() = 0;
    [[nodiscard]] virtual const TWQVideoInfoTool& GetVideoInfoTool() = 0;
    [[nodiscard]] virtual const TPanCamInfo& GetPanCamInfo() = 0;
    [[nodiscard]] virtual uint16_t SetPanCamOpen(uint8_t byCamId, uint32_t bOpen) = 0;
    [[nodiscard]] virtual uint16_t SelectPanCam(uint8_t byIndex) = 0;
    [[nodiscard]] virtual uint32_t GetPanCamOpen() = 0;
    [[nodiscard]] virtual uint16_t PanCamPT(EmDirection emDir, EmZvAction emAction) = 0;
    [[nodiscard]] virtual uint16_t PanCamZoom(EmZoom emZoom, EmZvAction emAction) = 0;
    [[nodiscard]] virtual uint16_t PanCamBackLight(EmPanCamBright emBright,
                                                   EmZvAction emAction) = 0;
    [[nodiscard]] virtual uint16_t PanCamFocus(EmFocus emFocus, EmZvAction emAction) = 0;
    [[nodiscard]] virtual uint16_t PanCamAutoFocus() = 0;
    [[nodiscard]] virtual uint16_t PanCamSavePreset(uint8_t byId) = 0;
    [[nodiscard]] virtual uint16_t PanCamPresetMove(uint8_t byId) = 0;
    [[nodiscard]] virtual uint16_t PanCamPresetDelete(uint8_t byId) = 0;
    [[nodiscard]] virtual uint16_t SetPanCamName(uint8_t byId, TPanCamName tName) = 0;
    [[nodiscard]] virtual uint32_t GetVidCutLine() = 0;
    [[nodiscard]] virtual uint16_t SetVidCutLine(uint32_t bOn) = 0;
    [[nodiscard]] virtual uint16_t SetQtEncryptInfo(const TWqQtEncryptCfg& tCfg) = 0;
    [[nodiscard]] virtual const TWqQtEncryptCfg& GetQtEncryptCfg() = 0;
    [[nodiscard]] virtual uint16_t SetNtpUsed(uint32_t bUsed) = 0;
    [[nodiscard]] virtual uint16_t SetPasswordUpdateInfo(TWqPasswordUpdateInfo tInfo) = 0;
    [[nodiscard]] virtual const TWqPasswordUpdateInfo& GetPasswordUpdateInfo() = 0;
    [[nodiscard]] virtual uint16_t SetSuperadmin(uint8_t byLockNumber, uint32_t dwLockTime) = 0;
    [[nodiscard]] virtual const TWqSuperUser& GetSuperUser() = 0;
    [[nodiscard]] virtual uint16_t ClearSuperadmin() = 0;
    [[nodiscard]] virtual uint16_t SetCloudPlatServerCfg(TWQCloudPlatServerCfg tCfg) = 0;
    [[nodiscard]] virtual const TWQCloudPlatServerCfg& GetCloudPlatServerCfg() = 0;
};
