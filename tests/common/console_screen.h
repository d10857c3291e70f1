// The console's main window as the screen tests click and look at it: design places (the
// 1920 x 1200 pixels of the skin, which the Xvfb tests halve) of the title bar, the main menu,
// the settings menu and the room window, and what shows that the settings menu is up.
#pragma once

#include <cstdint>

#include "tests/app/xvfb_util.h"

namespace console_screen {

// The title bar (skin/main.xml): its height, under which every page sits, and its "返回".
constexpr int kTitle = 79;
constexpr int kTitleBackX = 84;
constexpr int kTitleBackY = 38;

// The main menu's buttons (skin/mainmenu.xml at the bottom of the screen): the row's middle,
// each button's centre.
constexpr int kMenuRowY = 1200 - 279 + 64;
constexpr int kAttendX = 256 + 100;    // "BtnAttendMeet"
constexpr int kRoomCtrlX = 704 + 100;  // "BtnRoomCtrl"
constexpr int kMsgX = 1456 + 100;      // "BtnMsg"
constexpr int kSysCfgX = 1688 + 100;   // "BtnSysCfg"

// The settings menu's entry tiles (skin/sysconfig.xml), two rows of three: the middle of the
// bottom row, a column's middle.
constexpr int kEntryBottomRowY = kTitle + 96 + 360 + 64 + 180;
constexpr int EntryX(int column) {
    return 160 + column * 544 + 240;
}
// The bottom row's server settings ("RegService") and custom settings ("UserDefined") entries.
constexpr int kRegServiceX = EntryX(1);
constexpr int kUserDefinedX = EntryX(2);

// The room window (skin/roomctrl.xml): its tab options' row and its pages' top.
constexpr int kRoomTabsY = kTitle + 16 + 30;
constexpr int kRoomPageTop = kTitle + 90 + 2 + 30;

// The settings menu: its top row of entry tiles under the title bar's "返回".
inline bool SettingsMenuShown(const xvfbtest::Frame& f) {
    return xvfbtest::TitleBackShown(f) &&
           xvfbtest::CountPixels(f, 160, kTitle + 96, 1760, kTitle + 456, [](uint32_t p) {
               return xvfbtest::NearColour(p, 0x24364C);
           }) > 3 * 480 * 360 / 8;
}

}  // namespace console_screen
