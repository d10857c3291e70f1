/*
 * Keeps one process-wide clock pointer, which the tick functions read on each call. Moving a
 * virtual clock or replacing the clock wakes the message loops, so that they compare their timers
 * with the new time.
 */
#include "win32/clock.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "win32/user_private.h"

namespace win32 {
namespace {

class RealClock : public Clock {
public:
    uint64_t NowMs() const override {
        timespec ts;
        clock_gettime(CLOCK_MONOTONIC, &ts);
        return static_cast<uint64_t>(ts.tv_sec) * 1000 +
               static_cast<uint64_t>(ts.tv_nsec) / 1000000;
    }
};

RealClock g_realClock;
std::atomic<Clock*> g_clock{&g_realClock};

}  // namespace

void VirtualClock::Advance(uint64_t ms) {
    now_.fetch_add(ms, std::memory_order_acq_rel);
    detail::WakeAll();
}

void VirtualClock::SetNow(uint64_t ms) {
    uint64_t cur = now_.load(std::memory_order_acquire);
    // A failed exchange reloads cur, so a concurrent advance is never undone: with the clock at
    // 5000, SetNow(3000) leaves 5000.
    while (ms > cur && !now_.compare_exchange_weak(cur, ms, std::memory_order_acq_rel)) {
    }
    detail::WakeAll();
}

void SetClock(Clock* clock) {
    g_clock.store(clock != nullptr ? clock : &g_realClock, std::memory_order_release);
    detail::WakeAll();
}

Clock& GetClock() {
    return *g_clock.load(std::memory_order_acquire);
}

// The cast keeps the low 32 bits, so the value wraps to 0 after about 49.7 days.
DWORD GetTickCount() {
    return static_cast<DWORD>(GetClock().NowMs());
}
uint64_t GetTickCount64() {
    return GetClock().NowMs();
}

void Sleep(DWORD ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace win32
