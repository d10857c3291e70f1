// The clock behind timers, GetTickCount and message times. The real clock is the monotonic
// system clock; tests install a VirtualClock and move time themselves, so no test sleeps.
#pragma once

#include <atomic>
#include <cstdint>

#include "win32/types.h"

namespace win32 {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since an arbitrary origin; never goes backwards.
    virtual uint64_t NowMs() const = 0;
    // A virtual clock only moves when told; waits for a timer then wait for a wake-up
    // instead of a real time-out.
    virtual bool IsVirtual() const { return false; }
};

class VirtualClock : public Clock {
public:
    explicit VirtualClock(uint64_t startMs = 1000) : now_(startMs) {}
    uint64_t NowMs() const override { return now_.load(std::memory_order_acquire); }
    bool IsVirtual() const override { return true; }
    // Moves time forward (never back) and wakes every waiting message loop so that it looks
    // at its timers again.
    void Advance(uint64_t ms);
    void SetNow(uint64_t ms);

private:
    std::atomic<uint64_t> now_;
};

// Installs the process-wide clock (nullptr: the real clock). The caller keeps it alive while
// installed. Install it before creating timers: timer due times are taken from it.
void SetClock(Clock* clock);
Clock& GetClock();

DWORD GetTickCount();
uint64_t GetTickCount64();
// Sleeps on the real clock; never used by tests for timers.
void Sleep(DWORD ms);

}  // namespace win32
