// The peer of the two-process stress test: a second process running the platform. It listens
// on loopback and prints "PORT <port>"; then, told on its standard input:
//   stream <count> <pace>  application 90 checks the stream the test sends (bex_stream.h) and
//                          prints "RECEIVED <received> <faults> <gaps> <lost> <first fault>"
//                          once message count - 1 is in; meanwhile a thread sends count
//                          messages of the same stream to application 81 on the node the first
//                          message came from and prints "SENT <count> <failed posts>". A pace
//                          above 0 makes application 90 a slow reader: it pauses a millisecond
//                          after every pace messages.
//   hold                   application 90 stops at its next message and prints "HELD";
//   go                     it goes on.
// Each command is acknowledged with "OK <command>". Runs until its standard input closes.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

#include "bex_stream.h"
#include "platform/bex.h"

namespace {

using namespace bexstress;

std::mutex g_outLock;
void Say(const std::string& line) {
    std::lock_guard<std::mutex> g(g_outLock);
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

std::atomic<uint32_t> g_expected{0};
std::atomic<uint32_t> g_pace{0};
std::atomic<uint32_t> g_node{0};  // the node the stream comes from

// "hold" and "go": whether application 90 stops at its next message.
std::mutex g_holdLock;
std::condition_variable g_holdChanged;
bool g_hold = false;  // guarded by g_holdLock

void WaitWhileHeld() {
    std::unique_lock<std::mutex> g(g_holdLock);
    if (!g_hold) return;
    Say("HELD");
    g_holdChanged.wait(g, [] { return !g_hold; });
}

void SetHold(bool hold) {
    std::lock_guard<std::mutex> g(g_holdLock);
    g_hold = hold;
    g_holdChanged.notify_all();
}

class CStreamInstance : public CInstance {
public:
    void InstanceEntry(CMessage* m) override {
        if (m->event != kStreamEvent) return;
        WaitWhileHeld();
        uint32_t none = 0;
        g_node.compare_exchange_strong(none, m->srcnode);
        m_check.Take(m->content, m->length);
        const uint32_t pace = g_pace.load();
        if (pace != 0 && m_check.Received() % pace == 0) usleep(1000);
        if (!m_reported && m_check.Next() >= g_expected.load()) {
            m_reported = true;
            Say("RECEIVED " + std::to_string(m_check.Received()) + " " +
                std::to_string(m_check.Faults()) + " " + std::to_string(m_check.Gaps()) + " " +
                std::to_string(m_check.Lost()) + " " + m_check.FirstFault());
        }
    }

private:
    CStreamCheck m_check;  // application 90's task only
    bool m_reported = false;
};

zTemplate<CStreamInstance, 1> g_app;

void SendStream(uint32_t count) {
    for (int i = 0; i < 30000 && g_node.load() == 0; ++i) usleep(1000);
    const uint32_t failed = PostStream(count, kPeerApp, kTestApp, g_node.load());
    Say("SENT " + std::to_string(count) + " " + std::to_string(failed));
}

}  // namespace

int main() {
    BexSetTaskPinning(0);
    BexSetScreenSink([](const char*, uint32_t) {});
    BexSetConsoleSink([](const char*, uint32_t) {});
    if (!BexInit(0, 0, nullptr, 16, 1024)) return 1;
    if (g_app.CreateApp("Stream", kPeerApp, 80, 1024, 0) != 0) return 1;
    SOCKHANDLE s = BexCreateTcpNode(htonl(INADDR_LOOPBACK), 0, 1, nullptr);
    sockaddr_in a{};
    socklen_t len = sizeof(a);
    if (s == INVALID_SOCKET || getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) != 0) return 1;
    Say("PORT " + std::to_string(ntohs(a.sin_port)));
    std::thread sender;
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line.rfind("stream ", 0) == 0 && !sender.joinable()) {
            unsigned long count = 0, pace = 0;
            if (std::sscanf(line.c_str(), "stream %lu %lu", &count, &pace) != 2) return 1;
            g_expected = static_cast<uint32_t>(count);
            g_pace = static_cast<uint32_t>(pace);
            sender = std::thread(SendStream, static_cast<uint32_t>(count));
        } else if (line == "hold" || line == "go") {
            SetHold(line == "hold");
        } else {
            continue;
        }
        Say("OK " + line.substr(0, line.find(' ')));
    }
    SetHold(false);
    if (sender.joinable()) sender.join();
    BexQuit();
    return 0;
}
