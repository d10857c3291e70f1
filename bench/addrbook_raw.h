// What the address-book benchmarks share: the simulated terminal (tests/peers/simterminal.py)
// started on a loopback address with a generated book, and the floor's plain client that
// speaks to its address-book application with nothing of the console in between: one TCP
// connection, each request a raw frame, each answer read whole before the next request.
// ZEL_PEERS_DIR names tests/peers for the including target.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/common/peer_process.h"

namespace benchabook {

// Starts a simulated terminal serving a generated book (--addrbook shape) on ip and a free
// port; its port.
inline uint16_t StartTerminal(std::unique_ptr<PeerProcess>& terminal, const char* ip,
                              const std::string& shape) {
    terminal = std::make_unique<PeerProcess>(
        std::vector<std::string>{"/usr/bin/python3", ZEL_PEERS_DIR "/simterminal.py", "--host", ip,
                                 "--port", "0", "--addrbook", shape});
    const std::string line = terminal->ReadUntil("LISTENING ", 10000);
    if (line.empty()) std::abort();
    return static_cast<uint16_t>(std::stoi(line.substr(line.rfind(' ') + 1)));
}

// The plain client on a terminal of its own.
struct TRawClient {
    static constexpr uint32_t kNone = 0xFFFFFFFF;
    static constexpr uint32_t kSource = 0x021D0001;  // the console's address-book application
    std::unique_ptr<PeerProcess> terminal;
    int sock = -1;
    std::vector<uint8_t> answer;
    uint32_t requests = 0;

    TRawClient(const char* ip, const std::string& shape) {
        const uint16_t port = StartTerminal(terminal, ip, shape);
        sock = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        inet_pton(AF_INET, ip, &a.sin_addr);
        if (connect(sock, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) std::abort();
        const int one = 1;
        setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    ~TRawClient() {
        if (sock >= 0) close(sock);
    }
    TRawClient(const TRawClient&) = delete;
    TRawClient& operator=(const TRawClient&) = delete;

    static void Put32(uint8_t* p, uint32_t v) {
        v = htonl(v);
        std::memcpy(p, &v, 4);
    }
    static void Put16(uint8_t* p, uint16_t v) {
        v = htons(v);
        std::memcpy(p, &v, 2);
    }
    void ReadExact(uint8_t* p, size_t n) {
        while (n > 0) {
            const ssize_t r = recv(sock, p, n, 0);
            if (r <= 0) std::abort();
            p += r;
            n -= static_cast<size_t>(r);
        }
    }
    // One request (the 12-byte address-book header: count and index, then the records) and
    // its answers, each read whole; the last is kept in answer.
    void RoundTrip(uint16_t event, uint32_t count, uint32_t index,
                   const std::vector<uint8_t>& records = {}, int answers = 1) {
        std::vector<uint8_t> frame(39 + 12 + records.size(), 0);
        const auto body = static_cast<uint16_t>(12 + records.size());
        Put32(frame.data() + 8, 0x002E0001);  // the terminal's address-book application
        Put32(frame.data() + 12, kSource);
        Put16(frame.data() + 18, event);
        Put16(frame.data() + 20, body);
        Put32(frame.data() + 39 + 1, count);
        Put32(frame.data() + 39 + 6, index);
        Put16(frame.data() + 39 + 10, body);
        if (!records.empty()) std::memcpy(frame.data() + 39 + 12, records.data(), records.size());
        if (send(sock, frame.data(), frame.size(), MSG_NOSIGNAL) !=
            static_cast<ssize_t>(frame.size()))
            std::abort();
        for (int i = 0; i < answers; ++i) {
            uint8_t head[39];
            ReadExact(head, sizeof head);
            uint16_t length;
            std::memcpy(&length, head + 20, 2);
            answer.resize(ntohs(length) + head[38]);
            ReadExact(answer.data(), answer.size());
        }
        ++requests;
    }
};

}  // namespace benchabook
