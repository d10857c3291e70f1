// Files and folders by their Linux paths (UTF-8, "/" separators): a file's content replaced
// as a whole, so that a reader never sees it half written, and folders and files kept to
// their owner.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "win32/types.h"

namespace win32 {

// The permission bits (07777) of the file at path, following links; FALSE when there is none.
[[nodiscard]] BOOL GetFileMode(const std::string& path, uint32_t* mode);

// Replaces the file's content as a whole: the bytes go to a fresh file beside it (never an
// existing file, never through a link), which gets the mode, is flushed to disk and is then
// renamed over path, so that a reader sees the old content or the new, never a part. On a
// failure path is as it was, nothing is left beside it and GetLastError tells why
// (ERROR_PATH_NOT_FOUND when the folder is missing).
[[nodiscard]] BOOL ReplaceFileContent(const std::string& path, std::string_view bytes,
                                      uint32_t mode);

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
