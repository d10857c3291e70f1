/*
 * Opens popup menus at screen points and checks their placement, the click that reaches the owner
 * window, and the ways they close. A menu is given the owner's paint manager, through which a
 * chosen item arrives at the handler set in SetUp as a click with the item's name and tag. Menus
 * that no click or key has closed are destroyed by the test itself.
 */
#include <gtest/gtest.h>

#include "duilib/MenuWnd.h"
#include "kit2_support.h"

using namespace DuiLib;
using duilib_test::TestWindow;

namespace {

class MenuTest : public duilib_test::ControlsTestBase {
 protected:
  void SetUp() override {
    w = Open(L"<Window size=\"400,300\"><VerticalLayout><Button name=\"btn\" height=\"40\"/><Control/>"
             L"</VerticalLayout></Window>");
    w->onNotify = [this](TNotifyUI& msg) {
      // Other notifications of the window are passed over, so the vector holds clicks alone.
      if (msg.sType == L"click" && msg.pSender != nullptr)
        clicks.push_back({msg.pSender->GetName(), static_cast<int>(msg.pSender->GetTag())});
    };
  }
  // The menu window is the top-level window at the screen point.
  static HWND MenuAt(POINT pt) { return win32::WindowFromPoint(pt); }

  TestWindow* w = nullptr;
  std::vector<std::pair<std::wstring, int>> clicks;
};

TEST_F(MenuTest, ItemClickReachesTheOwnerWithItsTagAndClosesTheMenu) {
  auto* menu = new CMenuWnd;
  ASSERT_TRUE(menu->Init(L"menus/videomixmenu.xml", POINT{300, 200}, &w->pm));
  // Kept apart from the menu object, which is not touched again once the click has closed its
  // window.
  HWND hMenu = menu->GetHWND();
  ASSERT_TRUE(win32::IsWindowVisible(hMenu));
  RECT rc{};
  win32::GetWindowRect(hMenu, &rc);
  EXPECT_EQ(rc.left, 300);
  EXPECT_EQ(rc.top, 200);
  EXPECT_EQ(rc.right - rc.left, 120);
  EXPECT_EQ(rc.bottom - rc.top, 90);
  EXPECT_EQ(MenuAt(POINT{310, 265}), hMenu);
  win32::PumpUntilIdle();  // shown and laid out before the person touches it
  Click(hMenu, 10, 75);  // the third item
  EXPECT_EQ(clicks, (std::vector<std::pair<std::wstring, int>>{{L"miTwo", 2}}));
  EXPECT_FALSE(win32::IsWindow(hMenu));
}

TEST_F(MenuTest, RightBottomAlignmentPutsTheCornerAtThePointAndTheMenuStaysOnScreen) {
  auto* menu = new CMenuWnd;
  ASSERT_TRUE(menu->Init(L"<Menu><MenuElement text=\"a\" tag=\"5\"/></Menu>", POINT{500, 400}, &w->pm,
                         eMenuAlignment_Right | eMenuAlignment_Bottom));
  RECT rc{};
  win32::GetWindowRect(menu->GetHWND(), &rc);
  // With these flags the point is the menu's lower right corner instead of its upper left one.
  EXPECT_EQ(rc.right, 500);
  EXPECT_EQ(rc.bottom, 400);
  win32::DestroyWindow(menu->GetHWND());
  int cx = win32::GetSystemMetrics(win32::SM_CXSCREEN);
  auto* edge = new CMenuWnd;
  // Only 10 pixels remain to the right of the point, so the menu is moved left until its right
  // edge meets the screen's.
  ASSERT_TRUE(edge->Init(L"<Menu><MenuElement text=\"a\"/></Menu>", POINT{cx - 10, 10}, &w->pm));
  win32::GetWindowRect(edge->GetHWND(), &rc);
  EXPECT_EQ(rc.right, cx);
  win32::DestroyWindow(edge->GetHWND());
  win32::PumpUntilIdle();
}

TEST_F(MenuTest, EscapeClosesWithoutAClickAndABadLayoutOpensNothing) {
  auto* menu = new CMenuWnd;
  ASSERT_TRUE(menu->Init(L"menus/videomixmenu.xml", POINT{10, 10}, &w->pm));
  HWND hMenu = menu->GetHWND();
  Key(win32::VK_ESCAPE);
  EXPECT_FALSE(win32::IsWindow(hMenu));
  EXPECT_TRUE(clicks.empty());
  // Init fails for a file that does not exist and for a layout whose root is not a Menu.
  EXPECT_FALSE((new CMenuWnd)->Init(L"menus/missing.xml", POINT{10, 10}, &w->pm));
  EXPECT_FALSE((new CMenuWnd)->Init(L"<Button/>", POINT{10, 10}, &w->pm));
}

}  // namespace
