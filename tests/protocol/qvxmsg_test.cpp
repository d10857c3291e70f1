/*
 * Checks how CQvxMsg turns a message into the bytes for a node and back. MakePayload writes a
 * 4-byte prefix (form, source instance, destination instance, zero), followed by the raw body for
 * node 0 or zero-ended XML for other nodes; Decode reads the same layout and fills in the event,
 * instances and body. The fixture readies the catalogue and the XML engine, which both directions
 * use. Golden texts pin the XML exactly, hand-made contents probe what Decode refuses, and the
 * last two tests run catalogue events through both directions with generated bodies and damaged
 * messages.
 */
#include "protocol/qvxmsg.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "protocol/qvxmsgcatalogue.h"
#include "protocol/qvxtypetable.h"
#include "protocol/xmlengine.h"

#include "tests/protocol/body_filler.h"
#include "tests/protocol/worked_example.h"

namespace {

// Message and buffer are new for each test, while the catalogue and the XML engine are shared by
// the whole process, so the init calls must also succeed when repeated.
class QvxMsgTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(QvxMsgInit(), 1);
        // The result is the engine's slot number, for which 0 is valid, so the check differs from
        // the one for QvxMsgInit.
        ASSERT_GE(QvxMsgInitXmlEngine(), 0);
        msg = std::make_unique<CQvxMsg>();
        msg->Clear();
        payload = std::make_unique<uint8_t[]>(QVX_MSG_BODY_LEN);
    }

    // The payload of a message to a remote node, as text after the 4-byte prefix.
    std::string RemoteText() {
        // Node 1 is not the local node 0, so a message with a body leaves as XML; a message
        // without a body would fail the checks below, because it goes as the bare prefix.
        uint16_t length = 0;
        EXPECT_EQ(msg->MakePayload(1, payload.get(), &length), 0);
        EXPECT_GE(length, 5);
        EXPECT_EQ(payload[0], emQvxMsgCodecXml);
        EXPECT_EQ(payload[length - 1], 0);
        // Five bytes are not text: the prefix and the closing zero. A payload of 305 bytes
        // therefore gives 300 characters, starting at payload[4].
        return std::string(reinterpret_cast<char*>(payload.get()) + 4, length - 5);
    }

    // Copies the bytes in host order, so offsets need no alignment. Callers name T explicitly
    // because it fixes the width: Put<int32_t>(0, 1) writes four bytes. The body length is not
    // touched, so each test sets m_wBodyLen itself.
    template <typename T>
    void Put(size_t offset, T value) {
        std::memcpy(msg->m_abyBody + offset, &value, sizeof value);
    }

    std::unique_ptr<CQvxMsg> msg;
    std::unique_ptr<uint8_t[]> payload;
};

// The worked example of the protocol, as it goes on the wire.
TEST_F(QvxMsgTest, PostsTheWorkedExampleWithItsPrefixAndZero) {
    msg->m_wEvent = 42974;
    Put<int32_t>(0, 1);
    msg->m_wBodyLen = 4;
    msg->SetDstInst(7);
    uint16_t length = 0;
    ASSERT_EQ(msg->MakePayload(3, payload.get(), &length), 0);
    const std::string text = kWorkedExampleText;
    // The explicit length 4 is needed because the prefix contains zeros, at which a plain C string
    // would end. The bytes are form 2 (XML), source 0, destination 7 and zero.
    std::string wire("\x02\x00\x07\x00", 4);
    wire += text;
    wire.push_back('\0');
    ASSERT_EQ(length, wire.size());
    EXPECT_EQ(std::string(reinterpret_cast<char*>(payload.get()), length), wire);
}

TEST_F(QvxMsgTest, GoldenTextOfARecord) {
    msg->m_wEvent = 42456;  // ev_ZvSetSysTime_Cmd: TWQTime
    Put<uint16_t>(0, 2026);
    const uint8_t rest[] = {12, 14, 5, 30, 59};
    std::memcpy(msg->m_abyBody + 2, rest, sizeof rest);
    // The members take 2 + 5 = 7 bytes and the eighth is padding, which counts in the body length
    // but gets no element in the text.
    msg->m_wBodyLen = 8;
    EXPECT_EQ(RemoteText(),
              "<Root Version=\"1.0\">\n"
              "    <MSG_BODY EventID=\"42456\" EventName=\"ev_ZvSetSysTime_Cmd\" "
              "EventHash=\"107350525\">\n"
              "        <TWQTime Prefix=\"struct\">\n"
              "            <m_wYear Type=\"u16\" Value=\"2026\" />\n"
              "            <m_byMonth Type=\"u8\" Value=\"12\" />\n"
              "            <m_byMDay Type=\"u8\" Value=\"14\" />\n"
              "            <m_byHour Type=\"u8\" Value=\"5\" />\n"
              "            <m_byMinute Type=\"u8\" Value=\"30\" />\n"
              "            <m_bySecond Type=\"u8\" Value=\"59\" />\n"
              "        </TWQTime>\n"
              "    </MSG_BODY>\n"
              "</Root>\n");
}

// A top-level address travels as a decimal time_t element, as both peers do it.
TEST_F(QvxMsgTest, GoldenTextOfTopLevelAddresses) {
    msg->m_wEvent = 42972;  // ev_DHCPIpDown: u8 u32_ip u32_ip u32_ip
    // The fields are packed without gaps, 1 + 3 * 4 = 13 bytes. Each address is read as a
    // little-endian number: 192, 168, 1, 10 is 0x0A01A8C0, which is 167880896, and 255, 255, 255,
    // 0 is 0x00FFFFFF, which is 16777215.
    const uint8_t body[] = {1, 192, 168, 1, 10, 255, 255, 255, 0, 10, 0, 0, 1};
    msg->SetBody(body, sizeof body);
    EXPECT_EQ(RemoteText(),
              "<Root Version=\"1.0\">\n"
              "    <MSG_BODY EventID=\"42972\" EventName=\"ev_DHCPIpDown\" "
              "EventHash=\"-2123168920\">\n"
              "        <u8 Prefix=\"atom\" Value=\"1\" />\n"
              "        <time_t Prefix=\"atom\" Value=\"167880896\" />\n"
              "        <time_t Prefix=\"atom\" Value=\"16777215\" />\n"
              "        <time_t Prefix=\"atom\" Value=\"16777226\" />\n"
              "    </MSG_BODY>\n"
              "</Root>\n");
}

// An array of records becomes an outer element with the count in Num and one inner element of the
// same name per record. The body is 4 bytes of BOOL and two records of two 4-byte enumerations, 4
// + 2 * 8 = 20. The second half shows that a top-level enumeration carries Prefix "enum", while
// one inside a record carries its type name.
TEST_F(QvxMsgTest, GoldenTextOfARecordArrayAndAnEnumeration) {
    msg->m_wEvent = 42498;  // ev_ZvCfgDisplay_Cmd: BOOL TWQDisplayType[2]
    Put<int32_t>(0, 1);
    Put<int32_t>(4, 3);
    Put<int32_t>(8, 4);
    Put<int32_t>(12, 5);
    Put<int32_t>(16, 6);
    msg->m_wBodyLen = 20;
    EXPECT_EQ(RemoteText(),
              "<Root Version=\"1.0\">\n"
              "    <MSG_BODY EventID=\"42498\" EventName=\"ev_ZvCfgDisplay_Cmd\" "
              "EventHash=\"-2064094621\">\n"
              "        <BOOL Prefix=\"atom\" Value=\"1\" />\n"
              "        <TWQDisplayType Prefix=\"struct\" Typeex=\"array\" Num=\"2\">\n"
              "            <TWQDisplayType Prefix=\"struct\">\n"
              "                <emWQM815Type Type=\"EmTVInputSelect\" Value=\"3\" />\n"
              "                <emWQPvkType Type=\"EmTVInputSelect\" Value=\"4\" />\n"
              "            </TWQDisplayType>\n"
              "            <TWQDisplayType Prefix=\"struct\">\n"
              "                <emWQM815Type Type=\"EmTVInputSelect\" Value=\"5\" />\n"
              "                <emWQPvkType Type=\"EmTVInputSelect\" Value=\"6\" />\n"
              "            </TWQDisplayType>\n"
              "        </TWQDisplayType>\n"
              "    </MSG_BODY>\n"
              "</Root>\n");

    // The message is reused, so the 20-byte body and the old event must go before the 4-byte case
    // is set up.
    msg->Clear();
    msg->m_wEvent = 42496;  // ev_ZvCfgAudioFormat_Cmd: EmWqAudioFormat
    Put<int32_t>(0, 2);
    msg->m_wBodyLen = 4;
    EXPECT_EQ(RemoteText(),
              "<Root Version=\"1.0\">\n"
              "    <MSG_BODY EventID=\"42496\" EventName=\"ev_ZvCfgAudioFormat_Cmd\" "
              "EventHash=\"-590813522\">\n"
              "        <EmWqAudioFormat Prefix=\"enum\" Value=\"2\" />\n"
              "    </MSG_BODY>\n"
              "</Root>\n");
}

// ev_wqpFtpInfoOpreateCmd: u8 u8 TFtpFileInfo, whose file names are a list of texts.
void FillFtpInfo(CQvxMsg& m) {
    // Copies the texts without a closing zero, so the message must be cleared beforehand: the
    // zeros already in the body end each text.
    m.m_wEvent = 43829;
    m.m_abyBody[0] = 1;
    m.m_abyBody[1] = 2;
    // The record starts at body offset 2, right after the two u8 fields, so its members are not
    // aligned and are written with memcpy.
    uint8_t* info = m.m_abyBody + 2;
    // As a signed 32-bit number this is 3232235777 - 4294967296 = -1062731519, the value the
    // expected text shows for this u32 member.
    const uint32_t ip = 0xC0A80101;
    std::memcpy(info, &ip, 4);
    const uint16_t port = 21;
    std::memcpy(info + 4, &port, 2);
    std::memcpy(info + 6, "admin", 5);
    // Offsets follow from the member sizes: 4 for the address, 2 for the port and 256 for the user
    // name put the password at 262, the file count at 518 and the first file name at 519.
    std::memcpy(info + 262, "secret1", 7);
    info[518] = 2;
    std::memcpy(info + 519, "a.log", 5);
    std::memcpy(info + 519 + 256, "b.log", 5);
    // The eight file names end at 519 + 8 * 256 = 2567, and one byte of padding makes the record
    // 2568 bytes.
    m.m_wBodyLen = 2 + 2568;
}

// The password text and its length are separate parameters because a masked copy shows "***" but
// still reports the real Strlen, 7 for "secret1".
std::string FtpInfoText(const char* password, int passwordLength) {
    std::string empty =
        "                <m_aachFtpFile Type=\"s8\" Typeex=\"string\" Size=\"256\" "
        "Strlen=\"0\" Value=\"\" />\n";
    std::string rows;
    // All eight rows of the matrix are written whatever the file count says, so the two names set
    // are followed by six empty rows.
    for (int i = 0; i < 6; ++i) rows += empty;
    return "<Root Version=\"1.0\">\n"
           "    <MSG_BODY EventID=\"43829\" EventName=\"ev_wqpFtpInfoOpreateCmd\" "
           "EventHash=\"-1973719100\">\n"
           "        <u8 Prefix=\"atom\" Value=\"1\" />\n"
           "        <u8 Prefix=\"atom\" Value=\"2\" />\n"
           "        <TFtpFileInfo Prefix=\"struct\">\n"
           "            <m_dwFtpServerIP Type=\"u32\" Value=\"-1062731519\" />\n"
           "            <m_wFtpServerPort Type=\"u16\" Value=\"21\" />\n"
           "            <m_achFtpUsrName Type=\"s8\" Typeex=\"string\" Size=\"256\" Strlen=\"5\" "
           "Value=\"admin\" />\n"
           "            <m_achFtpPwd Type=\"s8\" Typeex=\"string\" Size=\"256\" Strlen=\"" +
           std::to_string(passwordLength) + "\" Value=\"" + password +
           "\" />\n"
           "            <m_byFtpFileNum Type=\"u8\" Value=\"2\" />\n"
           "            <m_aachFtpFile Prefix=\"atom\" Type=\"s8\" Typeex=\"matrix\" "
           "Dimension=\"8,256\">\n"
           "                <m_aachFtpFile Type=\"s8\" Typeex=\"string\" Size=\"256\" Strlen=\"5\" "
           "Value=\"a.log\" />\n"
           "                <m_aachFtpFile Type=\"s8\" Typeex=\"string\" Size=\"256\" Strlen=\"5\" "
           "Value=\"b.log\" />\n" +
           rows +
           "            </m_aachFtpFile>\n"
           "        </TFtpFileInfo>\n"
           "    </MSG_BODY>\n"
           "</Root>\n";
}

TEST_F(QvxMsgTest, GoldenTextOfAListOfTexts) {
    FillFtpInfo(*msg);
    EXPECT_EQ(RemoteText(), FtpInfoText("secret1", 7));
}

// Static storage lets the output callback, a lambda without captures, reach the text. It outlives
// a single test, so the user clears it first.
std::string& Captured() {
    static std::string text;
    return text;
}

// Debug copies of messages never show a secret member's value.
TEST_F(QvxMsgTest, DebugPrintAndSavedCopyMaskSecrets) {
    namespace fs = std::filesystem;
    const fs::path before = fs::current_path();
    const fs::path dir =
        fs::temp_directory_path() / ("zel-xmlsave-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    // The saved copy lands in the current directory under the event's number, so the test moves
    // into a directory of its own. The old path is restored before the checks, which name the file
    // through dir.
    fs::current_path(dir);
    Captured().clear();
    XmlSetOutput([](const char* text) { Captured() += text; });
    // The copies are switched on for this event just before the one encoding and off right after
    // it, so that other tests encoding event 43829 neither print nor save.
    xmlsave(43829, 1, 1);

    FillFtpInfo(*msg);
    uint16_t length = 0;
    ASSERT_EQ(msg->MakePayload(1, payload.get(), &length), 0);
    xmlsave(43829, 0, 0);
    XmlSetOutput(nullptr);
    fs::current_path(before);

    EXPECT_NE(Captured().find(FtpInfoText("***", 7)), std::string::npos) << Captured();
    // The first search proves that a masked copy was printed; this one proves that the password is
    // nowhere else in the printed text.
    EXPECT_EQ(Captured().find("secret1"), std::string::npos);
    std::stringstream saved;
    saved << std::ifstream(dir / "43829.xml").rdbuf();
    EXPECT_EQ(saved.str(), FtpInfoText("***", 7));
    // The saved file must be readable and writable by its owner alone, mode 0600.
    EXPECT_EQ(fs::status(dir / "43829.xml").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    fs::remove_all(dir);
}

TEST_F(QvxMsgTest, PostToNodeZeroGoesRaw) {
    msg->m_wEvent = 42974;
    Put<int32_t>(0, 1);
    msg->m_wBodyLen = 4;
    // The form set by the caller is ignored: the node decides, and node 0 gives form 0. The
    // payload is the prefix plus the four bytes of the BOOL, 8 in all, with no closing zero.
    msg->m_abyCodec[0] = emQvxMsgCodecXml;
    msg->SetDstInst(9);
    uint16_t length = 0;
    ASSERT_EQ(msg->MakePayload(0, payload.get(), &length), 0);
    ASSERT_EQ(length, 8);
    const uint8_t wire[] = {0, 0, 9, 0, 1, 0, 0, 0};
    EXPECT_EQ(std::memcmp(payload.get(), wire, sizeof wire), 0);
}

TEST_F(QvxMsgTest, AnEmptyBodyGoesAsThePrefixAlone) {
    msg->m_wEvent = 42425;  // ev_wqpSetDvi2IntoDvi1Out: no body
    msg->SetDstInst(3);
    // Node 5 would normally get XML, but with no body the form byte stays 0 and neither text nor
    // closing zero follows.
    uint16_t length = 0;
    ASSERT_EQ(msg->MakePayload(5, payload.get(), &length), 0);
    ASSERT_EQ(length, 4);
    const uint8_t wire[] = {0, 0, 3, 0};
    EXPECT_EQ(std::memcmp(payload.get(), wire, sizeof wire), 0);
}

TEST_F(QvxMsgTest, PostRefusesEventZeroAndUnknownEvents) {
    uint16_t length = 0;
    // Event 0, as Clear leaves it, has its own result -10, whereas a non-zero id without a
    // catalogue entry gives -1, inside the id range or outside it.
    EXPECT_EQ(msg->MakePayload(1, payload.get(), &length), -10);
    msg->m_wEvent = 40402;  // an id of the range without an event
    EXPECT_EQ(msg->MakePayload(1, payload.get(), &length), -1);
    msg->m_wEvent = 1;  // outside the catalogue
    EXPECT_EQ(msg->MakePayload(1, payload.get(), &length), -1);
}

TEST_F(QvxMsgTest, UnusableContentLeavesOnlyTheEventId) {
    // Three bytes cannot hold the prefix. Decode still sets the event id before it gives up with
    // 0, so a caller can tell which event arrived.
    const uint8_t three[] = {0, 0, 0};
    EXPECT_EQ(msg->Decode(42974, three, 3), 0);
    EXPECT_EQ(msg->m_wEvent, 42974);
    // Form 0 is raw, 2 is XML and 3 is refused in a test of its own; these values are none of
    // those. Clearing each time keeps one round's result from hiding the next.
    for (uint8_t form : {1, 4, 255}) {
        const uint8_t content[] = {form, 1, 2, 0, 1, 0, 0, 0};
        msg->Clear();
        EXPECT_EQ(msg->Decode(42974, content, sizeof content), 0);
        EXPECT_EQ(msg->m_wEvent, 42974);
        EXPECT_EQ(msg->m_abyCodec[1], 0);
        EXPECT_EQ(msg->m_wBodyLen, 0);
    }
    EXPECT_EQ(msg->Decode(42974, nullptr, 10), 0);
}

TEST_F(QvxMsgTest, RawContentIsCopiedWhole) {
    const uint8_t content[] = {0, 4, 5, 0, 1, 2, 3};
    ASSERT_EQ(msg->Decode(42420, content, sizeof content), 1);
    // The length comes from the content, 7 bytes less the 4 of the prefix.
    EXPECT_EQ(msg->m_wBodyLen, 3);
    EXPECT_EQ(msg->GetSrcInst(), 4);
    EXPECT_EQ(msg->GetDstInst(), 5);
    EXPECT_EQ(msg->m_abyBody[2], 3);
}

std::vector<uint8_t> XmlContent(uint8_t form, const std::string& text) {
    // The zero of the prefix is appended as a character because a string literal would stop there.
    // Source instance 6 and destination 7 are fixed, and the closing zero is added below as a
    // sender would.
    std::string wire = std::string(1, static_cast<char>(form)) + "\x06\x07" + '\0' + text;
    wire.push_back('\0');
    return std::vector<uint8_t>(wire.begin(), wire.end());
}

// The sender's event name decides which event the text is decoded as.
TEST_F(QvxMsgTest, TheEventNameReidentifiesTheEvent) {
    const auto content = XmlContent(
        2,
        "<Root Version=\"1.0\"><MSG_BODY EventID=\"1\" EventName=\"ev_wqpInputVolumeInd\" "
        "EventHash=\"0\"><u8 Prefix=\"atom\" Value=\"77\" /></MSG_BODY></Root>");
    // Three identities disagree here: the platform says 42974, whose body is a BOOL, the text's
    // EventID says 1, and the name belongs to 42421, a u8. The name wins, so the body is 1 byte
    // and not 4. The EventHash of 0 does not stop the decoding.
    ASSERT_EQ(msg->Decode(42974, content.data(), static_cast<uint32_t>(content.size())), 1);
    EXPECT_EQ(msg->m_wEvent, 42421);  // ev_wqpInputVolumeInd: u8
    EXPECT_EQ(msg->m_wBodyLen, 1);
    EXPECT_EQ(msg->m_abyBody[0], 77);
    EXPECT_EQ(msg->m_abyCodec[0], 0);
    EXPECT_EQ(msg->GetSrcInst(), 6);
    EXPECT_EQ(msg->GetDstInst(), 7);
}

TEST_F(QvxMsgTest, AnUnknownEventNameKeepsThePlatformsEvent) {
    const auto content =
        XmlContent(2,
                   "<Root Version=\"1.0\"><MSG_BODY EventID=\"1\" EventName=\"ev_NoSuchEvent\" "
                   "EventHash=\"0\"><BOOL Prefix=\"atom\" Value=\"1\" /></MSG_BODY></Root>");
    // The name finds nothing, so the text is decoded under the id passed in; EventID 1 is not used
    // as a substitute.
    ASSERT_EQ(msg->Decode(42974, content.data(), static_cast<uint32_t>(content.size())), 1);
    EXPECT_EQ(msg->m_wEvent, 42974);
    EXPECT_EQ(msg->m_abyBody[0], 1);
}

TEST_F(QvxMsgTest, AnOverLongEventNameIsNotReadable) {
    const auto content =
        XmlContent(2, "<Root><MSG_BODY EventName=\"" + std::string(128, 'e') +
                          "\"><BOOL Prefix=\"atom\" Value=\"1\" /></MSG_BODY></Root>");
    // A name of 128 characters is treated like a missing one and does not fail the message.
    ASSERT_EQ(msg->Decode(42974, content.data(), static_cast<uint32_t>(content.size())), 1);
    EXPECT_EQ(msg->m_wEvent, 42974);
}

TEST_F(QvxMsgTest, ACompressedPayloadFailsToDecode) {
    const auto content = XmlContent(3, "\x20\x80 not a document");
    // Form 3 ends in 0 like other unusable content, and the form byte in the message is left at
    // raw.
    EXPECT_EQ(msg->Decode(42974, content.data(), static_cast<uint32_t>(content.size())), 0);
    EXPECT_EQ(msg->m_abyCodec[0], 0);
}

TEST_F(QvxMsgTest, AnEventWithoutEntryGivesMinusOne) {
    const auto content =
        XmlContent(2, "<Root><MSG_BODY><BOOL Prefix=\"atom\" Value=\"1\" /></MSG_BODY></Root>");
    // The text has no event name, so only the id passed in is left, and 40402 has no body
    // description to decode by. That gives -1, distinct from the 0 for unusable content.
    EXPECT_EQ(msg->Decode(40402, content.data(), static_cast<uint32_t>(content.size())), -1);
    EXPECT_EQ(msg->m_abyCodec[0], 0);
}

// Every event of the catalogue with a body: encode, decode under the event's id, compare.
TEST_F(QvxMsgTest, EveryEventRoundTripsWithZeroAndPseudoRandomBodies) {
    size_t count = 0;
    const TQvxEventEntry* events = QvxMsgGetCatalogue(count);
    ASSERT_EQ(count, 1080u);
    auto back = std::make_unique<CQvxMsg>();
    size_t withBody = 0;
    std::vector<std::string> tooLong;
    for (size_t i = 0; i < count; ++i) {
        const TQvxEventEntry& event = events[i];
        const uint32_t bodyLength = QvxMsgGetBodyLength(event.body);
        if (bodyLength == 0) continue;
        ++withBody;
        // Round 0 keeps the zero body left by Clear; rounds 1 and 2 fill it from the seed id * 3 +
        // round. The seeds never repeat between events, 128923 and 128924 for id 42974, so a
        // failure can be reproduced from the event and round printed.
        for (int round = 0; round < 3; ++round) {
            msg->Clear();
            msg->m_wEvent = event.id;
            msg->m_wBodyLen = static_cast<uint16_t>(bodyLength);
            if (round > 0)
                CBodyFiller(static_cast<uint32_t>(event.id * 3 + round))
                    .Body(event.body, msg->m_abyBody);
            uint16_t length = 0;
            // An event that cannot be encoded is listed once and its remaining rounds are skipped;
            // the exact list is compared at the end, so a new failure does not pass unnoticed.
            if (msg->MakePayload(1, payload.get(), &length) != 0) {
                tooLong.push_back(event.name);
                break;
            }
            back->Clear();
            ASSERT_EQ(back->Decode(event.id, payload.get(), length), 1) << event.name;
            ASSERT_EQ(back->m_wEvent, event.id);
            ASSERT_EQ(back->m_wBodyLen, bodyLength) << event.name;
            ASSERT_EQ(std::memcmp(back->m_abyBody, msg->m_abyBody, bodyLength), 0)
                << event.name << " round " << round << "\n"
                << std::string(reinterpret_cast<char*>(payload.get()) + 4);
        }
    }
    EXPECT_EQ(withBody, 1080u - 166u);
    // Messages are never compressed, and these XML texts are longer than a platform message
    // can carry: the first two even with zero bodies, the third once its texts are filled.
    EXPECT_EQ(tooLong,
              (std::vector<std::string>{"ev_ZvAddConfTemplate_Req", "ev_ZvAddConfTemplate_Rsp",
                                        "ev_wqpGetRegInfoQAL_Rsp"}));
}

// Bounded random input: mutated messages of random events decode or fail cleanly (run
// under ASan too).
TEST_F(QvxMsgTest, MutatedMessagesDecodeOrFailCleanly) {
    size_t count = 0;
    const TQvxEventEntry* events = QvxMsgGetCatalogue(count);
    // The fixed seed makes the run repeatable. Another seed may pick one of the events whose text
    // is too long, and the assertion on MakePayload below would then fail.
    std::mt19937 rng(31337);
    auto back = std::make_unique<CQvxMsg>();
    for (int round = 0; round < 300; ++round) {
        const TQvxEventEntry& event = events[rng() % count];
        const uint32_t bodyLength = QvxMsgGetBodyLength(event.body);
        msg->Clear();
        msg->m_wEvent = event.id;
        msg->m_wBodyLen = static_cast<uint16_t>(bodyLength);
        CBodyFiller(rng()).Body(event.body, msg->m_abyBody);
        uint16_t length = 0;
        ASSERT_EQ(msg->MakePayload(1, payload.get(), &length), 0);
        std::vector<uint8_t> content(payload.get(), payload.get() + length);
        // The limit is drawn anew on every pass, so there are one to six edits, with small numbers
        // more likely: the first pass always runs, and the sixth needs a draw of exactly 5.
        for (int m = 0; m < 1 + static_cast<int>(rng() % 6); ++m) {
            QvxEditMessage(content, rng);
            if (content.empty()) break;
        }
        back->Clear();
        (void)back->Decode(event.id, content.data(), static_cast<uint32_t>(content.size()));
        // Whether decoding worked or failed, the message must not be left marked as XML. The
        // result itself is ignored because an edit may leave the text valid.
        EXPECT_EQ(back->m_abyCodec[0], 0);
    }
}

}  // namespace
