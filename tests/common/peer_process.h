// Runs a peer program as a separate process with pipes to its standard input and output;
// reads its lines with a deadline and kills it when the test ends.
//
// A thread of the test's reads the peer's output all the time, whether the test asks for lines
// or not: a peer that writes a line per request it serves (the fake server) would otherwise
// fill the pipe after some thousand requests and stop dead in its next write, every request
// of it unanswered from then on.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/common/process_stop.h"

extern char** environ;

class PeerProcess {
public:
    explicit PeerProcess(const std::vector<std::string>& argv) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        const pid_t parent = getpid();
        m_pid = fork();
        if (m_pid == 0) {
            // The peer ends with the test program, also when that is killed (a CTest
            // time-out), so that no peer is left holding its address and port. Only calls
            // that are safe after fork until exec.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent) _exit(127);
            dup2(in[0], 0);
            dup2(out[1], 1);
            close(in[0]);
            close(in[1]);
            close(out[0]);
            close(out[1]);
            execve(args[0], args.data(), environ);
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        m_in = in[1];
        m_out = out[0];
        if (m_pid > 0) m_reader = std::thread([this] { Drain(); });
    }
    ~PeerProcess() {
        if (m_in >= 0) close(m_in);
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        if (m_reader.joinable()) m_reader.join();
        if (m_out >= 0) close(m_out);
    }
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;
    bool Running() const { return m_pid > 0; }
    // Holds the peer still (it answers nothing, its socket buffers what it is sent) until
    // Resume: a test can look at what a page does while it waits for an answer.
    void Pause() {
        if (!zel_test::StopWholly(m_pid)) m_pid = -1;  // it had ended: reaped
    }
    void Resume() {
        if (m_pid > 0) kill(m_pid, SIGCONT);
    }
    void Send(const std::string& line) {
        std::string l = line + "\n";
        (void)!write(m_in, l.data(), l.size());
    }
    // The next line, or "" after ms without one.
    std::string ReadLine(int ms = 5000) {
        std::unique_lock<std::mutex> lock(m_mutex);
        size_t nl = std::string::npos;
        m_arrived.wait_for(lock, std::chrono::milliseconds(ms), [&] {
            nl = m_buf.find('\n');
            return nl != std::string::npos || m_ended;
        });
        if (nl == std::string::npos) nl = m_buf.find('\n');
        if (nl == std::string::npos) return "";
        std::string line = m_buf.substr(0, nl);
        m_buf.erase(0, nl + 1);
        return line;
    }
    // The next line that starts with prefix; lines that do not match are kept for later
    // calls. "" on time-out.
    std::string ReadUntil(const std::string& prefix, int ms = 5000) {
        for (size_t i = 0; i < m_stash.size(); ++i) {
            if (m_stash[i].rfind(prefix, 0) == 0) {
                std::string line = m_stash[i];
                m_stash.erase(m_stash.begin() + static_cast<long>(i));
                return line;
            }
        }
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                            end - std::chrono::steady_clock::now())
                                            .count());
            std::string line = ReadLine(left > 0 ? left : 1);
            if (line.empty()) return "";
            if (line.rfind(prefix, 0) == 0) return line;
            m_stash.push_back(line);
        }
        return "";
    }
    // What the peer said and no read has taken (the lines ReadUntil passed over first), for a
    // failure's message: a peer that could not start says why.
    std::string Said() {
        std::string said;
        for (const std::string& line : m_stash) said += line + "\n";
        std::lock_guard<std::mutex> lock(m_mutex);
        return said + m_buf + (m_ended ? "(the peer's output ended)" : "");
    }
    // Sends a command and waits for its acknowledgement.
    bool Command(const std::string& line, int ms = 5000) {
        Send(line);
        std::string op = line.substr(0, line.find(' '));
        return ReadUntil("OK " + op, ms) == "OK " + op;
    }

private:
    // The reading thread: keeps what the peer writes until its output ends or the peer is
    // killed. It looks at the stop flag between short polls, so the destructor never waits on
    // a descendant of the peer that still holds the pipe open.
    void Drain() {
        for (;;) {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (m_stop) break;
            }
            pollfd p{m_out, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0) continue;
            char buf[4096];
            const ssize_t n = read(m_out, buf, sizeof(buf));
            if (n <= 0) break;
            std::lock_guard<std::mutex> lock(m_mutex);
            m_buf.append(buf, static_cast<size_t>(n));
            m_arrived.notify_all();
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        m_ended = true;
        m_arrived.notify_all();
    }

    pid_t m_pid = -1;
    int m_in = -1, m_out = -1;
    std::thread m_reader;
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    bool m_stop = false, m_ended = false;
    std::string m_buf;  // read and not yet taken, guarded by m_mutex
    std::vector<std::string> m_stash;
};
