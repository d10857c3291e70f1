// The codec's results over the whole catalogue, pinned: for every event with a body, the
// encoded message of a zero body, of pseudo-random bodies and of edge-case bodies (every
// byte 0xFF: texts without their zero and the largest values; texts made of character
// references, markup characters and control bytes), and the record that each of them and a few
// mutations of each decode into. A digest per event is compared with the digests in
// tests/protocol/data/qvxcodec_digests.txt, which the codec wrote before its message paths were
// made faster: any byte that an encode or a decode changes shows up as the event's name. Every
// decode is also made with one receive record reused throughout (CQvxRecvMsg), which must equal
// the record cleared whole, byte for byte.
//
// When the catalogue or the codec's output changes on purpose, write the file anew:
//   ZEL_WRITE_CODEC_DIGESTS=1 build/tests/protocol/protocol_tests
//   --gtest_filter=QvxCodecDigest.*
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "protocol/qvxmsg.h"
#include "protocol/qvxmsgcatalogue.h"
#include "protocol/xmlengine.h"
#include "protocol/xmlengine_private.h"

#include "tests/protocol/body_filler.h"

namespace {

const char* const kDigestFile = ZEL_SOURCE_DIR "/tests/protocol/data/qvxcodec_digests.txt";

// FNV-1a, 64 bits.
class CDigest {
public:
    void Add(const void* data, size_t size) {
        const auto* p = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < size; ++i) m_h = (m_h ^ p[i]) * 1099511628211ull;
    }
    template <typename T>
    void Add(T value) {
        Add(&value, sizeof value);
    }
    uint64_t Value() const { return m_h; }

private:
    uint64_t m_h = 14695981039346656037ull;
};

// Edge-case bodies: round 4 every byte 0xFF, round 5 a cycle of references, markup characters,
// control and high bytes in every byte.
void FillEdge(int round, uint8_t* body, uint32_t length) {
    static const std::string cycle = "&#x41;&#x;&#65;&amp<>\"'\x01\x1f\x7f\x80\xff =,";
    for (uint32_t i = 0; i < length; ++i)
        body[i] = round == 4 ? 0xFF : static_cast<uint8_t>(cycle[i % cycle.size()]);
}

// Small edits of a message: bytes cut, markup inserted, a byte changed, the end cut.
std::vector<uint8_t> Mutate(std::vector<uint8_t> content, std::mt19937& rng) {
    for (int m = 0; m < 1 + static_cast<int>(rng() % 4); ++m) {
        if (content.empty()) break;
        QvxEditMessage(content, rng);
    }
    return content;
}

class QvxCodecDigest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(QvxMsgInit(), 1);
        ASSERT_GE(QvxMsgInitXmlEngine(), 0);
        m_pMsg = std::make_unique<CQvxMsg>();
        m_pBack = std::make_unique<CQvxMsg>();
        m_pPayload = std::make_unique<uint8_t[]>(QVX_MSG_BODY_LEN);
    }

    // Decodes into a record cleared whole first and adds the result and the whole record to
    // the digest. The receive record, reused from every message before, must come out the same.
    void AddDecode(CDigest& digest, uint16_t event, const std::vector<uint8_t>& content) {
        m_pBack->Clear();
        m_pBack->m_dwSrcIID = 0x10002;
        m_pBack->m_dwSrcNode = 3;
        const auto length = static_cast<uint32_t>(content.size());
        const int result = m_pBack->Decode(event, content.data(), length);
        digest.Add(result);
        digest.Add(m_pBack.get(), sizeof(CQvxMsg));
        ASSERT_EQ(m_cRecv.Decode(event, content.data(), length, 0x10002, 3), result);
        if (std::memcmp(&m_cRecv.Msg(), m_pBack.get(), sizeof(CQvxMsg)) != 0) ++m_nRecvDiffers;
    }

    // The digest of one event's messages and decoded records.
    uint64_t EventDigest(const TQvxEventEntry& event) {
        const uint32_t bodyLength = QvxMsgGetBodyLength(event.body);
        CDigest digest;
        std::mt19937 rng(event.id);
        for (int round = 0; round < 6; ++round) {
            m_pMsg->Clear();
            m_pMsg->m_wEvent = event.id;
            m_pMsg->m_wBodyLen = static_cast<uint16_t>(bodyLength);
            m_pMsg->SetSrcInst(5);
            m_pMsg->SetDstInst(7);
            if (round >= 1 && round <= 3)
                CBodyFiller(static_cast<uint32_t>(event.id * 7 + round))
                    .Body(event.body, m_pMsg->m_abyBody);
            if (round >= 4) FillEdge(round, m_pMsg->m_abyBody, bodyLength);
            uint16_t length = 0;
            const int made = m_pMsg->MakePayload(1, m_pPayload.get(), &length);
            digest.Add(made);
            digest.Add(length);
            if (made != 0) continue;
            digest.Add(m_pPayload.get(), length);
            ExpectTheDocumentsText(event, length);
            const std::vector<uint8_t> content(m_pPayload.get(), m_pPayload.get() + length);
            AddDecode(digest, event.id, content);
            // Under another event id: the text's name decides.
            AddDecode(digest, static_cast<uint16_t>(event.id + 1), content);
            for (int m = 0; m < 3; ++m) AddDecode(digest, event.id, Mutate(content, rng));
        }
        return digest.Value();
    }

    // The encoded text (in m_pPayload, `length` bytes with the prefix and the zero) equals the
    // text of the document built through the cursor and printed by TinyXML.
    void ExpectTheDocumentsText(const TQvxEventEntry& event, uint16_t length) {
        std::string expected;
        ASSERT_TRUE(XmlEncodeThroughDocument(
            event.body, m_pMsg->m_abyBody, m_pMsg->m_wBodyLen, event.id, event.name,
            QvxMsgHashName(event.name, event.id), QvxMsgInitXmlEngine(), expected))
            << event.name;
        const std::string text(reinterpret_cast<const char*>(m_pPayload.get()) + 4, length - 5);
        if (text != expected) {
            ++m_nTextDiffers;
            size_t at = 0;
            while (at < text.size() && at < expected.size() && text[at] == expected[at]) ++at;
            const size_t from = at < 60 ? 0 : at - 60;
            ADD_FAILURE() << event.name << " differs at " << at << ":\n"
                          << text.substr(from, 120) << "\n"
                          << expected.substr(from, 120);
        }
    }

    std::unique_ptr<CQvxMsg> m_pMsg;
    std::unique_ptr<CQvxMsg> m_pBack;
    std::unique_ptr<uint8_t[]> m_pPayload;
    CQvxRecvMsg m_cRecv;
    int m_nRecvDiffers = 0;
    int m_nTextDiffers = 0;
};

// Texts that TinyXML escapes in its own ways (what looks like a hexadecimal character reference,
// cut anywhere; quotes, which choose the value's quote; control bytes), repeated over whole bodies
// of every event: the written text equals the printed document's.
TEST_F(QvxCodecDigest, TheWrittenTextEqualsThePrintedDocument) {
    const std::string patterns[] = {"&#x",         "&#x4",    "&#x41;", "a&#x;b&#",
                                    "&&#x&#x;;",   "\"'\"",   "'",      "\x01\x1f\x7f\t\n",
                                    "\xff\x80&#x", "&#x\"&#", "x&#x4'"};
    size_t count = 0;
    const TQvxEventEntry* events = QvxMsgGetCatalogue(count);
    for (size_t i = 0; i < count; ++i) {
        const TQvxEventEntry& event = events[i];
        const uint32_t bodyLength = QvxMsgGetBodyLength(event.body);
        if (bodyLength == 0) continue;
        for (const std::string& pattern : patterns) {
            m_pMsg->Clear();
            m_pMsg->m_wEvent = event.id;
            m_pMsg->m_wBodyLen = static_cast<uint16_t>(bodyLength);
            for (uint32_t b = 0; b < bodyLength; ++b)
                m_pMsg->m_abyBody[b] = static_cast<uint8_t>(pattern[b % pattern.size()]);
            uint16_t length = 0;
            if (m_pMsg->MakePayload(1, m_pPayload.get(), &length) != 0) continue;
            ExpectTheDocumentsText(event, length);
        }
    }
    EXPECT_EQ(m_nTextDiffers, 0);
}

TEST_F(QvxCodecDigest, EveryEventEncodesAndDecodesAsPinned) {
    size_t count = 0;
    const TQvxEventEntry* events = QvxMsgGetCatalogue(count);
    std::map<std::string, uint64_t> digests;
    for (size_t i = 0; i < count; ++i) {
        if (QvxMsgGetBodyLength(events[i].body) == 0) continue;
        digests[events[i].name] = EventDigest(events[i]);
    }
    ASSERT_EQ(digests.size(), 1080u - 166u);
    EXPECT_EQ(m_nRecvDiffers, 0);
    EXPECT_EQ(m_nTextDiffers, 0);

    if (std::getenv("ZEL_WRITE_CODEC_DIGESTS") != nullptr) {
        std::ofstream out(kDigestFile);
        for (const auto& [name, digest] : digests) {
            char line[128];
            std::snprintf(line, sizeof line, "%s %016" PRIx64 "\n", name.c_str(), digest);
            out << line;
        }
        ASSERT_TRUE(out.good()) << kDigestFile;
        GTEST_SKIP() << "wrote " << kDigestFile;
    }
    std::ifstream in(kDigestFile);
    ASSERT_TRUE(in.is_open()) << kDigestFile;
    std::map<std::string, uint64_t> pinned;
    std::string name;
    std::string hex;
    while (in >> name >> hex) pinned[name] = std::strtoull(hex.c_str(), nullptr, 16);
    ASSERT_EQ(pinned.size(), digests.size());
    std::vector<std::string> changed;
    for (const auto& [event, digest] : digests) {
        const auto it = pinned.find(event);
        if (it == pinned.end() || it->second != digest) changed.push_back(event);
    }
    EXPECT_TRUE(changed.empty()) << changed.size()
                                 << " events differ, the first: " << changed.front();
}

}  // namespace

namespace {

// A short message after a long one: the receive record clears what the long one wrote; a
// message without content leaves only the source fields; leases nest.
TEST(QvxRecvMsg, EqualsARecordClearedWholeAfterAnyMessage) {
    ASSERT_EQ(QvxMsgInit(), 1);
    ASSERT_GE(QvxMsgInitXmlEngine(), 0);
    std::vector<uint8_t> large(4 + 60000, 0xAB);
    large[0] = emQvxMsgCodecRaw;
    const uint8_t xml[] =
        "\x02\x01\x02\x00<Root Version=\"1.0\"><MSG_BODY EventName=\"ev_CfgDHCPIPInd\">"
        "<BOOL Prefix=\"atom\" Value=\"7\" /></MSG_BODY></Root>";
    auto cleared = std::make_unique<CQvxMsg>();
    const CQvxRecvLease outer;
    {
        const CQvxRecvLease inner;
        EXPECT_NE(&*inner, &*outer);
    }
    struct TCase {
        const uint8_t* content;
        uint32_t length;
    };
    const TCase cases[] = {{large.data(), static_cast<uint32_t>(large.size())},
                           {xml, sizeof xml},
                           {large.data(), static_cast<uint32_t>(large.size())},
                           {nullptr, 0},
                           {xml, 3}};
    for (const TCase& c : cases) {
        cleared->Clear();
        cleared->m_dwSrcIID = 9;
        cleared->m_dwSrcNode = 4;
        const int expected = c.content == nullptr ? 0 : cleared->Decode(1, c.content, c.length);
        EXPECT_EQ(outer->Decode(1, c.content, c.length, 9, 4), expected);
        EXPECT_EQ(std::memcmp(&outer->Msg(), cleared.get(), sizeof(CQvxMsg)), 0) << c.length;
    }
}

}  // namespace
