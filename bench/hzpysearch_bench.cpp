// The list filter over a full address book (5,000 names, its limit; and 100,000) for one
// keystroke, each form interleaved with its floor, a plain byte-substring scan of the same
// names, in the same iteration. One keystroke must filter well within a display frame (16 ms).

#include "app/HZPYSearch.h"
#include "win32/codepage.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// GBK names as rooms are named: two to ten GB2312 characters (levels 1 and 2), some with
// an ASCII room number after them. The first 5,000 are the same for every count.
std::vector<std::string> Names(size_t count) {
    static std::vector<std::string> names;
    static std::mt19937 rng(12);
    std::uniform_int_distribution<int> lead(0xB0, 0xF7), trail(0xA1, 0xF9), len(2, 10), num(0, 999);
    while (names.size() < count) {
        std::string name;
        for (int n = len(rng); n > 0; --n) {
            name += static_cast<char>(lead(rng));
            name += static_cast<char>(trail(rng));
        }
        if (names.size() % 3 == 0) name += " Room-" + std::to_string(num(rng));
        names.push_back(std::move(name));
    }
    return {names.begin(), names.begin() + static_cast<long>(count)};
}

// What an operator types while looking for 中国会议室 A1: initials, a character, letters.
struct TKeystroke {
    const char* pszSearch;
    const char* pszLabel;
};

const TKeystroke kKeystrokes[] = {
    {"z", "z"},
    {"zg", "zg"},
    {"zgh", "zgh"},
    {"zghy", "zghy"},
    {"zghys", "zghys"},
    {"\xd6\xd0", "zhong (character)"},
    {"\xd6\xd0g", "zhong (character) g"},
    {"room", "room"},
    {"room-12", "room-12"},
    {"a1", "a1"},
};

template <class F>
double Seconds(F&& f) {
    const auto t0 = Clock::now();
    f();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// One keystroke through a form of the filter, then the floor (a plain byte-substring scan of
// the same names) in the same iteration; the iteration's time is the form's, the counters give
// both and their ratio. form(search, names) returns its matches.
template <class Form>
void Interleaved(benchmark::State& state, Form form) {
    const std::vector<std::string> names = Names(static_cast<size_t>(state.range(1)));
    const std::string search(kKeystrokes[state.range(0)].pszSearch);
    auto scan = [&] {
        int matches = 0;
        for (const std::string& name : names) matches += name.find(search) != std::string::npos;
        benchmark::DoNotOptimize(matches);
    };
    double formTotal = 0, scanTotal = 0;
    for (auto _ : state) {
        const double f = Seconds([&] { benchmark::DoNotOptimize(form(search, names)); });
        scanTotal += Seconds(scan);
        formTotal += f;
        state.SetIterationTime(f);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["form_us"] = formTotal / n * 1e6;
    state.counters["scan_us"] = scanTotal / n * 1e6;
    state.counters["ratio"] = scanTotal > 0 ? formTotal / scanTotal : 0;
    state.SetLabel(kKeystrokes[state.range(0)].pszLabel);
    state.SetItemsProcessed(state.iterations() * state.range(1));
}

void BM_IsMatch(benchmark::State& state) {
    Interleaved(state, [](const std::string& search, const std::vector<std::string>& names) {
        int matches = 0;
        for (const std::string& name : names)
            matches += IsMatch(std::string_view(search), std::string_view(name)) ? 1 : 0;
        return matches;
    });
}

// The prepared form: each name prepared once when the book loads, the search text once per
// keystroke.
void BM_PreparedMatch(benchmark::State& state) {
    std::vector<CPinyinName> prepared;
    for (const std::string& name : Names(static_cast<size_t>(state.range(1))))
        prepared.emplace_back(name);
    Interleaved(state, [&](const std::string& search, const std::vector<std::string>&) {
        const CPinyinName::CSearch keystroke(search);
        int matches = 0;
        for (const CPinyinName& name : prepared) matches += name.Match(keystroke) ? 1 : 0;
        return matches;
    });
}

// The form the pages call: UI text, converted to GBK on every call.
void BM_IsMatchWide(benchmark::State& state) {
    std::vector<std::wstring> wideNames;
    for (const std::string& name : Names(static_cast<size_t>(state.range(1))))
        wideNames.push_back(win32::GbkToWide(name));
    const std::wstring search = win32::GbkToWide(kKeystrokes[state.range(0)].pszSearch);
    Interleaved(state, [&](const std::string&, const std::vector<std::string>&) {
        int matches = 0;
        for (const std::wstring& name : wideNames)
            matches += IsMatch(std::wstring_view(search), std::wstring_view(name)) ? 1 : 0;
        return matches;
    });
}

constexpr int kKeystrokeCount = static_cast<int>(std::size(kKeystrokes));

void Rows(benchmark::internal::Benchmark* b) {
    for (int names : {5000, 100000})
        for (int k = 0; k < kKeystrokeCount; ++k) b->Args({k, names});
}

}  // namespace

BENCHMARK(BM_IsMatch)->Apply(Rows)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PreparedMatch)->Apply(Rows)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IsMatchWide)->Apply(Rows)->UseManualTime()->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
