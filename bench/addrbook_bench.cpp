// The address-book model with a full book (5,000 entries, its limit) beside the plain
// containers that do the same work: a std::set of the 138-byte keys and a std::sort'ed
// vector of them, each floor timed in the same iteration as the model. Ratios in one run: inserting
// 5,000 entries in random order (beside both), walking the book in key order and the look-ups by
// name and by E.164 number a search box makes per keystroke (beside the sorted vector). The
// facade's rebuild of its lists (5,000 local entries whose online flags are looked up among 5,000
// registered rooms, and the 5,000 rooms' rows) beside copying 5,000 ready rows, interleaved
// likewise: the rebuild must stay under 16 ms.

#include "session/addrbook.h"

#include "app/CommonInterface.h"
#include "tests/app/facade_addrbook_fakes.h"
#include "win32/codepage.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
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

using Clock = std::chrono::steady_clock;
using TJob = std::function<void()>;

// The project's job and its floors timed in the same iteration, one after the other, each run
// `reps` times in a row; the iteration's time is the project's. Counters: the time of one run
// of each (microseconds) and the project's ratio to each floor.
void Interleaved(benchmark::State& state, const TJob& project,
                 const std::vector<std::pair<std::string, TJob>>& floors, int reps = 1) {
    auto timed = [reps](const TJob& job) {
        const auto t0 = Clock::now();
        for (int i = 0; i < reps; ++i) job();
        return std::chrono::duration<double>(Clock::now() - t0).count();
    };
    double projectTotal = 0;
    std::vector<double> floorTotals(floors.size(), 0.0);
    for (auto _ : state) {
        const double t = timed(project);
        for (size_t i = 0; i < floors.size(); ++i) floorTotals[i] += timed(floors[i].second);
        projectTotal += t;
        state.SetIterationTime(t / reps);
    }
    const double n = static_cast<double>(state.iterations()) * reps;
    state.counters["project_us"] = projectTotal / n * 1e6;
    for (size_t i = 0; i < floors.size(); ++i) {
        state.counters[floors[i].first + "_us"] = floorTotals[i] / n * 1e6;
        state.counters["ratio_" + floors[i].first] =
            floorTotals[i] > 0 ? projectTotal / floorTotals[i] : 0;
    }
}

std::vector<TKey> SortedKeys() {
    std::vector<TKey> keys;
    keys.reserve(kEntries);
    for (const TAddrEntryData& d : Entries()) keys.push_back(TKey{d});
    std::sort(keys.begin(), keys.end());
    return keys;
}

// Inserting 5,000 entries in random order, beside a std::set and a sorted vector of the keys.
void BM_Insert5000(benchmark::State& state) {
    Interleaved(state,
                [] {
                    CAddrBook book(kEntries, 64);
                    for (const TAddrEntryData& d : Entries())
                        benchmark::DoNotOptimize(book.AddAddrEntry(d, ADDR_INVALID_INDEX));
                },
                {{"set",
                  [] {
                      std::set<TKey> keys;
                      for (const TAddrEntryData& d : Entries()) keys.insert(TKey{d});
                      benchmark::DoNotOptimize(keys.size());
                  }},
                 {"sorted_vector", [] {
                      std::vector<TKey> keys = SortedKeys();
                      benchmark::DoNotOptimize(keys.data());
                  }}});
}
BENCHMARK(BM_Insert5000)->UseManualTime()->Unit(benchmark::kMillisecond);

// The walk a page makes: first, then the rest in pages of 64; beside copying the keys out of
// a sorted vector in pages of 64 (the least a walk in key order needs: the book too keeps its
// order in an array; a std::set's walk chases a pointer per entry and is slower than the book).
void BM_Walk(benchmark::State& state) {
    CAddrBook& book = FullBook();
    std::vector<CAddrEntry> page(64);
    const std::vector<TKey> keys = SortedKeys();
    std::vector<TAddrEntryData> flat(64);
    Interleaved(state,
                [&] {
                    CAddrEntry first;
                    uint32_t index = book.GetFirstAddrEntry(&first);
                    uint32_t n = 1;
                    while (index != ADDR_INVALID_INDEX) {
                        const uint32_t got = book.GetNextAddrEntry(index, page.data(), 64);
                        n += got;
                        index = got == 0 ? ADDR_INVALID_INDEX : page[got - 1].GetEntryIndex();
                    }
                    benchmark::DoNotOptimize(n);
                },
                {{"sorted_vector", [&] {
                      for (size_t i = 0; i < keys.size(); i += 64) {
                          const size_t n = std::min<size_t>(64, keys.size() - i);
                          for (size_t j = 0; j < n; ++j) flat[j] = keys[i + j].tData;
                          benchmark::DoNotOptimize(flat.data());
                      }
                  }}});
}
BENCHMARK(BM_Walk)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A look-up by name, beside a binary search of the sorted keys.
void BM_ByName(benchmark::State& state) {
    CAddrBook& book = FullBook();
    std::vector<CAddrEntry> out(16);
    const std::vector<TKey> keys = SortedKeys();
    std::vector<TAddrEntryData> flat(16);
    const std::string name = Entries()[1234].achEntryName;
    Interleaved(
        state,
        [&] { benchmark::DoNotOptimize(book.GetAddrEntryByName(name.c_str(), out.data(), 16)); },
        {{"sorted_vector",
          [&] {
              auto it = std::lower_bound(keys.begin(), keys.end(), name,
                                         [](const TKey& k, const std::string& n) {
                                             return std::strncmp(k.tData.achEntryName, n.c_str(),
                                                                 sizeof(k.tData.achEntryName)) < 0;
                                         });
              size_t n = 0;
              for (; it != keys.end() && n < 16 && name == it->tData.achEntryName; ++it)
                  flat[n++] = it->tData;
              benchmark::DoNotOptimize(n);
          }}},
        100);
}
BENCHMARK(BM_ByName)->UseManualTime()->Unit(benchmark::kMicrosecond);

// E.164 is not the key's first field: both sides scan.
void BM_ByE164(benchmark::State& state) {
    CAddrBook& book = FullBook();
    std::vector<CAddrEntry> out(16);
    const std::vector<TKey> keys = SortedKeys();
    std::vector<TAddrEntryData> flat(16);
    const std::string e164 = Entries()[4321].achE164;
    Interleaved(
        state,
        [&] { benchmark::DoNotOptimize(book.GetAddrEntryByE164(e164.c_str(), out.data(), 16)); },
        {{"sorted_vector", [&] {
              size_t n = 0;
              for (const TKey& k : keys)
                  if (n < 16 && e164 == k.tData.achE164) flat[n++] = k.tData;
              benchmark::DoNotOptimize(n);
          }}});
}
BENCHMARK(BM_ByE164)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

// The facade with a full book of Chinese room names and as many registered rooms, every
// other one named like a local entry.
struct TFacadeBooks {
    facadetest::FakeAddrbook addrbook;
    facadetest::FakeConfig config;
    facadetest::FakeSession session;
    CCommonInterface facade;

    TFacadeBooks() {
        const wchar_t kSurnames[] = L"张王李赵刘陈杨黄周吴徐孙胡朱高林何郭马罗";
        std::vector<TAddrEntryInfo> rooms;
        for (uint32_t i = 0; i < kEntries; ++i) {
            std::wstring name = std::wstring(1, kSurnames[i % 20]) + kSurnames[(i / 20) % 20] +
                                L"会议室" + std::to_wstring(i);
            const std::string gbk = win32::WideToGbk(name);
            TAddrEntryData d{};
            std::strncpy(d.achEntryName, gbk.c_str(), sizeof d.achEntryName - 1);
            std::snprintf(d.achE164, sizeof d.achE164, "0571%07u", i);
            d.dwIpAddr = 0x0100000A + (i << 24);
            (void)addrbook.m_book.AddAddrEntry(d, ADDR_INVALID_INDEX);
            const std::string roomName = i % 2 == 0 ? gbk : "reg-" + std::to_string(i);
            rooms.push_back(facadetest::Room(roomName.c_str(), "", "", 1));
        }
        config.SetRooms(rooms);
        session.m_pConfig = &config;
        session.m_pAddrbook = &addrbook;
        facade.AttachSession(&session);
    }
};

TFacadeBooks& FacadeBooks() {
    static TFacadeBooks* books = new TFacadeBooks;  // the facade's window lives to the end
    return *books;
}

// The rebuilds beside copying the ready rows they make into lists kept between runs.
void BM_FacadeRebuildBothLists(benchmark::State& state) {
    TFacadeBooks& b = FacadeBooks();
    (void)b.facade.OnUpdateGlobalAddrBook(0, 0);
    const std::vector<TAddrItem> local = b.facade.GetLocalAddrList();
    const auto& global = b.facade.GetGlobalAddrList();
    const std::vector<std::decay_t<decltype(global[0])>> globalRows(global.begin(), global.end());
    // The copies go into storage kept between runs, as the facade keeps its lists.
    std::vector<TAddrItem> localCopy;
    auto globalCopy = globalRows;
    Interleaved(state, [&] { benchmark::DoNotOptimize(b.facade.OnUpdateGlobalAddrBook(0, 0)); },
                {{"copy_rows", [&] {
                      localCopy = local;
                      globalCopy = globalRows;
                      benchmark::DoNotOptimize(localCopy.data());
                      benchmark::DoNotOptimize(globalCopy.data());
                  }}});
    state.counters["rows"] = static_cast<double>(local.size() + globalRows.size());
    if (local.empty() || globalRows.empty()) state.SkipWithError("a rebuild listed no row");
}
BENCHMARK(BM_FacadeRebuildBothLists)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FacadeRebuildLocalList(benchmark::State& state) {
    TFacadeBooks& b = FacadeBooks();
    (void)b.facade.OnUpdateLocalAddrBook(0, 0);
    const std::vector<TAddrItem> rows(b.facade.GetLocalAddrList().begin(),
                                      b.facade.GetLocalAddrList().begin() + kEntries);
    std::vector<TAddrItem> copy;
    Interleaved(state, [&] { benchmark::DoNotOptimize(b.facade.OnUpdateLocalAddrBook(0, 0)); },
                {{"copy_rows", [&] {
                      copy = rows;
                      benchmark::DoNotOptimize(copy.data());
                  }}});
}
BENCHMARK(BM_FacadeRebuildLocalList)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
