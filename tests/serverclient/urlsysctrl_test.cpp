// Login, heartbeat and logout against the fake server, each request checked from its log.
#include "serverclient/urlsysctrl.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "serverclient/urlsessionrenewal.h"
#include "tests/serverclient/serverclient_test_util.h"

namespace {

using urltest::FakeServer;

class LoginTest : public urltest::SessionTest {
protected:
    void Login(FakeServer& server, const std::string& user, const std::string& password) {
        ASSERT_EQ(m_sys->UserLogin(server.Addr(), user, password), 0);
    }
    // The (wParam, lParam) of the n-th UI_CLOUD_LOGIN_IND, waiting for it.
    std::pair<int, int> LoginInd(size_t n = 1) {
        if (!WaitUi(UI_CLOUD_LOGIN_IND, n)) {
            ADD_FAILURE() << "no UI_CLOUD_LOGIN_IND " << n;
            return {-1, -1};
        }
        const urltest::UiMsg m = Ui(UI_CLOUD_LOGIN_IND)[n - 1];
        return {static_cast<int>(m.wParam), static_cast<int>(m.lParam)};
    }
    // The session opened and logged in as demo, the UI told of the login.
    void LogIn(FakeServer& server) {
        Open();
        Login(server, "demo", "demo123");
        ASSERT_EQ(LoginInd(), std::make_pair(1, 0));
    }
    // The (wParam, lParam) of a login as demo to a server that first takes the script.
    std::pair<int, int> ScriptedLoginInd(FakeServer& server, const std::string& script) {
        server.Script(script);
        Open();
        if (!HasFatalFailure()) Login(server, "demo", "demo123");
        return HasFatalFailure() ? std::make_pair(-1, -1) : LoginInd();
    }
    // Logs in and restarts the server, which then knows none of the console's sessions; with
    // refuseLogins it refuses every login from then on (20101).
    void RestartAfterALogin(FakeServer& server, bool refuseLogins = false) {
        ASSERT_NO_FATAL_FAILURE(LogIn(server));
        server.Restart();
        if (refuseLogins)
            server.Script(R"({"path":"/api/v1/system/login","json":{"success":0,"error_code":20101},
                              "times":-1})");
    }
    // Logs in, restarts the server and reads the domains: the refused read logs in again and
    // is repeated, and the domains arrive.
    void RestartUnderALogin(FakeServer& server) {
        ASSERT_NO_FATAL_FAILURE(RestartAfterALogin(server));
        ASSERT_EQ(m_addr->GetDoMains(), 0);
        ASSERT_TRUE(WaitUi(UI_CLOUD_REFRESH_ONLINE_ADDR_NTY));
        EXPECT_EQ(m_addr->GetDoMainList().size(), 2u);
        EXPECT_EQ(LoginInd(2), std::make_pair(1, 0));
    }
    // The renewal's probes spaced by the test's clock (advanced by hand).
    void InjectClock() {
        ASSERT_NE(m_session, nullptr);
        m_session->Renewal()->SetClock([this] {
            ++m_clockReads;
            return CUrlSessionRenewal::Clock::time_point(std::chrono::milliseconds(m_clockMs));
        });
    }
    void AdvanceClock(std::chrono::milliseconds ms) { m_clockMs += ms.count(); }
    // Reads the recorders (even n) or the domains (odd n) and waits until the read has reached
    // the server, whose log then holds that path count times: the reads run one at a time, so
    // the one before it has been judged whole. A different request each time, none folded.
    void ReadAndWait(FakeServer& server, int n, size_t count) {
        const bool bUlb = n % 2 == 0;
        ASSERT_EQ(bUlb ? m_addr->GetUlb() : m_addr->GetDoMains(), 0);
        const std::string path = bUlb ? "/api/v1/vc/ulb" : "/api/v1/nms/domains";
        ASSERT_TRUE(Pump([&] { return server.Requests(path).size() >= count; })) << path;
    }

    std::atomic<int64_t> m_clockMs{0};
    // How often the renewal read the clock: once for each refusal with a code it learnt or
    // probes for, when it judges it.
    std::atomic<int> m_clockReads{0};
};

TEST_F(LoginTest, LoginThenHeartbeatCarryTokenAndCookie) {
    FakeServer server;
    Open();
    EXPECT_EQ(m_sys->IsLogin(), 0) << "before any login";
    Login(server, "demo", "demo123");
    EXPECT_EQ(LoginInd(), std::make_pair(1, 0));
    EXPECT_EQ(m_sys->IsLogin(), 1);
    auto token = server.Requests("/api/v1/system/token");
    ASSERT_EQ(token.size(), 1u);
    EXPECT_EQ(token[0]["body"].asString(),
              "oauth_consumer_key=Rm4xQpL9wZeT&oauth_consumer_secret=hJ2nVbK7sYdM");
    EXPECT_FALSE(FakeServer::HasHeader(token[0], "Cookie"));
    auto login = server.Requests("/api/v1/system/login");
    ASSERT_EQ(login.size(), 1u);
    const std::string strToken = login[0]["params"]["account_token"].asString();
    EXPECT_EQ(strToken.size(), 32u);
    EXPECT_EQ(login[0]["body"].asString(),
              "account_token=" + strToken + "&username=demo&password=demo123");
    const std::string strCookie = CUserData50::GetInstance()->GetCookie();
    EXPECT_EQ(strCookie.rfind("SSO_COOKIE_KEY=", 0), 0u);
    EXPECT_EQ(strCookie.back(), ';');

    ASSERT_EQ(m_sys->Heartbeat(), 0);
    ASSERT_TRUE(Pump([&] { return server.Requests("/api/v1/system/heartbeat").size() == 1; }));
    auto beat = server.Requests("/api/v1/system/heartbeat")[0];
    EXPECT_EQ(beat["body"].asString(), "account_token=" + strToken);
    EXPECT_EQ(FakeServer::Header(beat, "Cookie"), strCookie);
    Pump([] { return false; }, 200);
    EXPECT_EQ(Ui(UI_CLOUD_LOGIN_IND).size(), 1u) << "a normal heartbeat says nothing";
    EXPECT_EQ(m_sys->IsLogin(), 1);
}

TEST_F(LoginTest, CredentialsAreFormEncoded) {
    FakeServer server({"--user", "a&b=c+d%e f", "--password", "p&=+%x y"});
    Open();
    Login(server, "a&b=c+d%e f", "p&=+%x y");
    EXPECT_EQ(LoginInd(), std::make_pair(1, 0));
    const std::string body = server.Requests("/api/v1/system/login")[0]["body"].asString();
    EXPECT_NE(body.find("&username=a%26b%3Dc%2Bd%25e+f&password=p%26%3D%2B%25x+y"),
              std::string::npos);
}

TEST_F(LoginTest, RefusedLoginReportsTheServersCode) {
    FakeServer server;
    Open();
    Login(server, "demo", "wrong");
    EXPECT_EQ(LoginInd(), std::make_pair(0, 20101));
    EXPECT_EQ(m_sys->IsLogin(), 0);
}

TEST_F(LoginTest, TokenExchangeFailureEndsTheLogin) {
    FakeServer server;
    EXPECT_EQ(ScriptedLoginInd(server, R"({"path":"/api/v1/system/token","mode":"close"})"),
              std::make_pair(0, 0));
    EXPECT_TRUE(server.Requests("/api/v1/system/login").empty());
}

TEST_F(LoginTest, TokenReplyWithoutTokenStillSendsTheLogin) {
    FakeServer server;
    EXPECT_EQ(ScriptedLoginInd(server, R"({"path":"/api/v1/system/token","json":{"success":1}})"),
              std::make_pair(0, 10102));
    auto login = server.Requests("/api/v1/system/login");
    ASSERT_EQ(login.size(), 1u);
    EXPECT_EQ(login[0]["body"].asString().rfind("account_token=&username=demo", 0), 0u);
}

TEST_F(LoginTest, LoginReplyInPiecesIsJudgedWhole) {
    FakeServer server;
    EXPECT_EQ(
        ScriptedLoginInd(
            server,
            R"({"path":"/api/v1/system/login","mode":"pieces","pieces":3,"body":"{\"success\": 1, \"error_code\": 0}","headers":[["Set-Cookie","SSO_COOKIE_KEY=piece; Path=/"]]})"),
        std::make_pair(1, 0));
    EXPECT_EQ(CUserData50::GetInstance()->GetCookie(), "SSO_COOKIE_KEY=piece;");
}

TEST_F(LoginTest, CookieTextInTheBodyIsNotTaken) {
    FakeServer server;
    EXPECT_EQ(
        ScriptedLoginInd(
            server,
            R"({"path":"/api/v1/system/login","body":"{\"success\":1,\"x\":\"SSO_COOKIE_KEY=evil;\"}"})"),
        std::make_pair(1, 0));
    EXPECT_EQ(CUserData50::GetInstance()->GetCookie(), "");
}

// A server restarted under a logged-in console knows none of its sessions: the first request
// refused logs the console in again and is repeated with the new token and cookie; the UI
// hears of the new login as of a first one.
TEST_F(LoginTest, ARestartedServerIsLoggedInAgainByTheRefusedRequest) {
    FakeServer server({"--demo"});
    ASSERT_NO_FATAL_FAILURE(RestartUnderALogin(server));
    EXPECT_EQ(m_sys->IsLogin(), 1);
    auto login = server.Requests("/api/v1/system/login");
    ASSERT_EQ(login.size(), 1u);
    auto domains = server.Requests("/api/v1/nms/domains");
    ASSERT_EQ(domains.size(), 2u) << "the refused request and its repetition";
    const std::string strToken = login[0]["params"]["account_token"].asString();
    EXPECT_NE(domains[0]["params"]["account_token"].asString(), strToken);
    EXPECT_EQ(domains[1]["params"]["account_token"].asString(), strToken);
    EXPECT_EQ(FakeServer::Header(domains[1], "Cookie"), CUserData50::GetInstance()->GetCookie());
    // The heartbeat is renewed the same way: no failure reaches the UI.
    server.Restart();
    ASSERT_EQ(m_sys->Heartbeat(), 0);
    ASSERT_TRUE(WaitUi(UI_CLOUD_LOGIN_IND, 3));
    EXPECT_EQ(LoginInd(3), std::make_pair(1, 0));
    ASSERT_TRUE(Pump([&] { return server.Requests("/api/v1/system/heartbeat").size() == 2; }));
    Pump([] { return false; }, 200);
    EXPECT_EQ(Ui(UI_CLOUD_LOGIN_IND).size(), 3u);
    EXPECT_EQ(m_sys->IsLogin(), 1);
}

// A new login that fails is not tried again by the next refused request (no login storm);
// a login asked for anew is renewed again, but not before the spacing of the renewal's logins
// lets it: the operator's login cures nothing by itself.
TEST_F(LoginTest, AFailedRenewalIsNotRepeatedUntilALoginIsAsked) {
    FakeServer server({"--demo"});
    ASSERT_NO_FATAL_FAILURE(RestartAfterALogin(server, true));
    ASSERT_NO_FATAL_FAILURE(InjectClock());
    ASSERT_EQ(m_addr->GetUlb(), 0);
    EXPECT_EQ(LoginInd(2), std::make_pair(0, 20101));
    ASSERT_EQ(m_addr->GetUlb(), 0);
    ASSERT_TRUE(Pump([&] { return server.Requests("/api/v1/vc/ulb").size() == 2; }));
    Pump([] { return false; }, 200);
    EXPECT_EQ(server.Requests("/api/v1/system/login").size(), 1u);
    EXPECT_TRUE(m_addr->GetUlbList().empty());
    // The operator's (or the page's) login clears the way: it runs, and the renewals after it
    // once 30 s have passed since the failed one.
    server.Script(R"({"clear":true})");
    Login(server, "demo", "demo123");
    EXPECT_EQ(LoginInd(3), std::make_pair(1, 0));
    server.Restart();
    ASSERT_EQ(m_addr->GetUlb(), 0);
    ASSERT_TRUE(Pump([&] { return server.Requests("/api/v1/vc/ulb").size() == 1; }));
    Pump([] { return false; }, 200);
    EXPECT_TRUE(server.Requests("/api/v1/system/login").empty()) << "within 30 s of the failed";
    AdvanceClock(std::chrono::seconds(30));
    ASSERT_EQ(m_addr->GetUlb(), 0);
    ASSERT_TRUE(WaitUi(UI_CLOUD_LOGIN_IND, 4));
    EXPECT_EQ(LoginInd(4), std::make_pair(1, 0));
    ASSERT_TRUE(Pump([&] { return m_addr->GetUlbList().size() == 1; }));
}

// A restarted server that names a lost session with a code of its own: the refused request
// probes the session, finds it refused too, logs in once and is repeated; later requests go
// with the new session. 10002, what a restarted server refuses the sessions before it with,
// says the session is gone: the login again goes at once, without a probe.
TEST_F(LoginTest, ARestartedServerIsLoggedInAgainWhateverCodeItRefusesWith) {
    for (const auto& [code, nProbes] : {std::pair{"10002", 0u}, std::pair{"10003", 1u}}) {
        SCOPED_TRACE(code);
        m_ui.clear();
        FakeServer server({"--demo", "--session-error", code});
        ASSERT_NO_FATAL_FAILURE(RestartUnderALogin(server));
        ASSERT_EQ(m_addr->GetUlb(), 0);
        ASSERT_TRUE(Pump([&] { return server.Requests("/api/v1/vc/ulb").size() == 1; }));
        EXPECT_EQ(server.Requests("/api/v1/system/login").size(), 1u);
        EXPECT_EQ(server.Requests("/api/v1/system/heartbeat").size(), nProbes);
        EXPECT_EQ(server.Requests("/api/v1/nms/domains").size(), 2u);
        EXPECT_EQ(m_sys->IsLogin(), 1);
        Close();
    }
}

// A login refused after such a restart is not tried again by the requests that follow.
TEST_F(LoginTest, AnUnknownCodesFailedRenewalIsNotRepeated) {
    FakeServer server({"--demo", "--session-error", "10003"});
    ASSERT_NO_FATAL_FAILURE(RestartAfterALogin(server, true));
    for (int i = 0; i < 5; ++i) ASSERT_EQ(m_addr->GetUlb(), 0);
    ASSERT_TRUE(Pump([&] { return server.Requests("/api/v1/vc/ulb").size() == 5; }));
    EXPECT_EQ(LoginInd(2), std::make_pair(0, 20101));
    Pump([] { return false; }, 200);
    EXPECT_EQ(server.Requests("/api/v1/system/login").size(), 1u);
    EXPECT_EQ(server.Requests("/api/v1/system/heartbeat").size(), 1u);
}

// Business refusals log nobody in: ending another user's conference (51103) at once; a code
// the client does not know after one probe of the session, which finds it alive, and never
// again for that code.
TEST_F(LoginTest, ABusinessRefusalTriggersNoLogin) {
    FakeServer server({"--demo"});
    ASSERT_NO_FATAL_FAILURE(LogIn(server));
    server.Clear();
    server.Script(R"({"path":"/api/v1/mc/confs/c9","json":{"success":0,"error_code":51103}})");
    TUrlConfMtId conf{};
    std::strncpy(conf.achConfId, "c9", sizeof conf.achConfId - 1);
    ASSERT_EQ(m_conf->EndConf(&conf), 0);
    ASSERT_TRUE(WaitUi(UI_END_CONF_NTY));
    EXPECT_EQ(Ui(UI_END_CONF_NTY)[0].wParam, 51103u);
    server.Script(R"({"path":"/api/v1/vc/ulb","json":{"success":0,"error_code":20999},"times":2})");
    ASSERT_EQ(m_addr->GetUlb(), 0);
    ASSERT_EQ(m_addr->GetUlb(), 0);
    ASSERT_TRUE(Pump([&] { return server.Requests("/api/v1/vc/ulb").size() == 2; }));
    Pump([] { return false; }, 200);
    EXPECT_TRUE(server.Requests("/api/v1/system/login").empty());
    EXPECT_EQ(server.Requests("/api/v1/system/heartbeat").size(), 1u) << "one probe for 20999";
    EXPECT_EQ(Ui(UI_CLOUD_LOGIN_IND).size(), 1u);
    EXPECT_EQ(m_sys->IsLogin(), 1);
}

// A code learnt as a business refusal of a live session does not keep a dead one from being
// renewed: a read refused once with 10003 while the session lives is probed and 10003 learnt;
// the server then restarts and refuses everything of the old session with 10003. Refusals of
// different reads in a row probe again, at most once per 30 s, and the session is had again
// with one login; no login follows.
TEST_F(LoginTest, ALearntCodeStillRenewsASessionThatRefusalsKeepRefusing) {
    FakeServer server({"--demo", "--session-error", "10003"});
    ASSERT_NO_FATAL_FAILURE(LogIn(server));
    ASSERT_NO_FATAL_FAILURE(InjectClock());
    server.Script(R"({"path":"/api/v1/vc/ulb","json":{"success":0,"error_code":10003}})");
    ASSERT_NO_FATAL_FAILURE(ReadAndWait(server, 0, 1));
    ASSERT_NO_FATAL_FAILURE(ReadAndWait(server, 1, 1));  // answered: the row ends
    ASSERT_TRUE(WaitUi(UI_CLOUD_REFRESH_ONLINE_ADDR_NTY));
    EXPECT_EQ(server.Requests("/api/v1/system/heartbeat").size(), 1u) << "the probe that learnt";
    EXPECT_EQ(server.Requests("/api/v1/system/login").size(), 1u);
    EXPECT_EQ(m_clockReads, 1);

    server.Restart();
    // Refusals of different reads in a row within 30 s of the last probe: no probe yet.
    const size_t within[] = {1, 1, 2, 2};  // the count of each read's path once it is sent
    for (int n = 0; n < 4; ++n) ASSERT_NO_FATAL_FAILURE(ReadAndWait(server, n, within[n]));
    ASSERT_TRUE(Pump([&] { return m_clockReads == 5; })) << "every refusal judged";
    EXPECT_TRUE(server.Requests("/api/v1/system/heartbeat").empty());
    EXPECT_TRUE(server.Requests("/api/v1/system/login").empty());
    EXPECT_EQ(m_sys->IsLogin(), 1);
    // 30 s on, the next refusal in the row probes, finds the session lost and logs in; the
    // refused read is repeated.
    AdvanceClock(std::chrono::seconds(30));
    ASSERT_NO_FATAL_FAILURE(ReadAndWait(server, 4, 4));
    EXPECT_EQ(LoginInd(2), std::make_pair(1, 0));
    ASSERT_TRUE(Pump([&] { return m_addr->GetUlbList().size() == 1; }));
    // The new session serves what follows: no probe and no login more, however long.
    const size_t after[] = {3, 5, 4, 6, 5};
    for (int n = 5; n < 10; ++n) {
        AdvanceClock(std::chrono::seconds(30));
        ASSERT_NO_FATAL_FAILURE(ReadAndWait(server, n, after[n - 5]));
    }
    EXPECT_EQ(server.Requests("/api/v1/system/heartbeat").size(), 1u) << "the one probe";
    EXPECT_EQ(server.Requests("/api/v1/system/login").size(), 1u);
    EXPECT_EQ(Ui(UI_CLOUD_LOGIN_IND).size(), 2u);
    EXPECT_EQ(m_sys->IsLogin(), 1);
}

// The business refusals are never the session's: refused reads and monitor heartbeats in a row,
// however long they go on, send neither a probe nor a login.
TEST_F(LoginTest, BusinessRefusalsInARowProbeNothing) {
    for (const char* code : {"51103", "20432", "20434"}) {
        SCOPED_TRACE(code);
        m_ui.clear();
        FakeServer server({"--demo"});
        ASSERT_NO_FATAL_FAILURE(LogIn(server));
        ASSERT_NO_FATAL_FAILURE(InjectClock());
        const std::string refusal =
            std::string(R"(,"json":{"success":0,"error_code":)") + code + R"(},"times":-1})";
        for (const char* path :
             {"/api/v1/vc/ulb", "/api/v1/nms/domains", "/api/v1/vc/confs/c9/monitors_heartbeat"})
            server.Script(std::string(R"({"path":")") + path + '"' + refusal);
        TUrlConfMtId conf{};
        std::strncpy(conf.achConfId, "c9", sizeof conf.achConfId - 1);
        for (int n = 0; n < 6; ++n) {
            ASSERT_NO_FATAL_FAILURE(ReadAndWait(server, n, n / 2 + 1));
            ASSERT_EQ(m_conf->MonitorHeartBeat(conf), 0);
            ASSERT_TRUE(Pump([&] {
                return server.Requests("/api/v1/vc/confs/c9/monitors_heartbeat").size() ==
                       static_cast<size_t>(n + 1);
            }));
            AdvanceClock(std::chrono::seconds(30));
        }
        ASSERT_NO_FATAL_FAILURE(ReadAndWait(server, 6, 4));
        EXPECT_TRUE(server.Requests("/api/v1/system/heartbeat").empty());
        EXPECT_EQ(server.Requests("/api/v1/system/login").size(), 1u) << "the first login only";
        EXPECT_EQ(Ui(UI_CLOUD_LOGIN_IND).size(), 1u);
        EXPECT_EQ(m_sys->IsLogin(), 1);
        Close();
    }
}

// A login answered by anything but the expected JSON is a failed login the UI hears of: a
// proxy's HTML error page, an HTTP error status without a body, an empty or a cut body, JSON
// without "success".
TEST_F(LoginTest, ALoginAnsweredByAnythingButItsJsonFails) {
    const std::vector<std::string> answers = {
        "bad gateway",
        R"({"path":"/api/v1/system/login","status":503,"body":""})",
        R"({"path":"/api/v1/system/login","body":""})",
        R"({"path":"/api/v1/system/login","body":"{\"success\":1,\"error_co"})",
        R"({"path":"/api/v1/system/login","json":{"result":"ok"}})",
    };
    for (const std::string& answer : answers) {
        SCOPED_TRACE(answer);
        m_ui.clear();
        FakeServer server;
        if (answer == "bad gateway") {
            server.BadGateway("/api/v1/system/login", true);
            Open();
            ASSERT_NO_FATAL_FAILURE(Login(server, "demo", "demo123"));
            EXPECT_EQ(LoginInd(), std::make_pair(0, 0));
        } else {
            EXPECT_EQ(ScriptedLoginInd(server, answer), std::make_pair(0, 0));
        }
        EXPECT_EQ(m_sys->IsLogin(), 0);
        EXPECT_EQ(server.Requests("/api/v1/system/login").size(), 1u);
        Close();
    }
}

TEST(CookieRuleTest, CookieFromHeaderLine) {
    const std::string longValue(300, 'v');
    const struct {
        std::string line;
        std::string cookie;
    } cases[] = {
        {"Set-Cookie: SSO_COOKIE_KEY=abc; Path=/; HttpOnly\r\n", "SSO_COOKIE_KEY=abc;"},
        {"Set-Cookie: SSO_COOKIE_KEY=abc\r\n", "SSO_COOKIE_KEY=abc"},
        {"Set-Cookie: SSO_COOKIE_KEY=abc\n", "SSO_COOKIE_KEY=abc"},
        {"Set-Cookie: other=1\r\n", ""},
        {"Set-Cookie: SSO_COOKIE_KEY=" + longValue + "\r\n",
         ("SSO_COOKIE_KEY=" + longValue).substr(0, 255)},
    };
    for (const auto& c : cases) EXPECT_EQ(CookieFromHeaderLine(c.line), c.cookie) << c.line;
}

TEST_F(LoginTest, HeartbeatOutcomes) {
    FakeServer server;
    ASSERT_NO_FATAL_FAILURE(LogIn(server));
    // Unreachable: nothing changes and nothing is said.
    server.Script(R"({"path":"/api/v1/system/heartbeat","mode":"close"})");
    ASSERT_EQ(m_sys->Heartbeat(), 0);
    ASSERT_TRUE(Pump([&] { return server.Requests("/api/v1/system/heartbeat").size() == 1; }));
    // Refused: logged out with the code.
    server.Script(R"({"path":"/api/v1/system/heartbeat","json":{"success":0,"error_code":777}})");
    ASSERT_EQ(m_sys->Heartbeat(), 0);
    EXPECT_EQ(LoginInd(2), std::make_pair(0, 777));
    EXPECT_EQ(m_sys->IsLogin(), 0);
    EXPECT_EQ(CUserData50::GetInstance()->GetServerAddr(), "");
}

TEST_F(LoginTest, UnreadableHeartbeatLogsOutAndWipesTheSecrets) {
    FakeServer server;
    ASSERT_NO_FATAL_FAILURE(LogIn(server));
    server.Script(R"({"path":"/api/v1/system/heartbeat","body":"<html>gateway</html>"})");
    ASSERT_EQ(m_sys->Heartbeat(), 0);
    EXPECT_EQ(LoginInd(2), std::make_pair(0, 0));
    CUserData50* data = CUserData50::GetInstance();
    EXPECT_EQ(m_sys->IsLogin(), 0);
    EXPECT_EQ(data->GetServerAddr(), "");
    EXPECT_EQ(data->GetPassword(), "");
    EXPECT_EQ(data->GetAccountToken(), "");
    EXPECT_EQ(data->GetCookie(), "");
}

TEST_F(LoginTest, TwoLoginsEachReadTheCredentialsHeldWhenTheyRun) {
    FakeServer server({"--user", "second", "--password", "pw2"});
    // The first token answer comes late, so the second call stores its credentials first.
    server.Script(
        R"({"path":"/api/v1/system/token","delay":0.4,"json":{"success":1,"account_token":"late"}})");
    Open();
    Login(server, "first", "pw1");
    Login(server, "second", "pw2");
    EXPECT_TRUE(WaitUi(UI_CLOUD_LOGIN_IND, 2));
    auto logins = server.Requests("/api/v1/system/login");
    ASSERT_EQ(logins.size(), 2u);
    for (const Json::Value& l : logins) EXPECT_EQ(l["params"]["username"].asString(), "second");
    EXPECT_EQ(LoginInd(2), std::make_pair(1, 0));
}

TEST_F(LoginTest, ConsumerValuesComeFromTheirSetting) {
    FakeServer server({"--consumer-key", "Key0123", "--consumer-secret", "Sec&ret"});
    SetUrlConsumerSource([](TUrlConsumer& out) {
        out.strKey = "Key0123";
        out.strSecret = "Sec&ret";
        return true;
    });
    Open();
    Login(server, "demo", "demo123");
    EXPECT_EQ(LoginInd(), std::make_pair(1, 0));
    EXPECT_EQ(server.Requests("/api/v1/system/token")[0]["body"].asString(),
              "oauth_consumer_key=Key0123&oauth_consumer_secret=Sec%26ret");
    SetUrlConsumerSource(nullptr);
}

// While the console holds no session (its own login refused), a refused read is left refused:
// it logs in on its own neither the page's way (a login result the settings page would count as
// one of its attempts) nor at all, and the heartbeat likewise.
TEST_F(LoginTest, ARefusedRequestWithoutASessionLogsInNoMore) {
    FakeServer server({"--demo"});
    Open();
    Login(server, "demo", "wrong-password");
    ASSERT_EQ(LoginInd(), std::make_pair(0, 20101));
    ASSERT_EQ(m_addr->GetUlb(), 0);
    // The requests run one after another: once the next has arrived, the refused read's outcome
    // is known.
    ASSERT_EQ(m_addr->GetDoMains(), 0);
    ASSERT_TRUE(Pump([&] { return server.Requests("/api/v1/nms/domains").size() == 1; }));
    // The heartbeat refused ends the login (its own rule) and logs in no more either.
    ASSERT_EQ(m_sys->Heartbeat(), 0);
    EXPECT_EQ(LoginInd(2), std::make_pair(0, 10102));
    EXPECT_EQ(server.Requests("/api/v1/vc/ulb").size(), 1u);
    EXPECT_EQ(server.Requests("/api/v1/system/token").size(), 1u);
    EXPECT_EQ(server.Requests("/api/v1/system/login").size(), 1u);
    for (const urltest::UiMsg& m : Ui(UI_CLOUD_LOGIN_IND)) EXPECT_EQ(m.wParam, 0u);
}

}  // namespace
