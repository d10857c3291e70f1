// The node pool: the node table, the listen table, connecting and closing nodes, the node
// reader, raw posts, disconnect callbacks and the heartbeat of the node manager.
//
// Threads: the node lock guards every node entry and the listen table. The post daemon alone
// reads node sockets and alone owns each node's reader state (the frame being reassembled);
// the dispatch task alone writes them. A socket that is closed while another thread may
// still be inside poll or send on it is only shut down at once; the post daemon closes it
// when no send is under way, so a descriptor number is never reused under a reader or writer.
#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/bex_private.h"
#include "platform/bexapp.h"
#include "platform/bexlog.h"
#include "platform/bexmem.h"
#include "platform/bexnode_private.h"
#include "platform/bexpost.h"
#include "platform/bextimer.h"
#include "platform/bexwire.h"

namespace {

constexpr uint32_t kMaxCallbacks = 32;
constexpr uint32_t kListenRows = 16;
constexpr int kSockBuf = 2 * 1024 * 1024;

// One row per node id. RegNode gives a row out only while inUse and disconnecting are both false.
// peerIp outlives the connection, and the callback arrays are valid only up to discCBNum.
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
    // Set when PostDaemon reads from the node or an echo is acknowledged, and cleared by
    // CheckHeartbeat when it sends the first echo of a round, so it means that the node was heard
    // from since then.
    bool alive = false;
    uint8_t discHBs = 3;
    uint8_t missCount = 0;
    uint16_t rawApp = 0;
    uint32_t generation = 0;  // counts registrations of this row
    // Reader state: touched only by the post daemon.
    uint32_t rxGen = 0;
    uint8_t frameKind = 0;  // 0 undecided, 1 message frame, 2 raw frame
    uint8_t head[BEX_MSG_HEAD_LEN] = {};
    // Counts from the first byte of the frame, prefix or header included, and is not reset between
    // the phases. The offset into the body is therefore received minus 11 for a raw frame and
    // minus 39 for a message.
    uint32_t received = 0;
    CMessage* block = nullptr;  // the frame being filled once its length is known
    uint32_t need = 0;          // bytes of the whole frame
    uint32_t skipLeft = 0;      // raw payload being skipped (no raw application)
};

struct TListenEntry {
    bool inUse = false;
    uint32_t ip = 0;
    uint16_t port = 0;
    SOCKHANDLE sock = INVALID_SOCKET;
    BexAcceptCallBack callback = nullptr;
};

struct CNodePool {
    std::mutex lock;
    std::vector<TNodeEntry> nodes;  // allocated once; index = node id - 1
    uint32_t maxNodes = 0;
    uint16_t defaultRawApp = 0;
    // Row 0 stays unused, so that an index of 0 can mean that no row is free; BexCreateTcpNode
    // hands out rows 1 to 15.
    TListenEntry listens[kListenRows + 1];
    // Held by the post daemon from before it builds its poll set until poll returns, so a thread
    // that gets it knows the daemon is not waiting. Where both are held, this one is taken before
    // lock.
    std::mutex selectGuard;
    std::atomic<SOCKHANDLE> wakeIn{INVALID_SOCKET};
    std::atomic<SOCKHANDLE> wakeOut{INVALID_SOCKET};
    std::vector<SOCKHANDLE> pendingClose;  // guarded by lock
    // The socket a send is under way on. One slot is enough because a single task does the
    // sending.
    std::atomic<SOCKHANDLE> sendingSock{INVALID_SOCKET};
    uint16_t discTotal = 0, discHeartbeat = 0, discApp = 0, discRecv = 0, discSend = 0;
    std::atomic<uint32_t> failDispNode{0}, failPostNode{0}, failPostApp{0};
    uint32_t lastNode = 0;
    uint32_t lastListen = 0;
    std::atomic<bool> statusOut{false};
};

CNodePool& P() {
    static auto* p = new CNodePool;
    return *p;
}

bool ValidId(uint32_t id) {
    return id >= 1 && id <= P().maxNodes;
}
// The caller must have checked id with ValidId, since id 0 would index before the table.
TNodeEntry& N(uint32_t id) {
    return P().nodes[id - 1];
}

struct IpText {
    uint8_t b[4];
    explicit IpText(uint32_t ip) { std::memcpy(b, &ip, 4); }
};

// The node lock must be held, since it guards pendingClose. The descriptor stays allocated until
// ClosePending runs, which is when the daemon next builds its poll set or in DaemonQuit.
void ShutAndDefer(SOCKHANDLE s) {
    if (s == INVALID_SOCKET) return;
    shutdown(s, SHUT_RDWR);
    P().pendingClose.push_back(s);
}

// Closes the deferred sockets that no send is using (post daemon, node lock held).
void ClosePending(bool all) {
    auto& pend = P().pendingClose;
    SOCKHANDLE busy = P().sendingSock.load();
    for (auto it = pend.begin(); it != pend.end();) {
        // A busy socket stays in the list and is tried again in the next round. DaemonQuit passes
        // all to empty the list in one go.
        if (!all && *it == busy) {
            ++it;
            continue;
        }
        close(*it);
        it = pend.erase(it);
    }
}

// A failure is logged and the connection is used all the same. The send timeout of 5 s bounds a
// blocking send to a peer that has stopped reading, so that the sending task is not held without
// end.
void SetNodeOptions(SOCKHANDLE s, const char* failLine) {
    int one = 1, buf = kSockBuf;
    timeval tv{5, 0};
    if (setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one)) != 0 ||
        setsockopt(s, SOL_SOCKET, SO_SNDBUF, &buf, sizeof(buf)) != 0 ||
        setsockopt(s, SOL_SOCKET, SO_RCVBUF, &buf, sizeof(buf)) != 0 ||
        setsockopt(s, SOL_SOCKET, SO_KEEPALIVE, &one, sizeof(one)) != 0 ||
        setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof(tv)) != 0)
        BexLog(1, failLine, errno);
}

// Registers a connected socket; the node id, 0 when the table is full.
uint32_t RegNode(uint32_t peerIp, SOCKHANDLE sock, uint16_t hbInterval, uint8_t hbMisses,
                 uint16_t rawApp) {
    CNodePool& p = P();
    std::lock_guard<std::mutex> g(p.lock);
    for (uint32_t k = 1; k <= p.maxNodes; ++k) {
        // The search starts behind the row given out last and wraps, so that an id just closed is
        // not reused at once while others are free. With maxNodes 4 and lastNode 3, k runs through
        // the ids 4, 1, 2 and 3.
        uint32_t id = (p.lastNode + k - 1) % p.maxNodes + 1;
        TNodeEntry& n = N(id);
        // Passing over disconnecting rows keeps a new connection from taking an id whose
        // BEX_DISCONNECT messages are still going out.
        if (n.inUse || n.disconnecting) continue;
        n.inUse = true;
        n.disconnecting = false;
        n.peerIp = peerIp;
        n.sock = sock;
        n.msgSend = n.msgRecv = 0;
        n.discTime = rawApp != 0 ? 0 : hbInterval;  // raw peers get no heartbeat
        n.rawApp = rawApp;
        n.tickCount = 0;
        n.discHBs = hbMisses;
        n.missCount = 0;
        n.checkEnabled = true;
        n.alive = true;
        ++n.generation;  // the post daemon drops any reader state of the earlier connection
        p.lastNode = id;
        return id;
    }
    return 0;
}

void PostDisconnect(uint32_t nodeId, uint16_t app, uint16_t ins, uint32_t srcIID) {
    uint32_t body = nodeId;
    BexPost(MAKEIID(app, ins), BEX_DISCONNECT, &body, sizeof(body), 0, srcIID, 0, 2000);
}

}  // namespace

// Works in two steps: tell the registered instances, then shut the socket and clear the row.
// Returns 1 to the caller that really closed the node, and 0 if the id is out of range or the node
// is already gone. The node lock must not be held, because it is taken here.
int BexCloseNode(uint32_t nodeId, uint8_t reason) {
    if (!ValidId(nodeId)) return 0;
    CNodePool& p = P();
    std::unique_lock<std::mutex> g(p.lock);
    TNodeEntry& n = N(nodeId);
    if (!n.inUse) return 0;
    if (n.discCBNum != 0) {
        // While this is set, a new registration gets its BEX_DISCONNECT at once instead of joining
        // a list that has already been copied. The copies are needed because the lock is released
        // for the posts.
        n.disconnecting = true;
        uint16_t apps[kMaxCallbacks], inss[kMaxCallbacks];
        uint8_t count = n.discCBNum;
        std::copy(n.cbApp, n.cbApp + count, apps);
        std::copy(n.cbIns, n.cbIns + count, inss);
        g.unlock();
        for (uint8_t i = 0; i < count; ++i) {
            BexPrintf(1, 1, "Bex: post BEX_DISCONNECT message to apps: %d,%d for node: %d\n",
                      apps[i], inss[i], nodeId);
            PostDisconnect(nodeId, apps[i], inss[i], 0);
        }
        g.lock();
        n.disconnecting = false;
        if (!n.inUse) return 0;  // closed by another thread meanwhile
    }
    ShutAndDefer(n.sock);
    ++p.discTotal;
    switch (reason) {
        case emNodeCloseHeartbeat:
            ++p.discHeartbeat;
            break;
        case emNodeCloseSendFail:
            ++p.discSend;
            break;
        case emNodeCloseRecvFail:
            ++p.discRecv;
            break;
        default:
            ++p.discApp;
            break;
    }
    BexPrintf(1, 1, "[bex]: node(%u) discon.reason is %u.\n", nodeId, reason);
    n.sock = INVALID_SOCKET;
    // The reader state is left alone, because this can run on any thread. The post daemon frees a
    // half-read frame when it sees a new generation on this row, or in DaemonQuit.
    n.inUse = false;
    n.discCBNum = 0;
    for (uint32_t i = 0; i < kMaxCallbacks; ++i) {
        n.cbApp[i] = 0;
        n.cbIns[i] = INST_BY_ALIAS;
    }
    n.discTime = 1;
    n.tickCount = 0;
    n.discHBs = 3;
    n.missCount = 0;
    n.alive = false;
    g.unlock();
    // Makes the daemon leave poll and build a set without this socket; the same round closes the
    // descriptor if no send is using it.
    SockChangeNotify();
    return 1;
}

int BexNodeTableInit(uint32_t maxNodes) {
    CNodePool& p = P();
    std::lock_guard<std::mutex> g(p.lock);
    if (!p.nodes.empty()) return 1;  // a table from an earlier start stays, with its limits
    if (maxNodes < 1 || maxNodes > 10240) return 0;
    // Sized once and for all: N returns references that NodeMsgRcv uses outside the lock, and a
    // later resize could move the rows away under them.
    p.nodes.resize(maxNodes);
    p.maxNodes = maxNodes;
    return 1;
}

uint32_t BexNodeMaxNum() {
    return P().maxNodes;
}

// ---- connecting ------------------------------------------------------------------------------

uint32_t BexConnectTcpNodeEx(uint32_t peerIp, uint16_t peerPort, uint16_t hbInterval,
                             uint8_t hbMisses, uint32_t timeoutMs, uint32_t* localIp,
                             uint16_t wMinPort, uint16_t wMaxPort, uint16_t rawAppId) {
    if (wMaxPort < wMinPort) {
        BexPrintf(
            1, 1,
            "[_BexConnectTcpNodeEx]argument error:wMinPort should not be bigger than wMaxPort!\n");
        return 0;
    }
    SOCKHANDLE s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) {
        BexLog(1, "Bex: BexConnectTcpNode() create socket failed!\n");
        return 0;
    }
    char ipText[32];
    BexNtop(BEX_AF_INET, &peerIp, ipText, sizeof(ipText));
    BexLog(1, "Bex: connecting to %s@%d, please wait...\n", ipText, peerPort);
    if (wMaxPort != 0) {
        bool bound = false;
        // A maximum of 0 asks for no particular local port and skips this loop; a minimum of 0
        // starts at port 1. The counter is wider than a port so that it can pass the highest one:
        // with 65000 to 65535 and no free port it ends at 65536, where a 16-bit counter would wrap
        // to 0.
        for (uint32_t port = wMinPort ? wMinPort : 1; port <= wMaxPort && !bound; ++port) {
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_port = htons(static_cast<uint16_t>(port));
            if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0) {
                BexPrintf(1, 1, "BexConnectTcpNodeEx:bind to local port[%d]\n", port);
                bound = true;
            }
        }
        if (!bound) {
            BexPrintf(1, 1, "BexConnectTcpNodeEx:bind error! errno=%d\n", errno);
            close(s);
            return 0;
        }
    }
    // Logs, closes the socket and returns the 0 that means no node. value serves the one line with
    // a %d; the other formats ignore it.
    auto fail = [&](const char* line, int value = 0) {
        BexLog(1, line, value);
        close(s);
        return 0u;
    };
    // The socket is non-blocking just for connect, which then returns at once with EINPROGRESS and
    // lets poll apply timeoutMs.
    if (BEXSetSockNoBlock(s) != 0)
        return fail("\nBex: BexConnectTcpNode() Set Socket NonBlock Failed!\n");
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(peerPort);
    peer.sin_addr.s_addr = peerIp;
    if (connect(s, reinterpret_cast<sockaddr*>(&peer), sizeof(peer)) != 0) {
        if (errno != EINPROGRESS) return fail("\nBex: BexConnectTcpNode() Connecting Failed!\n");
        pollfd pfd{s, POLLIN | POLLOUT, 0};
        int r;
        do {
            // A timeout of 0 waits without limit. A signal restarts the wait with the full time,
            // so the total can exceed timeoutMs.
            r = poll(&pfd, 1, timeoutMs == 0 ? -1 : static_cast<int>(timeoutMs));
        } while (r < 0 && errno == EINTR);
        if (r <= 0) return fail("\nBex: BexConnectTcpNode() Connect TimeOut!\n");
        // poll reports a failed connect as ready too, so the outcome has to be read from SO_ERROR.
        int err = 0;
        socklen_t len = sizeof(err);
        if (getsockopt(s, SOL_SOCKET, SO_ERROR, &err, &len) != 0)
            return fail("\nBex: BexConnectTcpNode() Get Socket Error !\n");
        if (err != 0) return fail("\nBex: BexConnectTcpNode() Socket Error %d !\n", err);
    }
    // Back to blocking mode: the send timeout set below has no effect on a non-blocking socket,
    // and the reader receives just once per readiness event.
    int flags = fcntl(s, F_GETFL, 0);
    if (flags < 0 || fcntl(s, F_SETFL, flags & ~O_NONBLOCK) != 0)
        return fail("\nBex: BexConnectTcpNode() Set Socket NonBlock Failed!\n");
    if (localIp != nullptr) {
        sockaddr_in local{};
        socklen_t len = sizeof(local);
        getsockname(s, reinterpret_cast<sockaddr*>(&local), &len);
        *localIp = local.sin_addr.s_addr;
    }
    SetNodeOptions(s, "\nBex: BexConnectTcpNode() set sock option fail, errno %d\n");
    // On success the node table owns the socket. If the table is full it still belongs to this
    // function, and fail closes it.
    uint32_t id = RegNode(peerIp, s, hbInterval, hbMisses, rawAppId);
    if (id == 0) return fail("\nBex: BexConnectTcpNode() regist socket failed, close it.\n");
    BexLog(1, "Bex: connect to %s@%d OK, the nodeid = %d!\n", ipText, peerPort, id);
    // The daemon may be waiting in poll with a set that lacks this node, and would not read from
    // it until something else woke it.
    SockChangeNotify();
    return id;
}

uint32_t BexConnectTcpNode(uint32_t peerIp, uint16_t peerPort, uint16_t hbInterval,
                           uint8_t hbMisses, uint32_t timeoutMs, uint32_t* localIp,
                           uint16_t rawAppId) {
    return BexConnectTcpNodeEx(peerIp, peerPort, hbInterval, hbMisses, timeoutMs, localIp, 0, 0,
                               rawAppId);
}

// ---- listening -------------------------------------------------------------------------------

SOCKHANDLE CreateTcpNodeNoRegist(uint32_t localIp, uint16_t port, uint32_t reuseAddr) {
    SOCKHANDLE s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) {
        BexLog(1, "\nBex: Tcp server can't create socket!\n");
        return INVALID_SOCKET;
    }
    int one = 1;
    if (reuseAddr) setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = localIp;
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0) {
        BexLog(1, "\nBex: PassiveTcp: bind error!\n");
        close(s);
        return INVALID_SOCKET;
    }
    if (listen(s, 15) != 0) {
        BexLog(1, "\nBex: PassiveTcp can't listen on port = %d!\n", port);
        close(s);
        return INVALID_SOCKET;
    }
    return s;
}

SOCKHANDLE BexCreateTcpNode(uint32_t localIp, uint16_t port, uint32_t reuseAddr,
                            BexAcceptCallBack callback) {
    IpText t(localIp);
    BexLog(1, "[BEX] BexCreateTcpNode creating node %u.%u.%u.%u@%d, please wait...\n", t.b[0],
           t.b[1], t.b[2], t.b[3], port);
    SOCKHANDLE s = CreateTcpNodeNoRegist(localIp, port, reuseAddr);
    if (s == INVALID_SOCKET) return INVALID_SOCKET;
    CNodePool& p = P();
    uint32_t index = 0;
    {
        std::lock_guard<std::mutex> g(p.lock);
        for (uint32_t k = 1; k <= 15 && index == 0; ++k) {
            // Goes round rows 1 to 15: after row 15 the next try is 15 % 15 + 1 = 1. index stays 0
            // if every row is taken, and the socket is then closed below.
            uint32_t i = (p.lastListen + k - 1) % 15 + 1;
            if (!p.listens[i].inUse) index = i;
        }
        if (index != 0) {
            p.listens[index] = TListenEntry{true, localIp, port, s, callback};
            p.lastListen = index;
        }
    }
    if (index == 0) {
        close(s);
        BexLog(1, "\nBex: BexCreateTcpNode() regist socket failed, close it.\n");
        return INVALID_SOCKET;
    }
    BexLog(1, "[BEX] BexCreateTcpNode listen %u.%u.%u.%u@%d OK, RegIndex=%d, nSockFd=%d! \n",
           t.b[0], t.b[1], t.b[2], t.b[3], port, index, s);
    SockChangeNotify();
    return s;
}

// Stops accepting on the port. Nodes accepted through it earlier stay connected, because only the
// listen row is cleared. Returns 0 if no row holds this socket, which is then left open.
int BexCloseTcpNode(SOCKHANDLE listenSock) {
    BexLog(1, "[BEX] BexCloseTcpNode close socket fd %d .\n", listenSock);
    BexLog(255, "[BEX] CNodePool::UnRegListenSock close socket fd %d .\n", listenSock);
    CNodePool& p = P();
    bool found = false;
    {
        std::lock_guard<std::mutex> g(p.lock);
        for (uint32_t i = 1; i <= kListenRows && !found; ++i) {
            if (p.listens[i].inUse && p.listens[i].sock == listenSock) {
                ShutAndDefer(listenSock);
                p.listens[i] = TListenEntry{};
                found = true;
            }
        }
    }
    if (found) SockChangeNotify();
    return found ? 1 : 0;
}

int BexDisconnectTcpNode(uint32_t nodeId) {
    uint32_t ip = BexNodeLastIpGet(nodeId);
    IpText t(ip);
    BexLog(1, "Bex: node%d (%u.%u.%u.%u) disconnected by app.\n", nodeId, t.b[0], t.b[1], t.b[2],
           t.b[3]);
    return BexCloseNode(nodeId, emNodeCloseByApp);
}

// ---- getters ---------------------------------------------------------------------------------

int BexIsValidTcpNode(uint32_t nodeId) {
    if (!ValidId(nodeId)) return 0;
    std::lock_guard<std::mutex> g(P().lock);
    return N(nodeId).inUse ? 1 : 0;
}

uint32_t BexNodeIpGet(uint32_t nodeId) {
    if (!ValidId(nodeId)) return 0;
    std::lock_guard<std::mutex> g(P().lock);
    return N(nodeId).inUse ? N(nodeId).peerIp : 0;
}

// Also answers for a closed row, because BexCloseNode leaves peerIp in place until RegNode gives
// the row out again. Log lines about a node that has just gone depend on this; BexNodeIpGet
// returns 0 for such a row.
uint32_t BexNodeLastIpGet(uint32_t nodeId) {
    if (!ValidId(nodeId)) return 0;
    std::lock_guard<std::mutex> g(P().lock);
    return N(nodeId).peerIp;
}

uint32_t BexNodeLocalIpGet(uint32_t nodeId) {
    TNodeAddr a{};
    if (!ValidId(nodeId)) return 0;
    {
        std::lock_guard<std::mutex> g(P().lock);
        if (!N(nodeId).inUse || N(nodeId).sock == INVALID_SOCKET) return 0;
    }
    // Called after the lock is released, because BexGetNodeAddr takes the same non-recursive
    // mutex. If the node closes in between or its address cannot be read, the result is
    // 0xFFFFFFFF, as distinct from the 0 for an invalid or closed node.
    if (!BexGetNodeAddr(nodeId, &a)) return static_cast<uint32_t>(-1);
    return a.localIp;
}

int BexGetNodeAddr(uint32_t nodeId, TNodeAddr* addr) {
    if (!ValidId(nodeId) || addr == nullptr) return 0;
    std::lock_guard<std::mutex> g(P().lock);
    TNodeEntry& n = N(nodeId);
    if (!n.inUse || n.sock == INVALID_SOCKET) return 0;
    sockaddr_in local{}, peer{};
    socklen_t ll = sizeof(local), pl = sizeof(peer);
    if (getsockname(n.sock, reinterpret_cast<sockaddr*>(&local), &ll) != 0 ||
        getpeername(n.sock, reinterpret_cast<sockaddr*>(&peer), &pl) != 0)
        return 0;
    addr->localIp = local.sin_addr.s_addr;
    addr->peerIp = peer.sin_addr.s_addr;
    addr->localPort = ntohs(local.sin_port);
    addr->peerPort = ntohs(peer.sin_port);
    return 1;
}

// Node 0 is not a row: it sets the application that gets what BexPostRaw sends to node 0. On a
// real node, a raw application also ends the heartbeat, because CheckHeartbeat passes over rows
// with rawApp set.
int BexSetNodeAppId(uint32_t nodeId, uint16_t appId) {
    if (appId < 1 || appId > MAX_APP_NUM || nodeId > P().maxNodes) return 0;
    std::lock_guard<std::mutex> g(P().lock);
    if (nodeId == 0) {
        P().defaultRawApp = appId;
        return 1;
    }
    if (!N(nodeId).inUse) return 0;
    N(nodeId).rawApp = appId;
    return 1;
}

uint32_t BexRawPayloadCap() {
    // CMessage and payload share one pool block, and the largest class holds 32 MB. Checking a
    // length against this value first also keeps sizeof(CMessage) + length from wrapping around in
    // 32 bits.
    return BEX_MEM_MAX_BLOCK - static_cast<uint32_t>(sizeof(CMessage));
}

TBexNodeStats BexNodeStats() {
    CNodePool& p = P();
    std::lock_guard<std::mutex> g(p.lock);
    return TBexNodeStats{
        p.discTotal,           p.discHeartbeat,       p.discApp,           p.discRecv, p.discSend,
        p.failDispNode.load(), p.failPostNode.load(), p.failPostApp.load()};
}

// ---- the node half of posting ------------------------------------------------------------

bool BexNodeInUse(uint32_t nodeId) {
    if (BexIsValidTcpNode(nodeId)) return true;
    ++P().failPostNode;
    return false;
}

uint32_t BexNodeLastIp(uint32_t nodeId) {
    return BexNodeLastIpGet(nodeId);
}

SOCKHANDLE BexNodeBeginSend(uint32_t nodeId) {
    if (!ValidId(nodeId)) return INVALID_SOCKET;
    std::lock_guard<std::mutex> g(P().lock);
    TNodeEntry& n = N(nodeId);
    if (!n.inUse || n.sock == INVALID_SOCKET) return INVALID_SOCKET;
    // Published in the same lock hold that checked the node. A close that comes later leaves the
    // socket marked as busy for ClosePending, and one that came earlier has already made this call
    // return INVALID_SOCKET.
    P().sendingSock = n.sock;
    return n.sock;
}

void BexNodeEndSend() {
    // Has to follow each successful BexNodeBeginSend: a socket closed during the send keeps its
    // descriptor as long as this mark names it.
    P().sendingSock = INVALID_SOCKET;
}
void BexNodeCountFailDisp() {
    ++P().failDispNode;
}

void BexNodeCountSend(uint32_t nodeId) {
    if (!ValidId(nodeId)) return;
    std::lock_guard<std::mutex> g(P().lock);
    if (N(nodeId).inUse) ++N(nodeId).msgSend;
}

// Builds one block with the CMessage in front and the payload right behind it. In a raw message
// srcnode carries the payload length and not a node. Node 0 stays in this process and goes to the
// default raw application; a connected node's message goes to BexNodeDispatch.
int BexPostRaw(int32_t nodeId, const void* payload, uint32_t length) {
    if (BexQuitting().load()) return BEX_ERROR;
    if (payload == nullptr || nodeId < 0) {
        BexLog(255, "Bex: BexPostRaw error param:%d %x %u", nodeId, 0u, length);
        return BEX_ERROR;
    }
    if (length > BexRawPayloadCap()) return BEX_ERROR;
    auto* m = static_cast<CMessage*>(BexAllocMem(static_cast<uint32_t>(sizeof(CMessage)) + length));
    if (m == nullptr) {
        BexPrintf(1, 1, "BexPostRaw pMsg == NULL\n");
        return BEX_ERROR;
    }
    std::memset(m, 0, sizeof(CMessage));
    m->type = MSG_TYPE_RAW;
    m->srcnode = length;
    m->dstnode = static_cast<uint32_t>(nodeId);
    m->content = length != 0 ? reinterpret_cast<uint8_t*>(m + 1) : nullptr;
    if (length != 0) std::memcpy(m->content, payload, length);
    if (nodeId != 0) {
        if (BexIsValidTcpNode(static_cast<uint32_t>(nodeId))) {
            BexNodeDispatch(static_cast<uint32_t>(nodeId), m);
            return BEX_OK;
        }
        BexFreeMem(m);
        IpText t(BexNodeLastIpGet(static_cast<uint32_t>(nodeId)));
        BexLog(255, "Bex: BexPostRaw failed due to dstNode %d (%u.%u.%u.%u) not exist.\n", nodeId,
               t.b[0], t.b[1], t.b[2], t.b[3]);
        ++P().failPostNode;
        return BEX_ERROR;
    }
    uint16_t app;
    {
        std::lock_guard<std::mutex> g(P().lock);
        app = P().defaultRawApp;
    }
    m->dstnode = 0;
    switch (BexAppQueueMsg(app, m, true, 2000)) {
        case EmQueueResult::ok:
            return BEX_OK;
        case EmQueueResult::noApp:
            BexLog(255, "Bex: postmsg, app%d not exists\n", app);
            ++P().failPostApp;
            return BEX_ERROR;
        case EmQueueResult::full:
            BexPrintf(1, 1, "Bex: BexPostRaw, app %d's message  dropped\n", app);
            return BEX_ERROR;
        case EmQueueResult::writeFailed:
            BexPrintf(1, 1, "Bex: postmsg, send message to app%d failed, discard it.\n", app);
            return BEX_ERROR;
    }
    return BEX_ERROR;
}

int BexSockSend(SOCKHANDLE sock, const void* data, uint32_t length, uint32_t tick,
                uint32_t nodeId) {
    int err = 0;
    // EAGAIN from a blocking socket means that the send timeout ran out. Like the other codes
    // listed below, it returns 0 without a log line.
    if (BexSendAll(sock, data, length, &err)) return 1;
    // A reset is the peer's doing and is reported by the node's closing, not here.
    if (err != ECONNRESET && err != EPIPE && err != EAGAIN && err != EWOULDBLOCK && err != ENOBUFS)
        BexLog(1, "Bex: node(%d) sock send error, currtick:%u errno %d\n", nodeId, tick, err);
    return 0;
}

// Returns 1 with *received = 0 when nothing is there yet, and 0 both for an error and for the
// peer's orderly close, which recv reports as 0 bytes. A request for 0 bytes would look like that
// close, so NodeMsgRcv finishes empty bodies without calling this.
int BexSockRecv(SOCKHANDLE sock, void* buffer, uint32_t size, uint32_t* received) {
    if (received != nullptr) *received = 0;
    ssize_t n;
    do {
        n = recv(sock, buffer, size, 0);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK) return 1;  // nothing yet; not a failure
        BexLog(1, "Bex: sock receive error, errno %d\n", errno);
        return 0;
    }
    if (n == 0) return 0;
    if (received != nullptr) *received = static_cast<uint32_t>(n);
    return 1;
}

// ---- the wake-up pair ------------------------------------------------------------------------

void BexSetWakePair(SOCKHANDLE in, SOCKHANDLE out) {
    P().wakeIn = in;
    P().wakeOut = out;
}

void BexWakePostDaemon() {
    uint8_t frame[BEX_MSG_HEAD_LEN] = {};
    SOCKHANDLE s = P().wakeIn.load();
    // Does not block: if the pair is full, the bytes already waiting wake the daemon just as well.
    if (s != INVALID_SOCKET) send(s, frame, sizeof(frame), MSG_NOSIGNAL | MSG_DONTWAIT);
}

void SockChangeNotify() {
    // Holding the guard means the daemon is not inside poll and rebuilds its set anyway.
    if (P().selectGuard.try_lock()) {
        P().selectGuard.unlock();
        return;
    }
    // The guard was taken, so the daemon is building its set or waiting on it, and this change may
    // have come too late for that set. The bytes make poll return and the next set includes it.
    BexWakePostDaemon();
}

// ---- disconnect callbacks and heartbeat ------------------------------------------------------

int BexNodeDiscCBReg(uint32_t nodeId, uint16_t appId, uint16_t instId) {
    if (!ValidId(nodeId) || appId < 1 || appId > MAX_APP_NUM) return BEX_BAD_NODE_ARG;
    std::unique_lock<std::mutex> g(P().lock);
    TNodeEntry& n = N(nodeId);
    if (!n.inUse || n.disconnecting) {
        g.unlock();
        // A caller that comes too late is still told: the BEX_DISCONNECT is posted at once, so it
        // need not handle a missed one.
        PostDisconnect(nodeId, appId, instId, INST_BY_ALIAS);
        return BEX_NODE_GONE;
    }
    // Replaces the whole list: one entry in slot 0 and a count of 1 drop any earlier
    // registrations. BexNodeDiscCBRegQ adds to the list instead.
    n.cbApp[0] = appId;
    n.cbIns[0] = instId;
    n.discCBNum = 1;
    return BEX_OK;
}

int BexNodeDiscCBRegQ(uint32_t nodeId, uint16_t appId, uint16_t instId) {
    if (!ValidId(nodeId) || appId < 1 || appId > MAX_APP_NUM) return BEX_BAD_NODE_ARG;
    std::unique_lock<std::mutex> g(P().lock);
    TNodeEntry& n = N(nodeId);
    if (n.discCBNum >= kMaxCallbacks - 1) {
        g.unlock();
        BexPrintf(1, 1, "Bex: Callback instance number has reached maximum.\n");
        return BEX_ERROR;
    }
    // Checked before the state of the node, so an instance whose BEX_DISCONNECT is already on its
    // way gets BEX_ERROR and not a second message.
    for (uint8_t i = 0; i < n.discCBNum; ++i) {
        if (n.cbApp[i] == appId && n.cbIns[i] == instId) {
            g.unlock();
            BexPrintf(1, 1, "Bex: curr inst(%d:%d) has already been registered.\n", appId, instId);
            return BEX_ERROR;
        }
    }
    if (!n.inUse || n.disconnecting) {
        g.unlock();
        PostDisconnect(nodeId, appId, instId, INST_BY_ALIAS);
        return BEX_NODE_GONE;
    }
    n.cbApp[n.discCBNum] = appId;
    n.cbIns[n.discCBNum] = instId;
    ++n.discCBNum;
    return BEX_OK;
}

int BexNodeDelDiscCB(uint32_t nodeId, uint16_t appId, uint16_t instId) {
    if (!ValidId(nodeId) || appId < 1 || appId > MAX_APP_NUM) return BEX_BAD_NODE_ARG;
    std::lock_guard<std::mutex> g(P().lock);
    TNodeEntry& n = N(nodeId);
    for (uint8_t i = 0; i < n.discCBNum; ++i) {
        if (n.cbApp[i] == appId && n.cbIns[i] == instId) {
            // Closes the gap and keeps the order: removing the second of three entries moves the
            // third to slot 1, and the count drops to 2.
            for (uint8_t j = i; j + 1 < n.discCBNum; ++j) {
                n.cbApp[j] = n.cbApp[j + 1];
                n.cbIns[j] = n.cbIns[j + 1];
            }
            --n.discCBNum;
            return BEX_OK;
        }
    }
    return BEX_ERROR;
}

int BexSetHBParam(uint32_t nodeId, uint16_t hbInterval, uint8_t hbMisses) {
    if (!ValidId(nodeId)) return 0;
    std::lock_guard<std::mutex> g(P().lock);
    TNodeEntry& n = N(nodeId);
    if (!n.inUse) return 0;
    // An interval of 0 turns the heartbeat off for this node. Clearing both counters lets the new
    // values run in full from now on.
    n.discTime = hbInterval;
    n.discHBs = hbMisses;
    n.tickCount = 0;
    n.missCount = 0;
    return 1;
}

int BexIsNodeCheckEnable(uint32_t nodeId) {
    if (!ValidId(nodeId)) {
        BexPrintf(1, 1, "Bex: Node ID %d invalid.\n", nodeId);
        return 0;
    }
    std::lock_guard<std::mutex> g(P().lock);
    return N(nodeId).inUse && N(nodeId).checkEnabled ? 1 : 0;
}

static void SetCheck(uint32_t nodeId, bool on) {
    if (!ValidId(nodeId)) {
        BexPrintf(1, 1, "Bex: Node ID %d invalid.\n", nodeId);
        return;
    }
    std::lock_guard<std::mutex> g(P().lock);
    if (N(nodeId).inUse) N(nodeId).checkEnabled = on;
}

void BexEnableNodeCheck(uint32_t nodeId) {
    SetCheck(nodeId, true);
}
void BexDisableNodeCheck(uint32_t nodeId) {
    SetCheck(nodeId, false);
}
void BexStatusMsgOutSet(uint32_t on) {
    P().statusOut = on != 0;
}

// Pings one node, or all connected nodes if the id is beyond the table. The answer comes later and
// apart from this call: the peer's node manager sends BEX_NETSTATESTACK, which the node manager
// here prints.
int BexNodeConnTest(uint32_t nodeId) {
    if (nodeId == 0) return 0;
    if (ValidId(nodeId)) {
        if (BexIsValidTcpNode(nodeId))
            BexPost(BEX_NODEMAN_IID, BEX_NETSTATEST, nullptr, 0, nodeId, INST_BY_ALIAS, 0, 2000);
        else
            BexPrintf(1, 1, "Bex: this node is not an actived node!\n");
        return 1;
    }
    BexPrintf(1, 1, "Bex: this node is not exist, test all!\n");
    for (uint32_t id = 1; id <= P().maxNodes; ++id) {
        if (!BexIsValidTcpNode(id)) continue;
        BexPost(BEX_NODEMAN_IID, BEX_NETSTATEST, nullptr, 0, id, INST_BY_ALIAS, 0, 2000);
        BexTaskDelay(50);
    }
    return 1;
}

namespace {

void PostEcho(uint32_t nodeId) {
    BexPost(BEX_NODEMAN_IID, BEX_NETBRAECHO, nullptr, 0, nodeId, BEX_NODEMAN_IID, 0, 2000);
}

// One call is one tick of the node manager. With the interval of 10 and the 3 misses that
// AcceptOne sets, a silent node gets an echo at ticks 10, 20 and 30 and is closed at tick 40: tick
// 10 clears alive, ticks 20 and 30 count misses 1 and 2, and tick 40 reaches 3.
void CheckHeartbeat() {
    CNodePool& p = P();
    std::unique_lock<std::mutex> g(p.lock);
    for (uint32_t id = 1; id <= p.maxNodes; ++id) {
        TNodeEntry& n = N(id);
        if (!n.inUse || !n.checkEnabled || n.discTime == 0 || n.rawApp != 0) continue;
        if (++n.tickCount < n.discTime) continue;
        n.tickCount = 0;
        if (n.alive) {
            // The lock is released for the post, since the node check for posts, BexNodeInUse,
            // takes this same non-recursive lock.
            g.unlock();
            PostEcho(id);
            g.lock();
            n.alive = false;
            n.missCount = 0;
            continue;
        }
        if (++n.missCount < n.discHBs) {
            g.unlock();
            PostEcho(id);
            g.lock();
            continue;
        }
        n.missCount = 0;
        IpText t(n.peerIp);
        // BexCloseNode takes the lock itself. The address was copied before this point so that the
        // log line does not read the row unguarded.
        g.unlock();
        BexLog(1, "Bex: connection daemon checked node %d (%u.%u.%u.%u) disconnect, delete it.\n",
               id, t.b[0], t.b[1], t.b[2], t.b[3]);
        BexCloseNode(id, emNodeCloseHeartbeat);
        g.lock();
    }
}

// The node manager: its heartbeat tick, echo answers and connection tests.
class CNodeManInstance : public CInstance {
public:
    void InstanceEntry(CMessage* m) override {
        // State 0 waits for the BEX_POWERON that BexNodePoolInit posts. Until it comes no timer
        // runs, so there is no heartbeat, and other messages are ignored.
        if (CurState() == 0) {
            if (m->event != BEX_POWERON) return;
            m_banner = 0;
            {
                std::lock_guard<std::mutex> g(P().lock);
                P().discTotal = P().discHeartbeat = P().discApp = P().discRecv = P().discSend = 0;
            }
            SetTimer(1, 1000);
            NextState(1);
            return;
        }
        // For a message off the wire NodeMsgRcv has put the local node id here, so an answer goes
        // back over the connection the question came on.
        const uint32_t from = m->srcnode;
        switch (m->event) {
            case 1:
                if (m->type != MSG_TYPE_TIMER) return;
                PeriodicCheck();
                // Armed again on each tick and after the check, so time spent in the check adds to
                // the interval.
                SetTimer(1, 1000);
                return;
            case BEX_NETBRAECHO:
                // A node with its check switched off gets no answer to its own echoes either.
                if (BexIsValidTcpNode(from) && BexIsNodeCheckEnable(from))
                    post(BEX_NODEMAN_IID, BEX_NETBRAECHOACK, nullptr, 0, from);
                return;
            case BEX_NETBRAECHOACK:
                if (ValidId(from)) {
                    std::lock_guard<std::mutex> g(P().lock);
                    N(from).alive = true;
                }
                return;
            case BEX_NETSTATEST:
                post(BEX_NODEMAN_IID, BEX_NETSTATESTACK, nullptr, 0, from);
                return;
            case BEX_NETSTATESTACK: {
                IpText t(BexNodeLastIpGet(from));
                BexPrintf(1, 1, "Bex: received ping ack message from node %d (%u.%u.%u.%u)\n", from,
                          t.b[0], t.b[1], t.b[2], t.b[3]);
                return;
            }
            default:
                return;
        }
    }

private:
    void PeriodicCheck() {
        // The banner comes on the 3601st tick after the last one, about once an hour with ticks a
        // second apart.
        if (++m_banner > 3600) {
            m_banner = 0;
            char date[32] = "";
            time_t now = static_cast<time_t>(BexTimeNow());
            ctime_r(&now, date);
            BexPrintf(1, 1,
                      "\n*********************************************************************\n");
            BexPrintf(1, 1, "Bex: current time and date:\t\t%s", date);
            bexver();
            if (P().statusOut.load()) {
                BexTimerShow();
                BexDispatchShow();
            }
            BexPrintf(1, 1,
                      "\n*********************************************************************\n");
        }
        CheckHeartbeat();
    }
    uint32_t m_banner = 0;
};

zTemplate<CNodeManInstance, 1>& NodeMan() {
    static auto* app = new zTemplate<CNodeManInstance, 1>;
    return *app;
}

}  // namespace

// BexNodeTableInit must have run first, because maxNodes is 0 until then and the figure passed to
// CreateApp is derived from it: 1000 nodes give 2000.
int BexNodePoolInit() {
    if (NodeMan().CreateApp("BexNodeMan", BEX_NODEMAN_APPID, 50,
                            static_cast<uint16_t>(std::min<uint32_t>(P().maxNodes * 2, 0xFFFF)),
                            204800) != 0) {
        BexLog(1, "Bex: create app BexNodeMan fail\n");
        return 0;
    }
    NodeMan().SetPriority(50);
    if (BexPost(BEX_NODEMAN_IID, BEX_POWERON, nullptr, 0, 0, BEX_SYS_IID, 0, 2000) != BEX_OK) {
        BexLog(1, "Bex: invoke BexNodeMan fail\n");
        return 0;
    }
    return 1;
}

// ---- the node reader -------------------------------------------------------------------------
//
// A state machine per node, run only by the post daemon, one receive per readiness event:
// undecided (the first 11 bytes tell a raw frame from a message header), message header (39
// bytes), message body and alias, raw payload, or raw payload being skipped. The lengths come
// from the peer: a message frame is at most 65,535 + 255 bytes; a raw payload larger than
// BexRawPayloadCap closes the node; a raw payload for a node without a raw application is
// read and thrown away, never allocated.

namespace {

uint8_t g_skipBuf[64 * 1024];  // only the post daemon uses it

// Makes the row ready for a new frame. It frees the block, so a message that has been handed on
// must be taken out of n.block first, as Deliver does.
void ResetReader(TNodeEntry& n) {
    if (n.block != nullptr) BexFreeMem(n.block);
    n.block = nullptr;
    n.frameKind = 0;
    n.received = 0;
    n.need = 0;
    n.skipLeft = 0;
}

// Frames that no conforming peer sends and that would act on this process.
bool RefusedFromWire(const CMessage& m) {
    // The code that handles these counts on their being local: a timer message with event 1 would
    // run an extra heartbeat check in the node manager, and in a raw message srcnode is read as a
    // length.
    return m.type == MSG_TYPE_TIMER || m.type == MSG_TYPE_RAW || m.event == BEX_POWERON ||
           m.event == BEX_DISCONNECT || m.event == BEX_QUIT;
}

// Hands a complete frame over; returns the reader's result.
int Deliver(uint32_t nodeId, TNodeEntry& n, CMessage* m, bool raw, uint16_t rawApp,
            uint32_t peerIp) {
    // The frame leaves the reader before anything else happens, so that a later ResetReader cannot
    // free a message that a queue already holds.
    n.block = nullptr;
    n.frameKind = 0;
    n.received = 0;
    {
        std::lock_guard<std::mutex> g(P().lock);
        ++n.msgRecv;
    }
    IpText t(peerIp);
    if (BexRcvTrcIsOn()) {
        char head[64];
        std::snprintf(head, sizeof(head), "\nBex: message received from node %d\n", nodeId);
        BexTraceMsg(1, 1, head, m);
    }
    if (!raw && RefusedFromWire(*m)) {
        BexLog(
            1,
            "Bex: node %d (%u.%u.%u.%u) sent type %d event %d, which no peer may send; dropped.\n",
            nodeId, t.b[0], t.b[1], t.b[2], t.b[3], m->type, m->event);
        BexFreeMem(m);
        return 1;
    }
    if (!raw && m->type == MSG_TYPE_BEXSENDACK) {
        // A reply goes to the sender waiting for it and not through an application queue. The
        // block is freed right after, so the call must be done with content when it returns.
        BexSendReplyDeliver(m->srcid, nodeId, m->content, m->length);
        BexFreeMem(m);
        return 1;
    }
    uint16_t app = raw ? rawApp : GETAPP(m->dstid);
    // A result of 0 does not close the node; it just keeps this receive from marking the node
    // alive in PostDaemon.
    switch (BexAppQueueMsg(app, m, true, 2000)) {
        case EmQueueResult::ok:
            return 1;
        case EmQueueResult::noApp: {
            char head[96];
            std::snprintf(head, sizeof(head),
                          "\nBex: node %d (%u.%u.%u.%u) recv msg to unexist app%d\n", nodeId,
                          t.b[0], t.b[1], t.b[2], t.b[3], app);
            BexLog(255, "%s", head);
            ++P().failPostApp;
            return 0;
        }
        case EmQueueResult::full:
            BexLog(1, "Bex: node%d (%u.%u.%u.%u) recv msg to app%d dropped\n", nodeId, t.b[0],
                   t.b[1], t.b[2], t.b[3], app);
            return 0;
        case EmQueueResult::writeFailed:
            BexPrintf(1, 1,
                      "Bex: NodeMsgRcv, message from node%d (%u.%u.%u.%u) send to app%d failed, "
                      "discard it.\n",
                      nodeId, t.b[0], t.b[1], t.b[2], t.b[3], app);
            return 0;
    }
    return 0;
}

int ReaderFail(uint32_t nodeId, TNodeEntry& n, uint32_t peerIp, bool rawPhase) {
    IpText t(peerIp);
    // Kept first, since the clean-up and the log call can change errno.
    int err = errno;
    ResetReader(n);
    BexLog(1,
           rawPhase ? "Bex: node %d (%u.%u.%u.%u) recv msg fail, will be deleted. SockErr=%d\n"
                    : "Bex: node %d (%u.%u.%u.%u) recv msg failed, will be deleted. SockErr=%d\n",
           nodeId, t.b[0], t.b[1], t.b[2], t.b[3], err);
    BexCloseNode(nodeId, emNodeCloseRecvFail);
    return 0;
}

}  // namespace

int NodeMsgRcv(SOCKHANDLE sock, uint32_t nodeId) {
    if (!ValidId(nodeId)) return 0;
    TNodeEntry& n = N(nodeId);
    uint32_t peerIp, gen;
    uint16_t rawApp;
    {
        std::lock_guard<std::mutex> g(P().lock);
        peerIp = n.peerIp;
        gen = n.generation;
        rawApp = n.rawApp;
        // An earlier event of the same poll round may have closed this node, or the row may
        // already hold a new socket. The old descriptor number cannot have been reused yet,
        // because deferred sockets are closed when the next set is built.
        if (!n.inUse || n.sock != sock) {
            IpText t(peerIp);
            BexLog(255, "Bex: Node %d (%u.%u.%u.%u) not exist but message received.\n", nodeId,
                   t.b[0], t.b[1], t.b[2], t.b[3]);
            ++P().failPostApp;
            return 0;
        }
    }
    // Closing threads leave the reader state alone, so without this check a frame cut off on the
    // old connection would go on with bytes of the new one.
    if (n.rxGen != gen) {
        // A new connection on this row: whatever the last one left half-read is dropped.
        if (n.block != nullptr || n.received != 0) BexLog(1, "Bex: Found an corrupted node!\n");
        ResetReader(n);
        n.rxGen = gen;
    }
    uint32_t got = 0;
    if (n.frameKind == 0) {
        // The first 11 bytes go to the start of head. If they turn out to belong to a message
        // header they are already in place, and the header phase reads the other 28 behind them.
        if (!BexSockRecv(sock, n.head + n.received, BEX_RAW_PREFIX_LEN - n.received, &got))
            return ReaderFail(nodeId, n, peerIp, true);
        n.received += got;
        if (n.received < BEX_RAW_PREFIX_LEN) return 1;
        uint32_t rawLen = 0;
        if (!BexRawPrefixDecode(n.head, &rawLen)) {
            n.frameKind = 1;
            // Back to poll after each receive: the sockets are blocking, so a second recv with
            // nothing waiting would stall the daemon and with it every node.
            return 1;
        }
        n.frameKind = 2;
        if (rawApp == 0) {
            // Nobody takes raw data from this node: skip the payload without storing it.
            n.skipLeft = rawLen;
            // With nothing to skip the frame ends here; a receive of 0 bytes would be taken for a
            // close.
            if (rawLen == 0) {
                ResetReader(n);
                BexLog(255, "\nBex: node %d recv msg to unexist app%d\n", nodeId, 0);
            }
            return 1;
        }
        if (rawLen > BexRawPayloadCap()) {
            IpText t(peerIp);
            BexLog(1,
                   "Bex: node %d (%u.%u.%u.%u) announced a raw frame of %u bytes, above the limit; "
                   "closing it.\n",
                   nodeId, t.b[0], t.b[1], t.b[2], t.b[3], rawLen);
            ResetReader(n);
            BexCloseNode(nodeId, emNodeCloseRecvFail);
            return 0;
        }
        auto* m =
            static_cast<CMessage*>(BexAllocMem(static_cast<uint32_t>(sizeof(CMessage)) + rawLen));
        if (m == nullptr) return ReaderFail(nodeId, n, peerIp, true);
        std::memset(m, 0, sizeof(CMessage));
        m->type = MSG_TYPE_RAW;
        m->srcnode = rawLen;
        m->dstnode = nodeId;
        m->content = rawLen != 0 ? reinterpret_cast<uint8_t*>(m + 1) : nullptr;
        n.block = m;
        // A raw payload of 1000 bytes gives need = 1011. received stands at 11, so the payload is
        // filled from offset 0 behind the CMessage.
        n.need = BEX_RAW_PREFIX_LEN + rawLen;
        if (rawLen == 0) return Deliver(nodeId, n, m, true, rawApp, peerIp);
        return 1;
    }
    if (n.frameKind == 2 && n.block == nullptr) {
        // Takes at most 64 KB per event: a payload of 150,000 bytes needs at least three, of
        // 65,536, 65,536 and 18,928 bytes.
        uint32_t want =
            n.skipLeft < sizeof(g_skipBuf) ? n.skipLeft : static_cast<uint32_t>(sizeof(g_skipBuf));
        if (!BexSockRecv(sock, g_skipBuf, want, &got)) return ReaderFail(nodeId, n, peerIp, true);
        n.skipLeft -= got;
        if (n.skipLeft == 0) {
            ResetReader(n);
            BexLog(255, "\nBex: node %d recv msg to unexist app%d\n", nodeId, 0);
        }
        return 1;
    }
    if (n.frameKind == 2) {
        uint8_t* at = reinterpret_cast<uint8_t*>(n.block + 1) + (n.received - BEX_RAW_PREFIX_LEN);
        if (!BexSockRecv(sock, at, n.need - n.received, &got))
            return ReaderFail(nodeId, n, peerIp, true);
        n.received += got;
        if (n.received < n.need) return 1;
        return Deliver(nodeId, n, n.block, true, rawApp, peerIp);
    }
    if (n.received < BEX_MSG_HEAD_LEN) {
        if (!BexSockRecv(sock, n.head + n.received, BEX_MSG_HEAD_LEN - n.received, &got))
            return ReaderFail(nodeId, n, peerIp, false);
        n.received += got;
        if (n.received < BEX_MSG_HEAD_LEN) return 1;
        CMessage head;
        BexHeadDecode(n.head, &head);  // references and the reply fields come out zero
        CMessage* m = BexMsgAlloc(head.length, head.dstaliaslen);
        if (m == nullptr) return ReaderFail(nodeId, n, peerIp, false);
        m->srcnode = nodeId;  // whatever the peer wrote
        m->dstnode = 0;
        m->dstid = head.dstid;
        m->srcid = head.srcid;
        m->type = head.type;
        m->event = head.event;
        n.block = m;
        // With a 100-byte body and a 5-byte alias, need is 39 + 100 + 5 = 144, and both parts are
        // read in one run into the space behind the CMessage.
        n.need = BEX_MSG_HEAD_LEN + head.length + head.dstaliaslen;
        // Neither body nor alias follows, so the message is complete; going on would ask recv for
        // 0 bytes.
        if (n.need == BEX_MSG_HEAD_LEN) return Deliver(nodeId, n, m, false, 0, peerIp);
        return 1;
    }
    uint8_t* at = reinterpret_cast<uint8_t*>(n.block + 1) + (n.received - BEX_MSG_HEAD_LEN);
    if (!BexSockRecv(sock, at, n.need - n.received, &got))
        return ReaderFail(nodeId, n, peerIp, false);
    n.received += got;
    if (n.received < n.need) return 1;
    return Deliver(nodeId, n, n.block, false, 0, peerIp);
}

// ---- the post daemon -------------------------------------------------------------------------

namespace {

void AcceptOne(const TListenEntry& l) {
    sockaddr_in peer{};
    socklen_t len = sizeof(peer);
    SOCKHANDLE s = accept4(l.sock, reinterpret_cast<sockaddr*>(&peer), &len, SOCK_CLOEXEC);
    if (s < 0) {
        BexPrintf(1, 1, "Bex : PostDaemon accept sock connect fail, errno %d\n", errno);
        return;
    }
    SetNodeOptions(s, "\nBex: ConnectTcp: set sock option fail  %d\n");
    char ipText[32];
    uint32_t ip = peer.sin_addr.s_addr;
    BexNtop(BEX_AF_INET, &ip, ipText, sizeof(ipText));
    // Accepted nodes start with a heartbeat interval of 10, 3 misses and no raw application.
    // Registration comes before the callback so that the callback gets an id it can already use.
    uint32_t id = RegNode(ip, s, 10, 3, 0);
    if (id == 0) {
        BexLog(1, "Bex: client %s accepted but regist to node pool failed, will be closed.\n",
               ipText);
        close(s);
        return;
    }
    if (l.callback != nullptr) {
        uint16_t app = 0;
        // Runs on the post daemon without the node lock, so it may call the node functions, but no
        // socket is read until it returns. It fills in app by reference, and a return of 0 turns
        // the client away.
        if (l.callback(id, app, ip, ntohs(peer.sin_port)) == 0) {
            BexCloseNode(id, emNodeCloseByApp);
            BexPrintf(1, 1, "Bex:Close the node\n");
            return;
        }
        // An application in this range makes the node a raw one and ends its heartbeat. With
        // another value it stays a message node with the heartbeat it was registered with.
        if (app >= 1 && app <= 4095) {
            std::lock_guard<std::mutex> g(P().lock);
            N(id).rawApp = app;
            N(id).discTime = 0;
        } else {
            BexPrintf(1, 1, "Bex:waid error \n");
        }
    }
    BexLog(1, "Bex: client %s accepted on port %d, the nodeid = %d\n", ipText, l.port, id);
}

// Runs on the daemon after its loop has ended. Registered instances get no BEX_DISCONNECT and no
// reason is counted; the rows are just emptied and half-read frames freed.
void DaemonQuit() {
    CNodePool& p = P();
    std::lock_guard<std::mutex> g(p.lock);
    for (uint32_t i = 1; i <= kListenRows; ++i) {
        if (p.listens[i].inUse) ShutAndDefer(p.listens[i].sock);
        p.listens[i] = TListenEntry{};
    }
    for (uint32_t id = 1; id <= p.maxNodes; ++id) {
        TNodeEntry& n = N(id);
        if (n.inUse) ShutAndDefer(n.sock);
        n.inUse = false;
        n.sock = INVALID_SOCKET;
        n.discCBNum = 0;
        ResetReader(n);
    }
    ClosePending(true);
}

}  // namespace

void* PostDaemon(void*) {
    CNodePool& p = P();
    std::vector<pollfd> fds;
    std::vector<uint32_t> owner;  // per pollfd: 0 wake, node id, or listen row | 0x80000000
    constexpr uint32_t kListenMark = 0x80000000;
    for (;;) {
        if (BexQuitting().load()) break;
        // Taken before the set is built, so that a change made from here on sends a wake-up
        // instead of being missed by this poll.
        p.selectGuard.lock();
        fds.clear();
        owner.clear();
        {
            std::lock_guard<std::mutex> g(p.lock);
            ClosePending(false);
            for (uint32_t i = 1; i <= kListenRows; ++i) {
                if (!p.listens[i].inUse) continue;
                fds.push_back(pollfd{p.listens[i].sock, POLLIN, 0});
                // The top bit tells listen rows from nodes: row 3 becomes 0x80000003, while node
                // ids stay at or below 10240. The wake socket gets 0, which is no node id.
                owner.push_back(kListenMark | i);
            }
            if (p.wakeOut.load() != INVALID_SOCKET) {
                fds.push_back(pollfd{p.wakeOut.load(), POLLIN, 0});
                owner.push_back(0);
            }
            for (uint32_t id = 1; id <= p.maxNodes; ++id) {
                if (!N(id).inUse || N(id).sock == INVALID_SOCKET) continue;
                fds.push_back(pollfd{N(id).sock, POLLIN, 0});
                owner.push_back(id);
            }
        }
        int r = poll(fds.data(), fds.size(), -1);
        p.selectGuard.unlock();
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) {
            // poll waits without limit here, so this is an error; the pause keeps a lasting one
            // from spinning.
            BexTaskDelay(100);
            continue;
        }
        if (BexQuitting().load()) break;
        for (size_t i = 0; i < fds.size(); ++i) {
            if (fds[i].revents == 0) continue;
            uint32_t who = owner[i];
            if (who & kListenMark) {
                TListenEntry l;
                {
                    std::lock_guard<std::mutex> g(p.lock);
                    // Copied so that the callback in AcceptOne runs without the lock. The
                    // comparison below passes over a row that was closed or reused since the set
                    // was built.
                    l = p.listens[who & ~kListenMark];
                }
                if (l.inUse && l.sock == fds[i].fd) AcceptOne(l);
            } else if (who != 0) {
                if (NodeMsgRcv(fds[i].fd, who)) {
                    std::lock_guard<std::mutex> g(p.lock);
                    // Part of a frame counts as a sign of life too, so a long transfer does not
                    // run into the heartbeat.
                    if (N(who).inUse) N(who).alive = true;
                }
            } else {
                uint8_t buf[512];
                // The content of a wake-up does not matter. One read of 512 bytes clears up to 13
                // waiting frames of 39 bytes, and any rest just makes the next poll return at
                // once.
                ssize_t n = recv(fds[i].fd, buf, sizeof(buf), MSG_DONTWAIT);
                if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
                    close(fds[i].fd);
                    // Takes the dead descriptor out of later sets, where it would make poll return
                    // at once each time.
                    p.wakeOut = INVALID_SOCKET;
                }
            }
        }
    }
    DaemonQuit();
    BexTaskUnRegist(BexTaskSelfID());
    return nullptr;
}
