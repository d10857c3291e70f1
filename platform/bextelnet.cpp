#include "platform/bextelnet.h"

#include <arpa/inet.h>
#include <crypt.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "platform/bexcmd.h"
#include "platform/bexlog.h"
#include "platform/bexos.h"

extern char** environ;

namespace {

constexpr uint16_t kFirstPort = 2500;
constexpr uint16_t kLastPort = 7999;
constexpr size_t kMaxCredential = 19;

void RealDelay(uint32_t ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

struct CTelShell {
    std::mutex lock;  // guards the sockets, the configuration and the credentials
    int listenFd = -1;
    int clientFd = -1;
    int wakeFd = -1;
    int port = -1;
    uint32_t dwBindIp = INADDR_LOOPBACK;
    uint16_t wWantPort = 0;
    std::string strUser, strPassword, strHash;
    std::atomic<void (*)(uint32_t)> pfnDelay{RealDelay};
    std::thread task;
    pid_t shellPid = -1;
    bool bAdmitted = false;                // the client logged in: the screen reaches it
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

// Writes to the client (lock held); each line feed goes out as line feed and carriage return.
void SendToClient(CTelShell& s, const char* text, uint32_t length) {
    if (s.clientFd < 0) {
        return;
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
        const ssize_t n = send(s.clientFd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                pollfd p{s.clientFd, POLLOUT, 0};
                if (poll(&p, 1, 1000) > 0) {
                    continue;
                }
            }
            return;  // a failed send stops it
        }
        sent += static_cast<size_t>(n);
    }
}

// The screen sink while a logged-in client is connected.
void ClientSink(const char* text, uint32_t length) {
    CTelShell& s = Shell();
    std::lock_guard<std::mutex> g(s.lock);
    if (s.bAdmitted) {
        SendToClient(s, text, length);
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

int ListenOn(uint32_t dwHostIp, uint16_t wPort) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        return -1;
    }
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(dwHostIp);
    a.sin_port = htons(wPort);
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, 4) != 0) {
        close(fd);
        return -1;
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
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) {
        return "";
    }
    path[n] = '\0';
    std::string name = path;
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
    explicit_bzero(line.data(), line.size());
    line.clear();
    line.reserve(TEL_MAX_LINE + 1);
}

// Closes the client (shell task, or BexTeleStop after the task ended).
void CloseClient(CTelShell& s) {
    bool wasAdmitted;
    {
        std::lock_guard<std::mutex> g(s.lock);
        if (s.clientFd >= 0) {
            close(s.clientFd);
        }
        s.clientFd = -1;
        wasAdmitted = s.bAdmitted;
        s.bAdmitted = false;
    }
    if (wasAdmitted) {
        BexSetScreenSink(s.pfnSavedSink);
        BexResumeScrnLog();
    }
    s.nLoginState = 1;
    s.bUserMatched = false;
    WipeLine(s.strLine);
}

bool PasswordMatches(const CTelShell& s, const std::string& typed) {
    if (!s.strHash.empty()) {
        crypt_data data{};
        const char* out = crypt_r(typed.c_str(), s.strHash.c_str(), &data);
        const bool ok = out != nullptr && out[0] != '*' && s.strHash == out;
        explicit_bzero(&data, sizeof data);
        return ok;
    }
    return !s.strPassword.empty() && typed == s.strPassword;
}

void CheckAuthorization(CTelShell& s, std::string& typed) {
    if (typed.size() >= 20) {
        char text[64];
        std::snprintf(text, sizeof text, "Bex:CMD NAME is too long! dwCmdlen=%zu\n", typed.size());
        Echo(text);
        explicit_bzero(typed.data(), typed.size());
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
    explicit_bzero(typed.data(), typed.size());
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
        Echo("\n  bye......\n");
        (void)BexLogFlush(1000);
        Delay(500);
        CloseClient(s);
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
    explicit_bzero(line.data(), line.size());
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
    const int fd = accept4(s.listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR || errno == ECONNABORTED ||
            errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                Delay(100);
            }
            return;  // transient: try again
        }
        const int err = errno;
        std::lock_guard<std::mutex> g(s.lock);
        close(s.listenFd);
        s.listenFd = -1;
        (void)OpenListener(s, s.wWantPort);
        BexConsolePrint("TeleDaemon : Telnet Server Accept Error %d %d!!! \r\n", err, s.port);
        return;
    }
    CloseClient(s);  // one client at a time: the newest wins
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    {
        std::lock_guard<std::mutex> g(s.lock);
        s.clientFd = fd;
    }
    const uint8_t options[] = {TEL_IAC, TEL_DO,   1, TEL_IAC, TEL_DO,   34, TEL_IAC, TEL_DO, 33,
                               TEL_IAC, TEL_WILL, 1, TEL_IAC, TEL_WILL, 3};
    (void)send(fd, options, sizeof options, MSG_NOSIGNAL);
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
    const ssize_t n = recv(s.clientFd, buf, sizeof buf, 0);
    if (n == 0) {
        BexConsolePrint("BexTeleDaemon: peer closed\n");
        CloseClient(s);
        return;
    }
    if (n < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
            return;
        }
        BexConsolePrint("BexTeleDaemon: recv error %d\n", errno);
        CloseClient(s);
        Delay(500);
        return;
    }
    for (ssize_t i = 0; i < n; ++i) {
        const int before = s.clientFd;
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
    explicit_bzero(buf, sizeof buf);  // it may have held a password
}

void TeleDaemon() {
    CTelShell& s = Shell();
    for (;;) {
        pollfd fds[3];
        int n = 0;
        fds[n++] = {s.wakeFd, POLLIN, 0};
        fds[n++] = {s.listenFd, POLLIN, 0};
        if (s.clientFd >= 0) {
            fds[n++] = {s.clientFd, POLLIN, 0};
        }
        if (poll(fds, static_cast<nfds_t>(n), -1) < 0) {
            if (errno != EINTR) {
                Delay(500);
            }
            continue;
        }
        if (fds[0].revents != 0) {
            return;  // BexTeleStop
        }
        if (n == 3 && fds[2].revents != 0) {
            ReadClient(s);
        }
        if (fds[1].revents != 0 && s.listenFd >= 0) {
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
        s.wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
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
        const uint64_t one = 1;
        (void)write(s.wakeFd, &one, sizeof one);
        return;
    }
    if (s.task.joinable()) {
        const uint64_t one = 1;
        (void)write(s.wakeFd, &one, sizeof one);
        s.task.join();
    }
    CloseClient(s);
    std::lock_guard<std::mutex> g(s.lock);
    if (s.listenFd >= 0) {
        close(s.listenFd);
    }
    if (s.wakeFd >= 0) {
        close(s.wakeFd);
    }
    s.listenFd = s.wakeFd = -1;
    s.port = -1;
}

void BexShellStart() {
    const int port = BexGetTelServerPort();
    if (port < 0 ||
        (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr)) {
        BexLog(1, "Bex: create process for shell failed.\n");
        return;
    }
    const std::string portText = std::to_string(port);
    char arg0[] = "x-terminal-emulator";
    char arg1[] = "-e";
    char arg2[] = "telnet";
    char arg3[] = "127.0.0.1";
    char* argv[] = {arg0, arg1, arg2, arg3, const_cast<char*>(portText.c_str()), nullptr};
    pid_t pid = -1;
    if (posix_spawnp(&pid, arg0, nullptr, nullptr, argv, environ) != 0) {
        BexLog(1, "Bex: create process for shell failed.\n");
        return;
    }
    std::lock_guard<std::mutex> g(Shell().lock);
    Shell().shellPid = pid;
}

void BexShellExit() {
    pid_t pid;
    {
        std::lock_guard<std::mutex> g(Shell().lock);
        pid = Shell().shellPid;
        Shell().shellPid = -1;
    }
    if (pid > 0) {
        kill(pid, SIGTERM);
        (void)waitpid(pid, nullptr, 0);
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
