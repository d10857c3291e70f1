/*
 * Checks the Win32-style conversions between code-page bytes and wide text, with CP_ACP expected
 * to behave as GBK whatever the host's locale. Two tables drive parameterized suites: valid pairs
 * are converted in both directions, and malformed bytes are decoded once leniently and once
 * strictly. The remaining tests cover terminator counting, substitution of unmappable characters,
 * parameter errors and the std::string helpers. Failures are judged by a zero return together with
 * the thread's last error.
 */
#include "win32/codepage.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace win32;

namespace {

struct RoundTrip {
    const char* name;
    UINT page;
    std::string bytes;
    std::wstring wide;
};

// Byte values taken from the GBK (code page 936) and UTF-8 tables.
const RoundTrip kRoundTrips[] = {
    {"gbk_chinese", CP_ACP, "\xD6\xD0\xCE\xC4", L"中文"},
    {"gbk_mixed", CP_ACP, "ab\xC4\xE3\xBA\xC3 1", L"ab你好 1"},
    {"gbk_test_word", 936, "\xB2\xE2\xCA\xD4", L"测试"},
    {"gbk_euro", CP_ACP, "\x80", L"\u20AC"},
    {"utf8_chinese", CP_UTF8, "\xE4\xB8\xAD\xE6\x96\x87", L"中文"},
    {"utf8_astral", CP_UTF8, "\xF0\x9F\x98\x80", L"\U0001F600"},
    {"ascii", CP_UTF8, "plain", L"plain"},
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in place of a dump
// of the struct.
void PrintTo(const RoundTrip& c, std::ostream* os) {
    *os << c.name;
}

class CodePageRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(CodePageRoundTrip, BothDirections) {
    const RoundTrip& c = GetParam();
    // A null output with size 0 only asks for the length. That length sizes the buffer for the
    // second call, so a mismatch has to stop the test here.
    int n = MultiByteToWideChar(c.page, 0, c.bytes.data(), static_cast<int>(c.bytes.size()),
                                nullptr, 0);
    ASSERT_EQ(n, static_cast<int>(c.wide.size()));
    std::wstring wide(n, L'\0');
    ASSERT_EQ(MultiByteToWideChar(c.page, 0, c.bytes.data(), static_cast<int>(c.bytes.size()),
                                  wide.data(), n),
              n);
    EXPECT_EQ(wide, c.wide);

    int m = WideCharToMultiByte(c.page, 0, c.wide.data(), static_cast<int>(c.wide.size()), nullptr,
                                0, nullptr, nullptr);
    ASSERT_EQ(m, static_cast<int>(c.bytes.size()));
    std::string bytes(m, '\0');
    ASSERT_EQ(WideCharToMultiByte(c.page, 0, c.wide.data(), static_cast<int>(c.wide.size()),
                                  bytes.data(), m, nullptr, nullptr),
              m);
    EXPECT_EQ(bytes, c.bytes);
}

// The names become part of the test names, so they must be unique within the table and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, CodePageRoundTrip, ::testing::ValuesIn(kRoundTrips),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CodePage, MinusOneCountsTheTerminator) {
    // A length of -1 makes the input's terminator part of the conversion: one two-byte character
    // plus the NUL gives 2 wide units.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "\xD6\xD0", -1, nullptr, 0), 2);
    // Prefilled with a non-zero value, so the zero found in out[1] must have been written by the
    // call.
    wchar_t out[4] = {L'x', L'x', L'x', L'x'};
    ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, "\xD6\xD0", -1, out, 4), 2);
    EXPECT_EQ(out[0], L'中');
    EXPECT_EQ(out[1], L'\0');
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, L"中", -1, nullptr, 0, nullptr, nullptr), 3);
}

struct InvalidInput {
    const char* name;
    UINT page;
    std::string bytes;
    // Result expected with flags 0. The strict result needs no field, since each case must then
    // return 0.
    std::wstring lenient;
};

// Replacement goes byte by byte: the cut-off pair E4 B8 gives two U+FFFD, and a bad GBK trail byte
// is decoded again, so 81 30 gives U+30FB and then '0'. The literal "a\xFF" "b" is split because
// the hex escape would otherwise swallow the b.
const InvalidInput kInvalid[] = {
    {"gbk_bad_lead", CP_ACP,
     "a\xFF"
     "b",
     L"a\u30FBb"},
    {"gbk_truncated", CP_ACP, "a\xD6", L"a\u30FB"},
    {"gbk_bad_trail", CP_ACP, "\x81\x30", L"\u30FB0"},
    {"utf8_bad_continuation", CP_UTF8, "\xC3(", L"\uFFFD("},
    {"utf8_overlong", CP_UTF8, "\xC0\xAF", L"\uFFFD\uFFFD"},
    {"utf8_surrogate", CP_UTF8, "\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD"},
    {"utf8_truncated", CP_UTF8, "x\xE4\xB8", L"x\uFFFD\uFFFD"},
};

void PrintTo(const InvalidInput& c, std::ostream* os) {
    *os << c.name;
}

class CodePageInvalid : public ::testing::TestWithParam<InvalidInput> {};

TEST_P(CodePageInvalid, ReplacedOrRefusedAsFlagsSay) {
    const InvalidInput& c = GetParam();
    wchar_t out[16];
    int n =
        MultiByteToWideChar(c.page, 0, c.bytes.data(), static_cast<int>(c.bytes.size()), out, 16);
    EXPECT_EQ(std::wstring(out, n), c.lenient);

    // Cleared first so that an error left by an earlier call cannot satisfy the check below.
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(c.page, MB_ERR_INVALID_CHARS, c.bytes.data(),
                                  static_cast<int>(c.bytes.size()), out, 16),
              0);
    EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
}

INSTANTIATE_TEST_SUITE_P(Cases, CodePageInvalid, ::testing::ValuesIn(kInvalid),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CodePage, UnmappableWideUsesDefaultCharAndSaysSo) {
    char out[16];
    BOOL used = FALSE;
    // The count of 2 covers both characters only where wchar_t holds a whole code point; the emoji
    // then yields a single '?'.
    int n = WideCharToMultiByte(CP_ACP, 0, L"中\U0001F600", 2, out, 16, nullptr, &used);
    EXPECT_EQ(std::string(out, n), "\xD6\xD0?");
    EXPECT_TRUE(used);

    used = FALSE;
    n = WideCharToMultiByte(CP_ACP, 0, L"\U0001F600x", 2, out, 16, "*", &used);
    EXPECT_EQ(std::string(out, n), "*x");
    EXPECT_TRUE(used);

    // The flag is still TRUE from the previous call, so this also shows that a clean conversion
    // resets it.
    n = WideCharToMultiByte(CP_ACP, 0, L"ok", 2, out, 16, nullptr, &used);
    EXPECT_EQ(n, 2);
    EXPECT_FALSE(used);
}

TEST(CodePage, Utf8LoneSurrogateReplacedOrRefused) {
    const wchar_t text[] = {L'a', static_cast<wchar_t>(0xD800), L'b'};
    char out[16];
    int n = WideCharToMultiByte(CP_UTF8, 0, text, 3, out, 16, nullptr, nullptr);
    EXPECT_EQ(std::string(out, n),
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(
        WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, 3, out, 16, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
}

TEST(CodePage, ParameterErrors) {
    char out[4];
    wchar_t wout[4];
    BOOL used;
    // Each call is wrapped in a lambda so that it runs inside the loop, after the last error has
    // been cleared.
    struct Case {
        std::function<int()> call;
        DWORD error;
    };
    const Case cases[] = {
        {[&] { return WideCharToMultiByte(CP_UTF8, 0, L"a", 1, out, 4, "?", nullptr); },
         ERROR_INVALID_PARAMETER},
        {[&] { return WideCharToMultiByte(CP_UTF8, 0, L"a", 1, out, 4, nullptr, &used); },
         ERROR_INVALID_PARAMETER},
        {[&] { return WideCharToMultiByte(1252, 0, L"a", 1, out, 4, nullptr, nullptr); },
         ERROR_INVALID_PARAMETER},
        {[&] { return MultiByteToWideChar(CP_ACP, 0, "a", 0, wout, 4); }, ERROR_INVALID_PARAMETER},
        {[&] { return MultiByteToWideChar(CP_UTF8, MB_PRECOMPOSED, "a", 1, wout, 4); },
         ERROR_INVALID_FLAGS},
        {[&] { return MultiByteToWideChar(CP_ACP, 0, "\xD6\xD0\xCE\xC4", 4, wout, 1); },
         ERROR_INSUFFICIENT_BUFFER},
        {[&] { return WideCharToMultiByte(CP_ACP, 0, L"中文", 2, out, 3, nullptr, nullptr); },
         ERROR_INSUFFICIENT_BUFFER},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SetLastError(0);
        EXPECT_EQ(cases[i].call(), 0) << i;
        EXPECT_EQ(GetLastError(), cases[i].error) << i;
    }
}

TEST(CodePage, StringHelpers) {
    EXPECT_EQ(GbkToWide("\xD6\xD0\xCE\xC4"), L"中文");
    EXPECT_EQ(WideToGbk(L"中文"), "\xD6\xD0\xCE\xC4");
    EXPECT_EQ(Utf8ToWide("\xE4\xB8\xAD"), L"中");
    EXPECT_EQ(WideToUtf8(L"中"), "\xE4\xB8\xAD");
    // The explicit length of 3 keeps the embedded NUL, which the helper must carry through instead
    // of stopping there.
    EXPECT_EQ(GbkToWide(std::string("a\0b", 3)), std::wstring(L"a\0b", 3));
    std::string longText;
    std::wstring longWide;
    // Builds 3000 characters, 6000 bytes in GBK, to show that the helpers do not cut long text in
    // either direction.
    for (int i = 0; i < 3000; ++i) {
        longText += "\xD6\xD0";
        longWide += L'中';
    }
    EXPECT_EQ(GbkToWide(longText), longWide);
    EXPECT_EQ(WideToGbk(longWide), longText);
}

}  // namespace
