/*
 * Fills, reads and compares the fixed-size text fields of one packed user record. Setters clear a
 * field before copying, so no tail of a longer earlier text stays in the raw bytes. Getters write
 * the last terminator themselves, while the const checks cannot write and bound their reads
 * instead.
 */
#include "session/userfullinfo.h"

#include <cstring>

namespace {

// Zeroes a text field and copies at most its capacity less one byte, terminated.
template <size_t N>
void SetField(char (&field)[N], const char* text) {
    // Null keeps the old text, whereas an empty string clears it.
    if (text == nullptr) {
        return;
    }
    std::memset(field, 0, N);
    // For N = 65 at most 64 characters are copied; the byte after them is still zero from the
    // memset and ends the text.
    std::memcpy(field, text, strnlen(text, N - 1));
}

template <size_t N>
char* TerminatedField(char (&field)[N]) {
    field[N - 1] = '\0';
    return field;
}

// Length of a field that may lack its terminator.
template <size_t N>
size_t FieldLen(const char (&field)[N]) {
    return strnlen(field, N);
}

}  // namespace

CUserFullInfo::CUserFullInfo() {
    Empty();
}

void CUserFullInfo::Empty() {
    // Must come first, because it clears byActor as well.
    ZeroFill();
    byActor = kDefaultActor;
}

void CUserFullInfo::ZeroFill() {
    // Overwrites every byte, so the class must stay free of virtual functions and owning members.
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
}

void CUserFullInfo::SetName(const char* name) {
    SetField(achName, name);
}

void CUserFullInfo::SetFullName(const char* fullName) {
    SetField(achFullName, fullName);
}

void CUserFullInfo::SetDiscription(const char* discription) {
    SetField(achDiscription, discription);
}

char* CUserFullInfo::GetName() {
    return TerminatedField(achName);
}

char* CUserFullInfo::GetFullName() {
    return TerminatedField(achFullName);
}

char* CUserFullInfo::GetDiscription() {
    return TerminatedField(achDiscription);
}

char* CUserFullInfo::GetPassword() {
    return TerminatedField(achPassword);
}

bool CUserFullInfo::IsEqualName(const char* text) const {
    if (text == nullptr) {
        return false;
    }
    // The name is read as at most 64 characters, as GetName shows it.
    const size_t len = strnlen(achName, kMaxNameLen);
    // Equal lengths are required before memcmp, so "admin" (5) does not match "admin1" (6).
    return len != 0 && std::strlen(text) == len && std::memcmp(achName, text, len) == 0;
}

void CUserFullInfo::SetPassword(const char* plainText) {
    if (plainText == nullptr) {
        return;
    }
    std::memset(achPassword, 0, sizeof(achPassword));
    m_cMd5.GetEncrypted(plainText, achPassword);
    // Set after the call, so the field ends in a terminator whatever was written there.
    achPassword[kMaxPasswordLen] = '\0';
}

void CUserFullInfo::SetEncryptedPassword(const char* digest) {
    SetField(achPassword, digest);
}

bool CUserFullInfo::IsPassWordEqual(const char* digest) const {
    if (digest == nullptr) {
        return false;
    }
    const size_t len = FieldLen(achPassword);
    return std::strlen(digest) == len && std::memcmp(achPassword, digest, len) == 0;
}

uint8_t CUserFullInfo::GetMemLen(const uint8_t& memberId) {
    // Ids do not follow the layout: dwReserved is id 8 but lies before achName. Ids 3 to 8 give
    // 65, 65, 1, 65, 129 and 4.
    switch (memberId) {
        case 0:
            return sizeof(MD5_CTX::state);
        case 1:
            return sizeof(MD5_CTX::count);
        case 2:
            return sizeof(MD5_CTX::buffer);
        case 3:
            return sizeof(achName);
        case 4:
            return sizeof(achPassword);
        case 5:
            return sizeof(byActor);
        case 6:
            return sizeof(achFullName);
        case 7:
            return sizeof(achDiscription);
        case 8:
            return sizeof(dwReserved);
        default:
            return 0;
    }
}

bool CUserFullInfo::IsMemString(const uint8_t& memberId) {
    return memberId == 3 || memberId == 4 || memberId == 6 || memberId == 7;
}

bool CUserFullInfo::IsEmpty() const {
    // A field of 16 characters still counts as empty; a 32-digit digest does not.
    return FieldLen(achPassword) < 17;
}
