// Nodes through a SOCKS version 5 proxy (no authentication or user name and password): the
// platform opens and authenticates the proxy connection, asks the proxy to connect to the
// peer and registers the connection as an ordinary node, so that posting, heartbeat and
// disconnect notices work unchanged. A UDP association is offered for applications that
// carry their own datagrams. IPv4 addresses are u32 in network byte order, ports in host
// order.
#pragma once

#include <cstdint>

#include "platform/bexos.h"

struct TSock5ProxyInfo {
    uint32_t dwProxyIp;
    uint16_t wProxyPort;
    uint8_t byMethodNum;      // methods offered, at least 1
    uint8_t abyMethods[255];  // in order of preference: 0 none, 2 user name and password
    char achUserName[65];     // at most 64 characters
    char achPassword[65];
};

// An authenticated proxy connection, or -1. The wait for the proxy connection itself is at
// least 1,000 ms; the replies are waited for up to timeoutMs (0: no limit).
SOCKHANDLE BexConnectToSock5Proxy(const TSock5ProxyInfo* info, uint32_t timeoutMs,
                                  uint32_t reserved);
// The node id; 0 when the proxy cannot be reached or authenticated or the node table is
// full; -1 (as u32) when the proxy refuses or fails the connect. The node's peer address
// is 0: the platform knows only the proxy's.
uint32_t BexConnectTcpNodeThroughSock5Proxy(const TSock5ProxyInfo* info, uint32_t peerIp,
                                            uint16_t peerPort, uint16_t hbInterval,
                                            uint8_t hbMisses, uint32_t timeoutMs, uint32_t* localIp,
                                            uint32_t reserved);
// 1 with the relay address stored through the pointers that are not null, 0 on failure. The
// proxy connection stays open either way; the association lasts while it does.
int BexUdpAssociateThroughSock5Proxy(SOCKHANDLE proxy, uint32_t localIp, uint16_t localPort,
                                     uint32_t* relayIp, uint16_t* relayPort, uint32_t timeoutMs);
// 0 for -1, else closes the connection and returns 1.
int BexDisConnectFromSock5Proxy(SOCKHANDLE proxy);

// Test seam: the wait for a pending proxy connect (socket, ms) → 1 when it ended. Null
// restores the real wait.
using BexSock5ConnectWait = int (*)(SOCKHANDLE sock, uint32_t timeoutMs);
void BexSetSock5ConnectWait(BexSock5ConnectWait wait);
