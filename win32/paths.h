// Folders and paths. Windows paths use "\", Linux paths "/": every function here takes either
// and hands Linux paths ("/" separators, UTF-8 on disk) to the system.
#pragma once

#include <string>
#include <string_view>

#include "win32/types.h"

namespace win32 {

constexpr int CSIDL_APPDATA = 0x001A;
constexpr int CSIDL_LOCAL_APPDATA = 0x001C;
constexpr HRESULT S_OK = 0;
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);

// The per-user application-data folder: $XDG_CONFIG_HOME when set to an absolute path, else
// "~/.config". No trailing separator; empty when neither can be found.
std::wstring GetAppDataFolder();

// The folder of the running program (from /proc/self/exe), ending with "/".
std::wstring GetProgramFolder();

// SHGetFolderPath for CSIDL_APPDATA and CSIDL_LOCAL_APPDATA (both the folder above); path holds
// MAX_PATH characters. E_FAIL when the folder is unknown or does not fit.
HRESULT SHGetFolderPath(HWND owner, int csidl, HANDLE token, DWORD flags, LPWSTR path);

// The program's full file name; returns its length, or size with the text cut (and
// ERROR_INSUFFICIENT_BUFFER) when it does not fit. Only the program itself (module null).
DWORD GetModuleFileName(HMODULE module, LPWSTR fileName, DWORD size);

// A path as Linux wants it: "\" becomes "/", UTF-8 encoded.
std::string NativePath(std::wstring_view path);
// Joins a folder and a name with exactly one "/" between them; either may use "\" or "/".
std::wstring PathJoin(std::wstring_view folder, std::wstring_view name);

BOOL PathFileExists(LPCWSTR path);

// Whether a file can hold secrets: a regular file of this user that only this user may read
// and write (mode 0600), some other file, or none at all.
enum class FilePrivacy { Missing, Private, Open };
FilePrivacy GetFilePrivacy(std::wstring_view path);
// Creates one folder (mode 0777 less the umask). FALSE with ERROR_ALREADY_EXISTS or
// ERROR_PATH_NOT_FOUND as Windows reports them.
BOOL CreateDirectory(LPCWSTR path, void* securityAttributes);
BOOL DeleteFile(LPCWSTR path);

}  // namespace win32
