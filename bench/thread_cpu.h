// The calling thread's processor clock, for the benchmarks whose work is one thread's alone: a
// loaded machine that takes the processor away in the middle of a timing does not stretch it.
#pragma once

#include <time.h>

namespace benchcpu {

// The calling thread's processor time, in nanoseconds.
inline double ThreadCpuNs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e9 + static_cast<double>(ts.tv_nsec);
}

}  // namespace benchcpu
