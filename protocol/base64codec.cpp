/*
 * Converts bytes to Base64 text and back, working in buffers of the caller whose size comes in and
 * whose used length goes out through the same argument. Encoding checks the whole output size
 * before it writes. Decoding checks group by group, because skipped characters hide the final
 * size, so a failed call may already have written some bytes. On failure the size argument keeps
 * its entry value.
 */
#include "protocol/base64codec.h"

#include <array>
#include <cstdio>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int8_t kSkip = -1;
constexpr int8_t kPad = -2;

// Runs at compile time. Every byte value starts as skipped, so only the 64 alphabet characters and
// "=" have to be entered.
constexpr std::array<int8_t, 256> MakeDecodeTable() {
    std::array<int8_t, 256> table{};
    for (auto& v : table) v = kSkip;
    for (int i = 0; i < 64; ++i) table[static_cast<uint8_t>(kAlphabet[i])] = static_cast<int8_t>(i);
    table['='] = kPad;
    return table;
}

constexpr std::array<int8_t, 256> kDecode = MakeDecodeTable();

}  // namespace

bool CBase64Codec::Encode(const uint8_t* data, uint32_t length, char* out, uint32_t* capacity) {
    if (data == nullptr || length == 0 || out == nullptr || capacity == nullptr || *capacity == 0) {
        std::fputs("CBase64Codec::Encode, Invalid input param!\n", stdout);
        return false;
    }
    // 64-bit: the text of a length near 2^32 does not fit a u32.
    if (static_cast<uint64_t>(*capacity) < (static_cast<uint64_t>(length) + 2) / 3 * 4 + 1) {
        return false;
    }
    uint32_t n = 0;
    uint32_t i = 0;
    for (; i + 3 <= length; i += 3) {
        const uint32_t group = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
        out[n++] = kAlphabet[(group >> 18) & 0x3F];
        out[n++] = kAlphabet[(group >> 12) & 0x3F];
        out[n++] = kAlphabet[(group >> 6) & 0x3F];
        out[n++] = kAlphabet[group & 0x3F];
    }
    const uint32_t rest = length - i;
    // One or two bytes are left, and the missing ones count as zero bits. The single byte 0x4D
    // gives the group 0x4D0000, whose top sextets 19 and 16 are "T" and "Q", so the text is
    // "TQ==".
    if (rest > 0) {
        const uint32_t group = (data[i] << 16) | (rest == 2 ? data[i + 1] << 8 : 0);
        out[n++] = kAlphabet[(group >> 18) & 0x3F];
        out[n++] = kAlphabet[(group >> 12) & 0x3F];
        out[n++] = rest == 2 ? kAlphabet[(group >> 6) & 0x3F] : '=';
        out[n++] = '=';
    }
    out[n] = '\0';
    *capacity = n;
    return true;
}

bool CBase64Codec::Decode(const char* text, uint32_t length, uint8_t* out, uint32_t* capacity) {
    if (text == nullptr || length == 0 || out == nullptr || capacity == nullptr || *capacity == 0) {
        std::fputs("CBase64Codec::Decode, Invalid input param!\n", stdout);
        return false;
    }
    const uint32_t limit = *capacity;
    uint32_t written = 0;
    uint32_t quantum = 0;
    int chars = 0;
    // Bytes that a complete group yields: 3, less one for every "=" seen so far.
    int yield = 3;
    for (uint32_t i = 0; i < length; ++i) {
        const int8_t v = kDecode[static_cast<uint8_t>(text[i])];
        if (v == kSkip) continue;
        if (v == kPad) {
            --yield;
            // Padding still shifts in six zero bits, which keeps the real bytes in their places:
            // "TQ==" ends as 0x4D0000 with a yield of 1, and only 0x4D is written.
            quantum <<= 6;
        } else {
            quantum = (quantum << 6) | static_cast<uint32_t>(v);
        }
        if (++chars < 4) continue;
        // A group always gives its first byte, so a run of "=" still writes one byte per
        // group; count that byte against the capacity as well.
        const uint32_t bytes = yield < 1 ? 1 : static_cast<uint32_t>(yield);
        // written never passes limit, so this subtraction cannot wrap.
        if (bytes > limit - written) return false;
        out[written++] = static_cast<uint8_t>(quantum >> 16);
        if (bytes > 1) out[written++] = static_cast<uint8_t>(quantum >> 8);
        if (bytes > 2) out[written++] = static_cast<uint8_t>(quantum);
        quantum = 0;
        chars = 0;
    }
    *capacity = written;
    return true;
}
