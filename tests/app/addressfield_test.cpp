// Address fields: stored addresses (network byte order) shown as dotted text, typed text
// normalised and converted.
#include "app/AddressField.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Places the octets in memory in written order, so the expected values hold on any host:
// NetOrder(10, 1, 0, 0) is the bytes 0A 01 00 00.
uint32_t NetOrder(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    const uint8_t aby[4] = {a, b, c, d};
    uint32_t dw = 0;
    std::memcpy(&dw, aby, sizeof dw);
    return dw;
}

TEST(AddressField, ShowsTheStoredAddressAndZeroAsEmpty) {
    EXPECT_EQ(AddressFieldText(0), L"");
    EXPECT_EQ(AddressFieldText(NetOrder(192, 168, 1, 10)), L"192.168.1.10");
    EXPECT_EQ(AddressFieldText(NetOrder(0, 0, 0, 1)), L"0.0.0.1");
    EXPECT_EQ(AddressFieldText(NetOrder(255, 255, 255, 255)), L"255.255.255.255");
}

struct TTypedCase {
    const wchar_t* szTyped;
    const wchar_t* szNormalised;
    uint32_t dwValue;
    bool bValid;
};

TEST(AddressField, NormalisesAndConvertsTypedText) {
    const TTypedCase cases[] = {
        {L"", L"", 0, false},
        {L"192.168.001.010", L"192.168.1.10", NetOrder(192, 168, 1, 10), true},
        {L"10.1", L"10.1.0.0", NetOrder(10, 1, 0, 0), true},
        {L" 172.16.0.1", L"172.16.0.1", NetOrder(172, 16, 0, 1), true},
        {L"0.0.0.0", L"0.0.0.0", 0, false},
        {L"256.1.1.1", L"256.1.1.1", kAddressNone, false},
        {L"1.2.3.-4", L"1.2.3.-4", kAddressNone, false},
        {L"255.1.1.1", L"255.1.1.1", NetOrder(255, 1, 1, 1), false},
        {L"abc", L"0.0.0.0", 0, false},
    };
    for (const TTypedCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "typed \"" << testing::PrintToString(c.szTyped) << "\"");
        // AddressFieldValue rewrites the string it is given, so it gets a copy and must run before
        // the text is compared; validity is asked of the text as typed.
        std::wstring strField = c.szTyped;
        EXPECT_EQ(AddressFieldValue(strField), c.dwValue);
        EXPECT_EQ(strField, c.szNormalised);
        EXPECT_EQ(IsValidAddressField(c.szTyped), c.bValid);
    }
}

TEST(AddressField, ShownTextTypedBackGivesTheSameAddress) {
    for (uint32_t dw : {NetOrder(10, 0, 0, 1), NetOrder(223, 255, 0, 254), NetOrder(1, 2, 3, 4)}) {
        std::wstring strField = AddressFieldText(dw);
        EXPECT_EQ(AddressFieldValue(strField), dw) << testing::PrintToString(strField);
    }
}

}  // namespace
