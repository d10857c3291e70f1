// What the FTP benchmarks share: pyftpdlib started over a folder, a program run to its end (the
// curl command line they are measured against), its netrc, and an observer that waits for the
// end of one CFtpCtrl transfer. ZEL_PEERS_DIR names tests/peers for the including target.
#pragma once

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "session/ftpctrl.h"
#include "tests/common/peer_process.h"

extern char** environ;

namespace benchftp {

// Runs a program to its end; its exit status, -1 when it could not start.
inline int Run(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid;
    if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The account of the curl command line, readable by its owner only.
inline void WriteNetrc(const std::filesystem::path& file, const std::string& host,
                       const std::string& user, const std::string& password) {
    std::ofstream(file) << "machine " << host << " login " << user << " password " << password
                        << "\n";
    std::filesystem::permissions(file, std::filesystem::perms(0600));
}

// pyftpdlib serving root on host and a free port; port stays 0 when it never listens.
struct Pyftpdlib {
    std::unique_ptr<PeerProcess> process;
    uint16_t port = 0;

    Pyftpdlib(const std::filesystem::path& root, const std::string& host, const std::string& user,
              const std::string& password)
        : process(std::make_unique<PeerProcess>(std::vector<std::string>{
              "/usr/bin/python3", ZEL_PEERS_DIR "/ftpserver.py", "--host", host, "--port", "0",
              "--root", root.string(), "--user", user, "--password", password})) {
        const std::string line = process->ReadUntil("LISTENING ", 10000);
        if (!line.empty())
            port = static_cast<uint16_t>(std::stoi(line.substr(line.rfind(' ') + 1)));
    }
};

// Waits for a transfer's end (phase 3) and counts its progress reports (phase 2).
class DoneWaiter : public CFtpObserver {
public:
    void OnFtpProgress(uint32_t dwPhase, uint32_t dwValue) override {
        std::lock_guard<std::mutex> g(m_lock);
        if (dwPhase == CFtpCtrl::kPhaseProgress) ++m_progress;
        if (dwPhase != CFtpCtrl::kPhaseDone) return;
        m_done = true;
        m_code = dwValue;
        m_cv.notify_all();
    }
    // The end's result code (0: done).
    uint32_t Wait() {
        std::unique_lock<std::mutex> lk(m_lock);
        m_cv.wait(lk, [this] { return m_done; });
        m_done = false;
        return m_code;
    }
    uint64_t TakeProgress() {
        std::lock_guard<std::mutex> g(m_lock);
        uint64_t n = m_progress;
        m_progress = 0;
        return n;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_cv;
    bool m_done = false;
    uint32_t m_code = 0;
    uint64_t m_progress = 0;
};

}  // namespace benchftp
