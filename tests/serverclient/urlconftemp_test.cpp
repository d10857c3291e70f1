// The template controller against the fake server: public and personal lists with their
// details, the template bodies, creation, change and deletion, conference creation, and the
// lists' copies while "CurlLib" rebuilds them.
#include "serverclient/urlconftemp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>

#include "platform/bexlog.h"
#include "serverclient/urlevents.h"
#include "tests/serverclient/serverclient_test_util.h"

namespace {

using urltest::FakeServer;

// Zeroes the whole field before copying, so no bytes of a longer earlier text stay behind the new
// one; the byte-wise comparison of whole records further down depends on that. At most N - 1 bytes
// are copied, which keeps the terminating zero when the text is longer than the field.
template <size_t N>
void Set(char (&field)[N], const std::string& text) {
    std::memset(field, 0, N);
    std::strncpy(field, text.c_str(), N - 1);
}

// The fake logs bodies as Latin-1 text, which the log's JSON carries as UTF-8: the bytes back.
std::string LoggedBytes(const std::string& logged) {
    std::string out;
    for (size_t i = 0; i < logged.size(); ++i) {
        const auto c = static_cast<unsigned char>(logged[i]);
        // In UTF-8 the code points 0x80 to 0xFF are exactly the two-byte sequences led by 0xC2 or
        // 0xC3. The byte 0xE4 is logged as C3 A4 and comes back as (0x03 << 6) | 0x24 = 0xE4.
        // ASCII bytes take the other branch unchanged.
        if (c >= 0xC2 && c <= 0xC3 && i + 1 < logged.size()) {
            // The increment inside the index also consumes the second byte, so the loop does not
            // visit it again.
            out.push_back(static_cast<char>(((c & 0x03) << 6) | (logged[++i] & 0x3F)));
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}

// The members of the outermost object of a JSON text, in the order written.
std::vector<std::string> TopKeys(const std::string& text) {
    // A small scanner is used because a parsed Json::Value hands out its members sorted and would
    // hide the order in which they were written. For {"a":[1,"x"],"b":{"c":2}} the result is a, b.
    // The text has to have balanced brackets, as each closing one pops an entry.
    std::vector<std::string> keys;
    std::string open;  // the containers open at each point, innermost last
    // True only straight after an opening brace or after a comma inside an object, the two places
    // where a string is a member name and not a value.
    bool keyNext = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            std::string str;
            // Starts behind the opening quote and stops on the closing one, which the outer loop
            // then steps over. Brackets and commas inside a string are therefore never taken for
            // structure.
            for (++i; i < text.size() && text[i] != '"'; ++i) {
                // The character after a backslash is taken as it stands, so an escaped quote does
                // not end the string.
                if (text[i] == '\\') ++i;
                str.push_back(text[i]);
            }
            // The stack equals a single brace only at the outermost level. A name inside a nested
            // object sees at least two open containers and is left out.
            if (keyNext && open == "{") keys.push_back(str);
            keyNext = false;
        } else if (c == '{' || c == '[') {
            open.push_back(c);
            keyNext = c == '{';
        } else if (c == '}' || c == ']') {
            open.pop_back();
            keyNext = false;
        } else if (c == ',') {
            // A comma in an array separates values, so the string after it is not a name; only a
            // comma directly inside an object announces one.
            keyNext = !open.empty() && open.back() == '{';
        }
    }
    return keys;
}

// Uses EXPECT_TRUE because the ASSERT macros return without a value and can't stand in a function
// that returns one. A text that does not parse is reported, and the caller goes on with whatever v
// holds.
Json::Value ParseText(const std::string& text) {
    Json::Value v;
    EXPECT_TRUE(ParseJsonObject(text, v)) << text;
    return v;
}

// A list entry of the fake: id, name and the given members.
std::string Entry(const std::string& id, const std::string& extra = "") {
    // Entry("t0") gives {"template_id":"t0","name":"T t0"}. The extra members are raw JSON without
    // a leading comma; the comma is added here only when there are some.
    return R"({"template_id":")" + id + R"(","name":"T )" + id + "\"" +
           (extra.empty() ? "" : "," + extra) + "}";
}

// The kind becomes part of the member name, so "public" gives {"public_templates":[...]}. The
// entries are raw JSON objects, and the one text can hold an empty list as well as hundreds of
// entries.
std::string List(const char* kind, const std::vector<std::string>& entries) {
    std::string out = std::string(R"({")") + kind + R"(_templates":[)";
    for (size_t i = 0; i < entries.size(); ++i) out += (i ? "," : "") + entries[i];
    return out + "]}";
}

// Logs a session in to the fake server and drives the template controller through m_temp. A test
// sees the outcome from two sides: the messages posted to the window, collected in m_ui, and the
// requests the server logged. Since requests are handled on another thread, a test waits for a
// message or calls Barrier before it looks at either.
class TempTest : public urltest::SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        Open();
        ASSERT_EQ(m_session->GetConfTempIF(m_temp), 0);
        // The controller's notices have to go to the fixture's window, or the waits below would
        // see none of them.
        m_temp->m_hNotifyWnd = m_hWnd;
        ASSERT_EQ(m_sys->UserLogin(m_server.Addr(), "demo", "demo123"), 0);
        ASSERT_TRUE(WaitUi(UI_CLOUD_LOGIN_IND));
        // The token is read only after the login was reported, and it is kept because the expected
        // queries and bodies contain it.
        m_token = CUserData50::GetInstance()->GetAccountToken();
        // Drops the requests of the login, so that the tests find only their own in the server's
        // log.
        m_server.Clear();
    }
    void TearDown() override {
        // The time-out is not part of the fixture. A test that stops early in a time-out case
        // would otherwise leave the short value to the tests after it.
        SetUrlTimeoutMs(URL_DEFAULT_TIMEOUT_MS);
        SessionTest::TearDown();
    }

    // Returns once every request posted so far has been handled ("CurlLib" runs them in order).
    void Barrier() {
        // Counted before the query is posted, so that notices from earlier barriers can't satisfy
        // the wait: with two already collected, it takes a third.
        const size_t n = Ui(UI_SET_ACCOUNT_INFO).size();
        ASSERT_EQ(m_addr->GetAccountInfo(nullptr), 0);
        ASSERT_TRUE(WaitUi(UI_SET_ACCOUNT_INFO, n + 1));
        // The trace lines of what ran before have reached the captured output.
        ASSERT_EQ(BexLogFlush(5000), 1);
    }
    // Waits for a message with this id and this wParam, where WaitUi is content with the id. It
    // searches all messages collected so far, so one left from an earlier step ends the wait at
    // once; clear m_ui first when a new one is meant.
    bool WaitUiW(uint32_t id, win32::WPARAM w, int ms = zel_test::kDeadlineMs) {
        return Pump(
            [&] {
                for (const urltest::UiMsg& m : Ui(id))
                    if (m.wParam == w) return true;
                return false;
            },
            ms);
    }
    // Returns the wParams in order of arrival. Comparing the whole vector checks the number, the
    // values and the order of the notices in one step, and an empty vector stands for no notice.
    std::vector<win32::WPARAM> UiW(uint32_t id) const {
        std::vector<win32::WPARAM> out;
        for (const urltest::UiMsg& m : Ui(id)) out.push_back(m.wParam);
        return out;
    }
    // Lets a test that never clears m_ui wait for the next notice of one value by its running
    // count.
    int CountW(uint32_t id, win32::WPARAM w) const {
        const std::vector<win32::WPARAM> all = UiW(id);
        return static_cast<int>(std::count(all.begin(), all.end(), w));
    }
    // The template and conference requests so far ("/api/v1/mc/..."), in order.
    std::vector<Json::Value> TempRequests() {
        std::vector<Json::Value> out;
        for (const Json::Value& r : m_server.Log())
            if (r["path"].asString().rfind("/api/v1/mc/", 0) == 0) out.push_back(r);
        return out;
    }
    // A case that set the short exchange time-out has its own requests cut short, not the
    // barrier's query after them: once the server has n template requests (each took its
    // time-out as it started), the usual time-out holds again.
    void EndShortTimeOut(size_t n) {
        // With the usual time-out in force there is nothing to restore, so ordinary cases pass
        // straight through without waiting.
        if (GetUrlTimeoutMs() == URL_DEFAULT_TIMEOUT_MS) return;
        // The count n covers the whole server log, so a caller that has not cleared the log must
        // add the requests already in it. Restoring the time-out before the last request has
        // started would give that request the long one.
        ASSERT_TRUE(Pump([&] { return TempRequests().size() >= n; }, zel_test::kDeadlineMs));
        SetUrlTimeoutMs(URL_DEFAULT_TIMEOUT_MS);
    }
    // The paths alone show which lists and details were asked for, how often and in which order.
    std::vector<std::string> TempPaths() {
        std::vector<std::string> out;
        for (const Json::Value& r : TempRequests()) out.push_back(r["path"].asString());
        return out;
    }
    // The JSON text of the last request's "params".
    std::string LastParams() {
        const auto reqs = TempRequests();
        // Taking back() of an empty vector is undefined, so no request at all gives an empty text.
        // The outer "params" holds the request's form fields, the inner one is the field of that
        // name.
        return reqs.empty() ? std::string()
                            : LoggedBytes(reqs.back()["params"]["params"].asString());
    }
    // Asks the fake server what it holds now, with a curl handle of its own and not through the
    // code under test. The call blocks until the answer is there. Its path lies outside
    // "/api/v1/mc/", so TempRequests does not count it.
    Json::Value Stored() {
        Json::Value root;
        Json::CharReaderBuilder b;
        std::string err;
        std::unique_ptr<Json::CharReader> r(b.newCharReader());
        std::string text;
        CURL* c = curl_easy_init();
        const std::string url = m_server.Url("/__fake/templates");
        curl_easy_setopt(c, CURLOPT_URL, url.c_str());
        // curl_easy_setopt takes variadic arguments and can't convert a lambda by itself; the plus
        // sign turns it into the plain function pointer that libcurl expects.
        curl_easy_setopt(
            c, CURLOPT_WRITEFUNCTION, +[](char* p, size_t s, size_t n, void* u) {
                static_cast<std::string*>(u)->append(p, s * n);
                // libcurl takes a count other than the one it delivered as an error and ends the
                // transfer.
                return s * n;
            });
        curl_easy_setopt(c, CURLOPT_WRITEDATA, &text);
        curl_easy_perform(c);
        curl_easy_cleanup(c);
        r->parse(text.data(), text.data() + text.size(), &root, &err);
        return root;
    }
    // Loads the list of a kind and waits for its last detail.
    void LoadPublic() {
        // The notice comes with 0 when the list is stored and with 1 when the last detail has been
        // taken in. An empty list has no detail and gives only the 0, so this helper needs at
        // least one entry to load.
        ASSERT_EQ(m_temp->GetConfTemp(), 0);
        ASSERT_TRUE(WaitUiW(UI_FRESH_PUBLIC_TEMP_LIST_NTY, 1));
    }
    void LoadPersonal() {
        ASSERT_EQ(m_temp->GetPersonTemp(), 0);
        ASSERT_TRUE(WaitUiW(UI_FRESH_PERSONAL_TEMP_LIST_NTY, 1));
    }
    std::string Traces() { return urltest::Output(); }
    void TracesOn() { CUrlMsgPrint::GetInstance()->SetPrintLevel(255); }

    FakeServer m_server;
    // Handed out by the session in SetUp; the fixture only uses it and does not delete it.
    CUrlConfTempIF* m_temp = nullptr;
    std::string m_token;
};

// ---- lists and details ---------------------------------------------------------------------

TEST_F(TempTest, PublicListThenDetailsInOrderThenTheLastDetailTells) {
    // The second id holds a blank and a slash. Both have to be escaped in the detail's path, to
    // p%202%2Fx, because a bare slash would split the id into two path segments.
    m_server.Data(R"({"public_templates":[
        {"template_id":"p1","name":"Weekly","bitrate":2048,"max_join_mt":8,"resolution":12,
         "encrypted_key":"k1","call_mode":2,"preoccpuy_resource":1,"dcs":{"mode":3},
         "video_formats":[{"format":5,"resolution":12,"frame":30,"bitrate":1024},
                          {"format":6,"resolution":13,"frame":25,"bitrate":512},
                          {"format":7,"resolution":14,"frame":20,"bitrate":256}]},
        {"template_id":"p 2/x","name":"All hands","call_times":3},
        {"template_id":"p3","name":"Third","auto_end":1}]})");
    ASSERT_EQ(m_temp->GetConfTemp(), 0);
    ASSERT_TRUE(WaitUiW(UI_FRESH_PUBLIC_TEMP_LIST_NTY, 1));
    // Exactly two notices for three details: one for the stored list and one after the last
    // detail, none for the details between them.
    EXPECT_EQ(UiW(UI_FRESH_PUBLIC_TEMP_LIST_NTY), (std::vector<win32::WPARAM>{0, 1}));
    // One list request and one detail request for each of the three entries, in the order of the
    // list.
    EXPECT_EQ(TempPaths(),
              (std::vector<std::string>{
                  "/api/v1/mc/public_templates", "/api/v1/mc/public_templates/p1",
                  "/api/v1/mc/public_templates/p%202%2Fx", "/api/v1/mc/public_templates/p3"}));
    const auto reqs = TempRequests();
    EXPECT_EQ(reqs[0]["method"].asString(), "GET");
    EXPECT_EQ(reqs[0]["query"].asString(), "account_token=" + m_token + "&count=0&order=1&start=0");
    for (size_t i = 1; i < reqs.size(); ++i) {
        EXPECT_EQ(reqs[i]["method"].asString(), "GET");
        EXPECT_EQ(reqs[i]["query"].asString(), "account_token=" + m_token);
    }
    for (const Json::Value& r : reqs) {
        EXPECT_EQ(r["version"].asString(), "HTTP/1.0");
        EXPECT_NE(FakeServer::Header(r, "Cookie").find("SSO_COOKIE_KEY="), std::string::npos);
        EXPECT_FALSE(FakeServer::HasHeader(r, "API-level"));
    }
    // The list is held by value, so the reference p1 below stays valid whatever the controller
    // does with its own list.
    const std::vector<TUrlPubTemp> list = m_temp->GetPubTempList();
    ASSERT_EQ(list.size(), 3u);
    const TUrlPubTemp& p1 = list[0];
    EXPECT_STREQ(p1.tHead.achName, "Weekly");
    EXPECT_EQ(p1.tHead.wBitrate, 2048);
    EXPECT_EQ(p1.tHead.wMaxJoinMt, 8);
    EXPECT_EQ(p1.tHead.wResolution, 12);
    EXPECT_STREQ(p1.tHead.achEncryptedKey, "k1");
    EXPECT_EQ(p1.wCallMode, 2);
    EXPECT_EQ(p1.wPreoccupyResource, 1);
    EXPECT_EQ(p1.wDcsMode, 3);
    EXPECT_EQ(p1.atVideoFormat[0].nFormat, 5);
    EXPECT_EQ(p1.atVideoFormat[0].nBitrate, 1024);
    EXPECT_EQ(p1.atVideoFormat[1].nFormat, 6) << "every format of a public detail is read";
    EXPECT_EQ(p1.atVideoFormat[1].nResolution, 13);
    EXPECT_EQ(p1.atVideoFormat[2].nFormat, 7);
    EXPECT_EQ(p1.atVideoFormat[2].nBitrate, 256);
    // The detail carried three formats, so the fourth slot has to be untouched.
    EXPECT_EQ(p1.atVideoFormat[3].nFormat, 0);
    EXPECT_STREQ(list[1].tHead.achTemplateId, "p 2/x");
    EXPECT_EQ(list[1].wCallTimes, 3);
    EXPECT_EQ(list[2].wAutoEnd, 1);
}

// Replies that change nothing: the list stays, no detail is asked for, no UI id.
TEST_F(TempTest, ListRepliesThatChangeNothing) {
    // One known entry is loaded first, so that a list left alone can be told from one that was
    // emptied or replaced.
    m_server.Data(R"({"public_templates":[{"template_id":"keep","name":"Kept"}]})");
    LoadPublic();
    const struct {
        const char* name;
        std::string script;
    } cases[] = {
        {"not JSON", R"({"path":"/api/v1/mc/public_templates","body":"<html>"})"},
        {"array root", R"({"path":"/api/v1/mc/public_templates","body":"[{\"success\":1}]"})"},
        {"refused",
         R"({"path":"/api/v1/mc/public_templates","json":{"success":0,"error_code":5}})"},
        {"success true",
         R"({"path":"/api/v1/mc/public_templates","json":{"success":true,"total":0,)"
         R"("public_templates":[]}})"},
        {"success text", R"({"path":"/api/v1/mc/public_templates","json":{"success":"1","total":0,)"
                         R"("public_templates":[]}})"},
        {"transfer failure", R"({"path":"/api/v1/mc/public_templates","mode":"close"})"},
        {"time-out", R"({"path":"/api/v1/mc/public_templates","mode":"noanswer","hold":3})"},
    };
    // Only the number 1 counts as success. The replies with true and "1" carry a total of 0 and an
    // empty array, which would clear the list if they were accepted, so "Kept" still being there
    // shows the refusal.
    for (const auto& c : cases) {
        urltest::SetUrlTimeoutForCase(c.name);
        m_ui.clear();
        m_server.Clear();
        m_server.Script(c.script);
        ASSERT_EQ(m_temp->GetConfTemp(), 0);
        ASSERT_NO_FATAL_FAILURE(EndShortTimeOut(1));
        // There is no notice to wait for here. Only once the barrier has come back is it certain
        // that the reply was handled, and that an empty message list means that nothing was
        // posted.
        Barrier();
        EXPECT_TRUE(Ui(UI_FRESH_PUBLIC_TEMP_LIST_NTY).empty()) << c.name;
        EXPECT_EQ(TempPaths(), std::vector<std::string>{"/api/v1/mc/public_templates"}) << c.name;
        const auto list = m_temp->GetPubTempList();
        ASSERT_EQ(list.size(), 1u) << c.name;
        EXPECT_STREQ(list[0].tHead.achName, "Kept") << c.name;
    }
}

// The number of entries stored is the smaller of "total" and the array's length: 2 of 4 gives 2, 5
// of 4 gives 4. A negative total does not limit, so -1 takes all four. With the total missing or
// given as text, or with no array, nothing is stored and no notice is posted.
TEST_F(TempTest, TotalAgainstTheArray) {
    const std::string four = R"([{"template_id":"a"},{"template_id":"b"},{"template_id":"c"},)"
                             R"({"template_id":"d"}])";
    const struct {
        const char* name;
        std::string json;
        size_t stored;
        bool told;
    } cases[] = {
        {"0 of none", R"({"success":1,"total":0,"personal_templates":[]})", 0, true},
        {"2 of 4", R"({"success":1,"total":2,"personal_templates":)" + four + "}", 2, true},
        {"5 of 4", R"({"success":1,"total":5,"personal_templates":)" + four + "}", 4, true},
        {"negative total", R"({"success":1,"total":-1,"personal_templates":)" + four + "}", 4,
         true},
        {"no total", R"({"success":1,"personal_templates":)" + four + "}", 0, false},
        {"total text", R"({"success":1,"total":"2","personal_templates":)" + four + "}", 0, false},
        {"no array", R"({"success":1,"total":2,"personal_templates":{}})", 0, false},
    };
    for (const auto& c : cases) {
        // Every case starts from a list of one entry, so a stored count of 0 means that the reply
        // emptied the list. That differs from the replies without success, which leave it as it
        // was.
        m_server.Data(R"({"personal_templates":[{"template_id":"old"}]})");
        m_ui.clear();
        LoadPersonal();
        ASSERT_EQ(m_temp->GetPersonTempList().size(), 1u);
        m_ui.clear();
        m_server.Clear();
        m_server.Script(R"({"path":"/api/v1/mc/personal_templates","json":)" + c.json + "}");
        ASSERT_EQ(m_temp->GetPersonTemp(), 0);
        Barrier();
        EXPECT_EQ(m_temp->GetPersonTempList().size(), c.stored) << c.name;
        // The list request plus one for each stored entry, so "2 of 4" makes three. Entries cut
        // off by the total are not asked for.
        EXPECT_EQ(TempRequests().size(), 1 + c.stored) << c.name << ": one detail per entry";
        EXPECT_EQ(UiW(UI_FRESH_PERSONAL_TEMP_LIST_NTY).size(), c.told ? 1u : 0u) << c.name;
        if (c.told) {
            // The value 0 is the notice for the stored list. The data has no details for these
            // ids, and the notice with 1 is not expected.
            EXPECT_EQ(UiW(UI_FRESH_PERSONAL_TEMP_LIST_NTY)[0], 0u) << c.name;
        }
    }
}

// A member of the wrong type reads as empty or zero and does not spoil its neighbours: the text
// "1024" is not converted to a number, yet "mute" in the same entry is still taken. The name of 70
// characters is cut to the 64 that the field holds.
TEST_F(TempTest, WrongTypedMembersAndLongNames) {
    const std::string name70(70, 'n');
    m_server.Data(List("public", {R"({"template_id":"a","name":7,"bitrate":"1024","mute":1})",
                                  R"({"template_id":"b","name":")" + name70 + R"("})"}));
    LoadPublic();
    const auto list = m_temp->GetPubTempList();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_STREQ(list[0].tHead.achName, "");
    EXPECT_EQ(list[0].tHead.wBitrate, 0);
    EXPECT_EQ(list[0].tHead.wMute, 1);
    EXPECT_EQ(std::string(list[1].tHead.achName), name70.substr(0, 64));
}

TEST_F(TempTest, TwoEntriesWithOneIdAndADetailForAnIdNoLongerListed) {
    // The data has a single entry with id "a", so both heads with that id ask for the same detail.
    // Both answers go to the first head, and the second keeps its zero.
    m_server.Data(R"({"public_templates":[{"template_id":"a","name":"A","call_mode":1},)"
                  R"({"template_id":"c","call_mode":3}]})");
    // The list answers three heads (two with id "a"); the details come from the data above.
    m_server.Script(R"({"path":"/api/v1/mc/public_templates","json":{"success":1,"total":3,)"
                    R"("public_templates":[{"template_id":"a","name":"A1"},)"
                    R"({"template_id":"a","name":"A2"},{"template_id":"c","name":"C"}]}})");
    LoadPublic();
    auto list = m_temp->GetPubTempList();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].wCallMode, 1) << "the first of two with one id takes the detail";
    EXPECT_EQ(list[1].wCallMode, 0);
    EXPECT_EQ(list[2].wCallMode, 3);

    // The last detail answers for another id: dropped, and the list is never told complete.
    m_ui.clear();
    // The answer to the request for "c" names an id that is not in the list. Details are matched
    // by the id in the reply, not by the one asked for.
    m_server.Script(R"({"path":"/api/v1/mc/public_templates/c","json":{"success":1,)"
                    R"("template_id":"gone","call_mode":9}})");
    ASSERT_EQ(m_temp->GetConfTemp(), 0);
    // The notice with 1 is not going to come, so LoadPublic would run into its deadline; the
    // barrier is the right wait.
    Barrier();
    EXPECT_EQ(UiW(UI_FRESH_PUBLIC_TEMP_LIST_NTY), std::vector<win32::WPARAM>{0});
    list = m_temp->GetPubTempList();
    // The scripted list with three heads answered one request only. This load gets its list from
    // the data again, which has two entries.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].wCallMode, 1);
    // The 3 of the first load is gone because the list was built anew, and the detail that would
    // have brought it back was dropped.
    EXPECT_EQ(list[1].wCallMode, 0);
}

TEST_F(TempTest, PersonalDetailFormatsMembersAndAccounts) {
    // The record has room for 192 members and four formats. The server sends 200 and 6, so the
    // surplus has to be dropped without writing past the arrays.
    std::string members200 = "[";
    for (int i = 0; i < 200; ++i) {
        members200 += std::string(i ? "," : "") + R"({"name":"m)" + std::to_string(i) +
                      R"(","account":")" + std::to_string(1000 + i) +
                      R"(","account_type":7,"protocol":2})";
    }
    members200 += "]";
    std::string formats6 = "[";
    for (int i = 0; i < 6; ++i) {
        formats6 += std::string(i ? "," : "") + R"({"format":)" + std::to_string(i + 1) +
                    R"(,"resolution":1,"frame":2,"bitrate":3})";
    }
    formats6 += "]";
    m_server.Data(R"({"personal_templates":[
        {"template_id":"x","name":"会议 室","password":"pw1","duration":90,
         "speaker":{"name":"Spk","account":"s1","account_type":65535},
         "chairman":{"name":"Chr","account":"c1","account_type":2},
         "video_formats":)" +
                  formats6 + R"(,"invite_members":)" + members200 + R"(,"dcs":{"mode":1}},
        {"template_id":"y","speaker":"Spk","chairman":[1],"invite_members":[],
         "video_formats":[{"format":9},7]}]})");
    LoadPersonal();
    const auto list = m_temp->GetPersonTempList();
    ASSERT_EQ(list.size(), 2u);
    const TUrlPersonTemp& x = list[0];
    // The server speaks UTF-8, while the record holds its texts in the ANSI code page, so the
    // expected name is converted too.
    EXPECT_EQ(std::string(x.tHead.achName), Utf8ToAnsi("会议 室"));
    EXPECT_STREQ(x.tHead.achPassword, "pw1");
    EXPECT_EQ(x.wDuration, 90);
    EXPECT_STREQ(x.tSpeaker.achName, "Spk");
    // The largest value a 16-bit field can hold, which would show any narrowing or signed reading
    // on the way.
    EXPECT_EQ(x.tSpeaker.wAccountType, 65535);
    EXPECT_STREQ(x.tChairman.achAccount, "c1");
    for (int i = 0; i < 4; ++i) EXPECT_EQ(x.atVideoFormat[i].nFormat, i + 1);
    EXPECT_EQ(x.wInviteMemberNum, 192);
    // The last slot holds member 191, counted from 0, whose account is 1000 + 191 = 1191. The
    // first 192 are kept in order, and the last eight are the ones dropped.
    EXPECT_STREQ(x.atInviteMember[191].achName, "m191");
    EXPECT_STREQ(x.atInviteMember[191].achAccount, "1191");
    EXPECT_EQ(x.atInviteMember[0].byAccountType, 7);
    EXPECT_EQ(x.atInviteMember[0].wProtocol, 2);
    EXPECT_EQ(x.wDcsMode, 1);
    const TUrlPersonTemp& y = list[1];
    EXPECT_STREQ(y.tSpeaker.achName, "") << "a speaker that is a string leaves the record";
    EXPECT_EQ(y.wInviteMemberNum, 0);
    EXPECT_EQ(y.atVideoFormat[0].nFormat, 9);
    EXPECT_EQ(y.atVideoFormat[1].nFormat, 0) << "an element that is no object reads as zeros";
}

// More detail requests than the mailbox holds: every one is handled, the list is told complete.
TEST_F(TempTest, ThreeHundredFiftyDetailsAllArrive) {
    std::vector<std::string> entries;
    for (int i = 0; i < 350; ++i) entries.push_back(Entry("t" + std::to_string(i)));
    m_server.Data(List("personal", entries));
    ASSERT_EQ(m_temp->GetPersonTemp(), 0);
    // The details are fetched one after another, 351 exchanges with the list itself, so this wait
    // gets a longer deadline than the others.
    ASSERT_TRUE(WaitUiW(UI_FRESH_PERSONAL_TEMP_LIST_NTY, 1, 60000));
    EXPECT_EQ(TempRequests().size(), 351u);
    EXPECT_EQ(m_temp->GetPersonTempList().size(), 350u);
}

// ---- template bodies -----------------------------------------------------------------------

TUrlPubTemp PubRecord() {
    // A public template whose values each serve a check on the body that is built from it. Clear
    // comes first, so every field not set here is sent as empty or zero.
    TUrlPubTemp t;
    t.Clear();
    Set(t.tHead.achTemplateId, "pub-9");
    Set(t.tHead.achName, "Room A 会议室");
    // Set although a public body has no password member, so that the test can tell a left-out
    // password from an empty one.
    Set(t.tHead.achPassword, "never-sent");
    Set(t.tHead.achEncryptedKey, "EncKey");
    t.tHead.wBitrate = 4096;
    t.tHead.wResolution = 12;
    t.tHead.wMaxJoinMt = 65535;
    t.wPreoccupyResource = 1;
    t.atVideoFormat[0] = {5, 12, 30, 2048};
    // Slots 1 and 2 stay zero between two filled ones. All four have to be sent in their places,
    // and the negative values have to keep their sign.
    t.atVideoFormat[3] = {-1, -2, -3, -4};
    t.wDcsMode = 2;
    return t;
}

TEST_F(TempTest, PublicBodyKeysInOrderWithoutIdPasswordOrResolution) {
    ASSERT_EQ(m_temp->CreatePubTemp(PubRecord()), 0);
    // A public creation answers with this id, whereas a personal creation answers with
    // UI_MODIFY_TEMP_NTY.
    ASSERT_TRUE(WaitUi(UI_CONF_TEMP_LOGIN_IND));
    auto reqs = TempRequests();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0]["method"].asString(), "POST");
    EXPECT_EQ(reqs[0]["path"].asString(), "/api/v1/mc/public_templates");
    const std::string body = LoggedBytes(reqs[0]["body"].asString());
    // The token has to come first and "params" second, so the start of the body is compared and
    // not just searched for the two.
    EXPECT_EQ(body.rfind("account_token=" + m_token + "&params=", 0), 0u) << body;
    EXPECT_EQ(body.find("_method"), std::string::npos);
    const std::string params = LastParams();
    std::vector<std::string> keys = TopKeys(params);
    // Compared on the raw text, since the parsed value would come out sorted in any case. TopKeys
    // leaves out the names inside the formats and "dcs", so 27 counts the outermost members only.
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end())) << params;
    EXPECT_EQ(keys.size(), 27u) << params;
    const Json::Value v = ParseText(params);
    EXPECT_EQ(v["name"].asString(), "Room A 会议室") << "blanks kept, UTF-8";
    EXPECT_EQ(v["encrypted_key"].asString(), "EncKey");
    EXPECT_EQ(v["max_join_mt"].asInt(), 65535);
    // The member is spelled this way in the server's data as well. Under another spelling the
    // lookup would find null and read as 0.
    EXPECT_EQ(v["preoccpuy_resource"].asInt(), 1);
    EXPECT_FALSE(v.isMember("template_id"));
    EXPECT_FALSE(v.isMember("password"));
    EXPECT_FALSE(v.isMember("resolution"));
    EXPECT_FALSE(v.isMember("duration"));
    ASSERT_EQ(v["video_formats"].size(), 4u);
    EXPECT_EQ(v["video_formats"][0]["bitrate"].asInt(), 2048);
    EXPECT_EQ(v["video_formats"][1]["format"].asInt(), 0);
    EXPECT_EQ(v["video_formats"][3]["bitrate"].asInt(), -4);
    EXPECT_EQ(v["dcs"]["mode"].asInt(), 2);
    EXPECT_EQ(Stored()["public_templates"][0]["name"].asString(), "Room A 会议室");

    // A change: the id only in the path, the same body, no "_method".
    m_server.Clear();
    ASSERT_EQ(m_temp->ModifyPubTemp(PubRecord()), 0);
    ASSERT_TRUE(WaitUi(UI_MODIFY_TEMP_NTY));
    reqs = TempRequests();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0]["path"].asString(), "/api/v1/mc/public_templates/pub-9");
    EXPECT_EQ(
        LoggedBytes(reqs[0]["body"].asString()).rfind("account_token=" + m_token + "&params=", 0),
        0u);
    // The same record gives the same text for a change as for a creation, which also shows that
    // the id has not slipped into the parameters.
    EXPECT_EQ(LastParams(), params);
}

// A public template changed in its name keeps the four formats the server holds.
TEST_F(TempTest, APublicTemplateChangedInItsNameKeepsItsFourFormats) {
    m_server.Data(R"({"public_templates":[
        {"template_id":"four","name":"Four formats",
         "video_formats":[{"format":5,"resolution":12,"frame":30,"bitrate":2048},
                          {"format":5,"resolution":13,"frame":30,"bitrate":1024},
                          {"format":6,"resolution":14,"frame":25,"bitrate":512},
                          {"format":7,"resolution":15,"frame":20,"bitrate":256}]}]})");
    LoadPublic();
    std::vector<TUrlPubTemp> list = m_temp->GetPubTempList();
    ASSERT_EQ(list.size(), 1u);
    // The record is taken from the controller's list and sent back whole, as a page would do. A
    // change replaces the stored formats with those in the body, so one lost when reading the
    // detail would be lost on the server too.
    TUrlPubTemp t = list[0];
    Set(t.tHead.achName, "Renamed");
    m_server.Clear();
    ASSERT_EQ(m_temp->ModifyPubTemp(t), 0);
    ASSERT_TRUE(WaitUi(UI_MODIFY_TEMP_NTY));
    // Stored returns a temporary. The entry is copied out of it here, so that the reference to its
    // formats stays valid.
    const Json::Value stored = Stored()["public_templates"][0];
    EXPECT_EQ(stored["name"].asString(), "Renamed");
    const Json::Value& formats = stored["video_formats"];
    ASSERT_EQ(formats.size(), 4u) << formats.toStyledString();
    // Each row holds format, resolution, frame and bitrate. The rows all differ, so a swapped or
    // repeated format shows.
    const int expected[4][4] = {
        {5, 12, 30, 2048}, {5, 13, 30, 1024}, {6, 14, 25, 512}, {7, 15, 20, 256}};
    for (Json::ArrayIndex i = 0; i < 4; ++i) {
        EXPECT_EQ(formats[i]["format"].asInt(), expected[i][0]) << i;
        EXPECT_EQ(formats[i]["resolution"].asInt(), expected[i][1]) << i;
        EXPECT_EQ(formats[i]["frame"].asInt(), expected[i][2]) << i;
        EXPECT_EQ(formats[i]["bitrate"].asInt(), expected[i][3]) << i;
    }
}

// A personal template that claims wMembers members. All slots are filled whatever the count, so
// member i has the name "member i" and the account 5000 + i, and a test can tell how far the
// sender read.
TUrlPersonTemp PersonRecord(uint16_t wMembers) {
    TUrlPersonTemp t;
    t.Clear();
    Set(t.tHead.achTemplateId, "per-9");
    Set(t.tHead.achName, "Board 董事会");
    t.wDuration = 45;
    Set(t.tSpeaker.achName, "Speaker");
    t.tSpeaker.wAccountType = 65535;
    for (uint16_t i = 0; i < URL_TEMP_MAX_MEMBERS; ++i) {
        Set(t.atInviteMember[i].achName, "member " + std::to_string(i));
        Set(t.atInviteMember[i].achAccount, std::to_string(5000 + i));
        // Above 127, so a reading as a signed byte would turn it negative.
        t.atInviteMember[i].byAccountType = 200;
        t.atInviteMember[i].wProtocol = 1;
    }
    // Stored as given, even above the size of the array, because the sender has to cope with a
    // count of 300.
    t.wInviteMemberNum = wMembers;
    return t;
}

TEST_F(TempTest, PersonalBodiesMembersPasswordAndDuration) {
    const struct {
        const char* name;
        uint16_t members;
        unsigned sent;
    } cases[] = {{"none", 0, 0}, {"three", 3, 3}, {"300 claimed", 300, 192}};
    for (const auto& c : cases) {
        m_server.Clear();
        // Each case waits for the same id, and the notice of the case before would satisfy that
        // wait before the new request is done.
        m_ui.clear();
        ASSERT_EQ(m_temp->CreatePersonTemp(PersonRecord(c.members)), 0);
        ASSERT_TRUE(WaitUi(UI_MODIFY_TEMP_NTY)) << c.name;
        const std::string params = LastParams();
        const std::vector<std::string> keys = TopKeys(params);
        EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end())) << params;
        const Json::Value v = ParseText(params);
        // The record has no password, but the member must still be there as an empty text. This is
        // unlike the public body, which leaves it out.
        EXPECT_TRUE(v["password"].isString()) << c.name << ": always written";
        EXPECT_EQ(v["password"].asString(), "");
        EXPECT_EQ(v["duration"].asInt(), 45);
        EXPECT_EQ(v["name"].asString(), "Board 董事会");
        EXPECT_EQ(v["speaker"]["account_type"].asInt(), 65535);
        EXPECT_EQ(v["speaker"]["name"].asString(), "Speaker");
        EXPECT_EQ(v["chairman"]["name"].asString(), "");
        EXPECT_EQ(v["video_formats"].size(), 4u);
        EXPECT_TRUE(v["dcs"].isObject());
        EXPECT_FALSE(v.isMember("template_id"));
        // With no members the key is missing altogether, not an empty array. The lookup then
        // yields null, whose size is 0, so the next check holds for that case too.
        EXPECT_EQ(v.isMember("invite_members"), c.members != 0) << c.name;
        EXPECT_EQ(v["invite_members"].size(), c.sent) << c.name;
        if (c.sent > 0) {
            // The claimed 300 are limited to the 192 slots, so the last one sent is "member 191".
            const Json::Value& last = v["invite_members"][c.sent - 1];
            EXPECT_EQ(last["name"].asString(), "member " + std::to_string(c.sent - 1));
            EXPECT_EQ(last["account_type"].asInt(), 200);
            EXPECT_EQ(last["protocol"].asInt(), 1);
        }
    }

    // A conference: the duration argument, whatever the record holds, as a signed integer.
    TUrlPersonTemp conf = PersonRecord(2);
    Set(conf.tHead.achPassword, "4321");
    // The record itself says 45, so a 45 in the body would mean that the argument was ignored. The
    // bits of 0xFFFFFFFF read as a signed 32-bit integer are -1.
    for (const auto& [duration, sent] : {std::pair<uint32_t, int>{90, 90}, {0xFFFFFFFFu, -1}}) {
        m_server.Clear();
        ASSERT_EQ(m_temp->CreatConf(conf, duration), 0);
        // A conference that the server accepts posts no notice, so the barrier is the only way to
        // know that the request is done.
        Barrier();
        const auto reqs = TempRequests();
        ASSERT_EQ(reqs.size(), 1u);
        EXPECT_EQ(reqs[0]["path"].asString(), "/api/v1/mc/confs");
        const Json::Value v = ParseText(LastParams());
        EXPECT_EQ(v["duration"].asInt(), sent);
        EXPECT_EQ(v["password"].asString(), "4321");
        EXPECT_EQ(v["invite_members"].size(), 2u);
    }
    // One conference from each of the two rounds above.
    EXPECT_EQ(Stored()["confs"].size(), 2u);

    // A deletion: the id in the path, the body exactly the token and the tunnel.
    m_server.Data(R"({"personal_templates":[{"template_id":"per-9"}]})");
    m_server.Clear();
    // The whole record is passed, members included, but only its id is used.
    ASSERT_EQ(m_temp->DeletePersonTemp(PersonRecord(5)), 0);
    ASSERT_TRUE(WaitUi(UI_CLOUD_DEL_TEMP_NTY));
    const auto reqs = TempRequests();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0]["path"].asString(), "/api/v1/mc/personal_templates/per-9");
    EXPECT_EQ(reqs[0]["body"].asString(), "account_token=" + m_token + "&_method=DELETE");
    EXPECT_EQ(Ui(UI_CLOUD_DEL_TEMP_NTY)[0].wParam, 1u);
    EXPECT_EQ(Stored()["personal_templates"].size(), 0u);
}

// An empty id and a text that is not UTF-8 never reach the server.
// Refused before any exchange, a save, a deletion or a start still ends in its failure notice.
TEST_F(TempTest, EmptyIdsAndBadTextsAreRefusedBeforeAnyExchange) {
    TUrlPersonTemp person = PersonRecord(1);
    Set(person.tHead.achTemplateId, "");
    TUrlPubTemp pub = PubRecord();
    // As a path segment ".." means the level above, so the request would go to another address. It
    // is refused just like an empty id.
    Set(pub.tHead.achTemplateId, "..");
    // The calls return 0 even here. They only post the request; the refusal happens when it is
    // handled and shows up as a notice.
    ASSERT_EQ(m_temp->ModifyPersonTemp(person), 0);
    ASSERT_EQ(m_temp->DeletePersonTemp(person), 0);
    ASSERT_EQ(m_temp->GetPersonTempDetail(""), 0);
    ASSERT_EQ(m_temp->GetPersonTempDetail(nullptr), 0);
    ASSERT_EQ(m_temp->ModifyPubTemp(pub), 0);
    TUrlPersonTemp bad = PersonRecord(1);
    // 0xB6 is a continuation byte in UTF-8 and can't begin a character, so the text is invalid
    // from its first byte.
    Set(bad.atInviteMember[0].achName, "\xB6\xAD");  // GBK, not UTF-8
    ASSERT_EQ(m_temp->CreatePersonTemp(bad), 0);
    ASSERT_EQ(m_temp->CreatConf(bad, 30), 0);
    Barrier();
    EXPECT_TRUE(TempRequests().empty());
    // Three zeros for the two changes and the creation with the bad text, which all report through
    // this id.
    EXPECT_EQ(UiW(UI_MODIFY_TEMP_NTY), (std::vector<win32::WPARAM>{0, 0, 0}));
    EXPECT_EQ(UiW(UI_CLOUD_DEL_TEMP_NTY), std::vector<win32::WPARAM>{0});
    // The two detail queries and the conference have no notice of their own for a failure. They
    // use the error message, with the event in wParam and in the order of the calls; the null id
    // is treated like the empty one.
    EXPECT_EQ(UiW(UI_SHOW_ERROR_MESSAGE),
              (std::vector<win32::WPARAM>{ev_Url_GetPersonTempDetail, ev_Url_GetPersonTempDetail,
                                          ev_Url_CreatConf}));
}

// ---- replies to creation, change and deletion ----------------------------------------------

TEST_F(TempTest, RepliesToCreationChangeAndDeletion) {
    // The outcome traces are checked below, so they have to be switched on before the first
    // request.
    TracesOn();
    const struct {
        const char* name;
        std::string script;                     // the reply scripted for every template POST
        std::vector<win32::WPARAM> pubCreated;  // 2586
        std::vector<win32::WPARAM> pubListed;   // 2587
        std::vector<win32::WPARAM> modified;    // 2585: public change, personal creation,
                                                // personal change
        std::vector<win32::WPARAM> deleted;     // 2588
        const char* personTrace;
    } cases[] = {
        {"accepted",
         R"("json":{"success":1})",
         {1},
         {0},
         {1, 1, 1},
         {1},
         "CreatePersonTemp success"},
        {"refused",
         R"("json":{"success":0,"error_code":7})",
         {0},
         {0},
         {0, 0, 0},
         {0},
         "CreatePersonTemp failed"},
        {"not JSON",
         R"("body":"oops")",
         {0},
         {0},
         {0, 0, 0},
         {0},
         "CreatePersonTemp failed(Json error)"},
        {"in pieces",
         R"("mode":"pieces","pieces":4,"json":{"success":1,"pad":"xxxxxxxxxxxx"})",
         {1},
         {0},
         {1, 1, 1},
         {1},
         "CreatePersonTemp success"},
        // Every post ends in its failure, unanswered too.
        {"transfer failure", R"("mode":"close")", {0}, {}, {0, 0, 0}, {0}, nullptr},
        {"time-out", R"("mode":"noanswer","hold":3)", {0}, {}, {0, 0, 0}, {0}, nullptr},
    };
    for (const auto& c : cases) {
        urltest::SetUrlTimeoutForCase(c.name);
        m_ui.clear();
        bextest::ClearOutput();
        // A list query uses the same path with GET, so this reply is limited to POST. It is
        // repeated until it is cleared, as are those for the other three paths.
        m_server.Script(R"({"method":"POST","times":-1,"path":"/api/v1/mc/public_templates",)" +
                        c.script + "}");
        for (const char* path :
             {"/api/v1/mc/public_templates/pub-9", "/api/v1/mc/personal_templates",
              "/api/v1/mc/personal_templates/per-9"}) {
            m_server.Script(R"({"times":-1,"path":")" + std::string(path) + "\"," + c.script + "}");
        }
        // The server's log is not cleared between the cases, so the requests of earlier ones are
        // counted first and the five calls below are added to them.
        const size_t asked = TempRequests().size();
        ASSERT_EQ(m_temp->CreatePubTemp(PubRecord()), 0);
        ASSERT_EQ(m_temp->ModifyPubTemp(PubRecord()), 0);
        ASSERT_EQ(m_temp->CreatePersonTemp(PersonRecord(1)), 0);
        ASSERT_EQ(m_temp->ModifyPersonTemp(PersonRecord(1)), 0);
        ASSERT_EQ(m_temp->DeletePersonTemp(PersonRecord(1)), 0);
        ASSERT_NO_FATAL_FAILURE(EndShortTimeOut(asked + 5));
        Barrier();
        // The scripts repeat without end, so they have to go before the next case sets its own.
        m_server.Script(R"({"clear":true})");
        EXPECT_EQ(UiW(UI_CONF_TEMP_LOGIN_IND), c.pubCreated) << c.name;
        EXPECT_EQ(UiW(UI_FRESH_PUBLIC_TEMP_LIST_NTY), c.pubListed) << c.name;
        EXPECT_EQ(UiW(UI_MODIFY_TEMP_NTY), c.modified) << c.name;
        EXPECT_EQ(UiW(UI_CLOUD_DEL_TEMP_NTY), c.deleted) << c.name;
        const std::string out = Traces();
        if (c.personTrace != nullptr) {
            // The line end is part of the search. Without it "CreatePersonTemp failed" would also
            // be found in the trace that goes on with "(Json error)".
            EXPECT_NE(out.find(std::string(c.personTrace) + "\n"), std::string::npos) << out;
        } else {
            // The two prefixes cover the success trace and both failure traces, so a post without
            // an answer must leave none of them.
            EXPECT_EQ(out.find("CreatePersonTemp s"), std::string::npos) << c.name;
            EXPECT_EQ(out.find("CreatePersonTemp f"), std::string::npos) << c.name;
        }
        const bool bFailTrace = out.find("createpublictemp_data: create fail") != std::string::npos;
        // The trace is expected just where a reply arrived and was not a success, which here means
        // "refused" and "not JSON". Without a reply pubListed is empty, and the trace must be
        // missing.
        EXPECT_EQ(bFailTrace,
                  c.pubListed.size() == 1 && c.pubCreated != std::vector<win32::WPARAM>{1})
            << c.name;
    }
}

// A creation's outcome is traced; one the server does not take ends in the start's failure
// notice with the refusal's code.
TEST_F(TempTest, ConferenceCreationTracesAndTellsItsFailure) {
    TracesOn();
    const struct {
        const char* error;
        const char* trace;
        int code;  // of the failure notice; -1: none
    } cases[] = {
        {"null", "creatconf success!", -1},
        {R"({"error_code":5,"description":"x"})", "creatconf fail, errorcode:5, description:x", 5},
        {R"({"error_code":5})", "creatconf fail, errorcode:5\n", 5},
        {R"({"description":"only"})", nullptr, 0},
    };
    TUrlPersonTemp conf = PersonRecord(1);
    for (const auto& c : cases) {
        bextest::ClearOutput();
        m_ui.clear();
        // The data decides how the server answers a conference creation: null lets it succeed, an
        // object is the refusal it reports.
        m_server.Data(std::string(R"({"conf_error":)") + c.error + "}");
        ASSERT_EQ(m_temp->CreatConf(conf, 60), 0);
        Barrier();
        const std::string out = Traces();
        // Only the ASCII start of the name "Board 董事会" is searched for, so the check does not
        // depend on the code page of the trace.
        EXPECT_NE(out.find("CreatConf: Board"), std::string::npos) << out;
        if (c.trace != nullptr) {
            EXPECT_NE(out.find(c.trace), std::string::npos) << out;
        } else {
            // A refusal without a code leaves no outcome trace, yet the failure notice still
            // comes, with code 0. The search is in lower case and ends in a blank, so it does not
            // hit the "CreatConf:" trace of the request.
            EXPECT_EQ(out.find("creatconf "), std::string::npos) << out;
        }
        const std::vector<urltest::UiMsg> failed = Ui(UI_SHOW_ERROR_MESSAGE);
        // All messages are counted, not just the failures, so any other notice posted by a
        // creation would show up here.
        EXPECT_EQ(m_ui.size(), c.code < 0 ? 1u : 2u) << "the barrier's id and the failure";
        if (c.code >= 0) {
            ASSERT_EQ(failed.size(), 1u);
            EXPECT_EQ(failed[0].wParam, ev_Url_CreatConf);
            EXPECT_EQ(failed[0].lParam, c.code);
        }
    }
}

// ---- a whole record through the server and back --------------------------------------------

TEST_F(TempTest, FullRecordThroughCreationListDetailAndCopyOut) {
    TUrlPersonTemp sent;
    sent.Clear();
    Set(sent.tHead.achName, "全体 会议 Plenary");
    Set(sent.tHead.achPassword, "pw-32-characters-long-0123456789");
    Set(sent.tHead.achEncryptedKey, "0123456789abcdef");
    // Every field gets a value of its own, from 1007 for the first to 25007 for the twenty-fifth,
    // all within 16 bits. Two fields mixed up in the body or in the detail therefore can't cancel
    // out.
    uint16_t w = 1;
    for (uint16_t* p : {&sent.tHead.wBitrate,
                        &sent.tHead.wClosedConf,
                        &sent.tHead.wSafeConf,
                        &sent.tHead.wEncryptedType,
                        &sent.tHead.wConfType,
                        &sent.tHead.wPublicConf,
                        &sent.tHead.wMute,
                        &sent.tHead.wSilence,
                        &sent.tHead.wVideoQuality,
                        &sent.tHead.wOneReforming,
                        &sent.tHead.wDualMode,
                        &sent.tHead.wVoiceActivityDetection,
                        &sent.tHead.wMaxJoinMt,
                        &sent.wCallMode,
                        &sent.wCallTimes,
                        &sent.wCallInterval,
                        &sent.wVacInterval,
                        &sent.wCascadeMode,
                        &sent.wCascadeUpload,
                        &sent.wCascadeReturn,
                        &sent.wCascadeReturnPara,
                        &sent.wAutoEnd,
                        &sent.wPreoccupyResource,
                        &sent.wDuration,
                        &sent.wDcsMode}) {
        *p = static_cast<uint16_t>(w++ * 1000 + 7);
    }
    // A text of 128 characters has to come back uncut, here in the speaker's name and below in the
    // chairman's account.
    Set(sent.tSpeaker.achName, std::string(128, 's'));
    Set(sent.tSpeaker.achAccount, "spk");
    sent.tSpeaker.wAccountType = 65535;
    Set(sent.tChairman.achName, "主持人");
    Set(sent.tChairman.achAccount, std::string(128, 'c'));
    sent.tChairman.wAccountType = 3;
    // The last row is {1, 100003, 57, -70003}. The values beyond 16 bits and the negative ones
    // show that these fields travel as full signed integers.
    for (int i = 0; i < 4; ++i) sent.atVideoFormat[i] = {i - 2, 100000 + i, 60 - i, -70000 - i};
    sent.wInviteMemberNum = 192;
    for (int i = 0; i < 192; ++i) {
        TUrlInviteMember& m = sent.atInviteMember[i];
        // Names of every second member hold Chinese characters and grow to 120 bytes at most,
        // accounts are 127 long. The body gets long, and converted and plain names alternate.
        Set(m.achName, (i % 2 ? "终端 " : "room ") + std::to_string(i) + std::string(110, 'x'));
        Set(m.achAccount, std::to_string(1000000 + i) + std::string(120, '9'));
        // The highest values are 241 for the account type and 57300 for the protocol, so neither
        // cast loses anything.
        m.byAccountType = static_cast<uint8_t>(i + 50);
        m.wProtocol = static_cast<uint16_t>(i * 300);
    }
    ASSERT_EQ(m_temp->CreatePersonTemp(sent), 0);
    ASSERT_TRUE(WaitUi(UI_MODIFY_TEMP_NTY));
    ASSERT_EQ(Ui(UI_MODIFY_TEMP_NTY)[0].wParam, 1u);
    LoadPersonal();
    const auto list = m_temp->GetPersonTempList();
    ASSERT_EQ(list.size(), 1u);

    // What comes back: the server's id, texts in the ANSI code page, no list-only resolution.
    TUrlPersonTemp expect = sent;
    // The server gives the new template its id, so the expected one can only be learned from what
    // it stored.
    Set(expect.tHead.achTemplateId, Stored()["personal_templates"][0]["template_id"].asString());
    Set(expect.tHead.achName, Utf8ToAnsi(sent.tHead.achName));
    Set(expect.tChairman.achName, Utf8ToAnsi(sent.tChairman.achName));
    // The conversion reads the old text before Set clears the field. The converted name may be
    // shorter, so the zeroing is needed to remove its old tail.
    for (TUrlInviteMember& m : expect.atInviteMember) Set(m.achName, Utf8ToAnsi(m.achName));
    const TUrlPersonTemp& got = list[0];
    // These single checks come before the comparison of the whole record, because a difference
    // found there would not say which field it is in.
    EXPECT_STREQ(got.tHead.achName, expect.tHead.achName);
    EXPECT_STREQ(got.tHead.achPassword, expect.tHead.achPassword);
    EXPECT_EQ(got.wInviteMemberNum, 192);
    EXPECT_STREQ(got.atInviteMember[191].achName, expect.atInviteMember[191].achName);
    EXPECT_EQ(got.atInviteMember[191].wProtocol, 191 * 300);
    EXPECT_EQ(got.atVideoFormat[3].nBitrate, -70003);
    // Compares all bytes of the record, including those behind the end of each text and in unused
    // slots. It holds only because both sides start cleared and Set zeroes the rest of a field.
    EXPECT_EQ(std::memcmp(&got, &expect, sizeof got), 0) << "every value intact";
}

// A reader copying both lists while "CurlLib" rebuilds them (run under ThreadSanitizer too).
TEST_F(TempTest, CopiesWhileTheListsAreRebuilt) {
    std::vector<std::string> entries;
    for (int i = 0; i < 20; ++i) entries.push_back(Entry("t" + std::to_string(i)));
    // The two lists are kept apart by their member names, so the second call adds to the first and
    // does not replace it.
    m_server.Data(List("personal", entries));
    m_server.Data(List("public", entries));
    // Shared with the reader thread, and atomic so that the test adds no data race of its own to
    // the one it looks for.
    std::atomic<bool> stop{false};
    std::atomic<size_t> copies{0};
    std::thread reader([&] {
        while (!stop.load()) {
            const auto pub = m_temp->GetPubTempList();
            const auto person = m_temp->GetPersonTempList();
            // Every id begins with "t", so a copy taken from a half-built entry would show as
            // another first character. An empty list, met while it is rebuilt, passes without a
            // check.
            for (const TUrlPersonTemp& t : person) EXPECT_EQ(t.tHead.achTemplateId[0], 't');
            for (const TUrlPubTemp& t : pub) EXPECT_EQ(t.tHead.achTemplateId[0], 't');
            ++copies;
        }
    });
    for (int round = 1; round <= 5; ++round) {
        ASSERT_EQ(m_temp->GetConfTemp(), 0);
        ASSERT_EQ(m_temp->GetPersonTemp(), 0);
        ASSERT_TRUE(Pump([&] {
            // The messages are not cleared between the rounds, so round 3 waits until three
            // complete loads of each list have been told.
            return CountW(UI_FRESH_PUBLIC_TEMP_LIST_NTY, 1) >= round &&
                   CountW(UI_FRESH_PERSONAL_TEMP_LIST_NTY, 1) >= round;
        }));
    }
    // The reader runs until it sees the flag, so the flag has to be set before join, which would
    // otherwise wait for ever.
    stop = true;
    reader.join();
    // Shows that the reader really made copies during the test and that its checks were not
    // skipped.
    EXPECT_GT(copies.load(), 0u);
    EXPECT_EQ(m_temp->GetPubTempList().size(), 20u);
    EXPECT_EQ(m_temp->GetPersonTempList().size(), 20u);
}

}  // namespace
