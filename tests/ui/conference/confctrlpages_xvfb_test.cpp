// The conference control panel's dual-stream and recording tabs and the conference password
// prompt on a real X server: confctrl_demo (SDL display) opens the panel of a server conference
// the room chairs and brings up the tab (or the prompt). The screens are saved as PNG beside the
// build (confctrlpages_xvfb_dual.png, _video.png, _password.png).
#include <gtest/gtest.h>

#include <string>

#include "tests/app/xvfb_util.h"

#if defined(ZEL_BINARY_DIR) && defined(CONFCTRL_DEMO)

namespace {

using namespace xvfbtest;

class ConfCtrlPagesOnXvfb : public DemoOnXvfb {
protected:
    ConfCtrlPagesOnXvfb() : DemoOnXvfb("confctrlpages_xvfb_") {}
    void SetUp() override { StartScreen("zel-confpagesx", false); }
    // Starts the demo on the run's tab and waits until the panel is in.
    void Run(const char* tab) {
        ASSERT_NO_FATAL_FAILURE(StartDemo({CONFCTRL_DEMO, "multipoint", tab}));
    }
    static auto Is(uint32_t colour) {
        return [colour](uint32_t p) { return p == colour; };
    }
};

// The five inputs in a row, the current one (the third) green with its button blue.
TEST_F(ConfCtrlPagesOnXvfb, DualTabShowsTheInputs) {
    ASSERT_NO_FATAL_FAILURE(Run("dual"));
    constexpr uint32_t kRowSelected = 0x3A9A6B;  // res/roomctrl/VedioSource_select.png
    constexpr uint32_t kRowNormal = 0x3A4B5D;    // res/roomctrl/VedioSource_normal.png
    const bool shown = WaitForFrame([&](const Frame& f) {
        return CountPixels(f, 0, 300, 1920, 1200, Is(kRowSelected)) > 300 * 150 / 4 &&
               CountPixels(f, 0, 300, 1920, 1200, Is(kRowNormal)) > 4 * 300 * 150 / 4;
    });
    const std::string shot = Shot("dual");
    ASSERT_TRUE(shown) << "the input rows are not on the screen; saved as " << shot;
}

// A running recording: the picture with its red dot, the elapsed time shown.
TEST_F(ConfCtrlPagesOnXvfb, RecordingTabShowsTheRunningRecording) {
    ASSERT_NO_FATAL_FAILURE(Run("video"));
    constexpr uint32_t kRecDot = 0xE03A3A;  // res/confctrl/confvideostart.png
    const bool shown = WaitForFrame([&](const Frame& f) {
        // The time's glyphs in (near) white beside the picture.
        const auto bright = [](uint32_t p) {
            return (p >> 16 & 0xFF) > 0xE0 && (p >> 8 & 0xFF) > 0xE0 && (p & 0xFF) > 0xE0;
        };
        return CountPixels(f, 0, 175, 400, 500, Is(kRecDot)) > 100 &&
               CountPixels(f, 200, 270, 340, 330, bright) > 20;
    });
    const std::string shot = Shot("video");
    ASSERT_TRUE(shown) << "the recording is not on the screen; saved as " << shot;
}

// The prompt over the panel, its border and its wrong-password line.
TEST_F(ConfCtrlPagesOnXvfb, PasswordPromptShowsTheErrorLine) {
    ASSERT_NO_FATAL_FAILURE(Run("password"));
    constexpr uint32_t kBorder = 0x6F93BA;
    constexpr uint32_t kError = 0xE05A5A;
    const bool shown = WaitForFrame([&](const Frame& f) {
        return CountPixels(f, 0, 0, 1920, 1200, Is(kBorder)) > 500 &&
               CountPixels(f, 0, 0, 1920, 1200, Is(kError)) > 20;
    });
    const std::string shot = Shot("password");
    ASSERT_TRUE(shown) << "the prompt is not on the screen; saved as " << shot;
}

}  // namespace

#endif
