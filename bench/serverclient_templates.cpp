// The personal template list through the template controller beside bare libcurl GETs of the
// same replies from the same fake server (tests/peers/confserver.py), in the same run, for 0,
// 20 and 100 templates of 192 invite members each.
//
//   BM_PersonalList: the UI thread (this one) asks for the list; "CurlLib" GETs it, rebuilds
//     the cached list, posts one detail request per template and runs them, each a GET and a
//     parse into its entry; the last one sends UI_FRESH_PERSONAL_TEMP_LIST_NTY with wParam 1
//     (wParam 0 for an empty list) to a window of this thread. Then one copy-out of the list.
//   BM_BareCurlGets: the same list GET and detail GETs, each with an easy handle of its own
//     over HTTP/1.0, the replies collected, nothing parsed.
// The ratio of the two is the cost of the controller's road around the exchanges.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <memory>
#include <string>

#include "bench/serverclient_bench.h"
#include "platform/bex.h"
#include "protocol/uimsgid.h"
#include "serverclient/curlsession.h"
#include "serverclient/httptransport.h"
#include "serverclient/urlctrlif.h"
#include "serverclient/userdata50.h"
#include "tests/common/peer_process.h"
#include "win32/pump.h"
#include "win32/window.h"

namespace {

struct Road {
    std::unique_ptr<PeerProcess> server;
    std::string addr;
    CurlSession* session = nullptr;
    CUrlConfTempIF* temp = nullptr;
    win32::HWND hWnd = nullptr;
    int loginIds = 0;    // this thread only
    int lastListW = -1;  // wParam of the last list id; this thread only
    int listIds = 0;
};

Road* g_road = nullptr;

win32::LRESULT SinkProc(win32::HWND, win32::UINT uMsg, win32::WPARAM wParam, win32::LPARAM) {
    if (uMsg == UI_CLOUD_LOGIN_IND) ++g_road->loginIds;
    if (uMsg == UI_FRESH_PERSONAL_TEMP_LIST_NTY) {
        g_road->lastListW = static_cast<int>(wParam);
        ++g_road->listIds;
    }
    return 0;
}

std::string Fetch(const std::string& url, const std::string& body = {}, bool bPost = false) {
    std::string reply;
    CURL* c = curl_easy_init();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    if (bPost) curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &CollectReply);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &reply);
    curl_easy_setopt(c, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
    curl_easy_setopt(c, CURLOPT_TIMEOUT, 20L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    if (!bPost) {
        const std::string cookie = CUserData50::GetInstance()->GetCookie();
        curl_easy_setopt(c, CURLOPT_COOKIE, cookie.c_str());
    }
    curl_easy_perform(c);
    curl_easy_cleanup(c);
    return reply;
}

Road* Setup() {
    if (g_road != nullptr) return g_road;
    g_road = new Road();
    g_road->addr = StartBenchConfServer(g_road->server);
    g_road->session = new CurlSession();
    CUrlSysCtrlIF* sys = nullptr;
    g_road->session->GetSysCtrlIF(sys);
    g_road->session->GetConfTempIF(g_road->temp);
    g_road->hWnd = CreateSinkWindow(&SinkProc);
    sys->m_hNotifyWnd = g_road->hWnd;
    g_road->temp->m_hNotifyWnd = g_road->hWnd;
    // The login's outcome comes as UI_CLOUD_LOGIN_IND, awaited below.
    (void)sys->UserLogin(g_road->addr, "demo", "demo123");
    while (g_road->loginIds == 0) win32::PumpUntilIdle();
    return g_road;
}

// Serves n personal templates of 192 members each.
void ServeTemplates(Road* road, int n) {
    std::string list;
    for (int t = 0; t < n; ++t) {
        std::string members;
        for (int m = 0; m < 192; ++m) {
            members += std::string(m ? "," : "") + R"({"name":"终端 )" + std::to_string(m) +
                       R"(","account":")" + std::to_string(1000000 + m) +
                       R"(","account_type":1,"protocol":0})";
        }
        list += std::string(t ? "," : "") + R"({"template_id":"per-)" + std::to_string(t) +
                R"(","name":"模板 )" + std::to_string(t) +
                R"(","password":"","duration":60,"bitrate":2048,"speaker":{"name":"s"},)"
                R"("video_formats":[{"format":5},{"format":5},{"format":5},{"format":5}],)"
                R"("dcs":{"mode":0},"invite_members":[)" +
                members + "]}";
    }
    Fetch("http://" + road->addr + "/__fake/data", R"({"personal_templates":[)" + list + "]}",
          true);
}

void BM_PersonalList(benchmark::State& state) {
    Road* road = Setup();
    const int n = static_cast<int>(state.range(0));
    ServeTemplates(road, n);
    const int wDone = n == 0 ? 0 : 1;
    for (auto _ : state) {
        road->lastListW = -1;
        if (road->temp->GetPersonTemp() != 0) {
            state.SkipWithError("the read was not posted");
            break;
        }
        while (road->lastListW != wDone) win32::PumpUntilIdle();
        const std::vector<TUrlPersonTemp> copy = road->temp->GetPersonTempList();
        if (static_cast<int>(copy.size()) != n) state.SkipWithError("list incomplete");
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_PersonalList)->Arg(0)->Arg(20)->Arg(100)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_BareCurlGets(benchmark::State& state) {
    Road* road = Setup();
    const int n = static_cast<int>(state.range(0));
    ServeTemplates(road, n);
    const std::string token = "account_token=" + CUserData50::GetInstance()->GetAccountToken();
    const std::string base = "http://" + road->addr + "/api/v1/mc/personal_templates";
    for (auto _ : state) {
        std::string reply = Fetch(base + "?" + token + "&count=0&order=1&start=0");
        benchmark::DoNotOptimize(reply);
        for (int t = 0; t < n; ++t) {
            reply = Fetch(base + "/per-" + std::to_string(t) + "?" + token);
            benchmark::DoNotOptimize(reply);
        }
    }
}
BENCHMARK(BM_BareCurlGets)->Arg(0)->Arg(20)->Arg(100)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarksThenStopServer(
        argc, argv, [] { return g_road != nullptr ? &g_road->server : nullptr; }, false);
}
