/*
 * Keeps one process as the holder of a name and lets later starts wake it. Acquire tries a
 * non-blocking flock: the winner binds a Unix socket beside the lock file and serves it on its own
 * thread, while a loser connects to that socket, sends a request line and waits for the answer.
 * The listener thread posts each accepted request to the window given to SetActivateTarget, or
 * counts it until there is one, so target and count are shared under one mutex. Destruction ends
 * that thread before it closes the descriptors the thread polls.
 */
#include "win32/instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

#include "win32/codepage.h"
#include "win32/paths.h"
#include "win32/window.h"

namespace win32 {
namespace {

constexpr char kRequest[] = "activate\n";
constexpr char kReply[] = "ok\n";
constexpr int kIoTimeoutMs = 2000;

// Makes the name usable as one file name component: each other character, "/" included, becomes
// "_", so "My App/2" gives "My_App_2". Names that differ only in replaced characters therefore
// share one lock.
std::string SafeName(const std::wstring& name) {
    std::string out;
    for (wchar_t c : name) {
        bool ok = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') ||
                  (c >= L'0' && c <= L'9') || c == L'.' || c == L'-' || c == L'_';
        out += ok ? static_cast<char>(c) : '_';
    }
    return out.empty() ? std::string("_") : out;
}

// A folder of this user that no other account can enter: neither the lock nor the socket in
// it can be taken or replaced by anyone else.
bool OwnedPrivateDir(const std::string& path) {
    struct stat st;
    // lstat does not follow a symbolic link, so a link to a good folder is refused. The mask
    // rejects any group or other bit: 0750 & 077 is 050, not 0.
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
           (st.st_mode & 077) == 0;
}

std::string LockFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/' && OwnedPrivateDir(runtime)) return runtime;
    std::wstring app = GetAppDataFolder();
    if (app.empty()) return {};
    std::string dir = NativePath(PathJoin(app, L"zel-run"));
    // The parent comes first because mkdir makes one level only. Both results are ignored, as the
    // folders usually exist already; the check on the last line decides.
    mkdir(NativePath(app).c_str(), 0700);
    mkdir(dir.c_str(), 0700);
    return OwnedPrivateDir(dir) ? dir : std::string();
}

// The address of the socket file; false when the path does not fit an address.
bool SocketAddress(const std::string& path, sockaddr_un* addr, socklen_t* len) {
    *addr = sockaddr_un{};
    addr->sun_family = AF_UNIX;
    // The terminating null must fit too: with Linux's 108-byte sun_path, a path of 107 bytes is
    // the longest accepted.
    if (path.size() + 1 > sizeof(addr->sun_path)) return false;
    std::memcpy(addr->sun_path, path.c_str(), path.size() + 1);
    *len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
    return true;
}

bool PeerIsUs(int fd) {
    ucred cred{};
    socklen_t len = sizeof cred;
    // The kernel records these credentials, so they do not depend on anything the peer sends.
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == geteuid();
}

void SetIoTimeout(int fd) {
    // Splits milliseconds into seconds and microseconds: 2000 gives 2 and 0, while 2500 would give
    // 2 and 500000.
    timeval tv{kIoTimeoutMs / 1000, (kIoTimeoutMs % 1000) * 1000};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

// Reads one short line (at most 31 bytes); false on time-out, error or an overlong line.
bool ReadLine(int fd, std::string& line) {
    char c;
    while (line.size() < 32) {
        ssize_t n = recv(fd, &c, 1, 0);
        if (n != 1) return false;
        line += c;
        if (c == '\n') return true;
    }
    return false;
}

bool SendAll(int fd, const char* data, size_t len) {
    while (len > 0) {
        // MSG_NOSIGNAL turns a peer that has hung up into an error return; otherwise SIGPIPE could
        // end the process. A partial send just goes round the loop again.
        ssize_t n = send(fd, data, len, MSG_NOSIGNAL);
        if (n <= 0) return false;
        data += n;
        len -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

struct SingleInstance::Impl {
    std::string name;
    std::string lockPath;
    std::string socketPath;  // beside the lock, in the same private folder
    int lockFd = -1;
    int listenFd = -1;
    int stopFd = -1;
    std::thread listener;

    std::mutex lock;
    HWND target = nullptr;  // under lock
    UINT targetMsg = 0;     // under lock
    int pending = 0;        // requests that came before a target: under lock

    // Runs on the listener thread. A request without a target, or one PostMessage refuses, is
    // counted and waits for the next SetActivateTarget call.
    void Deliver() {
        std::lock_guard<std::mutex> lk(lock);
        if (target != nullptr && PostMessage(target, targetMsg, 0, 0)) return;
        ++pending;
    }

    void Serve() {
        for (;;) {
            pollfd fds[2] = {{listenFd, POLLIN, 0}, {stopFd, POLLIN, 0}};
            if (poll(fds, 2, -1) < 0) {
                if (errno == EINTR) continue;
                return;
            }
            // Stop is tested before the listening socket, so a waiting connection cannot delay
            // shutdown.
            if (fds[1].revents != 0) return;
            if (!(fds[0].revents & POLLIN)) continue;
            int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            SetIoTimeout(fd);
            std::string line;
            if (PeerIsUs(fd) && ReadLine(fd, line) && line == kRequest) {
                Deliver();
                // The reply leaves after Deliver, so "ok" means the request was posted or counted,
                // not that the window has acted on it.
                SendAll(fd, kReply, sizeof kReply - 1);
            }
            close(fd);
        }
    }

    bool Listen() {
        listenFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (listenFd < 0) return false;
        socklen_t len;
        sockaddr_un addr;
        const bool fits = SocketAddress(socketPath, &addr, &len);
        // Only the holder of the lock gets here: a socket file left by an earlier console
        // that ended without cleaning up is its own to replace.
        if (fits) unlink(socketPath.c_str());
        if (!fits || bind(listenFd, reinterpret_cast<sockaddr*>(&addr), len) != 0 ||
            listen(listenFd, 4) != 0) {
            close(listenFd);
            listenFd = -1;
            return false;
        }
        stopFd = eventfd(0, EFD_CLOEXEC);
        listener = std::thread([this] { Serve(); });
        return true;
    }

    // Asks the running console to come forward; retries for a while, as it may still be
    // starting and not listen yet.
    Result Activate() {
        // The deadline limits only the attempts to connect. Once connected there is one exchange,
        // under its own socket time-outs, and no retry.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kIoTimeoutMs);
        for (;;) {
            int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (fd < 0) return Result::kOtherNotAnswering;
            socklen_t len;
            sockaddr_un addr;
            if (!SocketAddress(socketPath, &addr, &len)) {
                close(fd);
                return Result::kOtherNotAnswering;
            }
            if (connect(fd, reinterpret_cast<sockaddr*>(&addr), len) == 0) {
                SetIoTimeout(fd);
                std::string reply;
                bool ok = PeerIsUs(fd) && SendAll(fd, kRequest, sizeof kRequest - 1) &&
                          ReadLine(fd, reply) && reply == kReply;
                close(fd);
                return ok ? Result::kOtherActivated : Result::kOtherNotAnswering;
            }
            close(fd);
            if (std::chrono::steady_clock::now() >= deadline) return Result::kOtherNotAnswering;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
};

SingleInstance::SingleInstance(const std::wstring& name) : impl_(std::make_unique<Impl>()) {
    impl_->name = SafeName(name);
}

SingleInstance::~SingleInstance() {
    if (impl_->listener.joinable()) {
        uint64_t one = 1;
        ssize_t ignored = write(impl_->stopFd, &one, sizeof one);
        (void)ignored;
        // The thread uses this Impl and its descriptors, so it must be finished before any of them
        // is closed.
        impl_->listener.join();
    }
    if (impl_->listenFd >= 0) {
        close(impl_->listenFd);
        // Removed while the lock is still held: after the release, a new start could already have
        // bound its own socket at this path.
        unlink(impl_->socketPath.c_str());
    }
    if (impl_->stopFd >= 0) close(impl_->stopFd);
    if (impl_->lockFd >= 0) close(impl_->lockFd);  // releases the flock
}

SingleInstance::Result SingleInstance::Acquire() {
    // A repeated call on the holder changes nothing; it neither locks again nor starts a second
    // listener.
    if (impl_->lockFd >= 0) return Result::kFirst;
    std::string folder = LockFolder();
    if (folder.empty()) return Result::kError;
    impl_->lockPath = folder + "/" + impl_->name + ".lock";
    impl_->socketPath = folder + "/" + impl_->name + ".sock";
    // The file's existence means nothing, only the flock on it does, so it may stay on disk after
    // exit. O_CLOEXEC keeps programs started from here from inheriting the descriptor and with it
    // the lock.
    int fd = open(impl_->lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return Result::kError;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return errno == EWOULDBLOCK ? impl_->Activate() : Result::kError;
    }
    impl_->lockFd = fd;
    // Without the socket the console still runs alone; a second start then only ends.
    impl_->Listen();
    return Result::kFirst;
}

void SingleInstance::SetActivateTarget(HWND hwnd, UINT msg) {
    std::lock_guard<std::mutex> lk(impl_->lock);
    impl_->target = hwnd;
    impl_->targetMsg = msg;
    // Posts one message for each counted request. A null hwnd leaves the count alone and makes
    // Deliver count again.
    for (; impl_->pending > 0 && hwnd != nullptr; --impl_->pending) PostMessage(hwnd, msg, 0, 0);
}

std::string SingleInstance::LockPath() const {
    return impl_->lockPath;
}

std::string SingleInstance::SocketPath() const {
    return impl_->socketPath;
}

}  // namespace win32
