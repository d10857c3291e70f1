/*
 * Converts an address between its stored 32-bit value and the text of an edit field. Both
 * directions copy the four bytes with memcpy, so the first dotted part is the first byte in memory
 * whatever the machine's byte order. Typed text passes through NormalizeIpText before it is
 * judged, in place for AddressFieldValue and on a copy for IsValidAddressField.
 */
#include "app/AddressField.h"

#include <cstring>

#include "app/UIUtility.h"
#include "session/addrbook.h"

namespace {

// The four parts of a dotted decimal text, each 0..255; false for anything else.
bool ParseDotted(std::wstring_view strText, uint8_t (&abyParts)[4]) {
    size_t nPart = 0;
    uint32_t dwValue = 0;
    size_t nDigits = 0;
    for (size_t i = 0; i <= strText.size(); ++i) {
        const wchar_t ch = i < strText.size() ? strText[i] : L'.';
        if (ch == L'.') {
            // An empty part, as in "1..2", fails here, and a fifth part is refused before it could
            // be written past the array.
            if (nDigits == 0 || nPart == 4) return false;
            abyParts[nPart++] = static_cast<uint8_t>(dwValue);
            dwValue = 0;
            nDigits = 0;
        } else if (ch >= L'0' && ch <= L'9') {
            dwValue = dwValue * 10 + static_cast<uint32_t>(ch - L'0');
            if (++nDigits > 3 || dwValue > 255) return false;
        } else {
            return false;
        }
    }
    return nPart == 4;
}

}  // namespace

std::wstring AddressFieldText(uint32_t dwNetOrder) {
    if (dwNetOrder == 0) return std::wstring();
    uint8_t aby[4];
    std::memcpy(aby, &dwNetOrder, sizeof aby);
    return std::to_wstring(aby[0]) + L'.' + std::to_wstring(aby[1]) + L'.' +
           std::to_wstring(aby[2]) + L'.' + std::to_wstring(aby[3]);
}

uint32_t AddressFieldValue(std::wstring& strTyped) {
    NormalizeIpText(strTyped);
    if (strTyped.empty()) return 0;
    uint8_t aby[4];
    if (!ParseDotted(strTyped, aby)) return kAddressNone;
    uint32_t dwNetOrder = 0;
    std::memcpy(&dwNetOrder, aby, sizeof aby);
    return dwNetOrder;
}

bool IsValidAddressField(std::wstring_view strTyped) {
    std::wstring strText(strTyped);
    NormalizeIpText(strText);
    // Normalised text holds only digits, dots and a possible sign: plain ASCII.
    std::string strAscii;
    for (wchar_t ch : strText) strAscii.push_back(static_cast<char>(ch));
    return IsValidIpString(strAscii.c_str()) != 0;
}
