// Start-up to the first frame, headless: the console started as an operator starts it
// ("zel --headless --snapshot F --quit-after-snapshot", in its build folder, with a settings
// folder of its own) until it reports its start window's picture written, beside the floor in
// the same iteration: a program that draws a card of the same size with one line of Chinese
// text (cairo and pango, as the kit) and writes it as PNG. Each iteration runs both once;
// the counters are medians over the iterations: milliseconds to the picture, peak resident
// memory, and the console's ratio to the floor for each.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct TRun {
    double ms = 0;       // start to the marker line on stderr
    double peakMiB = 0;  // the process's peak resident set
    bool ok = false;
};

// Runs the program in the folder with the environment added, until it exits; the time is
// taken when a stderr line starts with the marker.
TRun RunToPicture(const std::vector<std::string>& args, const std::string& folder,
                  const std::vector<std::string>& env, const std::string& marker) {
    TRun run;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return run;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], STDERR_FILENO);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        if (chdir(folder.c_str()) != 0) _exit(127);
        for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return run;
    }
    std::string pending;
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof(buf))) > 0) {
        pending.append(buf, static_cast<size_t>(n));
        size_t eol;
        while ((eol = pending.find('\n')) != std::string::npos) {
            if (!run.ok && pending.compare(0, marker.size(), marker) == 0) {
                run.ok = true;
                run.ms = std::chrono::duration<double, std::milli>(
                             std::chrono::steady_clock::now() - start)
                             .count();
            }
            pending.erase(0, eol + 1);
        }
    }
    close(fds[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    run.ok = run.ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void BM_StartupToFirstFrame(benchmark::State& state) {
    // A private home: the console's settings, single-instance lock and logs stay out of the
    // user's, and a console the user runs meanwhile is not handed the start.
    char tmpl[] = "/tmp/zel-startup-XXXXXX";
    const char* dir = mkdtemp(tmpl);
    if (dir == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string home = dir;
    const std::string zelPicture = home + "/zel.png";
    const std::string cardPicture = home + "/card.png";
    const std::vector<std::string> env{"HOME=" + home, "XDG_RUNTIME_DIR=" + home,
                                       "XDG_CONFIG_HOME=" + home + "/config",
                                       "XDG_DATA_HOME=" + home + "/data"};
    const std::string zel = ZEL_CONSOLE;
    const std::string folder = std::filesystem::path(zel).parent_path().string();
    std::vector<double> zelMs, cardMs, zelMiB, cardMiB, ratio, memRatio;
    for (auto _ : state) {
        std::filesystem::remove(zelPicture);
        std::filesystem::remove(cardPicture);
        const TRun console =
            RunToPicture({zel, "--headless", "--snapshot", zelPicture, "--quit-after-snapshot"},
                         folder, env, "zel: snapshot written");
        const TRun card = RunToPicture({ZEL_STARTUP_CARD, cardPicture}, home, env, "card written");
        if (!console.ok || !card.ok) {
            state.SkipWithError(console.ok ? "the floor drew no picture"
                                           : "the console drew no picture");
            break;
        }
        zelMs.push_back(console.ms);
        cardMs.push_back(card.ms);
        zelMiB.push_back(console.peakMiB);
        cardMiB.push_back(card.peakMiB);
        ratio.push_back(console.ms / card.ms);
        memRatio.push_back(console.peakMiB / card.peakMiB);
    }
    std::filesystem::remove_all(home);
    state.counters["zel_ms"] = Median(zelMs);
    state.counters["floor_ms"] = Median(cardMs);
    state.counters["ratio"] = Median(ratio);
    state.counters["zel_peak_MiB"] = Median(zelMiB);
    state.counters["floor_peak_MiB"] = Median(cardMiB);
    state.counters["peak_ratio"] = Median(memRatio);
}
BENCHMARK(BM_StartupToFirstFrame)->Iterations(7)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
