// The room's calls and the multipoint conference end to end against the simulated terminal:
// a call placed and connected, the conference's rooms in pages, the awaited speaker command
// on the virtual clock, invitations, roll call, the link break, and what a peer may send.
// Each test's terminal listens on its own 127.0.0.<x> (140 to 159) and the terminal's port.
#include <algorithm>
#include <ctime>
#include <memory>

#include "tests/session/conf_test_util.h"

namespace {

using namespace conftest;
using namespace qvxev;

TDovInfo Room(uint16_t ep, const std::string& name, int type = 1) {
    auto t = Zeroed<TDovInfo>();
    t.m_wEpID = ep;
    t.m_emEpType = static_cast<EmWQEndpointType>(type);
    t.m_bOnline = 1;
    std::memcpy(t.m_achRoomName, name.data(), std::min<size_t>(name.size(), 65));
    return t;
}

std::string Page(int opr, uint16_t confId, std::vector<TDovInfo> rooms, int num = -1) {
    auto p = Zeroed<TConfDovInfo>();
    p.m_emOpr = static_cast<EmWqOprType>(opr);
    p.m_wConfID = confId;
    p.m_wNum = static_cast<uint16_t>(num < 0 ? rooms.size() : num);
    for (size_t i = 0; i < rooms.size() && i < 3; ++i) p.m_tConfDovList[i] = rooms[i];
    return RecHex(p);
}

std::string State(int state, uint32_t dwStartTime = 0, uint16_t confId = 7,
                  const char* szName = "Weekly", const char* szE164 = "1234") {
    auto s = Zeroed<TWQDovConfStatus>();
    s.emState = static_cast<EmCALLSTATE>(state);
    s.wConfID = confId;
    s.m_dwStartTime = dwStartTime;
    s.m_emCallType = emCallType_Conf;
    std::strcpy(s.tCalledAddr.achAlias, szName);
    std::strcpy(s.tCalledAddr.achE164, szE164);
    return RecHex(s);
}

TWQDialParam Conference() {
    auto t = Zeroed<TWQDialParam>();
    t.bCreateConf = 1;
    t.emCallType = emWqCreate;
    std::strcpy(t.tConfInfo.achConfName, "Board meeting");
    return t;
}

TEST_F(ConfTest, ConferenceCallConnectsAndListsItsRoomsInPagesOfThree) {
    Login(140, {"--script", "/dev/null"});
    PeerCmd("remote-rooms 6");
    const TWQDialParam call = Conference();
    ASSERT_EQ(m_confIf->MakeCall(&call), 0);
    ASSERT_TRUE(PumpUntil([] { return UiCount(UI_CHAIR_CONF_INFO_NTY) == 1; }));
    EXPECT_EQ(UiCount(UI_CONF_STATE_NTY), 1u);    // calling is not told, connected is
    EXPECT_EQ(UiCount(UI_REFRESH_DOV_LIST), 3u);  // 3 + 3 + 1
    EXPECT_EQ(m_confIf->GetDovConfStatus()->emState, em_CALL_CONNECTED);
    TQemConfInfo conf;
    ASSERT_EQ(m_qemIf->GetConfInfo(conf), 0);
    ASSERT_EQ(conf.m_vecDovList.size(), 7u);
    EXPECT_STREQ(conf.m_vecDovList[0].m_achRoomName, "Board");
    EXPECT_STREQ(conf.m_vecDovList[6].m_achRoomName, "Room 6");
    EXPECT_EQ(conf.m_emCallType, emCallType_Conf);
    EXPECT_STREQ(conf.m_tChairAlias.m_abyAlias, "Board");
    EXPECT_EQ(conf.m_wDefaultChairMan, 1);
    EXPECT_LE(std::llabs(conf.m_tStartTime - static_cast<int64_t>(std::time(nullptr))), 2);

    // The chair mutes its own room: the room's record, the shortcut state, both told.
    const TConfEpID own{conf.m_wConfID, 1};
    g_ui.clear();
    ASSERT_EQ(m_qemIf->SetConfMute(&own, 1), 0);
    ASSERT_TRUE(PumpUntil([] { return UiCount(UI_SHORTCUT_STATE_NTY) == 1; }));
    EXPECT_EQ(UiCount(UI_SET_MUTE_DOV_RSP), 1u);
    EXPECT_EQ(m_qemIf->IsConfMute(), 1);
    EXPECT_EQ(Qem().GetConf().FindDovByEpID(1)->m_bMute, 1);

    // Another room's dual stream: the conference's dual source, received by this room.
    const TConfEpID lab{conf.m_wConfID, 2};
    ASSERT_EQ(m_qemIf->SetConfDual(&lab, 1), 0);
    ASSERT_TRUE(PumpUntil([this] { return m_confIf->IsRcvDual() == 1; }));
    EXPECT_EQ(UiCount(UI_ITEM_DUAL_IND), 1u);
    EXPECT_EQ(Qem().GetConf().m_wDual, 2);

    // Hanging up ends it: the record empties and the pages hear of it once.
    g_ui.clear();
    ASSERT_EQ(m_confIf->HangUp(), 0);
    ASSERT_TRUE(PumpUntil([] { return UiCount(UI_CONF_STATE_NTY) == 1; }));
    EXPECT_EQ(UiCount(UI_HUNGUP_CONF_IND), 1u);
    EXPECT_TRUE(Qem().GetConf().m_vecDovList.empty());
    EXPECT_EQ(Qem().GetConf().m_wConfID, 0xFFFF);
}

// The terminal's room knobs, which the screen walks drive while a finger holds a row: one room
// joins, has its microphone and speaker switched from elsewhere, and leaves, each as the
// terminal's own notice of that room.
TEST_F(ConfTest, RoomKnobsJoinSwitchAndDropOneRoomOfTheConference) {
    Login(156, {"--script", "/dev/null"});
    PeerCmd("remote-rooms 2");
    PeerCmd("conference 1234 Weekly");
    ASSERT_TRUE(PumpUntil([this] { return Qem().GetConf().m_vecDovList.size() == 3; }));
    const auto find = [this]() -> const TDovInfo* {
        for (const TDovInfo& d : Qem().GetConf().m_vecDovList)
            if (std::string(d.m_achRoomName) == "Room X") return &d;
        return nullptr;
    };
    struct Row {
        const char* knob;
        size_t rooms;
        bool listed;
        int mute, quiet;
    };
    const Row rows[] = {
        {"room-join Room X", 4, true, 0, 0},    {"room-mute 1 Room X", 4, true, 1, 0},
        {"room-quiet 1 Room X", 4, true, 1, 1}, {"room-mute 0 Room X", 4, true, 0, 1},
        {"room-leave Room X", 3, false, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.knob);
        PeerCmd(r.knob);
        Settle();
        EXPECT_EQ(Qem().GetConf().m_vecDovList.size(), r.rooms);
        const TDovInfo* room = find();
        ASSERT_EQ(room != nullptr, r.listed);
        if (room == nullptr) continue;
        EXPECT_EQ(room->m_bMute, r.mute);
        EXPECT_EQ(room->m_bQuiet, r.quiet);
    }
}

TEST_F(ConfTest, RefusedCallIsToldWithItsReason) {
    Login(141, {"--script", "/dev/null"});
    PeerCmd("refuse on 9");
    auto call = Zeroed<TWQDialParam>();
    std::strcpy(call.tCalledAddr.achAlias, "Far room");
    ASSERT_EQ(m_confIf->MakeCall(&call), 0);
    ASSERT_TRUE(PumpUntil([] { return UiCount(UI_CONF_STATE_NTY) == 1; }));
    ASSERT_EQ(UiCount(UI_HUNGUP_CONF_IND), 1u);
    EXPECT_EQ(UiLast(UI_HUNGUP_CONF_IND)->w, 9u);
    EXPECT_EQ(m_confIf->GetDovConfStatus()->emState, em_CALL_IDLE);
}

TEST_F(ConfTest, RoomPagesAddOnlyRoomsOfListedTypesAndTellOnlyChanges) {
    Login(142);
    Notice(ev_ZvConfState_Nty, State(2));
    Notice(ev_ZvConfEpList_Nty, Page(0, 7, {Room(1, "A"), Room(2, "B"), Room(3, "C")}));
    Settle();
    ASSERT_EQ(Qem().GetConf().m_vecDovList.size(), 3u);
    struct Row {
        const char* name;
        std::string page;
        size_t refresh, opr, rooms;
    };
    TDovInfo mutedB = Room(2, "B");
    mutedB.m_bMute = 1;
    TDovInfo leveledC = Room(3, "C");
    leveledC.m_wLevel = 4;  // not a change the pages show
    const Row rows[] = {
        {"types 0 and 3 are never listed", Page(0, 7, {Room(4, "D", 0), Room(5, "E", 3)}), 0, 0, 3},
        {"an unchanged update is silent", Page(2, 7, {Room(1, "A"), leveledC}), 0, 0, 3},
        {"a mute change is told twice", Page(2, 7, {mutedB}), 1, 1, 3},
        {"type 8 is listed", Page(0, 7, {Room(6, "F", 8)}), 1, 0, 4},
        {"a page of 0 changes nothing", Page(1, 7, {Room(1, "A")}, 0), 0, 0, 4},
        {"a page of 4 changes nothing", Page(1, 7, {Room(1, "A")}, 4), 0, 0, 4},
        {"an unknown operation changes nothing", Page(3, 7, {Room(1, "A")}), 0, 0, 4},
        {"delete", Page(1, 7, {Room(1, "A"), Room(6, "F")}), 1, 0, 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        g_ui.clear();
        Notice(ev_ZvConfEpList_Nty, r.page);
        Settle();
        EXPECT_EQ(UiCount(UI_REFRESH_DOV_LIST), r.refresh);
        EXPECT_EQ(UiCount(UI_DOV_LIST_OPR_NTY), r.opr);
        EXPECT_EQ(Qem().GetConf().m_vecDovList.size(), r.rooms);
    }
    ASSERT_EQ(Qem().GetConf().FindDovByEpID(2)->m_bMute, 1);
}

TEST_F(ConfTest, CallStatesSetTheStartTimeOrEmptyTheConference) {
    Login(143);
    Notice(ev_EpInAudMix_Nty, Bytes().i32(1).hex());
    Notice(ev_ZvConfState_Nty, State(2, 600));
    Notice(ev_ZvConfEpList_Nty, Page(0, 7, {Room(1, "A")}));
    Settle();
    EXPECT_EQ(UiCount(UI_CONF_STATE_NTY), 1u);
    EXPECT_EQ(Conf().IsInAudMix(), 1u);  // connected keeps it
    const TQemConfInfo& conf = Qem().GetConf();
    EXPECT_EQ(conf.m_wConfID, 7);
    EXPECT_STREQ(conf.m_achConfName, "Weekly");
    EXPECT_STREQ(conf.m_achConfE164, "1234");
    // The pages' clock shows now - m_tStartTime: the 600 seconds the conference has run.
    EXPECT_LE(std::llabs(static_cast<int64_t>(std::time(nullptr)) - conf.m_tStartTime - 600), 2);

    g_ui.clear();
    Notice(ev_ZvConfState_Nty, State(2, 0xFFFFFFFF));
    Settle();
    EXPECT_EQ(Qem().GetConf().m_tStartTime, 0);  // a start before 1970 counts as 0

    g_ui.clear();
    Notice(ev_ZvConfState_Nty, State(1));
    Settle();
    EXPECT_EQ(UiCount(UI_CONF_STATE_NTY), 0u);
    EXPECT_EQ(Conf().IsInAudMix(), 0u);
    EXPECT_TRUE(Qem().GetConf().m_vecDovList.empty());

    Notice(ev_ZvConfState_Nty, State(2));
    Notice(ev_ZvConfEpList_Nty, Page(0, 7, {Room(1, "A")}));
    Notice(ev_ZvConfState_Nty, State(0));
    Settle();
    EXPECT_EQ(UiLast(UI_CONF_STATE_NTY)->w, 1u);
    EXPECT_TRUE(Qem().GetConf().m_vecDovList.empty());
    EXPECT_EQ(Qem().GetConf().m_wConfID, 0xFFFF);
}

TEST_F(ConfTest, ApplySpeakerIsQueuedBehindItselfAndTimesOutAt1500Ms) {
    Login(144, {"--script", "/dev/null"});
    PeerCmd("speaker withhold");
    const TConfEpID first{7, 3}, second{7, 4};
    ASSERT_EQ(m_qemIf->ApplySpeaker(&first), 0);
    EXPECT_EQ(NextCmd(ev_WqpConfApplySpeaker_Cmd), "4 " + RecHex(first));
    EXPECT_EQ(m_qemIf->ApplySpeaker(&second), ZEL_ERR_QUEUED);
    win32::AdvanceAndPump(m_clock, 1499);
    EXPECT_EQ(UiCount(UI_COMMAND_TIMEOUT), 0u);
    win32::AdvanceAndPump(m_clock, 1);
    ASSERT_EQ(UiCount(UI_COMMAND_TIMEOUT), 1u);
    EXPECT_EQ(UiLast(UI_COMMAND_TIMEOUT)->w, ev_WqpConfApplySpeaker_Cmd);
    // The queued one goes out once the first has timed out.
    EXPECT_EQ(NextCmd(ev_WqpConfApplySpeaker_Cmd), "4 " + RecHex(second));

    // A late reply still arrives in time on the console's clock: no time-out.
    PeerCmd("speaker late 30");
    win32::AdvanceAndPump(m_clock, 1500);  // the second one's time-out
    ASSERT_EQ(UiCount(UI_COMMAND_TIMEOUT), 2u);
    ASSERT_EQ(m_qemIf->ApplySpeaker(&first), 0);
    ASSERT_TRUE(PumpUntil([] { return UiCount(UI_SPEAKER_IND) == 1; }));
    EXPECT_EQ(UiLast(UI_SPEAKER_IND)->w, 3u);
    EXPECT_EQ(UiLast(UI_SPEAKER_IND)->l, 0);
    ASSERT_TRUE(PumpUntil([] { return UiCount(UI_SPEAKER_NTY) == 1; }));
    EXPECT_EQ(Qem().GetConf().m_wSpeaker, 3);
    win32::AdvanceAndPump(m_clock, 1500);
    EXPECT_EQ(UiCount(UI_COMMAND_TIMEOUT), 2u);
}

TEST_F(ConfTest, InvitationRepliesGiveTheirCodes) {
    Login(145, {"--script", "/dev/null"});
    const std::pair<int, long> codes[] = {
        {0, 0},      {1, 1},      {2, 27525}, {3, 27526},  {4, 27527},  {5, 27528},  {6, 27529},
        {7, 27530},  {8, 27531},  {9, 27532}, {10, 27533}, {11, 27534}, {12, 27535}, {13, 27536},
        {14, 27537}, {15, 27538}, {16, 0},    {17, 0},     {19, 27539}, {20, 0}};
    auto addr = Zeroed<TWqCallAddr>();
    std::strcpy(addr.m_tAlias.m_abyAlias, "Guest");
    for (const auto& [reason, code] : codes) {
        SCOPED_TRACE(reason);
        PeerCmd("invite-reason " + std::to_string(reason));
        g_ui.clear();
        ASSERT_EQ(m_qemIf->InviteDovByAlias(&addr), 0);
        ASSERT_TRUE(PumpUntil([] { return UiCount(UI_CALL_OFF_DOV_IND) == 1; }));
        EXPECT_EQ(UiLast(UI_CALL_OFF_DOV_IND)->l, code);
        // The pointer still shows the invited address after the handler returned.
        const auto* shown = reinterpret_cast<const TWqCallAddr*>(UiLast(UI_CALL_OFF_DOV_IND)->w);
        EXPECT_STREQ(shown->m_tAlias.m_abyAlias, "Guest");
    }
    // By endpoint id: the room's name for a listed room, nothing for another.
    Notice(ev_ZvConfState_Nty, State(2));
    Notice(ev_ZvConfEpList_Nty, Page(0, 7, {Room(3, "Lab")}));
    Notice(ev_WqpInviteDovByEpId_Ind, Bytes().u16(3).i32(5).hex());
    Notice(ev_WqpInviteDovByEpId_Ind, Bytes().u16(9).i32(5).hex());
    Settle();
    g_ui.erase(g_ui.begin(), g_ui.end() - 1);
    ASSERT_EQ(UiLast(UI_CALL_OFF_DOV_IND)->l, 27528);
    EXPECT_STREQ(reinterpret_cast<const char*>(UiLast(UI_CALL_OFF_DOV_IND)->w), "Lab");
}

TEST_F(ConfTest, RollCallListResultsReportTheLastFailureCode) {
    Login(146);
    struct Row {
        std::vector<std::pair<int, int>> results;  // index, code
        uint16_t wNum;
        int64_t code;  // -1: no UI message
    };
    const Row rows[] = {
        {{{0, 0}, {1, 7}, {2, 200}}, 3, 7},
        {{{0, 0}, {1, 100}, {2, 0}}, 3, -1},
        {{{0, 5}, {1, 9}}, 1, 5},  // only the first m_wNum count
        {{{63, 9}}, 500, 9},       // a count beyond 64 walks the 64 the record holds
        {{{0, 1000}, {1, 400}}, 2, -1},
    };
    for (const Row& r : rows) {
        auto res = Zeroed<TWqUpdataRollCallListRes>();
        res.m_atRollCallMemList.m_wNum = r.wNum;
        for (auto [at, v] : r.results) res.m_emRet[at] = static_cast<EmRollCallRspRet>(v);
        g_ui.clear();
        Notice(evConfRollCallUpdataList_Ind, RecHex(res));
        Settle();
        if (r.code < 0) {
            EXPECT_EQ(UiCount(UI_ROLL_LIST_FIXED_IND), 0u);
        } else {
            ASSERT_EQ(UiCount(UI_ROLL_LIST_FIXED_IND), 1u);
            EXPECT_EQ(static_cast<int64_t>(UiLast(UI_ROLL_LIST_FIXED_IND)->w), r.code);
        }
    }
    // Attendance: a count above 64 keeps the 64 entries the record holds.
    auto present = Zeroed<TWqRollCallPresentStateMsg>();
    present.m_wValidNum = 100;
    for (auto& e : present.m_atEpState) e = {5, 1};
    Notice(evwqRoll_PresentState_Nty, RecHex(present));
    auto roll = Zeroed<TWqConfRollCallInfo>();
    roll.m_bStart = 1;
    roll.m_atRollCallMemList.m_wNum = 300;
    Notice(evConfRollCallUpdate_Nty, RecHex(roll));
    Settle();
    TWqRollCallPresentStateMsg p;
    Conf().GetRollCallPresentState(p);
    EXPECT_EQ(p.m_wValidNum, 64);
    EXPECT_EQ(p.m_atEpState[63].m_wEpID, 5);
    TWqConfRollCallInfo rc;
    Conf().GetRollCallInfo(rc);
    EXPECT_EQ(rc.m_atRollCallMemList.m_wNum, 64);
}

TEST_F(ConfTest, WireNamesAreCutAt64CharactersAndTerminated) {
    Login(147);
    const std::string longName(65, 'x');
    Notice(ev_ZvPosAllStatus_Nty, Bytes().u8(2).i32(1).text(longName, 65).hex());
    auto status = Zeroed<TWQDovConfStatus>();
    status.emState = em_CALL_CONNECTED;
    status.wConfID = 7;
    std::memset(status.achConfName, 'n', sizeof status.achConfName);
    std::memset(status.tCalledAddr.achAlias, 'a', sizeof status.tCalledAddr.achAlias);
    std::memset(status.tCalledAddr.achE164, '1', sizeof status.tCalledAddr.achE164);
    Notice(ev_ZvConfState_Nty, RecHex(status));
    Notice(ev_ZvConfEpList_Nty, Page(0, 7, {Room(3, longName)}));
    Notice(ev_WqpChairConfInfo_Nty, ChairInfo(7, "c", longName));
    Settle();
    EXPECT_EQ(std::string(Conf().GetScreenList()[2].m_achScreenName), longName.substr(0, 64));
    EXPECT_EQ(std::string(Conf().GetDovConfStatus()->achConfName), std::string(64, 'n'));
    EXPECT_EQ(std::string(Conf().GetDovConfStatus()->tCalledAddr.achAlias), std::string(64, 'a'));
    const TQemConfInfo& conf = Qem().GetConf();
    EXPECT_EQ(std::string(conf.m_achConfName), std::string(64, 'a'));
    EXPECT_EQ(std::string(conf.m_achConfE164), std::string(64, '1'));
    EXPECT_EQ(std::string(conf.m_vecDovList[0].m_achRoomName), longName.substr(0, 64));
    EXPECT_EQ(std::string(conf.m_tChairAlias.m_abyAlias), longName.substr(0, 64));
    EXPECT_EQ(conf.m_wDefaultChairMan, 3);  // the cut name still names the room
}

TEST_F(ConfTest, EmptyChairNameNamesNoRoom) {
    Login(148);
    Notice(ev_ZvConfState_Nty, State(2));
    Notice(ev_ZvConfEpList_Nty, Page(0, 7, {Room(3, "")}));
    Notice(ev_WqpChairConfInfo_Nty, ChairInfo(7, "", ""));
    Settle();
    EXPECT_EQ(Qem().GetConf().m_wDefaultChairMan, 0xFFFF);
    EXPECT_EQ(UiCount(UI_CHAIR_CONF_INFO_NTY), 1u);
}

TEST_F(ConfTest, LinkBreakEmptiesTheRecordsButKeepsWhatOutlivesALink) {
    Login(149);
    Notice(ev_ZvConfState_Nty, State(2));
    Notice(ev_ZvConfEpList_Nty, Page(0, 7, {Room(3, "Lab")}));
    Notice(ev_wqpMuteInd, Bytes().i32(1).hex());
    Notice(ev_ZvEndPointType_Nty, Bytes().i32(2).hex());
    Notice(ev_WqpHangUp_Ind, Bytes().i32(1).hex());
    Notice(ev_WqpConfMute_Nty, Bytes().u16(7).u16(65530).i32(1).hex());
    Notice(ev_WqpQalCommonReasonToUI_Ind, Bytes().u16(7).u16(3).i32(12).zeros(12).hex());
    auto mic = Zeroed<TWqMicState>();
    mic.m_byMicState[0] = 1;
    Notice(ev_ZvMicPower_Nty, RecHex(mic));
    Notice(ev_WqpAddDualRcvAddr_Ind, Bytes().i32(0).i32(0).zeros(48).u16(11).u16(12).hex());
    Settle();

    // A disconnect notice of another (older) link: nobody clears anything.
    uint32_t oldNode = m_session->GetNodeId() + 1000;
    CMessage late{};
    late.event = BEX_DISCONNECT;
    late.length = sizeof oldNode;
    late.content = reinterpret_cast<uint8_t*>(&oldNode);
    m_session->OnSyncMsg(&late);
    EXPECT_EQ(Conf().IsMute(), 1u);
    EXPECT_EQ(Qem().GetConf().m_vecDovList.size(), 1u);

    PeerCmd("close");
    ASSERT_TRUE(PumpUntil([] { return UiCount(UI_BEX_DISCONNECT) == 1; }));
    const TWQDovConfStatus* st = m_confIf->GetDovConfStatus();
    EXPECT_EQ(st->wConfID, 0);  // all zero, not the initial 0xFFFF and 1
    EXPECT_EQ(st->m_bMixMotive, 0);
    EXPECT_EQ(m_confIf->IsMute(), 0u);
    EXPECT_TRUE(m_confIf->GetScreenList().empty());
    EXPECT_EQ(Conf().GetDualVideoHandle(), 0xFFFF);
    EXPECT_EQ(Conf().GetDualAudioHandle(), 0xFFFF);
    TWqAudMixListCmdRes res;
    m_confIf->GetAudMixList(res);
    EXPECT_EQ(res.m_aemRes[63], 300);
    EXPECT_EQ(m_confIf->GetEndPointType(), 2);           // kept
    EXPECT_EQ(Conf().GetHangUpSnapshot().wConfID, 7);    // kept
    EXPECT_EQ(Conf().GetMicPower().m_byMicState[0], 1);  // kept
    EXPECT_TRUE(Qem().GetConf().m_vecDovList.empty());
    EXPECT_EQ(Qem().GetConf().m_wConfID, 0xFFFF);
    EXPECT_EQ(m_qemIf->IsConfMute(), 0);
    TWQQalReasonInd reason;
    EXPECT_EQ(m_qemIf->GetQalReason(reason), 0);
    EXPECT_EQ(reason.m_dwReason, 12u);  // kept
    TConfEpID fecc;
    EXPECT_EQ(m_qemIf->GetFeccVidSrc(fecc), 0);
    EXPECT_EQ(fecc.m_wEpID, 0xFFFF);
}

TEST_F(ConfTest, SetAudMixListForgetsTheOldResultsUntilTheReply) {
    Login(150);
    auto res = Zeroed<TWqAudMixListCmdRes>();
    res.m_wConfId = 7;
    Notice(evConfAudMixList_Ind, RecHex(res));
    Settle();
    TWqAudMixListCmdRes got;
    m_confIf->GetAudMixList(got);
    EXPECT_EQ(got.m_wConfId, 7);
    ASSERT_EQ(m_confIf->SetAudMixList(Zeroed<TWqAudMixListCmd>()), 0);
    m_confIf->GetAudMixList(got);
    EXPECT_EQ(got.m_wConfId, 0xFFFF);
    EXPECT_EQ(got.m_tList.m_awMixEp[10], 0xFFFF);
    EXPECT_EQ(got.m_aemRes[10], 300);
}

// A notice handed to the controller as the driver does, in the raw form of the codec.
void Deliver(CQvxDispEvent& ctrl, uint16_t ev, const std::string& body) {
    auto msg = std::make_unique<CQvxMsg>();
    msg->Clear();
    msg->m_wEvent = ev;
    msg->SetBody(body.data(), static_cast<uint16_t>(body.size()));
    std::vector<uint8_t> payload(QVX_MSG_BODY_LEN);
    uint16_t length = 0;
    ASSERT_EQ(msg->MakePayload(0, payload.data(), &length), 0);
    CMessage m{};
    m.event = ev;
    m.content = payload.data();
    m.length = length;
    ctrl.DispEvent(&m);
}

TEST(ConfCtrlScreens, SpareDualReadsTheScreenListOnlyInsideIt) {
    CZelConfCtrl conf(nullptr);
    const std::string shown = FromHexString(Bytes().u8(2).i32(1).i32(0).hex());
    // No screens: position 2 is beyond the list, so the screen does not show the dual yet.
    Deliver(conf, ev_wqpSetShowDual_Ind, shown);
    ASSERT_EQ(conf.GetScreenList().size(), 1u);
    EXPECT_EQ(conf.GetScreenList()[0].m_byScreenIndx, 2);
    EXPECT_EQ(conf.GetScreenList()[0].m_emPosPic, 7);
    // Still one entry: position 2 is still beyond it.
    Deliver(conf, ev_wqpSetShowDual_Ind, shown);
    ASSERT_EQ(conf.GetScreenList().size(), 1u);
    EXPECT_EQ(conf.GetScreenList()[0].m_emPosPic, 7);
}

TEST(ConfCtrlInitial, RecordsStartAsNoConference) {
    CZelConfCtrl conf(nullptr);
    EXPECT_EQ(conf.GetDovConfStatus()->wConfID, 0xFFFF);
    EXPECT_EQ(conf.GetDovConfStatus()->m_bMixMotive, 1);
    TWqAudMixInfo mix;
    conf.GetAudMixInfo(mix);
    EXPECT_EQ(mix.m_wConfId, 0xFFFF);
    EXPECT_EQ(mix.m_tMixList.m_awMixEp[63], 0xFFFF);
    TWqConfRollCallInfo roll;
    conf.GetRollCallInfo(roll);
    EXPECT_EQ(roll.m_emRet, 1000);
    CQemConfCtrl qem(nullptr);
    TWQQalReasonInd reason;
    EXPECT_EQ(qem.GetQalReason(reason), 0);
    EXPECT_EQ(reason.m_wConfID, 0xFFFF);
    TWQSelViewNtfy sel;
    EXPECT_EQ(qem.GetSelViewNtfy(sel), 0);
    EXPECT_EQ(sel.m_atSelView[2].m_wScreenIndx, 3);
    TCloudAVPort port{1, 2};
    EXPECT_EQ(qem.GetCloudAVPort(port, 3), 0);  // no such component: unchanged
    EXPECT_EQ(port.m_dwIP, 1u);
}

// A direct switch: conference 8 follows conference 7 with no idle state between. Rooms that
// come before their conference's state start a list of their own too.
TEST_F(ConfTest, AnotherConferenceStartsFromAnEmptyRoomList) {
    Login(151, {"--script", "/dev/null"});
    Notice(ev_ZvConfState_Nty, State(2, 0, 7));
    for (uint16_t ep = 1; ep <= 21; ep += 3) {
        Notice(ev_ZvConfEpList_Nty,
               Page(0, 7, {Room(ep, "A"), Room(ep + 1, "B"), Room(ep + 2, "C")}));
    }
    Settle();
    ASSERT_EQ(Qem().GetConf().m_vecDovList.size(), 21u);

    g_ui.clear();
    Notice(ev_ZvConfState_Nty, State(2, 0, 8));
    Notice(ev_ZvConfEpList_Nty, Page(0, 8, {Room(1, "X"), Room(30, "Y"), Room(31, "Z")}));
    Settle();
    const std::vector<TDovInfo>& rooms = Qem().GetConf().m_vecDovList;
    ASSERT_EQ(rooms.size(), 3u);
    EXPECT_STREQ(rooms[0].m_achRoomName, "X");
    EXPECT_EQ(rooms[2].m_wEpID, 31);
    EXPECT_EQ(Qem().GetConf().m_wConfID, 8);
    EXPECT_EQ(Qem().GetConf().FindDovByEpID(21), nullptr);
    EXPECT_EQ(UiCount(UI_REFRESH_DOV_LIST), 2u);  // the emptied list, then the new rooms

    Notice(ev_ZvConfEpList_Nty, Page(0, 9, {Room(40, "P")}));
    Notice(ev_ZvConfState_Nty, State(2, 0, 9));
    Notice(ev_ZvConfEpList_Nty, Page(0, 9, {Room(41, "Q")}));
    Settle();
    ASSERT_EQ(rooms.size(), 2u);
    EXPECT_EQ(rooms[0].m_wEpID, 40);
    EXPECT_EQ(rooms[1].m_wEpID, 41);
}

// The terminal replaces a 20-room conference by a 2-room one under the same conference id,
// with no idle state between: the list follows its last report. The same conference reported
// again (its state as after a login) keeps its rooms.
TEST_F(ConfTest, AConferenceReplacedUnderTheSameIdListsOnlyItsOwnRooms) {
    LoginQuietAt("127.0.176.1", {"remote-rooms 20"});
    PeerCmd("conference chair 1234 TestConf");
    ASSERT_TRUE(PumpUntil([] { return UiCount(UI_CHAIR_CONF_INFO_NTY) == 1; }));
    ASSERT_EQ(Qem().GetConf().m_vecDovList.size(), 21u);
    PeerCmd("remote-rooms 2");
    PeerCmd("conference chair 5678 Other");
    ASSERT_TRUE(PumpUntil([] { return UiCount(UI_CHAIR_CONF_INFO_NTY) == 2; }));
    const std::vector<TDovInfo>& rooms = Qem().GetConf().m_vecDovList;
    ASSERT_EQ(rooms.size(), 3u);
    EXPECT_STREQ(rooms[2].m_achRoomName, "Room 2");
    EXPECT_EQ(Qem().GetConf().FindDovByEpID(4), nullptr);
    EXPECT_STREQ(Qem().GetConf().m_achConfE164, "5678");

    PeerCmd("confstate 2");
    Settle();
    EXPECT_EQ(rooms.size(), 3u);
}

// A connected state under the same conference id, after 20 rooms, with one thing changed:
// another number, another name, or a running time that began again (the conference restarted
// with no idle state between) empties the list at once, before any room of the new one comes;
// the same conference reported again, its running time gone on, keeps its rooms.
TEST_F(ConfTest, AConnectedStateOfAnotherOrARestartedConferenceEmptiesTheRooms) {
    struct Case {
        const char* what;
        const char* name;
        const char* e164;
        uint32_t running;
        size_t rooms;
    };
    const Case cases[] = {
        {"another number", "Weekly", "5678", 660, 0},
        {"another name", "Monthly", "1234", 660, 0},
        {"the same, reported again", "Weekly", "1234", 660, 21},
        {"restarted", "Weekly", "1234", 0, 0},
    };
    Login(154, {"--script", "/dev/null"});
    for (const Case& c : cases) {
        Notice(ev_ZvConfState_Nty, State(0));
        Notice(ev_ZvConfState_Nty, State(2, 600));
        for (uint16_t ep = 1; ep <= 21; ep += 3) {
            Notice(ev_ZvConfEpList_Nty,
                   Page(0, 7, {Room(ep, "A"), Room(ep + 1, "B"), Room(ep + 2, "C")}));
        }
        Settle();
        ASSERT_EQ(Qem().GetConf().m_vecDovList.size(), 21u) << c.what;

        g_ui.clear();
        Notice(ev_ZvConfState_Nty, State(2, c.running, 7, c.name, c.e164));
        Settle();
        EXPECT_EQ(Qem().GetConf().m_vecDovList.size(), c.rooms) << c.what;
        EXPECT_EQ(UiCount(UI_REFRESH_DOV_LIST), c.rooms == 0 ? 1u : 0u) << c.what;
        EXPECT_STREQ(Qem().GetConf().m_achConfName, c.name) << c.what;
    }
    // The restarted conference's own rooms make its list.
    Notice(ev_ZvConfEpList_Nty, Page(0, 7, {Room(1, "A"), Room(30, "Y")}));
    Settle();
    ASSERT_EQ(Qem().GetConf().m_vecDovList.size(), 2u);
    EXPECT_EQ(Qem().GetConf().m_vecDovList[1].m_wEpID, 30);
}

// End to end: the terminal restarts the conference under the same id, number and name with
// two rooms where it had twenty: the list holds what it reports last.
TEST_F(ConfTest, AConferenceRestartedUnderTheSameIdNumberAndNameListsOnlyItsNewRooms) {
    LoginQuietAt("127.0.176.4", {"remote-rooms 20", "ran-for 600"});
    PeerCmd("conference chair 1234 TestConf");
    ASSERT_TRUE(PumpUntil([] { return UiCount(UI_CHAIR_CONF_INFO_NTY) == 1; }));
    ASSERT_EQ(Qem().GetConf().m_vecDovList.size(), 21u);
    PeerCmd("ran-for 0");
    PeerCmd("remote-rooms 2");
    PeerCmd("conference chair 1234 TestConf");
    ASSERT_TRUE(PumpUntil([] { return UiCount(UI_CHAIR_CONF_INFO_NTY) == 2; }));
    const std::vector<TDovInfo>& rooms = Qem().GetConf().m_vecDovList;
    ASSERT_EQ(rooms.size(), 3u);
    EXPECT_STREQ(rooms[2].m_achRoomName, "Room 2");
    EXPECT_EQ(Qem().GetConf().FindDovByEpID(4), nullptr);
    EXPECT_STREQ(Qem().GetConf().m_achConfName, "TestConf");
}

// Room pages of new rooms beyond the conference's capacity: the list stops there, and a room
// already listed is still updated.
TEST_F(ConfTest, RoomsBeyondTheCapacityAreRefused) {
    Login(152, {"--script", "/dev/null"});
    Notice(ev_ZvConfState_Nty, State(2));
    const uint16_t last = CQemConfCtrl::kMaxConfRooms + 9;
    for (uint16_t ep = 1; ep <= last; ep += 3) {
        Notice(ev_ZvConfEpList_Nty,
               Page(0, 7, {Room(ep, "A"), Room(ep + 1, "B"), Room(ep + 2, "C")}));
    }
    Settle();
    const std::vector<TDovInfo>& rooms = Qem().GetConf().m_vecDovList;
    ASSERT_EQ(rooms.size(), CQemConfCtrl::kMaxConfRooms);
    EXPECT_EQ(rooms.back().m_wEpID, CQemConfCtrl::kMaxConfRooms);
    EXPECT_EQ(Qem().GetConf().FindDovByEpID(CQemConfCtrl::kMaxConfRooms + 1), nullptr);
    TDovInfo muted = Room(5, "B");
    muted.m_bMute = 1;
    Notice(ev_ZvConfEpList_Nty, Page(2, 7, {muted}));
    Notice(ev_ZvConfEpList_Nty, Page(1, 7, {Room(1, "A")}));
    Notice(ev_ZvConfEpList_Nty, Page(0, 7, {Room(last + 1, "D")}));
    Settle();
    EXPECT_EQ(Qem().GetConf().FindDovByEpID(5)->m_bMute, 1);
    ASSERT_EQ(rooms.size(), CQemConfCtrl::kMaxConfRooms);
    EXPECT_EQ(rooms.back().m_wEpID, last + 1);
}

// A page keeps its copy of the conference record and reads it again after each page of rooms
// as a conference of the most rooms comes in: the copy is always the whole list, and it moves
// to a new block only as often as the list's own block grows, not at every page.
TEST_F(ConfTest, AKeptCopyOfTheRoomsMovesOnlyAsOftenAsTheListGrowsItsBlock) {
    Login(155, {"--script", "/dev/null"});
    Notice(ev_ZvConfState_Nty, State(2));
    TQemConfInfo conf;
    std::vector<TDovInfo> rooms;
    const TDovInfo* confBlock = nullptr;
    const TDovInfo* roomBlock = nullptr;
    int confMoves = 0, roomMoves = 0;
    for (uint16_t ep = 1; ep <= CQemConfCtrl::kMaxConfRooms; ep += 3) {
        const size_t listed = std::min<size_t>(ep + 2u, CQemConfCtrl::kMaxConfRooms);
        Notice(ev_ZvConfEpList_Nty,
               Page(0, 7, {Room(ep, "A"), Room(ep + 1, "B"), Room(ep + 2, "C")}));
        ASSERT_TRUE(PumpUntil([&] { return Qem().GetConf().m_vecDovList.size() == listed; }));
        ASSERT_EQ(m_qemIf->GetConfInfo(conf), 0);
        ASSERT_EQ(m_qemIf->GetConfEpList(rooms), 0);
        ASSERT_EQ(conf.m_vecDovList.size(), listed);
        ASSERT_EQ(rooms.size(), listed);
        EXPECT_EQ(conf.m_vecDovList.back().m_wEpID, listed);
        EXPECT_EQ(rooms.back().m_wEpID, listed);
        if (conf.m_vecDovList.data() != confBlock) ++confMoves;
        if (rooms.data() != roomBlock) ++roomMoves;
        confBlock = conf.m_vecDovList.data();
        roomBlock = rooms.data();
    }
    EXPECT_STREQ(conf.m_vecDovList[1].m_achRoomName, "B");
    // 342 pages; the list's block doubles up to 1,024 rooms from the first page's 3.
    EXPECT_LE(confMoves, 10);
    EXPECT_LE(roomMoves, 10);
    // A fresh record gets the whole list too.
    TQemConfInfo fresh;
    ASSERT_EQ(m_qemIf->GetConfInfo(fresh), 0);
    EXPECT_EQ(fresh.m_vecDovList.size(), CQemConfCtrl::kMaxConfRooms);
}

// A flood of room notices, each naming a room not yet listed: the list stops at its capacity,
// and the UI thread answers a posted probe quickly all through the flood. ThreadSanitizer
// runs the console some ten times slower, so a tenth of them there.
#if defined(__SANITIZE_THREAD__)
constexpr int kRoomFlood = 10000;
#else
constexpr int kRoomFlood = 100000;
#endif

// The UI thread's answer to a probe it posted itself: the work it did before it came to the
// probe, in its own processor time (the probe carries that time as it was at the post). A
// loaded machine that runs other programs meanwhile stretches the wall clock, not this.
int64_t ThreadCpuNs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}
int64_t g_probeWaitMs = -1;
win32::LRESULT ProbeProc(win32::HWND h, win32::UINT m, win32::WPARAM w, win32::LPARAM l) {
    if (m != win32::WM_APP + 1) return win32::DefWindowProc(h, m, w, l);
    g_probeWaitMs = (ThreadCpuNs() - static_cast<int64_t>(l)) / 1000000;
    return 0;
}

TEST_F(ConfTest, AFloodOfNewRoomsStopsAtTheCapacityAndTheUiKeepsAnswering) {
    LoginQuietAt("127.0.0.153");
    win32::HWND probe = win32::CreateWindowEx(0, L"Static", L"Probe", 0, 0, 0, 0, 0, nullptr,
                                              nullptr, nullptr, nullptr);
    win32::SetWindowLongPtr(probe, win32::GWLP_WNDPROC,
                            reinterpret_cast<win32::LONG_PTR>(&ProbeProc));
    m_peer->Send("flood-rooms " + std::to_string(kRoomFlood));
    int64_t slowest = 0;
    // The UI thread pumps all through the flood, but for a glance at the terminal's output
    // between two probes: the flood runs at the pace of the console's work. Its whole length
    // is the machine's (a loaded one stretches it), so the loop has no limit of its own; a
    // flood that stalls is left to the runner's time-out, which names the test.
    for (bool flooded = false; !flooded;) {
        g_probeWaitMs = -1;
        ASSERT_NE(win32::PostMessage(probe, win32::WM_APP + 1, 0,
                                     static_cast<win32::LPARAM>(ThreadCpuNs())),
                  FALSE);
        ASSERT_TRUE(PumpUntil([] { return g_probeWaitMs >= 0; }));
        slowest = std::max(slowest, g_probeWaitMs);
        flooded = m_peer->ReadUntil("OK flood-rooms", 1) == "OK flood-rooms";
    }
    win32::DestroyWindow(probe);
    Settle();
    const std::vector<TDovInfo>& rooms = Qem().GetConf().m_vecDovList;
    EXPECT_EQ(rooms.size(), CQemConfCtrl::kMaxConfRooms);
    EXPECT_EQ(rooms.front().m_wEpID, 10000);
    EXPECT_EQ(rooms.back().m_wEpID, 10000 + CQemConfCtrl::kMaxConfRooms - 1);
    EXPECT_NE(Qem().GetConf().FindDovByEpID(10500), nullptr);
    EXPECT_EQ(Qem().GetConf().FindDovByEpID(10000 + CQemConfCtrl::kMaxConfRooms), nullptr);
    EXPECT_LT(slowest, 100) << "ms of the UI thread's work before it answered";
}

}  // namespace
