// Nodes through SOCKS5 proxies: microsocks (user name and password) and dante (UDP
// associate) as real proxies, tests/peers/socksfake.py for replies real proxies never send,
// and the platform in a second process (bex_echo_peer) on the far side.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "../common/free_port.h"
#include "bex_test_util.h"
#include "tests/common/peer_process.h"
#include "platform/bexnodepool_private.h"
#include "platform/bexsock5.h"

namespace {

using namespace bextest;
using App = zTemplate<CRecInstance, 3>;

// Opens nodes and a UDP association through SOCKS5 proxies that run as child processes, with the
// echo peer in a further process behind them. The proxy structs start their process and hold its
// port; Info packs address, methods and credentials into the structure the platform's calls take.
// The fixture starts platform and echo peer, and PostRoundTrip proves a node by sending to the
// peer and comparing the recorded answer. Failures are told apart by return value and by the log
// text that Flushed returns. One test puts RecordWait in place of the connect wait, and TearDown
// takes it out again.
uint32_t Ip(const char* text) {
    return inet_addr(text);
}

// True once something accepts TCP connections on ip:port (peers start in milliseconds).
bool WaitListening(const char* ip, uint16_t port) {
    // Every try makes its own socket, since one whose connect failed cannot be relied on for
    // another. The successful try is closed at once too, so the peer sees one short connection
    // before the real one.
    return WaitUntil([&] {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = Ip(ip);
        a.sin_port = htons(port);
        bool ok = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        close(fd);
        return ok;
    });
}

constexpr const char* kProxyIp = "127.0.18.1";

// microsocks on 127.0.18.1 with user "zel" and password "secret".
struct CMicrosocks {
    // Initialised before the constructor body runs, which needs the number for the command line.
    uint16_t port = testcommon::FreePort();
    std::unique_ptr<PeerProcess> proc;
    CMicrosocks() {
        proc = std::make_unique<PeerProcess>(
            std::vector<std::string>{"/usr/bin/microsocks", "-i", kProxyIp, "-p",
                                     std::to_string(port), "-u", "zel", "-P", "secret"});
        // EXPECT, because the ASSERT macros return from the function and cannot be used in a
        // constructor. A proxy that never listens is recorded as a failure and the test goes on.
        EXPECT_TRUE(WaitListening(kProxyIp, port));
    }
};

// tests/peers/socksfake.py in the given mode on 127.0.18.2.
struct CFakeProxy {
    uint16_t port = 0;
    std::unique_ptr<PeerProcess> proc;
    explicit CFakeProxy(const char* mode) {
        proc = std::make_unique<PeerProcess>(std::vector<std::string>{
            "/usr/bin/python3", std::string(ZEL_PEERS_DIR) + "/socksfake.py", "--host",
            "127.0.18.2", "--mode", mode});
        // The script reports its own port: from "PORT 40123" the five leading characters are
        // dropped and 40123 remains. Without a line the port stays 0.
        std::string line = proc->ReadUntil("PORT ");
        EXPECT_FALSE(line.empty());
        if (!line.empty()) port = static_cast<uint16_t>(std::stoi(line.substr(5)));
    }
};

// The address is in network byte order, as inet_addr gives it, but the port is in host order. The
// methods are copied without a check against the size of abyMethods, so callers must keep the list
// short; the tests pass two at most.
TSock5ProxyInfo Info(const char* ip, uint16_t port, std::vector<uint8_t> methods,
                     const char* user = "zel", const char* pass = "secret") {
    TSock5ProxyInfo info{};
    info.dwProxyIp = Ip(ip);
    info.wProxyPort = port;
    // An empty list gives 0 here, which is how the "method count 0" case is made.
    info.byMethodNum = static_cast<uint8_t>(methods.size());
    std::copy(methods.begin(), methods.end(), info.abyMethods);
    // snprintf cuts a long name and ends it with a zero, so a name that fills the whole field
    // cannot be made through this function.
    std::snprintf(info.achUserName, sizeof(info.achUserName), "%s", user);
    std::snprintf(info.achPassword, sizeof(info.achPassword), "%s", pass);
    return info;
}

class BexSock5Test : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        ASSERT_EQ(BexInit(0, 0, nullptr, 16, 1024), 1);
        m_echo = std::make_unique<PeerProcess>(std::vector<std::string>{BEX_ECHO_PEER});
        std::string line = m_echo->ReadUntil("PORT ");
        ASSERT_FALSE(line.empty());
        m_echoPort = static_cast<uint16_t>(std::stoi(line.substr(5)));
    }
    void TearDown() override {
        // The replaced wait belongs to the platform, not to the fixture, and would otherwise stay
        // in force for later tests.
        BexSetSock5ConnectWait(nullptr);
        // The platform ends while the echo peer is still running, so nodes left open are closed
        // from this side.
        BexQuit();
        m_echo.reset();
        PlatformTest::TearDown();
    }
    // Log lines may still be queued when a call returns; the flush brings them into the captured
    // output before it is searched.
    std::string Flushed() {
        EXPECT_EQ(BexLogFlush(2000), 1);
        return Output();
    }
    // Posts to the echo peer's application and waits for the answer.
    void PostRoundTrip(uint32_t node, uint16_t event) {
        // The count is taken before the post, so an answer left from an earlier round trip cannot
        // end the wait.
        size_t before = ReceivedCount();
        // 90 is the application in the echo peer. 75 is the local one that the answer comes back
        // to, so a test must create application 75 before it calls this.
        ASSERT_EQ(BexPost(MAKEIID(90, 1), event, "ping", 4, node, MAKEIID(75, 1), 0, 2000), 0);
        ASSERT_TRUE(WaitUntil([&] { return ReceivedCount() > before; }));
        Received r = ReceivedCopy().back();
        EXPECT_EQ(r.event, event);
        EXPECT_EQ(r.body, "ping");
        // The source node shows that the answer came over this connection and not from a local
        // application.
        EXPECT_EQ(r.srcnode, node);
    }
    std::unique_ptr<PeerProcess> m_echo;
    uint16_t m_echoPort = 0;
};

TEST_F(BexSock5Test, NodeThroughMicrosocksCarriesPostsHeartbeatAndDisconnect) {
    auto& app = Make<App>();
    Create(app, 75);
    CMicrosocks proxy;
    // Offers both method 0 (no authentication) and method 2 (user name and password); the proxy
    // picks.
    TSock5ProxyInfo info = Info(kProxyIp, proxy.port, {0, 2});
    uint32_t local = 0;
    uint32_t node = BexConnectTcpNodeThroughSock5Proxy(&info, BEX_LOOPBACK_IP, m_echoPort, 1, 2,
                                                       3000, &local, 0);
    // There are two failure values: in the table of refusals 0 stands for a failure with the proxy
    // itself, and -1 for a proxy that could not connect to the target.
    ASSERT_NE(node, 0u);
    ASSERT_NE(node, static_cast<uint32_t>(-1));
    EXPECT_EQ(local, BEX_LOOPBACK_IP);  // our end of the proxy connection
    // A node behind a proxy gives 0 as its address, not the proxy's and not the target's.
    EXPECT_EQ(BexNodeIpGet(node), 0u);
    EXPECT_NE(Flushed().find("Bex: BexConnectTcpNodeThroughSock5Proxy to 127.0.0.1@" +
                             std::to_string(m_echoPort) +
                             " OK, the nodeid = " + std::to_string(node) + "!\n"),
              std::string::npos);
    PostRoundTrip(node, 0x4001);
    PostRoundTrip(node, 0x4002);

    // The heartbeat crosses the proxy: every echo is answered, so the node outlives many
    // more ticks than it may miss.
    auto recvCount = [node] {
        // The platform changes node entries while the test runs, so the counter is read under the
        // pool's lock.
        std::lock_guard<std::mutex> g(bexnode::NodePool().lock);
        return bexnode::NodeEntry(node).msgRecv;
    };
    // Each round needs one more received message. The virtual clock moves 1,000 ms at a time, at
    // most five times a round, and each step gives the peer 300 ms of real time to answer, so the
    // clock does not run far ahead of a slow peer.
    for (int t = 0; t < 6; ++t) {
        uint32_t before = recvCount();
        bool answered = false;
        for (int k = 0; k < 5 && !answered; ++k) {
            g_tick += 1000;
            answered = WaitUntil([&] { return recvCount() > before; }, 300);
        }
        ASSERT_TRUE(answered) << "no answer at tick " << t;
    }
    EXPECT_EQ(BexIsValidTcpNode(node), 1);

    // The proxy ends: one disconnect notice.
    ASSERT_EQ(BexNodeDiscCBReg(node, 75, 1), BEX_OK);
    // The callback must be registered before this: the notice goes to those on the node's list
    // when the connection breaks.
    proxy.proc.reset();
    auto disconnects = [] {
        std::vector<Received> r = ReceivedCopy();
        return std::count_if(r.begin(), r.end(),
                             [](const Received& x) { return x.event == BEX_DISCONNECT; });
    };
    ASSERT_TRUE(WaitUntil([&] { return disconnects() == 1; }));
    // The notices are posted before the node closes: the close follows.
    EXPECT_TRUE(WaitUntil([node] { return BexIsValidTcpNode(node) == 0; }));
    EXPECT_EQ(BexLogFlush(2000), 1);
    // Counted again after the node has closed and the log has drained, so a second notice would be
    // seen.
    EXPECT_EQ(disconnects(), 1);
}

TEST_F(BexSock5Test, RefusalsAsATable) {
    constexpr uint32_t kAnsweredMs = 10000;
    CMicrosocks proxy;
    CFakeProxy shortProxy("short"), silent("silent");
    TSock5ProxyInfo longUser = Info(kProxyIp, proxy.port, {2});
    // Fills the field to its last byte and leaves no closing zero.
    std::memset(longUser.achUserName, 'u', sizeof(longUser.achUserName));
    struct Case {
        const char* name;
        // Empty stands for a null pointer, so the null case can sit in the same table as the
        // others.
        std::optional<TSock5ProxyInfo> info;
        uint16_t peerPort;
        uint32_t result;
        const char* line;
        // How long the replies are waited for: long where the proxy answers (a starved proxy
        // answers late), short where the wait itself is the case.
        uint32_t timeoutMs = kAnsweredMs;
    } cases[] = {
        {"wrong password", Info(kProxyIp, proxy.port, {2}, "zel", "wrong"), m_echoPort, 0,
         "Bex: BexConnectToSock5Proxy() detailed authenticate UserName or Password incorrect!\n"},
        {"method 255", Info(kProxyIp, proxy.port, {0}), m_echoPort, 0,
         "Bex: BexConnectToSock5Proxy() authenticate be denied!\n"},
        {"refused connect", Info(kProxyIp, proxy.port, {2}), testcommon::FreePort(),
         static_cast<uint32_t>(-1), "Bex: BexConnectTcpNodeThroughSock5Proxy() connect failed!\n"},
        {"3-byte reply", Info("127.0.18.2", shortProxy.port, {0}), m_echoPort, 0,
         "Bex: BexConnectToSock5Proxy() authenticate reply message unknown!\n"},
        {"silent proxy", Info("127.0.18.2", silent.port, {0}), m_echoPort, 0,
         "Bex: BexConnectToSock5Proxy() recv authenticate reply failed! nRet =0\n", 100},
        {"null info", std::nullopt, m_echoPort, 0, nullptr},
        {"method count 0", Info(kProxyIp, proxy.port, {}), m_echoPort, 0,
         "Bex: BexConnectToSock5Proxy() authenticate method Num incorrect!\n"},
        {"65-character user", longUser, m_echoPort, 0,
         "Bex: BexConnectToSock5Proxy() UserName or Password length incorrect!\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, a line logged by an earlier case could satisfy a later one.
        ClearOutput();
        const TSock5ProxyInfo* info = c.info ? &*c.info : nullptr;
        EXPECT_EQ(BexConnectTcpNodeThroughSock5Proxy(info, BEX_LOOPBACK_IP, c.peerPort, 10, 3,
                                                     c.timeoutMs, nullptr, 0),
                  c.result);
        std::string out = Flushed();
        // The null case names no expected line; only its result and the missing success line are
        // checked.
        if (c.line != nullptr) {
            EXPECT_NE(out.find(c.line), std::string::npos) << out;
        }
        EXPECT_EQ(out.find("OK, the nodeid"), std::string::npos) << out;
    }
    EXPECT_EQ(BexConnectToSock5Proxy(nullptr, 100, 0), INVALID_SOCKET);
    // 0 says there was nothing to close; a live proxy connection gives 1, as the dante test shows.
    EXPECT_EQ(BexDisConnectFromSock5Proxy(INVALID_SOCKET), 0);
    // No node was left behind by any of them.
    for (uint32_t id = 1; id <= 16; ++id) EXPECT_EQ(BexIsValidTcpNode(id), 0);
}

TEST_F(BexSock5Test, RepliesSplitIntoSingleBytesAreReadWhole) {
    auto& app = Make<App>();
    Create(app, 75);
    // The proxy sends its replies byte by byte, so a reader that takes one recv for a whole reply
    // would fail here.
    CFakeProxy proxy("split");
    TSock5ProxyInfo info = Info("127.0.18.2", proxy.port, {0});
    uint32_t node = BexConnectTcpNodeThroughSock5Proxy(&info, BEX_LOOPBACK_IP, m_echoPort, 10, 3,
                                                       3000, nullptr, 0);
    ASSERT_NE(node, 0u);
    ASSERT_NE(node, static_cast<uint32_t>(-1));
    // No byte of the reply was left for the node reader: messages pass both ways.
    PostRoundTrip(node, 0x4003);
    EXPECT_EQ(BexIsValidTcpNode(node), 1);
}

// The wait for a pending proxy connect is at least 1,000 ms; seen through the wait's argument.
std::atomic<uint32_t> g_waitMs{0};
// Stands in for the real wait: it notes the time asked for and reports a time-out straight away,
// so even the 5,000 ms case costs no time.
int RecordWait(SOCKHANDLE, uint32_t ms) {
    g_waitMs = ms;
    return 0;  // as if nothing came
}

TEST_F(BexSock5Test, PendingConnectWaitsAtLeastOneSecond) {
    // A listener whose accept queue is full: a connect to it stays pending.
    int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = Ip("127.0.18.3");
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    socklen_t len = sizeof a;
    // Bound to port 0, so the system chose one; it is read back for the filler and for Info.
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len), 0);
    ASSERT_EQ(listen(listener, 0), 0);
    int filler = socket(AF_INET, SOCK_STREAM, 0);
    // Linux lets one connection wait with a backlog of 0. The filler takes that place and nobody
    // accepts it, so further connects get no answer.
    ASSERT_EQ(connect(filler, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    BexSetSock5ConnectWait(RecordWait);
    struct {
        uint32_t timeout, waited;
    } cases[] = {{200, 1000}, {0, 1000}, {1000, 1000}, {5000, 5000}};
    // The wait is the larger of the time-out and 1,000: 200 and 0 are raised to 1,000, while 5,000
    // passes unchanged.
    for (auto c : cases) {
        // Reset for each case, so a connect that never reached the wait shows as 0.
        g_waitMs = 0;
        ClearOutput();
        TSock5ProxyInfo info = Info("127.0.18.3", ntohs(a.sin_port), {0});
        EXPECT_EQ(BexConnectToSock5Proxy(&info, c.timeout, 0), INVALID_SOCKET);
        EXPECT_EQ(g_waitMs.load(), c.waited) << c.timeout;
        EXPECT_NE(Flushed().find("Bex: BexConnectToSock5Proxy() connecting failed!\n"),
                  std::string::npos);
    }
    close(filler);
    close(listener);
}

// dante as a child of the test, in the foreground, on 127.0.18.5.
struct CDante {
    std::string dir;
    uint16_t port = testcommon::FreePort();
    std::unique_ptr<PeerProcess> proc;
    CDante() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "zel-dante-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs the string's own writable
        // buffer, and pattern then holds the real path.
        EXPECT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        // Only root can switch users. Run as root, the daemon drops to nobody; run by anyone else,
        // both entries name the current user.
        std::string user = getuid() == 0 ? "" : getpwuid(getuid())->pw_name;
        std::ofstream conf(dir + "/danted.conf");
        conf << "logoutput: stderr\n"
             << "internal: 127.0.18.5 port = " << port << "\n"
             << "external: 127.0.18.5\n"
             << "clientmethod: none\nsocksmethod: none\n"
             << "user.privileged: " << (user.empty() ? "root" : user) << "\n"
             << "user.unprivileged: " << (user.empty() ? "nobody" : user) << "\n"
             << "client pass { from: 127.0.0.0/8 to: 0.0.0.0/0 }\n"
             << "socks pass { from: 127.0.0.0/8 to: 0.0.0.0/0 "
                "command: connect udpassociate udpreply }\n";
        // Writes out the buffered text before the daemon starts and reads the file.
        conf.close();
        proc = std::make_unique<PeerProcess>(std::vector<std::string>{
            "/usr/sbin/danted", "-f", dir + "/danted.conf", "-N", "1", "-p", dir + "/pid"});
        EXPECT_TRUE(WaitListening("127.0.18.5", port));
    }
    ~CDante() {
        // The process must end before its directory goes. Left to the member's own destructor, it
        // would end only after remove_all.
        proc.reset();
        std::filesystem::remove_all(dir);
    }
};

// Binds to a port the system picks and returns it in host order through port. The caller closes
// the socket.
int UdpSocket(uint32_t ip, uint16_t* port) {
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = ip;
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    *port = ntohs(a.sin_port);
    return fd;
}

TEST_F(BexSock5Test, UdpAssociateThroughDanteRelaysADatagram) {
    CDante dante;
    uint16_t clientPort = 0, listenerPort = 0;
    // The client is bound first because its port is passed in the association request as the
    // sender's.
    int client = UdpSocket(BEX_LOOPBACK_IP, &clientPort);
    int listener = UdpSocket(BEX_LOOPBACK_IP, &listenerPort);
    TSock5ProxyInfo info = Info("127.0.18.5", dante.port, {0});
    // In SOCKS5 a UDP association lasts only as long as its TCP connection, so this stays open
    // until the datagram has arrived.
    SOCKHANDLE proxy = BexConnectToSock5Proxy(&info, 3000, 0);
    ASSERT_NE(proxy, INVALID_SOCKET);
    uint32_t relayIp = 0;
    uint16_t relayPort = 0;
    ASSERT_EQ(BexUdpAssociateThroughSock5Proxy(proxy, BEX_LOOPBACK_IP, clientPort, &relayIp,
                                               &relayPort, 3000),
              1);
    EXPECT_EQ(relayIp, Ip("127.0.18.5"));
    EXPECT_NE(relayPort, 0);
    // A datagram with the SOCKS UDP header reaches the listener through the relay.
    std::string dgram = std::string("\0\0\0\1", 4);
    uint32_t to = BEX_LOOPBACK_IP;
    dgram.append(reinterpret_cast<const char*>(&to), 4);
    // The port goes high byte first: 40000 is 0x9C40 and becomes 0x9C, 0x40. The address above is
    // already in network order and is copied as it is.
    dgram += static_cast<char>(listenerPort >> 8);
    dgram += static_cast<char>(listenerPort & 0xFF);
    dgram += "hello relay";
    sockaddr_in relay{};
    relay.sin_family = AF_INET;
    relay.sin_addr.s_addr = relayIp;
    relay.sin_port = htons(relayPort);
    ASSERT_EQ(sendto(client, dgram.data(), dgram.size(), 0, reinterpret_cast<sockaddr*>(&relay),
                     sizeof relay),
              static_cast<ssize_t>(dgram.size()));
    SOCKHANDLE l = listener;
    uint8_t ready = 0;
    ASSERT_EQ(SockWaitReadable(&l, &ready, 1, 5000), 1);
    char buf[64];
    ssize_t n = recv(listener, buf, sizeof buf, 0);
    // A failed recv gives -1, which as a length would be huge, so it counts as 0. Only the payload
    // is expected, as the relay takes the header off.
    EXPECT_EQ(std::string(buf, n > 0 ? n : 0), "hello relay");
    EXPECT_EQ(BexDisConnectFromSock5Proxy(proxy), 1);
    close(client);
    close(listener);
}

}  // namespace
