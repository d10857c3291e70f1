// Timing helpers of the page benchmarks and parts of their floors: a job's time, a book list
// sorted as the lists show it, and one keystroke of a page's search beside its floor, the rows'
// search keys prepared once (as the pages keep them) and matched with the text prepared once.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <numeric>
#include <string>
#include <string_view>
#include <vector>

#include "app/HZPYSearch.h"
#include "app/RecordOrder.h"
#include "duilib/ControlUI.h"
#include "protocol/qvxrecordutil.h"
#include "session/uirecords.h"
#include "win32/codepage.h"

namespace bench {

template <typename F>
double TimeNs(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                   std::chrono::steady_clock::now() - start)
                                   .count());
}

// The book's rows in the order the lists show them (CompareAddrItem, stable): the order found
// over their places, then each row copied once to its place in sorted, whose storage a list
// that keeps its shown rows reuses from one rebuild to the next.
inline void SortedCopy(const std::vector<TAddrItem>& rows, std::vector<TAddrItem>& sorted) {
    std::vector<size_t> order(rows.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return CompareAddrItem(rows[a], rows[b]); });
    sorted.clear();
    sorted.reserve(rows.size());
    for (size_t i : order) sorted.push_back(rows[i]);
}
inline std::vector<TAddrItem> SortedCopy(const std::vector<TAddrItem>& rows) {
    std::vector<TAddrItem> sorted;
    SortedCopy(rows, sorted);
    return sorted;
}

// The search keys of a list's rows, each row found by any of its texts (GBK), prepared before
// the keystrokes: the least work a keystroke then needs is the text prepared once and a match
// of every key, giving the rows found in their order.
class CPreparedRows {
public:
    void Add(std::initializer_list<std::string_view> texts) {
        for (std::string_view text : texts) m_keys.emplace_back(text);
        m_ends.push_back(m_keys.size());
    }
    // The rows that match the search text.
    const std::vector<size_t>& Find(const std::wstring& text) {
        const CPinyinName::CSearch search(win32::WideToGbk(text));
        m_found.clear();
        size_t key = 0;
        for (size_t row = 0; row < m_ends.size(); ++row) {
            bool hit = false;
            for (; key < m_ends[row]; ++key)
                if (!hit && m_keys[key].Match(search)) hit = true;
            if (hit) m_found.push_back(row);
        }
        return m_found;
    }

private:
    std::vector<CPinyinName> m_keys;
    std::vector<size_t> m_ends;  // per row, the end of its keys
    std::vector<size_t> m_found;
};

// The book's rows as the pages search them: an entry by its name, E164 and IP, a group by its
// name.
inline void AddBookRows(CPreparedRows& rows, const std::vector<TAddrItem>& items) {
    for (const TAddrItem& item : items) {
        if (item.IsGroup()) {
            rows.Add({QvxFieldText(item.m_tGroupInfo.m_achName)});
            continue;
        }
        const TAddrEntryInfo& e = item.m_tEntryInfo;
        rows.Add({QvxFieldText(e.m_achName), QvxFieldText(e.m_achE164), QvxFieldText(e.m_achIp)});
    }
}

// Times one keystroke (the edit's text set, then key, the page's handler) beside the floor's
// search of the same text over rows: "keystroke_us", "floor_us", "ratio", and the rows each
// found ("shown", the page's count; "found", the floor's). A page that shows nothing, or other
// rows than the floor finds, did not do the job timed: the benchmark then fails.
template <typename Key>
void KeystrokeBesideFloor(benchmark::State& state, DuiLib::CControlUI* edit,
                          const std::wstring& text, Key&& key, CPreparedRows& rows,
                          const std::function<size_t()>& shown) {
    if (edit == nullptr) {
        state.SkipWithError("no search box");
        return;
    }
    double keyNs = 0, floorNs = 0;
    size_t found = 0;
    for (auto _ : state) {
        edit->SetText(text);
        keyNs += TimeNs([&] {
            DuiLib::TNotifyUI msg;
            key(msg);
        });
        floorNs += TimeNs([&] { found = rows.Find(text).size(); });
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["keystroke_us"] = keyNs / n / 1000.0;
    state.counters["floor_us"] = floorNs / n / 1000.0;
    state.counters["ratio"] = floorNs > 0 ? keyNs / floorNs : 0.0;
    state.counters["shown"] = static_cast<double>(shown());
    state.counters["found"] = static_cast<double>(found);
    if (found == 0 || shown() != found)
        state.SkipWithError("the page's search shows other rows than the floor finds");
}

}  // namespace bench
