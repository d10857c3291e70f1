// The room control window on a real X server (Xvfb, the console with the SDL backend, the
// simulated terminal on 127.0.29.142, xdotool's clicks), after the automatic login: the room
// button opens it with the room temperature's digits; the power button asks, then the power
// notice counts down; the air-conditioner tab shows the terminal's two air conditioners and the
// matrix tab its scene names. Each screen is saved as PNG beside the build (roomctrl_xvfb_*.png).
// Skipped, with the reason, where Xvfb or xdotool cannot run.
#include <gtest/gtest.h>

#include <string>

#include "tests/app/xvfb_util.h"

#ifdef ZEL_BINARY_DIR

namespace {

using namespace xvfbtest;

// Design places (skin/roomctrl.xml and roomctrl/*.xml under the title bar's 79 pixels): the tab
// options' row, the pages' top left, the power button, the temperature digits, the power notice.
constexpr int kRoomctrlXvfbTabsY = 79 + 16 + 30;
constexpr int kRoomctrlXvfbRoomButtonX = 704 + 100;  // the main menu's "BtnRoomCtrl"
constexpr int kRoomctrlXvfbMenuRowY = 1200 - 279 + 24 + 40;
constexpr int kPageLeft = 40;
constexpr int kRoomctrlXvfbPageTop = 79 + 90 + 2 + 30;
constexpr int kAirconTabX = 1198 + 60;
constexpr int kMatrixTabX = 730 + 60;

// The two digits of the temperature, white on the read-out's box.
bool DigitsShown(const Frame& f) {
    return CountPixels(f, 400, kRoomctrlXvfbPageTop + 50, 480, kRoomctrlXvfbPageTop + 114,
                       NearWhite) > 60;
}
// The power notice over the switch page, its texts in white.
bool NoticeShown(const Frame& f) {
    return CountPixels(f, 650, kRoomctrlXvfbPageTop + 200, 1270, kRoomctrlXvfbPageTop + 560,
                       [](uint32_t p) { return NearColour(p, 0x111B25); }) > 40000 &&
           CountPixels(f, 650, kRoomctrlXvfbPageTop + 300, 1270, kRoomctrlXvfbPageTop + 410,
                       NearWhite) > 40;
}
// The notice's countdown line ("LabelTip", light grey-blue text), as pixels to compare between
// two frames.
std::string CountdownPixels(const Frame& f) {
    std::string s;
    for (int y = (kRoomctrlXvfbPageTop + 392) / 2; y < (kRoomctrlXvfbPageTop + 432) / 2; ++y)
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
    return CountPixels(f, kPageLeft, kRoomctrlXvfbPageTop, kPageLeft + 1060,
                       kRoomctrlXvfbPageTop + 230,
                       [](uint32_t p) { return NearColour(p, 0x22364D); }) > 20000;
}
bool SceneNamesShown(const Frame& f) {
    return CountPixels(f, kPageLeft + 116, kRoomctrlXvfbPageTop, kPageLeft + 416,
                       kRoomctrlXvfbPageTop + 430, NearWhite) > 300;
}

class RoomOnXvfb : public ConsoleOnXvfb {
protected:
    RoomOnXvfb() : ConsoleOnXvfb("127.0.29.142", "roomctrl_xvfb_") {}
};

TEST_F(RoomOnXvfb, PowerNoticeCountsDownAndTheTabsShowTheRoom) {
    Child console;
    ASSERT_NO_FATAL_FAILURE(StartLoggedInToMenu(console));
    std::string line;

    ASSERT_TRUE(ClickUntil(kRoomctrlXvfbRoomButtonX, kRoomctrlXvfbMenuRowY, DigitsShown))
        << "no room page with the temperature; saved as " << Shot("room");
    Shot("room");

    // The power button asks first; OK on the box sends the request and shows the notice.
    Click(190, kRoomctrlXvfbPageTop + 100, 0);
    ASSERT_TRUE(WaitForFrame(QuestionShown, zel_test::kDeadlineMs))
        << "no question; saved as " << Shot("ask");
    Shot("ask");
    ASSERT_TRUE(ClickUntil(840, 713, NoticeShown)) << "no notice; saved as " << Shot("notice");
    Shot("notice");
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

    EXPECT_TRUE(ClickUntil(kAirconTabX, kRoomctrlXvfbTabsY, AirconRowsShown))
        << "no air conditioners; saved as " << Shot("aircon");
    Shot("aircon");
    EXPECT_TRUE(ClickUntil(kMatrixTabX, kRoomctrlXvfbTabsY, SceneNamesShown))
        << "no scene names; saved as " << Shot("matrix");
    Shot("matrix");
    console.Stop();
}

}  // namespace

#endif  // ZEL_BINARY_DIR
