// The list filter over a full address book (5,000 names, its limit) for one keystroke,
// beside a plain byte-substring scan of the same names. One keystroke must filter well
// within a display frame (16 ms).

#include "app/HZPYSearch.h"
#include "win32/codepage.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kNames = 5000;

// GBK names as rooms are named: two to ten GB2312 characters (levels 1 and 2), some with
// an ASCII room number after them.
const std::vector<std::string>& Names() {
    static const std::vector<std::string> names = [] {
        std::mt19937 rng(12);
        std::uniform_int_distribution<int> lead(0xB0, 0xF7), trail(0xA1, 0xF9), len(2, 10),
            num(0, 999);
        std::vector<std::string> out;
        out.reserve(kNames);
        for (int i = 0; i < kNames; ++i) {
            std::string name;
            for (int n = len(rng); n > 0; --n) {
                name += static_cast<char>(lead(rng));
                name += static_cast<char>(trail(rng));
            }
            if (i % 3 == 0) name += " Room-" + std::to_string(num(rng));
            out.push_back(std::move(name));
        }
        return out;
    }();
    return names;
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

// One keystroke: every name of the book through the filter.
template <typename Text, typename Filter>
void FilterBook(benchmark::State& state, const std::vector<Text>& names, const Text& search,
                Filter filter) {
    for (auto _ : state) {
        int matches = 0;
        for (const Text& name : names) matches += filter(search, name) ? 1 : 0;
        benchmark::DoNotOptimize(matches);
    }
    state.SetLabel(kKeystrokes[state.range(0)].pszLabel);
    state.SetItemsProcessed(state.iterations() * kNames);
}

void BM_IsMatch(benchmark::State& state) {
    FilterBook(state, Names(), std::string(kKeystrokes[state.range(0)].pszSearch),
               [](const std::string& search, const std::string& name) {
                   return IsMatch(std::string_view(search), std::string_view(name));
               });
}

// The prepared form: each name prepared once when the book loads, the search text once per
// keystroke.
void BM_PreparedMatch(benchmark::State& state) {
    static const std::vector<CPinyinName> prepared = [] {
        std::vector<CPinyinName> out;
        for (const std::string& name : Names()) out.emplace_back(name);
        return out;
    }();
    const std::string search(kKeystrokes[state.range(0)].pszSearch);
    for (auto _ : state) {
        const CPinyinName::CSearch keystroke(search);
        int matches = 0;
        for (const CPinyinName& name : prepared) matches += name.Match(keystroke) ? 1 : 0;
        benchmark::DoNotOptimize(matches);
    }
    state.SetLabel(kKeystrokes[state.range(0)].pszLabel);
    state.SetItemsProcessed(state.iterations() * kNames);
}

// The form the pages call: UI text, converted to GBK on every call.
void BM_IsMatchWide(benchmark::State& state) {
    static const std::vector<std::wstring> wideNames = [] {
        std::vector<std::wstring> out;
        for (const std::string& name : Names()) out.push_back(win32::GbkToWide(name));
        return out;
    }();
    FilterBook(state, wideNames, win32::GbkToWide(kKeystrokes[state.range(0)].pszSearch),
               [](const std::wstring& search, const std::wstring& name) {
                   return IsMatch(std::wstring_view(search), std::wstring_view(name));
               });
}

// The baseline: a plain byte-substring scan of the same names.
void BM_SubstringScan(benchmark::State& state) {
    FilterBook(state, Names(), std::string(kKeystrokes[state.range(0)].pszSearch),
               [](const std::string& search, const std::string& name) {
                   return name.find(search) != std::string::npos;
               });
}

constexpr int kKeystrokeCount = static_cast<int>(std::size(kKeystrokes));

}  // namespace

BENCHMARK(BM_IsMatch)->DenseRange(0, kKeystrokeCount - 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PreparedMatch)->DenseRange(0, kKeystrokeCount - 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IsMatchWide)->DenseRange(0, kKeystrokeCount - 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SubstringScan)->DenseRange(0, kKeystrokeCount - 1)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
