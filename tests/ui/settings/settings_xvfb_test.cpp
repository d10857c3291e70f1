// The call settings and user management pages on a real X server: settings_demo (SDL display,
// half the design screen) shows the call settings in edit mode with the AES key row, and the
// user list with its letter index and the add panel's live hints. Each screen is saved as PNG
// (settings_xvfb_<name>.png beside the build) and checked where its parts must be.
#include <gtest/gtest.h>

#include <string>

#include "tests/app/xvfb_util.h"

#if defined(ZEL_BINARY_DIR) && defined(SETTINGS_DEMO)

namespace {

using namespace xvfbtest;

constexpr uint32_t kPageBack = 0x1B2838;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kPanelBack = 0x22364D;
constexpr uint32_t kHintGreen = 0x3CC86E;
constexpr uint32_t kLevelAmber = 0xF0B43C;

class SettingsOnXvfb : public DemoOnXvfb {
protected:
    SettingsOnXvfb() : DemoOnXvfb("settings_xvfb_") {}
    void SetUp() override { StartScreen("zel-settingsx", false); }
};

// Edit mode: the option groups, the rate fields (white) and the AES key row with its masked
// field; the page sits below the frame's title bar.
TEST_F(SettingsOnXvfb, CallSettingsInEditModeWithTheAesKey) {
    ASSERT_NO_FATAL_FAILURE(StartDemo({SETTINGS_DEMO, "callcfg"}));
    const bool shown = WaitForFrame([](const Frame& f) {
        return CountPixels(f, 0, 100, 1920, 1150, [](uint32_t p) { return p == kPageBack; }) >
                   960 * 500 / 3 &&
               CountPixels(f, 400, 100, 1400, 1150, [](uint32_t p) { return p == kWhite; }) > 2000;
    });
    const std::string shot = Shot("callcfg");
    ASSERT_TRUE(shown) << "the call settings are not on the screen; saved as " << shot;
}

TEST_F(SettingsOnXvfb, UserListWithLettersAndTheAddPanelsHints) {
    ASSERT_NO_FATAL_FAILURE(StartDemo({SETTINGS_DEMO, "users"}));
    const bool shown = WaitForFrame([](const Frame& f) {
        return CountPixels(f, 460, 120, 1460, 880, [](uint32_t p) { return p == kPanelBack; }) >
                   1000 &&
               CountPixels(f, 460, 120, 1460, 880, [](uint32_t p) { return p == kHintGreen; }) > 20;
    });
    const std::string shot = Shot("users");
    ASSERT_TRUE(shown) << "the add panel with its hints is not on the screen; saved as " << shot;
    // The strength bars read "senior": two amber bars.
    EXPECT_GT(CountPixels(frame, 460, 120, 1460, 880, [](uint32_t p) { return p == kLevelAmber; }),
              100);
}

}  // namespace

#endif
