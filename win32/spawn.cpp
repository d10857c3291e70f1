/*
 * Starts child processes, waits for them and ends them, with POSIX calls behind Windows-style
 * results. SpawnProcess gives out a plain pid, which WaitForProcess later reaps; TerminateProcess
 * only sends a signal, so a wait is still needed after it. Most failures are turned into a
 * last-error code.
 */
#include "win32/spawn.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "win32/codepage.h"
#include "win32/errno_private.h"

extern char** environ;

namespace win32 {

BOOL SpawnProcess(const std::wstring& program, const std::vector<std::wstring>& args, int* pid) {
    if (program.empty() || pid == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::vector<std::string> strings;
    strings.push_back(WideToUtf8(program));
    for (const std::wstring& a : args) strings.push_back(WideToUtf8(a));
    std::vector<char*> argv;
    // These pointers reach into strings, which must not grow or change until the spawn is done.
    for (std::string& s : strings) argv.push_back(s.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
    // Descriptors of the console (sockets, the instance lock) stay with the console.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    // A child inherits the signal mask and ignored signals across exec, so both are reset here.
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGTERM);
    sigaddset(&defaults, SIGINT);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    // Without these flags the mask and default set above would be ignored.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t child = -1;
    int rc = posix_spawnp(&child, argv[0], &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    // posix_spawnp returns the error number itself instead of setting errno.
    if (rc != 0) {
        SetLastError(detail::ErrorFromErrno(rc));
        return FALSE;
    }
    *pid = child;
    return TRUE;
}

DWORD WaitForProcess(int pid, DWORD timeoutMs, DWORD* exitCode) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        int status = 0;
        // An infinite wait blocks here; otherwise this polls, and 0 means the child is still
        // running. A timeout of 0 thus checks once.
        pid_t r = waitpid(pid, &status, timeoutMs == INFINITE ? 0 : WNOHANG);
        if (r == pid) {
            // Death by signal is reported as 128 plus its number, so SIGKILL gives 137. The child
            // is now reaped, and its pid must not be used again.
            if (exitCode != nullptr) {
                *exitCode = WIFEXITED(status) ? static_cast<DWORD>(WEXITSTATUS(status))
                                              : 128u + static_cast<DWORD>(WTERMSIG(status));
            }
            return WAIT_OBJECT_0;
        }
        if (r < 0) {
            if (errno == EINTR) continue;
            detail::SetLastErrorFromErrno();
            return WAIT_FAILED;
        }
        if (std::chrono::steady_clock::now() >= deadline) return WAIT_TIMEOUT;
        std::this_thread::sleep_for(pause);
        // Pauses grow 1, 2, 4, 8, 16, then stay at 20 ms.
        pause = std::min(pause * 2, std::chrono::milliseconds(20));
    }
}

// SIGTERM can be caught or ignored by the child; SIGKILL cannot.
BOOL TerminateProcess(int pid, bool kill) {
    if (pid <= 0 || ::kill(pid, kill ? SIGKILL : SIGTERM) != 0) {
        detail::SetLastErrorFromErrno();
        return FALSE;
    }
    return TRUE;
}

void TerminateCurrentProcess(UINT exitCode) {
    // _exit skips atexit handlers, static destructors and stdio flushing, so buffered output is
    // written out first.
    std::fflush(nullptr);
    ::_exit(static_cast<int>(exitCode));
}

}  // namespace win32
