#include "win32/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "win32/errno_private.h"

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

}  // namespace

BOOL GetFileMode(const std::string& path, uint32_t* mode) {
    struct stat st {};
    if (mode == nullptr || stat(path.c_str(), &st) != 0) return FALSE;
    *mode = st.st_mode & 07777;
    return TRUE;
}

BOOL ReplaceFileContent(const std::string& path, std::string_view bytes, uint32_t mode) {
    std::string tmp = path + ".XXXXXX";
    const int fd = mkstemp(tmp.data());
    if (fd < 0) {
        SetLastError(errno == ENOENT ? ERROR_PATH_NOT_FOUND : detail::ErrorFromErrno(errno));
        return FALSE;
    }
    bool ok =
        fchmod(fd, static_cast<mode_t>(mode & 07777)) == 0 && WriteAll(fd, bytes) && fsync(fd) == 0;
    int err = ok ? 0 : errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && rename(tmp.c_str(), path.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (ok) return TRUE;
    unlink(tmp.c_str());
    SetLastError(detail::ErrorFromErrno(err));
    return FALSE;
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
