// The node reader fed any byte stream, as a peer's connection delivers it. The first byte
// chooses whether an application takes the node's raw frames (odd) or nobody does (even,
// they are skipped); the rest is written into a loopback connection to a listening node of
// the platform, then the connection is shut for writing. The reader must end the node, at
// the end of the stream at the latest, and never hang.
//
// The reader is reached through a real socket here; once it can be fed byte spans
// directly, this target feeds it without the platform's threads.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/bex.h"

namespace {

// An application id that no application has: raw frames for it are read whole, then
// refused.
constexpr uint16_t kRawApp = 99;
std::atomic<uint16_t> g_rawApp{0};

int OnAccept(uint32_t /*nodeId*/, uint16_t& appId, uint32_t /*peerIp*/, uint16_t /*peerPort*/) {
    appId = g_rawApp.load();
    return 1;
}

sockaddr_in Listen() {
    if (BexInit(0, 0, nullptr, 64, 1024) != 1) std::abort();
    const SOCKHANDLE listener = BexCreateTcpNode(htonl(INADDR_LOOPBACK), 0, 1, OnAccept);
    sockaddr_in a{};
    socklen_t len = sizeof a;
    if (listener == INVALID_SOCKET ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        std::abort();
    }
    return a;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const sockaddr_in node = Listen();
    if (size < 1) return 0;
    g_rawApp = (data[0] & 1) != 0 ? kRawApp : 0;
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Each connection leaves its port in TIME_WAIT for a minute: a thousand a second would use
    // up one address's ports, so they come from the 65,536 addresses 127.77.x.y in turn.
    static uint32_t next = 0;
    sockaddr_in from{};
    from.sin_family = AF_INET;
    from.sin_addr.s_addr = htonl(0x7F4D0000 | (next++ & 0xFFFF));
    if (s < 0 || bind(s, reinterpret_cast<const sockaddr*>(&from), sizeof from) != 0 ||
        connect(s, reinterpret_cast<const sockaddr*>(&node), sizeof node) != 0) {
        std::fprintf(stderr, "no connection to the listening node: %s\n", std::strerror(errno));
        std::abort();
    }
    // The reader may close the node before the stream's end: the rest is then refused.
    for (size_t at = 1; at < size;) {
        const ssize_t n = send(s, data + at, size - at, MSG_NOSIGNAL);
        if (n <= 0) break;
        at += static_cast<size_t>(n);
    }
    shutdown(s, SHUT_WR);
    // Whatever the platform sends (heartbeat echoes, replies) is read until it closes.
    pollfd p{s, POLLIN, 0};
    char sink[4096];
    for (;;) {
        if (poll(&p, 1, 10000) != 1) {
            std::fputs("the node reader did not end the node within 10 s\n", stderr);
            std::abort();
        }
        if (recv(s, sink, sizeof sink, 0) <= 0) break;
    }
    close(s);
    return 0;
}
