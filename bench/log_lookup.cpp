// The custom settings page's log download, measured beside fair floors in the same loop:
//
// BM_StartLookup_SilentServer: the UI thread's part of "BtnDownloadSysLog", starting the lookup
//   worker (CLogLookup), against a server that accepts and never greets. The floor is a
//   condition-variable hand-off of the same job to a waiting thread (notified once the lock is
//   free). Both are timed on the UI thread's processor clock, the UI thread's own cost: the
//   wall clock also counts the moments the woken thread takes the processor from the poster
//   (which a thread just started does not), and on a loaded machine it gave the hand-off four
//   times the lookup's start. Counters:
//     handoff_us          the hand-off's time;
//     ratio_vs_handoff    the lookup's start over the hand-off (1.0: as cheap);
//     sync_find_ms        one synchronous FindRemoteFile against pyftpdlib (wall clock: it
//                         waits), what the UI thread would pay at the least if it asked itself
//                         (against the silent server it would wait for the client's 20 s
//                         time-out);
//     ratio_sync_vs_start the synchronous ask over the lookup's start.
// BM_LookupAndTwoDownloads_Pyftpdlib: the four lookups and the downloads of the two files found
//   (1 MiB each, or $ZEL_LOG_BENCH_KIB KiB) from pyftpdlib, beside the curl command line
//   fetching the same two files. Counters: curl_ms, ratio_vs_curl.
// Servers on 127.0.0.1 and free ports. Run by hand: build/bench/log_lookup.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/thread_cpu.h"
#include "bench_ftp.h"
#include "session/ftpctrl.h"
#include "tests/common/silent_server.h"
#include "ui/settings/LogLookup.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kUser = "bench";
constexpr const char* kPassword = "bench-pass";

size_t FileBytes() {
    const char* kib = std::getenv("ZEL_LOG_BENCH_KIB");
    const size_t n = kib != nullptr ? std::strtoul(kib, nullptr, 10) : 1024;
    return (n == 0 ? 1024 : n) << 10;
}

// A server that accepts and never says a word; Drop closes what it accepted, so that a client
// waiting for the greeting fails at once.
using testcommon::SilentServer;

// pyftpdlib over a folder holding two of the four log files.
struct LogServer {
    fs::path work;
    uint16_t port = 0;
    std::unique_ptr<benchftp::Pyftpdlib> server;

    LogServer() {
        work = fs::temp_directory_path() / ("zel-log-bench-" + std::to_string(getpid()));
        fs::create_directories(work / "root/usr/qvxlog/log");
        fs::create_directories(work / "client");
        for (const char* name : {"qvxlog.txt", "qvxlog_1.txt"}) {
            std::ofstream out(work / "root/usr/qvxlog/log" / name, std::ios::binary);
            std::string line = std::string(name) + " line\n";
            for (size_t n = 0; n < FileBytes(); n += line.size()) out << line;
        }
        benchftp::WriteNetrc(work / "netrc", "127.0.0.1", kUser, kPassword);
        server =
            std::make_unique<benchftp::Pyftpdlib>(work / "root", "127.0.0.1", kUser, kPassword);
        port = server->port;
    }
    ~LogServer() {
        server.reset();
        std::error_code ec;
        fs::remove_all(work, ec);
    }
    TLogServer Account() const { return {L"127.0.0.1", L"bench", L"bench-pass", port}; }
};

LogServer& Logs() {
    static LogServer server;
    return server;
}

// The floor: a job handed to a thread that waits for it.
class HandOff {
public:
    HandOff()
        : m_thread([this] {
              std::unique_lock<std::mutex> lk(m_lock);
              for (;;) {
                  m_cv.wait(lk, [this] { return m_job || m_end; });
                  if (m_end) return;
                  m_job = false;
                  m_done = true;
                  m_doneCv.notify_all();
              }
          }) {}
    ~HandOff() {
        {
            std::lock_guard<std::mutex> g(m_lock);
            m_end = true;
        }
        m_cv.notify_all();
        m_thread.join();
    }
    void Post() {
        {
            std::lock_guard<std::mutex> g(m_lock);
            m_job = true;
            m_done = false;
        }
        m_cv.notify_one();
    }
    void WaitDone() {
        std::unique_lock<std::mutex> lk(m_lock);
        m_doneCv.wait(lk, [this] { return m_done; });
    }

private:
    std::mutex m_lock;
    std::condition_variable m_cv, m_doneCv;
    bool m_job = false, m_done = false, m_end = false;
    std::thread m_thread;
};

double Seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

void BM_StartLookup_SilentServer(benchmark::State& state) {
    SilentServer silent("127.0.0.1");
    HandOff handOff;
    LogServer& logs = Logs();
    if (logs.port == 0) {
        state.SkipWithError("pyftpdlib does not listen");
        return;
    }
    double startS = 0, handOffS = 0, syncS = 0;
    uint32_t seq = 0;
    for (auto _ : state) {
        const double c0 = benchcpu::ThreadCpuNs() * 1e-9;
        auto lookup = std::make_unique<CLogLookup>(
            nullptr, ++seq, TLogServer{L"127.0.0.1", L"bench", L"bench-pass", silent.Port()});
        const double c1 = benchcpu::ThreadCpuNs() * 1e-9;
        handOff.Post();
        const double c2 = benchcpu::ThreadCpuNs() * 1e-9;
        handOff.WaitDone();
        // The worker waits on the silent server: a cancel and the dropped connection end it.
        lookup->Cancel();
        silent.Drop();
        lookup.reset();
        const auto t3 = Clock::now();
        CFtpCtrl ftp;
        ftp.SetServerInfo(L"127.0.0.1", L"bench", L"bench-pass", logs.port);
        const bool found = ftp.FindRemoteFile(kLogRemoteFolder, L"qvxlog.txt") != 0;
        (void)ftp.Close();
        const auto t4 = Clock::now();
        if (!found) {
            state.SkipWithError("the synchronous lookup found nothing");
            return;
        }
        state.SetIterationTime(c1 - c0);
        startS += c1 - c0;
        handOffS += c2 - c1;
        syncS += Seconds(t3, t4);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["handoff_us"] = handOffS / n * 1e6;
    state.counters["ratio_vs_handoff"] = handOffS > 0 ? startS / handOffS : 0;
    state.counters["sync_find_ms"] = syncS / n * 1e3;
    state.counters["ratio_sync_vs_start"] = startS > 0 ? syncS / startS : 0;
}

void BM_LookupAndTwoDownloads_Pyftpdlib(benchmark::State& state) {
    LogServer& logs = Logs();
    if (logs.port == 0) {
        state.SkipWithError("pyftpdlib does not listen");
        return;
    }
    benchftp::DoneWaiter waiter;
    double ctrlS = 0, curlS = 0;
    uint32_t seq = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        auto lookup = std::make_unique<CLogLookup>(nullptr, ++seq, logs.Account());
        std::vector<std::wstring> found;
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        while ((found = lookup->Found()).size() < 2 && Clock::now() < deadline)
            std::this_thread::yield();
        lookup.reset();  // the last name's ask ends first
        if (found.size() != 2) {
            state.SkipWithError("the lookup did not find the two files");
            return;
        }
        CFtpCtrl ftp;
        ftp.m_pObserver = &waiter;
        ftp.SetServerInfo(L"127.0.0.1", L"bench", L"bench-pass", logs.port);
        for (const std::wstring& name : found) {
            const std::wstring remote = std::wstring(kLogRemoteFolder) + name;
            const std::wstring local = (logs.work / "client" / name).wstring();
            const bool started =
                ftp.Download(remote.c_str(), local.c_str(), CFtpCtrl::kTypeBinary, nullptr, 0);
            if (!started || waiter.Wait() != 0) {
                state.SkipWithError("a download failed");
                return;
            }
            (void)ftp.Close();
        }
        const auto t1 = Clock::now();
        const int rc = benchftp::Run(
            {"/usr/bin/curl", "-s", "--disable-epsv", "--netrc-file",
             (logs.work / "netrc").string(), "-o", (logs.work / "client/curl-a").string(),
             "ftp://127.0.0.1:" + std::to_string(logs.port) + "/usr/qvxlog/log/qvxlog.txt", "-o",
             (logs.work / "client/curl-b").string(),
             "ftp://127.0.0.1:" + std::to_string(logs.port) + "/usr/qvxlog/log/qvxlog_1.txt"});
        const auto t2 = Clock::now();
        if (rc != 0) {
            state.SkipWithError(("curl failed with " + std::to_string(rc)).c_str());
            return;
        }
        state.SetIterationTime(Seconds(t0, t1));
        ctrlS += Seconds(t0, t1);
        curlS += Seconds(t1, t2);
    }
    state.counters["curl_ms"] = curlS / static_cast<double>(state.iterations()) * 1e3;
    state.counters["ratio_vs_curl"] = curlS > 0 ? ctrlS / curlS : 0;
    state.SetBytesProcessed(static_cast<int64_t>(2 * FileBytes() * state.iterations()));
}

BENCHMARK(BM_StartLookup_SilentServer)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(20);
BENCHMARK(BM_LookupAndTwoDownloads_Pyftpdlib)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
