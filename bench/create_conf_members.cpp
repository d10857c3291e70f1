// The create-conference page's member view: UpdateAddrList of 250 to 5,000 local entries with 2,000
// terminals in the server's directory, on the page test bench (the real layout and row
// template), timed beside its floor in the same loop: a sorted copy of the rooms and one
// look-up each in a hash set of the directory's (E164, name) pairs, the texts read where they
// are, without controls (counters "page_us",
// "floor_us", "ratio"; the goal is under 50 ms on two cores), with the allocations of each
// ("page_allocs", "floor_allocs") and the heap the first build (the book's arrival, with the
// page's copy of the book) leaves in use per room ("heap_per_entry_bytes").
//
// BM_SearchKeystroke: one keystroke of the view's search over the 5,000 rooms beside the search
// of the same names, numbers and addresses by keys prepared beforehand, as the view keeps them
// ("keystroke_us", "floor_us", "ratio"; the rooms each found, "shown" and "found", are the same,
// else the benchmark fails).
//
// BM_DirectoryCopyPerRow measures, at a small size, what a copy of the whole directory for
// every row would cost (the one read per rebuild the page makes instead): "per_row_us" for
// 200 rows beside "once_us", the single copy.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "app/HZPYSearch.h"
#include "app/RecordOrder.h"
#include "bench/alloc_counter.h"
#include "bench/page_keystroke.h"
#include "duilib/ControlUI.h"
#include "protocol/qvxrecordutil.h"
#include "tests/ui/pagebench/PageBench.h"
#include "ui/conference/CreateConfLogic.h"
#include "ui/conference/CreateConfServices.h"
#include "ui/conference/TemplateDlgLogic.h"
#include "win32/codepage.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr int kEntries = 5000;
constexpr int kTerminals = 2000;
const char* const kSurnames[] = {"张", "王", "李", "赵", "刘", "陈", "杨", "黄", "周", "吴"};

using bench::TimeNs;

template <size_t N>
void Put(char (&field)[N], const std::string& text) {
    std::strncpy(field, text.c_str(), N - 1);
    field[N - 1] = '\0';
}

std::vector<TAddrItem> Book(int count) {
    std::vector<TAddrItem> rows;
    for (int i = 0; i < count; ++i) {
        TAddrItem row;
        TAddrEntryInfo& e = row.m_tEntryInfo;
        e.m_nEntryIdx = i;
        Put(e.m_achName, win32::WideToGbk(win32::Utf8ToWide(std::string(kSurnames[i % 10]) +
                                                            kSurnames[(i / 10) % 10] + "会议室" +
                                                            std::to_string(i))));
        Put(e.m_achE164, "0571" + std::to_string(100000 + i));
        row.m_strIndexKey = L"K" + std::to_wstring(100000 + i);
        rows.push_back(row);
    }
    return rows;
}

// Every other terminal is one of the book's rooms, the rest others.
std::vector<TUrlTerminal> Directory(const std::vector<TAddrItem>& book, int count) {
    std::vector<TUrlTerminal> out;
    for (int i = 0; i < count; ++i) {
        TUrlTerminal t{};
        if (i % 2 == 0 && static_cast<size_t>(i / 2) < book.size()) {
            Put(t.achName, book[static_cast<size_t>(i / 2)].m_tEntryInfo.m_achName);
            Put(t.achE164, book[static_cast<size_t>(i / 2)].m_tEntryInfo.m_achE164);
        } else {
            Put(t.achName, "Elsewhere " + std::to_string(i));
            Put(t.achE164, "0999" + std::to_string(i));
        }
        out.push_back(t);
    }
    return out;
}

class BenchServices : public CPageServices<ICreateConfServices> {
public:
    void GetDovInfo(TWQDovInfo& out) override { out = TWQDovInfo{}; }
    std::string GetCloudUserName() override { return {}; }
    void GetConfStatus(TWQDovConfStatus& out) override { out = TWQDovConfStatus{}; }
    int32_t GetCallState() override { return 0; }
    void SetCallState(int32_t) override {}
    std::wstring GetCurBackName() override { return {}; }
    void SetCurBackName(const std::wstring&) override {}
    bool HasTempServer() override { return false; }
    void CreatConf(const TUrlPersonTemp&, uint32_t) override {}
    void CreatePersonTemp(const TUrlPersonTemp&) override {}
    void ModifyPersonTemp(const TUrlPersonTemp&) override {}
    void RequestPubTemps() override {}
    void RequestPersonTemps() override {}
    std::vector<TUrlPersonTemp> GetPersonTempList() override { return {}; }
    std::vector<TAddrItem> GetLocalAddrList() override { return book; }
    void GetTerminalList(std::vector<TUrlTerminal>& out) override { out = directory; }
    TUrlPubTemp GetDefaultTemp() override { return MakeDefaultPubTemp(); }
    void SetPickerPubSel(int) override {}
    void RequestStartConfs() override {}
    std::vector<TUrlConfInfo> GetStartConfs() override { return {}; }

    std::vector<TAddrItem> book;
    std::vector<TUrlTerminal> directory;
};

// A directory terminal or a room as the view tells them apart: its E164 and its name, read in
// place.
using TKnownKey = std::pair<std::string_view, std::string_view>;
struct CKnownKeyHash {
    size_t operator()(const TKnownKey& k) const {
        const std::hash<std::string_view> hash;
        return hash(k.first) * 31 + hash(k.second);
    }
};

// The least work the same rebuild needs: a sorted copy of the rooms and one hash look-up per
// room, no text copied. The result is the rooms the directory knows.
size_t Floor(const std::vector<TAddrItem>& book, const std::vector<TUrlTerminal>& directory) {
    std::unordered_set<TKnownKey, CKnownKeyHash> known;
    known.reserve(directory.size());
    for (const TUrlTerminal& t : directory)
        known.emplace(QvxFieldText(t.achE164), QvxFieldText(t.achName));
    const std::vector<TAddrItem> shown = bench::SortedCopy(book);
    size_t hits = 0;
    for (const TAddrItem& row : shown)
        hits += known.count(
            {QvxFieldText(row.m_tEntryInfo.m_achE164), QvxFieldText(row.m_tEntryInfo.m_achName)});
    return hits;
}

// The page on the bench with the book and the directory of its services.
struct TMemberView {
    pagebench::CPageBench bench;
    BenchServices services;
    CCreateConfLogic page{services};

    explicit TMemberView(int entries) {
        bench.AttachFakes();
        bench.Open(L"CreateConfDlg");
        services.book = Book(entries);
        services.directory = Directory(services.book, kTerminals);
        page.SetPaintManager(bench.Pm(L"CreateConfDlg"));
        DuiLib::TNotifyUI none;
        page.OnCreate(none);
        // The book's arrival: the first build of the view.
        const size_t heapBefore = mallinfo2().uordblks;
        bool handled = false;
        page.UpdateLocalAddrBook(0, 0, handled);
        heapPerEntry =
            (static_cast<double>(mallinfo2().uordblks) - static_cast<double>(heapBefore)) / entries;
    }
    double heapPerEntry = 0;  // the heap the first build left in use, per room
};

void BM_UpdateAddrList(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(0));
    TMemberView v(entries);
    double pageNs = 0, floorNs = 0;
    uint64_t pageAllocs = 0, floorAllocs = 0;
    size_t sink = 0;
    for (auto _ : state) {
        uint64_t allocs = benchalloc::Allocations();
        pageNs += TimeNs([&] { v.page.UpdateAddrList(); });
        pageAllocs += benchalloc::Allocations() - allocs;
        allocs = benchalloc::Allocations();
        floorNs += TimeNs([&] { sink += Floor(v.services.book, v.services.directory); });
        floorAllocs += benchalloc::Allocations() - allocs;
    }
    benchmark::DoNotOptimize(sink);
    const auto n = static_cast<double>(state.iterations());
    state.counters["page_us"] = pageNs / n / 1000.0;
    state.counters["floor_us"] = floorNs / n / 1000.0;
    state.counters["ratio"] = floorNs > 0 ? pageNs / floorNs : 0.0;
    state.counters["page_allocs"] = static_cast<double>(pageAllocs) / n;
    state.counters["floor_allocs"] = static_cast<double>(floorAllocs) / n;
    state.counters["heap_per_entry_bytes"] = v.heapPerEntry;
    // Both did the whole job: the page listed every room, the floor found the known ones.
    if (v.page.GetShowAddr().size() != static_cast<size_t>(entries) || sink == 0)
        state.SkipWithError("the view did not list the book, or the floor found no room known");
}

void BM_SearchKeystroke(benchmark::State& state) {
    TMemberView v(kEntries);
    bench::CPreparedRows rows;
    bench::AddBookRows(rows, v.services.book);
    bench::KeystrokeBesideFloor(
        state, v.bench.Find(L"CreateConfDlg", L"EdtSearch"), L"王李",
        [&](DuiLib::TNotifyUI& msg) { v.page.OnSearchEditChange(msg); }, rows,
        [&] { return v.page.GetSearchAddr().size(); });
}

void BM_DirectoryCopyPerRow(benchmark::State& state) {
    const std::vector<TAddrItem> book = Book(200);
    const std::vector<TUrlTerminal> directory = Directory(Book(kEntries), kTerminals);
    double perRowNs = 0, onceNs = 0;
    size_t sink = 0;
    for (auto _ : state) {
        perRowNs += TimeNs([&] {
            for (size_t i = 0; i < book.size(); ++i) {
                std::vector<TUrlTerminal> copy = directory;
                sink += copy.size();
            }
        });
        onceNs += TimeNs([&] {
            std::vector<TUrlTerminal> copy = directory;
            sink += copy.size();
        });
    }
    benchmark::DoNotOptimize(sink);
    const auto n = static_cast<double>(state.iterations());
    state.counters["per_row_us"] = perRowNs / n / 1000.0;
    state.counters["once_us"] = onceNs / n / 1000.0;
    state.counters["ratio"] = onceNs > 0 ? perRowNs / onceNs : 0.0;
}

}  // namespace

BENCHMARK(BM_UpdateAddrList)->Arg(250)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectoryCopyPerRow)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
