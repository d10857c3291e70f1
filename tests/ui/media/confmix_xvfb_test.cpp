// The audio-mix tab on a real X server: confmix_demo (SDL display) shows the panel's audio-mix
// page with a running custom mix whose list misses a number (rows 1, 3 and 4, the offline member
// in its own colour) and the stop button; with "select", the selection page with two checked
// endpoints of Chinese names. The screens are saved as PNG (confmix_xvfb_*.png beside the build).
#include <gtest/gtest.h>

#include <string>

#include "tests/app/xvfb_util.h"
#include "tests/ui/media/media_xvfb.h"

#if defined(ZEL_BINARY_DIR) && defined(CONFMIX_DEMO)

namespace {

using namespace xvfbtest;

// The stop button's plate and the offline member's row.
constexpr uint32_t kStopPlate = 0xB84444;
constexpr uint32_t kOfflineRow = 0x40546C;

class ConfMixOnXvfb : public DemoOnXvfb {
protected:
    ConfMixOnXvfb() : DemoOnXvfb("confmix_xvfb_") {}
    void Run(const std::string& mode) {
        std::vector<std::string> argv{CONFMIX_DEMO};
        if (!mode.empty()) argv.push_back(mode);
        ASSERT_NO_FATAL_FAILURE(StartDemo(argv));
    }
};

TEST_F(ConfMixOnXvfb, TheCustomListWithAMissingNumber) {
    StartScreen("zel-confmixx1", false);
    ASSERT_NO_FATAL_FAILURE(Run(""));
    const bool shown = WaitForFrame([&](const Frame& f) {
        return CountPixels(f, 0, 0, 1920, 1200, [](uint32_t p) { return p == kOfflineRow; }) > 5000;
    });
    const std::string shot = Shot("list");
    ASSERT_TRUE(shown) << "no offline member's row on the screen; saved as " << shot;
    EXPECT_GT(CountPixels(frame, 0, 0, 1920, 1200, [](uint32_t p) { return p == kStopPlate; }),
              2000);
}

TEST_F(ConfMixOnXvfb, TheSelectionPageWithCheckedEndpoints) {
    StartScreen("zel-confmixx2", false);
    ASSERT_NO_FATAL_FAILURE(Run("select"));
    const bool shown = WaitForFrame([&](const Frame& f) { return SelectionPageShown(f); });
    const std::string shot = Shot("select");
    ASSERT_TRUE(shown) << "the selection page is not on the screen; saved as " << shot;
}

}  // namespace

#endif
