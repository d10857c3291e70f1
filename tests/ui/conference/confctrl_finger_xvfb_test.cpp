// A finger on the conference control panel's endpoint list on a real X server: confctrl_demo
// ("multipoint finger": thirty endpoints, SDL display at half the design size) under xdotool.
// Drags of 400 pixels from an endpoint's name or its tick box move the list by the finger's
// distance, stopping at the top, and focus, tick or open nothing; a tap on a name still opens
// the endpoint's controls and a tap on a tick box still ticks it. The screens are saved as PNG
// (confctrl_finger_*.png beside the build) and looked at by eye.
#include <gtest/gtest.h>

#include "tests/common/finger_xvfb.h"

#if defined(ZEL_BINARY_DIR) && defined(CONFCTRL_DEMO)

namespace confctrl_finger_xvfb {

using PanelFingerOnXvfb = fingerxvfb::FingerOnXvfb;

TEST_F(PanelFingerOnXvfb, ADragScrollsTheEndpointsAndATapStillActs) {
    DragsAndTaps({"zel-panelfinger", "confctrl_finger_", {CONFCTRL_DEMO, "multipoint", "finger"}},
                 "name", "tick", {"itemclick ConfDovListItem"}, {"selectchanged BtnConfDovSel"});
}

}  // namespace confctrl_finger_xvfb

#endif
