// Files and folders by their Linux paths (UTF-8, "/" separators): a file's content replaced
// as a whole, so that a reader never sees it half written (and never anything but a regular
// file replaced), and folders and files kept to their owner.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "win32/types.h"

namespace win32 {

// The permission bits (07777) of the file at path, following links; FALSE when there is none.
[[nodiscard]] BOOL GetFileMode(const std::string& path, uint32_t* mode);

// How a new file's permission bits follow the mode asked for: exactly, or less the process's
// umask (as open(2) and fopen make a file).
enum class FileModeRule { kExact, kLessUmask };

// A file's new content, written in pieces and then put in place of the file as a whole, so
// that a reader sees the old content or the new, never a part. Only a regular file is ever
// replaced: when a folder (EISDIR), a device, a link or anything else that is not a regular
// file (EPERM) stands at the path, the write is refused, and that thing stays as it was.
//
// The bytes go to a fresh file beside path, made under a new name of its own (never an
// existing file, never through a link, whatever was planted at a name), with the mode; Commit
// flushes it to disk and renames it over path (nothing there yet: path is made). A failure,
// Abandon or the end of the object before Commit removes the fresh file, leaving path and its
// folder as they were. Error gives the errno of the first failure; GetLastError tells it too
// (ERROR_PATH_NOT_FOUND when the folder is missing). One thread at a time.
class FileReplacement {
public:
    FileReplacement(const std::string& path, uint32_t mode,
                    FileModeRule rule = FileModeRule::kExact);
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // TRUE while the fresh file is open and nothing failed.
    [[nodiscard]] BOOL IsOpen() const { return m_fd >= 0 ? TRUE : FALSE; }
    // Appends the bytes to the fresh file.
    [[nodiscard]] BOOL Write(std::string_view bytes);
    // Puts the fresh file in place of path; FALSE (and the fresh file removed) on a failure.
    [[nodiscard]] BOOL Commit();
    // Removes the fresh file; path stays as it was.
    void Abandon();
    // The errno of the first failure; 0 while there was none.
    int Error() const { return m_nError; }

private:
    BOOL Fail(int error);

    std::string m_strPath;
    std::string m_strTemp;
    int m_fd = -1;
    int m_nError = 0;
};

// Replaces the file's content as a whole with bytes, as a FileReplacement does; the file gets
// the mode. On a failure path is as it was, nothing is left beside it and GetLastError tells
// why (ERROR_PATH_NOT_FOUND when the folder is missing, ERROR_ACCESS_DENIED when something
// other than a regular file stands at path).
[[nodiscard]] BOOL ReplaceFileContent(const std::string& path, std::string_view bytes,
                                      uint32_t mode, FileModeRule rule = FileModeRule::kExact);

// Makes the folder (mode, less the umask) unless it is there; TRUE when path is then a folder
// itself, not a link to one.
[[nodiscard]] BOOL EnsureFolder(const std::string& path, uint32_t mode);
// EnsureFolder for the owner's eyes only: the folder must also belong to this user, and any
// right of group and others is taken away (mode 0700).
[[nodiscard]] BOOL EnsurePrivateFolder(const std::string& path);

// Opens a file of the owner's with fopen's mode "r" (read), "w" (empty it first) or "a"
// (append); a file written to is made with mode 0600 and loses any right of group and others.
// A link is never followed and only a regular file is opened. Null on a failure.
[[nodiscard]] std::FILE* OpenPrivateFile(const std::string& path, const char* mode);

}  // namespace win32
