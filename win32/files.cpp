#include "win32/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <random>

#include "win32/errno_private.h"
#include "win32/files_private.h"

namespace win32 {
namespace {

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// Names tried for a fresh file before giving up (each taken by something else).
constexpr int kNameAttempts = 100;

std::atomic<detail::FreshNameDraw> g_draw{nullptr};

uint32_t NextDraw() {
    if (const detail::FreshNameDraw draw = g_draw.load()) return draw();
    thread_local std::mt19937 bits{std::random_device{}()};
    return static_cast<uint32_t>(bits());
}

// Why a file may not be put in place of path (an errno), or 0: nothing is there, or a regular
// file. A link counts as itself, never as what it points at.
int RefusedTarget(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return errno == ENOENT ? 0 : errno;
    if (S_ISREG(st.st_mode)) return 0;
    return S_ISDIR(st.st_mode) ? EISDIR : EPERM;
}

}  // namespace

namespace detail {

std::string FreshFileName(const std::string& path, uint32_t draw) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".%08x.part", static_cast<unsigned>(draw));
    return path + suffix;
}

void SetFreshNameDraw(FreshNameDraw draw) {
    g_draw.store(draw);
}

}  // namespace detail

BOOL GetFileMode(const std::string& path, uint32_t* mode) {
    struct stat st {};
    if (mode == nullptr || stat(path.c_str(), &st) != 0) return FALSE;
    *mode = st.st_mode & 07777;
    return TRUE;
}

FileReplacement::FileReplacement(const std::string& path, uint32_t mode, FileModeRule rule)
    : m_strPath(path) {
    if (path.empty()) {
        (void)Fail(ENOENT);
        return;
    }
    if (const int refused = RefusedTarget(path)) {
        (void)Fail(refused);
        return;
    }
    // A new name of its own: O_EXCL and O_NOFOLLOW make the open fail on anything already
    // there, a link included, and the next name is tried.
    const bool exact = rule == FileModeRule::kExact;
    const mode_t createMode = exact ? 0600 : static_cast<mode_t>(mode & 07777);
    int err = EEXIST;
    for (int attempt = 0; attempt < kNameAttempts && err == EEXIST; ++attempt) {
        std::string temp = detail::FreshFileName(path, NextDraw());
        const int fd =
            open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, createMode);
        if (fd < 0) {
            err = errno;
            continue;
        }
        m_fd = fd;
        m_strTemp = std::move(temp);
        if (exact && fchmod(m_fd, static_cast<mode_t>(mode & 07777)) != 0) (void)Fail(errno);
        return;
    }
    (void)Fail(err);
}

FileReplacement::~FileReplacement() {
    Abandon();
}

BOOL FileReplacement::Write(std::string_view bytes) {
    if (m_fd < 0) return FALSE;
    return WriteAll(m_fd, bytes) ? TRUE : Fail(errno);
}

BOOL FileReplacement::Commit() {
    if (m_fd < 0) return FALSE;
    if (fsync(m_fd) != 0) return Fail(errno);
    const int fd = m_fd;
    m_fd = -1;
    if (close(fd) != 0) return Fail(errno);
    // Looked at again: something other than a regular file may have come meanwhile.
    if (const int refused = RefusedTarget(m_strPath)) return Fail(refused);
    if (rename(m_strTemp.c_str(), m_strPath.c_str()) != 0) return Fail(errno);
    m_strTemp.clear();
    return TRUE;
}

void FileReplacement::Abandon() {
    if (m_fd >= 0) close(m_fd);
    m_fd = -1;
    if (!m_strTemp.empty()) unlink(m_strTemp.c_str());
    m_strTemp.clear();
}

BOOL FileReplacement::Fail(int error) {
    Abandon();
    if (m_nError == 0) m_nError = error != 0 ? error : EIO;
    // The fresh file could not be made beside path: its folder is missing.
    SetLastError(m_nError == ENOENT ? ERROR_PATH_NOT_FOUND : detail::ErrorFromErrno(m_nError));
    return FALSE;
}

BOOL ReplaceFileContent(const std::string& path, std::string_view bytes, uint32_t mode,
                        FileModeRule rule) {
    FileReplacement file(path, mode, rule);
    return file.Write(bytes) && file.Commit() ? TRUE : FALSE;
}

BOOL EnsureFolder(const std::string& path, uint32_t mode) {
    if (path.empty()) return FALSE;
    if (mkdir(path.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST) return FALSE;
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? TRUE : FALSE;
}

BOOL EnsurePrivateFolder(const std::string& path) {
    if (!EnsureFolder(path, 0700)) return FALSE;
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid())
        return FALSE;
    return (st.st_mode & 077) == 0 || chmod(path.c_str(), 0700) == 0 ? TRUE : FALSE;
}

std::FILE* OpenPrivateFile(const std::string& path, const char* mode) {
    if (mode == nullptr) return nullptr;
    int flags = O_NOFOLLOW | O_CLOEXEC;
    if (mode[0] == 'r') {
        flags |= O_RDONLY;
    } else {
        flags |= O_WRONLY | O_CREAT | (mode[0] == 'w' ? O_TRUNC : O_APPEND);
    }
    const int fd = open(path.c_str(), flags, 0600);
    if (fd < 0) return nullptr;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        (mode[0] != 'r' && (st.st_mode & 077) != 0 && fchmod(fd, 0600) != 0)) {
        close(fd);
        return nullptr;
    }
    std::FILE* f = fdopen(fd, mode);
    if (f == nullptr) close(fd);
    return f;
}

}  // namespace win32
