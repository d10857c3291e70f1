#include "win32/thread.h"

#include <errno.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "win32/errno_private.h"

namespace win32 {
namespace {

constexpr int kNiceStep = 5;

HANDLE CurrentThreadPseudoHandle() {
    return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-2));
}

id_t CurrentTid() {
    return static_cast<id_t>(syscall(SYS_gettid));
}

// The process's own nice value (its first thread's): the levels are relative to it, as
// Windows levels are relative to the process's priority class.
int ProcessNice() {
    errno = 0;
    int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(getpid()));
    return (nice == -1 && errno != 0) ? 0 : nice;
}

}  // namespace

HANDLE GetCurrentThread() {
    return CurrentThreadPseudoHandle();
}

BOOL SetThreadPriority(HANDLE thread, int priority) {
    if (thread != CurrentThreadPseudoHandle()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (priority < THREAD_PRIORITY_LOWEST || priority > THREAD_PRIORITY_HIGHEST) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // On Linux the nice value of a thread id is the thread's own, not the process's.
    int nice = ProcessNice() - priority * kNiceStep;
    nice = nice < -20 ? -20 : (nice > 19 ? 19 : nice);
    if (setpriority(PRIO_PROCESS, CurrentTid(), nice) != 0) {
        detail::SetLastErrorFromErrno();
        return FALSE;
    }
    return TRUE;
}

int GetThreadPriority(HANDLE thread) {
    if (thread != CurrentThreadPseudoHandle()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return THREAD_PRIORITY_ERROR_RETURN;
    }
    errno = 0;
    int nice = getpriority(PRIO_PROCESS, CurrentTid());
    if (nice == -1 && errno != 0) {
        detail::SetLastErrorFromErrno();
        return THREAD_PRIORITY_ERROR_RETURN;
    }
    int level = (ProcessNice() - nice) / kNiceStep;
    if (level < THREAD_PRIORITY_LOWEST) return THREAD_PRIORITY_LOWEST;
    if (level > THREAD_PRIORITY_HIGHEST) return THREAD_PRIORITY_HIGHEST;
    return level;
}

}  // namespace win32
