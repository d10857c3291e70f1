/*
 * Exercises the platform layer's tasks, task registry, mailboxes, semaphores, address conversion,
 * ticks, system figures and socket checks against the real system. Tests that need a blocked
 * thread start one, poll BexMBWaiters until it sleeps, then act and join it, so the outcome
 * doesn't hang on scheduling. The release flag, the output sinks and the tick source are
 * process-wide, so a test that changes one sets it back before it ends. The registry is shared
 * too, and its test measures against the count it found at the start.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "bex_test_util.h"
#include "platform/bexos.h"

namespace {

// Holds test tasks alive while their priority is read and changed; a task ends within about a
// millisecond of this turning true.
std::atomic<bool> g_release{false};
void* WaitForRelease(void*) {
    while (!g_release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return nullptr;
}

TEST(BexOs, PriorityReadsBackAsItsBucket) {
    BexSetTaskPinning(0);
    // Each pair of rows gives the lowest and highest value of one bucket, and a priority reads
    // back as its bucket's lowest value: 100 and 119 both read 100, while 120 starts the next
    // bucket.
    struct {
        uint8_t set, read;
    } cases[] = {{0, 0},     {49, 0},    {50, 50},   {99, 50},   {100, 100}, {119, 100},
                 {120, 120}, {149, 120}, {150, 150}, {199, 150}, {200, 200}, {255, 200}};
    g_release = false;
    for (auto c : cases) {
        SCOPED_TRACE(c.set);
        // A priority the system refuses (raising urgency without privilege) never fails creation.
        TASKHANDLE t = BexTaskCreate(WaitForRelease, "prio", c.set, 0, nullptr, 0, nullptr);
        ASSERT_NE(t, nullptr);
        // No bucket reads back as 77, so a call that reports success without writing the value is
        // caught.
        uint8_t got = 77;
        EXPECT_EQ(BexTaskGetPriority(t, &got), 1);
        EXPECT_EQ(got, c.read);
        // 130 lies in the 120 to 149 bucket, hence the 120 read back below.
        EXPECT_EQ(BexTaskSetPriority(t, 130), 1);
        EXPECT_EQ(BexTaskGetPriority(t, &got), 1);
        EXPECT_EQ(got, 120);
        // The flag must stay true until the wait returns: the task polls it, and a brief pulse
        // could fall between two polls.
        g_release = true;
        EXPECT_EQ(BexTaskWait(t, 5000), 1);
        // Once the task has ended its handle no longer verifies, even before it is closed.
        EXPECT_EQ(BexTaskHandleVerify(t), 0);
        BexTaskClose(t);
        // Cleared again so that the next row's task blocks instead of ending before its priority
        // is read.
        g_release = false;
    }
    EXPECT_EQ(BexTaskGetPriority(nullptr, nullptr), 0);
    EXPECT_EQ(BexTaskSetPriority(nullptr, 10), 0);
}

TEST(BexOs, AffinityRejectsProcessorNumbersAbove31) {
    BexSetConsoleSink(bextest::CaptureSink);
    BexSetScreenSink(bextest::CaptureSink);
    bextest::ClearOutput();
    // The return value alone can't show which argument was refused, as the handle is null too; the
    // captured text shows that the processor number was checked. 32 is the first number out of
    // range.
    EXPECT_EQ(BexTaskSetAffinity(nullptr, 32, 1), 0);
    EXPECT_NE(bextest::Output().find("bex:BexTaskSetAffinity set dwCpuId is too big! dwCpuId=32\n"),
              std::string::npos);
    EXPECT_EQ(BexTaskSetAffinity(nullptr, 0, 7), 0);
    EXPECT_NE(bextest::Output().find("byTaskType=7"), std::string::npos);
    BexSetConsoleSink(nullptr);
    BexSetScreenSink(nullptr);
}

TEST(BexOs, RegistryWalksNewestFirstAndContinuesAfterARemovedEntry) {
    // Other tasks may already be registered, so the end of the test compares with this count
    // rather than with zero.
    uint32_t base = BexTaskRegCount();
    ASSERT_EQ(BexTaskRegist(nullptr, 901, "first"), 1);
    ASSERT_EQ(BexTaskRegist(nullptr, 902, "second"), 1);
    ASSERT_EQ(BexTaskRegist(nullptr, 903, "third"), 1);
    // A 40-character name is refused rather than cut short, and neither this entry nor the
    // null-named one shows up in the walk below.
    EXPECT_EQ(BexTaskRegist(nullptr, 904, "a name that is forty characters long...."), 0);
    EXPECT_EQ(BexTaskRegist(nullptr, 905, nullptr), 0);
    TBexTaskInfo info{};
    // Id 0 starts the walk at the newest entry; passing the id just returned moves on to the next
    // older one.
    ASSERT_EQ(BexTaskRegNext(0, &info), 1);
    EXPECT_EQ(info.taskId, 903u);
    ASSERT_EQ(BexTaskRegNext(903, &info), 1);
    EXPECT_EQ(info.taskId, 902u);
    EXPECT_STREQ(info.name, "second");
    // Removing the middle entry must relink its neighbours: the step from 903 now lands on 901.
    BexTaskUnRegist(902);
    ASSERT_EQ(BexTaskRegNext(903, &info), 1);
    EXPECT_EQ(info.taskId, 901u);
    BexTaskUnRegist(901);
    BexTaskUnRegist(903);
    EXPECT_EQ(BexTaskRegCount(), base);
}

TEST(BexOs, MailboxKeepsWholeMessagesInOrderAcrossWriters) {
    MAILBOXID rd = nullptr, wr = nullptr;
    ASSERT_EQ(BexCreateMailbox("t", 256, sizeof(uint64_t), &rd, &wr), 1);
    EXPECT_EQ(BexCreateMailbox("t", 4, 8, nullptr, &wr), 0);
    constexpr int kWriters = 4, kEach = 500;
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w)
        writers.emplace_back([=] {
            for (uint64_t i = 0; i < kEach; ++i) {
                // Writer number in the high 32 bits, sequence number in the low 32: writer 2's
                // message 5 is 0x0000000200000005.
                uint64_t v = static_cast<uint64_t>(w) << 32 | i;
                // Waiting forever makes a writer that meets a full mailbox sleep until the reader
                // makes room, so no message is lost.
                ASSERT_EQ(BexSndMsg(wr, &v, sizeof(v), BEX_WAIT_FOREVER), 1);
            }
        });
    // The next sequence number expected from each writer. Messages of different writers may
    // interleave freely; order is checked within one writer.
    uint64_t next[kWriters] = {};
    for (int n = 0; n < kWriters * kEach; ++n) {
        uint64_t v = 0;
        uint32_t got = 0;
        ASSERT_EQ(BexRcvMsg(rd, 5000, &v, sizeof(v), &got), 1);
        ASSERT_EQ(got, sizeof(v));
        int w = static_cast<int>(v >> 32);
        ASSERT_EQ(v & 0xFFFFFFFF, next[w]) << "writer " << w << " out of order";
        ++next[w];
    }
    // Writers are joined before the close, so none can still be using the write handle when it
    // goes.
    for (auto& t : writers) t.join();
    EXPECT_EQ(BexMBAvailMsgs(rd, sizeof(uint64_t)), 0u);
    EXPECT_EQ(BexCloseMailbox(rd, wr), 1);
}

TEST(BexOs, MailboxCountsAndRefusesWhenFull) {
    MAILBOXID mb = nullptr;
    // Both ends are stored in one variable, so the same handle serves for sending, receiving and
    // closing.
    ASSERT_EQ(BexCreateMailbox("t", 2, 8, &mb, &mb), 1);
    uint64_t v = 1;
    int written = 0;
    while (BexSndMsg(mb, &v, 8, 0) == 1) ++written;
    // Depth 2 of 8-byte messages: the stand-in holds what the pipe's buffer hint held.
    EXPECT_EQ(written, 2 * (8 + 24) / 8);
    EXPECT_EQ(BexMBAvailMsgs(mb, 8), static_cast<uint32_t>(written));
    // The count is the bytes held divided by the size asked about: 64 bytes are 8 messages of 8,
    // or 16 of 4.
    EXPECT_EQ(BexMBAvailMsgs(mb, 4), static_cast<uint32_t>(written * 2));
    EXPECT_EQ(BexMBAvailMsgs(nullptr, 8), 0u);
    EXPECT_EQ(BexMBAvailMsgs(mb, 0), 0u);
    EXPECT_EQ(BexSndMsg(mb, &v, 4, 0), 0);  // only whole messages
    uint32_t got = 0;
    EXPECT_EQ(BexRcvMsg(mb, 0, &v, 8, &got), 1);
    EXPECT_EQ(BexSndMsg(mb, &v, 8, 0), 1);
    EXPECT_EQ(BexCloseMailbox(mb, mb), 1);
}

TEST(BexOs, ClosingAMailboxWakesABlockedReader) {
    MAILBOXID mb = nullptr;
    ASSERT_EQ(BexCreateMailbox("t", 4, 8, &mb, &mb), 1);
    std::atomic<int> result{-1};
    std::thread reader([&] {
        uint64_t v;
        uint32_t got;
        result = BexRcvMsg(mb, BEX_WAIT_FOREVER, &v, 8, &got);
    });
    // Closing before the reader sleeps would test a receive on a closed mailbox instead of the
    // wake-up.
    ASSERT_TRUE(bextest::WaitUntil([&] { return BexMBWaiters(mb) == 1; }));
    EXPECT_EQ(BexCloseMailbox(mb, mb), 1);
    reader.join();
    EXPECT_EQ(result.load(), 0);
}

// A writer is asked to wake the reader only while the reader sleeps, and the reader stays
// asleep until the writer does so (after releasing its own locks). A writer that sleeps on a
// full mailbox is woken by the read that makes room.
TEST(BexOs, MailboxWakesOnlyASleepingReaderAndWhenTheWriterSaysSo) {
    MAILBOXID mb = nullptr;
    ASSERT_EQ(BexCreateMailbox("t", 1, 8, &mb, &mb), 1);  // room for 4 messages
    uint64_t v = 7;
    // Starts true so that the check below proves the call cleared it.
    bool wake = true;
    EXPECT_EQ(BexSndMsgDeferWake(mb, &v, 8, 0, &wake), 1);
    EXPECT_FALSE(wake);  // nobody sleeps
    uint32_t got = 0;
    ASSERT_EQ(BexRcvMsg(mb, 0, &v, 8, &got), 1);
    EXPECT_EQ(got, 8u);

    std::atomic<uint64_t> received{0};
    std::thread reader([&] {
        uint64_t r = 0;
        uint32_t n = 0;
        if (BexRcvMsg(mb, BEX_WAIT_FOREVER, &r, 8, &n) == 1) received = r;
    });
    ASSERT_TRUE(bextest::WaitUntil([&] { return BexMBWaiters(mb) == 1; }));
    v = 42;
    EXPECT_EQ(BexSndMsgDeferWake(mb, &v, 8, 0, &wake), 1);
    EXPECT_TRUE(wake);
    EXPECT_EQ(BexMBWaiters(mb), 1u);  // not woken yet
    // Without this call the reader would sleep on and the join would never return.
    BexMailboxWake(mb);
    reader.join();
    EXPECT_EQ(received.load(), 42u);

    // Fills the 4-message mailbox, so the writer started next has to sleep.
    for (int i = 0; i < 4; ++i) ASSERT_EQ(BexSndMsg(mb, &v, 8, 0), 1);
    std::atomic<int> writeResult{-1};
    std::thread writer([&] {
        uint64_t w = 99;
        writeResult = BexSndMsg(mb, &w, 8, BEX_WAIT_FOREVER);
    });
    // The waiter count includes a sleeping writer, not just readers.
    ASSERT_TRUE(bextest::WaitUntil([&] { return BexMBWaiters(mb) == 1; }));
    ASSERT_EQ(BexRcvMsg(mb, 0, &v, 8, &got), 1);
    writer.join();
    EXPECT_EQ(writeResult.load(), 1);
    uint64_t last = 0;
    // Three 42s are left ahead of the late message, so the fourth read must yield 99.
    for (int i = 0; i < 4; ++i) ASSERT_EQ(BexRcvMsg(mb, 0, &last, 8, &got), 1);
    EXPECT_EQ(last, 99u);  // order kept behind the wait
    EXPECT_EQ(BexCloseMailbox(mb, mb), 1);
}

// A close waits for a writer that still owes the reader its wake-up.
TEST(BexOs, ClosingAMailboxWaitsForAPendingWakeUp) {
    MAILBOXID mb = nullptr;
    ASSERT_EQ(BexCreateMailbox("t", 4, 8, &mb, &mb), 1);
    std::atomic<int> result{-1};
    std::thread reader([&] {
        uint64_t r;
        uint32_t n;
        result = BexRcvMsg(mb, BEX_WAIT_FOREVER, &r, 8, &n);
    });
    ASSERT_TRUE(bextest::WaitUntil([&] { return BexMBWaiters(mb) == 1; }));
    uint64_t v = 1;
    bool wake = false;
    ASSERT_EQ(BexSndMsgDeferWake(mb, &v, 8, 0, &wake), 1);
    ASSERT_TRUE(wake);
    std::atomic<bool> closed{false};
    std::thread closer([&] {
        BexCloseMailbox(mb, mb);
        closed = true;
    });
    // The wake-up is still owed here, so the close is what ends the reader's sleep. Either result
    // is accepted; -1 would mean that the receive never returned.
    reader.join();  // the close wakes the reader; it takes the message or sees the close
    EXPECT_NE(result.load(), -1);
    EXPECT_FALSE(closed.load());  // held open by the pending wake-up
    // Pays the owed wake-up, which lets the closing thread finish.
    BexMailboxWake(mb);
    closer.join();
    EXPECT_TRUE(closed.load());
}

TEST(BexOs, SemaphoreHasAMaximumTimedTakesAndCrossThreadGive) {
    SEMHANDLE s = nullptr;
    ASSERT_EQ(BexSemCCreate(&s, 0, 2), 1);
    EXPECT_EQ(BexSemTakeByTime(s, 0), 0);
    EXPECT_EQ(BexSemGive(s), 1);
    EXPECT_EQ(BexSemGive(s), 1);
    EXPECT_EQ(BexSemGive(s), 0);  // beyond the maximum
    EXPECT_EQ(BexSemTake(s), 1);
    EXPECT_EQ(BexSemTake(s), 1);
    std::thread giver([&] { EXPECT_EQ(BexSemGive(s), 1); });
    // The give may come before or after this take begins; the time-out allows for both.
    EXPECT_EQ(BexSemTakeByTime(s, 5000), 1);
    giver.join();
    EXPECT_EQ(BexSemDelete(s), 1);

    SEMHANDLE b = nullptr;
    ASSERT_EQ(BexSemBCreate(&b), 1);
    // A binary semaphore starts available, so the first take needs no give, and a second give in a
    // row exceeds its maximum of one.
    EXPECT_EQ(BexSemTake(b), 1);
    EXPECT_EQ(BexSemGive(b), 1);
    EXPECT_EQ(BexSemGive(b), 0);
    BexSemDelete(b);
    EXPECT_EQ(BexSemTake(nullptr), 0);
    EXPECT_EQ(BexSemGive(nullptr), 0);
    // A starting count above the maximum is refused.
    EXPECT_EQ(BexSemCCreate(&s, 3, 2), 0);
}

TEST(BexOs, PtonReadsDottedQuadsStrictly) {
    struct {
        const char* text;
        int result;
        uint8_t bytes[4];
    } cases[] = {
        {"10.0.0.1", 1, {10, 0, 0, 1}},
        {"255.255.255.255", 1, {255, 255, 255, 255}},
        {"192.168.1.300", 0, {}},
        {"1.2.3.4x", 0, {}},
        {"1.2.3", 0, {}},
        {"1.2.3.-1", 0, {}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.text);
        uint8_t out[4] = {};
        // 1 means converted, 0 malformed text, and -1, checked after the loop, an unknown address
        // family.
        EXPECT_EQ(BexPton(BEX_AF_INET, c.text, out), c.result);
        if (c.result == 1) {
            EXPECT_EQ(0, memcmp(out, c.bytes, 4));
        }
    }
    uint8_t out[16];
    EXPECT_EQ(BexPton(99, "1.2.3.4", out), -1);
    EXPECT_EQ(BexPton(BEX_AF_INET6, "2001:db8::1", out), 1);
    const uint8_t want[16] = {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    EXPECT_EQ(0, memcmp(out, want, 16));
    EXPECT_EQ(BexPton(BEX_AF_INET6, "1::2::3", out), 0);
    // The dotted tail fills the last four bytes: 10 and 11 hold 0xff, and 12 to 15 hold 10.0.0.1.
    EXPECT_EQ(BexPton(BEX_AF_INET6, "::ffff:10.0.0.1", out), 1);
    EXPECT_EQ(out[10], 0xff);
    EXPECT_EQ(out[12], 10);
}

TEST(BexOs, NtopWritesTheShortForms) {
    // The longest run of zero groups becomes "::", and the first one wins a tie, as in
    // 1::2:3:0:0:4. A single zero group stays written out.
    struct {
        uint16_t groups[8];
        const char* text;
    } cases[] = {
        {{0, 0, 0, 0, 0, 0xffff, 0x0a00, 0x0001}, "::ffff:10.0.0.1"},
        {{0x2001, 0xdb8, 0, 0, 0, 0, 0, 1}, "2001:db8::1"},
        {{0, 0, 0, 0, 0, 0, 0x0a00, 0x0001}, "::10.0.0.1"},
        {{1, 0, 0, 2, 0, 0, 0, 3}, "1:0:0:2::3"},
        {{1, 0, 0, 2, 3, 0, 0, 4}, "1::2:3:0:0:4"},
        {{1, 2, 3, 4, 5, 6, 7, 8}, "1:2:3:4:5:6:7:8"},
        {{1, 2, 3, 4, 5, 6, 0, 0}, "1:2:3:4:5:6::"},
        {{0, 0, 0, 0, 0, 0, 0, 0}, "::"},
        {{1, 0, 2, 3, 4, 5, 6, 7}, "1:0:2:3:4:5:6:7"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.text);
        uint8_t addr[16];
        for (int i = 0; i < 8; ++i) {
            // Groups are stored high byte first, as on the wire: 0x0db8 becomes 0x0d, 0xb8.
            addr[2 * i] = static_cast<uint8_t>(c.groups[i] >> 8);
            addr[2 * i + 1] = static_cast<uint8_t>(c.groups[i]);
        }
        char buf[64];
        ASSERT_NE(BexNtop(BEX_AF_INET6, addr, buf, sizeof(buf)), nullptr);
        EXPECT_STREQ(buf, c.text);
        // A buffer of exactly the text's length has no room for the terminating zero, so the call
        // fails: "::" needs 3 bytes.
        EXPECT_EQ(BexNtop(BEX_AF_INET6, addr, buf, static_cast<uint32_t>(strlen(c.text))), nullptr);
    }
    const uint8_t v4[4] = {192, 168, 0, 7};
    char buf[16];
    EXPECT_STREQ(BexNtop(BEX_AF_INET, v4, buf, sizeof(buf)), "192.168.0.7");
    // The text has 11 characters and needs 12 bytes.
    EXPECT_EQ(BexNtop(BEX_AF_INET, v4, buf, 11), nullptr);
    EXPECT_EQ(BexNtop(7, v4, buf, sizeof(buf)), nullptr);
}

TEST(BexOs, Tick64AddsTheDifferenceAcrossAWrap) {
    bextest::g_tick = 0xFFFFFFF0u;
    BexSetTickSource(bextest::VirtualTick);
    uint64_t a = BexTickGet64();
    bextest::g_tick = 0x10;
    uint64_t b = BexTickGet64();
    // 16 ticks up to the 32-bit wrap and 16 after it; the 64-bit count goes on rising across it.
    EXPECT_EQ(b - a, 32u);
    BexSetTickSource(nullptr);
}

TEST(BexOs, SystemFigures) {
    TBexMemInfo mem{};
    ASSERT_EQ(BexGetMemInfo(&mem), 1);
    EXPECT_GT(mem.total, 0u);
    EXPECT_EQ(mem.used + mem.avail, mem.total);
    TBexDiskInfo disk{};
    ASSERT_EQ(BexGetDiskInfo("/", &disk), 1);
    EXPECT_GT(disk.total, 0u);
    EXPECT_LE(disk.used, disk.total);
    EXPECT_EQ(BexGetDiskInfo("", &disk), 0);
    // A second reading within three seconds returns the stored figure without a new sample.
    bextest::g_tick = 5000;
    BexSetTickSource(bextest::VirtualTick);
    uint8_t first = 0, second = 0;
    ASSERT_EQ(BexGetCpuInfo(&first), 1);
    bextest::g_tick = 5900;
    ASSERT_EQ(BexGetCpuInfo(&second), 1);
    EXPECT_EQ(first, second);
    EXPECT_LE(first, 100);
    BexSetTickSource(nullptr);
}

TEST(BexOs, SocketsAreChecked) {
    EXPECT_EQ(SockClose(INVALID_SOCKET), 0);
    EXPECT_EQ(SockShutdown(INVALID_SOCKET, 2), 0);
    // 3 lies just above the valid shutdown modes 0 to 2.
    EXPECT_EQ(SockShutdown(0, 3), 0);
    EXPECT_EQ(BexIsLocalHost(htonl(0x7F000001)), 1);
    // Starts non-zero to show that a failed receive still resets the count.
    uint32_t received = 5;
    char buf[4];
    EXPECT_EQ(SockRecv(INVALID_SOCKET, buf, 4, &received), 0);
    EXPECT_EQ(received, 0u);
    EXPECT_EQ(BexAddrListGet(nullptr, 4), 0u);
}

}  // namespace
