#include "protocol/lzw.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using LzwBytes = std::vector<uint8_t>;

LzwBytes ToBytes(const std::string& s) {
    return {s.begin(), s.end()};
}

// Packs codes of the given widths most significant bit first, padding with zero bits.
LzwBytes PackCodes(const std::vector<std::pair<uint32_t, int>>& codes) {
    LzwBytes out;
    uint64_t buffer = 0;
    int bits = 0;
    for (auto [code, width] : codes) {
        buffer = (buffer << width) | code;
        bits += width;
        while (bits >= 8) {
            out.push_back(static_cast<uint8_t>(buffer >> (bits - 8)));
            bits -= 8;
        }
    }
    if (bits > 0) out.push_back(static_cast<uint8_t>(buffer << (8 - bits)));
    return out;
}

// Runs the coder into an area of exactly `capacity` bytes (on the heap, so that ASan sees
// any write past it).
bool Run(bool compress, const LzwBytes& input, uint32_t capacity, LzwBytes* output) {
    auto area = std::make_unique<uint8_t[]>(capacity);
    uint32_t n = 0;
    CLZWCompressFile coder;
    const uint32_t length = static_cast<uint32_t>(input.size());
    const bool ok = compress ? coder.Compress(input.data(), length, area.get(), capacity, &n)
                             : coder.Expand(input.data(), length, area.get(), capacity, &n);
    EXPECT_LE(n, capacity > 0 ? capacity - 1 : 0);
    output->assign(area.get(), area.get() + n);
    return ok;
}

bool Compress(const LzwBytes& input, uint32_t capacity, LzwBytes* output) {
    return Run(true, input, capacity, output);
}

bool Expand(const LzwBytes& input, uint32_t capacity, LzwBytes* output) {
    return Run(false, input, capacity, output);
}

void ExpectRoundTrip(const LzwBytes& input) {
    LzwBytes packed;
    ASSERT_TRUE(Compress(input, static_cast<uint32_t>(input.size() * 3 / 2 + 8), &packed));
    LzwBytes back;
    ASSERT_TRUE(Expand(packed, static_cast<uint32_t>(input.size() + 1), &back));
    EXPECT_EQ(back, input);
}

TEST(Lzw, OneByteIsOneNineBitCodeAndSevenZeroBits) {
    LzwBytes packed;
    ASSERT_TRUE(Compress({'A'}, 16, &packed));
    EXPECT_EQ(packed, (LzwBytes{0x20, 0x80}));
}

TEST(Lzw, TwoBytesAreTwoNineBitCodes) {
    LzwBytes packed;
    ASSERT_TRUE(Compress(ToBytes("AB"), 16, &packed));
    EXPECT_EQ(packed, (LzwBytes{0x20, 0x90, 0x80}));
}

// "aaaa" is coded 'a', 256 ("aa", used in the step that defines it), 'a'.
TEST(Lzw, ACodeUsedInTheStepThatDefinesIt) {
    const LzwBytes stream = PackCodes({{'a', 9}, {256, 9}, {'a', 9}});
    EXPECT_EQ(stream, (LzwBytes{0x30, 0xC0, 0x0C, 0x20}));
    LzwBytes packed;
    ASSERT_TRUE(Compress(ToBytes("aaaa"), 16, &packed));
    EXPECT_EQ(packed, stream);
    LzwBytes back;
    ASSERT_TRUE(Expand(stream, 16, &back));
    EXPECT_EQ(back, ToBytes("aaaa"));
}

// The input 0,0,1,1,2,2,... has no pair twice, so code 256 + j is the pair at position j
// and every byte goes out as its own code. Code 511 is the pair at 255 (127, 128).
LzwBytes DistinctPairs(int n) {
    LzwBytes input;
    for (int i = 0; i < n; ++i) input.push_back(static_cast<uint8_t>(i / 2));
    return input;
}

TEST(Lzw, WideningIsAnnouncedByTheAllOnesCodeAndLaterCodesAreWider) {
    LzwBytes input = DistinctPairs(300);
    input.insert(input.end(), {127, 128, 200});  // the string of code 511, then 200

    std::vector<std::pair<uint32_t, int>> codes;
    for (int i = 0; i < 300; ++i) codes.push_back({static_cast<uint32_t>(i / 2), 9});
    codes.push_back({511, 9});   // widening to 10 bits
    codes.push_back({511, 10});  // "\x7f\x80"
    codes.push_back({200, 10});
    LzwBytes packed;
    ASSERT_TRUE(Compress(input, 1024, &packed));
    EXPECT_EQ(packed, PackCodes(codes));
    ExpectRoundTrip(input);
}

// The last string of the input may need the wider code too; it must not be written as
// the widening signal (or dropped), which would lose the end of the text.
TEST(Lzw, TheLastCodeIsWidenedLikeAnyOther) {
    LzwBytes input = DistinctPairs(300);
    input.insert(input.end(), {127, 128});

    std::vector<std::pair<uint32_t, int>> codes;
    for (int i = 0; i < 300; ++i) codes.push_back({static_cast<uint32_t>(i / 2), 9});
    codes.push_back({511, 9});
    codes.push_back({511, 10});
    LzwBytes packed;
    ASSERT_TRUE(Compress(input, 1024, &packed));
    EXPECT_EQ(packed, PackCodes(codes));
    ExpectRoundTrip(input);
}

TEST(Lzw, HighBytesAreDataLikeAnyOther) {
    ExpectRoundTrip({255, 255, 255, 128, 255, 0, 255, 255, 254, 129, 255});
}

TEST(Lzw, LongInputsFillTheTableAndKeepCoding) {
    std::mt19937 rng(7);
    // Text over a small alphabet: many repeats, well past the 3,839 codes of the table
    // and through every width up to 12 bits.
    LzwBytes text(200000);
    for (auto& b : text) b = static_cast<uint8_t>("<>/ =\"abcdefgh\n"[rng() % 15]);
    ExpectRoundTrip(text);
    LzwBytes noise(60000);
    for (auto& b : noise) b = static_cast<uint8_t>(rng());
    ExpectRoundTrip(noise);
    ExpectRoundTrip(LzwBytes(100000, 'a'));
}

TEST(Lzw, EmptyInputGivesEmptyOutput) {
    LzwBytes out;
    EXPECT_TRUE(Compress({}, 4, &out));
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(Expand({}, 4, &out));
    EXPECT_TRUE(out.empty());
}

// The output area keeps one byte for the caller's terminating zero.
TEST(Lzw, AFullOutputAreaFailsTheRun) {
    LzwBytes out;
    EXPECT_FALSE(Compress({'A'}, 2, &out));
    EXPECT_TRUE(Compress({'A'}, 3, &out));

    const LzwBytes aaaa = PackCodes({{'a', 9}, {256, 9}, {'a', 9}});
    EXPECT_FALSE(Expand(aaaa, 4, &out));
    EXPECT_EQ(out, ToBytes("aaa"));
    EXPECT_TRUE(Expand(aaaa, 5, &out));
    EXPECT_FALSE(Expand(aaaa, 0, &out));
}

TEST(Lzw, InvalidCodesEndTheExpansionWithAnError) {
    LzwBytes out;
    // 300 is beyond the code being defined (256).
    EXPECT_FALSE(Expand(PackCodes({{'a', 9}, {300, 9}}), 64, &out));
    EXPECT_EQ(out, ToBytes("a"));
    // The first code must be a byte.
    EXPECT_FALSE(Expand(PackCodes({{256, 9}}), 64, &out));
    EXPECT_FALSE(Expand(PackCodes({{511, 9}, {'a', 10}}), 64, &out));
    // A widening signal with nothing after it.
    EXPECT_FALSE(Expand(PackCodes({{'a', 9}, {511, 9}}), 64, &out));
    // The all-ones code of 12 bits is no code.
    const LzwBytes toTwelveBits =
        PackCodes({{'a', 9}, {511, 9}, {'b', 10}, {1023, 10}, {'c', 11}, {2047, 11}, {'d', 12}});
    EXPECT_TRUE(Expand(toTwelveBits, 64, &out));
    EXPECT_EQ(out, ToBytes("abcd"));
    EXPECT_FALSE(Expand(PackCodes({{'a', 9},
                                   {511, 9},
                                   {'b', 10},
                                   {1023, 10},
                                   {'c', 11},
                                   {2047, 11},
                                   {'d', 12},
                                   {4095, 12}}),
                        64, &out));
}

// Bounded random input: the expander must stay inside its area and its tables (run under
// ASan too), whatever it is given.
TEST(Lzw, RandomStreamsStayInsideTheArea) {
    std::mt19937 rng(424242);
    for (int round = 0; round < 2000; ++round) {
        LzwBytes stream(rng() % 600 + 1);
        for (auto& b : stream) b = static_cast<uint8_t>(rng());
        // Streams that start with small codes get further into the table.
        if (round % 2 == 0) stream[0] &= 0x3F;
        LzwBytes out;
        (void)Expand(stream, rng() % 4096 + 1, &out);
    }
}

}  // namespace
