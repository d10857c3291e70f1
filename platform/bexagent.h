// The test agent: two applications, "BexTestServer" (120) and "BexTestClient" (121), each with
// ten CBexAgtIns instances, that a test controller on another node drives to exercise this
// process's platform: message throughput and integrity between two agents, timer accuracy and
// the log. Started from the telnet shell with BexAgentStart.
//
// The controller starts a test with event 16 (body: the test kind, 7 timers, 8 messages,
// 9 log), configures and runs it with event 18 and asks for the results with event 19, all as
// synchronous requests; the answers are the requests' replies. Multi-byte integers in the
// bodies are big-endian.
//
// Limits of this build: a message test connects only to the address of the node the
// configuration came from (a loopback address for a controller in this process); timer tests
// take at most 10,000 timers or rounds, set-and-kill rounds at most 1,000 ms each; a log test
// writes at most 100,000 lines and restores the log levels and trace flags afterwards.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/bexapp.h"

constexpr uint16_t BEX_AGENT_SERVER_APPID = 120;
constexpr uint16_t BEX_AGENT_CLIENT_APPID = 121;

// Events of the agent.
constexpr uint16_t AGT_EV_START = 16;
constexpr uint16_t AGT_EV_CONFIG = 18;
constexpr uint16_t AGT_EV_QUERY = 19;
constexpr uint16_t AGT_EV_MSG = 20;
constexpr uint16_t AGT_EV_MSG_ECHO = 21;
constexpr uint16_t AGT_EV_END = 22;
constexpr uint16_t AGT_EV_PATTERN = 23;
// Test kinds.
constexpr uint32_t AGT_TEST_TIMER = 7;
constexpr uint32_t AGT_TEST_MSG = 8;
constexpr uint32_t AGT_TEST_LOG = 9;
// Sizes of the configuration bodies.
constexpr uint16_t AGT_MSG_CFG_LEN = 68;
constexpr uint16_t AGT_TIMER_CFG_LEN = 28;
constexpr uint16_t AGT_LOG_CFG_LEN = 22;
// Caps.
constexpr uint32_t AGT_MAX_TIMERS = 10000;
constexpr uint32_t AGT_MAX_SETKILL_MS = 1000;
constexpr uint32_t AGT_MAX_TIMER_MS = 24 * 3600 * 1000;
constexpr uint32_t AGT_MAX_LOG_LINES = 100000;

class CBexAgtIns : public CInstance {
public:
    enum : uint32_t { kIdle = 0, kMsgTest = 1, kLogTest = 2, kTimerTest = 3 };
    void InstanceEntry(CMessage* msg) override;

private:
    struct TMsgCfg {
        uint32_t dstIID = 0;
        uint8_t aliasLen = 0;
        uint8_t alias[23] = {};
        uint32_t connect = 0;
        uint32_t serverIp = 0;  // network order
        uint16_t serverPort = 0;
        uint8_t method = 0;
        uint32_t rounds = 0;
        uint16_t interval = 0;
        uint16_t perRound = 0;
        uint16_t minLen = 0;
        uint16_t maxLen = 0;
        bool checkLen = false;
        bool checkContent = false;
        uint16_t patternLen = 0;
    };
    struct TMsgResults {
        uint32_t v[11] = {};  // rounds, attempted, posted, time-outs, bytes posted, time since
                              // the first round, received, length errors, content errors,
                              // bytes received, time since the first reception
    };
    struct TTimerCfg {
        uint32_t count = 0;
        uint8_t kind = 0;
        uint32_t interval = 0;
        uint16_t date[6] = {};  // year, month, day, hour, minute, second
    };
    struct TLogCfg {
        uint8_t target = 0;
        uint8_t sizeKB = 0;
        uint32_t files = 0;
        uint8_t scope = 0;
        uint32_t lines = 0;
        uint8_t level = 0;
        uint8_t lineLevel = 0;
    };

    void StartTest(CMessage* m);
    void QueryResults(CMessage* m);
    void MsgConfig(CMessage* m);
    void MsgRound();
    int SendOne(uint16_t length);
    void RxTest(const CMessage* m);
    void TimerConfig(CMessage* m);
    void TimerExpiry(uint32_t timerNo);
    void LogConfig(CMessage* m);
    void LogTest();
    void RememberLogCounts();

    TMsgCfg m_msg;
    TMsgResults m_res;
    std::vector<uint8_t> m_pattern;  // what this side sends
    std::vector<uint8_t> m_ref;      // what received messages are compared with
    uint16_t m_curLen = 0, m_expLen = 0;
    uint32_t m_firstRound = 0, m_firstRx = 0;
    bool m_rxStarted = false;
    TTimerCfg m_timer;
    uint32_t m_expiries = 0, m_elapsed = 0, m_timerStart = 0;
    TLogCfg m_log;
    uint32_t m_fileBefore = 0, m_scrnBefore = 0;
};

// Starts the platform when it does not run yet and creates the two agent applications;
// returns 0. The port is only printed.
int BexAgentStart(uint16_t port);
// Ends both agent applications (waits up to 2 s for them).
void BexAgentExit();
// The node of the last connection a message test made (0: none).
uint32_t BexAgentTestNode();

// Calls a set of platform operations once, as a smoke test of the build (nothing calls it).
void BexCmdFuncEnable();
