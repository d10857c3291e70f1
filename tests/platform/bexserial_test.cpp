// Serial lines on a pseudo-terminal pair: the platform opens the terminal end as "COM7", the
// test plays the far end on the master.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "platform/bexos.h"
#include "tests/common/sched_clock.h"

namespace {

class BexSerialTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(m_master, 0);
        // The terminal end can be opened only after grantpt and unlockpt, so both come before
        // BexSerialOpen.
        ASSERT_EQ(grantpt(m_master), 0);
        ASSERT_EQ(unlockpt(m_master), 0);
        BexSetSerialDevice(7, ptsname(m_master));
        m_h = BexSerialOpen(7);
        ASSERT_GE(m_h, 0);
        TBexDCB raw{9600, 8, NOPARITY, ONESTOPBIT, 0, RTS_CONTROL_ENABLE, 0, 0};
        ASSERT_EQ(BexSetCommState(m_h, &raw), 1);
    }
    void TearDown() override {
        // TearDown also runs when an assertion stopped SetUp, and then m_h may still be -1.
        if (m_h >= 0) {
            EXPECT_EQ(BexSerialClose(m_h), 1);
        }
        BexSetSerialDevice(7, nullptr);
        close(m_master);
    }
    void FarEndSends(const std::string& bytes) {
        ASSERT_EQ(write(m_master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        // Wait until the line has them queued.
        pollfd p{m_h, POLLIN, 0};
        // The 1 is poll's count of ready descriptors; a time-out after 2,000 ms would give 0.
        ASSERT_EQ(poll(&p, 1, 2000), 1);
    }
    int m_master = -1;
    SERIALHANDLE m_h = -1;
};

TEST_F(BexSerialTest, StateRoundTrip) {
    TBexDCB cases[] = {
        {9600, 8, NOPARITY, ONESTOPBIT, 0, RTS_CONTROL_ENABLE, 0, 0},
        {115200, 7, EVENPARITY, TWOSTOPBITS, 1, RTS_CONTROL_HANDSHAKE, 0, 0},
        {19200, 8, ODDPARITY, ONESTOPBIT, 0, RTS_CONTROL_ENABLE, 1, 1},
        {4800, 5, MARKPARITY, TWOSTOPBITS, 0, RTS_CONTROL_ENABLE, 1, 0},
        {921600, 6, SPACEPARITY, ONESTOPBIT, 0, RTS_CONTROL_ENABLE, 0, 1},
    };
    for (const TBexDCB& set : cases) {
        SCOPED_TRACE(set.BaudRate);
        ASSERT_EQ(BexSetCommState(m_h, &set), 1);
        TBexDCB got{};
        ASSERT_EQ(BexGetCommState(m_h, &got), 1);
        EXPECT_EQ(got.BaudRate, set.BaudRate);
        // A pseudo-terminal keeps 8 bits without parity whatever it is asked (a serial
        // line keeps what it is given).
        EXPECT_EQ(got.ByteSize, 8);
        EXPECT_EQ(got.Parity, NOPARITY);
        EXPECT_EQ(got.StopBits, set.StopBits);
        EXPECT_EQ(got.fOutxCtsFlow, set.fOutxCtsFlow);
        EXPECT_EQ(got.fRtsControl, set.fRtsControl);
        EXPECT_EQ(got.fOutX, set.fOutX);
        EXPECT_EQ(got.fInX, set.fInX);
    }
    // Settings a line cannot take are refused.
    TBexDCB bad[] = {{12345, 8, 0, 0, 0, 1, 0, 0},
                     {9600, 9, 0, 0, 0, 1, 0, 0},
                     {9600, 4, 0, 0, 0, 1, 0, 0},
                     {9600, 8, 5, 0, 0, 1, 0, 0},
                     {9600, 8, 0, 3, 0, 1, 0, 0}};
    // Each row spoils one field of an otherwise usable setting (baud rate 12345, 9 or 4 data bits,
    // parity 5, stop bits 3), so a 0 points at that field.
    for (const TBexDCB& b : bad) EXPECT_EQ(BexSetCommState(m_h, &b), 0);
}

TEST_F(BexSerialTest, ReadEndsAtItsTotalTimeOutWithWhatArrived) {
    TBexCommTimeouts t{0, 0, 60, 0, 0};
    ASSERT_EQ(BexSetCommTimeouts(m_h, &t), 1);
    TBexCommTimeouts back{};
    ASSERT_EQ(BexGetCommTimeouts(m_h, &back), 1);
    EXPECT_EQ(back.ReadTotalTimeoutConstant, 60u);
    FarEndSends("abc");
    char buf[16] = {};
    // 99 is more than the 16-byte buffer can yield, so a count the read did not write would show.
    uint32_t n = 99;
    auto start = std::chrono::steady_clock::now();
    // Three bytes do not fill the 16 asked for, so the read goes on waiting until its 60 ms are
    // over and still returns 1.
    ASSERT_EQ(BexSerialRead(m_h, buf, sizeof buf, &n), 1);
    // 55 instead of 60 leaves 5 ms for rounding between the two clocks.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(55));
    EXPECT_EQ(std::string(buf, n), "abc");
    // Interval "at once": nothing there, nothing read, no wait.
    t = TBexCommTimeouts{0xFFFFFFFF, 0, 0, 0, 0};
    ASSERT_EQ(BexSetCommTimeouts(m_h, &t), 1);
    ASSERT_EQ(BexSerialRead(m_h, buf, sizeof buf, &n), 1);
    EXPECT_EQ(n, 0u);
    FarEndSends("xy");
    ASSERT_EQ(BexSerialRead(m_h, buf, sizeof buf, &n), 1);
    EXPECT_EQ(std::string(buf, n), "xy");
    // A full buffer ends the read at once.
    t = TBexCommTimeouts{0, 0, 5000, 0, 0};
    ASSERT_EQ(BexSetCommTimeouts(m_h, &t), 1);
    FarEndSends("1234");
    const zel_test::UnqueuedClock full;
    ASSERT_EQ(BexSerialRead(m_h, buf, 4, &n), 1);
    // The time-out is 5,000 ms, so an end within 2 s can only come from the fourth byte filling
    // the buffer.
    EXPECT_LT(full.Elapsed(), std::chrono::seconds(2));
    EXPECT_EQ(std::string(buf, n), "1234");
}

TEST_F(BexSerialTest, PurgeAndClearErrorCounts) {
    FarEndSends("queued");
    // Starts at 7 so that the 0 below must have been written by the call.
    uint32_t errors = 7;
    TBexComStat st{};
    ASSERT_EQ(BexClearCommError(m_h, &errors, &st), 1);
    EXPECT_EQ(errors, 0u);
    EXPECT_EQ(st.cbInQue, 6u);
    BexPurgeComm(m_h, PURGE_TXCLEAR);  // output only: the input stays
    ASSERT_EQ(BexClearCommError(m_h, &errors, &st), 1);
    EXPECT_EQ(st.cbInQue, 6u);
    BexPurgeComm(m_h, PURGE_RXCLEAR);
    ASSERT_EQ(BexClearCommError(m_h, &errors, &st), 1);
    EXPECT_EQ(st.cbInQue, 0u);
}

TEST_F(BexSerialTest, NullArgumentsAndBadHandles) {
    TBexDCB dcb{};
    TBexCommTimeouts t{};
    TBexComStat st{};
    uint32_t errors = 0;
    EXPECT_EQ(BexGetCommState(m_h, nullptr), 0);
    EXPECT_EQ(BexSetCommState(m_h, nullptr), 0);
    EXPECT_EQ(BexGetCommTimeouts(m_h, nullptr), 0);
    EXPECT_EQ(BexSetCommTimeouts(m_h, nullptr), 0);
    EXPECT_EQ(BexClearCommError(m_h, nullptr, &st), 0);
    EXPECT_EQ(BexClearCommError(m_h, &errors, nullptr), 0);
    EXPECT_EQ(BexGetCommState(-1, &dcb), 0);
    EXPECT_EQ(BexSetCommTimeouts(-1, &t), 0);
    EXPECT_EQ(BexEscapeCommFunction(-1, SETRTS), 0);
    EXPECT_EQ(BexClearCommError(-1, &errors, &st), 0);
    // There is no result to compare here: the call only has to return.
    BexPurgeComm(-1, PURGE_RXCLEAR);
    char c;
    EXPECT_EQ(BexSerialRead(m_h, nullptr, 1, nullptr), 0);
    // A read of length 0 counts as a refused call, not as an empty success.
    EXPECT_EQ(BexSerialRead(m_h, &c, 0, nullptr), 0);
    EXPECT_EQ(BexSerialOpen(0), -1);
    // The line is taken: a second open fails.
    EXPECT_EQ(BexSerialOpen(7), -1);
}

TEST_F(BexSerialTest, EscapesGiveTheSystemsAnswerHarmlessly) {
    // A pseudo-terminal has no modem lines, so 0 and 1 both pass. Each stop or set is followed by
    // its opposite, which leaves the output running for the write below.
    for (uint32_t f : {SETXOFF, SETXON, SETRTS, CLRRTS, SETDTR, CLRDTR, SETBREAK, CLRBREAK}) {
        int r = BexEscapeCommFunction(m_h, f);
        EXPECT_TRUE(r == 0 || r == 1) << f;
    }
    EXPECT_EQ(BexEscapeCommFunction(m_h, 77), 0);
    // The line still carries bytes both ways.
    uint32_t n = 0;
    ASSERT_EQ(BexSerialWrite(m_h, "ok", 2, &n), 1);
    EXPECT_EQ(n, 2u);
    // The far end sees the stop and start characters of SETXOFF and SETXON, then the bytes.
    std::string got;
    // The master may hand over the four bytes in pieces, so reads are joined until all are there,
    // each with its own 2,000 ms limit.
    while (got.size() < 4) {
        pollfd p{m_master, POLLIN, 0};
        ASSERT_EQ(poll(&p, 1, 2000), 1);
        char buf[8];
        ssize_t k = read(m_master, buf, sizeof buf);
        ASSERT_GT(k, 0);
        got.append(buf, static_cast<size_t>(k));
    }
    // 0x13 is XOFF and 0x11 is XON. The escape ends before "o" because that is no hex digit.
    EXPECT_EQ(got, "\x13\x11ok");
}

}  // namespace
