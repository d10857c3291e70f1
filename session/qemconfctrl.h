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

#include <chrono>
#include <string>
#include <unordered_map>
#include <vector>

#include "session/qemconfctrlif.h"
#include "session/zelctrl.h"

class CQemConfCtrl : public CZelCtrl<CQemConfCtrlIF> {
public:
    // Milliseconds ApplySpeaker awaits its reply.
    static constexpr uint32_t kApplySpeakerTimeoutMs = 1500;
    // The endpoint id with which the terminal names the room itself.
    static constexpr uint16_t kOwnRoomEpID = 65530;
    // Most rooms a conference holds: as many as the terminal's record of a whole
    // conference's rooms carries. A notice of a new room beyond them is refused.
    static constexpr size_t kMaxConfRooms = 1024;

    explicit CQemConfCtrl(CDovSession* pSession);
    ~CQemConfCtrl() override = default;

    void OnTimeOut(uint16_t wEvent) override;

    [[nodiscard]] uint16_t GetConfInfo(TQemConfInfo& out) override;
    void ReadConfInfo(const std::function<void(const TQemConfInfo&)>& read) override {
        read(m_tConf);
    }
    [[nodiscard]] uint16_t GetConfEpList(std::vector<TDovInfo>& out) override;
    [[nodiscard]] uint16_t GetAuxMixList(TAuxMixList& out) override;
    [[nodiscard]] uint16_t InviteDovByAlias(const TWqCallAddr* pAddr) override;
    [[nodiscard]] uint16_t InviteDovByEpId(const TConfEpID* pEp) override;
    [[nodiscard]] uint16_t HangupConf() override;
    [[nodiscard]] uint16_t SyncCloudMsg() override;
    [[nodiscard]] uint16_t HangupDov(const TConfEpID* pEp) override;
    [[nodiscard]] uint16_t SelectFeccVidSrc(const TConfEpID* pEp) override;
    [[nodiscard]] uint16_t GetFeccVidSrc(TConfEpID& out) override;
    [[nodiscard]] uint16_t FeccChangeSrc(uint8_t bySource) override;
    [[nodiscard]] uint16_t FeccCamPT(EmDirection emDirection, EmZvAction emAction) override;
    [[nodiscard]] uint16_t FeccCamZoom(EmZoom emZoom, EmZvAction emAction) override;
    [[nodiscard]] uint16_t FeccCamBackLight(EmPanCamBright emBright, EmZvAction emAction) override;
    [[nodiscard]] uint16_t FeccCamFocus(EmFocus emFocus, EmZvAction emAction) override;
    [[nodiscard]] uint16_t FeccCamAutoFocus() override;
    [[nodiscard]] uint16_t CheckSessionStub(uint32_t dwUnused) override;
    [[nodiscard]] uint16_t ApplySpeaker(const TConfEpID* pEp) override;
    [[nodiscard]] uint16_t SetConfQuiet(const TConfEpID* pEp, uint32_t bOn) override;
    [[nodiscard]] uint16_t SetConfMute(const TConfEpID* pEp, uint32_t bOn) override;
    [[nodiscard]] uint16_t SetConfDual(const TConfEpID* pEp, uint32_t bStart) override;
    [[nodiscard]] uint16_t UpdateAudMix(const TConfAuxMixInfo* pInfo) override;
    [[nodiscard]] uint16_t AudMixDisListOpr(const TDiscussListOpr* pOpr) override;
    [[nodiscard]] uint16_t SetAudMixVac(uint16_t wConfID, uint32_t bVacOn,
                                        uint16_t wOprRet) override;
    [[nodiscard]] uint16_t CheckSessionStub2(uint32_t dwUnused) override;
    [[nodiscard]] uint16_t CheckSessionStub3(uint32_t dwUnused) override;
    [[nodiscard]] uint16_t CheckSessionStub4(uint32_t dwUnused) override;
    [[nodiscard]] uint16_t CheckSessionStub5(uint32_t dwUnused) override;
    [[nodiscard]] uint16_t ZeroStub(uint32_t /*dwUnused*/) override { return 0; }
    [[nodiscard]] uint16_t SuspendPoll(const int32_t* pbPause) override;
    [[nodiscard]] uint16_t GetPollStat(TWqPollStat& out) override;
    [[nodiscard]] uint16_t UpdatePollList(const TWqPollListNtfy* pPage) override;
    [[nodiscard]] uint16_t GetPollList(std::vector<uint16_t>& out) override;
    [[nodiscard]] uint16_t ReserveBrdMxr(TRersvesEqpReq tReq) override;
    [[nodiscard]] uint16_t SetBrdMxr(TSetMxrInfoReq tReq) override;
    [[nodiscard]] uint16_t ReplyJoinConf(TWqConfEpInfo tInfo) override;
    [[nodiscard]] uint16_t BroadcastMxr(TBrdMxrReq tReq) override;
    [[nodiscard]] const std::vector<TBrdMxrResNtfy>& GetBrdMxrList() override {
        return m_vecBrdMxr;
    }
    [[nodiscard]] uint16_t SaveMxrCfg(const TBrdMxrResNtfy* pMix) override;
    [[nodiscard]] uint16_t CallMxrCfgReq(const TEqpInfo* pEqp) override;
    [[nodiscard]] uint16_t GetMxrMemberCfg(TMxrCfgList& out) override;
    [[nodiscard]] uint16_t GetSelViewNtfy(TWQSelViewNtfy& out) override;
    [[nodiscard]] uint16_t GetQalReason(TWQQalReasonInd& out) override;
    [[nodiscard]] uint16_t GetDiscussList(TDiscussListOpr& out) override;
    [[nodiscard]] uint16_t GetJoinConfReq(TWqConfEpInfo& out) override;
    [[nodiscard]] uint16_t ChangePvkChanMode(uint16_t wIndex, uint8_t byMode) override;
    [[nodiscard]] uint16_t SetPvkVolume(uint16_t wIndex, uint8_t byVolume, uint32_t bMute) override;
    [[nodiscard]] uint16_t StopPvkPlay(const TWqPvkPlayReq* pReq) override;
    [[nodiscard]] uint16_t StartPvkPlay(const TWqPvkPlayReq* pReq) override;
    [[nodiscard]] uint16_t SelectCloudView(uint8_t byIndex, uint32_t bSelect,
                                           EmWqCodecComponent emComponent) override;
    [[nodiscard]] uint16_t SetCloudViewEncryptKey(TCloudViewEncryptKey tKey) override;
    [[nodiscard]] uint16_t GetCloudAVPort(TCloudAVPort& out, uint8_t byComponent) override;
    [[nodiscard]] uint16_t ClearCloudAVPort() override;
    [[nodiscard]] uint8_t IsConfQuiet() override { return m_byRoomQuiet; }
    [[nodiscard]] uint8_t IsConfMute() override { return m_byRoomMute; }

    // The conference record as kept (no copy), for tests and the controller's own use.
    const TQemConfInfo& GetConf() const { return m_tConf; }
    // The current video source (what UI_H323_VIDEO_SOURCE_NTY points at), the far-end
    // camera source list and the TV-wall plan as kept (what UI_PVK_PLAN_NTY points at).
    const TVidFeccInfo& GetCurVidSrc() const { return m_tCurVidSrc; }
    const std::vector<TVidFeccInfo>& GetFeccSrcList() const { return m_vecFeccSrc; }
    const TWqPvkPlanPackData* GetPvkPlan() const { return m_atPvkPlan; }
    uint32_t GetPvkPackNum() const { return m_dwPvkPackNum; }

    // Packets of a TV-wall plan the controller keeps; further ones are counted only.
    static constexpr size_t kMaxPvkPacks = 14;
    // Entries of a layout page, and the channels of a layout.
    static constexpr uint16_t kMxrPageEntries = 8;
    static constexpr uint16_t kMxrChannels = 25;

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
    // Media commands: the far-end camera commands that carry the target and two values,
    // the TV-wall play commands, one page of a layout being saved.
    uint16_t PostFeccCmd(uint16_t wEvent, int32_t nValue, int32_t nAction, const char* szFmt);
    uint16_t PostPvkPlay(uint16_t wEvent, const TWqPvkPlayReq* pReq);
    uint16_t PostMxrCfgPage(uint16_t wFlag, uint32_t bFirst, uint16_t wEntries);
    void ClearCurVidSrc();
    void NotifyVidSrc();

    void OnVideoInfoNty(CMessage* pMsg);
    void OnVideoFeccInfoNty(CMessage* pMsg);
    void OnFeccVidSrcInfo(CMessage* pMsg);
    void OnSuspendPollInd(CMessage* pMsg);
    void OnPollListInd(CMessage* pMsg);
    void OnPollListNty(CMessage* pMsg);
    void OnPollStatusNty(CMessage* pMsg);
    void OnReserveBrdMxrInd(CMessage* pMsg);
    void OnBrdMxrRetInd(CMessage* pMsg);
    void OnBrdMxrNtfy(CMessage* pMsg);
    void OnSaveMxrCfgCmd(CMessage* pMsg);
    void OnSaveMxrCfgInd(CMessage* pMsg);
    void OnSelViewNtfy(CMessage* pMsg);
    void OnJoinConfReq(CMessage* pMsg);
    void OnPvkPlanNty(CMessage* pMsg);
    void OnPvkInd(CMessage* pMsg);
    void OnAVPortInfoNty(CMessage* pMsg);
    void OnCloudViewState(CMessage* pMsg);

    // The room list (m_tConf.m_vecDovList) changes only through these, which keep the index
    // of its rooms by endpoint id.
    TDovInfo* FindRoom(uint16_t wEpID);
    bool AddRoom(const TDovInfo& tDov);
    void RemoveRoom(uint16_t wEpID);
    // Empties the list for the conference `wConfID` (0xFFFF: none).
    void ClearRooms(uint16_t wConfID);
    // Whether a connected state of the conference the rooms came under reports a running
    // time that began again.
    bool RunningTimeBeganAgain(const TWQDovConfStatus& t,
                               std::chrono::steady_clock::time_point now) const;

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
    // Position of each room in m_tConf.m_vecDovList by endpoint id, and the conference the
    // list holds the rooms of.
    std::unordered_map<uint16_t, size_t> m_mapRoomPos;
    uint16_t m_wRoomsConfID = 0xFFFF;
    // The number and name (E164, a line break, the alias) of the conference whose connected
    // state the list's rooms came under; known once such a state arrived.
    std::string m_strRoomsConfKey;
    bool m_bRoomsConfKeyKnown = false;
    // The running time that conference reported last and when it came. A running time short
    // of what it should be by now by more than kRestartSlackSec is the conference restarted:
    // it is whole seconds and its notices take a moment, so the same conference may read a
    // second or two short.
    uint32_t m_dwRoomsRunning = 0;
    std::chrono::steady_clock::time_point m_tRoomsRunningAt{};
    static constexpr int64_t kRestartSlackSec = 2;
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
    TVidFeccInfo m_tCurVidSrc;
    std::vector<TVidFeccInfo> m_vecFeccSrc;
    std::vector<uint16_t> m_vecPollList;
    uint8_t m_byPollComplete = 1;
    int32_t m_nPollFlag = 0;  // m_nFlag of the poll pages being collected
    std::vector<TBrdMxrResNtfy> m_vecBrdMxr;
    TMxrCfgList m_tMxrCfg;
    uint32_t m_dwMxrCfgRcv = 0;   // entries of the saved layout received from the terminal
    TBrdMxrResNtfy m_tMxrSaving;  // the mix being saved and its channels sent so far
    uint32_t m_dwMxrSent = 0;
    TWQSelViewNtfy m_tSelViewNtfy;
    TWqConfEpInfo m_tJoinReq;
    TWqPvkPlanPackData m_atPvkPlan[kMaxPvkPacks];
    uint32_t m_dwPvkPackNum = 0;
    TCloudAVPort m_atCloudAVPort[3]{};
    // Copies of the indications that UI messages point at.
    TWqPollListInd m_tPollListInd{};
    TWqPvkChanModeSetInfo m_tPvkModeInfo{};
    TWqPvkSetVolInfo m_tPvkVolInfo{};
    TWqPvkBaseInfo m_tPvkStopInfo{};
    TWqPvkBaseInfo m_tPvkPlayInfo{};
    int32_t m_nPvkModeRes = 0;
    int32_t m_nPvkVolRes = 0;
    uint16_t m_wPvkStopRes = 0;
    int32_t m_nPvkPlayRes = 0;
};
