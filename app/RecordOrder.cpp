/*
 * Gives the orderings for room, user and address records. Most compare pinyin initials computed
 * from the name at each call; address items bring a ready key instead.
 */
#include "app/RecordOrder.h"

#include <algorithm>
#include <utility>

namespace {

std::wstring DovKey(const TDovInfo& tDov) {
    std::wstring strKey = GetPinyinInitials(QvxFieldText(tDov.m_achRoomName));
    // '}' (0x7D) lies above 'Z' (0x5A), so these two endpoint types follow the rooms whose keys
    // start with a letter: "}AB" comes after "ZZ".
    if (tDov.m_emEpType == emWQEndpointTypeQAL || tDov.m_emEpType == emWQEndpointH323MCU)
        strKey.insert(0, 1, L'}');
    return strKey;
}

}  // namespace

bool PinyinLess(std::string_view strA, std::string_view strB) {
    return GetPinyinInitials(strA) < GetPinyinInitials(strB);
}

bool CompareDovByPinyin(const TDovInfo& tA, const TDovInfo& tB) {
    if (tA.m_wEpID == tB.m_wEpID) return false;
    return DovKey(tA) < DovKey(tB);
}

// Builds each key once instead of at every comparison, sorts the light keyed entries, then moves
// the records into place by their old index.
void SortDovsByPinyin(std::vector<TDovInfo>& vecDov) {
    struct TKeyed {
        std::wstring strKey;
        decltype(TDovInfo::m_wEpID) wEpID;
        size_t nAt;
    };
    std::vector<TKeyed> vecKeyed;
    vecKeyed.reserve(vecDov.size());
    for (size_t i = 0; i < vecDov.size(); ++i)
        vecKeyed.push_back({DovKey(vecDov[i]), vecDov[i].m_wEpID, i});
    // The same answers as CompareDovByPinyin, so the same order.
    std::stable_sort(vecKeyed.begin(), vecKeyed.end(), [](const TKeyed& tA, const TKeyed& tB) {
        if (tA.wEpID == tB.wEpID) return false;
        return tA.strKey < tB.strKey;
    });
    std::vector<TDovInfo> vecSorted;
    vecSorted.reserve(vecDov.size());
    // Each nAt occurs once, so no record is moved from twice.
    for (const TKeyed& t : vecKeyed) vecSorted.push_back(std::move(vecDov[t.nAt]));
    // Back into the same storage, as a sort in place leaves it.
    std::move(vecSorted.begin(), vecSorted.end(), vecDov.begin());
}

bool CompareUserByPinyin(const CUserFullInfo& tA, const CUserFullInfo& tB) {
    return PinyinLess(QvxFieldText(tA.achName), QvxFieldText(tB.achName));
}

// Equal items of one type compare as equivalent even if their index keys differ. Items of
// different types go straight to the keys, so groups and entries mix in one order.
bool CompareAddrItem(const TAddrItem& tA, const TAddrItem& tB) {
    if (tA.m_dwItemType == tB.m_dwItemType) {
        const bool bEqual =
            tA.IsGroup() ? tA.m_tGroupInfo == tB.m_tGroupInfo : tA.m_tEntryInfo == tB.m_tEntryInfo;
        if (bEqual) return false;
    }
    return tA.m_strIndexKey < tB.m_strIndexKey;
}

bool CompareZvAddrByPinyin(const TZvAddr& tA, const TZvAddr& tB) {
    return PinyinLess(QvxFieldText(tA.achAlias), QvxFieldText(tB.achAlias));
}
