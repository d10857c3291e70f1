// The picture-composition tab's frame on the page test bench: its names on the real skin, the
// resets at the end of a conference and on a disconnect, the broadcast availability, the server
// conference id, the shortcut switch's post.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/common/param_name.h"
#include "tests/ui/media/vidmix_fixture.h"

namespace vidmix_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Drives the picture-composition tab by scripting the fakes first and then posting the message
// that makes the tab read them, because a changed script alone does not reach the tab. The
// inherited SetUp supplies the starting point: call type 2, server conference type 0, composition
// mode 0, with the recorded posts emptied once the tab is shown. From there the tests post
// messages or work the controls, then compare the tab's state and controls with the posts and
// server requests recorded on the way.
class VidMixFrameTest : public VidMixFixture {};

TEST_F(VidMixFrameTest, EveryNameOfTheTabIsOnTheSkin) {
    EXPECT_THAT(m_bench.CheckPageNames(kVideoMixNames), IsEmpty());
}

TEST_F(VidMixFrameTest, TheStartBuildsTheAreaFromTheServersComposition) {
    // The panel's start built the styles and posted the refresh, which read the composition.
    EXPECT_EQ(Tab().GetMixStyles().size(), 30u);
    EXPECT_NE(Tab().GetMixCfgList(), nullptr);
    // SetUp scripted mode 0 and layout 0, which yields a single automatic item instead of one item
    // per channel.
    ASSERT_EQ(ItemCount(), 1);
    EXPECT_EQ(Item(0)->GetName(), L"VideoMixAutoItem");
}

TEST_F(VidMixFrameTest, TheEndOfAConferenceResetsTheTabAndPostsItsStatus) {
    Fresh(Mxr(1, 8, 1));
    m_bench.Click(kPanel, L"BtnChooseMixStyle");
    ASSERT_TRUE(Visible(L"PageVidMixStyle"));
    // SetUp zeroed this flag after showing the tab, so the 1 comes from the steps above and the
    // later 0 proves a real reset.
    ASSERT_EQ(VidMixOn(), 1u);
    // Emptied before the call ends, so that the status posts counted below come from the reset
    // alone.
    m_bench.ClearPosts();
    SetConf(0);
    m_bench.Post(UI_CONF_STATE_NTY, 0, 0);
    EXPECT_FALSE(Selected(L"CheckOpenVidMix"));
    EXPECT_FALSE(Selected(L"CheckMixBroadcast"));
    EXPECT_EQ(Text(L"BtnChooseMixStyle"), L"自动");
    ASSERT_EQ(ItemCount(), 1);
    EXPECT_EQ(Item(0)->GetName(), L"VideoMixAutoItem");
    EXPECT_FALSE(Visible(L"PageVidMixStyle"));
    EXPECT_EQ(VidMixOn(), 0u);
    // Channel indexes start at 0, so the reset value has to be -1; a 0 would still point at the
    // first channel.
    EXPECT_EQ(Tab().GetCurChnl(), -1);
    EXPECT_EQ(Tab().GetSelMxr(), -1);
    EXPECT_EQ(Tab().IsAutoMxr(), 1u);
    EXPECT_EQ(Tab().GetMxrStyle().m_wSpeakerIndx, 0xFFFF);
    // One post, wParam and lParam 0; and no request from the silent switches.
    std::vector<pagebench::TPost> status;
    for (const auto& p : m_bench.Posts())
        if (p.msg == UI_VID_MIX_STATUS_NTY) status.push_back(p);
    ASSERT_EQ(status.size(), 1u);
    EXPECT_EQ(status[0].wParam, 0u);
    EXPECT_EQ(status[0].lParam, 0);
    EXPECT_EQ(Count("StartConfMxrs") + Count("ChangeConfMxrs") + Count("EndConfMxrs"), 0u);
}

TEST_F(VidMixFrameTest, ADisconnectResetsButLeavesTheStylePageAndPostsNothing) {
    Fresh(Mxr(1, 8, 1, {{1, 0, "a"}}));
    m_bench.Click(kPanel, L"BtnChooseMixStyle");
    TapInItem(0, L"BtnVideoMixCfg");
    // Closing the window leaves the menu's channel at 0, so the -1 expected after the disconnect
    // can only come from the reset.
    CloseMenu();
    ASSERT_EQ(Tab().GetMenuChnl(), 0);
    m_bench.ClearPosts();
    m_bench.Post(UI_DISCONNECT, 0, 0);
    EXPECT_FALSE(Selected(L"CheckOpenVidMix"));
    EXPECT_FALSE(Selected(L"CheckMixBroadcast"));
    EXPECT_EQ(Text(L"BtnChooseMixStyle"), L"自动");
    ASSERT_EQ(ItemCount(), 1);
    EXPECT_EQ(Item(0)->GetName(), L"VideoMixAutoItem");
    EXPECT_TRUE(Visible(L"PageVidMixStyle"));
    EXPECT_EQ(VidMixOn(), 0u);
    EXPECT_EQ(Tab().GetMenuChnl(), -1);
    EXPECT_EQ(m_bench.PostCount(UI_VID_MIX_STATUS_NTY), 0);
    EXPECT_EQ(Count("EndConfMxrs"), 0u);
}

// ---- broadcast availability --------------------------------------------------------------------

struct TAvailCase {
    const char* what;
    int callType;
    uint16_t confType;
    // The box's state before the message. The multipoint rows start from the opposite of the
    // expected result, so a message that changes nothing fails them.
    bool startEnabled;
    bool enabled;
};

// The fixture already brings in gtest's Test base, so only the parameter interface is added;
// TestWithParam would bring in a second one.
class VidMixAvailTest : public VidMixFixture, public ::testing::WithParamInterface<TAvailCase> {};

TEST_P(VidMixAvailTest, TheConferenceStateSetsTheBroadcastBox) {
    const TAvailCase& c = GetParam();
    m_bench.Find(kPanel, L"CheckMixBroadcast")->SetEnabled(c.startEnabled);
    SetConf(c.callType);
    SetServerConfType(c.confType);
    m_bench.Post(UI_CONF_STATE_NTY, 0, 0);
    EXPECT_EQ(Enabled(L"CheckMixBroadcast"), c.enabled) << c.what;
    // The server lookup by E164 number is required only for multipoint calls; the point-to-point
    // rows check nothing but the box.
    if (c.callType == 2) {
        EXPECT_EQ(Fakes().serverConf.Last("FindStartConf").Arg<std::string>(1), kE164);
    }
}

// In a multipoint call type 1 disables the box, while 0 and 2 enable it. The point-to-point rows
// pair each type with the state it would not give there: type 1 stays enabled, type 0 stays
// disabled.
INSTANTIATE_TEST_SUITE_P(Table, VidMixAvailTest,
                         ::testing::Values(TAvailCase{"multipoint, type 1", 2, 1, true, false},
                                           TAvailCase{"multipoint, type 0", 2, 0, false, true},
                                           TAvailCase{"multipoint, type 2", 2, 2, false, true},
                                           TAvailCase{"point to point keeps it", 1, 1, true, true},
                                           TAvailCase{"point to point keeps it off", 1, 0, false,
                                                      false}),
                         zel_test::NameBy(&TAvailCase::what));

TEST_F(VidMixFrameTest, ConferenceDetailsNamingTheConferenceSetTheBroadcastBox) {
    TUrlConfInfo other{};
    QvxSetText(other.achConfId, "999");
    // Also type 1, so wrongly taking this conference for the room's own would disable the box and
    // be noticed.
    other.wConfType = 1;
    TUrlConfInfo ours{};
    QvxSetText(ours.achConfId, kE164);
    ours.wConfType = 1;
    Fakes().serverConf.Set("GetStartConfs", std::vector<TUrlConfInfo>{other, ours});
    Fakes().serverConf.Set("GetOrderConfs", std::vector<TUrlConfInfo>{ours});
    // Another conference, an index outside the list, an unknown list: nothing changes.
    for (auto [w, l] : {std::pair<int, int>{1, 0}, {1, 2}, {1, -1}, {5, 0}})
        m_bench.Post(UI_FRESH_CONF_INFO_NTY, static_cast<win32::WPARAM>(w), l);
    EXPECT_TRUE(Enabled(L"CheckMixBroadcast"));
    // wParam 1 picks the started conferences and 0 the ordered ones; lParam is the index in that
    // list. Here 1, 1 reaches "ours" with type 1, which disables the box.
    m_bench.Post(UI_FRESH_CONF_INFO_NTY, 1, 1);
    EXPECT_FALSE(Enabled(L"CheckMixBroadcast"));
    // The scripted lists hold copies, so a changed "ours" counts only after the list is set again.
    ours.wConfType = 0;
    Fakes().serverConf.Set("GetOrderConfs", std::vector<TUrlConfInfo>{ours});
    m_bench.Post(UI_FRESH_CONF_INFO_NTY, 0, 0);
    EXPECT_TRUE(Enabled(L"CheckMixBroadcast"));
    // Outside a conference the details are not the tab's.
    SetConf(0);
    Fakes().serverConf.Set("GetStartConfs", std::vector<TUrlConfInfo>{other, ours});
    ours.wConfType = 1;
    Fakes().serverConf.Set("GetOrderConfs", std::vector<TUrlConfInfo>{ours});
    // SetConf(0) kept the same E164 number, so the entry still matches by id with type 1; only the
    // call type keeps the box enabled.
    m_bench.Post(UI_FRESH_CONF_INFO_NTY, 0, 0);
    EXPECT_TRUE(Enabled(L"CheckMixBroadcast"));
}

// ---- the server conference id -----------------------------------------------------------------

TEST_F(VidMixFrameTest, ALongE164IsCutTo48CharactersInEveryRequest) {
    const std::string e164(50, '7');
    SetConf(2, e164);
    Fresh(Mxr(1, 8, 0, {{1, 0, "a"}}));
    m_bench.Click(kPanel, L"BtnDeleteAll");
    m_bench.Select(kPanel, L"CheckOpenVidMix", false);
    // Clearing the channels sends the change and switching composition off sends the end, one
    // request each; asserting the counts first ensures there is a last request to read.
    ASSERT_EQ(Count("ChangeConfMxrs"), 1u);
    ASSERT_EQ(Count("EndConfMxrs"), 1u);
    EXPECT_EQ(LastConfId("ChangeConfMxrs"), std::string(48, '7'));
    EXPECT_EQ(LastConfId("EndConfMxrs"), std::string(48, '7'));
    const auto id = Fakes().serverConf.Last("EndConfMxrs").Arg<TUrlConfMtId>(0);
    // The end request names only the conference; its endpoint id stays empty.
    EXPECT_EQ(id.achMtId[0], '\0');
}

// ---- the shortcut switch ----------------------------------------------------------------------

TEST_F(VidMixFrameTest, TheShortcutSwitchPostsItsChoice) {
    m_bench.Select(kPanel, L"CheckVideoMixShortCut", true);
    m_bench.Select(kPanel, L"CheckVideoMixShortCut", false);
    std::vector<std::pair<win32::WPARAM, win32::LPARAM>> posts;
    for (const auto& p : m_bench.Posts())
        if (p.msg == UI_SHORTCUT_NTY) posts.emplace_back(p.wParam, p.lParam);
    // ElementsAre fixes both number and order: one post per switch, wParam 7 each time, lParam 1
    // for on and then 0 for off.
    EXPECT_THAT(posts, ElementsAre(std::pair<win32::WPARAM, win32::LPARAM>{7, 1},
                                   std::pair<win32::WPARAM, win32::LPARAM>{7, 0}));
}

}  // namespace
}  // namespace vidmix_test
