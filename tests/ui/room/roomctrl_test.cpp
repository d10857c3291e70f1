// The room's sound and pictures (CRoomCtrlLogic) on the page test bench, on the real skin: the
// volumes, quiet, mute and the shortcut boxes, the main video sources, the projection list, the
// desktop microphones, the lifting screens and the camera tab's views.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/UIMsgDef.h"
#include "app/WindowNames.h"
#include "duilib/ContainerUI.h"
#include "duilib/ControlUI.h"
#include "duilib/ListUI.h"
#include "duilib/OptionUI.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/SlideTabLayoutUI.h"
#include "duilib/SliderUI.h"
#include "protocol/qvxrecordutil.h"
#include "protocol/uimsgid.h"
#include "tests/common/notify.h"
#include "tests/ui/pagebench/BenchFakes.h"
#include "tests/ui/pagebench/PageBench.h"
#include "ui/room/PanCamLogic.h"
#include "ui/room/RoomCtrlLogic.h"
#include "uiframe/AppWindow.h"
#include "win32/input.h"
#include "win32/window.h"

namespace {

// The tests play both sides of the page: they set what the fake terminal interfaces answer, then
// post a UI message as the session would, or select, click or drag a control as the operator
// would. Afterwards they read the controls, the calls the fakes recorded, and the cases, posts and
// boxes the bench collected. Messages mostly announce a change and the page fetches the data
// itself, so a fake's answer has to be set before the post. Fixture tests share one opened window
// per test; the three plain tests call free functions or build their own bench.
std::wstring RcName(EmRoomCtrlName id) {
    return std::wstring(RoomCtrlName(id));
}

// The rest of the struct stays zero, so a test that compares or sends an input depends on its type
// and alias only.
TVgaInfo Vga(EmVgaType emType, const char* szAlias) {
    TVgaInfo t{};
    t.m_emVgaType = emType;
    QvxSetText(t.m_achAlias, szAlias);
    return t;
}

// Holds one bench with the room control window open, plus shortcuts to the fakes and controls. The
// recorders accumulate during a test, so a test either clears them or compares a count with the
// one before its step.
class RoomCtrlBench : public ::testing::Test {
protected:
    void SetUp() override {
        // The fakes have to be in place before the window opens, because the page may already ask
        // them while it initialises; the AddMsg link is replaced here too, so log texts can be
        // read back through LastLog.
        m_bench.AttachFakes();
        m_bench.RecordLink(&TPageLinks::AddMsg, L"AddMsg");
        m_bench.Open(kWndRoomControlDlg);
        // Calls made while the window opened are dropped, so a count of 0 or 1 in a test speaks
        // only of what that test did.
        Conf().ClearCalls();
        Config().ClearCalls();
        Center().ClearCalls();
    }
    pagebench::FakeZelConfCtrlIF& Conf() { return m_bench.Fakes().conf; }
    pagebench::FakeZelConfigIF& Config() { return m_bench.Fakes().config; }
    pagebench::FakeZelCenterCtrlIF& Center() { return m_bench.Fakes().center; }
    CRoomCtrlLogic* Logic() { return CRoomCtrlLogic::GetInstance(); }
    DuiLib::CControlUI* Find(EmRoomCtrlName id) {
        return m_bench.Find(kWndRoomControlDlg, RcName(id));
    }
    // A missing control, or one that is not an option, also gives false. A negative check
    // therefore relies on the name being on the skin, which the page names test checks.
    bool Selected(EmRoomCtrlName id) {
        DuiLib::CControlUI* c = Find(id);
        auto* o =
            c != nullptr ? static_cast<DuiLib::COptionUI*>(c->GetInterface(L"Option")) : nullptr;
        return o != nullptr && o->IsSelected();
    }
    bool Enabled(EmRoomCtrlName id) { return Find(id) != nullptr && Find(id)->IsEnabled(); }
    bool Visible(EmRoomCtrlName id) { return Find(id) != nullptr && Find(id)->IsVisible(); }
    std::wstring Text(EmRoomCtrlName id) { return m_bench.Text(kWndRoomControlDlg, RcName(id)); }
    DuiLib::CSliderUI* Slider(EmRoomCtrlName id) {
        DuiLib::CControlUI* c = Find(id);
        return c != nullptr ? static_cast<DuiLib::CSliderUI*>(c->GetInterface(L"Slider")) : nullptr;
    }
    // The operator lets go of the thumb at the value.
    void Release(EmRoomCtrlName id, int nValue) {
        // Setting the value alone is not the operator's act; the notification sent by hand after
        // it is what the page reacts to. The id must name a real slider, since the pointer is not
        // tested here.
        Slider(id)->SetValue(nValue);
        m_bench.Notify(kWndRoomControlDlg, RcName(id), L"valuechanged");
    }
    DuiLib::CListUI* VgaList() {
        DuiLib::CControlUI* c = Find(nmRcVedioSourceList);
        return c != nullptr ? static_cast<DuiLib::CListUI*>(c->GetInterface(L"List")) : nullptr;
    }
    DuiLib::CContainerUI* Row(EmRoomCtrlName id) {
        DuiLib::CControlUI* c = Find(id);
        return c != nullptr ? static_cast<DuiLib::CContainerUI*>(c->GetInterface(L"Container"))
                            : nullptr;
    }
    // A row of microphones as text: the numbers of its buttons, "|" for a separator.
    std::wstring MicRow(EmRoomCtrlName id) {
        // Example: a row with buttons tagged 6, 3 and 0 and a separator between each two reads
        // "6|3|0". A missing row and an empty row both give an empty text.
        std::wstring text;
        DuiLib::CContainerUI* row = Row(id);
        for (int i = 0; row != nullptr && i < row->GetCount(); ++i) {
            // Each microphone button has the same name, so the search has to start from the single
            // row item; the tag then tells which microphone it is.
            DuiLib::CControlUI* btn =
                m_bench.Pm(kWndRoomControlDlg)
                    ->FindSubControlByName(row->GetItemAt(i), RcName(nmRcMicControlBtn));
            text += btn != nullptr ? std::to_wstring(btn->GetTag()) : L"|";
        }
        return text;
    }
    // Counts how often a case was applied since the bench was made, not whether it is the one in
    // force now.
    size_t CaseCount(std::wstring_view name) {
        size_t n = 0;
        for (const auto& c : m_bench.Cases()) n += c.strCase == name ? 1 : 0;
        return n;
    }
    // A recorded link call is one text: the link's name followed by its arguments, as in "AddMsg
    // 切换投屏源失败 false". With nothing logged the result is empty.
    std::wstring LastLog() {
        return m_bench.LinkCalls().empty() ? L"" : m_bench.LinkCalls().back();
    }
    // The terminal reports the inputs (on a terminal of the model).
    void ReportVga(std::vector<TVgaInfo> inputs, EmVgaType emDefault, EmVgaType emCur,
                   EmZvModel emModel = M815) {
        // All four answers are set before the notice, because the notice itself carries no data
        // and the page reads them while handling it.
        Config().Set("GetVgaInfoList", std::move(inputs));
        Config().Set("GetDefaultVgaType", emDefault);
        Config().Set("GetCurrentVgaType", emCur);
        m_bench.Fakes().diag.Set("GetTerminalModel", emModel);
        m_bench.Post(UI_VGA_INFO_NTY);
    }
    // Brings a tab's page to the front (controls of a page behind are not visible, and a list
    // there selects nothing).
    void ShowTab(EmRoomCtrlName emTab) {
        // The tab starts a slide, so the clock is moved on by a second to let the page arrive
        // before a test touches it.
        m_bench.Select(kWndRoomControlDlg, RcName(emTab), true);
        m_bench.Advance(1000);
    }
    void SetInConf(bool bIn) {
        // The whole status is reset first, so nothing from an earlier call survives. The fake is
        // given the address of the member, not of a local, which would be gone when this method
        // returns.
        m_status = TWQDovConfStatus{};
        m_status.emState = bIn ? em_CALL_CONNECTED : em_CALL_IDLE;
        Conf().Set("GetDovConfStatus", static_cast<const TWQDovConfStatus*>(&m_status));
    }

    pagebench::CPageBench m_bench;
    // Must stay a member: the conference fake hands out a pointer to it for as long as the page
    // asks for the status.
    TWQDovConfStatus m_status{};
};

// The other tests find their controls through these two name tables. An empty list means no name
// was reported, so when many tests fail at once this one is the first to look at.
TEST_F(RoomCtrlBench, TheNamesOfBothCameraAndRoomPagesHoldOnTheSkin) {
    EXPECT_EQ(m_bench.CheckPageNames(kRoomCtrlNames), std::vector<std::wstring>{});
    EXPECT_EQ(m_bench.CheckPageNames(kPanCamNames), std::vector<std::wstring>{});
}

// ---- volumes ----

TEST_F(RoomCtrlBench, ASliderReleasedSendsTheTerminalsScale) {
    // The slider runs from 0 to 100 and the terminal from 0 to 31, rounded down: 50 gives 15.5,
    // sent as 15, 99 gives 30.69, sent as 30, and 1 gives 0. When the result equals the terminal's
    // present volume, as 50 does against 15, nothing goes out.
    struct {
        int nPercent;
        uint8_t byTerminal;  // the terminal's volume before
        int nSent;           // -1: nothing sent
    } const cases[] = {
        {100, 20, 31}, {50, 20, 15}, {1, 20, 0}, {50, 15, -1}, {0, 0, -1}, {99, 31, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nPercent);
        // Without clearing in each round, Last would find the previous case's call and the
        // "nothing sent" cases would count it.
        Conf().ClearCalls();
        Conf().Set("GetOutputVolume", c.byTerminal);
        Conf().Set("GetInputVolume", c.byTerminal);
        Release(nmRcSldSpeaker, c.nPercent);
        Release(nmRcSldMic, c.nPercent);
        // The label shows the percentage the operator chose, even where the terminal's coarser
        // scale makes the release send nothing.
        EXPECT_EQ(Text(nmRcLbSpeakerVol), std::to_wstring(c.nPercent) + L"%");
        EXPECT_EQ(Text(nmRcLbMicVol), std::to_wstring(c.nPercent) + L"%");
        if (c.nSent < 0) {
            EXPECT_EQ(Conf().Count("SetOutputVolume") + Conf().Count("SetInputVolume"), 0u);
        } else {
            EXPECT_EQ(Conf().Last("SetOutputVolume").Arg<uint8_t>(0), c.nSent);
            EXPECT_EQ(Conf().Last("SetInputVolume").Arg<uint8_t>(0), c.nSent);
        }
    }
}

// Raising a volume in a quiet or muted room has to lift that state first and then send the volume.
// Comparing the whole list of setters checks the order, and also that the speaker leaves the
// microphone's mute alone and the reverse.
TEST_F(RoomCtrlBench, ReleasingClearsQuietOrMuteFirst) {
    Conf().Set("GetOutputVolume", uint8_t{3});
    Conf().Set("GetInputVolume", uint8_t{3});
    Conf().Set("IsQuiet", uint32_t{1});
    Conf().Set("IsMute", uint32_t{1});
    Release(nmRcSldSpeaker, 80);
    // Getters are recorded as well, so only names that begin with "Set" are kept; otherwise the
    // page's own queries would break the comparison.
    std::vector<std::string> sent;
    for (const auto& call : Conf().Calls())
        if (call.strName.rfind("Set", 0) == 0) sent.push_back(call.strName);
    EXPECT_EQ(sent, (std::vector<std::string>{"SetQuiet", "SetOutputVolume"}));
    EXPECT_EQ(Conf().Last("SetQuiet").Arg<uint32_t>(0), 0u);
    Conf().ClearCalls();
    Release(nmRcSldMic, 80);
    sent.clear();
    for (const auto& call : Conf().Calls())
        if (call.strName.rfind("Set", 0) == 0) sent.push_back(call.strName);
    EXPECT_EQ(sent, (std::vector<std::string>{"SetMute", "SetInputVolume"}));
    EXPECT_EQ(Conf().Last("SetMute").Arg<uint32_t>(0), 0u);
}

// The way back also rounds down: 1 of 31 is 3.2, shown as 3, and 15 of 31 is 48.4, shown as 48. An
// echo would do harm, since 48 percent converts to 14.88 and would turn the terminal's 15 into 14.
TEST_F(RoomCtrlBench, AVolumeNoticeMovesTheSliderWithoutAnEcho) {
    struct {
        uint8_t byVolume;
        int nPercent;
    } const cases[] = {{31, 100}, {1, 3}, {0, 0}, {15, 48}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.byVolume);
        Conf().Set("GetOutputVolume", c.byVolume);
        Conf().Set("GetInputVolume", c.byVolume);
        m_bench.Post(UI_SPEAKER_VOL_NTY);
        m_bench.Post(UI_MIC_VOL_NTY);
        EXPECT_EQ(Slider(nmRcSldSpeaker)->GetValue(), c.nPercent);
        EXPECT_EQ(Slider(nmRcSldMic)->GetValue(), c.nPercent);
        EXPECT_EQ(Text(nmRcLbSpeakerVol), std::to_wstring(c.nPercent) + L"%");
        EXPECT_EQ(Text(nmRcLbMicVol), std::to_wstring(c.nPercent) + L"%");
    }
    // Nothing was cleared in the loop, so this covers all the notices above at once.
    EXPECT_EQ(Conf().Count("SetOutputVolume") + Conf().Count("SetInputVolume"), 0u);
}

// A finger on the microphone's (or the speaker's) slider while the main menu names another tab:
// the slider's page slides away under it. The press is dropped: no volume is sent and the muted
// (or quiet) room stays so; the slider keeps the terminal's value.
TEST_F(RoomCtrlBench, AFingerOnAVolumeWhoseTabLeavesSendsNothing) {
    // Each slider is paired with the tab number of the other one: 1 brings the speaker's page, 2
    // the microphone's. Either way the page under the finger has to leave.
    struct {
        EmRoomCtrlName emTab, emSlider;
        win32::WPARAM wOtherTab;  // UI_SET_TAB_SHOW's tab
    } const cases[] = {{nmRcMic, nmRcSldMic, 1}, {nmRcSpeaker, nmRcSldSpeaker, 2}};
    const win32::HWND hwnd = m_bench.Window(kWndRoomControlDlg)->GetHWND();
    for (const auto& c : cases) {
        SCOPED_TRACE(RcName(c.emSlider));
        // The slider must be on the front page first, otherwise the injected mouse would not meet
        // it.
        ShowTab(c.emTab);
        // A volume of 15 puts both sliders at 48, and quiet and mute are on so that a release that
        // was acted upon would show as SetQuiet or SetMute too.
        Conf().Set("GetOutputVolume", uint8_t{15});
        Conf().Set("GetInputVolume", uint8_t{15});
        Conf().Set("IsQuiet", uint32_t{1});
        Conf().Set("IsMute", uint32_t{1});
        m_bench.Post(UI_SPEAKER_VOL_NTY);
        m_bench.Post(UI_MIC_VOL_NTY);
        DuiLib::CSliderUI* slider = Slider(c.emSlider);
        ASSERT_TRUE(slider->IsVisible());
        ASSERT_EQ(slider->GetValue(), 48);
        // The press has to hit the middle of the thumb. The rectangle is in client coordinates
        // while the injected mouse takes screen coordinates, hence the conversion.
        const win32::RECT thumb = slider->GetThumbRect();
        win32::POINT pt{(thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2};
        win32::ClientToScreen(hwnd, &pt);
        Conf().ClearCalls();

        win32::InjectMouse(win32::WM_LBUTTONDOWN, pt);
        m_bench.Pump();
        pt.x += 100;
        win32::InjectMouse(win32::WM_MOUSEMOVE, pt);
        m_bench.Pump();
        // Proves that the drag really took hold. If the thumb had not moved, finding the slider at
        // 48 at the end would say nothing about the press being dropped.
        ASSERT_GT(slider->GetValue(), 48);
        m_bench.Post(UI_SET_TAB_SHOW, c.wOtherTab, 0);
        m_bench.Advance(1000);
        ASSERT_FALSE(slider->IsVisible());
        // The button comes up only after the page has gone, which is the moment an ordinary drag
        // would send its volume.
        win32::InjectMouse(win32::WM_LBUTTONUP, pt);
        m_bench.Pump();
        for (const char* op : {"SetOutputVolume", "SetInputVolume", "SetQuiet", "SetMute"})
            EXPECT_EQ(Conf().Count(op), 0u) << op;
        EXPECT_EQ(slider->GetValue(), 48);
    }
}

// In the notice the first parameter picks the box, 1 for quiet and 0 for mute, and the second is
// its new state. A tick by the operator sends a command; a tick that follows the terminal must
// not, or each notice would be answered with a command.
TEST_F(RoomCtrlBench, QuietAndMuteBoxesSendAndFollowTheTerminalSilently) {
    m_bench.Select(kWndRoomControlDlg, RcName(nmRcCheckSlient), true);
    EXPECT_EQ(Conf().Last("SetQuiet").Arg<uint32_t>(0), 1u);
    m_bench.Select(kWndRoomControlDlg, RcName(nmRcCheckMute), true);
    EXPECT_EQ(Conf().Last("SetMute").Arg<uint32_t>(0), 1u);
    Conf().ClearCalls();
    m_bench.Post(UI_MUTE_OR_SILENCE_NTY, 1, 0);
    m_bench.Post(UI_MUTE_OR_SILENCE_NTY, 0, 0);
    EXPECT_FALSE(Selected(nmRcCheckSlient));
    EXPECT_FALSE(Selected(nmRcCheckMute));
    // Only the quiet box may follow here; the mute box staying empty shows that the two are not
    // mixed up.
    m_bench.Post(UI_MUTE_OR_SILENCE_NTY, 1, 1);
    EXPECT_TRUE(Selected(nmRcCheckSlient));
    EXPECT_FALSE(Selected(nmRcCheckMute));
    EXPECT_EQ(Conf().Count("SetQuiet") + Conf().Count("SetMute"), 0u);
    // A link loss unticks both silently.
    m_bench.Post(UI_MUTE_OR_SILENCE_NTY, 0, 1);
    m_bench.Post(UI_DISCONNECT);
    EXPECT_FALSE(Selected(nmRcCheckSlient));
    EXPECT_FALSE(Selected(nmRcCheckMute));
    EXPECT_EQ(Conf().Count("SetQuiet") + Conf().Count("SetMute"), 0u);
}

// The box and the main menu keep each other in step: the operator's tick posts the box's id with 1
// or 0, while a tick coming from the menu posts nothing back, so the two cannot answer each other
// endlessly.
TEST_F(RoomCtrlBench, ShortcutBoxesTellTheMenuAndTheMenuTicksThem) {
    struct {
        EmRoomCtrlName emBox;
        win32::WPARAM wId;
    } const cases[] = {{nmRcCheckSpeakerShortCut, 1}, {nmRcCheckMicShortCut, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.wId));
        m_bench.ClearPosts();
        m_bench.Select(kWndRoomControlDlg, RcName(c.emBox), true);
        m_bench.Select(kWndRoomControlDlg, RcName(c.emBox), false);
        std::vector<std::pair<win32::WPARAM, win32::LPARAM>> posts;
        // The window may post other messages of its own, so only the shortcut notices are
        // collected, in the order they were sent.
        for (const auto& p : m_bench.Posts())
            if (p.msg == UI_SHORTCUT_NTY) posts.emplace_back(p.wParam, p.lParam);
        EXPECT_EQ(posts,
                  (std::vector<std::pair<win32::WPARAM, win32::LPARAM>>{{c.wId, 1}, {c.wId, 0}}));
        m_bench.ClearPosts();
        m_bench.Post(UI_SET_SHORTCUT_CHECK, c.wId, 0);
        EXPECT_TRUE(Selected(c.emBox));
        EXPECT_EQ(m_bench.PostCount(UI_SHORTCUT_NTY), 0);
    }
    // Other ids tick nothing, and nothing is ever unticked by the menu.
    m_bench.Post(UI_SET_SHORTCUT_CHECK, 3, 0);
    // The box was ticked by the last round of the loop; an id that belongs to neither box must
    // leave it so.
    EXPECT_TRUE(Selected(nmRcCheckMicShortCut));
}

// ---- main video ----

TEST_F(RoomCtrlBench, AWindowTheTerminalNeverReportedCountsAsPortZero) {
    // The fake has no entry for this window, so it counts as port 0. That is already the port of
    // the first option, so choosing it changes nothing and no command is sent.
    m_bench.Select(kWndRoomControlDlg, RcName(nmRcVedio1Op1), true);
    EXPECT_EQ(Config().Count("SetVideoInfo"), 0u);
    m_bench.Select(kWndRoomControlDlg, RcName(nmRcVedio1Op2), true);
    ASSERT_EQ(Config().Count("SetVideoInfo"), 1u);
    EXPECT_EQ(Config().Last("SetVideoInfo").Arg<EmWQMtVideoPort>(0), emWQC2Vid);
    // Windows are counted from 0 in the command, while control and case names count from 1: window
    // 0 goes with "caseNull1" and window 1 with "caseNull2".
    EXPECT_EQ(Config().Last("SetVideoInfo").Arg<uint8_t>(1), 0);
    EXPECT_EQ(CaseCount(L"caseNull1"), 1u);
    // Window 2's third option sends port 6.
    m_bench.Select(kWndRoomControlDlg, RcName(nmRcVedio2Op3), true);
    EXPECT_EQ(Config().Last("SetVideoInfo").Arg<EmWQMtVideoPort>(0), emWQC7Vid);
    EXPECT_EQ(Config().Last("SetVideoInfo").Arg<uint8_t>(1), 1);
    EXPECT_EQ(CaseCount(L"caseNull2"), 1u);
}

// The notice names only the window and whether the change succeeded; the port comes from the map.
// Each window has its own options: ports emWQC1Vid and emWQC2Vid for the first, 3, 4 and 7 for the
// second, 5 and 6 for the third.
TEST_F(RoomCtrlBench, AMainVideoResultSelectsTheMatchingOptionWithoutSending) {
    struct {
        uint8_t byWindow;
        EmWQMtVideoPort emPort;
        EmRoomCtrlName emOption;
    } const cases[] = {
        {0, emWQC2Vid, nmRcVedio1Op2}, {0, emWQC1Vid, nmRcVedio1Op1}, {1, emWQC3Vid, nmRcVedio2Op1},
        {1, emWQC4Vid, nmRcVedio2Op2}, {1, emWQC7Vid, nmRcVedio2Op3}, {2, emWQC5Vid, nmRcVedio3Op1},
        {2, emWQC6Vid, nmRcVedio3Op2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(RcName(c.emOption));
        // The map is replaced with one that holds just this window, so the option found can only
        // come from this case.
        Config().Set("GetVideoPortMap", std::map<uint8_t, EmWQMtVideoPort>{{c.byWindow, c.emPort}});
        m_bench.Post(UI_MAIN_VIDEO_SET_IND, 1, c.byWindow);
        EXPECT_TRUE(Selected(c.emOption));
    }
    EXPECT_EQ(Config().Count("SetVideoInfo"), 0u);
    // A first parameter of 0 is a failure. The log counts windows from 1, so window 2 is reported
    // as number 3.
    m_bench.Post(UI_MAIN_VIDEO_SET_IND, 0, 2);
    EXPECT_EQ(LastLog(), L"AddMsg 主视频源3号设置失败 false");
}

// The label is picked by the port the window shows. A port that matches none of the window's
// options falls to its last label, as emWQC9Vid does in window 1 and emWQC1Vid in window 2.
TEST_F(RoomCtrlBench, TheSignalLabelFollowsTheWindowsPort) {
    struct {
        uint8_t byWindow;
        EmWQMtVideoPort emPort;
        bool bSignal;
        EmRoomCtrlName emLabel;
    } const cases[] = {
        {0, emWQC1Vid, true, nmRcLbVedio1Op1},  {0, emWQC2Vid, false, nmRcLbVedio1Op2},
        {1, emWQC3Vid, true, nmRcLbVedio2Op1},  {1, emWQC4Vid, true, nmRcLbVedio2Op2},
        {1, emWQC9Vid, false, nmRcLbVedio2Op3}, {2, emWQC5Vid, true, nmRcLbVedio3Op1},
        {2, emWQC1Vid, true, nmRcLbVedio3Op2},
    };
    constexpr EmRoomCtrlName labels[] = {nmRcLbVedio1Op1, nmRcLbVedio1Op2, nmRcLbVedio2Op1,
                                         nmRcLbVedio2Op2, nmRcLbVedio2Op3, nmRcLbVedio3Op1,
                                         nmRcLbVedio3Op2};
    for (const auto& c : cases) {
        SCOPED_TRACE(RcName(c.emLabel));
        // Blanking the labels first makes any text found later the work of this case, and lets the
        // loop below show that exactly one label was written.
        for (EmRoomCtrlName l : labels) m_bench.SetText(kWndRoomControlDlg, RcName(l), L"");
        Config().Set("GetVideoPortMap", std::map<uint8_t, EmWQMtVideoPort>{{c.byWindow, c.emPort}});
        // The port has to be known to the page before the signal notice, which tells only the
        // window and whether there is a signal.
        m_bench.Post(UI_MAIN_VIDEO_SET_IND, 1, c.byWindow);
        m_bench.Post(UI_VID_SRC_NTY, c.bSignal ? 1 : 0, c.byWindow);
        for (EmRoomCtrlName l : labels)
            EXPECT_EQ(Text(l), l == c.emLabel ? (c.bSignal ? L"[有源]" : L"空") : L"") << RcName(l);
    }
}

TEST_F(RoomCtrlBench, TheSmallPicturesPortDisablesTheOptionOfThatPort) {
    m_bench.Post(UI_MIN_VIDEO_INFO_NTY, emWQC7Vid, 0);
    EXPECT_TRUE(Enabled(nmRcVedio2Op1));
    EXPECT_FALSE(Enabled(nmRcVedio2Op2));
    EXPECT_TRUE(Enabled(nmRcVedio2Op3));
    m_bench.Post(UI_MIN_VIDEO_INFO_NTY, emWQC4Vid, 0);
    EXPECT_TRUE(Enabled(nmRcVedio2Op2));
    EXPECT_FALSE(Enabled(nmRcVedio2Op3));
}

// The names arrive as GBK bytes and have to come out as Unicode. Slots left empty in the struct,
// such as number 3, must keep the label already on the page instead of blanking it.
TEST_F(RoomCtrlBench, SourceNamesOnlyReplaceLabelsWhenNamed) {
    TWQVideoInfoTool tool{};
    QvxSetText(tool.m_atVideoSourceName[0].m_achSourceName, "Camera A");
    QvxSetText(tool.m_atVideoSourceName[6].m_achSourceName, "\xd6\xf7\xbb\xfa");  // GBK
    Config().Set("GetVideoInfoTool", tool);
    const std::wstring before = Text(nmRcLbVSource3);
    m_bench.Post(UI_SET_VIDEO_INFO_NTY);
    EXPECT_EQ(Text(nmRcLbVSource0), L"Camera A");
    EXPECT_EQ(Text(nmRcLbVSource6), L"主机");
    EXPECT_EQ(Text(nmRcLbVSource3), before);
}

// ---- projection ----

TEST(RoomVgaPosition, ModelFivePutsTheDocumentCameraSecond) {
    // On M815E_4K the document camera takes place 1 and pushes the three PC inputs down by one, so
    // emVgaType001 moves from 1 to 2. On the other models tried here, the unknown one included,
    // the camera stands last at 4.
    struct {
        EmVgaType emType;
        EmZvModel emModel;
        int nPos;
    } const cases[] = {
        {emVgaTypeFullScreenCamera, M815E_4K, 0},
        {emVgaTypeDocCamera, M815E_4K, 1},
        {emVgaType001, M815E_4K, 2},
        {emVgaType002, M815E_4K, 3},
        {emVgaType003, M815E_4K, 4},
        {emVgaTypeDocCamera, M815, 4},
        {emVgaType002, em5306, 2},
        {emVgaType001, emUnknownZvModel, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RoomVgaPosition(c.emType, c.emModel), c.nPos)
            << c.emType << " on model " << c.emModel;
    }
}

// The inputs as a model-5 terminal lists them (the document camera second), and as the others.
const std::vector<TVgaInfo> kFiveInputs = {
    Vga(emVgaTypeFullScreenCamera, "Panorama"), Vga(emVgaTypeDocCamera, "Document"),
    Vga(emVgaType001, "PC 1"), Vga(emVgaType002, "PC 2"), Vga(emVgaType003, "PC 3")};
// Here the row number follows the other models' order: row 3 is "PC 3" and row 4 the document
// camera. Tests that select a row by number depend on it.
const std::vector<TVgaInfo> kTypeOrder = {
    Vga(emVgaTypeFullScreenCamera, "Panorama"), Vga(emVgaType001, "PC 1"),
    Vga(emVgaType002, "PC 2"), Vga(emVgaType003, "PC 3"), Vga(emVgaTypeDocCamera, "Document")};

// The row is chosen by the current input, not by the default: the default stays at emVgaType001
// throughout while the selection goes to row 1 and then to row 3.
TEST_F(RoomCtrlBench, TheListIsBuiltOnceAndSelectsTheCurrentInputWithoutSending) {
    ShowTab(nmRcMainVedio);
    ReportVga(kFiveInputs, emVgaType001, emVgaTypeDocCamera, M815E_4K);
    ASSERT_EQ(VgaList()->GetCount(), 5);
    EXPECT_EQ(VgaList()->GetCurSel(), 1);
    EXPECT_EQ(m_bench.Pm(kWndRoomControlDlg)
                  ->FindSubControlByName(VgaList()->GetItemAt(3), L"vedioItemName")
                  ->GetText(),
              L"PC 2");
    ReportVga(kFiveInputs, emVgaType001, emVgaType002, M815E_4K);
    EXPECT_EQ(VgaList()->GetCurSel(), 3);
    // Renamed, not rebuilt: the same rows with the new names.
    DuiLib::CControlUI* first = VgaList()->GetItemAt(0);
    std::vector<TVgaInfo> renamed = kFiveInputs;
    QvxSetText(renamed[0].m_achAlias, "Wide");
    ReportVga(renamed, emVgaType001, emVgaType002, M815E_4K);
    // Comparing the pointers shows that the row itself survived; comparing the names alone would
    // also pass for a list that was built again.
    EXPECT_EQ(VgaList()->GetItemAt(0), first);
    EXPECT_EQ(
        m_bench.Pm(kWndRoomControlDlg)->FindSubControlByName(first, L"vedioItemName")->GetText(),
        L"Wide");
    // Setting the selection from a report looks like a choice to the list, so this checks that the
    // page does not send it back as the operator's.
    EXPECT_EQ(Config().Count("SelDualInputPort") + Config().Count("SetDualInputPortName"), 0u);
    // After a link loss the list is built anew.
    m_bench.Post(UI_DISCONNECT);
    // A single input makes a rebuild visible: a list that was merely renamed would still have five
    // rows.
    ReportVga({Vga(emVgaType001, "Only")}, emVgaType001, emVgaType001);
    EXPECT_EQ(VgaList()->GetCount(), 1);
}

// In a conference a choice is only a request. Until its result comes the page counts as switching,
// and a second choice must not send another request.
TEST_F(RoomCtrlBench, AChangeWaitsForItsResultAndMeanwhileOnlyTheLookChanges) {
    ShowTab(nmRcMainVedio);
    SetInConf(true);
    ReportVga(kTypeOrder, emVgaType001, emVgaType001);
    EXPECT_EQ(VgaList()->GetCurSel(), 1);
    // Row 3 on this model is emVgaType003, which is the type the command has to carry.
    m_bench.SelectItem(kWndRoomControlDlg, RcName(nmRcVedioSourceList), 3);
    ASSERT_EQ(Config().Count("SelDualInputPort"), 1u);
    EXPECT_EQ(Config().Last("SelDualInputPort").Arg<EmVgaType>(0), emVgaType003);
    EXPECT_TRUE(Logic()->IsVgaSwitching());
    EXPECT_FALSE(VgaList()->IsEnabled());
    // Another item while the change waits: its look only.
    m_bench.SelectItem(kWndRoomControlDlg, RcName(nmRcVedioSourceList), 4);
    DuiLib::CControlUI* btn4 =
        m_bench.Pm(kWndRoomControlDlg)->FindSubControlByName(VgaList()->GetItemAt(4), L"btnSet");
    EXPECT_EQ(btn4->GetBkImage(), kRcVgaBtnSel);
    EXPECT_EQ(Config().Count("SelDualInputPort"), 1u);
    // "btnSet" is idle too.
    m_bench.Notify(kWndRoomControlDlg, L"btnSet", L"click");
    // The selection stays at the last row touched, as no result has arrived yet to put it back.
    EXPECT_EQ(VgaList()->GetCurSel(), 4);
    EXPECT_EQ(Config().Count("SelDualInputPort"), 1u);
}

// The same list sends a different command depending on the conference: here the full input record
// goes out with a flag of 1, and a separate indication brings the result.
TEST_F(RoomCtrlBench, OutsideAConferenceTheChoiceBecomesTheDefault) {
    ShowTab(nmRcMainVedio);
    SetInConf(false);
    ReportVga(kTypeOrder, emVgaType001, emVgaType001);
    m_bench.SelectItem(kWndRoomControlDlg, RcName(nmRcVedioSourceList), 4);
    ASSERT_EQ(Config().Count("SetDualInputPortName"), 1u);
    EXPECT_EQ(Config().Last("SetDualInputPortName").Arg<TVgaInfo>(0).m_emVgaType,
              emVgaTypeDocCamera);
    EXPECT_EQ(Config().Last("SetDualInputPortName").Arg<uint32_t>(1), 1u);
    // Success: read again; the list takes choices again.
    Config().Set("GetCurrentVgaType", emVgaTypeDocCamera);
    m_bench.Post(UI_SEL_DEFAULT_DUAL_PORT_IND, 1, 0);
    EXPECT_FALSE(Logic()->IsVgaSwitching());
    EXPECT_TRUE(VgaList()->IsEnabled());
    EXPECT_EQ(Logic()->GetCurVgaType(), emVgaTypeDocCamera);
    // Failure: logged and the list goes back to the input in force.
    m_bench.SelectItem(kWndRoomControlDlg, RcName(nmRcVedioSourceList), 3);
    // The failed choice was row 3, but the fake still names the document camera as current, so the
    // list must return to row 4.
    m_bench.Post(UI_SEL_DEFAULT_DUAL_PORT_IND, 0, 0);
    EXPECT_EQ(LastLog(), L"AddMsg 切换投屏源失败 false");
    EXPECT_EQ(VgaList()->GetCurSel(), 4);  // the document camera's place on this model
}

// The selection after a result comes from the terminal's current input, not from the message: the
// message names emVgaType003 and the operator chose row 4, yet each case ends at row 1. That holds
// for success too, because the fake's answer does not change.
TEST_F(RoomCtrlBench, InConferenceResultsAreLoggedAndTheInputInForceIsReselected) {
    ShowTab(nmRcMainVedio);
    SetInConf(true);
    struct {
        EmVgaSwitchResult emResult;
        const wchar_t* szLog;  // null: success
    } const cases[] = {
        {em_VgaSwitchInvalid, L"当前投屏源无效"},
        {em_VgaSwitchFail, L"切换投屏源失败"},
        {em_VgaSwitchSucc, nullptr},
        {em_CurVgaNoSignal, L"当前投屏源无输入"},
        {em_WqNoDual, L"当前投屏源无双流终端"},
        {em_VgaBusying, L"切换投屏源失败：服务器忙，稍候再试"},
    };
    // The default sits in row 2 and the current input in row 1, so the selected row tells which of
    // the two the page used.
    ReportVga(kTypeOrder, emVgaType002, emVgaType001);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.emResult);
        // A success logs nothing, and that can only be seen by comparing the number of log calls
        // before and after.
        const size_t logs = m_bench.LinkCalls().size();
        m_bench.SelectItem(kWndRoomControlDlg, RcName(nmRcVedioSourceList), 4);
        EXPECT_TRUE(Logic()->IsVgaSwitching());
        m_bench.Post(UI_SEL_DUAL_PORT_IND, emVgaType003, c.emResult);
        EXPECT_FALSE(Logic()->IsVgaSwitching());
        EXPECT_TRUE(VgaList()->IsEnabled());
        if (c.szLog != nullptr) {
            EXPECT_EQ(LastLog(), std::wstring(L"AddMsg ") + c.szLog + L" false");
        } else {
            EXPECT_EQ(m_bench.LinkCalls().size(), logs);
        }
        EXPECT_EQ(VgaList()->GetCurSel(), 1);
    }
    // No input in force (5): the default's place.
    Config().Set("GetCurrentVgaType", emVgaTypeInValid);
    // With no valid current input the list falls back to the default, which is emVgaType002 in row
    // 2.
    m_bench.SelectItem(kWndRoomControlDlg, RcName(nmRcVedioSourceList), 4);
    m_bench.Post(UI_SEL_DUAL_PORT_IND, emVgaType003, em_VgaSwitchSucc);
    EXPECT_EQ(VgaList()->GetCurSel(), 2);
}

// The signal notice is shared with the main video: the second parameter 0 to 2 means one of its
// windows, 3 the projection. Only the current input's row gets the text and the picture; row 0
// shows that the others stay idle.
TEST_F(RoomCtrlBench, TheProjectionSignalMarksTheCurrentInput) {
    ShowTab(nmRcMainVedio);
    ReportVga(kTypeOrder, emVgaType001, emVgaType002);
    m_bench.Post(UI_VID_SRC_NTY, 1, 3);
    auto sub = [&](int row, const wchar_t* name) {
        return m_bench.Pm(kWndRoomControlDlg)
            ->FindSubControlByName(VgaList()->GetItemAt(row), name);
    };
    EXPECT_EQ(sub(2, L"lbvediosrc")->GetText(), L"[有源]");
    EXPECT_EQ(sub(2, L"picLayout")->GetBkImage(), kRcVgaPicSel);
    EXPECT_EQ(sub(0, L"lbvediosrc")->GetText(), L"");
    EXPECT_EQ(sub(0, L"picLayout")->GetBkImage(), kRcVgaPicIdle);
    EXPECT_EQ(VgaList()->GetCurSel(), 2);
}

// ---- desktop microphones ----

TEST_F(RoomCtrlBench, MicrophoneRowsFollowThePowerStyles) {
    // The first row is fixed at 6, 3 and 0. The second holds only microphones whose style is not
    // 0: with all six they stand as pairs, "78|45|12"; with a pair incomplete each button stands
    // alone, as in "8|4|5|1". Four microphones already use the six-microphone case.
    struct {
        std::vector<int> second;  // microphones of the second row with style 1
        std::wstring first, row2;
        const wchar_t* szCase;  // the second row's case, null for a single row
        bool bAllPairs;
    } const cases[] = {
        {{1, 2, 4, 5, 7, 8}, L"6|3|0", L"78|45|12", L"caseSixMic", true},
        {{4, 5, 7}, L"6|3|0", L"7|4|5", L"caseThreeMic", false},
        {{1, 4, 5, 8}, L"6|3|0", L"8|4|5|1", L"caseSixMic", false},
        {{}, L"6|3|0", L"", nullptr, false},
    };
    // A first parameter of 0 says that the room has desktop microphones. Without it the styles
    // posted below would not fill the rows.
    m_bench.Post(UI_ZV_DESKTOP_MIC_INFO_NTY, 0, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.second));
        TWqMicState style{};
        style.m_byMicState[0] = 1;
        style.m_byMicState[3] = 0;  // a first-row microphone of style 0 is disabled
        style.m_byMicState[6] = 2;
        for (int m : c.second) style.m_byMicState[m] = 1;
        // Cases pile up over the rounds, so the counts are taken just before the notice and
        // exactly one more is expected.
        const size_t six = CaseCount(L"caseSixMic"), three = CaseCount(L"caseThreeMic"),
                     single = CaseCount(L"caseSingleRow");
        // The message carries the address of the style, so the struct must still be alive when the
        // page handles it.
        m_bench.Post(UI_ZV_MIC_POWER_STYLE_NTY, reinterpret_cast<win32::WPARAM>(&style), 0);
        EXPECT_EQ(MicRow(nmRcFirstRowList), c.first);
        EXPECT_EQ(MicRow(nmRcSecondRowList), c.row2);
        EXPECT_EQ(Logic()->HasAllMicPairs(), c.bAllPairs);
        if (c.szCase == nullptr) {
            EXPECT_EQ(CaseCount(L"caseSingleRow"), single + 1);
        } else {
            EXPECT_EQ(CaseCount(c.szCase),
                      (std::wstring(c.szCase) == L"caseSixMic" ? six : three) + 1);
        }
        DuiLib::CContainerUI* first = Row(nmRcFirstRowList);
        EXPECT_TRUE(m_bench.Pm(kWndRoomControlDlg)
                        ->FindSubControlByName(first->GetItemAt(0), RcName(nmRcMicControlBtn))
                        ->IsEnabled());
        // Item 1 is the separator, so item 2 is microphone 3, the one with style 0. In the first
        // row such a microphone is shown disabled, whereas in the second row it is left out.
        EXPECT_FALSE(m_bench.Pm(kWndRoomControlDlg)
                         ->FindSubControlByName(first->GetItemAt(2), RcName(nmRcMicControlBtn))
                         ->IsEnabled());
    }
}

TEST_F(RoomCtrlBench, PairedMicrophonesSwitchTogetherAndAMutedRoomIgnoresTheButton) {
    m_bench.Post(UI_ZV_DESKTOP_MIC_INFO_NTY, 0, 0);
    TWqMicState style{};
    for (int& s : style.m_byMicState) s = 1;
    m_bench.Post(UI_ZV_MIC_POWER_STYLE_NTY, reinterpret_cast<win32::WPARAM>(&style), 0);
    // Looks through both rows for the button with this tag; the "?" matches no picture, so a
    // microphone that is not there fails the comparison.
    auto image = [&](int nMic) {
        for (EmRoomCtrlName r : {nmRcFirstRowList, nmRcSecondRowList}) {
            DuiLib::CContainerUI* row = Row(r);
            for (int i = 0; i < row->GetCount(); ++i) {
                DuiLib::CControlUI* b =
                    m_bench.Pm(kWndRoomControlDlg)
                        ->FindSubControlByName(row->GetItemAt(i), RcName(nmRcMicControlBtn));
                if (b != nullptr && static_cast<int>(b->GetTag()) == nMic) return b->GetBkImage();
            }
        }
        return std::wstring(L"?");
    };
    // With all pairs complete, an answer for microphone 4 also lights its partner 5, while 7
    // belongs to another pair and stays off.
    m_bench.Post(UI_ZV_SET_MIC_POWER_RSP, 4, 1);
    EXPECT_EQ(image(4), kRcMicOn);
    EXPECT_EQ(image(5), kRcMicOn);
    EXPECT_EQ(image(7), kRcMicOff);
    // Not all pairs present: only the one answered.
    style.m_byMicState[1] = 0;
    // Microphone 1 is gone now, so its pair is broken, and that ends switching in pairs for all:
    // an answer for 7 no longer touches 8.
    m_bench.Post(UI_ZV_MIC_POWER_STYLE_NTY, reinterpret_cast<win32::WPARAM>(&style), 0);
    m_bench.Post(UI_ZV_SET_MIC_POWER_RSP, 7, 1);
    EXPECT_EQ(image(7), kRcMicOn);
    EXPECT_EQ(image(8), kRcMicOff);
    m_bench.Post(UI_ZV_SET_MIC_POWER_RSP, 9, 1);  // out of range: ignored

    // The button sends the opposite of the microphone's power, unless the room is muted.
    Conf().ClearCalls();
    DuiLib::CContainerUI* row = Row(nmRcSecondRowList);
    DuiLib::CControlUI* btn7 = nullptr;
    // The button is fetched only after the last style notice, because such a notice lays the rows
    // out again. It has to be found by its tag, and the click is then sent to that very control,
    // since its name is shared.
    for (int i = 0; i < row->GetCount(); ++i) {
        DuiLib::CControlUI* b =
            m_bench.Pm(kWndRoomControlDlg)
                ->FindSubControlByName(row->GetItemAt(i), RcName(nmRcMicControlBtn));
        if (b != nullptr && b->GetTag() == 7) btn7 = b;
    }
    ASSERT_NE(btn7, nullptr);
    zel_test::Notify(*m_bench.Pm(kWndRoomControlDlg), btn7, L"click");
    m_bench.Pump();
    ASSERT_EQ(Conf().Count("SetMicPower"), 1u);
    EXPECT_EQ(Conf().Last("SetMicPower").Arg<uint8_t>(0), 7);
    // Microphone 7 was switched on by the answer above, so the click asks for 0.
    EXPECT_EQ(Conf().Last("SetMicPower").Arg<uint32_t>(1), 0u);
    Conf().Set("IsMute", uint32_t{1});
    zel_test::Notify(*m_bench.Pm(kWndRoomControlDlg), btn7, L"click");
    m_bench.Pump();
    // The count stays at the one call made before the mute, so the click in the muted room sent
    // nothing.
    EXPECT_EQ(Conf().Count("SetMicPower"), 1u);
}

// The styles that arrive while there are no desktop microphones are not lost: once the room
// reports that it has them, the rows appear without a new style notice.
TEST_F(RoomCtrlBench, WithoutDesktopMicrophonesTheRowsAreLeftAlone) {
    m_bench.Post(UI_ZV_DESKTOP_MIC_INFO_NTY, 1, 0);
    EXPECT_EQ(CaseCount(L"NonDesktopMic"), 1u);
    TWqMicState style{};
    for (int& s : style.m_byMicState) s = 1;
    m_bench.Post(UI_ZV_MIC_POWER_STYLE_NTY, reinterpret_cast<win32::WPARAM>(&style), 0);
    EXPECT_EQ(MicRow(nmRcFirstRowList), L"");
    m_bench.Post(UI_ZV_DESKTOP_MIC_INFO_NTY, 0, 0);
    EXPECT_EQ(MicRow(nmRcFirstRowList), L"6|3|0");
}

// ---- screens ----

TCenDownOrFlipScreenInfo Screens(uint32_t nGroups, EmComConfigType emType = emXuanDeUpScreen) {
    TCenDownOrFlipScreenInfo t{};
    t.m_HaveDF = 1;
    t.emDeviceType = emType;
    t.dwGroupNum = nGroups;
    // All five groups get a name whatever the count is, so the page can only tell the groups in
    // use by dwGroupNum.
    for (uint32_t i = 0; i < 5; ++i)
        QvxSetText(t.tCenDownOrFlipScreenCfg[i].achGroupName,
                   ("Row " + std::to_string(i + 1)).c_str());
    return t;
}

// With three groups the first three layouts show, and the line belongs only to the last of them.
// The mask has one bit per group, so three groups give 0x07. The device type decides whether the
// tab speaks of lifting or of flipping screens.
TEST_F(RoomCtrlBench, AConfigurationOfThreeGroupsShowsThreeLayouts) {
    Center().Set("GetDFScreenInfo", Screens(3));
    m_bench.Post(UI_CENTRE_DF_SCREEN_CONFIG_NTY);
    ShowTab(nmRcScreen);
    const EmRoomCtrlName layouts[] = {nmRcSrceenLayout1, nmRcSrceenLayout2, nmRcSrceenLayout3,
                                      nmRcSrceenLayout4, nmRcSrceenLayout5};
    const EmRoomCtrlName lines[] = {nmRcHorLineStyle1, nmRcHorLineStyle2, nmRcHorLineStyle3,
                                    nmRcHorLineStyle4, nmRcHorLineStyle5};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Find(layouts[i])->IsVisible(), i < 3) << i;
        EXPECT_EQ(Find(lines[i])->IsVisible(), i == 2) << i;
    }
    EXPECT_EQ(Text(nmRcLabGroup2), L"Row 2");
    EXPECT_EQ(Logic()->GetDFAllMask(), 0x07);
    EXPECT_TRUE(Visible(nmRcScreen));
    EXPECT_EQ(Text(nmRcScreen), L"升降屏控制");
    EXPECT_EQ(CaseCount(L"caseIsLiftSrceen"), 1u);
    Center().Set("GetDFScreenInfo", Screens(2, emXuanDeRollScreen));
    m_bench.Post(UI_CENTRE_DF_SCREEN_CONFIG_NTY);
    EXPECT_EQ(Text(nmRcScreen), L"翻转屏控制");
    EXPECT_EQ(CaseCount(L"caseIsFlipSrceen"), 1u);
    // No screens: the tab goes, and when it was in front the room's first tab comes.
    m_bench.Select(kWndRoomControlDlg, RcName(nmRcScreen), true);
    // An empty record has m_HaveDF at 0, which is how the terminal says there are no screens.
    Center().Set("GetDFScreenInfo", TCenDownOrFlipScreenInfo{});
    m_bench.Post(UI_CENTRE_DF_SCREEN_CONFIG_NTY);
    EXPECT_FALSE(Visible(nmRcScreen));
    EXPECT_FALSE(Visible(nmRcCtlScreen));
    EXPECT_TRUE(Selected(nmRcSwitch));
}

// Each box is one bit of the selection: ticking them in turn sends 0x01, 0x03 and 0x07, and the
// box for all follows only at the full mask. Taking group 2 out of 0x07 leaves 0x05.
TEST_F(RoomCtrlBench, TickingEveryGroupTicksAllAndCommandsNeedATick) {
    Center().Set("GetDFScreenInfo", Screens(3));
    m_bench.Post(UI_CENTRE_DF_SCREEN_CONFIG_NTY);
    m_bench.Click(kWndRoomControlDlg, RcName(nmRcBtnLiftSrceenUp));
    EXPECT_EQ(Center().Count("SendDFScreenCommand"), 0u);
    const EmRoomCtrlName boxes[] = {nmRcOptIsControl1, nmRcOptIsControl2, nmRcOptIsControl3};
    const uint8_t masks[] = {0x01, 0x03, 0x07};
    for (int i = 0; i < 3; ++i) {
        m_bench.Select(kWndRoomControlDlg, RcName(boxes[i]), true);
        EXPECT_EQ(Center().Last("SelectDFScreen").Arg<uint8_t>(0), masks[i]);
        EXPECT_EQ(Selected(nmRcOptIsControlAll), i == 2);
    }
    // The lifting and the flipping buttons are different controls but share the same three
    // commands, so both sets are clicked.
    struct {
        EmRoomCtrlName emButton;
        EmCommandType emCommand;
    } const commands[] = {
        {nmRcBtnLiftSrceenUp, emScreenUP},     {nmRcBtnFlipSrceenOpen, emScreenUP},
        {nmRcBtnLiftSrceenDown, emScrrenDown}, {nmRcBtnFlipSrceenClose, emScrrenDown},
        {nmRcBtnLiftSrceenStop, emScrrenStop}, {nmRcBtnFlipSrceenStop, emScrrenStop},
    };
    for (const auto& c : commands) {
        m_bench.Click(kWndRoomControlDlg, RcName(c.emButton));
        EXPECT_EQ(Center().Last("SendDFScreenCommand").Arg<EmCommandType>(0), c.emCommand);
    }
    m_bench.Select(kWndRoomControlDlg, RcName(nmRcOptIsControl2), false);
    EXPECT_FALSE(Selected(nmRcOptIsControlAll));
    EXPECT_EQ(Logic()->GetDFSelMask(), 0x05);
    m_bench.Select(kWndRoomControlDlg, RcName(nmRcOptIsControlAll), true);
    EXPECT_EQ(Center().Last("SelectDFScreen").Arg<uint8_t>(0), 0x07);
    // Clearing the box for all clears the groups as well, after which the stop button has nothing
    // to act on and must send nothing.
    m_bench.Select(kWndRoomControlDlg, RcName(nmRcOptIsControlAll), false);
    EXPECT_EQ(Center().Last("SelectDFScreen").Arg<uint8_t>(0), 0x00);
    EXPECT_FALSE(Selected(nmRcOptIsControl1));
    const size_t sent = Center().Count("SendDFScreenCommand");
    m_bench.Click(kWndRoomControlDlg, RcName(nmRcBtnLiftSrceenStop));
    EXPECT_EQ(Center().Count("SendDFScreenCommand"), sent);
}

// The terminal's selection lists five flags, but only the first dwGroupNum of them count: with two
// groups the third flag is ignored and the mask is 0x03, not 0x07.
TEST_F(RoomCtrlBench, TheTerminalsSelectionTicksSilentlyAndFailuresAreBoxed) {
    Center().Set("GetDFScreenInfo", Screens(2));
    m_bench.Post(UI_CENTRE_DF_SCREEN_CONFIG_NTY);
    // The fake passes on the address of the array, so the array has to outlive the post.
    static const uint32_t sel[5] = {1, 1, 1, 0, 0};
    Center().Set("GetSelectDFScreen", static_cast<const uint32_t*>(sel));
    m_bench.Post(UI_CENTRE_SELECT_DF_SCREEN_NTY);
    EXPECT_EQ(Logic()->GetDFSelMask(), 0x03);  // groups beyond the count are not read
    EXPECT_TRUE(Selected(nmRcOptIsControlAll));
    EXPECT_TRUE(Selected(nmRcOptIsControl2));
    EXPECT_EQ(Center().Count("SelectDFScreen"), 0u);
    struct {
        uint32_t msg;
        const wchar_t* szBox;
    } const results[] = {
        {UI_MODIFY_DF_SCREEN_GROUP_IND, L"修改升降旋转屏组信息失败"},
        {UI_CENTRE_DF_SCREEN_CMD_IND, L"操作升降旋转屏失败"},
        {UI_SELECT_DF_SCREEN_IND, L"升降旋转屏排数勾选失败"},
    };
    for (const auto& r : results) {
        const size_t boxes = m_bench.Boxes().size();
        // The first parameter is the result: 1 must stay silent, 0 must bring exactly one box with
        // the text for that message.
        m_bench.Post(r.msg, 1, 0);
        EXPECT_EQ(m_bench.Boxes().size(), boxes);
        m_bench.Post(r.msg, 0, 0);
        ASSERT_EQ(m_bench.Boxes().size(), boxes + 1);
        EXPECT_EQ(m_bench.Boxes().back().strText, r.szBox);
    }
}

// ---- tabs and camera views ----

TEST_F(RoomCtrlBench, TabsSlideToTheirPagesAndTheMenuNamesOne) {
    auto* tab = static_cast<DuiLib::CSlideTabLayoutUI*>(
        Find(nmRcSlideTab)->GetInterface(L"SlideTabLayout"));
    struct {
        EmRoomCtrlName emTab;
        int nPage;
    } const cases[] = {{nmRcCamera, 1}, {nmRcSpeaker, 2}, {nmRcMic, 3}, {nmRcMainVedio, 4}};
    for (const auto& c : cases) {
        m_bench.Select(kWndRoomControlDlg, RcName(c.emTab), true);
        m_bench.Advance(1000);
        EXPECT_EQ(tab->GetCurSel(), c.nPage) << RcName(c.emTab);
    }
    m_bench.Post(UI_SET_TAB_SHOW, 1, 0);
    EXPECT_TRUE(Selected(nmRcSpeaker));
    m_bench.Post(UI_SET_TAB_SHOW, 2, 0);
    EXPECT_TRUE(Selected(nmRcMic));
    m_bench.Post(UI_SET_TAB_SHOW, 0, 0);
    EXPECT_TRUE(Selected(nmRcCamera));
    EXPECT_TRUE(Selected(nmRcOptionFullCam));
    // A number the menu does not use leaves the tab in front as it was.
    m_bench.Post(UI_SET_TAB_SHOW, 7, 0);
    EXPECT_TRUE(Selected(nmRcCamera));
}

// Choosing a view hides its own option and shows the other one only if that camera exists: the
// document camera needs an entry in use in the map, the panoramic one a count above 0.
TEST_F(RoomCtrlBench, TheVisibleCameraOptionOffersTheOtherView) {
    ShowTab(nmRcCamera);
    Center().Set("GetDCamMap", std::map<uint8_t, TCentreDCamCfg>{});
    TPanCamInfo pan{};
    pan.byPanCamNum = 0;
    Config().Set("GetPanCamInfo", pan);
    m_bench.Select(kWndRoomControlDlg, RcName(nmRcOptionFullCam), true);
    EXPECT_EQ(CaseCount(L"caseFullCameraSel"), 1u);
    EXPECT_FALSE(Visible(nmRcOptionFullCam));
    TCentreDCamCfg cam{};
    cam.bDCamUsed = 1;
    Center().Set("GetDCamMap", std::map<uint8_t, TCentreDCamCfg>{{0, cam}});
    // The option is already selected, so it is cleared first; only a real change makes the page
    // read the cameras again.
    m_bench.Select(kWndRoomControlDlg, RcName(nmRcOptionFullCam), false);
    m_bench.Select(kWndRoomControlDlg, RcName(nmRcOptionFullCam), true);
    EXPECT_TRUE(Visible(nmRcOptionFileCam));
    m_bench.Select(kWndRoomControlDlg, RcName(nmRcOptionFileCam), true);
    EXPECT_EQ(CaseCount(L"caseFileCameraSel"), 1u);
    EXPECT_FALSE(Visible(nmRcOptionFileCam));
    EXPECT_FALSE(Visible(nmRcOptionFullCam));  // no panoramic camera
    pan.byPanCamNum = 2;
    Config().Set("GetPanCamInfo", pan);
    m_bench.Select(kWndRoomControlDlg, RcName(nmRcOptionFileCam), false);
    m_bench.Select(kWndRoomControlDlg, RcName(nmRcOptionFileCam), true);
    EXPECT_TRUE(Visible(nmRcOptionFullCam));
}

TEST(RoomArrowThreshold, ScaledWithTheScreenHeight) {
    // The unscaled threshold is 220 and a scaled one is cut to a whole number: 220 times 800/1200
    // is 146.67, giving 146, and 220 times 1080/1200 is exactly 198.
    struct {
        bool bScaled;
        double fScaleY;
        int nThreshold;
    } const cases[] = {{false, 1.0, 220}, {true, 800.0 / 1200, 146}, {true, 1080.0 / 1200, 198}};
    for (const auto& c : cases) {
        DuiLib::CPaintManagerUI::SetLayoutScale(c.bScaled, c.fScaleY, c.fScaleY);
        EXPECT_EQ(RoomArrowThreshold(), c.nThreshold) << c.fScaleY;
    }
    // The scale belongs to the class and not to a window, so it is put back for the tests that run
    // after this one.
    DuiLib::CPaintManagerUI::SetLayoutScale(false);
}

// Both a size change and a click on an arrow lay the bar out again, so the case is applied twice;
// as the tabs fit, both arrows stay hidden.
TEST_F(RoomCtrlBench, ABarThatFitsShowsNoArrows) {
    const size_t before = CaseCount(L"caseMultyIni");
    m_bench.Notify(kWndRoomControlDlg, RcName(nmRcRoomCtrlOptLayout), L"ctrlsize");
    m_bench.Click(kWndRoomControlDlg, RcName(nmRcBtnGoRight));
    EXPECT_EQ(CaseCount(L"caseMultyIni"), before + 2);
    EXPECT_FALSE(Visible(nmRcBtnGoLeft));
    EXPECT_FALSE(Visible(nmRcBtnGoRight));
}

TEST(RoomCtrlInit, ATabAskedForBeforeTheInitIsShownAtTheInit) {
    // Before the initialisation a 0 leads to the room's first tab, not to the camera as it does on
    // a page already in use.
    struct {
        win32::WPARAM wTab;
        EmRoomCtrlName emSelected;
    } const cases[] = {{2, nmRcMic}, {1, nmRcSpeaker}, {0, nmRcSwitch}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.wTab));
        // A new bench in each round gives a page that has not been initialised yet, which the
        // single bench of the fixture could not offer.
        pagebench::CPageBench bench;
        bench.AttachFakes();
        // With false the window and its logic exist but the initialisation has not run, so the tab
        // asked for next has to be remembered until the second Open.
        bench.Open(kWndRoomControlDlg, false);
        bench.Post(UI_SET_TAB_SHOW, c.wTab, 0);
        CRoomCtrlLogic* logic = CRoomCtrlLogic::GetInstance();
        ASSERT_NE(logic, nullptr);
        EXPECT_FALSE(logic->IsInited());
        bench.Open(kWndRoomControlDlg);
        EXPECT_TRUE(logic->IsInited());
        DuiLib::CControlUI* c2 = bench.Find(kWndRoomControlDlg, RcName(c.emSelected));
        EXPECT_TRUE(static_cast<DuiLib::COptionUI*>(c2->GetInterface(L"Option"))->IsSelected());
        EXPECT_FALSE(bench.Find(kWndRoomControlDlg, RcName(nmRcPagePresetList))->IsVisible());
    }
}

}  // namespace
