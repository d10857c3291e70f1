// The facade's conference forwards with the real session against the simulated room terminal
// (tests/peers/simterminal.py), and the real conference message box closing when a call the
// facade placed connects. Each test listens on its own 127.0.63.<x> and port
// 60002.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/CommonInterface.h"
#include "app/LogicRegistry.h"
#include "app/MessageBox.h"
#include "session/zelconfigif.h"
#include "app/UIDataMgr.h"
#include "app/ZelMsgManager.h"
#include "duilib/LabelUI.h"
#include "duilib/PaintManagerUI.h"
#include "protocol/qvxeventids.h"
#include "protocol/uimsgid.h"
#include "session/qemconfctrlif.h"
#include "session/zelcenterctrlif.h"
#include "session/zelconfctrlif.h"
#include "session/zelportdiagctrlif.h"
#include "tests/app/appframe_util.h"
#include "tests/app/terminal_session_util.h"
#include "tests/common/notify.h"
#include "uiframe/AppFrame.h"
#include "uiframe/AppWindow.h"
#include "uiframe/ControlFunctions.h"
#include "win32/pump.h"

namespace {

using namespace drvtest;

// Every access to the recorded list takes this lock, so posts may arrive on one thread while a
// test counts them on another.
std::mutex g_facadeConf_lock;
// Holds only message ids, one entry per post, with the parameters dropped and duplicates kept. It
// is emptied in SetUp alone, so each count a test compares runs from the start of that test, with
// the login included.
std::vector<uint32_t> g_facadeConf_bus;

// A plain function with no context argument, which is why the record lives in globals and not in
// the fixture.
void FacadeConfRecordBusPost(uint32_t m, win32::WPARAM, win32::LPARAM) {
    std::lock_guard<std::mutex> lock(g_facadeConf_lock);
    g_facadeConf_bus.push_back(m);
}
size_t BusCount(uint32_t m) {
    std::lock_guard<std::mutex> lock(g_facadeConf_lock);
    size_t n = 0;
    for (uint32_t b : g_facadeConf_bus) n += b == m ? 1 : 0;
    return n;
}

uint32_t FacadeConfHostIp(const std::string& dotted) {
    in_addr a{};
    inet_pton(AF_INET, dotted.c_str(), &a);
    return ntohl(a.s_addr);
}

// The fixture joins three things: the facade under test, the session behind it and the simulated
// terminal process. A test acts through m_facade, pumps until the expected message ids are
// recorded, and reads from m_peer what the terminal received. SetUp only opens the session; a test
// that needs the terminal calls Login with its own address.
class FacadeConfTest : public ::testing::Test, protected apptest::TerminalSession {
protected:
    void SetUp() override {
        {
            // Cleared before Open, so that ids left by the previous test are not counted and a
            // post made while opening is not lost.
            std::lock_guard<std::mutex> lock(g_facadeConf_lock);
            g_facadeConf_bus.clear();
        }
        Open(FacadeConfRecordBusPost);
    }
    void TearDown() override { Close(); }

    // Starts the terminal (room "Board", instance 4), logs in and chooses the instance.
    void Login(const std::string& ip, const std::string& room = "Board") {
        // The instance given here and the one passed to LoginIns below must stay the same number.
        // It is also the "4 " that starts the payloads the tests expect from NextCmd.
        StartTerminal(ip, {"--room", room, "--room-ins", "4"});
        ASSERT_EQ(m_facade->Connect(FacadeConfHostIp(ip), L"admin", L"admin123"), 0);
        // Connect returning 0 is not yet a login, so the list notification is awaited before the
        // connect threads are joined and an instance is chosen.
        ASSERT_TRUE(PumpUntil([] { return BusCount(UI_ZV_LIST_NTY) > 0; }));
        m_facade->JoinConnectThreads();
        ASSERT_EQ(m_session->LoginIns(4), 0);
        // Login is complete only after three screen state posts. Waiting for all of them lets the
        // tests query screens at once. The comparison is exact, so a terminal that reports a
        // different number of screens needs a new number here.
        ASSERT_TRUE(PumpUntil([] { return BusCount(UI_SCREEN_STATE_NTY) == 3; }));
    }
    // Returns what follows the event number on the terminal's next "CMD" line for that event, or
    // "(none)" if none is read before the deadline. For event 123 the line "CMD 123 4 0a" gives "4
    // 0a"; the space ending the prefix keeps event 12 from matching it. Calls move forward through
    // the terminal's output, so ask for commands in the order they were sent.
    std::string NextCmd(uint16_t ev) {
        const std::string prefix = "CMD " + std::to_string(ev) + " ";
        const std::string line = m_peer->ReadUntil(prefix, zel_test::kDeadlineMs);
        return line.empty() ? "(none)" : line.substr(prefix.size());
    }

    // Built with the fixture, before SetUp, and destroyed after TearDown, so the 40 seconds have
    // to cover opening, login, the test body and closing.
    win32_test::Watchdog m_watchdog{std::chrono::seconds(40)};
};

TEST_F(FacadeConfTest, BindsBothConferenceControllersToZelCommon) {
    ASSERT_NE(m_facade->GetConfCtrlIF(), nullptr);
    ASSERT_NE(m_facade->GetQemConfCtrlIF(), nullptr);
    EXPECT_EQ(m_facade->GetConfCtrlIF()->m_hNotifyWnd, m_facade->GetWnd());
    EXPECT_EQ(m_facade->GetQemConfCtrlIF()->m_hNotifyWnd, m_facade->GetWnd());
    // Not in a call: the idle state, no conference, nobody chairs.
    TWQDovConfStatus status;
    m_facade->GetConfStatus(status);
    EXPECT_EQ(status.wConfID, 0xFFFF);
    // A null argument asks only for the number of conferences, which later tests use as a cheap
    // check.
    EXPECT_EQ(m_facade->GetQemConfInfo(nullptr), 0u);
    EXPECT_FALSE(m_facade->IsChair());
    // The room devices too; no self-inspection result yet.
    ASSERT_NE(m_facade->GetCenterCtrlIF(), nullptr);
    EXPECT_EQ(m_facade->GetCenterCtrlIF()->m_hNotifyWnd, m_facade->GetWnd());
    TWQSelfInspectionInfo info{};
    // Seeded with a value other than 0, so that the 0 expected below proves the call wrote the
    // structure.
    info.m_bHaveError = 7;
    EXPECT_TRUE(m_facade->GetSelfInspectionInfo(info));
    EXPECT_EQ(info.m_bHaveError, 0);
}

TEST_F(FacadeConfTest, ScreensCallsAndTheChairThroughTheFacade) {
    Login("127.0.63.160");
    TScreenPosInfo screen{};
    // Screens are indexed from 0 but named from 1, so index 1 is "Screen 2". Index 7 lies beyond
    // the screens the terminal reported and gives an error code.
    ASSERT_EQ(m_facade->GetScreenInfo(1, screen), 0);
    EXPECT_EQ(screen.m_byScreenIndx, 1);
    EXPECT_STREQ(screen.m_achScreenName, "Screen 2");
    EXPECT_EQ(m_facade->GetScreenInfo(7, screen), ZEL_ERR_NO_SCREEN);

    // A conference of two rooms: connected once, rooms listed, the own room chairs.
    TZvAddr a{}, b{};
    std::strcpy(a.achAlias, "Room A");
    std::strcpy(b.achAlias, "Room B");
    ASSERT_EQ(m_facade->StartAdhocConf({a, b}), 0);
    EXPECT_EQ(NextCmd(qvxev::ev_WqpMakeCall_Cmd).substr(0, 2), "4 ");
    ASSERT_TRUE(PumpUntil([] { return BusCount(UI_CHAIR_CONF_INFO_NTY) == 1; }));
    // Checked after the chair information has arrived, so a second state post made on the way
    // there would show up as a count of 2.
    EXPECT_EQ(BusCount(UI_CONF_STATE_NTY), 1u);
    TQemConfInfo conf;
    ASSERT_EQ(m_facade->GetQemConfInfo(&conf), 1u);
    // The own room is listed along with the two that were called, which makes three; the last one
    // called is the last entry.
    ASSERT_EQ(conf.m_vecDovList.size(), 3u);
    EXPECT_STREQ(conf.m_vecDovList[2].m_achRoomName, "Room B");
    EXPECT_TRUE(m_facade->IsChair());

    // Inviting rooms: one command per room of the list, none without a conference.
    TInviteDovListReq req{};
    req.wConfID = conf.m_wConfID;
    // The count tells how many entries of the fixed list are filled in, and so how many commands
    // follow.
    req.tList.m_wNum = 2;
    std::strcpy(req.tList.m_tDovList[0].m_tEpAddr.m_tAlias.m_abyAlias, "Guest 1");
    std::strcpy(req.tList.m_tDovList[1].m_tEpAddr.m_tAlias.m_abyAlias, "Guest 2");
    EXPECT_EQ(m_facade->InviteDovList(req), 0);
    // Read twice because each call takes one further line: the second would give "(none)" if both
    // guests went out in a single command.
    EXPECT_NE(NextCmd(qvxev::ev_WqpInviteDovByAlias_Cmd), "(none)");
    EXPECT_NE(NextCmd(qvxev::ev_WqpInviteDovByAlias_Cmd), "(none)");
    // One indication is awaited per guest, and the conference must still be there afterwards: a
    // guest dropping out does not end it.
    ASSERT_TRUE(PumpUntil([this] {
        return m_facade->GetQemConfInfo(nullptr) == 1 && BusCount(UI_CALL_OFF_DOV_IND) == 2;
    }));
    // 0xFFFF is the id that stands for no conference, the same value GetConfStatus reports when
    // idle.
    req.wConfID = 0xFFFF;
    EXPECT_EQ(m_facade->InviteDovList(req), ZEL_ERR_NO_SESSION);

    // Mute and quiet go to the terminal and come back as the room's state.
    EXPECT_EQ(m_facade->SetMute(1), 0);
    // A return of 0 means only that the command was sent. The getter changes once the terminal's
    // answer has been handled, so the test has to pump before it reads.
    ASSERT_TRUE(PumpUntil([this] { return m_facade->IsMute() == 1; }));
    EXPECT_EQ(m_facade->SetDual(1), 0);
    ASSERT_TRUE(PumpUntil([this] { return m_facade->IsDual() == 1; }));
    EXPECT_EQ(m_facade->ViewLocalPIP(1), 0);
    ASSERT_TRUE(PumpUntil([this] { return m_facade->IsViewLocalPIP() == 1; }));
    TWqConfRollCallInfo roll;
    // Succeeds even when no roll call is under way; the caller tells that from the id 0xFFFF, not
    // from the return value.
    EXPECT_EQ(m_facade->GetRollCallInfo(roll), 0);
    EXPECT_EQ(roll.m_wConfID, 0xFFFF);
}

TEST_F(FacadeConfTest, AChairNameOfAnotherRoomIsNotTheChair) {
    Login("127.0.63.161");
    TMakeCallReq req{2, "Room A"};
    ASSERT_EQ(m_facade->MakeCall(req), 0);
    ASSERT_TRUE(PumpUntil([] { return BusCount(UI_CONF_STATE_NTY) == 1; }));
    // The call does count as a conference, so IsChair may not conclude from a conference being
    // present that the console chairs it.
    EXPECT_EQ(m_facade->GetQemConfInfo(nullptr), 1u);
    EXPECT_FALSE(m_facade->IsChair());  // point to point: no chair information
}

// A room without a name: the empty chair name names nobody, but the terminal's record of the
// own room (found by its E164 number) says it chairs the conference it made.
TEST_F(FacadeConfTest, AnEmptyChairNameIsNobodyEvenForARoomWithoutAName) {
    Login("127.0.63.163", "");
    ASSERT_EQ(m_facade->StartAdhocConf({TZvAddr{}}), 0);
    ASSERT_TRUE(PumpUntil([] { return BusCount(UI_CHAIR_CONF_INFO_NTY) == 1; }));
    TQemConfInfo conf;
    ASSERT_EQ(m_facade->GetQemConfInfo(&conf), 1u);
    EXPECT_STREQ(conf.m_tChairAlias.m_abyAlias, "");
    // Looks up the console's own entry in the conference's room list. It is checked for null
    // because the entry is copied below.
    const TDovInfo* own = m_facade->FindOwnRoom(conf);
    ASSERT_NE(own, nullptr);
    // Clearing the chair mark on a copy leaves only the name comparison to decide. Both names are
    // empty here, and two empty names must not count as a match, while the untouched record still
    // makes IsChair true.
    TDovInfo unmarked = *own;
    unmarked.m_bIsChair = 0;
    EXPECT_FALSE(conf.IsChairRoom(unmarked));
    EXPECT_TRUE(m_facade->IsChair());
}

// The configuration forwards: the terminal's reports, the own room's name for the ad-hoc
// conference and the chair, changes sent with the console as their origin.
TEST_F(FacadeConfTest, ConfigurationForwardsAndTheOwnRoomName) {
    ASSERT_NE(m_facade->GetConfigIF(), nullptr);
    EXPECT_EQ(m_facade->GetConfigIF()->m_hNotifyWnd, m_facade->GetWnd());
    Login("127.0.63.201");
    // The five VGA entries serve as the sign that the configuration reports have come in; the
    // getters below read stored values and do not wait.
    ASSERT_TRUE(
        PumpUntil([this] { return m_facade->GetConfigIF()->GetVgaInfoList().size() == 5; }));
    TWQDovInfo dov{};
    ASSERT_EQ(m_facade->GetDovInfo(dov), 0);
    EXPECT_STREQ(dov.m_achRoomName, "Board");
    TWQEthnetInfo eth{};
    ASSERT_EQ(m_facade->GetEthnetInfo(eth), 0);
    // Compared as bytes because the address is held in network order, 10 first, whatever the byte
    // order of the host.
    const uint8_t ip[4] = {10, 1, 2, 3};
    EXPECT_EQ(std::memcmp(&eth.dwIP, ip, 4), 0);
    TWQSipRegistrarCfg sip{};
    ASSERT_EQ(m_facade->GetSipRegCfg(sip), 0);
    EXPECT_EQ(sip.wRegPort, 5060);
    TWQGKCfg gk{};
    ASSERT_EQ(m_facade->GetGkCfg(gk), 0);
    EXPECT_EQ(gk.bUsed, 0);
    // The new value is read back without pumping, so it has to be stored by the time the setter
    // returns, unlike the mute state, which waits for the terminal.
    ASSERT_EQ(m_facade->SetPanCamOpen(1, 1), 0);
    EXPECT_EQ(m_facade->GetPanCamOpen(), 1u);

    // The room is renamed from the console: origin 0; the terminal confirms.
    std::strcpy(dov.m_achRoomName, "Renamed");
    ASSERT_EQ(m_facade->SetDovInfo(dov, static_cast<EmWqIpNameNatSyn>(0)), 0);
    const std::string sent = NextCmd(qvxev::ev_ZvCfgDovInfo_Cmd);
    // The payload is "4 ", then two hex digits for each byte of the structure, then the origin
    // byte. The size is asserted first because substr throws when its start lies past the end of
    // the string.
    ASSERT_GE(sent.size(), 2 + 2 * sizeof(TWQDovInfo) + 2);
    EXPECT_EQ(sent.substr(2 + 2 * sizeof(TWQDovInfo), 2), "00");
    // The rename must be confirmed before the conference is started, since the conference takes
    // its name from the stored room name.
    ASSERT_TRUE(PumpUntil([this] {
        TWQDovInfo now{};
        return m_facade->GetDovInfo(now) == 0 && std::strcmp(now.m_achRoomName, "Renamed") == 0;
    }));
    // The ad-hoc conference is named after the configured room; the terminal lists the room by
    // the name it logged in as, but the room is told by its E164 number: renamed or not, the
    // console chairs the conference it made.
    TZvAddr a{};
    std::strcpy(a.achAlias, "Room A");
    ASSERT_EQ(m_facade->StartAdhocConf({a}), 0);
    TWQDialParam expected;
    // Builds the expected parameters with the facade's own builder, from the new name, the same
    // room list and the same diagnostics controller. This checks which inputs the facade passes
    // on; the resulting fields are checked one by one in the diagnostics test.
    CCommonInterface::BuildAdhocConf("Renamed", {a}, expected, m_facade->GetPortDiagCtrlIF());
    EXPECT_EQ(NextCmd(qvxev::ev_WqpMakeCall_Cmd), "4 " + ToHex(&expected, sizeof expected));
    ASSERT_TRUE(PumpUntil([] { return BusCount(UI_CHAIR_CONF_INFO_NTY) == 1; }));
    EXPECT_TRUE(m_facade->IsChair());
}

// The diagnostics forwards, and the ad-hoc conference built from the terminal's call server
// and preferred settings, field by field (terminal on 127.0.23.40).
TEST_F(FacadeConfTest, DiagnosticsForwardsAndTheAdhocConferenceSettings) {
    CZelPortDiagCtrlIF* diag = m_facade->GetPortDiagCtrlIF();
    ASSERT_NE(diag, nullptr);
    EXPECT_EQ(diag->m_hNotifyWnd, m_facade->GetWnd());
    Login("127.0.23.40");
    // The FTP service is the terminal's last report.
    ASSERT_TRUE(PumpUntil([diag] {
        TWQFtpInfo ftp{};
        return std::string(diag->GetFtpInfo(ftp).achUserName) == "ftpadmin";
    }));
    TWqEncryptKey key;
    ASSERT_EQ(m_facade->GetEncryptInfo(key), 0);
    EXPECT_EQ(key.byLen, 16);
    // Changes the reported length from 16 to 8, so that the command can match only if the new
    // structure was sent and not the stored one.
    TWqEncryptKey changed = key;
    changed.byLen = 8;
    ASSERT_EQ(m_facade->SetEncryptInfo(changed), 0);
    EXPECT_EQ(NextCmd(qvxev::ev_wqpSetEncryptInfo_Cmd), "4 " + ToHex(&changed, sizeof changed));
    TWQLogo logo{};
    // From here on each request is a zeroed structure with a few fields set, and the terminal must
    // receive it byte for byte, so a field lost or moved on the way changes the hex text.
    logo.byIndex = 1;
    logo.tLogoInfo.bIsShowLogo = 1;
    ASSERT_EQ(m_facade->ShowLogo(logo), 0);
    EXPECT_EQ(NextCmd(qvxev::ev_ZvIsShowLogo_Cmd), "4 " + ToHex(&logo, sizeof logo));
    TWQBanner banner{};
    banner.byIndex = 2;
    ASSERT_EQ(m_facade->ShowBanner(banner), 0);
    EXPECT_EQ(NextCmd(qvxev::ev_ZvIsShowBanner_Cmd), "4 " + ToHex(&banner, sizeof banner));
    TWqPasswordUpdateInfo pwd{};
    pwd.m_bOpen = 1;
    pwd.m_emUpdateFrequency = static_cast<EmUpdateFrequency>(2);
    ASSERT_EQ(m_facade->UpdateNuboPassword(pwd), 0);
    EXPECT_EQ(NextCmd(qvxev::ev_ZvNuboPasswordUpdate_Cmd), "4 " + ToHex(&pwd, sizeof pwd));

    TZvAddr a{};
    std::strcpy(a.achAlias, "Room A");
    ASSERT_EQ(m_facade->StartAdhocConf({a}), 0);
    const std::string sent = NextCmd(qvxev::ev_WqpMakeCall_Cmd);
    // Two characters for "4 " and two hex digits per byte. Asserting the exact size guarantees
    // that the decoded vector holds as many bytes as the memcpy below reads.
    ASSERT_EQ(sent.size(), 2 + 2 * sizeof(TWQDialParam));
    TWQDialParam p;
    const std::vector<uint8_t> bytes = FromHex(sent.substr(2));
    std::memcpy(static_cast<void*>(&p), bytes.data(), sizeof p);
    const uint8_t server[4] = {10, 1, 2, 50};
    // The call goes to the address of the call server and not to the room; the bytes are in
    // network order, 10.1.2.50.
    EXPECT_EQ(std::memcmp(&p.tCalledAddr.dwIP, server, 4), 0);
    const TWQConfBaseInfo& c = p.tConfInfo;
    EXPECT_EQ(c.emWqVideoFormat, 4);
    EXPECT_EQ(c.emWqAudioFormat, emWQAMpegAACLD);
    // The terminal's preferred formats: 1080P at 30 fps for both streams.
    EXPECT_EQ(c.emWqResolution, 13);
    EXPECT_EQ(c.byPriVidFps, 30);
    EXPECT_EQ(c.emWqSecVidRes, 13);
    EXPECT_EQ(c.bySecVidFps, 30);
    EXPECT_EQ(c.emPriVideoQualityLevel, 1);
    EXPECT_EQ(c.emDualVideoQualityLevel, 1);
    EXPECT_EQ(c.wCallRate, 2048);
    EXPECT_EQ(c.wDualCallRate, 1024);
    EXPECT_EQ(c.tPollInfo.bIsPoll, 1);
    EXPECT_EQ(c.tPollInfo.wPollExpire, 20);
    EXPECT_EQ(c.tConfAudMixInfo.m_atAuxMixList.m_bAudMixOn, 1);
    EXPECT_EQ(c.tConfAudMixInfo.m_atAuxMixList.m_awList[0], 0);
    // Only the first of the four slots is filled, with 0; the remaining three must hold 0xFFFF,
    // because a 0 left there would read like the first entry.
    for (size_t i = 1; i < 4; ++i) EXPECT_EQ(c.tConfAudMixInfo.m_atAuxMixList.m_awList[i], 0xFFFF);
    // The configured room name followed by a fixed suffix of ten bytes. They are written as
    // escapes so that the comparison does not depend on the encoding of the source file.
    EXPECT_STREQ(c.achConfName, "Board\xB5\xC4\xC1\xD9\xCA\xB1\xBB\xE1\xD2\xE9");
}

// The media forwards: the far-end camera of the selected room, a TV-wall play answered
// through the bus, the cloud view's address and port.
TEST_F(FacadeConfTest, MediaForwardsReachTheTerminalAndTheirAnswersThePages) {
    Login("127.0.22.90");
    const TConfEpID target{7, 3};
    // Selecting the source comes first: the camera forwards take no target themselves, yet each
    // command below must carry this one ahead of its own arguments.
    ASSERT_EQ(m_facade->GetQemConfCtrlIF()->SelectFeccVidSrc(&target), 0);
    const std::string ep = ToHex(&target, sizeof target);
    // Gives the hex text of two 32-bit values as they lie in memory, the form in which both enum
    // arguments travel. On a little-endian host (2, 0) becomes 02000000 followed by 00000000.
    const auto args = [](int32_t a, int32_t b) {
        int32_t v[2] = {a, b};
        return ToHex(v, sizeof v);
    };
    EXPECT_EQ(m_facade->FeccCamPT(static_cast<EmDirection>(1), static_cast<EmZvAction>(1)), 0);
    EXPECT_EQ(NextCmd(qvxev::ev_Zv_FeccCamPT_Cmd), "4 " + ep + args(1, 1));
    EXPECT_EQ(m_facade->FeccCamZoom(static_cast<EmZoom>(2), static_cast<EmZvAction>(0)), 0);
    EXPECT_EQ(NextCmd(qvxev::ev_Zv_FeccCamZoom_Cmd), "4 " + ep + args(2, 0));
    EXPECT_EQ(
        m_facade->FeccCamBackLight(static_cast<EmPanCamBright>(1), static_cast<EmZvAction>(1)), 0);
    EXPECT_EQ(NextCmd(qvxev::ev_Zv_FeccCamBackLight_Cmd), "4 " + ep + args(1, 1));
    EXPECT_EQ(m_facade->FeccCamFocus(static_cast<EmFocus>(2), static_cast<EmZvAction>(1)), 0);
    EXPECT_EQ(NextCmd(qvxev::ev_Zv_FeccCamFocus_Cmd), "4 " + ep + args(2, 1));

    TWqPvkPlayReq play;
    // The whole structure is compared as hex, so every byte has to be defined, including the
    // unused tail of the alias and any padding.
    std::memset(&play, 0, sizeof play);
    play.m_wIndex = 5;
    play.m_bySubIndex = 2;
    std::strcpy(play.m_achAlias, "Room B");
    EXPECT_EQ(m_facade->StartPvkPlay(&play), 0);
    EXPECT_EQ(NextCmd(qvxev::ev_WqDOV_QAL_PvkPlay_Req), "4 " + ToHex(&play, sizeof play));
    ASSERT_TRUE(PumpUntil([] { return BusCount(UI_PVK_PLAY_IND) == 1; }));

    // The view index 2 is the key under which the address and port are asked for below, once the
    // notification says they have arrived.
    ASSERT_EQ(
        m_facade->GetQemConfCtrlIF()->SelectCloudView(2, 1, static_cast<EmWqCodecComponent>(0)), 0);
    ASSERT_TRUE(PumpUntil([] { return BusCount(UI_CLOUD_SEL_VIEW_IP_PORT_NTY) == 1; }));
    TCloudAVPort port{};
    ASSERT_EQ(m_facade->GetCloudAVPort(2, port), 0);
    const uint8_t ip[4] = {127, 0, 22, 12};
    EXPECT_EQ(std::memcmp(&port.m_dwIP, ip, 4), 0);
    EXPECT_EQ(port.m_dwPort, 7004u);
    // Seeded to show what happens for a view that has no address: the call still returns 0 and
    // leaves the caller's structure as it was, so the port stays 2.
    TCloudAVPort other{1, 2};
    ASSERT_EQ(m_facade->GetCloudAVPort(3, other), 0);
    EXPECT_EQ(other.m_dwPort, 2u);
}

// A facade that was never opened has no controllers, so this test uses no fixture and no terminal.
// Each forward must check for its controller before anything else: the null play request must not
// be read, and the port structure must keep its values.
TEST(FacadeMediaAlone, MediaForwardsAnswer27501WithoutTheController) {
    CCommonInterface facade;
    EXPECT_EQ(facade.FeccCamPT(static_cast<EmDirection>(1), static_cast<EmZvAction>(1)),
              ZEL_ERR_NO_SESSION);
    EXPECT_EQ(facade.FeccCamZoom(static_cast<EmZoom>(1), static_cast<EmZvAction>(1)),
              ZEL_ERR_NO_SESSION);
    EXPECT_EQ(facade.FeccCamBackLight(static_cast<EmPanCamBright>(1), static_cast<EmZvAction>(1)),
              ZEL_ERR_NO_SESSION);
    EXPECT_EQ(facade.FeccCamFocus(static_cast<EmFocus>(1), static_cast<EmZvAction>(1)),
              ZEL_ERR_NO_SESSION);
    EXPECT_EQ(facade.StartPvkPlay(nullptr), ZEL_ERR_NO_SESSION);
    TCloudAVPort port{1, 2};
    EXPECT_EQ(facade.GetCloudAVPort(0, port), ZEL_ERR_NO_SESSION);
    EXPECT_EQ(port.m_dwPort, 2u);
}

// The real message box, asked while the facade places a call: it closes when the call
// connects.
class FacadeBoxTest : public FacadeConfTest {
protected:
    static constexpr win32::UINT kMsgCall = win32::WM_APP + 7;

    // The order matters: the frame and the bus exist before the session opens, and the post
    // function is replaced before any test logs in, so that nothing the terminal sends misses the
    // bus. s_self is set before the windows whose procedures use it.
    void SetUp() override {
        apptest::StartAppFrame();
        m_bus = new CZelMsgManager;
        CUIDataMgr::GetInstance()->m_bPcVersion = 1;
        FacadeConfTest::SetUp();
        m_ui.m_post = &ToBus;
        SetMessageBoxSession(m_facade.get());
        s_self = this;
        m_hCaller = apptest::CreateHelperWindow(L"FacadeBoxCaller", &CallProc);
        m_hReader = apptest::CreateHelperWindow(L"FacadeBoxReader", &ReadBoxProc);
    }
    void TearDown() override {
        // Messages still queued are delivered while the bus, the session and the windows exist.
        // The boxes then let go of the session before the base class closes it, and the bus is
        // deleted only after that, when the session no longer posts to it.
        win32::PumpUntilIdle();
        SetMessageBoxSession(nullptr);
        win32::DestroyWindow(m_hCaller);
        win32::DestroyWindow(m_hReader);
        FacadeConfTest::TearDown();
        delete m_bus;
        apptest::EndAppFrame();
    }
    // Records first and then hands the message to the interface, so BusCount works here as in the
    // base fixture.
    static void ToBus(uint32_t m, win32::WPARAM w, win32::LPARAM l) {
        FacadeConfRecordBusPost(m, w, l);
        PostUIMsg(m, w, l);
    }
    // Places the call from inside the box's modal loop.
    static win32::LRESULT CallProc(win32::HWND h, win32::UINT m, win32::WPARAM w, win32::LPARAM l) {
        if (m != kMsgCall) return win32::DefWindowProc(h, m, w, l);
        TMakeCallReq req{2, "Room A"};
        s_self->m_nCallResult = s_self->m_facade->MakeCall(req);
        return 0;
    }

    // Reads the self-inspection box's four labels from inside its modal loop, then closes it.
    static constexpr win32::UINT kMsgReadBox = win32::WM_APP + 8;
    // Tries again by posting itself the same message until the box is open. The new message is
    // posted after the pump has returned, so each turn makes one attempt and the modal loop can go
    // on opening the box in between.
    static win32::LRESULT ReadBoxProc(win32::HWND h, win32::UINT m, win32::WPARAM w,
                                      win32::LPARAM l) {
        if (m != kMsgReadBox) return win32::DefWindowProc(h, m, w, l);
        win32::PumpUntilIdle();  // the box fills its labels first
        AppFrame::CAppWindow* box =
            AppFrame::IWindowManager::GetInstance()->GetWindow(L"MessageBoxDlg");
        if (box == nullptr || !IsMessageBoxOpen()) {
            win32::PostMessage(h, kMsgReadBox, 0, 0);  // not open yet: the next turn
            return 0;
        }
        DuiLib::CPaintManagerUI* pm = &box->GetPaintManager();
        const wchar_t* names[] = {L"LabMainVideo1", L"LabMainVideo2", L"LabMainVideo3",
                                  L"LabDoubleVideo"};
        for (int i = 0; i < 4; ++i) {
            // Texts and colours are copied out now, since the box is closed by the time the test
            // compares them.
            s_self->m_astrTexts[i] = AppFrame::GetControlText(pm, names[i]);
            auto* label = dynamic_cast<DuiLib::CLabelUI*>(AppFrame::FindControl(pm, names[i]));
            // A control that is missing or is not a label gives 0, which equals neither of the
            // expected colours, so the test fails on it instead of crashing.
            s_self->m_adwColors[i] = label != nullptr ? label->GetTextColor() : 0;
        }
        // The click ends the modal loop; without it ShowSelfInspectionBox would not return to the
        // test.
        zel_test::Notify(*pm, AppFrame::FindControl(pm, L"BtnOk2"), L"click");
        return 0;
    }

    // Window procedures are plain functions without a fixture pointer, so they reach the running
    // test through this.
    static inline FacadeBoxTest* s_self = nullptr;
    std::wstring m_astrTexts[4];
    uint32_t m_adwColors[4]{};
    CZelMsgManager* m_bus = nullptr;
    win32::HWND m_hCaller = nullptr;
    win32::HWND m_hReader = nullptr;
    // Starts at -1, so the 0 expected later also proves that the call was placed from inside the
    // box.
    int m_nCallResult = -1;
};

TEST_F(FacadeBoxTest, TheConferenceBoxClosesWhenTheCallConnects) {
    Login("127.0.63.162");
    // Posted, not sent: the message waits in the queue until the box runs its loop, so the call
    // cannot connect before there is a box to close.
    win32::PostMessage(m_hCaller, kMsgCall, 0, 0);
    // Blocks until the connection closes the box; false is the result for that ending.
    EXPECT_FALSE(ShowConfMessageBox(L"正在呼叫", true));
    EXPECT_EQ(m_nCallResult, 0);
    EXPECT_FALSE(IsMessageBoxOpen());
    TWQDovConfStatus status;
    m_facade->GetConfStatus(status);
    EXPECT_EQ(status.emState, em_CALL_CONNECTED);
}

// The self-inspection box with the real skin shows the sources the terminal reported.
TEST_F(FacadeBoxTest, TheSelfInspectionBoxShowsTheTerminalsSources) {
    Login("127.0.63.178");
    // The command counts the sources from 1 while the arrays count from 0: "missing 1,3" clears
    // entries 0 and 2, so entry 1 still has its source.
    ASSERT_TRUE(m_peer->Command("missing 1,3"));
    ASSERT_NE(m_facade->GetCenterCtrlIF(), nullptr);
    ASSERT_EQ(m_facade->GetCenterCtrlIF()->SetSelfInspection(0), 0);
    // The result must be stored before the box opens, as the box shows what the session already
    // holds.
    ASSERT_TRUE(PumpUntil([] { return BusCount(UI_SELF_INSPECTION_IND) == 1; }));
    TWQSelfInspectionInfo info{};
    ASSERT_TRUE(m_facade->GetSelfInspectionInfo(info));
    EXPECT_EQ(info.m_abHaveSrc[1], 1);
    // Queued ahead of the blocking call below, so that the box's own loop delivers it.
    win32::PostMessage(m_hReader, kMsgReadBox, 0, 0);
    ShowSelfInspectionBox();
    EXPECT_FALSE(IsMessageBoxOpen());
    const wchar_t* expected[] = {L"断开", L"连接", L"断开", L"连接"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(m_astrTexts[i], expected[i]);
        // Even entries are the missing sources 1 and 3 and are shown in red, odd ones in green.
        // The values are ARGB with an alpha of 0xCC.
        EXPECT_EQ(m_adwColors[i], i % 2 == 0 ? 0xCCCA1623u : 0xCC3AB02Au);
    }
}

}  // namespace
