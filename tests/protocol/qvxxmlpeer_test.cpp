// The Python peer's XML encoder (tests/peers/qvxxml.py) against the protocol's text form and
// against the console's decoder: the peer and the console are written apart, so agreement
// on every event of the catalogue checks both.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "protocol/qvxmsg.h"
#include "protocol/qvxmsgcatalogue.h"

namespace {

std::string RunPeer(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
    pclose(pipe);
    return out;
}

std::vector<uint8_t> FromHex(const std::string& hex) {
    std::vector<uint8_t> out(hex.size() / 2);
    for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<uint8_t>(std::stoi(hex.substr(2 * i, 2), nullptr, 16));
    return out;
}

const std::string kPeer = std::string("/usr/bin/python3 ") + ZEL_PEERS_DIR + "/qvxxml.py";

TEST(QvxXmlPeer, WorkedExampleText) {
    EXPECT_EQ(RunPeer(kPeer + " ev_CfgDHCPIPInd 01000000"),
              "<Root Version=\"1.0\">\n"
              "    <MSG_BODY EventID=\"42974\" EventName=\"ev_CfgDHCPIPInd\" EventHash=\"758096305\">\n"
              "        <BOOL Prefix=\"atom\" Value=\"1\" />\n"
              "    </MSG_BODY>\n"
              "</Root>\n");
}

TEST(QvxXmlPeer, EveryEventDecodesToTheRecordThePeerEncoded) {
    ASSERT_EQ(QvxMsgInit(), 1);
    char path[] = "/tmp/zel-qvxxml-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    RunPeer(kPeer + " --samples " + path + " 7");
    std::ifstream in(path);
    auto msg = std::make_unique<CQvxMsg>();
    std::string line;
    int events = 0;
    std::vector<std::string> wrong;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string id, bodyHex, textHex;
        words >> id >> bodyHex >> textHex;
        const std::vector<uint8_t> body = FromHex(bodyHex);
        std::vector<uint8_t> payload = {2, 0, 0, 0};
        const std::vector<uint8_t> text = FromHex(textHex);
        payload.insert(payload.end(), text.begin(), text.end());
        payload.push_back(0);
        if (payload.size() > 65535) continue;  // more than one platform message carries
        ++events;
        msg->Clear();
        const int decoded = msg->Decode(static_cast<uint16_t>(std::stoi(id)), payload.data(),
                                        static_cast<uint32_t>(payload.size()));
        if (decoded != 1 || msg->m_wBodyLen != body.size() ||
            std::memcmp(msg->m_abyBody, body.data(), body.size()) != 0) {
            wrong.push_back(id);
        }
    }
    std::remove(path);
    EXPECT_GT(events, 900);
    std::string list;
    for (size_t i = 0; i < wrong.size() && i < 30; ++i) list += wrong[i] + " ";
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " events differ: " << list;
}

}  // namespace
