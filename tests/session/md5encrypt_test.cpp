/*
 * Checks the hex digests that CMD5Encrypt writes against known MD5 values, and the raw bytes its
 * object holds. The helper runs a fresh object over a C string into a prefilled buffer, so each
 * digest also checks where the writing stops. The tests on the object compare its memory with 88
 * zero bytes after digests and after Init, and with a second object after assignment.
 */
#include "session/md5encrypt.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string Digest(const char* text) {
    char out[40];
    // With the 'X' fill, a terminator left out stays visible in byte 32 and an overrun by one in
    // byte 33.
    std::memset(out, 'X', sizeof(out));
    CMD5Encrypt md5;
    md5.GetEncrypted(text, out);
    // 32 digits, the terminator, and nothing written beyond it.
    EXPECT_EQ(out[32], '\0');
    EXPECT_EQ(out[33], 'X');
    return std::string(out);
}

struct Vector {
    std::string input;
    const char* digest;
};

// The test suite of RFC 1321, appendix A.5, then lengths around the 56- and 64-byte
// block boundaries (digests from an independent MD5 implementation).
const Vector kVectors[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
     "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"1234567890123456789012345678901234567890123456789012345678901234567890123456"
     "7890",
     "57edf4a22be3c955ac49da2e2107b67a"},
    {std::string(55, 'a'), "ef1772b6dff9a122358552954ad0df65"},
    {std::string(56, 'a'), "3b0c8ac703f828b04c6c197006d17218"},
    {std::string(63, 'a'), "b06521f39153d618550606be297466d5"},
    {std::string(64, 'a'), "014842d480b571495a4a0363793f7367"},
    {std::string(65, 'a'), "c743a45e0d2e6a95cb859adae0248435"},
    {std::string(128, 'a'), "e510683b3f5ffe4093d021808bc6ff70"},
    {std::string(1000, 'a'), "cabe45dcc9ae5b66ba86600cca6b8ba8"},
    // GBK bytes of a Chinese password: the digest is over the bytes as they are.
    {"\xd6\xd0\xce\xc4\xc3\xdc\xc2\xeb", "cab54837b8cb3345b7d7bd03e904d1c8"},
};

TEST(CMD5EncryptTest, DigestsMatchKnownVectors) {
    for (const Vector& v : kVectors) {
        // The digest runs up to the terminator of c_str(), so a vector with a zero byte inside
        // would be cut there.
        EXPECT_EQ(Digest(v.input.c_str()), v.digest) << "input length " << v.input.size();
    }
}

TEST(CMD5EncryptTest, ObjectBytesStayZeroAcrossDigests) {
    CMD5Encrypt md5;
    char out[33];
    md5.GetEncrypted("abc", out);
    // An input of 200 bytes spans several 64-byte blocks, so leftovers of buffered input would
    // show here.
    md5.GetEncrypted(std::string(200, 'z').c_str(), out);
    const unsigned char zero[88] = {};
    // memcmp reads sizeof(md5) bytes of the zero array, so the array must not be smaller than the
    // object.
    EXPECT_EQ(std::memcmp(&md5, zero, sizeof(md5)), 0);
}

TEST(CMD5EncryptTest, CopyCarriesTheWholeState) {
    CMD5Encrypt a;
    a.m_tContext.state[0] = 0x01020304;
    a.m_tContext.count[1] = 7;
    a.m_tContext.buffer[63] = 0xAB;
    CMD5Encrypt b;
    b = a;
    EXPECT_EQ(std::memcmp(&a, &b, sizeof(a)), 0);
    b.m_tContext.Init();
    const unsigned char zero[88] = {};
    EXPECT_EQ(std::memcmp(&b, zero, sizeof(b)), 0);
}

TEST(CMD5EncryptTest, NullArgumentsAreHarmless) {
    CMD5Encrypt md5;
    md5.GetEncrypted("abc", nullptr);
    // A null text is expected to give the digest of the empty string.
    EXPECT_EQ(Digest(nullptr), "d41d8cd98f00b204e9800998ecf8427e");
}

}  // namespace
