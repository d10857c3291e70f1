// Select-to-watch in the whole console on a real X server (Xvfb, the console with the SDL
// backend, xdotool): the simulated terminal on 127.0.58.142 starts inside the fake conference
// server's demo conference (about twenty endpoints and a picture composition); after the
// automatic login the room overview's first screen offers select-to-watch, which slides the page
// in with the composition first, the rooms' Chinese names and the letter index; a row pressed,
// moved in steps onto the middle screen item (lit up mid-drag) and released there becomes that
// screen's watch: its label at the item and the stream key at the terminal. Each screen is saved
// as PNG beside the build (srcselwatch_console_*.png). Skipped, with the reason, where Xvfb or
// xdotool cannot run.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/app/xvfb_util.h"
#include "tests/serverclient/serverclient_test_util.h"

#ifdef ZEL_BINARY_DIR

namespace {

using namespace xvfbtest;

// Design places: the overview's first screen item and its select-to-watch button once the item
// is chosen; on the page the composition's icon (first row), the row of "北京会场" (fourth, after
// the composition, the room without alias and "安徽会场"), the middle screen item and its label.
constexpr int kOverviewItemX = 1000, kOverviewItemY = 450;
constexpr int kSelWatchX = 1052, kSelWatchY = 452;
constexpr int kRowX = 220, kRowY = 500;
constexpr int kScreenX = 1203, kScreenY = 394;

bool PageShown(const Frame& f) {
    return CountPixels(f, 84, 210, 140, 262, [](uint32_t p) { return NearColour(p, 0x2E5E9C); }) >
           100;
}
// The letter index beside the list: its letters in the strip's text colour.
bool LettersShown(const Frame& f) {
    return CountPixels(f, 1056, 190, 1102, 1010,
                       [](uint32_t p) { return NearColour(p, 0xB8C7D9); }) > 150;
}
// The middle screen item lit up (the drop highlight or its selection) where it was dark.
int LitPixels(const Frame& f) {
    return CountPixels(f, 1300, 330, 1560, 460, [](uint32_t p) {
        return ((p >> 16) & 0xFF) > 0x28 && (p & 0xFF) > 0x50 && !NearWhite(p);
    });
}
// The white text in the middle screen item's label place, as pixels to compare between frames.
std::string LabelPixels(const Frame& f) {
    std::string s;
    for (int y = 370 / 2; y < 420 / 2; ++y)
        for (int x = 1160 / 2; x < 1290 / 2; ++x) s.push_back(NearWhite(f.At(x, y)) ? '1' : '0');
    return s;
}

class SrcSelWatchConsoleOnXvfb : public ConsoleOnXvfb {
protected:
    SrcSelWatchConsoleOnXvfb() : ConsoleOnXvfb("127.0.58.142", "srcselwatch_console_") {}
    void SetUp() override {
        const std::string script = std::string(ZEL_BINARY_DIR) + "/srcselwatch_console.knobs";
        std::ofstream(script) << "conference demo-conf Weekly meeting\n";
        terminalExtraArgs = {"--script",       script, "--cloud-server",   m_fake.Addr(),
                             "--cloud-user",   "demo", "--cloud-password", "demo123",
                             "--control-port", "0"};
        ConsoleOnXvfb::SetUp();
    }
    void Xdo(std::vector<std::string> args) {
        args.insert(args.begin(), "/usr/bin/xdotool");
        Child::Run(args, display);
    }
    void MoveTo(int designX, int designY) {
        Xdo({"mousemove", "--sync", std::to_string(designX / 2), std::to_string(designY / 2)});
    }

    urltest::FakeServer m_fake{{"--demo", "--demo-sources", "--quiet"}};
};

TEST_F(SrcSelWatchConsoleOnXvfb, TheOverviewSlidesThePageInAndADropWatchesARoom) {
    if (IsSkipped()) return;
    Child console;
    ASSERT_NO_FATAL_FAILURE(StartLoggedInToMenu(console));
    std::string line;
    Shot("overview");

    // The first screen chosen shows its actions; select-to-watch slides the page in.
    ASSERT_TRUE(ClickUntil(kOverviewItemX, kOverviewItemY,
                           [&](const Frame& f) {
                               return CountPixels(f, kSelWatchX - 60, kSelWatchY - 20,
                                                  kSelWatchX + 60, kSelWatchY + 20, [](uint32_t p) {
                                                      return NearColour(p, 0x3A9A6B);
                                                  }) > 500;
                           }))
        << "no select-to-watch button; saved as " << Shot("no_button");
    Shot("screen_chosen");
    ASSERT_TRUE(ClickUntil(kSelWatchX, kSelWatchY, PageShown))
        << "no page; saved as " << Shot("no_page");
    Shot("slid_in");
    EXPECT_TRUE(LettersShown(frame)) << "no letters beside the list";
    const int unlit = LitPixels(frame);
    const std::string unlabelled = LabelPixels(frame);

    // A row pressed, moved in steps onto the middle screen item, released there.
    MoveTo(kRowX, kRowY);
    Xdo({"mousedown", "1"});
    const int steps = 12;
    for (int i = 1; i <= steps; ++i)
        MoveTo(kRowX + (kScreenX - kRowX) * i / steps, kRowY + (kScreenY - kRowY) * i / steps);
    EXPECT_TRUE(WaitForFrame([&](const Frame& f) { return LitPixels(f) > unlit + 2000; }))
        << Shot("drag_wait");
    Shot("dragging");
    Xdo({"mouseup", "1"});
    EXPECT_TRUE(terminal.WaitFor("CLOUDKEY 1 len 24", line, zel_test::kDeadlineMs, &terminalSeen))
        << terminalSeen;
    EXPECT_TRUE(WaitForFrame([&](const Frame& f) {
        return LabelPixels(f) != unlabelled && LitPixels(f) > unlit + 2000;
    })) << Shot("label_wait");
    Shot("watched");
}

}  // namespace

#endif
