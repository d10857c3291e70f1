// Lists sorted by the pinyin initials of their names, and the letter index that jumps
// through them. Each row's key (GetPinyinInitials of its GBK name: ASCII upper-cased, each
// Chinese character replaced by its initial) is computed once, when the list is sorted;
// the page keeps the keys beside its rows, in list order, for the letter index.
#pragma once

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/HZPYSearch.h"

// Sorts the rows stably in ascending order of their keys (wide texts compared character by
// character) and returns the keys in the rows' new order. fnName gives a row's name as GBK
// bytes (std::string_view).
template <class T, class FnName>
std::vector<std::wstring> SortByPinyinInitials(std::vector<T>& vecRows, FnName&& fnName) {
    std::vector<std::wstring> vecKeys;
    vecKeys.reserve(vecRows.size());
    for (const T& row : vecRows) vecKeys.push_back(GetPinyinInitials(fnName(row)));
    std::vector<size_t> vecOrder(vecRows.size());
    std::iota(vecOrder.begin(), vecOrder.end(), size_t{0});
    std::stable_sort(vecOrder.begin(), vecOrder.end(),
                     [&](size_t a, size_t b) { return vecKeys[a] < vecKeys[b]; });
    std::vector<T> vecSorted;
    std::vector<std::wstring> vecSortedKeys;
    vecSorted.reserve(vecRows.size());
    vecSortedKeys.reserve(vecRows.size());
    for (size_t i : vecOrder) {
        vecSorted.push_back(std::move(vecRows[i]));
        vecSortedKeys.push_back(std::move(vecKeys[i]));
    }
    vecRows = std::move(vecSorted);
    return vecSortedKeys;
}

// The letter of a position of the letter-index strip: 'A' for 1 ... 'Z' for 26.
inline std::wstring LetterOfIndexPosition(int nPosition) {
    return std::wstring(1, static_cast<wchar_t>(0x40 + nPosition));
}

// The row a letter of the index jumps to, over the keys in list order: a binary search
// that stops at a probed row whose key equals the letter; otherwise the first row whose key
// is not smaller than the letter, and the row count when every key is smaller. A list of
// one row always gives row 0, and so does an empty list.
size_t FindLetterRow(std::span<const std::wstring> vecKeys, std::wstring_view strLetter);

// The letter index's target for a position of the strip: 0 for position 0 (the top), else
// FindLetterRow with the position's letter.
size_t FindLetterIndexRow(std::span<const std::wstring> vecKeys, int nPosition);
