#pragma once

#include <cstdint>

// Base64 of RFC 4648 (standard alphabet, "=" padding, no line breaks). The XML message
// engine carries byte blobs of message bodies as this text.
class CBase64Codec {
public:
    // Writes the text of `length` bytes and a terminating zero into `out`. `capacity` holds
    // the size of `out` on entry and the text length (without the zero) on success. Fails
    // when an argument is missing or zero, or when the text and its zero do not fit.
    [[nodiscard]] static bool Encode(const uint8_t* data, uint32_t length, char* out,
                                     uint32_t* capacity);

    // Decodes `length` characters of `text` into `out`. `capacity` holds the size of `out`
    // on entry and the number of bytes decoded on success. Characters outside the alphabet
    // are skipped; an incomplete last group is dropped. Fails when an argument is missing
    // or zero, or when the bytes do not fit; nothing is ever written past `capacity`.
    [[nodiscard]] static bool Decode(const char* text, uint32_t length, uint8_t* out,
                                     uint32_t* capacity);

    // Text length of `length` bytes, without the terminating zero.
    static constexpr uint32_t EncodedLength(uint32_t length) { return (length + 2) / 3 * 4; }
};
