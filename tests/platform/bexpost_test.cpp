// Nodes, posting and sending between two processes: the peer is tests/peers/bexpeer.py, a
// separate program that speaks the wire form on its own. Golden bytes are written by hand.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "bex_test_util.h"
#include "tests/common/hex_text.h"
#include "tests/common/peer_process.h"
#include "platform/bexlog.h"
#include "platform/bexnodepool_private.h"
#include "platform/bexwire.h"

namespace {

using namespace bextest;
using App = zTemplate<CRecInstance, 3>;
using zel_test::Hex;

uint32_t Loopback() {
    return htonl(INADDR_LOOPBACK);
}

TEST(BexWire, HeaderIsBigEndianWithReferenceFieldsZero) {
    CMessage m{};
    m.srcnode = 0;
    m.dstnode = 3;
    m.dstid = 0x022A0001;
    m.srcid = 0x00020001;
    m.type = 3;
    m.event = 42463;
    m.length = 2;
    uint8_t body[2] = {1, 2};
    m.content = body;
    m.output = body;
    m.outlen = 7;
    m.dstaliaslen = 5;
    uint8_t out[39];
    BexHeadEncode(m, out);
    EXPECT_EQ(Hex(std::string(reinterpret_cast<char*>(out), 39)),
              "00000000"
              "00000003"
              "022a0001"
              "00020001"
              "0003"
              "a5df"
              "0002"
              "00000000"
              "00000000"
              "0000"
              "0000"
              "00000000"
              "05");
}

TEST(BexWire, DecodeTakesNoReferenceOrReplyFromTheWire) {
    const uint8_t in[39] = {0,    0,    0,    9,    0,    0,    0,    1,    0,    0x46,
                            0,    1,    0x02, 0x2A, 0,    1,    0,    1,    0x12, 0x34,
                            0,    4,    0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88,
                            0x99, 0x99, 0xAB, 0xCD, 1,    2,    3,    4,    0};
    CMessage m;
    std::memset(&m, 0xFF, sizeof(m));
    BexHeadDecode(in, &m);
    EXPECT_EQ(m.srcnode, 9u);
    EXPECT_EQ(m.dstnode, 1u);
    EXPECT_EQ(m.dstid, 0x00460001u);
    EXPECT_EQ(m.srcid, 0x022A0001u);
    EXPECT_EQ(m.type, 1);
    EXPECT_EQ(m.event, 0x1234);
    EXPECT_EQ(m.length, 4);
    EXPECT_EQ(m.content, nullptr);
    EXPECT_EQ(m.output, nullptr);
    EXPECT_EQ(m.outlen, 0);
    EXPECT_EQ(m.reserved, 0);
    EXPECT_EQ(m.dstalias, nullptr);
    uint8_t raw[11];
    BexRawPrefixEncode(5, raw);
    EXPECT_EQ(Hex(std::string(reinterpret_cast<char*>(raw), 11)), "7675736b6f726e00000005");
    uint32_t len = 0;
    EXPECT_TRUE(BexRawPrefixDecode(raw, &len));
    EXPECT_EQ(len, 5u);
    raw[0] = 'V';
    EXPECT_FALSE(BexRawPrefixDecode(raw, &len));
}

TEST(BexDump, DumpLayoutAndMaskedDigest) {
    CMessage m{};
    m.dstnode = 2;
    m.dstid = MAKEIID(5, 1);
    m.srcid = MAKEIID(6, 2);
    m.event = 700;
    m.length = 20;
    uint8_t body[20];
    for (int i = 0; i < 20; ++i) body[i] = static_cast<uint8_t>('A' + i);
    m.content = body;
    char buf[2000];
    uint32_t n = MsgDump2Buf(buf, sizeof(buf), &m);
    std::string text(buf, n);
    std::string rows =
        "   0h: 41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50 ;   ABCDEFGHIJKLMNOP\n"
        "  10h: 51 52 53 54                                     ;   QRST\n\n\n";
    EXPECT_NE(text.find("dst: Node=2 App=5 Ins=1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("eventid=700 length=20\nsource: Node=0 App=6 Ins=2\n"), std::string::npos)
        << text;
    EXPECT_EQ(text.substr(text.size() - rows.size()), rows) << text;
    EXPECT_EQ(MsgDump2Buf(buf, 6001, &m), 0u);
    // The login request carries a password digest (the session marks it so): its body is
    // not shown.
    BexAddSecretEvent(42463);
    m.event = 42463;
    n = MsgDump2Buf(buf, sizeof(buf), &m);
    text.assign(buf, n);
    EXPECT_EQ(text.find("41 42 43"), std::string::npos) << text;
    EXPECT_EQ(text.find("ABCD"), std::string::npos) << text;
}

// A started platform and a peer process connected to it as node `node`.
class BexNodeTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        ASSERT_EQ(BexInit(0, 0, nullptr, 16, 1024), 1);
    }
    void TearDown() override {
        BexQuit();
        peer.reset();
        PlatformTest::TearDown();
    }
    // Starts a listening peer and connects a node to it.
    void ConnectPeer(uint16_t hb = 10, uint8_t misses = 3, uint16_t rawApp = 0) {
        peer = std::make_unique<PeerProcess>(std::vector<std::string>{
            "/usr/bin/python3", std::string(ZEL_PEERS_DIR) + "/bexpeer.py", "listen"});
        std::string portLine = peer->ReadUntil("PORT ");
        ASSERT_FALSE(portLine.empty());
        uint16_t port = static_cast<uint16_t>(std::stoi(portLine.substr(5)));
        uint32_t local = 0;
        node = BexConnectTcpNode(Loopback(), port, hb, misses, 5000, &local, rawApp);
        ASSERT_NE(node, 0u);
        EXPECT_EQ(local, Loopback());
        ASSERT_EQ(peer->ReadUntil("CONNECTED"), "CONNECTED");
    }
    // The next message frame the peer printed: header hex, body hex, alias hex.
    struct Frame {
        std::string head, body, alias;
        uint16_t Event() const {
            return static_cast<uint16_t>(std::stoul(head.substr(36, 4), nullptr, 16));
        }
        uint16_t Type() const {
            return static_cast<uint16_t>(std::stoul(head.substr(32, 4), nullptr, 16));
        }
    };
    Frame NextFrame(int ms = 5000) {
        std::string line = peer->ReadUntil("MSG ", ms);
        Frame f;
        if (line.empty()) return f;
        size_t a = line.find(' ', 4), b = line.find(' ', a + 1);
        f.head = line.substr(4, a - 4);
        f.body = line.substr(a + 1, b - a - 1);
        f.alias = line.substr(b + 1);
        return f;
    }
    // The next frame that is not a heartbeat echo.
    Frame NextNonEcho(int ms = 5000) {
        for (;;) {
            Frame f = NextFrame(ms);
            if (f.head.empty() || f.Event() != BEX_NETBRAECHO) return f;
        }
    }
    std::unique_ptr<PeerProcess> peer;
    uint32_t node = 0;
};

TEST_F(BexNodeTest, PostsLeaveInOrderAsGoldenFrames) {
    ConnectPeer();
    ASSERT_EQ(BexPost(0x022A0001, 0x1234, "a", 1, node, MAKEIID(2, 1), 0, 2000), 0);
    ASSERT_EQ(BexPost(0x022A0001, 0x1235, "bb", 2, node, MAKEIID(2, 1), 0, 2000), 0);
    ASSERT_EQ(BexPost(0x022A0001, 0x1236, nullptr, 0, node, MAKEIID(2, 1), 0, 2000), 0);
    char nodeHex[9];
    std::snprintf(nodeHex, sizeof(nodeHex), "%08x", node);
    Frame f1 = NextNonEcho(), f2 = NextNonEcho(), f3 = NextNonEcho();
    EXPECT_EQ(f1.head, "00000000" + std::string(nodeHex) +
                           "022a0001"
                           "00020001"
                           "0000"
                           "1234"
                           "0001" +
                           std::string(34, '0'));
    EXPECT_EQ(f1.body, "61");
    EXPECT_EQ(f2.head.substr(32, 12), "000012350002");
    EXPECT_EQ(f2.body, "6262");
    EXPECT_EQ(f3.head.substr(32, 12), "000012360000");
    EXPECT_EQ(f3.body, "-");
    // Posts to a node that is not in use fail at once.
    EXPECT_EQ(BexPost(0x022A0001, 1, nullptr, 0, 9, 0, 0, 2000), 1);
    EXPECT_EQ(BexPost(0x022A0001, 1, nullptr, 0, 17, 0, 0, 2000), 1);
}

TEST_F(BexNodeTest, FrameSplitIntoSingleBytesIsDeliveredOnce) {
    auto& app = Make<App>();
    Create(app, 70);
    ConnectPeer();
    ASSERT_TRUE(peer->Command("send 0x00460001 0x022a0001 0 0x1234 68656c6c6f split"));
    ASSERT_TRUE(peer->Command("send 0x00460002 0x022a0001 0 0x1235 -"));
    ASSERT_TRUE(WaitUntil([] { return ReceivedCount() >= 2; }));
    EXPECT_EQ(BexLogFlush(1000), 1);
    std::vector<Received> got = ReceivedCopy();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].event, 0x1234);
    EXPECT_EQ(got[0].body, "hello");
    EXPECT_EQ(got[0].srcnode, node);  // the receiving side's node id, whatever the peer wrote
    EXPECT_EQ(got[0].srcid, 0x022A0001u);
    EXPECT_EQ(got[1].ins, 2);
    EXPECT_TRUE(got[1].body.empty());
}

TEST_F(BexNodeTest, HandWrittenFrameIsReadFieldByField) {
    auto& app = Make<App>();
    Create(app, 80);
    ConnectPeer();
    // srcnode 7, dstnode 9 (both replaced on receipt), to app 80 instance 2 from 0x022a0001,
    // type 0, event 0xa5e0, body "hi", reference fields and reply length set, no alias.
    const std::string frame =
        "00000007"
        "00000009"
        "00500002"
        "022a0001"
        "0000"
        "a5e0"
        "0002"
        "deadbeef"
        "cafebabe"
        "0010"
        "0000"
        "01020304"
        "00"
        "6869";
    ASSERT_TRUE(peer->Command("bytes " + frame));
    ASSERT_TRUE(WaitUntil([] { return ReceivedCount() == 1; }));
    Received r = ReceivedCopy()[0];
    EXPECT_EQ(r.ins, 2);
    EXPECT_EQ(r.event, 0xa5e0);
    EXPECT_EQ(r.srcid, 0x022A0001u);
    EXPECT_EQ(r.srcnode, node);
    EXPECT_EQ(r.body, "hi");
}

TEST_F(BexNodeTest, AliasFramesReachTheNamedInstance) {
    auto& app = Make<zTemplate<CRecInstance, 4, CAppNoData, 20>>();
    Create(app, 76);
    ASSERT_EQ(app.Inst(3).SetAlias("room", 4), 0);
    ConnectPeer();
    ASSERT_TRUE(peer->Command("alias 76 0x3000 726f6f6d 7878"));
    ASSERT_TRUE(WaitUntil([] { return ReceivedCount() == 1; }));
    EXPECT_EQ(ReceivedCopy()[0].ins, 3);
    EXPECT_EQ(ReceivedCopy()[0].body, "xx");
}

namespace rawcb {
std::mutex lock;
std::vector<std::pair<uint32_t, std::string>> got;
void Callback(uint32_t user, uint32_t nodeId, uint8_t* data, uint32_t length) {
    std::lock_guard<std::mutex> g(lock);
    got.emplace_back(
        nodeId, std::to_string(user) + ":" + std::string(reinterpret_cast<char*>(data), length));
}
size_t Count() {
    std::lock_guard<std::mutex> g(lock);
    return got.size();
}
}  // namespace rawcb

TEST_F(BexNodeTest, RawFramesBothWays) {
    auto& app = Make<App>();
    Create(app, 71);
    app.SetAppCallBack(rawcb::Callback, 9);
    ConnectPeer();
    ASSERT_EQ(BexSetNodeAppId(node, 71), 1);
    ASSERT_TRUE(peer->Command("raw 78797a split"));
    ASSERT_TRUE(peer->Command("raw -"));
    ASSERT_TRUE(WaitUntil([] { return rawcb::Count() == 2; }));
    {
        std::lock_guard<std::mutex> g(rawcb::lock);
        EXPECT_EQ(rawcb::got[0].first, node);
        EXPECT_EQ(rawcb::got[0].second, "9:xyz");
        EXPECT_EQ(rawcb::got[1].second, "9:");
    }
    EXPECT_EQ(BexPostRaw(static_cast<int32_t>(node), "abc", 3), 0);
    EXPECT_EQ(peer->ReadUntil("RAW "), "RAW 3 616263");
    EXPECT_EQ(BexPostRaw(-1, "abc", 3), 1);
    EXPECT_EQ(BexPostRaw(static_cast<int32_t>(node), nullptr, 3), 1);
    EXPECT_EQ(BexPostRaw(12, "abc", 3), 1);
    // Node 0: the default raw application of this process.
    ASSERT_EQ(BexSetNodeAppId(0, 71), 1);
    EXPECT_EQ(BexPostRaw(0, "local", 5), 0);
    ASSERT_TRUE(WaitUntil([] { return rawcb::Count() == 3; }));
}

TEST_F(BexNodeTest, BexSendToARemoteApplication) {
    ConnectPeer();
    ASSERT_TRUE(peer->Command("reply 3031323334353637383930313233343536373839"));  // 20 bytes
    char buf[32] = {};
    uint16_t len = 0;
    EXPECT_EQ(BexSend(0x022A0001, 0x4000, "q", 1, node, MAKEIID(2, 1), 0, buf, 10, &len, 3000),
              BEX_REPLY_TOO_LONG);
    EXPECT_EQ(len, 20);
    EXPECT_EQ(BexSend(0x022A0001, 0x4000, "q", 1, node, MAKEIID(2, 1), 0, buf, 30, &len, 3000),
              BEX_OK);
    EXPECT_EQ(std::string(buf, len), "01234567890123456789");
    Frame req = NextNonEcho();
    EXPECT_EQ(req.Type(), MSG_TYPE_BEXSEND);
    // No answer: time-out; a reply that comes while nobody waits does not answer the next call.
    ASSERT_TRUE(peer->Command("noreply on"));
    EXPECT_EQ(BexSend(0x022A0001, 0x4000, "q", 1, node, 0, 0, buf, 30, &len, 100), BEX_TIMEOUT);
    ASSERT_TRUE(peer->Command("send 0x00000000 0x022a0001 4 60001 7374616c65"));
    ASSERT_TRUE(
        WaitUntil([] { return Output().find("answers no waiting BexSend") != std::string::npos; }));
    ASSERT_TRUE(peer->Command("noreply off"));
    ASSERT_TRUE(peer->Command("reply 6672657368"));
    EXPECT_EQ(BexSend(0x022A0001, 0x4000, "q", 1, node, 0, 0, buf, 30, &len, 3000), BEX_OK);
    EXPECT_EQ(std::string(buf, len), "fresh");
}

TEST_F(BexNodeTest, RemoteRequestsAreAnswered) {
    auto& app = Make<App>();
    app.Inst(1).hook = [](CRecInstance& self, CMessage* m) {
        EXPECT_EQ(m->output, nullptr);  // never a reference from the wire
        EXPECT_EQ(m->outlen, 0);
        if (m->event == 0x2000) self.SetSyncAck("pong", 4);
    };
    Create(app, 72);
    ConnectPeer();
    ASSERT_TRUE(peer->Command("send 0x00480001 0x022a0001 3 0x2000 70696e67"));
    Frame r = NextNonEcho();
    EXPECT_EQ(r.head.substr(16, 8), "022a0001");  // to the request's source
    EXPECT_EQ(r.head.substr(24, 8), "00480001");  // from its destination
    EXPECT_EQ(r.Type(), MSG_TYPE_BEXSENDACK);
    EXPECT_EQ(r.Event(), BEX_SYNC_REPLY);
    EXPECT_EQ(r.body, "706f6e67");
    // A type-1 request with reference fields set: answered with a type-2 reply, empty here.
    ASSERT_TRUE(peer->Command("sendref 0x00480001 1 0x2001 6869"));
    Frame r2 = NextNonEcho();
    EXPECT_EQ(r2.Type(), MSG_TYPE_SENDACK);
    EXPECT_EQ(r2.body, "-");
}

TEST_F(BexNodeTest, NodeIdsAreHandedOutRoundRobin) {
    SOCKHANDLE listener = BexCreateTcpNode(Loopback(), 0, 1, nullptr);
    ASSERT_NE(listener, INVALID_SOCKET);
    sockaddr_in a{};
    socklen_t len = sizeof(a);
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len), 0);
    std::vector<int> clients;
    auto connectOne = [&](uint32_t expectId) {
        int c = socket(AF_INET, SOCK_STREAM, 0);
        ASSERT_EQ(connect(c, reinterpret_cast<sockaddr*>(&a), sizeof(a)), 0);
        clients.push_back(c);
        ASSERT_TRUE(WaitUntil([&] { return BexIsValidTcpNode(expectId) == 1; })) << expectId;
    };
    for (uint32_t id = 1; id <= 4; ++id) connectOne(id);
    EXPECT_EQ(BexDisconnectTcpNode(2), 1);
    EXPECT_EQ(BexDisconnectTcpNode(2), 0);
    connectOne(5);
    EXPECT_EQ(BexIsValidTcpNode(2), 0);
    EXPECT_EQ(BexNodeLastIpGet(2), Loopback());
    EXPECT_EQ(BexNodeIpGet(2), 0u);
    TNodeAddr addr{};
    ASSERT_EQ(BexGetNodeAddr(5, &addr), 1);
    EXPECT_EQ(addr.localPort, ntohs(a.sin_port));
    EXPECT_EQ(BexCloseTcpNode(listener), 1);
    EXPECT_EQ(BexCloseTcpNode(listener), 0);
    for (int c : clients) close(c);
    EXPECT_EQ(BexConnectTcpNodeEx(Loopback(), 1, 1, 1, 100, nullptr, 5000, 4999, 0), 0u);
}

TEST_F(BexNodeTest, DisconnectNoticesReachRegisteredInstances) {
    auto& app = Make<App>();
    Create(app, 73);
    ConnectPeer();
    EXPECT_EQ(BexNodeDiscCBRegQ(node, 73, 1), BEX_OK);
    EXPECT_EQ(BexNodeDiscCBRegQ(node, 73, 2), BEX_OK);
    EXPECT_EQ(BexNodeDiscCBRegQ(node, 73, 1), BEX_ERROR);
    EXPECT_EQ(BexNodeDiscCBReg(0, 73, 1), BEX_BAD_NODE_ARG);
    EXPECT_EQ(BexNodeDiscCBReg(node, 0, 1), BEX_BAD_NODE_ARG);
    ASSERT_TRUE(peer->Command("close"));
    ASSERT_TRUE(WaitUntil([] {
        std::vector<Received> r = ReceivedCopy();
        return std::count_if(r.begin(), r.end(),
                             [](const Received& x) { return x.event == BEX_DISCONNECT; }) == 2;
    }));
    for (const Received& r : ReceivedCopy()) {
        ASSERT_EQ(r.body.size(), 4u);
        uint32_t id;
        memcpy(&id, r.body.data(), 4);
        EXPECT_EQ(id, node);
    }
    // The notices go before the socket is closed: the node is gone a moment after them.
    EXPECT_TRUE(WaitUntil([this] { return BexIsValidTcpNode(node) == 0; }));
    // Registering for a node that is gone answers 7 with an immediate notice.
    size_t before = ReceivedCount();
    EXPECT_EQ(BexNodeDiscCBReg(9, 73, 3), BEX_NODE_GONE);
    ASSERT_TRUE(WaitUntil([&] { return ReceivedCount() == before + 1; }));
    EXPECT_EQ(ReceivedCopy().back().ins, 3);
    EXPECT_EQ(BexNodeStats().discRecv, 1);
}

// A close is counted before anyone is told of it: an instance that reads the totals at its
// notice finds the close among them. The closing thread (the post daemon, at the peer's close)
// is held before its second notice, on the second application's lock, until the first
// application has read the totals, so that the order does not depend on the threads' turns.
TEST_F(BexNodeTest, AClosesCountIsInTheTotalsBeforeItsFirstNotice) {
    auto& first = Make<App>();
    Create(first, 75);
    auto& second = Make<App>();
    Create(second, 76);
    std::atomic<int> seenRecv{-1}, seenTotal{-1};
    first.Inst(1).hook = [&](CRecInstance&, CMessage* m) {
        if (m->event != BEX_DISCONNECT) return;
        const TBexNodeStats s = BexNodeStats();
        seenTotal = s.discTotal;
        seenRecv = s.discRecv;
    };
    ConnectPeer();
    ASSERT_EQ(BexNodeDiscCBRegQ(node, 75, 1), BEX_OK);
    ASSERT_EQ(BexNodeDiscCBRegQ(node, 76, 1), BEX_OK);
    const TBexNodeStats before = BexNodeStats();
    CApp* held = BexAppLock(76);
    ASSERT_NE(held, nullptr);
    const bool closed = peer->Command("close");
    const bool read = closed && WaitUntil([&] { return seenRecv.load() >= 0; });
    BexAppUnlock(held);
    ASSERT_TRUE(read);
    EXPECT_EQ(seenRecv.load(), before.discRecv + 1);
    EXPECT_EQ(seenTotal.load(), before.discTotal + 1);
    // Let go, the closing thread tells the second application too, and counts nothing more.
    ASSERT_TRUE(WaitUntil([] {
        std::vector<Received> r = ReceivedCopy();
        return std::count_if(r.begin(), r.end(),
                             [](const Received& x) { return x.event == BEX_DISCONNECT; }) == 2;
    }));
    EXPECT_TRUE(WaitUntil([this] { return BexIsValidTcpNode(node) == 0; }));
    EXPECT_EQ(BexNodeStats().discTotal, before.discTotal + 1);
}

// Advances the virtual clock one heartbeat tick at a time until pred holds; the tick count.
int TicksUntil(const std::function<bool()>& pred, int maxTicks) {
    for (int t = 1; t <= maxTicks; ++t) {
        g_tick += 1000;
        if (WaitUntil(pred, 300)) return t;
    }
    return -1;
}

TEST_F(BexNodeTest, SilentPeerIsClosedByTheHeartbeat) {
    auto& app = Make<App>();
    Create(app, 74);
    ConnectPeer();
    ASSERT_EQ(BexSetHBParam(node, 1, 2), 1);
    ASSERT_EQ(BexNodeDiscCBReg(node, 74, 1), BEX_OK);
    ASSERT_TRUE(peer->Command("silent on"));
    int ticks = TicksUntil([] { return ReceivedCount() == 1; }, 12);
    ASSERT_GT(ticks, 0);
    EXPECT_GE(ticks, 3);  // an echo, a missed echo, then the close
    EXPECT_EQ(ReceivedCopy()[0].event, BEX_DISCONNECT);
    EXPECT_EQ(BexNodeStats().discHeartbeat, 1);
    EXPECT_EQ(peer->ReadUntil("CLOSED"), "CLOSED");
}

// A burst into an application that falls behind: the node is paused while the mailbox is
// full (TCP holds the peer back), its silence is not taken for a dead link, and every
// message arrives once and in order when the application catches up.
TEST_F(BexNodeTest, BurstIntoAFullMailboxPausesTheNodeAndArrivesWholeInOrder) {
    auto& app = Make<App>();
    Create(app, 90, "Slow", 20);
    std::atomic<bool> gate{false};
    app.Inst(1).hook = [&gate](CRecInstance&, CMessage*) {
        for (int ms = 0; !gate.load() && ms < 30000; ++ms)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    ConnectPeer();
    ASSERT_EQ(BexSetHBParam(node, 1, 2), 1);
    ASSERT_TRUE(peer->Command("silent on"));
    const uint32_t kCount = 5000;
    ASSERT_TRUE(peer->Command("burst 5000 0x005a0001 0x022a0001 0x6001"));
    ASSERT_TRUE(WaitUntil([this] { return BexIsNodePaused(node) == 1; }));
    // Well past the heartbeat's limit of two silent intervals, the paused node stays.
    EXPECT_EQ(TicksUntil([this] { return BexIsValidTcpNode(node) == 0; }, 6), -1);
    gate = true;
    ASSERT_TRUE(WaitUntil([&] { return ReceivedCount() >= kCount; }, zel_test::kDeadlineMs))
        << ReceivedCount();
    std::vector<Received> got = ReceivedCopy();
    ASSERT_EQ(got.size(), kCount);
    for (uint32_t i = 0; i < kCount; ++i) {
        uint32_t seq = 0;
        ASSERT_EQ(got[i].body.size(), 8u);
        std::memcpy(&seq, got[i].body.data() + 4, 4);
        ASSERT_EQ(seq, i);
    }
    EXPECT_EQ(BexIsNodePaused(node), 0);
    EXPECT_EQ(BexIsValidTcpNode(node), 1);
    EXPECT_EQ(app.msgdropped.load(), 0u);
    EXPECT_EQ(BexLogFlush(1000), 1);
    EXPECT_EQ(Output().find("dropped"), std::string::npos);
}

// 100,000 small notices in one burst into a 300-deep mailbox: none is lost at the mailbox.
TEST_F(BexNodeTest, HundredThousandNoticesArriveWholeAndInOrder) {
    auto& app = Make<App>();
    Create(app, 91, "Burst", 300);
    ConnectPeer();
    const uint32_t kCount = 100000;
    ASSERT_TRUE(peer->Command("burst 100000 0x005b0001 0x022a0001 0x6002", 60000));
    ASSERT_TRUE(WaitUntil([&] { return ReceivedCount() >= kCount; }, 60000)) << ReceivedCount();
    std::vector<Received> got = ReceivedCopy();
    ASSERT_EQ(got.size(), kCount);
    for (uint32_t i = 0; i < kCount; ++i) {
        uint32_t seq = 0;
        std::memcpy(&seq, got[i].body.data() + 4, 4);
        ASSERT_EQ(seq, i);
    }
    EXPECT_EQ(app.msgdropped.load(), 0u);
}

// Posts queued faster than they are sent leave together (several frames per send): across two
// nodes and mixed frames (empty, small, large, by alias) each node still gets every message
// once, whole and in posting order.
TEST_F(BexNodeTest, QueuedPostsToTwoNodesArriveWholeAndInOrder) {
    auto& app = Make<zTemplate<CRecInstance, 4, CAppNoData, 20>>();
    Create(app, 77, "Lanes", 4000);
    ASSERT_EQ(app.Inst(3).SetAlias("lane", 4), 0);
    SOCKHANDLE listener = BexCreateTcpNode(Loopback(), 0, 1, nullptr);
    ASSERT_NE(listener, INVALID_SOCKET);
    uint16_t port = 0;
    ASSERT_EQ(SockLocalAddr(listener, nullptr, &port), 1);
    const uint32_t lanes[2] = {BexConnectTcpNode(Loopback(), port, 10, 3, 5000, nullptr, 0),
                               BexConnectTcpNode(Loopback(), port, 10, 3, 5000, nullptr, 0)};
    ASSERT_NE(lanes[0], 0u);
    ASSERT_NE(lanes[1], 0u);
    // Lane k's messages carry event 0x7000 + k; the body holds the sequence number and a
    // pattern of it, except the empty ones.
    const uint32_t kSizes[] = {4, 40, 0, 300, 4096, 5, 0, 65535};
    std::vector<std::string> expected[2];
    std::vector<uint16_t> expectedIns[2];
    std::vector<uint8_t> body(65535);
    uint32_t lane = 0, run = 0;
    for (uint32_t seq = 0; seq < 3000; ++seq) {
        if (run == 0) {
            lane ^= 1;
            run = seq % 5 + 1;  // runs of one to five posts to the same node
        }
        --run;
        const uint32_t size = seq % 50 == 49 ? 65535 : kSizes[seq % 7];
        for (uint32_t i = 0; i < size; ++i) body[i] = static_cast<uint8_t>(seq * 31 + i);
        if (size >= 4) std::memcpy(body.data(), &seq, 4);
        const auto length = static_cast<uint16_t>(size);
        const uint16_t event = static_cast<uint16_t>(0x7000 + lane);
        if (seq % 9 == 0) {
            ASSERT_EQ(BexPostByAlias("lane", 4, 77, event, body.data(), length, lanes[lane],
                                     MAKEIID(2, 1), 0, 2000),
                      0);
            expectedIns[lane].push_back(3);
        } else {
            ASSERT_EQ(BexPost(MAKEIID(77, 1), event, body.data(), length, lanes[lane],
                              MAKEIID(2, 1), 0, 2000),
                      0);
            expectedIns[lane].push_back(1);
        }
        expected[lane].emplace_back(reinterpret_cast<const char*>(body.data()), size);
    }
    ASSERT_TRUE(WaitUntil([] { return ReceivedCount() >= 3000; }, 60000)) << ReceivedCount();
    std::vector<Received> got = ReceivedCopy();
    ASSERT_EQ(got.size(), 3000u);
    for (uint32_t k = 0; k < 2; ++k) {
        std::vector<const Received*> mine;
        for (const Received& r : got)
            if (r.event == 0x7000 + k) mine.push_back(&r);
        ASSERT_EQ(mine.size(), expected[k].size()) << "lane " << k;
        for (size_t i = 0; i < mine.size(); ++i) {
            ASSERT_EQ(mine[i]->body, expected[k][i]) << "lane " << k << " message " << i;
            ASSERT_EQ(mine[i]->ins, expectedIns[k][i]) << "lane " << k << " message " << i;
            ASSERT_EQ(mine[i]->srcnode, mine[0]->srcnode);  // one accepted node per lane
        }
    }
    EXPECT_NE(got.front().srcnode, 0u);
    EXPECT_EQ(app.msgdropped.load(), 0u);
}

TEST_F(BexNodeTest, AnsweringPeerStaysConnected) {
    ConnectPeer();
    ASSERT_EQ(BexSetHBParam(node, 1, 2), 1);
    // The node has shown life since its last echo went (a receive marks it): the next tick
    // sends an echo and counts no miss. A tick sooner, on a starved machine, would count the
    // peer's answer still on its way as missed, and a second one would close the node.
    auto answered = [this] {
        std::lock_guard<std::mutex> g(bexnode::NodePool().lock);
        return bexnode::NodeEntry(node).alive;
    };
    for (int t = 0; t < 8; ++t) {
        // A tick that lands before the node manager re-armed its timer is absorbed; advance again.
        Frame echo;
        const auto end =
            std::chrono::steady_clock::now() + zel_test::ScaledWait(zel_test::kDeadlineMs);
        while (echo.head.empty() && std::chrono::steady_clock::now() < end) {
            ASSERT_TRUE(WaitUntil(answered)) << "the echo before tick " << t << " is unanswered";
            g_tick += 1000;
            echo = NextFrame(300);
        }
        ASSERT_FALSE(echo.head.empty()) << "no echo at tick " << t;
        EXPECT_EQ(echo.Event(), BEX_NETBRAECHO);
        EXPECT_EQ(echo.head.substr(16, 16), "007a0001007a0001");
    }
    EXPECT_EQ(BexIsValidTcpNode(node), 1);
    // With the check off the node neither echoes nor is closed.
    BexDisableNodeCheck(node);
    EXPECT_EQ(BexIsNodeCheckEnable(node), 0);
    ASSERT_TRUE(peer->Command("silent on"));
    g_tick += 5000;
    EXPECT_TRUE(NextFrame(300).head.empty());
    EXPECT_EQ(BexIsValidTcpNode(node), 1);
}

TEST_F(BexNodeTest, FramesNoPeerMaySendAreDropped) {
    auto& app = Make<App>();
    Create(app, 75);
    ConnectPeer();
    ASSERT_TRUE(peer->Command("send 0x004b0001 0 5 1 01020304"));    // a timer expiry
    ASSERT_TRUE(peer->Command("send 0x004b0001 0 6 1 01020304"));    // a raw message header
    ASSERT_TRUE(peer->Command("send 0x004b0001 0 0 256 -"));         // power-on
    ASSERT_TRUE(peer->Command("send 0x004b0001 0 0 262 01000000"));  // disconnect notice
    ASSERT_TRUE(peer->Command("send 0x004b0000 0 0 288 -"));         // quit
    ASSERT_TRUE(peer->Command("send 0x007a0000 0 0 288 -"));         // quit to the node manager
    ASSERT_TRUE(peer->Command("send 0x004b0001 0 0 0x5000 6f6b"));   // an ordinary post
    ASSERT_TRUE(WaitUntil([] { return ReceivedCount() >= 1; }));
    EXPECT_EQ(BexLogFlush(1000), 1);
    std::vector<Received> got = ReceivedCopy();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].event, 0x5000);
    EXPECT_TRUE(BexAppExists(75));
    EXPECT_TRUE(BexAppExists(BEX_NODEMAN_APPID));
    EXPECT_EQ(BexIsValidTcpNode(node), 1);
}

TEST_F(BexNodeTest, RawPayloadForNobodyIsSkippedWithoutStoringIt) {
    auto& app = Make<App>();
    Create(app, 77);
    ConnectPeer();
    const uint32_t big = 100000;
    CBexStack* cls = BexMemClassFor(static_cast<uint32_t>(sizeof(CMessage)) + big);
    uint32_t total = cls->TotalCount();
    ASSERT_TRUE(peer->Command("rawfill 100000"));
    ASSERT_TRUE(peer->Command("send 0x004d0001 0 0 0x5001 -"));
    ASSERT_TRUE(WaitUntil([] { return ReceivedCount() == 1; }));
    EXPECT_EQ(ReceivedCopy()[0].event, 0x5001);
    EXPECT_EQ(cls->TotalCount(), total);
}

TEST_F(BexNodeTest, RawLengthAboveTheCapClosesTheNode) {
    auto& app = Make<App>();
    Create(app, 78);
    app.SetAppCallBack(rawcb::Callback, 1);
    ConnectPeer();
    ASSERT_EQ(BexSetNodeAppId(node, 78), 1);
    ASSERT_EQ(BexNodeDiscCBReg(node, 78, 1), BEX_OK);
    ASSERT_TRUE(peer->Command("rawhead 0xfffffff0"));
    ASSERT_TRUE(WaitUntil([] { return ReceivedCount() == 1; }));
    EXPECT_EQ(ReceivedCopy()[0].event, BEX_DISCONNECT);
    // The notice is posted before the node closes.
    EXPECT_TRUE(WaitUntil([this] { return BexIsValidTcpNode(node) == 0; }));
    EXPECT_EQ(rawcb::Count(), 0u);
}

TEST_F(BexNodeTest, InitTwiceFailsAndQuitStopsPosting) {
    ClearOutput();
    EXPECT_EQ(BexInit(0, 0, nullptr, 512, 1024), 0);
    EXPECT_EQ(BexLogFlush(1000), 1);
    EXPECT_NE(Output().find("Bex: Bex had been initiated before.\n"), std::string::npos);
    EXPECT_EQ(IsBexInitd(), 1);
    EXPECT_TRUE(BexAppExists(BEX_NODEMAN_APPID));
    EXPECT_STREQ(BexEventDesc(BEX_DISCONNECT), "BEX_DISCONNECT");
    auto& app = Make<App>();
    Create(app, 79);
    BexQuit();
    EXPECT_EQ(IsBexInitd(), 0);
    EXPECT_FALSE(BexAppExists(79));
    EXPECT_FALSE(BexAppExists(BEX_NODEMAN_APPID));
    EXPECT_EQ(BexPost(MAKEIID(79, 1), 1, nullptr, 0, 0, 0, 0, 2000), 1);
}

// The wake-up pair needs no port: a local user who holds every loopback port the platform
// once searched cannot stop it from starting, and posts still wake the post daemon.
TEST(BexInitWakePair, TakenLoopbackPortsDoNotStopTheStart) {
    BexSetTaskPinning(0);
    std::vector<int> squatted;
    for (uint16_t port = 20010; port <= 20399; ++port) {
        int s = socket(AF_INET, SOCK_STREAM, 0);
        ASSERT_GE(s, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = Loopback();
        if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0 && listen(s, 1) == 0)
            squatted.push_back(s);
        else
            close(s);
    }
    EXPECT_GT(squatted.size(), 300u);
    ASSERT_EQ(BexInit(0, 0, nullptr, 16, 1024), 1);
    // A listening node added now is watched at once: the daemon was woken through the pair.
    SOCKHANDLE listener = BexCreateTcpNode(Loopback(), 0, 1, nullptr);
    ASSERT_NE(listener, INVALID_SOCKET);
    sockaddr_in a{};
    socklen_t len = sizeof(a);
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len), 0);
    int c = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_EQ(connect(c, reinterpret_cast<sockaddr*>(&a), sizeof(a)), 0);
    EXPECT_TRUE(WaitUntil([] {
        for (uint32_t id = 1; id <= 16; ++id)
            if (BexIsValidTcpNode(id)) return true;
        return false;
    }));
    close(c);
    BexQuit();
    for (int s : squatted) close(s);
}

TEST(BexInitArgs, BadLimitsAndNamesStartNothing) {
    BexSetTaskPinning(0);
    EXPECT_EQ(BexInit(0, 0, nullptr, 0, 1024), 0);
    EXPECT_EQ(BexInit(0, 0, nullptr, 10241, 1024), 0);
    EXPECT_EQ(BexInit(0, 0, nullptr, 16, 0), 0);
    EXPECT_EQ(BexInit(0, 0, nullptr, 16, 10241), 0);
    EXPECT_EQ(IsBexInitd(), 0);
    EXPECT_EQ(BexInit(0, 0, std::string(64, 'm').c_str(), 16, 16), 0);
    EXPECT_EQ(IsBexInitd(), 0);
    ASSERT_EQ(BexInit(0, 0, std::string(63, 'm').c_str(), 16, 16), 1);
    EXPECT_EQ(std::string(BexModuleName()).size(), 63u);
    BexQuit();
}

TEST(BexTelAuthorTest, NamesOf20CharactersAreRefused) {
    BexTelAuthor("u234567890123456789", "pw");
    EXPECT_TRUE(BexTelCheckAuthor("u234567890123456789", "pw"));
    BexTelAuthor("u2345678901234567890", "other");
    EXPECT_TRUE(BexTelCheckAuthor("u234567890123456789", "pw"));
    BexTelAuthor("x", "p2345678901234567890");
    EXPECT_TRUE(BexTelCheckAuthor("u234567890123456789", "pw"));
}

// ---- log -----------------------------------------------------------------------------------

class BexLogTest : public BexNodeTest {
protected:
    void SetUp() override {
        m_old = std::filesystem::current_path();
        std::string tmpl = (std::filesystem::temp_directory_path() / "bexlogXXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        m_dir = tmpl;
        std::filesystem::current_path(m_dir);
        BexNodeTest::SetUp();
    }
    void TearDown() override {
        BexNodeTest::TearDown();
        std::filesystem::current_path(m_old);
        std::filesystem::remove_all(m_dir);
    }
    static std::string FirstLine(const std::string& path) {
        std::ifstream in(path);
        std::string line;
        std::getline(in, line);
        return line;
    }
    std::filesystem::path m_old, m_dir;
};

TEST_F(BexLogTest, RotationKeepsThreeNumberedFiles) {
    EXPECT_EQ(BexOpenLogFile("nodir/x/rot.log", 1, 3), 0);  // cannot be opened: no file
    ASSERT_EQ(BexOpenLogFile("rot.log", 1, 3), 1);
    EXPECT_EQ(BexOpenLogFile("other.log", 1, 3), 0);
    EXPECT_EQ(FirstLine("log/rot.log"), "0");
    const std::string line(300, 'x');
    auto rotations = [&](uint32_t target) {
        for (int i = 0; i < 200 && BexLogFileNo() != target; ++i) {
            BexPrintf(0, 1, "%s\n", line.c_str());
            EXPECT_EQ(BexLogFlush(2000), 1);
        }
        return BexLogFileNo();
    };
    ASSERT_EQ(rotations(1), 1u);
    EXPECT_TRUE(std::filesystem::exists("log/0rot.log"));
    EXPECT_EQ(FirstLine("log/0rot.log"), "0");
    EXPECT_EQ(FirstLine("log/rot.log"), "1");
    ASSERT_EQ(rotations(2), 2u);
    ASSERT_EQ(rotations(0), 0u);
    EXPECT_EQ(FirstLine("log/2rot.log"), "2");
    // The fourth rotation replaces the file saved under 0.
    ASSERT_EQ(rotations(1), 1u);
    EXPECT_EQ(FirstLine("log/0rot.log"), "0");
    EXPECT_EQ(FirstLine("log/rot.log"), "1");
    EXPECT_FALSE(std::filesystem::exists("log/3rot.log"));
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator("log")) (void)e, ++files;
    EXPECT_EQ(files, 4);
    EXPECT_EQ(BexCloseLogFile(), 1);
    EXPECT_EQ(BexCloseLogFile(), 0);
}

TEST_F(BexLogTest, AFileRollsOverAtTheCapWhateverSizeIsAskedFor) {
    static_assert(kBexLogFileCapKB == 5120);
    ASSERT_EQ(BexOpenLogFile("cap.log", 100000, 2), 1);
    EXPECT_EQ(BexLogMaxFileSize(), 5120u * 1024u);
    EXPECT_EQ(BexCloseLogFile(), 1);
    // With a cap of 2 KiB the file asked to hold 100 KiB rolls over at 2 KiB.
    BexSetLogFileCapKBForTest(2);
    ASSERT_EQ(BexOpenLogFile("cap.log", 100, 2), 1);
    EXPECT_EQ(BexLogMaxFileSize(), 2048u);
    const std::string line(300, 'x');
    int lines = 0;
    while (BexLogFileNo() == 0 && lines < 100) {
        BexPrintf(0, 1, "%s\n", line.c_str());
        EXPECT_EQ(BexLogFlush(2000), 1);
        ++lines;
    }
    BexSetLogFileCapKBForTest(0);
    EXPECT_EQ(BexLogFileNo(), 1u);
    // Each line takes its 301 bytes and a time prefix: the seventh passes 2,048 bytes.
    EXPECT_LE(lines, 7);
    EXPECT_GE(lines, 6);
    EXPECT_EQ(BexCloseLogFile(), 1);
}

TEST_F(BexLogTest, LogFilesAreTheOwnersOnlyAndNoLinkIsFollowed) {
    namespace fs = std::filesystem;
    // A file placed where the log goes, as a link to a file of someone else's choosing.
    {
        std::ofstream target("target.txt");
        target << "untouched";
    }
    fs::create_directory("log");
    fs::permissions("log", fs::perms::all);
    fs::create_symlink(fs::absolute("target.txt"), "log/link.log");
    EXPECT_EQ(BexOpenLogFile("link.log", 100, 1), 0);
    EXPECT_EQ(FirstLine("target.txt"), "untouched");
    // The folder is narrowed to its owner; a file others could read is narrowed too.
    {
        std::ofstream old("log/own.log");
        old << "0\n";
    }
    fs::permissions("log/own.log", fs::perms::all);
    ASSERT_EQ(BexOpenLogFile("own.log", 100, 1), 1);
    EXPECT_EQ(fs::status("log").permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(fs::status("log/own.log").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(BexCloseLogFile(), 1);
    // A log folder that is itself a link is not used.
    fs::rename("log", "elsewhere");
    fs::create_directory_symlink(fs::absolute("elsewhere"), "log");
    EXPECT_EQ(BexOpenLogFile("own.log", 100, 1), 0);
}

TEST_F(BexLogTest, LevelsDecideTheDestinations) {
    ASSERT_EQ(BexOpenLogFile("lv.log", 10000, 1), 1);
    ClearOutput();
    BexLog(21, "hidden line\n");
    BexLog(20, "shown line\n");
    EXPECT_EQ(BexLogFlush(2000), 1);
    BexStopScrnLog();
    BexLog(1, "log while paused\n");
    BexPrintf(1, 0, "print while paused\n");
    EXPECT_EQ(BexLogFlush(2000), 1);
    BexResumeScrnLog();
    EXPECT_EQ(BexLogFlush(2000), 1);
    std::string screen = Output();
    EXPECT_EQ(screen.find("hidden line"), std::string::npos);
    EXPECT_NE(screen.find("shown line"), std::string::npos);
    EXPECT_EQ(screen.find("log while paused"), std::string::npos);
    EXPECT_NE(screen.find("print while paused"), std::string::npos);
    std::ifstream in("log/lv.log");
    std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(file.find("hidden line"), std::string::npos);
    EXPECT_NE(file.find("] shown line\n"), std::string::npos);
    EXPECT_NE(file.find("log while paused"), std::string::npos);
}

// A line whose text comes out empty (a trace with an empty detail) prints as nothing: no
// failure notice, and the lines after it still reach the screen and the file.
TEST_F(BexLogTest, AnEmptyLineIsNoFailureAndTheLogGoesOn) {
    ASSERT_EQ(BexOpenLogFile("empty.log", 10000, 1), 1);
    const std::string empty;
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"BexTrcPrintf", [&] { BexTrcPrintf(1, 1, "%s", empty.c_str()); }},
        {"BexDumpPrintf", [&] { BexDumpPrintf(1, 1, "%s", empty.c_str()); }},
        {"BexPrintf", [&] { BexPrintf(1, 1, "%s", empty.c_str()); }},
        {"BexLog", [&] { BexLog(1, "%s", empty.c_str()); }},
        {"BexMsgTrace", [&] { BexMsgTrace(1, 1, empty.c_str(), 0); }},
        {"TeleCmdEcho", [&] { TeleCmdEcho(empty.c_str(), 0); }},
    };
    ASSERT_EQ(BexLogFlush(2000), 1);  // the start's own lines
    int n = 0;
    for (const auto& [name, write] : cases) {
        SCOPED_TRACE(name);
        ClearOutput();
        write();
        const std::string after = "after " + std::to_string(++n) + "\n";
        BexLog(1, "%s", after.c_str());
        EXPECT_EQ(BexLogFlush(2000), 1);
        EXPECT_EQ(Output(), after);
        std::ifstream in("log/empty.log");
        std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(file.find("] " + after), std::string::npos);
        EXPECT_EQ(file.find("failed"), std::string::npos);
    }
    EXPECT_EQ(BexCloseLogFile(), 1);
}

// A flush waits for the lines queued before it, not for a queue that other threads keep
// filling: it ends while the log floods, and the line it waited for has been written.
TEST_F(BexLogTest, AFlushEndsWhileAnotherThreadKeepsLogging) {
    std::atomic<bool> stop{false};
    std::thread flood([&stop] {
        for (int i = 0; !stop.load(); ++i) BexPrintf(1, 0, "flood line %d\n", i);
    });
    const bool flooding =
        WaitUntil([] { return Output().find("flood line") != std::string::npos; });
    // Written as the shell's own output, which waits for room rather than being dropped.
    const char kAwaited[] = "the awaited line\n";
    TeleCmdEcho(kAwaited, sizeof kAwaited - 1);
    const int flushed = BexLogFlush(5000);
    const bool written = Output().find("the awaited line") != std::string::npos;
    stop = true;
    flood.join();
    EXPECT_TRUE(flooding);
    EXPECT_EQ(flushed, 1);
    EXPECT_TRUE(written);
}

}  // namespace

// ---- two processes running the platform ----------------------------------------------------

namespace {

class BexTwoProcessTest : public BexNodeTest {
protected:
    void ConnectEcho() {
        peer = std::make_unique<PeerProcess>(std::vector<std::string>{BEX_ECHO_PEER});
        std::string portLine = peer->ReadUntil("PORT ", zel_test::kDeadlineMs);
        ASSERT_FALSE(portLine.empty());
        node = BexConnectTcpNode(Loopback(), static_cast<uint16_t>(std::stoi(portLine.substr(5))),
                                 10, 3, 5000, nullptr, 0);
        ASSERT_NE(node, 0u);
    }
};

TEST_F(BexTwoProcessTest, PostsComeBackInOrder) {
    auto& app = Make<App>();
    Create(app, 81, "Sink", 1000);  // room for every echo: a full queue drops
    ConnectEcho();
    for (int i = 0; i < 200; ++i) {
        std::string body = "m" + std::to_string(i);
        ASSERT_EQ(BexPost(MAKEIID(90, 1), 0x6000, body.data(), static_cast<uint16_t>(body.size()),
                          node, MAKEIID(81, 1), 0, 2000),
                  0);
    }
    ASSERT_TRUE(WaitUntil([] { return ReceivedCount() == 200; }, zel_test::kDeadlineMs))
        << ReceivedCount() << " received, " << app.msgdropped.load() << " dropped, node "
        << BexIsValidTcpNode(node);
    std::vector<Received> got = ReceivedCopy();
    for (int i = 0; i < 200; ++i) {
        ASSERT_EQ(got[i].body, "m" + std::to_string(i)) << i;
        EXPECT_EQ(got[i].srcnode, node);
        EXPECT_EQ(got[i].srcid, MAKEIID(90, 1));
    }
    // A large body crosses intact.
    std::string big(65535, 'z');
    big[0] = 'a';
    big[65534] = 'b';
    ASSERT_EQ(BexPost(MAKEIID(90, 2), 0x6001, big.data(), 65535, node, MAKEIID(81, 2), 0, 2000), 0);
    ASSERT_TRUE(WaitUntil([] { return ReceivedCount() == 201; }));
    EXPECT_EQ(ReceivedCopy().back().body, big);
}

TEST_F(BexTwoProcessTest, SynchronousRequestsAcrossProcesses) {
    ConnectEcho();
    char buf[64];
    uint16_t len = 0;
    EXPECT_EQ(BexSend(MAKEIID(90, 1), 0x6002, "abc", 3, node, 0, 0, buf, sizeof(buf), &len, 5000),
              BEX_OK);
    EXPECT_EQ(std::string(buf, len), "cba");
    EXPECT_EQ(BexSend(MAKEIID(90, 1), 0x6002, "0123456789", 10, node, 0, 0, buf, 4, &len, 5000),
              BEX_REPLY_TOO_LONG);
    EXPECT_EQ(len, 10);
    // An instance's send: the type-2 reply comes back from the application and node it went to.
    std::atomic<int> code{-1};
    std::string reply;
    auto& app = Make<App>();
    app.Inst(1).hook = [&](CRecInstance& self, CMessage* m) {
        if (m->event != 1) return;
        char b[16];
        uint16_t l = 0;
        int c = self.send(MAKEIID(90, 2), 0x6003, "xyz", 3, node, b, sizeof(b), &l, 3000);
        reply.assign(b, c == 0 ? l : 0);
        code = c;
    };
    Create(app, 82);
    ASSERT_EQ(BexPost(MAKEIID(82, 1), 1, nullptr, 0, 0, 0, 0, 2000), 0);
    ASSERT_TRUE(WaitUntil([&] { return code.load() != -1; }));
    EXPECT_EQ(code.load(), BEX_OK);
    EXPECT_EQ(reply, "zyx");
}

}  // namespace

// ---- the reader against malformed streams ----------------------------------------------------

namespace {

class BexReaderFuzzTest : public BexNodeTest {};

// Streams of random bytes and of headers with random fields, cut at random points, must
// neither crash the reader nor leave the platform unable to take the next good frame.
TEST_F(BexReaderFuzzTest, MalformedStreamsLeaveThePlatformWorking) {
    auto& app = Make<App>();
    Create(app, 83, "Fuzz", 1000);
    SOCKHANDLE listener = BexCreateTcpNode(Loopback(), 0, 1, nullptr);
    ASSERT_NE(listener, INVALID_SOCKET);
    sockaddr_in a{};
    socklen_t len = sizeof(a);
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len), 0);
    uint32_t seed = 12345;
    auto rnd = [&] {
        seed = seed * 1103515245 + 12345;
        return (seed >> 8) & 0xFFFFFF;
    };
    for (int round = 0; round < 40; ++round) {
        int c = socket(AF_INET, SOCK_STREAM, 0);
        ASSERT_EQ(connect(c, reinterpret_cast<sockaddr*>(&a), sizeof(a)), 0);
        std::string stream;
        int pieces = 1 + static_cast<int>(rnd() % 6);
        for (int p = 0; p < pieces; ++p) {
            switch (rnd() % 4) {
                case 0:  // random bytes
                    for (uint32_t i = rnd() % 200; i > 0; --i) stream += static_cast<char>(rnd());
                    break;
                case 1: {  // a header with random fields aimed at the fuzz application
                    uint8_t h[39];
                    for (uint8_t& b : h) b = static_cast<uint8_t>(rnd());
                    h[8] = 0, h[9] = 83;
                    stream.append(reinterpret_cast<char*>(h), 39);
                    for (uint32_t i = rnd() % 300; i > 0; --i) stream += static_cast<char>(rnd());
                    break;
                }
                case 2: {  // a raw prefix with a random length, no raw application
                    stream += "vuskorn";
                    uint32_t l = rnd() % 5000;
                    uint8_t lb[4] = {static_cast<uint8_t>(l >> 24), static_cast<uint8_t>(l >> 16),
                                     static_cast<uint8_t>(l >> 8), static_cast<uint8_t>(l)};
                    stream.append(reinterpret_cast<char*>(lb), 4);
                    for (uint32_t i = rnd() % 3000; i > 0; --i) stream += static_cast<char>(rnd());
                    break;
                }
                default:  // a partial prefix
                    stream += std::string("vuskorn").substr(0, rnd() % 7);
                    break;
            }
        }
        (void)!send(c, stream.data(), stream.size(), MSG_NOSIGNAL);
        close(c);
    }
    // The platform still takes a well-formed frame on a new connection.
    size_t before = ReceivedCount();
    int c = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_EQ(connect(c, reinterpret_cast<sockaddr*>(&a), sizeof(a)), 0);
    const uint8_t good[41] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 83, 0, 3, 0, 0, 0, 0, 0, 0, 0x77, 0x77, 0,
                              2, 0, 0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0, 0, 0, 0, 0, 'o',  'k'};
    ASSERT_EQ(send(c, good, sizeof(good), MSG_NOSIGNAL), static_cast<ssize_t>(sizeof(good)));
    ASSERT_TRUE(WaitUntil(
        [&] {
            for (const Received& r : ReceivedCopy())
                if (r.event == 0x7777 && r.ins == 3 && r.body == "ok") return true;
            return false;
        },
        zel_test::kDeadlineMs))
        << ReceivedCount() - before;
    close(c);
    EXPECT_TRUE(BexAppExists(83));
}

}  // namespace
