// The call page on a real X server: Xvfb, the console with the SDL backend, the simulated
// terminal (127.0.44.30) with a generated book of Chinese room names whose calls take six seconds
// to connect (long enough for a loaded machine to draw the notice). The console logs in by itself;
// xdotool presses 呼叫, types a search and presses a row's call button; the notice shows while the
// call connects, then the room overview. Screens saved as PNG beside the build
// (addrbook_xvfb_rows.png, _search.png, _notice.png, _overview.png). Skipped, with the reason,
// where Xvfb or xdotool cannot run.
#include <gtest/gtest.h>

#include <string>

#include "tests/common/finger_xvfb.h"

#ifdef ZEL_BINARY_DIR

namespace addrbook_xvfb {

using namespace xvfbtest;
using fingerxvfb::BookRowDrawn;

// The notice's text on the call page.
constexpr uint32_t kNoticeText = 0xFFFFFF;

// The terminal's calls take six seconds to connect.
class AddrBookOnXvfb : public fingerxvfb::BookOnXvfb {
protected:
    AddrBookOnXvfb() : BookOnXvfb("127.0.44.30", "addrbook_xvfb_", "6,2,0", "delay 6000\n") {}
};

TEST_F(AddrBookOnXvfb, RowsSearchCallNoticeAndOverview) {
    Child console;
    ASSERT_NO_FATAL_FAILURE(StartLoggedInToMenu(console, "home"));
    std::string line;

    // 呼叫 on the menu bar: the page slides in with the book's eight rows (groups first).
    EXPECT_TRUE(PressCall([](const Frame& f) {
        for (int i = 0; i < 7; ++i)
            if (!BookRowDrawn(f, i)) return false;
        return true;
    })) << "no rows; saved as "
        << Shot("rows");
    Shot("rows");

    // A search by E164: one row left.
    Click(434, 191);
    Child::Run({"/usr/bin/xdotool", "type", "--delay", "30", "0571000001"}, display);
    EXPECT_TRUE(WaitForFrame([](const Frame& f) {
        return BookRowDrawn(f, 0) && !BookRowDrawn(f, 1);
    })) << "the search did not narrow the list; saved as "
        << Shot("search");
    Shot("search");

    // The row's call button: the notice while the call connects, then the room overview.
    Click(1696, fingerxvfb::BookRowY(0));
    ASSERT_TRUE(terminal.WaitFor("CMD ", line, zel_test::kDeadlineMs, &terminalSeen))
        << terminalSeen;
    EXPECT_TRUE(WaitForFrame([](const Frame& f) {
        return CountPixels(f, 760, 412, 1160, 486, [](uint32_t p) { return p == kNoticeText; }) >
                   30 &&
               !BookRowDrawn(f, 0);
    })) << "no notice; saved as "
        << Shot("notice");
    Shot("notice");
    // The overview: the frame's back button is gone with the page, and so are, once its slide
    // has ended, the page's white search edit and its blue buttons (the overview's own screen
    // rows share the list rows' colour).
    EXPECT_TRUE(WaitForFrame([](const Frame& f) {
        auto blue = [](uint32_t p) { return p == 0x2E7BD6; };
        auto white = [](uint32_t p) { return p == 0xFFFFFF; };
        return CountPixels(f, 24, 12, 144, 64, blue) < 50 &&
               CountPixels(f, 40, 160, 1900, 222, blue) < 50 &&
               CountPixels(f, 230, 170, 640, 212, white) < 100;
    })) << "no overview; saved as "
        << Shot("overview");
    Shot("overview");
    console.Stop();
}

}  // namespace addrbook_xvfb

#endif
