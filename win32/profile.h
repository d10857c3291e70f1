// Profile (INI) files as Windows reads and writes them: case-insensitive sections and keys,
// values trimmed of blanks and of one pair of surrounding quotes, results cut to the caller's
// buffer, the file created on the first write and written through at once (the whole file is
// rewritten beside and renamed over, so a crash never leaves half a file). Files are UTF-8;
// a file that is not valid UTF-8 is read as GBK, as one copied from a Windows machine may be.
#pragma once

#include "win32/types.h"

namespace win32 {

// Copies the value (or default, without its trailing blanks) into returned, cut to size - 1
// characters. A null section lists all section names, a null key all keys of the section, each
// ended by a NUL and the list by a second NUL (cut lists return size - 2). Returns the number
// of characters copied, without the final NUL.
DWORD GetPrivateProfileString(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR returned,
                              DWORD size, LPCWSTR fileName);
// The value as a decimal integer (leading sign and digits; no digits reads as 0), or the
// default when the key is missing.
UINT GetPrivateProfileInt(LPCWSTR section, LPCWSTR key, INT defaultValue, LPCWSTR fileName);
// Sets a key; a null value deletes the key, a null key deletes the whole section. Sections,
// keys and values holding a line break are refused (ERROR_INVALID_PARAMETER): they would
// plant other keys in the file. The folder must exist; a new file is made private to the user.
BOOL WritePrivateProfileString(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR fileName);

inline DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue,
                                      LPWSTR returned, DWORD size, LPCWSTR fileName) {
    return GetPrivateProfileString(section, key, defaultValue, returned, size, fileName);
}
inline UINT GetPrivateProfileIntW(LPCWSTR section, LPCWSTR key, INT defaultValue,
                                  LPCWSTR fileName) {
    return GetPrivateProfileInt(section, key, defaultValue, fileName);
}
inline BOOL WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value,
                                       LPCWSTR fileName) {
    return WritePrivateProfileString(section, key, value, fileName);
}

}  // namespace win32
