// A finger on the select-to-watch page's room list on a real X server: srcselwatch_demo
// ("finger": forty rooms, SDL display at half the design size) under xdotool. Drags of 400
// pixels from a room's tick box or name move the list by the finger's distance, stopping at the
// top, and select or tick nothing; a tap on a name still makes the room current and a tap on a
// tick box still ticks it. The screens are saved as PNG (srcselwatch_finger_*.png beside the
// build) and looked at by eye.
#include <gtest/gtest.h>

#include "tests/common/finger_xvfb.h"

#if defined(ZEL_BINARY_DIR) && defined(SRCSELWATCH_DEMO)

namespace srcselwatch_finger_xvfb {

using SrcSelWatchFingerOnXvfb = fingerxvfb::FingerOnXvfb;

TEST_F(SrcSelWatchFingerOnXvfb, ADragScrollsTheRoomsAndATapStillActs) {
    DragsAndTaps({"zel-sswfinger", "srcselwatch_finger_", {SRCSELWATCH_DEMO, "finger"}}, "name",
                 "tick", {"itemselect ConfInfoList"}, {"selectchanged BtnRoomSel"});
}

}  // namespace srcselwatch_finger_xvfb

#endif
