// The far-end camera and the TV wall on a real X server: tvwall_demo (SDL display) shows the
// camera layer with the far end's sources, the wall of 8 channels in 4 columns, the source
// picker with its letters, and the volume panel. The screens are saved as PNG
// (tvwall_xvfb_*.png beside the build).
#include <gtest/gtest.h>

#include <string>

#include "tests/app/xvfb_util.h"

#if defined(ZEL_BINARY_DIR) && defined(TVWALL_DEMO)

namespace {

using namespace xvfbtest;

// The channel row's plate, the picker's search edit, the camera buttons' plate (enabled) and
// the unregistered channel's background.
constexpr uint32_t kRowPlate = 0x24364C;
constexpr uint32_t kSearchEdit = 0xFFFFFF;
constexpr uint32_t kButtonPlate = 0x2E5A8A;
constexpr uint32_t kVolumePanel = 0x22364D;

class TvWallOnXvfb : public DemoOnXvfb {
protected:
    TvWallOnXvfb() : DemoOnXvfb("tvwall_xvfb_") {}
    void Run(const std::string& mode) { ASSERT_NO_FATAL_FAILURE(StartDemo({TVWALL_DEMO, mode})); }
    bool Shows(uint32_t colour, int atLeast) {
        return WaitForFrame([&](const Frame& f) {
            return CountPixels(f, 0, 0, 1920, 1200, [&](uint32_t p) { return p == colour; }) >
                   atLeast;
        });
    }
};

TEST_F(TvWallOnXvfb, TheCameraLayerWithFarEndSources) {
    StartScreen("zel-tvwallx1", false);
    ASSERT_NO_FATAL_FAILURE(Run("camera"));
    const bool shown = Shows(kButtonPlate, 10 * 400);  // ten enabled buttons
    const std::string shot = Shot("camera");
    ASSERT_TRUE(shown) << "the camera buttons are not enabled on the screen; saved as " << shot;
}

TEST_F(TvWallOnXvfb, TheWallOfEightChannelsInFourColumns) {
    StartScreen("zel-tvwallx2", false);
    ASSERT_NO_FATAL_FAILURE(Run("wall"));
    const bool shown = Shows(kRowPlate, 6 * 4000);
    const std::string shot = Shot("wall");
    ASSERT_TRUE(shown) << "the channel rows are not on the screen; saved as " << shot;
}

TEST_F(TvWallOnXvfb, ThePickerWithItsLetters) {
    StartScreen("zel-tvwallx3", false);
    ASSERT_NO_FATAL_FAILURE(Run("picker"));
    const bool shown = Shows(kSearchEdit, 4000);
    const std::string shot = Shot("picker");
    ASSERT_TRUE(shown) << "the picker is not on the screen; saved as " << shot;
}

TEST_F(TvWallOnXvfb, TheVolumePanel) {
    StartScreen("zel-tvwallx4", false);
    ASSERT_NO_FATAL_FAILURE(Run("volume"));
    const bool shown = Shows(kVolumePanel, 20000);
    const std::string shot = Shot("volume");
    ASSERT_TRUE(shown) << "the volume panel is not on the screen; saved as " << shot;
}

}  // namespace

#endif
