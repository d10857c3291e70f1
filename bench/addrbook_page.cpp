// The call page's list: UpdateAddrList of 5,000 entries and 64 groups with 0, 1,000 and 5,000
// terminals in the server's directory, and one search keystroke, on the page test bench (the
// real layout and row template, the console's services over the bench's fakes). Each is timed
// beside its floor in the same loop:
//   - the redraw beside the same work without controls (copy, online test against an index of
//     the directory, sort by key), counters "page_us", "floor_us", "ratio";
//   - the keystroke beside the search of the same rows by their keys prepared beforehand (as
//     the page keeps them) with the same text ("keystroke_us", "floor_us", "ratio"; the rows
//     each found, "shown" and "found", are the same, else the benchmark fails).
// The management page's local list the same way: its rebuild of the same book beside the copy,
// filter and sort it needs ("page_us", "floor_us", "ratio"; "heap_per_entry_bytes": the heap a
// rebuild leaves in use, over the entries), and a keystroke of its search beside the floor's
// search of the same rows, as above.
// The goal is one frame (16.7 ms) for either on two cores.
// The management page's global list and the call page's directory import the same way: a
// rebuild ("page_us", "floor_us", "heap_per_entry_bytes") and a keystroke ("keystroke_us",
// "floor_us") of each; the call page's rebuild reports its heap per entry too.
// The tools of the page, on a book model of 3,000 entries, each beside one copy of that model
// (CAddrBook's copy constructor) timed in the same loop:
//   - the import of 1,000 chosen directory rooms, none in the book ("import_us", "copy_us",
//     "ratio"): one copy plus its look-ups and requests, not one copy per row;
//   - one save of the entry editor ("save_us", "copy_us", "ratio").
// The management page's load of registered rooms, end to end against the simulated terminal
// (BM_EditLoadRegisteredRooms): the page on the bench over the real session and facade, the
// terminal's book of 4,900 entries and its registrar's 100 rooms, all checked and loaded into
// the book one by one, each request sent after the previous one's confirmation reached the
// page, until the page's rows hold them all. The floor is 100 add round trips to a second
// terminal with the same book done bare (a plain client: each request a raw frame, its
// acknowledgement and notice read whole before the next). Both are timed in the same loop and
// put back to 4,900 entries between iterations ("load_ms", "floor_ms", "ratio"). The floor's
// terminal is started before the page is set up: a process started from this one shares its
// memory until the new program runs, and each page the console wrote before would cost its
// next write a fault, in the first load only (some 5,500 faults), which the console, starting
// no such process, does not pay.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/CommonInterface.h"
#include "app/HZPYSearch.h"
#include "app/RecordOrder.h"
#include "bench/page_keystroke.h"
#include "app/ZelMsgManager.h"
#include "bench/addrbook_raw.h"
#include "platform/bex.h"
#include "protocol/qvxmsgcatalogue.h"
#include "protocol/uimsgid.h"
#include "session/dovsession.h"
#include "session/zeladdrbook.h"
#include "session/addrbook.h"
#include "session/addrentry.h"
#include "duilib/ControlUI.h"
#include "tests/ui/pagebench/PageBench.h"
#include "ui/addrbook/AddrBookLogic.h"
#include "ui/addrbook/AddrEditLogic.h"
#include "win32/codepage.h"
#include "win32/messages.h"
#include "win32/window.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr int kEntries = 5000;
constexpr int kGroups = 64;
const char* const kSurnames[] = {"张", "王", "李", "赵", "刘", "陈", "杨", "黄", "周", "吴"};

using bench::AddBookRows;
using bench::CPreparedRows;
using bench::KeystrokeBesideFloor;
using bench::TimeNs;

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

// The least work a redraw needs: a sorted copy, the online test against an index.
size_t Floor(const std::vector<TAddrItem>& book, const std::vector<TUrlTerminal>& directory) {
    std::unordered_multimap<std::string_view, size_t> byE164;
    byE164.reserve(directory.size());
    for (size_t i = 0; i < directory.size(); ++i) byE164.emplace(directory[i].achE164, i);
    const std::vector<TAddrItem> shown = bench::SortedCopy(book);
    size_t online = 0;
    for (const TAddrItem& row : shown) {
        auto [a, b] = byE164.equal_range(row.m_tEntryInfo.m_achE164);
        for (auto it = a; it != b; ++it)
            if (std::strcmp(directory[it->second].achName, row.m_tEntryInfo.m_achName) == 0) {
                ++online;
                break;
            }
    }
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

// The heap a call of f leaves in use, per entry.
template <typename F>
double HeapPerEntry(size_t entries, F&& f) {
    const size_t before = mallinfo2().uordblks;
    f();
    return (static_cast<double>(mallinfo2().uordblks) - static_cast<double>(before)) /
           static_cast<double>(entries);
}

// Times a list's rebuild beside its floor in the benchmark's loop: "page_us", "floor_us",
// "ratio" and the heap per entry measured before; "shown", the rows the page lists, which must
// be expected, else the page did not do the job timed and the benchmark fails.
template <typename Page, typename Floor, typename Shown>
void RebuildBesideFloor(benchmark::State& state, double heapPerEntry, Page&& page, Floor&& floor,
                        Shown&& shown, size_t expected) {
    double pageNs = 0, floorNs = 0;
    size_t sink = 0;
    for (auto _ : state) {
        pageNs += TimeNs(page);
        floorNs += TimeNs([&] { sink += floor(); });
    }
    benchmark::DoNotOptimize(sink);
    const auto n = static_cast<double>(state.iterations());
    state.counters["page_us"] = pageNs / n / 1000.0;
    state.counters["floor_us"] = floorNs / n / 1000.0;
    state.counters["ratio"] = floorNs > 0 ? pageNs / floorNs : 0.0;
    state.counters["heap_per_entry_bytes"] = heapPerEntry;
    state.counters["shown"] = static_cast<double>(shown());
    if (shown() != expected || sink == 0)
        state.SkipWithError("the page did not list the rows, or the floor did nothing");
}

void BM_UpdateAddrList(benchmark::State& state) {
    const int terminals = static_cast<int>(state.range(0));
    TPage p(terminals);
    const std::vector<TUrlTerminal> directory = Directory(p.book, terminals);
    const double heapPerEntry = HeapPerEntry(p.book.size(), [&] { p.page->UpdateAddrList(); });
    RebuildBesideFloor(
        state, heapPerEntry, [&] { p.page->UpdateAddrList(); },
        [&] { return Floor(p.book, directory); }, [&] { return p.page->m_vecShowItem.size(); },
        p.book.size());
}

void BM_SearchKeystroke(benchmark::State& state) {
    TPage p(static_cast<int>(state.range(0)));
    CPreparedRows rows;
    AddBookRows(rows, p.book);
    KeystrokeBesideFloor(
        state, p.bench.Find(L"AddrBookDlg", kEdtSearch), L"王李",
        [&](DuiLib::TNotifyUI& msg) { p.page->OnSearchEditChange(msg); }, rows,
        [&] { return p.page->m_vecShowItem.size(); });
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

// The management page keeps its shown rows' storage, and so does its floor.
size_t EditFloor(const std::vector<TAddrItem>& book, std::vector<TAddrItem>& shown) {
    bench::SortedCopy(book, shown);
    return shown.size();
}

void BM_EditUpdateLocalList(benchmark::State& state) {
    TEditPage p;
    std::vector<TAddrItem> floorRows;
    // The heap the shown list takes per entry: its rows, its copy of the entries.
    const double heapPerEntry = HeapPerEntry(p.book.size(), [&] { p.page->UpdateLocalList(); });
    RebuildBesideFloor(
        state, heapPerEntry, [&] { p.page->UpdateLocalList(); },
        [&] { return EditFloor(p.book, floorRows); },
        [&] { return p.page->m_vecShownLocal.size(); }, p.book.size());
}

void BM_EditSearchKeystroke(benchmark::State& state) {
    TEditPage p;
    CPreparedRows rows;
    AddBookRows(rows, p.book);
    KeystrokeBesideFloor(
        state, p.bench.Find(L"AddrEditDlg", AddrEditName(nmAeEdtSearch)), L"王李",
        [&](DuiLib::TNotifyUI& msg) { p.page->OnSearchEditChange(msg); }, rows,
        [&] { return p.page->m_vecShownLocal.size(); });
}

// The management page's global list (the rooms registered with the terminal) with the book's
// 5,064 rows: its rebuild beside the copy and sort it needs, and a keystroke of its search
// beside the floor's search of the same rows.
void BM_EditUpdateGlobalList(benchmark::State& state) {
    TEditPage p;
    p.page->m_vecGlobalRows = p.book;
    std::vector<TAddrItem> floorRows;
    const double heapPerEntry = HeapPerEntry(p.book.size(), [&] { p.page->UpdateGlobalList(); });
    RebuildBesideFloor(
        state, heapPerEntry, [&] { p.page->UpdateGlobalList(); },
        [&] { return EditFloor(p.book, floorRows); },
        [&] { return p.page->m_vecShownGlobal.size(); }, p.book.size());
}

void BM_EditGlobalSearchKeystroke(benchmark::State& state) {
    TEditPage p;
    p.page->m_vecGlobalRows = p.book;
    CPreparedRows rows;
    AddBookRows(rows, p.book);
    KeystrokeBesideFloor(
        state, p.bench.Find(L"AddrEditDlg", AddrEditName(nmAeEdtSearch2)), L"王李",
        [&](DuiLib::TNotifyUI& msg) { p.page->OnOnlineSearchEditChange(msg); }, rows,
        [&] { return p.page->m_vecShownGlobal.size(); });
}

// The call page's directory import with the server's directory of N terminals (every other
// one named as a room of the book): the directory list's rebuild beside the copy of the directory
// it shows, and a keystroke of its search beside the floor's search of the same three texts
// of every terminal.
void BM_ImportUpdateOnlineList(benchmark::State& state) {
    const int terminals = static_cast<int>(state.range(0));
    TPage p(0);
    p.page->m_vecOnlineAddr = Directory(p.book, terminals);
    const double heapPerEntry =
        HeapPerEntry(static_cast<size_t>(terminals), [&] { p.page->UpdateOnlineList(); });
    RebuildBesideFloor(
        state, heapPerEntry, [&] { p.page->UpdateOnlineList(); },
        [&] {
            std::vector<TUrlTerminal> shown = p.page->m_vecOnlineAddr;
            return shown.size();
        },
        [&] { return p.page->m_vecOnlineShow.size(); }, static_cast<size_t>(terminals));
}

void BM_ImportSearchKeystroke(benchmark::State& state) {
    TPage p(0);
    p.page->m_vecOnlineAddr = Directory(p.book, static_cast<int>(state.range(0)));
    CPreparedRows rows;
    for (const TUrlTerminal& t : p.page->m_vecOnlineAddr)
        rows.Add({QvxFieldText(t.achName), QvxFieldText(t.achE164), QvxFieldText(t.achIp)});
    KeystrokeBesideFloor(
        state, p.bench.Find(L"AddrBookDlg", kEdtSearchOnlineAddr), L"王李",
        [&](DuiLib::TNotifyUI& msg) { p.page->OnSearchOnlineEditChange(msg); }, rows,
        [&] { return p.page->m_vecOnlineShow.size(); });
}

// ---- the load of registered rooms ----------------------------------------------------------

constexpr uint32_t kBookEntries = 4900;
constexpr uint32_t kRooms = 100;

// The facade's ids go to the bus, as in the console; its questions are answered OK.
class CBusFacadeUI : public IFacadeUI {
public:
    void PostToBus(uint32_t m, win32::WPARAM w, win32::LPARAM l) override { PostUIMsg(m, w, l); }
    bool AskQuestion(const wchar_t*, bool) override { return true; }
};

// Runs the kit's loop until done, waiting for the next message whenever it ran dry.
template <typename F>
void PumpUntilDone(F&& done) {
    while (!done()) {
        if (pagebench::PumpKit() == 0 && !done())
            (void)win32::MsgWaitForMultipleObjects(0, nullptr, FALSE, win32::INFINITE,
                                                   win32::QS_ALLINPUT);
    }
}

// The entry record the terminal takes for a new entry: index, then the data (call rate in
// network order).
std::vector<uint8_t> EntryRecord(uint32_t n) {
    CAddrEntry e;
    e.SetEntryName(("Reg room " + std::to_string(n)).c_str());
    e.SetE164(("7000" + std::to_string(n)).c_str());
    e.SetIPAddr(("127.0.22." + std::to_string(n % 250 + 1)).c_str());
    TAddrEntryRec rec{};
    e.GetEntryData(&rec.tData);
    rec.tData.wCallRate = htons(rec.tData.wCallRate);
    std::vector<uint8_t> out(sizeof rec);
    std::memcpy(out.data(), &rec, sizeof rec);
    return out;
}

// The indexes the loads took (the terminal gives each new entry its lowest free index).
std::vector<uint32_t> AddedIndexes() {
    std::vector<uint32_t> out;
    for (uint32_t i = kBookEntries; i < kBookEntries + kRooms; ++i) out.push_back(i);
    return out;
}

// The page on the bench over a real session logged in to the simulated terminal.
struct TLoadPage {
    pagebench::CPageBench bench;
    CBusFacadeUI ui;
    std::unique_ptr<PeerProcess> terminal;
    CDovSessionCtrlIF* session = nullptr;
    CZelAddrbookIF* book = nullptr;
    CAddrEditLogic* page = nullptr;

    explicit TLoadPage(const char* ip) {
        BexSetTaskPinning(0);
        BexSetScreenSink([](const char*, uint32_t) {});
        BexSetConsoleSink([](const char*, uint32_t) {});
        (void)QvxMsgInit();
        CCommonInterface::SetFacadeUI(&ui);
        const uint16_t port =
            benchabook::StartTerminal(terminal, ip, std::to_string(kBookEntries) + ",0,0");
        (void)terminal->Command("reg-rooms " + std::to_string(kRooms));
        (void)terminal->Command("reg-gk 0");
        (void)CreateDovSession(session);
        (void)session->InitSession(540, 0x022A0001);
        CCommonInterface::GetInstance()->AttachSession(session);
        (void)session->GetAddrbookIF(book);
        bench.Open(L"AddrEditDlg");
        page = CAddrEditLogic::GetInstance();
        in_addr a{};
        inet_pton(AF_INET, ip, &a);
        (void)session->Connect(ntohl(a.s_addr), port, "admin", "admin123", 1);
        PumpUntilDone([this] { return page->m_vecLocalRows.size() == kBookEntries; });
        // The room's instance, as the console chooses it after the login; then the registrar's
        // rooms in the global list.
        (void)session->LoginIns(1);
        PumpUntilDone([this] { return bench.PostCount(UI_CONNECT_INS_RSP) > 0; });
        page->SetCurTab(1);
        DuiLib::TNotifyUI msg;
        page->OnRefreshAddr(msg);
        PumpUntilDone([this] { return page->m_vecShownGlobal.size() == kRooms; });
    }
    ~TLoadPage() {
        (void)session->Disconnect();
        pagebench::PumpKit();
        CCommonInterface::GetInstance()->AttachSession(nullptr);
        (void)DestroyDovSession(session);
        CCommonInterface::SetFacadeUI(nullptr);
    }
    // All rooms checked and loaded, one by one, and shown: the page's rows hold them.
    void Load() {
        DuiLib::TNotifyUI msg;
        page->OnBtnLoadToLocal(msg);
        PumpUntilDone([this] {
            return page->m_bLoading == 0 &&
                   book->GetAddrBook()->GetAddrEntryNum() == kBookEntries + kRooms &&
                   page->m_vecLocalRows.size() == kBookEntries + kRooms;
        });
    }
    // Back to the book of 4,900.
    void Reset() {
        std::vector<uint32_t> added = AddedIndexes();
        (void)book->DelEntries(added);
        PumpUntilDone([this] {
            return book->GetAddrBook()->GetAddrEntryNum() == kBookEntries &&
                   page->m_vecLocalRows.size() == kBookEntries;
        });
    }
    void CheckAll() {
        DuiLib::TNotifyUI msg;
        page->OnBtnOnlineAllSel(msg);
    }
};

void BM_EditLoadRegisteredRooms(benchmark::State& state) {
    benchabook::TRawClient floor("127.0.20.31", std::to_string(kBookEntries) + ",0,0");
    TLoadPage p("127.0.20.30");
    std::vector<std::vector<uint8_t>> records;
    for (uint32_t n = 1; n <= kRooms; ++n) records.push_back(EntryRecord(n));
    std::vector<uint8_t> added;
    for (uint32_t i : AddedIndexes()) {
        const uint32_t net = htonl(i);
        added.insert(added.end(), reinterpret_cast<const uint8_t*>(&net),
                     reinterpret_cast<const uint8_t*>(&net) + 4);
    }
    p.CheckAll();
    double loadNs = 0, floorNs = 0;
    for (auto _ : state) {
        loadNs += TimeNs([&] { p.Load(); });
        // Each add is answered with the acknowledgement and the new entry's notice.
        floorNs += TimeNs([&] {
            for (const std::vector<uint8_t>& rec : records) floor.RoundTrip(35008, 0, 0, rec, 2);
        });
        p.Reset();
        p.CheckAll();
        floor.RoundTrip(35014, 0, 0xFEFEFEFE, added, 2);  // the list deletion and its notice
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["load_ms"] = loadNs / n / 1e6;
    state.counters["floor_ms"] = floorNs / n / 1e6;
    state.counters["ratio"] = floorNs > 0 ? loadNs / floorNs : 0.0;
    state.counters["rows"] = static_cast<double>(p.page->m_vecLocalRows.size());
}

}  // namespace

BENCHMARK(BM_EditLoadRegisteredRooms)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ImportChosen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveEntry)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditUpdateLocalList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditSearchKeystroke)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateAddrList)->Arg(0)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchKeystroke)->Arg(0)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditUpdateGlobalList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditGlobalSearchKeystroke)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportUpdateOnlineList)->Arg(2300)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportSearchKeystroke)->Arg(2300)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
