// Small text helpers of the kit: UTF-8 conversion, attribute value parsing, paths.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "duilib/UIDefs.h"

namespace DuiLib {

std::string WideToUtf8(std::wstring_view text);
std::wstring Utf8ToWide(std::string_view text);

// "#AARRGGBB" (any leading blanks and "#" skipped; hexadecimal, as the skin writes it).
DWORD ParseColor(std::wstring_view value);
// Up to four integers separated by single characters ("1,2,3,4"); missing ones read 0.
RECT ParseRect(std::wstring_view value);
// Two integers ("10,20").
SIZE ParseSize(std::wstring_view value);
// "true" (case-insensitive) is true, anything else false.
bool ParseBool(std::wstring_view value);
// A leading decimal integer (strtol rules: blanks, sign); 0 when there is none.
int ParseInt(std::wstring_view value, size_t* used = nullptr);
// The largest coordinate, size or padding a layout may give: layouts add these up, and a
// value past the screen's range only makes the sums overflow.
inline constexpr int kMaxCoord = 32767;
// ParseInt held to -kMaxCoord..kMaxCoord; ParseRect and ParseSize read their numbers so.
int ParseCoord(std::wstring_view value, size_t* used = nullptr);
bool EqualsNoCase(std::wstring_view a, std::wstring_view b);

// Resource paths accept "\" and "/" alike; inside the kit they are kept with "/".
std::string NormalizePath(std::wstring_view path);

// Splits an image description "file='a.png' source='0,0,1,1'" into key/value pairs; a
// description without "=" is a plain file name and gives the single pair ("file", text).
std::vector<std::pair<std::wstring, std::wstring>> ParseKeyValues(std::wstring_view text);

}  // namespace DuiLib
