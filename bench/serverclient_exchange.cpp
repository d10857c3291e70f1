// One server query through the server client's whole road, beside a bare libcurl GET of the
// same route of the same fake server (tests/peers/confserver.py), in the same run.
//
//   BM_QueryUnchanged: the UI thread (this one) posts the request; "CurlLib" takes it, runs the
//     GET, converts the reply and compares it with the last one kept; it is the same, so the
//     handler ends there. Timed until the handler has ended.
//   BM_QueryChanged: as above, but the kept reply is forgotten before each request, so the
//     handler also parses the reply, keeps it and sends its UI id to a window of this thread,
//     which has to take it. Timed until the window got the id.
//   BM_BareCurlGet: one easy handle, one GET over HTTP/1.0, the reply collected, cleaned up.
// The ratios of the first two to the third are the cost of the road around the exchange.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>

#include "bench/serverclient_bench.h"
#include "platform/bex.h"
#include "protocol/uimsgid.h"
#include "serverclient/curlsession.h"
#include "serverclient/httptransport.h"
#include "serverclient/urlconfctrlif.h"
#include "serverclient/urlevents.h"
#include "serverclient/userdata50.h"
#include "tests/common/peer_process.h"
#include "win32/pump.h"
#include "win32/window.h"

namespace {

constexpr char kPath[] = "/api/v1/vc/confs";

struct Road {
    std::unique_ptr<PeerProcess> server;
    std::string url;
    CurlSession* session = nullptr;
    CUrlConfCtrlIF* conf = nullptr;
    win32::HWND hWnd = nullptr;
    std::mutex lock;
    std::string lastReply;  // guarded by lock
    std::atomic<int> handled{0};
    int uiIds = 0;  // this thread only
};

Road* g_road = nullptr;

win32::LRESULT SinkProc(win32::HWND, win32::UINT uMsg, win32::WPARAM, win32::LPARAM) {
    if (uMsg == UI_REFRESH_CONF_LIST) ++g_road->uiIds;
    return 0;
}

// The ongoing-list query as a handler runs it: exchange, compare, parse, keep, notify.
void QueryHandler(CMessage*) {
    CUserData50* data = CUserData50::GetInstance();
    std::ostringstream out;
    if (HttpGet(&HttpGetWrite, "http://" + data->GetServerAddr() + kPath,
                "account_token=" + UrlEncode(data->GetAccountToken()) + "&count=0&start=0",
                data->GetCookie(), &out, 0) == 0) {
        std::string form = Utf8ToAnsi(out.str().c_str());
        RemoveBlanks(form);
        bool same;
        {
            std::lock_guard<std::mutex> g(g_road->lock);
            same = form == g_road->lastReply;
        }
        Json::Value root;
        if (!same && ParseJsonObject(out.str(), root) && JsonInt(root, "success") == 1) {
            {
                std::lock_guard<std::mutex> g(g_road->lock);
                g_road->lastReply = form;
            }
            const Json::Value& confs = JsonMember(root, "confs");
            char name[65];
            for (Json::ArrayIndex i = 0; confs.isArray() && i < confs.size(); ++i)
                JsonText(confs[i], "name", name);
            g_road->conf->SendUIMessage(UI_REFRESH_CONF_LIST, 0, 0);
        }
    }
    ++g_road->handled;
}

Road* Setup() {
    if (g_road != nullptr) return g_road;
    g_road = new Road();
    const std::string addr = StartBenchConfServer(g_road->server);
    g_road->url = "http://" + addr + kPath;
    // A conference list of a realistic size, the same for every request.
    std::string confs;
    for (int i = 0; i < 20; ++i) {
        confs += std::string(i ? "," : "") + "{\"conf_id\":\"" + std::to_string(100000 + i) +
                 "\",\"name\":\"会议 " + std::to_string(i) +
                 "\",\"duration\":240,\"start_time\":\"2026-12-14T10:00:00+08:00\"}";
    }
    const std::string script =
        R"({"path":"/api/v1/vc/confs","times":-1,"json":{"success":1,"total":20,"confs":[)" +
        confs + "]}}";
    CURL* c = curl_easy_init();
    const std::string control = "http://" + addr + "/__fake/script";
    curl_easy_setopt(c, CURLOPT_URL, control.c_str());
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, script.c_str());
    curl_easy_setopt(
        c, CURLOPT_WRITEFUNCTION, +[](char*, size_t s, size_t n, void*) { return s * n; });
    curl_easy_perform(c);
    curl_easy_cleanup(c);

    g_road->session = new CurlSession();
    g_road->session->GetConfCtrlIF(g_road->conf);
    g_road->hWnd = CreateSinkWindow(&SinkProc);
    g_road->conf->m_hNotifyWnd = g_road->hWnd;
    g_road->conf->RegisterHandler(ev_Url_GetStartConfList, &QueryHandler);
    CUserData50::GetInstance()->SetLogin(addr, "demo", "demo123");
    CUserData50::GetInstance()->SetAccountToken("0123456789abcdef0123456789abcdef");
    CUserData50::GetInstance()->SetCookie("SSO_COOKIE_KEY=0123456789abcdef;");
    return g_road;
}

void BM_QueryUnchanged(benchmark::State& state) {
    Road* road = Setup();
    road->lastReply.clear();
    for (auto _ : state) {
        const int before = road->handled.load();
        if (road->conf->GetStartConfList() != 0) {
            state.SkipWithError("the query was not posted");
            break;
        }
        while (road->handled.load() == before) win32::PumpUntilIdle();
    }
}
BENCHMARK(BM_QueryUnchanged)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_QueryChanged(benchmark::State& state) {
    Road* road = Setup();
    for (auto _ : state) {
        {
            std::lock_guard<std::mutex> g(road->lock);
            road->lastReply.clear();
        }
        const int before = road->uiIds;
        if (road->conf->GetStartConfList() != 0) {
            state.SkipWithError("the query was not posted");
            break;
        }
        while (road->uiIds == before) win32::PumpUntilIdle();
    }
}
BENCHMARK(BM_QueryChanged)->UseRealTime()->Unit(benchmark::kMicrosecond);

size_t Collect(char* p, size_t s, size_t n, void* u) {
    static_cast<std::string*>(u)->append(p, s * n);
    return s * n;
}

void BM_BareCurlGet(benchmark::State& state) {
    Road* road = Setup();
    const std::string url = road->url + "?account_token=0123456789abcdef0123456789abcdef";
    for (auto _ : state) {
        std::string reply;
        CURL* c = curl_easy_init();
        curl_easy_setopt(c, CURLOPT_URL, url.c_str());
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Collect);
        curl_easy_setopt(c, CURLOPT_WRITEDATA, &reply);
        curl_easy_setopt(c, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
        curl_easy_perform(c);
        curl_easy_cleanup(c);
        benchmark::DoNotOptimize(reply);
    }
}
BENCHMARK(BM_BareCurlGet)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarksThenStopServer(
        argc, argv, [] { return g_road != nullptr ? &g_road->server : nullptr; }, true);
}
