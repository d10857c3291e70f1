// CZelConfCtrl: the console's view of the room's own call. Every command is an XML message
// to the terminal that awaits no reply; every notice updates a member record and, where the
// pages need to know, sends a UI message id. Handlers that take a notice only from the room
// the console logged in to compare the codec prefix's source instance with the session's.
//
// UI messages that carry a pointer point at members of this controller, which live as long
// as the controller, so that the UI event bus can post them on.
//
// UI thread only: commands are called by the pages, handlers by the terminal message driver.
#pragma once

#include <vector>

#include "session/zelconfctrlif.h"
#include "session/zelctrl.h"
#include "session/zeltablefwd.h"

class CZelConfCtrl : public CZelCtrl<CZelConfCtrlIF> {
public:
    explicit CZelConfCtrl(CDovSession* pSession);
    ~CZelConfCtrl() override = default;

    void OnTimeOut(uint16_t /*wEvent*/) override {}

    [[nodiscard]] uint16_t MakeCall(const TWQDialParam* pParam) override;
    [[nodiscard]] uint16_t HangUp() override;
    [[nodiscard]] uint16_t SetInnerSpeaker(uint8_t bySeat) override;
    [[nodiscard]] uint16_t SetMute(uint32_t bMute) override;
    [[nodiscard]] uint16_t SetQuiet(uint32_t bQuiet) override;
    [[nodiscard]] uint16_t SetMicPower(uint8_t byIndex, uint32_t bState) override;
    [[nodiscard]] uint16_t SetInputVolume(uint8_t byVolume) override;
    [[nodiscard]] uint16_t SetOutputVolume(uint8_t byVolume) override;
    [[nodiscard]] uint16_t ClearScreenNames() override;
    [[nodiscard]] uint16_t SelView(TWQSelViewReq tReq) override;
    [[nodiscard]] uint16_t CancelSingleView(uint8_t byScreen) override;
    [[nodiscard]] uint16_t SetPoll(uint32_t bStart) override;
    [[nodiscard]] uint16_t UpdateRollCall(TWqConfRollCallInfo tInfo) override;
    [[nodiscard]] uint16_t RollCallNextEp(TWqRollCallNextEpInfo tInfo) override;
    [[nodiscard]] uint16_t UpdateRollCallPresentState(TWqRollCallPresentStateMsg tMsg) override;
    [[nodiscard]] uint16_t UpdateRollCallList(TWqUpdataRollCallList tList) override;
    [[nodiscard]] uint16_t SetAudMixMode(TWqAudMixInfo tInfo) override;
    [[nodiscard]] uint16_t SetAudMixList(TWqAudMixListCmd tCmd) override;
    [[nodiscard]] uint16_t SetDual(uint32_t bStart) override;
    [[nodiscard]] uint16_t AddDualRcvAddr(const TWQZvMediaTransPort* pVideo,
                                          const TWQZvMediaTransPort* pAudio) override;
    [[nodiscard]] uint16_t DelDualRcvAddr() override;
    [[nodiscard]] uint16_t ReqDualKeyFrame(uint32_t bOn) override;
    [[nodiscard]] uint16_t SelDualView(uint16_t wScreen) override;
    [[nodiscard]] uint16_t CancelSelDualView(uint16_t wScreen) override;
    [[nodiscard]] uint16_t SetShowDual(uint8_t byScreen, uint32_t bShow) override;
    [[nodiscard]] uint16_t ViewLocal(uint16_t wScreen) override;
    [[nodiscard]] uint16_t CancelViewLocal(uint16_t wScreen) override;
    [[nodiscard]] uint16_t SelTVSView(uint8_t byScreen) override;
    [[nodiscard]] uint16_t CancelSelTVSView(uint8_t byScreen) override;
    [[nodiscard]] uint16_t SetMixIsUsed(uint32_t bUsed) override;

    [[nodiscard]] const TWQDovConfStatus* GetDovConfStatus() override { return &m_tConfStatus; }
    [[nodiscard]] uint8_t GetInnerSpeaker() override { return m_bySpeakerSeat; }
    [[nodiscard]] uint32_t IsMute() override { return m_bMute; }
    [[nodiscard]] uint32_t IsQuiet() override { return m_bQuiet; }
    [[nodiscard]] uint8_t GetInputVolume() override { return m_byInputVolume; }
    [[nodiscard]] uint8_t GetOutputVolume() override { return m_byOutputVolume; }
    [[nodiscard]] const std::vector<TScreenPosInfo>& GetScreenList() override {
        return m_vecScreens;
    }
    void GetDualVideoRcvAddr(TWQZvMediaTransPort& out) override { out = m_tDualVideoAddr; }
    void GetDualAudioRcvAddr(TWQZvMediaTransPort& out) override { out = m_tDualAudioAddr; }
    [[nodiscard]] uint16_t ViewLocalPIP(uint8_t byScreen, uint32_t bOn) override;
    [[nodiscard]] uint32_t IsViewLocalPIP() override { return m_bLocalPIP; }
    void GetRollCallInfo(TWqConfRollCallInfo& out) override { out = m_tRollCall; }
    void GetRollCallPresentState(TWqRollCallPresentStateMsg& out) override { out = m_tRollPresent; }
    void GetAudMixInfo(TWqAudMixInfo& out) override { out = m_tAudMixInfo; }
    void GetAudMixList(TWqAudMixListCmdRes& out) override { out = m_tAudMixListRes; }
    [[nodiscard]] uint32_t IsRcvDual() override { return m_bRcvDual; }
    [[nodiscard]] uint32_t IsDual() override { return m_bDual; }
    [[nodiscard]] uint32_t GetClearedFlag() override { return m_dwReserved; }
    [[nodiscard]] uint32_t IsMixUsed() override { return m_bMixUsed; }
    [[nodiscard]] EmWQEndpointType GetEndPointType() override { return m_emEndpointType; }
    void GetConfSwInfo(WQConfSwInfo& out) override { out = m_tConfSwInfo; }

    // Beyond the interface, for the controller's own pages and tests.
    uint32_t IsInAudMix() const { return m_bInAudMix; }
    const TWQDovConfStatus& GetHangUpSnapshot() const { return m_tHangUpStatus; }
    uint16_t GetDualVideoHandle() const { return m_wDualVideoHandle; }
    uint16_t GetDualAudioHandle() const { return m_wDualAudioHandle; }
    const TWqMicState& GetMicPowerStyle() const { return m_tMicPowerStyle; }
    const TWqMicState& GetMicPower() const { return m_tMicPower; }

    // The conference status of a new controller: no conference (0xFFFF), mix motive on.
    static TWQDovConfStatus InitialConfStatus();

private:
    static const zeltable::TNotice<CZelConfCtrl> s_atRelays[];

    void RegHandlers();
    // Screen update by index: from the terminal's report (name and picture), or from the
    // console's own view commands (status and picture).
    TScreenPosInfo& FindOrAddScreen(uint8_t byScreen);
    void UpdateScreenReport(uint8_t byScreen, const char* szName, EMPosPic emPic);
    void UpdateScreenShow(uint8_t byScreen, EmWQPosStatus emStatus, EMPosPic emPic);
    bool IsOwnInstance(uint8_t bySrcInst) const;

    // Notices that only reach the pages (the relay table in the .cpp).
    void OnRelay(CMessage* pMsg);
    void OnConfState(CMessage* pMsg);
    void OnEndPointType(CMessage* pMsg);
    void OnMuteQuiet(CMessage* pMsg);
    void OnVolume(CMessage* pMsg);
    void OnInnerSpeaker(CMessage* pMsg);
    void OnPosAllStatus(CMessage* pMsg);
    void OnIsDual(CMessage* pMsg);
    void OnHangUpInd(CMessage* pMsg);
    void OnAddDualRcvAddrInd(CMessage* pMsg);
    void OnDelDualRcvAddrInd(CMessage* pMsg);
    void OnIsRcvDual(CMessage* pMsg);
    void OnSelViewInd(CMessage* pMsg);
    void OnSelViewNtfy(CMessage* pMsg);
    void OnViewLocalPIPNty(CMessage* pMsg);
    void OnSetShowDualInd(CMessage* pMsg);
    void OnSetShowDualNty(CMessage* pMsg);
    void OnMixIsUsedInd(CMessage* pMsg);
    void OnRollCallUpdateNty(CMessage* pMsg);
    void OnRollCallUpdateInd(CMessage* pMsg);
    void OnRollCallNextEpInd(CMessage* pMsg);
    void OnRollPresentStateNty(CMessage* pMsg);
    void OnRollCallListInd(CMessage* pMsg);
    void OnAudMixModeNty(CMessage* pMsg);
    void OnAudMixModeInd(CMessage* pMsg);
    void OnAudMixListInd(CMessage* pMsg);
    void OnEpInAudMix(CMessage* pMsg);
    void OnDesktopMicInd(CMessage* pMsg);
    void OnMicState(CMessage* pMsg);
    void OnSetMicPowerRsp(CMessage* pMsg);
    void OnConfSwInfo(CMessage* pMsg);
    void OnLinkBreak(CMessage* pMsg);

    TWQDovConfStatus m_tConfStatus = InitialConfStatus();
    TWQDovConfStatus m_tHangUpStatus = InitialConfStatus();
    TWQZvMediaTransPort m_tDualVideoAddr{};
    TWQZvMediaTransPort m_tDualAudioAddr{};
    uint16_t m_wDualVideoHandle = 0xFFFF;
    uint16_t m_wDualAudioHandle = 0xFFFF;
    uint8_t m_bySpeakerSeat = 0;
    uint8_t m_byInputVolume = 0;
    uint8_t m_byOutputVolume = 0;
    uint32_t m_bMute = 0;
    uint32_t m_bQuiet = 0;
    uint32_t m_bDual = 0;
    uint32_t m_bRcvDual = 0;
    std::vector<TScreenPosInfo> m_vecScreens;
    uint32_t m_bLocalPIP = 0;
    uint32_t m_dwReserved = 0;
    uint32_t m_bMixUsed = 0;
    TWqConfRollCallInfo m_tRollCall;
    TWqRollCallPresentStateMsg m_tRollPresent;
    TWqAudMixInfo m_tAudMixInfo;
    TWqAudMixListCmdRes m_tAudMixListRes;
    uint32_t m_bInAudMix = 0;
    TWqMicState m_tMicPowerStyle{};
    TWqMicState m_tMicPower{};
    EmWQEndpointType m_emEndpointType = emWQEndpointTypeUnknown;
    WQConfSwInfo m_tConfSwInfo{};
    // The last select-view reply, pointed at by UI_SEL_VIEW_IND.
    TWQSelViewInd m_tLastSelViewInd{};
};
