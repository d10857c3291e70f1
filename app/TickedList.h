// The model of a ticked list: the entries a list can show (its source), the rows it shows now
// (its view: a search, a filter, a group), and the operator's ticks, in the order they were made.
//
// Its rules are the console's rules for every ticked list:
// - A tick is dropped only by the operator (a tap, select-all, a clear, a button that used it) or
//   when its entry is gone from the source. A search typed or cleared, a filter, a group view and
//   the way back, and a notice that still lists the entry all keep it; a hidden tick shows again
//   with its row.
// - An entry is known by its key together with same(): a key the source reuses for another entry
//   (an address-book index given to a new entry) is another entry, and the old tick goes. A list
//   made with the entry's identity (its whole key as a text, or a cheap key with that identity)
//   gives the kit its row key too (RowKey), so that a press and a tick know an entry alike.
// - Select-all acts on the rows in view; counts and captions count the ticks in view; a button
//   with no tick in view is grey, and a press takes the ticks in view (in selection order).
//
// A page gives the source at each notice (SetSource), then narrows the view again (ShowWhere or
// ShowRows: SetSource shows every entry), binds its rows from Row(i), and asks the model for
// the ticks its buttons take. A source the page holds shared (a snapshot of a list that is never
// written again) is read where it is: a notice copies no entry of it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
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
    // Writes the entry's identity at the end of a text.
    using FIdentity = std::function<void(const TEntry&, std::string&)>;
    // A source held shared and never written again while the model holds it.
    using TSource = std::shared_ptr<const std::vector<TEntry>>;

    // key(entry) is the entry's identity in the source (an id, an index); same(a, b) tells two
    // entries of one key apart (a reused index), true where the key alone says it.
    explicit CTickedList(FKey key, FSame same = {})
        : m_key(std::move(key)), m_same(std::move(same)), m_bKeyIsIdentity(!m_same) {
        if (!m_same) m_same = [](const TEntry&, const TEntry&) { return true; };
    }
    // key(entry) is a cheap key that every entry of one identity shares (an id, an index), the
    // look-up's; identity(entry, text) tells entries apart completely, as a text: two entries of
    // one key are the same entry when their identities are equal, and the identity is the kit's
    // row key (RowKey). The comparison writes into two texts the model keeps, so that it
    // allocates nothing once they have grown.
    CTickedList(FKey key, FIdentity identity)
        : m_key(std::move(key)), m_identity(std::move(identity)), m_bKeyIsIdentity(false) {
        m_same = [id = m_identity, texts = std::make_shared<std::pair<std::string, std::string>>()](
                     const TEntry& a, const TEntry& b) {
            auto& [ta, tb] = *texts;
            ta.clear();
            tb.clear();
            id(a, ta);
            id(b, tb);
            return ta == tb;
        };
    }

    // The entry's identity as the kit's row key (DuiLib::IRowBinder::RowKey): a row keeps a
    // press while it shows the entry the model would keep a tick on. Empty for a list made with
    // a key and a same() of its own (its key alone could name another entry).
    std::string RowKey(const TEntry& entry) const {
        if (m_identity) {
            std::string key;
            m_identity(entry, key);
            return key;
        }
        if (!m_bKeyIsIdentity) return {};
        if constexpr (std::is_convertible_v<TKey, std::string>)
            return std::string(m_key(entry));
        else
            return std::to_string(m_key(entry));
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
        return SetSharedSource(std::make_shared<const std::vector<TEntry>>(std::move(entries)));
    }
    // The same for a source the page holds shared: the model keeps it as it is.
    bool SetSharedSource(TSource entries) {
        m_pSource = entries != nullptr ? std::move(entries) : Empty();
        ShowAll();
        const size_t before = m_ticks.size();
        std::erase_if(m_ticks, [&](const TEntry& t) { return !Tickable(t); });
        const auto kept =
            TickPlaces(Src().size(), [this](size_t p) -> const TEntry& { return Src()[p]; });
        const bool bDropped = kept.size() != before;
        // The entries as listed now, in selection order.
        std::vector<TEntry> fresh;
        fresh.reserve(kept.size());
        for (const auto& [tick, place] : kept) {
            (void)tick;
            fresh.push_back(Src()[place]);
        }
        m_ticks = std::move(fresh);
        return bDropped;
    }

    const std::vector<TEntry>& Source() const { return Src(); }

    // ---- the view -----------------------------------------------------------------------------

    // Every entry of the source, in its order.
    void ShowAll() {
        m_rows.resize(Src().size());
        for (size_t i = 0; i < m_rows.size(); ++i) m_rows[i] = i;
    }

    // The entries that pass, in the source's order.
    void ShowWhere(const std::function<bool(const TEntry&)>& keep) {
        m_rows.clear();
        for (size_t i = 0; i < Src().size(); ++i)
            if (keep(Src()[i])) m_rows.push_back(i);
    }

    // The entries at these places of the source, in this order (places out of range are left
    // out).
    void ShowRows(const std::vector<size_t>& places) {
        m_rows.clear();
        m_rows.reserve(places.size());
        for (size_t i : places)
            if (i < Src().size()) m_rows.push_back(i);
    }

    // The entries of the source that these rows show (by key and same()), in this order: for a
    // page that finds its rows itself. A row the source does not list is left out.
    void ShowEntries(const std::vector<TEntry>& rows) { ShowEntriesOf(rows); }
    // The same for a page whose rows point into its own store of entries. Rows that all point
    // into the source itself are its places, found without a look-up.
    void ShowEntries(const std::vector<const TEntry*>& rows) {
        const std::less<const TEntry*> before;
        const TEntry* first = Src().data();
        const TEntry* end = first + Src().size();
        const bool bInSource = std::all_of(rows.begin(), rows.end(), [&](const TEntry* row) {
            return !before(row, first) && before(row, end);
        });
        if (!bInSource) {
            ShowEntriesOf(rows);
            return;
        }
        m_rows.clear();
        m_rows.reserve(rows.size());
        for (const TEntry* row : rows) m_rows.push_back(static_cast<size_t>(row - first));
    }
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
    const TEntry& Row(size_t row) const { return Src()[m_rows[row]]; }
    // The rows in view as places in the source.
    const std::vector<size_t>& Rows() const { return m_rows; }
    // The entries in view, in row order.
    std::vector<TEntry> RowEntries() const {
        std::vector<TEntry> rows;
        rows.reserve(m_rows.size());
        for (size_t i : m_rows) rows.push_back(Src()[i]);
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
            if (!ticked[r] && Tickable(Src()[m_rows[r]])) m_ticks.push_back(Src()[m_rows[r]]);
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
        for (const auto& [row, place] : ticks::ShownPairs(rows, Src(), key, same)) {
            (void)row;
            m_rows.push_back(place);
        }
    }

    size_t TickableInView() const {
        if (!m_tickable) return m_rows.size();
        size_t n = 0;
        for (size_t i : m_rows) n += m_tickable(Src()[i]) ? 1 : 0;
        return n;
    }

    // The places in m_ticks of the ticks whose entry a row in view shows.
    std::vector<size_t> InViewAt() const {
        std::vector<size_t> at;
        for (const auto& [tick, row] : TickPlaces(
                 m_rows.size(), [this](size_t r) -> const TEntry& { return Src()[m_rows[r]]; })) {
            (void)row;
            at.push_back(tick);
        }
        return at;
    }

    // Each tick found among n places (entryAt(place)), as (its place in m_ticks, the first place
    // that holds its entry), in selection order. The ticks are looked up by key, so that a long
    // list is walked once and same() runs for the entries of a tick's key only.
    template <class FEntryAt>
    std::vector<std::pair<size_t, size_t>> TickPlaces(size_t n, FEntryAt entryAt) const {
        std::vector<std::pair<size_t, size_t>> found;
        if (m_ticks.empty() || n == 0) return found;
        std::unordered_multimap<TKey, size_t> byKey;
        byKey.reserve(m_ticks.size());
        for (size_t t = 0; t < m_ticks.size(); ++t) byKey.emplace(m_key(m_ticks[t]), t);
        constexpr size_t kNone = static_cast<size_t>(-1);
        std::vector<size_t> placeOf(m_ticks.size(), kNone);
        size_t left = m_ticks.size();
        for (size_t p = 0; p < n && left != 0; ++p) {
            const TEntry& entry = entryAt(p);
            auto [first, last] = byKey.equal_range(m_key(entry));
            for (auto it = first; it != last; ++it) {
                if (placeOf[it->second] != kNone || !m_same(m_ticks[it->second], entry)) continue;
                placeOf[it->second] = p;
                --left;
            }
        }
        found.reserve(m_ticks.size() - left);
        for (size_t t = 0; t < m_ticks.size(); ++t)
            if (placeOf[t] != kNone) found.emplace_back(t, placeOf[t]);
        return found;
    }

    // Per row in view, whether its entry is ticked.
    std::vector<bool> RowsTicked() const {
        std::vector<bool> ticked(m_rows.size(), false);
        if (m_ticks.empty()) return ticked;
        std::unordered_multimap<TKey, size_t> at;
        at.reserve(m_ticks.size());
        for (size_t t = 0; t < m_ticks.size(); ++t) at.emplace(m_key(m_ticks[t]), t);
        for (size_t r = 0; r < m_rows.size(); ++r) {
            const TEntry& entry = Src()[m_rows[r]];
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

    static TSource Empty() {
        static const TSource empty = std::make_shared<const std::vector<TEntry>>();
        return empty;
    }
    const std::vector<TEntry>& Src() const { return *m_pSource; }

    FKey m_key;
    FIdentity m_identity;
    FSame m_same;
    bool m_bKeyIsIdentity;
    std::function<bool(const TEntry&)> m_tickable;
    TSource m_pSource = Empty();
    std::vector<size_t> m_rows;
    std::vector<TEntry> m_ticks;
};

}  // namespace ticks
