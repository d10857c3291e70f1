/*
 * Sends diagnostics and maintenance commands to the room terminal and keeps the last values it
 * reported. Each command method passes a body and trace arguments to Send, which picks its row
 * from s_atCmds; no command method changes the stored values. Incoming events go through the
 * handlers registered in the constructor: most are driven by s_atNotices through OnNotice, while
 * logo and banner answers go through OnSlotInd. The handlers store, trace and tell the UI, and the
 * getters then read the same members. A link break runs Clear, which empties most of that state.
 */
#include "session/zelportdiagctrl.h"

#include <cstddef>
#include <cstring>
#include <iterator>
#include <string>

#include "protocol/msgprint.h"
#include "protocol/qvxeventids.h"
#include "protocol/uimsgid.h"
#include "session/confctrl_private.h"
#include "session/dovsession.h"
#include "session/zeltable_private.h"
#include "win32/securezero.h"

using namespace qvxev;
using namespace zelconf;
using namespace zeltable;

namespace {

// kSend is the trace kind of each command row but the last, which names emPrintSendDov itself.
// kRecv is its counterpart for the notice traces, the slot answers and the link break.
constexpr uint8_t kSend = emPrintSendDovPoll;
constexpr uint8_t kRecv = emPrintRecvDovPoll;

// The values are indexes into s_atCmds, so both lists must keep the same order. Insert a command
// at the same position in each; a swapped pair still compiles and would send the wrong event.
enum ECmd {
    kSetAudioPort,
    kDefaultAudioPort,
    kReqLostPacket,
    kSelAVMatrixProject,
    kStopAVMatrixProject,
    kReqNuboIpList,
    kRebootDov,
    kUpgradeDov,
    kRefreshDovTool,
    kAudiotMixer,
    kDefaultMixer,
    kAudioEqualizer,
    kDefaultEq,
    kSetCallServer,
    kSetUpgradeServer,
    kSetBannerLogo,
    kSetVideoFormat,
    kSetDualVideoFormat,
    kSetCallRate,
    kSetDualCallRate,
    kSetConfPoll,
    kSetConfDis,
    kSetAudioFormat,
    kSetEncryptInfo,
    kShowLogo,
    kShowBanner,
    kSetFtp,
};

// Shared by the commands and the indications for both video formats, so sent and received lines
// read alike. The arguments go in this order: frame rate, resolution, quality level.
constexpr const char* kVideoFormatTrace =
    "u16:%d, EmWqVideoResolution:%d, EmWqVideoQualityLevel:%d";
// The first %d is the format in use; the seven in brackets are a legend that shows which number
// stands for which codec.
constexpr const char* kAudioFormatTrace =
    "AudioFormat:%d( emWQAMpegAACLD:%d, emWQAG711a:%d, emWQAG711u:%d, emWQAG719:%d, "
    "emWQAG7221:%d, emWQAMP3:%d, emWQAMpegAACLC:%d )";
// The media key's description; its bytes are never traced.
constexpr const char* kEncryptTrace = "EncryptType:%d, KeyLen:%d, KeyFrequency:%d";

// Byte offsets inside the key record. They also serve as body offsets in the notice rows, because
// the key record starts at byte 0 of both key notices.
constexpr int16_t kKeyType = offsetof(TWqEncryptKey, emWQEncryptType);
constexpr int16_t kKeyFrequency = offsetof(TWqEncryptKey, emQtKeyFrequency);

// Fills the legend of kAudioFormatTrace in its order: AACLD 11, G711a 0, G711u 1, G719 9, G7221 8,
// MP3 6, AACLC 10. SetAudioFormat passes the same seven numbers by hand, so a change here belongs
// there too.
void TraceAudioFormat(uint16_t ev, uint8_t k, int nFormat) {
    Trace().PrintMsg(ev, k, kAudioFormatTrace, nFormat, 11, 0, 1, 9, 8, 6, 10);
}

}  // namespace

// One row per ECmd value, in the same order: event, instance, trace kind, trace text. The
// placeholders in a text must match, in number, type and order, the extra arguments its method
// gives to Send. The text is looked up at run time, so the compiler does not check that match. The
// row for SetBannerLogoCmd, for example, has two %d and gets bShow and byOrigin.
const TCmd CZelPortDiagCtrl::s_atCmds[] = {
    {ev_wqpSetAudioPort_Cmd, kSessionInst, kSend, "SetAudioPortInfoCmd"},
    {ev_wqpAudioRestoreDefaults_Cmd, kSessionInst, kSend, "DefaultAudioPortCmd"},
    {ev_wqpGetLostPacketInfo_Req, kSessionInst, kSend, ""},
    {ev_wqpSelAVMatrixProject_Cmd, kSessionInst, kSend, ""},
    {ev_wqpStopAVMatrixProject_Req, kSessionInst, kSend, "StopAVMatrixProjectReq"},
    {ev_wqpGetNuboIpList_Req, kSessionInst, kSend, ""},
    {ev_wqpReboot_Nty, kSessionInst, kSend, "RebootDov"},
    {ev_wqpUpdate_Cmd, kSessionInst, kSend, "UpgradeDov"},
    {ev_wqpRefresh_Req, kSessionInst, kSend, "RefreshDovTool"},
    {ev_wqpSetAudiotMixer_Cmd, kSessionInst, kSend, "AudiotMixerCmd"},
    {ev_wqpMixRestoreDefaults_Cmd, kSessionInst, kSend, "DefaultMixerCmd"},
    {ev_wqpSetAudioEqualizer_Cmd, kSessionInst, kSend, "AudioEqualizerCmd"},
    {ev_wqpEqualizerReDefaults_Cmd, kSessionInst, kSend, "DefaultEqCmd"},
    {ev_wqpSetCallServerInfo_Cmd, kSessionInst, kSend, "CallSerIP:%s"},
    {ev_wqpSetUpgradeServerInfo_Cmd, kSessionInst, kSend, "UpgradeSerIP: %s"},
    {ev_wqpSetBannerLogo_Cmd, kSessionInst, kSend, "SetBannerLogoCmd:%d, From:%d "},
    {ev_ZvCfgVideoFormat_Cmd, kSessionInst, kSend, kVideoFormatTrace},
    {ev_ZvCfgDualVideoFormat_Cmd, kSessionInst, kSend, kVideoFormatTrace},
    {ev_ZvCfgCallRate_Cmd, kSessionInst, kSend, "wCallRate(send):%d"},
    {ev_ZvCfgDualCallRate_Cmd, kSessionInst, kSend, "wDualCallRate(send):%d"},
    {ev_ZvCfgConfPoll_Cmd, kSessionInst, kSend, "bIsPoll:%d, wPollExpire:%d"},
    {ev_ZvCfgConfDis_Cmd, kSessionInst, kSend, "bDis:%d"},
    {ev_ZvCfgAudioFormat_Cmd, kSessionInst, kSend, kAudioFormatTrace},
    {ev_wqpSetEncryptInfo_Cmd, kSessionInst, kSend, kEncryptTrace},
    {ev_ZvIsShowLogo_Cmd, kSessionInst, kSend, "ShowLogo_Cmd id:%d IsShow:%d"},
    {ev_ZvIsShowBanner_Cmd, kSessionInst, kSend, "ShowBanner_Cmd id:%d IsShow:%d"},
    {ev_ZvSetFtp_Req, kSessionInst, emPrintSendDov, "bOpen:%d, UserName:%s"},
};

// Defined here rather than in the header because its callers are all in this source file.
template <class... A>
uint16_t CZelPortDiagCtrl::Send(int nCmd, const void* pBody, size_t nLen, A... args) {
    // nCmd is used as an index without a range check, so pass only ECmd values.
    return SendRowF(m_pSession, s_atCmds[nCmd], pBody, nLen, args...);
}

// The parameter is a reference to an array of exactly three records, so sizeof gives the size of
// all three. With a plain pointer parameter it would give the size of the pointer and cut the body
// short.
uint16_t CZelPortDiagCtrl::SetAudioPortInfoCmd(const TWqAudioPortInfo (&atInfo)[3]) {
    return Send(kSetAudioPort, atInfo, sizeof atInfo);
}
// The defaults command also carries three records supplied by the caller; nothing is filled in
// here.
uint16_t CZelPortDiagCtrl::DefaultAudioPortCmd(const TWqAudioPortInfo (&atInfo)[3]) {
    return Send(kDefaultAudioPort, atInfo, sizeof atInfo);
}
uint16_t CZelPortDiagCtrl::ReqLostPacketInfo() {
    return Send(kReqLostPacket, nullptr, 0);
}
uint16_t CZelPortDiagCtrl::SelAVMatrixProject(const TWQVgaMixInfo& tInfo) {
    return Send(kSelAVMatrixProject, &tInfo, sizeof tInfo);
}
uint16_t CZelPortDiagCtrl::StopAVMatrixProjectReq() {
    return Send(kStopAVMatrixProject, nullptr, 0);
}
uint16_t CZelPortDiagCtrl::ReqNuboIpList() {
    return Send(kReqNuboIpList, nullptr, 0);
}
uint16_t CZelPortDiagCtrl::RebootDov() {
    return Send(kRebootDov, nullptr, 0);
}
uint16_t CZelPortDiagCtrl::UpgradeDov(const TWQFTPFileInfo& tFile) {
    return Send(kUpgradeDov, &tFile, sizeof tFile);
}
uint16_t CZelPortDiagCtrl::RefreshDovTool() {
    return Send(kRefreshDovTool, nullptr, 0);
}
// The body is the four mixer bytes alone. The matching indication repeats them and adds its
// success flag at offset 4.
uint16_t CZelPortDiagCtrl::AudiotMixerCmd(const uint8_t (&abyMixer)[4]) {
    return Send(kAudiotMixer, abyMixer, sizeof abyMixer);
}
uint16_t CZelPortDiagCtrl::DefaultMixerCmd(const uint8_t (&abyMixer)[4]) {
    return Send(kDefaultMixer, abyMixer, sizeof abyMixer);
}
uint16_t CZelPortDiagCtrl::AudioEqualizerCmd(const TWQEqualizer (&atEq)[3]) {
    return Send(kAudioEqualizer, atEq, sizeof atEq);
}
uint16_t CZelPortDiagCtrl::DefaultEqCmd(const TWQEqualizer (&atEq)[3]) {
    return Send(kDefaultEq, atEq, sizeof atEq);
}
// The whole record is the body, while the trace shows only its address in dotted form. The
// temporary text behind c_str() lives until the end of the full expression, so it is still valid
// while Send formats it.
uint16_t CZelPortDiagCtrl::SetCallServerInfo(const TWQCallSerInfo& tInfo) {
    return Send(kSetCallServer, &tInfo, sizeof tInfo, Dotted(tInfo.dwCallServiceIP).c_str());
}
// Only the address is given to the trace; the other members of the record travel in the body and
// must stay out of the arguments.
uint16_t CZelPortDiagCtrl::SetUpgradeServerInfo(const TWQUpgradeSer& tInfo) {
    return Send(kSetUpgradeServer, &tInfo, sizeof tInfo, Dotted(tInfo.dwSerIP).c_str());
}
// The body's two logo positions travel from the zeroed buffer.
uint16_t CZelPortDiagCtrl::SetBannerLogoCmd(uint32_t bShow, uint8_t byOrigin) {
    // Bool and Add append in call order, so the flag comes before the origin byte. The result is
    // kept in a named object because Send needs both its data and its size.
    const CBody body = CBody().Bool(bShow).Add(byOrigin);
    return Send(kSetBannerLogo, body.Data(), body.Size(), bShow, byOrigin);
}
// The enums are cast to int because the arguments end up in a printf-style list that reads them
// with %d.
uint16_t CZelPortDiagCtrl::SetVideoFormat(const TWQVidForamt& t) {
    return Send(kSetVideoFormat, &t, sizeof t, t.wVidFrameRate,
                static_cast<int>(t.emWqVideoResolution), static_cast<int>(t.emWqVideoQualityLevel));
}
uint16_t CZelPortDiagCtrl::SetDualVideoFormat(const TWQVidForamt& t) {
    return Send(kSetDualVideoFormat, &t, sizeof t, t.wVidFrameRate,
                static_cast<int>(t.emWqVideoResolution), static_cast<int>(t.emWqVideoQualityLevel));
}
// The parameter itself is the body: its two bytes go out as they lie in memory, and the same value
// is traced.
uint16_t CZelPortDiagCtrl::SetCallRate(uint16_t wRate) {
    return Send(kSetCallRate, &wRate, sizeof wRate, wRate);
}
uint16_t CZelPortDiagCtrl::SetDualCallRate(uint16_t wRate) {
    return Send(kSetDualCallRate, &wRate, sizeof wRate, wRate);
}
uint16_t CZelPortDiagCtrl::SetConfPoll(const TWQPollInfo& t) {
    return Send(kSetConfPoll, &t, sizeof t, t.bIsPoll, t.wPollExpire);
}
uint16_t CZelPortDiagCtrl::SetConfDis(uint32_t bDis) {
    return Send(kSetConfDis, &bDis, sizeof bDis, bDis);
}
// The enum's own bytes are the body. The seven numbers after the format fill the legend in
// kAudioFormatTrace and are not sent.
uint16_t CZelPortDiagCtrl::SetAudioFormat(EmWqAudioFormat emFormat) {
    return Send(kSetAudioFormat, &emFormat, sizeof emFormat, static_cast<int>(emFormat), 11, 0, 1,
                9, 8, 6, 10);
}
// The trace gets the type, length and change frequency only, in the order of kEncryptTrace. Do not
// add the key bytes to these arguments.
uint16_t CZelPortDiagCtrl::SetEncryptInfo(const TWqEncryptKey& t) {
    return Send(kSetEncryptInfo, &t, sizeof t, static_cast<int>(t.emWQEncryptType), t.byLen,
                static_cast<int>(t.emQtKeyFrequency));
}
// The record carries its slot index along with the logo data. GetLogoInfo keeps returning the old
// slot until the terminal's answer arrives in OnLogoInd.
uint16_t CZelPortDiagCtrl::ShowLogo(const TWQLogo& t) {
    return Send(kShowLogo, &t, sizeof t, t.byIndex, t.tLogoInfo.bIsShowLogo);
}
uint16_t CZelPortDiagCtrl::ShowBanner(const TWQBanner& t) {
    return Send(kShowBanner, &t, sizeof t, t.byIndex, t.tBannerInfo.bIsShowBanner);
}
// Takes the record by value so that its own copy of the password can be wiped without touching the
// caller's. m_tFtp is not changed here; it follows when the terminal answers with success.
uint16_t CZelPortDiagCtrl::SetFtp(TWQFtpInfo t) {
    const uint16_t ret = Send(kSetFtp, &t, sizeof t, t.bOpen, Text(t.achUserName).c_str());
    // Must come after Send, which still needs the password in the body. The result is held in ret
    // so that the wipe runs before returning.
    win32::SecureZeroMemory(t.achPassword, sizeof t.achPassword);
    return ret;
}

uint16_t CZelPortDiagCtrl::GetEncryptInfo(TWqEncryptKey& out) {
    out = m_tEncrypt;
    return 0;
}
// Fills the caller's record, password included, and returns that same record. The copy is then the
// caller's to wipe.
TWQFtpInfo& CZelPortDiagCtrl::GetFtpInfo(TWQFtpInfo& out) {
    out = m_tFtp;
    return out;
}
TWQTelnetInfo& CZelPortDiagCtrl::GetTelnetInfo(TWQTelnetInfo& out) {
    out = m_tTelnet;
    return out;
}

// ---- notices ----------------------------------------------------------------------------

namespace {

// The projection's video line: per input its source flag, resolution and frame rate, then
// the demo input's with its index, then the same for the outputs.
void TraceVideoDiag(uint16_t ev, uint8_t k, const TWQVideoDiagInfo& t) {
    std::string line;
    // Large enough for the longest part: "DemoOut<" is 8 characters, four ints take at most 44,
    // three commas 3 and "> " 2, so 57 plus the terminator.
    char part[96];
    // A port with flag 1, resolution 5 and frame rate 30 adds "In<1,5,30> ".
    auto port = [&](const char* what, const TWQVideoPortInfo& p) {
        std::snprintf(part, sizeof part, "%s<%d,%d,%d> ", what, p.m_bIsHaveVideoSrcOutput,
                      static_cast<int>(p.m_emRes), p.m_byFrameRate);
        line += part;
    };
    // Like port, with the demo index as the second number: flag 1, index 2, resolution 5 and frame
    // rate 30 add "DemoIn<1,2,5,30> ".
    auto demo = [&](const char* what, uint8_t byIndex, const TWQVideoPortInfo& p) {
        std::snprintf(part, sizeof part, "%s<%d,%d,%d,%d> ", what, p.m_bIsHaveVideoSrcOutput,
                      byIndex, static_cast<int>(p.m_emRes), p.m_byFrameRate);
        line += part;
    };
    for (const TWQVideoPortInfo& p : t.m_atPrimVideoInputPort) port("In", p);
    demo("DemoIn", t.m_byInputDemoIndex, t.m_tDemoVideoInputPort);
    for (const TWQVideoPortInfo& p : t.m_atPrimVideoOutputPort) port("Out", p);
    demo("DemoOut", t.m_byOutputDemoIndex, t.m_tDemoVideoOutputPort);
    // The finished line is passed as an argument to "%s" and not as the format itself, so nothing
    // in it can be taken for a placeholder.
    Trace().PrintMsg(ev, k, "%s", line.c_str());
}

// The projection's audio line: flag and volume of the four ports of each input group and of
// the first port of each output group.
void TraceAudioDiag(uint16_t ev, uint8_t k, const TWQAudioDiagInfo& t) {
    std::string line;
    // The longest part is "Out<" with two 11-character ints, a comma and "> ", which makes 29
    // characters plus the terminator.
    char part[32];
    for (const TWqAudioPortInfo& g : t.m_atPrimAudioInputPort) {
        for (size_t i = 0; i < 4; ++i) {
            std::snprintf(part, sizeof part, "In<%d,%d> ", g.m_abAudioPort[i], g.m_abyVolume[i]);
            line += part;
        }
    }
    for (const TWqAudioPortInfo& g : t.m_atPrimAudioOutputPort) {
        // Only element 0 is read for an output group, unlike the four elements read for an input
        // group.
        std::snprintf(part, sizeof part, "Out<%d,%d> ", g.m_abAudioPort[0], g.m_abyVolume[0]);
        line += part;
    }
    Trace().PrintMsg(ev, k, "%s", line.c_str());
}

// Offsets of the success flag in the audio port and equalizer indications: it follows directly
// after the three records.
constexpr int16_t kPorts = 3 * sizeof(TWqAudioPortInfo);
constexpr int16_t kEqs = 3 * sizeof(TWQEqualizer);

}  // namespace

namespace {

// Reads the address from the message body and not from m_tCallServer. A refused change is not
// stored, so the stored record would show the old address instead of the one in the answer. The
// address is at offset 0 and the flag at offset 4, each four bytes.
void TraceCallServerInd(uint16_t ev, uint8_t k, TBody& b, CZelPortDiagCtrl&) {
    Trace().PrintMsg(ev, k, "CallSerIP: %s, BOOL:%d",
                     Dotted(static_cast<uint32_t>(b.Field(0, 4))).c_str(), b.Field(4, 4));
}
// Works on the body for the same reason as TraceCallServerInd, with the same layout.
void TraceUpgradeServerInd(uint16_t ev, uint8_t k, TBody& b, CZelPortDiagCtrl&) {
    Trace().PrintMsg(ev, k, "UpgradeSerIP: %s, BOOL:%d",
                     Dotted(static_cast<uint32_t>(b.Field(0, 4))).c_str(), b.Field(4, 4));
}
// The version text fills the first 38 bytes; the terminal model, which the row stores, begins at
// offset 38.
void TraceVerInfo(uint16_t ev, uint8_t k, TBody& b, CZelPortDiagCtrl&) {
    Trace().PrintMsg(ev, k, "achVerInfo: %s", b.TextAt(0, 38));
}
// cppcheck-suppress constParameterCallback ; a row's trace takes the body a text part may cut
void TraceAudioFormatRow(uint16_t ev, uint8_t k, TBody& b, CZelPortDiagCtrl&) {
    // The indication's body starts with the format as a four-byte value.
    TraceAudioFormat(ev, k, b.Field(0, 4));
}

}  // namespace

// The traces that read what the rows stored.
template <>
struct zeltable::TRowCode<CZelPortDiagCtrl> {
    using C = CZelPortDiagCtrl;
    // One notice gives two trace lines, video first. Both read m_tDiag, so the row has to store
    // the body before this runs.
    static void TraceDiag(uint16_t ev, uint8_t k, TBody&, C& c) {
        TraceVideoDiag(ev, k, c.m_tDiag.tVideo);
        TraceAudioDiag(ev, k, c.m_tDiag.tAudio);
    }
    // For the unconditional notice, where the record has just been stored; the answer to a change
    // uses TraceCallServerInd instead.
    static void TraceCallServer(uint16_t ev, uint8_t k, TBody&, C& c) {
        Trace().PrintMsg(ev, k, "CallSerIP:%s", Dotted(c.m_tCallServer.dwCallServiceIP).c_str());
    }
    static void TraceUpgradeServer(uint16_t ev, uint8_t k, TBody&, C& c) {
        Trace().PrintMsg(ev, k, "UpgradeSerIP: %s", Dotted(c.m_tUpgradeServer.dwSerIP).c_str());
    }
};

namespace {
using C = CZelPortDiagCtrl;
using Code = TRowCode<CZelPortDiagCtrl>;
// Offsets of the success flag in the answers to the key and FTP commands, which repeat the record
// and put the flag right after it.
constexpr int16_t kKey = sizeof(TWqEncryptKey);
constexpr int16_t kFtp = sizeof(TWQFtpInfo);
}  // namespace

// One row per event: what to store, which UI message to send, what to trace. Field offsets count
// from the start of the body. Where an answer repeats a record, its flag follows it, so a refused
// change leaves the stored value alone: the mixer's four bytes are at 0 to 3 and its flag at 4.
// The video rows read frame rate at 8, resolution at 4 and quality at 0 to suit kVideoFormatTrace.
// Changing a record's layout means checking these numbers too.
constinit const TNotice<CZelPortDiagCtrl> CZelPortDiagCtrl::s_atNotices[] = {
    Notice(ev_wqpSetAudioPort_Ind, kWholeBody, Ok(Field32(kPorts)),
           IfSet(Store<&C::m_atAudioPorts>()), Ui(UI_SET_AUDIO_PORT_IND, kNone, Part(kPorts)),
           PollTraceLine("AudioPortInfoInd:%d", Field32(kPorts))),
    Notice(ev_wqpAudioRestoreDefaults_Ind, kWholeBody, Ui(UI_DEFAULT_AUD_PORT_IND, kNone, Part(0)),
           PollTraceLine("DefaultAudPortInd:%d", Field32(0))),
    // The low 8 bits of the first value.
    Notice(ev_wqpGetLostPacketInfo_Rsp, kWholeBody, Store<&C::m_byLostPacket>(),
           Ui(UI_LOST_PACKET_INFO_RSP), PollTraceLine("LostPacket:%d", Field8(0))),
    Notice(ev_wqpGetUpDownstreamRate_Nty, kWholeBody, Store<&C::m_tUpDown>(),
           Ui(UI_UP_DOWN_STREAM_RATE_NTY), PollTraceLine("Up:%d, Down:%d", Field16(0), Field16(2))),
    Notice(ev_wqpSelAVMatrixProject_Ind, kWholeBody, Store<&C::m_tDiag>(),
           Ui(UI_SEL_AV_MATRIX_PROJECT_IND), TraceBy(Code::TraceDiag, kRecv)),
    Notice(ev_wqpStopAVMatrixProject_Rsp, kWholeBody, Ui(UI_STOP_AV_MATRIX_PROJECT_RSP),
           PollTraceLine("StopAVMatrixProjectRsp")),
    Notice(ev_wqpGetNuboIpList_Rsp, kWholeBody, Ui(UI_NUBO_IP_LIST_RSP, Part(0)),
           PollTraceLine("")),
    Notice(ev_wqpGetNuboIpList_Nty, kWholeBody, Store<&C::m_tNubo>(), Ui(UI_NUBO_IP_LIST_NTY),
           PollTraceLine("")),
    Notice(ev_wqpSetAudiotMixer_Ind, kWholeBody, Ok(Field32(4)), IfSet(Store<&C::m_abyMixer>()),
           Ui(UI_SET_AUDIO_MIXER_IND, kNone, Part(4)),
           PollTraceLine("AudiotMixerInd:%d", Field32(4))),
    Notice(ev_wqpMixRestoreDefaults_Ind, kWholeBody,
           Ui(UI_MIX_RESTORE_DEFAULTS_IND, kNone, Part(0)),
           PollTraceLine("DefaultMixerInd:%d", Field32(0))),
    Notice(ev_wqpSetAudioEqualizer_Ind, kWholeBody, Ok(Field32(kEqs)),
           IfSet(Store<&C::m_atEqualizers>()), Ui(UI_SET_AUDIO_EQUALIZER_IND, kNone, Part(kEqs)),
           PollTraceLine("AudioEqInd:%d", Field32(kEqs))),
    Notice(ev_wqpEqualizerReDefaults_Ind, kWholeBody,
           Ui(UI_EQUALIZER_RESTORE_DEFAULTS_IND, kNone, Part(0)),
           PollTraceLine("DefaultEqInd:%d", Field32(0))),
    Notice(ev_wqpUpdate_Ind, kWholeBody, Ui(UI_UPDATE_IND, Part(0)),
           PollTraceLine("bSuccess:%d", Field32(0))),
    Notice(ev_wqpSetCallServerInfo_Nty, kWholeBody, Store<&C::m_tCallServer>(),
           Ui(UI_CALL_SERVER_NTY), TraceBy(Code::TraceCallServer, kRecv)),
    // A refused change leaves the terminal's server, and so the stored one.
    Notice(ev_wqpSetCallServerInfo_Ind, kWholeBody, Ok(Field32(4)),
           IfOne(Store<&C::m_tCallServer>()), Ui(UI_CALL_SERVER_IND, Part(0), Part(4)),
           TraceBy(TraceCallServerInd, kRecv)),
    Notice(ev_wqpSetUpgradeServerInfo_Nty, kWholeBody, Store<&C::m_tUpgradeServer>(),
           Ui(UI_UPGRADE_SERVER_NTY), TraceBy(Code::TraceUpgradeServer, kRecv)),
    Notice(ev_wqpSetUpgradeServerInfo_Ind, kWholeBody, Ok(Field32(4)),
           IfOne(Store<&C::m_tUpgradeServer>()), Ui(UI_UPGRADE_SERVER_IND, kNone, Field32(4)),
           TraceBy(TraceUpgradeServerInd, kRecv)),
    Notice(ev_ZvCfgVideoFormat_Ind, kWholeBody, Store<&C::m_tVideoFormat>(),
           Ui(UI_UPDATE_VIDEO_FORMAT),
           PollTraceLine(kVideoFormatTrace, Field16(8), Field32(4), Field32(0))),
    Notice(ev_ZvCfgDualVideoFormat_Ind, kWholeBody, Store<&C::m_tDualVideoFormat>(),
           Ui(UI_UPDATE_DUAL_VIDEO_FORMAT),
           PollTraceLine(kVideoFormatTrace, Field16(8), Field32(4), Field32(0))),
    Notice(ev_ZvCfgCallRate_Ind, kWholeBody, Store<&C::m_wCallRate>(), Ui(UI_UPDATE_CALL_RATE),
           PollTraceLine("wCallRate(recv):%d", Field16(0))),
    Notice(ev_ZvCfgDualCallRate_Ind, kWholeBody, Store<&C::m_wDualCallRate>(),
           Ui(UI_UPDATE_DUAL_CALL_RATE), PollTraceLine("wDualCallRate(recv):%d", Field16(0))),
    Notice(ev_ZvVerInfo_Nty, kWholeBody, Store<&C::m_emModel>(38),
           Ui(UI_VER_INFO_NTY, TextPart(0, 38)), TraceBy(TraceVerInfo, kRecv)),
    Notice(ev_ZvCfgConfDis_Ind, kWholeBody, Store<&C::m_bConfDis>(), Ui(UI_UPDATE_CONF_DIS),
           PollTraceLine("bDis:%d", Field32(0))),
    Notice(ev_ZvCfgConfPoll_Ind, kWholeBody, Store<&C::m_tPoll>(), Ui(UI_UPDATE_CONF_POLL),
           PollTraceLine("bIsPoll:%d, wPollExpire:%d", Field32(0), Field16(4))),
    Notice(ev_ZvCfgAudioFormat_Ind, kWholeBody, Store<&C::m_emAudioFormat>(),
           Ui(UI_UPDATE_AUDIO_FORMAT), TraceBy(TraceAudioFormatRow, kRecv)),
    Notice(ev_ZvIsShowLogo_Nty, kWholeBody, Store<&C::m_tLogos>(), Ui(UI_LOGO_NTY),
           PollTraceLine("ShowLogo_Nty")),
    Notice(ev_ZvIsShowBanner_Nty, kWholeBody, Store<&C::m_tBanners>(), Ui(UI_BANNER_NTY),
           PollTraceLine("ShowBanner_Nty")),
    Notice(ev_wqpSetEncryptInfo_Ind, kWholeBody, Ok(Field32(kKey)), IfSet(Store<&C::m_tEncrypt>()),
           Ui(UI_ENCRYPT_INFO_IND, Field32(kKey)),
           PollTraceLine("EncryptType:%d, KeyLen:%d, KeyFrequency:%d, BOOL:%d", Field32(kKeyType),
                         Field8(0), Field32(kKeyFrequency), Field32(kKey))),
    Notice(ev_wqpSetEncryptInfo_Nty, kWholeBody, Store<&C::m_tEncrypt>(), Ui(UI_ENCRYPT_INFO_NTY),
           PollTraceLine(kEncryptTrace, Field32(kKeyType), Field8(0), Field32(kKeyFrequency))),
    Notice(ev_ZvTelnetInfo_Nty, kWholeBody, Store<&C::m_tTelnet>(),
           PollTraceLine("bOpen:%d", Field32(0))),
    Notice(ev_ZvFtpInfo_Nty, kWholeBody, Store<&C::m_tFtp>(),
           PollTraceLine("bOpen:%d", Field32(0))),
    Notice(ev_ZvSetFtp_Rsp, kWholeBody, Ok(Field32(kFtp)), IfSet(Store<&C::m_tFtp>()),
           Ui(UI_SET_ZV_FTP_RSP), PollTraceLine("bSuccess:%d", Field32(kFtp))),
};

// Each event in s_atNotices gets the same handler, so a new row needs no registration of its own.
// The two slot answers and the link break have code of their own and are registered by name.
CZelPortDiagCtrl::CZelPortDiagCtrl(CDovSession* pSession) : CZelCtrl<CZelPortDiagCtrlIF>(pSession) {
    // kSetFtp is the last command, with value 26, so the table must have 27 rows. This catches a
    // missing or extra row but not two rows in the wrong order; keep it pointed at the last
    // enumerator.
    static_assert(std::size(s_atCmds) == kSetFtp + 1);
    // The projection notice is stored into m_tDiag as one block, so the audio part must begin
    // right where the video part ends. Padding between them would shift the audio values.
    static_assert(offsetof(TDiag, tAudio) == sizeof(TWQVideoDiagInfo));
    for (const auto& n : s_atNotices) RegisterHandler(n.wEvent, &CZelPortDiagCtrl::OnNotice);
    RegisterHandler(ev_ZvIsShowLogo_Ind, &CZelPortDiagCtrl::OnLogoInd);
    RegisterHandler(ev_ZvIsShowBanner_Ind, &CZelPortDiagCtrl::OnBannerInd);
    RegisterHandler(BEX_DISCONNECT, &CZelPortDiagCtrl::OnLinkBreak);
}

// Wipes the passwords, the media key and the buffer the notices were decoded into, which may still
// hold either. A plain memset on an object about to be destroyed may be dropped by the optimizer.
CZelPortDiagCtrl::~CZelPortDiagCtrl() {
    win32::SecureZeroMemory(&m_tFtp, sizeof m_tFtp);
    win32::SecureZeroMemory(&m_tTelnet, sizeof m_tTelnet);
    win32::SecureZeroMemory(&m_tEncrypt, sizeof m_tEncrypt);
    win32::SecureZeroMemory(m_abyBody, sizeof m_abyBody);
}

void CZelPortDiagCtrl::OnNotice(CMessage* pMsg) {
    // All table-driven notices share this one member buffer, starting with length 0. As a member
    // it outlives this call, unlike a local array, but the next notice reuses it.
    TBody b{m_abyBody, sizeof m_abyBody, 0};
    // RunNotice works through the table; the first callback turns its two values into UI message
    // parameters, the second ends the stored texts within their fields.
    RunNotice(
        s_atNotices, *this, pMsg, b, true,
        [this](uint32_t id, int64_t w, int64_t l) { SendUIMessage(id, ToWParam(w), ToLParam(l)); },
        [](CZelPortDiagCtrl& c) { c.TerminateTexts(); });
}

void CZelPortDiagCtrl::TerminateTexts() {
    // Writes a terminator into the last byte of the field. A text that fills an 8-byte field, such
    // as "ABCDEFGH", becomes "ABCDEFG"; a shorter one is unchanged. The field is taken by
    // reference so that sizeof sees the array and not a pointer. Repeating it does no harm, so the
    // caller need not know which record changed.
    auto cut = [](auto& field) { field[sizeof field - 1] = '\0'; };
    for (TWQShowLogo* p :
         {&m_tLogos.tFirsLogoInfo, &m_tLogos.tSecondLogoInfo, &m_tLogos.tThirdLogoInfo})
        cut(p->achLogoName);
    for (TWQShowBanner* p : {&m_tBanners.tFirstBannerInfo, &m_tBanners.tSeconfBannerInfo,
                             &m_tBanners.tThirdBannerInfo})
        cut(p->achBannerName);
    cut(m_tFtp.achUserName);
    cut(m_tFtp.achPassword);
    cut(m_tTelnet.achUserName);
    cut(m_tTelnet.achPassword);
}

// Shared by logos and banners: apSlots gives the three places a record can go, pInfo the member of
// the received record to copy there. The trace and the UI message go out whether or not anything
// was stored.
template <class TRecord, class TSlot>
void CZelPortDiagCtrl::OnSlotInd(CMessage* pMsg, TSlot* const (&apSlots)[3], TSlot TRecord::*pInfo,
                                 uint32_t dwUi) {
#pragma pack(push, 1)
    // Packed to one byte so that the record starts at offset 4, directly after the flag, as it
    // does in the message.
    struct {
        int32_t bOk;
        TRecord tRecord;
    } body;
#pragma pack(pop)
    DecodeBody(pMsg, body);
    // The index comes from the message and can be anything from 0 to 255, so it is checked before
    // it selects a slot.
    const uint8_t i = body.tRecord.byIndex;
    // With success and index 1 the second slot is replaced. With index 3, or with a failure flag,
    // the slots stay as they are.
    if (body.bOk != 0 && i < std::size(apSlots)) {
        *apSlots[i] = body.tRecord.*pInfo;
        // Comes before the UI message, since a page may read the new name through the getter while
        // handling it.
        TerminateTexts();
    }
    Trace().PrintMsg(pMsg->event, kRecv, "bSuccess:%d ID:%d", body.bOk, i);
    // The first parameter is the success flag, the second the zero-based slot index exactly as
    // received, even when it is out of range.
    SendUIMessage(dwUi, ToWParam(body.bOk), i);
}

void CZelPortDiagCtrl::OnLogoInd(CMessage* pMsg) {
    // The slots are separate members and not an array, so this list maps index 0, 1 and 2 to them.
    // Its order decides which logo an answer replaces.
    TWQShowLogo* const slots[] = {&m_tLogos.tFirsLogoInfo, &m_tLogos.tSecondLogoInfo,
                                  &m_tLogos.tThirdLogoInfo};
    OnSlotInd(pMsg, slots, &TWQLogo::tLogoInfo, UI_LOGO_IND);
}

void CZelPortDiagCtrl::OnBannerInd(CMessage* pMsg) {
    // Same mapping for the banners: index 0 is the first, 2 the third.
    TWQShowBanner* const slots[] = {&m_tBanners.tFirstBannerInfo, &m_tBanners.tSeconfBannerInfo,
                                    &m_tBanners.tThirdBannerInfo};
    OnSlotInd(pMsg, slots, &TWQBanner::tBannerInfo, UI_BANNER_IND);
}

// A new member that describes the terminal has to be added here by hand, or its old value survives
// a link break.
void CZelPortDiagCtrl::Clear() {
    // Taking the argument by reference lets sizeof cover whole arrays and records. Use it only for
    // plain data, as memset runs no constructors.
    auto zero = [](auto& v) { std::memset(static_cast<void*>(&v), 0, sizeof v); };
    zero(m_atAudioPorts);
    zero(m_abyMixer);
    m_byLostPacket = 0;
    zero(m_tDiag);
    zero(m_tNubo);
    zero(m_tUpDown);
    zero(m_atEqualizers);
    zero(m_tCallServer);
    zero(m_tUpgradeServer);
    zero(m_tVideoFormat);
    zero(m_tDualVideoFormat);
    zero(m_tPoll);
    m_bConfDis = 0;
    m_wCallRate = 0;
    m_wDualCallRate = 0;
    zero(m_tLogos);
    zero(m_tBanners);
    // The media key is wiped with the secure variant, so it does not outlast the connection it was
    // reported on.
    win32::SecureZeroMemory(&m_tEncrypt, sizeof m_tEncrypt);
    m_emModel = {};
    // The audio format and the FTP and telnet services stay.
}

void CZelPortDiagCtrl::OnLinkBreak(CMessage* pMsg) {
    // The session may reject the event, and then nothing is cleared. Without a session there is
    // nobody to ask, and the state is cleared.
    if (m_pSession != nullptr && !m_pSession->AcceptsLinkBreak(pMsg)) return;
    Clear();
    Trace().PrintMsg(BEX_DISCONNECT, kRecv, "%s", "[CZelPortDiagCtrl::OnLinkBreak]清空配置信息");
}
