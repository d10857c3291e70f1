/*
 * Turns a position of the letter strip into a list row by binary search over ascending keys.
 */
#include "app/PinyinList.h"

size_t FindLetterRow(std::span<const std::wstring> vecKeys, std::wstring_view strLetter) {
    size_t lo = 0;
    size_t hi = vecKeys.size();
    size_t mid = 0;
    while (lo < hi) {
        const size_t next = (lo + hi) / 2;
        // Stops only a one-row list, where the first probe equals the initial mid of 0.
        if (next == mid) break;
        mid = next;
        const int nCmp = strLetter.compare(vecKeys[mid]);
        if (nCmp == 0) break;
        if (nCmp < 0) {
            hi = mid;
        } else {
            lo = mid + 1;
        }
    }
    if (lo == hi) {
        if (mid < hi) {
            hi = mid;
        } else {
            lo = mid;
        }
    }
    if (lo <= hi) return mid;
    // With keys A, C, E the letter F ends at lo 3, hi 2 and gives 3.
    return strLetter.compare(vecKeys[mid]) > 0 ? lo : hi;
}

size_t FindLetterIndexRow(std::span<const std::wstring> vecKeys, int nPosition) {
    if (nPosition <= 0) return 0;
    return FindLetterRow(vecKeys, LetterOfIndexPosition(nPosition));
}
