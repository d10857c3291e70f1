/*
 * Keeps the conference record and the address-book rows in a defined state and answers questions
 * about them. Room questions are linear scans of m_vecDovList. A look-up by id or name takes the
 * first match, while the own-room and chair tests also check that a match is unambiguous. The name
 * getters go from a stored endpoint id through RoomNameOf to FindDovByEpID, and they return
 * pointers into the list itself. Clearing a row gives its indices -1, which the emptiness test
 * relies on.
 */
#include "session/uirecords.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "protocol/qvxrecordutil.h"

namespace {

constexpr uint16_t kNoId = 0xFFFF;

const char* RoomNameOf(const TQemConfInfo& tConf, uint16_t wEpID) {
    const TDovInfo* ptDov = tConf.FindDovByEpID(wEpID);
    if (ptDov == nullptr) return "";
    // A name that fills its whole field has no terminator: give the empty text rather
    // than let the caller read past the field.
    if (QvxFieldText(ptDov->m_achRoomName).size() == sizeof(ptDov->m_achRoomName)) return "";
    return ptDov->m_achRoomName;
}

// An empty strName matches a room whose name is empty, so a caller for whom empty means "not set"
// must test for that first, as GetChairEpID does.
uint16_t FindEpIDByText(const std::vector<TDovInfo>& vecDov, std::string_view strName) {
    for (const TDovInfo& tDov : vecDov) {
        if (QvxFieldText(tDov.m_achRoomName) == strName) return tDov.m_wEpID;
    }
    return kNoId;
}

}  // namespace

// ---- TQemConfInfo ----

TQemConfInfo::TQemConfInfo() : TWQConfInfo{} {
    SetDefaultMedia();
    // Reset leaves the discussion list alone, so its free marks and flags have to be set here.
    for (uint16_t& wId : m_tAuxMixList.m_awList) wId = kNoId;
    m_tAuxMixList.m_bAudMixOn = 0;
    m_tAuxMixList.m_bVacOn = 0;
    m_tPollStat.m_wConfID = kNoId;
    m_tPollStat.m_emStat = EmPollStat_Stop;
    QvxZeroRecord(m_tSpeakerAlias);
    QvxZeroRecord(m_tDualAlias);
    QvxZeroRecord(m_tChairAlias);
    Reset();
}

void TQemConfInfo::Reset() {
    m_emCallType = emCallType_Invalid;
    m_vecDovList.clear();
    m_bDiscussStart = 0;
    m_bDiscussVacOn = 0;
    m_tPollStat.m_wConfID = kNoId;
    m_tPollStat.m_emStat = EmPollStat_Stop;
    m_wChairConfID = kNoId;
    m_dwChairBeginTime = 0;
    m_wSelViewEpID = kNoId;
    m_wConfID = kNoId;
    m_wSpeaker = kNoId;
    m_wDual = kNoId;
    // The qualifier is needed: this Reset hides the base one, and a plain call would recurse
    // without end.
    TWQConfInfo::Reset();
    // The base reset cannot reach this 64-bit field, which hides the base's own start time.
    m_tStartTime = 0;
    QvxZeroRecord(m_tSpeakerAlias);
    QvxZeroRecord(m_tDualAlias);
    QvxZeroRecord(m_tChairAlias);
}

TDovInfo* TQemConfInfo::FindDovByEpID(uint16_t wEpID) {
    auto it = std::find_if(m_vecDovList.begin(), m_vecDovList.end(),
                           [wEpID](const TDovInfo& tDov) { return tDov.m_wEpID == wEpID; });
    return it == m_vecDovList.end() ? nullptr : &*it;
}

const TDovInfo* TQemConfInfo::FindDovByEpID(uint16_t wEpID) const {
    // The cast is sound only while the non-const overload changes nothing.
    return const_cast<TQemConfInfo*>(this)->FindDovByEpID(wEpID);
}

uint16_t TQemConfInfo::FindEpIDByName(const char* szName) const {
    // Null is caught before the conversion to string_view, which would read through the pointer.
    return szName == nullptr ? kNoId : FindEpIDByText(m_vecDovList, szName);
}

uint16_t TQemConfInfo::GetChairEpID() const {
    const std::string_view strChair = QvxFieldText(m_tChairAlias.m_abyAlias);
    return strChair.empty() ? kNoId : FindEpIDByText(m_vecDovList, strChair);
}

const TDovInfo* TQemConfInfo::FindOwnRoom(const TWQDovInfo& own, uint32_t dwLoginIp) const {
    const std::string_view strE164 = QvxFieldText(own.m_achE164);
    const auto isOwnAddress = [&own, dwLoginIp](uint32_t dwIp) {
        // 0 means no address. Without this test, a room with no address would match an unused slot
        // of m_adwIP or a dwLoginIp of 0.
        if (dwIp == 0) return false;
        return dwIp == dwLoginIp || std::find(std::begin(own.m_adwIP), std::end(own.m_adwIP),
                                              dwIp) != std::end(own.m_adwIP);
    };
    const TDovInfo* ptFound = nullptr;
    for (const TDovInfo& tDov : m_vecDovList) {
        const std::string_view strRoomE164 = QvxFieldText(tDov.m_achRoomE164);
        const bool bOwn =
            (!strE164.empty() && strRoomE164 == strE164) || isOwnAddress(tDov.m_dwRoomIp);
        if (!bOwn) continue;
        // Matches on two different ids end the search: if room 3 has the number and room 7 the
        // address, the result is null. Repeated records of one id are no conflict, and the last of
        // them is returned.
        if (ptFound != nullptr && ptFound->m_wEpID != tDov.m_wEpID) return nullptr;
        ptFound = &tDov;
    }
    return ptFound;
}

bool TQemConfInfo::IsChairRoom(const TDovInfo& room) const {
    if (room.m_bIsChair != 0) return true;
    const std::string_view strChair = QvxFieldText(m_tChairAlias.m_abyAlias);
    if (strChair.empty()) return false;
    const std::string_view strE164 = QvxFieldText(room.m_achRoomE164);
    if (!strE164.empty() && strChair == strE164) return true;
    // The alias may hold a number or a name. A number match has already settled it above, but a
    // name must also be unique: with two rooms named "Hall" and the alias "Hall", the count is 2
    // and neither chairs by name. GetChairEpID has no such test and gives the first.
    if (QvxFieldText(room.m_achRoomName) != strChair) return false;
    // A name is the room's alone when no other room carries it.
    return std::count_if(m_vecDovList.begin(), m_vecDovList.end(), [strChair](const TDovInfo& t) {
               return QvxFieldText(t.m_achRoomName) == strChair;
           }) == 1;
}

const char* TQemConfInfo::GetChairManName() const {
    return RoomNameOf(*this, m_wDefaultChairMan);
}

const char* TQemConfInfo::GetSpeakerName() const {
    return RoomNameOf(*this, m_wSpeaker);
}

const char* TQemConfInfo::GetDualName() const {
    return RoomNameOf(*this, m_wDual);
}

bool IsRoomOnline(const std::vector<TDovInfo>& vecDov, const char* szName) {
    for (const TDovInfo& tDov : vecDov) {
        // The first room of that name decides, even when it is offline and a later one of the same
        // name is online.
        if (QvxTextIs(tDov.m_achRoomName, szName)) return tDov.m_bOnline != 0;
    }
    return false;
}

// ---- address-book rows ----

void TAddrEntryInfo::Clear() {
    // Zeroing comes first because it also sets the indices to 0, which would read as a real entry
    // and group.
    QvxZeroRecord(*this);
    m_nEntryIdx = -1;
    m_nGroupIdx = -1;
}

// Online state, number and address are not compared, so equality cannot show that one of these
// changed.
bool operator==(const TAddrEntryInfo& tA, const TAddrEntryInfo& tB) {
    return tA.m_nEntryIdx == tB.m_nEntryIdx && tA.m_nGroupIdx == tB.m_nGroupIdx &&
           tA.m_byTerType == tB.m_byTerType && QvxSameText(tA.m_achName, tB.m_achName);
}

void TAddrGroupInfo::Clear() {
    QvxZeroRecord(*this);
    m_nGroupIdx = -1;
    m_nParentIdx = -1;
}

bool operator==(const TAddrGroupInfo& tA, const TAddrGroupInfo& tB) {
    return tA.m_nGroupIdx == tB.m_nGroupIdx && QvxSameText(tA.m_achName, tB.m_achName);
}

// Cleared part by part, since the row owns a wstring and must not be zeroed as raw bytes.
void TAddrItem::Clear() {
    m_dwItemType = kEntryItem;
    m_tEntryInfo.Clear();
    m_tGroupInfo.Clear();
    m_strIndexKey.clear();
}

bool TAddrItem::IsEmpty() const {
    return (IsGroup() ? m_tGroupInfo.m_nGroupIdx : m_tEntryInfo.m_nEntryIdx) == -1;
}

// Indices are ignored here, unlike in the entry and group comparisons: entries 4 and 9 with the
// same name, number and address are equal as rows but not as entries.
bool operator==(const TAddrItem& tA, const TAddrItem& tB) {
    if (tA.m_dwItemType != tB.m_dwItemType) return false;
    if (!tA.IsGroup()) {
        return QvxSameText(tA.m_tEntryInfo.m_achName, tB.m_tEntryInfo.m_achName) &&
               QvxSameText(tA.m_tEntryInfo.m_achE164, tB.m_tEntryInfo.m_achE164) &&
               QvxSameText(tA.m_tEntryInfo.m_achIp, tB.m_tEntryInfo.m_achIp);
    }
    return QvxSameText(tA.m_tGroupInfo.m_achName, tB.m_tGroupInfo.m_achName);
}
