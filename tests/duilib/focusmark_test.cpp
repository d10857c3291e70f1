// Focus marks: Tab shows a ring around the focused button, edit or combo (in the window's
// "focusmarkcolor"), or its focused image where it has one; a press of the pointer hides them;
// Enter and Space press a focused button only while its mark shows.
#include <gtest/gtest.h>

#include "kit2_support.h"
#include "pixel_support.h"

using namespace DuiLib;
using duilib_test::SurfacePixel;
using duilib_test::TestWindow;

namespace {

constexpr uint32_t kMark = 0xFFFF00FF;

const wchar_t* kFocusmarkLayout =
    L"<Window size=\"400,300\" focusmarkcolor=\"#FFFF00FF\"><VerticalLayout bkcolor=\"#FFFFFFFF\">"
    L"<Button name=\"first\" height=\"40\" text=\"first\"/>"
    L"<Edit name=\"ed\" height=\"40\"/>"
    L"<Button name=\"second\" height=\"40\" text=\"second\"/>"
    L"<Control name=\"rest\"/></VerticalLayout></Window>";

class FocusMarkTest : public duilib_test::ControlsTestBase {
protected:
    void SetUp() override { w = Open(kFocusmarkLayout); }
    // The top-left corner of a control: the ring's colour while it is drawn.
    uint32_t Corner(const wchar_t* name) {
        RECT rc = w->Find(name)->GetPos();
        return SurfacePixel(w->pm, rc.left + 1, rc.top + 1);
    }
    TestWindow* w = nullptr;
};

TEST_F(FocusMarkTest, TabShowsTheRingAndEnterPressesOnlyAMarkedButton) {
    EXPECT_FALSE(w->pm.IsFocusMarkShown());
    Key(win32::VK_TAB);
    ASSERT_EQ(w->pm.GetFocus(), w->Find(L"first"));
    EXPECT_TRUE(w->pm.IsFocusMarkShown());
    EXPECT_EQ(Corner(L"first"), kMark);
    Key(win32::VK_RETURN);
    EXPECT_EQ(w->Log({L"click"}), std::vector<std::wstring>{L"click:first"});

    // The ring follows the focus: the edit has it, the button no longer.
    Key(win32::VK_TAB);
    EXPECT_EQ(Corner(L"ed"), kMark);
    EXPECT_NE(Corner(L"first"), kMark);
    Key(win32::VK_TAB);
    EXPECT_EQ(Corner(L"second"), kMark);
    Key(win32::VK_SPACE);
    EXPECT_EQ(w->Log({L"click"}), (std::vector<std::wstring>{L"click:first", L"click:second"}));

    // A press of the pointer hides the marks; the focused button no longer takes Enter.
    ClickAt(w, w->Find(L"rest"));
    EXPECT_FALSE(w->pm.IsFocusMarkShown());
    w->pm.SetFocus(w->Find(L"second"));
    win32::PumpUntilIdle();
    EXPECT_NE(Corner(L"second"), kMark);
    Key(win32::VK_RETURN);
    EXPECT_EQ(w->Log({L"click"}).size(), 2u);
}

}  // namespace
