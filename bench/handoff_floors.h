// The least a hand-off between two threads of one process costs on this machine, for the
// benchmarks that measure the platform's and the window kit's hand-offs beside it: a wake-up
// by a futex word or by an eventfd, as a round trip (request and reply) and one way (a
// stamped item to a consumer that records its latency). Each side of a floor runs under the
// placement and nice value the caller gives its thread.
#pragma once

#include <linux/futex.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

#include "bench/bench_threads.h"

namespace bench {

inline int64_t SteadyNowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A counting wake-up on a futex word: Signal adds one and wakes a sleeper, Wait takes one,
// sleeping while there is none.
class CFutexSignal {
public:
    void Signal() {
        m_count.fetch_add(1, std::memory_order_release);
        syscall(SYS_futex, reinterpret_cast<uint32_t*>(&m_count), FUTEX_WAKE_PRIVATE, 1, nullptr,
                nullptr, 0);
    }
    void Wait() {
        for (;;) {
            uint32_t c = m_count.load(std::memory_order_acquire);
            if (c > 0) {
                if (m_count.compare_exchange_weak(c, c - 1, std::memory_order_acquire)) return;
                continue;
            }
            syscall(SYS_futex, reinterpret_cast<uint32_t*>(&m_count), FUTEX_WAIT_PRIVATE, 0,
                    nullptr, nullptr, 0);
        }
    }

private:
    std::atomic<uint32_t> m_count{0};
};

// The same on an eventfd in semaphore mode: one write, one read.
class CEventfdSignal {
public:
    CEventfdSignal() : m_fd(eventfd(0, EFD_SEMAPHORE)) {}
    ~CEventfdSignal() { close(m_fd); }
    CEventfdSignal(const CEventfdSignal&) = delete;
    CEventfdSignal& operator=(const CEventfdSignal&) = delete;
    void Signal() {
        const uint64_t one = 1;
        (void)!write(m_fd, &one, sizeof one);
    }
    void Wait() {
        uint64_t v = 0;
        (void)!read(m_fd, &v, sizeof v);
    }

private:
    int m_fd;
};

// A server thread that runs `serve` for each request: RoundTrip hands it one and waits for
// the reply.
template <class TSignal>
class CRoundTripFloor {
public:
    CRoundTripFloor(EmPlacement placement, int nice, std::function<void()> serve)
        : m_serve(std::move(serve)) {
        m_server = std::thread([this, placement, nice] {
            PlaceThisThread(placement);
            NiceThisThread(nice);
            for (;;) {
                m_toServer.Wait();
                if (m_stop.load(std::memory_order_acquire)) return;
                m_serve();
                m_toClient.Signal();
            }
        });
    }
    ~CRoundTripFloor() {
        m_stop.store(true, std::memory_order_release);
        m_toServer.Signal();
        m_server.join();
    }
    CRoundTripFloor(const CRoundTripFloor&) = delete;
    CRoundTripFloor& operator=(const CRoundTripFloor&) = delete;
    void RoundTrip() {
        m_toServer.Signal();
        m_toClient.Wait();
    }

private:
    std::function<void()> m_serve;
    TSignal m_toServer, m_toClient;
    std::atomic<bool> m_stop{false};
    std::thread m_server;
};

// A consumer thread that takes stamped items one by one (a ring of single slots, one wake-up
// per item) and records each one's latency in *oneWay; acks counts the items taken.
template <class TSignal>
class COneWayFloor {
public:
    std::vector<int64_t>* oneWay = nullptr;  // written by the consumer only, read after ack
    std::atomic<int> acks{0};

    COneWayFloor(EmPlacement placement, int nice) {
        m_consumer = std::thread([this, placement, nice] {
            PlaceThisThread(placement);
            NiceThisThread(nice);
            for (uint64_t taken = 0;; ++taken) {
                m_items.Wait();
                if (m_stop.load(std::memory_order_acquire)) return;
                const int64_t t0 = m_ring[taken % kRing].load(std::memory_order_acquire);
                oneWay->push_back(SteadyNowNs() - t0);
                acks.fetch_add(1, std::memory_order_release);
            }
        });
    }
    ~COneWayFloor() {
        m_stop.store(true, std::memory_order_release);
        m_items.Signal();
        m_consumer.join();
    }
    COneWayFloor(const COneWayFloor&) = delete;
    COneWayFloor& operator=(const COneWayFloor&) = delete;
    // The caller waits for the ack of each item before the kRing-th next one.
    void Post() {
        m_ring[m_sent++ % kRing].store(SteadyNowNs(), std::memory_order_release);
        m_items.Signal();
    }

private:
    static constexpr uint64_t kRing = 64;
    std::atomic<int64_t> m_ring[kRing]{};
    uint64_t m_sent = 0;
    TSignal m_items;
    std::atomic<bool> m_stop{false};
    std::thread m_consumer;
};

}  // namespace bench
