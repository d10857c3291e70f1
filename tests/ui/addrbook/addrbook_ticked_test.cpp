// Ticked groups and what follows a selection: the bottom call or invite button with a ticked
// group, idle, in a point-to-point call and in a server conference (the logic with fake
// services); a selection with nothing to call refused with its reason; the editor's buttons
// after the selection is emptied, and an entry made inside a group while a search runs (the page
// on the bench).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/UIDataMgr.h"
#include "protocol/uimsgid.h"
#include "tests/ui/addrbook/addrbook_bench.h"
#include "tests/ui/addrbook/addrbook_notices.h"
#include "tests/ui/addrbook/addrbook_logic_fixture.h"
#include "ui/addrbook/AddrBookLogic.h"

namespace addrbook_ticked {

using namespace addrbooktest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

std::string Str(const char* field) {
    return field;
}

// The local room is "Local" (E164 1000); group 5 lists a room with a number, one with an
// address only and one with a name only.
class TickedGroupTest : public AddrLogicTest {
protected:
    void SetUp() override {
        AddrLogicTest::SetUp();
        m_services.groupEntries = {
            {5,
             {Entry(11, "G1", "5001", ""), Entry(12, "G2", "", "10.0.5.2"),
              Entry(13, "G3", "", "")}},
            {6, {}},
            {7, {Entry(30, "Local", "1000", "")}},
        };
    }
    // Ticks rows the list shows (the buttons act on ticks in view).
    void Select(const std::vector<TAddrItem>& rows) { ShowTicked(m_logic, rows); }
    static TAddrItem Group(int32_t index) { return GroupRow(index, "Group", L"  G"); }
    static TAddrItem Room(const TAddrEntryInfo& e) { return EntryRow(e, L"R"); }
    bool Invite() {
        DuiLib::TNotifyUI msg;
        return m_logic.OnBtnInviteDov(msg);
    }
    int CallState() { return CUIDataMgr::GetInstance()->m_nCallState; }
};

TEST_F(TickedGroupTest, IdleGroupStartsAnAdhocConferenceOfItsRoomsNotAnEmptyCall) {
    Select({Group(5)});
    EXPECT_TRUE(Invite());
    EXPECT_THAT(m_services.calls, ElementsAre(L"adhoc"));
    EXPECT_THAT(m_services.calledAddrs, IsEmpty());
    ASSERT_EQ(m_services.adhocs.size(), 1u);
    const std::vector<TZvAddr>& a = m_services.adhocs[0];
    ASSERT_EQ(a.size(), 4u);
    EXPECT_EQ(Str(a[0].achAlias), "Local");
    EXPECT_EQ(Str(a[1].achE164), "5001");
    EXPECT_EQ(a[1].emType, emWqE164Num);
    EXPECT_EQ(Str(a[2].achAlias), "G2");
    EXPECT_EQ(a[2].dwIP, 0x0205000Au);
    EXPECT_EQ(Str(a[3].achAlias), "G3");
    EXPECT_EQ(CallState(), 1);
}

TEST_F(TickedGroupTest, IdleGroupAndRoomsTickedBesideItCallEachRoomOnce) {
    Select({Room(Entry(11, "G1", "5001", "")), Group(5), Room(Entry(20, "Other", "6001", ""))});
    EXPECT_TRUE(Invite());
    ASSERT_EQ(m_services.adhocs.size(), 1u);
    std::vector<std::string> shown;
    for (const TZvAddr& a : m_services.adhocs[0])
        shown.push_back(Str(a.achE164[0] != '\0' ? a.achE164 : a.achAlias));
    EXPECT_THAT(shown, ElementsAre("1000", "5001", "6001", "G2", "G3"));
}

TEST_F(TickedGroupTest, PointToPointGroupGivesTheTemporaryConferenceItsRooms) {
    InP2P();
    Select({Group(5)});
    EXPECT_TRUE(Invite());
    EXPECT_THAT(m_services.calls, ElementsAre(L"hangup", L"creatconf"));
    const TUrlPersonTemp& t = m_services.creations.at(0);
    // The local room, the peer and the group's rooms that the server can call: none empty.
    ASSERT_EQ(t.wInviteMemberNum, 4);
    const char* accounts[] = {"1000", "2000", "5001", "10.0.5.2"};
    const uint8_t types[] = {5, 5, 5, 7};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Str(t.atInviteMember[i].achAccount), accounts[i]);
        EXPECT_EQ(t.atInviteMember[i].byAccountType, types[i]);
    }
    EXPECT_EQ(CallState(), 1);
}

TEST_F(TickedGroupTest, ServerConferenceInvitesTheGroupThroughTheTerminalAndJoinsTheRooms) {
    InConf(emCallType_Conf);
    m_services.serverConfId = "5550001";
    // G3 (no number) is in the conference already: it is not invited again.
    TDovInfo g3{};
    Put(g3.m_achRoomName, "G3");
    g3.m_bOnline = 1;
    m_services.conf.m_vecDovList = {g3};
    Select({Group(5), Room(Entry(20, "Other", "6001", ""))});
    EXPECT_TRUE(Invite());
    EXPECT_THAT(m_services.calls, ElementsAre(L"invite", L"join"));
    ASSERT_EQ(m_services.invites.size(), 1u);
    const TInviteDovListReq& inv = m_services.invites[0];
    EXPECT_EQ(inv.wConfID, 7);
    ASSERT_EQ(inv.tList.m_wNum, 2);
    EXPECT_EQ(Str(inv.tList.m_tDovList[0].m_tEpAddr.m_tE164.m_abyAlias), "5001");
    EXPECT_EQ(Str(inv.tList.m_tDovList[1].m_tEpAddr.m_tAlias.m_abyAlias), "G2");
    ASSERT_EQ(m_services.joins.size(), 1u);
    ASSERT_EQ(m_services.joins[0].size(), 1u);
    EXPECT_EQ(Str(m_services.joins[0][0].achAccount), "6001");
}

// Nothing to call: a box with the reason, nothing sent, no notice; the call in progress stays.
TEST_F(TickedGroupTest, NothingToCallIsRefusedWithItsReason) {
    enum State { kIdle, kP2P, kMulti };
    struct Case {
        const char* what;
        State state;
        std::vector<TAddrItem> selection;
        uint32_t callServer;
        const wchar_t* box;
    };
    const TAddrItem bare = Room(Entry(40, "Bare", "", ""));
    const Case cases[] = {
        {"idle, empty group", kIdle, {Group(6)}, 0x0100000A, kAddrGroupNoRoom},
        {"idle, group of the local room", kIdle, {Group(7)}, 0x0100000A, kAddrCannotCallLocal},
        {"idle, no call server", kIdle, {Group(5)}, 0, kAddrNoCallServer},
        {"call, empty group", kP2P, {Group(6)}, 0x0100000A, kAddrGroupNoRoom},
        {"call, rooms without number", kP2P, {bare}, 0x0100000A, kAddrNoE164NoIp},
        {"conference, empty group", kMulti, {Group(6)}, 0x0100000A, kAddrGroupNoRoom},
        {"conference, rooms without number", kMulti, {bare, bare}, 0x0100000A, kAddrNoE164NoIp},
        {"conference, no call server", kMulti, {Group(5)}, 0, kAddrNoCallServer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_services.calls.clear();
        m_services.status = TWQDovConfStatus{};
        if (c.state == kP2P) InP2P();
        if (c.state == kMulti) InConf(emCallType_Conf);
        m_services.callServer = c.callServer;
        Select(c.selection);
        EXPECT_FALSE(Invite());
        EXPECT_THAT(m_services.calls, ElementsAre(L"box " + std::wstring(c.box)));
        EXPECT_EQ(CallState(), 0);
    }
}

// ---- on the bench ----

class TickedBenchTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_alice = b.AddEntry(L"Alice", "3001", "");
        m_bob = b.AddEntry(L"Bob", "3002", "");
        b.AddEntry(L"Carol", "3003", "");
        m_team = b.AddGroup(L"Team", {m_alice, m_bob});
        b.Open();
        b.LoadBook();
        CUIDataMgr::GetInstance()->SetCurBackName(L"AddrBookDlg");
    }
    bool EditButtonsOn() { return b.Enabled(kBtnModify) || b.Enabled(kBtnDelete); }
    // The row of the group Team.
    int TeamRow() {
        const std::vector<TAddrItem>& shown = b.Page().m_vecShowItem;
        for (size_t i = 0; i < shown.size(); ++i)
            if (shown[i].IsGroup()) return static_cast<int>(i);
        ADD_FAILURE() << "no group row";
        return 0;
    }

    CAddrBench b;
    uint32_t m_alice = 0;
    uint32_t m_bob = 0;
    uint32_t m_team = 0;
};

// 清空选择, a connected call of the ticked rooms and the notice's back each empty the selection:
// the editor's buttons go dead-looking with it.
TEST_F(TickedBenchTest, EditButtonsFollowEveryEmptyingOfTheSelection) {
    const int alice = b.Find(L"Alice");
    ASSERT_GE(alice, 0);
    b.Tick(alice, true);
    ASSERT_TRUE(b.Enabled(kBtnModify));
    b.bench.Click(kPage, kBtnDovIsSel);
    EXPECT_FALSE(EditButtonsOn());

    b.Tick(alice, true);
    b.Tick(b.Find(L"Bob"), true);
    ASSERT_TRUE(b.Enabled(kBtnDelete));
    CUIDataMgr::GetInstance()->m_nCallState = 1;
    TWQDovConfStatus status{};
    status.emState = em_CALL_CONNECTED;
    status.m_emCallType = emCallType_Conf;
    b.bench.Fakes().conf.Set("GetDovConfStatus", static_cast<const TWQDovConfStatus*>(&status));
    b.bench.Post(UI_CONF_STATE_NTY);
    EXPECT_THAT(b.Page().m_ticked.Ticks(), IsEmpty());
    EXPECT_FALSE(EditButtonsOn());

    b.Tick(b.Find(L"Carol"), true);
    b.Page().StartCallProgress(0);
    b.bench.Click(kPage, kBtnNoticeBack);
    EXPECT_FALSE(EditButtonsOn());
    CUIDataMgr::GetInstance()->m_nCallState = 0;
}

// An entry made while a group is browsed, with a search narrowing its rows, joins that group
// once the terminal reports it; one made at the top level stays there.
TEST_F(TickedBenchTest, AnEntryMadeInsideAGroupWhileSearchingJoinsTheGroup) {
    int team = -1;
    for (int i = 0; i < b.List()->GetEntryCount(); ++i)
        if (b.Page().m_vecShowItem[static_cast<size_t>(i)].IsGroup()) team = i;
    ASSERT_GE(team, 0);
    b.TapInRow(team, kImgAddrLabel);
    ASSERT_EQ(b.Page().m_tCurGroup.m_nGroupIdx, static_cast<int32_t>(m_team));
    b.Type(L"b");
    ASSERT_EQ(b.Page().m_bSearch, 1);
    auto create = [this](const wchar_t* name, const wchar_t* e164) {
        b.bench.Click(kPage, kBtnCreate);
        b.bench.Find(kPage, kEditName)->SetText(name);
        b.bench.Find(kPage, kEditE164)->SetText(e164);
        b.bench.Click(kPage, kBtnAddrOK);
    };
    auto reported = [this](uint32_t index, const char* name, const char* e164) {
        addrbooktest::PostEntryNotice(b.bench, index, name, e164);
    };
    create(L"Dave", L"3004");
    ASSERT_EQ(b.bench.Fakes().addrbook.Count("AddEntry"), 1u);
    reported(40, "Other", "9999");  // another page's or another console's: not placed
    EXPECT_EQ(b.bench.Fakes().addrbook.Count("AddEntryToGroup"), 0u);
    reported(41, "Dave", "3004");
    reported(41, "Dave", "3004");  // once
    ASSERT_EQ(b.bench.Fakes().addrbook.Count("AddEntryToGroup"), 1u);
    const auto bytes =
        b.bench.Fakes().addrbook.Last("AddEntryToGroup").Arg<std::vector<uint8_t>>(0);
    ASSERT_EQ(bytes.size(), 1076u);
    auto u32 = [&bytes](size_t at) {
        return (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) |
               (uint32_t{bytes[at + 2]} << 8) | bytes[at + 3];
    };
    EXPECT_EQ(u32(0), m_team);
    EXPECT_EQ(u32(304), 1u);
    EXPECT_EQ(u32(308), 41u);

    // At the top level: the entry stays there.
    b.Type(L"");
    b.bench.Click(kPage, kBtnAddrMainPath);
    ASSERT_EQ(b.Page().m_tCurGroup.m_nGroupIdx, -1);
    create(L"Erin", L"3005");
    reported(42, "Erin", "3005");
    EXPECT_EQ(b.bench.Fakes().addrbook.Count("AddEntryToGroup"), 1u);
}

// A tick stays through the group view and its way back: a top-level tick waits out of view while
// the group is shown (nothing counts it, 呼叫 is grey) and shows again, with the ticks made
// inside the group, once the operator is back at the top.
TEST_F(TickedBenchTest, TheGroupViewAndItsWayBackKeepEveryTick) {
    b.Tick(b.Find(L"Carol"), true);
    ASSERT_TRUE(b.Enabled(kBtnInviteDov));
    b.TapInRow(TeamRow(), kImgAddrLabel);
    ASSERT_EQ(b.Page().m_tCurGroup.m_nGroupIdx, static_cast<int32_t>(m_team));
    EXPECT_EQ(b.Text(kLabSelCount), L"");
    EXPECT_FALSE(b.Enabled(kBtnInviteDov));
    b.Tick(b.Find(L"Bob"), true);
    EXPECT_EQ(b.Text(kLabSelCount), L"(1)");
    EXPECT_TRUE(b.Enabled(kBtnInviteDov));

    b.bench.Click(kPage, kBtnAddrMainPath);
    ASSERT_EQ(b.Page().m_tCurGroup.m_nGroupIdx, -1);
    EXPECT_EQ(b.Text(kLabSelCount), L"(2)");
    EXPECT_EQ(b.Look(b.Find(L"Carol")), L"Carol offline ticked");
    EXPECT_EQ(b.Look(b.Find(L"Bob")), L"Bob offline ticked");
    EXPECT_TRUE(b.Enabled(kBtnInviteDov));
    EXPECT_TRUE(b.Enabled(kBtnDovIsSel));
}

// With every tick out of view the list is as without ticks: 呼叫 is grey, and a row's press
// highlights it and its "i" opens its details.
TEST_F(TickedBenchTest, TicksASearchHidesLeaveTheRowsFreeAndTheCallButtonGrey) {
    b.Tick(b.Find(L"Carol"), true);
    b.Type(L"bo");
    ASSERT_EQ(b.Looks(), std::vector<std::wstring>{L"Bob offline"});
    EXPECT_FALSE(b.Enabled(kBtnInviteDov));
    b.TapInRow(0, kImgAddrLabel);
    EXPECT_EQ(b.Look(0), L"Bob offline info");
    b.PressRow(0);  // the same row again: details and highlight end
    EXPECT_EQ(b.Page().m_nCurIndex, -1);
    b.PressRow(0);
    EXPECT_EQ(b.Page().m_nCurIndex, 0);
    b.Type(L"");
    EXPECT_EQ(b.Look(b.Find(L"Carol")), L"Carol offline ticked");
    EXPECT_TRUE(b.Enabled(kBtnInviteDov));
}

// A tick belongs to its entry: a new entry that the book stores at the index of a ticked one
// that is gone is not ticked, counted or called.
TEST_F(TickedBenchTest, ANewEntryAtTheIndexOfATickedOneIsNotTicked) {
    b.Tick(b.Find(L"Carol"), true);
    const int32_t carol = b.Page().m_ticked.Ticks().at(0).m_tEntryInfo.m_nEntryIdx;
    ASSERT_TRUE(b.book.DelAddrEntry(static_cast<uint32_t>(carol)));
    CAddrEntry zed;
    zed.SetEntryName("Zed");
    zed.SetE164("3009");
    TAddrEntryData d;
    zed.GetEntryData(&d);
    ASSERT_EQ(b.book.AddAddrEntry(d, static_cast<uint32_t>(carol)), static_cast<uint32_t>(carol));
    b.LoadBook();
    ASSERT_GE(b.Find(L"Zed"), 0);
    EXPECT_EQ(b.Look(b.Find(L"Zed")), L"Zed offline");
    EXPECT_EQ(b.Text(kLabSelCount), L"");
    EXPECT_FALSE(b.Enabled(kBtnInviteDov));
    b.bench.Click(kPage, kBtnInviteDov);
    EXPECT_EQ(b.bench.Fakes().conf.Count("MakeCall"), 0u);
    EXPECT_EQ(CUIDataMgr::GetInstance()->m_nCallState, 0);
}

}  // namespace addrbook_ticked
