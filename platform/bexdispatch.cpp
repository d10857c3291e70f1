// The dispatch task: the only writer of node sockets. Posts to a node hand their block to
// the dispatch mailbox; the task frames each block (the 39-byte header, body and alias, or
// the raw prefix and payload) and sends it, so messages to one node leave in posting order.
// Blocks for one node that wait in the mailbox together are framed into one buffer and leave
// with one send; the task never waits for more to come.
#include <atomic>
#include <cstring>
#include <vector>

#include "platform/bex_private.h"
#include "platform/bexlog.h"
#include "platform/bexmem.h"
#include "platform/bexnode_private.h"
#include "platform/bexpost.h"
#include "platform/bexos.h"
#include "platform/bexwire.h"

namespace {

struct CDispatchPool {
    TBexMailboxTask mt;
    uint32_t maxMsgWaiting = 0;
    std::atomic<uint32_t> msgIncome{0}, msgProcessed{0}, msgWaitingTop{0};
    std::atomic<uint32_t> lastNode{0};
};

CDispatchPool& DispatchPool() {
    static auto* d = new CDispatchPool;
    return *d;
}

// Appends the frame of a block to out: the raw prefix and payload, or the header, body and
// alias.
void AppendFrame(const CMessage* m, std::vector<uint8_t>& out) {
    const size_t at = out.size();
    if (m->type == MSG_TYPE_RAW) {
        out.resize(at + BEX_RAW_PREFIX_LEN + m->srcnode);
        BexRawPrefixEncode(m->srcnode, out.data() + at);
        if (m->srcnode != 0)
            std::memcpy(out.data() + at + BEX_RAW_PREFIX_LEN, m->content, m->srcnode);
        return;
    }
    out.resize(at + BEX_MSG_HEAD_LEN + m->length + m->dstaliaslen);
    uint8_t* p = out.data() + at;
    BexHeadEncode(*m, p);
    if (m->length != 0) std::memcpy(p + BEX_MSG_HEAD_LEN, m->content, m->length);
    if (m->dstaliaslen != 0)
        std::memcpy(p + BEX_MSG_HEAD_LEN + m->length, m->dstalias, m->dstaliaslen);
}

uint32_t FrameLen(const CMessage* m) {
    return m->type == MSG_TYPE_RAW ? BEX_RAW_PREFIX_LEN + m->srcnode
                                   : BEX_MSG_HEAD_LEN + m->length + m->dstaliaslen;
}

void LogNoNode(uint32_t node) {
    uint32_t ip = BexNodeLastIpGet(node);
    const auto* b = reinterpret_cast<const uint8_t*>(&ip);
    BexLog(255, "Bex: dispatch task to node %u (%u.%u.%u.%u) not exists.\n", node, b[0], b[1], b[2],
           b[3]);
    BexNodeCountFailDisp();
}

// The frames of consecutive messages to one node, sent with one send: the messages that were
// waiting in the dispatch mailbox together leave together, in their order. The node's socket
// is taken when the first message is added and stays marked as being sent on until the send.
class CSendBatch {
public:
    static constexpr size_t kMaxBytes = 256 * 1024;  // a larger batch is sent first

    bool Empty() const { return m_count == 0; }
    // Whether a block to node can join the batch without sending it first.
    bool Fits(const CMessage* m) const {
        return Empty() || (m->dstnode == m_node && m_bytes.size() + FrameLen(m) <= kMaxBytes &&
                           !BexSendTrcIsOn());
    }

    // Frames the block into the batch and releases it; a node that is gone drops it.
    void Add(CMessage* m) {
        const uint32_t node = m->dstnode;
        if (Empty()) {
            m_sock = BexNodeBeginSend(node);
            if (m_sock == INVALID_SOCKET) {
                BexNodeEndSend();
                LogNoNode(node);
                BexFreeMem(m);
                return;
            }
            m_node = node;
            m_bytes.clear();
        }
        if (BexSendTrcIsOn()) {
            BexPrintf(1, 0, "Bex : Start Send a massage to node %u\r\n", node);
            char head[64];
            std::snprintf(head, sizeof(head), "\nBex: message send to node %u\n", node);
            BexTraceMsg(1, 1, head, m);
        }
        AppendFrame(m, m_bytes);
        BexFreeMem(m);
        ++m_count;
    }

    // Sends the batch; a failed send closes the node, and the messages after the first count
    // as sent to a node that no longer exists.
    void Send() {
        if (Empty()) return;
        const uint32_t node = m_node, count = m_count;
        m_count = 0;
        const uint32_t start = BexTickGet();
        int ok =
            BexSockSend(m_sock, m_bytes.data(), static_cast<uint32_t>(m_bytes.size()), start, node);
        BexRaisePeak(BexMaxSendInterval(), BexTickGet() - start);
        BexNodeEndSend();
        m_sock = INVALID_SOCKET;
        if (m_bytes.capacity() > 4 * kMaxBytes) std::vector<uint8_t>().swap(m_bytes);
        if (ok) {
            if (BexSendTrcIsOn()) BexPrintf(1, 0, "Bex : End Send a massage to node %u\r\n", node);
            return;
        }
        uint32_t ip = BexNodeLastIpGet(node);
        const auto* b = reinterpret_cast<const uint8_t*>(&ip);
        BexLog(1, "Bex:  Dispatchtask send message to node %u (%u.%u.%u.%u) fail:%d.\n", node, b[0],
               b[1], b[2], b[3], BEXGetSockError());
        if (BexSendTrcIsOn())
            BexPrintf(1, 0, "Bex : End Send a massage to node %u error\r\n", node);
        (void)BexCloseNode(node, emNodeCloseSendFail);  // 0: closed meanwhile by another thread
        for (uint32_t i = 1; i < count; ++i) LogNoNode(node);
    }

private:
    uint32_t m_node = 0;
    uint32_t m_count = 0;
    SOCKHANDLE m_sock = INVALID_SOCKET;
    std::vector<uint8_t> m_bytes;
};

void* DispatchTaskEntry(void*) {
    CDispatchPool& d = DispatchPool();
    CSendBatch batch;
    for (;;) {
        CMessage* m = nullptr;
        uint32_t got = 0;
        // While a batch is open only what is queued already is taken; then the batch goes out.
        if (!batch.Empty()) {
            if (BexMBAvailMsgs(d.mt.mailbox, sizeof(m)) == 0 ||
                !BexRcvMsg(d.mt.mailbox, 0, &m, sizeof(m), &got) || m == nullptr) {
                batch.Send();
                continue;
            }
        } else if (!BexRcvMsg(d.mt.mailbox, BEX_WAIT_FOREVER, &m, sizeof(m), &got) ||
                   m == nullptr) {
            BexLog(1, "Bex: dispatch task BexRevMsg fail, ret=%d, lenrcv=%u.\n", 0, got);
            if (d.mt.mailbox == nullptr) break;
            continue;
        }
        ++d.msgProcessed;
        // The quit item names node 0; a BEX_QUIT posted to a node is sent like any message.
        if (m->event == BEX_QUIT && m->dstnode == 0 && m->type == MSG_TYPE_POST) {
            batch.Send();
            BexFreeMem(m);
            break;
        }
        if (m->dstnode < 1 || m->dstnode > BexNodeMaxNum()) {
            BexLog(1, "Bex: system error: internal message to out dispatch queue\n");
            BexLog(
                1,
                "pMsg srcnode(%u) dstnode(%u) dstid(%u) srcid(%u) type(%d) event(%d) length(%d)\n",
                m->srcnode, m->dstnode, m->dstid, m->srcid, m->type, m->event, m->length);
            BexFreeMem(m);
            continue;
        }
        if (!batch.Fits(m)) batch.Send();
        batch.Add(m);
        if (BexSendTrcIsOn()) batch.Send();
    }
    BexTaskUnRegist(BexTaskSelfID());
    return nullptr;
}

}  // namespace

bool BexNodeDispatch(uint32_t nodeId, CMessage* msg) {
    CDispatchPool& d = DispatchPool();
    BexNodeCountSend(nodeId);
    d.lastNode = nodeId;
    if (d.mt.mailbox == nullptr || !BexSndMsg(d.mt.mailbox, &msg, sizeof(msg), 2000)) {
        // NOTE: the message is lost, so the poster is told: its post fails and is counted.
        BexFreeMem(msg);
        BexNodeCountFailDisp();
        BexLog(1, "Bex: send message failed in CDispatchPool::NodeMsgPost().\n");
        return false;
    }
    uint32_t in = ++d.msgIncome;
    uint32_t waiting = in - d.msgProcessed.load();
    uint32_t top = d.msgWaitingTop.load();
    while (waiting > top && !d.msgWaitingTop.compare_exchange_weak(top, waiting)) {
    }
    return true;
}

int DispatchSysInit(uint32_t maxDispatch) {
    CDispatchPool& d = DispatchPool();
    d.maxMsgWaiting = maxDispatch;
    d.msgIncome = d.msgProcessed = d.msgWaitingTop = 0;
    return d.mt.Start("BexDispatchMailBox", maxDispatch, DispatchTaskEntry, "BexDispatchTask", 50,
                      409600)
               ? 1
               : 0;
}

void DispatchSysExit() {
    CDispatchPool& d = DispatchPool();
    if (d.mt.mailbox == nullptr) return;
    CMessage* m = BexMsgAlloc(0, 0);
    if (m == nullptr) return;
    m->event = BEX_QUIT;
    if (!d.mt.Stop(m, 2000)) BexConsolePrint("Bex: send message to mailbox failed in BexQuit().\n");
}

uint32_t BexDispatchQueueLen() {
    return DispatchPool().maxMsgWaiting;
}

void BexDispatchShow() {
    CDispatchPool& d = DispatchPool();
    uint32_t in = d.msgIncome.load(), done = d.msgProcessed.load();
    BexPrintf(1, 0, "current dipatchtask id %d\n", 0);
    BexPrintf(1, 0, "current send message to node %u\n", d.lastNode.load());
    BexPrintf(1, 0, "maxMsgWaiting %u\n", d.maxMsgWaiting);
    BexPrintf(1, 0, "msgIncome %u\n", in);
    BexPrintf(1, 0, "msgProcessed %u\n", done);
    BexPrintf(1, 0, "msgWaiting %u\n", in > done ? in - done : 0);
    BexPrintf(1, 0, "msgWaitingTop %u\n", d.msgWaitingTop.load());
}
