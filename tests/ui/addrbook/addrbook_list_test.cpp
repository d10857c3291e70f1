// The call page's frame and list on the page test bench: the names on the real skin, the show
// filter's items, the tabs, the management button and the disconnect; the rows drawn from the
// book, the directory, the filter and the search; letters; highlight, details and ticks; the
// group path; the refresh lock; the modify and delete notices.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/MainFrameLogic.h"
#include "app/PageLinks.h"
#include "app/UIDataMgr.h"
#include "app/UIMsgDef.h"
#include "duilib/ComboUI.h"
#include "duilib/SlideTabLayoutUI.h"
#include "tests/ui/addrbook/addrbook_bench.h"
#include "ui/addrbook/AddrBookRows.h"
#include "ui/settings/MeasureText.h"
#include "duilib/LabelUI.h"

namespace {

using namespace addrbooktest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// ---- frame ----

TEST(AddrFrameTest, NamesHoldOnTheSkin) {
    pagebench::CPageBench bench;
    EXPECT_THAT(bench.CheckPageNames(kAddrBookNames), IsEmpty());
}

// The page is opened without LoadBook, so there are no rows and nothing is ticked: both editing
// buttons have to start disabled on their own.
TEST(AddrFrameTest, InitFillsTheFilterAndLocksTheEditButtons) {
    CAddrBench b;
    b.Open();
    auto* combo = static_cast<DuiLib::CComboUI*>(b.bench.Find(kPage, kComboAddrShowEx));
    ASSERT_EQ(combo->GetCount(), 4);
    // The position of a text is the number that itemselect reports for it: 0 shows everything, 1
    // groups, 2 online rooms, 3 offline rooms. A changed order would filter by the wrong kind. The
    // double spaces inside two of the texts belong to the compared string.
    const wchar_t* texts[] = {L"全  部", L"组", L"在  线", L"不在线"};
    for (int i = 0; i < 4; ++i) {
        DuiLib::CControlUI* label = b.Pm()->FindSubControlByName(combo->GetItemAt(i), L"ItemText");
        // The label is dereferenced on the next line, so a missing one has to stop the test here.
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->GetText(), texts[i]);
    }
    EXPECT_FALSE(b.Enabled(kBtnModify));
    EXPECT_FALSE(b.Enabled(kBtnDelete));
}

TEST(AddrFrameTest, TabsSelectTheirPages) {
    CAddrBench b;
    b.Open();
    auto* tab = static_cast<DuiLib::CSlideTabLayoutUI*>(b.bench.Find(kPage, kCallSlideTab));
    // Page 1 is the address book and page 0 the dial pad. The dial tab is selected first so that
    // the last check sees a real change back to 1 and not the starting state.
    EXPECT_EQ(tab->GetCurSel(), 1);
    b.bench.Select(kPage, kTabDial, true);
    EXPECT_EQ(tab->GetCurSel(), 0);
    b.bench.Select(kPage, kTabAddrBook, true);
    EXPECT_EQ(tab->GetCurSel(), 1);
}

TEST(AddrFrameTest, ManagementButtonOpensTheEditingPage) {
    CAddrBench b;
    b.Open();
    // The name is set by hand because the press has to move it: the current name goes to the
    // second back name and "AddrEditDlg" takes its place.
    CUIDataMgr::GetInstance()->SetCurBackName(L"AddrBookDlg");
    // The link is replaced by a recorder that logs this word. ElementsAre below then demands
    // exactly one call, so a second refresh would fail as well.
    b.bench.RecordLink(&TPageLinks::StartAddrEditRefresh, L"editrefresh");
    b.bench.Click(kPage, kBtnAddrConfig);
    EXPECT_EQ(CUIDataMgr::GetInstance()->GetBackName2(), L"AddrBookDlg");
    EXPECT_EQ(CUIDataMgr::GetInstance()->GetCurBackName(), L"AddrEditDlg");
    EXPECT_EQ(b.bench.Text(L"zel", L"StcTitleName"), L"地址簿管理");
    EXPECT_THAT(b.bench.LinkCalls(), ElementsAre(L"editrefresh"));
    bool subPage = false;
    // The loop looks for the case anywhere in the record, so other cases sent by the same press do
    // not matter.
    for (const auto& c : b.bench.Cases()) subPage |= c.strCase == kCaseShowSubPage;
    EXPECT_TRUE(subPage);
}

// The disconnect arrives with a tick set, the refresh lock running and the call notice open, and
// one message has to put back all three. No time is advanced, so the refresh button is enabled by
// the disconnect and not by the lock's 8000 ms running out.
TEST(AddrFrameTest, DisconnectAmidANoticeAndALockResetsThePage) {
    CAddrBench b;
    const uint32_t a = b.AddEntry(L"Alice", "3001", "");
    b.AddEntry(L"Bob", "3002", "");
    b.AddGroup(L"Team", {a});
    b.Open();
    b.LoadBook();
    b.Tick(0, true);                    // "Team" first (groups sort first), then Alice
    b.bench.Click(kPage, kBtnRefresh);  // the lock runs
    b.Page().StartCallProgress(0);
    // The tip gets a text other than its default, so the check after the disconnect proves that
    // the default was put back.
    b.bench.Find(kPage, kLabelTip)->SetText(L"对端忙");
    b.bench.Post(UI_DISCONNECT);
    EXPECT_FALSE(b.Visible(kPageNotice));
    EXPECT_EQ(b.Text(kLabelTip), L"正在呼叫..");
    EXPECT_TRUE(b.Enabled(kBtnRefresh));
    EXPECT_EQ(b.Text(kLabSelCount), L"");
    EXPECT_EQ(b.List()->GetCount(), 0);
    EXPECT_THAT(b.Page().m_vecRootItem, IsEmpty());
    EXPECT_THAT(b.Page().m_ticked.Ticks(), IsEmpty());
    // -1 means that no group is entered and the list stands at the top of the book; 0 is the
    // filter that shows everything.
    EXPECT_EQ(b.Page().m_tCurGroup.m_nGroupIdx, -1);
    EXPECT_EQ(b.Page().m_nShowType, 0);
    EXPECT_FALSE(b.Enabled(kBtnModify));
    EXPECT_FALSE(b.Enabled(kBtnDelete));
}

// ---- rows ----

class AddrListTest : public ::testing::Test {
protected:
    // The sorted list these entries give is used by row number in the tests: 0 Team, 1 the entry
    // with only an address, 2 the one with only the number 3003, 3 Alice, 4 Bob, 5 张三. An entry
    // without a name is shown by its number or else its address. A new entry here shifts those
    // numbers, and the counts of 6 as well.
    void SetUp() override {
        // Alice has a name, a number and an address, so a directory terminal has to agree with her
        // in all three before she counts as online.
        m_alice = b.AddEntry(L"Alice", "3001", "10.0.0.1");
        b.AddEntry(L"Bob", "3002", "", 1);
        b.AddEntry(L"", "3003", "");
        b.AddEntry(L"", "", "10.0.0.4", 2);
        b.AddEntry(L"张三", "", "");
        m_team = b.AddGroup(L"Team", {m_alice});
        b.Open();
    }

    CAddrBench b;
    // Book indices, not row numbers: edits of the book and the posted notices name an entry by its
    // index, while the row helpers take its place in the list.
    uint32_t m_alice = 0;
    uint32_t m_team = 0;
};

TEST_F(AddrListTest, RowsByDirectoryAndFilter) {
    struct Case {
        std::vector<TUrlTerminal> directory;
        int filter;
        std::vector<std::wstring> looks;
    };
    const std::vector<TUrlTerminal> some = {Terminal("Alice", "3001", "10.0.0.1"),
                                            Terminal("Other", "3003", ""),
                                            Terminal("Bob", "3002", "10.9.9.9")};
    // With the second directory, filters 2 and 3 split the five entries between them, three online
    // and two offline, and leave the group out; filter 0 shows all six rows. With no directory
    // every entry is offline, while the group carries no such mark.
    const Case cases[] = {
        {{},
         0,
         {L"Team group", L"10.0.0.4 offline ordinary", L"3003 offline", L"Alice offline",
          L"Bob offline monitor", L"张三 offline"}},
        // Each non-empty text of the entry must match one terminal: Alice and the E164-only
        // row match; Bob's address differs but his entry has none, so he matches too.
        {some,
         0,
         {L"Team group", L"10.0.0.4 offline ordinary", L"3003", L"Alice", L"Bob monitor",
          L"张三 offline"}},
        {some, 1, {L"Team group"}},
        {some, 2, {L"3003", L"Alice", L"Bob monitor"}},
        {some, 3, {L"10.0.0.4 offline ordinary", L"张三 offline"}},
    };
    for (const Case& c : cases) {
        // The directory and the book are set before the filter is chosen, and the rows are read
        // after all three, so a case does not depend on the filter of the case before it.
        b.SetDirectory(c.directory);
        b.LoadBook();
        b.bench.Notify(kPage, kComboAddrShowEx, L"itemselect", c.filter);
        EXPECT_EQ(b.Looks(), c.looks)
            << "filter " << c.filter << " terminals " << c.directory.size();
    }
}

TEST_F(AddrListTest, TheServersLoginFetchesTheDirectoryWhoseArrivalRedrawsTheRows) {
    b.LoadBook();
    // The notice is posted with 0 first and must fetch nothing; the count of 1 after the second
    // post can then come only from the value 1.
    b.bench.Post(UI_CLOUD_LOGIN_IND, 0);
    EXPECT_EQ(b.bench.Fakes().serverAddr.Count("ReloadDirectory"), 0u);
    b.bench.Post(UI_CLOUD_LOGIN_IND, 1);
    EXPECT_EQ(b.bench.Fakes().serverAddr.Count("ReloadDirectory"), 1u);
    // The login just asks for the directory, so Alice is still offline here. After SetDirectory
    // there is no LoadBook: the arrival notice alone has to read the directory and redraw her row.
    EXPECT_EQ(b.Look(3), L"Alice offline");
    b.SetDirectory({Terminal("Alice", "3001", "10.0.0.1")});
    b.bench.Post(UI_CLOUD_REFRESH_ONLINE_ADDR_NTY);
    EXPECT_EQ(b.Look(3), L"Alice");
    EXPECT_EQ(b.Page().m_vecOnlineAddr.size(), 1u);
}

// The directory's arrival redraws the rows: the operator stays where the list was scrolled to,
// and a new search starts at the top.
TEST(AddrPlaceTest, ARedrawForANoticeKeepsThePlaceInTheList) {
    CAddrBench b;
    // The rooms are Room1000 to Room1199 with the numbers 0000 to 0199. Equal widths keep the
    // sorted order the same as the order of creation.
    for (int i = 0; i < 200; ++i) {
        char number[8];
        std::snprintf(number, sizeof number, "%04d", i);
        b.AddEntry(L"Room" + std::to_wstring(1000 + i), number, "");
    }
    b.Open();
    b.LoadBook();
    ASSERT_EQ(b.List()->GetEntryCount(), 200);
    b.List()->SetScrollPos(win32::SIZE{0, 3000});
    b.bench.Pump();
    // The position is read back after the pump instead of assuming 3000, since the list may settle
    // elsewhere. It must be above 0, or a redraw that jumps to the top would pass unnoticed.
    const int y = b.List()->GetScrollPos().cy;
    ASSERT_GT(y, 0);
    b.SetDirectory({Terminal("Room1100", "0100", "")});
    b.bench.Post(UI_CLOUD_REFRESH_ONLINE_ADDR_NTY);
    EXPECT_EQ(b.List()->GetScrollPos().cy, y);
    // "room11" fits Room1100 to Room1199, which makes the 100 entries below; the numbers hold
    // digits only and cannot add a match.
    b.Type(L"room11");
    EXPECT_EQ(b.List()->GetScrollPos().cy, 0);
    EXPECT_EQ(b.List()->GetEntryCount(), 100);
}

TEST_F(AddrListTest, AFilterOutOfRangeIsIgnored) {
    b.LoadBook();
    b.bench.Notify(kPage, kComboAddrShowEx, L"itemselect", 1);
    // The items are numbered 0 to 3, so 4 is the first value out of range. Filter 1 was chosen
    // before it to tell an ignored value from one that falls back to 0.
    b.bench.Notify(kPage, kComboAddrShowEx, L"itemselect", 4);
    EXPECT_EQ(b.Page().m_nShowType, 1);
}

TEST_F(AddrListTest, SipRoomsOnlineGetTheirMark) {
    TUrlTerminal alice = Terminal("Alice", "3001", "10.0.0.1");
    b.SetDirectory({alice});
    b.LoadBook();
    // The facade copies the registered room's endpoint type; here the row says it itself.
    for (TAddrItem& row : b.Page().m_vecRootItem)
        if (std::string(row.m_tEntryInfo.m_achName) == "Alice")
            row.m_tEntryInfo.m_dwEndpointType = 1;
    // The page redraws from the rows just changed, without another LoadBook, so the type written
    // above is what the look shows.
    b.Page().UpdateAddrList();
    EXPECT_EQ(b.Look(3), L"Alice sip");
}

TEST_F(AddrListTest, SearchByNameInitialsE164AndIp) {
    b.LoadBook();
    struct Case {
        std::wstring text;
        std::vector<std::wstring> shown;
    };
    const Case cases[] = {
        {L"ali", {L"Alice offline"}},
        {L"ALI", {L"Alice offline"}},  // upper and lower case alike
        {L"bOB", {L"Bob offline monitor"}},
        {L"zs", {L"张三 offline"}},  // pinyin initials
        {L"300", {L"3003 offline", L"Alice offline", L"Bob offline monitor"}},
        {L"10.0.0.4", {L"10.0.0.4 offline ordinary"}},  // only its IP
        {L"tea", {L"Team group"}},
        {L"nobody", {}},
    };
    // The box is not cleared between cases, so each search has to run over the whole book: "bOB"
    // typed after "ALI" would find nothing if it narrowed the earlier result. The search flag
    // stays 1 even for "nobody", where the list is empty.
    for (const Case& c : cases) {
        b.Type(c.text);
        EXPECT_EQ(b.Looks(), c.shown) << win32::WideToUtf8(c.text);
        EXPECT_EQ(b.Page().m_bSearch, 1);
    }
    b.Type(L"");
    EXPECT_EQ(b.List()->GetEntryCount(), 6);
    EXPECT_EQ(b.Page().m_bSearch, 0);
}

TEST_F(AddrListTest, ASearchAfterARenameFindsTheEntryByItsNewNameOnly) {
    b.LoadBook();
    b.Type(L"ali");
    ASSERT_EQ(b.Looks(), std::vector<std::wstring>{L"Alice offline"});
    // Alice becomes Carol: the book keeps its number of entries.
    CAddrEntry carol;
    // The entry is built from blank and its whole data replaces Alice's, so the number and address
    // are given again; left out, they would be lost with the rename.
    carol.SetEntryName("Carol");
    carol.SetE164("3001");
    carol.SetIPAddr("10.0.0.1");
    TAddrEntryData data;
    carol.GetEntryData(&data);
    ASSERT_TRUE(b.book.ModifyAddrEntry(m_alice, data));
    b.LoadBook();  // the search in the box runs again over the new book
    EXPECT_EQ(b.Text(kEdtSearch), L"ali");
    EXPECT_EQ(b.Looks(), std::vector<std::wstring>{});
    b.Type(L"car");
    EXPECT_EQ(b.Looks(), std::vector<std::wstring>{L"Carol offline"});
    // The old name is searched once more after a search for the new one, so that a search text
    // kept from before the rename would show up here.
    b.Type(L"ali");
    EXPECT_EQ(b.Looks(), std::vector<std::wstring>{});
}

TEST(AddrLetterTest, PositionOfALetter) {
    // Each row has the same name "x" and differs only in its sort key, so the results show that
    // the position is found by the key.
    auto rows = [](std::vector<std::wstring> keys) {
        std::vector<TAddrItem> out;
        for (const auto& k : keys) out.push_back(EntryRow(Entry(0, "x", "", ""), k));
        return out;
    };
    // Letters count from 1, so 3 is C, and the result is the first row whose key has reached that
    // letter. When none has, it is the number of rows: 26 gives 4 for four rows, one past the
    // last, so a caller must not use it as a row without a check.
    const auto four = rows({L"ALICE", L"BOB", L"CAROL", L"DAVE"});
    EXPECT_EQ(AddrLetterPosition(four, 3), 2);  // C: Carol
    EXPECT_EQ(AddrLetterPosition(four, 1), 0);
    EXPECT_EQ(AddrLetterPosition(four, 4), 3);
    EXPECT_EQ(AddrLetterPosition(four, 26), 4);  // past the end
    EXPECT_EQ(AddrLetterPosition(four, 0), 0);   // the top
    // No key reaches C, so the result is 2, the number of rows. The next case asks the same of a
    // single row and expects 0, an exception to that rule.
    EXPECT_EQ(AddrLetterPosition(rows({L"ALICE", L"BOB"}), 3), 2);
    EXPECT_EQ(AddrLetterPosition(rows({L"ALICE"}), 3), 0);  // one row: always the first
    EXPECT_EQ(AddrLetterPosition(rows({L"  TEAM", L"C", L"CAT"}), 3), 1);  // exact key
    EXPECT_EQ(AddrLetterPosition(rows({}), 5), 0);
}

// At most one row is highlighted. A press on another row moves the highlight, and a press on the
// same row takes it off and sets the index to -1. Pressing a group row highlights it without
// entering it; entering is done by a tap on the row's label.
TEST_F(AddrListTest, HighlightSequence) {
    b.LoadBook();
    b.PressRow(3);  // Alice
    EXPECT_EQ(b.Look(3), L"Alice offline sel");
    EXPECT_EQ(b.Page().m_nCurIndex, 3);
    b.PressRow(4);  // Bob: Alice back to her rest look
    EXPECT_EQ(b.Look(3), L"Alice offline");
    EXPECT_EQ(b.Look(4), L"Bob offline monitor sel");
    b.PressRow(4);  // again: off
    EXPECT_EQ(b.Look(4), L"Bob offline monitor");
    EXPECT_EQ(b.Page().m_nCurIndex, -1);
    b.PressRow(0);  // a group
    EXPECT_EQ(b.Page().m_bCurIsGroup, 1);
}

TEST_F(AddrListTest, DetailsOfAnEntryAndEnteringAGroup) {
    b.SetDirectory({Terminal("Alice", "3001", "10.0.0.1")});
    b.LoadBook();
    // The same label control does two things: in an entry's row it opens the details, in a group's
    // row further down it enters the group.
    b.TapInRow(3, kImgAddrLabel);
    EXPECT_EQ(b.Look(3), L"Alice info");
    EXPECT_EQ(b.InRow(3, kAddrE164)->GetText(), L"3001");
    EXPECT_EQ(b.InRow(3, kAddrIP)->GetText(), L"10.0.0.1");
    b.PressRow(3);  // the same row again: details and highlight end
    EXPECT_EQ(b.Look(3), L"Alice");
    EXPECT_EQ(b.Page().m_nCurIndex, -1);

    b.TapInRow(0, kImgAddrLabel);  // Team
    EXPECT_EQ(b.Page().m_tCurGroup.m_nGroupIdx, static_cast<int32_t>(m_team));
    EXPECT_EQ(b.Looks(), (std::vector<std::wstring>{L"Alice"}));
    EXPECT_TRUE(b.Visible(L"LayoutGroupPath1"));
    EXPECT_EQ(b.Text(L"BtnGroupPath1"), L"Team");
    // Besides the name it shows, the path button carries the group's book index as text in its
    // user data.
    EXPECT_EQ(b.bench.Find(kPage, L"BtnGroupPath1")->GetUserData(), std::to_wstring(m_team));

    b.bench.Click(kPage, kBtnAddrMainPath);
    EXPECT_EQ(b.Page().m_tCurGroup.m_nGroupIdx, -1);
    EXPECT_EQ(b.List()->GetEntryCount(), 6);
    EXPECT_FALSE(b.Visible(L"LayoutGroupPath1"));
}

TEST_F(AddrListTest, TheSearchInTheBoxRunsAtEachLevelTheListGoesTo) {
    // Sub has no members and is put inside Team, so Team holds Sub and Alice. The book is loaded
    // after both steps, so the rows show the finished nesting.
    const uint32_t sub = b.AddGroup(L"Sub", {});
    ASSERT_TRUE(b.book.AddGroupToGroup(sub, m_team));
    b.LoadBook();
    // The row is looked up by its look, since its number changes with the level and the search.
    // The added " group" keeps an entry of the same name from being taken for the group.
    auto enter = [this](const std::wstring& group) {
        const std::vector<std::wstring> looks = b.Looks();
        const auto it = std::find(looks.begin(), looks.end(), group + L" group");
        ASSERT_NE(it, looks.end()) << win32::WideToUtf8(group);
        b.TapInRow(static_cast<int>(it - looks.begin()), kImgAddrLabel);
    };
    enter(L"Team");
    b.Type(L"bo");  // nothing of Team's
    EXPECT_THAT(b.Looks(), IsEmpty());
    // Going up does not touch the box: "bo" stays in it and now runs over the top level, where Bob
    // matches.
    b.bench.Click(kPage, kBtnAddrMainPath);  // up to the book: Bob matches there
    EXPECT_EQ(b.Text(kEdtSearch), L"bo");
    EXPECT_THAT(b.Looks(), ElementsAre(L"Bob offline monitor"));

    b.Type(L"");
    enter(L"Team");
    enter(L"Sub");
    // "a" would match Alice one level up, so the empty list proves that the search keeps to the
    // group on show.
    b.Type(L"a");  // Sub is empty
    EXPECT_THAT(b.Looks(), IsEmpty());
    b.bench.Click(kPage, L"BtnGroupPath1");  // up to Team: Alice matches there
    EXPECT_EQ(b.Page().m_tCurGroup.m_nGroupIdx, static_cast<int32_t>(m_team));
    EXPECT_THAT(b.Looks(), ElementsAre(L"Alice offline"));
    b.Type(L"");  // the box cleared: all of Team
    EXPECT_THAT(b.Looks(), ElementsAre(L"Sub group", L"Alice offline"));
}

TEST_F(AddrListTest, ARedrawEndsTheHighlightSoThatTheNextPressHighlights) {
    b.LoadBook();
    b.PressRow(3);
    EXPECT_EQ(b.Look(3), L"Alice offline sel");
    // Two searches redraw the list and bring back its full content. Had the index stayed at 3, the
    // press below would count as a second press on the same row and switch the highlight off
    // instead of on.
    b.Type(L"a");
    b.Type(L"");
    EXPECT_EQ(b.Look(3), L"Alice offline");
    EXPECT_EQ(b.Page().m_nCurIndex, -1);
    b.PressRow(3);
    EXPECT_EQ(b.Look(3), L"Alice offline sel");
}

TEST_F(AddrListTest, ALargeBookHasRowsForTheViewOnlyAndEachEntryKeepsItsLookWhenScrolled) {
    // 300 more rooms: every tenth a monitoring terminal, the even ones in the directory.
    std::vector<TUrlTerminal> directory;
    // The names run from R1000 to R1299 and the numbers from 50000 to 50299. Every multiple of ten
    // is even, so each monitoring room is also online, while the odd rooms are offline and plain.
    for (int i = 0; i < 300; ++i) {
        const std::string name = "R" + std::to_string(1000 + i);
        const std::string e164 = std::to_string(50000 + i);
        b.AddEntry(win32::GbkToWide(name), e164.c_str(), "", i % 10 == 0 ? 1 : 0);
        if (i % 2 == 0) directory.push_back(Terminal(name.c_str(), e164.c_str(), ""));
    }
    b.SetDirectory(directory);
    b.LoadBook();
    DuiLib::CTouchListUI* list = b.List();
    // 306 is the 300 rooms plus the five entries and the group of SetUp. GetEntryCount counts
    // these entries; GetCount counts the row controls made for them, which is why it stays small.
    EXPECT_EQ(list->GetEntryCount(), 306);
    EXPECT_LT(list->GetCount(), 30) << "rows are made for the view only";
    // Rows shown for one room after another show each room's own look.
    const std::vector<std::wstring> looks = b.Looks();
    ASSERT_EQ(looks.size(), 306u);
    int rooms = 0;
    // The expected look is worked out from the number in the name: R1250 gives i = 250, even and a
    // multiple of ten, so "R1250 monitor"; R1251 gives "R1251 offline". The rows of SetUp do not
    // start with R and are skipped.
    for (const std::wstring& look : looks) {
        if (look.empty() || look[0] != L'R') continue;
        const int i = std::stoi(look.substr(1, 4)) - 1000;
        std::wstring expected = look.substr(0, 5);
        if (i % 2 != 0) expected += L" offline";
        if (i % 10 == 0) expected += L" monitor";
        EXPECT_EQ(look, expected);
        ++rooms;
    }
    // The count keeps the loop from passing by skipping rooms whose look is empty or wrong.
    EXPECT_EQ(rooms, 300);

    // The highlight, the details and a tick stay with their entries, not with the rows.
    const int alice = b.Find(L"Alice"), far = b.Find(L"R1250"), next = b.Find(L"R1251");
    ASSERT_GE(alice, 0);
    // Fewer than 30 rows are made at first, so a place beyond 30 lies outside the first view and
    // has to be scrolled to, where a row used before may serve it.
    ASSERT_GT(far, 30);
    b.PressRow(alice);
    // The far row is read before Alice on purpose: scrolling to it and back would reveal a
    // highlight that travelled with the row control or got lost on the way.
    EXPECT_EQ(b.Look(far), L"R1250 monitor");
    EXPECT_EQ(b.Look(alice), L"Alice offline sel");
    b.TapInRow(far, kImgAddrLabel);
    EXPECT_EQ(b.Look(far), L"R1250 monitor info");
    EXPECT_EQ(b.InRow(far, kAddrE164)->GetText(), L"50250");
    // Opening the details of another entry has also ended Alice's highlight, although her row was
    // out of view at the time.
    EXPECT_EQ(b.Look(alice), L"Alice offline");
    EXPECT_EQ(b.Look(next), L"R1251 offline");
    b.PressRow(far);  // the details end
    b.Tick(next, true);
    EXPECT_EQ(b.Look(alice), L"Alice offline");
    EXPECT_EQ(b.Look(next), L"R1251 offline ticked");
    EXPECT_EQ(b.Row(next)->GetBkImage(), kAddrSelImage);
    EXPECT_EQ(b.Look(far), L"R1250 monitor");
    EXPECT_EQ(b.Text(kLabSelCount), L"(1)");
}

TEST_F(AddrListTest, GroupPathIsSizedToTheNameInTheButtonsFont) {
    b.LoadBook();
    b.TapInRow(0, kImgAddrLabel);
    DuiLib::CControlUI* button = b.bench.Find(kPage, L"BtnGroupPath1");
    DuiLib::TFontInfo* font =
        b.Pm()->GetFontInfo(static_cast<DuiLib::CLabelUI*>(button)->GetFont());
    // The expected width is measured in the font the button itself uses, so the test still holds
    // when the skin changes that font.
    TMeasureFont measured{font->sFontName, font->iSize};
    win32::SIZE size{};
    MeasureTextSize(&measured, size, L"Team");
    // A width of 0 would let the two checks below pass with nothing measured. The button adds 50
    // to the name's width and its layout 100: a name 40 wide gives 90 and 140.
    EXPECT_GT(size.cx, 0);
    EXPECT_EQ(button->GetFixedWidth(), size.cx + 50);
    EXPECT_EQ(b.bench.Find(kPage, L"LayoutGroupPath1")->GetFixedWidth(), size.cx + 100);
}

// Modify works on a single entry and is enabled for exactly one tick; delete takes one or more.
// Ticking 3 and 4 and then unticking 3 walks the count through 1, 2 and 1 and modify through on,
// off and on.
TEST_F(AddrListTest, TickingCountsAndTheTwoButtons) {
    b.LoadBook();
    b.Tick(3, true);
    EXPECT_EQ(b.Text(kLabSelCount), L"(1)");
    EXPECT_TRUE(b.Enabled(kBtnModify));
    EXPECT_TRUE(b.Enabled(kBtnDelete));
    EXPECT_TRUE(b.Enabled(kBtnDovIsSel));
    b.Tick(4, true);
    EXPECT_EQ(b.Text(kLabSelCount), L"(2)");
    EXPECT_FALSE(b.Enabled(kBtnModify));
    EXPECT_TRUE(b.Enabled(kBtnDelete));
    EXPECT_EQ(b.Row(3)->GetBkImage(), kAddrSelImage);
    b.Tick(3, false);
    EXPECT_EQ(b.Text(kLabSelCount), L"(1)");
    EXPECT_TRUE(b.Enabled(kBtnModify));
    // A redraw keeps the ticks (silently: the count stays).
    b.Type(L"b");
    // The tick returns with Bob's redrawn row. If restoring it counted as a new tick, the label
    // would say (2).
    EXPECT_EQ(b.Looks(), (std::vector<std::wstring>{L"Bob offline monitor ticked"}));
    EXPECT_EQ(b.Text(kLabSelCount), L"(1)");
    b.Type(L"");
    b.bench.Click(kPage, kBtnDovIsSel);
    EXPECT_EQ(b.Text(kLabSelCount), L"");
    EXPECT_FALSE(b.Enabled(kBtnDovIsSel));
    EXPECT_THAT(b.Page().m_ticked.Ticks(), IsEmpty());
    // A tick ends the highlight.
    b.PressRow(3);
    b.Tick(4, true);
    EXPECT_EQ(b.Page().m_nCurIndex, -1);
    EXPECT_EQ(b.Look(3), L"Alice offline");
}

TEST_F(AddrListTest, ModifyAndDeleteNoticesKeepTheSelectionCurrent) {
    b.LoadBook();
    b.Tick(3, true);  // Alice
    b.Tick(4, true);  // Bob
    CAddrEntry changed;
    (void)b.book.GetAddrEntry(&changed, m_alice);
    // The entry was read from the book first, so only the number changes and the name and address
    // stay as they were.
    changed.SetE164("3999");
    TAddrEntryData d;
    changed.GetEntryData(&d);
    ASSERT_TRUE(b.book.ModifyAddrEntry(m_alice, d));
    // The first value tells an entry (1) from a group (0), the second is the book index. The page
    // has to refresh its ticked copy of Alice, which is the first tick because she was ticked
    // first.
    b.bench.Post(UI_ADDRBOOK_MODIFY, 1, m_alice);
    EXPECT_EQ(std::string(b.Page().m_ticked.Ticks()[0].m_tEntryInfo.m_achE164), "3999");
    EXPECT_EQ(b.Page().m_ticked.Ticks()[0].m_tEntryInfo.m_nGroupIdx, -1);
    b.bench.Post(UI_ADDRBOOK_MODIFY, 0, m_alice);  // a group: nothing
    // The book still holds Alice here, so her tick is dropped on the notice alone.
    b.bench.Post(UI_ADDRBOOK_DELETE, 1, m_alice);
    EXPECT_EQ(b.Page().m_ticked.Ticks().size(), 1u);
    EXPECT_EQ(b.Text(kLabSelCount), L"(1)");
    // The index is taken from the one tick left, Bob's. With it gone the count is blank, not (0),
    // and the button that clears the ticks is disabled.
    b.bench.Post(UI_ADDRBOOK_DELETE, 1, b.Page().m_ticked.Ticks()[0].m_tEntryInfo.m_nEntryIdx);
    EXPECT_EQ(b.Text(kLabSelCount), L"");
    EXPECT_FALSE(b.Enabled(kBtnDovIsSel));
}

// A book notice while a group is browsed shows the group as the book holds it now: a room
// deleted leaves at once, a room renamed shows its new name, a room coming online its mark.
TEST_F(AddrListTest, ABookNoticeWhileAGroupIsBrowsedShowsTheGroupAsItIsNow) {
    const uint32_t carol = b.AddEntry(L"Carol", "3005", "");
    // Carol joins the group in the book before the first load, so Team starts with two members.
    ASSERT_NE(b.book.AddEntryToMultiSet(m_team, carol), ADDR_INVALID_INDEX);
    b.LoadBook();
    b.TapInRow(0, kImgAddrLabel);  // Team
    ASSERT_EQ(b.Page().m_tCurGroup.m_nGroupIdx, static_cast<int32_t>(m_team));
    ASSERT_THAT(b.Looks(), ElementsAre(L"Alice offline", L"Carol offline"));

    CAddrEntry alice;
    (void)b.book.GetAddrEntry(&alice, m_alice);
    alice.SetEntryName("Alicia");
    TAddrEntryData d;
    alice.GetEntryData(&d);
    ASSERT_TRUE(b.book.ModifyAddrEntry(m_alice, d));
    // The notice and the load after it follow the change in the book, and the list has to show the
    // new name without leaving Team.
    b.bench.Post(UI_ADDRBOOK_MODIFY, 1, m_alice);
    b.LoadBook();
    EXPECT_THAT(b.Looks(), ElementsAre(L"Alicia offline", L"Carol offline"));

    // The entry is deleted from the book with no separate call for the group, and its row must
    // still be gone from Team.
    ASSERT_TRUE(b.book.DelAddrEntry(carol));
    b.bench.Post(UI_ADDRBOOK_DELETE, 1, carol);
    b.LoadBook();
    EXPECT_THAT(b.Looks(), ElementsAre(L"Alicia offline"));

    // The terminal carries the new name: one still called Alice would no longer match the entry,
    // and the row would stay offline.
    b.SetDirectory({Terminal("Alicia", "3001", "10.0.0.1")});
    b.LoadBook();
    EXPECT_THAT(b.Looks(), ElementsAre(L"Alicia"));
    EXPECT_EQ(b.Page().m_tCurGroup.m_nGroupIdx, static_cast<int32_t>(m_team));
}

TEST_F(AddrListTest, RefreshLockHoldsFor8000MsUnlessTheRoomsArrive) {
    b.bench.Click(kPage, kBtnRefresh);
    EXPECT_EQ(b.bench.Fakes().config.Count("ReqRegInfo"), 1u);
    EXPECT_FALSE(b.Enabled(kBtnRefresh));
    // 7999 ms and then 1 ms more pin the end of the lock to exactly 8000. The timer's ID has to
    // return to 0 both here and when the rooms arrive early.
    b.bench.Advance(7999);
    EXPECT_FALSE(b.Enabled(kBtnRefresh));
    b.bench.Advance(1);
    EXPECT_TRUE(b.Enabled(kBtnRefresh));
    EXPECT_EQ(g_nRefreshTimerID, 0u);

    b.bench.Click(kPage, kBtnRefresh);
    b.bench.Advance(100);
    // The rooms arrive after 100 ms and end the lock well before its time. The timer must end with
    // it, or it would go on running behind an enabled button.
    b.bench.Post(UI_UPDATE_GLOBAL_ADDRBOOK);
    EXPECT_TRUE(b.Enabled(kBtnRefresh));
    EXPECT_EQ(g_nRefreshTimerID, 0u);
}

TEST(AddrRefreshTest, RefusedRequestKeepsTheLockToItsEnd) {
    CAddrBench b;
    // The answer is set before the page opens, and any value other than success will do for this
    // test.
    b.bench.Fakes().config.Set("ReqRegInfo", uint16_t{27501});
    b.Open();
    b.Type(L"abc");
    b.bench.Click(kPage, kBtnRefresh);
    // The press empties the search box although the request is refused, and the lock still runs
    // its full 8000 ms.
    EXPECT_EQ(b.Text(kEdtSearch), L"");
    EXPECT_FALSE(b.Enabled(kBtnRefresh));
    b.bench.Advance(8000);
    EXPECT_TRUE(b.Enabled(kBtnRefresh));
}

}  // namespace
