// Text fields of terminal records: char arrays of GBK bytes (the ANSI code page) that hold
// at most N-1 bytes and always a terminator. UI text goes in converted and cut at a whole
// character, so a double-byte character is never split at the end of a field.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "protocol/qvxrecordutil.h"

// Converts the text to GBK and writes the longest run of whole characters that fits in
// nSize - 1 bytes, then zeroes the rest of the field. Returns the bytes written (without
// the terminator). A field of size 0 is left alone.
size_t SetGbkField(char* pField, size_t nSize, std::wstring_view strText);

template <size_t N>
size_t SetGbkField(char (&achField)[N], std::wstring_view strText) {
    return SetGbkField(achField, N, strText);
}

// The length of the longest run of whole GBK characters at the start of the bytes that
// fits in nMax bytes.
size_t GbkWholeCharLength(std::string_view strGbk, size_t nMax);

// The field's text as UI text (the field may lack its terminator when it came from a peer).
std::wstring GbkFieldText(const char* pField, size_t nSize);

template <size_t N>
std::wstring GbkFieldText(const char (&achField)[N]) {
    return GbkFieldText(achField, N);
}
