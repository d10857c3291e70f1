// The directory controller against the fake server: domains with their terminal pages,
// recording servers and account information.
#include "serverclient/urladdrctrl.h"

#include <gtest/gtest.h>

#include <map>

#include "tests/serverclient/serverclient_test_util.h"

namespace {

using urltest::FakeServer;

// Each test starts logged in, queues replies in the fake server, calls the controller through
// m_addr and then waits for a UI id or a changed list, since the calls only post their requests.
class AddrTest : public urltest::SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        Open();
        ASSERT_EQ(m_sys->UserLogin(m_server.Addr(), "demo", "demo123"), 0);
        ASSERT_TRUE(WaitUi(UI_CLOUD_LOGIN_IND));
        // Clear goes last: the login's own exchanges would otherwise stand in the log the tests
        // read.
        m_server.Clear();
    }
    // Loads the directory and waits for its end; false when the pages were not told.
    bool LoadDirectory(size_t nNotices = 1) {
        // A 0 here means only that the request was posted. nNotices counts from the start of the
        // test, not from this call, so a second load in the same test must wait for 2.
        EXPECT_EQ(m_addr->GetDoMains(), 0);
        return WaitUi(UI_CLOUD_REFRESH_ONLINE_ADDR_NTY, nNotices, zel_test::kDeadlineMs);
    }
    std::vector<TUrlTerminal> Terminals() {
        std::vector<TUrlTerminal> out;
        m_addr->GetTerminalList(out);
        return out;
    }
    // The "start" of each terminal page asked for, by domain, in order.
    std::vector<std::string> Pages() {
        std::vector<std::string> out;
        for (const Json::Value& r : m_server.Log()) {
            const std::string path = r["path"].asString();
            if (path.find("/terminals") == std::string::npos) continue;
            // The path prefix "/api/v1/nms/user_domains/" is 25 characters long, so the id runs
            // from there to the next slash: ".../d1/terminals" with start 0 gives "d1@0". An
            // escaped id stays escaped.
            out.push_back(path.substr(25, path.find('/', 25) - 25) + "@" +
                          r["params"]["start"].asString());
        }
        return out;
    }

    FakeServer m_server;
};

// Pages hold 1000 terminals, so 2300 need starts 0, 1000 and 2000, and 5 need one page. Both
// domains' first pages go out before d1's later ones, which wait for the total in its first reply.
TEST_F(AddrTest, TwoDomainsOfWhichOneNeedsThreePages) {
    m_server.Data(R"({"domains":[{"quib":"d1","name":"One"},{"quib":"d2","name":"Two"}]})");
    m_server.Data(R"({"generate":{"quib":"d1","count":2300}})");
    m_server.Data(R"({"generate":{"quib":"d2","count":5}})");
    ASSERT_TRUE(LoadDirectory());
    EXPECT_EQ(Pages(), (std::vector<std::string>{"d1@0", "d2@0", "d1@1000", "d1@2000"}));
    // The condition is never true, so this pumps for the whole time and gives a surplus notice the
    // chance to arrive.
    Pump([] { return false; }, 200);
    EXPECT_EQ(Ui(UI_CLOUD_REFRESH_ONLINE_ADDR_NTY).size(), 1u) << "told once, after the last page";
    EXPECT_EQ(Terminals().size(), 2305u);
    auto domains = m_addr->GetDoMainList();
    ASSERT_EQ(domains.size(), 2u);
    EXPECT_STREQ(domains[1].achName, "Two");
    // Each page query as the server expects it.
    for (const Json::Value& r : m_server.Log()) {
        if (r["path"].asString().find("/terminals") == std::string::npos) continue;
        EXPECT_EQ(r["version"].asString(), "HTTP/1.0");
        EXPECT_EQ(r["params"]["count"].asString(), "1000");
        EXPECT_FALSE(FakeServer::Header(r, "Cookie").empty());
    }
}

// Only the text "offline" drops a terminal: C without the member and D with a number stay. The
// first A of d2 equals d1's and is dropped, while the second differs in its ip and is kept.
TEST_F(AddrTest, TerminalsOfflineDuplicateAndUntypedMembers) {
    m_server.Data(R"({"domains":[{"quib":"d1"},{"quib":"d2","name":"Two"}],"terminals":{
        "d1":[{"name":"A","e164":"1","ip":"10.0.0.1","online":"online"},
              {"name":"B","e164":"2","ip":"10.0.0.2","online":"offline"},
              {"name":"C","e164":"3","ip":"10.0.0.3"},
              {"name":"D","e164":"4","ip":"10.0.0.4","online":1}],
        "d2":[{"name":"A","e164":"1","ip":"10.0.0.1","online":"online"},
              {"name":"A","e164":"1","ip":"10.0.0.9","online":"online"}]}})");
    ASSERT_TRUE(LoadDirectory());
    auto list = Terminals();
    std::vector<std::string> names;
    for (const TUrlTerminal& t : list) names.push_back(std::string(t.achName) + "/" + t.achIp);
    EXPECT_EQ(names,
              (std::vector<std::string>{"A/10.0.0.1", "C/10.0.0.3", "D/10.0.0.4", "A/10.0.0.9"}));
    EXPECT_STREQ(m_addr->GetDoMainList()[0].achName, "") << "a domain without a name";
}

// At 1000 a page the claimed total would take 100000 requests, so only the cap ends this load. The
// repeated terminal is stored once.
TEST_F(AddrTest, PagingStopsAtThePageCap) {
    m_server.Data(R"({"domains":[{"quib":"d1"}]})");
    // A server that always claims more and always sends the same terminal.
    m_server.Script(
        R"({"path":"/api/v1/nms/user_domains/d1/terminals","times":-1,"json":{"success":1,"total_count":100000000,"terminals":[{"name":"A"}]}})");
    ASSERT_TRUE(LoadDirectory());
    EXPECT_EQ(Pages().size(), URL_MAX_TERMINAL_PAGES);
    EXPECT_EQ(Terminals().size(), 1u);
}

// The claimed 5000 would mean five pages; an empty one ends the domain whatever total it gives.
TEST_F(AddrTest, PagingStopsAtAnEmptyPage) {
    m_server.Data(R"({"domains":[{"quib":"d1"}]})");
    m_server.Script(
        R"({"path":"/api/v1/nms/user_domains/d1/terminals","times":-1,"json":{"success":1,"total_count":5000,"terminals":[]}})");
    ASSERT_TRUE(LoadDirectory());
    EXPECT_EQ(Pages(), (std::vector<std::string>{"d1@0"}));
}

// The load ends when no domain has a page outstanding, so a reply without a total (d1) and a
// closed connection (d2) must each count as finished, or the notice would never come.
TEST_F(AddrTest, FailedOrUncountedLastPagesStillEndTheLoad) {
    m_server.Data(R"({"domains":[{"quib":"d1"},{"quib":"d2"}],"terminals":{"d1":[{"name":"A"}]}})");
    m_server.Script(
        R"({"path":"/api/v1/nms/user_domains/d1/terminals","json":{"success":1,"terminals":[{"name":"X"}]}})");
    m_server.Script(R"({"path":"/api/v1/nms/user_domains/d2/terminals","mode":"close"})");
    ASSERT_TRUE(LoadDirectory());
    EXPECT_TRUE(Terminals().empty()) << "a page without total_count stores nothing";
    // A domain reply without domains empties both lists and says nothing.
    ASSERT_TRUE(LoadDirectory(2));
    // Each script served one request, so the second load gets d1's ordinary reply with its one
    // terminal.
    ASSERT_EQ(Terminals().size(), 1u);
    m_server.Data(R"({"domains":[]})");
    ASSERT_EQ(m_addr->GetDoMains(), 0);
    // No notice comes for an empty directory, so the wait is on the list itself.
    ASSERT_TRUE(Pump([&] { return m_addr->GetDoMainList().empty(); }));
    EXPECT_TRUE(Terminals().empty());
    Pump([] { return false; }, 200);
    EXPECT_EQ(Ui(UI_CLOUD_REFRESH_ONLINE_ADDR_NTY).size(), 2u);
}

// The id ".." gets no request yet still counts as finished, so the notice comes. The slash in
// "a/b" is sent as %2F, which keeps the id a single path segment.
TEST_F(AddrTest, ABadDomainIdIsRefusedBeforeAnyExchange) {
    m_server.Data(
        R"({"domains":[{"quib":".."},{"quib":"a/b"}],"terminals":{"a/b":[{"name":"S"}]}})");
    ASSERT_TRUE(LoadDirectory());
    EXPECT_EQ(Pages(), (std::vector<std::string>{"a%2Fb@0"}));
    ASSERT_EQ(Terminals().size(), 1u);
    EXPECT_STREQ(Terminals()[0].achName, "S");
}

TEST_F(AddrTest, APostThatFailsLowersTheCountAndEndsTheLoad) {
    auto* addr = static_cast<CUrlAddrCtrl*>(m_addr);
    BexQuit();  // no "CurlLib" any more: the post fails
    TUrlDomain domain{};
    // Called directly, with no domain list loaded first; the notice is expected without a wait, as
    // no reply will come to trigger it.
    EXPECT_NE(addr->GetMainsTerminals(domain), 0);
    EXPECT_EQ(Ui(UI_CLOUD_REFRESH_ONLINE_ADDR_NTY).size(), 1u);
}

TEST_F(AddrTest, RecordingServers) {
    m_server.Data(
        R"({"ulb":[{"operator":"rec","ip":"10.0.0.5","ulb_id":"u1","port":8080},{"operator":"x","port":"8081"}]})");
    ASSERT_EQ(m_addr->GetUlb(), 0);
    // The wait is on the list's size, not on a UI id. The second server has neither ip nor id and
    // is listed all the same.
    ASSERT_TRUE(Pump([&] { return m_addr->GetUlbList().size() == 2; }));
    auto ulb = m_addr->GetUlbList();
    EXPECT_STREQ(ulb[0].achOperator, "rec");
    EXPECT_STREQ(ulb[0].achUlbId, "u1");
    EXPECT_EQ(ulb[0].wPort, 8080);
    EXPECT_EQ(ulb[1].wPort, 0) << "a text port";
    EXPECT_EQ(m_server.Requests("/api/v1/vc/ulb")[0]["params"]["start"].asString(), "0");
}

TEST_F(AddrTest, AccountInformation) {
    m_server.Data(
        "{\"accounts\":{\"room a\":{\"name\":\"Room A\",\"e164\":\"0512\"},"
        "\"cn\":{\"name\":\"\xE4\xB8\xAD\",\"e164\":\"1\"}}}");
    ASSERT_EQ(m_addr->GetAccountInfo("room a"), 0);
    ASSERT_TRUE(WaitUi(UI_SET_ACCOUNT_INFO, 1));
    TUrlAccountInfo info = m_addr->GetAccountInfoData();
    EXPECT_STREQ(info.achName, "Room A") << "blanks inside the name stay";
    EXPECT_STREQ(info.achE164, "0512");
    auto req = m_server.Requests("/api5/ams/getAccountInfo");
    ASSERT_EQ(req.size(), 1u);
    // The blank is form-encoded as a plus, and the leading ampersand shows that another field
    // precedes the name.
    EXPECT_NE(req[0]["body"].asString().find("&username=room+a"), std::string::npos);

    ASSERT_EQ(m_addr->GetAccountInfo("cn"), 0);
    ASSERT_TRUE(WaitUi(UI_SET_ACCOUNT_INFO, 2));
    // The reply's three UTF-8 bytes E4 B8 AD are one Chinese character, which is stored as its two
    // GBK bytes D6 D0.
    EXPECT_STREQ(m_addr->GetAccountInfoData().achName, "\xD6\xD0");

    m_server.Script(R"({"path":"/api5/ams/getAccountInfo","body":"<name>N</name>0512</e164>"})");
    ASSERT_EQ(m_addr->GetAccountInfo("x"), 0);
    ASSERT_TRUE(WaitUi(UI_SET_ACCOUNT_INFO, 3));
    info = m_addr->GetAccountInfoData();
    EXPECT_STREQ(info.achName, "N");
    // Empty also means that the number "1" from the account read before is not carried over.
    EXPECT_STREQ(info.achE164, "") << "a closing tag without its opening one";
}

}  // namespace
