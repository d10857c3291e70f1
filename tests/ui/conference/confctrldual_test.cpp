// The conference control panel's dual-stream page on the page test bench: the room's own dual
// stream (the check box against the terminal's state, its 3,000 ms rest, the answers and notices
// in the message log), a lost source in both modes, and the presentation inputs (rows by model,
// switching in and out of a conference, failures, the signal marker).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/UIDataMgr.h"
#include "duilib/ContainerUI.h"
#include "tests/common/notify.h"
#include "tests/ui/conference/confctrl_panel_fixture.h"

namespace confctrl_test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Value-initialising the record first leaves the fields other than the type and alias at zero, so
// tests can compare or resend an entry without setting the rest.
TVgaInfo Vga(EmVgaType type, const char* alias) {
    TVgaInfo v{};
    v.m_emVgaType = type;
    QvxSetText(v.m_achAlias, alias);
    return v;
}

// The order the M815E_4K reports its inputs in, and another model's.
const std::vector<TVgaInfo> k4kInputs = {Vga(emVgaTypeFullScreenCamera, "Camera"),
                                         Vga(emVgaTypeDocCamera, "Doc"), Vga(emVgaType001, "PC1"),
                                         Vga(emVgaType002, "PC2"), Vga(emVgaType003, "PC3")};
// The document camera is at index 4 here but at index 1 in k4kInputs, and PC2 is at index 2 here
// but at index 3 there, so an expected row number tells the two orders apart.
const std::vector<TVgaInfo> kInputs = {Vga(emVgaTypeFullScreenCamera, "Camera"),
                                       Vga(emVgaType001, "PC1"), Vga(emVgaType002, "PC2"),
                                       Vga(emVgaType003, "PC3"), Vga(emVgaTypeDocCamera, "Doc")};

// Tests script the fakes' answers, post a notice and then read the rows back through Sources and
// InSource. SourceNames, Markers and LitRows use the list and the named controls without a null
// check, so the list and its rows must be in place before they are called.
class DualTest : public PanelFixture {
protected:
    void SetUp() override {
        PanelFixture::SetUp();
        // Each recorded call becomes one string holding the link's name and its arguments, which
        // is why the expected log lines below start with "AddMsg" and end in "false".
        m_bench.RecordLink(&TPageLinks::AddMsg, L"AddMsg");
        // The mode lives in a singleton that outlasts the test, so the value found here is kept
        // for TearDown; the lost-source test overwrites it.
        m_savedPc = CUIDataMgr::GetInstance()->m_bPcVersion;
        // The operator is on the tab (rows of a hidden page cannot be selected).
        m_bench.Select(kPanel, L"confdual", true);
    }
    void TearDown() override {
        // TearDown also runs after a fatal assertion ends a test early, so a changed mode does not
        // reach the next test.
        CUIDataMgr::GetInstance()->m_bPcVersion = m_savedPc;
        PanelFixture::TearDown();
    }
    // A lost link (the next input notice builds the rows again), and the operator back on the
    // tab.
    void Relink() {
        // Table-driven tests call this between cases, because one fixture serves several models.
        // Without it the next notice would keep the earlier rows and only rename them.
        m_bench.Post(UI_DISCONNECT);
        m_bench.Select(kPanel, L"confdual", true);
    }
    // Changes only the answer the page gets when it asks. No notice is posted, so a check box
    // already on show keeps its state until the test posts one or selects the box.
    void TerminalDual(bool bOn) { Fakes().conf.Set("IsDual", uint32_t{bOn ? 1u : 0u}); }
    // The four answers are set before the notice is posted, since the page reads them while
    // handling it. They stay in force afterwards, so a test that needs a different current input
    // later has to set it again. Model 5 goes with k4kInputs and the default model 1 with kInputs.
    void Inputs(const std::vector<TVgaInfo>& inputs, EmVgaType current, uint32_t model = 1,
                EmVgaType def = emVgaType001) {
        Fakes().config.Set("GetVgaInfoList", inputs);
        Fakes().config.Set("GetCurrentVgaType", current);
        Fakes().config.Set("GetDefaultVgaType", def);
        Fakes().diag.Set("GetTerminalModel", static_cast<EmZvModel>(model));
        m_bench.Post(UI_VGA_INFO_NTY, 0, 0);
    }
    // Gives null both when the control is missing and when it is not a touch list.
    DuiLib::CTouchListUI* Sources() {
        DuiLib::CControlUI* c = m_bench.Find(kPanel, L"VedioSourceList");
        return c != nullptr ? static_cast<DuiLib::CTouchListUI*>(c->GetInterface(L"TouchList"))
                            : nullptr;
    }
    // Each row repeats the same control names, so the search starts at the row's own item; a
    // search from the panel could not tell which row it had found.
    DuiLib::CControlUI* InSource(int row, const wchar_t* name) {
        return Pm()->FindSubControlByName(Sources()->GetItemAt(row), name);
    }
    std::vector<std::wstring> SourceNames() {
        std::vector<std::wstring> out;
        for (int i = 0; i < Sources()->GetCount(); ++i)
            out.push_back(InSource(i, L"vedioItemName")->GetText());
        return out;
    }
    std::vector<std::wstring> Markers() {
        std::vector<std::wstring> out;
        for (int i = 0; i < Sources()->GetCount(); ++i)
            out.push_back(InSource(i, L"lbvediosrc")->GetText());
        return out;
    }
    // The rows whose background is the selected one.
    std::vector<int> LitRows() {
        // Collects every match instead of stopping at the first, so a row left lit after the
        // selection moved shows up as an extra index.
        std::vector<int> out;
        for (int i = 0; i < Sources()->GetCount(); ++i)
            if (InSource(i, L"picLayout")->GetBkImage() == L"res/roomctrl/VedioSource_select.png")
                out.push_back(i);
        return out;
    }
    // The fatal assertion returns from this helper only, and the calling test goes on. The pump
    // after the click lets queued work finish before the caller checks the result.
    void TapSource(int row) {
        DuiLib::CControlUI* btn = InSource(row, L"btnSet");
        ASSERT_NE(btn, nullptr);
        zel_test::Notify(*Pm(), btn, L"click");
        m_bench.Pump();
    }
    int32_t m_savedPc = 1;
};

// A request goes out only when the new check state differs from the terminal's. With the terminal
// off and the box checked, SetDual gets 1, the timer starts and the box is disabled. The same
// change answered with 27501 is still sent, but it starts no rest and logs one line.
TEST_F(DualTest, CheckBoxSendsOnlyWhatDiffersAndRests3000Ms) {
    struct TCase {
        bool bTerminal;
        bool bCheck;
        uint16_t wResult;
        std::vector<std::string> sent;
        bool bResting;
        std::vector<std::wstring> log;
    };
    const std::vector<TCase> cases = {
        {true, true, 0, {}, false, {}},
        {false, false, 0, {}, false, {}},
        {false, true, 0, {"SetDual"}, true, {}},
        {true, false, 0, {"SetDual"}, true, {}},
        {false, true, 27501, {"SetDual"}, false, {L"AddMsg 双流消息发送失败 false"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bTerminal << c.bCheck << c.wResult);
        TerminalDual(c.bTerminal);
        Fakes().conf.Set("SetDual", c.wResult);
        // Puts the box in the opposite state so that the Select below is a real change, and does
        // it silently so that the preparation itself sends nothing.
        m_bench.SelectSilently(kPanel, L"CheckDovDual", !c.bCheck);
        Fakes().conf.ClearCalls();
        // The recorded calls pile up over the cases, so only those past this mark belong to the
        // current one.
        const size_t logBefore = m_bench.LinkCalls().size();
        m_bench.Select(kPanel, L"CheckDovDual", c.bCheck);
        std::vector<std::string> sent;
        for (const auto& call : Fakes().conf.CallsOf("SetDual")) {
            sent.push_back("SetDual");
            EXPECT_EQ(call.Arg<uint32_t>(0), c.bCheck ? 1u : 0u);
        }
        EXPECT_EQ(sent, c.sent);
        // The timer id doubles as the resting flag: non-zero while the box is held disabled, and
        // zero otherwise.
        EXPECT_EQ(g_nDualCheckTimer != 0, c.bResting);
        EXPECT_EQ(Enabled(L"CheckDovDual"), !c.bResting);
        EXPECT_THAT(std::vector<std::wstring>(m_bench.LinkCalls().begin() + logBefore,
                                              m_bench.LinkCalls().end()),
                    ElementsAreArray(c.log));
        if (c.bResting) {
            // Checks both sides of the limit: still disabled at 2,999 ms, enabled one millisecond
            // later. Running the rest out also returns the timer id to zero, so the next case
            // starts with no rest pending.
            m_bench.Advance(2999);
            EXPECT_FALSE(Enabled(L"CheckDovDual"));
            m_bench.Advance(1);
            EXPECT_TRUE(Enabled(L"CheckDovDual"));
            EXPECT_EQ(g_nDualCheckTimer, 0u);
        }
    }
}

TEST_F(DualTest, AnswersLogByReasonAndSyncTheBox) {
    // Indexed by the reason code. Entry 0 is null and never read, because reason 0 is handled
    // before the table is used. Reason 10 shares the unknown text of reason 2.
    const wchar_t* reasons[] = {nullptr,
                                L"双流源忙",
                                L"未知原因",
                                L"对端拒绝",
                                L"对端停止投屏",
                                L"无视频源",
                                L"本地停止投屏",
                                L"发送双流失败",
                                L"双流初始化中，请稍后再试",
                                L"投屏开启失败：码率为0",
                                L"未知原因"};
    // With the terminal off and the box checked before each answer, a sync to the terminal is
    // visible as the box becoming unchecked.
    TerminalDual(false);
    for (int bStart = 0; bStart <= 1; ++bStart) {
        for (int reason = 0; reason <= 10; ++reason) {
            SCOPED_TRACE(testing::Message() << "start " << bStart << " reason " << reason);
            m_bench.SelectSilently(kPanel, L"CheckDovDual", true);
            const size_t before = m_bench.LinkCalls().size();
            m_bench.Post(UI_DOV_DUAL_RSP, bStart, reason);
            std::vector<std::wstring> want;
            bool bSynced = false;
            // Builds the expected outcome. A failed start logs and syncs for every non-zero
            // reason, while a failed stop stays silent for reasons 4 and 6. For example, stop with
            // reason 5 logs 关闭投屏失败：无视频源 and unchecks the box, but stop with reason 6 logs nothing
            // and leaves it checked.
            if (reason == 0) {
                if (bStart == 1) want.push_back(L"AddMsg 开启投屏成功 false");
            } else if (bStart == 1) {
                want.push_back(std::wstring(L"AddMsg 开启投屏失败：") + reasons[reason] +
                               L" false");
                bSynced = true;
            } else if (reason != 4 && reason != 6) {
                want.push_back(std::wstring(L"AddMsg 关闭投屏失败：") + reasons[reason] +
                               L" false");
                bSynced = true;
            }
            EXPECT_THAT(std::vector<std::wstring>(m_bench.LinkCalls().begin() + before,
                                                  m_bench.LinkCalls().end()),
                        ElementsAreArray(want));
            // Synced to the terminal (not sending): unchecked; otherwise the box is left.
            EXPECT_EQ(Selected(L"CheckDovDual"), !bSynced);
        }
    }
}

// The box is first set against the terminal's state, so each of the two notices has something to
// correct: one checks it, the other unchecks it.
TEST_F(DualTest, NoticesSyncTheBoxAndLogInterruptions) {
    TerminalDual(true);
    m_bench.SelectSilently(kPanel, L"CheckDovDual", false);
    m_bench.Post(UI_DOV_DUAL_NTY);
    EXPECT_TRUE(Selected(L"CheckDovDual"));
    TerminalDual(false);
    m_bench.Post(UI_DUAL_OFFLINE_NTY);
    EXPECT_FALSE(Selected(L"CheckDovDual"));
    // Reason 0 adds nothing after the colon and reason 4 gives the unknown text. The check below
    // compares the whole log, so it also shows that the two sync notices above logged nothing.
    for (int reason = 0; reason <= 4; ++reason) m_bench.Post(UI_DUAL_RCV_INTERRUPT_NTY, reason);
    EXPECT_THAT(m_bench.LinkCalls(), ElementsAre(L"AddMsg 接收双流终止: false",
                                                 L"AddMsg 接收双流终止:通道异常断开 false",
                                                 L"AddMsg 接收双流终止:双流源掉线 false",
                                                 L"AddMsg 接收双流终止:双流源被抢断 false",
                                                 L"AddMsg 接收双流终止:未知原因 false"));
}

TEST_F(DualTest, LostSourceExitDisconnectsOnTheDeskAndLeavesOnThePanel) {
    struct TCase {
        int32_t bPc;
        bool bOk;
        std::vector<std::string> session;
    };
    const std::vector<TCase> cases = {
        {1, true, {"Disconnect"}}, {0, true, {"WantExit"}}, {1, false, {}}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.bPc);
        CUIDataMgr::GetInstance()->m_bPcVersion = c.bPc;
        // The answer has to be scripted before the notice, because the box is asked and answered
        // while the notice is handled.
        m_bench.ScriptBoxAnswers({c.bOk});
        Fakes().session.ClearCalls();
        m_bench.Post(UI_SRC_OFFLINE_NTY, 0, 0);
        std::vector<std::string> got;
        // Keeps only the two ways out, so other session calls made by the page do not disturb the
        // comparison. A refused box must produce neither.
        for (const std::string& n : Fakes().session.Names())
            if (n == "Disconnect" || n == "WantExit") got.push_back(n);
        EXPECT_EQ(got, c.session);
        ASSERT_FALSE(m_bench.Boxes().empty());
        EXPECT_EQ(m_bench.Boxes().back().strText, L"左视频源掉线，视频源重新连接中！");
        EXPECT_EQ(m_bench.Boxes().back().strOkCaption, L"退出");
    }
    // Position 0 was covered by the cases above; these three answers refuse the boxes for the
    // centre, right and dual-stream sources. The list of boxes still holds the earlier ones, hence
    // the look at its last three texts.
    m_bench.ScriptBoxAnswers({false, false, false});
    for (int pos : {1, 2, 7}) m_bench.Post(UI_SRC_OFFLINE_NTY, 0, pos);
    const auto texts = BoxTexts();
    EXPECT_THAT(
        std::vector<std::wstring>(texts.end() - 3, texts.end()),
        ElementsAre(L"中视频源掉线，视频源重新连接中！", L"右视频源掉线，视频源重新连接中！",
                    L"双流视频源掉线，视频源重新连接中！"));
}

// The expected row is the current input's index in that model's order: the document camera gives
// row 1 for model 5 and row 4 for model 1. The list's selection and the drawn background are
// checked separately, since one could move without the other.
TEST_F(DualTest, RowsFollowTheModelAndAreRenamedLater) {
    struct TCase {
        uint32_t model;
        std::vector<TVgaInfo> inputs;
        EmVgaType current;
        int litRow;
    };
    const std::vector<TCase> cases = {
        {5, k4kInputs, emVgaTypeDocCamera, 1},
        {5, k4kInputs, emVgaType002, 3},
        {1, kInputs, emVgaTypeDocCamera, 4},
        {1, kInputs, emVgaType002, 2},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.model);
        Relink();
        Inputs(c.inputs, c.current, c.model);
        ASSERT_EQ(Sources()->GetCount(), 5);
        EXPECT_EQ(Sources()->GetCurSel(), c.litRow);
        EXPECT_THAT(LitRows(), ElementsAre(c.litRow));
        EXPECT_EQ(InSource(c.litRow, L"btnSet")->GetBkImage(), L"res/roomctrl/btnVedioSel.png");
        // The button carries its own row index as decimal text, "3" for row 3.
        EXPECT_EQ(InSource(c.litRow, L"btnSet")->GetUserData(), std::to_wstring(c.litRow));
    }
    // A later notice renames the rows in place.
    std::vector<TVgaInfo> renamed = kInputs;
    QvxSetText(renamed[1].m_achAlias, "Laptop");
    // The item's address is kept so that finding the same pointer after the notice proves the rows
    // were renamed and not rebuilt.
    DuiLib::CControlUI* first = Sources()->GetItemAt(0);
    Inputs(renamed, emVgaType002);
    EXPECT_EQ(Sources()->GetItemAt(0), first);
    EXPECT_THAT(SourceNames(), ElementsAre(L"Camera", L"Laptop", L"PC2", L"PC3", L"Doc"));
    // Nothing was sent for the rows the terminal named.
    EXPECT_EQ(Fakes().config.Count("SelDualInputPort"), 0u);
    EXPECT_EQ(Fakes().config.Count("SetDualInputPortName"), 0u);
}

// Follows one switch from tap to result: the tap sends the request and locks the list and the
// check box, further selections send nothing, and the result unlocks the list so that the next
// selection sends again.
TEST_F(DualTest, TapSwitchesInAConferenceOnceUntilTheResult) {
    TerminalDual(false);
    Inputs(k4kInputs, emVgaType001, 5);
    TapSource(1);  // the document camera's row on this model
    ASSERT_EQ(Fakes().config.Count("SelDualInputPort"), 1u);
    EXPECT_EQ(Fakes().config.Last("SelDualInputPort").Arg<EmVgaType>(0), emVgaTypeDocCamera);
    EXPECT_FALSE(Enabled(L"VedioSourceList"));
    EXPECT_FALSE(Enabled(L"CheckDovDual"));  // unchecked while switching
    EXPECT_FALSE(Sources()->IsMouseChildEnabled());
    // Another tap meanwhile only moves the highlight.
    (void)Sources()->SelectItem(3, false);
    m_bench.Pump();
    EXPECT_EQ(Fakes().config.Count("SelDualInputPort"), 1u);
    EXPECT_THAT(LitRows(), ElementsAre(3));
    // The result: a success reads the inputs again and frees the list.
    Fakes().config.Set("GetCurrentVgaType", emVgaTypeDocCamera);
    // The second argument, 2, is the success code; the failure test covers 0, 1, 3, 4 and 5. The
    // current input is changed before the post, because the page reads it while handling the
    // result. Row 2, selected next, is PC1 in this order.
    m_bench.Post(UI_SEL_DUAL_PORT_IND, emVgaTypeDocCamera, 2);
    EXPECT_TRUE(Enabled(L"VedioSourceList"));
    (void)Sources()->SelectItem(2, false);
    m_bench.Pump();
    EXPECT_EQ(Fakes().config.Count("SelDualInputPort"), 2u);
    EXPECT_EQ(Fakes().config.Last("SelDualInputPort").Arg<EmVgaType>(0), emVgaType001);
    EXPECT_THAT(m_bench.LinkCalls(), IsEmpty());
}

// Outside a conference a tap does not switch the input. It sends the row's whole record with a
// flag of 1, so row 3 of kInputs arrives as type emVgaType003 with the alias "PC3".
TEST_F(DualTest, TapOutsideAConferenceMakesTheDefault) {
    InConf(0);
    Inputs(kInputs, emVgaType001);
    TapSource(3);
    EXPECT_EQ(Fakes().config.Count("SelDualInputPort"), 0u);
    ASSERT_EQ(Fakes().config.Count("SetDualInputPortName"), 1u);
    const auto call = Fakes().config.Last("SetDualInputPortName");
    EXPECT_EQ(call.Arg<TVgaInfo>(0).m_emVgaType, emVgaType003);
    EXPECT_STREQ(call.Arg<TVgaInfo>(0).m_achAlias, "PC3");
    EXPECT_EQ(call.Arg<uint32_t>(1), 1u);
    EXPECT_FALSE(Enabled(L"VedioSourceList"));
    // The answer, refused or taken, frees the list; a taken one reads the inputs again.
    const size_t reads = Fakes().config.Count("GetVgaInfoList");
    m_bench.Post(UI_SEL_DEFAULT_DUAL_PORT_IND, 0, 0);
    EXPECT_TRUE(Enabled(L"VedioSourceList"));
    EXPECT_EQ(Fakes().config.Count("GetVgaInfoList"), reads);
    // A second tap shows that the refused answer really left the list usable; together with the
    // first it makes the two requests counted at the end.
    TapSource(1);
    EXPECT_FALSE(Enabled(L"VedioSourceList"));
    m_bench.Post(UI_SEL_DEFAULT_DUAL_PORT_IND, 1, 0);
    EXPECT_TRUE(Enabled(L"VedioSourceList"));
    EXPECT_EQ(Fakes().config.Count("GetVgaInfoList"), reads + 1);
    EXPECT_EQ(Fakes().config.Count("SetDualInputPortName"), 2u);
}

// The result code chooses the log text, and the row comes from the current input, or from the
// default when the current one is invalid. In the last case the default is the document camera on
// model 5, so the selection goes to row 1.
TEST_F(DualTest, FailedSwitchLogsAndFallsBackToTheCurrentRow) {
    struct TCase {
        uint32_t result;
        const wchar_t* log;
        uint32_t model;
        EmVgaType current;
        EmVgaType def;
        int row;
    };
    const std::vector<TCase> cases = {
        {0, L"当前投屏源无效", 1, emVgaType002, emVgaType001, 2},
        {1, L"切换投屏源失败", 1, emVgaType002, emVgaType001, 2},
        {3, L"当前投屏源无输入", 1, emVgaType002, emVgaType001, 2},
        {4, L"当前投屏源无双流终端", 1, emVgaType002, emVgaType001, 2},
        {5, L"切换投屏源失败：服务器忙，稍候再试", 1, emVgaType002, emVgaType001, 2},
        // An invalid current input: the default's row (the type itself on another model).
        {1, L"切换投屏源失败", 1, emVgaTypeInValid, emVgaType003, 3},
        {1, L"切换投屏源失败", 5, emVgaTypeInValid, emVgaTypeDocCamera, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.result);
        Relink();
        Inputs(c.model == 5 ? k4kInputs : kInputs, emVgaTypeFullScreenCamera, c.model, c.def);
        // Row 4 is not the expected row of any case, so a selection left on the tapped row would
        // fail the check.
        TapSource(4);
        Fakes().config.Set("GetCurrentVgaType", c.current);
        Inputs(c.model == 5 ? k4kInputs : kInputs, c.current, c.model, c.def);
        // Both marks are taken after the tap and the second notice, so they count only what the
        // result causes. Moving the selection back must not send another switch request, although
        // an operator's selection does.
        const size_t before = m_bench.LinkCalls().size();
        const size_t sent = Fakes().config.Count("SelDualInputPort");
        m_bench.Post(UI_SEL_DUAL_PORT_IND, 4, c.result);
        EXPECT_THAT(std::vector<std::wstring>(m_bench.LinkCalls().begin() + before,
                                              m_bench.LinkCalls().end()),
                    ElementsAre(std::wstring(L"AddMsg ") + c.log + L" false"));
        EXPECT_EQ(Sources()->GetCurSel(), c.row);
        EXPECT_TRUE(Enabled(L"VedioSourceList"));
        EXPECT_EQ(Fakes().config.Count("SelDualInputPort"), sent);
    }
}

TEST_F(DualTest, SignalMarkerOnTheCurrentRow) {
    TerminalDual(false);
    Inputs(kInputs, emVgaType002);
    // The value 0x103 has 3 in its low byte, the same number the next notice carries alone, and
    // both mark the current row. A first argument of 1 shows the signal text and 0 the empty text.
    m_bench.Post(UI_VID_SRC_NTY, 1, 0x103);
    EXPECT_THAT(Markers(), ElementsAre(L"", L"", L"[有源]", L"", L""));
    EXPECT_THAT(LitRows(), ElementsAre(2));
    EXPECT_TRUE(Enabled(L"CheckDovDual"));
    EXPECT_TRUE(Sources()->IsMouseChildEnabled());
    m_bench.Post(UI_VID_SRC_NTY, 0, 3);
    EXPECT_THAT(Markers(), ElementsAre(L"", L"", L"空", L"", L""));
    // No signal: an unchecked box cannot start.
    EXPECT_FALSE(Enabled(L"CheckDovDual"));
    // Another source number leaves the rows.
    m_bench.Post(UI_VID_SRC_NTY, 1, 2);
    EXPECT_THAT(Markers(), ElementsAre(L"", L"", L"空", L"", L""));
    // The markers ignored that notice, yet the check box is enabled again by its first argument of
    // 1.
    EXPECT_TRUE(Enabled(L"CheckDovDual"));
}

}  // namespace

namespace {

// The names of the dual-stream, switch, information and recording pages hold on the shipped
// skin (the media tabs' shortcut boxes are laid out by those tabs' own pages).
TEST(ConfCtrlPagesNames, HoldOnTheSkin) {
    // Names lying outside the contiguous id range used below, so they are listed one by one.
    constexpr EmConfCtrlName kFixed[] = {
        nmConfCtrlDlg,        nmBtnSet,           nmVedioSourceList, nmCheckDovDual,
        nmComboVoice,         nmCheckVoiceArouse, nmCheckPIP,        nmCheckStartVideo,
        nmBtnCheckPauseVideo, nmCheckDualShotCut, nmCheckVSShortCut, nmCheckSAShortCut,
        nmCheckPIPShortCut,   nmCheckSeatArouse,  nmLbCtrlStaff,     nmLbConfSpeaker,
        nmLbConfShare};
    // Both counts are inclusive, hence the + 1, and both depend on the order of the enum. The
    // media boxes lie inside the larger range and are taken off: a range of 20 ids holding 4 of
    // them would leave 16.
    constexpr size_t kMediaBoxes = nmCheckTvWallShot - nmCheckVideoMixShortCut + 1;
    constexpr size_t kOwn = nmCaseIsNotVideo - nmVedioSourceTouchListItem + 1 - kMediaBoxes;
    TPageName rows[std::size(kFixed) + kOwn];
    size_t n = 0;
    for (EmConfCtrlName id : kFixed) rows[n++] = kConfCtrlNames[id];
    for (int id = nmVedioSourceTouchListItem; id <= nmCaseIsNotVideo; ++id)
        if (id < nmCheckVideoMixShortCut || id > nmCheckTvWallShot) rows[n++] = kConfCtrlNames[id];
    // The array size is computed from the enum bounds while the rows are filled by a loop with its
    // own filter. This ties the two together, so no blank row is handed to the skin check.
    ASSERT_EQ(n, std::size(rows));
    pagebench::CPageBench bench;
    EXPECT_THAT(bench.CheckPageNames(rows), IsEmpty());
}

}  // namespace
}  // namespace confctrl_test
