// The user record that the console and the terminal exchange as a raw 417-byte body
// of the user commands and notices. Packed: the terminal reads it byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>

#include "session/md5encrypt.h"

#pragma pack(push, 1)
class CUserFullInfo {
public:
    // Longest texts the fields hold; each field has one more byte for the NUL.
    static constexpr size_t kMaxNameLen = 64;
    static constexpr size_t kMaxPasswordLen = 64;
    static constexpr size_t kMaxFullNameLen = 64;
    static constexpr size_t kMaxDiscriptionLen = 128;
    // The actor a new record carries.
    static constexpr uint8_t kDefaultActor = 2;

    CUserFullInfo();
    CUserFullInfo(const CUserFullInfo&) = default;
    CUserFullInfo& operator=(const CUserFullInfo&) = default;
    ~CUserFullInfo() = default;

    // All 417 bytes zero, then actor 2.
    void Empty();
    // All 417 bytes zero, the actor included (the array's spare slots).
    void ZeroFill();

    // Text setters: a null text is ignored; otherwise the field is zeroed and at most
    // its capacity of characters is copied and terminated.
    void SetName(const char* name);
    void SetFullName(const char* fullName);
    void SetDiscription(const char* discription);

    // The getters terminate the field at its last byte first, so that a record
    // received without terminators is never read past its field.
    char* GetName();
    char* GetFullName();
    char* GetDiscription();
    char* GetPassword();

    // True when the stored name and `text` have the same non-zero length and the
    // same characters; an empty or null text never matches.
    bool IsEqualName(const char* text) const;

    // Stores the digest of the plain text (never the text itself).
    void SetPassword(const char* plainText);
    // Stores a digest made elsewhere (at most 64 characters).
    void SetEncryptedPassword(const char* digest);
    // True when `digest` and the stored digest are equal as whole texts.
    bool IsPassWordEqual(const char* digest) const;

    void SetActor(uint8_t actor) { byActor = actor; }
    uint8_t GetActor() const { return byActor; }

    // Size of a member by its id (0 .. 8), 0 for any other id.
    static uint8_t GetMemLen(const uint8_t& memberId);
    // True for the text members: name, password, full name, description.
    static bool IsMemString(const uint8_t& memberId);

    // True when no digest is stored (the password field holds fewer than 17
    // characters).
    bool IsEmpty() const;

    // MD5 working state; all zero in every record the console builds.
    CMD5Encrypt m_cMd5;
    // A word the console never reads; the user page sets it to 1 when an
    // administrator changes a password.
    uint32_t dwReserved;
    char achName[kMaxNameLen + 1];
    // The password as 32 lower-case hexadecimal digits of its MD5 digest.
    char achPassword[kMaxPasswordLen + 1];
    uint8_t byActor;
    char achFullName[kMaxFullNameLen + 1];
    char achDiscription[kMaxDiscriptionLen + 1];
};
#pragma pack(pop)

static_assert(sizeof(CUserFullInfo) == 417);
static_assert(offsetof(CUserFullInfo, m_cMd5) == 0);
static_assert(offsetof(CUserFullInfo, dwReserved) == 88);
static_assert(offsetof(CUserFullInfo, achName) == 92);
static_assert(offsetof(CUserFullInfo, achPassword) == 157);
static_assert(offsetof(CUserFullInfo, byActor) == 222);
static_assert(offsetof(CUserFullInfo, achFullName) == 223);
static_assert(offsetof(CUserFullInfo, achDiscription) == 288);
