// CQemConfCtrl: the console's view of the multipoint conference the room takes part in and
// the chair's controls over it. The conference record (with its rooms) fills from the
// terminal's notices while the room is connected and empties when the call ends or the link
// breaks. Rooms arrive in pages of at most three; a page with another count is refused.
//
// ApplySpeaker is the one command that awaits its reply (1,500 ms); while it waits, the
// driver queues further awaited commands (ZEL_ERR_QUEUED) and OnTimeOut reports a reply
// that did not come as UI_COMMAND_TIMEOUT.
//
// UI messages that carry a pointer point at members of this controller (copies that live
// as long as it), so that the UI event bus can post them on.
//
// The media functions (far-end camera, polling, video mix, TV wall, cloud view, join
// requests) live in qemconfmedia.cpp; the conference steps reach them through MediaStep.
//
// UI thread only.
#pragma once

#include <vector>

#include "session/qemconfctrlif.h"
#include "session/zelctrl.h"

class CQemConfCtrl : public CZelCtrl<CQemConfCtrlIF> {
public:
    // Milliseconds ApplySpeaker awaits its reply.
    static constexpr uint32_t kApplySpeakerTimeoutMs = 1500;
    // The endpoint id with which the terminal names the room itself.
    static constexpr uint16_t kOwnRoomEpID = 65530;

    explicit CQemConfCtrl(CDovSession* pSession);
    ~CQemConfCtrl() override = default;

    void OnTimeOut(uint16_t wEvent) override;

    uint16_t GetConfInfo(TQemConfInfo& out) override;
    uint16_t GetConfEpList(std::vector<TDovInfo>& out) override;
    uint16_t GetAuxMixList(TAuxMixList& out) override;
    uint16_t InviteDovByAlias(const TWqCallAddr* pAddr) override;
    uint16_t InviteDovByEpId(const TConfEpID* pEp) override;
    uint16_t HangupConf() override;
    uint16_t SyncCloudMsg() override;
    uint16_t HangupDov(const TConfEpID* pEp) override;
    uint16_t SelectFeccVidSrc(const TConfEpID* pEp) override;
    uint16_t GetFeccVidSrc(TConfEpID& out) override;
    uint16_t FeccChangeSrc(uint8_t bySource) override;
    uint16_t FeccCamPT(EmDirection emDirection, EmZvAction emAction) override;
    uint16_t FeccCamZoom(EmZoom emZoom, EmZvAction emAction) override;
    uint16_t FeccCamBackLight(EmPanCamBright emBright, EmZvAction emAction) override;
    uint16_t FeccCamFocus(EmFocus emFocus, EmZvAction emAction) override;
    uint16_t FeccCamAutoFocus() override;
    uint16_t CheckSessionStub(uint32_t dwUnused) override;
    uint16_t ApplySpeaker(const TConfEpID* pEp) override;
    uint16_t SetConfQuiet(const TConfEpID* pEp, uint32_t bOn) override;
    uint16_t SetConfMute(const TConfEpID* pEp, uint32_t bOn) override;
    uint16_t SetConfDual(const TConfEpID* pEp, uint32_t bStart) override;
    uint16_t UpdateAudMix(const TConfAuxMixInfo* pInfo) override;
    uint16_t AudMixDisListOpr(const TDiscussListOpr* pOpr) override;
    uint16_t SetAudMixVac(uint16_t wConfID, uint32_t bVacOn, uint16_t wOprRet) override;
    uint16_t CheckSessionStub2(uint32_t dwUnused) override;
    uint16_t CheckSessionStub3(uint32_t dwUnused) override;
    uint16_t CheckSessionStub4(uint32_t dwUnused) override;
    uint16_t CheckSessionStub5(uint32_t dwUnused) override;
    uint16_t ZeroStub(uint32_t /*dwUnused*/) override { return 0; }
    uint16_t SuspendPoll(const int32_t* pbPause) override;
    uint16_t GetPollStat(TWqPollStat& out) override;
    uint16_t UpdatePollList(const TWqPollListNtfy* pPage) override;
    uint16_t GetPollList(std::vector<uint16_t>& out) override;
    uint16_t ReserveBrdMxr(TRersvesEqpReq tReq) override;
    uint16_t SetBrdMxr(TSetMxrInfoReq tReq) override;
    uint16_t ReplyJoinConf(TWqConfEpInfo tInfo) override;
    uint16_t BroadcastMxr(TBrdMxrReq tReq) override;
    const std::vector<TBrdMxrResNtfy>& GetBrdMxrList() override { return m_vecBrdMxr; }
    uint16_t SaveMxrCfg(const TBrdMxrResNtfy* pMix) override;
    uint16_t CallMxrCfgReq(const TEqpInfo* pEqp) override;
    uint16_t GetMxrMemberCfg(TMxrCfgList& out) override;
    uint16_t GetSelViewNtfy(TWQSelViewNtfy& out) override;
    uint16_t GetQalReason(TWQQalReasonInd& out) override;
    uint16_t GetDiscussList(TDiscussListOpr& out) override;
    uint16_t GetJoinConfReq(TWqConfEpInfo& out) override;
    uint16_t ChangePvkChanMode(uint16_t wIndex, uint8_t byMode) override;
    uint16_t SetPvkVolume(uint16_t wIndex, uint8_t byVolume, uint32_t bMute) override;
    uint16_t StopPvkPlay(const TWqPvkPlayReq* pReq) override;
    uint16_t StartPvkPlay(const TWqPvkPlayReq* pReq) override;
    uint16_t SelectCloudView(uint8_t byIndex, uint32_t bSelect,
                             EmWqCodecComponent emComponent) override;
    uint16_t SetCloudViewEncryptKey(TCloudViewEncryptKey tKey) override;
    uint16_t GetCloudAVPort(TCloudAVPort& out, uint8_t byComponent) override;
    uint16_t ClearCloudAVPort() override;
    uint8_t IsConfQuiet() override { return m_byRoomQuiet; }
    uint8_t IsConfMute() override { return m_byRoomMute; }

    // The conference record as kept (no copy), for tests and the controller's own use.
    const TQemConfInfo& GetConf() const { return m_tConf; }

    // Maps the EmDovCallReason of an invitation reply to the code the pages get.
    static uint16_t InvitationCode(int32_t emReason);

    // The conference steps that reach the media records.
    enum class EmMediaStep {
        ConfNotConnected,  // the call ended or is not up: media lists emptied
        EndpointsRemoved,  // rooms left the list: their far-end-camera sources go
        LinkBreak,         // every media record back to its link-break value
    };

private:
    void RegHandlers();
    void RegMediaHandlers();
    void MediaStep(EmMediaStep emStep);
    void InitMedia();

    uint16_t PostEpCmd(uint16_t wEvent, const TConfEpID* pEp, uint32_t bOn);

    void OnConfState(CMessage* pMsg);
    void OnUpdateConfDovListNotify(CMessage* pMsg);
    void OnChairConfInfo(CMessage* pMsg);
    void OnAMixUpdateNty(CMessage* pMsg);
    void OnAMixUpdateInd(CMessage* pMsg);
    void OnDisListOprInd(CMessage* pMsg);
    void OnVacSwitchInd(CMessage* pMsg);
    void OnInviteByAliasInd(CMessage* pMsg);
    void OnInviteByEpIdInd(CMessage* pMsg);
    void OnHangupDovInd(CMessage* pMsg);
    void OnConfMuteQuietInd(CMessage* pMsg);
    void OnConfMuteQuietNty(CMessage* pMsg);
    void OnConfDualInd(CMessage* pMsg);
    void OnConfDualEpNty(CMessage* pMsg);
    void OnApplySpeaker(CMessage* pMsg);
    void OnTerminalLeftConf(CMessage* pMsg);
    void OnQalReasonInd(CMessage* pMsg);
    void OnLinkBreak(CMessage* pMsg);

    TQemConfInfo m_tConf;
    uint8_t m_byRoomQuiet = 0;
    uint8_t m_byRoomMute = 0;
    TDiscussListOpr m_tDiscussOpr{};
    TWQQalReasonInd m_tQalReason{};
    // Copies that UI messages point at; they live as long as the controller.
    TConfDovInfo m_tLastDovListNty{};
    TWqCallAddr m_tLastInvitedAddr;
    char m_achLastInvitedName[65]{};
    TDovInfo m_tLastLeftDov;

    // Media records.
    TConfEpID m_tFeccTarget{};
    std::vector<TVidFeccInfo> m_vecFeccSrc;
    std::vector<TBrdMxrResNtfy> m_vecBrdMxr;
    TMxrCfgList m_tMxrCfg{};
    TWQSelViewNtfy m_tSelViewNtfy{};
    TWqConfEpInfo m_tJoinReq{};
    TCloudAVPort m_atCloudAVPort[3]{};
};
