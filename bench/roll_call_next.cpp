// A roll call's "next" from the tap to the last of its requests at the fake conference server
// (tests/peers/confserver.py), beside as many bare libcurl requests to the same fake, same run.
//
//   BM_RollNext: the roll-call tab of the conference control panel (page test bench, the real
//     server client logged in to the fake) runs a roll call of three rooms with the server's mix
//     of chosen members; each iteration taps "BtnNextConf": the tab reads the mix, the client's
//     thread sends the speaker, the mix removal and the mix addition, the panel's message loop
//     running meanwhile as in the console. Timed until the fake has printed the addition's
//     request line.
//   BM_BareCurlThree: one easy handle, the same three requests (the same paths, forms, token and
//     cookie), each reply collected: the least work the same job needs.
// The ratio of the first to the second, printed at the end, is the cost of the road around the
// three exchanges (the page, the queue to "CurlLib", the client's own reads after each change).
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/CurlInterface.h"
#include "bench/serverclient_bench.h"
#include "duilib/ListUI.h"
#include "duilib/OptionUI.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/SlideTabLayoutUI.h"
#include "duilib/TouchListUI.h"
#include "platform/bexinit.h"
#include "protocol/uimsgid.h"
#include "serverclient/curlsession.h"
#include "serverclient/httptransport.h"
#include "serverclient/userdata50.h"
#include "tests/common/peer_process.h"
#include "tests/ui/pagebench/PageBench.h"
#include "ui/media/ConfRollLogic.h"
#include "win32/window.h"

namespace {

constexpr wchar_t kPanel[] = L"ConfCtrlDlg";
constexpr char kConf[] = "0512530";

struct Road {
    std::unique_ptr<PeerProcess> server;
    std::string addr;
    std::unique_ptr<pagebench::CPageBench> bench;
    CurlSession* session = nullptr;
    TWQDovConfStatus status{};
};

Road* g_road = nullptr;
double g_nextNs = 0;
double g_bareNs = 0;

size_t Collect(char* p, size_t s, size_t n, void* u) {
    static_cast<std::string*>(u)->append(p, s * n);
    return s * n;
}

std::string BarePost(CURL* c, const std::string& path, const std::string& form) {
    std::string reply;
    curl_easy_setopt(c, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
    const std::string url = "http://" + g_road->addr + path;
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, form.c_str());
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &reply);
    curl_easy_perform(c);
    return reply;
}

bool PumpUntil(const std::function<bool()>& pred, int ms = 10000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        g_road->bench->Pump();
        if (pred()) return true;
        win32::Sleep(2);
    }
    return pred();
}

void Check(const wchar_t* list, int row) {
    pagebench::CPageBench& b = *g_road->bench;
    auto* rows =
        static_cast<DuiLib::CTouchListUI*>(b.Find(kPanel, list)->GetInterface(L"TouchList"));
    static_cast<DuiLib::COptionUI*>(
        b.Pm(kPanel)
            ->FindSubControlByName(rows->GetItemAt(row), L"BtnConfDovSel")
            ->GetInterface(L"Option"))
        ->Selected(true, true);
    b.Pump();
}

// The fake's request lines of the mix members (the fake prints "METHOD path" per request; the
// changes are POSTs that name their method in the form), counted by a reader thread so that the
// UI thread can run the panel's message loop meanwhile, as the console does: the client hands
// each answer to the UI thread before it sends the next request, so a wait that does not run
// the loop stops the road after the first request.
std::atomic<int> g_memberLines{0};
std::atomic<bool> g_stopReader{false};
std::thread g_reader;

void StartReader(const std::string& path) {
    g_reader = std::thread([path] {
        const std::string want = "POST " + path;
        while (!g_stopReader.load()) {
            const std::string line = g_road->server->ReadLine(100);
            if (line.rfind(want, 0) == 0) g_memberLines.fetch_add(1);
        }
    });
}

// Runs the loop until the fake has seen n more member requests than before.
bool AwaitMembers(int before, int n) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (g_memberLines.load() < before + n) {
        if (std::chrono::steady_clock::now() > end) return false;
        g_road->bench->Pump();
    }
    return true;
}

Road* Setup() {
    if (g_road != nullptr) return g_road;
    g_road = new Road();
    Road& r = *g_road;
    BexSetTaskPinning(0);
    BexSetScreenSink([](const char*, uint32_t) {});
    BexSetConsoleSink([](const char*, uint32_t) {});
    r.server = std::make_unique<PeerProcess>(std::vector<std::string>{
        "/usr/bin/python3", ZEL_PEERS_DIR "/confserver.py", "--host", "127.0.0.1", "--port", "0"});
    const std::string line = r.server->ReadUntil("LISTENING ", 10000);
    r.addr = "127.0.0.1:" + line.substr(line.rfind(' ') + 1);
    {
        CURL* c = curl_easy_init();
        (void)BarePost(c, "/__fake/confs",
                       std::string(R"({"confs": [{"conf_id": ")") + kConf +
                           R"(", "mt_count": 4, "chairman": ")" + kConf + R"(-mt0"}]})");
        curl_easy_cleanup(c);
    }
    r.bench = std::make_unique<pagebench::CPageBench>();
    r.bench->AttachFakes();
    r.status.emState = em_CALL_CONNECTED;
    r.status.m_emCallType = emCallType_Conf;
    r.bench->Fakes().conf.Set("GetDovConfStatus", static_cast<const TWQDovConfStatus*>(&r.status));
    TQemConfInfo info;
    info.m_emCallType = emCallType_Conf;
    info.m_wConfID = 7;
    std::strcpy(info.m_achConfE164, kConf);
    r.bench->Fakes().qem.Set("GetConfInfo", info);
    r.session = new CurlSession();
    CCurlInterface::GetInstance()->AttachSession(r.session);
    (void)CCurlInterface::GetInstance()->UserLogin(r.addr, "demo", "demo123");
    PumpUntil([] {
        CUrlSysCtrlIF* sys = CCurlInterface::GetInstance()->GetSysCtrlIF();
        return sys != nullptr && sys->IsLogin() == 1;
    });
    r.bench->Open(kPanel);
    r.bench->Post(UI_CONF_STATE_NTY, 1, 0);
    PumpUntil([] {
        std::vector<TUrlMtInfo> mts;
        CCurlInterface::GetInstance()->GetConfCtrlIF()->GetConfMtList(&mts);
        return mts.size() == 4;
    });
    auto* pages = static_cast<DuiLib::CSlideTabLayoutUI*>(
        r.bench->Find(kPanel, L"ConfCtrlSlideTab")->GetInterface(L"SlideTabLayout"));
    pages->SelectItem(11);
    r.bench->Advance(500);
    // The roller Room 1, the rooms Room 0, 2 and 3; started, Room 0 selected and called once so
    // that the server's mix is the chosen members' from then on.
    r.bench->Click(kPanel, L"BtnAddRoller");
    Check(L"RollDovConfList", 1);
    r.bench->Click(kPanel, L"BtnRollPSelOK");
    r.bench->Click(kPanel, L"BtnRollAdd");
    for (int row : {0, 2, 3}) Check(L"RollDovConfList", row);
    r.bench->Click(kPanel, L"BtnRollPSelOK");
    r.bench->Select(kPanel, L"CheckStartConfroll", true);
    r.bench->Advance(20);
    (void)r.bench->SelectItem(kPanel, L"RollList", 0);
    r.bench->Advance(20);
    r.bench->Click(kPanel, L"BtnSelect");
    const bool bMixed = PumpUntil([] {
        TUrlMixInfo mix{};
        CCurlInterface::GetInstance()->GetConfCtrlIF()->GetMixInfo(&mix);
        return mix.wMode == 2;
    });
    CConfRollLogic* roll = CConfRollLogic::GetInstance();
    std::fprintf(stderr, "roll call: %zu rooms, state %d, called %d, mix of members %d\n",
                 roll->GetRollList().size(), roll->GetRollState(), roll->GetCallIndex(), bMixed);
    return g_road;
}

void BM_RollNext(benchmark::State& state) {
    Road* r = Setup();
    const std::string members = std::string("/api/v1/vc/confs/") + kConf + "/mixs/1/members";
    if (!g_reader.joinable()) StartReader(members);
    for (auto _ : state) {
        const int before = g_memberLines.load();
        r->bench->Click(kPanel, L"BtnNextConf");
        // The removal, then the addition.
        if (!AwaitMembers(before, 2)) {
            state.SkipWithError("no mix request at the fake");
            break;
        }
        state.PauseTiming();
        r->bench->Advance(20);  // the list's reselection
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RollNext)->UseRealTime()->Unit(benchmark::kMicrosecond)->Iterations(200);

void BM_BareCurlThree(benchmark::State& state) {
    Setup();
    const std::string token =
        "account_token=" + UrlEncode(CUserData50::GetInstance()->GetAccountToken());
    const std::string cookie = CUserData50::GetInstance()->GetCookie();
    const std::string conf = std::string("/api/v1/vc/confs/") + kConf;
    const std::string speaker = token + "&_method=PUT&params=" +
                                UrlEncode(std::string(R"({"mt_id":")") + kConf + "-mt2\"}");
    const std::string del =
        token + "&_method=DELETE&params=" +
        UrlEncode(std::string(R"({"members":[{"mt_id":")") + kConf + "-mt0\"}]}");
    const std::string add = token + "&_method=POST&params=" +
                            UrlEncode(std::string(R"({"members":[{"mt_id":")") + kConf +
                                      "-mt1\"},{\"mt_id\":\"" + kConf + "-mt2\"}]}");
    CURL* c = curl_easy_init();
    curl_easy_setopt(c, CURLOPT_COOKIE, cookie.c_str());
    for (auto _ : state) {
        benchmark::DoNotOptimize(BarePost(c, conf + "/speaker", speaker));
        benchmark::DoNotOptimize(BarePost(c, conf + "/mixs/1/members", del));
        benchmark::DoNotOptimize(BarePost(c, conf + "/mixs/1/members", add));
    }
    curl_easy_cleanup(c);
}
BENCHMARK(BM_BareCurlThree)->UseRealTime()->Unit(benchmark::kMicrosecond)->Iterations(200);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const double ns = run.GetAdjustedRealTime() * 1000.0;  // microseconds to ns
            if (run.benchmark_name().rfind("BM_RollNext", 0) == 0) g_nextNs = ns;
            if (run.benchmark_name().rfind("BM_BareCurlThree", 0) == 0) g_bareNs = ns;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (g_nextNs > 0 && g_bareNs > 0)
        std::printf("next / three bare requests: %.2f\n", g_nextNs / g_bareNs);
    if (g_reader.joinable()) {
        g_stopReader.store(true);
        g_reader.join();
    }
    if (g_road != nullptr) {
        g_road->bench.reset();
        BexQuit();
        CCurlInterface::GetInstance()->AttachSession(nullptr);
        g_road->server.reset();
    }
    return 0;
}
