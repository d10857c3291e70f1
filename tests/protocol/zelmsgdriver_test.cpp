// The terminal message driver against the Python wire peer through a real loopback node.
#include "protocol/zelmsgdriver.h"

#include <gtest/gtest.h>

#include <cstring>

#include "protocol/qvxrecords.h"
#include "tests/protocol/msgdriver_test_util.h"

namespace {

using namespace drvtest;

constexpr uint16_t kLoginReq = 42463;     // ev_ZvLogin_Req, sent raw
constexpr uint16_t kLoginRsp = 42464;     // ev_ZvLogin_Rsp
constexpr uint16_t kLoginInsReq = 42460;  // ev_ZvLoginIns_Req, XML without body
constexpr uint16_t kLoginInsRsp = 42461;  // ev_ZvLoginIns_Rsp
constexpr uint16_t kRoomListNty = 42459;  // ev_ZvList_Nty, TWQZvList
constexpr uint16_t kDhcpInd = 42974;      // ev_CfgDHCPIPInd, BOOL
constexpr uint16_t kMuteInd = 42419;      // ev_wqpMuteInd
constexpr uint16_t kQuietInd = 42418;     // ev_wqpQuietInd: nobody handles it

class ZelMsgDriverTest : public PeerLinkTest {
protected:
    void SetUp() override {
        PeerLinkTest::SetUp();
        if (HasFatalFailure()) return;
        m_driver = std::make_unique<CZelMsgDriver>();
        m_driver->SetAppId(kZelAppId);
        m_driver->SetDstIID(kTerminalIID);
        ZelLibAppData().SetDriverWnd(m_driver->GetWnd());
        ASSERT_EQ(g_cZelLibApp.CreateApp("ZelLib1.0", kZelAppId, 80, QueueLength(), 200), 0);
        Connect(ZelLibAppData(), kZelAppId);
    }
    // The session's mailbox length.
    virtual uint16_t QueueLength() const { return 300; }
    void TearDown() override {
        ZelLibAppData().SetDriverWnd(nullptr);
        ZelLibAppData().SetNodeId(0);
        PeerLinkTest::TearDown();
        m_driver.reset();
    }
    // A raw login request whose body is `text` (kept by the caller until posted).
    uint16_t PostLogin(char* body, uint16_t length) {
        CMessage* raw = m_driver->GetRawMsgBuf(true);
        raw->event = kLoginReq;
        raw->content = reinterpret_cast<uint8_t*>(body);
        raw->length = length;
        const uint16_t rsp[] = {kLoginRsp};
        return m_driver->PostCommand(&m_session, rsp, 1, false, 3000);
    }
    uint16_t PostLoginIns() {
        CQvxMsg* xml = m_driver->GetMsgBuf(true);
        xml->m_wEvent = kLoginInsReq;
        xml->SetDstInst(3);
        const uint16_t rsp[] = {kLoginInsRsp};
        return m_driver->PostCommand(&m_session, rsp, 1, true, 1500);
    }
    void PeerSends(uint16_t event, const std::string& bodyHex = "-") {
        ASSERT_TRUE(m_peer->Command("xml " + std::to_string(kZelIID) + " " +
                                    std::to_string(kTerminalIID) + " " + std::to_string(event) +
                                    " 1 0 " + bodyHex));
    }

    std::unique_ptr<CZelMsgDriver> m_driver;
    CRecCtrl m_session{"session", {kLoginRsp, kLoginInsRsp, kRoomListNty, BEX_DISCONNECT}};
};

TEST_F(ZelMsgDriverTest, QueuedCommandGoesOutBeforeTheReplyIsHandled) {
    m_driver->AddDispatcher(&m_session);
    char first[] = "alice";
    char second[] = "bob";
    ASSERT_EQ(PostLogin(first, 5), 0);
    EXPECT_EQ(PostLogin(second, 3), ZEL_CMD_QUEUED);
    std::memcpy(second, "xyz", 3);  // the sender reuses its buffer after queueing
    EXPECT_EQ(PostLoginIns(), ZEL_CMD_QUEUED);
    EXPECT_EQ(m_driver->GetQueuedCommandCount(), 2u);

    PeerMsg got = PeerGot(kLoginReq);
    EXPECT_EQ(got.dstid, kTerminalIID);
    EXPECT_EQ(got.srcid, 0x021C0000u);
    EXPECT_EQ(std::string(got.body.begin(), got.body.end()), "alice");

    // When the reply's handler runs, the next command is already out and awaited.
    bool checked = false;
    m_session.onMsg = [&](CMessage* m) {
        if (m->event != kLoginRsp || checked) return;
        checked = true;
        EXPECT_TRUE(m_driver->IsWaiting());
        EXPECT_EQ(m_driver->GetWaitEvent(), kLoginReq);
        EXPECT_EQ(m_driver->GetQueuedCommandCount(), 1u);
    };
    PeerSends(kLoginRsp);
    ASSERT_TRUE(PumpUntil([&] { return checked; }));
    got = PeerGot(kLoginReq);
    EXPECT_EQ(std::string(got.body.begin(), got.body.end()), "bob");
    // The queued item is gone: the raw send header no longer points at its body copy.
    EXPECT_EQ(m_driver->GetRawMsgBuf(false)->content, nullptr);

    PeerSends(kLoginRsp);
    got = PeerGot(kLoginInsReq);
    ASSERT_EQ(got.body.size(), 4u);  // the codec prefix alone: no body
    EXPECT_EQ(got.body[2], 3);       // destination instance
    EXPECT_TRUE(m_driver->IsWaiting());
    PeerSends(kLoginInsRsp);
    ASSERT_TRUE(PumpUntil([&] { return !m_driver->IsWaiting(); }));
    EXPECT_EQ(m_session.received, 3);
}

// With the send switch on the driver names the events it sends and receives, never their
// bodies (the login carries the password digest).
TEST_F(ZelMsgDriverTest, SendSwitchPrintsNamesButNoBody) {
    m_driver->AddDispatcher(&m_session);
    prtsend(1);
    char login[] = "user\0d41d8cd98f00b204e9800998ecf8427e";
    ASSERT_EQ(PostLogin(login, sizeof login), 0);
    PeerGot(kLoginReq);
    PeerSends(kLoginRsp);
    ASSERT_TRUE(PumpUntil([&] { return m_session.received == 1; }));
    prtsend(0);
    ASSERT_EQ(BexLogFlush(2000), 1);
    const std::string out = Output();
    EXPECT_NE(out.find("[ZelLib]: 发送消息:ev_ZvLogin_Req(42463).\n"), std::string::npos) << out;
    EXPECT_NE(out.find("[ZelLib]: 收到消息:ev_ZvLogin_Rsp(42464).\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("d41d8cd98f00b204e9800998ecf8427e"), std::string::npos);
}

TEST_F(ZelMsgDriverTest, PeerAnswersCommandsByRule) {
    m_driver->AddDispatcher(&m_session);
    ASSERT_TRUE(m_peer->Command("answer " + std::to_string(kLoginInsReq) + " " +
                                std::to_string(kLoginInsRsp) + " 20 0000000007000000"));
    ASSERT_EQ(PostLoginIns(), 0);
    ASSERT_TRUE(PumpUntil([&] { return m_session.received == 1; }));
    EXPECT_FALSE(m_driver->IsWaiting());
    // The reply came as XML; its record decodes to what the peer put in.
    CQvxMsg rsp;
    rsp.Clear();
    const Delivery& d = g_deliveries.back();
    EXPECT_EQ(rsp.Decode(d.event, d.body.data(), static_cast<uint32_t>(d.body.size())), 1);
    TLoginRet ret{};
    std::memcpy(&ret, rsp.m_abyBody, sizeof ret);
    EXPECT_EQ(ret.m_dwUserID, 7u);
}

TEST_F(ZelMsgDriverTest, TimeOutCallsTheWaitingControllerThenSendsTheNext) {
    m_driver->AddDispatcher(&m_session);
    ASSERT_TRUE(m_peer->Command("answer " + std::to_string(kLoginReq) + " 0 never"));
    uint16_t fromTimeOut = 0;
    m_session.onTimeOut = [&](uint16_t) {
        // Still waiting during the call: a command sent from here is queued.
        fromTimeOut = PostLoginIns();
        m_session.onTimeOut = nullptr;
    };
    char body[] = "carol";
    ASSERT_EQ(PostLogin(body, 5), 0);
    EXPECT_EQ(PostLoginIns(), ZEL_CMD_QUEUED);
    PeerGot(kLoginReq);
    EXPECT_EQ(m_peer->ReadUntil("IGNORED"), "IGNORED " + std::to_string(kLoginReq));

    win32::AdvanceAndPump(m_clock, 2990);
    EXPECT_TRUE(m_session.timeouts.empty());
    win32::AdvanceAndPump(m_clock, 10);
    ASSERT_EQ(m_session.timeouts, std::vector<uint16_t>{kLoginReq});
    EXPECT_EQ(fromTimeOut, ZEL_CMD_QUEUED);
    PeerGot(kLoginInsReq);
    EXPECT_EQ(m_driver->GetWaitEvent(), kLoginInsReq);

    // The late reply is an ordinary message: delivered, and the waiting command still waits.
    PeerSends(kLoginRsp);
    ASSERT_TRUE(PumpUntil([&] { return m_session.received == 1; }));
    EXPECT_EQ(g_deliveries.back().event, kLoginRsp);
    EXPECT_TRUE(m_driver->IsWaiting());
    EXPECT_EQ(m_driver->GetWaitEvent(), kLoginInsReq);

    // Its own time-out sends the one queued from the first time-out.
    win32::AdvanceAndPump(m_clock, 1500);
    EXPECT_EQ(m_session.timeouts, (std::vector<uint16_t>{kLoginReq, kLoginInsReq}));
    PeerGot(kLoginInsReq);
    win32::AdvanceAndPump(m_clock, 1500);
    EXPECT_FALSE(m_driver->IsWaiting());
}

TEST_F(ZelMsgDriverTest, EveryHandlingDispatcherGetsEachMessageInOrderOnTheUiThread) {
    CRecCtrl conf("conf", {kDhcpInd, kMuteInd});
    CRecCtrl config("config", {kDhcpInd});
    m_driver->AddDispatcher(&m_session);
    m_driver->AddDispatcher(&conf);
    m_driver->AddDispatcher(&config);
    // A room list: wNum 1, instance 3, name "Room 1" (the record as it lies in memory).
    TWQZvList list{};
    list.wNum = 1;
    list.tZv.byInsId = 3;
    std::strcpy(list.tZv.achName, "Room 1");
    PeerSends(kRoomListNty, ToHex(&list, sizeof list));
    PeerSends(kDhcpInd, "01000000");
    PeerSends(kQuietInd, "01000000");
    PeerSends(kMuteInd, "00000000");
    ASSERT_TRUE(PumpUntil([&] { return conf.received == 2; }));
    ASSERT_TRUE(PumpUntil([&] { return Count(Output(), "被抛弃") == 1; }));

    std::vector<std::string> order;
    for (const Delivery& d : g_deliveries) {
        order.push_back(d.who + ":" + std::to_string(d.event));
        EXPECT_EQ(d.thread, std::this_thread::get_id());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"session:42459", "conf:42974", "config:42974",
                                               "conf:42419"}));
    EXPECT_NE(
        Output().find("[ZelLib]: 消息:ev_wqpQuietInd(42418)被抛弃,因为没有找到匹配的消息处理器.\n"),
        std::string::npos)
        << Output();

    // The peer's XML decodes into the record it was made from.
    CQvxMsg decoded;
    decoded.Clear();
    const Delivery& d = g_deliveries.front();
    ASSERT_EQ(decoded.Decode(d.event, d.body.data(), static_cast<uint32_t>(d.body.size())), 1);
    EXPECT_EQ(decoded.m_wBodyLen, sizeof list);
    EXPECT_EQ(std::memcmp(decoded.m_abyBody, &list, sizeof list), 0);
    EXPECT_EQ(decoded.GetSrcInst(), 1);
}

TEST_F(ZelMsgDriverTest, SynchronousRequestIsHandledOnTheUiThreadBeforeItIsAnswered) {
    CRecCtrl tablet("tablet", {kDhcpInd});
    m_driver->AddDispatcher(&tablet);
    m_driver->AddDispatcher(&m_session);
    ASSERT_EQ(PostLoginIns(), 0);
    PeerGot(kLoginInsReq);
    tablet.onMsg = [&](CMessage* m) {
        EXPECT_EQ(m->type, MSG_TYPE_BEXSEND);
        // Neither the handler's lock nor a platform lock is held across the send: both can
        // be taken from here.
        ClearZelMsgHandlerQueue();
        CMessage* raw = m_driver->GetRawMsgBuf(true);
        raw->event = kMuteInd;
        EXPECT_EQ(m_driver->PostMsg(false), 0);
        const char answer[] = "ok";
        EXPECT_EQ(ZelLibAppData().GetHandler()->SetSyncAck(answer, 2), 0);
    };
    // A type-3 request for the awaited reply's event never completes the waiting command.
    ASSERT_TRUE(m_peer->Command("send " + std::to_string(kZelIID) + " " +
                                std::to_string(kTerminalIID) + " 3 " + std::to_string(kDhcpInd) +
                                " 00000000"));
    PeerMsg reply = PeerGot(BEX_SYNC_REPLY);
    EXPECT_EQ(reply.type, MSG_TYPE_BEXSENDACK);
    EXPECT_EQ(std::string(reply.body.begin(), reply.body.end()), "ok");  // set on the UI thread
    ASSERT_EQ(tablet.received, 1);
    EXPECT_EQ(g_deliveries.back().thread, std::this_thread::get_id());
    PeerGot(kMuteInd);
    EXPECT_TRUE(m_driver->IsWaiting());
}

// NOTE: a platform mailbox that is full drops what a node brings (the application's
// msgdropped counts it). The handler thread only copies each message, but on a loaded
// machine it may be held off long enough for 300 arrivals, so this test gives the
// application room for the whole burst: what it checks is that the handler's queue and the
// driver lose and reorder nothing.
class ZelMsgDriverBurstTest : public ZelMsgDriverTest {
protected:
    uint16_t QueueLength() const override { return 1024; }
};

TEST_F(ZelMsgDriverBurstTest, BurstOfAThousandIsDrainedInOrder) {
    CRecCtrl mute("mute", {kMuteInd});
    m_driver->AddDispatcher(&mute);
    ASSERT_TRUE(m_peer->Command("burst 1000 " + std::to_string(kZelIID) + " " +
                                std::to_string(kTerminalIID) + " " + std::to_string(kMuteInd)));
    ASSERT_TRUE(PumpUntil([&] { return mute.received == 1000; }, zel_test::kDeadlineMs))
        << mute.received << " received, " << g_cZelLibApp.msgdropped.load()
        << " dropped by the platform";
    for (uint32_t i = 0; i < 1000; ++i) {
        const std::vector<uint8_t>& body = g_deliveries[i].body;
        ASSERT_EQ(body.size(), 8u);
        uint32_t seq = 0;
        std::memcpy(&seq, body.data() + 4, 4);
        ASSERT_EQ(seq, i);
    }
    // Arrivals that found a wake-up pending posted none of their own.
    EXPECT_LT(ZelLibAppData().GetHandler()->WakeCount(), 1000u);
}

TEST_F(ZelMsgDriverTest, LinkLossClearsTheQueues) {
    m_driver->AddDispatcher(&m_session);
    uint32_t brokenNode = 0;
    m_session.onMsg = [&](CMessage* m) {
        if (m->event != BEX_DISCONNECT) return;
        if (m->length == 4) std::memcpy(&brokenNode, m->content, 4);
        // What the session does when the link breaks.
        m_driver->ClearWaitReply();
        m_driver->ClearCommands();
        ClearZelMsgHandlerQueue();
    };
    ASSERT_TRUE(m_peer->Command("answer " + std::to_string(kLoginInsReq) + " 0 never"));
    ASSERT_EQ(PostLoginIns(), 0);
    EXPECT_EQ(PostLoginIns(), ZEL_CMD_QUEUED);
    PeerGot(kLoginInsReq);
    ASSERT_TRUE(m_peer->Command("close"));
    ASSERT_TRUE(PumpUntil([&] { return brokenNode != 0; }));
    EXPECT_EQ(brokenNode, m_node);
    EXPECT_FALSE(m_driver->IsWaiting());
    EXPECT_EQ(m_driver->GetQueuedCommandCount(), 0u);
    win32::AdvanceAndPump(m_clock, 5000);
    EXPECT_TRUE(m_session.timeouts.empty());
}

TEST_F(ZelMsgDriverTest, FailedPostIsPrintedAndTheNextQueuedCommandIsTried) {
    m_driver->AddDispatcher(&m_session);
    ASSERT_EQ(PostLoginIns(), 0);
    char body[] = "dave";
    EXPECT_EQ(PostLogin(body, 4), ZEL_CMD_QUEUED);
    EXPECT_EQ(PostLogin(body, 4), ZEL_CMD_QUEUED);
    PeerGot(kLoginInsReq);
    // Without a link the queued posts fail: after the time-out both are tried in turn.
    ZelLibAppData().SetNodeId(0);
    m_driver->SetDstIID(0x0FFF0001);  // an application that does not exist here
    win32::AdvanceAndPump(m_clock, 1500);
    EXPECT_EQ(m_session.timeouts, std::vector<uint16_t>{kLoginInsReq});
    EXPECT_FALSE(m_driver->IsWaiting());
    EXPECT_EQ(m_driver->GetQueuedCommandCount(), 0u);
    ASSERT_EQ(BexLogFlush(2000), 1);  // lines reach the screen through the log task
    EXPECT_EQ(Count(Output(), "[ZelLib]: 发送消息:ev_ZvLogin_Req(42463)失败,错误码：1\n"), 2u)
        << Output();
}

}  // namespace
