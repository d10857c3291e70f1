// The picture-composition tab on a real X server: vidmix_demo (SDL display) shows the channel
// area of a running server composition (one, three, nine, twenty-five pictures, server layout
// 51 and the automatic composition), the style page, a channel's pop-up menu, the room picker
// with checked rooms and the compositor combo open over a terminal style's channel area. The
// screens are saved as PNG (vidmix_xvfb_*.png beside the build).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/xvfb_util.h"

#if defined(ZEL_BINARY_DIR) && defined(VIDMIX_DEMO)

namespace {

using namespace xvfbtest;

// The channel item's plate, the first channel of a style picture, the menu's plate.
constexpr uint32_t kChannelPlate = 0x1F3044;
constexpr uint32_t kStyleFirst = 0x2E7BD6;  // the selected row of the style list
constexpr uint32_t kMenuPlate = 0x22364D;
// The room picker's list.
constexpr uint32_t kPickerPlate = 0x1F3044;

struct TScreenCase {
    const char* name;
    std::vector<std::string> args;
    uint32_t colour;
    int minPixels;
    // Where the colour is counted, in design pixels (the whole screen unless a case names a
    // part).
    int left = 0, top = 0, right = 1920, bottom = 1200;
};

class VidMixOnXvfb : public DemoOnXvfb, public ::testing::WithParamInterface<TScreenCase> {
protected:
    VidMixOnXvfb() : DemoOnXvfb("vidmix_xvfb_") {}
};

TEST_P(VidMixOnXvfb, TheTabIsDrawn) {
    const TScreenCase& c = GetParam();
    StartScreen(std::string("zel-vidmix-") + c.name, false);
    std::vector<std::string> argv{VIDMIX_DEMO};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    ASSERT_NO_FATAL_FAILURE(StartDemo(argv));
    const uint32_t colour = c.colour;
    const bool shown = WaitForFrame([&](const Frame& f) {
        return CountPixels(f, c.left, c.top, c.right, c.bottom,
                           [colour](uint32_t p) { return p == colour; }) > c.minPixels;
    });
    const std::string shot = Shot(c.name);
    ASSERT_TRUE(shown) << c.name << " is not on the screen; saved as " << shot;
}

INSTANTIATE_TEST_SUITE_P(
    Screens, VidMixOnXvfb,
    ::testing::Values(TScreenCase{"one", {"layout", "1"}, kChannelPlate, 100000},
                      TScreenCase{"three", {"layout", "4"}, kChannelPlate, 100000},
                      TScreenCase{"nine", {"layout", "8"}, kChannelPlate, 100000},
                      TScreenCase{"twentyfive", {"layout", "27"}, kChannelPlate, 100000},
                      TScreenCase{"layout51", {"layout", "51"}, kChannelPlate, 100000},
                      TScreenCase{"auto", {"auto"}, kChannelPlate, 100000},
                      // The chosen first row ("自动") whole at the top of the style list, not
                      // the style button of the same blue.
                      TScreenCase{"style", {"style"}, kStyleFirst, 15000, 600, 356, 1500, 440},
                      TScreenCase{"menu", {"menu"}, kMenuPlate, 5000},
                      TScreenCase{"picker", {"picker"}, kPickerPlate, 100000},
                      TScreenCase{"combo", {"combo"}, kChannelPlate, 100000}),
    [](const ::testing::TestParamInfo<TScreenCase>& info) { return std::string(info.param.name); });

}  // namespace

#endif
