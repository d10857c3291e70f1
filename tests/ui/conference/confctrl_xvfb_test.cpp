// The conference control panel on a real X server: confctrl_demo (SDL display) puts the room in
// a point-to-point H.323 call and taps the main menu's conference-control button; once the panel
// has slid in under the frame's title bar, its tab strip and the far-end camera page with the
// far end's name are on the screen. The screen is saved as PNG (confctrl_xvfb_panel.png beside
// the build).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/xvfb_util.h"

#if defined(ZEL_BINARY_DIR) && defined(CONFCTRL_DEMO)

namespace {

using namespace xvfbtest;

// The tab strip's background, the selected tab's blue and the title bar's blue.
constexpr uint32_t kTabBar = 0x22364D;
constexpr uint32_t kSelectedTab = 0x2E7BD6;
constexpr uint32_t kTitleBar = 0x0F4C81;

class ConfCtrlOnXvfb : public DemoOnXvfb {
protected:
    ConfCtrlOnXvfb() : DemoOnXvfb("confctrl_xvfb_") {}
    void SetUp() override { StartScreen("zel-confctrlx", false); }
};

TEST_F(ConfCtrlOnXvfb, TheMainMenuOpensThePanelOnTheFarEndCamera) {
    ASSERT_NO_FATAL_FAILURE(StartDemo({CONFCTRL_DEMO}));
    ASSERT_EQ(rects.count("ConfCtrlDlg"), 1u);
    EXPECT_EQ(rects["ConfCtrlDlg"].left, 0);
    EXPECT_EQ(rects["ConfCtrlDlg"].top, 79);
    // The strip: 96 design pixels under the title bar, its selected tab blue.
    const bool shown = WaitForFrame([&](const Frame& f) {
        return CountPixels(f, 0, 79, 1920, 79 + 96, [](uint32_t p) { return p == kTabBar; }) >
                   1920 * 96 / 4 / 4 &&
               CountPixels(f, 0, 79, 1920, 79 + 96, [](uint32_t p) { return p == kSelectedTab; }) >
                   176 * 72 / 4 / 2;
    });
    const std::string shot = Shot("panel");
    ASSERT_TRUE(shown) << "the panel's tab strip is not on the screen; saved as " << shot;
    EXPECT_GT(CountPixels(frame, 0, 0, 1920, 79, [](uint32_t p) { return p == kTitleBar; }),
              1920 * 79 / 4 / 2);
    // The far end's name in white on the camera page.
    EXPECT_GT(CountPixels(frame, 48, 79 + 96 + 24, 1200, 79 + 96 + 88,
                          [](uint32_t p) { return p == 0xFFFFFF; }),
              30);
}

// The chair of a 30-endpoint server conference: rows with their marks and buttons, a checked
// row, the ten-tab strip on its first page and, in a second run, on its second page. Saved as
// confctrl_xvfb_multipoint.png and confctrl_xvfb_multipoint_right.png.
TEST_F(ConfCtrlOnXvfb, TheChairSeesTheEndpointsAndBothPagesOfTheStrip) {
    constexpr uint32_t kRow = 0x24364C;     // res/list/item_normal.png
    constexpr uint32_t kTicked = 0x2E5E9C;  // res/list/item_sel.png
    for (const char* page : {"", "right"}) {
        SCOPED_TRACE(page);
        std::vector<std::string> args = {CONFCTRL_DEMO, "multipoint"};
        if (*page != 0) args.push_back(page);
        ASSERT_NO_FATAL_FAILURE(StartDemo(args));
        const int listTop = 79 + 96 + 16 + 64 + 12;
        const bool shown = WaitForFrame([&](const Frame& f) {
            return CountPixels(f, 0, listTop, 1920, listTop + 88 * 8,
                               [](uint32_t p) { return p == kRow; }) > 1920 * 88 * 4 / 16 &&
                   CountPixels(f, 0, listTop, 1920, listTop + 88 * 8,
                               [](uint32_t p) { return p == kTicked; }) > 1000;
        });
        const std::string shot = Shot(*page != 0 ? "multipoint_right" : "multipoint");
        ASSERT_TRUE(shown) << "the rows are not on the screen; saved as " << shot;
        demo.Stop();
    }
}

}  // namespace

#endif
