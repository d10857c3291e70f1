// The key of an entry that a row or a button keeps for a later act (a tick, a join, a call): the
// texts that tell the entry apart from the others of its list, joined. The act looks the entry
// up by its key among the page's entries of now, so that a list made again in between (an entry
// that came in above, a search, a record replaced) never makes it act on another entry, and an
// entry no longer there is acted on by nobody. A row index or a pointer into the page's vector
// would name whatever stands there now.
//
// The key is held as a control's user data (UTF-16): each byte of the texts becomes one unit, so
// that any text (GBK, an id) is kept as it is, and a separator that no text holds joins them.
#pragma once

#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>

inline std::wstring EntryKey(std::initializer_list<std::string_view> texts) {
    std::wstring key;
    bool bFirst = true;
    for (std::string_view text : texts) {
        if (!bFirst) key += L'\x1f';
        bFirst = false;
        for (char c : text) key += static_cast<wchar_t>(static_cast<unsigned char>(c));
    }
    return key;
}

// The entry of entries whose keyOf(entry) is the key; null when none (or the key is empty).
template <class Entries, class KeyOf>
auto* FindEntryByKey(Entries& entries, std::wstring_view key, KeyOf keyOf) {
    decltype(&*std::begin(entries)) found = nullptr;
    if (key.empty()) return found;
    for (auto& entry : entries)
        if (keyOf(entry) == key) return &entry;
    return found;
}
