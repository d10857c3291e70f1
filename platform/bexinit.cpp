// BexInit and BexQuit: the order in which the platform's tasks start and stop.
#include "platform/bexinit.h"

#include <atomic>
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
#include "platform/qvxlog.h"
#include "platform/bexverify.h"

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
};

InitState& PlatformState() {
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

// The wake-up pair: a connected pair of local sockets, one end written by SockChangeNotify,
// the other watched by the post daemon. Nothing outside this process can reach or take it.
bool CreateWakePair(InitState& s) {
    SOCKHANDLE in = INVALID_SOCKET, out = INVALID_SOCKET;
    if (!SockPairCreate(&in, &out)) {
        BexLog(1, "Bex: create internal listen sock fail\n");
        BexLog(1, "Bex: initial fail\n");
        BexConsolePrint("\ncreate internal listen socket fail\n");
        return false;
    }
    BexLog(1, "internal listen sock %d\n", out);
    BexLog(1, "internal client sock %d\n", in);
    s.wakeIn = in;
    s.wakeOut = out;
    BexSetWakePair(in, out);
    return true;
}

std::atomic<uint32_t>& QuitWaitMs() {
    static std::atomic<uint32_t> ms{2000};
    return ms;
}

// Stops whatever the start-up made; safe on a partial start.
void CleanUp(InitState& s) {
    const uint32_t waitMs = QuitWaitMs().load();
    BexQuitting() = true;
    bool allGone = BexAppQuitAll(waitMs);
    DispatchSysExit();
    BexWakePostDaemon();
    bool daemonGone = true;  // the post daemon no longer watches the wake-up pair
    if (s.postDaemon != nullptr) {
        daemonGone = BexTaskWait(s.postDaemon, waitMs) != 0;
        if (!daemonGone)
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
        if (!BexTaskWait(info.handle, waitMs)) {
            BexLog(1, "Bex: Wait task %s exit failed, terminate it.\n", info.name);
            allGone = false;
        }
        after = info.taskId;
    }
    BexSetWakePair(INVALID_SOCKET, INVALID_SOCKET);
    // Closing fails only for a descriptor that is not open; nothing is left to do then.
    if (s.wakeIn != INVALID_SOCKET) (void)SockClose(s.wakeIn);
    // A daemon that did not end may still wait on its end: that descriptor is left open rather
    // than reused under it.
    if (daemonGone && s.wakeOut != INVALID_SOCKET) (void)SockClose(s.wakeOut);
    s.wakeIn = s.wakeOut = INVALID_SOCKET;
    // A task that did not end may still free a message into the pools or read a name: both are
    // kept for it (memory left at exit) rather than freed under it.
    if (allGone && daemonGone) {
        BexDescClear();
        BexMemRelease();
    } else {
        BexLog(1, "Bex: memory pools kept for the tasks still running.\n");
    }
}

}  // namespace

int BexInit(uint32_t telnetShell, uint16_t telnetPort, const char* moduleName, uint32_t maxNodes,
            uint32_t maxDispatchMessages) {
    InitState& s = PlatformState();
    std::unique_lock<std::mutex> g(s.lock);
    if (s.initialised) {
        BexLog(1, "Bex: Bex had been initiated before.\n");
        return 0;
    }
    if (maxDispatchMessages < 1 || maxDispatchMessages > 10240 || !BexNodeTableInit(maxNodes)) {
        BexLog(1, "node mem alloc fail, node num[%u]\n", maxNodes);
        BexConsolePrint("node mem alloc fail, node num[%u]\n", maxNodes);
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
    ZEL_VERIFY(BexTaskRegist(s.postDaemon, s.postDaemonId, "BexPostDaemon"));
    if (!BexNodePoolInit()) {
        BexConsolePrint("\nBex: node pool initialize fail\n");
        BexLog(1, "Bex: node pool initialize fail\n");
        return fail("Bex: initial fail\n");
    }
    for (const auto& e : kSystemEvents) BexAddEventDesc(e.name, e.id);
    BexRegisterPlatformCmds();
    BexRegisterLogCmds();
    if (!BexTeleStart(telnetPort)) BexLog(1, "Bex: telnet shell not started.\n");
    if (telnetShell) BexShellStart();
    BexLog(1, "Bex: initial success!\n");
    s.initialised = true;
    return 1;
}

void BexSetQuitWait(uint32_t ms) {
    QuitWaitMs() = ms;
}

bool BexIsQuitting() {
    return BexQuitting().load();
}

int IsBexInitd() {
    std::lock_guard<std::mutex> g(PlatformState().lock);
    return PlatformState().initialised ? 1 : 0;
}

void BexQuit() {
    InitState& s = PlatformState();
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
    std::lock_guard<std::mutex> g(PlatformState().lock);
    copy = PlatformState().moduleName;
    return copy.c_str();
}

uint16_t BexTelnetPort() {
    std::lock_guard<std::mutex> g(PlatformState().lock);
    return PlatformState().telnetPort;
}
