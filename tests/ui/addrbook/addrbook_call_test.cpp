// Calling from a row: what the page sends for a room or a group, idle, in a point-to-point call
// and in a server conference (the logic with fake services), the shared procedures (server
// join, temporary server conference, group loop) and the row's call button on the bench.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/PageLinks.h"
#include "app/UIDataMgr.h"
#include "tests/ui/addrbook/addrbook_logic_fixture.h"
#include "ui/addrbook/AddrBookLogic.h"
#include "win32/codepage.h"

namespace {

using namespace addrbooktest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Turns a char array into a string so that EXPECT_EQ compares the text and not the addresses; the
// field must be terminated.
std::string Text(const char* field) {
    return field;
}

using AddrCallTest = AddrLogicTest;

// ---- A to C: one room ----

TEST_F(AddrCallTest, TheLocalRoomIsRefusedByNameOrE164) {
    // Entry takes index, name, number, address and an optional type. The first row matches the
    // local room by name alone, the second by number alone, the third by both.
    const TAddrEntryInfo rows[] = {Entry(1, "Local", "", ""), Entry(2, "Other", "1000", ""),
                                   Entry(3, "Local", "1000", "10.0.2.3")};
    for (const TAddrEntryInfo& e : rows) {
        m_services.calls.clear();
        EXPECT_FALSE(m_logic.CallRow(EntryRow(e, L"X")));
        EXPECT_THAT(m_services.calls, ElementsAre(L"box 不能呼叫本地会场"));
    }
    // The refusal comes before the dial, so no address reaches the service and the call state
    // stays idle.
    EXPECT_THAT(m_services.calledAddrs, IsEmpty());
    EXPECT_EQ(CUIDataMgr::GetInstance()->m_nCallState, 0);
}

TEST_F(AddrCallTest, IdleEntryDialsItsE164AndIpAndArmsTheWatchdog) {
    struct Case {
        TAddrEntryInfo entry;
        uint32_t dwIp;
        // Expected bCallByIPAndAlias, set only for the entry of type 1.
        int32_t bMonitor;
    };
    // A leading zero must not change the base: 010 is ten, giving 0x0900000A, where octal would
    // give 0x09000008. The last entry has neither number nor address and is still dialled when
    // idle.
    const Case cases[] = {
        {Entry(1, "Room A", "3001", "192.168.1.20"), 0x1401A8C0, 0},
        {Entry(2, "Camera", "", "010.0.0.9", 1), 0x0900000A, 1},  // never octal
        {Entry(3, "Name only", "", ""), 0, 0},
    };
    for (const Case& c : cases) {
        m_services.calledAddrs.clear();
        EXPECT_TRUE(m_logic.CallRow(EntryRow(c.entry, L"X")));
        ASSERT_EQ(m_services.calledAddrs.size(), 1u);
        const TZvAddr& a = m_services.calledAddrs[0];
        EXPECT_EQ(a.emType, emWqUnknown);
        EXPECT_EQ(a.dwIP, c.dwIp) << c.entry.m_achName;
        EXPECT_EQ(Text(a.achE164), Text(c.entry.m_achE164));
        EXPECT_EQ(Text(a.achAlias), "");
        EXPECT_EQ(a.bCallByIPAndAlias, c.bMonitor);
        EXPECT_EQ(CUIDataMgr::GetInstance()->m_nCallState, 1);
        EXPECT_NE(g_nCallTimerID, 0u);
    }
}

TEST_F(AddrCallTest, RefusedDialLeavesStateAndWatchdogAlone) {
    // A nonzero result from the dial. CallRow still returns true, so its return value does not
    // tell whether the call was started; state and timer do.
    m_services.callResult = 27501;
    EXPECT_TRUE(m_logic.CallRow(EntryRow(Entry(1, "Room A", "3001", ""), L"X")));
    EXPECT_EQ(CUIDataMgr::GetInstance()->m_nCallState, 0);
    EXPECT_EQ(g_nCallTimerID, 0u);
}

TEST_F(AddrCallTest, PointToPointEntryBecomesAThreeMemberServerConference) {
    InP2P();
    EXPECT_TRUE(m_logic.CallRow(EntryRow(Entry(1, "Room A", "3001", "192.168.1.20"), L"X")));
    // The order matters: the running call is hung up before the conference that replaces it is
    // created.
    EXPECT_THAT(m_services.calls, ElementsAre(L"hangup", L"creatconf"));
    ASSERT_EQ(m_services.creations.size(), 1u);
    const TUrlPersonTemp& t = m_services.creations[0];
    EXPECT_EQ(m_services.durations[0], 60u);
    // The members are the local room, the peer of the call just ended, then the room from the row.
    // The peer has to be listed or it would be lost with the hang-up.
    ASSERT_EQ(t.wInviteMemberNum, 3);
    EXPECT_EQ(Text(t.atInviteMember[0].achName), "Local");
    EXPECT_EQ(Text(t.atInviteMember[0].achAccount), "1000");
    // Account type 5 goes with a number, type 7 with an IP address.
    EXPECT_EQ(t.atInviteMember[0].byAccountType, 5);
    EXPECT_EQ(Text(t.atInviteMember[1].achName), "Peer");
    EXPECT_EQ(Text(t.atInviteMember[1].achAccount), "2000");
    // The row's room is passed on as number and address only, so its name stays empty. Its number
    // wins over its address as the account.
    EXPECT_EQ(Text(t.atInviteMember[2].achName), "");
    EXPECT_EQ(Text(t.atInviteMember[2].achAccount), "3001");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(t.atInviteMember[i].wProtocol, 1);
    // The creation answers nothing: the page waits with its watchdog.
    EXPECT_EQ(CUIDataMgr::GetInstance()->m_nCallState, 1);
    EXPECT_NE(g_nCallTimerID, 0u);
}

TEST_F(AddrCallTest, MultipointEntryJoinsTheServerConference) {
    InConf(emCallType_Conf);
    m_services.serverConfId = "5550001";
    m_services.serverBitrate = 4096;
    struct Case {
        TAddrEntryInfo entry;
        const char* account;
        uint8_t type;
    };
    // The number is used when there is one, whatever the address; only a room without a number is
    // joined by its address, and the account type changes from 5 to 7 with it.
    const Case cases[] = {{Entry(1, "Room A", "3001", "192.168.1.20"), "3001", 5},
                          {Entry(2, "Room B", "", "192.168.1.21"), "192.168.1.21", 7}};
    for (const Case& c : cases) {
        m_services.joins.clear();
        EXPECT_TRUE(m_logic.CallRow(EntryRow(c.entry, L"X")));
        ASSERT_EQ(m_services.joins.size(), 1u);
        ASSERT_EQ(m_services.joins[0].size(), 1u);
        const TUrlJoinMt& mt = m_services.joins[0][0];
        EXPECT_EQ(Text(mt.achConfId), "5550001");
        EXPECT_EQ(Text(mt.achAccount), c.account);
        EXPECT_EQ(mt.byAccountType, c.type);
        // Taken from the running server conference, as is the conference id, and not from a
        // default.
        EXPECT_EQ(mt.wBitrate, 4096);
        EXPECT_EQ(mt.byProtocol, 1);
        EXPECT_EQ(mt.byForcedCall, 1);
    }
    EXPECT_EQ(CUIDataMgr::GetInstance()->m_nCallState, 1);
    EXPECT_EQ(g_nCallTimerID, 0u);  // the join's answer ends it, no watchdog
}

TEST_F(AddrCallTest, MultipointEntryWithoutE164AndIpIsRefused) {
    // Unlike the idle dial, a join needs an account, so a room with only a name is refused with a
    // message and nothing is sent.
    InConf(emCallType_Conf);
    EXPECT_FALSE(m_logic.CallRow(EntryRow(Entry(1, "Room A", "", ""), L"X")));
    EXPECT_THAT(m_services.calls, ElementsAre(L"box 呼叫失败：会场号码和IP不能全为空"));
    EXPECT_THAT(m_services.joins, IsEmpty());
}

// ---- E: the server join's checks ----

TEST_F(AddrCallTest, ServerJoinLogsPresentRoomsAndTheRoomLimitButSendsAnyway) {
    struct Case {
        size_t present;  // rooms already in the conference (the first has e164 3001)
        size_t added;    // rooms to add (the first has account acc)
        const char* acc;
        std::vector<std::wstring> log;
    };
    // The limit counts present and added rooms together: 190 + 1 = 191 is still allowed, 190 + 2 =
    // 192 is logged. In the last case both checks fire, the duplicate first.
    const Case cases[] = {
        {2, 1, "3001", {L"会场已存在"}},
        {2, 1, "10.0.0.2", {L"会场已存在"}},  // its ip
        {2, 1, "4001", {}},
        {190, 1, "4001", {}},
        {190, 2, "4001", {L"会议最大支持191个会场"}},
        {191, 1, "3001", {L"会场已存在", L"会议最大支持191个会场"}},
    };
    for (const Case& c : cases) {
        m_log.clear();
        m_services.joins.clear();
        // All rooms start blank and only the first two get an identity, so every case needs at
        // least two present rooms.
        m_services.confMts.assign(c.present, TUrlMtInfo{});
        Put(m_services.confMts[0].achE164, "3001");
        Put(m_services.confMts[1].achIp, "10.0.0.2");
        std::vector<TUrlJoinMt> mts(c.added, TUrlJoinMt{});
        // Filler accounts that match no present room, so only the first account, set below, can
        // trigger the duplicate message.
        for (size_t i = 0; i < mts.size(); ++i) Put(mts[i].achAccount, "9" + std::to_string(i));
        Put(mts[0].achAccount, c.acc);
        m_logic.JoinCloudConf(mts);
        EXPECT_EQ(m_log, c.log) << c.present << " " << c.added << " " << c.acc;
        // The checks only log: the request goes out with all its rooms, duplicates and excess
        // included.
        ASSERT_EQ(m_services.joins.size(), 1u);
        EXPECT_EQ(m_services.joins[0].size(), c.added);
    }
}

// ---- F: the temporary server conference ----

TEST_F(AddrCallTest, TemporaryConferenceNameKeepsTheSuffixBelow32Bytes) {
    struct Case {
        // The room name is held in GBK and the conference name is sent in UTF-8, so the same text
        // has two lengths.
        std::string localGbk;
        std::string nameUtf8;
    };
    const std::string n31(31, 'a');
    const std::string n32(32, 'b');
    // n two-byte characters: 2n bytes of GBK, 3n of UTF-8.
    auto cjk = [](int n) {
        std::string gbk;
        for (int i = 0; i < n; ++i) gbk += win32::WideToGbk(L"会");
        return gbk;
    };
    auto cjkUtf8 = [](int n) {
        std::string utf8;
        for (int i = 0; i < n; ++i) utf8 += "\xE4\xBC\x9A";
        return utf8;
    };
    // Five characters, 15 bytes of UTF-8.
    const std::string suffix = "\xE7\x9A\x84\xE4\xB8\xB4\xE6\x97\xB6\xE4\xBC\x9A\xE8\xAE\xAE";
    // The suffix depends on the GBK length, which must be below 32, and not on the UTF-8 length:
    // 15 characters and an x are 31 bytes and get it, 16 characters are 32 bytes and do not.
    const Case cases[] = {
        {n31, n31 + suffix},
        {n32, n32},
        {cjk(15) + "x", cjkUtf8(15) + "x" + suffix},  // 31 bytes: 61 with the suffix
        {cjk(16), cjkUtf8(16)},
        // 72 bytes of UTF-8: cut to 64 on a character's boundary, 21 characters.
        {cjk(24), cjkUtf8(21)},
    };
    for (const Case& c : cases) {
        m_services.creations.clear();
        Put(m_services.local.m_achRoomName, c.localGbk);
        m_logic.StartTempCloudConf({});
        ASSERT_EQ(m_services.creations.size(), 1u);
        EXPECT_EQ(Text(m_services.creations[0].tHead.achName), c.nameUtf8) << c.localGbk.size();
        // The terminator is not counted here: 64 bytes of text are the most that may be sent.
        EXPECT_LE(std::strlen(m_services.creations[0].tHead.achName), 64u);
    }
}

TEST_F(AddrCallTest, TemporaryConferenceSettingsAndMembers) {
    InP2P();
    m_services.encrypt = emWQEncryptTypeAES;
    Put(m_services.local.m_achE164, "");  // the local room by its address
    // One pair with both number and address, one with the address only, and one blank, to show
    // which value becomes the account.
    std::vector<TAddrJoinPair> pairs = {{"3001", "10.0.0.5"}, {"", "10.0.0.6"}, {"", ""}};
    m_logic.StartTempCloudConf(pairs);
    ASSERT_EQ(m_services.creations.size(), 1u);
    const TUrlPersonTemp& t = m_services.creations[0];
    EXPECT_EQ(t.tHead.wBitrate, 2048);
    EXPECT_EQ(t.tHead.wClosedConf, 0);
    EXPECT_EQ(t.tHead.wSafeConf, 0);
    EXPECT_EQ(t.tHead.wConfType, 0);
    EXPECT_EQ(t.tHead.wDualMode, 1);
    EXPECT_EQ(t.tHead.wMaxJoinMt, 192);
    EXPECT_EQ(t.tHead.wEncryptedType, 2);
    EXPECT_EQ(t.wCallInterval, 30);
    EXPECT_EQ(t.wDcsMode, 0);
    EXPECT_EQ(t.atVideoFormat[0].nFormat, 4);
    EXPECT_EQ(t.atVideoFormat[0].nResolution, 13);
    EXPECT_EQ(t.atVideoFormat[0].nFrame, 60);
    EXPECT_EQ(t.atVideoFormat[0].nBitrate, 2048);
    // The local room and the peer come before the three pairs. The blank pair is not dropped: it
    // takes a place with an empty account and type 0.
    ASSERT_EQ(t.wInviteMemberNum, 5);
    // The local room has lost its number above, so it is listed by its address with type 7, while
    // the peer keeps its number with type 5.
    const char* accounts[] = {"10.0.2.3", "2000", "3001", "10.0.0.6", ""};
    const uint8_t types[] = {7, 5, 5, 7, 0};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Text(t.atInviteMember[i].achAccount), accounts[i]) << i;
        EXPECT_EQ(t.atInviteMember[i].byAccountType, types[i]) << i;
    }
}

TEST_F(AddrCallTest, TemporaryConferenceListsAtMost192Members) {
    InP2P();
    std::vector<TAddrJoinPair> pairs;
    // The local room and the peer take two of the 192 places, which leaves 190 for these 200
    // pairs: 4000 to 4189.
    for (int i = 0; i < 200; ++i) pairs.push_back({std::to_string(4000 + i), ""});
    m_logic.StartTempCloudConf(pairs);
    const TUrlPersonTemp& t = m_services.creations.at(0);
    ASSERT_EQ(t.wInviteMemberNum, 192);
    EXPECT_EQ(Text(t.atInviteMember[2].achAccount), "4000");
    EXPECT_EQ(Text(t.atInviteMember[191].achAccount), "4189");  // the 190th pair; others left
}

// ---- D: a group ----

std::vector<TAddrEntryInfo> GroupOf(int n) {
    // Rooms numbered from 7000 without an address, so the last number in a request shows how many
    // rooms were taken.
    std::vector<TAddrEntryInfo> entries;
    for (int i = 0; i < n; ++i)
        entries.push_back(Entry(i, "G" + std::to_string(i), std::to_string(7000 + i), ""));
    return entries;
}

TEST_F(AddrCallTest, GroupNeedsACallServer) {
    m_services.callServer = 0;
    // The group's index, 4, is the key by which the page asks for its entries; it has to match the
    // index given to GroupRow.
    m_services.groupEntries = {{4, GroupOf(3)}};
    EXPECT_FALSE(m_logic.CallRow(GroupRow(4, "Team", L"  T")));
    EXPECT_THAT(m_services.calls, ElementsAre(L"box 呼叫失败：未配置呼叫服务器"));
}

TEST_F(AddrCallTest, EmptyGroupSendsNothing) {
    // No entries are set for group 4, so the row is handled without a message, a dial or an
    // invitation.
    EXPECT_TRUE(m_logic.CallRow(GroupRow(4, "Team", L"  T")));
    EXPECT_THAT(m_services.calls, IsEmpty());
}

TEST_F(AddrCallTest, GroupOfSeventyIdleStartsAnAdhocConferenceOf64) {
    m_services.groupEntries = {{4, GroupOf(70)}};
    EXPECT_TRUE(m_logic.CallRow(GroupRow(4, "Team", L"  T")));
    ASSERT_EQ(m_services.adhocs.size(), 1u);
    const std::vector<TZvAddr>& addrs = m_services.adhocs[0];
    // The local room takes the first place, so 63 of the 70 rooms fit: 7000 to 7062.
    ASSERT_EQ(addrs.size(), 64u);
    // The local room goes by alias although its number is filled in too; the group's rooms go by
    // number.
    EXPECT_EQ(addrs[0].emType, emWqAlias);
    EXPECT_EQ(Text(addrs[0].achAlias), "Local");
    EXPECT_EQ(Text(addrs[0].achE164), "1000");
    EXPECT_EQ(Text(addrs[1].achE164), "7000");
    EXPECT_EQ(addrs[1].emType, emWqE164Num);
    EXPECT_EQ(Text(addrs[63].achE164), "7062");  // the first 63 rooms
    EXPECT_EQ(CUIDataMgr::GetInstance()->m_nCallState, 1);
    // The page shows a call in progress, but unlike a single dial the group call starts no
    // watchdog.
    EXPECT_EQ(g_nCallTimerID, 0u);
}

TEST_F(AddrCallTest, GroupOfSeventyInPointToPointKeepsRoomForThePeer) {
    InP2P();
    m_services.groupEntries = {{4, GroupOf(70)}};
    EXPECT_TRUE(m_logic.CallRow(GroupRow(4, "Team", L"  T")));
    ASSERT_EQ(m_services.adhocs.size(), 1u);
    const std::vector<TZvAddr>& addrs = m_services.adhocs[0];
    ASSERT_EQ(addrs.size(), 64u);  // never more than the dial record takes
    EXPECT_EQ(Text(addrs[0].achAlias), "Local");
    // The local room and the peer both need a place, so only 62 rooms fit, 7000 to 7061 at
    // positions 1 to 62.
    EXPECT_EQ(Text(addrs[62].achE164), "7061");
    EXPECT_EQ(Text(addrs[63].achAlias), "Peer");  // the peer last
    EXPECT_EQ(Text(addrs[63].achE164), "2000");
}

TEST_F(AddrCallTest, GroupSkipsTheLocalRoomAndOnlineNamesInAConference) {
    InConf(emCallType_Conf);
    TDovInfo online;
    Put(online.m_achRoomName, "Here");
    online.m_bOnline = 1;
    // Listed in the conference but not online, so a room of this name may be invited again; only
    // online names are skipped.
    TDovInfo away;
    Put(away.m_achRoomName, "Away");
    away.m_bOnline = 0;
    m_services.conf.m_vecDovList = {online, away};
    // Self falls out by the local number, Local by the local name and Here as already online. Dup
    // shares its number with Room but has another name, so it is not merged.
    m_services.groupEntries = {{4,
                                {Entry(1, "Self", "1000", ""), Entry(2, "Local", "", ""),
                                 Entry(3, "Here", "", ""), Entry(4, "Away", "", "10.0.0.4"),
                                 Entry(5, "Room", "3005", ""), Entry(6, "Dup", "3005", "")}}};
    EXPECT_TRUE(m_logic.CallRow(GroupRow(4, "Team", L"  T")));
    ASSERT_EQ(m_services.invites.size(), 1u);
    const TInviteDovListReq& r = m_services.invites[0];
    EXPECT_EQ(r.wConfID, 7);
    ASSERT_EQ(r.tList.m_wNum, 3);  // Away, Room and Dup (another alias)
    EXPECT_EQ(Text(r.tList.m_tDovList[0].m_tEpAddr.m_tAlias.m_abyAlias), "Away");
    EXPECT_EQ(r.tList.m_tDovList[0].m_tEpAddr.m_dwIP, 0x0400000Au);
    EXPECT_EQ(Text(r.tList.m_tDovList[1].m_tEpAddr.m_tE164.m_abyAlias), "3005");
    EXPECT_THAT(m_services.adhocs, IsEmpty());
    // No notice, no state change.
    EXPECT_EQ(CUIDataMgr::GetInstance()->m_nCallState, 0);
}

TEST_F(AddrCallTest, GroupInvitationStopsAt64Rooms) {
    InConf(emCallType_Conf);
    m_services.groupEntries = {{4, GroupOf(70)}};
    EXPECT_TRUE(m_logic.CallRow(GroupRow(4, "Team", L"  T")));
    ASSERT_EQ(m_services.invites.size(), 1u);
    // The local room is already in the conference and takes no place here, so all 64 go to the
    // group: 7000 to 7063, one room more than when idle.
    EXPECT_EQ(m_services.invites[0].tList.m_wNum, 64);
    EXPECT_EQ(Text(m_services.invites[0].tList.m_tDovList[63].m_tEpAddr.m_tE164.m_abyAlias),
              "7063");
}

}  // namespace
