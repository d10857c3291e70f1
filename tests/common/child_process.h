// A child process for tests that start programs (Xvfb, the kit demo, the console, xdotool):
// one of its outputs is read by the test, the others go to /dev/null. Shared by the test
// folders.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/common/process_stop.h"
#include "tests/common/wait_scale.h"

extern char** environ;

namespace zel_test {

// A child process with its stdout (and, for Xvfb, the -displayfd pipe) read by the test.
class Child {
public:
    Child() = default;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() { Stop(); }

    // extraEnv replaces the variables of the same name; workDir, when given, is the child's.
    bool Start(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
               int outFd = 1, const char* workDir = nullptr) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], outFd);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        if (outFd != 1) posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        if (outFd != 2) posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        if (workDir != nullptr) posix_spawn_file_actions_addchdir_np(&actions, workDir);
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e) {
            std::string s = *e;
            // The child sees the X server given, whatever display this process was told of.
            bool replaced = false;
            for (const std::string& x : extraEnv)
                replaced = replaced || s.rfind(x.substr(0, x.find('=') + 1), 0) == 0;
            if (!replaced && s.rfind("DISPLAY=", 0) != 0 && s.rfind("WAYLAND_DISPLAY=", 0) != 0 &&
                s.rfind("SDL_VIDEODRIVER=", 0) != 0)
                env.push_back(s);
        }
        env.insert(env.end(), extraEnv.begin(), extraEnv.end());
        std::vector<char*> argv, envp;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        int rc = posix_spawn(&m_pid, args[0].c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (rc != 0) {
            close(fds[0]);
            m_pid = -1;
            return false;
        }
        m_fd = fds[0];
        return true;
    }

    // The next line of output, or false when none came within the time (or the pipe closed).
    bool ReadLine(std::string& line, int timeoutMs) {
        auto deadline = std::chrono::steady_clock::now() + ScaledWait(timeoutMs);
        for (;;) {
            size_t nl = m_buffer.find('\n');
            if (nl != std::string::npos) {
                line = m_buffer.substr(0, nl);
                m_buffer.erase(0, nl + 1);
                return true;
            }
            int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                            deadline - std::chrono::steady_clock::now())
                                            .count());
            if (left <= 0 || !ReadSome(left)) return false;
        }
    }

    // Reads until the output so far holds the text; false when it did not within the time.
    bool WaitForText(const std::string& text, int timeoutMs) {
        auto deadline = std::chrono::steady_clock::now() + ScaledWait(timeoutMs);
        for (;;) {
            if (m_output.find(text) != std::string::npos) return true;
            int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                            deadline - std::chrono::steady_clock::now())
                                            .count());
            if (left <= 0 || !ReadSome(left)) return false;
        }
    }

    // Waits for the child to end on its own, reading its output meanwhile: its exit code, or -1
    // when it did not end normally within the time.
    int WaitForExit(int timeoutMs) {
        auto deadline = std::chrono::steady_clock::now() + ScaledWait(timeoutMs);
        int status = 0;
        while (m_pid > 0 && waitpid(m_pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() >= deadline) return -1;
            // The child never blocks on a full pipe; a closed one is not read again at once.
            if (!ReadSome(20)) usleep(10000);
        }
        if (m_pid <= 0) return -1;
        m_pid = -1;
        while (ReadSome(0)) {
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Everything the child wrote so far.
    const std::string& Output() const { return m_output; }

    // Waits for a line that starts with prefix; the lines before it are kept in *seen.
    bool WaitFor(const std::string& prefix, std::string& line, int timeoutMs,
                 std::string* seen = nullptr) {
        while (ReadLine(line, timeoutMs)) {
            if (seen) *seen += line + "\n";
            if (line.rfind(prefix, 0) == 0) return true;
        }
        return false;
    }

    // Lets the child end on its own within the time (its output closes), then ends it.
    void Finish(int timeoutMs) {
        std::string line;
        while (ReadLine(line, timeoutMs)) {
        }
        Stop();
    }

    // Holds the child still until Resume (see StopWholly); false when it had ended.
    bool Pause() {
        if (zel_test::StopWholly(m_pid)) return true;
        m_pid = -1;
        return false;
    }
    void Resume() {
        if (m_pid > 0) kill(m_pid, SIGCONT);
    }

    // Ends the child: SIGTERM, and SIGKILL when it is still there after five seconds.
    void Stop() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (waitpid(m_pid, nullptr, WNOHANG) == 0) {
                if (std::chrono::steady_clock::now() >= deadline) {
                    kill(m_pid, SIGKILL);
                    waitpid(m_pid, nullptr, 0);
                    break;
                }
                if (!ReadSome(20)) usleep(10000);
            }
            m_pid = -1;
        }
        if (m_fd >= 0) close(m_fd);
        m_fd = -1;
    }

private:
    // One read of what is there within the time; false at the end of the output or the time.
    bool ReadSome(int timeoutMs) {
        if (m_fd < 0) return false;
        pollfd p{m_fd, POLLIN, 0};
        if (poll(&p, 1, timeoutMs) <= 0) return false;
        char buf[512];
        ssize_t n = read(m_fd, buf, sizeof buf);
        if (n <= 0) return false;
        m_buffer.append(buf, static_cast<size_t>(n));
        m_output.append(buf, static_cast<size_t>(n));
        return true;
    }

    pid_t m_pid = -1;
    int m_fd = -1;
    std::string m_buffer;  // read and not yet taken as lines
    std::string m_output;  // everything read
};

}  // namespace zel_test
