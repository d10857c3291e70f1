// The guard of a test that could hang, shared by the test folders.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "tests/common/wait_scale.h"

namespace zel_test {

// Fails a test that hangs instead of blocking the run: aborts the process once the test has run
// longer than the limit (times the wait scale). Under CTest the run's own time-out for one test
// (ZEL_TEST_TIMEOUT, set by the suite runner and for a test run alone) already ends a hung test
// and names it; there the watchdog stays out of the way, so that a test slowed down by a loaded
// machine is not ended by a count of seconds chosen for an idle one. It guards a test program
// run by hand.
class Watchdog {
public:
    explicit Watchdog(std::chrono::seconds limit = std::chrono::seconds(20)) {
        if (std::getenv("ZEL_TEST_TIMEOUT") != nullptr) return;
        const auto wait = ScaledWait(static_cast<int>(limit.count() * 1000));
        thread_ = std::thread([this, wait] {
            std::unique_lock<std::mutex> lk(lock_);
            if (!cv_.wait_for(lk, wait, [this] { return done_; })) {
                std::fprintf(stderr, "watchdog: test hung\n");
                std::abort();
            }
        });
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;
    ~Watchdog() {
        {
            std::lock_guard<std::mutex> lk(lock_);
            done_ = true;
        }
        cv_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

private:
    std::mutex lock_;
    std::condition_variable cv_;
    bool done_ = false;
    std::thread thread_;
};

}  // namespace zel_test
