/*
 * Drives applications through their mailboxes and checks what their instances record: addressing,
 * limits, history, aliases and synchronous sends. A test creates an application built from
 * recording instances, posts to it and waits until the shared list of received messages shows the
 * result. Posting returns before delivery, so a test that expects nothing to arrive posts one more
 * valid message and waits for that, relying on the mailbox being handled in order. The synchronous
 * part uses two applications: one sends when told to, the other replies or holds back as the test
 * asks, and the outcome comes back through shared atomics.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>

#include "bex_test_util.h"

namespace {

using namespace bextest;
using App3 = zTemplate<CRecInstance, 3>;
using App1 = zTemplate<CRecInstance, 1>;
using AliasApp = zTemplate<CRecInstance, 10, CAppNoData, 20>;

class BexAppTest : public PlatformTest {};

// Returns 0 when the message is accepted for the application, which says nothing about an instance
// getting it. An empty body is passed as a null pointer.
int Post(uint16_t app, uint16_t ins, uint16_t event, const std::string& body = "",
         uint32_t src = 0) {
    return BexPost(MAKEIID(app, ins), event, body.empty() ? nullptr : body.data(),
                   static_cast<uint16_t>(body.size()), 0, src, 0, 2000);
}

// Gives the receiving instances in order of arrival, with repeats, from a copy of the records. The
// tests use it both to wait for an event and to show that one did not arrive.
std::vector<uint16_t> InstancesOf(uint16_t event) {
    std::vector<uint16_t> ids;
    for (const Received& r : ReceivedCopy())
        if (r.event == event) ids.push_back(r.ins);
    return ids;
}

TEST_F(BexAppTest, CreateAppClampsQueuePriorityAndRefusesBadIds) {
    auto& app = Make<App1>();
    ASSERT_EQ(app.CreateApp("Clamp", 40, 50, 5000, 200), 0);
    // Entered by hand because this test calls CreateApp itself instead of the fixture's Create.
    m_apps.push_back(&app);
    // The request for 5000 places is cut to 1024, and the priority of 50 is raised to 80. Neither
    // makes the creation fail.
    EXPECT_EQ(app.maxWaiting.load(), 1024u);
    EXPECT_EQ(app.GetPriority(), 80);
    uint8_t prio = 0;
    EXPECT_EQ(BexGetAppPriority(40, &prio), 1);
    EXPECT_EQ(prio, 80);
    EXPECT_EQ(BexGetAppPriority(41, &prio), 0);
    EXPECT_STREQ(app.NameGet(), "Clamp");

    auto& bad = Make<App1>();
    ClearOutput();
    // 0 and 4097 lie outside the range of ids. Both give 1 and a line, and so the same object can
    // be tried again.
    EXPECT_EQ(bad.CreateApp("Bad", 0, 80, 10, 0), 1);
    EXPECT_EQ(bad.CreateApp("Bad", 4097, 80, 10, 0), 1);
    EXPECT_NE(Output().find("Bex: illegal appId=0.\n"), std::string::npos);
    EXPECT_NE(Output().find("Bex: illegal appId=4097.\n"), std::string::npos);
    EXPECT_EQ(bad.CreateApp(nullptr, 42, 80, 10, 0), 1);
    EXPECT_FALSE(BexAppExists(42));
}

TEST_F(BexAppTest, SecondCreateOfAnIdFailsAndTheFirstKeepsRunning) {
    auto& first = Make<App1>();
    auto& second = Make<App1>();
    Create(first, 43, "First");
    ClearOutput();
    EXPECT_EQ(second.CreateApp("Second", 43, 80, 10, 0), 1);
    EXPECT_NE(Output().find("Bex: app43 create twice, maybe cause to unexpected issue.\n"),
              std::string::npos);
    // The refused creation must not disturb the owner of the id, so a message to 43 still has to
    // reach the first application.
    ASSERT_EQ(Post(43, 1, 500, "hello"), 0);
    ASSERT_TRUE(WaitUntil([] { return ReceivedCount() == 1; }));
    EXPECT_EQ(ReceivedCopy()[0].body, "hello");
}

TEST_F(BexAppTest, AnyIdleGoesRoundRobinAndOverflowsBackToTheSender) {
    auto& app = Make<App3>();
    auto& sender = Make<App1>();
    Create(app, 44);
    Create(sender, 45, "Sender");
    const uint32_t src = MAKEIID(45, 1);
    // The search for an idle instance starts after the one chosen last: "a" goes to instance 1 and
    // "b" to 2, although 1 is idle again.
    ASSERT_EQ(Post(44, INST_ANY_IDLE, 600, "a", src), 0);
    ASSERT_EQ(Post(44, INST_ANY_IDLE, 600, "b", src), 0);
    ASSERT_TRUE(WaitUntil([] { return InstancesOf(600).size() == 2; }));
    EXPECT_EQ(InstancesOf(600), (std::vector<uint16_t>{1, 2}));
    // Round-robin index 2 with instances 3 and 1 busy: instance 2 again.
    app.Inst(3).NextState(1);
    app.Inst(1).NextState(1);
    ASSERT_EQ(Post(44, INST_ANY_IDLE, 600, "c", src), 0);
    ASSERT_TRUE(WaitUntil([] { return InstancesOf(600).size() == 3; }));
    EXPECT_EQ(InstancesOf(600).back(), 2);
    // All busy: the sender gets its body back in BEX_OVERFLOW and nobody else sees it.
    app.Inst(2).NextState(1);
    ASSERT_EQ(Post(44, INST_ANY_IDLE, 600, "d", src), 0);
    ASSERT_TRUE(WaitUntil([] { return !InstancesOf(BEX_OVERFLOW).empty(); }));
    std::vector<Received> all = ReceivedCopy();
    // Still three, so "d" went back without being delivered to a busy instance.
    EXPECT_EQ(InstancesOf(600).size(), 3u);
    EXPECT_EQ(all.back().event, BEX_OVERFLOW);
    EXPECT_EQ(all.back().body, "d");
    // The overflow goes to instance 1 of application 45, taken from the source id of the post.
    EXPECT_EQ(all.back().ins, 1);
}

TEST_F(BexAppTest, BroadcastsReachActiveInstancesAndAcknowledgeWhenAsked) {
    auto& app = Make<App3>();
    auto& sender = Make<App1>();
    Create(app, 46);
    Create(sender, 47, "Sender");
    const uint32_t src = MAKEIID(47, 1);
    // All idle: nobody gets it; with acknowledgement the sender still gets BEX_BROADCASTACK.
    ASSERT_EQ(Post(46, INST_ALL_ACTIVE, 700, "x", src), 0);
    ASSERT_EQ(Post(46, INST_ALL_ACTIVE_ACK, 701, "y", src), 0);
    ASSERT_TRUE(WaitUntil([] { return !InstancesOf(BEX_BROADCASTACK).empty(); }));
    // Event 700 was posted before 701, so once the acknowledgement of 701 is back, both have been
    // handled and an unwanted delivery would be on record.
    EXPECT_TRUE(InstancesOf(700).empty());
    EXPECT_TRUE(InstancesOf(701).empty());
    Received ack = ReceivedCopy().back();
    EXPECT_EQ(ack.body, "y");
    // The acknowledgement comes from the broadcast address that was posted to, not from a single
    // instance.
    EXPECT_EQ(ack.srcid, MAKEIID(46, INST_ALL_ACTIVE_ACK));
    // Instances 1 and 3 active: both receive, 2 does not.
    app.Inst(1).NextState(5);
    app.Inst(3).NextState(5);
    ASSERT_EQ(Post(46, INST_ALL_ACTIVE, 702, "z", src), 0);
    ASSERT_TRUE(WaitUntil([] { return InstancesOf(702).size() == 2; }));
    EXPECT_EQ(InstancesOf(702), (std::vector<uint16_t>{1, 3}));
}

TEST_F(BexAppTest, DaemonEchoAndIllegalInstances) {
    auto& app = Make<App3>();
    Create(app, 48);
    ClearOutput();
    ASSERT_EQ(Post(48, INST_DAEMON, 800), 0);
    ASSERT_EQ(Post(48, INST_APP_ECHO, 801), 0);
    ASSERT_EQ(Post(48, 4, 802), 0);              // above N
    ASSERT_EQ(Post(48, 2, BEX_APPCONN_ACK), 0);  // answered by a line, never delivered
    // Posted last to a valid instance: when it is recorded, the four messages before it have been
    // dealt with, and the checks for absence mean something.
    ASSERT_EQ(Post(48, 1, 803), 0);
    ASSERT_TRUE(WaitUntil([] { return !InstancesOf(803).empty(); }));
    // A message for the daemon is recorded under INST_DAEMON rather than under one of the numbers
    // 1 to 3.
    EXPECT_EQ(InstancesOf(800), (std::vector<uint16_t>{INST_DAEMON}));
    EXPECT_TRUE(InstancesOf(801).empty());
    EXPECT_TRUE(InstancesOf(802).empty());
    EXPECT_TRUE(InstancesOf(BEX_APPCONN_ACK).empty());
    std::string out = Output();
    EXPECT_NE(out.find("Bex: AppId 48 received APP_CONNECT_ACK messaeg\n"), std::string::npos);
    EXPECT_NE(out.find("Bex: illegal instance appid 48 instid 4 instmax 3\n"), std::string::npos);
}

TEST_F(BexAppTest, PostsAreRefusedForBadTargets) {
    EXPECT_EQ(Post(0, 1, 900), 1);
    EXPECT_EQ(Post(4000, 1, 900), 1);  // no such application
    auto& app = Make<App1>();
    Create(app, 49);
    // A reply posted straight to an application is dropped without reaching an instance.
    EXPECT_EQ(
        BexPostMsg(MAKEIID(49, 1), BEX_SYNC_REPLY, "r", 1, 0, 0, 0, 1, MSG_TYPE_SENDACK, 2000), 0);
    EXPECT_EQ(
        BexPostMsg(MAKEIID(49, 1), BEX_SYNC_REPLY, "r", 1, 0, 0, 0, 1, MSG_TYPE_BEXSENDACK, 2000),
        0);
    // A body pointer with length 0 sends no body; a null body with a length sends none either.
    EXPECT_EQ(BexPost(MAKEIID(49, 1), 901, "abc", 0, 0, 0, 0, 2000), 0);
    EXPECT_EQ(BexPost(MAKEIID(49, 1), 902, nullptr, 5, 0, 0, 0, 2000), 0);
    // The two replies were posted first, so a delivered one would be among the records checked
    // below.
    ASSERT_TRUE(WaitUntil([] { return ReceivedCount() == 2; }));
    for (const Received& r : ReceivedCopy()) {
        EXPECT_TRUE(r.body.empty());
        EXPECT_NE(r.event, BEX_SYNC_REPLY);
    }
}

TEST_F(BexAppTest, FullMailboxDropsAndCounts) {
    std::atomic<bool> release{false};
    auto& app = Make<App1>();
    app.Inst(1).hook = [&](CRecInstance&, CMessage* m) {
        // Holds the application's thread inside event 1 so that nothing leaves the mailbox. The
        // deadline lets the thread go on even if the test fails before it sets release.
        if (m->event == 1) WaitUntil([&] { return release.load(); }, zel_test::kDeadlineMs);
    };
    Create(app, 50, "Slow", 4);
    ASSERT_EQ(Post(50, 1, 1), 0);
    // Event 1 must have left the mailbox before the count starts, or it would take one of the four
    // places.
    ASSERT_TRUE(WaitUntil([] { return ReceivedCount() == 1; }));
    int ok = 0, dropped = 0;
    // A post to a full mailbox returns something other than 0. With 4 places, 10 posts give 4
    // accepted and 6 dropped.
    for (int i = 0; i < 10; ++i) (Post(50, 1, 2) == 0 ? ok : dropped)++;
    EXPECT_EQ(ok, 4);
    EXPECT_EQ(dropped, 6);
    EXPECT_EQ(app.msgdropped.load(), 6u);
    EXPECT_EQ(app.msgWaitingTop.load(), 4u);
    release = true;
    // The blocked message and the four that were queued; the dropped ones do not turn up later.
    ASSERT_TRUE(WaitUntil([] { return ReceivedCount() == 5; }));
}

TEST_F(BexAppTest, HistoryKeepsTheLatest99Deliveries) {
    auto& app = Make<App1>();
    // A limit of 300 leaves room for all 150 posts, so a gap in the history cannot come from a
    // dropped message.
    Create(app, 51, "History", 300);
    for (uint16_t i = 0; i < 150; ++i) ASSERT_EQ(Post(51, 1, static_cast<uint16_t>(1000 + i)), 0);
    ASSERT_TRUE(WaitUntil([] { return ReceivedCount() == 150; }));
    TInstHistory hist[100];
    uint32_t n = app.InstInfoGet(hist, 100);
    // The array has room for 100, so 99 is the history's own limit.
    ASSERT_EQ(n, 99u);
    // 150 - 99 = 51 entries have been overwritten, so the oldest one left is event 1051 and the
    // newest 1149.
    EXPECT_EQ(hist[0].eventRecv, 1000 + 51);
    EXPECT_EQ(hist[98].eventRecv, 1000 + 149);
    ClearOutput();
    app.InstInfoShow();
    std::string out = Output();
    EXPECT_EQ(out.rfind("\nNow print the latest history of this app:\n", 0), 0u);
    EXPECT_NE(out.find("ins = 1 , state = 0 , event recv = 1051 event send = 0\n"),
              std::string::npos);
    EXPECT_EQ(out.find("event recv = 1050 "), std::string::npos);
}

TEST_F(BexAppTest, TenAliasesCanBeEnteredAndFound) {
    auto& app = Make<AliasApp>();
    Create(app, 52, "Alias");
    char alias[10][16];
    for (int i = 0; i < 10; ++i) {
        int len =
            std::snprintf(alias[i], sizeof(alias[i]), "svrInst%d", i + 1) + 1;  // with the zero
        // The length takes in the closing zero: 9 bytes for "svrInst1" and 10 for "svrInst10".
        // Lookups and posts have to pass the same length.
        ASSERT_EQ(
            app.Inst(static_cast<uint16_t>(i + 1)).SetAlias(alias[i], static_cast<uint8_t>(len)),
            BEX_OK)
            << i;
    }
    for (int i = 0; i < 10; ++i) {
        CInstance* found =
            app.FindInstByAlias(alias[i], static_cast<uint8_t>(strlen(alias[i]) + 1));
        ASSERT_NE(found, nullptr) << i;
        EXPECT_EQ(found->GetInsID(), i + 1);
    }
    // The alias of another instance is refused with a code of its own; one that is too long, 21
    // bytes here, gives BEX_ERROR.
    EXPECT_EQ(app.Inst(1).SetAlias("svrInst2", 9), BEX_ALIAS_IN_USE);
    EXPECT_EQ(app.Inst(1).SetAlias("123456789012345678901", 21), BEX_ERROR);
    uint8_t buf[32], len = 0;
    EXPECT_EQ(app.Inst(4).GetAlias(buf, sizeof(buf), &len), 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf)), "svrInst4");
    // A buffer of 3 cannot hold the 9 bytes, and the call returns 0.
    EXPECT_EQ(app.Inst(4).GetAlias(buf, 3, &len), 0);

    // Deleting aliases in the middle of chains keeps the others reachable.
    for (int i : {1, 4, 7}) app.Inst(static_cast<uint16_t>(i + 1)).DeleteAlias();
    for (int i = 0; i < 10; ++i) {
        CInstance* found =
            app.FindInstByAlias(alias[i], static_cast<uint8_t>(strlen(alias[i]) + 1));
        // Indexes 1, 4 and 7 are instances 2, 5 and 8, whose aliases were deleted above.
        if (i == 1 || i == 4 || i == 7) {
            EXPECT_EQ(found, nullptr) << i;
        } else {
            EXPECT_TRUE(found != nullptr && found->GetInsID() == i + 1) << i;
        }
    }
    // A freed alias can be taken by another instance, and alias posts reach it.
    EXPECT_EQ(app.Inst(2).SetAlias("svrInst5", 9), BEX_OK);
    ASSERT_EQ(BexPostByAlias("svrInst5", 9, 52, 1200, "p", 1, 0, 0, 0, 2000), 0);
    // The post is accepted although nobody has this alias, since the name is looked up on
    // delivery. The absence of 1201 is checked after 1202, which was posted later, has arrived.
    ASSERT_EQ(BexPostByAlias("nobody", 7, 52, 1201, "q", 1, 0, 0, 0, 2000), 0);
    ASSERT_EQ(BexPostByAlias("svrInst10", 10, 52, 1202, "r", 1, 0, 0, 0, 2000), 0);
    ASSERT_TRUE(WaitUntil([] { return ReceivedCount() == 2; }));
    // "svrInst5" now leads to instance 2, its new holder, and not to instance 5.
    EXPECT_EQ(InstancesOf(1200), (std::vector<uint16_t>{2}));
    EXPECT_EQ(InstancesOf(1202), (std::vector<uint16_t>{10}));
    EXPECT_TRUE(InstancesOf(1201).empty());
}

TEST_F(BexAppTest, OneInstanceAppsTakeNoAlias) {
    auto& app = Make<App1>();
    Create(app, 53);
    EXPECT_EQ(app.Inst(1).SetAlias("a", 1), BEX_ERROR);
    EXPECT_EQ(app.FindInstByAlias("a", 1), nullptr);
}

// ---- synchronous send ----------------------------------------------------------------------

struct SendResult {
    // -1 means that the send has not returned yet. The test thread reads reply, a plain string,
    // only after code has changed.
    std::atomic<int> code{-1};
    std::atomic<int> replyLen{-1};
    std::string reply;
};

// A requester whose instance 1 sends to `target` when it receives event 1 (timeout and buffer
// size in the body), and a responder whose instance 1 answers as the test says.
class BexSendTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        // Both hooks are set before Create, so the applications do not handle a message without
        // them.
        requester.Inst(1).hook = [this](CRecInstance& self, CMessage* m) {
            if (m->event != 1) return;
            uint16_t timeout = 0, bufLen = 0;
            // Ask packs the two values in the same way within one process, so host byte order is
            // enough.
            memcpy(&timeout, m->content, 2);
            memcpy(&bufLen, m->content + 2, 2);
            char buf[64] = {};
            uint16_t len = 0;
            // A length of 0 turns the buffer into a null pointer, which is how a test can ask
            // without wanting a reply.
            int code = self.send(MAKEIID(61, 1), 10, "req", 3, 0, bufLen ? buf : nullptr, bufLen,
                                 &len, timeout);
            // The reply is copied only on success; otherwise len can be larger than what buf
            // holds.
            result.reply.assign(buf, code == 0 ? len : 0);
            result.replyLen = len;
            // Stored last, because Wait takes a changed code as the sign that reply and replyLen
            // are complete.
            result.code = code;
        };
        responder.Inst(1).hook = [this](CRecInstance& self, CMessage* m) {
            if (m->event != 10) return;
            // Keeps the responder inside the request while block is set, so the requester's send
            // stays open for as long as the test needs.
            WaitUntil([&] { return !block.load(); }, zel_test::kDeadlineMs);
            // Without SetSyncAck the sender still gets a reply, an empty one, once the hook
            // returns.
            if (!answer.empty())
                self.SetSyncAck(answer.data(), static_cast<uint16_t>(answer.size()));
        };
        Create(requester, 60, "Requester");
        Create(responder, 61, "Responder");
    }
    void Ask(uint16_t timeout, uint16_t bufLen) {
        // Reset before the post; afterwards it could wipe out the result of a quick send.
        result.code = -1;
        uint8_t body[4];
        memcpy(body, &timeout, 2);
        memcpy(body + 2, &bufLen, 2);
        ASSERT_EQ(BexPost(MAKEIID(60, 1), 1, body, 4, 0, 0, 0, 2000), 0);
    }
    int Wait() {
        EXPECT_TRUE(WaitUntil([this] { return result.code.load() != -1; }));
        return result.code.load();
    }
    App1 requester, responder;
    SendResult result;
    // Read on the responder's thread without a lock, so a test changes it only while no request is
    // being handled.
    std::string answer;
    std::atomic<bool> block{false};
};

TEST_F(BexSendTest, ReplyThatFitsIsCopied) {
    answer = "0123456789";
    Ask(0, 20);
    EXPECT_EQ(Wait(), BEX_OK);
    EXPECT_EQ(result.replyLen.load(), 10);
    EXPECT_EQ(result.reply, "0123456789");
}

TEST_F(BexSendTest, ReplyLongerThanTheBufferGives4) {
    answer = "0123456789";
    Ask(0, 4);
    EXPECT_EQ(Wait(), BEX_REPLY_TOO_LONG);
}

TEST_F(BexSendTest, EmptyReplyIntoABufferGives9) {
    answer.clear();
    Ask(0, 8);
    // An empty reply is an error of its own when the sender gave a buffer; BexSend reports the
    // same case as BEX_OK with length 0.
    EXPECT_EQ(Wait(), BEX_REPLY_EMPTY);
}

TEST_F(BexSendTest, NoReplyTimesOutWith3AndLaterPostsAreHandledAfterwards) {
    block = true;
    answer = "late";
    Ask(500, 8);
    // Once the responder has event 10, the requester is certainly inside its send, and what is
    // posted now arrives during the wait.
    ASSERT_TRUE(WaitUntil([] { return !InstancesOf(10).empty(); }));
    // A post that arrives while the send waits is parked and handled after it returns.
    ASSERT_EQ(BexPost(MAKEIID(60, 1), 20, "parked", 6, 0, 0, 0, 2000), 0);
    ASSERT_TRUE(WaitUntil([this] { return requester.GetBakMsgNum() == 1; }));
    // 490 ms is just below the timeout of 500, so the send must still be waiting; another 200 take
    // it to 690 and past the limit.
    Advance(490);
    EXPECT_EQ(result.code.load(), -1);
    Advance(200);
    EXPECT_EQ(Wait(), BEX_TIMEOUT);
    ASSERT_TRUE(WaitUntil([] { return !InstancesOf(20).empty(); }));
    // The late reply reaches the requester outside any send and is dropped.
    uint32_t arrived = requester.GetMsgIncomeNum();
    block = false;
    ASSERT_TRUE(WaitUntil([&] {
        // A higher income count with an empty mailbox means that the late reply has arrived and
        // been taken out. Only then is the next request made.
        return requester.GetMsgIncomeNum() > arrived && requester.GetMsgWaitingNum() == 0;
    }));
    answer = "fresh";
    Ask(0, 8);
    EXPECT_EQ(Wait(), BEX_OK);
    EXPECT_EQ(result.reply, "fresh");
}

TEST_F(BexSendTest, AReplyFromAnotherApplicationIsNotTakenForTheAnswer) {
    block = true;
    answer = "real";
    Ask(0, 8);
    ASSERT_TRUE(WaitUntil([] { return !InstancesOf(10).empty(); }));
    // Any type-2 message from elsewhere must not end the wait.
    ASSERT_EQ(BexPostMsg(MAKEIID(60, 1), BEX_SYNC_REPLY, "fake", 4, 0, MAKEIID(99, 1), 0, 1,
                         MSG_TYPE_SENDACK, 2000),
              0);
    // The fake reply has been taken from the mailbox by now, so a code still at -1 shows that it
    // did not end the wait.
    ASSERT_TRUE(WaitUntil([this] { return requester.GetMsgWaitingNum() == 0; }));
    EXPECT_EQ(result.code.load(), -1);
    block = false;
    EXPECT_EQ(Wait(), BEX_OK);
    EXPECT_EQ(result.reply, "real");
}

TEST_F(BexSendTest, SyncAckOnAPostIsNeverSent) {
    auto& poster = Make<App1>();
    poster.Inst(1).hook = [](CRecInstance& self, CMessage* m) {
        if (m->event == 30) {
            // Setting a reply to a plain post succeeds, although nobody is waiting for it.
            EXPECT_EQ(self.SetSyncAck("unused", 6), BEX_OK);
        }
    };
    Create(poster, 62, "Poster");
    // The requester is given as the source, so a reply sent by mistake would reach application 60,
    // where the checks below look.
    ASSERT_EQ(BexPost(MAKEIID(62, 1), 30, nullptr, 0, 0, MAKEIID(60, 1), 0, 2000), 0);
    ASSERT_EQ(BexPost(MAKEIID(62, 1), 31, nullptr, 0, 0, 0, 0, 2000), 0);
    // Event 31 is handled after 30, so any reply to 30 would have been sent by then.
    ASSERT_TRUE(WaitUntil([] { return !InstancesOf(31).empty(); }));
    EXPECT_TRUE(WaitUntil([this] { return requester.GetMsgWaitingNum() == 0; }));
    EXPECT_TRUE(InstancesOf(BEX_SYNC_REPLY).empty());
    EXPECT_EQ(requester.Inst(1).SetSyncAck(nullptr, 3), BEX_ERROR);
}

// ---- BexSend to a local application ------------------------------------------------------

TEST_F(BexSendTest, BexSendToALocalApplication) {
    answer = std::string(20, 'r');
    char buf[32];
    uint16_t len = 0;
    EXPECT_EQ(BexSend(MAKEIID(61, 1), 10, "q", 1, 0, 0, 0, buf, 10, &len, 5000),
              BEX_REPLY_TOO_LONG);
    // len tells the full length of the reply even though the buffer of 10 was too small, so a
    // caller can learn how much room is needed.
    EXPECT_EQ(len, 20);
    EXPECT_EQ(BexSend(MAKEIID(61, 1), 10, "q", 1, 0, 0, 0, buf, 30, &len, 5000), BEX_OK);
    EXPECT_EQ(std::string(buf, len), answer);
    answer.clear();
    EXPECT_EQ(BexSend(MAKEIID(61, 1), 10, "q", 1, 0, 0, 0, buf, 30, &len, 5000), BEX_OK);
    EXPECT_EQ(len, 0);
    EXPECT_EQ(BexSend(MAKEIID(0, 1), 10, "q", 1, 0, 0, 0, buf, 30, &len, 50), BEX_ERROR);
}

TEST_F(BexSendTest, LateReplyToBexSendDoesNotAnswerTheNextCall) {
    block = true;
    answer = "stale";
    char buf[32];
    uint16_t len = 0;
    // Runs into its 50 ms without the test moving the virtual clock, unlike the send from inside
    // an instance.
    EXPECT_EQ(BexSend(MAKEIID(61, 1), 10, "q", 1, 0, 0, 0, buf, 30, &len, 50), BEX_TIMEOUT);
    block = false;
    // The late reply has to be dropped before the next call starts. Waiting for the line also
    // means the responder is done with answer when it is changed.
    ASSERT_TRUE(WaitUntil(
        [] { return Output().find("answers no waiting BexSend, dropped") != std::string::npos; }));
    answer = "fresh";
    EXPECT_EQ(BexSend(MAKEIID(61, 1), 10, "q", 1, 0, 0, 0, buf, 30, &len, 5000), BEX_OK);
    EXPECT_EQ(std::string(buf, len), "fresh");
}

}  // namespace
