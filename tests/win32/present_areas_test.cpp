// What the display is asked to present: the parts of the screen that changed, in screen
// coordinates. A window paints what was invalidated and the screen shows that anew; a window
// that moves, shows or hides changes where it was and where it is; nothing else changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "test_util.h"
#include "win32/win32.h"

using namespace win32;

namespace present_areas {

LRESULT PlainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, msg, wParam, lParam);  // paints by BeginPaint and EndPaint
}

// Rectangles as text, top to bottom and left to right: "{l,t,r,b} {l,t,r,b}".
std::string Text(std::vector<RECT> rects) {
    std::sort(rects.begin(), rects.end(), [](const RECT& a, const RECT& b) {
        return a.top != b.top ? a.top < b.top : a.left < b.left;
    });
    std::string out;
    for (const RECT& r : rects)
        out += (out.empty() ? "{" : " {") + std::to_string(r.left) + "," + std::to_string(r.top) +
               "," + std::to_string(r.right) + "," + std::to_string(r.bottom) + "}";
    return out;
}

// Keeps the areas of every present, each present's as one text.
class RecordingDisplay : public HeadlessDisplay {
public:
    void Present(const std::vector<HWND>& windows, const std::vector<RECT>& changed) override {
        HeadlessDisplay::Present(windows, changed);
        presents.push_back(Text(changed));
    }
    std::vector<std::string> presents;
};

class PresentAreas : public ::testing::Test {
protected:
    void SetUp() override {
        win32_test::RegisterTestClass(L"ZelPlainPaint", PlainProc);
        SetDisplayBackend(&display_);
        left_ = Open(WS_POPUP | WS_VISIBLE, nullptr, 100, 50, 200, 100);
        right_ = Open(WS_POPUP | WS_VISIBLE, nullptr, 1000, 600, 300, 200);
        child_ = Open(WS_CHILD | WS_VISIBLE, right_, 10, 20, 50, 40);
        PumpUntilIdle();  // the first frames
        display_.presents.clear();
    }
    void TearDown() override {
        for (HWND h : {child_, left_, right_}) DestroyWindow(h);
        PumpUntilIdle();
        SetDisplayBackend(nullptr);
    }
    HWND Open(DWORD style, HWND parent, int x, int y, int cx, int cy) {
        HWND h = CreateWindowEx(0, L"ZelPlainPaint", L"", style, x, y, cx, cy, parent, nullptr,
                                nullptr, nullptr);
        EXPECT_NE(h, nullptr);
        return h;
    }
    // Paints what is pending and answers the areas of the presents that followed, one
    // present's after the other's ("": none).
    std::string Presented() {
        PumpUntilIdle();
        std::string out;
        for (const std::string& p : display_.presents) out += (out.empty() ? "" : " | ") + p;
        display_.presents.clear();
        return out;
    }

    RecordingDisplay display_;
    HWND left_ = nullptr, right_ = nullptr, child_ = nullptr;
};

TEST_F(PresentAreas, TheFirstFrameIsTheWholeScreen) {
    HeadlessDisplay fresh;
    SetDisplayBackend(&fresh);
    PumpUntilIdle();
    ASSERT_EQ(fresh.PresentCount(), 1);
    EXPECT_EQ(Text(fresh.LastChanged()), "{0,0," + std::to_string(GetSystemMetrics(SM_CXSCREEN)) +
                                             "," + std::to_string(GetSystemMetrics(SM_CYSCREEN)) +
                                             "}");
    SetDisplayBackend(&display_);
}

TEST_F(PresentAreas, APaintShowsItsOwnPartAtItsScreenPlace) {
    const struct {
        const char* what;
        HWND* window;
        RECT invalid;
        const char* screen;
    } cases[] = {
        {"a top-level window", &left_, {10, 20, 30, 25}, "{110,70,130,75}"},
        {"a child window", &child_, {0, 0, 5, 5}, "{1010,620,1015,625}"},
        {"a part beyond the client area", &left_, {190, 90, 400, 400}, "{290,140,300,150}"},
    };
    for (const auto& c : cases) {
        InvalidateRect(*c.window, &c.invalid, FALSE);
        EXPECT_EQ(Presented(), c.screen) << c.what;
    }
    EXPECT_EQ(Presented(), "") << "nothing changed, nothing presented";
}

TEST_F(PresentAreas, FarApartChangesStayApartAndMeetingOnesJoin) {
    // Both painted before the one present that follows.
    auto paintBoth = [this](RECT inLeft, RECT inRight) {
        InvalidateRect(left_, &inLeft, FALSE);
        InvalidateRect(right_, &inRight, FALSE);
        UpdateWindow(left_);
        UpdateWindow(right_);
        return Presented();
    };
    EXPECT_EQ(paintBoth(RECT{180, 0, 200, 10}, RECT{0, 180, 40, 200}),
              "{280,50,300,60} {1000,780,1040,800}");

    // The left window's right edge touches a part of the right window moved next to it.
    SetWindowPos(right_, nullptr, 300, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    Presented();
    EXPECT_EQ(paintBoth(RECT{190, 0, 200, 10}, RECT{0, 0, 10, 10}), "{290,50,310,60}");
}

TEST_F(PresentAreas, AMoveShowsWhereTheWindowWasAndWhereItIs) {
    SetWindowPos(left_, nullptr, 600, 400, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(Presented(), "{100,50,300,150} {600,400,800,500}");
    // A window with a child brings the child's area along (here inside the window's own).
    SetWindowPos(right_, nullptr, 1100, 600, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(Presented(), "{1000,600,1400,800}");
}

TEST_F(PresentAreas, HidingAndShowingChangeTheWindowsArea) {
    ShowWindow(left_, SW_HIDE);
    EXPECT_EQ(Presented(), "{100,50,300,150}");
    RECT part{0, 0, 10, 10};
    InvalidateRect(left_, &part, FALSE);
    EXPECT_EQ(Presented(), "") << "a hidden window changes nothing on screen";
    ShowWindow(left_, SW_SHOWNA);
    UpdateWindow(left_);  // painted before the present, as a message loop does
    EXPECT_EQ(Presented(), "{100,50,300,150}");
    ShowWindow(child_, SW_HIDE);
    EXPECT_EQ(Presented(), "{1010,620,1060,660}");
}

TEST_F(PresentAreas, ManyScatteredChangesAreKeptFewAndCovered) {
    std::vector<RECT> dots;
    for (int i = 0; i < 40; ++i) {
        RECT dot{(i % 20) * 10, (i / 20) * 90, (i % 20) * 10 + 2, (i / 20) * 90 + 2};
        InvalidateRect(left_, &dot, FALSE);
        UpdateWindow(left_);  // each painted on its own
        dots.push_back(RECT{dot.left + 100, dot.top + 50, dot.right + 100, dot.bottom + 50});
    }
    PumpUntilIdle();
    const std::vector<RECT> areas = display_.LastChanged();
    EXPECT_LE(areas.size(), 16u) << Text(areas);
    for (const RECT& d : dots) {
        bool covered = false;
        for (const RECT& a : areas) {
            RECT in;
            covered = covered || (IntersectRect(&in, &d, &a) && EqualRect(&in, &d));
        }
        EXPECT_TRUE(covered) << Text({d}) << " is not in " << Text(areas);
    }
}

}  // namespace present_areas
