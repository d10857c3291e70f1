// The conference page's 2-second refresh of a server conference, through the server client's
// whole road, against the fake server (tests/peers/confserver.py) with 0, 50 and 192
// terminals; beside it, in the same iteration, as many bare libcurl GETs (a new handle each,
// HTTP/1.0) to the same fake.
//
// One cycle is the eleven requests of the page's refresh in its order (details, terminals,
// select-views, monitors, composition, mix, voice activation, chairman, speaker, poll,
// recordings), posted from this (UI) thread; it is timed from the first post until every
// handler, follow-ups included, has run and every UI id has been taken here.
//   unchanged: every reply equals the one kept; handlers end at the comparison.
//   changed:   the kept replies are forgotten before the cycle (not timed), so that every reply
//              is parsed and told, and the terminal list brings one video query per terminal.
// The video queries of a list read on a command wait in the sweep lane: the cycle ends only
// once a marker posted there after them has run. (Ended at the command lane's marker, the cycle
// left them out, and they then ran during the bare GETs on the same server, which made the
// floor of a changed list slower than the cycle it bounds.)
// The floor, bare_ms: as many bare GETs of the conference as the cycle's exchanges, one after
// another on one kept-alive connection (HTTP/1.1), timed in the same iteration once the cycle is
// over: the least the same number of replies from this server costs. The same GETs on a new
// connection each (HTTP/1.0, as the client makes them) cost about what the cycle does, the
// server's answers being most of both: such a floor came out above the cycle in a run now and
// then (ratio 0.91-0.97 under load). Counters: bare_ms, ratio (cycle / bare) and of_period
// (cycle / 2,000 ms).
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>

#include "bench/serverclient_bench.h"
#include "platform/bex.h"
#include "protocol/uimsgid.h"
#include "serverclient/curlsession.h"
#include "serverclient/httptransport.h"
#include "serverclient/urlconfctrlif.h"
#include "serverclient/urlctrlif.h"
#include "serverclient/urlevents.h"
#include "serverclient/userdata50.h"
#include "tests/common/peer_process.h"
#include "win32/pump.h"
#include "win32/window.h"

namespace {

using Clock = std::chrono::steady_clock;

// The event no controller handles: its handler marks the end of everything posted before.
constexpr uint16_t kMarkEvent = ev_Url_GetConfMtsInfo;
constexpr double kPeriodMs = 2000.0;

struct Road : TBenchRoad {
    std::atomic<int> marks{0};
    int uiIds = 0;  // this thread only
};

Road* g_road = nullptr;

// nGets GETs of the conference confId from the fake server at addr on one kept-alive connection,
// with the client's token and cookie; the milliseconds they took.
double KeptAliveConfGets(const std::string& addr, const std::string& confId, int nGets) {
    const std::string url = "http://" + addr + "/api/v1/vc/confs/" + confId + "?account_token=" +
                            UrlEncode(CUserData50::GetInstance()->GetAccountToken());
    const std::string cookie = "Cookie: " + CUserData50::GetInstance()->GetCookie();
    CURL* c = curl_easy_init();
    curl_slist* headers = curl_slist_append(nullptr, cookie.c_str());
    std::string reply;
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &CollectReply);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &reply);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, GetUrlTimeoutMs());
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    const auto t0 = Clock::now();
    for (int i = 0; i < nGets; ++i) {
        reply.clear();
        curl_easy_perform(c);
        benchmark::DoNotOptimize(reply);
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    curl_slist_free_all(headers);
    curl_easy_cleanup(c);
    return ms;
}

win32::LRESULT SinkProc(win32::HWND, win32::UINT uMsg, win32::WPARAM wParam, win32::LPARAM) {
    if (uMsg == UI_CLOUD_LOGIN_IND) g_road->login = wParam == 1;
    if (uMsg >= 0x900) ++g_road->uiIds;
    return 0;
}

Road* Setup() {
    if (g_road != nullptr) return g_road;
    g_road = new Road();
    StartBenchRoad(*g_road,
                   R"({"confs":[{"conf_id":"bench0","mt_count":0},)"
                   R"({"conf_id":"bench50","mt_count":50},)"
                   R"({"conf_id":"bench192","mt_count":192}]})",
                   &SinkProc);
    g_road->conf->RegisterHandler(kMarkEvent, [](CMessage*) { ++g_road->marks; });
    LogInBenchRoad(*g_road);
    return g_road;
}

// Posts the marker from origin and waits, taking the UI ids, until it has run.
void WaitMarkFrom(EmUrlOrigin emOrigin) {
    const int before = g_road->marks.load();
    g_road->session->PostRequest(emOrigin, kMarkEvent);
    while (g_road->marks.load() == before) win32::PumpUntilIdle();
    win32::PumpUntilIdle();
}

// Waits until the refresh's requests have run, then the terminals' video queries that the
// terminal list posted: those wait in the sweep lane, where a marker posted now follows them.
void WaitMark() {
    WaitMarkFrom(EmUrlOrigin::command);
    WaitMarkFrom(EmUrlOrigin::sweep);
}

// The page's refresh, in its order.
void Refresh(const char* szConfId) {
    TUrlConfMtId id{};
    std::strncpy(id.achConfId, szConfId, sizeof id.achConfId - 1);
    TUrlConfIdText text{};
    std::strncpy(text.achConfId, szConfId, sizeof text.achConfId - 1);
    CUrlConfCtrlIF* c = g_road->conf;
    // A lost post shows as the wait for the marker running out.
    (void)c->GetConfInfo(id);
    (void)c->GetConfMts(id);
    (void)c->GetConfInspections(id);
    (void)c->GetConfMonitors(id);
    (void)c->GetConfMtMxrs(id);
    (void)c->GetConfMixInfo(id);
    (void)c->GetConfVadInfo(id);
    (void)c->GetConfChairMan(text);
    (void)c->GetConfSpeaker(text);
    (void)c->GetConfPoll(id);
    (void)c->GetConfVideoList(id);
}

void BM_Refresh(benchmark::State& state) {
    Road* road = Setup();
    if (!road->login) {
        state.SkipWithError("no login to the fake server");
        return;
    }
    const int nMts = static_cast<int>(state.range(0));
    const bool bChanged = state.range(1) != 0;
    const std::string confId = "bench" + std::to_string(nMts);
    // The first cycle fills the kept replies.
    road->conf->ClearConfData(true);
    Refresh(confId.c_str());
    WaitMark();
    const int nExchanges = 11 + (bChanged ? nMts : 0);
    double cycleMs = 0;
    double bareMs = 0;
    int uiIds = 0;
    for (auto _ : state) {
        if (bChanged) road->conf->ClearConfData(true);
        const int uiBefore = road->uiIds;
        const auto t0 = Clock::now();
        Refresh(confId.c_str());
        WaitMark();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        state.SetIterationTime(ms / 1000.0);
        cycleMs += ms;
        uiIds += road->uiIds - uiBefore;
        bareMs += KeptAliveConfGets(g_road->addr, confId, nExchanges);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["exchanges"] = nExchanges;
    state.counters["ui_ids"] = uiIds / n;
    state.counters["bare_ms"] = bareMs / n;
    state.counters["ratio"] = cycleMs / bareMs;
    state.counters["of_period"] = cycleMs / n / kPeriodMs;
}
BENCHMARK(BM_Refresh)
    ->ArgNames({"terminals", "changed"})
    ->ArgsProduct({{0, 50, 192}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarksThenStopServer(
        argc, argv, [] { return g_road != nullptr ? &g_road->server : nullptr; }, true);
}
