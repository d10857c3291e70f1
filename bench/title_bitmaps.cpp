// The title bitmaps of the local room settings page, each beside the least work the same job
// needs, timed in the same iteration so that the result is a ratio:
//   BM_BannerBitmap/<res>  RenderTextBitmap with its file for one banner resolution (4K is
//                          3840 x 264) against a plain cairo fill of a surface of the same size
//                          and write(2) of the same number of bytes (floor_ms, ratio_vs_floor);
//   BM_BannerSetUpload     the four banner files of one save uploaded one after another with
//                          CFtpCtrl (each started from the end of the one before) to pyftpdlib,
//                          against the curl command line uploading the same files in one run
//                          (curl_ms, ratio_vs_curl).
// Run by hand: build/bench/title_bitmaps.
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "bench_ftp.h"
#include "session/ftpctrl.h"
#include "ui/settings/LocalRoomCfgBitmap.h"
#include "win32/codepage.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The benchmark argument 0 to 3 indexes this table and kResName alike, so the two must keep the
// same order and length; otherwise a label or an uploaded file name goes with the wrong size.
constexpr EmTitleRes kRes[] = {EmTitleRes::res4K, EmTitleRes::res1080p, EmTitleRes::res720p,
                               EmTitleRes::res4CIF};
constexpr const char* kResName[] = {"4K", "1080p", "720p", "4CIF"};

// The static is filled on the first call, so each later call gets the same folder, named by the
// process id to keep two runs apart. root is what the FTP server serves, and root/usr/conf has to
// exist before the first upload into it.
fs::path Work() {
    static const fs::path p = [] {
        fs::path w = fs::temp_directory_path() / ("zel-title-bench-" + std::to_string(getpid()));
        fs::create_directories(w / "root" / "usr" / "conf");
        return w;
    }();
    return p;
}

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// std::copy brings no terminator along: the zero after the name comes from the b{} initialisation.
// The ten characters take 20 bytes in GBK.
TWQShowBanner Banner() {
    TWQShowBanner b{};
    const std::string name = win32::WideToGbk(L"欢迎各位领导莅临指导");
    std::copy(name.begin(), name.end(), b.achBannerName);
    return b;
}

// The page side is t0 to t1 and the floor t1 to t2, in the same iteration, so that a slow spell of
// the machine tends to fall on both. The draw parameters, paths and buffer are made before the
// loop and cost neither side anything.
void BM_BannerBitmap(benchmark::State& state) {
    const auto res = kRes[state.range(0)];
    const TTitleDrawParams t = GetBannerDrawParams(Banner(), res);
    const std::wstring path = (Work() / "banner.bmp").wstring();
    const std::string floorPath = (Work() / "floor.bmp").string();
    // The height is rounded up to a multiple of four, as for the cairo surface below: 264 stays
    // 264, while 265 would become 268.
    const size_t bytes =
        54 + BitmapRowBytes(t.nFixedWidth) * static_cast<size_t>((t.nFixedHeight + 3) / 4 * 4);
    std::vector<char> buf(bytes, 0);
    double floorMs = 0, pageMs = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        if (RenderTitle(t, path, L"欢迎各位领导莅临指导") != 1) state.SkipWithError("not written");
        auto t1 = Clock::now();
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, t.nFixedWidth,
                                                        (t.nFixedHeight + 3) / 4 * 4);
        cairo_t* cr = cairo_create(s);
        cairo_set_source_rgb(cr, 1, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        // cairo asks for a flush before the pixels are touched directly. Handing the pointer to
        // DoNotOptimize keeps the drawing from counting as unused work.
        cairo_surface_flush(s);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(s));
        cairo_surface_destroy(s);
        // O_TRUNC makes each iteration write the file from empty again; opening and closing it are
        // part of the floor's time.
        const int fd = ::open(floorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ::write(fd, buf.data(), buf.size()) != static_cast<ssize_t>(buf.size()))
            state.SkipWithError("floor not written");
        if (fd >= 0) ::close(fd);
        auto t2 = Clock::now();
        pageMs += Ms(t1 - t0);
        floorMs += Ms(t2 - t1);
    }
    state.SetLabel(kResName[state.range(0)]);
    // kAvgIterations divides the sum by the iteration count when reported. The ratio takes the
    // plain sums, as the count cancels out: 30 ms against 10 ms over 10 iterations shows 3, 1 and
    // a ratio of 3.
    state.counters["page_ms"] = benchmark::Counter(pageMs, benchmark::Counter::kAvgIterations);
    state.counters["floor_ms"] = benchmark::Counter(floorMs, benchmark::Counter::kAvgIterations);
    state.counters["ratio_vs_floor"] = floorMs > 0 ? pageMs / floorMs : 0;
}
// DenseRange includes both ends, so this gives four runs, one for each entry of kRes.
BENCHMARK(BM_BannerBitmap)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// The four bitmaps are rendered once before the loop, so both sides time the transfer alone. Both
// send the same local files to the same remote names and overwrite them in each iteration.
void BM_BannerSetUpload(benchmark::State& state) {
    benchftp::Pyftpdlib server(Work() / "root", "127.0.0.1", "bench", "bench-pass");
    if (server.port == 0) {
        state.SkipWithError("no FTP server");
        return;
    }
    const std::string port = std::to_string(server.port);
    std::vector<std::string> files;
    for (size_t i = 0; i < 4; ++i) {
        // For example bannername4K0.bmp for the first entry.
        const std::string name = std::string("bannername") + kResName[i] + "0.bmp";
        RenderTitle(GetBannerDrawParams(Banner(), kRes[i]), (Work() / name).wstring(),
                    L"欢迎各位领导莅临指导");
        files.push_back(name);
    }
    benchftp::WriteNetrc(Work() / "netrc", "127.0.0.1", "bench", "bench-pass");
    std::string set = "{";
    // Builds curl's brace list, {a,b,c,d}, which lets one -T upload several files in one run. The
    // URL below ends in a slash, so curl adds each local file's name to it.
    for (size_t i = 0; i < files.size(); ++i) set += (i ? "," : "") + (Work() / files[i]).string();
    set += "}";
    CFtpCtrl ftp;
    benchftp::DoneWaiter done;
    ftp.m_pObserver = &done;
    ftp.SetServerInfo(L"127.0.0.1", L"bench", L"bench-pass", server.port);
    double pageMs = 0, curlMs = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (const std::string& f : files) {
            const std::wstring remote = L"/usr/conf/" + fs::path(f).wstring();
            const std::wstring local = (Work() / f).wstring();
            // The order of the two tests matters: done.Wait is reached only if Upload reported a
            // start, as otherwise there would be no end to wait for. Waiting here is also what
            // keeps the uploads one after another.
            if (!ftp.Upload(remote.c_str(), local.c_str(), CFtpCtrl::kTypeBinary, L"Ftp_Ctrl",
                            FALSE) ||
                done.Wait() != 0)
                state.SkipWithError("upload failed");
            ftp.Close();
        }
        auto t1 = Clock::now();
        // curl's time covers the whole command, its process start included, as it is measured
        // around Run.
        if (benchftp::Run({"/usr/bin/curl", "-s", "--netrc-file", (Work() / "netrc").string(), "-T",
                           set, "ftp://127.0.0.1:" + port + "/usr/conf/"}) != 0)
            state.SkipWithError("curl failed");
        auto t2 = Clock::now();
        pageMs += Ms(t1 - t0);
        curlMs += Ms(t2 - t1);
    }
    state.counters["page_ms"] = benchmark::Counter(pageMs, benchmark::Counter::kAvgIterations);
    state.counters["curl_ms"] = benchmark::Counter(curlMs, benchmark::Counter::kAvgIterations);
    state.counters["ratio_vs_curl"] = curlMs > 0 ? pageMs / curlMs : 0;
}
BENCHMARK(BM_BannerSetUpload)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

// Written out instead of BENCHMARK_MAIN so that the work folder can be removed once the benchmarks
// are through. The error_code form of remove_all does not throw if something cannot be deleted.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(Work(), ec);
    return 0;
}
