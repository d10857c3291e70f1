// The owner of a loopback connection's other end, from the kernel's TCP table: a table in the
// kernel's form, and a live connection of this process.
#include "win32/sockowner.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr char kTable[] =
    "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout "
    "inode\n"
    "   0: 0100007F:EDD8 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1000        0 "
    "1 1 0 100 0 0 10 0\n"
    "   1: 0100007F:EDD8 0200007F:C350 01 00000000:00000000 00:00000000 00000000   123        0 "
    "2 1 0 20 4 30 10 -1\n"
    "   2: 0200007F:C350 0100007F:EDD8 01 00000000:00000000 00:00000000 00000000     0        0 "
    "3 1 0 20 4 30 10 -1\n"
    "   3: 0300007F:0050 0100007F:1F90 01 00000000:00000000 00:00000000 00000000   abc        0 "
    "4\n";

uint32_t Ip(const char* dotted) {
    in_addr a{};
    inet_pton(AF_INET, dotted, &a);
    return a.s_addr;
}

TEST(SockOwner, FindsThePeerSocketByBothEnds) {
    // We are 127.0.0.2:50000 talking to 127.0.0.1:60888 (0xEDD8): the peer's socket is line 1.
    win32::TcpEndpoint self{Ip("127.0.0.2"), 50000};
    win32::TcpEndpoint peer{Ip("127.0.0.1"), 60888};
    EXPECT_EQ(win32::FindTcpPeerOwner(kTable, self, peer), 123u);
    // Seen from the other end, our own socket (line 2, root) is the peer.
    EXPECT_EQ(win32::FindTcpPeerOwner(kTable, peer, self), 0u);
    // A connection of another client: the listener (line 0) and line 1 match one end only.
    EXPECT_EQ(win32::FindTcpPeerOwner(kTable, win32::TcpEndpoint{Ip("127.0.0.9"), 50000}, peer),
              std::nullopt);
    // A malformed uid is no owner.
    EXPECT_EQ(win32::FindTcpPeerOwner(kTable, win32::TcpEndpoint{Ip("127.0.0.1"), 8080},
                                      win32::TcpEndpoint{Ip("127.0.0.3"), 80}),
              std::nullopt);
    EXPECT_EQ(win32::FindTcpPeerOwner("", self, peer), std::nullopt);
    EXPECT_EQ(win32::FindTcpPeerOwner("heading only", self, peer), std::nullopt);
}

TEST(SockOwner, ALiveLoopbackConnectionBelongsToThisUser) {
    int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(listen(listener, 1), 0);
    socklen_t len = sizeof a;
    getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
    int client = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_EQ(connect(client, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    sockaddr_in local{};
    len = sizeof local;
    getsockname(client, reinterpret_cast<sockaddr*>(&local), &len);
    auto owner =
        win32::GetTcpPeerOwner(win32::TcpEndpoint{local.sin_addr.s_addr, ntohs(local.sin_port)},
                               win32::TcpEndpoint{a.sin_addr.s_addr, ntohs(a.sin_port)});
    EXPECT_EQ(owner, win32::GetCurrentUserId());
    close(client);
    close(listener);
}

}  // namespace
