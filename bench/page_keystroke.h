// Timing helpers of the page benchmarks: a job's time, and one keystroke of a page's search
// beside the IsMatch pass over the same texts.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <string>

#include "duilib/ControlUI.h"

namespace bench {

template <typename F>
double TimeNs(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                   std::chrono::steady_clock::now() - start)
                                   .count());
}

// Times one keystroke (the edit's text set, then key, the page's handler) beside match, the
// IsMatch pass over the same texts: "keystroke_us", "ismatch_us", "ratio".
template <typename Key, typename Match>
void KeystrokeBesideIsMatch(benchmark::State& state, DuiLib::CControlUI* edit,
                            const std::wstring& text, Key&& key, Match&& match) {
    double keyNs = 0, matchNs = 0;
    size_t sink = 0;
    for (auto _ : state) {
        edit->SetText(text);
        keyNs += TimeNs([&] {
            DuiLib::TNotifyUI msg;
            key(msg);
        });
        matchNs += TimeNs([&] { sink += match(); });
    }
    benchmark::DoNotOptimize(sink);
    const auto n = static_cast<double>(state.iterations());
    state.counters["keystroke_us"] = keyNs / n / 1000.0;
    state.counters["ismatch_us"] = matchNs / n / 1000.0;
    state.counters["ratio"] = matchNs > 0 ? keyNs / matchNs : 0.0;
}

}  // namespace bench
