// A conference start on the real console's main page: the console (build/zel) on a virtual
// screen beside the demo peers, logged in and left on the main page, driven by
// bench/conf_start_probe.py. Each iteration has the simulated terminal start a conference of
// 1,024 rooms with the room as its chair (the rooms reported in pages of three), then end it
// (untimed). Counters, means over the iterations:
//   longest_ms        the longest a window manager's ping waited for the console's UI thread
//                     while the conference started (what the operator feels as a stall);
//   longest_max_ms    the same, the largest of the iterations;
//   ui_ms             the UI thread's processor time for the start;
//   floor_longest_ms, floor_ui_ms   the same for a command the console never hears of, timed
//                     in the same iteration: the least a step costs here;
//   ratio             ui_ms over floor_ui_ms.
// BM_ConferenceStartPanelOpen/<rooms>: the same start with the conference control panel open, from
// a small conference of the server (three rooms) in which the panel was opened from the menu; the
// conference started is the server's too, of 1,024 (or 4,096) endpoints as the terminal reports
// its rooms, so that the panel lists them (the probe holds it on the server before each start
// and fails the run unless, once the start settled, the console read its endpoints). A step
// with the panel open lasts until the screen shows the chair's panel complete (its ten tabs,
// every row's buttons and the buttons under the list; after a start also the list full to its
// bottom), and then until the pings were answered at once for a second: the start is timed
// until its panel is built, and the floor after it is a no-op as on the main page. Each
// iteration goes back to the small conference untimed, the panel still open (the probe checks
// it after every step). The goal: a longest wait of at most 100 ms.
// Run by hand after building the console: build/bench/conf_start [--benchmark_min_time=...].
// ZEL_BENCH_ADDRESS chooses the peers' loopback address (default 127.0.188.1).
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

// The probe program, its standard input and output as pipes.
class Probe {
public:
    explicit Probe(const char* mode = nullptr) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, in[1]);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const char* address = std::getenv("ZEL_BENCH_ADDRESS");
        std::vector<std::string> args{"python3", ZEL_SOURCE_DIR "/bench/conf_start_probe.py",
                                      ZEL_BINARY_DIR, address != nullptr ? address : "127.0.188.1"};
        if (mode != nullptr) args.emplace_back(mode);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawnp(&m_pid, "python3", &actions, nullptr, argv.data(), environ) != 0)
            m_pid = 0;
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        m_to = fdopen(in[1], "w");
        m_from = fdopen(out[0], "r");
    }
    ~Probe() {
        if (m_to != nullptr) fclose(m_to);  // the end of its input ends it
        if (m_from != nullptr) fclose(m_from);
        if (m_pid != 0) waitpid(m_pid, nullptr, 0);
    }
    Probe(const Probe&) = delete;
    Probe& operator=(const Probe&) = delete;

    // The probe's next line of output; empty when it ended.
    std::string Line() {
        char buf[512];
        if (m_from == nullptr || fgets(buf, sizeof buf, m_from) == nullptr) return {};
        std::string line(buf);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        return line;
    }
    // Runs one step; false when the probe did not answer with its three figures (its answer
    // is then in m_failure).
    bool Step(const std::string& commands, double& longestMs, double& uiMs) {
        if (m_to == nullptr) return false;
        std::fprintf(m_to, "%s\n", commands.c_str());
        std::fflush(m_to);
        double settled = 0;
        const std::string line = Line();
        if (std::sscanf(line.c_str(), "%lf %lf %lf", &longestMs, &uiMs, &settled) == 3) return true;
        m_failure = line.empty() ? "the probe ended" : line;
        return false;
    }
    const std::string& Failure() const { return m_failure; }

private:
    pid_t m_pid = 0;
    FILE* m_to = nullptr;
    FILE* m_from = nullptr;
    std::string m_failure;
};

// Each iteration: the start (commands), timed beside the floor, then the untimed way back.
void ConferenceStarts(benchmark::State& state, const char* mode, const std::string& start,
                      const char* back) {
    Probe probe(mode);
    const std::string ready = probe.Line();
    if (ready != "READY") {
        state.SkipWithError(("the console did not come up: " + ready).c_str());
        return;
    }
    double longest = 0, longestMax = 0, ui = 0, floorLongest = 0, floorUi = 0;
    for (auto _ : state) {
        double l = 0, u = 0, fl = 0, fu = 0;
        if (!probe.Step(start, l, u) || !probe.Step("silent off", fl, fu)) {
            state.SkipWithError(("the probe failed: " + probe.Failure()).c_str());
            return;
        }
        longest += l;
        longestMax = std::max(longestMax, l);
        ui += u;
        floorLongest += fl;
        floorUi += fu;
        state.PauseTiming();
        double ol = 0, ou = 0;
        if (!probe.Step(back, ol, ou))
            state.SkipWithError(("the conference did not end: " + probe.Failure()).c_str());
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["longest_ms"] = longest / n;
    state.counters["longest_max_ms"] = longestMax;
    state.counters["ui_ms"] = ui / n;
    state.counters["floor_longest_ms"] = floorLongest / n;
    state.counters["floor_ui_ms"] = floorUi / n;
    state.counters["ratio"] = floorUi > 0 ? ui / floorUi : 0;
}
void BM_ConferenceStart(benchmark::State& state) {
    ConferenceStarts(state, nullptr, "remote-rooms 1023;conference chair 1234 TestConf",
                     "conference off");
}
BENCHMARK(BM_ConferenceStart)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// The server holds the conference of state.range(0) endpoints: the room and the others.
void BM_ConferenceStartPanelOpen(benchmark::State& state) {
    const std::string others = std::to_string(state.range(0) - 1);
    ConferenceStarts(state, "panel",
                     "server-conf 1234 " + others + " TestConf;remote-rooms " + others +
                         ";conference chair 1234 TestConf",
                     "remote-rooms 2;conference chair 1000 Small");
}
BENCHMARK(BM_ConferenceStartPanelOpen)
    ->Arg(1024)
    ->Arg(4096)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
