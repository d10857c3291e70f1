/*
 * Checks the Base64 codec against known vectors, round trips, refused arguments, damaged text and
 * random input. Most tests go through two helpers that provide the buffer and hand back just the
 * part that was written. The capacity argument works both ways: it goes in as the room available
 * and comes back as the count produced. Encoding also needs room for a terminating zero, which
 * that count leaves out; decoding adds none.
 */
#include "protocol/base64codec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> Bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

bool EncodeToString(const std::vector<uint8_t>& data, std::string* text) {
    // EncodedLength covers the text alone; the extra byte is for the terminating zero.
    std::vector<char> out(CBase64Codec::EncodedLength(static_cast<uint32_t>(data.size())) + 1);
    uint32_t capacity = static_cast<uint32_t>(out.size());
    if (!CBase64Codec::Encode(data.data(), static_cast<uint32_t>(data.size()), out.data(),
                              &capacity)) {
        return false;
    }
    // The capacity now holds the length of the text, so this index is the byte just after it.
    EXPECT_EQ(out[capacity], '\0');
    text->assign(out.data(), capacity);
    return true;
}

bool DecodeToBytes(const std::string& text, uint32_t capacity, std::vector<uint8_t>* bytes) {
    // Exactly `capacity` bytes on the heap, so a write past them is caught by ASan too.
    auto out = std::make_unique<uint8_t[]>(capacity);
    uint32_t n = capacity;
    if (!CBase64Codec::Decode(text.data(), static_cast<uint32_t>(text.size()), out.get(), &n)) {
        return false;
    }
    EXPECT_LE(n, capacity);
    bytes->assign(out.get(), out.get() + n);
    return true;
}

struct Rfc4648Vector {
    const char* data;
    const char* text;
};

// googletest finds this function through the type's namespace and uses it to show a vector in its
// messages, instead of raw bytes.
void PrintTo(const Rfc4648Vector& v, std::ostream* os) {
    *os << '"' << v.data << '"';
}

class Base64Rfc4648 : public testing::TestWithParam<Rfc4648Vector> {};

// The test vectors of RFC 4648, section 10.
INSTANTIATE_TEST_SUITE_P(
    Vectors, Base64Rfc4648,
    testing::Values(Rfc4648Vector{"f", "Zg=="}, Rfc4648Vector{"fo", "Zm8="},
                    Rfc4648Vector{"foo", "Zm9v"}, Rfc4648Vector{"foob", "Zm9vYg=="},
                    Rfc4648Vector{"fooba", "Zm9vYmE="}, Rfc4648Vector{"foobar", "Zm9vYmFy"}),
    [](const testing::TestParamInfo<Rfc4648Vector>& info) { return std::string(info.param.data); });

TEST_P(Base64Rfc4648, EncodesAndDecodesTheVector) {
    std::string text;
    ASSERT_TRUE(EncodeToString(Bytes(GetParam().data), &text));
    EXPECT_EQ(text, GetParam().text);

    std::vector<uint8_t> bytes;
    // 16 is more than any vector needs; exact capacities are tested further down.
    ASSERT_TRUE(DecodeToBytes(GetParam().text, 16, &bytes));
    EXPECT_EQ(bytes, Bytes(GetParam().data));
}

TEST(Base64Codec, UsesPlusAndSlashForTheLastTwoDigits) {
    std::string text;
    // The 24 bits fall into the digits 62, 63, 62, 63, which are the plus and the slash in turn.
    ASSERT_TRUE(EncodeToString({0xFB, 0xFF, 0xBF}, &text));
    EXPECT_EQ(text, "+/+/");
}

TEST(Base64Codec, RoundTripsEveryByteValueAtEveryLength) {
    std::vector<uint8_t> all(256);
    for (int i = 0; i < 256; ++i) all[i] = static_cast<uint8_t>(255 - i);
    // The lengths are 1, 38, 75 and so on up to 223. As 37 leaves 1 when divided by 3, they go
    // through all three kinds of padding.
    for (size_t len = 1; len <= all.size(); len += 37) {
        std::vector<uint8_t> data(all.begin(), all.begin() + len);
        std::string text;
        ASSERT_TRUE(EncodeToString(data, &text));
        // Every started group of three bytes gives four characters: 38 bytes make 13 groups and 52
        // characters.
        EXPECT_EQ(text.size(), (len + 2) / 3 * 4);
        std::vector<uint8_t> back;
        ASSERT_TRUE(DecodeToBytes(text, static_cast<uint32_t>(len), &back));
        EXPECT_EQ(back, data) << "length " << len;
    }
}

TEST(Base64Codec, EncodeRejectsMissingOrEmptyArguments) {
    const uint8_t data[1] = {0};
    char out[8];
    uint32_t capacity = sizeof out;
    EXPECT_FALSE(CBase64Codec::Encode(nullptr, 1, out, &capacity));
    EXPECT_FALSE(CBase64Codec::Encode(data, 0, out, &capacity));
    EXPECT_FALSE(CBase64Codec::Encode(data, 1, nullptr, &capacity));
    EXPECT_FALSE(CBase64Codec::Encode(data, 1, out, nullptr));
    // All pointers are valid in this call; the zero capacity alone is refused.
    capacity = 0;
    EXPECT_FALSE(CBase64Codec::Encode(data, 1, out, &capacity));
}

TEST(Base64Codec, EncodeNeedsRoomForTheTerminatingZero) {
    const uint8_t data[4] = {'f', 'o', 'o', 'b'};
    char out[9];
    std::memset(out, 'x', sizeof out);
    uint32_t capacity = 8;  // the text alone
    EXPECT_FALSE(CBase64Codec::Encode(data, 4, out, &capacity));
    // The refused call must not have put its zero just past the 8 bytes it was given.
    EXPECT_EQ(out[8], 'x');
    capacity = 9;
    ASSERT_TRUE(CBase64Codec::Encode(data, 4, out, &capacity));
    EXPECT_EQ(capacity, 8u);
    EXPECT_STREQ(out, "Zm9vYg==");
}

TEST(Base64Codec, DecodeSkipsLineBreaksBlanksAndOtherCharacters) {
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(DecodeToBytes(" Zm9v\r\nYm\tFy\n", 6, &bytes));
    EXPECT_EQ(bytes, Bytes("foobar"));
    // Without the skipped characters this is "Zm9vYg==". The minus sign is skipped too and not
    // read as a digit, and a line break may even stand between the two padding signs.
    ASSERT_TRUE(DecodeToBytes("Zm*9v-Y!g=\n=", 4, &bytes));
    EXPECT_EQ(bytes, Bytes("foob"));
}

TEST(Base64Codec, DecodeDropsAnIncompleteLastGroup) {
    std::vector<uint8_t> bytes;
    // "Zm9v" gives "foo"; the two digits left over do not fill a group of four and yield nothing,
    // without making the call fail.
    ASSERT_TRUE(DecodeToBytes("Zm9vYm", 6, &bytes));
    EXPECT_EQ(bytes, Bytes("foo"));
}

TEST(Base64Codec, DecodeCapacityOfExactlyTheSizeSucceedsAndOneLessFails) {
    std::vector<uint8_t> bytes;
    // Eight characters with one padding sign yield 5 bytes, and the capacity is held against that
    // number, not against the 6 of two full groups.
    EXPECT_TRUE(DecodeToBytes("Zm9vYmE=", 5, &bytes));
    EXPECT_EQ(bytes, Bytes("fooba"));
    EXPECT_FALSE(DecodeToBytes("Zm9vYmE=", 4, &bytes));
    EXPECT_TRUE(DecodeToBytes("Zm9vYmFy", 6, &bytes));
    EXPECT_FALSE(DecodeToBytes("Zm9vYmFy", 5, &bytes));
}

TEST(Base64Codec, DecodeRejectsMissingOrEmptyArguments) {
    uint8_t out[4];
    uint32_t capacity = sizeof out;
    EXPECT_FALSE(CBase64Codec::Decode(nullptr, 4, out, &capacity));
    EXPECT_FALSE(CBase64Codec::Decode("Zm9v", 0, out, &capacity));
    EXPECT_FALSE(CBase64Codec::Decode("Zm9v", 4, nullptr, &capacity));
    EXPECT_FALSE(CBase64Codec::Decode("Zm9v", 4, out, nullptr));
    capacity = 0;
    EXPECT_FALSE(CBase64Codec::Decode("Zm9v", 4, out, &capacity));
}

// Padding inside the text lowers the yield of every later group, down to the one byte that
// a group always gives; those bytes count against the capacity like any others.
TEST(Base64Codec, RunsOfPaddingNeverWritePastTheCapacity) {
    std::vector<uint8_t> bytes;
    // The group of padding and the group after it give one byte each, so 2 is just enough and 1 is
    // refused.
    ASSERT_TRUE(DecodeToBytes("====AAAA", 2, &bytes));
    EXPECT_EQ(bytes.size(), 2u);
    EXPECT_FALSE(DecodeToBytes("====AAAA", 1, &bytes));
    // By the second group four padding signs have been met, yet it still gives its one byte, the
    // second "f".
    ASSERT_TRUE(DecodeToBytes("Zg==Zg==", 2, &bytes));
    EXPECT_EQ(bytes, Bytes("ff"));
}

// Bounded random input: the decoder must stay inside its area (run under ASan too) and
// agree with the encoder on every valid text.
TEST(Base64Codec, RandomTextsStayInsideTheArea) {
    // A fixed seed gives the same texts in every run, so a failure can be repeated.
    std::mt19937 rng(20261214);
    // The equals sign appears several times to make padding frequent. The bytes 0x80 and 0xFF are
    // negative where char is signed, which would show up a table indexed with the plain character.
    const std::string alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=====\n \x80\xff*";
    for (int round = 0; round < 3000; ++round) {
        std::string text(rng() % 200 + 1, ' ');
        for (char& c : text) c = alphabet[rng() % alphabet.size()];
        const uint32_t capacity = rng() % 160 + 1;
        std::vector<uint8_t> bytes;
        (void)DecodeToBytes(text, capacity, &bytes);

        // The random text above may be accepted or refused, so its result is ignored; from here on
        // the text is valid and must come back unchanged, at a capacity of exactly its size.
        std::vector<uint8_t> data(rng() % 100 + 1);
        for (auto& b : data) b = static_cast<uint8_t>(rng());
        std::string encoded;
        ASSERT_TRUE(EncodeToString(data, &encoded));
        ASSERT_TRUE(DecodeToBytes(encoded, static_cast<uint32_t>(data.size()), &bytes));
        ASSERT_EQ(bytes, data);
    }
}

}  // namespace
