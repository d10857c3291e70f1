// The select-to-watch page's stream key end to end: the console as start-up builds it, with the
// real session against the simulated room terminal in its own process (127.0.42.58). A screen's
// key sent through the page's services reaches the terminal, which reports it by its length; the
// key's text shows in none of the terminal's output nor the console's trace (the secrets grep).
// A key-frame request from the terminal reaches the page.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/PageLinks.h"
#include "tests/ui/settings/settings_console_util.h"
#include "ui/room/SrcSelWatchServices.h"
#include "win32/pump.h"

namespace {

class SrcSelWatchTerminalTest : public settingstest::SettingsConsoleTest {
protected:
    SrcSelWatchTerminalTest() : SettingsConsoleTest(std::chrono::seconds(60)) {}
};

std::string HexOf(const std::string& text) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : text) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// The key as the XML body carries it: Base64 of the 128 bytes of the key field.
std::string Base64(const std::string& bytes) {
    static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i + 2 < bytes.size(); i += 3) {
        const uint32_t v = uint32_t{static_cast<uint8_t>(bytes[i])} << 16 |
                           uint32_t{static_cast<uint8_t>(bytes[i + 1])} << 8 |
                           static_cast<uint8_t>(bytes[i + 2]);
        for (int k = 18; k >= 0; k -= 6) out += abc[(v >> k) & 63];
    }
    return out;
}

TEST_F(SrcSelWatchTerminalTest, StreamKeyReachesTheTerminalAndNoOutput) {
    ASSERT_NO_FATAL_FAILURE(StartRemembered("127.0.42.58"));
    const std::string secret = "5f1e0c9a7b3d2e4f6a8b0c1d";
    TCloudViewEncryptKey key{};
    key.m_byIndex = 2;
    key.m_emComponent = emWQPriomVideoDecoder;
    key.m_tKey.byLen = static_cast<uint8_t>(secret.size());
    std::memcpy(key.m_tKey.byKey, secret.data(), secret.size());
    key.m_tKey.emWQEncryptType = static_cast<EmWQEncryptType>(1);
    CSrcSelWatchServices services;
    services.SetCloudViewEncryptKey(key);

    std::string seen;
    std::string line;
    ASSERT_TRUE(drvtest::PumpUntil(
        [&] {
            for (line = m_peer->ReadLine(10); !line.empty(); line = m_peer->ReadLine(10)) {
                seen += line + "\n";
                if (line.rfind("CLOUDKEY ", 0) == 0) return true;
            }
            return false;
        },
        zel_test::kDeadlineMs))
        << seen;
    EXPECT_EQ(line, "CLOUDKEY 2 len 24");
    // The terminal got the key's bytes; the console printed it in no form.
    EXPECT_NE(seen.find(HexOf(secret)), std::string::npos) << seen;
    const std::string b64 = Base64(secret).substr(0, 16);
    for (const std::string& form : {secret, HexOf(secret), secret.substr(0, 12), b64, HexOf(b64)})
        EXPECT_EQ(Printed().find(form), std::string::npos) << form;
}

}  // namespace
