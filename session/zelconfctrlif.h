// CZelConfCtrlIF: the room's own call as the user interface holds it: the call and
// conference state, placing and ending calls, the speaker seat, mute, quiet and volumes,
// microphone power, the screens and what they show, the dual stream both ways, roll call
// and the conference's audio mix.
//
// Commands return 0 when posted, ZEL_ERR_NO_SESSION without a session, otherwise the
// post's failure code. BOOL arguments and results are 0 or not 0.
#pragma once

#include <cstdint>
#include <vector>

#include "protocol/qvxdispevent.h"
#include "protocol/qvxrecords.h"
#include "session/uirecords.h"

class CZelConfCtrlIF : public CQvxDispEvent {
public:
    ~CZelConfCtrlIF() override = default;

    // ---- commands ----
    // The call record is sent as it is; null sends the event without a body.
    [[nodiscard]] virtual uint16_t MakeCall(const TWQDialParam* pParam) = 0;
    [[nodiscard]] virtual uint16_t HangUp() = 0;
    [[nodiscard]] virtual uint16_t SetInnerSpeaker(uint8_t bySeat) = 0;
    [[nodiscard]] virtual uint16_t SetMute(uint32_t bMute) = 0;
    [[nodiscard]] virtual uint16_t SetQuiet(uint32_t bQuiet) = 0;
    [[nodiscard]] virtual uint16_t SetMicPower(uint8_t byIndex, uint32_t bState) = 0;
    [[nodiscard]] virtual uint16_t SetInputVolume(uint8_t byVolume) = 0;
    [[nodiscard]] virtual uint16_t SetOutputVolume(uint8_t byVolume) = 0;
    // Local: zeroes every screen's name; returns the number of screens.
    [[nodiscard]] virtual uint16_t ClearScreenNames() = 0;
    [[nodiscard]] virtual uint16_t SelView(TWQSelViewReq tReq) = 0;
    [[nodiscard]] virtual uint16_t CancelSingleView(uint8_t byScreen) = 0;
    [[nodiscard]] virtual uint16_t SetPoll(uint32_t bStart) = 0;
    [[nodiscard]] virtual uint16_t UpdateRollCall(TWqConfRollCallInfo tInfo) = 0;
    [[nodiscard]] virtual uint16_t RollCallNextEp(TWqRollCallNextEpInfo tInfo) = 0;
    [[nodiscard]] virtual uint16_t UpdateRollCallPresentState(TWqRollCallPresentStateMsg tMsg) = 0;
    [[nodiscard]] virtual uint16_t UpdateRollCallList(TWqUpdataRollCallList tList) = 0;
    [[nodiscard]] virtual uint16_t SetAudMixMode(TWqAudMixInfo tInfo) = 0;
    // After posting, the list result reads as its initial value until the terminal answers.
    [[nodiscard]] virtual uint16_t SetAudMixList(TWqAudMixListCmd tCmd) = 0;
    [[nodiscard]] virtual uint16_t SetDual(uint32_t bStart) = 0;
    // Either pointer may be null; the audio record then moves to the front.
    [[nodiscard]] virtual uint16_t AddDualRcvAddr(const TWQZvMediaTransPort* pVideo,
                                                  const TWQZvMediaTransPort* pAudio) = 0;
    // Releases both receive handles, one command each; the first failure is reported.
    [[nodiscard]] virtual uint16_t DelDualRcvAddr() = 0;
    [[nodiscard]] virtual uint16_t ReqDualKeyFrame(uint32_t bOn) = 0;
    [[nodiscard]] virtual uint16_t SelDualView(uint16_t wScreen) = 0;
    [[nodiscard]] virtual uint16_t CancelSelDualView(uint16_t wScreen) = 0;
    [[nodiscard]] virtual uint16_t SetShowDual(uint8_t byScreen, uint32_t bShow) = 0;
    [[nodiscard]] virtual uint16_t ViewLocal(uint16_t wScreen) = 0;
    [[nodiscard]] virtual uint16_t CancelViewLocal(uint16_t wScreen) = 0;
    [[nodiscard]] virtual uint16_t SelTVSView(uint8_t byScreen) = 0;
    [[nodiscard]] virtual uint16_t CancelSelTVSView(uint8_t byScreen) = 0;
    [[nodiscard]] virtual uint16_t SetMixIsUsed(uint32_t bUsed) = 0;

    // ---- getters (ViewLocalPIP is a command among them) ----
    [[nodiscard]] virtual const TWQDovConfStatus* GetDovConfStatus() = 0;
    [[nodiscard]] virtual uint8_t GetInnerSpeaker() = 0;
    [[nodiscard]] virtual uint32_t IsMute() = 0;
    [[nodiscard]] virtual uint32_t IsQuiet() = 0;
    [[nodiscard]] virtual uint8_t GetInputVolume() = 0;
    [[nodiscard]] virtual uint8_t GetOutputVolume() = 0;
    // In the order the terminal first reported the screens.
    [[nodiscard]] virtual const std::vector<TScreenPosInfo>& GetScreenList() = 0;
    virtual void GetDualVideoRcvAddr(TWQZvMediaTransPort& out) = 0;
    virtual void GetDualAudioRcvAddr(TWQZvMediaTransPort& out) = 0;
    [[nodiscard]] virtual uint16_t ViewLocalPIP(uint8_t byScreen, uint32_t bOn) = 0;
    [[nodiscard]] virtual uint32_t IsViewLocalPIP() = 0;
    virtual void GetRollCallInfo(TWqConfRollCallInfo& out) = 0;
    virtual void GetRollCallPresentState(TWqRollCallPresentStateMsg& out) = 0;
    virtual void GetAudMixInfo(TWqAudMixInfo& out) = 0;
    virtual void GetAudMixList(TWqAudMixListCmdRes& out) = 0;
    [[nodiscard]] virtual uint32_t IsRcvDual() = 0;
    [[nodiscard]] virtual uint32_t IsDual() = 0;
    [[nodiscard]] virtual uint32_t GetClearedFlag() = 0;
    [[nodiscard]] virtual uint32_t IsMixUsed() = 0;
    [[nodiscard]] virtual EmWQEndpointType GetEndPointType() = 0;
    virtual void GetConfSwInfo(WQConfSwInfo& out) = 0;
};
