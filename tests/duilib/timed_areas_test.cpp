// Controls that change by themselves on a timer (an animated image, a rolling text, a blinking
// tip) have the display present their own rectangles and nothing else of the window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "duilib/RollTextUI.h"
#include "duilib/SystemControls.h"
#include "kit2_support.h"
#include "win32/clock.h"
#include "win32/display.h"
#include "win32/pump.h"

namespace timed_areas {

using DuiLib::CControlUI;

using duilib_test::AreaRecorder;
using duilib_test::AreaText;

class TimedAreas : public duilib_test::ControlsTestBase {
protected:
    TimedAreas() {
        DuiLib::RegisterSystemControls();
        win32::SetClock(&clock);
        win32::SetDisplayBackend(&display);
    }
    ~TimedAreas() override {
        win32::SetDisplayBackend(nullptr);
        win32::SetClock(nullptr);
    }
    // The control's rectangle on screen (the windows open at 50, 50).
    static std::string OnScreen(CControlUI* c) {
        win32::RECT r = c->GetPos();
        return AreaText(win32::RECT{r.left + 50, r.top + 50, r.right + 50, r.bottom + 50});
    }
    // The areas presented while the clock moves on by ms.
    std::vector<std::string> PresentedOver(uint64_t ms) {
        display.areas.clear();
        win32::AdvanceAndPump(clock, ms);
        std::vector<std::string> out;
        for (const win32::RECT& r : display.areas) out.push_back(AreaText(r));
        return out;
    }

    win32::VirtualClock clock;
    AreaRecorder display;
};

TEST_F(TimedAreas, EachTimedControlPresentsItsOwnRectangle) {
    TestWindow* w = Open(
        L"<Window size=\"400,300\"><VerticalLayout bkcolor=\"#FF1B2A3A\">"
        L"<HorizontalLayout height=\"40\"><Gif name=\"gif\" width=\"40\" gif=\"delays.gif\"/>"
        L"<Control/><Control name=\"tip\" width=\"30\" bkcolor=\"#FFF0A030\"/>"
        L"<RollText name=\"roll\" width=\"120\" text=\"会议即将开始\"/></HorizontalLayout>"
        L"<Control/></VerticalLayout></Window>");
    CControlUI* gif = w->Find(L"gif");
    CControlUI* tip = w->Find(L"tip");
    auto* roll = static_cast<DuiLib::CRollTextUI*>(w->Find(L"roll"));
    ASSERT_NE(gif, nullptr);
    ASSERT_NE(roll, nullptr);

    // The image's frames change every 100 ms.
    EXPECT_EQ(PresentedOver(100), std::vector<std::string>{OnScreen(gif)});
    // The text rolls a step every 40 ms (the image keeps its frame meanwhile).
    roll->BeginRoll(40);
    PresentedOver(0);
    EXPECT_EQ(PresentedOver(40), std::vector<std::string>{OnScreen(roll)});
    roll->StopRoll();
    // A tip that changes its looks, as the blink does.
    PresentedOver(0);
    tip->SetBkColor(0xFFFFD080);
    EXPECT_EQ(PresentedOver(0), std::vector<std::string>{OnScreen(tip)});
}

}  // namespace timed_areas
