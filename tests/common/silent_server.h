// A TCP server on a loopback address that takes every connection and never says a word (an FTP
// server that never greets): its thread accepts and holds the connections, counting them, until
// Drop closes them (it goes on listening), Stop ends it all or the object goes. A client waiting
// for the greeting fails at once when its connection is closed.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testcommon {

class SilentServer {
public:
    explicit SilentServer(const std::string& host) {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = inet_addr(host.c_str());
        socklen_t len = sizeof a;
        if (m_fd < 0 || bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            listen(m_fd, 16) != 0 || getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            return;
        m_wPort = ntohs(a.sin_port);
        m_dwAddr = ntohl(a.sin_addr.s_addr);
        m_thread = std::thread([this] { Run(); });
    }
    ~SilentServer() { Stop(); }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    uint16_t Port() const { return m_wPort; }      // 0 when it could not listen
    uint32_t Address() const { return m_dwAddr; }  // host order
    int Accepted() const { return m_nAccepted.load(); }

    // Closes the connections taken so far; later ones are taken and held again.
    void Drop() {
        std::lock_guard<std::mutex> lock(m_lock);
        for (int fd : m_vecConns) close(fd);
        m_vecConns.clear();
    }
    // No longer listens; every connection closed.
    void Stop() {
        m_bStop = true;
        if (m_thread.joinable()) m_thread.join();
        Drop();
        if (m_fd >= 0) close(m_fd);
        m_fd = -1;
    }

private:
    void Run() {
        while (!m_bStop) {
            pollfd p{m_fd, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0) continue;
            const int conn = accept(m_fd, nullptr, nullptr);
            if (conn < 0) continue;
            std::lock_guard<std::mutex> lock(m_lock);
            m_vecConns.push_back(conn);  // held open, never written to
            ++m_nAccepted;
        }
    }

    int m_fd = -1;
    uint16_t m_wPort = 0;
    uint32_t m_dwAddr = 0;
    std::thread m_thread;
    std::atomic<bool> m_bStop{false};
    std::atomic<int> m_nAccepted{0};
    std::mutex m_lock;
    std::vector<int> m_vecConns;  // under m_lock
};

}  // namespace testcommon
