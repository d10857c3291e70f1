// Latency of handing work from a worker thread to the UI thread: cross-thread SendMessage
// (round trip) and PostMessage (one way, post to dispatch), each beside a bare
// mutex-and-condition-variable hand-off doing the same in the same run. Each benchmark reports
// the median and the 99th percentile of the single hand-offs as counters (microseconds).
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

#include "win32/win32.h"

using namespace win32;
using SteadyClock = std::chrono::steady_clock;

namespace {

constexpr UINT kPing = WM_USER + 1;
constexpr UINT kStamp = WM_USER + 2;
constexpr UINT kStop = WM_USER + 3;

int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               SteadyClock::now().time_since_epoch())
        .count();
}

void Report(benchmark::State& state, std::vector<int64_t>& ns) {
    if (ns.empty()) return;
    std::sort(ns.begin(), ns.end());
    state.counters["median_us"] = static_cast<double>(ns[ns.size() / 2]) / 1000.0;
    state.counters["p99_us"] =
        static_cast<double>(ns[std::min(ns.size() - 1, ns.size() * 99 / 100)]) / 1000.0;
}

// The UI thread: owns one window and runs the message loop until kStop.
struct UiThread {
    std::vector<int64_t> oneWay;  // written by the UI thread only, read after ack
    std::atomic<int> acks{0};
    HWND hwnd = nullptr;
    std::thread thread;

    static LRESULT Proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<UiThread*>(GetWindowLongPtr(h, GWLP_USERDATA));
        switch (msg) {
            case kPing:
                return static_cast<LRESULT>(wParam + 1);
            case kStamp:
                self->oneWay.push_back(NowNs() - static_cast<int64_t>(lParam));
                self->acks.fetch_add(1, std::memory_order_release);
                return 0;
            case kStop:
                PostQuitMessage(0);
                return 0;
            default:
                return DefWindowProc(h, msg, wParam, lParam);
        }
    }

    UiThread() {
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
        thread = std::thread([this, &made] {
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

void BM_SendMessageCrossThread(benchmark::State& state) {
    UiThread ui;
    std::vector<int64_t> ns;
    WPARAM v = 0;
    for (auto _ : state) {
        int64_t t0 = NowNs();
        LRESULT r = SendMessage(ui.hwnd, kPing, v++, 0);
        ns.push_back(NowNs() - t0);
        benchmark::DoNotOptimize(r);
    }
    Report(state, ns);
}
BENCHMARK(BM_SendMessageCrossThread)->UseRealTime();

void BM_CondvarRoundTrip(benchmark::State& state) {
    std::mutex lock;
    std::condition_variable toServer, toClient;
    bool request = false, reply = false, stop = false;
    uint64_t value = 0;
    std::thread server([&] {
        std::unique_lock<std::mutex> lk(lock);
        for (;;) {
            toServer.wait(lk, [&] { return request || stop; });
            if (stop) return;
            request = false;
            ++value;
            reply = true;
            toClient.notify_one();
        }
    });
    std::vector<int64_t> ns;
    for (auto _ : state) {
        int64_t t0 = NowNs();
        {
            std::unique_lock<std::mutex> lk(lock);
            request = true;
            toServer.notify_one();
            toClient.wait(lk, [&] { return reply; });
            reply = false;
        }
        ns.push_back(NowNs() - t0);
    }
    {
        std::lock_guard<std::mutex> lk(lock);
        stop = true;
    }
    toServer.notify_one();
    server.join();
    Report(state, ns);
}
BENCHMARK(BM_CondvarRoundTrip)->UseRealTime();

void BM_PostMessageCrossThread(benchmark::State& state) {
    UiThread ui;
    int sent = 0;
    for (auto _ : state) {
        PostMessage(ui.hwnd, kStamp, 0, static_cast<LPARAM>(NowNs()));
        ++sent;
        while (ui.acks.load(std::memory_order_acquire) < sent) std::this_thread::yield();
    }
    Report(state, ui.oneWay);
}
BENCHMARK(BM_PostMessageCrossThread)->UseRealTime();

void BM_CondvarHandOff(benchmark::State& state) {
    std::mutex lock;
    std::condition_variable cv;
    std::deque<int64_t> queue;
    bool stop = false;
    std::vector<int64_t> ns;
    std::atomic<int> acks{0};
    std::thread consumer([&] {
        std::unique_lock<std::mutex> lk(lock);
        for (;;) {
            cv.wait(lk, [&] { return !queue.empty() || stop; });
            if (stop) return;
            int64_t t0 = queue.front();
            queue.pop_front();
            ns.push_back(NowNs() - t0);
            acks.fetch_add(1, std::memory_order_release);
        }
    });
    int sent = 0;
    for (auto _ : state) {
        {
            std::lock_guard<std::mutex> lk(lock);
            queue.push_back(NowNs());
        }
        cv.notify_one();
        ++sent;
        while (acks.load(std::memory_order_acquire) < sent) std::this_thread::yield();
    }
    {
        std::lock_guard<std::mutex> lk(lock);
        stop = true;
    }
    cv.notify_one();
    consumer.join();
    Report(state, ns);
}
BENCHMARK(BM_CondvarHandOff)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
