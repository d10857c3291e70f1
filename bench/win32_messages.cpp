// Latency of handing work from a worker thread to the UI thread: cross-thread SendMessage
// (round trip) and PostMessage (one way, post to dispatch), each beside the floors doing the
// same: a mutex-and-condition-variable hand-off (notifying after unlocking), a futex wake-up
// and an eventfd wake-up.
//
// Every side runs in the same benchmark iteration (kBatch hand-offs of each, in turn), under
// the same CPU placement (the argument "placement": 0 every thread free on all processors the
// process may use, 1 all on the first of them). Counters: the median and 99th percentile of the
// single hand-offs of each side (microseconds), the ratios of the medians to each floor, and the
// context switches (of the whole process) per message of each side.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "bench/bench_threads.h"
#include "bench/handoff_floors.h"
#include "bench/proc_counters.h"
#include "win32/win32.h"

using namespace win32;
using bench::EmPlacement;
using SteadyClock = std::chrono::steady_clock;

namespace {

constexpr UINT kPing = WM_USER + 1;
constexpr UINT kStamp = WM_USER + 2;
constexpr UINT kStop = WM_USER + 3;
constexpr int kBatch = 100;

int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               SteadyClock::now().time_since_epoch())
        .count();
}

double MedianUs(std::vector<int64_t>& ns) {
    if (ns.empty()) return 0;
    std::sort(ns.begin(), ns.end());
    return static_cast<double>(ns[ns.size() / 2]) / 1000.0;
}

double P99Us(std::vector<int64_t>& ns) {
    if (ns.empty()) return 0;
    std::sort(ns.begin(), ns.end());
    return static_cast<double>(ns[std::min(ns.size() - 1, ns.size() * 99 / 100)]) / 1000.0;
}

// The single hand-offs of one side and the system calls and context switches they cost.
struct TSide {
    std::vector<int64_t> ns;
    benchcounters::TProcSample counts{0, 0};
    int64_t messages = 0;
};

void Report(benchmark::State& state, TSide& project, TSide& base, TSide& futex, TSide& efd) {
    const double p = MedianUs(project.ns), b = MedianUs(base.ns);
    const double f = MedianUs(futex.ns), e = MedianUs(efd.ns);
    state.counters["median_us"] = p;
    state.counters["p99_us"] = P99Us(project.ns);
    state.counters["condvar_median_us"] = b;
    state.counters["condvar_p99_us"] = P99Us(base.ns);
    state.counters["futex_median_us"] = f;
    state.counters["eventfd_median_us"] = e;
    state.counters["ratio"] = b > 0 ? p / b : 0;
    state.counters["ratio_futex"] = f > 0 ? p / f : 0;
    state.counters["ratio_eventfd"] = e > 0 ? p / e : 0;
    benchcounters::AddPerMessage(state, project.counts, static_cast<double>(project.messages));
    benchcounters::AddPerMessage(state, base.counts, static_cast<double>(base.messages),
                                 "condvar_");
    benchcounters::AddPerMessage(state, futex.counts, static_cast<double>(futex.messages),
                                 "futex_");
    benchcounters::AddPerMessage(state, efd.counts, static_cast<double>(efd.messages), "eventfd_");
}

// Runs fn kBatch times, counting the process's system calls and context switches meanwhile.
template <class F>
void Batch(TSide& side, F&& fn) {
    const benchcounters::TProcSample c0 = benchcounters::ProcCounters();
    for (int i = 0; i < kBatch; ++i) fn();
    side.counts = side.counts + (benchcounters::ProcCounters() - c0);
    side.messages += kBatch;
}

// The UI thread: owns one window and runs the message loop until kStop.
struct UiThread {
    std::vector<int64_t>* oneWay = nullptr;  // written by the UI thread only, read after ack
    std::atomic<int> acks{0};
    HWND hwnd = nullptr;
    std::thread thread;

    static LRESULT Proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<UiThread*>(GetWindowLongPtr(h, GWLP_USERDATA));
        switch (msg) {
            case kPing:
                return static_cast<LRESULT>(wParam + 1);
            case kStamp:
                self->oneWay->push_back(NowNs() - static_cast<int64_t>(lParam));
                self->acks.fetch_add(1, std::memory_order_release);
                return 0;
            case kStop:
                PostQuitMessage(0);
                return 0;
            default:
                return DefWindowProc(h, msg, wParam, lParam);
        }
    }

    explicit UiThread(EmPlacement placement) {
        static bool registered = false;
        if (!registered) {
            WNDCLASSEX wc{};
            wc.cbSize = sizeof wc;
            wc.lpfnWndProc = Proc;
            wc.lpszClassName = L"ZelBench";
            RegisterClassEx(&wc);
            registered = true;
        }
        std::promise<HWND> made;
        thread = std::thread([this, &made, placement] {
            bench::PlaceThisThread(placement);
            HWND h = CreateWindowEx(0, L"ZelBench", L"", WS_DISABLED, 0, 0, 0, 0, nullptr, nullptr,
                                    nullptr, nullptr);
            SetWindowLongPtr(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
            made.set_value(h);
            MSG m;
            while (GetMessage(&m, nullptr, 0, 0) > 0) DispatchMessage(&m);
            DestroyWindow(h);
        });
        hwnd = made.get_future().get();
    }
    ~UiThread() {
        PostMessage(hwnd, kStop, 0, 0);
        thread.join();
    }
};

// The condition-variable floor of SendMessage: a request and its reply under one mutex, each
// side notifying after unlocking.
struct CondvarServer {
    std::mutex lock;
    std::condition_variable toServer, toClient;
    bool request = false, reply = false, stop = false;
    uint64_t value = 0;
    std::thread server;

    explicit CondvarServer(EmPlacement placement) {
        server = std::thread([this, placement] {
            bench::PlaceThisThread(placement);
            for (;;) {
                {
                    std::unique_lock<std::mutex> lk(lock);
                    toServer.wait(lk, [&] { return request || stop; });
                    if (stop) return;
                    request = false;
                    ++value;
                    reply = true;
                }
                toClient.notify_one();
            }
        });
    }
    ~CondvarServer() {
        {
            std::lock_guard<std::mutex> lk(lock);
            stop = true;
        }
        toServer.notify_one();
        server.join();
    }
    void RoundTrip() {
        {
            std::lock_guard<std::mutex> lk(lock);
            request = true;
        }
        toServer.notify_one();
        std::unique_lock<std::mutex> lk(lock);
        toClient.wait(lk, [&] { return reply; });
        reply = false;
    }
};

// The baseline of PostMessage: a queue under a mutex, the consumer woken by a condition variable.
struct CondvarConsumer {
    std::mutex lock;
    std::condition_variable cv;
    std::deque<int64_t> queue;
    bool stop = false;
    std::vector<int64_t>* oneWay = nullptr;  // written by the consumer only, read after ack
    std::atomic<int> acks{0};
    std::thread consumer;

    explicit CondvarConsumer(EmPlacement placement) {
        consumer = std::thread([this, placement] {
            bench::PlaceThisThread(placement);
            std::unique_lock<std::mutex> lk(lock);
            for (;;) {
                cv.wait(lk, [&] { return !queue.empty() || stop; });
                if (stop) return;
                int64_t t0 = queue.front();
                queue.pop_front();
                oneWay->push_back(NowNs() - t0);
                acks.fetch_add(1, std::memory_order_release);
            }
        });
    }
    ~CondvarConsumer() {
        {
            std::lock_guard<std::mutex> lk(lock);
            stop = true;
        }
        cv.notify_one();
        consumer.join();
    }
    void Post() {
        {
            std::lock_guard<std::mutex> lk(lock);
            queue.push_back(NowNs());
        }
        cv.notify_one();
    }
};

void WaitForAcks(const std::atomic<int>& acks, int sent) {
    while (acks.load(std::memory_order_acquire) < sent) std::this_thread::yield();
}

void BM_SendMessageCrossThread(benchmark::State& state) {
    const auto placement = static_cast<EmPlacement>(state.range(0));
    bench::PlaceThisThread(placement);
    {
        UiThread ui(placement);
        CondvarServer base(placement);
        bench::CRoundTripFloor<bench::CFutexSignal> futex(placement, 0, [] {});
        bench::CRoundTripFloor<bench::CEventfdSignal> efd(placement, 0, [] {});
        TSide project, baseline, futexSide, efdSide;
        WPARAM v = 0;
        for (auto _ : state) {
            Batch(project, [&] {
                int64_t t0 = NowNs();
                LRESULT r = SendMessage(ui.hwnd, kPing, v++, 0);
                project.ns.push_back(NowNs() - t0);
                benchmark::DoNotOptimize(r);
            });
            Batch(baseline, [&] {
                int64_t t0 = NowNs();
                base.RoundTrip();
                baseline.ns.push_back(NowNs() - t0);
            });
            Batch(futexSide, [&] {
                int64_t t0 = NowNs();
                futex.RoundTrip();
                futexSide.ns.push_back(NowNs() - t0);
            });
            Batch(efdSide, [&] {
                int64_t t0 = NowNs();
                efd.RoundTrip();
                efdSide.ns.push_back(NowNs() - t0);
            });
        }
        Report(state, project, baseline, futexSide, efdSide);
    }
    bench::PlaceThisThread(EmPlacement::free);
}
BENCHMARK(BM_SendMessageCrossThread)
    ->ArgName("placement")
    ->Arg(0)
    ->Arg(1)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

void BM_PostMessageCrossThread(benchmark::State& state) {
    const auto placement = static_cast<EmPlacement>(state.range(0));
    bench::PlaceThisThread(placement);
    {
        TSide project, baseline, futexSide, efdSide;
        UiThread ui(placement);
        CondvarConsumer base(placement);
        bench::COneWayFloor<bench::CFutexSignal> futex(placement, 0);
        bench::COneWayFloor<bench::CEventfdSignal> efd(placement, 0);
        ui.oneWay = &project.ns;
        base.oneWay = &baseline.ns;
        futex.oneWay = &futexSide.ns;
        efd.oneWay = &efdSide.ns;
        int sentUi = 0, sentBase = 0, sentFutex = 0, sentEfd = 0;
        for (auto _ : state) {
            Batch(project, [&] {
                PostMessage(ui.hwnd, kStamp, 0, static_cast<LPARAM>(NowNs()));
                WaitForAcks(ui.acks, ++sentUi);
            });
            Batch(baseline, [&] {
                base.Post();
                WaitForAcks(base.acks, ++sentBase);
            });
            Batch(futexSide, [&] {
                futex.Post();
                WaitForAcks(futex.acks, ++sentFutex);
            });
            Batch(efdSide, [&] {
                efd.Post();
                WaitForAcks(efd.acks, ++sentEfd);
            });
        }
        Report(state, project, baseline, futexSide, efdSide);
    }
    bench::PlaceThisThread(EmPlacement::free);
}
BENCHMARK(BM_PostMessageCrossThread)
    ->ArgName("placement")
    ->Arg(0)
    ->Arg(1)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
