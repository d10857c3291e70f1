// MD5 message digest (RFC 1321) and the helper that turns a password into the
// 32-character lower-case hexadecimal digest the terminal stores and compares.
#pragma once

#include <cstddef>
#include <cstdint>

// The MD5 working context as records carry it: state words, bit count (low word
// first) and the partial input block; 88 bytes, the same layout as CMD5Encrypt.
// Records that embed it are exchanged raw and packed, so it has no alignment of its
// own; the digest itself is computed in an aligned context (CMD5Encrypt::Context).
#pragma pack(push, 1)
struct MD5_CTX {
    uint32_t state[4];
    uint32_t count[2];
    uint8_t buffer[64];

    MD5_CTX() { Init(); }
    // Zeroes all 88 bytes; an all-zero context is what the raw records carry.
    void Init();
};
#pragma pack(pop)
static_assert(sizeof(MD5_CTX) == 88);
static_assert(offsetof(MD5_CTX, count) == 16);
static_assert(offsetof(MD5_CTX, buffer) == 24);

#pragma pack(push, 1)
class CMD5Encrypt {
public:
    CMD5Encrypt();
    CMD5Encrypt(const CMD5Encrypt&) = default;
    CMD5Encrypt& operator=(const CMD5Encrypt&) = default;

    // Writes the MD5 digest of the bytes of `text` up to its NUL to `out` as 32
    // lower-case hexadecimal characters and a NUL (33 bytes). The object's own bytes
    // are never used: the digest is computed in a context of its own, which is wiped
    // afterwards. A null `text` yields the empty text; a null `out` does nothing.
    void GetEncrypted(const char* text, char* out) const;

    // The working state as it is carried inside raw records (all zero as built).
    MD5_CTX m_tContext;

private:
    struct Context {
        uint32_t state[4];
        uint32_t count[2];
        uint8_t buffer[64];
    };

    static void MD5Init(Context* context);
    static void MD5Update(Context* context, const uint8_t* input, size_t inputLen);
    static void MD5Final(uint8_t digest[16], Context* context);
    static void MD5Transform(uint32_t state[4], const uint8_t block[64]);
    static void Encode(uint8_t* output, const uint32_t* input, size_t len);
    static void Decode(uint32_t* output, const uint8_t* input, size_t len);
    static void MD5memcpy(uint8_t* output, const uint8_t* input, size_t len);
    // Clears memory in a way the compiler may not drop, for wiping digests and
    // contexts that held password material.
    static void MD5memset(void* output, int value, size_t len);
};
#pragma pack(pop)
static_assert(sizeof(CMD5Encrypt) == 88);
static_assert(alignof(CMD5Encrypt) == 1);
