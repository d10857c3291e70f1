// The address-book model with a full book (5,000 entries, its limit) beside the plain
// containers that do the same work: a std::set of the 138-byte keys and a std::sort'ed
// vector of them. Ratios in one run: inserting 5,000 entries in random order, walking the
// book in key order, and the look-ups by name and by E.164 number a search box makes per
// keystroke.

#include "session/addrbook.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kEntries = 5000;

struct TKey {
    TAddrEntryData tData;
    bool operator<(const TKey& other) const {
        return std::memcmp(&tData, &other.tData, sizeof(tData)) < 0;
    }
};

const std::vector<TAddrEntryData>& Entries() {
    static const std::vector<TAddrEntryData> entries = [] {
        std::mt19937 rng(7);
        std::vector<TAddrEntryData> out(kEntries);
        for (uint32_t i = 0; i < kEntries; ++i) {
            TAddrEntryData& d = out[i];
            std::memset(&d, 0, sizeof(d));
            std::snprintf(d.achEntryName, sizeof(d.achEntryName), "room-%05u",
                          static_cast<unsigned>(rng() % 100000));
            std::snprintf(d.achE164, sizeof(d.achE164), "0571%07u", i);
            d.dwIpAddr = rng();
            d.wCallRate = 4096;
        }
        return out;
    }();
    return entries;
}

CAddrBook& FullBook() {
    static CAddrBook book = [] {
        CAddrBook b(kEntries, 64);
        for (const TAddrEntryData& d : Entries()) {
            (void)b.AddAddrEntry(d, ADDR_INVALID_INDEX);
        }
        return b;
    }();
    return book;
}

void BM_BookInsert5000(benchmark::State& state) {
    for (auto _ : state) {
        CAddrBook book(kEntries, 64);
        for (const TAddrEntryData& d : Entries()) {
            benchmark::DoNotOptimize(book.AddAddrEntry(d, ADDR_INVALID_INDEX));
        }
    }
}
BENCHMARK(BM_BookInsert5000)->Unit(benchmark::kMillisecond);

void BM_SetInsert5000(benchmark::State& state) {
    for (auto _ : state) {
        std::set<TKey> keys;
        for (const TAddrEntryData& d : Entries()) {
            keys.insert(TKey{d});
        }
        benchmark::DoNotOptimize(keys.size());
    }
}
BENCHMARK(BM_SetInsert5000)->Unit(benchmark::kMillisecond);

void BM_SortedVector5000(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<TKey> keys;
        keys.reserve(kEntries);
        for (const TAddrEntryData& d : Entries()) {
            keys.push_back(TKey{d});
        }
        std::sort(keys.begin(), keys.end());
        benchmark::DoNotOptimize(keys.data());
    }
}
BENCHMARK(BM_SortedVector5000)->Unit(benchmark::kMillisecond);

// The walk a page makes: first, then the rest in pages of 64.
void BM_BookWalk(benchmark::State& state) {
    CAddrBook& book = FullBook();
    std::vector<CAddrEntry> page(64);
    for (auto _ : state) {
        CAddrEntry first;
        uint32_t index = book.GetFirstAddrEntry(&first);
        uint32_t n = 1;
        while (index != ADDR_INVALID_INDEX) {
            const uint32_t got = book.GetNextAddrEntry(index, page.data(), 64);
            n += got;
            index = got == 0 ? ADDR_INVALID_INDEX : page[got - 1].GetEntryIndex();
        }
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_BookWalk)->Unit(benchmark::kMicrosecond);

void BM_SetWalk(benchmark::State& state) {
    std::set<TKey> keys;
    for (const TAddrEntryData& d : Entries()) {
        keys.insert(TKey{d});
    }
    std::vector<TAddrEntryData> page(64);
    for (auto _ : state) {
        size_t i = 0;
        for (const TKey& k : keys) {
            page[i++ % 64] = k.tData;
        }
        benchmark::DoNotOptimize(page.data());
    }
}
BENCHMARK(BM_SetWalk)->Unit(benchmark::kMicrosecond);

void BM_BookByName(benchmark::State& state) {
    CAddrBook& book = FullBook();
    std::vector<CAddrEntry> out(16);
    const std::string name = Entries()[1234].achEntryName;
    for (auto _ : state) {
        benchmark::DoNotOptimize(book.GetAddrEntryByName(name.c_str(), out.data(), 16));
    }
}
BENCHMARK(BM_BookByName)->Unit(benchmark::kMicrosecond);

void BM_SortedVectorByName(benchmark::State& state) {
    std::vector<TKey> keys;
    for (const TAddrEntryData& d : Entries()) {
        keys.push_back(TKey{d});
    }
    std::sort(keys.begin(), keys.end());
    const std::string name = Entries()[1234].achEntryName;
    std::vector<TAddrEntryData> out(16);
    for (auto _ : state) {
        auto it = std::lower_bound(
            keys.begin(), keys.end(), name, [](const TKey& k, const std::string& n) {
                return std::strncmp(k.tData.achEntryName, n.c_str(), sizeof(k.tData.achEntryName)) <
                       0;
            });
        size_t n = 0;
        for (; it != keys.end() && n < 16 && name == it->tData.achEntryName; ++it) {
            out[n++] = it->tData;
        }
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_SortedVectorByName)->Unit(benchmark::kMicrosecond);

// E.164 is not the key's first field: both sides scan.
void BM_BookByE164(benchmark::State& state) {
    CAddrBook& book = FullBook();
    std::vector<CAddrEntry> out(16);
    const std::string e164 = Entries()[4321].achE164;
    for (auto _ : state) {
        benchmark::DoNotOptimize(book.GetAddrEntryByE164(e164.c_str(), out.data(), 16));
    }
}
BENCHMARK(BM_BookByE164)->Unit(benchmark::kMicrosecond);

void BM_SortedVectorByE164(benchmark::State& state) {
    std::vector<TKey> keys;
    for (const TAddrEntryData& d : Entries()) {
        keys.push_back(TKey{d});
    }
    std::sort(keys.begin(), keys.end());
    const std::string e164 = Entries()[4321].achE164;
    std::vector<TAddrEntryData> out(16);
    for (auto _ : state) {
        size_t n = 0;
        for (const TKey& k : keys) {
            if (n < 16 && e164 == k.tData.achE164) {
                out[n++] = k.tData;
            }
        }
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_SortedVectorByE164)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
