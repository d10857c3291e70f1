// CQemConfCtrlIF: the multipoint conference the room takes part in, as the user interface
// holds it, and the chair's controls over it: the conference record with its rooms,
// inviting and dropping rooms, ending the conference, the speaker, muting and silencing
// rooms, a room's dual stream, the discussion, and the conference's media functions (far-end
// camera, polling, video mix, TV wall, cloud view, join requests).
//
// Commands return 0 when posted, ZEL_ERR_NO_SESSION without a session, ZEL_ERR_QUEUED when
// queued behind a command that awaits its reply, otherwise the post's failure code.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "protocol/qvxdispevent.h"
#include "protocol/qvxrecords.h"
#include "session/uirecords.h"

// The address and port of one codec component's cloud view (IPv4 as received, port).
struct TCloudAVPort {
    uint32_t m_dwIP;
    uint32_t m_dwPort;
};

// The key of one codec component's cloud view.
struct TCloudViewEncryptKey {
    uint8_t m_byIndex;
    EmWqCodecComponent m_emComponent;
    TWqEncryptKey m_tKey;
};

class CQemConfCtrlIF : public CQvxDispEvent {
public:
    ~CQemConfCtrlIF() override = default;

    // A copy of the conference record; 0.
    [[nodiscard]] virtual uint16_t GetConfInfo(TQemConfInfo& out) = 0;
    // Reads the conference record where the controller keeps it, without a copy: read runs at
    // once, on the UI thread (the controller's own, which alone changes the record), and keeps
    // no reference to it once it returns. A controller that keeps no record hands it a copy.
    virtual void ReadConfInfo(const std::function<void(const TQemConfInfo&)>& read) {
        TQemConfInfo conf;
        (void)GetConfInfo(conf);  // always 0
        read(conf);
    }
    [[nodiscard]] virtual uint16_t GetConfEpList(std::vector<TDovInfo>& out) = 0;
    [[nodiscard]] virtual uint16_t GetAuxMixList(TAuxMixList& out) = 0;
    // Commands taking a pointer send the event without a body for null.
    [[nodiscard]] virtual uint16_t InviteDovByAlias(const TWqCallAddr* pAddr) = 0;
    [[nodiscard]] virtual uint16_t InviteDovByEpId(const TConfEpID* pEp) = 0;
    [[nodiscard]] virtual uint16_t HangupConf() = 0;
    [[nodiscard]] virtual uint16_t SyncCloudMsg() = 0;
    [[nodiscard]] virtual uint16_t HangupDov(const TConfEpID* pEp) = 0;
    [[nodiscard]] virtual uint16_t SelectFeccVidSrc(const TConfEpID* pEp) = 0;
    [[nodiscard]] virtual uint16_t GetFeccVidSrc(TConfEpID& out) = 0;
    [[nodiscard]] virtual uint16_t FeccChangeSrc(uint8_t bySource) = 0;
    [[nodiscard]] virtual uint16_t FeccCamPT(EmDirection emDirection, EmZvAction emAction) = 0;
    [[nodiscard]] virtual uint16_t FeccCamZoom(EmZoom emZoom, EmZvAction emAction) = 0;
    [[nodiscard]] virtual uint16_t FeccCamBackLight(EmPanCamBright emBright,
                                                    EmZvAction emAction) = 0;
    [[nodiscard]] virtual uint16_t FeccCamFocus(EmFocus emFocus, EmZvAction emAction) = 0;
    [[nodiscard]] virtual uint16_t FeccCamAutoFocus() = 0;
    // 0 with a session, else ZEL_ERR_NO_SESSION; sends nothing.
    [[nodiscard]] virtual uint16_t CheckSessionStub(uint32_t dwUnused) = 0;
    // Awaits ev_WqpConfApplySpeaker_Ind for 1,500 ms; UI_COMMAND_TIMEOUT when it does not come.
    [[nodiscard]] virtual uint16_t ApplySpeaker(const TConfEpID* pEp) = 0;
    [[nodiscard]] virtual uint16_t SetConfQuiet(const TConfEpID* pEp, uint32_t bOn) = 0;
    [[nodiscard]] virtual uint16_t SetConfMute(const TConfEpID* pEp, uint32_t bOn) = 0;
    [[nodiscard]] virtual uint16_t SetConfDual(const TConfEpID* pEp, uint32_t bStart) = 0;
    [[nodiscard]] virtual uint16_t UpdateAudMix(const TConfAuxMixInfo* pInfo) = 0;
    [[nodiscard]] virtual uint16_t AudMixDisListOpr(const TDiscussListOpr* pOpr) = 0;
    [[nodiscard]] virtual uint16_t SetAudMixVac(uint16_t wConfID, uint32_t bVacOn,
                                                uint16_t wOprRet) = 0;
    [[nodiscard]] virtual uint16_t CheckSessionStub2(uint32_t dwUnused) = 0;
    [[nodiscard]] virtual uint16_t CheckSessionStub3(uint32_t dwUnused) = 0;
    [[nodiscard]] virtual uint16_t CheckSessionStub4(uint32_t dwUnused) = 0;
    [[nodiscard]] virtual uint16_t CheckSessionStub5(uint32_t dwUnused) = 0;
    [[nodiscard]] virtual uint16_t ZeroStub(uint32_t dwUnused) = 0;
    [[nodiscard]] virtual uint16_t SuspendPoll(const int32_t* pbPause) = 0;
    [[nodiscard]] virtual uint16_t GetPollStat(TWqPollStat& out) = 0;
    [[nodiscard]] virtual uint16_t UpdatePollList(const TWqPollListNtfy* pPage) = 0;
    [[nodiscard]] virtual uint16_t GetPollList(std::vector<uint16_t>& out) = 0;
    [[nodiscard]] virtual uint16_t ReserveBrdMxr(TRersvesEqpReq tReq) = 0;
    [[nodiscard]] virtual uint16_t SetBrdMxr(TSetMxrInfoReq tReq) = 0;
    [[nodiscard]] virtual uint16_t ReplyJoinConf(TWqConfEpInfo tInfo) = 0;
    [[nodiscard]] virtual uint16_t BroadcastMxr(TBrdMxrReq tReq) = 0;
    [[nodiscard]] virtual const std::vector<TBrdMxrResNtfy>& GetBrdMxrList() = 0;
    [[nodiscard]] virtual uint16_t SaveMxrCfg(const TBrdMxrResNtfy* pMix) = 0;
    [[nodiscard]] virtual uint16_t CallMxrCfgReq(const TEqpInfo* pEqp) = 0;
    [[nodiscard]] virtual uint16_t GetMxrMemberCfg(TMxrCfgList& out) = 0;
    [[nodiscard]] virtual uint16_t GetSelViewNtfy(TWQSelViewNtfy& out) = 0;
    [[nodiscard]] virtual uint16_t GetQalReason(TWQQalReasonInd& out) = 0;
    [[nodiscard]] virtual uint16_t GetDiscussList(TDiscussListOpr& out) = 0;
    [[nodiscard]] virtual uint16_t GetJoinConfReq(TWqConfEpInfo& out) = 0;
    [[nodiscard]] virtual uint16_t ChangePvkChanMode(uint16_t wIndex, uint8_t byMode) = 0;
    [[nodiscard]] virtual uint16_t SetPvkVolume(uint16_t wIndex, uint8_t byVolume,
                                                uint32_t bMute) = 0;
    [[nodiscard]] virtual uint16_t StopPvkPlay(const TWqPvkPlayReq* pReq) = 0;
    [[nodiscard]] virtual uint16_t StartPvkPlay(const TWqPvkPlayReq* pReq) = 0;
    [[nodiscard]] virtual uint16_t SelectCloudView(uint8_t byIndex, uint32_t bSelect,
                                                   EmWqCodecComponent emComponent) = 0;
    [[nodiscard]] virtual uint16_t SetCloudViewEncryptKey(TCloudViewEncryptKey tKey) = 0;
    [[nodiscard]] virtual uint16_t GetCloudAVPort(TCloudAVPort& out, uint8_t byComponent) = 0;
    [[nodiscard]] virtual uint16_t ClearCloudAVPort() = 0;
    [[nodiscard]] virtual uint8_t IsConfQuiet() = 0;
    [[nodiscard]] virtual uint8_t IsConfMute() = 0;
};
