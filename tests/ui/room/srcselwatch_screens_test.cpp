// The select-to-watch page's screens: the screen buttons and their rate limit, the delayed
// warnings, drag and drop onto a screen item, the labels, "CheckShowSel", "BtnShowSel" and the
// buttons that end watches.
#include <gtest/gtest.h>

#include "tests/common/notify.h"
#include "tests/ui/room/srcselwatch_fixture.h"

namespace sswtest {
namespace {

// The tests press buttons and send notifications to the page, then compare three things: the calls
// that "fake" recorded, the page's records in m_atScreenWatch, and the texts of the controls.
// Recorded calls pile up, so a test clears fake.calls before a step whose calls it must see alone.
// Screens count from 0 but the buttons from 1: "BtnSetWatch1" is recorded as "cloudview 0 1". The
// tests move time with bench.Advance, which lets them check the 200 ms before a warning and the
// 3000 ms between assignments to the millisecond.
constexpr wchar_t kBusyBox[] = L"box 选看操作频繁，请稍后再试";
// The text for a refused drop of the multi-stream room. The same room put on a screen by button is
// accepted, so this box belongs to the drop path.
constexpr wchar_t kMultiBox[] = L"box 多流终端不支持屏选看";

class SrcSelWatchScreensTest : public SrcSelWatchTest {
protected:
    void SetUp() override {
        SrcSelWatchTest::SetUp();
        StandardMts();
        // The room must be in the fake before Init, because the tests look up their rows straight
        // away without sending a refresh. With it the list has 5 entries, a count the test of the
        // deferred rebuild relies on.
        fake.mts.push_back(Mt("12", L"多流", "127.0.22.32", "0512012", 1, 1, 1));
        Init();
    }
};

TEST_F(SrcSelWatchScreensTest, ButtonWithoutACurrentRowAsksForOne) {
    Click(L"BtnSetWatch1");
    // No time is advanced first: this box opens within the click, unlike the refusals below, which
    // show theirs 200 ms later.
    EXPECT_EQ(fake.With(L"box"), std::vector<std::wstring>{L"box 请先选择选看会场"});
    EXPECT_TRUE(fake.With(L"cloudview").empty());
    EXPECT_FALSE(logic->m_atScreenWatch[0].HasSource());
}

TEST_F(SrcSelWatchScreensTest, SecondAssignmentWithinThreeSecondsIsRefused) {
    SelectRow(Index(L"北京"));
    Click(L"BtnSetWatch1");
    EXPECT_EQ(fake.With(L"cloudview"), std::vector<std::wstring>{L"cloudview 0 1"});
    EXPECT_EQ(Label(0), L"北京");
    bench.Advance(1000);
    fake.calls.clear();
    SelectRow(Index(L"赵县"));
    Click(L"BtnSetWatch2");
    EXPECT_TRUE(fake.With(L"cloudview").empty());
    EXPECT_FALSE(logic->m_atScreenWatch[1].HasSource());
    // The list was cleared after the first assignment, so both messages come from the one refused
    // click.
    EXPECT_EQ(fake.With(L"post"), (std::vector<std::wstring>{L"post 2347 0 0", L"post 2348 0 0"}));
    // The warning shows 200 ms later, once however often it was refused meanwhile.
    Click(L"BtnSetWatch2");
    bench.Advance(199);
    EXPECT_TRUE(fake.With(L"box").empty());
    bench.Advance(1);
    EXPECT_EQ(fake.With(L"box"), std::vector<std::wstring>{kBusyBox});
    // A refusal did not extend the 3000 ms of the first assignment.
    bench.Advance(1799);
    // The clock stands at 1000 + 199 + 1 + 1799 = 2999 ms after the first assignment. The next
    // millisecond ends the limit; had a refused click restarted it, the page would still be busy
    // then.
    EXPECT_TRUE(CSrcSelWatchLogic::IsBusy());
    bench.Advance(1);
    EXPECT_FALSE(CSrcSelWatchLogic::IsBusy());
    fake.calls.clear();
    // The refused clicks left 赵县 as the current row, so the same button now assigns it without a
    // new selection.
    Click(L"BtnSetWatch2");
    EXPECT_EQ(fake.With(L"cloudview"), std::vector<std::wstring>{L"cloudview 1 1"});
    EXPECT_STREQ(logic->m_atScreenWatch[1].m_achMtId, "1");
}

TEST_F(SrcSelWatchScreensTest, BusyTimerEndsWhileTheWarningIsOpen) {
    SelectRow(Index(L"北京"));
    Click(L"BtnSetWatch1");
    Click(L"BtnSetWatch2");
    // The box's own loop runs the page's timers: the rate limit ends while it is open.
    fake.onBox = [this] {
        fake.onBox = nullptr;
        bench.Advance(3000);
    };
    // The warning opens at 200 ms and the callback runs 3000 ms more inside it, so the limit runs
    // out at 3000 ms while the box is still up, and the clock reads 3200 ms when Advance returns.
    bench.Advance(200);
    EXPECT_EQ(fake.With(L"box"), std::vector<std::wstring>{kBusyBox});
    EXPECT_FALSE(CSrcSelWatchLogic::IsBusy());
    // The timer's id must be back to 0 as well as the busy state, even though the timer fired
    // inside the box's loop.
    EXPECT_EQ(CSrcSelWatchLogic::BusyTimer(), 0u);
    fake.calls.clear();
    Click(L"BtnSetWatch3");
    EXPECT_EQ(fake.With(L"cloudview"), std::vector<std::wstring>{L"cloudview 2 1"});
}

TEST_F(SrcSelWatchScreensTest, MultiStreamDropRefusedTheSameRowByButtonAccepted) {
    const int multi = Index(L"多流");
    Drag(multi, 1);
    EXPECT_FALSE(logic->m_atScreenWatch[1].HasSource());
    EXPECT_EQ(Label(1), L"无选看");
    bench.Advance(200);
    EXPECT_EQ(fake.With(L"box"), std::vector<std::wstring>{kMultiBox});
    EXPECT_TRUE(fake.With(L"cloudview").empty());
    SelectRow(multi);
    // Only 200 ms have passed since the refused drop, so this click also shows that a refusal does
    // not start the 3000 ms limit.
    Click(L"BtnSetWatch2");
    EXPECT_EQ(fake.With(L"cloudview"), std::vector<std::wstring>{L"cloudview 1 1"});
    EXPECT_EQ(Label(1), L"多流");
}

TEST_F(SrcSelWatchScreensTest, DropAssignsTheScreenAndHighlightsMidDrag) {
    const int bj = Index(L"北京");
    SelectRow(bj);
    NotifyControl(Row(bj), L"dragstart");
    EXPECT_TRUE(logic->IsDragging());
    NotifyControl(Screen(0), L"dragenter");
    EXPECT_EQ(Screen(0)->GetBkImage(), L"res/list/item_down.png");
    NotifyControl(Screen(0), L"dragleave");
    EXPECT_EQ(Screen(0)->GetBkImage(), L"");
    NotifyControl(Screen(2), L"dragenter");
    // The drop carries the dragged row's control in its WPARAM; that, not the list's selection,
    // tells the page which room to assign.
    zel_test::Notify(*pm, Screen(2), L"dragdrop", reinterpret_cast<DuiLib::WPARAM>(Row(bj)), 0);
    NotifyControl(Row(bj), L"dragdone");
    NotifyControl(Screen(2), L"dragdone");
    // Screen 2 got no "dragleave", so the end of the drag has to remove the highlight that
    // "dragenter" set.
    EXPECT_EQ(Screen(2)->GetBkImage(), L"");
    EXPECT_EQ(Screens()->GetCurSel(), 2);
    EXPECT_FALSE(logic->IsDragging());
    EXPECT_STREQ(logic->m_atScreenWatch[2].m_achMtId, "3");
    EXPECT_EQ(Label(2), L"北京");
    // The button's tag holds the list index of the screen's source, or -1 when the source is not
    // in the list.
    EXPECT_EQ(static_cast<int>(Control(L"BtnShowSel", Screen(2))->GetTag()), bj);
    // Exactly one call: neither of the two "dragdone" notifications assigns the screen again.
    EXPECT_EQ(fake.With(L"cloudview"), std::vector<std::wstring>{L"cloudview 2 1"});
}

// 北京 is marked (the current row) and 赵县 is dragged onto screen 1 (a drag selects nothing):
// the screen gets the room dragged, never the marked one. A drop that carries no room (its row
// shows none) puts nothing on the screen and says why.
TEST_F(SrcSelWatchScreensTest, ADropPutsTheDraggedRoomOnTheScreenNeverTheMarkedOne) {
    const int bj = Index(L"北京");
    const int zx = Index(L"赵县");
    Click(L"BtnRoomSel", Row(bj));
    // The test needs another room marked here; otherwise a page that wrongly took the current row
    // could still pass.
    ASSERT_EQ(logic->CurRow(), bj);
    NotifyControl(Row(zx), L"dragstart");
    zel_test::Notify(*pm, Screen(1), L"dragdrop", reinterpret_cast<DuiLib::WPARAM>(Row(zx)), 0);
    NotifyControl(Row(zx), L"dragdone");
    EXPECT_STREQ(logic->m_atScreenWatch[1].m_achMtId, "1");
    EXPECT_EQ(Label(1), L"赵县");
    EXPECT_EQ(static_cast<int>(Control(L"BtnShowSel", Screen(1))->GetTag()), zx);
    EXPECT_EQ(fake.With(L"cloudview"), std::vector<std::wstring>{L"cloudview 1 1"});

    // A WPARAM of 0 stands for a drop without a row. 北京 is still marked but must not be used
    // instead. No time has passed since the drop on screen 1, yet the box asks for a room and does
    // not speak of the rate limit.
    zel_test::Notify(*pm, Screen(2), L"dragdrop", 0, 0);
    EXPECT_FALSE(logic->m_atScreenWatch[2].HasSource());
    bench.Advance(200);
    EXPECT_EQ(fake.With(L"box"), std::vector<std::wstring>{L"box 请先选择选看会场"});
}

TEST_F(SrcSelWatchScreensTest, DropWithADeferredRebuildRebuildsRightAfter) {
    const int bj = Index(L"北京");
    SelectRow(bj);
    NotifyControl(Row(bj), L"dragstart");
    fake.mts.push_back(Mt("13", L"上海", "127.0.22.33"));
    Send(UI_REFRESH_DOV_LIST);
    // Still 5 entries with 6 rooms in the fake: a rebuild during the drag could take away the row
    // that the drop is about to hand over.
    EXPECT_EQ(List()->GetEntryCount(), 5);
    zel_test::Notify(*pm, Screen(0), L"dragdrop", reinterpret_cast<DuiLib::WPARAM>(Row(bj)), 0);
    // The held-back rebuild happens within "dragdrop" itself, before any "dragdone" is sent.
    EXPECT_EQ(List()->GetEntryCount(), 6);
    EXPECT_STREQ(logic->m_atScreenWatch[0].m_achMtId, "3");
}

// 北京 leaves the conference while it is dragged: the list holds still under the finger, and the
// drop finds the room gone from the list brought up to date. No screen watches a room that left.
TEST_F(SrcSelWatchScreensTest, ARoomThatLeftDuringItsDragIsPutOnNoScreen) {
    const int bj = Index(L"北京");
    NotifyControl(Row(bj), L"dragstart");
    std::erase_if(fake.mts, [](const TUrlMtInfo& mt) { return std::string(mt.achMtId) == "3"; });
    Send(UI_REFRESH_DOV_LIST);
    // Shows that the refresh was held back. Without this the drop would hand over some other row
    // and the test would not reach its case.
    ASSERT_EQ(RowName(bj), L"北京");
    zel_test::Notify(*pm, Screen(0), L"dragdrop", reinterpret_cast<DuiLib::WPARAM>(Row(bj)), 0);
    NotifyControl(Row(bj), L"dragdone");
    EXPECT_EQ(Index(L"北京"), -1);
    EXPECT_FALSE(logic->m_atScreenWatch[0].HasSource());
    EXPECT_EQ(Label(0), L"无选看");
    EXPECT_TRUE(fake.With(L"cloudview").empty());
    bench.Advance(200);
    EXPECT_EQ(fake.With(L"box"), std::vector<std::wstring>{L"box 请先选择选看会场"});
}

TEST_F(SrcSelWatchScreensTest, ThreeScreenLabelByButtonButNotByDrop) {
    const int bj = Index(L"北京");
    logic->RowsForTest()[static_cast<size_t>(bj)].m_wScreenNum = 3;
    SelectRow(bj);
    // Picks item 1 of the row's own screen list, which the button turns into the suffix "(中)".
    Notify(L"ScreenSlectList", L"itemselect", 1, 0, Row(bj));
    Click(L"BtnSetWatch1");
    EXPECT_EQ(Label(0), L"北京(中)");
    // Gets past the limit started by the button, so that it cannot affect the drop.
    bench.Advance(3000);
    Drag(bj, 2);
    EXPECT_EQ(Label(2), L"北京");
    // The drop ignores the item picked in the row and stores 3, for which the label gets no
    // suffix.
    EXPECT_EQ(logic->m_atScreenWatch[2].m_wScreenSel, 3);
}

TEST_F(SrcSelWatchScreensTest, CheckShowSelOffChangesNoLabel) {
    fake.inspections = {Inspection(1, "1", "2")};
    Send(UI_REFRESH_INSPECTION_LIST);  // the room watches 赵县
    Option(L"CheckShowSel")->Selected(false);
    EXPECT_FALSE(Visible(L"SelConfInfoList"));
    const std::wstring before = Label(2);
    SelectRow(Index(L"北京"));
    Click(L"BtnSetWatch3");
    EXPECT_EQ(Label(2), before);
    // Switching back on redraws the labels from the records: screen 2 shows its own source 北京,
    // assigned while the option was off, and screens 0 and 1, having none, show the room watch's
    // 赵县.
    Option(L"CheckShowSel")->Selected(true);
    EXPECT_TRUE(Visible(L"SelConfInfoList"));
    EXPECT_EQ(Label(0), L"赵县");
    EXPECT_EQ(Label(1), L"赵县");
    EXPECT_EQ(Label(2), L"北京");
}

TEST_F(SrcSelWatchScreensTest, ShowSelFindsTheScreensSourceOrNone) {
    const int bj = Index(L"北京");
    SelectRow(bj);
    Click(L"BtnSetWatch2");
    // Moves the selection away first, so that finding 北京 again can only come from "BtnShowSel".
    SelectRow(0);
    Click(L"BtnShowSel", Screen(1));
    EXPECT_EQ(List()->GetCurSel(), bj);
    EXPECT_EQ(logic->CurRow(), bj);
    EXPECT_EQ(Screens()->GetCurSel(), 1);
    // A screen whose source is not in the list: no selection, no screen buttons.
    EXPECT_EQ(static_cast<int>(Control(L"BtnShowSel", Screen(0))->GetTag()), -1);
    Click(L"BtnShowSel", Screen(0));
    EXPECT_EQ(List()->GetCurSel(), -1);
    for (const wchar_t* b : {L"BtnSetWatch1", L"BtnSetWatch2", L"BtnSetWatch3"})
        EXPECT_FALSE(Control(b)->IsEnabled());
    SelectRow(bj);
    EXPECT_TRUE(Control(L"BtnSetWatch1")->IsEnabled());
}

TEST_F(SrcSelWatchScreensTest, CancelButtonsEndScreensOrTheRoomWatch) {
    SelectRow(Index(L"北京"));
    Click(L"BtnSetWatch2");
    fake.calls.clear();
    Click(L"BtnCancelCurWatch", Screen(1));
    EXPECT_EQ(fake.With(L"endmonitor"),
              std::vector<std::wstring>{L"endmonitor 1 0512100 127.0.22.10:7002"});
    EXPECT_EQ(Screens()->GetCurSel(), 1);
    // No screen watch on screen 0 but a room watch: the room watch stops.
    fake.inspections = {Inspection(1, "1", "2")};
    Send(UI_REFRESH_INSPECTION_LIST);
    fake.calls.clear();
    Click(L"BtnCancelCurWatch", Screen(0));
    // The order counts: the mode2 request goes out before the mode1 request.
    EXPECT_EQ(fake.With(L"selview"), (std::vector<std::wstring>{L"selview mode2 src1 1>2 0",
                                                                L"selview mode1 src1 1>2 0"}));
    fake.calls.clear();
    Click(L"BtnCancelWatch");
    // The same request as from screen 1's own button goes out again; the test has not reported
    // that monitor's end to the page in between.
    EXPECT_EQ(fake.With(L"endmonitor"),
              std::vector<std::wstring>{L"endmonitor 1 0512100 127.0.22.10:7002"});
    EXPECT_FALSE(fake.With(L"selview").empty());
    EXPECT_EQ(fake.With(L"selview").back(), L"selview mode1 src1 1>2 0");
}

TEST_F(SrcSelWatchScreensTest, ScreenNamesFromTheTerminalOnFirstUseAfterClosing) {
    TScreenPosInfo s{};
    s.m_byScreenIndx = 1;
    std::strncpy(s.m_achScreenName, Gbk(L"北京").c_str(), sizeof s.m_achScreenName - 1);
    // Set after the page opened, so the names loaded then lack it; the page must forget them and
    // load again to see it.
    fake.screens[1] = s;
    // Opening loaded them already (its "CheckShowSel"); closing forgets them.
    EXPECT_TRUE(logic->ScreenNamesLoaded());
    Click(L"BtnCancel");
    EXPECT_FALSE(logic->ScreenNamesLoaded());
    // Even switching the option off loads the forgotten names. The loaded name is matched to a row
    // of the list, which gives screen 1 both its label and its button's tag.
    Option(L"CheckShowSel")->Selected(false);
    EXPECT_TRUE(logic->ScreenNamesLoaded());
    EXPECT_EQ(Label(1), L"北京");
    EXPECT_EQ(Label(0), L"无选看");
    EXPECT_EQ(static_cast<int>(Control(L"BtnShowSel", Screen(1))->GetTag()), Index(L"北京"));
}

TEST_F(SrcSelWatchScreensTest, ScreenStateLabelsFromTheRecords) {
    fake.inspections = {Inspection(1, "1", "2")};
    Send(UI_REFRESH_INSPECTION_LIST);
    SelectRow(Index(L"北京"));
    Click(L"BtnSetWatch3");
    // Spoils the label on purpose, so that the notification has to write it again from the records
    // for the check to pass.
    AppFrame::SetControlText(L"x", pm, L"lbName", Screen(0));
    Send(UI_SCREEN_STATE_NTY, 0);
    EXPECT_EQ(Label(0), L"赵县");
    EXPECT_EQ(Label(1), L"赵县");
    EXPECT_EQ(Label(2), L"北京");
    EXPECT_TRUE(Visible(L"BtnCancelWatch"));
}

}  // namespace
}  // namespace sswtest
