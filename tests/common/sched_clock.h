// A thread's time as the scheduler counts it, shared by the test folders: a bound on how long a
// call takes, measured so that other programs on a loaded machine do not stretch it.
#pragma once

#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>

namespace zel_test {

inline pid_t ThisThreadId() {
    return static_cast<pid_t>(syscall(SYS_gettid));
}

// Nanoseconds the thread (tid of this process; 0: the calling one) has waited, runnable, for a
// processor: what a loaded machine adds to its wall-clock time. 0 where the kernel keeps no
// such account, or once the thread has ended.
inline int64_t ThreadQueuedNs(pid_t tid = 0) {
    const std::string path = tid == 0 ? std::string("/proc/thread-self/schedstat")
                                      : "/proc/self/task/" + std::to_string(tid) + "/schedstat";
    std::ifstream in(path);
    long long onCpu = 0, queued = 0;
    if (!(in >> onCpu >> queued)) return 0;
    return queued;
}

// A thread's own clock (tid of this process; 0: the calling one), in nanoseconds: the steady
// clock less the time the thread has waited for a processor. The difference of two readings for
// one thread is the time of its own work and of what it waited for (a peer, a lock, a time-out)
// between them, which a starved thread does not stretch.
inline int64_t UnqueuedNowNs(pid_t tid = 0) {
    const int64_t wall = std::chrono::duration_cast<std::chrono::nanoseconds>(
                             std::chrono::steady_clock::now().time_since_epoch())
                             .count();
    return wall - ThreadQueuedNs(tid);
}

// The time on a thread's own clock (tid; 0: the making thread) since the making: a call that
// must not wait out a time-out keeps a bound below that time-out however loaded the machine.
class UnqueuedClock {
public:
    explicit UnqueuedClock(pid_t tid = 0)
        : tid_(tid == 0 ? ThisThreadId() : tid),
          start_(std::chrono::steady_clock::now()),
          queuedAtStart_(ThreadQueuedNs(tid_)) {}

    // The time the thread waited for a processor since the making.
    std::chrono::nanoseconds Queued() const {
        const int64_t now = ThreadQueuedNs(tid_);
        return std::chrono::nanoseconds(now > queuedAtStart_ ? now - queuedAtStart_ : 0);
    }
    std::chrono::milliseconds Elapsed() const {
        const auto wall = std::chrono::steady_clock::now() - start_;
        return std::chrono::duration_cast<std::chrono::milliseconds>(wall - Queued());
    }

private:
    pid_t tid_;
    std::chrono::steady_clock::time_point start_;
    int64_t queuedAtStart_;
};

}  // namespace zel_test
