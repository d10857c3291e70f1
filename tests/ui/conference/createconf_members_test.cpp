// The create-conference page's member view on the page test bench: the local book's rooms
// marked against the server's directory, the search and its fallbacks, the chosen-only view,
// select all, the 191-room limit, the invitations written from the choice, and the rebuilds.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/UIMsgDef.h"
#include "tests/common/notify.h"
#include "tests/ui/conference/createconf_fixture.h"

namespace createconftest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TUrlTerminal Terminal(const char* e164, const char* name) {
    TUrlTerminal t{};
    Put(t.achE164, e164);
    Put(t.achName, name);
    return t;
}

class CreateConfMembersTest : public CreateConfTest {
public:
    void OpenMembers() { ASSERT_TRUE(bench.Click(kPage, L"BtnAddMember")); }
    void Search(const std::wstring& text) { Type(L"EdtSearch", text); }
    void Tick(int row, bool on) { RowBox(row)->Selected(on); }
};

TEST_F(CreateConfMembersTest, RoomsTheServerDoesNotKnowByNumberAndNameAreMarked) {
    AddEntry(L"Alice", "1001", "");
    AddEntry(L"Bob", "1002", "");
    AddEntry(L"Carol", "1003", "", 1);
    Fakes().serverAddr.Set("GetTerminalList", std::vector<TUrlTerminal>{Terminal("1001", "Alice"),
                                                                        Terminal("1002", "Robert"),
                                                                        Terminal("1003", "Carol")});
    LoadBook();
    OpenMembers();
    EXPECT_THAT(PageCases(), ::testing::Contains(L"casePageAddMember"));
    EXPECT_THAT(Shown(), ElementsAre(L"Alice", L"Bob", L"Carol"));
    EXPECT_THAT(Offline(), ElementsAre(L"Bob"));
    EXPECT_FALSE(InRow(0, L"BtnAddrCall")->IsVisible());
    EXPECT_TRUE(InRow(2, L"imgTerType")->IsVisible());  // a monitoring terminal
    // Nothing chosen but the room itself, which the book does not hold.
    EXPECT_EQ(Get(L"labSelCount"), L"(1)");
}

TEST_F(CreateConfMembersTest, SearchFallsBackToTheNumberAndTheAddress) {
    AddEntry(L"", "5678", "");
    AddEntry(L"Dave", "4321", "");
    AddEntry(L"", "", "10.1.1.7");
    AddEntry(L"Eve", "", "10.1.1.8");
    LoadBook();
    OpenMembers();
    struct TCase {
        std::wstring search;
        std::vector<std::wstring> shown;
    };
    const TCase cases[] = {
        {L"5678", {L"5678"}},
        {L"4321", {L"Dave"}},          // the name fails, the number matches
        {L"10.1.1.7", {L"10.1.1.7"}},  // shown by its address
        {L"10.1.1.8", {L"Eve"}},       // the name fails, the address matches
        {L"zzz", {}},
        {L"", {L"10.1.1.7", L"5678", L"Dave", L"Eve"}},
    };
    for (const TCase& c : cases) {
        Search(c.search);
        EXPECT_EQ(Shown(), c.shown) << win32::WideToUtf8(c.search);
    }
}

TEST_F(CreateConfMembersTest, ChosenOnlyViewAndItsSearch) {
    AddEntry(L"Alice", "1001", "");
    AddEntry(L"Albert", "1002", "");
    AddEntry(L"Bob", "1003", "");
    LoadBook();
    OpenMembers();
    Tick(0, true);  // Albert
    Tick(1, true);  // Alice
    EXPECT_EQ(Get(L"labSelCount"), L"(3)");
    ASSERT_TRUE(bench.Select(kPage, L"CheckSelectRoom", true));
    EXPECT_EQ(Shown().size(), 3u);  // the room itself, Albert and Alice
    Search(L"al");
    EXPECT_THAT(Shown(), ElementsAre(L"Albert", L"Alice"));
    Search(L"bo");
    EXPECT_THAT(Shown(), IsEmpty());
    // The room itself is shown checked and cannot be dropped.
    Search(L"");
    for (int i = 0; i < List()->GetEntryCount(); ++i) {
        EXPECT_TRUE(RowBox(i)->IsSelected());
        EXPECT_EQ(RowBox(i)->IsEnabled(), Shown()[i] != L"会议室A") << i;
    }
}

TEST_F(CreateConfMembersTest, SelectAllChoosesEachShownRoomOnce) {
    AddEntry(L"Alice", "1001", "");
    AddEntry(L"Bob", "1002", "");
    AddEntry(L"会议室A", "10001", "");  // the room itself, chosen already
    LoadBook();
    OpenMembers();
    ASSERT_TRUE(bench.Click(kPage, L"BtnCreatConfSelAll"));
    ASSERT_TRUE(bench.Click(kPage, L"BtnCreatConfSelAll"));
    EXPECT_EQ(Page().GetSelMembers().size(), 3u);
    EXPECT_EQ(Get(L"labSelCount"), L"(3)");
    ASSERT_TRUE(bench.Click(kPage, L"BtnOKAdd"));
    EXPECT_EQ(Get(L"lbNumer"), L"3个");
    const TUrlPersonTemp& r = Page().GetConfTemp();
    ASSERT_EQ(r.wInviteMemberNum, 3u);
    EXPECT_EQ(Text(r.atInviteMember[0].achName), win32::WideToGbk(L"会议室A"));
    EXPECT_EQ(Text(r.atInviteMember[0].achAccount), "10001");
    EXPECT_EQ(r.atInviteMember[0].byAccountType, 5u);
    EXPECT_EQ(Text(r.atInviteMember[1].achName), "Alice");
    EXPECT_EQ(r.atInviteMember[1].wProtocol, 1u);
}

TEST_F(CreateConfMembersTest, UncheckingDropsTheSameRoomByName) {
    AddEntry(L"Same", "1001", "");
    AddEntry(L"Same", "1002", "");
    LoadBook();
    OpenMembers();
    Tick(0, true);
    EXPECT_EQ(Page().GetSelMembers().size(), 2u);
    Tick(1, true);
    Tick(1, false);  // the first one of that name goes
    ASSERT_EQ(Page().GetSelMembers().size(), 2u);
    EXPECT_EQ(Text(Page().GetSelMembers()[1].m_tEntryInfo.m_achE164), "1002");
}

TEST_F(CreateConfMembersTest, At191RoomsTheChoiceIsTakenAt192Refused) {
    for (int i = 0; i < 190; ++i) AddEntry(L"room" + std::to_wstring(1000 + i), "", "");
    LoadBook();
    OpenMembers();
    ASSERT_TRUE(bench.Click(kPage, L"BtnCreatConfSelAll"));
    ASSERT_TRUE(bench.Click(kPage, L"BtnOKAdd"));
    EXPECT_THAT(bench.Boxes(), IsEmpty());
    EXPECT_EQ(Get(L"lbNumer"), L"191个");
    EXPECT_EQ(Page().GetConfTemp().wInviteMemberNum, 191u);

    AddEntry(L"room2000", "", "");
    LoadBook();
    OpenMembers();
    ASSERT_TRUE(bench.Click(kPage, L"BtnCreatConfSelAll"));
    ASSERT_TRUE(bench.Click(kPage, L"BtnOKAdd"));
    ASSERT_EQ(bench.Boxes().size(), 1u);
    EXPECT_EQ(bench.Boxes()[0].strText, L"会议最大支持191个会场");
    EXPECT_EQ(Page().GetSelMembers().size(), 192u);  // kept for correction
    EXPECT_EQ(Page().GetMembers().size(), 191u);
    ASSERT_TRUE(bench.Click(kPage, L"BtnCancelAdd"));
    EXPECT_THAT(Page().GetSelMembers(), IsEmpty());
    EXPECT_EQ(Get(L"lbNumer"), L"191个");
}

TEST(CreateConfInvite, AccountTypes) {
    struct TCase {
        const char* name;
        const char* account;
        const char* e164;
        const char* ip;
        uint8_t own;
        const char* sent;
        uint8_t type;
    };
    const TCase cases[] = {
        {"a", "user-a", "1001", "10.0.0.1", 0, "user-a", 1},
        {"b", "", "1002", "10.0.0.2", 0, "1002", 5},
        {"c", "", "", "10.0.0.3", 0, "10.0.0.3", 7},
        {"d", "user-d", "", "", 5, "user-d", 5},  // the entry's own type wins
        {"e", "", "", "", 0, "", 7},
    };
    for (const TCase& c : cases) {
        TAddrItem row;
        Put(row.m_tEntryInfo.m_achName, c.name);
        Put(row.m_tEntryInfo.m_achAccount, c.account);
        Put(row.m_tEntryInfo.m_achE164, c.e164);
        Put(row.m_tEntryInfo.m_achIp, c.ip);
        row.m_tEntryInfo.m_byAccountType = c.own;
        const TUrlInviteMember m = InviteMemberOf(row);
        EXPECT_EQ(Text(m.achName), c.name);
        EXPECT_EQ(Text(m.achAccount), c.sent) << c.name;
        EXPECT_EQ(m.byAccountType, c.type) << c.name;
        EXPECT_EQ(m.wProtocol, 1u);
    }
}

TEST_F(CreateConfMembersTest, DetailsOfOneRowAtATime) {
    AddEntry(L"Alice", "1001", "");
    AddEntry(L"Bob", "1002", "");
    LoadBook();
    OpenMembers();
    // A tap on a row's label shows its details; a tap on another moves them there.
    zel_test::Notify(*bench.Pm(kPage), InRow(0, L"imgAddrLabel"), L"click");
    EXPECT_EQ(Page().GetInfoItemIndex(), 0);
    EXPECT_TRUE(InRow(0, L"LayoutAddrInfo")->IsVisible());
    zel_test::Notify(*bench.Pm(kPage), InRow(1, L"imgAddrLabel"), L"click");
    EXPECT_EQ(Page().GetInfoItemIndex(), 1);
    EXPECT_FALSE(InRow(0, L"LayoutAddrInfo")->IsVisible());
    EXPECT_TRUE(InRow(0, L"AddrShowText")->IsVisible());
    // Pressing the row that shows them hides them.
    zel_test::Notify(*bench.Pm(kPage), Row(1), L"itemdown");
    EXPECT_EQ(Page().GetInfoItemIndex(), -1);
    EXPECT_FALSE(InRow(1, L"LayoutAddrInfo")->IsVisible());
}

TEST_F(CreateConfMembersTest, ALargeBookHasRowsForTheViewOnlyAndChoicesStayWithTheirRooms) {
    // 300 rooms, the server knowing the even ones.
    std::vector<TUrlTerminal> directory;
    for (int i = 0; i < 300; ++i) {
        const std::string name = "room" + std::to_string(1000 + i);
        const std::string e164 = std::to_string(2000 + i);
        AddEntry(win32::GbkToWide(name), e164.c_str(), "");
        if (i % 2 == 0) directory.push_back(Terminal(e164.c_str(), name.c_str()));
    }
    Fakes().serverAddr.Set("GetTerminalList", directory);
    LoadBook();
    OpenMembers();
    EXPECT_EQ(List()->GetEntryCount(), 300);
    EXPECT_LT(List()->GetCount(), 30) << "rows are made for the view only";
    // Rows shown for one room after another carry each room's own mark.
    const std::vector<std::wstring> offline = Offline();
    ASSERT_EQ(offline.size(), 150u);
    for (size_t k = 0; k < offline.size(); ++k)
        EXPECT_EQ(offline[k], L"room" + std::to_wstring(1001 + 2 * k));

    // A check and the details stay with their rooms wherever the list is scrolled.
    const size_t chosenBefore = Page().GetSelMembers().size();
    Tick(250, true);
    zel_test::Notify(*bench.Pm(kPage), InRow(10, L"imgAddrLabel"), L"click");
    EXPECT_TRUE(RowBox(250)->IsSelected());
    EXPECT_FALSE(RowBox(249)->IsSelected());
    EXPECT_FALSE(RowBox(10)->IsSelected());
    EXPECT_FALSE(InRow(280, L"LayoutAddrInfo")->IsVisible());
    EXPECT_TRUE(InRow(10, L"LayoutAddrInfo")->IsVisible());
    EXPECT_FALSE(InRow(11, L"LayoutAddrInfo")->IsVisible());
    EXPECT_EQ(Page().GetSelMembers().size(), chosenBefore + 1);

    // Select all takes every room not checked yet, once, and shows them checked.
    ASSERT_TRUE(bench.Click(kPage, L"BtnCreatConfSelAll"));
    EXPECT_EQ(Page().GetSelMembers().size(), chosenBefore + 300);
    for (int i : {0, 150, 250, 299}) EXPECT_TRUE(RowBox(i)->IsSelected()) << i;
    Tick(150, false);
    EXPECT_EQ(Page().GetSelMembers().size(), chosenBefore + 299);
    EXPECT_FALSE(RowBox(150)->IsSelected());
    EXPECT_TRUE(RowBox(0)->IsSelected());
}

TEST_F(CreateConfMembersTest, OneRebuildPerAction) {
    for (int i = 0; i < 20; ++i) AddEntry(L"room" + std::to_wstring(i), "", "");
    LoadBook();
    const int before = Page().GetAddrListBuilds();
    Search(L"room1");  // typed while the view is closed: one rebuild
    OpenMembers();
    EXPECT_EQ(Page().GetAddrListBuilds(), before + 2);
    EXPECT_EQ(Get(L"EdtSearch"), L"");
    Search(L"room1");
    EXPECT_EQ(Page().GetAddrListBuilds(), before + 3);
    ASSERT_TRUE(bench.Select(kPage, L"CheckSelectRoom", true));
    EXPECT_EQ(Page().GetAddrListBuilds(), before + 4);
    EXPECT_EQ(Get(L"EdtSearch"), L"");
    ASSERT_TRUE(bench.Click(kPage, L"BtnCreatConfSelAll"));
    EXPECT_EQ(Page().GetAddrListBuilds(), before + 4);
    LoadBook();
    EXPECT_EQ(Page().GetAddrListBuilds(), before + 5);
    OpenMembers();  // the chosen-only box is unchecked without a second rebuild
    EXPECT_EQ(Page().GetAddrListBuilds(), before + 6);
}

// The book's notice gives the same rooms again: the operator stays where the list was scrolled
// to, with the search, the checks and the opened details; the view opened again starts at the top.
TEST_F(CreateConfMembersTest, ABookNoticeWithTheSameRoomsKeepsThePlaceSearchAndChoices) {
    for (int i = 0; i < 200; ++i)
        AddEntry(L"room" + std::to_wstring(1000 + i), std::to_string(2000 + i).c_str(), "");
    LoadBook();
    OpenMembers();
    ASSERT_EQ(List()->GetEntryCount(), 200);
    List()->SetScrollPos(win32::SIZE{0, 3000});
    bench.Pump();
    // The rows in view only are read below: reading a row out of view would scroll to it.
    int first = List()->GetEntryCount();
    for (int i = 0; i < List()->GetCount(); ++i)
        if (const int e = List()->GetEntryOfRow(List()->GetItemAt(i)); e >= 0)
            first = std::min(first, e);
    ASSERT_GT(first, 0);
    Tick(first + 2, true);
    zel_test::Notify(*bench.Pm(kPage), InRow(first + 3, L"imgAddrLabel"), L"click");
    const int y = List()->GetScrollPos().cy;
    ASSERT_GT(y, 0);
    LoadBook();
    EXPECT_EQ(List()->GetScrollPos().cy, y);
    EXPECT_EQ(List()->GetEntryCount(), 200);
    EXPECT_EQ(InRow(first, L"AddrShowText")->GetText(), L"room" + std::to_wstring(1000 + first));
    EXPECT_TRUE(RowBox(first + 2)->IsSelected());
    EXPECT_FALSE(RowBox(first + 1)->IsSelected());
    EXPECT_EQ(Page().GetInfoItemIndex(), first + 3);
    EXPECT_EQ(List()->GetScrollPos().cy, y);

    Search(L"room11");
    EXPECT_EQ(List()->GetScrollPos().cy, 0);
    const int found = List()->GetEntryCount();
    ASSERT_GT(found, 20);
    List()->SetScrollPos(win32::SIZE{0, 600});
    bench.Pump();
    const int ySearch = List()->GetScrollPos().cy;
    ASSERT_GT(ySearch, 0);
    LoadBook();
    EXPECT_EQ(Get(L"EdtSearch"), L"room11");
    EXPECT_EQ(List()->GetEntryCount(), found);
    EXPECT_EQ(List()->GetScrollPos().cy, ySearch);

    ASSERT_TRUE(bench.Click(kPage, L"BtnCancelAdd"));
    OpenMembers();
    EXPECT_EQ(List()->GetScrollPos().cy, 0);
    EXPECT_EQ(List()->GetEntryCount(), 200);
}

TEST_F(CreateConfMembersTest, DisconnectEmptiesTheShownRows) {
    AddEntry(L"Alice", "1001", "");
    LoadBook();
    OpenMembers();
    ASSERT_EQ(List()->GetEntryCount(), 1);
    bench.Post(UI_DISCONNECT);
    EXPECT_EQ(List()->GetCount(), 0);
    EXPECT_THAT(Page().GetShowAddr(), IsEmpty());
    EXPECT_EQ(PageCases().back(), L"casePageNormal");
}

}  // namespace
}  // namespace createconftest
