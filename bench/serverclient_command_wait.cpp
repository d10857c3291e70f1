// How long the operator's command waits behind the conference panel's reads, through the server
// client's whole road, against the fake server (tests/peers/confserver.py) answering every
// request in 0.5 s, in 3 s, or never (the client's own 5 s time-out ends each exchange then).
//
// The panel's rule runs on this (UI) thread as on the console: every 2,000 ms a round of its
// eleven reads of the conference is posted as periodic reads, unless the round before still
// waits. One iteration posts a mute (the operator's command) at a moment spread over the time a
// round takes to run (its eleven exchanges): iteration k waits the fraction k * 0.618 (modulo 1)
// of it after the previous command ended, so that the moments fall all over the round and over
// the exchange in flight, none twice. The mute is timed until its handler has ended (its answer
// taken, or its time-out). Beside it, in the same iteration, the floor: one bare libcurl
// exchange with the same fake (a new handle, the client's time-out), which is what the
// command's own exchange costs at the least.
// Counters: floor_ms, max_ms (the longest wait), ratio (mean wait / floor; the goal is at most
// 2: the exchange in flight plus the command's own) and rounds (rounds posted per iteration).
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "bench/serverclient_bench.h"
#include "platform/bex.h"
#include "protocol/uimsgid.h"
#include "serverclient/curlsession.h"
#include "serverclient/httptransport.h"
#include "serverclient/urlconfctrl.h"
#include "serverclient/urlctrlif.h"
#include "serverclient/urlevents.h"
#include "serverclient/userdata50.h"
#include "tests/common/peer_process.h"
#include "win32/pump.h"
#include "win32/window.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kConf[] = "wait1";
constexpr auto kRoundPeriod = std::chrono::milliseconds(2000);

struct Road : TBenchRoad {
    std::atomic<int> mutesDone{0};
};

Road* g_road = nullptr;

win32::LRESULT SinkProc(win32::HWND, win32::UINT uMsg, win32::WPARAM wParam, win32::LPARAM) {
    if (uMsg == UI_CLOUD_LOGIN_IND) g_road->login = wParam == 1;
    return 0;
}

void Control(const std::string& path, const std::string& body) {
    PostToBenchServer(g_road->addr, path, body);
}

CUrlConfCtrl* Conf() {
    return static_cast<CUrlConfCtrl*>(g_road->conf);
}

Road* Setup() {
    if (g_road != nullptr) return g_road;
    g_road = new Road();
    StartBenchRoad(*g_road, R"({"confs":[{"conf_id":"wait1","mt_count":8}]})", &SinkProc);
    // The mute's own handler, then its end marked.
    Conf()->RegisterHandler(ev_Url_MtsMute, [](CMessage* pMsg) {
        Conf()->OnUrlMtsMute(pMsg);
        ++g_road->mutesDone;
    });
    LogInBenchRoad(*g_road);
    return g_road;
}

// The panel's round, as its timer posts it: not while the round before still waits.
bool Round() {
    CUrlConfCtrlIF* c = g_road->conf;
    if (c->PeriodicReadsWaiting(kConf)) return false;
    TUrlConfMtId id{};
    std::strncpy(id.achConfId, kConf, sizeof id.achConfId - 1);
    TUrlConfIdText text{};
    std::strncpy(text.achConfId, kConf, sizeof text.achConfId - 1);
    CUrlPeriodicReads scope(c);
    // A lost post shows as a round less in the counters.
    for (uint16_t w : {c->GetConfInfo(id), c->GetConfMts(id), c->GetConfInspections(id),
                       c->GetConfMonitors(id), c->GetConfMtMxrs(id), c->GetConfMixInfo(id),
                       c->GetConfVadInfo(id), c->GetConfChairMan(text), c->GetConfSpeaker(text),
                       c->GetConfPoll(id), c->GetConfVideoList(id)}) {
        benchmark::DoNotOptimize(w);
    }
    return true;
}

// The fake answering after delayMs (0 at once, -1 never).
void Answering(int delayMs) {
    Control("/__fake/hold", delayMs < 0 ? R"({"hold":true})" : R"({"hold":false})");
    Control("/__fake/delay",
            "{\"delay\":" + std::to_string(delayMs < 0 ? 0.0 : delayMs / 1000.0) + "}");
}

// Pumps this thread once, posting the panel's round when it is due: 1 when one was posted.
int PumpRounds(Clock::time_point& nextRound) {
    int posted = 0;
    if (Clock::now() >= nextRound) {
        posted = Round() ? 1 : 0;
        nextRound += kRoundPeriod;
    }
    win32::PumpUntilIdle();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return posted;
}

void BM_CommandWait(benchmark::State& state) {
    Road* road = Setup();
    if (!road->login) {
        state.SkipWithError("no login to the fake server");
        return;
    }
    const int delayMs = static_cast<int>(state.range(0));
    Answering(delayMs);
    double waitMs = 0;
    double floorMs = 0;
    int rounds = 0;
    TUrlConfMtId mt{};
    std::strncpy(mt.achConfId, kConf, sizeof mt.achConfId - 1);
    std::strncpy(mt.achMtId, "wait1-mt1", sizeof mt.achMtId - 1);
    Clock::time_point nextRound = Clock::now();
    uint32_t on = 0;
    int k = 0;
    double maxMs = 0;
    // One exchange at the most, as the server answers (the client's time-out when never).
    const int exchangeMs = delayMs < 0 ? static_cast<int>(URL_DEFAULT_TIMEOUT_MS) : delayMs;
    constexpr int kRoundReads = 11;
    const double roundMs = static_cast<double>(kRoundReads) * exchangeMs;
    for (auto _ : state) {
        // The command comes at another moment of the round each time.
        const double fraction = static_cast<double>(++k) * 0.6180339887;
        const auto postAt =
            Clock::now() +
            std::chrono::milliseconds(static_cast<int64_t>(
                (fraction - static_cast<double>(static_cast<int64_t>(fraction))) * roundMs));
        while (Clock::now() < postAt) rounds += PumpRounds(nextRound);
        const int done = road->mutesDone.load();
        const auto t0 = Clock::now();
        on ^= 1;
        if (road->conf->MtsMute(mt, on) != 0) {
            state.SkipWithError("the command was not posted");
            break;
        }
        while (road->mutesDone.load() <= done) rounds += PumpRounds(nextRound);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        state.SetIterationTime(ms / 1000.0);
        waitMs += ms;
        if (ms > maxMs) maxMs = ms;
        floorMs += BareConfGets(g_road->addr, kConf, 1);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["floor_ms"] = floorMs / n;
    state.counters["max_ms"] = maxMs;
    state.counters["ratio"] = waitMs / floorMs;
    state.counters["rounds"] = rounds / n;
    // What waits is let go before the next setting.
    Answering(0);
}
BENCHMARK(BM_CommandWait)
    ->ArgName("answer_ms")
    ->Arg(500)
    ->Arg(3000)
    ->Arg(-1)
    ->Iterations(8)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarksThenStopServer(
        argc, argv, [] { return g_road != nullptr ? &g_road->server : nullptr; }, true);
}
