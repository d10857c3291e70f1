// The discussion tab on a real X server: audmix_demo (SDL display) shows the panel's discussion
// page with eight members on two pages, room 3 marked as the speaker; with "select", the selection
// page with two checked rooms of Chinese names. The screens are saved as PNG
// (audmix_xvfb_*.png beside the build).
#include <gtest/gtest.h>

#include <string>

#include "tests/app/xvfb_util.h"
#include "tests/ui/media/media_xvfb.h"

#if defined(ZEL_BINARY_DIR) && defined(AUDMIX_DEMO)

namespace {

using namespace xvfbtest;

// The speaker button's plate: "cancel" (the speaker) green, "appoint" blue-grey.
constexpr uint32_t kCancelPlate = 0x2F7D57;
constexpr uint32_t kAppointPlate = 0x2E4A69;

class AudMixOnXvfb : public DemoOnXvfb {
protected:
    AudMixOnXvfb() : DemoOnXvfb("audmix_xvfb_") {}
    void Run(const std::string& mode) {
        std::vector<std::string> argv{AUDMIX_DEMO};
        if (!mode.empty()) argv.push_back(mode);
        ASSERT_NO_FATAL_FAILURE(StartDemo(argv));
    }
};

TEST_F(AudMixOnXvfb, TheMembersOnTwoPagesWithTheSpeaker) {
    StartScreen("zel-audmixx1", false);
    ASSERT_NO_FATAL_FAILURE(Run(""));
    const bool shown = WaitForFrame([&](const Frame& f) {
        return CountPixels(f, 0, 0, 1920, 1200, [](uint32_t p) { return p == kCancelPlate; }) > 500;
    });
    const std::string shot = Shot("members");
    ASSERT_TRUE(shown) << "no speaker mark on the screen; saved as " << shot;
    // Five more members with the appoint mark.
    EXPECT_GT(CountPixels(frame, 0, 0, 1920, 1200, [](uint32_t p) { return p == kAppointPlate; }),
              5 * 500);
}

TEST_F(AudMixOnXvfb, TheSelectionPageWithCheckedRooms) {
    StartScreen("zel-audmixx2", false);
    ASSERT_NO_FATAL_FAILURE(Run("select"));
    const bool shown = WaitForFrame([&](const Frame& f) { return SelectionPageShown(f); });
    const std::string shot = Shot("select");
    ASSERT_TRUE(shown) << "the selection page is not on the screen; saved as " << shot;
}

}  // namespace

#endif
