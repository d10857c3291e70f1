// A program that installs the console's crash handler as start-up does and then faults as its
// first argument says. The second argument is the report path ("-": none, so the fallback name
// is used); a third names the dump helper ("-" or none: no dump). Allocations made while the
// handler runs (on the alternate signal stack) are told on stderr as "ALLOC".
//
// "secrets" puts a marker made of the process id into the heap and into a global, prints it on
// stdout as "MARKER <text>", then writes through a null pointer.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "app/ExceptionOutput.h"
#include "app/zelApp.h"
#include "platform/bexos.h"

extern "C" void* __libc_malloc(size_t);
extern "C" void* __libc_calloc(size_t, size_t);
extern "C" void* __libc_realloc(void*, size_t);

namespace {

void NoteIfInHandler() {
    stack_t ss{};
    if (sigaltstack(nullptr, &ss) == 0 && (ss.ss_flags & SS_ONSTACK) != 0) {
        static const char kText[] = "ALLOC\n";
        (void)!::write(2, kText, sizeof(kText) - 1);
    }
}

}  // namespace

extern "C" void* malloc(size_t n) {
    NoteIfInHandler();
    return __libc_malloc(n);
}
extern "C" void* calloc(size_t n, size_t m) {
    NoteIfInHandler();
    return __libc_calloc(n, m);
}
extern "C" void* realloc(void* p, size_t n) {
    NoteIfInHandler();
    return __libc_realloc(p, n);
}

// Plain names, so that the report's frames can be matched.
extern "C" {
__attribute__((noinline)) void CrashNullWrite() {
    volatile int* volatile target = nullptr;
    *target = 1;
}
char g_globalSecret[64] = "global:";
__attribute__((noinline)) void CrashWithSecrets() {
    char marker[48];
    std::snprintf(marker, sizeof marker, "zel-marker-%d-%s", static_cast<int>(getpid()), "x7");
    char* heap = static_cast<char*>(std::malloc(4096));
    std::strcpy(heap, marker);
    std::strcat(g_globalSecret, marker);
    std::memset(marker, 0, sizeof marker);
    std::printf("MARKER %s\n", heap);
    std::fflush(stdout);
    CrashNullWrite();
    std::free(heap);
}
__attribute__((noinline)) int CrashDivide(int divisor) {
    volatile int d = divisor;
    return 100 / d;
}
__attribute__((noinline)) void CrashIllegal() {
    __builtin_trap();
}
__attribute__((noinline)) void CrashBreakpoint() {
#if defined(__x86_64__)
    asm volatile("int3");
#else
    raise(SIGTRAP);
#endif
}
__attribute__((noinline)) int CrashRecurse(int depth) {
    volatile char frame[512];
    frame[0] = static_cast<char>(depth);
    if (depth == -1) return frame[0];  // never: the stack ends first
    return CrashRecurse(depth + 1) + frame[0];
}
__attribute__((noinline)) int CrashDeep(int depth) {
    if (depth == 0) {
        CrashNullWrite();
        return 0;
    }
    volatile int mark = depth;  // keeps every frame on the stack
    return CrashDeep(depth - 1) + mark;
}
}

namespace {

void* TaskEntry(void*) {
    CrashNullWrite();
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    const char* path = std::strcmp(argv[2], "-") == 0 ? "" : argv[2];
    std::strncpy(g_szCrashReportPath, path, sizeof(g_szCrashReportPath) - 1);
    const char* helper = argc > 3 && std::strcmp(argv[3], "-") != 0 ? argv[3] : "";
    InstallCrashHandler(helper);
    const char* fault = argv[1];
    if (std::strcmp(fault, "secrets") == 0) CrashWithSecrets();
    if (std::strcmp(fault, "null") == 0) CrashNullWrite();
    if (std::strcmp(fault, "divide") == 0) return CrashDivide(0);
    if (std::strcmp(fault, "illegal") == 0) CrashIllegal();
    if (std::strcmp(fault, "breakpoint") == 0) CrashBreakpoint();
    if (std::strcmp(fault, "abort") == 0) abort();
    if (std::strcmp(fault, "throw") == 0) throw std::runtime_error("uncaught");
    if (std::strcmp(fault, "overflow") == 0) return CrashRecurse(0);
    if (std::strcmp(fault, "deep") == 0) return CrashDeep(60);
    if (std::strcmp(fault, "task") == 0) {
        BexTaskCreate(TaskEntry, "crasher", 100, 64 * 1024, nullptr, 0, nullptr);
        for (;;) pause();
    }
    return 3;
}
