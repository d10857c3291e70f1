/*
 * Exercises the block pools behind BexAllocMem and BexFreeMem: a request is served from a size
 * class, the block carries a tag that tells its pool, and freeing makes it available for reuse.
 * Timer blocks have pools of their own: they are taken with GetStack and given back with
 * ReturnStack, and the general free refuses them. These pools outlive a test, so counts are
 * compared with values read beforehand; the local pool in the last test starts from zero.
 */
#include <gtest/gtest.h>

#include "bex_test_util.h"
#include "platform/bexmem.h"

namespace {

using bextest::Output;

struct ClassCase {
    uint32_t length;
    uint32_t payload;
    uint32_t tag;
};

TEST(BexMem, RequestTakesSmallestClassThatFits) {
    // Sizes on both sides of a class limit: 64 still fits the 64-byte class, 65 moves up to 128. A
    // length of zero is served too, from the smallest class.
    const ClassCase cases[] = {
        {0, 64, 0x1FFD1FFD},
        {1, 64, 0x1FFD1FFD},
        {64, 64, 0x1FFD1FFD},
        {65, 128, 0x2FFD2FFD},
        {131072, 131072, 0xCFFDCFFD},
        {131073, 262144, 0xDFFDDFFD},
        {6000000, 8388608, 0x3DDF3DDF},
        {33554432, 33554432, 0x5DDF5DDF},
    };
    for (const ClassCase& c : cases) {
        SCOPED_TRACE(c.length);
        CBexStack* cls = BexMemClassFor(c.length);
        ASSERT_NE(cls, nullptr);
        EXPECT_EQ(cls->PayloadSize(), c.payload);
        void* p = BexAllocMem(c.length);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(BexMemTagOf(p), c.tag);
        BexFreeMem(p);
    }
    EXPECT_EQ(BexAllocMem(33554433), nullptr);
}

TEST(BexMem, TimerClassesAreSizedFromTheirRecords) {
    void* t = BexTimerStack().GetStack();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(BexMemTagOf(t), BEX_TAG_TIMER);
    EXPECT_GE(BexTimerStack().PayloadSize(), 64u);  // the timer block on 64-bit, not 50 bytes
    BexTimerStack().ReturnStack(t);
    void* i = BexTimerInfoStack().GetStack();
    EXPECT_EQ(BexMemTagOf(i), BEX_TAG_TIMERINFO);
    EXPECT_GE(BexTimerInfoStack().PayloadSize(), 24u);
    BexTimerInfoStack().ReturnStack(i);
}

TEST(BexMem, DoubleFreeDoesNotPushTheBlockTwice) {
    CBexStack& cls = *BexMemClassFor(500);
    void* p = BexAllocMem(500);
    // Read while p is out, so the first free must add exactly one and the second nothing.
    uint32_t freeBefore = cls.FreeCount();
    BexFreeMem(p);
    EXPECT_EQ(cls.FreeCount(), freeBefore + 1);
    BexFreeMem(p);
    EXPECT_EQ(cls.FreeCount(), freeBefore + 1);
    // Two allocations must not both get the same block.
    void* a = BexAllocMem(500);
    void* b = BexAllocMem(500);
    EXPECT_NE(a, b);
    BexFreeMem(a);
    BexFreeMem(b);
}

TEST(BexMem, FreeingATimerBlockThroughTheGeneralFreeIsReportedAndIgnored) {
    bextest::ClearOutput();
    BexSetScreenSink(bextest::CaptureSink);
    void* t = BexTimerStack().GetStack();
    uint32_t freeBefore = BexTimerStack().FreeCount();
    uint32_t frees = BexMemFreeCount();
    BexFreeMem(t);
    EXPECT_EQ(BexTimerStack().FreeCount(), freeBefore);
    EXPECT_EQ(BexMemFreeCount(), frees);
    EXPECT_NE(Output().find("MemError : BexFreeMem Find no stack !"), std::string::npos);
    BexTimerStack().ReturnStack(t);
    BexSetScreenSink(nullptr);
}

TEST(BexMem, FreedBlockServesTheNextRequestOfItsClass) {
    CBexStack& cls = *BexMemClassFor(100);
    uint32_t total = cls.TotalCount();
    for (int i = 0; i < 1000; ++i) {
        void* p = BexAllocMem(100);
        ASSERT_NE(p, nullptr);
        BexFreeMem(p);
    }
    // An empty class may create one block for the first request; the other 999 must reuse it.
    EXPECT_LE(cls.TotalCount(), total + 1);
}

TEST(BexMem, NewBlockIsZeroFilled) {
    CBexStack pool(256, 0x12345678);
    auto* p = static_cast<uint8_t*>(pool.GetStack());
    for (int i = 0; i < 256; ++i) ASSERT_EQ(p[i], 0);
    EXPECT_EQ(pool.TotalCount(), 1u);
    pool.ReturnStack(p);
    EXPECT_EQ(pool.FreeCount(), 1u);
    // Three new free blocks join the one just returned, so both counts reach 1 + 3 = 4.
    EXPECT_EQ(pool.CreateStack(3), 1);
    EXPECT_EQ(pool.FreeCount(), 4u);
    EXPECT_EQ(pool.TotalCount(), 4u);
    // Blocks come back last in, first out.
    void* a = pool.GetStack();
    pool.ReturnStack(a);
    EXPECT_EQ(pool.GetStack(), a);
    pool.ReturnStack(a);
}

}  // namespace
