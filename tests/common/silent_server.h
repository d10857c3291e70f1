// A TCP server on a loopback address that takes every connection and never says a word (an FTP
// server that never greets): its thread accepts and holds the connections, counting them, until
// the object goes.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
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
        m_thread = std::thread([this] { Run(); });
    }
    ~SilentServer() {
        m_bStop = true;
        if (m_thread.joinable()) m_thread.join();
        for (int fd : m_vecConns) close(fd);
        if (m_fd >= 0) close(m_fd);
    }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    uint16_t Port() const { return m_wPort; }  // 0 when it could not listen
    int Accepted() const { return m_nAccepted.load(); }

private:
    void Run() {
        while (!m_bStop) {
            pollfd p{m_fd, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0) continue;
            const int conn = accept(m_fd, nullptr, nullptr);
            if (conn < 0) continue;
            m_vecConns.push_back(conn);  // held open, never written to
            ++m_nAccepted;
        }
    }

    int m_fd = -1;
    uint16_t m_wPort = 0;
    std::thread m_thread;
    std::atomic<bool> m_bStop{false};
    std::atomic<int> m_nAccepted{0};
    std::vector<int> m_vecConns;  // the thread's until it is joined
};

}  // namespace testcommon
