// The request queue's rule on its own: what it does with each request offered, and the order
// it hands them out in.
#include "serverclient/urlrequestqueue.h"

#include <gtest/gtest.h>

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

EmUrlOrigin OriginOf(EmUrlLane emLane) {
    switch (emLane) {
        case EmUrlLane::periodic:
            return EmUrlOrigin::timer;
        case EmUrlLane::sweep:
            return EmUrlOrigin::sweep;
        default:
            return EmUrlOrigin::command;
    }
}

EmAdmit Offer(CUrlRequestQueue& q, const TOffer& o, bool bRound = false) {
    CMessage head{};
    head.event = o.wEvent;
    TUrlRequestInfo info(OriginOf(o.emLane));
    info.bRound = bRound;
    info.strReadKey = o.key != nullptr ? o.key : "";
    info.strConfId = "c1";
    info.bChange = o.bChange;
    return q.Admit(head, nullptr, info);
}

// The re-read of the endpoint list (event 21) that the handler of an answered change posts while
// it runs.
EmAdmit ReRead(CUrlRequestQueue& q, const char* key) {
    CMessage head{};
    head.event = 21;
    TUrlRequestInfo info(EmUrlOrigin::followUp);
    info.bReRead = true;
    info.strReadKey = key;
    info.strConfId = "c1";
    info.bChange = false;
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

// A step of a case played on the queue: an offer, a take of the next exchange, the end of the
// running one, an answer's re-read of the list (key "mts") or a follow-up read of the running one.
enum EmStep { offer, take, finish, reRead, followUp };
struct TStep {
    EmStep emStep;
    TOffer o;
};

// Plays the steps; what the queue did with the last offer, re-read or follow-up.
EmAdmit Play(CUrlRequestQueue& q, const std::vector<TStep>& steps) {
    TRecvMsg msg;
    EmUrlLane emLane;
    EmAdmit emLast = EmAdmit::refused;
    for (const TStep& step : steps) {
        switch (step.emStep) {
            case offer:
                emLast = Offer(q, step.o);
                break;
            case take:
                EXPECT_TRUE(q.TakeNext(msg, emLane));
                break;
            case finish:
                q.Finish();
                break;
            case reRead:
                emLast = ReRead(q, "mts");
                break;
            case followUp: {
                CMessage head{};
                head.event = step.o.wEvent;
                TUrlRequestInfo info(EmUrlOrigin::followUp);
                info.strReadKey = step.o.key;
                info.strConfId = "c1";
                info.bChange = false;
                emLast = q.Admit(head, nullptr, info);
                break;
            }
        }
    }
    return emLast;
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
        {"an operator read takes the timer read waiting to the command lane",
         {{1, kTimer, "a", false}, {2, kCmd, "a", false}},
         {EmAdmit::queued, EmAdmit::folded},
         "0:1 "},
        {"a timer read goes with the operator read waiting, in the command lane",
         {{1, kCmd, "a", false}, {2, kTimer, "a", false}},
         {EmAdmit::queued, EmAdmit::folded},
         "0:1 "},
        {"after a change the command lane keeps it",
         {{1, kCmd, "a", false}, {9, kCmd, nullptr, true}, {2, kTimer, "a", false}},
         {EmAdmit::queued, EmAdmit::queued, EmAdmit::replaced},
         "0:9 0:2 "},
        {"a timer read after a change follows it, the one waiting keeps its place",
         {{1, kTimer, "a", false},
          {5, kTimer, nullptr, false},
          {9, kCmd, nullptr, false},
          {8, kCmd, nullptr, true},
          {2, kTimer, "a", false}},
         {EmAdmit::queued, EmAdmit::queued, EmAdmit::queued, EmAdmit::queued, EmAdmit::queued},
         "0:9 0:8 1:1 1:5 1:2 "},
        {"an operator read after a change waiting follows it, the timer read stays",
         {{1, kTimer, "a", false},
          {5, kTimer, nullptr, false},
          {9, kCmd, nullptr, true},
          {2, kCmd, "a", false}},
         {EmAdmit::queued, EmAdmit::queued, EmAdmit::queued, EmAdmit::queued},
         "0:9 0:2 1:1 1:5 "},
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

TEST(UrlRequestQueueTest, CommandsGoFirstAndTheTimerLaneHasEveryThirdExchangeWhileBothWait) {
    const struct {
        const char* name;
        std::vector<TOffer> offers;
        std::string order;
    } cases[] = {
        {"the commands go first; two posted behind another, then the timer lane has one exchange",
         {{1, kTimer, "a", false},
          {2, kTimer, "b", false},
          {3, kTimer, "c", false},
          {7, kCmd, nullptr, true},
          {8, kCmd, nullptr, true},
          {9, kCmd, nullptr, true},
          {10, kCmd, nullptr, true}},
         "0:7 0:8 0:9 1:1 0:10 1:2 1:3 "},
        {"with no command waiting the timer requests go",
         {{1, kTimer, "a", false}, {2, kTimer, "b", false}},
         "1:1 1:2 "},
        {"with no timer request waiting the commands go",
         {{7, kCmd, nullptr, true}, {8, kCmd, nullptr, true}, {31, kTimer, nullptr, false}},
         "0:7 0:8 1:31 "},
        {"a timer read posted after changes of its conference follows them",
         {{7, kCmd, nullptr, true}, {8, kCmd, nullptr, true}, {1, kTimer, "a", false}},
         "0:7 0:8 1:1 "},
        {"the sweep waits for both",
         {{21, kSweep, "d", false}, {7, kCmd, nullptr, true}, {1, kTimer, "a", false}},
         "0:7 1:1 2:21 "},
    };
    for (const auto& c : cases) {
        CUrlRequestQueue q;
        for (const TOffer& o : c.offers) ASSERT_NE(Offer(q, o), EmAdmit::refused) << c.name;
        EXPECT_EQ(Drain(q), c.order) << c.name;
    }
}

// A press goes right after the exchange in flight, ahead of the timer requests waiting, unless
// two commands posted behind other commands went over them: then one timer exchange goes first.
TEST(UrlRequestQueueTest, APressWaitsForTheExchangeInFlightAndAtMostOneTimerExchange) {
    CUrlRequestQueue q;
    TRecvMsg msg;
    EmUrlLane emLane;
    ASSERT_EQ(Offer(q, {7, kCmd, nullptr, true}), EmAdmit::queued);
    ASSERT_TRUE(q.TakeNext(msg, emLane));
    q.Finish();
    for (uint16_t ev = 1; ev <= 4; ++ev)
        ASSERT_EQ(Offer(q, {ev, kTimer, std::to_string(ev).c_str(), false}), EmAdmit::queued);
    ASSERT_TRUE(q.TakeNext(msg, emLane));  // in flight when the operator presses
    ASSERT_EQ(Offer(q, {8, kCmd, nullptr, true}), EmAdmit::queued);
    q.Finish();
    EXPECT_EQ(Drain(q), "0:8 1:2 1:3 1:4 ") << "no timer turn was owed";
    // Presses while a command runs and timer requests wait (the operator outpaces the server):
    // each goes next, but once two of them went, the next waits for one timer exchange.
    ASSERT_EQ(Offer(q, {1, kTimer, "a", false}), EmAdmit::queued);
    ASSERT_EQ(Offer(q, {2, kTimer, "b", false}), EmAdmit::queued);
    ASSERT_EQ(Offer(q, {7, kCmd, nullptr, true}), EmAdmit::queued);
    ASSERT_TRUE(q.TakeNext(msg, emLane));
    ASSERT_EQ(emLane, kCmd);
    for (uint16_t ev : {8, 9}) {
        ASSERT_EQ(Offer(q, {ev, kCmd, nullptr, true}), EmAdmit::queued);
        q.Finish();
        ASSERT_TRUE(q.TakeNext(msg, emLane));
        ASSERT_EQ(msg.tHead.event, ev);
    }
    ASSERT_EQ(Offer(q, {10, kCmd, nullptr, true}), EmAdmit::queued);
    q.Finish();
    EXPECT_EQ(Drain(q), "1:1 0:10 1:2 ");
}

// What a running timer read posts in turn (an endpoint list's sources) waits for the pages'
// reads, the round's others and the next round's, as a list's details do.
TEST(UrlRequestQueueTest, AFollowUpOfATimerReadWaitsForThePagesReads) {
    CUrlRequestQueue q;
    ASSERT_EQ(Offer(q, {1, kTimer, "mts", false}), EmAdmit::queued);
    ASSERT_EQ(Offer(q, {2, kTimer, "vad", false}), EmAdmit::queued);
    ASSERT_EQ(Offer(q, {9, kCmd, nullptr, true}), EmAdmit::queued);
    TRecvMsg msg;
    EmUrlLane emLane;
    ASSERT_TRUE(q.TakeNext(msg, emLane));
    ASSERT_EQ(emLane, kCmd);
    q.Finish();
    ASSERT_TRUE(q.TakeNext(msg, emLane));
    ASSERT_EQ(emLane, kTimer);
    ASSERT_EQ(Offer(q, {8, kCmd, nullptr, true}), EmAdmit::queued);
    for (uint16_t ev : {3, 4}) {
        CMessage head{};
        head.event = ev;
        TUrlRequestInfo info(EmUrlOrigin::followUp);
        info.strReadKey = "videos " + std::to_string(ev);
        ASSERT_EQ(q.Admit(head, nullptr, info), EmAdmit::queued);
    }
    q.Finish();
    ASSERT_EQ(Offer(q, {5, kTimer, "info", false}), EmAdmit::queued) << "the next round";
    EXPECT_EQ(Drain(q), "0:8 1:2 1:5 2:3 2:4 ");
}

TEST(UrlRequestQueueTest, ARepeatOfTheRunningReadIsDroppedUnlessTheOperatorAsksOrAChangeCame) {
    CUrlRequestQueue q;
    ASSERT_EQ(Offer(q, {1, kTimer, "a", false}, true), EmAdmit::queued);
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

// The rule goes by the origin posted with the request, wherever it is posted from; what the
// pages post counts towards the cap, what the handler at work posts does not.
TEST(UrlRequestQueueTest, TheOriginPostedWithARequestDecidesItsLaneAndItsCount) {
    CUrlRequestQueue q;
    q.SetDispatchThread(true);
    ASSERT_EQ(Offer(q, {1, kTimer, "a", false}), EmAdmit::queued);
    ASSERT_EQ(Offer(q, {3, kCmd, nullptr, true}), EmAdmit::queued);
    q.SetDispatchThread(false);
    EXPECT_EQ(Drain(q), "0:3 1:1 ");
    for (size_t i = 0; i < URL_APP_MAILBOX; ++i)
        ASSERT_EQ(Offer(q, {1, kCmd, nullptr, true}), EmAdmit::queued) << i;
    EXPECT_EQ(Offer(q, {2, kTimer, "b", false}), EmAdmit::refused);
    EXPECT_EQ(Offer(q, {21, kSweep, "d", false}), EmAdmit::queued) << "a list's detail";
    CMessage head{};
    head.event = 4;
    EXPECT_EQ(q.Admit(head, nullptr, TUrlRequestInfo(EmUrlOrigin::followUp)), EmAdmit::queued);
}

// The same switch pressed again while its command waits: one command, the last press's body,
// in the first press's place, answering every press.
TEST(UrlRequestQueueTest, ASwitchPressedAgainWhileItWaitsIsSentOnceWithTheLastPress) {
    CUrlRequestQueue q;
    const auto press = [&](const char* key, uint32_t dwOn) {
        CMessage head{};
        head.event = 34;
        head.length = sizeof dwOn;
        TUrlRequestInfo info(EmUrlOrigin::command);
        info.strSwitchKey = key;
        return q.Admit(head, &dwOn, info);
    };
    ASSERT_EQ(press("mute mt1", 1), EmAdmit::queued);
    ASSERT_EQ(Offer(q, {9, kCmd, nullptr, true}), EmAdmit::queued);
    ASSERT_EQ(press("mute mt2", 1), EmAdmit::queued) << "another room's switch";
    ASSERT_EQ(press("mute mt1", 0), EmAdmit::replaced);
    ASSERT_EQ(press("mute mt1", 1), EmAdmit::replaced);
    EXPECT_EQ(q.QueuedIn(kCmd), 3u);
    TRecvMsg msg;
    EmUrlLane emLane;
    ASSERT_TRUE(q.TakeNext(msg, emLane));
    EXPECT_EQ(msg.tHead.event, 34);
    EXPECT_EQ(q.RunningPresses(), 3u);
    ASSERT_EQ(msg.abyBody.size(), sizeof(uint32_t));
    EXPECT_EQ(msg.abyBody[0], 1) << "the last press decides";
    EXPECT_EQ(press("mute mt1", 0), EmAdmit::queued) << "the one running is not replaced";
    q.Finish();
    EXPECT_EQ(q.RunningPresses(), 0u);
    ASSERT_TRUE(q.TakeNext(msg, emLane));
    EXPECT_EQ(msg.tHead.event, 9);
    EXPECT_EQ(q.RunningPresses(), 1u);
    q.Finish();
}

// The re-read an answered change's handler posts is a read of the pages' list: it waits in the
// timer lane, the presses made meanwhile go ahead of it, and it goes once, taking the operator's
// read of the list and the re-reads of those presses' answers with it: one read of the list for
// the run. The round's read of the list posted before those presses goes in its place, never
// held back for them.
TEST(UrlRequestQueueTest, TheReReadOfAnAnsweredChangeWaitsWithThePagesReadsAndGoesOnceForTheRun) {
    for (const bool bRoundWaits : {false, true}) {
        SCOPED_TRACE(bRoundWaits ? "the round's read waiting" : "no round's read waiting");
        CUrlRequestQueue q;
        ASSERT_EQ(Offer(q, {25, kTimer, "insp", false}, true), EmAdmit::queued);
        if (bRoundWaits) {
            ASSERT_EQ(Offer(q, {22, kTimer, "mts", false}, true), EmAdmit::queued);
        }
        ASSERT_EQ(Offer(q, {34, kCmd, nullptr, true}), EmAdmit::queued);
        TRecvMsg msg;
        EmUrlLane emLane;
        ASSERT_TRUE(q.TakeNext(msg, emLane));
        ASSERT_EQ(msg.tHead.event, 34);
        // Presses made while 34 is at the server, then its answer's re-read.
        ASSERT_EQ(Offer(q, {33, kCmd, nullptr, true}), EmAdmit::queued);
        ASSERT_EQ(Offer(q, {36, kCmd, nullptr, true}), EmAdmit::queued);
        EXPECT_EQ(ReRead(q, "mts"), EmAdmit::queued);
        // The operator's own read goes with the re-read.
        EXPECT_EQ(Offer(q, {23, kCmd, "mts", false}), EmAdmit::folded);
        q.Finish();
        std::string order;
        while (q.TakeNext(msg, emLane)) {
            order += std::to_string(static_cast<int>(emLane)) + ":" +
                     std::to_string(msg.tHead.event) + " ";
            // Each press answered posts its re-read: it goes with the one waiting.
            if (msg.tHead.event == 33 || msg.tHead.event == 36) (void)ReRead(q, "mts");
            q.Finish();
        }
        EXPECT_EQ(order, bRoundWaits ? "0:33 0:36 1:25 1:22 1:21 " : "0:33 0:36 1:25 1:21 ");
    }
}

// Where a read may go beside the re-read an answered change's handler posts (and the other
// follow-ups): no read goes before a change posted before it, the re-read waits for the changes
// of its conference waiting and takes the read waiting with it, and what a timer read posts in
// turn waits with the details.
TEST(UrlRequestQueueTest, AReadGoesWithAFollowUpOnlyWhereItMayGo) {
    const TOffer none{0, kCmd, nullptr, false};
    const TOffer mute{34, kCmd, nullptr, true};
    const TOffer join{7, kCmd, nullptr, true};
    const TOffer read{23, kCmd, "mts", false};
    const struct {
        const char* name;
        std::vector<TStep> steps;
        EmAdmit last;  // of the last step
        std::string order;
    } cases[] = {
        {"an operator read goes with the re-read waiting",
         {{offer, mute}, {take, none}, {reRead, none}, {finish, none}, {offer, read}},
         EmAdmit::folded,
         "1:21 "},
        {"which waits for a change of its conference posted before the answer",
         {{offer, mute},
          {offer, join},
          {take, none},
          {reRead, none},
          {finish, none},
          {offer, read}},
         EmAdmit::folded,
         "0:7 1:21 "},
        {"the re-read running stands for an operator read",
         {{offer, mute}, {take, none}, {reRead, none}, {finish, none}, {take, none}, {offer, read}},
         EmAdmit::dropped,
         ""},
        {"the re-read waiting behind a change running goes after it",
         {{offer, mute},
          {offer, join},
          {take, none},
          {reRead, none},
          {finish, none},
          {take, none},
          {offer, read}},
         EmAdmit::folded,
         "1:21 "},
        {"a timer read goes with the re-read, in the timer lane, after the change",
         {{offer, mute},
          {offer, join},
          {take, none},
          {reRead, none},
          {offer, {22, kTimer, "mts", false}}},
         EmAdmit::folded,
         "0:7 1:21 "},
        {"the re-read takes the operator read waiting with it",
         {{offer, mute}, {offer, read}, {take, none}, {reRead, none}},
         EmAdmit::folded,
         "0:23 "},
        {"and goes with one that must follow a change still waiting",
         {{offer, mute}, {offer, join}, {offer, read}, {take, none}, {reRead, none}},
         EmAdmit::folded,
         "0:7 0:23 "},
        {"what a timer read posts in turn goes with the detail waiting, after the pages' reads",
         {{offer, {21, kTimer, "mts", false}},
          {offer, {25, kTimer, "insp", false}},
          {offer, {30, kSweep, "videos", false}},
          {take, none},
          {followUp, {31, kTimer, "videos", false}}},
         EmAdmit::folded,
         "1:25 2:30 "},
    };
    for (const auto& c : cases) {
        CUrlRequestQueue q;
        EXPECT_EQ(Play(q, c.steps), c.last) << c.name;
        q.Finish();
        EXPECT_EQ(Drain(q), c.order) << c.name;
    }
}

// A read of a page's round follows only the changes posted before it: presses posted after it
// never hold it back, so it goes in the timer lane's turn between them.
TEST(UrlRequestQueueTest, ARoundReadIsNotHeldByPressesPostedAfterIt) {
    CUrlRequestQueue q;
    ASSERT_EQ(Offer(q, {21, kTimer, "mts", false}, true), EmAdmit::queued);
    for (uint16_t ev : {7, 8, 9, 10})
        ASSERT_EQ(Offer(q, {ev, kCmd, nullptr, true}), EmAdmit::queued);
    // Two presses behind another pass the round's read, then it has its turn.
    EXPECT_EQ(Drain(q), "0:7 0:8 0:9 1:21 0:10 ");
}

// A read never goes ahead of a change of its conference posted before it, whichever lane or
// route it arrives by: the operator's read behind changes met later by the round's read of the
// same list (which passes commands), by a timer read waiting already, by an answer's re-read, by
// a detail, or by the same read running; and a timer read or a detail of its own.
TEST(UrlRequestQueueTest, NoReadGoesAheadOfAChangeOfItsConferencePostedBeforeIt) {
    const TOffer none{0, kCmd, nullptr, false};
    const TOffer change1{7, kCmd, nullptr, true};
    const TOffer change2{8, kCmd, nullptr, true};
    const TOffer read{23, kCmd, "mts", false};
    const TOffer timerRead{21, kTimer, "mts", false};
    const TOffer other{25, kTimer, "insp", false};
    const struct {
        const char* name;
        std::vector<TStep> steps;
        std::string order;
    } cases[] = {
        {"the operator's read, then the round's read of it",
         {{offer, change1}, {offer, change2}, {offer, read}, {offer, timerRead}},
         "0:7 0:8 0:23 "},
        {"the operator's read, then the round's, with another timer read waiting",
         {{offer, other}, {offer, change1}, {offer, change2}, {offer, read}, {offer, timerRead}},
         "0:7 0:8 0:23 1:25 "},
        {"the round's read waiting, then the operator's after a change",
         {{offer, timerRead}, {offer, change1}, {offer, read}},
         "0:7 0:23 1:21 "},
        {"the round's read after changes",
         {{offer, other}, {offer, change1}, {offer, change2}, {offer, timerRead}},
         "0:7 0:8 1:25 1:21 "},
        {"the operator's read, then an answer's re-read of it",
         {{offer, {34, kCmd, nullptr, true}},
          {offer, change1},
          {offer, read},
          {take, none},
          {reRead, none}},
         "0:7 0:23 "},
        {"the same read running when the change was posted",
         {{offer, timerRead}, {take, none}, {offer, change1}, {offer, read}, {finish, none}},
         "0:7 0:23 "},
        {"a detail after a change",
         {{offer, change1}, {offer, {30, kSweep, "mts", false}}},
         "0:7 2:30 "},
        {"the operator's read, then a detail of it",
         {{offer, change1}, {offer, read}, {offer, {30, kSweep, "mts", false}}},
         "0:7 0:23 "},
    };
    for (const auto& c : cases) {
        CUrlRequestQueue q;
        (void)Play(q, c.steps);
        q.Finish();
        EXPECT_EQ(Drain(q), c.order) << c.name;
    }
}

// A press posted behind a round's reads goes first, and the re-read of its answer waits at the
// end of the pages' reads: no press waits for it.
TEST(UrlRequestQueueTest, APressPostedBehindWaitingRoundReadsGoesFirst) {
    CUrlRequestQueue q;
    TRecvMsg msg;
    EmUrlLane emLane;
    for (uint16_t ev = 1; ev <= 4; ++ev)
        ASSERT_EQ(Offer(q, {ev, kTimer, std::to_string(ev).c_str(), false}, true), EmAdmit::queued);
    ASSERT_EQ(Offer(q, {34, kCmd, nullptr, true}), EmAdmit::queued);
    ASSERT_TRUE(q.TakeNext(msg, emLane));
    ASSERT_EQ(msg.tHead.event, 34);
    ASSERT_EQ(ReRead(q, "mts"), EmAdmit::queued);
    ASSERT_EQ(Offer(q, {35, kCmd, nullptr, true}), EmAdmit::queued);
    q.Finish();
    EXPECT_EQ(Drain(q), "0:35 1:1 1:2 1:3 1:4 1:21 ");
}

// Three reads of the pages' round wait; a change is answered and posts its re-read of the list,
// and the first of the round's reads runs.
void AnswerReReadBehindThePagesReads(CUrlRequestQueue& q) {
    TRecvMsg msg;
    EmUrlLane emLane;
    for (uint16_t ev = 1; ev <= 3; ++ev)
        ASSERT_EQ(Offer(q, {ev, kTimer, std::to_string(ev).c_str(), false}, true), EmAdmit::queued);
    ASSERT_EQ(Offer(q, {34, kCmd, nullptr, true}), EmAdmit::queued);
    ASSERT_TRUE(q.TakeNext(msg, emLane));
    ASSERT_EQ(ReRead(q, "mts"), EmAdmit::queued);
    q.Finish();
    ASSERT_TRUE(q.TakeNext(msg, emLane));
    ASSERT_EQ(msg.tHead.event, 1);
}

// The page's read of the list on an answer's notice (made while the next exchange runs) goes
// with the answer's re-read where it waits, at the end of the pages' reads; the operator's own
// read of the list made later (the leave's read of the endpoints) takes that re-read to the
// command lane and goes first.
TEST(UrlRequestQueueTest, TheOperatorsOwnReadTakesTheWaitingReReadAheadOfThePagesReads) {
    for (const bool bOnTheNotice : {true, false}) {
        SCOPED_TRACE(bOnTheNotice ? "on the notice" : "later");
        CUrlRequestQueue q;
        TRecvMsg msg;
        EmUrlLane emLane;
        ASSERT_NO_FATAL_FAILURE(AnswerReReadBehindThePagesReads(q));
        if (!bOnTheNotice) {
            q.Finish();
            ASSERT_TRUE(q.TakeNext(msg, emLane));
            ASSERT_EQ(msg.tHead.event, 2);
        }
        EXPECT_EQ(Offer(q, {23, kCmd, "mts", false}), EmAdmit::folded);
        q.Finish();
        EXPECT_EQ(Drain(q), bOnTheNotice ? "1:2 1:3 1:21 " : "0:21 1:3 ");
    }
}

// Presses outpacing the server: each answer's re-read of the list takes the place of the one
// waiting, so that the run costs one re-read, after the run's last change, not one per answer.
TEST(UrlRequestQueueTest, ARunOfAnsweredPressesCostsOneReRead) {
    CUrlRequestQueue q;
    TRecvMsg msg;
    EmUrlLane emLane;
    ASSERT_EQ(Offer(q, {1, kTimer, "1", false}, true), EmAdmit::queued);
    for (uint16_t ev : {7, 8}) ASSERT_EQ(Offer(q, {ev, kCmd, nullptr, true}), EmAdmit::queued);
    ASSERT_TRUE(q.TakeNext(msg, emLane));
    ASSERT_EQ(msg.tHead.event, 7);
    EXPECT_EQ(ReRead(q, "mts"), EmAdmit::queued);
    // The next press comes while the first answer's re-read waits.
    ASSERT_EQ(Offer(q, {9, kCmd, nullptr, true}), EmAdmit::queued);
    q.Finish();
    ASSERT_TRUE(q.TakeNext(msg, emLane));
    ASSERT_EQ(msg.tHead.event, 8);
    EXPECT_EQ(ReRead(q, "mts"), EmAdmit::replaced);
    q.Finish();
    EXPECT_EQ(Drain(q), "0:9 1:1 1:21 ");
}

// A read a press waits for (the leave's read of the list) made while the exchange after an answer
// runs is the operator's own, not the page's read on the answer's notice: it goes at once,
// taking the answer's re-read with it, ahead of the pages' reads.
TEST(UrlRequestQueueTest, AReadAPressWaitsForIsNeverTakenForTheNoticesRead) {
    CUrlRequestQueue q;
    ASSERT_NO_FATAL_FAILURE(AnswerReReadBehindThePagesReads(q));
    CMessage head{};
    head.event = 23;
    TUrlRequestInfo info(EmUrlOrigin::command);
    info.strReadKey = "mts";
    info.strConfId = "c1";
    info.bChange = false;
    info.bPressRead = true;
    EXPECT_EQ(q.Admit(head, nullptr, info), EmAdmit::folded);
    q.Finish();
    EXPECT_EQ(Drain(q), "0:21 1:2 1:3 ");
}

// A read of a page's round follows only the changes posted before it: a press posted after it
// never holds it back, so it goes in the timer lane's turn ahead of that press.
TEST(UrlRequestQueueTest, ARoundReadIsNeverHeldBehindALaterPress) {
    CUrlRequestQueue q;
    TRecvMsg msg;
    EmUrlLane emLane;
    ASSERT_EQ(Offer(q, {21, kTimer, "mts", false}, true), EmAdmit::queued);
    ASSERT_EQ(Offer(q, {25, kTimer, "insp", false}, true), EmAdmit::queued);
    // Presses outpacing the server, two of them over the round's reads: the timer lane has the
    // next exchange.
    ASSERT_EQ(Offer(q, {7, kCmd, nullptr, true}), EmAdmit::queued);
    ASSERT_TRUE(q.TakeNext(msg, emLane));
    for (uint16_t ev : {8, 9}) {
        ASSERT_EQ(Offer(q, {ev, kCmd, nullptr, true}), EmAdmit::queued);
        q.Finish();
        ASSERT_TRUE(q.TakeNext(msg, emLane));
        ASSERT_EQ(msg.tHead.event, ev);
    }
    ASSERT_EQ(Offer(q, {34, kCmd, nullptr, true}), EmAdmit::queued);
    q.Finish();
    EXPECT_EQ(Drain(q), "1:21 0:34 1:25 ");
}

// The operator's read of the list folded into the page's round read of it carries the round's
// read to the command lane: a press on that conference posted after it, then the same read
// again, hold neither back. Both reads go, the round's first, ahead of the press.
TEST(UrlRequestQueueTest, ARoundReadCarriedByTheOperatorsReadGoesBeforeALaterPress) {
    CUrlRequestQueue q;
    ASSERT_EQ(Offer(q, {21, kTimer, "mts", false}, true), EmAdmit::queued);
    ASSERT_EQ(Offer(q, {22, kCmd, "mts", false}), EmAdmit::folded);
    ASSERT_EQ(Offer(q, {7, kCmd, nullptr, true}), EmAdmit::queued);
    EXPECT_EQ(Offer(q, {23, kCmd, "mts", false}), EmAdmit::queued);
    EXPECT_EQ(Drain(q), "0:21 0:7 0:23 ");
}

// What the address book loads again on a login goes after the pages' reads waiting then and
// after their next round, and so do the directory pages it posts in turn; with nobody reading
// it goes at once, and a timer lane that never empties does not starve it.
TEST(UrlRequestQueueTest, AReloadOnALoginGoesAfterThePagesReadsWithoutBeingStarved) {
    const auto post = [](CUrlRequestQueue& q, uint16_t ev, EmUrlOrigin emOrigin) {
        CMessage head{};
        head.event = ev;
        TUrlRequestInfo info(emOrigin);
        return q.Admit(head, nullptr, info);
    };
    TRecvMsg msg;
    EmUrlLane emLane;
    {
        CUrlRequestQueue q;
        // The rest of the panel's round when the session was renewed, then the reload.
        ASSERT_EQ(Offer(q, {1, kTimer, "info", false}, true), EmAdmit::queued);
        ASSERT_EQ(Offer(q, {2, kTimer, "mts", false}, true), EmAdmit::queued);
        ASSERT_EQ(post(q, 51, EmUrlOrigin::reload), EmAdmit::queued);
        ASSERT_EQ(post(q, 52, EmUrlOrigin::reload), EmAdmit::queued);
        ASSERT_TRUE(q.TakeNext(msg, emLane));
        EXPECT_EQ(msg.tHead.event, 1);
        q.Finish();
        ASSERT_TRUE(q.TakeNext(msg, emLane));
        EXPECT_EQ(msg.tHead.event, 2);
        q.Finish();
        ASSERT_TRUE(q.TakeNext(msg, emLane));
        ASSERT_EQ(msg.tHead.event, 51) << "nothing else waits";
        // The domain's terminals it posts in turn, and the panel's next round meanwhile.
        ASSERT_EQ(post(q, 53, EmUrlOrigin::followUp), EmAdmit::queued);
        ASSERT_EQ(Offer(q, {3, kTimer, "info", false}, true), EmAdmit::queued);
        ASSERT_EQ(Offer(q, {4, kTimer, "mts", false}, true), EmAdmit::queued);
        q.Finish();
        EXPECT_EQ(Drain(q), "1:3 1:4 1:52 1:53 ");
    }
    {
        CUrlRequestQueue q;
        ASSERT_EQ(post(q, 51, EmUrlOrigin::reload), EmAdmit::queued);
        EXPECT_EQ(Drain(q), "2:51 ") << "no page reads";
    }
    {
        // A slow server: the timer lane never empties, each read taken is followed by another.
        CUrlRequestQueue q;
        ASSERT_EQ(Offer(q, {1, kTimer, "1", false}, true), EmAdmit::queued);
        ASSERT_EQ(Offer(q, {2, kTimer, "2", false}, true), EmAdmit::queued);
        ASSERT_EQ(post(q, 51, EmUrlOrigin::reload), EmAdmit::queued);
        std::string order;
        for (uint16_t next = 3; next < 10 && q.TakeNext(msg, emLane); ++next) {
            order += std::to_string(msg.tHead.event) + " ";
            ASSERT_EQ(Offer(q, {next, kTimer, std::to_string(next).c_str(), false}, true),
                      EmAdmit::queued);
            q.Finish();
        }
        EXPECT_EQ(order, "1 2 3 4 51 5 6 ")
            << "after the first read posted after it, at the timer lane's end";
    }
}

// Two pages read in rounds at once (the panel its conference's lists, the join page the
// conference lists), each posting its next round as soon as its last one was taken: on a slow
// server a round of one always waits while the other's is read. The sweep (an endpoint list's
// sources, a list's details) still goes once after each round, not never.
TEST(UrlRequestQueueTest, TheSweepGoesAfterEachRoundWhileTwoPagesReadInTurns) {
    const auto round = [](CUrlRequestQueue& q, uint16_t wFirst, const char* szConf) {
        for (uint16_t ev = wFirst; ev < wFirst + 2; ++ev) {
            CMessage head{};
            head.event = ev;
            TUrlRequestInfo info(EmUrlOrigin::timer);
            info.bRound = true;
            info.strReadKey = std::string(szConf) + std::to_string(ev);
            info.strConfId = szConf;
            info.bChange = false;
            ASSERT_EQ(q.Admit(head, nullptr, info), EmAdmit::queued);
        }
    };
    CUrlRequestQueue q;
    round(q, 1, "c1");
    round(q, 11, "");
    for (uint16_t ev = 21; ev < 25; ++ev)
        ASSERT_EQ(Offer(q, {ev, kSweep, nullptr, false}), EmAdmit::queued);
    std::string order;
    TRecvMsg msg;
    EmUrlLane emLane;
    for (int i = 0; i < 12 && q.TakeNext(msg, emLane); ++i) {
        order += std::to_string(msg.tHead.event) + " ";
        q.Finish();
        // Each page's round read through: its timer posts the next one while the other's goes.
        if (msg.tHead.event == 2) round(q, 1, "c1");
        if (msg.tHead.event == 12) round(q, 11, "");
    }
    EXPECT_EQ(order, "1 2 21 11 12 22 1 2 23 11 12 24 ");
}

// The press's turn: once a read's end is told to the press that waits for it, the pages' reads
// (and the sweep) wait for the press's answer, which goes next; a press that posts nothing ends
// the wait itself, and a page's read (or a sweep) posted after the end was told ends it too.
TEST(UrlRequestQueueTest, ThePressAnswerToItsReadGoesBeforeThePagesReads) {
    TRecvMsg msg;
    EmUrlLane emLane;
    const auto waitingPages = [](CUrlRequestQueue& q) {
        ASSERT_EQ(Offer(q, {2, EmUrlLane::periodic, "info", false}, true), EmAdmit::queued);
        ASSERT_EQ(Offer(q, {31, EmUrlLane::sweep, nullptr, false}), EmAdmit::queued);
    };
    {
        SCOPED_TRACE("the way out posted");
        CUrlRequestQueue q;
        waitingPages(q);
        q.AwaitPress();
        q.PressTold();
        EXPECT_FALSE(q.TakeNext(msg, emLane)) << "a page's read went before the press answered";
        ASSERT_EQ(Offer(q, {8, EmUrlLane::command, nullptr, true}), EmAdmit::queued);
        EXPECT_FALSE(q.EndPressTurn()) << "the way out waits: no wake needed";
        EXPECT_EQ(Drain(q), "0:8 1:2 2:31 ");
    }
    {
        SCOPED_TRACE("nothing posted");
        CUrlRequestQueue q;
        waitingPages(q);
        q.AwaitPress();
        q.PressTold();
        EXPECT_FALSE(q.TakeNext(msg, emLane));
        EXPECT_TRUE(q.EndPressTurn());
        EXPECT_EQ(Drain(q), "1:2 2:31 ");
    }
    {
        SCOPED_TRACE("a timer's post after the end was told");
        CUrlRequestQueue q;
        waitingPages(q);
        q.AwaitPress();
        ASSERT_EQ(Offer(q, {3, EmUrlLane::periodic, "mix", false}, true), EmAdmit::queued);
        EXPECT_FALSE(q.TakeNext(msg, emLane)) << "posted before the end was told: still waits";
        q.PressTold();
        ASSERT_EQ(Offer(q, {4, EmUrlLane::periodic, "vad", false}, true), EmAdmit::queued);
        EXPECT_EQ(Drain(q), "1:2 1:3 1:4 2:31 ");
    }
}

}  // namespace
}  // namespace urlrequestqueue_test
