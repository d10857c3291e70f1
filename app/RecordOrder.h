// Orders and equalities of the records that the pages list.
//
// The sort predicates are strict "less than" orders for std::sort and friends: most
// compare the pinyin initials (GetPinyinInitials) of one GBK name field of two records,
// in code-point order of the wide keys, so that Chinese and Latin names interleave by
// their first letters. Where a predicate names records that are "equal", it answers false
// for them whatever their keys.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/HZPYSearch.h"
#include "protocol/qvxrecords.h"
#include "protocol/qvxrecordutil.h"
#include "session/uirecords.h"
#include "session/userfullinfo.h"

// True when the initials of strA sort before those of strB.
bool PinyinLess(std::string_view strA, std::string_view strB);

// Rooms by name. Conference servers (endpoint type 2) and multipoint control units
// (type 5) are keyed "}" and their initials, so they sort after every other room. Two
// rooms with the same endpoint id are equal.
bool CompareDovByPinyin(const TDovInfo& tA, const TDovInfo& tB);

// Stable-sorts rooms in the order of CompareDovByPinyin, with each room's key worked out once
// rather than at every comparison.
void SortDovsByPinyin(std::vector<TDovInfo>& vecDov);

// Users by user name.
bool CompareUserByPinyin(const CUserFullInfo& tA, const CUserFullInfo& tB);

// Address-book rows. Two rows of the same kind whose entry parts (entry rows) or group
// parts (group rows) are equal are equal; other rows compare by their index keys, which
// already hold the initials (and put groups first).
bool CompareAddrItem(const TAddrItem& tA, const TAddrItem& tB);

// Room addresses by alias.
bool CompareZvAddrByPinyin(const TZvAddr& tA, const TZvAddr& tB);

// Server conference endpoints by alias (achAlias); two endpoints that the record's own
// operator== finds equal are equal.
template <class TMt>
bool CompareMtByPinyin(const TMt& tA, const TMt& tB) {
    if (tA == tB) return false;
    return PinyinLess(QvxFieldText(tA.achAlias), QvxFieldText(tB.achAlias));
}

// Records by the pinyin initials of one name field, for the lists whose records have no
// special rule (templates, select-to-watch entries):
//     std::sort(v.begin(), v.end(), CPinyinOrder<&TTemplate::achName>());
template <auto pField>
struct CPinyinOrder {
    template <class T>
    bool operator()(const T& tA, const T& tB) const {
        return PinyinLess(QvxFieldText(tA.*pField), QvxFieldText(tB.*pField));
    }
};

// Records by plain byte order of one text field (the join-meeting list); equal texts are
// equal.
template <auto pField>
struct CTextOrder {
    template <class T>
    bool operator()(const T& tA, const T& tB) const {
        return QvxFieldText(tA.*pField) < QvxFieldText(tB.*pField);
    }
};

// Two server-directory terminals are the same when their two identity texts and their
// name are equal (achQuib, achDomainQuib, achName).
template <class TTerminal>
bool IsSameUrlTerminal(const TTerminal& tA, const TTerminal& tB) {
    return QvxSameText(tA.achQuib, tB.achQuib) && QvxSameText(tA.achDomainQuib, tB.achDomainQuib) &&
           QvxSameText(tA.achName, tB.achName);
}
