// The address book's load over loopback against its floor. The real session logs in to the
// simulated terminal (a separate process) and its address-book controller loads the book:
// registration, the entry count, 200 pages of 25 entries, the group count, 13 pages of 5
// groups, the relation count and 2 pages of relations, 219 round trips in all, each step
// waiting for the previous answer.
// The floor is the same terminal answering the same requests with nothing of the console in
// between: a plain client on one TCP connection to a second simulated terminal with the same
// book sends each request as a raw frame and reads its whole answer before the next. Each
// iteration times the load and then the floor; the counters give both and their ratio.
//   BM_LoadEmptyBook: the load of an empty book, 4 round trips (registration and three counts).
//   BM_LoadFullBook: 5,000 entries, 64 groups, 63 relations.
//   BM_LoadOfferedBook: a terminal offering 50,000 entries; the book keeps its 5,000, so the
//     floor is that of a book of 5,000.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench/addrbook_raw.h"
#include "platform/bex.h"
#include "protocol/qvxmsgcatalogue.h"
#include "protocol/uimsgid.h"
#include "session/dovsession.h"
#include "session/zeladdrbook.h"
#include "session/zeladdrbookif.h"
#include "win32/pump.h"
#include "win32/window.h"

namespace {

constexpr uint16_t kAppId = 540;
constexpr uint32_t kTerminalIID = 0x022A0001;

// What a finished load holds; the sink counts the loads that reached it.
struct TExpected {
    uint32_t entries, groups, relations;
};
TExpected g_expected{};
CZelAddrbookIF* g_book = nullptr;
int g_loads = 0;
bool g_loggedIn = false;

win32::LRESULT SinkProc(win32::HWND h, win32::UINT m, win32::WPARAM w, win32::LPARAM l) {
    if (m == UI_CONNECT_RSP && w == 1) g_loggedIn = true;
    if (m == UI_UPDATE_LOCAL_ADDRBOOK && g_book != nullptr) {
        CAddrBook* b = g_book->GetAddrBook();
        if (b->GetAddrEntryNum() == g_expected.entries &&
            b->GetAddrMultiSetEntryNum() == g_expected.groups &&
            b->GetRelationNum() == g_expected.relations)
            ++g_loads;
    }
    return win32::DefWindowProc(h, m, w, l);
}

std::string Shape(const TExpected& book) {
    return std::to_string(book.entries) + "," + std::to_string(book.groups) + "," +
           std::to_string(book.relations);
}

// The floor: the load's requests on the plain client's connection to a terminal of its own.
struct TRawReplay : benchabook::TRawClient {
    using TRawClient::kNone;
    TRawReplay(const char* ip, const TExpected& offered) : TRawClient(ip, Shape(offered)) {}
    // The requests of a load that keeps `kept`.
    void Load(const TExpected& kept) {
        RoundTrip(35002, 0, 0);
        RoundTrip(35032, 0, 0);
        for (uint32_t i = 0; i < kept.entries; i += CZelAddrbook::kEntryPage)
            RoundTrip(35035, std::min(CZelAddrbook::kEntryPage, kept.entries - i),
                      i == 0 ? kNone : i - 1);
        RoundTrip(35038, 0, 0);
        for (uint32_t i = 0; i < kept.groups; i += CZelAddrbook::kGroupPage)
            RoundTrip(35041, std::min(CZelAddrbook::kGroupPage, kept.groups - i),
                      i == 0 ? kNone : i - 1);
        RoundTrip(35054, 0, 0);
        for (uint32_t i = 0; i < kept.relations; i += CZelAddrbook::kRelationPage)
            RoundTrip(35057, std::min(CZelAddrbook::kRelationPage, kept.relations - i), i);
    }
};

// Runs the UI thread's loop, waiting for each message rather than polling (the terminal shares
// the machine's cores with this thread), until done says so.
template <typename Done>
void PumpUntil(Done done) {
    win32::MSG msg;
    while (!done() && win32::GetMessage(&msg, nullptr, 0, 0) > 0) {
        win32::TranslateMessage(&msg);
        win32::DispatchMessage(&msg);
    }
}

// One session logged in to one terminal serving a book of the given shape.
struct TLink {
    std::unique_ptr<PeerProcess> terminal;
    CDovSessionCtrlIF* session = nullptr;
    CZelAddrbook* book = nullptr;
    win32::HWND sink = nullptr;

    TLink(const char* ip, const TExpected& offered, const TExpected& kept) {
        BexSetTaskPinning(0);
        BexSetScreenSink([](const char*, uint32_t) {});
        BexSetConsoleSink([](const char*, uint32_t) {});
        (void)QvxMsgInit();
        const std::string bookShape = Shape(offered);
        const uint16_t port = benchabook::StartTerminal(terminal, ip, bookShape);
        sink = win32::CreateWindowEx(0, L"Static", L"AddrLoadSink", 0, 0, 0, 0, 0, nullptr, nullptr,
                                     nullptr, nullptr);
        win32::SetWindowLongPtr(sink, win32::GWLP_WNDPROC,
                                reinterpret_cast<win32::LONG_PTR>(&SinkProc));
        (void)CreateDovSession(session);
        (void)session->InitSession(kAppId, kTerminalIID);
        session->m_hNotifyWnd = sink;
        CZelAddrbookIF* p = nullptr;
        (void)session->GetAddrbookIF(p);
        p->m_hNotifyWnd = sink;
        book = dynamic_cast<CZelAddrbook*>(p);
        g_book = p;
        g_expected = kept;
        g_loads = 0;
        g_loggedIn = false;
        in_addr a{};
        inet_pton(AF_INET, ip, &a);
        (void)session->Connect(ntohl(a.s_addr), port, "admin", "admin123", 1);
        // The login registers, and the first load follows.
        PumpUntil([] { return g_loads != 0; });
    }
    ~TLink() {
        (void)session->Disconnect();
        win32::PumpUntilIdle();
        (void)DestroyDovSession(session);
        g_book = nullptr;
        win32::DestroyWindow(sink);
    }
    // One whole load, from the registration to the last relation page.
    void Load() {
        const int before = g_loads;
        (void)book->Register();
        PumpUntil([before] { return g_loads != before; });
    }
};

double Ms(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since)
        .count();
}

double Median(std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Each iteration: one load of the session, then the floor's requests of the same load.
void LoadBesideFloor(benchmark::State& state, const char* ip, const char* floorIp,
                     const TExpected& offered, const TExpected& kept) {
    TLink link(ip, offered, kept);
    TRawReplay floor(floorIp, offered);
    floor.Load(kept);  // warm-up
    std::vector<double> load, raw;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        link.Load();
        load.push_back(Ms(t0));
        state.SetIterationTime(load.back() / 1000);
        t0 = std::chrono::steady_clock::now();
        floor.Load(kept);
        raw.push_back(Ms(t0));
    }
    const double l = Median(load), f = Median(raw);
    state.counters["load_ms"] = l;
    state.counters["floor_ms"] = f;
    state.counters["ratio_to_floor"] = f > 0 ? l / f : 0;
    state.counters["floor_requests"] =
        static_cast<double>(floor.requests) / static_cast<double>(state.iterations() + 1);
}

void BM_LoadEmptyBook(benchmark::State& state) {
    LoadBesideFloor(state, "127.0.20.10", "127.0.20.20", {0, 0, 0}, {0, 0, 0});
}
BENCHMARK(BM_LoadEmptyBook)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(50);

void BM_LoadFullBook(benchmark::State& state) {
    LoadBesideFloor(state, "127.0.20.11", "127.0.20.21", {5000, 64, 63}, {5000, 64, 63});
}
BENCHMARK(BM_LoadFullBook)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(21);

void BM_LoadOfferedBook(benchmark::State& state) {
    LoadBesideFloor(state, "127.0.20.12", "127.0.20.22", {50000, 64, 63}, {5000, 64, 63});
}
BENCHMARK(BM_LoadOfferedBook)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(21);

}  // namespace

BENCHMARK_MAIN();
