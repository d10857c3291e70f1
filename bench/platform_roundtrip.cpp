// Message round trip between two applications of one process, beside a plain
// mutex-and-condition-variable ping-pong between two threads that hands the same body over.
// Each benchmark iteration runs kRounds round trips; the counters give the time of one round
// trip and, for the platform, its ratio to the ping-pong measured in the same run.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/bex.h"

namespace {

constexpr int kRounds = 1000;
constexpr uint16_t kPing = 1, kPong = 2, kStart = 3;
constexpr uint16_t kAppA = 201, kAppB = 202;

std::mutex g_doneLock;
std::condition_variable g_doneCv;
bool g_done = false;
std::vector<uint8_t> g_body;

// A: on kStart bounces kRounds pings off B, then signals the benchmark thread.
class CPinger : public CInstance {
public:
    int left = 0;
    void InstanceEntry(CMessage* m) override {
        if (m->event == kStart) left = kRounds;
        if (m->event == kStart || m->event == kPong) {
            if (left-- > 0) {
                post(MAKEIID(kAppB, 1), kPing, g_body.data(), static_cast<uint16_t>(g_body.size()));
                return;
            }
            std::lock_guard<std::mutex> g(g_doneLock);
            g_done = true;
            g_doneCv.notify_one();
        }
    }
};

// B: answers every ping with a pong carrying the same body.
class CPonger : public CInstance {
public:
    void InstanceEntry(CMessage* m) override {
        post(MAKEIID(kAppA, 1), kPong, m->content, m->length);
    }
};

zTemplate<CPinger, 1> g_appA;
zTemplate<CPonger, 1> g_appB;

void StartPlatform() {
    static bool started = [] {
        BexSetTaskPinning(0);
        BexSetScreenSink([](const char*, uint32_t) {});
        g_appA.CreateApp("BenchA", kAppA, 80, 1024, 0);
        g_appB.CreateApp("BenchB", kAppB, 80, 1024, 0);
        return true;
    }();
    (void)started;
}

void RunPlatformRounds() {
    {
        std::lock_guard<std::mutex> g(g_doneLock);
        g_done = false;
    }
    if (BexPost(MAKEIID(kAppA, 1), kStart, nullptr, 0, 0, 0, 0, 2000) != BEX_OK) std::abort();
    std::unique_lock<std::mutex> g(g_doneLock);
    g_doneCv.wait(g, [] { return g_done; });
}

// The baseline: two threads hand a body back and forth under one mutex and two condition
// variables, copying it at each hop as a post does.
struct PingPong {
    std::mutex lock;
    std::condition_variable cv;
    int turn = 0;  // 0: ponger may run, 1: pinger may run
    bool quit = false;
    std::vector<uint8_t> slot, bodyA, bodyB;
    std::thread ponger;

    explicit PingPong(size_t size) : slot(size), bodyA(size, 1), bodyB(size) {
        ponger = std::thread([this] {
            std::unique_lock<std::mutex> g(lock);
            for (;;) {
                cv.wait(g, [this] { return turn == 0 || quit; });
                if (quit) return;
                if (!slot.empty()) std::memcpy(bodyB.data(), slot.data(), slot.size());
                if (!slot.empty()) std::memcpy(slot.data(), bodyB.data(), slot.size());
                turn = 1;
                cv.notify_all();
            }
        });
    }
    ~PingPong() {
        {
            std::lock_guard<std::mutex> g(lock);
            quit = true;
        }
        cv.notify_all();
        ponger.join();
    }
    void Rounds(int n) {
        std::unique_lock<std::mutex> g(lock);
        for (int i = 0; i < n; ++i) {
            if (!slot.empty()) std::memcpy(slot.data(), bodyA.data(), slot.size());
            turn = 0;
            cv.notify_all();
            cv.wait(g, [this] { return turn == 1; });
        }
        turn = 2;
    }
};

double SecondsOf(const std::function<void()>& fn) {
    auto t0 = std::chrono::steady_clock::now();
    fn();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_PlatformRoundTrip(benchmark::State& state) {
    StartPlatform();
    g_body.assign(static_cast<size_t>(state.range(0)), 0x5A);
    double baseline;
    {
        PingPong pp(g_body.size());
        pp.Rounds(kRounds);  // warm up
        baseline = SecondsOf([&] { pp.Rounds(kRounds * 5); }) / (kRounds * 5);
    }
    double total = 0;
    for (auto _ : state) total += SecondsOf(RunPlatformRounds);
    double perRound = total / (static_cast<double>(state.iterations()) * kRounds);
    state.counters["round_trip_us"] = perRound * 1e6;
    state.counters["condvar_us"] = baseline * 1e6;
    state.counters["ratio"] = perRound / baseline;
    state.SetItemsProcessed(state.iterations() * kRounds);
}

void BM_CondVarPingPong(benchmark::State& state) {
    PingPong pp(static_cast<size_t>(state.range(0)));
    double total = 0;
    for (auto _ : state) total += SecondsOf([&] { pp.Rounds(kRounds); });
    state.counters["round_trip_us"] =
        total / (static_cast<double>(state.iterations()) * kRounds) * 1e6;
    state.SetItemsProcessed(state.iterations() * kRounds);
}

}  // namespace

BENCHMARK(BM_PlatformRoundTrip)
    ->Arg(0)
    ->Arg(256)
    ->Arg(4096)
    ->Arg(65535)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CondVarPingPong)
    ->Arg(0)
    ->Arg(256)
    ->Arg(4096)
    ->Arg(65535)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
