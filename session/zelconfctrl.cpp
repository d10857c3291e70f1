/*
 * Turns the pages' conference commands into messages posted to the terminal and keeps the
 * conference state that the terminal reports back. A command packs its arguments into a wire body
 * and hands it to PostXml or PostXmlTraced; with few exceptions it leaves the kept state alone.
 * Answers and notices come in through the handlers tied to events in RegHandlers, which decode the
 * body, trace it, update members and mostly send a UI message. Events that need no state go
 * through the s_atRelays table and OnRelay instead. Several UI messages carry the address of a
 * member, so those records must live as long as the controller. A link break puts the conference
 * state back to empty.
 */
#include "session/zelconfctrl.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "protocol/msgprint.h"
#include "protocol/qvxeventids.h"
#include "protocol/uimsgid.h"
#include "session/confctrl_private.h"
#include "session/dovsession.h"
#include "session/zeltable_private.h"

using namespace qvxev;
using namespace zelconf;

namespace {

// Limit for the counts that arrive in roll-call and mixing bodies. Handlers that walk such a list
// clamp the count first, so a received 200 is treated as 64 and the loop stays inside the array.
constexpr size_t kMaxListNum = 64;

// Bodies of several fields travel one field after the other, without gaps.
#pragma pack(push, 1)
struct TByteBool {
    // The flag starts at offset 1, straight after the byte, which makes 5 bytes in all. The same
    // layout is sent by SetMicPower, SetShowDual and ViewLocalPIP and read back by
    // OnViewLocalPIPNty and OnSetShowDualNty.
    uint8_t byValue;
    int32_t bFlag;
};
// Answer to SetMicPower: the index, the state that was asked for, then whether it worked. bFlag is
// the request and not the outcome, which is why OnSetMicPowerRsp has to combine the two flags.
struct TByteBoolBool {
    uint8_t byValue;
    int32_t bFlag;
    int32_t bOk;
};
// Answer to SetShowDual, 9 bytes: success at offset 1 and the reason at offset 5. It does not say
// whether the screen now shows the dual stream, so OnSetShowDualInd works that out.
struct TByteBoolReason {
    uint8_t byScreen;
    int32_t bSuccess;
    int32_t emReason;
};
// A stream handle with a flag, 6 bytes, as ReqDualKeyFrame sends it.
struct TWordBool {
    uint16_t wValue;
    int32_t bFlag;
};
// The value that was asked for comes first and the success flag second. Swapping them would still
// compile and would turn failures into state changes.
struct TBoolBool {
    int32_t bValue;
    int32_t bOk;
};
// 1 + 4 + 65 = 70 bytes. The name is a fixed field, so it is read together with its size and not
// as a plain C string.
struct TPosAllStatus {
    uint8_t byScreen;
    int32_t emPic;
    char achName[65];
};
// Index 0 is the video half and index 1 the audio half in all three arrays. The size works out as
// 8 bytes of results, two addresses of 24 bytes and 4 bytes of handles, 60 together.
struct TAddDualRcvInd {
    int32_t aemResult[2];
    TWQZvMediaTransPort atAddr[2];
    uint16_t awHandle[2];
};
struct TDelDualRcvInd {
    int32_t emResult;
    uint16_t wHandle;
};
// Body of ev_WqConfSwInfo_ind only. ev_WqConfSwInfo_nty carries tInfo alone, without the leading
// flag, so OnConfSwInfo decodes the two differently.
struct TConfSwInd {
    int32_t bOk;
    WQConfSwInfo tInfo;
};
#pragma pack(pop)
// Holds the layouts to the wire sizes. If the packing were lost, TByteBool would normally grow
// from 5 to 8 bytes and every field after the first would be read from the wrong offset.
static_assert(sizeof(TByteBool) == 5 && sizeof(TWordBool) == 6 && sizeof(TPosAllStatus) == 70);
static_assert(sizeof(TAddDualRcvInd) == 60 && sizeof(TConfSwInd) == 36);

// The literal numbers after the state and the call type fill the legend's own placeholders, so
// arguments and format have to be changed together.
void TraceStatus(uint16_t wEvent, const TWQDovConfStatus& t) {
    Trace().PrintMsg(wEvent, emPrintRecvDov,
                     "TWQDovConfStatus: ConfName: %s, ConfID: %d, State: %d  (%d:em_CALL_IDLE, "
                     "%d:em_CALL_CALLING, %d:em_CALL_CONNECTED), ConfType: %d (%d:emCallType_P2P, "
                     "%d:emCallType_Conf),  bMixMotive:%d  EncryptType:%d  ",
                     ZelWireText(t.achConfName, sizeof t.achConfName).c_str(), t.wConfID,
                     static_cast<int>(t.emState), 0, 1, 2, static_cast<int>(t.m_emCallType), 1, 2,
                     t.m_bMixMotive, static_cast<int>(t.m_emWQEncryptType));
}

// Printed by OnHangUpInd next to a reason other than 0. Codes 16 to 18 have no entry in it.
constexpr const char* kCallReasonLegend =
    "0:success, 1:hungup, 2:Unreachable, 3:resourcefull, 4:dstnotfind, 5:Busy, 6:Local, "
    "7:NoConf, 8:Exist, 9:Rejected, 10:peerhungup, 11:Abnormal, 12:PeerAbnormal, 13:ConfOver, "
    "14:cascade, 15:ConfExist, 19:unknown";

}  // namespace

namespace {
using zeltable::Const;
using zeltable::Field16;
using zeltable::Field32;
using zeltable::Field8;
using zeltable::kWholeBody;
using zeltable::Notice;
using zeltable::Relay;
}  // namespace

// The notices that only reach the pages.
constinit const zeltable::TNotice<CZelConfCtrl> CZelConfCtrl::s_atRelays[] = {
    Notice(ev_WqpStartDual_Ind, kWholeBody,
           Relay(UI_DOV_DUAL_RSP, Const(1), Field32(0), "bStart: %d, emResult: %d ")),
    Notice(ev_WqpStopDual_Ind, kWholeBody,
           Relay(UI_DOV_DUAL_RSP, Const(0), Field32(0), "bStart: %d, emResult: %d ")),
    Notice(ev_ZvStartPoll_Ind, kWholeBody,
           Relay(UI_START_POLL_RSP, Const(1), Field32(0), "bStart: %d, emResult: %d ")),
    Notice(ev_ZvStopPoll_Ind, kWholeBody,
           Relay(UI_START_POLL_RSP, Const(0), Field32(0), "bStart: %d, emResult: %d ")),
    Notice(ev_WqpSelDualView_Ind, kWholeBody,
           Relay(UI_SEL_DUAL_VIEW_RSP, Field16(0), Field32(2), "scrnID: %d, result: %d")),
    Notice(ev_WqpCancelSelDualView_Ind, kWholeBody,
           Relay(UI_CANCEL_DUAL_VIEW_RSP, Field16(0), Field32(2), "scrnID:%d, result: %d")),
    Notice(ev_ZvViewLocal_Ind, kWholeBody,
           Relay(UI_SEL_LOCAL_RSP, Field8(0), Field32(1), "Screen: %d, errorCode: %d")),
    Notice(ev_ZvCancelViewLocal_Ind, kWholeBody,
           Relay(UI_CANCEL_SEL_LOCAL_RSP, Field8(0), Field32(1), "Screen: %d, errorCode: %d")),
    Notice(ev_wqZvRoomDualOffline_Nty, kWholeBody,
           Relay(UI_DUAL_OFFLINE_NTY, Const(0), Const(0), "")),
    Notice(ev_WqpDualRcvInterrupt_Nty, kWholeBody,
           Relay(UI_DUAL_RCV_INTERRUPT_NTY, Field32(0), Const(0), "reason:%d")),
    Notice(ev_WqSrcOffLine_Nty, kWholeBody,
           Relay(UI_SRC_OFFLINE_NTY, Const(0), Field8(0), "wParam:%d, SrcIndex:%d")),
    Notice(ev_ZvViewLocalPIP_Ind, kWholeBody,
           Relay(UI_PIP_IND, Field8(0), Field32(1), "byScrnID:%d, emResult:%d")),
    Notice(ev_ZvSelTVSView_Ind, kWholeBody,
           Relay(UI_SEL_TVS_VIEW_RSP, Field8(0), Field32(1), "Screen: %d, bSuccess: %d")),
    Notice(ev_ZvCancelSelTVSView_Ind, kWholeBody,
           Relay(UI_CANCEL_SEL_TVS_VIEW_RSP, Field8(0), Field32(1), "Screen: %d, bSuccess: %d")),
    Notice(ev_wqpSndKeyFrame_Req, kWholeBody,
           Relay(UI_DOV_SEND_KEY_FRAME_REQ, Field16(0), Const(0), "wPos: %d")),
    Notice(ev_ZvSetDesktopMicInfo_Nty, kWholeBody,
           Relay(UI_ZV_DESKTOP_MIC_INFO_NTY, Field32(0), Const(0), "bState:%d")),
};

// A status without a conference: the ID is kNoId, because a zeroed ID could be mistaken for a real
// one, and m_bMixMotive starts at 1. The other fields start out value-initialized, which gives
// state 0, the one TraceStatus labels em_CALL_IDLE.
TWQDovConfStatus CZelConfCtrl::InitialConfStatus() {
    TWQDovConfStatus t{};
    t.wConfID = kNoId;
    t.m_bMixMotive = 1;
    return t;
}

CZelConfCtrl::CZelConfCtrl(CDovSession* pSession) : CZelCtrl<CZelConfCtrlIF>(pSession) {
    RegHandlers();
}

void CZelConfCtrl::RegHandlers() {
    // All table rows share OnRelay, which looks the row up again when the event arrives. A new
    // notice that only has to reach the pages therefore needs a row and no line below.
    for (const auto& r : s_atRelays) RegisterHandler(r.wEvent, &CZelConfCtrl::OnRelay);
    RegisterHandler(ev_ZvConfState_Nty, &CZelConfCtrl::OnConfState);
    RegisterHandler(ev_ZvEndPointType_Nty, &CZelConfCtrl::OnEndPointType);
    // Where two events share a handler, as here, the handler tells them apart by pMsg->event.
    // Registering a third event with it would make that event count as one of the two.
    RegisterHandler(ev_wqpQuietInd, &CZelConfCtrl::OnMuteQuiet);
    RegisterHandler(ev_wqpMuteInd, &CZelConfCtrl::OnMuteQuiet);
    RegisterHandler(ev_wqpInputVolumeInd, &CZelConfCtrl::OnVolume);
    RegisterHandler(ev_wqpOutputVolumeInd, &CZelConfCtrl::OnVolume);
    RegisterHandler(ev_ZvSetInnerSpeaker_Ind, &CZelConfCtrl::OnInnerSpeaker);
    RegisterHandler(ev_ZvPosAllStatus_Nty, &CZelConfCtrl::OnPosAllStatus);
    RegisterHandler(ev_WqpIsDual_Nty, &CZelConfCtrl::OnIsDual);
    RegisterHandler(ev_WqpHangUp_Ind, &CZelConfCtrl::OnHangUpInd);
    RegisterHandler(ev_WqpAddDualRcvAddr_Ind, &CZelConfCtrl::OnAddDualRcvAddrInd);
    RegisterHandler(ev_WqpDelDualRcvAddr_Ind, &CZelConfCtrl::OnDelDualRcvAddrInd);
    RegisterHandler(ev_WqpIsRcvDual_Nty, &CZelConfCtrl::OnIsRcvDual);
    RegisterHandler(ev_Zv_SelView_Ind, &CZelConfCtrl::OnSelViewInd);
    RegisterHandler(ev_QAL_ZEL_ByDOV_SelView_Ntfy, &CZelConfCtrl::OnSelViewNtfy);
    RegisterHandler(ev_ZvViewLocalPIP_Nty, &CZelConfCtrl::OnViewLocalPIPNty);
    RegisterHandler(BEX_DISCONNECT, &CZelConfCtrl::OnLinkBreak);
    RegisterHandler(ev_wqpSetShowDual_Ind, &CZelConfCtrl::OnSetShowDualInd);
    RegisterHandler(ev_wqpSetShowDual_Nty, &CZelConfCtrl::OnSetShowDualNty);
    RegisterHandler(ev_ZvMixIsUsed_Ind, &CZelConfCtrl::OnMixIsUsedInd);
    RegisterHandler(evConfRollCallUpdate_Nty, &CZelConfCtrl::OnRollCallUpdateNty);
    RegisterHandler(evConfRollCallUpdate_Ind, &CZelConfCtrl::OnRollCallUpdateInd);
    RegisterHandler(evConfRollCallNextEp_Ind, &CZelConfCtrl::OnRollCallNextEpInd);
    RegisterHandler(evwqRoll_PresentState_Nty, &CZelConfCtrl::OnRollPresentStateNty);
    RegisterHandler(evConfRollCallUpdataList_Ind, &CZelConfCtrl::OnRollCallListInd);
    RegisterHandler(evwqConfAudMixMode_Nty, &CZelConfCtrl::OnAudMixModeNty);
    RegisterHandler(evConfAudMixMode_Ind, &CZelConfCtrl::OnAudMixModeInd);
    RegisterHandler(evConfAudMixList_Ind, &CZelConfCtrl::OnAudMixListInd);
    RegisterHandler(ev_EpInAudMix_Nty, &CZelConfCtrl::OnEpInAudMix);
    RegisterHandler(ev_ZvSetDesktopMicInfo_Ind, &CZelConfCtrl::OnDesktopMicInd);
    RegisterHandler(ev_ZvMicPowerStyle_Nty, &CZelConfCtrl::OnMicState);
    RegisterHandler(ev_ZvMicPower_Nty, &CZelConfCtrl::OnMicState);
    RegisterHandler(ev_ZvSetMicPower_Rsp, &CZelConfCtrl::OnSetMicPowerRsp);
    RegisterHandler(ev_WqConfSwInfo_nty, &CZelConfCtrl::OnConfSwInfo);
    RegisterHandler(ev_WqConfSwInfo_ind, &CZelConfCtrl::OnConfSwInfo);
}

// Compares the instance number that DecodeBody returned with the one of this session. Without a
// session the answer is false, so OnVolume and OnInnerSpeaker then store nothing.
bool CZelConfCtrl::IsOwnInstance(uint8_t bySrcInst) const {
    return m_pSession != nullptr && bySrcInst == m_pSession->GetInstance();
}

// ---- commands ---------------------------------------------------------------------------

uint16_t CZelConfCtrl::MakeCall(const TWQDialParam* pParam) {
    // Checked here as well so that a call without a session leaves no line in the trace as if it
    // had been sent.
    if (m_pSession == nullptr) return ZEL_ERR_NO_SESSION;
    // A null pParam posts the event with an empty body, and the trace below is skipped because
    // there is nothing to print.
    const uint16_t ret =
        PostXml(ev_WqpMakeCall_Cmd, pParam, pParam != nullptr ? sizeof *pParam : 0);
    if (pParam != nullptr) {
        const TZvAddr& to = pParam->tCalledAddr;
        Trace().PrintMsg(
            ev_WqpMakeCall_Cmd, emPrintSendDov,
            "callingType: %d, tCalledAddr.achAlias: %s, tCalledAddr.achE164: %s, "
            "calledType: %d(%d:emWqAlias, %d:emWqE164Num), bCreateConf: %d, "
            "ConfName: %s, TerNum:%d",
            static_cast<int>(pParam->emCallType),
            ZelWireText(to.achAlias, sizeof to.achAlias).c_str(),
            ZelWireText(to.achE164, sizeof to.achE164).c_str(), static_cast<int>(to.emType),
            static_cast<int>(emWqAlias), static_cast<int>(emWqE164Num), pParam->bCreateConf,
            ZelWireText(pParam->tConfInfo.achConfName, sizeof pParam->tConfInfo.achConfName)
                .c_str(),
            pParam->byTerNum);
    }
    return ret;
}

uint16_t CZelConfCtrl::HangUp() {
    return PostXmlTraced(ev_WqpHangUp_Cmd, nullptr, 0, "hungup ptp conf");
}

// m_bySpeakerSeat does not change here; OnInnerSpeaker sets it once the terminal reports the seat.
uint16_t CZelConfCtrl::SetInnerSpeaker(uint8_t bySeat) {
    return PostXmlTraced(ev_ZvSetInnerSpeaker_Cmd, &bySeat, sizeof bySeat, "SpeakerIndex: %d",
                         bySeat);
}

// Only asks. m_bMute follows when ev_wqpMuteInd reaches OnMuteQuiet, so reading it right after
// this call still gives the old value. SetQuiet works the same way with m_bQuiet.
uint16_t CZelConfCtrl::SetMute(uint32_t bMute) {
    return PostXmlTraced(ev_wqpMute_Cmd, &bMute, sizeof bMute, "bMute: %d", bMute);
}

uint16_t CZelConfCtrl::SetQuiet(uint32_t bQuiet) {
    return PostXmlTraced(ev_wqpQuiet_Cmd, &bQuiet, sizeof bQuiet, "bQutie: %d", bQuiet);
}

uint16_t CZelConfCtrl::SetMicPower(uint8_t byIndex, uint32_t bState) {
    // Index 2 with state 1 travels as the byte 2 followed directly by the 32-bit value 1, which is
    // 02 01 00 00 00 on a little-endian machine.
    const TByteBool body{byIndex, static_cast<int32_t>(bState)};
    return PostXmlTraced(ev_ZvSetMicPower_Cmd, &body, sizeof body, "nIndex:%d, bState:%d", byIndex,
                         bState);
}

uint16_t CZelConfCtrl::SetInputVolume(uint8_t byVolume) {
    // The command body is two bytes, the volume and a zero, while OnVolume reads a single byte
    // from the report. Sending only the volume would shorten the body.
    const uint8_t body[2] = {byVolume, 0};
    return PostXmlTraced(ev_wqpInputVolumeCmd, body, sizeof body, "Volume: %d", byVolume);
}

uint16_t CZelConfCtrl::SetOutputVolume(uint8_t byVolume) {
    const uint8_t body[2] = {byVolume, 0};
    return PostXmlTraced(ev_wqpOutputVolumeCmd, body, sizeof body, "Volume: %d", byVolume);
}

uint16_t CZelConfCtrl::ClearScreenNames() {
    // Blanks the names but keeps the entries with their status and picture, and posts nothing. The
    // result is the number of screens and not an error code; FindOrAddScreen keeps one entry per
    // 8-bit index, so at most 256 entries have to fit the 16 bits.
    for (TScreenPosInfo& s : m_vecScreens)
        std::memset(s.m_achScreenName, 0, sizeof s.m_achScreenName);
    return static_cast<uint16_t>(m_vecScreens.size());
}

// The request goes out whole. Its answer arrives in OnSelViewInd, which hands the pages the
// terminal's record and result.
uint16_t CZelConfCtrl::SelView(TWQSelViewReq tReq) {
    return PostXmlTraced(
        ev_Zv_SelView_Req, &tReq, sizeof tReq,
        "m_wConfID:%d, screenID: %d, m_bSel:%d DstID: %d EpID:%d,Type:%d,DstScrIndx:%d",
        tReq.m_wConfID, tReq.m_wScreenIndx, tReq.m_bSel, tReq.m_wDstID, tReq.m_wEpID,
        static_cast<int>(tReq.m_emType), tReq.m_wDstScrIndx);
}

uint16_t CZelConfCtrl::CancelSingleView(uint8_t byScreen) {
    return PostXmlTraced(ev_ZvCancelSingleView_Cmd, &byScreen, sizeof byScreen, "screenID: %d ",
                         byScreen);
}

uint16_t CZelConfCtrl::SetPoll(uint32_t bStart) {
    // Any value other than 0 starts polling. The direction lies in the event alone and the body is
    // empty, so the relay table supplies the 1 or 0 that the pages get in UI_START_POLL_RSP.
    const uint16_t ev = bStart != 0 ? ev_ZvStartPoll_Cmd : ev_ZvStopPoll_Cmd;
    return PostXmlTraced(ev, nullptr, 0, "bStart: %d", bStart);
}

// The kept roll call stays as it is until the terminal sends ev evConfRollCallUpdate_Nty; a
// refusal comes through OnRollCallUpdateInd and does not touch it.
uint16_t CZelConfCtrl::UpdateRollCall(TWqConfRollCallInfo tInfo) {
    return PostXmlTraced(evConfRollCallUpdate_Cmd, &tInfo, sizeof tInfo,
                         "m_wConfID:%d, m_bStart:%d, RollCaller:%d, m_emRet:%d, m_wNum:%d",
                         tInfo.m_wConfID, tInfo.m_bStart, tInfo.m_atRollCallMemList.m_wRollCaller,
                         static_cast<int>(tInfo.m_emRet), tInfo.m_atRollCallMemList.m_wNum);
}

uint16_t CZelConfCtrl::RollCallNextEp(TWqRollCallNextEpInfo tInfo) {
    return PostXmlTraced(evConfRollCallNextEp_Cmd, &tInfo, sizeof tInfo, "m_wCallTarget: %d",
                         tInfo.m_wCallTarget);
}

// The whole record is sent, but the trace shows only its first entry. The same goes for
// UpdateRollCallList.
uint16_t CZelConfCtrl::UpdateRollCallPresentState(TWqRollCallPresentStateMsg tMsg) {
    return PostXmlTraced(evwqRollUpdate_PresentState, &tMsg, sizeof tMsg,
                         "m_wValidNum: %d, m_wEpID:%d, "
                         "state:%d(em_RollCallPresentState_Ok=0,em_RollCallPresentState_Absent=1",
                         tMsg.m_wValidNum, tMsg.m_atEpState[0].m_wEpID,
                         tMsg.m_atEpState[0].m_wEpState);
}

uint16_t CZelConfCtrl::UpdateRollCallList(TWqUpdataRollCallList tList) {
    return PostXmlTraced(evConfRollCallUpdataList_Cmd, &tList, sizeof tList,
                         "m_bAdd: %d, m_wNum:%d, EpID:%d", tList.m_bAdd,
                         tList.m_atRollCallMemList.m_wNum, tList.m_atRollCallMemList.m_awList[0]);
}

uint16_t CZelConfCtrl::SetAudMixMode(TWqAudMixInfo tInfo) {
    return PostXmlTraced(evConfAudMixMode_Cmd, &tInfo, sizeof tInfo,
                         "m_emMode: %d m_tMixList.m_wNum:%d", static_cast<int>(tInfo.m_emMode),
                         tInfo.m_tMixList.m_wNum);
}

uint16_t CZelConfCtrl::SetAudMixList(TWqAudMixListCmd tCmd) {
    // Returning before the reset below keeps the earlier results when there is no session. Once a
    // post has been tried they are dropped, even if it failed.
    if (m_pSession == nullptr) return ZEL_ERR_NO_SESSION;
    const uint16_t ret =
        PostXmlTraced(evConfAudMixList_Cmd, &tCmd, sizeof tCmd, "m_emOpr: %d, m_tMixList.m_wNum:%d",
                      static_cast<int>(tCmd.m_emOpr), tCmd.m_tList.m_wNum);
    // A page reading the results before the terminal answers sees none of the old ones.
    m_tAudMixListRes = TWqAudMixListCmdRes();
    return ret;
}

uint16_t CZelConfCtrl::SetDual(uint32_t bStart) {
    // Unlike SetPoll, the flag travels in the body as well as in the choice of event. The pages
    // get the result as UI_DOV_DUAL_RSP, while m_bDual changes only with ev_WqpIsDual_Nty.
    const uint16_t ev = bStart != 0 ? ev_WqpStartDual_Cmd : ev_WqpStopDual_Cmd;
    return PostXmlTraced(ev, &bStart, sizeof bStart, "bStart: %d", bStart);
}

uint16_t CZelConfCtrl::AddDualRcvAddr(const TWQZvMediaTransPort* pVideo,
                                      const TWQZvMediaTransPort* pAudio) {
    if (m_pSession == nullptr) return ZEL_ERR_NO_SESSION;
    TWQZvMediaTransPort body[2]{};
    // Slots fill from the front: with both addresses given, video is record 0 and audio record 1,
    // the order in which OnAddDualRcvAddrInd reads the answer. The body is two records long
    // whatever is given, and an unused slot stays zero.
    size_t n = 0;
    if (pVideo != nullptr) body[n++] = *pVideo;
    if (pAudio != nullptr) body[n++] = *pAudio;
    const uint16_t ret = PostXml(ev_WqpAddDualRcvAddr_Cmd, body, sizeof body);
    auto dotted = [](const TWQZvMediaTransPort* p) {
        char out[16] = "0.0.0.0";
        if (p != nullptr) {
            const auto* b = reinterpret_cast<const uint8_t*>(&p->m_tRtpPort.m_dwIP);
            std::snprintf(out, sizeof out, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
        }
        return std::string(out);
    };
    Trace().PrintMsg(ev_WqpAddDualRcvAddr_Cmd, emPrintSendDov,
                     "VideoAddr: %s, Port: %d, AudioAddr: %s, Port: %d", dotted(pVideo).c_str(),
                     pVideo != nullptr ? pVideo->m_tRtpPort.m_wPort : 0, dotted(pAudio).c_str(),
                     pAudio != nullptr ? pAudio->m_tRtpPort.m_wPort : 0);
    return ret;
}

uint16_t CZelConfCtrl::DelDualRcvAddr() {
    if (m_pSession == nullptr) return ZEL_ERR_NO_SESSION;
    // One message releases one handle, so two are posted, video first. The second goes out even
    // when the first failed, so one failure does not keep the other stream from being released.
    const uint16_t first =
        PostXml(ev_WqpDelDualRcvAddr_Cmd, &m_wDualVideoHandle, sizeof m_wDualVideoHandle);
    const uint16_t second =
        PostXml(ev_WqpDelDualRcvAddr_Cmd, &m_wDualAudioHandle, sizeof m_wDualAudioHandle);
    Trace().PrintMsg(ev_WqpDelDualRcvAddr_Cmd, emPrintSendDov, "%s", "");
    // Both handles are released; a failure of either one is reported, the first one first.
    return first != 0 ? first : second;
}

uint16_t CZelConfCtrl::ReqDualKeyFrame(uint32_t bOn) {
    // The handle is the one OnAddDualRcvAddrInd stored, so the request names a real stream only
    // after the video half of AddDualRcvAddr has been granted.
    const TWordBool body{m_wDualVideoHandle, static_cast<int32_t>(bOn)};
    return PostXmlTraced(ev_WqpPadDualKeyFrame_Req, &body, sizeof body, "%s", "");
}

// The screen travels as 16 bits here, and the matching relay row reads the answer the same way:
// screen at offset 0, result at offset 2.
uint16_t CZelConfCtrl::SelDualView(uint16_t wScreen) {
    return PostXmlTraced(ev_WqpSelDualView_Cmd, &wScreen, sizeof wScreen, "scrnID: %d", wScreen);
}

uint16_t CZelConfCtrl::CancelSelDualView(uint16_t wScreen) {
    return PostXmlTraced(ev_WqpCancelSelDualView_Cmd, &wScreen, sizeof wScreen, "scrnID:%d",
                         wScreen);
}

uint16_t CZelConfCtrl::SetShowDual(uint8_t byScreen, uint32_t bShow) {
    // The screen list is not changed yet. OnSetShowDualInd or OnSetShowDualNty updates it when the
    // terminal replies.
    const TByteBool body{byScreen, static_cast<int32_t>(bShow)};
    return PostXmlTraced(ev_wqpSetShowDual_Cmd, &body, sizeof body, "ID:%d IsShow：%d", byScreen,
                         bShow);
}

// The screen number is sent as 16 bits, whereas the TVS view commands send 8. The width of the
// parameter is the length of the body, so narrowing it would change the message.
uint16_t CZelConfCtrl::ViewLocal(uint16_t wScreen) {
    return PostXmlTraced(ev_ZvViewLocal_Cmd, &wScreen, sizeof wScreen, "wScrnID:%d", wScreen);
}

uint16_t CZelConfCtrl::CancelViewLocal(uint16_t wScreen) {
    return PostXmlTraced(ev_ZvCancelViewLocal_Cmd, &wScreen, sizeof wScreen, "wScrnID:%d", wScreen);
}

uint16_t CZelConfCtrl::SelTVSView(uint8_t byScreen) {
    return PostXmlTraced(ev_ZvSelTVSView_Cmd, &byScreen, sizeof byScreen, "screenID: %d", byScreen);
}

uint16_t CZelConfCtrl::CancelSelTVSView(uint8_t byScreen) {
    return PostXmlTraced(ev_ZvCancelSelTVSView_Cmd, &byScreen, sizeof byScreen, "screenID: %d ",
                         byScreen);
}

uint16_t CZelConfCtrl::SetMixIsUsed(uint32_t bUsed) {
    // m_bMixUsed changes in OnMixIsUsedInd, and there only when the terminal reports success.
    return PostXmlTraced(ev_ZvMixIsUsed_Cmd, &bUsed, sizeof bUsed, "bIsAudMix：%d", bUsed);
}

uint16_t CZelConfCtrl::ViewLocalPIP(uint8_t byScreen, uint32_t bOn) {
    const TByteBool body{byScreen, static_cast<int32_t>(bOn)};
    return PostXmlTraced(ev_ZvViewLocalPIP_Cmd, &body, sizeof body, "byScrnID: %d, bViewPIP:%d",
                         byScreen, bOn);
}

// ---- screens ----------------------------------------------------------------------------

TScreenPosInfo& CZelConfCtrl::FindOrAddScreen(uint8_t byScreen) {
    // Keeps one entry per screen index and appends new ones in order of arrival: reports for
    // screens 2 and then 0 give positions 0 and 1. The returned reference holds only until the
    // next call that adds a screen, because push_back may move the entries.
    for (TScreenPosInfo& s : m_vecScreens) {
        if (s.m_byScreenIndx == byScreen) return s;
    }
    TScreenPosInfo s{};
    s.m_byScreenIndx = byScreen;
    m_vecScreens.push_back(s);
    return m_vecScreens.back();
}

void CZelConfCtrl::UpdateScreenReport(uint8_t byScreen, const char* szName, EMPosPic emPic) {
    // Sets name and picture and leaves the status alone, while UpdateScreenShow sets status and
    // picture and leaves the name alone. Either may be the first to mention a screen; the fields
    // it does not set are then zero.
    TScreenPosInfo& s = FindOrAddScreen(byScreen);
    // 65 is the length of the name field in TPosAllStatus, the source of szName, and keeps the
    // copy from reading past it.
    ZelCopyWireText(s.m_achScreenName, sizeof s.m_achScreenName, szName, 65);
    s.m_emPosPic = emPic;
}

void CZelConfCtrl::UpdateScreenShow(uint8_t byScreen, EmWQPosStatus emStatus, EMPosPic emPic) {
    TScreenPosInfo& s = FindOrAddScreen(byScreen);
    s.m_emPosStatus = emStatus;
    s.m_emPosPic = emPic;
}

// ---- notices ----------------------------------------------------------------------------

void CZelConfCtrl::OnRelay(CMessage* pMsg) {
    // Eight bytes cover the widest row, a 16-bit field at offset 0 and a 32-bit field at offset 2,
    // which end at byte 6. A row that reads further needs a larger buffer. For ev_ZvViewLocal_Ind,
    // a body with screen 2 and error 5 becomes UI_SEL_LOCAL_RSP with wParam 2 and lParam 5.
    uint8_t abyBody[8];
    zeltable::TBody b{abyBody, sizeof abyBody, 0};
    (void)zeltable::RunNotice(s_atRelays, *this, pMsg, b, false,
                              [this](uint32_t id, int64_t w, int64_t l) {
                                  SendUIMessage(id, ToWParam(w), ToLParam(l));
                              });  // every relayed event has its row
}

void CZelConfCtrl::OnConfState(CMessage* pMsg) {
    // The body replaces the kept status as a whole. OnHangUpInd later copies this record for the
    // pages.
    DecodeBody(pMsg, m_tConfStatus);
    // The texts the pages read end inside their fields.
    m_tConfStatus.achConfName[sizeof m_tConfStatus.achConfName - 1] = '\0';
    TZvAddr& called = m_tConfStatus.tCalledAddr;
    called.achAlias[sizeof called.achAlias - 1] = '\0';
    called.achE164[sizeof called.achE164 - 1] = '\0';
    // Being in the mix has no meaning outside a connected call. Without the reset, OnEpInAudMix
    // would find the 1 of the last call and swallow the 1 of the next one as unchanged.
    if (m_tConfStatus.emState != em_CALL_CONNECTED) m_bInAudMix = 0;
    TraceStatus(pMsg->event, m_tConfStatus);
}

void CZelConfCtrl::OnEndPointType(CMessage* pMsg) {
    int32_t type = 0;
    DecodeBody(pMsg, type);
    m_emEndpointType = static_cast<EmWQEndpointType>(type);
    Trace().PrintMsg(pMsg->event, emPrintRecvDov, "Type:%d", type);
}

// Serves both events, with kept referring to the member that belongs to the one received. In the
// UI message wParam is 1 for quiet and 0 for mute, and lParam is the new value.
void CZelConfCtrl::OnMuteQuiet(CMessage* pMsg) {
    int32_t value = 0;
    const uint8_t inst = DecodeBody(pMsg, value);
    const bool bQuiet = pMsg->event == ev_wqpQuietInd;
    uint32_t& kept = bQuiet ? m_bQuiet : m_bMute;
    Trace().PrintMsg(pMsg->event, emPrintRecvDov,
                     bQuiet ? "bQuite: %d, Inst: %d" : "bMute: %d, Inst: %d", value, inst);
    // Repeats are traced but not forwarded: going from 0 to 1 sends one message, and a second 1
    // sends none.
    if (static_cast<uint32_t>(value) == kept) return;
    kept = static_cast<uint32_t>(value);
    SendUIMessage(UI_MUTE_OR_SILENCE_NTY, bQuiet ? 1 : 0, ToLParam(value));
}

void CZelConfCtrl::OnVolume(CMessage* pMsg) {
    uint8_t volume = 0;
    const uint8_t inst = DecodeBody(pMsg, volume);
    const bool bInput = pMsg->event == ev_wqpInputVolumeInd;
    uint8_t& kept = bInput ? m_byInputVolume : m_byOutputVolume;
    // Volumes reported for another instance are not taken over. The trace below prints the kept
    // value, so for such a report it shows this session's volume and not the received one.
    if (IsOwnInstance(inst)) kept = volume;
    Trace().PrintMsg(pMsg->event, emPrintRecvDov,
                     bInput ? "InputVol: %d, Inst: %d" : "OutputVol: %d, Inst: %d", kept, inst);
    if (!IsOwnInstance(inst)) return;
    if (bInput) {
        SendUIMessage(UI_MIC_VOL_NTY, volume, 0);
    } else {
        SendUIMessage(UI_SPEAKER_VOL_NTY, 0, 0);
    }
}

void CZelConfCtrl::OnInnerSpeaker(CMessage* pMsg) {
    uint8_t seat = 0;
    const uint8_t inst = DecodeBody(pMsg, seat);
    Trace().PrintMsg(pMsg->event, emPrintRecvDov, "SpeakSeat: %d, Inst: %d", seat, inst);
    // A seat reported for another instance is traced and then dropped.
    if (!IsOwnInstance(inst)) return;
    m_bySpeakerSeat = seat;
    SendUIMessage(UI_SPOKESMAN_NTY, seat, 0);
}

void CZelConfCtrl::OnPosAllStatus(CMessage* pMsg) {
    TPosAllStatus body;
    DecodeBody(pMsg, body);
    // The list is updated before the message goes out, so a page that reacts by reading the
    // screens finds the new name and picture.
    UpdateScreenReport(body.byScreen, body.achName, static_cast<EMPosPic>(body.emPic));
    Trace().PrintMsg(pMsg->event, emPrintRecvDov, "Screen: %d, emPosPic: %d , scrnName: %s",
                     body.byScreen, body.emPic,
                     ZelWireText(body.achName, sizeof body.achName).c_str());
    SendUIMessage(UI_SCREEN_STATE_NTY, body.byScreen, ToLParam(body.emPic));
}

void CZelConfCtrl::OnIsDual(CMessage* pMsg) {
    int32_t value = 0;
    const uint8_t inst = DecodeBody(pMsg, value);
    // Stored and forwarded even when the value has not changed, unlike in OnIsRcvDual.
    m_bDual = static_cast<uint32_t>(value);
    Trace().PrintMsg(pMsg->event, emPrintRecvDov, "bDual: %d, Inst: %d ", value, inst);
    SendUIMessage(UI_DOV_DUAL_NTY, m_bDual, 0);
}

void CZelConfCtrl::OnHangUpInd(CMessage* pMsg) {
    int32_t reason = 0;
    const uint8_t inst = DecodeBody(pMsg, reason);
    // The message carries the address of this copy, because m_tConfStatus is overwritten by the
    // next state notice and cleared by a link break. The copy lasts until the next hang-up.
    m_tHangUpStatus = m_tConfStatus;
    Trace().PrintMsg(pMsg->event, emPrintRecvDov, "Inst: %d, emReason:%d ", inst, reason);
    if (reason != 0) Trace().PrintMsg(pMsg->event, emPrintRecvDov, "%s", kCallReasonLegend);
    SendUIMessage(UI_HUNGUP_CONF_IND, ToWParam(reason), LPtr(&m_tHangUpStatus));
}

void CZelConfCtrl::OnAddDualRcvAddrInd(CMessage* pMsg) {
    TAddDualRcvInd body;
    DecodeBody(pMsg, body);
    // The two halves succeed or fail separately, and 0 means success. With results 0 and 5 the
    // video address and handle are replaced, the audio ones stay as they were, and the pages get 0
    // and 5.
    if (body.aemResult[0] == 0) {
        m_tDualVideoAddr = body.atAddr[0];
        m_wDualVideoHandle = body.awHandle[0];
    }
    if (body.aemResult[1] == 0) {
        m_tDualAudioAddr = body.atAddr[1];
        m_wDualAudioHandle = body.awHandle[1];
    }
    Trace().PrintMsg(pMsg->event, emPrintRecvDov,
                     "VideoRet: %d, VideoHandle: %d, AudioRet: %d, AudioHandle: %d",
                     body.aemResult[0], body.awHandle[0], body.aemResult[1], body.awHandle[1]);
    SendUIMessage(UI_NUBO_SHOW_DUAL, ToWParam(body.aemResult[0]), ToLParam(body.aemResult[1]));
}

// The answer is only traced; no member changes and the pages get no message.
void CZelConfCtrl::OnDelDualRcvAddrInd(CMessage* pMsg) {
    TDelDualRcvInd body;
    DecodeBody(pMsg, body);
    Trace().PrintMsg(pMsg->event, emPrintRecvDov, "emResult: %d, Handle: %d", body.emResult,
                     body.wHandle);
}

void CZelConfCtrl::OnIsRcvDual(CMessage* pMsg) {
    int32_t value = 0;
    const uint8_t inst = DecodeBody(pMsg, value);
    Trace().PrintMsg(pMsg->event, emPrintRecvDov, "bRcvDual: %d, Inst: %d ", value, inst);
    // Only a change is stored and forwarded.
    if (static_cast<uint32_t>(value) == m_bRcvDual) return;
    m_bRcvDual = static_cast<uint32_t>(value);
    SendUIMessage(UI_RECV_DUAL_NTY, m_bRcvDual, 0);
}

void CZelConfCtrl::OnSelViewInd(CMessage* pMsg) {
    // Decoded into a member and not a local because wParam carries its address, which a page may
    // use after this handler has returned. The next answer overwrites it.
    DecodeBody(pMsg, m_tLastSelViewInd);
    const TWQSelViewReq& req = m_tLastSelViewInd.m_tSelView;
    Trace().PrintMsg(pMsg->event, emPrintRecvDov, "screenID: %d, EpID: %d, m_emRet: %d",
                     req.m_wScreenIndx, req.m_wEpID, static_cast<int>(m_tLastSelViewInd.m_emRet));
    SendUIMessage(UI_SEL_VIEW_IND, WPtr(&m_tLastSelViewInd),
                  ToLParam(static_cast<int32_t>(m_tLastSelViewInd.m_emRet)));
}

void CZelConfCtrl::OnSelViewNtfy(CMessage* pMsg) {
    TWQSelViewNtfy body;
    DecodeBody(pMsg, body);
    Trace().PrintMsg(pMsg->event, emPrintRecvDov, "m_wConfID:%d, m_wEpID:%d", body.m_wConfID,
                     body.m_wEpID);
    for (const TWQSelViewReq& r : body.m_atSelView) {
        // Entries that are not selected or name no endpoint are skipped. The index is 16 bits on
        // the wire but the list is keyed by 8, so only the low byte counts: 0x0102 updates screen
        // 2.
        if (r.m_bSel != 0 && r.m_wEpID != kNoId)
            UpdateScreenShow(static_cast<uint8_t>(r.m_wScreenIndx & 0xFF),
                             static_cast<EmWQPosStatus>(1), static_cast<EMPosPic>(6));
    }
}

void CZelConfCtrl::OnViewLocalPIPNty(CMessage* pMsg) {
    TByteBool body;
    DecodeBody(pMsg, body);
    Trace().PrintMsg(pMsg->event, emPrintRecvDov, "byScrnID:%d, bLocalPIP:%d", body.byValue,
                     body.bFlag);
    if (static_cast<uint32_t>(body.bFlag) == m_bLocalPIP) return;
    m_bLocalPIP = static_cast<uint32_t>(body.bFlag);
    SendUIMessage(UI_PIP_NTY, body.byValue, ToLParam(body.bFlag));
}

void CZelConfCtrl::OnSetShowDualInd(CMessage* pMsg) {
    TByteBoolReason body;
    DecodeBody(pMsg, body);
    // Only screens 0 to 2 are handled; a higher number is dropped before the trace and sends no
    // message.
    if (body.byScreen > 2) return;
    Trace().PrintMsg(pMsg->event, emPrintRecvDov,
                     "SpareDualInd Success:%d ScreenID:%d emWqDualIdleReason:%d", body.bSuccess,
                     body.byScreen, body.emReason);
    if (body.bSuccess != 0) {
        // The screen list is read at the screen's number as a position, only inside it.
        const bool bShowing = body.byScreen < m_vecScreens.size() &&
                              m_vecScreens[body.byScreen].m_emPosPic == static_cast<EMPosPic>(7);
        // The answer does not carry the new state, so it is derived by toggling: picture 7, which
        // stands for shown, becomes 1, and anything else, or a screen that is not listed, becomes
        // 7. A failed answer skips this but still reaches the pages with its reason.
        UpdateScreenShow(body.byScreen, static_cast<EmWQPosStatus>(1),
                         static_cast<EMPosPic>(bShowing ? 1 : 7));
    }
    SendUIMessage(UI_SPARE_SEL_DUAL_VIEW_IND, ToWParam(body.emReason), ToLParam(body.byScreen));
}

void CZelConfCtrl::OnSetShowDualNty(CMessage* pMsg) {
    TByteBool body;
    DecodeBody(pMsg, body);
    Trace().PrintMsg(pMsg->event, emPrintRecvDov, "SpareDualNty IsShow:%d ScreenID:%d", body.bFlag,
                     body.byValue);
    // The notice states the new state itself, so nothing is toggled: a flag other than 0 gives
    // picture 7, and 0 gives 1.
    UpdateScreenShow(body.byValue, static_cast<EmWQPosStatus>(1),
                     static_cast<EMPosPic>(body.bFlag != 0 ? 7 : 1));
    SendUIMessage(UI_SPARE_SEL_DUAL_VIEW_NTY, ToWParam(body.bFlag), ToLParam(body.byValue));
}

void CZelConfCtrl::OnMixIsUsedInd(CMessage* pMsg) {
    TBoolBool body;
    DecodeBody(pMsg, body);
    Trace().PrintMsg(pMsg->event, emPrintRecvDov, "IsZvMix:%d IsSuccess:%d", body.bValue, body.bOk);
    // A refused change leaves the kept flag alone, yet the pages are told either way and must look
    // at lParam for the outcome.
    if (body.bOk != 0) m_bMixUsed = static_cast<uint32_t>(body.bValue);
    SendUIMessage(UI_ZV_AUX_IND, ToWParam(body.bValue), ToLParam(body.bOk));
}

void CZelConfCtrl::OnRollCallUpdateNty(CMessage* pMsg) {
    DecodeBody(pMsg, m_tRollCall);
    TWqRollCallList& list = m_tRollCall.m_atRollCallMemList;
    // The clamped count is written back into the kept record, so whoever loops over the list by
    // m_wNum stays within its 64 entries.
    list.m_wNum = std::min<uint16_t>(list.m_wNum, kMaxListNum);
    // A stopped roll call leaves no members behind: the list is filled with kNoId, and the
    // attendance record, which belongs to the same roll call, loses its conference and its states.
    // The result becomes 1000, a code that OnRollCallListInd does not count as a failure.
    if (m_tRollCall.m_bStart == 0) {
        list.m_wNum = 0;
        std::fill(std::begin(list.m_awList), std::end(list.m_awList), kNoId);
        m_tRollCall.m_emRet = static_cast<EmRollCallRspRet>(1000);
        m_tRollPresent.m_wConfID = kNoId;
        for (TWqRollCallPresentStateEpInfo& e : m_tRollPresent.m_atEpState) e.m_wEpState = 0;
    }
    Trace().PrintMsg(pMsg->event, emPrintRecvDov,
                     "m_wConfID:%d, m_bStart:%d, RollCaller:%d, m_emRet:%d, m_wNum:%d, "
                     "m_wCallTarget:%d",
                     m_tRollCall.m_wConfID, m_tRollCall.m_bStart, list.m_wRollCaller,
                     static_cast<int>(m_tRollCall.m_emRet), list.m_wNum, list.m_wCallTarget);
    SendUIMessage(UI_ROLL_STATE_NTY, 0, 0);
}

void CZelConfCtrl::OnRollCallUpdateInd(CMessage* pMsg) {
    TWqConfRollCallInfo body;
    DecodeBody(pMsg, body);
    const int ret = static_cast<int>(body.m_emRet);
    Trace().PrintMsg(pMsg->event, emPrintRecvDov, "m_wConfID:%d, m_bStart:%d, m_emRet:%d",
                     body.m_wConfID, body.m_bStart, ret);
    // Only a refusal is passed on; result 0 ends with the trace. OnRollCallNextEpInd and
    // OnAudMixModeInd do the same.
    if (ret != 0) SendUIMessage(UI_ROLL_STATE_IND, ToWParam(body.m_bStart), ToLParam(ret));
}

void CZelConfCtrl::OnRollCallNextEpInd(CMessage* pMsg) {
    TWqRollCallNextEpInfo body;
    DecodeBody(pMsg, body);
    const int ret = static_cast<int>(body.m_emRet);
    Trace().PrintMsg(pMsg->event, emPrintRecvDov, "m_wCallTarget: %d, m_emRet:%d",
                     body.m_wCallTarget, ret);
    if (ret != 0) SendUIMessage(UI_ROLL_NEXT_IND, body.m_wCallTarget, ToLParam(ret));
}

void CZelConfCtrl::OnRollPresentStateNty(CMessage* pMsg) {
    TWqRollCallPresentStateMsg body;
    DecodeBody(pMsg, body);
    // The record holds 64 entries: a larger count keeps (and traces) those 64.
    const uint16_t n = std::min<uint16_t>(body.m_wValidNum, kMaxListNum);
    m_tRollPresent.m_wConfID = body.m_wConfID;
    m_tRollPresent.m_wValidNum = n;
    // Only the first n entries are replaced and those behind them keep older data, so readers must
    // go by m_wValidNum. With a received count of 70, the header line of the trace shows 70 while
    // 64 entries are kept and listed.
    std::copy_n(body.m_atEpState, n, m_tRollPresent.m_atEpState);
    Trace().PrintMsg(pMsg->event, emPrintRecvDov, "m_wConfID:%d, m_wValidNum:%d", body.m_wConfID,
                     body.m_wValidNum);
    for (uint16_t i = 0; i < n; ++i)
        Trace().Printf("listitem%d:m_wEpID:%d m_wEpState:%d,", i, body.m_atEpState[i].m_wEpID,
                       body.m_atEpState[i].m_wEpState);
    SendUIMessage(UI_ROLLEE_ATTEND_STATE_NTY, 0, 0);
}

void CZelConfCtrl::OnRollCallListInd(CMessage* pMsg) {
    TWqUpdataRollCallListRes body;
    DecodeBody(pMsg, body);
    const uint16_t n = std::min<uint16_t>(body.m_atRollCallMemList.m_wNum, kMaxListNum);
    Trace().PrintMsg(pMsg->event, emPrintRecvDov, "m_wConfID:%d, m_tList.m_wNum:%d", body.m_wConfID,
                     body.m_atRollCallMemList.m_wNum);
    int32_t code = 0;
    // Looks for a code that counts as a failure; 0, the listed hundreds and 1000 do not. The last
    // one found wins, so results 0, 101, 300 and 203 give one message with 203, and a list without
    // failures gives none.
    for (uint16_t i = 0; i < n; ++i) {
        const int32_t v = static_cast<int32_t>(body.m_emRet[i]);
        if (v != 0 && v != 100 && v != 200 && v != 300 && v != 400 && v != 1000) code = v;
    }
    if (code != 0) SendUIMessage(UI_ROLL_LIST_FIXED_IND, ToWParam(code), 0);
}

void CZelConfCtrl::OnAudMixModeNty(CMessage* pMsg) {
    DecodeBody(pMsg, m_tAudMixInfo);
    // Bounds the trace loop below, so a larger count lists 64 items. The UI message carries no
    // data; the mix is in m_tAudMixInfo.
    const uint16_t n = std::min<uint16_t>(m_tAudMixInfo.m_tMixList.m_wNum, kMaxListNum);
    Trace().PrintMsg(pMsg->event, emPrintRecvDov, "m_wConfId:%d, m_tMixList.m_wNum:%d, m_emMode:%d",
                     m_tAudMixInfo.m_wConfId, m_tAudMixInfo.m_tMixList.m_wNum,
                     static_cast<int>(m_tAudMixInfo.m_emMode));
    for (uint16_t i = 0; i < n; ++i)
        Trace().Printf("m_tMixList item%d:%d,", i, m_tAudMixInfo.m_tMixList.m_awMixEp[i]);
    SendUIMessage(UI_CONF_MIX_STATE_NTY, 0, 0);
}

void CZelConfCtrl::OnAudMixModeInd(CMessage* pMsg) {
    TWqAudMixModeCmdRes body;
    DecodeBody(pMsg, body);
    const int res = static_cast<int>(body.m_emRes);
    Trace().PrintMsg(pMsg->event, emPrintRecvDov, "m_emCmdMode:%d, m_emRes:%d",
                     static_cast<int>(body.m_emCmdMode), res);
    if (res != 0)
        SendUIMessage(UI_CONF_MIX_IND, ToWParam(static_cast<int>(body.m_emCmdMode)), ToLParam(res));
}

void CZelConfCtrl::OnAudMixListInd(CMessage* pMsg) {
    // Fills the record that SetAudMixList emptied when it posted the command. The message has no
    // content of its own, so the results have to be read from here.
    DecodeBody(pMsg, m_tAudMixListRes);
    Trace().PrintMsg(pMsg->event, emPrintRecvDov, "m_wConfId:%d, m_tList.m_wNum:%d",
                     m_tAudMixListRes.m_wConfId, m_tAudMixListRes.m_tList.m_wNum);
    SendUIMessage(UI_MIX_FIX_IND, 0, 0);
}

void CZelConfCtrl::OnEpInAudMix(CMessage* pMsg) {
    int32_t value = 0;
    const uint8_t inst = DecodeBody(pMsg, value);
    Trace().PrintMsg(pMsg->event, emPrintRecvDov, "bInAudMix: %d, Inst: %d", value, inst);
    // Depends on OnConfState clearing the flag when the call is no longer connected; otherwise the
    // first report of a new call could look like a repeat.
    if (static_cast<uint32_t>(value) == m_bInAudMix) return;
    m_bInAudMix = static_cast<uint32_t>(value);
    SendUIMessage(UI_EP_IN_AUD_MIX_NTY, m_bInAudMix, 0);
}

void CZelConfCtrl::OnDesktopMicInd(CMessage* pMsg) {
    TBoolBool body;
    DecodeBody(pMsg, body);
    Trace().PrintMsg(pMsg->event, emPrintRecvDov, "bState:%d, bIsOk:%d", body.bValue, body.bOk);
    // bValue is what was asked for, so after a failure the opposite still holds: asking for 1 and
    // failing reports 0, asking for 0 and failing reports 1. The pages get the same message as for
    // ev_ZvSetDesktopMicInfo_Nty and need not tell the two apart.
    const int32_t state = body.bOk != 0 ? body.bValue : (body.bValue != 0 ? 0 : 1);
    SendUIMessage(UI_ZV_DESKTOP_MIC_INFO_NTY, ToWParam(state), 0);
}

void CZelConfCtrl::OnMicState(CMessage* pMsg) {
    const bool bStyle = pMsg->event == ev_ZvMicPowerStyle_Nty;
    // Each event has its own record, and the message carries that record's address, so a power
    // notice cannot overwrite a style the pages are still reading. Only the first state is traced.
    TWqMicState& kept = bStyle ? m_tMicPowerStyle : m_tMicPower;
    DecodeBody(pMsg, kept);
    Trace().PrintMsg(pMsg->event, emPrintRecvDov, "bState:%d", kept.m_byMicState[0]);
    SendUIMessage(bStyle ? UI_ZV_MIC_POWER_STYLE_NTY : UI_ZV_MIC_POWER_NTY, WPtr(&kept), 0);
}

void CZelConfCtrl::OnSetMicPowerRsp(CMessage* pMsg) {
    TByteBoolBool body;
    DecodeBody(pMsg, body);
    Trace().PrintMsg(pMsg->event, emPrintRecvDov, "nIndex:%d, bState:%d, bIsOK:%d", body.byValue,
                     body.bFlag, body.bOk);
    // Same rule as in OnDesktopMicInd: after a failure the state reported is the opposite of the
    // one asked for. m_tMicPower is not changed here; OnMicState updates it.
    const int32_t state = body.bOk != 0 ? body.bFlag : (body.bFlag != 0 ? 0 : 1);
    SendUIMessage(UI_ZV_SET_MIC_POWER_RSP, body.byValue, ToLParam(state));
}

void CZelConfCtrl::OnConfSwInfo(CMessage* pMsg) {
    const bool bInd = pMsg->event == ev_WqConfSwInfo_ind;
    TConfSwInd body;
    if (bInd) {
        DecodeBody(pMsg, body);
    } else {
        // The notice has no success flag of its own, so it counts as successful and passes the
        // check below.
        body.bOk = 1;
        DecodeBody(pMsg, body.tInfo);
    }
    const WQConfSwInfo& t = body.tInfo;
    Trace().PrintMsg(pMsg->event, emPrintRecvDov,
                     bInd ? "ConfSwInfo_ind:[%d,%d,%d,%d,%d,%d,%d,%d]"
                          : "ConfSwInfo_nty:[%d,%d,%d,%d,%d,%d,%d,%d]",
                     t.m_bConfAudioMixOn, t.m_bConfPollOn, t.m_bConfMxrOn, t.m_bConfDisOn,
                     t.m_bConfDualOn, t.m_bConfVacOn, t.m_bConfUlbOn, t.m_bOpsOn);
    // A failed answer is traced but changes nothing and sends no message, which is why lParam of
    // the message below can be a fixed 1.
    if (body.bOk == 0) return;
    m_tConfSwInfo = t;
    SendUIMessage(UI_CONF_SWITCH_INFO_NTY, WPtr(&m_tConfSwInfo), 1);
}

void CZelConfCtrl::OnLinkBreak(CMessage* pMsg) {
    // With a session, the session decides whether this disconnect concerns it. Without one the
    // state is cleared unconditionally.
    if (m_pSession != nullptr && !m_pSession->AcceptsLinkBreak(pMsg)) return;
    // The hang-up copy and the last view answer are left out of the reset on purpose of nothing
    // but their use: their addresses have gone out in UI messages, and their contents remain
    // readable after the link is gone.
    m_tConfStatus = TWQDovConfStatus{};
    // These members are also what the change checks compare with. After a reconnect a reported
    // mute of 1 differs from the 0 set here and reaches the pages, while a reported 0 counts as
    // unchanged.
    m_bMute = m_bQuiet = m_bDual = m_bRcvDual = 0;
    m_bySpeakerSeat = m_byInputVolume = m_byOutputVolume = 0;
    m_bLocalPIP = m_dwReserved = m_bMixUsed = m_bInAudMix = 0;
    m_vecScreens.clear();
    // The handles go back to kNoId and not to 0, the same marker the code uses for a missing
    // conference or endpoint.
    m_wDualVideoHandle = m_wDualAudioHandle = kNoId;
    m_tDualVideoAddr = TWQZvMediaTransPort{};
    m_tDualAudioAddr = TWQZvMediaTransPort{};
    m_tRollCall = TWqConfRollCallInfo();
    m_tRollPresent = TWqRollCallPresentStateMsg();
    m_tAudMixInfo = TWqAudMixInfo();
    m_tAudMixListRes = TWqAudMixListCmdRes();
    m_tConfSwInfo = WQConfSwInfo{};
    Trace().PrintMsg(BEX_DISCONNECT, emPrintRecvDov, "[CZelConfCtrl::OnLinkBreak]清空会议状态信息");
}
