/*
 * Checks the engine that turns a packed byte body into XML text and back, guided by a table of
 * fields. Encode and Decode wrap the engine's calls with the plain operation and the slot that
 * Engine() supplies, while tests that need a particular capacity, slot or operation call the
 * engine directly. Bodies are built by writing values at hand-computed byte offsets, so the
 * offsets, the field table and the expected text must change together. Many decode tests first
 * fill the body with a marker byte, which shows afterwards which bytes were left alone. The log
 * tests change settings of the engine that outlive a single call.
 */
#include "protocol/xmlengine.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tests/protocol/xmlengine_test_tables.h"

#include "tests/protocol/worked_example.h"

namespace {

using namespace xmltest;

constexpr uint32_t kArea = XML_TEXT_AREA_LEN;

// Encodes with the plain operation; the text without its terminating zero.
std::string Encode(const TQvxBodyField* desc, const uint8_t* body, uint16_t length, uint16_t event,
                   const char* name, uint32_t hash) {
    auto out = std::make_unique<char[]>(kArea);
    // Goes in as the capacity of the area and comes back as the length used, counting the
    // terminating zero.
    uint32_t outLength = kArea;
    int kind = 0;
    EXPECT_TRUE(XML_Encode(desc, body, length, emXMLOpsPlain, out.get(), &outLength, &kind, event,
                           name, hash, Engine()));
    // An empty body reports length 0; without this return the index outLength - 1 below would wrap
    // around.
    if (outLength == 0) return {};
    EXPECT_EQ(out[outLength - 1], '\0');
    return std::string(out.get(), outLength - 1);
}

// Announces a capacity of 65536 whatever the caller's buffer holds, so body must have room for all
// that desc describes. Tests of the capacity itself call XML_Decode directly.
bool Decode(const TQvxBodyField* desc, const std::string& text, uint8_t* body, uint32_t* length) {
    *length = 65536;
    // The length passed includes the terminating zero, matching what the encoder reports.
    return XML_Decode(desc, text.c_str(), static_cast<uint32_t>(text.size() + 1), emXMLOpsPlain,
                      body, length, false, 1, "ev", Engine());
}

// Each row gives a type number, the bytes of one element, the type name and the element count. The
// row with the null name closes the table.
const TQvxBodyField kOneBool[] = {{3, 4, "BOOL", 1}, {1000, 0, nullptr, 0}};

// The worked example of the protocol: ev_CfgDHCPIPInd (42974) with one BOOL of value 1.
TEST(XmlEngine, EncodesTheWorkedExampleByteForByte) {
    uint8_t body[4];
    Put<int32_t>(body, 0, 1);
    EXPECT_EQ(Encode(kOneBool, body, 4, 42974, "ev_CfgDHCPIPInd", 758096305), kWorkedExampleText);
}

// Every shape of field: atoms, a top-level address (written as time_t), a text, arrays,
// enumerations, a record with a nested record, a record array, an enumeration, an array
// and a list of texts, a top-level record array and a byte block.
const TQvxBodyField kEveryShape[] = {
    {3, 4, "BOOL", 1},      {7, 4, "u32", 1},  {8, 4, "u32_ip", 1},   {5, 1, "s8", 8},
    {6, 2, "u16", 3},       {21, 4, "EmA", 1}, {22, 4, "EmB", 2},     {402, 60, "TOuter", 1},
    {401, 12, "TInner", 2}, {10, 1, "u8", 5},  {1000, 0, nullptr, 0},
};
// Sum of size times count over the rows: 4 + 4 + 4 + 8 + 6 + 4 + 8 + 60 + 24 + 5 = 127.
constexpr uint32_t kEveryShapeLength = 127;

// Writes a sample body for kEveryShape. Top-level fields follow one another without alignment, so
// EmA starts at 26, right after three u16 values. Padding and unused text bytes are not written,
// so the caller must pass a zeroed body.
void FillEveryShape(uint8_t* b) {
    Put<int32_t>(b, 0, 1);
    // Shows up in the text as -1, since a u32 is printed signed.
    Put<uint32_t>(b, 4, 0xFFFFFFFF);
    const uint8_t ip[4] = {192, 168, 1, 2};
    // Read as a little-endian number these bytes give 192 + 168 * 256 + 1 * 65536 + 2 * 16777216 =
    // 33663168, the value the expected text has for time_t.
    std::memcpy(b + 8, ip, 4);
    PutText(b, 12, "abc", 3);
    Put<uint16_t>(b, 20, 1);
    Put<uint16_t>(b, 22, 65535);
    Put<uint16_t>(b, 24, 0);
    Put<int32_t>(b, 26, 7);
    Put<int32_t>(b, 30, -2);
    Put<int32_t>(b, 34, 3);
    // Starts at 34 + 4 = 38. Within its 60 bytes the flag is at 0, a TInner at 4, two more at 16
    // and 28, the enumeration at 40, three u16 at 44, two texts of four bytes at 50, and two bytes
    // of padding at 58.
    const size_t o = 38;  // TOuter
    b[o + 0] = 200;
    // Each TInner has its u16 at 0, a five-byte name at 2, one padding byte at 7 and the address
    // at 8, which makes 12 bytes.
    Put<uint16_t>(b, o + 4, 513);
    PutText(b, o + 6, "xy", 2);
    const uint8_t ten[4] = {10, 0, 0, 1};
    std::memcpy(b + o + 12, ten, 4);
    Put<uint16_t>(b, o + 16, 1);
    PutText(b, o + 18, "a", 1);
    const uint8_t onetwo[4] = {1, 2, 3, 4};
    std::memcpy(b + o + 24, onetwo, 4);
    Put<uint16_t>(b, o + 28, 2);
    PutText(b, o + 30, "bcde", 4);
    Put<int32_t>(b, o + 40, 3);
    Put<uint16_t>(b, o + 44, 4);
    Put<uint16_t>(b, o + 46, 5);
    Put<uint16_t>(b, o + 48, 6);
    // Both rows in one write: "r1" padded with zeros to four bytes, then "row2", which fills its
    // row and leaves no room for a zero.
    PutText(b, o + 50, "r1\0\0row2", 8);
    // 38 + 60 = 98; the second element follows at 110.
    const size_t a = 98;  // TInner[2]
    Put<uint16_t>(b, a + 0, 7);
    PutText(b, a + 2, "p", 1);
    const uint8_t lo[4] = {127, 0, 0, 1};
    std::memcpy(b + a + 8, lo, 4);
    // The second element gets no name and no address, which covers an empty text (Strlen 0) and
    // the address 0.0.0.0.
    Put<uint16_t>(b, a + 12, 8);
    // 98 + 2 * 12 = 122, and five bytes from there end the body at 127.
    PutText(b, 122, "hello", 5);
}

// Top-level elements carry their kind in Prefix, while members of a record name their type in
// Type. For the byte block Size is the 5 raw bytes and Strlen the 8 characters of their base64
// form. EventHash is printed signed, so 0xFFFFFFFE reads -2.
const char* const kEveryShapeText =
    "<Root Version=\"1.0\">\n"
    "    <MSG_BODY EventID=\"40000\" EventName=\"ev_Test\" EventHash=\"-2\">\n"
    "        <BOOL Prefix=\"atom\" Value=\"1\" />\n"
    "        <u32 Prefix=\"atom\" Value=\"-1\" />\n"
    "        <time_t Prefix=\"atom\" Value=\"33663168\" />\n"
    "        <s8 Prefix=\"atom\" Typeex=\"string\" Size=\"8\" Strlen=\"3\" Value=\"abc\" />\n"
    "        <u16 Prefix=\"atom\" Typeex=\"array\" Num=\"3\" Value=\"1,65535,0\" />\n"
    "        <EmA Prefix=\"enum\" Value=\"7\" />\n"
    "        <EmB Prefix=\"enum\" Typeex=\"array\" Num=\"2\" Value=\"-2,3\" />\n"
    "        <TOuter Prefix=\"struct\">\n"
    "            <m_byFlag Type=\"u8\" Value=\"200\" />\n"
    "            <m_tInner Type=\"TInner\">\n"
    "                <m_wA Type=\"u16\" Value=\"513\" />\n"
    "                <m_achName Type=\"s8\" Typeex=\"string\" Size=\"5\" Strlen=\"2\" "
    "Value=\"xy\" />\n"
    "                <m_dwIp Type=\"u32_ip\" Value=\"10.0.0.1\" />\n"
    "            </m_tInner>\n"
    "            <m_atItems Type=\"TInner\" Typeex=\"array\" Num=\"2\">\n"
    "                <TInner Type=\"TInner\">\n"
    "                    <m_wA Type=\"u16\" Value=\"1\" />\n"
    "                    <m_achName Type=\"s8\" Typeex=\"string\" Size=\"5\" Strlen=\"1\" "
    "Value=\"a\" />\n"
    "                    <m_dwIp Type=\"u32_ip\" Value=\"1.2.3.4\" />\n"
    "                </TInner>\n"
    "                <TInner Type=\"TInner\">\n"
    "                    <m_wA Type=\"u16\" Value=\"2\" />\n"
    "                    <m_achName Type=\"s8\" Typeex=\"string\" Size=\"5\" Strlen=\"4\" "
    "Value=\"bcde\" />\n"
    "                    <m_dwIp Type=\"u32_ip\" Value=\"0.0.0.0\" />\n"
    "                </TInner>\n"
    "            </m_atItems>\n"
    "            <m_emMode Type=\"EmA\" Value=\"3\" />\n"
    "            <m_awList Type=\"u16\" Typeex=\"array\" Num=\"3\" Value=\"4,5,6\" />\n"
    "            <m_achRows Prefix=\"atom\" Type=\"s8\" Typeex=\"matrix\" Dimension=\"2,4\">\n"
    "                <m_achRows Type=\"s8\" Typeex=\"string\" Size=\"4\" Strlen=\"2\" "
    "Value=\"r1\" />\n"
    "                <m_achRows Type=\"s8\" Typeex=\"string\" Size=\"4\" Strlen=\"4\" "
    "Value=\"row2\" />\n"
    "            </m_achRows>\n"
    "        </TOuter>\n"
    "        <TInner Prefix=\"struct\" Typeex=\"array\" Num=\"2\">\n"
    "            <TInner Prefix=\"struct\">\n"
    "                <m_wA Type=\"u16\" Value=\"7\" />\n"
    "                <m_achName Type=\"s8\" Typeex=\"string\" Size=\"5\" Strlen=\"1\" "
    "Value=\"p\" />\n"
    "                <m_dwIp Type=\"u32_ip\" Value=\"127.0.0.1\" />\n"
    "            </TInner>\n"
    "            <TInner Prefix=\"struct\">\n"
    "                <m_wA Type=\"u16\" Value=\"8\" />\n"
    "                <m_achName Type=\"s8\" Typeex=\"string\" Size=\"5\" Strlen=\"0\" "
    "Value=\"\" />\n"
    "                <m_dwIp Type=\"u32_ip\" Value=\"0.0.0.0\" />\n"
    "            </TInner>\n"
    "        </TInner>\n"
    "        <u8 Prefix=\"atom\" Typeex=\"blob\" Size=\"5\" Strlen=\"8\" Value=\"aGVsbG8=\" />\n"
    "    </MSG_BODY>\n"
    "</Root>\n";

TEST(XmlEngine, EncodesEveryShapeAsWrittenByHand) {
    // Must hold before anything else, because the body array and the length given to Encode both
    // rest on this hand-computed number.
    ASSERT_EQ(XML_EventBufferLen(kEveryShape), kEveryShapeLength);
    uint8_t body[kEveryShapeLength] = {};
    FillEveryShape(body);
    EXPECT_EQ(Encode(kEveryShape, body, kEveryShapeLength, 40000, "ev_Test", 0xFFFFFFFE),
              kEveryShapeText);
}

// The second row of the list of texts fills its four bytes; a text is read back as at most
// its array's size less one, followed by a zero.
constexpr size_t kFullRowEnd = 38 + 50 + 7;

TEST(XmlEngine, DecodesEveryShapeBackIntoTheSameBody) {
    uint8_t expected[kEveryShapeLength] = {};
    FillEveryShape(expected);
    // Offset 95 is the "2" of "row2": the encoder writes all four characters, but the decoder
    // gives back "row" and a zero.
    expected[kFullRowEnd] = 0;
    // As large as the capacity that Decode announces, not just the 127 bytes expected.
    std::vector<uint8_t> body(65536, 0);
    uint32_t length = 0;
    ASSERT_TRUE(Decode(kEveryShape, kEveryShapeText, body.data(), &length));
    EXPECT_EQ(length, kEveryShapeLength);
    EXPECT_EQ(std::vector<uint8_t>(body.begin(), body.begin() + kEveryShapeLength),
              std::vector<uint8_t>(expected, expected + kEveryShapeLength));
}

TEST(XmlEngine, RoundTripsPseudoRandomBodies) {
    // The fixed seed gives the same 50 bodies on every run, so a failure can be repeated.
    std::mt19937 rng(99);
    for (int round = 0; round < 50; ++round) {
        uint8_t body[kEveryShapeLength];
        // Texts may thus hold quotes, angle brackets or control bytes, and these must also come
        // back unchanged.
        for (auto& b : body) b = static_cast<uint8_t>(rng());
        // Texts end with a zero within their arrays; the rest travels as it is.
        auto terminate = [&](size_t offset, size_t size) {
            // Guarantees at least one zero within the text; the random bytes may already hold an
            // earlier one.
            body[offset + rng() % size] = 0;
            for (size_t i = offset; i < offset + size; ++i) {
                if (body[i] == 0) {
                    // The text ends at its first zero, so later bytes are not carried over. They
                    // are cleared here, or the comparison after the round trip would fail.
                    std::memset(body + i, 0, offset + size - i);
                    break;
                }
            }
        };
        terminate(12, 8);
        // The five TInner records sit at 42, 54 and 66 inside TOuter and at 98 and 110 in the
        // array; the name starts two bytes into each.
        for (size_t inner : {38 + 4, 38 + 16, 38 + 28, 98, 110}) terminate(inner + 2, 5);
        // The two rows of the text list are ended one by one, because each is written as a text of
        // its own.
        terminate(38 + 50, 4);
        terminate(38 + 54, 4);
        // Padding inside records does not travel.
        std::memset(body + 38 + 1, 0, 3);
        // Byte 7 is the gap between the five-byte name and the address at 8.
        for (size_t inner : {38 + 4, 38 + 16, 38 + 28, 98, 110}) body[inner + 7] = 0;
        std::memset(body + 38 + 58, 0, 2);

        const std::string text = Encode(kEveryShape, body, kEveryShapeLength, 40000, "ev_Test", 1);
        std::vector<uint8_t> back(65536, 0);
        uint32_t length = 0;
        ASSERT_TRUE(Decode(kEveryShape, text, back.data(), &length));
        ASSERT_EQ(std::vector<uint8_t>(back.begin(), back.begin() + kEveryShapeLength),
                  std::vector<uint8_t>(body, body + kEveryShapeLength))
            << text;
    }
}

TEST(XmlEngine, AnEmptyBodyEncodesToNothingAndDecodesToNothing) {
    // The closing row alone describes a body of no fields.
    const TQvxBodyField empty[] = {{1000, 0, nullptr, 0}};
    uint8_t body[4] = {};
    char out[16];
    uint32_t outLength = sizeof out;
    int kind = 0;
    ASSERT_TRUE(
        XML_Encode(empty, body, 0, emXMLOpsPlain, out, &outLength, &kind, 1, "ev", 0, Engine()));
    // Success with length 0, so callers must look at the length or at the kind before they use the
    // text.
    EXPECT_EQ(outLength, 0u);
    EXPECT_EQ(kind, XML_RESULT_EMPTY);
    uint32_t length = sizeof body;
    EXPECT_TRUE(XML_Decode(empty, "", 0, emXMLOpsPlain, body, &length, false, 1, "ev", Engine()));
    EXPECT_EQ(length, 0u);
}

TEST(XmlEngine, RejectsEngineSlotsOutsideTheRegisteredOnes) {
    uint8_t body[4] = {1, 0, 0, 0};
    char out[512];
    // Both directions must refuse the slot, so a bad number is tried on encode and on decode.
    for (int slot : {-1, 8, 100}) {
        uint32_t outLength = sizeof out;
        int kind = 0;
        EXPECT_FALSE(
            XML_Encode(kOneBool, body, 4, emXMLOpsPlain, out, &outLength, &kind, 1, "ev", 0, slot));
        uint32_t length = sizeof body;
        EXPECT_FALSE(XML_Decode(kOneBool, "<Root />", 9, emXMLOpsPlain, body, &length, false, 1,
                                "ev", slot));
    }
    // A slot that is free or was taken by a failed start has no tables.
    EXPECT_EQ(InitXMLEngine(nullptr, kEnums, kStructs, 0, 20, 400, 1000), -1);
    uint32_t outLength = sizeof out;
    int kind = 0;
    // The failed start above returned -1 instead of a slot number, and the slot after the tests'
    // own one must still be refused.
    EXPECT_FALSE(XML_Encode(kOneBool, body, 4, emXMLOpsPlain, out, &outLength, &kind, 1, "ev", 0,
                            Engine() + 1));
}

TEST(XmlEngine, EncodeFailsWhenTheTextDoesNotFitTheArea) {
    uint8_t body[4] = {1, 0, 0, 0};
    std::vector<char> out(200, 'x');
    // Half the real size of out, so that the bytes from 100 on can serve as a guard.
    uint32_t outLength = 100;
    int kind = 0;
    EXPECT_FALSE(XML_Encode(kOneBool, body, 4, emXMLOpsPlain, out.data(), &outLength, &kind, 1,
                            "ev_CfgDHCPIPInd", 1, Engine()));
    // The first byte past the announced capacity must keep its marker even though the encode
    // failed.
    EXPECT_EQ(out[100], 'x');
}

// u32 values of 2^31 and above print signed and read back whole; a u32 written unsigned
// by a peer reads the same.
TEST(XmlEngine, U32ValuesTravelSigned) {
    const TQvxBodyField desc[] = {{7, 4, "u32", 1}, {7, 4, "u32", 1}, {1000, 0, nullptr, 0}};
    uint8_t body[8] = {};
    uint32_t length = 0;
    ASSERT_TRUE(Decode(desc,
                       "<Root><MSG_BODY><u32 Prefix=\"atom\" Value=\"-1\" />"
                       "<u32 Prefix=\"atom\" Value=\"4294967294\" /></MSG_BODY></Root>",
                       body, &length));
    EXPECT_EQ(Get<uint32_t>(body, 0), 0xFFFFFFFFu);
    EXPECT_EQ(Get<uint32_t>(body, 4), 0xFFFFFFFEu);
}

// Two fields of one kind are read from the first and the second element of that name.
TEST(XmlEngine, RepeatedTopLevelNamesAreReadInTurn) {
    // Same name and same type number, so only the position in the text tells the two apart; a
    // search that restarted at the top would read 5 twice.
    const TQvxBodyField desc[] = {{3, 4, "BOOL", 1}, {3, 4, "BOOL", 1}, {1000, 0, nullptr, 0}};
    uint8_t body[8] = {};
    uint32_t length = 0;
    ASSERT_TRUE(Decode(desc,
                       "<Root><MSG_BODY><BOOL Prefix=\"atom\" Value=\"5\" />"
                       "<BOOL Prefix=\"atom\" Value=\"6\" /></MSG_BODY></Root>",
                       body, &length));
    EXPECT_EQ(Get<int32_t>(body, 0), 5);
    EXPECT_EQ(Get<int32_t>(body, 4), 6);
}

// The current element is taken when its name starts the expected one.
TEST(XmlEngine, ATopLevelBool32AcceptsAnElementNamedBool) {
    const TQvxBodyField desc[] = {{2, 4, "BOOL32", 1}, {1000, 0, nullptr, 0}};
    uint8_t body[4] = {};
    uint32_t length = 0;
    ASSERT_TRUE(Decode(desc,
                       "<Root><MSG_BODY><BOOL Prefix=\"atom\" Value=\"1\" /></MSG_BODY></Root>",
                       body, &length));
    EXPECT_EQ(Get<int32_t>(body, 0), 1);
}

TEST(XmlEngine, ATextWithoutMsgBodyLeavesTheBodyAsItWas) {
    uint8_t body[4] = {9, 9, 9, 9};
    uint32_t length = 0;
    // A missing MSG_BODY counts as success, so a true result alone does not prove that the body
    // was filled.
    EXPECT_TRUE(Decode(kOneBool, "<Root Version=\"1.0\" />", body, &length));
    EXPECT_EQ(Get<uint32_t>(body, 0), 0x09090909u);
}

TEST(XmlEngine, ATextThatIsNoXmlFails) {
    uint8_t body[4] = {};
    uint32_t length = 0;
    EXPECT_FALSE(Decode(kOneBool, "\x1f\x8b\x08 compressed bytes", body, &length));
}

// At top level a missing field is an error that ends the decode, unlike a missing member of a
// record, which is logged and passed over.
TEST(XmlEngine, AMissingTopLevelFieldFailsTheDecode) {
    // Must exist before the decode, since the message is looked for in what it captured.
    CaptureOutput capture;
    uint8_t body[4] = {};
    uint32_t length = 0;
    EXPECT_FALSE(Decode(kOneBool,
                        "<Root><MSG_BODY><u8 Prefix=\"atom\" Value=\"1\" /></MSG_BODY></Root>",
                        body, &length));
    EXPECT_NE(capture.Text().find("Element BOOL not find!"), std::string::npos);
}

TEST(XmlEngine, AtomArraysKeepBytesWithoutATokenAndIgnoreExtraTokens) {
    const TQvxBodyField desc[] = {{6, 2, "u16", 3}, {6, 2, "u16", 2}, {1000, 0, nullptr, 0}};
    uint8_t body[10];
    std::memset(body, 0xAB, sizeof body);
    uint32_t length = 0;
    ASSERT_TRUE(Decode(desc,
                       "<Root><MSG_BODY>"
                       "<u16 Prefix=\"atom\" Typeex=\"array\" Num=\"3\" Value=\"1,2\" />"
                       "<u16 Prefix=\"atom\" Typeex=\"array\" Num=\"2\" Value=\"3,4,5\" />"
                       "</MSG_BODY></Root>",
                       body, &length));
    EXPECT_EQ(Get<uint16_t>(body, 0), 1);
    EXPECT_EQ(Get<uint16_t>(body, 2), 2);
    // The third element had no token, so it keeps the marker bytes instead of becoming zero.
    EXPECT_EQ(Get<uint16_t>(body, 4), 0xABAB);
    // The second array starts at 3 * 2 = 6 by the table, however many tokens the first one had.
    // Its surplus token 5 is dropped.
    EXPECT_EQ(Get<uint16_t>(body, 6), 3);
    EXPECT_EQ(Get<uint16_t>(body, 8), 4);
}

TEST(XmlEngine, AnOverLongTextIsCutToItsArrayWithAZero) {
    const TQvxBodyField desc[] = {{5, 1, "s8", 4}, {3, 4, "BOOL", 1}, {1000, 0, nullptr, 0}};
    uint8_t body[8];
    std::memset(body, 0xEE, sizeof body);
    uint32_t length = 0;
    ASSERT_TRUE(Decode(desc,
                       "<Root><MSG_BODY>"
                       "<s8 Prefix=\"atom\" Typeex=\"string\" Size=\"4\" Value=\"abcdefgh\" />"
                       "<BOOL Prefix=\"atom\" Value=\"1\" />"
                       "</MSG_BODY></Root>",
                       body, &length));
    // Four bytes take three characters and the zero, so "abcdefgh" becomes "abc".
    EXPECT_EQ(std::string(reinterpret_cast<char*>(body), 4), std::string("abc\0", 4));
    EXPECT_EQ(Get<int32_t>(body, 4), 1);
}

// A single 12-byte record, used to watch how members are matched to elements.
const TQvxBodyField kInnerField[] = {{401, 12, "TInner", 1}, {1000, 0, nullptr, 0}};

// Members are found by name, but once the walk has passed the last element it ends:
// members whose elements came earlier are not read.
TEST(XmlEngine, ReorderedMembersAreReadUntilTheLastElement) {
    uint8_t body[12];
    std::memset(body, 0x55, sizeof body);
    uint32_t length = 0;
    ASSERT_TRUE(Decode(kInnerField,
                       "<Root><MSG_BODY><TInner Prefix=\"struct\">"
                       "<m_dwIp Type=\"u32_ip\" Value=\"1.2.3.4\" />"
                       "<m_wA Type=\"u16\" Value=\"9\" />"
                       "<m_achName Type=\"s8\" Typeex=\"string\" Value=\"n\" />"
                       "</TInner></MSG_BODY></Root>",
                       body, &length));
    // The walk starts at the address, moves on to find m_wA as the second element and m_achName as
    // the third, and is then past the end when m_dwIp is wanted.
    EXPECT_EQ(Get<uint16_t>(body, 0), 9);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(body + 2), 2), std::string("n\0", 2));
    EXPECT_EQ(Get<uint32_t>(body, 8), 0x55555555u);  // passed before the walk got there
}

TEST(XmlEngine, AMissingMemberIsLoggedAndTheWalkGoesOn) {
    CaptureOutput capture;
    uint8_t body[12];
    std::memset(body, 0x55, sizeof body);
    uint32_t length = 0;
    ASSERT_TRUE(Decode(kInnerField,
                       "<Root><MSG_BODY><TInner Prefix=\"struct\">"
                       "<m_wA Type=\"u16\" Value=\"9\" />"
                       "<m_other Type=\"u16\" Value=\"1\" />"
                       "<m_dwIp Type=\"u32_ip\" Value=\"10.1.2.3\" />"
                       "</TInner></MSG_BODY></Root>",
                       body, &length));
    EXPECT_NE(capture.Text().find("Element m_achName not find!"), std::string::npos);
    // The failed search for m_achName does not use up elements: m_dwIp is still found behind the
    // unknown m_other.
    EXPECT_EQ(Get<uint16_t>(body, 0), 9);
    // The missing name keeps its marker byte; no default is written.
    EXPECT_EQ(body[2], 0x55);
    const uint8_t ip[4] = {10, 1, 2, 3};
    EXPECT_EQ(std::memcmp(body + 8, ip, 4), 0);
}

TEST(XmlEngine, AMemberOfAnotherTypeIsSkipped) {
    uint8_t body[12];
    std::memset(body, 0x55, sizeof body);
    uint32_t length = 0;
    ASSERT_TRUE(Decode(kInnerField,
                       "<Root><MSG_BODY><TInner Prefix=\"struct\">"
                       "<m_wA Type=\"u32\" Value=\"9\" />"
                       "<m_achName Type=\"s8\" Typeex=\"string\" Value=\"ok\" />"
                       "<m_dwIp Type=\"u32_ip\" Value=\"bad\" />"
                       "</TInner></MSG_BODY></Root>",
                       body, &length));
    // The element says u32 where the record has a u16, so it is passed over and the marker stays,
    // without failing the decode.
    EXPECT_EQ(Get<uint16_t>(body, 0), 0x5555);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(body + 2), 3), std::string("ok\0", 3));
    // A text that is no address does not fail the decode either, and its result cannot be told
    // from 255.255.255.255.
    EXPECT_EQ(Get<uint32_t>(body, 8), 0xFFFFFFFFu);  // an invalid address
}

// The compress step: operation 2 always compresses and expands; operation 1 only above
// XML_MAX_STRING_LEN and when flagged.
TEST(XmlEngine, CompressedMessagesRoundTrip) {
    // Same sample as the plain tests, so the compressed length can be held against the handwritten
    // text.
    uint8_t body[kEveryShapeLength] = {};
    FillEveryShape(body);
    auto out = std::make_unique<char[]>(kArea);
    uint32_t outLength = kArea;
    int kind = 0;
    ASSERT_TRUE(XML_Encode(kEveryShape, body, kEveryShapeLength, emXMLOpsCompressAlways, out.get(),
                           &outLength, &kind, 40000, "ev_Test", 7, Engine()));
    EXPECT_LT(outLength, std::strlen(kEveryShapeText));
    EXPECT_NE(kind, XML_RESULT_COMPRESSED);  // set only when operation 1 decided to compress

    std::vector<uint8_t> back(65536, 0);
    uint32_t length = 65536;
    ASSERT_TRUE(XML_Decode(kEveryShape, out.get(), outLength, emXMLOpsCompressAlways, back.data(),
                           &length, true, 40000, "ev_Test", Engine()));
    // The full row loses its last character here too, since that happens in the decode and not in
    // the compress step.
    body[kFullRowEnd] = 0;
    EXPECT_EQ(std::memcmp(back.data(), body, kEveryShapeLength), 0);

    // Read under the plain operation the compressed bytes are no document.
    length = 65536;
    EXPECT_FALSE(XML_Decode(kEveryShape, out.get(), outLength, emXMLOpsPlain, back.data(), &length,
                            true, 40000, "ev_Test", Engine()));

    uint32_t hash = 0;
    // The attribute can be read straight from compressed bytes, because they are expanded first.
    // Under operation 1 this depends on the last argument being true.
    ASSERT_TRUE(XML_GetEventHash(out.get(), outLength, emXMLOpsCompressLong, &hash, true));
    EXPECT_EQ(hash, 7u);
}

TEST(XmlEngine, CompressStepOperations) {
    // One character above the limit: the whole text is long enough to be compressed under
    // operation 1, while its first 100 characters are not.
    const std::string text(XML_MAX_STRING_LEN + 1, 'a');
    auto out = std::make_unique<char[]>(kArea);
    uint32_t outLength = kArea;
    int kind = 0;
    ASSERT_TRUE(
        XML_CompressString(text.c_str(), 100, emXMLOpsCompressLong, out.get(), &outLength, &kind));
    // Below the limit the text is passed through, and the length is that of the input with no zero
    // counted.
    EXPECT_EQ(outLength, 100u);
    EXPECT_EQ(kind, 0);
    outLength = kArea;
    ASSERT_TRUE(XML_CompressString(text.c_str(), static_cast<uint32_t>(text.size()),
                                   emXMLOpsCompressLong, out.get(), &outLength, &kind));
    EXPECT_EQ(kind, XML_RESULT_COMPRESSED);
    EXPECT_LT(outLength, 1000u);

    auto back = std::make_unique<char[]>(kArea);
    ASSERT_TRUE(
        XML_ExpandString(out.get(), outLength, emXMLOpsCompressLong, back.get(), kArea, true));
    // Building the string without a length relies on the expand step having written a terminating
    // zero.
    EXPECT_EQ(std::string(back.get()), text);

    outLength = kArea;
    // An operation number that is not known is refused in both directions.
    EXPECT_FALSE(XML_CompressString(text.c_str(), 10, 5, out.get(), &outLength, &kind));
    EXPECT_FALSE(XML_ExpandString(text.c_str(), 10, 5, back.get(), kArea, false));
    outLength = kArea;
    EXPECT_TRUE(XML_CompressString(text.c_str(), 10, emXMLOpsNone3, out.get(), &outLength, &kind));
    // The plain copy keeps one byte for the terminating zero.
    outLength = 10;
    EXPECT_FALSE(XML_CompressString(text.c_str(), 10, emXMLOpsPlain, out.get(), &outLength, &kind));
    // Ten characters and the zero need 11 bytes, so 10 fails and 11 succeeds; the expand below
    // follows the same rule.
    outLength = 11;
    EXPECT_TRUE(XML_CompressString(text.c_str(), 10, emXMLOpsPlain, out.get(), &outLength, &kind));
    EXPECT_FALSE(XML_ExpandString(text.c_str(), 10, emXMLOpsPlain, back.get(), 10, false));
}

TEST(XmlEngine, EventAttributesAreReadWithACapacity) {
    const std::string text = kEveryShapeText;
    char name[128];
    ASSERT_TRUE(XML_GetEventName(text.c_str(), static_cast<uint32_t>(text.size() + 1),
                                 emXMLOpsPlain, name, sizeof name, false));
    EXPECT_STREQ(name, "ev_Test");
    // The name has 7 characters and needs 8 bytes with its zero; it is refused, not cut short.
    EXPECT_FALSE(XML_GetEventName(text.c_str(), static_cast<uint32_t>(text.size() + 1),
                                  emXMLOpsPlain, name, 7, false));
    uint32_t hash = 0;
    ASSERT_TRUE(XML_GetEventHash(text.c_str(), static_cast<uint32_t>(text.size() + 1),
                                 emXMLOpsPlain, &hash, false));
    // The attribute reads -2, which comes back as the unsigned hash it was made from.
    EXPECT_EQ(hash, 0xFFFFFFFEu);

    char out[32] = "untouched";
    // Without MSG_BODY the call succeeds and leaves the output as it was, whereas a MSG_BODY that
    // lacks the attribute fails. Callers should therefore set the output beforehand.
    EXPECT_TRUE(XML_GetEventAttri("<Root Version=\"1.0\" />", "EventName", out, sizeof out));
    EXPECT_STREQ(out, "untouched");
    EXPECT_FALSE(XML_GetEventAttri("<Root><MSG_BODY /></Root>", "EventName", out, sizeof out));
    const std::string longName =
        "<Root><MSG_BODY EventName=\"" + std::string(200, 'n') + "\" /></Root>";
    EXPECT_FALSE(XML_GetEventAttri(longName.c_str(), "EventName", out, sizeof out));
    EXPECT_FALSE(XML_GetEventName("", 0, emXMLOpsPlain, name, sizeof name, false));
}

TEST(XmlEngine, LogLevelsAndCommands) {
    CaptureOutput capture;
    xmlPrintf(XML_LOG_DEBUG, "hidden %d\n", 1);
    // Errors print before any level has been set in this test, while debug lines do not.
    xmlPrintf(XML_LOG_ERROR, "shown %d\n", 2);
    EXPECT_EQ(capture.Text(), "[XML_ERROR]: shown 2\n");
    capture.Text().clear();
    // Levels are separate switches and not a threshold: turning on 2 shows debug lines but leaves
    // INFO off.
    xmlloglevel(2);
    xmlPrintf(XML_LOG_DEBUG, "debug\n");
    xmlPrintf(XML_LOG_INFO, "info\n");
    EXPECT_EQ(capture.Text(),
              "\tERROR(0):  on\n\tINFO (1):  off\n\tDEBUG(2):  on\n[XML_DEBUG]: debug\n");
    capture.Text().clear();
    // A level out of range changes nothing, yet the list of switches is still printed after the
    // complaint.
    xmlloglevel(4);
    EXPECT_EQ(capture.Text(),
              "Input level should be in range [0, 3]\n\tERROR(0):  on\n\tINFO (1):  off\n"
              "\tDEBUG(2):  on\n");
    // Called before the clear so that anything it prints stays out of the version check.
    xmllogoff();
    capture.Text().clear();
    xmlver();
    EXPECT_EQ(capture.Text(), "xmlengine_v2.2.1.r1375\n");
}

// Bounded random input: mutated texts of every shape must decode or fail cleanly, inside
// the body (run under ASan too).
TEST(XmlEngine, MutatedTextsDecodeOrFailCleanly) {
    // A fixed seed again, so a failing text can be produced a second time.
    std::mt19937 rng(5150);
    const std::string base = kEveryShapeText;
    const std::string pieces[] = {
        "<",         ">",     "/>",  "\"",          ",",
        "=",         "Value", "-1",  "99999999999", "<TInner Prefix=\"struct\">",
        "</TInner>", "&#x0;", "\xff"};
    for (int round = 0; round < 1500; ++round) {
        std::string text = base;
        // The limit is drawn anew at each check, which gives one to four edits; the draws are part
        // of the random sequence, so moving them changes every later text.
        for (int m = 0; m < 1 + static_cast<int>(rng() % 4); ++m) {
            // Four edits remove at most 4 * 19 = 76 characters from a far longer text, so the size
            // here cannot reach zero.
            const size_t at = rng() % text.size();
            switch (rng() % 3) {
                case 0:
                    text.erase(at, rng() % 20);
                    break;
                case 1:
                    text.insert(at, pieces[rng() % std::size(pieces)]);
                    break;
                default:
                    // Any byte value may come out, including a zero in the middle of the text.
                    text[at] = static_cast<char>(rng());
                    break;
            }
        }
        // Exactly the size of the body and on the heap, so that a write one byte too far is seen
        // by ASan.
        auto body = std::make_unique<uint8_t[]>(kEveryShapeLength);
        uint32_t length = kEveryShapeLength;
        (void)XML_Decode(kEveryShape, text.c_str(), static_cast<uint32_t>(text.size() + 1),
                         emXMLOpsPlain, body.get(), &length, false, 1, "ev", Engine());
        // Holds whether the decode succeeded or failed, which is why the result is ignored above.
        EXPECT_LE(length, kEveryShapeLength);
    }
}

}  // namespace

namespace {

using namespace xmltest;

const TQvxBodyField kBlobField[] = {{10, 1, "u8", 5}, {1000, 0, nullptr, 0}};

// Wraps a base64 value in the smallest document that kBlobField can be read from.
std::string BlobText(const char* value) {
    return std::string("<Root><MSG_BODY><u8 Prefix=\"atom\" Typeex=\"blob\" Value=\"") + value +
           "\" /></MSG_BODY></Root>";
}

// A byte block decodes into its array at most; more bytes fail the decode, and a block that
// ends early reports the shorter body.
TEST(XmlEngine, ByteBlocksAreBoundByTheirArray) {
    CaptureOutput capture;
    uint8_t body[8];
    std::memset(body, 0x77, sizeof body);
    uint32_t length = 8;
    // The value stands for "hello!", six bytes for an array of five.
    EXPECT_FALSE(XML_Decode(kBlobField, BlobText("aGVsbG8h").c_str(), 100, emXMLOpsPlain, body,
                            &length, false, 1, "ev", Engine()));
    EXPECT_NE(capture.Text().find("CBase64Codec::Decode return FALSE!"), std::string::npos);
    // The byte right after the array keeps its marker, so the sixth byte was not stored.
    EXPECT_EQ(body[5], 0x77);

    length = 8;
    ASSERT_TRUE(XML_Decode(kBlobField, BlobText("aGk=").c_str(), 100, emXMLOpsPlain, body, &length,
                           false, 1, "ev", Engine()));
    // "aGk=" is "hi", so the length is 2 although the table describes 5 bytes. The rest of the
    // array still reads as zeros.
    EXPECT_EQ(length, 2u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(body), 5), std::string("hi\0\0\0", 5));
}

TEST(XmlEngine, ADecodeRefusesABodyLargerThanItsArea) {
    uint8_t body[4];
    uint32_t length = 4;
    // The table needs 12 bytes and only 4 are offered.
    EXPECT_FALSE(XML_Decode(kInnerField, "<Root><MSG_BODY /></Root>", 26, emXMLOpsPlain, body,
                            &length, false, 1, "ev", Engine()));
}

// A top-level record array with fewer items than its count fills the items it has.
TEST(XmlEngine, ARecordArrayWithFewerItemsKeepsTheRest) {
    const TQvxBodyField desc[] = {{401, 12, "TInner", 2}, {3, 4, "BOOL", 1}, {1000, 0, nullptr, 0}};
    // 2 * 12 bytes for the records and 4 for the BOOL.
    uint8_t body[28];
    std::memset(body, 0x66, sizeof body);
    uint32_t length = 0;
    ASSERT_TRUE(Decode(desc,
                       "<Root><MSG_BODY>"
                       "<TInner Prefix=\"struct\" Typeex=\"array\" Num=\"2\">"
                       "<TInner Prefix=\"struct\"><m_wA Type=\"u16\" Value=\"3\" /></TInner>"
                       "</TInner>"
                       "<BOOL Prefix=\"atom\" Value=\"1\" />"
                       "</MSG_BODY></Root>",
                       body, &length));
    EXPECT_EQ(Get<uint16_t>(body, 0), 3);
    // The second record starts at 12 and had no item, so it keeps its marker bytes.
    EXPECT_EQ(Get<uint16_t>(body, 12), 0x6666);
    // The BOOL stays at offset 24 as the table sets it, and does not move up behind the one item
    // that was present.
    EXPECT_EQ(Get<int32_t>(body, 24), 1);
}

}  // namespace
