// The conference control panel's switches on the page test bench: the server's voice
// activation and its interval (the custom-mix refusal, the shortcut bar's toggle, the chair
// rule), the room's seat voice activation and speaker seats, picture-in-picture, the shortcut
// check boxes and the bar's quiet all and mute all.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "duilib/ButtonUI.h"
#include "duilib/ComboUI.h"
#include "duilib/LabelUI.h"
#include "tests/ui/conference/confctrl_panel_fixture.h"

namespace confctrl_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Drives the control panel on a page bench: a test loads the fakes with answers, then selects a
// box or posts a UI message, and then reads back the calls, message boxes, log lines and control
// states. SetUp records AddMsg and brings up the voice-activation tab, so the tests start from the
// same page. Select lets the panel react to the change, while SelectSilently only puts a box into
// its starting state, which is why the silent call comes before the step under test. Calls, boxes
// and posts pile up within a test, so the loops clear them or note a count first.
class SwitchesTest : public PanelFixture {
protected:
    void SetUp() override {
        PanelFixture::SetUp();
        // Each recorded call reads back from LinkCalls as one string, the name followed by its
        // arguments, such as "AddMsg 开启语音激励失败 false".
        m_bench.RecordLink(&TPageLinks::AddMsg, L"AddMsg");
        // The operator is on the voice-activation tab (a hidden combo's items cannot be
        // selected).
        m_bench.Select(kPanel, L"mixmotive", true);
    }
    DuiLib::CComboUI* Voice() {
        // GetInterface returns an untyped pointer, so the cast is right only while the name passed
        // to it matches the class.
        return static_cast<DuiLib::CComboUI*>(
            m_bench.Find(kPanel, L"ComboVoice")->GetInterface(L"Combo"));
    }
    void Mix(uint16_t mode) {
        // The other fields stay zero. Mode 2 is the one that blocks voice activation in these
        // tests, and mode 0 lets it through.
        TUrlMixInfo mix{};
        mix.wMode = mode;
        Fakes().serverConf.Set("GetMixInfo", mix);
    }
    void Vad(uint16_t state, uint16_t interval) {
        // This changes only what the server answers; the panel shows it once something makes it
        // ask, such as UI_FRESH_CONF_VAD_NTY.
        Fakes().serverConf.Set("GetVadState", TUrlVadInfo{state, interval});
    }
    // The voice-activation requests sent: (state, interval).
    std::vector<std::pair<int, int>> VadRequests() {
        std::vector<std::pair<int, int>> out;
        for (const auto& c : Fakes().serverConf.CallsOf("ChangeConfVadInfo")) {
            // Checking the conference id here covers every test that reads requests through this
            // helper.
            EXPECT_STREQ(c.Arg<TUrlConfMtId>(0).achConfId, kConfE164);
            // The values are widened to int so that they compare with plain pairs such as (1, 30).
            out.emplace_back(c.Arg<uint16_t>(1), c.Arg<uint16_t>(2));
        }
        return out;
    }
};

TEST_F(SwitchesTest, CustomMixRefusesVoiceActivationSilently) {
    // With the rights given, the refusal below can only come from the mix mode and not from the
    // chair rule.
    GiveRights();
    Mix(2);
    m_bench.Select(kPanel, L"CheckVoiceArouse", true);
    EXPECT_THAT(BoxTexts(), ElementsAre(L"您无法同时开启定制混音功能和语音激励功能"));
    EXPECT_FALSE(m_bench.Boxes().back().bShowCancel);
    // Select ticked the box, so the panel itself has to take the tick back after refusing.
    EXPECT_FALSE(Selected(L"CheckVoiceArouse"));
    EXPECT_EQ(Fakes().serverConf.Count("ChangeConfVadInfo"), 0u);
}

TEST_F(SwitchesTest, CheckBoxSendsTheComboInterval) {
    GiveRights();
    Mix(0);
    struct TCase {
        int item;
        uint16_t interval;
    };
    // No selection: 5 s on the box's path.
    for (const TCase& c : std::vector<TCase>{{0, 5}, {1, 15}, {2, 30}, {3, 60}, {-1, 5}}) {
        SCOPED_TRACE(c.item);
        // The item is chosen before the calls are cleared, so nothing the combo might send counts
        // as the box's request.
        Voice()->SelectItem(c.item);
        Fakes().serverConf.ClearCalls();
        // The box starts unticked, so that ticking it is a real change. Item 2, for example, gives
        // (1, 30) on ticking and (0, 30) on unticking.
        m_bench.SelectSilently(kPanel, L"CheckVoiceArouse", false);
        m_bench.Select(kPanel, L"CheckVoiceArouse", true);
        EXPECT_THAT(VadRequests(), ElementsAre(std::make_pair(1, int{c.interval})));
        Fakes().serverConf.ClearCalls();
        m_bench.Select(kPanel, L"CheckVoiceArouse", false);
        // Switching off carries the interval as well, not just the state.
        EXPECT_THAT(VadRequests(), ElementsAre(std::make_pair(0, int{c.interval})));
    }
}

TEST_F(SwitchesTest, ShortCutTogglesAgainstTheBoxWith30sWithoutSelection) {
    GiveRights();
    // With nothing selected the shortcut sends 30, where the check box's own path sends 5.
    Voice()->SelectItem(-1);
    m_bench.SelectSilently(kPanel, L"CheckVoiceArouse", false);
    m_bench.Post(UI_SHORTCUT_VOICE_ACT);
    // The box is ticked by hand because the shortcut does not move it. The second post then finds
    // it on and asks for off: (0, 5), with the 5 coming from item 0.
    m_bench.SelectSilently(kPanel, L"CheckVoiceArouse", true);
    Voice()->SelectItem(0);
    m_bench.Post(UI_SHORTCUT_VOICE_ACT);
    EXPECT_THAT(VadRequests(), ElementsAre(std::make_pair(1, 30), std::make_pair(0, 5)));
    // The box itself waits for the server's state.
    EXPECT_TRUE(Selected(L"CheckVoiceArouse"));
}

TEST_F(SwitchesTest, WholeConferenceActsNeedTheChairInAMultipointConference) {
    // Another terminal holds the chair, so the panel has no rights over the whole conference.
    ChairIs(Mt({"901", "Other", 1, "127.0.1.9"}));
    Mix(0);
    Vad(0, 15);
    // One room is listed, so quiet all and mute all cannot stop merely because the room list is
    // empty.
    InConf(2, {TDovInfo{}});
    m_bench.Select(kPanel, L"CheckVoiceArouse", true);
    m_bench.Post(UI_SHORTCUT_VOICE_ACT);
    m_bench.Post(UI_SHORTCUT_QUIET_ALL);
    m_bench.Post(UI_SHORTCUT_MUTE_ALL);
    EXPECT_EQ(Fakes().serverConf.Count("ChangeConfVadInfo"), 0u);
    EXPECT_EQ(Fakes().qem.Count("SetConfQuiet"), 0u);
    EXPECT_EQ(Fakes().qem.Count("SetConfMute"), 0u);
    // The box goes back to the server's state.
    EXPECT_FALSE(Selected(L"CheckVoiceArouse"));
    // A point-to-point call has no chair: the room acts.
    InConf(1, {TDovInfo{}});
    m_bench.Post(UI_SHORTCUT_QUIET_ALL);
    // The calls were never cleared, so the count of 1 is this post alone, after the 0 checked
    // above.
    EXPECT_EQ(Fakes().qem.Count("SetConfQuiet"), 1u);
}

TEST_F(SwitchesTest, ServerStateSetsTheBoxAndTheCombo) {
    struct TCase {
        uint16_t state;
        uint16_t interval;
        int item;
    };
    // The combo starts on item 1, so the first case has to move it to item 0 to pass.
    Voice()->SelectItem(1);
    // The order matters: 45 matches none of the four intervals and follows 60, so a combo left
    // alone shows as item 3.
    for (const TCase& c :
         std::vector<TCase>{{1, 5, 0}, {0, 15, 1}, {1, 30, 2}, {0, 60, 3}, {1, 45, 3}}) {
        SCOPED_TRACE(c.interval);
        Vad(c.state, c.interval);
        m_bench.Post(UI_FRESH_CONF_VAD_NTY);
        EXPECT_EQ(Voice()->GetCurSel(), c.item);  // 45 leaves the combo as it was
        EXPECT_EQ(Selected(L"CheckVoiceArouse"), c.state != 0);
        // The interval can be picked only while voice activation is off; the combo is locked while
        // it is on.
        EXPECT_EQ(Enabled(L"ComboVoice"), c.state == 0);
    }
    Vad(0, 15);
    // A first parameter of 0 reports failure and 1 success, so of these two posts only the first
    // leaves a log line.
    m_bench.Post(UI_CHANGE_CONF_VAD_RSP, 0);
    m_bench.Post(UI_CHANGE_CONF_VAD_RSP, 1);
    EXPECT_THAT(m_bench.LinkCalls(), ElementsAre(L"AddMsg 开启语音激励失败 false"));
    EXPECT_EQ(Voice()->GetCurSel(), 1);
}

TEST_F(SwitchesTest, SeatVoiceActivation) {
    // The field used is the terminal's present state, result is what SetMixIsUsed answers, and
    // bChecked is the box afterwards. A conf of 0 means outside a conference.
    struct TCase {
        int conf;
        uint32_t used;
        bool bCheck;
        uint16_t result;
        bool bSent;
        const wchar_t* box;
        bool bChecked;
    };
    const std::vector<TCase> cases = {
        {2, 1, true, 0, false, nullptr, true},  // already on: nothing
        {0, 0, true, 0, false, L"不在会议中，不能开启", false},
        {2, 0, true, 27501, true, L"开启失败", false},
        {2, 0, true, 0, true, nullptr, true},
        {2, 1, false, 0, true, nullptr, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.conf << c.used << c.bCheck);
        InConf(c.conf);
        Fakes().conf.Set("IsMixUsed", c.used);
        Fakes().conf.Set("SetMixIsUsed", c.result);
        Fakes().conf.ClearCalls();
        // Boxes from earlier cases stay in the list, so each case compares with the count taken
        // here.
        const size_t boxes = m_bench.Boxes().size();
        // The box is first set to the opposite state, so that the Select below is always a change.
        m_bench.SelectSilently(kPanel, L"CheckSeatArouse", !c.bCheck);
        m_bench.Select(kPanel, L"CheckSeatArouse", c.bCheck);
        EXPECT_EQ(Fakes().conf.Count("SetMixIsUsed"), c.bSent ? 1u : 0u);
        if (c.bSent) {
            EXPECT_EQ(Fakes().conf.Last("SetMixIsUsed").Arg<uint32_t>(0), c.bCheck ? 1u : 0u);
        }
        if (c.box != nullptr) {
            ASSERT_EQ(m_bench.Boxes().size(), boxes + 1);
            EXPECT_EQ(m_bench.Boxes().back().strText, c.box);
        } else {
            EXPECT_EQ(m_bench.Boxes().size(), boxes);
        }
        // In the 27501 case the request goes out, the failure box appears and the tick is taken
        // back; with result 0 the box keeps the state asked for.
        EXPECT_EQ(Selected(L"CheckSeatArouse"), c.bChecked);
    }
    // The terminal's answer: a failure is logged and the box follows the terminal.
    Fakes().conf.Set("IsMixUsed", uint32_t{0});
    m_bench.SelectSilently(kPanel, L"CheckSeatArouse", true);
    // The first parameter tells switching on (1) from switching off (0), the second failure (0)
    // from success (1). So (1, 0) and (0, 0) log one line each, and (1, 1) logs nothing.
    m_bench.Post(UI_ZV_AUX_IND, 1, 0);
    m_bench.Post(UI_ZV_AUX_IND, 0, 0);
    Fakes().conf.Set("IsMixUsed", uint32_t{1});
    m_bench.Post(UI_ZV_AUX_IND, 1, 1);
    // The list is exact, so it also shows that the failed request in the table raised a message
    // box without logging.
    EXPECT_THAT(m_bench.LinkCalls(),
                ElementsAre(L"AddMsg 开启语音激励失败 false", L"AddMsg 关闭语音激励失败 false"));
    EXPECT_TRUE(Selected(L"CheckSeatArouse"));
}

TEST_F(SwitchesTest, SpeakerSeats) {
    struct TCase {
        // Values 0 to 2 name a seat counted from zero, while the buttons count from one: seat 1
        // lights button 2. With 255 all three are lit, with 240 none.
        uint8_t seat;
        const wchar_t* caseName;
        int lit;  // seat number lit, 0 none
    };
    const std::vector<TCase> cases = {{255, L"CaseSpkSeatAllSpk", 0},
                                      {240, L"caseSpkSeatAllNotSpk", 0},
                                      {0, L"caseSpkSeatAllNotSpk", 1},
                                      {1, L"caseSpkSeatAllNotSpk", 2},
                                      {2, L"caseSpkSeatAllNotSpk", 3}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(int{c.seat});
        Fakes().conf.Set("GetInnerSpeaker", c.seat);
        // Only the cases applied after this index belong to the post below.
        const size_t from = m_bench.Cases().size();
        m_bench.Post(UI_SPOKESMAN_NTY);
        EXPECT_THAT(PanelCases(from), ElementsAre(c.caseName));
        for (int n = 1; n <= 3; ++n) {
            auto* btn = static_cast<DuiLib::CButtonUI*>(
                m_bench.Find(kPanel, (L"btnSpeakSeat" + std::to_wstring(n)).c_str())
                    ->GetInterface(L"Button"));
            auto* lab = static_cast<DuiLib::CLabelUI*>(
                m_bench.Find(kPanel, (L"LabSpeakSeat" + std::to_wstring(n)).c_str())
                    ->GetInterface(L"Label"));
            // For seat 1, lit is 2, so n = 2 gives true and 1 and 3 give false. Comparing against
            // bLit checks the dark seats as well as the lit one.
            const bool bLit = c.seat == 255 || n == c.lit;
            EXPECT_EQ(btn->GetNormalImage() == L"res/confctrl/speakseat_select.png", bLit) << n;
            EXPECT_EQ(lab->GetTextColor() == 0xFFFFFFFF, bLit) << n;
        }
    }
    // Outside a conference nothing changes.
    InConf(0);
    const size_t from = m_bench.Cases().size();
    m_bench.Post(UI_SPOKESMAN_NTY);
    EXPECT_THAT(PanelCases(from), IsEmpty());
}

TEST_F(SwitchesTest, PictureInPicture) {
    // The terminal reports off, so ticking the box asks for a real change and a request goes out.
    Fakes().conf.Set("IsViewLocalPIP", uint32_t{0});
    m_bench.Select(kPanel, L"CheckPIP", true);
    ASSERT_EQ(Fakes().conf.Count("ViewLocalPIP"), 1u);
    EXPECT_EQ(Fakes().conf.Last("ViewLocalPIP").Arg<uint8_t>(0), 1);
    EXPECT_EQ(Fakes().conf.Last("ViewLocalPIP").Arg<uint32_t>(1), 1u);
    // The terminal's refusal: logged, the box back to the terminal's state.
    struct TCase {
        uint32_t on;
        int reason;
        const wchar_t* log;
    };
    // The wording follows the state the terminal still has: off means switching on failed, on
    // means switching off failed. Reason 9 stands for a code without a text of its own and gives
    // 未知原因.
    for (const TCase& c : std::vector<TCase>{{0, 3, L"AddMsg 开启画中画失败：会场掉线 false"},
                                             {1, 4, L"AddMsg 关闭画中画失败：屏号不是1 false"},
                                             {0, 9, L"AddMsg 开启画中画失败：未知原因 false"}}) {
        Fakes().conf.Set("IsViewLocalPIP", c.on);
        // The box is set opposite to the terminal, as it would stand after a click, so the check
        // below shows that it was put back.
        m_bench.SelectSilently(kPanel, L"CheckPIP", c.on == 0);
        const size_t before = m_bench.LinkCalls().size();
        m_bench.Post(UI_PIP_IND, 0, c.reason);
        ASSERT_EQ(m_bench.LinkCalls().size(), before + 1);
        EXPECT_EQ(m_bench.LinkCalls().back(), c.log);
        EXPECT_EQ(Selected(L"CheckPIP"), c.on != 0);
    }
    // Same state: nothing sent.
    Fakes().conf.ClearCalls();
    Fakes().conf.Set("IsViewLocalPIP", uint32_t{1});
    // The box is behind the terminal here, so ticking it asks for a state already in force.
    m_bench.SelectSilently(kPanel, L"CheckPIP", false);
    m_bench.Select(kPanel, L"CheckPIP", true);
    EXPECT_EQ(Fakes().conf.Count("ViewLocalPIP"), 0u);
    // The notice sets a box that differs from the terminal.
    m_bench.SelectSilently(kPanel, L"CheckPIP", false);
    m_bench.Post(UI_PIP_NTY, 0, 1);
    EXPECT_TRUE(Selected(L"CheckPIP"));
}

TEST_F(SwitchesTest, ShortCutBoxesPostTheirSwitch) {
    struct TCase {
        const wchar_t* box;
        win32::WPARAM sw;
    };
    for (const TCase& c : std::vector<TCase>{{L"CheckDualShotCut", 3},
                                             {L"CheckVSShortCut", 4},
                                             {L"CheckSAShortCut", 5},
                                             {L"CheckPIPShortCut", 6}}) {
        SCOPED_TRACE(c.box);
        m_bench.ClearPosts();
        m_bench.Select(kPanel, c.box, true);
        m_bench.Select(kPanel, c.box, false);
        std::vector<std::pair<win32::WPARAM, win32::LPARAM>> got;
        // Other messages may be posted by the same click, so only the shortcut notices are kept.
        // Their first parameter is the switch number, the second 1 for ticked and 0 for cleared.
        for (const auto& p : m_bench.Posts())
            if (p.msg == UI_SHORTCUT_NTY) got.emplace_back(p.wParam, p.lParam);
        EXPECT_THAT(got, ElementsAre(std::make_pair(c.sw, 1), std::make_pair(c.sw, 0)));
    }
}

TEST_F(SwitchesTest, SetShortCutCheckOnlyChecks) {
    const wchar_t* boxes[] = {L"CheckDualShotCut", L"CheckVSShortCut", L"CheckSAShortCut",
                              L"CheckPIPShortCut"};
    m_bench.ClearPosts();
    // The range runs past the four switches that have a box here, so numbers without one are
    // posted too.
    for (int sw = 0; sw <= 13; ++sw) m_bench.Post(UI_SET_SHORTCUT_CHECK, sw);
    for (const wchar_t* box : boxes) EXPECT_TRUE(Selected(box)) << box;
    // Setting a box by message must not post a notice back, or the setting would be echoed to
    // where it came from.
    EXPECT_EQ(m_bench.PostCount(UI_SHORTCUT_NTY), 0);
    // Never clears.
    m_bench.Post(UI_SET_SHORTCUT_CHECK, 5);
    EXPECT_TRUE(Selected(L"CheckSAShortCut"));
}

TEST_F(SwitchesTest, QuietAndMuteAllToggleOnTheConferenceRooms) {
    // The rights are given so that the empty room list is the only thing left to stop the two
    // requests.
    GiveRights();
    // No rooms in the conference record: the box, nothing sent.
    m_bench.Post(UI_SHORTCUT_QUIET_ALL);
    m_bench.Post(UI_SHORTCUT_MUTE_ALL);
    EXPECT_THAT(BoxTexts(), ElementsAre(L"没有任何会场", L"没有任何会场"));
    EXPECT_THAT(Fakes().qem.Names(), ::testing::Not(::testing::Contains("SetConfQuiet")));
    TDovInfo room{};
    InConf(2, {room});
    TQemConfInfo conf;
    Fakes().qem.Set("GetConfInfo", conf);
    // The id 7 must come back in the endpoint id of both requests, which shows that it is taken
    // from the conference record.
    conf.m_wConfID = 7;
    conf.m_vecDovList = {room};
    Fakes().qem.Set("GetConfInfo", conf);
    struct TCase {
        uint8_t state;
        uint32_t sent;
    };
    // The request is the reverse of the present state: 0 sends 1, and 1 sends 0.
    for (const TCase& c : std::vector<TCase>{{0, 1}, {1, 0}}) {
        Fakes().qem.Set("IsConfQuiet", c.state);
        Fakes().qem.Set("IsConfMute", c.state);
        // Each case expects exactly one call per operation, so the calls of the case before have
        // to go.
        Fakes().qem.ClearCalls();
        m_bench.Post(UI_SHORTCUT_QUIET_ALL);
        m_bench.Post(UI_SHORTCUT_MUTE_ALL);
        for (const char* op : {"SetConfQuiet", "SetConfMute"}) {
            ASSERT_EQ(Fakes().qem.Count(op), 1u) << op;
            const auto call = Fakes().qem.Last(op);
            EXPECT_EQ(call.Arg<TConfEpID>(0).m_wConfID, 7);
            EXPECT_EQ(call.Arg<TConfEpID>(0).m_wEpID, 0xFFFA);
            EXPECT_EQ(call.Arg<uint32_t>(1), c.sent);
        }
    }
}

}  // namespace
}  // namespace confctrl_test
