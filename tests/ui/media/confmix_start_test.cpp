// The audio-mix tab's start and stop, member removal and member requests on the page test bench,
// and the lines that the server's refusals and the terminal's results leave in the message log.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/common/param_name.h"
#include "tests/ui/media/confmix_fixture.h"

namespace confmix_test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Works for each mix request checked here because start, end and member removal all carry a
// TUrlConfMtId as argument 0. Arg's type has to match the recorded argument, so a request with
// another first argument needs its own reader.
std::string ConfIdOf(const pagebench::TFakeCall& call) {
    return std::string(QvxFieldText(call.Arg<TUrlConfMtId>(0).achConfId));
}

// ---- start and stop
// ---------------------------------------------------------------------------------

TEST_F(ConfMixFixture, AClickWhileTheServerRunsAMixOnlyEndsIt) {
    SetMts(FourMts());
    CustomList({"mt-a"});
    // The tab stands on the custom option with a member listed, so it has all it needs for a
    // custom start. That makes the check below meaningful: the server's mode decides what the
    // click does, not the tab's option.
    ASSERT_TRUE(Selected(L"OpManMix"));
    // The server runs a smart mix; the tab has not heard of it yet.
    SetServerMix(Mix(1, {}));
    ASSERT_TRUE(m_bench.Click(kPanel, L"BtnConfMixStart"));
    EXPECT_THAT(MixRequests(), ElementsAre("EndConfMix"));
    const pagebench::TFakeCall end = Fakes().serverConf.Last("EndConfMix");
    EXPECT_EQ(ConfIdOf(end), kConfE164);
    // The end request addresses the whole conference, so its endpoint id stays empty.
    EXPECT_EQ(QvxFieldText(end.Arg<TUrlConfMtId>(0).achMtId), "");
    // The shortcut bar's switch does the same.
    m_bench.Post(UI_SHORTCUT_CONF_MIX, 0, 0);
    // Recorded requests add up over the test, hence two entries. The fake server's mode is still 1
    // after the first end, since nothing here changes it, so the second switch is an end as well.
    EXPECT_THAT(MixRequests(), ElementsAre("EndConfMix", "EndConfMix"));
    EXPECT_THAT(BoxTexts(), IsEmpty());
}

// A smart start passes the server client's cached slots through and changes only the mode: Mix(0,
// {"mt-old"}) goes out as mode 1 with one member, "mt-old". A custom start, tested below, has to
// overwrite those slots instead.
TEST_F(ConfMixFixture, SmartStartSendsTheCachedSlots) {
    SetServerMix(Mix(0, {"mt-old"}));
    // Nothing in this test picks an option, so this also pins smart mixing as the tab's initial
    // choice.
    ASSERT_TRUE(Selected(L"OpAutoMix"));
    ASSERT_TRUE(m_bench.Click(kPanel, L"BtnConfMixStart"));
    ASSERT_THAT(MixRequests(), ElementsAre("StartConfMix"));
    const pagebench::TFakeCall start = Fakes().serverConf.Last("StartConfMix");
    EXPECT_EQ(ConfIdOf(start), kConfE164);
    const TUrlMixInfo sent = start.Arg<TUrlMixInfo>(1);
    EXPECT_EQ(sent.wMode, 1);
    EXPECT_EQ(sent.wMemberNum, 1);
    EXPECT_THAT(Slots(sent, 1), ElementsAre("mt-old"));
}

TEST_F(ConfMixFixture, NoStartOutsideAConference) {
    InConf(false);
    ASSERT_TRUE(m_bench.Click(kPanel, L"BtnConfMixStart"));
    m_bench.Post(UI_SHORTCUT_CONF_MIX, 0, 0);
    EXPECT_THAT(MixRequests(), IsEmpty());
}

// One custom start: the state before the click and its outcome. A row expects either a box or a
// sent record; with a box set, the test returns before it looks at slots.
struct TCustomCase {
    const char* what;
    std::vector<std::string> list;  // the custom list before the start
    uint16_t vadState;
    // The interval alone must not block a start: state 0 with interval 5 is sent, while state 1
    // with interval 0 is refused.
    uint16_t vadInterval;
    // A speaker missing from the list is put in front of it: mt-d with {mt-a, mt-b} gives {mt-d,
    // mt-a, mt-b}. One already listed keeps its place, and an empty id adds nobody.
    const char* speaker;
    std::vector<std::string> cached;  // the server client's cached slots
    const wchar_t* box;               // the refusal shown, or null: the record sent
    std::vector<std::string> slots;   // the slots sent (then empty up to 192)
};

class ConfMixCustomStartTest : public ConfMixFixture,
                               public ::testing::WithParamInterface<TCustomCase> {};

TEST_P(ConfMixCustomStartTest, CustomStart) {
    const TCustomCase& c = GetParam();
    SetMts(FourMts());
    if (!c.list.empty()) CustomList(c.list);
    // Needed for the row with the empty list, where CustomList is skipped and the tab would
    // otherwise still be on smart mixing.
    ASSERT_TRUE(m_bench.Select(kPanel, L"OpManMix", true));
    SetVad(c.vadState, c.vadInterval);
    SetSpeaker(c.speaker);
    // Mode 0 makes the click a start; a running mode would turn it into an end request. The cached
    // members stay behind in the client's record, ready to leak into the one sent.
    SetServerMix(Mix(0, c.cached));
    ASSERT_TRUE(m_bench.Click(kPanel, L"BtnConfMixStart"));
    // A refusal has to stop the start completely: exactly one box and no request.
    if (c.box != nullptr) {
        EXPECT_THAT(BoxTexts(), ElementsAre(c.box)) << c.what;
        EXPECT_THAT(MixRequests(), IsEmpty()) << c.what;
        return;
    }
    EXPECT_THAT(BoxTexts(), IsEmpty()) << c.what;
    ASSERT_THAT(MixRequests(), ElementsAre("StartConfMix")) << c.what;
    const TUrlMixInfo sent = Fakes().serverConf.Last("StartConfMix").Arg<TUrlMixInfo>(1);
    EXPECT_EQ(sent.wMode, 2) << c.what;
    EXPECT_EQ(sent.wMemberNum, c.slots.size()) << c.what;
    std::vector<std::string> want = c.slots;
    // Padding with empty ids makes the comparison cover all 192 slots, not just the counted ones.
    // With mt-x1 to mt-x3 cached and {mt-b} sent, slot 0 is overwritten anyway; only the check of
    // slots 1 and 2 shows that mt-x2 and mt-x3 were cleared.
    want.resize(URL_MAX_MEMBERS);
    EXPECT_THAT(Slots(sent, URL_MAX_MEMBERS), ElementsAreArray(want)) << c.what;
    // The list shown is the list sent.
    EXPECT_THAT(Tab().GetMixMembers(), ElementsAreArray(c.slots)) << c.what;
}

// The test names are built from the what texts, and gtest needs them unique within a suite, so a
// new row needs its own wording.
INSTANTIATE_TEST_SUITE_P(
    Table, ConfMixCustomStartTest,
    ::testing::Values(
        TCustomCase{"empty list", {}, 0, 0, "", {}, L"定制混音时混音列表不能为空", {}},
        TCustomCase{"voice activation on",
                    {"mt-a"},
                    1,
                    0,
                    "",
                    {},
                    L"无法同时开启定制混音功能和语音激励功能",
                    {}},
        TCustomCase{
            "an interval with voice activation off", {"mt-a"}, 0, 5, "", {}, nullptr, {"mt-a"}},
        TCustomCase{"the speaker put first",
                    {"mt-a", "mt-b"},
                    0,
                    0,
                    "mt-d",
                    {},
                    nullptr,
                    {"mt-d", "mt-a", "mt-b"}},
        TCustomCase{"the speaker already a member",
                    {"mt-a", "mt-d"},
                    0,
                    0,
                    "mt-d",
                    {},
                    nullptr,
                    {"mt-a", "mt-d"}},
        TCustomCase{"stale cached members cleared",
                    {"mt-b"},
                    0,
                    0,
                    "",
                    {"mt-x1", "mt-x2", "mt-x3"},
                    nullptr,
                    {"mt-b"}}),
    zel_test::NameBy(&TCustomCase::what));

// The drawn list has to follow the inserted speaker too: Alpha, alone in the list before the
// click, moves to number 2. Rows show number and alias, whereas the requests carry ids.
TEST_F(ConfMixFixture, TheSpeakerPutFirstIsDrawnFirst) {
    SetMts(FourMts());
    CustomList({"mt-a"});
    SetSpeaker("mt-d");
    ASSERT_TRUE(m_bench.Click(kPanel, L"BtnConfMixStart"));
    EXPECT_THAT(Rows(), ElementsAre(L"1 Delta", L"2 Alpha"));
}

// ---- removal
// ----------------------------------------------------------------------------------------

struct TRemoveCase {
    const char* what;
    std::vector<std::string> list;
    uint16_t running;  // the server's mix mode
    int pick;          // the row picked, -1 none
    // Answers to the boxes in order. An empty script counts as yes: the rows that leave it empty
    // still get past the question, and only {false} declines it.
    std::vector<bool> answers;
    std::vector<std::wstring> boxes;
    std::vector<std::string> members;  // the custom list after
    // With a mix running, the member leaves the tab's list and is also asked off the server, so
    // both members and removed change. With no mix, only members does.
    std::vector<std::string> removed;  // the removal request sent, empty: none
};

class ConfMixRemoveTest : public ConfMixFixture,
                          public ::testing::WithParamInterface<TRemoveCase> {};

TEST_P(ConfMixRemoveTest, Remove) {
    const TRemoveCase& c = GetParam();
    SetMts(FourMts());
    CustomList(c.list);
    // The speaker is mt-d in every row, so it matters only where mt-d is picked: refused while a
    // mix runs, removed freely when none does.
    SetSpeaker("mt-d");
    if (c.pick >= 0) Pick(c.pick);
    SetServerMix(Mix(c.running, c.list));
    m_bench.ScriptBoxAnswers(c.answers);
    ASSERT_TRUE(m_bench.Click(kPanel, L"BtnDelMix"));
    EXPECT_THAT(BoxTexts(), ElementsAreArray(c.boxes)) << c.what;
    EXPECT_THAT(Tab().GetMixMembers(), ElementsAreArray(c.members)) << c.what;
    if (c.removed.empty()) {
        EXPECT_THAT(MixRequests(), IsEmpty()) << c.what;
    } else {
        ASSERT_THAT(MixRequests(), ElementsAre("DelConfMixMembers")) << c.what;
        const pagebench::TFakeCall del = Fakes().serverConf.Last("DelConfMixMembers");
        EXPECT_EQ(ConfIdOf(del), kConfE164);
        EXPECT_THAT(del.Arg<std::vector<std::string>>(1), ElementsAreArray(c.removed)) << c.what;
    }
}

// The rows also fix the order of the checks. A missing pick and the last member of a running mix
// are refused without a question; the speaker is refused only after the question is accepted.
// Example: {mt-a, mt-b, mt-d} with row 1 picked in mode 2 sends {mt-b} and leaves {mt-a, mt-d}.
INSTANTIATE_TEST_SUITE_P(Table, ConfMixRemoveTest,
                         ::testing::Values(TRemoveCase{"nothing picked",
                                                       {"mt-a", "mt-b"},
                                                       2,
                                                       -1,
                                                       {},
                                                       {L"请先选择要删除的会场"},
                                                       {"mt-a", "mt-b"},
                                                       {}},
                                           TRemoveCase{"the only member of a running mix",
                                                       {"mt-a"},
                                                       2,
                                                       0,
                                                       {},
                                                       {L"定制混音的混音列表不能为空"},
                                                       {"mt-a"},
                                                       {}},
                                           TRemoveCase{"question refused",
                                                       {"mt-a", "mt-b"},
                                                       0,
                                                       1,
                                                       {false},
                                                       {L"是否删除此会场"},
                                                       {"mt-a", "mt-b"},
                                                       {}},
                                           TRemoveCase{"the speaker of a running mix",
                                                       {"mt-a", "mt-d"},
                                                       2,
                                                       1,
                                                       {},
                                                       {L"是否删除此会场", L"发言会场必须参加混音"},
                                                       {"mt-a", "mt-d"},
                                                       {}},
                                           TRemoveCase{"a member of a running mix",
                                                       {"mt-a", "mt-b", "mt-d"},
                                                       2,
                                                       1,
                                                       {},
                                                       {L"是否删除此会场"},
                                                       {"mt-a", "mt-d"},
                                                       {"mt-b"}},
                                           TRemoveCase{"no mix: local only",
                                                       {"mt-a", "mt-b", "mt-d"},
                                                       0,
                                                       2,
                                                       {},
                                                       {L"是否删除此会场"},
                                                       {"mt-a", "mt-b"},
                                                       {}}),
                         zel_test::NameBy(&TRemoveCase::what));

// With no mix running there is no server reply to wait for, so the click itself must redraw. The
// remaining rows are renumbered from 1, and the cleared pick disables the delete button again.
TEST_F(ConfMixFixture, LocalRemovalRedrawsAtOnce) {
    SetMts(FourMts());
    CustomList({"mt-a", "mt-b", "mt-d"});
    Pick(0);
    ASSERT_TRUE(m_bench.Click(kPanel, L"BtnDelMix"));
    EXPECT_THAT(Rows(), ElementsAre(L"1 Bravo", L"2 Delta"));
    EXPECT_THAT(Tab().GetMixSel(), IsEmpty());
    EXPECT_FALSE(Enabled(L"BtnDelMix"));
}

TEST_F(ConfMixFixture, AMemberWhoseEndpointLeftIsNotAskedFor) {
    SetMts(FourMts());
    CustomList({"mt-a", "mt-b"});
    Pick(1);
    // The endpoints fetched again (a search emptied) without Bravo; the pick stays.
    SetMts({FourMts()[0], FourMts()[3]}, false);
    ASSERT_TRUE(m_bench.SetText(kPanel, L"EdtMixSearch", L"x"));
    ASSERT_TRUE(m_bench.SetText(kPanel, L"EdtMixSearch", L""));
    // Guards the test's point: had the refetch dropped the pick, the click would send nothing for
    // the plain reason that nothing was picked.
    ASSERT_THAT(Tab().GetMixSel(), ElementsAre("mt-b"));
    // Mode 2 with two members rules out the other ways to send nothing, the local-only removal and
    // the refusal to remove the only member.
    SetServerMix(Mix(2, {"mt-a", "mt-b"}));
    ASSERT_TRUE(m_bench.Click(kPanel, L"BtnDelMix"));
    EXPECT_THAT(MixRequests(), IsEmpty());
    // The stale pick is dropped even though no request went out.
    EXPECT_THAT(Tab().GetMixSel(), IsEmpty());
}

// ---- results
// ------------------------------------------------------------------------------------------

struct TLogCase {
    uint32_t msg;
    long wParam;
    long lParam;
    const wchar_t* line;  // null: nothing logged
};

class ConfMixResultTest : public ConfMixFixture, public ::testing::WithParamInterface<TLogCase> {};

// The matcher takes the whole log, so a second line fails the test just as a wrong one does.
TEST_P(ConfMixResultTest, OneLineOrNone) {
    const TLogCase& c = GetParam();
    m_bench.Post(c.msg, static_cast<DuiLib::WPARAM>(c.wParam),
                 static_cast<DuiLib::LPARAM>(c.lParam));
    if (c.line == nullptr) {
        EXPECT_THAT(m_log, IsEmpty());
    } else {
        EXPECT_THAT(m_log, ElementsAre(c.line));
    }
}

// For the start response, wParam selects the operation (0 start, 1 add, 2 delete) and lParam is
// the error code. Code 20317 gets its own reason only for a start; an add logs its general line,
// and wParam 3 logs nothing. For the mix indication lParam selects the line, and the unknown code
// 999 stays silent.
INSTANTIATE_TEST_SUITE_P(
    Table, ConfMixResultTest,
    ::testing::Values(TLogCase{UI_START_CONF_MIX_RSP, 0, 20317,
                               L"开启会议混音失败:语音激励与定制混音不能同时进行"},
                      TLogCase{UI_START_CONF_MIX_RSP, 0, 20001, L"开启会议混音失败"},
                      TLogCase{UI_START_CONF_MIX_RSP, 1, 20317, L"添加混音成员失败"},
                      TLogCase{UI_START_CONF_MIX_RSP, 2, 5, L"删除混音成员失败"},
                      TLogCase{UI_START_CONF_MIX_RSP, 3, 20317, nullptr},
                      TLogCase{UI_CONF_MIX_IND, 1, 101, L"混音操作失败:无效会场"},
                      TLogCase{UI_CONF_MIX_IND, 1, 104, L"资源不足，开启混音失败"},
                      TLogCase{UI_CONF_MIX_IND, 2, 204,
                               L"混音操作失败:开启混音，没有权限，操作无效, 上级qal和主席才能操作"},
                      TLogCase{UI_CONF_MIX_IND, 1, 300, L"混音操作失败:系统异常，请检查"},
                      TLogCase{UI_CONF_MIX_IND, 1, 999, nullptr}),
    [](const ::testing::TestParamInfo<TLogCase>& info) {
        // The id's name may be null, and CaseName needs a string. Both parameters go into the name
        // because ids and codes repeat: 20317 occurs with wParam 0, 1 and 3.
        const char* id = GetUiMsgIdName(info.param.msg);
        return zel_test::CaseName(id != nullptr ? id : "unknown") + "_w" +
               std::to_string(info.param.wParam) + "_l" + std::to_string(info.param.lParam);
    });

struct TFixCase {
    const char* what;
    // The count the terminal reports, which may be smaller than the codes given or larger than the
    // record's 64 entries.
    uint16_t num;
    std::vector<int> codes;
    const wchar_t* line;
};

class ConfMixFixTest : public ConfMixFixture, public ::testing::WithParamInterface<TFixCase> {};

TEST_P(ConfMixFixTest, TheLastFailingCodeGivesTheLine) {
    const TFixCase& c = GetParam();
    TWqAudMixListCmdRes res;
    res.m_tList.m_wNum = c.num;
    // Fills all 64 entries, with 0 for success past the given codes, so no leftover value can pass
    // for a failure.
    for (size_t i = 0; i < 64; ++i)
        res.m_aemRes[i] = static_cast<EmAudMixRes>(i < c.codes.size() ? c.codes[i] : 0);
    // Has to be set before the post: the message carries no data, and the result is read through
    // GetAudMixList.
    Fakes().conf.Set("GetAudMixList", res);
    m_bench.Post(UI_MIX_FIX_IND, 0, 0);
    if (c.line == nullptr) {
        EXPECT_THAT(m_log, IsEmpty()) << c.what;
    } else {
        EXPECT_THAT(m_log, ElementsAre(c.line)) << c.what;
    }
}

// For {101, 999} the last failure is 999, which has no text of its own and gives the general line;
// reversed, 101 names its reason. With count 1, the 205 at index 1 is ignored. Count 60000 must be
// held to the 64 entries, where 206 at index 2 is the last failure.
INSTANTIATE_TEST_SUITE_P(
    Table, ConfMixFixTest,
    ::testing::Values(TFixCase{"101 then 999", 2, {101, 999}, L"混音列表操作部分失败"},
                      TFixCase{"999 then 101", 2, {999, 101}, L"混音列表更新部分失败:无效会场"},
                      TFixCase{"all succeeded", 3, {0, 0, 0}, nullptr},
                      TFixCase{"a failure past the count", 1, {0, 205}, nullptr},
                      TFixCase{"a count past the record's 64",
                               60000,
                               {0, 0, 206},
                               L"点名已开启，开启混音失败，请关闭点名"}),
    zel_test::NameBy(&TFixCase::what));

}  // namespace
}  // namespace confmix_test
