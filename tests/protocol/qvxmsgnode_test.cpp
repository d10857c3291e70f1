// CQvxMsg::Post and Decode across a TCP node between two processes: the message goes as XML
// to the platform's echo peer (a second process that posts every message back as it came)
// and is decoded on its return.
#include <arpa/inet.h>
#include <netinet/in.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "protocol/qvxmsg.h"
#include "protocol/qvxmsgcatalogue.h"
#include "tests/platform/bex_test_util.h"
#include "tests/common/peer_process.h"

namespace {

using namespace bextest;
using RecApp = zTemplate<CRecInstance, 1>;

constexpr uint16_t kEchoApp = 90;  // the peer's application
constexpr uint16_t kMyApp = 82;

// The echo peer is built beside this program, in the platform's test folder.
std::string EchoPeerPath() {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    const fs::path peer = self.parent_path().parent_path() / "platform" / "bex_echo_peer";
    return fs::exists(peer, ec) ? peer.string() : std::string();
}

class QvxMsgNodeTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        ASSERT_EQ(QvxMsgInit(), 1);
        const std::string path = EchoPeerPath();
        if (path.empty()) GTEST_SKIP() << "the platform's echo peer is not built";
        ASSERT_EQ(BexInit(0, 0, nullptr, 16, 1024), 1);
        started = true;
        peer = std::make_unique<PeerProcess>(std::vector<std::string>{path});
        const std::string portLine = peer->ReadUntil("PORT ", zel_test::kDeadlineMs);
        ASSERT_FALSE(portLine.empty());
        node = BexConnectTcpNode(htonl(INADDR_LOOPBACK),
                                 static_cast<uint16_t>(std::stoi(portLine.substr(5))), 10, 3, 5000,
                                 nullptr, 0);
        ASSERT_NE(node, 0u);
    }
    void TearDown() override {
        if (started) BexQuit();
        peer.reset();
        PlatformTest::TearDown();
    }

    bool started = false;
    std::unique_ptr<PeerProcess> peer;
    uint32_t node = 0;
};

TEST_F(QvxMsgNodeTest, PostedXmlComesBackAndDecodes) {
    auto& app = Make<RecApp>();
    Create(app, kMyApp, "QvxNode");

    struct TCase {
        uint16_t event;
        std::vector<uint8_t> body;
    };
    std::vector<TCase> cases = {
        {42974, {1, 0, 0, 0}},                                         // ev_CfgDHCPIPInd
        {42456, {0xEA, 0x07, 12, 14, 5, 30, 59, 0}},                   // ev_ZvSetSysTime_Cmd
        {42972, {1, 192, 168, 1, 10, 255, 255, 255, 0, 10, 0, 0, 1}},  // ev_DHCPIpDown
    };
    // ev_ZvList_Nty, a larger record with texts, filled with a pattern that ends each byte
    // run with zeros where its texts need them.
    const TQvxEventEntry* list = QvxMsgGetEvent(42459);
    ASSERT_NE(list, nullptr);
    cases.push_back({42459, std::vector<uint8_t>(QvxMsgGetBodyLength(list->body), 0)});

    auto msg = std::make_unique<CQvxMsg>();
    for (const TCase& c : cases) {
        msg->Clear();
        msg->m_wEvent = c.event;
        msg->SetBody(c.body.data(), static_cast<uint16_t>(c.body.size()));
        msg->SetSrcInst(1);
        msg->SetDstInst(2);
        ASSERT_EQ(msg->Post(MAKEIID(kEchoApp, 1), node, MAKEIID(kMyApp, 1), 0), 0) << c.event;
    }
    ASSERT_TRUE(WaitUntil([&] { return ReceivedCount() == cases.size(); }));

    const std::vector<Received> got = ReceivedCopy();
    auto back = std::make_unique<CQvxMsg>();
    for (size_t i = 0; i < cases.size(); ++i) {
        const Received& r = got[i];
        EXPECT_EQ(r.srcnode, node);
        ASSERT_GE(r.body.size(), 5u);
        EXPECT_EQ(static_cast<uint8_t>(r.body[0]), emQvxMsgCodecXml);
        EXPECT_EQ(r.body.back(), '\0');
        back->Clear();
        ASSERT_EQ(back->Decode(r.event, reinterpret_cast<const uint8_t*>(r.body.data()),
                               static_cast<uint32_t>(r.body.size())),
                  1);
        EXPECT_EQ(back->m_wEvent, cases[i].event);
        EXPECT_EQ(back->GetSrcInst(), 1);
        EXPECT_EQ(back->GetDstInst(), 2);
        ASSERT_EQ(back->m_wBodyLen, cases[i].body.size());
        EXPECT_EQ(std::memcmp(back->m_abyBody, cases[i].body.data(), cases[i].body.size()), 0);
    }
}

}  // namespace
