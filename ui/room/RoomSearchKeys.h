// The search keys of a page's list of rooms, prepared at the first keystroke after the list
// changed, so that every further keystroke only compares bytes (CPinyinName) where IsMatch
// would cut, lower-case and look up each name again. A row is found by any of its texts.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "app/HZPYSearch.h"

class CRoomSearchKeys {
public:
    // The list's rows changed: the next search prepares the keys again.
    void Forget() {
        m_vecKeys.clear();
        m_bPrepared = false;
    }
    // Prepares the keys of the rows unless they are prepared already; texts(row) gives the
    // texts a row is searched by (always the same number for every row).
    template <class TRow, class TTexts>
    void PrepareFor(const std::vector<TRow>& rows, TTexts texts) {
        if (m_bPrepared) return;
        m_vecKeys.clear();
        m_nTexts = 0;
        for (const TRow& row : rows) {
            const auto rowTexts = texts(row);
            m_nTexts = rowTexts.size();
            for (std::string_view text : rowTexts) m_vecKeys.emplace_back(text);
        }
        m_bPrepared = true;
    }
    // Whether row nRow of the list prepared matches the search text.
    bool Matches(size_t nRow, const CPinyinName::CSearch& search) const {
        for (size_t k = 0; k < m_nTexts; ++k)
            if (m_vecKeys[nRow * m_nTexts + k].Match(search)) return true;
        return false;
    }

private:
    std::vector<CPinyinName> m_vecKeys;  // m_nTexts per row, in the rows' order
    size_t m_nTexts = 0;
    bool m_bPrepared = false;
};
