// The call page's list: UpdateAddrList of 5,000 entries and 64 groups with 0, 1,000 and 5,000
// terminals in the server's directory, and one search keystroke, on the page test bench (the
// real layout and row template, the console's services over the bench's fakes). Each is timed
// beside its floor in the same loop:
//   - the redraw beside the same work without controls (copy, online test against an index of
//     the directory, sort by key), counters "page_us", "floor_us", "ratio";
//   - the keystroke beside IsMatch over the same names with the same text, and the redraw its
//     matches need ("keystroke_us", "ismatch_us", "ratio").
// The management page's local list the same way: its rebuild of the same book beside the copy,
// filter and sort it needs ("page_us", "floor_us", "ratio"), and a keystroke of its two-pass
// search beside the two IsMatch passes over the same rows ("keystroke_us", "ismatch_us").
// The goal is one frame (16.7 ms) for either on two cores.
// The tools of the page, on a book model of 3,000 entries, each beside one copy of that model
// (CAddrBook's copy constructor) timed in the same loop:
//   - the import of 1,000 chosen directory rooms, none in the book ("import_us", "copy_us",
//     "ratio"): one copy plus its look-ups and requests, not one copy per row;
//   - one save of the entry editor ("save_us", "copy_us", "ratio").
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/HZPYSearch.h"
#include "app/RecordOrder.h"
#include "session/addrbook.h"
#include "session/addrentry.h"
#include "duilib/ControlUI.h"
#include "tests/ui/pagebench/PageBench.h"
#include "ui/addrbook/AddrBookLogic.h"
#include "ui/addrbook/AddrEditLogic.h"
#include "win32/codepage.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr int kEntries = 5000;
constexpr int kGroups = 64;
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

// The book as the facade hands it: entries with GBK names, E164 and IP, then the groups.
std::vector<TAddrItem> Book() {
    std::vector<TAddrItem> rows;
    for (int i = 0; i < kEntries; ++i) {
        TAddrItem row;
        TAddrEntryInfo& e = row.m_tEntryInfo;
        e.m_nEntryIdx = i;
        const std::string name = win32::WideToGbk(win32::Utf8ToWide(std::string(kSurnames[i % 10]) +
                                                                    kSurnames[(i / 10) % 10] +
                                                                    "会议室" + std::to_string(i)));
        Put(e.m_achName, name);
        Put(e.m_achE164, "0571" + std::to_string(100000 + i));
        Put(e.m_achIp, "10.0." + std::to_string(i / 250) + "." + std::to_string(i % 250 + 1));
        row.m_strIndexKey = GetPinyinInitials(name);
        rows.push_back(row);
    }
    for (int g = 0; g < kGroups; ++g) {
        TAddrItem row;
        row.m_dwItemType = TAddrItem::kGroupItem;
        row.m_tGroupInfo.m_nGroupIdx = g;
        Put(row.m_tGroupInfo.m_achName, "Group " + std::to_string(g));
        row.m_strIndexKey = L"  GROUP" + std::to_wstring(g);
        rows.push_back(row);
    }
    return rows;
}

// Every other terminal lists one of the book's rooms (all three texts), the rest others.
std::vector<TUrlTerminal> Directory(const std::vector<TAddrItem>& book, int count) {
    std::vector<TUrlTerminal> out;
    for (int i = 0; i < count; ++i) {
        TUrlTerminal t{};
        if (i % 2 == 0 && i / 2 < kEntries) {
            const TAddrEntryInfo& e = book[static_cast<size_t>(i / 2)].m_tEntryInfo;
            Put(t.achName, e.m_achName);
            Put(t.achE164, e.m_achE164);
            Put(t.achIp, e.m_achIp);
        } else {
            Put(t.achName, "Elsewhere " + std::to_string(i));
            Put(t.achE164, "0999" + std::to_string(i));
        }
        out.push_back(t);
    }
    return out;
}

// The least work a redraw needs: copy, online test against an index, sort.
size_t Floor(const std::vector<TAddrItem>& book, const std::vector<TUrlTerminal>& directory) {
    std::unordered_multimap<std::string_view, size_t> byE164;
    byE164.reserve(directory.size());
    for (size_t i = 0; i < directory.size(); ++i) byE164.emplace(directory[i].achE164, i);
    std::vector<TAddrItem> shown(book);
    size_t online = 0;
    for (const TAddrItem& row : shown) {
        auto [a, b] = byE164.equal_range(row.m_tEntryInfo.m_achE164);
        for (auto it = a; it != b; ++it)
            if (std::strcmp(directory[it->second].achName, row.m_tEntryInfo.m_achName) == 0) {
                ++online;
                break;
            }
    }
    std::stable_sort(shown.begin(), shown.end(), CompareAddrItem);
    return online + shown.size();
}

struct TPage {
    pagebench::CPageBench bench;
    CAddrBookLogic* page = nullptr;
    std::vector<TAddrItem> book = Book();

    explicit TPage(int terminals) {
        bench.AttachFakes();
        bench.Fakes().serverAddr.Set("GetTerminalList", Directory(book, terminals));
        bench.Open(L"AddrBookDlg");
        page = CAddrBookLogic::GetInstance();
        page->m_vecRootItem = book;
    }
};

void BM_UpdateAddrList(benchmark::State& state) {
    const int terminals = static_cast<int>(state.range(0));
    TPage p(terminals);
    const std::vector<TUrlTerminal> directory = Directory(p.book, terminals);
    double pageNs = 0, floorNs = 0;
    size_t sink = 0;
    for (auto _ : state) {
        pageNs += TimeNs([&] { p.page->UpdateAddrList(); });
        floorNs += TimeNs([&] { sink += Floor(p.book, directory); });
    }
    benchmark::DoNotOptimize(sink);
    const auto n = static_cast<double>(state.iterations());
    state.counters["page_us"] = pageNs / n / 1000.0;
    state.counters["floor_us"] = floorNs / n / 1000.0;
    state.counters["ratio"] = floorNs > 0 ? pageNs / floorNs : 0.0;
}

void BM_SearchKeystroke(benchmark::State& state) {
    const int terminals = static_cast<int>(state.range(0));
    TPage p(terminals);
    DuiLib::CControlUI* edit = p.bench.Find(L"AddrBookDlg", kEdtSearch);
    const std::wstring text = L"王李";
    const std::string gbk = win32::WideToGbk(text);
    double keyNs = 0, matchNs = 0;
    size_t sink = 0;
    for (auto _ : state) {
        keyNs += TimeNs([&] {
            edit->SetText(text);
            DuiLib::TNotifyUI msg;
            p.page->OnSearchEditChange(msg);
        });
        matchNs += TimeNs([&] {
            for (const TAddrItem& row : p.book)
                sink += IsMatch(
                    gbk, row.IsGroup() ? row.m_tGroupInfo.m_achName : row.m_tEntryInfo.m_achName);
        });
    }
    benchmark::DoNotOptimize(sink);
    const auto n = static_cast<double>(state.iterations());
    state.counters["keystroke_us"] = keyNs / n / 1000.0;
    state.counters["ismatch_us"] = matchNs / n / 1000.0;
    state.counters["ratio"] = matchNs > 0 ? keyNs / matchNs : 0.0;
    state.counters["shown"] = static_cast<double>(p.page->m_vecShowItem.size());
}

constexpr int kModelEntries = 3000;
constexpr int kChosen = 1000;

// The terminal's book model with entries named and numbered as the generated books are.
void FillModel(CAddrBook& model) {
    for (int i = 0; i < kModelEntries; ++i) {
        CAddrEntry e;
        const std::string name = "Room " + std::to_string(i);
        e.SetEntryName(name.c_str());
        e.SetE164(("0571" + std::to_string(100000 + i)).c_str());
        TAddrEntryData d;
        e.GetEntryData(&d);
        (void)model.AddAddrEntry(d, ADDR_INVALID_INDEX);
    }
}

struct TToolsPage {
    CAddrBook model{5000, 64};
    pagebench::CPageBench bench;
    CAddrBookLogic* page = nullptr;

    TToolsPage() {
        FillModel(model);
        bench.AttachFakes();
        bench.Fakes().addrbook.Set("GetAddrBook", &model);
        bench.Open(L"AddrBookDlg");
        page = CAddrBookLogic::GetInstance();
    }
    // The copy a handler takes, as the floor.
    double CopyNs(size_t& sink) {
        return TimeNs([&] {
            CAddrBook copy(model);
            sink += copy.GetAddrEntryNum();
        });
    }
};

void BM_ImportChosen(benchmark::State& state) {
    TToolsPage p;
    std::vector<TUrlTerminal> chosen;
    for (int i = 0; i < kChosen; ++i) {
        TUrlTerminal t{};
        Put(t.achName, "Directory room " + std::to_string(i));
        Put(t.achE164, "0572" + std::to_string(100000 + i));  // no E164 of the book
        Put(t.achIp, "10.2." + std::to_string(i / 250) + "." + std::to_string(i % 250 + 1));
        chosen.push_back(t);
    }
    double importNs = 0, copyNs = 0;
    size_t sink = 0;
    for (auto _ : state) {
        p.page->m_vecImportSel = chosen;
        importNs += TimeNs([&] {
            DuiLib::TNotifyUI msg;
            p.page->OnBtnImportOK(msg);
        });
        copyNs += p.CopyNs(sink);
        sink += p.bench.Fakes().addrbook.Count("AddEntry");
        p.bench.Fakes().addrbook.ClearCalls();
    }
    benchmark::DoNotOptimize(sink);
    const auto n = static_cast<double>(state.iterations());
    state.counters["import_us"] = importNs / n / 1000.0;
    state.counters["copy_us"] = copyNs / n / 1000.0;
    state.counters["ratio"] = copyNs > 0 ? importNs / copyNs : 0.0;
}

void BM_SaveEntry(benchmark::State& state) {
    TToolsPage p;
    p.bench.Find(L"AddrBookDlg", kEditName)->SetText(L"NewRoom");
    p.bench.Find(L"AddrBookDlg", kEditE164)->SetText(L"0573100000");
    p.bench.Find(L"AddrBookDlg", kEditIp)->SetText(L"10.3.0.1");
    double saveNs = 0, copyNs = 0;
    size_t sink = 0;
    for (auto _ : state) {
        p.page->m_nEditType = 1;
        saveNs += TimeNs([&] { sink += p.page->SaveEditEntry() ? 1 : 0; });
        copyNs += p.CopyNs(sink);
        p.bench.Fakes().addrbook.ClearCalls();
    }
    benchmark::DoNotOptimize(sink);
    const auto n = static_cast<double>(state.iterations());
    state.counters["save_us"] = saveNs / n / 1000.0;
    state.counters["copy_us"] = copyNs / n / 1000.0;
    state.counters["ratio"] = copyNs > 0 ? saveNs / copyNs : 0.0;
}

// The management page with the book as its top-level rows.
struct TEditPage {
    pagebench::CPageBench bench;
    CAddrEditLogic* page = nullptr;
    std::vector<TAddrItem> book = Book();

    TEditPage() {
        bench.AttachFakes();
        bench.Open(L"AddrEditDlg");
        page = CAddrEditLogic::GetInstance();
        page->m_vecLocalRows = book;
    }
};

size_t EditFloor(const std::vector<TAddrItem>& book) {
    std::vector<TAddrItem> shown(book);
    std::stable_sort(shown.begin(), shown.end(), CompareAddrItem);
    return shown.size();
}

void BM_EditUpdateLocalList(benchmark::State& state) {
    TEditPage p;
    double pageNs = 0, floorNs = 0;
    size_t sink = 0;
    for (auto _ : state) {
        pageNs += TimeNs([&] { p.page->UpdateLocalList(); });
        floorNs += TimeNs([&] { sink += EditFloor(p.book); });
    }
    benchmark::DoNotOptimize(sink);
    const auto n = static_cast<double>(state.iterations());
    state.counters["page_us"] = pageNs / n / 1000.0;
    state.counters["floor_us"] = floorNs / n / 1000.0;
    state.counters["ratio"] = floorNs > 0 ? pageNs / floorNs : 0.0;
}

void BM_EditSearchKeystroke(benchmark::State& state) {
    TEditPage p;
    DuiLib::CControlUI* edit = p.bench.Find(L"AddrEditDlg", AddrEditName(nmAeEdtSearch));
    const std::wstring text = L"王李";
    const std::string gbk = win32::WideToGbk(text);
    double keyNs = 0, matchNs = 0;
    size_t sink = 0;
    for (auto _ : state) {
        edit->SetText(text);
        keyNs += TimeNs([&] {
            DuiLib::TNotifyUI msg;
            p.page->OnSearchEditChange(msg);
        });
        matchNs += TimeNs([&] {
            for (const TAddrItem& row : p.book) {
                if (row.IsGroup()) {
                    sink += IsMatch(gbk, row.m_tGroupInfo.m_achName);
                    continue;
                }
                sink += IsMatch(gbk, row.m_tEntryInfo.m_achName) ||
                        IsMatch(gbk, row.m_tEntryInfo.m_achE164) ||
                        IsMatch(gbk, row.m_tEntryInfo.m_achIp);
            }
        });
    }
    benchmark::DoNotOptimize(sink);
    const auto n = static_cast<double>(state.iterations());
    state.counters["keystroke_us"] = keyNs / n / 1000.0;
    state.counters["ismatch_us"] = matchNs / n / 1000.0;
    state.counters["ratio"] = matchNs > 0 ? keyNs / matchNs : 0.0;
    state.counters["shown"] = static_cast<double>(p.page->m_vecShownLocal.size());
}

}  // namespace

BENCHMARK(BM_ImportChosen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveEntry)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditUpdateLocalList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditSearchKeystroke)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateAddrList)->Arg(0)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchKeystroke)->Arg(0)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
