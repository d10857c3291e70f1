// The conference message log on a real X server: confmsg_demo (SDL display, half the design
// screen) logs three messages, the last one showing the log; once the log has slid up under the
// frame's title bar its rows are on the screen, newest first. The screen is saved as PNG
// (confmsg_xvfb_log.png beside the build) and checked for the rows' band and their text.
#include <gtest/gtest.h>

#include <string>

#include "tests/app/xvfb_util.h"

#if defined(ZEL_BINARY_DIR) && defined(CONFMSG_DEMO)

namespace {

using namespace xvfbtest;

// The rows' background in "ConfMsgListItem" and the title bar's blue.
constexpr uint32_t kConfmsgXvfbRowBack = 0x22364D;
constexpr uint32_t kConfmsgXvfbTitleBar = 0x0F4C81;

class ConfMsgOnXvfb : public DemoOnXvfb {
protected:
    ConfMsgOnXvfb() : DemoOnXvfb("confmsg_xvfb_") {}
    void SetUp() override { StartScreen("zel-confmsgx", false); }
};

TEST_F(ConfMsgOnXvfb, TheLogSlidesUpWithItsRowsNewestFirst) {
    ASSERT_NO_FATAL_FAILURE(StartDemo({CONFMSG_DEMO}));
    ASSERT_EQ(rects.count("ConfMsgDlg"), 1u);
    EXPECT_EQ(rects["ConfMsgDlg"].left, 0);
    EXPECT_EQ(rects["ConfMsgDlg"].top, 79);
    // Three rows of 84 design pixels from the list's top (79 + 40 inset + 56 title + 2 rule).
    const int rowsTop = 79 + 40 + 58;
    // Below the third row the list is empty: no row band.
    const auto belowRows = [rowsTop](const Frame& f) {
        return CountPixels(f, 80, rowsTop + 3 * 84 + 8, 1840, rowsTop + 4 * 84,
                           [](uint32_t p) { return p == kConfmsgXvfbRowBack; });
    };
    // The log at rest: while it slides up its rows stand lower.
    const bool shown = WaitForFrame([&](const Frame& f) {
        return CountPixels(f, 80, rowsTop, 1840, rowsTop + 3 * 84,
                           [](uint32_t p) { return p == kConfmsgXvfbRowBack; }) >
                   3 * 84 * 1760 / 4 / 2 &&
               CountPixels(f, 80, rowsTop, 1200, rowsTop + 84,
                           [](uint32_t p) { return p == 0xFFFFFF; }) > 30 &&
               belowRows(f) < 100;
    });
    const std::string shot = Shot("log");
    ASSERT_TRUE(shown) << "the log's rows are not on the screen; saved as " << shot;
    // The title bar of the frame stays above the log.
    EXPECT_GT(
        CountPixels(frame, 0, 0, 1920, 79, [](uint32_t p) { return p == kConfmsgXvfbTitleBar; }),
        1920 * 79 / 4 / 2);
    EXPECT_LT(belowRows(frame), 100);
}

}  // namespace

#endif
