// The address-book message driver against the Python wire peer through a loopback node.
#include "protocol/addrmsgdriver.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/protocol/msgdriver_test_util.h"

namespace {

using namespace drvtest;

// Each request has two possible answers, and either of them ends the driver's wait for it.
constexpr uint16_t kRegisterReq = 35002;
constexpr uint16_t kRegisterAck = 35003;
constexpr uint16_t kRegisterNack = 35004;
constexpr uint16_t kGetEntryReq = 35035;
constexpr uint16_t kGetEntryAck = 35036;
constexpr uint16_t kGetEntryNack = 35037;

class AddrMsgDriverTest : public PeerLinkTest {
protected:
    void SetUp() override {
        PeerLinkTest::SetUp();
        // A failed ASSERT leaves only the base SetUp, so without this check the set-up would go on
        // with a broken link.
        if (HasFatalFailure()) return;
        m_driver = std::make_unique<CAddrMsgDriver>();
        m_driver->AddDispatcher(&m_addrbook);
        // The application learns the window before the link is made, so that messages from the
        // peer have a place to go from the start.
        ZelAddrbookAppData().SetDriverWnd(m_driver->GetWnd());
        ASSERT_EQ(g_cZelAddrbookApp.CreateApp("ZelAddrbook", kAddrAppId, 80, 300, 200), 0);
        Connect(ZelAddrbookAppData(), kAddrAppId);
    }
    void TearDown() override {
        // The window is withdrawn first and the driver destroyed last, after the base has taken
        // down the link, so that nothing is delivered to a window that is gone.
        ZelAddrbookAppData().SetDriverWnd(nullptr);
        ZelAddrbookAppData().SetNodeId(0);
        PeerLinkTest::TearDown();
        m_driver.reset();
    }
    // Fills the driver's own message header and points it at the caller's body without copying it.
    // The command then waits up to 1500 ms for one of the two answers.
    uint16_t Request(uint16_t event, uint16_t ack, uint16_t nack, void* body, uint16_t length) {
        CMessage* raw = m_driver->GetRawMsgBuf(true);
        raw->event = event;
        raw->content = static_cast<uint8_t*>(body);
        raw->length = length;
        const uint16_t rsp[] = {ack, nack};
        return m_driver->PostCommand(&m_addrbook, rsp, 2, false, 1500);
    }
    void PeerSendsRaw(uint16_t event) {
        ASSERT_TRUE(m_peer->Command("send " + std::to_string(kAddrIID) + " " +
                                    std::to_string(kTerminalIID) + " 0 " + std::to_string(event) +
                                    " -"));
    }
    std::unique_ptr<CAddrMsgDriver> m_driver;
    // The driver holds this object as its dispatcher; TearDown destroys the driver while the
    // object still exists.
    CRecCtrl m_addrbook{"addrbook", {kRegisterAck, kRegisterNack, kGetEntryAck, kGetEntryNack}};
};

TEST_F(AddrMsgDriverTest, SecondRequestWaitsForTheFirstsNackAndKeepsItsBody) {
    uint32_t reg = 0x01020304;
    ASSERT_EQ(Request(kRegisterReq, kRegisterAck, kRegisterNack, &reg, 4), 0);
    char page[] = "page1";
    EXPECT_EQ(Request(kGetEntryReq, kGetEntryAck, kGetEntryNack, page, 5), ZEL_CMD_QUEUED);
    // The queued request has not been sent yet. Overwriting the caller's buffer shows that the
    // driver took its own copy, as the peer must still receive "page1".
    std::memcpy(page, "XXXXX", 5);

    PeerMsg got = PeerGot(kRegisterReq);
    EXPECT_EQ(got.dstid, ADDR_DRIVER_DST_IID);  // the header named no destination
    EXPECT_EQ(got.srcid, ADDR_DRIVER_SRC_IID);
    // The refusal ends the wait for the first request, which lets the queued one go out.
    PeerSendsRaw(kRegisterNack);
    got = PeerGot(kGetEntryReq);
    EXPECT_EQ(std::string(got.body.begin(), got.body.end()), "page1");
    ASSERT_TRUE(PumpUntil([&] { return m_addrbook.received == 1; }));

    // The second request gets no answer, so its 1500 ms run out. The first must not appear among
    // the timeouts, as its refusal had ended it.
    win32::AdvanceAndPump(m_clock, 1500);
    EXPECT_EQ(m_addrbook.timeouts, std::vector<uint16_t>{kGetEntryReq});
    EXPECT_FALSE(m_driver->IsWaiting());
}

TEST_F(AddrMsgDriverTest, BurstOfPagedRepliesArrivesInOrder) {
    ASSERT_TRUE(m_peer->Command("burst 200 " + std::to_string(kAddrIID) + " " +
                                std::to_string(kTerminalIID) + " " + std::to_string(kGetEntryAck)));
    ASSERT_TRUE(PumpUntil([&] { return m_addrbook.received == 200; }));
    for (uint32_t i = 0; i < 200; ++i) {
        uint32_t seq = 0;
        // The sequence number lies in bytes 4 to 7 of each body.
        std::memcpy(&seq, g_deliveries[i].body.data() + 4, 4);
        ASSERT_EQ(seq, i);
        // Delivery has to happen on the thread that pumps the messages, here the test's own.
        EXPECT_EQ(g_deliveries[i].thread, std::this_thread::get_id());
    }
}

TEST_F(AddrMsgDriverTest, RawHeaderDestinationIsKept) {
    CMessage* raw = m_driver->GetRawMsgBuf(true);
    raw->event = kRegisterReq;
    // A destination set in the header wins over ADDR_DRIVER_DST_IID, which is used when none is
    // named.
    raw->dstid = 0x022A0002;
    EXPECT_EQ(m_driver->PostMsg(false), 0);
    EXPECT_EQ(PeerGot(kRegisterReq).dstid, 0x022A0002u);
    // The living driver can be found both through the accessor and by its window title.
    EXPECT_EQ(GetAddrMsgDriver(), m_driver.get());
    EXPECT_EQ(win32::FindWindow(L"Static", L"AddrMsgDriver"), m_driver->GetWnd());
}

}  // namespace
