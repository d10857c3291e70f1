// The request queue's rule on its own: what it does with each request offered, and the order
// it hands them out in.
#include "serverclient/urlrequestqueue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace urlrequestqueue_test {
namespace {

using EmAdmit = CUrlRequestQueue::EmAdmit;

// A request known by its event; a read when key is given.
struct TOffer {
    uint16_t wEvent;
    EmUrlLane emLane;
    const char* key;  // null: not a read
    bool bChange;
};

EmAdmit Offer(CUrlRequestQueue& q, const TOffer& o) {
    CMessage head{};
    head.event = o.wEvent;
    TUrlRequestInfo info;
    info.emLane = o.emLane;
    info.strReadKey = o.key != nullptr ? o.key : "";
    info.strConfId = "c1";
    info.bChange = o.bChange;
    return q.Admit(head, nullptr, info);
}

// "lane:event" of every request in the order TakeNext hands them out.
std::string Drain(CUrlRequestQueue& q) {
    std::string out;
    TRecvMsg msg;
    EmUrlLane emLane;
    while (q.TakeNext(msg, emLane)) {
        out +=
            std::to_string(static_cast<int>(emLane)) + ":" + std::to_string(msg.tHead.event) + " ";
        q.Finish();
    }
    return out;
}

constexpr EmUrlLane kCmd = EmUrlLane::command;
constexpr EmUrlLane kTimer = EmUrlLane::periodic;
constexpr EmUrlLane kSweep = EmUrlLane::sweep;

TEST(UrlRequestQueueTest, IdenticalReadsFoldIntoOneSentAfterTheLastChangeBeforeThem) {
    const struct {
        const char* name;
        std::vector<TOffer> offers;
        std::vector<EmAdmit> admits;
        std::string order;
    } cases[] = {
        {"two timer reads",
         {{1, kTimer, "a", false}, {2, kTimer, "a", false}},
         {EmAdmit::queued, EmAdmit::folded},
         "1:1 "},
        {"two operator reads",
         {{1, kCmd, "a", false}, {2, kCmd, "a", false}},
         {EmAdmit::queued, EmAdmit::folded},
         "0:1 "},
        {"an operator read after a change replaces the one before it",
         {{1, kCmd, "a", false}, {9, kCmd, nullptr, true}, {2, kCmd, "a", false}},
         {EmAdmit::queued, EmAdmit::queued, EmAdmit::replaced},
         "0:9 0:2 "},
        {"a request that changes nothing does not part them",
         {{1, kCmd, "a", false}, {9, kCmd, nullptr, false}, {2, kCmd, "a", false}},
         {EmAdmit::queued, EmAdmit::queued, EmAdmit::folded},
         "0:1 0:9 "},
        {"an operator read joins the timer read waiting",
         {{1, kTimer, "a", false}, {2, kCmd, "a", false}},
         {EmAdmit::queued, EmAdmit::folded},
         "1:1 "},
        {"a timer read takes the operator read waiting to the timer lane",
         {{1, kCmd, "a", false}, {2, kTimer, "a", false}},
         {EmAdmit::queued, EmAdmit::folded},
         "1:1 "},
        {"after a change the timer lane keeps it",
         {{1, kCmd, "a", false}, {9, kCmd, nullptr, true}, {2, kTimer, "a", false}},
         {EmAdmit::queued, EmAdmit::queued, EmAdmit::replaced},
         "0:9 1:2 "},
        {"in the timer lane the new read takes the waiting one's place",
         {{1, kTimer, "a", false},
          {5, kTimer, nullptr, false},
          {9, kCmd, nullptr, true},
          {2, kCmd, "a", false}},
         {EmAdmit::queued, EmAdmit::queued, EmAdmit::queued, EmAdmit::replaced},
         "0:9 1:2 1:5 "},
        {"a detail moves up to the timer lane",
         {{1, kSweep, "a", false}, {5, kTimer, nullptr, false}, {2, kTimer, "a", false}},
         {EmAdmit::queued, EmAdmit::queued, EmAdmit::folded},
         "1:5 1:1 "},
        {"a detail moves up to the command lane",
         {{1, kSweep, "a", false}, {2, kCmd, "a", false}},
         {EmAdmit::queued, EmAdmit::folded},
         "0:1 "},
        {"reads of two terminals are two reads",
         {{1, kTimer, "videos c1 m1", false}, {2, kTimer, "videos c1 m2", false}},
         {EmAdmit::queued, EmAdmit::queued},
         "1:1 1:2 "},
    };
    for (const auto& c : cases) {
        CUrlRequestQueue q;
        std::vector<EmAdmit> admits;
        for (const TOffer& o : c.offers) admits.push_back(Offer(q, o));
        EXPECT_EQ(admits, c.admits) << c.name;
        EXPECT_EQ(Drain(q), c.order) << c.name;
    }
}

// A queue on a clock the test moves: ms since the start.
struct TClockedQueue {
    CUrlRequestQueue q;
    int64_t nNowMs = 0;
    TClockedQueue() {
        q.SetClock([this] {
            return CUrlRequestQueue::Clock::time_point(std::chrono::milliseconds(nNowMs));
        });
    }
};

constexpr int64_t kShareMs =
    std::chrono::duration_cast<std::chrono::milliseconds>(CUrlRequestQueue::kTimerShareAfter)
        .count();

TEST(UrlRequestQueueTest, CommandsGoFirstUntilATimerRequestHasWaitedTheShareTime) {
    const struct {
        const char* name;
        std::vector<std::pair<int64_t, TOffer>> offers;  // at ms
        int64_t nDrainAtMs;
        std::string order;
    } cases[] = {
        {"a command goes before a young timer read",
         {{0, {1, kTimer, "a", false}}, {0, {9, kCmd, nullptr, true}}},
         kShareMs - 1,
         "0:9 1:1 "},
        {"an old timer read goes before a command",
         {{0, {1, kTimer, "a", false}}, {kShareMs, {9, kCmd, nullptr, true}}},
         kShareMs,
         "1:1 0:9 "},
        {"with no command waiting a timer read goes at once",
         {{0, {1, kTimer, "a", false}}, {0, {2, kTimer, "b", false}}},
         0,
         "1:1 1:2 "},
        {"the due timer requests go, then the commands, then the young ones",
         {{0, {1, kTimer, "a", false}},
          {0, {2, kTimer, "b", false}},
          {1, {9, kCmd, nullptr, true}},
          {2, {3, kTimer, "c", false}}},
         kShareMs,
         "1:1 1:2 0:9 1:3 "},
        {"an operator read taken to the timer lane has waited since it was posted",
         {{0, {1, kCmd, "a", false}},
          {0, {9, kCmd, nullptr, false}},
          {kShareMs, {2, kTimer, "a", false}}},
         kShareMs,
         "1:1 0:9 "},
        {"the sweep waits for both, however old",
         {{0, {21, kSweep, "d", false}},
          {kShareMs, {9, kCmd, nullptr, true}},
          {kShareMs, {1, kTimer, "a", false}}},
         kShareMs,
         "0:9 1:1 2:21 "},
    };
    for (const auto& c : cases) {
        TClockedQueue cq;
        for (const auto& [nAtMs, offer] : c.offers) {
            cq.nNowMs = nAtMs;
            ASSERT_NE(Offer(cq.q, offer), EmAdmit::refused) << c.name;
        }
        cq.nNowMs = c.nDrainAtMs;
        EXPECT_EQ(Drain(cq.q), c.order) << c.name;
    }
}

// What a due timer read posts in turn (an endpoint list's sources) has waited as long as it, so
// the round goes on before the commands.
TEST(UrlRequestQueueTest, AFollowUpOfADueTimerReadGoesBeforeTheCommands) {
    TClockedQueue cq;
    ASSERT_EQ(Offer(cq.q, {1, kTimer, "mts", false}), EmAdmit::queued);
    cq.nNowMs = kShareMs;
    ASSERT_EQ(Offer(cq.q, {9, kCmd, nullptr, true}), EmAdmit::queued);
    TRecvMsg msg;
    EmUrlLane emLane;
    ASSERT_TRUE(cq.q.TakeNext(msg, emLane));
    ASSERT_EQ(emLane, kTimer);
    cq.q.SetDispatchThread(true);
    ASSERT_EQ(Offer(cq.q, {3, kTimer, "videos m1", false}), EmAdmit::queued);
    cq.q.Finish();
    cq.q.SetDispatchThread(false);
    EXPECT_EQ(Drain(cq.q), "1:3 0:9 ");
}

TEST(UrlRequestQueueTest, ARepeatOfTheRunningReadIsDroppedUnlessTheOperatorAsksOrAChangeCame) {
    CUrlRequestQueue q;
    q.OpenTimerScope();
    ASSERT_EQ(Offer(q, {1, kTimer, "a", false}), EmAdmit::queued);
    q.CloseTimerScope();
    ASSERT_EQ(Offer(q, {7, kTimer, "b", false}), EmAdmit::queued);
    TRecvMsg msg;
    EmUrlLane emLane;
    ASSERT_TRUE(q.TakeNext(msg, emLane));
    EXPECT_TRUE(q.IsReadWaiting("a")) << "it runs";
    EXPECT_TRUE(q.RoundReadsWaiting("c1"));
    EXPECT_FALSE(q.RoundReadsWaiting("c2"));
    EXPECT_EQ(Offer(q, {2, kTimer, "a", false}), EmAdmit::dropped);
    EXPECT_EQ(Offer(q, {3, kSweep, "a", false}), EmAdmit::dropped);
    EXPECT_EQ(Offer(q, {4, kCmd, "a", false}), EmAdmit::queued) << "the operator's own read";
    q.Finish();
    EXPECT_FALSE(q.RoundReadsWaiting("c1")) << "a timer read posted outside a round";
    EXPECT_EQ(Drain(q), "0:4 1:7 ");
    ASSERT_EQ(Offer(q, {1, kTimer, "a", false}), EmAdmit::queued);
    ASSERT_TRUE(q.TakeNext(msg, emLane));
    ASSERT_EQ(Offer(q, {9, kCmd, nullptr, true}), EmAdmit::queued);
    EXPECT_EQ(Offer(q, {2, kTimer, "a", false}), EmAdmit::queued) << "a change came meanwhile";
    q.Finish();
    EXPECT_EQ(Drain(q), "0:9 1:2 ");
    EXPECT_FALSE(q.IsReadWaiting("a"));
}

TEST(UrlRequestQueueTest, OtherThreadsQueueAtMostTheMailboxesWorth) {
    CUrlRequestQueue q;
    for (size_t i = 0; i < URL_APP_MAILBOX; ++i)
        ASSERT_EQ(Offer(q, {1, kCmd, nullptr, true}), EmAdmit::queued) << i;
    EXPECT_EQ(Offer(q, {1, kCmd, nullptr, true}), EmAdmit::refused);
    TRecvMsg msg;
    EmUrlLane emLane;
    ASSERT_TRUE(q.TakeNext(msg, emLane));
    q.Finish();
    EXPECT_EQ(Offer(q, {1, kCmd, nullptr, true}), EmAdmit::queued) << "one taken, one more fits";
    EXPECT_EQ(q.QueuedIn(kCmd), URL_APP_MAILBOX);
}

TEST(UrlRequestQueueTest, TheTimerScopeAndTheDispatchThreadNameThePostersLane) {
    CUrlRequestQueue q;
    EXPECT_EQ(q.LaneOfPoster(), kCmd);
    q.OpenTimerScope();
    q.OpenTimerScope();
    q.CloseTimerScope();
    EXPECT_EQ(q.LaneOfPoster(), kTimer) << "still inside the outer scope";
    q.CloseTimerScope();
    EXPECT_EQ(q.LaneOfPoster(), kCmd);
    // A handler at work posts in its own request's lane, ahead of the lane's other posts.
    ASSERT_EQ(Offer(q, {1, kSweep, nullptr, false}), EmAdmit::queued);
    ASSERT_EQ(Offer(q, {2, kSweep, nullptr, false}), EmAdmit::queued);
    TRecvMsg msg;
    EmUrlLane emLane;
    ASSERT_TRUE(q.TakeNext(msg, emLane));
    q.SetDispatchThread(true);
    EXPECT_EQ(q.LaneOfPoster(), kSweep);
    CMessage head{};
    head.event = 3;
    ASSERT_EQ(q.Admit(head, nullptr, TUrlRequestInfo{}), EmAdmit::queued);
    head.event = 4;
    ASSERT_EQ(q.Admit(head, nullptr, TUrlRequestInfo{}), EmAdmit::queued);
    q.Finish();
    q.SetDispatchThread(false);
    EXPECT_EQ(Drain(q), "2:3 2:4 2:2 ");
}

}  // namespace
}  // namespace urlrequestqueue_test
