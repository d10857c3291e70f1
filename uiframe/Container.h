// tmplContainer: the name-keyed map that AppFrame's managers carry. Keys compare exactly
// (ordinal, case-sensitive); the first value added for a key stays; values are not owned.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace AppFrame {

template <class V>
class tmplContainer {
public:
    // The value of a key, or a null value when the key is absent.
    V Find(std::wstring_view key) const {
        auto it = m_items.find(key);
        if (it == m_items.end()) return V{};
        return it->second;
    }
    bool Has(std::wstring_view key) const { return m_items.find(key) != m_items.end(); }
    // Inserts only when the key is absent; true when inserted.
    bool Add(std::wstring_view key, V value) {
        return m_items.emplace(std::wstring(key), std::move(value)).second;
    }
    void Erase(std::wstring_view key) {
        auto it = m_items.find(key);
        if (it != m_items.end()) m_items.erase(it);
    }
    void Clear() { m_items.clear(); }
    size_t Count() const { return m_items.size(); }
    const std::map<std::wstring, V, std::less<>>& Items() const { return m_items; }

private:
    std::map<std::wstring, V, std::less<>> m_items;
};

}  // namespace AppFrame
