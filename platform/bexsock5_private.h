// The SOCKS5 exchange on a connected socket, for the fuzz target of the reply reader.
#pragma once

#include "platform/bexsock5.h"

namespace bexsock5 {

// Greeting, authentication and a connect request to peerIp:peerPort; true when the proxy
// accepted all of them.
bool Handshake(SOCKHANDLE sock, const TSock5ProxyInfo& info, uint32_t peerIp, uint16_t peerPort,
               uint32_t timeoutMs);

}  // namespace bexsock5
