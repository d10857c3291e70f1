// CZelPortDiagCtrlIF: the room terminal's diagnostics and maintenance as the user interface
// holds them: audio ports, mixer and equalizers, packet loss and line rates, the audio-video
// matrix projection, the tablets, reboot, upgrade and refresh, the call and upgrade servers,
// preferred formats and rates, polling and discussion defaults, logos and banners, the media
// key, the model and version, and the FTP and telnet services.
//
// Commands return the post's result (0 when posted, ZEL_ERR_NO_SESSION without a session).
// Getters hand out the last value the terminal reported (zero before the first report); the
// media key and the service records only as copies.
#pragma once

#include <cstdint>

#include "protocol/qvxdispevent.h"
#include "protocol/qvxrecords.h"

class CZelPortDiagCtrlIF : public CQvxDispEvent {
public:
    ~CZelPortDiagCtrlIF() override = default;

    // Three records.
    [[nodiscard]] virtual const TWqAudioPortInfo* GetAudioPortInfo() = 0;
    [[nodiscard]] virtual uint16_t SetAudioPortInfoCmd(const TWqAudioPortInfo (&atInfo)[3]) = 0;
    [[nodiscard]] virtual uint16_t DefaultAudioPortCmd(const TWqAudioPortInfo (&atInfo)[3]) = 0;
    [[nodiscard]] virtual uint16_t ReqLostPacketInfo() = 0;
    [[nodiscard]] virtual uint8_t GetLostPacketInfo() = 0;
    [[nodiscard]] virtual const TWQUpDownSpeedInfo& GetUpDownSpeed() = 0;
    [[nodiscard]] virtual uint16_t SelAVMatrixProject(const TWQVgaMixInfo& tInfo) = 0;
    [[nodiscard]] virtual const TWQVideoDiagInfo& GetVideoDiagInfo() = 0;
    [[nodiscard]] virtual const TWQAudioDiagInfo& GetAudioDiagInfo() = 0;
    [[nodiscard]] virtual uint16_t StopAVMatrixProjectReq() = 0;
    [[nodiscard]] virtual const TWQNuboList& GetNuboList() = 0;
    [[nodiscard]] virtual uint16_t ReqNuboIpList() = 0;
    [[nodiscard]] virtual uint16_t RebootDov() = 0;
    [[nodiscard]] virtual uint16_t UpgradeDov(const TWQFTPFileInfo& tFile) = 0;
    [[nodiscard]] virtual uint16_t RefreshDovTool() = 0;
    [[nodiscard]] virtual uint16_t AudiotMixerCmd(const uint8_t (&abyMixer)[4]) = 0;
    // Four bytes.
    [[nodiscard]] virtual const uint8_t* GetAudioMixer() = 0;
    [[nodiscard]] virtual uint16_t DefaultMixerCmd(const uint8_t (&abyMixer)[4]) = 0;
    [[nodiscard]] virtual uint16_t AudioEqualizerCmd(const TWQEqualizer (&atEq)[3]) = 0;
    // Three records.
    [[nodiscard]] virtual const TWQEqualizer* GetAudioEqualizer() = 0;
    [[nodiscard]] virtual uint16_t DefaultEqCmd(const TWQEqualizer (&atEq)[3]) = 0;
    [[nodiscard]] virtual uint16_t SetCallServerInfo(const TWQCallSerInfo& tInfo) = 0;
    [[nodiscard]] virtual const TWQCallSerInfo& GetCallServerInfo() = 0;
    [[nodiscard]] virtual uint16_t SetUpgradeServerInfo(const TWQUpgradeSer& tInfo) = 0;
    [[nodiscard]] virtual const TWQUpgradeSer& GetUpgradeServerInfo() = 0;
    [[nodiscard]] virtual uint16_t SetBannerLogoCmd(uint32_t bShow, uint8_t byOrigin) = 0;
    [[nodiscard]] virtual uint16_t SetVideoFormat(const TWQVidForamt& tFormat) = 0;
    [[nodiscard]] virtual const TWQVidForamt& GetVideoFormat() = 0;
    [[nodiscard]] virtual uint16_t SetDualVideoFormat(const TWQVidForamt& tFormat) = 0;
    [[nodiscard]] virtual const TWQVidForamt& GetDualVideoFormat() = 0;
    [[nodiscard]] virtual uint16_t SetCallRate(uint16_t wRate) = 0;
    [[nodiscard]] virtual uint16_t GetCallRate() = 0;
    [[nodiscard]] virtual uint16_t SetDualCallRate(uint16_t wRate) = 0;
    [[nodiscard]] virtual uint16_t GetDualCallRate() = 0;
    [[nodiscard]] virtual uint16_t SetConfPoll(const TWQPollInfo& tPoll) = 0;
    [[nodiscard]] virtual const TWQPollInfo& GetConfPoll() = 0;
    [[nodiscard]] virtual uint16_t SetConfDis(uint32_t bDis) = 0;
    [[nodiscard]] virtual const uint32_t& GetConfDis() = 0;
    [[nodiscard]] virtual uint16_t SetAudioFormat(EmWqAudioFormat emFormat) = 0;
    [[nodiscard]] virtual const EmWqAudioFormat& GetAudioFormat() = 0;
    // Copies the stored key into out; returns 0.
    [[nodiscard]] virtual uint16_t GetEncryptInfo(TWqEncryptKey& out) = 0;
    [[nodiscard]] virtual uint16_t SetEncryptInfo(const TWqEncryptKey& tKey) = 0;
    [[nodiscard]] virtual const TWQLogoInfo& GetLogoInfo() = 0;
    [[nodiscard]] virtual const TWQBannerInfo& GetBannerInfo() = 0;
    [[nodiscard]] virtual uint16_t ShowLogo(const TWQLogo& tLogo) = 0;
    [[nodiscard]] virtual uint16_t ShowBanner(const TWQBanner& tBanner) = 0;
    [[nodiscard]] virtual uint16_t SetFtp(TWQFtpInfo tInfo) = 0;
    // Copy the stored service record into out and return it.
    virtual TWQFtpInfo& GetFtpInfo(TWQFtpInfo& out) = 0;
    virtual TWQTelnetInfo& GetTelnetInfo(TWQTelnetInfo& out) = 0;
    [[nodiscard]] virtual EmZvModel GetTerminalModel() = 0;
};
