// A finger on the user page's list on a real X server: settings_demo ("fingers": forty users,
// SDL display at half the design size) under xdotool. Drags of 400 pixels from a user's name or
// tick box move the list by the finger's distance, stopping at the top, and select or tick
// nothing; a tap on a name still selects the user and a tap on a tick box still ticks it. The
// screens are saved as PNG (settings_finger_*.png beside the build) and looked at by eye.
#include <gtest/gtest.h>

#include "tests/common/finger_xvfb.h"

#if defined(ZEL_BINARY_DIR) && defined(SETTINGS_DEMO)

namespace settings_finger_xvfb {

using UsersFingerOnXvfb = fingerxvfb::FingerOnXvfb;

TEST_F(UsersFingerOnXvfb, ADragScrollsTheUsersAndATapStillActs) {
    DragsAndTaps({"zel-usersfinger", "settings_finger_", {SETTINGS_DEMO, "fingers"}}, "name",
                 "tick", {"itemselect UserList"}, {"selectchanged CheckBoxItemSel"});
}

}  // namespace settings_finger_xvfb

#endif
