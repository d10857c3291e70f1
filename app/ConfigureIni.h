// "configure.ini", beside the program's folder: the local folders of the document
// camera's snapshots ([snapshot] path) and of the terminal logs the console downloads
// ([log] path). The console only reads it.
//
// A folder is resolved the same way for both keys: the value (the default when the file or
// the key is missing); a value equal to the default means "not configured", which prints a
// trace line and gives the program's folder followed by the default; any other value is
// used followed by "/".
#pragma once

#include <string>
#include <string_view>

inline constexpr wchar_t kConfigureIniName[] = L"configure.ini";
inline constexpr wchar_t kConfigureKeyPath[] = L"path";
inline constexpr wchar_t kSnapshotSection[] = L"snapshot";
inline constexpr wchar_t kSnapshotDefaultDir[] = L"快照/";
inline constexpr wchar_t kLogSection[] = L"log";
inline constexpr wchar_t kLogDefaultDir[] = L"Log/";
// Printed when a folder is not configured.
inline constexpr char kConfigureIniMissingTrace[] =
    "\n[CSaveLog::GetLogPathFromIni] can't get the path of the log folder \n";

// The file's path for a program at strProgramPath: the program's file name and then its
// folder's name are taken off (the separator before them stays), "configure.ini" is
// appended. "/" and "\" both separate.
std::wstring ConfigureIniPathOf(std::wstring_view strProgramPath);

// The file's path for the running program.
std::wstring GetConfigureIniPath();

// The folder of one section's "path" key, from the given file and program folder (with its
// trailing separator).
std::wstring ResolveConfigureFolder(std::wstring_view strSection, std::wstring_view strDefault,
                                    std::wstring_view strIniPath, std::wstring_view strModuleDir);

// The same for the running program's file and folder.
std::wstring ResolveConfigureFolder(std::wstring_view strSection, std::wstring_view strDefault);
