// Who owns the other end of a loopback TCP connection: the kernel's table of IPv4 TCP sockets
// ("/proc/net/tcp") lists each socket with its local and remote endpoint and its owner's uid.
// The peer's socket is the entry whose local endpoint is our remote one and whose remote
// endpoint is our local one.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace win32 {

// One end of a connection: the address as it sits in memory (network byte order, as
// sockaddr_in keeps it) and the port as a number.
struct TcpEndpoint {
    uint32_t ip;
    uint16_t port;
};

// The uid owning the socket whose local endpoint is peer and remote endpoint is self, read
// from a text in the form of "/proc/net/tcp"; nothing when no line matches or a line is
// malformed where it matters.
std::optional<uint32_t> FindTcpPeerOwner(std::string_view table, TcpEndpoint self,
                                         TcpEndpoint peer);
// The same from the running kernel's table.
std::optional<uint32_t> GetTcpPeerOwner(TcpEndpoint self, TcpEndpoint peer);
// The process's real user id.
uint32_t GetCurrentUserId();

}  // namespace win32
