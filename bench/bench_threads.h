// Helpers for benchmarks that compare a path across threads with a bare baseline: the CPU
// placement both sides run under (the counters are bench/proc_counters.h's).
#pragma once

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>

namespace bench {

// Where the threads of one side of a comparison run: free on every processor the process may
// use, or all on the first of them (as the platform pins its tasks in the product).
enum class EmPlacement : int64_t { free = 0, oneCore = 1 };

// The processors the process may use, read once before any thread is pinned.
inline const cpu_set_t& AllowedCpus() {
    static const cpu_set_t set = [] {
        cpu_set_t s;
        CPU_ZERO(&s);
        sched_getaffinity(0, sizeof(s), &s);
        return s;
    }();
    return set;
}

inline int FirstAllowedCpu() {
    for (int i = 0; i < CPU_SETSIZE; ++i)
        if (CPU_ISSET(i, &AllowedCpus())) return i;
    return 0;
}

// Places the calling thread: on the first allowed processor, or free on all of them.
inline void PlaceThisThread(EmPlacement placement) {
    if (placement == EmPlacement::oneCore) {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(FirstAllowedCpu(), &one);
        pthread_setaffinity_np(pthread_self(), sizeof(one), &one);
    } else {
        pthread_setaffinity_np(pthread_self(), sizeof(cpu_set_t), &AllowedCpus());
    }
}

// Gives the calling thread a nice value (a refusal leaves it as it was), so that a baseline
// runs at the priority the platform gives its tasks.
inline void NiceThisThread(int nice) {
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), nice);
}

}  // namespace bench
