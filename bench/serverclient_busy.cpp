// A busy operator at the conference panel, through the server client's whole road, against the
// fake server (tests/peers/confserver.py) answering every request in 3 s: a mute every 2 s,
// 60 of them, with the panel's round of eleven reads on its 2-second timer, the monitor
// heartbeat every 10 s and the panel's re-read of the endpoints after each mute the server
// took; all at a thirtieth of the time (tests/serverclient/urlbusy_panel.h plays it). The
// presses outpace the server, so commands queue.
// Beside it, in the same iteration, the floor: one bare libcurl exchange with the same fake (a
// new handle, the client's time-out), which is what each mute's own exchange costs at the
// least. The iteration checks that every mute was handled.
// Counters (in the console's time, the scale undone): wait_mean_s and wait_most_s (a mute's
// press to its handler's end), floor_s, stale_x (the largest age of a panel list while the
// operator works over its age with nobody pressing; the goal is under 2), stale_s (that
// list's largest age), rounds.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <memory>
#include <string>

#include "bench/serverclient_bench.h"
#include "serverclient/urlconfctrl.h"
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

Road* Setup() {
    if (g_road != nullptr) return g_road;
    g_road = new Road();
    StartBenchRoad(*g_road, R"({"confs":[{"conf_id":"busy1","mt_count":3}]})", &SinkProc);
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
                      R"({"mt_id":"busy1-mt2","alias":"Room 2","silence":)" +
                          on + "}]}}}");
}

void BM_BusyOperator(benchmark::State& state) {
    Road* road = Setup();
    if (!road->login) {
        state.SkipWithError("no login to the fake server");
        return;
    }
    const urlbusy::TBusyCase c;
    PostToBenchServer(road->addr, "/__fake/delay",
                      "{\"delay\":" + std::to_string(c.dServerMs * c.dScale / 1000) + "}");
    const double unscale = 1.0 / c.dScale / 1000;  // measured ms to the console's seconds
    double meanS = 0;
    double mostS = 0;
    double floorS = 0;
    double staleX = 0;
    double staleS = 0;
    int rounds = 0;
    int n = 0;
    for (auto _ : state) {
        const urlbusy::TBusyFigures f = road->panel->Run(
            c, [] { win32::PumpUntilIdle(); }, [&n] { ChangeElsewhere(++n); });
        for (const urlbusy::TMute& m : f.mutes) {
            if (m.dWaitMs < 0) state.SkipWithError("a mute was not handled");
        }
        const auto stale = f.MostStale();
        meanS += f.MeanWaitMs() * unscale;
        mostS = std::max(mostS, f.MostWaitMs() * unscale);
        staleX = std::max(staleX, stale.second);
        if (f.busyMs.count(stale.first) != 0) staleS = f.busyMs.at(stale.first) * unscale;
        rounds += f.nRounds;
        floorS += BareConfGets(road->addr, kConf, 1) * unscale;
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["wait_mean_s"] = meanS / iterations;
    state.counters["wait_most_s"] = mostS;
    state.counters["floor_s"] = floorS / iterations;
    state.counters["stale_x"] = staleX;
    state.counters["stale_s"] = staleS;
    state.counters["rounds"] = rounds / iterations;
    PostToBenchServer(road->addr, "/__fake/delay", R"({"delay":0})");
}
BENCHMARK(BM_BusyOperator)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarksThenStopServer(
        argc, argv, [] { return g_road != nullptr ? &g_road->server : nullptr; }, true);
}
