// The audio-mix tab's selection page on the page test bench: the online endpoints, the search by
// alias, E164 or IP, the check boxes with select-all, the confirmation with and without a running
// mix, and the refreshes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/common/param_name.h"
#include "tests/ui/media/confmix_fixture.h"

namespace confmix_test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

TEST_F(ConfMixFixture, OfflineEndpointsAreNeverListed) {
    // No refresh is posted, so the endpoints can reach the tab only by the click on "BtnAddMix",
    // which has to read the list itself.
    SetMts(FourMts(), false);
    ASSERT_TRUE(m_bench.Click(kPanel, L"BtnAddMix"));
    EXPECT_TRUE(Visible(L"PageMixSelConfList"));
    EXPECT_THAT(SelRows(), ElementsAre(L"Alpha", L"Bravo", L"Delta"));
    // Each row carries its endpoint's place in the full list.
    EXPECT_EQ(SelList()->GetItemAt(2)->GetTag(), 3u);
    // A search does not bring the offline one back.
    ASSERT_TRUE(m_bench.SetText(kPanel, L"EdtMixSearch", L"char"));
    // "char" matches the alias of Charlie alone, who is offline, so the search must leave offline
    // endpoints out as the full list does.
    EXPECT_THAT(SelRows(), IsEmpty());
}

// A search text and the aliases of the rows it must leave, in the order of the endpoint list.
struct TSearchCase {
    const wchar_t* text;
    std::vector<std::wstring> rows;
};

class ConfMixSearchTest : public ConfMixFixture,
                          public ::testing::WithParamInterface<TSearchCase> {};

TEST_P(ConfMixSearchTest, MatchesAliasE164OrIp) {
    const TSearchCase& c = GetParam();
    SetMts(FourMts(), false);
    ASSERT_TRUE(m_bench.Click(kPanel, L"BtnAddMix"));
    ASSERT_TRUE(m_bench.SetText(kPanel, L"EdtMixSearch", c.text));
    EXPECT_THAT(SelRows(), ElementsAreArray(c.rows));
    // This holds for "zzz" too: a search without matches is still a search and must not fall back
    // to the full list.
    EXPECT_TRUE(Tab().IsSearching());
}

INSTANTIATE_TEST_SUITE_P(Table, ConfMixSearchTest,
                         ::testing::Values(TSearchCase{L"brav", {L"Bravo"}},
                                           TSearchCase{L"1004", {L"Delta"}},
                                           TSearchCase{L"10.0.0.2", {L"Bravo"}},
                                           TSearchCase{L"zzz", {}}),
                         zel_test::NameBy(&TSearchCase::text, "search"));

TEST_F(ConfMixFixture, ACheckInTheSearchResultsPicksThatEndpoint) {
    SetMts(FourMts(), false);
    ASSERT_TRUE(m_bench.Click(kPanel, L"BtnAddMix"));
    ASSERT_TRUE(m_bench.SetText(kPanel, L"EdtMixSearch", L"10.0.0.4"));
    // Row 0 is Delta here, but place 0 of the full list is Alpha. The tick has to be resolved in
    // the search results, or the wrong endpoint would be checked.
    CheckSelRow(0, true);
    EXPECT_THAT(CheckedIds(), ElementsAre("mt-d"));
    // Checked before a search, still checked after it.
    ASSERT_TRUE(m_bench.SetText(kPanel, L"EdtMixSearch", L"alp"));
    CheckSelRow(0, true);
    EXPECT_THAT(CheckedIds(), ElementsAre("mt-d", "mt-a"));
    // Clearing a row removes that endpoint alone; the tick on Delta, which this search does not
    // show, survives.
    CheckSelRow(0, false);
    EXPECT_THAT(CheckedIds(), ElementsAre("mt-d"));
}

TEST_F(ConfMixFixture, SelectAllCaptionFollowsTheRowCount) {
    SetMts(FourMts(), false);
    ASSERT_TRUE(m_bench.Click(kPanel, L"BtnAddMix"));
    CheckSelRow(0, true);
    CheckSelRow(1, true);
    EXPECT_EQ(Text(L"BtnMixSelAll"), L"全 选");
    // Three of the four endpoints are online and listed, so the third tick completes the page.
    // Counting offline Charlie would keep the caption from ever changing.
    CheckSelRow(2, true);
    EXPECT_EQ(Text(L"BtnMixSelAll"), L"取消全选");
    EXPECT_TRUE(Tab().IsSelAll());
    CheckSelRow(1, false);
    EXPECT_EQ(Text(L"BtnMixSelAll"), L"全 选");
    EXPECT_FALSE(Tab().IsSelAll());
    // Within a search the rows shown and their ticks count, not the ticks the search hides.
    ASSERT_TRUE(m_bench.SetText(kPanel, L"EdtMixSearch", L"brav"));
    // Two ticks are held but the one row shown, Bravo, has none. Comparing all ticks with the row
    // count, 2 against 1, would wrongly give the caption for clearing.
    EXPECT_THAT(CheckedIds(), ElementsAre("mt-a", "mt-d"));
    EXPECT_EQ(Text(L"BtnMixSelAll"), L"全 选");
    CheckSelRow(0, true);
    EXPECT_EQ(Text(L"BtnMixSelAll"), L"取消全选");
}

TEST_F(ConfMixFixture, SelectAllChecksEveryRowThenClearsThem) {
    SetMts(FourMts(), false);
    ASSERT_TRUE(m_bench.Click(kPanel, L"BtnAddMix"));
    // Bravo is ticked beforehand to show that select-all adds only what is missing: "mt-b" keeps
    // its first place and is not repeated, then "mt-a" and "mt-d" follow in row order.
    CheckSelRow(1, true);
    ASSERT_TRUE(m_bench.Click(kPanel, L"BtnMixSelAll"));
    EXPECT_THAT(CheckedIds(), ElementsAre("mt-b", "mt-a", "mt-d"));
    EXPECT_EQ(Text(L"BtnMixSelAll"), L"取消全选");
    ASSERT_TRUE(m_bench.Click(kPanel, L"BtnMixSelAll"));
    EXPECT_THAT(CheckedIds(), IsEmpty());
    EXPECT_EQ(Text(L"BtnMixSelAll"), L"全 选");
}

TEST_F(ConfMixFixture, OtherListsCheckBoxesAreNotTheTabs) {
    SetMts(FourMts(), false);
    ASSERT_TRUE(m_bench.Click(kPanel, L"BtnAddMix"));
    DuiLib::CControlUI* other = m_bench.Find(kPanel, L"OnlinDovConfList");
    ASSERT_NE(other, nullptr);
    DuiLib::TNotifyUI msg;
    // The sender is a control of the same panel window that belongs to another tab. The handler
    // must return false for it and leave the ticks alone.
    msg.pSender = other;
    EXPECT_FALSE(Tab().OnCheckMixConfItem(msg));
    EXPECT_THAT(CheckedIds(), IsEmpty());
}

// ---- confirm
// --------------------------------------------------------------------------------------

TEST_F(ConfMixFixture, ConfirmingNothingKeepsThePageOpen) {
    SetMts(FourMts(), false);
    ASSERT_TRUE(m_bench.Click(kPanel, L"BtnAddMix"));
    // With no tick the confirmation shows a message box and returns to the open page, so the user
    // can still choose.
    ASSERT_TRUE(m_bench.Click(kPanel, L"BtnMixSelOK"));
    EXPECT_THAT(BoxTexts(), ElementsAre(L"请选择要添加的会场"));
    EXPECT_TRUE(Visible(L"PageMixSelConfList"));
}

TEST_F(ConfMixFixture, WithoutAMixOnlyNewEndpointsAreAppended) {
    // Here the refresh is posted, because the mix list needs the endpoints to turn its ids into
    // rows.
    SetMts(FourMts());
    CustomList({"mt-b"});
    ASSERT_TRUE(m_bench.Click(kPanel, L"BtnAddMix"));
    CheckSelRow(2, true);  // Delta
    CheckSelRow(1, true);  // Bravo, a member already
    ASSERT_TRUE(m_bench.Click(kPanel, L"BtnMixSelOK"));
    EXPECT_FALSE(Visible(L"PageMixSelConfList"));
    // Bravo is a member already and is skipped, so only "mt-d" is appended behind it. With no mix
    // running the list is the tab's own, and the server is not asked.
    EXPECT_THAT(Tab().GetMixMembers(), ElementsAre("mt-b", "mt-d"));
    EXPECT_THAT(Rows(), ElementsAre(L"1 Bravo", L"2 Delta"));
    EXPECT_THAT(MixRequests(), IsEmpty());
}

TEST_F(ConfMixFixture, WhileAMixRunsNewMembersAreAskedForInTheEndpointsOrder) {
    SetMts(FourMts());
    ServerNotice(Mix(2, {"mt-b"}));
    ASSERT_TRUE(m_bench.Click(kPanel, L"BtnAddMix"));
    // The ticks are set in the order Delta, Bravo, Alpha. The request must carry "mt-a" and
    // "mt-d": the member Bravo is left out and the rest follow the endpoint list, not the order of
    // ticking.
    CheckSelRow(2, true);  // Delta
    CheckSelRow(1, true);  // Bravo, a member
    CheckSelRow(0, true);  // Alpha
    ASSERT_TRUE(m_bench.Click(kPanel, L"BtnMixSelOK"));
    // This must hold before the call's arguments are read below.
    ASSERT_THAT(MixRequests(), ElementsAre("AddConfMixMembers"));
    const pagebench::TFakeCall add = Fakes().serverConf.Last("AddConfMixMembers");
    EXPECT_EQ(QvxFieldText(add.Arg<TUrlConfMtId>(0).achConfId), kConfE164);
    EXPECT_THAT(add.Arg<std::vector<std::string>>(1), ElementsAre("mt-a", "mt-d"));
    // The list follows the server's next notice.
    EXPECT_THAT(Tab().GetMixMembers(), ElementsAre("mt-b"));
    EXPECT_THAT(Tab().GetMixSel(), IsEmpty());
}

TEST_F(ConfMixFixture, WhileAMixRunsOnlyMembersCheckedSendNothing) {
    SetMts(FourMts());
    ServerNotice(Mix(2, {"mt-b", "mt-a"}));
    ASSERT_TRUE(m_bench.Click(kPanel, L"BtnAddMix"));
    CheckSelRow(0, true);
    CheckSelRow(1, true);
    ASSERT_TRUE(m_bench.Click(kPanel, L"BtnMixSelOK"));
    // Both ticked endpoints are members, so nothing is left to add and no request with an empty
    // list goes out. The page closes all the same, unlike a confirmation without any tick.
    EXPECT_THAT(MixRequests(), IsEmpty());
    EXPECT_FALSE(Visible(L"PageMixSelConfList"));
}

// ---- opening and refreshes
// ----------------------------------------------------------------------------

TEST_F(ConfMixFixture, ReopeningClearsTheSearch) {
    SetMts(FourMts(), false);
    ASSERT_TRUE(m_bench.Click(kPanel, L"BtnAddMix"));
    ASSERT_TRUE(m_bench.SetText(kPanel, L"EdtMixSearch", L"brav"));
    // The tick is set so that the reopened page has something to have forgotten besides the search
    // text.
    CheckSelRow(0, true);
    ASSERT_TRUE(m_bench.Click(kPanel, L"BtnMixSelCancel"));
    EXPECT_FALSE(Visible(L"PageMixSelConfList"));
    ASSERT_TRUE(m_bench.Click(kPanel, L"BtnAddMix"));
    EXPECT_EQ(Text(L"EdtMixSearch"), L"");
    EXPECT_FALSE(Tab().IsSearching());
    EXPECT_THAT(SelRows(), ElementsAre(L"Alpha", L"Bravo", L"Delta"));
    EXPECT_THAT(CheckedIds(), IsEmpty());
    EXPECT_EQ(Text(L"BtnMixSelAll"), L"全 选");
}

TEST_F(ConfMixFixture, ARefreshWhileASearchStandsListsTheFreshMatches) {
    SetMts(FourMts(), false);
    ASSERT_TRUE(m_bench.Click(kPanel, L"BtnAddMix"));
    ASSERT_TRUE(m_bench.SetText(kPanel, L"EdtMixSearch", L"a"));
    CheckSelRow(0, true);
    ASSERT_FALSE(CheckedIds().empty());
    // Of the new endpoints "a" matches Gamma and Hal, and Hal is offline, so one row remains. The
    // ticked endpoint is not in the new list and its tick must go with it.
    SetMts({Mt({"mt-e", "Echo", 1}), Mt({"mt-f", "Foxtrot", 1}), Mt({"mt-g", "Gamma", 1}),
            Mt({"mt-h", "Hal", 0})});
    EXPECT_THAT(SelRows(), ElementsAre(L"Gamma"));
    EXPECT_THAT(CheckedIds(), IsEmpty());
    EXPECT_TRUE(Tab().IsSearching());
    EXPECT_EQ(Tab().GetSearchMts().size(), 1u);
    // The row's place is in the search results.
    EXPECT_EQ(SelList()->GetItemAt(0)->GetTag(), 0u);
    // The tag 0 leads to Gamma in the search results; in the full list place 0 is Echo, so a
    // lookup there would check "mt-e".
    CheckSelRow(0, true);
    EXPECT_THAT(CheckedIds(), ElementsAre("mt-g"));
}

TEST_F(ConfMixFixture, ARefreshDropsTheRowOfAnEndpointThatLeft) {
    SetMts(FourMts());
    CustomList({"mt-a", "mt-b"});
    // Only Bravo is left on the server, while the members are still "mt-a" and "mt-b". Bravo
    // therefore keeps the number 2 of its slot.
    SetMts({FourMts()[1]});
    EXPECT_THAT(Rows(), ElementsAre(L"2 Bravo"));
}

TEST_F(ConfMixFixture, ARefreshOutsideAConferenceDoesNothing) {
    SetMts(FourMts());
    // The room has to leave before the empty list is posted; the refresh is then ignored and the
    // four endpoints read earlier stay.
    InConf(false);
    SetMts({});
    EXPECT_EQ(Tab().GetConfMts().size(), 4u);
}

}  // namespace
}  // namespace confmix_test
