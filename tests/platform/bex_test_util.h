// Helpers for the platform's tests: a virtual clock, captured output lines, an instance class
// that records what it receives, and waiting for another thread with a watchdog.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/bex.h"
#include "tests/common/child_process.h"

namespace bextest {

inline std::atomic<uint32_t> g_tick{0};
inline std::atomic<int64_t> g_time{1700000000};
inline uint32_t VirtualTick() {
    return g_tick.load();
}
inline int64_t VirtualTime() {
    return g_time.load();
}

inline std::mutex g_outLock;
inline std::string g_out;
inline void CaptureSink(const char* text, uint32_t len) {
    std::lock_guard<std::mutex> g(g_outLock);
    g_out.append(text, len);
}
inline std::string Output() {
    std::lock_guard<std::mutex> g(g_outLock);
    return g_out;
}
inline void ClearOutput() {
    std::lock_guard<std::mutex> g(g_outLock);
    g_out.clear();
}

// Pauses asked for through an injectable delay (BexTelSetDelay), recorded instead of waited.
inline std::mutex g_delayLock;
inline std::vector<uint32_t> g_delays;
inline void RecordDelay(uint32_t ms) {
    std::lock_guard<std::mutex> g(g_delayLock);
    g_delays.push_back(ms);
}
inline std::vector<uint32_t> Delays() {
    std::lock_guard<std::mutex> g(g_delayLock);
    return g_delays;
}
inline void ClearDelays() {
    std::lock_guard<std::mutex> g(g_delayLock);
    g_delays.clear();
}

// Waits for another thread to make pred true; fails the test instead of hanging (after ms
// times the wait scale).
inline bool WaitUntil(const std::function<bool()>& pred, int ms = zel_test::kDeadlineMs) {
    auto end = std::chrono::steady_clock::now() + zel_test::ScaledWait(ms);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

struct Received {
    uint16_t ins;
    uint16_t event;
    uint16_t type;
    uint32_t srcid;
    uint32_t srcnode;
    std::string body;
};

// What every recording instance received, in order of handling.
inline std::mutex g_recLock;
inline std::vector<Received> g_received;
inline std::vector<Received> ReceivedCopy() {
    std::lock_guard<std::mutex> g(g_recLock);
    return g_received;
}
inline size_t ReceivedCount() {
    std::lock_guard<std::mutex> g(g_recLock);
    return g_received.size();
}
inline void Record(uint16_t ins, const CMessage* m) {
    std::lock_guard<std::mutex> g(g_recLock);
    g_received.push_back(
        Received{ins, m->event, m->type, m->srcid, m->srcnode,
                 std::string(reinterpret_cast<const char*>(m->content), m->length)});
}

// An instance that records each message; an optional hook runs in its entry.
class CRecInstance : public CInstance {
public:
    std::function<void(CRecInstance&, CMessage*)> hook;
    void InstanceEntry(CMessage* m) override {
        Record(GetInsID(), m);
        if (hook) hook(*this, m);
    }
    void DaemonInstanceEntry(CMessage* m, CApp*) override {
        Record(INST_DAEMON, m);
        if (hook) hook(*this, m);
    }
};

// Starts what the tests of the core need (unpinned threads, virtual clocks, captured output)
// and ends every application they created.
class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override {
        BexSetTaskPinning(0);
        g_tick = 100000;
        BexSetTickSource(VirtualTick);
        BexSetTimeSource(VirtualTime);
        BexSetScreenSink(CaptureSink);
        BexSetConsoleSink(CaptureSink);
        ClearOutput();
        {
            std::lock_guard<std::mutex> g(g_recLock);
            g_received.clear();
        }
        TimerQueueReset();
    }
    void TearDown() override {
        for (CApp* app : m_apps) {
            // An application already ending on its own may refuse the post; the wait below
            // checks that every one ends.
            if (BexAppExists(app->GetAppId()))
                (void)BexPostMsg(MAKEIID(app->GetAppId(), 0), BEX_QUIT, nullptr, 0, 0, BEX_SYS_IID,
                                 0, 0, 0, 2000);
            EXPECT_EQ(BexAppWaitQuit(app, 5000), 1);
        }
        m_apps.clear();
        m_owned.clear();
        BexSetScreenSink(nullptr);
        BexSetConsoleSink(nullptr);
        BexSetTickSource(nullptr);
        BexSetTimeSource(nullptr);
    }
    // An application object that lives until the end of TearDown.
    template <class T>
    T& Make() {
        m_owned.push_back(std::make_unique<T>());
        return static_cast<T&>(*m_owned.back());
    }
    // Creates an application and ends it at the end of the test.
    void Create(CApp& app, uint16_t id, const char* name = "TestApp", uint16_t queue = 100) {
        ASSERT_EQ(app.CreateApp(name, id, 80, queue, 0), 0);
        m_apps.push_back(&app);
    }
    // Advances the virtual tick in 10-ms rounds of the timer work, as the timer task would.
    void Advance(uint32_t ms) {
        for (uint32_t t = 0; t < ms; t += 10) {
            g_tick += 10;
            TimerRunOnce(false);
        }
    }
    std::vector<CApp*> m_apps;
    std::vector<std::unique_ptr<CApp>> m_owned;
};

}  // namespace bextest
