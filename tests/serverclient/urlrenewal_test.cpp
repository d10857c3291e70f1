// The renewal of the server session against servers that keep refusing it: no login storm, and
// the pages' reads go on once the server is healthy again.
#include "serverclient/urlsessionrenewal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "serverclient/urlconfctrl.h"
#include "serverclient/urlconfctrlif.h"
#include "serverclient/urlmsgdriver.h"
#include "tests/serverclient/serverclient_test_util.h"

namespace urlrenewal {

using urltest::FakeServer;

constexpr char kMtsPath[] = "/api/v1/vc/confs/demo-conf/mts";
constexpr char kAccountPath[] = "/api5/ams/getAccountInfo";
constexpr char kMixPath[] = "/api/v1/vc/confs/demo-conf/mixs/1";
constexpr char kMxrsPath[] = "/api/v1/vc/confs/demo-conf/mxrs/1";

TUrlConfMtId DemoConf() {
    TUrlConfMtId id{};
    std::strncpy(id.achConfId, "demo-conf", sizeof id.achConfId - 1);
    return id;
}

class RenewalTest : public urltest::SessionTest {
protected:
    void LogIn(FakeServer& server) {
        Open();
        ASSERT_EQ(m_sys->UserLogin(server.Addr(), "demo", "demo123"), 0);
        ASSERT_TRUE(WaitUi(UI_CLOUD_LOGIN_IND));
        ASSERT_EQ(Ui(UI_CLOUD_LOGIN_IND)[0].wParam, 1u);
        m_nLoginsSeen = 1;
    }
    // The renewal's probes and logins spaced by the test's clock (advanced by hand).
    void InjectClock() {
        m_session->Renewal()->SetClock([this] {
            return CUrlSessionRenewal::Clock::time_point(std::chrono::milliseconds(m_clockMs));
        });
    }
    void AdvanceClock(std::chrono::milliseconds ms) { m_clockMs += ms.count(); }
    // What the address book does on every login it hears of: it loads the directory again.
    void ReloadOnLogins() {
        const std::vector<urltest::UiMsg> logins = Ui(UI_CLOUD_LOGIN_IND);
        for (; m_nLoginsSeen < logins.size(); ++m_nLoginsSeen) {
            if (logins[m_nLoginsSeen].wParam == 1) {
                ASSERT_EQ(m_addr->ReloadDirectory(), 0);
            }
        }
    }
    // One read of the conference panel's round.
    void PanelRead() {
        CUrlPeriodicReads scope(m_conf);
        ASSERT_EQ(m_conf->GetConfMts(DemoConf()), 0);
    }
    // Nothing waits or runs on "CurlLib" (the test's thread posts nothing meanwhile).
    static bool Idle() {
        CUrlMsgHandler* handler = GetUrlMsgHandler();
        return handler->QueuedCount() == 0 && handler->Queue().RunningPresses() == 0;
    }

    // The account's answer held: what is posted next waits behind it (until Release).
    void HoldTheThread(FakeServer& server) {
        server.HoldPath(kAccountPath, true);
        ASSERT_EQ(m_addr->GetAccountInfo("demo"), 0);
        ASSERT_TRUE(Pump([&] { return server.Requests(kAccountPath).size() == 1; }));
        m_nHeldAt = server.Log().size();
    }
    // Lets the account's answer go; the paths sent after it, once all has run.
    std::vector<std::string> Release(FakeServer& server) {
        server.HoldPath(kAccountPath, false);
        EXPECT_TRUE(Pump([&] { return Idle(); }));
        const Json::Value log = server.Log();
        std::vector<std::string> paths;
        for (auto i = static_cast<Json::ArrayIndex>(m_nHeldAt); i < log.size(); ++i)
            paths.push_back(log[i]["path"].asString());
        return paths;
    }

    // Two minutes of the panel's reads every 2 s of the test's clock; after each has run (and
    // what it led to), afterEach (what the pages do with the logins they heard of).
    template <class AfterEach>
    void TwoMinutesOfReads(FakeServer& server, AfterEach afterEach) {
        for (int step = 0; step < 60; ++step) {
            if (step != 0) AdvanceClock(std::chrono::seconds(2));
            const size_t nSent = server.Requests(kMtsPath).size();
            ASSERT_NO_FATAL_FAILURE(PanelRead());
            // The read and what it led to have run (a read posted while the same one runs
            // would go with it).
            ASSERT_TRUE(Pump([&] { return server.Requests(kMtsPath).size() > nSent && Idle(); }))
                << step;
            ASSERT_NO_FATAL_FAILURE(afterEach());
        }
    }
    // Two minutes against a server refusing every request of its sessions with code (see the
    // test below).
    void StormFor(int code) {
        FakeServer server({"--demo"});
        ASSERT_NO_FATAL_FAILURE(LogIn(server));
        InjectClock();
        server.RefuseSessions(code);
        ASSERT_NO_FATAL_FAILURE(TwoMinutesOfReads(server, [this] { ReloadOnLogins(); }));
        ASSERT_TRUE(Pump([&] { return Idle(); }));
        const size_t nLogins = server.Requests("/api/v1/system/login").size();
        const size_t nProbes = server.Requests("/api/v1/system/heartbeat").size();
        RecordProperty("logins_in_two_minutes_" + std::to_string(code), std::to_string(nLogins));
        RecordProperty("probes_in_two_minutes_" + std::to_string(code), std::to_string(nProbes));
        EXPECT_LE(nLogins, 5u) << "one login and one per 30 s of renewals at most";
        EXPECT_GE(nLogins, 2u) << "the renewal still tries";
        EXPECT_LE(nProbes, 4u);
        EXPECT_EQ(m_sys->IsLogin(), 1);

        server.RefuseSessions(0);
        ASSERT_NO_FATAL_FAILURE(ReloadOnLogins());
        const size_t nBefore = server.Log().size();
        m_ui.clear();
        m_nLoginsSeen = 0;
        ASSERT_NO_FATAL_FAILURE(PanelRead());
        ASSERT_TRUE(WaitUi(UI_REFRESH_DOV_LIST)) << "the panel's read answered";
        const Json::Value log = server.Log();
        Json::ArrayIndex nAhead = 0;
        const auto nFrom = static_cast<Json::ArrayIndex>(nBefore);
        while (nFrom + nAhead < log.size() && log[nFrom + nAhead]["path"].asString() != kMtsPath)
            ++nAhead;
        EXPECT_LE(nAhead, 1u) << "requests sent ahead of the panel's read";
        ASSERT_TRUE(Pump([&] { return Idle(); }));
    }

    std::atomic<int64_t> m_clockMs{0};
    size_t m_nLoginsSeen = 0;
    size_t m_nHeldAt = 0;
};

// A server that refuses every request of the sessions it hands out, the heartbeat included, with
// a code the console does not know or with the code of a lost session, while it takes every
// login. For two minutes the panel reads every 2 s and the address book reloads the directory on
// every login: the console logs in at most once per 30 s (and probes as often), so five logins in
// all; once the server is healthy, the panel's next read goes first (after at most the exchange
// in flight) and is answered.
TEST_F(RenewalTest, AServerRefusingEverySessionItHandsOutGetsNoLoginStorm) {
    for (const int code : {30001, URL_ERROR_NOT_LOGGED_IN}) {
        SCOPED_TRACE(code);
        m_ui.clear();
        m_clockMs = 0;
        ASSERT_NO_FATAL_FAILURE(StormFor(code));
        Close();
    }
}

// Logins that fail and succeed by turns while every request of a session is refused: the
// renewal's login fails, the settings page logs in again once the session's login pacing lets
// it (LoginDueInMs, as the page does after every failed login) and that login succeeds; the
// next refused read must not log in (nor probe) again before 30 s have passed. For two minutes:
// after the first login and the renewal's right after it, one login per 30 s, the page's and
// the renewal's together, and one probe.
TEST_F(RenewalTest, LoginsFailingAndSucceedingByTurnsAreSpacedLikeAnyOther) {
    for (const int code : {30001, URL_ERROR_NOT_LOGGED_IN}) {
        SCOPED_TRACE(code);
        m_ui.clear();
        m_clockMs = 0;
        FakeServer server({"--demo"});
        ASSERT_NO_FATAL_FAILURE(LogIn(server));
        InjectClock();
        server.RefuseSessions(code);
        const std::string failNext =
            R"({"path":"/api/v1/system/login","json":{"success":0,"error_code":20101}})";
        server.Script(failNext);
        // The settings page: after a failed login it logs in again when the session lets it;
        // the one after a success fails again.
        bool bWaiting = false;
        std::vector<int64_t> loginsAt;
        size_t nSeen = server.Requests("/api/v1/system/login").size();
        ASSERT_NO_FATAL_FAILURE(TwoMinutesOfReads(server, [&] {
            for (int round = 0; round < 2; ++round) {
                const std::vector<urltest::UiMsg> logins = Ui(UI_CLOUD_LOGIN_IND);
                for (; m_nLoginsSeen < logins.size(); ++m_nLoginsSeen) {
                    if (logins[m_nLoginsSeen].wParam == 0) {
                        bWaiting = true;
                    } else {
                        server.Script(failNext);
                    }
                }
                if (bWaiting && m_sys->LoginDueInMs() == 0) {
                    bWaiting = false;
                    ASSERT_EQ(m_sys->UserLogin(server.Addr(), "demo", "demo123"), 0);
                }
                ASSERT_TRUE(Pump([&] { return Idle(); }));
            }
            for (const size_t n = server.Requests("/api/v1/system/login").size(); nSeen < n;
                 ++nSeen) {
                loginsAt.push_back(m_clockMs);
            }
        }));
        const size_t nLogins = server.Requests("/api/v1/system/login").size();
        const size_t nProbes = server.Requests("/api/v1/system/heartbeat").size();
        RecordProperty("logins_by_turns_" + std::to_string(code), std::to_string(nLogins));
        EXPECT_LE(nLogins, 1u + 4) << "the first, then one login per 30 s";
        EXPECT_GE(nLogins, 4u) << "the renewal and the page still try";
        EXPECT_LE(nProbes, 5u);
        for (size_t i = 1; i < loginsAt.size(); ++i)
            EXPECT_GE(loginsAt[i] - loginsAt[i - 1], 30000) << "login " << i;
        Close();
    }
}

// The directory the address book loads again on a login waits for the panel's reads, and loaded
// again while it still waits it goes once: a row of logins leaves one load waiting.
TEST_F(RenewalTest, ADirectoryReloadWaitsBehindThePanelAndGoesOnceHoweverOftenAsked) {
    FakeServer server({"--demo"});
    ASSERT_NO_FATAL_FAILURE(LogIn(server));
    ASSERT_NO_FATAL_FAILURE(HoldTheThread(server));
    for (int i = 0; i < 3; ++i) ASSERT_EQ(m_addr->ReloadDirectory(), 0);
    ASSERT_NO_FATAL_FAILURE(PanelRead());
    const std::vector<std::string> paths = Release(server);
    ASSERT_FALSE(paths.empty());
    EXPECT_EQ(paths[0], kMtsPath) << "the panel's read first";
    EXPECT_EQ(std::count(paths.begin(), paths.end(), "/api/v1/nms/domains"), 1);
    EXPECT_EQ(std::count(paths.begin(), paths.end(), "/api/v1/vc/ulb"), 1);
}

// The rule for a code learnt as a refusal of a live session (10003 here: the first refusal with
// it probes, the session answers, the code is learnt): a later refusal with it probes only when it
// follows the refusal of another request with no answer between, 30 s after the last probe.
// Requests: U (the recorders), D (the domains), M1 and M0 (a mute to 1 and to 0: one path, other
// parameters); '!' refused with 10003, '.' answered; "+" the clock 30 s on; "L" the server
// restarted and the session had again by a login on a refusal of D; "A" a login asked for.
TEST_F(RenewalTest, ALearntCodeProbesOnlyForARowOfRefusals) {
    const struct {
        const char* name;
        std::vector<std::string> steps;
        size_t probes;
    } cases[] = {
        {"the learning refusal starts a row", {"U!", "+", "D!"}, 2},
        {"refusals of one request are no row", {"U!", "+", "U!", "+", "U!"}, 1},
        {"an answer ends the row", {"U!", "D.", "+", "M1!"}, 1},
        {"parameters tell requests apart", {"M1!", "+", "M0!"}, 2},
        {"a login again keeps what was learnt", {"U!", "L", "+", "U!"}, 1},
        {"a login asked for forgets it", {"U!", "A", "+", "U!"}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_ui.clear();
        FakeServer server({"--demo"});
        ASSERT_NO_FATAL_FAILURE(LogIn(server));
        InjectClock();
        size_t nProbes = 0;
        for (const std::string& step : c.steps) {
            if (step == "+") {
                AdvanceClock(std::chrono::seconds(30));
                continue;
            }
            if (step == "A") {
                ASSERT_EQ(m_sys->UserLogin(server.Addr(), "demo", "demo123"), 0);
                ASSERT_TRUE(Pump([&] { return Ui(UI_CLOUD_LOGIN_IND).size() >= 2; }));
                ASSERT_TRUE(Pump([&] { return Idle(); }));
                continue;
            }
            const bool bRestart = step == "L";
            if (bRestart) {
                // The restarted server's log begins anew.
                nProbes += server.Requests("/api/v1/system/heartbeat").size();
                server.Restart();
            }
            const std::string req = bRestart ? "D" : step.substr(0, step.size() - 1);
            const std::string path = req == "U" ? "/api/v1/vc/ulb"
                                     : req == "D"
                                         ? "/api/v1/nms/domains"
                                         : "/api/v1/vc/confs/demo-conf/mts/demo-conf-mt1/mute";
            if (step.back() == '!')
                server.Script(R"({"path":")" + path +
                              R"(","json":{"success":0,"error_code":10003}})");
            const size_t nSent = server.Requests(path).size();
            if (req == "U") {
                ASSERT_EQ(m_addr->GetUlb(), 0);
            } else if (req == "D") {
                ASSERT_EQ(m_addr->GetDoMains(), 0);
            } else {
                TUrlConfMtId mt = DemoConf();
                std::strncpy(mt.achMtId, "demo-conf-mt1", sizeof mt.achMtId - 1);
                ASSERT_EQ(m_conf->MtsMute(mt, req == "M1" ? 1 : 0), 0);
            }
            ASSERT_TRUE(Pump([&] { return server.Requests(path).size() > nSent && Idle(); }))
                << step;
        }
        EXPECT_EQ(nProbes + server.Requests("/api/v1/system/heartbeat").size(), c.probes);
        Close();
    }
}

// The monitor heartbeat keeps the panel's monitors alive on its timer: the operator's two
// commands go first, then it takes the timer lane's turn, ahead of the rows' re-reads.
TEST_F(RenewalTest, TheMonitorHeartbeatGoesInTheTimerLane) {
    FakeServer server({"--demo"});
    ASSERT_NO_FATAL_FAILURE(LogIn(server));
    ASSERT_NO_FATAL_FAILURE(HoldTheThread(server));
    TUrlConfMtId mt = DemoConf();
    std::strncpy(mt.achMtId, "demo-conf-mt1", sizeof mt.achMtId - 1);
    ASSERT_EQ(m_conf->MtsMute(mt, 1), 0);
    std::strncpy(mt.achMtId, "demo-conf-mt2", sizeof mt.achMtId - 1);
    ASSERT_EQ(m_conf->MtsMute(mt, 1), 0);
    ASSERT_EQ(m_conf->MonitorHeartBeat(DemoConf()), 0);
    const std::vector<std::string> paths = Release(server);
    std::string order;
    for (const std::string& p : paths) order += p + " ";
    const auto at = [&](const std::string& path) {
        return std::find(paths.begin(), paths.end(), path) - paths.begin();
    };
    const auto first = at("/api/v1/vc/confs/demo-conf/mts/demo-conf-mt1/mute");
    const auto beat = at("/api/v1/vc/confs/demo-conf/monitors_heartbeat");
    const auto second = at("/api/v1/vc/confs/demo-conf/mts/demo-conf-mt2/mute");
    ASSERT_LT(second, static_cast<std::ptrdiff_t>(paths.size())) << order;
    EXPECT_EQ(first, 0) << order;
    EXPECT_EQ(second, 1) << order;
    EXPECT_EQ(beat, 2) << "right after the two commands: " << order;
}

// A round's read refused while a press waits behind it: with the server's ordinary answer of a
// conference that runs no mix or composition (20702, 20602) no probe goes at all, and the press
// is the next exchange; with a code the console does not know the probe goes, but after the
// press.
TEST_F(RenewalTest, ARoundsReadRefusedKeepsNoPressWaitingForAProbe) {
    const std::string mute = "/api/v1/vc/confs/demo-conf/mts/demo-conf-mt1/mute";
    const struct {
        const char* path;
        bool bMix;  // the mix's read, else the composition's
        int code;
        std::vector<std::string> sent;
    } cases[] = {
        {kMixPath, true, 20702, {kMixPath, mute}},
        {kMxrsPath, false, 20602, {kMxrsPath, mute}},
        {kMixPath, true, 20999, {kMixPath, mute, "/api/v1/system/heartbeat"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        m_ui.clear();
        FakeServer server({"--demo"});
        ASSERT_NO_FATAL_FAILURE(LogIn(server));
        InjectClock();
        server.HoldPath(c.path, true);
        server.Script(std::string(R"({"path":")") + c.path +
                      R"(","json":{"success":0,"error_code":)" + std::to_string(c.code) + "}}");
        {
            CUrlPeriodicReads scope(m_conf);
            ASSERT_EQ(
                c.bMix ? m_conf->GetConfMixInfo(DemoConf()) : m_conf->GetConfMtMxrs(DemoConf()), 0);
        }
        ASSERT_TRUE(Pump([&] { return server.Requests(c.path).size() == 1; }));
        const size_t nFrom = server.Log().size() - 1;
        TUrlConfMtId mt = DemoConf();
        std::strncpy(mt.achMtId, "demo-conf-mt1", sizeof mt.achMtId - 1);
        ASSERT_EQ(m_conf->MtsMute(mt, 1), 0);
        server.HoldPath(c.path, false);
        ASSERT_TRUE(Pump([&] {
            return Idle() && server.Requests(mute).size() == 1 &&
                   server.Log().size() >= nFrom + c.sent.size();
        }));
        ASSERT_TRUE(Pump([&] { return Idle(); }));
        const Json::Value log = server.Log();
        std::vector<std::string> sent;
        for (auto i = static_cast<Json::ArrayIndex>(nFrom); i < log.size(); ++i)
            sent.push_back(log[i]["path"].asString());
        // What follows them is the rows' re-read of the answered press and what it asks for.
        ASSERT_GE(sent.size(), c.sent.size());
        EXPECT_EQ(std::vector<std::string>(sent.begin(), sent.begin() + c.sent.size()), c.sent);
        EXPECT_EQ(std::count(sent.begin(), sent.end(), "/api/v1/system/heartbeat"),
                  std::count(c.sent.begin(), c.sent.end(), "/api/v1/system/heartbeat"));
        EXPECT_TRUE(server.Requests("/api/v1/system/login").size() == 1) << "the operator's only";
        EXPECT_EQ(m_sys->IsLogin(), 1);
        Close();
    }
}

// A server that restarted with a code the console does not know: the page's read it refuses
// queues the probe behind the waiting press; the press, refused the same way, runs that probe
// itself, logs in again and goes through with the new session. The queued probe then sends
// nothing.
TEST_F(RenewalTest, APressRefusedWhileAProbeIsQueuedRunsItAndGoesThrough) {
    FakeServer server({"--demo"});
    ASSERT_NO_FATAL_FAILURE(LogIn(server));
    InjectClock();
    server.HoldPath(kMixPath, true);
    {
        CUrlPeriodicReads scope(m_conf);
        ASSERT_EQ(m_conf->GetConfMixInfo(DemoConf()), 0);
    }
    ASSERT_TRUE(Pump([&] { return server.Requests(kMixPath).size() == 1; }));
    const size_t nFrom = server.Log().size() - 1;
    server.ForgetSessions(10003);
    const std::string mute = "/api/v1/vc/confs/demo-conf/mts/demo-conf-mt1/mute";
    TUrlConfMtId mt = DemoConf();
    std::strncpy(mt.achMtId, "demo-conf-mt1", sizeof mt.achMtId - 1);
    ASSERT_EQ(m_conf->MtsMute(mt, 1), 0);
    server.HoldPath(kMixPath, false);
    ASSERT_TRUE(WaitUi(UI_CLOUD_LOGIN_IND, 2));
    ASSERT_TRUE(Pump([&] { return server.Requests(mute).size() == 2 && Idle(); }));
    const Json::Value log = server.Log();
    std::vector<std::string> sent;
    for (auto i = static_cast<Json::ArrayIndex>(nFrom); i < log.size(); ++i)
        sent.push_back(log[i]["path"].asString());
    const std::vector<std::string> renewed = {
        kMixPath, mute, "/api/v1/system/heartbeat", "/api/v1/system/token", "/api/v1/system/login",
        mute};
    ASSERT_GE(sent.size(), renewed.size());
    EXPECT_EQ(std::vector<std::string>(sent.begin(), sent.begin() + renewed.size()), renewed);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "/api/v1/system/heartbeat"), 1);
    EXPECT_EQ(Ui(UI_CLOUD_LOGIN_IND)[1].wParam, 1u);
    EXPECT_TRUE(Ui(UI_FRESH_CONF_MTS_NTY).empty() || Ui(UI_FRESH_CONF_MTS_NTY).back().lParam == 1)
        << "the mute done, no failure told";
}

// A server that restarted refuses the session before it with 10002: a press refused so logs in
// again at once, without a probe, and goes through with the new session.
TEST_F(RenewalTest, APressRefusedWith10002AfterARestartGoesThroughAtOnce) {
    FakeServer server({"--demo", "--session-error", "10002"});
    ASSERT_NO_FATAL_FAILURE(LogIn(server));
    InjectClock();
    server.Restart();
    const std::string mute = "/api/v1/vc/confs/demo-conf/mts/demo-conf-mt1/mute";
    TUrlConfMtId mt = DemoConf();
    std::strncpy(mt.achMtId, "demo-conf-mt1", sizeof mt.achMtId - 1);
    ASSERT_EQ(m_conf->MtsMute(mt, 1), 0);
    ASSERT_TRUE(Pump([&] { return server.Requests(mute).size() == 2 && Idle(); }));
    const Json::Value log = server.Log();
    std::vector<std::string> sent;
    for (const Json::Value& entry : log) sent.push_back(entry["path"].asString());
    const std::vector<std::string> renewed = {mute, "/api/v1/system/token", "/api/v1/system/login",
                                              mute};
    ASSERT_GE(sent.size(), renewed.size());
    EXPECT_EQ(std::vector<std::string>(sent.begin(), sent.begin() + 4), renewed);
    const std::vector<urltest::UiMsg> logins = Ui(UI_CLOUD_LOGIN_IND);
    ASSERT_EQ(logins.size(), 2u);
    EXPECT_EQ(logins[1].wParam, 1u) << "logged in again";
    EXPECT_EQ(m_sys->IsLogin(), 1);
}

// A press the new session does not cure, or refused again before another login is due, ends in
// its failure notice: the operator hears of each, and one login again is all that goes.
TEST_F(RenewalTest, APressRefusedForALostSessionSaysSo) {
    FakeServer server({"--demo"});
    ASSERT_NO_FATAL_FAILURE(LogIn(server));
    InjectClock();
    server.RefuseSessions(10002);
    const std::string mute = "/api/v1/vc/confs/demo-conf/mts/demo-conf-mt1/mute";
    TUrlConfMtId mt = DemoConf();
    std::strncpy(mt.achMtId, "demo-conf-mt1", sizeof mt.achMtId - 1);
    for (size_t n = 1; n <= 2; ++n) {
        ASSERT_EQ(m_conf->MtsMute(mt, 1), 0);
        ASSERT_TRUE(WaitUi(UI_FRESH_CONF_MTS_NTY, n)) << "press " << n;
        const urltest::UiMsg told = Ui(UI_FRESH_CONF_MTS_NTY)[n - 1];
        EXPECT_EQ(told.wParam, 1u) << "the mute's failure";
        EXPECT_EQ(told.lParam, 0) << "not done";
    }
    ASSERT_TRUE(Pump([&] { return Idle(); }));
    EXPECT_EQ(server.Requests(mute).size(), 3u) << "the first repeated once after the login";
    EXPECT_EQ(server.Requests("/api/v1/system/login").size(), 2u) << "one login again";
    EXPECT_TRUE(server.Requests("/api/v1/system/heartbeat").empty());
}

// The settings page's heartbeat is a timer's request: posted before two presses, it still goes
// after them.
TEST_F(RenewalTest, TheSessionHeartbeatWaitsBehindThePresses) {
    FakeServer server({"--demo"});
    ASSERT_NO_FATAL_FAILURE(LogIn(server));
    ASSERT_NO_FATAL_FAILURE(HoldTheThread(server));
    ASSERT_EQ(m_sys->Heartbeat(), 0);
    TUrlConfMtId mt = DemoConf();
    for (const char* id : {"demo-conf-mt1", "demo-conf-mt2"}) {
        std::strncpy(mt.achMtId, id, sizeof mt.achMtId - 1);
        ASSERT_EQ(m_conf->MtsMute(mt, 1), 0);
    }
    const std::vector<std::string> paths = Release(server);
    ASSERT_GE(paths.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(paths.begin(), paths.begin() + 3),
              (std::vector<std::string>{"/api/v1/vc/confs/demo-conf/mts/demo-conf-mt1/mute",
                                        "/api/v1/vc/confs/demo-conf/mts/demo-conf-mt2/mute",
                                        "/api/v1/system/heartbeat"}));
}

// The far-end camera's exchange is no queued request: it renews no session, whichever thread
// makes it, even "CurlLib"'s while a request runs there; the request running beside it renews
// with what it carries. Against a server refusing every request of its sessions as lost.
TEST_F(RenewalTest, TheFarEndCameraRenewsNoSessionWhicheverThreadMakesIt) {
    FakeServer server({"--demo"});
    ASSERT_NO_FATAL_FAILURE(LogIn(server));
    InjectClock();
    server.RefuseSessions(URL_ERROR_NOT_LOGGED_IN);
    auto* conf = static_cast<CUrlConfCtrl*>(m_conf);
    TUrlConfMtId mt = DemoConf();
    std::strncpy(mt.achMtId, "demo-conf-mt1", sizeof mt.achMtId - 1);
    // A request whose handler presses the camera on "CurlLib".
    std::atomic<int> nPressed{0};
    conf->RegisterHandler(ev_Url_GetConfMts, [&](CMessage*) {
        (void)conf->FeccCam(mt, 1, 1);
        ++nPressed;
    });
    ASSERT_EQ(m_conf->GetConfMts(DemoConf()), 0);
    ASSERT_TRUE(Pump([&] { return nPressed.load() == 1 && Idle(); }));
    EXPECT_EQ(m_conf->FeccCam(mt, 0, 1), 0);  // and on the test's thread
    conf->RegisterHandler(ev_Url_GetConfMts, &CUrlConfCtrl::OnUrlGetConfMts);
    const std::string camera = "/api/v1/vc/confs/demo-conf/mts/demo-conf-mt1/camera";
    EXPECT_EQ(server.Requests(camera).size(), 2u);
    EXPECT_EQ(server.Requests("/api/v1/system/login").size(), 1u) << "the operator's only";
    EXPECT_EQ(server.Requests("/api/v1/system/heartbeat").size(), 0u);
    // A queued read refused the same way renews the session.
    ASSERT_NO_FATAL_FAILURE(PanelRead());
    ASSERT_TRUE(
        Pump([&] { return server.Requests("/api/v1/system/login").size() == 2 && Idle(); }));
}

}  // namespace urlrenewal
