// The handler applications' queues and wake-ups, with messages posted inside the process.
#include "protocol/zelmsghandler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "protocol/zelmsgdriver.h"
#include "tests/common/proc_status.h"
#include "tests/protocol/msgdriver_test_util.h"

namespace {

using namespace drvtest;

constexpr uint16_t kZelmsghandlerMuteInd = 42419;

bool WaitQueued(size_t n) {
    auto end = std::chrono::steady_clock::now() + zel_test::ScaledWait(zel_test::kDeadlineMs);
    while (ZelLibAppData().GetHandler()->QueuedCount() != n) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

class ZelMsgHandlerTest : public PeerLinkTest {
protected:
    void SetUp() override {
        PeerLinkTest::SetUp();
        if (HasFatalFailure()) return;
        ZelLibAppData().SetDriverWnd(nullptr);
        ASSERT_EQ(g_cZelLibApp.CreateApp("ZelLib1.0", kZelAppId, 80, 300, 200), 0);
    }
    void TearDown() override {
        ZelLibAppData().SetDriverWnd(nullptr);
        PeerLinkTest::TearDown();
        m_driver.reset();
        // A link's closing notice may arrive after the last pump; no test sees another's.
        ClearZelMsgHandlerQueue();
    }
    void Post(uint32_t seq) {
        ASSERT_EQ(BexPost(kZelIID, kZelmsghandlerMuteInd, &seq, 4, 0, kTerminalIID, 0, 2000), 0);
    }
    void MakeDriver() {
        m_driver = std::make_unique<CZelMsgDriver>();
        m_driver->AddDispatcher(&m_ctrl);
    }
    std::unique_ptr<CZelMsgDriver> m_driver;
    CRecCtrl m_ctrl{"ctrl", {kZelmsghandlerMuteInd}};
};

// Messages that arrive while no usable window is published wait in the queue; publishing
// the window wakes the driver, and later arrivals wake it again.
TEST_F(ZelMsgHandlerTest, WindowPublishedLateStillGetsEveryMessage) {
    win32::HWND gone = win32::CreateWindowEx(0, L"Static", L"old", 0, 0, 0, 1, 1, nullptr, nullptr,
                                             nullptr, nullptr);
    win32::DestroyWindow(gone);
    for (win32::HWND unusable : {static_cast<win32::HWND>(nullptr), gone}) {
        g_deliveries.clear();
        m_ctrl.received = 0;
        ZelLibAppData().SetDriverWnd(unusable);
        Post(1);
        Post(2);
        ASSERT_TRUE(WaitQueued(2));
        MakeDriver();
        EXPECT_EQ(m_ctrl.received, 0);
        ZelLibAppData().SetDriverWnd(m_driver->GetWnd());
        ASSERT_TRUE(PumpUntil([&] { return m_ctrl.received == 2; }));
        Post(3);
        ASSERT_TRUE(PumpUntil([&] { return m_ctrl.received == 3; }));
        for (int i = 0; i < 3; ++i) EXPECT_EQ(g_deliveries[i].body[0], i + 1);
        ZelLibAppData().SetDriverWnd(nullptr);
        m_driver.reset();
    }
}

TEST_F(ZelMsgHandlerTest, ClearedQueueIsNotDeliveredAndTheNextArrivalWakes) {
    MakeDriver();
    ZelLibAppData().SetDriverWnd(m_driver->GetWnd());
    Post(1);
    Post(2);
    ASSERT_TRUE(WaitQueued(2));
    ClearZelMsgHandlerQueue();
    win32::PumpUntilIdle();
    EXPECT_EQ(m_ctrl.received, 0);
    Post(3);
    ASSERT_TRUE(PumpUntil([&] { return m_ctrl.received == 1; }));
    EXPECT_EQ(g_deliveries[0].body[0], 3);
}

TEST_F(ZelMsgHandlerTest, QueueFilledWhileTheUiIsBusyCostsOneWakeUp) {
    MakeDriver();
    ZelLibAppData().SetDriverWnd(m_driver->GetWnd());
    const uint32_t before = ZelLibAppData().GetHandler()->WakeCount();
    for (uint32_t i = 0; i < 20; ++i) Post(i);
    ASSERT_TRUE(WaitQueued(20));
    EXPECT_EQ(ZelLibAppData().GetHandler()->WakeCount() - before, 1u);
    ASSERT_TRUE(PumpUntil([&] { return m_ctrl.received == 20; }));
    for (uint32_t i = 0; i < 20; ++i) EXPECT_EQ(g_deliveries[i].body[0], i);
}

// A terminal that sends faster than the UI handles: the queue stops at its bound, the node
// is paused behind it, and once the UI catches up every message arrives once, in order.
TEST_F(ZelMsgHandlerTest, FloodFasterThanTheUiIsHeldBackNotQueuedWithoutBound) {
    MakeDriver();
    ZelLibAppData().SetDriverWnd(m_driver->GetWnd());
    Connect(ZelLibAppData(), kZelAppId);
    const uint32_t kCount = 12000;  // more than the queue, the mailbox and a read together
    ASSERT_TRUE(m_peer->Command("burst 12000 " + std::to_string(kZelIID) + " " +
                                std::to_string(kTerminalIID) + " " +
                                std::to_string(kZelmsghandlerMuteInd)));
    // The UI does not pump: the platform thread fills the queue to its bound and waits.
    ASSERT_TRUE(
        bextest::WaitUntil([&] { return BexIsNodePaused(m_node) == 1; }, zel_test::kDeadlineMs));
    CQvxMsgHandler* handler = ZelLibAppData().GetHandler();
    ASSERT_TRUE(
        bextest::WaitUntil([&] { return handler->QueuedCount() == CQvxMsgHandler::kMaxQueued; },
                           zel_test::kDeadlineMs));
    EXPECT_EQ(handler->QueuedCount(), CQvxMsgHandler::kMaxQueued);
    ASSERT_TRUE(PumpWhileComing([&] { return m_ctrl.received; }, static_cast<int>(kCount)))
        << m_ctrl.received;
    EXPECT_EQ(m_ctrl.received, static_cast<int>(kCount));
    for (uint32_t i = 0; i < kCount; ++i) {
        uint32_t seq = 0;
        ASSERT_EQ(g_deliveries[i].body.size(), 8u);
        std::memcpy(&seq, g_deliveries[i].body.data() + 4, 4);
        ASSERT_EQ(seq, i);
    }
    EXPECT_EQ(BexIsNodePaused(m_node), 0);
    EXPECT_EQ(BexIsValidTcpNode(m_node), 1);
}

// The queue's bound holds in bytes as well: large bodies sent far past it leave the
// console's resident size near the bound, not near what the terminal sent.
TEST_F(ZelMsgHandlerTest, FloodOfLargeBodiesKeepsTheResidentSizeBounded) {
    MakeDriver();
    ZelLibAppData().SetDriverWnd(m_driver->GetWnd());
    Connect(ZelLibAppData(), kZelAppId);
    constexpr uint32_t kCount = 3000;
    constexpr size_t kSize = 60000;  // 180 MB in all, over five times the queue's bound
    const long before = testcommon::ProcStatusKb("VmRSS");
    // The peer's write blocks until the console reads: its acknowledgement comes at the end.
    m_peer->Send("burst " + std::to_string(kCount) + " " + std::to_string(kZelIID) + " " +
                 std::to_string(kTerminalIID) + " " + std::to_string(kZelmsghandlerMuteInd) + " " +
                 std::to_string(kSize));
    CQvxMsgHandler* handler = ZelLibAppData().GetHandler();
    ASSERT_TRUE(
        bextest::WaitUntil([&] { return handler->WaitingForRoom(); }, zel_test::kDeadlineMs));
    ASSERT_TRUE(
        bextest::WaitUntil([&] { return BexIsNodePaused(m_node) == 1; }, zel_test::kDeadlineMs));
    // The queue's 32 MiB, the application's mailbox of 300 and the node's buffers. (The
    // sanitizers keep freed memory and shadows of their own: the resident size says nothing
    // there, the back-pressure below still does.)
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    const long held = testcommon::ProcStatusKb("VmRSS") - before;
    EXPECT_LT(held, 96 * 1024) << held << " KiB held";
#else
    (void)before;
#endif
    uint32_t next = 0;
    bool whole = true;
    m_ctrl.onMsg = [&](CMessage* m) {
        uint32_t seq = 0;
        if (m->length == kSize) std::memcpy(&seq, m->content + 4, 4);
        whole = whole && m->length == kSize && seq == next;
        ++next;
        g_deliveries.clear();  // the bodies are checked here, not kept
    };
    ASSERT_TRUE(PumpWhileComing([&] { return m_ctrl.received; }, static_cast<int>(kCount)))
        << m_ctrl.received;
    EXPECT_EQ(m_ctrl.received, static_cast<int>(kCount));
    EXPECT_EQ(m_peer->ReadUntil("OK burst"), "OK burst");
    EXPECT_TRUE(whole);
    EXPECT_EQ(BexIsValidTcpNode(m_node), 1);
}

// Shutting down while the platform thread waits for room ends the application: the wait
// gives way to the shut-down instead of holding the task.
TEST_F(ZelMsgHandlerTest, ShutDownWhileTheQueueIsFullEndsTheApplication) {
    MakeDriver();
    ZelLibAppData().SetDriverWnd(m_driver->GetWnd());
    Connect(ZelLibAppData(), kZelAppId);
    ASSERT_TRUE(m_peer->Command("burst 12000 " + std::to_string(kZelIID) + " " +
                                std::to_string(kTerminalIID) + " " +
                                std::to_string(kZelmsghandlerMuteInd)));
    ASSERT_TRUE(
        bextest::WaitUntil([&] { return BexIsNodePaused(m_node) == 1; }, zel_test::kDeadlineMs));
    CQvxMsgHandler* handler = ZelLibAppData().GetHandler();
    ASSERT_TRUE(
        bextest::WaitUntil([&] { return handler->WaitingForRoom(); }, zel_test::kDeadlineMs));
    BexQuit();
    EXPECT_TRUE(
        bextest::WaitUntil([&] { return !handler->WaitingForRoom(); }, zel_test::kDeadlineMs));
    EXPECT_EQ(IsBexInitd(), 0);
    EXPECT_FALSE(BexAppExists(kZelAppId));
    ASSERT_EQ(BexLogFlush(1000), 1);
    EXPECT_EQ(bextest::Output().find("exit failed"), std::string::npos) << bextest::Output();
}

// A handler that pumps messages (a modal loop) gets the rest of its batch and later arrivals
// delivered inside, still in arrival order.
TEST_F(ZelMsgHandlerTest, HandlerThatPumpsKeepsArrivalOrder) {
    MakeDriver();
    Post(1);
    Post(2);
    ASSERT_TRUE(WaitQueued(2));  // one batch: the window is published afterwards
    bool inside = false;
    std::vector<int> seenInside;
    m_ctrl.onMsg = [&](CMessage* m) {
        if (m->content[0] == 1) {
            Post(3);
            ASSERT_TRUE(WaitQueued(1));
            inside = true;
            win32::PumpUntilIdle();
            inside = false;
        } else if (inside) {
            seenInside.push_back(m->content[0]);
        }
    };
    ZelLibAppData().SetDriverWnd(m_driver->GetWnd());
    ASSERT_TRUE(PumpUntil([&] { return m_ctrl.received == 3; }));
    EXPECT_EQ(seenInside, (std::vector<int>{2, 3}));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(g_deliveries[i].body[0], i + 1);
}

class CHookDriver : public CZelMsgDriver {
public:
    void OnUserMsg() override { ++hooks; }
    void OnUserMsgParam(win32::WPARAM wParam) override { param = wParam; }
    int hooks = 0;
    win32::WPARAM param = 0;
};

TEST(ZelMsgDriverWindow, HiddenStaticWindowWithItsHooks) {
    CHookDriver driver;
    ASSERT_NE(driver.GetWnd(), nullptr);
    EXPECT_EQ(win32::FindWindow(L"Static", L"ZelMsgDriver"), driver.GetWnd());
    EXPECT_FALSE(win32::IsWindowEnabled(driver.GetWnd()));
    EXPECT_EQ(GetZelMsgDriver(), &driver);
    win32::SendMessage(driver.GetWnd(), UM_ZEL_HOOK, 0, 0);
    win32::SendMessage(driver.GetWnd(), UM_ZEL_HOOKPARAM, 99, 0);
    EXPECT_EQ(driver.hooks, 1);
    EXPECT_EQ(driver.param, 99u);
    // Unknown messages reach the class's procedure: the window keeps its text.
    EXPECT_EQ(win32::GetWindowTextString(driver.GetWnd()), L"ZelMsgDriver");
    EXPECT_EQ(driver.GetDstIID(), kTerminalIID);
}

TEST(ZelMsgDriverWindow, DestroyedDriverWithdrawsItsWindow) {
    win32::HWND hwnd = nullptr;
    {
        CZelMsgDriver driver;
        hwnd = driver.GetWnd();
    }
    EXPECT_FALSE(win32::IsWindow(hwnd));
    EXPECT_EQ(GetZelMsgDriver(), nullptr);
}

}  // namespace
