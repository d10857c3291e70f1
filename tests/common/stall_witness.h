// The stops of the machine's own processors, shared by the test folders. A virtual machine's
// processor can stand still while its host runs something else (the guest's share of the host
// used up for the period, another guest's turn): for up to a hundred milliseconds nothing of the
// guest runs on it. The guest does not see the stop (its kernel reports no stolen time) and
// charges all of it to the thread that was running there, as that thread's processor time; a
// test that bounds the processor time of a piece of work would then blame the work for the host.
//
// StallWitness watches one thread of the program for such stops. It keeps a witness thread on
// each processor the program may use, at the lowest real-time priority (which runs before any
// ordinary thread there), waking every millisecond: a wake that comes kMinStopMs or more late is
// a stop of that processor. The witness then looks at the watched thread: when it is on that
// processor and not waiting for an event, the stop is kept with its start and end on the
// monotonic clock. Mostly the thread was running there and the witness has just taken its place;
// it may also have waited there for its turn, and then the stop was charged to another. Where
// real-time priority is not allowed a witness could be late for ordinary reasons (the threads it
// would wait for); it then keeps nothing, StoppedNs is 0, and times measured against it are as they
// were.
#pragma once

#include <pthread.h>
#include <sched.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/common/sched_clock.h"

namespace zel_test {

// Now on the monotonic clock, in nanoseconds (the steady clock of std::chrono).
inline int64_t MonotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

class StallWitness {
public:
    static constexpr int64_t kPeriodNs = 1000000;
    static constexpr int64_t kMinStopMs = 10;

    // Watches thread tid of this program (0: the making one).
    explicit StallWitness(pid_t tid = 0) : tid_(tid == 0 ? ThisThreadId() : tid) {
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return;
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET(cpu, &allowed)) threads_.emplace_back([this, cpu] { Watch(cpu); });
    }
    ~StallWitness() {
        stop_ = true;
        for (std::thread& t : threads_) t.join();
    }
    StallWitness(const StallWitness&) = delete;
    StallWitness& operator=(const StallWitness&) = delete;

    // How long the watched thread's processor stood still under it within [fromNs, toNs] of the
    // monotonic clock, as far as the witnesses have woken since.
    int64_t StoppedNs(int64_t fromNs, int64_t toNs) const {
        std::lock_guard<std::mutex> hold(lock_);
        int64_t stopped = 0;
        for (const Stop& s : stops_) {
            const int64_t from = std::max(s.fromNs, fromNs);
            const int64_t to = std::min(s.toNs, toNs);
            if (to > from) stopped += to - from;
        }
        return stopped;
    }

private:
    struct Stop {
        int64_t fromNs;
        int64_t toNs;
    };

    // Whether the watched thread is ready to run on processor cpu (running, or just put aside by
    // the witness there): its state and last processor in /proc.
    bool WatchedIsOn(int cpu) const {
        std::ifstream in("/proc/self/task/" + std::to_string(tid_) + "/stat");
        const std::string stat((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        const size_t name = stat.rfind(')');
        if (name == std::string::npos) return false;
        // After the name: the state (field 3), ..., the last processor (field 39).
        std::istringstream fields(stat.substr(name + 1));
        std::string state, field;
        fields >> state;
        for (int n = 4; n <= 39 && fields >> field; ++n)
            if (n == 39) return state == "R" && field == std::to_string(cpu);
        return false;
    }

    void Watch(int cpu) {
        cpu_set_t only;
        CPU_ZERO(&only);
        CPU_SET(cpu, &only);
        sched_param priority{};
        priority.sched_priority = sched_get_priority_min(SCHED_FIFO);
        if (pthread_setaffinity_np(pthread_self(), sizeof only, &only) != 0 ||
            pthread_setschedparam(pthread_self(), SCHED_FIFO, &priority) != 0)
            return;
        int64_t woke = MonotonicNs();
        while (!stop_) {
            const timespec period{0, kPeriodNs};
            clock_nanosleep(CLOCK_MONOTONIC, 0, &period, nullptr);
            const int64_t now = MonotonicNs();
            const int64_t due = woke + kPeriodNs;
            if (now - due >= kMinStopMs * 1000000 && WatchedIsOn(cpu)) {
                std::lock_guard<std::mutex> hold(lock_);
                stops_.push_back(Stop{due, now});
            }
            woke = now;
        }
    }

    const pid_t tid_;
    std::atomic<bool> stop_{false};
    mutable std::mutex lock_;
    std::vector<Stop> stops_;
    std::vector<std::thread> threads_;
};

}  // namespace zel_test
