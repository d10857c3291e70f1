// Stress of the node path between two processes: this test and bex_stream_peer stream
// messages of mixed sizes both ways over one node on loopback at once, each message carrying
// its sequence number and a checksum (bex_stream.h); both ends check that nothing is lost,
// reordered, duplicated or corrupted. The same under a peer that reads slowly (posting is held
// back while the dispatch queue is full) and under a peer that stops reading for longer than
// a post waits for room (the post fails, the message is counted as dropped, the rest arrive in
// order). The stream length is ZEL_STRESS_MESSAGES when set, else the build's default.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bex_stream.h"
#include "tests/common/child_process.h"
#include "tests/common/peer_process.h"
#include "platform/bex.h"
#include "platform/bexnode.h"
#include "platform/bexpost.h"

#ifndef ZEL_STRESS_DEFAULT_MESSAGES
#define ZEL_STRESS_DEFAULT_MESSAGES 1000000
#endif
// The slow reader pauses a millisecond after this many messages: well below the rate at which
// this build posts, so that the dispatch queue fills, and yet fast enough that the dispatch
// task gets a send done within a post's wait for room (a sender blocked on a full socket is
// woken only once a good part of its buffer has drained; a reader below about 1 MB/s makes
// posts fail).
#ifndef ZEL_STRESS_SLOW_PACE
#define ZEL_STRESS_SLOW_PACE 16
#endif

namespace {

using namespace bexstress;
using Clock = std::chrono::steady_clock;

constexpr uint32_t kDispatchQueue = 1024;  // the dispatch queue length given to BexInit
constexpr const char* kDispatchDropLine = "send message failed in CDispatchPool::NodeMsgPost()";

// A positive number from the environment, else the default.
uint32_t Setting(const char* name, uint32_t byDefault) {
    if (const char* e = std::getenv(name)) {
        const long n = std::atol(e);
        if (n > 0) return static_cast<uint32_t>(n);
    }
    return byDefault;
}
uint32_t StreamLength() {
    return Setting("ZEL_STRESS_MESSAGES", ZEL_STRESS_DEFAULT_MESSAGES);
}

// Time allowed for a stream: generous, so that a loaded machine does not fail the test, and
// bounded, so that a stuck stream does.
std::chrono::milliseconds Allowed(uint32_t messages) {
    return std::chrono::milliseconds(60000 + messages / 5);
}

std::mutex g_outLock;
std::string g_out;  // what the platform printed and logged
void CaptureSink(const char* text, uint32_t len) {
    std::lock_guard<std::mutex> g(g_outLock);
    g_out.append(text, len);
}
std::string Output() {
    std::lock_guard<std::mutex> g(g_outLock);
    return g_out;
}
size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// What application 81 made of the stream from the peer; written by its task.
struct TSinkState {
    std::atomic<uint32_t> received{0}, next{0}, faults{0}, gaps{0}, lost{0};
    std::mutex lock;
    std::string firstFault;  // guarded by lock
};
TSinkState g_sink;

class CSinkInstance : public CInstance {
public:
    void InstanceEntry(CMessage* m) override {
        if (m->event != kStreamEvent) return;
        const bool good = m_check.Take(m->content, m->length);
        if (!good && m_check.Faults() == 1) {
            std::lock_guard<std::mutex> g(g_sink.lock);
            g_sink.firstFault = m_check.FirstFault();
        }
        g_sink.faults = m_check.Faults();
        g_sink.gaps = m_check.Gaps();
        g_sink.lost = m_check.Lost();
        g_sink.next = m_check.Next();
        g_sink.received = m_check.Received();
    }

private:
    CStreamCheck m_check;  // application 81's task only
};

// What one end made of a stream.
struct TEndResult {
    uint32_t sent = 0, failedPosts = 0;
    uint32_t received = 0, faults = 0, gaps = 0, lost = 0;
    std::string firstFault;
};

class BexStressTest : public ::testing::Test {
protected:
    void SetUp() override {
        BexSetTaskPinning(0);
        BexSetScreenSink(CaptureSink);
        BexSetConsoleSink(CaptureSink);
        ASSERT_EQ(BexInit(0, 0, nullptr, 16, kDispatchQueue), 1);
        m_app = std::make_unique<zTemplate<CSinkInstance, 1>>();
        ASSERT_EQ(m_app->CreateApp("StressSink", kTestApp, 80, 1024, 0), 0);
    }
    void TearDown() override {
        BexQuit();
        EXPECT_EQ(BexAppWaitQuit(m_app.get(), 5000), 1);
        m_peer.reset();
        BexSetScreenSink(nullptr);
        BexSetConsoleSink(nullptr);
    }

    // Starts the peer, connects to it and tells it to stream count messages each way, pausing a
    // millisecond after every pace messages it reads (0: never).
    void StartPeer(uint32_t count, uint32_t pace) {
        m_peer = std::make_unique<PeerProcess>(std::vector<std::string>{BEX_STREAM_PEER});
        const std::string port = m_peer->ReadUntil("PORT ", zel_test::kDeadlineMs);
        ASSERT_FALSE(port.empty());
        m_node = BexConnectTcpNode(htonl(INADDR_LOOPBACK),
                                   static_cast<uint16_t>(std::stoi(port.substr(5))), 10, 3, 5000,
                                   nullptr, 0);
        ASSERT_NE(m_node, 0u);
        ASSERT_TRUE(
            m_peer->Command("stream " + std::to_string(count) + " " + std::to_string(pace)));
    }

    // Posts the stream to the peer; the failed posts.
    uint32_t Post(uint32_t count) { return PostStream(count, kTestApp, kPeerApp, m_node); }

    // Waits for both ends to have the last message of the stream: what each end saw.
    void Finish(uint32_t count, Clock::time_point deadline, TEndResult& here, TEndResult& there) {
        // A node that broke ends the wait at once: what is missing will not come.
        while (g_sink.next.load() < count && Clock::now() < deadline && BexIsValidTcpNode(m_node))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        here.received = g_sink.received;
        here.faults = g_sink.faults;
        here.gaps = g_sink.gaps;
        here.lost = g_sink.lost;
        {
            std::lock_guard<std::mutex> g(g_sink.lock);
            here.firstFault = g_sink.firstFault;
        }
        auto left = [&] {
            return static_cast<int>(std::max<int64_t>(
                1, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now())
                       .count()));
        };
        const std::string sent = m_peer->ReadUntil("SENT ", left());
        std::sscanf(sent.c_str(), "SENT %u %u", &there.sent, &there.failedPosts);
        const std::string got = m_peer->ReadUntil("RECEIVED ", left());
        char first[256] = "";
        std::sscanf(got.c_str(), "RECEIVED %u %u %u %u %255[^\n]", &there.received, &there.faults,
                    &there.gaps, &there.lost, first);
        there.firstFault = first;
        ASSERT_FALSE(sent.empty()) << "the peer did not finish sending in time";
        ASSERT_FALSE(got.empty()) << "the peer did not receive the stream's end in time";
    }

    // The largest backlog the dispatch queue had, as BexDispatchShow reports it.
    uint32_t DispatchBacklogTop() {
        const size_t from = Output().size();
        BexDispatchShow();
        (void)BexLogFlush(2000);
        const std::string shown = Output().substr(from);
        const size_t at = shown.find("msgWaitingTop ");
        return at == std::string::npos ? 0 : static_cast<uint32_t>(std::atol(&shown[at + 14]));
    }

    std::unique_ptr<zTemplate<CSinkInstance, 1>> m_app;
    std::unique_ptr<PeerProcess> m_peer;
    uint32_t m_node = 0;
};

// Each way: every message once, in order, intact; every post taken.
void ExpectWhole(const TEndResult& end, uint32_t count, const char* where) {
    EXPECT_EQ(end.faults, 0u) << where << ": " << end.firstFault;
    EXPECT_EQ(end.lost, 0u) << where;
    EXPECT_EQ(end.received, count) << where;
}

TEST_F(BexStressTest, BothWaysNothingLostReorderedOrDuplicated) {
    const uint32_t count = StreamLength();
    const auto start = Clock::now();
    ASSERT_NO_FATAL_FAILURE(StartPeer(count, 0));
    const uint32_t failed = Post(count);
    TEndResult here, there;
    ASSERT_NO_FATAL_FAILURE(Finish(count, start + Allowed(count), here, there));
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("%u messages each way in %.1f s (%.0f messages/s each way)\n", count, seconds,
                count / seconds);
    EXPECT_EQ(failed, 0u);
    EXPECT_EQ(there.failedPosts, 0u);
    ExpectWhole(there, count, "test to peer");
    ExpectWhole(here, count, "peer to test");
    EXPECT_EQ(BexIsValidTcpNode(m_node), 1);
    EXPECT_EQ(Count(Output(), kDispatchDropLine), 0u);
}

// The peer reads at a fraction of the rate the test posts: its mailbox fills, the node is not
// read, TCP holds the test back and the test's dispatch queue fills; posting then waits for
// room, so the stream is slowed down, not cut. The other way runs at full speed meanwhile.
TEST_F(BexStressTest, SlowReaderHoldsTheSenderBackWithoutLoss) {
    // Enough to fill the socket buffers and the dispatch queue at the slow reader's pace.
    const uint32_t count =
        Setting("ZEL_STRESS_SLOW_MESSAGES", std::max<uint32_t>(StreamLength() / 10, 100000));
    const auto start = Clock::now();
    ASSERT_NO_FATAL_FAILURE(
        StartPeer(count, Setting("ZEL_STRESS_SLOW_PACE", ZEL_STRESS_SLOW_PACE)));
    const uint32_t failed = Post(count);
    TEndResult here, there;
    ASSERT_NO_FATAL_FAILURE(Finish(count, start + Allowed(count * 4), here, there));
    const uint32_t backlog = DispatchBacklogTop();
    std::printf("%u messages each way in %.1f s, dispatch backlog up to %u\n", count,
                std::chrono::duration<double>(Clock::now() - start).count(), backlog);
    EXPECT_EQ(there.lost, failed) << "a message was lost without its post failing";
    EXPECT_EQ(failed, 0u);
    EXPECT_EQ(there.failedPosts, 0u);
    ExpectWhole(there, count, "test to slow peer");
    ExpectWhole(here, count, "peer to test");
    EXPECT_GE(backlog, kDispatchQueue) << "the dispatch queue never filled";
    EXPECT_EQ(BexIsValidTcpNode(m_node), 1);
    EXPECT_EQ(Count(Output(), kDispatchDropLine), 0u);
}

// The peer stops reading: once the dispatch queue is full, a post that finds no room within
// its wait fails and its message is dropped and counted; when the peer reads again, the rest
// of the stream arrives in order, without the dropped ones and without duplicates.
TEST_F(BexStressTest, StalledReaderDropsCountedPostsAndKeepsOrder) {
    const uint32_t count = 60000;
    const auto start = Clock::now();
    ASSERT_NO_FATAL_FAILURE(StartPeer(count, 0));
    ASSERT_TRUE(m_peer->Command("hold"));
    std::atomic<uint32_t> failed{0};
    std::thread poster([&] { failed = Post(count); });
    // The first post that found no room within its wait.
    const auto dropSeen = Clock::now() + std::chrono::seconds(60);
    while (Count(Output(), kDispatchDropLine) == 0 && Clock::now() < dropSeen)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(m_peer->Command("go"));
    poster.join();
    TEndResult here, there;
    ASSERT_NO_FATAL_FAILURE(Finish(count, start + Allowed(count * 4), here, there));
    // The node manager's echo requests may have been dropped too: they share the queue.
    const uint32_t dropLines = static_cast<uint32_t>(Count(Output(), kDispatchDropLine));
    std::printf("%u posts failed, %u dropped from the dispatch queue in all\n", failed.load(),
                dropLines);
    ASSERT_GE(failed.load(), 1u) << "no post ever waited out its time for room";
    EXPECT_GE(dropLines, failed.load());
    EXPECT_EQ(BexNodeStats().failDispNode, dropLines);
    EXPECT_EQ(there.faults, 0u) << there.firstFault;
    EXPECT_EQ(there.lost, failed.load());
    EXPECT_EQ(there.received, count - failed.load());
    ExpectWhole(here, count, "peer to test");
    EXPECT_EQ(BexIsValidTcpNode(m_node), 1);
}

}  // namespace
