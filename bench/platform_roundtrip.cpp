// Message round trip between two applications of one process, beside the floors that hand the
// same body back and forth between two threads: a mutex-and-condition-variable ping-pong
// (notifying after unlocking), a futex ping-pong and an eventfd ping-pong.
//
// Every side runs under the same CPU placement (the argument "placement": 0 every thread free
// on all processors the process may use, 1 every thread on the first of them, as the product
// pins its tasks) and at the same nice value. Each benchmark iteration runs kRounds round trips
// of each floor and then kRounds platform round trips, so that all see the same load of the
// machine; the counters give the time of one round trip of each, the platform's ratio to each
// floor, and the context switches (of the whole process) per round trip of each.
#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "bench/bench_threads.h"
#include "bench/handoff_floors.h"
#include "bench/proc_counters.h"
#include "platform/bex.h"

namespace {

using bench::EmPlacement;

constexpr int kRounds = 1000;
constexpr uint16_t kPing = 1, kPong = 2, kStart = 3;
// One pair of applications per placement: a task is pinned (or not) when it starts.
constexpr uint16_t kAppA[2] = {201, 203}, kAppB[2] = {202, 204};
// The nice value the platform gives its application tasks (priority 80); the baseline's
// threads get it too.
constexpr int kAppNice = -10;

std::mutex g_doneLock;
std::condition_variable g_doneCv;
bool g_done = false;
std::vector<uint8_t> g_body;

// A: on kStart bounces kRounds pings off its peer, then signals the benchmark thread.
class CPinger : public CInstance {
public:
    uint16_t peer = 0;
    int left = 0;
    void InstanceEntry(CMessage* m) override {
        if (m->event == kStart) left = kRounds;
        if (m->event == kStart || m->event == kPong) {
            if (left-- > 0) {
                post(MAKEIID(peer, 1), kPing, g_body.data(), static_cast<uint16_t>(g_body.size()));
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
    void InstanceEntry(CMessage* m) override { post(m->srcid, kPong, m->content, m->length); }
};

zTemplate<CPinger, 1> g_appA[2];
zTemplate<CPonger, 1> g_appB[2];

void StartPlatform() {
    static bool started = [] {
        BexSetScreenSink([](const char*, uint32_t) {});
        for (int p = 0; p < 2; ++p) {
            BexSetTaskPinning(p);
            if (g_appA[p].CreateApp("BenchA", kAppA[p], 80, 1024, 0) != 0 ||
                g_appB[p].CreateApp("BenchB", kAppB[p], 80, 1024, 0) != 0)
                std::abort();
            static_cast<CPinger*>(g_appA[p].GetInstance(1))->peer = kAppB[p];
        }
        BexSetTaskPinning(0);
        return true;
    }();
    (void)started;
}

void RunPlatformRounds(int p) {
    {
        std::lock_guard<std::mutex> g(g_doneLock);
        g_done = false;
    }
    if (BexPost(MAKEIID(kAppA[p], 1), kStart, nullptr, 0, 0, 0, 0, 2000) != BEX_OK) std::abort();
    std::unique_lock<std::mutex> g(g_doneLock);
    g_doneCv.wait(g, [] { return g_done; });
}

// The condition-variable floor: two threads hand a body back and forth under one mutex and
// one condition variable, copying it at each hop as a post does; each side notifies after
// unlocking, so the woken thread does not run into the lock still held.
struct PingPong {
    std::mutex lock;
    std::condition_variable cv;
    int turn = 0;  // 0: ponger may run, 1: pinger may run
    bool quit = false;
    std::vector<uint8_t> slot, bodyA, bodyB;
    std::thread ponger;

    PingPong(size_t size, EmPlacement placement) : slot(size), bodyA(size, 1), bodyB(size) {
        ponger = std::thread([this, placement] {
            bench::PlaceThisThread(placement);
            bench::NiceThisThread(kAppNice);
            for (;;) {
                {
                    std::unique_lock<std::mutex> g(lock);
                    cv.wait(g, [this] { return turn == 0 || quit; });
                    if (quit) return;
                    if (!slot.empty()) std::memcpy(bodyB.data(), slot.data(), slot.size());
                    if (!slot.empty()) std::memcpy(slot.data(), bodyB.data(), slot.size());
                    turn = 1;
                }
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
        for (int i = 0; i < n; ++i) {
            {
                std::lock_guard<std::mutex> g(lock);
                if (!slot.empty()) std::memcpy(slot.data(), bodyA.data(), slot.size());
                turn = 0;
            }
            cv.notify_all();
            std::unique_lock<std::mutex> g(lock);
            cv.wait(g, [this] { return turn == 1; });
        }
        std::lock_guard<std::mutex> g(lock);
        turn = 2;
    }
};

// The futex and eventfd floors: the same copies, one wake-up each way.
template <class TSignal>
struct SignalPingPong {
    std::vector<uint8_t> slot, bodyA, bodyB;
    bench::CRoundTripFloor<TSignal> floor;

    SignalPingPong(size_t size, EmPlacement placement)
        : slot(size), bodyA(size, 1), bodyB(size), floor(placement, kAppNice, [this] {
              if (!slot.empty()) std::memcpy(bodyB.data(), slot.data(), slot.size());
              if (!slot.empty()) std::memcpy(slot.data(), bodyB.data(), slot.size());
          }) {}
    void Rounds(int n) {
        for (int i = 0; i < n; ++i) {
            if (!slot.empty()) std::memcpy(slot.data(), bodyA.data(), slot.size());
            floor.RoundTrip();
        }
    }
};

// Time, system calls and context switches of one run of fn, added to the totals.
struct TSide {
    double seconds = 0;
    benchcounters::TProcSample counts{0, 0};
    void Add(const std::function<void()>& fn) {
        const benchcounters::TProcSample c0 = benchcounters::ProcCounters();
        auto t0 = std::chrono::steady_clock::now();
        fn();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        counts = counts + (benchcounters::ProcCounters() - c0);
    }
};

void BM_PlatformRoundTrip(benchmark::State& state) {
    StartPlatform();
    const auto placement = static_cast<EmPlacement>(state.range(1));
    const int p = placement == EmPlacement::oneCore ? 1 : 0;
    g_body.assign(static_cast<size_t>(state.range(0)), 0x5A);
    // The benchmark thread is the baseline's pinger.
    bench::PlaceThisThread(placement);
    bench::NiceThisThread(kAppNice);
    {
        PingPong pp(g_body.size(), placement);
        SignalPingPong<bench::CFutexSignal> futex(g_body.size(), placement);
        SignalPingPong<bench::CEventfdSignal> efd(g_body.size(), placement);
        pp.Rounds(kRounds);  // warm up every side
        futex.Rounds(kRounds);
        efd.Rounds(kRounds);
        RunPlatformRounds(p);
        TSide base, fut, ev, plat;
        for (auto _ : state) {
            base.Add([&] { pp.Rounds(kRounds); });
            fut.Add([&] { futex.Rounds(kRounds); });
            ev.Add([&] { efd.Rounds(kRounds); });
            plat.Add([&] { RunPlatformRounds(p); });
        }
        const double n = static_cast<double>(state.iterations()) * kRounds;
        state.counters["round_trip_us"] = plat.seconds / n * 1e6;
        state.counters["condvar_us"] = base.seconds / n * 1e6;
        state.counters["futex_us"] = fut.seconds / n * 1e6;
        state.counters["eventfd_us"] = ev.seconds / n * 1e6;
        state.counters["ratio"] = plat.seconds / base.seconds;
        state.counters["ratio_futex"] = plat.seconds / fut.seconds;
        state.counters["ratio_eventfd"] = plat.seconds / ev.seconds;
        benchcounters::AddPerMessage(state, plat.counts, n, "", "rt");
        benchcounters::AddPerMessage(state, base.counts, n, "condvar_", "rt");
        benchcounters::AddPerMessage(state, fut.counts, n, "futex_", "rt");
        benchcounters::AddPerMessage(state, ev.counts, n, "eventfd_", "rt");
        state.SetItemsProcessed(state.iterations() * kRounds);
    }
    bench::NiceThisThread(0);
    bench::PlaceThisThread(EmPlacement::free);
}

}  // namespace

BENCHMARK(BM_PlatformRoundTrip)
    ->ArgNames({"body", "placement"})
    ->ArgsProduct({{0, 256, 4096, 65535}, {0, 1}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
