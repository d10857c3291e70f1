// A finger on the TV wall's source picker on a real X server: tvwall_demo ("finger": the picker
// over forty three-screen rooms, SDL display at half the design size) under xdotool. Drags of
// 400 pixels from a room's name or its screen button move the list by the finger's distance,
// stopping at the top, and choose or press nothing; a tap on a name still selects the room and
// a tap on the button still unfolds its screens. The screens are saved as PNG
// (tvwall_finger_*.png beside the build) and looked at by eye.
#include <gtest/gtest.h>

#include "tests/common/finger_xvfb.h"

#if defined(ZEL_BINARY_DIR) && defined(TVWALL_DEMO)

namespace tvwall_finger_xvfb {

using TvWallFingerOnXvfb = fingerxvfb::FingerOnXvfb;

TEST_F(TvWallFingerOnXvfb, ADragScrollsThePickerAndATapStillActs) {
    DragsAndTaps({"zel-tvwallfinger", "tvwall_finger_", {TVWALL_DEMO, "finger"}}, "name", "button",
                 {"itemselect ConfList"}, {"click BtnShowScreenOption"});
}

}  // namespace tvwall_finger_xvfb

#endif
