#pragma once

// The search of the console's lists: a name matches a search text when the text occurs
// in it, or when the text spells a run of the name's characters in which any Chinese
// character may be typed as the first letter of its pinyin reading ("zg" finds
// 中国会议室). Names and search texts are GBK bytes, the protocol's 8-bit text.

#include <cstddef>
#include <string>
#include <string_view>

// Upper-case pinyin initial of one GBK character, or 0 when it has none (symbols, codes
// outside GB2312, bytes below 0xA1).
char GetPinyinInitial(unsigned char byLead, unsigned char byTrail);

// The letter chain of one name: one position per character. An ASCII character is
// matched by its byte; a Chinese character by its two bytes or, when it has one, by its
// initial in lower case.
class CHZPYSearch {
public:
    static constexpr std::size_t kMaxChars = 64;

    // strName: GBK bytes with ASCII letters in lower case; characters past kMaxChars are
    // left out.
    explicit CHZPYSearch(std::string_view strName);
    virtual ~CHZPYSearch() = default;

    // True when the search text (GBK, ASCII letters in lower case) is used up by
    // consecutive positions from some start.
    bool Match(std::string_view strSearch) const;

    std::size_t GetCount() const { return m_nCount; }

private:
    struct TPosition {
        bool bDouble;            // a two-byte character
        unsigned char byFirst;   // the byte itself, or the lead byte
        unsigned char bySecond;  // the trail byte of a two-byte character
        char chInitial;          // lower-case initial, 0 when none
    };

    bool MatchFrom(std::size_t nStart, std::string_view strSearch) const;

    TPosition m_atPos[kMaxChars];
    std::size_t m_nCount = 0;
};

// The list filter on GBK text. An empty search text matches every name, an empty name
// no search text; search texts of more than 64 bytes match nothing. A name of more than
// 64 bytes is first cut before "的临时会议" (the suffix of ad-hoc conference names) and
// then to at most 64 bytes. ASCII letters match regardless of case.
bool IsMatch(std::string_view strSearch, std::string_view strName);

// The list filter on UI text: both texts are taken in GBK (the ANSI code page) and matched
// as above; a character that GBK cannot hold becomes "?".
bool IsMatch(std::wstring_view strSearch, std::wstring_view strName);

// The initials of a whole GBK text: ASCII characters upper-cased, each Chinese character
// replaced by its initial (nothing for characters without one). The sort and letter-index
// key of the lists.
void GetPinyinInitials(std::string_view strText, std::wstring& strInitials);
std::wstring GetPinyinInitials(std::string_view strText);
