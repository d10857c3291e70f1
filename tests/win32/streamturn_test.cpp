// The display's turn during a stream of posted messages: once per 20 ms of the stream, neither
// at every message nor never.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "test_util.h"
#include "win32/win32.h"

namespace streamturn {

using namespace win32;

constexpr UINT kStep = WM_USER + 40;
constexpr WPARAM kSteps = 200;
constexpr uint64_t kStepMs = 5;  // each message of the stream works this long
constexpr uint64_t kTurnMs = 20;

// A display that notes, at each look the queue takes at it, how many messages of the stream had
// been handled.
class CTurnCounter : public HeadlessDisplay {
public:
    void Wait(DWORD timeoutMs) override {
        if (timeoutMs == 0 && streaming) turnsAt.push_back(handled);
        HeadlessDisplay::Wait(timeoutMs);
    }
    bool streaming = false;
    WPARAM handled = 0;
    std::vector<WPARAM> turnsAt;
};

LRESULT StepProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

class StreamTurnTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetClock(&clock);
        win32_test::RegisterTestClass(L"ZelStreamTurn", StepProc);
        hwnd = CreateWindowEx(0, L"ZelStreamTurn", L"", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100,
                              nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(hwnd, nullptr);
        PumpUntilIdle();
        SetDisplayBackend(&display);
    }
    void TearDown() override {
        SetDisplayBackend(nullptr);
        DestroyWindow(hwnd);
        PumpUntilIdle();
        SetClock(nullptr);
    }
    // A stream of kSteps posted messages, each working kStepMs and posting the next, as a flood
    // of notices handled a slice at a time does; the loop takes every message there is.
    void RunStream() {
        PostMessage(hwnd, kStep, 0, 0);
        display.streaming = true;
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessage(&msg);
            if (msg.message != kStep) continue;
            display.handled = msg.wParam + 1;
            clock.Advance(kStepMs);
            if (msg.wParam + 1 < kSteps)
                PostMessage(hwnd, kStep, msg.wParam + 1, 0);
            else
                display.streaming = false;
        }
    }
    VirtualClock clock;
    CTurnCounter display;
    HWND hwnd = nullptr;
};

TEST_F(StreamTurnTest, TheDisplayGetsATurnEveryTwentyMillisecondsOfAStream) {
    RunStream();
    ASSERT_EQ(display.handled, kSteps);
    const auto turns = static_cast<WPARAM>(display.turnsAt.size());
    const WPARAM expected = kSteps * kStepMs / kTurnMs;
    EXPECT_GE(turns, expected - 2) << "the display waits for the stream's end";
    EXPECT_LE(turns, expected + 1) << "the display's turn comes at nearly every message";
    // Between two turns, the messages of 20 ms.
    for (size_t i = 1; i < display.turnsAt.size(); ++i)
        EXPECT_EQ(display.turnsAt[i] - display.turnsAt[i - 1], kTurnMs / kStepMs)
            << "between turns " << i - 1 << " and " << i;
}

// A stream that pauses (the queue found empty) starts its 20 ms again: short bursts with pauses
// between them give the display no turn inside them.
TEST_F(StreamTurnTest, ABurstShorterThanATurnAfterAPauseGetsNoTurn) {
    display.streaming = true;
    MSG msg;
    for (int burst = 0; burst < 10; ++burst) {
        for (WPARAM i = 0; i < 3; ++i) PostMessage(hwnd, kStep, i, 0);
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessage(&msg);
            clock.Advance(kStepMs);
        }
        clock.Advance(100);  // the pause
    }
    EXPECT_TRUE(display.turnsAt.empty()) << display.turnsAt.size() << " turns";
}

}  // namespace streamturn
