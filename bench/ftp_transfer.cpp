// Downloads and uploads of one large file (256 MiB, or $ZEL_FTP_BENCH_MIB) through CFtpCtrl,
// beside the curl command line against the same server in the same iteration, so that the
// result is a ratio: the iteration time is CFtpCtrl's, and the counters give
//   curl_ms         the curl command line's time for the same transfer;
//   ratio_vs_curl   CFtpCtrl's time over curl's (1.0: as fast);
//   phase2_per_s    phase-2 reports per second of CFtpCtrl's transfer.
// Servers: pyftpdlib (tests/peers/ftpserver.py) on 127.0.0.1 and a free port; vsftpd as well
// when the program runs as root and vsftpd is installed (it runs as its starting user only for
// root). Run by hand: build/bench/ftp_transfer.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench_ftp.h"
#include "session/ftpctrl.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kUser = "bench";
constexpr const char* kPassword = "bench-pass";

// Reads the variable on each call. Text that is no number, an empty value and 0 all parse to 0 and
// fall back to 256. The shift turns MiB into bytes: 256 << 20 is 268,435,456.
size_t FileBytes() {
    const char* mib = std::getenv("ZEL_FTP_BENCH_MIB");
    size_t n = mib != nullptr ? std::strtoul(mib, nullptr, 10) : 256;
    return (n == 0 ? 256 : n) << 20;
}

// One connection attempt, closed at once without a login. The host must be a dotted IPv4 address,
// since inet_pton resolves no names.
bool Accepts(const std::string& host, uint16_t port) {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    inet_pton(AF_INET, host.c_str(), &a.sin_addr);
    bool ok = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(s);
    return ok;
}

// One server with the big file in it, and a client folder.
struct Server {
    std::string name;
    std::string host;
    uint16_t port = 0;
    std::string user, password;
    // The remote folder the transfers use, as the server names it.
    std::string remoteDir;
    fs::path work;  // client files and the netrc of the curl command line
    std::unique_ptr<PeerProcess> process;
    // Stays false until the start is confirmed; Transfer skips the benchmark on false.
    bool ok = false;

    std::string Url(const std::string& file) const {
        return "ftp://" + host + ":" + std::to_string(port) + "/" + remoteDir + file;
    }
};

// The servers started so far, ended by main.
std::vector<Server*>& Started() {
    // Holds plain pointers: the Server objects are never deleted, and main only ends their
    // processes and removes their folders.
    static std::vector<Server*> servers;
    return servers;
}

// The process id in the name keeps two runs at the same time out of each other's files.
fs::path MakeWorkFolder(const std::string& name) {
    fs::path p =
        fs::temp_directory_path() / ("zel-ftp-bench-" + name + "-" + std::to_string(getpid()));
    fs::create_directories(p / "client");
    return p;
}

void WriteBigFile(const fs::path& p) {
    std::vector<char> block(1 << 20);
    // i * 131 alone repeats its low byte every 256 bytes; i >> 9 shifts the pattern every 512, so
    // byte 0 is 0 and byte 512 is 1.
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>((i * 131) ^ (i >> 9));
    std::ofstream out(p, std::ios::binary);
    // FileBytes is a multiple of the 1 MiB block, so whole blocks end exactly at the wanted size:
    // 256 writes by default.
    for (size_t n = 0; n < FileBytes(); n += block.size()) out.write(block.data(), block.size());
}

void WriteNetrc(Server& s) {
    benchftp::WriteNetrc(s.work / "netrc", s.host, s.user, s.password);
}

Server* Pyftpdlib() {
    // The static runs the lambda once, at the first call, so the download and the upload share one
    // server and one set of files.
    static Server* server = [] {
        auto* s = new Server;
        // Registered before anything can fail, so that main also clears up after a server that did
        // not start.
        Started().push_back(s);
        s->name = "pyftpdlib";
        s->host = "127.0.0.1";
        s->user = kUser;
        s->password = kPassword;
        s->work = MakeWorkFolder(s->name);
        fs::create_directories(s->work / "root");
        WriteBigFile(s->work / "root" / "big.bin");
        WriteBigFile(s->work / "client" / "up.bin");
        benchftp::Pyftpdlib ftpd(s->work / "root", s->host, s->user, s->password);
        // ftpd ends with this lambda, so its process moves into the Server, to live until main
        // resets it.
        s->process = std::move(ftpd.process);
        if (ftpd.port != 0) {
            s->port = ftpd.port;
            s->remoteDir = "%2F";  // the user's root
            s->ok = true;
        }
        WriteNetrc(*s);
        return s;
    }();
    return server;
}

Server* Vsftpd() {
    static Server* server = [] {
        auto* s = new Server;
        Started().push_back(s);
        s->name = "vsftpd";
        // Leaves work empty and process null; main allows for both.
        if (geteuid() != 0 || !fs::exists("/usr/sbin/vsftpd")) return s;
        s->host = "127.0.0.61";
        s->port = 2121;
        s->user = "anonymous";
        s->password = "";
        s->work = MakeWorkFolder(s->name);
        fs::path root = s->work / "root";
        fs::create_directories(root / "pub");
        fs::create_directories(s->work / "empty");
        WriteBigFile(root / "pub" / "big.bin");
        WriteBigFile(s->work / "client" / "up.bin");
        fs::permissions(s->work, fs::perms(0755));
        // Uploads go to pub, so only that folder is writable for everyone; the root above it has
        // no write bits.
        fs::permissions(root, fs::perms(0555));
        fs::permissions(root / "pub", fs::perms(0777));
        // The stream is a temporary, flushed and closed at the end of this statement, so the
        // configuration is complete before vsftpd starts. background=NO keeps the listener in the
        // started process, the one that main ends.
        std::ofstream(s->work / "vsftpd.conf")
            << "listen=YES\nlisten_ipv6=NO\nbackground=NO\nlisten_address=" << s->host
            << "\nlisten_port=" << s->port
            << "\nrun_as_launching_user=YES\nseccomp_sandbox=NO\nanonymous_enable=YES\n"
               "no_anon_password=YES\nlocal_enable=NO\nanon_root="
            << root.string()
            << "\nwrite_enable=YES\nanon_upload_enable=YES\nanon_mkdir_write_enable=YES\n"
               "anon_other_write_enable=YES\npasv_enable=YES\npasv_address="
            << s->host << "\npasv_addr_resolve=NO\nxferlog_enable=NO\nsyslog_enable=NO\n"
            << "ftp_username=root\nsecure_chroot_dir=" << (s->work / "empty").string() << "\n";
        s->process = std::make_unique<PeerProcess>(
            std::vector<std::string>{"/usr/sbin/vsftpd", (s->work / "vsftpd.conf").string()});
        auto end = Clock::now() + std::chrono::seconds(10);
        while (!Accepts(s->host, s->port) && Clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // The loop ends on an accepted connection or after 10 seconds, so one more attempt tells
        // which.
        s->ok = Accepts(s->host, s->port);
        s->remoteDir = "pub/";  // the login lands in the anonymous root
        WriteNetrc(*s);
        return s;
    }();
    return server;
}

// Widens char by char, which is right for ASCII only; the host, login and remote paths passed here
// are ASCII.
std::wstring Wide(const std::string& s) {
    return std::wstring(s.begin(), s.end());
}

// Each iteration runs CFtpCtrl's transfer, then curl's, timed apart. A failure on either side
// marks the benchmark as failed and returns before the counters are set.
void Transfer(benchmark::State& state, Server* s, bool download) {
    if (!s->ok) {
        state.SkipWithError((s->name + " is not available (vsftpd needs root)").c_str());
        return;
    }
    // Declared before ftp and so destroyed after it: the observer pointer stays valid for ftp's
    // whole life.
    benchftp::DoneWaiter waiter;
    CFtpCtrl ftp;
    ftp.m_pObserver = &waiter;
    ftp.SetServerInfo(Wide(s->host).c_str(), Wide(s->user).c_str(), Wide(s->password).c_str(),
                      s->port);
    // CFtpCtrl takes a plain path, not a URL, so the encoded slash is decoded here: "/big.bin"
    // against "pub/big.bin".
    std::string remoteDir = s->remoteDir == "%2F" ? "/" : s->remoteDir;
    std::wstring local = (s->work / "client" / (download ? "down.bin" : "up.bin")).wstring();
    std::wstring remote = Wide(remoteDir + (download ? "big.bin" : "up.bin"));
    double curlMs = 0, ctrlMs = 0;
    uint64_t progress = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        bool started = download ? ftp.Download(remote.c_str(), local.c_str(), 2, nullptr, FALSE)
                                : ftp.Upload(remote.c_str(), local.c_str(), 2, nullptr, FALSE);
        // Waits only for a transfer that started; a refused start counts as code 1.
        uint32_t code = started ? waiter.Wait() : 1;
        // Close lies inside the timed span, as curl's time also includes ending its session.
        ftp.Close();
        auto t1 = Clock::now();
        if (code != 0) {
            state.SkipWithError(("CFtpCtrl failed with " + std::to_string(code)).c_str());
            return;
        }
        // nocwd makes curl put the full path in the transfer command instead of changing folders
        // first; --disable-epsv makes it use PASV.
        std::vector<std::string> argv{"/usr/bin/curl",
                                      "-s",
                                      "--ftp-method",
                                      "nocwd",
                                      "--disable-epsv",
                                      "--netrc-file",
                                      (s->work / "netrc").string()};
        if (download) {
            argv.insert(argv.end(),
                        {"-o", (s->work / "client" / "curl.bin").string(), s->Url("big.bin")});
        } else {
            // A remote name other than CFtpCtrl's up.bin, so neither side touches the other's
            // upload.
            argv.insert(argv.end(),
                        {"-T", (s->work / "client" / "up.bin").string(), s->Url("curl-up.bin")});
            // Like CFtpCtrl's upload, the older remote file goes first.
            argv.insert(argv.end(), {"-Q", "*DELE " + remoteDir + "curl-up.bin"});
        }
        auto t2 = Clock::now();
        int rc = benchftp::Run(argv);
        auto t3 = Clock::now();
        if (rc != 0) {
            state.SkipWithError(("curl failed with " + std::to_string(rc)).c_str());
            return;
        }
        double ctrl = std::chrono::duration<double>(t1 - t0).count();
        // Only CFtpCtrl's seconds are reported; curl's run inside the same iteration does not
        // count.
        state.SetIterationTime(ctrl);
        ctrlMs += ctrl * 1000;
        curlMs += std::chrono::duration<double, std::milli>(t3 - t2).count();
        progress += waiter.TakeProgress();
    }
    double n = static_cast<double>(state.iterations());
    state.counters["curl_ms"] = curlMs / n;
    // The ratio of the sums equals that of the means: 600 ms over 500 ms gives 1.2. With no time
    // measured it is 0.
    state.counters["ratio_vs_curl"] = curlMs > 0 ? ctrlMs / curlMs : 0;
    state.counters["phase2_per_s"] = ctrlMs > 0 ? progress / (ctrlMs / 1000) : 0;
    state.SetBytesProcessed(static_cast<int64_t>(FileBytes() * state.iterations()));
}

// The server starts while the argument is evaluated, before the timed loop, and only if a
// benchmark using it is run.
void BM_Download_Pyftpdlib(benchmark::State& state) {
    Transfer(state, Pyftpdlib(), true);
}
void BM_Upload_Pyftpdlib(benchmark::State& state) {
    Transfer(state, Pyftpdlib(), false);
}
void BM_Download_Vsftpd(benchmark::State& state) {
    Transfer(state, Vsftpd(), true);
}
void BM_Upload_Vsftpd(benchmark::State& state) {
    Transfer(state, Vsftpd(), false);
}

// A fixed count keeps the library from choosing its own: by default three iterations move 768 MiB
// on each side.
BENCHMARK(BM_Download_Pyftpdlib)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Upload_Pyftpdlib)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Download_Vsftpd)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Upload_Vsftpd)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The servers end with their processes; the work folders go.
    for (Server* s : Started()) {
        // The process goes first, so that no server still uses the folder being removed.
        s->process.reset();
        std::error_code ec;
        // The error_code form does not throw, so one folder that cannot be removed does not stop
        // the loop.
        if (!s->work.empty()) fs::remove_all(s->work, ec);
    }
    return 0;
}
