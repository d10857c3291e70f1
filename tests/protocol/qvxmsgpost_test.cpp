#include <gtest/gtest.h>

#include <memory>

#include "protocol/qvxmsg.h"
#include "protocol/qvxmsgcatalogue.h"
#include "tests/platform/bex_test_util.h"

namespace {

using namespace bextest;
using RecApp = zTemplate<CRecInstance, 1>;

class QvxMsgPostTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        ASSERT_EQ(QvxMsgInit(), 1);
    }
};

// Within the process a record goes out raw, and the receiver's Decode gives it back whole.
TEST_F(QvxMsgPostTest, PostToAnApplicationOfThisProcessAndDecodeIt) {
    auto& app = Make<RecApp>();
    Create(app, 60, "QvxRecv");
    auto msg = std::make_unique<CQvxMsg>();
    msg->Clear();
    msg->m_wEvent = 42456;  // ev_ZvSetSysTime_Cmd: TWQTime
    const uint8_t time[8] = {0xEA, 0x07, 12, 14, 5, 30, 59, 0};
    msg->SetBody(time, sizeof time);
    msg->m_abyCodec[0] = emQvxMsgCodecXml;  // Post decides the form
    msg->SetSrcInst(1);
    msg->SetDstInst(2);
    ASSERT_EQ(msg->Post(MAKEIID(60, 1), 0, MAKEIID(540, 0), 0), 0);
    ASSERT_TRUE(WaitUntil([] { return ReceivedCount() == 1; }));

    const Received r = ReceivedCopy()[0];
    EXPECT_EQ(r.event, 42456);
    ASSERT_EQ(r.body.size(), 12u);
    EXPECT_EQ(r.body.substr(0, 4), std::string("\x00\x01\x02\x00", 4));
    auto back = std::make_unique<CQvxMsg>();
    back->Clear();
    ASSERT_EQ(back->Decode(r.event, reinterpret_cast<const uint8_t*>(r.body.data()),
                           static_cast<uint32_t>(r.body.size())),
              1);
    EXPECT_EQ(back->m_wBodyLen, 8);
    EXPECT_EQ(std::memcmp(back->m_abyBody, time, 8), 0);
}

TEST_F(QvxMsgPostTest, PostReportsItsFailures) {
    auto msg = std::make_unique<CQvxMsg>();
    msg->Clear();
    EXPECT_EQ(msg->Post(MAKEIID(61, 1), 0, 0, 0), -10);
    msg->m_wEvent = 40402;  // no event there
    EXPECT_EQ(msg->Post(MAKEIID(61, 1), 3, 0, 0), -1);
    // A local post to an application that does not exist is the platform's failure.
    msg->m_wEvent = 42974;
    msg->m_wBodyLen = 4;
    EXPECT_EQ(msg->Post(MAKEIID(61, 1), 0, 0, 0), 1);
}

}  // namespace
