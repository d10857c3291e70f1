#include "app/HZPYSearch.h"

#include "app/PYChar.h"
#include "win32/codepage.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// GB2312 level 1 (zones 16 to 55) is sorted by pinyin: the initial of a character is the
// letter of the range that holds its zone-position code. Ranges are half-open.
struct TInitialRange {
    int nFrom;
    char chLetter;
};

constexpr std::array<TInitialRange, 23> kLevel1Ranges = {{
    {1601, 'A'}, {1637, 'B'}, {1833, 'C'}, {2078, 'D'}, {2274, 'E'}, {2302, 'F'},
    {2433, 'G'}, {2594, 'H'}, {2787, 'J'}, {3106, 'K'}, {3212, 'L'}, {3472, 'M'},
    {3635, 'N'}, {3722, 'O'}, {3730, 'P'}, {3858, 'Q'}, {4027, 'R'}, {4086, 'S'},
    {4390, 'T'}, {4558, 'W'}, {4684, 'X'}, {4925, 'Y'}, {5249, 'Z'},
}};
constexpr int kLevel1End = 5590;

// The ranges spread out into one letter per code from the first range on, so that the
// filter looks a character up in one step.
constexpr auto kLevel1Letters = [] {
    std::array<char, kLevel1End - kLevel1Ranges[0].nFrom> letters{};
    std::size_t nRange = 0;
    for (int q = kLevel1Ranges[0].nFrom; q < kLevel1End; ++q) {
        while (nRange + 1 < kLevel1Ranges.size() && q >= kLevel1Ranges[nRange + 1].nFrom) ++nRange;
        letters[q - kLevel1Ranges[0].nFrom] = kLevel1Ranges[nRange].chLetter;
    }
    return letters;
}();

// At most 64: CPinyinName keeps one bit per byte of a name in a 64-bit word.
constexpr std::size_t kMaxBytes = 64;

// "的临时会议" in GBK.
constexpr std::string_view kAdhocSuffix = "\xb5\xc4\xc1\xd9\xca\xb1\xbb\xe1\xd2\xe9";

bool IsLeadByte(unsigned char by) {
    return by >= 0x81 && by <= 0xFE;
}

bool IsTrailByte(unsigned char by) {
    return by >= 0x40 && by <= 0xFE && by != 0x7F;
}

// Bytes of the character that starts at nPos: 2 for a GBK lead byte followed by a trail
// byte, 0 for a lead byte that ends the text, 1 for anything else.
std::size_t CharLength(std::string_view str, std::size_t nPos) {
    const auto by = static_cast<unsigned char>(str[nPos]);
    if (!IsLeadByte(by)) return 1;
    if (nPos + 1 >= str.size()) return 0;
    return IsTrailByte(static_cast<unsigned char>(str[nPos + 1])) ? 2 : 1;
}

// Walks the characters of a GBK text, calling fn(position, length) for each; stops at
// a lead byte that ends the text, or when fn returns false.
template <typename Fn>
void ForEachChar(std::string_view str, Fn fn) {
    for (std::size_t nPos = 0; nPos < str.size();) {
        const std::size_t nLen = CharLength(str, nPos);
        if (nLen == 0 || !fn(nPos, nLen)) return;
        nPos += nLen;
    }
}

char ToLower(char ch) {
    return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch;
}

char ToUpper(char ch) {
    return (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch;
}

// A copy of at most kMaxBytes of GBK text with the ASCII letters that stand as characters
// of their own lower-cased; the trail bytes of two-byte characters are left alone, since
// changing them would change the character. Kept on the stack: the filter runs over
// thousands of names per keystroke.
class CLowerText {
public:
    explicit CLowerText(std::string_view str) : m_nSize(std::min(str.size(), kMaxBytes)) {
        std::memcpy(m_achText, str.data(), m_nSize);
        ForEachChar(View(), [&](std::size_t nPos, std::size_t nLen) {
            if (nLen == 1) m_achText[nPos] = ToLower(m_achText[nPos]);
            return true;
        });
    }

    std::string_view View() const { return {m_achText, m_nSize}; }

private:
    char m_achText[kMaxBytes];
    std::size_t m_nSize;
};

// Position of the first occurrence of strPart in strText that starts on a character
// boundary, or npos. A plain byte search could also find the text across the middle of
// two characters.
std::size_t FindChars(std::string_view strText, std::string_view strPart) {
    std::size_t nFound = std::string_view::npos;
    if (strPart.empty()) return 0;
    ForEachChar(strText, [&](std::size_t nPos, std::size_t) {
        if (strText[nPos] == strPart.front() && strText.substr(nPos, strPart.size()) == strPart) {
            nFound = nPos;
            return false;
        }
        return true;
    });
    return nFound;
}

// The longest run of whole characters at the start of str that fits in nMax bytes.
std::string_view CutToBytes(std::string_view str, std::size_t nMax) {
    std::size_t nEnd = 0;
    ForEachChar(str, [&](std::size_t nPos, std::size_t nLen) {
        if (nPos + nLen > nMax) return false;
        nEnd = nPos + nLen;
        return true;
    });
    return str.substr(0, nEnd);
}

}  // namespace

char GetPinyinInitial(unsigned char byLead, unsigned char byTrail) {
    if (byLead < 0xA1 || byTrail < 0xA1) return 0;
    const int q = (byLead - 0xA0) * 100 + (byTrail - 0xA0);
    if (q >= kLevel1End) return CPYChar::GetInitial(byLead, byTrail);
    return q < kLevel1Ranges[0].nFrom ? 0 : kLevel1Letters[q - kLevel1Ranges[0].nFrom];
}

CHZPYSearch::CHZPYSearch(std::string_view strName) {
    ForEachChar(strName, [&](std::size_t nPos, std::size_t nLen) {
        if (m_nCount == kMaxChars) return false;
        TPosition& tPos = m_atPos[m_nCount++];
        tPos.byFirst = static_cast<unsigned char>(strName[nPos]);
        tPos.bDouble = nLen == 2;
        tPos.bySecond = tPos.bDouble ? static_cast<unsigned char>(strName[nPos + 1]) : 0;
        tPos.chInitial = tPos.bDouble ? ToLower(GetPinyinInitial(tPos.byFirst, tPos.bySecond)) : 0;
        return true;
    });
}

std::string CHZPYSearch::GetInitials() const {
    std::string strInitials;
    for (std::size_t p = 0; p < m_nCount; ++p) {
        if (m_atPos[p].chInitial != 0) strInitials.push_back(m_atPos[p].chInitial);
    }
    return strInitials;
}

bool CHZPYSearch::MatchFrom(std::size_t nStart, std::string_view strSearch) const {
    std::size_t i = 0;
    for (std::size_t p = nStart; p < m_nCount && i < strSearch.size(); ++p) {
        const TPosition& tPos = m_atPos[p];
        const auto by = static_cast<unsigned char>(strSearch[i]);
        if (by == tPos.byFirst) {
            // The character itself: a two-byte one needs its trail byte next.
            if (!tPos.bDouble) {
                ++i;
            } else if (i + 1 < strSearch.size() &&
                       static_cast<unsigned char>(strSearch[i + 1]) == tPos.bySecond) {
                i += 2;
            } else {
                return false;
            }
        } else if (tPos.chInitial != 0 && strSearch[i] == tPos.chInitial) {
            ++i;
        } else {
            return false;
        }
    }
    return i == strSearch.size();
}

bool CHZPYSearch::Match(std::string_view strSearch) const {
    if (strSearch.empty()) return true;
    for (std::size_t nStart = 0; nStart < m_nCount; ++nStart) {
        if (MatchFrom(nStart, strSearch)) return true;
    }
    return false;
}

namespace {

// A name of more than kMaxBytes bytes: cut before the ad-hoc suffix, then to whole
// characters within kMaxBytes.
std::string_view CutName(std::string_view strName) {
    if (strName.size() <= kMaxBytes) return strName;
    const std::size_t nSuffix = FindChars(strName, kAdhocSuffix);
    if (nSuffix != std::string_view::npos) strName = strName.substr(0, nSuffix);
    return CutToBytes(strName, kMaxBytes);
}

}  // namespace

namespace {

// A search text of at most kMaxBytes bytes prepared for matching all its starts at once: bit
// i of masks[b] is set when byte i of the lower-cased text is b. A list filters thousands of
// names with one text, so each thread keeps the last one it prepared.
struct TShiftSearch {
    char achText[kMaxBytes];  // the text as given
    std::size_t nSize = 0;
    bool bValid = false;
    uint64_t qwLast = 0;  // the bit of the text's last byte
    uint64_t aqwMasks[256];
};

const TShiftSearch& PreparedSearch(std::string_view strSearch) {
    thread_local TShiftSearch t;
    if (t.bValid && t.nSize == strSearch.size() &&
        std::memcmp(t.achText, strSearch.data(), t.nSize) == 0)
        return t;
    std::memcpy(t.achText, strSearch.data(), strSearch.size());
    t.nSize = strSearch.size();
    std::memset(t.aqwMasks, 0, sizeof t.aqwMasks);
    const CLowerText low(strSearch);
    const std::string_view strLow = low.View();
    for (std::size_t i = 0; i < strLow.size(); ++i)
        t.aqwMasks[static_cast<unsigned char>(strLow[i])] |= uint64_t{1} << i;
    t.qwLast = uint64_t{1} << (strLow.size() - 1);
    t.bValid = true;
    return t;
}

// The search in one walk over the (cut) name's characters: bit i of qwRun is set when the
// search text's first i + 1 bytes end at the character just passed, having started on a
// character boundary. A character moves each run on by its lower-cased byte, by its two
// bytes, or by its initial; a new run may start at every character. qwPlain keeps the runs
// made of bytes alone (the plain occurrence on a character boundary), which alone may end
// on the lead byte of a character.
bool ShiftMatch(const TShiftSearch& s, std::string_view strName) {
    uint64_t qwRun = 0, qwPlain = 0;
    for (std::size_t nPos = 0; nPos < strName.size();) {
        const std::size_t nLen = CharLength(strName, nPos);
        const auto byFirst = static_cast<unsigned char>(strName[nPos]);
        if (nLen == 0)  // a lone lead byte at the end
            return ((qwPlain << 1) & s.aqwMasks[byFirst] & s.qwLast) != 0;
        const uint64_t qwRunStep = (qwRun << 1) | 1, qwPlainStep = (qwPlain << 1) | 1;
        if (nLen == 1) {
            const uint64_t qwByte =
                s.aqwMasks[static_cast<unsigned char>(ToLower(static_cast<char>(byFirst)))];
            qwRun = qwRunStep & qwByte;
            qwPlain = qwPlainStep & qwByte;
        } else {
            const uint64_t qwLead = s.aqwMasks[byFirst];
            const uint64_t qwTrail = s.aqwMasks[static_cast<unsigned char>(strName[nPos + 1])];
            const uint64_t qwPlainLead = qwPlainStep & qwLead;
            if ((qwPlainLead & s.qwLast) != 0) return true;
            qwPlain = (qwPlainLead << 1) & qwTrail;
            qwRun = ((qwRunStep & qwLead) << 1) & qwTrail;
            const char chInitial =
                ToLower(GetPinyinInitial(byFirst, static_cast<unsigned char>(strName[nPos + 1])));
            if (chInitial != 0)
                qwRun |= qwRunStep & s.aqwMasks[static_cast<unsigned char>(chInitial)];
        }
        if ((qwRun & s.qwLast) != 0) return true;
        nPos += nLen;
    }
    return false;
}

}  // namespace

bool IsMatch(std::string_view strSearch, std::string_view strName) {
    if (strSearch.empty()) return true;
    if (strName.empty() || strSearch.size() > kMaxBytes) return false;
    return ShiftMatch(PreparedSearch(strSearch), CutName(strName));
}

CPinyinName::CPinyinName(std::string_view strName)
    : m_strLower(CLowerText(CutName(strName)).View()), m_chain(m_strLower) {
    const auto add = [](uint64_t(&aqwSet)[4], char ch) {
        const auto by = static_cast<unsigned char>(ch);
        aqwSet[by >> 6] |= uint64_t{1} << (by & 63);
    };
    for (const char ch : m_strLower) add(m_aqwBytes, ch);
    for (const char ch : m_chain.GetInitials()) {
        add(m_aqwBytes, ch);
        add(m_aqwFirsts, ch);
    }
    ForEachChar(m_strLower, [&](std::size_t nPos, std::size_t) {
        m_qwStarts |= uint64_t{1} << nPos;
        add(m_aqwFirsts, m_strLower[nPos]);
        return true;
    });
}

bool CPinyinName::HasOnBoundary(std::string_view str) const {
    const std::string_view strName = m_strLower;
    for (std::size_t nPos = strName.find(str); nPos != std::string_view::npos;
         nPos = strName.find(str, nPos + 1)) {
        if ((m_qwStarts >> nPos & 1) != 0) return true;
    }
    return false;
}

CPinyinName::CSearch::CSearch(std::string_view strSearch)
    : m_bEmpty(strSearch.empty()), m_bTooLong(strSearch.size() > kMaxBytes) {
    if (!m_bEmpty && !m_bTooLong) m_strLower = CLowerText(strSearch).View();
}

bool CPinyinName::HasAllBytes(std::string_view str) const {
    for (const char ch : str) {
        if (!HasByte(m_aqwBytes, static_cast<unsigned char>(ch))) return false;
    }
    return true;
}

bool CPinyinName::Match(const CSearch& search) const {
    if (search.m_bEmpty) return true;
    if (m_strLower.empty() || search.m_bTooLong) return false;
    // Every byte of a match is a byte of the name or one of its initials: most names of a
    // book fail here without a walk over their characters.
    const std::string_view strSearch = search.m_strLower;
    // One byte matches a character that starts with it, or an initial.
    if (strSearch.size() == 1)
        return HasByte(m_aqwFirsts, static_cast<unsigned char>(strSearch[0]));
    if (!HasAllBytes(strSearch)) return false;
    return HasOnBoundary(strSearch) || m_chain.Match(strSearch);
}

namespace {

// The GBK bytes of every UTF-16 unit of the basic plane that the code page converts alone and
// back unchanged (0: none such, ask the converter), built once from the code page itself.
class CGbkTable {
public:
    static const CGbkTable& Get() {
        static const CGbkTable* table = new CGbkTable;
        return *table;
    }
    // Appends the GBK bytes of text to out; false (out undefined) when a unit is not in the
    // table.
    bool Convert(std::wstring_view text, std::string& out) const {
        out.clear();
        for (const wchar_t ch : text) {
            const auto u = static_cast<uint32_t>(ch);
            const uint16_t code = u < 0x10000 ? m_awCodes[u] : 0;
            if (code == 0) return false;
            if (code < 0x100) {
                out.push_back(static_cast<char>(code));
            } else {
                out.push_back(static_cast<char>(code >> 8));
                out.push_back(static_cast<char>(code & 0xFF));
            }
        }
        return true;
    }

private:
    CGbkTable() {
        const auto enter = [&](const std::string& strGbk) {
            const std::wstring strWide = win32::GbkToWide(strGbk);
            if (strWide.size() != 1 || static_cast<uint32_t>(strWide[0]) >= 0x10000 ||
                win32::WideToGbk(strWide) != strGbk)
                return;
            uint16_t code = static_cast<unsigned char>(strGbk[0]);
            if (strGbk.size() == 2)
                code = static_cast<uint16_t>(code << 8 | static_cast<unsigned char>(strGbk[1]));
            m_awCodes[static_cast<uint32_t>(strWide[0])] = code;
        };
        for (int b = 1; b < 0x80; ++b) enter(std::string(1, static_cast<char>(b)));
        for (int lead = 0x81; lead <= 0xFE; ++lead)
            for (int trail = 0x40; trail <= 0xFE; ++trail)
                if (trail != 0x7F)
                    enter(std::string{static_cast<char>(lead), static_cast<char>(trail)});
    }
    uint16_t m_awCodes[0x10000] = {};
};

// Text in GBK as win32::WideToGbk gives it, by table where it can.
void ToGbk(std::wstring_view text, std::string& out) {
    if (!CGbkTable::Get().Convert(text, out)) out = win32::WideToGbk(text);
}

}  // namespace

bool IsMatch(std::wstring_view strSearch, std::wstring_view strName) {
    if (strSearch.empty()) return true;
    if (strName.empty()) return false;
    // The search text stays the same over a whole list: converted once per thread.
    thread_local std::wstring t_strLastSearch;
    thread_local std::string t_strGbkSearch;
    if (t_strLastSearch != strSearch) {
        t_strLastSearch.assign(strSearch);
        ToGbk(strSearch, t_strGbkSearch);
    }
    thread_local std::string t_strGbkName;
    ToGbk(strName, t_strGbkName);
    return IsMatch(std::string_view(t_strGbkSearch), std::string_view(t_strGbkName));
}

void GetPinyinInitials(std::string_view strText, std::wstring& strInitials) {
    strInitials.clear();
    ForEachChar(strText, [&](std::size_t nPos, std::size_t nLen) {
        const auto byFirst = static_cast<unsigned char>(strText[nPos]);
        if (nLen == 2) {
            const char chLetter =
                GetPinyinInitial(byFirst, static_cast<unsigned char>(strText[nPos + 1]));
            if (chLetter != 0) strInitials.push_back(static_cast<wchar_t>(chLetter));
        } else if (byFirst < 0x80) {
            strInitials.push_back(static_cast<wchar_t>(ToUpper(static_cast<char>(byFirst))));
        }
        return true;
    });
}

std::wstring GetPinyinInitials(std::string_view strText) {
    std::wstring strInitials;
    GetPinyinInitials(strText, strInitials);
    return strInitials;
}
