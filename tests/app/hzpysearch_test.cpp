/*
 * Checks how a search typed as characters, pinyin initials or a mix of both finds names held as
 * GBK bytes. Tables with fixed answers pin the initial of a single character, the byte and wide
 * forms of IsMatch, the CHZPYSearch chain and GetPinyinInitials. Two random tests then take the
 * byte form of IsMatch as their reference: the wide form must agree with it after conversion to
 * GBK, and a prepared CPinyinName must agree with it on the same bytes. An error in the byte form
 * itself therefore shows only in the tables.
 */
#include "app/HZPYSearch.h"
#include "app/PYChar.h"
#include "win32/codepage.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// GBK bytes of the characters used below (GB2312 code table).
const std::string kZhong = "\xd6\xd0";                        // 中 zhōng
const std::string kGuo = "\xb9\xfa";                          // 国 guó
const std::string kHui = "\xbb\xe1";                          // 会 huì
const std::string kYi = "\xd2\xe9";                           // 议 yì
const std::string kShi = "\xca\xd2";                          // 室 shì
const std::string kDe = "\xb5\xc4";                           // 的 de
const std::string kLin = "\xc1\xd9";                          // 临 lín
const std::string kShi2 = "\xca\xb1";                         // 时 shí
// Built from the constants above, which are initialised in the order they are declared, so it must
// stay below them. Five characters of two bytes give 10 bytes, and the length sums in the tests
// for long names count on that, as they do for kRoom.
const std::string kAdhoc = kDe + kLin + kShi2 + kHui + kYi;   // 的临时会议
const std::string kRoom = kZhong + kGuo + kHui + kYi + kShi;  // 中国会议室

// Sizes add up in bytes, not characters: kRoom six times is 60 bytes. Zero or a negative n gives
// an empty string.
std::string Repeat(const std::string& str, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += str;
    return out;
}

// One GBK byte pair and its initial; chExpected 0 means that the pair has none.
struct TInitialCase {
    unsigned char byLead;
    unsigned char byTrail;
    char chExpected;
    const char* pszWhat;
};

TEST(PinyinInitial, Level1RangesAndLevel2Table) {
    // Neighbours pin the borders of the level-1 ranges: B0 C4 must still give A, and B0 C5 already
    // B. Level 2 is not sorted by sound, so its rows are samples of a table. The rows expecting 0
    // lie just outside the two levels or in the GBK extensions.
    const TInitialCase cases[] = {
        {0xB0, 0xA1, 'A', "啊, first level-1 character"},
        {0xB0, 0xC4, 'A', "澳, last of A"},
        {0xB0, 0xC5, 'B', "芭, first of B"},
        {0xD6, 0xD0, 'Z', "中"},
        {0xB9, 0xFA, 'G', "国"},
        {0xC5, 0xB7, 'O', "欧"},
        {0xD7, 0xF9, 'Z', "座, last level-1 character"},
        {0xD8, 0xA1, 'C', "亍, first level-2 character"},
        {0xE7, 0xF7, 'Q', "琪"},
        {0xEA, 0xBB, 'H', "昊"},
        {0xDC, 0xB0, 'X', "馨"},
        {0xE8, 0xAA, 'J', "瑾"},
        {0xED, 0xB5, 'M', "淼"},
        {0xF6, 0xCE, 'X', "鑫"},
        {0xE6, 0xC3, 'T', "婷"},
        {0xEE, 0xC8, 'Z', "钊"},
        {0xF7, 0xFE, 'Z', "齄, last level-2 character"},
        {0xA1, 0xA2, 0, "、 symbol zone"},
        {0xA3, 0xC1, 0, "full-width A"},
        {0xD7, 0xFA, 0, "undefined end of zone 55"},
        {0xF8, 0xA1, 0, "beyond level 2"},
        {0xD8, 0xFF, 0, "trail beyond the table"},
        {0xD6, 0x50, 0, "GBK extension trail"},
        {0x81, 0x40, 0, "GBK extension lead"},
    };
    for (const TInitialCase& c : cases)
        EXPECT_EQ(c.chExpected, GetPinyinInitial(c.byLead, c.byTrail)) << c.pszWhat;
}

// Trail bytes start at A1, so column i is read through trail A1 + i: i = 0 is D8 A1 with C, and i
// = 15 is D8 B0 with B. A shift of the table by one column would change the whole string.
TEST(PinyinInitial, Level2RowZeroBeginning) {
    const std::string kBeginning = "CJWGNSPGCGNESYPB";
    std::string row;
    for (size_t i = 0; i < kBeginning.size(); ++i)
        row += GetPinyinInitial(0xD8, static_cast<unsigned char>(0xA1 + i));
    EXPECT_EQ(kBeginning, row);
}

TEST(PinyinInitial, Level2TableHoldsOnlySyllableInitials) {
    // No Mandarin syllable begins with I, U or V; every level-2 position is a character.
    for (int r = 0; r < CPYChar::kRows; ++r) {
        for (int c = 0; c < CPYChar::kColumns; ++c) {
            const char ch = CPYChar::s_achInitials[r][c];
            EXPECT_TRUE(ch >= 'A' && ch <= 'Z' && ch != 'I' && ch != 'U' && ch != 'V')
                << "row " << r << " column " << c;
        }
        // The element behind the last column is the row's terminator. A row one letter short would
        // already fail the letter check above, because its last column would be NUL.
        EXPECT_EQ('\0', CPYChar::s_achInitials[r][CPYChar::kColumns]);
    }
}

// Both texts are GBK bytes; pszWhat is printed when the case fails.
struct TMatchCase {
    std::string strSearch;
    std::string strName;
    bool bExpected;
    const char* pszWhat;
};

TEST(IsMatch, Cases) {
    // The last two cases search a name for itself: 64 bytes still match, while 65 do not, although
    // the texts are equal. The limit thus applies to the search text as well as to the name.
    const std::string kName64 = Repeat("a", 64);
    const TMatchCase cases[] = {
        {"", "anything", true, "empty search matches any name"},
        {"", "", true, "empty search matches even an empty name"},
        {"A", "", false, "empty name matches nothing"},
        {"zg", kZhong + kGuo, true, "initials"},
        {"ZG", kZhong + kGuo, true, "initials typed in capitals"},
        {"z" + kGuo, kZhong + kGuo, true, "initial then character"},
        {kZhong + "g", kZhong + kGuo, true, "character then initial"},
        {"zh", kZhong + kGuo, false, "only first letters count"},
        {"zg", kRoom, true, "run at the start"},
        {"hys", kRoom, true, "run in the middle"},
        {"zgy", kRoom, false, "runs must be consecutive"},
        {kGuo + kHui, kRoom, true, "plain substring"},
        {"g" + kHui + "y", kRoom, true, "mixed characters and initials"},
        {"hysa1", kHui + kYi + kShi + "A1", true, "initials then ASCII"},
        {"ROOM", "Meeting room 2", true, "ASCII letters ignore case"},
        {"test", "TestRoom1", true, "small letters find capitals"},
        {"room 3", "Meeting room 2", false, "different text"},
        {"\xb0\xa1", "\xb1\xb0\xa1\xa2", false, "啊 is not in 卑、 though its bytes are"},
        {"\x81\x61", "\x81\x41", false, "trail bytes are not case-folded (乤 is not 丂)"},
        {kName64, kName64, true, "64-byte search text"},
        {kName64 + "a", kName64 + "a", false, "search text over 64 bytes"},
    };
    for (const TMatchCase& c : cases)
        EXPECT_EQ(c.bExpected, IsMatch(c.strSearch, c.strName)) << c.pszWhat;
}

TEST(IsMatch, LongAdhocNameIsCutBeforeItsSuffix) {
    // 60 bytes of room names, then the ad-hoc suffix: 70 bytes.
    const std::string kName = Repeat(kRoom, 6) + kAdhoc;
    // The 70 bytes exceed the limit of 64, so the 10-byte suffix has to go and 60 bytes remain. A
    // plain cut at 64 would keep 的临 as the last four bytes, and the search for it below would
    // wrongly succeed.
    ASSERT_EQ(70u, kName.size());
    EXPECT_TRUE(IsMatch("zgh", kName));
    EXPECT_TRUE(IsMatch(kShi, kName));
    EXPECT_FALSE(IsMatch(kDe + kLin, kName));
    EXPECT_FALSE(IsMatch("sd", kName)) << "室的 spans the cut";

    // A short name keeps its suffix.
    EXPECT_TRUE(IsMatch(kDe + kLin, kRoom + kAdhoc));
}

TEST(IsMatch, LongNameWithoutSuffixIsCutToWholeCharacters) {
    // 67 bytes without the ad-hoc suffix: the first 64 are kept, so exactly xyz is lost.
    const std::string kName = Repeat("a", 64) + "xyz";
    EXPECT_TRUE(IsMatch("aaa", kName));
    EXPECT_FALSE(IsMatch("xyz", kName));

    // 63 ASCII bytes then 中国: 中 would straddle byte 64 and is left out with 国.
    const std::string kStraddle = Repeat("b", 63) + kZhong + kGuo;
    EXPECT_TRUE(IsMatch("bbb", kStraddle));
    EXPECT_FALSE(IsMatch("z", kStraddle));
    EXPECT_FALSE(IsMatch(kGuo, kStraddle));
}

struct TWideMatchCase {
    std::wstring strSearch;
    std::wstring strName;
    bool bExpected;
};

TEST(IsMatch, WideTextIsMatchedInGbk) {
    // 70 bytes in GBK, ending in the ad-hoc suffix.
    const std::wstring kAdhocName =
        L"中国会议室中国会议室中国会议室中国会议室中国会议室中国会议室的临时会议";
    // The limit counts GBK bytes, not wide characters: kAdhocName has only 35 characters but 70
    // bytes, so 的临 must not be found. The emoji has no GBK code, yet the text behind it must still
    // match.
    const TWideMatchCase cases[] = {
        {L"", L"", true},
        {L"A", L"", false},
        {L"zg", L"中国", true},
        {L"ZG", L"中国", true},
        {L"z国", L"中国", true},
        {L"zh", L"中国", false},
        {L"hysa1", L"会议室A1", true},
        {L"ghy", L"中国会议室", true},
        {L"zgh", kAdhocName, true},
        {L"的临", kAdhocName, false},
        {L"yd", kAdhocName, false},
        {L"room", L"😀 Room", true},
        {L"qhx", L"琪昊馨", true},
    };
    for (const TWideMatchCase& c : cases)
        EXPECT_EQ(c.bExpected, IsMatch(c.strSearch, c.strName))
            << "search of length " << c.strSearch.size();
}

// The wide form converts by table where it can: random texts of characters inside and
// outside GBK (Thai, an emoji, the euro sign, letters with accents, a NUL) match as their
// converter-made GBK does, with the search texts repeated and changed as a list filter
// calls it.
TEST(IsMatch, WideTextMatchesAsItsGbkDoes) {
    const std::vector<std::wstring> kPieces = {
        L"中",         L"国",  L"会", L"议", L"室",     L"喆", L"琪", L"z",
        L"G",          L"a1",  L" ",  L"é",  L"\u0e01", L"😀",  L"€",  std::wstring(1, L'\0'),
        L"的临时会议", L"Room"};
    // A fixed seed repeats the same texts on each run with one standard library. The distributions
    // may differ between libraries, and an extra draw anywhere changes the texts that follow.
    std::mt19937 rng(11);
    std::uniform_int_distribution<std::size_t> piece(0, kPieces.size() - 1);
    std::uniform_int_distribution<int> nameLen(0, 30), searchLen(1, 3);
    // Counts pieces, not characters. A piece holds up to five characters, so 30 pieces can go far
    // beyond 64 GBK bytes, and 0 pieces give an empty name.
    const auto text = [&](int nPieces) {
        std::wstring str;
        for (int i = 0; i < nPieces; ++i) str += kPieces[piece(rng)];
        return str;
    };
    std::vector<std::wstring> names;
    for (int i = 0; i < 200; ++i) names.push_back(text(nameLen(rng)));
    int nMatches = 0;
    for (int i = 0; i < 200; ++i) {
        const std::wstring search = text(searchLen(rng));
        for (const std::wstring& name : names) {
            // The explicit string_view selects the byte form. The converted strings live until the
            // end of this statement, so a view kept in a variable of its own would dangle.
            const bool bExpected = IsMatch(std::string_view(win32::WideToGbk(search)),
                                           std::string_view(win32::WideToGbk(name)));
            nMatches += bExpected ? 1 : 0;
            // Stops at the first difference; there are 200 times 200 comparisons, and one faulty
            // rule could otherwise print thousands of failures.
            ASSERT_EQ(bExpected, IsMatch(std::wstring_view(search), std::wstring_view(name)))
                << "search " << win32::WideToUtf8(search) << " in " << win32::WideToUtf8(name);
        }
    }
    // Two forms that both answered false throughout would agree as well, so a minimum of real
    // matches is required.
    EXPECT_GT(nMatches, 500);
}

// Random names and search texts from pieces that meet the boundary rules: characters with
// and without initials, letters in both cases, trail bytes that look like letters, lead
// bytes before non-trail bytes and at the end, the ad-hoc suffix, names beyond 64 bytes.
TEST(CPinyinName, MatchesAsIsMatchDoes) {
    // Joined pieces can form new characters: a lone D6 followed by "A1" reads as the character D6
    // 41 and then the digit 1. Before "-" the same byte stays alone, since 2D is no trail byte.
    const std::vector<std::string> kPieces = {
        kZhong,     kGuo, kHui,       kYi,        kShi,       kDe,        kLin,       kShi2,
        kAdhoc,     "z",  "g",        "h",        "y",        "s",        "Z",        "G",
        "a",        "A1", " ",        "-",        "\xa1\xa2", "\x81\x41", "\x81\x61", "\xd6",
        "\x81\x20", "A",  "\x86\xb4", "\xb0\xa1", "\xb1\xb0"};
    std::mt19937 rng(7);
    std::uniform_int_distribution<std::size_t> piece(0, kPieces.size() - 1);
    const auto text = [&](int nPieces) {
        std::string str;
        for (int i = 0; i < nPieces; ++i) str += kPieces[piece(rng)];
        return str;
    };
    std::uniform_int_distribution<int> nameLen(0, 24), searchLen(0, 4);
    std::vector<std::string> names;
    for (int i = 0; i < 600; ++i) names.push_back(text(nameLen(rng)));
    names.push_back(Repeat(kRoom, 6) + kAdhoc);
    names.push_back(Repeat("b", 63) + kZhong + kGuo);

    // The empty text, the longest one allowed and one byte more are set by hand, since random
    // pieces would hardly hit these lengths.
    std::vector<std::string> searches = {"", Repeat("a", 64), Repeat("a", 65)};
    for (int i = 0; i < 300; ++i) searches.push_back(text(searchLen(rng)));
    // Pieces of the names themselves, whole and cut at any byte, and their initials.
    std::uniform_int_distribution<std::size_t> any(0, 80);
    // A start in the middle of a character pairs the bytes differently from the whole name, so
    // such a search may rightly miss. No match is assumed here; the expected answer comes from
    // IsMatch below.
    for (int i = 0; i < 300; ++i) {
        const std::string& name = names[static_cast<std::size_t>(i) % names.size()];
        // The test for an empty name avoids a remainder by zero. Otherwise nFrom stays below the
        // size, as substr needs; a length beyond the end is simply clipped.
        const std::size_t nFrom = name.empty() ? 0 : any(rng) % name.size();
        searches.push_back(name.substr(nFrom, any(rng) % 12));
        std::string strInitials;
        for (const wchar_t ch : GetPinyinInitials(name.substr(nFrom)))
            strInitials.push_back(static_cast<char>(ch));
        searches.push_back(strInitials.substr(0, any(rng) % 6));
    }

    int nMatches = 0;
    for (const std::string& name : names) {
        // Prepared once and then asked with all the searches, so anything one Match left behind
        // for the next would show as a difference.
        const CPinyinName prepared(name);
        for (const std::string& search : searches) {
            const bool bExpected = IsMatch(search, name);
            nMatches += bExpected ? 1 : 0;
            ASSERT_EQ(bExpected, prepared.Match(CPinyinName::CSearch(search)))
                << "search \"" << search << "\" in \"" << name << "\"";
        }
    }
    // The texts must exercise both answers, not only misses.
    EXPECT_GT(nMatches, 5000);
}

TEST(CHZPYSearch, OnePositionPerCharacter) {
    // Eight bytes give five positions: three characters of two bytes each and two ASCII letters.
    EXPECT_EQ(5u, CHZPYSearch(kHui + kYi + kShi + "a1").GetCount());
    EXPECT_EQ(2u, CHZPYSearch("ab\xd6").GetCount()) << "a lone lead byte at the end is dropped";
    // Characters beyond kMaxChars are dropped without an error, so the count stops there.
    EXPECT_EQ(CHZPYSearch::kMaxChars, CHZPYSearch(Repeat(kZhong, 70)).GetCount());
}

// The chain is built from the name, and Match takes the search text. Each position accepts its
// whole character or its initial, so "zg" fits, but the first byte of 中 followed by g does not.
TEST(CHZPYSearch, CharacterAlternativeNeedsBothBytes) {
    const CHZPYSearch chain(kZhong + kGuo);
    EXPECT_TRUE(chain.Match(kZhong + kGuo));
    EXPECT_TRUE(chain.Match("zg"));
    EXPECT_FALSE(chain.Match(kZhong.substr(0, 1) + "g"));
    EXPECT_FALSE(chain.Match("zgz")) << "the search text runs past the name";
}

struct TInitialsCase {
    std::string strText;
    std::wstring strExpected;
    const char* pszWhat;
};

TEST(GetPinyinInitials, Cases) {
    // A character without an initial must still be stepped over whole. After 喆 (86 B4), advancing
    // by one byte would pair B4 with the D6 of 中 and put the rest out of step. Before a non-trail
    // byte such as 20 only the lead is skipped, so the blank and the X remain.
    const TInitialsCase cases[] = {
        {kHui + kYi + kShi + "A1", L"HYSA1", "会议室A1"},
        {"", L"", "empty text"},
        {"abc 1-z", L"ABC 1-Z", "ASCII upper-cased"},
        {kZhong + "\xa1\xa2" + kGuo, L"ZG", "symbols give nothing"},
        {"a\xd6", L"A", "a lone lead byte ends the walk"},
        {"\x86\xb4" + kZhong + kGuo, L"ZG", "喆 lies outside GB2312 but is one character"},
        {"\x81\x41"
         "b",
         L"B", "丂's trail byte is no letter of its own"},
        {"\x81\x20"
         "x",
         L" X", "a lead byte before a non-trail byte stands alone"},
        {"\xd8\xad", L"S", "丨"},
    };
    for (const TInitialsCase& c : cases)
        EXPECT_EQ(c.strExpected, GetPinyinInitials(c.strText)) << c.pszWhat;

    // The form with an output string must replace the old content; appending would give "left
    // overZ".
    std::wstring strOut = L"left over";
    GetPinyinInitials(kZhong, strOut);
    EXPECT_EQ(L"Z", strOut);
}

}  // namespace
