#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "test_util.h"
#include "win32/win32.h"

using namespace win32;

namespace {

std::vector<UINT_PTR>* g_ticks = nullptr;
HWND g_killInTick = nullptr;

LRESULT TickProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_TIMER && g_ticks != nullptr) {
        g_ticks->push_back(wParam);
        if (hwnd == g_killInTick) KillTimer(hwnd, wParam);
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

void CALLBACKThreadTimer(HWND, UINT, UINT_PTR id, DWORD) {
    if (g_ticks != nullptr) g_ticks->push_back(1000 + id);
}

void SelfKillingTimer(HWND hwnd, UINT, UINT_PTR id, DWORD) {
    if (g_ticks != nullptr) g_ticks->push_back(id);
    KillTimer(hwnd, id);
}

class TimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetClock(&clock_);
        g_ticks = &ticks_;
        win32_test::RegisterTestClass(L"ZelTick", TickProc);
        hwnd_ = CreateWindowEx(0, L"ZelTick", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                               nullptr, nullptr);
        ASSERT_NE(hwnd_, nullptr);
    }
    void TearDown() override {
        DestroyWindow(hwnd_);
        PumpUntilIdle();
        g_ticks = nullptr;
        g_killInTick = nullptr;
        SetClock(nullptr);
    }
    VirtualClock clock_;
    std::vector<UINT_PTR> ticks_;
    HWND hwnd_ = nullptr;
};

using Ticks = std::vector<UINT_PTR>;

TEST_F(TimerTest, TimersFireInTimeOrder) {
    SetTimer(hwnd_, 30, 30, nullptr);
    SetTimer(hwnd_, 10, 10, nullptr);
    SetTimer(hwnd_, 20, 20, nullptr);
    AdvanceAndPump(clock_, 9);
    EXPECT_TRUE(ticks_.empty());
    AdvanceAndPump(clock_, 51);
    // Due at 10; 20, 20; 30, 30; 40, 40; 50; 60, 60, 60. Equal due times go in the order the
    // timers were made.
    EXPECT_EQ(ticks_, (Ticks{10, 10, 20, 30, 10, 10, 20, 10, 30, 10, 20}));
}

TEST_F(TimerTest, LateTimerFiresOnceAndRestartsFromDelivery) {
    SetTimer(hwnd_, 1, 100, nullptr);
    clock_.Advance(1000);  // ten periods pass unseen
    EXPECT_EQ(PumpUntilIdle(), 1);
    EXPECT_EQ(ticks_, (Ticks{1}));
    clock_.Advance(99);
    EXPECT_EQ(PumpUntilIdle(), 0);
    clock_.Advance(1);
    EXPECT_EQ(PumpUntilIdle(), 1);
}

TEST_F(TimerTest, ResettingAnIdReplacesTheTimer) {
    EXPECT_EQ(SetTimer(hwnd_, 5, 50, nullptr), 5u);
    EXPECT_EQ(SetTimer(hwnd_, 5, 20, nullptr), 5u);
    AdvanceAndPump(clock_, 60);
    EXPECT_EQ(ticks_, (Ticks{5, 5, 5}));
    EXPECT_TRUE(KillTimer(hwnd_, 5));
    EXPECT_FALSE(KillTimer(hwnd_, 5));
}

TEST_F(TimerTest, KilledInItsOwnTickNeverFiresAgain) {
    g_killInTick = hwnd_;
    SetTimer(hwnd_, 3, 10, nullptr);
    AdvanceAndPump(clock_, 100);
    EXPECT_EQ(ticks_, (Ticks{3}));
    // Also when the timer procedure kills it.
    ticks_.clear();
    SetTimer(hwnd_, 4, 10, SelfKillingTimer);
    AdvanceAndPump(clock_, 100);
    EXPECT_EQ(ticks_, (Ticks{4}));
}

TEST_F(TimerTest, MinimumElapseIsTenMilliseconds) {
    SetTimer(hwnd_, 1, 1, nullptr);
    AdvanceAndPump(clock_, 9);
    EXPECT_TRUE(ticks_.empty());
    AdvanceAndPump(clock_, 1);
    EXPECT_EQ(ticks_.size(), 1u);
}

TEST_F(TimerTest, ThreadTimersGetNewIdsAndRunTheirProcedure) {
    UINT_PTR a = SetTimer(nullptr, 0, 10, CALLBACKThreadTimer);
    UINT_PTR b = SetTimer(nullptr, 0, 15, CALLBACKThreadTimer);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_NE(a, b);
    EXPECT_EQ(SetTimer(nullptr, a, 20, CALLBACKThreadTimer), a);  // same id: replaced
    AdvanceAndPump(clock_, 20);
    EXPECT_EQ(ticks_, (Ticks{1000 + b, 1000 + a}));
    EXPECT_TRUE(KillTimer(nullptr, a));
    EXPECT_TRUE(KillTimer(nullptr, b));
    AdvanceAndPump(clock_, 100);
    EXPECT_EQ(ticks_.size(), 2u);
}

TEST_F(TimerTest, TimersDieWithTheirWindow) {
    SetTimer(hwnd_, 1, 10, nullptr);
    DestroyWindow(hwnd_);
    AdvanceAndPump(clock_, 100);
    EXPECT_TRUE(ticks_.empty());
    EXPECT_EQ(SetTimer(hwnd_, 1, 10, nullptr), 0u);
}

TEST_F(TimerTest, TimerOfAnotherThreadsWindowIsRefused) {
    UINT_PTR r = 1;
    std::thread other([&] { r = SetTimer(hwnd_, 1, 10, nullptr); });
    other.join();
    EXPECT_EQ(r, 0u);
}

TEST_F(TimerTest, TimersFireInsideAModalLoop) {
    // A modal loop is any nested GetMessage loop; the timer reaches it.
    SetTimer(hwnd_, 8, 10, nullptr);
    PostMessage(hwnd_, WM_USER, 0, 0);
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    int nested = 0;
    while (ticks_.size() < 3) {
        clock_.Advance(10);
        nested += PumpUntilIdle();
    }
    EXPECT_EQ(nested, 3);
}

TEST_F(TimerTest, VirtualClockWakesABlockedGetMessage) {
    win32_test::Watchdog watchdog;
    SetTimer(hwnd_, 2, 50, nullptr);
    std::atomic<bool> seen{false};
    std::thread mover([&] {
        // Keep moving time until the loop has seen its timer; no real waiting on the timer.
        while (!seen && clock_.NowMs() < 100000) {
            clock_.Advance(10);
            std::this_thread::yield();
        }
    });
    MSG msg;
    ASSERT_EQ(GetMessage(&msg, nullptr, 0, 0), 1);
    seen = true;
    EXPECT_EQ(msg.message, WM_TIMER);
    DispatchMessage(&msg);
    mover.join();
    EXPECT_EQ(ticks_, (Ticks{2}));
}

}  // namespace

// On the real clock (the behaviour is the real clock's: the virtual one keeps exact times).
namespace timer_shared_wakes {

int g_fastTicks = 0;
int g_slowTicks = 0;

// Notes the ticks that came between the thread's waits for work: one wake's ticks each.
class CWakeRecorder : public HeadlessDisplay {
public:
    void Wait(DWORD timeoutMs) override {
        Close();
        HeadlessDisplay::Wait(timeoutMs);
    }
    // Ends the wake under way (the last one, once the loop is done).
    void Close() {
        wakes.push_back({g_fastTicks - fastSeen, g_slowTicks - slowSeen});
        fastSeen = g_fastTicks;
        slowSeen = g_slowTicks;
    }
    struct Wake {
        int fast, slow;
    };
    std::vector<Wake> wakes;
    int fastSeen = 0, slowSeen = 0;
};

void CALLBACK_FastTick(HWND, UINT, UINT_PTR, DWORD) {
    ++g_fastTicks;
}

// The third slow tick holds the thread up past the fast timer's next time.
void CALLBACK_SlowTick(HWND, UINT, UINT_PTR, DWORD) {
    if (++g_slowTicks != 3) return;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
    while (std::chrono::steady_clock::now() < end) {
    }
}

// Two thread timers, of 32 and 64 ms, set a millisecond apart: every slow tick comes in a wake
// of the fast timer, also after the thread was held up once, so the slow timer costs the thread
// no wake of its own. (However late a loaded machine wakes the thread, a slow tick still finds
// the fast one due with it; only a slow tick taken apart from the fast one, a millisecond after
// it, comes alone.) A thread that loses the processor between the two sets would set them tens
// of milliseconds apart, no longer together: they are then set again, until the ticks read
// around both sets put the slow one's due time one or two milliseconds after the fast one's.
TEST(TimerRealClock, TimersOfDividingPeriodsSetTogetherShareTheThreadsWakes) {
    CWakeRecorder display;
    SetDisplayBackend(&display);
    g_fastTicks = 0;
    g_slowTicks = 0;
    UINT_PTR fast = 0, slow = 0;
    bool together = false;
    for (int attempt = 0; attempt < 1000 && !together; ++attempt) {
        if (fast != 0) {
            KillTimer(nullptr, fast);
            KillTimer(nullptr, slow);
        }
        const uint64_t before = GetTickCount64();
        fast = SetTimer(nullptr, 0, 32, &CALLBACK_FastTick);
        const uint64_t set = GetTickCount64();
        while (GetTickCount64() == set) {
        }
        slow = SetTimer(nullptr, 0, 64, &CALLBACK_SlowTick);
        together = GetTickCount64() - before <= 2;
    }
    if (!together) {
        KillTimer(nullptr, fast);
        KillTimer(nullptr, slow);
        SetDisplayBackend(nullptr);
        FAIL() << "the two timers were never set within 2 ms of each other";
    }
    MSG msg;
    while (g_slowTicks < 10 && GetMessage(&msg, nullptr, 0, 0) > 0) DispatchMessage(&msg);
    display.Close();
    KillTimer(nullptr, fast);
    KillTimer(nullptr, slow);
    SetDisplayBackend(nullptr);
    int slowAlone = 0, slowShared = 0;
    for (const CWakeRecorder::Wake& w : display.wakes) {
        slowAlone += w.fast == 0 ? w.slow : 0;
        slowShared += w.fast > 0 ? w.slow : 0;
    }
    EXPECT_EQ(slowAlone, 0) << slowShared << " slow ticks in wakes of the fast timer";
    EXPECT_EQ(slowShared, 10);
}

}  // namespace timer_shared_wakes
