// The conference control panel's tab strip on the page test bench: the terminal's switches and
// the chair's rights to the tabs shown, the strip's two pages, the main menu's tab requests, and
// the tab that goes away while selected.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string_view>

#include "duilib/ContainerUI.h"
#include "duilib/SlideTabLayoutUI.h"
#include "tests/common/param_name.h"
#include "tests/ui/conference/confctrl_panel_fixture.h"

namespace confctrl_test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Tab ids 0 to 9 by option.
const wchar_t* const kTabs[] = {L"confdov",  L"confMix", L"vidmix",     L"confpoll",  L"mixmotive",
                                L"confdual", L"pip",     L"seatmotive", L"ConfVideo", L"ConfInfo"};

// Braced lists fill the fields in this order, and those left out stay false: {true, false, true}
// turns on mix and poll only. Adding or moving a field changes the meaning of every such list
// below.
struct TSwitches {
    bool mix = false, mxr = false, poll = false, vac = false, dual = false, ulb = false;
};

// Shared by the plain tests and the two table-driven suites: Switches plays the terminal's side,
// and ShownTabs reads back what the strip shows.
class ConfCtrlTabsTest : public PanelFixture {
protected:
    void Switches(const TSwitches& s) {
        WQConfSwInfo sw{};
        sw.m_bConfAudioMixOn = s.mix;
        sw.m_bConfMxrOn = s.mxr;
        sw.m_bConfPollOn = s.poll;
        sw.m_bConfVacOn = s.vac;
        sw.m_bConfDualOn = s.dual;
        sw.m_bConfUlbOn = s.ulb;
        // The answer must be in place before the notice is posted, because the notice carries no
        // switch values itself.
        Fakes().conf.Set("GetConfSwInfo", sw);
        m_bench.Post(UI_CONF_SWITCH_INFO_NTY, 0, 0);
    }
    // The ids of the tab options shown, in id order.
    std::vector<int> ShownTabs() {
        std::vector<int> out;
        // The index in kTabs is the tab id, so the result is in ascending order wherever the tabs
        // stand in the window.
        for (int id = 0; id < 10; ++id)
            if (Visible(kTabs[id])) out.push_back(id);
        return out;
    }
};

// ---- switches x rights ------------------------------------------------------------------------

struct TStripCase {
    // This becomes the name of the test case and is printed when a check fails.
    const char* what;
    TSwitches sw;
    bool rights;
    std::vector<uint32_t> tabs;  // m_vecTabs
    // This can differ from tabs: with ten tabs in the list only seven fit a page, and without
    // rights the list is empty although some tabs still show.
    std::vector<int> shown;
    bool left, right;
};

class ConfCtrlStripTest : public ConfCtrlTabsTest,
                          public ::testing::WithParamInterface<TStripCase> {};

TEST_P(ConfCtrlStripTest, SwitchesAndRightsGiveTheTabs) {
    const TStripCase& c = GetParam();
    // The switches are set before the rights, so the change of chair has to rebuild the tabs from
    // switches already known.
    Switches(c.sw);
    if (c.rights) {
        GiveRights();
    } else {
        ChairIs(Mt({"77", "Other", 1, "10.9.9.9"}));
    }
    EXPECT_THAT(Panel().GetTabs(), ElementsAreArray(c.tabs)) << c.what;
    EXPECT_THAT(ShownTabs(), ElementsAreArray(c.shown)) << c.what;
    EXPECT_EQ(Visible(L"btnGoLeft"), c.left) << c.what;
    EXPECT_EQ(Visible(L"btnGoRight"), c.right) << c.what;
    // Rearranging the strip must not move the selection away from the first tab.
    EXPECT_TRUE(Selected(L"confdov"));
}

// With the chair, tabs 0, 6, 7 and 9 need no switch, mix adds 1, mxr adds 2 and poll adds 3. Mix
// and poll therefore give {0, 1, 3, 6, 7, 9}, and adding mxr makes seven, which still fit without
// arrows. All six switches give ten tabs, so the right arrow appears. Without rights only dual
// makes a difference here, adding tab 5.
INSTANTIATE_TEST_SUITE_P(Table, ConfCtrlStripTest,
                         ::testing::Values(TStripCase{"chair, all on: first page",
                                                      {true, true, true, true, true, true},
                                                      true,
                                                      {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
                                                      {0, 1, 2, 3, 4, 5, 6},
                                                      false,
                                                      true},
                                           TStripCase{"chair, mix and poll: six tabs",
                                                      {true, false, true},
                                                      true,
                                                      {0, 1, 3, 6, 7, 9},
                                                      {0, 1, 3, 6, 7, 9},
                                                      false,
                                                      false},
                                           TStripCase{"chair, seven tabs: no arrows",
                                                      {true, true, true},
                                                      true,
                                                      {0, 1, 2, 3, 6, 7, 9},
                                                      {0, 1, 2, 3, 6, 7, 9},
                                                      false,
                                                      false},
                                           TStripCase{"no rights, dual on",
                                                      {true, true, true, true, true, true},
                                                      false,
                                                      {},
                                                      {0, 5, 6, 7, 9},
                                                      false,
                                                      false},
                                           TStripCase{"no rights, dual off",
                                                      {true, true, true, true, false, true},
                                                      false,
                                                      {},
                                                      {0, 6, 7, 9},
                                                      false,
                                                      false}),
                         zel_test::NameBy(&TStripCase::what));

TEST_F(ConfCtrlTabsTest, ArrowsPageTheTenTabs) {
    Switches({true, true, true, true, true, true});
    GiveRights();
    // Ten tabs on pages of seven put the second page at 10 - 7 = 3, so tabs 3 to 6 are on both
    // pages.
    ASSERT_TRUE(m_bench.Click(kPanel, L"btnGoRight"));
    EXPECT_THAT(ShownTabs(), ElementsAre(3, 4, 5, 6, 7, 8, 9));
    EXPECT_TRUE(Visible(L"btnGoLeft"));
    EXPECT_FALSE(Visible(L"btnGoRight"));
    // The strip keeps its page through a refresh of the tabs.
    m_bench.Post(UI_CONF_SWITCH_INFO_NTY, 0, 0);
    EXPECT_THAT(ShownTabs(), ElementsAre(3, 4, 5, 6, 7, 8, 9));
    ASSERT_TRUE(m_bench.Click(kPanel, L"btnGoLeft"));
    EXPECT_THAT(ShownTabs(), ElementsAre(0, 1, 2, 3, 4, 5, 6));
    EXPECT_FALSE(Visible(L"btnGoLeft"));
    EXPECT_TRUE(Visible(L"btnGoRight"));
}

// The chair's discussion, roll-call and TV wall tabs stand beside the strip on both of its
// pages, every tab inside the bar and none over another; without the rights none of them shows.
TEST_F(ConfCtrlTabsTest, TheChairsOwnTabsStandBesideTheStripInsideTheBar) {
    Switches({true, true, true, true, true, true});
    ChairIs(Mt({"77", "Other", 1, "10.9.9.9"}));
    // These three are not in kTabs, so ShownTabs does not see them and they are checked by name.
    for (const wchar_t* tab : {L"audmix", L"confroll", L"tvwall"}) {
        EXPECT_FALSE(Visible(tab)) << "without rights";
    }
    GiveRights();
    // Each round names the arrow that should be visible: the first page shows the right one, the
    // second page the left one.
    for (const wchar_t* arrow : {L"btnGoRight", L"btnGoLeft"}) {
        // The view compares the text; comparing the bare pointers would depend on where the
        // literals are stored.
        if (std::wstring_view(arrow) == L"btnGoLeft") {
            ASSERT_TRUE(m_bench.Click(kPanel, L"btnGoRight"));
        }
        // Layout has to be brought up to date before any position is read.
        m_bench.Pump();
        for (const wchar_t* tab : {L"audmix", L"confroll", L"tvwall", arrow}) {
            EXPECT_TRUE(Visible(tab)) << "with rights";
        }
        auto* bar = static_cast<DuiLib::CContainerUI*>(
            m_bench.Find(kPanel, L"ConfCtrlTabBar")->GetInterface(L"Container"));
        ASSERT_NE(bar, nullptr);
        const auto inside = bar->GetPos();
        int shown = 0;
        // This holds the right edge of the last visible control. The next one may start exactly
        // there but not before it, so the check relies on the items being in left-to-right order.
        long right = inside.left;
        for (int i = 0; i < bar->GetCount(); ++i) {
            DuiLib::CControlUI* c = bar->GetItemAt(i);
            if (!c->IsVisible()) continue;
            const auto r = c->GetPos();
            EXPECT_GE(r.left, right) << "overlaps the one before";
            // At least 24 pixels at the bar's right end must stay free.
            EXPECT_LE(r.right, inside.right - 24) << "beyond the bar";
            right = r.right;
            ++shown;
        }
        // That makes 12 visible items. The spacer counts too, because the loop counts every
        // visible child of the bar, so a new visible child needs this sum changed.
        EXPECT_EQ(shown, 7 + 3 + 1 + 1) << "the strip, three tabs, the arrow and the spacer";
    }
    // The discussion's and the roll call's tabs bring their pages up.
    auto* pages = static_cast<DuiLib::CSlideTabLayoutUI*>(
        m_bench.Find(kPanel, L"ConfCtrlSlideTab")->GetInterface(L"SlideTabLayout"));
    ASSERT_NE(pages, nullptr);
    // The pages of these two tabs follow the strip's 0 to 9 as 10 and 11. Returning to confdov
    // shows that leaving them brings page 0 back.
    ASSERT_TRUE(m_bench.Select(kPanel, L"audmix", true));
    EXPECT_EQ(pages->GetCurSel(), 10);
    ASSERT_TRUE(m_bench.Select(kPanel, L"confroll", true));
    EXPECT_EQ(pages->GetCurSel(), 11);
    ASSERT_TRUE(m_bench.Select(kPanel, L"confdov", true));
    EXPECT_EQ(pages->GetCurSel(), 0);
}

// ---- the main menu's requests ------------------------------------------------------------------

struct TShowCase {
    // The number sent with UI_SET_TAB_SHOW; it is not the tab id, as type 3 selects confdual,
    // which has id 5.
    int type;
    const wchar_t* withRights;     // selected afterwards; nullptr: "confdov" stays
    const wchar_t* withoutRights;  // as above
    bool secondPage;               // with rights: the strip shows its second page
};

class ConfCtrlShowTabTest : public ConfCtrlTabsTest,
                            public ::testing::WithParamInterface<TShowCase> {};

TEST_P(ConfCtrlShowTabTest, TypeSelectsItsTab) {
    const TShowCase& c = GetParam();
    Switches({true, true, true, true, true, true});
    ChairIs(Mt({"77", "Other", 1, "10.9.9.9"}));
    m_bench.Post(UI_SET_TAB_SHOW, static_cast<win32::WPARAM>(c.type), 0);
    // The request comes first without rights. Types 10 to 12 select their tab in this state, yet
    // leave confdov selected once the rights are given.
    EXPECT_TRUE(Selected(c.withoutRights != nullptr ? c.withoutRights : L"confdov")) << c.type;

    // The selection goes back to confdov, so that a second request without effect cannot pass on
    // the tab left by the first.
    ASSERT_TRUE(m_bench.Select(kPanel, L"confdov", true));
    GiveRights();
    m_bench.Post(UI_SET_TAB_SHOW, static_cast<win32::WPARAM>(c.type), 0);
    EXPECT_TRUE(Selected(c.withRights != nullptr ? c.withRights : L"confdov")) << c.type;
    // Type 5 asks for seatmotive, id 7, which is beyond the first page's 0 to 6, so the strip has
    // to turn. Pip, id 6, is the last one that needs no turn.
    EXPECT_EQ(Visible(L"btnGoLeft"), c.secondPage) << c.type;
}

// The second value is for the chair, the third for a terminal without rights; the generator names
// the cases "type3", "type4" and so on.
INSTANTIATE_TEST_SUITE_P(Table, ConfCtrlShowTabTest,
                         ::testing::Values(TShowCase{3, L"confdual", L"confdual", false},
                                           TShowCase{4, L"mixmotive", L"mixmotive", false},
                                           TShowCase{5, L"seatmotive", L"seatmotive", true},
                                           TShowCase{6, L"pip", L"pip", false},
                                           TShowCase{7, L"vidmix", L"vidmix", false},
                                           TShowCase{8, L"confpoll", L"confpoll", false},
                                           TShowCase{9, L"confMix", L"confMix", false},
                                           TShowCase{10, nullptr, L"audmix", false},
                                           TShowCase{11, nullptr, L"confroll", false},
                                           TShowCase{12, nullptr, L"tvwall", false}),
                         [](const ::testing::TestParamInfo<TShowCase>& info) {
                             return "type" + std::to_string(info.param.type);
                         });

// This test builds its own bench instead of using the fixture, because the request has to arrive
// while the panel exists but its window is not yet initialised.
TEST(ConfCtrlTabsInitTest, ChairsRequestBeforeWindowInitWaitsForIt) {
    pagebench::CPageBench bench;
    bench.AttachFakes();
    bench.Open(L"zel");
    bench.Open(kPanel, false);
    CConfCtrlLogic* panel = CConfCtrlLogic::GetInstance();
    ASSERT_NE(panel, nullptr);
    bench.Post(UI_SET_TAB_SHOW, 10, 0);
    // The request is kept rather than dropped: type 10 waits here until the window opens.
    EXPECT_EQ(panel->GetPendingTab(), 10);
    // Opening the window now carries out the waiting request without a second post.
    bench.Open(kPanel, true);
    auto* audmix =
        static_cast<DuiLib::COptionUI*>(bench.Find(kPanel, L"audmix")->GetInterface(L"Option"));
    EXPECT_TRUE(audmix->IsSelected()) << "without rights the discussion tab comes up";
}

// ---- a tab that goes away while selected -------------------------------------------------------

TEST_F(ConfCtrlTabsTest, HiddenSelectedTabFallsBackToTheEndpoints) {
    // Poll is on here and off in the second call, while mix stays on, so confpoll is the only tab
    // taken away.
    Switches({true, false, true});
    GiveRights();
    ASSERT_TRUE(m_bench.Select(kPanel, L"confpoll", true));
    Switches({true, false, false});
    EXPECT_FALSE(Visible(L"confpoll"));
    EXPECT_TRUE(Selected(L"confdov"));
}

TEST_F(ConfCtrlTabsTest, PointToPointHiddenDualFallsBackToPip) {
    // A point-to-point call, with no rights given: the dual tab depends on its switch alone.
    InConf(1);
    Switches({false, false, false, false, true});
    ASSERT_TRUE(m_bench.Select(kPanel, L"confdual", true));
    ASSERT_TRUE(Visible(L"confdual"));
    // An empty list turns all the switches off. The selection goes to pip here, not to confdov as
    // in the conference case above.
    Switches({});
    EXPECT_FALSE(Visible(L"confdual"));
    EXPECT_TRUE(Selected(L"pip"));
}

TEST_F(ConfCtrlTabsTest, LeavingTheChairOnTheAudioMixTabFallsBackToTheEndpoints) {
    Switches({true});
    GiveRights();
    int mixLinks = 0;
    // The link is replaced by a counter, to show that selecting the tab asks for the mix list
    // exactly once.
    PageLinks().UpdateConfMixLst = [&] { ++mixLinks; };
    ASSERT_TRUE(m_bench.Select(kPanel, L"confMix", true));
    EXPECT_EQ(mixLinks, 1);
    // The chair passes to another terminal while the switches stay as they are, so losing the
    // rights alone must hide the selected tab and move the selection.
    ChairIs(Mt({"77", "Other", 1, "10.9.9.9"}));
    EXPECT_FALSE(Panel().HasCtrlPower());
    EXPECT_TRUE(Selected(L"confdov"));
    EXPECT_FALSE(Visible(L"confMix"));
}

}  // namespace
}  // namespace confctrl_test
