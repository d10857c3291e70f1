// The node reader as a plain object: streams fed in one chunk, byte by byte and cut at
// random points must give the same frames; malformed and oversize streams end in the
// reader's errors, never in an allocation of what the peer announced. Frames are written
// byte by byte here, not with the platform's encoder.
#include "platform/bexnodereader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bexnodereader {

using Step = CBexNodeReader::EmStep;
using Status = CBexNodeReader::EmStatus;
using Bytes = std::vector<uint8_t>;

// The id the reader stamps on what it receives: it shows as src=7 for messages and node=7 for raw
// frames. It differs from the 0x11111111 that MessageFrame writes, so a source node left
// unreplaced would show up.
constexpr uint32_t kNode = 7;

// Most significant byte first: 0x022A0001 becomes 02 2A 00 01. Shifting by hand keeps the frame
// independent of the machine's byte order.
void Put32(Bytes& b, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(v >> s));
}
void Put16(Bytes& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v >> 8));
    b.push_back(static_cast<uint8_t>(v));
}

// A message frame: srcnode and dstnode as a peer might write them (both replaced on
// receipt), junk in the reference fields, then body and alias.
Bytes MessageFrame(uint32_t dstid, uint32_t srcid, uint16_t type, uint16_t event,
                   const std::string& body, const std::string& alias = "") {
    // The fixed header is 39 bytes: four 32-bit ids (16), three 16-bit fields (6), 16 bytes of
    // junk and one alias length byte. The body starts at offset 39 and the alias follows it
    // directly, with no terminator, so "hello" with "ab" gives a frame of 46 bytes.
    Bytes b;
    Put32(b, 0x11111111);  // srcnode
    Put32(b, 0x22222222);  // dstnode
    Put32(b, dstid);
    Put32(b, srcid);
    Put16(b, type);
    Put16(b, event);
    Put16(b, static_cast<uint16_t>(body.size()));
    for (int i = 0; i < 16; ++i) b.push_back(0xEE);  // content, output, outlen, reserved, alias
    b.push_back(static_cast<uint8_t>(alias.size()));
    b.insert(b.end(), body.begin(), body.end());
    b.insert(b.end(), alias.begin(), alias.end());
    return b;
}

// Seven magic bytes and a 32-bit length, 11 bytes in all. Kept apart from RawFrame so that a test
// can announce a length without supplying that many bytes.
Bytes RawPrefix(uint32_t len) {
    Bytes b = {'v', 'u', 's', 'k', 'o', 'r', 'n'};
    Put32(b, len);
    return b;
}

Bytes RawFrame(const std::string& payload) {
    Bytes b = RawPrefix(static_cast<uint32_t>(payload.size()));
    b.insert(b.end(), payload.begin(), payload.end());
    return b;
}

Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// What the sink saw, as text, so that runs compare in one assertion.
class RecordingSink : public CBexNodeReader::ISink {
public:
    // The sink owns the message it is handed: it copies everything into the text first and then
    // frees the block. Tests that compare allocation and free counts rely on that free, and
    // content and alias must not be read after it.
    void OnFrame(CMessage* m, bool raw) override {
        char line[160];
        if (raw) {
            // In a raw frame srcnode holds the payload length and dstnode the id of the node it
            // came from, unlike in a message, where they are the node ids.
            std::snprintf(line, sizeof line, "raw type=%u len=%u node=%u ", m->type, m->srcnode,
                          m->dstnode);
            events += line;
            if (m->srcnode != 0)
                events.append(reinterpret_cast<char*>(m->content), m->srcnode);
            else
                events += m->content == nullptr ? "(null)" : "(set)";
        } else {
            // Only the fixed fields go through the 160-byte buffer; body and alias are appended by
            // length, so a body of the largest size is recorded whole.
            std::snprintf(line, sizeof line,
                          "msg src=%u dst=%u to=%08x from=%08x type=%u ev=%u out=%u ", m->srcnode,
                          m->dstnode, m->dstid, m->srcid, m->type, m->event, m->outlen);
            events += line;
            events += m->content == nullptr
                          ? "(null)"
                          : std::string(reinterpret_cast<char*>(m->content), m->length);
            events += "/";
            events += m->dstalias == nullptr
                          ? "(null)"
                          : std::string(reinterpret_cast<char*>(m->dstalias), m->dstaliaslen);
        }
        events += "\n";
        BexFreeMem(m);
    }
    // Recorded once the whole payload has gone by, not when its prefix is read; until then a
    // skipped frame leaves no event.
    void OnRawSkipped(uint32_t len) override { events += "skipped " + std::to_string(len) + "\n"; }
    std::string events;
};

// Feeds the stream in pieces of the given sizes (the last piece takes the rest); the events
// and the first error, if any.
std::string FeedInPieces(const Bytes& stream, bool rawAccepted, const std::vector<size_t>& cuts) {
    CBexNodeReader reader(kNode);
    RecordingSink sink;
    size_t at = 0;
    for (size_t i = 0; at < stream.size(); ++i) {
        // With cuts {1, 38, 1000, 7} the first two pieces end exactly at the 39-byte header, two
        // more follow, and the fifth takes what is left. A cut larger than the remainder is
        // shortened to it.
        size_t n = i < cuts.size() ? std::min(cuts[i], stream.size() - at) : stream.size() - at;
        Status s = reader.Feed(std::span<const uint8_t>(stream.data() + at, n), rawAccepted, sink);
        at += n;
        if (s != Status::ok) {
            // The error becomes part of the text, so runs must agree on the error as well as on
            // the frames before it. Feeding stops there, and the reader must no longer count
            // itself inside a frame.
            sink.events += "error " + std::to_string(static_cast<int>(s)) + "\n";
            EXPECT_FALSE(reader.MidFrame());
            break;
        }
    }
    return sink.events;
}

std::string FeedWhole(const Bytes& stream, bool rawAccepted) {
    // Without cuts the first piece is already "the rest", so the whole stream goes in with a
    // single Feed.
    return FeedInPieces(stream, rawAccepted, {});
}
std::string FeedByteByByte(const Bytes& stream, bool rawAccepted) {
    return FeedInPieces(stream, rawAccepted, std::vector<size_t>(stream.size(), 1));
}

struct StreamCase {
    const char* name;
    Bytes stream;
    bool rawAccepted;
    std::string expected;
};

TEST(BexNodeReader, FramesAreTheSameWholeByteByByteAndCutAnywhere) {
    const std::string msgHello =
        "msg src=7 dst=0 to=00500002 from=022a0001 type=0 ev=4660 out=0 hello/ab\n";
    const std::string msgEmpty =
        "msg src=7 dst=0 to=00500001 from=00000000 type=0 ev=4661 out=0 (null)/(null)\n";
    const StreamCase cases[] = {
        {"body and alias", MessageFrame(0x00500002, 0x022A0001, 0, 0x1234, "hello", "ab"), false,
         msgHello},
        {"empty message", MessageFrame(0x00500001, 0, 0, 0x1235, ""), false, msgEmpty},
        {"raw frame", RawFrame("xyz"), true, "raw type=6 len=3 node=7 xyz\n"},
        {"empty raw frame", RawFrame(""), true, "raw type=6 len=0 node=7 (null)\n"},
        {"raw frame nobody takes", RawFrame(std::string(70000, 'r')), false, "skipped 70000\n"},
        {"empty raw frame nobody takes", RawFrame(""), false, "skipped 0\n"},
        {"a message that starts like the raw magic",
         MessageFrame(0x76757300, 0x00500001, 0, 1, "x"), false,
         "msg src=7 dst=0 to=76757300 from=00500001 type=0 ev=1 out=0 x/(null)\n"},
        {"mixed",
         Cat({RawFrame("skip me"), MessageFrame(0x00500002, 0x022A0001, 0, 0x1234, "hello", "ab"),
              RawFrame(""), MessageFrame(0x00500001, 0, 0, 0x1235, "")}),
         false, "skipped 7\n" + msgHello + "skipped 0\n" + msgEmpty},
        {"mixed with raw taken",
         Cat({RawFrame("abc"), MessageFrame(0x00500001, 0, 0, 0x1235, ""), RawFrame("d")}), true,
         "raw type=6 len=3 node=7 abc\n" + msgEmpty + "raw type=6 len=1 node=7 d\n"},
    };
    uint32_t seed = 99;
    // The fixed seed makes the cuts the same on each run. The lowest 8 bits are dropped because
    // the low bits of such a generator repeat after a short cycle. mod must not be zero.
    auto rnd = [&seed](uint32_t mod) {
        seed = seed * 1103515245 + 12345;
        return (seed >> 8) % mod;
    };
    for (const StreamCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Blocks in use now, as allocations minus frees. The same difference after all the runs
        // proves that each block the reader took was handed to the sink or released.
        const uint32_t allocated = BexMemAllocCount() - BexMemFreeCount();
        EXPECT_EQ(FeedWhole(c.stream, c.rawAccepted), c.expected);
        EXPECT_EQ(FeedByteByByte(c.stream, c.rawAccepted), c.expected);
        for (int round = 0; round < 20; ++round) {
            std::vector<size_t> cuts;
            // The step reads the cut just pushed, so the list is never empty at that point. Cuts
            // are 1 to 60 bytes and together cover the stream.
            for (size_t at = 0; at < c.stream.size(); at += cuts.back())
                cuts.push_back(1 + rnd(60));
            EXPECT_EQ(FeedInPieces(c.stream, c.rawAccepted, cuts), c.expected);
        }
        EXPECT_EQ(BexMemAllocCount() - BexMemFreeCount(), allocated) << "a block was not handed";
    }
}

TEST(BexNodeReader, StepsFollowTheFrameParts) {
    CBexNodeReader reader(kNode);
    RecordingSink sink;
    // A failing ASSERT in a lambda leaves only the lambda, so the test would carry on with the
    // step checks below.
    auto feed = [&](const Bytes& b) { ASSERT_EQ(reader.Feed(b, false, sink), Status::ok); };
    const Bytes msg = MessageFrame(0x00500002, 0x022A0001, 0, 0x1234, "hello", "ab");
    EXPECT_EQ(reader.Step(), Step::prefix);
    EXPECT_FALSE(reader.MidFrame());
    feed(Bytes(msg.begin(), msg.begin() + 5));
    EXPECT_EQ(reader.Step(), Step::prefix);
    EXPECT_TRUE(reader.MidFrame());
    // Eleven bytes are as many as a raw prefix has, enough to tell the two kinds of frame apart.
    // These do not hold the magic, so they count as the first 11 of the 39 header bytes.
    feed(Bytes(msg.begin() + 5, msg.begin() + 11));
    EXPECT_EQ(reader.Step(), Step::header);
    feed(Bytes(msg.begin() + 11, msg.begin() + 39));
    EXPECT_EQ(reader.Step(), Step::body);
    // Six of the seven bytes of "hello" and "ab" are in; the frame must be delivered only with the
    // last alias byte.
    feed(Bytes(msg.begin() + 39, msg.end() - 1));
    EXPECT_EQ(reader.Step(), Step::body);
    EXPECT_TRUE(sink.events.empty());
    feed(Bytes(msg.end() - 1, msg.end()));
    EXPECT_EQ(reader.Step(), Step::prefix);
    EXPECT_FALSE(reader.MidFrame());
    EXPECT_NE(sink.events.find("hello/ab"), std::string::npos);

    feed(RawPrefix(10));
    EXPECT_EQ(reader.Step(), Step::rawSkip);
    EXPECT_EQ(reader.RawLength(), 10u);
    feed(Bytes(10, 0));
    EXPECT_EQ(reader.Step(), Step::prefix);

    // The same prefix as above, but with raw frames accepted in this Feed call: the payload is now
    // collected instead of skipped.
    ASSERT_EQ(reader.Feed(RawPrefix(10), true, sink), Status::ok);
    EXPECT_EQ(reader.Step(), Step::rawBody);
}

TEST(BexNodeReader, LargestMessageFrameIsTaken) {
    const std::string body(CBexNodeReader::kMaxBodyLen, 'b');
    const std::string alias(CBexNodeReader::kMaxAliasLen, 'a');
    const Bytes frame = MessageFrame(0x00500002, 1, 0, 9, body, alias);
    // Ties the limits together: 39 header bytes plus the largest body and alias must equal
    // kMaxMessageFrame. The body length has to fit 16 bits and the alias length 8, the widths of
    // their fields in the header.
    ASSERT_EQ(frame.size(), CBexNodeReader::kMaxMessageFrame);
    const std::string expected =
        "msg src=7 dst=0 to=00500002 from=00000001 type=0 ev=9 out=0 " + body + "/" + alias + "\n";
    EXPECT_EQ(FeedWhole(frame, false), expected);
    EXPECT_EQ(FeedInPieces(frame, false, {1, 38, 1000, 7}), expected);
}

TEST(BexNodeReader, OversizeRawLengthIsAnErrorWithoutAllocation) {
    // One byte over the limit catches a comparison that is off by one; the largest 32-bit value
    // catches a size sum that wraps, since adding just 1 to it gives 0.
    for (uint32_t len : {CBexNodeReader::kMaxRawPayload + 1, 0xFFFFFFFFu}) {
        SCOPED_TRACE(len);
        CBexNodeReader reader(kNode);
        RecordingSink sink;
        // The allocation count alone, not the difference to the frees, so that even a block taken
        // and released at once would be noticed.
        const uint32_t allocs = BexMemAllocCount();
        // The frame after the lying one is never read: the caller closes the link.
        const Bytes stream = Cat({RawPrefix(len), MessageFrame(0x00500001, 0, 0, 1, "")});
        EXPECT_EQ(reader.Feed(stream, true, sink), Status::rawTooLong);
        EXPECT_EQ(reader.RawLength(), len);
        EXPECT_FALSE(reader.MidFrame());
        EXPECT_TRUE(sink.events.empty());
        EXPECT_EQ(BexMemAllocCount(), allocs);
    }
    // The largest payload allowed is taken (the block is the pools' largest).
    CBexNodeReader reader(kNode);
    RecordingSink sink;
    ASSERT_EQ(reader.Feed(RawPrefix(CBexNodeReader::kMaxRawPayload), true, sink), Status::ok);
    EXPECT_EQ(reader.Step(), Step::rawBody);
}

TEST(BexNodeReader, RawLengthForNobodyIsSkippedWithoutAllocation) {
    CBexNodeReader reader(kNode);
    RecordingSink sink;
    const uint32_t allocs = BexMemAllocCount();
    // Far more than the pools' largest block, yet no error: the size limit matters only for a
    // payload that would be kept. After the 100,000 bytes below, 4,294,867,280 are still to be
    // skipped.
    ASSERT_EQ(reader.Feed(RawPrefix(0xFFFFFFF0), false, sink), Status::ok);
    ASSERT_EQ(reader.Feed(Bytes(100000, 0x55), false, sink), Status::ok);
    EXPECT_EQ(reader.Step(), Step::rawSkip);
    EXPECT_EQ(BexMemAllocCount(), allocs);
    EXPECT_TRUE(sink.events.empty());
}

TEST(BexNodeReader, ResetAndRestartDropAHalfReadFrame) {
    const uint32_t held = BexMemAllocCount() - BexMemFreeCount();
    {
        CBexNodeReader reader(kNode);
        RecordingSink sink;
        const Bytes msg = MessageFrame(0x00500001, 0, 0, 1, std::string(100, 'x'));
        // 60 bytes are the 39-byte header and 21 of the 100 body bytes, so the reader is inside
        // the body and holds exactly one block.
        ASSERT_EQ(reader.Feed(Bytes(msg.begin(), msg.begin() + 60), false, sink), Status::ok);
        EXPECT_EQ(BexMemAllocCount() - BexMemFreeCount(), held + 1);
        // Must release the half-read block, forget the position in the old frame and take 8 as the
        // new node id.
        reader.Restart(8);
        EXPECT_EQ(BexMemAllocCount() - BexMemFreeCount(), held);
        EXPECT_FALSE(reader.MidFrame());
        // The new connection starts at a frame boundary and stamps the new node id.
        ASSERT_EQ(reader.Feed(MessageFrame(0x00500001, 0, 0, 2, "y"), false, sink), Status::ok);
        EXPECT_EQ(sink.events,
                  "msg src=8 dst=0 to=00500001 from=00000000 type=0 ev=2 out=0 y/(null)\n");
        // Leaves a frame half read again, this time for the destructor to clean up at the end of
        // the scope.
        ASSERT_EQ(reader.Feed(Bytes(msg.begin(), msg.begin() + 60), false, sink), Status::ok);
    }  // the destructor releases the half-read block
    EXPECT_EQ(BexMemAllocCount() - BexMemFreeCount(), held);
}

// Random streams (random bytes, headers with random lengths, raw prefixes with random
// lengths) give the same events however they are cut, and hold no block at the end beyond
// the one frame still being read.
TEST(BexNodeReader, MalformedStreamsGiveTheSameEventsHoweverCut) {
    uint32_t seed = 4242;
    auto rnd = [&seed](uint32_t mod) {
        seed = seed * 1103515245 + 12345;
        return (seed >> 8) % mod;
    };
    for (int round = 0; round < 200; ++round) {
        Bytes stream;
        for (int piece = 1 + static_cast<int>(rnd(6)); piece > 0; --piece) {
            switch (rnd(4)) {
                case 0:
                    for (uint32_t i = rnd(200); i > 0; --i) stream.push_back(rnd(256));
                    break;
                case 1: {
                    std::string body(rnd(300), 'b');
                    // The order in which the arguments are evaluated is up to the compiler, so the
                    // same seed may build other streams with another one. Within one build a round
                    // number leads back to the same stream.
                    Bytes h = MessageFrame(rnd(0xFFFFFFFF), rnd(0xFFFFFFFF), rnd(8), rnd(65536),
                                           body, std::string(rnd(3), 'a'));
                    // Removes between 0 and size - 1 bytes, so at least one stays. Whatever piece
                    // follows is then read as the rest of this frame.
                    h.erase(h.end() - rnd(static_cast<uint32_t>(h.size())),
                            h.end());  // maybe cut short
                    stream.insert(stream.end(), h.begin(), h.end());
                    break;
                }
                case 2: {
                    // About one prefix in four announces 0xFFFFFF00 or more, which is an error
                    // when raw frames are accepted and a long skip when not. Otherwise the length
                    // is below 5000 and need not match the 0 to 2999 bytes that follow.
                    Bytes r = RawPrefix(rnd(4) == 0 ? 0xFFFFFF00u + rnd(256) : rnd(5000));
                    stream.insert(stream.end(), r.begin(), r.end());
                    for (uint32_t i = rnd(3000); i > 0; --i) stream.push_back(rnd(256));
                    break;
                }
                default: {
                    Bytes r = RawPrefix(0);
                    // At most 6 of the 7 magic bytes: a beginning that looks like a raw frame,
                    // which the reader may have to take as a message header after all.
                    stream.insert(stream.end(), r.begin(), r.begin() + rnd(7));
                    break;
                }
            }
        }
        const bool raw = rnd(2) == 0;
        SCOPED_TRACE(round);
        // There is no expected text for random input, so the run in one piece is the reference for
        // the others.
        const std::string whole = FeedWhole(stream, raw);
        EXPECT_EQ(FeedByteByByte(stream, raw), whole);
        std::vector<size_t> cuts;
        for (size_t at = 0; at < stream.size(); at += cuts.back()) cuts.push_back(1 + rnd(100));
        EXPECT_EQ(FeedInPieces(stream, raw, cuts), whole);
    }
}

}  // namespace bexnodereader
