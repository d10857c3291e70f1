// The management page's global list on the page test bench: the refresh lock and its time-out,
// a late answer, the timer id handed back, the search across updates, the letter jump, the
// highlight and checks of tab 1, and the load of checked rooms one confirmation at a time.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "duilib/SlideTabLayoutUI.h"
#include "tests/ui/addrbook/addredit_bench.h"

namespace {

using namespace addredittest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class AddrEditGlobalTest : public ::testing::Test {
protected:
    void SetUp() override {
        b.AddEntry(L"R2", "7002", "");  // the second room is in the book already
        b.Open();
        b.LoadBook();
        rooms = {Room("R1", "7001"), Room("R2", "7002"), Room("R3", "7003", "", 1),
                 Room("", "6000")};
        b.LoadRooms(rooms);
        b.Page().SetCurTab(1);
    }
    void ConfirmAdd(const char* name, const char* e164) {
        b.AddEntry(win32::GbkToWide(name), e164, "");
        b.LoadBook();
    }
    std::vector<std::string> AddedNames() {
        std::vector<std::string> out;
        for (const auto& c : b.bench.Fakes().addrbook.CallsOf("AddEntry")) {
            char name[33] = {};
            c.Arg<CAddrEntry>(0).GetEntryName(name, sizeof name);
            out.push_back(name);
        }
        return out;
    }

    CEditBench b;
    std::vector<TAddrEntryInfo> rooms;
};

TEST_F(AddrEditGlobalTest, RowsAndSip) {
    EXPECT_EQ(b.Shown(nmAeOnlineAddrList),
              (std::vector<std::wstring>{L"6000", L"R1", L"R2", L"R3"}));
    EXPECT_EQ(
        b.Pm()->FindSubControlByName(b.Row(3, nmAeOnlineAddrList), L"imgOnlineMark")->GetBkImage(),
        L"res/list/online_sip.png");
    EXPECT_FALSE(b.InRow(1, nmAeBtnAddrCall, nmAeOnlineAddrList)->IsVisible());
}

TEST_F(AddrEditGlobalTest, ALargeListHasRowsForTheViewOnlyAndEachRoomKeepsItsLook) {
    // 300 rooms, every tenth a SIP endpoint.
    std::vector<TAddrEntryInfo> many;
    for (int i = 0; i < 300; ++i) {
        many.push_back(Room("G" + std::to_string(1000 + i), std::to_string(8000 + i), "",
                            i % 10 == 0 ? 1 : 0));
    }
    // The global tab in front, as the frame's title tab puts it.
    static_cast<DuiLib::CSlideTabLayoutUI*>(b.bench.Find(kEditWnd, Nm(nmAeSlideTab)))
        ->SelectItem(1);
    b.LoadRooms(many);
    DuiLib::CTouchListUI* list = b.List(nmAeOnlineAddrList);
    list->SetPos(list->GetPos());
    EXPECT_EQ(list->GetEntryCount(), 300);
    EXPECT_LT(list->GetCount(), 30) << "rows are made for the view only";
    for (int i = 0; i < 300; i += 7) {
        const std::wstring mark =
            b.Pm()
                ->FindSubControlByName(b.Row(i, nmAeOnlineAddrList), L"imgOnlineMark")
                ->GetBkImage();
        EXPECT_EQ(mark.find(L"sip") != std::wstring::npos, i % 10 == 0) << i;
    }
    // The highlight and a check stay with their rooms.
    b.PressRow(5, nmAeOnlineAddrList);
    EXPECT_EQ(b.Row(250, nmAeOnlineAddrList)->GetBkColor(), 0xFF24364Cu);
    EXPECT_EQ(b.Row(5, nmAeOnlineAddrList)->GetBkColor(), 0xFF2E7BD6u);
    b.TapInRow(250, nmAeImgAddrLabel, nmAeOnlineAddrList);
    EXPECT_EQ(b.Page().m_nSelGlobal, 250);
    auto details = [this](int i) {
        return b.Pm()->FindSubControlByName(b.Row(i, nmAeOnlineAddrList), L"LayoutAddrInfo");
    };
    EXPECT_TRUE(details(250)->IsVisible());
    EXPECT_EQ(b.Row(5, nmAeOnlineAddrList)->GetBkColor(), 0xFF24364Cu);
    EXPECT_FALSE(details(5)->IsVisible());
    b.Check(L"G1260", true, nmAeOnlineAddrList);
    EXPECT_TRUE(b.Checked(260, nmAeOnlineAddrList));
    EXPECT_EQ(b.Row(260, nmAeOnlineAddrList)->GetBkImage(), kAeSelImage);
    EXPECT_FALSE(b.Checked(261, nmAeOnlineAddrList));
    EXPECT_FALSE(b.Checked(5, nmAeOnlineAddrList));
    EXPECT_TRUE(b.Checked(260, nmAeOnlineAddrList));
    EXPECT_EQ(b.Text(nmAeLabOnlineSelCount), L"(1)");
}

TEST_F(AddrEditGlobalTest, RefreshLocksForEightSecondsThenEmpties) {
    b.Type(nmAeEdtSearch2, L"r1");
    b.Click(nmAeBtnRefresh);
    EXPECT_FALSE(b.Enabled(nmAeBtnRefresh));
    EXPECT_EQ(b.bench.Fakes().config.Count("ReqRegInfo"), 1u);
    EXPECT_EQ(b.Text(nmAeEdtSearch2), L"");
    b.bench.Advance(7999);
    EXPECT_FALSE(b.Enabled(nmAeBtnRefresh));
    EXPECT_EQ(b.Shown(nmAeOnlineAddrList).size(), 4u);
    b.bench.Advance(1);
    EXPECT_TRUE(b.Enabled(nmAeBtnRefresh));
    EXPECT_EQ(g_nAddrRefreshTimer, 0u);
    EXPECT_THAT(b.Shown(nmAeOnlineAddrList), IsEmpty());
    EXPECT_THAT(CCommonInterface::GetInstance()->GetGlobalAddrList(), IsEmpty());
    // A late answer fills the list again.
    b.LoadRooms(rooms);
    EXPECT_EQ(b.Shown(nmAeOnlineAddrList).size(), 4u);
}

TEST_F(AddrEditGlobalTest, AnAnswerHandsTheTimerIdBack) {
    b.ComboMore(0);  // item 0 of the menu refreshes too
    ASSERT_NE(g_nAddrRefreshTimer, 0u);
    b.LoadRooms(rooms);
    EXPECT_TRUE(b.Enabled(nmAeBtnRefresh));
    EXPECT_EQ(g_nAddrRefreshTimer, 0u);
    // The relayout timer may get the same id now: its expiry only lays the list out.
    CallPageLink(PageLinks().StartAddrEditRefresh);
    b.bench.Advance(kAeListUpdateMs);
    b.bench.Advance(kAeRefreshLockMs);
    EXPECT_EQ(b.Shown(nmAeOnlineAddrList).size(), 4u);
}

TEST_F(AddrEditGlobalTest, ASearchSurvivesAnUpdate) {
    b.Type(nmAeEdtSearch2, L"r");
    EXPECT_EQ(b.Shown(nmAeOnlineAddrList), (std::vector<std::wstring>{L"R1", L"R2", L"R3"}));
    rooms.push_back(Room("R4", "7004"));
    b.LoadRooms(rooms);
    EXPECT_EQ(b.Shown(nmAeOnlineAddrList), (std::vector<std::wstring>{L"R1", L"R2", L"R3", L"R4"}));
    b.Type(nmAeEdtSearch2, L"600");
    EXPECT_EQ(b.Shown(nmAeOnlineAddrList), (std::vector<std::wstring>{L"6000"}));
    b.Type(nmAeEdtSearch2, L"");
    EXPECT_EQ(b.Shown(nmAeOnlineAddrList).size(), 5u);
}

TEST_F(AddrEditGlobalTest, LetterJumpUsesTheRowsInitials) {
    std::vector<TAddrEntryInfo> many;
    for (int i = 0; i < 30; ++i) many.push_back(Room("A" + std::to_string(100 + i), ""));
    for (int i = 0; i < 30; ++i) many.push_back(Room("Z" + std::to_string(100 + i), ""));
    // The global tab in front, as the frame's title tab puts it.
    static_cast<DuiLib::CSlideTabLayoutUI*>(b.bench.Find(kEditWnd, Nm(nmAeSlideTab)))
        ->SelectItem(1);
    b.LoadRooms(many);
    DuiLib::CTouchListUI* list = b.List(nmAeOnlineAddrList);
    list->SetPos(list->GetPos());
    b.bench.LetterClick(kEditWnd, Nm(nmAeListIndex2), 26);
    EXPECT_GT(list->GetScrollPos().cy, 0);
    b.bench.LetterClick(kEditWnd, Nm(nmAeListIndex2), 0);
    EXPECT_EQ(list->GetScrollPos().cy, 0);
}

TEST_F(AddrEditGlobalTest, HighlightAndChecksOfTabOne) {
    b.PressRow(1, nmAeOnlineAddrList);
    EXPECT_EQ(b.Page().m_nSelGlobal, 1);
    EXPECT_EQ(b.Page().m_nSelLocal, -1);  // the local list is not touched
    b.PressRow(2, nmAeOnlineAddrList);
    EXPECT_EQ(b.Page().m_nSelGlobal, 2);
    EXPECT_EQ(b.Row(1, nmAeOnlineAddrList)->GetBkColor(), 0xFF24364Cu);
    b.TapInRow(3, nmAeImgAddrLabel, nmAeOnlineAddrList);
    EXPECT_EQ(b.Page().m_nSelGlobal, 3);
    b.Page().m_vecClipboard.push_back(TAddrItem{});  // a pending local copy stays
    b.Check(L"R1", true, nmAeOnlineAddrList);
    EXPECT_EQ(b.Page().m_nSelGlobal, -1);
    EXPECT_EQ(b.Page().m_vecClipboard.size(), 1u);
    EXPECT_THAT(b.Page().m_localTicked.Ticks(), IsEmpty());
    EXPECT_EQ(b.Text(nmAeLabOnlineSelCount), L"(1)");
    EXPECT_TRUE(b.Enabled(nmAeBtnLoadToLocal));
    b.PressRow(2, nmAeOnlineAddrList);  // with checks: no highlight
    EXPECT_EQ(b.Page().m_nSelGlobal, -1);
    b.Click(nmAeBtnOnlineAllSel);
    EXPECT_EQ(b.Page().m_globalTicked.Ticks().size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(b.Checked(i, nmAeOnlineAddrList));
    b.Click(nmAeBtnOnlineDovIsSel);
    EXPECT_THAT(b.Page().m_globalTicked.Ticks(), IsEmpty());
    EXPECT_EQ(b.Text(nmAeLabOnlineSelCount), L"");
    EXPECT_FALSE(b.Enabled(nmAeBtnLoadToLocal));
}

TEST_F(AddrEditGlobalTest, ThreeRoomsTheSecondPresentLoadOneByOne) {
    for (const wchar_t* r : {L"R1", L"R2", L"R3"}) b.Check(r, true, nmAeOnlineAddrList);
    b.Click(nmAeBtnLoadToLocal);
    EXPECT_THAT(AddedNames(), ElementsAre("R1"));
    EXPECT_EQ(b.Page().m_bLoading, 1);
    ConfirmAdd("R1", "7001");
    EXPECT_THAT(AddedNames(), ElementsAre("R1", "R3"));  // R2 skipped without a message
    EXPECT_THAT(b.Boxes(), IsEmpty());
    // The last row was sent: the checks and the load state end at once.
    EXPECT_EQ(b.Page().m_bLoading, 0);
    EXPECT_EQ(b.Page().m_nLoadIndex, 0u);
    EXPECT_THAT(b.Page().m_globalTicked.Ticks(), IsEmpty());
    EXPECT_EQ(b.Text(nmAeLabOnlineSelCount), L"");
    ConfirmAdd("R3", "7003");
    EXPECT_GE(b.Find(L"R3"), 0);  // the local list reloads again
}

TEST_F(AddrEditGlobalTest, ARefusedRoomIsReportedAndTheLoadGoesOn) {
    for (const wchar_t* r : {L"R1", L"R3", L"6000"}) b.Check(r, true, nmAeOnlineAddrList);
    b.Click(nmAeBtnLoadToLocal);
    ASSERT_EQ(AddedNames().size(), 1u);
    // The terminal refuses the first room: the box says so and the next room is sent.
    b.bench.Post(UI_ADDRBOOK_OPR_FAIL, 0, 3);
    EXPECT_THAT(b.Boxes(), ElementsAre(kAeChangeRefused));
    ASSERT_EQ(AddedNames().size(), 2u);
    EXPECT_EQ(b.Page().m_bLoading, 1);
    b.bench.Post(UI_ADDRBOOK_OPR_FAIL, 0, 3);
    EXPECT_EQ(AddedNames().size(), 3u);
    // The last room was sent: the load ends with the checks cleared.
    EXPECT_EQ(b.Page().m_bLoading, 0);
    EXPECT_THAT(b.Page().m_globalTicked.Ticks(), IsEmpty());
}

TEST_F(AddrEditGlobalTest, ARefusedChangeOutsideALoadIsReported) {
    b.bench.Post(UI_ADDRBOOK_OPR_FAIL, 0, 1);
    EXPECT_THAT(b.Boxes(), ElementsAre(kAeChangeRefused));
    EXPECT_THAT(AddedNames(), IsEmpty());
}

TEST_F(AddrEditGlobalTest, TheLimitEndsTheLoadAndKeepsTheChecks) {
    for (int i = static_cast<int>(b.book.GetAddrEntryNum()); i < 4999; ++i)
        b.AddEntry(L"E" + std::to_wstring(i), "", "");
    b.LoadBook();
    for (const wchar_t* r : {L"R1", L"R3"}) b.Check(r, true, nmAeOnlineAddrList);
    b.Click(nmAeBtnLoadToLocal);
    EXPECT_THAT(AddedNames(), ElementsAre("R1"));
    ConfirmAdd("R1", "7001");
    EXPECT_THAT(AddedNames(), ElementsAre("R1"));
    EXPECT_THAT(b.Boxes(), ElementsAre(L"会场条目已达到最大值5000个"));
    EXPECT_EQ(b.Page().m_bLoading, 0);
    EXPECT_EQ(b.Page().m_globalTicked.Ticks().size(), 2u);
    // The next notice reloads the local list.
    const size_t rows = b.Page().m_vecLocalRows.size();
    b.LoadBook();
    EXPECT_EQ(b.Page().m_vecLocalRows.size(), rows + 1);
}

// A check the search hides is not loaded and not counted; it waits for its row.
TEST_F(AddrEditGlobalTest, TheLoadTakesOnlyTheChecksInView) {
    b.Check(L"R1", true, nmAeOnlineAddrList);
    b.Type(nmAeEdtSearch2, L"R3");
    ASSERT_THAT(b.Shown(nmAeOnlineAddrList), ElementsAre(L"R3"));
    EXPECT_EQ(b.Text(nmAeLabOnlineSelCount), L"");
    EXPECT_FALSE(b.Enabled(nmAeBtnLoadToLocal));
    b.Click(nmAeBtnLoadToLocal);
    EXPECT_THAT(AddedNames(), IsEmpty());

    b.Check(L"R3", true, nmAeOnlineAddrList);
    EXPECT_EQ(b.Text(nmAeLabOnlineSelCount), L"(1)");
    b.Click(nmAeBtnLoadToLocal);
    EXPECT_THAT(AddedNames(), ElementsAre("R3"));
    ConfirmAdd("R3", "7003");
    EXPECT_THAT(AddedNames(), ElementsAre("R3"));
    b.Type(nmAeEdtSearch2, L"");
    EXPECT_TRUE(b.Checked(b.Find(L"R1", nmAeOnlineAddrList), nmAeOnlineAddrList));
    EXPECT_EQ(b.Text(nmAeLabOnlineSelCount), L"(1)");
}

TEST_F(AddrEditGlobalTest, ChecksClearedMidLoadEndTheLoad) {
    for (const wchar_t* r : {L"R1", L"R3"}) b.Check(r, true, nmAeOnlineAddrList);
    b.Click(nmAeBtnLoadToLocal);
    ASSERT_EQ(b.Page().m_bLoading, 1);
    b.Click(nmAeBtnOnlineDovIsSel);
    ConfirmAdd("R1", "7001");  // a step past the last checked row
    EXPECT_EQ(b.Page().m_bLoading, 0);
    ConfirmAdd("Q", "7777");
    EXPECT_GE(b.Find(L"Q"), 0);
}

}  // namespace
