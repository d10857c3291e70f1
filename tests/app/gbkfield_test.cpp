// Wide text into GBK record fields: cut at a whole character, terminated, nothing written past
// the field.
#include "app/GbkField.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace gbkfield {

std::wstring Text(const std::wstring& head, int nZhong) {
    return head + std::wstring(static_cast<size_t>(nZhong), L'中');
}

// A field of N bytes between two guard blocks.
template <size_t N>
struct TGuarded {
    char achBefore[8];
    char achField[N];
    char achAfter[8];
};

struct TCutCase {
    size_t nLimit;  // the field's bytes without its terminator
    std::wstring strText;
    size_t nExpectedBytes;
    std::wstring strExpected;
};

template <size_t N>
void CheckCut(const TCutCase& c) {
    TGuarded<N> t;
    std::memset(&t, 0x5A, sizeof t);
    EXPECT_EQ(SetGbkField(t.achField, c.strText), c.nExpectedBytes);
    EXPECT_EQ(std::strlen(t.achField), c.nExpectedBytes);
    for (size_t i = c.nExpectedBytes; i < N; ++i) ASSERT_EQ(t.achField[i], '\0') << i;
    for (char ch : t.achBefore) ASSERT_EQ(ch, 0x5A);
    for (char ch : t.achAfter) ASSERT_EQ(ch, 0x5A);
    EXPECT_EQ(GbkFieldText(t.achField), c.strExpected);
}

TEST(GbkField, CutsAtAWholeCharacterAtTheFieldsLimit) {
    // 中 is two bytes in GBK; a one-byte head shifts it across the limit.
    const TCutCase cases[] = {
        {31, Text(L"a", 15), 31, Text(L"a", 15)},    // fits exactly
        {31, Text(L"ab", 15), 30, Text(L"ab", 14)},  // the last 中 would take bytes 31 and 32
        {31, Text(L"", 16), 30, Text(L"", 15)},       {32, Text(L"", 16), 32, Text(L"", 16)},
        {32, Text(L"a", 16), 31, Text(L"a", 15)},     {32, Text(L"a", 40), 31, Text(L"a", 15)},
        {64, Text(L"", 32), 64, Text(L"", 32)},       {64, Text(L"a", 32), 63, Text(L"a", 31)},
        {64, Text(L"abc", 40), 63, Text(L"abc", 30)}, {64, L"", 0, L""},
    };
    for (const TCutCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "limit " << c.nLimit << ", " << c.strText.size() << " characters");
        if (c.nLimit == 31) CheckCut<32>(c);
        if (c.nLimit == 32) CheckCut<33>(c);
        if (c.nLimit == 64) CheckCut<65>(c);
    }
}

TEST(GbkField, ClearsAnOlderLongerTextAndKeepsTheEuroSignAsOneByte) {
    char achField[8];
    std::memset(achField, 'x', sizeof achField);
    EXPECT_EQ(SetGbkField(achField, L"€€€€€€€€"), 7u);  // 0x80: one byte each
    EXPECT_EQ(SetGbkField(achField, L"ab"), 2u);
    EXPECT_EQ(std::string(achField, sizeof achField), std::string("ab\0\0\0\0\0\0", 8));
}

TEST(GbkField, ReadsAFieldWithoutItsTerminator) {
    const char achPeer[4] = {'\xd6', '\xd0', 'a', 'b'};  // 中ab, no terminator
    EXPECT_EQ(GbkFieldText(achPeer), L"中ab");
}

TEST(GbkField, WholeCharacterLengthOfGbkBytes) {
    const std::string str =
        "a\xd6\xd0"
        "b";  // a中b
    EXPECT_EQ(GbkWholeCharLength(str, 0), 0u);
    EXPECT_EQ(GbkWholeCharLength(str, 1), 1u);
    EXPECT_EQ(GbkWholeCharLength(str, 2), 1u);
    EXPECT_EQ(GbkWholeCharLength(str, 3), 3u);
    EXPECT_EQ(GbkWholeCharLength(str, 10), 4u);
}

}  // namespace gbkfield
