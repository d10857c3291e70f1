/*
 * Checks the message queue: the order in which posted messages, quit, input, paint and timers come
 * out, filtering, direct sends, and the presents asked of a display. SeenProc records chosen
 * messages through g_seen into the fixture's vector, which SetUp empties after the first paint.
 * The tests post, send or inject, run the queue and compare the recorded pairs of message and
 * wParam. A display that a test installs must be taken out again before it goes out of scope.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "test_util.h"
#include "win32/win32.h"

using namespace win32;

namespace {

std::vector<std::pair<UINT, WPARAM>>* g_seen = nullptr;

LRESULT SeenProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Messages such as those for creating, moving or activating a window are left out, so that the
    // tests can compare the whole list exactly.
    if (g_seen != nullptr &&
        (msg == WM_PAINT || msg == WM_TIMER || msg >= WM_USER || msg == WM_LBUTTONDOWN ||
         msg == WM_CHAR || msg == WM_KEYDOWN || msg == WM_DISPLAYCHANGE)) {
        g_seen->emplace_back(msg, wParam);
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

class MessageTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetClock(&clock_);
        g_seen = &seen_;
        win32_test::RegisterTestClass(L"ZelSeen", SeenProc);
        hwnd_ = CreateWindowEx(0, L"ZelSeen", L"", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr,
                               nullptr, nullptr, nullptr);
        ASSERT_NE(hwnd_, nullptr);
        PumpUntilIdle();  // first paint
        seen_.clear();
    }
    void TearDown() override {
        DestroyWindow(hwnd_);
        PumpUntilIdle();
        g_seen = nullptr;
        SetClock(nullptr);
    }
    VirtualClock clock_;
    std::vector<std::pair<UINT, WPARAM>> seen_;
    HWND hwnd_ = nullptr;
};

using Seen = std::vector<std::pair<UINT, WPARAM>>;

TEST_F(MessageTest, PostedMessagesKeepTheirOrder) {
    for (WPARAM i = 0; i < 5; ++i) PostMessage(hwnd_, WM_USER, i, 0);
    EXPECT_EQ(PumpUntilIdle(), 5);
    EXPECT_EQ(seen_, (Seen{{WM_USER, 0}, {WM_USER, 1}, {WM_USER, 2}, {WM_USER, 3}, {WM_USER, 4}}));
}

TEST_F(MessageTest, DeliveryOrderPostedQuitInputPaintTimer) {
    // The sources are set up in nearly the reverse of the expected order, so arrival order cannot
    // produce the right answer by chance. The clock moves by exactly the timer's 10 ms, which is
    // enough to make it due.
    SetTimer(hwnd_, 9, 10, nullptr);
    clock_.Advance(10);
    InvalidateRect(hwnd_, nullptr, FALSE);
    InjectMouse(WM_LBUTTONDOWN, POINT{5, 5});
    PostMessage(hwnd_, WM_USER, 1, 0);
    PostThreadMessage(GetCurrentThreadId(), WM_USER + 1, 2, 0);
    PostQuitMessage(3);
    std::vector<UINT> order;
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        order.push_back(msg.message);
        // PeekMessage hands out WM_QUIT like any other message, so the loop goes on to collect the
        // input, paint and timer behind it; with GetMessage the 0 it returns would end the loop
        // here.
        if (msg.message == WM_QUIT) {
            EXPECT_EQ(msg.wParam, 3u);
            continue;
        }
        // Dispatching is needed for the loop to end: WM_PAINT keeps coming until DefWindowProc has
        // validated the window.
        DispatchMessage(&msg);
    }
    EXPECT_EQ(order, (std::vector<UINT>{WM_USER, WM_USER + 1, WM_QUIT, WM_LBUTTONDOWN, WM_PAINT,
                                        WM_TIMER}));
    KillTimer(hwnd_, 9);
}

// A display whose native input is one press at (5, 5), handed on the first time it is read.
class CPressAtFirstLook : public HeadlessDisplay {
public:
    // The press enters the queue from inside Wait, so it exists only once the message loop has
    // given the display a turn. The flag keeps later turns from adding another press.
    void Wait(DWORD timeoutMs) override {
        if (!m_bPressed) {
            m_bPressed = true;
            InjectMouse(WM_LBUTTONDOWN, POINT{5, 5});
        }
        HeadlessDisplay::Wait(timeoutMs);
    }

private:
    bool m_bPressed = false;
};

// A stream of posted messages, each working 5 ms and posting the next (a flood of notices
// handled a slice at a time): the display is read, and the press and the paint come in, while
// the stream still runs, not after its hundredth message.
TEST_F(MessageTest, AStreamOfPostedMessagesLetsTheDisplayInputAndPaintIn) {
    CPressAtFirstLook display;
    SetDisplayBackend(&display);
    InvalidateRect(hwnd_, nullptr, FALSE);
    PostMessage(hwnd_, WM_USER + 9, 0, 0);
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        DispatchMessage(&msg);
        // Messages 0 to 99 each post a successor, so wParam runs from 0 to 100 and the stream has
        // 101 messages.
        if (msg.message == WM_USER + 9 && msg.wParam < 100) {
            clock_.Advance(5);
            PostMessage(hwnd_, WM_USER + 9, msg.wParam + 1, 0);
        }
    }
    // The display is a local object, so it is detached before the checks and before it goes away.
    SetDisplayBackend(nullptr);
    // Gives the position in seen_ of the first such message. A message that never came gives the
    // size of the list, which the 101 stream messages take far past 10, so the checks below fail
    // for it too.
    const auto at = [&](UINT message) {
        const auto it = std::find_if(seen_.begin(), seen_.end(),
                                     [&](const auto& m) { return m.first == message; });
        return it - seen_.begin();
    };
    EXPECT_LT(at(WM_LBUTTONDOWN), 10);
    EXPECT_LT(at(WM_PAINT), 10);
    EXPECT_EQ(std::count_if(seen_.begin(), seen_.end(),
                            [](const auto& m) { return m.first == WM_USER + 9; }),
              101);
}

TEST_F(MessageTest, FiltersByWindowAndRange) {
    PostMessage(hwnd_, WM_USER, 1, 0);
    PostThreadMessage(GetCurrentThreadId(), WM_USER + 5, 2, 0);
    MSG msg;
    // A window handle of -1 asks for messages posted to the thread without a window, so the second
    // post comes out first.
    ASSERT_TRUE(PeekMessage(&msg, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER + 5u);
    EXPECT_EQ(msg.hwnd, nullptr);
    // The message left is WM_USER itself, one below the start of this range.
    EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_USER + 1, WM_USER + 9, PM_REMOVE));
    // PM_NOREMOVE leaves the message in the queue; if it were taken here, the GetMessage that
    // follows would have nothing to return.
    ASSERT_TRUE(PeekMessage(&msg, hwnd_, WM_USER, WM_USER, PM_NOREMOVE));
    ASSERT_EQ(GetMessage(&msg, hwnd_, 0, 0), 1);
    EXPECT_EQ(msg.wParam, 1u);
}

TEST_F(MessageTest, SameThreadSendIsADirectCall) {
    PostMessage(hwnd_, WM_USER, 1, 0);
    SendMessage(hwnd_, WM_USER + 1, 2, 0);
    // Starts at 5 so that the 0 below must have been written by the call, as the answer of
    // DefWindowProc.
    DWORD_PTR result = 5;
    EXPECT_TRUE(SendMessageTimeout(hwnd_, WM_USER + 1, 3, 0, SMTO_NORMAL, 10, &result));
    EXPECT_EQ(result, 0u);
    // The posted WM_USER is missing: sending on the same thread calls the window procedure without
    // running the queue.
    EXPECT_EQ(seen_, (Seen{{WM_USER + 1, 2}, {WM_USER + 1, 3}}));
    EXPECT_FALSE(InSendMessage());
}

TEST_F(MessageTest, PaintOnlyForVisibleWindowsAndOnceValidated) {
    InvalidateRect(hwnd_, nullptr, TRUE);
    InvalidateRect(hwnd_, nullptr, TRUE);
    // The two invalidations are merged into one paint.
    EXPECT_EQ(PumpUntilIdle(), 1);  // DefWindowProc validates
    EXPECT_EQ(seen_, (Seen{{WM_PAINT, 0}}));
    seen_.clear();
    ShowWindow(hwnd_, SW_HIDE);
    InvalidateRect(hwnd_, nullptr, TRUE);
    EXPECT_EQ(PumpUntilIdle(), 0);
    ShowWindow(hwnd_, SW_SHOWNA);  // shown again: painted whole
    EXPECT_EQ(PumpUntilIdle(), 1);
    RECT part{10, 10, 20, 20};
    InvalidateRect(hwnd_, &part, FALSE);
    RECT update;
    ASSERT_TRUE(GetUpdateRect(hwnd_, &update, FALSE));
    EXPECT_TRUE(EqualRect(&update, &part));
    // Validating the whole window takes back the pending paint before the queue is looked at.
    ValidateRect(hwnd_, nullptr);
    EXPECT_EQ(PumpUntilIdle(), 0);
}

TEST_F(MessageTest, HeadlessDisplayPresentsVisibleTopLevelWindowsBottomUp) {
    HeadlessDisplay display;
    SetDisplayBackend(&display);
    HWND other = CreateWindowEx(0, L"ZelSeen", L"", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr,
                                nullptr, nullptr, nullptr);
    HWND hidden = CreateWindowEx(0, L"ZelSeen", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 nullptr, nullptr);
    PumpUntilIdle();
    int presents = display.PresentCount();
    EXPECT_GE(presents, 1);
    std::vector<HWND> shown = display.LastPresented();
    ASSERT_GE(shown.size(), 2u);
    // Counted from the end because the list runs bottom to top: other was created last and lies
    // above hwnd_. The hidden window must not appear in it at all.
    EXPECT_EQ(shown[shown.size() - 2], hwnd_);
    EXPECT_EQ(shown.back(), other);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), hidden), 0);
    PumpUntilIdle();
    EXPECT_EQ(display.PresentCount(), presents);  // nothing changed, nothing presented

    // A post from another thread wakes a loop that waits in the backend.
    std::thread poster([&] { PostMessage(hwnd_, WM_USER + 7, 0, 0); });
    MSG msg;
    // The filter lets just the poster's message end the wait.
    ASSERT_EQ(GetMessage(&msg, hwnd_, WM_USER + 7, WM_USER + 7), 1);
    poster.join();
    DestroyWindow(other);
    DestroyWindow(hidden);
    SetDisplayBackend(nullptr);
}

TEST_F(MessageTest, DisplayChangeReachesTopLevelWindows) {
    SetScreenSize(1280, 800);
    // Checked without pumping, so the message must have been sent directly and not posted. Its
    // wParam is the colour depth in bits per pixel.
    EXPECT_EQ(seen_, (Seen{{WM_DISPLAYCHANGE, 32}}));
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 800);
    RECT r;
    GetWindowRect(GetDesktopWindow(), &r);
    EXPECT_EQ(r.right, 1280);
    // Puts back the size that OneMonitorIsTheScreen expects.
    SetScreenSize(1920, 1200);
}

TEST_F(MessageTest, TranslateTurnsKeysIntoCharacters) {
    // Keys go to the focus window, so without this hwnd_ would not get them.
    SetFocus(hwnd_);
    // 'A' and 'B' here are virtual key codes, not letters. The shift state decides the character:
    // A without shift gives 'a', B with shift held gives 'B'. InjectChar needs no key at all.
    InjectKey(WM_KEYDOWN, 'A');
    InjectKey(WM_KEYUP, 'A');
    InjectKey(WM_KEYDOWN, VK_SHIFT);
    InjectKey(WM_KEYDOWN, 'B');
    InjectKey(WM_KEYUP, 'B');
    InjectKey(WM_KEYUP, VK_SHIFT);
    InjectChar(L'中');
    PumpUntilIdle();
    Seen chars;
    // The key presses are recorded as well, so the characters are picked out before comparing.
    for (auto& s : seen_) {
        if (s.first == WM_CHAR) chars.push_back(s);
    }
    EXPECT_EQ(chars, (Seen{{WM_CHAR, L'a'}, {WM_CHAR, L'B'}, {WM_CHAR, L'中'}}));
}

}  // namespace
