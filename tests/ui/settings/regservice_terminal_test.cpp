// The console's login to the conference management server end to end: the console as start-up
// builds it with the real session against the simulated room terminal (own process,
// 127.0.43.x) and the real server client against the fake conference server (own process). The
// terminal reports the fake as the room's server after the login; the server settings page logs
// the console in, keeps the session alive after 29 minutes of the virtual clock, retries a
// refused login, and gets its session back from a server that restarts, is down or answers late.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CurlInterface.h"
#include "app/WindowNames.h"
#include "app/ZelMsgManager.h"
#include "duilib/ControlUI.h"
#include "protocol/qvxeventids.h"
#include "protocol/uimsgid.h"
#include "serverclient/httptransport.h"
#include "serverclient/urlctrlif.h"
#include "serverclient/urlmsgdriver.h"
#include "tests/app/console_terminal_util.h"
#include "tests/serverclient/serverclient_test_util.h"
#include "ui/conference/ConfMsgDlgLogic.h"
#include "ui/settings/RegServiceLogic.h"
#include "uiframe/AppFrame.h"
#include "uiframe/AppWindow.h"
#include "uiframe/ControlFunctions.h"
#include "win32/clock.h"
#include "win32/pump.h"

namespace {

using drvtest::PumpUntil;

class RegServiceTerminalTest : public apptest::ConsoleTerminalTest {
protected:
    RegServiceTerminalTest() : ConsoleTerminalTest(std::chrono::seconds(90), false) {}

    void SetUp() override {
        ConsoleTerminalTest::SetUp();
        CCurlInterface::SetFacadeUI(&m_ui);
        CCurlInterface::GetInstance()->InitSession();
    }
    void TearDown() override {
        if (CUrlSysCtrlIF* sys = CCurlInterface::GetInstance()->GetSysCtrlIF()) sys->Logout();
        CCurlInterface::SetFacadeUI(nullptr);
        SetUrlTimeoutMs(URL_DEFAULT_TIMEOUT_MS);
        ConsoleTerminalTest::TearDown();
    }
    // The terminal reporting the fake as its server; the console logs in to the terminal.
    void LogIn(const std::string& ip, const urltest::FakeServer& server,
               const std::vector<std::string>& extra = {}) {
        std::vector<std::string> args{"--cloud-server", server.Addr()};
        args.insert(args.end(), extra.begin(), extra.end());
        ASSERT_NO_FATAL_FAILURE(StartRemembered(ip, args));
    }
    static bool ServerLoggedIn() {
        CUrlSysCtrlIF* sys = CCurlInterface::GetInstance()->GetSysCtrlIF();
        return sys != nullptr && sys->IsLogin() != 0;
    }
    static std::vector<std::wstring> LogTexts() {
        std::vector<std::wstring> out;
        if (CConfMsgDlgLogic* log = CConfMsgDlgLogic::GetInstance())
            for (const auto& m : log->GetMsgList()) out.push_back(m.first);
        return out;
    }
    static bool Logged(const std::wstring& text) {
        for (const std::wstring& t : LogTexts())
            if (t == text) return true;
        return false;
    }
};

TEST_F(RegServiceTerminalTest, TheReportedServerIsLoggedInAndKeptAlive) {
    urltest::FakeServer server;
    ASSERT_NO_FATAL_FAILURE(LogIn("127.0.43.1", server));
    ASSERT_TRUE(PumpUntil([] { return ServerLoggedIn(); }, zel_test::kDeadlineMs));
    ASSERT_TRUE(PumpUntil([] { return Logged(L"登录云服务器成功"); }, zel_test::kDeadlineMs));
    EXPECT_EQ(server.Requests("/api/v1/system/login").size(), 1u);
    CRegServiceLogic* page = CRegServiceLogic::GetInstance();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->IsCloudLogin());
    EXPECT_TRUE(PumpUntil([&] { return !server.Requests("/api5/ams/getAccountInfo").empty(); },
                          zel_test::kDeadlineMs));

    // 29 minutes on: one heartbeat.
    EXPECT_TRUE(server.Requests("/api/v1/system/heartbeat").empty());
    m_clock.Advance(kCloudHeartbeatMs - 1);
    PumpUntil([] { return false; }, 200);
    EXPECT_TRUE(server.Requests("/api/v1/system/heartbeat").empty());
    m_clock.Advance(1);
    EXPECT_TRUE(PumpUntil([&] { return server.Requests("/api/v1/system/heartbeat").size() == 1; },
                          zel_test::kDeadlineMs));
}

TEST_F(RegServiceTerminalTest, ARefusedLoginIsTriedFourTimesThenLogged) {
    urltest::FakeServer server({"--password", "other-password"});
    ASSERT_NO_FATAL_FAILURE(LogIn("127.0.43.2", server));
    ASSERT_TRUE(PumpUntil([] { return Logged(L"登录云服务器失败"); }, zel_test::kDeadlineMs));
    EXPECT_EQ(server.Requests("/api/v1/system/login").size(), 4u);
    EXPECT_FALSE(ServerLoggedIn());
    int failures = 0;
    for (const std::wstring& t : LogTexts()) failures += t == L"登录云服务器失败" ? 1 : 0;
    EXPECT_EQ(failures, 1);
}

// The server restarted under the logged-in console (and back with its directory): the next
// request logs in again and its list comes.
TEST_F(RegServiceTerminalTest, ARestartedServerIsLoggedInAgainByTheNextRequest) {
    urltest::FakeServer server;
    ASSERT_NO_FATAL_FAILURE(LogIn("127.0.43.3", server));
    ASSERT_TRUE(PumpUntil([] { return ServerLoggedIn(); }, zel_test::kDeadlineMs));
    server.Restart({"--demo"});
    CUrlAddrCtrlIF* addr = CCurlInterface::GetInstance()->GetAddrCtrlIF();
    ASSERT_NE(addr, nullptr);
    ASSERT_EQ(addr->GetDoMains(), 0);
    EXPECT_TRUE(
        PumpUntil([&] { return addr->GetDoMainList().size() == 2; }, zel_test::kDeadlineMs));
    EXPECT_EQ(server.Requests("/api/v1/system/login").size(), 1u);
    EXPECT_TRUE(ServerLoggedIn());
    EXPECT_TRUE(CRegServiceLogic::GetInstance()->IsCloudLogin());
}

// The server down when the terminal reports it and up 15 seconds later: after the four quick
// attempts, the slow retry logs the console in within its period.
TEST_F(RegServiceTerminalTest, AServerDownAtTheReportIsLoggedInWithinTheRetryPeriod) {
    urltest::FakeServer server;
    server.Stop();
    ASSERT_NO_FATAL_FAILURE(LogIn("127.0.43.4", server));
    ASSERT_TRUE(PumpUntil([] { return Logged(L"登录云服务器失败"); }, zel_test::kDeadlineMs));
    m_clock.Advance(15000);
    // Halfway through the period the page still waits for its slow retry: the server comes up
    // while no login is under way.
    ASSERT_TRUE(PumpUntil([] { return CRegServiceLogic::GetSlowRetryTimer() != 0; }));
    win32::PumpUntilIdle();
    server.Restart();
    EXPECT_FALSE(ServerLoggedIn());
    m_clock.Advance(kCloudSlowRetryMs - 15000);
    ASSERT_TRUE(PumpUntil([] { return ServerLoggedIn(); }, zel_test::kDeadlineMs));
    EXPECT_TRUE(PumpUntil([] { return Logged(L"登录云服务器成功"); }, zel_test::kDeadlineMs));
    EXPECT_TRUE(CRegServiceLogic::GetInstance()->IsCloudLogin());
    EXPECT_EQ(server.Requests("/api/v1/system/login").size(), 1u);
}

// Answers held past the time-outs at the login, then released: the same.
TEST_F(RegServiceTerminalTest, AServerTooSlowAtTheLoginIsLoggedInWithinTheRetryPeriod) {
    urltest::FakeServer server;
    SetUrlTimeoutMs(300);
    server.Hold(true);
    ASSERT_NO_FATAL_FAILURE(LogIn("127.0.43.5", server));
    ASSERT_TRUE(PumpUntil([] { return Logged(L"登录云服务器失败"); }, zel_test::kDeadlineMs));
    EXPECT_EQ(server.Requests("/api/v1/system/token").size(), 4u);
    server.Hold(false);
    EXPECT_FALSE(ServerLoggedIn());
    // The released server answers the retry; on a starved machine later than the short limit.
    SetUrlTimeoutMs(URL_DEFAULT_TIMEOUT_MS);
    m_clock.Advance(kCloudSlowRetryMs);
    ASSERT_TRUE(PumpUntil([] { return ServerLoggedIn(); }, zel_test::kDeadlineMs));
    EXPECT_TRUE(PumpUntil([] { return Logged(L"登录云服务器成功"); }, zel_test::kDeadlineMs));
    EXPECT_EQ(server.Requests("/api/v1/system/token").size(), 5u);
}

// A proxy answers the console's first login with an HTML 502 page (the server behind it not up
// yet): a failed login the page hears of, tried four times and logged, then every 30 s; once
// the server answers, one login has the session.
TEST_F(RegServiceTerminalTest, ALoginMetByABadGatewayPageAtTheStartIsRetriedUntilItSucceeds) {
    urltest::FakeServer server({"--bad-gateway", "/api/v1/system/login"});
    ASSERT_NO_FATAL_FAILURE(LogIn("127.0.43.6", server));
    ASSERT_TRUE(PumpUntil([] { return Logged(L"登录云服务器失败"); }, zel_test::kDeadlineMs));
    EXPECT_EQ(server.Requests("/api/v1/system/login").size(), 4u);
    EXPECT_FALSE(ServerLoggedIn());
    // Still behind the proxy at the next slow retry: one login more, and the wait again.
    m_clock.Advance(kCloudSlowRetryMs);
    ASSERT_TRUE(PumpUntil([&] { return server.Requests("/api/v1/system/login").size() == 5; },
                          zel_test::kDeadlineMs));
    ASSERT_TRUE(PumpUntil([] { return CRegServiceLogic::GetSlowRetryTimer() != 0; },
                          zel_test::kDeadlineMs));
    server.BadGateway("", false);
    EXPECT_FALSE(ServerLoggedIn());
    m_clock.Advance(kCloudSlowRetryMs);
    ASSERT_TRUE(PumpUntil([] { return ServerLoggedIn(); }, zel_test::kDeadlineMs));
    EXPECT_TRUE(PumpUntil([] { return Logged(L"登录云服务器成功"); }, zel_test::kDeadlineMs));
    EXPECT_TRUE(CRegServiceLogic::GetInstance()->IsCloudLogin());
    m_clock.Advance(kCloudSlowRetryMs);
    PumpUntil([] { return false; }, 200);
    EXPECT_EQ(server.Requests("/api/v1/system/login").size(), 6u) << "one login once answered";
}

// The server restarted behind a proxy that answers the login with an HTML 502 page for a while:
// the renewal's login fails and the page hears of it, so its retries run: the session's one
// login pacing spaces them (the renewal's login, then three more 30 s apart, then the slow
// retry); once the server answers, one login has the session again and the reads are served.
TEST_F(RegServiceTerminalTest, ARenewalMetByABadGatewayPageIsRetriedUntilItSucceeds) {
    urltest::FakeServer server;
    ASSERT_NO_FATAL_FAILURE(LogIn("127.0.43.7", server));
    ASSERT_TRUE(PumpUntil([] { return ServerLoggedIn(); }, zel_test::kDeadlineMs));
    ASSERT_TRUE(PumpUntil([] { return Logged(L"登录云服务器成功"); }, zel_test::kDeadlineMs));
    server.Restart({"--demo", "--bad-gateway", "/api/v1/system/login"});
    CUrlAddrCtrlIF* addr = CCurlInterface::GetInstance()->GetAddrCtrlIF();
    ASSERT_NE(addr, nullptr);
    ASSERT_EQ(addr->GetDoMains(), 0);
    for (size_t n = 1; n <= 3; ++n) {
        // A login again waits for the pacing: no second login at once.
        ASSERT_TRUE(PumpUntil([] { return CRegServiceLogic::GetDueLoginTimer() != 0; },
                              zel_test::kDeadlineMs))
            << n;
        EXPECT_EQ(server.Requests("/api/v1/system/login").size(), n);
        m_clock.Advance(kCloudSlowRetryMs);
        ASSERT_TRUE(
            PumpUntil([&] { return server.Requests("/api/v1/system/login").size() == n + 1; },
                      zel_test::kDeadlineMs))
            << n;
    }
    ASSERT_TRUE(PumpUntil([] { return Logged(L"登录云服务器失败"); }, zel_test::kDeadlineMs));
    EXPECT_EQ(server.Requests("/api/v1/system/login").size(), 4u);
    EXPECT_FALSE(ServerLoggedIn());
    EXPECT_FALSE(CRegServiceLogic::GetInstance()->IsCloudLogin());
    EXPECT_NE(CRegServiceLogic::GetSlowRetryTimer(), 0u);
    server.BadGateway("", false);
    m_clock.Advance(kCloudSlowRetryMs);
    ASSERT_TRUE(PumpUntil([] { return ServerLoggedIn(); }, zel_test::kDeadlineMs));
    EXPECT_TRUE(PumpUntil([] { return CRegServiceLogic::GetInstance()->IsCloudLogin(); },
                          zel_test::kDeadlineMs));
    ASSERT_EQ(addr->GetDoMains(), 0);
    EXPECT_TRUE(
        PumpUntil([&] { return addr->GetDoMainList().size() == 2; }, zel_test::kDeadlineMs));
    m_clock.Advance(kCloudSlowRetryMs);
    PumpUntil([] { return false; }, 200);
    EXPECT_EQ(server.Requests("/api/v1/system/login").size(), 5u) << "one login once answered";
}

// A server that refuses every session with the code of a lost one and then refuses the logins
// too: for two minutes of the virtual clock, with a read every 2 s, the renewal's login and the
// page's retries (quick and slow) together go at most once per 30 s.
TEST_F(RegServiceTerminalTest, ALostSessionGetsNoLoginOutsideTheSessionsSpacing) {
    urltest::FakeServer server;
    ASSERT_NO_FATAL_FAILURE(LogIn("127.0.43.8", server));
    ASSERT_TRUE(PumpUntil([] { return ServerLoggedIn(); }, zel_test::kDeadlineMs));
    ASSERT_TRUE(PumpUntil([] { return Logged(L"登录云服务器成功"); }, zel_test::kDeadlineMs));
    CUrlAddrCtrlIF* addr = CCurlInterface::GetInstance()->GetAddrCtrlIF();
    ASSERT_NE(addr, nullptr);
    server.Clear();
    server.RefuseSessions(URL_ERROR_NOT_LOGGED_IN);
    server.Script(R"({"path":"/api/v1/system/login","times":-1,)"
                  R"("json":{"success":0,"error_code":20101}})");
    std::vector<uint64_t> loginsAt;
    size_t nSeen = 0;
    for (int step = 0; step < 60; ++step) {
        if (step != 0) m_clock.Advance(2000);
        // A read; the page's timers that ran out have posted their logins: once "CurlLib" has
        // run all of it and the page has heard of every result, the logins are counted.
        ASSERT_EQ(addr->GetDoMains(), 0);
        ASSERT_TRUE(PumpUntil(
            [] {
                CUrlMsgHandler* handler = GetUrlMsgHandler();
                return handler->QueuedCount() == 0 && handler->Queue().RunningPresses() == 0 &&
                       win32::PumpUntilIdle() == 0;
            },
            zel_test::kDeadlineMs))
            << step;
        for (const size_t n = server.Requests("/api/v1/system/login").size(); nSeen < n; ++nSeen)
            loginsAt.push_back(win32::GetClock().NowMs());
    }
    RecordProperty("logins_in_two_minutes", std::to_string(loginsAt.size()));
    EXPECT_GE(loginsAt.size(), 4u) << "the renewal and the page still try";
    for (size_t i = 1; i < loginsAt.size(); ++i)
        EXPECT_GE(loginsAt[i] - loginsAt[i - 1], 30000u) << "login " << i;
    EXPECT_LE(server.Requests("/api/v1/system/heartbeat").size(), 1u);
}

}  // namespace
