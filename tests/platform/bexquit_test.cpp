// The platform's shut-down when an application is still busy after the wait it is given.
#include <gtest/gtest.h>

#include <atomic>

#include "bex_test_util.h"
#include "platform/bexinit.h"
#include "platform/bexmem.h"

namespace {

using namespace bextest;
using App1 = zTemplate<CRecInstance, 1>;

constexpr uint32_t kBlock = 200;  // a block of one pool class

class BexQuitTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        ASSERT_EQ(BexInit(0, 0, nullptr, 16, 1024), 1);
    }
    void TearDown() override {
        release = true;
        BexQuit();
        BexSetQuitWait(2000);
        PlatformTest::TearDown();
    }
    std::atomic<bool> busy{false}, release{false}, freed{false};
};

TEST_F(BexQuitTest, ATaskStillBusyKeepsThePoolsItFreesInto) {
    App1& app = Make<App1>();
    app.Inst(1).hook = [this](CRecInstance&, CMessage* m) {
        if (m->event != 1) return;
        void* block = BexAllocMem(kBlock);
        busy = true;
        WaitUntil([this] { return release.load(); }, zel_test::kDeadlineMs);
        (void)BexFreeMem(block);
        freed = true;
    };
    Create(app, 70, "BusyApp");
    ASSERT_EQ(BexPost(MAKEIID(70, 1), 1, nullptr, 0, 0, 0, 0, 2000), 0);
    ASSERT_TRUE(WaitUntil([this] { return busy.load(); }));
    ASSERT_GT(BexMemClassFor(kBlock)->TotalCount(), 0u);

    BexSetQuitWait(20);  // the application does not end within it
    BexQuit();
    // The busy task may still free its block: the pool it came from is still there.
    EXPECT_GT(BexMemClassFor(kBlock)->TotalCount(), 0u);
    release = true;
    ASSERT_TRUE(WaitUntil([this] { return freed.load(); }));
    EXPECT_GT(BexMemClassFor(kBlock)->FreeCount(), 0u);  // back in its pool
    EXPECT_EQ(BexAppWaitQuit(&app, 5000), 1);
}

TEST_F(BexQuitTest, AQuitWhoseTasksAllEndFreesThePools) {
    void* block = BexAllocMem(kBlock);
    ASSERT_NE(block, nullptr);
    (void)BexFreeMem(block);
    ASSERT_GT(BexMemClassFor(kBlock)->TotalCount(), 0u);
    BexQuit();
    EXPECT_EQ(BexMemClassFor(kBlock)->TotalCount(), 0u);
}

}  // namespace
