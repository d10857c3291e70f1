// The room overview's screen actions: the options of the selected screen to commands, the
// terminal's answers to log lines and option states (never raising "selectchanged"), the
// TV-wall guard on the virtual clock.
#include "tests/ui/conference/dovmanage_fixture.h"

#include "win32/window.h"

namespace dovtest {
namespace {

// Drives the page from two sides and compares the outcome with what fake_ records. Going out,
// Select() picks a screen, TapTo() flips one of its options, and the command must turn up as text
// in fake_.calls. Coming in, Send() delivers a terminal message with two parameters, and the tests
// read fake_.msgs, the option's state and SelectChanges(). fake_.screens and fake_.status play the
// terminal's own state, so a test changes them before the message that makes the page look at
// them. The table tests rebuild the fixture for each row, since options, guards and recorded calls
// would otherwise carry over.
constexpr uint32_t kSelLocalRsp = 0x964;
constexpr uint32_t kCancelSelLocalRsp = 0x965;
constexpr uint32_t kSelDualViewRsp = 0x962;
constexpr uint32_t kCancelDualViewRsp = 0x963;
constexpr uint32_t kSpareSelDualInd = 0x9A9;
constexpr uint32_t kSpareSelDualNty = 0x9AA;
constexpr uint32_t kSelTVSRsp = 0x994;
constexpr uint32_t kCancelSelTVSRsp = 0x995;

// A test calls Start() before it touches a screen, because the three list items and their options
// come from the Build() in there. Screen numbers are the list positions: 0 left, 1 middle, 2
// right.
class DovActionsTest : public DovManageTest {
protected:
    // Screens 0 to 2 with these pictures, in a multipoint conference or not.
    void Start(EMPosPic p0, EMPosPic p1, EMPosPic p2, bool inConf) {
        Build({Screen(0, p0, "Left"), Screen(1, p1, "Middle"), Screen(2, p2, "Right")});
        fake_.rcvDual = true;
        if (inConf) Enter();
        // Cleared last, so that Calls() holds only what the test's own taps cause and the exact
        // comparisons below are not upset by the set-up.
        fake_.calls.clear();
    }
    // Sets the option's state without a notification, then taps it to the other one.
    void TapTo(int k, const wchar_t* name, bool bChecked) {
        // Makes the tap a real change whatever the page has drawn. A screen already at
        // emPic_SelLocal can thus still be tapped to on, which proves that no second "viewlocal"
        // goes out.
        Option(k, name)->SelectedNoMsg(!bChecked);
        Tap(k, name, bChecked);
    }
    std::vector<std::string> Calls() { return fake_.calls; }
};

TEST_F(DovActionsTest, OptionsOfAnotherScreenAreIgnored) {
    Start(emPic_Local, emPic_Local, emPic_Local, true);
    Select(0);
    // Screen 0 is selected while the taps land on 1 and 2, so a handler that looked only at the
    // option's name would send a command for the wrong screen.
    for (const wchar_t* name : {L"BtnScrLocal", L"BtnScrDual", L"BtnTVWall"}) {
        TapTo(1, name, true);
        TapTo(2, name, true);
    }
    EXPECT_TRUE(Calls().empty());
    // Nothing selected: nothing sent either.
    ClickItem(0);
    // The click on the screen that was already selected has cleared the selection, so now even
    // screen 0's own options are ignored.
    TapTo(0, L"BtnScrDual", true);
    TapTo(0, L"BtnScrLocal", true);
    EXPECT_TRUE(Calls().empty());
}

// (picture, conference, option, new state) to the command sent.
TEST_F(DovActionsTest, OptionsToCommands) {
    // A command goes out only when the new state differs from what the screen's picture already
    // says: emPic_Local tapped to on sends "viewlocal 2", emPic_SelLocal tapped to on sends
    // nothing. For BtnScrDual the conference decides the command too: "seldualview 2" inside,
    // "showdual 2 1" outside.
    struct Row {
        EMPosPic pic;
        bool inConf;
        const wchar_t* option;
        bool checked;
        const char* sent;  // null: nothing
    } rows[] = {
        {emPic_Local, true, L"BtnScrLocal", true, "viewlocal 2"},
        {emPic_Local, true, L"BtnScrLocal", false, nullptr},
        {emPic_SelLocal, true, L"BtnScrLocal", false, "cancelviewlocal 2"},
        {emPic_SelLocal, true, L"BtnScrLocal", true, nullptr},
        {emPic_Local, true, L"BtnScrDual", true, "seldualview 2"},
        {emPic_SelDual, true, L"BtnScrDual", false, "cancelseldualview 2"},
        {emPic_Dual, true, L"BtnScrDual", true, nullptr},
        {emPic_Local, true, L"BtnScrDual", false, nullptr},
        {emPic_Local, false, L"BtnScrDual", true, "showdual 2 1"},
        {emPic_SelDual, false, L"BtnScrDual", false, "showdual 2 0"},
        {emPic_SelDual, false, L"BtnScrDual", true, nullptr},
        {emPic_Local, true, L"BtnTVWall", true, "seltvs 2"},
        {emPic_SelTVS, true, L"BtnTVWall", false, "canceltvs 2"},
        {emPic_SelTVS, true, L"BtnTVWall", true, nullptr},
        {emPic_Local, true, L"BtnTVWall", false, nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(win32::WideToUtf8(r.option) + (r.checked ? " on " : " off ") +
                     std::to_string(r.pic) + (r.inConf ? " in" : " out"));
        // gtest has already run SetUp() for the test, so each row first undoes that one and then
        // makes its own. The last row's set-up is left for gtest's final TearDown(); swapping the
        // two calls would break this pairing.
        TearDown();
        SetUp();
        Start(emPic_Local, emPic_Local, r.pic, r.inConf);
        Select(2);
        TapTo(2, r.option, r.checked);
        // The whole list is compared, so a second or an additional command fails the row as well
        // as a missing one.
        EXPECT_EQ(Calls(), r.sent ? std::vector<std::string>{r.sent} : std::vector<std::string>{});
    }
}

TEST_F(DovActionsTest, TVWallOfTheSidesSentAndGuarded) {
    Start(emPic_Local, emPic_Local, emPic_SelTVS, true);
    Select(0);
    TapTo(0, L"BtnTVWall", true);
    EXPECT_EQ(Calls(), std::vector<std::string>{"seltvs 0"});
    // Option and label change as soon as the command is sent; no answer from the terminal has been
    // delivered at this point.
    EXPECT_FALSE(Option(0, L"BtnTVWall")->IsEnabled());
    EXPECT_EQ(Text(L"lbTVWal", Item(0)), L"取消电视墙");
    EXPECT_NE(logic_->TVWallGuardTimer(false), 0u);
    // Sets the two guards 1,000 ms apart: the left one starts at 0 and ends at 4,000, the right
    // one starts at 1,000 and ends at 5,000. A timer shared by both sides would fail the checks
    // that follow.
    win32::AdvanceAndPump(clock_, 1000);
    Select(2);
    TapTo(2, L"BtnTVWall", false);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"seltvs 0", "canceltvs 2"}));
    EXPECT_EQ(Text(L"lbTVWal", Item(2)), L"电视墙");
    EXPECT_FALSE(Option(2, L"BtnTVWall")->IsEnabled());
    // Each guard enables its own screen's option after 4,000 ms, not before.
    win32::AdvanceAndPump(clock_, 2999);
    // The clock stands at 1,000 + 2,999 = 3,999 ms, one short of the left guard's end.
    EXPECT_FALSE(Option(0, L"BtnTVWall")->IsEnabled());
    win32::AdvanceAndPump(clock_, 1);
    EXPECT_TRUE(Option(0, L"BtnTVWall")->IsEnabled());
    EXPECT_FALSE(Option(2, L"BtnTVWall")->IsEnabled());
    // The argument picks the side, false for the left screen and true for the right one; 0 means
    // that no guard is running there.
    EXPECT_EQ(logic_->TVWallGuardTimer(false), 0u);
    win32::AdvanceAndPump(clock_, 999);
    EXPECT_FALSE(Option(2, L"BtnTVWall")->IsEnabled());
    win32::AdvanceAndPump(clock_, 1);
    EXPECT_TRUE(Option(2, L"BtnTVWall")->IsEnabled());
    EXPECT_EQ(logic_->TVWallGuardTimer(true), 0u);
}

// The second command comes at 2,000 ms and starts a full new guard, so the option must stay
// disabled until 6,000 ms and not come back at 4,000 ms, when the first guard would have ended.
TEST_F(DovActionsTest, SecondTVWallCommandReplacesTheRunningGuard) {
    Start(emPic_Local, emPic_Local, emPic_Local, true);
    Select(0);
    TapTo(0, L"BtnTVWall", true);
    const win32::UINT_PTR first = logic_->TVWallGuardTimer(false);
    ASSERT_NE(first, 0u);
    win32::AdvanceAndPump(clock_, 2000);
    // The terminal put the screen on the wall; the operator takes it off again at once.
    fake_.screens[0].m_emPosPic = emPic_SelTVS;
    // The record was set to emPic_SelTVS just before, because switching off sends a command only
    // for a screen whose picture is on the wall.
    TapTo(0, L"BtnTVWall", false);
    const win32::UINT_PTR second = logic_->TVWallGuardTimer(false);
    ASSERT_NE(second, 0u);
    // The first guard was killed, not left to run for ever.
    if (first != second) {
        // KillTimer returns false for a timer that no longer exists. The ids are compared first
        // because a reused id would name the second guard, and this call would then kill the very
        // timer that the rest of the test waits for.
        EXPECT_FALSE(win32::KillTimer(nullptr, first));
    }
    win32::AdvanceAndPump(clock_, 2000);
    // 4,000 ms after the first command but only 2,000 ms after the second.
    EXPECT_FALSE(Option(0, L"BtnTVWall")->IsEnabled());
    win32::AdvanceAndPump(clock_, 2000);
    EXPECT_TRUE(Option(0, L"BtnTVWall")->IsEnabled());
    EXPECT_EQ(logic_->TVWallGuardTimer(false), 0u);
}

// Nothing goes out: the option goes back, silently, and no guard starts.
TEST_F(DovActionsTest, TVWallNotSentPutsTheOptionBack) {
    // "display" is whether there is a TV-wall output, "sent" whether sending succeeds. The first
    // three rows stop before the send, so neither a call nor a message is expected; in the last
    // two the call is recorded, fails, and a message is logged.
    struct Row {
        const char* what;
        int screen;
        EMPosPic pic;
        bool checked, display, sent;
        const char* call;
        const wchar_t* msg;
    } rows[] = {
        {"middle screen", 1, emPic_Local, true, true, true, nullptr, nullptr},
        {"no TV-wall output", 0, emPic_Local, true, false, true, nullptr, nullptr},
        {"no TV-wall output, off", 2, emPic_SelTVS, false, false, true, nullptr, nullptr},
        {"send failed", 2, emPic_Local, true, true, false, "seltvs 2", L"电视墙开启设置失败"},
        {"send failed, off", 0, emPic_SelTVS, false, true, false, "canceltvs 0",
         L"电视墙关闭设置失败"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        TearDown();
        SetUp();
        Start(r.pic, r.pic, r.pic, true);
        fake_.tvWall = r.display;
        fake_.tvsSent = r.sent;
        Select(r.screen);
        TapTo(r.screen, L"BtnTVWall", r.checked);
        EXPECT_EQ(Calls(), r.call ? std::vector<std::string>{r.call} : std::vector<std::string>{});
        EXPECT_EQ(fake_.msgs,
                  r.msg ? std::vector<std::wstring>{r.msg} : std::vector<std::wstring>{});
        // The tap moved the option to r.checked, so the opposite value shows that the page put it
        // back.
        EXPECT_EQ(Checked(r.screen, L"BtnTVWall"), !r.checked);
        EXPECT_TRUE(Option(r.screen, L"BtnTVWall")->IsEnabled());
        EXPECT_EQ(logic_->TVWallGuardTimer(false), 0u);
        EXPECT_EQ(logic_->TVWallGuardTimer(true), 0u);
        // Putting the option back with a notification would count as a second change, and could be
        // taken for another tap by the operator.
        EXPECT_EQ(SelectChanges(), 1);  // the tap itself
    }
}

// Every answer table: the log line and the option's state, no notification raised.
TEST_F(DovActionsTest, AnswersToLogAndOptionState) {
    // Here w is the screen and l the result. For the echo and dual answers 0 is success; for the
    // two TV-wall answers 0 is the failure. A failed view leaves the option off and a failed
    // cancel leaves it on, also for results that log nothing, such as 9 for kSelLocalRsp.
    struct Row {
        uint32_t msg;
        DuiLib::WPARAM w;
        DuiLib::LPARAM l;
        const wchar_t* option;  // its state before is the opposite of "checked"
        bool checked;
        const wchar_t* text;  // null: nothing logged
    } rows[] = {
        {kSelLocalRsp, 1, 0, L"BtnScrLocal", true, nullptr},
        {kSelLocalRsp, 1, 1, L"BtnScrLocal", false, L"回显失败"},
        {kSelLocalRsp, 1, 2, L"BtnScrLocal", false, nullptr},
        {kSelLocalRsp, 1, 3, L"BtnScrLocal", false, L"回显失败：本地会场不在线"},
        {kSelLocalRsp, 1, 4, L"BtnScrLocal", false, L"回显失败：非法位置"},
        {kSelLocalRsp, 1, 9, L"BtnScrLocal", false, nullptr},
        {kCancelSelLocalRsp, 1, 0, L"BtnScrLocal", false, nullptr},
        {kCancelSelLocalRsp, 1, 1, L"BtnScrLocal", true, L"取消回显失败"},
        {kCancelSelLocalRsp, 1, 3, L"BtnScrLocal", true, L"取消回显失败：本地会场不在线"},
        {kCancelSelLocalRsp, 1, 4, L"BtnScrLocal", true, L"取消回显失败：非法位置"},
        {kCancelSelLocalRsp, 1, 7, L"BtnScrLocal", true, nullptr},
        {kSelDualViewRsp, 1, 0, L"BtnScrDual", true, nullptr},
        {kSelDualViewRsp, 1, 1, L"BtnScrDual", false, L"看投屏失败：当前未处于接收双流状态"},
        {kSelDualViewRsp, 1, 2, L"BtnScrDual", false, L"看投屏失败：通道非法"},
        {kSelDualViewRsp, 1, 3, L"BtnScrDual", false, L"看投屏失败：无空闲通道"},
        {kSelDualViewRsp, 1, 4, L"BtnScrDual", false, nullptr},
        {kSelDualViewRsp, 1, 5, L"BtnScrDual", false, L"看投屏失败"},
        {kSelDualViewRsp, 1, 6, L"BtnScrDual", false, nullptr},
        {kCancelDualViewRsp, 1, 0, L"BtnScrDual", false, nullptr},
        {kCancelDualViewRsp, 1, 1, L"BtnScrDual", true,
         L"中屏取消投屏失败：当前未处于接收双流状态"},
        {kCancelDualViewRsp, 1, 2, L"BtnScrDual", true, L"中屏取消投屏失败：通道非法"},
        {kCancelDualViewRsp, 1, 3, L"BtnScrDual", true, L"中屏取消投屏失败"},
        {kCancelDualViewRsp, 1, 4, L"BtnScrDual", true, nullptr},
        {kSelTVSRsp, 1, 0, L"BtnTVWall", false, L"中屏选看电视墙失败"},
        {kCancelSelTVSRsp, 1, 0, L"BtnTVWall", true, L"中屏取消选看电视墙失败"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.msg) + " result " + std::to_string(r.l));
        TearDown();
        SetUp();
        Start(emPic_Local, emPic_Local, emPic_Local, true);
        Option(1, r.option)->SelectedNoMsg(!r.checked);
        // A dual answer also redraws the screen from its record, which by then shows what the
        // terminal did: the dual stream after a successful view or a failed cancel.
        if (std::wstring(r.option) == L"BtnScrDual")
            fake_.screens[1].m_emPosPic = r.checked ? emPic_SelDual : emPic_Local;
        // For these rows the "checked" column is not the final state. kSelLocalRsp with result 0
        // has checked = true, so the option is set to off beforehand and must still be off
        // afterwards.
        const bool bUnchanged =
            r.text == nullptr && r.l == 0 && (r.msg == kSelLocalRsp || r.msg == kCancelSelLocalRsp);
        // The test selects no screen: the answer finds its option through w alone.
        Send(r.msg, r.w, r.l);
        EXPECT_EQ(fake_.msgs,
                  r.text ? std::vector<std::wstring>{r.text} : std::vector<std::wstring>{});
        // A successful echo answer leaves the option as it was.
        EXPECT_EQ(Checked(1, r.option), bUnchanged ? !r.checked : r.checked);
        EXPECT_EQ(SelectChanges(), 0);
        EXPECT_TRUE(Calls().empty());
        // Out of the conference the same answer changes nothing.
        fake_.msgs.clear();
        // Only the terminal's status changes here, which is enough to make the page drop the
        // answer. The option is then set to the opposite again, so that a handled answer would
        // show.
        fake_.status.emState = em_CALL_IDLE;
        Option(1, r.option)->SelectedNoMsg(!r.checked);
        Send(r.msg, r.w, r.l);
        EXPECT_TRUE(fake_.msgs.empty());
        EXPECT_EQ(Checked(1, r.option), !r.checked);
    }
}

TEST_F(DovActionsTest, DualAnswerRefreshesTheScreensLook) {
    Start(emPic_Local, emPic_Local, emPic_Local, true);
    // Changes only the terminal's record; the page keeps its old look until the answer arrives and
    // makes it read the record again.
    fake_.screens[2].m_emPosPic = emPic_SelDual;
    Send(kSelDualViewRsp, 2, 0);
    EXPECT_EQ(ItemImage(2), L"res/dovmanage/screendual.png");
    EXPECT_EQ(ItemTip(2), L"双流");
    EXPECT_TRUE(Checked(2, L"BtnScrDual"));
    fake_.screens[2].m_emPosPic = emPic_Local;
    Send(kCancelDualViewRsp, 2, 0);
    EXPECT_EQ(ItemImage(2), L"res/dovmanage/screenperson.png");
    EXPECT_EQ(ItemTip(2), L"");
    EXPECT_FALSE(Checked(2, L"BtnScrDual"));
    // A TV-wall success refreshes the whole item.
    fake_.screens[0] = Screen(0, emPic_Dual, "Left");
    // Result 1 is the success of a TV-wall command. The record says emPic_Dual, so the dual image
    // proves that the look comes from the record and not from the kind of answer.
    Send(kSelTVSRsp, 0, 1);
    EXPECT_EQ(ItemImage(0), L"res/dovmanage/screendual.png");
    EXPECT_TRUE(fake_.msgs.empty());
    EXPECT_EQ(SelectChanges(), 0);
}

// The answers of the room's own dual stream, out of a conference.
TEST_F(DovActionsTest, SpareDualAnswers) {
    // The parameters are the other way round from the conference answers: w is the result and the
    // second one the screen. For kSpareSelDualInd 2 is success and the other values fail; for
    // kSpareSelDualNty w is 1 for on and 0 for off.
    struct Row {
        uint32_t msg;
        DuiLib::WPARAM w;
        DuiLib::LPARAM screen;
        bool connected;
        EMPosPic pic;
        const wchar_t* text;
        bool checked;  // the option afterwards (before: the opposite)
    } rows[] = {
        {kSpareSelDualInd, 2, 2, false, emPic_SelDual, nullptr, true},
        {kSpareSelDualInd, 0, 2, false, emPic_Local, L"右屏双流操作失败:开启失败，无视频源", false},
        {kSpareSelDualInd, 1, 2, false, emPic_Local, L"右屏双流操作失败:开启失败，会场忙，在会议中",
         false},
        {kSpareSelDualInd, 5, 0, false, emPic_SelDual, L"左屏双流操作失败", true},
        {kSpareSelDualNty, 1, 1, false, emPic_SelDual, nullptr, true},
        {kSpareSelDualNty, 0, 1, false, emPic_Local, nullptr, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.msg) + " " + std::to_string(r.w));
        TearDown();
        SetUp();
        Start(r.pic, r.pic, r.pic, false);
        fake_.status.emState = r.connected ? em_CALL_CONNECTED : em_CALL_IDLE;
        Option(static_cast<int>(r.screen), L"BtnScrDual")->SelectedNoMsg(!r.checked);
        Send(r.msg, r.w, r.screen);
        EXPECT_EQ(fake_.msgs,
                  r.text ? std::vector<std::wstring>{r.text} : std::vector<std::wstring>{});
        // The option follows the screen's record even after a failure: result 5 on a screen at
        // emPic_SelDual logs the error and still ends with the option on.
        EXPECT_EQ(Checked(static_cast<int>(r.screen), L"BtnScrDual"), r.checked);
        const bool bDual = r.pic == emPic_SelDual;
        // The answers that succeed refresh the screen's look.
        if (r.text == nullptr) {
            EXPECT_EQ(ItemImage(static_cast<int>(r.screen)),
                      bDual ? L"res/dovmanage/screendual.png" : L"res/dovmanage/screenperson.png");
        }
        EXPECT_EQ(SelectChanges(), 0);
    }
}

TEST_F(DovActionsTest, SpareDualAnswersIgnoredInAConferenceOrAboveScreenTwo) {
    Start(emPic_SelDual, emPic_SelDual, emPic_SelDual, false);
    // Result 0 logs a failure text for screens 0 to 2, so an empty log shows that screens 3 and 7
    // were dropped.
    Send(kSpareSelDualInd, 0, 3);
    Send(kSpareSelDualInd, 0, 7);
    EXPECT_TRUE(fake_.msgs.empty());
    // Set without Enter(), so the terminal is connected while the page's own flag still says it is
    // not. The indication must be dropped on the terminal's status, and it leaves that flag alone.
    fake_.status.emState = em_CALL_CONNECTED;
    Send(kSpareSelDualInd, 0, 1);
    EXPECT_TRUE(fake_.msgs.empty());
    // The notice marks the page in the conference and stops there.
    ASSERT_FALSE(logic_->IsInConf());
    // Starts from off on a screen whose record is emPic_SelDual. Had the notice gone on to refresh
    // the screen, the option would now be on.
    Option(1, L"BtnScrDual")->SelectedNoMsg(false);
    Send(kSpareSelDualNty, 1, 1);
    EXPECT_TRUE(logic_->IsInConf());
    EXPECT_FALSE(Checked(1, L"BtnScrDual"));
}

}  // namespace
}  // namespace dovtest
