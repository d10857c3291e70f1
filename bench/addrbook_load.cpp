// The address book's load over loopback against its floor. The real session logs in to the
// simulated terminal (a separate process) and its address-book controller loads the book:
// registration, the entry count, 200 pages of 25 entries, the group count, 13 pages of 5
// groups, the relation count and 2 pages of relations, 219 round trips in all, each step
// waiting for the previous answer.
//   BM_LoadEmptyBook: the load of an empty book, 4 round trips (registration and three
//     counts): its quarter is the round trip of a request the terminal answers at once.
//   BM_LoadFullBook: 5,000 entries, 64 groups, 63 relations; its counters give the floor
//     (219 round trips of the empty load's median) and the load's ratio to it.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/bex.h"
#include "protocol/qvxmsgcatalogue.h"
#include "protocol/uimsgid.h"
#include "session/dovsession.h"
#include "session/zeladdrbook.h"
#include "session/zeladdrbookif.h"
#include "tests/common/peer_process.h"
#include "win32/pump.h"
#include "win32/window.h"

namespace {

constexpr uint16_t kAppId = 540;
constexpr uint32_t kTerminalIID = 0x022A0001;
constexpr double kFullRoundTrips = 1 + 1 + 200 + 1 + 13 + 1 + 2;

// What a finished load holds; the sink counts the loads that reached it.
struct TExpected {
    uint32_t entries, groups, relations;
};
TExpected g_expected{};
CZelAddrbookIF* g_book = nullptr;
int g_loads = 0;
bool g_loggedIn = false;
double g_roundTripMs = 0;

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

// One session logged in to one terminal serving a book of the given shape.
struct TLink {
    std::unique_ptr<PeerProcess> terminal;
    CDovSessionCtrlIF* session = nullptr;
    CZelAddrbook* book = nullptr;
    win32::HWND sink = nullptr;

    TLink(const char* ip, const TExpected& shape) {
        BexSetTaskPinning(0);
        BexSetScreenSink([](const char*, uint32_t) {});
        BexSetConsoleSink([](const char*, uint32_t) {});
        (void)QvxMsgInit();
        const std::string bookShape = std::to_string(shape.entries) + "," +
                                      std::to_string(shape.groups) + "," +
                                      std::to_string(shape.relations);
        terminal = std::make_unique<PeerProcess>(
            std::vector<std::string>{"/usr/bin/python3", ZEL_PEERS_DIR "/simterminal.py", "--host",
                                     ip, "--port", "0", "--addrbook", bookShape});
        const std::string line = terminal->ReadUntil("LISTENING ", 10000);
        const auto port = static_cast<uint16_t>(std::stoi(line.substr(line.rfind(' ') + 1)));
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
        g_expected = shape;
        g_loads = 0;
        g_loggedIn = false;
        in_addr a{};
        inet_pton(AF_INET, ip, &a);
        (void)session->Connect(ntohl(a.s_addr), port, "admin", "admin123", 1);
        // The login registers, and the first load follows.
        while (g_loads == 0) win32::PumpUntilIdle();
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
        while (g_loads == before) win32::PumpUntilIdle();
    }
};

void BM_LoadEmptyBook(benchmark::State& state) {
    TLink link("127.0.20.10", {0, 0, 0});
    std::vector<double> ms;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        link.Load();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::nth_element(ms.begin(), ms.begin() + ms.size() / 2, ms.end());
    g_roundTripMs = ms[ms.size() / 2] / 4;
    state.counters["round_trip_us"] = g_roundTripMs * 1000;
}
BENCHMARK(BM_LoadEmptyBook)->UseRealTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_LoadFullBook(benchmark::State& state) {
    TLink link("127.0.20.11", {5000, 64, 63});
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        link.Load();
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count();
    }
    const double floorMs = kFullRoundTrips * g_roundTripMs;
    state.counters["floor_ms"] = floorMs;
    if (floorMs > 0) state.counters["ratio_to_floor"] = total / state.iterations() / floorMs;
}
BENCHMARK(BM_LoadFullBook)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
