// A ticked group on a real X server: Xvfb, the console with the SDL backend, the simulated
// terminal (127.0.186.30) with a generated book (the groups first in the list, "分组0" holding the
// rooms 0, 2 and 4). xdotool presses 呼叫, ticks the group (修改 and 删除 light up), presses the
// bottom 呼叫: the terminal is asked for a conference of the group's rooms and the room overview
// follows. Back on the page, two ticked rooms and 清空选择 leave 修改 and 删除 grey. Screens saved
// as PNG beside the build (addrbook_groups_xvfb_ticked.png, _overview, _cleared). Skipped, with the
// reason, where Xvfb or xdotool cannot run.
#include <gtest/gtest.h>

#include <string>

#include "protocol/qvxeventids.h"
#include "tests/common/hex_text.h"
#include "tests/common/finger_xvfb.h"

#ifdef ZEL_BINARY_DIR

namespace addrbook_groups_xvfb {

using namespace xvfbtest;
using fingerxvfb::BookRowBack;
using fingerxvfb::BookRowY;

// Design places of the call page (skin/addrbook.xml; window at y 79, 842 high): the tool row,
// the list's rows (each with its tick at x 1424..1460 of the row, the list 32 in) and the
// bottom row (清空选择 and 呼叫, 64 high, ending 32 from the right).
constexpr int kWndTop = 79;
constexpr int kToolY = kWndTop + 72 + 12 + 28;
constexpr int kModifyX = 1888 - 170 - 12 - 110 - 12 - 110 - 12 - 55;
constexpr int kDeleteX = 1888 - 170 - 12 - 110 - 12 - 55;
constexpr int kTickX = 32 + 1442;
constexpr int kBottomY = kWndTop + 842 - 12 - 32;
constexpr int kClearX = 1888 - 220 - 16 - 90;
constexpr int kCallX = 1888 - 110;
constexpr uint32_t kButtonBlue = 0x2E7BD6;
constexpr uint32_t kButtonGrey = 0x3A4A5C;

// A button of the tool row in that colour over half its face (the frame has half the design
// screen's pixels each way).
bool ToolButtonIs(const Frame& f, int centreX, uint32_t colour) {
    return CountPixels(f, centreX - 45, kToolY - 20, centreX + 45, kToolY + 20,
                       [colour](uint32_t p) { return p == colour; }) > 90 * 40 / 4 / 2;
}
bool EditButtonsAre(const Frame& f, uint32_t colour) {
    return ToolButtonIs(f, kModifyX, colour) && ToolButtonIs(f, kDeleteX, colour);
}

using zel_test::Hex;

class TickedGroupOnXvfb : public fingerxvfb::BookOnXvfb {
protected:
    TickedGroupOnXvfb() : BookOnXvfb("127.0.186.30", "addrbook_groups_xvfb_", "6,2,0") {}
};

TEST_F(TickedGroupOnXvfb, ATickedGroupIsCalledAndTheEditButtonsFollowTheTicks) {
    Child console;
    ASSERT_NO_FATAL_FAILURE(StartLoggedInToMenu(console, "home"));

    // 呼叫 on the menu bar: the rows, the editing buttons grey with nothing ticked.
    ASSERT_TRUE(PressCall([](const Frame& f) {
        return BookRowBack(f, 0) && BookRowBack(f, 6) && EditButtonsAre(f, kButtonGrey);
    })) << "no call page; saved as "
        << Shot("page");
    // The group's tick (the first row): 删除 lights up, 修改 stays grey (a group is no room).
    ASSERT_TRUE(ClickUntil(kTickX, BookRowY(0),
                           [](const Frame& f) {
                               return ToolButtonIs(f, kModifyX, kButtonGrey) &&
                                      ToolButtonIs(f, kDeleteX, kButtonBlue);
                           }))
        << "no tick; saved as " << Shot("ticked");
    Shot("ticked");

    // The bottom 呼叫: one conference of the local room and the group's three rooms.
    Click(kCallX, kBottomY);
    std::string line;
    const std::string dial = "CMD " + std::to_string(qvxev::ev_WqpMakeCall_Cmd) + " ";
    ASSERT_TRUE(terminal.WaitFor(dial, line, zel_test::kDeadlineMs, &terminalSeen)) << terminalSeen;
    for (const char* e164 : {"0571000000", "0571000002", "0571000004"})
        EXPECT_NE(line.find(Hex(e164)), std::string::npos) << e164 << " not in " << line;
    EXPECT_EQ(line.find(Hex("0571000001")), std::string::npos) << line;
    // The overview: the frame's back button is gone with the page.
    EXPECT_TRUE(WaitForFrame([](const Frame& f) {
        return CountPixels(f, 24, 12, 144, 64, [](uint32_t p) { return p == kButtonBlue; }) < 50 &&
               !BookRowBack(f, 0);
    })) << "no overview; saved as "
        << Shot("overview");
    Shot("overview");

    // Back on the page: two ticked rooms, then 清空选择; 修改 and 删除 go grey with the ticks.
    ASSERT_TRUE(PressCall([](const Frame& f) { return BookRowBack(f, 6); }))
        << "no call page again; saved as " << Shot("page_again");
    ASSERT_TRUE(ClickUntil(kTickX, BookRowY(2),
                           [](const Frame& f) { return EditButtonsAre(f, kButtonBlue); }))
        << "no tick; saved as " << Shot("two_ticked");
    Click(kTickX, BookRowY(3));
    ASSERT_TRUE(WaitForFrame([](const Frame& f) {
        return ToolButtonIs(f, kModifyX, kButtonGrey) && ToolButtonIs(f, kDeleteX, kButtonBlue);
    })) << "the second tick did not count; saved as "
        << Shot("two_ticked");
    Shot("two_ticked");
    Click(kClearX, kBottomY);
    EXPECT_TRUE(WaitForFrame([](const Frame& f) { return EditButtonsAre(f, kButtonGrey); }))
        << "修改 and 删除 stay blue; saved as " << Shot("cleared");
    Shot("cleared");
    console.Stop();
}

}  // namespace addrbook_groups_xvfb

#endif
