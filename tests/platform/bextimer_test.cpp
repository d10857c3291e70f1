/*
 * Drives the timer wheel by hand on a test clock: a test sets g_tick, resets the queue at that
 * tick and runs single passes, so that when a timer fires does not depend on real time. Relative
 * timers follow g_tick and run with TimerRunOnce(false); absolute ones follow g_time and run with
 * TimerRunOnce(true). That a timer was posted is read from the application's income count right
 * after the pass, while its handling by the instance has to be waited for. StartAt comes before
 * the first timer is queued, because it resets the queue.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "bex_test_util.h"
#include "platform/bextimer.h"

namespace {

using namespace bextest;
using TimerApp = zTemplate<CRecInstance, 3>;

class BexTimer : public PlatformTest {
protected:
    // Sets the clock and the wheel to a tick.
    void StartAt(uint32_t tick) {
        // The tick must be in place before the reset, so that the wheel starts from the new tick
        // and not from the one the clock held before.
        g_tick = tick;
        TimerQueueReset();
    }
    // Runs the wheel at a tick; true when a timer was posted to the application.
    bool RunAt(CApp& app, uint32_t tick) {
        // The count is compared for any change, so a pass that posts two timers also gives true.
        uint32_t before = app.GetMsgIncomeNum();
        g_tick = tick;
        TimerRunOnce(false);
        return app.GetMsgIncomeNum() != before;
    }
};

// Due at 1051, but the wheel moves in steps of 100 ms: nothing is posted at 1099, and the timer
// goes out at 1100.
TEST_F(BexTimer, OneMillisecondTimerFiresWithTheNextStep) {
    auto& app = Make<TimerApp>();
    Create(app, 30);
    StartAt(1050);
    ASSERT_EQ(app.Inst(1).SetTimer(7, 1, 42), 0);
    EXPECT_FALSE(RunAt(app, 1099));
    EXPECT_TRUE(RunAt(app, 1100));
    // RunAt only proves the post; the instance handles the message afterwards, so its record is
    // waited for.
    ASSERT_TRUE(WaitUntil([] { return ReceivedCount() == 1; }));
    Received r = ReceivedCopy()[0];
    EXPECT_EQ(r.type, MSG_TYPE_TIMER);
    EXPECT_EQ(r.event, 7);
    EXPECT_EQ(r.ins, 1);
    uint32_t param = 0;
    // The third argument of SetTimer travels as a body of four bytes; the size is asserted first
    // because the copy below reads that many.
    ASSERT_EQ(r.body.size(), 4u);
    memcpy(&param, r.body.data(), 4);
    EXPECT_EQ(param, 42u);
    EXPECT_EQ(app.timerProcessed.load(), 1u);
    // An expired timer is gone from the instance's list.
    EXPECT_EQ(app.Inst(1).FindInstTimerInfo(7), nullptr);
}

TEST_F(BexTimer, RelativeTimerNeverFiresEarly) {
    auto& app = Make<TimerApp>();
    Create(app, 31);
    StartAt(1000);
    ASSERT_EQ(app.Inst(1).SetTimer(1, 150), 0);  // due at 1150: the step of 1200
    EXPECT_FALSE(RunAt(app, 1100));
    EXPECT_FALSE(RunAt(app, 1149));
    // Already past the due tick of 1150, yet silent: a due time is rounded up to a step, never
    // down.
    EXPECT_FALSE(RunAt(app, 1199));
    EXPECT_TRUE(RunAt(app, 1200));
}

TEST_F(BexTimer, LongTimerCascadesFromTheSecondLevel) {
    auto& app = Make<TimerApp>();
    Create(app, 32);
    StartAt(100000);
    // 30000 ms are 300 steps of 100 ms, too many for the first level, so the timer is first kept
    // in TV2.
    ASSERT_EQ(app.Inst(2).SetTimer(9, 30000), 0);
    ClearOutput();
    TimerShowAll();
    std::string shown = Output();
    size_t tv2 = shown.find("TV2:\n"), tv3 = shown.find("TV3:\n");
    size_t line = shown.find("Timer target appId=32, instId=2, timerid=9");
    // The dump lists the levels in order, so a line between the headings TV2 and TV3 belongs to
    // TV2. A missing line would give npos, which would pass the "greater than" check below.
    ASSERT_NE(line, std::string::npos);
    EXPECT_GT(line, tv2);
    EXPECT_LT(line, tv3);
    uint32_t before = app.GetMsgIncomeNum();
    // Walks in small steps up to the last tick before the due one, during which the timer has to
    // move down a level without being posted.
    while (g_tick.load() < 129990) {
        g_tick += 10;
        TimerRunOnce(false);
        ASSERT_EQ(app.GetMsgIncomeNum(), before) << "fired early at " << g_tick.load();
    }
    EXPECT_TRUE(RunAt(app, 130000));
}

TEST_F(BexTimer, TickWrapAdvancesTheClockInsteadOfGoingBack) {
    auto& app = Make<TimerApp>();
    Create(app, 33);
    // 256 ms before the 32-bit tick wraps: a timer of 500 ms is due at tick 244 after the wrap.
    StartAt(0xFFFFFF00u);
    ASSERT_EQ(app.Inst(1).SetTimer(2, 500), 0);
    uint32_t before = app.GetMsgIncomeNum();
    uint32_t elapsed = 0;
    // The bound of 2000 ms ends the loop should the timer never be posted.
    while (app.GetMsgIncomeNum() == before && elapsed < 2000) {
        g_tick += 10;  // wraps through zero
        elapsed += 10;
        TimerRunOnce(false);
    }
    EXPECT_GE(elapsed, 500u);
    EXPECT_LE(elapsed, 600u);
}

TEST_F(BexTimer, SettingTheSameNumberAgainReplacesTheTimer) {
    auto& app = Make<TimerApp>();
    Create(app, 34);
    StartAt(10000);
    uint32_t killed = BexTimerStats().killed;
    ASSERT_EQ(app.Inst(1).SetTimer(5, 1000), 0);
    ASSERT_EQ(app.Inst(1).SetTimer(5, 2000), 0);
    EXPECT_EQ(BexTimerStats().killed, killed + 1);
    uint32_t before = app.GetMsgIncomeNum();
    // Runs to 11900, past 11000 where the replaced timer was due; the new one is due at 12000,
    // inside the next 200 ms.
    Advance(1900);
    EXPECT_EQ(app.GetMsgIncomeNum(), before);
    Advance(200);
    EXPECT_EQ(app.GetMsgIncomeNum(), before + 1);
    Advance(3000);
    EXPECT_EQ(app.GetMsgIncomeNum(), before + 1);
    EXPECT_EQ(app.Inst(1).KillTimer(5), 1);  // nothing left to kill
}

TEST_F(BexTimer, KilledTimerDoesNotFire) {
    auto& app = Make<TimerApp>();
    Create(app, 35);
    StartAt(10000);
    ASSERT_EQ(app.Inst(3).SetTimer(11, 300), 0);
    EXPECT_EQ(app.Inst(3).KillTimer(11), 0);
    uint32_t before = app.GetMsgIncomeNum();
    Advance(1000);
    EXPECT_EQ(app.GetMsgIncomeNum(), before);
}

TEST_F(BexTimer, UndeliverableTimerIsRetriedAHundredTimesThenDropped) {
    StartAt(10000);
    TBexTimerStats before = BexTimerStats();
    ASSERT_NE(SetTimerEx(999, 1, 3, 100, 0), nullptr);  // no application 999
    // Each retry waits the interval plus 101 ms.
    Advance(100 + 100 * 201 - 300);
    // The sum above is 19900 ms, 300 short of the last retry at 20200, so the timer has not been
    // given up yet.
    EXPECT_EQ(BexTimerStats().dropped, before.dropped);
    Advance(1000);
    TBexTimerStats after = BexTimerStats();
    EXPECT_EQ(after.reorder - before.reorder, 100u);
    EXPECT_EQ(after.dropped - before.dropped, 1u);
    // The drop also takes the timer out of the active count, so nothing of it stays behind.
    EXPECT_EQ(after.active, before.active);
}

TEST_F(BexTimer, QuitAppKillsItsQueuedTimers) {
    auto first = std::make_unique<TimerApp>();
    StartAt(10000);
    ASSERT_EQ(first->CreateApp("Old", 36, 80, 10, 0), 0);
    ASSERT_EQ(first->Inst(1).SetTimer(4, 1000), 0);
    // One timer is set through the instance and one from outside it; the quit has to remove both
    // kinds.
    ASSERT_NE(SetTimerEx(36, 2, 6, 1000, 0), nullptr);
    ASSERT_EQ(BexPost(MAKEIID(36, 0), BEX_QUIT, nullptr, 0, 0, BEX_SYS_IID, 0, 2000), BEX_OK);
    // BexPost returns before the application has ended, so the test waits before it uses the
    // number 36 again.
    ASSERT_EQ(BexAppWaitQuit(first.get(), 5000), 1);
    auto& second = Make<TimerApp>();
    Create(second, 36, "New");
    // Queued timers name their target by number, so leftovers would reach the new application. The
    // drop count is compared too, to show that they were removed at the quit and not given up
    // later as undeliverable.
    uint32_t dropped = BexTimerStats().dropped;
    Advance(2000);
    EXPECT_EQ(second.GetMsgIncomeNum(), 0u);
    EXPECT_EQ(BexTimerStats().dropped, dropped);
    EXPECT_EQ(ReceivedCount(), 0u);
}

TEST_F(BexTimer, ParameterBlockTimerCarriesItsBlock) {
    auto& app = Make<TimerApp>();
    Create(app, 37);
    StartAt(10000);
    TmBlk* blk = nullptr;
    ASSERT_EQ(app.Inst(1).SetTimer(&blk, 8, 100, "abcdef", 6), 0);
    ASSERT_NE(blk, nullptr);
    // Without a place to return the block the call is refused with 1.
    EXPECT_EQ(app.Inst(1).SetTimer(nullptr, 8, 100, "x", 1), 1);
    Advance(200);
    ASSERT_TRUE(WaitUntil([] { return ReceivedCount() == 1; }));
    EXPECT_EQ(ReceivedCopy()[0].body, "abcdef");
    EXPECT_EQ(ReceivedCopy()[0].event, 8);
    // A timer with a block still counts as active after it has fired; only killing it through the
    // block lowers the count.
    uint32_t active = BexTimerStats().active;
    EXPECT_EQ(app.Inst(1).KillTimer(blk), 0);
    EXPECT_EQ(BexTimerStats().active, active - 1);
}

TEST_F(BexTimer, AbsoluteTimerChecksItsDateAndFiresOncePassed) {
    auto& app = Make<TimerApp>();
    Create(app, 38);
    StartAt(10000);
    CInstance& inst = app.Inst(1);
    EXPECT_EQ(inst.SetAbsTimer(1, 2030, 1, 1, 0, 0, 60), 1);
    EXPECT_EQ(inst.SetAbsTimer(1, 2030, 1, 32, 0, 0, 0), 1);
    EXPECT_EQ(inst.SetAbsTimer(1, 2030, 13, 1, 0, 0, 0), 1);
    // Turns an offset from the test's clock into local calendar fields, as SetAbsTimer takes a
    // date. A tm counts years from 1900 and months from 0, hence the two corrections.
    auto at = [&](int64_t offset, uint8_t no) {
        time_t when = static_cast<time_t>(g_time.load() + offset);
        tm t;
        localtime_r(&when, &t);
        return inst.SetAbsTimer(no, static_cast<uint16_t>(t.tm_year + 1900),
                                static_cast<uint8_t>(t.tm_mon + 1), static_cast<uint8_t>(t.tm_mday),
                                static_cast<uint8_t>(t.tm_hour), static_cast<uint8_t>(t.tm_min),
                                static_cast<uint8_t>(t.tm_sec), 77);
    };
    EXPECT_EQ(at(-1, 2), 1);
    ASSERT_EQ(at(10, 3), 0);
    uint32_t before = app.GetMsgIncomeNum();
    // Nine of the ten seconds pass without a post; the tenth makes the timer due.
    g_time += 9;
    TimerRunOnce(true);
    EXPECT_EQ(app.GetMsgIncomeNum(), before);
    g_time += 1;
    TimerRunOnce(true);
    EXPECT_EQ(app.GetMsgIncomeNum(), before + 1);
    ASSERT_TRUE(WaitUntil([] { return ReceivedCount() == 1; }));
    EXPECT_EQ(ReceivedCopy()[0].event, 3);
    // A killed absolute timer never fires.
    ASSERT_EQ(at(20, 4), 0);
    EXPECT_EQ(inst.KillAbsTimer(4), 0);
    EXPECT_EQ(inst.KillAbsTimer(4), 1);
    g_time += 30;
    TimerRunOnce(true);
    EXPECT_EQ(app.GetMsgIncomeNum(), before + 1);
}

TEST_F(BexTimer, TimerOperationsRefuseAnInstanceOutsideThePool) {
    // Made but never created, so its instances belong to no pool and both calls return 1.
    auto& notCreated = Make<TimerApp>();
    EXPECT_EQ(notCreated.Inst(1).SetTimer(1, 100), 1);
    EXPECT_EQ(notCreated.Inst(1).KillTimer(1), 1);
}

}  // namespace
