// The test agent driven by a controller: start, configure and query requests for the message,
// timer and log tests, in this process and against the agent of a second process.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "../common/free_port.h"
#include "bex_test_util.h"
#include "tests/common/peer_process.h"
#include "platform/bexagent.h"
#include "platform/bexinit.h"
#include "platform/bextelnet.h"

using namespace bextest;

namespace {

// The iids name instance 1 of the server and of the client application. Both agents run in this
// process as well as in a peer, so an iid alone does not say which process is meant; the node
// argument of Request does.
constexpr uint32_t kServer1 = MAKEIID(BEX_AGENT_SERVER_APPID, 1);
constexpr uint32_t kClient1 = MAKEIID(BEX_AGENT_CLIENT_APPID, 1);
constexpr uint16_t kRecApp = 70;

// Writes big-endian whatever the host's byte order: the first byte gets v >> 24, so 0x01020304 is
// stored as 01 02 03 04. There is no bounds check; the vector must already reach at + 4.
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}
void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
    b[at] = static_cast<uint8_t>(v >> 8);
    b[at + 1] = static_cast<uint8_t>(v);
}
// The casts come before the shifts because a plain uint8_t is promoted to a signed int, and a byte
// of 0x80 or more shifted by 24 would not fit in it.
uint32_t Get32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// The defaults describe a sender that posts one round of four messages to kServer1. Tests change
// single fields and let Body() lay them out; the same struct with connect set to 0 configures the
// receiving side.
struct TMsgCfg {
    uint32_t dst = kServer1;
    // The closing zero belongs to the alias and is counted: "svrInst1" has 8 characters, so the
    // length byte is 9.
    std::string alias = std::string("svrInst1") + '\0';
    uint32_t connect = 1;
    uint32_t ip = 0;  // network order
    uint16_t port = 0;
    uint8_t method = 0;
    uint32_t rounds = 1;
    uint16_t interval = 0;
    uint16_t perRound = 4;
    // Lengths run from minLen to maxLen and then start again, so the default four messages have
    // 10, 11, 12 and 10 bytes, 43 in total.
    uint16_t minLen = 10, maxLen = 12;
    uint32_t checkLen = 1, checkContent = 1;
    // Message bodies are prefixes of the pattern, so maxLen must not exceed patternLen; 65 against
    // 64 is refused.
    uint16_t patternLen = 64;

    // Lays the fields out at fixed offsets. The buffer starts zeroed, so gaps such as byte 43 and
    // the unused end of the alias field go out as zero.
    std::vector<uint8_t> Body() const {
        std::vector<uint8_t> b(AGT_MSG_CFG_LEN, 0);
        Put32(b, 0, AGT_TEST_MSG);
        Put32(b, 4, dst);
        b[8] = static_cast<uint8_t>(alias.size());
        // The alias field runs from byte 9 to byte 31, room for 23 bytes with the zero. A longer
        // alias would run into connect at 32, which is written afterwards and would cut it.
        std::copy(alias.begin(), alias.end(), b.begin() + 9);
        Put32(b, 32, connect);
        // Copied as it stands because ip is already in network order; Put32 would reverse its
        // bytes on a little-endian host.
        std::memcpy(b.data() + 36, &ip, 4);
        Put16(b, 40, port);
        b[42] = method;
        Put32(b, 44, rounds);
        Put16(b, 48, interval);
        Put16(b, 50, perRound);
        Put16(b, 52, minLen);
        Put16(b, 54, maxLen);
        Put32(b, 56, checkLen);
        Put32(b, 60, checkContent);
        Put16(b, 64, patternLen);
        return b;
    }
};

// Builds the body of a timer test. The date is used by the absolute kind and holds up to six
// values: year, month, day, hour, minute and second. With no date those bytes stay zero.
std::vector<uint8_t> TimerCfg(uint32_t count, uint8_t kind, uint32_t interval,
                              const std::vector<uint16_t>& date = {}) {
    std::vector<uint8_t> b(AGT_TIMER_CFG_LEN, 0);
    Put32(b, 0, AGT_TEST_TIMER);
    Put32(b, 4, count);
    b[8] = kind;
    Put32(b, 12, interval);
    // Value i goes to byte 16 + 2 * i, so the second, at index 5, takes bytes 26 and 27. Values
    // after the sixth are ignored.
    for (size_t i = 0; i < date.size() && i < 6; ++i) Put16(b, 16 + 2 * i, date[i]);
    return b;
}

// Builds the body of a log test. level is what the test sets for its duration and lineLevel is the
// level its lines are written with; lines appear when lineLevel does not exceed level.
std::vector<uint8_t> LogCfg(uint8_t target, uint8_t scope, uint32_t lines, uint8_t level,
                            uint8_t lineLevel) {
    std::vector<uint8_t> b(AGT_LOG_CFG_LEN, 0);
    Put32(b, 0, AGT_TEST_LOG);
    b[4] = target;
    b[12] = scope;
    Put32(b, 16, lines);
    b[20] = level;
    b[21] = lineLevel;
    return b;
}

// A start and a query share this four-byte body; the event tells them apart.
std::vector<uint8_t> KindBody(uint32_t kind) {
    std::vector<uint8_t> b(4);
    Put32(b, 0, kind);
    return b;
}

using RecApp = zTemplate<CRecInstance, 1>;

// Runs both agent applications in this process next to a one-instance recorder that plays the
// controller. Requests carry the recorder's iid as their source, and the recorder can also be the
// destination of a message test, which lets a test look at the raw traffic.
class AgentTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        BexTelSetListen(INADDR_LOOPBACK, 0);
        ASSERT_EQ(BexInit(0, 0, nullptr, 16, 1024), 1);
        ASSERT_EQ(BexAgentStart(7), 0);
        ASSERT_TRUE(BexAppExists(BEX_AGENT_SERVER_APPID) && BexAppExists(BEX_AGENT_CLIENT_APPID));
        Create(Make<RecApp>(), kRecApp, "Controller");
    }
    // Takes things down in the reverse order of SetUp. The agent's applications are checked before
    // BexQuit, so their disappearance is the work of BexAgentExit alone.
    void TearDown() override {
        BexAgentExit();
        EXPECT_FALSE(BexAppExists(BEX_AGENT_SERVER_APPID));
        BexQuit();
        PlatformTest::TearDown();
    }
    // A synchronous request to an agent instance; the reply.
    std::vector<uint8_t> Request(uint32_t iid, uint16_t event, const std::vector<uint8_t>& body,
                                 uint32_t node = 0, int* result = nullptr) {
        uint8_t reply[256];
        uint16_t len = 0;
        // Blocks the test thread for at most 3000 ms. The tests read State or Results straight
        // after a Request, so they count on the agent having handled it by the time this returns.
        const int r = BexSend(iid, event, body.data(), static_cast<uint16_t>(body.size()), node,
                              MAKEIID(kRecApp, 1), 0, reply, sizeof reply, &len, 3000);
        if (result != nullptr) *result = r;
        // len counts only after BEX_OK. When a reply is too long for the buffer, len can hold its
        // full length, and copying that many bytes would read past reply.
        return std::vector<uint8_t>(reply, reply + (r == BEX_OK ? len : 0));
    }
    // Queries an instance and splits the reply into big-endian words: 11 for a message test, 2 for
    // a timer or log test. A failed request gives an empty vector.
    std::vector<uint32_t> Results(uint32_t iid, uint32_t kind, uint32_t node = 0) {
        const std::vector<uint8_t> r = Request(iid, AGT_EV_QUERY, KindBody(kind), node);
        std::vector<uint32_t> v;
        for (size_t i = 0; i + 4 <= r.size(); i += 4) v.push_back(Get32(r.data() + i));
        return v;
    }
    // The application stays locked while its instance is read, and the unlock has to follow on
    // both paths. The result is 99 if there is no such application.
    static uint32_t State(uint32_t iid) {
        CApp* app = BexAppLock(GETAPP(iid));
        const uint32_t s = app != nullptr ? app->GetInstance(GETINS(iid))->CurState() : 99;
        BexAppUnlock(app);
        return s;
    }
    // The counter belongs to the whole application and keeps growing from one test run to the
    // next, so callers take a reading first and compare against it.
    static uint32_t TimersHandled(uint16_t appId) {
        CApp* app = BexAppLock(appId);
        const uint32_t n = app != nullptr ? app->timerProcessed.load() : 0;
        BexAppUnlock(app);
        return n;
    }
    // Runs the virtual clock in 10-ms steps until pred holds.
    static bool TickUntil(const std::function<bool()>& pred) {
        // The clock moves before pred is asked, so even a condition that already holds costs 10 ms
        // of virtual time. Timers started by the agent expire only as these steps pass.
        return WaitUntil([&] {
            g_tick += 10;
            return pred();
        });
    }
    // Prepares the receiving side of a message test: started and configured to only receive.
    void PrepareReceiver(uint32_t iid, const TMsgCfg& sender) {
        Request(iid, AGT_EV_START, KindBody(AGT_TEST_MSG));
        TMsgCfg rx = sender;
        // The rest of the sender's configuration is kept, because the receiver works out from
        // minLen and maxLen which length to expect next.
        rx.connect = 0;
        Request(iid, AGT_EV_CONFIG, rx.Body());
        // A failed ASSERT leaves this helper, not the calling test, which goes on with its next
        // line.
        ASSERT_EQ(State(iid), CBexAgtIns::kMsgTest);
    }
};

// The reply to a start holds the iid in bytes 0 to 3, the alias length in byte 4 and the alias
// from byte 5. Instance 3 has the alias "svrInst3", 9 bytes with its zero.
TEST_F(AgentTest, StartAnswersTheInstanceAndAliasAndEntersTheTestState) {
    const std::vector<uint8_t> ack = Request(MAKEIID(120, 3), AGT_EV_START, KindBody(AGT_TEST_MSG));
    ASSERT_EQ(ack.size(), 28u);
    EXPECT_EQ(Get32(ack.data()), MAKEIID(120, 3));
    EXPECT_EQ(ack[4], 9);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&ack[5]), 9),
              std::string("svrInst3") + '\0');
    EXPECT_EQ(State(MAKEIID(120, 3)), CBexAgtIns::kMsgTest);
    // The starts follow one another on the same instance without an end between them, so a start
    // is also accepted during a test. Kind 5 is unknown and comes after the log kind; the instance
    // is then found in the log state.
    for (auto [kind, state] :
         {std::pair<uint32_t, uint32_t>{AGT_TEST_TIMER, CBexAgtIns::kTimerTest},
          {AGT_TEST_LOG, CBexAgtIns::kLogTest},
          {5, CBexAgtIns::kLogTest}}) {
        Request(MAKEIID(121, 4), AGT_EV_START, KindBody(kind));
        EXPECT_EQ(State(MAKEIID(121, 4)), state) << kind;
    }
    // A query for an unknown kind gets no reply and ends the test.
    EXPECT_TRUE(Request(MAKEIID(121, 4), AGT_EV_QUERY, KindBody(5)).empty());
    EXPECT_EQ(State(MAKEIID(121, 4)), CBexAgtIns::kIdle);
    // The daemon's alias leads to the application.
    EXPECT_EQ(BexPostByAlias("BexServerDaemon", 16, 120, 99, nullptr, 0, 0, BEX_SYS_IID, 0, 2000),
              BEX_OK);
}

TEST_F(AgentTest, TheSenderCyclesItsLengthsFromTheMinimum) {
    TMsgCfg c;
    // With the recorder as destination, the sender's messages can be checked one by one and in
    // order.
    c.dst = MAKEIID(kRecApp, 1);
    c.perRound = 5;
    Request(kClient1, AGT_EV_START, KindBody(AGT_TEST_MSG));
    // A configuration one byte short is ignored.
    std::vector<uint8_t> shortBody = c.Body();
    // The length check is exact enough to notice one lost byte: the instance stays in the test
    // state, waiting, and sends nothing.
    shortBody.pop_back();
    Request(kClient1, AGT_EV_CONFIG, shortBody);
    EXPECT_EQ(State(kClient1), CBexAgtIns::kMsgTest);
    EXPECT_EQ(ReceivedCount(), 0u);

    Request(kClient1, AGT_EV_CONFIG, c.Body());
    ASSERT_TRUE(WaitUntil([] { return ReceivedCount() == 7; }));  // pattern, 5 messages, end
    const std::vector<Received> got = ReceivedCopy();
    EXPECT_EQ(got[0].event, AGT_EV_PATTERN);
    EXPECT_EQ(got[0].body.size(), 64u);
    std::vector<size_t> lengths;
    for (size_t i = 1; i <= 5; ++i) {
        EXPECT_EQ(got[i].event, AGT_EV_MSG);
        // Each body has to equal the first bytes of the pattern that was sent ahead.
        EXPECT_EQ(got[i].body, got[0].body.substr(0, got[i].body.size()));
        lengths.push_back(got[i].body.size());
    }
    EXPECT_EQ(lengths, (std::vector<size_t>{10, 11, 12, 10, 11}));
    EXPECT_EQ(got[6].event, AGT_EV_END);
    EXPECT_EQ(State(kClient1), CBexAgtIns::kIdle);
    const std::vector<uint32_t> r = Results(kClient1, AGT_TEST_MSG);
    ASSERT_EQ(r.size(), 11u);
    EXPECT_EQ(r[0], 1u);   // rounds
    EXPECT_EQ(r[1], 5u);   // attempted
    EXPECT_EQ(r[2], 5u);   // posted
    // 10 + 11 + 12 + 10 + 11 = 54. The pattern and the end message are not counted.
    EXPECT_EQ(r[4], 54u);  // bytes posted
}

TEST_F(AgentTest, EverySendMethodReachesTheReceiverIntact) {
    for (uint8_t method = 0; method <= 7; ++method) {
        TMsgCfg c;
        c.method = method;
        c.rounds = 2;
        // The receiver must be configured before the sender starts, since the pattern is the first
        // thing sent and later bodies are compared with it.
        PrepareReceiver(kServer1, c);
        Request(kClient1, AGT_EV_START, KindBody(AGT_TEST_MSG));
        Request(kClient1, AGT_EV_CONFIG, c.Body());
        // The second round waits for its timer on the virtual clock.
        ASSERT_TRUE(TickUntil([] { return State(kClient1) == CBexAgtIns::kIdle; })) << +method;
        // The sender becomes idle once it has sent its end message, but the receiver handles that
        // in its own application, so it is waited for separately.
        ASSERT_TRUE(WaitUntil([] { return State(kServer1) == CBexAgtIns::kIdle; })) << +method;
        const std::vector<uint32_t> rx = Results(kServer1, AGT_TEST_MSG);
        const std::vector<uint32_t> tx = Results(kClient1, AGT_TEST_MSG);
        ASSERT_EQ(rx.size(), 11u);
        ASSERT_EQ(tx.size(), 11u);
        EXPECT_EQ(tx[0], 2u) << +method;
        // 2 rounds of 4 messages. The same figures are expected for each method, so the counters
        // begin again with each run.
        EXPECT_EQ(tx[1], 8u) << +method;
        EXPECT_EQ(tx[2], 8u) << +method;
        EXPECT_EQ(tx[3], 0u) << +method;
        // The length cycle carries on into the second round: 43 + 44 = 87. Starting again at 10
        // would give 86.
        EXPECT_EQ(tx[4], 87u) << +method;  // 10 11 12 10 | 11 12 10 11
        EXPECT_EQ(rx[6], 8u) << +method;
        EXPECT_EQ(rx[7], 0u) << +method;
        EXPECT_EQ(rx[8], 0u) << +method;
        EXPECT_EQ(rx[9], 87u) << +method;
        // The echoes the sender counted (those before it ended) carry no errors either.
        EXPECT_EQ(tx[7] + tx[8], 0u) << +method;
    }
}

TEST_F(AgentTest, TheReceiverCountsLengthAndContentErrors) {
    TMsgCfg c;
    // The default configuration makes the receiver expect 10, 11 and 12 bytes for the first three
    // messages; the bodies below are chosen against that.
    PrepareReceiver(MAKEIID(120, 2), c);
    std::string pattern(64, 'p');
    for (size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<char>('a' + i % 26);
    auto send = [](uint16_t event, const std::string& body) {
        ASSERT_EQ(BexPost(MAKEIID(120, 2), event, body.data(), static_cast<uint16_t>(body.size()),
                          0, MAKEIID(kRecApp, 1), 0, 2000),
                  BEX_OK);
    };
    send(AGT_EV_PATTERN, pattern);
    send(AGT_EV_MSG, pattern.substr(0, 10));  // as expected
    std::string wrong = pattern.substr(0, 11);
    // Position 7 of the pattern is 'h'. The length of 11 is the one expected, so this message can
    // fail only on content.
    wrong[7] = '!';
    send(AGT_EV_MSG, wrong);                 // content error
    send(AGT_EV_MSG, pattern.substr(0, 5));  // 12 expected: length error
    // Three echoes for four posts: the pattern gets none, while faulty messages are echoed like
    // good ones.
    ASSERT_TRUE(WaitUntil([] { return ReceivedCount() == 3; }));
    for (const Received& r : ReceivedCopy()) EXPECT_EQ(r.event, AGT_EV_MSG_ECHO);
    const std::vector<uint32_t> rx = Results(MAKEIID(120, 2), AGT_TEST_MSG);
    ASSERT_EQ(rx.size(), 11u);
    EXPECT_EQ(rx[6], 3u);
    EXPECT_EQ(rx[7], 1u);
    EXPECT_EQ(rx[8], 1u);
    // 10 + 11 + 5 = 26, so messages with errors still count towards the bytes received.
    EXPECT_EQ(rx[9], 26u);
}

TEST_F(AgentTest, MessageConfigurationsThatDoNotFitAreRefused) {
    struct Case {
        const char* what;
        TMsgCfg cfg;
    };
    TMsgCfg tooLong;
    tooLong.maxLen = 65;  // longer than the 64-byte pattern
    TMsgCfg reversed;
    reversed.minLen = 13;
    TMsgCfg elsewhere;  // a server that is not this host
    elsewhere.ip = inet_addr("10.1.2.3");
    elsewhere.port = 1234;
    for (const Case& k :
         {Case{"too long", tooLong}, Case{"reversed", reversed}, Case{"elsewhere", elsewhere}}) {
        Request(kClient1, AGT_EV_START, KindBody(AGT_TEST_MSG));
        Request(kClient1, AGT_EV_CONFIG, k.cfg.Body());
        // Word 1 counts attempted messages; 0 shows that the configuration was turned down before
        // any sending.
        EXPECT_EQ(Results(kClient1, AGT_TEST_MSG)[1], 0u) << k.what;
        EXPECT_EQ(BexAgentTestNode(), 0u) << k.what;
    }
}

TEST_F(AgentTest, TimerKindsOnTheVirtualClock) {
    // The timer's own lines are looked for in the output at the end, so the screen level has to
    // let them through.
    BexSetScrnLogLevel(0, 255);
    struct Case {
        uint8_t kind;
        uint32_t count;
        uint32_t interval;
        uint32_t expiries;
    };
    // Kinds 1 and 3 must expire as often as count says. Kind 2 must not expire at all, so the
    // clock is left alone for it.
    for (const Case& k : {Case{1, 3, 100, 3}, Case{2, 3, 4, 0}, Case{3, 4, 100, 4}}) {
        const uint32_t before = TimersHandled(121);
        Request(kClient1, AGT_EV_START, KindBody(AGT_TEST_TIMER));
        Request(kClient1, AGT_EV_CONFIG, TimerCfg(k.count, k.kind, k.interval));
        if (k.expiries != 0) {
            ASSERT_TRUE(TickUntil([&] { return TimersHandled(121) >= before + k.expiries; }))
                << +k.kind;
        }
        const std::vector<uint32_t> r = Results(kClient1, AGT_TEST_TIMER);
        ASSERT_EQ(r.size(), 2u);
        EXPECT_EQ(r[0], k.expiries) << +k.kind;
        if (k.expiries != 0) {
            // Only a lower bound can be checked: the clock goes on in 10-ms steps until the expiry
            // has been handled on another thread.
            EXPECT_GE(r[1], k.interval) << +k.kind;
        }
    }
    // Absolute: two seconds after the virtual now, in local time.
    const time_t at = static_cast<time_t>(g_time.load() + 2);
    tm t{};
    localtime_r(&at, &t);
    const uint32_t before = TimersHandled(121);
    Request(kClient1, AGT_EV_START, KindBody(AGT_TEST_TIMER));
    // tm counts years from 1900 and months from 0, while the request carries calendar values,
    // hence the two additions.
    Request(kClient1, AGT_EV_CONFIG,
            TimerCfg(1, 0, 0,
                     {static_cast<uint16_t>(t.tm_year + 1900), static_cast<uint16_t>(t.tm_mon + 1),
                      static_cast<uint16_t>(t.tm_mday), static_cast<uint16_t>(t.tm_hour),
                      static_cast<uint16_t>(t.tm_min), static_cast<uint16_t>(t.tm_sec)}));
    ASSERT_TRUE(WaitUntil([&] {
        // An absolute timer depends on the time of day and the wait on the tick count, so both
        // move by one second together.
        g_time += 1;
        g_tick += 1000;
        return TimersHandled(121) > before;
    }));
    EXPECT_EQ(Results(kClient1, AGT_TEST_TIMER)[0], 1u);
    ASSERT_EQ(BexLogFlush(5000), 1);
    EXPECT_NE(Output().find("Bex: BEX_TIMER_TEST_TIMER timeout.\n"), std::string::npos);
    EXPECT_EQ(Output().find("failed, timerNo="), std::string::npos);
}

TEST_F(AgentTest, TimerAndLogTestsBeyondTheirCapsAreRefused) {
    std::vector<uint8_t> shortCfg = TimerCfg(1, 1, 10);
    // The interval takes bytes 12 to 15, so 15 bytes cut off its last one.
    shortCfg.resize(15);
    for (const std::vector<uint8_t>& cfg :
         {TimerCfg(AGT_MAX_TIMERS + 1, 1, 10), TimerCfg(5, 2, AGT_MAX_SETKILL_MS + 1),
          TimerCfg(5, 4, 10), shortCfg}) {
        const uint32_t before = TimersHandled(121);
        Request(kClient1, AGT_EV_START, KindBody(AGT_TEST_TIMER));
        Request(kClient1, AGT_EV_CONFIG, cfg);
        // Moves the clock on by 500 ms, far beyond the 10-ms interval, so a timer that had been
        // started in spite of the refusal would have come due.
        for (int i = 0; i < 5; ++i) g_tick += 100;
        EXPECT_EQ(Results(kClient1, AGT_TEST_TIMER)[0], 0u);
        EXPECT_EQ(TimersHandled(121), before);
    }
    // The lines of the refusals above count once the log's thread has written them.
    ASSERT_EQ(BexLogFlush(5000), 1);
    const uint32_t screenBefore = BexScrnLogNum();
    Request(kClient1, AGT_EV_START, KindBody(AGT_TEST_LOG));
    Request(kClient1, AGT_EV_CONFIG, LogCfg(1, 0, AGT_MAX_LOG_LINES + 1, 5, 1));
    // The first word is 0 when the lines were not written as asked.
    EXPECT_EQ(Results(kClient1, AGT_TEST_LOG), (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(BexScrnLogNum(), screenBefore);
}

TEST_F(AgentTest, LogTestWritesItsLinesAndRestoresTheLevels) {
    // Three different values, none of them zero, so a restore that mixes them up or clears them is
    // noticed.
    BexSetLogLevel(0, 2, 3);
    BexSetScrnTrcFlag(0, 6);
    for (uint8_t scope : {0, 1}) {
        ClearOutput();
        Request(kClient1, AGT_EV_START, KindBody(AGT_TEST_LOG));
        // The lines have level 4 and the screen level outside the test is 3, so they appear only
        // because the test raises it to 5 while it runs.
        Request(kClient1, AGT_EV_CONFIG, LogCfg(1, scope, 4, 5, 4));
        EXPECT_EQ(Results(kClient1, AGT_TEST_LOG), (std::vector<uint32_t>{1, 1})) << +scope;
        ASSERT_EQ(BexLogFlush(5000), 1);
        size_t n = 0;
        for (size_t at = Output().find("Hello, world\n"); at != std::string::npos;
             at = Output().find("Hello, world\n", at + 1))
            ++n;
        EXPECT_EQ(n, 4u) << +scope;
        EXPECT_EQ(BexGetScrnLogLevel(), 3);
        EXPECT_EQ(BexGetFileLogLevel(), 2);
        EXPECT_EQ(BexGetScrnTrcFlag(), 6);
    }
    // A line level above the level set reaches nothing (the message trace, which would count
    // the requests themselves, off).
    BexSetScrnTrcFlag(0, 0);
    Request(kClient1, AGT_EV_START, KindBody(AGT_TEST_LOG));
    ASSERT_EQ(BexLogFlush(5000), 1);
    // Cleared after the flush, so lines still queued from the start request do not end up in the
    // output printed on failure.
    ClearOutput();
    Request(kClient1, AGT_EV_CONFIG, LogCfg(1, 0, 4, 2, 3));
    EXPECT_EQ(Results(kClient1, AGT_TEST_LOG), (std::vector<uint32_t>{0, 1})) << Output();
    BexSetLogLevel(0, 0, 0);
    BexSetScrnTrcFlag(0, 0);
}

// The controller here drives the agent of a second process over a node: that agent connects
// back to this process and sends its messages to the receiver here.
TEST_F(AgentTest, TwoProcessesRunAMessageTest) {
    const uint16_t port = testcommon::FreePort();
    // Has to listen before the peer's agent is configured, because that agent connects here as
    // soon as it has its configuration.
    const SOCKHANDLE listener = BexCreateTcpNode(htonl(INADDR_LOOPBACK), port, 1, nullptr);
    ASSERT_NE(listener, INVALID_SOCKET);
    PeerProcess peer({BEX_ECHO_PEER, "agent"});
    const std::string portLine = peer.ReadUntil("PORT ");
    ASSERT_FALSE(portLine.empty());
    // "PORT " is five characters long; the number of the peer's port follows it.
    const uint32_t node = BexConnectTcpNode(htonl(INADDR_LOOPBACK),
                                            static_cast<uint16_t>(std::stoi(portLine.substr(5))),
                                            10, 3, 5000, nullptr, 0);
    ASSERT_NE(node, 0u);
    TMsgCfg c;
    c.ip = htonl(INADDR_LOOPBACK);
    c.port = port;
    c.perRound = 3;
    // Started without a node, so this is the server agent of this process. The client requests
    // below pass node and reach the peer's agent, though both agents use the same iids.
    PrepareReceiver(kServer1, c);
    ASSERT_EQ(Request(kClient1, AGT_EV_START, KindBody(AGT_TEST_MSG), node).size(), 28u);
    Request(kClient1, AGT_EV_CONFIG, c.Body(), node);
    // The end of the test closes the peer's connection to this process.
    ASSERT_TRUE(WaitUntil([] { return State(kServer1) == CBexAgtIns::kIdle; }));
    const std::vector<uint32_t> rx = Results(kServer1, AGT_TEST_MSG);
    ASSERT_EQ(rx.size(), 11u);
    EXPECT_EQ(rx[6], 3u);
    EXPECT_EQ(rx[7] + rx[8], 0u);
    // One round of three messages: 10 + 11 + 12 = 33.
    EXPECT_EQ(rx[9], 33u);
    // Uses the controller's own connection, which is still open after the agent has closed the one
    // it made for the test.
    const std::vector<uint32_t> tx = Results(kClient1, AGT_TEST_MSG, node);
    ASSERT_EQ(tx.size(), 11u);
    EXPECT_EQ(tx[2], 3u);
    // An address other than the controller's is refused.
    c.ip = inet_addr("127.0.17.9");
    Request(kClient1, AGT_EV_START, KindBody(AGT_TEST_MSG), node);
    Request(kClient1, AGT_EV_CONFIG, c.Body(), node);
    EXPECT_EQ(Results(kClient1, AGT_TEST_MSG, node)[1], 0u);
    EXPECT_EQ(BexCloseTcpNode(listener), 1);
}

TEST_F(AgentTest, CmdFuncEnableKeepsTheShellCredentials) {
    // Set before the call under test, so the check afterwards would notice if BexCmdFuncEnable
    // replaced them.
    BexTelAuthor("dev", "s3cret");
    BexCmdFuncEnable();
    EXPECT_TRUE(BexTelCheckAuthor("dev", "s3cret"));
    BexTelAuthor(nullptr, nullptr);
}

}  // namespace
