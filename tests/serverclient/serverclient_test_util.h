// Helpers of the server client's tests: the fake conference server (tests/peers/confserver.py)
// in its own process with its "/__fake/" control routes, and the server session on the
// platform with a notify window on the test's (UI) thread that records every UI id.
#pragma once

#include <curl/curl.h>
#include <gtest/gtest.h>
#include <json/json.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/bex.h"
#include "protocol/msgprint.h"
#include "protocol/uimsgid.h"
#include "protocol/urlmsgprint.h"
#include "serverclient/curlsession.h"
#include "serverclient/urlconfctrlif.h"
#include "serverclient/httptransport.h"
#include "serverclient/urlevents.h"
#include "serverclient/userdata50.h"
#include "tests/platform/bex_test_util.h"
#include "tests/common/peer_process.h"
#include "tests/protocol/msgdriver_test_util.h"
#include "tests/win32/test_util.h"
#include "win32/window.h"

namespace urltest {

using bextest::Output;

// The fake server's data ("/__fake/data") of one personal template of 2M 1080P with these id,
// name (UTF-8), duration and invited members (a JSON array of {"name", "account",
// "account_type", "protocol"}).
inline std::string PersonalTemplateData(const std::string& id, const std::string& name,
                                        int duration, const std::string& members) {
    return R"({"personal_templates": [{"template_id": ")" + id + R"(", "name": ")" + name +
           R"(", "duration": )" + std::to_string(duration) + R"(, "password": "",
    "bitrate": 2048, "closed_conf": 0, "safe_conf": 0, "encrypted_type": 0, "conf_type": 0,
    "public_conf": 1, "mute": 0, "silence": 0, "video_quality": 1, "one_reforming": 0,
    "encrypted_key": "", "dual_mode": 1, "voice_activity_detection": 0, "resolution": 13,
    "max_join_mt": 192, "call_mode": 2, "call_times": 3, "call_interval": 20, "vacinterval": 5,
    "cascade_mode": 0, "cascade_upload": 0, "cascade_return": 0, "cascade_return_para": 0,
    "auto_end": 1, "preoccpuy_resource": 0, "dcs": {"mode": 0},
    "video_formats": [{"format": 4, "resolution": 13, "frame": 60, "bitrate": 2048}],
    "speaker": {"name": "", "account": "", "account_type": 0},
    "chairman": {"name": "", "account": "", "account_type": 0},
    "invite_members": )" +
           members + "}]}";
}

// The fake server, listening on 127.0.0.1 and a free port.
class FakeServer {
public:
    explicit FakeServer(std::vector<std::string> extra = {}) : m_extra(std::move(extra)) {
        Launch();
    }
    std::string Addr() const { return "127.0.0.1:" + m_port; }
    // Ends the server's process: nothing answers on its port until Restart.
    void Stop() { m_peer.reset(); }
    // A new process on the same port with the same options: a server restarted, which knows
    // no token or cookie it gave out before.
    void Restart() {
        m_peer.reset();
        Launch();
    }
    // The same with other options (a server that comes back with other data).
    void Restart(std::vector<std::string> extra) {
        m_extra = std::move(extra);
        Restart();
    }
    // Holds the server still (requests wait unanswered) and lets it go on.
    void Pause() { m_peer->Pause(); }
    void Resume() { m_peer->Resume(); }
    std::string Url(const std::string& path) const { return "http://" + Addr() + path; }

    // Every request the server got (JSON array of objects).
    Json::Value Log() { return GetJson("/__fake/log"); }
    // The requests of one path (as sent), filtered by the server: a test polling for one path
    // does not fetch the whole history at every poll.
    std::vector<Json::Value> Requests(const std::string& path) {
        std::vector<Json::Value> out;
        char* escaped = curl_easy_escape(nullptr, path.c_str(), static_cast<int>(path.size()));
        const std::string query = escaped != nullptr ? escaped : "";
        curl_free(escaped);
        for (const Json::Value& r : GetJson("/__fake/log?path=" + query)) out.push_back(r);
        return out;
    }
    void Clear() { Call("POST", "/__fake/clear", ""); }
    // A restart as the sessions see it: the old ones refused with code, the conferences kept.
    void ForgetSessions(int code) {
        Call("POST", "/__fake/forget_sessions", R"({"error_code":)" + std::to_string(code) + "}");
    }
    void Script(const std::string& json) { Call("POST", "/__fake/script", json); }
    void Data(const std::string& json) { Call("POST", "/__fake/data", json); }
    // The conference state: shaped by POST /__fake/confs, read whole by GET.
    void Confs(const std::string& json) { Call("POST", "/__fake/confs", json); }
    // A slow server: answers are held from now on until Hold(false) lets them all go.
    void Hold(bool bHold) {
        Call("POST", "/__fake/hold", bHold ? R"({"hold":true})" : R"({"hold":false})");
    }
    // While Hold(true) holds the answers: lets those held so far go and holds the later ones.
    void ReleaseHeld() { Call("POST", "/__fake/release", "{}"); }
    // Holds the answers of one path only (of that method when given; times: how many requests,
    // -1 every one) until HoldPath(path, false) lets them go.
    void HoldPath(const std::string& path, bool bHold, const std::string& method = {},
                  int times = -1) {
        Json::Value cmd(Json::objectValue);
        cmd["hold"] = bHold;
        cmd["path"] = path;
        if (!method.empty()) cmd["method"] = method;
        cmd["times"] = times;
        Call("POST", "/__fake/hold", Json::FastWriter().write(cmd));
    }
    // A proxy in front of the server answers the requests of that path (every request when the
    // path is empty) with HTTP 502 and an HTML page while on.
    void BadGateway(const std::string& path, bool bOn) {
        Json::Value cmd(Json::objectValue);
        cmd["on"] = bOn;
        if (!path.empty()) cmd["path"] = path;
        Call("POST", "/__fake/bad_gateway", Json::FastWriter().write(cmd));
    }
    // A server slow throughout: every answer goes out that many seconds after its request.
    void Delay(double seconds) {
        Call("POST", "/__fake/delay", "{\"delay\":" + std::to_string(seconds) + "}");
    }
    // A server that refuses every request needing a session (the heartbeat included) with that
    // code while it takes every login; 0 ends it.
    void RefuseSessions(int code) {
        Call("POST", "/__fake/refuse_sessions", "{\"error_code\":" + std::to_string(code) + "}");
    }
    Json::Value ConfState() { return GetJson("/__fake/confs"); }
    // "METHOD path" of the logged requests to one conference that change something, the path
    // after the conference's own ("/api/v1/vc/confs/<id>"); a POST's "_method" field stands for
    // PUT or DELETE.
    std::vector<std::string> ConfChanges(const std::string& confId) {
        std::vector<std::string> out;
        const std::string prefix = "/api/v1/vc/confs/" + confId;
        for (const Json::Value& r : Log()) {
            const std::string method = r["params"].isObject() && r["params"].isMember("_method")
                                           ? r["params"]["_method"].asString()
                                           : r["method"].asString();
            const std::string path = r["path"].asString();
            if (method != "GET" && path.rfind(prefix, 0) == 0)
                out.push_back(method + " " + path.substr(prefix.size()));
        }
        return out;
    }
    // The conference's mix: "mode: id id ..." ("none" when none runs).
    std::string ConfMix(const std::string& confId) {
        const Json::Value mix = ConfState()[confId]["mix"];
        if (mix.isNull()) return "none";
        std::string out = std::to_string(mix["mode"].asInt()) + ":";
        for (const Json::Value& m : mix["members"]) out += " " + m["mt_id"].asString();
        return out;
    }
    // The peer's standard output so far (its lines are method and path only).
    std::string Lines() {
        std::string all;
        for (std::string l = m_peer->ReadLine(50); !l.empty(); l = m_peer->ReadLine(50))
            all += l + "\n";
        return all;
    }

    static std::string Header(const Json::Value& req, const std::string& name) {
        for (const Json::Value& h : req["headers"])
            if (h[0].asString() == name) return h[1].asString();
        return {};
    }
    static bool HasHeader(const Json::Value& req, const std::string& name) {
        for (const Json::Value& h : req["headers"])
            if (h[0].asString() == name) return true;
        return false;
    }

private:
    static size_t Collect(char* p, size_t s, size_t n, void* u) {
        static_cast<std::string*>(u)->append(p, s * n);
        return s * n;
    }
    Json::Value GetJson(const std::string& route) {
        Json::Value root;
        Json::CharReaderBuilder b;
        std::string err;
        std::unique_ptr<Json::CharReader> r(b.newCharReader());
        const std::string text = Call("GET", route, "");
        r->parse(text.data(), text.data() + text.size(), &root, &err);
        return root;
    }
    std::string Call(const char* method, const std::string& path, const std::string& body) {
        std::string out;
        CURL* c = curl_easy_init();
        const std::string url = Url(path);
        curl_easy_setopt(c, CURLOPT_URL, url.c_str());
        if (std::string(method) == "POST") curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.c_str());
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Collect);
        curl_easy_setopt(c, CURLOPT_WRITEDATA, &out);
        curl_easy_setopt(c, CURLOPT_TIMEOUT, 10L);
        curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
        EXPECT_EQ(curl_easy_perform(c), CURLE_OK) << path;
        curl_easy_cleanup(c);
        return out;
    }

    void Launch() {
        std::vector<std::string> argv{"/usr/bin/python3", ZEL_PEERS_DIR "/confserver.py",
                                      "--host",           "127.0.0.1",
                                      "--port",           m_port};
        argv.insert(argv.end(), m_extra.begin(), m_extra.end());
        m_peer = std::make_unique<PeerProcess>(argv);
        const std::string line = m_peer->ReadUntil("LISTENING ", zel_test::kDeadlineMs);
        if (line.empty()) {
            ADD_FAILURE() << "the fake server does not listen";
            return;
        }
        m_port = line.substr(line.rfind(' ') + 1);
    }

    std::vector<std::string> m_extra;
    std::unique_ptr<PeerProcess> m_peer;
    std::string m_port = "0";
};

// One UI id as the notify window received it.
struct UiMsg {
    uint32_t id;
    win32::WPARAM wParam;
    win32::LPARAM lParam;
};

// The server session on the platform, its controllers bound to a window of the test's thread.
class SessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        UrlGlobalInit();
        BexSetTaskPinning(0);
        bextest::ClearOutput();
        BexSetScreenSink(bextest::CaptureSink);
        BexSetConsoleSink(bextest::CaptureSink);
        CMsgPrint::GetInstance()->StopPrint();
        CUrlMsgPrint::GetInstance()->SetPrintLevel(0);
        CUserData50::GetInstance()->Reset();
        s_pSelf = this;
        m_hWnd = win32::CreateWindowEx(0, L"Static", L"UrlTest", 0, 0, 0, 0, 0, nullptr, nullptr,
                                       nullptr, nullptr);
        win32::SetWindowLongPtr(m_hWnd, win32::GWLP_WNDPROC,
                                reinterpret_cast<win32::LONG_PTR>(&RecordProc));
    }
    void TearDown() override {
        Close();
        win32::DestroyWindow(m_hWnd);
        s_pSelf = nullptr;
        BexSetScreenSink(nullptr);
        BexSetConsoleSink(nullptr);
    }

    // Ends the platform and the session (a table's case that built its own with Open).
    void Close() {
        BexQuit();
        delete m_session;
        m_session = nullptr;
    }
    // Builds the session (which starts the platform) and binds its controllers to the window.
    void Open() {
        m_session = new CurlSession();
        ASSERT_EQ(m_session->GetSysCtrlIF(m_sys), 0);
        ASSERT_EQ(m_session->GetConfCtrlIF(m_conf), 0);
        ASSERT_EQ(m_session->GetAddrCtrlIF(m_addr), 0);
        m_sys->m_hNotifyWnd = m_hWnd;
        m_conf->m_hNotifyWnd = m_hWnd;
        m_addr->m_hNotifyWnd = m_hWnd;
    }

    // Pumps the test's thread until pred holds (false after ms).
    static bool Pump(const std::function<bool()>& pred, int ms = 10000) {
        return drvtest::PumpUntil(pred, ms);
    }
    // The UI ids of one value so far.
    std::vector<UiMsg> Ui(uint32_t id) const {
        std::vector<UiMsg> out;
        for (const UiMsg& m : m_ui)
            if (m.id == id) out.push_back(m);
        return out;
    }
    bool WaitUi(uint32_t id, size_t n = 1, int ms = zel_test::kDeadlineMs) {
        return Pump([&] { return Ui(id).size() >= n; }, ms);
    }

    static win32::LRESULT RecordProc(win32::HWND, win32::UINT uMsg, win32::WPARAM w,
                                     win32::LPARAM l) {
        if (uMsg >= 0x900 && s_pSelf != nullptr) s_pSelf->m_ui.push_back(UiMsg{uMsg, w, l});
        return 0;
    }

    inline static SessionTest* s_pSelf = nullptr;
    win32::HWND m_hWnd = nullptr;
    std::vector<UiMsg> m_ui;  // test thread only
    CurlSession* m_session = nullptr;
    CUrlSysCtrlIF* m_sys = nullptr;
    CUrlConfCtrlIF* m_conf = nullptr;
    CUrlAddrCtrlIF* m_addr = nullptr;
    win32_test::Watchdog m_watchdog{std::chrono::seconds(60)};
};

// The exchange time-out for a case of a table of reply shapes: short for the case named
// "time-out", whose answer the server holds, so that it times out soon; the usual one for every
// other case, which a starved server may answer late.
inline void SetUrlTimeoutForCase(std::string_view name) {
    SetUrlTimeoutMs(name == "time-out" ? 400 : URL_DEFAULT_TIMEOUT_MS);
}

// For the tests that look for secrets in all output: the log file opened (below "log/" of the
// current folder) and every trace, dump and print at its highest level. False when the log
// file did not open.
inline bool TraceEverything() {
    if (BexOpenLogFile("zel", 4096, 1) != 1) return false;
    BexSetLogLevel(URL_APP_ID, 255, 255);
    BexTrcAllOn();
    BexSendTrcOn();
    BexRcvTrcOn();
    BexMsgDumpSet(1);
    CMsgPrint::GetInstance()->SetPrintLevel(255);
    CMsgPrint::GetInstance()->SetPrintSend(true);
    CUrlMsgPrint::GetInstance()->SetPrintLevel(255);
    return true;
}

// The text of every file below strDir, one after another.
inline std::string ReadFilesBelow(const std::string& strDir) {
    std::stringstream text;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(strDir)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path());
        text << in.rdbuf();
    }
    return text.str();
}

}  // namespace urltest
