// Running the server's composition from the picture-composition tab on the page test bench: the
// state update from each refreshed composition, start and end, broadcast, the main menu's
// shortcut, the channel buttons, removing members, the channel menu and refused changes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/common/notify.h"
#include "tests/common/param_name.h"
#include "tests/ui/media/vidmix_fixture.h"
#include "win32/window.h"

namespace vidmix_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Drives the composition tab by clicks, silent selections and posted messages, then checks the
// requests recorded by the server fake and what the tab shows. Fresh delivers a composition as a
// report, so the tab's view follows it; SetMxr changes only the composition the handlers check,
// which lets a test set the two apart. Requests are counted by name, and LastChange gives the
// composition sent with the latest change. Most tests set the composition first, act on the tab,
// then count. Behaviour with many variants runs from tables through parameterised fixtures, the
// rest as single tests.
class VidMixRunTest : public VidMixFixture {};

// ---- the state update --------------------------------------------------------------------------

struct TStateCase {
    // 0 is no composition, 1 a fixed layout, 2 the automatic style. The rows expect both 1 and 2
    // to count as running.
    uint16_t mode;
    int32_t layout;
    int32_t broadcast;
    bool open;
    // Expected tick of the broadcast box. It follows the report's broadcast value only while a
    // composition runs: mode 0 with broadcast 1 still expects it clear.
    bool broadcastBox;
    std::vector<std::wstring> cases;  // the page's cases, in order
    // Expected text of the style button. A layout without a known name leaves the text alone, so
    // the row with layout 99 expects the "old" set beforehand.
    const wchar_t* button;
    uint32_t on;
};

class VidMixStateTest : public VidMixFixture, public ::testing::WithParamInterface<TStateCase> {};

TEST_P(VidMixStateTest, AReportReplacesTheTabsView) {
    const TStateCase& c = GetParam();
    // Something to replace: the switches on, a style tapped, the button named.
    m_bench.SelectSilently(kPanel, L"CheckOpenVidMix", !c.open);
    m_bench.SelectSilently(kPanel, L"CheckMixBroadcast", !c.broadcastBox);
    m_bench.SetText(kPanel, L"BtnChooseMixStyle", L"old");
    // Cases recorded up to here belong to the setup; counting them lets the check below look only
    // at those the report adds.
    const size_t before = m_bench.Cases().size();
    Fresh(Mxr(c.mode, c.layout, c.broadcast));
    EXPECT_EQ(Selected(L"CheckOpenVidMix"), c.open);
    EXPECT_EQ(Selected(L"CheckMixBroadcast"), c.broadcastBox);
    std::vector<std::wstring> page;
    // Other cases the tab records are left out, while the order of the four kept ones still
    // counts: on or off comes first, then automatic or fixed.
    for (const std::wstring& name : TabCases(before))
        if (name == L"caseVidMixOn" || name == L"caseVidMixOff" || name == L"caseVidMixAuto" ||
            name == L"caseVidMixUserful")
            page.push_back(name);
    EXPECT_EQ(page, c.cases);
    EXPECT_EQ(Text(L"BtnChooseMixStyle"), c.button);
    EXPECT_EQ(VidMixOn(), c.on);
    // Exactly one status notice per report, also when the composition is off.
    EXPECT_EQ(m_bench.PostCount(UI_VID_MIX_STATUS_NTY), 1);
    // Silent: no request went out.
    EXPECT_EQ(Count("StartConfMxrs") + Count("ChangeConfMxrs") + Count("EndConfMxrs"), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Table, VidMixStateTest,
    ::testing::Values(
        TStateCase{0, 0, 0, false, false, {L"caseVidMixOff", L"caseVidMixAuto"}, L"自动", 0},
        TStateCase{0, 8, 1, false, false, {L"caseVidMixOff", L"caseVidMixAuto"}, L"九画面", 0},
        TStateCase{1, 8, 0, true, false, {L"caseVidMixOn", L"caseVidMixUserful"}, L"九画面", 1},
        TStateCase{1, 3, 1, true, true, {L"caseVidMixOn", L"caseVidMixUserful"}, L"二画面4", 1},
        TStateCase{1, 99, 0, true, false, {L"caseVidMixOn", L"caseVidMixUserful"}, L"old", 1},
        TStateCase{2, 5, 0, true, false, {L"caseVidMixOn", L"caseVidMixAuto"}, L"自动", 1},
        TStateCase{2, 5, 1, true, true, {L"caseVidMixOn", L"caseVidMixAuto"}, L"自动", 1}),
    [](const ::testing::TestParamInfo<TStateCase>& info) {
        // Builds names such as mode2_layout5_broadcast. GoogleTest needs them unique, so a new row
        // must differ from the others in mode, layout or whether broadcast is zero.
        return "mode" + std::to_string(info.param.mode) + "_layout" +
               std::to_string(info.param.layout) + (info.param.broadcast != 0 ? "_broadcast" : "");
    });

// Tapping a style makes it the selected one; a report with mode 0 must drop that choice, so the
// next start would not reuse it.
TEST_F(VidMixRunTest, AStoppedReportFallsBackToTheAutomaticStyle) {
    SetMxr(Mxr(1, 8));
    m_bench.Click(kPanel, L"BtnChooseMixStyle");
    zel_test::Notify(
        *Pm(),
        Pm()->FindSubControlByName(m_bench.Find(kPanel, L"MixStyleList"), L"VideoMixStyleItem"),
        L"itemclick");
    Fresh(Mxr(0, 0));
    EXPECT_EQ(std::wstring(Tab().GetSelStyle().achName), L"自动");
    EXPECT_EQ(Tab().GetSelStyle().wLayout, 0);
}

// ---- start and end -----------------------------------------------------------------------------

TEST_F(VidMixRunTest, StartOutsideAConferenceSendsNothing) {
    SetConf(0);
    m_bench.Select(kPanel, L"CheckOpenVidMix", true);
    EXPECT_EQ(Count("StartConfMxrs"), 0u);
}

TEST_F(VidMixRunTest, StartWhileOneRunsSendsNothing) {
    // SetMxr rather than Fresh: a report would already have turned the switch on, leaving no
    // off-to-on change to try.
    SetMxr(Mxr(1, 8));
    m_bench.Select(kPanel, L"CheckOpenVidMix", true);
    EXPECT_EQ(Count("StartConfMxrs"), 0u);
}

TEST_F(VidMixRunTest, StartSendsTheAutomaticStyleWithTheBroadcastBox) {
    m_bench.SelectSilently(kPanel, L"CheckMixBroadcast", true);
    m_bench.Select(kPanel, L"CheckOpenVidMix", true);
    ASSERT_EQ(Count("StartConfMxrs"), 1u);
    const auto mxr = Fakes().serverConf.Last("StartConfMxrs").Arg<TUrlMxrInfo>(1);
    EXPECT_EQ(mxr.wMode, 2);
    // The 1 comes from the box ticked above; the switch's start reads the box, unlike the menu
    // shortcut's start further down.
    EXPECT_EQ(mxr.nBroadcast, 1);
    EXPECT_EQ(LastConfId("StartConfMxrs"), kE164);
    // The view waits for the server's report.
    EXPECT_EQ(VidMixOn(), 0u);
}

TEST_F(VidMixRunTest, StartSendsTheStyleTappedLast) {
    SetMxr(Mxr(1, 8));
    m_bench.Click(kPanel, L"BtnChooseMixStyle");
    DuiLib::CControlUI* list = m_bench.Find(kPanel, L"MixStyleList");
    // The item's index is not the layout number: the item at index 9 stands for layout 5, as the
    // request below shows.
    zel_test::Notify(*Pm(),
                     static_cast<DuiLib::CListUI*>(list->GetInterface(L"List"))->GetItemAt(9),
                     L"itemclick");
    // Leaving the style page by this button keeps the tapped style, which the later start still
    // sends.
    m_bench.Click(kPanel, L"BtnVidMixStyleCancle");
    // Stops the composition without a report. Fresh here would reset the selected style to
    // automatic and the start would send mode 2.
    SetMxr(Mxr(0, 0));
    m_bench.Select(kPanel, L"CheckOpenVidMix", true);
    ASSERT_EQ(Count("StartConfMxrs"), 1u);
    const auto mxr = Fakes().serverConf.Last("StartConfMxrs").Arg<TUrlMxrInfo>(1);
    EXPECT_EQ(mxr.wMode, 1);
    EXPECT_EQ(mxr.nLayout, 5);
    EXPECT_EQ(mxr.nBroadcast, 0);
}

TEST_F(VidMixRunTest, EndSendsTheEndRequest) {
    // The report turns the switch on, so that deselecting it is a real change.
    Fresh(Mxr(1, 8));
    m_bench.Select(kPanel, L"CheckOpenVidMix", false);
    ASSERT_EQ(Count("EndConfMxrs"), 1u);
    EXPECT_EQ(LastConfId("EndConfMxrs"), kE164);
}

TEST_F(VidMixRunTest, EndOutsideAConferenceSendsNoAddresslessRequest) {
    Fresh(Mxr(1, 8));
    // The conference goes away only after the report, so the switch is still on and can be turned
    // off.
    SetConf(0);
    m_bench.Select(kPanel, L"CheckOpenVidMix", false);
    EXPECT_EQ(Count("EndConfMxrs"), 0u);
    // Nor any change.
    m_bench.Click(kPanel, L"BtnDeleteAll");
    EXPECT_EQ(Count("ChangeConfMxrs"), 0u);
}

// ---- broadcast ---------------------------------------------------------------------------------

struct TBroadcastCase {
    const char* what;
    uint16_t mode;
    int32_t broadcast;
    bool check;
    int sent;  // -1 nothing, else the broadcast value sent
    // Whether the prompt to start a composition first appears; this is the message box, not the
    // tick box. The tick must then fall back to off.
    bool boxShown;
};

class VidMixBroadcastTest : public VidMixFixture,
                            public ::testing::WithParamInterface<TBroadcastCase> {};

TEST_P(VidMixBroadcastTest, TheBoxSendsOnlyAChange) {
    const TBroadcastCase& c = GetParam();
    SetMxr(Mxr(c.mode, 8, c.broadcast));
    // Puts the box in the opposite position so that the selection below is a change. What decides
    // on sending is the composition's own broadcast value: in "on, already" the box goes from off
    // to on, yet the value is 1 and nothing is sent.
    m_bench.SelectSilently(kPanel, L"CheckMixBroadcast", !c.check);
    m_bench.Select(kPanel, L"CheckMixBroadcast", c.check);
    if (c.sent < 0) {
        EXPECT_EQ(Count("ChangeConfMxrs"), 0u) << c.what;
    } else {
        ASSERT_EQ(Count("ChangeConfMxrs"), 1u) << c.what;
        EXPECT_EQ(LastChange().nBroadcast, c.sent) << c.what;
        // A broadcast change must carry the running mode along; the "off" row checks this with
        // mode 2.
        EXPECT_EQ(LastChange().wMode, c.mode) << c.what;
    }
    if (c.boxShown) {
        EXPECT_THAT(BoxTexts(), ElementsAre(L"请先开启画面合成"));
        EXPECT_FALSE(Selected(L"CheckMixBroadcast"));
    } else {
        EXPECT_THAT(BoxTexts(), IsEmpty()) << c.what;
    }
    EXPECT_EQ(Count("StartConfMxrs") + Count("EndConfMxrs"), 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, VidMixBroadcastTest,
                         ::testing::Values(TBroadcastCase{"on while none runs", 0, 0, true, -1,
                                                          true},
                                           TBroadcastCase{"on", 1, 0, true, 1, false},
                                           TBroadcastCase{"on, already", 1, 1, true, -1, false},
                                           TBroadcastCase{"off", 2, 1, false, 0, false},
                                           TBroadcastCase{"off, already", 1, 0, false, -1, false}),
                         zel_test::NameBy(&TBroadcastCase::what));

// ---- the main menu's shortcut ------------------------------------------------------------------

TEST_F(VidMixRunTest, ShortcutStartsWithoutTouchingTheBroadcastField) {
    // The idle composition says broadcast 1 while the box is off, so the value in the request
    // tells which of the two the shortcut used: the composition's.
    TUrlMxrInfo idle = Mxr(0, 0, 1);
    SetMxr(idle);
    m_bench.SelectSilently(kPanel, L"CheckMixBroadcast", false);
    m_bench.Post(UI_SHORTCUT_VMIX, 0, 0);
    ASSERT_EQ(Count("StartConfMxrs"), 1u);
    const auto mxr = Fakes().serverConf.Last("StartConfMxrs").Arg<TUrlMxrInfo>(1);
    EXPECT_EQ(mxr.wMode, 2);
    EXPECT_EQ(mxr.nBroadcast, 1);
    // Neither the request nor the shortcut moves the switch; that is left to the next report.
    EXPECT_FALSE(Selected(L"CheckOpenVidMix"));
}

TEST_F(VidMixRunTest, ShortcutEndsWithoutTouchingTheSwitch) {
    // Needs Fresh: the shortcut ends a composition only once the tab has been told that it runs.
    Fresh(Mxr(1, 8));
    m_bench.Post(UI_SHORTCUT_VMIX, 0, 0);
    EXPECT_EQ(Count("EndConfMxrs"), 1u);
    EXPECT_TRUE(Selected(L"CheckOpenVidMix"));
}

TEST_F(VidMixRunTest, ShortcutOutsideAConferenceOrWhileOneRunsStartsNothing) {
    SetConf(0);
    m_bench.Post(UI_SHORTCUT_VMIX, 0, 0);
    SetConf(2);
    // The composition runs but no report has reached the tab. The shortcut then sends no end, and
    // the running composition also blocks a start.
    SetMxr(Mxr(1, 8));
    m_bench.Post(UI_SHORTCUT_VMIX, 0, 0);
    EXPECT_EQ(Count("StartConfMxrs") + Count("EndConfMxrs"), 0u);
}

// ---- channel buttons ---------------------------------------------------------------------------

TEST_F(VidMixRunTest, FollowButtonsChangeTheChannelsEntry) {
    // Members are given as type, channel, terminal id. Position in the list is the entry index, so
    // channel 2 sits in entry 1, and a change must find its entry by channel, not use the channel
    // as index.
    Fresh(Mxr(1, 5, 0, {{1, 0, "mt-1"}, {1, 2, "mt-2"}}));
    SetMxr(Mxr(1, 5, 0, {{1, 0, "mt-1"}, {1, 2, "mt-2"}}));
    TapInItem(2, L"BtnFollowSpeaker");
    ASSERT_EQ(Count("ChangeConfMxrs"), 1u);
    EXPECT_EQ(LastChange().atMember[1].wMemberType, 2);
    // Only the type is replaced; the entry keeps its terminal id and the other entry stays as it
    // was.
    EXPECT_EQ(std::string(QvxFieldText(LastChange().atMember[1].achMtId)), "mt-2");
    EXPECT_EQ(LastChange().atMember[0].wMemberType, 1);
    TapInItem(0, L"BtnFollowDual");
    ASSERT_EQ(Count("ChangeConfMxrs"), 2u);
    EXPECT_EQ(LastChange().atMember[0].wMemberType, 7);
    // Channel 3 has no entry: nothing.
    TapInItem(3, L"BtnFollowSpeaker");
    EXPECT_EQ(Count("ChangeConfMxrs"), 2u);
}

// Channel 0 differs from channel 3 above, where a missing entry means no request. A cleared entry
// also has channel index 0, so a lookup by channel number alone matches an unused entry.
TEST_F(VidMixRunTest, AFollowButtonOnChannelZeroTakesTheFirstFreeEntry) {
    Fresh(Mxr(1, 5));
    TapInItem(0, L"BtnFollowSpeaker");
    ASSERT_EQ(Count("ChangeConfMxrs"), 1u);
    EXPECT_EQ(LastChange().atMember[0].wMemberType, 2);
    EXPECT_EQ(LastChange().atMember[0].wChnIdx, 0);
}

TEST_F(VidMixRunTest, DeleteClearsTheChannelsEntry) {
    Fresh(Mxr(1, 5, 0, {{1, 0, "mt-1"}, {2, 1}}));
    TapInItem(1, L"BtnMixDelete");
    ASSERT_EQ(Count("ChangeConfMxrs"), 1u);
    // The entry is zeroed in place, channel index included, and the others do not move up.
    EXPECT_EQ(LastChange().atMember[1].wMemberType, 0);
    EXPECT_EQ(LastChange().atMember[1].wChnIdx, 0);
    EXPECT_EQ(LastChange().atMember[0].wMemberType, 1);
    TapInItem(3, L"BtnMixDelete");
    EXPECT_EQ(Count("ChangeConfMxrs"), 1u);
}

TEST_F(VidMixRunTest, DeleteAllClearsEveryMemberOrSendsNothing) {
    Fresh(Mxr(1, 5));
    m_bench.Click(kPanel, L"BtnDeleteAll");
    EXPECT_EQ(Count("ChangeConfMxrs"), 0u);
    // Three members of different types must go in one request with the whole array cleared, not
    // one request for each.
    Fresh(Mxr(1, 5, 0, {{1, 0, "mt-1"}, {2, 1}, {7, 3}}));
    m_bench.Click(kPanel, L"BtnDeleteAll");
    ASSERT_EQ(Count("ChangeConfMxrs"), 1u);
    for (const TUrlMxrMember& m : LastChange().atMember) {
        EXPECT_EQ(m.wMemberType, 0);
        EXPECT_EQ(m.achMtId[0], '\0');
    }
    // Removing the members does not end the composition: the mode stays 1.
    EXPECT_EQ(LastChange().wMode, 1);
}

// ---- the channel menu --------------------------------------------------------------------------

struct TMenuCase {
    const char* what;
    std::vector<TMember> members;
    int channel;
    // The command's tag. 0 removes the member, while 2, 3, 4 and 7 are also the member type that
    // gets written; 1 sends nothing.
    int tag;
    int entry;  // the entry changed, -1 nothing sent
    // This and the channel below are compared only when an entry is expected to change.
    uint16_t type;
    uint16_t chn;
};

class VidMixMenuTest : public VidMixFixture, public ::testing::WithParamInterface<TMenuCase> {};

TEST_P(VidMixMenuTest, AMenuCommandChangesTheMenusChannel) {
    const TMenuCase& c = GetParam();
    Fresh(Mxr(1, 8, 0, c.members));
    TapInItem(c.channel, L"BtnVideoMixCfg");
    // Opening the menu records its channel, which the command then acts on.
    EXPECT_EQ(Tab().GetMenuChnl(), c.channel);
    MenuCommand(c.tag);
    if (c.entry < 0) {
        EXPECT_EQ(Count("ChangeConfMxrs"), 0u) << c.what;
        // No request exists to inspect, and -1 is no valid entry index.
        return;
    }
    ASSERT_EQ(Count("ChangeConfMxrs"), 1u) << c.what;
    const TUrlMxrMember& m = LastChange().atMember[c.entry];
    EXPECT_EQ(m.wMemberType, c.type) << c.what;
    EXPECT_EQ(m.wChnIdx, c.chn) << c.what;
    EXPECT_EQ(Tab().GetMenuChnl(), c.channel);
}

// On a channel without a member, a follow command takes the first free entry: with entry 0 used by
// channel 0, "chair" on channel 5 writes type 3 and channel 5 to entry 1. Removing there has
// nothing to clear and sends nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, VidMixMenuTest,
    ::testing::Values(TMenuCase{"remove", {{1, 0, "a"}, {1, 2, "b"}}, 2, 0, 1, 0, 0},
                      TMenuCase{"speaker", {{1, 0, "a"}, {1, 2, "b"}}, 2, 2, 1, 2, 2},
                      TMenuCase{"chair", {{1, 0, "a"}, {1, 2, "b"}}, 2, 3, 1, 3, 2},
                      TMenuCase{"poll", {{1, 0, "a"}, {1, 2, "b"}}, 2, 4, 1, 4, 2},
                      TMenuCase{"content share", {{1, 0, "a"}, {1, 2, "b"}}, 2, 7, 1, 7, 2},
                      TMenuCase{"tag 1", {{1, 0, "a"}, {1, 2, "b"}}, 2, 1, -1, 0, 0},
                      TMenuCase{"chair on an empty channel", {{1, 0, "a"}}, 5, 3, 1, 3, 5},
                      TMenuCase{"remove on an empty channel", {{1, 0, "a"}}, 5, 0, -1, 0, 0},
                      TMenuCase{"tag 1 on an empty channel", {{1, 0, "a"}}, 5, 1, -1, 0, 0},
                      TMenuCase{"speaker on an empty channel 0", {}, 0, 2, 0, 2, 0}),
    zel_test::NameBy(&TMenuCase::what));

TEST_F(VidMixRunTest, MenuFollowWithEveryEntryUsedSendsNothing) {
    TUrlMxrInfo full = Mxr(1, 8);
    for (uint16_t i = 0; i < URL_MAX_MEMBERS; ++i) {
        full.atMember[i].wMemberType = 1;
        // The remainder keeps the channels within 0 to 7, so entry 8 would get channel 0 again.
        // Channel 8 therefore has no entry of its own and no free one to take.
        full.atMember[i].wChnIdx = static_cast<uint16_t>(i % 8);
    }
    Fresh(full);
    TapInItem(8, L"BtnVideoMixCfg");
    MenuCommand(2);
    EXPECT_EQ(Count("ChangeConfMxrs"), 0u);
}

// With no menu opened there is no channel to apply the command to, even though channel 0 has a
// member.
TEST_F(VidMixRunTest, MenuCommandWithoutAnOpenedMenuIsNotTheTabs) {
    Fresh(Mxr(1, 8, 0, {{1, 0, "a"}}));
    MenuCommand(2);
    EXPECT_EQ(Count("ChangeConfMxrs"), 0u);
}

TEST_F(VidMixRunTest, TheMenuOpensOnlyOnAFixedLayout) {
    // The report comes first so the tab shows a fixed layout; the SetMxr calls then vary only what
    // the menu button checks. Mode 2 is refused, and so is mode 1 with layout 0.
    Fresh(Mxr(1, 8));
    SetMxr(Mxr(2, 8));
    TapInItem(1, L"BtnVideoMixCfg");
    EXPECT_EQ(Tab().GetMenuWnd(), nullptr);
    EXPECT_EQ(Tab().GetMenuChnl(), -1);
    SetMxr(Mxr(1, 0));
    TapInItem(1, L"BtnVideoMixCfg");
    EXPECT_EQ(Tab().GetMenuWnd(), nullptr);
    SetMxr(Mxr(1, 8));
    TapInItem(1, L"BtnVideoMixCfg");
    // Asserted, not just expected, because the calls below use the window handle.
    ASSERT_NE(Tab().GetMenuWnd(), nullptr);
    EXPECT_TRUE(win32::IsWindowVisible(Tab().GetMenuWnd()));
    EXPECT_EQ(Tab().GetMenuChnl(), 1);
    // Closes the menu and handles the messages this leaves, so that no window outlives the test.
    win32::DestroyWindow(Tab().GetMenuWnd());
    m_bench.Pump();
}

// ---- refused changes ---------------------------------------------------------------------------

TEST_F(VidMixRunTest, RefusedChangesAreLoggedByTheirCode) {
    struct TCase {
        DuiLib::LPARAM code;
        const wchar_t* text;
    };
    // Four codes have a text of their own; any other, here 20000 and 0, falls back to the general
    // failure text.
    const TCase cases[] = {
        {20827, L"在其他通道已设置了发言方跟随"},   {20836, L"多流终端不允许进画面合成多个通道"},
        {20837, L"在其他通道已设置了内容共享跟随"}, {20842, L"在其他通道已设置了管理方跟随"},
        {20000, L"添加画面合成成员失败"},           {0, L"添加画面合成成员失败"},
    };
    for (const TCase& c : cases) {
        // Emptied for each code, so the match also proves that exactly one line was logged.
        m_log.clear();
        m_bench.Post(UI_CHANGE_CONF_MXRS_RSP, 0, c.code);
        EXPECT_THAT(m_log, ElementsAre(c.text)) << c.code;
    }
    m_log.clear();
    // A first parameter of 1 marks success: nothing is logged even though 20836 has its own text
    // when refused.
    m_bench.Post(UI_CHANGE_CONF_MXRS_RSP, 1, 20836);
    EXPECT_THAT(m_log, IsEmpty());
}

}  // namespace
}  // namespace vidmix_test
