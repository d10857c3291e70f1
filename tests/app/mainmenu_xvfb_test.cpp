// The main menu on a real X server (Xvfb, the console with the SDL backend, the simulated
// terminal on 127.0.29.40 and .41, xdotool's clicks), after the automatic login: the bar at the
// bottom with its buttons' icons and texts; "BtnExtend" sliding it up with "BtnMsg" and "BtnSysCfg"
// staying where they are, and back; "BtnRoomCtrl" and "BtnSysCfg" opening their pages under
// their titles and icons. Each screen is saved as PNG beside the build (mainmenu_xvfb_*.png).
// Skipped, with the reason, where Xvfb or xdotool cannot run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/ConfIni.h"
#include "tests/app/xvfb_util.h"
#include "tests/win32/test_util.h"

#ifdef ZEL_BINARY_DIR

namespace {

using namespace xvfbtest;

// The bar on the design screen (skin/mainmenu.xml): its top at 1200 - 279, the buttons' row
// 24 below it and 80 high; the buttons 200 wide from x 32 with 24 between them, "BtnExtend"
// 160 wide after the five buttons shown outside a conference; the icons 40 by 40, 20 inside
// each button; "BtnMsg" and "BtnSysCfg" at x 1456 and 1688. The window is 479 high: slid up,
// everything but those two is 200 higher.
constexpr int kBarTop = 1200 - 279;
constexpr int kRowTop = kBarTop + 24;
constexpr int kRise = 479 - 279;
constexpr int kButtonLefts[] = {32, 256, 480, 704, 928};  // call, attend, create, room, conf
constexpr int kExtendLeft = 1152;
constexpr int kMsgLeft = 1456;
constexpr int kSysCfgLeft = 1688;
// The title bar's page icon and title (skin/zel.xml).
constexpr int kTitleImgLeft = 24 + 120 + 16;
constexpr int kTitleNameLeft = kTitleImgLeft + 48 + 16;

bool Near(uint32_t p, uint32_t colour) {
    for (int shift : {0, 8, 16}) {
        if (std::abs(static_cast<int>((p >> shift) & 0xFF) -
                     static_cast<int>((colour >> shift) & 0xFF)) > 8)
            return false;
    }
    return true;
}
bool MainmenuXvfbWhite(uint32_t p) {
    return Near(p, 0xFFFFFF);
}

// A button at (left, top) of the design screen: its colour fills it, its icon and its text are
// drawn in white.
bool ButtonDrawn(const Frame& f, int left, int top, int width, uint32_t colour) {
    return CountPixels(f, left, top, left + width, top + 80,
                       [colour](uint32_t p) { return p == colour; }) > width * 40 / 8 &&
           CountPixels(f, left + 20, top + 20, left + 60, top + 60, MainmenuXvfbWhite) > 12 &&
           CountPixels(f, left + 64, top, left + width, top + 80, MainmenuXvfbWhite) > 30;
}

// The bar with its buttons, raised by rise design pixels; "BtnMsg" and "BtnSysCfg" at home.
bool BarDrawn(const Frame& f, int rise) {
    for (int left : kButtonLefts)
        if (!ButtonDrawn(f, left, kRowTop - rise, 200, 0x2E7BD6)) return false;
    return ButtonDrawn(f, kExtendLeft, kRowTop - rise, 160, 0x1B2838) &&
           ButtonDrawn(f, kMsgLeft, kRowTop, 200, 0x2E7BD6) &&
           ButtonDrawn(f, kSysCfgLeft, kRowTop, 200, 0x2E7BD6) &&
           CountPixels(f, 0, kBarTop - rise, 1920, kBarTop - rise + 20,
                       [](uint32_t p) { return p == 0x0F4C81; }) > 900 * 8;
}

// A page in place over the overview and the bar, below the title bar: its title in white and
// its icon's colour in the title bar, the overview's own label ("会场管理" at 64, 79 + 64) and
// the bar covered.
bool PageShown(const Frame& f, uint32_t iconColour) {
    return CountPixels(f, kTitleImgLeft, 15, kTitleImgLeft + 48, 63,
                       [iconColour](uint32_t p) { return Near(p, iconColour); }) > 200 &&
           CountPixels(f, kTitleNameLeft, 10, kTitleNameLeft + 280, 70, MainmenuXvfbWhite) > 40 &&
           CountPixels(f, 64, 143, 300, 191, [](uint32_t p) { return Near(p, 0xB8C7D9); }) == 0 &&
           CountPixels(f, 0, kBarTop, 1920, 1200, [](uint32_t p) { return p == 0x0F4C81; }) == 0;
}

class MenuOnXvfb : public ConsoleOnXvfb {
protected:
    MenuOnXvfb(std::string ip, std::string shotPrefix)
        : ConsoleOnXvfb(std::move(ip), std::move(shotPrefix)) {}

    // Starts a console that logs in by itself (an earlier login with both boxes checked).
    void StartLoggedIn(Child& console) {
        ASSERT_NO_FATAL_FAILURE(RememberLogin("console"));
        ASSERT_NO_FATAL_FAILURE(StartConsole(console, "console", false));
        std::string line;
        ASSERT_TRUE(terminal.WaitFor("LOGIN ", line, zel_test::kDeadlineMs, &terminalSeen))
            << terminalSeen;
        ASSERT_EQ(line, "LOGIN admin 0");
        // A loaded machine may take a while to start the console and log in.
        ASSERT_TRUE(WaitForFrame([](const Frame& f) { return BarDrawn(f, 0); }))
            << "no bar at the bottom; saved as " << Shot("bar");
        Shot("bar");
    }
    // Clicks until the screen shows the click's outcome (a press on a fresh Xvfb now and then
    // never arrives; the outcome shows within a few hundred milliseconds when it does).
    bool ClickUntil(int designX, int designY, const std::function<bool(const Frame&)>& done,
                    const std::function<bool(const Frame&)>& untouched = nullptr) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            Click(designX, designY, attempt);
            if (WaitForFrame(done, ClickAgainMs())) return true;
            // A toggle that has started (a slide on a loaded machine) is not pressed again:
            // it is given the whole deadline to end.
            if (untouched != nullptr && !WaitForFrame(untouched, 500))
                return WaitForFrame(done, zel_test::kDeadlineMs);
        }
        return false;
    }
};

// Each test with its own terminal address, so that they may run side by side.
class BarOnXvfb : public MenuOnXvfb {
protected:
    BarOnXvfb() : MenuOnXvfb("127.0.29.40", "mainmenu_xvfb_") {}
};
class PagesOnXvfb : public MenuOnXvfb {
protected:
    PagesOnXvfb() : MenuOnXvfb("127.0.29.41", "mainmenu_xvfb_pages_") {}
};
class FocusOnXvfb : public MenuOnXvfb {
protected:
    FocusOnXvfb() : MenuOnXvfb("127.0.29.42", "focus_xvfb_") {}

    // The rectangle (screen pixels) around the kit's focus mark, in its default colour; empty
    // (right < left) when no mark is drawn.
    struct Mark {
        int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1, pixels = 0;
        bool Shown() const { return pixels > 40; }
        bool operator==(const Mark& o) const {
            return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
        }
    };
    static Mark FindMark(const Frame& f) {
        Mark m;
        for (int y = 0; y < f.height; ++y) {
            for (int x = 0; x < f.width; ++x) {
                if (!Near(f.At(x, y), 0x2F8FFF)) continue;
                m.left = std::min(m.left, x);
                m.top = std::min(m.top, y);
                m.right = std::max(m.right, x);
                m.bottom = std::max(m.bottom, y);
                ++m.pixels;
            }
        }
        return m;
    }
    // Presses Tab once and waits up to ms for the mark to stand around another control than
    // before; the last mark seen.
    Mark TabOnce(const Mark& before, int ms) {
        Mark now;
        Child::Run({"/usr/bin/xdotool", "key", "Tab"}, display);
        (void)WaitForFrame(
            [&](const Frame& f) {
                now = FindMark(f);
                return now.Shown() && !(now == before);
            },
            ms);
        return now;
    }
    // Presses Tab until the mark stands around another control than before (a key on a fresh
    // Xvfb now and then never arrives; a key is pressed again only after the while a click
    // is given); the mark's rectangle.
    Mark TabToNext(const Mark& before) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            const Mark now = TabOnce(before, ClickAgainMs());
            if (now.Shown() && !(now == before)) return now;
        }
        return Mark{};
    }
    // Clicks on a window's background at (designX, designY) until a Tab marks a control in the
    // band [top, bottom) of the design screen: that window has the keyboard (a press on a
    // fresh or loaded Xvfb now and then never arrives, and the keyboard stays where it was).
    // One Tab a click, its mark awaited as long as a loaded machine needs: more Tabs would
    // walk on when they all arrive.
    bool GiveKeyboard(int designX, int designY, int top, int bottom) {
        Mark mark;
        for (int attempt = 0; attempt < 3; ++attempt) {
            Click(designX, designY, attempt);
            mark = TabOnce(mark, zel_test::kDeadlineMs);
            if (mark.Shown() && mark.top >= top / 2 && mark.bottom < bottom / 2) return true;
        }
        return false;
    }
    // Tabs through count controls, each drawn with its mark, each mark a ring (its inside not
    // in the mark's colour) around another control than the one before; the number of marks
    // that lie in the band [top, bottom) of the design screen.
    int WalkMarks(const std::string& name, int count, int top, int bottom) {
        Mark mark;
        int inBand = 0;
        for (int i = 0; i < count; ++i) {
            const Mark before = mark;
            mark = TabToNext(before);
            const std::string shot = Shot(name + std::to_string(i + 1));
            if (!mark.Shown()) {
                ADD_FAILURE() << "no new focus mark after Tab " << i + 1 << "; " << shot;
                break;
            }
            const int w = mark.right - mark.left + 1, h = mark.bottom - mark.top + 1;
            EXPECT_LT(mark.pixels, w * h / 2) << "a filled box, not a ring; " << shot;
            inBand += mark.top >= top / 2 && mark.bottom < bottom / 2 ? 1 : 0;
        }
        return inBand;
    }
};

TEST_F(BarOnXvfb, SlidesUpAndBackWithMessageAndSettingsStill) {
    Child console;
    ASSERT_NO_FATAL_FAILURE(StartLoggedIn(console));

    EXPECT_TRUE(ClickUntil(
        kExtendLeft + 80, kRowTop + 40, [](const Frame& f) { return BarDrawn(f, kRise); },
        [](const Frame& f) { return BarDrawn(f, 0); }))
        << "the bar did not slide up; saved as " << Shot("extended");
    Shot("extended");

    EXPECT_TRUE(ClickUntil(
        kExtendLeft + 80, kRowTop - kRise + 40, [](const Frame& f) { return BarDrawn(f, 0); },
        [](const Frame& f) { return BarDrawn(f, kRise); }))
        << "the bar did not slide back; saved as " << Shot("back");
    Shot("back");
    console.Stop();
}

TEST_F(PagesOnXvfb, RoomControlAndSettingsOpenUnderTheirTitles) {
    Child console;
    ASSERT_NO_FATAL_FAILURE(StartLoggedIn(console));

    EXPECT_TRUE(ClickUntil(kButtonLefts[3] + 100, kRowTop + 40,
                           [](const Frame& f) { return PageShown(f, 0x4B8FC6); }))
        << "no room page under its title; saved as " << Shot("room");
    Shot("room");

    // Back to the overview, then the settings.
    ASSERT_TRUE(ClickUntil(24 + 60, 40,
                           [](const Frame& f) {
                               return CountPixels(f, 64, 143, 300, 191,
                                                  [](uint32_t p) { return Near(p, 0xB8C7D9); }) > 0;
                           }))
        << "no overview after back; saved as " << Shot("overview");
    EXPECT_TRUE(ClickUntil(kSysCfgLeft + 100, kRowTop + 40,
                           [](const Frame& f) { return PageShown(f, 0x6B7F96); }))
        << "no settings page under its title; saved as " << Shot("settings");
    Shot("settings");
    console.Stop();
}

// Tab walks the login page's controls, then the menu bar's buttons after the login; each
// control that takes the focus is drawn with the kit's focus ring (focus_xvfb_*.png).
TEST_F(FocusOnXvfb, TabMarksEachControlOfTheLoginPageAndTheMenuBar) {
    {
        Child console;
        ASSERT_NO_FATAL_FAILURE(StartConsole(console, "login"));
        // A click on the page's background gives the window the keyboard.
        Click(200, 600);
        // The title bar's two buttons, the three edits, the two boxes and the login button.
        EXPECT_GE(WalkMarks("login_", 8, kCardTop, 1200), 5);
        console.Stop();
    }
    Child console;
    ASSERT_NO_FATAL_FAILURE(StartLoggedIn(console));
    // The bar is a window of its own: a click on its background between "BtnExtend" and
    // "BtnMsg" gives it the keyboard.
    EXPECT_TRUE(GiveKeyboard(1370, kRowTop + 40, kBarTop, 1200))
        << "the bar did not take the keyboard; saved as " << Shot("menu_0");
    EXPECT_GE(WalkMarks("menu_", 8, kBarTop, 1200), 3);
    console.Stop();
}

}  // namespace

#endif  // ZEL_BINARY_DIR
