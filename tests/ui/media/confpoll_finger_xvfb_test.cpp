// A finger on the poll and roll-call lists and the poll's candidate page on a real X server:
// confpoll_demo ("pollfinger", "rollfinger", "pickfinger": forty rooms, SDL display at half the
// design size) under xdotool. Drags of 400 pixels from a room's name, its number, its icon or its
// tick box move the list by the finger's distance, stopping at the top, and select or tick
// nothing; a tap still selects the room, or ticks it. The screens are saved as PNG
// (confpoll_finger_*.png beside the build) and looked at by eye.
#include <gtest/gtest.h>

#include "tests/common/finger_xvfb.h"

#if defined(ZEL_BINARY_DIR) && defined(CONFPOLL_DEMO)

namespace confpoll_finger_xvfb {

using ConfPollFingerOnXvfb = fingerxvfb::FingerOnXvfb;

TEST_F(ConfPollFingerOnXvfb, ADragScrollsThePollListAndATapStillSelects) {
    DragsAndTaps({"zel-pollfinger", "confpoll_finger_poll_", {CONFPOLL_DEMO, "pollfinger"}}, "name",
                 "number", {"itemselect PollList"}, {"itemselect PollList"});
}

TEST_F(ConfPollFingerOnXvfb, ADragScrollsTheRollCallListAndATapStillSelects) {
    DragsAndTaps({"zel-rollfinger", "confpoll_finger_roll_", {CONFPOLL_DEMO, "rollfinger"}}, "name",
                 "icon", {"itemselect RollList"}, {"itemselect RollList"});
}

// The media pickers: the poll's candidate page, two rooms a line.
TEST_F(ConfPollFingerOnXvfb, ADragScrollsTheCandidatesAndATapStillTicks) {
    DragsAndTaps({"zel-pickfinger", "confpoll_finger_pick_", {CONFPOLL_DEMO, "pickfinger"}}, "name",
                 "tick", {"itemselect PollDovConfList"}, {"selectchanged BtnConfDovSel"});
}

}  // namespace confpoll_finger_xvfb

#endif
