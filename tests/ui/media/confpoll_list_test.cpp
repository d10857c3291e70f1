// The poll tab's frame and list editing on the page test bench: presets, the shortcut, the two
// resets, the candidate page (the chair left out, search on alias, E164 or IP, the select-all
// caption), adding (duplicates and the chair skipped), moving and deleting rows.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/ui/media/confpoll_fixture.h"

namespace confpoll_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Three rooms and the chair: the chair "m0", "m2" offline.
std::vector<TUrlMtInfo> ServerRooms() {
    return {Mt("m0", "Chair", 1, "7000", "10.0.0.10"), Mt("m1", "Alpha", 1, "7101", "10.0.0.11"),
            Mt("m2", "Beta", 0, "7102", "10.0.0.12"), Mt("m3", "Gamma", 1, "7103", "10.0.0.13")};
}

// Candidate rows follow the server's order without the chair, so in these tests row 0 is m1, row 1
// is m2 (offline) and row 2 is m3.
class ConfPollList : public ConfPollFixture {
protected:
    void SetUp() override {
        ConfPollFixture::SetUp();
        // The base has already opened the panel with no endpoints scripted, so the tab has to pick
        // these rooms up from a click or message in the test itself. The chair is the first of the
        // rooms.
        SetServer(ServerRooms(), ServerRooms()[0]);
    }
};

// Needs no open panel or scripted room, hence a bare bench instead of the fixture. An empty result
// means that no name in kConfPollNames was reported.
TEST(ConfPollNames, EveryNameIsOnTheSkin) {
    pagebench::CPageBench bench;
    EXPECT_THAT(bench.CheckPageNames(kConfPollNames), IsEmpty());
}

TEST_F(ConfPollList, PresetsSetTheIntervalAndShowTheCustomEditOnlyForTheLastItem) {
    struct Case {
        int item;
        const wchar_t* text;
        bool bCustom;
    };
    // A value that is no preset, so the first case can show that choosing item 3 leaves the edit's
    // text alone.
    m_bench.SetText(kPanel, L"edtPollInterval", L"77");
    // The cases run in order and share the edit: item 1 writes 30, and the item 3 after it must
    // still show 30, not the earlier 77. Reordering them changes the expected texts.
    for (const Case& c : {Case{3, L"77", true}, Case{0, L"15", false}, Case{1, L"30", false},
                          Case{3, L"30", true}, Case{2, L"60", false}}) {
        SCOPED_TRACE(c.item);
        ASSERT_TRUE(m_bench.SelectItem(kPanel, L"ComboPollTime", c.item));
        EXPECT_EQ(Text(L"edtPollInterval"), c.text);
        EXPECT_EQ(Visible(L"edtPollInterval"), c.bCustom);
        EXPECT_EQ(Visible(L"LabelPollInterval"), c.bCustom);
    }
}

TEST_F(ConfPollList, ShortcutBoxPostsItemEight) {
    // Drops whatever was posted while the panel opened, so the two clicks below account for the
    // posts examined.
    m_bench.ClearPosts();
    m_bench.Select(kPanel, L"CheckConfPollShortCut", true);
    m_bench.Select(kPanel, L"CheckConfPollShortCut", false);
    std::vector<std::pair<int, int>> posts;
    for (const pagebench::TPost& p : m_bench.Posts())
        if (p.msg == UI_SHORTCUT_NTY)
            posts.emplace_back(static_cast<int>(p.wParam), static_cast<int>(p.lParam));
    // The wParam 8 names the shortcut item and the lParam carries the box's new state, 1 for
    // ticked and 0 for cleared.
    EXPECT_THAT(posts, ElementsAre(std::pair{8, 1}, std::pair{8, 0}));
}

TEST_F(ConfPollList, CandidatesLeaveOutTheChairAndMarkOfflineRooms) {
    // The bench keeps adding to its record of applied cases, so the count before the click marks
    // where this page's own cases begin.
    const size_t cases = m_bench.Cases().size();
    m_bench.Click(kPanel, L"BtnAddPoll");
    EXPECT_TRUE(Visible(L"PagePollSelConfList"));
    EXPECT_THAT(CandidateNames(), ElementsAre(L"Alpha", L"Beta", L"Gamma"));
    std::vector<std::wstring> applied;
    for (size_t i = cases; i < m_bench.Cases().size(); ++i)
        applied.push_back(m_bench.Cases()[i].strCase);
    // One entry for three rows: Beta is the one offline room, and the online rows must not apply
    // the case.
    EXPECT_THAT(applied, ElementsAre(L"caseListDisabled"));
    EXPECT_EQ(Text(L"BtnPSelAll"), L"全 选");
}

TEST_F(ConfPollList, SearchMatchesAliasE164OrIp) {
    struct Case {
        const wchar_t* text;
        std::vector<std::wstring> names;
    };
    m_bench.Click(kPanel, L"BtnAddPoll");
    // "gam" finding Gamma shows that case is ignored, and 7102 is found through Beta's E164
    // number. The empty text at the end must bring back all three rooms after a search with no
    // hits.
    for (const Case& c : {Case{L"gam", {L"Gamma"}}, Case{L"7102", {L"Beta"}},
                          Case{L"10.0.0.1", {L"Alpha", L"Beta", L"Gamma"}}, Case{L"zzz", {}},
                          Case{L"", {L"Alpha", L"Beta", L"Gamma"}}}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
        Search(c.text);
        EXPECT_EQ(CandidateNames(), c.names);
        // Searching depends on the edit holding text, not on hits: "zzz" lists nothing and still
        // counts as a search.
        EXPECT_EQ(Tab().IsSearching(), c.text[0] != 0);
    }
    // A refresh of the endpoints while searching searches the server's whole list.
    Search(L"10.0.0.1");
    m_bench.Post(UI_REFRESH_DOV_LIST);
    EXPECT_THAT(CandidateNames(), ElementsAre(L"Chair", L"Alpha", L"Beta", L"Gamma"));
}

TEST_F(ConfPollList, SelectAllCaptionFollowsTheChecks) {
    m_bench.Click(kPanel, L"BtnAddPoll");
    Check(0, true);
    Check(1, true);
    // Two of three rows are ticked, so the caption still offers to select all; it changes when the
    // third is ticked.
    EXPECT_EQ(Text(L"BtnPSelAll"), L"全 选");
    Check(2, true);
    EXPECT_EQ(Text(L"BtnPSelAll"), L"取消全选");
    EXPECT_TRUE(Tab().IsSelectAll());
    // Clearing one tick is enough to turn the caption back, while the other two ticks stay.
    Check(1, false);
    EXPECT_EQ(Text(L"BtnPSelAll"), L"全 选");
    EXPECT_EQ(Tab().GetChecked().size(), 2u);
    // Select all checks the rest, and again unchecks every row.
    m_bench.Click(kPanel, L"BtnPSelAll");
    EXPECT_EQ(Tab().GetChecked().size(), 3u);
    EXPECT_EQ(Text(L"BtnPSelAll"), L"取消全选");
    m_bench.Click(kPanel, L"BtnPSelAll");
    EXPECT_THAT(Tab().GetChecked(), IsEmpty());
    EXPECT_EQ(Text(L"BtnPSelAll"), L"全 选");
}

TEST_F(ConfPollList, AddSkipsDuplicatesAndTheChair) {
    // Nothing has been ticked yet, so confirming asks for a room instead of adding.
    m_bench.Click(kPanel, L"BtnPSelOK");
    EXPECT_THAT(BoxTexts(), ElementsAre(L"请选择要添加的会场"));
    m_bench.Click(kPanel, L"BtnPSelCancel");
    // Ticking Gamma before Alpha gives m3, m1: rooms join the list in the order they were ticked,
    // not in the order of the rows.
    AddRows({2, 0});
    EXPECT_THAT(PollIds(), ElementsAre("m3", "m1"));
    EXPECT_FALSE(Visible(L"PagePollSelConfList"));
    // A search over a refreshed list shows the chair; checked with a room already listed,
    // neither is added.
    m_bench.Click(kPanel, L"BtnAddPoll");
    Search(L"10.0.0.1");
    m_bench.Post(UI_REFRESH_DOV_LIST);
    Check(0, true);  // the chair
    Check(1, true);  // Alpha, listed
    Check(2, true);  // Beta
    m_bench.Click(kPanel, L"BtnPSelOK");
    // Three ticks add one room. m0 is dropped as the chair and m1 as a duplicate, so m2 goes to
    // the end behind the two rooms already there.
    EXPECT_THAT(PollIds(), ElementsAre("m3", "m1", "m2"));
    EXPECT_THAT(RowNames(), ElementsAre(L"Gamma", L"Alpha", L"Beta"));
    EXPECT_THAT(RowNumbers(), ElementsAre(L"1", L"2", L"3"));
    EXPECT_THAT(RowColors(), ElementsAre(0u, 0u, kOfflineRowColour));
    EXPECT_TRUE(Tab().IsListModified());
    // The last row is selected, and the move buttons follow the selection.
    EXPECT_EQ(Tab().GetSelIndex(), 2);
    EXPECT_TRUE(Enabled(L"BtnTop"));
    EXPECT_TRUE(Enabled(L"BtnDel"));
    EXPECT_EQ(Text(L"EdtPSearch"), L"");
}

TEST_F(ConfPollList, MovesKeepTheEndsAndNeedTwoRows) {
    struct Case {
        const wchar_t* button;
        int sel;
        std::vector<std::string> ids;
        int newSel;
    };
    const std::vector<std::string> start{"m1", "m2", "m3"};
    // Top and bottom shift the rows between instead of swapping two: top on row 2 turns m1, m2, m3
    // into m3, m1, m2. Up and down exchange neighbours. At the ends the list and the selection
    // stay as they were.
    for (const Case& c : {
             Case{L"BtnTop", 0, start, 0},
             Case{L"BtnUp", 0, start, 0},
             Case{L"BtnDown", 2, start, 2},
             Case{L"BtnBottom", 2, start, 2},
             Case{L"BtnTop", 2, {"m3", "m1", "m2"}, 0},
             Case{L"BtnBottom", 0, {"m2", "m3", "m1"}, 2},
             Case{L"BtnDown", 0, {"m2", "m1", "m3"}, 1},
             Case{L"BtnUp", 1, {"m2", "m1", "m3"}, 0},
         }) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.button)) + " " + std::to_string(c.sel));
        // Empties the list left by the previous case. Without it AddRows would find all three
        // rooms listed already and keep the moved order.
        m_bench.Post(UI_DISCONNECT);
        AddRows({0, 1, 2});
        ASSERT_THAT(PollIds(), ElementsAre("m1", "m2", "m3"));
        ASSERT_TRUE(m_bench.SelectItem(kPanel, L"PollList", c.sel));
        m_bench.Click(kPanel, c.button);
        EXPECT_EQ(PollIds(), c.ids);
        EXPECT_EQ(Tab().GetSelIndex(), c.newSel);
        // The tab keeps its own index beside the list control's selection; a move has to update
        // both, or the next button would act on another row.
        EXPECT_EQ(List()->GetCurSel(), c.newSel);
    }
    // One row cannot move.
    m_bench.Post(UI_DISCONNECT);
    AddRows({0});
    for (const wchar_t* b : {L"BtnTop", L"BtnUp", L"BtnDown", L"BtnBottom"}) {
        m_bench.Click(kPanel, b);
        EXPECT_THAT(PollIds(), ElementsAre("m1"));
        EXPECT_EQ(Tab().GetSelIndex(), 0);
    }
}

TEST_F(ConfPollList, UpOnTheThirdRowSwapsNamesAndColoursNumbersStay) {
    AddRows({0, 2, 1});  // Alpha, Gamma, Beta (offline)
    ASSERT_THAT(RowNames(), ElementsAre(L"Alpha", L"Gamma", L"Beta"));
    ASSERT_TRUE(m_bench.SelectItem(kPanel, L"PollList", 2));
    // Kept to compare after the move: the exchange must rewrite the contents of the two rows, not
    // replace the controls.
    DuiLib::CControlUI* second = List()->GetItemAt(1);
    m_bench.Click(kPanel, L"BtnUp");
    EXPECT_THAT(RowNames(), ElementsAre(L"Alpha", L"Beta", L"Gamma"));
    EXPECT_THAT(RowNumbers(), ElementsAre(L"1", L"2", L"3"));
    EXPECT_THAT(RowColors(), ElementsAre(0u, kOfflineRowColour, 0u));
    // The rows are the same controls: nothing was redrawn.
    EXPECT_EQ(List()->GetItemAt(1), second);
    EXPECT_EQ(Tab().GetSelIndex(), 1);
    EXPECT_EQ(List()->GetCurSel(), 1);
}

TEST_F(ConfPollList, DeleteAsksFirst) {
    AddRows({0, 1, 2});
    // No answer is scripted here, and the bench's default confirms, so m3 goes.
    m_bench.Click(kPanel, L"BtnDel");  // the last row is selected
    ASSERT_THAT(BoxTexts(), ElementsAre(L"是否确认删除"));
    EXPECT_TRUE(m_bench.Boxes()[0].bShowCancel);
    EXPECT_THAT(PollIds(), ElementsAre("m1", "m2"));
    // Deleting leaves no row selected, so another delete needs a new selection first.
    EXPECT_EQ(Tab().GetSelIndex(), -1);
    // Cancel keeps the row; without a selection nothing is asked.
    ASSERT_TRUE(m_bench.SelectItem(kPanel, L"PollList", 0));
    m_bench.ScriptBoxAnswers({false});
    m_bench.Click(kPanel, L"BtnDel");
    EXPECT_THAT(PollIds(), ElementsAre("m1", "m2"));
    m_bench.Post(UI_DISCONNECT);
    m_bench.Click(kPanel, L"BtnDel");
    // The disconnect cleared the selection, so the last click adds no box to the two already
    // recorded.
    EXPECT_EQ(m_bench.Boxes().size(), 2u);
}

TEST_F(ConfPollList, WhileTheServerPollsSelectingLeavesTheMoveButtonsDisabled) {
    AddRows({0, 1});
    for (uint16_t state : {1, 2}) {
        SetPoll(Poll(state));
        // No refresh message is posted, so the selection handler itself must consult the server's
        // poll state. State 1 selects row 0 and state 2 row 1, which makes the selection change in
        // both rounds.
        ASSERT_TRUE(m_bench.SelectItem(kPanel, L"PollList", state - 1));
        EXPECT_FALSE(Enabled(L"BtnUp"));
        EXPECT_FALSE(Enabled(L"BtnDel"));
    }
}

TEST_F(ConfPollList, DisconnectEmptiesEverything) {
    AddRows({0, 1});
    // Reopening the page and ticking a row gives the disconnect candidates and a tick to clear,
    // besides the poll list.
    m_bench.Click(kPanel, L"BtnAddPoll");
    Check(0, true);
    m_bench.Post(UI_DISCONNECT);
    EXPECT_THAT(Tab().GetPollMt(), IsEmpty());
    EXPECT_THAT(Tab().GetCandidates(), IsEmpty());
    EXPECT_THAT(Tab().GetChecked(), IsEmpty());
    EXPECT_EQ(List()->GetCount(), 0);
    EXPECT_EQ(Candidates()->GetCount(), 0);
    EXPECT_EQ(Text(L"BtnPSelAll"), L"全 选");
    EXPECT_EQ(Tab().GetSelIndex(), -1);
    EXPECT_TRUE(Tab().IsFirstAck());
    EXPECT_FALSE(Tab().IsListModified());
}

TEST_F(ConfPollList, EndOfConferenceEmptiesTheListsButLeavesTheCandidateRows) {
    AddRows({0, 1});
    m_bench.Click(kPanel, L"BtnAddPoll");
    // The same message arrives during a conference as well, so the handler must look at the
    // conference state before it empties anything.
    m_bench.Post(UI_CONF_STATE_NTY);  // still in the conference
    EXPECT_EQ(PollIds().size(), 2u);
    EXPECT_EQ(List()->GetCount(), 2);
    SetConf(false, 0);
    m_bench.Post(UI_CONF_STATE_NTY);
    EXPECT_THAT(Tab().GetPollMt(), IsEmpty());
    EXPECT_THAT(Tab().GetCandidates(), IsEmpty());
    EXPECT_EQ(List()->GetCount(), 0);
    // The candidate data is gone but its three rows remain, whereas a disconnect removes the rows
    // too.
    EXPECT_EQ(Candidates()->GetCount(), 3);
}

TEST_F(ConfPollList, OutsideAConferenceNothingIsListed) {
    // The server still has its four rooms scripted, so the empty page comes from the conference
    // state alone.
    SetConf(false, 0);
    m_bench.Click(kPanel, L"BtnAddPoll");
    EXPECT_EQ(Candidates()->GetCount(), 0);
    m_bench.Post(UI_REFRESH_DOV_LIST);
    EXPECT_THAT(Tab().GetCandidates(), IsEmpty());
}

}  // namespace
}  // namespace confpoll_test
