// The discussion tab's member pages on the page test bench: pages, rows, cases and arrows from
// the members and their screens, paging and highlight, the rebuild from the terminal's record,
// the command that sends the whole list, and both resets.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/common/param_name.h"
#include "tests/ui/media/audmix_fixture.h"

namespace audmix_test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// ---- members -> pages --------------------------------------------------------------------------

struct TPagesCase {
    // Goes into each failure message and, through NameBy below, into the name of the parameterised
    // test, so keep the texts distinct.
    const char* what;
    int members;
    uint16_t screens;
    bool started;
    std::vector<int> rows;  // rows of each page
    bool arrows;            // shown
    bool right;             // enabled on the first page
    int total;              // screens counted
};

class AudMixPagesTest : public AudMixFixture, public ::testing::WithParamInterface<TPagesCase> {};

// Builds the pages from a scripted record and checks rows, arrows, screen total and the order of
// applied cases against one table entry.
TEST_P(AudMixPagesTest, MembersGiveThePages) {
    const TPagesCase& c = GetParam();
    // The bench's case log keeps growing, so the index is taken before the rebuild; TabCases(from)
    // then sees what this rebuild applied and nothing older.
    const size_t from = m_bench.Cases().size();
    Members(c.members, c.started, c.screens);
    EXPECT_THAT(RowsPerPage(), ElementsAreArray(c.rows)) << c.what;
    EXPECT_EQ(Visible(L"btnListLeft"), c.arrows) << c.what;
    EXPECT_EQ(Visible(L"btnListRight"), c.arrows) << c.what;
    // The first page is in front after the rebuild, so the left arrow is disabled in all the
    // table's entries, whether or not the arrows are shown.
    EXPECT_FALSE(Enabled(L"btnListLeft")) << c.what;
    EXPECT_EQ(Enabled(L"btnListRight"), c.right) << c.what;
    EXPECT_EQ(Tab().GetScreenTotal(), c.total) << c.what;
    // Each member row has its speaker case; each empty slot its own.
    std::vector<std::wstring> cases;
    // Slots are member rows and empty rows together, in page order. For "seven, running" the rows
    // {6, 6} give 12 slots: seven times caseSpeaker, then five times caseDiscListNoSel.
    int slots = 0;
    for (int r : c.rows) slots += r;
    for (int k = 0; k < slots; ++k)
        cases.push_back(k < c.members ? (c.started ? L"caseSpeaker" : L"caseNoSpeaker")
                                      : L"caseDiscListNoSel");
    EXPECT_THAT(TabCases(from), ElementsAreArray(cases)) << c.what;
    // A page holds six rows, so member k sits on page k / 6 at row k % 6: k = 6 is the first row
    // of the second page, named R7 with tag 7. Rooms are numbered from 1, hence k + 1.
    for (int k = 0; k < c.members; ++k) {
        EXPECT_EQ(RowName(k / 6, k % 6), L"R" + std::to_wstring(k + 1)) << c.what;
        EXPECT_EQ(InRow(k / 6, k % 6, L"btnDelDisc")->GetTag(), static_cast<unsigned>(k + 1));
    }
    EXPECT_EQ(Slide()->GetCurSel(), 0);
}

// Five members leave one empty slot on the page. Six fill it, and a second page of empty slots
// follows so that there is room to add. Nine rooms of three screens reach 27 screens, so the
// second page ends after its three members (9 = 6 + 3) without padding.
INSTANTIATE_TEST_SUITE_P(
    Table, AudMixPagesTest,
    ::testing::Values(
        TPagesCase{"none", 0, 1, false, {6}, false, false, 0},
        TPagesCase{"five", 5, 1, false, {6}, false, false, 5},
        TPagesCase{"six: a second page of empty slots", 6, 1, false, {6, 6}, true, true, 6},
        TPagesCase{"seven, running", 7, 1, true, {6, 6}, true, true, 7},
        TPagesCase{"nine of three screens: no empty slot", 9, 3, false, {6, 3}, true, true, 27}),
    zel_test::NameBy(&TPagesCase::what));

// The delete button is disabled for the pair of conditions together: a running discussion with a
// single member. The second and third steps change one condition each, and either change enables
// the button again.
TEST_F(AudMixPagesTest, OneMemberRunningCannotBeRemoved) {
    Members(1, true);
    EXPECT_FALSE(InRow(0, 0, L"btnDelDisc")->IsEnabled());
    Members(2, true);
    EXPECT_TRUE(InRow(0, 0, L"btnDelDisc")->IsEnabled());
    Members(1, false);
    EXPECT_TRUE(InRow(0, 0, L"btnDelDisc")->IsEnabled());
}

// SetConf changes the record without posting a notice, so the update is called directly here. It
// returns false and also takes away the pages drawn for the three earlier members.
TEST_F(AudMixPagesTest, NotInAConferenceLeavesTheSlideTabEmpty) {
    Members(3);
    SetConf(0, {});
    EXPECT_FALSE(Tab().UpdateDiscussLst());
    EXPECT_EQ(PageCount(), 0);
}

// ---- paging and highlight ----------------------------------------------------------------------

TEST_F(AudMixPagesTest, PagingMovesThroughThePagesAndClearsTheHighlight) {
    // 13 members fill 6 + 6 + 1 rows, which gives a middle page where both arrows are enabled.
    Members(13);  // three pages
    ASSERT_EQ(PageCount(), 3);
    TapRow(0, 2);
    EXPECT_EQ(Tab().GetSelItem(), 2);
    // Taken after the tap, so that the tap's own caseDiscListSel is left out and the page change
    // alone accounts for the one case expected next.
    size_t from = m_bench.Cases().size();
    m_bench.Click(kPanel, L"btnListRight");
    EXPECT_THAT(TabCases(from), ElementsAre(L"caseDiscListNormal"));
    EXPECT_EQ(Tab().GetSelItem(), -1);
    EXPECT_EQ(Tab().GetCurPage(), 1);
    EXPECT_EQ(Slide()->GetCurSel(), 1);
    EXPECT_TRUE(Enabled(L"btnListLeft"));
    EXPECT_TRUE(Enabled(L"btnListRight"));
    m_bench.Click(kPanel, L"btnListRight");
    EXPECT_EQ(Tab().GetCurPage(), 2);
    EXPECT_FALSE(Enabled(L"btnListRight"));
    m_bench.Click(kPanel, L"btnListRight");  // disabled: stays
    EXPECT_EQ(Tab().GetCurPage(), 2);
    m_bench.Click(kPanel, L"btnListLeft");
    m_bench.Click(kPanel, L"btnListLeft");
    EXPECT_EQ(Tab().GetCurPage(), 0);
    EXPECT_FALSE(Enabled(L"btnListLeft"));
    // A rebuild with fewer pages keeps the page within them.
    m_bench.Click(kPanel, L"btnListRight");
    // This is the last page, index 2. Four members then make a single page, so keeping the old
    // index would point past the end of the slide tab.
    m_bench.Click(kPanel, L"btnListRight");
    Members(4);
    EXPECT_EQ(Tab().GetCurPage(), 0);
}

// Follows the highlight through taps on the second page. The selected item is the row within the
// page, not the member's index: member 6 gives 0 here.
TEST_F(AudMixPagesTest, HighlightSequence) {
    Members(8);
    m_bench.Click(kPanel, L"btnListRight");  // page 1: members 6, 7, then empty slots
    struct TStep {
        int row;
        std::vector<std::wstring> cases;
        int sel;
    };
    // Moving the highlight first restores the old row, then marks the new one. A second tap on the
    // marked row clears it, and so does a tap on an empty slot. With nothing marked, an empty slot
    // applies no case at all.
    const TStep steps[] = {
        {0, {L"caseDiscListSel"}, 0},
        {1, {L"caseDiscListNormal", L"caseDiscListSel"}, 1},
        {1, {L"caseDiscListNormal"}, -1},
        {0, {L"caseDiscListSel"}, 0},
        {4, {L"caseDiscListNormal"}, -1},  // an empty slot
        {5, {}, -1},
    };
    for (const TStep& s : steps) {
        const size_t from = m_bench.Cases().size();
        TapRow(1, s.row);
        EXPECT_THAT(TabCases(from), ElementsAreArray(s.cases)) << "row " << s.row;
        EXPECT_EQ(Tab().GetSelItem(), s.sel) << "row " << s.row;
    }
}

// No notice is posted after the second SetConf, so both rows are still drawn. The tap goes by the
// terminal's current list, not by what the pages show.
TEST_F(AudMixPagesTest, NoHighlightWithoutTheTerminalsList) {
    Members(2);
    SetConf(2, Rooms(2));  // the terminal's list is empty now
    TapRow(0, 0);
    EXPECT_EQ(Tab().GetSelItem(), -1);
}

// ---- the rebuild from the terminal -------------------------------------------------------------

TEST_F(AudMixPagesTest, RebuildFromTheRecord) {
    // The list names room 9, then 77, which has no entry among the rooms, then 4, which is the
    // speaker. Discussion and audio excitation are both on.
    SetConf(2, {{4, "Alpha", 3}, {9, "\xBB\xE1\xD2\xE9\xCA\xD2", 1}}, {9, 77, 4}, true, true, 4);
    Notice();
    // Members keep the order of the terminal's list, not that of the rooms. Id 77 is kept as well,
    // with an empty name and zero screens, so positions still match the list.
    ASSERT_EQ(Tab().GetMembers().size(), 3u);
    EXPECT_EQ(Tab().GetMembers()[0], (TDiscussMember{L"会议室", false, 9, 1}));
    EXPECT_EQ(Tab().GetMembers()[1], (TDiscussMember{L"", false, 77, 0}));
    EXPECT_EQ(Tab().GetMembers()[2], (TDiscussMember{L"Alpha", true, 4, 3}));
    EXPECT_TRUE(Selected(L"CheckStartDicsuss"));
    EXPECT_TRUE(Selected(L"CheckAudioExcitation"));
    EXPECT_TRUE(Enabled(L"CheckAudioExcitation"));
    // The check boxes follow silently: no command went out.
    EXPECT_EQ(Fakes().qem.Count("UpdateAudMix"), 0u);
    EXPECT_EQ(Fakes().qem.Count("SetAudMixVac"), 0u);
    // The speaker button carries the room id: row 2 has tag 4. That row shows the cancel images
    // because room 4 is the speaker, while row 0 offers to appoint.
    EXPECT_EQ(InRow(0, 2, L"btnSpeaker")->GetTag(), 4u);
    EXPECT_EQ(SpeakerImages(0, 2), std::wstring(kCancelNormalImage) + L"|" + kCancelSelectImage);
    EXPECT_EQ(SpeakerImages(0, 0), std::wstring(kAppointNormalImage) + L"|" + kAppointSelectImage);
    // The new record has both flags off. The start box is cleared, and the excitation box is
    // disabled while no discussion runs.
    SetConf(2, Rooms(1), {1});
    Notice();
    EXPECT_FALSE(Selected(L"CheckStartDicsuss"));
    EXPECT_FALSE(Enabled(L"CheckAudioExcitation"));
}

// ---- sending the whole list --------------------------------------------------------------------

TEST_F(AudMixPagesTest, UpdateAudMixLstSendsTheMembers) {
    Members(3, true);
    ASSERT_TRUE(Tab().UpdateAudMixLst());
    const auto info = Fakes().qem.Last("UpdateAudMix").Arg<TConfAuxMixInfo>(0);
    EXPECT_EQ(info.m_wConfID, 7);
    EXPECT_EQ(info.m_bStart, 1u);
    EXPECT_EQ(info.m_bVacOn, 0u);
    EXPECT_THAT(Ids(info), ElementsAre(1, 2, 3));
    // Places behind the last member hold 0xFFFF, the mark for a free place that Ids() skips; a
    // zero here would read as a room id.
    for (size_t i = 3; i < 27; ++i) EXPECT_EQ(info.m_atAuxMixList.m_awList[i], 0xFFFF);
    // The flags inside the list stay 0 even though the discussion runs; the running state travels
    // in m_bStart of the outer record.
    EXPECT_EQ(info.m_atAuxMixList.m_bAudMixOn, 0u);
    EXPECT_EQ(info.m_atAuxMixList.m_bVacOn, 0u);
    EXPECT_EQ(static_cast<uint32_t>(info.m_emRet), 1000u);
    EXPECT_THAT(m_log, IsEmpty());
}

TEST_F(AudMixPagesTest, RefusedListIsLoggedOnceAndLeavesThePages) {
    Members(4);
    // Makes the fake controller answer 5, which the tab takes as a refusal: it returns false and
    // writes one log line, but the drawn members stay.
    Fakes().qem.Set("UpdateAudMix", uint16_t{5});
    EXPECT_FALSE(Tab().UpdateAudMixLst());
    EXPECT_THAT(m_log, ElementsAre(L"会议讨论控制失败"));
    EXPECT_THAT(RowsPerPage(), ElementsAre(6));
    EXPECT_EQ(RowName(0, 3), L"R4");
}

TEST_F(AudMixPagesTest, NotInAConferenceSendsNothing) {
    SetConf(0, {});
    // True means that nothing failed, not that a list went out: outside a conference the call
    // count stays at zero.
    EXPECT_TRUE(Tab().UpdateAudMixLst());
    EXPECT_EQ(Fakes().qem.Count("UpdateAudMix"), 0u);
}

// ---- resets ------------------------------------------------------------------------------------

TEST_F(AudMixPagesTest, EndOfConferenceEmptiesTheMembersOnly) {
    Members(8);
    m_bench.Click(kPanel, L"btnListRight");
    // The notice by itself resets nothing. The tab looks at the call state, which still says
    // conference, so members and page survive.
    m_bench.Post(UI_CONF_STATE_NTY, 0, 0);  // still in the conference
    EXPECT_EQ(Tab().GetMembers().size(), 8u);
    EXPECT_EQ(Tab().GetCurPage(), 1);
    SetConf(0, {});
    m_bench.Post(UI_CONF_STATE_NTY, 0, 0);
    EXPECT_THAT(Tab().GetMembers(), IsEmpty());
    EXPECT_EQ(Tab().GetCurPage(), 0);
    EXPECT_EQ(PageCount(), 0);
    // The arrows go back to their starting state, left disabled and right enabled, although no
    // page is left.
    EXPECT_FALSE(Enabled(L"btnListLeft"));
    EXPECT_TRUE(Enabled(L"btnListRight"));
}

// Fills the tab's state first, with a second page in front, candidates loaded and the selection
// page open, so that the reset has something to undo. Unlike the end of a conference, a disconnect
// also drops the candidates, closes the selection page and clears the after-connect flag.
TEST_F(AudMixPagesTest, DisconnectResetsEverything) {
    Members(8);
    m_bench.Post(UI_CONNECT_RSP, 1, 0);
    EXPECT_TRUE(Tab().IsAfterConnect());
    m_bench.Post(UI_REFRESH_DOV_LIST, 0, 0);
    m_bench.Click(kPanel, L"btnListRight");
    m_bench.Click(kPanel, L"BtnAdd");
    EXPECT_TRUE(Visible(L"PageDiscSelConfList"));
    EXPECT_EQ(Tab().GetCandidates().size(), 8u);
    SetConf(0, {});
    m_bench.Post(UI_DISCONNECT, 0, 0);
    EXPECT_THAT(Tab().GetMembers(), IsEmpty());
    EXPECT_THAT(Tab().GetCandidates(), IsEmpty());
    EXPECT_EQ(Tab().GetCurPage(), 0);
    EXPECT_FALSE(Tab().IsAfterConnect());
    EXPECT_FALSE(Visible(L"PageDiscSelConfList"));
    EXPECT_EQ(Text(L"BtnSelAll"), L"全 选");
    EXPECT_EQ(m_bench.Find(kPanel, L"OnlinDovConfList")->GetInterface(L"Container") != nullptr,
              true);
    EXPECT_EQ(PageCount(), 0);
}

// ---- checklist ---------------------------------------------------------------------------------

TEST(AudMixNames, EveryNameIsOnTheSkin) {
    // Uses a bench of its own instead of the fixture, since the names are checked against the skin
    // without a scripted conference.
    pagebench::CPageBench bench;
    EXPECT_THAT(bench.CheckPageNames(kAudMixNames), IsEmpty());
}

}  // namespace
}  // namespace audmix_test
