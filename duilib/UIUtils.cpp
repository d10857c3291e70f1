/*
 * Turns attribute text into numbers, colours, rectangles, flags and key/value pairs, and converts
 * between wide text and UTF-8. Malformed text yields zeros, false or whatever was read before the
 * bad character. Rectangles and sizes pass through ParseInts and ParseCoord down to ParseInt,
 * whose count of consumed characters shows where the next number starts. No state is kept between
 * calls.
 */
#include "duilib/UIUtils.h"

#include <algorithm>
#include <array>
#include <cwctype>

#include "win32/codepage.h"

namespace DuiLib {

std::string WideToUtf8(std::wstring_view text) {
    return win32::WideToUtf8(text);
}
std::wstring Utf8ToWide(std::string_view text) {
    return win32::Utf8ToWide(text);
}

// used receives the characters consumed, leading whitespace and sign included, or 0 when no digit
// follows them; that tells a missing number from a real 0.
int ParseInt(std::wstring_view value, size_t* used) {
    size_t i = 0;
    while (i < value.size() && std::iswspace(value[i])) ++i;
    bool neg = false;
    if (i < value.size() && (value[i] == L'-' || value[i] == L'+')) neg = value[i++] == L'-';
    size_t digits = i;
    long long n = 0;
    while (i < value.size() && value[i] >= L'0' && value[i] <= L'9') {
        // n stops growing once it reaches the int limit, so it cannot overflow, yet the remaining
        // digits are still consumed and counted in used.
        if (n < 0x7FFFFFFF) n = n * 10 + (value[i] - L'0');
        ++i;
    }
    if (i == digits) {
        if (used) *used = 0;
        return 0;
    }
    if (used) *used = i;
    if (n > 0x7FFFFFFF) n = 0x7FFFFFFF;
    return static_cast<int>(neg ? -n : n);
}

int ParseCoord(std::wstring_view value, size_t* used) {
    return std::clamp(ParseInt(value, used), -kMaxCoord, kMaxCoord);
}

DWORD ParseColor(std::wstring_view value) {
    size_t i = 0;
    while (i < value.size() && (value[i] == L' ' || value[i] == L'\t' || value[i] == L'#')) ++i;
    DWORD c = 0;
    for (; i < value.size(); ++i) {
        wchar_t ch = value[i];
        int d = ch >= L'0' && ch <= L'9'   ? ch - L'0'
                : ch >= L'a' && ch <= L'f' ? ch - L'a' + 10
                : ch >= L'A' && ch <= L'F' ? ch - L'A' + 10
                                           : -1;
        if (d < 0) break;
        // Each digit shifts in four bits: "#FF80" gives 0xFF80 with no alpha filled in, and of
        // more than eight digits the last eight remain.
        c = (c << 4) | static_cast<DWORD>(d);
    }
    return c;
}

// Up to N integers separated by one character each; missing ones are 0.
template <size_t N>
static std::array<int, N> ParseInts(std::wstring_view value) {
    std::array<int, N> out{};
    size_t pos = 0;
    // After the last number pos may lie one past the end, where substr would throw, hence the size
    // test.
    for (size_t k = 0; k < N && pos < value.size(); ++k) {
        size_t used = 0;
        out[k] = ParseCoord(value.substr(pos), &used);
        // An empty place ends the parse: "5,,7" gives 5 and then zeros.
        if (used == 0) break;
        pos += used + 1;  // one separator character
    }
    return out;
}

RECT ParseRect(std::wstring_view value) {
    const auto v = ParseInts<4>(value);
    return RECT{v[0], v[1], v[2], v[3]};
}

SIZE ParseSize(std::wstring_view value) {
    const auto v = ParseInts<2>(value);
    return SIZE{v[0], v[1]};
}

bool EqualsNoCase(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::towlower(a[i]) != std::towlower(b[i])) return false;
    return true;
}

bool ParseBool(std::wstring_view value) {
    return EqualsNoCase(value, L"true");
}

std::string NormalizePath(std::wstring_view path) {
    std::string out = WideToUtf8(path);
    for (char& c : out)
        if (c == '\\') c = '/';
    return out;
}

std::vector<std::pair<std::wstring, std::wstring>> ParseKeyValues(std::wstring_view text) {
    std::vector<std::pair<std::wstring, std::wstring>> out;
    // Text without any equals sign, even empty text, becomes the value of a single "file" pair.
    if (text.find(L'=') == std::wstring_view::npos) {
        out.emplace_back(L"file", std::wstring(text));
        return out;
    }
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && std::iswspace(text[i])) ++i;
        size_t eq = text.find(L'=', i);
        if (eq == std::wstring_view::npos) break;
        std::wstring key(text.substr(i, eq - i));
        while (!key.empty() && std::iswspace(key.back())) key.pop_back();
        i = eq + 1;
        while (i < text.size() && std::iswspace(text[i])) ++i;
        if (i >= text.size()) {
            out.emplace_back(key, L"");
            break;
        }
        wchar_t quote = text[i];
        std::wstring val;
        if (quote == L'\'' || quote == L'"') {
            size_t end = text.find(quote, i + 1);
            if (end == std::wstring_view::npos) end = text.size();
            val = text.substr(i + 1, end - i - 1);
            // An unclosed quote takes the rest of the text; i then passes the end and the loop
            // stops.
            i = end + 1;
        } else {
            size_t end = i;
            while (end < text.size() && !std::iswspace(text[end])) ++end;
            val = text.substr(i, end - i);
            i = end;
        }
        out.emplace_back(std::move(key), std::move(val));
    }
    return out;
}

}  // namespace DuiLib
