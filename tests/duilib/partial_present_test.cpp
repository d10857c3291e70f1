// The SDL display presents only what changed: a control that changes, a window that moves or
// hides. After each change the SDL window must show exactly what composing and uploading the
// whole screen shows (windows in z-order, a layered window's translucency, a scaled screen),
// and the pixels outside the changed parts must not have been uploaded again. Runs on SDL's
// dummy video driver: no display needed.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "duilib/SdlDisplay.h"
#include "window_support.h"

namespace partial_present {

using DuiLib::CSdlDisplay;
using duilib_test::TestWindow;

// The page below: a tip in its top right corner; the window above: a solid block that covers
// the right part of the tip, then a translucent dim over everything.
constexpr const wchar_t* kPage =
    LR"(<Window size="300,200">
  <HorizontalLayout name="root" bkcolor="#FF204060">
    <Control name="tip" float="true" pos="250,10,290,40" bkcolor="#FFC00000"/>
  </HorizontalLayout></Window>)";
constexpr const wchar_t* kBlock =
    LR"(<Window size="100,100">
  <HorizontalLayout name="root" bkcolor="#FF0000C0"/></Window>)";
constexpr const wchar_t* kDim =
    LR"(<Window size="120,80">
  <HorizontalLayout name="root" bkcolor="#FFFFFFFF"/></Window>)";

// The SDL window's pixels, row by row.
std::vector<uint32_t> Pixels(SDL_Window* window) {
    SDL_Surface* s = SDL_GetWindowSurface(window);
    std::vector<uint32_t> out;
    if (s == nullptr || s->format->BytesPerPixel != 4) return out;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) +
                                                            y * s->pitch);
        out.insert(out.end(), row, row + s->w);
    }
    return out;
}

uint32_t& PixelOf(SDL_Window* window, int x, int y) {
    SDL_Surface* s = SDL_GetWindowSurface(window);
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch)[x];
}

// Where the pixels differ: the first few places, for the failure message.
std::string Differences(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int width) {
    if (a.size() != b.size()) return "sizes differ";
    std::string out;
    int count = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] == b[i]) continue;
        if (++count <= 5)
            out += " (" + std::to_string(static_cast<int>(i) % width) + "," +
                   std::to_string(static_cast<int>(i) / width) + ")";
    }
    return count == 0 ? std::string() : std::to_string(count) + " pixels differ:" + out;
}

struct TScreen {
    int width, height;  // the console's screen; the dummy desktop is 1024 by 768
    const char* name;
};

class PartialPresent : public duilib_test::WindowTestBase,
                       public ::testing::WithParamInterface<TScreen> {
protected:
    PartialPresent() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        win32::SetScreenSize(GetParam().width, GetParam().height);
    }
    ~PartialPresent() override {
        win32::SetDisplayBackend(nullptr);
        for (auto* w : {page.get(), block.get(), dim.get()})
            if (w != nullptr && w->GetHWND() != nullptr) win32::DestroyWindow(w->GetHWND());
        win32::PumpUntilIdle();
        win32::SetScreenSize(1920, 1200);
    }

    std::unique_ptr<TestWindow> Open(const wchar_t* layout, int x, int y, int cx, int cy,
                                     win32::DWORD exStyle = 0) {
        auto w = std::make_unique<TestWindow>(layout);
        w->Create(nullptr, L"w", win32::WS_POPUP | win32::WS_VISIBLE, exStyle, x, y, cx, cy);
        return w;
    }
    // The display on SDL, the page, the block over its tip and the dim window at dimAt;
    // false when SDL cannot open its window here.
    bool Start(RECT dimAt, win32::DWORD dimExStyle) {
        display = std::make_unique<CSdlDisplay>();
        if (!display->IsOpen()) return false;
        win32::SetDisplayBackend(display.get());
        page = Open(kPage, 0, 0, 300, 200);
        block = Open(kBlock, 270, 0, 100, 100);
        dim = Open(kDim, dimAt.left, dimAt.top, dimAt.right - dimAt.left, dimAt.bottom - dimAt.top,
                   dimExStyle);
        return true;
    }
    std::vector<win32::HWND> Windows() const {
        return {page->GetHWND(), block->GetHWND(), dim->GetHWND()};
    }
    // The SDL window after the partial present must equal a whole present of the same screen.
    void ExpectSameAsWhole(const char* step) {
        SDL_Window* window = display->GetWindow();
        const std::vector<uint32_t> partial = Pixels(window);
        display->Present(Windows());
        const std::vector<uint32_t> whole = Pixels(window);
        ASSERT_FALSE(whole.empty());
        EXPECT_EQ(Differences(partial, whole, SDL_GetWindowSurface(window)->w), "")
            << "after " << step << " on the " << GetParam().name << " screen";
    }

    std::unique_ptr<CSdlDisplay> display;
    std::unique_ptr<TestWindow> page, block, dim;
};

TEST_P(PartialPresent, ShowsWhatAWholePresentShowsAfterEachChange) {
    if (!Start(RECT{150, 120, 270, 200}, win32::WS_EX_LAYERED))
        GTEST_SKIP() << "SDL has no video driver here";
    win32::SetLayeredWindowAttributes(dim->GetHWND(), 0, 128, win32::LWA_ALPHA);
    win32::PumpUntilIdle();
    ExpectSameAsWhole("the first frame");

    page->Find(L"tip")->SetBkColor(0xFF00C000);
    win32::PumpUntilIdle();
    ExpectSameAsWhole("the tip's change");

    win32::SetWindowPos(block->GetHWND(), nullptr, 40, 60, 0, 0,
                        win32::SWP_NOSIZE | win32::SWP_NOZORDER | win32::SWP_NOACTIVATE);
    win32::PumpUntilIdle();
    ExpectSameAsWhole("the block's move");

    page->Find(L"root")->SetBkColor(0xFF806040);  // the whole page, under the dim
    win32::PumpUntilIdle();
    ExpectSameAsWhole("the page's change");

    win32::ShowWindow(dim->GetHWND(), win32::SW_HIDE);
    win32::PumpUntilIdle();
    ExpectSameAsWhole("the dim hidden");
}

INSTANTIATE_TEST_SUITE_P(Screens, PartialPresent,
                         ::testing::Values(TScreen{400, 300, "unscaled"},
                                           TScreen{2048, 1536, "half-scaled"}),
                         [](const auto& info) {
                             return std::string(info.param.name) == "unscaled"
                                        ? std::string("Unscaled")
                                        : std::string("HalfScaled");
                         });

class PartialUpload : public PartialPresent {};

// Only the tip's rectangle is uploaded: a pixel scribbled into the SDL window elsewhere stays,
// while the tip shows its new colour where the block does not cover it.
TEST_P(PartialUpload, UploadsTheChangedRectangleAlone) {
    if (!Start(RECT{0, 250, 120, 290}, 0)) GTEST_SKIP() << "SDL has no video driver here";
    win32::PumpUntilIdle();
    SDL_Window* window = display->GetWindow();
    const uint32_t pageColour = PixelOf(window, 5, 150);
    PixelOf(window, 5, 150) = 0x00123456;   // far from the tip
    PixelOf(window, 249, 20) = 0x00123456;  // just left of it
    page->Find(L"tip")->SetBkColor(0xFF00C000);
    win32::PumpUntilIdle();
    EXPECT_EQ(PixelOf(window, 5, 150) & 0xFFFFFF, 0x123456u);
    EXPECT_EQ(PixelOf(window, 249, 20) & 0xFFFFFF, 0x123456u);
    EXPECT_EQ(PixelOf(window, 260, 20) & 0xFFFFFF, 0x00C000u);  // the tip
    EXPECT_EQ(PixelOf(window, 280, 20) & 0xFFFFFF, 0x0000C0u);  // the block above it
    EXPECT_NE(pageColour & 0xFFFFFF, 0x123456u);
}

INSTANTIATE_TEST_SUITE_P(Screens, PartialUpload, ::testing::Values(TScreen{400, 300, "unscaled"}),
                         [](const auto&) { return std::string("Unscaled"); });

}  // namespace partial_present
