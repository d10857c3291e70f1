// The discussion tab's whole-discussion controls on the page test bench: start and stop, the
// terminal's start refusals, voice activation and its results, the speaker button, notice and
// result, and the shortcut switch.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/common/param_name.h"
#include "tests/ui/media/audmix_fixture.h"

namespace audmix_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// These tests put the discussion page on a test bench, set up a conference with Members or
// SetConf, then tick controls, tap rows or post UI messages as the terminal's answers would
// arrive. The effect is read back from the calls recorded by the fake services, the message log,
// the box texts and the state of the controls. SetConf is followed by Notice before the page is
// used. Two table-driven suites cover who opens a discussion without members and how failed voice
// activation results are treated.
class AudMixSpeakerTest : public AudMixFixture {};

// ---- start and stop ----------------------------------------------------------------------------

TEST_F(AudMixSpeakerTest, StartWithMembersSendsThemStarted) {
    Members(3);
    m_bench.Select(kPanel, L"CheckStartDicsuss", true);
    ASSERT_EQ(Fakes().qem.Count("UpdateAudMix"), 1u);
    const auto info = Fakes().qem.Last("UpdateAudMix").Arg<TConfAuxMixInfo>(0);
    EXPECT_EQ(info.m_bStart, 1u);
    EXPECT_THAT(Ids(info), ElementsAre(1, 2, 3));
    // No notice is posted after the tick, so voice activation must be available without waiting
    // for the terminal to report the start.
    EXPECT_TRUE(Enabled(L"CheckAudioExcitation"));
}

// One start with an empty member list. An expected id list and a refusal exclude each other, so an
// empty sent selects the refusal checks in the test.
struct TFirstCase {
    const char* what;
    uint16_t speaker;
    const char* chair;
    std::vector<uint16_t> sent;  // empty: the box
};

class AudMixFirstMemberTest : public AudMixFixture,
                              public ::testing::WithParamInterface<TFirstCase> {};

// The current speaker takes precedence over the chair: speaker 4 with chair "R2" sends 4. With
// speaker 0xFFFF the chair's name is matched to a room, so "R2" sends 2, while an empty name or
// "Far" matches none and the start is refused.
TEST_P(AudMixFirstMemberTest, StartWithoutMembers) {
    const TFirstCase& c = GetParam();
    SetConf(2, Rooms(4), {}, false, false, c.speaker, c.chair);
    Notice();
    m_bench.Select(kPanel, L"CheckStartDicsuss", true);
    // A refused start must leave no trace: nothing sent, the tick taken back, voice activation
    // disabled and no member added. The return skips the checks below, which need a recorded call.
    if (c.sent.empty()) {
        EXPECT_EQ(Fakes().qem.Count("UpdateAudMix"), 0u) << c.what;
        EXPECT_THAT(BoxTexts(), ElementsAre(L"当前不能开启会议讨论，没有主席")) << c.what;
        EXPECT_FALSE(Selected(L"CheckStartDicsuss")) << c.what;
        EXPECT_FALSE(Enabled(L"CheckAudioExcitation")) << c.what;
        EXPECT_THAT(Tab().GetMembers(), IsEmpty());
        return;
    }
    ASSERT_EQ(Fakes().qem.Count("UpdateAudMix"), 1u) << c.what;
    const auto info = Fakes().qem.Last("UpdateAudMix").Arg<TConfAuxMixInfo>(0);
    EXPECT_EQ(info.m_bStart, 1u);
    EXPECT_EQ(Ids(info), c.sent) << c.what;
    ASSERT_EQ(Tab().GetMembers().size(), 1u);
    // The single opening member is marked as speaker even when it was chosen through the chair's
    // name.
    EXPECT_TRUE(Tab().GetMembers()[0].m_bSpeaker);
    EXPECT_THAT(BoxTexts(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Table, AudMixFirstMemberTest,
                         ::testing::Values(TFirstCase{"the speaker", 4, "R2", {4}},
                                           TFirstCase{"the chair's room", 0xFFFF, "R2", {2}},
                                           TFirstCase{"no chair", 0xFFFF, "", {}},
                                           TFirstCase{"a chair no room has", 0xFFFF, "Far", {}}),
                         zel_test::NameBy(&TFirstCase::what));

TEST_F(AudMixSpeakerTest, AlreadyStartedSendsNothing) {
    Members(2, true);
    // Clearing the box silently makes the next Select a real change from off to on while the
    // conference is still running. The final count of zero covers both steps.
    m_bench.SelectSilently(kPanel, L"CheckStartDicsuss", false);
    m_bench.Select(kPanel, L"CheckStartDicsuss", true);
    EXPECT_EQ(Fakes().qem.Count("UpdateAudMix"), 0u);
}

TEST_F(AudMixSpeakerTest, StopSendsTheTerminalsListBackUnchanged) {
    // The ids are deliberately out of order, so a list that was sorted or rebuilt on the way would
    // fail the comparison below.
    SetConf(2, Rooms(5), {3, 1, 5}, true, true);
    Notice();
    m_bench.Select(kPanel, L"CheckStartDicsuss", false);
    ASSERT_EQ(Fakes().qem.Count("UpdateAudMix"), 1u);
    const auto info = Fakes().qem.Last("UpdateAudMix").Arg<TConfAuxMixInfo>(0);
    EXPECT_EQ(info.m_wConfID, 7);
    EXPECT_EQ(info.m_bStart, 0u);
    EXPECT_EQ(info.m_bVacOn, 0u);
    // A byte comparison covers the whole list structure, including entries beyond the three in
    // use.
    EXPECT_EQ(std::memcmp(&info.m_atAuxMixList, &m_conf.m_tAuxMixList, sizeof info.m_atAuxMixList),
              0);
    EXPECT_EQ(static_cast<uint32_t>(info.m_emRet), 1000u);
    EXPECT_FALSE(Enabled(L"CheckAudioExcitation"));
    EXPECT_THAT(m_log, IsEmpty());
}

TEST_F(AudMixSpeakerTest, RefusedStopIsLoggedAndTheBoxCheckedAgain) {
    Members(2, true);
    Fakes().qem.Set("UpdateAudMix", uint16_t{5});
    m_bench.Select(kPanel, L"CheckStartDicsuss", false);
    EXPECT_THAT(m_log, ElementsAre(L"会议讨论操作失败"));
    EXPECT_TRUE(Selected(L"CheckStartDicsuss"));
    EXPECT_EQ(Fakes().qem.Count("UpdateAudMix"), 1u);  // the silent check sent nothing more
}

TEST_F(AudMixSpeakerTest, StartRefusalTexts) {
    const std::pair<int, const wchar_t*> table[] = {
        {1, L"合成资源不足，开启讨论失败"},
        {2, L"混音资源不足，开启讨论失败"},
        {3, L"适配资源不足，开启讨论失败"},
        {4, L"开启讨论失败"},
        {5, L"当前为会议点名模式，开启讨论失败"},
        {6, L"当前为会议混音模式，开启讨论失败"},
        {1000, L"开启讨论失败"},
    };
    // The log is emptied each round so that exactly one text is expected per code. Codes 4 and
    // 1000 share the general text.
    for (const auto& [ret, text] : table) {
        m_log.clear();
        m_bench.Post(UI_START_AUD_MIX_IND, static_cast<win32::WPARAM>(ret), 0);
        EXPECT_THAT(m_log, ElementsAre(text)) << ret;
    }
}

// ---- voice activation --------------------------------------------------------------------------

TEST_F(AudMixSpeakerTest, VoiceActivationIsSentAndARefusalUnchecks) {
    Members(2, true);
    m_bench.Select(kPanel, L"CheckAudioExcitation", true);
    ASSERT_EQ(Fakes().qem.Count("SetAudMixVac"), 1u);
    const auto call = Fakes().qem.Last("SetAudMixVac");
    EXPECT_EQ(call.Arg<uint16_t>(0), 7);
    EXPECT_EQ(call.Arg<uint32_t>(1), 1u);
    EXPECT_EQ(call.Arg<uint16_t>(2), 0xFFFF);
    // The first switch left the box ticked. Unticking it silently lets the next Select count as a
    // new request without sending one for the untick.
    m_bench.SelectSilently(kPanel, L"CheckAudioExcitation", false);
    Fakes().qem.Set("SetAudMixVac", uint16_t{5});
    m_bench.Select(kPanel, L"CheckAudioExcitation", true);
    EXPECT_THAT(m_log, ElementsAre(L"语音激励设置失败"));
    EXPECT_FALSE(Selected(L"CheckAudioExcitation"));
    // The state the terminal reports already: nothing sent.
    m_bench.Select(kPanel, L"CheckAudioExcitation", false);
    // The two calls are the accepted one and the refused one; a refused request is still recorded.
    EXPECT_EQ(Fakes().qem.Count("SetAudMixVac"), 2u);
}

struct TVacCase {
    const char* what;
    int callType;
    bool afterConnect;
    std::vector<bool> logged;  // for three failures in a row
};

class AudMixVacResultTest : public AudMixFixture, public ::testing::WithParamInterface<TVacCase> {};

// After a connect in a multipoint conference the first failure is swallowed and the box stays as
// it is. The second is logged and flips the box, and the third flips it back. In the other two
// cases the first failure already counts.
TEST_P(AudMixVacResultTest, FailuresAreLoggedAndFlipTheBox) {
    const TVacCase& c = GetParam();
    SetConf(c.callType, Rooms(2), {1, 2}, true, true);
    Notice();
    if (c.afterConnect) m_bench.Post(UI_CONNECT_RSP, 1, 0);
    // This success comes before the failures, so the first case also shows that it does not use up
    // the one silent failure.
    m_bench.Post(UI_AUD_MIX_VAC_OPR_IND, 0, 3);  // a success: nothing
    EXPECT_THAT(m_log, IsEmpty());
    // The starting state is read from the page, and the loop then tracks the expected state from
    // failure to failure.
    bool box = Selected(L"CheckAudioExcitation");
    for (size_t i = 0; i < c.logged.size(); ++i) {
        m_log.clear();
        m_bench.Post(UI_AUD_MIX_VAC_OPR_IND, 0, 0xFFFF);
        if (c.logged[i]) {
            EXPECT_THAT(m_log, ElementsAre(L"语音激励设置失败")) << c.what << " " << i;
            box = !box;
        } else {
            EXPECT_THAT(m_log, IsEmpty()) << c.what << " " << i;
        }
        EXPECT_EQ(Selected(L"CheckAudioExcitation"), box) << c.what << " " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, AudMixVacResultTest,
    ::testing::Values(TVacCase{"multipoint after a connect", 2, true, {false, true, true}},
                      TVacCase{"multipoint", 2, false, {true, true, true}},
                      TVacCase{"point-to-point after a connect", 1, true, {true, true, true}}),
    zel_test::NameBy(&TVacCase::what));

// ---- speaker -----------------------------------------------------------------------------------

TEST_F(AudMixSpeakerTest, SpeakerButtonAppointsTheMemberOfItsRow) {
    SetConf(2, Rooms(8), {1, 2, 3, 4, 5, 6, 7, 8}, true, false, 2);
    Notice();
    m_bench.Click(kPanel, L"btnListRight");
    // A page holds six members, so row 1 of page 1 is index 6 + 1 = 7 in the list, which is id 8.
    TapInRow(1, 1, L"btnSpeaker");
    ASSERT_EQ(Fakes().qem.Count("ApplySpeaker"), 1u);
    const auto ep = Fakes().qem.Last("ApplySpeaker").Arg<TConfEpID>(0);
    EXPECT_EQ(ep.m_wConfID, 7);
    EXPECT_EQ(ep.m_wEpID, 8);
    // The speaker's own row does nothing.
    m_bench.Click(kPanel, L"btnListLeft");
    TapInRow(0, 1, L"btnSpeaker");
    EXPECT_EQ(Fakes().qem.Count("ApplySpeaker"), 1u);
}

TEST_F(AudMixSpeakerTest, SpeakerNoticeMovesTheImages) {
    const std::wstring appoint = std::wstring(kAppointNormalImage) + L"|" + kAppointSelectImage;
    const std::wstring cancel = std::wstring(kCancelNormalImage) + L"|" + kCancelSelectImage;
    SetConf(2, Rooms(8), {1, 2, 3, 4, 5, 6, 7, 8}, true, false, 2);
    Notice();
    EXPECT_EQ(SpeakerImages(0, 1), cancel);
    // The new speaker's id travels in the second parameter. Id 8 is on the second page, so both
    // pages must be redrawn: row 1 of the first loses the cancel images and row 1 of the second
    // gains them.
    m_bench.Post(UI_SPEAKER_NTY, 0, 8);
    EXPECT_EQ(SpeakerImages(0, 1), appoint);
    EXPECT_EQ(SpeakerImages(1, 1), cancel);
    EXPECT_FALSE(Tab().GetMembers()[1].m_bSpeaker);
    EXPECT_TRUE(Tab().GetMembers()[7].m_bSpeaker);
    // An id no member holds: the former speaker is marked back.
    m_bench.Post(UI_SPEAKER_NTY, 0, 99);
    EXPECT_EQ(SpeakerImages(1, 1), appoint);
    for (const TDiscussMember& m : Tab().GetMembers()) EXPECT_FALSE(m.m_bSpeaker);
}

// Only code 3 during a roll call gets the detailed text. Code 3 without one, or code 1 with one,
// gives the general failure, and code 0 logs nothing.
TEST_F(AudMixSpeakerTest, SpeakerResultTexts) {
    TWqConfRollCallInfo roll{};
    const struct {
        int ret;
        bool rollCall;
        std::vector<std::wstring> log;
    } table[] = {
        {0, true, {}},
        {1, true, {L"发言人设置失败"}},
        {3, false, {L"发言人设置失败"}},
        {3, true, {L"发言人设置失败：模式错误，点名模式，发言人不能切换成功"}},
    };
    for (const auto& c : table) {
        roll.m_bStart = c.rollCall ? 1 : 0;
        // The roll call state has to be in place before the result is posted, because it decides
        // the text.
        Fakes().conf.Set("GetRollCallInfo", roll);
        m_log.clear();
        m_bench.Post(UI_SPEAKER_IND, 0, c.ret);
        EXPECT_EQ(m_log, c.log) << c.ret;
    }
}

// ---- shortcut ----------------------------------------------------------------------------------

TEST_F(AudMixSpeakerTest, ShortcutPostsTheDiscussionItem) {
    // Posts made during set-up are dropped so that only those caused by the two switches are
    // collected.
    m_bench.ClearPosts();
    m_bench.Select(kPanel, L"CheckConfDiscussShortCut", true);
    m_bench.Select(kPanel, L"CheckConfDiscussShortCut", false);
    std::vector<std::pair<int, int>> posts;
    for (const pagebench::TPost& p : m_bench.Posts())
        if (p.msg == UI_SHORTCUT_NTY)
            posts.emplace_back(static_cast<int>(p.wParam), static_cast<int>(p.lParam));
    // Both posts carry the same first value, 10; the second value follows the tick, 1 for on and 0
    // for off.
    EXPECT_THAT(posts, ElementsAre(std::make_pair(10, 1), std::make_pair(10, 0)));
}

}  // namespace
}  // namespace audmix_test
