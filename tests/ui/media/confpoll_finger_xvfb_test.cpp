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

class ConfPollFingerOnXvfb : public fingerxvfb::FingerOnXvfb {
protected:
    ConfPollFingerOnXvfb() : FingerOnXvfb("confpoll_finger_") {}
};

TEST_F(ConfPollFingerOnXvfb, ADragScrollsThePollListAndATapStillSelects) {
    StartScreen("zel-pollfinger", true);
    if (IsSkipped()) return;
    shotPrefix = "confpoll_finger_poll_";
    ASSERT_NO_FATAL_FAILURE(StartFingerDemo({CONFPOLL_DEMO, "pollfinger"}));
    ASSERT_GE(range, 800);
    DragsAndTaps("name", "number", {"itemselect PollList"}, {"itemselect PollList"});
}

TEST_F(ConfPollFingerOnXvfb, ADragScrollsTheRollCallListAndATapStillSelects) {
    StartScreen("zel-rollfinger", true);
    if (IsSkipped()) return;
    shotPrefix = "confpoll_finger_roll_";
    ASSERT_NO_FATAL_FAILURE(StartFingerDemo({CONFPOLL_DEMO, "rollfinger"}));
    ASSERT_GE(range, 800);
    DragsAndTaps("name", "icon", {"itemselect RollList"}, {"itemselect RollList"});
}

// The media pickers: the poll's candidate page, two rooms a line.
TEST_F(ConfPollFingerOnXvfb, ADragScrollsTheCandidatesAndATapStillTicks) {
    StartScreen("zel-pickfinger", true);
    if (IsSkipped()) return;
    shotPrefix = "confpoll_finger_pick_";
    ASSERT_NO_FATAL_FAILURE(StartFingerDemo({CONFPOLL_DEMO, "pickfinger"}));
    ASSERT_GE(range, 800);
    DragsAndTaps("name", "tick", {"itemselect PollDovConfList"}, {"selectchanged BtnConfDovSel"});
}

}  // namespace confpoll_finger_xvfb

#endif
