/*
 * Turns a string into the 32 lowercase hex digits of its MD5 digest. GetEncrypted runs the whole
 * sequence on a local context: MD5Init, MD5Update over the text, then MD5Final, which sends the
 * padding and the length through MD5Update as well. Between these calls the context carries the
 * four state words, the message length in bits and the bytes of an unfinished block, so the order
 * is fixed. MD5Transform mixes one 64-byte block at a time into the state.
 */
#include "session/md5encrypt.h"

#include <cstring>

namespace {

// Per-round shift amounts.
constexpr uint32_t S11 = 7, S12 = 12, S13 = 17, S14 = 22;
constexpr uint32_t S21 = 5, S22 = 9, S23 = 14, S24 = 20;
constexpr uint32_t S31 = 4, S32 = 11, S33 = 16, S34 = 23;
constexpr uint32_t S41 = 6, S42 = 10, S43 = 15, S44 = 21;

// The first byte sets the single 1 bit that starts the padding and the rest are zero. The longest
// padding is 64 bytes, so the table always suffices.
const uint8_t kPadding[64] = {0x80};

// Picks bits: from y where x has a 1, from z where it has a 0. G does the same with z as the
// selector.
constexpr uint32_t F(uint32_t x, uint32_t y, uint32_t z) {
    return (x & y) | (~x & z);
}
constexpr uint32_t G(uint32_t x, uint32_t y, uint32_t z) {
    return (x & z) | (y & ~z);
}
constexpr uint32_t H(uint32_t x, uint32_t y, uint32_t z) {
    return x ^ y ^ z;
}
constexpr uint32_t I(uint32_t x, uint32_t y, uint32_t z) {
    return y ^ (x | ~z);
}

// n must be 1 to 31, since a shift by 32 is undefined; the amounts used here run from 4 to 23.
constexpr uint32_t RotateLeft(uint32_t x, uint32_t n) {
    return (x << n) | (x >> (32 - n));
}

// The round function is a template argument, so one body serves all four rounds. The sums are
// meant to wrap modulo 2^32, and b is added only after the rotation.
template <uint32_t (*Fn)(uint32_t, uint32_t, uint32_t)>
inline void Step(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t x, uint32_t s,
                 uint32_t ac) {
    a += Fn(b, c, d) + x + ac;
    a = RotateLeft(a, s);
    a += b;
}

}  // namespace

// Zeroes the bytes only; the starting state that hashing needs is set by MD5Init.
void MD5_CTX::Init() {
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
}

CMD5Encrypt::CMD5Encrypt() = default;

// The caller's out must hold 33 characters: 32 digits and the terminator. A null text is hashed as
// an empty string, and a null out leaves nothing done.
void CMD5Encrypt::GetEncrypted(const char* text, char* out) const {
    if (out == nullptr) {
        return;
    }
    if (text == nullptr) {
        text = "";
    }
    Context context;
    uint8_t digest[16];
    MD5Init(&context);
    MD5Update(&context, reinterpret_cast<const uint8_t*>(text), std::strlen(text));
    MD5Final(digest, &context);

    static const char kHex[] = "0123456789abcdef";
    for (int i = 0; i < 16; ++i) {
        // The high half of each byte comes first: 0xD4 becomes "d4".
        out[2 * i] = kHex[digest[i] >> 4];
        out[2 * i + 1] = kHex[digest[i] & 0x0F];
    }
    out[32] = '\0';
    MD5memset(digest, 0, sizeof(digest));
}

// The block buffer needs no clearing, because a count of zero means that none of its bytes are
// waiting.
void CMD5Encrypt::MD5Init(Context* context) {
    context->count[0] = context->count[1] = 0;
    context->state[0] = 0x67452301;
    context->state[1] = 0xefcdab89;
    context->state[2] = 0x98badcfe;
    context->state[3] = 0x10325476;
}

// Fills the waiting block first, then hashes whole blocks straight from the input and keeps the
// rest. With 60 bytes waiting and 100 new ones, 4 complete the block, 64 are hashed in place and
// 32 stay in the buffer.
void CMD5Encrypt::MD5Update(Context* context, const uint8_t* input, size_t inputLen) {
    // Bytes already waiting in the block buffer.
    size_t index = (context->count[0] >> 3) & 0x3F;

    // The bit count is 64 bits wide, kept as two words, low word first.
    const uint64_t bits = (static_cast<uint64_t>(context->count[1]) << 32 | context->count[0]) +
                          (static_cast<uint64_t>(inputLen) << 3);
    // The count changes only after index was taken from it, as index must describe the bytes that
    // came before this call.
    context->count[0] = static_cast<uint32_t>(bits);
    context->count[1] = static_cast<uint32_t>(bits >> 32);

    const size_t partLen = 64 - index;
    size_t i = 0;
    if (inputLen >= partLen) {
        MD5memcpy(&context->buffer[index], input, partLen);
        MD5Transform(context->state, context->buffer);
        for (i = partLen; i + 63 < inputLen; i += 64) {
            MD5Transform(context->state, &input[i]);
        }
        // The buffered block has been used up, so the remainder goes to the front of the buffer.
        // Input too short to fill the block skips this and is appended at the old index.
        index = 0;
    }
    MD5memcpy(&context->buffer[index], &input[i], inputLen - i);
}

void CMD5Encrypt::MD5Final(uint8_t digest[16], Context* context) {
    uint8_t bits[8];
    // The length is saved before padding, because the MD5Update calls below raise the count and
    // the digest must cover the length of the message alone.
    Encode(bits, context->count, 8);

    // Pad to 56 bytes modulo 64, then append the length.
    const size_t index = (context->count[0] >> 3) & 0x3F;
    // At least one byte is always added: 3 waiting bytes get 53, while 56 get 64 and so spill into
    // another block.
    const size_t padLen = (index < 56) ? (56 - index) : (120 - index);
    MD5Update(context, kPadding, padLen);
    // These 8 bytes complete the block, so this call runs the last MD5Transform and the state is
    // final.
    MD5Update(context, bits, 8);

    Encode(digest, context->state, 16);
    // The context held password material: wipe it.
    MD5memset(context, 0, sizeof(*context));
}

void CMD5Encrypt::MD5Transform(uint32_t state[4], const uint8_t block[64]) {
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    uint32_t x[16];
    Decode(x, block, 64);

    // Round 1
    Step<F>(a, b, c, d, x[0], S11, 0xd76aa478);
    // The roles of the four variables rotate with each step, so each one is updated in turn and
    // the order is back at the start after four steps.
    Step<F>(d, a, b, c, x[1], S12, 0xe8c7b756);
    Step<F>(c, d, a, b, x[2], S13, 0x242070db);
    Step<F>(b, c, d, a, x[3], S14, 0xc1bdceee);
    Step<F>(a, b, c, d, x[4], S11, 0xf57c0faf);
    Step<F>(d, a, b, c, x[5], S12, 0x4787c62a);
    Step<F>(c, d, a, b, x[6], S13, 0xa8304613);
    Step<F>(b, c, d, a, x[7], S14, 0xfd469501);
    Step<F>(a, b, c, d, x[8], S11, 0x698098d8);
    Step<F>(d, a, b, c, x[9], S12, 0x8b44f7af);
    Step<F>(c, d, a, b, x[10], S13, 0xffff5bb1);
    Step<F>(b, c, d, a, x[11], S14, 0x895cd7be);
    Step<F>(a, b, c, d, x[12], S11, 0x6b901122);
    Step<F>(d, a, b, c, x[13], S12, 0xfd987193);
    Step<F>(c, d, a, b, x[14], S13, 0xa679438e);
    Step<F>(b, c, d, a, x[15], S14, 0x49b40821);

    // Round 2
    Step<G>(a, b, c, d, x[1], S21, 0xf61e2562);
    // From here the block words are taken in another order: the index moves by 5 modulo 16 in this
    // round, by 3 in the third and by 7 in the fourth.
    Step<G>(d, a, b, c, x[6], S22, 0xc040b340);
    Step<G>(c, d, a, b, x[11], S23, 0x265e5a51);
    Step<G>(b, c, d, a, x[0], S24, 0xe9b6c7aa);
    Step<G>(a, b, c, d, x[5], S21, 0xd62f105d);
    Step<G>(d, a, b, c, x[10], S22, 0x02441453);
    Step<G>(c, d, a, b, x[15], S23, 0xd8a1e681);
    Step<G>(b, c, d, a, x[4], S24, 0xe7d3fbc8);
    Step<G>(a, b, c, d, x[9], S21, 0x21e1cde6);
    Step<G>(d, a, b, c, x[14], S22, 0xc33707d6);
    Step<G>(c, d, a, b, x[3], S23, 0xf4d50d87);
    Step<G>(b, c, d, a, x[8], S24, 0x455a14ed);
    Step<G>(a, b, c, d, x[13], S21, 0xa9e3e905);
    Step<G>(d, a, b, c, x[2], S22, 0xfcefa3f8);
    Step<G>(c, d, a, b, x[7], S23, 0x676f02d9);
    Step<G>(b, c, d, a, x[12], S24, 0x8d2a4c8a);

    // Round 3
    Step<H>(a, b, c, d, x[5], S31, 0xfffa3942);
    Step<H>(d, a, b, c, x[8], S32, 0x8771f681);
    Step<H>(c, d, a, b, x[11], S33, 0x6d9d6122);
    Step<H>(b, c, d, a, x[14], S34, 0xfde5380c);
    Step<H>(a, b, c, d, x[1], S31, 0xa4beea44);
    Step<H>(d, a, b, c, x[4], S32, 0x4bdecfa9);
    Step<H>(c, d, a, b, x[7], S33, 0xf6bb4b60);
    Step<H>(b, c, d, a, x[10], S34, 0xbebfbc70);
    Step<H>(a, b, c, d, x[13], S31, 0x289b7ec6);
    Step<H>(d, a, b, c, x[0], S32, 0xeaa127fa);
    Step<H>(c, d, a, b, x[3], S33, 0xd4ef3085);
    Step<H>(b, c, d, a, x[6], S34, 0x04881d05);
    Step<H>(a, b, c, d, x[9], S31, 0xd9d4d039);
    Step<H>(d, a, b, c, x[12], S32, 0xe6db99e5);
    Step<H>(c, d, a, b, x[15], S33, 0x1fa27cf8);
    Step<H>(b, c, d, a, x[2], S34, 0xc4ac5665);

    // Round 4
    Step<I>(a, b, c, d, x[0], S41, 0xf4292244);
    Step<I>(d, a, b, c, x[7], S42, 0x432aff97);
    Step<I>(c, d, a, b, x[14], S43, 0xab9423a7);
    Step<I>(b, c, d, a, x[5], S44, 0xfc93a039);
    Step<I>(a, b, c, d, x[12], S41, 0x655b59c3);
    Step<I>(d, a, b, c, x[3], S42, 0x8f0ccc92);
    Step<I>(c, d, a, b, x[10], S43, 0xffeff47d);
    Step<I>(b, c, d, a, x[1], S44, 0x85845dd1);
    Step<I>(a, b, c, d, x[8], S41, 0x6fa87e4f);
    Step<I>(d, a, b, c, x[15], S42, 0xfe2ce6e0);
    Step<I>(c, d, a, b, x[6], S43, 0xa3014314);
    Step<I>(b, c, d, a, x[13], S44, 0x4e0811a1);
    Step<I>(a, b, c, d, x[4], S41, 0xf7537e82);
    Step<I>(d, a, b, c, x[11], S42, 0xbd3af235);
    Step<I>(c, d, a, b, x[2], S43, 0x2ad7d2bb);
    Step<I>(b, c, d, a, x[9], S44, 0xeb86d391);

    // Adding to the old state, not replacing it, chains this block to those before it.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;

    // The decoded block may hold password bytes.
    MD5memset(x, 0, sizeof(x));
}

// Writes the low byte first whatever the machine's byte order: 0x67452301 becomes 01 23 45 67. len
// counts bytes and must be a multiple of 4.
void CMD5Encrypt::Encode(uint8_t* output, const uint32_t* input, size_t len) {
    for (size_t i = 0, j = 0; j < len; ++i, j += 4) {
        output[j] = static_cast<uint8_t>(input[i] & 0xFF);
        output[j + 1] = static_cast<uint8_t>((input[i] >> 8) & 0xFF);
        output[j + 2] = static_cast<uint8_t>((input[i] >> 16) & 0xFF);
        output[j + 3] = static_cast<uint8_t>((input[i] >> 24) & 0xFF);
    }
}

// The reverse of Encode; building words from single bytes also lets MD5Update pass input at any
// alignment.
void CMD5Encrypt::Decode(uint32_t* output, const uint8_t* input, size_t len) {
    for (size_t i = 0, j = 0; j < len; ++i, j += 4) {
        output[i] = static_cast<uint32_t>(input[j]) | (static_cast<uint32_t>(input[j + 1]) << 8) |
                    (static_cast<uint32_t>(input[j + 2]) << 16) |
                    (static_cast<uint32_t>(input[j + 3]) << 24);
    }
}

// The check keeps memcpy from being called with a null pointer when there is nothing to copy.
void CMD5Encrypt::MD5memcpy(uint8_t* output, const uint8_t* input, size_t len) {
    if (len != 0) {
        std::memcpy(output, input, len);
    }
}

// The volatile writes keep the compiler from dropping the wipe of a buffer that is not read again.
void CMD5Encrypt::MD5memset(void* output, int value, size_t len) {
    volatile uint8_t* p = static_cast<volatile uint8_t*>(output);
    while (len-- != 0) {
        *p++ = static_cast<uint8_t>(value);
    }
}
