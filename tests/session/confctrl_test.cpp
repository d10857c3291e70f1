// The two conference controllers against the simulated terminal (tests/peers/simterminal.py
// with sim_conference.py) over a real loopback node: every command as the terminal decodes
// it, every notice as the pages see it, the awaited speaker command on the virtual clock,
// the conference's rooms, the link break and the rules for what a peer may send.
// Each test's terminal listens on its own 127.0.0.<x> (130 to 159) and the terminal's port.
#include <ctime>
#include <functional>

#include "tests/session/conf_test_util.h"

namespace {

using namespace conftest;
using namespace qvxev;

// ---- commands ---------------------------------------------------------------------------

// What travels for a command sent without a body: the codec encodes the event's record from
// the zeroed send buffer.
std::string ZeroBody(size_t n) {
    // Two hex digits stand for one byte, so ZeroBody(2) is "0000". Rows that pass a null pointer
    // use it with the record's size, because a null argument still sends a full-length body.
    return Bytes().zeros(n).hex();
}

using ConfctrlCmdRow = CmdRowOf<CZelConfCtrlIF, CQemConfCtrlIF>;

// Only the fields set here differ from the Zeroed start, so the tails of both alias arrays stay
// zero. That matters because the MakeCall row compares the whole record byte for byte, not field
// by field.
TWQDialParam DialParam() {
    auto t = Zeroed<TWQDialParam>();
    t.emCallType = emWqInvite;
    t.emProtocol = emWqSIP;
    t.tCalledAddr.emType = emWqAlias;
    std::strcpy(t.tCalledAddr.achAlias, "Room A");
    t.tCalledAddr.wPort = 5060;
    t.tCallingAddr.wPort = 6000;
    t.byTerNum = 1;
    std::strcpy(t.atList[0].achAlias, "Room B");
    return t;
}
// The values are mostly different from each other so that a swapped field shows up in the hex. The
// notice rows reuse this record and rely on its numbers: screen 2 and m_bSel 1 are what the check
// of s[2] expects, so changing them here also breaks the selection notice.
TWQSelViewReq SelViewReq() {
    auto t = Zeroed<TWQSelViewReq>();
    t.m_bSel = 1;
    t.m_wConfID = 7;
    t.m_wEpID = 3;
    t.m_wScreenIndx = 2;
    t.m_wDstID = 9;
    t.m_wDstScrIndx = 1;
    return t;
}
// The four octets are copied in memory order, so Port(5, 7000) holds the bytes 7f 00 00 05
// whatever the byte order of the host. The port number is assigned as a plain integer and gets no
// such treatment.
TWQZvMediaTransPort Port(uint8_t last, uint16_t port) {
    auto t = Zeroed<TWQZvMediaTransPort>();
    const uint8_t ip[4] = {127, 0, 0, last};
    std::memcpy(&t.m_tRtpPort.m_dwIP, ip, 4);
    t.m_tRtpPort.m_wPort = port;
    return t;
}
// Conference 7, endpoint 3. Commands that address one endpoint expect just "0300", the second
// number as a little-endian u16; commands that address the conference as well expect the whole
// record.
const TConfEpID kEp{7, 3};
TWqCallAddr CallAddr() {
    auto t = Zeroed<TWqCallAddr>();
    std::strcpy(t.m_tAlias.m_abyAlias, "Guest room");
    return t;
}

// A started roll call of conference 7 over endpoints 3 and 4.
TWqConfRollCallInfo RollCall() {
    // m_wNum says how many entries of the list count, so it must match the two entries filled in
    // below. The notice rows copy this record and then set a result code or clear the start flag.
    auto t = Zeroed<TWqConfRollCallInfo>();
    t.m_wConfID = 7;
    t.m_bStart = 1;
    t.m_atRollCallMemList.m_wNum = 2;
    t.m_atRollCallMemList.m_awList[0] = 3;
    t.m_atRollCallMemList.m_awList[1] = 4;
    return t;
}

// Each row holds a name, the call, the event expected at the terminal and the expected body in
// hex, where "-" means no body. The lambdas capture records by value because the rows outlive this
// function's locals; a capture by reference would dangle. Every lambda receives both controllers
// and uses one, so a single table can serve the test with a terminal and the test without a
// session.
std::vector<ConfctrlCmdRow> ConfctrlCommandRows() {
    const TWQDialParam dial = DialParam();
    const TWQSelViewReq sel = SelViewReq();
    // The two addresses differ in both the last octet and the port, so a body with video and audio
    // in the wrong order cannot match.
    const TWQZvMediaTransPort video = Port(5, 7000), audio = Port(6, 7002);
    auto roll = RollCall();
    auto next = Zeroed<TWqRollCallNextEpInfo>();
    next.m_wConfID = 7;
    next.m_wCallTarget = 4;
    auto present = Zeroed<TWqRollCallPresentStateMsg>();
    present.m_wValidNum = 1;
    present.m_atEpState[0].m_wEpID = 3;
    present.m_atEpState[0].m_wEpState = 1;
    auto rollList = Zeroed<TWqUpdataRollCallList>();
    rollList.m_bAdd = 1;
    rollList.m_atRollCallMemList.m_wNum = 1;
    rollList.m_atRollCallMemList.m_awList[0] = 5;
    auto mix = Zeroed<TWqAudMixInfo>();
    mix.m_wConfId = 7;
    mix.m_tMixList.m_wNum = 1;
    mix.m_tMixList.m_awMixEp[0] = 3;
    mix.m_emMode = static_cast<EmAudMixMode>(1);
    auto mixList = Zeroed<TWqAudMixListCmd>();
    mixList.m_wConfId = 7;
    mixList.m_tList.m_wNum = 1;
    mixList.m_tList.m_awMixEp[0] = 4;
    auto aux = Zeroed<TConfAuxMixInfo>();
    aux.m_wConfID = 7;
    aux.m_bStart = 1;
    aux.m_atAuxMixList.m_awList[0] = 3;
    auto dis = Zeroed<TDiscussListOpr>();
    dis.m_wConfId = 7;
    dis.m_wNum = 1;
    dis.m_awEpId[0] = 3;
    const TWqCallAddr addr = CallAddr();
    auto cloud = Zeroed<WQCloudMsgSyn>();
    // SyncCloudMsg takes no arguments, so the whole body comes from the controller. The expected
    // record is zero except for this id, which names the hang-up command's event.
    cloud.m_MsgId = ev_WqpHangupConf_Cmd;
    auto vac = Zeroed<TConfAuxMixVacOpr>();
    // These three values mirror the arguments of the row's call, SetAudMixVac(7, 1, 2):
    // conference, switch, result code.
    vac.m_wConfID = 7;
    vac.m_bVacOn = 1;
    vac.m_wOprRet = 2;

    using C = CZelConfCtrlIF;
    using Q = CQemConfCtrlIF;
    // Numbers travel little-endian: volume 17 is 0x11 and gives "1100", 200 is 0xC8 and gives
    // "c800". SetPoll, SetDual and SetConfDual choose between two events by their flag, so each
    // has a start row and a stop row. With a null video address the audio record moves to the
    // front and 24 zero bytes, one record's length, follow it. ReqDualKeyFrame puts 0xFFFF before
    // its flag. ViewLocal(0x0102) is stored as 02 01, so the one byte that travels is 02.
    // SetConfMute with null sends eight zeros: four for the endpoint record and four for the flag,
    // even though the flag passed was 1.
    return {
        {"MakeCall", [dial](C& c, Q&) { return c.MakeCall(&dial); }, ev_WqpMakeCall_Cmd,
         RecHex(dial)},
        {"MakeCallNull", [](C& c, Q&) { return c.MakeCall(nullptr); }, ev_WqpMakeCall_Cmd,
         ZeroBody(sizeof(TWQDialParam))},
        {"HangUp", [](C& c, Q&) { return c.HangUp(); }, ev_WqpHangUp_Cmd, "-"},
        {"SetInnerSpeaker", [](C& c, Q&) { return c.SetInnerSpeaker(2); }, ev_ZvSetInnerSpeaker_Cmd,
         "02"},
        {"SetMute", [](C& c, Q&) { return c.SetMute(1); }, ev_wqpMute_Cmd, Bytes().i32(1).hex()},
        {"SetQuiet", [](C& c, Q&) { return c.SetQuiet(0); }, ev_wqpQuiet_Cmd, Bytes().i32(0).hex()},
        {"SetMicPower", [](C& c, Q&) { return c.SetMicPower(3, 1); }, ev_ZvSetMicPower_Cmd,
         Bytes().u8(3).i32(1).hex()},
        {"SetInputVolume", [](C& c, Q&) { return c.SetInputVolume(17); }, ev_wqpInputVolumeCmd,
         "1100"},
        {"SetOutputVolume", [](C& c, Q&) { return c.SetOutputVolume(200); }, ev_wqpOutputVolumeCmd,
         "c800"},
        {"SelView", [sel](C& c, Q&) { return c.SelView(sel); }, ev_Zv_SelView_Req, RecHex(sel)},
        {"CancelSingleView", [](C& c, Q&) { return c.CancelSingleView(1); },
         ev_ZvCancelSingleView_Cmd, "01"},
        {"SetPollStart", [](C& c, Q&) { return c.SetPoll(1); }, ev_ZvStartPoll_Cmd, "-"},
        {"SetPollStop", [](C& c, Q&) { return c.SetPoll(0); }, ev_ZvStopPoll_Cmd, "-"},
        {"UpdateRollCall", [roll](C& c, Q&) { return c.UpdateRollCall(roll); },
         evConfRollCallUpdate_Cmd, RecHex(roll)},
        {"RollCallNextEp", [next](C& c, Q&) { return c.RollCallNextEp(next); },
         evConfRollCallNextEp_Cmd, RecHex(next)},
        {"UpdateRollCallPresentState",
         [present](C& c, Q&) { return c.UpdateRollCallPresentState(present); },
         evwqRollUpdate_PresentState, RecHex(present)},
        {"UpdateRollCallList", [rollList](C& c, Q&) { return c.UpdateRollCallList(rollList); },
         evConfRollCallUpdataList_Cmd, RecHex(rollList)},
        {"SetAudMixMode", [mix](C& c, Q&) { return c.SetAudMixMode(mix); }, evConfAudMixMode_Cmd,
         RecHex(mix)},
        {"SetAudMixList", [mixList](C& c, Q&) { return c.SetAudMixList(mixList); },
         evConfAudMixList_Cmd, RecHex(mixList)},
        // The start and stop events carry no body: the flag the console writes stays behind.
        {"SetDualStart", [](C& c, Q&) { return c.SetDual(1); }, ev_WqpStartDual_Cmd, "-"},
        {"SetDualStop", [](C& c, Q&) { return c.SetDual(0); }, ev_WqpStopDual_Cmd, "-"},
        {"AddDualRcvAddr", [video, audio](C& c, Q&) { return c.AddDualRcvAddr(&video, &audio); },
         ev_WqpAddDualRcvAddr_Cmd, RecHex(video) + RecHex(audio)},
        {"AddDualRcvAddrAudioOnly", [audio](C& c, Q&) { return c.AddDualRcvAddr(nullptr, &audio); },
         ev_WqpAddDualRcvAddr_Cmd, RecHex(audio) + Bytes().zeros(24).hex()},
        {"ReqDualKeyFrame", [](C& c, Q&) { return c.ReqDualKeyFrame(1); },
         ev_WqpPadDualKeyFrame_Req, Bytes().u16(0xFFFF).i32(1).hex()},
        {"SelDualView", [](C& c, Q&) { return c.SelDualView(2); }, ev_WqpSelDualView_Cmd, "0200"},
        {"CancelSelDualView", [](C& c, Q&) { return c.CancelSelDualView(1); },
         ev_WqpCancelSelDualView_Cmd, "0100"},
        {"SetShowDual", [](C& c, Q&) { return c.SetShowDual(2, 1); }, ev_wqpSetShowDual_Cmd,
         Bytes().u8(2).i32(1).hex()},
        // The console writes a u16; the catalogue's body is its first byte.
        {"ViewLocal", [](C& c, Q&) { return c.ViewLocal(0x0102); }, ev_ZvViewLocal_Cmd, "02"},
        {"CancelViewLocal", [](C& c, Q&) { return c.CancelViewLocal(1); }, ev_ZvCancelViewLocal_Cmd,
         "01"},
        {"SelTVSView", [](C& c, Q&) { return c.SelTVSView(2); }, ev_ZvSelTVSView_Cmd, "02"},
        {"CancelSelTVSView", [](C& c, Q&) { return c.CancelSelTVSView(0); },
         ev_ZvCancelSelTVSView_Cmd, "00"},
        {"SetMixIsUsed", [](C& c, Q&) { return c.SetMixIsUsed(1); }, ev_ZvMixIsUsed_Cmd,
         Bytes().i32(1).hex()},
        {"ViewLocalPIP", [](C& c, Q&) { return c.ViewLocalPIP(1, 1); }, ev_ZvViewLocalPIP_Cmd,
         Bytes().u8(1).i32(1).hex()},
        {"InviteDovByAlias", [addr](C&, Q& q) { return q.InviteDovByAlias(&addr); },
         ev_WqpInviteDovByAlias_Cmd, RecHex(addr)},
        {"InviteDovByAliasNull", [](C&, Q& q) { return q.InviteDovByAlias(nullptr); },
         ev_WqpInviteDovByAlias_Cmd, ZeroBody(sizeof(TWqCallAddr))},
        {"InviteDovByEpId", [](C&, Q& q) { return q.InviteDovByEpId(&kEp); },
         ev_WqpInviteDovByEpId_Cmd, "0300"},
        {"HangupConf", [](C&, Q& q) { return q.HangupConf(); }, ev_WqpHangupConf_Cmd, "-"},
        {"SyncCloudMsg", [](C&, Q& q) { return q.SyncCloudMsg(); }, ev_WqCloud_Msg_Syn,
         RecHex(cloud)},
        {"HangupDov", [](C&, Q& q) { return q.HangupDov(&kEp); }, ev_WqpHangupDov_Cmd, "0300"},
        {"HangupDovNull", [](C&, Q& q) { return q.HangupDov(nullptr); }, ev_WqpHangupDov_Cmd,
         ZeroBody(2)},
        {"ApplySpeaker", [](C&, Q& q) { return q.ApplySpeaker(&kEp); }, ev_WqpConfApplySpeaker_Cmd,
         RecHex(kEp)},
        {"SetConfQuiet", [](C&, Q& q) { return q.SetConfQuiet(&kEp, 1); }, ev_WqpConfQuiet_Cmd,
         RecHex(kEp) + Bytes().i32(1).hex()},
        {"SetConfMute", [](C&, Q& q) { return q.SetConfMute(&kEp, 0); }, ev_WqpConfMute_Cmd,
         RecHex(kEp) + Bytes().i32(0).hex()},
        {"SetConfMuteNull", [](C&, Q& q) { return q.SetConfMute(nullptr, 1); }, ev_WqpConfMute_Cmd,
         ZeroBody(8)},
        {"SetConfDualStart", [](C&, Q& q) { return q.SetConfDual(&kEp, 1); },
         ev_WqpConfStartDual_Cmd, RecHex(kEp)},
        {"SetConfDualStop", [](C&, Q& q) { return q.SetConfDual(&kEp, 0); }, ev_WqpConfStopDual_Cmd,
         RecHex(kEp)},
        {"UpdateAudMix", [aux](C&, Q& q) { return q.UpdateAudMix(&aux); }, ev_WqpConfAMixUpdate_Cmd,
         RecHex(aux)},
        {"AudMixDisListOpr", [dis](C&, Q& q) { return q.AudMixDisListOpr(&dis); },
         ev_WqpAudMixDisListOpr_Cmd, RecHex(dis)},
        {"SetAudMixVac", [](C&, Q& q) { return q.SetAudMixVac(7, 1, 2); },
         ev_Zv_ConfAMixVacSwitch_Cmd, RecHex(vac)},
    };
}

// Runs the whole table over one login, so the rows share a session and reach the terminal in table
// order.
TEST_F(ConfTest, EveryCommandReachesTheTerminalAsTheCatalogueCarriesIt) {
    ASSERT_NO_FATAL_FAILURE(Login(130, {"--script", "/dev/null"}));
    PeerCmd("speaker withhold");  // the one awaited command stays pending: nothing else waits
    ExpectEveryCommand(ConfctrlCommandRows(), *m_confIf, *m_qemIf);
    // Local: the names go, the screens stay.
    EXPECT_EQ(m_confIf->ClearScreenNames(), 3);
    // This has to be an ASSERT: the next line indexes entry 1, which would be out of range in a
    // shorter list. The size of 3 also shows that clearing the names removed no screen.
    ASSERT_EQ(Conf().GetScreenList().size(), 3u);
    EXPECT_STREQ(Conf().GetScreenList()[1].m_achScreenName, "");
}

// The step that addresses a command to an instance the command names.
struct CInstanceProbe : CZelConfCtrl {
    using CZelConfCtrl::CZelConfCtrl;
    using CZelCtrl<CZelConfCtrlIF>::PostXmlTo;
};

// The table's commands leave the destination to the controller. Here the caller gives it, and the
// terminal must report that same number in front of the body.
TEST_F(ConfTest, ACommandMayNameItsDestinationInstance) {
    ASSERT_NO_FATAL_FAILURE(Login(134));
    // The probe's using-declaration makes PostXmlTo callable from the test. It is built on the
    // fixture's session, so its posts take the same link as the regular controllers' posts.
    CInstanceProbe probe(m_session);
    const int32_t on = 1;
    // Two different destinations are tried in turn, so a fixed instance in the header would fail
    // at least one pass.
    for (uint8_t inst : {255, 1}) {
        EXPECT_EQ(probe.PostXmlTo(inst, ev_wqpMute_Cmd, &on, sizeof on), 0);
        // NextCmd yields the instance in decimal, a space and the body in hex: "255 01000000" on
        // the first pass and "1 01000000" on the second. std::to_string takes the uint8_t as an
        // int, so it prints a number and not a character.
        EXPECT_EQ(NextCmd(ev_wqpMute_Cmd), std::to_string(inst) + " " + Bytes().i32(1).hex());
    }
    // Without a session the error must come back before anything is dereferenced, for the call
    // with an explicit instance just as for the ordinary commands.
    CInstanceProbe alone(nullptr);
    EXPECT_EQ(alone.PostXmlTo(1, ev_wqpMute_Cmd, &on, sizeof on), ZEL_ERR_NO_SESSION);
}

// Replays the command table on controllers built with a null session. A new command added to the
// table is therefore covered here too, with no extra line.
TEST(ConfCtrlNoSession, EveryCommandAnswers27501AndSendsNothing) {
    CZelConfCtrl conf(nullptr);
    CQemConfCtrl qem(nullptr);
    ExpectEveryCallAnswers(ConfctrlCommandRows(), ZEL_ERR_NO_SESSION, conf, qem);
    // DelDualRcvAddr has no row in the table, so it is checked by hand here. The failure test
    // below shows that it makes two posts.
    EXPECT_EQ(conf.DelDualRcvAddr(), ZEL_ERR_NO_SESSION);
    // The two CheckSession stubs report whether a session exists, not whether the link is up: they
    // fail here on null, while CheckSessionStub returns 0 on the unconnected session of
    // CommandsWithoutALinkReturnThePostFailure.
    EXPECT_EQ(qem.CheckSessionStub(0), ZEL_ERR_NO_SESSION);
    EXPECT_EQ(qem.CheckSessionStub5(0), ZEL_ERR_NO_SESSION);
    // ZeroStub answers 0 even with a null session, unlike the calls above it.
    EXPECT_EQ(qem.ZeroStub(0), 0);
}

// A session whose posts fail with the codes given, one per post, then succeed.
struct CFailingSession : CDovSession {
    // Overrides the session's post, so a controller obtained from this session gets its return
    // code from the list and nothing goes to a link. One code is used up per call, in order.
    uint16_t PostMsg(bool) override {
        // This check must come first, since front() on an empty vector is undefined. It also makes
        // posts beyond the listed codes succeed.
        if (m_codes.empty()) return 0;
        const uint16_t code = m_codes.front();
        m_codes.erase(m_codes.begin());
        return code;
    }
    // Pending return codes, next one first. A test can also read it afterwards as a post counter:
    // the list is empty only if at least as many posts were made as codes were given.
    std::vector<uint16_t> m_codes;
};

TEST(ConfCtrlPostFailures, TheFirstFailureOfATwoPartCommandIsReported) {
    CFailingSession session;
    CZelConfCtrlIF* conf = nullptr;
    CQemConfCtrlIF* qem = nullptr;
    // The controllers are fetched from the session and not built apart, so that their posts run
    // through the PostMsg override.
    ASSERT_EQ(session.GetConfCtrlIF(conf), 0);
    ASSERT_EQ(session.GetQemConfCtrlIF(qem), 0);
    // The first post returns 7 and the second 0. The result must stay 7, so the later success may
    // not overwrite the earlier error, and the emptied list proves that the second post was made
    // despite the failure.
    session.m_codes = {7, 0};
    EXPECT_EQ(conf->DelDualRcvAddr(), 7);  // the audio handle still went out
    EXPECT_TRUE(session.m_codes.empty());
    // The reverse case: the first post succeeds and the second returns 9, which must be reported.
    // Returning only the first result would give 0 here.
    session.m_codes = {0, 9};
    EXPECT_EQ(conf->DelDualRcvAddr(), 9);
    // A command with a single post hands the code through unchanged.
    session.m_codes = {11};
    EXPECT_EQ(qem->InviteDovByEpId(&kEp), 11);
}

// There is no Login here, so the session exists but has no connection. The checks ask only for a
// nonzero result and do not fix the code.
TEST_F(ConfTest, CommandsWithoutALinkReturnThePostFailure) {
    // Not connected: the post fails, and the code reaches the caller.
    EXPECT_NE(m_qemIf->InviteDovByEpId(&kEp), 0);
    EXPECT_NE(m_confIf->DelDualRcvAddr(), 0);
    EXPECT_NE(m_confIf->HangUp(), 0);
    // The session object is there, so this check passes even though every post above it failed.
    EXPECT_EQ(m_qemIf->CheckSessionStub(0), 0);
}

// ---- notices ----------------------------------------------------------------------------

struct ConfctrlNoticeRow {
    const char* name;
    // Event number under which the terminal sends the notice.
    uint16_t wEvent;
    // Body in hex without the instance prefix; "-" means no body.
    std::string hex;
    // Instance the notice claims to come from. Most rows use kInst, the terminal's own; the volume
    // and inner speaker rows with other values expect the stored value to stay and no UI message,
    // while Quiet from instance 9 is still accepted.
    int inst;
    win32::UINT ui;  // 0: no UI message
    // Expected first parameter of the UI message. Rows use -1 where it is not a fixed number, such
    // as the record pointer of UI_SEL_VIEW_IND, which
    // PointersInUiMessagesShowControllerCopiesThatLiveOn checks.
    int64_t w;
    // Expected second parameter of the UI message.
    int64_t l;
    // Runs once the row's notice has been handled. It may be nullptr, so callers must test it
    // before the call. It sees everything earlier rows left behind, not just the effect of its own
    // notice.
    std::function<void(CZelConfCtrl&, CQemConfCtrl&)> after;  // getters afterwards
};

// The order of the rows is part of the test, because they run on one login and the state carries
// over. "MuteAgainIsSilent" is silent only because the row before it set the same value, and the
// screen name row expects three screens, so it must come before the selection notice that appends
// a fourth. Insert or move rows with that in mind.
std::vector<ConfctrlNoticeRow> ConfctrlNoticeRows() {
    auto status = Zeroed<TWQDovConfStatus>();
    status.emState = em_CALL_CONNECTED;
    status.wConfID = 9;
    std::strcpy(status.achConfName, "Weekly");
    status.m_emCallType = emCallType_Conf;
    auto selInd = Zeroed<TWQSelViewInd>();
    selInd.m_tSelView = SelViewReq();
    selInd.m_emRet = static_cast<EmViewRetReason>(3);
    // One notice covers three cases: an entry for a screen already in the list, an entry for a
    // screen that is new, and an entry without an endpoint. Only the first two may change the
    // list.
    auto selNty = Zeroed<TWQSelViewNtfy>();
    selNty.m_atSelView[0] = SelViewReq();  // screen 2, selected
    selNty.m_atSelView[1] = SelViewReq();
    selNty.m_atSelView[1].m_wScreenIndx = 0x0105;  // low byte 5
    selNty.m_atSelView[2] = SelViewReq();
    selNty.m_atSelView[2].m_wEpID = 0xFFFF;  // no endpoint: no update
    selNty.m_atSelView[2].m_wScreenIndx = 8;
    auto roll = RollCall();
    // In the failure row this code comes back as the second UI parameter, next to the start flag:
    // 1 and 5.
    roll.m_emRet = static_cast<EmRollCallRspRet>(5);
    // The stop record still carries both members and the result 5. The emptied roll call checked
    // later must therefore come from the controller reacting to the cleared flag, not from copying
    // the body.
    auto rollStop = roll;
    rollStop.m_bStart = 0;
    auto next = Zeroed<TWqRollCallNextEpInfo>();
    next.m_wCallTarget = 4;
    // Target 4 and result 6 are the two parameters expected in the row for the failed next call.
    next.m_emRet = static_cast<EmRollCallRspRet>(6);
    auto present = Zeroed<TWqRollCallPresentStateMsg>();
    present.m_wConfID = 7;
    present.m_wValidNum = 2;
    // Each pair is endpoint and state: endpoint 3 has state 1, endpoint 4 has state 0.
    present.m_atEpState[0] = {3, 1};
    present.m_atEpState[1] = {4, 0};
    auto mix = Zeroed<TWqAudMixInfo>();
    mix.m_wConfId = 7;
    mix.m_tMixList.m_wNum = 1;
    mix.m_tMixList.m_awMixEp[0] = 3;
    auto mixRes = Zeroed<TWqAudMixListCmdRes>();
    mixRes.m_wConfId = 7;
    auto sw = Zeroed<WQConfSwInfo>();
    sw.m_bConfPollOn = 1;
    sw.m_bOpsOn = 1;
    auto mic = Zeroed<TWqMicState>();
    mic.m_byMicState[2] = 1;
    const TWQZvMediaTransPort video = Port(9, 8000), audio = Port(9, 8002);
    const std::string ptr = "ptr";  // marker: the parameter is a pointer, checked apart

    using Z = CZelConfCtrl;
    using Q = CQemConfCtrl;
    // Some rows pin down how a value is changed on the way. A failed desktop microphone answer
    // carries 1 but tells the pages 0, the opposite of what was asked. Two equal SetShowDual
    // answers for screen 0 move its picture from 7 back to 1, and a third with result 5 leaves it
    // at 1. A conference mute of 5 for endpoint 65530, the room itself, reads back as 1, while the
    // quiet notice for endpoint 3 leaves the room's own flag at 0.
    return {
        // The state controller only stores; the multipoint controller tells the pages.
        {"ConfState", ev_ZvConfState_Nty, RecHex(status), kInst, UI_CONF_STATE_NTY, 1, 0,
         [](Z& z, Q&) {
             EXPECT_EQ(z.GetDovConfStatus()->wConfID, 9);
             EXPECT_STREQ(z.GetDovConfStatus()->achConfName, "Weekly");
         }},
        {"EndPointType", ev_ZvEndPointType_Nty, Bytes().i32(5).hex(), kInst, 0, 0, 0,
         [](Z& z, Q&) { EXPECT_EQ(z.GetEndPointType(), 5); }},
        {"Mute", ev_wqpMuteInd, Bytes().i32(1).hex(), kInst, UI_MUTE_OR_SILENCE_NTY, 0, 1,
         [](Z& z, Q&) { EXPECT_EQ(z.IsMute(), 1u); }},
        {"MuteAgainIsSilent", ev_wqpMuteInd, Bytes().i32(1).hex(), kInst, 0, 0, 0, nullptr},
        {"Quiet", ev_wqpQuietInd, Bytes().i32(1).hex(), 9, UI_MUTE_OR_SILENCE_NTY, 1, 1,
         [](Z& z, Q&) { EXPECT_EQ(z.IsQuiet(), 1u); }},
        {"InputVolume", ev_wqpInputVolumeInd, "21", kInst, UI_MIC_VOL_NTY, 0x21, 0,
         [](Z& z, Q&) { EXPECT_EQ(z.GetInputVolume(), 0x21); }},
        {"InputVolumeOfAnotherRoom", ev_wqpInputVolumeInd, "44", 2, 0, 0, 0,
         [](Z& z, Q&) { EXPECT_EQ(z.GetInputVolume(), 0x21); }},
        {"OutputVolume", ev_wqpOutputVolumeInd, "30", kInst, UI_SPEAKER_VOL_NTY, 0, 0,
         [](Z& z, Q&) { EXPECT_EQ(z.GetOutputVolume(), 0x30); }},
        {"OutputVolumeOfAnotherRoom", ev_wqpOutputVolumeInd, "31", 0, 0, 0, 0,
         [](Z& z, Q&) { EXPECT_EQ(z.GetOutputVolume(), 0x30); }},
        {"InnerSpeaker", ev_ZvSetInnerSpeaker_Ind, "03", kInst, UI_SPOKESMAN_NTY, 3, 0,
         [](Z& z, Q&) { EXPECT_EQ(z.GetInnerSpeaker(), 3); }},
        {"InnerSpeakerOfAnotherRoom", ev_ZvSetInnerSpeaker_Ind, "05", 1, 0, 0, 0,
         [](Z& z, Q&) { EXPECT_EQ(z.GetInnerSpeaker(), 3); }},
        {"PosAllStatusUpdatesScreen1", ev_ZvPosAllStatus_Nty,
         Bytes().u8(1).i32(4).text("Left", 65).hex(), kInst, UI_SCREEN_STATE_NTY, 1, 4,
         [](Z& z, Q&) {
             // A failed ASSERT leaves only this lambda, not the test, so the remaining rows still
             // run. It is needed before entry 1 is read.
             ASSERT_EQ(z.GetScreenList().size(), 3u);
             EXPECT_STREQ(z.GetScreenList()[1].m_achScreenName, "Left");
             EXPECT_EQ(z.GetScreenList()[1].m_emPosPic, 4);
         }},
        {"StartDualInd", ev_WqpStartDual_Ind, Bytes().i32(2).hex(), kInst, UI_DOV_DUAL_RSP, 1, 2,
         nullptr},
        {"StopDualInd", ev_WqpStopDual_Ind, Bytes().i32(0).hex(), kInst, UI_DOV_DUAL_RSP, 0, 0,
         nullptr},
        {"IsDual", ev_WqpIsDual_Nty, Bytes().i32(1).hex(), kInst, UI_DOV_DUAL_NTY, 1, 0,
         [](Z& z, Q&) { EXPECT_EQ(z.IsDual(), 1u); }},
        {"IsDualAgainStillTold", ev_WqpIsDual_Nty, Bytes().i32(1).hex(), kInst, UI_DOV_DUAL_NTY, 1,
         0, nullptr},
        {"StartPollInd", ev_ZvStartPoll_Ind, Bytes().i32(3).hex(), kInst, UI_START_POLL_RSP, 1, 3,
         nullptr},
        {"StopPollInd", ev_ZvStopPoll_Ind, Bytes().i32(0).hex(), kInst, UI_START_POLL_RSP, 0, 0,
         nullptr},
        {"AddDualRcvAddrVideoOnly", ev_WqpAddDualRcvAddr_Ind,
         Bytes().i32(0).i32(1).raw(&video, 24).raw(&audio, 24).u16(11).u16(12).hex(), kInst,
         UI_NUBO_SHOW_DUAL, 0, 1,
         // The bytes sent, taken before the capture: a copy need not keep the padding.
         [sent = RecHex(video)](Z& z, Q&) {
             TWQZvMediaTransPort got{};
             z.GetDualVideoRcvAddr(got);
             EXPECT_EQ(RecHex(got), sent);
             // The body carries both handles, 11 for video and 12 for audio. Only the video handle
             // is taken in this row; the audio handle still reads 0xFFFF, so 12 was not stored.
             EXPECT_EQ(z.GetDualVideoHandle(), 11);
             EXPECT_EQ(z.GetDualAudioHandle(), 0xFFFF);
         }},
        {"DelDualRcvAddrTraceOnly", ev_WqpDelDualRcvAddr_Ind, Bytes().i32(0).u16(11).hex(), kInst,
         0, 0, 0, nullptr},
        {"IsRcvDual", ev_WqpIsRcvDual_Nty, Bytes().i32(1).hex(), kInst, UI_RECV_DUAL_NTY, 1, 0,
         [](Z& z, Q&) { EXPECT_EQ(z.IsRcvDual(), 1u); }},
        {"IsRcvDualAgainIsSilent", ev_WqpIsRcvDual_Nty, Bytes().i32(1).hex(), kInst, 0, 0, 0,
         nullptr},
        {"SelViewInd", ev_Zv_SelView_Ind, RecHex(selInd), kInst, UI_SEL_VIEW_IND, -1, 3, nullptr},
        // The multipoint controller keeps the notice and tells the pages.
        {"SelViewNtfyMarksSelectedScreens", ev_QAL_ZEL_ByDOV_SelView_Ntfy, RecHex(selNty), kInst,
         UI_ITEM_SEL_VIEW_NTY, 0, 0,
         [](Z& z, Q&) {
             const auto& s = z.GetScreenList();
             // Three screens plus one: screen index 0x0105 is cut to its low byte and becomes a
             // new entry for screen 5.
             ASSERT_EQ(s.size(), 4u);  // screen 5 appended, screen 8 not
             EXPECT_EQ(s[2].m_emPosStatus, 1);
             EXPECT_EQ(s[2].m_emPosPic, 6);
             // The list position and the screen index part ways here: the entry at position 3 is
             // screen 5. Code that looks up a screen must compare m_byScreenIndx and not use it as
             // a subscript.
             EXPECT_EQ(s[3].m_byScreenIndx, 5);
             EXPECT_EQ(s[3].m_emPosPic, 6);
         }},
        {"SelDualViewInd", ev_WqpSelDualView_Ind, Bytes().u16(2).i32(1).text("x", 65).hex(), kInst,
         UI_SEL_DUAL_VIEW_RSP, 2, 1, nullptr},
        {"CancelSelDualViewInd", ev_WqpCancelSelDualView_Ind, Bytes().u16(1).i32(0).hex(), kInst,
         UI_CANCEL_DUAL_VIEW_RSP, 1, 0, nullptr},
        {"ViewLocalInd", ev_ZvViewLocal_Ind, Bytes().u8(2).i32(4).hex(), kInst, UI_SEL_LOCAL_RSP, 2,
         4, nullptr},
        {"CancelViewLocalInd", ev_ZvCancelViewLocal_Ind, Bytes().u8(1).i32(0).hex(), kInst,
         UI_CANCEL_SEL_LOCAL_RSP, 1, 0, nullptr},
        {"RoomDualOffline", ev_wqZvRoomDualOffline_Nty, "-", kInst, UI_DUAL_OFFLINE_NTY, 0, 0,
         nullptr},
        {"DualRcvInterrupt", ev_WqpDualRcvInterrupt_Nty, Bytes().i32(2).hex(), kInst,
         UI_DUAL_RCV_INTERRUPT_NTY, 2, 0, nullptr},
        {"SrcOffLine", ev_WqSrcOffLine_Nty, "06", kInst, UI_SRC_OFFLINE_NTY, 0, 6, nullptr},
        {"ViewLocalPIPInd", ev_ZvViewLocalPIP_Ind, Bytes().u8(1).i32(2).hex(), kInst, UI_PIP_IND, 1,
         2, nullptr},
        {"ViewLocalPIPNty", ev_ZvViewLocalPIP_Nty, Bytes().u8(1).i32(1).hex(), kInst, UI_PIP_NTY, 1,
         1, [](Z& z, Q&) { EXPECT_EQ(z.IsViewLocalPIP(), 1u); }},
        {"ViewLocalPIPNtyAgainIsSilent", ev_ZvViewLocalPIP_Nty, Bytes().u8(1).i32(1).hex(), kInst,
         0, 0, 0, nullptr},
        {"SelTVSViewInd", ev_ZvSelTVSView_Ind, Bytes().u8(2).i32(1).hex(), kInst,
         UI_SEL_TVS_VIEW_RSP, 2, 1, nullptr},
        {"CancelSelTVSViewInd", ev_ZvCancelSelTVSView_Ind, Bytes().u8(0).i32(0).hex(), kInst,
         UI_CANCEL_SEL_TVS_VIEW_RSP, 0, 0, nullptr},
        {"SndKeyFrameReq", ev_wqpSndKeyFrame_Req, Bytes().u16(1).u16(0).i32(2).hex(), kInst,
         UI_DOV_SEND_KEY_FRAME_REQ, 1, 0, nullptr},
        {"SetShowDualIndScreen3Ignored", ev_wqpSetShowDual_Ind, Bytes().u8(3).i32(1).i32(0).hex(),
         kInst, 0, 0, 0, nullptr},
        {"SetShowDualIndShows", ev_wqpSetShowDual_Ind, Bytes().u8(0).i32(1).i32(0).hex(), kInst,
         UI_SPARE_SEL_DUAL_VIEW_IND, 0, 0,
         [](Z& z, Q&) { EXPECT_EQ(z.GetScreenList()[0].m_emPosPic, 7); }},
        {"SetShowDualIndTogglesBack", ev_wqpSetShowDual_Ind, Bytes().u8(0).i32(1).i32(0).hex(),
         kInst, UI_SPARE_SEL_DUAL_VIEW_IND, 0, 0,
         [](Z& z, Q&) { EXPECT_EQ(z.GetScreenList()[0].m_emPosPic, 1); }},
        {"SetShowDualIndFailedKeepsScreen", ev_wqpSetShowDual_Ind,
         Bytes().u8(0).i32(0).i32(5).hex(), kInst, UI_SPARE_SEL_DUAL_VIEW_IND, 5, 0,
         [](Z& z, Q&) { EXPECT_EQ(z.GetScreenList()[0].m_emPosPic, 1); }},
        {"SetShowDualNty", ev_wqpSetShowDual_Nty, Bytes().u8(1).i32(1).hex(), kInst,
         UI_SPARE_SEL_DUAL_VIEW_NTY, 1, 1,
         [](Z& z, Q&) { EXPECT_EQ(z.GetScreenList()[1].m_emPosPic, 7); }},
        {"MixIsUsedIndFailedKeeps", ev_ZvMixIsUsed_Ind, Bytes().i32(1).i32(0).hex(), kInst,
         UI_ZV_AUX_IND, 1, 0, [](Z& z, Q&) { EXPECT_EQ(z.IsMixUsed(), 0u); }},
        {"MixIsUsedInd", ev_ZvMixIsUsed_Ind, Bytes().i32(1).i32(1).hex(), kInst, UI_ZV_AUX_IND, 1,
         1, [](Z& z, Q&) { EXPECT_EQ(z.IsMixUsed(), 1u); }},
        {"RollCallUpdateNty", evConfRollCallUpdate_Nty, RecHex(roll), kInst, UI_ROLL_STATE_NTY, 0,
         0,
         [](Z& z, Q&) {
             // The getter fills a copy supplied by the caller. The copy can stay uninitialised
             // only because the getter writes the fields read below.
             TWqConfRollCallInfo r;
             z.GetRollCallInfo(r);
             EXPECT_EQ(r.m_atRollCallMemList.m_wNum, 2);
             EXPECT_EQ(r.m_atRollCallMemList.m_awList[1], 4);
         }},
        {"RollPresentStateNty", evwqRoll_PresentState_Nty, RecHex(present), kInst,
         UI_ROLLEE_ATTEND_STATE_NTY, 0, 0,
         [](Z& z, Q&) {
             TWqRollCallPresentStateMsg p;
             z.GetRollCallPresentState(p);
             EXPECT_EQ(p.m_wValidNum, 2);
             EXPECT_EQ(p.m_atEpState[0].m_wEpState, 1);
         }},
        {"RollCallStopEmptiesTheRollCall", evConfRollCallUpdate_Nty, RecHex(rollStop), kInst,
         UI_ROLL_STATE_NTY, 0, 0,
         [](Z& z, Q&) {
             TWqConfRollCallInfo r;
             z.GetRollCallInfo(r);
             // Stopping resets the record instead of keeping the last one: the count goes to 0,
             // unused entries to 0xFFFF and the result to 1000. None of these values are in the
             // notice, which still lists endpoints 3 and 4.
             EXPECT_EQ(r.m_atRollCallMemList.m_wNum, 0);
             EXPECT_EQ(r.m_atRollCallMemList.m_awList[0], 0xFFFF);
             EXPECT_EQ(r.m_emRet, 1000);
             TWqRollCallPresentStateMsg p;
             z.GetRollCallPresentState(p);
             // The presence list belongs to the same roll call, so the stop must clear it too. The
             // earlier presence row had stored conference 7 and state 1 for the first entry.
             EXPECT_EQ(p.m_wConfID, 0xFFFF);
             EXPECT_EQ(p.m_atEpState[0].m_wEpState, 0);
         }},
        {"RollCallUpdateIndFailure", evConfRollCallUpdate_Ind, RecHex(roll), kInst,
         UI_ROLL_STATE_IND, 1, 5, nullptr},
        {"RollCallNextEpIndFailure", evConfRollCallNextEp_Ind, RecHex(next), kInst,
         UI_ROLL_NEXT_IND, 4, 6, nullptr},
        {"AudMixModeNty", evwqConfAudMixMode_Nty, RecHex(mix), kInst, UI_CONF_MIX_STATE_NTY, 0, 0,
         [](Z& z, Q&) {
             TWqAudMixInfo m;
             z.GetAudMixInfo(m);
             EXPECT_EQ(m.m_tMixList.m_awMixEp[0], 3);
             EXPECT_EQ(m.m_tMixList.m_awMixEp[1], 0);  // as received
         }},
        {"AudMixModeIndSuccessIsSilent", evConfAudMixMode_Ind,
         Bytes().u16(7).zeros(2).i32(1).i32(0).hex(), kInst, 0, 0, 0, nullptr},
        {"AudMixModeIndFailure", evConfAudMixMode_Ind,
         Bytes().u16(7).zeros(2).i32(1).i32(101).hex(), kInst, UI_CONF_MIX_IND, 1, 101, nullptr},
        {"AudMixListInd", evConfAudMixList_Ind, RecHex(mixRes), kInst, UI_MIX_FIX_IND, 0, 0,
         [](Z& z, Q&) {
             TWqAudMixListCmdRes r;
             z.GetAudMixList(r);
             // Conference 7 comes from the body, and the zero result is the one sent with it.
             EXPECT_EQ(r.m_wConfId, 7);
             EXPECT_EQ(r.m_aemRes[0], 0);
         }},
        {"EpInAudMix", ev_EpInAudMix_Nty, Bytes().i32(1).hex(), kInst, UI_EP_IN_AUD_MIX_NTY, 1, 0,
         [](Z& z, Q&) { EXPECT_EQ(z.IsInAudMix(), 1u); }},
        {"EpInAudMixAgainIsSilent", ev_EpInAudMix_Nty, Bytes().i32(1).hex(), kInst, 0, 0, 0,
         nullptr},
        {"DesktopMicNty", ev_ZvSetDesktopMicInfo_Nty, Bytes().i32(1).hex(), kInst,
         UI_ZV_DESKTOP_MIC_INFO_NTY, 1, 0, nullptr},
        {"DesktopMicIndFailedInverts", ev_ZvSetDesktopMicInfo_Ind, Bytes().i32(1).i32(0).hex(),
         kInst, UI_ZV_DESKTOP_MIC_INFO_NTY, 0, 0, nullptr},
        {"DesktopMicInd", ev_ZvSetDesktopMicInfo_Ind, Bytes().i32(1).i32(1).hex(), kInst,
         UI_ZV_DESKTOP_MIC_INFO_NTY, 1, 0, nullptr},
        {"MicPower", ev_ZvMicPower_Nty, RecHex(mic), kInst, UI_ZV_MIC_POWER_NTY, -1, 0,
         [](Z& z, Q&) { EXPECT_EQ(z.GetMicPower().m_byMicState[2], 1); }},
        {"MicPowerStyle", ev_ZvMicPowerStyle_Nty, RecHex(mic), kInst, UI_ZV_MIC_POWER_STYLE_NTY, -1,
         0, [](Z& z, Q&) { EXPECT_EQ(z.GetMicPowerStyle().m_byMicState[2], 1); }},
        {"SetMicPowerRspFailedInverts", ev_ZvSetMicPower_Rsp, Bytes().u8(2).i32(1).i32(0).hex(),
         kInst, UI_ZV_SET_MIC_POWER_RSP, 2, 0, nullptr},
        {"ConfSwInfoNty", ev_WqConfSwInfo_nty, RecHex(sw), kInst, UI_CONF_SWITCH_INFO_NTY, -1, 1,
         [](Z& z, Q&) {
             WQConfSwInfo s;
             z.GetConfSwInfo(s);
             EXPECT_EQ(s.m_bConfPollOn, 1);
         }},
        {"ConfSwInfoIndNotSetIsSilent", ev_WqConfSwInfo_ind, Bytes().i32(0).zeros(32).hex(), kInst,
         0, 0, 0,
         [](Z& z, Q&) {
             WQConfSwInfo s;
             z.GetConfSwInfo(s);
             // The leading flag of the body is 0, so the zeros after it must be ignored: the 1
             // stored by the row before is still there.
             EXPECT_EQ(s.m_bConfPollOn, 1);
         }},
        {"ConfSwInfoInd", ev_WqConfSwInfo_ind, Bytes().i32(1).zeros(32).hex(), kInst,
         UI_CONF_SWITCH_INFO_NTY, -1, 1,
         [](Z& z, Q&) {
             WQConfSwInfo s;
             z.GetConfSwInfo(s);
             // The same zeros with the leading flag at 1 are now taken over, which turns the
             // stored 1 into 0. This only proves something because the two rows before it left a
             // 1.
             EXPECT_EQ(s.m_bConfPollOn, 0);
         }},
        // Multipoint controller notices of this table; the rooms have their own tests.
        {"ChairInfoOfAnotherConference", ev_WqpChairConfInfo_Nty, ChairInfo(99, "c", "x"), kInst,
         UI_CHAIR_CONF_INFO_NTY, 0, 0,
         [](Z&, Q& q) { EXPECT_STREQ(q.GetConf().m_tChairAlias.m_abyAlias, ""); }},
        {"AMixUpdateNty", ev_WqpConfAMixUpdate_Nty,
         Bytes().u16(7).zeros(2).i32(1).i32(1).u16(3).zeros(54).i32(0).i32(0).i32(0).hex(), kInst,
         UI_AUD_MIX_UPDATE_NTY, 1, 1,
         [](Z&, Q& q) {
             // The body is 80 bytes: conference and padding 4, two flags 8, the endpoint list 56,
             // three more numbers 12. The two silent and failing answers that follow have the same
             // length, with the result in the last four bytes, hence 76 zeros and then 2.
             EXPECT_EQ(q.GetConf().m_bDiscussStart, 1u);
             EXPECT_EQ(q.GetConf().m_tAuxMixList.m_awList[0], 3);
         }},
        {"AMixUpdateIndSuccessIsSilent", ev_WqpConfAMixUpdate_Ind, Bytes().zeros(80).hex(), kInst,
         0, 0, 0, nullptr},
        {"AMixUpdateIndFailure", ev_WqpConfAMixUpdate_Ind, Bytes().zeros(76).i32(2).hex(), kInst,
         UI_START_AUD_MIX_IND, 2, 0, nullptr},
        {"DisListOprInd", ev_WqpAudMixDisListOpr_Ind, Bytes().u16(7).u16(1).u16(3).zeros(166).hex(),
         kInst, UI_AUD_MIX_DIS_LIST_OPR_IND, 0, 0,
         [](Z&, Q& q) {
             TDiscussListOpr d;
             EXPECT_EQ(q.GetDiscussList(d), 0);
             // Conference, count and first endpoint are the first three u16 values of the body, so
             // the 3 sits at byte offset 4.
             EXPECT_EQ(d.m_awEpId[0], 3);
         }},
        {"VacSwitchInd", ev_Zv_ConfAMixVacSwitch_Ind,
         Bytes().u16(7).zeros(2).i32(1).u16(4).zeros(2).hex(), kInst, UI_AUD_MIX_VAC_OPR_IND, 0, 4,
         nullptr},
        {"HangupDovIndTraceOnly", ev_WqpHangupDov_Ind, Bytes().u16(3).i32(1).hex(), kInst, 0, 0, 0,
         nullptr},
        {"ConfMuteIndOfAnUnlistedRoomIsDropped", ev_WqpConfMute_Ind,
         Bytes().u16(7).u16(42).i32(1).hex(), kInst, 0, 0, 0, nullptr},
        {"ConfMuteNtyOfTheRoomItself", ev_WqpConfMute_Nty, Bytes().u16(7).u16(65530).i32(5).hex(),
         kInst, UI_SHORTCUT_STATE_NTY, 0, 0, [](Z&, Q& q) { EXPECT_EQ(q.IsConfMute(), 1); }},
        {"ConfQuietNtyOfAnotherRoom", ev_WqpConfQuiet_Nty, Bytes().u16(7).u16(3).i32(1).hex(),
         kInst, UI_SHORTCUT_STATE_NTY, 0, 0, [](Z&, Q& q) { EXPECT_EQ(q.IsConfQuiet(), 0); }},
        {"ConfStartDualInd", ev_WqpConfStartDual_Ind, Bytes().u16(7).u16(3).i32(2).hex(), kInst,
         UI_ITEM_DUAL_IND, 7, 2, nullptr},
        {"ConfDualEp", ev_WqpConfDualEp_Nty, Bytes().u16(7).u16(3).hex(), kInst, UI_ITEM_DUAL_NTY,
         7, 3, [](Z&, Q& q) { EXPECT_EQ(q.GetConf().m_wDual, 3); }},
        {"ApplySpeakerNty", ev_WqpConfApplySpeaker_Nty, Bytes().u16(7).u16(4).hex(), kInst,
         UI_SPEAKER_NTY, 7, 4, [](Z&, Q& q) { EXPECT_EQ(q.GetConf().m_wSpeaker, 4); }},
        {"ApplySpeakerIndRefused", ev_WqpConfApplySpeaker_Ind, Bytes().u16(7).u16(5).i32(3).hex(),
         kInst, UI_SPEAKER_IND, 5, 3, [](Z&, Q& q) { EXPECT_EQ(q.GetConf().m_wSpeaker, 4); }},
        {"QalReason", ev_WqpQalCommonReasonToUI_Ind, Bytes().u16(7).u16(3).i32(12).zeros(12).hex(),
         kInst, UI_QAL_REASON_IND, 0, 0,
         [](Z&, Q& q) {
             TWQQalReasonInd r;
             EXPECT_EQ(q.GetQalReason(r), 0);
             // The reason follows the conference and endpoint numbers in the body. The UI message
             // itself carries 0 and 0, so a page has to fetch the reason through GetQalReason.
             EXPECT_EQ(r.m_dwReason, 12u);
         }},
    };
}

// Sends the rows one after another on a single login and runs each row's own checks against the
// concrete controllers, whose getters are not limited to the command interfaces.
TEST_F(ConfTest, EveryNoticeReachesRecordsAndPagesAsSpecified) {
    ASSERT_NO_FATAL_FAILURE(Login(131));
    ExpectEveryNotice(ConfctrlNoticeRows(), [this](const ConfctrlNoticeRow& row, const UiMsg*) {
        // Calling an empty std::function throws std::bad_function_call, so rows with nullptr must
        // be skipped here.
        if (row.after) row.after(Conf(), Qem());
    });
}

// A UI message may carry the address of a record. That address must point at memory the controller
// keeps, since a page can read it long after the notice's handler has returned.
TEST_F(ConfTest, PointersInUiMessagesShowControllerCopiesThatLiveOn) {
    ASSERT_NO_FATAL_FAILURE(Login(132));
    auto selInd = Zeroed<TWQSelViewInd>();
    selInd.m_tSelView = SelViewReq();
    Notice(ev_Zv_SelView_Ind, RecHex(selInd));
    auto mic = Zeroed<TWqMicState>();
    mic.m_byMicState[8] = 1;
    Notice(ev_ZvMicPower_Nty, RecHex(mic));
    // The hang-up notice has a 4-byte reason; 10 is expected back as the first UI parameter.
    Notice(ev_WqpHangUp_Ind, Bytes().i32(10).hex());
    // All three notices are handled before any pointer is read, so the selection record is also
    // shown to survive the later, unrelated notices.
    Settle();
    const UiMsg* sel = UiLast(UI_SEL_VIEW_IND);
    ASSERT_NE(sel, nullptr);
    // The length is given explicitly because the record contains zero bytes; building the string
    // from the pointer alone would stop at the first one.
    EXPECT_EQ(sel->pointed, std::string(reinterpret_cast<const char*>(&selInd), sizeof selInd));
    // Still there after the handler returned: what the bus posts on can read it.
    EXPECT_EQ(std::memcmp(reinterpret_cast<const void*>(sel->w), &selInd, sizeof selInd), 0);
    const UiMsg* pw = UiLast(UI_ZV_MIC_POWER_NTY);
    ASSERT_NE(pw, nullptr);
    // Reads through the pointer in the message, not through the getter, so it checks exactly what
    // a page would see.
    EXPECT_EQ(reinterpret_cast<const TWqMicState*>(pw->w)->m_byMicState[8], 1);
    const UiMsg* hang = UiLast(UI_HUNGUP_CONF_IND);
    ASSERT_NE(hang, nullptr);
    EXPECT_EQ(hang->w, 10u);
    // Compares addresses, not contents: the message must point at the controller's own hang-up
    // snapshot, and an equal copy elsewhere would fail.
    EXPECT_EQ(reinterpret_cast<const TWQDovConfStatus*>(hang->l), &Conf().GetHangUpSnapshot());
}

TEST_F(ConfTest, EmptyBodiesAreHandledAsEmptyValues) {
    ASSERT_NO_FATAL_FAILURE(Login(133));
    // The prefix alone: no body at all (instance 4).
    static_assert(kInst == 4);
    // The events differ in kind, a flag, a screen record, a room page, an invitation answer and a
    // presence list, so that several decoders meet a body shorter than their record.
    for (uint16_t ev : {ev_wqpMuteInd, ev_ZvPosAllStatus_Nty, ev_ZvConfEpList_Nty,
                        ev_WqpInviteDovByEpId_Ind, evwqRoll_PresentState_Nty}) {
        // Sends the bytes 00 04 00 00 by hand, with the instance in the second one. The
        // static_assert above ties this literal to kInst; if the constant changes, the string must
        // change with it.
        PeerCmd("raw " + std::to_string(ev) + " 00040000");
    }
    Settle();
    // A missing flag reads as 0, which is also the value before the notice, so no change is seen
    // and no page is told.
    EXPECT_EQ(Conf().IsMute(), 0u);
    EXPECT_EQ(UiCount(UI_MUTE_OR_SILENCE_NTY), 0u);  // unchanged
    // Exactly one message: the empty body counts as screen 0 and is handled, not dropped. Being an
    // ASSERT, it also stops the test before the list is read if nothing arrived.
    ASSERT_EQ(UiCount(UI_SCREEN_STATE_NTY), 1u);     // screen 0 with no name
    EXPECT_STREQ(Conf().GetScreenList()[0].m_achScreenName, "");
    EXPECT_EQ(UiCount(UI_REFRESH_DOV_LIST), 0u);  // a page of no rooms changes nothing
    EXPECT_EQ(UiCount(UI_CALL_OFF_DOV_IND), 0u);  // endpoint 0 is not listed
    // Unlike the mute flag, an empty presence list is still passed on to the pages once.
    EXPECT_EQ(UiCount(UI_ROLLEE_ATTEND_STATE_NTY), 1u);
}

}  // namespace
