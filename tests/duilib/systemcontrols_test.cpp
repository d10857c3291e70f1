// The letter index, the sliding tab layout and the rolling text.
#include <gtest/gtest.h>

#include "duilib/LetterIndexUI.h"
#include "duilib/RollTextUI.h"
#include "duilib/SlideTabLayoutUI.h"
#include "duilib/SystemControls.h"
#include "kit2_support.h"
#include "pixel_support.h"
#include "win32/clock.h"
#include "win32/pump.h"

using namespace DuiLib;
using duilib_test::TestWindow;

namespace {

// Drives the letter index, the sliding tabs and the rolling text as a user and the passage of time
// would, then checks their state, notifications and drawn pixels. Each windowed test opens a
// layout from XML, sends mouse messages or calls the control, and pumps the message loop so that
// layout and paint have run before anything is measured. Timers follow the fixture's virtual
// clock, so slides and rolls advance by exact amounts. Notifications collect in one list that
// Record fills and the tests clear between steps.
class SystemControlsTest : public duilib_test::ControlsTestBase {
protected:
    SystemControlsTest() {
        RegisterSystemControls();
        win32::SetClock(&clock);
    }
    // The windows are destroyed while the virtual clock is still installed. The clock is
    // uninstalled last but still inside this body, because the kit holds the address of a member
    // that dies right after it. A handle is tested first, since its window may already be gone.
    ~SystemControlsTest() override {
        for (auto& win : windows)
            if (win32::IsWindow(win->GetHWND())) win32::DestroyWindow(win->GetHWND());
        windows.clear();
        win32::SetClock(nullptr);
    }
    // Notifications of one type as (wParam, lParam).
    void Record(TestWindow* win, const wchar_t* type) {
        // Assigning the handler replaces any earlier one, so a window records one type at a time.
        // The lambda keeps the type pointer, not a copy of the text, so callers must pass a string
        // that outlives the window, such as a literal.
        win->onNotify = [this, type](TNotifyUI& msg) {
            if (msg.sType == type)
                sent.push_back({static_cast<int>(msg.wParam), static_cast<int>(msg.lParam)});
        };
    }
    static void Repaint(CControlUI* c) {
        // Invalidating only marks the area; the pump makes the paint happen. For the rolling text
        // one such paint is also one step of movement.
        c->Invalidate();
        win32::PumpUntilIdle();
    }

    win32::VirtualClock clock;
    // Grows across windows and cases until a test clears it, so a comparison covers everything
    // since the last clear.
    std::vector<std::pair<int, int>> sent;
};

// --- letter index ------------------------------------------------------------------------

// A strip of 27 rows of 30 pixels and 40 more below them.
const wchar_t* kIndexLayout =
    L"<Window size=\"100,900\"><HorizontalLayout><LetterIndex name=\"idx\" width=\"40\" "
    L"height=\"850\" textcolor=\"#FFFF0000\" font=\"-1\"/><Control/></HorizontalLayout></Window>";

TEST_F(SystemControlsTest, LetterIndexPressPicksTheRowUnderTheFinger) {
    struct Case {
        // The row is y divided by 30 and capped at the last row: 29 gives 0, 30 gives 1, and 812
        // would give 27 but stays at 26, so the 40 spare pixels at the bottom still pick Z.
        int y;
        int row;
        const wchar_t* letter;
    } cases[] = {{0, 0, L"#"},    {29, 0, L"#"},   {30, 1, L"A"},  {95, 3, L"C"},
                 {809, 26, L"Z"}, {812, 26, L"Z"}, {849, 26, L"Z"}};
    TestWindow* w = Open(kIndexLayout, 100, 900);
    auto* idx = static_cast<CLetterIndexUI*>(w->Find(L"idx"));
    ASSERT_NE(idx, nullptr);
    Record(w, L"letterindexclk");
    for (const Case& c : cases) {
        sent.clear();
        Mouse(w->GetHWND(), win32::WM_LBUTTONDOWN, 20, c.y);
        Mouse(w->GetHWND(), win32::WM_LBUTTONUP, 20, c.y);
        EXPECT_EQ(idx->GetText(), c.letter) << c.y;
        // Checked after the release, so the single entry also proves that letting go sends no
        // second notification.
        EXPECT_EQ(sent, (std::vector<std::pair<int, int>>{{c.row, 0}})) << c.y;
    }
}

TEST_F(SystemControlsTest, LetterIndexDragChangesTheDrawnLetterWithoutNotifying) {
    TestWindow* w = Open(kIndexLayout, 100, 900);
    auto* idx = static_cast<CLetterIndexUI*>(w->Find(L"idx"));
    Record(w, L"letterindexclk");
    HWND h = w->GetHWND();
    // Looks for the red of the text colour inside one 30 pixel band, which tells which row the
    // letter is painted in.
    auto drawn = [&](int row) {
        return duilib_test::PixelBounds(w->pm, RECT{0, row * 30, 40, row * 30 + 30},
                                        duilib_test::Reddish);
    };
    auto anyDrawn = [&] {
        return !RectEmpty(
            duilib_test::PixelBounds(w->pm, RECT{0, 0, 40, 850}, duilib_test::Reddish));
    };
    win32::PumpUntilIdle();
    EXPECT_FALSE(anyDrawn());  // the letter is drawn only while pressed

    Mouse(h, win32::WM_LBUTTONDOWN, 20, 10);
    EXPECT_FALSE(RectEmpty(drawn(0)));
    Mouse(h, win32::WM_MOUSEMOVE, 20, 75);  // row 2
    EXPECT_EQ(idx->GetText(), L"B");
    EXPECT_FALSE(RectEmpty(drawn(2)));
    // The letter must also be erased from the row the finger left, not just drawn in the new one.
    EXPECT_TRUE(RectEmpty(drawn(0)));
    Mouse(h, win32::WM_MOUSEMOVE, 80, 400);  // outside: not pushed, nothing drawn
    EXPECT_FALSE(anyDrawn());
    EXPECT_EQ(idx->GetText(), L"B");
    // The button is still down, so coming back onto the strip resumes picking without a new press.
    // 820 / 30 is 27, capped to row 26.
    Mouse(h, win32::WM_MOUSEMOVE, 20, 820);
    EXPECT_EQ(idx->GetText(), L"Z");
    EXPECT_FALSE(RectEmpty(drawn(26)));
    Mouse(h, win32::WM_LBUTTONUP, 20, 820);
    EXPECT_FALSE(anyDrawn());
    // The one entry comes from the press at y 10; the moves through B and Z and the release added
    // nothing.
    EXPECT_EQ(sent, (std::vector<std::pair<int, int>>{{0, 0}}));

    sent.clear();
    idx->SetEnabled(false);
    // On an enabled strip y 40 would pick row 1, the letter A; disabled, the text keeps the
    // earlier Z.
    Mouse(h, win32::WM_LBUTTONDOWN, 20, 40);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(idx->GetText(), L"Z");
    EXPECT_FALSE(anyDrawn());
    Mouse(h, win32::WM_LBUTTONUP, 20, 40);
}

TEST_F(SystemControlsTest, LetterIndexRowsFollowTheLayoutScale) {
    // The vertical factor of 0.5 turns the 30 pixel row into 15. Each control is constructed after
    // the scale it is measured under has been set.
    CPaintManagerUI::SetLayoutScale(true, 1.0, 0.5);
    CLetterIndexUI scaled;
    EXPECT_FLOAT_EQ(scaled.GetRowHeight(), 15.0f);
    // The scale is process-wide, so it has to be switched off here or later tests would lay out at
    // half height.
    CPaintManagerUI::SetLayoutScale(false);
    CLetterIndexUI plain;
    EXPECT_FLOAT_EQ(plain.GetRowHeight(), 30.0f);
    // DT_RIGHT is in the mask but not in the expected value, so the check also fails if right
    // alignment is set beside centring.
    EXPECT_EQ(plain.GetTextStyle() & (DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_RIGHT),
              static_cast<UINT>(DT_CENTER | DT_VCENTER | DT_SINGLELINE));
}

// --- sliding tab layout -------------------------------------------------------------------

std::wstring TabLayout(const wchar_t* direction) {
    // The first literal is wrapped in a wstring because two plain character pointers cannot be
    // joined with +.
    return std::wstring(
               L"<Window size=\"200,200\"><VerticalLayout><SlideTabLayout name=\"tabs\" "
               L"height=\"100\" direction=\"") +
           direction +
           L"\"><Control name=\"p0\" bkcolor=\"#FFFF0000\"/><Control name=\"p1\" "
           L"bkcolor=\"#FF00FF00\"/><Control name=\"p2\" bkcolor=\"#FF0000FF\"/>"
           L"</SlideTabLayout><Control/></VerticalLayout></Window>";
}

TEST_F(SystemControlsTest, SlideTabSelectsOnlyExistingOtherPages) {
    TestWindow* w = Open(TabLayout(L"horizontal"), 200, 200);
    auto* tabs = static_cast<CSlideTabLayoutUI*>(w->Find(L"tabs"));
    ASSERT_NE(tabs, nullptr);
    Record(w, L"tabselect");
    // Page 0 is already current: selecting it succeeds but starts no slide and sends nothing. With
    // three pages, 3 and -1 lie just outside the valid range.
    EXPECT_TRUE(tabs->SelectItem(0));
    EXPECT_FALSE(tabs->IsSliding());
    EXPECT_FALSE(tabs->SelectItem(3));
    EXPECT_FALSE(tabs->SelectItem(-1));
    EXPECT_EQ(tabs->GetCurSel(), 0);
    EXPECT_TRUE(sent.empty());
    // A caller that holds the kit's tab layout slides too.
    CTabLayoutUI* plain = tabs;
    // The call goes through the base class pointer, so it slides only if the selection is
    // overridden virtually rather than hidden.
    EXPECT_TRUE(plain->SelectItem(2));
    EXPECT_TRUE(tabs->IsSliding());
    EXPECT_EQ(sent, (std::vector<std::pair<int, int>>{{2, 0}}));
}

TEST_F(SystemControlsTest, SlideTabPagesEnterFromTheSideOfTheDirection) {
    struct Case {
        const wchar_t* direction;
        int from, to;
        bool vertical;
        // A step is a tenth of the layout's 200 by 100 pixels. Going right to left, the new page
        // starts at 200 and stands at 180 after one step, while the old one goes from 0 to -20;
        // vertically the step is 10.
        int newStart, oldStart;  // after the first re-layout: one step done
    } cases[] = {
        {L"horizontal", 0, 1, false, 180, -20},  // higher: from the right
        {L"horizontal", 2, 1, false, -180, 20},  // lower: from the left
        {L"vertical", 0, 2, true, 90, -10},      // higher: from below
        {L"vertical", 2, 0, true, -90, 10},      // lower: from above
    };
    for (const Case& c : cases) {
        TestWindow* w = Open(TabLayout(c.direction), 200, 200);
        auto* tabs = static_cast<CSlideTabLayoutUI*>(w->Find(L"tabs"));
        tabs->SelectItem(c.from, false);
        // Lets the slide to the starting page run out, so the measured one begins from rest. Ten
        // steps need about 50 ms, so 200 is ample.
        win32::AdvanceAndPump(clock, 200);
        ASSERT_FALSE(tabs->IsSliding());
        ASSERT_TRUE(tabs->SelectItem(c.to));
        // The clock does not move here, so no timer tick is due and the position shows the step
        // made by the re-layout alone.
        win32::PumpUntilIdle();
        CControlUI* fresh = tabs->GetItemAt(c.to);
        CControlUI* old = tabs->GetItemAt(c.from);
        EXPECT_EQ(c.vertical ? fresh->GetY() : fresh->GetX(), c.newStart) << c.direction;
        EXPECT_EQ(c.vertical ? old->GetY() : old->GetX(), c.oldStart) << c.direction;
        EXPECT_EQ(fresh->GetWidth(), 200);
        EXPECT_EQ(fresh->GetHeight(), 100);
    }
}

// Each tick of timer 20 moves the pages by a tenth, and the re-layout it asks for another
// tenth; the tenth step ends the slide with the old page hidden.
TEST_F(SystemControlsTest, SlideTabMovesStepByStepAndEndsWithTheOldPageHidden) {
    TestWindow* w = Open(TabLayout(L"horizontal"), 200, 200);
    auto* tabs = static_cast<CSlideTabLayoutUI*>(w->Find(L"tabs"));
    CControlUI* p0 = tabs->GetItemAt(0);
    CControlUI* p1 = tabs->GetItemAt(1);
    ASSERT_TRUE(tabs->SelectItem(1));
    win32::PumpUntilIdle();
    std::vector<int> lefts{p1->GetX()};
    std::vector<int> oldLefts{p0->GetX()};
    // The first layout leaves the page at 180, then each tick takes two steps of 20: 140, 100, 60,
    // 20. The fifth tick needs just one step to reach 0, and the sixth shows that the page stays
    // there.
    for (int tick = 0; tick < 6; ++tick) {
        win32::AdvanceAndPump(clock, 10);
        lefts.push_back(p1->GetX());
        oldLefts.push_back(p0->GetX());
    }
    EXPECT_EQ(lefts, (std::vector<int>{180, 140, 100, 60, 20, 0, 0}));
    // Index 4 is the state after four ticks, nine steps in all, so the old page is at -180, one
    // step short of being hidden.
    EXPECT_EQ(oldLefts[4], -180);
    EXPECT_FALSE(tabs->IsSliding());
    EXPECT_FALSE(p0->IsVisible());
    EXPECT_TRUE(p1->IsVisible());
    EXPECT_FALSE(tabs->GetItemAt(2)->IsVisible());
    EXPECT_TRUE(p1->GetPos() == (RECT{0, 0, 200, 100}));
    // The new page shows over the whole layout.
    EXPECT_TRUE(duilib_test::NearColour(duilib_test::SurfacePixel(w->pm, 5, 50), 0xFF00FF00));
    // Sampled near both side edges, because a page still shifted sideways would leave one of them
    // uncovered.
    EXPECT_TRUE(duilib_test::NearColour(duilib_test::SurfacePixel(w->pm, 195, 50), 0xFF00FF00));
}

// --- rolling text -----------------------------------------------------------------------

const wchar_t* kRollLayout =
    L"<Window size=\"200,100\"><VerticalLayout><RollText name=\"roll\" height=\"40\" "
    L"textcolor=\"#FFFF0000\"/><Control/></VerticalLayout></Window>";

TEST_F(SystemControlsTest, RollTextFirstMeasuresThenEntersAtTheEdgeAndMovesFivePixels) {
    struct Case {
        int direction;
        // The leading edge of the text's pixels and the edge it enters at.
        std::function<int(const RECT&)> leading;
        int entry;
        int sign;  // which way the leading edge moves
    } cases[] = {
        {CRollTextUI::kLeft, [](const RECT& r) { return static_cast<int>(r.left); }, 200, -1},
        {CRollTextUI::kRight, [](const RECT& r) { return static_cast<int>(r.right); }, 0, 1},
        {CRollTextUI::kUp, [](const RECT& r) { return static_cast<int>(r.top); }, 40, -1},
        {CRollTextUI::kDown, [](const RECT& r) { return static_cast<int>(r.bottom); }, 0, 1},
    };
    for (const Case& c : cases) {
        TestWindow* w = Open(kRollLayout, 200, 100);
        auto* roll = static_cast<CRollTextUI*>(w->Find(L"roll"));
        ASSERT_NE(roll, nullptr);
        roll->SetRollDirection(c.direction);
        roll->SetText(L"MW");
        win32::PumpUntilIdle();
        auto bounds = [&] {
            return duilib_test::PixelBounds(w->pm, RECT{0, 0, 200, 40}, duilib_test::Reddish);
        };
        // The first paint measures and draws nothing.
        EXPECT_GT(roll->GetTextExtent(), 0) << c.direction;
        EXPECT_EQ(roll->GetRollPos(), 0) << c.direction;
        EXPECT_TRUE(RectEmpty(bounds())) << c.direction;
        // This paint draws at offset 0 and then advances, so the roll position read afterwards is
        // the offset of the next paint, already 5 ahead of what is on screen.
        Repaint(roll);  // drawn just outside the entry edge
        EXPECT_TRUE(RectEmpty(bounds())) << c.direction;
        EXPECT_EQ(roll->GetRollPos(), 5);
        // Until the text is well inside, each repaint moves it by exactly 5 pixels.
        int previous = 0;
        bool seen = false;
        const int far =
            c.direction == CRollTextUI::kUp || c.direction == CRollTextUI::kDown ? 40 : 200;
        for (int i = 0; i < 12; ++i) {
            Repaint(roll);
            RECT b = bounds();
            // The text box may be a few pixels inside while its glyphs, which need not fill the
            // box, still show no ink.
            if (RectEmpty(b)) continue;
            int edge = c.leading(b);
            // The pixel search is clipped to the area, so once the edge reaches the far side it
            // stops following the text and can no longer be compared.
            if (edge <= 0 || edge >= far) break;  // the leading edge left the area
            // Turns all four directions into a positive distance: rolling left, an edge at 190
            // gives (190 - 200) * -1 = 10; rolling right, an edge at 10 gives 10.
            int travelled = (edge - c.entry) * c.sign;
            EXPECT_GE(travelled, 0) << c.direction;  // never ahead of its place
            EXPECT_LE(travelled, roll->GetRollPos()) << c.direction;
            if (seen) {
                EXPECT_EQ(edge - previous, 5 * c.sign) << c.direction << " step " << i;
            }
            seen = true;
            previous = edge;
        }
        // Without this check a text that never appeared would pass, since the loop skips every
        // empty paint.
        EXPECT_TRUE(seen) << c.direction;
    }
}

TEST_F(SystemControlsTest, RollTextStopsAfterItsRollLimit) {
    TestWindow* w = Open(kRollLayout, 200, 100);
    auto* roll = static_cast<CRollTextUI*>(w->Find(L"roll"));
    Record(w, L"textrollend");
    roll->SetText(L"MW");
    win32::PumpUntilIdle();
    // The extent is known only after the first paint, and the tick count below depends on it.
    int extent = roll->GetTextExtent();
    ASSERT_GT(extent, 0);
    roll->SetRollLimit(2);
    roll->BeginRoll(10);
    EXPECT_TRUE(roll->IsRolling());
    // Two passes of (200 + extent) pixels at 5 per tick.
    int ticks = 2 * ((200 + extent) / 5 + 1);
    // With an extent of 30, a pass takes 230 / 5 + 1 = 47 ticks and two take 94. The roll must
    // still run after 92 ticks and have ended after 96, which leaves two ticks of slack on either
    // side.
    win32::AdvanceAndPump(clock, static_cast<uint64_t>(ticks - 2) * 10);
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(roll->IsRolling());
    win32::AdvanceAndPump(clock, 40);
    EXPECT_EQ(sent, (std::vector<std::pair<int, int>>{{0, 0}}));
    EXPECT_FALSE(roll->IsRolling());
    // The limit is used up when the roll ends, so it has to be set again for another limited roll.
    EXPECT_EQ(roll->GetRollLimit(), 0);
    win32::AdvanceAndPump(clock, 1000);  // no timer repaints any more
    EXPECT_EQ(roll->GetRollPos(), 0);
    EXPECT_EQ(sent.size(), 1u);

    // A roll that ended by its limit can be begun again; this one is cut short by hand, which must
    // also put the position back to 0.
    roll->BeginRoll(10);
    win32::AdvanceAndPump(clock, 30);
    EXPECT_GT(roll->GetRollPos(), 0);
    roll->StopRoll();
    EXPECT_FALSE(roll->IsRolling());
    EXPECT_EQ(roll->GetRollPos(), 0);
    // Ten timer periods pass; a timer left running would have moved the position off 0.
    win32::AdvanceAndPump(clock, 100);
    EXPECT_EQ(roll->GetRollPos(), 0);
}

TEST_F(SystemControlsTest, RollTextAnswersItsInterfaceNameInAnyCase) {
    // Needs no window, because the lookup compares names without regard to case and returns the
    // control itself. The class name differs from the interface name by its UI ending.
    CRollTextUI roll;
    EXPECT_EQ(roll.GetInterface(L"rolltext"), &roll);
    EXPECT_EQ(roll.GetInterface(L"ROLLTEXT"), &roll);
    EXPECT_EQ(roll.GetClass(), L"RollTextUI");
}

}  // namespace
