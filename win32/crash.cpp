/*
 * Turns fatal signals into Windows exception codes and passes a record of each to one filter, then
 * lets the previous signal action take over. The other functions serve a filter that writes a
 * report: they walk the stack, find the module, section and symbol of an address, tell the local
 * time and append to a file. Since they may run in a broken process, the lookups use fixed buffers
 * and plain file reads instead of the heap. InstallCrashHandler prepares its calling thread; other
 * threads call CrashPrepareThread themselves.
 */
#include "win32/crash.h"

#define UNW_LOCAL_ONLY
#include <elf.h>
#include <fcntl.h>
#include <libunwind.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace win32 {
namespace {

// The position in this table is also the index into g_previous, so the two must keep the same
// order.
constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGABRT, SIGSYS};
constexpr size_t kSignalCount = sizeof(kSignals) / sizeof(kSignals[0]);
// The handler needs a stack of its own because an overflowed one has no room left. It must also
// hold the filter and the lookups, whose buffers take several kilobytes.
constexpr size_t kAltStackSize = 256 * 1024;
constexpr size_t kMaxThreads = 256;
// A fault this close below a stack's lowest address lies in its guard band.
constexpr uintptr_t kGuardBand = 64 * 1024;

// The stacks of the threads that prepared themselves: slots are claimed once and never reused.
struct StackRecord {
    std::atomic<uintptr_t> low{0};
    std::atomic<uintptr_t> high{0};
};
StackRecord g_stacks[kMaxThreads];
std::atomic<size_t> g_stackCount{0};
thread_local bool t_prepared = false;

std::atomic<CrashFilter> g_filter{nullptr};
struct sigaction g_previous[kSignalCount];
std::atomic<bool> g_installed{false};
// Kept because localtime_r is not safe to call in a signal handler. A change of daylight saving
// time after installation is therefore not followed.
long g_utcOffset = 0;  // seconds east of UTC, noted at installation

// Tells a stack overflow from an ordinary bad access. For a recorded stack with its low end at
// 0x200000, faults from 0x1F0000 to 0x200FFF count as overflow.
bool InStackGuard(uintptr_t fault, uintptr_t sp) {
    size_t n = g_stackCount.load();
    for (size_t i = 0; i < n && i < kMaxThreads; ++i) {
        uintptr_t low = g_stacks[i].low.load();
        if (low != 0 && fault < low + 4096 && fault + kGuardBand >= low) return true;
    }
    // A thread that recorded nothing: a fault just below its own stack pointer.
    return fault != 0 && fault < sp && sp - fault < 4096;
}

void RestoreOne(size_t i) {
    sigaction(kSignals[i], &g_previous[i], nullptr);
}

// The interrupted instruction and stack pointers.
void ReadPointers(const ucontext_t* uc, uintptr_t* ip, uintptr_t* sp) {
#if defined(__x86_64__)
    *ip = static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]);
    *sp = static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RSP]);
#elif defined(__aarch64__)
    *ip = static_cast<uintptr_t>(uc->uc_mcontext.pc);
    *sp = static_cast<uintptr_t>(uc->uc_mcontext.sp);
#else
    (void)uc;
    *ip = 0;
    *sp = 0;
#endif
}

// Runs on the thread that received the signal, on its alternate stack if it prepared one. The
// filter gets the record by reference to this frame, so it must not keep the address after
// returning.
void Handler(int signal, siginfo_t* info, void* context) {
    CRASH_RECORD record;
    record.signal = signal;
    record.context = context;
    record.faultAddress = reinterpret_cast<uintptr_t>(info->si_addr);
    uintptr_t sp = 0;
    ReadPointers(static_cast<const ucontext_t*>(context), &record.address, &sp);
    record.stackPointer = sp;
    // The guard test is made for SIGSEGV alone; other signals carry no stack overflow.
    bool guard = signal == SIGSEGV && InStackGuard(record.faultAddress, sp);
    record.code = CrashCodeOfSignal(signal, info->si_code, guard);
    if (CrashFilter filter = g_filter.load()) filter(record);
    // Only the action of the current signal is put back. It must be back before raise, or the
    // raised signal would enter this handler again.
    for (size_t i = 0; i < kSignalCount; ++i)
        if (kSignals[i] == signal) RestoreOne(i);
    // The signal stays blocked until the handler returns; then it ends the process (a fault
    // from the hardware would also come again when its instruction runs again).
    raise(signal);
}

size_t Length(const char* s) {
    size_t n = 0;
    while (s[n] != '\0') ++n;
    return n;
}

// Leaves p on the first character that is not a lower-case hex digit: "7f00-" gives 0x7f00 with p
// on the dash.
uintptr_t ParseHex(const char*& p) {
    uintptr_t v = 0;
    for (;; ++p) {
        char c = *p;
        if (c >= '0' && c <= '9')
            v = v * 16 + static_cast<uintptr_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            v = v * 16 + static_cast<uintptr_t>(c - 'a' + 10);
        else
            return v;
    }
}

}  // namespace

// Depends on nothing but its arguments. A signal without a Windows counterpart keeps its own
// number, so SIGABRT gives 6.
DWORD CrashCodeOfSignal(int signal, int siCode, bool inStackGuard) {
    switch (signal) {
        case SIGSEGV:
            return inStackGuard ? EXCEPTION_STACK_OVERFLOW : EXCEPTION_ACCESS_VIOLATION;
        case SIGBUS:
            return siCode == BUS_ADRALN ? EXCEPTION_DATATYPE_MISALIGNMENT : EXCEPTION_IN_PAGE_ERROR;
        case SIGILL:
            // Privileged opcodes and registers have their own Windows code; the other SIGILL
            // reasons count as an illegal instruction.
            return (siCode == ILL_PRVOPC || siCode == ILL_PRVREG) ? EXCEPTION_PRIV_INSTRUCTION
                                                                  : EXCEPTION_ILLEGAL_INSTRUCTION;
        case SIGFPE:
            switch (siCode) {
                case FPE_INTDIV:
                    return EXCEPTION_INT_DIVIDE_BY_ZERO;
                case FPE_INTOVF:
                    return EXCEPTION_INT_OVERFLOW;
                case FPE_FLTDIV:
                    return EXCEPTION_FLT_DIVIDE_BY_ZERO;
                case FPE_FLTOVF:
                    return EXCEPTION_FLT_OVERFLOW;
                case FPE_FLTUND:
                    return EXCEPTION_FLT_UNDERFLOW;
                case FPE_FLTRES:
                    return EXCEPTION_FLT_INEXACT_RESULT;
                case FPE_FLTINV:
                    return EXCEPTION_FLT_INVALID_OPERATION;
                case FPE_FLTSUB:
                    return EXCEPTION_ARRAY_BOUNDS_EXCEEDED;
                default:
                    return static_cast<DWORD>(signal);
            }
        case SIGTRAP:
            return siCode == TRAP_TRACE ? EXCEPTION_SINGLE_STEP : EXCEPTION_BREAKPOINT;
        default:
            return static_cast<DWORD>(signal);
    }
}

// Must run on the thread it prepares, since both the alternate signal stack and the stack bounds
// belong to the calling thread.
void CrashPrepareThread() {
    if (t_prepared) return;
    // Set before the work, so a failed preparation is not tried again.
    t_prepared = true;
    void* alt =
        mmap(nullptr, kAltStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // Without the alternate stack the thread's bounds are still recorded below.
    if (alt != MAP_FAILED) {
        stack_t ss{};
        ss.ss_sp = alt;
        ss.ss_size = kAltStackSize;
        if (sigaltstack(&ss, nullptr) != 0) munmap(alt, kAltStackSize);
    }
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0) return;
    void* addr = nullptr;
    size_t size = 0;
    if (pthread_attr_getstack(&attr, &addr, &size) == 0) {
        // The counter may grow past the table when more threads come than it has slots, which is
        // why the readers also check kMaxThreads. Such threads go unrecorded.
        size_t slot = g_stackCount.fetch_add(1);
        if (slot < kMaxThreads) {
            // high is stored before low, because a nonzero low tells readers that the slot is
            // complete.
            g_stacks[slot].high = reinterpret_cast<uintptr_t>(addr) + size;
            g_stacks[slot].low = reinterpret_cast<uintptr_t>(addr);
        }
    }
    pthread_attr_destroy(&attr);
}

bool InstallCrashHandler(CrashFilter filter) {
    // The exchange lets one caller through; a second installation returns false and leaves the
    // first filter in place.
    if (g_installed.exchange(true)) return false;
    time_t now = time(nullptr);
    struct tm local {};
    if (localtime_r(&now, &local) != nullptr) g_utcOffset = local.tm_gmtoff;
    // The filter is set before the signals are hooked, so a crash during the loop below already
    // finds it.
    g_filter = filter;
    CrashPrepareThread();
    for (size_t i = 0; i < kSignalCount; ++i) {
        struct sigaction sa {};
        sa.sa_sigaction = Handler;
        // SA_ONSTACK moves the handler to the alternate stack, and SA_SIGINFO supplies the fault
        // address and the context.
        sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&sa.sa_mask);
        sigaction(kSignals[i], &sa, &g_previous[i]);
    }
    return true;
}

void RestoreCrashHandler() {
    if (!g_installed.exchange(false)) return;
    // The signals are given back before the filter is cleared; a handler already running copes
    // with a null filter.
    for (size_t i = 0; i < kSignalCount; ++i) RestoreOne(i);
    g_filter = nullptr;
}

// Computes the date with integer arithmetic alone, so it can be used inside the crash handler.
void CrashLocalTime(SYSTEMTIME* out) {
    struct timespec ts {};
    clock_gettime(CLOCK_REALTIME, &ts);
    long long t = static_cast<long long>(ts.tv_sec) + g_utcOffset;
    // Rounds down for times before 1970 too: t = -1 gives day -1 and second 86399, not day 0 with
    // a negative second.
    long long days = t >= 0 ? t / 86400 : (t - 86399) / 86400;
    long long secs = t - days * 86400;
    // Civil date of a day count since 1970-01-01 (proleptic Gregorian).
    long long z = days + 719468;
    // An era is 400 years or 146097 days. Years are counted from 1 March, which puts the leap day
    // at the end of the year.
    long long era = (z >= 0 ? z : z - 146096) / 146097;
    long long doe = z - era * 146097;
    // Traced for 1970-01-01: z is 719468, era 4, doe 135080, yoe 369, doy 306, mp 10, and so day
    // 1, month 1. January and February belong to the next civil year, hence 369 + 1600 + 1 = 1970.
    long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    long long mp = (5 * doy + 2) / 153;
    long long d = doy - (153 * mp + 2) / 5 + 1;
    long long m = mp < 10 ? mp + 3 : mp - 9;
    long long y = yoe + era * 400 + (m <= 2 ? 1 : 0);
    out->wYear = static_cast<WORD>(y);
    out->wMonth = static_cast<WORD>(m);
    out->wDay = static_cast<WORD>(d);
    // The 11 is Thursday's 4 plus 7, which keeps the sum positive for negative days: day -1 gives
    // 3, a Wednesday.
    out->wDayOfWeek = static_cast<WORD>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
    out->wHour = static_cast<WORD>(secs / 3600);
    out->wMinute = static_cast<WORD>(secs / 60 % 60);
    out->wSecond = static_cast<WORD>(secs % 60);
    out->wMilliseconds = static_cast<WORD>(ts.tv_nsec / 1000000);
}

namespace {

// One line of /proc/self/maps.
struct Mapping {
    uintptr_t start = 0;
    uintptr_t stop = 0;
    bool writable = false;
    uintptr_t offset = 0;
    // Points into the read buffer of ForEachMapping, so it is valid only during the visit.
    const char* path = "";  // empty for anonymous mappings; "[stack]" and the like
};

// Calls visit for each mapping of the process, in address order, until it returns false.
// Lines too long to hold (paths) are skipped. Reads with open, read and close only.
template <typename Visit>
void ForEachMapping(Visit visit) {
    int fd = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    char buf[4096 + 512];
    size_t have = 0;
    for (bool more = true; more;) {
        // One byte stays free for the terminator written below.
        ssize_t n = read(fd, buf + have, sizeof(buf) - 1 - have);
        if (n <= 0) break;
        have += static_cast<size_t>(n);
        buf[have] = '\0';
        char* line = buf;
        char* end;
        while (more &&
               (end = static_cast<char*>(memchr(line, '\n', have - (line - buf)))) != nullptr) {
            *end = '\0';
            const char* p = line;
            Mapping m;
            m.start = ParseHex(p);
            // Steps over the dash between the two addresses.
            ++p;
            m.stop = ParseHex(p);
            while (*p == ' ') ++p;
            // The permissions read like "rw-p", so the second character tells whether the mapping
            // is writable.
            m.writable = p[0] != '\0' && p[1] == 'w';
            p += 5;  // permissions and blank
            m.offset = ParseHex(p);
            // device and inode, then the path after the blanks
            for (int field = 0; field < 2; ++field) {
                while (*p == ' ') ++p;
                while (*p != ' ' && *p != '\0') ++p;
            }
            while (*p == ' ') ++p;
            m.path = p;
            more = visit(m);
            line = end + 1;
        }
        // The read may end in the middle of a line. The unfinished part moves to the front of the
        // buffer and the next read continues behind it.
        size_t rest = have - static_cast<size_t>(line - buf);
        if (rest == sizeof(buf) - 1) rest = 0;  // a line too long to hold: dropped
        memmove(buf, line, rest);
        have = rest;
    }
    close(fd);
}

bool InRecordedStack(uintptr_t start, uintptr_t stop) {
    size_t n = g_stackCount.load();
    for (size_t i = 0; i < n && i < kMaxThreads; ++i) {
        uintptr_t low = g_stacks[i].low.load();
        uintptr_t high = g_stacks[i].high.load();
        // Both ranges exclude their upper end, so a mapping that merely touches a stack does not
        // count.
        if (low != 0 && start < high && low < stop) return true;
    }
    return false;
}

}  // namespace

// Fills path and base only when it returns true. pathSize must be at least 1, and a longer path is
// cut to fit.
bool CrashModuleOf(uintptr_t address, char* path, size_t pathSize, uintptr_t* base) {
    uintptr_t fileBase = 0;
    bool found = false;
    ForEachMapping([&](const Mapping& m) {
        // A module is mapped in several pieces, and the one at file offset 0 comes first in
        // address order. With offset 0 at 0x10000 and the code at 0x14000, address 0x14123 gives
        // base 0x10000.
        if (m.path[0] == '/' && m.offset == 0) fileBase = m.start;
        if (address < m.start || address >= m.stop || m.path[0] != '/') return true;
        size_t len = Length(m.path);
        if (len >= pathSize) len = pathSize - 1;
        memcpy(path, m.path, len);
        path[len] = '\0';
        *base = fileBase;
        found = true;
        return false;
    });
    return found;
}

// Works on whole mappings: an address in keep saves the entire mapping around it. Read-only
// mappings and recorded stacks stay in the dump, while the stack of an unprepared thread is left
// out unless keep points into it.
void CrashHideFromDump(const uintptr_t* keep, size_t keepCount) {
    ForEachMapping([&](const Mapping& m) {
        if (!m.writable || InRecordedStack(m.start, m.stop)) return true;
        for (size_t i = 0; i < keepCount; ++i)
            if (keep[i] >= m.start && keep[i] < m.stop) return true;
        madvise(reinterpret_cast<void*>(m.start), m.stop - m.start, MADV_DONTDUMP);
        return true;
    });
}

bool CrashSectionOf(const char* modulePath, uintptr_t base, uintptr_t address, char name[9],
                    uintptr_t* offset) {
    int fd = open(modulePath, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool found = false;
    Elf64_Ehdr eh;
    // The header is checked before the section table is used, as a file may be no 64-bit ELF or
    // may carry no section names.
    if (pread(fd, &eh, sizeof(eh), 0) == static_cast<ssize_t>(sizeof(eh)) &&
        memcmp(eh.e_ident, ELFMAG, SELFMAG) == 0 && eh.e_ident[EI_CLASS] == ELFCLASS64 &&
        eh.e_shentsize == sizeof(Elf64_Shdr) && eh.e_shstrndx < eh.e_shnum) {
        // Section addresses of a fixed-address program are absolute, others relative.
        uintptr_t rva = eh.e_type == ET_EXEC ? address : address - base;
        Elf64_Shdr names;
        off_t at = static_cast<off_t>(eh.e_shoff);
        if (pread(fd, &names, sizeof(names), at + eh.e_shstrndx * sizeof(Elf64_Shdr)) ==
            static_cast<ssize_t>(sizeof(names))) {
            // Entry 0 of a section table is reserved and describes no section.
            for (unsigned i = 1; i < eh.e_shnum && !found; ++i) {
                Elf64_Shdr sh;
                if (pread(fd, &sh, sizeof(sh), at + i * sizeof(Elf64_Shdr)) !=
                    static_cast<ssize_t>(sizeof(sh)))
                    break;
                // Sections without SHF_ALLOC are not loaded, so their address fields must not be
                // compared.
                if ((sh.sh_flags & SHF_ALLOC) == 0 || rva < sh.sh_addr ||
                    rva >= sh.sh_addr + sh.sh_size)
                    continue;
                // Holds eight characters and a NUL, so a longer name is cut: ".eh_frame_hdr"
                // becomes ".eh_fram".
                char text[9] = {};
                ssize_t got =
                    sh.sh_name < names.sh_size
                        ? pread(fd, text, 8, static_cast<off_t>(names.sh_offset + sh.sh_name))
                        : -1;
                if (got <= 0) break;
                memcpy(name, text, 9);
                *offset = rva - sh.sh_addr;
                found = true;
            }
        }
    }
    close(fd);
    return found;
}

namespace {

// The function symbol of the module file that holds rva: its name and the offset into it. The
// full symbol table is read when there is one, else the dynamic one; pread only.
bool SymbolOf(const char* modulePath, uintptr_t rva, char* name, size_t nameSize,
              uintptr_t* offset) {
    int fd = open(modulePath, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool found = false;
    Elf64_Ehdr eh;
    Elf64_Shdr table{};
    Elf64_Shdr strings{};
    bool haveTable = false;
    if (pread(fd, &eh, sizeof(eh), 0) == static_cast<ssize_t>(sizeof(eh)) &&
        memcmp(eh.e_ident, ELFMAG, SELFMAG) == 0 && eh.e_ident[EI_CLASS] == ELFCLASS64 &&
        eh.e_shentsize == sizeof(Elf64_Shdr)) {
        off_t at = static_cast<off_t>(eh.e_shoff);
        for (unsigned i = 1; i < eh.e_shnum; ++i) {
            Elf64_Shdr sh;
            if (pread(fd, &sh, sizeof(sh), at + i * sizeof(Elf64_Shdr)) !=
                static_cast<ssize_t>(sizeof(sh)))
                break;
            // A full symbol table replaces a dynamic one found earlier, but not the other way
            // round, so the order of the sections does not matter.
            bool better = sh.sh_type == SHT_SYMTAB || (sh.sh_type == SHT_DYNSYM && !haveTable);
            // sh_link is the index of the string table that holds the symbols' names.
            if (!better || sh.sh_link >= eh.e_shnum) continue;
            Elf64_Shdr link;
            if (pread(fd, &link, sizeof(link), at + sh.sh_link * sizeof(Elf64_Shdr)) !=
                static_cast<ssize_t>(sizeof(link)))
                continue;
            table = sh;
            strings = link;
            haveTable = true;
        }
    }
    if (haveTable && table.sh_entsize == sizeof(Elf64_Sym)) {
        // Reading 64 symbols at a time takes about 1.5 KB of stack, however large the table is.
        Elf64_Sym syms[64];
        size_t count = table.sh_size / sizeof(Elf64_Sym);
        for (size_t first = 0; first < count && !found; first += 64) {
            size_t n = count - first < 64 ? count - first : 64;
            ssize_t got = pread(fd, syms, n * sizeof(Elf64_Sym),
                                static_cast<off_t>(table.sh_offset + first * sizeof(Elf64_Sym)));
            if (got != static_cast<ssize_t>(n * sizeof(Elf64_Sym))) break;
            for (size_t i = 0; i < n; ++i) {
                const Elf64_Sym& sym = syms[i];
                // A function imported from another module has the value 0 here and no code in this
                // file.
                if (ELF64_ST_TYPE(sym.st_info) != STT_FUNC || sym.st_value == 0) continue;
                // A symbol of size 0 matches its start address alone.
                if (rva < sym.st_value || rva >= sym.st_value + (sym.st_size ? sym.st_size : 1))
                    continue;
                if (sym.st_name >= strings.sh_size) continue;
                // Reads past the end of short names; the NUL in the string table ends them. The
                // terminator set below matters for names that fill the buffer.
                ssize_t len = pread(fd, name, nameSize - 1,
                                    static_cast<off_t>(strings.sh_offset + sym.st_name));
                if (len <= 0) continue;
                name[len] = '\0';
                *offset = rva - sym.st_value;
                found = true;
                break;
            }
        }
    }
    close(fd);
    return found;
}

// A file that cannot be read counts as relocatable, so the caller subtracts the base.
bool IsFixedAddress(const char* modulePath) {
    int fd = open(modulePath, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    Elf64_Ehdr eh;
    bool fixed =
        pread(fd, &eh, sizeof(eh), 0) == static_cast<ssize_t>(sizeof(eh)) && eh.e_type == ET_EXEC;
    close(fd);
    return fixed;
}

}  // namespace

// Visits frames from the crash point outwards until visit returns false. Frames without a known
// module or symbol are passed over, but the walk goes on behind them.
void CrashWalkStack(void* context, CrashFrameVisitor visit, void* user) {
    // NOTE: libunwind only steps; its own name lookup allocates, so names come from the
    // module files here.
    unw_cursor_t cursor;
    // The flag tells libunwind that the first address is the interrupted instruction and not a
    // return address.
    if (unw_init_local2(&cursor, static_cast<unw_context_t*>(context), UNW_INIT_SIGNAL_FRAME) != 0)
        return;
    // The limit ends the walk on endless recursion or a damaged stack that loops.
    for (int depth = 0; depth < 256; ++depth) {
        unw_word_t ip = 0;
        if (unw_get_reg(&cursor, UNW_REG_IP, &ip) != 0 || ip == 0) return;
        // A caller's address is its return address: look up the call instruction before it.
        uintptr_t lookup = depth == 0 ? ip : ip - 1;
        char module[260];
        char name[513];
        uintptr_t base = 0;
        uintptr_t offset = 0;
        if (CrashModuleOf(lookup, module, sizeof(module), &base)) {
            uintptr_t rva = IsFixedAddress(module) ? lookup : lookup - base;
            if (SymbolOf(module, rva, name, sizeof(name), &offset)) {
                // Adds back the byte taken off for the lookup. For a function at 0x1000 and a
                // return address of 0x1010, the lookup at 0x100F finds offset 0xF and the visitor
                // gets 0x10.
                if (!visit(name, offset + (ip - lookup), user)) return;
            }
        }
        // Zero means the outermost frame was reached, a negative value that unwinding failed.
        if (unw_step(&cursor) <= 0) return;
    }
}

void CrashAppendFile(const char* path, const char* data, size_t size) {
    // Appending keeps earlier reports, a symbolic link as the last part of the path is refused,
    // and a new file is readable by its owner alone.
    int fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return;
    while (size > 0) {
        // write may take less than it was given, so the loop goes on with the rest. On an error
        // the part already written stays in the file.
        ssize_t n = write(fd, data, size);
        if (n <= 0) break;
        data += n;
        size -= static_cast<size_t>(n);
    }
    close(fd);
}

}  // namespace win32
