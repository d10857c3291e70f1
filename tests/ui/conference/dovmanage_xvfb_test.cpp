// The room overview on a real X server: dovmanage_demo (SDL display, half the design screen)
// shows a conference with a screen showing the dual stream, one watching another room and a
// plain one, selected with its options; the screen is saved as PNG (looked at by eye) and
// checked for the selection's frame and a running clock.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "tests/app/xvfb_util.h"

#if defined(ZEL_BINARY_DIR) && defined(DOVMANAGE_DEMO)

namespace {

using namespace xvfbtest;

constexpr uint32_t kSelectedFrame = 0x2E7BD6;
constexpr uint32_t kItemBack = 0x263A52;

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

int Count(const Frame& f, const Rect& r, const std::function<bool(uint32_t)>& pass) {
    return CountPixels(f, r.left, r.top, r.right, r.bottom, pass);
}

class DovManageOnXvfb : public XvfbScreenTest {
protected:
    DovManageOnXvfb() : XvfbScreenTest("dovmanage_xvfb_") {}
    void SetUp() override { StartScreen("zel-dovmanagex", false); }
    void TearDown() override {
        demo.Stop();
        XvfbScreenTest::TearDown();
    }

    Child demo;
    std::map<std::string, Rect> rects;
};

TEST_F(DovManageOnXvfb, ConferenceWithDualWatchingAndSelectedScreens) {
    ASSERT_TRUE(demo.Start({DOVMANAGE_DEMO}, {display}));
    std::string line;
    while (demo.ReadLine(line, zel_test::kDeadlineMs) && line != "READY") {
        std::istringstream in(line);
        std::string word, name;
        Rect r;
        if (in >> word >> name >> r.left >> r.top >> r.right >> r.bottom && word == "RECT")
            rects[name] = r;
    }
    ASSERT_EQ(line, "READY") << demo.Output();
    ASSERT_EQ(rects.count("screen2"), 1u);
    const Rect sel = rects["screen2"];
    const Rect plain = rects["screen0"];
    // The screens are drawn; the selected one has its frame, the others none.
    ASSERT_TRUE(WaitForFrame([&](const Frame& f) {
        return Count(f, plain, [](uint32_t p) { return p == kItemBack; }) > 1000 &&
               Count(f, sel, [](uint32_t p) { return p == kSelectedFrame; }) > 200;
    })) << Shot("first");
    Shot("overview");
    EXPECT_LT(Count(frame, plain, [](uint32_t p) { return p == kSelectedFrame; }), 20);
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
