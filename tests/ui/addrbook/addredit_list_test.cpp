// The management page's frame and local list on the page test bench: the names on the real
// skin, the combos, the book's update notice while browsing, searching and loading, the
// disconnect, the relayout timer; the rows by source, filter and tab; the search; highlight,
// details and checks; select all; the group path; the modify and delete notices.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/PageLinks.h"
#include "duilib/ComboUI.h"
#include "duilib/LabelUI.h"
#include "duilib/OptionUI.h"
#include "duilib/SlideTabLayoutUI.h"
#include "tests/ui/addrbook/addredit_bench.h"
#include "ui/settings/MeasureText.h"

namespace {

using namespace addredittest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(AddrEditFrameTest, NamesHoldOnTheSkin) {
    pagebench::CPageBench bench;
    EXPECT_THAT(bench.CheckPageNames(kAddrEditNames), IsEmpty());
}

TEST(AddrEditFrameTest, InitFillsBothCombos) {
    CEditBench b;
    b.Open();
    struct Case {
        EmAddrEditName combo;
        std::vector<std::wstring> texts;
    };
    const Case cases[] = {
        {nmAeComboAddrShowEx, {L"全  部", L"组", L"在  线", L"不在线"}},
        {nmAeComboMore, {L"刷新", L"新建会场", L"新建组"}},
    };
    for (const Case& c : cases) {
        auto* combo = static_cast<DuiLib::CComboUI*>(b.bench.Find(kEditWnd, Nm(c.combo)));
        ASSERT_EQ(combo->GetCount(), static_cast<int>(c.texts.size()));
        for (int i = 0; i < combo->GetCount(); ++i)
            EXPECT_EQ(b.Pm()->FindSubControlByName(combo->GetItemAt(i), L"ItemText")->GetText(),
                      c.texts[static_cast<size_t>(i)]);
    }
}

class AddrEditListTest : public ::testing::Test {
protected:
    void SetUp() override {
        alice = b.AddEntry(L"Alice", "3001", "10.0.0.1");
        bob = b.AddEntry(L"Bob", "3002", "", 1);
        b.AddEntry(L"", "3003", "");
        b.AddEntry(L"", "", "10.0.0.4", 2);
        carol = b.AddEntry(L"Carol", "4001", "");
        team = b.AddGroup(L"Team", {alice, carol});
        sub = b.AddGroup(L"Sub", {bob}, static_cast<int32_t>(team));
        b.AddGroup(L"Empty");
        b.Open();
        b.LoadBook();
    }

    CEditBench b;
    uint32_t alice = 0, bob = 0, carol = 0, team = 0, sub = 0;
};

TEST_F(AddrEditListTest, RowsBySourceFilterAndTab) {
    // Alice and the E164-only room are registered: online.
    b.LoadRooms({Room("Alice", "3001", "10.0.0.1"), Room("", "3003")});
    struct Case {
        bool inTeam;
        int filter;
        int tab;
        std::vector<std::wstring> shown;
    };
    const Case cases[] = {
        {false, 0, 0, {L"Empty", L"Team", L"10.0.0.4", L"3003", L"Alice", L"Bob", L"Carol"}},
        {false, 1, 0, {L"Empty", L"Team"}},
        {false, 2, 0, {L"3003", L"Alice"}},
        {false, 3, 0, {L"10.0.0.4", L"Bob", L"Carol"}},
        // The filter holds on tab 0 only.
        {false, 1, 1, {L"Empty", L"Team", L"10.0.0.4", L"3003", L"Alice", L"Bob", L"Carol"}},
        {true, 0, 0, {L"Sub", L"Alice", L"Carol"}},
        {true, 1, 0, {L"Sub"}},
        {true, 3, 0, {L"Carol"}},
    };
    for (const Case& c : cases) {
        CAddrEditLogic& page = b.Page();
        page.m_tCurGroup.Clear();
        if (c.inTeam) {
            page.m_tCurGroup.m_nGroupIdx = static_cast<int32_t>(team);
            page.LoadGroupRows(static_cast<int32_t>(team));
        }
        page.m_nShowFilter = c.filter;
        page.m_nCurTab = c.tab;
        page.UpdateLocalList();
        EXPECT_EQ(b.Shown(), c.shown) << c.inTeam << " " << c.filter << " " << c.tab;
    }
}

TEST_F(AddrEditListTest, RowsCarryTheirCasesAndTexts) {
    b.ClearCases();
    b.Page().UpdateLocalList();
    // Groups first; Bob is a monitoring terminal, 10.0.0.4 an ordinary one.
    EXPECT_EQ(b.Shown(), (std::vector<std::wstring>{L"Empty", L"Team", L"10.0.0.4", L"3003",
                                                    L"Alice", L"Bob", L"Carol"}));
    EXPECT_EQ(b.InRow(4, nmAeAddrName)->GetText(), L"Alice");
    EXPECT_EQ(b.InRow(4, nmAeAddrE164)->GetText(), L"3001");
    EXPECT_EQ(b.InRow(4, nmAeAddrIP)->GetText(), L"10.0.0.1");
    std::vector<std::wstring> all = b.PageCases();
    EXPECT_THAT(all, ElementsAre(L"caseEditGroupItem", L"caseEditGroupItem", L"caseAddrEditItem",
                                 L"caseOrdinaryItem", L"caseAddrEditItem", L"caseAddrEditItem",
                                 L"caseAddrEditItem", L"caseMonitorItem", L"caseAddrEditItem",
                                 // the check display follows the rows in view
                                 L"caseDovNoSel", L"caseAddrCannotCopy"));
}

TEST_F(AddrEditListTest, SearchTriesTheShownTextThenNumberAndAddress) {
    struct Case {
        std::wstring text;
        std::vector<std::wstring> shown;
    };
    const Case cases[] = {
        {L"ali", {L"Alice"}},
        {L"300", {L"3003", L"Alice", L"Bob"}},  // Alice and Bob by their numbers
        {L"10.0", {L"10.0.0.4", L"Alice"}},     // Alice by her address
        {L"tea", {L"Team"}},
        {L"zz", {}},
    };
    for (const Case& c : cases) {
        b.Type(nmAeEdtSearch, c.text);
        EXPECT_EQ(b.Shown(), c.shown) << win32::WideToGbk(c.text);
        EXPECT_EQ(b.Page().m_bSearching, 1);
    }
    b.Type(nmAeEdtSearch, L"");
    EXPECT_EQ(b.Page().m_bSearching, 0);
    EXPECT_EQ(b.Shown().size(), 7u);
}

TEST_F(AddrEditListTest, ReloadKeepsTheBrowsedGroupAndTheSearch) {
    b.EnterGroup(L"Team");
    b.Type(nmAeEdtSearch, L"c");
    EXPECT_EQ(b.Shown(), (std::vector<std::wstring>{L"Alice", L"Carol"}));
    // The terminal adds Dave to the group and takes Alice out.
    const uint32_t dave = b.AddEntry(L"Dave", "5001", "");
    (void)b.book.AddEntryToMultiSet(team, dave);
    (void)b.book.DelEntryFromMultiSet(team, alice);
    b.LoadBook();
    EXPECT_EQ(b.Shown(), (std::vector<std::wstring>{L"Carol"}));
    b.Type(nmAeEdtSearch, L"");
    EXPECT_EQ(b.Shown(), (std::vector<std::wstring>{L"Sub", L"Carol", L"Dave"}));
}

TEST_F(AddrEditListTest, ReloadDuringALoadStepsTheLoadInstead) {
    b.LoadRooms({Room("R1", "7001"), Room("R2", "7002")});
    b.Page().SetCurTab(1);
    b.Check(L"R1", true, nmAeOnlineAddrList);
    b.Check(L"R2", true, nmAeOnlineAddrList);
    b.Click(nmAeBtnLoadToLocal);
    ASSERT_EQ(b.bench.Fakes().addrbook.Count("AddEntry"), 1u);
    const size_t shownBefore = b.Page().m_vecLocalRows.size();
    b.AddEntry(L"R1", "7001", "");  // the terminal's confirmation
    b.LoadBook();
    EXPECT_EQ(b.bench.Fakes().addrbook.Count("AddEntry"), 2u);
    EXPECT_EQ(b.Page().m_vecLocalRows.size(), shownBefore);  // not reloaded
    EXPECT_EQ(b.Page().m_bLoading, 0);                       // the last row was sent
    b.AddEntry(L"R2", "7002", "");
    b.LoadBook();
    EXPECT_EQ(b.Page().m_vecLocalRows.size(), shownBefore + 2);
}

TEST_F(AddrEditListTest, DisconnectEmptiesThePageAndEndsALoad) {
    b.LoadRooms({Room("R1", "7001"), Room("R2", "7002")});
    b.EnterGroup(L"Team");
    b.Check(L"Alice");
    b.Type(nmAeEdtSearch2, L"r");
    b.ComboMore(1);  // the form is open
    b.ComboMore(0);  // a refresh is pending
    b.Page().SetCurTab(1);
    b.Check(L"R1", true, nmAeOnlineAddrList);
    b.Check(L"R2", true, nmAeOnlineAddrList);
    b.Click(nmAeBtnLoadToLocal);
    ASSERT_EQ(b.Page().m_bLoading, 1);
    ASSERT_FALSE(b.Enabled(nmAeBtnRefresh));

    b.bench.Post(UI_DISCONNECT);
    CAddrEditLogic& page = b.Page();
    const std::vector<const std::vector<TAddrItem>*> lists = {
        &page.m_vecLocalRows,        &page.m_vecGroupRows,   &page.m_localTicked.Ticks(),
        &page.m_vecShownLocal,       &page.m_vecLocalSearch, &page.m_vecClipboard,
        &page.m_vecGlobalRows,       &page.m_vecShownGlobal, &page.m_vecGlobalSearch,
        &page.m_globalTicked.Ticks()};
    for (const std::vector<TAddrItem>* rows : lists) EXPECT_THAT(*rows, IsEmpty());
    EXPECT_THAT(page.m_vecGroupPath, IsEmpty());
    EXPECT_EQ(page.m_tCurGroup.m_nGroupIdx, -1);
    EXPECT_EQ(page.m_nCurTab, 0);
    EXPECT_EQ(page.m_bLoading, 0);
    EXPECT_EQ(page.m_nLoadIndex, 0u);
    EXPECT_EQ(b.List()->GetCount(), 0);
    EXPECT_EQ(b.List(nmAeOnlineAddrList)->GetCount(), 0);
    EXPECT_FALSE(b.Visible(nmAePageEditAddr));
    EXPECT_FALSE(b.Visible(nmAeLayoutGroupPath1));
    EXPECT_TRUE(b.Enabled(nmAeBtnRefresh));
    EXPECT_EQ(b.Text(nmAeEdtSearch2), L"");
    EXPECT_EQ(b.Text(nmAeLabSelCount), L"");
    EXPECT_THAT(CCommonInterface::GetInstance()->GetGlobalAddrList(), IsEmpty());
    EXPECT_EQ(g_nAddrRefreshTimer, 0u);

    // A new login: the book's notice rebuilds the top level.
    b.LoadBook();
    EXPECT_EQ(b.Shown().size(), 7u);
}

TEST_F(AddrEditListTest, RelayoutTimerRunsOnceAfterTheCallPageStartsIt) {
    CallPageLink(PageLinks().StartAddrEditRefresh);
    const win32::UINT_PTR first = g_nAddrListUpdateTimer;
    ASSERT_NE(first, 0u);
    b.bench.Advance(50);
    CallPageLink(PageLinks().StartAddrEditRefresh);  // again: the running one is replaced
    EXPECT_NE(g_nAddrListUpdateTimer, 0u);
    b.bench.Advance(99);
    EXPECT_NE(g_nAddrListUpdateTimer, 0u);
    b.bench.Advance(1);
    EXPECT_EQ(g_nAddrListUpdateTimer, 0u);
    CallPageLink(PageLinks().SetAddrEditCurList, 1);
    EXPECT_EQ(b.Page().m_nCurTab, 1);
}

TEST_F(AddrEditListTest, HighlightDetailsAndChecks) {
    const int a = b.Find(L"Alice");
    const int c = b.Find(L"Carol");
    b.PressRow(a);
    EXPECT_EQ(b.Page().m_nSelLocal, a);
    EXPECT_EQ(b.Page().m_tSelItem.m_tEntryInfo.m_nEntryIdx, static_cast<int32_t>(alice));
    EXPECT_EQ(b.Row(a)->GetBkColor(), 0xFF2E7BD6u);
    b.PressRow(c);  // the highlight moves
    EXPECT_EQ(b.Page().m_nSelLocal, c);
    EXPECT_EQ(b.Row(a)->GetBkColor(), 0xFF24364Cu);
    b.PressRow(c);  // the same row again: none
    EXPECT_EQ(b.Page().m_nSelLocal, -1);
    EXPECT_TRUE(b.Page().m_tSelItem.IsEmpty());

    b.TapInRow(a, nmAeImgAddrLabel);  // details
    EXPECT_TRUE(b.Pm()->FindSubControlByName(b.Row(a), L"LayoutAddrInfo")->IsVisible());
    EXPECT_EQ(b.Page().m_nSelLocal, a);

    // A copy is pending; checking drops it and the highlight.
    b.Page().m_vecClipboard.push_back(b.Page().m_vecShownLocal[static_cast<size_t>(c)]);
    b.ClearCases();
    b.Check(L"Alice");
    EXPECT_THAT(b.Page().m_vecClipboard, IsEmpty());
    EXPECT_EQ(b.Page().m_nSelLocal, -1);
    EXPECT_THAT(b.PageCases(), ElementsAre(L"caseAddrCopy", L"caseListNoSel", L"caseAddrCanCopy",
                                           L"caseDovHasSel"));
    EXPECT_EQ(b.Text(nmAeLabSelCount), L"(1)");
    EXPECT_EQ(b.Row(a)->GetBkImage(), L"res\\list\\item_sel.png");

    // With checks, presses and details do nothing; a group's label still opens it.
    b.PressRow(c);
    EXPECT_EQ(b.Page().m_nSelLocal, -1);
    b.Check(L"Alice", false);
    EXPECT_THAT(b.Page().m_localTicked.Ticks(), IsEmpty());
    EXPECT_EQ(b.Text(nmAeLabSelCount), L"");
    b.Check(L"Bob");
    b.EnterGroup(L"Team");
    EXPECT_EQ(b.Shown(), (std::vector<std::wstring>{L"Sub", L"Alice", L"Carol"}));
    // Bob's check waits out of view: none counts here.
    EXPECT_EQ(b.Page().m_localTicked.Ticks().size(), 1u);
    EXPECT_EQ(b.Text(nmAeLabSelCount), L"");
}

// An entry is one entry wherever the book lists it: ticked at the top, it shows ticked inside
// its group and counts once there; it cannot be ticked a second time there; a button there takes
// it as the group's member (a deletion takes it out of the group, the book keeps it).
TEST_F(AddrEditListTest, AnEntryTickedAtTheTopIsTheSameTickInsideItsGroup) {
    b.Check(L"Alice");
    b.EnterGroup(L"Team");
    const int a = b.Find(L"Alice");
    ASSERT_GE(a, 0);
    EXPECT_TRUE(b.Checked(a));
    EXPECT_EQ(b.Row(a)->GetBkImage(), L"res\\list\\item_sel.png");
    EXPECT_EQ(b.Text(nmAeLabSelCount), L"(1)");
    const TAddrItem inGroup = b.Page().m_vecShownLocal[static_cast<size_t>(a)];
    EXPECT_EQ(inGroup.m_tEntryInfo.m_nGroupIdx, static_cast<int32_t>(team));
    EXPECT_FALSE(b.Page().m_localTicked.SetTicked(inGroup, true));
    EXPECT_EQ(b.Page().m_localTicked.Ticks().size(), 1u);

    b.bench.Fakes().addrbook.ClearCalls();
    b.Click(nmAeBtnDelete);
    EXPECT_THAT(b.Members("DelEntryFromGroup"), ElementsAre(TSentMembers{team, {alice}}));
    EXPECT_EQ(b.bench.Fakes().addrbook.Count("DelEntry"), 0u);
    EXPECT_EQ(b.bench.Fakes().addrbook.Count("DelEntries"), 0u);
}

TEST_F(AddrEditListTest, ALargeBookHasRowsForTheViewOnlyAndEachEntryKeepsItsLookWhenScrolled) {
    for (int i = 0; i < 300; ++i) {
        std::wstring name = std::to_wstring(1000 + i);
        name[0] = L'R';
        b.AddEntry(name, std::to_string(50000 + i).c_str(), "");
    }
    b.LoadBook();
    DuiLib::CTouchListUI* list = b.List();
    EXPECT_EQ(list->GetEntryCount(), 307);  // with five entries and two groups
    EXPECT_LT(list->GetCount(), 30) << "rows are made for the view only";
    const int alice = b.Find(L"Alice"), far = b.Find(L"R250");
    ASSERT_GE(alice, 0);
    ASSERT_GE(far, 0);
    EXPECT_EQ(b.InRow(far, nmAeAddrE164)->GetText(), L"50250");

    // The highlight stays with its entry, not with the row that showed it.
    b.PressRow(alice);
    EXPECT_EQ(b.Row(far)->GetBkColor(), 0xFF24364Cu);
    EXPECT_EQ(b.Row(alice)->GetBkColor(), 0xFF2E7BD6u);
    b.TapInRow(far, nmAeImgAddrLabel);  // details of another entry: the highlight moves
    EXPECT_EQ(b.Page().m_nSelLocal, far);
    EXPECT_TRUE(b.Pm()->FindSubControlByName(b.Row(far), L"LayoutAddrInfo")->IsVisible());
    EXPECT_EQ(b.Row(alice)->GetBkColor(), 0xFF24364Cu);
    EXPECT_FALSE(b.Pm()->FindSubControlByName(b.Row(alice), L"LayoutAddrInfo")->IsVisible());

    // A tick too: the ticked entry shows it wherever it is scrolled to, its neighbours do not.
    b.Check(L"R250");
    EXPECT_TRUE(b.Checked(far));
    EXPECT_EQ(b.Row(far)->GetBkImage(), L"res\\list\\item_sel.png");
    EXPECT_FALSE(b.Checked(far + 1));
    EXPECT_FALSE(b.Checked(alice));
    EXPECT_TRUE(b.Checked(far));
    EXPECT_EQ(b.Text(nmAeLabSelCount), L"(1)");
}

TEST_F(AddrEditListTest, SelectAllChecksEntriesOnly) {
    struct Case {
        std::wstring search;
        int filter;
        bool inTeam;
        size_t checked;
    };
    const Case cases[] = {
        {L"", 0, false, 5},   // every entry of the book
        {L"a", 0, false, 2},  // the shown entries: Alice, Carol (Team is a group)
        {L"", 3, false, 5},   // offline: all five (no rooms registered)
        {L"", 0, true, 2},    // Team's entries, not Sub
    };
    for (const Case& c : cases) {
        b.Click(nmAeBtnAddrMainPath);
        b.Type(nmAeEdtSearch, c.search);
        b.bench.Notify(kEditWnd, Nm(nmAeComboAddrShowEx), L"itemselect",
                       static_cast<win32::WPARAM>(c.filter));
        if (c.inTeam) b.EnterGroup(L"Team");
        b.Click(nmAeBtnAllSel);
        EXPECT_EQ(b.Page().m_localTicked.Ticks().size(), c.checked) << c.filter << c.inTeam;
        for (const TAddrItem& row : b.Page().m_localTicked.Ticks()) EXPECT_FALSE(row.IsGroup());
        EXPECT_EQ(b.Text(nmAeLabSelCount), L"(" + std::to_wstring(c.checked) + L")");
        b.Click(nmAeBtnDovIsSel);
        EXPECT_THAT(b.Page().m_localTicked.Ticks(), IsEmpty());
    }
}

// 全选 checks the entries in view and keeps the checks a search hides; the group view and its way
// back keep them too, and each view counts the checks it shows.
TEST_F(AddrEditListTest, SelectAllUnderASearchKeepsTheChecksItHides) {
    b.Check(L"Bob");
    b.Type(nmAeEdtSearch, L"a");
    ASSERT_EQ(b.Shown(), (std::vector<std::wstring>{L"Team", L"Alice", L"Carol"}));
    EXPECT_EQ(b.Text(nmAeLabSelCount), L"");
    b.Click(nmAeBtnAllSel);
    EXPECT_EQ(b.Text(nmAeLabSelCount), L"(2)");
    b.Type(nmAeEdtSearch, L"");
    EXPECT_EQ(b.Text(nmAeLabSelCount), L"(3)");
    for (const wchar_t* name : {L"Alice", L"Bob", L"Carol"}) EXPECT_TRUE(b.Checked(b.Find(name)));

    // Alice and Carol are Team's members: their ticks show there, Bob's waits out of view.
    b.EnterGroup(L"Team");
    EXPECT_EQ(b.Text(nmAeLabSelCount), L"(2)");
    b.Click(nmAeBtnAddrMainPath);
    EXPECT_EQ(b.Text(nmAeLabSelCount), L"(3)");
    for (const wchar_t* name : {L"Alice", L"Bob", L"Carol"}) EXPECT_TRUE(b.Checked(b.Find(name)));

    // The global list's 全选 alike.
    b.LoadRooms({Room("R1", "7001"), Room("R2", "7002"), Room("S3", "7003")});
    b.Page().SetCurTab(1);
    b.Check(L"S3", true, nmAeOnlineAddrList);
    b.Type(nmAeEdtSearch2, L"R");
    ASSERT_EQ(b.Shown(nmAeOnlineAddrList), (std::vector<std::wstring>{L"R1", L"R2"}));
    b.Click(nmAeBtnOnlineAllSel);
    EXPECT_EQ(b.Text(nmAeLabOnlineSelCount), L"(2)");
    b.Type(nmAeEdtSearch2, L"");
    EXPECT_EQ(b.Text(nmAeLabOnlineSelCount), L"(3)");
    b.Page().SetCurTab(0);
}

TEST_F(AddrEditListTest, GroupPathFollowsTheGroupsEntered) {
    b.EnterGroup(L"Team");
    EXPECT_TRUE(b.Visible(nmAeLayoutGroupPath1));
    EXPECT_EQ(b.Text(nmAeBtnGroupPath1), L"Team");
    EXPECT_EQ(b.bench.Find(kEditWnd, Nm(nmAeBtnGroupPath1))->GetUserData(), std::to_wstring(team));
    b.EnterGroup(L"Sub");
    EXPECT_TRUE(b.Visible(nmAeLayoutGroupPath2));
    EXPECT_EQ(b.Text(nmAeBtnGroupPath2), L"Sub");
    EXPECT_EQ(b.Shown(), (std::vector<std::wstring>{L"Bob"}));
    // Back to the first level: its checks are kept.
    b.Check(L"Bob");
    b.Click(nmAeBtnGroupPath1);
    EXPECT_EQ(b.Shown(), (std::vector<std::wstring>{L"Sub", L"Alice", L"Carol"}));
    EXPECT_FALSE(b.Visible(nmAeLayoutGroupPath2));
    EXPECT_EQ(b.Page().m_vecGroupPath.size(), 1u);
    EXPECT_EQ(b.Page().m_localTicked.Ticks().size(), 1u);
    // To the top: the checks stay; Bob is listed there too (every entry is), ticked.
    b.Click(nmAeBtnAddrMainPath);
    EXPECT_FALSE(b.Visible(nmAeLayoutGroupPath1));
    EXPECT_THAT(b.Page().m_vecGroupPath, IsEmpty());
    EXPECT_EQ(b.Page().m_localTicked.Ticks().size(), 1u);
    EXPECT_EQ(b.Text(nmAeLabSelCount), L"(1)");
    EXPECT_TRUE(b.Checked(b.Find(L"Bob")));
    EXPECT_EQ(b.Shown().size(), 7u);
}

TEST_F(AddrEditListTest, GroupPathIsSizedToTheNameInTheButtonsFont) {
    const uint32_t wide = b.AddGroup(L"Planning and operations");
    b.LoadBook();
    DuiLib::CControlUI* button = b.bench.Find(kEditWnd, Nm(nmAeBtnGroupPath1));
    DuiLib::CControlUI* layout = b.bench.Find(kEditWnd, Nm(nmAeLayoutGroupPath1));
    DuiLib::TFontInfo* font =
        b.Pm()->GetFontInfo(static_cast<DuiLib::CLabelUI*>(button)->GetFont());
    TMeasureFont measured{font->sFontName, font->iSize};
    struct Case {
        std::wstring name;
    };
    int widths[2] = {};
    int i = 0;
    for (const Case& c : {Case{L"Team"}, Case{L"Planning and operations"}}) {
        b.Click(nmAeBtnAddrMainPath);
        b.EnterGroup(c.name);
        win32::SIZE size{};
        MeasureTextSize(&measured, size, c.name);
        EXPECT_EQ(button->GetFixedWidth(), size.cx + 50);
        EXPECT_EQ(layout->GetFixedWidth(), size.cx + 100);
        widths[i++] = button->GetFixedWidth();
    }
    EXPECT_GT(widths[1], widths[0]);
    EXPECT_EQ(button->GetUserData(), std::to_wstring(wide));
}

TEST_F(AddrEditListTest, LetterJumpScrollsToTheFirstRowOfTheLetter) {
    for (int i = 0; i < 30; ++i) b.AddEntry(L"Z" + std::to_wstring(100 + i), "", "");
    b.LoadBook();
    DuiLib::CTouchListUI* list = b.List();
    list->SetPos(list->GetPos());
    b.bench.LetterClick(kEditWnd, Nm(nmAeListIndex), 26);
    const int zRow = b.Find(L"Z100");
    ASSERT_GT(zRow, 0);
    EXPECT_GT(list->GetScrollPos().cy, 0);
    b.bench.LetterClick(kEditWnd, Nm(nmAeListIndex), 0);
    EXPECT_EQ(list->GetScrollPos().cy, 0);
}

TEST_F(AddrEditListTest, ModifyAndDeleteNoticesFollowTheChecks) {
    b.EnterGroup(L"Team");
    b.Check(L"Alice");
    b.Check(L"Carol");
    CAddrEntry e;
    (void)b.book.GetAddrEntry(&e, alice);
    e.SetEntryName("Alicia");
    TAddrEntryData d;
    e.GetEntryData(&d);
    (void)b.book.ModifyAddrEntry(alice, d);
    b.bench.Post(UI_ADDRBOOK_MODIFY, 1, static_cast<win32::LPARAM>(alice));
    b.LoadBook();  // the controller's list notice after the change
    const TAddrEntryInfo& changed = b.Page().m_localTicked.Ticks()[0].m_tEntryInfo;
    EXPECT_STREQ(changed.m_achName, "Alicia");
    // Still ticked in the group it was ticked in.
    EXPECT_TRUE(b.Checked(b.Find(L"Alicia")));
    b.bench.Post(UI_ADDRBOOK_MODIFY, 0, static_cast<win32::LPARAM>(carol));  // a group: ignored
    b.bench.Post(UI_ADDRBOOK_DELETE, 1, static_cast<win32::LPARAM>(carol));
    EXPECT_EQ(b.Page().m_localTicked.Ticks().size(), 1u);
    EXPECT_EQ(b.Text(nmAeLabSelCount), L"(1)");
    b.bench.Post(UI_ADDRBOOK_DELETE, 1, static_cast<win32::LPARAM>(alice));
    EXPECT_THAT(b.Page().m_localTicked.Ticks(), IsEmpty());
    EXPECT_EQ(b.Text(nmAeLabSelCount), L"");
}

}  // namespace

namespace addredit_list_place {

using namespace addredittest;

// The first entry whose row is in view (rows out of view are not read: reading one scrolls).
int FirstInView(DuiLib::CTouchListUI* list) {
    int first = list->GetEntryCount();
    for (int i = 0; i < list->GetCount(); ++i)
        if (const int e = list->GetEntryOfRow(list->GetItemAt(i)); e >= 0)
            first = std::min(first, e);
    return first;
}

// The book's and the directory's notices give both lists the same entries again: each stays
// where the operator scrolled it, with its search (the text still in the box) and its checks.
TEST(AddrEditPlaceTest, NoticesWithTheSameEntriesKeepThePlaceSearchAndChecks) {
    CEditBench b;
    std::vector<TAddrEntryInfo> rooms;
    for (int i = 0; i < 200; ++i) {
        b.AddEntry(L"room" + std::to_wstring(1000 + i), std::to_string(2000 + i).c_str(), "");
        rooms.push_back(Room("site" + std::to_string(1000 + i), std::to_string(5000 + i)));
    }
    b.Open();
    b.LoadBook();
    b.LoadRooms(rooms);
    auto* tabs = static_cast<DuiLib::CSlideTabLayoutUI*>(b.bench.Find(kEditWnd, Nm(nmAeSlideTab)));
    struct TCase {
        EmAddrEditName list;
        EmAddrEditName search;
        int tab;
        const wchar_t* text;
    };
    for (const TCase& c : {TCase{nmAeAddrEditList, nmAeEdtSearch, 0, L"room11"},
                           TCase{nmAeOnlineAddrList, nmAeEdtSearch2, 1, L"site11"}}) {
        SCOPED_TRACE(c.tab);
        tabs->SelectItem(c.tab);
        b.Page().SetCurTab(c.tab);
        DuiLib::CTouchListUI* list = b.List(c.list);
        list->SetPos(list->GetPos());
        ASSERT_EQ(list->GetEntryCount(), 200);
        list->SetScrollPos(win32::SIZE{0, 3000});
        b.bench.Pump();
        const int first = FirstInView(list);
        ASSERT_GT(first, 0);
        static_cast<DuiLib::COptionUI*>(b.InRow(first + 2, nmAeBtnAddrSel, c.list))->Selected(true);
        b.bench.Pump();
        const int y = list->GetScrollPos().cy;
        ASSERT_GT(y, 0);
        b.LoadBook();
        b.LoadRooms(rooms);
        EXPECT_EQ(list->GetScrollPos().cy, y);
        EXPECT_EQ(list->GetEntryCount(), 200);
        EXPECT_TRUE(b.Checked(first + 2, c.list));
        EXPECT_FALSE(b.Checked(first + 1, c.list));
        EXPECT_EQ(list->GetScrollPos().cy, y);

        b.Type(c.search, c.text);
        EXPECT_EQ(list->GetScrollPos().cy, 0);
        const int found = list->GetEntryCount();
        ASSERT_GT(found, 20);
        list->SetScrollPos(win32::SIZE{0, 600});
        b.bench.Pump();
        const int ySearch = list->GetScrollPos().cy;
        ASSERT_GT(ySearch, 0);
        b.LoadBook();
        b.LoadRooms(rooms);
        EXPECT_EQ(b.Text(c.search), c.text);
        EXPECT_EQ(list->GetEntryCount(), found);
        EXPECT_EQ(list->GetScrollPos().cy, ySearch);
        b.Type(c.search, L"");
    }
}

}  // namespace addredit_list_place
