/*
 * Checks the helpers that judge and convert text typed into the UI, and the one that creates
 * folders. The text helpers are run over tables of input and expected result, with rows on both
 * sides of a limit, so a changed rule shows up as a numbered row or as the text that failed. They
 * need no set-up. The folder tests work on the real file system: their fixture makes a new folder
 * current for each test, which gives drive and relative paths a known place to land, and removes
 * it afterwards.
 */
#include "app/UIUtility.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct TTextCase {
    std::wstring strText;
    bool bValid;
};

// Runs `check` over every case and names the failing one by its index.
template <typename Check>
void ExpectCases(const std::vector<TTextCase>& cases, Check check) {
    // A failing row does not stop the loop, so one run reports all wrong rows. Rows count from 0:
    // "case 3" is the fourth.
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(check(cases[i].strText), cases[i].bValid) << "case " << i;
    }
}

// Digits, "*" and "," are accepted, and one of them is enough; empty text is refused. "#" and "+"
// are not part of the set, so a number in the "+86" form fails.
TEST(UiUtilityTest, IsValidE164) {
    ExpectCases(
        {
            {L"", false},
            {L"12*34,5", true},
            {L"12 34", false},
            {L"0123456789", true},
            {L"*", true},
            {L",", true},
            {L"#123", false},
            {L"+8610", false},
            {L"12a", false},
            {L"１２", false},  // full-width digits
        },
        IsValidE164);
}

TEST(UiUtilityTest, IsValidNameTextRefusesEachForbiddenCharacterOnItsOwn) {
    const std::wstring kForbidden[] = {
        L" ", L"`", L"~",  L"!",  L"$",  L"^",  L"&",  L"%",  L"+",  L"=",  L"|",
        L"{", L"}", L",",  L":",  L";",  L"'",  L"\\", L"\"", L"[",  L"]",  L"<",
        L">", L"/", L"?",  L"！", L"…",  L"—",  L"【", L"】", L"‘",  L"；", L"：",
        L"”", L"“", L"。", L"，", L"、", L"？", L"￥", L"＄", L"＆", L"《", L"》",
    };
    // Guards the table against a row lost or added by accident: four lines of eleven. Whoever
    // changes the list must change the number too.
    ASSERT_EQ(std::size(kForbidden), 44u);
    for (const std::wstring& ch : kForbidden) {
        // The code is printed in hex because several entries look alike: "," shows as U+2c and its
        // full-width form as U+ff0c.
        EXPECT_FALSE(IsValidNameText(ch)) << "U+" << std::hex << unsigned(ch[0]);
        // The character is also put in the middle of a good name, so a check of only the first or
        // last character would not pass.
        EXPECT_FALSE(IsValidNameText(L"会议" + ch + L"室")) << "U+" << std::hex << unsigned(ch[0]);
    }
}

// Empty text counts as valid here, so a caller that needs a name has to test for emptiness itself.
TEST(UiUtilityTest, IsValidNameTextAcceptsOrdinaryNames) {
    ExpectCases(
        {
            {L"", true},
            {L"会议室A1", true},
            {L"room_1-2.3", true},
            {L"a#b*c@d(e)", true},
            {L"’", true},  // only the opening single quotation mark is refused
            {L"room 1", false},
            {L"\u3000", true},  // ideographic space is not among the refused
        },
        IsValidNameText);
}

// The rows fit 8 to 16 characters out of letters, digits, "_" and ".", with at least two of the
// three kinds letter, digit and symbol. "abc_defg" has eight characters and two kinds and passes;
// "abcd-1234" has enough of both but fails on the "-".
TEST(UiUtilityTest, IsValidPassword) {
    ExpectCases(
        {
            {L"abcdefgh", false},  // letters only
            {L"abc_defg", true},   // seven letters and "_"
            {L"________", false},  // no letter or digit
            {L"12345678", false},  // digits only
            {L"1234567.", true},
            {L"abcd1234", true},
            {L"abc1234", false},            // 7
            {L"abcdefgh12345678", true},    // 16
            {L"abcdefgh123456789", false},  // 17
            {L"abcd 1234", false},
            {L"abcd-1234", false},
            {L"密码abcd1234", false},
            {L"", false},
        },
        IsValidPassword);
}

// One to 16 characters out of digits, "#" and "*". The set differs from IsValidE164, which takes
// "," and refuses "#", so the two checks cannot stand in for each other.
TEST(UiUtilityTest, IsValidCloudAccount) {
    ExpectCases(
        {
            {L"", false},
            {L"1", true},
            {L"#*0123456789", true},
            {L"1234567890123456", true},
            {L"12345678901234567", false},
            {L"123,4", false},
            {L"12a", false},
        },
        IsValidCloudAccount);
}

// Six to 32 characters from the same set as IsValidPassword, but one kind is enough: "______"
// passes here and "________" fails there.
TEST(UiUtilityTest, IsValidCloudPassword) {
    ExpectCases(
        {
            {L"abcde", false},
            {L"abcdef", true},
            {L"______", true},
            {L"123456", true},
            {L"aB3_.x", true},
            {std::wstring(32, L'a'), true},
            {std::wstring(33, L'a'), false},
            {L"abc def", false},
            {L"abc#def", false},
        },
        IsValidCloudPassword);
}

struct TRuleCase {
    std::wstring strPassword;
    // Which characters occur: 0 for a letter or digit, 1 for "_", 2 for ".".
    bool abClass[3];
    // What is wrong: 0 the length, 1 a character outside the set, 2 fewer than two kinds. Kinds
    // are not the classes above: letters and digits share class 0 but are two kinds, so "abcd1234"
    // has no fault, while "_" and "." are two classes but one kind, so "_._._._." has fault 2.
    bool abFault[3];
};

TEST(UiUtilityTest, CheckPasswordRule) {
    const TRuleCase cases[] = {
        // Letters and a symbol are two kinds; only the length is wrong.
        {L"a.b", {true, false, true}, {true, false, false}},
        {L"", {false, false, false}, {true, false, true}},
        {L"abcdefgh", {true, false, false}, {false, false, true}},
        {L"12345678", {true, false, false}, {false, false, true}},
        {L"________", {false, true, false}, {false, false, true}},
        {L"_._._._.", {false, true, true}, {false, false, true}},
        {L"abcd1234", {true, false, false}, {false, false, false}},
        {L"1234_567", {true, true, false}, {false, false, false}},
        {L"ab 12", {true, false, false}, {true, true, false}},
        {L"abcd!", {true, false, false}, {true, true, true}},
        {L"a_1.b_2.c_3.d_4.e", {true, true, true}, {true, false, false}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Zeroed anew for each row, since CheckPasswordRule only raises flags and would otherwise
        // carry those of the row before.
        bool abClass[3] = {};
        bool abFault[3] = {};
        CheckPasswordRule(cases[i].strPassword, abClass, abFault);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(abClass[k], cases[i].abClass[k]) << "case " << i << " class " << k;
            EXPECT_EQ(abFault[k], cases[i].abFault[k]) << "case " << i << " fault " << k;
        }
    }
}

// This password has no fault and only class 0, so a function that wrote its results outright would
// clear five of the six flags. Callers must therefore zero both arrays before a call.
TEST(UiUtilityTest, CheckPasswordRuleNeverClearsAFlag) {
    bool abClass[3] = {true, true, true};
    bool abFault[3] = {true, true, true};
    CheckPasswordRule(L"abcd1234", abClass, abFault);
    for (int k = 0; k < 3; ++k) {
        EXPECT_TRUE(abClass[k]) << k;
        EXPECT_TRUE(abFault[k]) << k;
    }
}

// Up to four numbers are read, blanks before a number are skipped, and the first thing that does
// not fit ends the reading; parts not reached become 0. Only empty text stays empty. The result is
// not checked as an address: parts above 255 or below 0 stay, and huge ones stop at the limits of
// a 32-bit int.
TEST(UiUtilityTest, NormalizeIpText) {
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"010.001.002.003", L"10.1.2.3"},
        {L"", L""},
        {L"192.168.1.10", L"192.168.1.10"},
        {L" 1. 2.\t3.  4", L"1.2.3.4"},
        {L"192.168.1", L"192.168.1.0"},
        {L"1 .2.3.4", L"1.0.0.0"},  // a blank before a dot ends the reading
        {L"1..2.3", L"1.0.0.0"},
        {L"abc", L"0.0.0.0"},
        {L"1.2.3.4.5", L"1.2.3.4"},
        {L"1.2.3.4x", L"1.2.3.4"},
        {L"+1.-2.3.4", L"1.-2.3.4"},
        {L"99999999999.1.1.1", L"2147483647.1.1.1"},
        {L"-99999999999.1.1.1", L"-2147483648.1.1.1"},
    };
    for (const auto& [strIn, strOut] : cases) {
        // The function rewrites its argument, so it gets a copy and the input is kept for the
        // message.
        std::wstring strIp = strIn;
        NormalizeIpText(strIp);
        EXPECT_EQ(strIp, strOut) << WideToUtf8(strIn);
    }
}

TEST(UiUtilityTest, IpTextToHostOrder) {
    const std::pair<std::wstring, uint32_t> cases[] = {
        {L"", 0},
        {L"192.168.1.10", 0xC0A8010A},
        {L"010.001.002.003", 0x0A010203},  // never octal
        {L"127.0.0.2", 0x7F000002},
        {L"192.168.1", 0xC0A80100},
        {L"256.1.1.1", 0x00010101},  // a part counts modulo 256
        {L"abc", 0},
        {L"1.2.3.4.5", 0x01020304},
    };
    for (const auto& [strIn, dwOut] : cases)
        EXPECT_EQ(IpTextToHostOrder(strIn), dwOut) << WideToUtf8(strIn);
}

// The rows sit on both sides of the points where UTF-8 grows by a byte: 0x7F and 0x80, 0x7FF and
// 0x800, 0xFFFF and 0x10000. The pair D83D DE00 is joined as 0x10000 + 0x3D * 0x400 + 0x200 =
// 0x1F600, hence the same bytes as the row with the single value; in reverse order the halves are
// two lone surrogates.
TEST(UiUtilityTest, WideToUtf8) {
    const std::pair<std::wstring, std::string> cases[] = {
        {L"", ""},
        {L"abc", "abc"},
        {L"中国", "\xE4\xB8\xAD\xE5\x9B\xBD"},
        {std::wstring(1, wchar_t(0x7F)), "\x7F"},
        {std::wstring(1, wchar_t(0x80)), "\xC2\x80"},
        {std::wstring(1, wchar_t(0x7FF)), "\xDF\xBF"},
        {std::wstring(1, wchar_t(0x800)), "\xE0\xA0\x80"},
        {std::wstring(1, wchar_t(0xFFFF)), "\xEF\xBF\xBF"},
        {std::wstring(1, wchar_t(0x10000)), "\xF0\x90\x80\x80"},
        {std::wstring(1, wchar_t(0x10FFFF)), "\xF4\x8F\xBF\xBF"},
        {std::wstring(1, wchar_t(0x1F600)), "\xF0\x9F\x98\x80"},
        // A surrogate pair as UTF-16 text carries it.
        {std::wstring{wchar_t(0xD83D), wchar_t(0xDE00)}, "\xF0\x9F\x98\x80"},
        // Lone surrogates and values beyond Unicode become U+FFFD.
        {std::wstring{L'a', wchar_t(0xD800), L'b'},
         "a\xEF\xBF\xBD"
         "b"},
        {std::wstring{wchar_t(0xDE00), wchar_t(0xD83D)}, "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {std::wstring(1, wchar_t(0x110000)), "\xEF\xBF\xBD"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(WideToUtf8(cases[i].first), cases[i].second) << "case " << i;
    }
}

// A fresh folder for each test, made current while the test runs so that drive
// paths ("D:\...") and relative paths land inside it.
class MakeDirectoriesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string strTemplate = (fs::temp_directory_path() / "zel-mkdirs-XXXXXX").string();
        // mkdtemp writes the final name over the X's in place, so it needs the string's own
        // buffer, and the path is valid only after the call.
        ASSERT_NE(mkdtemp(strTemplate.data()), nullptr);
        m_root = strTemplate;
        // Must be read before the switch below, or TearDown could not go back.
        m_oldCurrent = fs::current_path();
        fs::current_path(m_root);
    }

    void TearDown() override {
        // The old folder is made current again before the test's own is removed, so the process is
        // not left in a deleted folder.
        fs::current_path(m_oldCurrent);
        std::error_code ec;
        // With the error code a failed removal does not throw out of TearDown.
        fs::remove_all(m_root, ec);
    }

    std::wstring Wide(const fs::path& path) const { return path.wstring(); }

    fs::path m_root;
    fs::path m_oldCurrent;
};

TEST_F(MakeDirectoriesTest, AbsolutePathIsCreatedLevelByLevel) {
    EXPECT_TRUE(MakeDirectories(Wide(m_root / "logs" / "a" / "b")));
    EXPECT_TRUE(fs::is_directory(m_root / "logs" / "a" / "b"));
}

TEST_F(MakeDirectoriesTest, ExistingFolderIsTrueAndUntouched) {
    fs::create_directories(m_root / "logs");
    std::ofstream(m_root / "logs" / "keep.txt") << "x";
    EXPECT_TRUE(MakeDirectories(Wide(m_root / "logs")));
    // A separator at the end adds no level, and the root alone, below, has none to create; both
    // count as existing.
    EXPECT_TRUE(MakeDirectories(Wide(m_root / "logs") + L"/"));
    EXPECT_TRUE(fs::exists(m_root / "logs" / "keep.txt"));
    EXPECT_TRUE(MakeDirectories(L"/"));
}

TEST_F(MakeDirectoriesTest, BackslashesAndDoubledSeparatorsSeparateLevels) {
    // On Linux a backslash is an ordinary character in a file name, so the folder check below
    // passes only if it is treated as a separator. Doubled ones must not yield an empty level.
    EXPECT_TRUE(MakeDirectories(Wide(m_root) + L"\\snap\\\\2024//day\\"));
    EXPECT_TRUE(fs::is_directory(m_root / "snap" / "2024" / "day"));
}

TEST_F(MakeDirectoriesTest, DrivePathIsCreatedBelowItsDrivePart) {
    // "D:" is a plain folder name here, found relative to the current folder. The test has to make
    // it, because the function does not create the drive part.
    fs::create_directory(m_root / "D:");
    EXPECT_TRUE(MakeDirectories(L"D:\\logs\\a\\b"));
    EXPECT_TRUE(fs::is_directory(m_root / "D:" / "logs" / "a" / "b"));
    // Only the missing levels are made; existing ones are fine.
    EXPECT_TRUE(MakeDirectories(L"D:\\logs\\c"));
    EXPECT_TRUE(fs::is_directory(m_root / "D:" / "logs" / "c"));
}

TEST_F(MakeDirectoriesTest, DrivePartIsNeverCreated) {
    EXPECT_FALSE(MakeDirectories(L"E:\\logs"));
    EXPECT_FALSE(MakeDirectories(L"E:"));
    EXPECT_FALSE(fs::exists(m_root / "E:"));
}

TEST_F(MakeDirectoriesTest, RelativePathFailsAndCreatesNothing) {
    EXPECT_FALSE(MakeDirectories(L"logs\\a"));
    EXPECT_FALSE(MakeDirectories(L"logs/a"));
    EXPECT_FALSE(MakeDirectories(L""));
    // Not even the first level may be left behind, so the path has to be refused before anything
    // is made.
    EXPECT_TRUE(fs::is_empty(m_root));
}

TEST_F(MakeDirectoriesTest, FileInTheWayFails) {
    std::ofstream(m_root / "file") << "x";
    EXPECT_FALSE(MakeDirectories(Wide(m_root / "file")));
    // Here the file stands where a parent folder is needed, not at the end of the path; it must
    // survive both calls.
    EXPECT_FALSE(MakeDirectories(Wide(m_root / "file" / "sub")));
    EXPECT_TRUE(fs::is_regular_file(m_root / "file"));
}

TEST_F(MakeDirectoriesTest, ChineseNamesAreUtf8OnDisk) {
    EXPECT_TRUE(MakeDirectories(Wide(m_root) + L"/日志/抓拍"));
    // The expected names are spelled as raw UTF-8 bytes, so the check does not depend on a
    // conversion from wide text that could be wrong in the same way.
    EXPECT_TRUE(fs::is_directory(m_root / "\xE6\x97\xA5\xE5\xBF\x97" / "\xE6\x8A\x93\xE6\x8B\x8D"));
}

}  // namespace
