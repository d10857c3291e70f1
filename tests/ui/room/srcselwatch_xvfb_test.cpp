// The select-to-watch page on a real X server: srcselwatch_demo (SDL display, half the design
// screen) shows the conference's rooms with Chinese names under the composition, screen 0
// labelled from the server's monitor list; xdotool types a search, then drags a row onto the
// third screen item in steps (the item lights up mid-drag) and drops it there. PNGs are saved
// at each step and looked at by eye.
#include <gtest/gtest.h>

#include <string>

#include "tests/app/xvfb_util.h"

#if defined(ZEL_BINARY_DIR) && defined(SRCSELWATCH_DEMO)

namespace {

using namespace xvfbtest;

constexpr uint32_t kRowBack = 0x1F3044;

class SrcSelWatchOnXvfb : public DemoOnXvfb {
protected:
    SrcSelWatchOnXvfb() : DemoOnXvfb("srcselwatch_xvfb_") {}
    void SetUp() override { StartScreen("zel-srcselwatchx", true); }
    void Xdo(std::vector<std::string> args) {
        args.insert(args.begin(), "/usr/bin/xdotool");
        Child::Run(args, display);
    }
    // The pointer to a design point (the screen is half the design size).
    void MoveTo(int designX, int designY) {
        Xdo({"mousemove", "--sync", std::to_string(designX / 2), std::to_string(designY / 2)});
    }
    int Changed(const Frame& a, const Frame& b, const Rect& r) {
        int n = 0;
        for (int y = r.top / 2; y < r.bottom / 2; ++y)
            for (int x = r.left / 2; x < r.right / 2; ++x)
                if (a.At(x, y) != b.At(x, y)) ++n;
        return n;
    }
};

TEST_F(SrcSelWatchOnXvfb, SearchAndDragARowOntoAScreen) {
    ASSERT_NO_FATAL_FAILURE(StartDemo({SRCSELWATCH_DEMO}));
    ASSERT_EQ(rects.count("row5"), 1u);  // the composition and five rooms
    const Rect row1 = rects["row1"];
    ASSERT_TRUE(WaitForFrame([&](const Frame& f) {
        return CountPixels(f, row1.left / 2, row1.top / 2, row1.right / 2, row1.bottom / 2,
                           [](uint32_t p) { return p == 0xFFFFFF; }) > 50;
    })) << Shot("first");
    Shot("list");
    const Frame listed = frame;

    // A search by initials: only 北京会场 (BJHC) stays.
    const Rect search = rects["EdtSearch"];
    MoveTo(search.CenterX(), search.CenterY());
    Xdo({"click", "1"});
    Xdo({"type", "--delay", "40", "bjhc"});
    EXPECT_TRUE(WaitForFrame([&](const Frame& f) {
        return Changed(listed, f, rects["row2"]) > 200;
    })) << Shot("search_wait");
    Shot("search");
    // The search emptied again: the whole list.
    for (int i = 0; i < 4; ++i) Xdo({"key", "BackSpace"});

    // A row pressed, moved in steps onto the third screen item, released there.
    const Rect src = rects["row2"];
    const Rect dst = rects["screen2"];
    ASSERT_TRUE(WaitForFrame([&](const Frame& f) { return Changed(listed, f, src) < 50; }))
        << Shot("list_again");
    MoveTo(src.CenterX(), src.CenterY());
    Xdo({"mousedown", "1"});
    const int steps = 12;
    for (int i = 1; i <= steps; ++i)
        MoveTo(src.CenterX() + (dst.CenterX() - src.CenterX()) * i / steps,
               src.CenterY() + (dst.CenterY() - src.CenterY()) * i / steps);
    const Frame before = frame;
    EXPECT_TRUE(WaitForFrame([&](const Frame& f) { return Changed(before, f, dst) > 500; }))
        << Shot("drag_wait");
    Shot("dragging");
    Xdo({"mouseup", "1"});
    bool assigned = false;
    std::string line;
    while (demo.ReadLine(line, zel_test::kDeadlineMs)) {
        if (line.rfind("CLOUDVIEW 2 ", 0) == 0) {
            assigned = true;
            break;
        }
    }
    EXPECT_TRUE(assigned) << demo.Output();
    EXPECT_EQ(line, "CLOUDVIEW 2 北京会场");
    const Frame dragged = frame;
    EXPECT_TRUE(WaitForFrame([&](const Frame& f) { return Changed(dragged, f, dst) > 100; },
                             zel_test::kDeadlineMs))
        << Shot("dropped_wait");
    Shot("dropped");
}

}  // namespace

#endif
