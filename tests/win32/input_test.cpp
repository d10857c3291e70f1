/*
 * Injects mouse and keyboard input and checks which window gets which message, and at which
 * coordinates. The fixture opens two overlapping popups and a child, and InputProc appends mouse
 * messages to the vector behind g_events, which the tests compare. Injected input is queued, so a
 * test has to pump before it looks at the events. Time comes from a virtual clock, so the double
 * click cases do not depend on how fast the test runs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_util.h"
#include "win32/win32.h"

using namespace win32;

namespace {

struct Event {
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    int x;
    int y;
    bool operator==(const Event& o) const {
        return hwnd == o.hwnd && msg == o.msg && wParam == o.wParam && x == o.x && y == o.y;
    }
};
// Points into the running fixture between SetUp and TearDown; while it is null InputProc records
// nothing.
std::vector<Event>* g_events = nullptr;
// Windows listed here answer WM_NCHITTEST with HTCAPTION in their top 20 pixels.
HWND g_captioned = nullptr;

LRESULT InputProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // WM_NCHITTEST carries screen coordinates, so the point is converted first. With the window's
    // top at 100, screen y 105 becomes 5 and hits the caption, while 250 becomes 150 and is left
    // to DefWindowProc.
    if (msg == WM_NCHITTEST && hwnd == g_captioned) {
        POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ScreenToClient(hwnd, &pt);
        if (pt.y < 20) return HTCAPTION;
    }
    // WM_MOUSELEAVE lies outside the WM_MOUSEFIRST to WM_MOUSELAST range and needs its own test.
    // Keys are not recorded; the key test reads them from the queue.
    if (g_events != nullptr &&
        ((msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) || msg == WM_MOUSELEAVE ||
         (msg >= WM_NCMOUSEMOVE && msg <= WM_NCMBUTTONDBLCLK))) {
        g_events->push_back(Event{hwnd, msg, wParam, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetClock(&clock_);
        g_events = &events_;
        // Without CS_DBLCLKS the second press of a double click would arrive as a plain
        // WM_LBUTTONDOWN.
        win32_test::RegisterTestClass(L"ZelInput", InputProc, CS_DBLCLKS, 0);
        // back: 0..400 x 0..400; front: 100..300 x 100..300 with a child at (10,10)-(60,60).
        back_ = Make(WS_POPUP | WS_VISIBLE, 0, 0, 400, 400, nullptr);
        front_ = Make(WS_POPUP | WS_VISIBLE, 100, 100, 200, 200, nullptr);
        child_ = Make(WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, front_);
        // Whatever creating and showing the windows queued is handled here and then dropped, so
        // each test starts with an empty list.
        PumpUntilIdle();
        events_.clear();
    }
    void TearDown() override {
        // The child goes first, because destroying front_ would destroy it too and leave child_ a
        // dead handle.
        for (HWND h : {child_, front_, back_}) DestroyWindow(h);
        PumpUntilIdle();
        // Cleared after the last pump, since events_ ends with the fixture.
        g_events = nullptr;
        g_captioned = nullptr;
        SetClock(nullptr);
    }
    HWND Make(DWORD style, int x, int y, int w, int h, HWND parent, DWORD exStyle = 0) {
        return CreateWindowEx(exStyle, L"ZelInput", L"", style, x, y, w, h, parent, nullptr,
                              nullptr, nullptr);
    }
    // Returns everything recorded since the list was last emptied, not just this click, and leaves
    // events_ empty for the next one.
    std::vector<Event> Click(POINT pt) {
        InjectMouse(WM_LBUTTONDOWN, pt);
        InjectMouse(WM_LBUTTONUP, pt);
        PumpUntilIdle();
        std::vector<Event> out;
        out.swap(events_);
        return out;
    }

    VirtualClock clock_;
    std::vector<Event> events_;
    HWND back_ = nullptr, front_ = nullptr, child_ = nullptr;
};

TEST_F(InputTest, WindowFromPointFollowsZOrderAndSkipsHiddenDisabledTransparent) {
    struct Case {
        const char* what;
        POINT pt;
        HWND expected;
    };
    const Case before[] = {
        {"child", {115, 115}, child_},
        {"front client", {250, 250}, front_},
        {"back", {50, 50}, back_},
        {"nothing", {500, 500}, nullptr},
    };
    for (const Case& c : before) EXPECT_EQ(WindowFromPoint(c.pt), c.expected) << c.what;

    // Each change is undone before the next, so every check sees one cause at a time.
    EnableWindow(child_, FALSE);
    EXPECT_EQ(WindowFromPoint(POINT{115, 115}), front_);  // a disabled child yields its parent
    EnableWindow(child_, TRUE);
    ShowWindow(child_, SW_HIDE);
    EXPECT_EQ(WindowFromPoint(POINT{115, 115}), front_);
    ShowWindow(child_, SW_SHOWNA);
    SetWindowLong(front_, GWL_EXSTYLE, WS_EX_TRANSPARENT);
    EXPECT_EQ(WindowFromPoint(POINT{250, 250}), back_);
    SetWindowLong(front_, GWL_EXSTYLE, 0);
    // The zeros are ignored because of SWP_NOMOVE and SWP_NOSIZE; just the Z order changes. Both
    // popups cover (250,250), so the answer shows which one is on top.
    SetWindowPos(back_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(WindowFromPoint(POINT{250, 250}), back_);
}

TEST_F(InputTest, ClicksArriveInClientCoordinatesOfTheWindowUnderThePoint) {
    std::vector<Event> got = Click(POINT{120, 130});
    ASSERT_EQ(got.size(), 2u);
    // The child's client origin on the screen is (110,110), front_ at 100 plus its own 10, so
    // (120,130) becomes (10,20). MK_LBUTTON is set on the press and already gone on the release.
    EXPECT_EQ(got[0], (Event{child_, WM_LBUTTONDOWN, MK_LBUTTON, 10, 20}));
    EXPECT_EQ(got[1], (Event{child_, WM_LBUTTONUP, 0, 10, 20}));
}

TEST_F(InputTest, CaptureTakesTheMouseWherePointIs) {
    SetCapture(child_);
    InjectMouse(WM_MOUSEMOVE, POINT{5, 5});
    PumpUntilIdle();
    ASSERT_EQ(events_.size(), 1u);
    // 5 - 110 = -105. The halves of lParam have to be read as signed numbers; unsigned they would
    // give 65431.
    EXPECT_EQ(events_[0], (Event{child_, WM_MOUSEMOVE, 0, -105, -105}));
    ReleaseCapture();
}

TEST_F(InputTest, ClickActivatesItsTopLevelWindow) {
    SetForegroundWindow(front_);
    EXPECT_EQ(GetForegroundWindow(), front_);
    Click(POINT{50, 50});
    EXPECT_EQ(GetForegroundWindow(), back_);
    EXPECT_EQ(WindowFromPoint(POINT{250, 250}), back_);  // and came to the top
    // A window that never activates keeps the active window where it was.
    HWND tool =
        Make(WS_POPUP | WS_VISIBLE, 500, 500, 50, 50, nullptr, WS_EX_NOACTIVATE | WS_EX_TOPMOST);
    // Set after the tool window is created, so the result depends on the click alone and not on
    // what creation did.
    SetForegroundWindow(back_);
    Click(POINT{510, 510});
    EXPECT_EQ(GetForegroundWindow(), back_);
    DestroyWindow(tool);
}

TEST_F(InputTest, DisabledTopLevelWindowSwallowsInput) {
    EnableWindow(front_, FALSE);
    // The point lies inside back_ as well, so the empty list shows that the click does not fall
    // through to the window behind. A disabled child differs: it yields to its parent.
    EXPECT_FALSE(InjectMouse(WM_LBUTTONDOWN, POINT{250, 250}));
    InjectMouse(WM_LBUTTONUP, POINT{250, 250});
    PumpUntilIdle();
    EXPECT_TRUE(events_.empty());
    EnableWindow(front_, TRUE);
}

TEST_F(InputTest, StaticChildLetsClicksThroughToItsParent) {
    // On the screen the label covers (200,200) to (250,250), so the click at (210,210) is inside
    // it, and front_ sees it at 210 - 100 = 110.
    HWND label = CreateWindowEx(0, L"Static", L"label", WS_CHILD | WS_VISIBLE, 100, 100, 50, 50,
                                front_, nullptr, nullptr, nullptr);
    std::vector<Event> got = Click(POINT{210, 210});
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got[0].hwnd, front_);
    EXPECT_EQ(got[0].x, 110);
    DestroyWindow(label);
}

TEST_F(InputTest, DoubleClickWithinTimeAndDistance) {
    struct Case {
        uint64_t gapMs;
        int dx;
        UINT second;
    };
    // Each row breaks at most one limit: 600 ms is too late and 10 pixels is too far, and in both
    // cases the second press counts as a new first one.
    const Case cases[] = {
        {100, 0, WM_LBUTTONDBLCLK},
        {100, 1, WM_LBUTTONDBLCLK},
        {600, 0, WM_LBUTTONDOWN},
        {100, 10, WM_LBUTTONDOWN},
    };
    for (const Case& c : cases) {
        clock_.Advance(1000);  // forget earlier clicks
        Click(POINT{250, 250});
        clock_.Advance(c.gapMs);
        std::vector<Event> got = Click(POINT{250 + c.dx, 250});
        ASSERT_FALSE(got.empty());
        EXPECT_EQ(got[0].msg, c.second) << c.gapMs << " " << c.dx;
    }
}

TEST_F(InputTest, CaptionDragMovesTheWindow) {
    g_captioned = front_;
    // This is (50,5) in front_, inside the 20 pixel caption, so the press arrives as a nonclient
    // message with the hit test code in wParam.
    InjectMouse(WM_LBUTTONDOWN, POINT{150, 105});
    PumpUntilIdle();
    ASSERT_FALSE(events_.empty());
    EXPECT_EQ(events_.back().msg, WM_NCLBUTTONDOWN);
    EXPECT_EQ(events_.back().wParam, static_cast<WPARAM>(HTCAPTION));
    // The drag runs from (150,105) to (250,145), which is +100 and +40, and takes the window from
    // (100,100) to (200,140). The stop halfway would show up in the result if a move were counted
    // twice.
    InjectMouse(WM_MOUSEMOVE, POINT{200, 125});
    InjectMouse(WM_MOUSEMOVE, POINT{250, 145});
    InjectMouse(WM_LBUTTONUP, POINT{250, 145});
    PumpUntilIdle();
    RECT r;
    GetWindowRect(front_, &r);
    EXPECT_EQ(r.left, 200);
    EXPECT_EQ(r.top, 140);
    // The drag has to let go of the mouse when the button comes up, or later input would keep
    // going to front_.
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(InputTest, MouseLeaveOnceAfterTracking) {
    // The mouse has to be over front_ before tracking starts, because a request made while it is
    // elsewhere is answered with an immediate leave, as the end of this test shows.
    InjectMouse(WM_MOUSEMOVE, POINT{250, 250});
    TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE, front_, 0};
    ASSERT_TRUE(TrackMouseEvent(&tme));
    InjectMouse(WM_MOUSEMOVE, POINT{260, 260});  // still inside
    InjectMouse(WM_MOUSEMOVE, POINT{115, 115});  // onto the child: another window
    // The leave was due on the move before; one request gives one leave, so this move must add
    // none.
    InjectMouse(WM_MOUSEMOVE, POINT{50, 50});
    PumpUntilIdle();
    int leaves = 0;
    for (const Event& e : events_) {
        if (e.msg == WM_MOUSELEAVE) {
            EXPECT_EQ(e.hwnd, front_);
            ++leaves;
        }
    }
    EXPECT_EQ(leaves, 1);
    // Asking while the mouse is elsewhere gives the leave at once.
    events_.clear();
    // The mouse is still at (50,50), over back_.
    ASSERT_TRUE(TrackMouseEvent(&tme));
    PumpUntilIdle();
    ASSERT_EQ(events_.size(), 1u);
    EXPECT_EQ(events_[0].msg, WM_MOUSELEAVE);
}

TEST_F(InputTest, OneMonitorIsTheScreen) {
    MONITORINFO mi{sizeof mi, {}, {}, 0};
    ASSERT_TRUE(GetMonitorInfo(MonitorFromWindow(front_, MONITOR_DEFAULTTONEAREST), &mi));
    EXPECT_EQ(mi.rcMonitor.right, 1920);
    EXPECT_EQ(mi.rcMonitor.bottom, 1200);
    RECT work;
    ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_TRUE(EqualRect(&work, &mi.rcWork));
}

TEST_F(InputTest, KeysGoToTheFocusWindow) {
    SetFocus(child_);
    EXPECT_TRUE(InjectKey(WM_KEYDOWN, VK_RETURN));
    MSG msg;
    // The filter takes the press alone, because GetKeyState follows the messages taken from the
    // queue while GetAsyncKeyState follows the injected input. A negative value means the key is
    // down, as the top bit is set.
    ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, child_);
    EXPECT_EQ(msg.wParam, VK_RETURN);
    EXPECT_LT(GetKeyState(VK_RETURN), 0);
    InjectKey(WM_KEYUP, VK_RETURN);
    EXPECT_LT(GetKeyState(VK_RETURN), 0);  // not yet taken from the queue
    EXPECT_EQ(GetAsyncKeyState(VK_RETURN), 0);
    PumpUntilIdle();
    EXPECT_EQ(GetKeyState(VK_RETURN), 0);
}

}  // namespace
