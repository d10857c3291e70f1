// The main menu's shortcut bar on a real X server (Xvfb, the console with the SDL backend, the
// simulated terminal on 127.0.29.120 to .122, xdotool's clicks): after the automatic login the
// bar shows the default items with their icons and names; a tap on the speaker item sends the
// quiet command and the item turns over when the terminal answers. In a conference of the fake
// conference server that the room chairs, each item the conference page's "快捷方式" boxes add
// shows, nine a row and the rest in the part "更多" slides up, and acts when tapped. Each screen
// is saved as PNG beside the build (shortcut_xvfb_*.png). Skipped, with the reason, where Xvfb or
// xdotool cannot run.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/ConfIni.h"
#include "protocol/qvxeventids.h"
#include "tests/app/xvfb_util.h"
#include "tests/serverclient/serverclient_test_util.h"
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

bool ShortcutXvfbNear(uint32_t p, uint32_t colour) {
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
                       [colour](uint32_t p) { return ShortcutXvfbNear(p, colour); });
}
// White pixels of the item's name.
int NamePixels(const Frame& f, int index) {
    return CountPixels(f, ItemLeft(index), kNameTop, ItemLeft(index) + 156, kNameTop + 36,
                       [](uint32_t p) { return ShortcutXvfbNear(p, 0xFFFFFF); });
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
        f.At(kCentreX / 2, 300) == 0 ||
        !ShortcutXvfbNear(f.At(kCentreX / 2, (1200 - 279) / 2 + 2), 0x0F4C81))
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

// ---- the items the pages add, the "更多" row ----------------------------------------------

// The conference control panel (skin/confctrl.xml, skin/confctrl/*.xml): its tab strip under
// the title bar, 96 high with the tabs 168 wide and 8 apart from x 24 (an arrow 56 wide first on
// the strip's second page); each page 24,16 inside the panel, the shortcut box in its first row.
constexpr int kTabY = 79 + 48;
constexpr int kPageRowY = 79 + 96 + 16;
constexpr int TabX(int visibleIndex, bool secondPage = false) {
    return 24 + (secondPage ? 56 + 8 : 0) + visibleIndex * 176 + 84;
}
constexpr int kGoRightX = 1920 - 24 - 28, kGoLeftX = 24 + 28;

// One item of the walk: its id, the tab of the page whose "快捷方式" box adds it (its place on the
// chair's strip: the strip's seven tabs, then discussion, roll call and TV wall beside it), the
// box's centre, and what a tap on the item does.
// turnsOver: the item turns over when the terminal or the server answers; refused: the page
// that owns the switch refuses it with a box (OK only); nothing: the TV wall has no switch.
enum class EmTapGives : uint8_t { turnsOver, refused, nothing };
struct TMoreItem {
    uint32_t id;
    const char* tab;
    int tabIndex;
    bool secondStripPage;
    int boxX, boxY;
    EmTapGives tap;
};
// The chair's strip with every switch but the recording's on: endpoints, audio mix, picture
// composition, polling, voice activation, dual stream, picture-in-picture on its first page;
// seat voice activation on its second (polling to information).
constexpr TMoreItem kMoreItems[] = {
    {3, "confdual", 5, false, 1786, kPageRowY + 32, EmTapGives::turnsOver},
    {4, "mixmotive", 4, false, 1786, kPageRowY + 32, EmTapGives::turnsOver},
    {5, "seatmotive", 5, true, 1786, kPageRowY + 32, EmTapGives::turnsOver},
    {6, "pip", 6, false, 1786, kPageRowY + 32, EmTapGives::turnsOver},
    {7, "vidmix", 2, false, 24 + 260 + 24 + 180 + 24 + 110, kPageRowY + 32, EmTapGives::turnsOver},
    {8, "confpoll", 3, false, 24 + 160 + 24 + 110, kPageRowY + 32, EmTapGives::refused},
    {9, "confMix", 1, false, 24 + 220 + 24 + 220 + 24 + 110, kPageRowY + 36, EmTapGives::turnsOver},
    {10, "audmix", 7, false, 24 + 220 + 24 + 220 + 24 + 110, kPageRowY + 32, EmTapGives::turnsOver},
    {11, "confroll", 8, false, 24 + 220 + 24 + 110, kPageRowY + 32, EmTapGives::refused},
    {12, "tvwall", 9, false, 1920 - 24 - 130, kPageRowY + 28, EmTapGives::nothing},
};

// The bar's items slid up: the first row 200 higher, the second row where the first was.
constexpr int kShortcutXvfbRise = 479 - 279;
int ItemTop(size_t place, bool extended) {
    return kItemTop + (place >= 9 ? 143 + 8 : 0) - (extended ? kShortcutXvfbRise : 0);
}
int ItemColumnLeft(size_t place) {
    return ItemLeft(static_cast<int>(place % 9));
}
int IconPixelsAt(const Frame& f, size_t place, bool extended, uint32_t colour) {
    const int left = ItemColumnLeft(place) + 56, top = ItemTop(place, extended) + 4;
    return CountPixels(f, left, top, left + 72, top + 72,
                       [colour](uint32_t p) { return ShortcutXvfbNear(p, colour); });
}
int NamePixelsAt(const Frame& f, size_t place, bool extended) {
    const int top = ItemTop(place, extended) + 80;
    return CountPixels(f, ItemColumnLeft(place), top, ItemColumnLeft(place) + 156, top + 36,
                       [](uint32_t p) { return ShortcutXvfbNear(p, 0xFFFFFF); });
}
// An item drawn at its place: its icon on either ground and its name.
bool ItemDrawn(const Frame& f, size_t place, bool extended) {
    return IconPixelsAt(f, place, extended, kOffGround) +
                   IconPixelsAt(f, place, extended, kOnGround) >
               300 &&
           NamePixelsAt(f, place, extended) > 20;
}
bool IsOnGround(const Frame& f, size_t place, bool extended) {
    return IconPixelsAt(f, place, extended, kOnGround) > 300;
}

// The menu of a multipoint conference the console chairs: "BtnEndConf" (red) fifth.
bool ChairMenuShown(const Frame& f) {
    return CountPixels(f, 928, kItemTop - 128 + 24, 1128, kItemTop - 128 + 104,
                       [](uint32_t p) { return ShortcutXvfbNear(p, 0xC0392B); }) > 200 * 80 / 4 / 2;
}
// The panel's strip under the title bar.
bool StripShown(const Frame& f) {
    return CountPixels(f, 0, 79, 1920, 79 + 96, [](uint32_t p) { return p == 0x22364D; }) >
           1920 * 96 / 4 / 4;
}
bool TabSelected(const Frame& f, int x) {
    return CountPixels(f, x - 84, 79 + 12, x + 84, 79 + 84,
                       [](uint32_t p) { return p == 0x2E7BD6; }) > 168 * 72 / 4 / 2;
}
bool ArrowShown(const Frame& f, int x) {
    return CountPixels(f, x - 28, 79 + 12, x + 28, 79 + 84,
                       [](uint32_t p) { return p == 0x2E4A69; }) > 56 * 72 / 4 / 2;
}
// A message box's OK button in the middle of the screen.
bool BoxShown(const Frame& f) {
    return CountPixels(f, 640, 660, 1280, 760, [](uint32_t p) { return p == 0x0F6FC6; }) >
           200 * 64 / 4 / 2;
}
// The pixels of a design rectangle, to tell whether it changed.
std::string Pixels(const Frame& f, int left, int top, int right, int bottom) {
    std::string s;
    for (int y = top / 2; y < bottom / 2; ++y)
        for (int x = left / 2; x < right / 2; ++x) s += std::to_string(f.At(x, y)) + ",";
    return s;
}

class MoreItemsOnXvfb : public ShortCutOnXvfb {
protected:
    MoreItemsOnXvfb() : ShortCutOnXvfb("127.0.29.122") {}
    // The room in a multipoint conference of the fake conference server, as its chair; the
    // terminal's control port takes the conference switches once the console is in.
    void SetUp() override {
        const std::string script = std::string(ZEL_BINARY_DIR) + "/shortcut_xvfb_more.knobs";
        std::ofstream(script) << "conference chair 8800123 Weekly\n";
        terminalExtraArgs = {"--script",       script, "--cloud-server",   m_server.Addr(),
                             "--cloud-user",   "demo", "--cloud-password", "demo123",
                             "--control-port", "0"};
        ShortCutOnXvfb::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        std::string line;
        ASSERT_TRUE(terminal.WaitFor("CONTROL ", line, zel_test::kDeadlineMs, &terminalSeen))
            << terminalSeen;
        m_controlPort = std::stoi(line.substr(line.rfind(' ') + 1));
    }
    // A command line on the terminal's control port, acknowledged.
    bool Knob(const std::string& command) {
        return TerminalControlCommand(terminalIp, m_controlPort, command);
    }
    // Taps a tab of the panel until it is the selected one.
    bool SelectTab(int x) {
        return ClickUntil(x, kTabY, [x](const Frame& f) { return TabSelected(f, x); });
    }
    // Taps a check box until its place is drawn otherwise than before.
    bool ToggleBox(int x, int y) {
        if (!WaitForFrame([](const Frame&) { return true; })) return false;
        const std::string before = Pixels(frame, x - 110, y - 18, x - 74, y + 18);
        return ClickUntil(x, y, [&](const Frame& f) {
            return Pixels(f, x - 110, y - 18, x - 74, y + 18) != before;
        });
    }

    urltest::FakeServer m_server{{"--quiet"}};
    int m_controlPort = 0;
};

// Each item a page's "快捷方式" box adds (the shared screen to the TV wall) shows on the bar, in
// the order added, nine a row, the rest in the part "更多" slides up; a tap on its switch acts
// (the item turns over when the terminal or the server answers) and its page button opens the
// conference page. Screens: shortcut_xvfb_more_*.png.
TEST_F(MoreItemsOnXvfb, EachPagesShortcutBoxAddsItsItemWhichActs) {
    std::string line;
    ASSERT_NO_FATAL_FAILURE(RememberLogin("console"));
    {
        win32_test::ScopedEnv xdg("XDG_CONFIG_HOME", (dir / "console").string());
        ASSERT_TRUE(WriteConfShortCutList({0, 1, 2}));
    }
    Child console;
    ASSERT_NO_FATAL_FAILURE(StartConsole(console, "console", false));
    ASSERT_TRUE(terminal.WaitFor("LOGIN ", line, zel_test::kDeadlineMs, &terminalSeen))
        << terminalSeen;
    ASSERT_TRUE(WaitForFrame(ChairMenuShown)) << "no chair's menu; saved as " << Shot("more_menu");
    // Every switch of the conference on but the recording's.
    ASSERT_TRUE(Knob("xml " + std::to_string(qvxev::ev_WqConfSwInfo_nty) + " " +
                     "01000000010000000100000001000000010000000100000000000000" + "00000000"));

    // The conference page; each item's box on its tab.
    ASSERT_TRUE(ClickUntil(704 + 100, kItemTop - 128 + 64, StripShown))
        << "no conference page; saved as " << Shot("more_page");
    for (const TMoreItem& item : kMoreItems) {
        SCOPED_TRACE(item.tab);
        if (item.secondStripPage) {
            ASSERT_TRUE(ClickUntil(kGoRightX, kTabY, [](const Frame& f) {
                return ArrowShown(f, kGoLeftX);
            })) << Shot("more_strip");
        }
        const int x = TabX(item.tabIndex, item.secondStripPage);
        ASSERT_TRUE(SelectTab(x)) << "tab not selected; saved as " << Shot("more_tab");
        EXPECT_TRUE(ToggleBox(item.boxX, item.boxY))
            << "box not ticked; saved as " << Shot(std::string("more_box_") + item.tab);
        Shot(std::string("more_box_") + item.tab);
        if (item.secondStripPage) {
            ASSERT_TRUE(ClickUntil(kGoLeftX, kTabY, [](const Frame& f) {
                return ArrowShown(f, kGoRightX);
            })) << Shot("more_strip");
        }
    }

    // Back to the overview: the bar holds the three defaults and the items in the order added.
    ASSERT_TRUE(ClickUntil(24 + 60, 40, [](const Frame& f) { return ChairMenuShown(f); }))
        << Shot("more_back");
    const size_t count = 3 + std::size(kMoreItems);
    EXPECT_TRUE(WaitForFrame([](const Frame& f) {
        for (size_t place = 0; place < 9; ++place)
            if (!ItemDrawn(f, place, false)) return false;
        return true;
    })) << "the first row is not whole; saved as "
        << Shot("more_bar");
    Shot("more_bar");
    // Slid up: the rest in the second row, nothing after it ("BtnMsg" and "BtnSysCfg" stay still
    // on the screen, over the names of the first row's last two items).
    EXPECT_TRUE(ClickUntil(1152 + 80, kItemTop - 128 + 64,
                           [count](const Frame& f) {
                               for (size_t place = 9; place < count; ++place)
                                   if (!ItemDrawn(f, place, true)) return false;
                               return !ItemDrawn(f, count, true);
                           }))
        << "the extended part does not hold the rest; saved as " << Shot("more_extended");
    Shot("more_extended");

    // A tap on each item's switch.
    for (size_t i = 0; i < std::size(kMoreItems); ++i) {
        const TMoreItem& item = kMoreItems[i];
        const size_t place = 3 + i;
        SCOPED_TRACE(item.tab);
        ASSERT_TRUE(WaitForFrame([](const Frame& f) { return !BoxShown(f); }));
        const bool wasOn = IsOnGround(frame, place, true);
        Click(ItemColumnLeft(place) + 56 + 36, ItemTop(place, true) + 4 + 36);
        const std::string shot = std::string("more_tap_") + item.tab;
        switch (item.tap) {
            case EmTapGives::turnsOver:
                EXPECT_TRUE(WaitForFrame([&](const Frame& f) {
                                return BoxShown(f) || IsOnGround(f, place, true) != wasOn;
                            }) &&
                            !BoxShown(frame))
                    << "item " << item.id << " did not turn over; saved as " << Shot(shot);
                break;
            case EmTapGives::refused:
                EXPECT_TRUE(WaitForFrame(BoxShown))
                    << "item " << item.id << " brought no box; saved as " << Shot(shot);
                break;
            case EmTapGives::nothing:
                break;
        }
        Shot(shot);
        if (BoxShown(frame)) {
            EXPECT_TRUE(ClickUntil(kCentreX, 713, [](const Frame& f) { return !BoxShown(f); }));
        }
    }

    // The TV wall's page button ("›" right of its name) opens the conference page.
    const size_t wall = 3 + std::size(kMoreItems) - 1;
    EXPECT_TRUE(ClickUntil(ItemColumnLeft(wall) + 184 - 14, ItemTop(wall, true) + 80 + 18,
                           [](const Frame& f) { return TabSelected(f, TabX(9)); }))
        << "the TV wall's page did not open; saved as " << Shot("more_wall_page");
    Shot("more_wall_page");
    console.Stop();
}

}  // namespace

#endif  // ZEL_BINARY_DIR
