/*
 * Finds the user's and the program's folders and gives Windows-style file calls on top of Linux
 * ones. Text is wide on the caller's side; NativePath turns it into UTF-8 with "/" just before a
 * system call, and Utf8ToWide brings results back. The Windows-style functions report through
 * their return value, several of them also through the last-error code.
 */
#include "win32/paths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <vector>

#include "win32/codepage.h"
#include "win32/errno_private.h"

namespace win32 {
namespace {

bool IsSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    // A relative HOME is ignored in favour of the account database. The strings in pw point into
    // buf, so the result is copied out before buf goes.
    if (home != nullptr && home[0] == '/') return home;
    std::vector<char> buf(16384);
    struct passwd pw;
    struct passwd* found = nullptr;
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] == '/') {
        return found->pw_dir;
    }
    return {};
}

BOOL CopyOut(const std::wstring& text, LPWSTR out, size_t capacity) {
    // Copies all or nothing, the terminating null included: a capacity of 260 takes at most 259
    // characters.
    if (text.size() + 1 > capacity) return FALSE;
    std::wmemcpy(out, text.c_str(), text.size() + 1);
    return TRUE;
}

}  // namespace

std::wstring GetAppDataFolder() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::string folder;
    if (xdg != nullptr && xdg[0] == '/') {
        folder = xdg;
    } else {
        std::string home = HomeFolder();
        if (home.empty()) return {};
        folder = home + "/.config";
    }
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return Utf8ToWide(folder);
}

std::wstring GetProgramFolder() {
    std::vector<char> buf(4096);
    ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0) return L"./";
    std::string exe(buf.data(), static_cast<size_t>(n));
    size_t slash = exe.rfind('/');
    // Keeps the slash: "/opt/app/run" has its last one at 8, and nine characters give "/opt/app/".
    return Utf8ToWide(exe.substr(0, slash + 1));
}

HRESULT SHGetFolderPath(HWND, int csidl, HANDLE, DWORD, LPWSTR path) {
    if (path == nullptr) return E_INVALIDARG;
    // Drops flag bits above the folder number, so 0x801A is still CSIDL_APPDATA.
    int folder = csidl & 0xFF;
    if (folder != CSIDL_APPDATA && folder != CSIDL_LOCAL_APPDATA) return E_INVALIDARG;
    std::wstring appData = GetAppDataFolder();
    if (appData.empty() || !CopyOut(appData, path, MAX_PATH)) {
        path[0] = L'\0';
        return E_FAIL;
    }
    return S_OK;
}

DWORD GetModuleFileName(HMODULE module, LPWSTR fileName, DWORD size) {
    if (module != nullptr || fileName == nullptr || size == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::vector<char> buf(4096);
    ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0) {
        detail::SetLastErrorFromErrno();
        return 0;
    }
    // readlink adds no terminating null, so the length comes from n.
    std::wstring name = Utf8ToWide(std::string_view(buf.data(), static_cast<size_t>(n)));
    if (name.size() + 1 > size) {
        std::wmemcpy(fileName, name.c_str(), size - 1);
        fileName[size - 1] = L'\0';
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        // Returning size marks a cut name, since one that fits returns at most size - 1. "/bin/x"
        // with size 4 gives "/bi" and 4.
        return size;
    }
    std::wmemcpy(fileName, name.c_str(), name.size() + 1);
    return static_cast<DWORD>(name.size());
}

std::string NativePath(std::wstring_view path) {
    std::wstring p(path);
    for (wchar_t& c : p) {
        if (c == L'\\') c = L'/';
    }
    return WideToUtf8(p);
}

std::wstring PathJoin(std::wstring_view folder, std::wstring_view name) {
    while (!folder.empty() && IsSeparator(folder.back())) folder.remove_suffix(1);
    while (!name.empty() && IsSeparator(name.front())) name.remove_prefix(1);
    // The root folder "/" has been stripped to nothing here and gets its slash back below. An
    // empty folder takes the same way, so it too gives "/name".
    std::wstring joined(folder);
    joined += L'/';
    joined += name;
    for (wchar_t& c : joined) {
        if (c == L'\\') c = L'/';
    }
    return joined;
}

FilePrivacy GetFilePrivacy(std::wstring_view path) {
    struct stat st {};
    if (path.empty() || stat(NativePath(path).c_str(), &st) != 0) return FilePrivacy::Missing;
    // The mode must be exactly 0600: 0640 counts as Open, and so does the stricter 0400. stat
    // follows links, so the target is what is judged.
    return S_ISREG(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 0777) == 0600
               ? FilePrivacy::Private
               : FilePrivacy::Open;
}

BOOL PathFileExists(LPCWSTR path) {
    if (path == nullptr || path[0] == L'\0') return FALSE;
    struct stat st;
    return stat(NativePath(path).c_str(), &st) == 0 ? TRUE : FALSE;
}

BOOL CreateDirectory(LPCWSTR path, void*) {
    if (path == nullptr || path[0] == L'\0') {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    if (mkdir(NativePath(path).c_str(), 0777) == 0) return TRUE;
    // For mkdir, ENOENT means a missing parent folder, hence the path error rather than the
    // general mapping.
    SetLastError(errno == ENOENT ? ERROR_PATH_NOT_FOUND : detail::ErrorFromErrno(errno));
    return FALSE;
}

BOOL DeleteFile(LPCWSTR path) {
    if (path == nullptr || unlink(NativePath(path).c_str()) != 0) {
        detail::SetLastErrorFromErrno();
        return FALSE;
    }
    return TRUE;
}

}  // namespace win32
