// The call page's other tools with fake services: the selection's call or invitation by room
// state, the manual dial in both page modes, the entry editor's save and delete against a real
// book model, and the directory import's choosing and import.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/PageLinks.h"
#include "app/UIDataMgr.h"
#include "duilib/TouchListUI.h"
#include "session/addrbook.h"
#include "session/addrentry.h"
#include "tests/ui/addrbook/addrbook_logic_fixture.h"
#include "ui/addrbook/AddrBookLogic.h"
#include "win32/codepage.h"

namespace {

using namespace addrbooktest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Builds a std::string from a fixed char field so that EXPECT_EQ compares the characters, not two
// pointers. It copies up to the first zero byte, so the field must be terminated.
std::string AddrbookToolsText(const char* field) {
    return field;
}

// Joins the page logic of the base fixture to fake services that record what is sent and to a real
// book that answers the duplicate and limit checks. Tests set up a selection or typed text, call
// the logic, then read the records in m_services.
class AddrToolsTest : public AddrLogicTest {
protected:
    void SetUp() override {
        AddrLogicTest::SetUp();
        // The logic reaches the book through this pointer, so entries added with BookEntry are the
        // ones its checks find. Tests set it to null to play a terminal whose book cannot be had.
        m_services.book = &m_book;
    }
    void Select(const std::vector<TAddrEntryInfo>& entries) {
        // The ticked rows in view, as the operator ticked them.
        std::vector<TAddrItem> rows;
        for (const TAddrEntryInfo& e : entries) rows.push_back(EntryRow(e, L"X"));
        ShowTicked(m_logic, rows);
    }
    // Presses the invite button with an empty message. The result is the handler's own: true also
    // when nothing had to be sent, false when the selection was refused.
    bool Invite() {
        DuiLib::TNotifyUI msg;
        return m_logic.OnBtnInviteDov(msg);
    }
    // A book entry; its index.
    uint32_t BookEntry(const std::string& name, const std::string& e164, const std::string& ip,
                       uint8_t type = 0) {
        CAddrEntry e;
        // An empty argument skips its setter, so the entry keeps that field as constructed.
        if (!name.empty()) e.SetEntryName(name.c_str());
        if (!e164.empty()) e.SetE164(e164.c_str());
        if (!ip.empty()) e.SetIPAddr(ip.c_str());
        TAddrEntryData d;
        e.GetEntryData(&d);
        // The type is written into the exported data, after GetEntryData has filled the structure;
        // set earlier, it would be overwritten.
        d.byTerType = type;
        return m_book.AddAddrEntry(d, ADDR_INVALID_INDEX);
    }
    int CallState() { return CUIDataMgr::GetInstance()->m_nCallState; }

    // The first number is the entry limit that the limit tests fill up to; changing it breaks
    // their counts and the 5000 in the expected message.
    CAddrBook m_book{5000, 64};
};

// The entry a request carries, as texts: "name|e164|ip|type".
std::string Shown(const CAddrEntry& e) {
    // The buffers start zeroed, so a field that is not filled in shows as empty text between the
    // bars.
    char name[64] = {};
    char e164[32] = {};
    char ip[32] = {};
    e.GetEntryName(name, sizeof name);
    e.GetE164(e164, sizeof e164);
    // A zero address stands for no address and is left blank: a room with only a number reads
    // "Room|3005||0".
    if (e.GetIpAddr() != 0) e.GetIPStr(ip, sizeof ip);
    return std::string(name) + "|" + e164 + "|" + ip + "|" + std::to_string(e.GetTerType());
}

// ---- the selection's call or invitation ----

TEST_F(AddrToolsTest, EmptySelectionDoesNothing) {
    EXPECT_TRUE(Invite());
    EXPECT_THAT(m_services.calls, IsEmpty());
}

TEST_F(AddrToolsTest, OneIdleRowDialsItsAliasWithoutWatchdog) {
    struct Case {
        TAddrEntryInfo entry;
        uint32_t dwIp;
        int32_t bMonitor;
    };
    const Case cases[] = {
        {Entry(1, "Room A", "3001", "192.168.1.20"), 0x1401A8C0, 0},
        {Entry(2, "Camera", "", "10.0.0.9", 1), 0x0900000A, 1},
        {Entry(3, "", "3003", ""), 0, 0},
    };
    for (const Case& c : cases) {
        // Emptied on each pass, so that the size check below proves one dial per row and index 0
        // is this row's dial.
        m_services.calledAddrs.clear();
        Select({c.entry});
        EXPECT_TRUE(Invite());
        ASSERT_EQ(m_services.calledAddrs.size(), 1u);
        const TZvAddr& a = m_services.calledAddrs[0];
        EXPECT_EQ(a.emType, emWqAlias);
        EXPECT_EQ(AddrbookToolsText(a.achAlias), AddrbookToolsText(c.entry.m_achName));
        EXPECT_EQ(AddrbookToolsText(a.achE164), AddrbookToolsText(c.entry.m_achE164));
        EXPECT_EQ(a.dwIP, c.dwIp);
        EXPECT_EQ(a.bCallByIPAndAlias, c.bMonitor);
        EXPECT_EQ(CallState(), 1);
        EXPECT_EQ(g_nCallTimerID, 0u);
    }
}

TEST_F(AddrToolsTest, OneLocalRowIsRefusedAndNotHandled) {
    // Either field is enough to recognise the local room: the first row matches by name with no
    // number, the second by number under another name.
    for (const TAddrEntryInfo& e : {Entry(1, "Local", "", ""), Entry(2, "X", "1000", "")}) {
        m_services.calls.clear();
        Select({e});
        EXPECT_FALSE(Invite());
        EXPECT_THAT(m_services.calls, ElementsAre(L"box 不能呼叫本地会场"));
    }
    // A refused row must leave the call state at 0, or the page would count as calling with
    // nothing sent.
    EXPECT_EQ(CallState(), 0);
}

TEST_F(AddrToolsTest, SeveralIdleRowsStartAnAdhocConferenceLocalRoomFirst) {
    // The row carrying the local E164 is skipped without a message.
    Select({Entry(1, "A", "3001", ""), Entry(2, "Self", "1000", ""), Entry(3, "B", "", "10.0.0.2"),
            Entry(4, "C", "3003", "")});
    EXPECT_TRUE(Invite());
    EXPECT_THAT(m_services.calls, ElementsAre(L"adhoc"));
    ASSERT_EQ(m_services.adhocs.size(), 1u);
    const std::vector<TZvAddr>& addrs = m_services.adhocs[0];
    // Four rows are ticked, one of them the local room, which leaves three; the local room put in
    // front by the logic brings the list back to four.
    ASSERT_EQ(addrs.size(), 4u);
    EXPECT_EQ(AddrbookToolsText(addrs[0].achAlias), "Local");
    EXPECT_EQ(AddrbookToolsText(addrs[0].achE164), "1000");
    EXPECT_EQ(AddrbookToolsText(addrs[1].achE164), "3001");
    // The address type follows what the row has: a number makes it emWqE164Num, while B, which has
    // only a name and an address, goes as emWqAlias with dwIP filled.
    EXPECT_EQ(addrs[1].emType, emWqE164Num);
    EXPECT_EQ(AddrbookToolsText(addrs[2].achAlias), "B");
    EXPECT_EQ(addrs[2].emType, emWqAlias);
    EXPECT_EQ(addrs[2].dwIP, 0x0200000Au);
    EXPECT_EQ(AddrbookToolsText(addrs[3].achE164), "3003");
    EXPECT_EQ(CallState(), 1);
    EXPECT_EQ(g_nCallTimerID, 0u);
}

TEST_F(AddrToolsTest, PointToPointRowsBecomeATemporaryServerConference) {
    InP2P();
    Select({Entry(1, "A", "3001", ""), Entry(2, "B", "", "10.0.0.2"), Entry(3, "C", "3003", "")});
    EXPECT_TRUE(Invite());
    // The order matters: the running point-to-point call is hung up before the conference is
    // created.
    EXPECT_THAT(m_services.calls, ElementsAre(L"hangup", L"creatconf"));
    const TUrlPersonTemp& t = m_services.creations.at(0);
    // Two parties of the running call plus three ticked rows make five. The call's own parties
    // come first, so 1000 and 2000 precede the selection.
    ASSERT_EQ(t.wInviteMemberNum, 5);
    const char* accounts[] = {"1000", "2000", "3001", "10.0.0.2", "3003"};
    // The account type tells how to read the account text: 5 goes with a number and 7 with a
    // dotted address, used here for B, which has no number.
    const uint8_t types[] = {5, 5, 5, 7, 5};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(AddrbookToolsText(t.atInviteMember[i].achAccount), accounts[i]);
        EXPECT_EQ(t.atInviteMember[i].byAccountType, types[i]);
    }
    EXPECT_EQ(CallState(), 1);
    EXPECT_NE(g_nCallTimerID, 0u);  // the creation answers nothing: the watchdog waits
}

TEST_F(AddrToolsTest, MultipointRowsJoinInSelectionOrder) {
    InConf(emCallType_Conf);
    m_services.serverConfId = "5550001";
    m_services.serverBitrate = 4096;
    Select({Entry(1, "A", "", "10.0.0.1"), Entry(2, "Nothing", "", ""), Entry(3, "B", "3002", ""),
            Entry(4, "C", "3003", "10.0.0.3")});
    EXPECT_TRUE(Invite());
    ASSERT_EQ(m_services.joins.size(), 1u);
    const std::vector<TUrlJoinMt>& mts = m_services.joins[0];
    // Four rows are ticked but "Nothing" has neither number nor address and is dropped without a
    // message, since others remain to be sent. C has both, and its number is the one used.
    ASSERT_EQ(mts.size(), 3u);
    const char* accounts[] = {"10.0.0.1", "3002", "3003"};
    const uint8_t types[] = {7, 5, 5};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(AddrbookToolsText(mts[i].achAccount), accounts[i]);
        EXPECT_EQ(mts[i].byAccountType, types[i]);
        EXPECT_EQ(AddrbookToolsText(mts[i].achConfId), "5550001");
        // Conference number and bitrate come from what the services report for the running
        // conference, not from the rows, and are repeated in each member.
        EXPECT_EQ(mts[i].wBitrate, 4096);
        EXPECT_EQ(mts[i].byProtocol, 1);
        EXPECT_EQ(mts[i].byForcedCall, 1);
    }
    EXPECT_EQ(m_services.foundConfIds.size(), 3u);  // looked up again for each room
    EXPECT_EQ(CallState(), 1);
    EXPECT_EQ(g_nCallTimerID, 0u);
}

TEST_F(AddrToolsTest, MultipointRowsWithoutNumbersSendNothingAndSayWhy) {
    InConf(emCallType_Conf);
    Select({Entry(1, "A", "", ""), Entry(2, "B", "", "")});
    // With each row dropped the join list is empty, so the logic shows the reason, returns false
    // and leaves the call state alone instead of sending an empty request.
    EXPECT_FALSE(Invite());
    EXPECT_THAT(m_services.calls, ElementsAre(L"box 呼叫失败：会场号码和IP不能全为空"));
    EXPECT_EQ(CallState(), 0);
}

TEST_F(AddrToolsTest, MultipointJoinListIsSentWhole) {
    InConf(emCallType_Conf);
    std::vector<TAddrEntryInfo> many;
    for (int i = 0; i < 300; ++i) many.push_back(Entry(i, "R", std::to_string(4000 + i), ""));
    Select(many);
    EXPECT_TRUE(Invite());
    ASSERT_EQ(m_services.joins.size(), 1u);
    EXPECT_EQ(m_services.joins[0].size(), 300u);  // the server decides
    // Going past 191 rooms leaves one log line for the whole list and shortens nothing.
    EXPECT_THAT(m_log, ElementsAre(L"会议最大支持191个会场"));
}

// ---- the manual dial ----

struct DialCase {
    const wchar_t* name;
    const wchar_t* e164;
    const wchar_t* ip;
    const wchar_t* box;  // null: no box
};

TEST_F(AddrToolsTest, DialRefusalsKeepTheEditsInBothModes) {
    // Each row breaks one rule: a space in the name, a full-width comma in the name, a letter in
    // the number, an address of three parts, the local name, the local number. The refusal has to
    // be the only call recorded.
    const DialCase common[] = {
        {L"Room A", L"3001", L"",
         L"会场名称不可以包含空格及括号中的任意字符 [ ; / ? : & = + $，% ^ —— ]"},
        {L"Room，A", L"3001", L"",
         L"会场名称不可以包含空格及括号中的任意字符 [ ; / ? : & = + $，% ^ —— ]"},
        {L"R", L"30a1", L"", L"会场号码不合法，E164号只能包含数字及*,号"},
        {L"R", L"3001", L"10.0.0", L"IP地址非法"},
        {L"Local", L"3001", L"", L"不能呼叫本地会场"},
        {L"", L"1000", L"", L"不能呼叫本地会场"},
    };
    for (int mode : {0, 1}) {
        // Page mode 0 is the call page and 1 the invite page; the checks above must come out the
        // same in both, before the mode decides what is sent.
        m_logic.m_nPageType = mode;
        for (const DialCase& c : common) {
            m_services.calls.clear();
            EXPECT_FALSE(m_logic.DialRoom(c.name, c.e164, c.ip)) << mode << " " << c.box;
            EXPECT_THAT(m_services.calls, ElementsAre(std::wstring(L"box ") + c.box));
        }
    }
    m_services.calls.clear();
    m_logic.m_nPageType = 0;
    // The two modes differ on what counts as empty. Calling accepts a name alone, so its message
    // lists the name too; inviting needs a number or an address.
    EXPECT_FALSE(m_logic.DialRoom(L"", L"", L""));
    m_logic.m_nPageType = 1;
    EXPECT_FALSE(m_logic.DialRoom(L"", L"", L""));
    EXPECT_FALSE(m_logic.DialRoom(L"Room", L"", L""));  // a name alone is not enough
    m_services.loginIp = 0x0A000005;                    // the terminal logged in to
    EXPECT_FALSE(m_logic.DialRoom(L"", L"", L"10.0.0.5"));
    EXPECT_THAT(m_services.calls,
                ElementsAre(L"box 会场名称、号码和IP不能全为空", L"box 会场号码和IP不能全为空",
                            L"box 会场号码和IP不能全为空", L"box 不能呼叫本地会场"));
}

TEST_F(AddrToolsTest, CallModeDialsTheTypedRoom) {
    EXPECT_TRUE(m_logic.DialRoom(L"会议室", L"", L""));
    ASSERT_EQ(m_services.calledAddrs.size(), 1u);
    const TZvAddr& a = m_services.calledAddrs[0];
    // A typed room goes out as emWqUnknown, unlike a ticked row, which is dialled as emWqAlias.
    // The name travels in GBK, so it is converted back before comparing.
    EXPECT_EQ(a.emType, emWqUnknown);
    EXPECT_EQ(win32::GbkToWide(a.achAlias), L"会议室");
    EXPECT_EQ(AddrbookToolsText(a.achE164), "");
    EXPECT_EQ(a.dwIP, 0u);
    EXPECT_TRUE(m_logic.DialRoom(L"", L"3001", L"192.168.1.20"));
    EXPECT_EQ(AddrbookToolsText(m_services.calledAddrs[1].achE164), "3001");
    EXPECT_EQ(m_services.calledAddrs[1].dwIP, 0x1401A8C0u);
    EXPECT_EQ(CallState(), 1);
    // A typed dial starts the watchdog timer, whereas dialling a ticked row leaves it at 0.
    EXPECT_NE(g_nCallTimerID, 0u);
}

TEST_F(AddrToolsTest, CallModeLongAliasIsCutOnACharacterBoundary) {
    // 40 double-byte characters: 80 bytes of GBK, 32 whole characters fit 64 bytes.
    EXPECT_TRUE(m_logic.DialRoom(std::wstring(40, L'会'), L"", L""));
    // A cut by bytes alone could split a character and spoil the text. 32 characters of 2 bytes
    // fill the 64 exactly, and the field still has room for the terminator that strlen stops at.
    EXPECT_EQ(std::strlen(m_services.calledAddrs.at(0).achAlias), 64u);
    EXPECT_EQ(win32::GbkToWide(m_services.calledAddrs[0].achAlias), std::wstring(32, L'会'));
}

TEST_F(AddrToolsTest, CallModeInAConferenceSendsNothingButEmpties) {
    InConf(emCallType_Conf);
    // True here means the edits may be emptied, not that a call went out: the call page does not
    // dial while a conference is running.
    EXPECT_TRUE(m_logic.DialRoom(L"Room", L"3001", L""));
    EXPECT_THAT(m_services.calls, IsEmpty());
    EXPECT_EQ(CallState(), 0);
}

TEST_F(AddrToolsTest, InviteModeIdleKeepsTheEditsAndSendsNothing) {
    m_logic.m_nPageType = 1;
    // Without a call there is nothing to join or extend, so the invite page returns false and the
    // typed text stays, with no message box.
    EXPECT_FALSE(m_logic.DialRoom(L"Room", L"3001", L""));
    EXPECT_THAT(m_services.calls, IsEmpty());
}

TEST_F(AddrToolsTest, InviteModeJoinsOrBuildsATemporaryConference) {
    m_logic.m_nPageType = 1;
    InConf(emCallType_Conf);
    m_services.serverConfId = "5550001";
    m_services.serverBitrate = 1024;
    EXPECT_TRUE(m_logic.DialRoom(L"", L"", L"10.0.0.9"));
    ASSERT_EQ(m_services.joins.size(), 1u);
    // Only an address was typed, so it becomes the account, with type 7 to mark it.
    EXPECT_EQ(AddrbookToolsText(m_services.joins[0][0].achAccount), "10.0.0.9");
    EXPECT_EQ(m_services.joins[0][0].byAccountType, 7);
    EXPECT_EQ(m_services.joins[0][0].wBitrate, 1024);

    InP2P();
    // Clears the join recorded above, so that the next check sees just the hangup and the
    // creation.
    m_services.calls.clear();
    EXPECT_TRUE(m_logic.DialRoom(L"Room", L"3001", L"10.0.0.9"));
    EXPECT_THAT(m_services.calls, ElementsAre(L"hangup", L"creatconf"));
    const TUrlPersonTemp& t = m_services.creations.at(0);
    ASSERT_EQ(t.wInviteMemberNum, 3);
    // The two parties of the call take places 0 and 1 and the typed room place 2. It has both
    // number and address, and the number wins.
    EXPECT_EQ(AddrbookToolsText(t.atInviteMember[2].achAccount), "3001");
    EXPECT_NE(g_nCallTimerID, 0u);
}

TEST_F(AddrToolsTest, OtherPageModeSendsNothingButEmpties) {
    m_logic.m_nPageType = 2;
    // Three empty fields would be refused in modes 0 and 1; success here shows that another mode
    // skips the checks as well as the sending.
    EXPECT_TRUE(m_logic.DialRoom(L"", L"", L""));
    EXPECT_THAT(m_services.calls, IsEmpty());
}

// ---- the entry editor's save ----

struct SaveCase {
    uint8_t type;
    const wchar_t* name;
    const wchar_t* e164;
    const wchar_t* ip;
    const wchar_t* box;  // null: sent
};

TEST_F(AddrToolsTest, SaveChecksEachTypesFields) {
    // Types 0 and 2 need a name and either a number or an address. Type 1, the monitoring
    // terminal, needs an address and either a name or a number. The last four rows just satisfy
    // these rules and must be sent.
    const SaveCase cases[] = {
        {0, L"", L"3001", L"", L"会场名称不能为空"},
        {0, L"A", L"", L"", L"会场号码、IP地址不能全为空"},
        {2, L"", L"", L"10.0.0.1", L"会场名称不能为空"},
        {2, L"B", L"", L"", L"会场号码、IP地址不能全为空"},
        {1, L"C", L"3003", L"", L"监控终端IP地址不能为空"},
        {1, L"", L"", L"10.0.0.3", L"会场名称、会场号码不能全为空"},
        {0, L"D E", L"3004", L"",
         L"会场名称不可以包含空格及括号中的任意字符 [ ; / ? : & = + $，% ^ —— ]"},
        {0, L"D", L"30#4", L"", L"会场号码不合法，E164号只能包含数字及*,号"},
        {0, L"D", L"", L"300.1.1.1", L"IP地址非法"},
        {0, L"Room", L"3005", L"", nullptr},
        {2, L"Ordinary", L"", L"10.0.0.6", nullptr},
        {1, L"Cam", L"", L"10.0.0.7", nullptr},
        {1, L"", L"3008", L"10.0.0.8", nullptr},
    };
    // Edit type 1 creates an entry and 2 modifies the ticked one; any change to these values must
    // be made in all the save tests.
    m_logic.m_nEditType = 1;
    for (const SaveCase& c : cases) {
        m_services.calls.clear();
        const bool saved = m_logic.SaveEntry(c.name, c.e164, c.ip, c.type);
        EXPECT_EQ(saved, c.box == nullptr) << c.name;
        if (c.box != nullptr) {
            EXPECT_THAT(m_services.calls, ElementsAre(std::wstring(L"box ") + c.box));
        } else {
            EXPECT_THAT(m_services.calls, ElementsAre(L"addentry"));
        }
    }
    // Only the calls are cleared between cases, so the sent entries pile up here in table order:
    // one for each row without a box.
    ASSERT_EQ(m_services.added.size(), 4u);
    EXPECT_EQ(Shown(m_services.added[0]), "Room|3005||0");
    EXPECT_EQ(Shown(m_services.added[1]), "Ordinary||10.0.0.6|2");
    EXPECT_EQ(Shown(m_services.added[2]), "Cam||10.0.0.7|1");
    EXPECT_EQ(Shown(m_services.added[3]), "|3008|10.0.0.8|1");
}

TEST_F(AddrToolsTest, CreateRefusesWhatTheBookHolds) {
    BookEntry("Alice", "3001", "10.0.0.1");
    m_logic.m_nEditType = 1;
    // Each refused row shares one field with Alice, so each message can come from one check only.
    const SaveCase cases[] = {
        {0, L"Alice", L"3999", L"", L"会场名称已存在"},
        {0, L"Bob", L"3001", L"", L"会场号码已存在"},
        {2, L"Bob", L"", L"10.0.0.1", L"IP地址已存在"},
        {1, L"Cam", L"", L"10.0.0.1", nullptr},  // monitoring terminals share addresses
    };
    for (const SaveCase& c : cases) {
        m_services.calls.clear();
        EXPECT_EQ(m_logic.SaveEntry(c.name, c.e164, c.ip, c.type), c.box == nullptr);
        if (c.box != nullptr) {
            EXPECT_THAT(m_services.calls, ElementsAre(std::wstring(L"box ") + c.box));
        }
    }
    EXPECT_EQ(m_services.added.size(), 1u);
    // The book is fetched once for each SaveEntry, also for the refused ones, so the duplicate
    // checks of one save work on the same copy.
    EXPECT_EQ(m_services.bookCopies, 4);  // one copy per save
}

TEST_F(AddrToolsTest, CreateStopsAtTheBooksLimit) {
    // The entries carry only numbers, 100000 to 104999, so "New" with 3001 clashes with none of
    // them and the limit alone can refuse it.
    for (int i = 0; i < 5000; ++i) BookEntry("", std::to_string(100000 + i), "");
    m_logic.m_nEditType = 1;
    EXPECT_FALSE(m_logic.SaveEntry(L"New", L"3001", L"", 0));
    EXPECT_THAT(m_services.calls, ElementsAre(L"box 会场条目已达到最大值5000个"));
}

TEST_F(AddrToolsTest, ModifyChecksOnlyWhatChanged) {
    BookEntry("Alice", "3001", "10.0.0.1");
    const uint32_t bob = BookEntry("Bob", "3002", "10.0.0.2");
    // The row must carry Bob's index in the book, because the modify request names the entry by
    // it.
    TAddrEntryInfo row = Entry(static_cast<int32_t>(bob), "Bob", "3002", "10.0.0.2");
    // A group index of -1 marks a row outside any group.
    row.m_nGroupIdx = -1;
    ShowTicked(m_logic, {EntryRow(row, L"BOB")});  // the tick in view
    m_logic.m_nEditType = 2;
    DuiLib::CTouchListUI list;  // the modify needs the page's list
    m_logic.m_pAddrList = &list;
    // Each row changes one field to Alice's value and keeps the others as Bob's. The kept values
    // are in the book too, under Bob himself, so checking them would refuse every save. The
    // address message is spelled "Ip" here but "IP" when creating.
    const SaveCase refused[] = {
        {0, L"Alice", L"3002", L"10.0.0.2", L"会场名称已存在"},
        {0, L"Bob", L"3001", L"10.0.0.2", L"会场号码已存在"},
        {0, L"Bob", L"3002", L"10.0.0.1", L"Ip地址已存在"},
    };
    for (const SaveCase& c : refused) {
        m_services.calls.clear();
        EXPECT_FALSE(m_logic.SaveEntry(c.name, c.e164, c.ip, c.type));
        EXPECT_THAT(m_services.calls, ElementsAre(std::wstring(L"box ") + c.box));
    }
    // Unchanged: nothing sent, saved all the same.
    m_services.calls.clear();
    // True without a request: the editor may close, as there is no change to store.
    EXPECT_TRUE(m_logic.SaveEntry(L"Bob", L"3002", L"10.0.0.2", 0));
    EXPECT_THAT(m_services.calls, IsEmpty());
    // The type alone changes; a monitoring terminal may share Alice's address.
    EXPECT_TRUE(m_logic.SaveEntry(L"Bob", L"3002", L"10.0.0.2", 2));
    // The name, address and type change together. Alice's address was refused above for type 0,
    // and passes now because the new type is 1.
    EXPECT_TRUE(m_logic.SaveEntry(L"Bobby", L"3002", L"10.0.0.1", 1));
    ASSERT_EQ(m_services.modified.size(), 2u);
    EXPECT_EQ(Shown(m_services.modified[0]), "Bob|3002|10.0.0.2|2");
    EXPECT_EQ(m_services.modified[0].GetEntryIndex(), bob);
    EXPECT_EQ(Shown(m_services.modified[1]), "Bobby|3002|10.0.0.1|1");
    // The list is local to this test and is destroyed before the fixture's logic, so the pointer
    // must not outlive it.
    m_logic.m_pAddrList = nullptr;
}

TEST_F(AddrToolsTest, ModifyNeedsExactlyOneSelectedRowAndOtherModesSendNothing) {
    m_logic.m_nEditType = 2;
    // No list on this page: the modify has no row, and says so.
    EXPECT_FALSE(m_logic.SaveEntry(L"Bob", L"3002", L"", 0));
    EXPECT_THAT(m_services.calls, ElementsAre(L"box 请勾选一个要修改的会场"));
    m_services.calls.clear();
    m_logic.m_nEditType = 0;
    // Edit type 0 neither creates nor modifies: the save reports success and sends nothing,
    // without looking for a ticked row.
    EXPECT_TRUE(m_logic.SaveEntry(L"Bob", L"3002", L"", 0));
    EXPECT_THAT(m_services.calls, IsEmpty());
}

TEST_F(AddrToolsTest, ASaveThatSendsNothingBecauseItCannotSaysWhy) {
    const uint32_t bob = BookEntry("Bob", "3002", "");
    TAddrEntryInfo bobRow = Entry(static_cast<int32_t>(bob), "Bob", "3002", "");
    bobRow.m_nGroupIdx = -1;
    DuiLib::CTouchListUI list;
    m_logic.m_pAddrList = &list;
    struct Case {
        const char* what;
        int editType;
        std::vector<TAddrItem> ticked;
        bool withBook;
        // What the fake returns for a sent entry: 0 is success, and a nonzero result makes the
        // logic show the failure box after the request.
        uint16_t sendResult;
        std::vector<std::wstring> calls;
    };
    const Case cases[] = {
        {"no row ticked", 2, {}, true, 0, {L"box 请勾选一个要修改的会场"}},
        {"two rows ticked",
         2,
         {EntryRow(bobRow, L"BOB"), EntryRow(Entry(99, "Eve", "3099", ""), L"EVE")},
         true,
         0,
         {L"box 请勾选一个要修改的会场"}},
        {"a group row ticked",
         2,
         {GroupRow(0, "Team", L"  TEAM")},
         true,
         0,
         {L"box 分组请在地址簿管理中修改"}},
        {"no book", 2, {EntryRow(bobRow, L"BOB")}, false, 0, {L"box 保存失败：无法发送到终端"}},
        {"the change not sent",
         2,
         {EntryRow(bobRow, L"BOB")},
         true,
         27501,
         {L"modifyentry", L"box 保存失败：无法发送到终端"}},
        {"the new entry not sent",
         1,
         {},
         true,
         27501,
         {L"addentry", L"box 保存失败：无法发送到终端"}},
        {"the change sent", 2, {EntryRow(bobRow, L"BOB")}, true, 0, {L"modifyentry"}},
    };
    for (const Case& c : cases) {
        m_services.calls.clear();
        m_logic.m_nEditType = c.editType;
        ShowTicked(m_logic, c.ticked);
        m_services.book = c.withBook ? &m_book : nullptr;
        m_services.entryResult = c.sendResult;
        // Name and number both differ from Bob's, so each modify case has a change to send and
        // cannot pass as unchanged.
        const bool saved = m_logic.SaveEntry(L"Bobby", L"3009", L"", 0);
        // The expected result is read from the table: a case whose last call is a box must return
        // false. rfind from position 0 tests for the prefix, and back() needs at least one call in
        // each case.
        EXPECT_EQ(saved, c.calls.back().rfind(L"box ", 0) != 0) << c.what;
        EXPECT_EQ(m_services.calls, c.calls) << c.what;
    }
    m_logic.m_pAddrList = nullptr;
}

// ---- deletion ----

TEST_F(AddrToolsTest, DeleteSendsBatchesOf512) {
    struct Case {
        int rows;
        std::vector<size_t> batches;
        std::vector<std::wstring> calls;
    };
    // A batch holds at most 512 entries, and a batch of one goes as the single delete. So 1000
    // rows make 512 and 488, while 513 rows make 512 and a single one.
    const Case cases[] = {
        {1, {1}, {L"delentry"}},
        {512, {512}, {L"delentries"}},
        {1000, {512, 488}, {L"delentries", L"delentries"}},
        {513, {512, 1}, {L"delentries", L"delentry"}},
    };
    for (const Case& c : cases) {
        m_services.calls.clear();
        m_services.deleted.clear();
        std::vector<TAddrEntryInfo> rows;
        for (int i = 0; i < c.rows; ++i) rows.push_back(Entry(i, "R" + std::to_string(i), "", ""));
        // Deletion passes over rows inside a group, so each row is marked as outside one.
        for (TAddrEntryInfo& e : rows) e.m_nGroupIdx = -1;
        Select(rows);
        m_logic.DeleteSelectedEntries();
        EXPECT_EQ(m_services.calls, c.calls) << c.rows;
        std::vector<size_t> sizes;
        for (const auto& d : m_services.deleted) sizes.push_back(d.size());
        EXPECT_EQ(sizes, c.batches);
        // The last index sent belongs to the last row, 999 for 1000 rows, which shows that the
        // tail is not lost between batches.
        EXPECT_EQ(m_services.deleted.back().back(), static_cast<uint32_t>(c.rows - 1));
        EXPECT_THAT(m_logic.m_ticked.Ticks(), IsEmpty());
    }
}

TEST_F(AddrToolsTest, DeleteSkipsRowsInsideAGroupButEmptiesTheSelection) {
    TAddrEntryInfo inGroup = Entry(4, "G", "3004", "");
    inGroup.m_nGroupIdx = 2;
    Select({inGroup});
    m_logic.DeleteSelectedEntries();
    EXPECT_THAT(m_services.calls, IsEmpty());
    // The ticks are cleared even though nothing was sent, so a caller cannot take an empty
    // selection as proof of deletion.
    EXPECT_THAT(m_logic.m_ticked.Ticks(), IsEmpty());
}

TEST_F(AddrToolsTest, DeleteAsksFirstAndARefusalKeepsEverything) {
    TAddrEntryInfo e = Entry(4, "A", "3004", "");
    e.m_nGroupIdx = -1;
    Select({e});
    // One refusal is queued, for the first press. The second press finds no queued answer and goes
    // through, as the delentry below shows.
    m_services.boxAnswers = {false};
    DuiLib::TNotifyUI msg;
    EXPECT_TRUE(m_logic.OnBtnDelete(msg));
    EXPECT_THAT(m_services.calls, ElementsAre(L"box 是否将所选条目从通讯录中删除 [cancel]"));
    EXPECT_EQ(m_logic.m_ticked.Ticks().size(), 1u);
    EXPECT_TRUE(m_logic.OnBtnDelete(msg));
    EXPECT_EQ(m_services.Count(L"delentry"), 1u);
    EXPECT_THAT(m_logic.m_ticked.Ticks(), IsEmpty());
}

// ---- the directory import ----

TEST_F(AddrToolsTest, ChooseAllTakesTheFirstOfEqualE164s) {
    m_logic.m_vecOnlineAddr = {Terminal("A", "3001", ""), Terminal("NoNumber1", "", "10.0.0.1"),
                               Terminal("Again", "3001", ""), Terminal("NoNumber2", "", "")};
    m_logic.m_vecOnlineShow = m_logic.m_vecOnlineAddr;  // the whole directory in view
    DuiLib::TNotifyUI msg;
    m_logic.OnBtnAddAll(msg);
    // Rooms are compared by number alone, and an empty number counts as a value like the others.
    // "Again" falls to A and NoNumber2 to NoNumber1, so four rooms give two.
    ASSERT_EQ(m_logic.m_vecImportSel.size(), 2u);
    EXPECT_EQ(AddrbookToolsText(m_logic.m_vecImportSel[0].achName), "A");
    EXPECT_EQ(AddrbookToolsText(m_logic.m_vecImportSel[1].achName), "NoNumber1");
}

TEST_F(AddrToolsTest, ChooseTickedAndUnchoose) {
    const TUrlTerminal a = Terminal("A", "3001", "");
    const TUrlTerminal b = Terminal("B", "3002", "");
    const TUrlTerminal c = Terminal("C", "3003", "");
    // A is chosen beforehand, so adding the three ticked rooms must append only B and C.
    m_logic.m_vecImportSel = {a};
    // The three rooms in view, ticked (the logic without its lists).
    m_logic.m_onlineTicked.SetSource({a, b, c});
    for (const TUrlTerminal& t : {a, b, c}) (void)m_logic.m_onlineTicked.SetTicked(t, true);
    DuiLib::TNotifyUI msg;
    m_logic.OnBtnAddSel(msg);
    ASSERT_EQ(m_logic.m_vecImportSel.size(), 3u);  // A once
    // The ticks work on a source list, which must be set again after the chosen list changes and
    // before rows are ticked.
    m_logic.m_importTicked.SetSource(m_logic.m_vecImportSel);
    // Ticked in the reverse of list order, to show that removal goes by room and not by position.
    for (const TUrlTerminal& t : {c, a}) (void)m_logic.m_importTicked.SetTicked(t, true);
    m_logic.OnBtnDelSel(msg);
    ASSERT_EQ(m_logic.m_vecImportSel.size(), 1u);
    EXPECT_EQ(AddrbookToolsText(m_logic.m_vecImportSel[0].achName), "B");
    EXPECT_THAT(m_logic.m_importTicked.Ticks(), IsEmpty());
    m_logic.m_importTicked.SetSource(m_logic.m_vecImportSel);
    (void)m_logic.m_importTicked.SetTicked(b, true);
    m_logic.OnBtnDelAll(msg);
    EXPECT_THAT(m_logic.m_vecImportSel, IsEmpty());
    EXPECT_THAT(m_logic.m_importTicked.Ticks(), IsEmpty());
}

TEST_F(AddrToolsTest, ImportSkipsWhatTheBookOrThisImportHolds) {
    BookEntry("Alice", "3001", "10.0.0.1");
    m_logic.m_vecImportSel = {
        Terminal("Alice", "3999", ""),          // name in the book
        Terminal("Other", "3001", ""),          // E164 in the book
        Terminal("Third", "3003", "10.0.0.1"),  // address in the book
        Terminal("", "", "10.0.0.4"),           // neither name nor E164
        Terminal("Carol", "3005", ""),          // empty address: added
        Terminal("Carol", "3006", ""),          // a name sent before in this import
        Terminal("Dave", "3005", ""),           // an E164 sent before
        Terminal("Eve", "3007", "10.0.0.7"),
        Terminal("Fay", "3008", "10.0.0.7"),  // an address sent before
        Terminal("Gus", "", "10.0.0.9"),
    };
    m_logic.m_vecOnlineAddr = {Terminal("X", "1", "")};
    m_logic.m_onlineTicked.SetSource(m_logic.m_vecOnlineAddr);
    (void)m_logic.m_onlineTicked.SetTicked(m_logic.m_vecOnlineAddr[0], true);
    // Set to a search in progress, so that the check at the end can show that leaving resets it.
    m_logic.m_bOnlineSearch = 1;
    DuiLib::TNotifyUI msg;
    EXPECT_TRUE(m_logic.OnBtnImportOK(msg));
    std::vector<std::string> added;
    for (const CAddrEntry& e : m_services.added) added.push_back(Shown(e));
    // Imported entries are stored as type 2. Eve gets her address because she comes before Fay,
    // and Gus passes with a name and no number.
    EXPECT_THAT(added, ElementsAre("Carol|3005||2", "Eve|3007|10.0.0.7|2", "Gus||10.0.0.9|2"));
    EXPECT_EQ(m_services.bookCopies, 1);  // one copy for the whole import
    // Leaving empties the six lists.
    EXPECT_THAT(m_logic.m_vecOnlineAddr, IsEmpty());
    EXPECT_THAT(m_logic.m_vecOnlineSearch, IsEmpty());
    EXPECT_THAT(m_logic.m_vecOnlineShow, IsEmpty());
    EXPECT_THAT(m_logic.m_vecImportSel, IsEmpty());
    EXPECT_THAT(m_logic.m_onlineTicked.Ticks(), IsEmpty());
    EXPECT_THAT(m_logic.m_importTicked.Ticks(), IsEmpty());
    EXPECT_EQ(m_logic.m_bOnlineSearch, 0);
}

TEST_F(AddrToolsTest, ImportCountsItsOwnEntriesTowardTheLimit) {
    for (int i = 0; i < 4998; ++i) BookEntry("", std::to_string(100000 + i), "");
    // Three rooms for two free places: the limit counts the book's 4998 plus those already sent,
    // so C is left out.
    m_logic.m_vecImportSel = {Terminal("A", "3001", ""), Terminal("B", "3002", ""),
                              Terminal("C", "3003", "")};
    DuiLib::TNotifyUI msg;
    m_logic.OnBtnImportOK(msg);
    EXPECT_EQ(m_services.added.size(), 2u);  // 4998 + 2 = 5000

    // These two bring the stored count itself to 5000, so the next import must be stopped by the
    // book alone, with nothing sent before it.
    BookEntry("", "200000", "");
    BookEntry("", "200001", "");  // the book is full
    m_services.added.clear();
    m_logic.m_vecImportSel = {Terminal("D", "3004", "")};
    m_logic.OnBtnImportOK(msg);
    EXPECT_THAT(m_services.added, IsEmpty());
}

TEST_F(AddrToolsTest, ImportWithoutTheBookSendsNothingAndLeaves) {
    m_services.book = nullptr;
    m_logic.m_vecImportSel = {Terminal("A", "3001", "")};
    DuiLib::TNotifyUI msg;
    m_logic.OnBtnImportOK(msg);
    EXPECT_THAT(m_services.added, IsEmpty());
    // The chosen rooms are dropped even though none was sent, so the operator has to choose them
    // again.
    EXPECT_THAT(m_logic.m_vecImportSel, IsEmpty());
}

}  // namespace
