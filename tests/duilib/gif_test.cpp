// The animated image: frame delays on the virtual clock, hiding and showing, loading again,
// compositing of partial frames and files that do not decode.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "duilib/GifUI.h"
#include "duilib/SystemControls.h"
#include "kit2_support.h"
#include "pixel_support.h"
#include "win32/clock.h"
#include "win32/pump.h"

using namespace DuiLib;
using duilib_test::NearColour;
using duilib_test::SurfacePixel;
using duilib_test::TestWindow;

namespace {

// Colours are 0xAARRGGBB, so yellow is opaque with red and green full.
constexpr uint32_t kYellow = 0xFFFFFF00;
constexpr uint32_t kBlue = 0xFF0000FF;
constexpr uint32_t kRed = 0xFFFF0000;

// Runs the tests on a virtual clock, so time passes for the frames just when a test moves it
// through After. The window opened last is in win, which does not own it: the base's windows list
// does.
class GifTest : public duilib_test::ControlsTestBase {
protected:
    // The control types are registered before a layout naming "Gif" is built, and the clock is in
    // place before a window can arm a timer.
    GifTest() {
        RegisterSystemControls();
        win32::SetClock(&clock);
    }
    // This runs before the base's destructor and before clock is destroyed. The windows therefore
    // go while the virtual clock still exists, and the clock is uninstalled last, so that no
    // pointer to the dead member stays behind.
    ~GifTest() override {
        for (auto& win : windows)
            if (win32::IsWindow(win->GetHWND())) win32::DestroyWindow(win->GetHWND());
        // Leaves the base's destructor an empty list.
        windows.clear();
        win32::SetClock(nullptr);
    }
    // A window showing the file in a 40 by 40 "Gif" at the top-left.
    CGifUI* Show(const wchar_t* file) {
        // The file name goes into the XML attribute unescaped, so it must hold no quotes or markup
        // characters.
        std::wstring layout = std::wstring(
                                  L"<Window size=\"100,100\"><HorizontalLayout><Gif "
                                  L"name=\"gif\" width=\"40\" height=\"40\" gif=\"") +
                              file + L"\"/><Control/></HorizontalLayout></Window>";
        // A second call in one test replaces win, while the earlier window stays open until the
        // fixture ends.
        win = Open(layout, 100, 100);
        return static_cast<CGifUI*>(win->Find(L"gif"));
    }
    uint32_t Pixel(int x, int y) { return SurfacePixel(win->pm, x, y); }
    // The frame shown after the clock moved on by ms.
    UINT After(CGifUI* gif, uint64_t ms) {
        // Steps add up from call to call: 99 and then 1 reach 100 ms. The animator is used
        // unchecked, so a test asserts it is not null first.
        win32::AdvanceAndPump(clock, ms);
        return gif->GetAnimator()->GetCurrentFrame();
    }

    win32::VirtualClock clock;
    TestWindow* win = nullptr;
};

// Each change is bracketed by a step of 99 ms, which must keep the frame, and one of 1 ms, which
// must turn it.
TEST_F(GifTest, FramesChangeAtTheirDelaysNeverFasterThan100Ms) {
    CGifUI* gif = Show(L"delays.gif");
    ASSERT_NE(gif->GetAnimator(), nullptr);
    ASSERT_EQ(gif->GetAnimator()->GetFrameCount(), 3u);
    EXPECT_TRUE(NearColour(Pixel(20, 20), kYellow)) << std::hex << Pixel(20, 20);
    // Delays 2, 5 and 0 hundredths all play for 100 ms; after the last frame, frame 0.
    EXPECT_EQ(After(gif, 99), 0u);
    EXPECT_EQ(After(gif, 1), 1u);
    EXPECT_TRUE(NearColour(Pixel(20, 20), kBlue));
    EXPECT_EQ(After(gif, 99), 1u);
    EXPECT_EQ(After(gif, 1), 2u);
    EXPECT_TRUE(NearColour(Pixel(20, 20), kRed));
    EXPECT_EQ(After(gif, 100), 0u);
    EXPECT_TRUE(NearColour(Pixel(20, 20), kYellow));
    EXPECT_EQ(After(gif, 100), 1u);
}

TEST_F(GifTest, DelaysOf15HundredthsPlayFor150Ms) {
    CGifUI* gif = Show(L"slow.gif");
    ASSERT_NE(gif->GetAnimator(), nullptr);
    EXPECT_EQ(gif->GetAnimator()->GetFrameDelay(0), 150);
    // The file has two frames, as the return to frame 0 below shows, so index 2 is past the end
    // and gives 0.
    EXPECT_EQ(gif->GetAnimator()->GetFrameDelay(2), 0);
    EXPECT_EQ(After(gif, 149), 0u);
    EXPECT_EQ(After(gif, 1), 1u);
    EXPECT_EQ(After(gif, 149), 1u);
    EXPECT_EQ(After(gif, 1), 0u);
}

TEST_F(GifTest, HidingStopsTheTicksAndShowingResumesFromTheCurrentFrame) {
    CGifUI* gif = Show(L"delays.gif");
    ASSERT_NE(gif->GetAnimator(), nullptr);
    EXPECT_EQ(After(gif, 100), 1u);
    gif->SetVisible(false);
    // Ten delays pass while hidden. Had the frames run on, (1 + 10) % 3 would show frame 2, so
    // staying at 1 proves the stop.
    EXPECT_EQ(After(gif, 1000), 1u);
    gif->SetVisible(true);
    // After showing, the current frame gets its full 100 ms again.
    EXPECT_EQ(After(gif, 99), 1u);
    EXPECT_EQ(After(gif, 1), 2u);
}

TEST_F(GifTest, OnlyTheHeldBufferItselfKeepsTheAnimator) {
    CGifUI* gif = Show(L"delays.gif");
    CGifAnimator* first = gif->GetAnimator();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(After(gif, 100), 1u);
    // Passing the control's own buffer is recognised by its address, so the animator and its frame
    // survive.
    gif->SetGif(gif->GetGifBuffer());
    EXPECT_EQ(gif->GetAnimator(), first);
    EXPECT_EQ(first->GetCurrentFrame(), 1u);
    // The copy has equal text at another address, which counts as a new load.
    std::wstring same = gif->GetGif();
    gif->SetGif(same.c_str());
    ASSERT_NE(gif->GetAnimator(), nullptr);
    // The frame is checked and not the pointer, since a new animator could be allocated where the
    // old one was.
    EXPECT_EQ(gif->GetAnimator()->GetCurrentFrame(), 0u);  // loaded again
    // Null leaves the stored name as it was.
    gif->SetGif(nullptr);
    EXPECT_EQ(gif->GetGif(), same);
}

TEST_F(GifTest, PartialTransparentFrameIsDrawnOverThePreviousOne) {
    CGifUI* gif = Show(L"partial.gif");
    ASSERT_NE(gif->GetAnimator(), nullptr);
    EXPECT_EQ(After(gif, 100), 1u);
    // 4 pixels wide stretched to 40: columns of 10 pixels.
    EXPECT_TRUE(NearColour(Pixel(4, 20), kYellow)) << std::hex << Pixel(4, 20);
    EXPECT_TRUE(NearColour(Pixel(14, 20), kYellow)) << std::hex << Pixel(14, 20);
    // x = 25 falls in source column 25 / 10 = 2, the first one that frame 1 paints blue; columns 0
    // and 1 keep the yellow.
    EXPECT_TRUE(NearColour(Pixel(25, 20), kBlue)) << std::hex << Pixel(25, 20);
    EXPECT_TRUE(NearColour(Pixel(35, 20), kBlue)) << std::hex << Pixel(35, 20);
}

TEST_F(GifTest, MissingTruncatedOrStillFilesArmNoTimer) {
    std::string dir = ::testing::TempDir();
    std::ifstream in(std::string(ZEL_SOURCE_DIR) + "/tests/duilib/data/delays.gif",
                     std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The process id keeps test runs in parallel from sharing the file.
    std::string cut = dir + "gif_test_truncated_" + std::to_string(getpid()) + ".gif";
    // The GIF header and screen descriptor take 13 bytes, so 7 more remain. The temporary stream
    // closes at the end of the statement, so the file is complete before it is loaded.
    std::ofstream(cut, std::ios::binary) << bytes.substr(0, 20);
    std::wstring wcut(cut.begin(), cut.end());
    for (std::wstring file : {std::wstring(L"no_such.gif"), wcut, std::wstring(L"corner.png")}) {
        SCOPED_TRACE(std::string(file.begin(), file.end()));
        CGifUI* gif = Show(file.c_str());
        bool still = file == L"corner.png";
        // A still picture gets an animator too; it just has nothing to time.
        EXPECT_EQ(gif->GetAnimator() != nullptr, still);
        if (!still) {
            // x = 60 lies in the plain control beside the 40-pixel image, so equal colours mean
            // the failed file painted nothing.
            uint32_t bk = SurfacePixel(win->pm, 60, 20);
            EXPECT_EQ(Pixel(20, 20), bk);
        }
        // Showing is what restarts a running animation, so it must arm nothing here either.
        gif->SetVisible(false);
        gif->SetVisible(true);
        int timers = 0;
        win->onMessage = [&](UINT m, WPARAM, LPARAM, LRESULT&) {
            if (m == win32::WM_TIMER) ++timers;
            return false;
        };
        // At 100 ms a frame, a wrongly armed timer would tick about ten times in this span.
        win32::AdvanceAndPump(clock, 1000);
        EXPECT_EQ(timers, 0);
    }
    std::remove(cut.c_str());
}

}  // namespace
