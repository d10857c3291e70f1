// The diagnostics and maintenance controller against the simulated terminal
// (tests/peers/simterminal.py with sim_diag.py) over a real loopback node: every command as
// the terminal decodes it, every notice as the pages see it, the store rules, the link break,
// the secrets, and the terminal's FTP service opened by SetFtp and logged in to with ftplib.
// Each test's terminal listens on its own 127.0.23.<x> (20 to 39).
#include <functional>
#include <sstream>

#include "session/zelportdiagctrl.h"
#include "tests/session/conf_test_util.h"

namespace {

using namespace conftest;
using namespace qvxev;

// Fixture for the tests that need a logged-in controller. SetUp fetches the controller from the
// session and points its notices at the test's window, LoginDiag brings up one terminal, and the
// tests then drive the controller through m_diagIf and read the messages its pages would get.
class PortDiagTest : public ConfTest {
protected:
    void SetUp() override {
        ConfTest::SetUp();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no body runs without a
        // controller in m_diagIf.
        ASSERT_EQ(m_if->GetPortDiagCtrlIF(m_diagIf), 0);
        // Must be set before the login: the UI_ messages the tests count and inspect are those
        // sent to this window.
        m_diagIf->m_hNotifyWnd = m_hUi;
    }
    // Logs in to the terminal at 127.0.23.x and returns once its reports are in the store. The
    // tests use different values of x, so their terminals never compete for one address.
    void LoginDiag(int x) {
        LoginAt("127.0.23." + std::to_string(x));
        // The FTP service is the last report.
        ASSERT_TRUE(PumpUntil([this] {
            TWQFtpInfo ftp{};
            return std::string(m_diagIf->GetFtpInfo(ftp).achUserName) == "ftpadmin";
        }));
        Settle();
        // Cleared last, so messages raised by the login reports do not count. A later UiCount,
        // such as the two UI_LOGO_IND expected after two ShowLogo calls, then sees the test's own
        // traffic only.
        g_ui.clear();
    }
    // The notice rows and the old-link check take the concrete class, not the interface. The cast
    // is unchecked, so it holds only while GetPortDiagCtrlIF hands out a CZelPortDiagCtrl.
    CZelPortDiagCtrl& Diag() { return *static_cast<CZelPortDiagCtrl*>(m_diagIf); }
    CZelPortDiagCtrlIF* m_diagIf = nullptr;
};

// Builds a key of 16 consecutive byte values, so one argument fixes them all and a check of the
// last byte proves the full length: Key(0x30) ends in 0x3F. A letter gives a printable key, which
// the trace test needs for its text search.
TWqEncryptKey Key(uint8_t first) {
    TWqEncryptKey t;
    t.byLen = 16;
    for (uint8_t i = 0; i < 16; ++i) t.byKey[i] = static_cast<uint8_t>(first + i);
    t.emWQEncryptType = static_cast<EmWQEncryptType>(2);
    t.emQtKeyFrequency = static_cast<EmQtEncryptFrequency>(1);
    return t;
}
// The record is zeroed first, so the bytes after the two strings are defined when the whole record
// is compared as hex. Both strings must fit their fields with the terminator, as strcpy checks
// nothing. The Telnet notices are built with this too, so the tests rely on both records having
// the same layout.
TWQFtpInfo Ftp(uint32_t open, const char* user, const char* pwd) {
    auto t = Zeroed<TWQFtpInfo>();
    t.bOpen = static_cast<int32_t>(open);
    std::strcpy(t.achUserName, user);
    std::strcpy(t.achPassword, pwd);
    return t;
}
// The index counts from zero: 0 is the first logo, 1 the second, 2 the third. The tests pass 3 on
// purpose, as an index with no slot behind it.
TWQLogo Logo(uint8_t index, const char* name) {
    auto t = Zeroed<TWQLogo>();
    t.byIndex = index;
    std::strcpy(t.tLogoInfo.achLogoName, name);
    t.tLogoInfo.bIsShowLogo = 1;
    return t;
}
// Indexed as in Logo: 2 lands in the third banner, and 3 matches none.
TWQBanner Banner(uint8_t index, const char* name) {
    auto t = Zeroed<TWQBanner>();
    t.byIndex = index;
    std::strcpy(t.tBannerInfo.achBannerName, name);
    t.tBannerInfo.bIsShowBanner = 1;
    return t;
}

// ---- commands ---------------------------------------------------------------------------

using PortdiagCmdRow = CmdRowOf<CZelPortDiagCtrlIF>;

// One row per command: its name, the call, the event the terminal must see and the expected body
// in hex, with "-" for a command that carries none. The lambdas capture their records by value
// because they run after this function has returned and its locals are gone. The same rows serve
// the connected test and the one without a session.
std::vector<PortdiagCmdRow> PortdiagCommandRows() {
    TWqAudioPortInfo ports[3];
    // memset covers any padding too, so the hex taken over the whole array below has no undefined
    // bytes.
    std::memset(ports, 0, sizeof ports);
    for (uint8_t i = 0; i < 3; ++i) {
        ports[i].m_byGroupIndex = i;
        // Volumes 10, 11 and 12 differ per port, so a body with ports swapped or repeated does not
        // match.
        ports[i].m_abyVolume[1] = static_cast<uint8_t>(10 + i);
    }
    TWQEqualizer eqs[3];
    std::memset(eqs, 0, sizeof eqs);
    for (uint8_t i = 0; i < 3; ++i) {
        // The gains are -3, -4 and -5, set in the last element checked here, so both the sign and
        // the order of the three records show in the body.
        eqs[i].anEqualizerGain[9] = -3 - i;
        eqs[i].byIndex = i;
    }
    const uint8_t mixer[4] = {1, 2, 3, 4};
    auto mix = Zeroed<TWQVgaMixInfo>();
    mix.m_emCurrentType = static_cast<EmVgaType>(2);
    auto file = Zeroed<TWQFTPFileInfo>();
    // Ip keeps the four parts in memory in the order they are written: the server rows below
    // expect Ip(10, 6, 6, 6) to travel as 0a060606.
    file.dwSerIP = Ip(10, 5, 5, 5);
    file.wSerPort = 21;
    std::strcpy(file.achUserName, "upuser");
    // The lengths count the characters without the terminator: 6 for "upuser" and 9 for
    // "uppass-31". Change them together with the strings.
    file.byUserNameLen = 6;
    std::strcpy(file.achPassword, "uppass-31");
    file.byPasswordLen = 9;
    std::strcpy(file.achFilePath, "/fw/zv.bin");
    auto fmt = Zeroed<TWQVidForamt>();
    fmt.emWqVideoResolution = static_cast<EmWqVideoResolution>(3);
    fmt.wVidFrameRate = 30;
    auto poll = Zeroed<TWQPollInfo>();
    poll.bIsPoll = 1;
    poll.wPollExpire = 15;
    const TWqEncryptKey key = Key(0xA0);
    const TWQLogo logo = Logo(1, "Corp");
    const TWQBanner banner = Banner(2, "Hello");
    const TWQFtpInfo ftp = Ftp(1, "svc", "ftppw-41");
    const std::string portsHex = ToHex(ports, sizeof ports);
    const std::string eqsHex = ToHex(eqs, sizeof eqs);
    // Spelled out by hand instead of dumped from fmt, which pins the layout: four bytes left at 0,
    // four for resolution 3, two for frame rate 30 and two zero bytes of filling, 12 in all.
    const std::string fmtHex = Bytes().i32(0).i32(3).u16(30).zeros(2).hex();
    using C = CZelPortDiagCtrlIF;
    // Enums and flags are expected as four-byte integers, so emWQAG719 travels as 9, while the
    // call rates take two bytes.
    return {
        {"SetAudioPortInfoCmd",
         [ports](C& c) {
             // The captured array is const inside the lambda. The reference keeps its type as an
             // array of exactly three, where a plain pointer would lose the count.
             const TWqAudioPortInfo(&a)[3] = ports;
             return c.SetAudioPortInfoCmd(a);
         },
         ev_wqpSetAudioPort_Cmd, portsHex},
        {"DefaultAudioPortCmd",
         [ports](C& c) {
             const TWqAudioPortInfo(&a)[3] = ports;
             return c.DefaultAudioPortCmd(a);
         },
         ev_wqpAudioRestoreDefaults_Cmd, portsHex},
        {"ReqLostPacketInfo", [](C& c) { return c.ReqLostPacketInfo(); },
         ev_wqpGetLostPacketInfo_Req, "-"},
        {"SelAVMatrixProject", [mix](C& c) { return c.SelAVMatrixProject(mix); },
         ev_wqpSelAVMatrixProject_Cmd, RecHex(mix)},
        {"StopAVMatrixProjectReq", [](C& c) { return c.StopAVMatrixProjectReq(); },
         ev_wqpStopAVMatrixProject_Req, "-"},
        {"ReqNuboIpList", [](C& c) { return c.ReqNuboIpList(); }, ev_wqpGetNuboIpList_Req, "-"},
        {"RebootDov", [](C& c) { return c.RebootDov(); }, ev_wqpReboot_Nty, "-"},
        {"UpgradeDov", [file](C& c) { return c.UpgradeDov(file); }, ev_wqpUpdate_Cmd, RecHex(file)},
        {"RefreshDovTool", [](C& c) { return c.RefreshDovTool(); }, ev_wqpRefresh_Req, "-"},
        {"AudiotMixerCmd", [mixer](C& c) { return c.AudiotMixerCmd(mixer); },
         ev_wqpSetAudiotMixer_Cmd, "01020304"},
        {"DefaultMixerCmd", [mixer](C& c) { return c.DefaultMixerCmd(mixer); },
         ev_wqpMixRestoreDefaults_Cmd, "01020304"},
        {"AudioEqualizerCmd",
         [eqs](C& c) {
             const TWQEqualizer(&a)[3] = eqs;
             return c.AudioEqualizerCmd(a);
         },
         ev_wqpSetAudioEqualizer_Cmd, eqsHex},
        {"DefaultEqCmd",
         [eqs](C& c) {
             const TWQEqualizer(&a)[3] = eqs;
             return c.DefaultEqCmd(a);
         },
         ev_wqpEqualizerReDefaults_Cmd, eqsHex},
        {"SetCallServerInfo",
         [](C& c) { return c.SetCallServerInfo(TWQCallSerInfo{Ip(10, 6, 6, 6)}); },
         ev_wqpSetCallServerInfo_Cmd, "0a060606"},
        {"SetUpgradeServerInfo",
         [](C& c) { return c.SetUpgradeServerInfo(TWQUpgradeSer{Ip(10, 7, 7, 7)}); },
         ev_wqpSetUpgradeServerInfo_Cmd, "0a070707"},
        // The two logo positions of the catalogue's body travel from the zeroed buffer.
        {"SetBannerLogoCmd", [](C& c) { return c.SetBannerLogoCmd(1, 3); }, ev_wqpSetBannerLogo_Cmd,
         Bytes().i32(1).u8(3).zeros(16).hex()},
        {"SetVideoFormat", [fmt](C& c) { return c.SetVideoFormat(fmt); }, ev_ZvCfgVideoFormat_Cmd,
         fmtHex},
        {"SetDualVideoFormat", [fmt](C& c) { return c.SetDualVideoFormat(fmt); },
         ev_ZvCfgDualVideoFormat_Cmd, fmtHex},
        {"SetCallRate", [](C& c) { return c.SetCallRate(4096); }, ev_ZvCfgCallRate_Cmd,
         Bytes().u16(4096).hex()},
        {"SetDualCallRate", [](C& c) { return c.SetDualCallRate(512); }, ev_ZvCfgDualCallRate_Cmd,
         Bytes().u16(512).hex()},
        // The record's padding does not travel: the terminal reads zeros there.
        {"SetConfPoll", [poll](C& c) { return c.SetConfPoll(poll); }, ev_ZvCfgConfPoll_Cmd,
         Bytes().i32(1).u16(15).zeros(2).hex()},
        {"SetConfDis", [](C& c) { return c.SetConfDis(1); }, ev_ZvCfgConfDis_Cmd,
         Bytes().i32(1).hex()},
        {"SetAudioFormat", [](C& c) { return c.SetAudioFormat(emWQAG719); },
         ev_ZvCfgAudioFormat_Cmd, Bytes().i32(9).hex()},
        {"SetEncryptInfo", [key](C& c) { return c.SetEncryptInfo(key); }, ev_wqpSetEncryptInfo_Cmd,
         RecHex(key)},
        {"ShowLogo", [logo](C& c) { return c.ShowLogo(logo); }, ev_ZvIsShowLogo_Cmd, RecHex(logo)},
        {"ShowBanner", [banner](C& c) { return c.ShowBanner(banner); }, ev_ZvIsShowBanner_Cmd,
         RecHex(banner)},
        {"SetFtpClosed", [ftp](C& c) { return c.SetFtp(Ftp(0, "svc", "ftppw-41")); },
         ev_ZvSetFtp_Req, RecHex(Ftp(0, "svc", "ftppw-41"))},
    };
}

// The whole table runs over a single login and through the interface pointer, as the pages would
// call it.
TEST_F(PortDiagTest, EveryCommandReachesTheTerminalAsTheCatalogueCarriesIt) {
    LoginDiag(20);
    ExpectEveryCommand(PortdiagCommandRows(), *m_diagIf);
}

// Needs neither fixture nor terminal: the controller is built on a null session, and each command
// of the shared table must answer with the error code instead of sending. A row added to the table
// is covered here as well.
TEST(PortDiagNoSession, EveryCommandAnswers27501) {
    CZelPortDiagCtrl diag(nullptr);
    ExpectEveryCallAnswers(PortdiagCommandRows(), ZEL_ERR_NO_SESSION, diag);
    // The getters return plain values and have no way to report an error, so without a session
    // they must still answer, with the zeros of an empty store.
    EXPECT_EQ(diag.GetTerminalModel(), 0);
    EXPECT_EQ(diag.GetCallServerInfo().dwCallServiceIP, 0u);
}

// ---- notices ----------------------------------------------------------------------------

struct PortdiagNoticeRow {
    const char* name;
    uint16_t wEvent;
    // The body fed in as the terminal's notice, with "-" where the event has none.
    std::string hex;
    win32::UINT ui;  // 0: none
    // The plain values expected in this table run from 0 to 3, which leaves -1 free as the pointer
    // mark.
    int64_t w, l;    // -1: a pointer into the controller's copy, checked by `check`
    // Runs against the controller after the notice. Rows with ui 0 expect no message, so their
    // checks leave the UiMsg pointer alone.
    std::function<void(CZelPortDiagCtrl&, const UiMsg*)> check;
};

// Reads the four-byte value behind a message parameter. memcpy makes no assumption about the
// alignment of the address. The pointer is only good while the controller's copy behind it lives,
// so call this from a check and do not keep the address.
int32_t PointedI32(uint64_t p) {
    int32_t v;
    std::memcpy(&v, reinterpret_cast<const void*>(p), sizeof v);
    return v;
}

std::vector<PortdiagNoticeRow> PortdiagNoticeRows() {
    using D = CZelPortDiagCtrl;
    TWqAudioPortInfo ports[3];
    std::memset(ports, 0, sizeof ports);
    // Each record gets a marker away from its start, here in the last of the three ports, so a
    // copy that is too short or shifted fails the check.
    ports[2].m_abyVolume[3] = 77;
    TWQEqualizer eqs[3];
    std::memset(eqs, 0, sizeof eqs);
    eqs[1].anEqualizerGain[0] = -6;
    auto nubo = Zeroed<TWQNuboList>();
    nubo.m_byNuboNum = 2;
    nubo.m_adwNuboIP[1] = Ip(10, 0, 0, 9);
    auto fmt = Zeroed<TWQVidForamt>();
    fmt.wVidFrameRate = 25;
    auto poll = Zeroed<TWQPollInfo>();
    poll.wPollExpire = 45;
    auto logos = Zeroed<TWQLogoInfo>();
    std::strcpy(logos.tThirdLogoInfo.achLogoName, "Third");
    auto banners = Zeroed<TWQBannerInfo>();
    // Fills the name with 65 letters and no end mark. The BannerNty row expects 64 back, so the
    // controller has to give up the last byte for a terminator.
    std::memset(banners.tSeconfBannerInfo.achBannerName, 'B', 65);  // no terminator
    auto video = Zeroed<TWQVideoDiagInfo>();
    video.m_atPrimVideoOutputPort[1].m_byFrameRate = 50;
    auto audio = Zeroed<TWQAudioDiagInfo>();
    audio.m_abDemoAudioPort[5] = 1;
    const std::string portsHex = ToHex(ports, sizeof ports);
    const std::string eqsHex = ToHex(eqs, sizeof eqs);
    // The four-byte result of an _Ind or _Rsp. It follows the record in the audio, server, key and
    // FTP notices but comes before it in the logo and banner ones, so mind the side when adding a
    // row.
    const auto flag = [](int v) { return Bytes().i32(v).hex(); };
    // Makes a check for notices that carry nothing but a result: the page gets a pointer in l, and
    // the value behind it must be v. v is captured by value since the check runs later.
    const auto pointedFlag = [](int v) {
        return [v](D&, const UiMsg* u) { EXPECT_EQ(PointedI32(u->l), v); };
    };
    // For rows where the message and its parameters are all there is to verify.
    const auto none = [](D&, const UiMsg*) {};
    return {
        {"AudioPortFail", ev_wqpSetAudioPort_Ind, portsHex + flag(0), UI_SET_AUDIO_PORT_IND, 0, -1,
         [](D& c, const UiMsg* u) {
             // A refusal still reaches the page, with 0 behind the pointer, but the 77 in the same
             // body must not enter the store. The next row sends the same ports with result 1 and
             // finds it there.
             EXPECT_EQ(PointedI32(u->l), 0);
             EXPECT_EQ(c.GetAudioPortInfo()[2].m_abyVolume[3], 0);
         }},
        {"AudioPortOk", ev_wqpSetAudioPort_Ind, portsHex + flag(1), UI_SET_AUDIO_PORT_IND, 0, -1,
         [](D& c, const UiMsg* u) {
             EXPECT_EQ(PointedI32(u->l), 1);
             EXPECT_EQ(c.GetAudioPortInfo()[2].m_abyVolume[3], 77);
         }},
        {"AudioDefaults", ev_wqpAudioRestoreDefaults_Ind, flag(1), UI_DEFAULT_AUD_PORT_IND, 0, -1,
         pointedFlag(1)},
        {"LostPacket300", ev_wqpGetLostPacketInfo_Rsp, Bytes().i32(300).i32(9).hex(),
         UI_LOST_PACKET_INFO_RSP, 0, 0,
         [](D& c, const UiMsg*) { EXPECT_EQ(c.GetLostPacketInfo(), 44); }},
        {"UpDown", ev_wqpGetUpDownstreamRate_Nty, Bytes().u16(800).u16(900).hex(),
         UI_UP_DOWN_STREAM_RATE_NTY, 0, 0,
         [](D& c, const UiMsg*) {
             // The two rates differ, so a controller that swapped up and down would fail.
             EXPECT_EQ(c.GetUpDownSpeed().m_wUpSpeed, 800);
             EXPECT_EQ(c.GetUpDownSpeed().m_wDownSpeed, 900);
         }},
        {"Projection", ev_wqpSelAVMatrixProject_Ind, RecHex(video) + RecHex(audio),
         UI_SEL_AV_MATRIX_PROJECT_IND, 0, 0,
         [](D& c, const UiMsg*) {
             // The two records travel back to back. The audio marker is found only if the video
             // record ahead of it was taken at its exact length.
             EXPECT_EQ(c.GetVideoDiagInfo().m_atPrimVideoOutputPort[1].m_byFrameRate, 50);
             EXPECT_EQ(c.GetAudioDiagInfo().m_abDemoAudioPort[5], 1);
         }},
        {"StopProjection", ev_wqpStopAVMatrixProject_Rsp, "-", UI_STOP_AV_MATRIX_PROJECT_RSP, 0, 0,
         none},
        // The reply reaches the page with its own copy; only the notice changes the list.
        {"NuboRsp", ev_wqpGetNuboIpList_Rsp, RecHex(nubo), UI_NUBO_IP_LIST_RSP, -1, 0,
         [](D& c, const UiMsg* u) {
             TWQNuboList got;
             std::memcpy(&got, reinterpret_cast<const void*>(u->w), sizeof got);
             EXPECT_EQ(got.m_byNuboNum, 2);
             // Still 0, as the reply alone must not fill the list. The NuboNty row after this one
             // does, so the two cannot change places.
             EXPECT_EQ(c.GetNuboList().m_byNuboNum, 0);
         }},
        {"NuboNty", ev_wqpGetNuboIpList_Nty, RecHex(nubo), UI_NUBO_IP_LIST_NTY, 0, 0,
         [](D& c, const UiMsg*) { EXPECT_EQ(c.GetNuboList().m_adwNuboIP[1], Ip(10, 0, 0, 9)); }},
        {"MixerFail", ev_wqpSetAudiotMixer_Ind, "05060708" + flag(0), UI_SET_AUDIO_MIXER_IND, 0, -1,
         [](D& c, const UiMsg* u) {
             EXPECT_EQ(PointedI32(u->l), 0);
             EXPECT_EQ(c.GetAudioMixer()[3], 0);
         }},
        {"MixerOk", ev_wqpSetAudiotMixer_Ind, "05060708" + flag(1), UI_SET_AUDIO_MIXER_IND, 0, -1,
         [](D& c, const UiMsg*) { EXPECT_EQ(c.GetAudioMixer()[3], 8); }},
        {"MixDefaults", ev_wqpMixRestoreDefaults_Ind, flag(0), UI_MIX_RESTORE_DEFAULTS_IND, 0, -1,
         pointedFlag(0)},
        {"EqFail", ev_wqpSetAudioEqualizer_Ind, eqsHex + flag(0), UI_SET_AUDIO_EQUALIZER_IND, 0, -1,
         [](D& c, const UiMsg*) { EXPECT_EQ(c.GetAudioEqualizer()[1].anEqualizerGain[0], 0); }},
        {"EqOk", ev_wqpSetAudioEqualizer_Ind, eqsHex + flag(1), UI_SET_AUDIO_EQUALIZER_IND, 0, -1,
         [](D& c, const UiMsg*) { EXPECT_EQ(c.GetAudioEqualizer()[1].anEqualizerGain[0], -6); }},
        {"EqDefaults", ev_wqpEqualizerReDefaults_Ind, flag(1), UI_EQUALIZER_RESTORE_DEFAULTS_IND, 0,
         -1, pointedFlag(1)},
        {"Update", ev_wqpUpdate_Ind, flag(1), UI_UPDATE_IND, -1, 0,
         [](D&, const UiMsg* u) { EXPECT_EQ(PointedI32(u->w), 1); }},
        {"CallServerNty", ev_wqpSetCallServerInfo_Nty, "0a000001", UI_CALL_SERVER_NTY, 0, 0,
         [](D& c, const UiMsg*) {
             EXPECT_EQ(c.GetCallServerInfo().dwCallServiceIP, Ip(10, 0, 0, 1));
         }},
        // A refused change: the terminal keeps its server, and so does the console.
        {"CallServerIndFail", ev_wqpSetCallServerInfo_Ind, "0a000002" + flag(0), UI_CALL_SERVER_IND,
         -1, -1,
         [](D& c, const UiMsg* u) {
             EXPECT_EQ(static_cast<uint32_t>(PointedI32(u->w)), Ip(10, 0, 0, 2));
             EXPECT_EQ(PointedI32(u->l), 0);
             EXPECT_EQ(c.GetCallServerInfo().dwCallServiceIP, Ip(10, 0, 0, 1));
         }},
        {"CallServerIndOk", ev_wqpSetCallServerInfo_Ind, "0a000003" + flag(1), UI_CALL_SERVER_IND,
         -1, -1,
         [](D& c, const UiMsg*) {
             EXPECT_EQ(c.GetCallServerInfo().dwCallServiceIP, Ip(10, 0, 0, 3));
         }},
        {"UpgradeNty", ev_wqpSetUpgradeServerInfo_Nty, "0a000011", UI_UPGRADE_SERVER_NTY, 0, 0,
         [](D& c, const UiMsg*) { EXPECT_EQ(c.GetUpgradeServerInfo().dwSerIP, Ip(10, 0, 0, 17)); }},
        {"UpgradeIndFail", ev_wqpSetUpgradeServerInfo_Ind, "0a000012" + flag(0),
         UI_UPGRADE_SERVER_IND, 0, 0,
         [](D& c, const UiMsg*) { EXPECT_EQ(c.GetUpgradeServerInfo().dwSerIP, Ip(10, 0, 0, 17)); }},
        {"UpgradeIndOk", ev_wqpSetUpgradeServerInfo_Ind, "0a000013" + flag(1),
         UI_UPGRADE_SERVER_IND, 0, 1,
         [](D& c, const UiMsg*) { EXPECT_EQ(c.GetUpgradeServerInfo().dwSerIP, Ip(10, 0, 0, 19)); }},
        {"VideoFormat", ev_ZvCfgVideoFormat_Ind, RecHex(fmt), UI_UPDATE_VIDEO_FORMAT, 0, 0,
         [](D& c, const UiMsg*) { EXPECT_EQ(c.GetVideoFormat().wVidFrameRate, 25); }},
        {"DualVideoFormat", ev_ZvCfgDualVideoFormat_Ind, RecHex(fmt), UI_UPDATE_DUAL_VIDEO_FORMAT,
         0, 0, [](D& c, const UiMsg*) { EXPECT_EQ(c.GetDualVideoFormat().wVidFrameRate, 25); }},
        {"CallRate", ev_ZvCfgCallRate_Ind, Bytes().u16(3072).hex(), UI_UPDATE_CALL_RATE, 0, 0,
         [](D& c, const UiMsg*) { EXPECT_EQ(c.GetCallRate(), 3072); }},
        {"DualCallRate", ev_ZvCfgDualCallRate_Ind, Bytes().u16(384).hex(), UI_UPDATE_DUAL_CALL_RATE,
         0, 0, [](D& c, const UiMsg*) { EXPECT_EQ(c.GetDualCallRate(), 384); }},
        {"VerInfo", ev_ZvVerInfo_Nty, Bytes().text(std::string(38, 'V'), 38).i32(5).hex(),
         UI_VER_INFO_NTY, -1, 0,
         [](D& c, const UiMsg* u) {
             // A version filling its field is cut inside it.
             EXPECT_EQ(std::string(reinterpret_cast<const char*>(u->w)), std::string(37, 'V'));
             // The model number sits directly behind the 38-byte version, so it also shows that
             // ending a full version string did not spill into the next field. The 5 in the body
             // reads as M815E_4K.
             EXPECT_EQ(c.GetTerminalModel(), M815E_4K);
         }},
        {"ConfDis", ev_ZvCfgConfDis_Ind, flag(0), UI_UPDATE_CONF_DIS, 0, 0,
         [](D& c, const UiMsg*) { EXPECT_EQ(c.GetConfDis(), 0u); }},
        {"ConfPoll", ev_ZvCfgConfPoll_Ind, RecHex(poll), UI_UPDATE_CONF_POLL, 0, 0,
         [](D& c, const UiMsg*) { EXPECT_EQ(c.GetConfPoll().wPollExpire, 45); }},
        {"AudioFormat", ev_ZvCfgAudioFormat_Ind, flag(8), UI_UPDATE_AUDIO_FORMAT, 0, 0,
         [](D& c, const UiMsg*) { EXPECT_EQ(c.GetAudioFormat(), emWQAG7221); }},
        {"LogoNty", ev_ZvIsShowLogo_Nty, RecHex(logos), UI_LOGO_NTY, 0, 0,
         [](D& c, const UiMsg*) {
             EXPECT_STREQ(c.GetLogoInfo().tThirdLogoInfo.achLogoName, "Third");
             // The notice replaces all three logos together: the first is empty in this body, so
             // the name the terminal reported at login has to go.
             EXPECT_STREQ(c.GetLogoInfo().tFirsLogoInfo.achLogoName, "");
         }},
        {"LogoIndFail", ev_ZvIsShowLogo_Ind, flag(0) + RecHex(Logo(0, "Nope")), UI_LOGO_IND, 0, 0,
         [](D& c, const UiMsg*) { EXPECT_STREQ(c.GetLogoInfo().tFirsLogoInfo.achLogoName, ""); }},
        {"LogoIndOk", ev_ZvIsShowLogo_Ind, flag(1) + RecHex(Logo(1, "Second")), UI_LOGO_IND, 1, 1,
         [](D& c, const UiMsg*) {
             // An accepted logo changes its own slot only. Index 1 writes the second, and "Third"
             // from the LogoNty row stays.
             EXPECT_STREQ(c.GetLogoInfo().tSecondLogoInfo.achLogoName, "Second");
             EXPECT_STREQ(c.GetLogoInfo().tThirdLogoInfo.achLogoName, "Third");
         }},
        // Index 3 names no slot: nothing changes, the page hears of it.
        {"LogoIndex3", ev_ZvIsShowLogo_Ind, flag(1) + RecHex(Logo(3, "Fourth")), UI_LOGO_IND, 1, 3,
         [](D& c, const UiMsg*) {
             const TWQLogoInfo& t = c.GetLogoInfo();
             // Looks at each of the three slots, so a controller that clamped index 3 to the last
             // one, or wrapped it to the first, would be caught.
             for (const TWQShowLogo* p : {&t.tFirsLogoInfo, &t.tSecondLogoInfo, &t.tThirdLogoInfo})
                 EXPECT_STRNE(p->achLogoName, "Fourth");
         }},
        {"BannerNty", ev_ZvIsShowBanner_Nty, RecHex(banners), UI_BANNER_NTY, 0, 0,
         [](D& c, const UiMsg*) {
             EXPECT_EQ(std::string(c.GetBannerInfo().tSeconfBannerInfo.achBannerName),
                       std::string(64, 'B'));
         }},
        {"BannerIndOk", ev_ZvIsShowBanner_Ind, flag(1) + RecHex(Banner(2, "Bye")), UI_BANNER_IND, 1,
         2,
         [](D& c, const UiMsg*) {
             EXPECT_STREQ(c.GetBannerInfo().tThirdBannerInfo.achBannerName, "Bye");
         }},
        {"BannerIndex3", ev_ZvIsShowBanner_Ind, flag(1) + RecHex(Banner(3, "X")), UI_BANNER_IND, 1,
         3, none},
        {"EncryptIndFail", ev_wqpSetEncryptInfo_Ind, RecHex(Key(0x30)) + flag(0),
         UI_ENCRYPT_INFO_IND, 0, 0,
         [](D& c, const UiMsg*) {
             TWqEncryptKey k;
             EXPECT_EQ(0, c.GetEncryptInfo(k));
             EXPECT_EQ(k.byKey[0], 0);
         }},
        {"EncryptIndOk", ev_wqpSetEncryptInfo_Ind, RecHex(Key(0x30)) + flag(1), UI_ENCRYPT_INFO_IND,
         1, 0,
         [](D& c, const UiMsg*) {
             TWqEncryptKey k;
             EXPECT_EQ(c.GetEncryptInfo(k), 0);
             // The last of the 16 bytes, 0x30 + 15 = 0x3F, shows that the key was stored in full.
             EXPECT_EQ(k.byKey[15], 0x3F);
         }},
        {"EncryptNty", ev_wqpSetEncryptInfo_Nty, RecHex(Key(0x50)), UI_ENCRYPT_INFO_NTY, 0, 0,
         [](D& c, const UiMsg*) {
             TWqEncryptKey k;
             EXPECT_EQ(0, c.GetEncryptInfo(k));
             EXPECT_EQ(k.byKey[0], 0x50);
         }},
        {"TelnetNty", ev_ZvTelnetInfo_Nty, RecHex(Ftp(1, "tn", "tnpw-1")), 0, 0, 0,
         [](D& c, const UiMsg*) {
             TWQTelnetInfo t{};
             // The getter fills the caller's record and returns a reference to it, which is why
             // the next line can read the name from t.
             EXPECT_EQ(c.GetTelnetInfo(t).bOpen, 1);
             EXPECT_STREQ(t.achUserName, "tn");
         }},
        {"FtpNty", ev_ZvFtpInfo_Nty, RecHex(Ftp(1, "fu", "fupw-1")), 0, 0, 0,
         [](D& c, const UiMsg*) {
             TWQFtpInfo t{};
             EXPECT_STREQ(c.GetFtpInfo(t).achUserName, "fu");
         }},
        {"FtpRspFail", ev_ZvSetFtp_Rsp, RecHex(Ftp(0, "fx", "fxpw-1")) + flag(0), UI_SET_ZV_FTP_RSP,
         0, 0,
         [](D& c, const UiMsg*) {
             // The refused record names "fx", yet the user from the FtpNty row stays.
             TWQFtpInfo t{};
             EXPECT_STREQ(c.GetFtpInfo(t).achUserName, "fu");
         }},
        {"FtpRspOk", ev_ZvSetFtp_Rsp, RecHex(Ftp(0, "fx", "fxpw-1")) + flag(1), UI_SET_ZV_FTP_RSP,
         0, 0,
         [](D& c, const UiMsg*) {
             TWQFtpInfo t{};
             // The accepted record replaces the stored one as a whole: the open flag goes from 1
             // to 0 along with the new user name.
             EXPECT_EQ(c.GetFtpInfo(t).bOpen, 0);
             EXPECT_STREQ(t.achUserName, "fx");
         }},
    };
}

TEST_F(PortDiagTest, EveryNoticeReachesThePagesAndTheGetters) {
    LoginDiag(21);
    ExpectEveryNotice(PortdiagNoticeRows(), [this](const PortdiagNoticeRow& row, const UiMsg* u) {
        row.check(Diag(), u);
    });
}

// ---- through the terminal ---------------------------------------------------------------

TEST_F(PortDiagTest, TheTerminalsAnswersAndTheLoginReports) {
    LoginDiag(22);
    // Nothing has been requested yet, so these values can only come from the reports the terminal
    // sends at login.
    EXPECT_EQ(m_diagIf->GetCallRate(), 2048);
    EXPECT_EQ(m_diagIf->GetDualCallRate(), 1024);
    EXPECT_EQ(m_diagIf->GetAudioFormat(), emWQAMpegAACLD);
    EXPECT_EQ(m_diagIf->GetConfPoll().wPollExpire, 20);
    EXPECT_EQ(m_diagIf->GetConfDis(), 1u);
    EXPECT_EQ(m_diagIf->GetTerminalModel(), M815E);
    EXPECT_STREQ(m_diagIf->GetLogoInfo().tFirsLogoInfo.achLogoName, "Logo1");
    // Packet loss: the low 8 bits of the terminal's first value.
    PeerCmd("diag-lost 300");
    // 300 is 0x12C, and its low byte 0x2C is the 44 expected below. The call's own 0 says nothing
    // about the loss value, which arrives later with the answer, hence the Settle in between.
    ASSERT_EQ(m_diagIf->ReqLostPacketInfo(), 0);
    Settle();
    EXPECT_EQ(m_diagIf->GetLostPacketInfo(), 44);
    // A refused call-server change keeps the server an ad-hoc conference calls.
    PeerCmd("diag-fail ev_wqpSetCallServerInfo_Ind on");
    // Returns 0 although the terminal is set to refuse: the return value covers the request, and
    // the refusal comes back as a notice. Only the getter after Settle shows which server is in
    // force.
    ASSERT_EQ(m_diagIf->SetCallServerInfo(TWQCallSerInfo{Ip(10, 9, 9, 9)}), 0);
    Settle();
    EXPECT_EQ(m_diagIf->GetCallServerInfo().dwCallServiceIP, Ip(10, 1, 2, 50));
    PeerCmd("diag-fail ev_wqpSetCallServerInfo_Ind off");
    // The same request as before, now accepted. It shows that the old address was kept because of
    // the refusal and not because the command has no effect.
    ASSERT_EQ(m_diagIf->SetCallServerInfo(TWQCallSerInfo{Ip(10, 9, 9, 9)}), 0);
    Settle();
    EXPECT_EQ(m_diagIf->GetCallServerInfo().dwCallServiceIP, Ip(10, 9, 9, 9));
    // Logos through the terminal, and a slot that does not exist.
    ASSERT_EQ(m_diagIf->ShowLogo(Logo(2, "Third")), 0);
    // The call accepts index 3 and the terminal answers it, so the page gets a second message
    // while no slot changes.
    ASSERT_EQ(m_diagIf->ShowLogo(Logo(3, "Fourth")), 0);
    Settle();
    EXPECT_STREQ(m_diagIf->GetLogoInfo().tThirdLogoInfo.achLogoName, "Third");
    EXPECT_EQ(UiCount(UI_LOGO_IND), 2u);
    ASSERT_NE(UiLast(UI_LOGO_IND), nullptr);
    // l carries the logo index, so the last message belongs to the request for the missing slot.
    EXPECT_EQ(UiLast(UI_LOGO_IND)->l, 3u);
}

TEST_F(PortDiagTest, CopiesAreTheCallersAndLinkBreakKeepsTheServices) {
    LoginDiag(23);
    // Known values replace those from the login, so the later checks can tell a kept record from
    // one that was cleared or reported again.
    Notice(ev_ZvTelnetInfo_Nty, RecHex(Ftp(1, "tn", "tnpw-2")));
    Notice(ev_ZvFtpInfo_Nty, RecHex(Ftp(1, "fu", "fupw-2")));
    Notice(ev_wqpSetEncryptInfo_Nty, RecHex(Key(0x10)));
    Notice(ev_wqpGetUpDownstreamRate_Nty, Bytes().u16(5).u16(6).hex());
    Settle();
    TWqEncryptKey key;
    EXPECT_EQ(0, m_diagIf->GetEncryptInfo(key));
    // Spoils the caller's key, and the next lines do the same to the FTP and Telnet records
    // through the references the getters return. If one of those led into the store, the second
    // round of reads would show the damage.
    key.byKey[0] = 0xEE;
    TWQFtpInfo ftp{};
    m_diagIf->GetFtpInfo(ftp).achUserName[0] = 'X';
    TWQTelnetInfo telnet{};
    m_diagIf->GetTelnetInfo(telnet).bOpen = 0;
    EXPECT_EQ(0, m_diagIf->GetEncryptInfo(key));
    EXPECT_EQ(key.byKey[0], 0x10);
    EXPECT_STREQ(m_diagIf->GetFtpInfo(ftp).achUserName, "fu");
    EXPECT_EQ(m_diagIf->GetTelnetInfo(telnet).bOpen, 1);
    // A disconnect of an old link changes nothing.
    DeliverOldLinkBreak(Diag());
    // The rate from the login is still there, so a break reported for an earlier link did not
    // clear the store of the current one.
    EXPECT_EQ(m_diagIf->GetCallRate(), 2048);
    PeerCmd("close");
    ASSERT_TRUE(PumpUntil([this] { return !m_if->IsConnected(); }));
    // IsConnected can turn false before the controller has handled the break, so the remaining
    // messages are pumped before the store is checked.
    win32::PumpUntilIdle();
    // From here on the store must be back to empty. The checks carry weight because values had
    // been set before: the call rate was 2048, the upward rate 5 and the first key byte 0x10.
    EXPECT_EQ(m_diagIf->GetCallRate(), 0);
    EXPECT_EQ(m_diagIf->GetDualCallRate(), 0);
    EXPECT_EQ(m_diagIf->GetConfDis(), 0u);
    EXPECT_EQ(m_diagIf->GetConfPoll().wPollExpire, 0);
    EXPECT_EQ(m_diagIf->GetCallServerInfo().dwCallServiceIP, 0u);
    EXPECT_EQ(m_diagIf->GetUpgradeServerInfo().dwSerIP, 0u);
    EXPECT_EQ(m_diagIf->GetUpDownSpeed().m_wUpSpeed, 0);
    EXPECT_EQ(m_diagIf->GetVideoFormat().wVidFrameRate, 0);
    EXPECT_STREQ(m_diagIf->GetLogoInfo().tFirsLogoInfo.achLogoName, "");
    EXPECT_STREQ(m_diagIf->GetBannerInfo().tFirstBannerInfo.achBannerName, "");
    EXPECT_EQ(m_diagIf->GetTerminalModel(), 0);
    EXPECT_EQ(0, m_diagIf->GetEncryptInfo(key));
    EXPECT_EQ(key.byKey[0], 0);
    // Kept: the audio format and the two services.
    EXPECT_EQ(m_diagIf->GetAudioFormat(), emWQAMpegAACLD);
    // The passwords are compared as well as kept in name, and they are the ones sent by this
    // test's notices, so the records survived the break whole.
    EXPECT_STREQ(m_diagIf->GetFtpInfo(ftp).achPassword, "fupw-2");
    EXPECT_STREQ(m_diagIf->GetTelnetInfo(telnet).achPassword, "tnpw-2");
}

TEST_F(PortDiagTest, SecretsNeverReachTheTrace) {
    // Printing starts before the login, so the login exchange is part of the searched output too.
    // Clearing the output afterwards drops what earlier tests left.
    CMsgPrint::GetInstance()->StartPrint();
    CMsgPrint::GetInstance()->SetPrintLevel(255);
    bextest::ClearOutput();
    LoginDiag(24);
    auto file = Zeroed<TWQFTPFileInfo>();
    std::strcpy(file.achUserName, "upuser");
    std::strcpy(file.achPassword, "uppass-31");
    ASSERT_EQ(m_diagIf->UpgradeDov(file), 0);
    // The search below looks for the first ten letters of each key, so a key that was only partly
    // printed as text is found as well.
    ASSERT_EQ(m_diagIf->SetEncryptInfo(Key('k')), 0);  // key bytes "klmnopqrstuvwxyz"
    ASSERT_EQ(m_diagIf->SetFtp(Ftp(0, "svcuser", "ftppw-42")), 0);
    Settle();
    Notice(ev_ZvTelnetInfo_Nty, RecHex(Ftp(1, "tn", "tnpw-43")));
    Notice(ev_ZvFtpInfo_Nty, RecHex(Ftp(1, "fu", "fupw-44")));
    Notice(ev_wqpSetEncryptInfo_Nty, RecHex(Key('K')));
    // This harmless notice is sent last as a marker. Once its line is in the trace, the notices
    // with secrets before it have been handled.
    Notice(ev_ZvCfgCallRate_Ind, Bytes().u16(1234).hex());
    Settle();
    // Without this wait the search could pass just because the lines in question had not been
    // printed yet.
    EXPECT_TRUE(PumpUntil(
        [] { return bextest::Output().find("wCallRate(recv):1234") != std::string::npos; }));
    CMsgPrint::GetInstance()->StopPrint();
    const std::string out = bextest::Output();
    // Proves that the FTP command did reach the trace, so the missing password means it was left
    // out and not that nothing was printed.
    EXPECT_NE(out.find("svcuser"), std::string::npos);  // the user name is traced
    for (const char* secret :
         {"uppass-31", "ftppw-42", "tnpw-43", "fupw-44", "klmnopqrst", "KLMNOPQRST"})
        EXPECT_EQ(out.find(secret), std::string::npos) << secret;
}

// ---- the terminal's FTP service ---------------------------------------------------------

// Logs in to host:port with Python's ftplib; "LOGIN OK" or "LOGIN FAILED <reason>".
std::string FtpLogin(const std::string& host, const std::string& port, const std::string& user,
                     const std::string& pwd) {
    // The script takes its values from sys.argv, so names and passwords need no quoting. It stores
    // a file and lists the folder after logging in, so "LOGIN OK" also means that the account can
    // write. On an error it prints the exception's type only.
    const char* script =
        "import ftplib, sys\n"
        "try:\n"
        "    f = ftplib.FTP()\n"
        "    f.connect(sys.argv[1], int(sys.argv[2]), timeout=5)\n"
        "    f.login(sys.argv[3], sys.argv[4])\n"
        "    f.storbinary('STOR hello.txt', __import__('io').BytesIO(b'hi'))\n"
        "    print('LOGIN OK', ' '.join(f.nlst()), flush=True)\n"
        "    f.quit()\n"
        "except Exception as e:\n"
        "    print('LOGIN FAILED', type(e).__name__, flush=True)\n";
    PeerProcess client({"/usr/bin/python3", "-c", script, host, port, user, pwd});
    // "LOGIN " begins both outcomes, so a refused login returns at once instead of running into
    // the deadline.
    return client.ReadUntil("LOGIN ", zel_test::kDeadlineMs);
}

TEST_F(PortDiagTest, SetFtpOpensTheTerminalsServerForTheReportedUser) {
    LoginDiag(25);
    ASSERT_EQ(m_diagIf->SetFtp(Ftp(1, "svc", "ftppw-45")), 0);
    // The terminal prints this line, with host and port after it, once its server is open. The
    // login below must not start earlier, and the port is known from here alone.
    const std::string listening = m_peer->ReadUntil("FTP LISTENING ", zel_test::kDeadlineMs);
    ASSERT_FALSE(listening.empty());
    // The terminal's output and the controller's notice come by separate ways, so the store is
    // read only after the response has reached the page.
    ASSERT_TRUE(PumpUntil([] { return UiCount(UI_SET_ZV_FTP_RSP) > 0; }));
    TWQFtpInfo ftp{};
    m_diagIf->GetFtpInfo(ftp);
    EXPECT_EQ(ftp.bOpen, 1);
    // The host and port the terminal opened, and the user and password it reported.
    std::istringstream words(listening.substr(std::strlen("FTP LISTENING ")));
    std::string host, port;
    words >> host >> port;
    // The server has to listen on this test's own loopback address.
    EXPECT_EQ(host, m_ip);
    // The listing of the terminal's FTP folder begins with its file (its log folder follows).
    EXPECT_EQ(FtpLogin(host, port, ftp.achUserName, ftp.achPassword).rfind("LOGIN OK hello.txt", 0),
              0u);
    // Tried while the server is still open, so the failure is due to the password. rfind with
    // position 0 compares the start of the text only and gives 0 on a match.
    EXPECT_EQ(FtpLogin(host, port, ftp.achUserName, "wrong").rfind("LOGIN FAILED", 0), 0u);
    // Closed again: nobody gets in.
    g_ui.clear();
    // The message list was emptied just before, so the wait below cannot be satisfied by the
    // response to the first SetFtp.
    ASSERT_EQ(m_diagIf->SetFtp(Ftp(0, "svc", "ftppw-45")), 0);
    ASSERT_FALSE(m_peer->ReadUntil("FTP CLOSED", zel_test::kDeadlineMs).empty());
    ASSERT_TRUE(PumpUntil([] { return UiCount(UI_SET_ZV_FTP_RSP) > 0; }));
    EXPECT_EQ(m_diagIf->GetFtpInfo(ftp).bOpen, 0);
    // The same user and password that were set when the server was open now fail, after the
    // terminal has confirmed the close.
    EXPECT_EQ(FtpLogin(host, port, "svc", "ftppw-45").rfind("LOGIN FAILED", 0), 0u);
}

}  // namespace
