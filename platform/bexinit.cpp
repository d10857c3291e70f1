// BexInit and BexQuit: the order in which the platform's tasks start and stop.
#include "platform/bexinit.h"

#include <arpa/inet.h>
#include <errno.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <mutex>
#include <string>

#include "platform/bex_private.h"
#include "platform/bexapp.h"
#include "platform/bexcmd.h"
#include "platform/bexlog.h"
#include "platform/bexmem.h"
#include "platform/bexnode_private.h"
#include "platform/bextelnet.h"
#include "platform/bextimer.h"

namespace {

struct InitState {
    std::mutex lock;  // the init lock
    bool initialised = false;
    std::string moduleName = "bex";
    uint16_t telnetPort = 0;
    uint32_t telnetShell = 0;
    TASKHANDLE postDaemon = nullptr;
    uint32_t postDaemonId = 0;
    SOCKHANDLE wakeIn = INVALID_SOCKET, wakeOut = INVALID_SOCKET;
    uint16_t nextListenPort = 20010, nextClientPort = 20210;
};

InitState& S() {
    static auto* s = new InitState;
    return *s;
}

const struct {
    uint16_t id;
    const char* name;
} kSystemEvents[] = {
    {255, "BEX_CONFIRM"},     {256, "BEX_POWERON"},    {257, "BEX_SWITCHMASTER"},
    {258, "BEX_SWITCHSLAVE"}, {259, "BEX_OVERFLOW"},   {260, "BEX_EXCEPTION_IND"},
    {261, "BEX_INSNOTEXIST"}, {262, "BEX_DISCONNECT"}, {263, "BEX_BROADCASTACK"},
    {264, "BEX_NODECLOSE"},   {265, "BEX_NETBRAECHO"}, {272, "BEX_NETBRAECHOACK"},
    {288, "BEX_QUIT"},        {289, "BEX_NETSTATEST"}, {290, "BEX_NETSTATESTACK"},
    {291, "BEX_APPCONN_ACK"},
};

uint32_t Loopback() {
    return htonl(INADDR_LOOPBACK);
}

// The wake-up pair: a loopback connection whose accepted end the post daemon watches. The
// listening end is on 127.0.0.1 only and takes nothing but its own client. Both ends close
// with a reset, so that no closed pair lingers in TIME_WAIT holding its ports: processes that
// start one after another search the same port ranges.
void NoLinger(SOCKHANDLE s) {
    linger l{1, 0};
    setsockopt(s, SOL_SOCKET, SO_LINGER, &l, sizeof(l));
}

SOCKHANDLE OpenWakeListener(InitState& s, uint16_t* port) {
    for (; s.nextListenPort <= 20199; ++s.nextListenPort) {
        SOCKHANDLE l = CreateTcpNodeNoRegist(Loopback(), s.nextListenPort, 1);
        if (l != INVALID_SOCKET) {
            *port = s.nextListenPort++;
            return l;
        }
    }
    return INVALID_SOCKET;
}

// Connects a client bound to the next free port from 20210 to the listener; the client, or
// INVALID_SOCKET with *fatal set when the failure is not a busy address.
SOCKHANDLE ConnectWakeClient(InitState& s, uint16_t listenPort, uint16_t* clientPort, bool* fatal) {
    *fatal = false;
    for (; s.nextClientPort <= 20399; ++s.nextClientPort) {
        SOCKHANDLE c = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (c < 0) break;
        NoLinger(c);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(s.nextClientPort);
        a.sin_addr.s_addr = Loopback();
        if (bind(c, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0) {
            close(c);
            continue;
        }
        BexLog(1, "internal client sock %d bind to port %d\n", c, s.nextClientPort);
        BexConsolePrint("internal client sock %d %d\n", c, s.nextClientPort);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(listenPort);
        to.sin_addr.s_addr = Loopback();
        if (connect(c, reinterpret_cast<sockaddr*>(&to), sizeof(to)) == 0) {
            *clientPort = s.nextClientPort++;
            return c;
        }
        int err = errno;
        close(c);
        if (err != EADDRINUSE && err != EADDRNOTAVAIL) {
            BexLog(1, "Bex: connect to internal error\n");
            BexLog(1, "Bex: initial fail\n");
            BexConsolePrint("\nBex: connect to internal error:%d\n", err);
            *fatal = true;
            return INVALID_SOCKET;
        }
        BexConsolePrint("\nconnect fail try again\n");
    }
    BexLog(1, "Bex: initial fail\n");
    BexLog(1, "Bex: bind internal client sock fail\n");
    *fatal = true;
    return INVALID_SOCKET;
}

bool CreateWakePair(InitState& s) {
    uint16_t listenPort = 0;
    SOCKHANDLE listener = OpenWakeListener(s, &listenPort);
    if (listener == INVALID_SOCKET) {
        BexLog(1, "Bex: create internal listen sock fail\n");
        BexLog(1, "Bex: initial fail\n");
        BexConsolePrint("\ncreate internal listen socket fail\n");
        return false;
    }
    BexLog(1, "internal listen sock %d\n", listener);
    BexConsolePrint("internal listen port:%d\n", listenPort);
    uint16_t clientPort = 0;
    bool fatal = false;
    SOCKHANDLE client = ConnectWakeClient(s, listenPort, &clientPort, &fatal);
    if (client == INVALID_SOCKET) {
        close(listener);
        return false;
    }
    // Accept only the connection that comes from our own client's address and port.
    SOCKHANDLE accepted = INVALID_SOCKET;
    for (int tries = 0; tries < 16 && accepted == INVALID_SOCKET; ++tries) {
        sockaddr_in peer{};
        socklen_t len = sizeof(peer);
        SOCKHANDLE a = accept4(listener, reinterpret_cast<sockaddr*>(&peer), &len, SOCK_CLOEXEC);
        if (a < 0) break;
        NoLinger(a);
        if (peer.sin_addr.s_addr == Loopback() && ntohs(peer.sin_port) == clientPort)
            accepted = a;
        else
            close(a);
    }
    close(listener);
    if (accepted == INVALID_SOCKET) {
        close(client);
        BexLog(1, "Bex: connect to internal error\n");
        return false;
    }
    s.wakeIn = client;
    s.wakeOut = accepted;
    BexSetWakePair(client, accepted);
    return true;
}

// Stops whatever the start-up made; safe on a partial start.
void CleanUp(InitState& s) {
    BexQuitting() = true;
    BexAppQuitAll(2000);
    DispatchSysExit();
    BexWakePostDaemon();
    if (s.postDaemon != nullptr) {
        if (!BexTaskWait(s.postDaemon, 2000))
            BexLog(1, "Bex: Wait task %s exit failed, terminate it.\n", "BexPostDaemon");
        BexTaskUnRegist(s.postDaemonId);
        BexTaskClose(s.postDaemon);
        s.postDaemon = nullptr;
    }
    TimerSysExit();
    LogSysExit();  // later lines are written at once on the caller's thread
    BexTaskUnRegist(BexTaskSelfID());
    // Whatever else is registered gets a bounded wait; threads are never killed.
    TBexTaskInfo info{};
    uint32_t after = 0;
    while (BexTaskRegNext(after, &info)) {
        if (!BexTaskWait(info.handle, 2000))
            BexLog(1, "Bex: Wait task %s exit failed, terminate it.\n", info.name);
        after = info.taskId;
    }
    BexSetWakePair(INVALID_SOCKET, INVALID_SOCKET);
    if (s.wakeIn != INVALID_SOCKET) close(s.wakeIn);
    s.wakeIn = s.wakeOut = INVALID_SOCKET;  // the accepted end is closed by the post daemon
    BexDescClear();
    BexMemRelease();
}

}  // namespace

int BexInit(uint32_t telnetShell, uint16_t telnetPort, const char* moduleName, uint32_t maxNodes,
            uint32_t maxDispatchMessages) {
    InitState& s = S();
    std::unique_lock<std::mutex> g(s.lock);
    if (s.initialised) {
        BexLog(1, "Bex: Bex had been initiated before.\n");
        return 0;
    }
    if (maxDispatchMessages < 1 || maxDispatchMessages > 10240 || !BexNodeTableInit(maxNodes)) {
        BexLog(1, "node mem alloc fail, node num[%d]\n", maxNodes);
        BexConsolePrint("node mem alloc fail, node num[%d]\n", maxNodes);
        return 0;
    }
    if (moduleName == nullptr) moduleName = "bex";
    if (std::strlen(moduleName) > 63) {
        BexLog(1, "Bex: bex module name too long . The Max length is %d\n", 63);
        return 0;
    }
    s.moduleName = moduleName;
    BexQuitting() = false;
    BexMemPrepare();
    auto fail = [&](const char* line) {
        if (line != nullptr) BexLog(1, "%s", line);
        CleanUp(s);
        return 0;
    };
    if (!LogSysInit()) return fail("Bex: log system init failed.\n");
    if (!DispatchSysInit(maxDispatchMessages)) return fail("Bex: DispatchSysInit failed.\n");
    if (!SockInit()) return fail("Bex: socket init failed\n");
    if (!CreateWakePair(s)) return fail(nullptr);
    if (!TimerSysInit()) {
        BexConsolePrint("\ntimer system init fail\n");
        return fail("Bex: create Timer task fail\n");
    }
    s.telnetPort = telnetPort;
    s.telnetShell = telnetShell;
    s.postDaemon =
        BexTaskCreate(PostDaemon, "BexPostDaemon", 70, 819200, nullptr, 0, &s.postDaemonId);
    if (s.postDaemon == nullptr) {
        BexConsolePrint("\nBex: create  PostDaemon task fail\n");
        BexLog(1, "Bex: create  PostDaemon task fail\n");
        return fail("Bex: initial fail\n");
    }
    BexTaskRegist(s.postDaemon, s.postDaemonId, "BexPostDaemon");
    if (!BexNodePoolInit()) {
        BexConsolePrint("\nBex: node pool initialize fail\n");
        BexLog(1, "Bex: node pool initialize fail\n");
        return fail("Bex: initial fail\n");
    }
    for (const auto& e : kSystemEvents) BexAddEventDesc(e.name, e.id);
    BexRegisterPlatformCmds();
    if (!BexTeleStart(telnetPort)) BexLog(1, "Bex: telnet shell not started.\n");
    if (telnetShell) BexShellStart();
    BexLog(1, "Bex: initial success!\n");
    s.initialised = true;
    return 1;
}

int IsBexInitd() {
    std::lock_guard<std::mutex> g(S().lock);
    return S().initialised ? 1 : 0;
}

void BexQuit() {
    InitState& s = S();
    // The shell first, outside the init lock: a command it runs may ask for the platform.
    BexTeleStop();
    BexShellExit();
    std::lock_guard<std::mutex> g(s.lock);
    if (!s.initialised) return;
    BexConsolePrint("Bex:  User quit Bex, please wait...\n");
    CleanUp(s);
    BexConsolePrint("Bex: Bex quit success!\n");
    s.initialised = false;
}

void BexTelAuthor(const char* userName, const char* password) {
    std::string user = userName != nullptr ? userName : "";
    std::string pass = password != nullptr ? password : "";
    if (user.size() >= 20) {
        BexPrintf(1, 1, "Bex: telnet username is too long!\n");
        return;
    }
    if (pass.size() >= 20) {
        BexPrintf(1, 1, "Bex: telnet password is too long!\n");
        return;
    }
    BexTelAuthorPlain(user.c_str(), pass.c_str());
}

bool BexTelCheckAuthor(const char* userName, const char* password) {
    return BexTelCheckPlain(userName, password);
}

const char* BexModuleName() {
    static thread_local std::string copy;
    std::lock_guard<std::mutex> g(S().lock);
    copy = S().moduleName;
    return copy.c_str();
}

uint16_t BexTelnetPort() {
    std::lock_guard<std::mutex> g(S().lock);
    return S().telnetPort;
}
