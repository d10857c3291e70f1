/*
 * Converts text to GBK, measures the whole characters that fit beside a terminator, then copies
 * and pads them; reading converts back up to the first zero.
 */
#include "app/GbkField.h"

#include <cstring>

#include "win32/codepage.h"

size_t GbkWholeCharLength(std::string_view strGbk, size_t nMax) {
    size_t n = 0;
    while (n < strGbk.size() && strGbk[n] != '\0') {
        // 0x81..0xFE lead a double-byte character; 0x80 (the euro sign) stands alone.
        const size_t nWidth =
            static_cast<unsigned char>(strGbk[n]) >= 0x81 && n + 1 < strGbk.size() ? 2 : 1;
        // With nMax 3 and two double-byte characters, n stays 2, because 2 + 2 exceeds 3.
        if (n + nWidth > nMax) break;
        n += nWidth;
    }
    return n;
}

size_t SetGbkField(char* pField, size_t nSize, std::wstring_view strText) {
    if (pField == nullptr || nSize == 0) return 0;
    const std::string strGbk = win32::WideToGbk(strText);
    const size_t n = GbkWholeCharLength(strGbk, nSize - 1);
    std::memcpy(pField, strGbk.data(), n);
    // n is at most nSize - 1, so this writes at least one zero, the terminator.
    std::memset(pField + n, 0, nSize - n);
    return n;
}

std::wstring GbkFieldText(const char* pField, size_t nSize) {
    if (pField == nullptr) return std::wstring();
    return win32::GbkToWide(std::string_view(pField, strnlen(pField, nSize)));
}
