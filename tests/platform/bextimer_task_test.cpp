// The timer task on the real clock: it sleeps until its next due timer instead of ticking, and
// a timer set for earlier than that wakes it.
#include <gtest/gtest.h>

#include <atomic>

#include "bex_test_util.h"
#include "platform/bextimer.h"

namespace {

using namespace bextest;
using TimerApp = zTemplate<CRecInstance, 3>;

// A started platform whose timer task reads the system's tick.
class BexTimerTask : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        BexSetTickSource(nullptr);
        ASSERT_EQ(BexInit(0, 0, nullptr, 16, 1024), 1);
    }
    void TearDown() override {
        BexQuit();
        PlatformTest::TearDown();
    }
    static uint64_t Now() { return BexTickGet(); }
};

TEST_F(BexTimerTask, SleepsUntilItsNextTimerAndWakesForAnEarlierOneSetWhileAsleep) {
    auto& app = Make<TimerApp>();
    Create(app, 40);
    std::atomic<uint64_t> firedAt{0};
    app.Inst(1).hook = [&](CRecInstance&, CMessage* m) {
        if (m->type == MSG_TYPE_TIMER && m->event == 2) firedAt = Now();
    };
    // Nothing due for a minute: the task goes to sleep far ahead, not for a 10-ms tick (the
    // platform's own heartbeat may bring its next look nearer, never below the step it is in).
    ASSERT_EQ(app.Inst(1).SetTimer(1, 60000), 0);
    TBexTimerStats asleep{};
    ASSERT_TRUE(WaitUntil([&] {
        asleep = BexTimerStats();
        return asleep.sleepUntil != 0 && asleep.sleepUntil >= Now() + 400;
    }));
    // A short timer set now is delivered well before the task would have looked again, after
    // a wake-up or two instead of one every 10 ms.
    const uint64_t setAt = Now();
    ASSERT_EQ(app.Inst(1).SetTimer(2, 1), 0);
    ASSERT_TRUE(WaitUntil([&] { return firedAt.load() != 0; }));
    EXPECT_LT(firedAt.load(), asleep.sleepUntil);
    EXPECT_GE(firedAt.load(), setAt);
    EXPECT_LE(BexTimerStats().wakeups - asleep.wakeups, 3u);
    // The minute's timer still waits.
    EXPECT_EQ(ReceivedCount(), 1u);
}

TEST_F(BexTimerTask, AnEmptyWheelLeavesTheTaskAsleepUntilATimerIsSet) {
    auto& app = Make<TimerApp>();
    Create(app, 41);
    // Only absolute timers or the platform's own may remain: with none queued here the task
    // waits without a deadline or at most for the heartbeat's next step.
    ASSERT_TRUE(WaitUntil([&] { return BexTimerStats().sleepUntil >= Now() + 400; }));
    const uint32_t before = BexTimerStats().wakeups;
    ASSERT_EQ(app.Inst(1).SetTimer(3, 150), 0);
    ASSERT_TRUE(WaitUntil([] { return ReceivedCount() == 1; }));
    EXPECT_EQ(ReceivedCopy()[0].event, 3);
    EXPECT_LE(BexTimerStats().wakeups - before, 4u);
}

}  // namespace
