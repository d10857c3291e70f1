// The room centre control on the page test bench: the real "RoomControlDlg" with the console's
// services over recording fakes of the terminal's controllers, the virtual clock for the power
// flow's timer.
#include "ui/room/CenterCtrlLogic.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "app/PageLinks.h"
#include "app/UIMsgDef.h"
#include "app/WindowNames.h"
#include "app/ZelMsgManager.h"
#include "duilib/ContainerUI.h"
#include "duilib/ControlUI.h"
#include "duilib/OptionUI.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/SlideTabLayoutUI.h"
#include "protocol/qvxrecordutil.h"
#include "protocol/uimsgid.h"
#include "tests/ui/pagebench/BenchFakes.h"
#include "tests/ui/pagebench/PageBench.h"
#include "ui/room/RoomCtrlLogic.h"
#include "uiframe/AppWindow.h"
#include "win32/window.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Every lookup by control id in this file goes through this string, so a renamed control is
// followed by changing the name table rather than the tests.
std::wstring CcName(EmCenterCtrlName id) {
    return std::wstring(CenterCtrlName(id));
}

// One press of a light check. The press is a real change when bCheck differs from nState (true
// with 0, false with 1) and then a command is expected; when they agree, szOp is null and msgInd
// is not used.
struct TLightCase {
    EmCenterCtrlName emCheck;
    bool bCheck;       // the operator's new state
    int nState;        // the state field the terminal reported
    const char* szOp;  // the command expected, or null
    uint32_t msgInd;
    const wchar_t* szFailText;  // logged when the result fails, or null
};

// Opens a fresh page for each test and drives it from both sides: as the terminal, by setting what
// a fake getter returns and posting the matching message, and as the operator, by clicks and
// selects. Setting a fake alone changes nothing on the page; the message makes it read the new
// value.
class CenterCtrlBench : public ::testing::Test {
protected:
    // The fakes and the link recorder go in before the window opens, so what the page reads and
    // logs while opening already meets them. The calls made by opening are dropped at the end, so
    // a Count in a test starts from zero.
    void SetUp() override {
        m_bench.AttachFakes();
        m_bench.RecordLink(&TPageLinks::AddMsg, L"AddMsg");
        m_bench.Open(kWndRoomControlDlg);
        Center().ClearCalls();
    }

    pagebench::FakeZelCenterCtrlIF& Center() { return m_bench.Fakes().center; }
    DuiLib::CControlUI* Find(EmCenterCtrlName id) {
        return m_bench.Find(kWndRoomControlDlg, CcName(id));
    }
    std::wstring Text(EmCenterCtrlName id) { return m_bench.Text(kWndRoomControlDlg, CcName(id)); }
    // A control that is not found reads as hidden, so an expected false also holds for a wrong
    // name. The names are checked against the skin by their own test, HoldOnTheSkin.
    bool Visible(EmCenterCtrlName id) {
        DuiLib::CControlUI* c = Find(id);
        return c != nullptr && c->IsVisible();
    }
    bool Enabled(EmCenterCtrlName id) {
        DuiLib::CControlUI* c = Find(id);
        return c != nullptr && c->IsEnabled();
    }
    // GetInterface gives null for a control that is not an option, so a wrong control type reads
    // as not selected instead of being cast blindly.
    bool Selected(EmCenterCtrlName id) {
        DuiLib::CControlUI* c = Find(id);
        auto* o =
            c != nullptr ? static_cast<DuiLib::COptionUI*>(c->GetInterface(L"Option")) : nullptr;
        return o != nullptr && o->IsSelected();
    }
    // The question mark matches no image path used here, so a missing control fails the comparison
    // and shows up in its message.
    std::wstring BkImage(EmCenterCtrlName id) {
        DuiLib::CControlUI* c = Find(id);
        return c != nullptr ? c->GetBkImage() : L"?";
    }
    // Fills only the fake's answer; the caller has to post UI_CENTER_STATE_NTY for the page to
    // take it. The mid light is not a parameter and keeps the zero from the initialisation.
    void SetState(EmSchPower power, EmSchLight light, EmSchScrLight bg, uint16_t temperature) {
        TCentreSchCfg cfg{};
        cfg.emSchPower = power;
        cfg.emSchLight = light;
        cfg.emSchScrLight = bg;
        cfg.wSchTem = temperature;
        Center().Set("GetCentreSchCfg", cfg);
    }
    // The terminal reports the power on and the case's light state, the check shows the other
    // state, then the operator turns it to the case's (the calls counted from there).
    void PressLight(const TLightCase& c) {
        TCentreSchCfg cfg{};
        cfg.emSchPower = emSchPowerOn;
        // All three lights get the same state, so one helper serves whichever check the case
        // names.
        cfg.emSchLight = static_cast<EmSchLight>(c.nState);
        cfg.emSchScrLight = static_cast<EmSchScrLight>(c.nState);
        cfg.emSchMidLight = static_cast<EmSchMidLight>(c.nState);
        Center().Set("GetCentreSchCfg", cfg);
        m_bench.Post(UI_CENTER_STATE_NTY, 0, 0);
        // An option that already has the wanted state raises no event when selected. Setting the
        // opposite first, without an event, makes the Select below a change even when the
        // terminal's state equals bCheck.
        m_bench.SelectSilently(kWndRoomControlDlg, CcName(c.emCheck), !c.bCheck);
        Center().ClearCalls();
        m_bench.Select(kWndRoomControlDlg, CcName(c.emCheck), c.bCheck);
    }
    // Presses the power button; the question is answered with bOk.
    void PressPower(bool bOk = true) {
        // The answer is queued before the click, because the question comes up while the click is
        // being handled.
        m_bench.ScriptBoxAnswers({bOk});
        m_bench.Click(kWndRoomControlDlg, CcName(nmCcBtnShutdownSys));
    }
    // Moves the virtual clock by whole timer periods, so n is the number of times the power timer
    // fires if it is running.
    void Ticks(int n) { m_bench.Advance(static_cast<uint64_t>(n) * kCcPowerTickMs); }
    // Gives -1, which is no page index, when the control is missing or is not a slide tab layout.
    int SlideTabPage() {
        DuiLib::CControlUI* c = Find(nmCcSlideTab);
        auto* tab =
            c != nullptr
                ? static_cast<DuiLib::CSlideTabLayoutUI*>(c->GetInterface(L"SlideTabLayout"))
                : nullptr;
        return tab != nullptr ? tab->GetCurSel() : -1;
    }

    pagebench::CPageBench m_bench;
};

// Works on a bench of its own without opening the window. The other tests find their controls by
// these names, so a failure here explains failures there.
TEST(CenterCtrlNames, HoldOnTheSkin) {
    pagebench::CPageBench bench;
    EXPECT_THAT(bench.CheckPageNames(kCenterCtrlNames), IsEmpty());
    EXPECT_THAT(bench.CheckPageNames(kCenterCtrlWindowNames), IsEmpty());
    EXPECT_THAT(bench.CheckPageNames(kRoomCtrlNames), IsEmpty());
}

TEST_F(CenterCtrlBench, TheWindowIsOnTheBusAtItsHomePlaceWithThreeDisplayRows) {
    // Registration is by window handle. A window missing from the bus would not receive the
    // messages that the other tests post.
    EXPECT_TRUE(CZelMsgManager::GetInstance()->IsWindowRegistered(
        m_bench.Window(kWndRoomControlDlg)->GetHWND()));
    EXPECT_EQ(m_bench.Rect(kWndRoomControlDlg).top, AppFrame::CAppWindow::HomeTop());
    auto* list =
        static_cast<DuiLib::CContainerUI*>(Find(nmCcMonitorList)->GetInterface(L"Container"));
    ASSERT_EQ(list->GetCount(), 3);
    DuiLib::CPaintManagerUI* pm = m_bench.Pm(kWndRoomControlDlg);
    for (int i = 0; i < 3; ++i) {
        DuiLib::CControlUI* row = list->GetItemAt(i);
        // Rows count from 0 and the labels from 1, so row 0 shows 显示器01 and row 2 shows 显示器03.
        EXPECT_EQ(pm->FindSubControlByName(row, CcName(nmCcLbScreenLogo))->GetText(),
                  L"显示器0" + std::to_wstring(i + 1));
        EXPECT_FALSE(pm->FindSubControlByName(row, CcName(nmCcLbScreenBanner))->IsVisible());
        // The tag carries the display number from 1 to 3, not the row index.
        EXPECT_EQ(pm->FindSubControlByName(row, CcName(nmCcCheckScreen))->GetTag(),
                  static_cast<DuiLib::UINT_PTR>(i + 1));
    }
    EXPECT_FALSE(Visible(nmCcPageNotice));
    // No curtain is chosen when the window opens, so the curtain buttons have nothing to act on.
    EXPECT_FALSE(Enabled(nmCcBtnCurtainUp));
    EXPECT_EQ(BkImage(nmCcLbStatePic), L"res//public//refresh.png");
}

// ---- power ----

TEST_F(CenterCtrlBench, WithoutAResultTheNoticeClosesOnTheEleventhTick) {
    // The page sends a toggle and not a wanted state, so until the result comes it shows the
    // neutral waiting text and no remaining time.
    PressPower();
    ASSERT_EQ(Center().Count("SetSchPower"), 1u);
    EXPECT_EQ(Center().Last("SetSchPower").Arg<EmSchPower>(0), emSchPowerToggle);
    EXPECT_TRUE(Visible(nmCcPageNotice));
    EXPECT_EQ(Text(nmCcLbProcess), kCcWait);
    EXPECT_EQ(Text(nmCcLabelTip), L"");
    // Both sides of the limit are checked: after 10 ticks the notice still stands, and the next
    // one closes it and clears the timer id. An id of 0 stands for no running timer throughout
    // these tests.
    Ticks(10);
    EXPECT_TRUE(Visible(nmCcPageNotice));
    Ticks(1);
    EXPECT_FALSE(Visible(nmCcPageNotice));
    EXPECT_EQ(CCenterCtrlLogic::GetShutdownTimer(), 0u);
}

// A power result and what the notice shows for it. nCloseTick counts from the moment the result
// arrives; szFirst is the first remaining time, or null where the case shows none.
struct TPowerCase {
    EmSchPower emPower;
    const wchar_t* szText;
    int nCloseTick;
    const wchar_t* szFirst;
};

// A start counts 60 ticks as 30 seconds, a stop 20 ticks as 10 seconds, and the notice closes on
// the tick after. The second case also shows that the flow can run again after a full countdown.
TEST_F(CenterCtrlBench, ASuccessCountsDownOneSecondEveryTwoTicks) {
    const TPowerCase cases[] = {
        {emSchPowerOn, kCcStarting, 61, L"剩余 30秒"},
        {emSchPowerOff, kCcStopping, 21, L"剩余 10秒"},
    };
    for (const TPowerCase& c : cases) {
        SCOPED_TRACE(c.nCloseTick);
        PressPower();
        // If these three ticks were still counted after the result, the notice would close three
        // ticks before the expected one.
        Ticks(3);  // waiting: the result resets the count
        m_bench.Post(UI_CENTER_POWER_IND, 1, c.emPower);
        EXPECT_EQ(Text(nmCcLbProcess), c.szText);
        EXPECT_EQ(Text(nmCcLabelTip), c.szFirst);
        // One second less from the first tick, then one less every two ticks.
        const int nTicks = c.nCloseTick - 1;
        // For a start nTicks is 60: the first tick leaves 59 / 2 = 29 seconds and the second 58 /
        // 2 = 29. For a stop it is 20, which gives 19 / 2 = 9 and 18 / 2 = 9.
        Ticks(1);
        EXPECT_EQ(Text(nmCcLabelTip), CenterCtrlRemainText((nTicks - 1) / 2));
        Ticks(1);
        EXPECT_EQ(Text(nmCcLabelTip), CenterCtrlRemainText((nTicks - 2) / 2));
        // Holds the arithmetic of the test itself: integer division gives both ticks the same
        // second only because nTicks is even. An odd count in a new case would fail here.
        EXPECT_EQ((nTicks - 1) / 2, (nTicks - 2) / 2);
        // Two ticks have gone since the result, so this brings the total to nCloseTick - 1: 2 + 58
        // = 60 for a start, 2 + 18 = 20 for a stop. The notice must still be there, and the single
        // tick after it closes it.
        Ticks(c.nCloseTick - 3);
        EXPECT_TRUE(Visible(nmCcPageNotice));
        Ticks(1);
        EXPECT_FALSE(Visible(nmCcPageNotice));
        EXPECT_EQ(CCenterCtrlLogic::GetShutdownTimer(), 0u);
    }
}

// A failure starts no countdown: the remaining time stays empty and the notice closes on the
// eleventh tick, as it does without any result.
TEST_F(CenterCtrlBench, AFailureShowsItsTextWithAnAsciiCommaAndKeepsWaiting) {
    const TPowerCase cases[] = {
        {emSchPowerOn, kCcStartFailed, 11, nullptr},
        {emSchPowerOff, kCcStopFailed, 11, nullptr},
    };
    for (const TPowerCase& c : cases) {
        PressPower();
        // No tick passes between the press and the result, so the 11 ticks are the same counted
        // from either of them.
        m_bench.Post(UI_CENTER_POWER_IND, 0, c.emPower);
        EXPECT_EQ(Text(nmCcLbProcess), c.szText);
        // Checks the character itself, because the comparison above would still pass if the
        // constant were changed to a full-width comma.
        EXPECT_NE(Text(nmCcLbProcess).find(L','), std::wstring::npos);
        EXPECT_EQ(Text(nmCcLabelTip), L"");
        Ticks(10);
        EXPECT_TRUE(Visible(nmCcPageNotice));
        Ticks(1);
        EXPECT_FALSE(Visible(nmCcPageNotice));
    }
}

// The notice has already closed by itself when the result arrives. A success in time would start
// the 30 second countdown; here it must neither bring the notice back nor start a timer.
TEST_F(CenterCtrlBench, ALateResultSetsTheTextsButShowsNothing) {
    PressPower();
    Ticks(11);
    ASSERT_FALSE(Visible(nmCcPageNotice));
    m_bench.Post(UI_CENTER_POWER_IND, 1, emSchPowerOn);
    EXPECT_EQ(Text(nmCcLbProcess), kCcStarting);
    EXPECT_FALSE(Visible(nmCcPageNotice));
    EXPECT_EQ(CCenterCtrlLogic::GetShutdownTimer(), 0u);
}

TEST_F(CenterCtrlBench, CancelSendsNothingAndBackEndsTheNotice) {
    // Refusing the question has to stop the flow before the command, the notice and the timer, so
    // all three are checked.
    PressPower(false);
    EXPECT_EQ(Center().Count("SetSchPower"), 0u);
    EXPECT_FALSE(Visible(nmCcPageNotice));
    EXPECT_EQ(CCenterCtrlLogic::GetShutdownTimer(), 0u);
    ASSERT_EQ(m_bench.Boxes().size(), 1u);
    EXPECT_EQ(m_bench.Boxes()[0].strText, kCcAskShutdown);

    // The refused press leaves nothing behind, so a confirmed one works right after it. Back must
    // stop the timer as well as hide the notice.
    PressPower();
    m_bench.Click(kWndRoomControlDlg, CcName(nmCcBtnNoticeBack));
    EXPECT_FALSE(Visible(nmCcPageNotice));
    EXPECT_EQ(CCenterCtrlLogic::GetShutdownTimer(), 0u);
}

TEST_F(CenterCtrlBench, ASecondRequestLeavesOneTimer) {
    PressPower();
    const win32::UINT_PTR first = CCenterCtrlLogic::GetShutdownTimer();
    ASSERT_NE(first, 0u);
    // Five ticks are used up before the second request, so a count carried over would close the
    // notice on the 6th tick from here instead of the 11th. A first timer left running would also
    // bring the end forward.
    Ticks(5);
    PressPower();
    const win32::UINT_PTR second = CCenterCtrlLogic::GetShutdownTimer();
    ASSERT_NE(second, 0u);
    // The first timer was killed before the second started.
    EXPECT_FALSE(win32::KillTimer(nullptr, first) && first != second);
    Ticks(10);
    EXPECT_TRUE(Visible(nmCcPageNotice));
    Ticks(1);
    EXPECT_FALSE(Visible(nmCcPageNotice));
    EXPECT_EQ(CCenterCtrlLogic::GetShutdownTimer(), 0u);
    // The second request is a command of its own, even though the first one is still waiting.
    EXPECT_EQ(Center().Count("SetSchPower"), 2u);
}

// ---- lights ----

TEST_F(CenterCtrlBench, LightsCommandDisableRevertSilentlyAndLog) {
    // The rows cover both directions of a change and, with null commands, presses that ask for
    // what the terminal already reports. The expected texts name the direction that was asked for,
    // not the state the check returns to.
    const TLightCase cases[] = {
        {nmCcCheckAllLight, true, 0, "SetSchLight", UI_ALL_LIGHT_IND, L"开启所有灯光操作失败"},
        {nmCcCheckAllLight, false, 1, "SetSchLight", UI_ALL_LIGHT_IND, L"关闭所有灯光操作失败"},
        {nmCcCheckAllLight, true, 1, nullptr, 0, nullptr},
        {nmCcCheckBgLight, true, 0, "SetSchScrLight", UI_BG_LIGHT_IND, L"开启背景墙灯失败"},
        {nmCcCheckBgLight, false, 1, "SetSchScrLight", UI_BG_LIGHT_IND, L"关闭背景墙灯失败"},
        {nmCcCheckBgLight, false, 0, nullptr, 0, nullptr},
        // The mid light's command is an empty stub: the check waits disabled, a failure is silent.
        {nmCcCheckConfLight, true, 0, "SetSchMidLight", UI_CONF_LIGHT_IND, nullptr},
    };
    for (const TLightCase& c : cases) {
        SCOPED_TRACE(testing::Message() << CcName(c.emCheck).size() << " " << c.bCheck << c.nState);
        PressLight(c);
        if (c.szOp == nullptr) {
            // The three counts are added, so a command sent for the wrong light is caught as well.
            EXPECT_EQ(Center().Count("SetSchLight") + Center().Count("SetSchScrLight") +
                          Center().Count("SetSchMidLight"),
                      0u);
            // With no command there is no answer to wait for, so the check must not be locked.
            EXPECT_TRUE(Enabled(c.emCheck));
            continue;
        }
        EXPECT_EQ(Center().Count(c.szOp), 1u);
        // The check is locked while its command is open, so the operator cannot send a second one
        // before the answer.
        EXPECT_FALSE(Enabled(c.emCheck));
        // A failed result: enabled again, back to the old state without a command, logged.
        const size_t nLogged = m_bench.LinkCalls().size();
        // The message carries the result first, 0 for failure, and then the state that was asked
        // for.
        m_bench.Post(c.msgInd, 0, c.bCheck ? 1 : 0);
        EXPECT_TRUE(Enabled(c.emCheck));
        EXPECT_EQ(Selected(c.emCheck), !c.bCheck);
        EXPECT_EQ(Center().Count(c.szOp), 1u);
        if (c.szFailText != nullptr) {
            // The recorded calls pile up over the rows, so the count is compared with the one
            // taken just before the answer.
            ASSERT_EQ(m_bench.LinkCalls().size(), nLogged + 1);
            // Searching backwards from position 0 can only match at the start, so this is a prefix
            // test: whatever the recorder writes after the text is left open.
            EXPECT_EQ(m_bench.LinkCalls().back().rfind(std::wstring(L"AddMsg ") + c.szFailText, 0),
                      0u)
                << testing::PrintToString(m_bench.LinkCalls().back());
        } else {
            EXPECT_EQ(m_bench.LinkCalls().size(), nLogged);
        }
    }
}

TEST_F(CenterCtrlBench, TheMidLightStaysDisabledUntilTheStateComesWithThePowerOn) {
    // The reported mid light stays 0 through both notices, so a check that is selected at the end
    // can only come from the operator's press.
    SetState(emSchPowerOn, emSchLightOff, emSchScrLightOff, 20);
    m_bench.Post(UI_CENTER_STATE_NTY, 0, 0);
    m_bench.Select(kWndRoomControlDlg, CcName(nmCcCheckConfLight), true);
    EXPECT_EQ(Center().Last("SetSchMidLight").Arg<uint32_t>(0), 1u);
    EXPECT_FALSE(Enabled(nmCcCheckConfLight));
    // No answer message is posted for the light itself; the state notice with the power on is what
    // unlocks the check.
    m_bench.Post(UI_CENTER_STATE_NTY, 0, 0);
    EXPECT_TRUE(Enabled(nmCcCheckConfLight));
    // The state never sets the mid light's check.
    EXPECT_TRUE(Selected(nmCcCheckConfLight));
}

TEST_F(CenterCtrlBench, ALostLightAnswerGivesTheCheckBackUnchangedAndLogsTheFailure) {
    const TLightCase cases[] = {
        {nmCcCheckAllLight, true, 0, "SetSchLight", UI_ALL_LIGHT_IND, L"开启所有灯光操作失败"},
        {nmCcCheckBgLight, false, 1, "SetSchScrLight", UI_BG_LIGHT_IND, L"关闭背景墙灯失败"},
        // The conference lights have no command: no answer ever comes.
        {nmCcCheckConfLight, true, 0, "SetSchMidLight", UI_CONF_LIGHT_IND, nullptr},
    };
    for (const TLightCase& c : cases) {
        SCOPED_TRACE(CcName(c.emCheck).size());
        PressLight(c);
        const size_t nLogged = m_bench.LinkCalls().size();
        // Stops one millisecond short of the limit and then steps onto it, so a wait that is too
        // short or too long fails.
        m_bench.Advance(kCcLightAnswerMs - 1);
        EXPECT_FALSE(Enabled(c.emCheck));
        m_bench.Advance(1);
        EXPECT_TRUE(Enabled(c.emCheck));
        // The check goes back to the state before the press: a light asked to go on with the state
        // at 0 is shown off again.
        EXPECT_EQ(Selected(c.emCheck), !c.bCheck);
        EXPECT_EQ(m_bench.LinkCalls().size(), nLogged + (c.szFailText != nullptr ? 1 : 0));
        if (c.szFailText != nullptr) {
            EXPECT_EQ(m_bench.LinkCalls().back().rfind(std::wstring(L"AddMsg ") + c.szFailText, 0),
                      0u);
        }
        // The check can be pressed again.
        Center().ClearCalls();
        // A lost answer must not leave the check blocked, so the same press has to send its
        // command once more.
        m_bench.Select(kWndRoomControlDlg, CcName(c.emCheck), c.bCheck);
        EXPECT_EQ(Center().Count(c.szOp), 1u);
        // Answers this second press with a success before the next row starts, so its wait does
        // not run on into that row.
        m_bench.Post(c.msgInd, 1, c.bCheck ? 1 : 0);
    }
}

TEST_F(CenterCtrlBench, AnAnswerInTimeEndsTheLightWatch) {
    SetState(emSchPowerOn, emSchLightOff, emSchScrLightOff, 20);
    m_bench.Post(UI_CENTER_STATE_NTY, 0, 0);
    m_bench.Select(kWndRoomControlDlg, CcName(nmCcCheckAllLight), true);
    // This answer is a success, so the check keeps the operator's state instead of going back.
    m_bench.Post(UI_ALL_LIGHT_IND, 1, 1);
    const size_t nLogged = m_bench.LinkCalls().size();
    // Twice the limit is enough for a wait that was still running to expire, which would revert
    // the check and add a line to the log.
    m_bench.Advance(2 * kCcLightAnswerMs);
    EXPECT_TRUE(Enabled(nmCcCheckAllLight));
    EXPECT_TRUE(Selected(nmCcCheckAllLight));
    EXPECT_EQ(m_bench.LinkCalls().size(), nLogged);
}

// ---- state and temperature ----

TEST_F(CenterCtrlBench, PowerOffHidesTheDigitsAndPowerOnShowsThemAgain) {
    SetState(emSchPowerOn, emSchLightOn, emSchScrLightOff, 23);
    m_bench.Post(UI_CENTER_STATE_NTY, 0, 0);
    // The placeholder label and the digit pictures exclude each other: a known temperature hides
    // the label. Each digit has its own picture, so 23 becomes 2.png and 3.png.
    EXPECT_FALSE(Visible(nmCcLbDegreeNo));
    EXPECT_TRUE(Visible(nmCcLbPicDecate));
    EXPECT_EQ(BkImage(nmCcLbPicDecate), L"res/centerctrl/2.png");
    EXPECT_EQ(BkImage(nmCcLbPicDegree), L"res/centerctrl/3.png");
    EXPECT_TRUE(Selected(nmCcCheckAllLight));
    EXPECT_FALSE(Selected(nmCcCheckBgLight));
    EXPECT_TRUE(Enabled(nmCcCheckAllLight));

    SetState(emSchPowerOff, emSchLightOn, emSchScrLightOn, 23);
    m_bench.Post(UI_CENTER_STATE_NTY, 0, 0);
    EXPECT_TRUE(Visible(nmCcLbDegreeNo));
    EXPECT_FALSE(Visible(nmCcLbPicDecate));
    EXPECT_FALSE(Visible(nmCcLbPicDegree));
    EXPECT_FALSE(Visible(nmCcLbDegreeImg));
    // Without power the check is locked, but the selection still follows the reported light: the
    // background light turned on in this same notice shows as selected.
    EXPECT_FALSE(Enabled(nmCcCheckAllLight));
    EXPECT_TRUE(Selected(nmCcCheckBgLight));

    // The same temperature after the power comes back is shown again.
    SetState(emSchPowerOn, emSchLightOn, emSchScrLightOn, 23);
    m_bench.Post(UI_CENTER_STATE_NTY, 0, 0);
    // The value 23 was already on show before the power went off. A page that redraws only on a
    // changed temperature would leave the digits hidden unless it forgets the old value at power
    // off.
    EXPECT_TRUE(Visible(nmCcLbPicDecate));
    EXPECT_FALSE(Visible(nmCcLbDegreeNo));
}

// The order of the rows matters, since the page lives through all of them. 7 is shown with a
// leading zero; 100 does not fit two digits and leaves the 2 and 6 of the row before it; 99 is the
// largest value that fits.
TEST_F(CenterCtrlBench, TemperatureDigits) {
    struct {
        uint16_t wTemp;
        const wchar_t* szTens;
        const wchar_t* szOnes;
    } const cases[] = {
        {7, L"res/centerctrl/0.png", L"res/centerctrl/7.png"},
        {26, L"res/centerctrl/2.png", L"res/centerctrl/6.png"},
        {100, L"res/centerctrl/2.png", L"res/centerctrl/6.png"},  // kept from before
        {99, L"res/centerctrl/9.png", L"res/centerctrl/9.png"},
    };
    for (const auto& c : cases) {
        m_bench.Post(UI_SCH_TEMP_NTY, c.wTemp, 0);
        EXPECT_EQ(BkImage(nmCcLbPicDecate), c.szTens) << c.wTemp;
        EXPECT_EQ(BkImage(nmCcLbPicDegree), c.szOnes) << c.wTemp;
        EXPECT_TRUE(Visible(nmCcLbPicDecate)) << c.wTemp;
    }
}

// ---- curtains and tabs ----

void SetCurtains(pagebench::FakeZelCenterCtrlIF& center, bool bOpen, uint8_t byNum) {
    TCentreCurInfo info{};
    info.bCurOpen = bOpen ? 1 : 0;
    info.byCurNum = byNum;
    // All six names are filled whatever byNum says, so a label showing 无 proves that the page goes
    // by the count and not by an empty name.
    for (int i = 0; i < 6; ++i) {
        QvxSetText(info.tCenCurName[i].achCurName, "Curtain " + std::to_string(i + 1));
    }
    center.Set("GetCentreCurInfo", info);
}

TEST_F(CenterCtrlBench, CurtainsListChooseAndCommand) {
    // Some curtains, all six, and none on a terminal that still reports curtain control as open.
    // Each row reuses the page left by the one before.
    struct {
        uint8_t byNum;
    } const cases[] = {{3}, {6}, {0}};
    const EmCenterCtrlName checks[] = {nmCcCurtain1, nmCcCurtain2, nmCcCurtain3,
                                       nmCcCurtain4, nmCcCurtain5, nmCcCurtain6};
    const EmCenterCtrlName labels[] = {nmCcLbCurtain1, nmCcLbCurtain2, nmCcLbCurtain3,
                                       nmCcLbCurtain4, nmCcLbCurtain5, nmCcLbCurtain6};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.byNum));
        SetCurtains(Center(), true, c.byNum);
        m_bench.Post(UI_CURTAIN_STATE_NTY, 0, 0);
        // The tab depends on the open flag alone, so it is visible in the row with 0 curtains too.
        EXPECT_TRUE(Visible(nmCcCurtain));
        for (int i = 0; i < 6; ++i) {
            // With 3 curtains the indices 0 to 2 are enabled and 3 to 5 are disabled.
            EXPECT_EQ(Enabled(checks[i]), i < c.byNum) << i;
            EXPECT_EQ(Text(labels[i]),
                      i < c.byNum ? L"Curtain " + std::to_wstring(i + 1) : std::wstring(L"无"))
                << i;
        }
        EXPECT_FALSE(Selected(nmCcOpAll));
        EXPECT_FALSE(Enabled(nmCcBtnCurtainUp));
        if (c.byNum == 0) {
            // 0 of 0 counts as all: clearing "opAll" runs the refresh, which sets it again.
            m_bench.SelectSilently(kWndRoomControlDlg, CcName(nmCcOpAll), true);
            m_bench.Select(kWndRoomControlDlg, CcName(nmCcOpAll), false);
            EXPECT_TRUE(Selected(nmCcOpAll));
            EXPECT_FALSE(Enabled(nmCcBtnCurtainUp));
            continue;
        }

        // One chosen curtain is enough to enable the buttons, but it must not set the check for
        // all.
        m_bench.Select(kWndRoomControlDlg, CcName(nmCcCurtain2), true);
        EXPECT_TRUE(Enabled(nmCcBtnCurtainUp));
        EXPECT_FALSE(Selected(nmCcOpAll));
        Center().ClearCalls();
        m_bench.Click(kWndRoomControlDlg, CcName(nmCcBtnCurtainDown));
        ASSERT_EQ(Center().Count("SetCurtainState"), 1u);
        // The command has one flag for each of the six places, in order: curtain 2 is index 1.
        EXPECT_EQ((Center().Last("SetCurtainState").Arg<std::array<uint32_t, 6>>(0)),
                  (std::array<uint32_t, 6>{0, 1, 0, 0, 0, 0}));
        EXPECT_EQ(Center().Last("SetCurtainState").Arg<EmCurAction>(1), emCurDown);

        m_bench.Select(kWndRoomControlDlg, CcName(nmCcOpAll), true);
        for (int i = 0; i < c.byNum; ++i) EXPECT_TRUE(Selected(checks[i])) << i;
        m_bench.Click(kWndRoomControlDlg, CcName(nmCcBtnCurtainStop));
        // Only curtains that exist are flagged: with 3 of them the command is 1, 1, 1, 0, 0, 0,
        // and the places without a curtain stay 0.
        std::array<uint32_t, 6> all{};
        for (int i = 0; i < c.byNum; ++i) all[static_cast<size_t>(i)] = 1;
        EXPECT_EQ((Center().Last("SetCurtainState").Arg<std::array<uint32_t, 6>>(0)), all);
        EXPECT_EQ(Center().Last("SetCurtainState").Arg<EmCurAction>(1), emCurStop);

        // Clearing the check for all clears the single curtains too, which leaves the next row
        // with nothing chosen.
        m_bench.Select(kWndRoomControlDlg, CcName(nmCcOpAll), false);
        EXPECT_FALSE(Enabled(nmCcBtnCurtainUp));
        EXPECT_FALSE(Selected(nmCcCurtain1));
    }
}

TEST_F(CenterCtrlBench, TabsSlideAndAHiddenSelectedTabFallsBackToSwitch) {
    // nPage is the page's position in the slide layout, so adding or moving a page in the skin
    // changes these numbers.
    struct {
        EmCenterCtrlName emTab;
        int nPage;
    } const tabs[] = {{nmCcMatrix, 5}, {nmCcScreen, 6},  {nmCcMonitor, 7},
                      {nmCcAircon, 8}, {nmCcCurtain, 9}, {nmCcRecover, 10}};
    for (const auto& t : tabs) {
        m_bench.Select(kWndRoomControlDlg, CcName(t.emTab), true);
        // Gives the slide time to finish on the virtual clock before the page is read.
        m_bench.Advance(200);
        EXPECT_EQ(SlideTabPage(), t.nPage) << CcName(t.emTab).size();
        // Going back to the first page each time means every tab is entered from page 0, and a
        // selection that does nothing cannot pass on the page left by the row before.
        m_bench.Select(kWndRoomControlDlg, CcName(nmCcSwitch), true);
        m_bench.Advance(200);
        EXPECT_EQ(SlideTabPage(), 0);
    }

    // The curtain tab goes with a terminal without curtains.
    m_bench.Select(kWndRoomControlDlg, CcName(nmCcCurtain), true);
    m_bench.Advance(200);
    SetCurtains(Center(), false, 0);
    // The tab is selected at this moment, so hiding it has to move the selection and the page as
    // well, or the window would keep showing a page whose tab is gone.
    m_bench.Post(UI_CURTAIN_STATE_NTY, 0, 0);
    m_bench.Advance(200);
    EXPECT_FALSE(Visible(nmCcCurtain));
    EXPECT_FALSE(Visible(nmCcCtlCur));
    EXPECT_TRUE(Selected(nmCcSwitch));
    EXPECT_EQ(SlideTabPage(), 0);

    // The recover tab with the conference switches.
    m_bench.Select(kWndRoomControlDlg, CcName(nmCcRecover), true);
    m_bench.Advance(200);
    // With every field zero no conference switch is on, which is what takes the recover tab away.
    WQConfSwInfo sw{};
    m_bench.Fakes().conf.Set("GetConfSwInfo", sw);
    m_bench.Post(UI_CONF_SWITCH_INFO_NTY, 0, 0);
    m_bench.Advance(200);
    EXPECT_FALSE(Visible(nmCcRecover));
    EXPECT_FALSE(Visible(nmCcCtlRec));
    EXPECT_EQ(SlideTabPage(), 0);
    // One switch is enough to bring the tab and its companion back.
    sw.m_bOpsOn = 1;
    m_bench.Fakes().conf.Set("GetConfSwInfo", sw);
    m_bench.Post(UI_CONF_SWITCH_INFO_NTY, 0, 0);
    EXPECT_TRUE(Visible(nmCcRecover));
    EXPECT_TRUE(Visible(nmCcCtlRec));
}

// The camera tab goes when no document camera is in use and no panoramic camera is there, the
// matrix tab when the terminal has no matrix: a selected one hands over to "Switch" and its page.
TEST_F(CenterCtrlBench, HiddenCameraAndMatrixTabsFallBackToSwitch) {
    // Empties the map of document cameras before the camera message is posted. The matrix row sets
    // nothing and relies on what the fakes report by default.
    Center().Set("GetDCamMap", std::map<uint8_t, TCentreDCamCfg>{});
    struct {
        EmCenterCtrlName emTab, emCompanion;
        uint32_t dwHideMsg;
    } const tabs[] = {{nmCcCamera, nmCcCtlCam, UI_DCAM_STATE_NTY},
                      {nmCcMatrix, nmCcCtlMatrix, UI_RQF_MATRIX_CFG_NTY}};
    for (const auto& t : tabs) {
        SCOPED_TRACE(static_cast<int>(t.emTab));
        m_bench.Select(kWndRoomControlDlg, CcName(t.emTab), true);
        m_bench.Advance(200);
        // Without this the fallback below could pass for a tab that was never selected.
        ASSERT_TRUE(Selected(t.emTab));
        m_bench.Post(t.dwHideMsg, 0, 0);
        m_bench.Advance(200);
        EXPECT_FALSE(Visible(t.emTab));
        EXPECT_FALSE(Visible(t.emCompanion));
        EXPECT_TRUE(Selected(nmCcSwitch));
        EXPECT_FALSE(Selected(t.emTab));
        EXPECT_EQ(SlideTabPage(), 0);
    }
}

TEST_F(CenterCtrlBench, DisplayChecksHideForTheFirstThreeModels) {
    // A DuiLib control also reads as hidden under a hidden parent, so the display page is brought
    // to the front before the checks are read.
    m_bench.Select(kWndRoomControlDlg, CcName(nmCcMonitor), true);
    m_bench.Advance(200);
    for (int model = 0; model <= 6; ++model) {
        // The fake is given a pointer to this array, not its contents, so the array is static to
        // outlive the loop body. Only the first display's model changes, yet the checks of all
        // three rows are expected to follow it.
        static TCentreTVCfg tv[3];
        tv[0].emTvModle = static_cast<EmTVModle>(model);
        Center().Set("GetCentreTVCfg", static_cast<const TCentreTVCfg*>(tv));
        m_bench.Post(UI_MONITOR_STATE_NTY, 0, 0);
        auto* list =
            static_cast<DuiLib::CContainerUI*>(Find(nmCcMonitorList)->GetInterface(L"Container"));
        for (int i = 0; i < 3; ++i) {
            // Models 0, 1 and 2 hide the checks, 3 to 6 show them. Running upwards also proves
            // that hidden checks come back.
            EXPECT_EQ(m_bench.Pm(kWndRoomControlDlg)
                          ->FindSubControlByName(list->GetItemAt(i), CcName(nmCcCheckScreen))
                          ->IsVisible(),
                      model > 2)
                << model;
        }
    }
}

TEST_F(CenterCtrlBench, CheckAndRestore) {
    // The system check sends its command straight away; no answer is scripted for it, unlike the
    // restore below.
    m_bench.Click(kWndRoomControlDlg, CcName(nmCcBtnSystemCheck));
    EXPECT_EQ(Center().Last("SetSelfInspection").Arg<uint32_t>(0), 1u);
    // The two answers are used up in order: the first click on restore is refused and sends
    // nothing, the second is confirmed and sends the command once.
    m_bench.ScriptBoxAnswers({false, true});
    m_bench.Click(kWndRoomControlDlg, CcName(nmCcBtnSystemRecover));
    EXPECT_EQ(Center().Count("RestoreVideoTypeDefault"), 0u);
    m_bench.Click(kWndRoomControlDlg, CcName(nmCcBtnSystemRecover));
    EXPECT_EQ(Center().Count("RestoreVideoTypeDefault"), 1u);
    EXPECT_EQ(m_bench.Boxes().back().strText, kCcAskRecover);
}

TEST_F(CenterCtrlBench, DisconnectResetsThePowerFlowAndTheDigits) {
    // The temperature and the running power flow are set up first, so that the disconnect has
    // something to reset in both.
    m_bench.Post(UI_SCH_TEMP_NTY, 21, 0);
    PressPower();
    m_bench.Post(UI_DISCONNECT, 0, 0);
    EXPECT_FALSE(Visible(nmCcPageNotice));
    EXPECT_EQ(CCenterCtrlLogic::GetShutdownTimer(), 0u);
    EXPECT_TRUE(Visible(nmCcLbDegreeNo));
    EXPECT_FALSE(Visible(nmCcLbPicDecate));
    // The stored value goes back to 0 along with the pictures, so the 21 from the lost connection
    // is not kept.
    EXPECT_EQ(CCenterCtrlLogic::GetInstance()->GetTemperature(), 0u);
}

}  // namespace
