// The conference control panel's dual-stream and switch tabs against the simulated room terminal
// (tests/peers/simterminal.py, its own process on 127.0.49.x, one address a test): the logic on
// the panel's shipped skin with its real services over the real session and facade; the UI ids
// reach it through the real UI event bus. Only the message log and the boxes are recorded.
#include <gmock/gmock.h>

#include "app/MessageBox.h"
#include "duilib/OptionUI.h"
#include "duilib/TouchListUI.h"
#include "protocol/uimsgid.h"
#include "session/zelconfctrlif.h"
#include "session/zelconfigif.h"
#include "tests/app/panel_terminal_fixture.h"
#include "ui/conference/ConfCtrlLogic.h"
#include "ui/conference/ConfCtrlServices.h"
#include "uiframe/AppFrame.h"
#include "uiframe/ControlFunctions.h"
#include "win32/pump.h"
#include "win32/window.h"

namespace {

using namespace drvtest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class ConfCtrlTerminalTest
    : public apptest::PanelTabTerminalTest<CConfCtrlLogic, CConfCtrlServices> {
protected:
    void StopPages() override {
        for (win32::UINT_PTR* id : {&g_nDualCheckTimer, &g_nConfRefreshTimer}) {
            if (*id != 0) win32::KillTimer(nullptr, *id);
            *id = 0;
        }
    }

    // The terminal on ip with these command lines first; the console logged in to it with the
    // dual-stream tab shown (rows of a hidden page cannot be selected).
    void Login(const std::string& ip, const std::vector<std::string>& knobs) {
        Tap(L"confdual", true);
        ASSERT_NO_FATAL_FAILURE(PanelTerminalTest::Login(ip, knobs));
    }
    CZelConfCtrlIF* Zel() { return m_facade->GetConfCtrlIF(); }
    bool Enabled(const wchar_t* name) {
        return AppFrame::FindControl(m_pm.get(), name)->IsEnabled();
    }
    DuiLib::CTouchListUI* Sources() {
        return static_cast<DuiLib::CTouchListUI*>(
            AppFrame::FindControl(m_pm.get(), L"VedioSourceList")->GetInterface(L"TouchList"));
    }
    std::vector<std::wstring> SourceNames() {
        std::vector<std::wstring> out;
        DuiLib::CTouchListUI* list = Sources();
        for (int i = 0; i < list->GetCount(); ++i)
            out.push_back(
                AppFrame::GetControlText(m_pm.get(), L"vedioItemName", list->GetItemAt(i)));
        return out;
    }
    // Waits a quiet moment for answers that should not come.
    void Settle() {
        PumpUntil([] { return false; }, 150);
    }
};

// Started and stopped: the terminal's answer and notice move the box; the box rests 3,000 ms
// of virtual time after each request.
TEST_F(ConfCtrlTerminalTest, OwnDualStreamStartedAndStoppedWithTheGuard) {
    ASSERT_NO_FATAL_FAILURE(
        Login("127.0.49.2", {"config-vga-result 2", "conference chair 0512001 Board"}));
    ASSERT_TRUE(PumpUntil([&] { return Sources()->GetCount() == 5; }, zel_test::kDeadlineMs));

    Tap(L"CheckDovDual", true);
    EXPECT_FALSE(Enabled(L"CheckDovDual"));
    ASSERT_TRUE(PumpUntil([&] { return Zel()->IsDual() != 0; }, zel_test::kDeadlineMs));
    ASSERT_TRUE(PumpUntil([&] { return !m_msgs.empty(); }, zel_test::kDeadlineMs));
    EXPECT_THAT(m_msgs, ElementsAre(L"开启投屏成功"));
    EXPECT_TRUE(Option(L"CheckDovDual")->IsSelected());
    win32::AdvanceAndPump(m_clock, 2999);
    EXPECT_FALSE(Enabled(L"CheckDovDual"));
    win32::AdvanceAndPump(m_clock, 1);
    EXPECT_TRUE(Enabled(L"CheckDovDual"));

    Tap(L"CheckDovDual", false);
    ASSERT_TRUE(PumpUntil([&] { return Zel()->IsDual() == 0; }, zel_test::kDeadlineMs));
    Settle();
    EXPECT_FALSE(Option(L"CheckDovDual")->IsSelected());
    EXPECT_THAT(m_msgs, ElementsAre(L"开启投屏成功"));
    win32::AdvanceAndPump(m_clock, 3000);
    EXPECT_TRUE(Enabled(L"CheckDovDual"));
    EXPECT_THAT(m_services.m_boxes, IsEmpty());
}

// Refused starts and stops: each reason's text is logged and the box follows the terminal;
// reasons 4 and 6 of a stop (the peer or the room ended it) are not failures.
TEST_F(ConfCtrlTerminalTest, RefusedStartsAndStopsAreLoggedWithTheirReasons) {
    ASSERT_NO_FATAL_FAILURE(
        Login("127.0.49.3", {"config-vga-result 2", "conference chair 0512001 Board"}));
    ASSERT_TRUE(PumpUntil([&] { return Sources()->GetCount() == 5; }, zel_test::kDeadlineMs));
    struct TCase {
        int reason;
        const wchar_t* text;
    };
    const TCase starts[] = {{1, L"开启投屏失败：双流源忙"},
                            {5, L"开启投屏失败：无视频源"},
                            {9, L"开启投屏失败：投屏开启失败：码率为0"}};
    for (const TCase& c : starts) {
        SCOPED_TRACE(c.reason);
        m_msgs.clear();
        ASSERT_TRUE(Knob("dual-reason " + std::to_string(c.reason)));
        Tap(L"CheckDovDual", true);
        ASSERT_TRUE(PumpUntil([&] { return !m_msgs.empty(); }, zel_test::kDeadlineMs));
        EXPECT_THAT(m_msgs, ElementsAre(c.text));
        EXPECT_FALSE(Option(L"CheckDovDual")->IsSelected());
        EXPECT_EQ(Zel()->IsDual(), 0u);
        win32::AdvanceAndPump(m_clock, 3000);
    }

    ASSERT_TRUE(Knob("dual-reason 0"));
    Tap(L"CheckDovDual", true);
    ASSERT_TRUE(PumpUntil([&] { return Zel()->IsDual() != 0; }, zel_test::kDeadlineMs));
    win32::AdvanceAndPump(m_clock, 3000);
    const TCase stops[] = {{3, L"关闭投屏失败：对端拒绝"}, {4, nullptr}, {6, nullptr}};
    for (const TCase& c : stops) {
        SCOPED_TRACE(c.reason);
        m_msgs.clear();
        ASSERT_TRUE(Knob("dual-reason " + std::to_string(c.reason)));
        Tap(L"CheckDovDual", false);
        if (c.text != nullptr) {
            ASSERT_TRUE(PumpUntil([&] { return !m_msgs.empty(); }, zel_test::kDeadlineMs));
            EXPECT_THAT(m_msgs, ElementsAre(c.text));
            EXPECT_TRUE(Option(L"CheckDovDual")->IsSelected());
        } else {
            Settle();
            EXPECT_THAT(m_msgs, IsEmpty());
        }
        EXPECT_NE(Zel()->IsDual(), 0u);
        win32::AdvanceAndPump(m_clock, 3000);
    }
}

// A model-5 terminal (M815E_4K) reports three inputs, its document camera (type 4) the second
// row; a tap on a row switches the input in a conference, and a refused switch is logged and
// returns the list to the terminal's current input.
TEST_F(ConfCtrlTerminalTest, AModelFiveTerminalsInputsAndASwitch) {
    ASSERT_NO_FATAL_FAILURE(
        Login("127.0.49.4", {"config-model 5", "config-vga 0,4,1 4", "config-vga-result 2",
                             "conference chair 0512001 Board"}));
    ASSERT_TRUE(PumpUntil([&] { return Sources()->GetCount() == 3; }, zel_test::kDeadlineMs));
    EXPECT_EQ(SourceNames(), (std::vector<std::wstring>{L"Input 0", L"Input 4", L"Input 1"}));
    // The conference brought the endpoint tab forward; back on the dual tab the next report
    // selects the current input's row.
    Tap(L"confdual", true);
    ASSERT_TRUE(Knob("config-vga 0,4,1 4"));
    ASSERT_TRUE(PumpUntil([&] { return Sources()->GetCurSel() == 1; }, zel_test::kDeadlineMs));

    (void)Sources()->SelectItem(2, false);
    EXPECT_FALSE(Sources()->IsEnabled());
    ASSERT_TRUE(PumpUntil(
        [&] { return static_cast<int>(m_facade->GetConfigIF()->GetCurrentVgaType()) == 1; },
        zel_test::kDeadlineMs));
    ASSERT_TRUE(PumpUntil([&] { return Sources()->IsEnabled(); }, zel_test::kDeadlineMs));
    EXPECT_EQ(Sources()->GetCurSel(), 2);

    ASSERT_TRUE(Knob("config-vga-result 3"));
    (void)Sources()->SelectItem(0, false);
    ASSERT_TRUE(PumpUntil([&] { return !m_msgs.empty(); }, zel_test::kDeadlineMs));
    EXPECT_THAT(m_msgs, ElementsAre(L"当前投屏源无输入"));
    EXPECT_TRUE(Sources()->IsEnabled());
    EXPECT_EQ(Sources()->GetCurSel(), 2);

    // A later report renames the rows in place.
    ASSERT_TRUE(Knob("config-vga 0,4,2 2"));
    ASSERT_TRUE(
        PumpUntil([&] { return SourceNames().back() == L"Input 2"; }, zel_test::kDeadlineMs));
    EXPECT_EQ(Sources()->GetCount(), 3);
}

// Outside a conference a tap names the default input instead.
TEST_F(ConfCtrlTerminalTest, OutsideAConferenceATapNamesTheDefaultInput) {
    ASSERT_NO_FATAL_FAILURE(Login("127.0.49.5", {}));
    ASSERT_TRUE(PumpUntil([&] { return Sources()->GetCount() == 5; }, zel_test::kDeadlineMs));
    (void)Sources()->SelectItem(3, false);
    EXPECT_FALSE(Sources()->IsEnabled());
    EXPECT_EQ(AwaitPeer("DUALPORTNAME "), "DUALPORTNAME 3 1");
    // The answer gives the list back (it stayed disabled for good before).
    ASSERT_TRUE(PumpUntil([&] { return Sources()->IsEnabled(); }, zel_test::kDeadlineMs));
    (void)Sources()->SelectItem(0, false);
    EXPECT_EQ(AwaitPeer("DUALPORTNAME "), "DUALPORTNAME 0 1");
    Settle();
    EXPECT_THAT(m_msgs, IsEmpty());
}

// Picture-in-picture on screen 1: the terminal's answer and notice keep the box with it.
TEST_F(ConfCtrlTerminalTest, PictureInPictureSwitchedOnAndOff) {
    ASSERT_NO_FATAL_FAILURE(Login("127.0.49.6", {"conference chair 0512001 Board"}));
    Tap(L"CheckPIP", true);
    ASSERT_TRUE(PumpUntil([&] { return Zel()->IsViewLocalPIP() != 0; }, zel_test::kDeadlineMs));
    Settle();
    EXPECT_TRUE(Option(L"CheckPIP")->IsSelected());
    Tap(L"CheckPIP", false);
    ASSERT_TRUE(PumpUntil([&] { return Zel()->IsViewLocalPIP() == 0; }, zel_test::kDeadlineMs));
    Settle();
    EXPECT_FALSE(Option(L"CheckPIP")->IsSelected());
    EXPECT_THAT(m_msgs, IsEmpty());
}

// Seat voice activation: refused with a box outside a conference (nothing sent), switched on
// and off by the terminal in one.
TEST_F(ConfCtrlTerminalTest, SeatVoiceActivationOutsideAndInAConference) {
    ASSERT_NO_FATAL_FAILURE(Login("127.0.49.7", {}));
    Tap(L"CheckSeatArouse", true);
    EXPECT_THAT(m_services.m_boxes, ElementsAre(L"不在会议中，不能开启"));
    EXPECT_FALSE(Option(L"CheckSeatArouse")->IsSelected());
    Settle();
    EXPECT_EQ(Zel()->IsMixUsed(), 0u);

    ASSERT_TRUE(Knob("conference chair 0512001 Board"));
    ASSERT_TRUE(PumpUntil(
        [&] {
            TWQDovConfStatus status{};
            m_facade->GetConfStatus(status);
            return status.emState == em_CALL_CONNECTED;
        },
        zel_test::kDeadlineMs));
    Tap(L"CheckSeatArouse", true);
    ASSERT_TRUE(PumpUntil([&] { return Zel()->IsMixUsed() != 0; }, zel_test::kDeadlineMs));
    Settle();
    EXPECT_TRUE(Option(L"CheckSeatArouse")->IsSelected());
    Tap(L"CheckSeatArouse", false);
    ASSERT_TRUE(PumpUntil([&] { return Zel()->IsMixUsed() == 0; }, zel_test::kDeadlineMs));
    Settle();
    EXPECT_FALSE(Option(L"CheckSeatArouse")->IsSelected());
    EXPECT_THAT(m_services.m_boxes, ElementsAre(L"不在会议中，不能开启"));
    EXPECT_THAT(m_msgs, IsEmpty());
}

// The terminal reports the conference's switches when the room enters a conference: the facade
// holds them and the panel shows the dual-stream tab of a conference whose dual switch is on.
TEST_F(ConfCtrlTerminalTest, TheConferencesSwitchesReachThePanel) {
    ASSERT_NO_FATAL_FAILURE(
        Login("127.0.49.8", {"conf-switches 1 1 1 0 1 0 1 0", "conference chair 0512001 Board"}));
    DuiLib::CControlUI* dual = AppFrame::FindControl(m_pm.get(), L"confdual");
    ASSERT_NE(dual, nullptr);
    // The switches come in a notice of their own, after the conference's state.
    WQConfSwInfo sw{};
    ASSERT_TRUE(PumpUntil(
        [&] {
            Zel()->GetConfSwInfo(sw);
            return sw.m_bConfAudioMixOn == 1u;
        },
        zel_test::kDeadlineMs));
    ASSERT_TRUE(PumpUntil([&] { return dual->IsVisible(); }, zel_test::kDeadlineMs));
    Zel()->GetConfSwInfo(sw);
    EXPECT_EQ(sw.m_bConfAudioMixOn, 1u);
    EXPECT_EQ(sw.m_bConfMxrOn, 1u);
    EXPECT_EQ(sw.m_bConfDisOn, 0u);
    EXPECT_EQ(sw.m_bConfVacOn, 0u);
    EXPECT_EQ(sw.m_bConfUlbOn, 1u);
}

}  // namespace
