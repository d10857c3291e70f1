// The model of a ticked list: the entries a list can show (its source), the rows it shows now
// (its view: a search, a filter, a group), and the operator's ticks, in the order they were made.
//
// Its rules are the console's rules for every ticked list:
// - A tick is dropped only by the operator (a tap, select-all, a clear, a button that used it) or
//   when its entry is gone from the source. A search typed or cleared, a filter, a group view and
//   the way back, and a notice that still lists the entry all keep it; a hidden tick shows again
//   with its row.
// - An entry is known by its key together with same(): a key the source reuses for another entry
//   (an address-book index given to a new entry) is another entry, and the old tick goes.
// - Select-all acts on the rows in view; counts and captions count the ticks in view; a button
//   with no tick in view is grey, and a press takes the ticks in view (in selection order).
//
// A page gives the source at each notice (SetSource), then narrows the view again (ShowWhere or
// ShowRows: SetSource shows every entry), binds its rows from Row(i), and asks the model for
// the ticks its buttons take.
#pragma once

#include <cstddef>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/ShownTicks.h"

namespace ticks {

template <class TEntry, class TKey>
class CTickedList {
public:
    using FKey = std::function<TKey(const TEntry&)>;
    using FSame = std::function<bool(const TEntry&, const TEntry&)>;

    // key(entry) is the entry's identity in the source (an id, an index); same(a, b) tells two
    // entries of one key apart (a reused index), true where the key alone says it.
    explicit CTickedList(FKey key, FSame same = {})
        : m_key(std::move(key)), m_same(std::move(same)) {
        if (!m_same) m_same = [](const TEntry&, const TEntry&) { return true; };
    }

    // Which entries get a tick box at all (every entry unless told): an entry without one is never
    // ticked, and select-all and its caption pass over it.
    void SetTickable(std::function<bool(const TEntry&)> tickable) {
        m_tickable = std::move(tickable);
        std::erase_if(m_ticks, [&](const TEntry& t) { return !Tickable(t); });
    }
    bool Tickable(const TEntry& entry) const { return !m_tickable || m_tickable(entry); }

    // ---- the source ---------------------------------------------------------------------------

    // A notice: the list's entries now. Each tick whose entry is still listed keeps its place in
    // the selection and holds the entry as listed now; a tick whose entry is gone is dropped.
    // The view shows every entry. True when a tick was dropped.
    bool SetSource(std::vector<TEntry> entries) {
        m_source = std::move(entries);
        ShowAll();
        const size_t before = m_ticks.size();
        std::erase_if(m_ticks, [&](const TEntry& t) { return !Tickable(t); });
        const auto kept = ticks::ShownPairs(m_ticks, m_source, m_key, m_same);
        const bool bDropped = kept.size() != before;
        // The entries as listed now, in selection order.
        std::vector<TEntry> fresh;
        fresh.reserve(kept.size());
        for (const auto& [tick, place] : kept) {
            (void)tick;
            fresh.push_back(m_source[place]);
        }
        m_ticks = std::move(fresh);
        return bDropped;
    }

    const std::vector<TEntry>& Source() const { return m_source; }

    // ---- the view -----------------------------------------------------------------------------

    // Every entry of the source, in its order.
    void ShowAll() {
        m_rows.resize(m_source.size());
        for (size_t i = 0; i < m_rows.size(); ++i) m_rows[i] = i;
    }

    // The entries that pass, in the source's order.
    void ShowWhere(const std::function<bool(const TEntry&)>& keep) {
        m_rows.clear();
        for (size_t i = 0; i < m_source.size(); ++i)
            if (keep(m_source[i])) m_rows.push_back(i);
    }

    // The entries at these places of the source, in this order (places out of range are left
    // out).
    void ShowRows(const std::vector<size_t>& places) {
        m_rows.clear();
        m_rows.reserve(places.size());
        for (size_t i : places)
            if (i < m_source.size()) m_rows.push_back(i);
    }

    // The entries of the source that these rows show (by key and same()), in this order: for a
    // page that finds its rows itself. A row the source does not list is left out.
    void ShowEntries(const std::vector<TEntry>& rows) { ShowEntriesOf(rows); }
    // The same for a page whose rows point into its own store of entries.
    void ShowEntries(const std::vector<const TEntry*>& rows) { ShowEntriesOf(rows); }
    // The same for a page whose rows are places in its own store (places out of range are left
    // out).
    void ShowEntriesAt(const std::vector<TEntry>& store, const std::vector<size_t>& places) {
        std::vector<const TEntry*> rows;
        rows.reserve(places.size());
        for (size_t i : places)
            if (i < store.size()) rows.push_back(&store[i]);
        ShowEntriesOf(rows);
    }

    size_t RowCount() const { return m_rows.size(); }
    // The entry of the row-th row in view.
    const TEntry& Row(size_t row) const { return m_source[m_rows[row]]; }
    // The rows in view as places in the source.
    const std::vector<size_t>& Rows() const { return m_rows; }
    // The entries in view, in row order.
    std::vector<TEntry> RowEntries() const {
        std::vector<TEntry> rows;
        rows.reserve(m_rows.size());
        for (size_t i : m_rows) rows.push_back(m_source[i]);
        return rows;
    }

    // ---- the ticks ----------------------------------------------------------------------------

    bool IsTicked(const TEntry& entry) const { return Find(entry) != m_ticks.size(); }

    // The operator's tap on an entry's box: ticked at the end of the selection, or its tick
    // dropped. True when the ticks changed.
    bool SetTicked(const TEntry& entry, bool bTicked) {
        const size_t at = Find(entry);
        if (bTicked == (at != m_ticks.size())) return false;
        if (bTicked && !Tickable(entry)) return false;
        if (bTicked) {
            m_ticks.push_back(entry);
        } else {
            m_ticks.erase(m_ticks.begin() + static_cast<std::ptrdiff_t>(at));
        }
        return true;
    }

    // Every tick, hidden ones too, in selection order.
    const std::vector<TEntry>& Ticks() const { return m_ticks; }

    // What a button takes: the ticks in view, in selection order.
    std::vector<TEntry> TicksInView() const { return ticks::Take(m_ticks, InViewAt()); }
    // What a count or caption shows, and whether a button is live (more than 0).
    size_t CountInView() const { return InViewAt().size(); }
    // Every row in view that can be ticked is ticked (and there is one): select-all reads
    // "取消全选".
    bool AllInView() const {
        const size_t tickable = TickableInView();
        return tickable != 0 && CountInView() == tickable;
    }

    // Select-all: where every row in view is ticked their ticks are dropped, else the rows in
    // view that are not ticked are ticked (in row order). Hidden ticks stay as they are. True
    // when every row in view is ticked afterwards.
    bool SelectAll() {
        if (AllInView()) {
            DropInView();
            return false;
        }
        const std::vector<bool> ticked = RowsTicked();
        for (size_t r = 0; r < m_rows.size(); ++r)
            if (!ticked[r] && Tickable(m_source[m_rows[r]])) m_ticks.push_back(m_source[m_rows[r]]);
        return AllInView();
    }

    // A button used the ticks in view: they are dropped, hidden ones stay.
    void DropInView() { ticks::Drop(m_ticks, InViewAt()); }
    // The operator clears the whole selection.
    void DropAll() { m_ticks.clear(); }

private:
    // Rows are entries or pointers to entries.
    static const TEntry& EntryOf(const TEntry& entry) { return entry; }
    static const TEntry& EntryOf(const TEntry* entry) { return *entry; }
    template <class TRow>
    void ShowEntriesOf(const std::vector<TRow>& rows) {
        m_rows.clear();
        m_rows.reserve(rows.size());
        const auto key = [this](const auto& e) { return m_key(EntryOf(e)); };
        const auto same = [this](const auto& a, const auto& b) {
            return m_same(EntryOf(a), EntryOf(b));
        };
        for (const auto& [row, place] : ticks::ShownPairs(rows, m_source, key, same)) {
            (void)row;
            m_rows.push_back(place);
        }
    }

    // A row in view, by its place in the source (a type of its own, so that the key and same()
    // tell it from an entry).
    struct TRowAt {
        size_t place;
    };
    struct TKeyOf {
        const CTickedList* list;
        TKey operator()(const TEntry& entry) const { return list->m_key(entry); }
        TKey operator()(TRowAt row) const { return list->m_key(list->m_source[row.place]); }
    };
    struct TSameAs {
        const CTickedList* list;
        bool operator()(const TEntry& tick, TRowAt row) const {
            return list->m_same(tick, list->m_source[row.place]);
        }
    };

    size_t TickableInView() const {
        if (!m_tickable) return m_rows.size();
        size_t n = 0;
        for (size_t i : m_rows) n += m_tickable(m_source[i]) ? 1 : 0;
        return n;
    }

    std::vector<TRowAt> RowsAt() const {
        std::vector<TRowAt> rows;
        rows.reserve(m_rows.size());
        for (size_t i : m_rows) rows.push_back(TRowAt{i});
        return rows;
    }

    // The places in m_ticks of the ticks whose entry a row in view shows.
    std::vector<size_t> InViewAt() const {
        if (m_ticks.empty() || m_rows.empty()) return {};
        return ticks::Shown(m_ticks, RowsAt(), TKeyOf{this}, TSameAs{this});
    }

    // Per row in view, whether its entry is ticked.
    std::vector<bool> RowsTicked() const {
        std::vector<bool> ticked(m_rows.size(), false);
        if (m_ticks.empty()) return ticked;
        std::unordered_multimap<TKey, size_t> at;
        at.reserve(m_ticks.size());
        for (size_t t = 0; t < m_ticks.size(); ++t) at.emplace(m_key(m_ticks[t]), t);
        for (size_t r = 0; r < m_rows.size(); ++r) {
            const TEntry& entry = m_source[m_rows[r]];
            auto [first, last] = at.equal_range(m_key(entry));
            for (auto it = first; it != last && !ticked[r]; ++it)
                ticked[r] = m_same(m_ticks[it->second], entry);
        }
        return ticked;
    }

    size_t Find(const TEntry& entry) const {
        const TKey key = m_key(entry);
        for (size_t i = 0; i < m_ticks.size(); ++i)
            if (m_key(m_ticks[i]) == key && m_same(m_ticks[i], entry)) return i;
        return m_ticks.size();
    }

    FKey m_key;
    FSame m_same;
    std::function<bool(const TEntry&)> m_tickable;
    std::vector<TEntry> m_source;
    std::vector<size_t> m_rows;
    std::vector<TEntry> m_ticks;
};

}  // namespace ticks
