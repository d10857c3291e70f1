// The conference controller's tests: a session logged in to the fake server, which holds a
// conference state, and the helpers to run requests to their end and read what the fake got.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "platform/bexlog.h"
#include "serverclient/urlconfctrl.h"
#include "serverclient/urlevents.h"
#include "serverclient/urlmsgdriver.h"
#include "tests/serverclient/serverclient_test_util.h"

namespace conftest {

using urltest::FakeServer;
using urltest::UiMsg;

inline TUrlConfMtId Ids(const char* conf, const char* mt = "") {
    TUrlConfMtId id{};
    std::strncpy(id.achConfId, conf, sizeof id.achConfId - 1);
    std::strncpy(id.achMtId, mt, sizeof id.achMtId - 1);
    return id;
}

// A select-to-watch of the conference: mode 1, the source an endpoint.
inline TUrlSelView SelView(const char* conf, const char* src, const char* dst) {
    TUrlSelView sel{};
    std::strncpy(sel.achConfId, conf, sizeof sel.achConfId - 1);
    sel.wMode = 1;
    sel.wSrcType = 1;
    std::strncpy(sel.achSrcMtId, src, sizeof sel.achSrcMtId - 1);
    std::strncpy(sel.achDstMtId, dst, sizeof sel.achDstMtId - 1);
    return sel;
}

inline TUrlConfIdText ConfText(const char* conf) {
    TUrlConfIdText text{};
    std::strncpy(text.achConfId, conf, sizeof text.achConfId - 1);
    return text;
}

inline Json::Value ParseJson(const std::string& text) {
    Json::Value root;
    Json::CharReaderBuilder b;
    std::string err;
    std::unique_ptr<Json::CharReader> r(b.newCharReader());
    if (!r->parse(text.data(), text.data() + text.size(), &root, &err)) return Json::Value("?");
    return root;
}

class ConfTest : public urltest::SessionTest {
protected:
    // The event no controller handles: the fixture's marker of "everything before has run".
    static constexpr uint16_t kDrainEvent = ev_Url_GetConfMtsInfo;

    void SetUp() override {
        SessionTest::SetUp();
        Open();
        m_conf->RegisterHandler(kDrainEvent, [this](CMessage*) {
            // Requests that went ahead of the marker's lane, or were posted by those that ran
            // before it, may still wait: the marker goes behind them again.
            CUrlMsgHandler* handler = GetUrlMsgHandler();
            if (handler != nullptr && handler->QueuedCount() != 0 &&
                m_session->PostRequest(EmUrlOrigin::sweep, kDrainEvent) == 0)
                return;
            m_drained.store(true);
        });
        ASSERT_EQ(m_sys->UserLogin(m_server.Addr(), "demo", "demo123"), 0);
        ASSERT_TRUE(WaitUi(UI_CLOUD_LOGIN_IND));
        ASSERT_EQ(m_sys->IsLogin(), 1);
        m_server.Confs(R"({"reset":true,"confs":[{"conf_id":"c1","name":"One","mt_count":3},
            {"conf_id":"b1","name":"Booked","booked":true}]})");
        m_server.Clear();
        m_ui.clear();
    }
    void TearDown() override {
        SetUrlTimeoutMs(URL_DEFAULT_TIMEOUT_MS);
        SessionTest::TearDown();
    }

    // Waits until every request posted so far, and all they posted in turn, has run, and
    // their trace lines have reached the captured output.
    void Drain() {
        m_drained.store(false);
        ASSERT_EQ(m_session->PostRequest(EmUrlOrigin::sweep, kDrainEvent), 0);
        ASSERT_TRUE(Pump([&] { return m_drained.load(); }, zel_test::kDeadlineMs));
        Pump([] { return false; }, 0);  // the UI ids sent meanwhile are all taken
        ASSERT_EQ(BexLogFlush(5000), 1);
    }
    // The requests of the fake's log whose path holds the text.
    std::vector<Json::Value> Sent(const std::string& pathPart) {
        std::vector<Json::Value> out;
        for (const Json::Value& r : m_server.Log())
            if (r["path"].asString().find(pathPart) != std::string::npos) out.push_back(r);
        return out;
    }
    // A form value of the log as the bytes that were sent (the log keeps each byte as one
    // character).
    static std::string FormBytes(const Json::Value& value) {
        std::string out;
        const std::string utf8 = value.asString();
        for (size_t i = 0; i < utf8.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(utf8[i]);
            if (c < 0x80) {
                out.push_back(static_cast<char>(c));
            } else if (i + 1 < utf8.size()) {
                out.push_back(static_cast<char>(((c & 0x03) << 6) | (utf8[++i] & 0x3F)));
            }
        }
        return out;
    }
    // The JSON parameters of a request as the server reads them.
    static Json::Value Params(const Json::Value& req) {
        return ParseJson(FormBytes(req["params"]["params"]));
    }
    // The next request of the path gets this reply text as it stands.
    void ScriptBody(const std::string& path, const std::string& body) {
        Json::Value script(Json::objectValue);
        script["path"] = path;
        script["body"] = body;
        m_server.Script(WriteJsonParams(script));
    }
    // The UI ids so far, then forgotten.
    std::vector<UiMsg> TakeUi() {
        std::vector<UiMsg> out;
        out.swap(m_ui);
        return out;
    }
    static std::string Text(const std::vector<UiMsg>& ids) {
        std::string out;
        for (const UiMsg& m : ids) {
            out += std::to_string(m.id) + "(" + std::to_string(m.wParam) + "," +
                   std::to_string(m.lParam) + ") ";
        }
        return out;
    }
    // Every request carries the token first and the SSO cookie; GETs go as HTTP/1.0.
    static void ExpectCredentials(const Json::Value& req) {
        const std::string form =
            req["method"].asString() == "GET" ? req["query"].asString() : req["body"].asString();
        EXPECT_EQ(form.rfind("account_token=", 0), 0u) << form;
        EXPECT_NE(FakeServer::Header(req, "Cookie").find("SSO_COOKIE_KEY="), std::string::npos);
        if (req["method"].asString() == "GET") {
            EXPECT_EQ(req["version"].asString(), "HTTP/1.0");
        }
    }

    FakeServer m_server;
    std::atomic<bool> m_drained{false};
};

}  // namespace conftest
