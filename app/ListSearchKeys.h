// The search keys of a list: every entry is found by a few texts (its name, number, address),
// each prepared once as a CPinyinName so that a keystroke only compares bytes where IsMatch would
// cut, lower-case and look up each name again.
//
// A key remembers the text it was made from, and every search compares that text with the
// entry's text of the moment and makes the key again where they differ. The keys therefore always
// describe the entries as they are: a list renamed, sorted again, grown, shortened or replaced by
// another needs no notice to its keys, and a key can never answer for a text the entry no longer
// has. Only the texts that changed are prepared again.
#pragma once

#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "app/HZPYSearch.h"

class CListSearchKeys {
public:
    // Brings the keys up to the entries: texts(entry) gives the texts (GBK) an entry is found
    // by, as a range of string views of the same length for every entry. An empty text matches
    // no search text.
    template <class TEntry, class TTexts>
    void PrepareFor(const std::vector<TEntry>& entries, TTexts texts) {
        const size_t nTexts = entries.empty() ? m_nTexts : std::size(texts(entries.front()));
        Resize(entries.size(), nTexts);
        size_t nKey = 0;
        for (const TEntry& entry : entries)
            for (std::string_view text : texts(entry)) Keep(nKey++, text);
    }

    // Whether entry nEntry of the entries last prepared matches the search text; false past
    // their end.
    bool Matches(size_t nEntry, const CPinyinName::CSearch& search) const;

    // The positions of the entries whose texts match the search text (UI text, taken in GBK as
    // the filter compares it), in the entries' order.
    template <class TEntry, class TTexts>
    std::vector<size_t> Find(std::wstring_view text, const std::vector<TEntry>& entries,
                             TTexts texts) {
        PrepareFor(entries, texts);
        return FindPrepared(text);
    }

private:
    struct TKey {
        explicit TKey(std::string_view text) : strText(text), name(text) {}
        std::string strText;  // the text the key was made from
        CPinyinName name;
    };

    void Resize(size_t nEntries, size_t nTexts);
    // Key nKey stands for the text from now on: made again unless it was made from that text.
    void Keep(size_t nKey, std::string_view text);
    std::vector<size_t> FindPrepared(std::wstring_view text) const;

    std::vector<TKey> m_vecKeys;  // m_nTexts per entry, in the entries' order
    size_t m_nTexts = 0;
};
