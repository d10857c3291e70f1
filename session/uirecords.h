// Records that the terminal session keeps and the pages read: the conference record of a
// multipoint conference and the rows of the address-book lists. They live in memory only
// (the wire records they are made of come from the protocol catalogue) and are copied by
// value.
//
// Texts are GBK bytes in char arrays; a char[n] field holds at most n-1 characters and a
// terminator. Every look-up reads a field as at most its size, so a field that arrived
// without its terminator is never read past.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "protocol/qvxrecords.h"

// The conference the room takes part in, as the chair controller keeps it.
//
// Member 1 is the terminal's conference record. Its start time is held here in 64 bits
// (m_tStartTime below hides the 32-bit field of the wire form, which stays 0). Members 2
// to 6 are the chair controller's; their order, widths and defaults are fixed here.
struct TQemConfInfo : TWQConfInfo {
    TQemConfInfo();

    // Conference type 0, no rooms, members 4 and 6 back to their defaults, no conference,
    // speaker or dual source (0xFFFF), TWQConfInfo::Reset, the three aliases empty.
    // The discussion list (member 3) keeps its value.
    void Reset();

    // The copy is member-wise: every field, the alias texts as char[65], and the rooms.

    // The room with that endpoint id, null when there is none. The pointer is valid
    // until the room list changes.
    TDovInfo* FindDovByEpID(uint16_t wEpID);
    const TDovInfo* FindDovByEpID(uint16_t wEpID) const;
    // The endpoint id of the first room whose name equals szName, 0xFFFF when none does
    // (or szName is null).
    uint16_t FindEpIDByName(const char* szName) const;
    // The endpoint id of the room named by the chair alias; 0xFFFF when the alias is empty
    // or names no room.
    uint16_t GetChairEpID() const;

    // The own room among the rooms, told by what only it has: the E164 number the terminal
    // reports of itself (own.m_achE164) or one of its addresses (own.m_adwIP, and dwLoginIp,
    // the address the console reached the terminal at; network byte order, 0 for none). Never
    // by its name: rooms of one name may share a conference. Null when no room has it, or when
    // two rooms do (an identity two rooms share names neither).
    const TDovInfo* FindOwnRoom(const TWQDovInfo& own, uint32_t dwLoginIp) const;
    // Whether that room chairs: its record says so, or the chair alias names it alone (its E164
    // number, or a name that no other room carries).
    bool IsChairRoom(const TDovInfo& room) const;

    // Room names of the default chairman, the speaker and the dual source: the name of the
    // room whose endpoint id is m_wDefaultChairMan, m_wSpeaker or m_wDual; "" when no room
    // has it. Valid until the room list changes.
    const char* GetChairManName() const;
    const char* GetSpeakerName() const;
    const char* GetDualName() const;

    // 1. (rest of the conference record) The start time, seconds since 1970.
    int64_t m_tStartTime = 0;
    // 2. Conference type (EmCallType: 1 point-to-point, 2 multipoint).
    EmCallType m_emCallType = emCallType_Invalid;
    // 3. The discussion list: 27 endpoint ids (0xFFFF where free) and its two flags.
    TAuxMixList m_tAuxMixList;
    // 4. Discussion started, voice activation, the poll state {0xFFFF, 1}, the chair's
    //    conference id (0xFFFF) and begin time.
    uint32_t m_bDiscussStart = 0;
    uint32_t m_bDiscussVacOn = 0;
    TWqPollStat m_tPollStat;
    uint16_t m_wChairConfID = 0xFFFF;
    uint32_t m_dwChairBeginTime = 0;
    // 5. The speaker's and the dual source's names, and the chair's name.
    TWQAlias m_tSpeakerAlias;
    TWQAlias m_tDualAlias;
    TWQAlias m_tChairAlias;
    // 6. The endpoint that the room selected to view.
    uint16_t m_wSelViewEpID = 0xFFFF;
    // 7. The conference's rooms.
    std::vector<TDovInfo> m_vecDovList;
};

// One of the room's screens as the conference state controller keeps it: its index, the
// name the terminal reports, and what it shows. 76 bytes.
struct TScreenPosInfo {
    uint8_t m_byScreenIndx;
    char m_achScreenName[65];
    EmWQPosStatus m_emPosStatus;
    EMPosPic m_emPosPic;
};
static_assert(sizeof(TScreenPosInfo) == 76);
static_assert(offsetof(TScreenPosInfo, m_emPosStatus) == 68);
static_assert(std::is_trivially_copyable_v<TScreenPosInfo>);

// The video-mix layout saved on the terminal: conference, style, speaker and dual channel
// and the 25 channels' rooms by name. A new one names no conference and no channel.
struct TMxrCfgList {
    static constexpr size_t kChnlNum = 25;

    uint16_t m_wConfID = 0xFFFF;
    EMMxrStyle m_emStyle = static_cast<EMMxrStyle>(0);
    uint16_t m_wSpeakerIndx = 0xFFFF;
    uint16_t m_wDualIndx = 0xFFFF;
    TWQMxrCfgChnl m_atChnl[kChnlNum]{};
};
static_assert(std::is_trivially_copyable_v<TMxrCfgList>);

// Records that open with a name of 65 characters followed by a second text of 65 characters
// (a conference's or a room's E164, an entry's address, a registration's E164). HasSecondText
// takes only these: each is declared below with its two fields, and the declaration checks the
// layout, so the test cannot read past the name of a record of another shape.
template <class T>
struct TNameThenSecondText;

#define ZEL_NAME_THEN_SECOND_TEXT(theRecord, nameField, secondField)            \
    template <>                                                                 \
    struct TNameThenSecondText<theRecord> {                                     \
        static_assert(offsetof(theRecord, nameField) == 0);                     \
        static_assert(sizeof(theRecord::nameField) == 65);                      \
        static_assert(offsetof(theRecord, secondField) == 65);                  \
        static_assert(sizeof(theRecord::secondField) == 65);                    \
        static const char* Second(const theRecord& t) { return t.secondField; } \
    };

ZEL_NAME_THEN_SECOND_TEXT(TQalConfBase, m_achConfName, m_achConfE164)
ZEL_NAME_THEN_SECOND_TEXT(TWQConfTemplate, m_achConfName, m_achConfE164)
ZEL_NAME_THEN_SECOND_TEXT(TWQConfInfo, m_achConfName, m_achConfE164)
ZEL_NAME_THEN_SECOND_TEXT(TWQDovInfo, m_achRoomName, m_achE164)
ZEL_NAME_THEN_SECOND_TEXT(TWQRegistReq, m_atH323Alias, m_atE164)
ZEL_NAME_THEN_SECOND_TEXT(TAddrEntry, m_achEntryName, m_achIpaddr)
#undef ZEL_NAME_THEN_SECOND_TEXT

template <class T>
concept NameThenSecondTextRecord = requires(const T& t) {
    TNameThenSecondText<T>::Second(t);
};

// True when the second text of the record is not empty.
template <NameThenSecondTextRecord T>
bool HasSecondText(const T& t) {
    return TNameThenSecondText<T>::Second(t)[0] != '\0';
}

// m_bOnline of the first room named szName; false when none is (or szName is null).
bool IsRoomOnline(const std::vector<TDovInfo>& vecDov, const char* szName);

// One address-book entry as the lists show it. 184 bytes: the configuration controller
// delivers its registered rooms in this form.
struct TAddrEntryInfo {
    // A new entry reads as cleared.
    TAddrEntryInfo() { Clear(); }
    // Indices -1, texts empty, type and flags 0.
    void Clear();

    int32_t m_nEntryIdx;  // -1: none
    int32_t m_nGroupIdx;  // -1: none (top level)
    char m_achName[33];
    char m_achE164[33];     // at most 16 characters used
    char m_achIp[33];       // dotted text; empty for 0.0.0.0 and 255.255.255.255
    char m_achAccount[65];  // empty in local entries; as received in global ones
    uint8_t m_byTerType;    // 0 telepresence room, 1 monitoring, 2 ordinary terminal
    // The account kind a server invitation names the entry by (1 server account, 5 E164, 7
    // IP); 0 lets the texts decide. Empty in entries of the terminal's books.
    uint8_t m_byAccountType;
    uint32_t m_bOnline;  // 0 or 1
    // EmWQEndpointType of a registered room; a local entry copies it from the matching
    // global entry while it is online (0 otherwise).
    uint32_t m_dwEndpointType;
};
static_assert(sizeof(TAddrEntryInfo) == 184);
static_assert(std::is_trivially_copyable_v<TAddrEntryInfo>);

// Equal when name, entry index, group index and terminal type are equal.
bool operator==(const TAddrEntryInfo& tA, const TAddrEntryInfo& tB);

// One address-book group.
struct TAddrGroupInfo {
    static constexpr size_t kMaxMembers = 192;

    TAddrGroupInfo() { Clear(); }
    // Indices -1, name empty, no members (all member indices 0), no sub-groups.
    void Clear();

    int32_t m_nGroupIdx;   // -1: none
    int32_t m_nParentIdx;  // -1: none (top level)
    char m_achName[33];
    uint32_t m_dwMemberNum;
    uint32_t m_adwMemberIdx[kMaxMembers];
    uint32_t m_dwSubGroupNum;
};
static_assert(sizeof(TAddrGroupInfo) == 820);
static_assert(std::is_trivially_copyable_v<TAddrGroupInfo>);

// Equal when name and group index are equal.
bool operator==(const TAddrGroupInfo& tA, const TAddrGroupInfo& tB);

// One row of an address-book list: an entry row or a group row.
struct TAddrItem {
    static constexpr uint32_t kEntryItem = 0;
    static constexpr uint32_t kGroupItem = 1;

    TAddrItem() { Clear(); }
    // Kind 0, entry and group cleared, key empty.
    void Clear();
    // True when the row's own index is -1: the group index of a group row, the entry
    // index of an entry row.
    bool IsEmpty() const;
    bool IsGroup() const { return m_dwItemType == kGroupItem; }

    uint32_t m_dwItemType;
    TAddrEntryInfo m_tEntryInfo;
    TAddrGroupInfo m_tGroupInfo;
    // The sort and letter-index key: the pinyin initials of the entry's name (else its
    // E164, else its IP text), or two blanks and the initials of the group's name, so
    // that groups sort before entries.
    std::wstring m_strIndexKey;
};

// Same kind and, for entry rows, equal name, E164 and IP texts; for group rows, equal
// group names. Texts are compared byte for byte.
bool operator==(const TAddrItem& tA, const TAddrItem& tB);
