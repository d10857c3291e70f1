// A finger on the join page's conference list on a real X server: callpages_demo
// ("--page=finger": forty ongoing conferences, SDL display at half the design size) under
// xdotool. Drags of 400 pixels from a conference's name or its time move the list by the
// finger's distance, stopping at the top, and unfold nothing; a tap on a name still unfolds the
// conference. The screens are saved as PNG (callpages_finger_*.png beside the build) and looked
// at by eye.
#include <gtest/gtest.h>

#include "tests/common/finger_xvfb.h"

#if defined(ZEL_BINARY_DIR) && defined(CALLPAGES_DEMO)

namespace callpages_finger_xvfb {

using JoinFingerOnXvfb = fingerxvfb::FingerOnXvfb;

TEST_F(JoinFingerOnXvfb, ADragScrollsTheConferencesAndATapStillUnfolds) {
    // The tap unfolds its row, which moves the rows below it: no second tap.
    DragsAndTaps({"zel-joinfinger", "callpages_finger_", {CALLPAGES_DEMO, "--page=finger"}}, "name",
                 "time", {"itemdown ConfListItem"}, {});
}

}  // namespace callpages_finger_xvfb

#endif
