#include "win32/crashdump.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

extern char** environ;

namespace win32 {
namespace {

// The helper reads requests on this descriptor of its own.
constexpr int kHelperFd = 3;

std::atomic<int> g_socket{-1};
std::atomic<pid_t> g_helper{0};

long long NowMs() {
    struct timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace

bool CrashDumpStart(const char* helperPath, const char* dumpName) {
    if (access(helperPath, X_OK) != 0) return false;
    if (g_helper.load() != 0) return true;
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return false;
    // The helper's end goes to its descriptor 3 from a number that cannot be 3 itself.
    int theirs = fcntl(pair[1], F_DUPFD_CLOEXEC, 10);
    close(pair[1]);
    if (theirs < 0) {
        close(pair[0]);
        return false;
    }
    char pidText[16];
    std::snprintf(pidText, sizeof pidText, "%d", static_cast<int>(getpid()));
    char* argv[] = {const_cast<char*>(helperPath), pidText, const_cast<char*>(dumpName), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, theirs, kHelperFd);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // The helper starts with the default actions of every signal and none blocked.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, helperPath, &actions, &attr, argv, environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    close(theirs);
    if (rc != 0) {
        close(pair[0]);
        return false;
    }
    // Under Yama's ptrace scope 1 only a named tracer (and what it starts) may attach; without
    // Yama the call fails and nothing is needed.
    (void)prctl(PR_SET_PTRACER, static_cast<unsigned long>(pid), 0, 0, 0);
    g_socket = pair[0];
    g_helper = pid;
    return true;
}

void CrashDumpStop() {
    int fd = g_socket.exchange(-1);
    pid_t pid = g_helper.exchange(0);
    if (fd >= 0) close(fd);
    if (pid == 0) return;
    (void)prctl(PR_SET_PTRACER, 0UL, 0, 0, 0);
    // The helper ends at once when its socket closes; a helper busy with gdb is not waited for.
    for (int i = 0; i < 100; ++i) {
        pid_t done = waitpid(pid, nullptr, WNOHANG);
        if (done == pid || (done < 0 && errno != EINTR)) return;
        struct timespec pause {
            0, 10 * 1000 * 1000
        };
        nanosleep(&pause, nullptr);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

int CrashDumpHelper() {
    return g_helper.load();
}

bool CrashDumpRequest(int timeoutMs) {
    int fd = g_socket.load();
    if (fd < 0) return false;
    int32_t request = static_cast<int32_t>(gettid());
    if (send(fd, &request, sizeof request, MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof request))
        return false;
    long long deadline = NowMs() + timeoutMs;
    for (;;) {
        long long left = deadline - NowMs();
        if (left <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        int n = poll(&p, 1, static_cast<int>(left));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        char answer = 0;
        ssize_t got = recv(fd, &answer, 1, 0);
        if (got < 0 && errno == EINTR) continue;
        return got == 1 && answer == '1';
    }
}

}  // namespace win32
