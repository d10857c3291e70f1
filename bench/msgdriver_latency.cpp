// From a message arriving on a platform node to its handler running on the UI thread, beside
// a bare condition-variable hand-off between two threads, in the same run.
//
// The process connects a platform TCP node to its own listening node on loopback, so every
// message really crosses a node: posted on the connecting node, read by the post daemon on
// the accepting side, handed to the "ZelLib1.0" handler instance, queued, and delivered by
// the terminal driver's window on this (the UI) thread.
//   BM_NodeToUiHandler: one message at a time, the time until its handler runs.
//   BM_NodeBurstDrain: a burst of 1,000 messages, the time until the last handler ran.
//   BM_CondVarHandOff / BM_CondVarBurst: the same shapes between two plain threads.
//   BM_TcpCondVarHandOff / BM_TcpCondVarBurst: the floor of the node rows: the same frames
//     over a plain loopback TCP connection, with the node's per-message steps and nothing else.
//     A node's posts arrive one by one, so the poster appends each frame to a queue on its own
//     (one lock round each) and a sender thread sends what waits with one send (as the node's
//     dispatch task sends the messages waiting together); a reader thread takes what the socket
//     holds with one receive and hands each frame on through the condition variable on its own
//     (the node hands each message to its application one by one). Sending the whole burst
//     with one send and handing it on in one lock round would time work the node cannot do.
// The node rows measure that floor too, after their own messages, and print the ratio of the
// medians as "ratio"; every row prints its system calls and context switches per message.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "bench/proc_counters.h"
#include "platform/bex.h"
#include "protocol/qvxdispevent.h"
#include "protocol/zelmsgdriver.h"
#include "win32/window.h"

namespace {

constexpr uint16_t kAppId = 540;
constexpr uint32_t kIID = 0x021C0001;
constexpr uint16_t kEvent = 42419;
constexpr int kBurst = 1000;

using Clock = std::chrono::steady_clock;
using benchcounters::TProcSample;

class CCountCtrl : public CQvxDispEvent {
public:
    CCountCtrl() { RegisterHandler(kEvent, &CCountCtrl::OnMsg); }
    void OnMsg(CMessage*) {
        ++count;
        last = Clock::now();
    }
    void OnTimeOut(uint16_t) override {}
    int count = 0;
    Clock::time_point last;
};

struct Link {
    CZelMsgDriver* driver = nullptr;
    CCountCtrl ctrl;
    uint32_t node = 0;
};

// The driver delivers only the messages of the terminal's current link: the accepted node
// (the side the messages arrive on) becomes that link before its first message is read.
int AcceptAll(uint32_t nodeId, uint16_t&, uint32_t, uint16_t) {
    ZelLibAppData().SetNodeId(nodeId);
    return 1;
}

Link* Setup() {
    static Link* link = [] {
        BexSetTaskPinning(0);
        BexSetScreenSink([](const char*, uint32_t) {});
        if (BexInit(0, 0, nullptr, 512, 1024) != 1) std::abort();
        auto* l = new Link;
        l->driver = new CZelMsgDriver;
        l->driver->SetAppId(kAppId);
        l->driver->AddDispatcher(&l->ctrl);
        ZelLibAppData().SetDriverWnd(l->driver->GetWnd());
        g_cZelLibApp.CreateApp("ZelLib1.0", kAppId, 80, 1024, 200);
        for (uint16_t port = 46100; port < 46200 && l->node == 0; ++port) {
            if (BexCreateTcpNode(htonl(INADDR_LOOPBACK), port, 0, AcceptAll) == INVALID_SOCKET)
                continue;
            uint32_t local = 0;
            l->node = BexConnectTcpNode(htonl(INADDR_LOOPBACK), port, 10, 3, 2000, &local, 0);
        }
        return l;
    }();
    return link;
}

// Runs the UI thread's loop until the controller has seen `target` messages.
void PumpUntilCount(Link* l, int target) {
    win32::MSG msg;
    while (l->ctrl.count < target && win32::GetMessage(&msg, nullptr, 0, 0) > 0) {
        win32::TranslateMessage(&msg);
        win32::DispatchMessage(&msg);
    }
}

void PostOnNode(Link* l, uint32_t seq) {
    if (BexPost(kIID, kEvent, &seq, 4, l->node, 0x022A0001, 0, 2000) != BEX_OK) std::abort();
}

// The baseline: a producer thread hands items through a mutex-guarded queue and a condition
// variable to a consumer thread, which notes when it took the last one.
struct HandOff {
    std::mutex lock;
    std::condition_variable cv, doneCv;
    std::deque<uint32_t> items;
    int taken = 0;
    bool quit = false;
    Clock::time_point last;
    std::thread consumer;

    HandOff()
        : consumer([this] {
              std::unique_lock<std::mutex> g(lock);
              for (;;) {
                  cv.wait(g, [this] { return quit || !items.empty(); });
                  if (quit) return;
                  std::deque<uint32_t> got;
                  got.swap(items);
                  taken += static_cast<int>(got.size());
                  last = Clock::now();
                  doneCv.notify_all();
              }
          }) {}
    ~HandOff() {
        {
            std::lock_guard<std::mutex> g(lock);
            quit = true;
        }
        cv.notify_all();
        consumer.join();
    }
    int Taken() {
        std::lock_guard<std::mutex> g(lock);
        return taken;
    }
    void Push(uint32_t item) { PushMany(item, 1); }
    // n items from first on in one lock round; the consumer is woken after unlocking.
    void PushMany(uint32_t first, size_t n) {
        bool wasEmpty;
        {
            std::lock_guard<std::mutex> g(lock);
            wasEmpty = items.empty();
            for (size_t i = 0; i < n; ++i) items.push_back(first + static_cast<uint32_t>(i));
        }
        if (wasEmpty) cv.notify_one();
    }
    // The time the consumer took the item that made the count reach target.
    Clock::time_point WaitTaken(int target) {
        std::unique_lock<std::mutex> g(lock);
        doneCv.wait(g, [&] { return taken >= target; });
        return last;
    }
    double Run(int n) {
        const int target = Taken() + n;
        const auto t0 = Clock::now();
        for (int i = 0; i < n; ++i) Push(static_cast<uint32_t>(i));
        return std::chrono::duration<double>(WaitTaken(target) - t0).count();
    }
};

// The floor of the node rows: the frames a post puts on the wire (39-byte header, 4-byte body)
// on a loopback TCP connection with no delay. The poster appends each frame to the send queue
// under its lock (the sender is woken when the queue was empty); the sender thread takes
// whatever waits and writes it with one send; the reader thread reads whatever the socket holds
// with one receive and hands each whole frame on through the condition variable in a lock round
// of its own (only these frames are sent, so each is kFrame bytes).
struct TcpHandOff {
    static constexpr size_t kFrame = 39 + 4;
    int tx = -1, rx = -1;
    uint8_t frame[kFrame] = {};
    std::mutex sendLock;
    std::condition_variable sendCv;
    std::vector<uint8_t> waiting;  // guarded by sendLock
    bool quit = false;             // guarded by sendLock
    HandOff handOff;
    std::thread sender, reader;

    TcpHandOff() {
        const int listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof(a);
        if (bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0 ||
            listen(listener, 1) != 0 ||
            getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            std::abort();
        tx = socket(AF_INET, SOCK_STREAM, 0);
        if (connect(tx, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0) std::abort();
        rx = accept(listener, nullptr, nullptr);
        close(listener);
        const int one = 1;
        setsockopt(tx, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
        setsockopt(rx, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
        waiting.reserve(kBurst * kFrame);
        sender = std::thread([this] {
            std::vector<uint8_t> out;
            out.reserve(kBurst * kFrame);
            std::unique_lock<std::mutex> g(sendLock);
            for (;;) {
                sendCv.wait(g, [this] { return quit || !waiting.empty(); });
                if (waiting.empty()) return;
                out.swap(waiting);
                g.unlock();
                for (size_t sent = 0; sent < out.size();) {
                    const ssize_t r = send(tx, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
                    if (r <= 0) std::abort();
                    sent += static_cast<size_t>(r);
                }
                out.clear();
                g.lock();
            }
        });
        reader = std::thread([this] {
            std::vector<uint8_t> buf(64 * 1024);
            size_t have = 0;
            uint32_t seq = 0;
            for (;;) {
                const ssize_t r = recv(rx, buf.data() + have, buf.size() - have, 0);
                if (r <= 0) return;
                have += static_cast<size_t>(r);
                const size_t frames = have / kFrame;
                for (size_t i = 0; i < frames; ++i) handOff.Push(seq++);
                const size_t used = frames * kFrame;
                std::memmove(buf.data(), buf.data() + used, have - used);
                have -= used;
            }
        });
    }
    ~TcpHandOff() {
        {
            std::lock_guard<std::mutex> g(sendLock);
            quit = true;
        }
        sendCv.notify_one();
        sender.join();
        shutdown(tx, SHUT_WR);
        reader.join();
        close(tx);
        close(rx);
    }
    // One post: the frame appended on its own.
    void Post(uint32_t seq) {
        std::memcpy(frame + 39, &seq, sizeof seq);
        bool wasEmpty;
        {
            std::lock_guard<std::mutex> g(sendLock);
            wasEmpty = waiting.empty();
            waiting.insert(waiting.end(), frame, frame + kFrame);
        }
        if (wasEmpty) sendCv.notify_one();
    }
    double Run(int n) {
        const int target = handOff.Taken() + n;
        const auto t0 = Clock::now();
        for (int i = 0; i < n; ++i) Post(static_cast<uint32_t>(i));
        return std::chrono::duration<double>(handOff.WaitTaken(target) - t0).count();
    }
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// Runs the floor `runs` times with `n` messages each; the median time of one run, and the
// system calls and context switches per message as counters "floor_...".
double MeasureFloor(benchmark::State& state, int runs, int n) {
    TcpHandOff floor;
    (void)floor.Run(n);  // warm-up: both threads have run once
    std::vector<double> times;
    const TProcSample c0 = benchcounters::ProcCounters();
    for (int i = 0; i < runs; ++i) times.push_back(floor.Run(n));
    benchcounters::AddPerMessage(state, benchcounters::ProcCounters() - c0,
                                 static_cast<double>(runs) * n, "floor_");
    return Median(times);
}

// n messages at a time through the node and the driver until their last handler ran, then
// the floor as many times; the ratio of the medians.
void RunNode(benchmark::State& state, int n) {
    Link* l = Setup();
    if (l->node == 0) {
        state.SkipWithError("no loopback node");
        return;
    }
    std::vector<double> times;
    const TProcSample c0 = benchcounters::ProcCounters();
    for (auto _ : state) {
        const int target = l->ctrl.count + n;
        const auto t0 = Clock::now();
        for (int i = 0; i < n; ++i) PostOnNode(l, static_cast<uint32_t>(i));
        PumpUntilCount(l, target);
        times.push_back(std::chrono::duration<double>(l->ctrl.last - t0).count());
        state.SetIterationTime(times.back());
    }
    benchcounters::AddPerMessage(state, benchcounters::ProcCounters() - c0,
                                 static_cast<double>(state.iterations()) * n);
    if (n > 1) state.SetItemsProcessed(state.iterations() * n);
    const double node = Median(times);
    const double floor = MeasureFloor(state, static_cast<int>(times.size()), n);
    state.counters["median_us"] = node * 1e6;
    state.counters["floor_median_us"] = floor * 1e6;
    state.counters["ratio"] = node / floor;
}

void BM_NodeToUiHandler(benchmark::State& state) {
    RunNode(state, 1);
}

void BM_NodeBurstDrain(benchmark::State& state) {
    RunNode(state, kBurst);
}

template <class Path>
void RunPlain(benchmark::State& state, int n) {
    Path path;
    (void)path.Run(n);
    const TProcSample c0 = benchcounters::ProcCounters();
    for (auto _ : state) state.SetIterationTime(path.Run(n));
    benchcounters::AddPerMessage(state, benchcounters::ProcCounters() - c0,
                                 static_cast<double>(state.iterations()) * n);
    if (n > 1) state.SetItemsProcessed(state.iterations() * n);
}

void BM_CondVarHandOff(benchmark::State& state) {
    RunPlain<HandOff>(state, 1);
}

void BM_CondVarBurst(benchmark::State& state) {
    RunPlain<HandOff>(state, kBurst);
}

void BM_TcpCondVarHandOff(benchmark::State& state) {
    RunPlain<TcpHandOff>(state, 1);
}

void BM_TcpCondVarBurst(benchmark::State& state) {
    RunPlain<TcpHandOff>(state, kBurst);
}

BENCHMARK(BM_NodeToUiHandler)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CondVarHandOff)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TcpCondVarHandOff)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NodeBurstDrain)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CondVarBurst)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TcpCondVarBurst)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
