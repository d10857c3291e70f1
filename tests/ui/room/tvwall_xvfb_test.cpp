// The far-end camera and the TV wall on a real X server: tvwall_demo (SDL display) shows the
// camera layer with the far end's sources, the wall of 8 channels in 4 columns, the source
// picker with its letters, and the volume panel. The screens are saved as PNG
// (tvwall_xvfb_*.png beside the build).
#include <gtest/gtest.h>

#include "tests/common/finger_xvfb.h"

#if defined(ZEL_BINARY_DIR) && defined(TVWALL_DEMO)

namespace tvwall_xvfb {

class TvWallOnXvfb : public fingerxvfb::DemoModeOnXvfb {
protected:
    TvWallOnXvfb() : DemoModeOnXvfb("tvwall_xvfb_", TVWALL_DEMO) {}
};

TEST_F(TvWallOnXvfb, TheCameraLayerWithFarEndSources) {
    // The camera buttons' plate (enabled): ten buttons.
    Shows("zel-tvwallx1", "camera", 0x2E5A8A, 10 * 400,
          "the camera buttons are not enabled on the screen");
}

TEST_F(TvWallOnXvfb, TheWallOfEightChannelsInFourColumns) {
    // The channel rows' plate.
    Shows("zel-tvwallx2", "wall", fingerxvfb::kRowPlate, 6 * 4000,
          "the channel rows are not on the screen");
}

TEST_F(TvWallOnXvfb, ThePickerWithItsLetters) {
    // The picker's search edit.
    Shows("zel-tvwallx3", "picker", 0xFFFFFF, 4000, "the picker is not on the screen");
}

TEST_F(TvWallOnXvfb, TheVolumePanel) {
    Shows("zel-tvwallx4", "volume", 0x22364D, 20000, "the volume panel is not on the screen");
}

}  // namespace tvwall_xvfb

#endif
