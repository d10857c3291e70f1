// The conference control panel against the fake conference server through the real server
// client: the simulated terminal's knob puts the room into a conference the fake holds, the
// panel (on the page test bench, the room's conference state from the bench's fakes) reads it
// every 2,000 ms of virtual time, and a server that holds its answers never piles up reads: a
// round starts only when the one before has run.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/CurlInterface.h"
#include "platform/bexinit.h"
#include "protocol/uimsgid.h"
#include "serverclient/curlsession.h"
#include "tests/common/peer_process.h"
#include "tests/serverclient/serverclient_test_util.h"
#include "tests/ui/pagebench/PanelBenchTest.h"
#include "tests/ui/pagebench/ServerBenchTest.h"
#include "ui/conference/ConfCtrlLogic.h"
#include "win32/clock.h"
#include "win32/window.h"

namespace {

using pagebench::kPanelWindow;
constexpr char kPanelConf[] = "0512777";
constexpr char kPanelTerminalHost[] = "127.0.0.43";

// The paths of the panel's eleven reads of kPanelConf, in the round's order.
std::vector<std::string> RoundPaths() {
    const std::string c = std::string("/api/v1/vc/confs/") + kPanelConf;
    return {c,
            c + "/mts",
            c + "/inspections",
            c + "/monitors",
            c + "/mxrs/1",
            c + "/mixs/1",
            c + "/vad",
            c + "/chairman",
            c + "/speaker",
            c + "/chairman_poll",
            c + "/recorders"};
}

class ConfCtrlServerTest : public pagebench::ServerBenchTest {
protected:
    void SetUp() override {
        // The room enters the conference: the terminal tells the fake server.
        ASSERT_NO_FATAL_FAILURE(
            StartChairingTerminal(kPanelTerminalHost, kPanelConf, "Weekly review"));
        const Json::Value conf = m_server.ConfState()[kPanelConf];
        ASSERT_EQ(conf["name"].asString(), "Weekly review");
        ASSERT_FALSE(conf["chairman"].asString().empty());

        // The room's side as the bench's fakes report it: a multipoint conference of kPanelConf.
        InConference(kPanelConf);
        // The real server client, logged in to the fake.
        ASSERT_NO_FATAL_FAILURE(LogInToServer(nullptr));
        m_bench.Open(kPanelWindow);
        m_server.Clear();
    }
    void EndPages() override { m_server.Hold(false); }

    // The fake's log reduced to the round's paths, in arrival order.
    std::vector<std::string> Reads() {
        const std::vector<std::string> round = RoundPaths();
        std::vector<std::string> out;
        for (const Json::Value& r : m_server.Log()) {
            const std::string path = r["path"].asString();
            for (const std::string& p : round)
                if (path == p) out.push_back(path);
        }
        return out;
    }
};

TEST_F(ConfCtrlServerTest, ElevenReadsEvery2000MsInOrderNoneAfterTheEnd) {
    const std::vector<std::string> round = RoundPaths();
    m_bench.Post(UI_CONF_STATE_NTY, 1, 0);
    Drain();
    EXPECT_EQ(Reads(), round);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        m_server.Clear();
        m_bench.Advance(1999);
        m_bench.Advance(1);
        Drain();
        EXPECT_EQ(Reads(), round);
    }
    m_status.emState = em_CALL_IDLE;
    m_bench.Post(UI_CONF_STATE_NTY, 1, 0);
    m_server.Clear();
    m_bench.Advance(10000);
    Drain();
    EXPECT_TRUE(Reads().empty());
}

TEST_F(ConfCtrlServerTest, TwentyRoundsAgainstAServerThatHoldsItsAnswersLeaveOneReadOfEachKind) {
    m_server.Hold(true);
    m_bench.Post(UI_CONF_STATE_NTY, 1, 0);
    for (int i = 0; i < 20; ++i) m_bench.Advance(kConfRefreshMs);
    m_server.Hold(false);
    Drain();
    EXPECT_EQ(Reads(), RoundPaths()) << "each read once, the repeats dropped while one waited";
}

// A round half run when the next is due: the panel waits for it rather than asking again for
// what it read already (which would queue behind the rest and never let a round end).
TEST_F(ConfCtrlServerTest, NoRoundStartsWhileThePreviousRoundsReadsWait) {
    const std::string mix = std::string("/api/v1/vc/confs/") + kPanelConf + "/mixs/1";
    m_server.HoldPath(mix, true, "GET", 1);
    m_bench.Post(UI_CONF_STATE_NTY, 1, 0);
    ASSERT_TRUE(PumpUntil([&] { return !m_server.Requests(mix).empty(); }));
    for (int i = 0; i < 3; ++i) m_bench.Advance(kConfRefreshMs);
    m_server.HoldPath(mix, false);
    Drain();
    EXPECT_EQ(Reads(), RoundPaths());
}

}  // namespace
