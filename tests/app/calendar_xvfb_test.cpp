// The date picker on a real X server: the picker shown over a window of the console by
// calendar_demo (SDL display, half the design screen), its grid saved as PNG and checked for
// today's mark and the greyed days; xdotool pages to the next month and taps a day, and the
// date comes back and the picker is gone; a press outside it hides it too.
#include <gtest/gtest.h>

#include <string>

#include "tests/app/xvfb_util.h"

#if defined(ZEL_BINARY_DIR) && defined(CALENDAR_DEMO)

namespace {

using namespace xvfbtest;

constexpr uint32_t kCalendarBack = 0x22364D;
constexpr uint32_t kTodayBlue = 0x0F6FC6;

// The brightest pixel of a cell: the core of its day number's strokes.
uint32_t Brightest(const Frame& f, const Rect& r) {
    uint32_t best = 0;
    auto sum = [](uint32_t p) { return ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF); };
    for (int y = r.top / 2; y < r.bottom / 2; ++y)
        for (int x = r.left / 2; x < r.right / 2; ++x)
            if (sum(f.At(x, y)) > sum(best)) best = f.At(x, y);
    return best;
}
int Red(uint32_t p) {
    return static_cast<int>((p >> 16) & 0xFF);
}
int Blue(uint32_t p) {
    return static_cast<int>(p & 0xFF);
}

class CalendarOnXvfb : public DemoOnXvfb {
protected:
    CalendarOnXvfb() : DemoOnXvfb("calendar_xvfb_") {}

    void SetUp() override { StartScreen("zel-calendarx"); }

    // Starts the demo and reads where the picker and its controls are.
    void ShowPicker() {
        ASSERT_NO_FATAL_FAILURE(StartDemo({CALENDAR_DEMO}));
        ASSERT_EQ(rects.count("cell41"), 1u);
        // The picker is drawn: its background fills much of its rectangle.
        const Rect box = rects["CalendarDlg"];
        ASSERT_TRUE(WaitForFrame([&](const Frame& f) {
            return CountPixels(f, box, [](uint32_t p) { return p == kCalendarBack; }) >
                   box.Area() / 12;
        }));
    }
    bool PickerGone() {
        const Rect box = rects["CalendarDlg"];
        return WaitForFrame([&](const Frame& f) {
            return CountPixels(f, box, [](uint32_t p) { return p == kCalendarBack; }) < 10;
        });
    }
    // A press and release in the middle of a design rectangle.
    void Click(const Rect& r) { ClickAt((r.left + r.right) / 2, (r.top + r.bottom) / 2); }
    void ClickAt(int designX, int designY) {
        Child::Run({"/usr/bin/xdotool", "mousemove", "--sync", std::to_string(designX / 2),
                    std::to_string(designY / 2)},
                   display);
        Child::Run({"/usr/bin/xdotool", "click", "1"}, display);
    }
};

TEST_F(CalendarOnXvfb, PagedAndTappedTheDateComesBackAndThePickerHides) {
    ShowPicker();
    Shot("june");
    // June 2024 begins on a Saturday: cells 0 to 5 are 26 to 31 May; today, 20 June, is
    // cell 25 with its blue disc.
    EXPECT_GT(CountPixels(frame, rects["cell25"], [](uint32_t p) { return p == kTodayBlue; }), 100)
        << Shot("june");
    // The other months' days are drawn in the grey-blue #D4DEEB (the text colour's alpha is
    // not applied to text, as on the original's renderer), this month's in white: 26 May
    // (cell 0), 1 July (cell 36) against 17 June (cell 22).
    for (const char* greyed : {"cell0", "cell36"}) {
        const uint32_t p = Brightest(frame, rects[greyed]);
        EXPECT_LE(Red(p), 0xD8) << greyed << std::hex << " " << p;
        EXPECT_GE(Blue(p) - Red(p), 0x10) << greyed << std::hex << " " << p;
    }
    EXPECT_GE(Red(Brightest(frame, rects["cell22"])), 0xE8)
        << std::hex << Brightest(frame, rects["cell22"]);

    const Rect title = rects["lbYandM"];
    const Frame june = frame;
    Click(rects["BtnNext"]);
    ASSERT_TRUE(WaitForFrame([&](const Frame& f) {
        for (int y = title.top / 2; y < title.bottom / 2; ++y)
            for (int x = title.left / 2; x < title.right / 2; ++x)
                if (f.At(x, y) != june.At(x, y)) return true;
        return false;
    })) << "the month did not turn";
    Shot("july");
    // July 2024 begins on a Monday: cell 10 is 10 July.
    Click(rects["cell10"]);
    std::string line;
    ASSERT_TRUE(demo.WaitFor("PICKED ", line, zel_test::kDeadlineMs)) << demo.Output();
    EXPECT_EQ(line, "PICKED 2024年7月10日");
    EXPECT_TRUE(demo.WaitFor("HIDDEN", line, zel_test::kDeadlineMs));
    EXPECT_TRUE(PickerGone()) << Shot("after_pick");
}

TEST_F(CalendarOnXvfb, APressOutsideThePickerHidesIt) {
    ShowPicker();
    const Rect box = rects["CalendarDlg"];
    // Below and left of the picker, on the console's window.
    ClickAt(std::max(box.left - 120, 10), std::min(box.bottom + 80, 2 * kScreenH - 10));
    std::string line;
    EXPECT_TRUE(demo.WaitFor("HIDDEN", line, zel_test::kDeadlineMs)) << demo.Output();
    EXPECT_TRUE(PickerGone()) << Shot("outside");
    EXPECT_EQ(demo.Output().find("PICKED"), std::string::npos);
}

}  // namespace

#endif
