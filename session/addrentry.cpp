/*
 * Fills, reads out and clears the address book's entry and group records. The table orders records
 * by comparing raw key bytes, including those after a text's terminator, so the setters zero a
 * text field before writing and equal texts give equal keys. No setter here touches the table:
 * changing the key of a slot in use directly would leave it at its old place and mislead the
 * binary search, so changed records go back through SetAt. A group stores no member count; the
 * first free slot marks the end of its list.
 */
#include "session/addrentry.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "platform/bexos.h"

namespace {

// Copies a text into a field of `size` bytes: zeroed first, at most `max` characters.
void CopyText(char* pField, size_t size, const char* pszText, size_t max) {
    std::memset(pField, 0, size);
    // strncpy writes no terminator when it reaches its limit; the zeroed last byte supplies it. A
    // name of 40 characters leaves 32 in the 33-byte field, with byte 32 still 0.
    std::strncpy(pField, pszText, std::min(max, size));
}

// Hands a field out as the getters do: len capped at the field, dst zeroed, the text
// copied and dst[len - 1] set to 0.
void GetText(const char* pField, size_t size, char* pszDst, uint32_t dwLen) {
    if (pszDst == nullptr || dwLen == 0) {
        return;
    }
    const size_t len = std::min<size_t>(dwLen, size);
    std::memset(pszDst, 0, len);
    // strnlen bounds the read because a field filled by SetEntryData or SetGroupData can hold text
    // up to its last byte, with no terminator. With dwLen 5, "Meeting" is first copied as "Meeti",
    // then the last byte is overwritten, giving "Meet".
    std::memcpy(pszDst, pField, std::min(strnlen(pField, size), len));
    pszDst[len - 1] = '\0';
}

bool AllZero(const void* p, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(p);
    return std::all_of(bytes, bytes + size, [](uint8_t b) { return b == 0; });
}

}  // namespace

uint32_t AddrTextToIp(const char* pszIp) {
    uint32_t dwIp = 0;
    if (pszIp == nullptr || BexPton(BEX_AF_INET, pszIp, &dwIp) != 1) {
        return 0xFFFFFFFF;
    }
    return dwIp;
}

// ---- CAddrEntry ----------------------------------------------------------------------------

void CAddrEntry::Reset() {
    m_dwEntryIndex = ADDR_INVALID_INDEX;
    std::memset(&m_tData, 0, sizeof(m_tData));
    m_byFlag = 1;
}

void CAddrEntry::GetEntryData(TAddrEntryData* ptData) const {
    if (ptData != nullptr) {
        *ptData = m_tData;
    }
}

void CAddrEntry::SetEntryData(const TAddrEntryData& tData) {
    std::memset(&m_tData, 0, sizeof(m_tData));
    // The limit is the whole field, one byte more than SetEntryName allows, so 33 characters fit
    // without a terminator. Bytes behind a terminator in the source are not taken over, which
    // keeps them out of the key.
    std::strncpy(m_tData.achEntryName, tData.achEntryName, sizeof(m_tData.achEntryName));
    std::strncpy(m_tData.achEntryName2, tData.achEntryName2, sizeof(m_tData.achEntryName2));
    std::strncpy(m_tData.achE164, tData.achE164, sizeof(m_tData.achE164));
    std::strncpy(m_tData.achExtra, tData.achExtra, sizeof(m_tData.achExtra));
    m_tData.byTerType = tData.byTerType;
    m_tData.dwIpAddr = tData.dwIpAddr;
    m_tData.wCallRate = tData.wCallRate;
}

void CAddrEntry::GetEntryName(char* pszDst, uint32_t dwLen) const {
    GetText(m_tData.achEntryName, sizeof(m_tData.achEntryName), pszDst, dwLen);
}

win32::BOOL CAddrEntry::SetEntryName(const char* pszName) {
    if (pszName == nullptr) {
        return FALSE;
    }
    CopyText(m_tData.achEntryName, sizeof(m_tData.achEntryName), pszName, ADDR_MAX_NAME_LEN);
    return TRUE;
}

void CAddrEntry::GetIPStr(char* pszDst, uint32_t dwLen) const {
    if (pszDst == nullptr || dwLen == 0) {
        return;
    }
    const uint32_t len = std::min<uint32_t>(dwLen, 16);
    uint8_t ab[4];
    std::memcpy(ab, &m_tData.dwIpAddr, sizeof(ab));
    char text[16];
    std::snprintf(text, sizeof(text), "%u.%u.%u.%u", ab[0], ab[1], ab[2], ab[3]);
    std::memset(pszDst, 0, len);
    std::memcpy(pszDst, text, std::min<size_t>(std::strlen(text), len - 1));
}

win32::BOOL CAddrEntry::SetIPAddr(const char* pszIp) {
    if (pszIp == nullptr) {
        return FALSE;
    }
    m_tData.dwIpAddr = AddrTextToIp(pszIp);
    return TRUE;
}

void CAddrEntry::GetE164(char* pszDst, uint32_t dwLen) const {
    GetText(m_tData.achE164, sizeof(m_tData.achE164), pszDst, dwLen);
}

win32::BOOL CAddrEntry::SetE164(const char* pszE164) {
    if (pszE164 == nullptr) {
        return FALSE;
    }
    CopyText(m_tData.achE164, sizeof(m_tData.achE164), pszE164, ADDR_MAX_E164_LEN);
    return TRUE;
}

// Type, extra text and call rate do not count, so a record with only a call rate has no content
// and yet is not empty.
bool CAddrEntry::HasContent() const {
    return m_tData.achEntryName[0] != '\0' || m_tData.achEntryName2[0] != '\0' ||
           m_tData.achE164[0] != '\0' || m_tData.dwIpAddr != 0;
}

bool CAddrEntry::IsEmpty() const {
    return AllZero(&m_tData, sizeof(m_tData));
}

// ---- CAddrMultiSetEntry --------------------------------------------------------------------

void CAddrMultiSetEntry::Reset() {
    m_dwGroupIndex = ADDR_INVALID_INDEX;
    std::memset(m_achGroupName, 0, sizeof(m_achGroupName));
    m_dwOpaque = 0;
    m_wOpaque = 0;
    m_byOpaque = 0;
    std::fill(std::begin(m_adwEntryIndex), std::end(m_adwEntryIndex), ADDR_INVALID_INDEX);
    m_byFlag = 1;
    m_dwBlobLen = 0;
    std::memset(m_abyBlob, 0, sizeof(m_abyBlob));
}

void CAddrMultiSetEntry::GetGroupName(char* pszDst, uint32_t dwLen) const {
    GetText(m_achGroupName, sizeof(m_achGroupName), pszDst, dwLen);
}

win32::BOOL CAddrMultiSetEntry::SetGroupName(const char* pszName) {
    if (pszName == nullptr) {
        return FALSE;
    }
    CopyText(m_achGroupName, sizeof(m_achGroupName), pszName, ADDR_MAX_NAME_LEN);
    return TRUE;
}

void CAddrMultiSetEntry::GetGroupData(TAddrGroupData* ptData) const {
    if (ptData == nullptr) {
        return;
    }
    std::memset(ptData, 0, sizeof(*ptData));
    std::memcpy(ptData->achGroupName, m_achGroupName, sizeof(m_achGroupName));
    ptData->dwOpaque = m_dwOpaque;
    ptData->wOpaque = m_wOpaque;
    ptData->byOpaque = m_byOpaque;
    ptData->dwBlobLen = m_dwBlobLen;
    // The whole blob can be copied whatever its length, since the bytes beyond the length are kept
    // zero.
    std::memcpy(ptData->abyBlob, m_abyBlob, sizeof(m_abyBlob));
}

void CAddrMultiSetEntry::SetGroupData(const TAddrGroupData& tData) {
    std::memset(m_achGroupName, 0, sizeof(m_achGroupName));
    std::strncpy(m_achGroupName, tData.achGroupName, sizeof(m_achGroupName));
    m_dwOpaque = tData.dwOpaque;
    m_wOpaque = tData.wOpaque;
    m_byOpaque = tData.byOpaque;
    // The capped length also bounds the copy below: a given length of 300 is stored as 256.
    m_dwBlobLen = std::min(tData.dwBlobLen, ADDR_MAX_BLOB_LEN);
    std::memset(m_abyBlob, 0, sizeof(m_abyBlob));
    std::memcpy(m_abyBlob, tData.abyBlob, m_dwBlobLen);
}

uint32_t CAddrMultiSetEntry::GetEntryNum() const {
    uint32_t n = 0;
    while (n < ADDR_MAX_GROUP_MEMBERS && m_adwEntryIndex[n] != ADDR_INVALID_INDEX) {
        ++n;
    }
    return n;
}

int CAddrMultiSetEntry::FindMember(uint32_t dwEntryIndex) const {
    const uint32_t n = GetEntryNum();
    for (uint32_t i = 0; i < n; ++i) {
        if (m_adwEntryIndex[i] == dwEntryIndex) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Duplicates are not looked for here; FindMember answers that beforehand.
bool CAddrMultiSetEntry::AppendMember(uint32_t dwEntryIndex) {
    const uint32_t n = GetEntryNum();
    if (n >= ADDR_MAX_GROUP_MEMBERS) {
        return false;
    }
    m_adwEntryIndex[n] = dwEntryIndex;
    return true;
}

void CAddrMultiSetEntry::RemoveMemberAt(uint32_t dwSlot) {
    const uint32_t n = GetEntryNum();
    if (dwSlot >= n) {
        return;
    }
    // Members 4, 9, 7 with slot 1 removed become 4, 7, 7, and freeing the last slot leaves 4, 7.
    // Without that step the last member would be listed twice.
    std::copy(m_adwEntryIndex + dwSlot + 1, m_adwEntryIndex + n, m_adwEntryIndex + dwSlot);
    m_adwEntryIndex[n - 1] = ADDR_INVALID_INDEX;
}

void CAddrMultiSetEntry::SetMembers(uint32_t dwCount, const uint32_t* pdwMembers) {
    // Clearing comes first, so a null list empties the group whatever the count. The list must not
    // be this record's own EntryIndexes(), which would be wiped before the copy.
    std::fill(std::begin(m_adwEntryIndex), std::end(m_adwEntryIndex), ADDR_INVALID_INDEX);
    if (pdwMembers == nullptr) {
        return;
    }
    const uint32_t n = std::min(dwCount, ADDR_MAX_GROUP_MEMBERS);
    std::copy(pdwMembers, pdwMembers + n, m_adwEntryIndex);
}

// Only the name decides; members and blob are not looked at.
bool CAddrMultiSetEntry::IsEmpty() const {
    return AllZero(m_achGroupName, sizeof(m_achGroupName));
}
