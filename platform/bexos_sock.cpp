// Socket wrappers and address conversion.
#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/bex_private.h"
#include "platform/bexlog.h"
#include "platform/bexos.h"

int SockInit() {
    return 1;
}
int SockCleanup() {
    return 1;
}

int SockClose(SOCKHANDLE sock) {
    if (sock == INVALID_SOCKET) return 0;
    return close(sock) == 0 ? 1 : 0;
}

int SockShutdown(SOCKHANDLE sock, uint32_t how) {
    if (sock == INVALID_SOCKET || how > 2) return 0;
    static const int kHow[] = {SHUT_RD, SHUT_WR, SHUT_RDWR};
    return shutdown(sock, kHow[how]) == 0 ? 1 : 0;
}

int BexSendAll(SOCKHANDLE sock, const void* data, uint32_t length, int* lastError) {
    if (lastError != nullptr) *lastError = 0;
    if (sock == INVALID_SOCKET || (data == nullptr && length != 0)) return 0;
    const auto* p = static_cast<const uint8_t*>(data);
    int attempts = 0;
    while (length > 0) {
        ssize_t n = send(sock, p, length, MSG_NOSIGNAL);
        if (n > 0) {
            p += n;
            length -= static_cast<uint32_t>(n);
            attempts = 0;
            continue;
        }
        int err = n < 0 ? errno : EPIPE;
        if (err == EINTR) continue;
        if ((err == EAGAIN || err == EWOULDBLOCK || err == ENOBUFS) && ++attempts < 3) {
            BexTaskDelay(50);
            continue;
        }
        if (lastError != nullptr) *lastError = err;
        return 0;
    }
    return 1;
}

int SockSend(SOCKHANDLE sock, const void* data, uint32_t length) {
    return BexSendAll(sock, data, length, nullptr);
}

int SockRecv(SOCKHANDLE sock, void* buffer, uint32_t size, uint32_t* received) {
    if (received != nullptr) *received = 0;
    if (sock == INVALID_SOCKET || buffer == nullptr) return 0;
    if (size == 0) return 1;
    ssize_t n;
    do {
        n = recv(sock, buffer, size, 0);
    } while (n < 0 && errno == EINTR);
    if (n == 0) {
        BexPrintf(1, 1, "[bex] socket %d peer shutdown send!\n", sock);
        return 0;
    }
    if (n < 0) {
        BexPrintf(1, 1, "[Bex]sock receive error, errno %d\n", errno);
        return 0;
    }
    if (received != nullptr) *received = static_cast<uint32_t>(n);
    return 1;
}

int BEXGetSockError() {
    return errno;
}

int BEXSetSockNoBlock(SOCKHANDLE sock) {
    int flags = fcntl(sock, F_GETFL, 0);
    if (flags < 0) return -1;
    return fcntl(sock, F_SETFL, flags | O_NONBLOCK) == 0 ? 0 : -1;
}

int BEXSetSockBlock(SOCKHANDLE sock) {
    int flags = fcntl(sock, F_GETFL, 0);
    if (flags < 0) return -1;
    return fcntl(sock, F_SETFL, flags & ~O_NONBLOCK) == 0 ? 0 : -1;
}

namespace {

sockaddr_in Ipv4(uint32_t ip, uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = ip;
    return a;
}

template <class T>
int SetOpt(SOCKHANDLE sock, int level, int name, const T& value) {
    return setsockopt(sock, level, name, &value, sizeof(value)) == 0 ? 1 : 0;
}

using NameGetter = int (*)(int, sockaddr*, socklen_t*);
int AddrOf(NameGetter get, SOCKHANDLE sock, uint32_t* ip, uint16_t* port) {
    sockaddr_in a{};
    socklen_t len = sizeof(a);
    if (get(sock, reinterpret_cast<sockaddr*>(&a), &len) != 0) return 0;
    if (ip != nullptr) *ip = a.sin_addr.s_addr;
    if (port != nullptr) *port = ntohs(a.sin_port);
    return 1;
}

}  // namespace

SOCKHANDLE SockTcpCreate() {
    SOCKHANDLE s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    return s < 0 ? INVALID_SOCKET : s;
}

SOCKHANDLE SockUdpCreate() {
    SOCKHANDLE s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    return s < 0 ? INVALID_SOCKET : s;
}

int SockPairCreate(SOCKHANDLE* first, SOCKHANDLE* second) {
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return 0;
    *first = fds[0];
    *second = fds[1];
    return 1;
}

int SockSetReuseAddr(SOCKHANDLE sock) {
    return SetOpt(sock, SOL_SOCKET, SO_REUSEADDR, 1);
}

int SockSetNoLinger(SOCKHANDLE sock) {
    return SetOpt(sock, SOL_SOCKET, SO_LINGER, linger{1, 0});
}

int SockSetNoDelay(SOCKHANDLE sock) {
    return SetOpt(sock, IPPROTO_TCP, TCP_NODELAY, 1);
}

int SockSetSendBuffer(SOCKHANDLE sock, uint32_t bytes) {
    return SetOpt(sock, SOL_SOCKET, SO_SNDBUF, static_cast<int>(bytes));
}

int SockSetNodeOptions(SOCKHANDLE sock, uint32_t bufBytes, uint32_t sendTimeoutMs) {
    const int buf = static_cast<int>(bufBytes);
    const timeval tv{static_cast<time_t>(sendTimeoutMs / 1000),
                     static_cast<suseconds_t>(sendTimeoutMs % 1000 * 1000)};
    return SetOpt(sock, IPPROTO_TCP, TCP_NODELAY, 1) && SetOpt(sock, SOL_SOCKET, SO_SNDBUF, buf) &&
                   SetOpt(sock, SOL_SOCKET, SO_RCVBUF, buf) &&
                   SetOpt(sock, SOL_SOCKET, SO_KEEPALIVE, 1) &&
                   SetOpt(sock, SOL_SOCKET, SO_SNDTIMEO, tv)
               ? 1
               : 0;
}

int SockBind(SOCKHANDLE sock, uint32_t ip, uint16_t port) {
    sockaddr_in a = Ipv4(ip, port);
    return bind(sock, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0 ? 1 : 0;
}

int SockListen(SOCKHANDLE sock, uint32_t backlog) {
    return listen(sock, static_cast<int>(backlog)) == 0 ? 1 : 0;
}

SOCKHANDLE SockAccept(SOCKHANDLE listener, uint32_t* peerIp, uint16_t* peerPort) {
    sockaddr_in peer{};
    socklen_t len = sizeof(peer);
    SOCKHANDLE s = accept4(listener, reinterpret_cast<sockaddr*>(&peer), &len, SOCK_CLOEXEC);
    if (s < 0) return INVALID_SOCKET;
    if (peerIp != nullptr) *peerIp = peer.sin_addr.s_addr;
    if (peerPort != nullptr) *peerPort = ntohs(peer.sin_port);
    return s;
}

int SockConnect(SOCKHANDLE sock, uint32_t ip, uint16_t port) {
    sockaddr_in a = Ipv4(ip, port);
    return connect(sock, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0 ? 1 : 0;
}

int SockWaitConnect(SOCKHANDLE sock, uint32_t timeoutMs) {
    pollfd pfd{sock, POLLIN | POLLOUT, 0};
    int r;
    do {
        r = poll(&pfd, 1, timeoutMs == 0 ? -1 : static_cast<int>(timeoutMs));
    } while (r < 0 && errno == EINTR);
    return r > 0 ? 1 : 0;
}

int SockPendingError(SOCKHANDLE sock, int* error) {
    socklen_t len = sizeof(*error);
    return getsockopt(sock, SOL_SOCKET, SO_ERROR, error, &len) == 0 ? 1 : 0;
}

int SockLocalAddr(SOCKHANDLE sock, uint32_t* ip, uint16_t* port) {
    return AddrOf(getsockname, sock, ip, port);
}

int SockPeerAddr(SOCKHANDLE sock, uint32_t* ip, uint16_t* port) {
    return AddrOf(getpeername, sock, ip, port);
}

int32_t SockRecvOnce(SOCKHANDLE sock, void* buffer, uint32_t size, bool noWait) {
    ssize_t n;
    do {
        n = recv(sock, buffer, size, noWait ? MSG_DONTWAIT : 0);
    } while (n < 0 && errno == EINTR);
    return n < 0 ? -1 : static_cast<int32_t>(n);
}

int32_t SockSendNoWait(SOCKHANDLE sock, const void* data, uint32_t length) {
    ssize_t n = send(sock, data, length, MSG_NOSIGNAL | MSG_DONTWAIT);
    return n < 0 ? -1 : static_cast<int32_t>(n);
}

bool SockErrWouldBlock(int error) {
    return error == EAGAIN || error == EWOULDBLOCK;
}

int32_t SockWaitReadable(const SOCKHANDLE* socks, uint8_t* ready, uint32_t count,
                         int32_t timeoutMs) {
    thread_local std::vector<pollfd> fds;
    fds.resize(count);
    for (uint32_t i = 0; i < count; ++i) fds[i] = pollfd{socks[i], POLLIN, 0};
    int r = poll(fds.data(), fds.size(), timeoutMs < 0 ? -1 : timeoutMs);
    for (uint32_t i = 0; i < count; ++i) ready[i] = r > 0 && fds[i].revents != 0 ? 1 : 0;
    return r;
}

int32_t SockWaitWritable(SOCKHANDLE sock, int32_t timeoutMs) {
    pollfd pfd{sock, POLLOUT, 0};
    const int r = poll(&pfd, 1, timeoutMs < 0 ? -1 : timeoutMs);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

uint32_t BexAddrListGet(uint32_t* ips, uint16_t max) {
    if (ips == nullptr || max == 0) return 0;
    char host[256] = {};
    if (gethostname(host, sizeof(host) - 1) != 0) return 0;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &list) != 0) return 0;
    uint32_t n = 0;
    for (addrinfo* a = list; a != nullptr && n < max; a = a->ai_next) {
        uint32_t ip = reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr.s_addr;
        bool seen = false;
        for (uint32_t i = 0; i < n; ++i) seen = seen || ips[i] == ip;
        if (!seen) ips[n++] = ip;
    }
    freeaddrinfo(list);
    return n;
}

int BexIsLocalHost(uint32_t ip) {
    if (ip == htonl(INADDR_LOOPBACK)) return 1;
    uint32_t ips[64];
    uint32_t n = BexAddrListGet(ips, 64);
    for (uint32_t i = 0; i < n; ++i)
        if (ips[i] == ip) return 1;
    return 0;
}

int BexGetEthernetAdapterInfoAll(TBexAdapterInfoAll* out) {
    if (out != nullptr) out->count = 0;
    return 0;
}

int BexGetEthernetAdapterInfo(uint32_t, void*) {
    return 0;
}

int BexPton(int32_t family, const char* text, void* out) {
    if (family == BEX_AF_INET) {
        if (text == nullptr || out == nullptr) return 0;
        int a, b, c, d;
        char extra;
        if (std::sscanf(text, "%d.%d.%d.%d%c", &a, &b, &c, &d, &extra) != 4) return 0;
        const int parts[4] = {a, b, c, d};
        auto* bytes = static_cast<uint8_t*>(out);
        for (int i = 0; i < 4; ++i) {
            if (parts[i] < 0 || parts[i] > 255) return 0;
            bytes[i] = static_cast<uint8_t>(parts[i]);
        }
        return 1;
    }
    if (family == BEX_AF_INET6) {
        if (text == nullptr || out == nullptr) return 0;
        return inet_pton(AF_INET6, text, out) == 1 ? 1 : 0;
    }
    return -1;
}

char* BexNtop(int32_t family, const void* address, char* buffer, uint32_t size) {
    if (address == nullptr || buffer == nullptr) return nullptr;
    const auto* b = static_cast<const uint8_t*>(address);
    char text[64];
    if (family == BEX_AF_INET) {
        std::snprintf(text, sizeof(text), "%d.%d.%d.%d", b[0], b[1], b[2], b[3]);
    } else if (family == BEX_AF_INET6) {
        uint16_t g[8];
        for (int i = 0; i < 8; ++i) g[i] = static_cast<uint16_t>(b[2 * i] << 8 | b[2 * i + 1]);
        bool firstFiveZero = !g[0] && !g[1] && !g[2] && !g[3] && !g[4];
        if (firstFiveZero && g[5] == 0xFFFF) {
            std::snprintf(text, sizeof(text), "::%x:%d.%d.%d.%d", 0xffff, b[12], b[13], b[14],
                          b[15]);
        } else if (firstFiveZero && g[5] == 0 && g[6] != 0 && g[7] != 0) {
            std::snprintf(text, sizeof(text), "::%d.%d.%d.%d", b[12], b[13], b[14], b[15]);
        } else {
            int bestStart = -1, bestLen = 0;
            for (int i = 0; i < 8;) {
                if (g[i] != 0) {
                    ++i;
                    continue;
                }
                int j = i;
                while (j < 8 && g[j] == 0) ++j;
                if (j - i >= 2 && j - i > bestLen) {
                    bestStart = i;
                    bestLen = j - i;
                }
                i = j;
            }
            size_t len = 0;
            text[0] = '\0';
            for (int i = 0; i < 8; ++i) {
                if (i == bestStart) {
                    len += std::snprintf(text + len, sizeof(text) - len, "::");
                    i += bestLen - 1;
                    continue;
                }
                bool needColon = i > 0 && !(bestStart >= 0 && i == bestStart + bestLen);
                len +=
                    std::snprintf(text + len, sizeof(text) - len, needColon ? ":%x" : "%x", g[i]);
            }
        }
    } else {
        return nullptr;
    }
    if (std::strlen(text) + 1 > size) return nullptr;
    std::memcpy(buffer, text, std::strlen(text) + 1);
    return buffer;
}
