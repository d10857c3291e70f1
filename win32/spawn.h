// Starting other programs without a shell: the argument vector is passed as it is, so no
// character in an argument can change what runs.
#pragma once

#include <string>
#include <vector>

#include "win32/types.h"

namespace win32 {

// Starts program (looked up in PATH when it holds no "/") with args as argv[1..]. The child
// gets the environment, no descriptors beyond 0 to 2 and an empty signal mask. FALSE with
// GetLastError when it cannot be started.
BOOL SpawnProcess(const std::wstring& program, const std::vector<std::wstring>& args, int* pid);

// Waits up to timeoutMs (INFINITE: no limit) for the process to end and reaps it.
// WAIT_OBJECT_0 with its exit code (128 + signal number when a signal ended it), WAIT_TIMEOUT,
// or WAIT_FAILED.
DWORD WaitForProcess(int pid, DWORD timeoutMs, DWORD* exitCode);

// Asks the process to end (SIGTERM); kill also sends SIGKILL.
BOOL TerminateProcess(int pid, bool kill = false);

// Ends this process at once with the exit code, after flushing the C streams; no destructor,
// no exit handler runs.
[[noreturn]] void TerminateCurrentProcess(UINT exitCode);

}  // namespace win32
