#include "app/UIUtility.h"

#include "win32/codepage.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

bool IsAsciiLetter(wchar_t ch) {
    return (ch >= L'a' && ch <= L'z') || (ch >= L'A' && ch <= L'Z');
}

bool IsAsciiDigit(wchar_t ch) {
    return ch >= L'0' && ch <= L'9';
}

bool IsPasswordSymbol(wchar_t ch) {
    return ch == L'_' || ch == L'.';
}

bool IsPasswordChar(wchar_t ch) {
    return IsAsciiLetter(ch) || IsAsciiDigit(ch) || IsPasswordSymbol(ch);
}

// True when the length is within [nMin, nMax] and every character is in `allowed`.
bool IsMadeOf(std::wstring_view strText, size_t nMin, size_t nMax, std::wstring_view allowed) {
    if (strText.size() < nMin || strText.size() > nMax) {
        return false;
    }
    return strText.find_first_not_of(allowed) == std::wstring_view::npos;
}

// What a password is made of, for the validator and the live hints alike.
struct TPasswordKinds {
    bool bLetter = false;
    bool bDigit = false;
    bool bUnderscore = false;
    bool bDot = false;
    bool bOther = false;

    int KindCount() const { return int(bLetter) + int(bDigit) + int(bUnderscore || bDot); }
};

TPasswordKinds ScanPassword(std::wstring_view strText) {
    TPasswordKinds t;
    for (wchar_t ch : strText) {
        if (IsAsciiLetter(ch)) {
            t.bLetter = true;
        } else if (IsAsciiDigit(ch)) {
            t.bDigit = true;
        } else if (ch == L'_') {
            t.bUnderscore = true;
        } else if (ch == L'.') {
            t.bDot = true;
        } else {
            t.bOther = true;
        }
    }
    return t;
}

constexpr size_t kPasswordMin = 8;
constexpr size_t kPasswordMax = 16;

bool IsAsciiBlank(wchar_t ch) {
    return ch == L' ' || (ch >= L'\t' && ch <= L'\r');
}

// Reads one "%d" at `pos`: blanks, an optional sign, at least one digit. Leaves `pos`
// after the digits; false when no digit follows. Values beyond an int are held at
// its limit.
bool ScanInt(std::wstring_view s, size_t& pos, int& nValue) {
    while (pos < s.size() && IsAsciiBlank(s[pos])) {
        ++pos;
    }
    bool bNegative = false;
    if (pos < s.size() && (s[pos] == L'+' || s[pos] == L'-')) {
        bNegative = s[pos] == L'-';
        ++pos;
    }
    if (pos >= s.size() || !IsAsciiDigit(s[pos])) {
        return false;
    }
    const long long llLimit = bNegative ? -static_cast<long long>(INT_MIN) : INT_MAX;
    long long llValue = 0;
    for (; pos < s.size() && IsAsciiDigit(s[pos]); ++pos) {
        if (llValue < llLimit) {
            llValue = std::min(llValue * 10 + (s[pos] - L'0'), llLimit);
        }
    }
    nValue = static_cast<int>(bNegative ? -llValue : llValue);
    return true;
}

bool IsHighSurrogate(char32_t cp) {
    return cp >= 0xD800 && cp <= 0xDBFF;
}

bool IsLowSurrogate(char32_t cp) {
    return cp >= 0xDC00 && cp <= 0xDFFF;
}

// Index of the separator that ends the part of the path which is never created:
// "/" of an absolute path, or the first separator after the drive's ":".
// npos when the path has neither form. Separators are "/" only by now.
size_t FindRootSeparator(const std::string& strPath) {
    if (strPath.front() == '/') {
        return 0;
    }
    const size_t nColon = strPath.find(':');
    if (nColon == std::string::npos) {
        return std::string::npos;
    }
    return strPath.find('/', nColon + 1);
}

}  // namespace

bool IsValidE164(std::wstring_view strText) {
    return IsMadeOf(strText, 1, std::wstring_view::npos, L"0123456789*,");
}

bool IsValidNameText(std::wstring_view strText) {
    static constexpr std::wstring_view kForbidden =
        L" `~!$^&%+=|{},:;'\\\"[]<>/?"
        L"\uFF01\u2026\u2014\u3010\u3011\u2018\uFF1B\uFF1A\u201D\u201C"
        L"\u3002\uFF0C\u3001\uFF1F\uFFE5\uFF04\uFF06\u300A\u300B";
    static_assert(kForbidden.size() == 44);
    return strText.find_first_of(kForbidden) == std::wstring_view::npos;
}

bool IsValidPassword(std::wstring_view strText) {
    if (strText.size() < kPasswordMin || strText.size() > kPasswordMax) {
        return false;
    }
    const TPasswordKinds t = ScanPassword(strText);
    // Two kinds at least also means a letter or a digit is among them.
    return !t.bOther && t.KindCount() >= 2;
}

bool IsValidCloudAccount(std::wstring_view strText) {
    return IsMadeOf(strText, 1, 16, L"0123456789*#");
}

bool IsValidCloudPassword(std::wstring_view strText) {
    if (strText.size() < 6 || strText.size() > 32) {
        return false;
    }
    for (wchar_t ch : strText) {
        if (!IsPasswordChar(ch)) {
            return false;
        }
    }
    return true;
}

void CheckPasswordRule(std::wstring_view strPassword, bool (&abClass)[3], bool (&abFault)[3]) {
    const TPasswordKinds t = ScanPassword(strPassword);
    if (t.bLetter || t.bDigit) {
        abClass[0] = true;
    }
    if (t.bUnderscore) {
        abClass[1] = true;
    }
    if (t.bDot) {
        abClass[2] = true;
    }
    if (strPassword.size() < kPasswordMin || strPassword.size() > kPasswordMax) {
        abFault[0] = true;
    }
    if (t.bOther) {
        abFault[1] = true;
    }
    if (t.KindCount() < 2) {
        abFault[2] = true;
    }
}

uint32_t IpTextToHostOrder(std::wstring_view strIp) {
    std::wstring text(strIp);
    NormalizeIpText(text);
    uint32_t dwIp = 0;
    uint32_t part = 0;
    for (wchar_t c : text) {
        if (c == L'.') {
            dwIp = (dwIp << 8) | (part & 0xFF);
            part = 0;
        } else if (c >= L'0' && c <= L'9') {
            part = part * 10 + static_cast<uint32_t>(c - L'0');
        }
    }
    return text.empty() ? 0 : (dwIp << 8) | (part & 0xFF);
}

void NormalizeIpText(std::wstring& strIp) {
    if (strIp.empty()) {
        return;
    }
    int anPart[4] = {};
    size_t pos = 0;
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            if (pos >= strIp.size() || strIp[pos] != L'.') {
                break;
            }
            ++pos;
        }
        if (!ScanInt(strIp, pos, anPart[i])) {
            break;
        }
    }
    strIp = std::to_wstring(anPart[0]) + L'.' + std::to_wstring(anPart[1]) + L'.' +
            std::to_wstring(anPart[2]) + L'.' + std::to_wstring(anPart[3]);
}

std::string WideToUtf8(std::wstring_view strText) {
    // Text that went through UTF-16 elsewhere may still hold a pair of surrogates: join
    // them into one character; the code page turns any lone one into U+FFFD.
    std::wstring strJoined;
    strJoined.reserve(strText.size());
    for (size_t i = 0; i < strText.size(); ++i) {
        const char32_t cp = static_cast<char32_t>(strText[i]);
        if (IsHighSurrogate(cp) && i + 1 < strText.size() &&
            IsLowSurrogate(static_cast<char32_t>(strText[i + 1]))) {
            strJoined += static_cast<wchar_t>(0x10000 + ((cp - 0xD800) << 10) +
                                              (static_cast<char32_t>(strText[i + 1]) - 0xDC00));
            ++i;
        } else {
            strJoined += strText[i];
        }
    }
    return win32::WideToUtf8(strJoined);
}

bool MakeDirectories(std::wstring_view strPath) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::string strFolder = WideToUtf8(strPath);
    if (strFolder.empty()) {
        return false;
    }
    std::replace(strFolder.begin(), strFolder.end(), '\\', '/');
    const fs::file_status status = fs::status(strFolder, ec);
    if (fs::exists(status)) {
        // NOTE: a file of that name is no folder to write into.
        return fs::is_directory(status);
    }
    if (strFolder.back() != '/') {
        strFolder += '/';
    }
    const size_t nRoot = FindRootSeparator(strFolder);
    if (nRoot == std::string::npos) {
        return false;
    }
    for (size_t nSep = strFolder.find('/', nRoot + 1); nSep != std::string::npos;
         nSep = strFolder.find('/', nSep + 1)) {
        const std::string strLevel = strFolder.substr(0, nSep);
        if (fs::exists(fs::status(strLevel, ec))) {
            continue;
        }
        // A level made by someone else in the meantime is no failure: no error then.
        fs::create_directory(strLevel, ec);
        if (ec) {
            return false;
        }
    }
    // Also catches a drive part that does not exist when no level was missing.
    return fs::is_directory(strFolder, ec);
}

std::string DottedIpText(uint32_t dwIpHostOrder) {
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", (dwIpHostOrder >> 24) & 0xFF,
                  (dwIpHostOrder >> 16) & 0xFF, (dwIpHostOrder >> 8) & 0xFF, dwIpHostOrder & 0xFF);
    return text;
}
