// The console's XML texts against an encoder written apart from it (tests/peers/qvxxml.py),
// for every event of the catalogue with a body, zero-filled and pseudo-random; the reader loads
// each.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "protocol/qvxmsg.h"
#include "protocol/qvxmsgcatalogue.h"
#include "protocol/tinyxmlwrapper.h"
#include "tests/common/hex_text.h"
#include "tests/common/peer_process.h"
#include "tests/protocol/body_filler.h"

namespace {

using zel_test::Hex;

std::string Unhex(const std::string& hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return out;
}

TEST(QvxXmlPeer, EveryEventsTextMatchesTheIndependentEncoder) {
    ASSERT_EQ(QvxMsgInit(), 1);
    PeerProcess peer({"/usr/bin/python3", std::string(ZEL_PEERS_DIR) + "/qvxxml.py"});
    ASSERT_TRUE(peer.Running());

    size_t count = 0;
    const TQvxEventEntry* events = QvxMsgGetCatalogue(count);
    auto msg = std::make_unique<CQvxMsg>();
    auto payload = std::make_unique<uint8_t[]>(QVX_MSG_BODY_LEN);
    size_t compared = 0;
    std::vector<std::string> tooLong;
    for (size_t i = 0; i < count; ++i) {
        const TQvxEventEntry& event = events[i];
        const uint32_t bodyLength = QvxMsgGetBodyLength(event.body);
        if (bodyLength == 0) continue;
        for (int round = 0; round < 2; ++round) {
            msg->Clear();
            msg->m_wEvent = event.id;
            msg->m_wBodyLen = static_cast<uint16_t>(bodyLength);
            if (round == 1) CBodyFiller(event.id).Body(event.body, msg->m_abyBody);
            uint16_t length = 0;
            if (msg->MakePayload(1, payload.get(), &length) != 0) {
                tooLong.push_back(std::string(event.name) + (round == 0 ? " zero" : " filled"));
                break;
            }
            const std::string mine(reinterpret_cast<char*>(payload.get()) + 4, length - 5u);

            peer.Send(std::to_string(event.id) + " " + Hex(msg->m_abyBody, bodyLength));
            const std::string line = peer.ReadLine(10000);
            ASSERT_EQ(line.rfind("TEXT ", 0), 0u) << event.name << ": " << line;
            ASSERT_EQ(mine, Unhex(line.substr(5))) << event.name << " round " << round;
            // The reader's nesting scan takes every text the terminal sends.
            CTinyXMLWrapper doc;
            EXPECT_TRUE(doc.Load(mine.c_str(), mine.size())) << event.name << " round " << round;
            ++compared;
        }
    }
    // Texts longer than a platform message can carry do not travel: three events even with
    // zero bodies, one more once its texts are filled.
    EXPECT_EQ(tooLong, (std::vector<std::string>{"ev_ZvAddConfTemplate_Req zero",
                                                 "ev_ZvAddConfTemplate_Rsp zero",
                                                 "ev_wqpGetRegInfoQAL_Rsp filled"}));
    EXPECT_EQ(compared, 2 * (1080u - 166u) - 2 * 2 - 1);
}

}  // namespace
