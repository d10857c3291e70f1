/*
 * Checks the conversion between dotted IPv4 text and a 32-bit address in both directions,
 * including which texts are refused and that a refusal leaves the output as it was.
 */
#include "win32/inet.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace win32;

namespace {

// The address as the records hold it: the four parts in order in memory.
uint32_t InMemory(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    // Copying bytes instead of shifting them gives the right expected value on either byte order:
    // a is the first byte in memory.
    const uint8_t parts[4] = {a, b, c, d};
    uint32_t v;
    std::memcpy(&v, parts, sizeof v);
    return v;
}

TEST(Inet, DottedTextBecomesTheAddressInMemoryOrder) {
    uint32_t address = 0;
    ASSERT_TRUE(InetPton4("192.168.10.254", &address));
    EXPECT_EQ(address, InMemory(192, 168, 10, 254));
    EXPECT_EQ(InetNtop4(address), "192.168.10.254");
    EXPECT_EQ(InetNtop4(InMemory(0, 0, 0, 0)), "0.0.0.0");
}

TEST(Inet, AnythingButFourDecimalPartsIsRefusedAndLeavesTheAddress) {
    for (const char* text : {"", "localhost", "1.2.3", "1.2.3.4.5", "256.1.1.1", "01.2.3.4",
                             " 1.2.3.4", "1.2.3.4 ", "+1.2.3.4", "1.2.3.-4", "0x7f.0.0.1"}) {
        // Set afresh to a nonzero pattern for each text, so a parser that clears or half fills the
        // output before refusing is caught.
        uint32_t address = 0x55555555;
        EXPECT_FALSE(InetPton4(text, &address)) << '"' << text << '"';
        EXPECT_EQ(address, 0x55555555u) << '"' << text << '"';
    }
    uint32_t address = 0;
    EXPECT_FALSE(InetPton4(nullptr, &address));
    EXPECT_FALSE(InetPton4("1.2.3.4", nullptr));
}

}  // namespace
