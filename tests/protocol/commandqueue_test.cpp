/*
 * Pushes commands into a queue, pops them back and checks their order, their fields and which data
 * the queue has to own. Raw builds the binary message, while one shared XML message and the
 * caller's own buffers are reused or changed after Push. A popped item must still show the values
 * of its own push.
 */
#include "protocol/commandqueue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// The test framework builds a new fixture for each test, so every test starts with its own queue.
class CommandQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        xml = std::make_unique<CQvxMsg>();
        xml->Clear();
    }
    // Only the pointer to the body is stored, so the body must outlive the call to Push.
    CMessage Raw(uint16_t event, uint8_t* body, uint16_t length) {
        CMessage m{};
        m.event = event;
        m.dstid = 0x022A0001;
        m.content = body;
        m.length = length;
        return m;
    }
    std::unique_ptr<CQvxMsg> xml;
    CCommandQueue queue;
};

TEST_F(CommandQueueTest, PopOnEmptyLeavesOutUntouched) {
    TCommandItem out;
    out.nCount = 5;
    out.dwTimeoutMs = 9;
    EXPECT_FALSE(queue.Pop(out));
    EXPECT_EQ(out.nCount, 5);
    EXPECT_EQ(out.dwTimeoutMs, 9u);
}

TEST_F(CommandQueueTest, FirstInFirstOutWithEverythingKept) {
    const uint16_t replies[] = {35003, 35004};
    // The same XML object is renumbered 101, 102, 103 between pushes, so each item needs its own
    // copy of it. Event 1 alone has bXml false and event 2 alone awaits no replies, which exposes
    // mixed-up neighbours.
    for (uint16_t ev = 1; ev <= 3; ++ev) {
        xml->m_wEvent = static_cast<uint16_t>(100 + ev);
        queue.Push(Raw(ev, nullptr, 0), *xml, nullptr, replies, ev == 2 ? 0 : 2, ev != 1,
                   1000u * ev);
    }
    for (uint16_t ev = 1; ev <= 3; ++ev) {
        TCommandItem out;
        ASSERT_TRUE(queue.Pop(out));
        EXPECT_EQ(out.tRawHeader.event, ev);
        EXPECT_EQ(out.pXmlMsg->m_wEvent, 100 + ev);
        EXPECT_EQ(out.bXml, ev != 1);
        EXPECT_EQ(out.dwTimeoutMs, 1000u * ev);
        EXPECT_EQ(out.nCount, ev == 2 ? 0 : 2);
        if (ev != 2) {
            EXPECT_EQ(out.awRspEvents, (std::vector<uint16_t>{35003, 35004}));
        }
    }
    TCommandItem out;
    EXPECT_FALSE(queue.Pop(out));
}

TEST_F(CommandQueueTest, RawBodyIsTheOneAtPushTime) {
    uint8_t body[4] = {1, 2, 3, 4};
    queue.Push(Raw(7, body, 4), *xml, nullptr, nullptr, 0, false, 0);
    std::memset(body, 0xEE, sizeof body);  // the sender reuses its buffer
    TCommandItem out;
    ASSERT_TRUE(queue.Pop(out));
    ASSERT_EQ(out.tRawHeader.length, 4);
    // A different address proves a copy; equal bytes alone would not.
    ASSERT_NE(out.tRawHeader.content, body);
    EXPECT_EQ(std::memcmp(out.tRawHeader.content, "\x01\x02\x03\x04", 4), 0);
}

TEST_F(CommandQueueTest, ReplyEventsMayPointIntoWhatChangesLater) {
    std::vector<uint16_t> awaited = {5, 6};
    queue.Push(Raw(1, nullptr, 0), *xml, nullptr, awaited.data(), 2, false, 0);
    awaited.clear();
    TCommandItem out;
    ASSERT_TRUE(queue.Pop(out));
    EXPECT_EQ(out.awRspEvents, (std::vector<uint16_t>{5, 6}));
}

TEST_F(CommandQueueTest, ClearDropsEverything) {
    uint8_t body[2] = {9, 9};
    for (int i = 0; i < 3; ++i) queue.Push(Raw(1, body, 2), *xml, nullptr, nullptr, 0, false, 0);
    EXPECT_EQ(queue.Size(), 3u);
    queue.Clear();
    TCommandItem out;
    EXPECT_FALSE(queue.Pop(out));
}

}  // namespace
