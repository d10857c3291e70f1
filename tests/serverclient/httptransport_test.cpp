// The HTTP transport against the fake server: each request checked from the server's log.
#include "serverclient/httptransport.h"

#include <gtest/gtest.h>

#include "tests/common/free_port.h"
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <sstream>
#include <thread>

#include "platform/bexinit.h"

#include "tests/serverclient/serverclient_test_util.h"

namespace {

using urltest::FakeServer;

// A loopback port on which nothing listens.
int ClosedPort() {
    return testcommon::FreePort();
}

// The time-out is set through a free function, so it outlives the fixture object. Tests here
// change it to values between 400 and 120000 ms, and gtest runs TearDown even after a failed
// ASSERT, so the next test starts from the default again.
class TransportTest : public ::testing::Test {
protected:
    void TearDown() override { SetUrlTimeoutMs(URL_DEFAULT_TIMEOUT_MS); }
    FakeServer m_server;
};

TEST_F(TransportTest, PostSendsHeadersInOrderCookieAndBodyAsGiven) {
    std::ostringstream out;
    ASSERT_EQ(HttpPost(&HttpPostWrite, m_server.Url("/api/v1/system/heartbeat"),
                       "account_token=t1&x=1", "SSO_COOKIE_KEY=abc;", &out, false),
              0);
    std::ostringstream out2;
    ASSERT_EQ(HttpPost(&HttpPostWrite, m_server.Url("/api/v1/system/heartbeat"), "account_token=t2",
                       "", &out2, false),
              0);
    auto reqs = m_server.Requests("/api/v1/system/heartbeat");
    // The count is asserted, not just expected, because the lines below index both entries. They
    // are compared in sending order: the first post carries a cookie, the second an empty one.
    ASSERT_EQ(reqs.size(), 2u);
    EXPECT_EQ(reqs[0]["method"].asString(), "POST");
    EXPECT_EQ(reqs[0]["body"].asString(), "account_token=t1&x=1");
    EXPECT_EQ(FakeServer::Header(reqs[0], "Accept"), "application/json");
    EXPECT_EQ(FakeServer::Header(reqs[0], "Cookie"), "SSO_COOKIE_KEY=abc;");
    EXPECT_EQ(FakeServer::Header(reqs[0], "Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_FALSE(FakeServer::HasHeader(reqs[1], "Cookie")) << "an empty cookie sends no header";
    // The collector of a POST adds a line feed after each piece.
    EXPECT_EQ(out.str().back(), '\n');
}

TEST_F(TransportTest, CookieWithLineBreaksStaysOneHeader) {
    std::ostringstream out;
    // The carriage return and the line feed are taken out and the rest is kept, so "a", CR, LF,
    // "X-Evil: 1;" becomes "aX-Evil: 1;" inside the one Cookie value. Left in, they would end the
    // header line and start another.
    ASSERT_EQ(HttpPost(&HttpPostWrite, m_server.Url("/api/v1/system/heartbeat"), "a=1",
                       "SSO_COOKIE_KEY=a\r\nX-Evil: 1;", &out, false),
              0);
    auto reqs = m_server.Requests("/api/v1/system/heartbeat");
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_FALSE(FakeServer::HasHeader(reqs[0], "X-Evil"));
    EXPECT_EQ(FakeServer::Header(reqs[0], "Cookie"), "SSO_COOKIE_KEY=aX-Evil: 1;");
}

TEST_F(TransportTest, GetIsHttp10OnAConnectionOfItsOwnWithApiLevel) {
    std::ostringstream a, b;
    // The last argument is the API level: 1 sends the header with the value "1", while the 0 of
    // the second call sends no such header.
    ASSERT_EQ(HttpGet(&HttpGetWrite, m_server.Url("/api/v1/vc/ulb"), "account_token=t&count=0",
                      "SSO_COOKIE_KEY=c;", &a, 1),
              0);
    ASSERT_EQ(HttpGet(&HttpGetWrite, m_server.Url("/api/v1/vc/ulb"), "account_token=t", "", &b, 0),
              0);
    auto reqs = m_server.Requests("/api/v1/vc/ulb");
    ASSERT_EQ(reqs.size(), 2u);
    EXPECT_EQ(reqs[0]["version"].asString(), "HTTP/1.0");
    EXPECT_EQ(reqs[0]["query"].asString(), "account_token=t&count=0");
    // Two client ports mean two connections. A kept-alive connection would show the same port for
    // both requests.
    EXPECT_NE(reqs[0]["client_port"].asInt(), reqs[1]["client_port"].asInt());
    // Header order: Accept, API level, cookie.
    std::vector<std::string> names;
    for (const Json::Value& h : reqs[0]["headers"]) names.push_back(h[0].asString());
    // Gives the position of a header name in the order received. A name that is absent gives the
    // size of the list, so a missing API-level fails the comparison with Cookie below.
    auto at = [&](const char* n) {
        return std::find(names.begin(), names.end(), n) - names.begin();
    };
    EXPECT_LT(at("Accept"), at("API-level"));
    EXPECT_LT(at("API-level"), at("Cookie"));
    EXPECT_EQ(FakeServer::Header(reqs[0], "API-level"), "1");
    EXPECT_FALSE(FakeServer::HasHeader(reqs[1], "API-level"));
    EXPECT_FALSE(FakeServer::HasHeader(reqs[1], "Cookie"));
}

// Transfer outcomes: what the function returns and what the collector holds.
struct TOutcome {
    const char* name;
    const char* script;  // reply of GET /api/v1/vc/ulb; null: nothing listens
    // The code tells only how the transfer went, not the HTTP status: a reply of status 500 that
    // arrives whole still gives 0. Of the others, 28 is a time-out, 7 a failed connection, 52 an
    // empty reply and 63 a reply over the size limit.
    int result;          // expected libcurl result
    const char* reply;   // expected collected text, null: not checked
};

TEST_F(TransportTest, OutcomesOfTheTransfer) {
    const TOutcome cases[] = {
        {"no answer", R"({"path":"/api/v1/vc/ulb","mode":"noanswer","hold":3})", 28, nullptr},
        {"refused", nullptr, 7, nullptr},
        {"closed", R"({"path":"/api/v1/vc/ulb","mode":"close"})", 52, nullptr},
        {"500", R"({"path":"/api/v1/vc/ulb","status":500,"json":{"success":0,"error_code":20432}})",
         0, R"({"success": 0, "error_code": 20432})"},
        {"not JSON", R"({"path":"/api/v1/vc/ulb","body":"<html>oops</html>"})", 0,
         "<html>oops</html>"},
        {"pieces",
         R"({"path":"/api/v1/vc/ulb","mode":"pieces","pieces":4,"body":"0123456789abcdef"})", 0,
         "0123456789abcdef"},
        {"17 MiB", R"({"path":"/api/v1/vc/ulb","huge":17825792})", 63, nullptr},
    };
    for (const TOutcome& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the unanswered request waits for the time-out: shorten it for that one, and give
        // the large reply time enough on a busy machine.
        SetUrlTimeoutMs(c.result == 28 ? 400 : c.result == 63 ? 60000 : URL_DEFAULT_TIMEOUT_MS);
        std::string url = m_server.Url("/api/v1/vc/ulb");
        if (c.script != nullptr) {
            m_server.Script(c.script);
        } else {
            // With no script there must be no listener either, so the request goes to a closed
            // port instead of the fake server, which would accept the connection.
            url = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/api/v1/vc/ulb";
        }
        std::ostringstream out;
        // EXPECT lets the remaining cases run after a failure, and also lets the loop reach the
        // call that clears the server's script.
        EXPECT_EQ(HttpGet(&HttpGetWrite, url, "account_token=t", "", &out, 0), c.result);
        if (c.reply != nullptr) {
            EXPECT_EQ(out.str(), c.reply);
        }
        // Checked for failed transfers too: the 17 MiB reply (17 * 1024 * 1024 = 17825792 bytes)
        // is given up with 63, and whatever was collected until then must stay within the limit.
        EXPECT_LE(out.str().size(), URL_MAX_REPLY);
    }
    m_server.Script(R"({"clear":true})");
}

// The quit waits only briefly for the client's thread: an exchange the server never answers
// must end when the shut-down begins, not at its time-out.
TEST_F(TransportTest, AnUnansweredExchangeEndsWhenThePlatformQuits) {
    ASSERT_EQ(BexInit(0, 0, nullptr, 16, 1024), 1);
    // The time-out and the server's hold are both far longer than the 20 seconds allowed below, so
    // an early end can only come from the quit.
    SetUrlTimeoutMs(120000);
    m_server.Script(R"({"path":"/api/v1/vc/ulb","mode":"noanswer","hold":120})");
    // No libcurl result is negative, so -1 would show that the exchange never stored one.
    std::atomic<int> result{-1};
    std::ostringstream out;
    std::thread exchange([&] {
        result =
            HttpGet(&HttpGetWrite, m_server.Url("/api/v1/vc/ulb"), "account_token=t", "", &out, 0);
    });
    // The outcome is only noted here and asserted after the join. An ASSERT at this point would
    // return with the thread still joinable, and its destructor would then terminate the whole
    // test program.
    const bool bArrived = bextest::WaitUntil(
        [&] { return !m_server.Requests("/api/v1/vc/ulb").empty(); }, zel_test::kDeadlineMs);
    // Taken before the quit, so the measured time covers BexQuit itself as well as the wait for
    // the exchange to return.
    const auto quitAt = std::chrono::steady_clock::now();
    BexQuit();
    exchange.join();
    const auto took = std::chrono::steady_clock::now() - quitAt;
    m_server.Script(R"({"clear":true})");
    ASSERT_TRUE(bArrived);
    EXPECT_EQ(result.load(), static_cast<int>(CURLE_ABORTED_BY_CALLBACK));
    // Well inside the held answer and the time-out; libcurl looks at least once a second.
    EXPECT_LT(took, std::chrono::seconds(20));
}

TEST_F(TransportTest, ReplyOf500IsJudgedLikeAnyReply) {
    m_server.Script(
        R"({"path":"/api/v1/system/heartbeat","status":500,"json":{"success":0,"error_code":20432}})");
    std::ostringstream out;
    ASSERT_EQ(
        HttpPost(&HttpPostWrite, m_server.Url("/api/v1/system/heartbeat"), "a=1", "", &out, false),
        0);
    Json::Value root;
    // The transfer counts as done despite the status 500, so the caller learns of the failure from
    // the body: success 0 together with the error code.
    ASSERT_TRUE(ParseJsonObject(out.str(), root));
    EXPECT_EQ(JsonInt(root, "success"), 0);
    EXPECT_EQ(JsonInt(root, "error_code"), 20432);
}

TEST(TransportTextTest, UrlEncode) {
    EXPECT_EQ(UrlEncode("a b/c"), "a+b%2Fc");
    EXPECT_EQ(UrlEncode("AZaz09-_.~"), "AZaz09-_.~");
    // A byte above 0x7F must be treated as unsigned; a sign-extended char would not give the two
    // digits D6.
    EXPECT_EQ(UrlEncode("\xD6"), "%D6");
    EXPECT_EQ(UrlEncode("p&=+%x"), "p%26%3D%2B%25x");
    EXPECT_EQ(UrlEncode(""), "");
}

TEST(TransportTextTest, RemoveBlanksRemovesSpacesAndLineFeedsOnly) {
    // Blanks inside quoted values go as well, so "my room" turns into "myroom", while the tab and
    // the carriage return stay.
    std::string s = "{\n \"name\" : \"my room\",\t\"x\":\r1\n}";
    RemoveBlanks(s);
    EXPECT_EQ(s, "{\"name\":\"myroom\",\t\"x\":\r1}");
    std::string empty;
    RemoveBlanks(empty);
    EXPECT_EQ(empty, "");
}

TEST(TransportTextTest, Utf8ToAnsiGivesGbkAndReplacesWhatItCannotRead) {
    EXPECT_EQ(Utf8ToAnsi("\xE4\xB8\xAD"), "\xD6\xD0");  // 中
    EXPECT_EQ(Utf8ToAnsi("abc"), "abc");
    EXPECT_EQ(Utf8ToAnsi(""), "");
    EXPECT_EQ(Utf8ToAnsi(nullptr), "");
    // The literal is split because a hex escape takes every hex digit that follows, and "b" is
    // one. Joined, it would read as \xFFb.
    EXPECT_EQ(Utf8ToAnsi("a\xFF"
                         "b"),
              "a?b");
}

TEST(TransportJsonTest, EscapedAndRawUtf8TextsReadAlike) {
    char escaped[8], raw[8];
    Json::Value a, b;
    ASSERT_TRUE(ParseJsonObject(R"({"name":"\u4e2d\u6587"})", a));
    ASSERT_TRUE(ParseJsonObject("{\"name\":\"\xE4\xB8\xAD\xE6\x96\x87\"}", b));
    JsonText(a, "name", escaped);
    JsonText(b, "name", raw);
    EXPECT_STREQ(escaped, "\xD6\xD0\xCE\xC4");
    EXPECT_STREQ(raw, "\xD6\xD0\xCE\xC4");
}

TEST(TransportJsonTest, LenientReadersNeverThrow) {
    Json::Value root;
    EXPECT_FALSE(ParseJsonObject("[1,2]", root)) << "an array root counts as not parsed";
    EXPECT_FALSE(ParseJsonObject("", root));
    EXPECT_FALSE(ParseJsonObject("{oops", root));
    ASSERT_TRUE(ParseJsonObject(
        R"({"n":5,"s":"x","f":1.5,"big":5000000000,"arr":[1],"name":7,"obj":{"k":"v"}})", root));
    char field[4];
    EXPECT_EQ(JsonInt(root, "n"), 5);
    EXPECT_EQ(JsonInt(root, "s"), 0);
    EXPECT_EQ(JsonInt(root, "f"), 0);
    // 5000000000 does not fit a 32-bit int, and the reader gives 0 instead of a truncated number.
    EXPECT_EQ(JsonInt(root, "big"), 0);
    EXPECT_EQ(JsonInt(root, "missing"), 0);
    // JsonCpp's own lookup by name throws on a value that is neither an object nor null, so the
    // reader has to check the type first.
    EXPECT_EQ(JsonInt(root["arr"], "n"), 0) << "member of an array";
    EXPECT_EQ(JsonInt(root["s"], "n"), 0) << "member of a string";
    // The field is uninitialised here, so the empty result shows that the reader writes a
    // terminator even when it finds no text.
    JsonText(root, "name", field);
    EXPECT_STREQ(field, "") << "a number is no text";
    JsonText(root["arr"], "k", field);
    EXPECT_STREQ(field, "");
    JsonText(root["obj"], "k", field);
    EXPECT_STREQ(field, "v");
    EXPECT_TRUE(JsonTextIs(root, "s", "x"));
    EXPECT_FALSE(JsonTextIs(root, "n", "5"));
}

TEST(TransportJsonTest, TextsAreCutWithoutSplittingACharacter) {
    Json::Value root;
    ASSERT_TRUE(ParseJsonObject("{\"t\":\"ab\xE4\xB8\xAD\"}", root));
    // In GBK the text takes 4 bytes, two letters and one two-byte character. Three bytes leave
    // room for 2 plus the terminator, so the character is dropped whole; five hold everything.
    char three[3], five[5];
    JsonText(root, "t", three);
    EXPECT_STREQ(three, "ab");
    JsonText(root, "t", five);
    EXPECT_STREQ(five, "ab\xD6\xD0");
}

TEST(TransportJsonTest, ParametersAreWrittenCompactlyKeepingBlanksInValues) {
    Json::Value v;
    ASSERT_TRUE(JsonSetText(v, "name", "my room"));
    ASSERT_TRUE(JsonSetText(v, "mt_id", "12 34"));
    const std::string text = WriteJsonParams(v);
    // JsonCpp keeps object members sorted by key, so mt_id comes before name although it was set
    // later.
    EXPECT_EQ(text, R"({"mt_id":"12 34","name":"my room"})");
    // The modify body: token, tunnel, encoded compact JSON.
    const std::string body = "account_token=tok&_method=PUT&params=" + UrlEncode(text);
    EXPECT_EQ(body,
              "account_token=tok&_method=PUT&params=%7B%22mt_id%22%3A%2212+34%22%2C%22name%22%3A%22"
              "my+room%22%7D");
    // A refused text leaves the object unchanged: the member is not even created.
    EXPECT_FALSE(JsonSetText(v, "bad", "\xD6\xD0")) << "GBK bytes are no UTF-8";
    EXPECT_FALSE(v.isMember("bad"));
}

TEST(TransportPathTest, IdsAreOneEncodedSegmentAndDotsOrEmptyAreRefused) {
    std::string path = "keep";
    EXPECT_TRUE(BuildUrlPath(path, "/api/v1/vc/confs/%s/mts/%s", {"c 1", "a/b?x"}));
    // In a path a blank becomes %20, not the plus sign that UrlEncode writes for form bodies. The
    // encoded slash and question mark keep the id from opening a new segment or a query.
    EXPECT_EQ(path, "/api/v1/vc/confs/c%201/mts/a%2Fb%3Fx");
    const std::string longId(300, 'x');
    EXPECT_TRUE(BuildUrlPath(path, "/api/v1/nms/user_domains/%s/terminals", {longId.c_str()}));
    EXPECT_EQ(path.size(), std::string("/api/v1/nms/user_domains//terminals").size() + 300)
        << "paths are never cut";
    // An empty or dot-only id would change which resource the path names, since "." and ".." are
    // resolved as path steps. On refusal the output string keeps its earlier content.
    for (const char* bad : {"", ".", "..", static_cast<const char*>(nullptr)}) {
        path = "keep";
        EXPECT_FALSE(BuildUrlPath(path, "/api/v1/vc/confs/%s", {bad}));
        EXPECT_EQ(path, "keep");
    }
    EXPECT_TRUE(BuildUrlPath(path, "/api/v1/vc/confs/%s", {"..."}));
    // Two placeholders with a single id are refused, so no path goes out half filled.
    EXPECT_FALSE(BuildUrlPath(path, "/api/v1/vc/confs/%s/mts/%s", {"one"}));
}

}  // namespace
