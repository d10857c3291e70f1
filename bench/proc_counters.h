// System calls and context switches of this process (every thread), for benchmarks that
// measure a path across threads or processes and print both per message beside their ratio.
//
//   ProcCounters()      a sample now: system calls (-1 when they cannot be counted here) and
//                       context switches, voluntary and involuntary, of every thread.
//   AddPerMessage(...)  puts the difference of two samples per message (or per another unit,
//                       e.g. a round trip) into a benchmark's counters:
//                       "<prefix>syscalls_per_<unit>" and "<prefix>ctxsw_per_<unit>".
//
// Context switches come from getrusage, which sums every thread the process had. System calls
// come from a counting-only perf event on the raw_syscalls:sys_enter tracepoint, opened by a
// static object before main, so that every thread created later is counted with the process;
// no perf tool and no sampling is involved. Where the tracepoint's id cannot be read (tracefs
// not mounted or not readable) or the event is refused, system calls are reported as -1.
#pragma once

#include <benchmark/benchmark.h>
#include <linux/perf_event.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace benchcounters {

struct TProcSample {
    int64_t syscalls = -1;  // -1: not countable here
    int64_t ctxSwitches = 0;
};

class CSyscallEvent {
public:
    CSyscallEvent() {
        const long id = TracepointId();
        if (id < 0) return;
        perf_event_attr a{};
        a.size = sizeof(a);
        a.type = PERF_TYPE_TRACEPOINT;
        a.config = static_cast<uint64_t>(id);
        a.inherit = 1;  // threads made after this count with the process
        a.exclude_hv = 1;
        m_fd = static_cast<int>(syscall(SYS_perf_event_open, &a, 0, -1, -1, PERF_FLAG_FD_CLOEXEC));
    }
    ~CSyscallEvent() {
        if (m_fd >= 0) close(m_fd);
    }
    CSyscallEvent(const CSyscallEvent&) = delete;
    CSyscallEvent& operator=(const CSyscallEvent&) = delete;

    int64_t Count() const {
        uint64_t v = 0;
        if (m_fd < 0 || read(m_fd, &v, sizeof(v)) != static_cast<ssize_t>(sizeof(v))) return -1;
        return static_cast<int64_t>(v);
    }

private:
    static long TracepointId() {
        for (const char* dir : {"/sys/kernel/tracing", "/sys/kernel/debug/tracing"}) {
            const std::string path = std::string(dir) + "/events/raw_syscalls/sys_enter/id";
            if (FILE* f = std::fopen(path.c_str(), "r")) {
                long id = -1;
                if (std::fscanf(f, "%ld", &id) != 1) id = -1;
                std::fclose(f);
                if (id >= 0) return id;
            }
        }
        return -1;
    }

    int m_fd = -1;
};

// Opened during static initialisation, before any benchmark starts a thread.
inline CSyscallEvent g_syscallEvent;

inline TProcSample ProcCounters() {
    TProcSample s;
    s.syscalls = g_syscallEvent.Count();
    rusage ru{};
    if (getrusage(RUSAGE_SELF, &ru) == 0) s.ctxSwitches = ru.ru_nvcsw + ru.ru_nivcsw;
    return s;
}

// What happened between two samples; system calls stay -1 when either sample lacks them.
inline TProcSample operator-(const TProcSample& after, const TProcSample& before) {
    TProcSample d;
    d.syscalls = before.syscalls < 0 || after.syscalls < 0 ? -1 : after.syscalls - before.syscalls;
    d.ctxSwitches = after.ctxSwitches - before.ctxSwitches;
    return d;
}

inline TProcSample operator+(const TProcSample& a, const TProcSample& b) {
    TProcSample s;
    s.syscalls = a.syscalls < 0 || b.syscalls < 0 ? -1 : a.syscalls + b.syscalls;
    s.ctxSwitches = a.ctxSwitches + b.ctxSwitches;
    return s;
}

// A difference of samples per message (or per unit), as the benchmark's counters.
inline void AddPerMessage(benchmark::State& state, const TProcSample& delta, double messages,
                          const std::string& prefix = {}, const std::string& unit = "msg") {
    if (messages <= 0) return;
    state.counters[prefix + "syscalls_per_" + unit] =
        delta.syscalls < 0 ? -1.0 : static_cast<double>(delta.syscalls) / messages;
    state.counters[prefix + "ctxsw_per_" + unit] =
        static_cast<double>(delta.ctxSwitches) / messages;
}

}  // namespace benchcounters
