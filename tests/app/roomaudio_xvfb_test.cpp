// The room's sound and pictures on a real X server (Xvfb, the console with the SDL backend, the
// simulated terminal on 127.0.59.20, xdotool's clicks), after the automatic login: the room
// button opens the room window; the loudspeaker tab shows its slider, the microphone tab the
// terminal's desktop microphones in two rows, the main video tab the terminal's five projection
// inputs, and the camera tab the panoramic camera page with its preset panel. Each screen is
// saved as PNG beside the build (roomaudio_xvfb_*.png). Skipped, with the reason, where Xvfb or
// xdotool cannot run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/app/xvfb_util.h"
#include "tests/common/console_screen.h"

#ifdef ZEL_BINARY_DIR

namespace roomaudio_xvfb {

using namespace xvfbtest;
using namespace console_screen;

// Design places (skin/roomctrl.xml and roomctrl/*.xml under the title bar).
constexpr int kCameraTabX = 176 + 65;
constexpr int kSpeakerTabX = 322 + 65;
constexpr int kMicTabX = 458 + 65;
constexpr int kMainVideoTabX = 594 + 65;

bool White(uint32_t p) {
    return ((p >> 16) & 0xFF) > 220 && ((p >> 8) & 0xFF) > 220 && (p & 0xFF) > 220;
}
bool Near(uint32_t p, uint32_t colour) {
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((p >> shift) & 0xFF) -
                     static_cast<int>((colour >> shift) & 0xFF)) > 12)
            return false;
    return true;
}

bool RoomShown(const Frame& f) {
    return CountPixels(f, 20, 95, 1400, 165, [](uint32_t p) { return Near(p, 0x22364D); }) > 5000;
}
// The loudspeaker's slider bar (page inset 60,40; its label, then the bar).
bool SliderShown(const Frame& f) {
    return CountPixels(f, 100, kRoomPageTop + 40 + 110, 1300, kRoomPageTop + 40 + 130,
                       [](uint32_t p) { return Near(p, 0x22364D) || Near(p, 0x2E7BD6); }) > 500 * 8;
}
// The desktop microphones' first row: three grey microphone buttons.
bool MicsShown(const Frame& f) {
    return CountPixels(f, 100, kRoomPageTop + 380, 740, kRoomPageTop + 560,
                       [](uint32_t p) { return Near(p, 0x5A6B7D); }) > 3 * 400;
}
// The projection list's rows with their names in white.
bool InputsShown(const Frame& f) {
    return CountPixels(f, 140, kRoomPageTop + 470, 900, kRoomPageTop + 470 + 350, White) > 150;
}
// The panoramic camera's fourth row of buttons (blue): the document camera's controls end with
// their third row, whose blue buttons match the panoramic camera's second and third rows.
bool PanCamShown(const Frame& f) {
    return CountPixels(f, 40, kRoomPageTop + 360, 900, kRoomPageTop + 430,
                       [](uint32_t p) { return Near(p, 0x2E5A8A); }) > 2000;
}
// The preset panel's dark cover with its rows.
bool PresetsShown(const Frame& f) {
    return CountPixels(f, 180, kRoomPageTop + 162, 1800, kRoomPageTop + 500,
                       [](uint32_t p) { return Near(p, 0x22364D); }) > 20000;
}

// The preset panel's first row with the terminal's snapshots (grey pictures) in place of the
// dark empty frames.
bool ThumbnailsShown(const Frame& f) {
    return PresetsShown(f) &&
           CountPixels(f, 190, kRoomPageTop + 172, 710, kRoomPageTop + 400, [](uint32_t p) {
               const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
               return r > 90 && std::abs(r - g) < 12 && std::abs(r - b) < 12;
           }) > 20000;
}

class RoomAudioOnXvfb : public ConsoleOnXvfb {
protected:
    RoomAudioOnXvfb() : ConsoleOnXvfb("127.0.59.20", "roomaudio_xvfb_") {}
    // The terminal's FTP service open and its cameras on from the start, so that the console
    // fetches the presets' snapshots when the cameras are reported.
    void SetUp() override {
        const std::string script = std::string(ZEL_BINARY_DIR) + "/roomaudio_xvfb.knobs";
        std::ofstream(script) << "diag-ftp open\npancam-open 1\n";
        terminalExtraArgs = {"--script", script};
        ConsoleOnXvfb::SetUp();
    }
    // Waits until the screen stops changing (a page slides in for a while).
    bool Settled() {
        std::vector<uint32_t> last;
        int same = 0;
        return WaitForFrame(
            [&](const Frame& f) {
                std::vector<uint32_t> now;
                for (int y = 0; y < f.height; y += 3)
                    for (int x = 0; x < f.width; x += 3) now.push_back(f.At(x, y));
                same = now == last ? same + 1 : 0;
                last = std::move(now);
                return same >= 10;
            },
            zel_test::kDeadlineMs);
    }
};

TEST_F(RoomAudioOnXvfb, TheAudioVideoAndCameraTabsShowTheTerminalsRoom) {
    Child console;
    ASSERT_NO_FATAL_FAILURE(StartLoggedInToMenu(console));
    ASSERT_TRUE(ClickTo(kRoomCtrlX, kMenuRowY, RoomShown, "room", "no room window"));

    EXPECT_TRUE(ClickTo(kSpeakerTabX, kRoomTabsY, SliderShown, "speaker", "no loudspeaker slider"));
    Settled();
    Shot("speaker");
    EXPECT_TRUE(ClickTo(kMicTabX, kRoomTabsY, MicsShown, "mic", "no desktop microphones"));
    Settled();
    Shot("mic");
    EXPECT_TRUE(
        ClickTo(kMainVideoTabX, kRoomTabsY, InputsShown, "mainvideo", "no projection inputs"));
    Settled();
    Shot("mainvideo");
    // The camera tab: the document cameras first. The option shown offers the other view, so
    // once the document camera's view is chosen (and its option hidden) the panoramic option
    // stands in the first place; before the terminal's report both stand there, and a tap on
    // the first chooses the document camera and brings the panoramic option to its place.
    EXPECT_TRUE(
        ClickUntil(kCameraTabX, kRoomTabsY, [](const Frame& f) { return !InputsShown(f); }));
    EXPECT_TRUE(
        ClickTo(40 + 110, kRoomPageTop + 35, PanCamShown, "pancam", "no panoramic camera page"));
    Settled();
    Shot("pancam");
    // The preset button opens the panel (a second tap would close it); the snapshots come over
    // FTP afterwards.
    EXPECT_TRUE(ClickTo(140, kRoomPageTop + 70 + 20 + 3 * 90 + 35, PresetsShown, "presets",
                        "no preset panel"));
    EXPECT_TRUE(WaitForFrame(ThumbnailsShown))
        << "no snapshots in the preset panel; saved as " << Shot("presets");
    Settled();
    Shot("presets");
    console.Stop();
}

}  // namespace roomaudio_xvfb

#endif  // ZEL_BINARY_DIR
