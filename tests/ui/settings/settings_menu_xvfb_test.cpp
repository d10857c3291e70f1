// The settings menu and two of its pages on a real X server (Xvfb, the console with the SDL
// backend, the simulated terminal on 127.0.43.150, xdotool's clicks), after the automatic login:
// the main menu's settings button slides up the menu with its six entries; the server entry
// shows the server settings in view mode, "修 改" turns them into the edit fields; back on the
// menu (the title bar's back button), the custom entry shows the custom settings with the clock
// ticking. Each screen is saved as PNG beside the build (settings_menu_xvfb_*.png). Skipped, with
// the reason, where Xvfb or xdotool cannot run.
#include <gtest/gtest.h>

#include <string>

#include "tests/app/xvfb_util.h"

#if defined(ZEL_BINARY_DIR) && defined(ZEL_PEERS_DIR)

namespace {

using namespace xvfbtest;

// Design places: the main menu's "BtnSysCfg" (skin/mainmenu.xml at the bottom of the screen),
// the settings windows below the title bar's 79 pixels (skin/sysconfig.xml, regservice.xml and
// userdefined.xml).
constexpr int kSettingsMenuXvfbTitle = 79;
constexpr int kSettingsMenuXvfbSysCfgX = 1688 + 100;
constexpr int kSettingsMenuXvfbMenuRowY = 1200 - 279 + 64;
constexpr int kSettingsMenuXvfbEntryBottomRowY = kSettingsMenuXvfbTitle + 96 + 360 + 64 + 180;
constexpr int kSettingsMenuXvfbRegServiceX = 160 + 544 + 240;
constexpr int kSettingsMenuXvfbUserDefinedX = 160 + 2 * 544 + 240;
constexpr int kPageButtonsY = kSettingsMenuXvfbTitle + 1121 - 40 - 36;
constexpr int kFixOrCancelX = 1920 - 120 - 200 - 32 - 100;
constexpr int kSettingsMenuXvfbTitleBackX = 84;  // the main frame's "返回"
constexpr int kSettingsMenuXvfbTitleBackY = 38;
// The custom page's time row and its seconds' label (after the hour, the minute and two colons).
constexpr int kTimeRowTop = kSettingsMenuXvfbTitle + 48 + 2 * 72;
constexpr int kSecondsLeft = 120 + 300 + 20 + 64 + 20 + 16 + 20 + 64 + 20 + 16 + 20;

// The six entry tiles of the menu, in both rows (counts are of the half-size screen's pixels).
bool SettingsMenuXvfbMenuShown(const Frame& f) {
    auto tile = [](uint32_t p) { return NearColour(p, 0x24364C); };
    return TitleBackShown(f) &&
           CountPixels(f, 160, kSettingsMenuXvfbTitle + 96, 1760, kSettingsMenuXvfbTitle + 456,
                       tile) > 3 * 480 * 360 / 8 &&
           CountPixels(f, 160, kSettingsMenuXvfbTitle + 520, 1760, kSettingsMenuXvfbTitle + 880,
                       tile) > 3 * 480 * 360 / 8;
}
// The server settings: the page's background over the menu's place, the grey captions.
bool ServerPageShown(const Frame& f) {
    return CountPixels(f, 160, kSettingsMenuXvfbTitle + 96, 1760, kSettingsMenuXvfbTitle + 456,
                       [](uint32_t p) { return NearColour(p, 0x24364C); }) < 1000 &&
           CountPixels(f, 120, kSettingsMenuXvfbTitle + 40, 480, kSettingsMenuXvfbTitle + 800,
                       [](uint32_t p) { return NearColour(p, 0xB8C7D9); }) > 200;
}
// Edit mode: the white edit fields beside the captions.
bool ServerEditShown(const Frame& f) {
    return CountPixels(f, 504, kSettingsMenuXvfbTitle + 40, 1064, kSettingsMenuXvfbTitle + 800,
                       NearWhite) > 560 * 62 * 3 / 4;
}
// The custom settings: the seconds' label, its pixels to compare between two frames.
std::string SecondsPixels(const Frame& f) {
    std::string s;
    for (int y = kTimeRowTop / 2; y < (kTimeRowTop + 62) / 2; ++y)
        for (int x = kSecondsLeft / 2; x < (kSecondsLeft + 64) / 2; ++x)
            s.push_back(NearWhite(f.At(x, y)) ? '1' : '0');
    return s;
}

class SettingsMenuOnXvfb : public ConsoleOnXvfb {
protected:
    SettingsMenuOnXvfb() : ConsoleOnXvfb("127.0.43.150", "settings_menu_xvfb_") {}
};

TEST_F(SettingsMenuOnXvfb, MenuServerSettingsInBothModesAndTheTickingClock) {
    Child console;
    ASSERT_NO_FATAL_FAILURE(StartLoggedInToMenu(console, "console", "mainmenu"));

    ASSERT_TRUE(
        ClickUntil(kSettingsMenuXvfbSysCfgX, kSettingsMenuXvfbMenuRowY, SettingsMenuXvfbMenuShown))
        << "no settings menu; saved as " << Shot("menu");
    Shot("menu");

    ASSERT_TRUE(
        ClickUntil(kSettingsMenuXvfbRegServiceX, kSettingsMenuXvfbEntryBottomRowY, ServerPageShown))
        << "no server settings; saved as " << Shot("server");
    Shot("server");
    EXPECT_FALSE(ServerEditShown(frame)) << "edit fields in view mode";
    ASSERT_TRUE(ClickUntil(kFixOrCancelX, kPageButtonsY, ServerEditShown))
        << "no edit fields; saved as " << Shot("server_edit");
    Shot("server_edit");
    // "取 消" leaves edit mode; the title bar's "返回" slides the menu in again (the page's own
    // Back does nothing in view mode).
    ASSERT_TRUE(ClickUntil(kFixOrCancelX, kPageButtonsY,
                           [](const Frame& f) { return !ServerEditShown(f); }))
        << "still in edit mode; saved as " << Shot("server_view");
    ASSERT_TRUE(ClickUntil(kSettingsMenuXvfbTitleBackX, kSettingsMenuXvfbTitleBackY,
                           SettingsMenuXvfbMenuShown))
        << "no menu after back; saved as " << Shot("menu_again");

    ASSERT_TRUE(ClickUntil(kSettingsMenuXvfbUserDefinedX, kSettingsMenuXvfbEntryBottomRowY,
                           [](const Frame& f) {
                               return !SettingsMenuXvfbMenuShown(f) &&
                                      SecondsPixels(f).find('1') != std::string::npos;
                           }))
        << "no custom settings with the time; saved as " << Shot("custom");
    Shot("custom");
    const std::string first = SecondsPixels(frame);
    EXPECT_TRUE(WaitForFrame(
        [&first](const Frame& f) {
            const std::string now = SecondsPixels(f);
            return now.find('1') != std::string::npos && now != first;
        },
        zel_test::kDeadlineMs))
        << "the clock does not tick; saved as " << Shot("custom_tick");
    Shot("custom_tick");
    console.Stop();
}

}  // namespace

#endif
