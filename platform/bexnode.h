// TCP nodes: connections between this process and another process that runs the same
// platform, numbered 1..N (N given to BexInit); node 0 is this process. IPv4 addresses are
// u32 in network byte order. The post daemon is the only reader of node sockets and the
// dispatch task the only writer, so messages to one node leave in posting order.
#pragma once

#include <cstdint>

#include "platform/bexos.h"

// Called when a listening node accepts a connection: (node id, the raw application to use,
// peer IPv4, peer port in host order); nonzero keeps the connection.
using BexAcceptCallBack = int (*)(uint32_t nodeId, uint16_t& appId, uint32_t peerIp,
                                  uint16_t peerPort);

struct TNodeAddr {
    uint32_t localIp;
    uint32_t peerIp;
    uint16_t localPort;
    uint16_t peerPort;
};

enum EmNodeCloseReason : uint8_t {
    emNodeCloseHeartbeat = 1,
    emNodeCloseSendFail = 2,
    emNodeCloseRecvFail = 3,
    emNodeCloseByApp = 4,
};

[[nodiscard]] uint32_t BexConnectTcpNode(uint32_t peerIp, uint16_t peerPort, uint16_t hbInterval,
                                         uint8_t hbMisses, uint32_t timeoutMs, uint32_t* localIp,
                                         uint16_t rawAppId);
[[nodiscard]] uint32_t BexConnectTcpNodeEx(uint32_t peerIp, uint16_t peerPort, uint16_t hbInterval,
                                           uint8_t hbMisses, uint32_t timeoutMs, uint32_t* localIp,
                                           uint16_t wMinPort, uint16_t wMaxPort, uint16_t rawAppId);
[[nodiscard]] SOCKHANDLE BexCreateTcpNode(uint32_t localIp, uint16_t port, uint32_t reuseAddr,
                                          BexAcceptCallBack callback);
[[nodiscard]] SOCKHANDLE CreateTcpNodeNoRegist(uint32_t localIp, uint16_t port, uint32_t reuseAddr);
[[nodiscard]] int BexCloseTcpNode(SOCKHANDLE listenSock);
[[nodiscard]] int BexDisconnectTcpNode(uint32_t nodeId);
int BexIsValidTcpNode(uint32_t nodeId);
uint32_t BexNodeIpGet(uint32_t nodeId);
uint32_t BexNodeLastIpGet(uint32_t nodeId);
uint32_t BexNodeLocalIpGet(uint32_t nodeId);
[[nodiscard]] int BexGetNodeAddr(uint32_t nodeId, TNodeAddr* addr);
[[nodiscard]] int BexSetNodeAppId(uint32_t nodeId, uint16_t appId);
[[nodiscard]] int BexPostRaw(int32_t nodeId, const void* payload, uint32_t length);
[[nodiscard]] int BexSockSend(SOCKHANDLE sock, const void* data, uint32_t length, uint32_t tick,
                              uint32_t nodeId);
[[nodiscard]] int BexSockRecv(SOCKHANDLE sock, void* buffer, uint32_t size, uint32_t* received);
void SockChangeNotify();

// Heartbeat and disconnect notices.
[[nodiscard]] int BexNodeDiscCBReg(uint32_t nodeId, uint16_t appId, uint16_t instId);
[[nodiscard]] int BexNodeDiscCBRegQ(uint32_t nodeId, uint16_t appId, uint16_t instId);
[[nodiscard]] int BexNodeDelDiscCB(uint32_t nodeId, uint16_t appId, uint16_t instId);
// 1 while the node is not read because its frames wait for room in a full mailbox.
int BexIsNodePaused(uint32_t nodeId);
[[nodiscard]] int BexSetHBParam(uint32_t nodeId, uint16_t hbInterval, uint8_t hbMisses);
int BexIsNodeCheckEnable(uint32_t nodeId);
void BexEnableNodeCheck(uint32_t nodeId);
void BexDisableNodeCheck(uint32_t nodeId);
[[nodiscard]] int BexNodeConnTest(uint32_t nodeId);
void BexStatusMsgOutSet(uint32_t on);

// The largest raw payload the reader accepts for a node with a raw application; a larger
// announced length closes the node.
uint32_t BexRawPayloadCap();

// Counters for the status commands.
struct TBexNodeStats {
    uint16_t discTotal, discHeartbeat, discApp, discRecv, discSend;
    uint32_t failDispNode, failPostNode, failPostApp;
};
TBexNodeStats BexNodeStats();
uint32_t BexNodeMaxNum();
