// The node pool's tables, shared by the files of the node pool: the pool itself
// (bexnodepool.cpp), the post daemon that reads the nodes (bexpostdaemon.cpp) and the
// heartbeat (bexheartbeat.cpp). Nothing else includes this.
//
// Threads: the node lock guards every node entry and the listen table. The post daemon alone
// reads node sockets and alone owns each node's reader; the dispatch task alone writes them.
// A socket that is closed while another thread may still be inside a wait or a send on it is
// only shut down at once; the post daemon closes it when no send is under way, so a
// descriptor number is never reused under a reader or writer.
#pragma once

#include <atomic>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/bexnode_private.h"
#include "platform/bexnodereader.h"
#include "platform/bexverify.h"

namespace bexnode {

constexpr uint32_t kMaxCallbacks = 32;
constexpr uint32_t kListenRows = 16;   // rows 1..15 are handed out
constexpr uint32_t kMaxNodes = 10240;  // the largest node table
constexpr uint32_t kSockBuf = 2 * 1024 * 1024;
constexpr uint32_t kSendTimeoutMs = 5000;

// A complete frame from a node and the application it goes to.
struct THeldFrame {
    CMessage* msg;
    uint16_t app;
};

struct TNodeEntry {
    bool inUse = false;
    bool disconnecting = false;
    uint32_t peerIp = 0;
    SOCKHANDLE sock = INVALID_SOCKET;
    uint16_t cbApp[kMaxCallbacks] = {};
    uint16_t cbIns[kMaxCallbacks] = {};
    uint8_t discCBNum = 0;
    uint32_t msgRecv = 0;
    uint32_t msgSend = 0;
    uint16_t discTime = 0;
    uint16_t tickCount = 0;
    bool checkEnabled = true;
    bool alive = false;
    uint8_t discHBs = 3;
    uint8_t missCount = 0;
    uint16_t rawApp = 0;
    uint32_t generation = 0;  // counts registrations of this row
    // Set by the post daemon while it holds frames of this node for a full mailbox: the node
    // is not read meanwhile and the heartbeat does not count the silence.
    bool paused = false;
    // Touched only by the post daemon: the registration the reader belongs to, and the reader.
    uint32_t rxGen = 0;
    CBexNodeReader reader;
    // Complete frames waiting, in order, for room in their application's mailbox.
    std::deque<THeldFrame> held;
};

struct TListenEntry {
    bool inUse = false;
    uint32_t ip = 0;
    uint16_t port = 0;
    SOCKHANDLE sock = INVALID_SOCKET;
    BexAcceptCallBack callback = nullptr;
};

struct CNodePool {
    std::mutex lock;                      // the node lock
    std::unique_ptr<TNodeEntry[]> nodes;  // allocated once; index = node id - 1
    uint32_t maxNodes = 0;
    uint16_t defaultRawApp = 0;
    TListenEntry listens[kListenRows + 1];  // guarded by lock
    std::mutex selectGuard;                 // held by the post daemon from building its set
                                            // until its wait returns
    std::atomic<SOCKHANDLE> wakeIn{INVALID_SOCKET};   // written by SockChangeNotify
    std::atomic<SOCKHANDLE> wakeOut{INVALID_SOCKET};  // watched by the post daemon
    std::vector<SOCKHANDLE> pendingClose;             // guarded by lock
    std::atomic<SOCKHANDLE> sendingSock{INVALID_SOCKET};
    uint16_t discTotal = 0, discHeartbeat = 0, discApp = 0, discRecv = 0, discSend = 0;
    std::atomic<uint32_t> failDispNode{0}, failPostNode{0}, failPostApp{0};
    uint32_t lastNode = 0;
    uint32_t lastListen = 0;
    std::atomic<bool> statusOut{false};
};

CNodePool& NodePool();

inline bool NodeIdValid(uint32_t id) {
    return id >= 1 && id <= NodePool().maxNodes;
}
inline TNodeEntry& NodeEntry(uint32_t id) {
    ZEL_VERIFY(NodeIdValid(id));  // callers check the id first
    return NodePool().nodes[id - 1];
}

// The four bytes of an IPv4 address in network order, for the log lines.
struct TIpText {
    uint8_t b[4];
    explicit TIpText(uint32_t ip) { std::memcpy(b, &ip, 4); }
};

// Shuts a socket down now and leaves its closing to the post daemon (node lock held).
void ShutAndDefer(SOCKHANDLE s);
// Closes the deferred sockets that no send is using, or all of them (node lock held).
void ClosePending(bool all);
// Sets the options every node socket gets; a failure is logged with failLine.
void SetNodeOptions(SOCKHANDLE s, const char* failLine);
// Registers a connected socket; the node id, 0 when the table is full.
uint32_t RegNode(uint32_t peerIp, SOCKHANDLE sock, uint16_t hbInterval, uint8_t hbMisses,
                 uint16_t rawApp);
// Posts the disconnect notice of a node to one instance.
void PostDisconnect(uint32_t nodeId, uint16_t app, uint16_t ins, uint32_t srcIID);

}  // namespace bexnode
