// The records of the address book: one entry (an endpoint) and one group, and the data
// forms in which their contents are passed in and out. The data forms are packed: the
// address-book protocol carries them byte for byte, and the entry data is also the key by
// which the model orders its entries.
#pragma once

#include <cstddef>
#include <cstdint>

#include "win32/types.h"

// "No index": a record that holds no entry or group, a free member or relation slot.
constexpr uint32_t ADDR_INVALID_INDEX = 0xFFFFFFFF;
// Members a group holds at the most.
constexpr uint32_t ADDR_MAX_GROUP_MEMBERS = 192;
// Bytes of a group's opaque blob at the most.
constexpr uint32_t ADDR_MAX_BLOB_LEN = 256;

// Longest texts of the fields; each field has one more byte for the terminator.
constexpr size_t ADDR_MAX_NAME_LEN = 32;
constexpr size_t ADDR_MAX_E164_LEN = 16;
constexpr size_t ADDR_EXTRA_TEXT_SIZE = 48;

#pragma pack(push, 1)
// An entry's data: the 136 data bytes and the call rate (host order). Its 138 bytes are the
// entry's key.
struct TAddrEntryData {
    char achEntryName[ADDR_MAX_NAME_LEN + 1];
    char achEntryName2[ADDR_MAX_NAME_LEN + 1];
    uint32_t dwIpAddr;  // network order: first byte = first number of the dotted form
    char achE164[ADDR_MAX_E164_LEN + 1];
    uint8_t byTerType;  // 0 telepresence room, 1 monitoring terminal, 2 ordinary terminal
    char achExtra[ADDR_EXTRA_TEXT_SIZE];
    uint16_t wCallRate;
};
static_assert(sizeof(TAddrEntryData) == 138);
static_assert(offsetof(TAddrEntryData, dwIpAddr) == 66);
static_assert(offsetof(TAddrEntryData, achE164) == 70);
static_assert(offsetof(TAddrEntryData, byTerType) == 87);
static_assert(offsetof(TAddrEntryData, achExtra) == 88);
static_assert(offsetof(TAddrEntryData, wCallRate) == 136);

// A group's data: everything but its index and members. The opaque values and the blob
// belong to the terminal; the console carries them unchanged.
struct TAddrGroupData {
    char achGroupName[ADDR_MAX_NAME_LEN + 1];
    uint32_t dwOpaque;
    uint16_t wOpaque;
    uint8_t byOpaque;
    uint32_t dwBlobLen;
    uint8_t abyBlob[ADDR_MAX_BLOB_LEN];
};
static_assert(sizeof(TAddrGroupData) == 300);
static_assert(offsetof(TAddrGroupData, dwOpaque) == 33);
static_assert(offsetof(TAddrGroupData, wOpaque) == 37);
static_assert(offsetof(TAddrGroupData, byOpaque) == 39);
static_assert(offsetof(TAddrGroupData, dwBlobLen) == 40);
static_assert(offsetof(TAddrGroupData, abyBlob) == 44);

// One relation of the group hierarchy: the lower group belongs to the upper group. Both
// indexes are kept in network order, as the protocol carries them.
struct TMultiLevel {
    uint32_t dwLowGroup;
    uint32_t dwUpGroup;
};
static_assert(sizeof(TMultiLevel) == 8);
#pragma pack(pop)

// One stored entry. A fresh or reset record has no index, all data bytes 0, call rate 0
// and flag 1. All texts are 8-bit text of the system code page (GBK).
class CAddrEntry {
public:
    static constexpr size_t kKeySize = sizeof(TAddrEntryData);

    CAddrEntry() { Reset(); }
    void Reset();

    uint32_t GetEntryIndex() const { return m_dwEntryIndex; }
    void SetEntryIndex(uint32_t dwIndex) { m_dwEntryIndex = dwIndex; }

    // Nothing when out is null; else the 136 data bytes and the call rate.
    void GetEntryData(TAddrEntryData* ptData) const;
    // Clears the data, then copies the texts (each at most its field) and the type, the
    // address and the call rate as they are.
    void SetEntryData(const TAddrEntryData& tData);

    // Nothing when dst is null or len 0; len is capped at the field; dst is zeroed, the
    // name copied and dst[len - 1] set to 0.
    void GetEntryName(char* pszDst, uint32_t dwLen) const;
    // FALSE without text; else the first 32 characters, terminated.
    win32::BOOL SetEntryName(const char* pszName);
    // The address as "%u.%u.%u.%u" of its bytes in stored order, cut to len - 1 characters
    // (len capped at 16).
    void GetIPStr(char* pszDst, uint32_t dwLen) const;
    // FALSE without text; else the address of the dotted text, 255.255.255.255 when the
    // text is no address.
    win32::BOOL SetIPAddr(const char* pszIp);
    void GetE164(char* pszDst, uint32_t dwLen) const;
    win32::BOOL SetE164(const char* pszE164);

    uint32_t GetIpAddr() const { return m_tData.dwIpAddr; }
    uint8_t GetTerType() const { return m_tData.byTerType; }
    uint16_t GetCallRate() const { return m_tData.wCallRate; }
    uint8_t GetFlag() const { return m_byFlag; }
    const TAddrEntryData& Data() const { return m_tData; }

    // The key: the 138 bytes of the entry's data.
    const uint8_t* KeyBytes() const { return reinterpret_cast<const uint8_t*>(&m_tData); }
    // An entry that carries something to call: a name, a second name, an E.164 number or
    // an address.
    bool HasContent() const;
    // All 138 data bytes 0 (a free slot).
    bool IsEmpty() const;

private:
    uint32_t m_dwEntryIndex;
    TAddrEntryData m_tData;
    uint8_t m_byFlag;
};

// One stored group: its data and up to 192 member entry indexes, used from the first slot
// without gaps. A fresh or reset group has no index, name and opaque values 0, every member
// slot free, blob length 0, blob zero, flag 1.
class CAddrMultiSetEntry {
public:
    static constexpr size_t kKeySize = ADDR_MAX_NAME_LEN + 1;

    CAddrMultiSetEntry() { Reset(); }
    void Reset();

    uint32_t GetGroupIndex() const { return m_dwGroupIndex; }
    void SetGroupIndex(uint32_t dwIndex) { m_dwGroupIndex = dwIndex; }

    void GetGroupName(char* pszDst, uint32_t dwLen) const;
    win32::BOOL SetGroupName(const char* pszName);
    // out zeroed, then name, opaque values, blob length and blob.
    void GetGroupData(TAddrGroupData* ptData) const;
    // Name as text of up to 33 bytes, opaque values, blob length = min(given, 256) and that
    // many blob bytes; members untouched.
    void SetGroupData(const TAddrGroupData& tData);

    // Member slots before the first free one, at most 192.
    uint32_t GetEntryNum() const;
    uint32_t GetEntryIndex(uint32_t dwSlot) const {
        return dwSlot < ADDR_MAX_GROUP_MEMBERS ? m_adwEntryIndex[dwSlot] : ADDR_INVALID_INDEX;
    }
    const uint32_t* EntryIndexes() const { return m_adwEntryIndex; }
    // Member slot holding the entry, -1 when it is no member.
    int FindMember(uint32_t dwEntryIndex) const;
    // Appends a member; false when all 192 slots are taken.
    bool AppendMember(uint32_t dwEntryIndex);
    // Removes the member in the slot; the later members move up one slot.
    void RemoveMemberAt(uint32_t dwSlot);
    // Replaces the members by the first min(count, 192) of the list; the rest are free.
    void SetMembers(uint32_t dwCount, const uint32_t* pdwMembers);

    uint8_t GetFlag() const { return m_byFlag; }

    const uint8_t* KeyBytes() const { return reinterpret_cast<const uint8_t*>(m_achGroupName); }
    bool HasContent() const { return m_achGroupName[0] != '\0'; }
    bool IsEmpty() const;

private:
    uint32_t m_dwGroupIndex;
    char m_achGroupName[ADDR_MAX_NAME_LEN + 1];
    uint32_t m_dwOpaque;
    uint16_t m_wOpaque;
    uint8_t m_byOpaque;
    uint32_t m_adwEntryIndex[ADDR_MAX_GROUP_MEMBERS];
    uint8_t m_byFlag;
    uint32_t m_dwBlobLen;
    uint8_t m_abyBlob[ADDR_MAX_BLOB_LEN];
};

// The address of a dotted IPv4 text in network order, as the address book stores it;
// 0xFFFFFFFF (255.255.255.255) when the text is no address.
uint32_t AddrTextToIp(const char* pszIp);
