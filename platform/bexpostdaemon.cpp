// The post daemon: the one thread that waits on every node socket, every listening socket
// and the wake-up pair. It accepts connections, feeds what each node sends to the node's
// reader and hands the complete frames to their applications. The threads and locks are
// described in bexnodepool_private.h.
#include <errno.h>

#include "platform/bex_private.h"
#include "platform/bexapp.h"
#include "platform/bexlog.h"
#include "platform/bexmem.h"
#include "platform/bexnodepool_private.h"
#include "platform/bexpost.h"

using namespace bexnode;

// ---- the wake-up pair ------------------------------------------------------------------------

void BexSetWakePair(SOCKHANDLE in, SOCKHANDLE out) {
    NodePool().wakeIn = in;
    NodePool().wakeOut = out;
}

void BexWakePostDaemon() {
    const SOCKHANDLE s = NodePool().wakeIn.load();
    if (s == INVALID_SOCKET) return;
    const uint8_t frame[BEX_MSG_HEAD_LEN] = {};  // a header naming node 0 with no body
    // A full pair means the daemon has wake-ups waiting already.
    (void)SockSendNoWait(s, frame, sizeof(frame));
}

void SockChangeNotify() {
    // Holding the guard means the daemon is not waiting and rebuilds its set anyway.
    if (NodePool().selectGuard.try_lock()) {
        NodePool().selectGuard.unlock();
        return;
    }
    BexWakePostDaemon();
}

// ---- feeding the node readers ---------------------------------------------------------------
//
// One receive per readiness event into the daemon's buffer; the node's reader takes the bytes
// and hands back whole frames, which go to their applications here.

namespace {

constexpr uint32_t kRecvChunk = 256 * 1024;  // several large frames per receive
uint8_t g_recvBuf[kRecvChunk];               // only the post daemon uses it
// Whether some node may hold frames: set when a frame is held, recomputed when the daemon
// builds its set. Only the post daemon uses it; while it is false the held frames are not
// looked for.
bool g_anyHeld = false;

// Frames that no conforming peer sends and that would act on this process.
bool RefusedFromWire(const CMessage& m) {
    return m.type == MSG_TYPE_TIMER || m.type == MSG_TYPE_RAW || m.event == BEX_POWERON ||
           m.event == BEX_DISCONNECT || m.event == BEX_QUIT;
}

// Logs a frame that could not be queued (the queueing released it).
void ReportQueueFailure(EmQueueResult result, uint32_t nodeId, const TIpText& t, uint16_t app) {
    switch (result) {
        case EmQueueResult::ok:
        case EmQueueResult::full:
            return;
        case EmQueueResult::noApp: {
            char head[96];
            std::snprintf(head, sizeof(head),
                          "\nBex: node %u (%u.%u.%u.%u) recv msg to unexist app%u\n", nodeId,
                          t.b[0], t.b[1], t.b[2], t.b[3], app);
            BexLog(255, "%s", head);
            ++NodePool().failPostApp;
            return;
        }
        case EmQueueResult::writeFailed:
            BexPrintf(1, 1,
                      "Bex: NodeMsgRcv, message from node%u (%u.%u.%u.%u) send to app%u failed, "
                      "discard it.\n",
                      nodeId, t.b[0], t.b[1], t.b[2], t.b[3], app);
            return;
    }
}

void SetPaused(TNodeEntry& n, bool paused) {
    std::lock_guard<std::mutex> g(NodePool().lock);
    n.paused = paused;
}

// Queues the node's held frames in order while their mailboxes take them; the node stays
// paused (not read) until every held frame is queued.
void DeliverHeld(uint32_t nodeId, TNodeEntry& n) {
    const TIpText t(BexNodeLastIpGet(nodeId));
    while (!n.held.empty()) {
        const THeldFrame f = n.held.front();
        const EmQueueResult r = BexAppOfferMsg(f.app, f.msg, 2000);
        if (r == EmQueueResult::full) return;
        n.held.pop_front();
        ReportQueueFailure(r, nodeId, t, f.app);
    }
    SetPaused(n, false);
}

// Releases the held frames of a connection that is gone.
void DropHeld(TNodeEntry& n) {
    for (const THeldFrame& f : n.held) BexFreeMem(f.msg);
    n.held.clear();
    SetPaused(n, false);
}

// Hands the frames of one node to their applications. A frame for a full mailbox is held,
// with every frame after it, and the node is paused: TCP holds the peer back meanwhile.
class CNodeDelivery : public CBexNodeReader::ISink {
public:
    CNodeDelivery(uint32_t nodeId, TNodeEntry& n, uint16_t rawApp, uint32_t peerIp)
        : m_nodeId(nodeId), m_node(n), m_rawApp(rawApp), m_ip(peerIp) {}

    void OnFrame(CMessage* m, bool raw) override {
        ++m_frames;  // counted into the node once the receive is taken apart
        if (BexRcvTrcIsOn()) {
            char head[64];
            std::snprintf(head, sizeof(head), "\nBex: message received from node %u\n", m_nodeId);
            BexTraceMsg(1, 1, head, m);
        }
        if (!raw && RefusedFromWire(*m)) {
            BexLog(1,
                   "Bex: node %u (%u.%u.%u.%u) sent type %u event %u, which no peer may send; "
                   "dropped.\n",
                   m_nodeId, m_ip.b[0], m_ip.b[1], m_ip.b[2], m_ip.b[3], m->type, m->event);
            BexFreeMem(m);
            return;
        }
        if (!raw && m->type == MSG_TYPE_BEXSENDACK) {
            BexSendReplyDeliver(m->srcid, m_nodeId, m->content, m->length);
            BexFreeMem(m);
            return;
        }
        const uint16_t app = raw ? m_rawApp : GETAPP(m->dstid);
        if (!m_node.held.empty()) {
            m_node.held.push_back(THeldFrame{m, app});  // behind the frames already waiting
            return;
        }
        const EmQueueResult r = BexAppOfferMsg(app, m, 2000);
        if (r == EmQueueResult::full) {
            g_anyHeld = true;
            m_node.held.push_back(THeldFrame{m, app});
            SetPaused(m_node, true);
            return;
        }
        ReportQueueFailure(r, m_nodeId, m_ip, app);
    }

    void OnRawSkipped(uint32_t /*payloadLen*/) override {
        BexLog(255, "\nBex: node %u recv msg to unexist app%d\n", m_nodeId, 0);
    }

    uint32_t Frames() const { return m_frames; }

private:
    uint32_t m_frames = 0;
    const uint32_t m_nodeId;
    TNodeEntry& m_node;
    const uint16_t m_rawApp;
    const TIpText m_ip;
};

// After a receive: the frames it completed are counted, and the node has shown life.
void NoteReceived(TNodeEntry& n, uint32_t gen, uint32_t frames) {
    std::lock_guard<std::mutex> g(NodePool().lock);
    n.msgRecv += frames;
    if (n.inUse && n.generation == gen) n.alive = true;
}

int ReaderFail(uint32_t nodeId, TNodeEntry& n, uint32_t peerIp, bool rawPhase, int err) {
    TIpText t(peerIp);
    n.reader.Reset();
    BexLog(1,
           rawPhase ? "Bex: node %u (%u.%u.%u.%u) recv msg fail, will be deleted. SockErr=%d\n"
                    : "Bex: node %u (%u.%u.%u.%u) recv msg failed, will be deleted. SockErr=%d\n",
           nodeId, t.b[0], t.b[1], t.b[2], t.b[3], err);
    (void)BexCloseNode(nodeId, emNodeCloseRecvFail);  // 0 only when another thread closed it
    return 0;
}

// The reader is between frames or inside a raw frame: its failures are logged as raw ones.
bool InRawPhase(const CBexNodeReader& r) {
    using S = CBexNodeReader::EmStep;
    return r.Step() == S::prefix || r.Step() == S::rawBody || r.Step() == S::rawSkip;
}

}  // namespace

int NodeMsgRcv(SOCKHANDLE sock, uint32_t nodeId) {
    if (!NodeIdValid(nodeId)) return 0;
    TNodeEntry& n = NodeEntry(nodeId);
    uint32_t peerIp, gen;
    uint16_t rawApp;
    {
        std::lock_guard<std::mutex> g(NodePool().lock);
        peerIp = n.peerIp;
        gen = n.generation;
        rawApp = n.rawApp;
        if (!n.inUse || n.sock != sock) {
            TIpText t(peerIp);
            BexLog(255, "Bex: Node %u (%u.%u.%u.%u) not exist but message received.\n", nodeId,
                   t.b[0], t.b[1], t.b[2], t.b[3]);
            ++NodePool().failPostApp;
            return 0;
        }
    }
    if (n.rxGen != gen) {
        // A new connection on this row: whatever the last one left half-read is dropped.
        if (n.reader.MidFrame()) BexLog(1, "Bex: Found an corrupted node!\n");
        n.reader.Restart(nodeId);
        DropHeld(n);
        n.rxGen = gen;
    }
    const uint32_t start = BexTickGet();
    const int32_t got = SockRecvOnce(sock, g_recvBuf, kRecvChunk, false);
    BexRaisePeak(BexMaxRecvInterval(), BexTickGet() - start);
    if (got < 0 && SockErrWouldBlock(BEXGetSockError())) {
        NoteReceived(n, gen, 0);  // nothing yet
        return 1;
    }
    if (got <= 0)
        return ReaderFail(nodeId, n, peerIp, InRawPhase(n.reader), got < 0 ? BEXGetSockError() : 0);
    CNodeDelivery delivery(nodeId, n, rawApp, peerIp);
    const CBexNodeReader::EmStatus status = n.reader.Feed(
        std::span<const uint8_t>(g_recvBuf, static_cast<size_t>(got)), rawApp != 0, delivery);
    NoteReceived(n, gen, delivery.Frames());
    switch (status) {
        case CBexNodeReader::EmStatus::ok:
            return 1;
        case CBexNodeReader::EmStatus::rawTooLong: {
            TIpText t(peerIp);
            BexLog(1,
                   "Bex: node %u (%u.%u.%u.%u) announced a raw frame of %u bytes, above the limit; "
                   "closing it.\n",
                   nodeId, t.b[0], t.b[1], t.b[2], t.b[3], n.reader.RawLength());
            (void)BexCloseNode(nodeId, emNodeCloseRecvFail);
            return 0;
        }
        case CBexNodeReader::EmStatus::noMemory:
            return ReaderFail(nodeId, n, peerIp, InRawPhase(n.reader), ENOMEM);
    }
    return 0;
}

// ---- the post daemon -------------------------------------------------------------------------

namespace {

void AcceptOne(const TListenEntry& l) {
    uint32_t ip = 0;
    uint16_t port = 0;
    SOCKHANDLE s = SockAccept(l.sock, &ip, &port);
    if (s == INVALID_SOCKET) {
        BexPrintf(1, 1, "Bex : PostDaemon accept sock connect fail, errno %d\n", BEXGetSockError());
        return;
    }
    SetNodeOptions(s, "\nBex: ConnectTcp: set sock option fail  %d\n");
    char ipText[32];
    BexNtop(BEX_AF_INET, &ip, ipText, sizeof(ipText));
    uint32_t id = RegNode(ip, s, 10, 3, 0);
    if (id == 0) {
        BexLog(1, "Bex: client %s accepted but regist to node pool failed, will be closed.\n",
               ipText);
        (void)SockClose(s);
        return;
    }
    if (l.callback != nullptr) {
        uint16_t app = 0;
        if (l.callback(id, app, ip, port) == 0) {
            (void)BexCloseNode(id, emNodeCloseByApp);  // 0 only when the peer is gone already
            BexPrintf(1, 1, "Bex:Close the node\n");
            return;
        }
        if (app >= 1 && app <= 4095) {
            std::lock_guard<std::mutex> g(NodePool().lock);
            NodeEntry(id).rawApp = app;
            NodeEntry(id).discTime = 0;
        } else {
            BexPrintf(1, 1, "Bex:waid error \n");
        }
    }
    BexLog(1, "Bex: client %s accepted on port %d, the nodeid = %u\n", ipText, l.port, id);
}

void DaemonQuit() {
    CNodePool& p = NodePool();
    std::lock_guard<std::mutex> g(p.lock);
    for (uint32_t i = 1; i <= kListenRows; ++i) {
        if (p.listens[i].inUse) ShutAndDefer(p.listens[i].sock);
        p.listens[i] = TListenEntry{};
    }
    for (uint32_t id = 1; id <= p.maxNodes; ++id) {
        TNodeEntry& n = NodeEntry(id);
        if (n.inUse) ShutAndDefer(n.sock);
        n.inUse = false;
        n.sock = INVALID_SOCKET;
        n.discCBNum = 0;
        n.reader.Reset();
        for (const THeldFrame& f : n.held) BexFreeMem(f.msg);
        n.held.clear();
        n.paused = false;
    }
    ClosePending(true);
}

// Drains the wake-up frames. A broken pair is no longer watched; start-up, which made it,
// closes it.
void DrainWakeUps(CNodePool& p, SOCKHANDLE s) {
    uint8_t buf[512];
    const int32_t n = SockRecvOnce(s, buf, sizeof(buf), true);
    if (n == 0 || (n < 0 && !SockErrWouldBlock(BEXGetSockError()))) p.wakeOut = INVALID_SOCKET;
}

// Retries the held frames of every paused node; those of a connection that is gone are
// released. Post daemon only, node lock not held.
void RetryHeld(CNodePool& p) {
    for (uint32_t id = 1; id <= p.maxNodes; ++id) {
        TNodeEntry& n = NodeEntry(id);
        if (n.held.empty()) continue;
        bool current;
        {
            std::lock_guard<std::mutex> g(p.lock);
            current = n.inUse && n.generation == n.rxGen;
        }
        if (current)
            DeliverHeld(id, n);
        else
            DropHeld(n);
    }
}

}  // namespace

void* PostDaemon(void*) {
    CNodePool& p = NodePool();
    std::vector<SOCKHANDLE> fds;
    std::vector<uint32_t> owner;  // per socket: 0 wake, node id, or listen row | kListenMark
    std::vector<uint8_t> ready;
    constexpr uint32_t kListenMark = 0x80000000;
    for (;;) {
        if (BexQuitting().load()) break;
        p.selectGuard.lock();
        // Under the guard: a mailbox that drains from now on wakes the wait below.
        if (g_anyHeld) RetryHeld(p);
        g_anyHeld = false;
        fds.clear();
        owner.clear();
        {
            std::lock_guard<std::mutex> g(p.lock);
            ClosePending(false);
            for (uint32_t i = 1; i <= kListenRows; ++i) {
                if (!p.listens[i].inUse) continue;
                fds.push_back(p.listens[i].sock);
                owner.push_back(kListenMark | i);
            }
            if (p.wakeOut.load() != INVALID_SOCKET) {
                fds.push_back(p.wakeOut.load());
                owner.push_back(0);
            }
            for (uint32_t id = 1; id <= p.maxNodes; ++id) {
                const TNodeEntry& n = NodeEntry(id);
                // A paused node is not read: its frames wait for room in their mailbox.
                if (!n.held.empty()) g_anyHeld = true;
                if (!n.inUse || n.sock == INVALID_SOCKET || !n.held.empty()) continue;
                fds.push_back(NodeEntry(id).sock);
                owner.push_back(id);
            }
        }
        ready.assign(fds.size(), 0);
        const int32_t r =
            SockWaitReadable(fds.data(), ready.data(), static_cast<uint32_t>(fds.size()), -1);
        p.selectGuard.unlock();
        if (r < 0 && BEXGetSockError() == EINTR) continue;
        if (r <= 0) {
            BexTaskDelay(100);
            continue;
        }
        if (BexQuitting().load()) break;
        for (size_t i = 0; i < fds.size(); ++i) {
            if (!ready[i]) continue;
            uint32_t who = owner[i];
            if (who & kListenMark) {
                TListenEntry l;
                {
                    std::lock_guard<std::mutex> g(p.lock);
                    l = p.listens[who & ~kListenMark];
                }
                if (l.inUse && l.sock == fds[i]) AcceptOne(l);
            } else if (who != 0) {
                (void)NodeMsgRcv(fds[i], who);  // a read that made progress marked the node alive
            } else {
                DrainWakeUps(p, fds[i]);
            }
        }
    }
    DaemonQuit();
    BexTaskUnRegist(BexTaskSelfID());
    return nullptr;
}
