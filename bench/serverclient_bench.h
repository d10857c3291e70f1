// What the server client benchmarks share: the fake conference server
// (tests/peers/confserver.py) as a child process on a free loopback port, the window of this
// thread that takes the UI ids, and the collecting of a bare libcurl reply.
#pragma once

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/bex.h"
#include "serverclient/curlsession.h"
#include "serverclient/urlconfctrlif.h"
#include "serverclient/urlctrlif.h"
#include "serverclient/httptransport.h"
#include "serverclient/userdata50.h"
#include "tests/common/peer_process.h"
#include "win32/pump.h"
#include "win32/window.h"

// Quiets the trace sinks, starts the fake server in server and returns its "127.0.0.1:port".
// The server runs with --quiet: nothing reads its output after the first line, and a full
// pipe would stall its threads on their request lines.
inline std::string StartBenchConfServer(std::unique_ptr<PeerProcess>& server) {
    BexSetTaskPinning(0);
    BexSetScreenSink([](const char*, uint32_t) {});
    BexSetConsoleSink([](const char*, uint32_t) {});
    server = std::make_unique<PeerProcess>(
        std::vector<std::string>{"/usr/bin/python3", ZEL_PEERS_DIR "/confserver.py", "--host",
                                 "127.0.0.1", "--port", "0", "--quiet"});
    const std::string line = server->ReadUntil("LISTENING ", 10000);
    return "127.0.0.1:" + line.substr(line.rfind(' ') + 1);
}

// A window of this thread whose procedure is pfnProc.
inline win32::HWND CreateSinkWindow(win32::WNDPROC pfnProc) {
    const win32::HWND hWnd = win32::CreateWindowEx(0, L"Static", L"Sink", 0, 0, 0, 0, 0, nullptr,
                                                   nullptr, nullptr, nullptr);
    win32::SetWindowLongPtr(hWnd, win32::GWLP_WNDPROC, reinterpret_cast<win32::LONG_PTR>(pfnProc));
    return hWnd;
}

// libcurl's write callback appending the reply to the std::string it is given.
inline size_t CollectReply(char* p, size_t s, size_t n, void* u) {
    static_cast<std::string*>(u)->append(p, s * n);
    return s * n;
}

// nGets bare GETs of the conference confId from the fake server at addr, each on a new handle
// as the client makes it (its token, cookie, HTTP/1.0 and its time-out as set now: a reply the
// fake drops costs both sides the same); the milliseconds they took.
inline double BareConfGets(const std::string& addr, const std::string& confId, int nGets) {
    const std::string url = "http://" + addr + "/api/v1/vc/confs/" + confId + "?account_token=" +
                            UrlEncode(CUserData50::GetInstance()->GetAccountToken());
    const std::string cookie = "Cookie: " + CUserData50::GetInstance()->GetCookie();
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < nGets; ++i) {
        std::string reply;
        CURL* c = curl_easy_init();
        curl_slist* headers = curl_slist_append(nullptr, cookie.c_str());
        curl_easy_setopt(c, CURLOPT_URL, url.c_str());
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &CollectReply);
        curl_easy_setopt(c, CURLOPT_WRITEDATA, &reply);
        curl_easy_setopt(c, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
        curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, GetUrlTimeoutMs());
        curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
        curl_easy_perform(c);
        curl_slist_free_all(headers);
        curl_easy_cleanup(c);
        benchmark::DoNotOptimize(reply);
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// A POST of body to the fake server at addr ("host:port"), path one of its "/__fake/" controls.
inline void PostToBenchServer(const std::string& addr, const std::string& path,
                              const std::string& body) {
    CURL* c = curl_easy_init();
    const std::string url = "http://" + addr + path;
    std::string reply;
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &CollectReply);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &reply);
    curl_easy_perform(c);
    curl_easy_cleanup(c);
}

// The benchmarks' main: runs them, then ends the fake server that serverAfterRun names once
// they ran (none when they made none); the session and, unless bQuitPlatform, the platform are
// left to the process's end.
inline int RunBenchmarksThenStopServer(int argc, char** argv,
                                       std::unique_ptr<PeerProcess>* (*serverAfterRun)(),
                                       bool bQuitPlatform) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (std::unique_ptr<PeerProcess>* server = serverAfterRun()) server->reset();
    if (bQuitPlatform) BexQuit();
    return 0;
}

// What every server client benchmark drives: the fake server, a session whose conference and
// system controllers notify the window hWnd, and whether the login came (set by the window's
// procedure, on this thread).
struct TBenchRoad {
    std::unique_ptr<PeerProcess> server;
    std::string addr;
    CurlSession* session = nullptr;
    CUrlConfCtrlIF* conf = nullptr;
    CUrlSysCtrlIF* sys = nullptr;
    win32::HWND hWnd = nullptr;
    bool login = false;
};

// Starts the fake server serving the conferences of confsJson (its "/__fake/confs" body) and a
// session whose notices go to a window with the procedure pfnProc.
inline void StartBenchRoad(TBenchRoad& road, const std::string& confsJson, win32::WNDPROC pfnProc) {
    road.addr = StartBenchConfServer(road.server);
    PostToBenchServer(road.addr, "/__fake/confs", confsJson);
    road.session = new CurlSession();
    road.session->GetConfCtrlIF(road.conf);
    road.session->GetSysCtrlIF(road.sys);
    road.hWnd = CreateSinkWindow(pfnProc);
    road.conf->m_hNotifyWnd = road.hWnd;
    road.sys->m_hNotifyWnd = road.hWnd;
}

// Logs in to the fake server and waits up to 10 s for the login's notice; a lost login shows
// as the benchmark's own waits running out.
inline void LogInBenchRoad(TBenchRoad& road) {
    (void)road.sys->UserLogin(road.addr, "demo", "demo123");
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!road.login && std::chrono::steady_clock::now() < until) win32::PumpUntilIdle();
}
