#include "platform/bextelnet.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>

#include "platform/bexcmd.h"
#include "platform/bexlog.h"
#include "platform/bexos.h"
#include "win32/codepage.h"
#include "win32/paths.h"
#include "win32/securezero.h"
#include "win32/spawn.h"

namespace {

constexpr uint16_t kFirstPort = 2500;
constexpr uint16_t kLastPort = 7999;
constexpr size_t kMaxCredential = 19;
constexpr uint32_t kLoopbackHostOrder = 0x7F000001;
// How long the shell's own output (a command's answer, the echo, the prompt, the goodbye)
// waits for room on a client that reads slowly; a log line waits a second.
constexpr int32_t kShellWaitMs = 10000;
constexpr int32_t kLogLineWaitMs = 1000;

void RealDelay(uint32_t ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

struct CTelShell {
    std::mutex lock;  // guards the sockets, the configuration and the credentials
    SOCKHANDLE listenFd = INVALID_SOCKET;
    SOCKHANDLE clientFd = INVALID_SOCKET;
    SOCKHANDLE wakeFd = INVALID_SOCKET;      // the task waits on it
    SOCKHANDLE wakeSendFd = INVALID_SOCKET;  // BexTeleStop writes to it
    int port = -1;
    uint32_t dwBindIp = kLoopbackHostOrder;
    uint16_t wWantPort = 0;
    std::string strUser, strPassword, strHash;
    std::atomic<void (*)(uint32_t)> pfnDelay{RealDelay};
    std::thread task;
    int shellPid = -1;
    bool bAdmitted = false;  // the client logged in: the screen reaches it
    bool bStalled = false;   // the shell's own output gave up on the client: it waits no longer
    BexOutputSink pfnSavedSink = nullptr;  // the screen sink before the login

    // Shell task only.
    int nLoginState = 1;
    bool bUserMatched = false;
    std::string strLine;
    TTelnetFilterState tFilter;
};

// Never destroyed: a process may end without BexQuit while the task still runs.
CTelShell& Shell() {
    static auto* s = new CTelShell;
    return *s;
}

void Delay(uint32_t ms) {
    Shell().pfnDelay.load()(ms);
}

// Ends the shell task's wait (BexTeleStop).
void WakeTask(const CTelShell& s) {
    const uint8_t one = 1;
    (void)SockSendNoWait(s.wakeSendFd, &one, sizeof one);  // one byte is enough: never read
}

// Writes to the client (lock held); each line feed goes out as line feed and carriage return.
// A client without room for waitMs drops the rest of the text (false).
bool SendToClient(CTelShell& s, const char* text, uint32_t length,
                  int32_t waitMs = kLogLineWaitMs) {
    if (s.clientFd < 0) {
        return false;
    }
    std::string out;
    out.reserve(length + 16);
    for (uint32_t i = 0; i < length; ++i) {
        out += text[i];
        if (text[i] == '\n') {
            out += '\r';
        }
    }
    size_t sent = 0;
    while (sent < out.size()) {
        const int32_t n =
            SockSendNoWait(s.clientFd, out.data() + sent, static_cast<uint32_t>(out.size() - sent));
        if (n <= 0) {
            const int err = BEXGetSockError();
            if (n < 0 && err == EINTR) {
                continue;
            }
            if (n < 0 && SockErrWouldBlock(err) && SockWaitWritable(s.clientFd, waitMs) > 0) {
                continue;
            }
            return false;  // a failed send stops it
        }
        sent += static_cast<size_t>(n);
    }
    return true;
}

// The screen sink while a logged-in client is connected. The shell's own lines wait for a
// client that reads slowly (on a loaded machine it may not read for a second) as long as the
// queue holds them for the writer, so that an answer arrives whole; a client that read nothing
// for that long gets the ordinary wait until it takes a line again.
void ClientSink(const char* text, uint32_t length) {
    CTelShell& s = Shell();
    std::lock_guard<std::mutex> g(s.lock);
    if (s.bAdmitted) {
        const bool held = BexSinkWritesHeldLine();
        const bool sent =
            SendToClient(s, text, length, held && !s.bStalled ? kShellWaitMs : kLogLineWaitMs);
        if (held || sent) {
            s.bStalled = !sent;
        }
    }
}

// The shell's own output. Before the login it goes straight to the client, so that nothing
// of the log reaches a client that has not logged in; after it, it is queued as screen
// output that passes also while the screen log is paused.
void Echo(const char* text) {
    CTelShell& s = Shell();
    {
        std::lock_guard<std::mutex> g(s.lock);
        if (!s.bAdmitted) {
            SendToClient(s, text, static_cast<uint32_t>(std::strlen(text)));
            return;
        }
    }
    TeleCmdEcho(text, static_cast<uint32_t>(std::strlen(text)));
}

SOCKHANDLE ListenOn(uint32_t dwHostIp, uint16_t wPort) {
    const SOCKHANDLE fd = SockTcpCreate();
    if (fd == INVALID_SOCKET) {
        return INVALID_SOCKET;
    }
    (void)SockSetReuseAddr(fd);  // without it the port is only slower to come back
    if (BEXSetSockNoBlock(fd) != 0 || !SockBind(fd, BexHtonl(dwHostIp), wPort) ||
        !SockListen(fd, 4)) {
        SockClose(fd);
        return INVALID_SOCKET;
    }
    return fd;
}

// Opens the listener: the configured port, else the first free one of the range.
bool OpenListener(CTelShell& s, uint16_t wPort) {
    if (wPort != 0) {
        s.listenFd = ListenOn(s.dwBindIp, wPort);
        if (s.listenFd >= 0) {
            s.port = wPort;
            BexConsolePrint("[g_sockTelSer] wPort:%d\n", s.port);
            return true;
        }
    }
    for (uint32_t p = kFirstPort; p <= kLastPort; ++p) {
        s.listenFd = ListenOn(s.dwBindIp, static_cast<uint16_t>(p));
        if (s.listenFd >= 0) {
            s.port = static_cast<int>(p);
            BexConsolePrint("[g_sockTelSer] wPort:%d\n", s.port);
            return true;
        }
    }
    s.port = -1;
    return false;
}

std::string DefaultPrompt() {
    win32::WCHAR path[4096];
    const win32::DWORD n =
        win32::GetModuleFileName(nullptr, path, static_cast<win32::DWORD>(std::size(path)));
    if (n == 0 || n >= std::size(path)) {
        return "";
    }
    std::string name = win32::WideToUtf8(std::wstring_view(path, n));
    name = name.substr(name.rfind('/') + 1);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

void PromptShow() {
    CTelShell& s = Shell();
    switch (s.nLoginState) {
        case 1:
            Echo("Username:");
            break;
        case 2:
            Echo("Password:");
            break;
        case 3: {
            std::string prompt = BexGetPrompt();
            if (prompt.empty()) {
                prompt = DefaultPrompt();
            }
            Echo(prompt.empty() ? "\n" : (prompt + "->").c_str());
            break;
        }
        default:
            BexLog(1, "Bex Telnet Prompt State error!\n");
    }
}

// Clears a line that may hold a password; the buffer keeps its room, so that typing never
// leaves copies behind in released memory.
void WipeLine(std::string& line) {
    win32::SecureZeroMemory(line.data(), line.size());
    line.clear();
    line.reserve(TEL_MAX_LINE + 1);
}

// The screen stops reaching the client (the log's sink as before the login); then, with the
// lock held, the last words (may be null) go to the client directly and the client is closed
// when close is set.
void DetachClient(CTelShell& s, const char* lastWords, bool close) {
    bool wasAdmitted;
    {
        std::lock_guard<std::mutex> g(s.lock);
        wasAdmitted = s.bAdmitted;
        s.bAdmitted = false;
    }
    if (wasAdmitted) {
        BexSetScreenSink(s.pfnSavedSink);
        BexResumeScrnLog();
    }
    std::lock_guard<std::mutex> g(s.lock);
    if (lastWords != nullptr) {
        (void)SendToClient(s, lastWords, static_cast<uint32_t>(std::strlen(lastWords)),
                           kShellWaitMs);
    }
    if (close && s.clientFd != INVALID_SOCKET) {
        SockClose(s.clientFd);
        s.clientFd = INVALID_SOCKET;
    }
}

// Closes the client (shell task, or BexTeleStop after the task ended).
void CloseClient(CTelShell& s) {
    DetachClient(s, nullptr, true);
    s.nLoginState = 1;
    s.bUserMatched = false;
    WipeLine(s.strLine);
}

// Ends the link after the goodbye as a client expects: the end of the output follows what is
// still on its way, and what the client sends meanwhile is read and dropped until it closes (up
// to kShellWaitMs; a new client or BexTeleStop ends the wait too). Closing at once would reset
// a link with unread input, and the reset drops the output still on its way, the goodbye too.
void CloseAfterGoodbye(CTelShell& s) {
    SOCKHANDLE fd;
    {
        std::lock_guard<std::mutex> g(s.lock);
        fd = s.clientFd;
    }
    if (fd != INVALID_SOCKET) {
        (void)SockShutdown(fd, 1);  // a link already gone ends the wait below at once
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kShellWaitMs);
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  end - std::chrono::steady_clock::now())
                                  .count();
            const SOCKHANDLE fds[3] = {s.wakeFd, s.listenFd, fd};
            uint8_t ready[3] = {};
            if (left <= 0 || SockWaitReadable(fds, ready, 3, static_cast<int32_t>(left)) <= 0 ||
                ready[0] != 0 || ready[1] != 0) {
                break;
            }
            uint8_t buf[256];
            const int32_t n = SockRecvOnce(fd, buf, sizeof buf, true);
            if (n == 0) {
                break;  // the client closed its end
            }
            if (n < 0) {
                const int err = BEXGetSockError();
                if (!SockErrWouldBlock(err) && err != EINTR) {
                    break;
                }
            }
        }
    }
    CloseClient(s);
}

bool PasswordMatches(const CTelShell& s, const std::string& typed) {
    if (!s.strHash.empty()) {
        return BexCryptMatches(typed.c_str(), s.strHash.c_str()) == 1;
    }
    return !s.strPassword.empty() && typed == s.strPassword;
}

void CheckAuthorization(CTelShell& s, std::string& typed) {
    if (typed.size() >= 20) {
        char text[64];
        std::snprintf(text, sizeof text, "Bex:CMD NAME is too long! dwCmdlen=%zu\n", typed.size());
        Echo(text);
        win32::SecureZeroMemory(typed.data(), typed.size());
        return;
    }
    if (s.nLoginState == 1) {
        std::lock_guard<std::mutex> g(s.lock);
        s.bUserMatched = !s.strUser.empty() && typed == s.strUser;
        s.nLoginState = 2;
        return;
    }
    bool ok = false;
    {
        std::lock_guard<std::mutex> g(s.lock);
        ok = s.bUserMatched && !s.strUser.empty() && PasswordMatches(s, typed);
    }
    win32::SecureZeroMemory(typed.data(), typed.size());
    s.bUserMatched = false;
    if (ok) {
        s.nLoginState = 3;
        // The screen reaches the client from now on; lines queued before stay where they were.
        (void)BexLogFlush(1000);
        s.pfnSavedSink = BexGetScreenSink();
        BexResumeScrnLog();
        BexSetScreenSink(ClientSink);
        std::lock_guard<std::mutex> g(s.lock);
        s.bAdmitted = true;
    } else {
        s.nLoginState = 1;
        Delay(1000);  // unlimited tries, each a second apart
    }
}

void RunLine(CTelShell& s, std::string& line) {
    if (s.nLoginState != 3) {
        CheckAuthorization(s, line);
        return;
    }
    // Commands begin at the first letter or digit.
    size_t start = 0;
    while (start < line.size() && !std::isalnum(static_cast<unsigned char>(line[start]))) {
        ++start;
    }
    if (start == line.size()) {
        return;
    }
    const TBexCmdLine parsed = BexParseCmdLine(line.substr(start, TEL_MAX_LINE));
    if (parsed.bOk && parsed.strName == "bye") {
        // What is queued for the screen goes first while it can (the echo of the line); the
        // goodbye then goes to the client directly, since a flooded log may hold the queue far
        // longer than the flush waits.
        (void)BexLogFlush(1000);
        DetachClient(s, "\n  bye......\n", false);
        Delay(500);
        CloseAfterGoodbye(s);
        return;
    }
    const CBexShellAnswer answer;
    if (parsed.bOk && parsed.strName == "bexhelp") {
        bexhelp();
        return;
    }
    (void)BexRunCmdLine(parsed);
}

// Runs the line and shows the next prompt (when the client is still there).
void EndLine(CTelShell& s) {
    std::string line = s.strLine;  // fits: the room is reserved
    WipeLine(s.strLine);
    RunLine(s, line);
    win32::SecureZeroMemory(line.data(), line.size());
    bool connected;
    {
        std::lock_guard<std::mutex> g(s.lock);
        connected = s.clientFd >= 0;
    }
    if (connected) {
        PromptShow();
    }
}

void HandleChar(CTelShell& s, uint8_t c) {
    const bool typingPassword = s.nLoginState == 2;
    switch (c) {
        case 0:
            return;  // swallowed by the filter
        case 8:
        case 127:
            if (!s.strLine.empty()) {
                s.strLine.back() = '\0';
                s.strLine.pop_back();
                if (!typingPassword) {
                    Echo("\b \b");
                }
            }
            return;
        case 10:
        case 27:
        case 28:
        case 29:
        case 30:
            return;
        case 13:
            Echo("\n");
            EndLine(s);
            return;
        case 18:
        case 19:
            if (s.nLoginState != 3) {
                return;  // the screen log stays closed to a client not logged in
            }
            if (c == 18) {
                BexResumeScrnLog();
                BexPrintf(1, 0, "\nScreen log resumed again.\n");
            } else {
                BexPrintf(1, 0,
                          "\nScreen log disabled temporarily. Use ^R to resume it if "
                          "necessary.\n\n");
                (void)BexLogFlush(1000);
                BexStopScrnLog();
            }
            PromptShow();
            return;
        default:
            break;
    }
    if (!typingPassword) {
        const char echo[2] = {static_cast<char>(c), '\0'};
        Echo(echo);
    }
    if (s.strLine.size() >= TEL_MAX_LINE) {
        Echo("\n");
        EndLine(s);
        return;
    }
    s.strLine += static_cast<char>(c);
}

void AcceptClient(CTelShell& s) {
    const SOCKHANDLE fd = SockAccept(s.listenFd, nullptr, nullptr);
    if (fd == INVALID_SOCKET) {
        const int err = BEXGetSockError();
        if (SockErrWouldBlock(err) || err == EINTR || err == ECONNABORTED || err == EMFILE ||
            err == ENFILE || err == ENOBUFS || err == ENOMEM) {
            if (!SockErrWouldBlock(err) && err != EINTR) {
                Delay(100);
            }
            return;  // transient: try again
        }
        std::lock_guard<std::mutex> g(s.lock);
        SockClose(s.listenFd);
        s.listenFd = INVALID_SOCKET;
        (void)OpenListener(s, s.wWantPort);
        BexConsolePrint("TeleDaemon : Telnet Server Accept Error %d %d!!! \r\n", err, s.port);
        return;
    }
    CloseClient(s);               // one client at a time: the newest wins
    (void)BEXSetSockNoBlock(fd);  // every read and write below asks not to wait anyway
    (void)SockSetNoDelay(fd);     // without it echoes only come slower
    {
        std::lock_guard<std::mutex> g(s.lock);
        s.clientFd = fd;
        s.bStalled = false;
    }
    const uint8_t options[] = {TEL_IAC, TEL_DO,   1, TEL_IAC, TEL_DO,   34, TEL_IAC, TEL_DO, 33,
                               TEL_IAC, TEL_WILL, 1, TEL_IAC, TEL_WILL, 3};
    (void)SockSendNoWait(fd, options, sizeof options);  // a client that misses them still works
    s.tFilter = TTelnetFilterState{};
    // Until the login only the shell's own lines (banner, prompts, echo) reach the client.
    Echo("*===============================================================\n");
    Echo("欢迎使用朔岚 Telnet 服务器。\n");
    Echo("*===============================================================\n");
    Delay(1000);
    s.nLoginState = 1;
    PromptShow();
}

void ReadClient(CTelShell& s) {
    uint8_t buf[256];
    const int32_t n = SockRecvOnce(s.clientFd, buf, sizeof buf, true);
    if (n == 0) {
        BexConsolePrint("BexTeleDaemon: peer closed\n");
        CloseClient(s);
        return;
    }
    if (n < 0) {
        const int err = BEXGetSockError();
        if (SockErrWouldBlock(err) || err == EINTR) {
            return;
        }
        BexConsolePrint("BexTeleDaemon: recv error %d\n", err);
        CloseClient(s);
        Delay(500);
        return;
    }
    for (int32_t i = 0; i < n; ++i) {
        const SOCKHANDLE before = s.clientFd;
        const char* complaint = nullptr;
        const uint8_t c = TelnetFilter(s.tFilter, buf[i], &complaint);
        if (complaint != nullptr) {
            BexConsolePrint("%s", complaint);
        }
        HandleChar(s, c);
        if (s.clientFd != before) {
            break;  // "bye" closed it
        }
    }
    win32::SecureZeroMemory(buf, sizeof buf);  // it may have held a password
}

void TeleDaemon() {
    CTelShell& s = Shell();
    for (;;) {
        SOCKHANDLE fds[3];
        uint8_t ready[3] = {};
        uint32_t n = 0;
        fds[n++] = s.wakeFd;
        fds[n++] = s.listenFd;
        if (s.clientFd != INVALID_SOCKET) {
            fds[n++] = s.clientFd;
        }
        if (SockWaitReadable(fds, ready, n, -1) < 0) {
            if (BEXGetSockError() != EINTR) {
                Delay(500);
            }
            continue;
        }
        if (ready[0] != 0) {
            return;  // BexTeleStop
        }
        if (n == 3 && ready[2] != 0) {
            ReadClient(s);
        }
        if (ready[1] != 0 && s.listenFd != INVALID_SOCKET) {
            AcceptClient(s);
        }
    }
}

}  // namespace

uint8_t TelnetFilter(TTelnetFilterState& st, uint8_t byIn, const char** ppszComplaint) {
    auto complain = [ppszComplaint](const char* text) {
        if (ppszComplaint != nullptr) {
            *ppszComplaint = text;
        }
    };
    if (st.bIacPending) {
        st.bIacPending = false;
        if (byIn == TEL_SE) {
            if (st.byMode != 2) {
                complain(" illegal sub end.\n");
            }
            st.byMode = 0;
        } else if (byIn == TEL_SB) {
            if (st.byMode != 0) {
                complain(" illegal sub negotiation.\n");
            }
            st.byMode = 2;
            st.dwSubCount = 0;
        } else if (byIn >= TEL_WILL && byIn <= TEL_DONT) {
            if (st.byMode != 0) {
                complain(" illegal negotiation.\n");
            }
            st.byMode = 1;
        } else if (byIn >= 241 && byIn <= 249 && st.byMode == 0) {
            st.byMode = 0;
        } else {
            complain("illegal command.\n");
            st.byMode = 0;
        }
        return 0;
    }
    if (byIn == TEL_IAC) {
        st.bIacPending = true;
        return 0;
    }
    if (st.byMode == 1) {
        st.byMode = 0;
        return 0;
    }
    if (st.byMode == 2) {
        if (++st.dwSubCount >= TEL_MAX_SUBNEG) {
            st.byMode = 0;
        }
        return 0;
    }
    return byIn;
}

void BexTelSetListen(uint32_t dwHostIp, uint16_t wPort) {
    std::lock_guard<std::mutex> g(Shell().lock);
    Shell().dwBindIp = dwHostIp;
    Shell().wWantPort = wPort;
}

bool BexTelAuthorHash(const char* pszUser, const char* pszHash) {
    const std::string user = pszUser != nullptr ? pszUser : "";
    const std::string hash = pszHash != nullptr ? pszHash : "";
    if (user.size() > kMaxCredential) {
        BexPrintf(1, 1, "Bex: telnet username is too long!\n");
        return false;
    }
    std::lock_guard<std::mutex> g(Shell().lock);
    Shell().strUser = user;
    Shell().strHash = hash;
    Shell().strPassword.clear();
    return true;
}

// The plain form, kept for programs that configure the shell in code.
void BexTelAuthorPlain(const char* pszUser, const char* pszPassword) {
    std::lock_guard<std::mutex> g(Shell().lock);
    Shell().strUser = pszUser != nullptr ? pszUser : "";
    Shell().strPassword = pszPassword != nullptr ? pszPassword : "";
    Shell().strHash.clear();
}

bool BexTelCheckPlain(const char* pszUser, const char* pszPassword) {
    CTelShell& s = Shell();
    std::lock_guard<std::mutex> g(s.lock);
    return pszUser != nullptr && pszPassword != nullptr && !s.strUser.empty() &&
           s.strUser == pszUser && PasswordMatches(s, pszPassword);
}

int BexGetTelServerPort() {
    std::lock_guard<std::mutex> g(Shell().lock);
    return Shell().port;
}

void BexTelSockets(int* pListenFd, int* pClientFd) {
    std::lock_guard<std::mutex> g(Shell().lock);
    if (pListenFd != nullptr) *pListenFd = Shell().listenFd;
    if (pClientFd != nullptr) *pClientFd = Shell().clientFd;
}

void BexTelDelay(uint32_t ms) {
    Delay(ms);
}

void BexTelSetDelay(void (*pfnDelay)(uint32_t ms)) {
    Shell().pfnDelay = pfnDelay != nullptr ? pfnDelay : RealDelay;
}

bool BexTeleStart(uint16_t wPort) {
    CTelShell& s = Shell();
    {
        std::lock_guard<std::mutex> g(s.lock);
        if (s.task.joinable()) {
            return true;
        }
        if (!OpenListener(s, wPort != 0 ? wPort : s.wWantPort)) {
            BexLog(1, "Bex: telnet shell has no port.\n");
            return false;
        }
        if (!SockPairCreate(&s.wakeFd, &s.wakeSendFd)) {
            s.wakeFd = s.wakeSendFd = INVALID_SOCKET;
        }
    }
    s.nLoginState = 1;
    WipeLine(s.strLine);
    s.task = std::thread(TeleDaemon);
    return true;
}

void BexTeleStop() {
    CTelShell& s = Shell();
    if (s.task.joinable() && s.task.get_id() == std::this_thread::get_id()) {
        // A command of the shell itself: the task ends after it and is joined next time.
        WakeTask(s);
        return;
    }
    if (s.task.joinable()) {
        WakeTask(s);
        s.task.join();
    }
    CloseClient(s);
    std::lock_guard<std::mutex> g(s.lock);
    for (SOCKHANDLE* p : {&s.listenFd, &s.wakeFd, &s.wakeSendFd}) {
        if (*p != INVALID_SOCKET) {
            SockClose(*p);
        }
        *p = INVALID_SOCKET;
    }
    s.port = -1;
}

void BexShellStart() {
    const int port = BexGetTelServerPort();
    if (port < 0 ||
        (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr)) {
        BexLog(1, "Bex: create process for shell failed.\n");
        return;
    }
    int pid = -1;
    if (!win32::SpawnProcess(L"x-terminal-emulator",
                             {L"-e", L"telnet", L"127.0.0.1", std::to_wstring(port)}, &pid)) {
        BexLog(1, "Bex: create process for shell failed.\n");
        return;
    }
    std::lock_guard<std::mutex> g(Shell().lock);
    Shell().shellPid = pid;
}

void BexShellExit() {
    int pid;
    {
        std::lock_guard<std::mutex> g(Shell().lock);
        pid = Shell().shellPid;
        Shell().shellPid = -1;
    }
    if (pid > 0) {
        (void)win32::TerminateProcess(pid);  // gone already: the wait below reaps it
        (void)win32::WaitForProcess(pid, win32::INFINITE, nullptr);
    }
}

void bexhelp() {
    BexPrintf(1, 0, "Bex_Linux Version: %s. ", "BEX.1.8.0.20140303");
    BexPrintf(1, 0, "Compile Time: %s  %s\n", __TIME__, __DATE__);
    struct THelp {
        const char* name;
        const char* text;
    };
    static const THelp kHelp[] = {
        {"BexNodeShow", "Function: show information about all extern nodes\n"},
        {"BexAppShow", "Function: show information about all apps on this node\n"},
        {"BexInstShow", "Function: show information about all instances in specified app\n"},
        {"BexInstShowAll", "Function: show information about all instances on this node\n"},
        {"BexTrcAllOn", "Function: enable all trace flags of all apps on this node\n"},
        {"BexTrcAllOff", "Function: disable all trace flags of all apps on this node\n"},
        {"BexSendTrcOn", "Function: enable trace for all outgoing messages of this node\n"},
        {"BexSendTrcOff", "Function: disable trace for all outgoing messages of this node\n"},
        {"BexRcvTrcOn", "Function: enable trace for all incoming messages of this node\n"},
        {"BexRcvTrcOff", "Function: disable trace for all incoming messages of this node\n"},
        {"BexSetLogLevel", "Function: set loglevel for App\n"},
    };
    for (const THelp& h : kHelp) {
        BexPrintf(1, 0, "\n%s:\n%s", h.name, h.text);
        if (std::strcmp(h.name, "BexInstShow") == 0) {
            BexPrintf(1, 0, "Parameter: uAppId -- the app number to show\n");
        }
    }
}
