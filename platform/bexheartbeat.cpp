// The heartbeat and the disconnect notices: the callback rows of each node, the node
// manager application (its one-second tick, echo answers and connection tests) and the
// check that closes a node that stopped answering.
#include <time.h>

#include <algorithm>

#include "platform/bex_private.h"
#include "platform/bexapp.h"
#include "platform/bexlog.h"
#include "platform/bexnodepool_private.h"
#include "platform/bexpost.h"
#include "platform/bexstatus.h"
#include "platform/bextimer.h"

using namespace bexnode;

// Makes the pair the node's single callback row: row 0 is overwritten and the count set to 1, so
// rows added earlier by BexNodeDiscCBRegQ no longer count. For a node not in use or already
// disconnecting no row is stored; the caller is sent its notice at once and gets BEX_NODE_GONE.
int BexNodeDiscCBReg(uint32_t nodeId, uint16_t appId, uint16_t instId) {
    if (!NodeIdValid(nodeId) || appId < 1 || appId > MAX_APP_NUM) return BEX_BAD_NODE_ARG;
    std::unique_lock<std::mutex> g(NodePool().lock);
    TNodeEntry& n = NodeEntry(nodeId);
    if (!n.inUse || n.disconnecting) {
        // The lock is given up first so that the notice is not posted while the whole pool is
        // held.
        g.unlock();
        PostDisconnect(nodeId, appId, instId, INST_BY_ALIAS);
        return BEX_NODE_GONE;
    }
    n.cbApp[0] = appId;
    n.cbIns[0] = instId;
    n.discCBNum = 1;
    return BEX_OK;
}

// Adds a row behind the existing ones instead of replacing them. The full and duplicate tests come
// before the test for a gone node, so those two cases return BEX_ERROR without a notice even when
// the node has gone.
int BexNodeDiscCBRegQ(uint32_t nodeId, uint16_t appId, uint16_t instId) {
    if (!NodeIdValid(nodeId) || appId < 1 || appId > MAX_APP_NUM) return BEX_BAD_NODE_ARG;
    std::unique_lock<std::mutex> g(NodePool().lock);
    TNodeEntry& n = NodeEntry(nodeId);
    // The limit is one below kMaxCallbacks: if that were 8, a seventh row would be taken at count
    // 6 and an eighth refused at count 7.
    if (n.discCBNum >= kMaxCallbacks - 1) {
        g.unlock();
        BexPrintf(1, 1, "Bex: Callback instance number has reached maximum.\n");
        return BEX_ERROR;
    }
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
    if (!NodeIdValid(nodeId) || appId < 1 || appId > MAX_APP_NUM) return BEX_BAD_NODE_ARG;
    std::lock_guard<std::mutex> g(NodePool().lock);
    TNodeEntry& n = NodeEntry(nodeId);
    for (uint8_t i = 0; i < n.discCBNum; ++i) {
        if (n.cbApp[i] == appId && n.cbIns[i] == instId) {
            // Later rows move down so that rows 0 to discCBNum - 1 stay without a gap, which the
            // append in BexNodeDiscCBRegQ relies on. With rows A, B, C, removing A leaves B, C and
            // a count of 2.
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

// Returns 1 or 0, not a BEX_ result code. The interval is counted in node manager ticks, and 0
// takes the node out of CheckHeartbeat. Both counts restart so that progress made under the old
// values is not measured against the new ones.
int BexSetHBParam(uint32_t nodeId, uint16_t hbInterval, uint8_t hbMisses) {
    if (!NodeIdValid(nodeId)) return 0;
    std::lock_guard<std::mutex> g(NodePool().lock);
    TNodeEntry& n = NodeEntry(nodeId);
    if (!n.inUse) return 0;
    n.discTime = hbInterval;
    n.discHBs = hbMisses;
    n.tickCount = 0;
    n.missCount = 0;
    return 1;
}

int BexIsNodeCheckEnable(uint32_t nodeId) {
    if (!NodeIdValid(nodeId)) {
        BexPrintf(1, 1, "Bex: Node ID %u invalid.\n", nodeId);
        return 0;
    }
    std::lock_guard<std::mutex> g(NodePool().lock);
    return NodeEntry(nodeId).inUse && NodeEntry(nodeId).checkEnabled ? 1 : 0;
}

// Besides the local check, this flag decides whether the node's own echoes are answered, because
// InstanceEntry asks BexIsNodeCheckEnable first.
static void SetCheck(uint32_t nodeId, bool on) {
    if (!NodeIdValid(nodeId)) {
        BexPrintf(1, 1, "Bex: Node ID %u invalid.\n", nodeId);
        return;
    }
    std::lock_guard<std::mutex> g(NodePool().lock);
    if (NodeEntry(nodeId).inUse) NodeEntry(nodeId).checkEnabled = on;
}

void BexEnableNodeCheck(uint32_t nodeId) {
    SetCheck(nodeId, true);
}
void BexDisableNodeCheck(uint32_t nodeId) {
    SetCheck(nodeId, false);
}
void BexStatusMsgOutSet(uint32_t on) {
    NodePool().statusOut = on != 0;
}

// Node 0 is refused, a valid id is tested alone, and an id out of range tests every connected
// node. A return of 1 does not mean that the node answered: answers arrive later as
// BEX_NETSTATESTACK and are printed by the node manager.
int BexNodeConnTest(uint32_t nodeId) {
    if (nodeId == 0) return 0;
    if (NodeIdValid(nodeId)) {
        if (BexIsValidTcpNode(nodeId))
            (void)BexPost(BEX_NODEMAN_IID, BEX_NETSTATEST, nullptr, 0, nodeId, INST_BY_ALIAS, 0,
                          2000);  // a test that cannot be sent shows as no answer
        else
            BexPrintf(1, 1, "Bex: this node is not an actived node!\n");
        return 1;
    }
    BexPrintf(1, 1, "Bex: this node is not exist, test all!\n");
    for (uint32_t id = 1; id <= NodePool().maxNodes; ++id) {
        if (!BexIsValidTcpNode(id)) continue;
        (void)BexPost(BEX_NODEMAN_IID, BEX_NETSTATEST, nullptr, 0, id, INST_BY_ALIAS, 0, 2000);
        BexTaskDelay(50);
    }
    return 1;
}

namespace {

void PostEcho(uint32_t nodeId) {
    // An echo that cannot be sent counts as a missed answer.
    (void)BexPost(BEX_NODEMAN_IID, BEX_NETBRAECHO, nullptr, 0, nodeId, BEX_NODEMAN_IID, 0, 2000);
}

// Runs once per tick. With discTime 10 and discHBs 3, a node marked alive is sent an echo at tick
// 10 and loses the mark. If no answer sets it again, ticks 20 and 30 count misses 1 and 2 and send
// further echoes, and tick 40 counts miss 3 and closes the node. The lock is released around
// posting and closing.
void CheckHeartbeat() {
    CNodePool& p = NodePool();
    std::unique_lock<std::mutex> g(p.lock);
    for (uint32_t id = 1; id <= p.maxNodes; ++id) {
        TNodeEntry& n = NodeEntry(id);
        // Without the zero test an interval of 0 would make every tick due, as the incremented
        // count is not below 0.
        if (!n.inUse || !n.checkEnabled || n.discTime == 0 || n.rawApp != 0) continue;
        if (n.paused) {
            // Not read while its frames wait for a full mailbox: the silence is ours, not the
            // peer's. The count starts afresh once the node is read again.
            n.tickCount = 0;
            n.missCount = 0;
            continue;
        }
        if (++n.tickCount < n.discTime) continue;
        n.tickCount = 0;
        if (n.alive) {
            g.unlock();
            PostEcho(id);
            g.lock();
            n.alive = false;
            n.missCount = 0;
            continue;
        }
        // The count is raised before the comparison, so a discHBs of 0 or 1 closes the node at its
        // first unanswered interval.
        if (++n.missCount < n.discHBs) {
            g.unlock();
            PostEcho(id);
            g.lock();
            continue;
        }
        n.missCount = 0;
        // The address is copied under the lock, since another thread may change the entry once it
        // is released.
        TIpText t(n.peerIp);
        g.unlock();
        BexLog(1, "Bex: connection daemon checked node %u (%u.%u.%u.%u) disconnect, delete it.\n",
               id, t.b[0], t.b[1], t.b[2], t.b[3]);
        (void)BexCloseNode(id, emNodeCloseHeartbeat);  // 0: closed meanwhile by another thread
        g.lock();
    }
}

// The node manager: its heartbeat tick, echo answers and connection tests.
class CNodeManInstance : public CInstance {
public:
    // In state 0 everything but BEX_POWERON is ignored; that message starts the tick and moves to
    // state 1, where the events below are served.
    void InstanceEntry(CMessage* m) override {
        if (CurState() == 0) {
            if (m->event != BEX_POWERON) return;
            m_banner = 0;
            {
                std::lock_guard<std::mutex> g(NodePool().lock);
                NodePool().discTotal = NodePool().discHeartbeat = NodePool().discApp =
                    NodePool().discRecv = NodePool().discSend = 0;
            }
            SetTimer(1, 1000);
            NextState(1);
            return;
        }
        const uint32_t from = m->srcnode;
        switch (m->event) {
            case 1:
                // Event 1 is also an ordinary number that could be posted; accepting it would
                // start a second chain of ticks beside the first.
                if (m->type != MSG_TYPE_TIMER) return;
                PeriodicCheck();
                // Set again after the check, so the time the check takes is added to each tick and
                // heartbeat intervals stretch with it.
                SetTimer(1, 1000);
                return;
            case BEX_NETBRAECHO:
                if (BexIsValidTcpNode(from) && BexIsNodeCheckEnable(from))
                    post(BEX_NODEMAN_IID, BEX_NETBRAECHOACK, nullptr, 0, from);
                return;
            case BEX_NETBRAECHOACK:
                // The node number comes from the message, so it is checked before it selects an
                // entry. Just the flag is set here; CheckHeartbeat clears missCount when the
                // node's interval next ends.
                if (NodeIdValid(from)) {
                    std::lock_guard<std::mutex> g(NodePool().lock);
                    NodeEntry(from).alive = true;
                }
                return;
            case BEX_NETSTATEST:
                // Unlike an echo, a connection test is answered even when the check is disabled
                // for the node.
                post(BEX_NODEMAN_IID, BEX_NETSTATESTACK, nullptr, 0, from);
                return;
            case BEX_NETSTATESTACK: {
                TIpText t(BexNodeLastIpGet(from));
                BexPrintf(1, 1, "Bex: received ping ack message from node %u (%u.%u.%u.%u)\n", from,
                          t.b[0], t.b[1], t.b[2], t.b[3]);
                return;
            }
            default:
                return;
        }
    }

private:
    void PeriodicCheck() {
        // The count must exceed the limit: if BexBannerTicks() gives 60, the banner appears on
        // every 61st tick.
        if (++m_banner > BexBannerTicks()) {
            m_banner = 0;
            char date[32] = "";
            time_t now = static_cast<time_t>(BexTimeNow());
            ctime_r(&now, date);
            BexPrintf(1, 1,
                      "\n*********************************************************************\n");
            // The text from ctime_r ends with its own line feed, so the format adds none.
            BexPrintf(1, 1, "Bex: current time and date:\t\t%s", date);
            bexver();
            if (NodePool().statusOut.load()) {
                BexInstShowAll();
                BexTimerShow();
                BexNodeShow();
                BexAppShow();
                BexDispatchShow();
            }
            BexPrintf(1, 1,
                      "\n*********************************************************************\n");
        }
        CheckHeartbeat();
    }
    uint32_t m_banner = 0;
};

// Created on first use and not deleted, so the application object is still there while static
// objects are destroyed at exit.
zTemplate<CNodeManInstance, 1>& NodeMan() {
    static auto* app = new zTemplate<CNodeManInstance, 1>;
    return *app;
}

}  // namespace

// Needs NodePool().maxNodes to be set already. The power-on post is essential: without it the
// instance stays in state 0 and no node is checked. Returns 1 on success, 0 on failure.
int BexNodePoolInit() {
    // Twice the node count is capped before it is narrowed to 16 bits: 40000 nodes give 65535,
    // where a plain cast of 80000 would give 14464.
    if (NodeMan().CreateApp(
            "BexNodeMan", BEX_NODEMAN_APPID, 50,
            static_cast<uint16_t>(std::min<uint32_t>(NodePool().maxNodes * 2, 0xFFFF)),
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
