// The test agent: its two applications and the message, timer and log tests of CBexAgtIns.
#include "platform/bexagent.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <random>

#include "platform/bexinit.h"
#include "platform/bexlog.h"
#include "platform/bexmem.h"
#include "platform/bexnode.h"
#include "platform/bexos.h"
#include "platform/bexpost.h"
#include "platform/bextimer.h"

namespace {

// Given as the sender of the quit message in BexAgentExit.
constexpr uint16_t kSysIID = 0xFFFB;
constexpr uint32_t kMsgTimer = 1;
constexpr uint32_t kTestTimer = 2;
// The many-timer test uses the numbers 1001 to 1000 + count, clear of the two timers above.
constexpr uint32_t kManyTimerBase = 1000;
constexpr uint32_t kConnectMs = 5000;

// Numbers in the agent's messages are big-endian: 00 00 01 F4 reads as 500.
uint32_t Get32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}
uint16_t Get16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}
void Put32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}

// The test kind leads the body; a body shorter than four bytes reads as 0 instead of being read
// past its end.
uint32_t Kind(const CMessage* m) {
    return m->length >= 4 ? Get32(m->content) : 0;
}

// The node the message test sends to, 0 when there is no connection. The instances of both
// applications share it, so a new connecting configuration drops the connection of the one before.
std::atomic<uint32_t> g_testNode{0};

using TAgentApp = zTemplate<CBexAgtIns, 10, CAppNoData, 20>;

struct TAgentApps {
    std::mutex lock;
    std::unique_ptr<TAgentApp> server, client;
};
// Created on first use and not destroyed at exit, so application tasks still running then do not
// lose their objects.
TAgentApps& Agents() {
    static auto* a = new TAgentApps;
    return *a;
}

// Creates one agent application with its aliases; false when it failed.
bool CreateAgent(std::unique_ptr<TAgentApp>& slot, const char* name, uint16_t appId,
                 const char* daemonAlias, const char* instFormat) {
    // An application already in place counts as success and its slot stays as it is, which lets
    // BexAgentStart be called again.
    if (BexAppExists(appId)) return true;
    auto app = std::make_unique<TAgentApp>();
    if (app->CreateApp(name, appId, 100, 100, 204800) != 0) return false;
    // Aliases count their terminator.
    (void)app->SetInstAlias(INST_DAEMON, daemonAlias,
                            static_cast<uint8_t>(strlen(daemonAlias) + 1));
    // Instances count from 1, so "svrInst%d" gives svrInst1 to svrInst10. An alias that cannot be
    // set is logged and the application is kept.
    for (uint16_t i = 1; i <= 10; ++i) {
        char alias[21];
        std::snprintf(alias, sizeof alias, instFormat, i);
        if (!app->SetInstAlias(i, alias, static_cast<uint8_t>(strlen(alias) + 1)))
            BexLog(1, "BexAgent: alias %s not set.\n", alias);
    }
    BexSetLogLevel(appId, 0, 0);
    BexSetTrcFlag(appId, 0, 0);
    slot = std::move(app);  // an earlier object has ended with its application
    return true;
}

}  // namespace

// ---- events ----------------------------------------------------------------------------------

void CBexAgtIns::InstanceEntry(CMessage* m) {
    // Expiries are matched against the current state, so one left over from a test that has ended
    // is dropped.
    if (m->type == MSG_TYPE_TIMER) {
        if (CurState() == kMsgTest && m->event == kMsgTimer) MsgRound();
        if (CurState() == kTimerTest &&
            (m->event == kTestTimer ||
             (m->event >= kManyTimerBase && m->event <= kManyTimerBase + m_timer.count)))
            TimerExpiry(m->event);
        return;
    }
    // These three are handled in any state: a controller can start over at will, and can fetch
    // results after the message and log tests have already gone back to idle.
    switch (m->event) {
        case BEX_DISCONNECT:
            NextState(kIdle);
            return;
        case AGT_EV_START:
            StartTest(m);
            return;
        case AGT_EV_QUERY:
            QueryResults(m);
            return;
        default:
            break;
    }
    const uint32_t state = CurState();
    if (m->event == AGT_EV_CONFIG) {
        if (state == kMsgTest) MsgConfig(m);
        if (state == kTimerTest) TimerConfig(m);
        if (state == kLogTest) LogConfig(m);
        return;
    }
    // Test traffic arriving outside the message test is neither echoed nor counted.
    if (state != kMsgTest) return;
    switch (m->event) {
        // The body goes back unchanged under another event. An echo is only counted, not echoed
        // again, so two agents do not bounce a message for ever.
        case AGT_EV_MSG:
            (void)post(m->srcid, AGT_EV_MSG_ECHO, m->content, m->length, m->srcnode);
            RxTest(m);
            return;
        case AGT_EV_MSG_ECHO:
            RxTest(m);
            return;
        case AGT_EV_END:
            // Node 0 is a local sender with no connection to drop.
            if (m->srcnode != 0) (void)BexDisconnectTcpNode(m->srcnode);
            NextState(kIdle);
            return;
        case AGT_EV_PATTERN:
            // Later bodies are compared with the sender's pattern, which has to arrive before
            // them.
            m_ref.assign(m->content, m->content + m->length);
            return;
        default:
            return;
    }
}

void CBexAgtIns::StartTest(CMessage* m) {
    // The acknowledgement holds this instance's id in bytes 0 to 3, the alias length in byte 4 and
    // the alias from byte 5; with the 20-byte limit it ends at byte 24 and the rest stays zero.
    uint8_t ack[28] = {};
    Put32(ack, MAKEIID(GetAppID(), GetInsID()));
    const uint8_t aliasLen = std::min<uint8_t>(GetAliasLen(), 20);
    ack[4] = aliasLen;
    std::memcpy(ack + 5, AliasBytes(), aliasLen);
    (void)SetSyncAck(ack, sizeof ack);
    (void)BexNodeDiscCBReg(m->srcnode, GetAppID(), GetInsID());  // node 0: a local controller
    // Results are cleared at the start of a test and not at its end, because the controller asks
    // for them afterwards. An unknown kind is acknowledged but changes neither state nor results.
    switch (Kind(m)) {
        case AGT_TEST_TIMER:
            m_expiries = m_elapsed = 0;
            NextState(kTimerTest);
            return;
        case AGT_TEST_MSG:
            m_res = TMsgResults{};
            m_rxStarted = false;
            NextState(kMsgTest);
            return;
        case AGT_TEST_LOG:
            RememberLogCounts();
            NextState(kLogTest);
            return;
        default:
            return;
    }
}

void CBexAgtIns::QueryResults(CMessage* m) {
    uint8_t out[44] = {};
    switch (Kind(m)) {
        case AGT_TEST_TIMER:
            Put32(out, m_expiries);
            Put32(out + 4, m_elapsed);
            (void)SetSyncAck(out, 8);
            break;
        case AGT_TEST_MSG:
            // The values 0 to 5 describe sending: rounds, attempts, successes, timeouts, bytes and
            // elapsed ticks. The values 6 to 10 describe receiving: messages, length errors,
            // content errors, bytes and ticks since the first message.
            for (int i = 0; i < 11; ++i) Put32(out + 4 * i, m_res.v[i]);
            (void)SetSyncAck(out, 44);
            break;
        case AGT_TEST_LOG: {
            // The log's own thread writes the lines: they count once it has caught up.
            (void)BexLogFlush(2000);
            // Tells whether any line reached the file or the screen since the counts were
            // remembered, not how many did.
            const bool reached = BexFileLogNum() != m_fileBefore || BexScrnLogNum() != m_scrnBefore;
            Put32(out, reached ? 1 : 0);
            Put32(out + 4, 1);
            (void)SetSyncAck(out, 8);
            break;
        }
        default:
            break;
    }
    // Asking for results also ends a running test; timers still due are then ignored by
    // InstanceEntry.
    NextState(kIdle);
}

// ---- message test ----------------------------------------------------------------------------

void CBexAgtIns::MsgConfig(CMessage* m) {
    // The fields below are read at fixed offsets without further checks, so the length has to
    // match first.
    if (m->length != AGT_MSG_CFG_LEN) return;
    const uint8_t* b = m->content;
    TMsgCfg c;
    c.dstIID = Get32(b + 4);
    // The length byte comes from the message; cutting it to the array keeps the copy inside
    // c.alias.
    c.aliasLen = std::min<uint8_t>(b[8], sizeof c.alias);
    std::memcpy(c.alias, b + 9, c.aliasLen);
    c.connect = Get32(b + 32);
    // Copied byte for byte, so the address stays in network order, unlike the numbers around it.
    std::memcpy(&c.serverIp, b + 36, 4);
    c.serverPort = Get16(b + 40);
    c.method = b[42];
    c.rounds = Get32(b + 44);
    c.interval = Get16(b + 48);
    c.perRound = Get16(b + 50);
    c.minLen = Get16(b + 52);
    c.maxLen = Get16(b + 54);
    c.checkLen = Get32(b + 56) != 0;
    c.checkContent = Get32(b + 60) != 0;
    c.patternLen = Get16(b + 64);
    // Keeps minLen <= maxLen <= patternLen, on which SendOne relies when it takes up to maxLen
    // bytes from the pattern. A refused configuration leaves m_msg unchanged.
    if (c.minLen > c.maxLen || c.maxLen > c.patternLen) {
        log(1, "BexAgent: message lengths %u to %u do not fit a pattern of %u bytes.\n", c.minLen,
            c.maxLen, c.patternLen);
        return;
    }
    m_msg = c;
    m_expLen = c.minLen;
    // Without connect this is the answering side: it has its lengths for RxTest and now waits for
    // messages.
    if (c.connect == 0) {
        (void)BexNodeDiscCBReg(m->srcnode, GetAppID(), GetInsID());
        return;
    }
    // The exchange takes the old node out in one step, so two instances configured at the same
    // time cannot both disconnect it.
    if (const uint32_t old = g_testNode.exchange(0); old != 0) (void)BexDisconnectTcpNode(old);
    // With port 0 no connection is made; g_testNode stays 0 and the messages go to a local
    // application.
    if (c.serverPort != 0) {
        // Only the controller's own address: the node the configuration came from, or this
        // host for a controller in this process.
        const uint32_t allowed = m->srcnode != 0 ? BexNodeIpGet(m->srcnode) : 0;
        const bool local = m->srcnode == 0 && (BexNtohl(c.serverIp) >> 24) == 127;
        if (!local && (allowed == 0 || allowed != c.serverIp)) {
            const auto* ip = reinterpret_cast<const uint8_t*>(&c.serverIp);
            log(1, "BexAgent: refused to connect to %u.%u.%u.%u, not the controller's address.\n",
                ip[0], ip[1], ip[2], ip[3]);
            NextState(kIdle);
            return;
        }
        // Bounded, so that a server that never answers cannot stall this application.
        const uint32_t node =
            BexConnectTcpNode(c.serverIp, c.serverPort, 0, 0, kConnectMs, nullptr, 0);
        if (node == 0) log(1, "BexAgent: connect to server failed.\n");
        g_testNode = node;
        if (node == 0) return;
    }
    // Each draw fills two bytes; with an odd patternLen the last byte stays 0. The seed only has
    // to vary the test data between runs.
    std::mt19937 rng(static_cast<uint32_t>(BexTimeNow()));
    m_pattern.assign(c.patternLen, 0);
    for (uint32_t i = 0; i + 1 < c.patternLen; i += 2) {
        const auto v = static_cast<uint16_t>(rng());
        m_pattern[i] = static_cast<uint8_t>(v >> 8);
        m_pattern[i + 1] = static_cast<uint8_t>(v);
    }
    // The peer echoes these same bytes, so the pattern is also this side's reference.
    m_ref = m_pattern;
    // Sent ahead of the first round, because the receiver would otherwise compare the bodies with
    // an older reference.
    if (post(c.dstIID, AGT_EV_PATTERN, m_pattern.data(), c.patternLen, g_testNode) != BEX_OK) {
        NextState(kIdle);
        return;
    }
    m_firstRound = BexTickGet();
    m_curLen = c.minLen;
    MsgRound();
}

// Sends the first len bytes of the pattern. Methods 0 to 3 call the platform functions with this
// instance named as sender, 4 to 7 the instance's own members; even numbers address by instance
// id, odd ones by alias. Methods 2, 3, 6 and 7 wait for a reply, the others only post. An unknown
// method gives BEX_ERROR, which MsgRound counts as an attempt and nothing more.
int CBexAgtIns::SendOne(uint16_t len) {
    const TMsgCfg& c = m_msg;
    const uint8_t* body = m_pattern.data();
    const uint32_t node = g_testNode.load();
    const uint32_t self = MAKEIID(GetAppID(), GetInsID());
    const uint16_t app = GETAPP(c.dstIID);
    uint16_t replyLen = 0;
    switch (c.method) {
        case 0:
            return BexPost(c.dstIID, AGT_EV_MSG, body, len, node, self, 0, 2000);
        case 1:
            return BexPostByAlias(c.alias, c.aliasLen, app, AGT_EV_MSG, body, len, node, self, 0,
                                  2000);
        case 2:
            return BexSend(c.dstIID, AGT_EV_MSG, body, len, node, self, 0, nullptr, 0, &replyLen,
                           1000);
        case 3:
            return BexSendByAlias(c.alias, c.aliasLen, app, AGT_EV_MSG, body, len, node, self, 0,
                                  nullptr, 0, &replyLen, 1000);
        case 4:
            return post(c.dstIID, AGT_EV_MSG, body, len, node);
        case 5:
            return post(c.alias, c.aliasLen, app, AGT_EV_MSG, body, len, node);
        case 6:
            return send(c.dstIID, AGT_EV_MSG, body, len, node, nullptr, 0, &replyLen, 1000);
        case 7:
            return send(c.alias, c.aliasLen, app, AGT_EV_MSG, body, len, node, nullptr, 0,
                        &replyLen, 1000);
        default:
            return BEX_ERROR;
    }
}

// One round sends perRound messages in a row; a timer then brings InstanceEntry back here for the
// next, so the application can handle echoes in between.
void CBexAgtIns::MsgRound() {
    const uint32_t start = BexTickGet();
    for (uint32_t i = 0; i < m_msg.perRound; ++i) {
        ++m_res.v[1];
        const int r = SendOne(m_curLen);
        if (r == BEX_OK) {
            ++m_res.v[2];
            m_res.v[4] += m_curLen;
            // The length grows by one after each success and wraps: limits of 10 and 12 give 10,
            // 11, 12, 10. A failed send keeps its length, so the receiver's expected sequence
            // stays in step.
            m_curLen = m_curLen >= m_msg.maxLen ? m_msg.minLen : m_curLen + 1;
        } else if (r == BEX_TIMEOUT) {
            ++m_res.v[3];
        }
    }
    ++m_res.v[0];
    const uint32_t now = BexTickGet();
    m_res.v[5] = now - m_firstRound;
    // Checked after the round, so a configuration with 0 rounds still runs one.
    if (m_res.v[0] < m_msg.rounds) {
        // The time spent sending is taken off the interval: 30 out of 100 leaves 70. A round that
        // used up its interval waits 10 instead, which also keeps the unsigned subtraction from
        // wrapping.
        const uint32_t took = now - start;
        (void)SetTimer(kMsgTimer, took >= m_msg.interval ? 10 : m_msg.interval - took);
        return;
    }
    (void)post(m_msg.dstIID, AGT_EV_END, nullptr, 0, g_testNode);
    NextState(kIdle);
}

void CBexAgtIns::RxTest(const CMessage* m) {
    const uint32_t now = BexTickGet();
    // The receiving time runs from the first message, not from the start of the test, so the wait
    // before it is left out.
    if (!m_rxStarted) {
        m_rxStarted = true;
        m_firstRx = now;
    }
    ++m_res.v[6];
    m_res.v[9] += m->length;
    if (m_msg.checkLen && m->length != m_expLen) {
        log(1, "Length error in BexRxTest(), exptLen=%d, actLen=%d\n", m_expLen, m->length);
        ++m_res.v[7];
    }
    if (m_msg.checkContent) {
        // Only the part both have is compared; a body longer than the reference is no content
        // error in itself, and empty data is skipped.
        const size_t n = std::min<size_t>(m->length, m_ref.size());
        if (n != 0 && std::memcmp(m->content, m_ref.data(), n) != 0) ++m_res.v[8];
    }
    // Follows the length that arrived, not the expected one, so a lost message costs a single
    // error: with 12 expected, a 13 counts once and 14 is expected next.
    m_expLen = m->length >= m_msg.maxLen ? m_msg.minLen : static_cast<uint16_t>(m->length + 1);
    m_res.v[10] = now - m_firstRx;
}

// ---- timer test ------------------------------------------------------------------------------

void CBexAgtIns::TimerConfig(CMessage* m) {
    (void)BexNodeDiscCBReg(m->srcnode, GetAppID(), GetInsID());
    // Cleared before the checks, so a query after a refused configuration reports zeros.
    m_expiries = m_elapsed = 0;
    if (m->length < 16) return;
    TTimerCfg c;
    const uint8_t* b = m->content;
    c.count = Get32(b + 4);
    c.kind = b[8];
    c.interval = Get32(b + 12);
    // Only kind 0 carries a date; the other kinds need just the first 16 bytes.
    if (c.kind == 0) {
        if (m->length < AGT_TIMER_CFG_LEN) return;
        for (int i = 0; i < 6; ++i) c.date[i] = Get16(b + 16 + 2 * i);
    }
    // Kind 2 holds the application's task for half an interval per timer, so it has a limit of its
    // own.
    const uint32_t maxInterval = c.kind == 2 ? AGT_MAX_SETKILL_MS : AGT_MAX_TIMER_MS;
    if (c.count > AGT_MAX_TIMERS || c.interval > maxInterval || c.kind > 3) {
        log(1, "BexAgent: timer test refused (kind %u, %u timers of %u ms).\n", c.kind, c.count,
            c.interval);
        return;
    }
    m_timer = c;
    BexSetTrcFlag(GetAppID(), 0, BEX_TRC_TIMER);
    m_timerStart = BexTickGet();
    switch (c.kind) {
        case 1:
            // Only the first timer is set here; TimerExpiry sets it again until count expiries
            // have come.
            if (c.count != 0) (void)SetTimer(kTestTimer, static_cast<int32_t>(c.interval));
            return;
        case 2:
            // Each timer is killed halfway through its interval and is not meant to expire. The
            // whole loop runs inside this call, so the application handles no other message until
            // it ends.
            for (uint32_t i = 0; i < c.count; ++i) {
                if (SetTimer(kTestTimer, static_cast<int32_t>(c.interval)) != 0)
                    BexPrintf(1, 1,
                              "Bex: In CBexAgtIns::BexTimerTest(), SetTimer() failed, timerNo=%d, "
                              "intVal=%d.\n",
                              kTestTimer, c.interval);
                BexTaskDelay(c.interval / 2);
                if (KillTimer(kTestTimer) != 0)
                    BexPrintf(1, 1,
                              "Bex: In CBexAgtIns::BexTimerTest(), KillTimer() failed, "
                              "timerNo=%d, intVal=%d.\n",
                              kTestTimer, c.interval);
            }
            return;
        case 3:
            // The longest is set first and the timers lie 5 apart: count 3 and interval 100 give
            // timer 1003 at 115, 1002 at 110 and 1001 at 105.
            for (uint32_t i = c.count; i >= 1; --i) {
                (void)SetTimer(kManyTimerBase + i, static_cast<int32_t>(c.interval + 5 * i));
                BexTaskDelay(1);
            }
            return;
        // Kind 0, as larger kinds were refused above: the first expiry comes at the given date,
        // and any further ones follow at the plain interval.
        default:
            (void)SetAbsTimer(kTestTimer, c.date[0], static_cast<uint8_t>(c.date[1]),
                              static_cast<uint8_t>(c.date[2]), static_cast<uint8_t>(c.date[3]),
                              static_cast<uint8_t>(c.date[4]), static_cast<uint8_t>(c.date[5]));
            return;
    }
}

void CBexAgtIns::TimerExpiry(uint32_t timerNo) {
    // Expiries beyond the count are ignored, so they cannot change the elapsed time once it is
    // taken.
    if (m_expiries >= m_timer.count) return;
    ++m_expiries;
    if (timerNo == kTestTimer) BexPrintf(1, 1, "Bex: BEX_TIMER_TEST_TIMER timeout.\n");
    if (m_expiries >= m_timer.count) {
        // Written with the last expiry only; a query before that reports 0 elapsed.
        m_elapsed = BexTickGet() - m_timerStart;
        return;
    }
    // The repeating test arms its next expiry here, after the previous one. The many-timer test
    // has set all of its timers in advance.
    if (timerNo == kTestTimer) (void)SetTimer(kTestTimer, static_cast<int32_t>(m_timer.interval));
}

// ---- log test --------------------------------------------------------------------------------

void CBexAgtIns::LogConfig(CMessage* m) {
    const uint16_t app = GetAppID();
    // The levels and trace flags as they were, put back when the test is over.
    const uint8_t scrn = BexGetScrnLogLevel(), file = BexGetFileLogLevel();
    const uint16_t scrnTrc = BexGetScrnTrcFlag(), fileTrc = BexGetFileTrcFlag();
    // The application's own settings are read while it is locked; zeros are kept if it cannot be
    // found.
    CApp* self = BexAppLock(app);
    const uint8_t appScrn = self != nullptr ? self->scrnLogLevel.load() : 0;
    const uint8_t appFile = self != nullptr ? self->fileLogLevel.load() : 0;
    const uint16_t appScrnTrc = self != nullptr ? self->scrnTraceFlag.load() : 0;
    const uint16_t appFileTrc = self != nullptr ? self->fileTraceFlag.load() : 0;
    BexAppUnlock(self);

    // The platform's and the application's levels and flags go to zero first, so that LogTest
    // raises just the one level under test.
    BexSetLogLevel(0, 0, 0);
    BexSetTrcFlag(0, 0, 0);
    BexSetLogLevel(app, 0, 0);
    BexSetTrcFlag(app, 0, 0);
    (void)BexNodeDiscCBReg(m->srcnode, app, GetInsID());
    // A configuration that is too short runs no test but still passes through the restoring below.
    if (m->length >= AGT_LOG_CFG_LEN) {
        const uint8_t* b = m->content;
        TLogCfg c;
        c.target = b[4];
        c.sizeKB = b[5];
        c.files = Get32(b + 8);
        c.scope = b[12];
        c.lines = Get32(b + 16);
        c.level = b[20];
        c.lineLevel = b[21];
        if (c.lines > AGT_MAX_LOG_LINES) {
            log(1, "BexAgent: log test of %u lines refused.\n", c.lines);
        } else {
            m_log = c;
            LogTest();
        }
    }
    // Reached on every path, a refused test included. The setters take the file value before the
    // screen value.
    BexSetLogLevel(0, file, scrn);
    BexSetTrcFlag(0, fileTrc, scrnTrc);
    BexSetLogLevel(app, appFile, appScrn);
    BexSetTrcFlag(app, appFileTrc, appScrnTrc);
    NextState(kIdle);
}

// The log's own thread counts the lines as it writes them: the counts are taken once it has
// written those queued before, which would otherwise count as the test's.
void CBexAgtIns::RememberLogCounts() {
    (void)BexLogFlush(2000);
    m_fileBefore = BexFileLogNum();
    m_scrnBefore = BexScrnLogNum();
}

void CBexAgtIns::LogTest() {
    const TLogCfg& c = m_log;
    if (c.scope > 1) return;
    // Scope 0 sets the platform's level and logs through BexLog; scope 1 uses this application's
    // level and its own log call.
    const uint16_t where = c.scope == 0 ? 0 : GetAppID();
    if (c.target == 0)
        BexSetFileLogLevel(where, c.level);
    else
        BexSetScrnLogLevel(where, c.level);
    if (c.target == 0 && !BexOpenLogFile("BexAgent.log", c.sizeKB, c.files))
        log(1, "BexAgent: log file not opened.\n");
    // Replaces the counts taken in StartTest, so lines written while the test was being set up are
    // not taken for its own.
    RememberLogCounts();
    for (uint32_t i = 0; i < c.lines; ++i) {
        if (c.scope == 0)
            BexLog(c.lineLevel, "Hello, world\n");
        else
            log(c.lineLevel, "Hello, world\n");
    }
}

// ---- start and end ---------------------------------------------------------------------------

int BexAgentStart(uint16_t port) {
    if (!IsBexInitd() && !BexInit(1, 0, nullptr, 512, 1024))
        BexConsolePrint("BexAgent: the platform did not start.\n");
    BexConsolePrint("\nbexagentstart port:%u\n", port);
    TAgentApps& a = Agents();
    // Held for the whole start, so that a start and an exit on different threads do not work on
    // the same slots at once.
    std::lock_guard<std::mutex> g(a.lock);
    if (!CreateAgent(a.server, "BexTestServer", BEX_AGENT_SERVER_APPID, "BexServerDaemon",
                     "svrInst%d"))
        BexLog(1, "BexAgent: create app BexTestServer failed.\n");
    if (!CreateAgent(a.client, "BexTestClient", BEX_AGENT_CLIENT_APPID, "BexClientDaemon",
                     "cltInst%d"))
        BexLog(1, "BexAgent: create app BexTestClient failed.\n");
    return 0;
}

void BexAgentExit() {
    TAgentApps& a = Agents();
    std::lock_guard<std::mutex> g(a.lock);
    for (std::unique_ptr<TAgentApp>* slot : {&a.server, &a.client}) {
        if (*slot == nullptr) continue;
        const uint16_t id = (*slot)->GetAppId();
        // An application that has already ended gets no quit message, but its object is still
        // collected below.
        if (BexAppExists(id))
            (void)BexPostMsg(MAKEIID(id, 0), BEX_QUIT, nullptr, 0, 0, kSysIID, 0, 0, MSG_TYPE_POST,
                             2000);
        // The object may be destroyed only after its task has ended. Either way the slot is left
        // empty, so a later start can fill it.
        if (BexAppWaitQuit(slot->get(), 2000))
            slot->reset();  // joins the ended task
        else
            (void)slot->release();  // still running: never freed under it
    }
}

uint32_t BexAgentTestNode() {
    return g_testNode.load();
}

// Calls a set of command functions once with fixed arguments. The calls have real effects: the
// agent is started if it was not running, and screen logging is left resumed.
void BexCmdFuncEnable() {
    BexStopScrnLog();
    BexResumeScrnLog();
    (void)BexIsNodeCheckEnable(0);
    // The order matters: the check for node 0 is left disabled.
    BexEnableNodeCheck(0);
    BexDisableNodeCheck(0);
    (void)BexAgentStart(20000);
    (void)BexSetHBParam(0, 100, 100);
    BexLogShow();
    (void)IsBexInitd();
    BexMemShow();
    (void)BexSetMemCheck(0);
    (void)BexAddrListGet(nullptr, 0);
    // The shell's credentials stay as configured: clearing them would lock every later
    // login out.
}
