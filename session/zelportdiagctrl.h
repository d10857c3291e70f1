// CZelPortDiagCtrl: the console's copy of the room terminal's diagnostics and maintenance
// state. Commands are rows of one table (event, trace text) with the body packed from their
// arguments; notices are rows of another (what is stored and when, which UI message with which
// parameters, the trace), with code only for the logo and banner indications (one of three
// slots replaced) and the projection's trace.
//
// Never traced: the upgrade, FTP and telnet passwords and the media key's bytes. The FTP and
// telnet service records stay over a link break (in memory only) and are wiped when the
// controller is destroyed. UI messages that carry a pointer point into the controller's copy
// of the notice, valid while the UI handles the message (it is sent synchronously).
//
// UI thread only: commands are called by the pages, handlers by the terminal message driver.
#pragma once

#include "session/zelctrl.h"
#include "session/zelportdiagctrlif.h"
#include "session/zeltablefwd.h"

class CZelPortDiagCtrl : public CZelCtrl<CZelPortDiagCtrlIF> {
public:
    explicit CZelPortDiagCtrl(CDovSession* pSession);
    ~CZelPortDiagCtrl() override;

    void OnTimeOut(uint16_t /*wEvent*/) override {}

    [[nodiscard]] const TWqAudioPortInfo* GetAudioPortInfo() override { return m_atAudioPorts; }
    [[nodiscard]] uint16_t SetAudioPortInfoCmd(const TWqAudioPortInfo (&atInfo)[3]) override;
    [[nodiscard]] uint16_t DefaultAudioPortCmd(const TWqAudioPortInfo (&atInfo)[3]) override;
    [[nodiscard]] uint16_t ReqLostPacketInfo() override;
    [[nodiscard]] uint8_t GetLostPacketInfo() override { return m_byLostPacket; }
    [[nodiscard]] const TWQUpDownSpeedInfo& GetUpDownSpeed() override { return m_tUpDown; }
    [[nodiscard]] uint16_t SelAVMatrixProject(const TWQVgaMixInfo& tInfo) override;
    [[nodiscard]] const TWQVideoDiagInfo& GetVideoDiagInfo() override { return m_tDiag.tVideo; }
    [[nodiscard]] const TWQAudioDiagInfo& GetAudioDiagInfo() override { return m_tDiag.tAudio; }
    [[nodiscard]] uint16_t StopAVMatrixProjectReq() override;
    [[nodiscard]] const TWQNuboList& GetNuboList() override { return m_tNubo; }
    [[nodiscard]] uint16_t ReqNuboIpList() override;
    [[nodiscard]] uint16_t RebootDov() override;
    [[nodiscard]] uint16_t UpgradeDov(const TWQFTPFileInfo& tFile) override;
    [[nodiscard]] uint16_t RefreshDovTool() override;
    [[nodiscard]] uint16_t AudiotMixerCmd(const uint8_t (&abyMixer)[4]) override;
    [[nodiscard]] const uint8_t* GetAudioMixer() override { return m_abyMixer; }
    [[nodiscard]] uint16_t DefaultMixerCmd(const uint8_t (&abyMixer)[4]) override;
    [[nodiscard]] uint16_t AudioEqualizerCmd(const TWQEqualizer (&atEq)[3]) override;
    [[nodiscard]] const TWQEqualizer* GetAudioEqualizer() override { return m_atEqualizers; }
    [[nodiscard]] uint16_t DefaultEqCmd(const TWQEqualizer (&atEq)[3]) override;
    [[nodiscard]] uint16_t SetCallServerInfo(const TWQCallSerInfo& tInfo) override;
    [[nodiscard]] const TWQCallSerInfo& GetCallServerInfo() override { return m_tCallServer; }
    [[nodiscard]] uint16_t SetUpgradeServerInfo(const TWQUpgradeSer& tInfo) override;
    [[nodiscard]] const TWQUpgradeSer& GetUpgradeServerInfo() override { return m_tUpgradeServer; }
    [[nodiscard]] uint16_t SetBannerLogoCmd(uint32_t bShow, uint8_t byOrigin) override;
    [[nodiscard]] uint16_t SetVideoFormat(const TWQVidForamt& tFormat) override;
    [[nodiscard]] const TWQVidForamt& GetVideoFormat() override { return m_tVideoFormat; }
    [[nodiscard]] uint16_t SetDualVideoFormat(const TWQVidForamt& tFormat) override;
    [[nodiscard]] const TWQVidForamt& GetDualVideoFormat() override { return m_tDualVideoFormat; }
    [[nodiscard]] uint16_t SetCallRate(uint16_t wRate) override;
    [[nodiscard]] uint16_t GetCallRate() override { return m_wCallRate; }
    [[nodiscard]] uint16_t SetDualCallRate(uint16_t wRate) override;
    [[nodiscard]] uint16_t GetDualCallRate() override { return m_wDualCallRate; }
    [[nodiscard]] uint16_t SetConfPoll(const TWQPollInfo& tPoll) override;
    [[nodiscard]] const TWQPollInfo& GetConfPoll() override { return m_tPoll; }
    [[nodiscard]] uint16_t SetConfDis(uint32_t bDis) override;
    [[nodiscard]] const uint32_t& GetConfDis() override { return m_bConfDis; }
    [[nodiscard]] uint16_t SetAudioFormat(EmWqAudioFormat emFormat) override;
    [[nodiscard]] const EmWqAudioFormat& GetAudioFormat() override { return m_emAudioFormat; }
    [[nodiscard]] uint16_t GetEncryptInfo(TWqEncryptKey& out) override;
    [[nodiscard]] uint16_t SetEncryptInfo(const TWqEncryptKey& tKey) override;
    [[nodiscard]] const TWQLogoInfo& GetLogoInfo() override { return m_tLogos; }
    [[nodiscard]] const TWQBannerInfo& GetBannerInfo() override { return m_tBanners; }
    [[nodiscard]] uint16_t ShowLogo(const TWQLogo& tLogo) override;
    [[nodiscard]] uint16_t ShowBanner(const TWQBanner& tBanner) override;
    [[nodiscard]] uint16_t SetFtp(TWQFtpInfo tInfo) override;
    TWQFtpInfo& GetFtpInfo(TWQFtpInfo& out) override;
    TWQTelnetInfo& GetTelnetInfo(TWQTelnetInfo& out) override;
    [[nodiscard]] EmZvModel GetTerminalModel() override { return m_emModel; }

private:
    static const zeltable::TCmd s_atCmds[];
    static const zeltable::TNotice<CZelPortDiagCtrl> s_atNotices[];
    friend struct zeltable::TRowCode<CZelPortDiagCtrl>;

    // Sends command row nCmd; the arguments format its trace text.
    template <class... A>
    uint16_t Send(int nCmd, const void* pBody, size_t nLen, A... args);
    // Every stored text ends inside its field, whatever the terminal sent.
    void TerminateTexts();
    void OnNotice(CMessage* pMsg);
    // A logo or banner indication: when it succeeds, its record replaces slot byIndex (0-2).
    template <class TRecord, class TSlot>
    void OnSlotInd(CMessage* pMsg, TSlot* const (&apSlots)[3], TSlot TRecord::*pInfo,
                   uint32_t dwUi);
    void OnLogoInd(CMessage* pMsg);
    void OnBannerInd(CMessage* pMsg);
    void OnLinkBreak(CMessage* pMsg);
    // Zeroes what a link break clears.
    void Clear();

    TWqAudioPortInfo m_atAudioPorts[3]{};
    uint8_t m_abyMixer[4]{};
    uint8_t m_byLostPacket = 0;
    // The projection notice's two parts, one after the other as they arrive.
    struct TDiag {
        TWQVideoDiagInfo tVideo;
        TWQAudioDiagInfo tAudio;
    } m_tDiag{};
    TWQNuboList m_tNubo{};
    TWQUpDownSpeedInfo m_tUpDown{};
    TWQEqualizer m_atEqualizers[3]{};
    TWQCallSerInfo m_tCallServer{};
    TWQUpgradeSer m_tUpgradeServer{};
    TWQVidForamt m_tVideoFormat{};
    TWQVidForamt m_tDualVideoFormat{};
    TWQPollInfo m_tPoll{};
    EmWqAudioFormat m_emAudioFormat{};
    uint32_t m_bConfDis = 0;
    uint16_t m_wCallRate = 0;
    uint16_t m_wDualCallRate = 0;
    TWQLogoInfo m_tLogos{};
    TWQBannerInfo m_tBanners{};
    TWqEncryptKey m_tEncrypt;
    TWQFtpInfo m_tFtp{};
    TWQTelnetInfo m_tTelnet{};
    EmZvModel m_emModel{};
    uint8_t m_abyBody[2048]{};
};
