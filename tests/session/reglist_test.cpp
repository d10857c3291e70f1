// The registration lists of the configuration controller against the simulated terminal's
// registrar (tests/peers/simterminal.py with sim_registrar.py) over a real loopback node:
// the request, the pages of rooms, gatekeeper terminals and servers, the merge, the UI
// messages of the last pages, the caps and the link break.
// Each test's terminal listens on its own 127.0.22.<x> (60 to 89).
#include <functional>

#include "session/zelconfig.h"
#include "tests/session/conf_test_util.h"

namespace {

using namespace conftest;
using namespace qvxev;

// The fixture takes the configuration controller from the session that ConfTest sets up and binds
// it to the test's window by hand. What the controller posts then lands in g_ui, while Rooms() and
// Servers() read the lists it stores, so a test can compare both sides.
class RegTest : public ConfTest {
protected:
    // The base SetUp has to run first: m_if and m_hUi, which the next steps use, come from
    // ConfTest.
    void SetUp() override {
        ConfTest::SetUp();
        ASSERT_EQ(m_if->GetConfigIF(m_cfgIf), 0);
        m_cfgIf->m_hNotifyWnd = m_hUi;
    }
    // The knobs go in with the login, so the terminal's registrar is set up before the test sends
    // its first request. x is the last part of the terminal's address and differs from test to
    // test.
    void Start(int x, const std::vector<std::string>& knobs = {}) {
        LoginQuietAt("127.0.22." + std::to_string(x), knobs);
    }
    // The UI ids of the lists, in the order they came.
    std::vector<win32::UINT> ListUi() const {
        // Other messages in g_ui are skipped, so tests can compare the result with an exact
        // sequence. The two parameters are checked here, and since PumpUntil conditions call this
        // too, a wrong parameter may be reported more than once.
        std::vector<win32::UINT> out;
        for (const UiMsg& u : g_ui) {
            if (u.msg == UI_UPDATE_GLOBAL_ADDRBOOK || u.msg == UI_REFRESH_CONFTEMP_LIST) {
                out.push_back(u.msg);
                EXPECT_EQ(u.w, 0u);
                EXPECT_EQ(u.l, 0);
            }
        }
        return out;
    }
    // Tests call this afresh inside PumpUntil conditions, so that they see the list grow while
    // pages arrive.
    const std::vector<TAddrEntryInfo>& Rooms() { return m_cfgIf->GetDovRegList(); }
    const std::vector<TWQAlias>& Servers() { return m_cfgIf->GetQalRegList(); }
    CZelConfigIF* m_cfgIf = nullptr;
};

// These two are exactly the ids that ListUi() lets through.
constexpr win32::UINT kRooms = UI_UPDATE_GLOBAL_ADDRBOOK;
constexpr win32::UINT kServers = UI_REFRESH_CONFTEMP_LIST;

// Name, number, address and endpoint type differ by source. The terminal type 0 and the two
// indices of -1 are expected of an entry whether a room, a gatekeeper terminal or a registration
// alias made it.
void ExpectEntry(const TAddrEntryInfo& e, const char* name, const char* e164, const char* ip,
                 uint32_t type) {
    EXPECT_STREQ(e.m_achName, name);
    EXPECT_STREQ(e.m_achE164, e164);
    EXPECT_STREQ(e.m_achIp, ip);
    EXPECT_EQ(e.m_dwEndpointType, type);
    EXPECT_EQ(e.m_byTerType, 0);
    EXPECT_EQ(e.m_nEntryIdx, -1);
    EXPECT_EQ(e.m_nGroupIdx, -1);
}

// The controller has to send the type as a 32-bit value behind the instance number, which is what
// NextCmd returns as text. A controller built without a session has nowhere to send it and answers
// ZEL_ERR_NO_SESSION instead.
TEST_F(RegTest, ARequestOfEachTypeReachesTheTerminal) {
    Start(60);
    for (int type : {0, 1, 2}) {
        SCOPED_TRACE(type);
        EXPECT_EQ(m_cfgIf->ReqRegInfo(static_cast<EmGetRegInfoType>(type)), 0);
        EXPECT_EQ(NextCmd(ev_wqpGetRegInfo_Req),
                  std::to_string(kInst) + " " + Bytes().i32(type).hex());
    }
    CZelConfig alone(nullptr);
    EXPECT_EQ(alone.ReqRegInfo(emGetRegInfoType_DOV), ZEL_ERR_NO_SESSION);
}

// Two gatekeeper terminals and three rooms give 2 + 3 - 1 = 4 entries, because the shared name
// joins one pair.
TEST_F(RegTest, RoomsMergeWithGatekeeperTerminalsWhichComeFirst) {
    // Gatekeeper terminal 1 carries room 1's name: the room updates it.
    Start(61, {"reg-rooms 3", "reg-gk 2", "reg-gk-room 1"});
    ASSERT_EQ(m_cfgIf->ReqRegInfo(emGetRegInfoType_DOV), 0);
    ASSERT_TRUE(PumpUntil([this] { return !ListUi().empty(); }));
    // The wait above ends at the first message. Settling gives a surplus one time to arrive, so
    // the comparison below really proves that there was a single message.
    Settle();
    EXPECT_EQ(ListUi(), std::vector<win32::UINT>{kRooms});
    ASSERT_EQ(Rooms().size(), 4u);
    // The joined entry keeps the terminal's place at the front but carries the room's number,
    // address and type 1. The unmatched terminal behind it still has type 4.
    ExpectEntry(Rooms()[0], "Reg room 1", "70001", "127.0.22.2", 1);
    ExpectEntry(Rooms()[1], "GK term 2", "60002", "127.0.21.3", 4);
    ExpectEntry(Rooms()[2], "Reg room 2", "70002", "127.0.22.3", 1);
    ExpectEntry(Rooms()[3], "Reg room 3", "70003", "127.0.22.4", 1);
    // A new request for rooms starts the lists again.
    g_ui.clear();
    ASSERT_EQ(m_cfgIf->ReqRegInfo(emGetRegInfoType_DOV), 0);
    ASSERT_TRUE(PumpUntil([this] { return !ListUi().empty(); }));
    // Had the first answer's entries stayed, the terminals put in front again would have made the
    // list longer than four.
    EXPECT_EQ(Rooms().size(), 4u);
}

// 45 rooms need three pages of 20, 20 and 5, and 70 terminals are more than the 64 of one
// gatekeeper page. The result is 70 + 45 = 115 entries, with the last terminal at index 69 and the
// last room at index 114.
TEST_F(RegTest, RoomPagesOf20AreTakenInOrderUntilTheLastPage) {
    Start(62, {"reg-rooms 45", "reg-gk 70"});
    ASSERT_EQ(m_cfgIf->ReqRegInfo(emGetRegInfoType_DOV), 0);
    ASSERT_TRUE(PumpUntil([this] { return !ListUi().empty(); }));
    ASSERT_EQ(Rooms().size(), 115u);
    EXPECT_STREQ(Rooms()[69].m_achName, "GK term 70");
    EXPECT_STREQ(Rooms()[70].m_achName, "Reg room 1");
    EXPECT_STREQ(Rooms()[114].m_achName, "Reg room 45");
}

TEST_F(RegTest, ASequenceWithoutItsLastPageKeepsItsEntriesAndTellsNothing) {
    Start(63, {"reg-rooms 25", "reg-no-last on"});
    ASSERT_EQ(m_cfgIf->ReqRegInfo(emGetRegInfoType_DOV), 0);
    // No message will come without a last page, so the wait has to watch the list itself. Its 25
    // rooms span two pages, which shows that rooms are stored as each page arrives.
    ASSERT_TRUE(PumpUntil([this] { return Rooms().size() == 25; }));
    ASSERT_EQ(m_cfgIf->ReqRegInfo(emGetRegInfoType_QAL), 0);
    ASSERT_TRUE(PumpUntil([this] { return Servers().size() == 4; }));
    // An empty message list proves something only after a late message has had time to arrive.
    Settle();
    EXPECT_TRUE(ListUi().empty());
    EXPECT_STREQ(Rooms()[0].m_achName, "Reg room 1");  // no gatekeeper terminals in front
}

// The terminal announces more entries than the records can hold, and the controller has to stop at
// the array sizes: 64 gatekeeper terminals, 20 rooms, 64 aliases.
TEST_F(RegTest, CountsAboveTheRecordsArraysAreCut) {
    Start(64, {"reg-rooms 3", "reg-gk 2", "reg-servers 1 2", "reg-over-count on"});
    ASSERT_EQ(m_cfgIf->ReqRegInfo(emGetRegInfoType_DOV), 0);
    ASSERT_TRUE(PumpUntil([this] { return !ListUi().empty(); }));
    // 64 gatekeeper entries (2 named) and 20 rooms (3 named): the 17 empty rooms match the
    // first empty gatekeeper entry (equal empty address texts).
    EXPECT_EQ(Rooms().size(), 64u + 3u);
    // Index 64 is the first place behind the 64 terminal entries, so the named rooms were appended
    // and not merged.
    EXPECT_STREQ(Rooms()[64].m_achName, "Reg room 1");
    g_ui.clear();
    ASSERT_EQ(m_cfgIf->ReqRegInfo(emGetRegInfoType_QAL), 0);
    ASSERT_TRUE(PumpUntil([this] { return !ListUi().empty(); }));
    EXPECT_EQ(Servers().size(), 64u);  // of the 3 servers walked, one has 64 aliases
    g_ui.clear();
    ASSERT_EQ(m_cfgIf->ReqRegInfo(emGetRegInfoType_ALL), 0);
    // A request for both lists ends in two last pages, and each of them tells both lists, hence
    // four messages.
    ASSERT_TRUE(PumpUntil([this] { return ListUi().size() == 4; }));
    // This request adds to what the two before it left: 67 entries plus one cut page of 64 aliases
    // make 131 rooms, and 64 + 64 make 128 servers.
    EXPECT_EQ(Rooms().size(), 64u + 3u + 64u);
    EXPECT_EQ(Servers().size(), 64u + 64u);
}

// Seven servers of 64 aliases give 448 entries, and index 447 is the last alias of server 7. Its
// 64 characters must arrive whole, and however many pages carry the aliases, the window hears
// once.
TEST_F(RegTest, ServerPagesWithLongAliasesStayWithinTheMessageLimit) {
    Start(65, {"reg-servers 7 64", "reg-long-aliases on"});
    ASSERT_EQ(m_cfgIf->ReqRegInfo(emGetRegInfoType_QAL), 0);
    ASSERT_TRUE(PumpUntil([this] { return !ListUi().empty(); }));
    EXPECT_EQ(ListUi(), std::vector<win32::UINT>{kServers});
    ASSERT_EQ(Servers().size(), 7u * 64u);
    EXPECT_EQ(std::strlen(Servers()[447].m_abyAlias), 64u);
    EXPECT_EQ(std::string(Servers()[447].m_abyAlias).substr(0, 11), "Server 7-l-");
}

TEST_F(RegTest, ARequestForBothEmptiesNothingAndTellsBothLists) {
    Start(66, {"reg-rooms 2", "reg-gk 1", "reg-servers 1 3"});
    ASSERT_EQ(m_cfgIf->ReqRegInfo(emGetRegInfoType_DOV), 0);
    ASSERT_TRUE(PumpUntil([this] { return !ListUi().empty(); }));
    ASSERT_EQ(m_cfgIf->ReqRegInfo(emGetRegInfoType_QAL), 0);
    // g_ui still holds the message of the rooms request, so two means that the servers' message
    // has come as well.
    ASSERT_TRUE(PumpUntil([this] { return ListUi().size() == 2; }));
    ASSERT_EQ(Rooms().size(), 3u);
    ASSERT_EQ(Servers().size(), 3u);
    g_ui.clear();
    ASSERT_EQ(m_cfgIf->ReqRegInfo(emGetRegInfoType_ALL), 0);
    ASSERT_TRUE(PumpUntil([this] { return ListUi().size() == 4; }));
    // The first pair comes from the room registration's last page, which names rooms first, and
    // the second pair from the server registration's, which names servers first.
    EXPECT_EQ(ListUi(), (std::vector<win32::UINT>{kRooms, kServers, kServers, kRooms}));
    // The registration response's room aliases: the E164 one to the E164 text, else the name.
    ASSERT_EQ(Rooms().size(), 3u + 4u);
    // Each alias becomes an entry of its own here. Two rooms with a name and a number each make
    // four entries behind the three kept ones, without address or endpoint type.
    ExpectEntry(Rooms()[3], "Reg room 1", "", "", 0);
    ExpectEntry(Rooms()[4], "", "70001", "", 0);
    EXPECT_EQ(Servers().size(), 6u);
}

// A registration response page: the requested type and the terminal's own type.
std::string RegRsp(uint16_t seq, uint16_t total, int32_t getType, int32_t self,
                   const std::vector<std::pair<int32_t, std::string>>& aliases) {
    // The record starts zeroed, so whatever the aliases don't fill goes out as zeros.
    auto info = Zeroed<TWQSipRegInfo>();
    info.m_wAliasNum = static_cast<uint16_t>(aliases.size());
    for (size_t i = 0; i < aliases.size(); ++i) {
        info.m_atAlias[i].m_byType = static_cast<EmWqAliasType>(aliases[i].first);
        std::strcpy(info.m_atAlias[i].m_abyAlias, aliases[i].second.c_str());
    }
    info.m_emSelfType = static_cast<EmWQEndpointType>(self);
    // The page number, the page total and the requested type go in front of the record.
    return Bytes().u16(seq).u16(total).i32(getType).hex() + RecHex(info);
}

TEST_F(RegTest, TheLastRegistrationPageTellsTheListsByTypes) {
    Start(67);
    struct Row {
        int32_t getType, self;
        std::vector<win32::UINT> ui;
    };
    // Own type 1 tells the rooms first and own type 2 the servers first, with the other list added
    // when the requested type is 2. For another own type such as 5 the requested type decides: 0
    // gives rooms, 1 gives servers and 2 gives nothing.
    const Row rows[] = {
        {0, 1, {kRooms}},   {1, 1, {kRooms}},   {2, 1, {kRooms, kServers}},
        {0, 2, {kServers}}, {1, 2, {kServers}}, {2, 2, {kServers, kRooms}},
        {0, 5, {kRooms}},   {1, 5, {kServers}}, {2, 5, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.getType) + "/" + std::to_string(r.self));
        g_ui.clear();
        Notice(ev_wqpGetRegInfo_Rsp, RegRsp(1, 2, r.getType, r.self, {{2, "x"}}));
        Settle();
        // Page 1 of 2 stores its alias but must stay silent.
        EXPECT_TRUE(ListUi().empty());
        Notice(ev_wqpGetRegInfo_Rsp, RegRsp(2, 2, r.getType, r.self, {{2, "y"}}));
        Settle();
        EXPECT_EQ(ListUi(), r.ui);
    }
    // Other endpoint types store nothing.
    EXPECT_EQ(Rooms().size(), 6u);
    // Three rows have own type 1 and three have own type 2, each with two pages of one alias, so
    // each list gets 3 x 2 = 6 entries. The repeated names "x" and "y" are not merged.
    EXPECT_EQ(Servers().size(), 6u);
    // The notification is only traced.
    g_ui.clear();
    auto info = Zeroed<TWQSipRegInfo>();
    info.m_wAliasNum = 1;
    Notice(ev_wqpGetRegInfo_Nty, RecHex(info));
    Settle();
    // This looks at g_ui itself and not at ListUi(), so a message of another kind fails the test
    // too.
    EXPECT_TRUE(g_ui.empty());
}

// A gatekeeper page of terminals {ip, aliases}.
struct Term {
    // Null leaves the address in the record at zero, which the controller shows as an empty text.
    const char* ip;
    std::vector<std::pair<int32_t, std::string>> aliases;
};
// Type 4 marks the terminals, while RoomPage gives its rooms type 1, so a test can tell from an
// entry's type which page wrote it last.
std::string GkPage(const std::vector<Term>& terms) {
    auto t = Zeroed<TWQMtRegInfo>();
    t.m_wListNum = static_cast<uint16_t>(terms.size());
    for (size_t i = 0; i < terms.size(); ++i) {
        if (terms[i].ip != nullptr) t.m_atTerminal[i].m_dwIp = htonl(HostIp(terms[i].ip));
        t.m_atTerminal[i].m_emType = static_cast<EmWQEndpointType>(4);
        for (size_t a = 0; a < terms[i].aliases.size(); ++a) {
            t.m_atTerminal[i].m_atAlias[a].m_byType =
                static_cast<EmWqAliasType>(terms[i].aliases[a].first);
            std::strcpy(t.m_atTerminal[i].m_atAlias[a].m_abyAlias,
                        terms[i].aliases[a].second.c_str());
        }
    }
    return RecHex(t);
}
std::string RoomPage(uint16_t seq, uint16_t total, const std::vector<Term>& rooms,
                     uint16_t aliasNum = 0xFFFF) {
    auto p = Zeroed<TDovRegPackEx>();
    p.m_wSize = static_cast<uint16_t>(rooms.size());
    for (size_t i = 0; i < rooms.size(); ++i) {
        TDovRegInfoEx& r = p.m_atRegInfo[i];
        // The default 0xFFFF means the true number of aliases. Another value is written as it
        // stands, so a test can announce more aliases than the room carries.
        r.m_wAliasNum =
            aliasNum != 0xFFFF ? aliasNum : static_cast<uint16_t>(rooms[i].aliases.size());
        if (rooms[i].ip != nullptr) r.m_locolIP = htonl(HostIp(rooms[i].ip));
        r.m_emEndpointType = static_cast<EmWQEndpointType>(1);
        for (size_t a = 0; a < rooms[i].aliases.size() && a < 2; ++a) {
            r.m_atAlias[a].m_byType = static_cast<EmWqAliasType>(rooms[i].aliases[a].first);
            std::strcpy(r.m_atAlias[a].m_abyAlias, rooms[i].aliases[a].second.c_str());
        }
    }
    auto pack = Zeroed<TRegPackInfoEx>();
    pack.m_tPackInfo.m_wPackSeq = seq;
    pack.m_tPackInfo.m_wTotalPackNum = total;
    return RecHex(pack) + Bytes().i32(0).hex() + RecHex(p);
}

// Six terminals arrive first and six rooms follow on two pages. Five rooms land on terminals, two
// of them on the same one, and "Gamma" is appended, which gives 6 + 1 = 7 entries.
TEST_F(RegTest, RoomsMatchByNameThenE164ThenAddressAndTakeTheirAliasesByType) {
    // The registrar has nothing: the pages below are the terminal's answer.
    Start(68, {"reg-rooms 0", "reg-gk 0"});
    ASSERT_EQ(m_cfgIf->ReqRegInfo(emGetRegInfoType_DOV), 0);
    ASSERT_TRUE(PumpUntil([this] { return !ListUi().empty(); }));
    ASSERT_TRUE(Rooms().empty());
    g_ui.clear();
    Notice(ev_wqpGetRegGKInfo_Nty, GkPage({{"10.0.0.1", {{2, "Alpha"}, {1, "1001"}}},
                                           {"10.0.0.2", {{1, "1002"}, {3, "ignored"}}},
                                           {"10.0.0.3", {}},
                                           {nullptr, {{2, "NoAddr1"}}},
                                           {nullptr, {{2, "NoAddr2"}}},
                                           {"10.0.0.6", {{2, "First"}, {2, "Second"}}}}));
    Notice(ev_wqpGetRegInfoDOV_Rsp,
           RoomPage(1, 2,
                    {{"10.9.0.1", {{2, "Alpha"}}},               // by name
                     {"10.7.7.7", {{1, "9999"}, {1, "1002"}}},   // by E164: the later one
                     {"10.0.0.3", {}},                           // by address
                     {nullptr, {{3, "Beta"}, {2, "Gamma"}}}}));  // a name, no match
    Notice(ev_wqpGetRegInfoDOV_Rsp, RoomPage(2, 2, {{nullptr, {}}, {nullptr, {}}}));
    Settle();
    EXPECT_EQ(ListUi(), std::vector<win32::UINT>{kRooms});
    ASSERT_EQ(Rooms().size(), 7u);
    // A match replaces the texts as a whole: the terminal's number 1001 is gone because the room
    // brought none.
    ExpectEntry(Rooms()[0], "Alpha", "", "10.9.0.1", 1);
    ExpectEntry(Rooms()[1], "", "1002", "10.7.7.7", 1);
    ExpectEntry(Rooms()[2], "", "", "10.0.0.3", 1);
    // Two rooms without any address both match the first terminal without one.
    ExpectEntry(Rooms()[3], "", "", "", 1);
    ExpectEntry(Rooms()[4], "NoAddr2", "", "", 4);
    ExpectEntry(Rooms()[5], "Second", "", "10.0.0.6", 4);
    // "Gamma" has no address either, yet it did not take over a terminal without one: a room that
    // has a name is not matched by its empty address. Of its two names the later one stays.
    ExpectEntry(Rooms()[6], "Gamma", "", "", 1);
    // A second last page without a new request puts the terminals in front once more.
    Notice(ev_wqpGetRegInfoDOV_Rsp, RoomPage(1, 1, {}));
    Settle();
    // The six terminals are still held after a last page, so the empty page puts them in front
    // again: 7 + 6 = 13.
    EXPECT_EQ(Rooms().size(), 13u);
}

TEST_F(RegTest, TextsAreCutAt32CharactersAndAliasCountsAt2) {
    Start(69);
    const std::string longName(70, 'N');
    // The page claims nine aliases while the record has room for two, so the controller must read
    // just those two.
    Notice(ev_wqpGetRegInfoDOV_Rsp, RoomPage(1, 1, {{"1.2.3.4", {{2, longName}, {1, "55"}}}}, 9));
    Settle();
    ASSERT_EQ(Rooms().size(), 1u);
    EXPECT_EQ(std::string(Rooms()[0].m_achName), longName.substr(0, 32));
    EXPECT_STREQ(Rooms()[0].m_achE164, "55");
}

// The lists are filled through registration pages, where each alias is an entry, because that
// takes far fewer pages than rooms at 20 a page. With no servers, that side's last page still
// sends its two messages.
TEST_F(RegTest, EachListStopsAtItsCap) {
    // 10,100 rooms of two aliases each as registration pages of 64 aliases: 20,200 entries.
    Start(70, {"reg-rooms 10100", "reg-servers 0"});
    ASSERT_EQ(m_cfgIf->ReqRegInfo(emGetRegInfoType_ALL), 0);
    ASSERT_TRUE(PumpUntil([this] { return ListUi().size() == 4; }, 60000));
    EXPECT_EQ(Rooms().size(), CZelConfig::kMaxRegEntries);
    // Names and numbers alternate, so the number of room 10000 is entry 2 x 10000 = 20,000.
    // Finding it at the end shows that the first entries are kept and later ones dropped.
    EXPECT_STREQ(Rooms().back().m_achE164, "700010000");
}

TEST_F(RegTest, TheLinkBreakEmptiesTheLists) {
    Start(71, {"reg-rooms 2", "reg-servers 1 1"});
    ASSERT_EQ(m_cfgIf->ReqRegInfo(emGetRegInfoType_ALL), 0);
    ASSERT_TRUE(PumpUntil([this] { return ListUi().size() == 4; }));
    // Both lists must hold something before the break, or the emptiness checked afterwards would
    // prove nothing.
    ASSERT_FALSE(Rooms().empty());
    ASSERT_FALSE(Servers().empty());
    PeerCmd("close");
    ASSERT_TRUE(PumpUntil([this] { return Rooms().empty() && Servers().empty(); }));
}

}  // namespace
