/*
 * Keeps the console's copy of a terminal's settings (addresses, room name, registration, video
 * inputs, cameras, time, encryption, cloud server) and carries changes to and from the terminal. A
 * command method packs its arguments into a body and hands it to Send, which takes event, target
 * and trace format from s_atCmds. Replies and notices come back by event id: plain ones run
 * through the s_atNotices table in OnNotice, and those that need a decision or a list have
 * handlers of their own. Apart from SetPanCamOpen, the commands leave the cached members alone, so
 * the cache follows what the terminal reports. The dedicated handlers update the members before
 * they send their UI message, and OnLinkBreak resets the cached settings when the connection goes.
 */
#include "session/zelconfig.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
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

using namespace zeltable;

namespace {

// The registration result that makes OnRegisterFail send the alias-repeat message with its repeat
// record in place of the plain result.
constexpr int32_t kRegAliasRepeat = 5;
// OnQtEncryptInd compares the reply's origin byte with this value. On a match the new settings are
// still stored, but the UI message reports them as unchanged.
constexpr uint8_t kOriginQtNoChange = 16;
constexpr uint8_t kRecv = emPrintRecvDov;
constexpr uint8_t kSend = emPrintSendDov;

// The format must take seven integers in this order: the state, then year, month, day, hour,
// minute and second. Both time notices that carry a state are traced through here.
void TraceTime(uint16_t wEvent, uint8_t byKind, const char* fmt, int nState, const TWQTime& t) {
    Trace().PrintMsg(wEvent, byKind, fmt, nState, t.m_wYear, t.m_byMonth, t.m_byMDay, t.m_byHour,
                     t.m_byMinute, t.m_bySecond);
}

}  // namespace

// ---- commands ---------------------------------------------------------------------------

namespace {
// The values are indexes into s_atCmds, so a new command needs its entry at the same position here
// and in the table. For example, kSetEthnet is 3 and picks the fourth row, ev_ZvCfgEthnet_Cmd; a
// shift by one would post the body under a neighbour's event.
enum ECmd {
    kRegisterSip,
    kUnRegisterSip,
    kRegisterGk,
    kSetEthnet,
    kSetDovInfo,
    kSetMainRoom,
    kSetSysTime,
    kReqSysTime,
    kSelDualInputPort,
    kSetDualInputPortName,
    kSetNat,
    kSetSleepInfo,
    kAddNMServer,
    kModifyNMServer,
    kDelNMServer,
    kSetDataServerInfo,
    kSetVideoInfo,
    kSetPanCamOpen,
    kSelectPanCam,
    kPanCamPT,
    kPanCamZoom,
    kPanCamBackLight,
    kPanCamFocus,
    kPanCamAutoFocus,
    kPanCamSavePreset,
    kPanCamPresetMove,
    kPanCamPresetDelete,
    kSetPanCamName,
    kSetVidCutLine,
    kSetQtEncryptInfo,
    kSetNtpUsed,
    kSetPasswordUpdateInfo,
    kSetSuperadmin,
    kClearSuperadmin,
    kSetCloudPlatServerCfg,
};
// Used by the rows of the three server commands and by the current-server branch of OnNMServer, so
// the arguments in both places must change together with this text.
constexpr const char* kNMServerTrace = "NMServerIP: %s, GetSetPort: %d, TrapPort: %d, NO: %d";
// Shared by the command's row and OnCloudNty. It has no place for the password, although the
// record that both handle contains one.
constexpr const char* kCloudTrace = "ServerIP: %s, UserName: %s";
}  // namespace

// One row per ECmd value, in the same order. The last column is a printf-style format that is
// filled from the extra arguments the command method gives to Send, so their number, order and
// types must agree with it: the row for ev_ZvCfgEthnet_Cmd has a %s and a %d, and SetEthnet passes
// a string pointer and an int.
const TCmd CZelConfig::s_atCmds[] = {
    {ev_wqpRegisterRs_Req, kAllInst, kSend, "TWQSipRegistrarCfg: RegIP: %s "},
    {ev_wqpUnRegisterRs_Req, kAllInst, kSend, ""},
    {ev_DovGKReg_Cmd, kAllInst, kSend, "RegGk: isUse=%d  GkRegIP: %s "},
    {ev_ZvCfgEthnet_Cmd, kSessionInst, kSend, "DovIP: %s EmWqIpNameNatSyn:%d"},
    {ev_ZvCfgDovInfo_Cmd, kSessionInst, kSend,
     "TWQDovInfo: DovName: %s, E164: %s, DovLevel: %d, ScreenNum: %d, From: %d "
     "EmWqIpNameNatSyn:%d"},
    {ev_ZvSetMainRoom_Cmd, kMainInst, kSend, "MainDovName: %s"},
    {ev_ZvSetSysTime_Cmd, kSessionInst, kSend, "time: %d/%d/%d %d:%d:%d"},
    {ev_ZvGetSysTime_Req, kSessionInst, kSend, ""},
    {ev_WqpSelDualInputPort_Cmd, kSessionInst, kSend, "EmVgaType: %d"},
    {ev_WqpSetDualInputPortName_Cmd, kSessionInst, kSend, "EmVgaType: %d, Name: %s, bDefault: %d"},
    {ev_wqpNatReg_Cmd, kAllInst, kSend, "NATIP: %s EmWqIpNameNatSyn:%d"},
    {ev_Zv_SetSleepInfoCmd, kSessionInst, kSend, "SleepTimes: %d, bOpen: %d"},
    {ev_ZvAgtAddNMServerCmd, kSessionInst, kSend, kNMServerTrace},
    {ev_ZvAgtModifyNMServerCmd, kSessionInst, kSend, kNMServerTrace},
    {ev_ZvAgtDelNMServerCmd, kSessionInst, kSend, kNMServerTrace},
    {ev_wqpSetDataServerInfo_Cmd, kMainInst, kSend, "DataConfIp:%s"},
    {ev_ZvSetVedioInfo_Cmd, kSessionInst, kSend, "EmWQMtVideoPort: %d,ID: %d"},
    {ev_Dov_SetPanCamOpenCmd, kSessionInst, kSend, "bPanCam: %d CamId:%d"},
    {ev_Dov_PanCamSelectCmd, kSessionInst, kSend, "PanCamSelectedIndex=: %d"},
    {ev_Dov_PanCamPTCmd, kSessionInst, kSend, "Direction:%d, Action:%d"},
    {ev_Dov_PanCamZoomCmd, kSessionInst, kSend, "Zoom:%d, Action:%d"},
    {ev_Dov_PanCamBackLightCmd, kSessionInst, kSend, "PanCamBright:%d, Action:%d"},
    {ev_Dov_PanCamFocusCmd, kSessionInst, kSend, "Focus:%d, Action:%d"},
    {ev_Dov_PanCamAutoFocusCmd, kSessionInst, kSend, "AotoFocus"},
    {ev_Dov_PanCamSavePresetCmd, kSessionInst, kSend, "ID:%d"},
    {ev_Dov_PanCamPresetMoveCmd, kSessionInst, kSend, "ID:%d"},
    {ev_Dov_PanCamPresetDeleteCmd, kSessionInst, kSend, "ID:%d"},
    {ev_Dov_SetPanCamNameCmd, kSessionInst, kSend, "ID:%d"},
    {ev_WqpSetVidCutLine_Cmd, kSessionInst, kSend, "bIsVidCutLine：%d"},
    {ev_wqpSetQtEncryptInfo_Cmd, kSessionInst, kSend, "bOpen:%d IP:%s ID:%d"},
    {ev_ZvNtpIsUsed_Cmd, kSessionInst, kSend, "bIsCheck:%d"},
    {ev_ZvNuboPasswordUpdate_Cmd, kSessionInst, kSend,
     "bOpen:%d frequency:%d modifytime:%d-%d-%d %d:%d:%d"},
    {ev_wqpSuperadmin_Cmd, kSessionInst, kSend, "LockNumber:%d LockTime:%d"},
    {ev_wqpSuperadminClear_Cmd, kSessionInst, kSend, "Unlock all user."},
    {ev_wqpCloudPlatServerCfgCmd, kSessionInst, kSend, kCloudTrace},
};

// The one way out for the commands in this class. pBody and nLen describe the bytes to post, null
// and 0 for an event without a body; args go to the trace and do not affect the body. nCmd is used
// as an array index without a range check, so pass an ECmd value.
template <class... A>
uint16_t CZelConfig::Send(int nCmd, const void* pBody, size_t nLen, A... args) {
    return SendRowF(m_pSession, s_atCmds[nCmd], pBody, nLen, args...);
}

uint16_t CZelConfig::RegisterSip(const TWQSipRegistrarCfg& t) {
    // Dotted returns a temporary whose text lives until the end of this full expression. That
    // covers the whole of Send, but the pointer must not be kept beyond it. The other commands
    // that trace an address or a text rely on the same lifetime.
    return Send(kRegisterSip, &t, sizeof t, Dotted(t.dwRegIP).c_str());
}
uint16_t CZelConfig::UnRegisterSip() {
    return Send(kUnRegisterSip, nullptr, 0);
}
uint16_t CZelConfig::RegisterGk(const TWQGKCfg& t) {
    return Send(kRegisterGk, &t, sizeof t, t.bUsed, Dotted(t.dwGKIP).c_str());
}
uint16_t CZelConfig::SetEthnet(const TWQEthnetInfo& t, EmWqIpNameNatSyn emSyn) {
    // The synchronisation choice travels behind the address record as a second field. The order of
    // the Add calls is the order in the body, so it is part of the message format.
    const CBody body = CBody().Add(t).Add(emSyn);
    return Send(kSetEthnet, body.Data(), body.Size(), Dotted(t.dwIP).c_str(),
                static_cast<int>(emSyn));
}
uint16_t CZelConfig::SetDovInfo(const TWQDovInfo& t, uint8_t byOrigin, EmWqIpNameNatSyn emSyn) {
    // Three fields in a fixed order: the room record, one origin byte, then the synchronisation
    // choice. Swapping the last two would move the choice by a byte and change how both are read.
    const CBody body = CBody().Add(t).Add(byOrigin).Add(emSyn);
    // The record comes from the caller, so its names are traced through Text with the whole array
    // rather than as bare pointers. The enums are cast to int because they end up as arguments for
    // %d.
    return Send(kSetDovInfo, body.Data(), body.Size(), Text(t.m_achRoomName).c_str(),
                Text(t.m_achE164).c_str(), static_cast<int>(t.m_emLevel), t.m_wScreenNum, byOrigin,
                static_cast<int>(emSyn));
}
uint16_t CZelConfig::SetMainRoom(const char* szName) {
    // The message has a fixed length of 65 bytes whatever the name's length. The zeroed array and
    // the limit of 64 copied characters guarantee the terminator: a name of 70 characters goes out
    // as its first 64, and a null pointer goes out as 65 zero bytes.
    char name[65]{};
    if (szName != nullptr) std::strncpy(name, szName, sizeof name - 1);
    return Send(kSetMainRoom, name, sizeof name, name);
}
uint16_t CZelConfig::SetSysTime(const TWQTime& t) {
    return Send(kSetSysTime, &t, sizeof t, t.m_wYear, t.m_byMonth, t.m_byMDay, t.m_byHour,
                t.m_byMinute, t.m_bySecond);
}
uint16_t CZelConfig::ReqSysTime() {
    return Send(kReqSysTime, nullptr, 0);
}
uint16_t CZelConfig::SelDualInputPort(EmVgaType emType) {
    return Send(kSelDualInputPort, &emType, sizeof emType, static_cast<int>(emType));
}
uint16_t CZelConfig::SetDualInputPortName(const TVgaInfo& t, uint32_t bDefault) {
    // The default flag follows the input record as a 32-bit value. The trace shows just the type,
    // alias and flag.
    const CBody body = CBody().Add(t).Add(bDefault);
    return Send(kSetDualInputPortName, body.Data(), body.Size(), static_cast<int>(t.m_emVgaType),
                Text(t.m_achAlias).c_str(), bDefault);
}
uint16_t CZelConfig::SetNat(const TWQNatCfg& t, EmWqIpNameNatSyn emSyn) {
    const CBody body = CBody().Add(t).Add(emSyn);
    return Send(kSetNat, body.Data(), body.Size(), Dotted(t.dwNatIP).c_str(),
                static_cast<int>(emSyn));
}
uint16_t CZelConfig::SetSleepInfo(const TCenDevSleepInfo& t) {
    return Send(kSetSleepInfo, &t, sizeof t, t.wSleepWaitTime, t.bSleepUsed);
}
// The community strings travel but are never traced.
uint16_t CZelConfig::SendNMServer(int nCmd, const TWQNMServerCfg& t) {
    // The command index selects add, modify or delete; body and trace arguments are the same for
    // the three, which is why their rows share one format.
    return Send(nCmd, &t, sizeof t, Dotted(t.dwNMServerIP).c_str(), t.wNMGetSetPort, t.WNMTrapPort,
                t.wNMServerNO);
}
uint16_t CZelConfig::AddNMServer(const TWQNMServerCfg& t) {
    // Posting does not touch m_vecNMServers. The list changes in OnNMServer once the terminal
    // reports success, so a refused request leaves it as it was. The same goes for modify and
    // delete.
    return SendNMServer(kAddNMServer, t);
}
uint16_t CZelConfig::ModifyNMServer(const TWQNMServerCfg& t) {
    return SendNMServer(kModifyNMServer, t);
}
uint16_t CZelConfig::DelNMServer(const TWQNMServerCfg& t) {
    return SendNMServer(kDelNMServer, t);
}
uint16_t CZelConfig::SetDataServerInfo(uint32_t dwIp) {
    // The bare address is wrapped in the record type that m_tDataConf also uses for the address
    // reported back.
    const TWQDataConfInfo body{dwIp};
    return Send(kSetDataServerInfo, &body, sizeof body, Dotted(dwIp).c_str());
}
uint16_t CZelConfig::SetVideoInfo(EmWQMtVideoPort emPort, uint8_t byId) {
    // The id goes first and the port second, the order in which OnVideoInfoInd reads them back.
    // The trace arguments run the other way round, because the row's format prints the port first.
    const CBody body = CBody().Add(byId).Add(emPort);
    return Send(kSetVideoInfo, body.Data(), body.Size(), static_cast<int>(emPort), byId);
}
uint16_t CZelConfig::SetPanCamOpen(uint8_t byCamId, uint32_t bOpen) {
    // The flag is set ahead of the terminal's answer. The reply does not repeat the requested
    // state, so OnPanCamOpenInd undoes a refusal by inverting this flag; without this assignment
    // that inversion would give the wrong result.
    m_bPanCamOpen = bOpen;
    const CBody body = CBody().Add(bOpen).Add(byCamId);
    return Send(kSetPanCamOpen, body.Data(), body.Size(), bOpen, byCamId);
}
uint16_t CZelConfig::SelectPanCam(uint8_t byIndex) {
    return Send(kSelectPanCam, &byIndex, sizeof byIndex, byIndex);
}
uint16_t CZelConfig::PanCamPT(EmDirection emDir, EmZvAction emAction) {
    const CBody body = CBody().Add(emDir).Add(emAction);
    return Send(kPanCamPT, body.Data(), body.Size(), static_cast<int>(emDir),
                static_cast<int>(emAction));
}
uint16_t CZelConfig::PanCamZoom(EmZoom emZoom, EmZvAction emAction) {
    const CBody body = CBody().Add(emZoom).Add(emAction);
    return Send(kPanCamZoom, body.Data(), body.Size(), static_cast<int>(emZoom),
                static_cast<int>(emAction));
}
uint16_t CZelConfig::PanCamBackLight(EmPanCamBright emBright, EmZvAction emAction) {
    const CBody body = CBody().Add(emBright).Add(emAction);
    return Send(kPanCamBackLight, body.Data(), body.Size(), static_cast<int>(emBright),
                static_cast<int>(emAction));
}
uint16_t CZelConfig::PanCamFocus(EmFocus emFocus, EmZvAction emAction) {
    const CBody body = CBody().Add(emFocus).Add(emAction);
    return Send(kPanCamFocus, body.Data(), body.Size(), static_cast<int>(emFocus),
                static_cast<int>(emAction));
}
uint16_t CZelConfig::PanCamAutoFocus() {
    return Send(kPanCamAutoFocus, nullptr, 0);
}
uint16_t CZelConfig::PanCamSavePreset(uint8_t byId) {
    return Send(kPanCamSavePreset, &byId, sizeof byId, byId);
}
uint16_t CZelConfig::PanCamPresetMove(uint8_t byId) {
    return Send(kPanCamPresetMove, &byId, sizeof byId, byId);
}
uint16_t CZelConfig::PanCamPresetDelete(uint8_t byId) {
    return Send(kPanCamPresetDelete, &byId, sizeof byId, byId);
}
uint16_t CZelConfig::SetPanCamName(uint8_t byId, TPanCamName tName) {
    // The id leads and the name record follows. The name is left out of the trace, whose format
    // has room for the id alone.
    const CBody body = CBody().Add(byId).Add(tName);
    return Send(kSetPanCamName, body.Data(), body.Size(), byId);
}
uint16_t CZelConfig::SetVidCutLine(uint32_t bOn) {
    return Send(kSetVidCutLine, &bOn, sizeof bOn, bOn);
}
uint16_t CZelConfig::SetQtEncryptInfo(const TWqQtEncryptCfg& t) {
    return Send(kSetQtEncryptInfo, &t, sizeof t, t.m_bOpen, Dotted(t.m_dwQtIP).c_str(), t.m_dwQtID);
}
uint16_t CZelConfig::SetNtpUsed(uint32_t bUsed) {
    return Send(kSetNtpUsed, &bUsed, sizeof bUsed, bUsed);
}
uint16_t CZelConfig::SetPasswordUpdateInfo(TWqPasswordUpdateInfo t) {
    // A short alias for the trace arguments; the body is the complete record, time included.
    const TWQTime& m = t.m_tTime;
    return Send(kSetPasswordUpdateInfo, &t, sizeof t, t.m_bOpen,
                static_cast<int>(t.m_emUpdateFrequency), m.m_wYear, m.m_byMonth, m.m_byMDay,
                m.m_byHour, m.m_byMinute, m.m_bySecond);
}
uint16_t CZelConfig::SetSuperadmin(uint8_t byLockNumber, uint32_t dwLockTime) {
    // Value initialisation makes sure that a field of the record not assigned below goes out as
    // zero and not as leftover stack content.
    TWqSuperUser body{};
    body.m_byLockNumber = byLockNumber;
    body.m_dwLockTime = dwLockTime;
    return Send(kSetSuperadmin, &body, sizeof body, byLockNumber, dwLockTime);
}
uint16_t CZelConfig::ClearSuperadmin() {
    // The event needs a body even though it has no parameter to choose: a 32-bit 1. It is a
    // variable because Send takes the address of the bytes.
    const int32_t bAll = 1;
    return Send(kClearSuperadmin, &bAll, sizeof bAll);
}
uint16_t CZelConfig::SetCloudPlatServerCfg(TWQCloudPlatServerCfg t) {
    // The password is sent inside the record, while the trace is given the server and user name
    // only.
    return Send(kSetCloudPlatServerCfg, &t, sizeof t, Text(t.m_achServerIP).c_str(),
                Text(t.m_achUsrName).c_str());
}

// ---- notices ----------------------------------------------------------------------------

namespace {
// Size of the time record and therefore also the offset of the 32-bit state that follows it in
// ev_ZvSysTimeToZel_Nty.
constexpr uint16_t kTime = sizeof(TWQTime);
}  // namespace

namespace {

// Reads from the message body and not from m_tDovInfo, because the row stores the record under a
// condition on the result; this way a refused change is traced with its own values. The name lies
// at offset 0 and the E164 number at 65, both 65 bytes long, and the 32-bit result comes straight
// after the record.
void TraceDovInfo(uint16_t ev, uint8_t k, TBody& b, CZelConfig&) {
    const char* name = b.TextAt(0, 65);
    const char* e164 = b.TextAt(65, 65);
    TWQDovInfo t;
    // The body is a plain byte buffer with no alignment promise for a record, so the bytes are
    // copied into a proper object instead of casting the pointer.
    std::memcpy(&t, b.pData, sizeof t);
    Trace().PrintMsg(ev, k,
                     "TWQDovInfo: DovName: %s, E164: %s, DovLevel: %d, ScreenNum: %d, "
                     "emRst: %d, Inst: %d ",
                     name, e164, static_cast<int>(t.m_emLevel), t.m_wScreenNum,
                     b.Field(sizeof t, 4), b.byInst);
}

// The row for this notice stores nothing, so the values exist in the body alone: the 32-bit result
// at offset 0 and the room name in the 65 bytes from offset 4.
void TraceRegResult(uint16_t ev, uint8_t k, TBody& b, CZelConfig&) {
    Trace().PrintMsg(ev, k, "RegResult: %d, RoomName: %s, Inst: %d", b.Field(0, 4), b.TextAt(4, 65),
                     b.byInst);
}

// cppcheck-suppress constParameterCallback ; a row's trace takes the body a text part may cut
void TraceSysTime(uint16_t ev, uint8_t k, TBody& b, CZelConfig&) {
    // Copied out for alignment, as in TraceDovInfo. The row keeps no copy of this time; m_tTime is
    // filled by other notices.
    TWQTime t;
    std::memcpy(&t, b.pData, sizeof t);
    Trace().PrintMsg(ev, k, "time: %d/%d/%d %d:%d:%d", t.m_wYear, t.m_byMonth, t.m_byMDay,
                     t.m_byHour, t.m_byMinute, t.m_bySecond);
}

// Takes the address from the body, since the row stores it under a condition on the result at
// offset 4. A refused address is therefore still shown next to its success value.
void TraceDataServer(uint16_t ev, uint8_t k, TBody& b, CZelConfig&) {
    Trace().PrintMsg(ev, k, "DataConfIp:%s success:%d",
                     Dotted(static_cast<uint32_t>(b.Field(0, 4))).c_str(), b.Field(4, 4));
}

}  // namespace

// The traces that read what the rows stored.
template <>
struct zeltable::TRowCode<CZelConfig> {
    using C = CZelConfig;
    // The functions in this struct print members of the controller. A row that names one of them
    // without also storing the matching member would trace the previous value.
    static void TraceSip(uint16_t ev, uint8_t k, TBody&, C& c) {
        Trace().PrintMsg(ev, k, "TWQSipRegCfg: bUsed: %d, RegIp: %s", c.m_tSipCfg.bUsed,
                         Dotted(c.m_tSipCfg.dwRegIP).c_str());
    }
    static void TraceGkResult(uint16_t ev, uint8_t k, TBody&, C& c) {
        // The last two arguments are constants: they fill in a legend within the line, so that a
        // reader of the trace sees that 0 means unknown and 1 success.
        Trace().PrintMsg(ev, k, "RegResult: %d(wq_DovRegRet_Unknow:%d,wq_DovRegRet_Success:%d )",
                         static_cast<int>(c.m_tGkResult.m_emWqDovRegQal), 0, 1);
    }
    static void TraceGk(uint16_t ev, uint8_t k, TBody&, C& c) {
        Trace().PrintMsg(ev, k, "RegGk: isUse=%d  GkRegIP: %s  ", c.m_tGkCfg.bUsed,
                         Dotted(c.m_tGkCfg.dwGKIP).c_str());
    }
    static void TraceEthnet(uint16_t ev, uint8_t k, TBody& b, C& c) {
        // The address comes from the stored record, but the instance is not stored and has to come
        // from the body.
        Trace().PrintMsg(ev, k, "TWQEthnetInfo: Ip: %s, Inst: %d", Dotted(c.m_tEthnet.dwIP).c_str(),
                         b.byInst);
    }
    static void TraceMainRoom(uint16_t ev, uint8_t k, TBody& b, C& c) {
        Trace().PrintMsg(ev, k, "MainDovName: %s, Inst: %d", c.m_achMainRoom, b.byInst);
    }
    static void TraceNat(uint16_t ev, uint8_t k, TBody&, C& c) {
        Trace().PrintMsg(ev, k, "RegNAT: isUse=%d  NATRegIP: %s  ", c.m_tNat.bUsed,
                         Dotted(c.m_tNat.dwNatIP).c_str());
    }
    static void TraceSleep(uint16_t ev, uint8_t k, TBody&, C& c) {
        Trace().PrintMsg(ev, k, "SleepTimes: %d, bOpen: %d", c.m_tSleep.wSleepWaitTime,
                         c.m_tSleep.bSleepUsed);
    }
    static void TraceDataConf(uint16_t ev, uint8_t k, TBody&, C& c) {
        Trace().PrintMsg(ev, k, "DataConfIp:%s", Dotted(c.m_tDataConf.dwSerIP).c_str());
    }
    static void TraceQtEncrypt(uint16_t ev, uint8_t k, TBody&, C& c) {
        Trace().PrintMsg(ev, k, "bOpen:%d IP:%s ID:%d", c.m_tQtEncrypt.m_bOpen,
                         Dotted(c.m_tQtEncrypt.m_dwQtIP).c_str(), c.m_tQtEncrypt.m_dwQtID);
    }
    static void TraceTimeToZel(uint16_t ev, uint8_t k, TBody& b, C& c) {
        // The state is not part of m_tTime, so it is read from the body at the offset just behind
        // the time record.
        TraceTime(ev, k, "bState:%d time:%d-%d-%d %d:%d:%d", b.Field(kTime, 4), c.m_tTime);
    }
    static void TracePwdUpdate(uint16_t ev, uint8_t k, TBody&, C& c) {
        const TWqPasswordUpdateInfo& t = c.m_tPwdUpdate;
        const TWQTime& m = t.m_tTime;
        Trace().PrintMsg(ev, k, "bOpen:%d frequency:%d modifytime:%d-%d-%d %d:%d:%d", t.m_bOpen,
                         static_cast<int>(t.m_emUpdateFrequency), m.m_wYear, m.m_byMonth,
                         m.m_byMDay, m.m_byHour, m.m_byMinute, m.m_bySecond);
    }
    static void TraceSuperUser(uint16_t ev, uint8_t k, TBody&, C& c) {
        Trace().PrintMsg(ev, k, "LockNumber:%d LockTime:%d", c.m_tSuperUser.m_byLockNumber,
                         c.m_tSuperUser.m_dwLockTime);
    }
};

namespace {
using C = CZelConfig;
using Code = TRowCode<CZelConfig>;
}  // namespace

// A row ties an event to what is stored, which UI message goes out with which arguments, and how
// it is traced. Numbers in Field8, Field32 and Part are byte offsets into the body and need not be
// aligned: the preset replies hold the id in byte 0 and the 32-bit success value from byte 1.
// Replies that echo a record have their result right behind it, hence offsets such as
// sizeof(TWQDovInfo). The constructor registers the events by walking this table, so a plain new
// notice needs a row and nothing else.
constinit const TNotice<CZelConfig> CZelConfig::s_atNotices[] = {
    Notice(ev_ZvCfgDovInfo_Ind, kWholeBody, Ok(Field32(sizeof(TWQDovInfo))),
           IfOne(Store<&C::m_tDovInfo>()), Ui(UI_DOV_INFO_NTY, kNone, Field32(sizeof(TWQDovInfo))),
           TraceBy(TraceDovInfo)),
    Notice(ev_wqpRegisterRs_Req, kWholeBody, Store<&C::m_tSipCfg>(), Ui(UI_SIP_NTY),
           TraceBy(Code::TraceSip)),
    Notice(ev_wqRegisterResult_Nty, kWholeBody, Ui(UI_REG_RESULT_NTY, Field32(0), TextPart(4, 65)),
           TraceBy(TraceRegResult)),
    Notice(ev_DovGKReg_Ret, kWholeBody, Store<&C::m_tGkResult>(), Ui(UI_GK_RSP, kStored),
           TraceBy(Code::TraceGkResult)),
    Notice(ev_DovGKReg_Nty, kWholeBody, Store<&C::m_tGkCfg>(), Ui(UI_GK_NTY),
           TraceBy(Code::TraceGk)),
    Notice(ev_ZvCfgEthnet_Ind, kWholeBody, Store<&C::m_tEthnet>(), Ui(UI_ETHNET_INFO_NTY),
           TraceBy(Code::TraceEthnet)),
    // The name's 64 bytes; the record's last byte stays the terminator.
    Notice(ev_ZvSetMainRoom_Ind, kWholeBody, Store(Into<&C::m_achMainRoom, C>, 64),
           Ui(UI_MAIN_ROOM_NTY), TraceBy(Code::TraceMainRoom)),
    Notice(ev_ZvGetSysTime_Rsp, kWholeBody, Ui(UI_SYS_TIME_RSP, Part(0)), TraceBy(TraceSysTime)),
    Notice(ev_WqpSetDualInputPortName_Ind, kWholeBody, Ui(UI_SEL_DEFAULT_DUAL_PORT_IND, Field32(0)),
           TraceLine("bOK: %d", Field32(0))),
    Notice(ev_WqpSelDualInputPort_Ind, kWholeBody, Store<&C::m_emCurrentVga>(4),
           Ui(UI_SEL_DUAL_PORT_IND, Field32(4), Field32(8)),
           TraceLine("bOk: %d, emType: %d, emResult:%d", Field32(0), Field32(4), Field32(8))),
    Notice(ev_WqpConfVgaInfo_Nty, kWholeBody, Store<&C::m_emCurrentVga>(), Ui(UI_CONF_VGA_INFO_NTY),
           TraceLine("CurrentType: %d", Field32(0))),
    Notice(ev_wqpNatReg_Nty, kWholeBody, Store<&C::m_tNat>(), Ui(UI_NAT_INFO_NTY),
           TraceBy(Code::TraceNat)),
    Notice(ev_WqpSetVidCutLine_Ind, kWholeBody, Ok(Field32(4)), IfSet(Store<&C::m_bVidCutLine>()),
           Ui(UI_VID_CUT_LINE_IND, Field32(0), Field32(4)),
           TraceLine("IsVidCutLine:%d IsSuccess:%d", Field32(0), Field32(4))),
    Notice(ev_Zv_SetSleepInfoInd, kWholeBody, Store<&C::m_tSleep>(), Ui(UI_SLEEP_INFO_NTY),
           TraceBy(Code::TraceSleep)),
    Notice(ev_wqpSetDataServerInfo_Nty, kWholeBody, Store<&C::m_tDataConf>(),
           Ui(UI_WB_SERVICE_IP_NTY), TraceBy(Code::TraceDataConf, kSend)),
    Notice(ev_wqpSetDataServerInfo_Ind, kWholeBody, Ok(Field32(4)), IfSet(Store<&C::m_tDataConf>()),
           Ui(UI_WB_SERVER_IND, kNone, Field32(4)), TraceBy(TraceDataServer, kSend)),
    Notice(ev_Dov_PanCamPresetDeleteInd, kWholeBody,
           Ui(UI_PAN_CAM_PRESET_DELETE_NTY, Field32(1), Field8(0)),
           TraceLine("Success:%d ID:%d", Field32(1), Field8(0))),
    Notice(ev_Dov_PanCamPresetMoveInd, kWholeBody,
           Ui(UI_PAN_CAM_PRESET_IMPLE_NTY, Field32(1), Field8(0)),
           TraceLine("Success:%d ID:%d", Field32(1), Field8(0))),
    Notice(ev_Dov_SetPanCamNameInd, kWholeBody,
           Ui(UI_PAN_CAM_PRESET_NAME_IND, Field32(1), Field8(0)),
           TraceLine("PanCamSavePresetNameSave Success:%d PresetID:%d", Field32(1), Field8(0))),
    Notice(ev_Dov_PanCamSelectInd, kWholeBody, Ui(UI_PAN_CAM_SELECT_IND, Field32(1), Field8(0)),
           TraceLine("PanCamSel Success:%d PresetID:%d", Field32(1), Field8(0))),
    Notice(ev_WqpGetVidSrc_Nty, kWholeBody, Ui(UI_VID_SRC_NTY, Field32(1), Field8(0)),
           TraceLine("Success:%d ID:%d", Field32(1), Field8(0))),
    Notice(ev_ZvSetVedioInfo_Nty, kWholeBody, Store<&C::m_tVideoTool>(), Ui(UI_SET_VIDEO_INFO_NTY),
           TraceLine("m_tWQVideoInfoTool update")),
    Notice(ev_wqpSetQtEncryptInfo_Nty, kWholeBody, Store<&C::m_tQtEncrypt>(), Ui(UI_QT_ENCRYPT_NTY),
           TraceBy(Code::TraceQtEncrypt)),
    Notice(ev_ZvSysTimeToZel_Nty, kWholeBody, Store<&C::m_tTime>(),
           Ui(UI_ZV_SYS_TIME_TO_ZEL, kStored, Field32(kTime)), TraceBy(Code::TraceTimeToZel)),
    Notice(ev_ZvNuboPasswordUpdate_Nty, kWholeBody, Store<&C::m_tPwdUpdate>(),
           Ui(UI_ZV_PASSWORD_UPDATE_NTY, kStored), TraceBy(Code::TracePwdUpdate)),
    Notice(ev_ZvNuboPasswordUpdate_Ind, kWholeBody, Ok(Field32(sizeof(TWqPasswordUpdateInfo))),
           IfSet(Store<&C::m_tPwdUpdate>()), Ui(UI_CHANGE_PASSWORD_UPDATE_INFO, kStored),
           TraceLine("bState:%d", Field32(sizeof(TWqPasswordUpdateInfo)))),
    Notice(ev_wqpSuperadmin_Nty, kWholeBody, Store<&C::m_tSuperUser>(),
           Ui(UI_SUPERADMIN_NTY, kStored), TraceBy(Code::TraceSuperUser)),
    Notice(ev_wqpSuperadmin_Ind, kWholeBody, Ok(Field32(sizeof(TWqSuperUser))),
           IfSet(Store<&C::m_tSuperUser>()), Ui(UI_SUPERADMIN_NTY, kStored),
           TraceLine("bState:%d", Field32(sizeof(TWqSuperUser)))),
    Notice(ev_ZvVerInfo_Nty, kWholeBody, Store<&C::m_emModel>(38)),
};

CZelConfig::CZelConfig(CDovSession* pSession) : CZelCtrl<CZelConfigIF>(pSession) {
    // Catches a row that was added or dropped on one side only. It compares the count, not the
    // order, and it relies on kSetCloudPlatServerCfg staying the last entry of ECmd.
    static_assert(std::size(s_atCmds) == kSetCloudPlatServerCfg + 1);
    for (const auto& n : s_atNotices) RegisterHandler(n.wEvent, &CZelConfig::OnNotice);
    RegisterHandler(ev_wqRegisterResultFail_Nty, &CZelConfig::OnRegisterFail);
    RegisterHandler(ev_wqRoomOffline_Nty, &CZelConfig::OnRoomOffline);
    RegisterHandler(ev_WqpCurrentVgaInfo_Nty, &CZelConfig::OnCurrentVgaInfo);
    // The four server events share a body layout and a list, so one handler serves them and
    // branches on the event id.
    for (uint16_t ev : {ev_wqpZvAgtAddNMServer_Ind, ev_wqpZvAgtDelNMServer_Ind,
                        ev_wqpZvAgtModifyNMServer_Ind, ev_wqpCurAgtNMServerInfo_Nty})
        RegisterHandler(ev, &CZelConfig::OnNMServer);
    RegisterHandler(ev_ZvSetVedioInfo_Ind, &CZelConfig::OnVideoInfoInd);
    RegisterHandler(ev_Dov_PanCamCfgNty, &CZelConfig::OnPanCamCfg);
    RegisterHandler(ev_Dov_SetPanCamOpenInd, &CZelConfig::OnPanCamOpenInd);
    RegisterHandler(ev_wqpSetSnapShotInd, &CZelConfig::OnSnapShot);
    RegisterHandler(ev_wqpSetQtEncryptInfo_Ind, &CZelConfig::OnQtEncryptInd);
    RegisterHandler(ev_ZvNtpIsUsed_Ind, &CZelConfig::OnNtpUsedInd);
    RegisterHandler(ev_wqpCloudPlatServerCfgInd, &CZelConfig::OnCloudInd);
    RegisterHandler(ev_wqpCloudPlatServerCfgNty, &CZelConfig::OnCloudNty);
    RegisterHandler(BEX_DISCONNECT, &CZelConfig::OnLinkBreak);
    RegRegHandlers();
}

void CZelConfig::OnNotice(CMessage* pMsg) {
    // Static because the panoramic camera record would be a large object on the stack. The content
    // is overwritten by later notices, so nothing may keep a pointer into it.
    static uint8_t s_abyBody[sizeof(TPanCamInfo) + 8];  // UI thread only; a panoramic record
    TBody b{s_abyBody, sizeof s_abyBody, 0};
    // The table code knows neither the window message types nor this class's text fields, so both
    // come in as callbacks: the first converts the two arguments and sends the UI message, the
    // second ends the stored texts.
    RunNotice(
        s_atNotices, *this, pMsg, b, false,
        [this](uint32_t id, int64_t w, int64_t l) { SendUIMessage(id, ToWParam(w), ToLParam(l)); },
        [](CZelConfig& c) { c.TerminateTexts(); });
}

// Forces a terminator into the last byte of the cached text fields, because records are copied in
// as raw bytes and a sender may fill a field completely. Call it after storing a record that has
// texts; code such as the strcmp in OnRoomOffline depends on it. Repeating it is harmless, so it
// does not need to know which record has changed. A new cached text field belongs in this list.
void CZelConfig::TerminateTexts() {
    // The parameter must be a reference: it keeps the array type, so sizeof gives the field's
    // length. Taken by value, the array would decay to a pointer and the wrong byte would be
    // written.
    auto cut = [](auto& field) { field[sizeof field - 1] = '\0'; };
    cut(m_tDovInfo.m_achRoomName);
    cut(m_tDovInfo.m_achE164);
    cut(m_achMainRoom);
    cut(m_tGkCfg.achGkIpName);
    cut(m_tGkCfg.achGKPasswd);
    cut(m_tCloud.m_achServerIP);
    cut(m_tCloud.m_achUsrName);
    cut(m_tCloud.m_achPwd);
    cut(m_tSipCfg.achRegDomain);
    cut(m_tSipCfg.achHostDomain);
    cut(m_tVgaMix.m_achVgaOutputFstName);
    cut(m_tVgaMix.m_achVgaOutputSndName);
}

// ---- notices with an algorithm ----------------------------------------------------------

void CZelConfig::OnRegisterFail(CMessage* pMsg) {
#pragma pack(push, 1)
    // Packed to match the message: the result starts at offset 65, right after the name, where
    // normal alignment would put it at 68.
    struct {
        char achName[65];
        int32_t emResult;
        TWQRegNameRepeatInfo tRepeat;
    } body;
#pragma pack(pop)
    const uint8_t inst = DecodeBody(pMsg, body);
    body.achName[sizeof body.achName - 1] = '\0';
    // A name clash is reported through its own UI message, with the repeat record in the first
    // argument and the name in the second. Other results, including ones not known here, use the
    // same message and argument order as ev_wqRegisterResult_Nty.
    if (body.emResult == kRegAliasRepeat) {
        Trace().PrintMsg(pMsg->event, kRecv, "RoomName: %s, EmWqDovRegQal: %d, RepeatSize: %d",
                         body.achName, body.emResult, body.tRepeat.dwsize);
        SendUIMessage(UI_REG_ALIAS_REPEAT_NTY, WPtr(&body.tRepeat), LPtr(body.achName));
        return;
    }
    Trace().PrintMsg(pMsg->event, kRecv, "RoomName: %s, EmWqDovRegQal: %d, Inst: %d", body.achName,
                     body.emResult, inst);
    SendUIMessage(UI_REG_RESULT_NTY, ToWParam(body.emResult), LPtr(body.achName));
}

void CZelConfig::OnRoomOffline(CMessage* pMsg) {
    char name[65];
    const uint8_t inst = DecodeBody(pMsg, name);
    name[sizeof name - 1] = '\0';
    // The notice may concern another room. When the name equals the stored one, the whole room
    // record is cleared and the UI message carries 1, otherwise 0. The comparison must come before
    // the clearing, and a repeat of the same non-empty name then no longer matches and is reported
    // with 0.
    const bool bLocal = std::strcmp(name, m_tDovInfo.m_achRoomName) == 0;
    if (bLocal) m_tDovInfo = TWQDovInfo{};
    Trace().PrintMsg(pMsg->event, kRecv, "DovOffline: %s, LocalDov: %d, Inst: %d", name,
                     bLocal ? 1 : 0, inst);
    SendUIMessage(UI_ROOM_OFFLINE_NTY, WPtr(name), bLocal ? 1 : 0);
}

void CZelConfig::OnCurrentVgaInfo(CMessage* pMsg) {
#pragma pack(push, 1)
    struct {
        // The message has room for five inputs whatever the model; how many of them count is
        // decided below.
        TVgaInfo atInputs[5];
        TVgaInfo tDefault;
        int32_t emCurrent;
        TWQVgaMixInfo tMix;
    } body;
#pragma pack(pop)
    DecodeBody(pMsg, body);
    // The notice describes the complete set, so the list is rebuilt and not merged.
    m_vecVga.clear();
    // The model comes from ev_ZvVerInfo_Nty. While it is unknown, as after a link break, five
    // inputs are taken. The choice is made when this notice arrives: a model reported later does
    // not shorten a list already built.
    const size_t n = m_emModel == M815E_4K ? 3 : 5;
    for (size_t i = 0; i < n; ++i) {
        // The alias is ended here because TerminateTexts does not go through the elements of
        // m_vecVga.
        body.atInputs[i].m_achAlias[sizeof body.atInputs[i].m_achAlias - 1] = '\0';
        m_vecVga.push_back(body.atInputs[i]);
    }
    m_emDefaultVga = body.tDefault.m_emVgaType;
    m_emCurrentVga = static_cast<EmVgaType>(body.emCurrent);
    m_tVgaMix = body.tMix;
    // Needed before the trace, which prints the two output names straight from the member.
    TerminateTexts();
    Trace().PrintMsg(pMsg->event, kRecv,
                     "DefaultType: %d, CurrentType: %d, OutCurrent:%d, OutFstName:%s, "
                     "OutFstName:%s",
                     static_cast<int>(m_emDefaultVga), static_cast<int>(m_emCurrentVga),
                     static_cast<int>(m_tVgaMix.m_emDualOutputType),
                     m_tVgaMix.m_achVgaOutputFstName, m_tVgaMix.m_achVgaOutputSndName);
    SendUIMessage(UI_VGA_INFO_NTY, 0, 0);
}

void CZelConfig::OnNMServer(CMessage* pMsg) {
#pragma pack(push, 1)
    struct {
        TWQNMServerCfg tCfg;
        int32_t emResult;
    } body;
#pragma pack(pop)
    DecodeBody(pMsg, body);
    TWQNMServerCfg& t = body.tCfg;
    auto same = [&t](const TWQNMServerCfg& s) { return s.wNMServerNO == t.wNMServerNO; };
    // Servers are identified by their number, not their address. The lookup is done before the
    // switch, and its result is used before anything is inserted, so the iterator is still valid
    // there.
    const auto found = std::find_if(m_vecNMServers.begin(), m_vecNMServers.end(), same);
    // Zero means success in this reply, the reverse of the bOk fields in the other handlers.
    const bool bOk = body.emResult == 0;
    const char* szTrace = "netmng add issuccess =%d";
    uint32_t dwUi = UI_ADD_NM_SERVER_IND;
    switch (pMsg->event) {
        case ev_wqpZvAgtAddNMServer_Ind:
            // Server number 0 is kept at the front and others are appended. With 1 and 2 in the
            // list, adding 0 gives 0, 1, 2, and adding 3 after that gives 0, 1, 2, 3.
            if (bOk && t.wNMServerNO == 0) {
                m_vecNMServers.insert(m_vecNMServers.begin(), t);
            } else if (bOk) {
                m_vecNMServers.push_back(t);
            }
            break;
        case ev_wqpZvAgtModifyNMServer_Ind:
            szTrace = "netmng mdy issuccess =%d";
            dwUi = UI_MODIFY_NM_SERVER_IND;
            // A success for a number that is not in the list changes nothing here, but the result
            // is still traced and passed to the page.
            if (bOk && found != m_vecNMServers.end()) *found = t;
            break;
        case ev_wqpZvAgtDelNMServer_Ind:
            szTrace = "netmng del issuccess =%d";
            dwUi = UI_DEL_NM_SERVER_IND;
            if (bOk && found != m_vecNMServers.end()) m_vecNMServers.erase(found);
            break;
        default:  // the terminal's current server
            Trace().PrintMsg(pMsg->event, kRecv, kNMServerTrace, Dotted(t.dwNMServerIP).c_str(),
                             t.wNMGetSetPort, t.WNMTrapPort, t.wNMServerNO);
            // The limit guards this branch, where the terminal announces servers unasked. A server
            // beyond it is not stored, yet the UI message below still goes out with its record.
            if (m_vecNMServers.size() >= kMaxNMServers) {
                Trace().PrintMsg(pMsg->event, kRecv, "NM server list full (%d): dropped",
                                 static_cast<int>(kMaxNMServers));
            } else {
                m_vecNMServers.push_back(t);
            }
            SendUIMessage(UI_CUR_NM_SERVER_INFO_NTY, WPtr(&t), 0);
            // Returns early because this notice is no reply: the result trace and message after
            // the switch do not apply to it.
            return;
    }
    Trace().PrintMsg(pMsg->event, kRecv, szTrace, body.emResult);
    SendUIMessage(dwUi, ToWParam(body.emResult), 0);
}

void CZelConfig::OnVideoInfoInd(CMessage* pMsg) {
#pragma pack(push, 1)
    struct {
        uint8_t byId;
        int32_t emPort;
        int32_t bOk;
    } body;
#pragma pack(pop)
    DecodeBody(pMsg, body);
    // Success adds the port for this id or replaces the earlier one; a failure keeps what was
    // known. The page receives the result and the id in both cases.
    if (body.bOk != 0) m_mapVideo[body.byId] = static_cast<EmWQMtVideoPort>(body.emPort);
    Trace().PrintMsg(pMsg->event, kRecv, "set ZvSetVedioInfo:%d ", body.bOk);
    SendUIMessage(UI_MAIN_VIDEO_SET_IND, ToWParam(body.bOk), body.byId);
}

void CZelConfig::OnPanCamCfg(CMessage* pMsg) {
    // The index follows the record directly (its size is a multiple of its alignment).
    static struct {
        TPanCamInfo tInfo;
        uint8_t byCurrent;
    } body;  // UI thread only; 16 KB
    static_assert(offsetof(decltype(body), byCurrent) == sizeof(TPanCamInfo));
    DecodeBody(pMsg, body);
    m_tPanCam = body.tInfo;
    // The open flag is kept a second time outside the record, because SetPanCamOpen and
    // OnPanCamOpenInd change it on their own. This notice brings the two back into step.
    m_bPanCamOpen = static_cast<uint32_t>(m_tPanCam.bPanCamOpen);
    Trace().PrintMsg(pMsg->event, kRecv, "CurrentPanCamIndex:%d byPanCamNum:%d bPanCamOpen:%d",
                     body.byCurrent, m_tPanCam.byPanCamNum, m_tPanCam.bPanCamOpen);
    // The current camera's index is handed to the page here and is not kept in a member.
    SendUIMessage(UI_PAN_CAM_LIST_NTY, body.byCurrent, 0);
}

void CZelConfig::OnPanCamOpenInd(CMessage* pMsg) {
#pragma pack(push, 1)
    struct {
        int32_t bOk;
        uint8_t byScreen;
    } body;
#pragma pack(pop)
    DecodeBody(pMsg, body);
    // Undoes the early change made by SetPanCamOpen. A request to open sets the flag to 1, and a
    // refusal turns it back to 0; a refused close goes from 0 back to 1. On success the flag
    // already has the right value.
    if (body.bOk == 0) m_bPanCamOpen = m_bPanCamOpen == 0 ? 1 : 0;
    Trace().PrintMsg(pMsg->event, kRecv, "Screen: %d, bSuccess: %d", body.byScreen, body.bOk);
    SendUIMessage(UI_PAN_CAM_START_IND, body.byScreen, ToLParam(body.bOk));
}

void CZelConfig::OnSnapShot(CMessage* pMsg) {
#pragma pack(push, 1)
    struct {
        int32_t emType;
        int32_t bOk;
        uint8_t byCamId;
        uint8_t byPresetId;
    } body;
#pragma pack(pop)
    DecodeBody(pMsg, body);
    // One reply event serves two features, told apart by the type: 1 is a saved camera preset, 2 a
    // document camera snapshot. Another type is dropped without a trace or a message.
    if (body.emType == 1) {
        Trace().PrintMsg(pMsg->event, kRecv, "PanCamSavePreset Success:%d PresetID:%d", body.bOk,
                         body.byPresetId);
        SendUIMessage(UI_PAN_CAM_PRESET_SAVE_NTY, ToWParam(body.bOk), body.byPresetId);
    } else if (body.emType == 2) {
        Trace().PrintMsg(pMsg->event, kRecv, "DocSetSnapShot bSuccess: %d CamID:%d", body.bOk,
                         body.byCamId);
        SendUIMessage(UI_DOC_SNAPSHOT_IND, ToWParam(body.bOk), body.byPresetId);
    }
}

void CZelConfig::OnQtEncryptInd(CMessage* pMsg) {
#pragma pack(push, 1)
    struct {
        TWqQtEncryptCfg tCfg;
        int32_t bOk;
        uint8_t byOrigin;
    } body;
#pragma pack(pop)
    DecodeBody(pMsg, body);
    uint32_t bChanged = 0;
    if (body.bOk != 0) {
        // Must be worked out before the new record overwrites the old one. A different id or
        // address counts as a change unless the origin is 16; switching encryption on or off alone
        // does not. With id 7 stored, a reply with id 8 and origin 3 gives 1, and the same reply
        // with origin 16 gives 0.
        bChanged = (body.tCfg.m_dwQtID != m_tQtEncrypt.m_dwQtID ||
                    body.tCfg.m_dwQtIP != m_tQtEncrypt.m_dwQtIP) &&
                           body.byOrigin != kOriginQtNoChange
                       ? 1
                       : 0;
        m_tQtEncrypt = body.tCfg;
    }
    // The open flag is printed from the member and the rest from the reply, so after a failure the
    // line shows the setting still in force beside the refused address and id.
    Trace().PrintMsg(pMsg->event, kRecv, "bOpen:%d IP:%s ID:%d StemFrom:%d success:%d",
                     m_tQtEncrypt.m_bOpen, Dotted(body.tCfg.m_dwQtIP).c_str(), body.tCfg.m_dwQtID,
                     body.byOrigin, body.bOk);
    SendUIMessage(UI_QT_ENCRYPT_IND, bChanged, ToLParam(body.bOk));
}

void CZelConfig::OnNtpUsedInd(CMessage* pMsg) {
#pragma pack(push, 1)
    struct {
        int32_t bState;
        int32_t bOk;
        TWQTime tTime;
    } body;
#pragma pack(pop)
    DecodeBody(pMsg, body);
    // The time is taken over whether or not the switch succeeded.
    m_tTime = body.tTime;
    // The reply repeats the requested state, so after a failure the state in force is its
    // opposite: a request for 1 that fails yields 0. On success it is passed on unchanged.
    const int32_t state = body.bOk != 0 ? body.bState : (body.bState == 0 ? 1 : 0);
    TraceTime(pMsg->event, kRecv, "bState:%d time:%d-%d-%d %d:%d:%d", state, m_tTime);
    // Same message and arguments as the row for ev_ZvSysTimeToZel_Nty, so a page needs one handler
    // for both. The pointer goes to the member, not to the local body.
    SendUIMessage(UI_ZV_SYS_TIME_TO_ZEL, WPtr(&m_tTime), ToLParam(state));
}

void CZelConfig::OnCloudInd(CMessage* pMsg) {
#pragma pack(push, 1)
    struct {
        TWQCloudPlatServerCfg tCfg;
        int32_t bOk;
    } body;
#pragma pack(pop)
    DecodeBody(pMsg, body);
    if (body.bOk != 0) {
        m_tCloud = body.tCfg;
        TerminateTexts();
    }
    // Prints the reply's own texts, which TerminateTexts has not touched, so they go through Text.
    // A failed reply is traced here but neither stored nor announced to the pages.
    Trace().PrintMsg(pMsg->event, kRecv, "IsOK: %d, ServerIP: %s, UserName: %s", body.bOk,
                     Text(body.tCfg.m_achServerIP).c_str(), Text(body.tCfg.m_achUsrName).c_str());
    if (body.bOk != 0) SendUIMessage(UI_CLOUD_SERVER_IND, 1, 0);
}

void CZelConfig::OnCloudNty(CMessage* pMsg) {
    TWQCloudPlatServerCfg t;
    DecodeBody(pMsg, t);
    // Whole texts up to their terminators, never past their fields.
    auto same = [](const auto& a, const auto& b) {
        // Both parameters are array references, so sizeof is the field length and bounds the
        // search even without a terminator. Bytes behind the terminator are ignored: two fields
        // that differ only there count as equal.
        const size_t n = strnlen(a, sizeof a);
        return n == strnlen(b, sizeof b) && std::memcmp(a, b, n) == 0;
    };
    // A notice that repeats the known server, user and password ends here, without a trace or a UI
    // message. This also silences the notice that follows a successful OnCloudInd with the same
    // values. A difference in one of the three is enough to go on.
    if (same(t.m_achServerIP, m_tCloud.m_achServerIP) &&
        same(t.m_achUsrName, m_tCloud.m_achUsrName) && same(t.m_achPwd, m_tCloud.m_achPwd))
        return;
    m_tCloud = t;
    TerminateTexts();
    Trace().PrintMsg(pMsg->event, kRecv, kCloudTrace, m_tCloud.m_achServerIP,
                     m_tCloud.m_achUsrName);
    SendUIMessage(UI_CLOUD_SERVER_IND, 1, 0);
}

void CZelConfig::OnLinkBreak(CMessage* pMsg) {
    // With a session, the session decides whether this disconnect concerns it, and a rejected one
    // leaves the cache intact. Without a session the settings are cleared at once.
    if (m_pSession != nullptr && !m_pSession->AcceptsLinkBreak(pMsg)) return;
    m_tEthnet = {};
    m_tSipCfg = {};
    m_tDovInfo = {};
    std::memset(m_achMainRoom, 0, sizeof m_achMainRoom);
    m_tGkCfg = {};
    m_tVgaMix = {};
    m_tDataConf = {};
    m_tNat = {};
    m_tSleep = {};
    // Lists and maps are emptied as well as the records, since several notices append to them;
    // entries from the old connection would otherwise mix with those of the next.
    m_vecExtra.clear();
    m_vecVga.clear();
    m_vecNMServers.clear();
    m_vecGkReg.clear();
    m_vecDovReg.clear();
    m_vecQalReg.clear();
    m_mapVideo.clear();
    m_tPanCam = {};
    m_bPanCamOpen = 0;
    m_bVidCutLine = 0;
    m_tQtEncrypt = {};
    std::memset(m_tCloud.m_achPwd, 0, sizeof m_tCloud.m_achPwd);
    m_tCloud = {};
    // Going back to the unknown model also makes OnCurrentVgaInfo take five inputs again until the
    // next version notice.
    m_emModel = emUnknownZvModel;
    // Both input types go back to the enum value 1 and not to zero as the records do, so they have
    // to be assigned explicitly.
    m_emDefaultVga = static_cast<EmVgaType>(1);
    m_emCurrentVga = static_cast<EmVgaType>(1);
    Trace().PrintMsg(BEX_DISCONNECT, kRecv, "%s", "[CZelConfig::OnLinkBreak]清空配置信息");
}
