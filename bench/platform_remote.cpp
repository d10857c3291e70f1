// Remote post between two processes over loopback: round-trip median and 99th percentile and
// streaming messages per second, beside a plain TCP ping-pong with the same framing (a 39-byte
// header and the body) in the same run. The program starts a copy of itself with --serve as
// the other process: a platform application that echoes every post to its sender, a plain
// echo thread for the baseline, and the streaming floor's echo.
// The streaming floor is the least work the same stream needs: the client sends as many whole
// frames as the window allows in one send and takes whatever arrived in one receive, polling
// only when neither can move; its echo reads all the socket holds and sends back every whole
// frame of it in one send. Beside each figure: system calls and context switches of both
// processes together, per round trip and per streamed message.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/proc_counters.h"
#include "platform/bex.h"

// Runs both ends of the benchmark from one executable. The first call to RemoteServer spawns the
// serving copy, reads three port numbers from its stdout and opens one connection for the
// platform, one for the plain echo and one for the batch echo, which all body sizes then share.
// BM_RemotePost measures the three paths one after another. Platform echoes come back on another
// thread and are seen only through g_echoes, while the TCP paths read their own sockets. Counter
// samples travel over the same pair of pipes as a strict question and answer.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using benchcounters::TProcSample;
constexpr uint16_t kEchoApp = 90, kBenchApp = 91, kEvent = 0x1000;
// kWindow caps the unanswered messages in all three streams, so their rates compare at the same
// depth.
constexpr int kRoundTrips = 2000, kStream = 20000, kWindow = 256;

// Already in network byte order, so callers store it in sin_addr without converting.
uint32_t Loopback() {
    return htonl(INADDR_LOOPBACK);
}

// ---- the serving process -------------------------------------------------------------------

class CEcho : public CInstance {
public:
    void InstanceEntry(CMessage* m) override {
        // Source id and source node together address the reply, so the sender must give its own
        // instance id when posting or the echo cannot reach it.
        post(m->srcid, m->event, m->content, m->length, m->srcnode);
    }
};

// TCP may deliver a frame in pieces, so this loops until n bytes are in. End of stream and errors
// both give false, and n of 0, an empty body, succeeds without touching the socket.
bool ReadFull(int s, void* buf, size_t n) {
    auto* p = static_cast<uint8_t*>(buf);
    while (n > 0) {
        ssize_t r = recv(s, p, n, 0);
        if (r <= 0) return false;
        p += r;
        n -= static_cast<size_t>(r);
    }
    return true;
}

bool WriteFull(int s, const void* buf, size_t n) {
    // On a blocking socket send normally takes everything, so a short count is treated as a
    // failure. MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE that
    // would end the process.
    return send(s, buf, n, MSG_NOSIGNAL) == static_cast<ssize_t>(n);
}

void PlainEcho(int listener) {
    int s = accept(listener, nullptr, nullptr);
    int one = 1;
    // Without this, Nagle's algorithm could hold back small frames and the round trip would
    // measure that delay.
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    // Room for the largest frame a 16-bit length can describe, so len needs no further check.
    std::vector<uint8_t> frame(39 + 65535);
    for (;;) {
        if (!ReadFull(s, frame.data(), 39)) break;
        // The body length sits big-endian in header bytes 20 and 21, where PlainFrame puts it:
        // 0x10 and 0x00 mean 4096.
        uint16_t len = static_cast<uint16_t>(frame[20] << 8 | frame[21]);
        if (!ReadFull(s, frame.data() + 39, len) || !WriteFull(s, frame.data(), 39 + len)) break;
    }
    close(s);
}

// The streaming floor's echo: everything the socket holds in one receive, every whole frame
// of it back in one send.
void BatchEcho(int listener) {
    int s = accept(listener, nullptr, nullptr);
    int one = 1;
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    std::vector<uint8_t> buf(8 << 20);
    size_t have = 0;
    for (;;) {
        // Appends after the partial frame kept from the last pass. What remains between passes is
        // always less than one frame, so the buffer keeps free space.
        const ssize_t r = recv(s, buf.data() + have, buf.size() - have, 0);
        if (r <= 0) break;
        have += static_cast<size_t>(r);
        size_t whole = 0;
        // Walks frame by frame using the length in each header. With 256-byte bodies a frame is
        // 295 bytes, so 700 received bytes give whole = 590 and leave 110 for the next pass.
        while (have - whole >= 39) {
            const size_t len = 39 + (buf[whole + 20] << 8 | buf[whole + 21]);
            if (have - whole < len) break;
            whole += len;
        }
        if (whole == 0) continue;
        if (!WriteFull(s, buf.data(), whole)) break;
        // The ranges can overlap, hence memmove. The next frame must start at offset 0 for the
        // walk above to find its header.
        std::memmove(buf.data(), buf.data() + whole, have - whole);
        have -= whole;
    }
    close(s);
}

// The port stays 0, so the kernel picks a free one, and getsockname reports it through bound.
int Listener(sockaddr_in& bound) {
    int l = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = Loopback();
    bind(l, reinterpret_cast<sockaddr*>(&a), sizeof(a));
    listen(l, 1);
    socklen_t len = sizeof(bound);
    getsockname(l, reinterpret_cast<sockaddr*>(&bound), &len);
    return l;
}

int Serve() {
    BexSetTaskPinning(0);
    BexSetScreenSink([](const char*, uint32_t) {});
    BexSetConsoleSink([](const char*, uint32_t) {});
    if (!BexInit(0, 0, nullptr, 16, 4096)) return 1;
    static zTemplate<CEcho, 1> echo;
    echo.CreateApp("Echo", kEchoApp, 80, 1024, 0);
    SOCKHANDLE node = BexCreateTcpNode(Loopback(), 0, 1, nullptr);
    sockaddr_in n1{}, n2{}, n3{};
    socklen_t l1 = sizeof(n1);
    getsockname(node, reinterpret_cast<sockaddr*>(&n1), &l1);
    const int plain = Listener(n2), batch = Listener(n3);
    // Printed only once both listeners are listening, so the client can connect as soon as it has
    // read the ports, even before the echo threads reach accept.
    std::printf("%d %d %d\n", ntohs(n1.sin_port), ntohs(n2.sin_port), ntohs(n3.sin_port));
    // stdout is a pipe here and therefore fully buffered; without the flush the parent would wait
    // forever in fscanf.
    std::fflush(stdout);
    std::thread(PlainEcho, plain).detach();
    std::thread(BatchEcho, batch).detach();
    // Each 'c' asks for this process's counters; the end of input ends the process.
    char c;
    while (read(0, &c, 1) > 0) {
        if (c != 'c') continue;
        const TProcSample now = benchcounters::ProcCounters();
        std::printf("%lld %lld\n", static_cast<long long>(now.syscalls),
                    static_cast<long long>(now.ctxSwitches));
        std::fflush(stdout);
    }
    // Leaves without running static destructors, since the detached echo threads may still be
    // running.
    _exit(0);
}

// ---- the measuring process -------------------------------------------------------------------

std::mutex g_lock;
std::condition_variable g_cv;
// Only ever grows, so each measurement waits for a count relative to the value it read at its
// start.
uint64_t g_echoes = 0;  // guarded by g_lock

class CSink : public CInstance {
public:
    void InstanceEntry(CMessage*) override {
        std::lock_guard<std::mutex> g(g_lock);
        ++g_echoes;
        g_cv.notify_all();
    }
};

struct Server {
    pid_t pid = -1;
    int in = -1;
    uint16_t nodePort = 0, plainPort = 0, batchPort = 0;
    // 0 means there is no connection, and BM_RemotePost then skips with an error.
    uint32_t node = 0;
    int plain = -1, batch = -1;
    FILE* out = nullptr;  // the serving process's answers
};

// The static initialiser runs once, on the first call; later calls only return the pointer. The
// object is never deleted, so the exit handler can still use it.
Server& RemoteServer() {
    static Server* s = [] {
        auto* srv = new Server;
        int toChild[2], fromChild[2];
        if (pipe(toChild) != 0 || pipe(fromChild) != 0) return srv;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, toChild[0], 0);
        posix_spawn_file_actions_adddup2(&fa, fromChild[1], 1);
        // Starts the same binary again, whatever path or directory it was launched from.
        char self[] = "/proc/self/exe", serve[] = "--serve";
        char* argv[] = {self, serve, nullptr};
        posix_spawn(&srv->pid, self, &fa, nullptr, argv, environ);
        close(toChild[0]);
        // With the parent's copy of the write end closed, a child that dies early gives end of
        // file in fscanf rather than a hang.
        close(fromChild[1]);
        srv->in = toChild[1];
        FILE* f = fdopen(fromChild[0], "r");
        int np = 0, pp = 0, bp = 0;
        if (std::fscanf(f, "%d %d %d", &np, &pp, &bp) != 3) return srv;
        // Set only after the ports were parsed, as BothCounters takes a non-null out to mean the
        // child answers.
        srv->out = f;
        srv->nodePort = static_cast<uint16_t>(np);
        srv->plainPort = static_cast<uint16_t>(pp);
        srv->batchPort = static_cast<uint16_t>(bp);

        BexSetTaskPinning(0);
        BexSetScreenSink([](const char*, uint32_t) {});
        BexSetConsoleSink([](const char*, uint32_t) {});
        if (BexInit(0, 0, nullptr, 16, 4096) != 1) std::abort();
        static zTemplate<CSink, 1> sink;
        sink.CreateApp("Sink", kBenchApp, 80, 1024, 0);
        srv->node = BexConnectTcpNode(Loopback(), srv->nodePort, 0, 3, 5000, nullptr, 0);
        auto connectTo = [](uint16_t port) {
            const int c = socket(AF_INET, SOCK_STREAM, 0);
            int one = 1;
            setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_port = htons(port);
            a.sin_addr.s_addr = Loopback();
            connect(c, reinterpret_cast<sockaddr*>(&a), sizeof(a));
            return c;
        };
        srv->plain = connectTo(srv->plainPort);
        srv->batch = connectTo(srv->batchPort);
        fcntl(srv->batch, F_SETFL, fcntl(srv->batch, F_GETFL) | O_NONBLOCK);
        std::atexit([] {
            close(RemoteServer().in);
            // waitpid after the kill reaps the child, so no zombie remains.
            kill(RemoteServer().pid, SIGKILL);
            waitpid(RemoteServer().pid, nullptr, 0);
        });
        return srv;
    }();
    return *s;
}

void WaitEchoes(uint64_t n) {
    std::unique_lock<std::mutex> g(g_lock);
    // The predicate is checked under the lock before sleeping, so echoes that arrived before this
    // call are not missed.
    g_cv.wait(g, [&] { return g_echoes >= n; });
}

// Both processes' counters together.
TProcSample BothCounters() {
    TProcSample local = benchcounters::ProcCounters(), remote;
    Server& srv = RemoteServer();
    // Parsed into locals first: if the exchange fails, remote keeps its default of -1 system
    // calls, and the sum then reports -1 too instead of passing off one process's count as both.
    long long calls = -1, switches = 0;
    if (srv.out != nullptr && write(srv.in, "c", 1) == 1 &&
        std::fscanf(srv.out, "%lld %lld", &calls, &switches) == 2) {
        remote.syscalls = calls;
        remote.ctxSwitches = switches;
    }
    return local + remote;
}

uint64_t Echoes() {
    std::lock_guard<std::mutex> g(g_lock);
    return g_echoes;
}

void PlatformPost(const std::vector<uint8_t>& body) {
    // Names the sink's instance as the source, which is where CEcho sends the reply. The cast
    // limits bodies to 65535 bytes, the largest size registered below.
    if (BexPost(MAKEIID(kEchoApp, 1), kEvent, body.data(), static_cast<uint16_t>(body.size()),
                RemoteServer().node, MAKEIID(kBenchApp, 1), 0, 2000) != BEX_OK)
        std::abort();
}

std::vector<uint8_t> PlainFrame(const std::vector<uint8_t>& body) {
    std::vector<uint8_t> f(39 + body.size(), 0);
    f[20] = static_cast<uint8_t>(body.size() >> 8);
    f[21] = static_cast<uint8_t>(body.size());
    if (!body.empty()) std::memcpy(f.data() + 39, body.data(), body.size());
    return f;
}

struct Figures {
    double median_us, p99_us, msgs_per_s;
    TProcSample rttCost, streamCost;  // both processes, over all round trips / the stream
};

Figures Summarise(std::vector<double>& rtt, double streamSeconds, TProcSample rttCost,
                  TProcSample streamCost) {
    // Sorts the caller's vector in place. With 2000 samples the median is element 1000 and the
    // 99th percentile element 1980; rtt must not be empty.
    std::sort(rtt.begin(), rtt.end());
    return Figures{rtt[rtt.size() / 2] * 1e6, rtt[rtt.size() * 99 / 100] * 1e6,
                   kStream / streamSeconds, rttCost, streamCost};
}

Figures MeasurePlatform(const std::vector<uint8_t>& body) {
    std::vector<double> rtt;
    const TProcSample c0 = BothCounters();
    for (int i = 0; i < kRoundTrips; ++i) {
        // Read before posting, because the echo may be counted before PlatformPost even returns.
        uint64_t want = Echoes() + 1;
        auto t0 = Clock::now();
        PlatformPost(body);
        WaitEchoes(want);
        rtt.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
    }
    // One sample closes the round trips and opens the stream, so the two costs do not overlap.
    const TProcSample c1 = BothCounters();
    uint64_t base = Echoes();
    auto t0 = Clock::now();
    for (int i = 0; i < kStream; ++i) {
        // Post i waits until at most kWindow - 1 are unanswered: i = 256 needs one echo, i = 257
        // needs two.
        if (i >= kWindow) WaitEchoes(base + static_cast<uint64_t>(i - kWindow + 1));
        PlatformPost(body);
    }
    // The clock stops only when the last echo is in, so the rate covers complete exchanges.
    WaitEchoes(base + kStream);
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    return Summarise(rtt, seconds, c1 - c0, BothCounters() - c1);
}

Figures MeasurePlain(const std::vector<uint8_t>& body) {
    const int s = RemoteServer().plain;
    std::vector<uint8_t> frame = PlainFrame(body), back(frame.size());
    std::vector<double> rtt;
    const TProcSample c0 = BothCounters();
    for (int i = 0; i < kRoundTrips; ++i) {
        auto t0 = Clock::now();
        WriteFull(s, frame.data(), frame.size());
        ReadFull(s, back.data(), back.size());
        rtt.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
    }
    const TProcSample c1 = BothCounters();
    std::atomic<int> received{0};
    auto t0 = Clock::now();
    // Echoes must be drained while frames are sent. With large bodies a full window exceeds what
    // socket buffers usually hold, and both ends could block in send.
    std::thread reader([&] {
        std::vector<uint8_t> in(frame.size());
        for (int i = 0; i < kStream; ++i) {
            ReadFull(s, in.data(), in.size());
            ++received;
        }
    });
    for (int i = 0; i < kStream; ++i) {
        while (i - received.load() >= kWindow) std::this_thread::yield();
        WriteFull(s, frame.data(), frame.size());
    }
    reader.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    return Summarise(rtt, seconds, c1 - c0, BothCounters() - c1);
}

// The streaming floor: kStream frames, at most kWindow of them unanswered.
std::pair<double, TProcSample> MeasureFloorStream(const std::vector<uint8_t>& body) {
    const int s = RemoteServer().batch;
    const std::vector<uint8_t> frame = PlainFrame(body);
    const size_t size = frame.size();
    std::vector<uint8_t> window;
    // The frames lie back to back, so a batch of up to kWindow frames goes out from one contiguous
    // buffer in a single send.
    for (int i = 0; i < kWindow; ++i) window.insert(window.end(), frame.begin(), frame.end());
    // At least 64 KiB, since 256 empty-body frames come to only 9984 bytes.
    std::vector<uint8_t> in(std::max<size_t>(size * kWindow, 1 << 16));
    const uint64_t total = static_cast<uint64_t>(kStream) * size;
    uint64_t sentBytes = 0, gotBytes = 0;
    // A batch may leave in several sends. No new one is sized until pending returns to 0, which
    // keeps sentBytes on a frame boundary at that point.
    size_t pending = 0, pendingAt = 0;  // bytes of the batch being sent, and how far
    const TProcSample c0 = BothCounters();
    const auto t0 = Clock::now();
    while (gotBytes < total) {
        bool moved = false;
        if (pending == 0 && sentBytes < total) {
            // As many whole frames as the window allows.
            const uint64_t inFlight = (sentBytes - gotBytes) / size;
            // With 300 frames sent and 100.5 received, the division rounds down to 199 in flight
            // and leaves room for 57. The comparison keeps the unsigned subtraction from wrapping.
            const uint64_t room = kWindow > inFlight ? kWindow - inFlight : 0;
            const uint64_t left = (total - sentBytes) / size;
            pending = static_cast<size_t>(std::min(room, left) * size);
            pendingAt = 0;
        }
        if (pending > pendingAt) {
            const ssize_t w = send(s, window.data() + pendingAt, pending - pendingAt,
                                   MSG_NOSIGNAL | MSG_DONTWAIT);
            if (w > 0) {
                pendingAt += static_cast<size_t>(w);
                sentBytes += static_cast<uint64_t>(w);
                moved = true;
                if (pendingAt == pending) pending = pendingAt = 0;
            }
        }
        // Tried on each pass, even when send is refused: the echo's own send blocks until this
        // side reads.
        const ssize_t r = recv(s, in.data(), in.size(), MSG_DONTWAIT);
        if (r > 0) {
            gotBytes += static_cast<uint64_t>(r);
            moved = true;
        } else if (r == 0) {
            // The echo closed the connection, so gotBytes could never reach total and the loop
            // would not end.
            std::abort();
        }
        if (!moved) {
            // POLLOUT is requested only with bytes left to send; otherwise a writable socket would
            // wake poll at once and the loop would spin while waiting for echoes.
            pollfd p{s, static_cast<short>(POLLIN | (pending > pendingAt ? POLLOUT : 0)), 0};
            (void)poll(&p, 1, 1000);
        }
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    return {kStream / seconds, BothCounters() - c0};
}

void BM_RemotePost(benchmark::State& state) {
    if (RemoteServer().node == 0) {
        state.SkipWithError("no serving process");
        return;
    }
    std::vector<uint8_t> body(static_cast<size_t>(state.range(0)), 0x5A);
    Figures platform{}, plain{};
    std::pair<double, TProcSample> floor{};
    // Registered with a single iteration, so these assignments keep that one run's figures and
    // nothing is averaged.
    for (auto _ : state) {
        platform = MeasurePlatform(body);
        plain = MeasurePlain(body);
        floor = MeasureFloorStream(body);
    }
    state.counters["bex_rtt_med_us"] = platform.median_us;
    state.counters["bex_rtt_p99_us"] = platform.p99_us;
    state.counters["bex_msgs_per_s"] = platform.msgs_per_s;
    state.counters["tcp_rtt_med_us"] = plain.median_us;
    state.counters["tcp_rtt_p99_us"] = plain.p99_us;
    state.counters["tcp_msgs_per_s"] = plain.msgs_per_s;
    state.counters["rtt_ratio"] = platform.median_us / plain.median_us;
    state.counters["stream_ratio"] = platform.msgs_per_s / plain.msgs_per_s;
    state.counters["floor_msgs_per_s"] = floor.first;
    state.counters["stream_ratio_floor"] = platform.msgs_per_s / floor.first;
    // Costs are totals over a whole phase, so each is divided by that phase's own count,
    // kRoundTrips or kStream.
    benchcounters::AddPerMessage(state, platform.rttCost, kRoundTrips, "bex_", "rt");
    benchcounters::AddPerMessage(state, plain.rttCost, kRoundTrips, "tcp_", "rt");
    benchcounters::AddPerMessage(state, platform.streamCost, kStream, "bex_stream_");
    benchcounters::AddPerMessage(state, plain.streamCost, kStream, "tcp_stream_");
    benchcounters::AddPerMessage(state, floor.second, kStream, "floor_stream_");
}

}  // namespace

// The sizes run from a bare header to the largest body the 16-bit length field can carry.
BENCHMARK(BM_RemotePost)
    ->Arg(0)
    ->Arg(256)
    ->Arg(4096)
    ->Arg(65535)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // Tested before the benchmark library sees the arguments: the child must not run benchmarks,
    // and the parent expects the port line first on its stdout.
    if (argc > 1 && std::strcmp(argv[1], "--serve") == 0) return Serve();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
