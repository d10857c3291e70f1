#pragma once

// The search of the console's lists: a name matches a search text when the text occurs
// in it, or when the text spells a run of the name's characters in which any Chinese
// character may be typed as the first letter of its pinyin reading ("zg" finds
// 中国会议室). Names and search texts are GBK bytes, the protocol's 8-bit text.

#include <cstddef>
#include <cstdint>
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
    // The lower-case initials of the Chinese characters that have one, in order.
    std::string GetInitials() const;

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

// A name prepared once for the list filter: cut and lower-cased as IsMatch does it, its
// characters' initials looked up, and the set of bytes a matching search text may hold.
// Match(text) gives exactly IsMatch(text, name); a list keeps one per entry, so that a
// keystroke only compares bytes. The search text is prepared once per keystroke.
class CPinyinName {
public:
    explicit CPinyinName(std::string_view strName);

    // A search text as IsMatch takes it (GBK; ASCII letters in any case), prepared once
    // and then matched against many names.
    class CSearch {
    public:
        explicit CSearch(std::string_view strSearch);

    private:
        friend class CPinyinName;
        std::string m_strLower;  // lower-cased as the filter compares it
        bool m_bEmpty;           // matches every name
        bool m_bTooLong;         // matches no name
    };

    bool Match(const CSearch& search) const;

private:
    static bool HasByte(const uint64_t (&aqwSet)[4], unsigned char by) {
        return (aqwSet[by >> 6] >> (by & 63) & 1) != 0;
    }
    bool HasAllBytes(std::string_view str) const;
    // FindChars on the name: an occurrence that starts on a character boundary.
    bool HasOnBoundary(std::string_view str) const;

    std::string m_strLower;  // the name as IsMatch compares it
    CHZPYSearch m_chain;
    uint64_t m_aqwBytes[4] = {};   // the name's bytes and its initials
    uint64_t m_aqwFirsts[4] = {};  // the first bytes of its characters and its initials
    uint64_t m_qwStarts = 0;       // bit n: a character starts at byte n of m_strLower
};

// The list filter on UI text: both texts are taken in GBK (the ANSI code page) and matched
// as above; a character that GBK cannot hold becomes "?".
bool IsMatch(std::wstring_view strSearch, std::wstring_view strName);

// The initials of a whole GBK text: ASCII characters upper-cased, each Chinese character
// replaced by its initial (nothing for characters without one). The sort and letter-index
// key of the lists.
void GetPinyinInitials(std::string_view strText, std::wstring& strInitials);
std::wstring GetPinyinInitials(std::string_view strText);
