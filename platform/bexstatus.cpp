// Status listings: nodes, applications and instances. Each row is copied under the lock of
// what it describes and printed after the lock is left, so a listing never reads an
// application or node that is removed meanwhile (its counters may be a moment old).
#include "platform/bexstatus.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/bex_private.h"
#include "platform/bexapp.h"
#include "platform/bexlog.h"
#include "platform/bexnodepool_private.h"
#include "platform/bexos.h"
#include "platform/bextelnet.h"

using namespace bexnode;

// The counter is a function-local static, so it is created on first use and every caller gets a
// reference to the same one, ready to be passed to BexRaisePeak.
std::atomic<uint32_t>& BexMaxSendInterval() {
    static std::atomic<uint32_t> peak{0};
    return peak;
}
std::atomic<uint32_t>& BexMaxRecvInterval() {
    static std::atomic<uint32_t> peak{0};
    return peak;
}
// Raises the peak without a lock and never lowers it. A failed exchange reloads cur, so the test
// is repeated: with peak 50 and value 80, if another thread stores 90 first, cur becomes 90 and
// the loop ends with 90 kept.
void BexRaisePeak(std::atomic<uint32_t>& peak, uint32_t value) {
    uint32_t cur = peak.load();
    while (value > cur && !peak.compare_exchange_weak(cur, value)) {
    }
}

namespace {

constexpr uint32_t kFdSetSize = 512;
constexpr size_t kChunk = 4096;  // well below the longest text the log queue takes

std::atomic<uint32_t> g_bannerTicks{3600};

// Gathers lines and queues them to the screen in chunks of whole lines (and to the process
// console too when asked).
class CStatusOut {
public:
    explicit CStatusOut(bool alsoConsole = false) : m_console(alsoConsole) {}
    // The last, partly filled chunk goes out here, so a listing needs no closing Flush. Copying is
    // disabled because a copy would print the gathered text a second time.
    ~CStatusOut() { Flush(); }
    CStatusOut(const CStatusOut&) = delete;
    CStatusOut& operator=(const CStatusOut&) = delete;

    // The attribute counts the hidden this pointer as argument 1, so the format is argument 2 and
    // its values start at 3.
    void Line(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        char text[1024];
        va_list ap;
        va_start(ap, format);
        int n = std::vsnprintf(text, sizeof text, format, ap);
        va_end(ap);
        if (n <= 0) return;
        // vsnprintf returns the length the full text would have had, not what was stored. A
        // 1500-character line is cut to the 1023 characters that text really holds.
        const size_t len = std::min(static_cast<size_t>(n), sizeof text - 1);
        // Flushing before the append keeps lines whole and chunks within the limit: with 4000
        // bytes gathered, a 200-byte line first sends the 4000 and then starts a new chunk. A line
        // is at most 1023 bytes, so it fits an empty chunk.
        if (m_text.size() + len > kChunk) Flush();
        m_text.append(text, len);
    }
    void Flush() {
        if (m_text.empty()) return;
        // The gathered text goes through "%s" because names and aliases in it may contain a
        // percent sign.
        BexPrintf(1, 0, "%s", m_text.c_str());
        if (m_console) BexConsolePrint("%s", m_text.c_str());
        m_text.clear();
    }
    // Flushes first so the rows so far are queued before the delay. Call it only with no
    // application or node lock held, as the listings here do, or the lock would be held for the
    // whole delay.
    void Pause(uint32_t ms) {
        Flush();
        BexTelDelay(ms);
    }

private:
    bool m_console;
    std::string m_text;
};

std::string IpText(uint32_t netIp) {
    char text[16] = "";
    BexNtop(BEX_AF_INET, &netIp, text, sizeof text);
    return text;
}

// One node's row, copied under the node lock.
struct TNodeRow {
    uint32_t id;
    int sock;
    uint32_t msgSend, msgRecv, discTime, discHBs;
    std::vector<std::pair<uint16_t, uint16_t>> callbacks;
};

// Takes the pool lock itself, so the caller must not hold it: std::mutex cannot be locked twice by
// one thread. Ids start at 1 and maxNodes is a valid one.
void NodeRows(std::vector<TNodeRow>& rows) {
    CNodePool& p = NodePool();
    std::lock_guard<std::mutex> g(p.lock);
    for (uint32_t id = 1; id <= p.maxNodes; ++id) {
        const TNodeEntry& n = NodeEntry(id);
        if (!n.inUse) continue;
        TNodeRow r{id, static_cast<int>(n.sock), n.msgSend, n.msgRecv, n.discTime, n.discHBs, {}};
        // The loop is bounded by the array size as well as the stored count, so it cannot read
        // past the callback arrays.
        for (uint8_t i = 0; i < n.discCBNum && i < kMaxCallbacks; ++i)
            r.callbacks.emplace_back(n.cbApp[i], n.cbIns[i]);
        rows.push_back(std::move(r));
    }
}

void InstShowTo(CStatusOut& out, uint16_t appId) {
    if (appId < 1 || appId > MAX_APP_NUM) return;
    struct TRow {
        uint16_t id;
        uint32_t state;
        std::string alias;
        bool hasAlias;
    };
    std::vector<TRow> rows;
    TInstHistory hist[100];
    CApp* app = BexAppLock(appId);
    if (app == nullptr) {
        out.Line("this application is not exist!\n");
        return;
    }
    // A name may be null, which std::string must not be built from. It is copied because the
    // application may be gone once the lock is left.
    const std::string name = app->NameGet() != nullptr ? app->NameGet() : "";
    const uint32_t count = app->GetInstanceNumber();
    for (uint32_t i = 1; i <= count; ++i) {
        const CInstance* inst = app->GetInstance(static_cast<uint16_t>(i));
        // Instances in state 0 get no row, yet count includes them, so the number printed below
        // can be higher than the rows listed.
        if (inst == nullptr || inst->CurState() == 0) continue;
        const auto* a = reinterpret_cast<const char*>(inst->AliasBytes());
        const uint8_t len = inst->GetAliasLen();
        // The alias is taken by its stored length but cut at the first zero byte, so it needs no
        // terminator. hasAlias goes by the length alone.
        rows.push_back(TRow{static_cast<uint16_t>(i), inst->CurState(),
                            std::string(a, strnlen(a, len)), len != 0});
    }
    const uint32_t histCount = app->InstInfoGetLocked(hist, 100);
    BexAppUnlock(app);

    out.Line("application: %s\n", name.c_str());
    out.Line("Instance num in this application is : %u\n", count);
    uint32_t lines = 0;
    for (const TRow& r : rows) {
        if (r.hasAlias)
            out.Line("App is: %u, instance: %u, alias: %s, instance state: %u\n", appId, r.id,
                     r.alias.c_str(), r.state);
        else
            out.Line("App is: %u, instance: %u, instance state: %u\n", appId, r.id, r.state);
        // Pauses after each 257 rows so a long listing does not flood the screen queue: 600 rows
        // pause after row 257 and row 514.
        if (++lines % 257 == 0) out.Pause(256);
    }
    out.Line("\nNow print the latest history of this app:\n");
    for (uint32_t i = 0; i < histCount; ++i)
        out.Line("ins = %u , state = %u , event recv = %u event send = %u\n", hist[i].instId,
                 hist[i].state, hist[i].eventRecv, hist[i].eventSent);
}

}  // namespace

void BexSetBannerTicks(uint32_t ticks) {
    g_bannerTicks = ticks != 0 ? ticks : 3600;
}
uint32_t BexBannerTicks() {
    return g_bannerTicks.load();
}

void BexNodeShow() {
    CStatusOut out;
    CNodePool& p = NodePool();
    out.Line("current max message waiting %u\n", BexAppPeakWaiting());
    out.Line("current max send interval %u\n", BexMaxSendInterval().load());
    out.Line("current max recv interval %u\n", BexMaxRecvInterval().load());
    out.Line("current max instance interval %u\n", BexAppMaxHandleTime());
    out.Line("current max node num = %u\n", p.maxNodes);
    out.Line("current max fdset size = %u\n", kFdSetSize);

    // Rows are copied in an inner scope so that the pool lock is released before anything is
    // printed.
    std::vector<std::pair<uint32_t, TListenEntry>> listens;
    {
        std::lock_guard<std::mutex> g(p.lock);
        for (uint32_t i = 1; i <= kListenRows; ++i)
            if (p.listens[i].inUse) listens.emplace_back(i, p.listens[i]);
    }
    for (const auto& [index, l] : listens) {
        TIpText t(l.ip);
        out.Line("index=%u, sock=%d \n", index, static_cast<int>(l.sock));
        out.Line("\t listen address: %u.%u.%u.%u@%u \n", t.b[0], t.b[1], t.b[2], t.b[3], l.port);
    }
    out.Line("Total listen socket count = %zu \n", listens.size());

    int telListen = -1, telClient = -1;
    BexTelSockets(&telListen, &telClient);
    out.Line("node server localINSock = %d\n", static_cast<int>(p.wakeIn.load()));
    out.Line("node server localOutSock = %d\n", static_cast<int>(p.wakeOut.load()));
    out.Line("telnetserver sock = %d\n", telListen);
    out.Line("telnetserver Port = %d\n", BexGetTelServerPort());
    out.Line("telnetserver client sock = %d\n", telClient);

    std::vector<TNodeRow> rows;
    // Without a node table there is nothing to walk, and the listing goes on with a total of 0.
    if (p.nodes != nullptr) NodeRows(rows);
    uint32_t weight = 0;
    for (const TNodeRow& r : rows) {
        out.Line("node=%u,sock=%d,", r.id, r.sock);
        TNodeAddr a{};
        // The node may have gone since its row was copied. Its addresses are then left out, and
        // the counters follow on the same line.
        if (BexGetNodeAddr(r.id, &a)) {
            out.Line("localAddr(%s@%u),", IpText(a.localIp).c_str(), a.localPort);
            out.Line("peerAddr(%s@%u)\n", IpText(a.peerIp).c_str(), a.peerPort);
            weight += 2;
        }
        out.Line("\tmsgSend=%u,msgRecv=%u,discCBNum=%zu,discTime=%u,discHBs=%u\n", r.msgSend,
                 r.msgRecv, r.callbacks.size(), r.discTime, r.discHBs);
        weight += 2;
        if (!r.callbacks.empty()) {
            out.Line("Disconnect inform apps: ");
            for (const auto& [app, ins] : r.callbacks) out.Line("%u,%u ", app, ins);
            out.Line("\n");
            weight += 2 + static_cast<uint32_t>(r.callbacks.size());
        }
        // weight roughly counts printed lines. A node with addresses and no callbacks adds 4, so
        // the pause comes after the sixth (24); with three callbacks each adds 9, and it comes
        // after the third (27).
        if (weight > 20) {
            out.Pause(100);
            weight = 0;
        }
    }
    const TBexNodeStats s = BexNodeStats();
    out.Line(
        "Total node num listed is %zu\nTotal node disconnect times is %u\nnode disconnect by "
        "ConnEcho is %u\nnode disconnect by app is %u\nnode disconnect by send fail is %u\nnode "
        "disconnect by recv fail is %u\n",
        rows.size(), s.discTotal, s.discHeartbeat, s.discApp, s.discSend, s.discRecv);
}

void BexAppShow() {
    CStatusOut out(true);
    const TBexNodeStats s = BexNodeStats();
    out.Line("Dispatch Mailbox length is :%d\n", 0);
    out.Line("dwGloFailDispNode: %u ,dwGloFailPostNode: %u,dwGloFailPostApp: %u\n", s.failDispNode,
             s.failPostNode, s.failPostApp);
    uint32_t listed = 0;
    uint64_t queues = 0;
    for (uint32_t id = 1; id <= MAX_APP_NUM; ++id) {
        CApp* app = BexAppLock(static_cast<uint16_t>(id));
        if (app == nullptr) continue;
        const std::string name = app->NameGet() != nullptr ? app->NameGet() : "";
        // Remembers whether a name was set at all, since the copied string is empty both for a
        // null name and for an empty one.
        const bool named = app->NameGet() != nullptr;
        const uint32_t maxWaiting = app->maxWaiting, in = app->msgInCome, done = app->msgProcessed,
                       top = app->msgWaitingTop, dropped = app->msgdropped,
                       level = app->scrnLogLevel, trace = app->scrnTraceFlag,
                       timers = app->timerProcessed;
        BexAppUnlock(app);
        if (named)
            out.Line("app %u : \"%s\"", id, name.c_str());
        else
            out.Line("app %u :", id);
        out.Line(
            "\n\tmaxWaiting = %u\n\tmsgInCome = %u\n\tmsgProcessed = %u\n\tmsgWaitingTop = "
            "%u\n\tmsgdropped = %u\n\tscrnLogLevel = 0x%x\n\tscrnTraceFlag = 0x%x\n\n"
            "\ttimerProcessed = 0x%x\n\n",
            maxWaiting, in, done, top, dropped, level, trace, timers);
        queues += maxWaiting + 100;
        if (++listed % 33 == 0) out.Pause(256);
    }
    // Adds up the peak of each application plus 100, then the dispatch queue plus 1024. Peaks of
    // 1000 and 500 with 200 in dispatch give 1100 + 600 + 1224 = 2924, printed as "2924*8".
    queues += BexDispatchQueueLen() + 1024;
    out.Line("\twhole msgQueneCount = %llu*8,\n", static_cast<unsigned long long>(queues));
}

void BexInstShow(uint16_t appId) {
    CStatusOut out;
    InstShowTo(out, appId);
}

void BexInstShowAll() {
    // One CStatusOut serves all applications, so short listings share chunks instead of being
    // queued one by one.
    CStatusOut out;
    out.Line("\n");
    for (uint32_t id = 1; id <= MAX_APP_NUM; ++id) InstShowTo(out, static_cast<uint16_t>(id));
    out.Line("\n");
}

void BexInstDump(uint16_t appId, uint16_t instId, uint32_t param) {
    if (appId < 1 || appId > MAX_APP_NUM) return;
    // The instances are chosen under the application lock; the dumps run after it is left,
    // since a dump that writes through its instance's log looks the application up again.
    std::vector<CInstance*> chosen;
    bool daemon = false;
    CApp* app = BexAppLock(appId);
    if (app == nullptr) {
        BexPrintf(1, 0, "this application is not exist!\n");
        return;
    }
    // 0 selects every existing instance, while INST_ALL_ACTIVE leaves out those in state 0.
    if (instId == 0 || instId == INST_ALL_ACTIVE) {
        for (uint32_t i = 1; i <= app->GetInstanceNumber(); ++i) {
            CInstance* inst = app->GetInstance(static_cast<uint16_t>(i));
            if (inst != nullptr && (instId == 0 || inst->CurState() != 0)) chosen.push_back(inst);
        }
    } else if (instId == INST_DAEMON) {
        daemon = true;
        // The daemon pointer is stored unchecked; the dump loop skips it if it is null.
        chosen.push_back(app->GetInstance(INST_DAEMON));
    } else if (CInstance* inst = app->GetInstance(instId)) {
        chosen.push_back(inst);
    }
    BexAppUnlock(app);
    for (CInstance* inst : chosen) {
        if (inst == nullptr) continue;
        if (daemon)
            inst->DaemonInstanceDump(param);
        else
            inst->InstanceDump(param);
    }
}
