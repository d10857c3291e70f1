// SOCKS5 proxy connections. Every reply is read exactly, however the proxy splits it, within
// the caller's time-out: the method reply and the authentication reply are 2 bytes (a proxy
// that sends more before being asked is not understood), a request reply is 4 bytes and then
// the bound address by its type. So no byte of a reply is left for the node reader.
#include "platform/bexsock5.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <optional>

#include "platform/bexlog.h"
#include "platform/bexnode.h"
#include "platform/bexnodepool_private.h"
#include "platform/bexsock5_private.h"

namespace {

using Clock = std::chrono::steady_clock;

// Holds a replacement for the real connect wait, or null for SockWaitConnect. It is atomic because
// it may be set while another thread is opening a proxy connection.
std::atomic<BexSock5ConnectWait> g_connectWait{nullptr};

constexpr uint8_t kVersion = 5;
constexpr uint8_t kCmdConnect = 1;
constexpr uint8_t kCmdUdpAssociate = 3;
constexpr uint8_t kAtypIpv4 = 1;
// Floor for the connect wait only. Reply waits use the caller's time-out as it is, where 0 means
// no limit.
constexpr uint32_t kMinConnectWaitMs = 1000;
constexpr size_t kMaxName = 64;

// How a reply read ended.
enum class EmRecv { kOk, kTimeout, kWaitFailed, kShort };

// A fixed end time rather than a remaining duration, so several waits can share one budget: each
// asks LeftMs again and gets only what the earlier ones left over.
struct TDeadline {
    std::optional<Clock::time_point> at;  // none: no limit
    explicit TDeadline(uint32_t timeoutMs) {
        if (timeoutMs != 0) at = Clock::now() + std::chrono::milliseconds(timeoutMs);
    }
    int32_t LeftMs() const {
        if (!at) return -1;
        // Rounds up, so 0.4 ms left gives a 1 ms wait instead of 0, which would end the wait
        // early. A deadline already passed gives 0, never a negative number, because -1 stands for
        // no limit.
        auto left = std::chrono::ceil<std::chrono::milliseconds>(*at - Clock::now()).count();
        return left > 0 ? static_cast<int32_t>(left) : 0;
    }
};

// Reads exactly n bytes before the deadline. *waitResult is the last wait's result (0 on a
// time-out, -1 when the wait failed).
EmRecv RecvExact(SOCKHANDLE s, uint8_t* buf, uint32_t n, const TDeadline& deadline,
                 int32_t* waitResult) {
    uint32_t got = 0;
    while (got < n) {
        uint8_t ready = 0;
        int32_t r = SockWaitReadable(&s, &ready, 1, deadline.LeftMs());
        // An interrupted wait is simply retried. The time left is worked out afresh from the
        // deadline, so repeated signals cannot stretch the total wait.
        if (r < 0 && BEXGetSockError() == EINTR) continue;
        *waitResult = r;
        if (r < 0) return EmRecv::kWaitFailed;
        if (r == 0) return EmRecv::kTimeout;
        // Asks for no more than the missing bytes, so nothing behind the reply is consumed. If a
        // 4-byte reply arrives as 1 and then 3 bytes, got goes 0, 1, 4 and the second call asks
        // for 3.
        int32_t k = SockRecvOnce(s, buf + got, n - got, false);
        // A closed connection and a receive error both end here as kShort. Unlike a failed wait,
        // this case is logged by the caller and not by ReadReply.
        if (k <= 0) return EmRecv::kShort;
        got += static_cast<uint32_t>(k);
    }
    return EmRecv::kOk;
}

// True when the proxy has sent more than the reply just read.
bool MoreBytesWaiting(SOCKHANDLE s) {
    uint8_t b;
    return SockRecvOnce(s, &b, 1, true) > 0;
}

// The lines of one reply wait: the "recv ... failed" line and the "select failed" line.
struct TWaitLines {
    // Both texts are used as format strings with exactly one %d: the wait result in the first, the
    // socket error number in the second.
    const char* recvFailed;
    const char* selectFailed;
};

// Reads a reply of n bytes; false (with the wait's lines logged) when it did not come, and
// *complete false when the proxy closed or the reply is shorter.
bool ReadReply(SOCKHANDLE s, uint8_t* buf, uint32_t n, const TDeadline& deadline,
               const TWaitLines& lines, bool* complete) {
    int32_t waitResult = 0;
    EmRecv r = RecvExact(s, buf, n, deadline, &waitResult);
    *complete = r == EmRecv::kOk;
    // Callers must test both results. False means the lines are already logged and the caller just
    // gives up; true with *complete false means the reply was cut short and the caller logs its
    // own line.
    if (r == EmRecv::kTimeout || r == EmRecv::kWaitFailed) {
        BexLog(1, lines.recvFailed, waitResult);
        if (r == EmRecv::kWaitFailed) BexLog(1, lines.selectFailed, BEXGetSockError());
        return false;
    }
    return true;
}

bool SendAll(SOCKHANDLE s, const uint8_t* data, uint32_t n) {
    return SockSend(s, data, n) != 0;
}

// Returns the caller's buffer so that the call can stand directly among log arguments. The text
// lives only as long as that buffer, and ip is expected in network byte order.
const char* IpText(uint32_t ip, char (&buf)[32]) {
    BexNtop(BEX_AF_INET, &ip, buf, sizeof(buf));
    return buf;
}

// A connected, non-authenticated socket to the proxy, or INVALID_SOCKET.
SOCKHANDLE OpenProxy(const TSock5ProxyInfo& info, uint32_t timeoutMs) {
    SOCKHANDLE s = SockTcpCreate();
    if (s == INVALID_SOCKET) {
        BexLog(1, "Bex: BexConnectToSock5Proxy() create socket failed!\n");
        return INVALID_SOCKET;
    }
    char ipText[32];
    IpText(info.dwProxyIp, ipText);
    BexLog(21, "Bex: BexConnectToSock5Proxy %s@%d, please wait...\n", ipText, info.wProxyPort);
    // Every failure after the socket exists goes through here, so the socket is closed exactly
    // once and the caller gets INVALID_SOCKET with nothing to clean up.
    auto fail = [&] {
        BexLog(1, "Bex: BexConnectToSock5Proxy() connecting failed!\n");
        (void)SockClose(s);
        return INVALID_SOCKET;
    };
    // Non-blocking mode lets the connect return at once, so that the wait below can be limited by
    // waitMs. A failure to set it is printed but does not stop the connect.
    if (BEXSetSockNoBlock(s) != 0) BexConsolePrint("Bex: fcntl regist nonblock failed.\n");
    if (!SockConnect(s, info.dwProxyIp, info.wProxyPort)) {
        if (BEXGetSockError() != EINPROGRESS) return fail();
        // A timeoutMs of 0 or 300 becomes 1000 here, while 5000 stays 5000. So 0 does not mean an
        // endless wait at this step.
        uint32_t waitMs = std::max(timeoutMs, kMinConnectWaitMs);
        // Loaded once into a local, so the pointer that is tested for null is the same one that is
        // called even if the setter runs in between.
        BexSock5ConnectWait wait = g_connectWait.load();
        if (!(wait != nullptr ? wait(s, waitMs) : SockWaitConnect(s, waitMs))) return fail();
        int err = 0;
        // The end of the wait does not prove a connection, since a refused connect ends it too.
        // The socket's pending error tells the two apart.
        if (!SockPendingError(s, &err) || err != 0) return fail();
    }
    if (BEXSetSockBlock(s) != 0) BexConsolePrint("Bex: fcntl unregist nonblock failed.\n");
    (void)SockSetNodeOptions(s, bexnode::kSockBuf, bexnode::kSendTimeoutMs);
    BexLog(21, "Bex: BexConnectToSock5Proxy %s@%d OK!\n", ipText, info.wProxyPort);
    return s;
}

// Greeting and authentication on a connected socket; false (line logged) on failure.
bool Authenticate(SOCKHANDLE s, const TSock5ProxyInfo& info, uint32_t timeoutMs) {
    // byMethodNum is 8 bits wide, so the copy cannot exceed the 255 bytes reserved. Offering the
    // methods 0 and 2 sends the bytes 5, 2, 0, 2.
    uint8_t greeting[2 + 255];
    greeting[0] = kVersion;
    greeting[1] = info.byMethodNum;
    std::memcpy(greeting + 2, info.abyMethods, info.byMethodNum);
    if (!SendAll(s, greeting, 2u + info.byMethodNum)) {
        BexLog(1, "Bex: BexConnectToSock5Proxy() send authenticate request failed!\n");
        return false;
    }
    // The time starts after the greeting is sent, and the password reply below gets a deadline of
    // its own. With 3000 ms the two replies together may therefore take up to 6 seconds.
    const TDeadline deadline(timeoutMs);
    uint8_t reply[2];
    bool complete = false;
    if (!ReadReply(s, reply, 2, deadline,
                   {"Bex: BexConnectToSock5Proxy() recv authenticate reply failed! nRet =%d\n",
                    "Bex: BexConnectToSock5Proxy select failed! errno = %d\n"},
                   &complete))
        return false;
    // Extra bytes must be refused here, because they would otherwise be read as the beginning of
    // the next reply.
    if (!complete || reply[0] != kVersion || MoreBytesWaiting(s)) {
        BexLog(1, "Bex: BexConnectToSock5Proxy() authenticate reply message unknown!\n");
        return false;
    }
    if (reply[1] == 0) return true;
    // Besides 0, only the user name and password method can be carried out. Any other choice ends
    // the attempt, including 255, with which a proxy rejects all offered methods.
    if (reply[1] != 2) {
        BexLog(1, "Bex: BexConnectToSock5Proxy() authenticate be denied!\n");
        return false;
    }
    // Capping both lengths at 64 keeps the message within auth, which holds 3 + 2 * 64 = 131
    // bytes. A 3-character name and a 6-character password give 1, 3, name, 6, password: n = 12.
    const size_t userLen = strnlen(info.achUserName, kMaxName);
    const size_t passLen = strnlen(info.achPassword, kMaxName);
    uint8_t auth[3 + 2 * kMaxName];
    size_t n = 0;
    auth[n++] = 1;
    auth[n++] = static_cast<uint8_t>(userLen);
    std::memcpy(auth + n, info.achUserName, userLen);
    n += userLen;
    auth[n++] = static_cast<uint8_t>(passLen);
    std::memcpy(auth + n, info.achPassword, passLen);
    n += passLen;
    bool sent = SendAll(s, auth, static_cast<uint32_t>(n));
    std::memset(auth, 0, sizeof(auth));  // the password does not stay on the stack
    if (!sent) {
        BexLog(1, "Bex: BexConnectToSock5Proxy() send detailed authenticate request failed!\n");
        return false;
    }
    const TDeadline again(timeoutMs);
    if (!ReadReply(
            s, reply, 2, again,
            {"Bex: BexConnectToSock5Proxy() recv detailed authenticate reply failed! nRet =%d\n",
             "Bex: BexConnectToSock5Proxy select again failed! errno = %d\n"},
            &complete))
        return false;
    // This exchange has its own version number, 1 instead of 5, and only status 0 means accepted.
    if (!complete || reply[0] != 1 || reply[1] != 0 || MoreBytesWaiting(s)) {
        BexLog(1,
               "Bex: BexConnectToSock5Proxy() detailed authenticate UserName or Password "
               "incorrect!\n");
        return false;
    }
    return true;
}

// Sends a request (connect or UDP associate) and reads its reply; the bound address through
// the pointers on success. False with the lines logged otherwise.
struct TRequestLines {
    // sendFailed and refused are logged through "%s" as plain text, whereas the two wait lines are
    // formats that take a number.
    const char* sendFailed;
    TWaitLines wait;
    const char* refused;
};
bool Request(SOCKHANDLE s, uint8_t command, uint32_t ip, uint16_t port, uint32_t timeoutMs,
             const TRequestLines& lines, uint32_t* boundIp, uint16_t* boundPort) {
    uint8_t req[10] = {kVersion, command, 0, kAtypIpv4};
    std::memcpy(req + 4, &ip, 4);
    req[8] = static_cast<uint8_t>(port >> 8);
    req[9] = static_cast<uint8_t>(port);
    if (!SendAll(s, req, sizeof(req))) {
        BexLog(1, "%s", lines.sendFailed);
        return false;
    }
    // One deadline covers both parts of the reply, so the address part gets only the time that the
    // first 4 bytes left.
    const TDeadline deadline(timeoutMs);
    uint8_t reply[10];
    bool complete = false;
    // The first 4 bytes are judged before more is awaited. A refusal or another address type may
    // be followed by a different number of bytes, and waiting for 6 more could then run into the
    // time-out.
    if (!ReadReply(s, reply, 4, deadline, lines.wait, &complete)) return false;
    // Only success with an IPv4 address is understood; then the address and port follow.
    if (!complete || reply[0] != kVersion || reply[1] != 0 || reply[2] != 0 ||
        reply[3] != kAtypIpv4) {
        BexLog(1, "%s", lines.refused);
        return false;
    }
    if (!ReadReply(s, reply + 4, 6, deadline, lines.wait, &complete)) return false;
    if (!complete) {
        BexLog(1, "%s", lines.refused);
        return false;
    }
    // The outputs are written only once all 10 bytes are in, so a failure leaves them untouched.
    // Extra bytes are not checked for here: after a connect they may already be the peer's data,
    // which belongs to the node reader.
    std::memcpy(boundIp, reply + 4, 4);
    *boundPort = static_cast<uint16_t>(reply[8] << 8 | reply[9]);
    return true;
}

const TRequestLines kConnectLines = {
    "Bex: BexConnectTcpNodeThroughSock5Proxy() send connect request failed!\n",
    {"Bex: BexConnectTcpNodeThroughSock5Proxy() recv connect reply failed! nRet =%d\n",
     "Bex: BexConnectTcpNodeThroughSock5Proxy select failed! errno = %d\n"},
    "Bex: BexConnectTcpNodeThroughSock5Proxy() connect failed!\n"};

}  // namespace

bool bexsock5::Handshake(SOCKHANDLE sock, const TSock5ProxyInfo& info, uint32_t peerIp,
                         uint16_t peerPort, uint32_t timeoutMs) {
    uint32_t ip = 0;
    uint16_t port = 0;
    // The request is sent only if authentication succeeded. The bound address is dropped, and the
    // socket stays open in either case, so closing it is up to the caller.
    return Authenticate(sock, info, timeoutMs) &&
           Request(sock, kCmdConnect, peerIp, peerPort, timeoutMs, kConnectLines, &ip, &port);
}

void BexSetSock5ConnectWait(BexSock5ConnectWait wait) {
    g_connectWait = wait;
}

SOCKHANDLE BexConnectToSock5Proxy(const TSock5ProxyInfo* info, uint32_t timeoutMs,
                                  uint32_t /*reserved: handed along, never read*/) {
    if (info == nullptr) return INVALID_SOCKET;
    if (info->byMethodNum == 0) {
        BexLog(1, "Bex: BexConnectToSock5Proxy() authenticate method Num incorrect!\n");
        return INVALID_SOCKET;
    }
    bool offersPassword = false;
    for (uint8_t i = 0; i < info->byMethodNum; ++i) offersPassword |= info->abyMethods[i] == 2;
    // The lengths matter only if method 2 is offered. The fields hold 65 characters, so one
    // without a terminator measures 65 and is rejected before any connection is made.
    if (offersPassword && (strnlen(info->achUserName, sizeof(info->achUserName)) > kMaxName ||
                           strnlen(info->achPassword, sizeof(info->achPassword)) > kMaxName)) {
        BexLog(1, "Bex: BexConnectToSock5Proxy() UserName or Password length incorrect!\n");
        return INVALID_SOCKET;
    }
    SOCKHANDLE s = OpenProxy(*info, timeoutMs);
    if (s == INVALID_SOCKET) return INVALID_SOCKET;
    // Authenticate leaves the socket open when it fails, so it is closed here.
    if (!Authenticate(s, *info, timeoutMs)) {
        (void)SockClose(s);
        return INVALID_SOCKET;
    }
    BexLog(21, "Bex: BexConnectToSock5Proxy() authenticate success!\n\n");
    return s;
}

uint32_t BexConnectTcpNodeThroughSock5Proxy(const TSock5ProxyInfo* info, uint32_t peerIp,
                                            uint16_t peerPort, uint16_t hbInterval,
                                            uint8_t hbMisses, uint32_t timeoutMs, uint32_t* localIp,
                                            uint32_t reserved) {
    if (info == nullptr) return 0;
    SOCKHANDLE s = BexConnectToSock5Proxy(info, timeoutMs, reserved);
    if (s == INVALID_SOCKET) return 0;
    char ipText[32];
    IpText(peerIp, ipText);
    BexLog(1, "Bex: BexConnectTcpNodeThroughSock5Proxy to %s@%d, please wait...\n", ipText,
           peerPort);
    uint32_t boundIp = 0;
    uint16_t boundPort = 0;
    // From here on a failure gives -1 rather than 0, which lets the caller tell a failed connect
    // request from an unreachable proxy.
    if (!Request(s, kCmdConnect, peerIp, peerPort, timeoutMs, kConnectLines, &boundIp,
                 &boundPort)) {
        (void)SockClose(s);
        return static_cast<uint32_t>(-1);
    }
    // Registration hands the socket over to the node table. Only when it returns 0 does the socket
    // still belong to this function, which then has to close it.
    uint32_t id = bexnode::RegNode(0, s, hbInterval, hbMisses, 0);
    if (id == 0) {
        BexLog(1, "Bex: BexConnectTcpNodeThroughSock5Proxy() regist socket failed, close it.\n");
        (void)SockClose(s);
        return 0;
    }
    if (localIp != nullptr && !SockLocalAddr(s, localIp, nullptr)) *localIp = 0;
    BexLog(1, "Bex: BexConnectTcpNodeThroughSock5Proxy to %s@%d OK, the nodeid = %d!\n\n", ipText,
           peerPort, static_cast<int>(id));
    SockChangeNotify();
    return id;
}

int BexUdpAssociateThroughSock5Proxy(SOCKHANDLE proxy, uint32_t localIp, uint16_t localPort,
                                     uint32_t* relayIp, uint16_t* relayPort, uint32_t timeoutMs) {
    char ipText[32];
    BexLog(1, "Bex: BexUdpAssociateThroughSock5Proxy from local %s@%d, please wait...\n",
           IpText(localIp, ipText), localPort);
    if (proxy == INVALID_SOCKET) {
        BexLog(1, "Bex: BexUdpAssociateThroughSock5Proxy() send udp associate request failed!\n");
        return 0;
    }
    uint32_t ip = 0;
    uint16_t port = 0;
    // The proxy socket must already be authenticated, because the request goes out without a
    // greeting. Results land in locals first, so relayIp and relayPort keep their values on
    // failure.
    if (!Request(proxy, kCmdUdpAssociate, localIp, localPort, timeoutMs,
                 {"Bex: BexUdpAssociateThroughSock5Proxy() send udp associate request failed!\n",
                  {"Bex: BexUdpAssociateThroughSock5Proxy() recv udp associate reply failed! "
                   "nRet =%d\n",
                   "Bex: BexUdpAssociateThroughSock5Proxy select failed! errno = %d\n"},
                  "Bex: BexUdpAssociateThroughSock5Proxy() udp associate failed!\n"},
                 &ip, &port))
        return 0;
    if (relayIp != nullptr) *relayIp = ip;
    if (relayPort != nullptr) *relayPort = port;
    BexLog(1, "Bex: BexUdpAssociateThroughSock5Proxy to %s@%d OK!\n\n", IpText(ip, ipText), port);
    return 1;
}

int BexDisConnectFromSock5Proxy(SOCKHANDLE proxy) {
    if (proxy == INVALID_SOCKET) return 0;
    (void)SockClose(proxy);
    return 1;
}
