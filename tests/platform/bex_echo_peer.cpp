// A second process running the platform, for the two-process tests: application 90 answers
// requests (types 1 and 3) with the body reversed and posts every other message back to its
// sender. With the argument "agent" it also runs the test agent (applications 120 and 121).
// Prints the listening port, runs until its standard input closes.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/bex.h"
#include "platform/bexagent.h"

namespace {

class CEchoInstance : public CInstance {
public:
    void InstanceEntry(CMessage* m) override {
        std::string body(reinterpret_cast<char*>(m->content), m->length);
        if (m->type == MSG_TYPE_SEND || m->type == MSG_TYPE_BEXSEND) {
            std::reverse(body.begin(), body.end());
            if (!body.empty()) SetSyncAck(body.data(), static_cast<uint16_t>(body.size()));
            return;
        }
        post(m->srcid, m->event, body.data(), static_cast<uint16_t>(body.size()), m->srcnode);
    }
};

zTemplate<CEchoInstance, 2> g_echo;

}  // namespace

int main(int argc, char** argv) {
    BexSetTaskPinning(0);
    BexSetScreenSink([](const char*, uint32_t) {});
    BexSetConsoleSink([](const char*, uint32_t) {});
    if (!BexInit(0, 0, nullptr, 16, 1024)) return 1;
    if (g_echo.CreateApp("Echo", 90, 80, 1024, 0) != 0) return 1;
    if (argc > 1 && std::string(argv[1]) == "agent") (void)BexAgentStart(0);
    SOCKHANDLE s = BexCreateTcpNode(htonl(INADDR_LOOPBACK), 0, 1, nullptr);
    sockaddr_in a{};
    socklen_t len = sizeof(a);
    if (s == INVALID_SOCKET || getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) != 0) return 1;
    std::printf("PORT %d\n", ntohs(a.sin_port));
    std::fflush(stdout);
    char c;
    while (read(0, &c, 1) > 0) {
    }
    BexQuit();
    return 0;
}
