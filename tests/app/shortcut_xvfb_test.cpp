// The main menu's shortcut bar on a real X server (Xvfb, the console with the SDL backend, the
// simulated terminal on 127.0.29.120 and .121, xdotool's clicks): after the automatic login the bar
// shows the default items with their icons and names; a tap on the speaker item sends the quiet
// command and the item turns over when the terminal answers. Each screen is saved as PNG beside
// the build (shortcut_xvfb_*.png). Skipped, with the reason, where Xvfb or xdotool cannot run.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/ConfIni.h"
#include "protocol/qvxeventids.h"
#include "tests/app/xvfb_util.h"
#include "tests/win32/test_util.h"

#ifdef ZEL_BINARY_DIR

namespace {

using namespace xvfbtest;

// The bar's items on the design screen (skin/mainmenu.xml, skin/subcontrol.xml): the menu at
// 1200 - 279, its buttons' row 128 high, the list's inset 32,8 and 8 between items 184 wide;
// in an item the 72 by 72 state button 56 from the left and 4 from the top, the name below
// the 80 high icon row in a 36 high row (the last 28 for the page button).
constexpr int kItemTop = 1200 - 279 + 128 + 8;
constexpr int kItemPitch = 184 + 8;
constexpr int ItemLeft(int index) {
    return 32 + index * kItemPitch;
}
constexpr int kIconTop = kItemTop + 4;
constexpr int kNameTop = kItemTop + 80;

bool Near(uint32_t p, uint32_t colour) {
    for (int shift : {0, 8, 16}) {
        int a = static_cast<int>((p >> shift) & 0xFF),
            b = static_cast<int>((colour >> shift) & 0xFF);
        if (a - b > 6 || b - a > 6) return false;
    }
    return true;
}

// Pixels of the icon's ground in the item's state button: grey (off) or blue (on).
int IconPixels(const Frame& f, int index, uint32_t colour) {
    const int left = ItemLeft(index) + 56;
    return CountPixels(f, left, kIconTop, left + 72, kIconTop + 72,
                       [colour](uint32_t p) { return Near(p, colour); });
}
// White pixels of the item's name.
int NamePixels(const Frame& f, int index) {
    return CountPixels(f, ItemLeft(index), kNameTop, ItemLeft(index) + 156, kNameTop + 36,
                       [](uint32_t p) { return Near(p, 0xFFFFFF); });
}

constexpr uint32_t kOffGround = 0x5A6B7D;
constexpr uint32_t kOnGround = 0x2E9BE6;

class ShortCutOnXvfb : public ConsoleOnXvfb {
protected:
    explicit ShortCutOnXvfb(const char* ip = "127.0.29.120")
        : ConsoleOnXvfb(ip, "shortcut_xvfb_") {}
};
// Its own terminal address, so that the two tests may run at once.
class QuickTapsOnXvfb : public ShortCutOnXvfb {
protected:
    QuickTapsOnXvfb() : ShortCutOnXvfb("127.0.29.121") {}
    // The terminal answers a mute command only after 300 ms: the taps all come before the
    // first answer.
    void SetUp() override {
        const std::string script = std::string(ZEL_BINARY_DIR) + "/shortcut_xvfb_taps.knobs";
        std::ofstream(script) << "answer-lag 300\n";
        terminalExtraArgs = {"--script", script};
        ShortCutOnXvfb::SetUp();
    }
};

// The default items outside a conference: panoramic camera, speaker, microphone, each drawn
// with its icon (the terminal's camera is closed, the room neither quiet nor muted: the grey
// ground) and its name; nothing in the fourth place (the shared screen needs a conference).
bool DefaultItemsDrawn(const Frame& f) {
    // The frame drawn over the whole screen, the bar's top at its place.
    if (f.At(kCentreX / 2, 20) == 0 || f.At(kCentreX / 2, 100) == 0 ||
        f.At(kCentreX / 2, 300) == 0 || !Near(f.At(kCentreX / 2, (1200 - 279) / 2 + 2), 0x0F4C81))
        return false;
    for (int i = 0; i < 3; ++i)
        if (IconPixels(f, i, kOffGround) < 300 || NamePixels(f, i) < 20) return false;
    return IconPixels(f, 3, kOffGround) == 0 && NamePixels(f, 3) == 0;
}

TEST_F(ShortCutOnXvfb, DefaultItemsAndTheSpeakerTurningOver) {
    std::string line;
    ASSERT_NO_FATAL_FAILURE(RememberLogin("console"));
    Child console;
    ASSERT_NO_FATAL_FAILURE(StartConsole(console, "console", false));
    ASSERT_TRUE(terminal.WaitFor("LOGIN ", line, zel_test::kDeadlineMs, &terminalSeen))
        << terminalSeen;
    EXPECT_TRUE(WaitForFrame(DefaultItemsDrawn))
        << "the default items are not drawn; saved as " << Shot("bar");
    Shot("bar");

    // The speaker: its button sends the quiet command, the terminal's answer turns it blue.
    Click(ItemLeft(1) + 56 + 36, kIconTop + 36);
    ASSERT_TRUE(terminal.WaitFor("CMD " + std::to_string(qvxev::ev_wqpQuiet_Cmd) + " ", line,
                                 zel_test::kDeadlineMs, &terminalSeen))
        << terminalSeen;
    EXPECT_TRUE(WaitForFrame([](const Frame& f) {
        return IconPixels(f, 1, kOnGround) > 300 && IconPixels(f, 1, kOffGround) == 0 &&
               IconPixels(f, 0, kOffGround) > 300 && NamePixels(f, 1) > 20;
    })) << "the speaker item did not turn over; saved as "
        << Shot("speaker_quiet");
    Shot("speaker_quiet");
    console.Stop();
}

// Five taps on the microphone 30 ms apart (xdotool's repeated click, so the kit sees presses
// and double-clicks), all before the terminal's first answer: the terminal gets five mute commands,
// each the opposite of the one before, and the item ends muted, as five taps from unmuted should
// leave it.
TEST_F(QuickTapsOnXvfb, FiveQuickTapsOnTheMicrophoneEachAct) {
    std::string line;
    ASSERT_NO_FATAL_FAILURE(RememberLogin("console"));
    Child console;
    ASSERT_NO_FATAL_FAILURE(StartConsole(console, "console", false));
    ASSERT_TRUE(terminal.WaitFor("LOGIN ", line, zel_test::kDeadlineMs, &terminalSeen))
        << terminalSeen;
    ASSERT_TRUE(WaitForFrame(DefaultItemsDrawn))
        << "the default items are not drawn; saved as " << Shot("taps_bar");

    std::vector<std::string> windows = Child::Run(
        {"/usr/bin/xdotool", "search", "--sync", "--onlyvisible", "--name", "^zel$"}, display);
    ASSERT_FALSE(windows.empty());
    Child::Run({"/usr/bin/xdotool", "mousemove", "--sync", "--window", windows.back(),
                std::to_string((ItemLeft(2) + 56 + 36) / 2), std::to_string((kIconTop + 36) / 2)},
               display);
    Child::Run({"/usr/bin/xdotool", "click", "--repeat", "5", "--delay", "30", "1"}, display);

    const std::string mute = "CMD " + std::to_string(qvxev::ev_wqpMute_Cmd) + " ";
    std::vector<std::string> bodies;
    for (int tap = 0; tap < 5; ++tap) {
        ASSERT_TRUE(terminal.WaitFor(mute, line, zel_test::kDeadlineMs, &terminalSeen))
            << "tap " << tap << " was lost; " << terminalSeen;
        bodies.push_back(line.substr(line.rfind(' ') + 1));
    }
    EXPECT_NE(bodies[0], bodies[1]);
    for (size_t i = 2; i < bodies.size(); ++i) EXPECT_EQ(bodies[i], bodies[i % 2]) << i;
    EXPECT_TRUE(WaitForFrame([](const Frame& f) {
        return IconPixels(f, 2, kOnGround) > 300 && IconPixels(f, 2, kOffGround) == 0 &&
               IconPixels(f, 1, kOffGround) > 300 && NamePixels(f, 2) > 20;
    })) << "the microphone item did not end muted; saved as "
        << Shot("taps_muted");
    Shot("taps_muted");
    console.Stop();
}

}  // namespace

#endif  // ZEL_BINARY_DIR
