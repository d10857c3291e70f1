// The last-chance handler of faults: signal handlers in place of the unhandled-exception filter.
//
// A fault (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGABRT, SIGSYS) runs the installed filter on
// the faulting thread's alternate stack with an exception record: the Windows exception code the
// signal stands for, the faulting instruction's address and the interrupted context. The filter
// then returns, the previous action of the signal comes back and the signal is raised again, so
// the process ends by its signal (or by whatever handler was there before).
//
// Everything a filter calls from here is async-signal-safe: no allocation, no stdio, no locks.
// Threads that should survive a stack overflow long enough to report it call CrashPrepareThread
// at their start; it gives them an alternate stack and records their own stack.
#pragma once

#include <cstddef>
#include <cstdint>

#include "win32/types.h"

namespace win32 {

constexpr DWORD EXCEPTION_DATATYPE_MISALIGNMENT = 0x80000002;
constexpr DWORD EXCEPTION_BREAKPOINT = 0x80000003;
constexpr DWORD EXCEPTION_SINGLE_STEP = 0x80000004;
constexpr DWORD EXCEPTION_ACCESS_VIOLATION = 0xC0000005;
constexpr DWORD EXCEPTION_IN_PAGE_ERROR = 0xC0000006;
constexpr DWORD EXCEPTION_ILLEGAL_INSTRUCTION = 0xC000001D;
constexpr DWORD EXCEPTION_NONCONTINUABLE_EXCEPTION = 0xC0000025;
constexpr DWORD EXCEPTION_INVALID_DISPOSITION = 0xC0000026;
constexpr DWORD EXCEPTION_ARRAY_BOUNDS_EXCEEDED = 0xC000008C;
constexpr DWORD EXCEPTION_FLT_DENORMAL_OPERAND = 0xC000008D;
constexpr DWORD EXCEPTION_FLT_DIVIDE_BY_ZERO = 0xC000008E;
constexpr DWORD EXCEPTION_FLT_INEXACT_RESULT = 0xC000008F;
constexpr DWORD EXCEPTION_FLT_INVALID_OPERATION = 0xC0000090;
constexpr DWORD EXCEPTION_FLT_OVERFLOW = 0xC0000091;
constexpr DWORD EXCEPTION_FLT_STACK_CHECK = 0xC0000092;
constexpr DWORD EXCEPTION_FLT_UNDERFLOW = 0xC0000093;
constexpr DWORD EXCEPTION_INT_DIVIDE_BY_ZERO = 0xC0000094;
constexpr DWORD EXCEPTION_INT_OVERFLOW = 0xC0000095;
constexpr DWORD EXCEPTION_PRIV_INSTRUCTION = 0xC0000096;
constexpr DWORD EXCEPTION_STACK_OVERFLOW = 0xC00000FD;

struct CRASH_RECORD {
    DWORD code = 0;              // the Windows code; a signal without one gives its own number
    int signal = 0;              // the signal that stands behind it
    uintptr_t address = 0;       // the interrupted instruction pointer
    uintptr_t faultAddress = 0;  // the data address of a memory fault
    uintptr_t stackPointer = 0;  // the interrupted stack pointer
    void* context = nullptr;     // the interrupted ucontext_t
};

using CrashFilter = void (*)(const CRASH_RECORD& record);

// Installs the handlers once (false when they already are) and prepares the calling thread.
bool InstallCrashHandler(CrashFilter filter);
// Brings back the actions that were in place before InstallCrashHandler.
void RestoreCrashHandler();
// Gives the calling thread an alternate signal stack and records its stack; once per thread.
void CrashPrepareThread();

// The Windows code of a signal as its siginfo describes it (used by the handler; a function of
// its own so that the table can be read and tested apart).
DWORD CrashCodeOfSignal(int signal, int siCode, bool inStackGuard);

// Local time without locks: the UTC offset noted at installation applied to the real-time clock.
void CrashLocalTime(SYSTEMTIME* out);

// The file of the mapping that holds address (from /proc/self/maps) and the start of the
// module's first mapping. False when no file mapping holds it.
bool CrashModuleOf(uintptr_t address, char* path, size_t pathSize, uintptr_t* base);

// The first allocated ELF section of the module file that holds the address: its name (at most
// 8 characters) and the address's offset within it.
bool CrashSectionOf(const char* modulePath, uintptr_t base, uintptr_t address, char name[9],
                    uintptr_t* offset);

// Walks the stack of the interrupted context, innermost frame first; visit gets each frame's
// procedure name (not demangled) and the address's offset from the procedure, and returns false
// to stop the walk.
using CrashFrameVisitor = bool (*)(const char* name, uintptr_t offset, void* user);
void CrashWalkStack(void* context, CrashFrameVisitor visit, void* user);

// Marks every writable mapping of the process MADV_DONTDUMP, so that a core dump leaves it
// out (the heap, where passwords and tokens live, and the globals), except the stacks that
// CrashPrepareThread recorded and the mappings that hold one of the keep addresses (the
// faulting thread's stack and alternate stack).
void CrashHideFromDump(const uintptr_t* keep, size_t keepCount);

// Appends bytes to a file, creating it with mode 0600 and never through a symbolic link.
void CrashAppendFile(const char* path, const char* data, size_t size);

}  // namespace win32
