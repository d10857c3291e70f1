/*
 * Drives a vertical layout taller than its window with wheel, mouse and key input, then checks the
 * scroll position, the bar's geometry and the rows' places. The fixture opens the layout afresh
 * for each test and keeps pointers to the container and its bar. Input and removals are followed
 * by a drained message queue where the test pumps it, so the checks see the settled layout.
 */
#include <gtest/gtest.h>

#include "duilib/ContainerUI.h"
#include "duilib/ScrollBarUI.h"
#include "kit2_support.h"

using namespace DuiLib;
using duilib_test::TestWindow;

namespace {

// A column of four 100-pixel rows in a 200 by 100 layout: 300 pixels to scroll.
const wchar_t* kLayout =
    L"<Window size=\"200,100\"><VerticalLayout name=\"col\" vscrollbar=\"true\" vscrollbarstyle=\"width=&quot;10&quot;\">"
    L"<Label name=\"a\" height=\"100\"/><Label name=\"b\" height=\"100\"/><Label name=\"c\" height=\"100\"/>"
    L"<Label name=\"d\" height=\"100\"/></VerticalLayout></Window>";

class ScrollTest : public duilib_test::ControlsTestBase {
 protected:
  void SetUp() override {
    w = Open(kLayout, 200, 100);
    col = static_cast<CContainerUI*>(w->Find(L"col"));
    ASSERT_NE(col, nullptr);
    bar = col->GetVerticalScrollBar();
    ASSERT_NE(bar, nullptr);
  }
  void Wheel(int delta, int times) {
    for (int i = 0; i < times; ++i)
      win32::InjectMouse(win32::WM_MOUSEWHEEL, ScreenPoint(w->GetHWND(), 50, 50), delta);
    win32::PumpUntilIdle();
  }
  TestWindow* w = nullptr;
  CContainerUI* col = nullptr;
  CScrollBarUI* bar = nullptr;
};

TEST_F(ScrollTest, BarShowsTheVisiblePartAndLiesOverTheRightEdge) {
  EXPECT_EQ(col->GetScrollRange().cy, 300);
  EXPECT_TRUE(bar->IsVisible());
  EXPECT_TRUE(bar->GetPos() == (RECT{190, 0, 200, 100}));
  EXPECT_EQ(w->Find(L"a")->GetPos().right, 200);  // the content keeps its width
  RECT thumb = bar->GetThumbRect();
  EXPECT_EQ(thumb.top, 0);
  EXPECT_EQ(thumb.bottom, 25);  // 100 of 400 pixels visible
}

TEST_F(ScrollTest, WheelScrollsWithinTheRange) {
  // Far more notches than 300 pixels need, so the check holds for the end of the range whatever
  // one notch scrolls.
  Wheel(-win32::WHEEL_DELTA, 100);
  EXPECT_EQ(col->GetScrollPos().cy, 300);
  // Row d starts at 300 in the content; 300 - 300 puts it at the top.
  EXPECT_EQ(w->Find(L"d")->GetPos().top, 0);
  EXPECT_EQ(bar->GetThumbRect().bottom, 100);
  Wheel(win32::WHEEL_DELTA, 100);
  EXPECT_EQ(col->GetScrollPos().cy, 0);
}

TEST_F(ScrollTest, DraggingTheThumbScrollsInProportion) {
  Mouse(w->GetHWND(), win32::WM_LBUTTONDOWN, 195, 10);
  Mouse(w->GetHWND(), win32::WM_MOUSEMOVE, 195, 35);  // 25 of 75 free pixels: a third
  EXPECT_EQ(col->GetScrollPos().cy, 100);
  // Far below the 100-pixel window: the drag goes on out there and the position stops at 300.
  Mouse(w->GetHWND(), win32::WM_MOUSEMOVE, 195, 400);
  EXPECT_EQ(col->GetScrollPos().cy, 300);
  Mouse(w->GetHWND(), win32::WM_LBUTTONUP, 195, 400);
  EXPECT_EQ(w->Find(L"d")->GetPos().top, 0);
}

TEST_F(ScrollTest, PressOnTheTrackPagesAndKeysScroll) {
  // The thumb covers 0 to 25, so 90 hits the track below it and scrolls one view height, 100.
  Click(w->GetHWND(), 195, 90);
  EXPECT_EQ(col->GetScrollPos().cy, 100);
  w->Find(L"b")->SetFocus();  // keys of a child that does not use them reach the container
  Key(win32::VK_END);
  EXPECT_EQ(col->GetScrollPos().cy, 300);
  Key(win32::VK_PRIOR);
  EXPECT_EQ(col->GetScrollPos().cy, 200);
  Key(win32::VK_HOME);
  EXPECT_EQ(col->GetScrollPos().cy, 0);
  Key(win32::VK_DOWN);
  EXPECT_EQ(col->GetScrollPos().cy, col->GetScrollLineSize());
}

TEST_F(ScrollTest, NothingToScrollHidesTheBar) {
  // Removed from the last row backwards, so the remaining indices stay valid; the one row left
  // fills the 100-pixel view exactly.
  col->RemoveAt(3);
  col->RemoveAt(2);
  col->RemoveAt(1);
  win32::PumpUntilIdle();
  EXPECT_EQ(col->GetScrollRange().cy, 0);
  EXPECT_FALSE(bar->IsVisible());
  EXPECT_NE(w->pm.FindControl(POINT{195, 50}), static_cast<CControlUI*>(bar));
}

}  // namespace
