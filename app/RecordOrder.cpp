#include "app/RecordOrder.h"

namespace {

std::wstring DovKey(const TDovInfo& tDov) {
    std::wstring strKey = GetPinyinInitials(QvxFieldText(tDov.m_achRoomName));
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

bool CompareUserByPinyin(const CUserFullInfo& tA, const CUserFullInfo& tB) {
    return PinyinLess(QvxFieldText(tA.achName), QvxFieldText(tB.achName));
}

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
