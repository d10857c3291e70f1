// Code-page conversion: CP_ACP is always GBK (the terminal protocol's 8-bit text, code page
// 936 with the euro sign at 0x80) and CP_UTF8 is UTF-8. Wide text is wchar_t (UTF-32).
#pragma once

#include <string>
#include <string_view>

#include "win32/types.h"

namespace win32 {

constexpr UINT CP_ACP = 0;
constexpr UINT CP_OEMCP = 1;
constexpr UINT CP_THREAD_ACP = 3;
constexpr UINT CP_GBK = 936;
constexpr UINT CP_UTF8 = 65001;

constexpr DWORD MB_PRECOMPOSED = 0x00000001;
constexpr DWORD MB_ERR_INVALID_CHARS = 0x00000008;
constexpr DWORD WC_COMPOSITECHECK = 0x00000200;
constexpr DWORD WC_NO_BEST_FIT_CHARS = 0x00000400;
constexpr DWORD WC_ERR_INVALID_CHARS = 0x00000080;

// Returns the number of wide characters written (or needed when cchWideChar is 0); 0 on failure
// with GetLastError set. cbMultiByte -1 converts up to and including the terminating NUL.
// Invalid input fails with ERROR_NO_UNICODE_TRANSLATION under MB_ERR_INVALID_CHARS; otherwise an
// invalid UTF-8 byte becomes U+FFFD and an invalid GBK byte the code page's default U+30FB.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByteStr, int cbMultiByte,
                        LPWSTR wideCharStr, int cchWideChar);

// Returns the number of bytes written (or needed when cbMultiByte is 0); 0 on failure. A wide
// character that GBK cannot hold becomes defaultChar (default "?") and sets *usedDefaultChar.
// For CP_UTF8 defaultChar and usedDefaultChar must be null; a lone surrogate or a value beyond
// U+10FFFF becomes U+FFFD, or fails under WC_ERR_INVALID_CHARS.
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wideCharStr, int cchWideChar,
                        LPSTR multiByteStr, int cbMultiByte, LPCSTR defaultChar,
                        LPBOOL usedDefaultChar);

// Whole-string helpers over the two functions above (lenient: invalid input is replaced).
std::wstring GbkToWide(std::string_view text);
std::string WideToGbk(std::wstring_view text);
std::wstring Utf8ToWide(std::string_view text);
std::string WideToUtf8(std::wstring_view text);

}  // namespace win32
