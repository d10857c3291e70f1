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
#include <arpa/inet.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>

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

void BM_NodeToUiHandler(benchmark::State& state) {
    Link* l = Setup();
    if (l->node == 0) {
        state.SkipWithError("no loopback node");
        return;
    }
    for (auto _ : state) {
        const int target = l->ctrl.count + 1;
        const auto t0 = Clock::now();
        PostOnNode(l, 0);
        PumpUntilCount(l, target);
        state.SetIterationTime(std::chrono::duration<double>(l->ctrl.last - t0).count());
    }
}

void BM_NodeBurstDrain(benchmark::State& state) {
    Link* l = Setup();
    if (l->node == 0) {
        state.SkipWithError("no loopback node");
        return;
    }
    for (auto _ : state) {
        const int target = l->ctrl.count + kBurst;
        const auto t0 = Clock::now();
        for (uint32_t i = 0; i < kBurst; ++i) PostOnNode(l, i);
        PumpUntilCount(l, target);
        state.SetIterationTime(std::chrono::duration<double>(l->ctrl.last - t0).count());
    }
    state.SetItemsProcessed(state.iterations() * kBurst);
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
    double Run(int n) {
        int target;
        {
            std::lock_guard<std::mutex> g(lock);
            target = taken + n;
        }
        const auto t0 = Clock::now();
        for (int i = 0; i < n; ++i) {
            std::lock_guard<std::mutex> g(lock);
            const bool wasEmpty = items.empty();
            items.push_back(static_cast<uint32_t>(i));
            if (wasEmpty) cv.notify_one();
        }
        std::unique_lock<std::mutex> g(lock);
        doneCv.wait(g, [&] { return taken >= target; });
        return std::chrono::duration<double>(last - t0).count();
    }
};

void BM_CondVarHandOff(benchmark::State& state) {
    HandOff h;
    for (auto _ : state) state.SetIterationTime(h.Run(1));
}

void BM_CondVarBurst(benchmark::State& state) {
    HandOff h;
    for (auto _ : state) state.SetIterationTime(h.Run(kBurst));
    state.SetItemsProcessed(state.iterations() * kBurst);
}

BENCHMARK(BM_NodeToUiHandler)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CondVarHandOff)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NodeBurstDrain)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CondVarBurst)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
