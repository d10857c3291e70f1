// The create-conference page's member view: UpdateAddrList of 250 to 5,000 local entries with 2,000
// terminals in the server's directory, on the page test bench (the real layout and row
// template), timed beside its floor in the same loop: removing the rows, building as many bare
// rows from the same template and one look-up each in a hash set of the directory (counters
// "page_us", "floor_us", "ratio"; the goal is under 100 ms on two cores), with the allocations
// of each ("page_allocs", "floor_allocs").
//
// BM_DirectoryCopyPerRow measures, at a small size, what a copy of the whole directory for
// every row would cost (the one read per rebuild the page makes instead): "per_row_us" for
// 200 rows beside "once_us", the single copy.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "bench/alloc_counter.h"
#include "duilib/ContainerUI.h"
#include "duilib/ControlUI.h"
#include "tests/ui/pagebench/PageBench.h"
#include "ui/conference/CreateConfLogic.h"
#include "ui/conference/CreateConfServices.h"
#include "ui/conference/TemplateDlgLogic.h"
#include "uiframe/AppFrame.h"
#include "win32/codepage.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr int kEntries = 5000;
constexpr int kTerminals = 2000;
const char* const kSurnames[] = {"张", "王", "李", "赵", "刘", "陈", "杨", "黄", "周", "吴"};

template <typename F>
double TimeNs(F&& f) {
    auto start = SteadyClock::now();
    f();
    return static_cast<double>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(SteadyClock::now() - start).count());
}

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

    std::vector<TAddrItem> book;
    std::vector<TUrlTerminal> directory;
};

// The least work the same rebuild needs: the rows gone, 5,000 bare rows of the template
// added, and one hash look-up per row.
size_t Floor(DuiLib::CContainerUI* list, const std::vector<TAddrItem>& book,
             const std::vector<TUrlTerminal>& directory) {
    list->RemoveAll();
    std::unordered_set<std::string> known;
    known.reserve(directory.size());
    for (const TUrlTerminal& t : directory) known.insert(std::string(t.achE164) + '\0' + t.achName);
    AppFrame::IControlFactory* factory = AppFrame::IControlFactory::GetInstance();
    size_t hits = 0;
    for (const TAddrItem& row : book) {
        hits += known.count(std::string(row.m_tEntryInfo.m_achE164) + '\0' +
                            row.m_tEntryInfo.m_achName);
        DuiLib::CControlUI* c = factory->CreateControl(L"AddrListItem");
        if (!list->Add(c)) delete c;
    }
    return hits;
}

void BM_UpdateAddrList(benchmark::State& state) {
    pagebench::CPageBench bench;
    bench.AttachFakes();
    bench.Open(L"CreateConfDlg");
    BenchServices services;
    services.book = Book(static_cast<int>(state.range(0)));
    services.directory = Directory(services.book, kTerminals);
    CCreateConfLogic page(services);
    page.SetPaintManager(bench.Pm(L"CreateConfDlg"));
    DuiLib::TNotifyUI none;
    page.OnCreate(none);
    bool handled = false;
    page.UpdateLocalAddrBook(0, 0, handled);
    auto* list = static_cast<DuiLib::CContainerUI*>(
        bench.Find(L"CreateConfDlg", L"AddrList")->GetInterface(L"Container"));
    double pageNs = 0, floorNs = 0;
    uint64_t pageAllocs = 0, floorAllocs = 0;
    size_t sink = 0;
    for (auto _ : state) {
        uint64_t allocs = benchalloc::Allocations();
        pageNs += TimeNs([&] { page.UpdateAddrList(); });
        pageAllocs += benchalloc::Allocations() - allocs;
        allocs = benchalloc::Allocations();
        floorNs += TimeNs([&] { sink += Floor(list, services.book, services.directory); });
        floorAllocs += benchalloc::Allocations() - allocs;
    }
    benchmark::DoNotOptimize(sink);
    const auto n = static_cast<double>(state.iterations());
    state.counters["page_us"] = pageNs / n / 1000.0;
    state.counters["floor_us"] = floorNs / n / 1000.0;
    state.counters["ratio"] = floorNs > 0 ? pageNs / floorNs : 0.0;
    state.counters["page_allocs"] = static_cast<double>(pageAllocs) / n;
    state.counters["floor_allocs"] = static_cast<double>(floorAllocs) / n;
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
BENCHMARK(BM_DirectoryCopyPerRow)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
