// The renewal of the server session against servers that keep refusing it: no login storm, and
// the pages' reads go on once the server is healthy again.
#include "serverclient/urlsessionrenewal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <vector>

#include "serverclient/urlconfctrlif.h"
#include "serverclient/urlmsgdriver.h"
#include "tests/serverclient/serverclient_test_util.h"

namespace urlrenewal {

using urltest::FakeServer;

constexpr char kMtsPath[] = "/api/v1/vc/confs/demo-conf/mts";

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

    std::atomic<int64_t> m_clockMs{0};
    size_t m_nLoginsSeen = 0;
};

// A server that refuses every request of the sessions it hands out, the heartbeat included, with
// a code the console does not know, while it takes every login. For two minutes the panel reads
// every 2 s and the address book reloads the directory on every login: the console logs in at
// most once per 30 s (and probes as often), so five logins in all; once the server is healthy,
// the panel's next read goes first (after at most the exchange in flight) and is answered.
TEST_F(RenewalTest, AServerRefusingEverySessionItHandsOutGetsNoLoginStorm) {
    FakeServer server({"--demo"});
    ASSERT_NO_FATAL_FAILURE(LogIn(server));
    InjectClock();
    server.RefuseSessions(30001);
    for (int step = 0; step < 60; ++step) {
        if (step != 0) AdvanceClock(std::chrono::seconds(2));
        const size_t nSent = server.Requests(kMtsPath).size();
        ASSERT_NO_FATAL_FAILURE(PanelRead());
        // The read and what it led to have run (a read posted while the same one runs would go
        // with it).
        ASSERT_TRUE(Pump([&] { return server.Requests(kMtsPath).size() > nSent && Idle(); }))
            << step;
        ASSERT_NO_FATAL_FAILURE(ReloadOnLogins());
    }
    ASSERT_TRUE(Pump([&] { return Idle(); }));
    const size_t nLogins = server.Requests("/api/v1/system/login").size();
    const size_t nProbes = server.Requests("/api/v1/system/heartbeat").size();
    RecordProperty("logins_in_two_minutes", std::to_string(nLogins));
    RecordProperty("probes_in_two_minutes", std::to_string(nProbes));
    EXPECT_LE(nLogins, 5u) << "one login and one per 30 s of renewals at most";
    EXPECT_GE(nLogins, 2u) << "the renewal still tries";
    EXPECT_LE(nProbes, 4u);
    EXPECT_EQ(m_sys->IsLogin(), 1);

    server.RefuseSessions(0);
    ASSERT_NO_FATAL_FAILURE(ReloadOnLogins());
    const size_t nBefore = server.Log().size();
    m_ui.clear();
    ASSERT_NO_FATAL_FAILURE(PanelRead());
    ASSERT_TRUE(WaitUi(UI_REFRESH_DOV_LIST)) << "the panel's read answered";
    const Json::Value log = server.Log();
    Json::ArrayIndex nAhead = 0;
    const auto nFrom = static_cast<Json::ArrayIndex>(nBefore);
    while (nFrom + nAhead < log.size() && log[nFrom + nAhead]["path"].asString() != kMtsPath)
        ++nAhead;
    EXPECT_LE(nAhead, 1u) << "requests sent ahead of the panel's read";
}

// The directory the address book loads again on a login waits for the panel's reads, and loaded
// again while it still waits it goes once: a row of logins leaves one load waiting.
TEST_F(RenewalTest, ADirectoryReloadWaitsBehindThePanelAndGoesOnceHoweverOftenAsked) {
    FakeServer server({"--demo"});
    ASSERT_NO_FATAL_FAILURE(LogIn(server));
    constexpr char kAccountPath[] = "/api5/ams/getAccountInfo";
    // The account's answer is held: what follows waits behind it.
    server.HoldPath(kAccountPath, true);
    ASSERT_EQ(m_addr->GetAccountInfo("demo"), 0);
    ASSERT_TRUE(Pump([&] { return server.Requests(kAccountPath).size() == 1; }));
    const size_t nBefore = server.Log().size();
    for (int i = 0; i < 3; ++i) ASSERT_EQ(m_addr->ReloadDirectory(), 0);
    ASSERT_NO_FATAL_FAILURE(PanelRead());
    server.HoldPath(kAccountPath, false);
    ASSERT_TRUE(Pump([&] { return Idle(); }));
    const Json::Value log = server.Log();
    std::vector<std::string> paths;
    for (auto i = static_cast<Json::ArrayIndex>(nBefore); i < log.size(); ++i)
        paths.push_back(log[i]["path"].asString());
    ASSERT_FALSE(paths.empty());
    EXPECT_EQ(paths[0], kMtsPath) << "the panel's read first";
    EXPECT_EQ(std::count(paths.begin(), paths.end(), "/api/v1/nms/domains"), 1);
    EXPECT_EQ(std::count(paths.begin(), paths.end(), "/api/v1/vc/ulb"), 1);
}

}  // namespace urlrenewal
