// The Base64 decoder fed any text (byte blobs of a received message), into areas of every
// size from what the text needs down to one byte; and any bytes encoded and decoded back.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "protocol/base64codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 65536) return 0;
    const auto length = static_cast<uint32_t>(size);
    const char* text = reinterpret_cast<const char*>(data);
    const uint32_t needed = length / 4 * 3 + 3;
    for (uint32_t capacity : {needed, needed / 2 + 1, 1u}) {
        // Exactly the capacity: the sanitizer catches a write past it.
        std::vector<uint8_t> out(capacity);
        uint32_t got = capacity;
        if (CBase64Codec::Decode(text, length, out.data(), &got) && got > capacity) std::abort();
    }

    if (length == 0) return 0;
    std::vector<char> encoded(CBase64Codec::EncodedLength(length) + 1);
    uint32_t encodedLength = encoded.size();
    if (!CBase64Codec::Encode(data, length, encoded.data(), &encodedLength)) std::abort();
    std::vector<uint8_t> back(length);
    uint32_t backLength = length;
    if (!CBase64Codec::Decode(encoded.data(), encodedLength, back.data(), &backLength) ||
        backLength != length || std::memcmp(back.data(), data, length) != 0) {
        std::abort();
    }
    return 0;
}
