// The one rule of every ticked list: a button under a list acts only on the ticks the operator
// can see, and the count beside it counts those ticks. A tick that a search, a filter, a group
// or a level hides stays ticked and shows again with its row, but no button acts on it while
// it is out of view: the buttons are enabled by the ticks in view, and a press that still
// arrives takes the ticks in view at that moment again.
//
// The ticked lists keep their ticks in the model of app/TickedList.h, which asks this header
// which of its ticks are in view.
// A page keeps its ticks in selection order and its shown rows in row order; the answer is in
// selection order, so that a button acts on the ticks in the order they were made.
#pragma once

#include <cstddef>
#include <functional>
#include <iterator>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ticks {

// The ticks that a shown row stands for, each as (its position in ticks, the row's position in
// shown), in ascending tick position. key(row) gives a hashable key that equal rows share (an
// id, an index); same(tick, row) decides within a key (an index reused by another entry).
template <class Tick, class Row, class Key, class Same>
std::vector<std::pair<size_t, size_t>> ShownPairs(const std::vector<Tick>& vecTicks,
                                                  const std::vector<Row>& vecShown, Key key,
                                                  Same same) {
    std::vector<std::pair<size_t, size_t>> shown;
    if (vecTicks.empty() || vecShown.empty()) return shown;
    // The shown rows by key, so that a long list is walked once.
    using TKey = std::decay_t<decltype(key(vecShown.front()))>;
    std::unordered_multimap<TKey, size_t> rows;
    rows.reserve(vecShown.size());
    for (size_t i = 0; i < vecShown.size(); ++i) rows.emplace(key(vecShown[i]), i);
    for (size_t i = 0; i < vecTicks.size(); ++i) {
        auto [first, last] = rows.equal_range(key(vecTicks[i]));
        for (auto it = first; it != last; ++it)
            if (same(vecTicks[i], vecShown[it->second])) {
                shown.emplace_back(i, it->second);
                break;
            }
    }
    return shown;
}

// The positions in ticks (ascending) of the ticks that a shown row stands for.
template <class Tick, class Row, class Key, class Same>
std::vector<size_t> Shown(const std::vector<Tick>& vecTicks, const std::vector<Row>& vecShown,
                          Key key, Same same) {
    std::vector<size_t> shown;
    for (const auto& [tick, row] : ShownPairs(vecTicks, vecShown, key, same)) {
        (void)row;
        shown.push_back(tick);
    }
    return shown;
}

// The same with the rows' own equality.
template <class Row, class Key>
std::vector<size_t> Shown(const std::vector<Row>& vecTicks, const std::vector<Row>& vecShown,
                          Key key) {
    return Shown(vecTicks, vecShown, key, std::equal_to<>{});
}

// The ticks at those positions, in selection order: what a button acts on.
template <class Tick>
std::vector<Tick> Take(const std::vector<Tick>& vecTicks, const std::vector<size_t>& vecAt) {
    std::vector<Tick> taken;
    taken.reserve(vecAt.size());
    for (size_t i : vecAt)
        if (i < vecTicks.size()) taken.push_back(vecTicks[i]);
    return taken;
}

// Drops the ticks at those positions (ascending, as Shown gives them): a button that used up
// the ticks in view leaves the hidden ones as they are.
template <class Tick>
void Drop(std::vector<Tick>& vecTicks, const std::vector<size_t>& vecAt) {
    size_t kept = 0;
    size_t next = 0;
    for (size_t i = 0; i < vecTicks.size(); ++i) {
        if (next < vecAt.size() && vecAt[next] == i) {
            ++next;
            continue;
        }
        if (kept != i) vecTicks[kept] = std::move(vecTicks[i]);
        ++kept;
    }
    vecTicks.erase(vecTicks.begin() + static_cast<std::ptrdiff_t>(kept), vecTicks.end());
}

}  // namespace ticks
