// Thread priorities: SetThreadPriority and GetThreadPriority on the calling thread, with the
// Windows levels. A level maps to the thread's nice value relative to the process's (normal
// +0, below normal +5, lowest +10; above normal -5, highest -10). Lowering urgency is always
// allowed; raising it needs a privilege that an ordinary box does not grant, and is then
// refused with ERROR_ACCESS_DENIED, leaving the thread as it was.
#pragma once

#include "win32/types.h"

namespace win32 {

constexpr int THREAD_PRIORITY_LOWEST = -2;
constexpr int THREAD_PRIORITY_BELOW_NORMAL = -1;
constexpr int THREAD_PRIORITY_NORMAL = 0;
constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;
constexpr int THREAD_PRIORITY_HIGHEST = 2;
constexpr int THREAD_PRIORITY_ERROR_RETURN = 0x7FFFFFFF;

// The pseudo handle of the calling thread; the only handle the functions below accept.
HANDLE GetCurrentThread();
// FALSE with ERROR_INVALID_HANDLE for another handle, ERROR_INVALID_PARAMETER for a level
// outside LOWEST..HIGHEST, ERROR_ACCESS_DENIED when the system refuses.
BOOL SetThreadPriority(HANDLE thread, int priority);
// The level of the thread's nice value (rounded towards normal); THREAD_PRIORITY_ERROR_RETURN
// for another handle.
int GetThreadPriority(HANDLE thread);

}  // namespace win32
