// Ticks and calendar time, system figures, serial ports and debugging commands.
#include <crypt.h>
#include <dlfcn.h>
#include <errno.h>
#include <execinfo.h>
#include <fcntl.h>
#include <link.h>
#include <sys/file.h>
#include <sys/statvfs.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/bexlog.h"
#include "platform/bexos.h"

// ---- ticks and time ----------------------------------------------------------------------

namespace {

// While a pointer here is null, BexTickGet and BexTimeNow read the system clocks; otherwise they
// call the installed function. Atomic, so a source can be swapped while other threads read the
// time.
std::atomic<BexTickSource> g_tickSource{nullptr};
std::atomic<BexTimeSource> g_timeSource{nullptr};

std::mutex g_tick64Lock;
bool g_tick64Started = false;  // guarded by g_tick64Lock
uint64_t g_tick64 = 0;
// The 32-bit reading that g_tick64 was last brought up to; the two must change together, as the
// next step is measured from here.
uint32_t g_tick64Last = 0;

}  // namespace

void BexSetTickSource(BexTickSource source) {
    g_tickSource = source;
}
void BexSetTimeSource(BexTimeSource source) {
    g_timeSource = source;
}
bool BexTickReplaced() {
    return g_tickSource.load() != nullptr;
}

uint32_t BexTickGet() {
    // Loaded once into s, so that the test and the call use the same pointer even if another
    // thread resets the source in between.
    if (BexTickSource s = g_tickSource.load()) return s();
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Milliseconds cut to 32 bits, so the value wraps after about 49.7 days; measure intervals by
    // unsigned subtraction, not by comparing two readings.
    return static_cast<uint32_t>(static_cast<uint64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000);
}

uint32_t BexClkRateGet() {
    return 1000;
}

// Takes no lock itself: the caller must hold g_tick64Lock, as BexTickGet64 does. The 64-bit count
// grows by the distance between calls, so two calls must lie less than 2^32 ticks apart or a whole
// turn is lost.
uint64_t _BexTickGet64() {
    uint32_t now = BexTickGet();
    if (!g_tick64Started) {
        g_tick64Started = true;
        g_tick64 = now;
    } else {
        // Unsigned subtraction carries the step across a wrap: from 0xFFFFFFF0 to 0x10 it adds
        // 0x20. A source must not run backwards, since one tick back would add 4294967295.
        g_tick64 += static_cast<uint32_t>(now - g_tick64Last);
    }
    g_tick64Last = now;
    return g_tick64;
}

uint64_t BexTickGet64() {
    std::lock_guard<std::mutex> g(g_tick64Lock);
    return _BexTickGet64();
}

int64_t BexTimeNow() {
    if (BexTimeSource s = g_timeSource.load()) return s();
    return static_cast<int64_t>(time(nullptr));
}

int BexGetTimeInfo(TBexTimeInfo* info) {
    if (info == nullptr) return 0;
    time_t now = static_cast<time_t>(BexTimeNow());
    tm t;
    if (localtime_r(&now, &t) == nullptr) return 0;
    info->year = static_cast<uint16_t>(t.tm_year + 1900);
    info->month = static_cast<uint16_t>(t.tm_mon + 1);
    info->day = static_cast<uint16_t>(t.tm_mday);
    info->hour = static_cast<uint16_t>(t.tm_hour);
    info->minute = static_cast<uint16_t>(t.tm_min);
    info->second = static_cast<uint16_t>(t.tm_sec);
    return 1;
}

// Moves the system's real-time clock; an installed time source is untouched and goes on answering
// BexTimeNow. Out-of-range fields are normalised by mktime, not refused: 31 April becomes 1 May.
int BexSetTimeInfo(const TBexTimeInfo* info) {
    if (info == nullptr) return 0;
    tm t{};
    t.tm_year = info->year - 1900;
    t.tm_mon = info->month - 1;
    t.tm_mday = info->day;
    t.tm_hour = info->hour;
    t.tm_min = info->minute;
    t.tm_sec = info->second;
    // Lets mktime decide whether daylight saving applies on that date; a 0 would read a summer
    // time as standard time and shift it.
    t.tm_isdst = -1;
    time_t when = mktime(&t);
    if (when == static_cast<time_t>(-1)) return 0;
    timespec ts{when, 0};
    return clock_settime(CLOCK_REALTIME, &ts) == 0 ? 1 : 0;  // needs CAP_SYS_TIME
}

// ---- system figures ----------------------------------------------------------------------

namespace {

std::mutex g_cpuLock;
struct CpuStats {
    bool first = true;
    uint32_t lastTick = 0;
    uint64_t lastIdle = 0, lastTotal = 0;
    uint8_t lastIdlePercent = 100;
    uint32_t calls = 0, successes = 0, failures = 0, shortInterval = 0;
    // Start values at the opposite ends, so that the first good sample replaces them.
    uint32_t minIdle = 100, maxIdle = 0;
} g_cpu;  // guarded by g_cpuLock

// Yields running sums, so only the difference between two calls tells the load. The fifth value,
// I/O wait, is counted as idle.
bool ReadProcStat(uint64_t* idle, uint64_t* total) {
    FILE* f = std::fopen("/proc/stat", "r");
    if (f == nullptr) return false;
    // Zeroed, so that fields the scan does not reach add nothing to the total.
    unsigned long long v[8] = {};
    int n = std::fscanf(f, "cpu %llu %llu %llu %llu %llu %llu %llu %llu", &v[0], &v[1], &v[2],
                        &v[3], &v[4], &v[5], &v[6], &v[7]);
    std::fclose(f);
    if (n < 4) return false;
    *idle = v[3] + v[4];
    *total = 0;
    for (int i = 0; i < 8; ++i) *total += v[i];
    return true;
}

}  // namespace

int BexGetCpuInfo(uint8_t* idlePercent) {
    std::lock_guard<std::mutex> g(g_cpuLock);
    ++g_cpu.calls;
    uint32_t now = BexTickGet();
    // Whole seconds since the last good sample: 2999 ms gives 2 and returns the kept figure, 3000
    // ms takes a new one. This path leaves lastTick alone, so frequent polling cannot put off the
    // next sample for ever.
    if (!g_cpu.first && (now - g_cpu.lastTick) / BexClkRateGet() < 3) {
        BexLog(1, "BexGetCpuInfo in short time interval , reserved IdleCpu percent : %d!\n",
               g_cpu.lastIdlePercent);
        if (idlePercent != nullptr) *idlePercent = g_cpu.lastIdlePercent;
        ++g_cpu.shortInterval;
        return 1;
    }
    uint64_t idle, total;
    if (!ReadProcStat(&idle, &total)) {
        BexLog(1, "[_BexGetCpuInfo] Query system perform info failed [0x%x].\n", errno);
        ++g_cpu.failures;
        // The baseline is unchanged, so the next call may retry at once and still measures from
        // the last good sample.
        return 0;
    }
    // Stays 0, reported as 100 percent idle, on the first sample, which has no baseline, and when
    // the total has not grown, which would otherwise divide by zero.
    uint32_t busy = 0;
    if (!g_cpu.first && total > g_cpu.lastTotal) {
        uint64_t dIdle = idle - g_cpu.lastIdle, dTotal = total - g_cpu.lastTotal;
        // Half the divisor is added to round to nearest: 335 idle of 400 is 83.75 percent and
        // gives 84.
        uint64_t idlePart = (dIdle * 100 + dTotal / 2) / dTotal;
        busy = idlePart >= 100 ? 0 : static_cast<uint32_t>(100 - idlePart);
    }
    uint8_t idleNow = static_cast<uint8_t>(100 - busy);
    g_cpu.lastIdle = idle;
    g_cpu.lastTotal = total;
    g_cpu.lastTick = now;
    g_cpu.lastIdlePercent = idleNow;
    if (idlePercent != nullptr) *idlePercent = idleNow;
    ++g_cpu.successes;
    if (idleNow < g_cpu.minIdle) g_cpu.minIdle = idleNow;
    if (idleNow > g_cpu.maxIdle) g_cpu.maxIdle = idleNow;
    BexLog(1, "BexGetCpuInfo Idle Cpu percent : %d(%d)!\n", idleNow, idleNow);
    g_cpu.first = false;
    return 1;
}

void BexCpuShow() {
    uint8_t idle = 0;
    // Must come before the lock below: BexGetCpuInfo takes g_cpuLock itself, and a std::mutex
    // cannot be locked twice by one thread. This call is included in the counters printed next.
    if (BexGetCpuInfo(&idle)) BexPrintf(1, 0, "Last Idle Cpu percent : %d\n", idle);
    std::lock_guard<std::mutex> g(g_cpuLock);
    BexPrintf(1, 0, "g_dwBexGetCpuNum : %d\n", g_cpu.calls);
    BexPrintf(1, 0, "g_dwBexGetCpuSuccessNum : %d\n", g_cpu.successes);
    BexPrintf(1, 0, "g_dwBexGetCpuFailedNum : %d\n", g_cpu.failures);
    BexPrintf(1, 0, "g_dwBexGetCpuReturnLittleInterval : %d\n", g_cpu.shortInterval);
    BexPrintf(1, 0, "g_dwMinIdleCpu : %d\n", g_cpu.minIdle);
    BexPrintf(1, 0, "g_dwMaxIdleCpu : %d\n", g_cpu.maxIdle);
}

int BexGetMemInfo(TBexMemInfo* info) {
    if (info == nullptr) return 0;
    FILE* f = std::fopen("/proc/meminfo", "r");
    if (f == nullptr) return 0;
    char line[256];
    unsigned long long total = 0, avail = 0;
    bool haveTotal = false, haveAvail = false;
    while (std::fgets(line, sizeof(line), f) != nullptr) {
        if (std::sscanf(line, "MemTotal: %llu kB", &total) == 1) haveTotal = true;
        if (std::sscanf(line, "MemAvailable: %llu kB", &avail) == 1) haveAvail = true;
    }
    std::fclose(f);
    if (!haveTotal || !haveAvail) return 0;
    info->total = static_cast<uint32_t>(total);
    info->avail = static_cast<uint32_t>(avail);
    info->used = static_cast<uint32_t>(total - avail);
    return 1;
}

int BexGetDiskInfo(const char* path, TBexDiskInfo* info) {
    if (path == nullptr || info == nullptr) return 0;
    size_t len = std::strlen(path);
    if (len < 1 || len > 255) return 0;
    struct statvfs st;
    if (statvfs(path, &st) != 0) return 0;
    const uint64_t mb = 1024 * 1024;
    info->total = static_cast<uint32_t>(static_cast<uint64_t>(st.f_blocks) * st.f_frsize / mb);
    // Counts blocks open to ordinary users, while used is taken from all free blocks. With 1000
    // MB, 100 free and 50 of those reserved, free is 50 and used 900, so they need not add up to
    // total.
    info->free = static_cast<uint32_t>(static_cast<uint64_t>(st.f_bavail) * st.f_frsize / mb);
    info->used =
        static_cast<uint32_t>(static_cast<uint64_t>(st.f_blocks - st.f_bfree) * st.f_frsize / mb);
    return 1;
}

// ---- debugging ---------------------------------------------------------------------------

void BexShowBackTrace() {
    void* frames[64];
    int n = backtrace(frames, 64);
    for (int i = 0; i < n; ++i)
        BexPrintf(1, 1, "0x%08llx\n",
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(frames[i])));
}

namespace {

std::atomic<bool> g_modulesListed{false};

// Callback for dl_iterate_phdr, printing the span from the lowest to the highest loadable segment.
// It returns 0 throughout because another value would end the walk.
int PrintModule(dl_phdr_info* info, size_t, void*) {
    uintptr_t start = UINTPTR_MAX, end = 0;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        if (info->dlpi_phdr[i].p_type != PT_LOAD) continue;
        uintptr_t s = info->dlpi_addr + info->dlpi_phdr[i].p_vaddr;
        uintptr_t e = s + info->dlpi_phdr[i].p_memsz;
        if (s < start) start = s;
        if (e > end) end = e;
    }
    if (end == 0) return 0;
    const char* path =
        info->dlpi_name != nullptr && info->dlpi_name[0] != '\0' ? info->dlpi_name : "(main)";
    BexLog(1, "\n     0x%016llX --", static_cast<unsigned long long>(start));
    BexLog(1, "       0x%016llX", static_cast<unsigned long long>(end));
    BexLog(1, "       PATH     = %s\n", path);
    return 0;
}

std::mutex g_moduleLock;
void* g_modules[200];
uint32_t g_moduleCount = 0;  // guarded by g_moduleLock

std::mutex g_promptLock;
std::string g_prompt;  // guarded by g_promptLock; empty: the program's name

}  // namespace

int BexPrintModulesList() {
    // The exchange lets just one caller print, even when several arrive together; the rest get 0.
    if (g_modulesListed.exchange(true)) return 0;
    BexLog(1, "---------- Application modules list -----------\n");
    dl_iterate_phdr(PrintModule, nullptr);
    BexShowBackTrace();
    return 1;
}

int BexRegistModule(const char* moduleName) {
    // RTLD_NOLOAD finds a module only if it is already loaded, and success adds a reference. The
    // table keeps that reference; a full table gives it back below.
    void* handle = moduleName != nullptr ? dlopen(moduleName, RTLD_LAZY | RTLD_NOLOAD) : nullptr;
    std::lock_guard<std::mutex> g(g_moduleLock);
    if (handle == nullptr || g_moduleCount >= 200) {
        BexPrintf(1, 1, "\nBexRegistModule fail:%d\n", errno);
        if (handle != nullptr) dlclose(handle);
        return 0;
    }
    g_modules[g_moduleCount++] = handle;
    return 1;
}

int BexSetPrompt(const char* text) {
    if (text == nullptr || std::strlen(text) > 21) return 0;
    std::lock_guard<std::mutex> g(g_promptLock);
    g_prompt = text;
    return 1;
}

const char* BexGetPrompt() {
    // One copy per thread, so the returned pointer outlives the lock and another thread's
    // BexSetPrompt. It holds until the same thread calls again.
    static thread_local std::string copy;
    std::lock_guard<std::mutex> g(g_promptLock);
    copy = g_prompt;
    return copy.c_str();
}

int BexSetMemCheck(int flag) {
    return flag != 0 ? 1 : 0;
}
int BexEnableBroadcastAck() {
    return 0;
}
int BexSetLogEventDataLength() {
    return 0;
}

// ---- passwords ---------------------------------------------------------------------------

int BexCryptMatches(const char* password, const char* hash) {
    if (password == nullptr || hash == nullptr) return 0;
    crypt_data data{};
    // The stored hash doubles as the setting, from which crypt_r takes method and salt.
    const char* out = crypt_r(password, hash, &data);
    // A failed crypt_r may return a string starting with '*' instead of null; without this test a
    // stored hash of that form could match.
    const bool ok = out != nullptr && out[0] != '*' && std::strcmp(hash, out) == 0;
    // Wiped only after the comparison, as out points into data. Unlike a plain memset, this call
    // is not optimised away.
    explicit_bzero(&data, sizeof data);
    return ok ? 1 : 0;
}
