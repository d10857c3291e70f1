// The UI thread's time for one far-end camera press on the server path, while the fake
// conference server (tests/peers/confserver.py) answers each camera request after 50 ms:
//   - BM_PagePress: the camera page's press, which hands the request to the page's worker;
//   - BM_HandoffFloor: the least such a hand-off costs, one item pushed to a worker thread's
//     queue under a mutex and a condition variable (the floor);
//   - BM_SyncPress: the request made on the calling thread, waiting for the server's answer.
// Each iteration waits, outside its timing, until the request is answered, so that every press
// finds the worker idle. The ratios page / floor and synchronous / page are printed at the end.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "app/PageServices.h"
#include "bench/serverclient_bench.h"
#include "protocol/qvxrecordutil.h"
#include "serverclient/curlsession.h"
#include "serverclient/urlconfctrlif.h"
#include "serverclient/userdata50.h"
#include "session/uirecords.h"
#include "tests/common/peer_process.h"
#include "ui/room/CameraControlLogic.h"
#include "ui/room/CameraControlServices.h"

namespace {

constexpr char kConf[] = "0512555";
constexpr char kMt[] = "0512555-mt1";
constexpr int32_t kLeft = 3;

struct Road {
    std::unique_ptr<PeerProcess> server;
    CurlSession* session = nullptr;
    CUrlConfCtrlIF* conf = nullptr;
    TUrlConfMtId target{};
};
Road* g_road = nullptr;

// Per-iteration means (ns) of the three, for the ratios.
double g_dPageNs = 0, g_dFloorNs = 0, g_dSyncNs = 0;

void Post(const std::string& addr, const std::string& path, const std::string& body) {
    CURL* c = curl_easy_init();
    const std::string url = "http://" + addr + path;
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(
        c, CURLOPT_WRITEFUNCTION, +[](char*, size_t s, size_t n, void*) { return s * n; });
    curl_easy_perform(c);
    curl_easy_cleanup(c);
}

Road* Setup() {
    if (g_road != nullptr) return g_road;
    g_road = new Road;
    const std::string addr = StartBenchConfServer(g_road->server);
    Post(addr, "/__fake/script",
         std::string(R"({"method":"POST","path":"/api/v1/vc/confs/)") + kConf + "/mts/" + kMt +
             R"(/camera","delay":0.05,"times":-1,"json":{"success":1}})");
    g_road->session = new CurlSession();
    g_road->session->GetConfCtrlIF(g_road->conf);
    CUserData50::GetInstance()->SetLogin(addr, "demo", "demo123");
    CUserData50::GetInstance()->SetAccountToken("0123456789abcdef0123456789abcdef");
    CUserData50::GetInstance()->SetCookie("SSO_COOKIE_KEY=0123456789abcdef;");
    QvxSetText(g_road->target.achConfId, kConf);
    QvxSetText(g_road->target.achMtId, kMt);
    return g_road;
}

// The page's services: the server client's controller, no terminal session, not in a call.
class CBenchServices : public CPageServices<ICameraControlServices> {
public:
    CQemConfCtrlIF* QemConfCtrl() override { return nullptr; }
    CUrlConfCtrlIF* ServerConfCtrl() override { return Setup()->conf; }
    void GetConfStatus(TWQDovConfStatus& out) override { out = TWQDovConfStatus{}; }
};

double Ns(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(b - a).count());
}

void BM_PagePress(benchmark::State& state) {
    Setup();
    CBenchServices services;
    CCameraControlLogic page(services);
    page.SetFeccTarget(g_road->target);
    DuiLib::TNotifyUI msg{};
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        page.OnBtnCamLeftDown(msg);
        const auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(Ns(t0, t1) / 1e9);
        total += Ns(t0, t1);
        // Released, the tick ends the timer; the request is answered before the next press.
        page.OnBtnCamLeft(msg);
        page.OnRepeatTick(2);
        page.WaitFeccIdle();
    }
    g_dPageNs = total / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PagePress)->UseManualTime()->Iterations(40)->Unit(benchmark::kMicrosecond);

void BM_HandoffFloor(benchmark::State& state) {
    std::mutex mx;
    std::condition_variable cv, done;
    std::deque<int> queue;
    bool stop = false;
    int handled = 0;
    std::thread worker([&] {
        std::unique_lock<std::mutex> lock(mx);
        for (;;) {
            cv.wait(lock, [&] { return stop || !queue.empty(); });
            if (stop) return;
            queue.pop_front();
            ++handled;
            done.notify_all();
        }
    });
    double total = 0;
    int sent = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        {
            std::lock_guard<std::mutex> lock(mx);
            queue.push_back(kLeft);
        }
        cv.notify_one();
        const auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(Ns(t0, t1) / 1e9);
        total += Ns(t0, t1);
        ++sent;
        std::unique_lock<std::mutex> lock(mx);
        done.wait(lock, [&] { return handled == sent; });
    }
    {
        std::lock_guard<std::mutex> lock(mx);
        stop = true;
    }
    cv.notify_one();
    worker.join();
    g_dFloorNs = total / static_cast<double>(state.iterations());
}
BENCHMARK(BM_HandoffFloor)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMicrosecond);

void BM_SyncPress(benchmark::State& state) {
    Road* road = Setup();
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(road->conf->FeccCam(road->target, 0, kLeft));
        const auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(Ns(t0, t1) / 1e9);
        total += Ns(t0, t1);
    }
    g_dSyncNs = total / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SyncPress)->UseManualTime()->Iterations(40)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_dPageNs > 0 && g_dFloorNs > 0)
        std::printf("page press / hand-off floor: %.2f\n", g_dPageNs / g_dFloorNs);
    if (g_dPageNs > 0 && g_dSyncNs > 0)
        std::printf("synchronous press / page press: %.1f\n", g_dSyncNs / g_dPageNs);
    if (g_road != nullptr) g_road->server.reset();
    return 0;
}
