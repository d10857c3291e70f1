// The panoramic cameras' snapshot refresh: 64 snapshots of 40 KB (4 cameras by 16 presets) from
// pyftpdlib (tests/peers/ftpserver.py) on a loopback address, fetched one after the other as the
// camera page's queue fetches them (one CFtpCtrl, a transfer started when the one before reached
// phase 3, the client closed between files), beside the same 64 files over one reused libcurl
// connection and beside raw loopback bandwidth (the same bytes through one TCP connection), all
// three in the same iteration. The iteration time is the queue's; the counters give
//   curl_ms, raw_ms          the floors' times for the same 64 files;
//   ratio_vs_curl, ratio_vs_raw   the queue's time over each floor's;
//   phase2_per_file          phase-2 reports the client posted per file.
// Run by hand: build/bench/pancam_snapshots.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench_ftp.h"
#include "session/ftpctrl.h"
#include "tests/common/peer_process.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kCams = 4;
constexpr int kPresets = 16;
constexpr size_t kFileBytes = 40 * 1024;
constexpr const char* kHost = "127.0.0.62";
constexpr const char* kUser = "ftpadmin";
constexpr const char* kPassword = "bench-pass";

std::string Name(int cam, int preset) {
    return "pancam" + std::to_string(cam) + "_" + std::to_string(preset) + ".jpg";
}

double Ms(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// The terminal's FTP folder with the 64 snapshots, its server, and the console's temp folder.
struct Terminal {
    fs::path work;
    std::unique_ptr<benchftp::Pyftpdlib> server;
    uint16_t port = 0;

    Terminal() {
        work = fs::temp_directory_path() / ("zel-pancam-bench-" + std::to_string(getpid()));
        fs::create_directories(work / "root/usr/snapshot");
        fs::create_directories(work / "temp");
        fs::create_directories(work / "curl");
        std::string bytes(kFileBytes, '\0');
        for (int c = 0; c < kCams; ++c) {
            for (int p = 0; p < kPresets; ++p) {
                for (size_t i = 0; i < bytes.size(); ++i)
                    bytes[i] = static_cast<char>((i * 131 + c * 17 + p) ^ (i >> 7));
                std::ofstream(work / "root/usr/snapshot" / Name(c, p), std::ios::binary) << bytes;
            }
        }
        server = std::make_unique<benchftp::Pyftpdlib>(work / "root", kHost, kUser, kPassword);
        port = server->port;
    }
    ~Terminal() {
        server.reset();
        std::error_code ec;
        fs::remove_all(work, ec);
    }
};

size_t ToFile(char* data, size_t size, size_t n, void* file) {
    return std::fwrite(data, size, n, static_cast<FILE*>(file));
}

// The 64 files over one libcurl handle (its connection kept between files).
bool CurlAll(CURL* curl, const Terminal& t) {
    for (int c = 0; c < kCams; ++c) {
        for (int p = 0; p < kPresets; ++p) {
            const std::string url = "ftp://" + std::string(kHost) + ":" + std::to_string(t.port) +
                                    "/usr/snapshot/" + Name(c, p);
            FILE* f = std::fopen((t.work / "curl" / Name(c, p)).c_str(), "wb");
            if (f == nullptr) return false;
            curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
            curl_easy_setopt(curl, CURLOPT_WRITEDATA, f);
            const CURLcode rc = curl_easy_perform(curl);
            std::fclose(f);
            if (rc != CURLE_OK) return false;
        }
    }
    return true;
}

// The same bytes through one loopback TCP connection, read to the end by a thread.
bool RawAll() {
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    inet_pton(AF_INET, kHost, &a.sin_addr);
    socklen_t len = sizeof a;
    if (bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        listen(listener, 1) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        close(listener);
        return false;
    }
    std::thread reader([listener] {
        const int s = accept(listener, nullptr, nullptr);
        std::vector<char> buf(64 * 1024);
        while (s >= 0 && read(s, buf.data(), buf.size()) > 0) {
        }
        if (s >= 0) close(s);
    });
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    bool ok = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    const std::vector<char> block(kFileBytes, 'x');
    for (int i = 0; ok && i < kCams * kPresets; ++i) {
        size_t sent = 0;
        while (ok && sent < block.size()) {
            const ssize_t n = write(s, block.data() + sent, block.size() - sent);
            ok = n > 0;
            sent += ok ? static_cast<size_t>(n) : 0;
        }
    }
    close(s);
    reader.join();
    close(listener);
    return ok;
}

void SnapshotsThroughTheQueue(benchmark::State& state) {
    Terminal t;
    if (t.port == 0) {
        state.SkipWithError("pyftpdlib did not start");
        return;
    }
    benchftp::DoneWaiter waiter;
    CFtpCtrl ftp;
    ftp.m_pObserver = &waiter;
    ftp.SetServerInfo(L"127.0.0.62", L"ftpadmin", L"bench-pass", t.port);
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_USERNAME, kUser);
    curl_easy_setopt(curl, CURLOPT_PASSWORD, kPassword);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, ToFile);
    curl_easy_setopt(curl, CURLOPT_FTP_USE_EPSV, 0L);
    double queueMs = 0, curlMs = 0, rawMs = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int c = 0; c < kCams; ++c) {
            for (int p = 0; p < kPresets; ++p) {
                const std::wstring remote = L"/usr/snapshot/" + fs::path(Name(c, p)).wstring();
                const std::wstring local = (t.work / "temp" / Name(c, p)).wstring();
                const bool started = ftp.Download(remote.c_str(), local.c_str(),
                                                  CFtpCtrl::kTypeBinary, nullptr, 0) != 0;
                const uint32_t code = started ? waiter.Wait() : 1;
                ftp.Close();
                if (code != 0) {
                    state.SkipWithError(("a snapshot failed with " + std::to_string(code)).c_str());
                    curl_easy_cleanup(curl);
                    return;
                }
            }
        }
        const auto t1 = Clock::now();
        if (!CurlAll(curl, t)) {
            state.SkipWithError("libcurl failed");
            curl_easy_cleanup(curl);
            return;
        }
        const auto t2 = Clock::now();
        if (!RawAll()) {
            state.SkipWithError("the loopback connection failed");
            curl_easy_cleanup(curl);
            return;
        }
        const auto t3 = Clock::now();
        state.SetIterationTime(Ms(t0, t1) / 1000.0);
        queueMs += Ms(t0, t1);
        curlMs += Ms(t1, t2);
        rawMs += Ms(t2, t3);
    }
    curl_easy_cleanup(curl);
    const auto n = static_cast<double>(state.iterations());
    state.counters["curl_ms"] = curlMs / n;
    state.counters["raw_ms"] = rawMs / n;
    state.counters["ratio_vs_curl"] = curlMs > 0 ? queueMs / curlMs : 0;
    state.counters["ratio_vs_raw"] = rawMs > 0 ? queueMs / rawMs : 0;
    state.counters["phase2_per_file"] =
        static_cast<double>(waiter.TakeProgress()) / (n * kCams * kPresets);
    state.SetBytesProcessed(static_cast<int64_t>(kFileBytes * kCams * kPresets) *
                            state.iterations());
}
BENCHMARK(SnapshotsThroughTheQueue)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    curl_global_cleanup();
    return 0;
}
