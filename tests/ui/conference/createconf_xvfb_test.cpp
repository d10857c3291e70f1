// The create-conference page on a real X server: createconf_demo (SDL display) shows the form
// with the template picker open, the member view and the settings view. The screens are saved
// as PNG (createconf_xvfb_*.png beside the build) and checked for the picker's panel at the
// right edge, the rows of the member view, and the settings view's password edit.
#include <gtest/gtest.h>

#include <string>

#include "tests/app/xvfb_util.h"

#if defined(ZEL_BINARY_DIR) && defined(CREATECONF_DEMO)

namespace {

using namespace xvfbtest;

constexpr uint32_t kCreateconfXvfbPanel = 0x22364D;    // the picker's panel, the edits' background
constexpr uint32_t kCreateconfXvfbRowBack = 0x24364C;  // a row of the member view

class CreateConfOnXvfb : public DemoOnXvfb {
protected:
    CreateConfOnXvfb() : DemoOnXvfb("createconf_xvfb_") {}
    void SetUp() override { StartScreen("zel-createconfx", false); }
    void Run(const std::string& view) {
        ASSERT_NO_FATAL_FAILURE(StartDemo({CREATECONF_DEMO, "--view=" + view}));
    }
};

TEST_F(CreateConfOnXvfb, ThePickerStandsAtTheRightEdgeOverTheForm) {
    ASSERT_NO_FATAL_FAILURE(Run("picker"));
    // The panel fills the right 640 pixels below the title bar; the form's left part keeps
    // the page's darker background.
    const bool shown = WaitForFrame([](const Frame& f) {
        return CountPixels(f, 1290, 700, 1910, 1100,
                           [](uint32_t p) { return p == kCreateconfXvfbPanel; }) >
                   620 * 400 / 4 * 8 / 10 &&
               CountPixels(f, 20, 600, 200, 1100,
                           [](uint32_t p) { return p == kCreateconfXvfbPanel; }) == 0;
    });
    const std::string shot = Shot("picker");
    EXPECT_TRUE(shown) << "the picker is not on the screen; saved as " << shot;
}

TEST_F(CreateConfOnXvfb, TheMemberViewListsTheRooms) {
    ASSERT_NO_FATAL_FAILURE(Run("members"));
    // Six rows of 72 pixels below the search line.
    const int listTop = 79 + 30 + 64 + 20;
    const bool shown = WaitForFrame([&](const Frame& f) {
        return CountPixels(f, 100, listTop, 1800, listTop + 6 * 72, [](uint32_t p) {
                   return p == kCreateconfXvfbRowBack;
               }) > 1700 * 6 * 72 / 4 / 2;
    });
    const std::string shot = Shot("members");
    EXPECT_TRUE(shown) << "the rooms are not on the screen; saved as " << shot;
}

TEST_F(CreateConfOnXvfb, TheSettingsViewMasksThePassword) {
    ASSERT_NO_FATAL_FAILURE(Run("settings"));
    // The password edit (second line of the view) holds white mask characters.
    const int top = 79 + 60 + 64 + 28;
    const bool shown = WaitForFrame([&](const Frame& f) {
        return CountPixels(f, 480, top, 980, top + 64,
                           [](uint32_t p) { return p == kCreateconfXvfbPanel; }) >
                   500 * 64 / 4 / 2 &&
               CountPixels(f, 480, top, 980, top + 64, [](uint32_t p) { return p == 0xFFFFFF; }) >
                   10;
    });
    const std::string shot = Shot("settings");
    EXPECT_TRUE(shown) << "the settings view is not on the screen; saved as " << shot;
}

}  // namespace

#endif
