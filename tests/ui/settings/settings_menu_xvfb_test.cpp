// The settings menu and two of its pages on a real X server (Xvfb, the console with the SDL
// backend, the simulated terminal on 127.0.43.150, xdotool's clicks), after the automatic login:
// the main menu's settings button slides up the menu with its six entries; the server entry
// shows the server settings in view mode, "修 改" turns them into the edit fields; back on the
// menu (the title bar's back button), the custom entry shows the custom settings with the clock
// ticking. The bottom "返 回" of the user management, call settings and custom settings pages
// takes the operator back to the menu with its title, so that the title bar's back then leads
// home; so do the three doors of the address-book editor opened from the menu. Each screen is
// saved as PNG beside the build (settings_menu_xvfb_*.png). Skipped, with the reason, where Xvfb
// or xdotool cannot run.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/app/xvfb_util.h"
#include "tests/common/console_screen.h"

#if defined(ZEL_BINARY_DIR) && defined(ZEL_PEERS_DIR)

namespace {

using namespace xvfbtest;
using namespace console_screen;

// Design places: the settings windows below the title bar (skin/sysconfig.xml, regservice.xml
// and userdefined.xml).
constexpr int kPageButtonsY = kTitle + 1121 - 40 - 36;
constexpr int kFixOrCancelX = 1920 - 120 - 200 - 32 - 100;
// The custom page's time row and its seconds' label (after the hour, the minute and two colons).
constexpr int kTimeRowTop = kTitle + 48 + 2 * 72;
constexpr int kSecondsLeft = 120 + 300 + 20 + 64 + 20 + 16 + 20 + 64 + 20 + 16 + 20;
// The menu's own bottom buttons, "返 回" and "退 出" (skin/sysconfig.xml: 200 wide, 32 apart,
// ending 160 from the right), and the row they are on.
constexpr int kMenuButtonsY = kTitle + 1121 - 64 - 72 + 36;
constexpr int kMenuBackX = 1920 - 160 - 200 - 32 - 100;
constexpr int kMenuExitX = 1920 - 160 - 100;

// The six entry tiles of the menu, in both rows (counts are of the half-size screen's pixels).
bool MenuShown(const Frame& f) {
    return SettingsMenuShown(f) &&
           CountPixels(f, 160, kTitle + 520, 1760, kTitle + 880,
                       [](uint32_t p) { return NearColour(p, 0x24364C); }) > 3 * 480 * 360 / 8;
}
// The server settings: the page's background over the menu's place, the grey captions.
bool ServerPageShown(const Frame& f) {
    return CountPixels(f, 160, kTitle + 96, 1760, kTitle + 456,
                       [](uint32_t p) { return NearColour(p, 0x24364C); }) < 1000 &&
           CountPixels(f, 120, kTitle + 40, 480, kTitle + 800,
                       [](uint32_t p) { return NearColour(p, 0xB8C7D9); }) > 200;
}
// Edit mode: the white edit fields beside the captions.
bool ServerEditShown(const Frame& f) {
    return CountPixels(f, 504, kTitle + 40, 1064, kTitle + 800, NearWhite) > 560 * 62 * 3 / 4;
}
// The custom settings: the seconds' label, its pixels to compare between two frames.
std::string SecondsPixels(const Frame& f) {
    std::string s;
    for (int y = kTimeRowTop / 2; y < (kTimeRowTop + 62) / 2; ++y)
        for (int x = kSecondsLeft / 2; x < (kSecondsLeft + 64) / 2; ++x)
            s.push_back(NearWhite(f.At(x, y)) ? '1' : '0');
    return s;
}

// The settings menu's own "返 回" in its bottom row (skin/sysconfig.xml), which no page covers
// with that blue; the list of a page has the tiles' colour, so the tiles alone do not tell.
bool MenuBackShown(const Frame& f) {
    constexpr int kLeft = 1920 - 160 - 200 - 32 - 200, kTop = kTitle + 1121 - 64 - 72;
    return CountPixels(f, kLeft + 10, kTop + 10, kLeft + 190, kTop + 60,
                       [](uint32_t p) { return NearColour(p, 0x2E7BD6); }) > 180 * 50 / 4 / 2;
}

class SettingsMenuOnXvfb : public ConsoleOnXvfb {
protected:
    explicit SettingsMenuOnXvfb(const char* ip = "127.0.43.150")
        : ConsoleOnXvfb(ip, "settings_menu_xvfb_") {}

    // Presses a door at (x, y) until the screen shows what done looks for. A door is pressed
    // once: a second press would reach what the first one opened. It is pressed again, a pixel
    // further, only while the screen still shows the page the door is on (still): that press
    // never reached the window, as a press now and then does not on a page just shown.
    bool PressDoor(int x, int y, const std::function<bool(const Frame&)>& done,
                   const std::function<bool(const Frame&)>& still) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            Click(x, y, attempt);
            if (WaitForFrame(done, ClickAgainMs())) return true;
            if (!still(frame)) return false;
        }
        return false;
    }

    // Opens the settings menu from the overview's menu bar, its back shown; the screen is saved
    // as <name>_menu either way.
    void OpenMenu(const std::string& name) {
        ASSERT_TRUE(ClickUntil(kSysCfgX, kMenuRowY,
                               [](const Frame& f) { return MenuShown(f) && MenuBackShown(f); }))
            << "no settings menu; saved as " << Shot(name + "_menu");
        Shot(name + "_menu");
    }

    // A press at (x, y) on the menu leads home with the home title bar: no "返回" left above
    // the overview, no menu. The screen is saved as <name>_home.
    void PressToHome(int x, int y, const std::string& name) {
        ASSERT_TRUE(PressDoor(
            x, y,
            [](const Frame& f) {
                return MenuBarAtItsPlace(f) && !TitleBackShown(f) && !MenuShown(f);
            },
            MenuShown))
            << "not home with the home title; saved as " << Shot(name + "_home");
        Shot(name + "_home");
    }
};

TEST_F(SettingsMenuOnXvfb, MenuServerSettingsInBothModesAndTheTickingClock) {
    Child console;
    ASSERT_NO_FATAL_FAILURE(StartLoggedInToMenu(console, "console", "mainmenu"));

    ASSERT_TRUE(ClickTo(kSysCfgX, kMenuRowY, MenuShown, "menu", "no settings menu"));

    ASSERT_TRUE(
        ClickTo(kRegServiceX, kEntryBottomRowY, ServerPageShown, "server", "no server settings"));
    EXPECT_FALSE(ServerEditShown(frame)) << "edit fields in view mode";
    ASSERT_TRUE(
        ClickTo(kFixOrCancelX, kPageButtonsY, ServerEditShown, "server_edit", "no edit fields"));
    // "取 消" leaves edit mode; the title bar's "返回" slides the menu in again (the page's own
    // Back does nothing in view mode).
    ASSERT_TRUE(ClickUntil(kFixOrCancelX, kPageButtonsY,
                           [](const Frame& f) { return !ServerEditShown(f); }))
        << "still in edit mode; saved as " << Shot("server_view");
    ASSERT_TRUE(ClickTo(kTitleBackX, kTitleBackY, MenuShown, "menu_again", "no menu after back"));

    ASSERT_TRUE(ClickUntil(kUserDefinedX, kEntryBottomRowY,
                           [](const Frame& f) {
                               return !MenuShown(f) &&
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

// A settings page left through its own bottom "返 回": its tile on the menu, the button's place
// (skin/usermanager.xml, confcallcfg.xml and userdefined.xml: the bottom row ends at the page's
// inset, "返 回" left of "退 出").
struct TBottomBack {
    const char* name;
    int tileX, tileY;
    int backLeft, backWidth, rowTop;
};
constexpr int kTopRowY = kTitle + 96 + 180;
constexpr TBottomBack kBottomBacks[] = {
    {"users", 160 + 544 + 240, kTitle + 96 + 100, 1920 - 80 - 180 - 32 - 180, 180,
     kTitle + 1121 - 24 - 72},
    {"call", 160 + 2 * 544 + 240, kTopRowY, 1920 - 80 - 200 - 32 - 200, 200,
     kTitle + 1121 - 24 - 72},
    {"custom", kUserDefinedX, kEntryBottomRowY, 1920 - 120 - 200 - 32 - 200, 200,
     kTitle + 1121 - 40 - 72},
};

// Its own terminal address, so that the two tests may run at once.
class SettingsBottomBackOnXvfb : public SettingsMenuOnXvfb {
protected:
    SettingsBottomBackOnXvfb() : SettingsMenuOnXvfb("127.0.43.154") {}
};

TEST_F(SettingsBottomBackOnXvfb, EachPagesBottomBackGivesTheMenuItsTitleBack) {
    Child console;
    ASSERT_NO_FATAL_FAILURE(StartLoggedInToMenu(console, "console", "mainmenu"));
    for (const TBottomBack& page : kBottomBacks) {
        SCOPED_TRACE(page.name);
        const std::string name = page.name;
        ASSERT_TRUE(ClickUntil(kSysCfgX, kMenuRowY, MenuShown))
            << "no settings menu; saved as " << Shot(name + "_menu");
        auto pageShown = [&page](const Frame& f) {
            const int area = (page.backWidth - 20) * 50 / 4;
            return !MenuBackShown(f) && TitleBackShown(f) &&
                   CountPixels(f, page.backLeft + 10, page.rowTop + 10,
                               page.backLeft + page.backWidth - 10, page.rowTop + 60,
                               [](uint32_t p) { return NearColour(p, 0x3C5A7A); }) > area / 2;
        };
        ASSERT_TRUE(ClickUntil(page.tileX, page.tileY, pageShown))
            << "no page; saved as " << Shot(name);
        Shot(name);
        ASSERT_TRUE(ClickUntil(page.backLeft + page.backWidth / 2, page.rowTop + 36,
                               [](const Frame& f) { return MenuShown(f) && MenuBackShown(f); }))
            << "still on the page; saved as " << Shot(name + "_back");
        Shot(name + "_back");
        // The menu's title came back with it: one press of the title bar's back leads home
        // (with the page's title left up, the first press only gave the menu its title back).
        Click(kTitleBackX, kTitleBackY);
        ASSERT_TRUE(WaitForFrame(MenuBarAtItsPlace, ClickAgainMs()))
            << "not home; saved as " << Shot(name + "_home");
    }
    console.Stop();
}

// The menu's own bottom buttons, "返 回" and "退 出" (skin/sysconfig.xml: 200 wide, 32 apart,
// ending 160 from the right): each leads home with the frame's home title bar, no "返回 系统设置"
// left above the overview.
class SettingsMenuButtonsOnXvfb : public SettingsMenuOnXvfb {
protected:
    SettingsMenuButtonsOnXvfb() : SettingsMenuOnXvfb("127.0.186.40") {}
};

TEST_F(SettingsMenuButtonsOnXvfb, TheMenusOwnBackAndExitLeadHomeWithTheHomeTitle) {
    Child console;
    ASSERT_NO_FATAL_FAILURE(StartLoggedInToMenu(console, "console", "mainmenu"));
    const struct {
        const char* name;
        int x;
    } buttons[] = {{"own_back", kMenuBackX}, {"own_exit", kMenuExitX}};
    for (const auto& button : buttons) {
        SCOPED_TRACE(button.name);
        const std::string name = button.name;
        ASSERT_NO_FATAL_FAILURE(OpenMenu(name));
        ASSERT_NO_FATAL_FAILURE(PressToHome(button.x, kMenuButtonsY, name));
    }
    console.Stop();
}

// The address-book editor opened from the menu (skin/addredit.xml: 842 high, so that the menu's
// bottom row still shows below it): the title bar's "返回" and the "返 回" and "退 出" below the
// editor each give the menu back with its own title bar (as the menu first showed it: "系统设置"
// with its image, not the call page's) and the editor gone; one more press of the title bar's
// back leads home.
class SettingsEditorDoorsOnXvfb : public SettingsMenuOnXvfb {
protected:
    SettingsEditorDoorsOnXvfb() : SettingsMenuOnXvfb("127.0.186.44") {}
};

// The editor: its "更多操作" combo at the top right, where the menu shows its background.
bool EditorShown(const Frame& f) {
    return TitleBackShown(f) &&
           CountPixels(f, 1920 - 32 - 190, kTitle + 20, 1920 - 42, kTitle + 56,
                       [](uint32_t p) { return NearColour(p, 0x2E7BD6); }) > 150 * 36 / 4 / 2;
}
// The title bar's back, icon and title text.
std::vector<uint32_t> TitlePixels(const Frame& f) {
    std::vector<uint32_t> pixels;
    for (int y = 0; y < kTitle / 2; ++y)
        for (int x = 0; x < 520 / 2; ++x) pixels.push_back(f.At(x, y));
    return pixels;
}

TEST_F(SettingsEditorDoorsOnXvfb, EachDoorOfTheEditorGivesTheMenuItsOwnTitle) {
    Child console;
    ASSERT_NO_FATAL_FAILURE(StartLoggedInToMenu(console, "console", "mainmenu"));
    constexpr int kAddrTileX = 160 + 240, kAddrTileY = kTitle + 96 + 180;
    const struct {
        const char* name;
        int x, y;
    } doors[] = {{"editor_title_back", kTitleBackX, kTitleBackY},
                 {"editor_bottom_back", kMenuBackX, kMenuButtonsY},
                 {"editor_bottom_exit", kMenuExitX, kMenuButtonsY}};
    for (const auto& door : doors) {
        SCOPED_TRACE(door.name);
        const std::string name = door.name;
        ASSERT_NO_FATAL_FAILURE(OpenMenu(name));
        const std::vector<uint32_t> menuTitle = TitlePixels(frame);
        ASSERT_TRUE(ClickUntil(kAddrTileX, kAddrTileY, EditorShown))
            << "no editor; saved as " << Shot(name + "_editor");
        Shot(name + "_editor");
        ASSERT_TRUE(PressDoor(
            door.x, door.y,
            [&menuTitle](const Frame& f) {
                return MenuShown(f) && MenuBackShown(f) && !EditorShown(f) &&
                       TitlePixels(f) == menuTitle;
            },
            EditorShown))
            << "not the menu with its title; saved as " << Shot(name);
        Shot(name);
        ASSERT_NO_FATAL_FAILURE(PressToHome(kTitleBackX, kTitleBackY, name));
    }
    console.Stop();
}

}  // namespace

#endif
