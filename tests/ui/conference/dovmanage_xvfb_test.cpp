// The room overview on a real X server: dovmanage_demo (SDL display, half the design screen)
// shows a conference with a screen showing the dual stream, one watching another room and a
// plain one, selected with its options; the screen is saved as PNG (looked at by eye) and
// checked for the selection's frame and a running clock.
#include <gtest/gtest.h>

#include <string>

#include "tests/app/xvfb_util.h"

#if defined(ZEL_BINARY_DIR) && defined(DOVMANAGE_DEMO)

namespace {

using namespace xvfbtest;

constexpr uint32_t kSelectedFrame = 0x2E7BD6;
constexpr uint32_t kItemBack = 0x263A52;

class DovManageOnXvfb : public DemoOnXvfb {
protected:
    DovManageOnXvfb() : DemoOnXvfb("dovmanage_xvfb_") {}
    void SetUp() override { StartScreen("zel-dovmanagex", false); }
};

TEST_F(DovManageOnXvfb, ConferenceWithDualWatchingAndSelectedScreens) {
    ASSERT_NO_FATAL_FAILURE(StartDemo({DOVMANAGE_DEMO}));
    ASSERT_EQ(rects.count("screen2"), 1u);
    const Rect sel = rects["screen2"];
    const Rect plain = rects["screen0"];
    // The screens are drawn; the selected one has its frame, the others none.
    ASSERT_TRUE(WaitForFrame([&](const Frame& f) {
        return CountPixels(f, plain, [](uint32_t p) { return p == kItemBack; }) > 1000 &&
               CountPixels(f, sel, [](uint32_t p) { return p == kSelectedFrame; }) > 200;
    })) << Shot("first");
    Shot("overview");
    EXPECT_LT(CountPixels(frame, plain, [](uint32_t p) { return p == kSelectedFrame; }), 20);
    // The clock runs: its text changes within a few seconds.
    const Rect clock = rects["StcConfTime"];
    const Frame first = frame;
    EXPECT_TRUE(WaitForFrame(
        [&](const Frame& f) {
            for (int y = clock.top / 2; y < clock.bottom / 2; ++y)
                for (int x = clock.left / 2; x < clock.right / 2; ++x)
                    if (f.At(x, y) != first.At(x, y)) return true;
            return false;
        },
        zel_test::kDeadlineMs))
        << Shot("clock");
    Shot("overview_later");
}

}  // namespace

#endif
