// Every request of the templates, the conference creation and the address book ends in a word
// against the fake conference server: closed unanswered, answered too late, refused, or
// answered with no JSON object, each ends in the request's failure notice, once (the picker's
// own for a save or a deletion, the general notice for the rest); an accepted one ends in none.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "serverclient/urlconftemp.h"
#include "serverclient/urlevents.h"
#include "tests/serverclient/serverclient_test_util.h"

namespace urlpostfail {

using urltest::FakeServer;

// A personal template the fake holds ("per-9"), its texts plain ASCII.
std::unique_ptr<TUrlPersonTemp> PersonTemplate() {
    auto t = std::make_unique<TUrlPersonTemp>();
    t->Clear();
    std::strcpy(t->tHead.achTemplateId, "per-9");
    std::strcpy(t->tHead.achName, "Board");
    return t;
}

std::unique_ptr<TUrlPubTemp> PublicTemplate() {
    auto t = std::make_unique<TUrlPubTemp>();
    t->Clear();
    std::strcpy(t->tHead.achTemplateId, "pub-9");
    std::strcpy(t->tHead.achName, "Weekly");
    return t;
}

class PostFailTest : public urltest::SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        Open();
        ASSERT_EQ(m_session->GetConfTempIF(m_temp), 0);
        m_temp->m_hNotifyWnd = m_hWnd;
        ASSERT_EQ(m_sys->UserLogin(m_server.Addr(), "demo", "demo123"), 0);
        ASSERT_TRUE(WaitUi(UI_CLOUD_LOGIN_IND));
        m_server.Data(R"({"domains":[{"quib":"d1","name":"One"}],)"
                      R"("terminals":{"d1":[{"quib":"t1","e164":"1001","name":"Room 1"}]}})");
    }
    void TearDown() override {
        SetUrlTimeoutMs(URL_DEFAULT_TIMEOUT_MS);
        SessionTest::TearDown();
    }
    // Returns once every request posted so far has been handled ("CurlLib" runs them in turn):
    // an account query posted now is answered after them. The query has an exchange time-out
    // as long as the wait for it: the short one a case may have set is not its own, and a
    // starved server would let it lapse (the query's failure tells nothing to wait for).
    void Barrier() {
        m_server.Script(R"({"clear":true})");
        const long caseMs = GetUrlTimeoutMs();
        SetUrlTimeoutMs(zel_test::kDeadlineMs);
        const size_t n = Ui(UI_SET_ACCOUNT_INFO).size();
        const bool asked = m_addr->GetAccountInfo(nullptr) == 0;
        const bool answered = asked && WaitUi(UI_SET_ACCOUNT_INFO, n + 1);
        SetUrlTimeoutMs(caseMs);
        ASSERT_TRUE(asked);
        ASSERT_TRUE(answered);
    }
    // The notices of that id with that wParam.
    size_t Count(uint32_t id, win32::WPARAM w) const {
        size_t n = 0;
        for (const urltest::UiMsg& m : Ui(id)) n += m.wParam == w ? 1 : 0;
        return n;
    }

    FakeServer m_server;
    CUrlConfTempIF* m_temp = nullptr;
};

// One request: how it is made, the path (and method) its exchange goes to, and the notice its
// failure ends in (for the general notice, wParam is the request's event and lParam the code).
struct TRequest {
    const char* name;
    const char* method;
    const char* path;
    std::function<uint16_t(CUrlConfTempIF&, CUrlAddrCtrlIF&)> make;
    uint32_t failId;
    win32::WPARAM failW;
    uint32_t doneId;  // the notice of an accepted one (0: none to wait for)
    // The request whose answer starts this one (none: the call makes it itself).
    const char* leadPath = nullptr;
};

std::vector<TRequest> Requests() {
    return {
        {"save (new)", "POST", "/api/v1/mc/personal_templates",
         [](CUrlConfTempIF& t, CUrlAddrCtrlIF&) { return t.CreatePersonTemp(*PersonTemplate()); },
         UI_MODIFY_TEMP_NTY, 0, UI_MODIFY_TEMP_NTY},
        {"save (over)", "POST", "/api/v1/mc/personal_templates/per-9",
         [](CUrlConfTempIF& t, CUrlAddrCtrlIF&) { return t.ModifyPersonTemp(*PersonTemplate()); },
         UI_MODIFY_TEMP_NTY, 0, UI_MODIFY_TEMP_NTY},
        {"public change", "POST", "/api/v1/mc/public_templates/pub-9",
         [](CUrlConfTempIF& t, CUrlAddrCtrlIF&) { return t.ModifyPubTemp(*PublicTemplate()); },
         UI_MODIFY_TEMP_NTY, 0, UI_MODIFY_TEMP_NTY},
        {"public creation", "POST", "/api/v1/mc/public_templates",
         [](CUrlConfTempIF& t, CUrlAddrCtrlIF&) { return t.CreatePubTemp(*PublicTemplate()); },
         UI_CONF_TEMP_LOGIN_IND, 0, UI_CONF_TEMP_LOGIN_IND},
        {"conference start", "POST", "/api/v1/mc/confs",
         [](CUrlConfTempIF& t, CUrlAddrCtrlIF&) { return t.CreatConf(*PersonTemplate(), 60); },
         UI_SHOW_ERROR_MESSAGE, ev_Url_CreatConf, 0},
        {"public list", "GET", "/api/v1/mc/public_templates",
         [](CUrlConfTempIF& t, CUrlAddrCtrlIF&) { return t.GetConfTemp(); }, UI_SHOW_ERROR_MESSAGE,
         ev_Url_GetConfTemp, UI_FRESH_PUBLIC_TEMP_LIST_NTY},
        {"personal list", "GET", "/api/v1/mc/personal_templates",
         [](CUrlConfTempIF& t, CUrlAddrCtrlIF&) { return t.GetPersonTemp(); },
         UI_SHOW_ERROR_MESSAGE, ev_Url_GetPersonTemp, UI_FRESH_PERSONAL_TEMP_LIST_NTY},
        {"personal detail", "GET", "/api/v1/mc/personal_templates/per-9",
         [](CUrlConfTempIF& t, CUrlAddrCtrlIF&) { return t.GetPersonTempDetail("per-9"); },
         UI_SHOW_ERROR_MESSAGE, ev_Url_GetPersonTempDetail, 0},
        {"domains", "GET", "/api/v1/nms/domains",
         [](CUrlConfTempIF&, CUrlAddrCtrlIF& a) { return a.GetDoMains(); }, UI_SHOW_ERROR_MESSAGE,
         ev_Url_GetDoMains, UI_CLOUD_REFRESH_ONLINE_ADDR_NTY},
        {"terminals of a domain", "GET", "/api/v1/nms/user_domains/d1/terminals",
         [](CUrlConfTempIF&, CUrlAddrCtrlIF& a) { return a.GetDoMains(); }, UI_SHOW_ERROR_MESSAGE,
         ev_Url_GetMainsTerminals, UI_CLOUD_REFRESH_ONLINE_ADDR_NTY, "/api/v1/nms/domains"},
        {"recorders", "GET", "/api/v1/vc/ulb",
         [](CUrlConfTempIF&, CUrlAddrCtrlIF& a) { return a.GetUlb(); }, UI_SHOW_ERROR_MESSAGE,
         ev_Url_GetUlb, 0},
        // Last: an accepted deletion takes the template away.
        {"delete", "POST", "/api/v1/mc/personal_templates/per-9",
         [](CUrlConfTempIF& t, CUrlAddrCtrlIF&) { return t.DeletePersonTemp(*PersonTemplate()); },
         UI_CLOUD_DEL_TEMP_NTY, 0, UI_CLOUD_DEL_TEMP_NTY},
    };
}

// Each request against each reply shape that is no acceptance: one failure notice, of the
// request's own kind; the general notice carries the refusal's code.
TEST_F(PostFailTest, EveryFailedRequestEndsInItsNoticeOnce) {
    const struct {
        const char* name;
        const char* reply;
        int code;
    } shapes[] = {
        {"closed", R"("mode":"close")", 0},
        {"time-out", R"("mode":"noanswer","hold":3)", 0},
        {"refused", R"("json":{"success":0,"error_code":7})", 7},
        {"not JSON", R"("body":"<html>busy</html>")", 0},
        {"array root", R"("body":"[{\"success\":1}]")", 0},
    };
    for (const TRequest& r : Requests()) {
        for (const auto& s : shapes) {
            SCOPED_TRACE(std::string(r.name) + ", " + s.name);
            m_ui.clear();
            m_server.Script(std::string(R"({"method":")") + r.method + R"(","path":")" + r.path +
                            R"(",)" + s.reply + "}");
            if (r.leadPath == nullptr) {
                urltest::SetUrlTimeoutForCase(s.name);
                ASSERT_EQ(r.make(*m_temp, *m_addr), 0);
            } else {
                // The case's time-out is the request's own: the one that leads to it is held
                // at the server until it is under way with the usual one.
                const size_t n = m_server.Requests(r.leadPath).size();
                m_server.HoldPath(r.leadPath, true, "GET", 1);
                ASSERT_EQ(r.make(*m_temp, *m_addr), 0);
                ASSERT_TRUE(Pump([&] { return m_server.Requests(r.leadPath).size() > n; },
                                 zel_test::kDeadlineMs));
                urltest::SetUrlTimeoutForCase(s.name);
                m_server.HoldPath(r.leadPath, false);
            }
            // A follow-up (a domain's terminals) may run after the barrier's query.
            ASSERT_TRUE(Pump([&] { return Count(r.failId, r.failW) >= 1; }));
            ASSERT_NO_FATAL_FAILURE(Barrier());
            EXPECT_EQ(Count(r.failId, r.failW), 1u);
            if (r.failId == UI_SHOW_ERROR_MESSAGE) {
                for (const urltest::UiMsg& m : Ui(UI_SHOW_ERROR_MESSAGE))
                    EXPECT_EQ(m.lParam, s.code);
            } else {
                EXPECT_EQ(Count(r.failId, 1), 0u) << "no success told";
            }
            SetUrlTimeoutMs(URL_DEFAULT_TIMEOUT_MS);
        }
    }
}

// The directory a login loads again is the console's own read, not the operator's: its failure
// is traced and told to nobody; the same read asked for by the operator says so (above).
TEST_F(PostFailTest, ALoginsReloadOfTheDirectoryTellsNoFailure) {
    m_ui.clear();
    m_server.Script(R"({"path":"/api/v1/nms/domains","mode":"close"})");
    m_server.Script(R"({"path":"/api/v1/vc/ulb","mode":"close"})");
    const size_t asked = m_server.Requests("/api/v1/vc/ulb").size();
    ASSERT_EQ(m_addr->ReloadDirectory(), 0);
    ASSERT_TRUE(Pump([&] { return m_server.Requests("/api/v1/vc/ulb").size() > asked; }));
    ASSERT_NO_FATAL_FAILURE(Barrier());
    EXPECT_TRUE(Ui(UI_SHOW_ERROR_MESSAGE).empty());
}

// A reload waits in the sweep lane until a timer request posted after it is taken, then joins
// the timer lane: a failure there is still the console's own read, told to nobody.
TEST_F(PostFailTest, AReloadThatJoinedTheTimerLaneTellsNoFailureEither) {
    const std::string account = "/api5/ams/getAccountInfo";
    m_server.HoldPath(account, true);
    ASSERT_EQ(m_addr->GetAccountInfo(nullptr), 0);
    ASSERT_TRUE(Pump([&] { return m_server.Requests(account).size() == 1; }));
    const auto nFrom = static_cast<Json::ArrayIndex>(m_server.Log().size());
    m_ui.clear();
    m_server.Script(R"({"path":"/api/v1/nms/domains","mode":"close"})");
    m_server.Script(R"({"path":"/api/v1/vc/ulb","mode":"close"})");
    ASSERT_EQ(m_addr->ReloadDirectory(), 0);
    // The settings page's heartbeat, a timer request.
    ASSERT_EQ(m_sys->Heartbeat(), 0);
    m_server.HoldPath(account, false);
    ASSERT_TRUE(Pump([&] { return !m_server.Requests("/api/v1/vc/ulb").empty(); }));
    ASSERT_NO_FATAL_FAILURE(Barrier());
    const Json::Value log = m_server.Log();
    std::vector<std::string> sent;
    for (Json::ArrayIndex i = nFrom; i < log.size(); ++i) {
        const std::string path = log[i]["path"].asString();
        if (path.find("/api/v1/") == 0) sent.push_back(path);
    }
    EXPECT_EQ(sent, (std::vector<std::string>{"/api/v1/system/heartbeat", "/api/v1/nms/domains",
                                              "/api/v1/vc/ulb"}));
    EXPECT_TRUE(Ui(UI_SHOW_ERROR_MESSAGE).empty());
}

// Accepted, the same requests end in no failure notice.
TEST_F(PostFailTest, AnAcceptedRequestEndsInNoFailure) {
    m_server.Data(R"({"personal_templates":[{"template_id":"per-9","name":"Board"}],)"
                  R"("public_templates":[{"template_id":"pub-9","name":"Weekly"}]})");
    for (const TRequest& r : Requests()) {
        SCOPED_TRACE(r.name);
        m_ui.clear();
        ASSERT_EQ(r.make(*m_temp, *m_addr), 0);
        if (r.doneId != 0) {
            EXPECT_TRUE(WaitUi(r.doneId));
        }
        ASSERT_NO_FATAL_FAILURE(Barrier());
        EXPECT_TRUE(Ui(UI_SHOW_ERROR_MESSAGE).empty());
        if (r.failId != UI_SHOW_ERROR_MESSAGE) {
            EXPECT_EQ(Count(r.failId, 0), 0u);
        }
    }
}

// The account query's answer is a text with tags, taken as it comes. The console asks it by
// itself after each login: a query left unanswered is traced, never told (no word the operator
// did not ask for, no message dot at every login with the server out of reach).
TEST_F(PostFailTest, TheAccountQueryTakesAnyAnswerAndTellsNoFailure) {
    for (const char* reply : {R"("mode":"close")", R"("body":"no tags here")"}) {
        SCOPED_TRACE(reply);
        m_ui.clear();
        m_server.Script(std::string(R"({"path":"/api5/ams/getAccountInfo",)") + reply + "}");
        const bool bClosed = std::string(reply).find("close") != std::string::npos;
        const char* path = "/api5/ams/getAccountInfo";
        const size_t asked = m_server.Requests(path).size();
        ASSERT_EQ(m_addr->GetAccountInfo("demo"), 0);
        // Its exchange has begun (and an answer is told): the barrier's query goes after it.
        if (bClosed) {
            ASSERT_TRUE(Pump([&] { return m_server.Requests(path).size() > asked; }));
        } else {
            ASSERT_TRUE(WaitUi(UI_SET_ACCOUNT_INFO));
        }
        ASSERT_NO_FATAL_FAILURE(Barrier());
        EXPECT_EQ(Count(UI_SHOW_ERROR_MESSAGE, ev_Url_GetAccountInfo), 0u);
        EXPECT_EQ(Ui(UI_SET_ACCOUNT_INFO).size(), bClosed ? 1u : 2u);
    }
}

// A save whose record cannot go (a text that is no UTF-8, an empty id) reaches no server and
// still ends in the save's failure.
TEST_F(PostFailTest, ARequestRefusedBeforeTheExchangeEndsInItsNotice) {
    auto bad = PersonTemplate();
    bad->tHead.achName[0] = '\xB6';  // GBK, not UTF-8
    auto noId = PersonTemplate();
    noId->tHead.achTemplateId[0] = '\0';
    ASSERT_EQ(m_temp->CreatePersonTemp(*bad), 0);
    ASSERT_EQ(m_temp->DeletePersonTemp(*noId), 0);
    ASSERT_EQ(m_temp->CreatConf(*bad, 30), 0);
    ASSERT_NO_FATAL_FAILURE(Barrier());
    EXPECT_EQ(Count(UI_MODIFY_TEMP_NTY, 0), 1u);
    EXPECT_EQ(Count(UI_CLOUD_DEL_TEMP_NTY, 0), 1u);
    EXPECT_EQ(Count(UI_SHOW_ERROR_MESSAGE, ev_Url_CreatConf), 1u);
    EXPECT_TRUE(m_server.Requests("/api/v1/mc/personal_templates").empty());
}

}  // namespace urlpostfail
