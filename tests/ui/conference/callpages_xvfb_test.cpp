// The template call page and the join page on a real X server: callpages_demo (SDL display)
// shows the template notice over the page, and the join list with its second conference
// unfolded. The screens are saved as PNG (callpages_xvfb_*.png beside the build) and checked for
// the notice's dark layer with its text, and for the unfolded item's taller band.
#include <gtest/gtest.h>

#include <string>

#include "tests/app/xvfb_util.h"

#if defined(ZEL_BINARY_DIR) && defined(CALLPAGES_DEMO)

namespace {

using namespace xvfbtest;

// The rows' background of both lists and the notice's layer over the page.
constexpr uint32_t kRowBack = 0x22364D;

class CallPagesOnXvfb : public DemoOnXvfb {
protected:
    CallPagesOnXvfb() : DemoOnXvfb("callpages_xvfb_") {}
    void SetUp() override { StartScreen("zel-callpagesx", false); }
    void Run(const std::string& page) {
        ASSERT_NO_FATAL_FAILURE(StartDemo({CALLPAGES_DEMO, "--page=" + page}));
    }
};

TEST_F(CallPagesOnXvfb, TheTemplateNoticeCoversThePage) {
    ASSERT_NO_FATAL_FAILURE(Run("notice"));
    // The notice's layer darkens the page: no bright row band is left, the white text is in
    // the middle.
    const bool shown = WaitForFrame([](const Frame& f) {
        return CountPixels(f, 80, 200, 1840, 500, [](uint32_t p) { return p == kRowBack; }) < 100 &&
               CountPixels(f, 600, 560, 1320, 680, [](uint32_t p) { return p == 0xFFFFFF; }) > 30;
    });
    const std::string shot = Shot("notice");
    EXPECT_TRUE(shown) << "the notice is not on the screen; saved as " << shot;
}

TEST_F(CallPagesOnXvfb, TheJoinListShowsTheUnfoldedConference) {
    ASSERT_NO_FATAL_FAILURE(Run("join"));
    // Two items: the first folded (96 design pixels), the second unfolded (300): the band of
    // row colour reaches well below the first two folded heights.
    const int listTop = 79 + 30 + 64 + 24;
    const bool shown = WaitForFrame([&](const Frame& f) {
        return CountPixels(f, 100, listTop + 96 + 120, 1700, listTop + 96 + 280,
                           [](uint32_t p) { return p == kRowBack; }) > 1600 * 160 / 4 / 2;
    });
    const std::string shot = Shot("join");
    EXPECT_TRUE(shown) << "the unfolded conference is not on the screen; saved as " << shot;
}

}  // namespace

#endif
