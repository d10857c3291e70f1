// Holding a child process still while a test looks at what another side does meanwhile.
#pragma once

#include <signal.h>
#include <sys/wait.h>

#include <cerrno>

namespace zel_test {

// Stops the child and returns once every thread of it has stopped: a stop signal stops a
// threaded program only as each of its threads comes to it, and on a busy machine one thread
// may go on for a while. False when the child had ended instead (it is reaped then).
inline bool StopWholly(pid_t pid) {
    if (pid <= 0 || kill(pid, SIGSTOP) != 0) return false;
    int status = 0;
    pid_t got;
    do {
        got = waitpid(pid, &status, WUNTRACED);
    } while (got < 0 && errno == EINTR);
    return got != pid || WIFSTOPPED(status);
}

}  // namespace zel_test
