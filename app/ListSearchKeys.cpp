/*
 * Keeps a flat vector of prepared keys in step with a list and filters the list by it. A refresh
 * calls Resize, then Keep for each text in ascending key order; a search then walks each entry's
 * group of m_nTexts keys.
 */
#include "app/ListSearchKeys.h"

#include "win32/codepage.h"

void CListSearchKeys::Resize(size_t nEntries, size_t nTexts) {
    if (nTexts != m_nTexts) {
        // Other texts per entry: every key stands for another text.
        m_vecKeys.clear();
        m_nTexts = nTexts;
    }
    const size_t nKeys = nEntries * nTexts;
    // Erased rather than resized, because TKey has no default constructor.
    if (m_vecKeys.size() > nKeys) m_vecKeys.erase(m_vecKeys.begin() + nKeys, m_vecKeys.end());
    m_vecKeys.reserve(nKeys);
}

void CListSearchKeys::Keep(size_t nKey, std::string_view text) {
    if (nKey == m_vecKeys.size()) {
        m_vecKeys.emplace_back(text);
        return;
    }
    TKey& key = m_vecKeys[nKey];
    if (key.strText != text) key = TKey(text);
}

bool CListSearchKeys::Matches(size_t nEntry, const CPinyinName::CSearch& search) const {
    // With 3 texts per entry, entry 2 owns keys 6 to 8 and needs at least 9 keys.
    const size_t first = nEntry * m_nTexts;
    if (first + m_nTexts > m_vecKeys.size()) return false;
    for (size_t k = first; k < first + m_nTexts; ++k)
        if (m_vecKeys[k].name.Match(search)) return true;
    return false;
}

std::vector<size_t> CListSearchKeys::FindPrepared(std::wstring_view text) const {
    const CPinyinName::CSearch search(win32::WideToGbk(text));
    std::vector<size_t> found;
    const size_t nEntries = m_nTexts == 0 ? 0 : m_vecKeys.size() / m_nTexts;
    for (size_t i = 0; i < nEntries; ++i)
        if (Matches(i, search)) found.push_back(i);
    return found;
}
