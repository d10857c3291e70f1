// The node pool: the node table and the listen table, connecting, registering and closing
// nodes, the getters, the node half of posting and raw posts. The threads and locks are
// described in bexnodepool_private.h.
#include <errno.h>

#include <algorithm>

#include "platform/bex_private.h"
#include "platform/bexapp.h"
#include "platform/bexlog.h"
#include "platform/bexmem.h"
#include "platform/bexnodepool_private.h"
#include "platform/bexpost.h"

using namespace bexnode;

namespace bexnode {

// Built on first use and left allocated for good: only the pointer is static, so no destructor
// runs at process exit and a thread that is still working then finds the lock and the tables
// alive.
CNodePool& NodePool() {
    static auto* p = new CNodePool;
    return *p;
}

void ShutAndDefer(SOCKHANDLE s) {
    if (s == INVALID_SOCKET) return;
    (void)SockShutdown(s, 2);  // fails only for a socket the peer already reset
    NodePool().pendingClose.push_back(s);
}

// Closes the deferred sockets that no send is using (post daemon, node lock held).
void ClosePending(bool all) {
    auto& pend = NodePool().pendingClose;
    // One reading is enough for the whole pass. BexNodeBeginSend sets the value under the node
    // lock, which the caller holds here, so no send can start meanwhile; one that ends meanwhile
    // just leaves its socket on the list for the next pass.
    SOCKHANDLE busy = NodePool().sendingSock.load();
    for (auto it = pend.begin(); it != pend.end();) {
        if (!all && *it == busy) {
            ++it;
            continue;
        }
        (void)SockClose(*it);
        it = pend.erase(it);
    }
}

void SetNodeOptions(SOCKHANDLE s, const char* failLine) {
    if (!SockSetNodeOptions(s, kSockBuf, kSendTimeoutMs)) BexLog(1, failLine, BEXGetSockError());
}

uint32_t RegNode(uint32_t peerIp, SOCKHANDLE sock, uint16_t hbInterval, uint8_t hbMisses,
                 uint16_t rawApp) {
    CNodePool& p = NodePool();
    std::lock_guard<std::mutex> g(p.lock);
    for (uint32_t k = 1; k <= p.maxNodes; ++k) {
        // The search starts at the row after the one handed out last, so the id given last is
        // tried last. With 4 rows and lastNode 3 it tries 4, 1, 2 and then 3.
        uint32_t id = (p.lastNode + k - 1) % p.maxNodes + 1;
        TNodeEntry& n = NodeEntry(id);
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
    // A notice that cannot be queued is logged by the post; the node closes all the same.
    (void)BexPost(MAKEIID(app, ins), BEX_DISCONNECT, &body, sizeof(body), 0, srcIID, 0, 2000);
}
}  // namespace bexnode

namespace {

// The disconnect totals (node lock held).
void CountClose(CNodePool& p, uint8_t reason) {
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
}

}  // namespace

// The notices are posted with the node lock released, then the row is cleared under it. Several
// threads may post together; the first to relock clears the row and returns 1, and a later one
// that finds it empty returns 0. The caller must not hold the node lock, which is not recursive.
int BexCloseNode(uint32_t nodeId, uint8_t reason) {
    if (!NodeIdValid(nodeId)) return 0;
    CNodePool& p = NodePool();
    std::unique_lock<std::mutex> g(p.lock);
    TNodeEntry& n = NodeEntry(nodeId);
    if (!n.inUse) return 0;
    // Counted before anyone is told, so that whoever reads the totals on a notice finds this
    // close among them; once, by the first of the threads that may be closing the node.
    if (!n.disconnecting) CountClose(p, reason);
    if (n.discCBNum != 0) {
        n.disconnecting = true;
        // Copied because the lists in the row may change once the lock is released. The copies
        // rely on discCBNum staying within kMaxCallbacks.
        uint16_t apps[kMaxCallbacks], inss[kMaxCallbacks];
        uint8_t count = n.discCBNum;
        std::copy(n.cbApp, n.cbApp + count, apps);
        std::copy(n.cbIns, n.cbIns + count, inss);
        // Posting must run unlocked: BexNodeInUse and other helpers in this file that serve
        // posting take the same lock.
        g.unlock();
        for (uint8_t i = 0; i < count; ++i) {
            BexPrintf(1, 1, "Bex: post BEX_DISCONNECT message to apps: %d,%d for node: %u\n",
                      apps[i], inss[i], nodeId);
            PostDisconnect(nodeId, apps[i], inss[i], 0);
        }
        g.lock();
        n.disconnecting = false;
        if (!n.inUse) return 0;  // closed by another thread meanwhile
    }
    ShutAndDefer(n.sock);
    BexPrintf(1, 1, "[bex]: node(%u) discon.reason is %u.\n", nodeId, reason);
    // From here the socket is known only to the pending list. peerIp stays in the row, since
    // BexNodeLastIpGet reports it for a closed node until the row is registered again.
    n.sock = INVALID_SOCKET;
    n.inUse = false;
    // RegNode does not touch the callback list, so it has to be emptied here; otherwise the next
    // connection in this row would send its disconnect notices to the instances of this one.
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
    // The post daemon may be waiting on a set that still contains this socket. The wake-up ends
    // that wait, so that it can build a new set and close the deferred socket.
    SockChangeNotify();
    return 1;
}

int BexNodeTableInit(uint32_t maxNodes) {
    CNodePool& p = NodePool();
    std::lock_guard<std::mutex> g(p.lock);
    if (p.nodes != nullptr) return 1;  // a table from an earlier start stays, with its limits
    if (maxNodes < 1 || maxNodes > kMaxNodes) return 0;
    p.nodes = std::make_unique<TNodeEntry[]>(maxNodes);
    p.maxNodes = maxNodes;
    return 1;
}

uint32_t BexNodeMaxNum() {
    // Still 0 before BexNodeTableInit has succeeded, which makes NodeIdValid refuse every id and
    // keeps the getters away from the null table.
    return NodePool().maxNodes;
}

// ---- connecting ------------------------------------------------------------------------------

uint32_t BexConnectTcpNodeEx(uint32_t peerIp, uint16_t peerPort, uint16_t hbInterval,
                             uint8_t hbMisses, uint32_t timeoutMs, uint32_t* localIp,
                             uint16_t wMinPort, uint16_t wMaxPort, uint16_t rawAppId) {
    // Ports 0 and 0 leave the choice of the local port to the system; 0 and 5000 search from port
    // 1; 5000 and 0 are refused here.
    if (wMaxPort < wMinPort) {
        BexPrintf(
            1, 1,
            "[_BexConnectTcpNodeEx]argument error:wMinPort should not be bigger than wMaxPort!\n");
        return 0;
    }
    SOCKHANDLE s = SockTcpCreate();
    if (s == INVALID_SOCKET) {
        BexLog(1, "Bex: BexConnectTcpNode() create socket failed!\n");
        return 0;
    }
    char ipText[32];
    BexNtop(BEX_AF_INET, &peerIp, ipText, sizeof(ipText));
    BexLog(1, "Bex: connecting to %s@%d, please wait...\n", ipText, peerPort);
    if (wMaxPort != 0) {
        bool bound = false;
        // The counter is 32 bits wide so that the loop can end: after 65535 it becomes 65536,
        // whereas a 16-bit counter would wrap to 0 and never exceed a wMaxPort of 65535.
        for (uint32_t port = wMinPort ? wMinPort : 1; port <= wMaxPort && !bound; ++port) {
            if (SockBind(s, 0, static_cast<uint16_t>(port))) {
                BexPrintf(1, 1, "BexConnectTcpNodeEx:bind to local port[%u]\n", port);
                bound = true;
            }
        }
        if (!bound) {
            BexPrintf(1, 1, "BexConnectTcpNodeEx:bind error! errno=%d\n", BEXGetSockError());
            (void)SockClose(s);
            return 0;
        }
    }
    // Until RegNode has stored the socket no other thread knows it, so an early exit may close it
    // directly instead of deferring it to the post daemon.
    auto fail = [&](const char* line, int value = 0) {
        BexLog(1, line, value);
        (void)SockClose(s);
        return 0u;
    };
    // A blocking connect would wait as long as the system likes; in non-blocking mode it returns
    // at once and SockWaitConnect bounds the wait by timeoutMs.
    if (BEXSetSockNoBlock(s) != 0)
        return fail("\nBex: BexConnectTcpNode() Set Socket NonBlock Failed!\n");
    if (!SockConnect(s, peerIp, peerPort)) {
        if (BEXGetSockError() != EINPROGRESS)
            return fail("\nBex: BexConnectTcpNode() Connecting Failed!\n");
        if (!SockWaitConnect(s, timeoutMs))
            return fail("\nBex: BexConnectTcpNode() Connect TimeOut!\n");
        // The wait also ends when the connection is refused, so its end alone proves nothing. The
        // error pending on the socket tells the two apart: 0 means connected.
        int err = 0;
        if (!SockPendingError(s, &err))
            return fail("\nBex: BexConnectTcpNode() Get Socket Error !\n");
        if (err != 0) return fail("\nBex: BexConnectTcpNode() Socket Error %d !\n", err);
    }
    // Non-blocking mode served the bounded connect alone. It is undone before registration,
    // because the dispatch task may send on the socket as soon as the node has an id.
    if (BEXSetSockBlock(s) != 0)
        return fail("\nBex: BexConnectTcpNode() Set Socket NonBlock Failed!\n");
    if (localIp != nullptr && !SockLocalAddr(s, localIp, nullptr)) *localIp = 0;
    SetNodeOptions(s, "\nBex: BexConnectTcpNode() set sock option fail, errno %d\n");
    // Registration passes the socket to the pool, and from then on it is closed through
    // BexCloseNode. With id 0 it still belongs to this function and fail closes it.
    uint32_t id = RegNode(peerIp, s, hbInterval, hbMisses, rawAppId);
    if (id == 0) return fail("\nBex: BexConnectTcpNode() regist socket failed, close it.\n");
    BexLog(1, "Bex: connect to %s@%d OK, the nodeid = %u!\n", ipText, peerPort, id);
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
    SOCKHANDLE s = SockTcpCreate();
    if (s == INVALID_SOCKET) {
        BexLog(1, "\nBex: Tcp server can't create socket!\n");
        return INVALID_SOCKET;
    }
    // Without reuse the bind below tells whether the address is free; nothing else is lost.
    if (reuseAddr) (void)SockSetReuseAddr(s);
    if (!SockBind(s, localIp, port)) {
        BexLog(1, "\nBex: PassiveTcp: bind error!\n");
        (void)SockClose(s);
        return INVALID_SOCKET;
    }
    if (!SockListen(s, 15)) {
        BexLog(1, "\nBex: PassiveTcp can't listen on port = %d!\n", port);
        (void)SockClose(s);
        return INVALID_SOCKET;
    }
    return s;
}

SOCKHANDLE BexCreateTcpNode(uint32_t localIp, uint16_t port, uint32_t reuseAddr,
                            BexAcceptCallBack callback) {
    TIpText t(localIp);
    BexLog(1, "[BEX] BexCreateTcpNode creating node %u.%u.%u.%u@%d, please wait...\n", t.b[0],
           t.b[1], t.b[2], t.b[3], port);
    SOCKHANDLE s = CreateTcpNodeNoRegist(localIp, port, reuseAddr);
    if (s == INVALID_SOCKET) return INVALID_SOCKET;
    CNodePool& p = NodePool();
    uint32_t index = 0;
    {
        std::lock_guard<std::mutex> g(p.lock);
        for (uint32_t k = 1; k <= 15 && index == 0; ++k) {
            // Rows 1 to 15 are tried in turn from the one after lastListen: after 14 come 15, then
            // 1. Row 0 is left out, so that index 0 can mean that no row was free.
            uint32_t i = (p.lastListen + k - 1) % 15 + 1;
            if (!p.listens[i].inUse) index = i;
        }
        if (index != 0) {
            p.listens[index] = TListenEntry{true, localIp, port, s, callback};
            p.lastListen = index;
        }
    }
    if (index == 0) {
        (void)SockClose(s);
        BexLog(1, "\nBex: BexCreateTcpNode() regist socket failed, close it.\n");
        return INVALID_SOCKET;
    }
    BexLog(1, "[BEX] BexCreateTcpNode listen %u.%u.%u.%u@%d OK, RegIndex=%u, nSockFd=%d! \n",
           t.b[0], t.b[1], t.b[2], t.b[3], port, index, s);
    SockChangeNotify();
    return s;
}

int BexCloseTcpNode(SOCKHANDLE listenSock) {
    BexLog(1, "[BEX] BexCloseTcpNode close socket fd %d .\n", listenSock);
    BexLog(255, "[BEX] CNodePool::UnRegListenSock close socket fd %d .\n", listenSock);
    CNodePool& p = NodePool();
    bool found = false;
    {
        std::lock_guard<std::mutex> g(p.lock);
        for (uint32_t i = 1; i <= kListenRows && !found; ++i) {
            // inUse has to be tested as well, because a free row holds INVALID_SOCKET and would
            // match a caller that passes that value.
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
    // The last address outlives the connection, so the log names the peer even when the node is
    // already gone; an id out of range prints 0.0.0.0.
    uint32_t ip = BexNodeLastIpGet(nodeId);
    TIpText t(ip);
    BexLog(1, "Bex: node%u (%u.%u.%u.%u) disconnected by app.\n", nodeId, t.b[0], t.b[1], t.b[2],
           t.b[3]);
    return BexCloseNode(nodeId, emNodeCloseByApp);
}

// ---- getters ---------------------------------------------------------------------------------

int BexIsValidTcpNode(uint32_t nodeId) {
    if (!NodeIdValid(nodeId)) return 0;
    std::lock_guard<std::mutex> g(NodePool().lock);
    // A snapshot: the node may close as soon as the lock is released, so a caller that acts on the
    // answer must still handle a missing node.
    return NodeEntry(nodeId).inUse ? 1 : 0;
}

uint32_t BexNodeIpGet(uint32_t nodeId) {
    if (!NodeIdValid(nodeId)) return 0;
    std::lock_guard<std::mutex> g(NodePool().lock);
    return NodeEntry(nodeId).inUse ? NodeEntry(nodeId).peerIp : 0;
}

uint32_t BexNodeLastIpGet(uint32_t nodeId) {
    if (!NodeIdValid(nodeId)) return 0;
    std::lock_guard<std::mutex> g(NodePool().lock);
    return NodeEntry(nodeId).peerIp;
}

uint32_t BexNodeLocalIpGet(uint32_t nodeId) {
    TNodeAddr a{};
    if (!NodeIdValid(nodeId)) return 0;
    {
        std::lock_guard<std::mutex> g(NodePool().lock);
        if (!NodeEntry(nodeId).inUse || NodeEntry(nodeId).sock == INVALID_SOCKET) return 0;
    }
    // BexGetNodeAddr takes the lock itself, so the check above has to release it first. All bits
    // set means that the address could not be read or the node closed in between.
    if (!BexGetNodeAddr(nodeId, &a)) return static_cast<uint32_t>(-1);
    return a.localIp;
}

int BexGetNodeAddr(uint32_t nodeId, TNodeAddr* addr) {
    if (!NodeIdValid(nodeId) || addr == nullptr) return 0;
    std::lock_guard<std::mutex> g(NodePool().lock);
    const TNodeEntry& n = NodeEntry(nodeId);
    if (!n.inUse || n.sock == INVALID_SOCKET) return 0;
    TNodeAddr a{};
    if (!SockLocalAddr(n.sock, &a.localIp, &a.localPort) ||
        !SockPeerAddr(n.sock, &a.peerIp, &a.peerPort))
        return 0;
    *addr = a;
    return 1;
}

int BexIsNodePaused(uint32_t nodeId) {
    if (!NodeIdValid(nodeId)) return 0;
    std::lock_guard<std::mutex> g(NodePool().lock);
    return NodeEntry(nodeId).inUse && NodeEntry(nodeId).paused ? 1 : 0;
}

int BexSetNodeAppId(uint32_t nodeId, uint16_t appId) {
    // NodeIdValid is not used because node 0 is allowed here: it sets the application that
    // BexPostRaw delivers to when it is called with node 0.
    if (appId < 1 || appId > MAX_APP_NUM || nodeId > NodePool().maxNodes) return 0;
    std::lock_guard<std::mutex> g(NodePool().lock);
    if (nodeId == 0) {
        NodePool().defaultRawApp = appId;
        return 1;
    }
    if (!NodeEntry(nodeId).inUse) return 0;
    NodeEntry(nodeId).rawApp = appId;
    return 1;
}

uint32_t BexRawPayloadCap() {
    return CBexNodeReader::kMaxRawPayload;
}

TBexNodeStats BexNodeStats() {
    CNodePool& p = NodePool();
    std::lock_guard<std::mutex> g(p.lock);
    // The lock keeps the five close counters consistent with each other; the three atomic ones may
    // move while they are read.
    return TBexNodeStats{
        p.discTotal,           p.discHeartbeat,       p.discApp,           p.discRecv, p.discSend,
        p.failDispNode.load(), p.failPostNode.load(), p.failPostApp.load()};
}

// ---- the node half of posting ------------------------------------------------------------

bool BexNodeInUse(uint32_t nodeId) {
    // Not a plain question: each miss is counted as a failed post. BexIsValidTcpNode asks without
    // counting.
    if (BexIsValidTcpNode(nodeId)) return true;
    ++NodePool().failPostNode;
    return false;
}

uint32_t BexNodeLastIp(uint32_t nodeId) {
    return BexNodeLastIpGet(nodeId);
}

SOCKHANDLE BexNodeBeginSend(uint32_t nodeId) {
    if (!NodeIdValid(nodeId)) return INVALID_SOCKET;
    std::lock_guard<std::mutex> g(NodePool().lock);
    const TNodeEntry& n = NodeEntry(nodeId);
    if (!n.inUse || n.sock == INVALID_SOCKET) return INVALID_SOCKET;
    // Marked under the same lock that ClosePending needs, so the socket is either seen as busy
    // there or its row was already empty when checked above. There is room for one socket, hence
    // one sender at a time, and each success needs a BexNodeEndSend.
    NodePool().sendingSock = n.sock;
    return n.sock;
}

void BexNodeEndSend() {
    // Clearing needs no lock: at worst a pass of ClosePending still sees the old mark and keeps
    // the socket until the next one.
    NodePool().sendingSock = INVALID_SOCKET;
}
void BexNodeCountFailDisp() {
    ++NodePool().failDispNode;
}

void BexNodeCountSend(uint32_t nodeId) {
    if (!NodeIdValid(nodeId)) return;
    std::lock_guard<std::mutex> g(NodePool().lock);
    if (NodeEntry(nodeId).inUse) ++NodeEntry(nodeId).msgSend;
}

int BexPostRaw(int32_t nodeId, const void* payload, uint32_t length) {
    if (BexQuitting().load()) return BEX_ERROR;
    if (payload == nullptr || nodeId < 0) {
        BexLog(255, "Bex: BexPostRaw error param:%d %x %u", nodeId, 0u, length);
        return BEX_ERROR;
    }
    // The cap keeps record and payload within the largest pool block, and so the 32-bit sum below
    // from overflowing.
    if (length > BexRawPayloadCap()) return BEX_ERROR;
    auto* m = static_cast<CMessage*>(BexAllocMem(static_cast<uint32_t>(sizeof(CMessage)) + length));
    if (m == nullptr) {
        BexPrintf(1, 1, "BexPostRaw pMsg == NULL\n");
        return BEX_ERROR;
    }
    std::memset(m, 0, sizeof(CMessage));
    m->type = MSG_TYPE_RAW;
    // A raw message carries its payload length in srcnode, as the reader sets it for raw frames
    // that arrive.
    m->srcnode = length;
    m->dstnode = static_cast<uint32_t>(nodeId);
    m->content = length != 0 ? reinterpret_cast<uint8_t*>(m + 1) : nullptr;
    if (length != 0) std::memcpy(m->content, payload, length);
    if (nodeId != 0) {
        if (BexIsValidTcpNode(static_cast<uint32_t>(nodeId)))
            return BexNodeDispatch(static_cast<uint32_t>(nodeId), m) ? BEX_OK : BEX_ERROR;
        BexFreeMem(m);
        TIpText t(BexNodeLastIpGet(static_cast<uint32_t>(nodeId)));
        BexLog(255, "Bex: BexPostRaw failed due to dstNode %d (%u.%u.%u.%u) not exist.\n", nodeId,
               t.b[0], t.b[1], t.b[2], t.b[3]);
        ++NodePool().failPostNode;
        return BEX_ERROR;
    }
    uint16_t app;
    {
        std::lock_guard<std::mutex> g(NodePool().lock);
        app = NodePool().defaultRawApp;
    }
    m->dstnode = 0;
    switch (BexAppQueueMsg(app, m, true, 2000)) {
        case EmQueueResult::ok:
            return BEX_OK;
        case EmQueueResult::noApp:
            BexLog(255, "Bex: postmsg, app%d not exists\n", app);
            ++NodePool().failPostApp;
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
    if (BexSendAll(sock, data, length, &err)) return 1;
    // A reset is the peer's doing and is reported by the node's closing, not here.
    if (err != ECONNRESET && err != EPIPE && err != EAGAIN && err != EWOULDBLOCK && err != ENOBUFS)
        BexLog(1, "Bex: node(%u) sock send error, currtick:%u errno %d\n", nodeId, tick, err);
    return 0;
}

// The result and *received together tell three cases apart: 1 with a count above 0 is data, 1 with
// 0 means that nothing has arrived yet, and 0 means that the peer closed or the receive failed.
int BexSockRecv(SOCKHANDLE sock, void* buffer, uint32_t size, uint32_t* received) {
    if (received != nullptr) *received = 0;
    const int32_t n = SockRecvOnce(sock, buffer, size, false);
    if (n < 0) {
        const int err = BEXGetSockError();
        if (SockErrWouldBlock(err)) return 1;  // nothing yet; not a failure
        BexLog(1, "Bex: sock receive error, errno %d\n", err);
        return 0;
    }
    if (n == 0) return 0;
    if (received != nullptr) *received = static_cast<uint32_t>(n);
    return 1;
}
