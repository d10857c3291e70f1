// Looks a control takes from its state and its window: a disabled button's "disabledbkcolor";
// a combo's drop-down, which takes the combo's own background when no drop-box colour is given
// (so that item text chosen to read on the combo reads on the open list too) and the fonts of
// the window that owns the combo (its items name them by index).
#include <gtest/gtest.h>

#include "duilib/ButtonUI.h"
#include "duilib/ComboUI.h"
#include "kit2_support.h"
#include "pixel_support.h"

using namespace DuiLib;
using duilib_test::SurfacePixel;
using duilib_test::TestWindow;

namespace {

const wchar_t* kLayout =
    L"<Window size=\"400,300\"><Font name=\"Sans\" size=\"13\"/>"
    L"<Font name=\"Sans\" size=\"31\" bold=\"true\"/><VerticalLayout bkcolor=\"#FF000000\">"
    L"<Button name=\"btn\" height=\"40\" text=\"go\" bkcolor=\"#FF2E7BD6\" "
    L"disabledbkcolor=\"#FF3A4A5C\"/>"
    L"<Combo name=\"dark\" text=\"All\" height=\"30\" bkcolor=\"#FF24364C\" "
    L"itemtextcolor=\"#FFFFFFFF\">"
    L"<ListLabelElement text=\"a\" height=\"25\"/></Combo>"
    L"<Combo name=\"plain\" height=\"30\"><ListLabelElement text=\"b\" height=\"25\"/></Combo>"
    L"<Combo name=\"boxed\" height=\"30\" bkcolor=\"#FF24364C\" "
    L"dropbox=\"bkcolor=&quot;#FF102030&quot;\"><ListLabelElement text=\"c\" height=\"25\"/>"
    L"</Combo>"
    L"<Control/></VerticalLayout></Window>";

class ControlColoursTest : public duilib_test::ControlsTestBase {
protected:
    void SetUp() override { w = Open(kLayout); }
    uint32_t Corner(const wchar_t* name) {
        RECT rc = w->Find(name)->GetPos();
        return SurfacePixel(w->pm, rc.left + 2, rc.top + 2);
    }
    // The colour at the right end of the open drop-down's first row (clear of its text).
    uint32_t DropDownColour(const wchar_t* name) {
        auto* combo = static_cast<CComboUI*>(w->Find(name));
        ClickAt(w, combo);
        CPaintManagerUI* drop = combo->GetDropManager();
        if (drop == nullptr) return 0;
        win32::PumpUntilIdle();
        RECT rc{};
        win32::GetClientRect(combo->GetDropWindowHandle(), &rc);
        uint32_t colour = SurfacePixel(*drop, rc.right - 3, 10);
        combo->CloseDropDown();
        win32::PumpUntilIdle();
        return colour;
    }
    TestWindow* w = nullptr;
};

}  // namespace

TEST_F(ControlColoursTest, ADisabledButtonShowsItsDisabledBackground) {
    EXPECT_EQ(Corner(L"btn"), 0xFF2E7BD6u);
    w->Find(L"btn")->SetEnabled(false);
    win32::PumpUntilIdle();
    EXPECT_EQ(Corner(L"btn"), 0xFF3A4A5Cu);
    w->Find(L"btn")->SetEnabled(true);
    win32::PumpUntilIdle();
    EXPECT_EQ(Corner(L"btn"), 0xFF2E7BD6u);
}

// A combo with nothing chosen shows its caption (its own text) in the items' text colour; a
// choice shows the item, and clearing the choice brings the caption back.
TEST_F(ControlColoursTest, ACombosCaptionShowsWhileNothingIsChosen) {
    auto* combo = static_cast<CComboUI*>(w->Find(L"dark"));
    const RECT rc = combo->GetPos();
    auto white = [](uint32_t p) { return duilib_test::NearColour(p, 0xFFFFFFFFu, 80); };
    auto textWidth = [&] {
        win32::PumpUntilIdle();
        const RECT box = duilib_test::PixelBounds(w->pm, rc, white);
        return box.right > box.left ? box.right - box.left : 0;
    };
    const int caption = textWidth();
    EXPECT_GT(caption, 0) << "no caption drawn";
    ASSERT_TRUE(combo->SelectItem(0));
    const int item = textWidth();
    EXPECT_GT(item, 0);
    EXPECT_LT(item, caption);  // "a" is narrower than "All"
    combo->SelectItem(-1);
    EXPECT_EQ(textWidth(), caption);
}

TEST_F(ControlColoursTest, TheDropDownTakesTheCombosBackgroundUnlessTheBoxHasOne) {
    EXPECT_EQ(DropDownColour(L"dark"), 0xFF24364Cu);
    EXPECT_EQ(DropDownColour(L"plain"), 0xFFFFFFFFu);
    EXPECT_EQ(DropDownColour(L"boxed"), 0xFF102030u);
}

TEST_F(ControlColoursTest, TheDropDownNamesTheOwnerWindowsFonts) {
    auto* combo = static_cast<CComboUI*>(w->Find(L"dark"));
    ClickAt(w, combo);
    ASSERT_NE(combo->GetDropManager(), nullptr);
    CPaintManagerUI& pm = *combo->GetDropManager();
    ASSERT_EQ(pm.GetFontCount(), 2);
    EXPECT_EQ(pm.GetFontInfo(1)->iSize, w->pm.GetFontInfo(1)->iSize);
    EXPECT_EQ(pm.GetFontInfo(1)->iSize, 31);
    EXPECT_TRUE(pm.GetFontInfo(1)->bBold);
    EXPECT_EQ(pm.GetFontInfo(0)->iSize, 13);
    combo->CloseDropDown();
    win32::PumpUntilIdle();
}
