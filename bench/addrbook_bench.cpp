// The address-book model with a full book (5,000 entries, its limit) beside the plain
// containers that do the same work: a std::set of the 138-byte keys and a std::sort'ed
// vector of them. Ratios in one run: inserting 5,000 entries in random order, walking the
// book in key order, and the look-ups by name and by E.164 number a search box makes per
// keystroke. The facade's rebuild of its lists (5,000 local entries whose online flags are
// looked up among 5,000 registered rooms, and the 5,000 rooms' rows) beside copying 5,000
// ready rows: the rebuild must stay under 16 ms.

#include "session/addrbook.h"

#include "app/CommonInterface.h"
#include "tests/app/facade_addrbook_fakes.h"
#include "win32/codepage.h"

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

void BM_FacadeRebuildBothLists(benchmark::State& state) {
    TFacadeBooks& b = FacadeBooks();
    for (auto _ : state) {
        benchmark::DoNotOptimize(b.facade.OnUpdateGlobalAddrBook(0, 0));
    }
    state.counters["rows"] = static_cast<double>(b.facade.GetLocalAddrList().size() +
                                                 b.facade.GetGlobalAddrList().size());
}
BENCHMARK(BM_FacadeRebuildBothLists)->Unit(benchmark::kMillisecond);

void BM_FacadeRebuildLocalList(benchmark::State& state) {
    TFacadeBooks& b = FacadeBooks();
    for (auto _ : state) {
        benchmark::DoNotOptimize(b.facade.OnUpdateLocalAddrBook(0, 0));
    }
}
BENCHMARK(BM_FacadeRebuildLocalList)->Unit(benchmark::kMillisecond);

void BM_CopyRows5000(benchmark::State& state) {
    TFacadeBooks& b = FacadeBooks();
    (void)b.facade.OnUpdateLocalAddrBook(0, 0);
    const std::vector<TAddrItem> rows(b.facade.GetLocalAddrList().begin(),
                                      b.facade.GetLocalAddrList().begin() + kEntries);
    for (auto _ : state) {
        std::vector<TAddrItem> copy = rows;
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_CopyRows5000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
