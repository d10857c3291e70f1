// The room control window on a real X server (Xvfb, the console with the SDL backend, the
// simulated terminal on 127.0.29.142, xdotool's clicks), after the automatic login: the room
// button opens it with the room temperature's digits; the power button asks, then the power
// notice counts down; the air-conditioner tab shows the terminal's two air conditioners and the
// matrix tab its scene names. Each screen is saved as PNG beside the build (roomctrl_xvfb_*.png).
// Skipped, with the reason, where Xvfb or xdotool cannot run.
#include <gtest/gtest.h>

#include <string>

#include "tests/app/xvfb_util.h"
#include "tests/common/console_screen.h"

#ifdef ZEL_BINARY_DIR

namespace {

using namespace xvfbtest;
using namespace console_screen;

// Design places (skin/roomctrl.xml and roomctrl/*.xml under the title bar): the pages' left
// edge, the tabs of the air conditioners and the matrix.
constexpr int kPageLeft = 40;
constexpr int kAirconTabX = 1198 + 60;
constexpr int kMatrixTabX = 730 + 60;

// The two digits of the temperature, white on the read-out's box.
bool DigitsShown(const Frame& f) {
    return CountPixels(f, 400, kRoomPageTop + 50, 480, kRoomPageTop + 114, NearWhite) > 60;
}
// The power notice over the switch page, its texts in white.
bool NoticeShown(const Frame& f) {
    return CountPixels(f, 650, kRoomPageTop + 200, 1270, kRoomPageTop + 560,
                       [](uint32_t p) { return NearColour(p, 0x111B25); }) > 40000 &&
           CountPixels(f, 650, kRoomPageTop + 300, 1270, kRoomPageTop + 410, NearWhite) > 40;
}
// The notice's countdown line ("LabelTip", light grey-blue text), as pixels to compare between
// two frames.
std::string CountdownPixels(const Frame& f) {
    std::string s;
    for (int y = (kRoomPageTop + 392) / 2; y < (kRoomPageTop + 432) / 2; ++y)
        for (int x = 650 / 2; x < 1270 / 2; ++x)
            s.push_back(((f.At(x, y) >> 16) & 0xFF) > 110 ? '1' : '0');
    return s;
}
// The question box in the middle of the dimmed screen: its title bar in full colour, the
// screen's title bar at half brightness.
bool QuestionShown(const Frame& f) {
    return CountPixels(f, 660, 424, 1260, 468, [](uint32_t p) { return NearColour(p, 0x0F4C81); }) >
               300 * 22 * 9 / 10 &&
           CountPixels(f, 600, 4, 1000, 76, [](uint32_t p) { return Dimmed(p, 0x0F4C81); }) >
               200 * 36 * 9 / 10;
}
bool AirconRowsShown(const Frame& f) {
    return CountPixels(f, kPageLeft, kRoomPageTop, kPageLeft + 1060, kRoomPageTop + 230,
                       [](uint32_t p) { return NearColour(p, 0x22364D); }) > 20000;
}
bool SceneNamesShown(const Frame& f) {
    return CountPixels(f, kPageLeft + 116, kRoomPageTop, kPageLeft + 416, kRoomPageTop + 430,
                       NearWhite) > 300;
}

class RoomOnXvfb : public ConsoleOnXvfb {
protected:
    RoomOnXvfb() : ConsoleOnXvfb("127.0.29.142", "roomctrl_xvfb_") {}
};

TEST_F(RoomOnXvfb, PowerNoticeCountsDownAndTheTabsShowTheRoom) {
    Child console;
    ASSERT_NO_FATAL_FAILURE(StartLoggedInToMenu(console));
    std::string line;

    ASSERT_TRUE(
        ClickTo(kRoomCtrlX, kMenuRowY, DigitsShown, "room", "no room page with the temperature"));

    // The power button asks first; OK on the box sends the request and shows the notice.
    Click(190, kRoomPageTop + 100, 0);
    ASSERT_TRUE(WaitForFrame(QuestionShown, zel_test::kDeadlineMs))
        << "no question; saved as " << Shot("ask");
    Shot("ask");
    ASSERT_TRUE(ClickTo(840, 713, NoticeShown, "notice", "no notice"));
    // The countdown line changes as the seconds go.
    std::string first;
    ASSERT_TRUE(WaitForFrame([&first](const Frame& f) {
        first = CountdownPixels(f);
        return first.find('1') != std::string::npos;
    }));
    EXPECT_TRUE(WaitForFrame(
        [&first](const Frame& f) {
            const std::string now = CountdownPixels(f);
            return now.find('1') != std::string::npos && now != first;
        },
        zel_test::kDeadlineMs))
        << "the countdown does not move; saved as " << Shot("countdown");
    Shot("countdown");
    // The notice closes by itself after the countdown (ten seconds for a shutdown).
    EXPECT_TRUE(WaitForFrame([](const Frame& f) { return !NoticeShown(f); }, zel_test::kDeadlineMs))
        << "the notice stays; saved as " << Shot("closed");

    EXPECT_TRUE(ClickTo(kAirconTabX, kRoomTabsY, AirconRowsShown, "aircon", "no air conditioners"));
    EXPECT_TRUE(ClickTo(kMatrixTabX, kRoomTabsY, SceneNamesShown, "matrix", "no scene names"));
    console.Stop();
}

}  // namespace

#endif  // ZEL_BINARY_DIR
