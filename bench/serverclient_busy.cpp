// A busy operator at the conference panel, through the server client's whole road, against the
// fake server (tests/peers/confserver.py) answering every request in 3 s, or never (the
// client's own 5 s time-out ends each exchange): a mute pressed at a steady pace, with the
// panel's round of eleven reads on its 2-second timer, the monitor heartbeat every 10 s, the
// handler's re-read of the endpoints after each mute the server took and the panel's own read
// on its notice (made once the notice is taken from the queue); all at a thirtieth of the
// time (tests/serverclient/urlbusy_panel.h plays it). Four cases: a mute every 10 s for 2
// minutes (slower than one per two answers), every 2 s for 2 minutes (the presses outpace the
// server; repeats of the one switch merge), four rooms' mutes in turn every 4.6 s for 2 minutes
// (no press merges with another; at a tenth of the time), the same in a conference that runs no
// mix and no composition ("bare": the server refuses their reads with 20702 and 20602, its
// ordinary answers), and a lone mute every 37 s for 10 minutes against the silent server. Beside
// it, in the same iteration, the floor: one bare libcurl exchange with the same fake (a new handle,
// the client's time-out as the case sets it, so that against the silent server it ends when the
// client's own exchange does), which is what each mute's own exchange costs at the least. The
// iteration checks that every mute was handled. Counters (in the console's time, the scale undone):
// sent_mean_s and sent_most_s (a press to its request at the server, the exchange that carries it
// begun), wait_mean_s and wait_most_s (a press to its handler's end), floor_s, stale_x (the largest
// age of a panel list while the operator works over its age with nobody pressing; the goal is about
// 2 at most), stale_s (that list's largest age), row_most (the most exchanges from the last mute of
// a run of presses, the one that left no press waiting, until its row's read began: 1 is the
// exchange right after it), rounds, rounds_pressing (rounds posted while the operator pressed).
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "bench/serverclient_bench.h"
#include "serverclient/httptransport.h"
#include "serverclient/urlconfctrl.h"
#include "serverclient/urlsessionrenewal.h"
#include "tests/serverclient/urlbusy_panel.h"
#include "win32/pump.h"

namespace {

constexpr char kConf[] = "busy1";

struct Road : TBenchRoad {
    std::unique_ptr<urlbusy::CBusyPanel> panel;
};

Road* g_road = nullptr;

win32::LRESULT SinkProc(win32::HWND, win32::UINT uMsg, win32::WPARAM wParam, win32::LPARAM lParam) {
    if (uMsg == UI_CLOUD_LOGIN_IND) g_road->login = wParam == 1;
    if (g_road->panel) g_road->panel->OnUi(uMsg, static_cast<int64_t>(lParam));
    return 0;
}

// The renewal's probes and logins spaced in the console's time: its clock runs as fast as the
// case's time is scaled.
void ScaleRenewalClock(double dScale) {
    g_road->session->Renewal()->SetClock([dScale] {
        const auto real = std::chrono::steady_clock::now().time_since_epoch();
        return CUrlSessionRenewal::Clock::time_point(
            std::chrono::duration_cast<CUrlSessionRenewal::Clock::duration>(real / dScale));
    });
}

Road* Setup() {
    if (g_road != nullptr) return g_road;
    g_road = new Road();
    StartBenchRoad(*g_road, R"({"confs":[{"conf_id":"busy1","mt_count":4}]})", &SinkProc);
    LogInBenchRoad(*g_road);
    g_road->panel = std::make_unique<urlbusy::CBusyPanel>(static_cast<CUrlConfCtrl*>(g_road->conf),
                                                          kConf, "busy1-mt1");
    return g_road;
}

// Another room's speaker goes off and on (the fake's conference state changed directly).
void ChangeElsewhere(int n) {
    const std::string on = n % 2 != 0 ? "1" : "0";
    PostToBenchServer(g_road->addr, "/__fake/confs",
                      R"({"set":{"busy1":{"mts":[{"mt_id":"busy1-mt0","alias":"Room 0"},)"
                      R"({"mt_id":"busy1-mt1","alias":"Room 1"},)"
                      R"({"mt_id":"busy1-mt3","alias":"Room 3"},)"
                      R"({"mt_id":"busy1-mt2","alias":"Room 2","silence":)" +
                          on + "}]}}}");
}

void BM_BusyOperator(benchmark::State& state) {
    Road* road = Setup();
    if (!road->login) {
        state.SkipWithError("no login to the fake server");
        return;
    }
    urlbusy::TBusyCase c;
    c.dPressMs = static_cast<double>(state.range(0));
    const bool bSilent = state.range(1) == 0;
    c.nRooms = static_cast<int>(state.range(2));
    // A conference that runs no mix and no composition: the server answers their reads with
    // its ordinary refusals.
    const bool bBare = state.range(3) != 0;
    if (bBare) {
        for (const char* read : {R"("mixs/1","json":{"success":0,"error_code":20702})",
                                 R"("mxrs/1","json":{"success":0,"error_code":20602})"})
            PostToBenchServer(
                road->addr, "/__fake/script",
                std::string(R"({"times":-1,"path":"/api/v1/vc/confs/busy1/)") + read + "}");
    }
    // Presses of several rooms load the server near its capacity: at a tenth of the time the
    // client's own cost per exchange stays as small a share as in the console.
    if (c.nRooms > 1) c.dScale = 1.0 / 10;
    ScaleRenewalClock(c.dScale);
    const double pressingMs = bSilent ? 600000 : 120000;
    c.nPresses = static_cast<int>(pressingMs / c.dPressMs);
    if (bSilent) {
        // Every exchange ends at the client's time-out, at the same scale.
        SetUrlTimeoutMs(static_cast<long>(URL_DEFAULT_TIMEOUT_MS * c.dScale));
        PostToBenchServer(road->addr, "/__fake/hold", R"({"hold":true})");
    } else {
        PostToBenchServer(road->addr, "/__fake/delay",
                          "{\"delay\":" + std::to_string(c.dServerMs * c.dScale / 1000) + "}");
    }
    const double unscale = 1.0 / c.dScale / 1000;  // measured ms to the console's seconds
    double sentMeanS = 0;
    double sentMostS = 0;
    double meanS = 0;
    double mostS = 0;
    double floorS = 0;
    double staleX = 0;
    double staleS = 0;
    int rounds = 0;
    int roundsPressing = 0;
    int rowMost = 0;
    int n = 0;
    for (auto _ : state) {
        const urlbusy::TBusyFigures f = road->panel->Run(
            c, [] { win32::PumpUntilIdle(); }, [&n] { ChangeElsewhere(++n); });
        for (const urlbusy::TMute& m : f.mutes) {
            if (m.dWaitMs < 0) state.SkipWithError("a mute was not handled");
        }
        const auto stale = f.MostStale();
        sentMeanS += f.MeanAtServerMs() * unscale;
        sentMostS = std::max(sentMostS, f.MostAtServerMs() * unscale);
        meanS += f.MeanWaitMs() * unscale;
        mostS = std::max(mostS, f.MostWaitMs() * unscale);
        staleX = std::max(staleX, stale.second);
        if (f.busyMs.count(stale.first) != 0) staleS = f.busyMs.at(stale.first) * unscale;
        rounds += f.nRounds;
        roundsPressing += f.nRoundsPressing;
        // Against the silent server no mute is taken, and no row read follows one.
        if (!bSilent) rowMost = std::max(rowMost, f.MostRowExchanges());
        floorS += BareConfGets(road->addr, kConf, 1) * unscale;
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["sent_mean_s"] = sentMeanS / iterations;
    state.counters["sent_most_s"] = sentMostS;
    state.counters["wait_mean_s"] = meanS / iterations;
    state.counters["wait_most_s"] = mostS;
    state.counters["floor_s"] = floorS / iterations;
    state.counters["stale_x"] = staleX;
    state.counters["stale_s"] = staleS;
    state.counters["row_most"] = rowMost;
    state.counters["rounds"] = rounds / iterations;
    state.counters["rounds_pressing"] = roundsPressing / iterations;
    if (bSilent) {
        PostToBenchServer(road->addr, "/__fake/hold", R"({"hold":false})");
        SetUrlTimeoutMs(URL_DEFAULT_TIMEOUT_MS);
    }
    PostToBenchServer(road->addr, "/__fake/delay", R"({"delay":0})");
    if (bBare) PostToBenchServer(road->addr, "/__fake/script", R"({"clear":true})");
}
BENCHMARK(BM_BusyOperator)
    ->ArgNames({"press_ms", "answers", "rooms", "bare"})
    ->Args({10000, 1, 1, 0})
    ->Args({2000, 1, 1, 0})
    ->Args({4600, 1, 4, 0})
    ->Args({4600, 1, 4, 1})
    ->Args({37000, 0, 1, 0})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// A server that restarted while the panel reads (its sessions forgotten, the old one refused
// with the code given: 10002 says the session is gone, 10003 is a code the console does not
// know, which it probes), 3 s per answer at a tenth of the time: dead_s is the time from the
// restart until the console holds a new session again, the panel's round read going every 2 s
// meanwhile (in the console's time). The floor: the refused exchange and the login's two, bare
// libcurl exchanges with the same fake.
void BM_RestartDeadTime(benchmark::State& state) {
    Road* road = Setup();
    if (!road->login) {
        state.SkipWithError("no login to the fake server");
        return;
    }
    constexpr double kScale = 1.0 / 10;
    constexpr double kServerMs = 3000;
    constexpr double kRoundMs = 2000;
    PostToBenchServer(road->addr, "/__fake/delay",
                      "{\"delay\":" + std::to_string(kServerMs * kScale / 1000) + "}");
    ScaleRenewalClock(kScale);
    const double unscale = 1.0 / kScale / 1000;
    double deadS = 0;
    double floorS = 0;
    TUrlConfMtId id{};
    std::strncpy(id.achConfId, kConf, sizeof id.achConfId - 1);
    for (auto _ : state) {
        road->login = false;
        PostToBenchServer(road->addr, "/__fake/forget_sessions",
                          "{\"error_code\":" + std::to_string(state.range(0)) + "}");
        const auto t0 = std::chrono::steady_clock::now();
        auto nextRound = t0;
        const auto until = t0 + std::chrono::seconds(30);
        while (!road->login && std::chrono::steady_clock::now() < until) {
            if (std::chrono::steady_clock::now() >= nextRound) {
                CUrlPeriodicReads scope(road->conf);
                (void)road->conf->GetConfInfo(id);
                nextRound +=
                    std::chrono::microseconds(static_cast<int64_t>(kRoundMs * kScale * 1000));
            }
            win32::PumpUntilIdle();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (!road->login) state.SkipWithError("no new session");
        deadS += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                     .count() *
                 unscale;
        floorS += BareConfGets(road->addr, kConf, 3) * unscale;
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["dead_s"] = deadS / iterations;
    state.counters["floor_s"] = floorS / iterations;
    PostToBenchServer(road->addr, "/__fake/delay", R"({"delay":0})");
}
BENCHMARK(BM_RestartDeadTime)
    ->ArgNames({"code"})
    ->Arg(10002)
    ->Arg(10003)
    ->Iterations(3)
    ->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarksThenStopServer(
        argc, argv, [] { return g_road != nullptr ? &g_road->server : nullptr; }, true);
}
