// The local room settings page on a real X server (Xvfb, the console with the SDL backend, the
// simulated terminal on 127.0.60.61, xdotool's clicks), after the automatic login: the settings
// menu opens it on its logo tab with the three screens; the parameter tab in edit mode shows the
// terminal's values in white fields; a gateway outside the subnet brings the question. Each
// screen is saved as PNG beside the build (localroomcfg_xvfb_*.png). Skipped, with the reason,
// where Xvfb or xdotool cannot run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "tests/app/xvfb_util.h"
#include "tests/common/console_screen.h"

#ifdef ZEL_BINARY_DIR

namespace {

using namespace xvfbtest;
using namespace console_screen;

// Design places: the menu's settings button, the settings page's "本会场设置", the page's tab
// row, its parameter rows (the edits' column) and its buttons (skin/localroomcfg.xml under the
// title bar's 79 pixels).
constexpr int kRoomCfgX = EntryX(0);
constexpr int kRoomCfgY = kEntryBottomRowY;
constexpr int kTabY = 79 + 40;
constexpr int kParamTabX = 40 + 110;
constexpr int kParamRowsTop = 79 + 82 + 40;
constexpr int kEditLeft = 80 + 360 + 24;
constexpr int kButtonsY = 79 + 1121 - 40 - 36;

bool Near(uint32_t p, uint32_t colour) {
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((p >> shift) & 0xFF) -
                     static_cast<int>((colour >> shift) & 0xFF)) > 10)
            return false;
    return true;
}
bool White(uint32_t p) {
    return Near(p, 0xFFFFFF);
}
// The logo tab: three screen rows in the list at the left.
bool ScreenRowsShown(const Frame& f) {
    return TitleBackShown(f) &&
           CountPixels(f, 80, kParamRowsTop, 500, kParamRowsTop + 340,
                       [](uint32_t p) { return Near(p, 0x22364D); }) > 3 * 300 * 60 / 4;
}
// Edit mode: the name row's field is a white box.
bool EditFieldsShown(const Frame& f) {
    return CountPixels(f, kEditLeft, kParamRowsTop + 4, kEditLeft + 560, kParamRowsTop + 58,
                       White) > 400 * 40 / 4;
}
// The question box in the middle of the dimmed screen.
bool QuestionShown(const Frame& f) {
    return CountPixels(f, 660, 424, 1260, 468, [](uint32_t p) { return Near(p, 0x0F4C81); }) >
               300 * 22 * 9 / 10 &&
           CountPixels(f, 600, 4, 1000, 76, [](uint32_t p) { return Dimmed(p, 0x0F4C81); }) >
               200 * 36 * 9 / 10;
}

class LocalRoomCfgOnXvfb : public ConsoleOnXvfb {
protected:
    LocalRoomCfgOnXvfb() : ConsoleOnXvfb("127.0.60.61", "localroomcfg_xvfb_") {}

    // Replaces the text of the edit at the design row y until the field shows another text
    // than before (a press on a fresh window now and then gets lost, and the keys with it).
    bool ReplaceText(int designY, const std::string& text) {
        const auto field = [designY](const Frame& f) {
            std::string s;
            for (int y = (designY - 24) / 2; y < (designY + 24) / 2; ++y)
                for (int x = kEditLeft / 2; x < (kEditLeft + 560) / 2; ++x)
                    s.push_back(White(f.At(x, y)) ? '0' : '1');
            return s;
        };
        if (!WaitForFrame([](const Frame&) { return true; })) return false;
        const std::string before = field(frame);
        for (int attempt = 0; attempt < 3; ++attempt) {
            Click(kEditLeft + 400, designY, attempt);
            Child::Run({"/usr/bin/xdotool", "key", "--repeat", "16", "End", "BackSpace"}, display);
            Child::Run({"/usr/bin/xdotool", "type", "--delay", "20", text}, display);
            if (WaitForFrame([&](const Frame& f) { return field(f) != before; }, ClickAgainMs()))
                return true;
        }
        return false;
    }
};

TEST_F(LocalRoomCfgOnXvfb, LogoTabEditModeAndTheGatewayQuestion) {
    Child console;
    ASSERT_NO_FATAL_FAILURE(StartLoggedInToMenu(console));

    ASSERT_TRUE(ClickUntil(kSysCfgX, kMenuRowY,
                           [](const Frame& f) {
                               return TitleBackShown(f) &&
                                      CountPixels(f, 160, 175, 640, 535, [](uint32_t p) {
                                          return Near(p, 0x24364C);
                                      }) > 10000;
                           }))
        << "no settings menu; saved as " << Shot("settings");
    ASSERT_TRUE(ClickUntil(kRoomCfgX, kRoomCfgY, ScreenRowsShown))
        << "no logo tab with its screens; saved as " << Shot("logo");
    Shot("logo");

    ASSERT_TRUE(ClickUntil(kParamTabX, kTabY,
                           [](const Frame& f) { return TitleBackShown(f) && !ScreenRowsShown(f); }))
        << "no parameter tab; saved as " << Shot("param");
    Shot("param");
    ASSERT_TRUE(ClickUntil(960, kButtonsY, EditFieldsShown))
        << "no edit mode; saved as " << Shot("edit");
    Shot("edit");

    // The gateway (fifth row) outside 10.1.2.0/24, then save: the question.
    const int gatewayY = kParamRowsTop + 4 * 70 + 31;
    ASSERT_TRUE(ReplaceText(gatewayY, "10.9.9.1"))
        << "the gateway kept its text; saved as " << Shot("gateway_typed");
    ASSERT_TRUE(ClickUntil(830, kButtonsY, QuestionShown))
        << "no question about the gateway; saved as " << Shot("gateway");
    Shot("gateway");
    console.Stop();
}

}  // namespace

#endif  // ZEL_BINARY_DIR
