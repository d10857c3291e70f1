// A finger on the call page's book on a real X server: Xvfb, the console with the SDL backend,
// the simulated terminal (127.0.44.31) with a generated book of sixty rooms. The console logs in
// by itself; xdotool opens the call page and drags the book 400 pixels up from a row's name:
// the rows on the screen are those of before moved up by exactly the finger's distance, none
// ticked, selected or called; dragged 400 down from a row's tick box, then 400 more, the book
// is back at its top as it was. A tap on a row's call button still calls. Screens saved as PNG
// beside the build (addrbook_finger_rows.png, _dragged.png, _back.png). Skipped, with the
// reason, where Xvfb or xdotool cannot run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/common/finger_xvfb.h"

#ifdef ZEL_BINARY_DIR

namespace addrbook_finger_xvfb {

using namespace xvfbtest;
using fingerxvfb::kBookRowHeight;
using fingerxvfb::kBookRowTop;

// The call page shows seven whole rows.
constexpr int kRowsShown = 7;

class AddrBookFingerOnXvfb : public fingerxvfb::BookOnXvfb {
protected:
    AddrBookFingerOnXvfb() : BookOnXvfb("127.0.44.31", "addrbook_finger_", "60,0,0") {}

    // A finger pressed at a design point on the console's window, moved by dy in steps of 40,
    // released.
    void Drag(int x, int y, int dy) {
        std::vector<std::string> windows = Child::Run(
            {"/usr/bin/xdotool", "search", "--sync", "--onlyvisible", "--name", "^zel$"}, display);
        if (!windows.empty()) window = windows.back();
        fingerxvfb::PressMoveRelease(display, window, x, y, dy);
    }
    // The rows of after are those of before moved up by dy design pixels (names, tick boxes,
    // call buttons: design x 60 to 1720), pixel for pixel.
    static bool Moved(const Frame& before, const Frame& after, int dy) {
        const int top = kBookRowTop / 2, bottom = (kBookRowTop + kRowsShown * kBookRowHeight) / 2;
        for (int y = top; y + dy / 2 < bottom; ++y)
            for (int x = 30; x < 860; ++x)
                if (after.At(x, y) != before.At(x, y + dy / 2)) return false;
        return true;
    }
    static bool RowsDrawn(const Frame& f) {
        return CountPixels(
                   f, 200, kBookRowTop + 4, 1300, kBookRowTop + kRowsShown * kBookRowHeight - 4,
                   [](uint32_t p) { return p == fingerxvfb::kRowPlate; }) > 5000 * kRowsShown;
    }
};

TEST_F(AddrBookFingerOnXvfb, ADragMovesTheBookByTheFingersDistanceAndCallsNobody) {
    Child console;
    ASSERT_NO_FATAL_FAILURE(StartLoggedInToMenu(console, "home"));
    // 呼叫 on the menu bar: the page slides in with its rows; the screen standing still.
    ASSERT_TRUE(PressCall(RowsDrawn)) << "no rows; saved as " << Shot("rows");
    Frame before;
    do {
        before = frame;
    } while (WaitForFrame([&](const Frame& f) { return f.pixels != before.pixels; }, 1500));
    Shot("rows");

    // Up from a row's name: the rows follow the finger, pixel for pixel.
    Drag(300, fingerxvfb::BookRowY(2), -400);
    EXPECT_TRUE(WaitForFrame([&](const Frame& f) { return Moved(before, f, 400); }))
        << "the book did not move by 400 pixels; saved as " << Shot("dragged");
    Shot("dragged");

    // Down from a tick box (400 pixels bring the book back, 400 more leave it at its top).
    const int tickX = 1474;
    const int shift = 400 % kBookRowHeight;  // the rows' offset now
    Drag(tickX, fingerxvfb::BookRowY(3) - shift, 400);
    Drag(tickX, fingerxvfb::BookRowY(2), 400);
    EXPECT_TRUE(WaitForFrame([&](const Frame& f) { return Moved(before, f, 0); }))
        << "the book is not back as it was; saved as " << Shot("back");
    Shot("back");

    // A tap on the first row's call button still calls.
    Click(1696, fingerxvfb::BookRowY(0));
    std::string line;
    EXPECT_TRUE(terminal.WaitFor("CMD ", line, zel_test::kDeadlineMs, &terminalSeen))
        << terminalSeen;
    console.Stop();
}

}  // namespace addrbook_finger_xvfb

#endif
