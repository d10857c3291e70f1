// The poll and roll-call tabs on a real X server: confpoll_demo (SDL display) shows the poll tab
// while the server polls three rooms, the polled one blue; and the roll-call tab with the called
// room's controls and its absent mark; and each tab's candidate page with two rooms ticked. The
// screens are saved as PNG (confpoll_xvfb_*.png beside
// the build).
#include <gtest/gtest.h>

#include <string>

#include "tests/app/xvfb_util.h"
#include "tests/ui/media/media_xvfb.h"

#if defined(ZEL_BINARY_DIR) && defined(CONFPOLL_DEMO)

namespace {

using namespace xvfbtest;

constexpr uint32_t kPolledRow = 0x379FDB;
constexpr uint32_t kConfpollXvfbStopPlate = 0x9A3333;
constexpr uint32_t kAbsentMark = 0xC04444;

class ConfPollOnXvfb : public DemoOnXvfb {
protected:
    ConfPollOnXvfb() : DemoOnXvfb("confpoll_xvfb_") {}
    void Run(const std::string& mode) { ASSERT_NO_FATAL_FAILURE(StartDemo({CONFPOLL_DEMO, mode})); }
};

TEST_F(ConfPollOnXvfb, ThePollRunningWithThePolledRoomBlue) {
    StartScreen("zel-confpollx1", false);
    ASSERT_NO_FATAL_FAILURE(Run("poll"));
    const bool shown = WaitForFrame([&](const Frame& f) {
        return CountPixels(f, 0, 0, 1920, 1200, [](uint32_t p) { return p == kPolledRow; }) > 15000;
    });
    const std::string shot = Shot("poll");
    ASSERT_TRUE(shown) << "no polled row on the screen; saved as " << shot;
    // The stop button in place of the start button.
    EXPECT_GT(CountPixels(frame, 0, 0, 1920, 1200,
                          [](uint32_t p) { return p == kConfpollXvfbStopPlate; }),
              1500);
}

TEST_F(ConfPollOnXvfb, TheRollCallWithTheCalledRoomsControls) {
    StartScreen("zel-confpollx2", false);
    ASSERT_NO_FATAL_FAILURE(Run("roll"));
    const bool shown = WaitForFrame([&](const Frame& f) {
        return CountPixels(f, 0, 0, 1920, 1200, [](uint32_t p) { return p == kAbsentMark; }) > 120;
    });
    const std::string shot = Shot("roll");
    ASSERT_TRUE(shown) << "no absent mark on the screen; saved as " << shot;
}

// The candidate page over the tab: its rooms in two columns, the first and third ticked.
class ConfPollPickOnXvfb : public ConfPollOnXvfb,
                           public ::testing::WithParamInterface<const char*> {};

TEST_P(ConfPollPickOnXvfb, TheCandidatePageWithTwoRoomsTicked) {
    StartScreen(std::string("zel-") + GetParam(), false);
    ASSERT_NO_FATAL_FAILURE(Run(GetParam()));
    const bool shown = WaitForFrame([&](const Frame& f) { return SelectionPageShown(f); });
    const std::string shot = Shot(GetParam());
    ASSERT_TRUE(shown) << "the candidate page is not on the screen; saved as " << shot;
}

INSTANTIATE_TEST_SUITE_P(Tabs, ConfPollPickOnXvfb, ::testing::Values("pollpick", "rollpick"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

}  // namespace

#endif
