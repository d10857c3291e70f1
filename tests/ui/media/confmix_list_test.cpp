// The audio-mix tab's frame on the page test bench: its map and names, the mix list and its pick,
// the terminal's and the server's mix notices alone and interleaved, the mode options with the
// main menu's redraw, the shortcut box, and the reset at the end of a conference.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/common/param_name.h"
#include "tests/ui/media/confmix_fixture.h"

namespace confmix_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// This uses a bench of its own without the fixture, so no panel is opened and no conference is
// scripted. The names are checked as a list, and a failure prints what CheckPageNames returned.
TEST(ConfMixBenchTest, NamesHoldOnTheSkin) {
    pagebench::CPageBench bench;
    EXPECT_THAT(bench.CheckPageNames(kConfMixNames), IsEmpty());
}

TEST_F(ConfMixFixture, MapHasItsTwentyEntriesInOrder) {
    // The walk ends at the entry whose handler pointer is null. Nothing else bounds it, so the
    // table must keep that closing entry.
    const AppFrame::TMsgMapEntry* e = Tab().GetMessageMap()->pEntries;
    std::vector<std::wstring> got;
    for (; e->m_pfnHandler != nullptr; ++e) got.push_back(e->m_szHandlerName);
    EXPECT_THAT(got, ElementsAre(L"OnBtnConfMixStart", L"OnCheckConfMixShortCut", L"OnMixListClick",
                                 L"OnBtnMixSelRoomOK", L"OnBtnMixSelAll", L"OnBtnMixSelCancel",
                                 L"OnCheckMixConfItem", L"OnMixSearchEditChange", L"OnBtnAddMix",
                                 L"OnBtnMixDel", L"OnOpAutoMix", L"OnOpManMix",
                                 L"OnConfMixStateNty", L"OnConfMixInd", L"OnMixFixInd",
                                 L"OnRefreshDovLstNotify", L"OnShortCutConfMix",
                                 L"OnConfStateNotify", L"OnConfMixNotify", L"OnStartConfMixRes"));
    const AppFrame::TMsgMapEntry* entries = Tab().GetMessageMap()->pEntries;
    const uint32_t ids[] = {UI_CONF_MIX_STATE_NTY, UI_CONF_MIX_IND,      UI_MIX_FIX_IND,
                            UI_REFRESH_DOV_LIST,   UI_SHORTCUT_CONF_MIX, UI_CONF_STATE_NTY,
                            UI_CLOUD_CONF_MIX_NTY, UI_START_CONF_MIX_RSP};
    // The eight message entries stand behind the twelve control entries, so i = 0 checks
    // entries[12], OnConfMixStateNty, and i = 7 checks entries[19], OnStartConfMixRes. A control
    // entry added to the map shifts this offset and must change the 12 as well.
    for (size_t i = 0; i < std::size(ids); ++i) {
        EXPECT_EQ(entries[12 + i].m_dwMsgID, ids[i]) << i;
        EXPECT_NE(entries[12 + i].m_dwMsgID, static_cast<uint32_t>(UI_DISCONNECT));
    }
}

// ---- the mix list -------------------------------------------------------------------------------

TEST_F(ConfMixFixture, AnIdWithoutEndpointKeepsItsNumberAndThePickFollowsTheNumber) {
    SetMts(FourMts());
    // No endpoint has the id "mt-x", so slot 1 gives no row, yet the number shown stays slot plus
    // one: "mt-c" in slot 2 becomes row 1 with number 3.
    ServerNotice(Mix(2, {"mt-a", "mt-x", "mt-c"}));
    EXPECT_THAT(Rows(), ElementsAre(L"1 Alpha", L"3 Charlie"));
    // The online endpoint keeps the layout's colour; the offline one has its own.
    EXPECT_EQ(List()->GetItemAt(0)->GetBkColor(), 0xFF24364Cu);
    EXPECT_EQ(List()->GetItemAt(1)->GetBkColor(), 0xFF40546Cu);
    EXPECT_FALSE(Enabled(L"BtnDelMix"));

    // Row 1 is not member 1. The pick has to go by the row's number, 3, to reach member index 2,
    // "mt-c"; using the row index directly would pick "mt-x".
    Pick(1);
    EXPECT_THAT(Tab().GetMixSel(), ElementsAre("mt-c"));
    EXPECT_TRUE(Enabled(L"BtnDelMix"));
}

TEST_F(ConfMixFixture, APickOfNoRowChangesNothing) {
    SetMts(FourMts());
    ServerNotice(Mix(2, {"mt-a", "mt-b"}));
    // A valid pick comes first, so that the two refused ones below have something they could
    // wrongly change.
    Pick(0);
    DuiLib::TNotifyUI msg;
    msg.pSender = List();
    // The handler is called directly to see its return value. It must refuse -1, which stands for
    // no row, and also 2, which is one past the last of the two rows.
    msg.wParam = static_cast<DuiLib::WPARAM>(-1);
    EXPECT_FALSE(Tab().OnMixListClick(msg));
    msg.wParam = 2;
    EXPECT_FALSE(Tab().OnMixListClick(msg));
    EXPECT_THAT(Tab().GetMixSel(), ElementsAre("mt-a"));
}

TEST_F(ConfMixFixture, OutsideAConferenceTheListEmptiesAndDeleteStaysAsItWas) {
    SetMts(FourMts());
    ServerNotice(Mix(2, {"mt-a", "mt-b"}));
    Pick(0);
    ASSERT_TRUE(Enabled(L"BtnDelMix"));
    InConf(false);
    // Both ids have endpoints and would give two rows in a conference. With the room out of one,
    // the list is emptied and the update ends without touching the delete button, which stays
    // enabled from the earlier pick.
    Tab().UpdateMixLst({"mt-a", "mt-b"});
    EXPECT_EQ(RowCount(), 0);
    EXPECT_TRUE(Enabled(L"BtnDelMix"));
}

TEST_F(ConfMixFixture, TheTabStripsLinkEmptiesThePickAndRedraws) {
    SetMts(FourMts());
    ServerNotice(Mix(2, {"mt-a", "mt-b"}));
    Pick(1);
    // The link is called as other pages would call it, with no notice involved. The members stay,
    // so the same rows return, but the pick is gone and the delete button is disabled with it.
    CallPageLink(PageLinks().UpdateConfMixLst);
    EXPECT_THAT(Tab().GetMixSel(), IsEmpty());
    EXPECT_THAT(Rows(), ElementsAre(L"1 Alpha", L"2 Bravo"));
    EXPECT_FALSE(Enabled(L"BtnDelMix"));
}

// ---- mix notices
// ----------------------------------------------------------------------------------

// One notice of the terminal ('T') or the server ('S') with its mode.
struct TNotice {
    char source;
    // 0 is no mix, 1 the smart mix and 2 the custom mix, for both sources.
    int mode;
};

// One row of the table: the notices in the order they arrive, and the state of the tab after the
// last of them.
struct TNoticeCase {
    const char* what;
    std::vector<TNotice> notices;
    bool stop;     // the stop images shown
    bool smart;    // "OpAutoMix" selected (else "OpManMix")
    bool cleared;  // the pick was emptied: a terminal notice redrew the list
};

class ConfMixNoticeTest : public ConfMixFixture,
                          public ::testing::WithParamInterface<TNoticeCase> {};

TEST_P(ConfMixNoticeTest, TheLastNoticeWins) {
    const TNoticeCase& c = GetParam();
    SetMts(FourMts());
    // This leaves two members, the custom option selected and no mix running, so every case starts
    // alike and row 0 exists for the pick.
    CustomList({"mt-a", "mt-b"});
    ASSERT_TRUE(Selected(L"OpManMix"));
    for (const TNotice& n : c.notices) {
        // A pick before each notice shows whether that notice redrew the list.
        Pick(0);
        if (n.source == 'T') {
            TerminalNotice(n.mode);
        } else {
            // The same two ids go with every mode, so the server's cases differ in the mode alone.
            ServerNotice(Mix(static_cast<uint16_t>(n.mode), {"mt-a", "mt-b"}));
        }
    }
    EXPECT_EQ(StartImages(), c.stop ? StopLook() : StartLook()) << c.what;
    // Both mode options are locked while a mix runs, whichever side reported it.
    EXPECT_EQ(Enabled(L"OpAutoMix"), !c.stop) << c.what;
    EXPECT_EQ(Enabled(L"OpManMix"), !c.stop) << c.what;
    // An idle notice unlocks the options but does not move the selection: after smart (1) and then
    // idle (0) the smart option is still selected.
    EXPECT_EQ(Selected(L"OpAutoMix"), c.smart) << c.what;
    EXPECT_EQ(Selected(L"OpManMix"), !c.smart) << c.what;
    // Since a pick is made before each notice, only the last notice counts here. For {T 1, S 0}
    // the terminal's notice empties the pick, the next Pick(0) sets it again and the server's
    // notice leaves it, so cleared is false.
    EXPECT_EQ(Tab().GetMixSel().empty(), c.cleared) << c.what;
    EXPECT_EQ(Tab().IsAutoMix(), c.smart) << c.what;
}

// An idle notice of the terminal empties the pick only where the terminal itself had reported a
// mix before: {T 1, T 0} does, while {T 0} alone and {S 2, T 0} do not. The last of these still
// brings the start images back.
INSTANTIATE_TEST_SUITE_P(
    Table, ConfMixNoticeTest,
    ::testing::Values(
        TNoticeCase{"terminal smart", {{'T', 1}}, true, true, true},
        TNoticeCase{"terminal smart then idle", {{'T', 1}, {'T', 0}}, false, true, true},
        TNoticeCase{"terminal idle after idle", {{'T', 0}}, false, false, false},
        TNoticeCase{"terminal custom", {{'T', 2}}, true, false, true},
        TNoticeCase{"server smart", {{'S', 1}}, true, true, false},
        TNoticeCase{"server idle", {{'S', 0}}, false, false, false},
        TNoticeCase{"terminal smart, then server idle", {{'T', 1}, {'S', 0}}, false, true, false},
        TNoticeCase{"server custom, then terminal idle", {{'S', 2}, {'T', 0}}, false, false, false},
        TNoticeCase{"server idle, then terminal smart", {{'S', 0}, {'T', 1}}, true, true, true},
        TNoticeCase{"terminal smart, then server custom", {{'T', 1}, {'S', 2}}, true, false, false},
        TNoticeCase{"server smart, terminal idle, server idle",
                    {{'S', 1}, {'T', 0}, {'S', 0}},
                    false,
                    true,
                    false}),
    zel_test::NameBy(&TNoticeCase::what));

TEST_F(ConfMixFixture, ServerNoticeTakesTheMembersUpToTheFirstEmptySlot) {
    SetMts(FourMts());
    const size_t from = m_bench.Cases().size();
    // The count says 3, but slot 1 is empty and reading stops there, so "mt-c" in slot 2 is never
    // taken.
    ServerNotice(Mix(2, {"mt-a", "", "mt-c"}, 3));
    EXPECT_THAT(Tab().GetMixMembers(), ElementsAre("mt-a"));
    EXPECT_THAT(Rows(), ElementsAre(L"1 Alpha"));
    EXPECT_THAT(TabCases(from), ElementsAre(L"caseShowListLayout"));
    // No mix: the custom list stays for the next start.
    ServerNotice(Mix(0, {}));
    EXPECT_THAT(Tab().GetMixMembers(), ElementsAre("mt-a"));
}

TEST_F(ConfMixFixture, ServerNoticeReadsNoMoreSlotsThanTheRecordHolds) {
    SetMts(FourMts());
    TUrlMixInfo mix = Mix(2, {});
    for (size_t i = 0; i < URL_MAX_MEMBERS; ++i)
        std::memset(mix.aachMtId[i], 'z', sizeof mix.aachMtId[i]);  // no terminators
    // The count is far above the number of slots, so the reader has to limit it to
    // URL_MAX_MEMBERS. The slots have no terminators either, so each id has to end at its slot's
    // width, 48 characters, and not run on into the next slot.
    mix.wMemberNum = 60000;
    ServerNotice(mix);
    // This is an assertion because the next line indexes the members directly.
    ASSERT_EQ(Tab().GetMixMembers().size(), URL_MAX_MEMBERS);
    EXPECT_EQ(Tab().GetMixMembers()[191], std::string(48, 'z'));
}

// ---- options and shortcut
// --------------------------------------------------------------------------

TEST_F(ConfMixFixture, OptionsApplyTheirCaseAndRedrawTheMenusItem) {
    // The recorder has to be in place before the first selection, or that call of the link would
    // be missing from the list compared at the end.
    m_bench.RecordLink(&TPageLinks::UpdateConfMixShortCut, L"UpdateConfMixShortCut");
    const size_t from = m_bench.Cases().size();
    ASSERT_TRUE(m_bench.Select(kPanel, L"OpManMix", true));
    EXPECT_FALSE(Tab().IsAutoMix());
    // Other pages learn the mode through this link, so it must agree with the tab's own answer
    // after each change.
    EXPECT_FALSE(PageLinks().IsConfAutoMix());
    EXPECT_TRUE(Visible(L"MixList"));
    ASSERT_TRUE(m_bench.Select(kPanel, L"OpAutoMix", true));
    EXPECT_TRUE(Tab().IsAutoMix());
    EXPECT_TRUE(PageLinks().IsConfAutoMix());
    EXPECT_FALSE(Visible(L"MixList"));
    EXPECT_THAT(TabCases(from), ElementsAre(L"caseShowListLayout", L"caseShowNoListLayout"));
    EXPECT_THAT(m_bench.LinkCalls(),
                ElementsAre(L"UpdateConfMixShortCut", L"UpdateConfMixShortCut"));
}

TEST_F(ConfMixFixture, ShortcutBoxPostsTheMixItem) {
    m_bench.ClearPosts();
    ASSERT_TRUE(m_bench.Select(kPanel, L"CheckConfMixShortCut", true));
    ASSERT_TRUE(m_bench.Select(kPanel, L"CheckConfMixShortCut", false));
    std::vector<std::pair<long, long>> posts;
    for (const pagebench::TPost& p : m_bench.Posts())
        if (p.msg == UI_SHORTCUT_NTY)
            posts.emplace_back(static_cast<long>(p.wParam), static_cast<long>(p.lParam));
    // wParam is 9 both times and lParam is the new state of the box, 1 for checked and 0 for
    // cleared.
    EXPECT_THAT(posts, ElementsAre(std::pair<long, long>{9, 1}, std::pair<long, long>{9, 0}));
}

// ---- reset
// ----------------------------------------------------------------------------------------

TEST_F(ConfMixFixture, ConferenceEndResetsThePage) {
    // The steps up to the pick fill each piece of state that the reset has to empty: members,
    // terminal mode, a ticked endpoint, a search and a pick. The pick comes last because the
    // terminal's notice redraws the list and would empty it.
    SetMts(FourMts());
    CustomList({"mt-a", "mt-b"});
    TerminalNotice(2);
    ASSERT_TRUE(m_bench.Click(kPanel, L"BtnAddMix"));
    CheckSelRow(0, true);
    ASSERT_TRUE(m_bench.SetText(kPanel, L"EdtMixSearch", L"a"));
    Pick(0);

    // A notice while the room is in the conference changes nothing.
    m_bench.Post(UI_CONF_STATE_NTY, 0, 0);
    EXPECT_EQ(Tab().GetMixMembers().size(), 2u);

    // The same notice is posted again with the room out of the conference. The tab reads the call
    // state when the notice arrives, so the state has to change first.
    InConf(false);
    m_bench.Post(UI_CONF_STATE_NTY, 0, 0);
    EXPECT_THAT(Tab().GetMixMembers(), IsEmpty());
    EXPECT_THAT(Tab().GetMixSel(), IsEmpty());
    EXPECT_THAT(Tab().GetConfMts(), IsEmpty());
    EXPECT_THAT(Tab().GetCheckedMts(), IsEmpty());
    EXPECT_THAT(Tab().GetSearchMts(), IsEmpty());
    EXPECT_FALSE(Tab().IsSearching());
    EXPECT_FALSE(Tab().IsSelAll());
    EXPECT_EQ(Text(L"EdtMixSearch"), L"");
    EXPECT_EQ(Text(L"BtnMixSelAll"), L"全 选");
    EXPECT_EQ(RowCount(), 0);
    EXPECT_EQ(SelList()->GetCount(), 0);
    EXPECT_FALSE(Visible(L"PageMixSelConfList"));
    // TerminalNotice(2) had left mode 2 and conference id 7 in this record. The reset sets the
    // mode to 0, but the ids to 0xFFFF and not to 0.
    EXPECT_EQ(static_cast<int>(Tab().GetAudMixInfo().m_emMode), 0);
    EXPECT_EQ(Tab().GetAudMixInfo().m_wConfId, 0xFFFF);
    EXPECT_EQ(Tab().GetAudMixInfo().m_tMixList.m_awMixEp[63], 0xFFFF);
    // The option is left as it was.
    EXPECT_FALSE(Tab().IsAutoMix());
}

}  // namespace
}  // namespace confmix_test
