// Helpers for records: clearing one as bytes, and reading and writing its text fields,
// char arrays of GBK bytes that hold at most N-1 characters and a terminator. A field
// that came from a peer may lack the terminator, so every text helper reads at most the
// field's size.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>
#include <type_traits>

// Sets every byte of the record to 0, padding included (a record copied raw into a
// message body then carries no stale memory).
template <class T>
void QvxZeroRecord(T& tRecord) {
    static_assert(std::is_trivially_copyable_v<T>);
    std::memset(static_cast<void*>(&tRecord), 0, sizeof(T));
}

// The field's text, ending at its terminator or at the end of the field.
template <size_t N>
std::string_view QvxFieldText(const char (&achField)[N]) {
    return std::string_view(achField, strnlen(achField, N));
}

// True when the two fields hold the same text.
template <size_t N, size_t M>
bool QvxSameText(const char (&achA)[N], const char (&achB)[M]) {
    return QvxFieldText(achA) == QvxFieldText(achB);
}

// True when the field holds exactly szText; false for a null text.
template <size_t N>
bool QvxTextIs(const char (&achField)[N], const char* szText) {
    return szText != nullptr && QvxFieldText(achField) == std::string_view(szText);
}

// Clears the field and copies at most N-1 characters of the text into it.
template <size_t N>
void QvxSetText(char (&achField)[N], std::string_view strText) {
    std::memset(achField, 0, N);
    std::memcpy(achField, strText.data(), strText.size() < N - 1 ? strText.size() : N - 1);
}
